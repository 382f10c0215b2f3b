// Host memory: what the areas and BSM count, transient marks, multithreaded areas with their
// member map, block validation and the allocators' contracts.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/syslog.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

SM_area_statistics_s stats_of(SM_area_t area) {
  SM_area_statistics_s s{};
  EXPECT_TRUE(SM_ask_area_statistics(area, &s));
  return s;
}

uint64_t bsm_in_use() {
  BSM_statistics_s b{};
  BSM_ask_statistics(&b);
  return b.in_use;
}

int internal_error_code(void (*fn)()) {
  try {
    fn();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

TEST(SmAreas, SystemAreasComeFirstInTheHostOrder) {
  SM_area_t first = SM_next_area(SM_NULL_AREA);
  SM_area_t second = SM_next_area(first);
  SM_area_t third = SM_next_area(second);
  EXPECT_STREQ(stats_of(first).name, "SM system persistent area");
  EXPECT_STREQ(stats_of(second).name, "SM system transient area");
  EXPECT_STREQ(stats_of(third).name, "C++ Memory Area");
  EXPECT_EQ(first, SM_ask_system_persistent_area());
  EXPECT_EQ(second, SM_ask_system_transient_area());
  EXPECT_EQ(SM_find_area("SM system transient area"), second);

  SM_area_t made = SM_create_area("sm test order", 0);
  int count = 0;
  SM_area_t last = SM_NULL_AREA;
  for (SM_area_t a = SM_next_area(SM_NULL_AREA); a != SM_NULL_AREA; a = SM_next_area(a)) {
    ++count;
    last = a;
  }
  EXPECT_EQ(count, SM_ask_area_count());
  EXPECT_EQ(last, made);
}

TEST(SmAreas, AreaAndBsmCountWhatIsAllocatedInWholeBlocks) {
  SM_area_t area = SM_create_area("sm test counting", 0, 1024);
  EXPECT_EQ(stats_of(area).block_size, 1024u);
  uint64_t bsm_before = bsm_in_use();

  void* a = SM_alloc_in_area(area, 100);
  void* b = SM_alloc_in_area(area, 2000);
  SM_area_statistics_s s = stats_of(area);
  EXPECT_EQ(s.persistent_in_use, 2100u);
  EXPECT_EQ(s.persistent_from_system % 1024, 0u);
  EXPECT_GE(s.persistent_from_system, 3072u);  // 2100 bytes and two headers need three blocks
  EXPECT_EQ(s.transient_in_use, 0u);
  EXPECT_EQ(bsm_in_use() - bsm_before, s.persistent_from_system);
  EXPECT_EQ(SM_ask_area_of_block(a), area);
  EXPECT_EQ(SM_ask_block_bytes(b), 2000u);

  uint64_t peak = s.persistent_from_system;
  SM_free(b);
  s = stats_of(area);
  EXPECT_EQ(s.persistent_in_use, 100u);
  EXPECT_EQ(s.persistent_from_system, 1024u);
  EXPECT_EQ(s.persistent_max_from_system, peak);
  SM_free(a);
  s = stats_of(area);
  EXPECT_EQ(s.persistent_in_use, 0u);
  EXPECT_EQ(s.persistent_from_system, 0u);
  EXPECT_EQ(bsm_in_use(), bsm_before);
}

TEST(SmAreas, BsmWatermarkResetAnswersTheMarkItHad) {
  SM_area_t area = SM_create_area("sm test watermark", 0);
  BSM_reset_watermark();
  uint64_t base = bsm_in_use();
  void* big = SM_alloc_in_area(area, 5 * BSM_ask_block_size());
  uint64_t high = bsm_in_use();
  SM_free(big);
  BSM_statistics_s b{};
  BSM_ask_statistics(&b);
  EXPECT_EQ(b.watermark, high);
  EXPECT_GE(b.max, high);
  EXPECT_EQ(BSM_reset_watermark(), high);
  BSM_ask_statistics(&b);
  EXPECT_EQ(b.watermark, base);
  EXPECT_EQ(b.in_use, base);
}

TEST(SmAllocators, TransientMemoryIsReleasedByAnOlderMark) {
  SM_area_t transient = SM_ask_system_transient_area();
  uint64_t before = stats_of(transient).transient_in_use;
  void* kept = SM_alloc(10);
  SM_mark_t outer = SM_set_mark();
  void* a = SM_alloc(20);
  char* text = SM_string_copy("abc");
  SM_mark_t inner = SM_set_mark();
  void* b = SM_calloc(4, 8);
  void* persistent = SM_alloc_persistent(50);
  EXPECT_EQ(stats_of(transient).transient_in_use - before, 10u + 20u + 4u + 32u);

  SM_free_to_mark(inner);
  EXPECT_EQ(stats_of(transient).transient_in_use - before, 10u + 20u + 4u);
  SM_free_to_mark(outer);
  EXPECT_EQ(stats_of(transient).transient_in_use - before, 10u);
  EXPECT_EQ(SM_ask_block_bytes(persistent), 50u);  // persistent memory is untouched by marks
  (void)a;
  (void)text;
  (void)b;
  SM_free(persistent);
  SM_free(kept);
  EXPECT_EQ(stats_of(transient).transient_in_use, before);
}

TEST(SmAllocators, CopiesResizesAndFormats) {
  int* zeros = static_cast<int*>(SM_calloc(16, sizeof(int)));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zeros[i], 0);
  zeros[3] = 7;
  zeros = static_cast<int*>(SM_realloc(zeros, 1000 * sizeof(int)));
  EXPECT_EQ(zeros[3], 7);
  EXPECT_EQ(SM_ask_area_of_block(zeros), SM_ask_system_transient_area());
  SM_free(zeros);

  void* p = SM_realloc_persistent(nullptr, 8);
  EXPECT_EQ(SM_ask_area_of_block(p), SM_ask_system_persistent_area());
  SM_area_t area = SM_create_area("sm test realloc", 0);
  void* q = SM_alloc_in_area(area, 4);
  std::memcpy(q, "xyz", 4);
  q = SM_realloc(q, 4000);
  EXPECT_EQ(SM_ask_area_of_block(q), area);  // a resized block stays in its area
  EXPECT_STREQ(static_cast<char*>(q), "xyz");
  EXPECT_EQ(stats_of(area).persistent_in_use, 4000u);
  SM_free(q);
  SM_free(p);

  char* s = SM_sprintf("%s-%04d", "item", 42);
  EXPECT_STREQ(s, "item-0042");
  char* t = SM_string_copy_persistent(s);
  EXPECT_STREQ(t, "item-0042");
  EXPECT_EQ(SM_ask_area_of_block(t), SM_ask_system_persistent_area());
  char* empty = SM_sprintf_persistent("%s", "");
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(SM_string_copy(nullptr), nullptr);
  SM_free(s);
  SM_free(t);
  SM_free(empty);
  SM_free(nullptr);
}

TEST(SmAllocators, BadRequestsRaiseHostErrors) {
  EXPECT_EQ(internal_error_code([] { SM_free_to_mark(SM_set_mark()); }), 0);
  EXPECT_EQ(internal_error_code([] {
              alignas(16) unsigned char not_a_block[256] = {};
              SM_free(not_a_block + 128);
            }),
            ERROR_CODE_INTERNAL);
  EXPECT_EQ(internal_error_code([] { SM_create_area("", 0); }), ERROR_CODE_INTERNAL);
  EXPECT_EQ(internal_error_code([] { SM_alloc_in_area(123456, 8); }), ERROR_CODE_INTERNAL);
  EXPECT_EQ(internal_error_code([] { SM_alloc(SIZE_MAX - 8); }), ERROR_CODE_NO_MEMORY);
  EXPECT_EQ(internal_error_code([] { SM_calloc(SIZE_MAX / 2, 4); }), ERROR_CODE_NO_MEMORY);

  // A resize the host cannot meet raises and leaves the block live and whole.
  static int* kept = nullptr;
  kept = static_cast<int*>(SM_alloc(2 * sizeof(int)));
  kept[0] = 7;
  kept[1] = 9;
  EXPECT_EQ(internal_error_code([] { SM_realloc(kept, SIZE_MAX - 8); }), ERROR_CODE_NO_MEMORY);
  EXPECT_EQ(kept[0], 7);
  EXPECT_EQ(kept[1], 9);
  EXPECT_GE(SM_ask_block_bytes(kept), 2 * sizeof(int));
  SM_free(kept);
}

TEST(SmAreas, MultithreadedAreaGivesEachThreadAMemberAndTotalsThem) {
  SM_area_t master = SM_create_area("sm test threads", SM_AREA_MULTITHREADED, 4096);
  constexpr int kThreads = 4;
  constexpr int kBlocks = 500;
  std::vector<std::vector<void*>> blocks(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) blocks[t].push_back(SM_alloc_in_area(master, 64));
      // churn: free and allocate again so the counts race if the area were unguarded
      for (int i = 0; i < kBlocks / 2; ++i) {
        SM_free(blocks[t].back());
        blocks[t].pop_back();
      }
    });
  }
  for (auto& th : threads) th.join();
  void* mine = SM_alloc_in_area(master, 10);  // the making thread uses the master itself
  EXPECT_EQ(SM_ask_area_of_block(mine), master);

  SM_area_statistics_s totals{};
  std::vector<SM_member_area_s> members;
  ASSERT_TRUE(SM_ask_master_area_statistics(master, &totals, &members));
  ASSERT_EQ(members.size(), static_cast<size_t>(kThreads + 1));
  EXPECT_EQ(totals.persistent_in_use, uint64_t{kThreads} * (kBlocks / 2) * 64 + 10);
  EXPECT_STREQ(totals.name, "sm test threads");
  uint64_t sum = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    SM_area_statistics_s s = stats_of(members[i].area);
    EXPECT_STREQ(s.name, "sm test threads");
    EXPECT_EQ(s.master, master);
    if (i > 0) {
      EXPECT_LT(members[i - 1].thread, members[i].thread);
    }
    sum += s.persistent_from_system;
  }
  EXPECT_EQ(totals.persistent_from_system, sum);

  // Blocks freed on another thread than the one that took them still leave their own member.
  std::thread freer([&] {
    for (auto& list : blocks) {
      for (void* b : list) SM_free(b);
    }
  });
  freer.join();
  SM_free(mine);
  ASSERT_TRUE(SM_ask_master_area_statistics(master, &totals, nullptr));
  EXPECT_EQ(totals.persistent_in_use, 0u);
  EXPECT_EQ(totals.persistent_from_system, 0u);
  EXPECT_GT(totals.persistent_max_from_system, 0u);
}

