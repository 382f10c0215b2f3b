// The colour models: conversions between RGB, HSV and HLS through 16-bit components, a palette
// colour asked or set in a model, and the palette colour nearest to a value.
#include <color.h>
#include <kora/error.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <uico.h>

#include <cmath>
#include <string>

namespace {

// Converts every colour by way of three 16-bit integers in UICO_parms_t: ToRgb16 reduces the input
// model to them, then FromRgb16 expands them into the output model, so the order of the two is
// fixed. Even RGB to RGB is therefore cut to steps of 1/65535; Scale truncates, so 0.5 becomes
// 32767. The palette calls reach this through Convert, which hides the parameter block. Asking and
// matching read a palette, while setting writes the part's records first and refreshes the palette
// from them afterwards.
int Scale(double v) { return static_cast<int>(v * 65535.0); }

void ToRgb16(UICO_parms_t* p) {
  const double* in = p->input;
  int* rgb16 = p->rgb16;
  if (p->input_model == UICO_MODEL_RGB) {
    for (int i = 0; i < 3; ++i) rgb16[i] = Scale(in[i]);
    return;
  }
  if (p->input_model == UICO_MODEL_HSV) {
    double h = in[0];
    const double s = in[1], v = in[2];
    // A grey has no meaningful hue, so it is settled before the hue is looked at, and even an
    // out-of-range hue is accepted here.
    if (std::fabs(s) < 1e-5) {
      rgb16[0] = rgb16[1] = rgb16[2] = Scale(v);
      return;
    }
    // 360 degrees is the same red as 0; left alone it would give sector 6 and be turned away
    // below.
    if (std::fabs(h - 360.0) < 1e-5) h = 0.0;
    const double sector = h / 60.0;
    const int i = static_cast<int>(std::floor(sector));
    // A hue outside the circle leaves rgb16 as the caller set it, which is zeros when the call
    // comes from Convert.
    if (i < 0 || i > 5) return;
    const double f = sector - i;
    const double pp = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    // One row per 60-degree sector. Hue 90 with s = v = 1 gives sector 1 and f = 0.5, so q = 0.5
    // and pp = 0, and row 1 yields (0.5, 1, 0).
    const double table[6][3] = {{v, t, pp}, {q, v, pp}, {pp, v, t}, {pp, q, v}, {t, pp, v}, {v, pp, q}};
    for (int c = 0; c < 3; ++c) rgb16[c] = Scale(table[i][c]);
    return;
  }
  if (p->input_model != UICO_MODEL_HLS) return;
  const double h = in[0], l = in[1], s = in[2];
  // m2 is the largest component and m1 the smallest. With l = 0.25 and s = 1 they are 0.5 and 0.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  if (std::fabs(s) < 1e-5) {
    rgb16[0] = rgb16[1] = rgb16[2] = Scale(l);
    return;
  }
  // Red and blue are read 120 degrees either side of the hue, so one turn is added or taken off:
  // hue 300 asks red at 420, which wraps to 60 and gives m2.
  auto value = [&](double hue) {
    if (hue > 360) hue -= 360;
    if (hue < 0) hue += 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
  };
  rgb16[0] = Scale(value(h + 120));
  rgb16[1] = Scale(value(h));
  rgb16[2] = Scale(value(h - 120));
}

// The caller must make sure that max is above min, as their difference is the divisor. A negative
// angle is turned once: (1, 0, 0.5) gives -30, returned as 330.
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
  return hue < 0 ? hue + 360 : hue;
}

void FromRgb16(UICO_parms_t* p) {
  const double r = p->rgb16[0] / 65535.0, g = p->rgb16[1] / 65535.0, b = p->rgb16[2] / 65535.0;
  double* out = p->output;
  const double max = std::fmax(r, std::fmax(g, b));
  const double min = std::fmin(r, std::fmin(g, b));
  switch (p->output_model) {
    case UICO_MODEL_RGB:
      out[0] = r;
      out[1] = g;
      out[2] = b;
      return;
    case UICO_MODEL_HSV:
      out[2] = max;
      // Black would divide by zero, so its saturation is set to 0, which in turn keeps Hue from
      // being called for it.
      out[1] = max == 0 ? 0 : (max - min) / max;
      out[0] = out[1] == 0 ? 0 : Hue(r, g, b, max, min);
      return;
    case UICO_MODEL_HLS:
      out[1] = (max + min) / 2;
      if (max - min == 0) {
        out[0] = out[2] = 0;
        return;
      }
      // The divisor changes at half lightness so that saturation can reach 1 on both sides: (1,
      // 0.5, 0.5) has lightness 0.75 and gives 0.5 / 0.5 = 1.
      out[2] = out[1] <= 0.5 ? (max - min) / (max + min) : (max - min) / (2 - max - min);
      out[0] = Hue(r, g, b, max, min);
      return;
    default:
      return;
  }
}

