// The session's assembly preferences of the assembly library, and the part library's style of
// part names (how a part is named in the assembly navigator and listings).
#pragma once

// ---- Assembly preferences (process-wide; values at load in brackets) -----------------------------
// Integer options: a value above 0 is on.
int ASSY_ask_maintain_work_part();  // (1)
void ASSY_set_maintain_work_part(int value);
int ASSY_ask_change_work_part_refset();  // show the work part as the entire part (0)
void ASSY_set_change_work_part_refset(int value);
int ASSY_ask_warn_auto_work_part_change();  // (1)
void ASSY_set_warn_auto_work_part_change(int value);
int ASSY_ask_update_report();  // (0)
void ASSY_set_update_report(int value);
int ASSY_ask_drag_and_drop_warning();  // (1)
void ASSY_set_drag_and_drop_warning(int value);
int ASSY_ask_member_select();  // (0)
void ASSY_set_member_select(int value);
int ASSY_ask_warn_on_delete();  // (1)
void ASSY_set_warn_on_delete(int value);
// 0 the centre of the bounding box, 1 the component's origin (0).
int ASSY_ask_manipulator_handle_position_preference();
void ASSY_set_manipulator_handle_position_preference(int value);
// 0 the work part's, 1 the context's positioning task collection (0).
int ASSY_ask_positioning_task_collection_option_for_design_elements();
void ASSY_set_positioning_task_collection_option_for_design_elements(int value);
// Whether parts of components load partially: 0 fully, above 0 partially (1).
int ASSY_ask_partial_load_option();
void ASSY_set_partial_load_option(int value);
// Logical options.
bool ASSY_ask_use_lightweight_representations();  // load lightweight representations of bodies (false)
void ASSY_set_use_lightweight_representations(bool on);
bool ASSY_ask_verify_pft_option();  // check newer revisions of template parts (false)
void ASSY_set_verify_pft_option(bool on);
bool ASSY_ask_use_trushape();  // (false)
void ASSY_set_use_trushape(bool on);
bool ASSY_is_partial_update_structure_enabled();  // (true)
void ASSY_set_partial_update_structure_enabled(bool on);
bool ASSY_ask_tolerant_positioning();  // (false)
void ASSY_set_tolerant_positioning(bool on);
bool ASSY_ask_linkra_positioning_enabled();  // (false)
void ASSY_set_linkra_positioning_enabled(bool on);
bool ASSY_ask_update_design_element_position_on_load();  // (true)
void ASSY_set_update_design_element_position_on_load(bool on);
// The staging view that previews a component as it is added (enabled).
void ASSY_enable_staging_view();
void ASSY_disable_staging_view();
bool ASSY_is_staging_view_enabled();
// Every option back to its value at load (tests).
void ASSY__reset_preferences();

// ---- Part-name style of the part library ---------------------------------------------------------
// The variable names a part by: "$FILENAME" (at load), "$DESCRIPTION", or the name of an attribute
// whose value names the part. The style follows from it.
enum PART_desc_style_t : int {
  PART_DESC_STYLE_ATTRIBUTES = 0,
  PART_DESC_STYLE_DESCRIPTION = 1,
  PART_DESC_STYLE_FILE_NAME = 2
};
PART_desc_style_t PART_ask_part_desc_style();
// The host's own text, valid until the next set.
const char* PART_ask_part_desc_variable();
// The host keeps a copy of the text; null sets "$FILENAME".
void PART_set_part_desc_variable(const char* variable);
void PART__reset_part_desc_variable();
