// The sweep outline index of the host modelling library: host curves of a sweep section and
// their kernel edges in the order they were made.
#include <kora/sweep_outline.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<tag_t, int>>& Entries() {
  static std::vector<std::pair<tag_t, int>> entries;
  return entries;
}

}  // namespace

void put_sweep_outline_index(tag_t curve, int edge) { Entries().emplace_back(curve, edge); }

int SWEEP_ask_outline_count() { return static_cast<int>(Entries().size()); }

int SWEEP_ask_outline_edge(tag_t curve) {
  const auto& entries = Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->first == curve) return it->second;
  }
  return 0;
}

bool SWEEP_ask_outline_entry(int index, tag_t* curve, int* edge) {
  const auto& entries = Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return false;
  if (curve != nullptr) *curve = entries[static_cast<size_t>(index)].first;
  if (edge != nullptr) *edge = entries[static_cast<size_t>(index)].second;
  return true;
}

void SWEEP_clear_outline_index() { Entries().clear(); }
