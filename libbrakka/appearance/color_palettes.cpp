// The colour module's palettes: the compiled-in table, the system, customer, override and
// fallback palettes kept for the process, the current palette, colour labels, look-ups by name,
// hex codes, the nearest colour, quick colours and favourite slots, palette copies, packed RGB
// values, the override mode and the module's start-up.
#include <color.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <uico.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps five whole palettes in one process-wide ModuleState, created on first use from the
// compiled-in table and loaded properly by COLOR_init_module. The current palette is the override
// one while that mode is on, otherwise the displayed part's, and the fallback when there is none;
// labels and name look-ups go past the override and use the part's. Setters check their arguments,
// edit the current palette in place and then pass it to COLOR_set_color_data. Functions that
// return one of these palettes give out the live storage, whereas COLOR_ask_current_cdf gives a
// copy.
struct BuiltInEntry {
  const char* name;
  unsigned rgb;  // 8 bits each: red, green, blue
};

// The row index is the colour number, so moving a row renumbers colours and upsets the slot list
// below, which refers to them by number. There must be RM_max_color rows: a shorter list would
// compile but leave null names for FillBuiltIn to print.
const BuiltInEntry kBuiltIn[RM_max_color] = {
    {"Background", 0xd2d4d6},
    {"White", 0xffffff},
    {"Pale Lemon", 0xfffabf},
    {"Medium Lemon", 0xfff5a7},
    {"Strong Lemon", 0xfff283},
    {"Medium Yellow", 0xfff07e},
    {"Yellow", 0xffff00},
    {"Pale Sky", 0xe1f5ff},
    {"Pale Green", 0xd7ffc7},
    {"Pale Lime", 0xccff99},
    {"Medium Lime", 0xccff66},
    {"Lime", 0xccff33},
    {"Deep Lemon", 0xffe862},
    {"Pale Cyan", 0xbdffff},
    {"Pale Emerald", 0x99ffca},
    {"Powder Gray", 0xf2f2f2},
    {"Pale Spring", 0xddebd6},
    {"Pale Yellow", 0xfff0a9},
    {"Strong Pistachio", 0xdce39a},
    {"Medium Cyan", 0x99ffff},
    {"Medium Emerald", 0x72ffcd},
    {"Pale Aqua", 0xdcefed},
    {"Pale Mint", 0xd0e8d5},
    {"Pale Khaki", 0xc1c190},
    {"Deep Pistachio", 0xcfde6b},
    {"Strong Cyan", 0x4effff},
    {"Medium Aqua", 0xc0e3df},
    {"Pale Turquoise", 0xafdbdb},
    {"Medium Spring", 0xcbe6c8},
    {"Strong Green", 0x33ff33},
    {"Strong Lime", 0xbced34},
    {"Cyan", 0x00ffff},
    {"Medium Sky", 0xc3e0f1},
    {"Strong Aqua", 0x9fd5d2},
    {"Medium Mint", 0xb4dbbe},
    {"Medium Green", 0x99ff66},
    {"Green", 0x00ff00},
    {"Pale Pink", 0xf9d7e7},
    {"Pale Salmon", 0xffd7d2},
    {"Pale Orange", 0xffcc99},
    {"Medium Peach", 0xfbc7a0},
    {"Medium Orange", 0xffc04c},
    {"Deep Yellow", 0xffca00},
    {"Pale Lavender", 0xcac7e4},
    {"Light Gray", 0xcccccc},
    {"Pale Brown", 0xf0cc86},
    {"Strong Yellow", 0xffdc3a},
    {"Medium Olive", 0xcccc33},
    {"Pale Olive", 0xe6db49},
    {"Pale Ice", 0xcfd7e8},
    {"Ash Gray", 0xdfdfdf},
    {"Pale Pistachio", 0xe8ecd8},
    {"Pale Gold", 0xe3d39d},
    {"Medium Gold", 0xe1c248},
    {"Pale Leaf", 0x9eca3d},
    {"Medium Cornflower", 0x66ccff},
    {"Deep Aqua", 0x60cdd2},
    {"Pale Pine", 0xc3e1be},
    {"Medium Pistachio", 0xe3e886},
    {"Deep Lime", 0xa9e300},
    {"Deep Green", 0x66cc00},
    {"Pale Cornflower", 0x99ccff},
    {"Deep Cyan", 0x00cfcf},
    {"Strong Spring", 0xabd6a0},
    {"Deep Spring", 0x9cd07e},
    {"Medium Pine", 0xa0d4a8},
    {"Strong Pine", 0x88bb70},
    {"Strong Sky", 0x98c9eb},
    {"Strong Mint", 0x9acfa8},
    {"Strong Emerald", 0x00cd86},
    {"Pale Sea", 0xb7cfc3},
    {"Pale Forest", 0x6eb361},
    {"Deep Mint", 0x78c08c},
    {"Pale Magenta", 0xffa9ff},
    {"Pale Peach", 0xf5d4b9},
    {"Strong Salmon", 0xff9999},
    {"Pale Carrot", 0xf6a049},
    {"Strong Orange", 0xff9933},
    {"Orange", 0xff9900},
    {"Medium Ice", 0xb3c3e0},
    {"Pale Stone", 0xdddac9},
    {"Pale Maroon", 0xcf9a9c},
    {"Medium Coral", 0xc99765},
    {"Medium Brown", 0xcc9933},
    {"Strong Gold", 0xab9852},
    {"Pale Midnight", 0x9abad6},
    {"Strong Lavender", 0x9795c5},
    {"Silver Gray", 0x999999},
    {"Medium Stone", 0xc4bfa5},
    {"Strong Olive", 0x9b9000},
    {"Medium Khaki", 0xb2b167},
    {"Pale Blue", 0x89b6ff},
    {"Deep Ice", 0x6699cc},
    {"Medium Sea", 0x84ad9b},
    {"Pale Moss", 0x37aa88},
    {"Strong Khaki", 0x8d9434},
    {"Medium Leaf", 0x769f2a},
    {"Strong Cornflower", 0x3399ff},
    {"Medium Azure", 0x009dd9},
    {"Pale Teal", 0x259fa5},
    {"Medium Moss", 0x00966f},
    {"Medium Forest", 0x339933},
    {"Strong Sea", 0x48906a},
    {"Cornflower", 0x0099ff},
    {"Pale Azure", 0x00b0f0},
    {"Medium Teal", 0x009999},
    {"Deep Emerald", 0x00ac65},
    {"Deep Pine", 0x5e853f},
    {"Emerald", 0x009900},
    {"Medium Pink", 0xf5bfd8},
    {"Medium Salmon", 0xffb3b4},
    {"Pale Red", 0xff9090},
    {"Medium Red", 0xff6666},
    {"Deep Peach", 0xf6a068},
    {"Deep Orange", 0xff6600},
    {"Pale Purple", 0xb5b5ff},
    {"Pale Fuchsia", 0xd39fc8},
    {"Pale Plum", 0xcc6699},
    {"Strong Peach", 0xf7af84},
    {"Medium Carrot", 0xe67b12},
    {"Strong Coral", 0xd26b37},
    {"Pale Steel", 0xc0d2e1},
    {"Medium Lavender", 0xada8d4},
    {"Smoke Gray", 0xb1b1b1},
    {"Medium Maroon", 0x996666},
    {"Brown", 0x996633},
    {"Deep Olive", 0x6f6800},
    {"Medium Purple", 0x726aff},
    {"Pale Violet", 0x6666cc},
    {"Medium Steel", 0x98aaaf},
    {"Granite Gray", 0x666666},
    {"Deep Khaki", 0x666633},
    {"Deep Leaf", 0x4e6100},
    {"Medium Turquoise", 0x82b6c4},
    {"Medium Royal", 0x3366cc},
    {"Strong Steel", 0x366092},
    {"Strong Moss", 0x005828},
    {"Deep Sea", 0x336633},
    {"Strong Leaf", 0x4a731b},
    {"Medium Blue", 0x4160ff},
    {"Strong Turquoise", 0x31859b},
    {"Strong Azure", 0x006699},
    {"Strong Teal", 0x006666},
    {"Deep Forest", 0x1c4903},
    {"Strong Forest", 0x006600},
    {"Medium Magenta", 0xff6dff},
    {"Strong Magenta", 0xff3ae1},
    {"Deep Red", 0xff3030},
    {"Deep Salmon", 0xff8b8b},
    {"Pale Crimson", 0xd9564c},
    {"Deep Pink", 0xea6ea5},
    {"Pale Tan", 0xd3bdab},
    {"Deep Magenta", 0xcc33cc},
    {"Strong Tan", 0xb6926e},
    {"Deep Tan", 0xb3815d},
    {"Medium Crimson", 0xcc3333},
    {"Deep Gold", 0x9c7429},
    {"Pale Coral", 0xd1b39e},
    {"Pale Indigo", 0xa6a3c4},
    {"Medium Gray", 0x7d7d7d},
    {"Strong Plum", 0x993366},
    {"Strong Maroon", 0x993333},
    {"Deep Brown", 0x663300},
    {"Medium Tan", 0xc6a88d},
    {"Purple", 0x6633cc},
    {"Medium Indigo", 0x766a96},
    {"Medium Violet", 0x511f7f},
    {"Deep Carrot", 0x6d2d0a},
    {"Deep Stone", 0x49452e},
    {"Strong Blue", 0x3333ff},
    {"Strong Ice", 0x98b0d8},
    {"Medium Midnight", 0x80a2b4},
    {"Deep Indigo", 0x3e3354},
    {"Dark Gray", 0x333333},
    {"Deep Umber", 0x292422},
    {"Deep Cornflower", 0x0044ff},
    {"Pale Royal", 0x3878c0},
    {"Deep Turquoise", 0x205867},
    {"Deep Azure", 0x003f5e},
    {"Deep Teal", 0x004740},
    {"Deep Moss", 0x003a00},
    {"Magenta", 0xff00ff},
    {"Strong Red", 0xff5151},
    {"Medium Fuchsia", 0xb17593},
    {"Strong Fuchsia", 0x90326a},
    {"Strong Pink", 0xee95bd},
    {"Red", 0xff0000},
    {"Pale Umber", 0x867361},
    {"Medium Plum", 0xc030a4},
    {"Strong Brown", 0xa46600},
    {"Strong Carrot", 0x905007},
    {"Strong Stone", 0x938b64},
    {"Deep Coral", 0xac3713},
    {"Deep Lavender", 0x7a73b5},
    {"Strong Indigo", 0x5c4980},
    {"Medium Umber", 0x5f5045},
    {"Strong Umber", 0x413732},
    {"Deep Crimson", 0x7e0000},
    {"Strong Crimson", 0x990000},
    {"Strong Purple", 0x6600ff},
    {"Deep Purple", 0x6600cc},
    {"Iron Gray", 0x4c4c4c},
    {"Deep Fuchsia", 0x421942},
    {"Deep Plum", 0x650044},
    {"Deep Maroon", 0x660000},
    {"Deep Sky", 0x56b1ff},
    {"Strong Royal", 0x00399a},
    {"Strong Midnight", 0x2a4972},
    {"Strong Violet", 0x391155},
    {"Deep Violet", 0x240024},
    {"Charcoal Gray", 0x0c0c0c},
    {"Blue", 0x0000ff},
    {"Deep Blue", 0x0000c0},
    {"Deep Steel", 0x244061},
    {"Deep Royal", 0x12286d},
    {"Deep Midnight", 0x0f243e},
    {"Black", 0x000000},
};

