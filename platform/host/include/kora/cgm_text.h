// The graphics-metafile writer's text: the text-length function a library registers, the text
// height the writer sets for what it writes next, and the view scale of the view being written.
#pragma once

#include <kora/font_list.h>

// (text, length, font, width factor, height, gap a, gap b, view scaled) -> length.
using CGM_text_length_fn_t = double (*)(const wchar_t* text, int length, const Kora::Vuvorov::FontList::Font& font,
                                         double width_factor, double height, double gap_a, double gap_b,
                                         bool view_scaled);
// Replaces the registered function (null: none).
void CGM_RegisterTextLengthFunction(CGM_text_length_fn_t function);
CGM_text_length_fn_t CGM_ask_text_length_function();
// The length the registered function gives; 0.0 when none is registered.
double CGM_ask_text_length(const wchar_t* text, int length, const Kora::Vuvorov::FontList::Font& font,
                           double width_factor, double height, double gap_a, double gap_b, bool view_scaled);
void CGM_set_text_height(double height);
double CGM_ask_text_height();
// The scale of the view being written (1.0 unless set).
void CGM_set_view_scale(double scale);
double CGM_ask_view_scale();
void CGM_reset();
