// The host's font list over the character font directory, and the display library's text
// defaults.
#include <kora/font_list.h>
#include <kora/pman.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {
std::string FoldCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

std::string FONT_ask_character_font_directory() {
  std::string directory;
  PMAN_get_string(FONT_DIRECTORY_DEFAULT, &directory);
  return directory;
}

bool FONT_merge_font_fspec(const char* name, int file_type, std::string* fspec) {
  fspec->clear();
  const std::string directory = FONT_ask_character_font_directory();
  const char* extension = file_type == FONT_FILE_TYPE_STROKE    ? FONT_STROKE_FILE_EXTENSION
                          : file_type == FONT_FILE_TYPE_LIBRARY ? ".lib"
                                                                : nullptr;
  if (directory.empty() || name == nullptr || *name == '\0' || extension == nullptr) return false;
  const std::string leaf = name;
  if (leaf.find('/') != std::string::npos || leaf == "." || leaf == "..") return false;
  // Font names compare without case, and start-up refuses two stroke files that differ only by
  // case, so the directory's file whose name matches without case is the font's file; the literal
  // join stands when none matches (the caller then reports the file it could not open).
  *fspec = (fs::path(directory) / (leaf + extension)).string();
  std::error_code ec;
  if (fs::is_regular_file(*fspec, ec)) return true;
  const std::string wanted = FoldCase(leaf + extension);
  if (fs::is_directory(directory, ec)) {
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
      if (entry.is_regular_file(ec) && FoldCase(entry.path().filename().string()) == wanted) {
        *fspec = entry.path().string();
        return true;
      }
    }
  }
  return true;
}

namespace Kora::Vuvorov {
namespace {

struct StandardFile {
  std::string family, display, style, file;
};

// The directory's files of one extension, in name order.
std::vector<fs::path> FilesWith(const char* extension) {
  std::vector<fs::path> files;
  const std::string directory = FONT_ask_character_font_directory();
  std::error_code ec;
  if (directory.empty() || !fs::is_directory(directory, ec)) return files;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The standard font files, in family then file-name order; a description without a family is
// no font.
std::vector<StandardFile> StandardFiles() {
  std::vector<StandardFile> files;
  for (const fs::path& path : FilesWith(FONT_STANDARD_FILE_EXTENSION)) {
    std::ifstream in(path);
    StandardFile f;
    f.file = path.string();
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
      if (key == "family") f.family = value;
      if (key == "display") f.display = value;
      if (key == "style") f.style = value;
    }
    if (f.family.empty()) continue;
    if (f.display.empty()) f.display = f.family;
    if (f.style.empty()) f.style = "Regular";
    files.push_back(f);
  }
  std::stable_sort(files.begin(), files.end(),
                   [](const StandardFile& a, const StandardFile& b) { return a.family < b.family; });
  return files;
}

}  // namespace

std::vector<UString> FontList::GetStrokeFontNames() {
  std::vector<UString> names;
  for (const fs::path& path : FilesWith(FONT_STROKE_FILE_EXTENSION)) names.emplace_back(path.stem().string());
  return names;
}

std::vector<UString> FontList::GetFamilyNames() {
  std::vector<UString> names;
  for (const StandardFile& f : StandardFiles()) {
    if (names.empty() || names.back().str() != f.family) names.emplace_back(f.family);
  }
  return names;
}

std::vector<FontList::Font> FontList::GetAllFonts() {
  std::vector<Font> fonts;
  for (const UString& name : GetStrokeFontNames()) fonts.push_back({name, QV});
  for (const UString& family : GetFamilyNames()) fonts.push_back({GetDisplayNameFromFamilyName(family), Standard});
  return fonts;
}

bool FontList::IsValidFamilyName(const UString& family) {
  const std::vector<UString> names = GetFamilyNames();
  return std::find(names.begin(), names.end(), family) != names.end();
}

UString FontList::GetFamilyNameFromDisplayName(const UString& display) {
  for (const StandardFile& f : StandardFiles()) {
    if (f.display == display.str()) return UString(f.family);
  }
  return display;
}

UString FontList::GetDisplayNameFromFamilyName(const UString& family) {
  for (const StandardFile& f : StandardFiles()) {
    if (f.family == family.str()) return UString(f.display);
  }
  return family;
}

bool FontList::GetStyles(const UString& family, std::vector<UString>* styles) {
  styles->clear();
  for (const StandardFile& f : StandardFiles()) {
    if (f.family == family.str()) styles->emplace_back(f.style);
  }
  return !styles->empty();
}

bool FontList::GetFileName(const UString& family, const UString& style, UString* file, int algorithm) {
  *file = UString();
  const StandardFile* first = nullptr;
  const std::vector<StandardFile> files = StandardFiles();
  for (const StandardFile& f : files) {
    if (f.family != family.str()) continue;
    if (first == nullptr) first = &f;
    if (f.style == style.str()) {
      *file = UString(f.file);
      return true;
    }
  }
  if (algorithm == 1 && first != nullptr) {
    *file = UString(first->file);
    return true;
  }
  return false;
}

FontRef* FontList::LookUpFontRef(const UString& file, LayoutType layout) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<FontRef>> refs;
  std::error_code ec;
  if (layout < Simple || layout > ComplexVertical || !fs::is_regular_file(file.str(), ec)) return nullptr;
  auto& ref = refs[{file.str(), layout}];
  if (!ref) ref = std::make_unique<FontRef>(file, layout);
  return ref.get();
}

UString FontList::GetStyleName(int index) {
  static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
  return index >= 0 && index < 4 ? UString(kNames[index]) : UString();
}

}  // namespace Kora::Vuvorov

void Kora::Display::TextParam::Defaults::GetFamilyStyleSize(UString& family, UString& style, int& size) {
  std::string text;
  PMAN_get_string("Text_FontFamily", &text);
  family = Vuvorov::FontList::GetFamilyNameFromDisplayName(UString(text));
  text = "Regular";
  PMAN_get_string("Text_FontStyle", &text);
  style = UString(text.empty() ? "Regular" : text);
  size = 12;
  PMAN_ask_int("Text_FontSize", &size);
}
