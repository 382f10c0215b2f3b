// The non-undoable holder of an object-manager object: members that undo must neither log nor
// restore (a unit reference, an argument map) live in a holder object of the class's own holder
// class, made with the object and destroyed with it. The object points to it through an attribute
// numbered in the holder block; the manager never logs, restores or files that attribute, so an
// object an undo makes again keeps the fresh holder its construction gave it.
#pragma once

#include <cstddef>

namespace Kora::OM {

// The holder attribute of a class is numbered this plus the class's next free attribute number.
inline constexpr unsigned kNonUndoableHolderBlock = 0xC1000000;
inline constexpr bool IsNonUndoableHolderNumber(unsigned number) {
  return (number & 0xFF000000u) == kNonUndoableHolderBlock;
}

class NonUndoableAttributesBase {
 public:
  NonUndoableAttributesBase();
  virtual ~NonUndoableAttributesBase();
  NonUndoableAttributesBase(const NonUndoableAttributesBase&) = delete;
  NonUndoableAttributesBase& operator=(const NonUndoableAttributesBase&) = delete;

  // The holder allocator; it counts the holders alive.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* memory);
  static int LiveCount();
};

}  // namespace Kora::OM
