// The smart-save adapter of data management: an object the save service adds among the attribute
// sources of an object it saves in smart mode, so that attributes it writes go through data
// management. It is no object a user puts attributes on.
#pragma once

#include <kora/om.h>

namespace Kora::DataManagement::Services::Save {

// "Kora::DataManagement::Services::Save::ISmartSaveAdapter": never filed.
class ISmartSaveAdapter : public OM::TaggedObject {
 public:
  ISmartSaveAdapter(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
};
extern OM::ClassIdentifier ISmartSaveAdapterClassId;

// A new adapter of the part's save.
ISmartSaveAdapter* CreateSmartSaveAdapter(tag_t part);
bool IsSmartSaveAdapter(const OM::Object* object);

}  // namespace Kora::DataManagement::Services::Save
