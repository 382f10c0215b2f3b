// Records of record-manager entities: the store object that holds an entity's records, the
// numbered record calls, text records, sleep and condemned states, type cycles and the
// occurrence rules.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/link_sources.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/rm_object_records.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rm_internal.h"

// Keeps an entity's records in a Store object owned by the entity, as a map from record key to
// units, tag flags and texts. Calls resolve their tag through ReadEntity, which steps from an
// occurrence to its prototype, or through WriteEntity, which raises for one. StoreForWrite then
// logs entity and store for undo, so a writer must get its record that way before changing it.
// Links are two-sided: PutTags and DropBackReferences keep companion records in the referenced
// entities in step. Removal by tag leaves gaps, which Compact closes before items are addressed by
// number.
int RM__record_type_codes[2048][2] = {};

namespace {

constexpr uint16_t kRecordsKind = 41;
// The states are separate bits of Store::state and combine: an entity both asleep and grey holds 1
// + 8 = 9.
constexpr int kStateAsleep = 1;
constexpr int kStateCondemned = 2;
constexpr int kStatePromoted = 4;
constexpr int kStateGrey = 8;
// Deleting the entity is no change to its part (RM_set_no_modify_on_delete).
constexpr int kStateNoModifyOnDelete = 16;

// is_tag of a unit: 0 a value, 1 a tag, kRemovedUnit an item of a one-unit tag record removed by
// tag (RM_remove_first_tag_item) and not yet compacted away.
constexpr uint8_t kRemovedUnit = 2;

// Where each tag stands in a one-unit tag record (unit positions, ascending), so that the first
// item holding a tag is found without reading the record.
using TagPositions = std::unordered_map<uint32_t, std::vector<size_t>>;

// `units` and `is_tag` run in parallel and must keep the same length. An item is a run of units as
// long as the key's width, so item positions are right only while `removed` is 0. A record may
// hold texts instead of units.
struct Record {
  // Key of the record in each referenced entity that holds the back reference; 0 means the links
  // are one-sided.
  int companion = 0;
  std::vector<uint32_t> units;
  std::vector<uint8_t> is_tag;  // per unit
  std::vector<std::string> texts;
  // Units removed by tag and still in place: a removal by tag costs the same at any length, and
  // the next read or other write closes the gaps at once.
  size_t removed = 0;
  // Built by the first removal or test by tag, kept in step by appends and removals by tag, dropped by
  // any other write (which may move items). Never filed: undo and filing rebuild it on demand.
  std::unique_ptr<TagPositions> positions;
};

// Closes the gaps of removals by tag; the record's items are unchanged, so nothing is logged.
void Compact(Record& r) {
  if (r.removed == 0) return;
  size_t to = 0;
  for (size_t from = 0; from < r.units.size(); ++from) {
    if (r.is_tag[from] == kRemovedUnit) continue;
    r.units[to] = r.units[from];
    r.is_tag[to] = r.is_tag[from];
    ++to;
  }
  r.units.resize(to);
  r.is_tag.resize(to);
  r.removed = 0;
  // Units after a gap have moved down: with A, gap, B, the tag B goes from position 2 to 1, so
  // positions built earlier no longer fit.
  r.positions.reset();
}
using RecordMap = std::map<int, Record>;

// ---- The custom attribute kind holding an entity's records -----------------------------------------

RecordMap*& MapOf(void* value) { return *static_cast<RecordMap**>(value); }
// `value` is the address of the map pointer inside the store, not the map, hence the double
// indirection. The pointer is null for a store without records.
const RecordMap* MapOf(const void* value) { return *static_cast<RecordMap* const*>(value); }

// ReadRecords must read exactly this order: record count, then for each record its key, companion,
// unit count, flagged units, text count and texts. A null map is written as count 0 and comes back
// as an empty map.
void WriteRecords(OM_filing_stream_s* s, const Kora::OM::Object*, const void* value) {
  const RecordMap* map = MapOf(value);
  OM_filing_write_int32(s, map ? static_cast<int32_t>(map->size()) : 0);
  if (map == nullptr) return;
  for (const auto& [key, r] : *map) {
    OM_filing_write_int32(s, key);
    OM_filing_write_int32(s, r.companion);
    // Gaps are left out of the count as well as of the loop below; if the two disagreed, the
    // reader would lose its place in the stream.
    OM_filing_write_int32(s, static_cast<int32_t>(r.units.size() - r.removed));
    for (size_t i = 0; i < r.units.size(); ++i) {
      if (r.is_tag[i] == kRemovedUnit) continue;
      OM_filing_write_int16(s, r.is_tag[i]);
      if (r.is_tag[i]) {
        OM_filing_write_tag(s, r.units[i]);
      } else {
        OM_filing_write_int32(s, static_cast<int32_t>(r.units[i]));
      }
    }
    OM_filing_write_int32(s, static_cast<int32_t>(r.texts.size()));
    for (const std::string& t : r.texts) {
      OM_filing_write_int32(s, static_cast<int32_t>(t.size()));
      OM_filing_write_bytes(s, t.data(), t.size());
    }
  }
}

// Setting the pointer to null lets the value be released again or given a new map, as ReadRecords
// does.
void ReleaseRecords(void* value) {
  delete MapOf(value);
  MapOf(value) = nullptr;
}

// The new map is built aside and installed at the end, so a bad count raises while the value still
// holds its old records. Records read this way have no gaps and no positions.
void ReadRecords(OM_filing_stream_s* s, Kora::OM::Object*, void* value) {
  auto map = std::make_unique<RecordMap>();
  const int32_t n = OM_filing_read_int32(s);
  if (n < 0) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_FILE, "Bad record count %d", n);
  for (int32_t i = 0; i < n; ++i) {
    const int key = OM_filing_read_int32(s);
    Record& r = (*map)[key];
    r.companion = OM_filing_read_int32(s);
    const int32_t units = OM_filing_read_int32(s);
    if (units < 0) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_FILE, "Bad record length %d", units);
    for (int32_t u = 0; u < units; ++u) {
      const bool tag = OM_filing_read_int16(s) != 0;
      r.is_tag.push_back(tag);
      r.units.push_back(tag ? OM_filing_read_tag(s) : static_cast<uint32_t>(OM_filing_read_int32(s)));
    }
    const int32_t texts = OM_filing_read_int32(s);
    if (texts < 0) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_FILE, "Bad text count %d", texts);
    for (int32_t t = 0; t < texts; ++t) {
      const int32_t len = OM_filing_read_int32(s);
      if (len < 0) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_FILE, "Bad text length %d", len);
      std::string text(static_cast<size_t>(len), '\0');
      OM_filing_read_bytes(s, text.data(), text.size());
      r.texts.push_back(std::move(text));
    }
  }
  ReleaseRecords(value);
  MapOf(value) = map.release();
}

size_t RecordBytes(const void* value) {
  const RecordMap* map = MapOf(value);
  size_t bytes = 0;
  if (map == nullptr) return 0;
  for (const auto& entry : *map) {
    // Five bytes a unit: four for the value and one for its flag. A record of 10 units and one
    // text of 2 characters counts sizeof(Record) + 52.
    bytes += sizeof(Record) + entry.second.units.size() * 5;
    for (const std::string& t : entry.second.texts) bytes += t.size();
  }
  return bytes;
}

// Its instance is defined above g_store, and statics of one source file are initialised in order
// of definition, so the attribute kind is registered before the class that uses it.
struct KindRegistration {
  KindRegistration() {
    OM_attribute_kind_s kind;
    kind.size = sizeof(RecordMap*);
    kind.write = WriteRecords;
    kind.read = ReadRecords;
    kind.release = ReleaseRecords;
    kind.bytes = RecordBytes;
    OM_register_attribute_kind(kRecordsKind, kind);
  }
} g_kind_registration;

