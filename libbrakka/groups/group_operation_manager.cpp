// The group operation manager: objects with companions that share their groups. Other modules
// register per class the function that lists an object's companions; the manager closes the
// relation and adds or removes whole companion sets.
#include <groups.h>
#include <kora/dynamic_methods.h>
#include <kora/sm.h>

#include <algorithm>

namespace Kora::Vuvorov {

const GroupOperationManager::RelatedGroupObjectsMethod GroupOperationManager::GetRelatedGroupObjects{};

void GroupOperationManager::RelatedGroupObjectsMethod::Register(OM::ClassIdentifier class_id, Function function) const {
  OM::DynamicMethod<std::vector<tag_t>&>::Register(class_id, kName, function);
}

void GroupOperationManager::RelatedGroupObjectsMethod::operator()(tag_t object, std::vector<tag_t>& related) const {
  OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return;
  // The host's dynamic methods find the nearest class up the chain that has one.
  if (auto function = OM::DynamicMethod<std::vector<tag_t>&>::Find(OM_ask_object_class(o), kName)) {
    function(o, related);
  }
}

void GroupOperationManager::FindAllRelatedObjects(tag_t object, std::vector<tag_t>& related) {
  if (object != NULL_TAG) GetRelatedGroupObjects(object, related);
  // The end of the list moves as companions of companions are appended.
  for (size_t i = 0; i < related.size(); ++i) {
    if (related[i] == NULL_TAG) continue;
    std::vector<tag_t> more;
    GetRelatedGroupObjects(related[i], more);
    for (tag_t m : more) {
      if (std::find(related.begin(), related.end(), m) == related.end()) related.push_back(m);
    }
  }
}

void GroupOperationManager::ModifyGroupForObject(tag_t group, tag_t object, GroupOperation operation,
                                                 std::set<tag_t>& handled) {
  if (handled.count(object) != 0) return;
  std::vector<tag_t> related;
  FindAllRelatedObjects(object, related);
  for (tag_t r : related) {
    if (handled.count(r) != 0) continue;
    if (operation == GroupOperation_Add) {
      GROUP_add_member_without_refresh(group, r);
    } else {
      GROUP_remove_member_without_refresh(group, r);
    }
    handled.insert(r);
  }
}

void GroupOperationManager::RemoveObjectsFromAllGroups(const std::vector<tag_t>& objects, std::set<tag_t>& handled) {
  for (tag_t object : objects) {
    std::vector<tag_t> owners;
    GROUP_ask_nested_and_direct_owners(object, owners);
    for (tag_t group : owners) {
      if (handled.count(object) != 0) continue;
      std::vector<tag_t> related;
      FindAllRelatedObjects(object, related);
      for (tag_t r : related) {
        GROUP_remove_member_without_refresh(group, r);
        handled.insert(r);
      }
      GROUP_refresh_group_and_owner_in_partnav(group);
    }
  }
}

void* GroupOperationManager::operator new(size_t bytes) { return SM_alloc(bytes); }
void GroupOperationManager::operator delete(void* block) { SM_free(block); }

}  // namespace Kora::Vuvorov
