// Memory statistics: byte-count formatting, statistics lines, differences matched by position,
// the growth reports with their thresholds, snapshots of the live host, the terse listing, and
// the watched-object list with undo.
#include <core/debug_memory_internal.h>
#include <debug_memory.h>
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A print function that appends to the std::string its context points at.
void print_to_string(void* context, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  *static_cast<std::string*>(context) += buffer;
}

std::string pad(const char* name) { return std::string(28 - std::string(name).size(), ' ') + name; }

struct CheckingLevel {
  int saved = MACH__checking_level;
  explicit CheckingLevel(int level) { MACH__checking_level = level; }
  ~CheckingLevel() { MACH__checking_level = saved; }
};

TEST(DebugMemoryFormat, ByteCountsChangeUnitAtTheirBounds) {
  struct Case {
    uint64_t bytes;
    const char* text;
  };
  for (Case c :
       {Case{0, "    0 "}, Case{9999, " 9999 "}, Case{10000, "    9k"}, Case{10485759, " 10239k"},
        Case{10485760, " 10.0M"}, Case{1048576ull * 123 + 990000, "123.9M"}, Case{1048576ull * 5000, "5000.0M"}}) {
    char buffer[128];
    EXPECT_STREQ(DEBUG_format_memory_value(buffer, sizeof buffer, c.bytes), c.text) << c.bytes;
    EXPECT_EQ(DEBUG_format_memory_value(c.bytes).str(), c.text) << c.bytes;
  }
  char small[4];
  EXPECT_STREQ(DEBUG_format_memory_value(small, sizeof small, 9999), " 99");
}

TEST(DebugMemoryFormat, StatisticsLineCutsTheNameAndDropsAZeroSecondCount) {
  using Kora::Debug::MemoryStatisticsLine;
  EXPECT_EQ(MemoryStatisticsLine("BSM", 100, 0, 20000), pad("BSM") + ":   100  (   19k)");
  EXPECT_EQ(MemoryStatisticsLine("OM", 20000, 10485760, 9999), pad("OM") + ":    19k ( 10.0M/ 9999 )");
  EXPECT_EQ(MemoryStatisticsLine("an area with a very long name indeed", 1, 0, 1),
            "an area with a very long nam:     1  (    1 )");
}

TEST(DebugMemoryDifference, AreasAreMatchedByPositionNotName) {
  DEBUG_memory_area_s old_areas[] = {{"A", 100, 200}, {"B", 50, 60}};
  DEBUG_memory_area_s new_areas[] = {{"A", 150, 250}, {"made between", 10, 10}, {"B", 70, 80}};
  DEBUG_memory_diff_s old_snapshot{1000, 900, 2000, 10, 20, 30, 40, 2, old_areas};
  DEBUG_memory_diff_s new_snapshot{1500, 800, 2500, 5, 25, 35, 40, 3, new_areas};
  DEBUG_memory_diff_s* d = Kora::Debug::MemoryDifference(&new_snapshot, &old_snapshot);
  EXPECT_EQ(d->bsm_in_use, 500u);
  EXPECT_EQ(d->bsm_watermark, 0u);  // lower than before: no growth, not a wrapped difference
  EXPECT_EQ(d->bsm_max, 500u);
  EXPECT_EQ(d->om_in_use, 0u);
  EXPECT_EQ(d->om_max, 5u);
  EXPECT_EQ(d->om_undo_in_use, 5u);
  EXPECT_EQ(d->om_undo_max, 0u);
  ASSERT_EQ(d->area_count, 3);
  EXPECT_STREQ(d->areas[1].name, "made between");
  EXPECT_EQ(d->areas[0].in_use, 50u);
  EXPECT_EQ(d->areas[0].max, 50u);
  EXPECT_EQ(d->areas[1].in_use, 0u);  // against B's old figures, which held this position
  EXPECT_EQ(d->areas[1].max, 0u);
  EXPECT_EQ(d->areas[2].in_use, 70u);  // beyond the old count: absolute figures
  EXPECT_EQ(d->areas[2].max, 80u);
  DEBUG_free_memory_diff(d);

  d = Kora::Debug::MemoryDifference(&new_snapshot, nullptr);
  EXPECT_EQ(d->bsm_watermark, 800u);
  EXPECT_EQ(d->areas[1].in_use, 10u);
  DEBUG_free_memory_diff(d);
}

