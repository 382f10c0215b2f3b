// The promotion records: each promotion object with the body it promotes and whether it is still
// bare, and the states derived from them. A record whose object has died no longer counts.
#include <kora/context.h>
#include <kora/host_change.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/prom_overrides.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

struct Promotion {
  tag_t base = NULL_TAG;
  bool bare = false;
  bool dormant = false;
  tag_t object = NULL_TAG;  // the promotion object (feature record)
  std::vector<tag_t> booleaned;
  bool has_transform = false;
  std::array<double, 16> transform{};
  tag_t source_part_occ = NULL_TAG;  // as set; else the first part occurrence of the base's part
  // Of override promotions: the body occurrence the promotion stands for in its context part, and
  // when it was made, so that a context answers them in that order.
  tag_t override_source = NULL_TAG;
  tag_t override_context = NULL_TAG;
  uint64_t override_order = 0;
};

std::map<tag_t, Promotion>& Records() {
  static std::map<tag_t, Promotion> records;
  return records;
}

// Consumed override promotions: records with no promotion object, which take the source body out
// of their context part.
std::vector<Promotion>& ConsumedOverrides() {
  static std::vector<Promotion> consumed;
  return consumed;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

tag_t PartOf(tag_t object) {
  if (!IsLive(object)) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_BAD_OBJECT, "Promotion object %u is not a live object", object);
  }
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(object));
  if (part == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_BAD_OBJECT, "Promotion object %u belongs to no part", object);
  }
  return part;
}

}  // namespace

void PROM_make_promotion(tag_t promotion, tag_t base) {
  HOST_note_change();
  const tag_t promotion_part = PartOf(promotion);
  const tag_t base_part = PartOf(base);
  if (promotion_part == base_part) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_SAME_PART, "Promotion %u and its base %u lie in the same part %u",
                promotion, base, base_part);
  }
  auto& records = Records();
  auto found = records.find(promotion);
  if (found != records.end() && found->second.base != base && IsLive(found->second.base)) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_ALREADY_PROMOTED, "Object %u is already a promotion of %u", promotion,
                found->second.base);
  }
  if (found != records.end() && found->second.base == base) return;
  Promotion made;
  made.base = base;
  records[promotion] = made;
  if (RM_is_entity(promotion)) RM_set_promoted_state(promotion, true);
}

void PROM_remove_promotion(tag_t promotion) {
  HOST_note_change();
  if (Records().erase(promotion) != 0 && RM_is_entity(promotion)) RM_set_promoted_state(promotion, false);
}

bool PROM_is_object_a_promotion(tag_t object) { return PROM_ask_base_of_promotion(object) != NULL_TAG; }

namespace {

// The record of a live promotion; null for anything else.
Promotion* Find(tag_t promotion) {
  auto& records = Records();
  auto found = records.find(promotion);
  if (found == records.end()) return nullptr;
  // A promotion that died is no longer one: its record goes.
  if (!IsLive(promotion)) {
    records.erase(found);
    return nullptr;
  }
  return &found->second;
}

}  // namespace

tag_t PROM_ask_base_of_promotion(tag_t promotion) {
  const Promotion* p = Find(promotion);
  return p != nullptr ? p->base : NULL_TAG;
}

std::vector<tag_t> PROM_ask_promotions_of(tag_t base) {
  std::vector<tag_t> out;
  for (const auto& [promotion, record] : Records()) {
    if (record.base == base && IsLive(promotion)) out.push_back(promotion);
  }
  return out;
}

tag_t PROM_ask_source_of_pto(tag_t object) {
  // Bases lie in other parts, so a chain cannot meet itself unless records were made round a
  // loop of parts: the walk stops at the first object it has seen.
  std::set<tag_t> seen;
  tag_t source = object;
  while (seen.insert(source).second) {
    const Promotion* p = Find(source);
    if (p == nullptr) break;
    source = p->base;
  }
  return source;
}

namespace {

Promotion& Need(tag_t promotion) {
  Promotion* p = Find(promotion);
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, PROM_ERR_NOT_PROMOTION, "Object %u is no promotion", promotion);
  return *p;
}

}  // namespace

