// The automation class "QVOpen.AttributeTemplatesBuilder": the interface the runtime holds for it
// (journalled and unjournalled), its implementation functions and its exported entry points. The
// accessors and list methods take the builder itself, the four template operations its tag.
// Texts cross in UTF-8; texts and arrays handed out are new SM allocations the caller frees (a
// text array's texts first).
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <vuvorov_attribute_templates.h>

namespace Kora::JAM {

inline constexpr const char* kAttributeTemplatesBuilderClass = "QVOpen.AttributeTemplatesBuilder";
constexpr unsigned int kAttributeTemplatesBuilderInterfaceCode = 0xF7B72DA0;

}  // namespace Kora::JAM

using JA_TemplatesBuilder = Kora::Vuvorov::AttributeTemplatesBuilder;
using JA_TemplatesOptions = JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions;
using JA_ConstraintOptions = JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions;
using JA_DefaultBooleanOptions = JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions;
using JA_AccessKey = JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey;
using JA_TemplateDataType = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions;

#define JA_TEMPLATES_VALUE(X, P, Property, Type)                       \
  X(P, get_##Property, (JA_TemplatesBuilder * b, Type * v), (b, v))    \
  X(P, set_##Property, (JA_TemplatesBuilder * b, Type v), (b, v))
#define JA_TEMPLATES_TEXT(X, P, Property)                                      \
  X(P, get_##Property, (JA_TemplatesBuilder * b, char** v), (b, v))            \
  X(P, set_##Property, (JA_TemplatesBuilder * b, const char* v), (b, v))
#define JA_TEMPLATES_LIST(X, P, List)                                                                    \
  X(P, Get##List, (JA_TemplatesBuilder * b, int* count, char*** texts), (b, count, texts))               \
  X(P, Set##List, (JA_TemplatesBuilder * b, int count, const char* const* texts), (b, count, texts))
#define JA_TEMPLATES_CATALOG(X, P, Operation) X(P, Operation, (tag_t builder), (builder))

#define JA_ATTRIBUTE_TEMPLATES_BUILDER_OPERATIONS(X, P)                                                         \
  JA_TEMPLATES_VALUE(X, P, Templates, JA_TemplatesOptions)                                                     \
  JA_TEMPLATES_TEXT(X, P, Title)                                                                               \
  JA_TEMPLATES_VALUE(X, P, DataType, JA_TemplateDataType)                                                      \
  JA_TEMPLATES_VALUE(X, P, Constraint, JA_ConstraintOptions)                                                   \
  JA_TEMPLATES_VALUE(X, P, MinInteger, int)                                                                    \
  JA_TEMPLATES_VALUE(X, P, MaxInteger, int)                                                                    \
  JA_TEMPLATES_VALUE(X, P, MinNumber, double)                                                                  \
  JA_TEMPLATES_VALUE(X, P, MaxNumber, double)                                                                  \
  JA_TEMPLATES_TEXT(X, P, MinString)                                                                           \
  JA_TEMPLATES_TEXT(X, P, MaxString)                                                                           \
  X(P, get_DateConstraint, (JA_TemplatesBuilder * b, Kora::Vuvorov::DateBuilder * *v), (b, v))                 \
  JA_TEMPLATES_LIST(X, P, IntegerList)                                                                         \
  JA_TEMPLATES_LIST(X, P, NumberList)                                                                          \
  JA_TEMPLATES_LIST(X, P, StringList)                                                                          \
  JA_TEMPLATES_VALUE(X, P, DefaultNumber, double)                                                              \
  JA_TEMPLATES_TEXT(X, P, Units)                                                                               \
  JA_TEMPLATES_VALUE(X, P, DefaultInteger, int)                                                                \
  JA_TEMPLATES_VALUE(X, P, DefaultBoolean, JA_DefaultBooleanOptions)                                           \
  JA_TEMPLATES_TEXT(X, P, DefaultString)                                                                       \
  X(P, get_DefaultDate, (JA_TemplatesBuilder * b, Kora::Vuvorov::DateBuilder * *v), (b, v))                    \
  JA_TEMPLATES_TEXT(X, P, Category)                                                                            \
  JA_TEMPLATES_TEXT(X, P, ProxyAttributeForLocking)                                                            \
  JA_TEMPLATES_LIST(X, P, Note)                                                                                \
  JA_TEMPLATES_VALUE(X, P, EnforcedConstraints, bool)                                                          \
  JA_TEMPLATES_VALUE(X, P, Persistent, bool)                                                                   \
  JA_TEMPLATES_CATALOG(X, P, ImportCatalog)                                                                    \
  JA_TEMPLATES_CATALOG(X, P, ExportCatalog)                                                                    \
  JA_TEMPLATES_CATALOG(X, P, UpdateTemplates)                                                                  \
  JA_TEMPLATES_TEXT(X, P, CatalogFilename)                                                                     \
  X(P, Delete, (tag_t builder, const char* title, JA_TemplateDataType type, bool* deleted),                    \
    (builder, title, type, deleted))                                                                           \
  JA_TEMPLATES_VALUE(X, P, CopyAttributeOnObjectCopy, bool)                                                    \
  JA_TEMPLATES_TEXT(X, P, Alias)                                                                               \
  JA_TEMPLATES_VALUE(X, P, AllowMultipleValues, bool)                                                          \
  JA_TEMPLATES_VALUE(X, P, LockOnSave, bool)                                                                   \
  X(P, GetAccessKeys, (JA_TemplatesBuilder * b, int* count, JA_AccessKey** keys), (b, count, keys))            \
  X(P, SetAccessKeys, (JA_TemplatesBuilder * b, int count, const JA_AccessKey* keys), (b, count, keys))        \
  X(P, AddAccessKey, (JA_TemplatesBuilder * b, JA_AccessKey key), (b, key))                                    \
  X(P, RemoveAccessKey, (JA_TemplatesBuilder * b, JA_AccessKey key), (b, key))

namespace Kora::JAM {

class AttributeTemplatesBuilder_Interface : public IJAInterface {
 public:
  JA_ATTRIBUTE_TEMPLATES_BUILDER_OPERATIONS(JA_OP_PURE, ATTRIBUTE_TEMPLATES_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, JA_ERR_MISSING_OBJECT for no builder (a tag of no templates builder
// included), JA_ERR_NULL_POINTER for no result storage or no elements for a count, JA_ERR_INDEX_OUT_OF_RANGE
// for an enumeration value outside its enumeration or a negative count (nothing is changed
// then), or the builder's own code.
JA_ATTRIBUTE_TEMPLATES_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, ATTRIBUTE_TEMPLATES_BUILDER)
JA_ATTRIBUTE_TEMPLATES_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, ATTRIBUTE_TEMPLATES_BUILDER)
