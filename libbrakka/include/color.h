// The colour module: the palettes it keeps for the process, the current palette and its colours,
// the part's colour table entity, changes written into it, the override mode, colour definition
// files, the legacy colour routines and the module's start-up.
#pragma once

#include <brakka_export.h>
#include <kora/color_data.h>
#include <kora/rm.h>
#include <kora/ustring.h>

// Messages of the colour module (3120000 on, span 5000).
constexpr int COLOR_ERR_BASE = 3120000;
constexpr int COLOR_ERR_UNEXPECTED = 3120000;
constexpr int COLOR_ERR_NOT_AVAILABLE = 3120001;
constexpr int COLOR_ERR_CORRUPT = 3120002;
constexpr int COLOR_ERR_INSUFFICIENT_DATA = 3120003;
constexpr int COLOR_ERR_OUT_OF_RANGE = 3120004;
constexpr int COLOR_ERR_CANNOT_OPEN = 3120005;
constexpr int COLOR_ERR_EXISTS = 3120006;
constexpr int COLOR_ERR_CANNOT_SAVE = 3120007;
constexpr int COLOR_ERR_NO_HEADER = 3120008;

// Palette types of COLOR_copy_palette_by_type.
constexpr int COLOR_PALETTE_SYSTEM = 1;
constexpr int COLOR_PALETTE_CUSTOMER = 2;
constexpr int COLOR_PALETTE_BUILT_IN = 3;

// The colour table entity: entity type 28, subtype 0; its palette lives in its records.
constexpr int COLOR_TABLE_ENTITY_TYPE = 28;
// Record keys of the table: a colour record of 19 units per colour (red, green and blue at unit
// positions 7, 11 and 15, the legacy integer at 19), the names as one text element per colour,
// and the favourites list (one integer per slot).
constexpr int COLOR_RECORD_KEY = (19 << 16) | (1 << 5);
constexpr int COLOR_NAME_KEY = 2 << 5;
constexpr int COLOR_FAVORITES_KEY = (1 << 16) | (3 << 5);
constexpr int COLOR_FIELD_RED = 7;
constexpr int COLOR_FIELD_GREEN = 11;
constexpr int COLOR_FIELD_BLUE = 15;
constexpr int COLOR_FIELD_LEGACY = 19;

