// The process's one set of move-object options and its reference count.
#include <move_object_options.h>

namespace Kora::ModlFeature {

MoveObjectOptions* MoveObjectOptions::ptr = nullptr;
int MoveObjectOptions::referenceCount = 0;

MoveObjectOptions* MoveObjectOptions::CreateInstance() {
  if (ptr == nullptr) {
    ptr = new MoveObjectOptions();
    referenceCount = 0;
  }
  ++referenceCount;
  return ptr;
}

void MoveObjectOptions::DeleteInstance() {
  if (ptr == nullptr) return;
  if (--referenceCount > 0) return;
  delete ptr;
  ptr = nullptr;
  referenceCount = 0;
}

MoveObjectOptions* MoveObjectOptions::GetInstance() { return ptr; }

void MoveObjectOptions::SetEntitiesToIgnore(int count, const tag_t* entities) {
  ignored_.clear();
  for (int i = 0; i < count; ++i) ignored_.insert(entities[i]);
}

}  // namespace Kora::ModlFeature
