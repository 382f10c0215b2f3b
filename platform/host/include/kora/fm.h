// The host's legacy numbered file routines: deleting files and the sort files.
#pragma once

#include <string>
#include <vector>

// Deletes the file named by `file_spec`. Status 0, or 2 no such file, 3 bad name (null or
// empty), 10 the file could not be deleted.
void fm1510(const char* file_spec, int* status);

// ---- Sort files ----------------------------------------------------------------------------------
// Session files of records of typed fields: added in any order, sorted by a key, read back in
// order. A layout names the fields of each record: "C" or "c" a text, "i" or "I" an integer, "R"
// or "r" a real; a digit before a letter repeats it ("C2I2I": a text, then four integers).
constexpr int FM_SORT_END = 1;             // fm2010: every record has been read
constexpr int FM_SORT_ERR_BAD_UNIT = -1;   // the unit is no open sort file
constexpr int FM_SORT_ERR_BAD_LAYOUT = -2; // an empty layout, or a letter or count it does not know
constexpr int FM_SORT_ERR_BAD_RECORD = -3; // a record whose fields do not match the layout
constexpr int FM_SORT_ERR_BAD_KEY = -4;    // a key field that is no text, or a character range before 1
constexpr int FM_SORT_ERR_FAILED = -5;     // the step failed (FM_fail_sort_call)

// The fields of one record, each kind in layout order.
struct FM_sort_record_s {
  std::vector<std::string> texts;
  std::vector<int> integers;
  std::vector<double> reals;
};

// Opens a new empty sort file of the name and layout on a new unit.
void fm2000(const char* name, const int* name_length, const char* layout, const int* layout_length, int* unit,
            int* status);
// Reads the next record (FM_SORT_END after the last).
void fm2010(const int* unit, FM_sort_record_s* record, int* status);
// Adds a record.
void fm2020(const int* unit, const FM_sort_record_s* record, int* status);
// Puts the reading position back at the first record.
void fm2032(const int* unit, int* status);
// Sorts the records by a key (field number, first character, character count; numbered from 1):
// the characters of that text field compared byte by byte, blank-filled; equal keys keep their order.
void fm2040(const int* unit, const int key[3], int* status);
// Deletes the sort file.
void fm2050(const int* unit, int* status);
// Tests: the `call`-th next call (1: the very next) of the routine ("fm2010", "fm2020", "fm2032",
// "fm2040") answers FM_SORT_ERR_FAILED and does nothing; a call of 0 clears every planned failure.
void FM_fail_sort_call(const char* routine, int call);
int FM_ask_open_sort_files();
