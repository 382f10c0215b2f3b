// The assembly library's session preferences and the part library's part-name variable.
#include <kora/assy_preferences.h>

#include <string>

namespace {

// Keeps the session's settings in two function-local statics: this struct, reached through
// Prefs(), and a string, reached through DescVariable(). The ask and set functions below read or
// write one member each and store what they are given, with no range check. Nothing here writes
// the settings out, so a new process starts again from the initialisers. The two reset functions
// are independent, and each restores just its own static.
struct AssyPreferences {
  // These initialisers are the one source of the defaults, both at first use and in
  // ASSY__reset_preferences, so a default needs changing in this place only.
  int maintain_work_part = 1;
  int change_work_part_refset = 0;
  int warn_auto_work_part_change = 1;
  int update_report = 0;
  int drag_and_drop_warning = 1;
  int member_select = 0;
  int warn_on_delete = 1;
  int handle_position = 0;
  int task_collection = 0;
  bool verify_pft = false;
  bool use_trushape = false;
  bool partial_update_structure = true;
  bool tolerant_positioning = false;
  bool linkra_positioning = false;
  bool update_design_element_position = true;
  bool staging_view = true;
  int partial_load = 1;
  bool lightweight_representations = false;
};
// Built on the first call, so static initialisers in other files can already use it. The setters
// write through the returned reference.
AssyPreferences& Prefs() {
  static AssyPreferences prefs;
  return prefs;
}

// Serves as the initial value, the reset value, the fallback for null and the string that
// PART_ask_part_desc_style compares with.
constexpr const char* kFileNameVariable = "$FILENAME";
std::string& DescVariable() {
  static std::string variable = kFileNameVariable;
  return variable;
}

}  // namespace

int ASSY_ask_maintain_work_part() { return Prefs().maintain_work_part; }
void ASSY_set_maintain_work_part(int value) { Prefs().maintain_work_part = value; }
int ASSY_ask_change_work_part_refset() { return Prefs().change_work_part_refset; }
void ASSY_set_change_work_part_refset(int value) { Prefs().change_work_part_refset = value; }
int ASSY_ask_warn_auto_work_part_change() { return Prefs().warn_auto_work_part_change; }
void ASSY_set_warn_auto_work_part_change(int value) { Prefs().warn_auto_work_part_change = value; }
int ASSY_ask_update_report() { return Prefs().update_report; }
void ASSY_set_update_report(int value) { Prefs().update_report = value; }
int ASSY_ask_drag_and_drop_warning() { return Prefs().drag_and_drop_warning; }
void ASSY_set_drag_and_drop_warning(int value) { Prefs().drag_and_drop_warning = value; }
int ASSY_ask_member_select() { return Prefs().member_select; }
void ASSY_set_member_select(int value) { Prefs().member_select = value; }
int ASSY_ask_warn_on_delete() { return Prefs().warn_on_delete; }
void ASSY_set_warn_on_delete(int value) { Prefs().warn_on_delete = value; }
int ASSY_ask_manipulator_handle_position_preference() { return Prefs().handle_position; }
void ASSY_set_manipulator_handle_position_preference(int value) { Prefs().handle_position = value; }
int ASSY_ask_positioning_task_collection_option_for_design_elements() { return Prefs().task_collection; }
void ASSY_set_positioning_task_collection_option_for_design_elements(int value) { Prefs().task_collection = value; }
bool ASSY_ask_verify_pft_option() { return Prefs().verify_pft; }
void ASSY_set_verify_pft_option(bool on) { Prefs().verify_pft = on; }
bool ASSY_ask_use_trushape() { return Prefs().use_trushape; }
void ASSY_set_use_trushape(bool on) { Prefs().use_trushape = on; }
bool ASSY_is_partial_update_structure_enabled() { return Prefs().partial_update_structure; }
void ASSY_set_partial_update_structure_enabled(bool on) { Prefs().partial_update_structure = on; }
bool ASSY_ask_tolerant_positioning() { return Prefs().tolerant_positioning; }
void ASSY_set_tolerant_positioning(bool on) { Prefs().tolerant_positioning = on; }
bool ASSY_ask_linkra_positioning_enabled() { return Prefs().linkra_positioning; }
void ASSY_set_linkra_positioning_enabled(bool on) { Prefs().linkra_positioning = on; }
bool ASSY_ask_update_design_element_position_on_load() { return Prefs().update_design_element_position; }
void ASSY_set_update_design_element_position_on_load(bool on) { Prefs().update_design_element_position = on; }
void ASSY_enable_staging_view() { Prefs().staging_view = true; }
void ASSY_disable_staging_view() { Prefs().staging_view = false; }
bool ASSY_is_staging_view_enabled() { return Prefs().staging_view; }
int ASSY_ask_partial_load_option() { return Prefs().partial_load; }
void ASSY_set_partial_load_option(int value) { Prefs().partial_load = value; }
bool ASSY_ask_use_lightweight_representations() { return Prefs().lightweight_representations; }
void ASSY_set_use_lightweight_representations(bool on) { Prefs().lightweight_representations = on; }

// Overwrites the one object in place, so a reference from Prefs() stays valid. The part-name
// variable is not touched.
void ASSY__reset_preferences() { Prefs() = AssyPreferences{}; }

// The style is not stored but worked out from the variable at each call, by exact, case-sensitive
// comparison. "$DESCRIPTION" gives the description style, while "$Description" or any other text
// counts as an attribute and gives PART_DESC_STYLE_ATTRIBUTES.
PART_desc_style_t PART_ask_part_desc_style() {
  const std::string& variable = DescVariable();
  if (variable == kFileNameVariable) return PART_DESC_STYLE_FILE_NAME;
  if (variable == "$DESCRIPTION") return PART_DESC_STYLE_DESCRIPTION;
  return PART_DESC_STYLE_ATTRIBUTES;
}
// The pointer leads into the stored string itself, so a caller must copy the text if it is needed
// after the next set or reset.
const char* PART_ask_part_desc_variable() { return DescVariable().c_str(); }
// Null selects the file name default. Other text is copied unchecked, so the caller's buffer may
// go afterwards.
void PART_set_part_desc_variable(const char* variable) { DescVariable() = variable != nullptr ? variable : kFileNameVariable; }
void PART__reset_part_desc_variable() { DescVariable() = kFileNameVariable; }
