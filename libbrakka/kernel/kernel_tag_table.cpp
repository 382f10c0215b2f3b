// The kernel tag table (kernel tag to solid entity) and the text names of kernel tokens.
#include <entity/solid_topol.h>
#include <kernel/kernel_tag_table.h>
#include <kora/error.h>
#include <kora/tag.h>
#include <kora/undo.h>
#include <qx_table.h>

#include <map>
#include <string>
#include <utility>

namespace Kora {

OM::ClassIdentifier QX_hash_tableClassId = 0;
OM::ClassIdentifier QX_gemkor_tableClassId = 0;
OM::AttributeId QX_gemkor_table::hash_tableAttId;

namespace {

// Room for the entities of a few ordinary parts before the set first grows.
constexpr int kInitialSize = 4096;
constexpr const char* kNotInitialised = "hash_table has not been initialised, but we are being asked to lookup in it";
const char* const kHashTableClassName = "Kora::QX_hash_table";
const char* const kHashTableAliases[] = {"QX_hash_table"};
const char* const kGemkorTableAliases[] = {"QX_gemkor_table"};

const Solid::Topol* CheckedMember(const OM::Object* member) {
  if (MACH__checking_level > 0) OM_assert_ptr_class(member, Solid::TopolClassId);
  return static_cast<const Solid::Topol*>(member);
}

int StoredTag(const Solid::Topol* entity) { return entity->gemkor_tag; }

// The tag itself, as the object manager hashes integers (kernel tags come in sequence, and the
// set places by the hash modulo a prime, so they fill neighbouring places).
unsigned HashTag(int kernel_tag) { return static_cast<unsigned>(kernel_tag); }

void AssertTagged(const Solid::Topol* entity) {
  if (MACH__checking_level > 0 && entity->GetGemkorTag() == 0) {
    ERROR_assertion_failed(__FILE__, __LINE__, "entity->GetGemkorTag() != 0");
  }
}

OM::ClassRegistration HashTableRegistration() {
  OM::ClassRegistration r;
  r.name = kHashTableClassName;
  r.alias_count = 1;
  r.aliases = kHashTableAliases;
  r.class_id = &QX_hash_tableClassId;
  r.class_number = 1;
  r.superclass = "Kora::OM::HashSet";
  r.schema_module = "Kora::QX_table";
  r.create = OM::Object::CustomConstructObjectFunction<QX_hash_table>;
  r.size = OM::Object::SizeOfObjectFunction<QX_hash_table>;
  return r;
}

const OM::AttributeDescriptor kGemkorTableAttributes[] = {
    {&QX_gemkor_tableClassId, &QX_gemkor_table::hash_tableAttId, "hash_table", nullptr, &kHashTableClassName, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&QX_gemkor_table::hash_table>},
};

OM::ClassRegistration GemkorTableRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::QX_gemkor_table";
  r.alias_count = 1;
  r.aliases = kGemkorTableAliases;
  r.class_id = &QX_gemkor_tableClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kGemkorTableAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::QX_table";
  r.create = OM::Object::CustomConstructObjectFunction<QX_gemkor_table>;
  r.size = OM::Object::SizeOfObjectFunction<QX_gemkor_table>;
  return r;
}

OM::ClassRegistrant g_hash_table_registrant(HashTableRegistration());
OM::ClassRegistrant g_gemkor_table_registrant(GemkorTableRegistration());

// Saved for undo before they change, so an undo past the creation takes the table away.
QX_gemkor_table* g_table = nullptr;
bool g_created = false;

}  // namespace

// Members are keyed by the kernel tag they hold. A member of the table is always loaded: a body and
// its elements leave the table before they go lightweight and are entered again once loaded, so
// the stored tag is the one asking would give, read without the lightweight test (which reaches the
// parent body) and without a virtual call on each probe.
int QX_hash_table::CompareKeyToMember(const void* key, const OM::Object* member) const {
  const Solid::Topol* entity = CheckedMember(member);
  AssertTagged(entity);
  return StoredTag(entity) == *static_cast<const int*>(key) ? 0 : 1;
}

int QX_hash_table::CompareMembers(const OM::Object* a, const OM::Object* b) const {
  return StoredTag(CheckedMember(a)) == StoredTag(CheckedMember(b)) ? 0 : 1;
}

unsigned QX_hash_table::HashMember(const OM::Object* member) const {
  const Solid::Topol* entity = CheckedMember(member);
  AssertTagged(entity);
  return HashTag(StoredTag(entity));
}

unsigned QX_hash_table::HashKey(const void* key) const { return HashTag(*static_cast<const int*>(key)); }

}  // namespace Kora

