// The drawings library's root of a part (Kora::DRAWINGS_root, entity 53/44, in the drawings type
// chain 2601) with DRAWINGS_create_root, and the display library's member-view parameter object
// (Kora::DWG_member_view_parameter, 53/33) with its settings block and es5373.
#pragma once

#include <kora/legacy_commons.h>
#include <kora/rm.h>

namespace Kora {

// The root under which a part's drawings hang. It owns the part's drafting preferences' four text
// fonts (dimension, tolerance, appended, general text; 1 in a new root), filed with the part.
class DRAWINGS_root : public RM_entity {
 public:
  DRAWINGS_root(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}

  int32_t dim_text_font = 1;
  int32_t tol_text_font = 1;
  int32_t app_text_font = 1;
  int32_t draft_text_font = 1;
  // In the order of CDCOM_DRAFTING_FONT_WORDS.
  static OM::AttributeId drafting_fontAttIds[4];
};
extern OM::ClassIdentifier DRAWINGS_rootClassId;

// The member-view settings of a part's drawings.
class DWG_member_view_parameter : public ES_base_parameter {
 public:
  DWG_member_view_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  void UpdateCommonFromEntity() override;
  void UpdateEntityFromCommon() override;

  int32_t view_style = 1;   // 1 wireframe, 2 hidden lines removed, 3 shaded
  int32_t silhouettes = 1;  // shown when non-zero
  static OM::AttributeId view_styleAttId;
  static OM::AttributeId silhouettesAttId;
};
extern OM::ClassIdentifier DWG_member_view_parameterClassId;

namespace Drawing {
struct DraftingCurveUtilities {
  // A view-dependent drafting curve: a curve (line, arc, conic, spline or B-curve) that belongs to
  // views rather than to the model.
  static bool IsDraftingVDCurve(tag_t object);
};
}  // namespace Drawing

}  // namespace Kora

// The drawings root of the work part's record-manager part: the one in type chain 2601, else a new
// one. NULL_TAG when there is no work part.
tag_t DRAWINGS_create_root();

// The member-view settings in use; `loaded_from` is the object last loaded or written (NULL_TAG
// after DWG_member_view_common_reset).
struct DWG_member_view_common_s {
  int view_style = 1;
  int silhouettes = 1;
  tag_t loaded_from = NULL_TAG;
};
extern DWG_member_view_common_s DWG_member_view_common;
void DWG_member_view_common_reset();

// Makes the work part's member-view parameter object (subtype 33) from the settings in use; a part
// that has one already has it loaded into the settings instead. Nothing without a work part.
extern "C" void es5373();
