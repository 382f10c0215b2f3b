// Visibility of the part occurrences of an assembly tree.
#include <kora/occ.h>
#include <kora/occ_visibility.h>
#include <kora/rm_hidden.h>

bool OCC_is_part_occ_visible(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return false;
  // The depth bound guards against a damaged parent chain rather than a real tree.
  for (int depth = 0; part_occ != NULL_TAG && depth < 256; ++depth) {
    if (RM_is_hidden(part_occ)) return false;
    part_occ = OCC_ask_parent_part_occ(part_occ);
  }
  return true;
}
