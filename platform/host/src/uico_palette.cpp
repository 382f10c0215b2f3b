// The host's colour service: the built-in palette of 217 colours (0 the background), the colour of
// a palette entry in a colour model, and the palette colour nearest to a given colour.
#include <kora/error.h>
#include <kora/uico.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Serves palette colours by index and finds the palette index nearest to a given colour.
// UICO_ask_color checks the index, unpacks the entry into fractions and, for models other than
// RGB, converts it with ToRgb16 and FromRgb16. UICO_ask_closest_color goes the other way, turning
// its input into RGB before comparing it with the entries. Both directions meet in 16-bit RGB
// components, so converted values carry that quantisation, while plain RGB requests bypass it. The
// table is constant, and no state is kept between calls.
struct PaletteEntry {
  const char* name;
  unsigned rgb;  // 8 bits each: red, green, blue
};

// The position in this table is the colour index that callers use, so reordering entries changes
// what stored indices mean. The list must also stay in step with UICO_COLOR_COUNT: a shorter list
// still compiles, but leaves null names that UICO_ask_color would pass to strlen.
const PaletteEntry kPalette[UICO_COLOR_COUNT] = {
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

// A component of the built-in palette: the 8-bit value over 255, rounded to 7 decimal places.
double Component(unsigned rgb, int shift) {
  // For example 0xd2 is 210, and 210 / 255 becomes 0.8235294.
  const double value = static_cast<double>((rgb >> shift) & 0xFF) / 255.0;
  return std::round(value * 1e7) / 1e7;
}

// Does not check the index; callers pass one that went through CheckIndex or comes from a loop
// bounded by the table size.
void PaletteRgb(int colour, double rgb[3]) {
  const unsigned value = kPalette[colour].rgb;
  rgb[0] = Component(value, 16);
  rgb[1] = Component(value, 8);
  rgb[2] = Component(value, 0);
}

// The colour models go through 16-bit components, as the host's conversions do.
void ToRgb16(int model, const double in[3], int rgb16[3]) {
  // The cast truncates instead of rounding: 0.5 gives 32767.5 and is stored as 32767.
  auto scale = [](double v) { return static_cast<int>(v * 65535.0); };
  if (model == UICO_MODEL_RGB) {
    for (int i = 0; i < 3; ++i) rgb16[i] = scale(in[i]);
    return;
  }
  if (model == UICO_MODEL_HSV) {
    double h = in[0];
    const double s = in[1];
    const double v = in[2];
    // Without saturation the hue has no effect, so the result is a gray of brightness v and the
    // hue is not range-checked on this path.
    if (std::fabs(s) < 1e-5) {
      rgb16[0] = rgb16[1] = rgb16[2] = scale(v);
      return;
    }
    // A hue of 360 is the same as 0, but would give sector 6, one past the last row of the table
    // below.
    if (std::fabs(h - 360.0) < 1e-5) h = 0.0;
    const double sector = h / 60.0;
    const int i = static_cast<int>(std::floor(sector));
    // A hue outside the circle leaves rgb16 unwritten, so the caller has to preset it.
    if (i < 0 || i > 5) return;
    const double f = sector - i;
    const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    // One row per 60-degree sector, holding red, green and blue. For h = 90, s = 1, v = 1 the
    // sector is 1 and f is 0.5, so q = 0.5 and p = 0; row 1 gives (0.5, 1, 0), stored as 32767,
    // 65535, 0.
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    for (int c = 0; c < 3; ++c) rgb16[c] = scale(table[i][c]);
    return;
  }
  // Any model other than RGB and HSV arrives here and is read as hue, lightness, saturation; note
  // that saturation is third here but second in HSV.
  const double h = in[0], l = in[1], s = in[2];
  // m2 and m1 are the highest and lowest component, placed evenly around the lightness. With l =
  // 0.5 and s = 1 they are 1 and 0.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  if (std::fabs(s) < 1e-5) {
    rgb16[0] = rgb16[1] = rgb16[2] = scale(l);
    return;
  }
  // Gives one component as a function of hue: it rises from m1 to m2 over the first 60 degrees,
  // holds m2 up to 180, falls back by 240 and stays at m1. The single wrap is enough for hues from
  // 0 to 360, since the offsets below move them by 120 at most.
  auto value = [&](double hue) {
    if (hue > 360) hue -= 360;
    if (hue < 0) hue += 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
  };
  // The three components read the same curve, shifted by 120 degrees. With h = 0 and m2 = 1, m1 =
  // 0, red reads it at 120 and gets 1, green at 0 and gets 0, and blue at -120, wrapped to 240,
  // and gets 0.
  rgb16[0] = scale(value(h + 120));
  rgb16[1] = scale(value(h));
  rgb16[2] = scale(value(h - 120));
}