// Any number other than 0 and 1 is taken as HLS; there is no error result.
int ModelOf(int model) {
  if (model == 0) return UICO_MODEL_RGB;
  return model == 1 ? UICO_MODEL_HSV : UICO_MODEL_HLS;
}

// The input is copied first, so in and out may be the same array. The zeroed arrays keep the
// result defined when ToRgb16 returns without writing.
void Convert(int from, int to, const double in[3], double out[3]) {
  UICO_parms_t parms{ModelOf(from), ModelOf(to), {in[0], in[1], in[2]}, {0, 0, 0}, {0, 0, 0}};
  UICO_model_to_model(&parms);
  for (int c = 0; c < 3; ++c) out[c] = parms.output[c];
}

}  // namespace

void UICO_model_to_model(UICO_parms_t* parms) {
  ToRgb16(parms);
  FromRgb16(parms);
}

// The label is a fresh copy that the caller releases with UICO_free_label; pass null when it is
// not wanted.
void UICO_ask_color(int colour, int model, char** label, double value[3]) {
  double rgb[3];
  COLOR_ask_color_value(colour, rgb);
  Convert(UICO_MODEL_RGB, model, rgb, value);
  if (label != nullptr) *label = SM_string_copy(COLOR_ask_color_label(colour, 2).c_str());
}

void UICO_free_label(char* label) { SM_free(label); }

void UICO_set_color(int colour, int model, const char* name, const double value[3]) {
  if (colour < 0 || colour >= RM_max_color) {
    ERROR_internal(__FILE__, __LINE__, "Invalid color provided %d.", colour);
  }
  const tag_t table = COLOR__ask_current_table();
  // Without a current table there is nothing to write to, and the call ends silently.
  if (table == NULL_TAG) return;
  double rgb[3];
  Convert(model, UICO_MODEL_RGB, value, rgb);
  // Colour 0 is stored in record 1, so the record number is always one higher.
  const int record = colour + 1, one = 1;
  // Colour 0 keeps its name, although its components are still written below.
  if (colour >= 1 && name != nullptr) RM_rewrite_string_element(table, COLOR_NAME_KEY, record, name);
  const int fields[3] = {COLOR_FIELD_RED, COLOR_FIELD_GREEN, COLOR_FIELD_BLUE};
  for (int c = 0; c < 3; ++c) rm433(&table, &COLOR_RECORD_KEY, &record, &fields[c], &one, &rgb[c]);
  // The records were written whatever the mode: the part's palette follows them now, or it would
  // be older than its records once override mode ends, and the next change would write it back.
  COLOR__update_color_data(true);
}

int UICO_ask_closest_color(COLOR_clr_data_t* palette, int model, const double value[3], int method) {
  // Only method 1 is supported. The 0 returned for the others cannot be mistaken for a match, as
  // the search starts at colour 1.
  if (method != 1) return 0;
  double rgb[3];
  Convert(model, UICO_MODEL_RGB, value, rgb);
  // A null palette means the current one, which is the override palette while that mode is on.
  const COLOR_clr_data_t* colours = palette != nullptr ? palette : COLOR__ask_current_palette_with_name(nullptr);
  return COLOR_nearest_entry(colours, rgb, 1, RM_max_color - 1, 0);  // colour 0 is never chosen
}

int UICO_ask_closest_color(int model, const double value[3], int method) {
  return UICO_ask_closest_color(nullptr, model, value, method);
}

// Counts colour 0 too, so it is one more than COLOR_ask_color_count returns.
int UICO_ask_color_count() { return RM_max_color; }
