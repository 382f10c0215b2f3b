// Memory statistics over the host's managers (snapshots, differences, growth reports, the terse
// listing of areas) and the list of objects the object manager is asked to watch.
#include <core/debug_memory_internal.h>
#include <debug_memory.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/undo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kModuleAreaName = "debug_memory_utils";
constexpr double kSignificantPercent = 0.005;
constexpr uint64_t kKilo = 10000;
constexpr uint64_t kMega = 10485760;  // 10 MiB
constexpr uint64_t kMiB = 1048576;

SM_area_t g_area = SM_NULL_AREA;

SM_area_t module_area() {
  if (g_area == SM_NULL_AREA) g_area = SM_create_area(kModuleAreaName, 0);
  return g_area;
}

bool counted_area(const SM_area_statistics_s& s) {
  return s.master != g_area && std::strstr(s.name, "RSRCTRK") == nullptr;
}
bool is_system_transient(const char* name) { return std::strstr(name, "SM system transient") != nullptr; }

DEBUG_memory_diff_s* new_record(int area_count) {
  auto* d = static_cast<DEBUG_memory_diff_s*>(SM_calloc_in_area(module_area(), 1, sizeof(DEBUG_memory_diff_s)));
  d->area_count = area_count;
  if (area_count > 0) {
    d->areas = static_cast<DEBUG_memory_area_s*>(
        SM_calloc_in_area(module_area(), static_cast<size_t>(area_count), sizeof(DEBUG_memory_area_s)));
  }
  return d;
}

void free_record(DEBUG_memory_diff_s* d) {
  if (d == nullptr) return;
  SM_free(d->areas);
  SM_free(d);
}

DEBUG_memory_diff_s* take_snapshot() {
  module_area();
  std::vector<SM_area_statistics_s> areas;
  for (SM_area_t a = SM_next_area(SM_NULL_AREA); a != SM_NULL_AREA; a = SM_next_area(a)) {
    SM_area_statistics_s s{};
    if (SM_ask_area_statistics(a, &s) && counted_area(s)) areas.push_back(s);
  }
  DEBUG_memory_diff_s* d = new_record(static_cast<int>(areas.size()));
  BSM_statistics_s bsm{};
  BSM_ask_statistics(&bsm);
  d->bsm_in_use = bsm.in_use;
  d->bsm_max = bsm.max;
  d->bsm_watermark = BSM_reset_watermark();
  OM_ask_statistics(&d->om_in_use, &d->om_max, &d->om_undo_in_use, &d->om_undo_max);
  for (size_t i = 0; i < areas.size(); ++i) {
    const SM_area_statistics_s& s = areas[i];
    DEBUG_memory_area_s& out = d->areas[i];
    out.name = s.name;
    if (is_system_transient(s.name)) {
      out.in_use = s.transient_in_use;
      out.max = s.transient_max_from_system;
    } else {
      out.in_use = s.persistent_in_use;
      out.max = s.persistent_max_from_system;
      if (s.transient_in_use != 0) {
        std::printf("ERROR area has transient memory %s %llu\n", s.name,
                    static_cast<unsigned long long>(s.transient_in_use));
      }
    }
  }
  return d;
}

uint64_t growth(uint64_t now, uint64_t before) { return now > before ? now - before : 0; }

// Prints the heading of a section before its first line.
class Section {
 public:
  Section(void* context, DEBUG_print_fn_t print, const char* title, const char* rule)
      : context_(context), print_(print), title_(title), rule_(rule) {}
  template <typename... Args>
  void Line(const char* format, Args... args) {
    if (context_ == nullptr || print_ == nullptr) return;
    if (!headed_) {
      print_(context_, "%s", title_);
      print_(context_, "%s", rule_);
      headed_ = true;
    }
    print_(context_, format, args...);
  }

 private:
  void* context_;
  DEBUG_print_fn_t print_;
  const char* title_;
  const char* rule_;
  bool headed_ = false;
};

}  // namespace

