// The property owner of "QVOpen.FeatureGeneralPropertiesBuilder": seven properties, read through
// the unjournalled interface and, but for the selected objects, written through the journalled one.
#include <ja_feature_general_properties_builder.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using I = FeatureGeneralPropertiesBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_FeatureGeneralPropertiesBuilder>;

class FeatureGeneralPropertiesBuilderPropertyOwner
    : public Kora::Automation::TableOwner<I, JA_FeatureGeneralPropertiesBuilder> {
 public:
  FeatureGeneralPropertiesBuilderPropertyOwner()
      : TableOwner(kFeatureGeneralPropertiesBuilderClass, "QVOpen.Builder", "FeatureGeneralPropertiesBuilderPropertyOwner",
                   {R::Subobject("SelectedObjects", "QVOpen.SelectQVObjectList", &I::get_SelectedObjects),
                    R::Tag("GeneralObject", &I::get_GeneralObject, &I::set_GeneralObject),
                    R::UtfText("GeneralName", &I::get_GeneralName, &I::set_GeneralName),
                    R::Tag("FeatureObject", &I::get_FeatureObject, &I::set_FeatureObject),
                    R::UtfText("FeatureName", &I::get_FeatureName, &I::set_FeatureName),
                    R::Logical("NameLocationSpecified", &I::get_NameLocationSpecified, &I::set_NameLocationSpecified),
                    R::Logical("ApplyToWorkPart", &I::get_ApplyToWorkPart, &I::set_ApplyToWorkPart)}) {}
};

FeatureGeneralPropertiesBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
