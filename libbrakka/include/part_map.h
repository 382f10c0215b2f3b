// Mapping of the objects of one part to those of another that models the same thing (a rebuilt or
// translated copy): faces, edges and bodies by sampled points, datums by position and direction,
// points and curves by their geometry.
#pragma once

#include <brakka_export.h>
#include <kora/sm.h>

#include <functional>
#include <map>
#include <utility>

namespace Kora {

// An ordered map whose nodes live in host memory.
template <class Key, class Value>
using map = std::map<Key, Value, std::less<Key>, Kora::Memory::SMAlloc<std::pair<const Key, Value>>>;

}  // namespace Kora

// Fills `result` with source host tag -> target host tag for the objects of `source` that have a
// counterpart in `target` (entries are assigned; the map is not cleared). The bodies come from the
// reference set (none or empty: the model reference set) and the layer list ("1,5,10-20") of each
// part; `tolerance` is in model units. Answers 0 when the mapping ran, 1 when a part tag is 0
// (nothing done), -100 when it failed part way (what was mapped until then stays in `result`).
// A trace under the debug token "Part_map_debug" tells what was mapped and what was not.
BRAKKA_EXPORT int PART_MAP_parts(unsigned int source, unsigned int target, const char* referenceSet,
                                 const char* layers, double tolerance, Kora::map<unsigned int, unsigned int>& result);