void PROM_set_object_bare(tag_t promotion, bool bare) {
  HOST_note_change();
  Need(promotion).bare = bare;
}

bool PROM_is_object_bare(tag_t object) {
  const Promotion* p = Find(object);
  return p != nullptr && p->bare;
}

void PROM_set_object_dormant(tag_t promotion, bool dormant) {
  HOST_note_change();
  Need(promotion).dormant = dormant;
}

bool PROM_is_object_dormant(tag_t object) {
  const Promotion* p = Find(object);
  return p != nullptr && p->dormant;
}

bool PROM_is_object_floating(tag_t object) {
  const Promotion* p = Find(object);
  return p != nullptr && !TAG_ask_tag_loaded(p->base);
}

bool PROM_is_object_homeless(tag_t object) {
  const Promotion* p = Find(object);
  if (p == nullptr || !TAG_ask_tag_loaded(p->base)) return false;
  const tag_t home = OM_ask_owning_part(TAG_ask_pointer_of_tag(object));
  const tag_t base_part = OM_ask_owning_part(TAG_ask_pointer_of_tag(p->base));
  return OCC_ask_part_occs_in_part(base_part, home).empty();
}

bool PROM_any_promotions_in_session() {
  for (const auto& [promotion, base] : Records()) {
    if (IsLive(promotion)) return true;
  }
  return false;
}

std::vector<tag_t> PROM_ask_prom_solids_in_part(tag_t part) {
  std::vector<tag_t> out;
  for (const auto& [promotion, base] : Records()) {
    if (IsLive(promotion) && OM_ask_owning_part(TAG_ask_pointer_of_tag(promotion)) == part) out.push_back(promotion);
  }
  return out;
}

tag_t PROM_ask_base_of_pto(tag_t promotion) { return PROM_ask_base_of_promotion(promotion); }

namespace {

Promotion& NeedPromotion(tag_t promotion) {
  Promotion* p = Find(promotion);
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, PROM_ERR_NOT_PROMOTION, "Object %u is no promotion", promotion);
  return *p;
}

}  // namespace

void PROM_set_promotion_object(tag_t promotion, tag_t object) {
  HOST_note_change();
  Promotion& p = NeedPromotion(promotion);
  if (!RM_is_entity(object) || OM_ask_owning_part(TAG_ask_pointer_of_tag(object)) != PartOf(promotion)) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_BAD_PROMOTION_OBJECT,
                "Object %u cannot be the promotion object of %u", object, promotion);
  }
  if (p.object == object) return;
  const int key = RM__record_type_codes[880][0];
  const int companion = RM__record_type_codes[880][1];
  const int one = 1;
  rm204(&object, &key, &companion, &one, &promotion);
  p.object = object;
}

tag_t PROM__ask_promotion_of_object(tag_t promotion) {
  const Promotion* p = Find(promotion);
  return p != nullptr && IsLive(p->object) ? p->object : NULL_TAG;
}

void PROM_set_booleaned_bodies(tag_t promotion, const std::vector<tag_t>& bodies) {
  HOST_note_change();
  Promotion& p = NeedPromotion(promotion);
  for (tag_t b : bodies) {
    if (!PROM_is_object_a_promotion(b)) {
      ERROR_raise(__FILE__, __LINE__, PROM_ERR_NOT_PROMOTION, "Booleaned body %u is no promotion", b);
    }
  }
  p.booleaned = bodies;
}

std::vector<tag_t> PROM_ask_booleaned_bodies(tag_t promotion) {
  std::vector<tag_t> out;
  if (const Promotion* p = Find(promotion)) {
    std::copy_if(p->booleaned.begin(), p->booleaned.end(), std::back_inserter(out), IsLive);
  }
  return out;
}

void PROM_set_transform_of_object(tag_t promotion, const double matrix[16]) {
  HOST_note_change();
  Promotion& p = NeedPromotion(promotion);
  std::copy(matrix, matrix + 16, p.transform.begin());
  p.has_transform = true;
}

