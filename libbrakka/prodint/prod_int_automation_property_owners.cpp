// The property owners of the interface object and object builder automation classes: their
// properties by name, read through the class's unjournalled interface and set through its
// journalled interface, so that a setting changed through an owner is journalled like a script's.
#include <ja_property_owner.h>
#include <kora/property.h>
#include <kora/sm.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>
#include <prod_int_objects.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using Kora::Automation::PropertyKind;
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

tag_t TagOf(const Kora::OM::Object* object) { return object != nullptr ? object->askTag() : NULL_TAG; }

using ObjectRows = Kora::Automation::Rows<InterfaceObjectApi, InterfaceObject>;
using BuilderRows = Kora::Automation::Rows<BuilderApi, ObjectBuilder>;

// ObjectName: the interface's name, read only; a set is taken and ignored, so that a script that
// writes every property it read goes through.
ObjectRows::Row ObjectNameRow() {
  ObjectRows::Row row = ObjectRows::Make("ObjectName", PropertyKind::String, __LINE__);
  row.get = [](InterfaceObjectApi* api, InterfaceObject* object, Kora::Property::Value** out) {
    char* text = nullptr;
    const int status = object != nullptr ? api->GetObjectName(TagOf(object), &text) : 0;
    auto* made = new Kora::Property::String;
    made->SetValue(text);
    SM_free(text);
    *out = made;
    return status;
  };
  row.set = [](InterfaceObjectApi*, InterfaceObject*, const Kora::Property::Value&) { return 0; };
  return row;
}

BuilderRows::Row PartGeometryCopyRow() {
  BuilderRows::Row row = BuilderRows::Make("PartGeometryCopy", PropertyKind::Subobject, __LINE__);
  row.subobject_class = "QVOpen.Features.PartGeometryCopyBuilder";
  row.get = [](BuilderApi* api, ObjectBuilder* builder, Kora::Property::Value** out) {
    BuilderApi::CopyBuilder* copy = nullptr;
    const int status = builder != nullptr ? api->GetPartGeometryCopy(TagOf(builder), &copy) : 0;
    auto* made = new Kora::Property::Subobject;
    made->SetSubobject(static_cast<Kora::OM::Object*>(copy));
    made->SetClassName("QVOpen.Features.PartGeometryCopyBuilder");
    *out = made;
    return status;
  };
  return row;
}

// A selection setting (Linkra or Mate) read and written through the builder's interface.
template <class E>
BuilderRows::Row SettingRow(const char* name, const EnumTable& (*table)(), int (BuilderApi::*get)(tag_t, E*),
                            int (BuilderApi::*set)(tag_t, E), int line) {
  BuilderRows::Row row = BuilderRows::Make(name, PropertyKind::Enum, line);
  row.enum_table = table;
  row.get = [get, table](BuilderApi* api, ObjectBuilder* builder, Kora::Property::Value** out) {
    E value{};
    const int status = builder != nullptr ? (api->*get)(TagOf(builder), &value) : 0;
    const EnumTable& t = table();
    auto* made = new Kora::Property::Enum(t.map, t.names);
    made->SetValue(static_cast<int>(value));
    *out = made;
    return status;
  };
  row.set = [set](BuilderApi* api, ObjectBuilder* builder, const Kora::Property::Value& value) {
    return (api->*set)(TagOf(builder), static_cast<E>(value.GetEnum()));
  };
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
      : TableOwner(kProdIntObjectBuilderClass, "QVOpen.Builder", "Assemblies_ProductInterface_ObjectBuilderPropertyOwner",
                   {PartGeometryCopyRow(),
                    SettingRow("LinkraSetting", LinkraSettings, &BuilderApi::GetLinkraSetting,
                               &BuilderApi::SetLinkraSetting, __LINE__),
                    SettingRow("MateSetting", MateSettings, &BuilderApi::GetMateSetting, &BuilderApi::SetMateSetting,
                               __LINE__)}) {}
};

Assemblies_ProductInterface_InterfaceObjectPropertyOwner g_interface_object_owner;
Assemblies_ProductInterface_ObjectBuilderPropertyOwner g_builder_owner;

}  // namespace

}  // namespace Kora::JAM
