// The host entity of a kernel entity as seen through an occurrence: the registered solid lookup,
// then the entity's occurrence in the context's part occurrence.
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/occ_solids.h>
#include <kora/part_structure.h>

namespace {

OCC_solid_of_ptag_fn_t g_solid_of_ptag = nullptr;

}  // namespace

OCC_solid_of_ptag_fn_t OCC_register_solid_of_ptag_fn(OCC_solid_of_ptag_fn_t fn) {
  OCC_solid_of_ptag_fn_t former = g_solid_of_ptag;
  g_solid_of_ptag = fn;
  return former;
}

tag_t OCC_solid_occ_of_ptag_no_checking(int kernel_tag, tag_t context) {
  if (g_solid_of_ptag == nullptr || kernel_tag == 0) return NULL_TAG;
  const tag_t solid = g_solid_of_ptag(kernel_tag);
  if (solid == NULL_TAG || context == NULL_TAG || !OCC_is_occurrence(context)) return solid;
  // Seen through a shadow occurrence, the entity is the shadow of its occurrence in the real one.
  if (OCC_is_shadow_occurrence(context)) {
    const tag_t real = OCC_solid_occ_of_ptag_no_checking(kernel_tag, OCC_ask_real_occurrence(context));
    if (real == NULL_TAG || !OCC_is_occurrence(real)) return real;
    return OCC_ask_shadow_occurrence(OCC_ask_shadow_part_of_occurrence(context), real);
  }
  const tag_t part_occ = OCC_is_part_occurrence(context) ? context : OCC_ask_part_occurrence(context);
  if (part_occ == NULL_TAG) return NULL_TAG;
  return OCC_find_occurrence(part_occ, solid, true);
}