// The records and states of one entity; owned by the entity.
class Store : public Kora::OM::TaggedObject {
 public:
  Store(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::TaggedObject(class_id, argument) {}
  // FindStore accepts a store only if this tag matches, so it must be set as soon as the store is
  // made.
  tag_t entity = NULL_TAG;
  // Stays null until the first write through StoreForWrite; the map is freed by ReleaseRecords
  // through the attribute kind.
  RecordMap* records = nullptr;
  int32_t state = 0;
  // Relationships of the entity: triples of record code, role and kind.
  Kora::OM::IntVla relationships;
  static inline Kora::OM::AttributeId entityAttId, recordsAttId, stateAttId, relationshipsAttId;
};
Kora::OM::ClassIdentifier StoreClassId = 0;

const Kora::OM::AttributeDescriptor kStoreAttributes[] = {
    {&StoreClassId, &Store::entityAttId, "entity", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&Store::entity>},
    {&StoreClassId, &Store::recordsAttId, "records", nullptr, nullptr, 2, kRecordsKind, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&Store::records>},
    {&StoreClassId, &Store::stateAttId, "state", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&Store::state>},
    {&StoreClassId, &Store::relationshipsAttId, "relationships", nullptr, nullptr, 4, OM_ATT_INT, OM_ELEMENTS_VARIABLE,
     0, 0, Kora::OM::AccessMember<&Store::relationships>},
};

Kora::OM::ClassRegistration StoreRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::RM_record_store";
  r.class_id = &StoreClassId;
  r.class_number = 1000;
  // Must equal the number of rows in kStoreAttributes.
  r.attribute_count = 4;
  r.attributes = kStoreAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::RM";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Store>;
  r.size = [] { return sizeof(Store); };
  return r;
}
Kora::OM::ClassRegistrant g_store(StoreRegistration());

// Record type codes the host knows: {type, key}, the companion key following for tag records.
struct TypeCodes {
  // Fills the table indexed by record type while statics are initialised. A key whose low five
  // bits are 1 gets a companion by setting RM_COMPANION_BIT: 0x107a1 does, while 0x10040 has 0
  // there and keeps companion 0.
  TypeCodes() {
    const int keys[] = {0xc040020, 0x10040,   0x40010581, 0x605a4,   0xc080700, 0xc0c0720,  0x20740,    0xc0c0760,
                        0x10780,   0x107a1,   0xc0407c0,  0xc0407e0, 0x10820,   0x10840,    0x10861,    0x10881,
                        0xc0408a0, 0xc0408c0, 0x1c08e2,   0x11ee0,   0x53540,   0xc043580,  0xc0435a0,  0xc1035c0,
                        0xc043a20, 0x33560,   0xc141700,  0x8065d03, 0x8023ec3, 0x480f3c03, 0x48094163, 0xc015ca1,
                        0xc0443a0, 0xe0802,    0xe0902,    0x154c1};
    for (int key : keys) {
      int* entry = RM__record_type_codes[RM_record_type_of_key(key)];
      entry[0] = key;
      entry[1] = (key & 0x1F) == 1 ? (key | RM_COMPANION_BIT) : 0;
    }
    // The low five bits of this key are 3, so the loop gave it no companion; its companion is a
    // key of another form and is set by hand. This has to follow the loop, which would overwrite
    // it with 0.
    RM__record_type_codes[RM_record_type_of_key(0x8065d03)][1] = 0x28015d01;
  }
} g_type_codes;

// ---- Finding the store -----------------------------------------------------------------------------

std::unordered_map<tag_t, tag_t>& StoreCache() {
  // Maps an entity's tag to its store's tag. Holding a tag, not a pointer, means that a deleted
  // store is noticed on lookup instead of being followed.
  static std::unordered_map<tag_t, tag_t> cache;
  return cache;
}

// Returns null when the tag is dead or the entity has no store yet. Only hits are cached, so an
// entity without a store is searched for again on each call.
Store* FindStore(tag_t entity) {
  auto& cache = StoreCache();
  if (auto it = cache.find(entity); it != cache.end()) {
    auto* s = Kora::OM::TagToTypedPointer<Store>(it->second, StoreClassId);
    // A cached tag may by now belong to nothing, or to a store of another entity; such an entry is
    // dropped and the search below decides.
    if (s != nullptr && s->entity == entity) return s;
    cache.erase(it);
  }
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(entity);
  if (o == nullptr) return nullptr;
  // The store names its entity in a tag attribute, so it is among the objects that refer to the
  // entity. This finds stores that StoreForWrite did not make in this session, such as those read
  // from a file.
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(o)) {
    auto* s = dynamic_cast<Store*>(holder);
    if (s != nullptr && s->entity == entity) {
      cache[entity] = s->GetTag();
      return s;
    }
  }
  return nullptr;
}

tag_t CheckEntity(tag_t entity) {
  if (!RM_is_entity(entity)) {
    OM_ask_object_of_tag(entity);  // null and dead tags raise the object manager's errors
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_ENTITY, "Tag %u is not a record-manager entity", entity);
  }
  return entity;
}

// The entity whose records a read sees: the prototype of an occurrence.
tag_t ReadEntity(tag_t entity) {
  // The null test comes first so that CheckEntity, not the occurrence call, reports a null tag.
  if (entity != NULL_TAG && OCC_is_occurrence(entity)) entity = OCC_ask_prototype(entity);
  return CheckEntity(entity);
}

// An occurrence is refused, not redirected, since a write to the prototype would show in its other
// occurrences too. For an ordinary entity the tag comes back unchanged, so calling this twice on
// one path does no harm.
tag_t WriteEntity(tag_t entity) {
  if (entity != NULL_TAG && OCC_is_occurrence(entity)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x", entity);
  }
  return CheckEntity(entity);
}

// Writing an entity's records changes the entity: it is logged with its store, so that its
// version counts the change, and marked modified (unless its part is in a transient
// modification), so that closing the part offers to save it.
Store* StoreForWrite(tag_t entity) {
  Kora::OM::Object* e = OM_ask_object_of_tag(entity);
  // Logging comes before anything changes, so that undo has the state to go back to. Callers must
  // likewise leave the records alone until this function has returned.
  Kora::OM::OM__log(e);
  PART_note_object_modified(entity);
  Store* s = FindStore(entity);
  if (s == nullptr) {
    s = static_cast<Store*>(OM_create_object(StoreClassId));
    OM_set_owning_part(s, OM_ask_owning_part(e));
    // From here FindStore can recognise the new store. A store made here needs no log entry of its
    // own earlier state, unlike the existing one in the branch below.
    OM_set_tag(s, Store::entityAttId, entity);
    OM_set_object_owner(s, e);
    StoreCache()[entity] = s->GetTag();
  } else {
    Kora::OM::OM__log(s);
  }
  if (s->records == nullptr) s->records = new RecordMap;
  return s;
}

// The record with any gaps left in place (only for what needs no item positions).
const Record* ReadRecordInPlace(tag_t entity, int key) {
  // Raises for a tag that is no entity, but returns null for an entity that lacks the store or the
  // record.
  Store* s = FindStore(ReadEntity(entity));
  if (s == nullptr || s->records == nullptr) return nullptr;
  auto it = s->records->find(key);
  return it == s->records->end() ? nullptr : &it->second;
}

const Record* ReadRecord(tag_t entity, int key) {
  Store* s = FindStore(ReadEntity(entity));
  if (s == nullptr || s->records == nullptr) return nullptr;
  auto it = s->records->find(key);
  if (it == s->records->end()) return nullptr;
  // Closing the gaps first lets callers turn an item number straight into a unit index. The
  // returned pointer survives inserts of other keys, as map nodes do not move, but not the erasing
  // of this record.
  Compact(it->second);
  return &it->second;
}

// A write that may move items: the positions of tags are dropped.
Record& WriteRecord(tag_t entity, int key) {
  // Makes the record if it is missing, logs it and marks the entity modified. Callers that address
  // existing items therefore check the range through ReadRecord first, so that a bad request
  // raises without leaving an empty record behind.
  Record& r = (*StoreForWrite(WriteEntity(entity))->records)[key];
  Compact(r);
  r.positions.reset();
  return r;
}

// Raises for a key without an item width, so the functions that divide or multiply by the width
// cannot work with 0.
int Width(int key) {
  const int w = RM_item_width_of_key(key);
  if (w <= 0) ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_RECORD_KEY, "Record key 0x%x has no item width", key);
  return w;
}

// A missing record has 0 items, whatever its key, because the width is then not asked. Otherwise
// 12 units at width 4 make 3 items.
int ItemCount(const Record* r, int key) { return r == nullptr ? 0 : static_cast<int>(r->units.size()) / Width(key); }

