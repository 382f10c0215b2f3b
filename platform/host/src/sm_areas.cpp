// Host memory areas and the block store under them: every block carries a header naming its area
// and part, the areas count what they hold, and BSM counts what the areas hold of it.
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/ustring.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kBsmBlockSize = 65536;
constexpr size_t kGranule = 16;
constexpr uint64_t kLiveMagic = 0x534d424c4f434b31ull;   // "SMBLOCK1"
constexpr uint64_t kFreedMagic = 0x534d46524545440aull;  // "SMFREED\n"
constexpr uint64_t kTailGuard = 0xfdfdfdfdfdfdfdfdull;

enum Part { kPersistent = 0, kTransient = 1 };

struct Area;

struct alignas(kGranule) BlockHeader {
  uint64_t magic;
  Area* area;
  BlockHeader* prev;
  BlockHeader* next;
  size_t size;
  uint64_t serial;  // transient blocks: the allocation serial that marks compare against
  uint32_t part;
};

constexpr size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Bytes a block of `size` takes: header, rounded data and the tail guard.
size_t gross_bytes(size_t size) { return sizeof(BlockHeader) + round_up(size, kGranule) + sizeof(kTailGuard); }

unsigned char* data_of(BlockHeader* h) { return reinterpret_cast<unsigned char*>(h + 1); }
BlockHeader* header_of(const void* block) {
  return reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(block))) - 1;
}

void write_tail(BlockHeader* h) { std::memcpy(data_of(h) + h->size, &kTailGuard, sizeof(kTailGuard)); }
bool tail_intact(BlockHeader* h) {
  uint64_t tail;
  std::memcpy(&tail, data_of(h) + h->size, sizeof(tail));
  return tail == kTailGuard;
}

struct PartState {
  uint64_t in_use = 0;
  uint64_t gross = 0;
  uint64_t from_system = 0;
  uint64_t max_from_system = 0;
  uint64_t blocks = 0;
  BlockHeader* head = nullptr;
};

struct Area {
  SM_area_t id = SM_NULL_AREA;
  std::string name;
  SM_area_t master = SM_NULL_AREA;
  unsigned flags = 0;
  size_t block_size = kBsmBlockSize;
  int thread = 0;  // thread number this member serves
  std::mutex mutex;
  PartState parts[2];
  std::map<int, Area*> members;  // of a master, by thread number (guarded by the registry mutex)
};

struct Bsm {
  std::mutex mutex;
  uint64_t in_use = 0;
  uint64_t max = 0;
  uint64_t watermark = 0;

  void change(int64_t delta) {
    std::lock_guard lock(mutex);
    in_use = static_cast<uint64_t>(static_cast<int64_t>(in_use) + delta);
    max = std::max(max, in_use);
    watermark = std::max(watermark, in_use);
  }
};

struct Registry {
  std::mutex mutex;
  std::deque<Area> areas;  // index id-1; stable addresses
  std::vector<SM_area_t> masters;
  Bsm bsm;
  std::atomic<uint64_t> serial{0};
  SM_area_t system_persistent = SM_NULL_AREA;
  SM_area_t system_transient = SM_NULL_AREA;
  SM_area_t cpp = SM_NULL_AREA;

  Registry();
  Area& create(const char* name, unsigned flags, size_t block_size, SM_area_t master, int thread);
  Area* find(SM_area_t id) {
    std::lock_guard lock(mutex);
    return id >= 1 && static_cast<size_t>(id) <= areas.size() ? &areas[static_cast<size_t>(id) - 1] : nullptr;
  }
};

std::atomic<int> g_next_thread{1};
int this_thread_number() {
  thread_local int number = g_next_thread.fetch_add(1);
  return number;
}

// The registry outlives every static destructor that may still free host memory at exit.
Registry& registry() {
  alignas(Registry) static unsigned char storage[sizeof(Registry)];
  static Registry* instance = ::new (storage) Registry();
  return *instance;
}