class DebugMemoryReport : public testing::Test {
 protected:
  DEBUG_memory_area_s areas_[2] = {{"quiet", 0, 0}, {"busy", 40, 1}};
  DEBUG_memory_diff_s base_{20000, 0, 40000, 0, 0, 0, 0, 0, nullptr};
  DEBUG_memory_diff_s diff_{1, 0, 0, 1, 0, 2, 0, 2, areas_};
};

TEST_F(DebugMemoryReport, SignificantOnlyHidesSmallItemsButNotBsm) {
  std::string out;
  uint64_t total = Kora::Debug::ReportMemoryIncreases(&base_, &diff_, true, &out, print_to_string);
  // OM grew by 1 byte of 20000, exactly 0.005%: not above the threshold.
  // The area's watermark grew by 1 byte, 0.005% too: no watermark section at all.
  EXPECT_EQ(out,
            "\nMemory Increases\n================\n"
            " - grown in 'OM UNDO' by     2  0.01%\n"
            " - grown in area 'busy' by    40  0.20%\n"
            "\n - grown in 'BSM' by     1  0.01%\n");
  EXPECT_EQ(total, 1u + 2u + 40u);
}

TEST_F(DebugMemoryReport, EveryNonZeroItemWithoutTheThreshold) {
  diff_.bsm_watermark = 30000;
  diff_.om_undo_max = 3;
  std::string out;
  Kora::Debug::ReportMemoryIncreases(&base_, &diff_, false, &out, print_to_string);
  EXPECT_EQ(out,
            "\nMemory Increases\n================\n"
            " - grown in 'OM' by     1  0.01%\n"
            " - grown in 'OM UNDO' by     2  0.01%\n"
            " - grown in area 'busy' by    40  0.20%\n"
            "\n - grown in 'BSM' by     1  0.01%\n"
            "\nWatermark Increases\n===================\n"
            " - up in 'OM UNDO' by     3  0.01%\n"
            " - up in area 'busy' by     1  0.01%\n"
            "\n - up in 'BSM' by    29k 150.00%\n");
}

TEST_F(DebugMemoryReport, NullContextPrintsNothingButStillTotals) {
  EXPECT_EQ(Kora::Debug::ReportMemoryIncreases(&base_, &diff_, false, nullptr, print_to_string), 43u);
  DEBUG_memory_diff_s none{};
  std::string out;
  EXPECT_EQ(Kora::Debug::ReportMemoryIncreases(&base_, &none, false, &out, print_to_string), 0u);
  EXPECT_EQ(out, "");  // no lines, so no headings
}

}  // namespace