// Items count from 1. A count of 0 is accepted up to one past the end: for 5 items, first 6 and
// count 0 give 6 + 0 - 1 = 5, which passes, while first 6 and count 1 raises.
void CheckRange(const Record* r, int key, int first, int count) {
  if (count < 0 || first < 1 || first + count - 1 > ItemCount(r, key)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Items %d to %d outside record 0x%x of %d items", first,
                first + count - 1, key, ItemCount(r, key));
  }
}

// Both item and position count from 1, and the span must stay inside the item. At width 7,
// position 4 with span 4 ends at 7 and passes; position 5 would end at 8 and raises.
void CheckPosition(const Record* r, int key, int item, int position, int span) {
  CheckRange(r, key, item, 1);
  if (position < 1 || span < 0 || position + span - 1 > Width(key)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Positions %d to %d outside an item of record 0x%x (width %d)",
                position, position + span - 1, key, Width(key));
  }
}

// Turns item and position, both from 1, into an index from 0: at width 7, item 3 and position 2
// give 2 * 7 + 1 = 15. The result holds only for a record without gaps.
size_t UnitIndex(int key, int item, int position) {
  return static_cast<size_t>(item - 1) * static_cast<size_t>(Width(key)) + static_cast<size_t>(position - 1);
}

// A double takes four units: its eight bytes fill the first two and the others are zeroed. The
// four flags become plain values, so that the bits are not taken for tags. The caller must have
// made sure that at + 3 is inside the record.
void PutDouble(Record& r, size_t at, double v) {
  uint32_t u[2];
  std::memcpy(u, &v, sizeof v);
  r.units[at] = u[0];
  r.units[at + 1] = u[1];
  r.units[at + 2] = 0;
  r.units[at + 3] = 0;
  std::fill(r.is_tag.begin() + static_cast<long>(at), r.is_tag.begin() + static_cast<long>(at + 4), 0);
}

// Reads the two units PutDouble filled and ignores the two after them. Copying the bytes avoids
// reading an integer array as a double.
double GetDouble(const Record& r, size_t at) {
  uint32_t u[2] = {r.units[at], r.units[at + 1]};
  double v;
  std::memcpy(&v, u, sizeof v);
  return v;
}

// A negative count of items to append is refused before the record is touched.
void CheckAppendCount(int key, int items) {
  if (items < 0) ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Cannot append %d items to record 0x%x", items, key);
}

// Appends zeroed items and returns the index of the first new unit: 6 units plus 2 items of width
// 3 give 6 and a new length of 12. New units are flagged as tags when the key's low five bits are
// 1. Growing may reallocate, so pointers into the units do not outlive it.
size_t Grow(Record& r, int key, int items) {
  const size_t at = r.units.size();
  r.units.resize(at + static_cast<size_t>(items) * static_cast<size_t>(Width(key)), 0);
  r.is_tag.resize(r.units.size(), (key & 0x1F) == 1 ? 1 : 0);
  return at;
}

// Back references: the referencing entity's tag in the companion record of the referenced one.
void AddBackReference(tag_t from, tag_t to, int companion) {
  // Tags that are not entities, or are occurrences, get no back reference; the link then stays
  // one-sided.
  if (companion == 0 || to == NULL_TAG || !RM_is_entity(to) || OCC_is_occurrence(to)) return;
  // The referenced entity is written too: it is logged, marked modified and given a store if it
  // had none. If an entity refers to itself, this may insert into the map the caller's record
  // lives in, which leaves that reference valid.
  Record& back = (*StoreForWrite(to)->records)[companion];
  Compact(back);
  back.positions.reset();
  const size_t at = back.units.size();
  back.units.resize(at + static_cast<size_t>(std::max(1, RM_item_width_of_key(companion))), 0);
  back.is_tag.resize(back.units.size(), 1);
  // The first unit of the back-reference item names the referencing entity; further units, if the
  // companion is wider, stay zero.
  back.units[at] = from;
}

void RemoveBackReference(tag_t from, tag_t to, int companion) {
  if (companion == 0 || to == NULL_TAG || !RM_is_entity(to)) return;
  Store* s = FindStore(to);
  if (s == nullptr || s->records == nullptr) return;
  auto it = s->records->find(companion);
  if (it == s->records->end()) return;
  const size_t width = static_cast<size_t>(std::max(1, RM_item_width_of_key(companion)));
  Record& back = it->second;
  Compact(back);
  back.positions.reset();
  for (size_t at = 0; at + width <= back.units.size(); at += width) {
    // One match is removed per call. An entity that holds the same tag twice has two back
    // references, and dropping one link must leave the other.
    if (back.units[at] == from) {
      Kora::OM::OM__log(s);
      back.units.erase(back.units.begin() + static_cast<long>(at), back.units.begin() + static_cast<long>(at + width));
      back.is_tag.erase(back.is_tag.begin() + static_cast<long>(at),
                        back.is_tag.begin() + static_cast<long>(at + width));
      // The last back reference takes the record with it. `back` and `it` are dead after this,
      // hence the immediate return.
      if (back.units.empty() && back.texts.empty()) s->records->erase(it);
      return;
    }
  }
}

// Works on units from `from` up to but not including `to`. It reads the tags from the record, so
// it must run before they are overwritten or erased.
void DropBackReferences(tag_t entity, const Record& r, size_t from, size_t to) {
  if (r.companion == 0) return;
  for (size_t i = from; i < to; ++i) {
    if (r.is_tag[i] == 1) RemoveBackReference(entity, r.units[i], r.companion);
  }
}

void DeleteItems(tag_t entity, int key, int first, int count) {
  entity = WriteEntity(entity);
  // The range is checked on a read before WriteRecord, which would otherwise make a missing record
  // and log a change that never happens.
  CheckRange(ReadRecord(entity, key), key, first, count);
  Record& r = WriteRecord(entity, key);
  // At width 2, deleting items 2 to 3 gives from = 2 and to = 6, so units 2, 3, 4 and 5 go. The
  // record itself stays in the map even when no unit is left.
  const size_t from = UnitIndex(key, first, 1);
  const size_t to = from + static_cast<size_t>(count) * static_cast<size_t>(Width(key));
  DropBackReferences(entity, r, from, to);
  r.units.erase(r.units.begin() + static_cast<long>(from), r.units.begin() + static_cast<long>(to));
  r.is_tag.erase(r.is_tag.begin() + static_cast<long>(from), r.is_tag.begin() + static_cast<long>(to));
}

// Writes tags at unit positions (with back references under `companion`, replacing those of the
// units overwritten).
void PutTags(tag_t entity, Record& r, size_t at, int count, const tag_t* tags, int companion) {
  // Passing 0 keeps the companion the record already had, so old links are still taken apart, but
  // the tags written now get no back references.
  if (companion != 0) r.companion = companion;
  for (int i = 0; i < count; ++i) {
    const size_t u = at + static_cast<size_t>(i);
    // The old tag's back reference must go before the tag is overwritten. Units fresh from Grow
    // hold zero and need nothing removed.
    if (r.is_tag[u] && r.units[u] != NULL_TAG && r.companion != 0) RemoveBackReference(entity, r.units[u], r.companion);
    r.units[u] = tags[i];
    r.is_tag[u] = 1;
    AddBackReference(entity, tags[i], companion);
  }
}