Area& Registry::create(const char* name, unsigned flags, size_t block_size, SM_area_t master_id, int thread) {
  Area& a = areas.emplace_back();
  a.id = static_cast<SM_area_t>(areas.size());
  a.name = name;
  a.flags = flags;
  a.block_size = block_size != 0 ? block_size : kBsmBlockSize;
  a.thread = thread;
  a.master = master_id != SM_NULL_AREA ? master_id : a.id;
  if (master_id == SM_NULL_AREA) {
    masters.push_back(a.id);
    a.members[thread] = &a;
  } else {
    areas[static_cast<size_t>(master_id) - 1].members[thread] = &a;
  }
  return a;
}

Registry::Registry() {
  int thread = this_thread_number();
  system_persistent = create(SM_SYSTEM_PERSISTENT_AREA_NAME, SM_AREA_MULTITHREADED, 0, SM_NULL_AREA, thread).id;
  system_transient = create(SM_SYSTEM_TRANSIENT_AREA_NAME, SM_AREA_MULTITHREADED, 0, SM_NULL_AREA, thread).id;
  cpp = create(SM_CPP_AREA_NAME, SM_AREA_MULTITHREADED, 0, SM_NULL_AREA, thread).id;
}

Area& area_or_fail(SM_area_t id) {
  Area* a = registry().find(id);
  if (a == nullptr) ERROR_internal(__FILE__, __LINE__, "SM: no memory area %d", id);
  return *a;
}

// The member of `area` that serves the calling thread (a new one on a thread's first use of a
// multithreaded master).
Area& member_for_thread(Area& area) {
  if ((area.flags & SM_AREA_MULTITHREADED) == 0 || area.master != area.id) return area;
  int thread = this_thread_number();
  if (thread == area.thread) return area;
  thread_local std::unordered_map<SM_area_t, Area*> cache;
  if (auto it = cache.find(area.id); it != cache.end()) return *it->second;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Area* member;
  if (auto it = area.members.find(thread); it != area.members.end()) {
    member = it->second;
  } else {
    member = &r.create(area.name.c_str(), area.flags, area.block_size, area.id, thread);
  }
  cache[area.id] = member;
  return *member;
}

// Adds or takes `gross` bytes in a part and keeps the area's whole blocks and BSM in step.
void account(Area& a, PartState& p, int64_t in_use_delta, int64_t gross_delta) {
  p.in_use = static_cast<uint64_t>(static_cast<int64_t>(p.in_use) + in_use_delta);
  p.gross = static_cast<uint64_t>(static_cast<int64_t>(p.gross) + gross_delta);
  uint64_t from_system = round_up(p.gross, a.block_size);
  int64_t system_delta = static_cast<int64_t>(from_system) - static_cast<int64_t>(p.from_system);
  p.from_system = from_system;
  p.max_from_system = std::max(p.max_from_system, from_system);
  if (system_delta != 0) registry().bsm.change(system_delta);
}

[[noreturn]] void out_of_memory(size_t bytes) {
  ERROR_raise(__FILE__, __LINE__, ERROR_CODE_NO_MEMORY, "Virtual memory exhausted allocating %zu bytes", bytes);
}

void* allocate(Area& target, Part part, size_t bytes, bool zero, uint64_t serial = 0) {
  if (bytes > SIZE_MAX / 2) out_of_memory(bytes);
  Area& a = member_for_thread(target);
  size_t gross = gross_bytes(bytes);
  void* raw = std::malloc(gross);
  if (raw == nullptr) out_of_memory(bytes);
  auto* h = static_cast<BlockHeader*>(raw);
  h->magic = kLiveMagic;
  h->area = &a;
  h->prev = nullptr;
  h->size = bytes;
  h->part = part;
  h->serial = part == kTransient ? (serial != 0 ? serial : registry().serial.fetch_add(1) + 1) : 0;
  if (zero) std::memset(data_of(h), 0, bytes);
  write_tail(h);
  std::lock_guard lock(a.mutex);
  PartState& p = a.parts[part];
  h->next = p.head;
  if (p.head != nullptr) p.head->prev = h;
  p.head = h;
  ++p.blocks;
  account(a, p, static_cast<int64_t>(bytes), static_cast<int64_t>(gross));
  return data_of(h);
}

