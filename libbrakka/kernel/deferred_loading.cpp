// Deferred loading of kernel bodies: the filing of kernel-tag attributes in their stored form
// (body id, node id, node type), the loading data and tables that collect the references read
// from a part file, their write-back once the bodies are loaded, and the "body_id" attribute.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_group.h>
#include <kora/cm_bref_data.h>
#include <kora/cm_gemkor.h>
#include <kora/error.h>
#include <kora/part_kernel_refs.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/syslog.h>
#include <kora/tag.h>
#include <kora/threads.h>
#include <kora/xfer.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <qx_table.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kora {

// Marks an object for undo. The code below calls it before changing a table, the loading data or
// an object's slot, because logging after the write would come too late to keep the old value.
void QGLOAD__log(OM::Object* object);
OM::ClassIdentifier QGLOAD_tableClassId = 0;
OM::ClassIdentifier QGLOAD_dataClassId = 0;
// Filled in at class registration through the addresses in the descriptor arrays below. Only
// m_replacementNodeIdsAttId is used by name in this code for a table, when
// SetReplacementGroupNodeIds sets that pointer.
OM::AttributeId QGLOAD_table::node_idsAttId, QGLOAD_table::node_typesAttId, QGLOAD_table::ref_ptrsAttId,
    QGLOAD_table::ref_offsetsAttId, QGLOAD_table::m_replacementNodeIdsAttId, QGLOAD_table::body_idAttId,
    QGLOAD_table::qg_tagAttId, QGLOAD_table::flagsAttId, QGLOAD_table::length_usedAttId,
    QGLOAD_table::length_processedAttId, QGLOAD_table::m_solidBodyAttId, QGLOAD_table::old_style_body_idAttId;
OM::AttributeId QGLOAD_data::setAttId, QGLOAD_data::m_establishedTableSetAttId, QGLOAD_data::flagsAttId,
    QGLOAD_data::qw_load_partitionAttId;

namespace {

// Tables keyed by body id, or by the tag of their established solid body.
template <bool kBySolidBody>
class QGLOAD_table_set : public OM::HashSet {
 public:
  QGLOAD_table_set(OM::ClassIdentifier class_id, void* argument) : OM::HashSet(class_id, argument) {}
  // The one place that decides what a table is filed under. The hash and both comparisons go
  // through it, so a table's key field must have its final value before Insert and stay unchanged
  // while the table is in the set; otherwise Find would look under another hash.
  static int KeyOf(const OM::Object* member) {
    const auto* table = static_cast<const QGLOAD_table*>(member);
    return kBySolidBody ? static_cast<int>(table->m_solidBody) : table->body_id;
  }
  // The key is a pointer to an int, also for the solid body set, so callers convert a tag_t to int
  // first and pass the address of that copy. Equality is answered as 0, as strcmp does.
  int CompareKeyToMember(const void* key, const OM::Object* member) const override {
    return *static_cast<const int*>(key) == KeyOf(member) ? 0 : 1;
  }
  int CompareMembers(const OM::Object* a, const OM::Object* b) const override { return KeyOf(a) == KeyOf(b) ? 0 : 1; }
  // Must hash the same int as HashKey does for an equal key, or a look-up by key would miss a
  // member that is present.
  unsigned HashMember(const OM::Object* member) const override { return OM_hash_int(KeyOf(member)); }
  unsigned HashKey(const void* key) const override { return OM_hash_int(*static_cast<const int*>(key)); }
};
using BodyIdSet = QGLOAD_table_set<false>;
using SolidBodySet = QGLOAD_table_set<true>;

const char* const kTableClassName = "Kora::QGLOAD_table";
const char* const kIntMapClassName = "Kora::OM_int_map";
const char* const kObjectClassName = "Kora::OM::Object";
const char* const kHashSetClassName = "Kora::OM::HashSet";

// One row per persistent field of the table, numbered 1 to 12 in order. The count passed to
// g_table_registrant is the literal 12, so a row added here needs that number raised too. Only
// m_replacementNodeIds carries the owned flag; ref_ptrs are plain references to objects that
// belong to others.
const OM::AttributeDescriptor kTableAttributes[] = {
    {&QGLOAD_tableClassId, &QGLOAD_table::node_idsAttId, "node_ids", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&QGLOAD_table::node_ids>},
    {&QGLOAD_tableClassId, &QGLOAD_table::node_typesAttId, "node_types", nullptr, nullptr, 2, OM_ATT_SHORT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&QGLOAD_table::node_types>},
    {&QGLOAD_tableClassId, &QGLOAD_table::ref_ptrsAttId, "ref_ptrs", nullptr, &kObjectClassName, 3, OM_ATT_REFERENCE,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&QGLOAD_table::ref_ptrs>},
    {&QGLOAD_tableClassId, &QGLOAD_table::ref_offsetsAttId, "ref_offsets", nullptr, nullptr, 4, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&QGLOAD_table::ref_offsets>},
    {&QGLOAD_tableClassId, &QGLOAD_table::m_replacementNodeIdsAttId, "m_replacementNodeIds", nullptr, &kIntMapClassName,
     5, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&QGLOAD_table::m_replacementNodeIds>},
    {&QGLOAD_tableClassId, &QGLOAD_table::body_idAttId, "body_id", nullptr, nullptr, 6, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&QGLOAD_table::body_id>},
    {&QGLOAD_tableClassId, &QGLOAD_table::qg_tagAttId, "qg_tag", nullptr, nullptr, 7, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&QGLOAD_table::qg_tag>},
    {&QGLOAD_tableClassId, &QGLOAD_table::flagsAttId, "flags", nullptr, nullptr, 8, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&QGLOAD_table::flags>},
    {&QGLOAD_tableClassId, &QGLOAD_table::length_usedAttId, "length_used", nullptr, nullptr, 9, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QGLOAD_table::length_used>},
    {&QGLOAD_tableClassId, &QGLOAD_table::length_processedAttId, "length_processed", nullptr, nullptr, 10, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QGLOAD_table::length_processed>},
    // A plain number: the table must not keep the body alive or follow it through deletion.
    {&QGLOAD_tableClassId, &QGLOAD_table::m_solidBodyAttId, "m_solidBody", nullptr, nullptr, 11, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QGLOAD_table::m_solidBody>},
    {&QGLOAD_tableClassId, &QGLOAD_table::old_style_body_idAttId, "old_style_body_id", nullptr, nullptr, 12,
     OM_ATT_BYTE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QGLOAD_table::old_style_body_id>},
};

// Numbered 1 to 4, matching the literal count given to g_data_registrant. Both hash sets are owned
// by the data, while the tables in them are not covered by these rows and are deleted one by one
// in QGLOAD_delete_data.
const OM::AttributeDescriptor kDataAttributes[] = {
    {&QGLOAD_dataClassId, &QGLOAD_data::setAttId, "set", nullptr, &kHashSetClassName, 1, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&QGLOAD_data::set>},
    {&QGLOAD_dataClassId, &QGLOAD_data::m_establishedTableSetAttId, "m_establishedTableSet", nullptr,
     &kHashSetClassName, 2, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0,
     OM::AccessMember<&QGLOAD_data::m_establishedTableSet>},
    {&QGLOAD_dataClassId, &QGLOAD_data::flagsAttId, "flags", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&QGLOAD_data::flags>},
    {&QGLOAD_dataClassId, &QGLOAD_data::qw_load_partitionAttId, "qw_load_partition", nullptr, nullptr, 4, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QGLOAD_data::qw_load_partition>},
};

// Fills the parts that the four classes here have in common: class number 1, the transient flag
// and the schema module. The id is passed as an address because registration stores the class id
// there, and that id is what OM_create_object and IsOfClass use later.
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* super,
                                   OM::CreateCallback create, OM::SizeFunction size, int count,
                                   const OM::AttributeDescriptor* attributes) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = super;
  r.schema_module = "Kora::QGLOAD";
  r.create = create;
  r.size = size;
  return r;
}

