// Services around a translation: where a part's JT file lies and its leaf name, file-name
// sanitising, the part name handed to the translator, finding a tessellation configuration file,
// escaping reference-set names, texture-quality words, studio mode and loading parts by name.
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/dss_view.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_loading.h>
#include <kora/part_name_generator.h>
#include <kora/qkmgr.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <lvtrans.h>
#include <strings.h>

#include <cstring>
#include <fstream>
#include <string>

#include "translate/lvtrans_names_internal.h"

namespace Kora::Lvtrans {

// A failed query and an option without a value both come back as "", so callers cannot tell them
// apart. The text is copied before the host's string is freed, and the integer the query also
// fills is dropped.
std::string ConfigOption(const char* name) {
  int integer = 0;
  char* value = nullptr;
  std::string text;
  if (LVTRANS_QK_get_config_option(name, &integer, &value) == 0 && value != nullptr) text = value;
  SM_free(value);
  return text;
}

// The characters replaced are the base set plus the "Add" option less the "Delete" option.
// Deletion comes last, so a character in both lists stays as it is: set ":", add "/" and delete
// ":" turn "a:b/c" into "a:b_c". The switch matches only "true" and "TRUE"; with any other
// spelling the text returns unchanged.
std::string SanitizeFileName(const std::string& text) {
  const std::string enabled = ConfigOption("autoNameSanitize");
  if (enabled != "true" && enabled != "TRUE") return text;
  std::string set = ConfigOption("FilenameSanitizeSet");
  for (const char c : ConfigOption("FilenameSanitizeSetAdd")) {
    if (set.find(c) == std::string::npos) set += c;
  }
  for (const char c : ConfigOption("FilenameSanitizeSetDelete")) {
    // The base set comes straight from an option and may repeat a character, so every occurrence
    // has to go.
    for (size_t at = set.find(c); at != std::string::npos; at = set.find(c)) set.erase(at, 1);
  }
  std::string out = text;
  for (const char c : set) {
    for (char& o : out) {
      if (o == c) o = '_';
    }
  }
  return out;
}

}  // namespace Kora::Lvtrans

namespace {

// The host's callers know a file-layer failure, code 1020000 + n or host number -n, as 640000 + n.
constexpr int kHostFileErrorBase = 640000;
// With the file layer's base at 1020000 this is 380000: code 1020005 becomes 640005, and so does
// host number -5, through 640000 - (-5).
constexpr int kFileLayerToHostOffset = CFI_ERR_BASE - kHostFileErrorBase;

bool DebugLevel1() { return RDEBUG_ask_flag("LVTRANS_jt", 1) != 0; }

// An unset environment variable arrives here as an empty name and counts as no file.
bool Opens(const std::string& file) {
  if (file.empty()) return false;
  std::ifstream in(file);
  return static_cast<bool>(in);
}

}  // namespace

// Either output may be null when the caller doesn't want it. The specification is validated only
// when the folder is asked for. Both results are host memory that passes to the caller.
void LVTRANS_QK_ask_jt_dir_and_leaf(const char* part_file_spec, const char* refset_name, char** folder, char** leaf) {
  const std::string spec = part_file_spec != nullptr ? part_file_spec : "";
  if (folder != nullptr) {
    std::string directory, name;
    int code = CFI_validate_fspec(spec.c_str());
    if (code == 0) code = CFI_split_fspec(spec.c_str(), &directory, &name);
    if (code != 0) {
      const int raised = code > 0 ? code - kFileLayerToHostOffset : kHostFileErrorBase - code;
      ERROR_raise(__FILE__, __LINE__, raised, "Failed to split filespec \"%s\"", spec.c_str());
    }
    *folder = SM_string_copy(directory.c_str());
  }
  if (leaf == nullptr) return;
  const auto names = Kora::Part::PartNameGenerator::GenerateBaseFileNames({Kora::UString(spec)});
  const auto found = names.find(spec);
  // A specification the generator names nothing for still gets a leaf, from an empty base.
  std::string base = found != names.end() ? found->second.utf8_str() : "";
  // Only the base is sanitised; the reference-set name is appended later, as given.
  if (RTENV_ask_qkmanager_active() && Kora::Lvtrans::ConfigOption("appendQJIdentifiers") == "UNIQUE_ITEM_IDENTIFIERS") {
    base = Kora::Lvtrans::SanitizeFileName(base);
  }
  if (MACH__checking_level > 0 && refset_name == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "ref_set != 0");
  // "None" means the whole part only in a merged translation. Otherwise it is a suffix like any
  // other name, so base "bracket" gives "bracket__None".
  const bool whole_part =
      refset_name == nullptr || (std::strcmp(refset_name, "None") == 0 && LVTRANS_QK_check_for_Vismerge());
  *leaf = SM_string_copy(whole_part ? base.c_str() : (base + "__" + refset_name).c_str());
}

