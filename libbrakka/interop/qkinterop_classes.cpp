// The viewer interop's persistent classes: their registration at load, their factories, and the
// per-request map from parts to JT entries by reference set.
#include <interop/qkinterop_internal.h>
#include <kora/checksum_stream.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/interop_host.h>
#include <kora/mach.h>
#include <kora/sm.h>
#include <qkinterop_session.h>

#include <cstring>
#include <string>

namespace Kora {

OM::ClassIdentifier QKINTEROPClassId = 0;
OM::ClassIdentifier QKINTEROP_jt_infoClassId = 0;
OM::ClassIdentifier QKINTEROP_part_infoClassId = 0;
OM::ClassIdentifier QKINTEROP_part_info_mapClassId = 0;
OM::ClassIdentifier QKINTEROP_socket_readerClassId = 0;
OM::ClassIdentifier QKINTEROP_socket_writerClassId = 0;

OM::AttributeId QKINTEROP::m_session_idAttId;
OM::AttributeId QKINTEROP::m_modified_partsAttId;
OM::AttributeId QKINTEROP::jt_versionsAttId;
OM::AttributeId QKINTEROP_socket_writer::m_part_info_mapAttId;
OM::AttributeId QKINTEROP_socket_writer::m_isPersistentAttId;
OM::AttributeId QKINTEROP_jt_info::m_is_qkmgr_specAttId;
OM::AttributeId QKINTEROP_jt_info::m_ref_setAttId;
OM::AttributeId QKINTEROP_jt_info::m_jt_leafAttId;
OM::AttributeId QKINTEROP_jt_info::m_jt_specAttId;
OM::AttributeId QKINTEROP_jt_info::m_requires_translationAttId;
OM::AttributeId QKINTEROP_part_info_map::m_qkmgr_prefixAttId;
OM::AttributeId QKINTEROP_part_info_map::m_qkinteropAttId;
OM::AttributeId QKINTEROP_part_info::m_all_require_translationAttId;
OM::AttributeId QKINTEROP_part_info::m_partAttId;
OM::AttributeId QKINTEROP_part_info::jt_versionAttId;
OM::AttributeId QKINTEROP_part_info::m_ownerAttId;
OM::AttributeId QKINTEROP_part_info::jt_files_by_ref_setAttId;

namespace {

using OM::AccessMember;
using OM::AttributeDescriptor;

constexpr const char* kOwningClass = "Kora::QKINTEROP";
const char* const kAutoSet = "Kora::OM::AutoSet";
const char* const kTagIntMap = "Kora::OM_tag_int_map";
const char* const kStringObjectMap = "Kora::OM_string_object_map";
const char* const kPartInfoMap = "Kora::QKINTEROP_part_info_map";
const char* const kQkinterop = "Kora::QKINTEROP";

const AttributeDescriptor kQkinteropAttributes[] = {
    {&QKINTEROPClassId, &QKINTEROP::m_session_idAttId, "m_session_id", nullptr, nullptr, 0x80000000, OM_ATT_STRING,
     OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP::m_session_id>},
    {&QKINTEROPClassId, &QKINTEROP::m_modified_partsAttId, "m_modified_parts", nullptr, &kAutoSet, 0x80000001,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP::m_modified_parts>},
    {&QKINTEROPClassId, &QKINTEROP::jt_versionsAttId, "jt_versions", nullptr, &kTagIntMap, 0x80000002,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP::jt_versions>},
};
const AttributeDescriptor kWriterAttributes[] = {
    {&QKINTEROP_socket_writerClassId, &QKINTEROP_socket_writer::m_part_info_mapAttId, "m_part_info_map", nullptr,
     &kPartInfoMap, 0x80000003, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&QKINTEROP_socket_writer::m_part_info_map>},
    {&QKINTEROP_socket_writerClassId, &QKINTEROP_socket_writer::m_isPersistentAttId, "m_isPersistent", nullptr,
     nullptr, 0x80000004, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_socket_writer::m_isPersistent>},
};
const AttributeDescriptor kJtInfoAttributes[] = {
    {&QKINTEROP_jt_infoClassId, &QKINTEROP_jt_info::m_ref_setAttId, "m_ref_set", nullptr, nullptr, 0x80000006,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_jt_info::m_ref_set>},
    {&QKINTEROP_jt_infoClassId, &QKINTEROP_jt_info::m_jt_leafAttId, "m_jt_leaf", nullptr, nullptr, 0x80000007,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_jt_info::m_jt_leaf>},
    {&QKINTEROP_jt_infoClassId, &QKINTEROP_jt_info::m_jt_specAttId, "m_jt_spec", nullptr, nullptr, 0x80000008,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_jt_info::m_jt_spec>},
    {&QKINTEROP_jt_infoClassId, &QKINTEROP_jt_info::m_is_qkmgr_specAttId, "m_is_qkmgr_spec", nullptr, nullptr,
     0x80000005, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_jt_info::m_is_qkmgr_spec>},
    {&QKINTEROP_jt_infoClassId, &QKINTEROP_jt_info::m_requires_translationAttId, "m_requires_translation", nullptr,
     nullptr, 0x80000009, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&QKINTEROP_jt_info::m_requires_translation>},
};
const AttributeDescriptor kMapAttributes[] = {
    {&QKINTEROP_part_info_mapClassId, &QKINTEROP_part_info_map::m_qkmgr_prefixAttId, "m_qkmgr_prefix", nullptr,
     nullptr, 0x8000000A, OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_part_info_map::m_qkmgr_prefix>},
    {&QKINTEROP_part_info_mapClassId, &QKINTEROP_part_info_map::m_qkinteropAttId, "m_qkinterop", nullptr, &kQkinterop,
     0x8000000B, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_part_info_map::m_qkinterop>},
};
const AttributeDescriptor kPartInfoAttributes[] = {
    {&QKINTEROP_part_infoClassId, &QKINTEROP_part_info::m_ownerAttId, "m_owner", nullptr, &kPartInfoMap, 0x8000000F,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_part_info::m_owner>},
    {&QKINTEROP_part_infoClassId, &QKINTEROP_part_info::jt_files_by_ref_setAttId, "jt_files_by_ref_set", nullptr,
     &kStringObjectMap, 0x80000010, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&QKINTEROP_part_info::jt_files_by_ref_set>},
    {&QKINTEROP_part_infoClassId, &QKINTEROP_part_info::m_partAttId, "m_part", nullptr, nullptr, 0x8000000D,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_part_info::m_part>},
    {&QKINTEROP_part_infoClassId, &QKINTEROP_part_info::jt_versionAttId, "jt_version", nullptr, nullptr, 0x8000000E,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, AccessMember<&QKINTEROP_part_info::jt_version>},
    {&QKINTEROP_part_infoClassId, &QKINTEROP_part_info::m_all_require_translationAttId, "m_all_require_translation",
     nullptr, nullptr, 0x8000000C, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&QKINTEROP_part_info::m_all_require_translation>},
};

template <class T>
OM::Object* Create(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return memory == nullptr ? nullptr : ::new (memory) T(class_id, argument);
}

// The creation callbacks the object manager calls with the storage of a new object.
constexpr OM::CreateCallback CreateQKINTEROPCallback = Create<QKINTEROP>;
constexpr OM::CreateCallback CreateQKINTEROP_jt_infoCallback = Create<QKINTEROP_jt_info>;
constexpr OM::CreateCallback CreateQKINTEROP_part_infoCallback = Create<QKINTEROP_part_info>;
constexpr OM::CreateCallback CreateQKINTEROP_part_info_mapCallback = Create<QKINTEROP_part_info_map>;
constexpr OM::CreateCallback CreateQKINTEROP_socket_readerCallback = Create<QKINTEROP_socket_reader>;
constexpr OM::CreateCallback CreateQKINTEROP_socket_writerCallback = Create<QKINTEROP_socket_writer>;

// The generated registration of one class: short name as its one alias, transient objects, the
// owning class as schema module.
struct Registrant {
  const char* alias;
  OM::ClassRegistrant registrant;
  Registrant(const char* name, const char* alias_name, OM::ClassIdentifier* id, unsigned number, int count,
             const AttributeDescriptor* attributes, const char* superclass, OM::CreateCallback create,
             OM::SizeFunction size)
      : alias(alias_name),
        registrant(name, 1, &alias, id, number, 4096, nullptr, count, attributes, superclass, kOwningClass, 0,
                   nullptr, 2, create, size, nullptr, 0) {}
};

Registrant g_qkinterop("Kora::QKINTEROP", "QKINTEROP", &QKINTEROPClassId, 0x80000011, 3, kQkinteropAttributes,
                       "Kora::INTEROP", CreateQKINTEROPCallback, OM::Object::SizeOfObjectFunction<QKINTEROP>);
Registrant g_jt_info("Kora::QKINTEROP_jt_info", "QKINTEROP_jt_info", &QKINTEROP_jt_infoClassId, 0x80000014, 5,
                     kJtInfoAttributes, "Kora::OM::MethodicObject", CreateQKINTEROP_jt_infoCallback,
                     OM::Object::SizeOfObjectFunction<QKINTEROP_jt_info>);
Registrant g_part_info("Kora::QKINTEROP_part_info", "QKINTEROP_part_info", &QKINTEROP_part_infoClassId, 0x80000016,
                       5, kPartInfoAttributes, "Kora::OM::MethodicObject", CreateQKINTEROP_part_infoCallback,
                       OM::Object::SizeOfObjectFunction<QKINTEROP_part_info>);
Registrant g_map("Kora::QKINTEROP_part_info_map", "QKINTEROP_part_info_map", &QKINTEROP_part_info_mapClassId,
                 0x80000015, 2, kMapAttributes, "Kora::OM_tag_object_map", CreateQKINTEROP_part_info_mapCallback,
                 OM::Object::SizeOfObjectFunction<QKINTEROP_part_info_map>);
Registrant g_reader("Kora::QKINTEROP_socket_reader", "QKINTEROP_socket_reader", &QKINTEROP_socket_readerClassId,
                    0x80000013, 0, nullptr, "Kora::INTEROP_socket_reader", CreateQKINTEROP_socket_readerCallback,
                    OM::Object::SizeOfObjectFunction<QKINTEROP_socket_reader>);
Registrant g_writer("Kora::QKINTEROP_socket_writer", "QKINTEROP_socket_writer", &QKINTEROP_socket_writerClassId,
                    0x80000012, 2, kWriterAttributes, "Kora::INTEROP_socket_writer", CreateQKINTEROP_socket_writerCallback,
                    OM::Object::SizeOfObjectFunction<QKINTEROP_socket_writer>);

// Interop objects belong to the session, not to the part that is the work part when they are made.
template <class T>
T* New(OM::ClassIdentifier class_id) {
  auto* object = static_cast<T*>(OM_create_object(class_id));
  OM_set_owning_part(object, NULL_TAG);
  return object;
}

// A stored text as the object manager keeps it: null or "" both mean none.
bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

}  // namespace

// ---- Factories -----------------------------------------------------------------------------------
QKINTEROP* QKINTEROPFactory::object(INTEROP_manager_s* manager, INTEROP_type_t type, void* context) {
  auto* session = New<QKINTEROP>(QKINTEROPClassId);
  try {
    session->init_object(manager, type, context);
  } catch (...) {
    OM_delete_object(session);
    throw;
  }
  return session;
}

QKINTEROP_part_info_map* QKINTEROP_part_info_mapFactory::object(QKINTEROP* qkinterop) {
  auto* map = New<QKINTEROP_part_info_map>(QKINTEROP_part_info_mapClassId);
  map->init_map();
  OM_set_pointer(map, QKINTEROP_part_info_map::m_qkinteropAttId, qkinterop);
  return map;
}

QKINTEROP_part_info* QKINTEROP_part_infoFactory::object(QKINTEROP_part_info_map* map, tag_t part) {
  auto* record = New<QKINTEROP_part_info>(QKINTEROP_part_infoClassId);
  OM_set_tag(record, QKINTEROP_part_info::m_partAttId, part);
  OM_set_int(record, QKINTEROP_part_info::jt_versionAttId, -1);
  OM_set_pointer(record, QKINTEROP_part_info::m_ownerAttId, map);
  return record;
}

QKINTEROP_socket_reader* QKINTEROP_socket_readerFactory::object() {
  return New<QKINTEROP_socket_reader>(QKINTEROP_socket_readerClassId);
}

QKINTEROP_socket_writer* QKINTEROP_socket_writerFactory::object(INTEROP* interop) {
  auto* writer = New<QKINTEROP_socket_writer>(QKINTEROP_socket_writerClassId);
  writer->init_object(interop);
  return writer;
}

// ---- Part-info map -------------------------------------------------------------------------------
void QKINTEROP_part_info_map::set_qkmgr_prefix(const char* prefix) { OM_set_text(this, m_qkmgr_prefixAttId, prefix); }

const char* QKINTEROP_part_info_map::get_qkmgr_prefix() const {
  KORA_ASSERT(RTENV_ask_qkmanager_active());
  const char* prefix = OM_ask_text(this, m_qkmgr_prefixAttId);
  return IsEmpty(prefix) ? nullptr : prefix;
}

QKINTEROP* QKINTEROP_part_info_map::get_qkinterop() const {
  return static_cast<QKINTEROP*>(OM_ask_pointer(this, m_qkinteropAttId));
}

QKINTEROP_part_info_map::Range QKINTEROP_part_info_map::GetRange() const {
  Range range;
  Flatten(&range.keys, &range.values);
  return range;
}

// ---- Part record ---------------------------------------------------------------------------------
QKINTEROP_jt_info* QKINTEROP_part_info::Entry(const char* ref_set) const {
  auto* map = static_cast<OM_string_object_map*>(OM_ask_pointer(this, jt_files_by_ref_setAttId));
  return map == nullptr || ref_set == nullptr ? nullptr : static_cast<QKINTEROP_jt_info*>(map->Lookup(ref_set));
}

void QKINTEROP_part_info::add_ref_set(const char* ref_set, const char* jt_leaf, const char* jt_spec,
                                      bool is_qkmgr_spec, bool requires_translation) {
  KORA_ASSERT(jt_spec == nullptr || jt_spec[0] != '\0');
  auto* entry = New<QKINTEROP_jt_info>(QKINTEROP_jt_infoClassId);
  OM_set_text(entry, QKINTEROP_jt_info::m_ref_setAttId, ref_set);
  OM_set_text(entry, QKINTEROP_jt_info::m_jt_leafAttId, jt_leaf);
  OM_set_text(entry, QKINTEROP_jt_info::m_jt_specAttId, jt_spec);
  OM_set_logical(entry, QKINTEROP_jt_info::m_is_qkmgr_specAttId, is_qkmgr_spec);
  OM_set_logical(entry, QKINTEROP_jt_info::m_requires_translationAttId, requires_translation);
  auto* map = static_cast<OM_string_object_map*>(OM_ask_pointer(this, jt_files_by_ref_setAttId));
  if (map == nullptr) {
    map = OM_string_object_mapFactory::create(nullptr);
    OM_set_pointer(this, jt_files_by_ref_setAttId, map);
  }
  // An entry that the new one replaces would otherwise be left behind, reachable from nothing.
  OM::Object* replaced = map->Lookup(ref_set != nullptr ? ref_set : "");
  map->Insert(ref_set, entry);
  if (replaced != nullptr && replaced != entry) OM_delete_object(replaced);
}

bool QKINTEROP_part_info::contains_ref_set(const char* ref_set) const {
  auto* map = static_cast<OM_string_object_map*>(OM_ask_pointer(this, jt_files_by_ref_setAttId));
  return map != nullptr && ref_set != nullptr && map->Contains(ref_set);
}

void QKINTEROP_part_info::set_all_require_translation(bool flag) {
  auto* map = static_cast<OM_string_object_map*>(OM_ask_pointer(this, jt_files_by_ref_setAttId));
  if (map == nullptr) {
    OM_set_logical(this, m_all_require_translationAttId, false);
    return;
  }
  OM_set_logical(this, m_all_require_translationAttId, flag);
  for (OM::Object* entry : map->Values()) {
    if (entry != nullptr) OM_set_logical(entry, QKINTEROP_jt_info::m_requires_translationAttId, flag);
  }
}

bool QKINTEROP_part_info::any_require_translation() const {
  auto* map = static_cast<OM_string_object_map*>(OM_ask_pointer(this, jt_files_by_ref_setAttId));
  if (map == nullptr) return false;
  for (OM::Object* entry : map->Values()) {
    if (entry != nullptr && OM_ask_logical(entry, QKINTEROP_jt_info::m_requires_translationAttId)) return true;
  }
  return false;
}

tag_t QKINTEROP_part_info::ask_part() const { return OM_ask_tag(this, m_partAttId); }

void QKINTEROP_part_info::set_version(int version) {
  auto* owner = static_cast<QKINTEROP_part_info_map*>(OM_ask_pointer(this, m_ownerAttId));
  KORA_ASSERT(owner != nullptr && owner->get_qkinterop() != 0);
  OM_set_int(this, jt_versionAttId, version);
}

char* QKINTEROP_part_info::ask_version_string() const {
  const int version = OM_ask_int(this, jt_versionAttId);
  if (version < 1) return SM_sprintf("AsSaved %d", static_cast<int>(TAG_ask_version_of_tag(ask_part())));
  auto* owner = static_cast<QKINTEROP_part_info_map*>(OM_ask_pointer(this, m_ownerAttId));
  const QKINTEROP* session = owner != nullptr ? owner->get_qkinterop() : nullptr;
  return SM_sprintf("Temporary (%s) %d", session != nullptr ? session->get_session_id() : "", version);
}

bool QKINTEROP_part_info::requires_translation(const char* ref_set) const {
  if (OM_ask_logical(this, m_all_require_translationAttId)) return true;
  const QKINTEROP_jt_info* entry = Entry(ref_set);
  return entry != nullptr && OM_ask_logical(entry, QKINTEROP_jt_info::m_requires_translationAttId);
}

void QKINTEROP_part_info::set_native_jt_spec(const char* ref_set, const char* spec) {
  KORA_ASSERT(spec == nullptr || spec[0] != '\0');
  QKINTEROP_jt_info* entry = Entry(ref_set);
  if (entry == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Never condition true: %s", "jt_info == NULL");
    return;
  }
  OM_set_logical(entry, QKINTEROP_jt_info::m_is_qkmgr_specAttId, false);
  OM_set_text(entry, QKINTEROP_jt_info::m_jt_specAttId, spec);
}

char* QKINTEROP_part_info::ask_jt_leaf(const char* ref_set) const {
  const QKINTEROP_jt_info* entry = Entry(ref_set);
  KORA_ASSERT(entry != nullptr);
  if (entry == nullptr) return nullptr;
  const char* leaf = OM_ask_text(entry, QKINTEROP_jt_info::m_jt_leafAttId);
  return IsEmpty(leaf) ? nullptr : SM_string_copy(leaf);
}

char* QKINTEROP_part_info::ask_jt_spec(const char* ref_set) const {
  const QKINTEROP_jt_info* entry = Entry(ref_set);
  if (entry == nullptr) return nullptr;
  const char* spec = OM_ask_text(entry, QKINTEROP_jt_info::m_jt_specAttId);
  if (IsEmpty(spec)) return nullptr;
  if (OM_ask_logical(entry, QKINTEROP_jt_info::m_is_qkmgr_specAttId) && !QKINTEROP_is_post_qj2007()) {
    auto* owner = static_cast<QKINTEROP_part_info_map*>(OM_ask_pointer(this, m_ownerAttId));
    const char* prefix = owner != nullptr ? owner->get_qkmgr_prefix() : nullptr;
    if (prefix != nullptr) return SM_sprintf("%s%s", prefix, spec);
    KORA_ASSERT(spec[0] == '/' && QKMGR_ask_qj_is_v10());
  }
  return SM_string_copy(spec);
}

bool QKINTEROP_part_info::is_qkmgr_spec(const char* ref_set) const {
  const QKINTEROP_jt_info* entry = Entry(ref_set);
  KORA_ASSERT(entry != nullptr);
  return entry != nullptr && OM_ask_logical(entry, QKINTEROP_jt_info::m_is_qkmgr_specAttId);
}

int QKINTEROP_part_info::ask_all_ref_sets(char*** names) const {
  *names = nullptr;
  auto* map = static_cast<OM_string_object_map*>(OM_ask_pointer(this, jt_files_by_ref_setAttId));
  if (map == nullptr || map->Count() == 0) return 0;
  const std::vector<std::string> keys = map->Keys();
  *names = static_cast<char**>(SM_alloc(keys.size() * sizeof(char*)));
  for (size_t i = 0; i < keys.size(); ++i) (*names)[i] = SM_string_copy(keys[i].c_str());
  return static_cast<int>(keys.size());
}

namespace QKINTEROPInternal {
void DeletePartInfo(QKINTEROP_part_info* record) {
  auto* entries =
      static_cast<OM_string_object_map*>(OM_ask_pointer(record, QKINTEROP_part_info::jt_files_by_ref_setAttId));
  if (entries != nullptr) {
    const std::vector<OM::Object*> infos = entries->Values();
    OM_delete_object(entries);
    for (OM::Object* info : infos) {
      if (info != nullptr && OM_is_valid_pointer(info)) OM_delete_object(info);
    }
  }
  OM_delete_object(record);
}
}  // namespace QKINTEROPInternal

}  // namespace Kora

using namespace Kora;

void QKINTEROP_delete_part_info_map(QKINTEROP_part_info_map* map) {
  if (map == nullptr) return;
  std::vector<tag_t> parts;
  std::vector<OM::Object*> records;
  map->Flatten(&parts, &records);
  for (OM::Object* object : records) {
    auto* record = static_cast<QKINTEROP_part_info*>(object);
    if (record != nullptr && OM_is_valid_pointer(record)) QKINTEROPInternal::DeletePartInfo(record);
  }
  OM_delete_object(map);
}

bool QKINTEROP_is_post_qj2007() {
  if (!RTENV_ask_qkmanager_active()) return false;
  static const System::EnvironmentVariable variable("QKII_INTEROP_POST_QJ2007");
  if (variable.IsDisabled()) return false;
  if (variable.IsSet()) return true;
  return QKMGR_is_post_qj2007();
}

char* QKINTEROP_get_hostpath(bool no_host, const char* prefix) {
  if (no_host || !QKINTEROP_is_post_qj2007() || prefix == nullptr) return nullptr;
  return SM_string_copy(prefix);
}
