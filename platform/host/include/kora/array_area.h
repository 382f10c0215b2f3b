// Host resizable areas: a block of equal entries in persistent host memory, grown or shrunk in
// place of the caller's pointer with its contents kept.
#pragma once

#include <cstddef>

// Statuses of ARRAY_chg_siz_area.
constexpr int ARRAY_ERR_BAD_ARGUMENT = 653001;  // a null pointer, a negative count or an entry size of 0

// Resizes the area (null: a new one) to hold `n_entries` entries of `entry_size` bytes; the entries
// that fit keep their values and new ones are zero. Answers 0, or ARRAY_ERR_BAD_ARGUMENT with the
// area untouched. The area is freed with SM_free.
int ARRAY_chg_siz_area(void** area, int old_entries, int n_entries, size_t entry_size);