OM::ClassRegistrant g_table_registrant(Registration(kTableClassName, &QGLOAD_tableClassId, "Kora::OM::MethodicObject",
                                                    OM::Object::CustomConstructObjectFunction<QGLOAD_table>,
                                                    OM::Object::SizeOfObjectFunction<QGLOAD_table>, 12,
                                                    kTableAttributes));
OM::ClassRegistrant g_data_registrant(Registration("Kora::QGLOAD_data", &QGLOAD_dataClassId, "Kora::OM::MethodicObject",
                                                   OM::Object::CustomConstructObjectFunction<QGLOAD_data>,
                                                   OM::Object::SizeOfObjectFunction<QGLOAD_data>, 4, kDataAttributes));

}  // namespace

OM::ClassIdentifier QGLOAD_body_id_setClassId = 0;
OM::ClassIdentifier QGLOAD_solid_body_setClassId = 0;
namespace {
// The set classes add behaviour but no fields to HashSet, hence zero attributes and a null
// descriptor array.
OM::ClassRegistrant g_body_id_set_registrant(Registration("Kora::QGLOAD_body_id_set", &QGLOAD_body_id_setClassId,
                                                          "Kora::OM::HashSet",
                                                          OM::Object::CustomConstructObjectFunction<BodyIdSet>,
                                                          OM::Object::SizeOfObjectFunction<BodyIdSet>, 0, nullptr));
OM::ClassRegistrant g_solid_body_set_registrant(Registration("Kora::QGLOAD_solid_body_set",
                                                             &QGLOAD_solid_body_setClassId, "Kora::OM::HashSet",
                                                             OM::Object::CustomConstructObjectFunction<SolidBodySet>,
                                                             OM::Object::SizeOfObjectFunction<SolidBodySet>, 0,
                                                             nullptr));
}  // namespace

void QGLOAD__log(OM::Object* object) {
  if (object->NeedsUndoLog()) OM::OM__log(object);
}

void QGLOAD_table::SetSolidBody(tag_t body) {
  QGLOAD__log(this);
  m_solidBody = body;
}
void QGLOAD_table::SetFlags(int value) {
  QGLOAD__log(this);
  flags = value;
}
void QGLOAD_table::SetLengthProcessed(int value) {
  QGLOAD__log(this);
  length_processed = value;
}
// Merges the pairs into the table's own map, which is created at the first non-empty call; the
// caller keeps its map. WriteBackTable uses the pairs to turn a stored group node id into the one
// to look up. A null or empty map changes nothing, so no empty map is created for it.
void QGLOAD_table::SetReplacementGroupNodeIds(const OM_int_map* map) {
  if (map == nullptr || map->Count() == 0) return;
  if (m_replacementNodeIds == nullptr) {
    OM::Object* created = OM_create_int_map();
    // The new map goes into the same part as the table before it is attached to it.
    OM_set_owning_part(created, OM_ask_owning_part(this));
    OM_set_pointer(this, m_replacementNodeIdsAttId, created);
  }
  std::vector<int> keys, values;
  map->AskKeysAndValues(&keys, &values);
  auto* own = static_cast<OM_int_map*>(m_replacementNodeIds);
  for (size_t i = 0; i < keys.size(); ++i) own->Insert(keys[i], values[i]);
}

}  // namespace Kora

namespace {

using Kora::QGLOAD__log;
using Kora::QGLOAD_data;
using Kora::QGLOAD_table;
using Kora::OM::Object;

// These numbers are both compared with the class the kernel reports and written into part files as
// the node type. They must keep their values, or references in parts already saved would no longer
// be recognised.
constexpr int kClassBody = 5006;
constexpr int kClassFace = 5004;
constexpr int kClassEdge = 5002;
constexpr int kClassGroup = 6005;

int g_body_id_attdef = 0;
int g_deleted_faces_attdef = 0;
// The value ReadKiTag leaves in an attribute until its body is loaded. The older marker is still
// recognised by IsUnloaded but is not written by this code.
int g_unloaded_marker = QGLOAD_UNLOADED_TAG;
bool g_module_started = false;
// The loading data of each part, by the data's tag: an unloaded part takes its data out of memory
// with it, and a tag, unlike an address, is never given to another object.
std::map<tag_t, tag_t> g_part_data;

// Turns a recorded tag back into the data, or null when the object is gone or is of another class.
// Callers must handle null, since a part can be unloaded while g_part_data still has its entry.
QGLOAD_data* LiveData(tag_t data) {
  Object* object = TAG_ask_pointer_of_tag(data);
  if (object == nullptr || !object->IsOfClass(Kora::QGLOAD_dataClassId)) return nullptr;
  return static_cast<QGLOAD_data*>(object);
}

bool Tracing() { return RDEBUG_ask_flag("QGLOAD_DEBUG", 1) != 0; }

std::string NameOf(const Object* object) {
  return object != nullptr ? OM_ask_debug_object_name_of_tag(object->askTag()) : std::string("<null>");
}

// True for both the current and the older marker. Zero is not unloaded: it means that there is no
// reference.
bool IsUnloaded(int value) { return value == g_unloaded_marker || value == QGLOAD_UNLOADED_TAG_OLD; }

// Kernel calls answer codes here: a failure is the caller's to report.
class KernelCodes {
 public:
  KernelCodes() : was_on_(KI_is_qw_error_handler_enabled()) {
    if (was_on_) KI_disable_qw_error_handler();
  }
  ~KernelCodes() {
    if (was_on_) KI_enable_qw_error_handler();
  }
  KernelCodes(const KernelCodes&) = delete;
  KernelCodes& operator=(const KernelCodes&) = delete;

