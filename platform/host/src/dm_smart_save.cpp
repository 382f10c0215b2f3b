// The smart-save adapter class of data management.
#include <kora/dm_smart_save.h>

namespace Kora::DataManagement::Services::Save {

// Zero until the class is registered; the registrant below receives its address to fill it in.
OM::ClassIdentifier ISmartSaveAdapterClassId = 0;

namespace {
OM::ClassRegistrant g_adapter(OM::SchemaClassRegistration(
    "Kora::DataManagement", "Kora::DataManagement::Services::Save::ISmartSaveAdapter", &ISmartSaveAdapterClassId,
    "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT, 0, nullptr,
    OM::Object::CustomConstructObjectFunction<ISmartSaveAdapter>, OM::Object::SizeOfObjectFunction<ISmartSaveAdapter>));
}  // namespace

ISmartSaveAdapter* CreateSmartSaveAdapter(tag_t part) {
  // The cast relies on the registration above, whose construct function is the one for
  // ISmartSaveAdapter.
  auto* adapter = static_cast<ISmartSaveAdapter*>(OM_create_object(ISmartSaveAdapterClassId));
  OM_set_owning_part(adapter, part);
  return adapter;
}

bool IsSmartSaveAdapter(const OM::Object* object) {
  // The zero test comes before IsOfClass, so no object counts as an adapter while the class has no
  // identifier.
  return object != nullptr && ISmartSaveAdapterClassId != 0 && object->IsOfClass(ISmartSaveAdapterClassId);
}

}  // namespace Kora::DataManagement::Services::Save
