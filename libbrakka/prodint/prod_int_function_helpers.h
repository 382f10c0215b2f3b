// Helpers the product-interface function modules share: the interface object of a tag, the
// members of a set, and a quiet switch of the work part.
#pragma once

#include <kora/context.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {
class FEATURE_RECORD;
}  // namespace Kora

namespace Kora::ProdInt {
class InterfaceObject;
class InterfaceSet;
}  // namespace Kora::ProdInt

namespace Kora::ProdInt::Internal {

// The loaded interface object a tag names; null for 0, a stub, a dead tag or another class.
InterfaceObject* InterfaceOf(tag_t tag);
// The record of a loaded feature; null for 0, a stub, a dead tag or anything but a feature.
FEATURE_RECORD* FeatureOf(tag_t tag);
// The members of the set in set order.
std::vector<tag_t> MembersOf(const InterfaceSet* set);
// True for a tag naming a loaded object that is no stub.
bool IsLoadedObject(tag_t tag);
// The part of a live object; NULL_TAG for 0, a dead tag or an object of no part.
tag_t PartOfLiveObject(tag_t object);

// The work part is switched quietly for a piece of work on another part and put back however the
// work ends.
class WorkPartSwitch {
 public:
  explicit WorkPartSwitch(tag_t part) : previous_(CONTEXT_ask_work_part()) {
    if (part != previous_) CONTEXT_set_work_part_quiet(part);
  }
  ~WorkPartSwitch() { Restore(); }
  WorkPartSwitch(const WorkPartSwitch&) = delete;
  WorkPartSwitch& operator=(const WorkPartSwitch&) = delete;
  void Restore() {
    if (restored_) return;
    restored_ = true;
    if (CONTEXT_ask_work_part() != previous_) CONTEXT_set_work_part_quiet(previous_);
  }

 private:
  tag_t previous_;
  bool restored_ = false;
};

}  // namespace Kora::ProdInt::Internal