// The colours of favourite slots 0 to 59 in the compiled-in table.
const int kBuiltInQuick[COLOR_FAVORITE_SLOTS] = {
    181, 186, 78,  6,   11,  36,  108, 31,  103, 211, 164, 125, 160, 198, 190, 89,  138, 144, 136, 142,
    141, 215, 208, 196, 117, 155, 120, 47,  90,  66,  93,  133, 205, 91,  165, 191, 109, 75,  40,  4,
    18,  57,  70,  26,  32,  79,  122, 80,  216, 210, 173, 201, 130, 159, 87,  123, 44,  50,  15,  1};

// One instance serves the whole process. The arrays are embedded, so pointers to them stay valid
// while their contents are reloaded or reset.
struct ModuleState {
  bool initialized = false;
  // Decides whether the customer or the system palette is the default one.
  bool customer_loaded = false;
  // Turning this off does not clear override_palette or override_name.
  bool in_override = false;
  std::string customer_name;
  // COLOR_ask_override_data goes by this name being non-empty, not by in_override.
  std::string override_name;
  // The label given for the fallback palette; it stays empty until the start-up has chosen what
  // that palette copies.
  std::string fallback_label;
  COLOR_clr_data_t built_in[RM_max_color];
  COLOR_clr_data_t system[RM_max_color];
  COLOR_clr_data_t customer[RM_max_color];
  COLOR_clr_data_t override_palette[RM_max_color];
  COLOR_clr_data_t fallback[RM_max_color];
};

