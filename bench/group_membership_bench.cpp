// Group membership at scale: adding n objects to one group, testing each for membership, walking
// the group and removing each again, at 1,000, 10,000 and 100,000 members, beside a
// std::unordered_set doing the same work in the same run; and the nested walk of a group holding
// 100 groups of 100 groups (10,100 groups). The end compares the time per operation at the largest
// size with the smallest (target: within 2 x) and with the set (target: within 2 x).
#include <benchmark/benchmark.h>
#include <groups.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/update_log.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::map<std::string, double>& PerOp() {
  static std::map<std::string, double> results;
  return results;
}

template <class F>
double NanosecondsPer(size_t operations, F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(operations);
}

std::vector<tag_t> Lines(tag_t part, int n) {
  std::vector<tag_t> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a[3] = {static_cast<double>(i), 0, 0}, b[3] = {static_cast<double>(i), 1, 0};
    lines.push_back(CURVE_create_line(part, a, b));
  }
  return lines;
}

int g_part_number = 0;

bool Count(tag_t*, int, int, void* data) {
  ++*static_cast<size_t*>(data);
  return false;
}

// The nested walk runs first, on the heap as the program starts, so that the leftovers of the
// membership work at 100,000 members never weigh on it.
void BM_NestedGroupWalk(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const tag_t part = PART_create(("group_walk_bench_" + std::to_string(++g_part_number)).c_str(), PART_UNITS_MM);
  const tag_t top = ES_create_group(part);
  const std::vector<tag_t> leaves = Lines(part, width);
  size_t groups = 1;
  for (int i = 0; i < width; ++i) {
    const tag_t middle = ES_create_group(part);
    GROUP_add_member_without_refresh(top, middle);
    ++groups;
    for (int j = 0; j < width; ++j) {
      const tag_t inner = ES_create_group(part);
      GROUP_add_member_without_refresh(middle, inner);
      GROUP_add_member_without_refresh(inner, leaves[static_cast<size_t>(j)]);
      ++groups;
    }
  }
  for (auto _ : state) {
    Kora::OM::Set* processed = OM_create_tag_set();
    size_t visited = 0;
    const double per_group =
        NanosecondsPer(groups, [&] { ES_loop_over_group(top, true, false, Count, &visited, processed); });
    OM_delete_object(processed);
    PerOp()["nested walk/" + std::to_string(groups)] = per_group;
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["per_group_ns"] = per_group;
  }
  UPDATE_clear_logs();
}
BENCHMARK(BM_NestedGroupWalk)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GroupMembership(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string size = std::to_string(n);
  const tag_t part = PART_create(("group_bench_" + std::to_string(++g_part_number)).c_str(), PART_UNITS_MM);
  const std::vector<tag_t> objects = Lines(part, n);
  for (auto _ : state) {
    // The set first, on the heap as the part's objects left it: what the group's work frees later
    // (its list's index among it) never scatters the set's nodes.
    std::unordered_set<tag_t> set;
    const double set_add = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : objects) set.insert(o);
    });
    size_t set_found = 0;
    const double set_test = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : objects) set_found += set.count(o);
    });
    size_t set_walked = 0;
    const double set_walk = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : set) set_walked += o != NULL_TAG ? 1 : 0;
    });
    const double set_remove = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : objects) set.erase(o);
    });
    benchmark::DoNotOptimize(set_found + set_walked);
    PerOp()["set add/" + size] = set_add;
    PerOp()["set test/" + size] = set_test;
    PerOp()["set walk/" + size] = set_walk;
    PerOp()["set remove/" + size] = set_remove;
    const tag_t group = ES_create_group(part);
    int failures = 0;
    const double add = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : objects) failures += GROUP_add_member_without_refresh(group, o) != 0 ? 1 : 0;
    });
    size_t found = 0;
    const double test = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : objects) found += GROUP_is_member(group, o) ? 1 : 0;
    });
    size_t walked = 0;
    const double walk =
        NanosecondsPer(objects.size(), [&] { ES_loop_over_group(group, false, true, Count, &walked, nullptr); });
    // Removal in the order of adding: each removes the group's first entry.
    const double remove = NanosecondsPer(objects.size(), [&] {
      for (tag_t o : objects) GROUP_remove_member_without_refresh(group, o);
    });
    if (failures != 0 || found != objects.size() || walked != objects.size() || ES_count_group_members(group) != 0) {
      state.SkipWithError("group membership went wrong");
      return;
    }
    PerOp()["add/" + size] = add;
    PerOp()["test/" + size] = test;
    PerOp()["walk/" + size] = walk;
    PerOp()["remove/" + size] = remove;

    state.counters["add_ns"] = add;
    state.counters["test_ns"] = test;
    state.counters["walk_ns"] = walk;
    state.counters["remove_ns"] = remove;
    UPDATE_clear_logs();
  }
}
BENCHMARK(BM_GroupMembership)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MACH__checking_level = 0;
  GROUP_init_module();
  benchmark::RunSpecifiedBenchmarks();
  const auto& r = PerOp();
  auto at = [&](const std::string& key) {
    const auto it = r.find(key);
    return it != r.end() ? it->second : 0.0;
  };
  for (const char* op : {"add", "test", "walk", "remove"}) {
    const double small = at(std::string(op) + "/1000");
    const double large = at(std::string(op) + "/100000");
    const double set = at(std::string("set ") + op + "/100000");
    if (small <= 0 || large <= 0 || set <= 0) continue;
    std::printf(
        "%-6s %8.1f ns per member at 1,000, %8.1f ns at 100,000: %6.2f x (target 2 x); "
        "std::unordered_set %6.1f ns: %6.2f x (target 2 x)\n",
        op, small, large, large / small, set, large / set);
  }
  const double walk_small = at("nested walk/111");
  const double walk_large = at("nested walk/10101");
  if (walk_small > 0 && walk_large > 0) {
    std::printf("nested walk %8.1f ns per group at 111 groups, %8.1f ns at 10,101: %6.2f x (target 2 x)\n", walk_small,
                walk_large, walk_large / walk_small);
  }
  benchmark::Shutdown();
  return 0;
}
