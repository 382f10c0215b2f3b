// The host's name checks and component names, inherited names of occurrences, the name setting of
// "QVOpen.IQVObject" and the name locations of displayable objects.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/refset.h>
#include <kora/refset_settings.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_object_records.h>
#include <kora/view.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

const ERROR_message_s kNameMessages[] = {
    {NAME_ERR_EMPTY, "The name is empty"},
    {NAME_ERR_TOO_LONG, "The name is longer than 128 characters"},
    {NAME_ERR_BAD_CHARACTER, "The name contains a control character"},
    {NAME_ERR_NO_OBJECT, "There is no object to name"},
    {NAME_ERR_NOT_DISPLAYABLE, "The object is not displayed and has no name location"},
    {NAME_ERR_READ_ONLY_PART, "The object belongs to a read-only part and cannot be renamed"},
    {0, nullptr},
};
// The general-properties messages of object names (the codes the properties page answers).
const ERROR_message_s kPropertiesMessages[] = {
    {1515012, "The last index of the names is too large"},
    {1515013, "Enter a name"},
    {1515014, "A reference set of this name already exists"},
    {1515015, "Views cannot share a name; add an index"},
    {1515016, "Only one object of this type may take the name; add an index"},
    {1515017, "Only one object of this type may take the name; add an index"},
    {1515018, "Only one object of this type may take the name; add an index"},
    {0, nullptr},
};
[[maybe_unused]] const int g_messages =
    ERROR_register_decoder_fn(892000, 100, ERROR_decode_in_table, kNameMessages) +
    ERROR_register_decoder_fn(1515000, 100, ERROR_decode_in_table, kPropertiesMessages);

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

namespace Kora {
namespace {

// The name location of a displayed object is a record on it, so that it goes with the object
// (deleted with it, filed with it) and a change to it is undone with the rest of the step.
class NameLocationRecord : public RM_object_record {
 public:
  NameLocationRecord(OM::ClassIdentifier class_id, void* argument) : RM_object_record(class_id, argument) {}
  double m_location[3] = {0.0, 0.0, 0.0};
  static OM::AttributeId m_locationAttId;
};
// For carriers that are never filed.
class NameLocationRecordTransient : public NameLocationRecord {
 public:
  using NameLocationRecord::NameLocationRecord;
};
OM::AttributeId NameLocationRecord::m_locationAttId;
OM::ClassIdentifier g_location_class = 0;
OM::ClassIdentifier g_location_transient_class = 0;

const OM::AttributeDescriptor kLocationAttributes[] = {
    {&g_location_class, &NameLocationRecord::m_locationAttId, "m_location", nullptr, nullptr, 1, OM_ATT_REAL, 3, 0, 0,
     OM::AccessMember<&NameLocationRecord::m_location>},
};
OM::ClassRegistrant g_location(OM::SchemaClassRegistration(
    "Kora::NAME_location", "Kora::NAME_location", &g_location_class, "Kora::RM_object_record", 0, 1,
    kLocationAttributes, OM::Object::CustomConstructObjectFunction<NameLocationRecord>,
    OM::Object::SizeOfObjectFunction<NameLocationRecord>));
OM::ClassRegistrant g_location_transient(OM::SchemaClassRegistration(
    "Kora::NAME_location", "Kora::NAME_location_transient", &g_location_transient_class, "Kora::NAME_location",
    OM_CLASS_FLAG_TRANSIENT, 0, nullptr, OM::Object::CustomConstructObjectFunction<NameLocationRecordTransient>,
    OM::Object::SizeOfObjectFunction<NameLocationRecordTransient>));
struct LocationKey {
  LocationKey() { RM_register_object_record(NAME_LOCATION_RECORD_KEY, &g_location_class, &g_location_transient_class); }
} g_location_key;

}  // namespace
}  // namespace Kora

int NAME_validate_name(const Kora::UString& name) {
  if (name.empty()) return NAME_ERR_EMPTY;
  if (name.length() > static_cast<size_t>(NAME_MAX_NCHARS)) return NAME_ERR_TOO_LONG;
  for (unsigned char c : name.str()) {
    if (c < 0x20 || c == 0x7f) return NAME_ERR_BAD_CHARACTER;
  }
  return 0;
}

int NAME_validate_and_uppercase_name(const Kora::UString& name, Kora::UString* upper) {
  const int code = NAME_validate_name(name);
  if (code != 0) return code;
  if (upper != nullptr) {
    std::string text = name.str();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    *upper = Kora::UString(text);
  }
  return 0;
}

Kora::UString ASSY_generate_comp_name(const Kora::UString& name) {
  const std::string& text = name.str();
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string made = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (char& c : made) {
    if (c == ' ') c = '_';
  }
  return Kora::UString(made);
}

