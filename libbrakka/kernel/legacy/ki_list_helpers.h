// Small steps the legacy cutting and splitting routines share over the older kernel interface:
// status hand-over to qxerr, deleting an entity, making a list and reading a list's tags, and an
// entity made on the way that is deleted however the routine ends.
#pragma once

#include <utility>
#include <vector>

namespace Kora::LegacyKi {

// Hands the status to qxerr; true when qxerr flagged a failure.
bool Failed(int status);
// Deletes the entity (nothing for 0) and sets it to 0; a failure goes to qxerr.
void Delete(int& entity);
// A new empty list of the type; 0 and a failure in qxerr when it cannot be made.
int NewList(int type);
// The tags the list holds; empty when it holds none or cannot be read.
std::vector<int> ListTags(int list);

// A kernel entity made on the way (a list, a base surface, a body), deleted when the owner goes
// unless it is released; a failed deletion is ignored, as nothing could be done about it then.
class OwnedEntity {
 public:
  OwnedEntity() = default;
  ~OwnedEntity();
  OwnedEntity(const OwnedEntity&) = delete;
  OwnedEntity& operator=(const OwnedEntity&) = delete;
  int* Out() { return &tag_; }
  int Get() const { return tag_; }
  int Release() { return std::exchange(tag_, 0); }

 private:
  int tag_ = 0;
};

}  // namespace Kora::LegacyKi
