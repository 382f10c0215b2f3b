// The registration of the library function that resolves the stored kernel references of a
// loaded part, and the kernel scale factors of a part.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>

namespace {
PART_kernel_refs_fns_s g_fns{};
}

void PART_register_kernel_refs_fns(const PART_kernel_refs_fns_s* fns) {
  g_fns = fns != nullptr ? *fns : PART_kernel_refs_fns_s{};
}

void PART_resolve_kernel_references(tag_t part, int partition) {
  if (g_fns.resolve != nullptr) g_fns.resolve(part, partition);
}

void PART_prepare_kernel_references(tag_t part) {
  if (g_fns.prepare != nullptr) g_fns.prepare(part);
}

void PART_ask_qg_scale_factors(tag_t tag, double factors[2]) {
  const tag_t part = PART_is_part(tag) ? tag : PART_ask_part_of_object(tag);
  if (!PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is neither a loaded part nor in one", tag);
  }
  const double model_to_kernel = PART_ask_units(part) == PART_UNITS_MM ? 0.001 : 0.0254;
  factors[0] = 1.0 / model_to_kernel;
  factors[1] = model_to_kernel;
}

int PART_load_on_demand(tag_t part, int mode) {
  (void)mode;
  return PART_is_part(part) ? 0 : PART_ERR_NOT_A_PART;
}
