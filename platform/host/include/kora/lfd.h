// The host's line-font library as the part-stored line-font table sees it: the symbol font file,
// the ten user line fonts, and the lfdcom positions that hold them. The part-stored table itself
// (entity type 53, subtype 36) is the library's font table parameter class.
#pragma once

#include <kora/legacy_commons.h>

#include <string>

// lfdcom positions (bytes unless named words). User line fonts are numbered 1 to 10.
constexpr int LFD_FONT_COUNT = 10;
constexpr int LFD_DEFINITION_TEXT_BYTE = 23012;  // the definition text, its length at 23008
constexpr int LFD_DEFINITION_TEXT_LENGTH = 23008;
constexpr int LFD_DEFINITION_TEXT_MAX = 3444;
constexpr int LFD_NAME_BYTE = 21204;  // name i at 21204 + 36(i - 1), length at 22928 + 4(i - 1)
constexpr int LFD_NAME_LENGTH = 22928;
constexpr int LFD_NAME_MAX = 33;
constexpr int LFD_FONT_DEFINITION_BYTE = 21564;  // definition i at 21564 + 132(i - 1), length at 22968 + 4(i - 1)
constexpr int LFD_FONT_DEFINITION_LENGTH = 22968;
constexpr int LFD_FONT_DEFINITION_MAX = 132;
constexpr int LFD_SYMBOL_FILE_BYTE = 26468;  // the symbol font file name, its length at 26464
constexpr int LFD_SYMBOL_FILE_LENGTH = 26464;
constexpr int LFD_SYMBOL_FILE_MAX = 3468;
constexpr int LFD_FONT_WORDS = 5721;  // words 5721 to 5730, one per font
constexpr int LFD_STATE_WORD = 7485;
// The line font list (Kora::Part::LineFontApi positions 0 to 10) and the longest name lfd030
// answers for a position.
constexpr int LFD_LIST_SIZE = 11;
constexpr int LFD_LIST_NAME_MAX = 30;

// The definition text of the host's default line fonts.
extern const char* const LFD_DEFAULT_DEFINITION_TEXT;

// Makes the default line-font definition text current in lfdcom (the flag: a work part is set).
void LFD_make_qk_dflt_line_font_def_current(bool work_part_set);
// Puts the customer default "LFD_SymbolFontFile" (default "symbol.fnt") in lfdcom as the symbol
// font file name.
void LFD_load_symbol_file_name_from_cust_dflts();
// Makes the name the symbol font file in use. Status 0, or 1 for an empty or too long name.
void sbf30(const char* name, int* status);
std::string LFD_ask_symbol_file();
// Installs user line font `index` (1 to 10) from its definition. Status 0, or 1 for a bad index
// or length.
void lfd021(const int* index, const int* length, const char* definition, const bool* parts_set, int* status);
// The installed definition of user line font `index` ("" when none), and how often lfd021 ran.
std::string LFD_ask_installed_font(int index);
int LFD_ask_install_count();
void LFD_reset();

// The host's default line font definition file: true with its name when the customer default
// "LFD_DefaultLineFontFile" names one, else false and the name left as it was.
bool LFD_Get_QV_Default_Font_File_Name(std::string* name);
// The name of the font at position `index` (0 to 10) in the current line font definitions (the
// definition text in lfdcom): its length (0 when the definitions have no entry there or the index
// is outside the list) and the characters (at most LFD_LIST_NAME_MAX, not terminated).
void lfd030(const int* index, int* length, char* name);
