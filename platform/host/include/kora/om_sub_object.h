// Sub-objects: objects that live inside another object, their owner (kora/om.h OM_set_object_owner),
// made for it and filed, undone and deleted with it. The class is abstract: each kind of
// sub-object is a class of its own below it.
#pragma once

#include <kora/om.h>

namespace Kora::OM {

class SubObject : public Object {
 public:
  SubObject(ClassIdentifier class_id, void* argument) : Object(class_id, argument) {}
};
extern ClassIdentifier SubObjectClassId;

}  // namespace Kora::OM