 private:
  bool was_on_;
};

// Copies the kernel's array into a vector and frees the original, so callers own nothing of the
// kernel's. A failing call gives an empty list, which callers cannot tell from a body that has no
// such entities.
std::vector<int> KernelList(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  if (ask(entity, &n, &tags) != 0) return {};
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// Found again on each use: a restarted kernel session knows the definition under a new tag.
int EnsureBodyIdAttdef() {
  {
    KernelCodes codes;
    g_body_id_attdef = 0;
    QW_ATTDEF_find("body_id", &g_body_id_attdef);
  }
  if (g_body_id_attdef != 0) return g_body_id_attdef;
  const int owner = kClassBody;
  const int field = QW_ATTRIB_field_integer_c;
  QW_ATTDEF_sf_s sf;
  sf.name = "body_id";
  sf.attdef_class = QW_ATTDEF_class_01_c;
  sf.n_owner_types = 1;
  sf.owner_types = &owner;
  sf.n_fields = 1;
  sf.field_types = &field;
  KernelCodes codes;
  // Kernel failures are raised as 820000 plus the kernel's code, so a code of 5 is reported as
  // 820005. The same scheme is used throughout.
  if (int code = QW_ATTDEF_create(&sf, &g_body_id_attdef); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d creating the body_id attribute definition", code);
  }
  return g_body_id_attdef;
}

// Only looks the definition up and does not create it. 0 means that no deleted faces were recorded
// in this session; DeleteAttribs and DeletedFaceIds both accept that and do nothing.
int DeletedFacesAttdef() {
  KernelCodes codes;
  g_deleted_faces_attdef = 0;
  QW_ATTDEF_find("KDL/ZOVA_DELETED_FACES", &g_deleted_faces_attdef);
  return g_deleted_faces_attdef;
}

void DeleteAttribs(int entity, int attdef) {
  if (attdef == 0) return;
  int n = 0;
  QW_ENTITY_delete_attribs(entity, attdef, &n);
}

// Makes a table in the data's part but does not insert it. The caller inserts it once the key
// field of the set it is meant for is filled: body_id is set here, m_solidBody is not.
QGLOAD_table* NewTable(QGLOAD_data* data, int body_id) {
  auto* table = static_cast<QGLOAD_table*>(OM_create_object(Kora::QGLOAD_tableClassId));
  OM_set_owning_part(table, OM_ask_owning_part(data));
  table->body_id = body_id;
  return table;
}

// Finds by stored body id in the set of references read from file. Tables established for
// lightweight bodies are in the other set and are found by FindEstablished.
QGLOAD_table* FindTable(const QGLOAD_data* data, int body_id) {
  if (data == nullptr || data->ask_set() == nullptr) return nullptr;
  return static_cast<QGLOAD_table*>(data->ask_set()->Find(&body_id));
}

QGLOAD_table* FindOrCreateTable(QGLOAD_data* data, int body_id) {
  QGLOAD_table* table = FindTable(data, body_id);
  if (table == nullptr) {
    table = NewTable(data, body_id);
    data->ask_set()->Insert(table);
  }
  return table;
}

QGLOAD_table* FindEstablished(const QGLOAD_data* data, tag_t body) {
  if (data == nullptr || data->GetEstablishedTableSet() == nullptr) return nullptr;
  int key = static_cast<int>(body);
  return static_cast<QGLOAD_table*>(data->GetEstablishedTableSet()->Find(&key));
}

// The four arrays are parallel: index i in each describes the same reference, so they must change
// length together. Entries count only below length_used, and the arrays may be longer.
void SizeArrays(QGLOAD_table* table, int length) {
  table->node_ids.SetLength(length);
  table->node_types.SetLength(length);
  table->ref_ptrs.SetLength(length);
  table->ref_offsets.SetLength(length);
}

void PutEntry(QGLOAD_table* table, int i, int node_id, int node_type, Object* object, int offset) {
  table->node_ids.SetValue(i, node_id);
  table->node_types.SetValue(i, static_cast<int16_t>(node_type));
  table->ref_ptrs.SetValue(i, object);
  table->ref_offsets.SetValue(i, offset);
}

// Where a reference not written back yet is recorded, by its object and attribute offset, so that
// saving it again finds its stored form without a search of every table. A place is checked on
// use: an entry written back, emptied or undone since no longer counts there.
struct PendingKey {
  const Object* object = nullptr;
  int offset = 0;
  bool operator==(const PendingKey&) const = default;
};
struct PendingKeyHash {
  // Multiplying the offset spreads the small offsets of one object's attributes over the whole
  // hash, so that they do not land on neighbouring values.
  size_t operator()(const PendingKey& key) const {
    return std::hash<const void*>()(key.object) ^ (static_cast<size_t>(key.offset) * 0x9e3779b97f4a7c15ull);
  }
};
struct PendingPlace {
  const QGLOAD_table* table = nullptr;
  int index = 0;
};
std::unordered_map<PendingKey, PendingPlace, PendingKeyHash> g_pending;

// Files one reference under its body id, creating the table at the first reference to that body.
// The entry is appended at length_used, recorded in g_pending for a later save, and the body is
// flagged as required by a reference. The table keeps object and offset rather than the slot's
// address, and WriteBackTable adds them up again.
void AddToTable(QGLOAD_data* data, int body_id, int node_id, int node_type, Object* object, size_t offset) {
  if (MACH__checking_level > 0 && body_id == 0 && node_id == 0 && node_type == 0) {
    ERROR_assertion_failed(__FILE__, __LINE__, "!(body_id == 0 && node_id == 0 && node_type == 0)");
  }
  QGLOAD_table* table = FindOrCreateTable(data, body_id);
  QGLOAD__log(table);
  // Room starts at 64 entries and doubles when full: the 65th reference finds length_used 64 equal
  // to the array length, and the arrays grow to 128.
  if (table->length_used >= table->node_ids.Length()) {
    const int length = table->node_ids.Length();
    SizeArrays(table, length == 0 ? 64 : 2 * length);
  }
  PutEntry(table, table->length_used, node_id, node_type, object, static_cast<int>(offset));
  // Must come before length_used is raised, as it records the index the entry has just been
  // written to.
  g_pending[PendingKey{object, static_cast<int>(offset)}] = PendingPlace{table, table->length_used};
  table->length_used += 1;
  table->flags |= QGLOAD_table::kRequiredByRef;
  if (Tracing()) {
    SYSLOG_write(("QGLOAD__add_to_table: object[" + NameOf(object) + "] bodyid[" + std::to_string(body_id) +
                  "] offset[" + std::to_string(offset) + "] nodeid[" + std::to_string(node_id) + "] nodetype[" +
                  std::to_string(node_type) + "]\n")
                     .c_str());
  }
}

// ---- The stored form of a kernel tag -----------------------------------------------------------

struct StoredRef {
  int body_id = 0;
  int node_id = 0;
  int node_type = 0;
};

// Groups carry identifiers of their own, unique within their part like those of its topology.
int IdentifierOf(int entity) {
  int id = 0;
  int entity_class = 0;
  if (QW_ENTITY_ask_class(entity, &entity_class) == 0 && entity_class == kClassGroup) {
    QW_GROUP_ask_identifier(entity, &id);
  } else {
    QW_ENTITY_ask_identifier(entity, &id);
  }
  return id;
}

int OwningBody(int entity) {
  int body = 0;
  QW_ENTITY_ask_owning_body(entity, &body);
  return body;
}

// Makes sure that the kernel body carries the given id. A body that already has that value is left
// untouched; an attribute with another value is overwritten, and one is created only where none
// exists.
void StampBodyId(int kernel_body, int body_id) {
  KernelCodes codes;
  int attrib = 0;
  int stored = 0;
  if (QW_ENTITY_ask_first_attrib(kernel_body, EnsureBodyIdAttdef(), &attrib) == 0 && attrib != 0 &&
      QW_ATTRIB_ask_nth_int(attrib, 0, 0, &stored) == 0 && stored == body_id) {
    return;
  }
  if (attrib == 0 && QW_ATTRIB_create_empty(kernel_body, EnsureBodyIdAttdef(), &attrib) != 0) return;
  QW_ATTRIB_set_ints(attrib, 0, 1, &body_id);
}

// Checks a recorded place before trusting it. The table pointer is validated before it is read, as
// the table may have been deleted; the index must lie from length_processed up to length_used; and
// the entry must still name the same object and offset.
bool PendingAt(const PendingPlace& place, const PendingKey& key, StoredRef* ref) {
  const QGLOAD_table* table = place.table;
  if (!OM_is_valid_pointer(table) || !table->IsOfClass(Kora::QGLOAD_tableClassId)) return false;
  const int i = place.index;
  if (i < table->length_processed || i >= table->length_used || i >= table->ref_ptrs.Length()) return false;
  if (table->ref_ptrs.Get(i) != key.object || table->ref_offsets.Get(i) != key.offset) return false;
  *ref = {table->body_id, table->node_ids.Get(i), table->node_types.Get(i)};
  return true;
}

// The places of every reference not written back yet, from the loading data of every part.
void IndexPendingRefs() {
  g_pending.clear();
  for (const auto& [part, data_tag] : g_part_data) {
    const QGLOAD_data* data = LiveData(data_tag);
    if (data == nullptr || data->ask_set() == nullptr) continue;
    Kora::OM::HashSet* set = data->ask_set();
    for (int t = 0; t < set->Count(); ++t) {
      const auto* table = static_cast<const QGLOAD_table*>(set->Member(t));
      for (int i = table->length_processed; i < table->length_used; ++i) {
        // If two entries name the same object and offset, the first one met is kept.
        g_pending.try_emplace(PendingKey{table->ref_ptrs.Get(i), table->ref_offsets.Get(i)}, PendingPlace{table, i});
      }
    }
  }
}

// The stored form of a reference not loaded yet, from the loading data that still holds it.
bool FindPendingRef(const Object* object, size_t offset, StoredRef* ref) {
  const PendingKey key{object, static_cast<int>(offset)};
  // The usual case costs one hash look-up. The full rebuild below runs only on a miss, and the
  // second attempt checks the place again, so the caller never gets a form from a stale entry.
  if (auto it = g_pending.find(key); it != g_pending.end() && PendingAt(it->second, key, ref)) return true;
  // Not where it was recorded (or never recorded here): the places are taken again from the tables.
  IndexPendingRefs();
  auto it = g_pending.find(key);
  return it != g_pending.end() && PendingAt(it->second, key, ref);
}

StoredRef StoredFormOfLoaded(int t, unsigned int host);
void StampBodyId(int kernel_body, int body_id);
size_t KernelTagOffset(const Object* solid);

// The kernel tag of a solid entity of a lightweight body, read at the entity's kernel-tag
// attribute: reading it loads the body's exact representation. 0 for anything else.
int ReloadedTagOfLightweightEntity(const Object* object, size_t offset) {
  if (!object->IsOfClass(Kora::Solid::TopolClassId)) return 0;
  auto* entity = static_cast<const Kora::Solid::Topol*>(object);
  // Both conditions guard the read below. Another attribute of the entity, or an entity that is
  // not lightweight, must not set off a body load here.
  if (offset != KernelTagOffset(object) || !entity->IsInLWState()) return 0;
  const int tag = entity->GetGemkorTag();
  // If the entity still shows an unloaded marker after the read, the load gave no tag, and 0 tells
  // StoredFormOf that there is nothing to file.
  return QGLOAD_ask_tag_loaded(tag) ? tag : 0;
}

// Translates a slot's value for saving. Zero becomes the all-zero form, and the deleted marker is
// an error. An unloaded marker is answered from the pending entries, or by loading a lightweight
// body again. A real tag is resolved by StoredFormOfLoaded, and its body is then stamped with the
// id.
StoredRef StoredFormOf(const Object* object, const void* value) {
  int t = *static_cast<const int32_t*>(value);
  if (t == 0) return {};
  if (t == QGLOAD_DELETED_TAG) {
    ERROR_internal(__FILE__, __LINE__, "Attempt to save a the ki_tag of a deleted gemkor object\n");
  }
  if (IsUnloaded(t)) {
    // The body was never loaded in this session: its stored form is still in the loading data.
    StoredRef ref;
    // The offset is taken from the addresses, so value must point into object itself; a copy of
    // the tag would give an offset that matches no pending entry.
    const size_t offset = static_cast<size_t>(static_cast<const char*>(value) - reinterpret_cast<const char*>(object));
    if (FindPendingRef(object, offset, &ref)) return ref;
    // A body let go of in this session: its identifier-index table holds positions, not stored
    // forms, so the body is loaded again (as any reader of its kernel tag has it loaded) and the
    // entity is filed with the kernel tag it then holds.
    t = ReloadedTagOfLightweightEntity(object, offset);
    if (t == 0) {
      ERROR_internal(__FILE__, __LINE__, "Attempt to save an unloaded ki_tag (%d) that no loading data holds",
                     *static_cast<const int32_t*>(value));
    }
  }
  KernelCodes codes;
  unsigned int host = NULL_TAG;
  // qxlook takes the tag by address, so it gets a copy and t stays as it is for the calls that
  // follow.
  int kernel_tag = t;
  qxlook(&kernel_tag, &host);
  StoredRef ref = StoredFormOfLoaded(t, host);
  // The kernel data saved after the objects must carry the id the reference names, or the
  // reference could not find its body again when the part is opened.
  StampBodyId(ref.node_type == kClassBody ? t : OwningBody(t), ref.body_id);
  return ref;
}

// Takes the type from the host's solid entity when the tag has one, and otherwise from the
// kernel's class. Body forms have node id 0. Faces, edges and groups combine the id of their
// owning body with their own identifier. Groups are covered only by the second way, as no host
// subtype here stands for them.
StoredRef StoredFormOfLoaded(int t, unsigned int host) {
  if (host != NULL_TAG) {
    const int subtype = RM_ask_entity_subtype(host);
    switch (subtype) {
      case 0:
      case 1:
        return {QGLOAD_get_body_id(t), 0, kClassBody};
      case 3:
        return {QGLOAD_get_body_id(OwningBody(t)), IdentifierOf(t), kClassEdge};
      // Subtypes 2 and 4 are both stored as faces, just as 0 and 1 are both stored as bodies, so
      // the difference between them is not kept in the reference.
      case 2:
      case 4:
        return {QGLOAD_get_body_id(OwningBody(t)), IdentifierOf(t), kClassFace};
      default:
        ERROR_internal(__FILE__, __LINE__, "unknwon solid subtype %d", subtype);
    }
  }
  int entity_class = 0;
  QW_ENTITY_ask_class(t, &entity_class);
  switch (entity_class) {
    case kClassBody:
      return {QGLOAD_get_body_id(t), 0, kClassBody};
    case kClassEdge:
    case kClassFace:
    case kClassGroup:  // its owning body is the part that holds the group
      return {QGLOAD_get_body_id(OwningBody(t)), IdentifierOf(t), entity_class};
    default:
      ERROR_internal(__FILE__, __LINE__, "bad type %d", entity_class);
  }
}

// Writes two 32-bit integers and one 16-bit integer. ReadKiTag must read the same fields in the
// same order, or the stream would be out of step for everything after it. The class numbers in
// use, up to 6005, fit in 16 bits.
void WriteKiTag(OM_filing_stream_s* stream, const Object* object, const void* value) {
  const StoredRef ref = StoredFormOf(object, value);
  OM_filing_write_int32(stream, ref.body_id);
  OM_filing_write_int32(stream, ref.node_id);
  OM_filing_write_int16(stream, static_cast<int16_t>(ref.node_type));
}

// Counterpart of WriteKiTag. The body is usually not there yet, so the reference goes into the
// part's loading data and the attribute gets the unloaded marker; WriteBackTable later replaces
// the marker with the real tag.
void ReadKiTag(OM_filing_stream_s* stream, Object* object, size_t offset, void* value) {
  const int body_id = OM_filing_read_int32(stream);
  const int node_id = OM_filing_read_int32(stream);
  const int node_type = OM_filing_read_int16(stream);
  auto* tag = static_cast<int32_t*>(value);
  // Only three zeros mean no reference. A body reference also has node id 0, but its node type
  // 5006 keeps it apart.
  if (body_id == 0 && node_id == 0 && node_type == 0) {
    *tag = 0;
    return;
  }
  tag_t part = OM_filing_ask_part(stream);
  // When the stream names no part, the part is taken from the object's top object.
  if (part == NULL_TAG) part = OM_ask_owning_part(OM_ask_top_object(object));
  AddToTable(QGLOAD_ask_data_of_part(part, true), body_id, node_id, node_type, object, offset);
  *tag = g_unloaded_marker;
  if (Tracing()) {
    SYSLOG_write(("qg_tag_from_file_fn: object read from file: " + NameOf(object) + " with qgtag[" +
                  std::to_string(*tag) + "]\n")
                     .c_str());
  }
}

// The host's partition records keep kernel tags of partitions that may be unloaded.
bool IsHostPartition(const Object* object) {
  // Looked up once, at the first call. When the class is unknown the id is 0, and the answer is
  // false for all objects.
  static const Kora::OM::ClassIdentifier partition_class = OM_lookup_class("Kora::PART_qg_partition");
  return partition_class != 0 && object->IsOfClass(partition_class);
}

bool IsPartitionMarkOfBrefData(const Kora::OM::AttributeId& attribute) {
  const Kora::OM::AttributeId& mark = Kora::CM_BREF_DATA::partition_markAttId;
  return attribute.askClass() == mark.askClass() && attribute.askNumber() == mark.askNumber();
}

// Decides whether a kernel-tag value may stand in an attribute. The cheap answers come first:
// zero, the unloaded marker and the exempt classes. Only then is the kernel asked whether the tag
// is a live entity, partition or partition mark. A value that is none of these is reported with
// its attribute and class, and false is returned.
bool CheckKiTag(const Object* object, const Kora::OM::AttributeId& attribute, const void* value) {
  const int t = *static_cast<const int32_t*>(value);
  if (t == 0 || t == g_unloaded_marker) return true;
  if (IsHostPartition(object)) return true;
  // A body reference keeps its body and partition as recorded; only its partition mark must be
  // one the session knows.
  if (object->IsOfClass(Kora::CM_BREF_DATAClassId) && !IsPartitionMarkOfBrefData(attribute)) return true;
  // The older marker is accepted only on edges; on other objects it goes on to the kernel checks.
  if (t == QGLOAD_UNLOADED_TAG_OLD && object->IsOfClass(Kora::Solid::EdgeClassId)) return true;
  {
    KernelCodes codes;
    QW_LOGICAL_t is = QW_LOGICAL_false;
    if (QW_ENTITY_is(t, &is) == 0 && is) return true;
    if (QW_PARTITION_is(t, &is) == 0 && is) return true;
    if (QW_PMARK_is(t, &is) == 0 && is) return true;
  }
  ERROR_lprintf("KI tag in attribute \"%s\" of object &%p of class \"%s\" has invalid value %d\n", attribute.askName(),
                static_cast<const void*>(object), OM_ask_class_name(object->askClassId()), t);
  return false;
}

// ---- Write-back ---------------------------------------------------------------------------------

// The identifiers of one loaded body, for the look-up of stored node ids.
struct IdentifierCache {
  int body = 0;
  std::vector<int> deleted;
  std::vector<int> changed;
  bool duplicates = false;
  bool filled = false;
  std::unordered_map<int, std::pair<int, int>> entries;  // identifier -> (kernel tag, class)
};

void FillCache(IdentifierCache* cache) {
  // Set first, so that the fill is attempted once per cache, even for a body that yields no
  // entities.
  cache->filled = true;
  bool rectified = false;
  const std::pair<int, QW_ERROR_code_t (*)(int, int*, int**)> kinds[] = {
      {kClassEdge, QW_BODY_ask_edges}, {kClassFace, QW_BODY_ask_faces}, {kClassGroup, QW_PART_ask_groups}};
  // Edges, faces and groups share one map because their identifiers are expected to be unique
  // within the body. That is why a repeat between two kinds counts as a duplicate just like one
  // within a kind.
  for (const auto& [entity_class, ask] : kinds) {
    for (int entity : KernelList(ask, cache->body)) {
      const int id = IdentifierOf(entity);
      if (id == 0) ERROR_internal(__FILE__, __LINE__, "unexpected zero id for tag %d", entity);
      if (cache->entries.count(id) != 0) {
        // The kernel repairs the whole body in one call, so it is asked at the first duplicate
        // only. The old identifiers it reports are kept, so that a look-up can tell a renumbered
        // entity from a missing one.
        if (!rectified) {
          rectified = true;
          int n_changed = 0;
          int* changed = nullptr;
          int* old_ids = nullptr;
          QW_PART_rectify_identifiers(cache->body, &n_changed, &changed, &old_ids);
          if (n_changed == 0) ERROR_internal(__FILE__, __LINE__, "Gemkor found no duplicate ids to rectify");
          cache->duplicates = true;
          ERROR_lprintf("Gemkor body %d had duplicate ids\n", cache->body);
          cache->changed.assign(old_ids, old_ids + n_changed);
          QW_MEMORY_free(changed);
          QW_MEMORY_free(old_ids);
        }
        continue;
      }
      cache->entries[id] = {entity, entity_class};
    }
  }
}

// Gives the kernel tag, the deleted marker for a face recorded as deleted, or 0. The class must
// match as well as the identifier, so a stored face id does not resolve to an edge that has the
// same number.
int LookUpIdentifier(IdentifierCache* cache, int node_id, int node_type, const Object* object) {
  if (!cache->filled) FillCache(cache);
  auto found = cache->entries.find(node_id);
  if (found != cache->entries.end() && found->second.second == node_type) return found->second.first;
  if (std::find(cache->deleted.begin(), cache->deleted.end(), node_id) != cache->deleted.end()) {
    return QGLOAD_DELETED_TAG;
  }
  // Stays silent, as the duplicate was already reported. Say an edge and a face both had 7, the
  // edge was entered first and 7 is among the changed ids: a stored edge 7 resolves to the edge,
  // while a stored face 7 gives 0.
  if (std::find(cache->changed.begin(), cache->changed.end(), node_id) != cache->changed.end()) return 0;
  ERROR_lprintf("Could not find entity id %d of type %d loading %s\n", node_id, node_type, NameOf(object).c_str());
  return 0;
}

// Joins the values of all such attributes on the body into one list. No definition, no attribute
// or a failing call gives an empty list, and then no look-up answers with the deleted marker.
std::vector<int> DeletedFaceIds(int body) {
  std::vector<int> ids;
  const int attdef = DeletedFacesAttdef();
  if (attdef == 0) return ids;
  int n = 0;
  int* attribs = nullptr;
  if (QW_ENTITY_ask_attribs(body, attdef, &n, &attribs) != 0) return ids;
  for (int i = 0; i < n; ++i) {
    int count = 0;
    int* values = nullptr;
    if (QW_ATTRIB_ask_ints(attribs[i], 0, &count, &values) == 0) ids.insert(ids.end(), values, values + count);
    QW_MEMORY_free(values);
  }
  QW_MEMORY_free(attribs);
  return ids;
}

// Identifiers of the body's faces ascending, then of its edges ascending.
std::vector<int> IdentifierIndex(int body) {
  std::vector<int> index;
  for (auto ask : {QW_BODY_ask_faces, QW_BODY_ask_edges}) {
    std::vector<int> ids;
    for (int entity : KernelList(ask, body)) ids.push_back(IdentifierOf(entity));
    std::sort(ids.begin(), ids.end());
    index.insert(index.end(), ids.begin(), ids.end());
  }
  return index;
}

// Where a solid entity holds its kernel tag, asked of the object manager once.
size_t KernelTagOffset(const Object* solid) {
  static size_t offset = 0;
  static bool known = false;
  if (!known) {
    offset = OM_ask_attribute_offset(solid, Kora::Solid::Topol::gemkor_tagAttId);
    known = true;
  }
  return offset;
}

// Replaces the unloaded markers named by a table's open entries with tags of the body in qg_tag.
// Tables from a file hold real identifiers, and established tables hold positions that are turned
// into identifiers first. Only entries from length_processed on are visited, so a repeated call
// costs nothing until references are added or the table is rewound.
void WriteBackTable(QGLOAD_data* data, QGLOAD_table* table) {
  Kora::System::Threading::Thread::EnforceLogicalMainThread();
  // The body is not loaded yet, so the entries stay open for a later call and can still be saved
  // in their stored form.
  if (table->qg_tag == 0) return;
  KernelCodes codes;
  IdentifierCache cache;
  cache.body = table->qg_tag;
  cache.deleted = DeletedFaceIds(table->qg_tag);
  std::vector<int> index;
  const bool by_index = table->IsQGRefResolutionMethodBasedOnIdenIdxFlagSet();
  if (MACH__checking_level > 0) {
    // The table must be the one its set holds under its key.
    const Kora::OM::HashSet* set = by_index ? data->GetEstablishedTableSet() : data->ask_set();
    const int key = by_index ? static_cast<int>(table->m_solidBody) : table->body_id;
    if (set == nullptr || set->Find(&key) != table) {
      ERROR_assertion_failed(__FILE__, __LINE__, "set->Find(&key) == table");
    }
  }
  if (by_index) index = IdentifierIndex(table->qg_tag);
  for (int i = table->length_processed; i < table->length_used; ++i) {
    int node_id = table->node_ids.Get(i);
    const int node_type = table->node_types.Get(i);
    Object* object = table->ref_ptrs.Get(i);
    const size_t offset = static_cast<size_t>(table->ref_offsets.Get(i));
    if (by_index && i == 0 && MACH__checking_level > 0 &&
        (node_type != kClassBody || object == nullptr || object->askTag() != table->m_solidBody)) {
      ERROR_assertion_failed(__FILE__, __LINE__, "entry 0 is the established body");
    }
    // Entry 0 is the body, so entry i belongs to index[i - 1]. If the loaded body has fewer faces
    // and edges than the table, the id becomes 0 and the look-up below fails with a message
    // instead of reading past the end.
    if (by_index && i > 0) node_id = static_cast<size_t>(i - 1) < index.size() ? index[i - 1] : 0;
    // The object that held the reference was deleted, or it was given another value, before the
    // body loaded: the entry has nothing left to write, and the body's other references still
    // resolve.
    if (object == nullptr) {
      ERROR_lprintf("Found null object in gemkor unloaded reference table\n");
      continue;
    }
    auto* slot = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + offset);
    // Protects a value set since the reference was read: only a slot that still holds an unloaded
    // marker is overwritten.
    if (!IsUnloaded(*slot)) {
      ERROR_lprintf("Asked to overwrite qg tag but was not unloaded tag!\n");
      continue;
    }
    int value = 0;
    if (node_type == kClassBody) {
      value = table->qg_tag;
      // Passes the table's id on to the solid body, where QGLOAD_get_body_id looks first. This
      // matters because QGLOAD_set_body_loaded has removed the attribute from the kernel body.
      // Tables marked old style are left out.
      if (table->old_style_body_id == 0 && object->IsOfClass(Kora::Solid::BodyClassId)) {
        ES_solid_set_body_id(object->askTag(), table->body_id);
      }
    } else {
      // The replacement is applied before the look-up, because the cache knows groups only by the
      // identifiers they have now. A group without a replacement keeps its stored id.
      if (node_type == kClassGroup && table->m_replacementNodeIds != nullptr) {
        int mapped = 0;
        if (static_cast<Kora::OM_int_map*>(table->m_replacementNodeIds)->Lookup(node_id, &mapped)) node_id = mapped;
      }
      value = LookUpIdentifier(&cache, node_id, node_type, object);
    }
    QGLOAD__log(object);
    *slot = value;
    // A solid entity that has its kernel tag again stands in the kernel tag table under it.
    if (value > 0 && object->IsOfClass(Kora::Solid::TopolClassId) && offset == KernelTagOffset(object)) {
      const unsigned int host = object->askTag();
      qxadtb(&value, &host);
    }
    if (Tracing()) {
      SYSLOG_write(("Object[" + NameOf(object) + "] offset[" + std::to_string(offset) + "] nodetype[" +
                    std::to_string(node_type) + "] nodeid[" + std::to_string(node_id) + "] qgtag is " +
                    std::to_string(value) + "\n")
                       .c_str());
    }
  }
  // Skipped and failed entries count as processed too, so they are not tried or reported again.
  table->SetLengthProcessed(table->length_used);
  // Remembered on the data, so that QGLOAD_fixup_required still answers true after all references
  // have been written.
  if (cache.duplicates) {
    QGLOAD__log(data);
    data->flags |= QGLOAD_data::kFixupRequired;
  }
}

// Calls fn for each table whose body is loaded and still a live kernel entity. The kernel error
// handler is off while fn runs, so fn must check the codes of its own kernel calls. The set is
// walked by index, so fn must not add or remove tables.
void ForAll(const Kora::OM::HashSet* set, QGLOAD_body_fn_t fn, void* context) {
  if (set == nullptr) return;
  KernelCodes codes;
  for (int i = 0; i < set->Count(); ++i) {
    const auto* table = static_cast<const QGLOAD_table*>(set->Member(i));
    QW_LOGICAL_t is = QW_LOGICAL_false;
    if (table->qg_tag != 0 && QW_ENTITY_is(table->qg_tag, &is) == 0 && is) fn(table->qg_tag, context);
  }
}

}  // namespace

