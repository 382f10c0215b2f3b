// The property owners of the interface object and object builder automation classes: their
// properties by name, read through the class's unjournalled interface and set through its
// journalled interface, so that a setting changed through an owner is journalled like a script's.
#include <ja_property_owner.h>
#include <kora/property.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>
#include <prod_int_objects.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::ObjectBuilder;
using InterfaceObjectApi = Assemblies_ProductInterface_InterfaceObject_Interface;
using BuilderApi = Assemblies_ProductInterface_ObjectBuilder_Interface;

// The names and values of the two selection settings, each made on first use and kept.
const EnumTable& LinkraSettings() {
  static const EnumTable table = EnumTable::Make("NoCheck,Warn,Prevent", {0, 1, 2});
  return table;
}
const EnumTable& MateSettings() {
  static const EnumTable table = EnumTable::Make("NoCheck,Warn,Prevent", {0, 1, 2});
  return table;
}

using ObjectRows = Kora::Automation::Rows<InterfaceObjectApi, InterfaceObject>;
using BuilderRows = Kora::Automation::Rows<BuilderApi, ObjectBuilder>;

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

class Assemblies_ProductInterface_ObjectBuilderPropertyOwner
    : public Kora::Automation::TableOwner<BuilderApi, ObjectBuilder> {
 public:
  Assemblies_ProductInterface_ObjectBuilderPropertyOwner()
      : TableOwner(kProdIntObjectBuilderClass, "QVOpen.Builder",
                   "Assemblies_ProductInterface_ObjectBuilderPropertyOwner",
                   {BuilderRows::Subobject("PartGeometryCopy", "QVOpen.Features.PartGeometryCopyBuilder",
                                           &BuilderApi::GetPartGeometryCopy),
                    BuilderRows::Enumeration("LinkraSetting", LinkraSettings, &BuilderApi::GetLinkraSetting,
                                             &BuilderApi::SetLinkraSetting),
                    BuilderRows::Enumeration("MateSetting", MateSettings, &BuilderApi::GetMateSetting,
                                             &BuilderApi::SetMateSetting)}) {}
};

Assemblies_ProductInterface_InterfaceObjectPropertyOwner g_interface_object_owner;
Assemblies_ProductInterface_ObjectBuilderPropertyOwner g_builder_owner;

}  // namespace

}  // namespace Kora::JAM