// Records hold tags of other parts' objects as side facts do: closing a part turns the tags that
// the records of the session's other entities hold of its objects into stubs of its file, and
// opening a part turns its stubs back into its objects. A one-tag item whose object the opened
// part holds no more goes; a tag inside a wider item becomes none.
void RemapRecordTags(const std::function<bool(tag_t)>& applies, const OM_tag_remap_fn& remap) {
  // A link whose other side was filed as none (its entity had no file to name) comes back one-sided:
  // the reopened object is given its back reference again once every store is remapped.
  struct BackReference {
    tag_t from;
    tag_t to;
    int companion;
  };
  // Links to complete after the loop: while stores are still being remapped, the companion record
  // of the other side may hold old tags.
  std::vector<BackReference> restored;
  for (Kora::OM::Object* object : OM_ask_objects_of_class(StoreClassId, true)) {
    auto* s = static_cast<Store*>(object);
    if (s->records == nullptr || !applies(s->entity)) continue;
    bool logged = false;
    for (auto& [key, r] : *s->records) {
      Compact(r);
      const bool one_tag_items = RM_item_width_of_key(key) == 1;
      // Going backwards keeps the positions still to be visited unchanged when a unit is erased.
      for (size_t u = r.units.size(); u-- > 0;) {
        if (r.is_tag[u] != 1 || r.units[u] == NULL_TAG) continue;
        const tag_t mapped = remap(r.units[u]);
        if (mapped == r.units[u]) continue;
        // A store is logged once, before its first change, and not at all if no tag of it maps to
        // something else.
        if (!logged) {
          Kora::OM::OM__log(s);
          logged = true;
        }
        r.positions.reset();
        // Dropping the item is possible only where it is a single unit. In a wider item, erasing
        // one unit would shift the rest out of place, so the tag is overwritten with null instead.
        if (mapped == NULL_TAG && one_tag_items) {
          r.units.erase(r.units.begin() + static_cast<long>(u));
          r.is_tag.erase(r.is_tag.begin() + static_cast<long>(u));
        } else {
          // Catches a stub turning into a loaded object in a record that keeps back references;
          // the reverse direction, loaded to stub, needs none restored.
          if (r.companion != 0 && mapped != NULL_TAG && !TAG_ask_tag_loaded(r.units[u]) && TAG_ask_tag_loaded(mapped)) {
            restored.push_back({s->entity, mapped, r.companion});
          }
          r.units[u] = mapped;
        }
      }
    }
  }
  for (const BackReference& link : restored) {
    // If the other side came back with its own back reference, adding one more would double it.
    if (!RM_is_entity(link.to) || RM_record_holds_tag(link.to, link.companion, link.from)) continue;
    // Putting back what the file could not say is no change of the reopened part.
    const Kora::Part::ScopedTransientMod transient(OM_ask_owning_part(TAG_ask_pointer_of_tag(link.to)));
    AddBackReference(link.from, link.to, link.companion);
  }
}

OM_side_facts_filer_s RecordTagsFiler() {
  OM_side_facts_filer_s filer;
  filer.name = "RM record tags";
  // The records are filed with their stores: only their remapping goes this way.
  filer.write = [](OM_filing_stream_s*, tag_t) { return false; };
  filer.read = [](OM_filing_stream_s*, tag_t) {};
  filer.remap = RemapRecordTags;
  return filer;
}
const OM_side_facts_registrant g_record_tags(RecordTagsFiler());

}  // namespace

// Collects the files behind the unloaded tags held by records of this part, each name once and in
// the order first met. Tags whose file cannot be named are passed over.
std::vector<std::string> RM_ask_files_of_unloaded_tags(tag_t part) {
  std::vector<std::string> files;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    const auto* s = dynamic_cast<const Store*>(object);
    if (s == nullptr || s->records == nullptr) continue;
    for (const auto& [key, r] : *s->records) {
      for (size_t u = 0; u < r.units.size(); ++u) {
        if (r.is_tag[u] != 1 || r.units[u] == NULL_TAG || TAG_ask_tag_loaded(r.units[u])) continue;
        char* file = PART_resolve_filename_of_rog(OM_ask_root_object_group_of_stub(r.units[u]), part);
        if (file == nullptr) continue;
        if (std::find(files.begin(), files.end(), file) == files.end()) files.emplace_back(file);
        // The name was copied into the vector, so the string handed out by the resolver can be
        // released here.
        SM_free(file);
      }
    }
  }
  return files;
}

// ---- Appending ---------------------------------------------------------------------------------

void rm202(const tag_t* entity, const int* key, const int* count, const int* values) {
  CheckAppendCount(*key, *count);
  Record& r = WriteRecord(*entity, *key);
  const size_t at = Grow(r, *key, *count);
  // `values` must hold count times width integers. The flags are cleared because Grow sets them
  // for a key of tag records.
  for (size_t i = 0; i < static_cast<size_t>(*count) * static_cast<size_t>(Width(*key)); ++i) {
    r.units[at + i] = static_cast<uint32_t>(values[i]);
    r.is_tag[at + i] = 0;
  }
}

void rm203(const tag_t* entity, const int* key, const int* count, const double* values) {
  CheckAppendCount(*key, *count);
  Record& r = WriteRecord(*entity, *key);
  const size_t at = Grow(r, *key, *count);
  // One double fills four units, so width 12 means 3 doubles an item, and appending 2 such items
  // reads 6 values.
  const int per_item = std::max(1, Width(*key) / 4);
  for (int i = 0; i < *count * per_item; ++i) PutDouble(r, at + 4 * static_cast<size_t>(i), values[i]);
}

// Appends without WriteRecord, so a record being emptied by tag keeps its gaps and its index of
// positions across appends.
void rm204(const tag_t* entity, const int* key, const int* companion, const int* count, const tag_t* tags) {
  CheckAppendCount(*key, *count);
  const tag_t e = WriteEntity(*entity);
  // Appending moves no item: gaps and the positions of tags stay as they are.
  Record& r = (*StoreForWrite(e)->records)[*key];
  const size_t at = Grow(r, *key, *count);
  const int units = *count * Width(*key);
  PutTags(e, r, at, units, tags, *companion);
  if (r.positions) {
    // New units lie after all existing ones, gaps included, so pushing at the back keeps each list
    // ascending, as removal of the first holder needs.
    for (int i = 0; i < units; ++i) (*r.positions)[tags[i]].push_back(at + static_cast<size_t>(i));
  }
}

void rm206(const tag_t* entity, const int* key, int* item) {
  if (RM_is_object_record_key(*key)) {
    // RM_create_object_record would quietly return an existing record, so the duplicate has to be
    // caught here.
    if (RM_find_object_record(*entity, *key) != nullptr) {
      ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Object %u has its record 0x%x already", *entity, *key);
    }
    RM_create_object_record(*entity, *key);
    *item = 1;
    return;
  }
  // Appends one zeroed item for the caller to fill and reports its number, which is the new item
  // count.
  Record& r = WriteRecord(*entity, *key);
  Grow(r, *key, 1);
  *item = ItemCount(&r, *key);
}

// A negative count is treated as 0, not refused as in rm202. The record is made and the entity
// marked modified even when no item is added.
void rm207(const tag_t* entity, const int* key, const int* count) {
  Record& r = WriteRecord(*entity, *key);
  Grow(r, *key, std::max(0, *count));
}

void rm241(const tag_t* entity, const int* key, const int* companion, const int* count, const tag_t* tags,
           int* first_item) {
  *first_item = rm503(entity, key) + 1;
  // The item number had to be taken before this append. The count leaves gaps out: 10 units with 3
  // gaps at width 1 give item 8, which is where the first new item stands once the gaps are
  // closed.
  rm204(entity, key, companion, count, tags);
}

void rm232(const tag_t* entity, const int* key, const int* count, const void* data, int* first_item) {
  CheckAppendCount(*key, *count);
  Record& r = WriteRecord(*entity, *key);
  *first_item = ItemCount(&r, *key) + 1;
  const size_t at = Grow(r, *key, *count);
  // The units are copied as raw 4-byte words and keep the flags Grow gave them; no back references
  // are made for them.
  std::memcpy(r.units.data() + at, data, static_cast<size_t>(*count) * static_cast<size_t>(Width(*key)) * 4);
}

// ---- Deleting ----------------------------------------------------------------------------------

void rm221(const tag_t* entity, const int* key) { RM_delete_all_relationships(*entity, *key); }

void rm222(const tag_t* entity, const int* key, const int* first, const int* count) {
  DeleteItems(*entity, *key, *first, *count);
}

void rm310(const tag_t* entity, const int* key, const int* item) { DeleteItems(*entity, *key, *item, 1); }

namespace {

// The positions of the tags of a one-unit tag record, built on first use.
TagPositions& PositionsOf(Record& r) {
  // The index is built from units flagged as tags, so gaps do not appear in it. Lists come out
  // ascending because the scan runs forward.
  if (!r.positions) {
    r.positions = std::make_unique<TagPositions>();
    for (size_t at = 0; at < r.units.size(); ++at) {
      if (r.is_tag[at] == 1) (*r.positions)[r.units[at]].push_back(at);
    }
  }
  return *r.positions;
}

}  // namespace