// Connects this module to the object manager: kernel-tag attributes are filed and checked by the
// functions above from here on, so it has to run before parts are read or saved. The return value
// is that of the debug token's registration.
int QGLOAD_init_module() {
  EnsureBodyIdAttdef();
  g_deleted_faces_attdef = 0;
  DeletedFacesAttdef();
  g_unloaded_marker = QGLOAD_UNLOADED_TAG;
  OM_set_filing_fns_of_type(OM_ATT_KI_TAG, WriteKiTag, ReadKiTag);
  OM_set_attribute_value_checker(OM_ATT_KI_TAG, CheckKiTag);
  XFER_register_kernel_fn(QGLOAD_transfer_kernel_fn);
  g_module_started = true;
  return RDEBUG_register_token("QGLOAD_DEBUG");
}

// Makes loading data with both sets empty. It is not entered in g_part_data;
// QGLOAD_ask_data_of_part does that and moves the data and its sets to the right part.
QGLOAD_data* QGLOAD_create_table_set() {
  auto* data = static_cast<QGLOAD_data*>(OM_create_object(Kora::QGLOAD_dataClassId));
  auto* set = static_cast<Kora::OM::HashSet*>(OM_create_object(Kora::QGLOAD_body_id_setClassId));
  auto* established = static_cast<Kora::OM::HashSet*>(OM_create_object(Kora::QGLOAD_solid_body_setClassId));
  // Owned through the data's attributes; room for ten bodies at first.
  OM_initialise_hash_set(set, nullptr, 10);
  OM_initialise_hash_set(established, nullptr, 10);
  OM_set_owning_part(set, OM_ask_owning_part(data));
  OM_set_owning_part(established, OM_ask_owning_part(data));
  OM_set_pointer(data, QGLOAD_data::setAttId, set);
  OM_set_pointer(data, QGLOAD_data::m_establishedTableSetAttId, established);
  return data;
}

