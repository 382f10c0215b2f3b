// Status hand-over, deletes, new lists and list tags of the legacy cutting and splitting routines.
#include "kernel/legacy/ki_list_helpers.h"

#include <gemkor/ki.h>
#include <qxerr.h>

namespace Kora::LegacyKi {

bool Failed(int status) {
  qxerr(&status);
  // The answer is read from vkierr, which reflects the status just given to qxerr, so the
  // hand-over has to come first.
  return vkierr.flag != QXERR_FLAG_NONE;
}

void Delete(int& entity) {
  if (entity == 0) return;
  int status = 0;
  delent(&entity, &status);
  Failed(status);
  entity = 0;
}

int NewList(int type) {
  int list = 0, status = 0;
  crlist(&type, &list, &status);
  Failed(status);
  return list;
}

std::vector<int> ListTags(int list) {
  int n = 0, status = 0;
  colist(&list, &n, &status);
  // An empty list ends here too, so gttgli is not asked for a range of no tags.
  if (Failed(status) || n <= 0) return {};
  std::vector<int> out(static_cast<size_t>(n));
  const int first = 1;
  gttgli(&list, &first, &n, out.data(), &status);
  if (Failed(status)) return {};
  return out;
}

OwnedEntity::~OwnedEntity() {
  if (tag_ == 0) return;
  int ifail = 0;
  // ifail does not go through Failed, so clean-up here hands qxerr no second failure.
  KI_delent(&tag_, &ifail);
}

}  // namespace Kora::LegacyKi