TEST(SmAreas, SingleThreadedAreaHasOneMemberAndMastersAreListed) {
  SM_area_t plain = SM_create_area("sm test plain", 0);
  std::thread other([&] { SM_free(SM_alloc_in_area(plain, 32)); });
  other.join();
  std::vector<SM_member_area_s> members;
  SM_area_statistics_s totals{};
  ASSERT_TRUE(SM_ask_master_area_statistics(plain, &totals, &members));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].area, plain);

  bool listed = false;
  for (SM_area_t m = SM_next_master_area(SM_NULL_AREA); m != SM_NULL_AREA; m = SM_next_master_area(m)) {
    listed |= m == plain;
    EXPECT_EQ(stats_of(m).master, m);
  }
  EXPECT_TRUE(listed);
}

TEST(SmAreas, ValidateAllFindsAWriteBeyondABlock) {
  SM_validate_all();
  SM_area_t area = SM_create_area("sm test damaged", 0);
  auto* block = static_cast<unsigned char*>(SM_alloc_in_area(area, 24));
  unsigned char saved = block[24];
  block[24] = 0;  // one byte beyond what was asked: still inside the host's guard
  SYSLOG_clear();
  try {
    SM_validate_all();
    ADD_FAILURE() << "damage not found";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
    EXPECT_NE(e.askMessage().find("sm test damaged"), std::string::npos);
  }
  EXPECT_NE(SYSLOG_ask_contents().find("written beyond its end"), std::string::npos);
  block[24] = saved;
  SM_validate_all();
  SM_free(block);
}

