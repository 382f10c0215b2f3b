// Names of render materials: bounded copies, the directory a part's material files live in under
// the working material path, and the Iray+ XML file of a material there.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <kora/zlib_entries.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "materials/material_part_table_internal.h"
#include "materials/mattex_internal.h"

namespace mattex {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Device names that no directory may take.
bool IsReservedName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::array<const char*, 4> plain = {"con", "prn", "aux", "nul"};
  if (std::find_if(plain.begin(), plain.end(), [&](const char* n) { return lower == n; }) != plain.end()) return true;
  return lower.size() == 4 && (lower.rfind("com", 0) == 0 || lower.rfind("lpt", 0) == 0) && lower[3] >= '1' &&
         lower[3] <= '9';
}

// The Adler-32 of the bytes continued over them a second time.
unsigned long DoubleAdler(const std::string& bytes) {
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  const auto length = static_cast<uInt>(bytes.size());
  return Z_adler32_fast(Z_adler32_fast(1, data, length), data, length);
}

// The last `chars` characters of a UTF-8 text (all of it when it has fewer).
std::string LastChars(const std::string& text, int chars) {
  size_t at = text.size();
  for (int n = 0; n < chars && at > 0;) {
    --at;
    if (!IsContinuation(static_cast<unsigned char>(text[at]))) ++n;
  }
  return text.substr(at);
}

// At most `bytes` bytes of the text, ending on a whole character.
std::string FirstBytes(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t at = bytes;
  while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) --at;
  return text.substr(0, at);
}

// The base name of a part file under data management: the number and revision of a managed part
// (which no folder qualifies), the legal base name of any other file.
void UseManagedBaseName(const char* part_file_name, std::string* folder, std::string* leaf) {
  if (part_file_name == nullptr) return;
  char* base = nullptr;
  if (QKMGR_is_managed_file_name_string(part_file_name)) {
    // A managed part is its number and revision wherever it is kept.
    char number[QKMGR_MAX_PART_NUMBER + 1];
    char revision[QKMGR_MAX_REVISION + 1];
    QKMGR_decode_part_filename(part_file_name, number, revision, nullptr, nullptr);
    char* valid_number = QKMGR_generate_valid_string(number, QKMGR_VALID_PART_NUMBER);
    char* valid_revision = QKMGR_generate_valid_string(revision, QKMGR_VALID_REVISION);
    base = SM_sprintf("%s_%s", valid_number, valid_revision);
    SM_free(valid_number);
    SM_free(valid_revision);
    folder->clear();
  } else {
    base = QKMGR_legal_base_name(part_file_name);
  }
  *leaf = TextOf(base);
  SM_free(base);
}

}  // namespace

std::string CutToChars(const std::string& text, int chars) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i])) && n++ == chars) return text.substr(0, i);
  }
  return text;
}

void CopyBounded(char* buffer, int bytes, const char* text) {
  const std::string kept = FirstBytes(TextOf(text), static_cast<size_t>(bytes - 1));
  std::memcpy(buffer, kept.data(), kept.size());
  buffer[kept.size()] = '\0';
}

std::string FitFileName(const char* text) {
  std::string s = TextOf(text);
  if (s.size() <= static_cast<size_t>(SH_FILE_CHARS)) return s;
  char buffer[SH_FILE_BYTES];
  CopyBounded(buffer, SH_FILE_BYTES, s.c_str());
  return buffer;
}

void CheckAssertion(bool holds, const char* file, int line, const char* expression) {
  if (MACH__checking_level != 0 && !holds) ERROR_report_assertion(file, line, "%s", expression);
}

std::string UserNameOf(tag_t entity) { return Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(entity)).str(); }

}  // namespace mattex

std::string MATTEX__short_part_leaf(const char* part_file_name) {
  std::string folder, leaf;
  CFI_split_fspec(part_file_name, &folder, &leaf);
  // Windows-style separators of stored names count as separators too.
  if (const size_t back = leaf.rfind('\\'); back != std::string::npos) {
    folder += "/" + leaf.substr(0, back);
    leaf = leaf.substr(back + 1);
  }
  if (const size_t dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) leaf.resize(dot);
  if (RTENV_ask_qkmanager_active()) mattex::UseManagedBaseName(part_file_name, &folder, &leaf);
  if (leaf.empty() || leaf == "." || leaf == "..") {
    ERROR_note(__FILE__, __LINE__, "generateValidTmpDirectoryName() got NULL baseString.");
    return "";
  }
  // A short valid leaf stays readable; the folder's checksum keeps parts of one name in two
  // folders apart.
  char folder_mark[24] = "";
  if (!folder.empty()) std::snprintf(folder_mark, sizeof folder_mark, "_%lx", mattex::DoubleAdler(folder));
  if (leaf.size() < 41 && !mattex::IsReservedName(leaf) && CFI_validate_fspec(leaf.c_str()) == 0) {
    return leaf + folder_mark;
  }
  // Built whole: the last sixteen characters may take up to four bytes each.
  char checksum[24];
  std::snprintf(checksum, sizeof checksum, "_%lx_", mattex::DoubleAdler(folder + leaf));
  // A leaf of fewer than sixteen characters (a reserved name) has no last characters to add.
  const std::string last = mattex::LastChars(leaf, 16);
  const bool sixteen = mattex::CutToChars(leaf, 15) != leaf;
  return mattex::FirstBytes(leaf, 16) + checksum + (sixteen ? last : "") + folder_mark;
}

std::string mattex::UnnamedPartMaterialDir(tag_t part) {
  const char* name = PART_ask_name(part);
  if (name == nullptr || *name == '\0') return "";
  // A dot in a part's name is no extension (new parts "gear.left" and "gear.right" are two parts), and
  // the mark keeps it apart from a file of that leaf saved without a folder.
  const std::string whole = std::string(name) + ".";
  std::string leaf = MATTEX__short_part_leaf(whole.c_str());
  if (leaf.empty()) return "";
  char mark[24];
  std::snprintf(mark, sizeof mark, "_new_%lx", mattex::DoubleAdler(name));
  return std::string(SH_get_working_material_path()) + leaf + mark;
}

std::string MATTEX__working_material_dir(tag_t part) {
  const char* file = PART_ask_filename_of_tag(part);
  // A part never saved has its name only.
  if (file == nullptr || *file == '\0') return mattex::UnnamedPartMaterialDir(part);
  const std::string leaf = MATTEX__short_part_leaf(file);
  if (leaf.empty()) return "";
  return std::string(SH_get_working_material_path()) + leaf;
}

std::string MATTEX__iray_material_xml_path(tag_t material) {
  if (material == NULL_TAG || RM_ask_entity_type(material) != RM_material_type ||
      MATTEX_read_material_type(material) != mattex::kIrayPlusMaterialType) {
    return "";
  }
  const std::string dir = MATTEX__working_material_dir(OM_ask_owning_part(TAG_ask_pointer_of_tag(material)));
  if (dir.empty()) return "";
  // The name the material part table writes the file under.
  return dir + "/" + material_table::MaterialFileNameOf(material) + ".xml";
}
