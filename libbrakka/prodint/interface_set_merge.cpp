// Merging the duplicate interface sets of a part (a part made from pieces that each brought a set):
// the first set keeps every member.
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>

#include <vector>

using Kora::ProdInt::InterfaceSet;

void PROD_INT_merge_duplicate_interface_sets(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) return;
  if (RM_entity_chain_is_unloaded(part, Kora::ProdInt::PROD_INT_SET_ENTITY_TYPE)) return;
  InterfaceSet* kept = nullptr;
  std::vector<InterfaceSet*> duplicates;
  for (tag_t entity = RM_cycle_entities_by_type(part, Kora::ProdInt::PROD_INT_SET_ENTITY_TYPE); entity != NULL_TAG;
       entity = RM_next_entity_of_type(entity)) {
    Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
    if (object == nullptr || OM_ask_object_class(object) != Kora::ProdInt::InterfaceSetClassId) continue;
    auto* set = static_cast<InterfaceSet*>(object);
    if (kept == nullptr) {
      kept = set;
    } else {
      duplicates.push_back(set);
    }
  }
  if (kept == nullptr) return;
  for (InterfaceSet* set : duplicates) {
    for (tag_t member : set->ask_members()) {
      set->remove(member);
      kept->add(member);
      // Leaving the duplicate took the member's navigator node; it stays an interface of the part.
      PN_notify_object_created(member);
    }
    UPDATE_log_object_to_delete(set->askTag());
  }
  // Each duplicate cleared the part's flag when it was emptied, though the kept set holds members.
  if (kept->ask_size() > 0) {
    if (auto rm_part = PART_ask_rm_part_of_part(part)) {
      if (!RM_ask_part_contains_product_interface(*rm_part)) RM_set_part_contains_product_interface(*rm_part, true);
    }
  }
}
