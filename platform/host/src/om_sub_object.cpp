// The abstract sub-object class.
#include <kora/om_sub_object.h>

namespace Kora::OM {

// Describes an abstract subclass of Kora::OM::Object to the class registry through a static
// registrant, which passes this id by address.
ClassIdentifier SubObjectClassId = 0;

namespace {
ClassRegistration SubObjectRegistration() {
  ClassRegistration r;
  r.name = "Kora::OM::SubObject";
  r.class_id = &SubObjectClassId;
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  r.superclass = "Kora::OM::Object";
  r.schema_module = "Kora::OM";
  return r;
}
ClassRegistrant g_sub_object(SubObjectRegistration());
}  // namespace

}  // namespace Kora::OM
