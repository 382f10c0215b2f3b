// The host's font list: the stroke fonts of the character font directory and the standard font
// families described there, the conversions between a family's display name and its family name,
// the files of a family's styles and the font references the text renderer draws with; and the
// text defaults of the display library.
#pragma once

#include <kora/ustring.h>

#include <string>
#include <vector>

// The customer default naming the character font directory. The directory holds one file per
// stroke font, "<name>.cfn" (file type 105), and one description per standard font file,
// "<any>.sfd": text lines "family=<family name>", "display=<display name>", "style=<style>".
inline constexpr const char* FONT_DIRECTORY_DEFAULT = "Fonts_CharacterFontDirectory";
// The host file types of a stroke font file and of a font library file.
constexpr int FONT_FILE_TYPE_STROKE = 105;
constexpr int FONT_FILE_TYPE_LIBRARY = 76;
inline constexpr const char* FONT_STROKE_FILE_EXTENSION = ".cfn";
inline constexpr const char* FONT_STANDARD_FILE_EXTENSION = ".sfd";

// The directory in use: the customer default's value, "" when it has none.
std::string FONT_ask_character_font_directory();
// The full path of a font of the directory: the directory merged with the name and the file type's
// extension (105 ".cfn", 76 ".lib"). False, with the path empty, when no directory is set, the
// name is empty or holds a path separator, or the type is neither.
bool FONT_merge_font_fspec(const char* name, int file_type, std::string* fspec);

namespace Kora::Vuvorov {

class FontRef;

class FontList {
 public:
  enum FontType { QV = 0, Standard = 1, Any = 9, Empty = 10 };
  // Layouts of a font reference: 0 the simple layout, 1 and 2 the complex ones.
  enum LayoutType { Simple = 0, Complex = 1, ComplexVertical = 2 };

  struct Font {
    UString name;
    FontType type = Empty;
  };

  // Every font the directory offers: the stroke fonts (type 0, by file name without the extension,
  // in name order), then the standard families (type 1, by display name, in family-name order).
  static std::vector<Font> GetAllFonts();
  // The stroke font names, in name order.
  static std::vector<UString> GetStrokeFontNames();
  // The standard family names, in order, each once.
  static std::vector<UString> GetFamilyNames();
  static bool IsValidFamilyName(const UString& family);
  // The family of a display name; a name that is no display name is given back unchanged.
  static UString GetFamilyNameFromDisplayName(const UString& display);
  // The display name of a family; a name that is no family is given back unchanged.
  static UString GetDisplayNameFromFamilyName(const UString& family);
  // The styles of a family, in file-name order; false for no family.
  static bool GetStyles(const UString& family, std::vector<UString>* styles);
  // The file describing the family's style; `algorithm` 1 takes the family's first style when the
  // style is not found. False, with the file empty, when there is none.
  static bool GetFileName(const UString& family, const UString& style, UString* file, int algorithm);
  // The reference of an existing standard font file for the layout, made once per file and layout
  // and kept for the process; null for a missing file or a layout above 2.
  static FontRef* LookUpFontRef(const UString& file, LayoutType layout);
  // The host's style names 0 to 3: "Regular", "Bold", "Italic", "Bold Italic"; "" otherwise.
  static UString GetStyleName(int index);
};

class FontRef {
 public:
  FontRef(UString file, FontList::LayoutType layout) : file_(std::move(file)), layout_(layout) {}
  const UString& File() const { return file_; }
  FontList::LayoutType Layout() const { return layout_; }

 private:
  UString file_;
  FontList::LayoutType layout_;
};

}  // namespace Kora::Vuvorov

namespace Kora::Display::TextParam {
// The display library's text defaults: the customer defaults "Text_FontFamily" (the family's
// display name), "Text_FontStyle" (default "Regular") and "Text_FontSize" (default 12).
class Defaults {
 public:
  static void GetFamilyStyleSize(UString& family, UString& style, int& size);
};
}  // namespace Kora::Display::TextParam