namespace Kora::Debug {

DEBUG_memory_diff_s* MemoryDifference(const DEBUG_memory_diff_s* now, const DEBUG_memory_diff_s* old) {
  static const DEBUG_memory_diff_s zero{};
  if (old == nullptr) old = &zero;
  DEBUG_memory_diff_s* d = new_record(now->area_count);
  d->bsm_in_use = growth(now->bsm_in_use, old->bsm_in_use);
  d->bsm_watermark = growth(now->bsm_watermark, old->bsm_watermark);
  d->bsm_max = growth(now->bsm_max, old->bsm_max);
  d->om_in_use = growth(now->om_in_use, old->om_in_use);
  d->om_max = growth(now->om_max, old->om_max);
  d->om_undo_in_use = growth(now->om_undo_in_use, old->om_undo_in_use);
  d->om_undo_max = growth(now->om_undo_max, old->om_undo_max);
  if (now->area_count > 0) std::copy(now->areas, now->areas + now->area_count, d->areas);
  int common = std::min(now->area_count, old->area_count);
  for (int i = 0; i < common; ++i) {
    d->areas[i].in_use = growth(now->areas[i].in_use, old->areas[i].in_use);
    d->areas[i].max = growth(now->areas[i].max, old->areas[i].max);
  }
  return d;
}

std::string MemoryStatisticsLine(const char* name, uint64_t first, uint64_t second, uint64_t third) {
  std::string cut(name != nullptr ? name : "");
  if (cut.size() > 28) cut.resize(28);
  char a[128], b[128], c[128], line[512];
  DEBUG_format_memory_value(a, sizeof a, first);
  DEBUG_format_memory_value(c, sizeof c, third);
  if (second != 0) {
    DEBUG_format_memory_value(b, sizeof b, second);
    std::snprintf(line, sizeof line, "%28s: %s (%s/%s)", cut.c_str(), a, b, c);
  } else {
    std::snprintf(line, sizeof line, "%28s: %s (%s)", cut.c_str(), a, c);
  }
  return line;
}

uint64_t ReportMemoryIncreases(const DEBUG_memory_diff_s* base, const DEBUG_memory_diff_s* diff, bool significant_only,
                               void* context, DEBUG_print_fn_t print) {
  auto percent = [&](uint64_t bytes) {
    return static_cast<double>(bytes) * 100.0 / static_cast<double>(base->bsm_in_use);
  };
  auto shown = [&](uint64_t bytes) {
    return bytes != 0 && (!significant_only || percent(bytes) > kSignificantPercent);
  };
  auto value = [](uint64_t bytes) { return DEBUG_format_memory_value(bytes); };

  Section memory(context, print, "\nMemory Increases\n", "================\n");
  if (shown(diff->om_in_use)) {
    memory.Line(" - grown in 'OM' by %s %.2f%%\n", value(diff->om_in_use).c_str(), percent(diff->om_in_use));
  }
  if (shown(diff->om_undo_in_use)) {
    memory.Line(" - grown in 'OM UNDO' by %s %.2f%%\n", value(diff->om_undo_in_use).c_str(),
                percent(diff->om_undo_in_use));
  }
  for (int i = 0; i < diff->area_count; ++i) {
    const DEBUG_memory_area_s& a = diff->areas[i];
    if (shown(a.in_use)) {
      memory.Line(" - grown in area '%s' by %s %.2f%%\n", a.name, value(a.in_use).c_str(), percent(a.in_use));
    }
  }
  if (diff->bsm_in_use != 0) {
    memory.Line("\n - grown in 'BSM' by %s %.2f%%\n", value(diff->bsm_in_use).c_str(), percent(diff->bsm_in_use));
  }

  Section watermark(context, print, "\nWatermark Increases\n", "===================\n");
  if (shown(diff->om_max)) {
    watermark.Line(" - up in 'OM' by %s %.2f%%\n", value(diff->om_max).c_str(), percent(diff->om_max));
  }
  if (shown(diff->om_undo_max)) {
    watermark.Line(" - up in 'OM UNDO' by %s %.2f%%\n", value(diff->om_undo_max).c_str(), percent(diff->om_undo_max));
  }
  for (int i = 0; i < diff->area_count; ++i) {
    const DEBUG_memory_area_s& a = diff->areas[i];
    if (shown(a.max)) {
      watermark.Line(" - up in area '%s' by %s %.2f%%\n", a.name, value(a.max).c_str(), percent(a.max));
    }
  }
  if (diff->bsm_watermark != 0) {
    watermark.Line("\n - up in 'BSM' by %s %.2f%%\n", value(diff->bsm_watermark).c_str(), percent(diff->bsm_watermark));
  }

  uint64_t total = diff->om_in_use + diff->om_undo_in_use;
  for (int i = 0; i < diff->area_count; ++i) total += diff->areas[i].in_use;
  return total;
}

}  // namespace Kora::Debug

