// Character fonts of parts: the font table entity of a part with its font entries and the font
// table parameter, the QKFONT_* services over them, the process-wide stroke font cache, and the
// font escapes of texts. Font numbers count from 1 (at most 300); 0 stands for the default stroke
// font. Font types: 0 stroke font, 1 standard family, 9 any (asked only), 10 empty slot.
#pragma once

#include <brakka_export.h>
#include <kora/font_list.h>
#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/om_sub_object.h>
#include <kora/qkfont_files.h>
#include <kora/rm.h>
#include <kora/ustring.h>

#include <vector>

using QKFONT_font_type_t = Kora::Vuvorov::FontList::FontType;
constexpr QKFONT_font_type_t QKFONT_QV = Kora::Vuvorov::FontList::QV;
constexpr QKFONT_font_type_t QKFONT_STANDARD = Kora::Vuvorov::FontList::Standard;
constexpr QKFONT_font_type_t QKFONT_ANY = Kora::Vuvorov::FontList::Any;
constexpr QKFONT_font_type_t QKFONT_EMPTY = Kora::Vuvorov::FontList::Empty;

constexpr int QKFONT_MAX_FONTS = 300;
constexpr int QKFONT_TABLE_TYPE = 27;
constexpr int QKFONT_PARAMETER_SUBTYPE = 36;

// Codes of the font message table (1855000, span 5000) and those used beyond it.
constexpr int QKFONT_ERR_BASE = 1855000;
constexpr int QKFONT_ERR_CORRUPT_FILE = 1855002;
constexpr int QKFONT_ERR_BAD_BINARY = 1855004;
constexpr int QKFONT_ERR_CASE_DUPLICATES = 1855007;
constexpr int QKFONT_ERR_NOT_FOUND = 1855008;
constexpr int QKFONT_ERR_NO_LIBRARY = 1855009;
constexpr int QKFONT_ERR_BAD_NUMBER = 1855010;
constexpr int QKFONT_ERR_NOT_INITIALISED = 1855012;
constexpr int QKFONT_ERR_BAD_TYPE = 1855013;
constexpr int QKFONT_ERR_NO_TABLE = 1855016;
constexpr int QKFONT_ERR_NO_FILE = 1855017;
constexpr int QKFONT_ERR_NO_FONT_REF = 1855018;
constexpr int QKFONT_ERR_BAD_LAYOUT = 1855019;

namespace Kora {

// One font of a table: its name and type.
class BRAKKA_EXPORT QKFONT_entry : public OM::SubObject {
 public:
  QKFONT_entry(OM::ClassIdentifier class_id, void* argument);
  ~QKFONT_entry() override;
  void InitCreate(const UString& name, QKFONT_font_type_t type);
  // Type 1 names are display names, kept as family names.
  void SetFontName(const UString& name);
  UString GetFontName() const;
  UString GetFontNameInternal() const;
  void SetFontNameInternal(const UString& name);
  void SetFontType(QKFONT_font_type_t type);
  QKFONT_font_type_t GetFontType() const { return static_cast<QKFONT_font_type_t>(m_fontType); }

  char* m_fontName = nullptr;
  int32_t m_fontType = QKFONT_EMPTY;
  static OM::AttributeId m_fontNameAttId;
  static OM::AttributeId m_fontTypeAttId;
};

class BRAKKA_EXPORT QKFONT_entryFactory {
 public:
  static QKFONT_entry* Create(const UString& name, QKFONT_font_type_t type);
};

// The font table of a part (entity type 27): element i - 1 is font number i.
class BRAKKA_EXPORT QKFONT_table : public RM_entity {
 public:
  QKFONT_table(OM::ClassIdentifier class_id, void* argument);
  ~QKFONT_table() override;
  int GetNumFonts() const;
  QKFONT_entry* GetFontElem(int index) const;  // 0-based; OM_ERR_INDEX_OUT_OF_RANGE beyond
  void SetFontElem(int index, QKFONT_entry* entry);
  void SetNumFonts(int count);
  const OM::PointerVla& GetFontsRange() const { return m_fonts; }
  void AddFont(int number, const UString& name, QKFONT_font_type_t type);
  void EditFont(int number, const UString& name, QKFONT_font_type_t type);
  UString GetFontName(int number) const;
  bool GetFontType(int number, QKFONT_font_type_t* type) const;
  // Turns the string records of the older storage into entries.
  void ConvertFTE();

