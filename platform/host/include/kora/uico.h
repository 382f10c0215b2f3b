// The host's colour service: palette colours by number (0 the background, 1 to 216 the colours
// objects use) in the colour models of the host, and the palette colour nearest to a colour.
#pragma once

constexpr int UICO_COLOR_COUNT = 217;
constexpr int UICO_MODEL_RGB = 0;
constexpr int UICO_MODEL_HSV = 1;
constexpr int UICO_MODEL_HLS = 2;  // any model number other than 0 and 1

// The colour of a palette entry in the model (RGB: fractions 0 to 1; HSV and HLS: hue in degrees),
// and its name in a new text that the caller frees with UICO_free_label (label may be null).
// A number outside 0 to 216 is a fatal internal error.
void UICO_ask_color(int colour, int model, char** label, double value[3]);
void UICO_free_label(char* label);
// The colour 1 to 216 nearest to the value by the sum of squared RGB differences (the lower
// number on a tie); 0 for a method other than 1.
int UICO_ask_closest_color(int model, const double value[3], int method);
int UICO_ask_color_count();
