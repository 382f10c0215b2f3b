// Internals of the memory statistics that the tests drive with records of their own.
#pragma once

#include <debug_memory.h>

#include <cstdint>
#include <string>

namespace Kora::Debug {

// `now` minus `old` (null: all zeros), figure by figure, areas matched by position; a new record.
DEBUG_memory_diff_s* MemoryDifference(const DEBUG_memory_diff_s* now, const DEBUG_memory_diff_s* old);
// Prints the "Memory Increases" and "Watermark Increases" sections of `diff` as percentages of
// `base`'s BSM in use (nothing when `context` is null); answers the total growth.
uint64_t ReportMemoryIncreases(const DEBUG_memory_diff_s* base, const DEBUG_memory_diff_s* diff, bool significant_only,
                               void* context, DEBUG_print_fn_t print);
// "%28s: %s (%s/%s)", or "%28s: %s (%s)" when `second` is 0.
std::string MemoryStatisticsLine(const char* name, uint64_t first, uint64_t second, uint64_t third);
// Forgets the baselines of DEBUG_print_memory_delta and DEBUG_ask_memory_increase.
void ResetMemoryBaselines();

}  // namespace Kora::Debug
