// The property owner of "QVOpen.Assemblies.ProductInterface.InterfaceObject": the interface's name,
// read through the class's unjournalled interface.
#include <ja_property_owner.h>
#include <kora/property.h>
#include <prod_int_automation.h>
#include <prod_int_objects.h>

namespace Kora::JAM {

namespace {

using Kora::ProdInt::InterfaceObject;
using InterfaceObjectApi = Assemblies_ProductInterface_InterfaceObject_Interface;
using ObjectRows = Kora::Automation::Rows<InterfaceObjectApi, InterfaceObject>;

// ObjectName: the interface's name, read only; a set is taken and ignored, so that a script that
// writes every property it read goes through.
ObjectRows::Row ObjectNameRow() {
  ObjectRows::Row row = ObjectRows::Text("ObjectName", &InterfaceObjectApi::GetObjectName);
  row.set = [](InterfaceObjectApi*, InterfaceObject*, const Kora::Property::Value&) { return 0; };
  return row;
}

class Assemblies_ProductInterface_InterfaceObjectPropertyOwner
    : public Kora::Automation::TableOwner<InterfaceObjectApi, InterfaceObject> {
 public:
  Assemblies_ProductInterface_InterfaceObjectPropertyOwner()
      : TableOwner(kProdIntInterfaceObjectClass, "QVOpen.QVObject",
                   "Assemblies_ProductInterface_InterfaceObjectPropertyOwner", {ObjectNameRow()}) {}
};

Assemblies_ProductInterface_InterfaceObjectPropertyOwner g_interface_object_owner;

}  // namespace

}  // namespace Kora::JAM
