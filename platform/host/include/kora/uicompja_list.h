// The lists of user-interface components that automation objects hold ("Kora::UICOMPJA_list"):
// an ordered set of objects, each held once in the order added, made by the list factory for a
// modelling part (the list belongs to that part) or for no part.
#pragma once

#include <kora/cm_modelling.h>
#include <kora/om.h>

namespace Kora {

class UICOMPJA_list : public OM::Oset {
 public:
  UICOMPJA_list(OM::ClassIdentifier class_id, void* argument) : OM::Oset(class_id, argument) {}
};

extern OM::ClassIdentifier UICOMPJA_listClassId;

class UICOMPJA_listFactory {
 public:
  // A new empty list of the part the modelling part record stands for; null makes a list of no part.
  static UICOMPJA_list* Create(CM_part_s* part);
  // A new empty list of no part.
  static UICOMPJA_list* Create();
};

}  // namespace Kora