// A null part leaves both outputs untouched, and with the manager active the folder is never
// written, so callers should preset both pointers.
void LVTRANS_QK_get_part_name(tag_t part, char** name, char** folder) {
  if (part == NULL_TAG) return;
  const char* file = PART_ask_filename_of_part(part);
  const std::string file_name = file != nullptr ? file : "";
  if (RTENV_ask_qkmanager_active()) {
    char number[QKMGR_MAX_PART_NUMBER + 1] = "", revision[QKMGR_MAX_REVISION + 1] = "";
    char type[QKMGR_MAX_PART_TYPE + 1] = "", part_name[QKMGR_MAX_PART_NAME + 1] = "";
    QKMGR_decode_part_filename(file_name.c_str(), number, revision, type, part_name);
    const std::string mode_option = Kora::Lvtrans::ConfigOption("appendQJIdentifiers");
    // An unset or unknown option value falls to mode 2.
    const int mode = mode_option == "UNIQUE_ITEM_IDENTIFIERS" ? 0 : mode_option == "QV_DISPLAY_NAME" ? 1 : 2;
    const Kora::UString identifier(number);
    char* generated = LVTRANS_QK_generate_OSFileName(&identifier, file_name.c_str(), mode, revision, nullptr, true, false);
    if (name != nullptr) {
      *name = generated;
    } else {
      // The name is generated even when nobody wants it, so it must be freed here; otherwise the
      // caller owns it.
      SM_free(generated);
    }
    return;
  }
  std::string directory, leaf;
  CFI_split_fspec(file_name.c_str(), &directory, &leaf);
  if (name != nullptr) *name = SM_string_copy(leaf.c_str());
  if (folder != nullptr) *folder = SM_string_copy(directory.c_str());
}

// Tells only whether a file can be opened, not which one. The environment variable's file is tried
// first, then two names relative to the current directory, then the folder under the base
// directory.
bool LVTRANS_QK_check_config_file() {
  if (Opens(Kora::System::EnvironmentVariable("QKII_LV_TESS_CONFIG_FILE").GetValue())) return true;
  if (Opens("tessQK.config") || Opens("tess.config")) return true;
  const std::string base_dir = Kora::System::EnvironmentVariable("QKII_BASE_DIR").GetValue();
  if (base_dir.empty()) return false;
  std::string folder, file;
  if (CFI_merge_filespec(base_dir.c_str(), "lvtrans", 100, &folder) != 0) return false;
  if (CFI_merge_filespec(folder.c_str(), "tessQK", 270, &file) != 0) return false;
  return Opens(file);
}

Kora::UString LVTRANS_QK_cleanseRefsetname(const char* name) {
  std::string out;
  for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c) {
    // The backslash is escaped too, so that one already in the name stays distinct from an added
    // one: "A,B=C" becomes "A\,B\=C".
    if (*c == ',' || *c == '=' || *c == '\\') out += '\\';
    out += *c;
  }
  return Kora::UString(out);
}

// Returns string literals, which the caller must not free.
const char* LVTRANS_QK_map_enum_to_texture_quality(int value) {
  switch (value) {
    case LVTRANS_TEXTURE_LOW:
      return "LOW";
    case LVTRANS_TEXTURE_HIGH:
      return "HIGH";
    default:
      return "NONE";
  }
}

// Case is ignored. "true" counts as LOW, so it maps back as "LOW"; null and unknown words give
// NONE.
int LVTRANS_QK_map_texture_quality_to_enum(const char* word) {
  if (word == nullptr) return LVTRANS_TEXTURE_NONE;
  if (strcasecmp(word, "true") == 0 || strcasecmp(word, "LOW") == 0) return LVTRANS_TEXTURE_LOW;
  if (strcasecmp(word, "HIGH") == 0) return LVTRANS_TEXTURE_HIGH;
  return LVTRANS_TEXTURE_NONE;
}

// Studio rendering (style 5) is this display's style of photo-realistic surfaces.
bool LVTRANS_QK_isStudioMode() {
  const tag_t view = DSS_VIEW_ask_work_view();
  if (view == NULL_TAG) return false;
  int style = 0;
  DSS_VIEW_ask_rendering_style(view, &style);
  return style == 5;
}

// Answers NULL_TAG when loading raises a standard exception, so callers must test the tag instead
// of catching an error.
tag_t LVTRANS_QK_load_part(const char* file_name) {
  const char* file = file_name != nullptr ? file_name : "";
  if (DebugLevel1()) ERROR_lprintf("++++LVTRANS : Laoding part %s.\n", file);
  if (PART_is_part_loaded_tol(file)) {
    if (DebugLevel1()) ERROR_lprintf("++++LVTRANS : Part is aleady loaded...Nothing to do.\n");
    return PART_ask_part_of_filename(file);
  }
  tag_t part = NULL_TAG;
  PART_load_status_s status;
  try {
    PART_load(file, &part, &status);
  } catch (const std::exception& e) {
    // The conversion gives any standard exception an error code for the trace.
    const Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    if (DebugLevel1()) {
      ERROR_lprintf("++++LVTRANS : Exception %d while loading part [%s].\n", error.askCode(), file);
    }
    // The load may have set the tag before it raised.
    part = NULL_TAG;
  }
  PART_free_load_status(&status);
  return part;
}
