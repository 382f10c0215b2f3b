// The implementation functions of the session's assembly preferences: the assembly library's
// options, the part library's part-name variable and the host's emphasis preferences class.
#include <ja_result_codes.h>
#include <ja_session_preferences.h>
#include <kora/assy_preferences.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/session_emphasis_prefs.h>
#include <kora/sm.h>

#include <cctype>
#include <cstring>
#include <string>

using Kora::Automation::JA_ERR_MISSING_OBJECT;

namespace {

constexpr const char* kUnit = "jax_session_assemblies";
// The longest part-name attribute the part library takes, as its own buffers hold it.
constexpr size_t kPartNameAttributeMax = 399;

// The emphasis class is asked for afresh on every call; a host without it answers no object.
Kora::Preferences_SessionVisualizationEmphasis_Interface* Emphasis() {
  return dynamic_cast<Kora::Preferences_SessionVisualizationEmphasis_Interface*>(
      Kora::JAM::ClassInitializer::GetUnjournalledInterface(Kora::kSessionVisualizationEmphasisClass));
}

int AskInt(int (*ask)(), bool* value) {
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  *value = ask() > 0;
  return 0;
}
int SetInt(void (*set)(int), bool value) {
  set(value ? 1 : 0);
  return 0;
}
int AskLogical(bool (*ask)(), bool* value) {
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  *value = ask();
  return 0;
}
int SetLogical(void (*set)(bool), bool value) {
  set(value);
  return 0;
}
// A two-valued host option: 0 the first member, anything else the second (reported at a checking
// level above 0, as the host should hold no other value).
template <class E>
int AskTwoValued(int (*ask)(), E* value, const char* expression) {
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  const int host = ask();
  if (MACH__checking_level != 0 && host != 0 && host != 1) ERROR_report_assertion(kUnit, __LINE__, "%s", expression);
  *value = static_cast<E>(host == 0 ? 0 : 1);
  return 0;
}

}  // namespace

#define JA_INT_OPTION(entry, ask, set)                                                  \
  int JAX_ASSEMBLIES_PREFS_get_##entry(bool* value) { return AskInt(ask, value); }     \
  int JAX_ASSEMBLIES_PREFS_set_##entry(bool value) { return SetInt(set, value); }
#define JA_LOGICAL_OPTION(entry, ask, set)                                              \
  int JAX_ASSEMBLIES_PREFS_get_##entry(bool* value) { return AskLogical(ask, value); } \
  int JAX_ASSEMBLIES_PREFS_set_##entry(bool value) { return SetLogical(set, value); }

JA_INT_OPTION(work_part_maintain, ASSY_ask_maintain_work_part, ASSY_set_maintain_work_part)
JA_INT_OPTION(work_part_display_as_entire_part, ASSY_ask_change_work_part_refset, ASSY_set_change_work_part_refset)
JA_INT_OPTION(work_part_warn_on_automatic_change, ASSY_ask_warn_auto_work_part_change,
              ASSY_set_warn_auto_work_part_change)
JA_INT_OPTION(display_update_report, ASSY_ask_update_report, ASSY_set_update_report)
JA_INT_OPTION(warn_on_drag_drop, ASSY_ask_drag_and_drop_warning, ASSY_set_drag_and_drop_warning)
JA_INT_OPTION(component_member_select, ASSY_ask_member_select, ASSY_set_member_select)
JA_INT_OPTION(warn_on_delete, ASSY_ask_warn_on_delete, ASSY_set_warn_on_delete)
JA_LOGICAL_OPTION(check_newer_revisions_of_template_part, ASSY_ask_verify_pft_option, ASSY_set_verify_pft_option)
JA_LOGICAL_OPTION(true_shape_filtering, ASSY_ask_use_trushape, ASSY_set_use_trushape)
JA_LOGICAL_OPTION(update_structure_on_expand, ASSY_is_partial_update_structure_enabled,
                  ASSY_set_partial_update_structure_enabled)
JA_LOGICAL_OPTION(tolerant_positioning, ASSY_ask_tolerant_positioning, ASSY_set_tolerant_positioning)
JA_LOGICAL_OPTION(interpart_positioning, ASSY_ask_linkra_positioning_enabled, ASSY_set_linkra_positioning_enabled)
JA_LOGICAL_OPTION(update_design_element_position_on_load, ASSY_ask_update_design_element_position_on_load,
                  ASSY_set_update_design_element_position_on_load)