// Removes all traces of the data before the objects go: first its part entries, then the pending
// places, then the tables and last the data. Null is accepted.
void QGLOAD_delete_data(QGLOAD_data* data) {
  if (data == nullptr) return;
  for (auto it = g_part_data.begin(); it != g_part_data.end();) {
    it = it->second == data->askTag() ? g_part_data.erase(it) : std::next(it);
  }
  // Collected before anything is deleted, so that the sets are not walked while their members
  // disappear.
  std::vector<Object*> tables;
  for (Kora::OM::HashSet* set : {data->ask_set(), data->GetEstablishedTableSet()}) {
    if (set == nullptr) continue;
    for (int i = 0; i < set->Count(); ++i) tables.push_back(set->Member(i));
  }
  // Sorting serves two steps: unique then drops a table that is in both sets, so it is deleted
  // once, and the binary search below needs the order.
  std::sort(tables.begin(), tables.end());
  tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
  std::erase_if(g_pending, [&](const auto& entry) {
    return std::binary_search(tables.begin(), tables.end(), static_cast<const Object*>(entry.second.table));
  });
  for (Object* table : tables) {
    if (OM_is_valid_pointer(table)) OM_delete_object(table);
  }
  OM_delete_object(data);
}

// The way to reach a part's loading data. An entry whose data has gone with its part is dropped
// and treated as missing. With create false a missing entry gives null; with create true new data
// is made and recorded. References without a part share the data kept under NULL_TAG, for which no
// owning part is set.
QGLOAD_data* QGLOAD_ask_data_of_part(tag_t part, bool create) {
  auto it = g_part_data.find(part);
  if (it != g_part_data.end()) {
    if (QGLOAD_data* data = LiveData(it->second)) return data;
    g_part_data.erase(it);
  }
  if (!create) return nullptr;
  QGLOAD_data* data = QGLOAD_create_table_set();
  if (part != NULL_TAG) {
    OM_set_owning_part(data, part);
    OM_set_owning_part(data->ask_set(), part);
    OM_set_owning_part(data->GetEstablishedTableSet(), part);
  }
  g_part_data[part] = data->askTag();
  return data;
}

