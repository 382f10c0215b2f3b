// Registration of the record manager's transient entity class.
#include <kora/rm_transient.h>

namespace Kora {

OM::ClassIdentifier RM_transient_objectClassId = 0;

namespace {

const char* const kAliases[] = {"RM_transient_object"};

OM::ClassRegistration TransientRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::RM_transient_object";
  r.alias_count = 1;
  r.aliases = kAliases;
  r.class_id = &RM_transient_objectClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_ABSTRACT | OM_CLASS_FLAG_TRANSIENT;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::RM";
  return r;
}

OM::ClassRegistrant g_transient_registrant(TransientRegistration());

}  // namespace

}  // namespace Kora