bool RM_record_holds_tag(tag_t entity, int key, tag_t tag) {
  Store* s = FindStore(ReadEntity(entity));
  if (s == nullptr || s->records == nullptr) return false;
  auto it = s->records->find(key);
  if (it == s->records->end()) return false;
  Record& r = it->second;
  // A short record is read in place: an index of its tags would cost more than it saves.
  constexpr size_t kIndexedLength = 32;
  // An index that exists is used at any length. Otherwise 32 units or fewer are scanned, and the
  // 33rd makes it worth building one. Wider items always take the scan, which looks at each unit
  // and not just the first of an item.
  if (RM_item_width_of_key(key) == 1 && (key & 0x1F) == 1 && (r.positions || r.units.size() > kIndexedLength)) {
    const TagPositions& positions = PositionsOf(r);
    const auto held = positions.find(tag);
    return held != positions.end() && !held->second.empty();
  }
  for (size_t at = 0; at < r.units.size(); ++at) {
    // A removed unit still holds its old tag; the flag test keeps it from being found.
    if (r.is_tag[at] == 1 && r.units[at] == tag) return true;
  }
  return false;
}

// Takes out the first item that holds the tag and returns false, with nothing logged or marked,
// when there is none. Records of one-unit tag items go through the index of positions; others are
// searched item by item.
bool RM_remove_first_tag_item(tag_t entity, int key, tag_t tag) {
  entity = WriteEntity(entity);
  Store* found = FindStore(entity);
  if (found == nullptr || found->records == nullptr) return false;
  auto it = found->records->find(key);
  if (it == found->records->end()) return false;
  if (Width(key) != 1 || (key & 0x1F) != 1) {
    // Items wider than one tag: the first item whose first unit is the tag, found by reading.
    const Record* r = ReadRecord(entity, key);
    const int w = Width(key);
    for (size_t at = 0; at + static_cast<size_t>(w) <= r->units.size(); at += static_cast<size_t>(w)) {
      if (r->is_tag[at] == 1 && r->units[at] == tag) {
        // Turns the unit index into an item number from 1: at width 3, unit 6 is item 6 / 3 + 1 =
        // 3. The deletion moves the units, so the loop must not go on after it.
        DeleteItems(entity, key, static_cast<int>(at) / w + 1, 1);
        return true;
      }
    }
    return false;
  }
  Record* r = &it->second;
  auto held = PositionsOf(*r).find(tag);
  // Nothing has been logged yet, so a tag that is not held leaves no trace.
  if (held == r->positions->end() || held->second.empty()) return false;
  StoreForWrite(entity);  // logs the records as they were for undo
  // The front of the list is the lowest position, hence the first item. It is taken off at once so
  // that the index does not list a removed unit.
  const size_t at = held->second.front();
  held->second.erase(held->second.begin());
  // `held` is not used after this; dropping empty lists keeps the index from growing with tags no
  // longer in the record.
  if (held->second.empty()) r->positions->erase(held);
  RemoveBackReference(entity, tag, r->companion);
  r->is_tag[at] = kRemovedUnit;
  ++r->removed;
  // Gaps are closed once they are half the record, which keeps a removal's cost constant on average.
  if (2 * r->removed > r->units.size()) Compact(*r);
  return true;
}
void rm311(const tag_t* entity, const int* key, const int* item) { DeleteItems(*entity, *key, *item, 1); }
void rm312(const tag_t* entity, const int* key, const int* item) { DeleteItems(*entity, *key, *item, 1); }

// Deletes the whole record under the key, texts included. The triples added by RM_add_relationship
// are something else and stay.
void RM_delete_all_relationships(tag_t entity, int key) {
  if (RM_is_object_record_key(key)) {
    RM_delete_object_record(entity, key);
    return;
  }
  entity = WriteEntity(entity);
  // Returns before StoreForWrite, so deleting a missing record changes and marks nothing. It has
  // also closed any gaps in the record.
  if (ReadRecord(entity, key) == nullptr) return;
  Store* s = StoreForWrite(entity);
  auto it = s->records->find(key);
  // The back references must go while the record still holds the tags that lead to them.
  DropBackReferences(entity, it->second, 0, it->second.units.size());
  s->records->erase(it);
}

const Kora::OM::AttributeId& RM_ask_records_attribute() { return Store::recordsAttId; }

// Returns the key of the record through which the referencer holds the referenced object, or 0 if
// the reference does not come from the records attribute. With several such records the lowest key
// wins, as the map is ordered.
int RM_ask_record_type_code_of_referencer(const Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                          const Kora::OM::Object* referenced) {
  const bool records = attribute.IsBound() && attribute.askClass() == Store::recordsAttId.askClass() &&
                       attribute.askNumber() == Store::recordsAttId.askNumber();
  if (referencer == nullptr || referenced == nullptr || !records) return 0;
  Store* s = FindStore(referencer->askTag());
  if (s == nullptr || s->records == nullptr) return 0;
  const tag_t target = referenced->askTag();
  for (const auto& [key, r] : *s->records) {
    // Companion records hold back references, made on behalf of the other entity, and are not
    // links of this one.
    if ((key & RM_COMPANION_BIT) != 0) continue;
    for (size_t i = 0; i < r.units.size(); ++i) {
      if (r.is_tag[i] == 1 && r.units[i] == target) return key;
    }
  }
  return 0;
}

// True as well for a record that exists but has no items left, because only the map is tested.
// RM_ask_record_keys leaves such records out.
bool RM_has_records(tag_t entity) {
  if (RM__carrier_has_object_records(entity)) return true;
  Store* s = FindStore(ReadEntity(entity));
  return s != nullptr && s->records != nullptr && !s->records->empty();
}

std::vector<int> RM_ask_record_keys(tag_t entity) {
  std::vector<int> keys;
  Store* s = FindStore(ReadEntity(entity));
  if (s == nullptr || s->records == nullptr) return keys;
  for (const auto& [key, r] : *s->records) {
    if (r.units.size() > r.removed || !r.texts.empty()) keys.push_back(key);
  }
  return keys;
}

// ---- Whole items -----------------------------------------------------------------------------------

void rm402(const tag_t* entity, const int* key, const int* first, const int* count, int* values) {
  const Record* r = ReadRecord(*entity, *key);
  CheckRange(r, *key, *first, *count);
  const size_t at = UnitIndex(*key, *first, 1);
  // The caller's array must have room for count times width values, not just count.
  for (size_t i = 0; i < static_cast<size_t>(*count) * static_cast<size_t>(Width(*key)); ++i) {
    values[i] = static_cast<int>(r->units[at + i]);
  }
}

void rm403(const tag_t* entity, const int* key, const int* first, const int* count, double* values) {
  const Record* r = ReadRecord(*entity, *key);
  CheckRange(r, *key, *first, *count);
  const size_t at = UnitIndex(*key, *first, 1);
  const int per_item = std::max(1, Width(*key) / 4);
  for (int i = 0; i < *count * per_item; ++i) values[i] = GetDouble(*r, at + 4 * static_cast<size_t>(i));
}

void rm404(const tag_t* entity, const int* key, const int* first, const int* count, tag_t* tags) {
  const Record* r = ReadRecord(*entity, *key);
  CheckRange(r, *key, *first, *count);
  const size_t at = UnitIndex(*key, *first, 1);
  // Hands out the units as they stand, whether or not they are flagged as tags.
  for (size_t i = 0; i < static_cast<size_t>(*count) * static_cast<size_t>(Width(*key)); ++i)
    tags[i] = r->units[at + i];
}

void rm407(const tag_t* entity, const int* key, const int* first, const int* count, tag_t* tags) {
  rm404(entity, key, first, count, tags);
}

void rm406(const tag_t* entity, const int* key, const int* first, const int* count, void* data) {
  const Record* r = ReadRecord(*entity, *key);
  CheckRange(r, *key, *first, *count);
  std::memcpy(data, r->units.data() + UnitIndex(*key, *first, 1),
              static_cast<size_t>(*count) * static_cast<size_t>(Width(*key)) * 4);
}