bool OBJ_has_own_name(tag_t object) { return IsLive(object) && *OM_ask_object_name(object) != '\0'; }

Kora::UString OBJ_ask_user_name(tag_t object) {
  if (!IsLive(object)) return {};
  if (VIEW_is_view(object)) return Kora::UString(VIEW_ask_name(object));
  if (ASSY_is_component(object)) return Kora::UString(ASSY_ask_component_name(object));
  if (OCC_is_ref_set(object)) return Kora::UString(OCC_ask_ref_set_name(object));
  if (OBJ_has_own_name(object)) return Kora::UString(OM_ask_object_name(object));
  if (OCC_is_part_occurrence(object)) {
    const tag_t instance = OCC_ask_instance_of_part_occ(object);
    return instance != NULL_TAG ? Kora::UString(ASSY_ask_component_name(instance)) : Kora::UString();
  }
  if (OCC_is_occurrence(object)) return OBJ_ask_user_name(OCC_ask_prototype(object));
  return {};
}

bool OBJ_is_name_inherited(tag_t object) {
  return IsLive(object) && OCC_is_occurrence(object) && !OBJ_has_own_name(object) && !OBJ_ask_user_name(object).empty();
}

namespace {

// Objects named after this one (an interface showing its published object's name) hear of a new
// name at once, so that they follow it within the same operation.
void SetOwnName(tag_t object, const char* name) {
  if (std::string(OM_ask_object_name(object)) == name) return;
  OM_set_object_name(object, name);
  RM_notify_referencers(object, RM_UPDATE_NAME_CHANGED);
}

}  // namespace

int QVOBJECT_set_name(tag_t object, const Kora::UString& name) {
  if (!IsLive(object)) return NAME_ERR_NO_OBJECT;
  if (PART_ask_read_only(PART_ask_part_of_object(object))) return NAME_ERR_READ_ONLY_PART;
  // A view keeps its name in the view and always has one.
  if (VIEW_is_view(object)) {
    if (name.empty()) return VIEW_ERR_BAD_NAME;
    const int code = NAME_validate_name(name);
    if (code == 0) VIEW_set_name(object, name.utf8_str());
    return code;
  }
  // A reference set keeps its name in the set and always has one.
  if (OCC_is_ref_set(object)) {
    if (name.empty()) return ASSY_ERR_NOT_REF_SET;
    const int code = NAME_validate_name(name);
    if (code != 0) return code;
    const tag_t named = OCC_find_ref_set_by_name(PART_ask_part_of_object(object), name.utf8_str());
    if (named != NULL_TAG && named != object) return ASSY_ERR_REF_SET_EXISTS;
    OCC_rename_ref_set(object, name.utf8_str());
    return 0;
  }
  // An instance keeps its name in its component.
  if (ASSY_is_component(object)) {
    if (name == Kora::UString(NAME_INHERITED_INSTANCE_TEXT)) {
      ASSY_set_component_name(object, "");
      return 0;
    }
    const int code = name.empty() ? 0 : NAME_validate_name(name);
    if (code == 0) ASSY_set_component_name(object, name.utf8_str());
    return code;
  }
  if (name.empty()) {
    if (OBJ_has_own_name(object)) SetOwnName(object, "");
    else if (OBJ_is_name_inherited(object)) return NAME_ERR_NAME_INHERITED;
    return 0;
  }
  const int code = NAME_validate_name(name);
  if (code != 0) return code;
  SetOwnName(object, name.utf8_str());
  return 0;
}

int DISPLAYABLE_OBJECT_set_name_location(tag_t object, const double location[3]) {
  if (!IsLive(object) || dynamic_cast<Kora::RM_displayable_entity*>(TAG_ask_pointer_of_tag(object)) == nullptr) {
    return NAME_ERR_NOT_DISPLAYABLE;
  }
  Kora::RM_object_record* record = RM_create_object_record(object, NAME_LOCATION_RECORD_KEY);
  OM_set_reals(record, Kora::NameLocationRecord::m_locationAttId, 0, 3, location);
  return 0;
}

bool DISPLAYABLE_OBJECT_ask_name_location(tag_t object, double location[3]) {
  if (!IsLive(object)) return false;
  const Kora::RM_object_record* record = RM_find_object_record(object, NAME_LOCATION_RECORD_KEY);
  if (record == nullptr) return false;
  const std::vector<double> values = OM_ask_reals(record, Kora::NameLocationRecord::m_locationAttId);
  for (size_t i = 0; i < 3 && i < values.size(); ++i) location[i] = values[i];
  return true;
}
