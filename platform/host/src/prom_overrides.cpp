// Override promotions of assemblies, the establishing of body occurrences and the context state saver.
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/prom.h>
#include <kora/prom_overrides.h>

#include <algorithm>
#include <map>

namespace {

std::map<tag_t, std::vector<PROM_override_promotion_s>>& Promotions() {
  static std::map<tag_t, std::vector<PROM_override_promotion_s>> promotions;
  return promotions;
}

void ForgetClosingPart(tag_t part) { Promotions().erase(part); }

}  // namespace

int PROM_create_override_promotion(tag_t source, tag_t result) {
  if (!OCC_is_entity_occurrence(source)) return PROM_ERR_BAD_OVERRIDE_SOURCE;
  const tag_t context = result != NULL_TAG ? PART_ask_part_of_object(result) : CONTEXT_ask_work_part();
  if (!PART_is_part(context) || (result != NULL_TAG && TAG_ask_pointer_of_tag(result) == nullptr)) {
    return PROM_ERR_BAD_OVERRIDE_RESULT;
  }
  PART_register_close_fn(ForgetClosingPart);
  auto& list = Promotions()[context];
  list.erase(std::remove_if(list.begin(), list.end(), [source](const auto& p) { return p.source == source; }),
             list.end());
  list.push_back({context, source, result});
  return 0;
}

std::vector<PROM_override_promotion_s> PROM_ask_override_promotions(tag_t context_part) {
  auto it = Promotions().find(context_part);
  return it != Promotions().end() ? it->second : std::vector<PROM_override_promotion_s>();
}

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

tag_t OCC_establish_occ_setting_vis(tag_t part_occ, tag_t entity) { return OCC_find_occurrence(part_occ, entity, true); }

void PROM__reset_override_promotions() { Promotions().clear(); }

Kora::Part::Context::CoreContextStateSaver::CoreContextStateSaver() : work_part_(CONTEXT_ask_work_part()) {}

Kora::Part::Context::CoreContextStateSaver::~CoreContextStateSaver() {
  if (work_part_ == NULL_TAG || PART_is_part(work_part_)) CONTEXT_set_work_part_quiet(work_part_);
}

void Kora::Part::Context::CoreContextStateSaver::ExecuteWithWorkPart(tag_t part, const std::function<void()>& function) {
  CONTEXT_set_work_part_quiet(part);
  function();
}
