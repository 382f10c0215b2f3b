// The implementation functions of "QVOpen.Preferences.PartSketch": the null tag is refused before
// the sketcher is asked; every change goes through the update guard, named after its function.
#include <ja_preferences_part_sketch.h>
#include <ja_result_codes.h>
#include <kora/jautl_update.h>
#include <kora/sketcher.h>

namespace {

using Kora::Automation::JA_ERR_MISSING_OBJECT;

int AskColor(tag_t part, int* color, int (*ask)(tag_t)) {
  if (part == NULL_TAG) return JA_ERR_MISSING_OBJECT;
  *color = ask(part);
  return 0;
}

int SetColor(tag_t part, int color, void (*set)(tag_t, int), const char* change) {
  if (part == NULL_TAG) return JA_ERR_MISSING_OBJECT;
  JAUTL_UPDATE__ensure_update_protected(change);
  set(part, color);
  return 0;
}

}  // namespace

#define JA_PART_SKETCH_PREFS_JAX(Y, P, suffix, journal, argument, kind, ask, set)                       \
  int JAX_PART_SKETCH_PREFS_get_##suffix(tag_t part, int* color) { return AskColor(part, color, ask); } \
  int JAX_PART_SKETCH_PREFS_set_##suffix(tag_t part, int color) {                                       \
    return SetColor(part, color, set, "JAX_PART_SKETCH_PREFS_set_" #suffix);                            \
  }
JA_PART_SKETCH_PREFS_COLORS(JA_PART_SKETCH_PREFS_JAX, PART_SKETCH_PREFS, _)
