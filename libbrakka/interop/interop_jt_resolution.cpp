// The JT files that show parts to the viewer: native files, mirror folders and the visualization
// datasets of managed parts.
#include <interop/interop_jt_resolution_internal.h>
#include <interop/interop_jt_spec.h>
#include <kora/dm_feature_query.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/pman.h>
#include <kora/qkmgr_jt.h>
#include <kora/rdebug.h>
#include <kora/refset_defaults.h>
#include <kora/refset_names.h>
#include <kora/rm_lvdset.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <lvtrans.h>
#include <qkinterop.h>
#include <qkinterop_jt.h>
#include <qkinterop_session.h>

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <optional>

namespace {


// The three settings are read on first use and then kept. An unset optional means "not read yet",
// which is distinct from a setting that was read and found empty or false.
std::optional<std::string> g_mirror_base;
std::optional<bool> g_revert_allowed;
std::optional<std::string> g_app_name;

constexpr int kErrInvalidWebServer = QKINTEROP_ERR_INVALID_WEB_SERVER;
constexpr int kErrNoAppName = QKINTEROP_ERR_NO_APP_NAME;
constexpr const char* kAppNameSetting = "QKMGR_WebServerAppName";

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...) {
  if (RDEBUG_ask_flag("QKINTEROP_TRACE", 1) != 1) return;
  va_list args;
  va_start(args, format);
  char* text = SM_vsprintf(format, args);
  va_end(args);
  // The finished text goes through "%s", so a percent sign in a file or dataset name is not taken
  // for a format directive.
  QKINTEROP_trace("%s", text != nullptr ? text : "");
  SM_free(text);
}

// An empty value is cached as well, so a session without a mirror base looks the variable up once.
// The reference refers to the cache itself and stays good until ResetSessionSettings.
const std::string& MirrorBase() {
  if (!g_mirror_base) g_mirror_base = Kora::System::EnvironmentVariable("QKII_LUMIVUE_DIR").GetValue();
  return *g_mirror_base;
}

// The variable's sense is negative: reverting is allowed exactly when it is unset.
bool RevertAllowed() {
  if (!g_revert_allowed) {
    g_revert_allowed = Kora::System::EnvironmentVariable("QKII_INTEROP_DONT_REVERT_TO_MODEL_JT").IsUnset();
  }
  return *g_revert_allowed;
}

using Kora::QKINTEROPJt::SmText;

char* Copy(const std::string& text) { return SM_string_copy(text.c_str()); }

// Splitting is tried only on a path that passed validation, so the status raised is that of the
// first step that failed, converted by HostFileCode.
std::string Folder(const std::string& part_file) {
  std::string directory, name;
  int status = CFI_validate_fspec(part_file.c_str());
  if (status == 0) status = CFI_split_filespec(part_file.c_str(), 2, &directory, &name);
  if (status != 0) {
    ERROR_raise(__FILE__, __LINE__, Kora::QKINTEROPJt::HostFileCode(status), "Failed to split filespec \"%s\"",
                part_file.c_str());
  }
  return directory;
}

// For base name "gear", the set "BODY" gives "gear__BODY" and a null set gives "gear". "None"
// gives "gear" only when the Vismerge check holds, otherwise "gear__None". An empty, non-null set
// still adds the underscores: "gear__".
std::string Leaf(const std::string& part_file, const char* ref_set) {
  const std::string base = QKMGR_ask_base_name_of_file(part_file.c_str());
  const bool whole_part = ref_set == nullptr || (std::strcmp(ref_set, "None") == 0 && LVTRANS_QK_check_for_Vismerge());
  return whole_part ? base : base + "__" + ref_set;
}

bool Exists(const std::string& file) { return !file.empty() && CFI_is_file(file.c_str()); }

// A part without a model set gives "", which QKINTEROP_find_lvdset_dataset takes as the sign to
// fall back to "None".
std::string ModelRefsetName(tag_t part) {
  if (part == NULL_TAG) return cdUIaskModelReferenceSet();
  const tag_t model = REFSET_ask_model(part);
  return model != NULL_TAG ? ASSY_get_name_of_ref_set(model).utf8_str() : "";
}

