// The host's clipboard: data types named by text, each holding one block of bytes. A write that
// takes the clipboard over empties every other type, as the system clipboard holds one thing at a
// time in as many forms as the writer gives.
#pragma once

constexpr int CLIPBOARD_ERR_BAD_TYPE = 652001;  // no data type of that number, or a null or empty name
constexpr int CLIPBOARD_ERR_NO_DATA = 652002;   // the clipboard holds nothing of the type
constexpr int CLIPBOARD_ERR_BAD_DATA = 652003;  // a negative size, or no bytes for a positive size

// The number of the data type of that name (made on first ask, the same number ever after in the
// process); 0 for a null or empty name.
int CLIPBOARD_establish_datatype(const char* name);
// Stores a copy of the bytes under the type. With `take_over` non-zero every other type is
// emptied first. An empty block is data too (it stands for nothing to paste). 0 or an error above.
int CLIPBOARD_write(int type, const void* data, int size, int take_over);
// Whether the clipboard holds data of the type that is not empty.
bool CLIPBOARD_check(int type);
// A copy of the type's bytes in SM memory that the caller frees (null for an empty block): 0, or
// CLIPBOARD_ERR_NO_DATA / CLIPBOARD_ERR_BAD_TYPE with 0 and null.
int CLIPBOARD_get(int type, int* size, void** data);
// How many writes reached the clipboard since the process began or the last reset (tests).
int CLIPBOARD_ask_write_count();
// Empties the clipboard and forgets the counts; the type numbers stay (tests).
void CLIPBOARD__reset();
