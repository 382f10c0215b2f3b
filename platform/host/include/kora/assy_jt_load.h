// How the assembly library loads JT parts: the session's minimal-load option for JT files, and
// the include-JT-imported-state flag of parts whose JT data a load pretends to hold.
#pragma once

#include <kora/tag.h>

// Whether the host loads the JT file minimally: the session option is on and the name is of a JT
// file (off at start).
bool ASSY_should_load_jt_minimally_(const char* file);
void ASSY_set_load_jt_minimally(bool on);

// The part's include-JT-imported-state flag (a session fact, never filed; a dead part's goes).
bool PART_include_jt_imported_state(tag_t part);
void PART_set_include_jt_imported_state(tag_t part);
void PART_clear_include_jt_imported_state(tag_t part);
// Forgets the option and every flag, as at process start (tests).
void ASSY__reset_jt_load_state();
