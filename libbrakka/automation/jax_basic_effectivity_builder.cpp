// Implementation functions of "QVOpen.BasicEffectivityBuilder": the unit is read from the builder
// and written through its check; the formulas are copied out; UpdateBuilderDetails hands the
// design and the formulas to the builder, which validates and merges them.
#include "jax_builder_support.h"

#include <ja_effectivity_builders.h>
#include <kora/dm_effectivity.h>

#include <vector>

using Kora::Automation::CheckArguments;
using Kora::Automation::CopyText;
using Kora::Automation::JA_ERR_NULL_POINTER;
using Kora::Automation::TextOf;
using Kora::UString;
using B = JA_BasicEffectivityBuilder;

namespace {

int UpdateDetails(B* b, tag_t cd, const UString& basis, int count, const char* const* formulae) {
  if (const int status = CheckArguments(b)) return status;
  if (count > 0 && formulae == nullptr) ERROR_raise_(__FILE__, __LINE__, JA_ERR_NULL_POINTER);
  std::vector<UString> formulas;
  for (int i = 0; i < count; ++i) formulas.push_back(TextOf(formulae[i]));
  // A tag of no collaborative design gives none: the builder refuses to go on without one.
  auto* design = cd != NULL_TAG ? Kora::OM::TagToTypedPointer<Kora::Assy::Core::CollaborativeDesign>(
                                      cd, Kora::Assy::Core::CollaborativeDesignClassId)
                                : nullptr;
  b->UpdateBuilderDetails(design, basis, formulas);
  return 0;
}

}  // namespace

int JAX_BASIC_EFFECTIVITY_BUILDER_get_UnitEffectivityValue(B* b, int* unit) {
  if (const int status = CheckArguments(b, unit)) return status;
  *unit = b->m_unitEffectivityValue;
  return 0;
}

int JAX_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(B* b, int unit) {
  if (const int status = CheckArguments(b)) return status;
  b->SetUnitEffectivityValue(unit);
  return 0;
}

int JAX_BASIC_EFFECTIVITY_BUILDER_get_EffectivityFormula(B* b, char** formula) {
  if (const int status = CheckArguments(b, formula)) return status;
  *formula = CopyText(b->GetEffectivityFormula());
  return 0;
}

int JAX_BASIC_EFFECTIVITY_BUILDER_get_ValidationBasisEffectivityFormula(B* b, char** formula) {
  if (const int status = CheckArguments(b, formula)) return status;
  *formula = CopyText(b->GetValidationBasisEffectivityFormula());
  return 0;
}

int JAX5_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(B* b, tag_t cd, const char* basis, int count,
                                                       const char* const* formulae) {
  return UpdateDetails(b, cd, TextOf(basis), count, formulae);
}

// Without a validation-basis formula the builder is given an empty one, not left with its own.
int JAX4_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(B* b, tag_t cd, int count, const char* const* formulae) {
  return UpdateDetails(b, cd, UString(), count, formulae);
}
