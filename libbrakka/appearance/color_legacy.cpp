// The numbered legacy colour routines: finding, creating and refreshing the current part's colour
// table, and reading or writing single colour records (every argument by address).
#include <color.h>
#include <kora/context.h>
#include <kora/legacy_commons.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cstring>

extern "C" {

// Keeps the tag of the current colour table in clrcom word 0: clr008 stores it there or, when the
// work part has no table, lets clr000 create one, and clr005 hands it out. The es routines do not
// read that word; those that write records take the table from the caller. Record numbers run one
// above colour numbers, so record 1 is colour 0. The tag is read only after the create call,
// because the record writes that follow need it.
void clr000() {
  COLOR__create_table_in_part();
  const tag_t table = static_cast<tag_t>(clrcom.word(0));
  const int key = COLOR_RECORD_KEY, field = COLOR_FIELD_LEGACY, one = 1;
  // cdcom words 189 down to 175 go to records 1 to 15.
  for (int record = 1; record <= 15; ++record) {
    const int value = cdcom.word(190 - record);
    rm432(&table, &key, &record, &field, &one, &value);
  }
}

void clr005(tag_t* table) { *table = static_cast<tag_t>(clrcom.word(0)); }

// An existing table is published in clrcom before it is converted and the palette refreshed. A new
// one gets its first 15 legacy values from clr000 instead and skips those steps.
void clr008() {
  const tag_t table = COLOR__find_table_in_part(CONTEXT_ask_work_part());
  if (table == NULL_TAG) {
    clr000();
    return;
  }
  clrcom.word(0) = static_cast<int32_t>(table);
  clrcom.word(1) = DISPLAY_ask_system_color();
  COLOR__convert_v17(table);
  COLOR__update_color_data(true);
}

void clr033() { clrcom.word(1) = acom.word(1124); }

void es2801(const tag_t* table, const int* length, const char* name, const double* red, const double* green,
            const double* blue) {
  int record = 0;
  // The record number obtained here addresses all three component writes below, so this call has
  // to come first.
  rm206(table, &COLOR_RECORD_KEY, &record);
  RM_ftn_allocate_string_record(table, &COLOR_NAME_KEY, length, name);
  const int one = 1;
  const int fields[3] = {COLOR_FIELD_RED, COLOR_FIELD_GREEN, COLOR_FIELD_BLUE};
  const double* values[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) rm433(table, &COLOR_RECORD_KEY, &record, &fields[c], &one, values[c]);
}

void es2802(const tag_t* table, const int* record, const int* value) {
  const int field = COLOR_FIELD_LEGACY, one = 1;
  rm432(table, &COLOR_RECORD_KEY, record, &field, &one, value);
}

// The caller's buffer must hold ES2805_LABEL_MAX + 1 bytes. Label mode 2 gives text such as "5
// (Medium Yellow)", or the bare number in override mode.
void es2805(const int*, const int* colour, int* length, char* text) {
  const Kora::UString label = COLOR_ask_color_label(*colour, 2);
  // The limit counts bytes and leaves out the terminator, as does the length handed back.
  const int n = std::min<int>(static_cast<int>(label.str().size()), ES2805_LABEL_MAX);
  std::memcpy(text, label.c_str(), static_cast<size_t>(n));
  text[n] = '\0';
  *length = n;
}

// The table argument is ignored: the value comes from the current palette, which in override mode
// is not the part's.
void es2806(const tag_t*, const int* colour, double* red, double* green, double* blue) {
  double rgb[3];
  COLOR_ask_color_value(*colour, rgb);
  *red = rgb[0];
  *green = rgb[1];
  *blue = rgb[2];
}

// The same 15 records that clr000 fills, whatever table is passed.
void es2807(const tag_t*, int* count) { *count = 15; }

}  // extern "C"