int QGLOAD_ask_body_count(const QGLOAD_data* data) {
  return data != nullptr && data->ask_set() != nullptr ? data->ask_set()->Count() : 0;
}

// 0 means either that the id is unknown or that its body has not been loaded yet.
int QGLOAD_ask_ki_tag_of_body_id(const QGLOAD_data* data, int body_id) {
  const QGLOAD_table* table = FindTable(data, body_id);
  return table != nullptr ? table->qg_tag : 0;
}

bool QGLOAD_ask_tag_loaded(int tag) { return !IsUnloaded(tag); }

// The flag is set when a reference to the body is read from file. A table made only by
// QGLOAD_establish_from_assy does not have it, so such a body is not required.
bool QGLOAD_body_id_is_required(const QGLOAD_data* data, int body_id) {
  const QGLOAD_table* table = FindTable(data, body_id);
  return table != nullptr && table->IsRequiredByRefFlagSet();
}

bool QGLOAD_contains_data_for_bodyid(const QGLOAD_data* data, int body_id) {
  const QGLOAD_table* table = FindTable(data, body_id);
  return table != nullptr && table->GetNodeIdsCount() > 0;
}

bool QGLOAD_contains_data_for_established_body(const QGLOAD_data* data, const Kora::Solid::Body* body) {
  if (data == nullptr || body == nullptr) return false;
  const QGLOAD_table* table = FindEstablished(data, body->askTag());
  return table != nullptr && table->IsQGRefResolutionMethodBasedOnIdenIdxFlagSet();
}