namespace {

using Kora::Debug::MemoryDifference;
using Kora::Debug::MemoryStatisticsLine;
using Kora::Debug::ReportMemoryIncreases;

// A baseline snapshot, taken on the first call that needs it.
struct Baseline {
  DEBUG_memory_diff_s* snapshot = nullptr;
  bool first_call = true;

  void Replace(DEBUG_memory_diff_s* next) {
    free_record(snapshot);
    snapshot = next;
    first_call = false;
  }
};
Baseline g_delta_baseline;     // DEBUG_print_memory_delta
Baseline g_increase_baseline;  // DEBUG_ask_memory_increase

// Frees a record on every way out.
struct RecordGuard {
  DEBUG_memory_diff_s* record;
  ~RecordGuard() { free_record(record); }
};

void print_line(void* context, DEBUG_print_fn_t print, const std::string& line) {
  print(context, "%s\n", line.c_str());
}

}  // namespace

void Kora::Debug::ResetMemoryBaselines() {
  free_record(g_delta_baseline.snapshot);
  free_record(g_increase_baseline.snapshot);
  g_delta_baseline = Baseline{};
  g_increase_baseline = Baseline{};
}

char* DEBUG_format_memory_value(char* buffer, size_t size, uint64_t bytes) {
  if (buffer == nullptr || size == 0) return buffer;
  if (bytes < kKilo) {
    std::snprintf(buffer, size, " %4lu ", static_cast<unsigned long>(bytes));
  } else if (bytes < kMega) {
    std::snprintf(buffer, size, " %4luk", static_cast<unsigned long>(bytes / 1024));
  } else {
    std::snprintf(buffer, size, "%3lu.%uM", static_cast<unsigned long>(bytes / kMiB),
                  static_cast<unsigned>((bytes * 10 / kMiB) % 10));
  }
  return buffer;
}

Kora::UString DEBUG_format_memory_value(uint64_t bytes) {
  char buffer[128];
  return Kora::UString(DEBUG_format_memory_value(buffer, sizeof buffer, bytes));
}

DEBUG_memory_diff_s* DEBUG_ask_current_memory(uint64_t* bsm_in_use) {
  DEBUG_memory_diff_s* snapshot = take_snapshot();
  if (bsm_in_use != nullptr) *bsm_in_use = snapshot->bsm_in_use;
  return snapshot;
}

void DEBUG_free_memory_diff(DEBUG_memory_diff_s* snapshot) { free_record(snapshot); }

double DEBUG_ask_delta_memory(const DEBUG_memory_diff_s* old_data, void* context, DEBUG_print_fn_t print,
                              uint64_t* increase) {
  if (MACH__checking_level != 0 && old_data == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "old_data != NULL");
  // Without checking, an absent old snapshot counts as all zeros rather than being read.
  static const DEBUG_memory_diff_s zero{};
  const DEBUG_memory_diff_s* base = old_data != nullptr ? old_data : &zero;
  RecordGuard now{take_snapshot()};
  RecordGuard diff{MemoryDifference(now.record, base)};
  uint64_t total = ReportMemoryIncreases(base, diff.record, false, context, print);
  if (increase != nullptr) *increase = total;
  return static_cast<double>(total) * 100.0 / static_cast<double>(base->bsm_in_use);
}

