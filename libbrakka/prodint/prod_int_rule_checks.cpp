// The checks of a part's rule that other parts may link to, or mate with, only its product
// interfaces: whether using an object of the part is allowed, warned about or prevented.
#include <kora/extract_source_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <prod_int.h>
#include <prod_int_messages.h>
#include <prod_int_objects.h>
#include <prod_int_switches.h>

#include <algorithm>

#include "prodint/prod_int_function_helpers.h"

namespace {

using Kora::ProdInt::InterfaceSet;

// The members in order, the members of member sets in their place (nested sets too).
void Flatten(const std::vector<tag_t>& objects, std::vector<tag_t>* out) {
  for (tag_t object : objects) {
    const Kora::OM::Object* o = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
    if (o != nullptr && o->IsOfClass(Kora::OM::SetClassId)) {
      Flatten(static_cast<const Kora::OM::Set*>(o)->Members(), out);
    } else {
      out->push_back(object);
    }
  }
}

// The response a violation of the setting gets.
PROD_INT_response_t ResponseOfSetting(int setting) {
  return setting == PROD_INT_RESPONSE_WARN || setting == PROD_INT_RESPONSE_PREVENT
             ? static_cast<PROD_INT_response_t>(setting)
             : PROD_INT_RESPONSE_ALLOWED;
}

}  // namespace

PROD_INT_response_t PROD_INT_check_rule_violation(const std::vector<tag_t>& objects, bool collect,
                                                  std::vector<tag_t>* violations) {
  if (!PROD_INT_is_prod_int_enabled()) return PROD_INT_RESPONSE_ALLOWED;
  std::vector<tag_t> members;
  Flatten(objects, &members);
  if (members.empty()) return PROD_INT_RESPONSE_ALLOWED;
  const tag_t first = members.front();
  const tag_t part = Kora::ProdInt::Internal::PartOfLiveObject(first);
  if (part == NULL_TAG) return PROD_INT_RESPONSE_ALLOWED;
  EXTRACT_LoadPartOfSourceIfMinimallyLoaded(first);
  InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return PROD_INT_RESPONSE_ALLOWED;
  const int setting = set->GetLINKRASetting();
  if (setting == 0 || PROD_INT_get_prod_int_rule_bypass_flag()) return PROD_INT_RESPONSE_ALLOWED;
  bool violated = false;
  for (tag_t member : members) {
    if (member == NULL_TAG) break;
    // Each member is looked up in the interface set of its own part.
    if (PROD_INT_get_product_interface_of_tag(member, true, nullptr, nullptr) != NULL_TAG) continue;
    violated = true;
    if (!collect) break;
    if (violations != nullptr && std::find(violations->begin(), violations->end(), member) == violations->end()) {
      violations->push_back(member);
    }
  }
  return violated ? ResponseOfSetting(setting) : PROD_INT_RESPONSE_ALLOWED;
}

PROD_INT_response_t PROD_INT_check_tag_rule_violation(tag_t object, bool mating, bool load_source) {
  if (!PROD_INT_is_prod_int_enabled()) return PROD_INT_RESPONSE_ALLOWED;
  const tag_t part = Kora::ProdInt::Internal::PartOfLiveObject(object);
  if (part == NULL_TAG) return PROD_INT_RESPONSE_ALLOWED;
  if (load_source) EXTRACT_LoadPartOfSourceIfMinimallyLoaded(object);
  InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return PROD_INT_RESPONSE_ALLOWED;
  const int setting = mating ? set->GetMateSetting() : set->GetLINKRASetting();
  if (setting == 0 || PROD_INT_get_prod_int_rule_bypass_flag()) return PROD_INT_RESPONSE_ALLOWED;
  Kora::ProdInt::InterfaceObject* publisher =
      Kora::ProdInt::AskInterfaceObject(PROD_INT_get_product_interface_of_tag(object, true, set, nullptr));
  // A removed interface no longer offers its object.
  if (publisher != nullptr && publisher->GetProdIntStatus() != PROD_INT_PIO_REMOVED) return PROD_INT_RESPONSE_ALLOWED;
  return ResponseOfSetting(setting);
}