  int check_validity() override;
  void post_load() override;
  void cascade_post_load() override;

  OM::PointerVla m_fonts;
  static OM::AttributeId m_fontsAttId;

 private:
  int implement_check_validity();
  void implement_post_load();
};

// The part-stored line-font table parameter (53/36): its records mirror lfdcom.
class BRAKKA_EXPORT QKFONT_table_parameter : public ES_base_parameter {
 public:
  QKFONT_table_parameter(OM::ClassIdentifier class_id, void* argument);
  ~QKFONT_table_parameter() override;
  void UpdateCommonFromEntity() override;
  void UpdateEntityFromCommon() override;
};

BRAKKA_EXPORT extern OM::ClassIdentifier QKFONT_entryClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKFONT_tableClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier QKFONT_table_parameterClassId;

}  // namespace Kora

// The string records of the older storage: one font name per element, all stroke fonts.
constexpr int QKFONT_OLD_NAME_RECORD = 460102;

// A font list handed to callers (QKFONT_free_font_table_info frees it).
struct QKFONT_table_info_s {
  int count = 0;
  int* numbers = nullptr;  // SM array
  std::vector<Kora::Vuvorov::FontList::Font>* fonts = nullptr;
};

// ---- Tables of parts ----
BRAKKA_EXPORT tag_t QKFONT_ask_fte_tag_of_part(tag_t part);
BRAKKA_EXPORT tag_t QKFONT_ask_fte_of_object(tag_t object);
BRAKKA_EXPORT tag_t QKFONT_establish_fte(tag_t part);
BRAKKA_EXPORT int QKFONT_ask_fonts_of_part(tag_t part);
BRAKKA_EXPORT int QKFONT_ask_number_of_fonts(const tag_t* fte);
BRAKKA_EXPORT void QKFONT_init_part(tag_t part);
BRAKKA_EXPORT void QKFONT_convert_fte(tag_t part);
BRAKKA_EXPORT void QKFONT_convert_fte_qv75(tag_t part);
BRAKKA_EXPORT void QKFONT_delete_extra_entities(tag_t part);
BRAKKA_EXPORT void QKFONT_remove_unused(tag_t part);

// ---- Adding and changing ----
BRAKKA_EXPORT int QKFONT_add_font(const Kora::UString& name, QKFONT_font_type_t type, tag_t fte, int* number);
BRAKKA_EXPORT int QKFONT_add_customer_default_font(const Kora::UString& name, QKFONT_font_type_t type, tag_t fte,
                                                   int& number);
BRAKKA_EXPORT int QKFONT_replace_font(const Kora::UString& name, QKFONT_font_type_t type, int number, tag_t fte);
BRAKKA_EXPORT bool QKFONT_make_font_valid(int number, QKFONT_font_type_t type, tag_t fte);
BRAKKA_EXPORT void QKFONT_add_merged_fonts(tag_t source_fte, tag_t target_fte, bool* changed, std::vector<int>& map);
BRAKKA_EXPORT int QKFONT_MapFontBetweenParts(tag_t source_part, tag_t target_part, int number);
BRAKKA_EXPORT void QKFONT_map_entity(tag_t entity, const std::vector<int>& map);

