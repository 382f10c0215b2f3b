// The annotation library's root of a part (Kora::Annot::Root, entity 53/42, in the annotation type
// chain 2401) with the annotation settings block it loads, and ANNOT_create_root.
#pragma once

#include <kora/rm.h>

namespace Kora::Annot {

// The part's annotation settings. Loading the part's root copies them into ANNOT_common.
class Root : public RM_entity {
 public:
  Root(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  // Root to block: the settings become the session's annotation settings.
  void UpdateCommonFromEntity();
  void SetStandard(int standard);
  void SetCharacterSize(double size);

  int32_t standard = 1;         // drafting standard
  double character_size = 3.5;  // model units
  static OM::AttributeId standardAttId;
  static OM::AttributeId character_sizeAttId;
};
extern OM::ClassIdentifier RootClassId;

}  // namespace Kora::Annot

// The annotation settings in use, loaded from the work part's root. `loaded_from` is the root last
// loaded (NULL_TAG after ANNOT_common_reset).
struct ANNOT_common_s {
  int standard = 1;
  double character_size = 3.5;
  tag_t loaded_from = NULL_TAG;
};
extern ANNOT_common_s ANNOT_common;
void ANNOT_common_reset();

// The annotation root of the work part: the one it has, else a new one made from the settings in
// use. NULL_TAG when there is no work part.
tag_t ANNOT_create_root();
// The part's annotation root, NULL_TAG when it has none.
tag_t ANNOT_ask_root(tag_t part);
