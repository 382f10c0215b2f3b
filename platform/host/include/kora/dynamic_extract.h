// Dynamic extracts: a controller feature that keeps another feature (its client) supplied with
// objects. The controller's parameters name the objects it controls and, for each, the entity the
// client takes in its place (NULL_TAG: the object itself), and the client feature.
#pragma once

#include <kora/om.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <vector>

namespace Kora::ModlUtils::DynamicExtract {

class ControllerParms : public FREC_parms {
 public:
  ControllerParms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  std::vector<tag_t> AskReferencedObjects() const;
  // The client feature, the controller's associated feature.
  tag_t AskAssociatedFeature() const { return client; }

  OM::TagVla referenced;
  OM::TagVla associated;  // one per referenced object
  tag_t client = NULL_TAG;
  static OM::AttributeId referencedAttId, associatedAttId, clientAttId;
};
extern OM::ClassIdentifier ControllerParmsClassId;

}  // namespace Kora::ModlUtils::DynamicExtract

constexpr int DE_ERR_BAD_CONTROLLER = 895020;  // no client feature, or unlike counts of objects and entities

// A controller feature of the part for the client feature: `associated[i]` is what the client takes
// for `referenced[i]` (an empty list: each object itself). DE_ERR_BAD_CONTROLLER for a client that
// is no feature record or lists of unlike length.
tag_t DE_create_controller_feature(tag_t part, tag_t client, const std::vector<tag_t>& referenced,
                                   const std::vector<tag_t>& associated);
bool DE_IsControllerFeature(tag_t feature);
// The entity the client takes for the object: `feature` is the controller (flag 0) or its client
// (flag 1, the controller found through the feature records of the part). NULL_TAG when the
// feature is neither or the object is none of the controlled ones.
tag_t DE_GetTheAssociatedEntityFromClientOrController(tag_t feature, int flag, tag_t object);