namespace {

Kora::QX_hash_table* HashTable() {
  if (Kora::g_table == nullptr) return nullptr;
  return static_cast<Kora::QX_hash_table*>(Kora::g_table->hash_table);
}

// The set, for the operations that need an existing table.
Kora::QX_hash_table* RequireHashTable() {
  Kora::QX_hash_table* table = HashTable();
  if (table == nullptr) ERROR_internal(__FILE__, __LINE__, "%s", Kora::kNotInitialised);
  return table;
}

Kora::Solid::Topol* FindEntity(Kora::QX_hash_table* table, int kernel_tag) {
  return static_cast<Kora::Solid::Topol*>(table->Find(&kernel_tag));
}

// A host solid entity; the class is tested always, since a wrong object would be used as one.
Kora::Solid::Topol* SolidEntityOfTag(unsigned int host_tag) {
  Kora::OM::Object* object = OM_ask_object_of_tag(host_tag);
  if (!object->IsOfClass(Kora::Solid::TopolClassId)) OM_assert_ptr_class(object, Kora::Solid::TopolClassId);
  return static_cast<Kora::Solid::Topol*>(object);
}

[[noreturn]] void RaiseNoEntry(int kernel_tag) {
  ERROR_raise(__FILE__, __LINE__, QX_TABLE_ERR_NO_ENTRY, "Cannot find QV object from Gemkor tag %d\n", kernel_tag);
}

void CheckEntryClass(const Kora::OM::Object* found, const char* message) {
  if (MACH__checking_level > 0 && !found->IsOfClass(Kora::Solid::TopolClassId)) {
    ERROR_internal(__FILE__, __LINE__, "%s", message);
  }
}

}  // namespace

void qx_create_tag_table() {
  using namespace Kora;
  if (g_created) return;
  UNDO_save_bytes(&g_table, sizeof(g_table));
  UNDO_save_bytes(&g_created, sizeof(g_created));
  auto* table = static_cast<QX_gemkor_table*>(OM::ObjectFactory::CreateObject(QX_gemkor_tableClassId));
  OM_set_owning_part(table, NULL_TAG);
  if (table->NeedsUndoLog()) OM::OM__log(table);
  auto* set = static_cast<QX_hash_table*>(OM::ObjectFactory::CreateObject(QX_hash_tableClassId));
  OM_set_owning_part(set, NULL_TAG);
  OM_initialise_hash_set(set, table, kInitialSize);
  OM_set_pointer(table, QX_gemkor_table::hash_tableAttId, set);
  g_table = table;
  g_created = true;
}

Kora::QX_gemkor_table* QX_ask_tag_table() { return Kora::g_table; }

void QX_TABLE__forget_for_tests() {
  Kora::g_table = nullptr;
  Kora::g_created = false;
}

void qxadtb(const int* kernel_tag, const unsigned int* host_tag) {
  Kora::Solid::Topol* entity = SolidEntityOfTag(*host_tag);
  if (MACH__checking_level > 0 && *kernel_tag == 0) {
    ERROR_internal(__FILE__, __LINE__, "Cannot add NULL_KI_TAG to the qx table");
  }
  qx_create_tag_table();
  Kora::QX_hash_table* table = HashTable();
  if (entity->GetGemkorTag() != *kernel_tag) es7011(host_tag, kernel_tag);
  // The kernel tag now stands for this entity; one entered under it before keeps its own stored
  // tag but leaves the table.
  Kora::Solid::Topol* holder = FindEntity(table, *kernel_tag);
  if (holder != nullptr && holder != entity) table->Remove(holder);
  // An entity entered under the tag it held before (also one changed behind the table) is
  // entered once, under this tag.
  table->Insert(entity);
  if (FindEntity(table, *kernel_tag) != entity) {
    ERROR_internal(__FILE__, __LINE__, "Solid entity %u was not entered under gemkor tag %d", *host_tag, *kernel_tag);
  }
}

void qxloch(const int* kernel_tag, const unsigned int* host_tag) {
  Kora::QX_hash_table* table = RequireHashTable();
  Kora::Solid::Topol* old_entity = FindEntity(table, *kernel_tag);
  if (old_entity == nullptr) RaiseNoEntry(*kernel_tag);
  CheckEntryClass(old_entity, "We have an object of some class other than an SOLID_c in our table");
  // The new entity is checked and given the kernel tag before the entry moves, so that a host tag
  // that names no solid entity (or an occurrence) leaves the entry where it was.
  Kora::Solid::Topol* new_entity = SolidEntityOfTag(*host_tag);
  es7011(host_tag, kernel_tag);
  table->Remove(new_entity);
  table->Remove(old_entity);
  table->Insert(new_entity);
}

Kora::Solid::Topol* QX_lookup_object(int kernel_tag) {
  qx_create_tag_table();
  Kora::Solid::Topol* found = FindEntity(HashTable(), kernel_tag);
  if (found != nullptr) {
    CheckEntryClass(found, "We have an object of some class other than an Solid::Topol in our table");
  }
  return found;
}

void qxlook(const int* kernel_tag, unsigned int* host_tag) {
  Kora::Solid::Topol* found = QX_lookup_object(*kernel_tag);
  *host_tag = found != nullptr ? found->askTag() : NULL_TAG;
}