// The dataset the part's LVDSET record names for it, or "" (with the trace of why).
std::string RecordedDataset(tag_t part, const char* part_file, const std::string& part_id) {
  const tag_t holder = PART_find_part_attribute(part);
  const std::string text = RM_read_string_element(holder, RM_LVDSET_RECORD_KEY, 1);
  // The record reads "<dataset> <part id>", split at the first blank: "ds1 42" gives the dataset
  // "ds1" and the id "42". Without a blank the whole text is the dataset and the id stays empty.
  const size_t blank = text.find(' ');
  const std::string name = text.substr(0, blank);
  const std::string record_id = blank == std::string::npos ? "" : text.substr(blank + 1);
  // Ids rule the record out only when both are known and differ; a record without an id, or a part
  // without one, is accepted.
  const bool counts = record_id.empty() || part_id.empty() || record_id == part_id;
  if (counts && !name.empty()) {
    Trace("Using LVDSET dataset \"%s\" for \"%s\"", name.c_str(), part_file);
    return name;
  }
  if (counts && name.empty()) {
    Trace("LVDSET is empty for \"%s\"", part_file);
  } else {
    // Reached when the record carries the id of another part, whatever dataset it names.
    Trace("LVDSET is NULL for \"%s\"", part_file);
  }
  return "";
}

// The customer default of the application name; a default that cannot be read is reported and
// passed over, as the other places of the name may still give one.
std::string AppNameDefault() {
  std::string value;
  try {
    // A failing status discards whatever was put in the value, so the caller goes on to the next
    // place.
    if (PMAN_get_string(kAppNameSetting, &value) != 0) value.clear();
  } catch (const std::exception& e) {
    Kora::Error::Severe::Convert(e).Report();
    value.clear();
  }
  return value;
}

// The first non-empty name wins: environment, customer default, then the deployed name from the
// preferences. Only a name that was found is cached; after the error the next call searches again.
const std::string& ConfiguredAppName() {
  if (!g_app_name) {
    std::string name = Kora::System::EnvironmentVariable(kAppNameSetting).GetValue();
    if (name.empty()) name = AppNameDefault();
    if (name.empty()) name = QKMGR_ask_qj_pref_deployed_app_name();
    if (name.empty()) {
      ERROR_raise(__FILE__, __LINE__, kErrNoAppName, "No application name specified in QKMGR_WebServerAppName.");
    }
    g_app_name = name;
  }
  return *g_app_name;
}