double DEBUG_ask_memory_increase(bool start_new_baseline, bool in_use_only, void* context, DEBUG_print_fn_t print,
                                 uint64_t* increase) {
  if (MACH__checking_level != 0 && increase == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "increase != NULL");
  uint64_t ignored = 0;
  if (increase == nullptr) increase = &ignored;
  if (g_increase_baseline.first_call || start_new_baseline) {
    g_increase_baseline.Replace(take_snapshot());
    *increase = g_increase_baseline.snapshot->bsm_in_use;
    return 0.0;
  }
  DEBUG_memory_diff_s* now = take_snapshot();
  RecordGuard diff{MemoryDifference(now, g_increase_baseline.snapshot)};
  g_increase_baseline.Replace(now);
  const DEBUG_memory_diff_s* base = g_increase_baseline.snapshot;
  uint64_t total = ReportMemoryIncreases(base, diff.record, true, context, print);
  if (in_use_only) {
    *increase = total;
    return static_cast<double>(total) * 100.0 / static_cast<double>(base->bsm_in_use);
  }
  *increase = std::max(total, diff.record->bsm_watermark);
  return static_cast<double>(*increase) * 100.0 / static_cast<double>(base->bsm_max);
}

void DEBUG_print_memory_delta(void* context, DEBUG_print_fn_t print) {
  if (print == nullptr) ERROR_internal(__FILE__, __LINE__, "DEBUG_print_memory_delta: no print function");
  RecordGuard diff{nullptr};
  if (g_delta_baseline.first_call) {
    g_delta_baseline.Replace(take_snapshot());
    diff.record = MemoryDifference(g_delta_baseline.snapshot, nullptr);
  } else {
    DEBUG_memory_diff_s* now = take_snapshot();
    diff.record = MemoryDifference(now, g_delta_baseline.snapshot);
    g_delta_baseline.Replace(now);
  }
  const DEBUG_memory_diff_s& d = *diff.record;
  print(context, "%s", "\nIncreased Memory Usage Stats\n");
  print(context, "%s", "============================\n");
  if (d.bsm_in_use != 0 || d.bsm_watermark != 0) {
    print_line(context, print, MemoryStatisticsLine("BSM", d.bsm_in_use, d.bsm_watermark, d.bsm_max));
  }
  if (d.om_in_use != 0) print_line(context, print, MemoryStatisticsLine("OM", d.om_in_use, 0, d.om_max));
  if (d.om_undo_in_use != 0) {
    print_line(context, print, MemoryStatisticsLine("OM UNDO", d.om_undo_in_use, 0, d.om_undo_max));
  }
  for (int i = 0; i < d.area_count; ++i) {
    const DEBUG_memory_area_s& a = d.areas[i];
    if (a.in_use != 0) print_line(context, print, MemoryStatisticsLine(a.name, a.in_use, 0, a.max));
  }
}