void FillBuiltIn(COLOR_clr_data_t* palette) {
  for (int n = 0; n < RM_max_color; ++n) {
    COLOR_clr_data_t& entry = palette[n];
    entry = COLOR_clr_data_t{};
    entry.number = n;
    // Copying through snprintf cuts a long name to the field and always terminates it.
    std::snprintf(entry.name, sizeof entry.name, "%s", kBuiltIn[n].name);
    for (int c = 0; c < 3; ++c) {
      // The shift is 16, 8, then 0. For Background, 0xd2d4d6, red is 0xd2 = 210, and 210 / 255 =
      // 0.82352941...
      const double value = static_cast<double>((kBuiltIn[n].rgb >> (16 - 8 * c)) & 0xFF) / 255.0;
      // Held to seven decimals, so that red becomes 0.8235294.
      entry.rgb[c] = std::round(value * 1e7) / 1e7;
    }
    entry.favorite = UICO_NO_FAVORITE;
  }
  // Runs after every entry has been reset, since the reset would wipe the slot again. Slot 0 goes
  // to colour 181.
  for (int slot = 0; slot < COLOR_FAVORITE_SLOTS; ++slot) palette[kBuiltInQuick[slot]].favorite = slot;
}

// Until the start-up has run, every palette of the module is the compiled-in one, so that the
// colour services answer in a process that never started the module.
ModuleState& State() {
  // The language runs this initialiser once, even when threads race for the first call. The object
  // is not deleted, so it can still be used while other statics are being destroyed.
  static ModuleState* state = [] {
    auto* s = new ModuleState;
    FillBuiltIn(s->built_in);
    COLOR_copy_palette(s->system, s->built_in);
    COLOR_copy_palette(s->customer, s->built_in);
    COLOR_copy_palette(s->override_palette, s->built_in);
    COLOR_copy_palette(s->fallback, s->built_in);
    return s;
  }();
  return *state;
}

// Accepts colour 0, the background, unlike IsValidColorInTable, which guards the setters.
void CheckColour(int colour) {
  if (colour < 0 || colour >= RM_max_color) ERROR_internal(__FILE__, __LINE__, "Invalid color provided %d.", colour);
}

// A setter's refusal: reported through the host, the caller answers false.
bool Refuse(const char* condition) {
  ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s", condition);
  return false;
}

// Strips spaces only; tabs and other white space stay. Text made of spaces alone gives an empty
// string.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Colour 0 is left out: it can be read, but the setters for slot, name and value refuse it.
bool IsValidColorInTable(int colour) { return colour >= 1 && colour < RM_max_color; }

// Picks the palette whose slots fill the gaps of another. The system and customer palettes may
// themselves be the default palette, so they draw on the compiled-in one and do not end up filling
// their gaps from themselves. The match is by address, so a copy of either counts as an ordinary
// palette.
const COLOR_clr_data_t* DefaultQuickSource(const COLOR_clr_data_t* palette) {
  ModuleState& s = State();
  if (palette == s.system || palette == s.customer) return s.built_in;
  return COLOR__default_palette();
}

}  // namespace

// ---- The module's palettes ---------------------------------------------------------------------------

