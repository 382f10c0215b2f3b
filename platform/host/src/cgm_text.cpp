// The graphics-metafile writer's text state.
#include <kora/cgm_text.h>

namespace {
// Keeps the text length callback, text height and view scale as process-wide values that are set
// and read back unchanged. Lengths are measured by the registered callback alone.
CGM_text_length_fn_t g_length_fn = nullptr;
double g_text_height = 0.0;
double g_view_scale = 1.0;
}  // namespace

void CGM_RegisterTextLengthFunction(CGM_text_length_fn_t function) { g_length_fn = function; }
CGM_text_length_fn_t CGM_ask_text_length_function() { return g_length_fn; }

double CGM_ask_text_length(const wchar_t* text, int length, const Kora::Vuvorov::FontList::Font& font,
                           double width_factor, double height, double gap_a, double gap_b, bool view_scaled) {
  // Without a registered callback the length is 0.0, not an error.
  if (g_length_fn == nullptr) return 0.0;
  return g_length_fn(text, length, font, width_factor, height, gap_a, gap_b, view_scaled);
}

void CGM_set_text_height(double height) { g_text_height = height; }
double CGM_ask_text_height() { return g_text_height; }
void CGM_set_view_scale(double scale) { g_view_scale = scale; }
double CGM_ask_view_scale() { return g_view_scale; }

// The registered length callback survives a reset; only height and scale return to their defaults.
void CGM_reset() {
  g_text_height = 0.0;
  g_view_scale = 1.0;
}