namespace Kora {
class COLOR_table : public RM_entity {
 public:
  COLOR_table(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
};
extern OM::ClassIdentifier COLOR_tableClassId;
}  // namespace Kora

// ---- Queries -----------------------------------------------------------------------------------------
BRAKKA_EXPORT int COLOR_ask_color_count();
BRAKKA_EXPORT COLOR_clr_data_t* COLOR__ask_current_palette_with_name(char** label);
BRAKKA_EXPORT COLOR_clr_data_t* COLOR_ask_current_cdf(char** label);
BRAKKA_EXPORT void COLOR_ask_color_value(int colour, double rgb[3]);
BRAKKA_EXPORT void COLOR_ask_color_value(COLOR_clr_data_t* palette, int colour, double rgb[3]);
BRAKKA_EXPORT Kora::UString COLOR_ask_color_label(int colour, int mode);
BRAKKA_EXPORT int COLOR_ask_color_index_by_name(const char* name);
BRAKKA_EXPORT char* COLOR_ask_hex_color_code(int colour);
BRAKKA_EXPORT void COLOR_ask_quick_colors(COLOR_clr_data_t* palette, int quick[COLOR_FAVORITE_SLOTS]);
BRAKKA_EXPORT int COLOR_find_closest_color(COLOR_clr_data_t* clr, COLOR_clr_data_t* palette, int start_index,
                                           int end_index, int unused);
BRAKKA_EXPORT bool COLOR_ask_customer_default_exists();
BRAKKA_EXPORT char* COLOR_ask_customer_default_name();
BRAKKA_EXPORT bool COLOR_ask_in_override();
BRAKKA_EXPORT char* COLOR_ask_override_data(COLOR_clr_data_t* palette);

// ---- Palette copies ---------------------------------------------------------------------------------
BRAKKA_EXPORT COLOR_clr_data_t* COLOR_create_table();
BRAKKA_EXPORT void COLOR_copy_palette(COLOR_clr_data_t* to, const COLOR_clr_data_t* from);
BRAKKA_EXPORT void COLOR_copy_palette_by_type(COLOR_clr_data_t* to, int type);
BRAKKA_EXPORT void COLOR_copy_preferred_palette(COLOR_clr_data_t* to);

// ---- Changes ------------------------------------------------------------------------------------------
BRAKKA_EXPORT void COLOR_set_color_data(COLOR_clr_data_t* palette);
BRAKKA_EXPORT bool COLOR_set_color_favorite(int colour, int slot);
BRAKKA_EXPORT bool COLOR_set_color_name(int colour, const Kora::UString& name);
BRAKKA_EXPORT bool COLOR_set_color_value(int colour, const double rgb[3]);
BRAKKA_EXPORT bool COLOR_set_override_mode(const char* file_name, COLOR_clr_data_t* palette);
BRAKKA_EXPORT void COLOR_unset_override_mode();

// ---- Packed RGB integers (red in bits 16-23, green 8-15, blue 0-7) ----------------------------------------
BRAKKA_EXPORT int COLOR_convert_double_to_rgb(const double rgb[3]);
BRAKKA_EXPORT void COLOR_convert_double_to_rgb(double rgb[3], int* packed);
BRAKKA_EXPORT void COLOR_convert_rgb_to_double(int packed, double rgb[3]);
BRAKKA_EXPORT void COLOR_convert_int_to_rgb_intarr(int packed, int rgb[3]);
BRAKKA_EXPORT int COLOR_convert_rgb_intarr_to_int(const int rgb[3]);

// ---- Colour definition files ----------------------------------------------------------------------------
BRAKKA_EXPORT int COLOR_save_file(const char* file_name, COLOR_clr_data_t* palette);
BRAKKA_EXPORT int COLOR_decode_formatted_string(const char* line, COLOR_clr_data_t* entry);
// `line` must hold at least COLOR_CDF_LINE_MAX + 1 characters.
constexpr int COLOR_CDF_LINE_MAX = 132;
BRAKKA_EXPORT void COLOR_format_table_string(COLOR_clr_data_t* palette, int colour, char* line);

// ---- Start-up -----------------------------------------------------------------------------------------------
BRAKKA_EXPORT void COLOR_init_module();

// ---- Legacy routines (every argument by address) ----------------------------------------------------------
extern "C" {
BRAKKA_EXPORT void clr000();
BRAKKA_EXPORT void clr005(tag_t* table);
BRAKKA_EXPORT void clr008();
BRAKKA_EXPORT void clr033();
BRAKKA_EXPORT void es2801(const tag_t* table, const int* length, const char* name, const double* red,
                          const double* green, const double* blue);
BRAKKA_EXPORT void es2802(const tag_t* table, const int* record, const int* value);
// The label is cut to ES2805_LABEL_MAX characters; `text` has room for that and the terminator.
constexpr int ES2805_LABEL_MAX = 132;
BRAKKA_EXPORT void es2805(const int* table, const int* colour, int* length, char* text);
BRAKKA_EXPORT void es2806(const tag_t* table, const int* colour, double* red, double* green, double* blue);
BRAKKA_EXPORT void es2807(const tag_t* table, int* count);
}

// ---- Inside the library ---------------------------------------------------------------------------------------
// The module's own palettes and the part palette, for the module's files.
COLOR_clr_data_t* COLOR__built_in_palette();
COLOR_clr_data_t* COLOR__system_palette();
COLOR_clr_data_t* COLOR__customer_palette();
COLOR_clr_data_t* COLOR__default_palette();
COLOR_clr_data_t* COLOR__ask_part_palette(char** label);
void COLOR__normalize_favorites(COLOR_clr_data_t* palette);
// The table entity of the work part (clrcom word 0 when it names the work part's table, else the
// first table found in the work part, then noted in clrcom); NULL_TAG when it has none.
tag_t COLOR__ask_current_table();
tag_t COLOR__find_table_in_part(tag_t part);
void COLOR__update_color_data(bool force);
void COLOR__create_table_in_part();
void COLOR__convert_v17(tag_t table);
bool COLOR__ask_background_override(double rgb[3]);
// Trace tokens.
bool COLOR__trace();
bool COLOR__trace_detail();
// Resets the module to its state at load (tests that need a pristine process).
void COLOR__reset_module_for_tests();
