// "Kora::RM_transient_object": the base of record-manager entities that exist only for display,
// are never filed with their part, and are not made of themselves (an abstract class).
#pragma once

#include <kora/rm.h>

namespace Kora {

class RM_transient_object : public RM_displayable_entity {
 public:
  RM_transient_object(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
};

extern OM::ClassIdentifier RM_transient_objectClassId;

}  // namespace Kora