void rm412(const tag_t* entity, const int* key, const int* first, const int* count, const int* values) {
  CheckRange(ReadRecord(WriteEntity(*entity), *key), *key, *first, *count);
  Record& r = WriteRecord(*entity, *key);
  const size_t at = UnitIndex(*key, *first, 1);
  const size_t n = static_cast<size_t>(*count) * static_cast<size_t>(Width(*key));
  // The integers may replace tags, whose back references can be found only until the loop below
  // overwrites them.
  DropBackReferences(*entity, r, at, at + n);
  for (size_t i = 0; i < n; ++i) {
    r.units[at + i] = static_cast<uint32_t>(values[i]);
    r.is_tag[at + i] = 0;
  }
}

void rm413(const tag_t* entity, const int* key, const int* first, const int* count, const double* values) {
  CheckRange(ReadRecord(WriteEntity(*entity), *key), *key, *first, *count);
  Record& r = WriteRecord(*entity, *key);
  const size_t at = UnitIndex(*key, *first, 1);
  const int per_item = std::max(1, Width(*key) / 4);
  for (int i = 0; i < *count * per_item; ++i) PutDouble(r, at + 4 * static_cast<size_t>(i), values[i]);
}

void rm414(const tag_t* entity, const int* key, const int* companion, const int* first, const int* count,
           const tag_t* tags) {
  const tag_t e = WriteEntity(*entity);
  CheckRange(ReadRecord(e, *key), *key, *first, *count);
  Record& r = WriteRecord(e, *key);
  PutTags(e, r, UnitIndex(*key, *first, 1), *count * Width(*key), tags, *companion);
}

void rm417(const tag_t* entity, const int* key, const int* companion, const int* first, const int* count,
           const tag_t* tags) {
  rm414(entity, key, companion, first, count, tags);
}

// ---- Inside one item ---------------------------------------------------------------------------

void rm422(const tag_t* entity, const int* key, const int* item, const int* position, const int* count, int* values) {
  const Record* r = ReadRecord(*entity, *key);
  CheckPosition(r, *key, *item, *position, *count);
  const size_t at = UnitIndex(*key, *item, *position);
  for (int i = 0; i < *count; ++i) values[i] = static_cast<int>(r->units[at + static_cast<size_t>(i)]);
}

void rm423(const tag_t* entity, const int* key, const int* item, const int* position, const int* count,
           double* values) {
  const Record* r = ReadRecord(*entity, *key);
  // Each double spans four positions: at width 8, position 5 with count 1 ends at 8 and passes,
  // while count 2 would end at 12 and raises.
  CheckPosition(r, *key, *item, *position, *count * 4);
  const size_t at = UnitIndex(*key, *item, *position);
  for (int i = 0; i < *count; ++i) values[i] = GetDouble(*r, at + 4 * static_cast<size_t>(i));
}

void rm424(const tag_t* entity, const int* key, const int* item, tag_t* tag) {
  const Record* r = ReadRecord(*entity, *key);
  // Only the first unit of the item is read, whatever the width.
  CheckPosition(r, *key, *item, 1, 1);
  *tag = r->units[UnitIndex(*key, *item, 1)];
}

void rm432(const tag_t* entity, const int* key, const int* item, const int* position, const int* count,
           const int* values) {
  CheckPosition(ReadRecord(WriteEntity(*entity), *key), *key, *item, *position, *count);
  Record& r = WriteRecord(*entity, *key);
  const size_t at = UnitIndex(*key, *item, *position);
  DropBackReferences(*entity, r, at, at + static_cast<size_t>(*count));
  for (int i = 0; i < *count; ++i) {
    r.units[at + static_cast<size_t>(i)] = static_cast<uint32_t>(values[i]);
    r.is_tag[at + static_cast<size_t>(i)] = 0;
  }
}

void rm433(const tag_t* entity, const int* key, const int* item, const int* position, const int* count,
           const double* values) {
  CheckPosition(ReadRecord(WriteEntity(*entity), *key), *key, *item, *position, *count * 4);
  Record& r = WriteRecord(*entity, *key);
  const size_t at = UnitIndex(*key, *item, *position);
  for (int i = 0; i < *count; ++i) PutDouble(r, at + 4 * static_cast<size_t>(i), values[i]);
}

void rm434(const tag_t* entity, const int* key, const int* companion, const int* item, const int* position,
           const int* count, const tag_t* tags) {
  const tag_t e = WriteEntity(*entity);
  CheckPosition(ReadRecord(e, *key), *key, *item, *position, *count);
  Record& r = WriteRecord(e, *key);
  // Replaces tags in part of one item; PutTags takes down the back reference of each old tag
  // before setting up the new one.
  PutTags(e, r, UnitIndex(*key, *item, *position), *count, tags, *companion);
}

// ---- Counting and types ------------------------------------------------------------------------------

int rm503(const tag_t* entity, const int* key) {
  if (RM_is_object_record_key(*key)) return RM__object_record_count(*entity, *key);
  // Counting needs no item positions, so the gaps and the index are left alone. Going through
  // ReadRecord would close the gaps, and a caller that counts between removals by tag would pay
  // for a rebuild each time.
  const Record* r = ReadRecordInPlace(*entity, *key);
  if (r == nullptr) return 0;
  const int w = RM_item_width_of_key(*key);
  // A key without an item width is counted by its texts. Otherwise 10 units with 2 gaps at width 4
  // make 2 items.
  return w > 0 ? static_cast<int>(r->units.size() - r->removed) / w : static_cast<int>(r->texts.size());
}

void rm515(const tag_t* entity, int* type, int* subtype) {
  RM_ask_type_subtype_of_object(ReadEntity(*entity), type, subtype);
}

// Returns a pointer to the first unit of the item. It points into the record's vector, so it is
// lost when the record grows, shrinks or goes.
void* RM_ask_complex_record(tag_t entity, int key, int item, RM_access_means_e means) {
  if (RM_is_object_record_key(key)) return RM__object_record_access(entity, key, item, means);
  if (means == RM_access_read) {
    const Record* r = ReadRecord(entity, key);
    CheckRange(r, key, item, 1);
    // The pointer is not const, but nothing was logged on this path: a change through it could not
    // be undone, so ask for write access instead.
    return const_cast<uint32_t*>(r->units.data() + UnitIndex(key, item, 1));
  }
  const tag_t e = WriteEntity(entity);
  CheckRange(ReadRecord(e, key), key, item, 1);
  Record& r = WriteRecord(e, key);
  // The log and the modified mark are already in place, so the caller may write. Tags written this
  // way do not update back references.
  return r.units.data() + UnitIndex(key, item, 1);
}

// ---- Text records ------------------------------------------------------------------------------------

int RM_ask_string_element_count(tag_t entity, int key) {
  const Record* r = ReadRecord(entity, key);
  return r == nullptr ? 0 : static_cast<int>(r->texts.size());
}

void RM_append_string_element(tag_t entity, int key, const char* text) {
  WriteRecord(entity, key).texts.emplace_back(text ? text : "");
}

std::string RM_read_string_element(tag_t entity, int key, int element) {
  const Record* r = ReadRecord(entity, key);
  // An element outside the record, or a missing record, reads as an empty text. Rewriting such an
  // element raises instead.
  if (r == nullptr || element < 1 || element > static_cast<int>(r->texts.size())) return "";
  return r->texts[static_cast<size_t>(element - 1)];
}

void RM_rewrite_string_element(tag_t entity, int key, int element, const char* text) {
  // Checked before WriteRecord, which would make a missing record and leave it with no such
  // element.
  if (element < 1 || element > RM_ask_string_element_count(WriteEntity(entity), key)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "No text element %d in record 0x%x", element, key);
  }
  WriteRecord(entity, key).texts[static_cast<size_t>(element - 1)] = text ? text : "";
}

// Joins the elements, then cuts or pads with blanks to exactly `count` characters: "AB" and "C"
// with count 5 give "ABC" and two blanks. No terminating zero is written.
void RM_read_string_record(tag_t entity, int key, int count, char* characters) {
  std::string all;
  if (const Record* r = ReadRecord(entity, key)) {
    for (const std::string& t : r->texts) all += t;
  }
  for (int i = 0; i < count; ++i)
    characters[i] = static_cast<size_t>(i) < all.size() ? all[static_cast<size_t>(i)] : ' ';
}

