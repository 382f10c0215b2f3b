// The automation class "QVOpen.PreviewPropertiesBuilder": the interface the runtime holds for it
// (journalled and unjournalled), its implementation functions and its exported entry points.
// Every member is a property of the builder, which it takes by pointer.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/select_object_list.h>
#include <vuvorov_preview_properties.h>

namespace Kora::JAM {

inline constexpr const char* kPreviewPropertiesBuilderClass = "QVOpen.PreviewPropertiesBuilder";
constexpr unsigned int kPreviewPropertiesBuilderInterfaceCode = 0xE1983FDB;

}  // namespace Kora::JAM

using JA_PreviewPropertiesBuilder = Kora::Vuvorov::PreviewPropertiesBuilder;
using JA_PartCreationOptions = JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions;
using JA_ModelViewCreationOptions = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions;

// (P, operation, parameters, arguments) in interface order.
#define JA_PREVIEW_PROPERTIES_BUILDER_OPERATIONS(X, P)                                                      \
  X(P, get_SelectedObjects, (JA_PreviewPropertiesBuilder * b, Kora::SELECT_OBJECT_list * *list), (b, list)) \
  X(P, get_StorePartPreview, (JA_PreviewPropertiesBuilder * b, bool* v), (b, v))                            \
  X(P, set_StorePartPreview, (JA_PreviewPropertiesBuilder * b, bool v), (b, v))                             \
  X(P, get_PartCreation, (JA_PreviewPropertiesBuilder * b, JA_PartCreationOptions * v), (b, v))             \
  X(P, set_PartCreation, (JA_PreviewPropertiesBuilder * b, JA_PartCreationOptions v), (b, v))               \
  X(P, get_StoreModelViewPreview, (JA_PreviewPropertiesBuilder * b, bool* v), (b, v))                       \
  X(P, set_StoreModelViewPreview, (JA_PreviewPropertiesBuilder * b, bool v), (b, v))                        \
  X(P, get_ModelViewCreation, (JA_PreviewPropertiesBuilder * b, JA_ModelViewCreationOptions * v), (b, v))   \
  X(P, set_ModelViewCreation, (JA_PreviewPropertiesBuilder * b, JA_ModelViewCreationOptions v), (b, v))

namespace Kora::JAM {

class PreviewPropertiesBuilder_Interface : public IJAInterface {
 public:
  JA_PREVIEW_PROPERTIES_BUILDER_OPERATIONS(JA_OP_PURE, PREVIEW_PROPERTIES_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0; JA_ERR_MISSING_OBJECT for no builder, JA_ERR_NULL_POINTER for no
// result storage; a setter given a value outside its enumeration answers JA_ERR_INDEX_OUT_OF_RANGE
// and stores nothing, a getter finding one stored answers JA_ERR_UNKNOWN_ENUM_VALUE.
JA_PREVIEW_PROPERTIES_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, PREVIEW_PROPERTIES_BUILDER)
JA_PREVIEW_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, PREVIEW_PROPERTIES_BUILDER)
