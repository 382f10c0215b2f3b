// The colour table entity of a part: its class, reading its records into the part's palette,
// writing a palette back, making a new table, the graduated-background rule, the upgrade of
// 16-colour tables, and the callbacks that give new and opened parts their table.
#include <color.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace Kora {

// Stores a part's colours as a table entity and copies them between that entity's records and the
// palette array the display uses. Records count from 1 and palette entries from 0, so colour n
// lives in record n + 1. Functions working on the current table find it through
// COLOR__ask_current_table, which keeps the last tag in clrcom.word(0) and checks it at each use.
// Writers change the records first and then read them back through COLOR__update_color_data, so
// the palette follows the records. The part and undo callbacks rely on
// COLOR__register_table_callbacks having been called.
OM::ClassIdentifier COLOR_tableClassId = 0;

namespace {

const char* const kAliases[] = {"COLOR_table"};
const char* const kModuleNames[] = {"COLOR"};

const OM::SchemaModule kModule{"Kora::COLOR", 1, kModuleNames, 1};

// Runs during static initialisation. It is given the address of COLOR_tableClassId, the identifier
// that IsLiveTable and COLOR__create_table_in_part use afterwards.
OM::ClassRegistrant g_registrant(OM::ModuleClassRegistration(kModule, "Kora::COLOR_table", kAliases,
                                                             &COLOR_tableClassId, 1, "Kora::RM_entity", 0, nullptr,
                                                             OM::Object::CustomConstructObjectFunction<COLOR_table>,
                                                             OM::Object::SizeOfObjectFunction<COLOR_table>));

}  // namespace
}  // namespace Kora

