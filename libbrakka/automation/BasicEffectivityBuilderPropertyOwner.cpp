// The property owner of "QVOpen.BasicEffectivityBuilder": the unit effectivity value, read through
// the unjournalled interface and written through the journalled one, and the two formulas, which
// are read only (a write by name is accepted and changes nothing).
#include <ja_effectivity_builders.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using I = BasicEffectivityBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_BasicEffectivityBuilder>;

class BasicEffectivityBuilderPropertyOwner : public Kora::Automation::TableOwner<I, JA_BasicEffectivityBuilder> {
 public:
  BasicEffectivityBuilderPropertyOwner()
      : TableOwner(kBasicEffectivityBuilderClass, "QVOpen.TaggedObject", "BasicEffectivityBuilderPropertyOwner",
                   {R::Integer("UnitEffectivityValue", &I::get_UnitEffectivityValue, &I::set_UnitEffectivityValue),
                    R::FixedUtfText("EffectivityFormula", &I::get_EffectivityFormula),
                    R::FixedUtfText("ValidationBasisEffectivityFormula", &I::get_ValidationBasisEffectivityFormula)}) {}
};

BasicEffectivityBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