// Compares whole parts between slashes, so "qj" is found in "web/qj/x" but not in "web/qjx".
bool HasComponent(const std::string& address, const std::string& name) {
  size_t start = 0;
  // With "<=" the empty component after a trailing slash is looked at too; the step past the end
  // then ends the loop.
  while (start <= address.size()) {
    size_t end = address.find('/', start);
    if (end == std::string::npos) end = address.size();
    if (address.compare(start, end - start, name) == 0 && end - start == name.size()) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

namespace Kora::QKINTEROPJtInternal {

// With base "M", "C:\parts" becomes "M\C_drive\parts", "\\srv\parts" becomes "M/root_srv\parts"
// and "/home/parts" becomes "M/dir_home/parts". The distinct prefixes keep equal paths on
// different roots apart.
std::string MirrorFolder(const std::string& base, const std::string& folder) {
  // The cast matters because isalpha is undefined for negative char values, which non-ASCII folder
  // names can contain.
  if (folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':') {
    std::string rest = folder.substr(2);
    if (!rest.empty() && rest[0] == '\\') rest.erase(0, 1);
    return base + "\\" + folder[0] + "_drive\\" + rest;
  }
  if (folder.compare(0, 2, "\\\\") == 0) {
    const std::string rest = folder.substr(2);
    return rest.empty() ? base + "/root" : base + "/root_" + rest;
  }
  // An absolute folder of this platform leaves out its leading separator, so that it reads as a
  // folder below the mirror base.
  return base + "/dir_" + (folder.compare(0, 1, "/") == 0 ? folder.substr(1) : folder);
}

void ResetSessionSettings() {
  g_mirror_base.reset();
  g_revert_allowed.reset();
  g_app_name.reset();
}

}  // namespace Kora::QKINTEROPJtInternal

// Either output may be null and is then skipped. The path is validated only when the folder is
// asked for, so a request for the leaf alone does not raise Folder's error.
void QKINTEROP_ask_jt_dir_and_leaf(const char* part_file, const char* ref_set, char** folder, char** leaf) {
  const std::string file = part_file != nullptr ? part_file : "";
  if (folder != nullptr) *folder = Copy(Folder(file));
  if (leaf != nullptr) *leaf = Copy(Leaf(file, ref_set));
}

char* QKINTEROP_format_qkmgr_jt_spec(tag_t part, const char* dataset, const char* ref_set) {
  const std::string name = dataset != nullptr ? dataset : "";
  const std::string set = ref_set != nullptr ? ref_set : "";
  // For the dataset "ds1" and the set "BODY" this form gives "&dataset=ds1&ref_set=BODY"; the v10
  // form below ends in "/BODY.jt", or "/BODY$.jt" for the model set.
  if (!QKMGR_ask_qj_is_v10()) return Copy("&dataset=" + name + "&ref_set=" + set);
  // The model reference set's dataset is the one the system keeps under the "$" form; a part
  // without a model set and without a set of the name compares equal too.
  const bool model = part != NULL_TAG && REFSET_ask_model(part) == ASSY_find_ref_from_name(part, set.c_str());
  return Copy("/" + name + ",AAAAAAAAAAAAAA/" + set + (model ? "$.jt" : ".jt"));
}

// Looks beside the part first and in the mirror folder second, so a file beside the part hides a
// mirrored one. Null means neither exists.
char* QKINTEROP_find_native_jt_file(const char* part_file, const char* ref_set, char** leaf) {
  if (leaf != nullptr) *leaf = nullptr;
  const std::string file = part_file != nullptr ? part_file : "";
  const std::string folder = Folder(file);
  const std::string jt_leaf = Leaf(file, ref_set);
  // Set before the search, so the caller learns the expected leaf even when no file is found.
  if (leaf != nullptr) *leaf = Copy(jt_leaf);
  const std::string beside = Kora::QKINTEROPJt::JtFileIn(folder.c_str(), jt_leaf);
  Trace("Considering %s\n", beside.c_str());
  if (Exists(beside)) return Copy(beside);
  const std::string& base = MirrorBase();
  if (base.empty()) return nullptr;
  const std::string mirrored =
      Kora::QKINTEROPJt::JtFileIn(Kora::QKINTEROPJtInternal::MirrorFolder(base, folder).c_str(), jt_leaf);
  Trace("Considering %s\n", mirrored.c_str());
  return Exists(mirrored) ? Copy(mirrored) : nullptr;
}

char* QKINTEROP_get_native_jt_spec(const char* part_file, const char* ref_set) {
  return QKINTEROP_find_native_jt_file(part_file, ref_set, nullptr);
}

// Asks the part's own record first and data management second, and writes the second answer back
// to the record for later calls. Whenever the result is null, the set to use is null too.
char* QKINTEROP_find_lvdset_dataset(tag_t part, const char* part_file, const char* ref_set, char** ref_set_to_use) {
  if (ref_set_to_use != nullptr) *ref_set_to_use = nullptr;
  const char* file = part_file != nullptr ? part_file : "";
  const std::string set = ref_set != nullptr ? ref_set : "";
  const SmText part_id(part != NULL_TAG ? QKMGR_ask_qk_dataset_id(part) : nullptr);
  const bool revert = RevertAllowed();
  const std::string model = ModelRefsetName(part);
  const tag_t holder = part != NULL_TAG ? PART_find_part_attribute(part) : NULL_TAG;
  // The record holds a dataset but not the reference set it was found for. While reverting is
  // allowed, it may come from a fallback, so it is used only when the model set itself is asked
  // for; for other sets the query must tell which set applies.
  if (holder != NULL_TAG && RM_ask_string_element_count(holder, RM_LVDSET_RECORD_KEY) > 0 &&
      (!revert || set == model)) {
    const std::string recorded = RecordedDataset(part, file, part_id.str());
    if (!recorded.empty()) {
      if (ref_set_to_use != nullptr) *ref_set_to_use = Copy(set);
      return Copy(recorded);
    }
  }
  int kind = QKMGR_JT_ID_NONE;
  std::string dataset;
  const int status = QKMGR_ask_jt_id(file, set.c_str(), &kind, &dataset);
  std::string use = set;
  // The kinds are compared by order: below PRIMARY_INSTEAD there is no usable dataset, from there
  // up to FOUND there is one that does not match the set, and from FOUND on it matches.
  if (status != 0 || kind < QKMGR_JT_ID_PRIMARY_INSTEAD) {
    Trace("No QJ JT files for %s in %s", set.c_str(), file);
    return nullptr;
  }
  if (kind < QKMGR_JT_ID_FOUND) {
    if (!revert) {
      Trace("No matching QJ JT files for %s in %s", set.c_str(), file);
      return nullptr;
    }
    // Only the set's name changes here; the dataset stays the one the query gave. Asked for "BODY"
    // on a part whose model set is "MODEL", the caller gets that dataset with "MODEL", or with
    // "None" when there is no model set.
    if (!model.empty()) {
      Trace("Reverting to Model (%s) for %s in %s", model.c_str(), set.c_str(), file);
      use = model;
    } else {
      Trace("No matching QJ JT files for %s in %s and no Model refset - reverting to entire-part refset", set.c_str(),
            file);
      use = "None";
    }
  } else {
    Trace("Found QJ JT file for %s in %s", set.c_str(), file);
  }
  // Substitute datasets are recorded as well, which is why the record check above depends on the
  // revert setting.
  if (part != NULL_TAG) QKINTEROP_set_lvdset_record(part, dataset.c_str(), part_id.text);
  if (ref_set_to_use != nullptr) *ref_set_to_use = Copy(use);
  return Copy(dataset);
}

char* QKINTEROP_get_qkmgr_prefix(const char* web_server) {
  // This test comes first, so an empty or null web server raises an error only while the manager
  // is active.
  if (!RTENV_ask_qkmanager_active()) return nullptr;
  if (web_server == nullptr || *web_server == '\0') {
    ERROR_raise(__FILE__, __LINE__, kErrInvalidWebServer, "Invalid Vaultara web server was specified: \"%s\"",
                web_server != nullptr ? web_server : "<null>");
  }
  const bool v10 = QKMGR_ask_qj_is_v10();
  std::string name;
  if (!QKMGR_ask_qj_has_configurable_app_name()) {
    name = v10 ? "qj" : "cgi-bin";
  } else {
    name = ConfiguredAppName();
  }
  std::string prefix = web_server;
  // A name already present anywhere in the address is not added again: "web/qj" stays as it is,
  // while "web" and "web/" both become "web/qj".
  if (!HasComponent(prefix, name)) {
    if (prefix.back() != '/') prefix += "/";
    prefix += name;
  }
  if (!QKINTEROP_is_post_qj2007()) prefix += v10 ? "/FileAccess" : "/kvan?KVAN_file=en/system/getjt";
  return Copy(prefix);
}

namespace Kora::QKINTEROPJt {

std::string JtLeaf(const char* part_file, const char* ref_set) {
  return Leaf(part_file != nullptr ? part_file : "", ref_set);
}

// Sets only the fields that apply, so the caller must pass a result in its default state. A
// managed part without a dataset leaves it untouched: there is no native search and no request for
// translation.
void FindManagedOrNativeJtSpec(const char* part_file, tag_t part, const char* ref_set, bool skip_qkmgr,
                               JtSpec* result) {
  if (RTENV_ask_qkmanager_active() && QKMGR_is_hookup_full_name(part_file) && !skip_qkmgr) {
    char* use = nullptr;
    const SmText dataset(QKINTEROP_find_lvdset_dataset(part, part_file, ref_set, &use));
    // Wrapped only after the call, since the pointer is filled there; from then on both texts are
    // released on leaving the block, also if formatting raises.
    const SmText used(use);
    if (dataset.text != nullptr) {
      result->spec = SmText(QKINTEROP_format_qkmgr_jt_spec(part, dataset.text, used.text)).str();
      result->is_qkmgr_spec = true;
    }
    return;
  }
  // A part never saved has no folder, so no JT file beside it: it is translated, not refused.
  const bool saved = part_file != nullptr && *part_file != '\0';
  const SmText native(saved ? QKINTEROP_find_native_jt_file(part_file, ref_set, nullptr) : nullptr);
  if (native.text == nullptr) {
    result->requires_translation = true;
    return;
  }
  result->spec = native.str();
}

}  // namespace Kora::QKINTEROPJt
