// The automation classes "QVOpen.PDM.EffectivityAttributePropertiesBuilder" and
// "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder": the interface the runtime holds for
// the effectivity builder (journalled and unjournalled), its implementation functions and its
// exported entry points. Accessors take the builder itself, the three methods its tag. Texts cross
// in UTF-8; texts handed out are new SM strings the caller frees. The part creation object builder
// has no members of its own: those of "QVOpen.AttributePropertiesBaseBuilder" serve it.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/pdm_effectivity.h>
#include <kora/select_object_list.h>
#include <vuvorov_pdm_attribute_properties.h>

namespace Kora::JAM {

inline constexpr const char* kPdmEffectivityAttributePropertiesBuilderClass =
    "QVOpen.PDM.EffectivityAttributePropertiesBuilder";
inline constexpr const char* kPdmPartCreationObjectAttributePropertiesBuilderClass =
    "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder";
constexpr unsigned int kPdmEffectivityAttributePropertiesBuilderInterfaceCode = 0x979563EC;

}  // namespace Kora::JAM

using JA_EffectivityAttributePropertiesBuilder = Kora::PDM::EffectivityAttributePropertiesBuilder;

// (P, operation, parameters, arguments) in interface order.
#define JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_OPERATIONS(X, P)                                          \
  X(P, get_SelectedObjects, (JA_EffectivityAttributePropertiesBuilder * b, Kora::SELECT_OBJECT_list * *list), \
    (b, list))                                                                                                \
  X(P, get_EffectivityTableBuilder,                                                                           \
    (JA_EffectivityAttributePropertiesBuilder * b, Kora::PDM::EffectivityTableBuilder * *table), (b, table))  \
  X(P, get_Category, (JA_EffectivityAttributePropertiesBuilder * b, char** v), (b, v))                        \
  X(P, set_Category, (JA_EffectivityAttributePropertiesBuilder * b, const char* v), (b, v))                   \
  X(P, get_Title, (JA_EffectivityAttributePropertiesBuilder * b, char** v), (b, v))                           \
  X(P, set_Title, (JA_EffectivityAttributePropertiesBuilder * b, const char* v), (b, v))                      \
  X(P, get_StringValue, (JA_EffectivityAttributePropertiesBuilder * b, char** v), (b, v))                     \
  X(P, set_StringValue, (JA_EffectivityAttributePropertiesBuilder * b, const char* v), (b, v))                \
  X(P, get_DisplayValue, (JA_EffectivityAttributePropertiesBuilder * b, char** v), (b, v))                    \
  X(P, set_DisplayValue, (JA_EffectivityAttributePropertiesBuilder * b, const char* v), (b, v))               \
  X(P, Delete, (tag_t builder, tag_t object), (builder, object))                                              \
  X(P, CreateAttribute, (tag_t builder, bool* changed), (builder, changed))                                   \
  X(P, SetAttributeObjects, (tag_t builder, int count, const tag_t* objects), (builder, count, objects))

namespace Kora::JAM {

class PDM_EffectivityAttributePropertiesBuilder_Interface : public IJAInterface {
 public:
  JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_OPERATIONS(JA_OP_PURE, EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, JA_ERR_MISSING_OBJECT for no builder (a tag of no effectivity
// attribute properties builder included), JA_ERR_NULL_POINTER for no result storage, or the
// builder's own code (Delete, CreateAttribute).
JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)
JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION,
                                                       EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)