namespace {

class DebugMemoryLive : public testing::Test {
 protected:
  void SetUp() override { Kora::Debug::ResetMemoryBaselines(); }
  void TearDown() override { Kora::Debug::ResetMemoryBaselines(); }
  // The latest area of that name (tests may run repeatedly in one process).
  static const DEBUG_memory_area_s* Find(const DEBUG_memory_diff_s* d, const char* name) {
    for (int i = d->area_count - 1; i >= 0; --i) {
      if (std::string(d->areas[i].name) == name) return &d->areas[i];
    }
    return nullptr;
  }
};

TEST_F(DebugMemoryLive, SnapshotCountsAreasButNotItsOwnOrResourceTracking) {
  SM_area_t tracked = SM_create_area("heap RSRCTRK pool", 0);
  SM_area_t plain = SM_create_area("debug test plain", 0);
  void* a = SM_alloc_in_area(plain, 3000);
  void* b = SM_alloc_in_area(tracked, 100);
  void* t = SM_alloc(777);
  uint64_t bsm = 0;
  DEBUG_memory_diff_s* s = DEBUG_ask_current_memory(&bsm);
  BSM_statistics_s now{};
  BSM_ask_statistics(&now);
  EXPECT_EQ(bsm, s->bsm_in_use);
  EXPECT_EQ(s->bsm_in_use, now.in_use);
  EXPECT_EQ(now.watermark, now.in_use);  // the snapshot reset the watermark

  EXPECT_EQ(Find(s, "heap RSRCTRK pool"), nullptr);
  EXPECT_EQ(Find(s, "debug_memory_utils"), nullptr);
  ASSERT_NE(Find(s, "debug test plain"), nullptr);
  EXPECT_EQ(Find(s, "debug test plain")->in_use, 3000u);
  SM_area_statistics_s st{};
  SM_ask_area_statistics(SM_ask_system_transient_area(), &st);
  ASSERT_NE(Find(s, "SM system transient area"), nullptr);
  EXPECT_EQ(Find(s, "SM system transient area")->in_use, st.transient_in_use);  // its transient part
  EXPECT_EQ(Find(s, "SM system transient area")->max, st.transient_max_from_system);
  EXPECT_EQ(std::string(s->areas[0].name), "SM system persistent area");  // the host's order
  DEBUG_free_memory_diff(s);
  SM_free(a);
  SM_free(b);
  SM_free(t);
}

TEST_F(DebugMemoryLive, TransientMemoryOutsideTheSystemAreaIsReported) {
  SM_area_t odd = SM_create_area("debug test odd", 0);
  void* t = SM_alloc_transient_in_area(odd, 64);
  CaptureStdout();
  DEBUG_free_memory_diff(DEBUG_ask_current_memory(nullptr));
  EXPECT_EQ(GetCapturedStdout(), "ERROR area has transient memory debug test odd 64\n");
  SM_free(t);
}

TEST_F(DebugMemoryLive, DeltaReportsGrowthSinceAnOldSnapshot) {
  SM_area_t area = SM_create_area("debug test delta", 0);
  DEBUG_memory_diff_s* old = DEBUG_ask_current_memory(nullptr);
  void* block = SM_alloc_in_area(area, 5000);
  std::string out;
  uint64_t increase = 0;
  double percent = DEBUG_ask_delta_memory(old, &out, print_to_string, &increase);
  EXPECT_EQ(increase, 5000u);
  EXPECT_DOUBLE_EQ(percent, 5000.0 * 100.0 / static_cast<double>(old->bsm_in_use));
  EXPECT_NE(out.find("\nMemory Increases\n================\n"), std::string::npos) << out;
  char line[200];
  std::snprintf(line, sizeof line, " - grown in area 'debug test delta' by  5000  %.2f%%\n", percent);
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_NE(out.find("\n - grown in 'BSM' by "), std::string::npos) << out;
  DEBUG_free_memory_diff(old);
  SM_free(block);
}

TEST_F(DebugMemoryLive, AssertionsNeedTheCheckingLevel) {
  CheckingLevel on(1);
  try {
    DEBUG_ask_delta_memory(nullptr, nullptr, print_to_string, nullptr);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_ASSERTION);
    EXPECT_EQ(e.askMessage(), "Assertion failed: old_data != NULL");
  }
  try {
    DEBUG_ask_memory_increase(true, true, nullptr, print_to_string, nullptr);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "Assertion failed: increase != NULL");
  }
  CheckingLevel off(0);
  SM_area_t area = SM_create_area("debug test from zero", 0);
  void* block = SM_alloc_in_area(area, 123);
  uint64_t increase = 0;
  DEBUG_ask_delta_memory(nullptr, nullptr, print_to_string, &increase);  // counts from all zeros
  EXPECT_GE(increase, 123u);
  SM_free(block);
}

