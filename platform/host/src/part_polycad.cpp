// Pending override creation of multi-CAD parts, the part-read notification and the regeneration
// counts of part occurrences.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/part_polycad.h>

#include <cstring>
#include <set>

const int PART_notify_part_read_reason = CALLBACK_add_reason("PART: notify part read");

namespace {

std::set<tag_t>& Pending() {
  static std::set<tag_t> parts;
  return parts;
}
int g_visibility = 0;
int g_regenerated = 0;

void ForgetClosingPart(tag_t part) { Pending().erase(part); }

}  // namespace

void PART_set_pending_polycad_overrides_creation(tag_t part, bool pending) {
  if (!PART_is_part(part)) return;
  PART_register_close_fn(ForgetClosingPart);
  if (pending) {
    Pending().insert(part);
  } else {
    Pending().erase(part);
  }
}

bool PART_is_pending_polycad_overrides_creation(tag_t part) { return Pending().count(part) != 0 && PART_is_part(part); }

bool OCC_occ_part_has_parent_instance(tag_t occ_part) {
  if (!PART_is_part(occ_part)) return false;
  const char* name = PART_ask_name(occ_part);
  for (tag_t part : PART_ask_parts()) {
    for (tag_t component : ASSY_ask_components_of_part(part)) {
      const char* child = ASSY_ask_component_child_name(component);
      if (child != nullptr && std::strcmp(child, name) == 0) return true;
    }
  }
  return false;
}

void PART__notify_part_read(tag_t part) { CALLBACK_call_list(PART_notify_part_read_reason, &part); }

void OCC__recalculate_ent_occ_visibility(tag_t part_occ) {
  if (OCC_is_part_occurrence(part_occ)) ++g_visibility;
}

void OCC_regen_part_occurrences(int count, const tag_t* part_occs, const bool* flags) {
  for (int i = 0; i < count; ++i) {
    if (flags[i] && OCC_is_part_occurrence(part_occs[i])) ++g_regenerated;
  }
}

int OCC__ask_visibility_recalculations() { return g_visibility; }
int OCC__ask_regenerated_part_occs() { return g_regenerated; }

void PART__reset_polycad_state() {
  Pending().clear();
  g_visibility = g_regenerated = 0;
}
