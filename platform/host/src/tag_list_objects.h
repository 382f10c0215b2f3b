// Objects of a part that hold one list of tags, each once and in order: what they collect, constrain
// or are made of (selection-intent collectors and sections, mating conditions). A deleted member
// leaves the list.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora::Host {

class TagListObject : public OM::TaggedObject {
 public:
  TagListObject(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  OM::TagVla members;
};

// A new object of the class in the part whose list attribute holds the non-null tags, each once.
// PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t MakeTagListObject(OM::ClassIdentifier class_id, tag_t part, const OM::AttributeId& attribute,
                        const std::vector<tag_t>& tags);

}  // namespace Kora::Host
