// Host resizable areas on the SM_alloc family's persistent memory.
#include <kora/array_area.h>
#include <kora/sm.h>

#include <cstring>

// Resizes the caller's area, fills the added entries with zeros and stores the new address back
// through `area`.
int ARRAY_chg_siz_area(void** area, int old_entries, int n_entries, size_t entry_size) {
  if (area == nullptr || old_entries < 0 || n_entries < 0 || entry_size == 0) return ARRAY_ERR_BAD_ARGUMENT;
  // Without an area nothing is kept, so zeroing starts at entry 0.
  if (*area == nullptr) old_entries = 0;
  void* grown = SM_realloc_persistent(*area, static_cast<size_t>(n_entries) * entry_size);
  if (n_entries > old_entries) {
    std::memset(static_cast<char*>(grown) + static_cast<size_t>(old_entries) * entry_size, 0,
                static_cast<size_t>(n_entries - old_entries) * entry_size);
  }
  *area = grown;
  return 0;
}