COLOR_clr_data_t* COLOR__built_in_palette() { return State().built_in; }
COLOR_clr_data_t* COLOR__system_palette() { return State().system; }
COLOR_clr_data_t* COLOR__customer_palette() { return State().customer; }
// Evaluated afresh on each call, so the answer follows customer_loaded once the start-up has set
// it.
COLOR_clr_data_t* COLOR__default_palette() {
  ModuleState& s = State();
  return s.customer_loaded ? s.customer : s.system;
}

bool COLOR__trace() { return RDEBUG_ask_flag("Color", 1) != 0; }
bool COLOR__trace_detail() { return RDEBUG_ask_flag("Color Detail", 1) != 0; }

// Ignores override mode, which is why labels and name look-ups can call it directly. A label, if
// asked for, is a new string for the caller to free; the palette is live storage and must not be
// freed.
COLOR_clr_data_t* COLOR__ask_part_palette(char** label) {
  ModuleState& s = State();
  // With no table on display the search ends at the fallback palette, so this function does not
  // return null.
  if (COLOR_clr_data_t* palette = DISPLAY_ask_current_color_table()) {
    if (label != nullptr) {
      *label = CONTEXT_ask_work_part() != NULL_TAG
                   ? SM_string_copy(Kora::System::L10N::Localize("COLOR", "PartCDF", "Part CDF").c_str())
                   : SM_string_copy(" ");
    }
    return palette;
  }
  if (COLOR__trace()) ERROR_lprintf("color__ask_current_palette_with_name.  RETURN A FALLBACK PALETTE");
  if (label != nullptr) *label = SM_string_copy(s.fallback_label.c_str());
  return s.fallback;
}

COLOR_clr_data_t* COLOR__ask_current_palette_with_name(char** label) {
  ModuleState& s = State();
  // Asking before the start-up is only reported, and only when checking is on; the compiled-in
  // colours still answer.
  if (MACH__checking_level != 0 && !s.initialized) {
    ERROR_report_assertion(__FILE__, __LINE__, "color__initialized");
  }
  // Override wins over any part. Its label joins the localised heading and the name given when the
  // mode was set.
  if (s.in_override) {
    if (label != nullptr) {
      const Kora::UString head = Kora::System::L10N::Localize("COLOR", "OverrideCDF", "Override CDF:");
      *label = SM_sprintf("%s %s", head.c_str(), s.override_name.c_str());
    }
    return s.override_palette;
  }
  return COLOR__ask_part_palette(label);
}

// The caller owns the copy and can change it without touching the palette in use.
COLOR_clr_data_t* COLOR_ask_current_cdf(char** label) {
  COLOR_clr_data_t* current = COLOR__ask_current_palette_with_name(label);
  if (current == nullptr) return nullptr;
  COLOR_clr_data_t* copy = COLOR_create_table();
  COLOR_copy_palette(copy, current);
  return copy;
}

// ---- Queries -------------------------------------------------------------------------------------------

int COLOR_ask_color_count() { return RM_max_color - 1; }

// The palette must have RM_max_color entries, as only the colour number is checked against that
// limit.
void COLOR_ask_color_value(COLOR_clr_data_t* palette, int colour, double rgb[3]) {
  CheckColour(colour);
  if (rgb == nullptr) ERROR_internal(__FILE__, __LINE__, "Input value color_value is NULL");
  for (int c = 0; c < 3; ++c) rgb[c] = palette[colour].rgb[c];
}

void COLOR_ask_color_value(int colour, double rgb[3]) {
  COLOR_ask_color_value(COLOR__ask_current_palette_with_name(nullptr), colour, rgb);
}

// Mode 1 gives the localised name, mode 3 the stored name, and any other mode the number with the
// localised name, such as "5 (Medium Yellow)". The first two are settled before override mode is
// considered.
Kora::UString COLOR_ask_color_label(int colour, int mode) {
  CheckColour(colour);
  const COLOR_clr_data_t* palette = COLOR__ask_part_palette(nullptr);
  const char* name = palette[colour].name;
  // The stored name serves both as the key and as the default text, so a name without a
  // translation is shown as it is.
  if (mode == 1) return name[0] == '\0' ? Kora::UString("") : Kora::System::L10N::Localize("COLOR", name, name);
  if (mode == 3) return Kora::UString(name);
  char text[96];
  // The name at hand belongs to the part's palette while the colour in use is the override's, so
  // only the number is given.
  if (State().in_override) {
    std::snprintf(text, sizeof text, "%d", colour);
    return Kora::UString(text);
  }
  const Kora::UString shown = name[0] == '\0' ? Kora::System::L10N::Localize("COLOR", "NoName", "no name")
                                              : Kora::System::L10N::Localize("COLOR", name, name);
  return Kora::UString(std::to_string(colour) + " (" + shown.str() + ")");
}

// The name is held as given (no fixed buffer): a name of any length is only compared.
int COLOR_ask_color_index_by_name(const char* name) {
  // -1 stands for no match, as 0 is a real colour.
  if (name == nullptr) return -1;
  const std::string trimmed = Trimmed(name);
  const size_t open = trimmed.find('(');
  // Only text with a closing bracket after an opening one can be a label. Otherwise the loop skips
  // building a localised label for every colour.
  const bool label_form = open != std::string::npos && trimmed.find(')', open + 1) != std::string::npos;
  const COLOR_clr_data_t* palette = COLOR__ask_part_palette(nullptr);
  for (int colour = 0; colour < RM_max_color; ++colour) {
    // The name must match exactly, case and spaces included. When several colours share a name,
    // the lowest number is returned.
    if (std::strcmp(name, palette[colour].name) == 0) return colour;
    if (label_form && trimmed == COLOR_ask_color_label(colour, 2).str()) return colour;
  }
  return -1;
}

