// The section-curve display colour preference.
#include <kora/section_display.h>

namespace {
// Holds one colour for the whole process; setting a value outside 1 to 216 returns an error code
// and leaves it unchanged.
int& Colour() {
  static int colour = DSP_DEFAULT_SECTION_COLOUR;
  return colour;
}
}  // namespace

void dsp594(int* colour) {
  if (colour) *colour = Colour();
}

int DSP_set_section_colour(int colour) {
  if (colour < 1 || colour > 216) return DSP_ERR_BAD_COLOUR;
  Colour() = colour;
  return 0;
}

void DSP__reset_section_colour() { Colour() = DSP_DEFAULT_SECTION_COLOUR; }
