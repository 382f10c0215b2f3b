// The JT file of a part and reference set for a viewer request: a translation the session made, a
// data-management dataset of a managed part, or a native JT file.
#pragma once

#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/interop_host.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <string>

namespace Kora::QKINTEROPJt {

// An SM text the holder frees.
struct SmText {
  char* text = nullptr;
  explicit SmText(char* t = nullptr) : text(t) {}
  ~SmText() { SM_free(text); }
  SmText(const SmText&) = delete;
  SmText& operator=(const SmText&) = delete;
  std::string str() const { return text != nullptr ? text : ""; }
};

// A file-service status as the host's callers know it: 1020000 + n (or -n) becomes 640000 + n.
constexpr int kHostFileErrorBase = 640000;
constexpr int HostFileCode(int status) {
  return status > 0 ? status - (CFI_ERR_BASE - kHostFileErrorBase) : kHostFileErrorBase - status;
}

// The session's temporary folder of translations: its name and the registry key that records it.
constexpr const char* kTmpDirName = "QKPV";
constexpr const char* kTmpDirKey = "HKEY_CURRENT_USER\\Software\\Pelorin Solutions\\Interop Tmp Directories\\";

// The leaf of a part's translation in the session's temporary folder: the JT leaf and the part's
// tag, since parts of one file name in different folders share a JT leaf.
inline std::string TranslationLeaf(const std::string& leaf, tag_t part) { return leaf + "_" + std::to_string(part); }

// The JT file of the leaf in the folder ("" when it cannot be named).
inline std::string JtFileIn(const char* folder, const std::string& leaf) {
  std::string file;
  INTEROP_construct_filespec(folder, leaf.c_str(), "jt", &file);
  return file;
}

struct JtSpec {
  std::string spec;  // "" when none was found
  bool is_qkmgr_spec = false;
  std::string leaf;
  bool requires_translation = false;
};

// The search past the session's own translations: a managed part's dataset, else a native file.
void FindManagedOrNativeJtSpec(const char* part_file, tag_t part, const char* ref_set, bool skip_qkmgr,
                               JtSpec* result);
std::string JtLeaf(const char* part_file, const char* ref_set);

// The whole search. The session (null for none) gives its translation count of a part and its
// temporary folder (get_version_for_part, establish_tmp_dir): a part it translated already is shown
// by its translation when that file is there, and needs translating again when it is not.
template <class Session>
JtSpec FindJtSpec(Session* session, const char* part_file, tag_t part, const char* ref_set, bool skip_qkmgr) {
  JtSpec result;
  result.leaf = JtLeaf(part_file, ref_set);
  if (session != nullptr && part != NULL_TAG && session->get_version_for_part(part) > 0) {
    const std::string candidate = JtFileIn(session->establish_tmp_dir(kTmpDirName, kTmpDirKey),
                                           TranslationLeaf(result.leaf, part));
    if (!candidate.empty() && CFI_is_file(candidate.c_str())) {
      result.spec = candidate;
      return result;
    }
    result.requires_translation = true;
  }
  FindManagedOrNativeJtSpec(part_file, part, ref_set, skip_qkmgr, &result);
  return result;
}

}  // namespace Kora::QKINTEROPJt
