// The host automation class "QVOpen.IQVObject" as a library reaches it: its name-setting
// operation, through the journalled interface (the call is recorded) or the unjournalled one.
#pragma once

#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora {

class IQVObject_Interface : public JAM::IJAInterface {
 public:
  // QVOBJECT_set_name (kora/object_naming.h): a null or empty name removes the object's own name.
  virtual int SetName(tag_t object, const char* name) = 0;
};
constexpr unsigned int IQVOBJECT_INTERFACE_CODE = 0x1B0A4E3D;

}  // namespace Kora