// The staging view is read back as it was last switched, so that the property reads what it writes.
JA_LOGICAL_OPTION(preview_component_on_add, ASSY_is_staging_view_enabled,
                  [](bool on) { on ? ASSY_enable_staging_view() : ASSY_disable_staging_view(); })

#undef JA_INT_OPTION
#undef JA_LOGICAL_OPTION

int JAX_ASSEMBLIES_PREFS_get_work_part_emphasize(bool* value) {
  auto* emphasis = Emphasis();
  return emphasis != nullptr ? emphasis->GetWorkPartEmphasis(value) : JA_ERR_MISSING_OBJECT;
}
int JAX_ASSEMBLIES_PREFS_set_work_part_emphasize(bool value) {
  auto* emphasis = Emphasis();
  return emphasis != nullptr ? emphasis->SetWorkPartEmphasis(value) : JA_ERR_MISSING_OBJECT;
}
int JAX_ASSEMBLIES_PREFS_get_product_interface_emphasize(bool* value) {
  auto* emphasis = Emphasis();
  return emphasis != nullptr ? emphasis->GetProductInterfaceEmphasis(value) : JA_ERR_MISSING_OBJECT;
}
int JAX_ASSEMBLIES_PREFS_set_product_interface_emphasize(bool value) {
  auto* emphasis = Emphasis();
  return emphasis != nullptr ? emphasis->SetProductInterfaceEmphasis(value) : JA_ERR_MISSING_OBJECT;
}

int JAX_ASSEMBLIES_PREFS_get_part_name_style(JA_ASSEMBLIES_PREFS_PartNameOption* value) {
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  switch (PART_ask_part_desc_style()) {
    case PART_DESC_STYLE_FILE_NAME:
      *value = JA_ASSEMBLIES_PREFS_PartNameOption_FileName;
      break;
    case PART_DESC_STYLE_DESCRIPTION:
      *value = JA_ASSEMBLIES_PREFS_PartNameOption_Description;
      break;
    default:
      *value = JA_ASSEMBLIES_PREFS_PartNameOption_SpecifiedAttributes;
      break;
  }
  return 0;
}

int JAX_ASSEMBLIES_PREFS_set_part_name_style(JA_ASSEMBLIES_PREFS_PartNameOption value) {
  // The attribute of the specified-attributes style comes through PartNameAttribute.
  if (value == JA_ASSEMBLIES_PREFS_PartNameOption_FileName) PART_set_part_desc_variable("$FILENAME");
  if (value == JA_ASSEMBLIES_PREFS_PartNameOption_Description) PART_set_part_desc_variable("$DESCRIPTION");
  return 0;
}

int JAX_ASSEMBLIES_PREFS_get_part_name_attribute(char** value) {
  if (value == nullptr) return JA_ERR_MISSING_OBJECT;
  *value = SM_string_copy(PART_ask_part_desc_variable());
  return 0;
}

int JAX_ASSEMBLIES_PREFS_set_part_name_attribute(const char* value) {
  // A text cut short would name another attribute: what does not fit is refused, not truncated.
  if (value == nullptr || std::strlen(value) > kPartNameAttributeMax) return JA_ERR_MISSING_OBJECT;
  std::string upper(value);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  PART_set_part_desc_variable(upper.c_str());
  return 0;
}

int JAX_ASSEMBLIES_PREFS_get_drag_handle_position_preference(JA_ASSEMBLIES_PREFS_DragHandlePositionOption* value) {
  return AskTwoValued(ASSY_ask_manipulator_handle_position_preference, value,
                      "drag_handle_pos == 0 || drag_handle_pos == 1");
}
int JAX_ASSEMBLIES_PREFS_set_drag_handle_position_preference(JA_ASSEMBLIES_PREFS_DragHandlePositionOption value) {
  ASSY_set_manipulator_handle_position_preference(value == 0 ? 0 : 1);
  return 0;
}
int JAX_ASSEMBLIES_PREFS_get_positioning_task_collection_for_design_elements(
    JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements* value) {
  return AskTwoValued(ASSY_ask_positioning_task_collection_option_for_design_elements, value,
                      "collection == 0 || collection == 1");
}
int JAX_ASSEMBLIES_PREFS_set_positioning_task_collection_for_design_elements(
    JA_ASSEMBLIES_PREFS_PositioningTaskCollectionOptionForDesignElements value) {
  ASSY_set_positioning_task_collection_option_for_design_elements(value == 0 ? 0 : 1);
  return 0;
}
