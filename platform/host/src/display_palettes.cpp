// The display library's palette of each part, its refresh, system colour and graduated
// background, the colour look-ups the utility library answers through, and the legacy colour block.
#include <kora/color_data.h>
#include <kora/context.h>
#include <kora/part.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

LEGACY_common_s<8> clrcom;

namespace {

using Palette = std::array<COLOR_clr_data_t, RM_max_color>;

struct DisplayState {
  // Keyed by part tag; a palette of a part that is gone is dropped when next asked for.
  std::map<tag_t, std::unique_ptr<Palette>> palettes;
  int refreshes = 0;
  int invalidations = 0;
  int system_colour = 216;
  double graduated[4][3] = {{0.4, 0.6, 0.8}, {1.0, 1.0, 1.0}, {0.4, 0.6, 0.8}, {1.0, 1.0, 1.0}};
  COLOR_default_palette_fn_t default_palette = nullptr;
  COLOR_current_palette_fn_t current = nullptr;
  COLOR_part_palette_fn_t of_part = nullptr;
};

DisplayState& State() {
  static DisplayState state;
  return state;
}

bool SameNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

bool ParseHexCode(const char* name, double rgb[3]) {
  if (name[0] != '#' || std::strlen(name) != 7) return false;
  for (int i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  unsigned value = 0;
  if (std::sscanf(name + 1, "%6x", &value) != 1) return false;
  rgb[0] = ((value >> 16) & 0xFF) / 255.0;
  rgb[1] = ((value >> 8) & 0xFF) / 255.0;
  rgb[2] = (value & 0xFF) / 255.0;
  return true;
}

}  // namespace

COLOR_clr_data_t* DISPLAY_ask_color_table(tag_t part) {
  auto& palettes = State().palettes;
  const auto it = palettes.find(part);
  if (it == palettes.end()) return nullptr;
  if (!PART_is_part(part)) {
    palettes.erase(it);
    return nullptr;
  }
  return it->second->data();
}

COLOR_clr_data_t* DISPLAY_ask_current_color_table() {
  const tag_t work = CONTEXT_ask_work_part();
  return work == NULL_TAG ? nullptr : DISPLAY_ask_color_table(work);
}

COLOR_clr_data_t* DISPLAY_create_color_table(tag_t part) {
  if (COLOR_clr_data_t* existing = DISPLAY_ask_color_table(part)) return existing;
  if (!PART_is_part(part)) return nullptr;
  auto palette = std::make_unique<Palette>();
  for (COLOR_clr_data_t& entry : *palette) {
    entry = COLOR_clr_data_t{};
    entry.number = -1;
    entry.favorite = UICO_NO_FAVORITE;
  }
  COLOR_clr_data_t* data = palette->data();
  State().palettes[part] = std::move(palette);
  return data;
}

void gt361() { ++State().refreshes; }
int DISPLAY_ask_refresh_count() { return State().refreshes; }
int DISPLAY_ask_system_color() { return State().system_colour; }
void DISPLAY_set_system_color(int colour) { State().system_colour = colour; }

void DISPLAY_get_default_graduated_color(double colours[4][3]) {
  std::memcpy(colours, State().graduated, sizeof State().graduated);
}
void DISPLAY_set_default_graduated_color(const double colours[4][3]) {
  std::memcpy(State().graduated, colours, sizeof State().graduated);
}

void COLOR__init_color_lookup(COLOR_default_palette_fn_t default_palette, COLOR_current_palette_fn_t current,
                              COLOR_part_palette_fn_t of_part) {
  State().default_palette = default_palette;
  State().current = current;
  State().of_part = of_part;
}

void COLOR__invalidate_color_lookup(COLOR_clr_data_t*) { ++State().invalidations; }
int COLOR__ask_invalidation_count() { return State().invalidations; }

COLOR_clr_data_t* COLOR__ask_palette_of_part(tag_t part) {
  const DisplayState& state = State();
  COLOR_clr_data_t* palette = state.of_part != nullptr ? state.of_part(part) : nullptr;
  if (palette == nullptr && state.default_palette != nullptr) palette = state.default_palette();
  return palette;
}

int COLOR_ask_color_index_in_part_by_name(tag_t part, const char* name) {
  const COLOR_clr_data_t* palette = COLOR__ask_palette_of_part(part);
  if (palette == nullptr || name == nullptr) return -1;
  for (int colour = 0; colour < RM_max_color; ++colour) {
    if (std::strcmp(palette[colour].name, name) == 0) return colour;
  }
  return -1;
}

int COLOR_ask_closest_color_in_part(tag_t part, const char* name) {
  const COLOR_clr_data_t* palette = COLOR__ask_palette_of_part(part);
  if (palette == nullptr || name == nullptr) return -1;
  const int exact = COLOR_ask_color_index_in_part_by_name(part, name);
  if (exact >= 0) return exact;
  for (int colour = 0; colour < RM_max_color; ++colour) {
    if (SameNoCase(palette[colour].name, name)) return colour;
  }
  double rgb[3];
  if (!ParseHexCode(name, rgb)) return -1;
  return COLOR_nearest_entry(palette, rgb, 1, RM_max_color - 1, -1);
}

void DISPLAY__reset_color_tables() {
  DisplayState& state = State();
  state.palettes.clear();
  state.default_palette = nullptr;
  state.current = nullptr;
  state.of_part = nullptr;
  clrcom.Clear();
}
