// The host's legacy scratch work files: named files of records (a record holds integers, reals or
// characters) kept for the session, read and written through unit numbers by the numbered wf routines.
#pragma once

// Statuses of the wf routines (0: done).
constexpr int WF_STATUS_no_file = 1;       // no work file of that name
constexpr int WF_STATUS_exists = 2;        // a work file of that name exists already
constexpr int WF_STATUS_bad_unit = 3;      // the unit is not open
constexpr int WF_STATUS_end_of_file = 4;   // no record at the position
constexpr int WF_STATUS_wrong_record = 5;  // the record there is of the other kind or shorter
constexpr int WF_STATUS_bad_argument = 6;  // a null argument, a negative count or an empty name
constexpr int WF_STATUS_open = 7;          // the file is open on some unit

extern "C" {

// Creates an empty work file of the name (`length` characters, no terminator needed).
void wf100(const char* name, const int* length, int* status);
// Deletes a work file that no unit holds open.
void wf110(const char* name, const int* length, int* status);
// Opens a work file on a new unit, positioned at its first record.
void wf120(const char* name, const int* length, int* unit, int* status);
void wf130(const int* unit, int* status);
// Reads the record at the position (the first `n` values of an integer or real record) and moves
// past it.
void wf211(const int* unit, const int* n, char* characters, int* status);
void wf212(const int* unit, const int* n, int* values, int* status);
void wf213(const int* unit, const int* n, double* values, int* status);
// Writes a record of `n` integers or reals at the position, in place of the record there (the
// records after it stay), and moves past it.
void wf221(const int* unit, const int* n, const char* characters, int* status);
void wf222(const int* unit, const int* n, const int* values, int* status);
void wf223(const int* unit, const int* n, const double* values, int* status);
// Tags are written as a record of integers (read back with wf212).
void wf225(const int* unit, const int* n, const unsigned int* tags, int* status);
// Points (x, y, z each) are written as one real record of three values per point.
void wf228(const int* unit, const int* n_points, const double* points, int* status);
// The record position: 0 is the first record, the record count the end of the file. Setting a
// position past the end is WF_STATUS_end_of_file and leaves the position.
void wf241(const int* unit, const int* position, int* status);
void wf242(const int* unit, int* position, int* status);
// Rewinds the unit to the file's first record (nothing is removed).
void wf243(const int* unit, int* status);

}  // extern "C"

// The number of records in the file open on the unit (-1 when the unit is not open).
int WF_ask_n_records(int unit);