TEST_F(DebugMemoryLive, MemoryIncreaseStartsAtZeroThenMovesItsBaseline) {
  uint64_t increase = 1;
  std::string out;
  EXPECT_EQ(DEBUG_ask_memory_increase(false, true, &out, print_to_string, &increase), 0.0);
  BSM_statistics_s bsm{};
  BSM_ask_statistics(&bsm);
  EXPECT_EQ(increase, bsm.in_use);
  EXPECT_EQ(out, "");

  SM_area_t area = SM_create_area("debug test increase", 0);  // shifts nothing: made last
  void* block = SM_alloc_in_area(area, 1 << 20);
  double percent = DEBUG_ask_memory_increase(false, true, &out, print_to_string, &increase);
  EXPECT_EQ(increase, 1u << 20);
  EXPECT_GT(percent, 0.0);
  EXPECT_NE(out.find(" - grown in area 'debug test increase' by  1024k "), std::string::npos) << out;

  // The baseline moved: nothing grew since, and shrinking is no growth either.
  out.clear();
  EXPECT_EQ(DEBUG_ask_memory_increase(false, true, &out, print_to_string, &increase), 0.0);
  EXPECT_EQ(increase, 0u);
  SM_free(block);
  EXPECT_EQ(DEBUG_ask_memory_increase(false, true, &out, print_to_string, &increase), 0.0);
  EXPECT_EQ(out, "");
  // Without in-use-only the BSM watermark counts: a block taken and freed again since. (Each
  // snapshot's watermark is the peak since the one before, so first let a quiet interval pass.)
  DEBUG_ask_memory_increase(false, true, nullptr, print_to_string, &increase);
  SM_free(SM_alloc_in_area(area, 1 << 20));
  percent = DEBUG_ask_memory_increase(false, false, &out, print_to_string, &increase);
  EXPECT_GE(increase, 1u << 20);
  EXPECT_GT(percent, 0.0);
  EXPECT_NE(out.find("\nWatermark Increases\n===================\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n - up in 'BSM' by "), std::string::npos) << out;
  EXPECT_EQ(out.find("Memory Increases"), std::string::npos) << out;
}