BlockHeader* live_header(const void* block, const char* who) {
  BlockHeader* h = header_of(block);
  if (h->magic == kLiveMagic) return h;
  if (h->magic == kFreedMagic) ERROR_internal(__FILE__, __LINE__, "%s: block %p has been freed already", who, block);
  ERROR_internal(__FILE__, __LINE__, "%s: %p is not a block of host memory", who, block);
}

void release(BlockHeader* h) {
  Area& a = *h->area;
  {
    std::lock_guard lock(a.mutex);
    PartState& p = a.parts[h->part];
    if (h->prev != nullptr)
      h->prev->next = h->next;
    else
      p.head = h->next;
    if (h->next != nullptr) h->next->prev = h->prev;
    --p.blocks;
    account(a, p, -static_cast<int64_t>(h->size), -static_cast<int64_t>(gross_bytes(h->size)));
  }
  h->magic = kFreedMagic;
  std::free(h);
}

void* reallocate(void* block, size_t bytes, SM_area_t area_if_null, Part part_if_null) {
  if (block == nullptr) return allocate(area_or_fail(area_if_null), part_if_null, bytes, false);
  BlockHeader* h = live_header(block, "SM_realloc");
  void* fresh = allocate(*h->area, static_cast<Part>(h->part), bytes, false, h->serial);
  std::memcpy(fresh, block, std::min(bytes, h->size));
  release(h);
  return fresh;
}

char* copy_text(const char* text, SM_area_t area, Part part) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text);
  auto* out = static_cast<char*>(allocate(area_or_fail(area), part, n + 1, false));
  std::memcpy(out, text, n + 1);
  return out;
}

char* format_text(const char* format, va_list args, SM_area_t area, Part part) {
  Kora::UString text = Kora::UString::VFormat(format, args);
  auto* out = static_cast<char*>(allocate(area_or_fail(area), part, text.size() + 1, false));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void fill_statistics(const Area& a, SM_area_statistics_s* s) {
  s->id = a.id;
  s->name = a.name.c_str();
  s->master = a.master;
  s->flags = a.flags;
  s->block_size = a.block_size;
  s->persistent_in_use = a.parts[kPersistent].in_use;
  s->persistent_from_system = a.parts[kPersistent].from_system;
  s->persistent_max_from_system = a.parts[kPersistent].max_from_system;
  s->transient_in_use = a.parts[kTransient].in_use;
  s->transient_from_system = a.parts[kTransient].from_system;
  s->transient_max_from_system = a.parts[kTransient].max_from_system;
}

// A description of the first damage in one part of an area, or empty.
std::string check_part(Area& a, Part part) {
  const PartState& p = a.parts[part];
  uint64_t bytes = 0, blocks = 0;
  const BlockHeader* prev = nullptr;
  for (BlockHeader* h = p.head; h != nullptr; prev = h, h = h->next) {
    if (h->magic != kLiveMagic || h->area != &a || h->part != static_cast<uint32_t>(part) || h->prev != prev) {
      return "block header at " + std::to_string(reinterpret_cast<uintptr_t>(data_of(h))) + " is damaged";
    }
    if (!tail_intact(h)) {
      return "block at " + std::to_string(reinterpret_cast<uintptr_t>(data_of(h))) + " of " + std::to_string(h->size) +
             " bytes was written beyond its end";
    }
    bytes += h->size;
    ++blocks;
  }
  if (bytes != p.in_use || blocks != p.blocks) {
    return "counts " + std::to_string(p.in_use) + " bytes in " + std::to_string(p.blocks) + " blocks but holds " +
           std::to_string(bytes) + " bytes in " + std::to_string(blocks) + " blocks";
  }
  return std::string();
}

std::vector<Area*> all_areas() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<Area*> out;
  for (Area& a : r.areas) out.push_back(&a);
  return out;
}

}  // namespace

void* SM_alloc(size_t bytes) { return allocate(area_or_fail(registry().system_transient), kTransient, bytes, false); }
void* SM_alloc_persistent(size_t bytes) {
  return allocate(area_or_fail(registry().system_persistent), kPersistent, bytes, false);
}

