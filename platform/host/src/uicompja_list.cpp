// The host's lists of user-interface components and their factory.
#include <kora/part.h>
#include <kora/uicompja_list.h>

namespace Kora {

OM::ClassIdentifier UICOMPJA_listClassId = 0;

namespace {

// The members are the object set's own attribute: the list adds no attribute of its own.
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::UICOMPJA_list", "Kora::UICOMPJA_list", &UICOMPJA_listClassId, "Kora::OM::Oset", 0, 0, nullptr,
    OM::Object::CustomConstructObjectFunction<UICOMPJA_list>, OM::Object::SizeOfObjectFunction<UICOMPJA_list>));

}  // namespace

UICOMPJA_list* UICOMPJA_listFactory::Create(CM_part_s* part) {
  auto* list = static_cast<UICOMPJA_list*>(OM_create_object(UICOMPJA_listClassId));
  if (part != nullptr && PART_is_part(part->part)) OM_set_owning_part(list, part->part);
  return list;
}

UICOMPJA_list* UICOMPJA_listFactory::Create() { return Create(nullptr); }

}  // namespace Kora
