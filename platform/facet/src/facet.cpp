// The host's facet library: memory callbacks for non-persistent meshes and the facet topology
// cache.
#include <facet/facet.h>

#include <cstdlib>

namespace {

// Fills frustrum tables with callbacks built on malloc and free, and counts topology cache resets
// in one process-wide counter.
int topol_cache_resets = 0;

void facet_malloc(int* nbytes, char** memory, int* ifail) {
  *memory = nullptr;
  *ifail = 0;
  if (*nbytes < 0) {
    *ifail = QW_FRU_failure;
    return;
  }
  *memory = static_cast<char*>(std::malloc(*nbytes > 0 ? static_cast<size_t>(*nbytes) : 1));
  // A request for 0 bytes was raised to 1 above, so null here means the allocation failed, not an
  // empty block.
  if (!*memory) *ifail = QW_FRU_no_memory;
}

void facet_free(int* /*nbytes*/, char** memory, int* ifail) {
  std::free(*memory);
  *memory = nullptr;
  *ifail = 0;
}

}  // namespace

void FACET_set_nonpersistent_qp_frustrum_table(QP_FRU_table_s* table) {
  if (!table) return;
  table->version = 1;
  table->fmallo = facet_malloc;
  table->fmfree = facet_free;
}

void FACET_reset_topol_cache() { ++topol_cache_resets; }

int FACET_ask_topol_cache_resets() { return topol_cache_resets; }
