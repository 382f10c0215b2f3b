// The host modelling library's sweep outline index: a running index, entry by entry, of the host
// curves of a sweep section and the kernel edge each became, which the sweep command reads to
// name the faces the sweep makes from each curve.
#pragma once

#include <kora/tag.h>

// Appends the entry of the curve (the next index) with its kernel edge.
void put_sweep_outline_index(tag_t curve, int edge);
// Entries so far.
int SWEEP_ask_outline_count();
// The kernel edge of the curve's latest entry; 0 when the curve has none.
int SWEEP_ask_outline_edge(tag_t curve);
// The curve and edge of the entry at `index` (from 0); false outside the index.
bool SWEEP_ask_outline_entry(int index, tag_t* curve, int* edge);
// Starts the index again (the sweep command does so before each section it builds).
void SWEEP_clear_outline_index();