void QX_look_checking(int kernel_tag, unsigned int* host_tag) {
  Kora::Solid::Topol* found = FindEntity(RequireHashTable(), kernel_tag);
  if (found == nullptr) RaiseNoEntry(kernel_tag);
  CheckEntryClass(found, "We have an object of some class other than an SOLID_c in our table");
  *host_tag = found->askTag();
  if (*host_tag == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, QX_TABLE_ERR_NULL_ENTITY, "Null entity found from gemkor tag %d", kernel_tag);
  }
}

void qx_ftn_look_checking(const int* kernel_tag, unsigned int* host_tag) { QX_look_checking(*kernel_tag, host_tag); }

void QX_remove_table_entry(int kernel_tag) {
  if (RequireHashTable()->RemoveKey(&kernel_tag) == nullptr) RaiseNoEntry(kernel_tag);
}

void QX_remove_table_entry_tol(int kernel_tag) {
  Kora::QX_hash_table* table = HashTable();
  if (table == nullptr) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "ptag_table != nullptr");
    ERROR_note(__FILE__, __LINE__, "%s", Kora::kNotInitialised);
    return;
  }
  table->RemoveKey(&kernel_tag);
}

namespace {

const std::pair<int, const char*> kTokenNames[] = {
    {1002, "QW_CLASS_topol"},
    {5012, "QW_CLASS_part"},
    {5008, "QW_CLASS_assembly"},
    {5006, "QW_CLASS_body"},
    {5007, "QW_CLASS_instance"},
    {5011, "QW_CLASS_region"},
    {5005, "QW_CLASS_shell"},
    {5004, "QW_CLASS_face"},
    {5003, "QW_CLASS_loop"},
    {5002, "QW_CLASS_edge"},
    {5010, "QW_CLASS_fin"},
    {5001, "QW_CLASS_vertex"},
    {1001, "QW_CLASS_geom"},
    {2003, "QW_CLASS_surf"},
    {4001, "QW_CLASS_plane"},
    {4002, "QW_CLASS_cyl"},
    {4003, "QW_CLASS_cone"},
    {4004, "QW_CLASS_sphere"},
    {4005, "QW_CLASS_torus"},
    {4006, "QW_CLASS_bsurf"},
    {4008, "QW_CLASS_offset"},
    {4011, "QW_CLASS_fsurf"},
    {4009, "QW_CLASS_swept"},
    {4010, "QW_CLASS_spun"},
    {4007, "QW_CLASS_blendsf"},
    {100001, "QP_CLASS_mesh"},
    {2002, "QW_CLASS_curve"},
    {3001, "QW_CLASS_line"},
    {3002, "QW_CLASS_circle"},
    {3003, "QW_CLASS_ellipse"},
    {3005, "QW_CLASS_bcurve"},
    {3004, "QW_CLASS_icurve"},
    {3007, "QW_CLASS_fcurve"},
    {3006, "QW_CLASS_spcurve"},
    {3009, "QW_CLASS_trcurve"},
    {3008, "QW_CLASS_cpcurve"},
    {100007, "QP_CLASS_pline"},
    {2501, "QW_CLASS_point"},
    {3650, "QW_EDGE_type_open_c"},
    {3651, "QW_EDGE_type_closed_c"},
    {3652, "QW_EDGE_type_ring_c"},
    {3700, "QW_EDGE_type_wireframe_c"},
    {3701, "QW_EDGE_type_laminar_c"},
    {3702, "QW_EDGE_type_normal_c"},
    {3703, "QW_EDGE_type_general_c"},
    {5701, "QW_enclosure_inside_c"},
    {5702, "QW_enclosure_outside_c"},
    {5703, "QW_enclosure_on_c"},
    {14401, "QW_BB_event_create_c"},
    {14402, "QW_BB_event_delete_c"},
    {14407, "QW_BB_event_copy_c"},
    {14406, "QW_BB_event_transfer_c"},
    {14405, "QW_BB_event_merge_c"},
    {14404, "QW_BB_event_split_c"},
    {14408, "QW_BB_event_transform_c"},
    {14409, "QW_BB_event_change_attrib_c"},
    {14403, "QW_BB_event_change_c"},
    {21500, "QW_TOPOL_track_delete_c"},
    {21501, "QW_TOPOL_track_merge_c"},
    {21502, "QW_TOPOL_track_create_c"},
    {21503, "QW_TOPOL_track_split_c"},
    {21504, "QW_TOPOL_track_derive_c"},
    {18020, "QW_PARAM_periodic_no_c"},
    {18021, "QW_PARAM_periodic_yes_c"},
    {18022, "QW_PARAM_periodic_seamed_c"},
};

std::map<int, std::string>& TokenNames() {
  static std::map<int, std::string> names;
  return names;
}

}  // namespace

const char* QX_ask_qw_token_name(int token) {
  std::map<int, std::string>& names = TokenNames();
  if (names.empty()) {
    for (const auto& [value, text] : kTokenNames) names[value] = text;
    if (names.empty()) return nullptr;
  }
  auto found = names.find(token);
  return found != names.end() ? found->second.c_str() : nullptr;
}
