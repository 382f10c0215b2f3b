// The automation class "QVOpen.FeatureGeneralPropertiesBuilder": the interface the runtime holds
// for it (journalled and unjournalled), its implementation functions and its exported entry
// points. Accessors take the builder itself, the two name deletions its tag. Names cross in
// UTF-8; texts handed out are new SM strings the caller frees.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <ja_point3d.h>
#include <kora/jam.h>
#include <kora/select_object_list.h>
#include <vuvorov_feature_general_properties.h>

namespace Kora::JAM {

inline constexpr const char* kFeatureGeneralPropertiesBuilderClass = "QVOpen.FeatureGeneralPropertiesBuilder";
constexpr unsigned int kFeatureGeneralPropertiesBuilderInterfaceCode = 0x1040D27D;

}  // namespace Kora::JAM

using JA_FeatureGeneralPropertiesBuilder = Kora::Vuvorov::FeatureGeneralPropertiesBuilder;

#define JA_FEATURE_GENERAL_PROPERTIES_BUILDER_OPERATIONS(X, P)                                                        \
  X(P, get_SelectedObjects, (JA_FeatureGeneralPropertiesBuilder * b, Kora::SELECT_OBJECT_list * *list), (b, list))    \
  X(P, get_GeneralObject, (JA_FeatureGeneralPropertiesBuilder * b, tag_t * v), (b, v))                                \
  X(P, set_GeneralObject, (JA_FeatureGeneralPropertiesBuilder * b, tag_t v), (b, v))                                  \
  X(P, get_GeneralName, (JA_FeatureGeneralPropertiesBuilder * b, char** v), (b, v))                                   \
  X(P, set_GeneralName, (JA_FeatureGeneralPropertiesBuilder * b, const char* v), (b, v))                              \
  X(P, DeleteGeneralName, (tag_t builder), (builder))                                                                 \
  X(P, get_FeatureObject, (JA_FeatureGeneralPropertiesBuilder * b, tag_t * v), (b, v))                                \
  X(P, set_FeatureObject, (JA_FeatureGeneralPropertiesBuilder * b, tag_t v), (b, v))                                  \
  X(P, get_FeatureName, (JA_FeatureGeneralPropertiesBuilder * b, char** v), (b, v))                                   \
  X(P, set_FeatureName, (JA_FeatureGeneralPropertiesBuilder * b, const char* v), (b, v))                              \
  X(P, DeleteFeatureName, (tag_t builder), (builder))                                                                 \
  X(P, get_NameLocationSpecified, (JA_FeatureGeneralPropertiesBuilder * b, bool* v), (b, v))                          \
  X(P, set_NameLocationSpecified, (JA_FeatureGeneralPropertiesBuilder * b, bool v), (b, v))                           \
  X(P, GetNameLocation, (JA_FeatureGeneralPropertiesBuilder * b, JA_Point3d * location), (b, location))               \
  X(P, SetNameLocation, (JA_FeatureGeneralPropertiesBuilder * b, const JA_Point3d* location), (b, location))          \
  X(P, get_ApplyToWorkPart, (JA_FeatureGeneralPropertiesBuilder * b, bool* v), (b, v))                                \
  X(P, set_ApplyToWorkPart, (JA_FeatureGeneralPropertiesBuilder * b, bool v), (b, v))

namespace Kora::JAM {

class FeatureGeneralPropertiesBuilder_Interface : public IJAInterface {
 public:
  JA_FEATURE_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_PURE, FEATURE_GENERAL_PROPERTIES_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, or JA_ERR_MISSING_OBJECT for no builder (a tag of no builder of
// the class included), JA_ERR_NULL_POINTER for no result storage, or the builder's own code.
JA_FEATURE_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, FEATURE_GENERAL_PROPERTIES_BUILDER)
JA_FEATURE_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, FEATURE_GENERAL_PROPERTIES_BUILDER)