void DEBUG_terse_memory_statistics(void* context, DEBUG_print_fn_t print) {
  if (print == nullptr) ERROR_internal(__FILE__, __LINE__, "DEBUG_terse_memory_statistics: no print function");
  print(context, "%s", "\nTerse Memory Stats\n");
  print(context, "%s", "==================\n");
  BSM_statistics_s bsm{};
  BSM_ask_statistics(&bsm);
  print_line(context, print, MemoryStatisticsLine("BSM", bsm.in_use, 0, bsm.max));
  uint64_t om_in_use = 0, om_max = 0, undo_in_use = 0, undo_max = 0;
  OM_ask_statistics(&om_in_use, &om_max, &undo_in_use, &undo_max);
  print_line(context, print,
             MemoryStatisticsLine("OM", om_in_use, 0, om_max) + "\n" +
                 MemoryStatisticsLine("OM UNDO", undo_in_use, 0, undo_max));
  print(context, "No. SM areas: %d\n", SM_ask_area_count());

  struct Master {
    SM_area_t area;
    uint64_t in_use;
  };
  std::vector<Master> masters;
  for (SM_area_t m = SM_next_master_area(SM_NULL_AREA); m != SM_NULL_AREA; m = SM_next_master_area(m)) {
    SM_area_statistics_s totals{};
    if (SM_ask_master_area_statistics(m, &totals, nullptr)) {
      masters.push_back({m, totals.persistent_in_use + totals.transient_in_use});
    }
  }
  std::stable_sort(masters.begin(), masters.end(),
                   [](const Master& a, const Master& b) { return a.in_use > b.in_use; });

  for (const Master& m : masters) {
    SM_area_statistics_s totals{};
    std::vector<SM_member_area_s> members;
    if (!SM_ask_master_area_statistics(m.area, &totals, &members)) continue;
    for (const SM_member_area_s& member : members) {
      SM_area_statistics_s s{};
      if (!SM_ask_area_statistics(member.area, &s)) continue;
      KORA_ASSERT(s.persistent_in_use == 0 || s.transient_in_use == 0);
      KORA_ASSERT(s.persistent_from_system == 0 || s.transient_from_system == 0);
      KORA_ASSERT(s.persistent_max_from_system == 0 || s.transient_max_from_system == 0);
      print_line(context, print,
                 MemoryStatisticsLine(s.name, s.persistent_in_use + s.transient_in_use,
                                      s.persistent_from_system + s.transient_from_system,
                                      s.persistent_max_from_system + s.transient_max_from_system));
    }
    if (members.size() > 1) {
      print_line(context, print,
                 MemoryStatisticsLine("[all threads]", totals.persistent_in_use + totals.transient_in_use,
                                      totals.persistent_from_system + totals.transient_from_system,
                                      totals.persistent_max_from_system + totals.transient_max_from_system));
    }
  }
}

// ---- Watched objects ------------------------------------------------------------------------

namespace {

struct WatchNode {
  DEBUG_watched_om_object_s record;
  WatchNode* next;
};
WatchNode* g_watch_list = nullptr;  // newest first

bool same_object(const DEBUG_watched_om_object_s& a, const DEBUG_watched_om_object_s& b) {
  if (a.kind != b.kind) return false;
  return a.kind == 0 ? a.object == b.object : a.key == b.key;
}

WatchNode* new_node(const DEBUG_watched_om_object_s& record) {
  auto* node = static_cast<WatchNode*>(SM_alloc_persistent(sizeof(WatchNode)));
  node->record = DEBUG_watched_om_object_s{record.kind, record.kind == 0 ? record.object : nullptr,
                                           record.kind == 0 ? 0u : record.key};
  node->next = nullptr;
  return node;
}

void push_node(WatchNode* node) {
  node->next = g_watch_list;
  g_watch_list = node;
}

// Takes the first node naming the same object out of the list; null when none does.
WatchNode* unlink_matching(const DEBUG_watched_om_object_s& record) {
  for (WatchNode** link = &g_watch_list; *link != nullptr; link = &(*link)->next) {
    if (same_object((*link)->record, record)) {
      WatchNode* found = *link;
      *link = found->next;
      found->next = nullptr;
      return found;
    }
  }
  return nullptr;
}

bool is_listed(const WatchNode* node) {
  for (const WatchNode* n = g_watch_list; n != nullptr; n = n->next) {
    if (n == node) return true;
  }
  return false;
}

bool is_listed_pointer(const void* object) {
  for (const WatchNode* n = g_watch_list; n != nullptr; n = n->next) {
    if (n->record.kind == 0 && n->record.object == object) return true;
  }
  return false;
}

// Frees a node handed back by the undo system on every way out of its action.
struct NodeGuard {
  WatchNode* node;
  ~NodeGuard() { SM_free(node); }
};

// Undo of a creation: the record named by the action's copy leaves the list again.
void undo_watch_created(void* record) {
  NodeGuard copy{static_cast<WatchNode*>(record)};
  if (WatchNode* listed = unlink_matching(copy.node->record)) {
    SM_free(listed);
  } else if (MACH__checking_level > 0) {
    ERROR_internal(__FILE__, __LINE__, "Failed to find &%p in list", copy.node->record.object);
  }
}
void discard_watch_created(void* record) { SM_free(record); }

// Undo of a deletion: a copy of the record goes back at the head of the list.
void undo_watch_deleted(void* record) {
  NodeGuard held{static_cast<WatchNode*>(record)};
  if (MACH__checking_level > 0 && is_listed_pointer(held.node->record.object)) {
    ERROR_internal(__FILE__, __LINE__, "&%p is already in the list", held.node->record.object);
  }
  push_node(new_node(held.node->record));
}
void discard_watch_deleted(void* record) {
  auto* node = static_cast<WatchNode*>(record);
  if (MACH__checking_level > 0 && is_listed(node)) {
    ERROR_internal(__FILE__, __LINE__, "&%p is in the list", node->record.object);
  }
  SM_free(node);
}

// An unlinked pointer record goes to the undo system, which brings it back when the step is undone.
void hand_deleted_to_undo(WatchNode* node) { UNDO_set_handler(undo_watch_deleted, discard_watch_deleted, node); }

void tag_watch_fn(tag_t tag, bool watch) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (!OM_is_valid_pointer(object)) return;
  if (watch) {
    OM_watch_object(object);
  } else if (!is_listed_pointer(object)) {
    OM_unwatch_object(object);
  }
}

}  // namespace