// The caller owns the returned string. The colour is taken from the current palette, so override
// mode affects the result.
char* COLOR_ask_hex_color_code(int colour) {
  double rgb[3];
  COLOR_ask_color_value(colour, rgb);
  return SM_sprintf("#%.2x%.2x%.2x", static_cast<unsigned>(rgb[0] * 255), static_cast<unsigned>(rgb[1] * 255),
                    static_cast<unsigned>(rgb[2] * 255));
}

void COLOR_ask_quick_colors(COLOR_clr_data_t* palette, int quick[COLOR_FAVORITE_SLOTS]) {
  // Every slot starts with the colour one above its own number, so the result has no gaps even for
  // a palette without favourites: slot 0 gives colour 1.
  for (int slot = 0; slot < COLOR_FAVORITE_SLOTS; ++slot) quick[slot] = slot + 1;
  for (int colour = 0; colour < RM_max_color; ++colour) {
    const int slot = palette[colour].favorite;
    // Slot values out of range are passed over. If two colours claim a slot, the higher number is
    // reported, since it is written last.
    if (slot >= 0 && slot < COLOR_FAVORITE_SLOTS) quick[slot] = colour;
  }
}

// Both ends of the range are included, and the last argument is ignored. Unusable arguments give
// colour 1, which is also a possible match, so callers cannot tell the two apart by the result.
int COLOR_find_closest_color(COLOR_clr_data_t* clr, COLOR_clr_data_t* palette, int start_index, int end_index, int) {
  if (MACH__checking_level > 0 && clr == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "clr != NULL");
  if (MACH__checking_level > 0 && start_index < 0) ERROR_report_assertion(__FILE__, __LINE__, "start_index >= 0");
  if (clr == nullptr || start_index < 0) return 1;
  if (palette == nullptr) {
    palette = COLOR__ask_current_palette_with_name(nullptr);
    // An end of 0 means the whole table only when the palette was left null. With a palette
    // supplied, 0 is taken literally, so a start of 1 is then an empty range.
    if (end_index == 0) end_index = RM_max_color - 1;
  }
  if (MACH__checking_level > 0 && end_index < start_index) {
    ERROR_report_assertion(__FILE__, __LINE__, "end_index >= start_index");
  }
  if (start_index > end_index) return 1;
  // An end beyond the table is pulled back to its last colour.
  return COLOR_nearest_entry(palette, clr->rgb, start_index, std::min(end_index, RM_max_color - 1), 1);
}

bool COLOR_ask_customer_default_exists() { return State().customer_loaded; }
// Null when no customer palette was loaded; otherwise a copy for the caller to free.
char* COLOR_ask_customer_default_name() {
  ModuleState& s = State();
  return s.customer_loaded ? SM_string_copy(s.customer_name.c_str()) : nullptr;
}
bool COLOR_ask_in_override() { return State().in_override; }
// Still answers after override mode has ended, because name and palette are kept. Without a name
// it returns null and leaves the caller's palette untouched, even if the mode is on.
char* COLOR_ask_override_data(COLOR_clr_data_t* palette) {
  ModuleState& s = State();
  if (s.override_name.empty()) return nullptr;
  if (palette != nullptr) COLOR_copy_palette(palette, s.override_palette);
  return SM_string_copy(s.override_name.c_str());
}

// ---- Favourite slots ------------------------------------------------------------------------------------

void COLOR__normalize_favorites(COLOR_clr_data_t* palette) {
  // The colour that holds each slot, or -1. The function first settles rival claims, then fills
  // empty slots in three passes, from the best default to any unused colour.
  int holder[COLOR_FAVORITE_SLOTS];
  for (int& h : holder) h = -1;
  int held = 0;
  // Colour 0 cannot be a favourite, and all the loops here start from 1.
  palette[0].favorite = UICO_NO_FAVORITE;
  int colour = 1;
  for (; colour < RM_max_color && held < COLOR_FAVORITE_SLOTS; ++colour) {
    int& slot = palette[colour].favorite;
    if (slot == UICO_NO_FAVORITE) continue;
    // The cast turns a negative slot into a huge number, so one comparison covers both ends. The
    // first claimant keeps a slot: if colours 12 and 40 both claim slot 3, 12 keeps it and 40 is
    // cleared.
    if (static_cast<unsigned>(slot) >= COLOR_FAVORITE_SLOTS || holder[slot] >= 0) {
      slot = UICO_NO_FAVORITE;
      continue;
    }
    holder[slot] = colour;
    ++held;
  }
  // Past the point where every slot was held, no other colour may keep one.
  for (; colour < RM_max_color; ++colour) {
    const int slot = palette[colour].favorite;
    if (slot != UICO_NO_FAVORITE && (static_cast<unsigned>(slot) >= COLOR_FAVORITE_SLOTS || holder[slot] != colour)) {
      palette[colour].favorite = UICO_NO_FAVORITE;
    }
  }
  if (held == COLOR_FAVORITE_SLOTS) return;
  int defaults[COLOR_FAVORITE_SLOTS];
  // The cast is needed only for the parameter type; COLOR_ask_quick_colors just reads the palette.
  COLOR_ask_quick_colors(const_cast<COLOR_clr_data_t*>(DefaultQuickSource(palette)), defaults);
  // The holder list, the colour's own slot and the count must change together, as the passes below
  // test all three.
  auto give = [&](int slot, int c) {
    holder[slot] = c;
    palette[c].favorite = slot;
    ++held;
  };
  // A colour that already has a slot does not qualify, so filling cannot give one colour two
  // slots.
  auto free_colour = [&](int c) { return c >= 1 && c < RM_max_color && palette[c].favorite == UICO_NO_FAVORITE; };
  // First pass: an empty slot gets its own default colour if that is unused. With the compiled-in
  // defaults, slot 0 would get colour 181.
  for (int slot = 0; slot < COLOR_FAVORITE_SLOTS && held < COLOR_FAVORITE_SLOTS; ++slot) {
    if (holder[slot] < 0 && free_colour(defaults[slot])) give(slot, defaults[slot]);
  }
  // Second pass: slots whose own default is taken use the default colours still unused, in slot
  // order. The cursor need not go back, because no colour is released during filling.
  int cursor = 0;
  for (int slot = 0; slot < COLOR_FAVORITE_SLOTS && held < COLOR_FAVORITE_SLOTS; ++slot) {
    if (holder[slot] >= 0) continue;
    while (cursor < COLOR_FAVORITE_SLOTS && !free_colour(defaults[cursor])) ++cursor;
    // No default colour is left, so the rest is up to the last pass.
    if (cursor == COLOR_FAVORITE_SLOTS) break;
    give(slot, defaults[cursor++]);
  }
  // Last pass: the lowest-numbered unused colours, whether or not they are defaults.
  int next = 1;
  for (int slot = 0; slot < COLOR_FAVORITE_SLOTS && held < COLOR_FAVORITE_SLOTS; ++slot) {
    if (holder[slot] >= 0) continue;
    while (next < RM_max_color && !free_colour(next)) ++next;
    // When the colours run out too, the remaining slots stay empty.
    if (next == RM_max_color) break;
    give(slot, next++);
  }
}