void* SM_calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) out_of_memory(SIZE_MAX);
  return allocate(area_or_fail(registry().system_transient), kTransient, count * size, true);
}
void* SM_calloc_persistent(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) out_of_memory(SIZE_MAX);
  return allocate(area_or_fail(registry().system_persistent), kPersistent, count * size, true);
}

void* SM_realloc(void* block, size_t bytes) {
  return reallocate(block, bytes, registry().system_transient, kTransient);
}
void* SM_realloc_persistent(void* block, size_t bytes) {
  return reallocate(block, bytes, registry().system_persistent, kPersistent);
}

void SM_free(void* block) {
  if (block == nullptr) return;
  release(live_header(block, "SM_free"));
}

char* SM_string_copy(const char* text) { return copy_text(text, registry().system_transient, kTransient); }
char* SM_string_copy_persistent(const char* text) { return copy_text(text, registry().system_persistent, kPersistent); }

char* SM_vsprintf(const char* format, va_list args) {
  return format_text(format, args, registry().system_transient, kTransient);
}
char* SM_vsprintf_persistent(const char* format, va_list args) {
  return format_text(format, args, registry().system_persistent, kPersistent);
}
char* SM_sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = SM_vsprintf(format, args);
  va_end(args);
  return out;
}
char* SM_sprintf_persistent(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = SM_vsprintf_persistent(format, args);
  va_end(args);
  return out;
}

SM_mark_t SM_set_mark() { return registry().serial.load(); }

void SM_free_to_mark(SM_mark_t mark) {
  for (Area* a : all_areas()) {
    std::vector<BlockHeader*> doomed;
    {
      std::lock_guard lock(a->mutex);
      for (BlockHeader* h = a->parts[kTransient].head; h != nullptr; h = h->next) {
        if (h->serial > mark) doomed.push_back(h);
      }
    }
    for (BlockHeader* h : doomed) release(h);
  }
}

size_t SM_ask_block_bytes(const void* block) { return live_header(block, "SM_ask_block_bytes")->size; }
SM_area_t SM_ask_area_of_block(const void* block) { return live_header(block, "SM_ask_area_of_block")->area->id; }

SM_area_t SM_create_area(const char* name, unsigned flags, size_t block_size) {
  if (name == nullptr || name[0] == '\0') ERROR_internal(__FILE__, __LINE__, "SM_create_area: an area needs a name");
  Registry& r = registry();
  int thread = this_thread_number();
  std::lock_guard lock(r.mutex);
  return r.create(name, flags, block_size, SM_NULL_AREA, thread).id;
}

void* SM_alloc_in_area(SM_area_t area, size_t bytes) { return allocate(area_or_fail(area), kPersistent, bytes, false); }
void* SM_calloc_in_area(SM_area_t area, size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) out_of_memory(SIZE_MAX);
  return allocate(area_or_fail(area), kPersistent, count * size, true);
}
void* SM_alloc_transient_in_area(SM_area_t area, size_t bytes) {
  return allocate(area_or_fail(area), kTransient, bytes, false);
}

SM_area_t SM_ask_system_persistent_area() { return registry().system_persistent; }
SM_area_t SM_ask_system_transient_area() { return registry().system_transient; }
SM_area_t SM_ask_cpp_area() { return registry().cpp; }

namespace {
std::atomic<int> g_cpp_requests_to_failure{0};  // 0: no failure planned
}  // namespace

void Kora::Memory::FailNthCppAllocation(int nth) { g_cpp_requests_to_failure.store(nth > 0 ? nth : 0); }

void* Kora::Memory::AllocateCpp(size_t bytes) {
  int left = g_cpp_requests_to_failure.load();
  while (left > 0 && !g_cpp_requests_to_failure.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 1) out_of_memory(bytes);
  return allocate(area_or_fail(registry().cpp), kPersistent, bytes, false);
}