TEST_F(DebugMemoryLive, PrintDeltaShowsAbsoluteFiguresFirstThenGrowth) {
  SM_area_t before = SM_create_area("debug test held before", 0);
  void* held = SM_alloc_in_area(before, 100);
  std::string out;
  DEBUG_print_memory_delta(&out, print_to_string);
  EXPECT_EQ(out.rfind("\nIncreased Memory Usage Stats\n============================\n", 0), 0u) << out;
  EXPECT_NE(out.find(pad("BSM") + ": "), std::string::npos) << out;
  EXPECT_NE(out.find(Kora::Debug::MemoryStatisticsLine("debug test held before", 100, 0, 65536) + "\n"),
            std::string::npos)
      << out;

  SM_area_t area = SM_create_area("debug test print delta", 0);
  void* block = SM_alloc_in_area(area, 4000);
  out.clear();
  DEBUG_print_memory_delta(&out, print_to_string);
  EXPECT_NE(out.find(Kora::Debug::MemoryStatisticsLine("debug test print delta", 4000, 0, 65536) + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("debug test held before"), std::string::npos) << out;  // did not grow
  SM_free(block);
  SM_free(held);
}

TEST_F(DebugMemoryLive, TerseStatisticsListMastersLargestFirstWithTheirThreads) {
  SM_area_t big = SM_create_area("debug test terse big", SM_AREA_MULTITHREADED, 1024);
  SM_area_t small = SM_create_area("debug test terse small", 0, 1024);
  void* b1 = SM_alloc_in_area(big, 50000);
  void* b2 = nullptr;
  std::thread worker([&] { b2 = SM_alloc_in_area(big, 30000); });
  worker.join();
  void* s1 = SM_alloc_in_area(small, 2000);

  std::string out;
  DEBUG_terse_memory_statistics(&out, print_to_string);
  EXPECT_EQ(out.rfind("\nTerse Memory Stats\n==================\n" + pad("BSM") + ": ", 0), 0u) << out;
  EXPECT_NE(out.find("\n" + pad("OM") + ": "), std::string::npos);
  EXPECT_NE(out.find("\n" + pad("OM UNDO") + ": "), std::string::npos);
  EXPECT_NE(out.find("No. SM areas: " + std::to_string(SM_ask_area_count()) + "\n"), std::string::npos) << out;

  SM_area_statistics_s first{}, total{};
  SM_ask_area_statistics(big, &first);
  std::vector<SM_member_area_s> members;
  SM_ask_master_area_statistics(big, &total, &members);
  ASSERT_EQ(members.size(), 2u);
  std::string member_line = Kora::Debug::MemoryStatisticsLine(
      "debug test terse big", 50000, first.persistent_from_system, first.persistent_max_from_system);
  std::string all_line = Kora::Debug::MemoryStatisticsLine("[all threads]", 80000, total.persistent_from_system,
                                                           total.persistent_max_from_system);
  size_t big_at = out.find(member_line + "\n");
  size_t all_at = out.find(all_line + "\n");
  size_t small_at = out.find(pad("debug test terse small") + ":  2000 ");
  ASSERT_NE(big_at, std::string::npos) << out;
  ASSERT_NE(all_at, std::string::npos) << out;
  ASSERT_NE(small_at, std::string::npos) << out;
  EXPECT_LT(big_at, all_at);
  EXPECT_LT(all_at, small_at);  // the master holding more comes first
  SM_free(b1);
  SM_free(b2);
  SM_free(s1);
}

TEST_F(DebugMemoryLive, TerseStatisticsAssertWhenAnAreaMixesParts) {
  SM_area_t mixed = SM_create_area("debug test mixed", 0);
  void* p = SM_alloc_in_area(mixed, 10);
  void* t = SM_alloc_transient_in_area(mixed, 10);
  std::string out;
  {
    CheckingLevel on(1);
    EXPECT_THROW(DEBUG_terse_memory_statistics(&out, print_to_string), Kora::Error::Exception);
  }
  CheckingLevel off(0);
  DEBUG_terse_memory_statistics(&out, print_to_string);
  SM_free(p);
  SM_free(t);
}

}  // namespace

