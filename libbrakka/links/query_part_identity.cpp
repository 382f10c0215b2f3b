// Part identity of relations-browser queries: whether a part tag is the part its spec names, and the
// object a persistent handle names, also when another revision of its part is the one loaded.
#include <kora/error.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include <cstring>
#include <exception>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_query_utils.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kUnit = "Assy_Linkra_QueryUtils";

// The loaded part of the file name; a missing file counts as no part, any other failure goes on.
tag_t PartOfFileName(const char* spec) {
  try {
    return PART_ask_part_of_filename(spec);
  } catch (const std::exception& error) {
    const Kora::Error::Severe severe = StampedSevere(error, kUnit, 2224);
    if (severe.askCode() != PART_ERR_FILE_NOT_LOADED) severe.Rethrow();
    severe.Report();
    return NULL_TAG;
  }
}

}  // namespace

tag_t QueryUtils::ValidatePartTag(const char* part_spec, tag_t part) {
  try {
    // A dead tag makes the part query raise; that is reported below and the spec decides.
    if (part != NULL_TAG && TAG_allocated_tag(part) && PART_ask_part_of_object(part) == part && !IsEmpty(part_spec)) {
      if (PartOfFileName(part_spec) == part) return part;
    }
  } catch (const std::exception& error) {
    ReportStamped(error, kUnit, 2261);
  }
  if (IsEmpty(part_spec)) return NULL_TAG;
  return IP_ask_part_tag_of_broken_cached_part_spec(part_spec);
}

tag_t QueryUtils::AskTagOfStrippedHandle(tag_t /*part*/, const char* handle, tag_t candidate) {
  unsigned char version = 0;
  SmText file_name;
  uint32_t number = 0;
  uint32_t check = 0;
  TAG_decompose_handle(handle, &version, &file_name.text, &number, &check);
  const tag_t file = TAG_ask_file_id_of_filename_tol(file_name.text, version);
  if (file != NULL_TAG) return TAG_ask_tag_of_handle_info_tol(file, number, check);
  if (candidate == NULL_TAG || handle == nullptr || !RTENV_ask_qkmanager_active() ||
      !OM_ask_multiple_revisions_supported()) {
    return NULL_TAG;
  }
  try {
    if (TAG_ask_pointer_of_tag_checked(candidate) == nullptr) return NULL_TAG;
  } catch (const std::exception& error) {
    ReportStamped(error, kUnit, 1069);
    return NULL_TAG;
  }
  SmText own;
  own.text = InfoUtils::GetObjectHandle(candidate);
  if (own.text != nullptr && std::strcmp(own.text, handle) == 0) return candidate;
  return NULL_TAG;
}

tag_t QueryUtils::GetTagFromHandle(const char* part_spec, tag_t part, const char* handle, tag_t candidate) {
  const tag_t valid = ValidatePartTag(part_spec, part);
  if (valid == NULL_TAG) return NULL_TAG;
  return AskTagOfStrippedHandle(valid, handle, candidate);
}

}  // namespace Kora::Assy::Linkra
