// The automation class "QVOpen.ObjectGeneralPropertiesBuilder": the interface the runtime holds
// for it (journalled and unjournalled), its implementation functions and its exported entry
// points. Accessors take the builder itself, Delete and ApplyToAllOccurrences its tag. The name
// crosses in UTF-8; texts handed out are new SM strings the caller frees.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <ja_point3d.h>
#include <kora/jam.h>
#include <kora/select_object_list.h>
#include <vuvorov_object_general_properties.h>

namespace Kora::JAM {

inline constexpr const char* kObjectGeneralPropertiesBuilderClass = "QVOpen.ObjectGeneralPropertiesBuilder";
constexpr unsigned int kObjectGeneralPropertiesBuilderInterfaceCode = 0x9ACF9120;

}  // namespace Kora::JAM

using JA_ObjectGeneralPropertiesBuilder = Kora::Vuvorov::ObjectGeneralPropertiesBuilder;

#define JA_OBJECT_GENERAL_PROPERTIES_BUILDER_OPERATIONS(X, P)                                                         \
  X(P, get_SelectedObjects, (JA_ObjectGeneralPropertiesBuilder * b, Kora::SELECT_OBJECT_list * *list), (b, list))     \
  X(P, get_Name, (JA_ObjectGeneralPropertiesBuilder * b, char** v), (b, v))                                           \
  X(P, set_Name, (JA_ObjectGeneralPropertiesBuilder * b, const char* v), (b, v))                                      \
  X(P, Delete, (tag_t builder), (builder))                                                                            \
  X(P, get_AddIndex, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                                        \
  X(P, set_AddIndex, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                                         \
  X(P, get_Index, (JA_ObjectGeneralPropertiesBuilder * b, int* v), (b, v))                                            \
  X(P, set_Index, (JA_ObjectGeneralPropertiesBuilder * b, int v), (b, v))                                             \
  X(P, get_TopLevel, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                                        \
  X(P, set_TopLevel, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                                         \
  X(P, get_Active, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                                          \
  X(P, set_Active, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                                           \
  X(P, get_UniqueMembership, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                                \
  X(P, set_UniqueMembership, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                                 \
  X(P, get_GroupDisplayProperties, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                          \
  X(P, set_GroupDisplayProperties, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                           \
  X(P, get_AddComponents, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                                   \
  X(P, set_AddComponents, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                                    \
  X(P, get_ApplyToComponent, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                                \
  X(P, set_ApplyToComponent, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                                 \
  X(P, get_NameLocationSpecified, (JA_ObjectGeneralPropertiesBuilder * b, bool* v), (b, v))                           \
  X(P, set_NameLocationSpecified, (JA_ObjectGeneralPropertiesBuilder * b, bool v), (b, v))                            \
  X(P, GetNameLocation, (JA_ObjectGeneralPropertiesBuilder * b, JA_Point3d * location), (b, location))                \
  X(P, SetNameLocation, (JA_ObjectGeneralPropertiesBuilder * b, const JA_Point3d* location), (b, location))           \
  X(P, ApplyToAllOccurrences, (tag_t builder), (builder))

namespace Kora::JAM {

class ObjectGeneralPropertiesBuilder_Interface : public IJAInterface {
 public:
  JA_OBJECT_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_PURE, OBJECT_GENERAL_PROPERTIES_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, or JA_ERR_MISSING_OBJECT for no builder (a tag of no builder of
// the class included), JA_ERR_NULL_POINTER for no result storage, or the builder's own code.
JA_OBJECT_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, OBJECT_GENERAL_PROPERTIES_BUILDER)
JA_OBJECT_GENERAL_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, OBJECT_GENERAL_PROPERTIES_BUILDER)
