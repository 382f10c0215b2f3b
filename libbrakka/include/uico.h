// The colour models of the palette (RGB, HSV, HLS), asking and setting a palette colour in a
// model, the colour nearest to a value, and the loaders of the customer, override and system
// colour definition files.
#pragma once

#include <brakka_export.h>
#include <kora/color_data.h>

constexpr int UICO_COLOR_COUNT = RM_max_color;
constexpr int UICO_MODEL_RGB = 0;
constexpr int UICO_MODEL_HSV = 1;
constexpr int UICO_MODEL_HLS = 2;  // any model number other than 0 and 1

// RGB: red, green, blue (0..1); HSV: hue in degrees, saturation, value; HLS: hue in degrees,
// lightness, saturation. rgb16 is the common intermediate form (0..65535).
struct UICO_parms_t {
  int input_model;
  int output_model;
  double input[3];
  double output[3];
  int rgb16[3];
};

// The host's file specification: a length and the characters of a file name.
struct FSPEC {
  int length;
  char name[4096];
};

BRAKKA_EXPORT void UICO_model_to_model(UICO_parms_t* parms);
// The colour of the current palette in the model and its label (style 2 of COLOR_ask_color_label)
// as a new SM text the caller frees (label may be null). A colour outside 0..216 is an internal
// error.
BRAKKA_EXPORT void UICO_ask_color(int colour, int model, char** label, double value[3]);
BRAKKA_EXPORT void UICO_free_label(char* label);
BRAKKA_EXPORT void UICO_set_color(int colour, int model, const char* name, const double value[3]);
// The colour 1..216 nearest to the value by the sum of squared RGB differences (the lower number
// on a tie); 0 for a method other than 1.
BRAKKA_EXPORT int UICO_ask_closest_color(int model, const double value[3], int method);
BRAKKA_EXPORT int UICO_ask_closest_color(COLOR_clr_data_t* palette, int model, const double value[3], int method);
BRAKKA_EXPORT int UICO_ask_color_count();

// Reads a colour definition file into the palette (count: 217): 0, a colour message code or a
// host file status.
BRAKKA_EXPORT int UICO_load_cdf(FSPEC* file, int count, COLOR_clr_data_t* palette, int* lines_read);
BRAKKA_EXPORT bool UICO_ask_customer_default_color(COLOR_clr_data_t* palette, char** file_name);
BRAKKA_EXPORT bool UICO_ask_override_color(COLOR_clr_data_t* palette, char** file_name);
BRAKKA_EXPORT void UICO_ask_system_default_color(COLOR_clr_data_t* palette);
// Each loader tries until its first failure; tests start them again.
void UICO__reset_loaders_for_tests();
