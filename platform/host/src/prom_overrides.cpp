// The top-most promotion of a body in an assembly, the establishing of body occurrences and the
// context state saver (override promotions themselves are records of the promotion model, prom.cpp).
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/prom_overrides.h>

tag_t PROM_ask_top_prom_of_solid_in_assy(tag_t body, tag_t part_occ) {
  const tag_t root = OCC_is_part_occurrence(part_occ) ? OCC_ask_root_part_of_part_occ(part_occ) : NULL_TAG;
  if (root == NULL_TAG) return NULL_TAG;
  for (tag_t base = body; base != NULL_TAG;) {
    tag_t next = NULL_TAG;
    for (tag_t promotion : PROM_ask_promotions_of(base)) {
      if (PART_ask_part_of_object(promotion) == root) return promotion;
      next = promotion;
    }
    base = next;
  }
  return NULL_TAG;
}

tag_t OCC_establish_occ_setting_vis(tag_t part_occ, tag_t entity) {
  // A promotion of the assembly shows in the component it was promoted through as its promoted
  // occurrence there.
  if (PROM_is_object_a_promotion(entity) && OCC_is_part_occurrence(part_occ) &&
      PART_ask_part_of_object(entity) == OCC_ask_root_part_of_part_occ(part_occ)) {
    return Kora::OCC::CreatePromotedOccurrence(part_occ, entity);
  }
  return OCC_find_occurrence(part_occ, entity, true);
}

Kora::Part::Context::CoreContextStateSaver::CoreContextStateSaver() : work_part_(CONTEXT_ask_work_part()) {}

Kora::Part::Context::CoreContextStateSaver::~CoreContextStateSaver() {
  if (work_part_ == NULL_TAG || PART_is_part(work_part_)) CONTEXT_set_work_part_quiet(work_part_);
}

void Kora::Part::Context::CoreContextStateSaver::ExecuteWithWorkPart(tag_t part, const std::function<void()>& function) {
  CONTEXT_set_work_part_quiet(part);
  function();
}