void RM_write_string_record(tag_t entity, int key, int count, const char* characters) {
  Record& r = WriteRecord(entity, key);
  // Replaces all elements by one that holds the characters as given, trailing blanks included. A
  // negative count stores an empty text.
  r.texts.assign(1, std::string(characters, static_cast<size_t>(std::max(0, count))));
}

void RM_ftn_allocate_string_record(const tag_t* entity, const int* key, const int* length, const char* text) {
  WriteRecord(*entity, *key).texts.emplace_back(text, static_cast<size_t>(std::max(0, *length)));
}

void RM_ftn_read_string_record(const tag_t* entity, const int* key, const int* element, const int* max, char* text,
                               int* length) {
  const std::string t = RM_read_string_element(*entity, *key, *element);
  // At most `max` characters are copied, with neither padding nor a terminating zero: "ABCDEF"
  // with max 4 gives "ABCD" and length 4. The caller must go by the length.
  const int n = std::min(*max, static_cast<int>(t.size()));
  std::memcpy(text, t.data(), static_cast<size_t>(std::max(0, n)));
  *length = std::max(0, n);
}

// ---- States ----------------------------------------------------------------------------------------------

namespace {
// An entity without a store has none of the states set. For an occurrence this is the state of its
// prototype.
int StateOf(tag_t entity) {
  Store* s = FindStore(ReadEntity(entity));
  return s == nullptr ? 0 : s->state;
}
void SetStateBit(tag_t entity, int bit, bool on) {
  const int state = StateOf(WriteEntity(entity));
  const int next = on ? (state | bit) : (state & ~bit);
  // An unchanged state writes nothing, so setting a bit twice or clearing one never set neither
  // makes a store nor marks the part modified. For example, clearing asleep (1) in state 5 gives 4
  // and is written.
  if (next != state) OM_set_int(StoreForWrite(entity), Store::stateAttId, next);
}
}  // namespace

void RM_set_sleep_state(tag_t entity, bool asleep) {
  // The old state must be read before the bit is set; it decides whether the class is told.
  const bool was = (StateOf(WriteEntity(entity)) & kStateAsleep) != 0;
  SetStateBit(entity, kStateAsleep, asleep);
  // The entity's class keeps what depends on the state (a body's sets of awake and asleep elements).
  if (was != asleep) static_cast<Kora::RM_entity*>(TAG_ask_pointer_of_tag(entity))->sleep_state_changed(asleep);
}
bool RM_ask_sleep_state(tag_t entity) { return (StateOf(entity) & kStateAsleep) != 0; }
void RM_condemn_entity(tag_t entity) { SetStateBit(entity, kStateCondemned, true); }
void RM_reprieve_entity(tag_t entity) { SetStateBit(entity, kStateCondemned, false); }
bool RM_is_condemned(tag_t entity) { return (StateOf(entity) & kStateCondemned) != 0; }
// Answers false, without raising, for tags that are not entities. An entity asleep still counts as
// alive.
bool RM_is_alive(tag_t entity) { return RM_is_entity(entity) && !RM_is_condemned(entity); }
bool RM_ask_alive_state(tag_t entity) { return RM_is_alive(entity); }

int es0022(const tag_t* entity) {
  const tag_t e = *entity;
  if (e == NULL_TAG || TAG_ask_pointer_of_tag(e) == nullptr || !RM_is_entity(e)) return ES_STATUS_NO_ENTITY;
  // Tested before sleep, so an entity both condemned and asleep reports condemned.
  if (RM_is_condemned(e)) return ES_STATUS_CONDEMNED;
  return RM_ask_sleep_state(e) ? ES_STATUS_ASLEEP : ES_STATUS_ACTIVE;
}
void RM_set_promoted_state(tag_t entity, bool promoted) { SetStateBit(entity, kStatePromoted, promoted); }
void RM_set_grey_state(tag_t entity, bool grey) { SetStateBit(entity, kStateGrey, grey); }
bool RM_is_grey(tag_t entity) { return (StateOf(entity) & kStateGrey) != 0; }
bool RM_ask_promoted_state(tag_t entity) { return (StateOf(entity) & kStatePromoted) != 0; }

// One of the entity's states, so undo keeps it in step with the entity; anything else is never
// marked.
void RM_set_no_modify_on_delete(tag_t entity) {
  // Unlike the other states, this one passes over dead tags, other objects and occurrences in
  // silence instead of raising.
  if (TAG_ask_pointer_of_tag(entity) == nullptr || !RM_is_entity(entity) || OCC_is_occurrence(entity)) return;
  // The mark itself is no change of the part, or the quiet deletion it asks for would be loud.
  Kora::Part::ScopedTransientMod transient(OM_ask_owning_part(TAG_ask_pointer_of_tag(entity)));
  SetStateBit(entity, kStateNoModifyOnDelete, true);
}
bool RM_ask_no_modify_on_delete(tag_t entity) {
  if (TAG_ask_pointer_of_tag(entity) == nullptr || !RM_is_entity(entity) || OCC_is_occurrence(entity)) return false;
  return (StateOf(entity) & kStateNoModifyOnDelete) != 0;
}

int RM_delete_condemned_entities(tag_t part) {
  int n = 0;
  std::vector<tag_t> tags;
  // The tags are listed first because deleting changes the part's objects. One deletion may also
  // take others with it, so each tag is looked up again before use; the count covers only those
  // deleted by this loop.
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) tags.push_back(o->askTag());
  for (tag_t tag : tags) {
    if (TAG_ask_pointer_of_tag(tag) != nullptr && RM_is_entity(tag) && RM_is_condemned(tag)) {
      OM_delete_object_of_tag(tag);
      ++n;
    }
  }
  return n;
}

// ---- Cycles --------------------------------------------------------------------------------------------

namespace {
// Returns the first match whose tag is above `previous`, so a full cycle relies on the part's
// objects coming in ascending tag order. `previous` is only compared as a number and may have been
// deleted since. A negative subtype matches any.
tag_t NextOfType(tag_t part, int type, int subtype, tag_t previous) {
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    const tag_t tag = o->askTag();
    if (tag <= previous || !RM_is_entity(tag)) continue;
    int t = 0, s = 0;
    RM_ask_type_subtype_of_object(tag, &t, &s);
    if (t == type && (subtype < 0 || s == subtype)) return tag;
  }
  return NULL_TAG;
}
}  // namespace

tag_t RM_cycle_entities_by_type(tag_t part, int type) { return NextOfType(part, type, -1, NULL_TAG); }

tag_t RM_next_entity_of_type(tag_t entity) {
  // Type and part are taken from the entity itself, so it must still exist when the next one is
  // asked for.
  CheckEntity(entity);
  return NextOfType(PART_ask_part_of_object(entity), RM_ask_entity_type(entity), -1, entity);
}

tag_t ES_cycle_entities_by_subtype(tag_t part, int type, int subtype, tag_t previous) {
  return NextOfType(part, type, subtype, previous);
}

namespace {
// The entity occurrences of the type that the components of the part occurrence's tree show, made
// on demand.
void AddTreeOccurrencesOfType(tag_t part_occ, int type, std::vector<tag_t>& out) {
  // Goes down the tree depth first, adding what each child shows before its own children. The
  // occurrence passed in is not asked for entities of its own.
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    const std::vector<tag_t> shown = OCC_cycle_ents_in_part_occ(child, type);
    out.insert(out.end(), shown.begin(), shown.end());
    AddTreeOccurrencesOfType(child, type, out);
  }
}
}  // namespace

tag_t ES_cycle_entities_by_type(tag_t part, int type, tag_t previous) {
  tag_t next = NextOfType(part, type, -1, previous);
  if (type < 0 || !PART_is_part(part) || ASSY_ask_components_of_part(part).empty()) return next;
  std::vector<tag_t> occurrences;
  AddTreeOccurrencesOfType(OCC_ask_root_part_occ(part), type, occurrences);
  // Merges both sources in tag order by taking the lowest tag above `previous`: with previous 40,
  // own entity 55 and occurrences 47 and 60, the answer is 47. The tree is walked again on each
  // step.
  for (tag_t occurrence : occurrences) {
    if (occurrence > previous && (next == NULL_TAG || occurrence < next)) next = occurrence;
  }
  return next;
}

void es0064(const tag_t* part, const int* type, tag_t* entity) {
  *entity = *entity == NULL_TAG ? RM_cycle_entities_by_type(*part, *type) : RM_next_entity_of_type(*entity);
}

