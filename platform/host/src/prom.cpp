// The promotion records: each promotion object with the body it promotes. A record whose object
// has died no longer counts.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/prom.h>

#include <map>
#include <string>

namespace {

// promotion -> base
std::map<tag_t, tag_t>& Records() {
  static std::map<tag_t, tag_t> records;
  return records;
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
  const tag_t promotion_part = PartOf(promotion);
  const tag_t base_part = PartOf(base);
  if (promotion_part == base_part) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_SAME_PART, "Promotion %u and its base %u lie in the same part %u",
                promotion, base, base_part);
  }
  auto& records = Records();
  auto found = records.find(promotion);
  if (found != records.end() && found->second != base && IsLive(found->second)) {
    ERROR_raise(__FILE__, __LINE__, PROM_ERR_ALREADY_PROMOTED, "Object %u is already a promotion of %u", promotion,
                found->second);
  }
  records[promotion] = base;
}

void PROM_remove_promotion(tag_t promotion) { Records().erase(promotion); }

bool PROM_is_object_a_promotion(tag_t object) { return PROM_ask_base_of_promotion(object) != NULL_TAG; }

tag_t PROM_ask_base_of_promotion(tag_t promotion) {
  auto& records = Records();
  auto found = records.find(promotion);
  if (found == records.end()) return NULL_TAG;
  // A promotion that died is no longer one: its record goes.
  if (!IsLive(promotion)) {
    records.erase(found);
    return NULL_TAG;
  }
  return found->second;
}

std::vector<tag_t> PROM_ask_promotions_of(tag_t base) {
  std::vector<tag_t> out;
  for (const auto& [promotion, promoted] : Records()) {
    if (promoted == base && IsLive(promotion)) out.push_back(promotion);
  }
  return out;
}
