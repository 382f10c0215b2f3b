// Names of embedded files: usage areas and their folders, store keys, internal reference names
// and the small mappings of the embedded-files dialog.
#include <embed_utils.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/sm.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace Kora::Embed::Utils {

namespace {

constexpr const char* kMarker = "EMBEDREF";
constexpr UsageArea kAreas[] = {0, 1, 2, 3};
constexpr const char* kFolders[] = {"/mathworksheet", "/ProductTemplateStudio", "/DesignLogic", "/General"};

bool IsArea(UsageArea area) { return area >= 0 && area <= 3; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Every part between separators, empty ones included.
std::vector<UString> Split(const std::string& text, char separator) {
  std::vector<UString> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

UString ReferenceName(const UString& folder, const UString& file) {
  return UString("@") + kMarker + "@" + UString(folder.str().substr(1)) + "@" + file;
}

}  // namespace

UString GetUsageAreaFolder(UsageArea area) { return IsArea(area) ? UString(kFolders[area]) : UString(); }

UsageArea GetUsageAreaOfFolder(const UString& folder) {
  for (UsageArea area : kAreas) {
    if (folder == UString(kFolders[area])) return area;
  }
  ERROR_raise(__FILE__, __LINE__, EMBED_ERR_BAD_FOLDER, "\"%s\" is no usage-area folder", folder.c_str());
}

bool IsDesignLogicArea(UsageArea area) { return area == JA_EMBED_MANAGER_BUILDER_UsageAreaTypesDesignLogic; }

char* GenerateKey(UsageArea area, const char* file_name) {
  const UString folder = GetUsageAreaFolder(area);
  const std::string name = file_name != nullptr ? file_name : "";
  if (!folder.empty() && !name.empty()) return SM_sprintf_persistent("%s/%s", folder.c_str(), name.c_str());
  return SM_sprintf_persistent("%s", folder.empty() ? name.c_str() : folder.c_str());
}

void StripUsageAreaFolder(const UString& key, UString* name, bool* found, UsageArea* area) {
  *found = false;
  *name = key;
  for (UsageArea a : kAreas) {
    const std::string prefix = std::string(kFolders[a]) + "/";
    if (key.str().compare(0, prefix.size(), prefix) == 0) {
      *name = UString(key.str().substr(prefix.size()));
      *found = true;
      *area = a;
      return;
    }
  }
}

void GenerateInternalReferenceName(const UString& key, UString& name) {
  name = UString();
  UString file;
  bool found = false;
  UsageArea area = -1;
  StripUsageAreaFolder(key, &file, &found, &area);
  if (!found) {
    ERROR_raise(__FILE__, __LINE__, EMBED_ERR_NO_AREA_FOLDER, "Store key \"%s\" has no usage-area folder", key.c_str());
  }
  name = ReferenceName(GetUsageAreaFolder(area), file);
}

void GenerateInternalReferenceNameInArea(const UString& key, UsageArea area, UString& name) {
  name = UString();
  UString file;
  bool found = false;
  UsageArea key_area = area;
  StripUsageAreaFolder(key, &file, &found, &key_area);
  const UString folder = GetUsageAreaFolder(found ? key_area : area);
  if (folder.empty()) return;
  name = ReferenceName(folder, file);
}

void SplitInternalReferenceName(const UString& name, std::vector<UString>& parts) {
  parts.clear();
  std::string text = Trim(name.str());
  if (text.size() > 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.empty() || text.front() != '@') return;
  parts = Split(text.substr(1), '@');
}

bool IsProperEmbeddedNameFormat(const UString& name) {
  std::vector<UString> parts;
  SplitInternalReferenceName(name, parts);
  return parts.size() == 3 && parts[0] == UString(kMarker) && !parts[1].empty() && !parts[2].empty();
}

UString ConvertInternalReferenceNameToStore(const UString& name) {
  if (!IsProperEmbeddedNameFormat(name)) return UString();
  std::vector<UString> parts;
  SplitInternalReferenceName(name, parts);
  return UString("/") + parts[1] + "/" + parts[2];
}

UsageArea GetInternalReferenceNameUsageArea(const UString& name) {
  if (!IsProperEmbeddedNameFormat(name)) return 0;
  std::vector<UString> parts;
  SplitInternalReferenceName(name, parts);
  return GetUsageAreaOfFolder(UString("/") + parts[1]);
}

void RemoveNlmPrefixes(UString& text) {
  std::string s = text.str();
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '#' || c == '\''; }), s.end());
  text = UString(s);
}

void GetDisplayNames(UsageArea area, const std::set<UString>& keys, std::vector<UString>& names) {
  names.clear();
  const UString folder = GetUsageAreaFolder(area);
  if (keys.empty() || folder.empty()) return;
  const std::string prefix = folder.str() + "/";
  for (const UString& key : keys) {
    std::string name = key.str();
    for (size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
      name.erase(at, prefix.size());
    names.emplace_back(name);
  }
}

int GetBrowserFilter(UsageArea area, int requested_type, UString& title) {
  static const std::set<int> kStudioFileTypes = {53, 157, 210, 221, 222, 223};
  struct Browser {
    const char* key;
    const char* text;
  };
  static constexpr Browser kBrowsers[] = {{"browserTitleText", "Mw File"},
                                          {"browserTitleText2", "Studio File"},
                                          {"browserTitleText3", "Spreadsheet File"},
                                          {"browserTitleText4", "Any File"}};
  title = UString();
  if (!IsArea(area)) return 154;
  title = System::L10N::Localize("Embed_Utils", kBrowsers[area].key, kBrowsers[area].text,
                                 "Modeling:Insert->Embed Manager");
  switch (area) {
    case 0:
      return 154;
    case 1:
      return kStudioFileTypes.count(requested_type) != 0 ? requested_type : 157;
    case 2:
      return 89;
    default:
      return 3;
  }
}

int MapUsageAreaToIndex(const std::vector<UsageArea>& areas, UsageArea area) {
  const auto it = std::find(areas.begin(), areas.end(), area);
  if (it == areas.end()) ERROR_raise(__FILE__, __LINE__, EMBED_ERR_NOT_IN_LIST, "Usage area %d is not listed", area);
  return static_cast<int>(it - areas.begin());
}

UsageArea MapIndexToUsageArea(const std::vector<UsageArea>& areas, int index) {
  if (index < 0 || static_cast<size_t>(index) >= areas.size()) {
    ERROR_raise(__FILE__, __LINE__, EMBED_ERR_NOT_IN_LIST, "No usage area at index %d", index);
  }
  return areas[static_cast<size_t>(index)];
}

}  // namespace Kora::Embed::Utils
