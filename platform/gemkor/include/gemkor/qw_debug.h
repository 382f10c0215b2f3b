// Debugging services of the kernel: a debug report of what is evaluated while it is open, written
// through the frustrum (guise 10, text), and a check of the consistency of the whole session.
#pragma once

#include <gemkor/qw_types.h>

// What the session check finds.
enum QW_DEBUG_fault_e {
  QW_DEBUG_fault_missing_member_c = 27001,    // a partition lists an entity the session does not have
  QW_DEBUG_fault_misplaced_member_c = 27002,  // an entity lies in another partition than the one listing it
  QW_DEBUG_fault_missing_topol_c = 27003,     // a body's topology names an entity the session does not have
  QW_DEBUG_fault_foreign_topol_c = 27004,     // topology of a body that names another body as its own
  QW_DEBUG_fault_orphan_attrib_c = 27005      // an attribute whose owner does not list it (or is gone)
};

struct QW_DEBUG_SESSION_fault_s {
  int fault;   // QW_DEBUG_fault_e
  int entity;  // the entity found at fault
};

extern "C" {

// Opens the debug report of that key (the frustrum's open for write, guise 10, text) and writes
// its first line; while it is open every mass-property evaluation writes its topols, accuracy,
// options and results to it. QW_ERROR_bad_value for a null or empty key or while a report is
// open; frustrum failures as for the journal. QW_SESSION_stop closes an open report.
QW_ERROR_code_t QW_DEBUG_report_start(const char* key);
// Writes the last line and closes the report; nothing when none is open.
QW_ERROR_code_t QW_DEBUG_report_stop();
// Whether a debug report is open.
QW_ERROR_code_t QW_DEBUG_report_is_open(QW_LOGICAL_t* open);
// Checks the session: partitions against their members, bodies against their topology, attributes
// against their owners. No fault: n_faults 0 and faults null; otherwise an array in kernel memory.
QW_ERROR_code_t QW_DEBUG_SESSION_check(int* n_faults, QW_DEBUG_SESSION_fault_s** faults);

// Stand-in control for tests: the owner of the attribute forgets it (an orphan for the check).
void QW_DEBUG__unlist_attrib_for_tests(int attrib);
// Stand-in control for tests: the next call of the named interface function ("KI_ouintp") made by
// a caller of the kernel fails with the code before it does anything, as a call fails that meets a
// fault of the kernel's own (memory, a damaged session). An empty name or null withdraws it.
void QW_DEBUG__fail_next_call(const char* function, int code);

}  // extern "C"
