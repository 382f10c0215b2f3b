// Names of a JT product structure: the JT file a view's user data name and where it is, the
// escaping of names for files, and the user values a view carries onto its part.
#include <kora/attr_text.h>
#include <kora/cfi_characters.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/part_foreign.h>
#include <kora/str.h>

#include <cstring>
#include <string>
#include <vector>

#include "jt/derived/jt_part_attributes.h"
#include "jt/lcxml/jt_structure_load.h"

namespace Kora::Part::ForeignJt::Structure {

namespace {

using Lcxml::Object;

// The host's limits of names.
constexpr int kNameMaxBytes = 3441;
constexpr int kNameMaxChars = 1144;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

bool EqualNoCase(const char* a, const char* b) { return a != nullptr && STR_compare_i(a, b) == 0; }

std::vector<const Object*> JtFileNameValues(const Object* object) {
  std::vector<const Object*> values;
  if (object == nullptr) return values;
  for (const Object* block : object->ChildrenOfType("UserData")) {
    if (!EqualNoCase(block->AskAttribute("name"), "JtFileName")) continue;
    for (const Object* value : block->ChildrenOfType("UserValue")) values.push_back(value);
    break;
  }
  return values;
}

bool TitleIs(const Object* value, const char* title) {
  const char* own = value->AskAttribute("title");
  return own != nullptr && std::strcmp(own, title) == 0;
}

// The text cut at a character boundary so that it fits both limits.
std::string CutToLimits(const std::string& text, int max_bytes, int max_chars) {
  size_t end = 0;
  int chars = 0;
  while (end < text.size()) {
    size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (static_cast<int>(next) > max_bytes || chars + 1 > max_chars) break;
    end = next;
    ++chars;
  }
  return text.substr(0, end);
}

int CharCount(const std::string& text) {
  int chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
  return chars;
}

bool Exceeds(const std::string& text) { return STR_exceeds_limits(text.c_str(), kNameMaxBytes, kNameMaxChars); }

// A path part that would take a name out of the folder it is put in.
bool LeavesFolder(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) return true;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return true;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return false;
}

}  // namespace

std::string FolderOfFile(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::string JtFileNameOfObject(const Object* object) {
  const std::vector<const Object*> values = JtFileNameValues(object);
  static const System::EnvironmentVariable use_context("QKII_USE_JT_FILE_CONTEXT");
  if (use_context.IsDisabled()) {
    for (const Object* value : values) {
      if (TitleIs(value, "JtFileName")) return Text(value->AskAttribute("value"));
    }
    return "";
  }
  std::string context, name;
  for (const Object* value : values) {
    if (TitleIs(value, "JtFileContext")) context = Text(value->AskAttribute("value"));
    if (TitleIs(value, "JtFileName")) name = Text(value->AskAttribute("value"));
  }
  return context + name;
}

std::optional<std::string> JtFilePathOfObject(const Object* object, const std::string& opened_file) {
  std::string name = JtFileNameOfObject(object);
  if (name.empty()) return std::nullopt;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // The structure names files beside the opened one; a name that would reach elsewhere on this
  // machine (absolute, on a drive, or climbing out with "..") is read as its leaf there.
  if (LeavesFolder(name)) {
    const size_t slash = name.find_last_of("/:");
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return std::nullopt;
    ERROR_lprintf("JT2QV: JT file name %s leaves the folder of %s, using %s there\n", name.c_str(),
                  opened_file.c_str(), leaf.c_str());
    name = leaf;
  }
  std::string path = FolderOfFile(opened_file);
  if (path.back() != '/') path += '/';
  path += name;
  if (!CFI_is_jt_file(path.c_str())) path += ".jt";
  return path;
}

std::string EscapeNameForFile(const std::string& name, bool keep_suffix) {
  std::string escaped;
  for (char c : name) {
    // "%" is escaped too, so that an escaped name never reads like another's escape.
    if (CFI_ask_character_valid(c) != CFI_CHARACTER_VALID || c == '#' || c == '&' || c == '%') {
      escaped += '%';
      escaped += std::to_string(static_cast<int>(static_cast<signed char>(c)));
    } else {
      escaped += c;
    }
  }
  if (!Exceeds(escaped)) return escaped;
  const size_t semicolon = escaped.find(';');
  if (keep_suffix && semicolon != std::string::npos) {
    const std::string head = escaped.substr(0, semicolon);
    const std::string suffix = escaped.substr(semicolon);
    const int bytes = kNameMaxBytes - static_cast<int>(suffix.size());
    const int chars = kNameMaxChars - CharCount(suffix);
    if (Exceeds(head) && bytes > 0 && chars > 0) return CutToLimits(head, bytes, chars) + suffix;
  }
  return CutToLimits(escaped, kNameMaxBytes, kNameMaxChars);
}

void CopyUserDataAttributes(const Object* object, tag_t part) {
  if (object == nullptr) return;
  for (const Object* block : object->ChildrenOfType("UserData")) {
    for (const Object* user_value : block->ChildrenOfType("UserValue")) {
      const char* title = user_value->AskAttribute("title");
      const char* value = user_value->AskAttribute("value");
      const char* type = user_value->AskAttribute("type");
      if (EqualNoCase(type, "dateTime") || title == nullptr || value == nullptr) continue;
      // The attributes the system keeps on JT parts for itself are never taken from a file.
      if (STR_compare_i(std::string(title).substr(0, 5).c_str(), "QKII_") == 0) continue;
      Attr::Desc desc;
      Attr::Attr attr;
      if (!Attr::TextToAttr(UString(title), UString(Text(type)), UString(value), &desc, &attr)) {
        ERROR_lprintf("JT2QV: user value %s of type %s does not read as its type\n", title, Text(type).c_str());
        continue;
      }
      Jt2qv::Internal::TransientModBracket bracket(part);
      try {
        if (attr.GetType() != Attr::String && Jt2qv::Internal::HasAttribute(part, title, Attr::String)) {
          Attr::RemoveUserAttributeArray(part, Attr::Desc(UString(title), Attr::String));
        }
        Attr::SetUserAttribute(part, desc, attr);
      } catch (Error::Exception& error) {
        // One value the part cannot take (a title held by an attribute of another type) costs
        // that value only.
        if (error.ShouldRethrow()) throw;
        error.AddSourcePlace(__FILE__, __LINE__, 0);
        ERROR_lprintf("JT2QV: user value %s not set on the part: error %d\n", title, error.askCode());
        error.EndCatch(0);
      }
    }
  }
}

}  // namespace Kora::Part::ForeignJt::Structure