namespace {

class DebugWatchedObjects : public testing::Test {
 protected:
  void SetUp() override {
    UNDO_QK_delete_all_marks();
    DEBUG_install_tag_watch_fn();
    object_ = OM_create_tag_set();
    other_ = OM_create_tag_set();
  }
  void TearDown() override {
    Clear();
    UNDO_QK_delete_all_marks();
    for (Kora::OM::Object* o : {object_, other_}) {
      if (OM_is_valid_pointer(o)) OM_delete_object(o);
    }
    UNDO_QK_delete_all_marks();
  }
  static std::vector<std::pair<int, std::uintptr_t>> Listed() {
    int count = -1;
    DEBUG_watched_om_object_s* records = nullptr;
    DEBUG_ask_watched_om_objects(&count, &records);
    std::vector<std::pair<int, std::uintptr_t>> out;
    for (int i = 0; i < count; ++i) {
      out.emplace_back(records[i].kind,
                       records[i].kind == 0 ? reinterpret_cast<std::uintptr_t>(records[i].object) : records[i].key);
    }
    if (count == 0) {
      EXPECT_EQ(records, nullptr);
    }
    SM_free(records);
    return out;
  }
  // Empties the list (deleting every record) outside any undo step.
  static void Clear() {
    int count = 0;
    DEBUG_watched_om_object_s* records = nullptr;
    DEBUG_ask_watched_om_objects(&count, &records);
    for (int i = 0; i < count; ++i) DEBUG_delete_watched_object(&records[i]);
    SM_free(records);
    UNDO_QK_delete_all_marks();
  }
  static std::pair<int, std::uintptr_t> Entry(const void* p) { return {0, reinterpret_cast<std::uintptr_t>(p)}; }
  DEBUG_watched_om_object_s Pointer(Kora::OM::Object* o) { return {0, o, 0}; }
  Kora::OM::Object* object_ = nullptr;
  Kora::OM::Object* other_ = nullptr;
};

TEST_F(DebugWatchedObjects, TagWatchCallbackWatchesAndKeepsListedObjectsWatched) {
  tag_t tag = object_->askTag();
  ASSERT_TRUE(OM_debug_watch_tag(tag, true));
  EXPECT_TRUE(OM_is_object_watched(object_));
  DEBUG_watched_om_object_s record = Pointer(object_);
  DEBUG_create_watched_object(&record);
  OM_debug_watch_tag(tag, false);
  EXPECT_TRUE(OM_is_object_watched(object_));  // a listed record still names it
  DEBUG_delete_watched_object(&record);
  OM_debug_watch_tag(tag, false);
  EXPECT_FALSE(OM_is_object_watched(object_));
  OM_debug_watch_tag(0xFFFFFF0u, true);  // no object: ignored
}

TEST_F(DebugWatchedObjects, ListIsNewestFirstAndDropsObjectsNoLongerWatched) {
  OM_watch_object(object_);
  OM_watch_object(other_);
  DEBUG_watched_om_object_s a = Pointer(object_), b = Pointer(other_), key{1, nullptr, 77};
  DEBUG_create_watched_object(&a);
  DEBUG_create_watched_object(&key);
  DEBUG_create_watched_object(&b);
  UNDO_QK_delete_all_marks();
  EXPECT_EQ(Listed(), (std::vector<std::pair<int, std::uintptr_t>>{Entry(other_), {1, 77}, Entry(object_)}));

  OM_unwatch_object(other_);
  OM_delete_object(object_);
  EXPECT_EQ(Listed(), (std::vector<std::pair<int, std::uintptr_t>>{{1, 77}}));
  // A record of another kind with the same key names another object.
  DEBUG_watched_om_object_s other_kind{2, nullptr, 77};
  DEBUG_delete_watched_object(&other_kind);
  EXPECT_EQ(Listed(), (std::vector<std::pair<int, std::uintptr_t>>{{1, 77}}));
  DEBUG_delete_watched_object(&key);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(DebugWatchedObjects, WatchedObjectsFollowUndo) {
  OM_watch_object(object_);
  DEBUG_watched_om_object_s record = Pointer(object_);

  // Made after a mark: undo takes it out again.
  int mark = UNDO_QK_set_mark(UNDO_QK_visible, "watch");
  DEBUG_create_watched_object(&record);
  EXPECT_EQ(Listed().size(), 1u);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(Listed().empty());

  // Deleted after a mark: undo brings it back, and it survives the undo of its own deletion.
  UNDO_QK_delete_all_marks();
  DEBUG_create_watched_object(&record);
  mark = UNDO_QK_set_mark(UNDO_QK_visible, "unwatch");
  DEBUG_delete_watched_object(&record);
  EXPECT_TRUE(Listed().empty());
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(Listed(), (std::vector<std::pair<int, std::uintptr_t>>{Entry(object_)}));

  // Made and deleted within one step: undo leaves nothing listed.
  Clear();
  mark = UNDO_QK_set_mark(UNDO_QK_visible, "both");
  DEBUG_create_watched_object(&record);
  DEBUG_delete_watched_object(&record);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(Listed().empty());

  // A key record is freed at once: undo does not bring it back.
  DEBUG_watched_om_object_s key{2, nullptr, 5};
  DEBUG_create_watched_object(&key);
  mark = UNDO_QK_set_mark(UNDO_QK_visible, "key");
  DEBUG_delete_watched_object(&key);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(Listed().empty());
}

}  // namespace
