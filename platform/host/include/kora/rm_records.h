// Records of record-manager entities: numbered sequences of fixed-width items stored on an entity
// under a record key, with back references of tag records under companion keys, text records,
// the sleep and condemned states of entities, cycles of a part's entities by type, and the
// occurrence rules (reads go to the prototype, writes to an occurrence are refused).
//
// A record key is opaque except for: bits 5-15 the record type number, bits 16-23 the width of
// one item in units (an integer or a tag is 1 unit, a double 4 units), bits 0-4 equal to 1 for a
// record of tags, and bit 29 (RM_COMPANION_BIT) set in a companion key. Items are numbered from 1;
// positions inside an item are unit positions from 1. A record never written has 0 items.
// Records belong to a store object owned by the entity, so undo and part files carry them.
// All numbered calls take every argument by address, entity first and key second.
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora {
class RM_entity;
namespace OM {
class Object;
class AttributeId;
}  // namespace OM
}  // namespace Kora

constexpr int RM_ERR_OCCURRENCE_WRITE = 660002;  // "Attempt to write illegally to occurrence tag %x"
constexpr int RM_ERR_BAD_ITEM = 656010;          // an item, position or count outside the record or item
constexpr int RM_ERR_BAD_RECORD_KEY = 656011;    // a key with no item width for an item operation
constexpr int RM_COMPANION_BIT = 0x20000000;

// Record type number and item width (units) of a key.
inline int RM_record_type_of_key(int key) { return (key >> 5) & 0x7FF; }
inline int RM_item_width_of_key(int key) { return (key >> 16) & 0xFF; }

// Pairs {key, companion key} by record type number (0 where this host knows no record).
extern int RM__record_type_codes[2048][2];

// ---- Appending ---------------------------------------------------------------------------------
// Appends count whole items given as values (integers: width values per item; doubles: width/4).
void rm202(const tag_t* entity, const int* key, const int* count, const int* values);
void rm203(const tag_t* entity, const int* key, const int* count, const double* values);
// Appends count tag items (width tags each) and their back references under the companion key.
void rm204(const tag_t* entity, const int* key, const int* companion, const int* count, const tag_t* tags);
// Appends one zero item and answers its number.
void rm206(const tag_t* entity, const int* key, int* item);
// Appends count zero items.
void rm207(const tag_t* entity, const int* key, const int* count);
void rm241(const tag_t* entity, const int* key, const int* companion, const int* count, const tag_t* tags,
           int* first_item);
// Appends count whole items from raw item data (width 32-bit units per item, a double in the first
// two units of its four).
void rm232(const tag_t* entity, const int* key, const int* count, const void* data, int* first_item);

// ---- Deleting ----------------------------------------------------------------------------------
void rm221(const tag_t* entity, const int* key);
void rm222(const tag_t* entity, const int* key, const int* first, const int* count);
// Removes one item of a tag record with its back reference (rm311: the caller disposes of the
// referenced entity itself; rm312: an item of a link record).
void rm310(const tag_t* entity, const int* key, const int* item);
void rm311(const tag_t* entity, const int* key, const int* item);
void rm312(const tag_t* entity, const int* key, const int* item);
// Removes the first item of a tag record that holds the tag, with its back reference; false when
// no item holds it. For records of one tag per item the item is found through an index of the
// record's tags, so the removal costs the same whatever the record's length.
bool RM_remove_first_tag_item(tag_t entity, int key, tag_t tag);

// ---- Reading and rewriting whole items -----------------------------------------------------------
// Whether some item of the record holds the tag. For records of one tag per item it is answered
// through the same index of the record's tags, so the test costs the same whatever the record's
// length. Reads of an occurrence see its prototype's.
bool RM_record_holds_tag(tag_t entity, int key, tag_t tag);
void rm402(const tag_t* entity, const int* key, const int* first, const int* count, int* values);
void rm403(const tag_t* entity, const int* key, const int* first, const int* count, double* values);
void rm404(const tag_t* entity, const int* key, const int* first, const int* count, tag_t* tags);
void rm407(const tag_t* entity, const int* key, const int* first, const int* count, tag_t* tags);
void rm406(const tag_t* entity, const int* key, const int* first, const int* count, void* data);
void rm412(const tag_t* entity, const int* key, const int* first, const int* count, const int* values);
void rm413(const tag_t* entity, const int* key, const int* first, const int* count, const double* values);
void rm414(const tag_t* entity, const int* key, const int* companion, const int* first, const int* count,
           const tag_t* tags);
