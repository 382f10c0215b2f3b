// The sketcher's parameter object of a part (Kora::SX_parameter, entity 53/39) with the sketcher
// settings block it mirrors, and sx_save_sxlparms_from_cd, which takes them from customer defaults.
#pragma once

#include <kora/legacy_commons.h>

namespace Kora {

class SX_parameter : public ES_base_parameter {
 public:
  SX_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  void UpdateCommonFromEntity() override;
  void UpdateEntityFromCommon() override;

  double snap_angle = 3.0;  // degrees
  bool infer_constraints = true;
  static OM::AttributeId snap_angleAttId;
  static OM::AttributeId infer_constraintsAttId;
};
extern OM::ClassIdentifier SX_parameterClassId;

}  // namespace Kora

// The sketcher settings in use; `loaded_from` is the object last loaded or written.
struct SX_lparms_s {
  double snap_angle = 3.0;
  bool infer_constraints = true;
  tag_t loaded_from = NULL_TAG;
};
extern SX_lparms_s sxlparms;
void SX_lparms_reset();

// Reads the sketcher settings from the customer defaults "Sketch_SnapAngle" (real, default 3.0)
// and "Sketch_InferConstraints" (logical, default on) and saves them into the work part's sketcher
// parameter object, made when the part has none. Nothing without a work part.
extern "C" void sx_save_sxlparms_from_cd();
