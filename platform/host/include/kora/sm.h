// Host memory: the SM_alloc family, named memory areas with persistent and transient parts,
// master areas with per-thread member areas, their statistics and validation.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// An area is named by its id (>= 1); 0 names no area.
using SM_area_t = int;
constexpr SM_area_t SM_NULL_AREA = 0;

// Flags of SM_create_area.
constexpr unsigned SM_AREA_MULTITHREADED = 1u;  // every other thread that allocates gets its own member area

// Names of the areas the host makes for itself, first in the area order.
constexpr const char* SM_SYSTEM_PERSISTENT_AREA_NAME = "SM system persistent area";
constexpr const char* SM_SYSTEM_TRANSIENT_AREA_NAME = "SM system transient area";
constexpr const char* SM_CPP_AREA_NAME = "C++ Memory Area";

// ---- The everyday allocators ----------------------------------------------------------------
// SM_alloc and its kin take transient memory from the system transient area: it is released by
// SM_free or by SM_free_to_mark of a mark set before it. The _persistent forms take memory from
// the system persistent area, released only by SM_free. Every block is freed with SM_free,
// whichever area it came from. A request the host cannot meet raises ERROR_CODE_NO_MEMORY.
void* SM_alloc(size_t bytes);
void* SM_alloc_persistent(size_t bytes);
// Zeroed transient memory for `count` items of `size` bytes.
void* SM_calloc(size_t count, size_t size);
void* SM_calloc_persistent(size_t count, size_t size);
// Resizes a block, keeping its area and part; a null block is allocated as by SM_alloc
// (SM_realloc) or SM_alloc_persistent (SM_realloc_persistent). Size 0 still answers a block.
void* SM_realloc(void* block, size_t bytes);
void* SM_realloc_persistent(void* block, size_t bytes);
// Frees a block of any area; null does nothing. A pointer that is not a live block of the host
// is an internal error.
void SM_free(void* block);
// Copies of a text (null gives null).
char* SM_string_copy(const char* text);
char* SM_string_copy_persistent(const char* text);
// A new text formatted as by printf.
char* SM_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* SM_sprintf_persistent(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* SM_vsprintf(const char* format, va_list args);
char* SM_vsprintf_persistent(const char* format, va_list args);

// Transient marks: SM_free_to_mark frees every transient block (of any area) allocated after the
// mark was set and not yet freed. Marks nest; an older mark frees everything a younger one would.
using SM_mark_t = uint64_t;
SM_mark_t SM_set_mark();
void SM_free_to_mark(SM_mark_t mark);

// Sets a mark and frees back to it when the scope ends.
class SM_scoped_mark {
 public:
  SM_scoped_mark() : mark_(SM_set_mark()) {}
  ~SM_scoped_mark() { SM_free_to_mark(mark_); }
  SM_scoped_mark(const SM_scoped_mark&) = delete;
  SM_scoped_mark& operator=(const SM_scoped_mark&) = delete;

 private:
  SM_mark_t mark_;
};

// Bytes usable in a block (at least what was asked).
size_t SM_ask_block_bytes(const void* block);
// The area a live block belongs to.
SM_area_t SM_ask_area_of_block(const void* block);

// ---- Named areas --------------------------------------------------------------------------
// Makes a new master area and its first member (which has the master's id and serves the thread
// that made it). Areas live for the process. `block_size` is the granule in which the area takes
// memory from the host's block store (0: BSM_ask_block_size()). An empty or null name is an
// internal error; names need not be unique.
SM_area_t SM_create_area(const char* name, unsigned flags, size_t block_size = 0);
// Persistent memory of an area (of the calling thread's member of a multithreaded area).
void* SM_alloc_in_area(SM_area_t area, size_t bytes);
void* SM_calloc_in_area(SM_area_t area, size_t count, size_t size);
// Transient memory of an area; only the system transient area should hold any.
void* SM_alloc_transient_in_area(SM_area_t area, size_t bytes);

SM_area_t SM_ask_system_persistent_area();
SM_area_t SM_ask_system_transient_area();
SM_area_t SM_ask_cpp_area();
// The first area (in the area order) of that name, or SM_NULL_AREA.
SM_area_t SM_find_area(const char* name);

// Figures of one area, or (for a master area) the totals of its members. "From system" is what
// the area holds of the block store, in whole blocks; "max from system" its high-water mark.
struct SM_area_statistics_s {
  SM_area_t id;
  const char* name;  // the host's text, valid for the process
  SM_area_t master;  // the master area this one is a member of (itself for a master)
  unsigned flags;
  size_t block_size;
  uint64_t persistent_in_use;
  uint64_t persistent_from_system;
  uint64_t persistent_max_from_system;
  uint64_t transient_in_use;
  uint64_t transient_from_system;
  uint64_t transient_max_from_system;
};

// Every area (masters and their members), in the host's order: the order they were made.
int SM_ask_area_count();
// The next area after `previous` in the host's order; SM_NULL_AREA starts, SM_NULL_AREA ends.
SM_area_t SM_next_area(SM_area_t previous);
// False (and the record untouched) for an unknown area.
bool SM_ask_area_statistics(SM_area_t area, SM_area_statistics_s* stats);

// Master areas, in creation order: SM_NULL_AREA starts, SM_NULL_AREA ends.
SM_area_t SM_next_master_area(SM_area_t previous);
// One entry of a master's member map: the host's thread number of the member and the member area.
struct SM_member_area_s {
  int thread;
  SM_area_t area;
};
// The master's totals over its members (name and id are the master's) and its member map in
// thread-number order. False for an area that is not a master.
bool SM_ask_master_area_statistics(SM_area_t master, SM_area_statistics_s* totals,
                                   std::vector<SM_member_area_s>* members);

// Walks every live block of every area and checks its guards and the area's counts; the first
// damage found is an internal error naming the area (details in the system log).
void SM_validate_all();

// ---- BSM: the block store the areas take their memory from --------------------------------
struct BSM_statistics_s {
  uint64_t in_use;     // bytes the areas hold now
  uint64_t max;        // the most they have ever held
  uint64_t watermark;  // the most they have held since the watermark was last reset
};
void BSM_ask_statistics(BSM_statistics_s* stats);
// Restarts the watermark at the bytes in use now; answers the watermark it had.
uint64_t BSM_reset_watermark();
// The block size of the store in bytes.
size_t BSM_ask_block_size();

// ---- C++ objects ---------------------------------------------------------------------------
// The host's classes, and the libraries' classes that allocate through the host, keep their
// objects in the "C++ Memory Area" (the persistent part of the calling thread's member), so that
// the area's figures say what C++ objects hold. Other C++ allocations of the process are not
// the host's and are not counted there.
namespace Kora::Memory {

// A request the host cannot meet raises ERROR_CODE_NO_MEMORY.
void* AllocateCpp(size_t bytes);
// Null does nothing; anything but a block of AllocateCpp is an internal error.
void FreeCpp(void* memory);
// Tests: from now on the `nth` request of AllocateCpp (1 is the next one) raises
// ERROR_CODE_NO_MEMORY as an exhausted memory would; later requests succeed. 0 switches this off.
void FailNthCppAllocation(int nth);

// A base that gives a class's objects (and arrays of them) the C++ Memory Area.
class CppObject {
 public:
  static void* operator new(size_t bytes) { return AllocateCpp(bytes); }
  static void* operator new[](size_t bytes) { return AllocateCpp(bytes); }
  static void operator delete(void* memory) noexcept { FreeCpp(memory); }
  static void operator delete[](void* memory) noexcept { FreeCpp(memory); }
};

// The C++ Memory Area as an allocator of containers and shared objects.
template <class T>
class CppAllocator {
 public:
  using value_type = T;
  CppAllocator() noexcept = default;
  template <class U>
  CppAllocator(const CppAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) AllocateCpp(SIZE_MAX);
    return static_cast<T*>(AllocateCpp(n * sizeof(T)));
  }
  void deallocate(T* memory, size_t) noexcept { FreeCpp(memory); }
  template <class U>
  bool operator==(const CppAllocator<U>&) const noexcept {
    return true;
  }
};

// The SM_alloc family as an allocator of containers (the host's vectors of tags handed between
// modules use it).
template <class T>
class SMAlloc {
 public:
  using value_type = T;
  SMAlloc() noexcept = default;
  template <class U>
  SMAlloc(const SMAlloc<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) return static_cast<T*>(SM_alloc(SIZE_MAX));
    return static_cast<T*>(SM_alloc(n * sizeof(T)));
  }
  void deallocate(T* memory, size_t) noexcept { SM_free(memory); }
  template <class U>
  bool operator==(const SMAlloc<U>&) const noexcept {
    return true;
  }
};

// Shared ownership of the host's objects.
template <class T>
using SharedPtr = std::shared_ptr<T>;

// A shared object made, with its count, in the C++ Memory Area.
template <class T, class... Args>
SharedPtr<T> MakeShared(Args&&... args) {
  return std::allocate_shared<T>(CppAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace Kora::Memory