void PROM_ask_transform_of_object(tag_t promotion, double matrix[16]) {
  for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0 : 0.0;
  const Promotion* p = Find(promotion);
  if (p == nullptr) return;
  if (p->has_transform) {
    std::copy(p->transform.begin(), p->transform.end(), matrix);
    return;
  }
  if (!TAG_ask_tag_loaded(p->base)) return;
  const tag_t home = OM_ask_owning_part(TAG_ask_pointer_of_tag(promotion));
  const tag_t base_part = OM_ask_owning_part(TAG_ask_pointer_of_tag(p->base));
  const std::vector<tag_t> occurrences = OCC_ask_part_occs_in_part(base_part, home);
  if (!occurrences.empty()) OCC_ask_transform_of_occurrence(occurrences.front(), matrix);
}

namespace {
std::vector<PROM_transfer_s>& Transfers() {
  static std::vector<PROM_transfer_s> transfers;
  return transfers;
}
}  // namespace

bool PROM_is_object_a_base(tag_t object, const PROM_promotion_map_t* map) {
  if (object == NULL_TAG) return false;
  if (map != nullptr && map->count(object) > 0) return true;
  return !PROM_ask_promotions_of(object).empty();
}

void PROM_object_transferred_cb(const Kora::OM::Set* elements, tag_t from, tag_t to) {
  HOST_note_change();
  PROM_transfer_s transfer;
  transfer.from = from;
  transfer.to = to;
  if (elements != nullptr) {
    int count = 0;
    tag_t* tags = nullptr;
    OM_flatten_tag_set(elements, &count, &tags);
    transfer.elements.assign(tags, tags + count);
    SM_free(tags);
  }
  Transfers().push_back(std::move(transfer));
}

const std::vector<PROM_transfer_s>& PROM_ask_transfers() { return Transfers(); }
void PROM_clear_transfers() { Transfers().clear(); }

void PROM_set_source_part_occ(tag_t promotion, tag_t part_occ) {
  HOST_note_change();
  Promotion& p = NeedPromotion(promotion);
  if (part_occ != NULL_TAG &&
      (!OCC_is_part_occurrence(part_occ) || OCC_ask_root_part_of_part_occ(part_occ) != PartOf(promotion))) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_BAD_OBJECT, "Tag %u is no part occurrence in the part of promotion %u",
                part_occ, promotion);
  }
  p.source_part_occ = part_occ;
}

tag_t PROM_ask_source_part_occ(tag_t promotion) {
  const Promotion* p = Find(promotion);
  if (p == nullptr) return NULL_TAG;
  if (p->source_part_occ != NULL_TAG && OCC_is_part_occurrence(p->source_part_occ)) return p->source_part_occ;
  if (!TAG_ask_tag_loaded(p->base)) return NULL_TAG;
  const tag_t home = OM_ask_owning_part(TAG_ask_pointer_of_tag(promotion));
  const tag_t base_part = OM_ask_owning_part(TAG_ask_pointer_of_tag(p->base));
  const std::vector<tag_t> occurrences = OCC_ask_part_occs_in_part(base_part, home);
  return occurrences.empty() ? NULL_TAG : occurrences.front();
}

tag_t PROM_ask_occurrence(tag_t promotion) {
  const tag_t source = PROM_ask_source_part_occ(promotion);
  if (source == NULL_TAG) return NULL_TAG;
  for (const tag_t occurrence : OCC_ask_occurrences_of(promotion)) {
    if (OCC_ask_part_occurrence(occurrence) == source) return occurrence;
  }
  return NULL_TAG;
}

// ---- Override promotions --------------------------------------------------------------------------

namespace {

// A consumed promotion of a closed context goes with it (tags are never handed out again).
void ForgetConsumedOfClosedContexts() {
  auto& consumed = ConsumedOverrides();
  consumed.erase(std::remove_if(consumed.begin(), consumed.end(),
                                [](const Promotion& p) { return !PART_is_part(p.override_context); }),
                 consumed.end());
}

// The override promotions of the base through the part occurrence in the context go: it is about
// to be promoted anew.
void ForgetOverridesOf(tag_t base, tag_t part_occ, tag_t context) {
  const auto same = [&](const Promotion& p) {
    return p.override_source != NULL_TAG && p.base == base && p.source_part_occ == part_occ &&
           p.override_context == context;
  };
  auto& records = Records();
  for (auto it = records.begin(); it != records.end();) {
    if (!same(it->second)) {
      ++it;
      continue;
    }
    if (IsLive(it->first) && RM_is_entity(it->first)) RM_set_promoted_state(it->first, false);
    it = records.erase(it);
  }
  auto& consumed = ConsumedOverrides();
  consumed.erase(std::remove_if(consumed.begin(), consumed.end(), same), consumed.end());
}

}  // namespace

