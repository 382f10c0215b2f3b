// Font escapes in texts ("<F" and a font number), the fonts a drafting object's text names, and
// the drafting text fonts of the legacy display data set from customer defaults.
#include <kora/annot_fonts.h>
#include <kora/context.h>
#include <kora/legacy_commons.h>
#include <kora/pman.h>
#include <qkfont.h>

#include <cstdlib>
#include <string>

void GetFontsFromString(const Kora::UString& text, tag_t fte, int flags[]) {
  const int count = QKFONT_ask_number_of_fonts(&fte);
  const std::string& s = text.str();
  for (size_t at = s.find("<F"); at != std::string::npos; at = s.find("<F", at)) {
    at += 2;
    size_t end = at;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9' && end - at < 9) ++end;
    if (end > at) {
      const int number = std::atoi(s.substr(at, end - at).c_str());
      if (number >= 1 && number <= count) flags[number - 1] = 1;
    }
    at = end;
  }
}

int tx_get_font_info(int* object, int* selector, int flags[]) {
  const tag_t fte = QKFONT_ask_fte_of_object(static_cast<tag_t>(*object));
  const int count = QKFONT_ask_number_of_fonts(&fte);
  Kora::UString line;
  bool more = false;
  du133(object, selector, &line, &more);
  for (bool first = true; first || more; first = false) {
    if (!first) du134(object, selector, &line, &more);
    std::string text = line.str();
    if (!text.empty() && (text.back() == 3 || text.back() == 10 || text.back() == 13)) text.pop_back();
    GetFontsFromString(Kora::UString(text), fte, flags);
  }
  int set = 0;
  for (int i = 0; i < count; ++i) set += flags[i] != 0 ? 1 : 0;
  return set;
}

void tx_fixup_fonts() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  QKFONT_convert_fte_qv75(part);
  const tag_t fte = QKFONT_establish_fte(part);
  const int count = QKFONT_ask_number_of_fonts(&fte);
  static const struct {
    const char* name;
    int word;
  } kFonts[] = {{"Drafting_dimTextFont", 248},
                {"Drafting_tolTextFont", 251},
                {"Drafting_appTextFont", 254},
                {"Drafting_draftTextFont", 257}};
  for (const auto& font : kFonts) {
    cdcom.word(font.word) = 1;
    std::string text;
    if (PMAN_get_string(font.name, &text) != 0 || text.empty()) continue;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end == '\0' && std::to_string(value) == text) {
      if (value >= 1 && value <= count) cdcom.word(font.word) = static_cast<int>(value);
      continue;
    }
    int number = 0;
    const auto type = static_cast<QKFONT_font_type_t>(Kora::Annot::GlobalPreference::GetFontTypeAllowed());
    if (QKFONT_add_customer_default_font(Kora::UString::from_locale(text.c_str()), type, fte, number) == 0) {
      cdcom.word(font.word) = number;
    }
  }
}