void Kora::Memory::FreeCpp(void* memory) {
  if (memory == nullptr) return;
  BlockHeader* h = live_header(memory, "Kora::Memory::FreeCpp");
  if (h->area->master != registry().cpp) {
    ERROR_internal(__FILE__, __LINE__, "Kora::Memory::FreeCpp: block %p is not of the C++ Memory Area", memory);
  }
  release(h);
}

SM_area_t SM_find_area(const char* name) {
  if (name == nullptr) return SM_NULL_AREA;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const Area& a : r.areas) {
    if (a.name == name) return a.id;
  }
  return SM_NULL_AREA;
}

int SM_ask_area_count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return static_cast<int>(r.areas.size());
}

SM_area_t SM_next_area(SM_area_t previous) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (previous < 0) return SM_NULL_AREA;
  return static_cast<size_t>(previous) < r.areas.size() ? previous + 1 : SM_NULL_AREA;
}

bool SM_ask_area_statistics(SM_area_t area, SM_area_statistics_s* stats) {
  Area* a = registry().find(area);
  if (a == nullptr || stats == nullptr) return false;
  std::lock_guard lock(a->mutex);
  fill_statistics(*a, stats);
  return true;
}

SM_area_t SM_next_master_area(SM_area_t previous) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (previous == SM_NULL_AREA) return r.masters.empty() ? SM_NULL_AREA : r.masters.front();
  auto it = std::find(r.masters.begin(), r.masters.end(), previous);
  if (it == r.masters.end() || ++it == r.masters.end()) return SM_NULL_AREA;
  return *it;
}

bool SM_ask_master_area_statistics(SM_area_t master, SM_area_statistics_s* totals,
                                   std::vector<SM_member_area_s>* members) {
  Registry& r = registry();
  std::vector<std::pair<int, Area*>> map;
  Area* m = r.find(master);
  if (m == nullptr || m->master != m->id) return false;
  {
    std::lock_guard lock(r.mutex);
    map.assign(m->members.begin(), m->members.end());
  }
  SM_area_statistics_s sum{};
  {
    std::lock_guard lock(m->mutex);
    fill_statistics(*m, &sum);
  }
  sum.persistent_in_use = sum.persistent_from_system = sum.persistent_max_from_system = 0;
  sum.transient_in_use = sum.transient_from_system = sum.transient_max_from_system = 0;
  if (members != nullptr) members->clear();
  for (auto& [thread, member] : map) {
    SM_area_statistics_s s{};
    {
      std::lock_guard lock(member->mutex);
      fill_statistics(*member, &s);
    }
    sum.persistent_in_use += s.persistent_in_use;
    sum.persistent_from_system += s.persistent_from_system;
    sum.persistent_max_from_system += s.persistent_max_from_system;
    sum.transient_in_use += s.transient_in_use;
    sum.transient_from_system += s.transient_from_system;
    sum.transient_max_from_system += s.transient_max_from_system;
    if (members != nullptr) members->push_back({thread, member->id});
  }
  if (totals != nullptr) *totals = sum;
  return true;
}

void SM_validate_all() {
  for (Area* a : all_areas()) {
    std::string damage;
    {
      std::lock_guard lock(a->mutex);
      damage = check_part(*a, kPersistent);
      if (damage.empty()) damage = check_part(*a, kTransient);
    }
    if (!damage.empty()) {
      SYSLOG_write(
          ("SM_validate_all: area " + std::to_string(a->id) + " \"" + a->name + "\": " + damage + "\n").c_str());
      ERROR_internal(__FILE__, __LINE__, "SM_validate_all: memory area \"%s\" is damaged", a->name.c_str());
    }
  }
}

void BSM_ask_statistics(BSM_statistics_s* stats) {
  if (stats == nullptr) return;
  Bsm& b = registry().bsm;
  std::lock_guard lock(b.mutex);
  stats->in_use = b.in_use;
  stats->max = b.max;
  stats->watermark = b.watermark;
}

uint64_t BSM_reset_watermark() {
  Bsm& b = registry().bsm;
  std::lock_guard lock(b.mutex);
  uint64_t mark = b.watermark;
  b.watermark = b.in_use;
  return mark;
}

size_t BSM_ask_block_size() { return kBsmBlockSize; }