// ---- Palette copies --------------------------------------------------------------------------------------

COLOR_clr_data_t* COLOR_create_table() {
  auto* table = static_cast<COLOR_clr_data_t*>(SM_alloc_persistent(sizeof(COLOR_clr_data_t) * RM_max_color));
  // Only the number is set, to a value no colour has. The other fields must be filled before they
  // are read, usually by copying a whole palette over them.
  for (int n = 0; n < RM_max_color; ++n) table[n].number = -1;
  return table;
}

void COLOR_copy_palette(COLOR_clr_data_t* to, const COLOR_clr_data_t* from) {
  // Both sides must hold RM_max_color entries, and the entry type must stay plain enough for a
  // byte copy. memmove allows source and target to be the same, as when COLOR_set_override_mode is
  // handed the override palette itself.
  std::memmove(to, from, sizeof(COLOR_clr_data_t) * RM_max_color);
}

// An unknown type leaves the target as it was, with a report only when checking is on.
void COLOR_copy_palette_by_type(COLOR_clr_data_t* to, int type) {
  ModuleState& s = State();
  switch (type) {
    case COLOR_PALETTE_SYSTEM:
      COLOR_copy_palette(to, s.system);
      return;
    case COLOR_PALETTE_CUSTOMER:
      COLOR_copy_palette(to, s.customer);
      return;
    case COLOR_PALETTE_BUILT_IN:
      COLOR_copy_palette(to, s.built_in);
      return;
    default:
      if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "FALSE");
  }
}

// Without a customer palette this takes the compiled-in colours, whereas COLOR__default_palette
// would choose the system ones.
void COLOR_copy_preferred_palette(COLOR_clr_data_t* to) {
  COLOR_copy_palette_by_type(to, State().customer_loaded ? COLOR_PALETTE_CUSTOMER : COLOR_PALETTE_BUILT_IN);
}

// ---- Single colours --------------------------------------------------------------------------------------

bool COLOR_set_color_favorite(int colour, int slot) {
  COLOR_clr_data_t* palette = COLOR__ask_current_palette_with_name(nullptr);
  if (palette == nullptr) return Refuse("color_info");
  // Clearing a slot is not offered here; a colour loses its slot when another takes it or when it
  // moves to a different one.
  if (slot == UICO_NO_FAVORITE) return Refuse("favoriteIndex != UICO_NO_FAVORITE");
  if (!IsValidColorInTable(colour)) return Refuse("IS_VALID_COLOR_IN_TABLE(colorIndex)");
  if (slot < 0 || slot >= COLOR_FAVORITE_SLOTS) return Refuse("favoriteIndex < QUICK_COLOR_COUNT");
  // The slot is taken from its holder before it is given away; in the other order this loop would
  // clear the new holder as well. Moving colour 186 from slot 1 to slot 0 takes slot 0 from 181
  // and leaves slot 1 empty.
  for (int n = 0; n < RM_max_color; ++n) {
    if (palette[n].favorite == slot) palette[n].favorite = UICO_NO_FAVORITE;
  }
  palette[colour].favorite = slot;
  COLOR_set_color_data(palette);
  return true;
}

bool COLOR_set_color_name(int colour, const Kora::UString& name) {
  COLOR_clr_data_t* palette = COLOR__ask_current_palette_with_name(nullptr);
  const std::string& text = name.str();
  // The length is measured in bytes and before trimming, so surrounding spaces count towards the
  // limit.
  if (palette == nullptr || !IsValidColorInTable(colour) || text.empty() ||
      text.size() > static_cast<size_t>(QF_DISP_MAX_NAME_SIZE)) {
    return Refuse(
        "color_info && IS_VALID_COLOR_IN_TABLE(color_number) && !color_name.empty() && color_name.length() <= "
        "QF_DISP_MAX_NAME_SIZE");
  }
  // The palette is edited in place, and the next call passes the change on.
  std::snprintf(palette[colour].name, sizeof palette[colour].name, "%s", Trimmed(text).c_str());
  COLOR_set_color_data(palette);
  return true;
}

