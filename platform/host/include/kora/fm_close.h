// The host's legacy close of a file unit (arguments by address).
#pragma once

// Closes the work file open on the unit (kora/work_files.h). Disposition 0 keeps the file for the
// session; any other disposition is refused with WF_STATUS_bad_argument and closes nothing. A unit
// of 0 has nothing open: status 0. Otherwise the status of the work-file close (WF_STATUS_bad_unit
// for a unit that is not open).
void fm1400(const int* unit, const int* disposition, int* status);
