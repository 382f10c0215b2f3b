// Design features of data management in a part (entity type 38): each keeps the displayable
// objects of the part that show it.
#pragma once

#include <kora/om.h>
#include <kora/rm.h>

#include <vector>

constexpr int PDM_DESIGN_FEATURE_TYPE = 38;

namespace Kora::Part {

class PdmDesignFeature : public RM_entity {
 public:
  PdmDesignFeature(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  // A deleted object leaves the feature.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  // The objects that show the feature, in the order added.
  std::vector<tag_t> GetDisplayableObjects() const;
  OM::TagVla m_displayableObjects;
  static inline OM::AttributeId m_displayableObjectsAttId;
};

extern OM::ClassIdentifier PdmDesignFeatureClassId;

}  // namespace Kora::Part

// A new design feature in the part (PART_ERR_NOT_A_PART for a tag that is no loaded part).
tag_t PDM_create_design_feature(tag_t part);
// Adds a displayable object of the feature's part once (RM_ERR_NOT_ENTITY for a tag that is no
// design feature, or an object that is no entity of its part). Logged for undo, filed with it.
void PDM_add_design_feature_object(tag_t feature, tag_t object);