namespace {

int ColourRecordCount(tag_t table) { return rm503(&table, &COLOR_RECORD_KEY); }

// The record calls take their arguments by address, hence the named constant for a count of one.
// The value starts at 0.0, so a read that delivers nothing yields a zero channel instead of an
// indeterminate number.
double ReadField(tag_t table, int record, int field) {
  double value = 0.0;
  const int one = 1;
  rm423(&table, &COLOR_RECORD_KEY, &record, &field, &one, &value);
  return value;
}

// One colour into its record: the name as a string element of its own length (earlier missing
// names made empty), then red, green and blue.
void COLOR__write_color_record(tag_t table, int record, const char* name, const double rgb[3]) {
  if (RM_ask_string_element_count(table, COLOR_NAME_KEY) >= record) {
    RM_rewrite_string_element(table, COLOR_NAME_KEY, record, name);
  } else {
    // Names are matched to records by position, so gaps must be filled before appending. With 5
    // names stored and record 8 to write, this adds empty names 6 and 7, and the append below then
    // lands on 8.
    while (RM_ask_string_element_count(table, COLOR_NAME_KEY) < record - 1) {
      RM_append_string_element(table, COLOR_NAME_KEY, "");
    }
    RM_append_string_element(table, COLOR_NAME_KEY, name);
  }
  const int one = 1;
  const int fields[3] = {COLOR_FIELD_RED, COLOR_FIELD_GREEN, COLOR_FIELD_BLUE};
  for (int c = 0; c < 3; ++c) rm433(&table, &COLOR_RECORD_KEY, &record, &fields[c], &one, &rgb[c]);
}

// The favourites list as the 60 quick colours, replacing whatever it held.
void WriteFavorites(tag_t table, const int quick[COLOR_FAVORITE_SLOTS]) {
  rm221(&table, &COLOR_FAVORITES_KEY);
  const int count = COLOR_FAVORITE_SLOTS;
  rm202(&table, &COLOR_FAVORITES_KEY, &count, quick);
}

// A colour record appended at the end of the table, with its name and RGB.
void AppendColour(tag_t table, const char* name, const double rgb[3]) {
  // The record number comes back from rm206 and is passed on, so the name and the channels go to
  // the record just added.
  int record = 0;
  rm206(&table, &COLOR_RECORD_KEY, &record);
  COLOR__write_color_record(table, record, name, rgb);
}

// Reads the table's records into the palette (missing records leave their entries alone) and
// answers whether the favourites list is sound: exactly 60 records, none naming colour 0, an
// invalid colour or a colour another slot names already.
bool ReadTable(tag_t table, COLOR_clr_data_t* palette) {
  // The cap keeps the loop inside the palette, which has RM_max_color entries, when a table holds
  // more records than that.
  const int records = std::min(ColourRecordCount(table), RM_max_color);
  for (int n = 0; n < records; ++n) {
    COLOR_clr_data_t& entry = palette[n];
    const int record = n + 1;
    // Colour 0 is named here whatever the table stores for it, so a different name written to
    // record 1 does not survive a read.
    if (n == 0) {
      std::snprintf(entry.name, sizeof entry.name, "%s", "Background");
    } else {
      const std::string name = RM_read_string_element(table, COLOR_NAME_KEY, record);
      std::snprintf(entry.name, sizeof entry.name, "%.*s", QF_DISP_MAX_NAME_SIZE, name.c_str());
    }
    entry.favorite = UICO_NO_FAVORITE;
    entry.number = n;
    entry.rgb[0] = ReadField(table, record, COLOR_FIELD_RED);
    entry.rgb[1] = ReadField(table, record, COLOR_FIELD_GREEN);
    entry.rgb[2] = ReadField(table, record, COLOR_FIELD_BLUE);
    if (COLOR__trace_detail()) {
      ERROR_lprintf("COLOR__update_color_data. id %d name %s rgb %f %f %f.", n, entry.name, entry.rgb[0], entry.rgb[1],
                    entry.rgb[2]);
    }
  }
  // Must follow the record loop, which resets the favourite of each colour it reads. The duplicate
  // test below depends on those marks having been cleared.
  const int favourites = rm503(&table, &COLOR_FAVORITES_KEY);
  bool sound = favourites == COLOR_FAVORITE_SLOTS;
  for (int s = 0; s < favourites; ++s) {
    int colour = 0;
    const int item = s + 1, one = 1;
    rm402(&table, &COLOR_FAVORITES_KEY, &item, &one, &colour);
    if (COLOR__trace()) ERROR_lprintf("COLOR__update_color_data. Fav Indexes are %d/%d.", s, colour);
    if (colour < 0 || colour >= RM_max_color) {
      if (MACH__checking_level != 0) {
        ERROR_report_assertion(__FILE__, __LINE__, "index >= 0 && index < RM_max_color");
      }
      sound = false;
      continue;
    }
    // A repeated colour shows up because an earlier slot has already marked it. If slots 3 and 7
    // both name colour 20, slot 3 stores 3, then slot 7 finds it set, makes the list unsound and
    // overwrites the 3 with 7.
    if (colour == 0 || palette[colour].favorite != UICO_NO_FAVORITE) sound = false;
    // Surplus favourites past slot 59 are still checked, but they give no colour a slot.
    if (s < COLOR_FAVORITE_SLOTS) palette[colour].favorite = s;
  }
  return sound;
}

// Normalises the palette's slots and writes them as the favourites list, as a transient
// modification of the table's part.
void RewriteFavorites(tag_t table, COLOR_clr_data_t* palette) {
  // Normalising comes first because the quick list is built from the palette's favourite slots.
  COLOR__normalize_favorites(palette);
  int quick[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(palette, quick);
  // The scope object has to exist before the write and live until the end of the function, so that
  // the write falls inside the transient modification.
  Kora::Part::ScopedTransientMod transient(OM_ask_owning_part(OM_ask_object_of_tag(table)));
  WriteFavorites(table, quick);
}

bool IsLiveTable(tag_t tag) {
  Kora::OM::Object* object = tag != NULL_TAG ? OM_ask_object_of_tag(tag) : nullptr;
  return object != nullptr && object->IsOfClass(Kora::COLOR_tableClassId);
}

// A function-local static is built on first use, so the list exists however early the first
// registration comes.
std::vector<CALLBACK_registered_fn_s>& Registered() {
  static std::vector<CALLBACK_registered_fn_s> registered;
  return registered;
}
int g_undo_callback = 0;

// Reads every loaded part's table into its palette.
void ReadEveryPart() {
  for (tag_t part : PART_ask_parts()) {
    const tag_t table = COLOR__find_table_in_part(part);
    if (table == NULL_TAG) continue;
    COLOR_clr_data_t* palette = DISPLAY_create_color_table(part);
    COLOR__invalidate_color_lookup(palette);
    // The answer about the favourites is ignored on purpose of reading only: no favourites list is
    // rewritten here, so an undo does not lead to a new change of the records.
    ReadTable(table, palette);
  }
}

void OnPartCreated(int, const void* call_data, void*) {
  const tag_t part = *static_cast<const tag_t*>(call_data);
  // Parts other than the work part are passed over, and so is a part that already has a table, so
  // clr000 is not called for it a second time.
  if (part != CONTEXT_ask_work_part() || COLOR__find_table_in_part(part) != NULL_TAG) return;
  clr000();
}

void OnPartOpened(int, const void* call_data, void*) {
  const tag_t part = *static_cast<const tag_t*>(call_data);
  if (part != CONTEXT_ask_work_part()) return;
  clr008();
}

// The palettes are read from the records, which undo restores: read them again after an undo.
int OnUndone(int, void*) {
  ReadEveryPart();
  return 0;
}

}  // namespace

tag_t COLOR__find_table_in_part(tag_t part) {
  if (part == NULL_TAG) return NULL_TAG;
  return RM_cycle_entities_by_type(part, COLOR_TABLE_ENTITY_TYPE);
}

tag_t COLOR__ask_current_table() {
  const tag_t work = CONTEXT_ask_work_part();
  if (work == NULL_TAG) return NULL_TAG;
  const tag_t noted = static_cast<tag_t>(clrcom.word(0));
  // The noted tag may belong to a deleted table or to a previous work part, so it counts only if
  // it is a live colour table owned by the present work part. Otherwise the part is searched and
  // the note renewed.
  if (IsLiveTable(noted) && OM_ask_owning_part(OM_ask_object_of_tag(noted)) == work) return noted;
  const tag_t found = COLOR__find_table_in_part(work);
  if (found != NULL_TAG) clrcom.word(0) = static_cast<int32_t>(found);
  return found;
}

// Does nothing in override mode unless forced, and nothing when the work part has no table. An
// unsound favourites list is repaired in the part as well as in the palette, so this read can
// write records.
void COLOR__update_color_data(bool force) {
  if (COLOR__trace()) ERROR_lprintf("COLOR__update_color_data.  Read part and update OM obj.");
  const bool in_override = COLOR_ask_in_override();
  if (in_override && !force) {
    if (COLOR__trace()) ERROR_lprintf("COLOR__update_color_data.  Override mode, returning.");
    return;
  }
  // A forced read goes to the part's palette even in override mode.
  const tag_t table = COLOR__ask_current_table();
  if (table == NULL_TAG) return;
  COLOR_clr_data_t* palette = DISPLAY_create_color_table(CONTEXT_ask_work_part());
  // The lookup is dropped before the entries change, so that colours are not searched for through
  // data belonging to the old palette.
  COLOR__invalidate_color_lookup(palette);
  try {
    if (!ReadTable(table, palette)) RewriteFavorites(table, palette);
  } catch (std::exception& caught) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(caught);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Rethrow();
  }
}

