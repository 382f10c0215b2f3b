// The delete-stub feature of a part: a feature record, made on demand, that keeps the objects the
// delete command took out of the part while links of other parts still name them.
#pragma once

#include <kora/cm_modelling.h>
#include <kora/tag.h>

namespace Kora {

// The parameters of a delete-stub feature: the objects it records as deleted.
class CM_STUB_PARMS {
 public:
  // Raises FREC_ERR_NOT_FEATURE unless the tag is a delete-stub feature.
  explicit CM_STUB_PARMS(tag_t stub_feature);
  bool HoldsObject(tag_t object) const;

 private:
  tag_t feature_;
};

}  // namespace Kora

// Records the object (of the part) as deleted in the part's delete-stub feature, making that
// feature first when the part has none; answers the feature. Raises PART_ERR_NOT_A_PART for a
// tag that names no loaded part.
tag_t DELETE_CM_record_deleted_object(tag_t part, tag_t object);
// The delete-stub feature of the modelling part; NULL_TAG when it has none (or for null).
tag_t DELETE_CM_ask_delete_stub_frec(const CM_part_s* part);
