// The automation classes "QVOpen.BasicEffectivityBuilder" and "QVOpen.EffectivityConditionBuilder":
// the interfaces the runtime holds for them (journalled and unjournalled), their implementation
// functions and their exported entry points. Every member takes the builder itself, by pointer;
// texts cross in UTF-8, and formulas handed out are new SM strings the caller frees.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <vuvorov_effectivity.h>

namespace Kora::JAM {

inline constexpr const char* kBasicEffectivityBuilderClass = "QVOpen.BasicEffectivityBuilder";
inline constexpr const char* kEffectivityConditionBuilderClass = "QVOpen.EffectivityConditionBuilder";
constexpr unsigned int kBasicEffectivityBuilderInterfaceCode = 0x1A05C4B3;
constexpr unsigned int kEffectivityConditionBuilderInterfaceCode = 0x42CB391E;

}  // namespace Kora::JAM

using JA_BasicEffectivityBuilder = Kora::GatewayJA::BasicEffectivityBuilder;
using JA_EffectivityConditionBuilder = Kora::GatewayJA::EffectivityConditionBuilder;
using JA_EffectivityConditionType = JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType;
using JA_ToUnitType = JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType;

// (P, operation, parameters, arguments) in interface order; a form of an overloaded member is
// listed with its number.
#define JA_BASIC_EFFECTIVITY_BUILDER_OPERATIONS(X, P)                                                        \
  X(P, get_UnitEffectivityValue, (JA_BasicEffectivityBuilder * b, int* unit), (b, unit))                    \
  X(P, set_UnitEffectivityValue, (JA_BasicEffectivityBuilder * b, int unit), (b, unit))                     \
  X(P, get_EffectivityFormula, (JA_BasicEffectivityBuilder * b, char** formula), (b, formula))              \
  X(P, get_ValidationBasisEffectivityFormula, (JA_BasicEffectivityBuilder * b, char** formula), (b, formula)) \
  X##_V(P, 5, UpdateBuilderDetails,                                                                          \
        (JA_BasicEffectivityBuilder * b, tag_t cd, const char* basis, int count, const char* const* formulae), \
        (b, cd, basis, count, formulae))                                                                     \
  X##_V(P, 4, UpdateBuilderDetails,                                                                          \
        (JA_BasicEffectivityBuilder * b, tag_t cd, int count, const char* const* formulae),                  \
        (b, cd, count, formulae))

#define JA_EFFECTIVITY_CONDITION_BUILDER_OPERATIONS(X, P)                                                        \
  X(P, get_EffectivityType, (JA_EffectivityConditionBuilder * b, JA_EffectivityConditionType * type), (b, type)) \
  X(P, set_EffectivityType, (JA_EffectivityConditionBuilder * b, JA_EffectivityConditionType type), (b, type))   \
  X##_V(P, 3, AddUnitEffectivity, (JA_EffectivityConditionBuilder * b, int from, JA_ToUnitType to), (b, from, to)) \
  X##_V(P, 2, AddUnitEffectivity, (JA_EffectivityConditionBuilder * b, int from, int to), (b, from, to))          \
  X##_V(P, 5, RemoveUnitEffectivity, (JA_EffectivityConditionBuilder * b, int from, JA_ToUnitType to),             \
        (b, from, to))                                                                                             \
  X##_V(P, 4, RemoveUnitEffectivity, (JA_EffectivityConditionBuilder * b, int from, int to), (b, from, to))       \
  X(P, RegisterBasicEffectivityBuilder, (JA_EffectivityConditionBuilder * b, JA_BasicEffectivityBuilder * basic),  \
    (b, basic))                                                                                                    \
  X(P, get_EffectivityFormula, (JA_EffectivityConditionBuilder * b, char** formula), (b, formula))

namespace Kora::JAM {

class BasicEffectivityBuilder_Interface : public IJAInterface {
 public:
  JA_BASIC_EFFECTIVITY_BUILDER_OPERATIONS(JA_OP_PURE, BASIC_EFFECTIVITY_BUILDER)
};

class EffectivityConditionBuilder_Interface : public IJAInterface {
 public:
  JA_EFFECTIVITY_CONDITION_BUILDER_OPERATIONS(JA_OP_PURE, EFFECTIVITY_CONDITION_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, JA_ERR_MISSING_OBJECT for a pointer that names no live builder of
// the class (nothing is called then), JA_ERR_NULL_POINTER for no result storage, or the
// builder's own code, returned or raised (720285 for a unit it cannot take, 720244 for no
// collaborative design).
JA_BASIC_EFFECTIVITY_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, BASIC_EFFECTIVITY_BUILDER)
JA_EFFECTIVITY_CONDITION_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, EFFECTIVITY_CONDITION_BUILDER)
JA_BASIC_EFFECTIVITY_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, BASIC_EFFECTIVITY_BUILDER)
JA_EFFECTIVITY_CONDITION_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, EFFECTIVITY_CONDITION_BUILDER)