// ---- Questions ----
BRAKKA_EXPORT Kora::UString QKFONT_ask_font_name(int number, tag_t fte);
BRAKKA_EXPORT Kora::UString QKFONT_ask_font_display_name(int number, tag_t fte, Kora::UString* substitute);
BRAKKA_EXPORT bool QKFONT_ask_font_type(int number, tag_t fte, QKFONT_font_type_t* type);
BRAKKA_EXPORT bool QKFONT_is_font(int number, tag_t fte);
BRAKKA_EXPORT int QKFONT_ask_font_number(const Kora::UString& name, tag_t fte);
BRAKKA_EXPORT int QKFONT_ask_first_valid_font(tag_t fte, int number, Kora::UString* name, QKFONT_font_type_t* type);
BRAKKA_EXPORT Kora::UString QKFONT_ask_default_font(QKFONT_font_type_t* type);
BRAKKA_EXPORT bool QKFONT_ask_standard_font_default_family(Kora::UString& family);
BRAKKA_EXPORT bool QKFONT_ask_standard_font_defaults(Kora::UString& family, Kora::UString& style, int* size);
BRAKKA_EXPORT void QKFONT_ask_family_list(std::vector<Kora::UString>* families);
BRAKKA_EXPORT bool QKFONT_ask_styles(const Kora::UString& family, std::vector<Kora::UString>* styles);
BRAKKA_EXPORT bool QKFONT_ask_filename(const Kora::UString& family, const Kora::UString& style, Kora::UString* file,
                                       int algorithm);
BRAKKA_EXPORT bool QKFONT_ask_filename(tag_t fte, int number, const Kora::UString& style, Kora::UString* file,
                                       int algorithm);
BRAKKA_EXPORT void QKFONT_ask_font_table_info(tag_t fte, QKFONT_table_info_s* info);
BRAKKA_EXPORT void QKFONT_free_font_table_info(QKFONT_table_info_s* info);
BRAKKA_EXPORT int QKFONT_find_font_in_list(int number, const char** names, int count, tag_t fte);
BRAKKA_EXPORT int QKFONT_find_font_in_list(int number, std::vector<Kora::Vuvorov::FontList::Font> fonts, tag_t fte);
BRAKKA_EXPORT int QKFONT_find_font_in_list(int number, std::vector<Kora::UString> names, tag_t fte);
BRAKKA_EXPORT int QKFONT_GetFontRefFromIndexAndStyle(int number, const Kora::UString& style,
                                                     Kora::Vuvorov::FontRef** ref);
BRAKKA_EXPORT int QKFONT_GetFontRefFromIndexStyleAndLayout(int number, const Kora::UString& style,
                                                           Kora::Vuvorov::FontList::LayoutType layout,
                                                           Kora::Vuvorov::FontRef** ref);
BRAKKA_EXPORT void QKFONT_ValidateStandardFontIndex(int number);

// ---- Start-up ----
BRAKKA_EXPORT void QKFONT_init_module();

// ---- The stroke font cache ----
struct QKFONT_metrics_s {
  int width = 0;
  int left_class = 0;
  int right_class = 0;
};
BRAKKA_EXPORT void QKFONT_ask_stroke_data(unsigned short character, tag_t fte, int number, int** strokes, int* count);
BRAKKA_EXPORT void QKFONT_ask_width(unsigned short character, tag_t fte, int number, QKFONT_metrics_s* metrics);
BRAKKA_EXPORT QKFONT_font_header_s QKFONT_ask_font_header(int number, tag_t fte);
BRAKKA_EXPORT void QKFONT_ask_library_list(QKFONT_table_info_s* info);
BRAKKA_EXPORT void QKFONT_start_pattern_display(const QKFONT_table_info_s* info);
BRAKKA_EXPORT void QKFONT_end_pattern_display();
BRAKKA_EXPORT void QKFONT_close_all();

// ---- Font escapes of texts ----
BRAKKA_EXPORT void GetFontsFromString(const Kora::UString& text, tag_t fte, int flags[]);
// Marks the fonts the text lines of a drafting object name (its part's table) and answers how
// many of the table's flags are set.
BRAKKA_EXPORT int tx_get_font_info(int* object, int* selector, int flags[]);
BRAKKA_EXPORT void tx_fixup_fonts();