void rm417(const tag_t* entity, const int* key, const int* companion, const int* first, const int* count,
           const tag_t* tags);

// ---- Values inside one item ------------------------------------------------------------------------
// Positions in units from 1; counts are counts of values.
void rm422(const tag_t* entity, const int* key, const int* item, const int* position, const int* count, int* values);
void rm423(const tag_t* entity, const int* key, const int* item, const int* position, const int* count, double* values);
// The tag at position 1 of the item.
void rm424(const tag_t* entity, const int* key, const int* item, tag_t* tag);
void rm432(const tag_t* entity, const int* key, const int* item, const int* position, const int* count,
           const int* values);
void rm433(const tag_t* entity, const int* key, const int* item, const int* position, const int* count,
           const double* values);
// Tags with back references under the companion key (0: none).
void rm434(const tag_t* entity, const int* key, const int* companion, const int* item, const int* position,
           const int* count, const tag_t* tags);

// ---- Counting and types ------------------------------------------------------------------------------
int rm503(const tag_t* entity, const int* key);
void rm515(const tag_t* entity, int* type, int* subtype);

// One existing item of a mixed record as raw units (as rm406 lays them out); valid until the
// record changes. Writing access refuses occurrences and logs the entity's records for undo.
enum RM_access_means_e { RM_access_write = 0, RM_access_read = 1 };
void* RM_ask_complex_record(tag_t entity, int key, int item, RM_access_means_e means);

// The record-manager entity of a tag (the tag's own object, also for an occurrence), null when the
// object is no record-manager entity; a null or dead tag raises the object manager's tag errors.
// Write access refuses an occurrence (RM_ERR_OCCURRENCE_WRITE) and logs the entity for undo.
Kora::RM_entity* RM_ask_entity_of_tag(tag_t tag, RM_access_means_e means);

// The attribute that holds the records of entities (in the store the record manager keeps for
// each entity), as update notices name it.
const Kora::OM::AttributeId& RM_ask_records_attribute();
// The record through which `referencer` refers to `referenced`: the key of its first record (by key)
// that holds the tag of `referenced`; 0 when none does or `attribute` is not the records attribute.
int RM_ask_record_type_code_of_referencer(const Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                          const Kora::OM::Object* referenced);

// Deletes the record with the back references it holds (a tag record's relationships).
void RM_delete_all_relationships(tag_t entity, int key);
// Whether the entity has any record (items or text elements).
bool RM_has_records(tag_t entity);
// The keys of the records the entity holds (items or text elements), ascending; object records
// are not among them. Reads of an occurrence see its prototype's.
std::vector<int> RM_ask_record_keys(tag_t entity);

// The files of the unloaded objects (stubs) that the records of the part's entities hold tags of,
// each once, in the order first met: what loading them would bring in.
std::vector<std::string> RM_ask_files_of_unloaded_tags(tag_t part);

// ---- Text records ------------------------------------------------------------------------------------
// A text record is a list of elements, numbered from 1.
int RM_ask_string_element_count(tag_t entity, int key);
void RM_append_string_element(tag_t entity, int key, const char* text);
// "" past the last element.
std::string RM_read_string_element(tag_t entity, int key, int element);
// Rewrites an existing element (RM_ERR_BAD_ITEM past the last).
void RM_rewrite_string_element(tag_t entity, int key, int element, const char* text);
// The record as characters: the first count characters of its elements joined, blank-filled.
void RM_read_string_record(tag_t entity, int key, int count, char* characters);
// Replaces the record by one element of `count` characters.
void RM_write_string_record(tag_t entity, int key, int count, const char* characters);
// Legacy forms: append an element of `length` characters; read element `element` (at most max
// characters, not terminated) and its length.
void RM_ftn_allocate_string_record(const tag_t* entity, const int* key, const int* length, const char* text);
void RM_ftn_read_string_record(const tag_t* entity, const int* key, const int* element, const int* max, char* text,
                               int* length);