// True while a table has entries not yet written back: 5 used and 3 processed counts, 5 and 5 does
// not. Established tables are not considered.
bool QGLOAD_has_referenced_solids(const QGLOAD_data* data) {
  if (data == nullptr || data->ask_set() == nullptr) return false;
  for (int i = 0; i < data->ask_set()->Count(); ++i) {
    const auto* table = static_cast<const QGLOAD_table*>(data->ask_set()->Member(i));
    if (table->length_used - table->length_processed >= 1) return true;
  }
  return false;
}

bool QGLOAD_fixup_required(const QGLOAD_data* data) {
  if (data == nullptr) return false;
  return (data->flags & QGLOAD_data::kFixupRequired) != 0 || QGLOAD_has_referenced_solids(data);
}

void QGLOAD_for_all_bodies(const QGLOAD_data* data, QGLOAD_body_fn_t fn, void* context) {
  if (data != nullptr) ForAll(data->ask_set(), fn, context);
}

void QGLOAD_for_all_established_bodies(const QGLOAD_data* data, QGLOAD_body_fn_t fn, void* context) {
  if (data != nullptr) ForAll(data->GetEstablishedTableSet(), fn, context);
}

// Searches the references for the object that is the body itself rather than one of its faces or
// edges. It works before the body is loaded, since the entries hold objects and not kernel tags.
Kora::Solid::Body* QGLOAD_get_body(const QGLOAD_data* data, int body_id) {
  const QGLOAD_table* table = FindTable(data, body_id);
  if (table == nullptr) return nullptr;
  for (int i = 0; i < table->GetRefPointersCount() && i < table->length_used; ++i) {
    Object* object = table->ref_ptrs.Get(i);
    if (object != nullptr && object->IsOfClass(Kora::Solid::BodyClassId))
      return static_cast<Kora::Solid::Body*>(object);
  }
  return nullptr;
}

// Searches entries already written back too, as long as the arrays have not been emptied. On
// failure node_id is left at -1, so a caller can tell that from the 0 stored for a body.
bool QGLOAD_get_identifier_for_entity(const QGLOAD_data* data, const Kora::Solid::Body* body, const Object* sub_body,
                                      int* node_id) {
  *node_id = -1;
  if (body == nullptr) return false;
  const QGLOAD_table* table = FindTable(data, body->gemkor_body_id);
  if (table == nullptr) return false;
  for (int i = 0; i < table->length_used; ++i) {
    if (table->ref_ptrs.Get(i) == sub_body) {
      *node_id = table->node_ids.Get(i);
      return true;
    }
  }
  return false;
}

// Tells the table which kernel body carries its id; the references are not touched until
// QGLOAD_write_back_tags runs. The id attribute is then removed from the kernel body, as the table
// now holds that id.
void QGLOAD_set_body_loaded(QGLOAD_data* data, int body_id, int kernel_tag) {
  QGLOAD_table* table = FindTable(data, body_id);
  if (table == nullptr) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "table != NULL");
    return;
  }
  QGLOAD__log(table);
  table->qg_tag = kernel_tag;
  if (kernel_tag > 0) {
    KernelCodes codes;
    DeleteAttribs(kernel_tag, EnsureBodyIdAttdef());
  }
}

// Pairs the bodies of an assembly with their ids through its instances. In the old style the id is
// the instance's position counted from 1, so the third instance is body 3, and the order of the
// kernel's list matters. Otherwise the id is read from the body itself. As with
// QGLOAD_set_body_loaded, writing back is a separate step.
void QGLOAD_establish_from_assy(QGLOAD_data* data, int assembly, bool old_style) {
  std::vector<int> instances;
  {
    KernelCodes codes;
    int n = 0;
    int* tags = nullptr;
    if (int code = QW_ASSEMBLY_ask_instances(assembly, &n, &tags); code != 0) {
      ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d asking the instances of assembly %d", code,
                  assembly);
    }
    instances.assign(tags, tags + n);
    QW_MEMORY_free(tags);
  }
  for (size_t i = 0; i < instances.size(); ++i) {
    int body = 0;
    {
      KernelCodes codes;
      if (int code = QW_INSTANCE_ask_part(instances[i], &body); code != 0) {
        ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d asking the body of instance %d", code,
                    instances[i]);
      }
    }
    int body_id = static_cast<int>(i) + 1;
    if (!old_style) {
      // The id must be read before the attribute is deleted, as it may be stored nowhere else.
      body_id = QGLOAD_get_body_id(body);
      KernelCodes codes;
      DeleteAttribs(body, EnsureBodyIdAttdef());
    }
    QGLOAD_table* table = FindOrCreateTable(data, body_id);
    QGLOAD__log(table);
    table->old_style_body_id = 1;
    table->qg_tag = body;
  }
}

// Prepares a lightweight body's references for loading by position. Entry 0 is the body, then come
// the faces, then the edges: 2 faces and 3 edges give length 6, with faces at 1 and 2 and edges at
// 3 to 5. Both arrays must be in ascending order of kernel identifier, because IdentifierIndex
// rebuilds that order from the loaded body.
QGLOAD_table* QGLOAD_establish_table_for_body(QGLOAD_data* data, Kora::Solid::Body* body, int n_faces,
                                              Object* const* faces, int n_edges, Object* const* edges) {
  KORA_ASSERT(body->IsInLWState());
  // A table made for the body before names the elements it had then: it gives way to the new one.
  if (QGLOAD_table* former = FindEstablished(data, body->askTag()); former != nullptr) {
    data->GetEstablishedTableSet()->Remove(former);
    OM_delete_object(former);
  }
  QGLOAD_table* table = NewTable(data, body->gemkor_body_id);
  // Set before the insert, since this set files tables by the body's tag.
  table->m_solidBody = body->askTag();
  table->flags |= QGLOAD_table::kResolvedByIdenIdx;
  data->GetEstablishedTableSet()->Insert(table);
  const int length = 1 + n_faces + n_edges;
  SizeArrays(table, length);
  const int offset = static_cast<int>(KernelTagOffset(body));
  PutEntry(table, 0, 0, kClassBody, body, offset);
  for (int k = 0; k < n_faces; ++k) PutEntry(table, 1 + k, 1 + k, kClassFace, faces[k], offset);
  for (int k = 0; k < n_edges; ++k) PutEntry(table, 1 + n_faces + k, 1 + n_faces + k, kClassEdge, edges[k], offset);
  table->length_used = length;
  return table;
}

// Completes what QGLOAD_establish_table_for_body prepared, once the exact body exists under
// kernel_tag. Slots that no longer hold an unloaded marker are left as they are.
void QGLOAD_resolve_gemkor_references_for_body(QGLOAD_data* data, Kora::Solid::Body* body, int kernel_tag) {
  Kora::System::Threading::Thread::EnforceLogicalMainThread();
  QGLOAD_table* table = FindEstablished(data, body->askTag());
  if (table == nullptr) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "psloadTable != nullptr");
    return;
  }
  QGLOAD__log(table);
  table->qg_tag = kernel_tag;
  WriteBackTable(data, table);
}

// Rewinds the table so that the next resolve starts again at entry 0. It changes only the table;
// the entities' own slots must hold the unloaded marker again by then, or WriteBackTable will skip
// them.
void QGLOAD_set_established_body_unloaded(QGLOAD_data* data, Kora::Solid::Body* body) {
  if (data == nullptr || body == nullptr) return;
  QGLOAD_table* table = FindEstablished(data, body->askTag());
  if (table == nullptr) return;
  QGLOAD__log(table);
  table->qg_tag = 0;
  table->length_processed = 0;
}

