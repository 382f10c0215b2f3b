// The promotion-set element of the mass records: a persistent record of two tags (a base object
// and a part occurrence) that other host modules create and read through its class and attribute
// identifiers; this library only registers its class.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {

class BRAKKA_EXPORT MASSPR_prom_set_element : public OM::Object {
 public:
  ~MASSPR_prom_set_element() override;

  tag_t base = NULL_TAG;
  tag_t part_occ = NULL_TAG;

  static OM::ClassIdentifier& ThisClassId;
  static OM::AttributeId baseAttId;
  static OM::AttributeId part_occAttId;

 protected:
  MASSPR_prom_set_element(OM::ClassIdentifier class_id, void* argument);
  friend OM::Object* CreateMASSPR_prom_set_elementCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
};

BRAKKA_EXPORT extern OM::ClassIdentifier MASSPR_prom_set_elementClassId;

// The class's creation callback: null for no memory, else the element constructed in it.
BRAKKA_EXPORT OM::Object* CreateMASSPR_prom_set_elementCallback(void* memory, OM::ClassIdentifier class_id,
                                                                void* argument);

}  // namespace Kora