namespace {

// The value a colour had before a change, held in raw memory from SM_alloc_persistent and released
// without a destructor, so it must stay a plain struct.
struct ColourValueUndo {
  int colour;
  bool in_override;  // the change went to the override palette, not to the part's records
  double rgb[3];
};

// Called with the record that COLOR_set_color_value registered. It takes ownership of the record
// and frees it at the end.
void COLOR__undo_color_value(void* record) {
  auto* data = static_cast<ColourValueUndo*>(record);
  if (data == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s", "data != nullptr");
    return;
  }
  // A change to the part was put back with its records, which the part's palette is read from
  // again: only an override palette's change is put back here, into that palette whatever mode is
  // current now, so that neither palette takes the other's colour.
  if (data->in_override) {
    for (int c = 0; c < 3; ++c) State().override_palette[data->colour].rgb[c] = data->rgb[c];
  }
  if (CONTEXT_ask_root_part() != NULL_TAG && CONTEXT_ask_work_part() != NULL_TAG) gt361();
  SM_free(data);
}

}  // namespace

// The old value is saved and the undo handler registered before the palette is touched. A refused
// call changes nothing and leaves no undo record.
bool COLOR_set_color_value(int colour, const double rgb[3]) {
  COLOR_clr_data_t* palette = COLOR__ask_current_palette_with_name(nullptr);
  if (palette == nullptr || rgb == nullptr) return Refuse("color_info && color_value");
  if (!IsValidColorInTable(colour)) return Refuse("IS_VALID_COLOR_IN_TABLE(colorIndex)");
  for (int c = 0; c < 3; ++c) {
    // Written as a negated range test so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(rgb[c] >= 0.0 && rgb[c] <= 1.0)) {
      return Refuse(
          "color_value[0] >= 0.0 && color_value[0] <= 1.0 && color_value[1] >= 0.0 && color_value[1] <= 1.0 && "
          "color_value[2] >= 0.0 && color_value[2] <= 1.0");
    }
  }
  auto* record = static_cast<ColourValueUndo*>(SM_alloc_persistent(sizeof(ColourValueUndo)));
  record->colour = colour;
  // The mode is stored with the value because it may have changed by the time of the undo, which
  // must still reach the palette that was edited.
  record->in_override = COLOR_ask_in_override();
  for (int c = 0; c < 3; ++c) record->rgb[c] = palette[colour].rgb[c];
  // The second function only frees the record, for when it is dropped without being undone;
  // otherwise the first function frees it.
  UNDO_set_handler(COLOR__undo_color_value, [](void* data) { SM_free(data); }, record);
  // Comes after the copy above, which would otherwise save the new colour as the old one.
  for (int c = 0; c < 3; ++c) palette[colour].rgb[c] = rgb[c];
  COLOR_set_color_data(palette);
  return true;
}

// ---- Override mode ----------------------------------------------------------------------------------------

bool COLOR_set_override_mode(const char* file_name, COLOR_clr_data_t* palette) {
  ModuleState& s = State();
  // Already set when COLOR_set_color_data runs, so COLOR_ask_in_override answers true during that
  // call.
  s.in_override = true;
  // A null palette brings back the colours of the previous override, or those from the start-up if
  // there was none.
  if (palette != nullptr) COLOR_copy_palette(s.override_palette, palette);
  // A std::string must not be built from null, so a missing name is kept as an empty one;
  // COLOR_ask_override_data then returns null.
  s.override_name = file_name != nullptr ? file_name : "";
  COLOR_set_color_data(s.override_palette);
  return true;
}

// Palette and name are kept, so setting the mode again with a null palette restores the same
// colours.
void COLOR_unset_override_mode() {
  State().in_override = false;
  if (CONTEXT_ask_root_part() != NULL_TAG && CONTEXT_ask_work_part() != NULL_TAG) gt361();
}

// ---- Packed RGB values ------------------------------------------------------------------------------------

int COLOR_convert_double_to_rgb(const double rgb[3]) {
  int components[3];
  // Adding 0.5 rounds to the nearest step. The stored 0.8235294 times 255 is 209.999997, which
  // truncation alone would make 209 instead of 210. Inputs are expected from 0 to 1, since the
  // packing below does not clamp.
  for (int c = 0; c < 3; ++c) components[c] = static_cast<int>(rgb[c] * 255.0 + 0.5);
  const int packed = COLOR_convert_rgb_intarr_to_int(components);
  if (COLOR__trace_detail()) {
    ERROR_lprintf("convert double to rgb. rgb[0] = %f rgb[1] = %f rgb[2] = %f", rgb[0], rgb[1], rgb[2]);
    ERROR_lprintf("                       R is %d G is %d B is %d", components[0], components[1], components[2]);
    ERROR_lprintf("                       RGB_OUT is %x ", static_cast<unsigned>(packed));
  }
  return packed;
}

void COLOR_convert_double_to_rgb(double rgb[3], int* packed) {
  *packed = COLOR_convert_double_to_rgb(static_cast<const double*>(rgb));
}

