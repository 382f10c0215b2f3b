// The add-components setting of reference sets and the look-up of a set by name without case.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/refset.h>
#include <kora/refset_jt.h>
#include <kora/refset_names.h>
#include <kora/refset_settings.h>
#include <kora/rm_object_records.h>
#include <kora/str.h>

namespace {

bool IsRefSet(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  const tag_t part = PART_ask_part_of_object(tag);
  if (!PART_is_part(part)) return false;
  for (tag_t set : OCC_ask_ref_sets_of_part(part)) {
    if (set == tag) return true;
  }
  return false;
}

}  // namespace

namespace Kora {
namespace {

// A set that adds components carries a record saying so: the setting goes with the set (filed and
// deleted with it) and its change is undone with the rest of the step.
class RefSetSettingsRecord : public RM_object_record {
 public:
  RefSetSettingsRecord(OM::ClassIdentifier class_id, void* argument) : RM_object_record(class_id, argument) {}
  bool m_addComponents = false;
  int m_jtMembers = 0;
  static OM::AttributeId m_addComponentsAttId;
  static OM::AttributeId m_jtMembersAttId;
};
class RefSetSettingsRecordTransient : public RefSetSettingsRecord {
 public:
  using RefSetSettingsRecord::RefSetSettingsRecord;
};
OM::AttributeId RefSetSettingsRecord::m_addComponentsAttId;
OM::AttributeId RefSetSettingsRecord::m_jtMembersAttId;
OM::ClassIdentifier g_settings_class = 0;
OM::ClassIdentifier g_settings_transient_class = 0;

const OM::AttributeDescriptor kSettingsAttributes[] = {
    {&g_settings_class, &RefSetSettingsRecord::m_addComponentsAttId, "m_addComponents", nullptr, nullptr, 1,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&RefSetSettingsRecord::m_addComponents>},
    {&g_settings_class, &RefSetSettingsRecord::m_jtMembersAttId, "m_jtMembers", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&RefSetSettingsRecord::m_jtMembers>},
};
OM::ClassRegistrant g_settings(OM::SchemaClassRegistration(
    "Kora::OCC_ref_set_settings", "Kora::OCC_ref_set_settings", &g_settings_class, "Kora::RM_object_record", 0, 2,
    kSettingsAttributes, OM::Object::CustomConstructObjectFunction<RefSetSettingsRecord>,
    OM::Object::SizeOfObjectFunction<RefSetSettingsRecord>));
OM::ClassRegistrant g_settings_transient(OM::SchemaClassRegistration(
    "Kora::OCC_ref_set_settings", "Kora::OCC_ref_set_settings_transient", &g_settings_transient_class,
    "Kora::OCC_ref_set_settings", OM_CLASS_FLAG_TRANSIENT, 0, nullptr,
    OM::Object::CustomConstructObjectFunction<RefSetSettingsRecordTransient>,
    OM::Object::SizeOfObjectFunction<RefSetSettingsRecordTransient>));
struct SettingsKey {
  SettingsKey() {
    RM_register_object_record(REF_SET_SETTINGS_RECORD_KEY, &g_settings_class, &g_settings_transient_class);
  }
} g_settings_key;

}  // namespace
}  // namespace Kora

namespace {

const Kora::RefSetSettingsRecord* SettingsOf(tag_t ref_set) {
  if (!IsRefSet(ref_set)) return nullptr;
  return static_cast<const Kora::RefSetSettingsRecord*>(RM_find_object_record(ref_set, REF_SET_SETTINGS_RECORD_KEY));
}

}  // namespace

bool OCC_is_ref_set(tag_t tag) { return IsRefSet(tag); }

bool OCC_ask_ref_set_add_components(tag_t ref_set) {
  const Kora::RefSetSettingsRecord* record = SettingsOf(ref_set);
  return record != nullptr && record->m_addComponents;
}

void OCC_set_ref_set_add_components(tag_t ref_set, bool add_components) {
  if (!IsRefSet(ref_set)) ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_REF_SET, "Tag %u is no reference set", ref_set);
  if (OCC_ask_ref_set_add_components(ref_set) == add_components) return;
  Kora::RM_object_record* record = RM_create_object_record(ref_set, REF_SET_SETTINGS_RECORD_KEY);
  OM_set_logical(record, Kora::RefSetSettingsRecord::m_addComponentsAttId, add_components);
}

bool Kora::Assy::ReferenceSetUtils::DoesReferenceSetExist(tag_t part, const Kora::UString& name) {
  if (!PART_is_part(part)) return false;
  for (tag_t set : OCC_ask_ref_sets_of_part(part)) {
    if (STR_compare_i(OCC_ask_ref_set_name(set), name.utf8_str()) == 0) return true;
  }
  return false;
}


int OCC_ask_ref_set_subtype(tag_t ref_set) {
  if (!IsRefSet(ref_set)) return 0;
  return REFSET_ask_model(PART_ask_part_of_object(ref_set)) == ref_set ? OCC_REF_SET_SUBTYPE_MODEL : 0;
}

int Kora::Assy::ReferenceSet::AskJtMemberKinds(tag_t ref_set) {
  const Kora::RefSetSettingsRecord* record = SettingsOf(ref_set);
  return record != nullptr ? record->m_jtMembers : 0;
}

bool Kora::Assy::ReferenceSet::HasJtMembers(tag_t ref_set) { return AskJtMemberKinds(ref_set) != 0; }
bool Kora::Assy::ReferenceSet::HasJtLightweightMembers(tag_t ref_set) {
  return (AskJtMemberKinds(ref_set) & JtLightweight) != 0;
}
bool Kora::Assy::ReferenceSet::HasJtBrepMembers(tag_t ref_set) { return (AskJtMemberKinds(ref_set) & JtBrep) != 0; }
bool Kora::Assy::ReferenceSet::HasJtWireframeMembers(tag_t ref_set) {
  return (AskJtMemberKinds(ref_set) & JtWireframe) != 0;
}

void Kora::Assy::ReferenceSet::AddJtMemberKinds(tag_t ref_set, int kinds) {
  if (!IsRefSet(ref_set)) ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_REF_SET, "Tag %u is no reference set", ref_set);
  const int now = AskJtMemberKinds(ref_set);
  if ((now | kinds) == now) return;
  Kora::RM_object_record* record = RM_create_object_record(ref_set, REF_SET_SETTINGS_RECORD_KEY);
  OM_set_int(record, Kora::RefSetSettingsRecord::m_jtMembersAttId, now | kinds);
}

void Kora::Assy::ReferenceSet::ResetJtMemberData(tag_t ref_set) {
  if (AskJtMemberKinds(ref_set) == 0) return;
  OM_set_int(RM_create_object_record(ref_set, REF_SET_SETTINGS_RECORD_KEY), Kora::RefSetSettingsRecord::m_jtMembersAttId,
             0);
}
