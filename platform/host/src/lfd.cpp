// The line-font library's stand-in: the symbol font file in use and the installed user line fonts.
#include <kora/lfd.h>
#include <kora/pman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

const char* const LFD_DEFAULT_DEFINITION_TEXT =
    "SOLID;DASHED 6 -3;PHANTOM 12 -3 3 -3;CENTERLINE 12 -3 1 -3;DOTTED 0.5 -2";

namespace {
std::string g_symbol_file;
std::array<std::string, LFD_FONT_COUNT> g_fonts;
int g_installs = 0;
}  // namespace

void LFD_make_qk_dflt_line_font_def_current(bool work_part_set) {
  (void)work_part_set;
  const int length = static_cast<int>(std::strlen(LFD_DEFAULT_DEFINITION_TEXT));
  // The text is stored without a terminator, so lfd030 relies on the length word written next.
  std::memcpy(lfdcom.text(LFD_DEFINITION_TEXT_BYTE, length), LFD_DEFAULT_DEFINITION_TEXT, length);
  // The offset constant is in bytes while word() takes a word index, hence the division by 4.
  lfdcom.word(LFD_DEFINITION_TEXT_LENGTH / 4) = length;
}

void LFD_load_symbol_file_name_from_cust_dflts() {
  std::string name = "symbol.fnt";
  PMAN_get_string("LFD_SymbolFontFile", &name);
  // A setting that is present but empty also falls back to the default name.
  if (name.empty()) name = "symbol.fnt";
  const int length = static_cast<int>(std::min<size_t>(name.size(), LFD_SYMBOL_FILE_MAX));
  std::memcpy(lfdcom.text(LFD_SYMBOL_FILE_BYTE, length), name.data(), length);
  lfdcom.word(LFD_SYMBOL_FILE_LENGTH / 4) = length;
}

// A null, empty or overlong name gives status 1 and leaves the current symbol file in place.
void sbf30(const char* name, int* status) {
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  if (length == 0 || length > static_cast<size_t>(LFD_SYMBOL_FILE_MAX)) {
    *status = 1;
    return;
  }
  g_symbol_file = name;
  *status = 0;
}

std::string LFD_ask_symbol_file() { return g_symbol_file; }

void lfd021(const int* index, const int* length, const char* definition, const bool* parts_set, int* status) {
  (void)parts_set;
  // Counted before the checks, so rejected calls raise the install count too.
  ++g_installs;
  if (*index < 1 || *index > LFD_FONT_COUNT || *length < 0 || *length > LFD_FONT_DEFINITION_MAX) {
    *status = 1;
    return;
  }
  // Font numbers start at 1, the array at 0. A length of 0 is accepted and stores an empty
  // definition.
  g_fonts[*index - 1].assign(definition, static_cast<size_t>(*length));
  *status = 0;
}

std::string LFD_ask_installed_font(int index) {
  return index >= 1 && index <= LFD_FONT_COUNT ? g_fonts[index - 1] : std::string();
}

int LFD_ask_install_count() { return g_installs; }

void LFD_reset() {
  g_symbol_file.clear();
  g_fonts.fill(std::string());
  g_installs = 0;
}

// The output name is written only on success, so a caller's default survives a false result.
bool LFD_Get_QV_Default_Font_File_Name(std::string* name) {
  std::string value;
  if (PMAN_get_string("LFD_DefaultLineFontFile", &value) != 0 || value.empty()) return false;
  *name = value;
  return true;
}

// Unlike lfd021, index starts at 0 here. The name gets no terminator, and length stays 0 when the
// index is out of range or the text has too few entries.
void lfd030(const int* index, int* length, char* name) {
  *length = 0;
  if (*index < 0 || *index >= LFD_LIST_SIZE) return;
  // The definitions are "NAME pattern" entries separated by ';', one per list position in order.
  const int text_length = std::clamp(lfdcom.word(LFD_DEFINITION_TEXT_LENGTH / 4), 0, LFD_DEFINITION_TEXT_MAX);
  const std::string_view text(lfdcom.text(LFD_DEFINITION_TEXT_BYTE, LFD_DEFINITION_TEXT_MAX),
                              static_cast<size_t>(text_length));
  size_t start = 0;
  for (int i = 0; i < *index; ++i) {
    // Each pass steps over one separator; for the default text, index 2 skips "SOLID" and "DASHED
    // 6 -3" and arrives at PHANTOM.
    start = text.find(';', start);
    if (start == std::string_view::npos) return;
    ++start;
  }
  // For the last entry find returns npos, and the resulting huge count makes substr stop at the
  // end of the text.
  std::string_view entry = text.substr(start, text.find(';', start) - start);
  // In a blank entry find_first_not_of returns npos; the min turns that into removing the whole
  // entry.
  entry.remove_prefix(std::min(entry.size(), entry.find_first_not_of(' ')));
  entry = entry.substr(0, entry.find(' '));
  const int n = static_cast<int>(std::min<size_t>(entry.size(), LFD_LIST_NAME_MAX));
  std::memcpy(name, entry.data(), static_cast<size_t>(n));
  *length = n;
}
