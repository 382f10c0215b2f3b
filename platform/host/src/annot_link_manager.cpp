// The PMI link manager: sources and names of the PMI links the module root tracks.
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct PmiLink {
  tag_t source = NULL_TAG;
  std::string name;
};

std::map<tag_t, PmiLink>& Links() {
  static std::map<tag_t, PmiLink> links;
  return links;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// Whether the module root tracks the object's link: the root decides whether a link exists, so a
// link the root dropped (the module stopped, the object died) is gone here too.
bool Tracked(tag_t pmi) {
  const Kora::Annot::ModuleRoot* root = ANNOT_ask_module_root();
  return root != nullptr && root->IsPmiLink(pmi);
}

const PmiLink* Find(tag_t pmi) {
  auto it = Links().find(pmi);
  if (it == Links().end()) return nullptr;
  if (!Tracked(pmi)) {
    Links().erase(it);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

namespace Kora::Annot {

bool LinkManager::CreateLink(tag_t pmi, tag_t source, const char* name) {
  ModuleRoot* root = ANNOT_ask_module_root();
  if (root == nullptr || !Link::DoesObjectSupportLinking(pmi) || !IsLive(source)) return false;
  root->TrackPmiLink(pmi, root->IsPmiLinkOutOfDate(pmi), root->IsPmiLinkInactive(pmi));
  Links()[pmi] = PmiLink{source, name == nullptr ? "" : name};
  return true;
}

tag_t LinkManager::AskLinkSource(tag_t pmi) const {
  const PmiLink* link = Find(pmi);
  return link != nullptr && IsLive(link->source) ? link->source : NULL_TAG;
}

const char* LinkManager::AskName(tag_t pmi, int form) const {
  const PmiLink* link = form == 0 ? Find(pmi) : nullptr;
  return link == nullptr ? nullptr : link->name.c_str();
}

bool LinkManager::BreakLink(tag_t pmi) {
  const bool had = Find(pmi) != nullptr || Tracked(pmi);
  Links().erase(pmi);
  if (ModuleRoot* root = ANNOT_ask_module_root()) root->ForgetPmiLink(pmi);
  return had;
}

bool LinkManager::IsLinked(tag_t pmi) const { return AskLinkSource(pmi) != NULL_TAG; }

bool LinkManager::IsTrackedLink(tag_t pmi) const { return Tracked(pmi); }

bool LinkManager::AskReverseLinks(tag_t object, OM::Set* links) const {
  if (object == NULL_TAG || links == nullptr) return false;
  bool any = false;
  for (auto it = Links().begin(); it != Links().end();) {
    const tag_t pmi = it->first;
    const tag_t source = it->second.source;
    ++it;  // Find may drop the entry met
    if (source == object && Find(pmi) != nullptr) {
      links->Insert(pmi);
      any = true;
    }
  }
  return any;
}

int LinkManager::AskInterpartPmiObjects(tag_t part, bool tracked_too, tag_t** objects) const {
  std::vector<tag_t> found;
  for (auto it = Links().begin(); it != Links().end();) {
    const tag_t pmi = it->first;
    ++it;  // Find may drop the entry met
    if (Find(pmi) == nullptr || PART_ask_part_of_object(pmi) != part) continue;
    if (tracked_too || IsLinked(pmi)) found.push_back(pmi);
  }
  if (objects != nullptr) {
    *objects = nullptr;
    if (!found.empty()) {
      *objects = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
      std::copy(found.begin(), found.end(), *objects);
    }
  }
  return static_cast<int>(found.size());
}

}  // namespace Kora::Annot

Kora::Annot::LinkManager* ANNOT_ask_link_manager(const Kora::Annot::ModuleRoot* root) {
  static Kora::Annot::LinkManager manager;
  return root == nullptr ? nullptr : &manager;
}