void COLOR_set_color_data(COLOR_clr_data_t* palette) {
  if (COLOR__trace()) ERROR_lprintf("COLOR__set_color_data.  Place colors in part.");
  if (CONTEXT_ask_root_part() == NULL_TAG || CONTEXT_ask_work_part() == NULL_TAG) return;
  if (COLOR_ask_in_override()) {
    if (COLOR__trace()) ERROR_lprintf("COLOR__set_color_data.  No part or in override mode.");
    gt361();
    return;
  }
  const tag_t table = COLOR__ask_current_table();
  if (table == NULL_TAG) return;
  if (COLOR__trace()) ERROR_lprintf("COLOR__set_color_data. Placing data in part.");
  // The palette may be the part's own, which the re-read below overwrites: take a copy first.
  std::vector<COLOR_clr_data_t> copy(palette, palette + RM_max_color);
  // Older or short tables are first grown to full size with unnamed black records, which the loop
  // below overwrites. The loop ends because each append raises the record count it tests.
  while (ColourRecordCount(table) < RM_max_color) {
    const double black[3] = {0, 0, 0};
    AppendColour(table, "", black);
  }
  for (int n = 0; n < RM_max_color; ++n) {
    COLOR__write_color_record(table, n + 1, copy[n].name, copy[n].rgb);
    if (COLOR__trace_detail()) {
      ERROR_lprintf("COLOR__set_color_data. colors %d (%s)/%f %f %f", n, copy[n].name, copy[n].rgb[0],
                    copy[n].rgb[1], copy[n].rgb[2]);
    }
  }
  if (COLOR__trace()) ERROR_lprintf("COLOR__set_color_data. Placing quick data in part.");
  int quick[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(copy.data(), quick);
  if (COLOR__trace()) {
    for (int s = 0; s < COLOR_FAVORITE_SLOTS; ++s) ERROR_lprintf("COLOR__set_color_data. quick %d/%d", s, quick[s]);
  }
  WriteFavorites(table, quick);
  // Reads the records back, so the part's palette gets the same treatment as after opening,
  // including the fixed name of colour 0 and the check of the favourites. Override mode has
  // already returned above, so the unforced call is not skipped.
  COLOR__update_color_data(false);
  gt361();
}

// Leaves rgb untouched when it answers false, so the caller may read it only after true.
bool COLOR__ask_background_override(double rgb[3]) {
  std::string cdf;
  // A customer file, named for the platform ("QK_default_cdf_file_WIN") or plainly, keeps its own
  // background: the same ask the loader makes.
  if (PMAN_get_platform_string("QK_default_cdf_file", &cdf) == 0 && strcasecmp(cdf.c_str(), "") != 0) return false;
  int shaded = -1, wire = -1;
  const bool shaded_applies = PMAN_ask_int("QK_default_shaded_background_type", &shaded) == 0 && shaded == 0;
  const bool wire_applies = PMAN_ask_int("QK_default_wire_background_type", &wire) == 0 && wire == 0;
  if (!shaded_applies && !wire_applies) return false;
  if (COLOR__ask_current_palette_with_name(nullptr) == nullptr) return false;
  double colours[4][3];
  DISPLAY_get_default_graduated_color(colours);
  // The shaded setting wins when both apply: it takes row 0 of the default colours, while the wire
  // setting alone takes row 2.
  const double* chosen = shaded_applies ? colours[0] : colours[2];
  for (int c = 0; c < 3; ++c) rgb[c] = chosen[c];
  return true;
}

void COLOR__create_table_in_part() {
  // Works on a copy, so the background override below changes this table's colour 0 and not the
  // shared default palette.
  std::vector<COLOR_clr_data_t> palette(COLOR__default_palette(), COLOR__default_palette() + RM_max_color);
  Kora::OM::Object* object = OM_create_object(Kora::COLOR_tableClassId);
  const tag_t table = RM_init_entity_with_subtype(object, NULL_TAG, 0);
  double background[3];
  if (COLOR__ask_background_override(background)) {
    for (int c = 0; c < 3; ++c) palette[0].rgb[c] = background[c];
  }
  for (const COLOR_clr_data_t& entry : palette) AppendColour(table, entry.name, entry.rgb);
  int quick[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(palette.data(), quick);
  WriteFavorites(table, quick);
  // Noting the new table lets the read at the end find it without a search. That read is forced
  // because an unforced one would return at once in override mode and leave the part's palette
  // unfilled.
  clrcom.word(0) = static_cast<int32_t>(table);
  clrcom.word(1) = acom.word(1124);
  COLOR__update_color_data(true);
}

void COLOR__convert_v17(tag_t table) {
  const int count = ColourRecordCount(table);
  if (COLOR__trace()) ERROR_lprintf("COLOR__convert_v17.  Part contains %d records.", count);
  // Tables of another size are left alone, so a table already grown past 16 records is not
  // converted again.
  if (count != 16) return;
  if (COLOR__trace()) ERROR_lprintf("COLOR__convert_v17.  This part must be upgraded.");
  const COLOR_clr_data_t* defaults = COLOR__default_palette();
  std::vector<COLOR_clr_data_t> palette(defaults, defaults + RM_max_color);
  // Appending comes before the reads below: writing record 17 first pads the name list to 16
  // elements, so colours 0 to 15 each have a name element to read even if the part stored fewer.
  for (int n = 16; n < RM_max_color; ++n) AppendColour(table, defaults[n].name, defaults[n].rgb);
  // Colours 0 to 15 keep what the part stored.
  for (int n = 0; n < 16; ++n) {
    const std::string name = RM_read_string_element(table, COLOR_NAME_KEY, n + 1);
    std::snprintf(palette[n].name, sizeof palette[n].name, "%.*s", QF_DISP_MAX_NAME_SIZE, name.c_str());
    palette[n].rgb[0] = ReadField(table, n + 1, COLOR_FIELD_RED);
    palette[n].rgb[1] = ReadField(table, n + 1, COLOR_FIELD_GREEN);
    palette[n].rgb[2] = ReadField(table, n + 1, COLOR_FIELD_BLUE);
  }
  // Colours 1 to 15 take favourite slots 0 to 14, so colour 1 gets slot 0 and colour 15 slot 14.
  // The background and the added colours start without a slot, and normalising then works from
  // that state.
  for (int n = 0; n < RM_max_color; ++n) palette[n].favorite = n >= 1 && n <= 15 ? n - 1 : UICO_NO_FAVORITE;
  COLOR__normalize_favorites(palette.data());
  int quick[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(palette.data(), quick);
  WriteFavorites(table, quick);
}

// Pair each call with COLOR__unregister_table_callbacks. A second registration would add the part
// callbacks again and replace the undo handle, which is the only one kept.
void COLOR__register_table_callbacks() {
  Registered().push_back(CALLBACK_add_function(PART_create_part_reason, OnPartCreated, nullptr));
  Registered().push_back(CALLBACK_add_function(PART_open_complete_reason, OnPartOpened, nullptr));
  UNDO_QK_register_misc_cb(UNDO_QK_MISC_UNDONE, UNDO_QK_ANY_MARK, UNDO_QK_any_visibility, OnUndone, nullptr,
                           &g_undo_callback);
}

void COLOR__unregister_table_callbacks() {
  for (const CALLBACK_registered_fn_s& registered : Registered()) CALLBACK_remove_function(registered);
  // Clearing the list and zeroing the undo handle make a repeated call find nothing to remove, and
  // leave the state ready for a new registration.
  Registered().clear();
  if (g_undo_callback != 0) UNDO_QK_unregister_misc_cb(g_undo_callback);
  g_undo_callback = 0;
}
