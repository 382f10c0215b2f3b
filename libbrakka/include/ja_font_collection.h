// The automation class "QVOpen.FontCollection": the font table of a part as scripts and journals
// reach it. "this" is the part; every member works on the part's font table and answers the font
// services' codes (1855008, 1855010, 1855013, ...). A name handed out is a new SM text.
#pragma once

#include <brakka_export.h>
#include <kora/jam.h>
#include <kora/tag.h>

enum JA_FONT_COLLECTION_Type { JA_FONT_COLLECTION_Type_Qv = 0, JA_FONT_COLLECTION_Type_Standard = 1,
                               JA_FONT_COLLECTION_Type_Empty = 10 };

namespace Kora::JAM {

inline constexpr const char* kFontCollectionClass = "QVOpen.FontCollection";
constexpr unsigned int kFontCollectionInterfaceCode = 0x5F0C7A31;

class FontCollection_Interface : public IJAInterface {
 public:
  virtual int AddFont(tag_t part, const char* font_name, int* font_index) = 0;
  virtual int AddFont(tag_t part, const char* font_name, JA_FONT_COLLECTION_Type type, int* font_index) = 0;
  virtual int DoesFontExist(tag_t part, int font_index, bool* exists) = 0;
  virtual int GetFontName(tag_t part, int font_index, char** name) = 0;
  virtual int GetFontType(tag_t part, int font_index, JA_FONT_COLLECTION_Type* type) = 0;
  virtual int GetLength(tag_t part, int* number_of_fonts) = 0;
  virtual int ReplaceFont(tag_t part, int font_index, JA_FONT_COLLECTION_Type type, const char* font_name) = 0;
};

}  // namespace Kora::JAM

BRAKKA_EXPORT int JAX_FONT_add_font(tag_t part, const char* font_name, int* font_index);
BRAKKA_EXPORT int JAX_FONT_add_font1(tag_t part, const char* font_name, JA_FONT_COLLECTION_Type type, int* font_index);
BRAKKA_EXPORT int JAX_FONT_does_font_exist(tag_t part, int font_index, bool* exists);
BRAKKA_EXPORT int JAX_FONT_get_font_name(tag_t part, int font_index, char** name);
BRAKKA_EXPORT int JAX_FONT_get_font_type(tag_t part, int font_index, JA_FONT_COLLECTION_Type* type);
BRAKKA_EXPORT int JAX_FONT_get_length(tag_t part, int* number_of_fonts);
BRAKKA_EXPORT int JAX_FONT_replace_font(tag_t part, int font_index, JA_FONT_COLLECTION_Type type, const char* font_name);

extern "C" {
BRAKKA_EXPORT int X0JA_FONT_add_font(tag_t part, const char* font_name, int* font_index);
BRAKKA_EXPORT int X4JA_FONT_add_font(tag_t part, const char* font_name, JA_FONT_COLLECTION_Type type, int* font_index);
BRAKKA_EXPORT int XJA_FONT_does_font_exist(tag_t part, int font_index, bool* exists);
BRAKKA_EXPORT int XJA_FONT_get_font_name(tag_t part, int font_index, char** name);
BRAKKA_EXPORT int XJA_FONT_get_font_type(tag_t part, int font_index, JA_FONT_COLLECTION_Type* type);
BRAKKA_EXPORT int XJA_FONT_get_length(tag_t part, int* number_of_fonts);
BRAKKA_EXPORT int XJA_FONT_replace_font(tag_t part, int font_index, JA_FONT_COLLECTION_Type type, const char* font_name);
}