// Writes back the tables whose bodies are loaded and, on request, clears the load attributes from
// those bodies. Established tables are not part of this; they are resolved one body at a time.
void QGLOAD_write_back_tags(QGLOAD_data* data, bool delete_unused, int argument) {
  Kora::System::Threading::Thread::EnforceLogicalMainThread();
  if (data == nullptr || data->ask_set() == nullptr) return;
  std::vector<QGLOAD_table*> tables;
  for (int i = 0; i < data->ask_set()->Count(); ++i)
    tables.push_back(static_cast<QGLOAD_table*>(data->ask_set()->Member(i)));
  // All tables are written back before any attributes are deleted, because the look-ups still read
  // the deleted-face attributes from the bodies.
  for (QGLOAD_table* table : tables) WriteBackTable(data, table);
  if (!delete_unused) return;
  for (QGLOAD_table* table : tables) {
    // A body not loaded yet keeps its entries for later, and the flag keeps a converted body from
    // being treated twice.
    if (table->qg_tag == 0 || table->IsCMConversionDoneFlagSet()) continue;
    // A negative result is a negated kernel code: -5 is raised as 820005.
    if (int deleted = CM_gemkor_delete_unused_attrs(table->qg_tag, argument); deleted < 0) {
      ERROR_raise(__FILE__, __LINE__, 820000 - deleted, "Gemkor ifail %d deleting the load attributes of body %d",
                  -deleted, table->qg_tag);
    }
    QGLOAD__log(table);
    table->flags |= QGLOAD_table::kCMConversionDone;
    // The entries have been written and are no longer needed. The table itself stays in the set,
    // so the id can still be turned into its kernel tag.
    SizeArrays(table, 0);
    table->length_used = 0;
    table->length_processed = 0;
  }
}

// Asks the host's solid body first and the kernel attribute second. The order matters: a loaded
// body has lost its attribute to QGLOAD_set_body_loaded, and only bodies without a solid of their
// own depend on it. A body with neither raises QGLOAD_ERR_BAD_KI_TAG.
int QGLOAD_get_body_id(int kernel_body) {
  unsigned int host = NULL_TAG;
  qxlook(&kernel_body, &host);
  if (host != NULL_TAG && ES_solid_is_a_body(host)) {
    const int id = ES_solid_ask_body_id(host);
    if (id == 0) ERROR_internal(__FILE__, __LINE__, "ES_solid_body %u has gemkor_body_id of 0", host);
    return id;
  }
  KernelCodes codes;
  int attrib = 0;
  if (int code = QW_ENTITY_ask_first_attrib(kernel_body, EnsureBodyIdAttdef(), &attrib); code != 0) {
    ERROR_lprintf("Failing body is %d\n", kernel_body);
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d asking the body_id of body %d", code, kernel_body);
  }
  int id = 0;
  if (attrib == 0 || QW_ATTRIB_ask_nth_int(attrib, 0, 0, &id) != 0) {
    ERROR_raise(__FILE__, __LINE__, QGLOAD_ERR_BAD_KI_TAG, "found bad ki_tag %d", kernel_body);
  }
  return id;
}

// Gives a kernel body its id, both as an attribute and on its solid body if it has one, and
// returns that id. Deleted-face records are removed from the body first.
int QGLOAD_create_body_id_attribute(int ignored, int kernel_body, int body_id) {
  (void)ignored;
  {
    KernelCodes codes;
    DeleteAttribs(kernel_body, DeletedFacesAttdef());
    int attrib = 0;
    QW_ENTITY_ask_first_attrib(kernel_body, EnsureBodyIdAttdef(), &attrib);
    if (attrib != 0) {
      int n = 0;
      int* values = nullptr;
      // Writes only when the stored value differs, so a body that already has the right id is not
      // changed.
      if (QW_ATTRIB_ask_ints(attrib, 0, &n, &values) == 0 && n > 0 && values[0] != body_id) {
        QW_ATTRIB_set_ints(attrib, 0, 1, &body_id);
      }
      QW_MEMORY_free(values);
    } else {
      int code = QW_ATTRIB_create_empty(kernel_body, EnsureBodyIdAttdef(), &attrib);
      if (code == 0) code = QW_ATTRIB_set_ints(attrib, 0, 1, &body_id);
      if (code != 0) {
        ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d storing body_id %d on body %d", code, body_id,
                    kernel_body);
      }
    }
  }
  unsigned int host = NULL_TAG;
  qxlook(&kernel_body, &host);
  // Keeps the solid in step with the attribute, since QGLOAD_get_body_id trusts the solid first.
  if (host != NULL_TAG && ES_solid_is_a_body(host)) ES_solid_set_body_id(host, body_id);
  return body_id;
}

namespace {

// The host's part load has read the part's objects and received its bodies: every body that
// carries a stored body id is the loaded body of that id; then the references are written back.
// The data stay while some references have no body yet, so that a save still writes their
// stored form.
void ResolvePartReferences(tag_t part, int partition) {
  QGLOAD_data* data = QGLOAD_ask_data_of_part(part, false);
  if (data == nullptr) return;
  if (partition != 0) {
    std::vector<int> bodies;
    {
      KernelCodes codes;
      int n = 0;
      int* tags = nullptr;
      if (QW_PARTITION_ask_bodies(partition, &n, &tags) == 0) bodies.assign(tags, tags + n);
      QW_MEMORY_free(tags);
    }
    for (int body : bodies) {
      int attrib = 0;
      int id = 0;
      {
        KernelCodes codes;
        if (QW_ENTITY_ask_first_attrib(body, EnsureBodyIdAttdef(), &attrib) != 0 || attrib == 0) continue;
        if (QW_ATTRIB_ask_nth_int(attrib, 0, 0, &id) != 0) continue;
      }
      // Checked first because a body that nothing refers to has no table, and
      // QGLOAD_set_body_loaded treats a missing table as a failed assertion when checking is on.
      if (FindTable(data, id) != nullptr) QGLOAD_set_body_loaded(data, id, body);
    }
  }
  QGLOAD_write_back_tags(data, false, 0);
  if (!QGLOAD_has_referenced_solids(data)) QGLOAD_delete_data(data);
}

// The part is about to be saved: a solid body of the part that has no stored body id yet (made
// since the part was last opened) gets the next id free in the part, so that the references to it
// and its faces and edges can be stored and find it again when the part is opened.
void NumberPartBodies(tag_t part) {
  std::vector<Kora::Solid::Body*> unnumbered;
  int last = 0;
  for (Object* object : OM_ask_objects_of_part(part)) {
    if (!object->IsOfClass(Kora::Solid::BodyClassId)) continue;
    auto* body = static_cast<Kora::Solid::Body*>(object);
    last = std::max(last, static_cast<int>(body->gemkor_body_id));
    if (body->gemkor_body_id == 0) unnumbered.push_back(body);
  }
  // Bodies not loaded yet keep the ids their references name.
  if (const QGLOAD_data* data = QGLOAD_ask_data_of_part(part, false); data != nullptr && data->ask_set() != nullptr) {
    for (int i = 0; i < data->ask_set()->Count(); ++i) {
      last = std::max(last, static_cast<const QGLOAD_table*>(data->ask_set()->Member(i))->body_id);
    }
  }
  for (Kora::Solid::Body* body : unnumbered) {
    const int kernel_body = body->gemkor_tag;
    int kernel_class = 0;
    {
      KernelCodes codes;
      QW_LOGICAL_t is = QW_LOGICAL_false;
      // A solid without a live kernel body is left unnumbered. The id is raised only after these
      // checks, so a skipped solid uses none up.
      if (kernel_body <= 0 || QW_ENTITY_is(kernel_body, &is) != 0 || !is) continue;
      if (QW_ENTITY_ask_class(kernel_body, &kernel_class) != 0 || kernel_class != kClassBody) continue;
    }
    ES_solid_set_body_id(body->askTag(), ++last);
    QGLOAD_create_body_id_attribute(0, kernel_body, last);
  }
}

// Registers both functions from a constructor, so the part code can call them as soon as this
// library's static objects are built, without waiting for QGLOAD_init_module.
struct KernelRefsHooks {
  KernelRefsHooks() {
    const PART_kernel_refs_fns_s fns{&ResolvePartReferences, &NumberPartBodies};
    PART_register_kernel_refs_fns(&fns);
  }
};
const KernelRefsHooks g_kernel_refs_hooks;

}  // namespace
