// Persistent handles of the objects that link information names.
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>

#include <exception>

#include "links_common.h"
#include "links_info_utils.h"

namespace Kora::Assy::Linkra {

// Makes the unversioned handle in two steps, from the stripped handle. A null tag, an exception or
// a missing stripped handle each yield nullptr, and the exception is reported here, not passed on.
char* InfoUtils::GetObjectHandle(tag_t object) {
  if (object == NULL_TAG) return nullptr;
  char* stripped = nullptr;
  try {
    stripped = TAG_ask_stripped_handle_of_tag(object);
  } catch (const std::exception& error) {
    ReportStamped(error, "Assy_Linkra_InfoUtils", __LINE__);
    return nullptr;
  }
  if (stripped == nullptr) return nullptr;
  char* unversioned = QKMGR__unversioned_handle(stripped);
  // The stripped handle is just an intermediate result, so it is freed here.
  SM_free(stripped);
  return unversioned;
}

tag_t InfoUtils::AskTagOfHandle(const char* part_spec, const char* handle) {
  if (handle == nullptr) return NULL_TAG;
  // The handle is tried as given first. A renamed handle is looked up after a miss, and needs both
  // a part spec and an active manager.
  const tag_t tag = TAG_ask_tag_of_handle_tol(handle);
  if (tag != NULL_TAG || part_spec == nullptr || !RTENV_ask_qkmanager_active()) return tag;
  char* renamed = QKMGR__check_for_renamed_handle(part_spec, handle);
  if (renamed == nullptr) return NULL_TAG;
  const tag_t answer = TAG_ask_tag_of_handle_tol(renamed);
  SM_free(renamed);
  return answer;
}

}  // namespace Kora::Assy::Linkra
