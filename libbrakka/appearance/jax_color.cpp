// The implementation functions of the colour automation classes and the id-class creator of
// colour objects.
#include <color.h>
#include <ja_color.h>
#include <ja_journal_text.h>
#include <kora/error.h>
#include <kora/sm.h>

#include <string>

namespace {

constexpr int kNotFound = 3520016;
constexpr int kBadValue = 3520023;

}  // namespace

namespace Kora::JAUTL {

QVColorIdClassCreator* QVColorIdClassCreator::Instance() {
  static QVColorIdClassCreator creator;
  return &creator;
}
const char* QVColorIdClassCreator::GetCreatorMethod() const { return "Colors.Find"; }
char* QVColorIdClassCreator::GetCreatorMethodArgs(int value) const {
  if (value == -1) return SM_sprintf("%d", value);
  // A palette name is the user's text: quoted for the journal language, a quote or backslash in
  // it cannot end the literal and run on as script.
  const std::string quoted = QuoteJournalText(COLOR_ask_color_label(value, 3).c_str(), JAM_get_journal_language());
  return SM_sprintf("%s", quoted.c_str());
}
tag_t QVColorIdClassCreator::GetCreatorOwningObject() const { return JAM_get_canned_tag(JAM_CANNED_TAG_WORK_PART); }
const char* QVColorIdClassCreator::GetCreatorClassName() const { return "QVOpen.ColorManager"; }

}  // namespace Kora::JAUTL

int JAX_COLOR_find(tag_t part, const char* name, int* color) {
  const int found = COLOR_ask_color_index_in_part_by_name(part, name);
  if (found < 0) ERROR_raise(__FILE__, __LINE__, kNotFound, "Not found");
  *color = found;
  return 0;
}

// A colour object is only ever a palette number: any other id would name no colour.
int JAX_COLOR_find1(tag_t, int id, int* color) {
  if (id < 0 || id >= RM_max_color) ERROR_raise(__FILE__, __LINE__, kBadValue, "Invalid color provided %d.", id);
  *color = id;
  return 0;
}

// The colour's own number, once its name is found again in the palette (a localised name that
// no longer matches answers the failure).
int JAX_COLOR_get_ID(int color, int* index) {
  const Kora::UString label = COLOR_ask_color_label(color, 1);
  if (COLOR_ask_color_index_by_name(label.c_str()) < 0) {
    *index = -1;
    return kBadValue;
  }
  *index = color;
  return 0;
}

int JAX_COLOR_get_label(int color, char** label) {
  *label = SM_string_copy(COLOR_ask_color_label(color, 1).c_str());
  return 0;
}

int JAX_COLOR_get_rgb(int color, Kora::JAM::QVColorRgb* rgb) {
  double value[3];
  COLOR_ask_color_value(color, value);
  *rgb = {value[0], value[1], value[2]};
  return 0;
}