void COLOR_convert_rgb_to_double(int packed, double rgb[3]) {
  int components[3];
  COLOR_convert_int_to_rgb_intarr(packed, components);
  // Reverses the packing: 210 becomes 0.8235..., and the rounding in COLOR_convert_double_to_rgb
  // leads back to 210.
  for (int c = 0; c < 3; ++c) rgb[c] = components[c] / 255.0;
  if (COLOR__trace_detail()) {
    ERROR_lprintf("convert rgb to double. r is %f g is %f b is %f rgb_in is %x", rgb[0], rgb[1], rgb[2],
                  static_cast<unsigned>(packed));
  }
}

// Bits above the lower 24 are dropped. 0xd2d4d6 splits into 210, 212 and 214.
void COLOR_convert_int_to_rgb_intarr(int packed, int rgb[3]) {
  rgb[0] = (packed >> 16) & 0xFF;
  rgb[1] = (packed >> 8) & 0xFF;
  rgb[2] = packed & 0xFF;
  if (COLOR__trace_detail()) {
    ERROR_lprintf("convert rgb to int array. rgb_in is %d r %d g %d b %d", packed, rgb[0], rgb[1], rgb[2]);
  }
}

// Nothing is masked, so each component must lie from 0 to 255: a blue of 256 would set the lowest
// bit of green.
int COLOR_convert_rgb_intarr_to_int(const int rgb[3]) { return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]; }

// ---- Start-up ------------------------------------------------------------------------------------------------

namespace {

// The table is registered without a count, so the row with the null text marks its end and new
// messages belong above it.
const ERROR_message_s kMessages[] = {
    {3120000, "Unexpected problem while loading/saving the color definition file."},
    {3120001, "The color definition file is not available."},
    {3120002, "The color definition file is corrupt."},
    {3120003, "The color definition file is missing sufficient color data."},
    {3120004, "A color value is out of range in the color definition file."},
    {3120005, "Could not open the color definition file."},
    {3120006, "The color definition file already exists."},
    {3120007, "Could not save the color definition file."},
    {3120008, "The color definition file is missing a valid header."},
    {0, nullptr},
};

// Handed over as a function rather than a pointer to a palette, so that the choice between
// customer and system is made at each look-up.
COLOR_clr_data_t* DefaultPaletteLookup() { return COLOR__default_palette(); }

}  // namespace

void COLOR__register_table_callbacks();

void COLOR_init_module() {
  ModuleState& s = State();
  // Later calls do nothing, so the palettes are loaded once per process unless the module is
  // reset.
  if (s.initialized) return;
  // Set before the loaders run, so that a nested call returns at once and a palette query made
  // meanwhile is not reported as too early.
  s.initialized = true;
  RM_set_type_class_mapping(COLOR_TABLE_ENTITY_TYPE, 0, "Kora::COLOR_table");
  RDEBUG_register_token("Color");
  RDEBUG_register_token("Color Detail");
  ERROR_register_decoder_fn(COLOR_ERR_BASE, 5000, ERROR_decode_in_table, kMessages);
  FillBuiltIn(s.built_in);
  char* name = nullptr;
  // The loader fills the palette and may hand over a name, which is copied into the state and then
  // freed here. A palette without a name still counts as loaded, with an empty name.
  s.customer_loaded = UICO_ask_customer_default_color(s.customer, &name);
  s.customer_name = s.customer_loaded && name != nullptr ? name : "";
  SM_free(name);
  UICO_ask_system_default_color(s.system);
  // Cleared because the first name has just been freed; a loader that sets no name would otherwise
  // leave a dangling pointer to be read and freed again.
  name = nullptr;
  // Override mode can thus already be on when the start-up ends, without COLOR_set_override_mode
  // having been called.
  s.in_override = UICO_ask_override_color(s.override_palette, &name);
  s.override_name = s.in_override && name != nullptr ? name : "";
  SM_free(name);
  // The fallback is the first of override, customer and system that is present. It is a copy, so
  // later changes to the override palette do not reach it.
  if (s.in_override) {
    COLOR_copy_palette(s.fallback, s.override_palette);
    s.fallback_label = s.override_name;
  } else if (s.customer_loaded) {
    COLOR_copy_palette(s.fallback, s.customer);
    s.fallback_label = s.customer_name;
  } else {
    COLOR_copy_palette(s.fallback, s.system);
    s.fallback_label = Kora::System::L10N::Localize("COLOR", "SystemCDF", "System color definition file").str();
  }
  COLOR__init_color_lookup(DefaultPaletteLookup, DISPLAY_ask_current_color_table, DISPLAY_ask_color_table);
  COLOR__register_table_callbacks();
}

void COLOR__unregister_table_callbacks();

// Returns the module to its state before the start-up, with the same storage, so palette pointers
// handed out earlier stay valid.
void COLOR__reset_module_for_tests() {
  ModuleState& s = State();
  COLOR__unregister_table_callbacks();
  // With initialized off, the next COLOR_init_module runs in full again.
  s.initialized = s.customer_loaded = s.in_override = false;
  s.customer_name.clear();
  s.override_name.clear();
  s.fallback_label.clear();
  FillBuiltIn(s.built_in);
  // The compiled-in palette is refilled just before, as it is the source for the other four.
  for (COLOR_clr_data_t* p : {s.system, s.customer, s.override_palette, s.fallback}) COLOR_copy_palette(p, s.built_in);
  UICO__reset_loaders_for_tests();
  DISPLAY__reset_color_tables();
}