void DEBUG_create_watched_object(const DEBUG_watched_om_object_s* object) {
  if (object == nullptr) return;
  push_node(new_node(*object));
  if (object->kind == 0) {
    // The undo system keeps its own copy: the listed record may have left and come back by then.
    UNDO_set_handler(undo_watch_created, discard_watch_created, new_node(*object));
  }
}

void DEBUG_delete_watched_object(const DEBUG_watched_om_object_s* object) {
  if (object == nullptr) return;
  WatchNode* node = unlink_matching(*object);
  if (node == nullptr) return;
  if (node->record.kind != 0) {
    SM_free(node);
  } else {
    hand_deleted_to_undo(node);
  }
}

void DEBUG_ask_watched_om_objects(int* num_objects, DEBUG_watched_om_object_s** objects) {
  for (WatchNode** link = &g_watch_list; *link != nullptr;) {
    WatchNode* node = *link;
    const void* pointer = node->record.object;
    if (node->record.kind == 0 && (!OM_is_valid_pointer(pointer) || !OM_is_object_watched(pointer))) {
      *link = node->next;
      node->next = nullptr;
      hand_deleted_to_undo(node);
    } else {
      link = &node->next;
    }
  }
  int count = 0;
  for (const WatchNode* n = g_watch_list; n != nullptr; n = n->next) ++count;
  if (num_objects != nullptr) *num_objects = count;
  if (objects == nullptr) return;
  *objects = nullptr;
  if (count == 0) return;
  auto* out = static_cast<DEBUG_watched_om_object_s*>(SM_alloc(sizeof(DEBUG_watched_om_object_s) * count));
  int i = 0;
  for (const WatchNode* n = g_watch_list; n != nullptr && i < count; n = n->next, ++i) {
    out[i].kind = n->record.kind;
    out[i].object = n->record.kind == 0 ? n->record.object : nullptr;
    out[i].key = n->record.kind == 0 ? 0u : n->record.key;
  }
  if (MACH__checking_level != 0 && i != count) ERROR_assertion_failed(__FILE__, __LINE__, "i == *num_objects");
  *objects = out;
}

void DEBUG_install_tag_watch_fn() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  OM_install_tag_watch_fn(tag_watch_fn);
}
