// Palettes of 217 numbered colours as the host's utility and display libraries share them: the
// entry record, the display library's palette of each part, the look-ups the colour module hands
// the utility library, and the legacy colour common block.
#pragma once

#include <kora/legacy_commons.h>
#include <kora/tag.h>

constexpr int RM_max_color = 217;
constexpr int QF_DISP_MAX_NAME_SIZE = 32;
constexpr int UICO_NO_FAVORITE = -1;
constexpr int COLOR_FAVORITE_SLOTS = 60;

// One palette entry; a palette is RM_max_color consecutive entries, index = colour number.
struct COLOR_clr_data_t {
  int number;
  char name[QF_DISP_MAX_NAME_SIZE + 1];
  double rgb[3];
  int favorite;  // slot 0..59 or UICO_NO_FAVORITE
};

// The entry first..last of the palette nearest to `rgb` by the sum of squared component
// differences, the lower number on a tie; `none` for an empty range.
inline int COLOR_nearest_entry(const COLOR_clr_data_t* palette, const double rgb[3], int first, int last, int none) {
  double best = 999999.0;
  int result = none;
  for (int i = first; i <= last; ++i) {
    double distance = 0.0;
    for (int c = 0; c < 3; ++c) distance += (palette[i].rgb[c] - rgb[c]) * (palette[i].rgb[c] - rgb[c]);
    if (distance < best) {
      best = distance;
      result = i;
    }
  }
  return result;
}

// The legacy colour block: word 0 the tag of the current part's colour table entity, word 1 the
// system colour number.
extern LEGACY_common_s<8> clrcom;

// ---- The display library ---------------------------------------------------------------------------
// The palette of the work part, null when there is no work part or its palette was never made.
COLOR_clr_data_t* DISPLAY_ask_current_color_table();
// The palette of a part (null for a tag that names no live part, or a part whose palette was never
// made).
COLOR_clr_data_t* DISPLAY_ask_color_table(tag_t part);
// Makes the part's palette when it has none (every entry number -1, empty name, black, no slot)
// and answers it; the palette goes with the part.
COLOR_clr_data_t* DISPLAY_create_color_table(tag_t part);
// Redraws after a palette change; counted for the tests.
void gt361();
int DISPLAY_ask_refresh_count();
// The display library's system colour (216 at load).
int DISPLAY_ask_system_color();
void DISPLAY_set_system_color(int colour);
// The four colours of the default graduated background (top and bottom of the shaded view, top
// and bottom of the wireframe view).
void DISPLAY_get_default_graduated_color(double colours[4][3]);
void DISPLAY_set_default_graduated_color(const double colours[4][3]);

// ---- The utility library's look-ups ----------------------------------------------------------------
using COLOR_default_palette_fn_t = COLOR_clr_data_t* (*)();
using COLOR_current_palette_fn_t = COLOR_clr_data_t* (*)();
using COLOR_part_palette_fn_t = COLOR_clr_data_t* (*)(tag_t part);
// The colour module hands over its default palette and the display library's two palette asks.
void COLOR__init_color_lookup(COLOR_default_palette_fn_t default_palette, COLOR_current_palette_fn_t current,
                              COLOR_part_palette_fn_t of_part);
// Drops what the utility library cached of a palette; counted for the tests.
void COLOR__invalidate_color_lookup(COLOR_clr_data_t* palette);
int COLOR__ask_invalidation_count();
// The palette the look-ups give for a part: its own, else the default palette; null before the
// colour module handed them over.
COLOR_clr_data_t* COLOR__ask_palette_of_part(tag_t part);
// The number of the colour whose name is `name` exactly in the part's palette (the lowest number
// on a tie), else -1.
int COLOR_ask_color_index_in_part_by_name(tag_t part, const char* name);
// The colour of the part's palette that best answers a colour name: the colour of that exact
// name, else of that name without regard to case, else, for a "#rrggbb" code, the colour 1..216
// nearest to it in RGB (the lower number on a tie); -1 when none answers.
int COLOR_ask_closest_color_in_part(tag_t part, const char* name);

// Forgets every part's palette and the look-ups (tests that need a pristine process).
void DISPLAY__reset_color_tables();
