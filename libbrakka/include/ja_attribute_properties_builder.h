// The automation classes "QVOpen.AttributePropertiesBaseBuilder" and its concrete subclass
// "QVOpen.AttributePropertiesBuilder": the interface the runtime holds for the base class
// (journalled and unjournalled), its implementation functions and its exported entry points.
// Accessors take the builder itself, the five methods its tag. Texts cross in UTF-8; texts
// handed out are new SM strings the caller frees.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/select_object_list.h>
#include <vuvorov_attribute_properties.h>

namespace Kora::JAM {

inline constexpr const char* kAttributePropertiesBaseBuilderClass = "QVOpen.AttributePropertiesBaseBuilder";
inline constexpr const char* kAttributePropertiesBuilderClass = "QVOpen.AttributePropertiesBuilder";
constexpr unsigned int kAttributePropertiesBaseBuilderInterfaceCode = 0x6F2C01BB;

}  // namespace Kora::JAM

using JA_AttributePropertiesBuilder = Kora::Vuvorov::AttributePropertiesBaseBuilder;
using JA_ObjectOptions = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions;
using JA_DataTypeOptions = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions;
using JA_BooleanValueOptions = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions;

#define JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_OPERATIONS(X, P)                                                \
  X(P, get_SelectedObjects, (JA_AttributePropertiesBuilder * b, Kora::SELECT_OBJECT_list * *list), (b, list)) \
  X(P, get_ObjectPicker, (JA_AttributePropertiesBuilder * b, JA_ObjectOptions * v), (b, v))                  \
  X(P, set_ObjectPicker, (JA_AttributePropertiesBuilder * b, JA_ObjectOptions v), (b, v))                    \
  X(P, get_Category, (JA_AttributePropertiesBuilder * b, char** v), (b, v))                                  \
  X(P, set_Category, (JA_AttributePropertiesBuilder * b, const char* v), (b, v))                             \
  X(P, get_Title, (JA_AttributePropertiesBuilder * b, char** v), (b, v))                                     \
  X(P, set_Title, (JA_AttributePropertiesBuilder * b, const char* v), (b, v))                                \
  X(P, get_DataType, (JA_AttributePropertiesBuilder * b, JA_DataTypeOptions * v), (b, v))                    \
  X(P, set_DataType, (JA_AttributePropertiesBuilder * b, JA_DataTypeOptions v), (b, v))                      \
  X(P, get_Units, (JA_AttributePropertiesBuilder * b, char** v), (b, v))                                     \
  X(P, set_Units, (JA_AttributePropertiesBuilder * b, const char* v), (b, v))                                \
  X(P, get_StringValue, (JA_AttributePropertiesBuilder * b, char** v), (b, v))                               \
  X(P, set_StringValue, (JA_AttributePropertiesBuilder * b, const char* v), (b, v))                          \
  X(P, get_ValueAlias, (JA_AttributePropertiesBuilder * b, char** v), (b, v))                                \
  X(P, set_ValueAlias, (JA_AttributePropertiesBuilder * b, const char* v), (b, v))                           \
  X(P, get_IntegerValue, (JA_AttributePropertiesBuilder * b, int* v), (b, v))                                \
  X(P, set_IntegerValue, (JA_AttributePropertiesBuilder * b, int v), (b, v))                                 \
  X(P, get_NumberValue, (JA_AttributePropertiesBuilder * b, double* v), (b, v))                              \
  X(P, set_NumberValue, (JA_AttributePropertiesBuilder * b, double v), (b, v))                               \
  X(P, get_BooleanValue, (JA_AttributePropertiesBuilder * b, JA_BooleanValueOptions * v), (b, v))            \
  X(P, set_BooleanValue, (JA_AttributePropertiesBuilder * b, JA_BooleanValueOptions v), (b, v))              \
  X(P, get_DateValue, (JA_AttributePropertiesBuilder * b, Kora::Vuvorov::DateBuilder * *v), (b, v))          \
  X(P, get_Expression, (JA_AttributePropertiesBuilder * b, tag_t * v), (b, v))                               \
  X(P, set_Expression, (JA_AttributePropertiesBuilder * b, tag_t v), (b, v))                                 \
  X(P, get_IsReferenceType, (JA_AttributePropertiesBuilder * b, bool* v), (b, v))                            \
  X(P, set_IsReferenceType, (JA_AttributePropertiesBuilder * b, bool v), (b, v))                             \
  X(P, get_LockOnSave, (JA_AttributePropertiesBuilder * b, bool* v), (b, v))                                 \
  X(P, set_LockOnSave, (JA_AttributePropertiesBuilder * b, bool v), (b, v))                                  \
  X(P, get_IsArray, (JA_AttributePropertiesBuilder * b, bool* v), (b, v))                                    \
  X(P, set_IsArray, (JA_AttributePropertiesBuilder * b, bool v), (b, v))                                     \
  X(P, get_ArrayIndex, (JA_AttributePropertiesBuilder * b, int* v), (b, v))                                  \
  X(P, set_ArrayIndex, (JA_AttributePropertiesBuilder * b, int v), (b, v))                                   \
  X(P, Delete, (tag_t builder, tag_t object), (builder, object))                                             \
  X(P, DeleteArray, (tag_t builder, tag_t object), (builder, object))                                        \
  X(P, CreateAttribute, (tag_t builder, bool* changed), (builder, changed))                                  \
  X(P, ApplyUnits, (tag_t builder, bool* changed), (builder, changed))                                       \
  X(P, SetAttributeObjects, (tag_t builder, int count, const tag_t* objects), (builder, count, objects))

namespace Kora::JAM {

class AttributePropertiesBaseBuilder_Interface : public IJAInterface {
 public:
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_OPERATIONS(JA_OP_PURE, ATTRIBUTE_PROPERTIES_BASE_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, JA_ERR_MISSING_OBJECT for no builder (a tag of no attribute properties
// builder included), JA_ERR_NULL_POINTER for no result storage, or the builder's own code.
JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, ATTRIBUTE_PROPERTIES_BASE_BUILDER)
JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, ATTRIBUTE_PROPERTIES_BASE_BUILDER)
