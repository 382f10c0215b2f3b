// Visibility of the part occurrences of an assembly tree.
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_visibility.h>
#include <kora/part_attribute.h>
#include <kora/prom.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>

// Answers questions about one part occurrence: whether it and its ancestors are free of hiding,
// which occurrences it holds, and which reference set it uses. One hidden ancestor is enough to
// make everything below it invisible.
bool OCC_is_part_occ_visible(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return false;
  // The depth bound guards against a damaged parent chain rather than a real tree.
  for (int depth = 0; part_occ != NULL_TAG && depth < 256; ++depth) {
    if (RM_is_hidden(part_occ)) return false;
    part_occ = OCC_ask_parent_part_occ(part_occ);
  }
  return true;
}

std::vector<tag_t> OCC_cycle_occs_in_part_occ(tag_t part_occ, int type) {
  std::vector<tag_t> out = OCC_cycle_ents_in_part_occ(part_occ, type);
  for (const tag_t promotion : PROM_ask_prom_solids_in_part(OCC_ask_root_part_of_part_occ(part_occ))) {
    if (!RM_is_entity(promotion)) continue;
    const int promoted_type = RM_ask_entity_type(promotion);
    // A type of zero or more has to match exactly; a negative type takes every promoted entity
    // except part attributes.
    if (type >= 0 ? promoted_type != type : promoted_type == RM_part_attribute_type) continue;
    for (const tag_t occurrence : OCC_ask_occurrences_of(promotion)) {
      // A promotion can occur in several part occurrences of the tree, so the others are left out.
      if (OCC_ask_part_occurrence(occurrence) == part_occ) out.push_back(occurrence);
    }
  }
  return out;
}

std::string OCC_ask_part_occ_ref_set_name(tag_t part_occ) {
  const tag_t used = OCC_ask_ref_set_used(part_occ);
  return used != NULL_TAG ? ASSY_get_name_of_ref_set(used).utf8_str() : "None";
}