int PROM_create_override_promotion(tag_t source, tag_t result) {
  if (!OCC_is_entity_occurrence(source)) return PROM_ERR_BAD_OVERRIDE_SOURCE;
  const tag_t context = result != NULL_TAG ? PART_ask_part_of_object(result) : CONTEXT_ask_work_part();
  if (!PART_is_part(context) || (result != NULL_TAG && !IsLive(result))) return PROM_ERR_BAD_OVERRIDE_RESULT;
  // The promotion stands for the occurrence's body, which lies in a component of the context. An
  // occurrence that shows a promotion of the context stands for what that promotion stands for.
  tag_t base = OCC_ask_prototype_of_occ(source);
  if (IsLive(base) && OM_ask_owning_part(TAG_ask_pointer_of_tag(base)) == context) {
    base = PROM_ask_base_of_promotion(base);
  }
  if (!IsLive(base) || OM_ask_owning_part(TAG_ask_pointer_of_tag(base)) == context) {
    return PROM_ERR_BAD_OVERRIDE_SOURCE;
  }
  const tag_t part_occ = OCC_ask_part_occurrence(source);
  if (result != NULL_TAG) {
    const Promotion* held = Find(result);
    if (held != nullptr && held->base != base && IsLive(held->base)) return PROM_ERR_BAD_OVERRIDE_RESULT;
  }
  HOST_note_change();
  ForgetConsumedOfClosedContexts();
  ForgetOverridesOf(base, part_occ, context);
  static uint64_t made_count = 0;
  Promotion made;
  made.base = base;
  made.source_part_occ = part_occ;
  made.override_source = source;
  made.override_context = context;
  made.override_order = ++made_count;
  if (result == NULL_TAG) {
    ConsumedOverrides().push_back(made);
    return 0;
  }
  Records()[result] = made;
  if (RM_is_entity(result)) RM_set_promoted_state(result, true);
  return 0;
}

std::vector<PROM_override_promotion_s> PROM_ask_override_promotions(tag_t context_part) {
  ForgetConsumedOfClosedContexts();
  std::vector<std::pair<uint64_t, PROM_override_promotion_s>> made;
  for (const auto& [promotion, record] : Records()) {
    if (record.override_source != NULL_TAG && record.override_context == context_part && IsLive(promotion)) {
      made.push_back({record.override_order, {context_part, record.override_source, promotion}});
    }
  }
  for (const Promotion& record : ConsumedOverrides()) {
    if (record.override_context == context_part) {
      made.push_back({record.override_order, {context_part, record.override_source, NULL_TAG}});
    }
  }
  std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PROM_override_promotion_s> out;
  for (const auto& [order, promotion] : made) out.push_back(promotion);
  return out;
}

std::set<tag_t> PROM_ask_bodies_taken_out_by_overrides(tag_t part_occ) {
  std::set<tag_t> out;
  if (!IsLive(part_occ)) return out;
  const auto take = [&](const Promotion& p) {
    if (p.source_part_occ != part_occ || !PART_is_part(p.override_context)) return;
    out.insert(p.base);
    // A source that showed an earlier promotion of the context stands for the base, but the
    // component shows its own body under the occurrence's prototype.
    if (IsLive(p.override_source) && OCC_is_entity_occurrence(p.override_source)) {
      out.insert(OCC_ask_prototype_of_occ(p.override_source));
    }
  };
  for (const auto& [promotion, record] : Records()) {
    if (record.override_source != NULL_TAG && IsLive(promotion)) take(record);
  }
  for (const Promotion& record : ConsumedOverrides()) take(record);
  return out;
}

void PROM__reset_override_promotions() {
  auto& records = Records();
  for (auto it = records.begin(); it != records.end();) {
    it = it->second.override_source != NULL_TAG ? records.erase(it) : std::next(it);
  }
  ConsumedOverrides().clear();
}