Kora::RM_entity* RM_ask_entity_of_tag(tag_t tag, RM_access_means_e means) {
  Kora::OM::Object* object = OM_ask_object_of_tag(tag);
  // An object that is no entity gives null, whereas a null or dead tag has already raised in the
  // lookup above.
  if (!object->IsOfClass(Kora::RM_entityClassId)) return nullptr;
  if (means == RM_access_write) {
    if (OCC_is_occurrence(tag)) {
      ERROR_raise(__FILE__, __LINE__, RM_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x", tag);
    }
    if (object->NeedsUndoLog()) Kora::OM::OM__log(object);
  }
  return static_cast<Kora::RM_entity*>(object);
}

tag_t RM_ask_current_part() { return CONTEXT_ask_work_part(); }

// ---- Occurrences -------------------------------------------------------------------------------------

void es__ftn_find_prototype_of_occ(tag_t* tag) { *tag = ES__find_prototype_of_occ(*tag); }

// Null and tags that are not occurrences come back unchanged.
tag_t ES__find_prototype_of_occ(tag_t tag) {
  return (tag != NULL_TAG && OCC_is_occurrence(tag)) ? OCC_ask_prototype(tag) : tag;
}

void es__ftn_reject_occurrence(const tag_t* tag) { ES__reject_occurrence(*tag); }

void ES__reject_occurrence(tag_t tag) {
  if (tag != NULL_TAG && OCC_is_occurrence(tag)) {
    // Raises an assembly error code, unlike WriteEntity, which uses a record-manager code for the
    // same message.
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x", tag);
  }
}

// ---- Relationships -------------------------------------------------------------------------------

namespace {

std::vector<RM_relationship_s> RelationshipsOf(tag_t entity) {
  std::vector<RM_relationship_s> out;
  const Store* s = FindStore(ReadEntity(entity));
  if (s == nullptr) return out;
  // Three integers make one relationship. The bound ignores an incomplete tail: length 7 yields
  // the triples at 0 and 3 and stops at 6.
  for (int i = 0; i + 2 < s->relationships.Length(); i += 3) {
    out.push_back({s->relationships.Get(i), s->relationships.Get(i + 1), s->relationships.Get(i + 2)});
  }
  return out;
}

int CountOfKind(tag_t entity, int kind) {
  int n = 0;
  for (const RM_relationship_s& r : RelationshipsOf(entity)) n += r.kind == kind ? 1 : 0;
  return n;
}

}  // namespace

void RM_add_relationship(tag_t entity, int record_code, int role, int kind) {
  Store* s = StoreForWrite(WriteEntity(entity));
  const int n = s->relationships.Length();
  // Room for the whole triple is made first, then filled. Nothing looks for duplicates, so adding
  // the same relationship twice counts it twice.
  s->relationships.SetLength(n + 3);
  s->relationships.SetValue(n, record_code);
  s->relationships.SetValue(n + 1, role);
  s->relationships.SetValue(n + 2, kind);
}

void RM_remove_relationships(tag_t entity) {
  // Without this test StoreForWrite would make a store, and mark the entity modified, just to
  // empty a list that is not there.
  if (FindStore(WriteEntity(entity)) == nullptr) return;
  StoreForWrite(entity)->relationships.SetLength(0);
}

void rm504(const tag_t* entity, int* count) { *count = CountOfKind(*entity, RM_RELATIONSHIP_LEGACY); }
void rm517(const tag_t* entity, int* count) { *count = CountOfKind(*entity, RM_RELATIONSHIP_RM); }

void RM_init_relationship_cycle(tag_t entity, RM_relationship_cycle_s* cycle) {
  cycle->entity = entity;
  cycle->next = 0;
  // The cycle works on a copy, so relationships may be added or removed while it runs without
  // disturbing it.
  cycle->relationships = RelationshipsOf(entity);
  cycle->open = true;
}

bool RM_cycle_relationships(RM_relationship_cycle_s* cycle, int* record_code, int* role, int* kind) {
  if (!cycle->open || cycle->next >= static_cast<int>(cycle->relationships.size())) {
    // The end closes the cycle and zeroes the results; further calls keep returning false until it
    // is initialised again.
    cycle->open = false;
    *record_code = 0;
    *role = 0;
    *kind = 0;
    return false;
  }
  const RM_relationship_s& r = cycle->relationships[static_cast<size_t>(cycle->next++)];
  *record_code = r.record_code;
  *role = r.role;
  *kind = r.kind;
  return true;
}

void RM_abort_relationship_cycle(RM_relationship_cycle_s* cycle) {
  cycle->open = false;
  cycle->relationships.clear();
}

// ---- Shared with the host's copying transfer ---------------------------------------------------

bool RM__is_record_store(const Kora::OM::Object* object) { return dynamic_cast<const Store*>(object) != nullptr; }

// Appends the source's records to those of the target. Tags are copied as they are, so they still
// name the original objects until RM__map_record_tags exchanges them.
void RM__copy_records(tag_t from, tag_t to) {
  Store* source = FindStore(from);
  if (source == nullptr || source->records == nullptr) return;
  struct Copied {
    int key;
    int companion;
    std::vector<uint32_t> units;
    std::vector<uint8_t> is_tag;
    std::vector<std::string> texts;
  };
  // The records are copied aside before the first write, since writing to the target adds back
  // references to other stores, which may include the source's own map.
  std::vector<Copied> copies;
  for (auto& [key, r] : *source->records) {
    // Companion records are left out: they name the entities that refer to the source, and PutTags
    // below makes the right ones for the copy.
    if ((key & RM_COMPANION_BIT) != 0) continue;
    Compact(r);
    copies.push_back({key, r.companion, r.units, r.is_tag, r.texts});
  }
  if (copies.empty()) return;
  const tag_t e = WriteEntity(to);
  for (const Copied& c : copies) {
    Record& r = (*StoreForWrite(e)->records)[c.key];
    Compact(r);
    r.positions.reset();
    const size_t at = r.units.size();
    r.units.resize(at + c.units.size(), 0);
    r.is_tag.resize(r.units.size(), 0);
    for (size_t i = 0; i < c.units.size(); ++i) {
      if (c.is_tag[i] == 1) {
        const tag_t held = c.units[i];
        // Going through PutTags, one tag at a time, gives each referenced entity a back reference
        // to the copy.
        PutTags(e, r, at + i, 1, &held, c.companion);
      } else {
        r.units[at + i] = c.units[i];
      }
    }
    r.texts.insert(r.texts.end(), c.texts.begin(), c.texts.end());
  }
}

void RM__map_record_tags(tag_t entity, const std::function<tag_t(tag_t)>& map) {
  Store* s = FindStore(entity);
  if (s == nullptr || s->records == nullptr) return;
  // The keys are gathered first because exchanging a tag can insert or erase companion records in
  // this very map when an entity refers to itself.
  std::vector<int> keys;
  for (const auto& entry : *s->records) {
    if ((entry.first & RM_COMPANION_BIT) == 0) keys.push_back(entry.first);
  }
  for (int key : keys) {
    Record& r = WriteRecord(entity, key);
    for (size_t i = 0; i < r.units.size(); ++i) {
      if (r.is_tag[i] != 1 || r.units[i] == NULL_TAG) continue;
      const tag_t mapped = map(r.units[i]);
      // Passing the record's own companion moves the back reference from the old object to the new
      // one. Tags the map leaves alone are not touched.
      if (mapped != r.units[i]) PutTags(entity, r, i, 1, &mapped, r.companion);
    }
  }
}

// Gives one pair of key and tag for each tag held, so an object held twice appears twice. Null
// tags and companion records are left out.
std::vector<RM__record_reference_s> RM__ask_record_references(tag_t entity) {
  std::vector<RM__record_reference_s> references;
  Store* s = FindStore(entity);
  if (s == nullptr || s->records == nullptr) return references;
  for (auto& [key, r] : *s->records) {
    if ((key & RM_COMPANION_BIT) != 0) continue;
    Compact(r);
    for (size_t i = 0; i < r.units.size(); ++i) {
      if (r.is_tag[i] == 1 && r.units[i] != NULL_TAG) references.push_back({key, r.units[i]});
    }
  }
  return references;
}
