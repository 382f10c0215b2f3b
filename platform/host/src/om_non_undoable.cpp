// The holder allocator of the objects' non-undoable members.
#include <kora/om_non_undoable.h>

#include <new>

namespace Kora::OM {

namespace {
int g_live = 0;  // main thread only, as every object-manager call
}  // namespace

NonUndoableAttributesBase::NonUndoableAttributesBase() = default;
NonUndoableAttributesBase::~NonUndoableAttributesBase() = default;

void* NonUndoableAttributesBase::operator new(std::size_t bytes) {
  void* memory = ::operator new(bytes);
  ++g_live;
  return memory;
}

void NonUndoableAttributesBase::operator delete(void* memory) {
  if (memory == nullptr) return;
  --g_live;
  ::operator delete(memory);
}

int NonUndoableAttributesBase::LiveCount() { return g_live; }

}  // namespace Kora::OM