// The host's C++ objects: objects of a CppObject class, containers and shared objects made with
// the C++ Memory Area's allocator are counted there, byte for byte, until they are gone.
struct Widget : Kora::Memory::CppObject {
  double values[12] = {};
};

TEST(SmAreas, CppObjectsLiveInTheCppMemoryArea) {
  const SM_area_t cpp = SM_ask_cpp_area();
  EXPECT_STREQ(stats_of(cpp).name, "C++ Memory Area");
  const uint64_t before = stats_of(cpp).persistent_in_use;
  auto in_use = [&] { return stats_of(cpp).persistent_in_use - before; };

  auto* widget = new Widget;
  EXPECT_EQ(in_use(), sizeof(Widget));
  EXPECT_EQ(SM_ask_area_of_block(widget), cpp);
  auto* widgets = new Widget[3];
  EXPECT_GE(in_use(), 4 * sizeof(Widget));
  delete[] widgets;
  delete widget;
  EXPECT_EQ(in_use(), 0u);

  {
    std::vector<int, Kora::Memory::CppAllocator<int>> numbers(100);
    EXPECT_EQ(in_use(), 100 * sizeof(int));
    Kora::Memory::SharedPtr<std::string> text = Kora::Memory::MakeShared<std::string>("shared");
    EXPECT_GT(in_use(), 100 * sizeof(int));
  }
  EXPECT_EQ(in_use(), 0u);

  // Only the area's own blocks go back through it.
  EXPECT_EQ(internal_error_code([] {
              void* block = SM_alloc(16);
              struct Free {
                void* block;
                ~Free() { SM_free(block); }
              } free_it{block};
              Kora::Memory::FreeCpp(block);
            }),
            ERROR_CODE_INTERNAL);
  Kora::Memory::FreeCpp(nullptr);
}

}  // namespace