// ---- States ----------------------------------------------------------------------------------------------
// An asleep entity stays in its part but is left out of what is shown and cycled as awake.
// A change of state is told to the entity's class (Kora::RM_entity::sleep_state_changed).
void RM_set_sleep_state(tag_t entity, bool asleep);
bool RM_ask_sleep_state(tag_t entity);
// A condemned entity is marked for deletion at the end of the operation that made it, unless the
// operation keeps it (RM_reprieve_entity). RM_delete_condemned_entities deletes the part's.
void RM_condemn_entity(tag_t entity);
void RM_reprieve_entity(tag_t entity);
bool RM_is_condemned(tag_t entity);
// A live entity that is not condemned.
bool RM_is_alive(tag_t entity);
// The same test under the name the record manager's callers know it by.
bool RM_ask_alive_state(tag_t entity);
// The status of an entity as the legacy routines know it (argument by address).
constexpr int ES_STATUS_NO_ENTITY = 0;  // no live record-manager entity
constexpr int ES_STATUS_CONDEMNED = 1;
constexpr int ES_STATUS_ASLEEP = 2;
constexpr int ES_STATUS_ACTIVE = 3;  // alive and awake
int es0022(const tag_t* entity);
// A promoted entity stands, in an assembly part, for an entity of a component part (the promotion
// module marks its promotions so; the solid creators mark the faces and edges of promoted bodies).
void RM_set_promoted_state(tag_t entity, bool promoted);
bool RM_ask_promoted_state(tag_t entity);
// A grey entity is shown greyed out (it belongs to a part that is not the work part in context).
void RM_set_grey_state(tag_t entity, bool grey);
bool RM_is_grey(tag_t entity);
int RM_delete_condemned_entities(tag_t part);

// ---- Relationships -------------------------------------------------------------------------------------
// Relationships of an entity with others, kept with its records: a record code, the entity's role
// in it and the kind (RM_RELATIONSHIP_LEGACY for the legacy record manager's, RM_RELATIONSHIP_RM
// for the record manager's own). Writes refuse an occurrence; reads of one see its prototype.
constexpr int RM_RELATIONSHIP_LEGACY = 1;
constexpr int RM_RELATIONSHIP_RM = 2;
struct RM_relationship_s {
  int record_code;
  int role;
  int kind;
};
void RM_add_relationship(tag_t entity, int record_code, int role, int kind);
void RM_remove_relationships(tag_t entity);
// Legacy forms (arguments by address): the count of legacy relationships, and of record-manager ones.
void rm504(const tag_t* entity, int* count);
void rm517(const tag_t* entity, int* count);
// A cycle over the relationships as they were when it started, in the order they were added.
// RM_cycle_relationships answers false and record code 0 after the last; a cycle left before that
// is ended with RM_abort_relationship_cycle.
struct RM_relationship_cycle_s {
  tag_t entity = NULL_TAG;
  int next = 0;
  bool open = false;
  std::vector<RM_relationship_s> relationships;
};
void RM_init_relationship_cycle(tag_t entity, RM_relationship_cycle_s* cycle);
bool RM_cycle_relationships(RM_relationship_cycle_s* cycle, int* record_code, int* role, int* kind);
void RM_abort_relationship_cycle(RM_relationship_cycle_s* cycle);

// ---- Cycles --------------------------------------------------------------------------------------------
// The part's entities of a type in tag order: the first (NULL_TAG when none), then the one after
// `entity` of the same type in the same part.
tag_t RM_cycle_entities_by_type(tag_t part, int type);
tag_t RM_next_entity_of_type(tag_t entity);
// The entity after `previous` (NULL_TAG: the first) of the type and subtype; NULL_TAG at the end.
tag_t ES_cycle_entities_by_subtype(tag_t part, int type, int subtype, tag_t previous);
// The same over every subtype of the type, and over the part as it shows: in an assembly, the
// entity occurrences of the type that its components show at every level (made on demand; their
// prototypes' types count) come in tag order with the part's own entities.
tag_t ES_cycle_entities_by_type(tag_t part, int type, tag_t previous);
// Legacy cycle of the part's entities of a type (arguments by address): `*entity` NULL_TAG starts,
// and comes back as the next entity of the type, NULL_TAG after the last.
void es0064(const tag_t* part, const int* type, tag_t* entity);
// The legacy cycle in two calls (arguments by address): rm610 answers the part's first entity of
// the type, rm611 the entity after `entity` of its type in its part; NULL_TAG when there is none.
void rm610(const tag_t* part, const int* type, tag_t* entity);
void rm611(const tag_t* entity, tag_t* next);
// The current part of the record manager: the work part.
tag_t RM_ask_current_part();

// ---- Occurrences -------------------------------------------------------------------------------------
// The prototype of an occurrence; any other tag unchanged.
void es__ftn_find_prototype_of_occ(tag_t* tag);
tag_t ES__find_prototype_of_occ(tag_t tag);
// Raise the host's occurrence error (ASSY_ERR_OCCURRENCE_WRITE, <kora/assy.h>) for an occurrence.
void es__ftn_reject_occurrence(const tag_t* tag);
void ES__reject_occurrence(tag_t tag);
