// The property owner of "QVOpen.Assemblies.ProductInterface.ObjectBuilder": its copy builder (read
// only) and its two selection settings, read through the class's unjournalled interface and set
// through its journalled interface, so that a setting changed through the owner is journalled like
// a script's.
#include <ja_property_owner.h>
#include <kora/property.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using Kora::ProdInt::ObjectBuilder;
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

using BuilderRows = Kora::Automation::Rows<BuilderApi, ObjectBuilder>;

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

Assemblies_ProductInterface_ObjectBuilderPropertyOwner g_builder_owner;

}  // namespace

}  // namespace Kora::JAM
