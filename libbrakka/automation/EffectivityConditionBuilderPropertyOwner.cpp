// The property owner of "QVOpen.EffectivityConditionBuilder": the condition type, read through the
// unjournalled interface and written through the journalled one, and the formula, which is read
// only (a write by name is accepted and changes nothing).
#include <ja_effectivity_builders.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using I = EffectivityConditionBuilder_Interface;
using R = Kora::Automation::Rows<I, JA_EffectivityConditionBuilder>;

const EnumTable& ConditionTypes() {
  static const EnumTable table = EnumTable::Make("Unit,UnitRange", {0, 1});
  return table;
}

class EffectivityConditionBuilderPropertyOwner
    : public Kora::Automation::TableOwner<I, JA_EffectivityConditionBuilder> {
 public:
  EffectivityConditionBuilderPropertyOwner()
      : TableOwner(kEffectivityConditionBuilderClass, "QVOpen.Builder", "EffectivityConditionBuilderPropertyOwner",
                   {R::Enumeration("EffectivityType", ConditionTypes, &I::get_EffectivityType, &I::set_EffectivityType),
                    R::FixedUtfText("EffectivityFormula", &I::get_EffectivityFormula)}) {}
};

EffectivityConditionBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM
