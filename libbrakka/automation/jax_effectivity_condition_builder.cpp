// Implementation functions of "QVOpen.EffectivityConditionBuilder": the condition type is read and
// written as the builder's attribute; unit effectivities are added and removed by the builder,
// whose codes are the members' results; the formula is copied out.
#include "jax_builder_support.h"

#include <ja_effectivity_builders.h>

using Kora::Automation::CheckArguments;
using Kora::Automation::CopyText;
using Kora::Automation::InEnumeration;
using Kora::Automation::JA_ERR_INDEX_OUT_OF_RANGE;
using Kora::Automation::JA_ERR_MISSING_OBJECT;
using B = JA_EffectivityConditionBuilder;

namespace {

// The builder reads every to-unit type but OpenEnd as StockOut: another value would be taken
// for a stock-out unit the script never named.
int CheckedUnitType(const B* b, JA_ToUnitType to) {
  if (const int status = CheckArguments(b)) return status;
  return InEnumeration(to, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd) ? 0 : JA_ERR_INDEX_OUT_OF_RANGE;
}

}  // namespace

int JAX_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityType(B* b, JA_EffectivityConditionType* type) {
  if (const int status = CheckArguments(b, type)) return status;
  *type = static_cast<JA_EffectivityConditionType>(b->m_effectivityType);
  return 0;
}

// A type outside Unit and UnitRange would be stored where the builder knows no such condition.
int JAX_EFFECTIVITY_CONDITION_BUILDER_set_EffectivityType(B* b, JA_EffectivityConditionType type) {
  if (const int status = CheckArguments(b)) return status;
  if (!InEnumeration(type, JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_UnitRange)) {
    return JA_ERR_INDEX_OUT_OF_RANGE;
  }
  b->SetEffectivityType(type);
  return 0;
}

int JAX3_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(B* b, int from, JA_ToUnitType to) {
  if (const int status = CheckedUnitType(b, to)) return status;
  return b->AddUnitEffectivity(from, to);
}

int JAX2_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(B* b, int from, int to) {
  if (const int status = CheckArguments(b)) return status;
  return b->AddUnitEffectivity(from, to);
}

int JAX5_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(B* b, int from, JA_ToUnitType to) {
  if (const int status = CheckedUnitType(b, to)) return status;
  return b->RemoveUnitEffectivity(from, to);
}

int JAX4_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(B* b, int from, int to) {
  if (const int status = CheckArguments(b)) return status;
  return b->RemoveUnitEffectivity(from, to);
}

// No basic builder unlinks the condition from the one it had; a pointer that names no live basic
// builder is refused before anything is stored.
int JAX_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(B* b, JA_BasicEffectivityBuilder* basic) {
  if (const int status = CheckArguments(b)) return status;
  if (basic != nullptr && CheckArguments(basic) != 0) {
    return JA_ERR_MISSING_OBJECT;
  }
  b->RegisterBasicEffectivityBuilder(basic);
  return 0;
}

int JAX_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityFormula(B* b, char** formula) {
  if (const int status = CheckArguments(b, formula)) return status;
  *formula = CopyText(b->GetEffectivityFormula());
  return 0;
}