// Needs max greater than min, as it divides by their difference; FromRgb16 handles grays before
// calling it. The largest component picks the base angle of 0, 120 or 240 degrees, and the other
// two shift it by up to 60 either way. When red ties for the largest it is chosen first, so yellow
// (1, 1, 0) gives 60.
double Hue(double r, double g, double b, double max, double min) {
  double hue = 0.0;
  if (r == max) {
    hue = (g - b) / (max - min);
  } else if (g == max) {
    hue = 2 + (b - r) / (max - min);
  } else {
    hue = 4 + (r - g) / (max - min);
  }
  hue *= 60;
  // Only the red case can go negative: (1, 0, 0.5) gives -0.5, then -30, and is returned as 330.
  return hue < 0 ? hue + 360 : hue;
}

// The output order follows the model: HSV is written as hue, saturation, value, and the remaining
// case as hue, lightness, saturation.
void FromRgb16(int model, const int rgb16[3], double out[3]) {
  const double r = rgb16[0] / 65535.0, g = rgb16[1] / 65535.0, b = rgb16[2] / 65535.0;
  if (model == UICO_MODEL_RGB) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    return;
  }
  const double max = std::fmax(r, std::fmax(g, b));
  const double min = std::fmin(r, std::fmin(g, b));
  if (model == UICO_MODEL_HSV) {
    out[2] = max;
    out[1] = max == 0 ? 0 : (max - min) / max;
    // Relies on the saturation written just above; zero means black or gray, where Hue would
    // divide by zero, so hue is set to 0.
    out[0] = out[1] == 0 ? 0 : Hue(r, g, b, max, min);
    return;
  }
  out[1] = (max + min) / 2;
  if (max - min == 0) {
    out[0] = out[2] = 0;
    return;
  }
  // Neither divisor can be zero here, because max and min differ and both lie within 0 to 1. For
  // max = 1 and min = 0.5 the lightness is 0.75 and the saturation 0.5 / 0.5 = 1.
  out[2] = out[1] <= 0.5 ? (max - min) / (max + min) : (max - min) / (2 - max - min);
  out[0] = Hue(r, g, b, max, min);
}

// Index 0, the background, passes the check, although the nearest-colour search leaves it out.
void CheckIndex(int colour) {
  if (colour < 0 || colour >= UICO_COLOR_COUNT) ERROR_internal(__FILE__, __LINE__, "Bad color index %d", colour);
}

}  // namespace

// The label is optional: pass null to skip it. Otherwise the caller receives its own heap copy of
// the name and releases it with UICO_free_label.
void UICO_ask_color(int colour, int model, char** label, double value[3]) {
  CheckIndex(colour);
  double rgb[3];
  PaletteRgb(colour, rgb);
  if (model == UICO_MODEL_RGB) {
    for (int i = 0; i < 3; ++i) value[i] = rgb[i];
  } else {
    int rgb16[3];
    ToRgb16(UICO_MODEL_RGB, rgb, rgb16);
    // Any model that is neither RGB nor HSV is treated as HLS, as it is in UICO_ask_closest_color.
    FromRgb16(model == UICO_MODEL_HSV ? UICO_MODEL_HSV : UICO_MODEL_HLS, rgb16, value);
  }
  if (label != nullptr) {
    const size_t length = std::strlen(kPalette[colour].name);
    *label = static_cast<char*>(std::malloc(length + 1));
    // The extra byte copies the terminating null.
    std::memcpy(*label, kPalette[colour].name, length + 1);
  }
}

void UICO_free_label(char* label) { std::free(label); }

// Returns 0 for a method other than 1, before looking at the colour. The search itself starts at
// 1, so a result of 0 means that no colour was picked.
int UICO_ask_closest_color(int model, const double value[3], int method) {
  if (method != 1) return 0;
  double rgb[3] = {value[0], value[1], value[2]};
  if (model != UICO_MODEL_RGB) {
    // The zeros matter: ToRgb16 writes nothing for an HSV hue out of range, such as 400 with full
    // saturation, and the search then looks for black.
    int rgb16[3] = {0, 0, 0};
    ToRgb16(model == UICO_MODEL_HSV ? UICO_MODEL_HSV : UICO_MODEL_HLS, value, rgb16);
    FromRgb16(UICO_MODEL_RGB, rgb16, rgb);
  }
  // Larger than any distance between colours with components from 0 to 1, which is at most 3 when
  // squared.
  double best = 999999.0;
  int result = 0;
  for (int colour = 1; colour < UICO_COLOR_COUNT; ++colour) {
    double entry[3];
    PaletteRgb(colour, entry);
    // The squared distance orders colours just as the true distance does, so no square root is
    // needed. Red, green and blue weigh the same.
    const double distance = (entry[0] - rgb[0]) * (entry[0] - rgb[0]) + (entry[1] - rgb[1]) * (entry[1] - rgb[1]) +
                            (entry[2] - rgb[2]) * (entry[2] - rgb[2]);
    // The strict comparison keeps the lowest index when two entries are equally near.
    if (distance < best) {
      best = distance;
      result = colour;
    }
  }
  return result;
}

int UICO_ask_color_count() { return UICO_COLOR_COUNT; }
