// The binding unit of "QVOpen.AttributeTemplatesBuilder": the properties of one attribute
// template (title, type, constraint, limits, lists, default, units, note, access keys, switches),
// its two date builders, and the operations on the template store (delete, import, export and
// update).
#include <ja_attribute_templates_builder.h>
#include <ja_binding.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kAttributeTemplatesBuilderClass;

JAM_type_class_s* g_date_type = nullptr;
JAM_type_enum_s* g_templates = nullptr;
JAM_type_enum_s* g_constraints = nullptr;
JAM_type_enum_s* g_default_booleans = nullptr;
JAM_type_enum_s* g_access_keys = nullptr;
JAM_type_enum_s* g_data_types = nullptr;

void ja_attribute_templates_builder_initialise_class();
void ja_attribute_templates_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_attribute_templates_builder_jam",
                  .initialise = ja_attribute_templates_builder_initialise_class};

#define JA_LIST(X, P, List, journal)                                                         \
  X(P, Get##List, 0, "Get" #List, Method("Get" #List, {ResultUtf8StringArray(journal)}))    \
  X(P, Set##List, 0, "Set" #List, Method("Set" #List, {InUtf8StringArray(journal)}))
#define JA_CATALOG(X, P, Operation) X(P, Operation, 0, #Operation, Method(#Operation))

#define JA_ATTRIBUTE_TEMPLATES_BUILDER_MEMBERS(X, P)                                                                 \
  JA_BIND_ENUM(X, P, Templates, "datatype", &g_templates)                                                            \
  JA_BIND_UTF8(X, P, Title, "title")                                                                                 \
  JA_BIND_ENUM(X, P, DataType, "datatype", &g_data_types)                                                            \
  JA_BIND_ENUM(X, P, Constraint, "constraint", &g_constraints)                                                       \
  JA_BIND_INT(X, P, MinInteger, "mininteger")                                                                        \
  JA_BIND_INT(X, P, MaxInteger, "maxinteger")                                                                        \
  JA_BIND_DOUBLE(X, P, MinNumber, "minnumber")                                                                       \
  JA_BIND_DOUBLE(X, P, MaxNumber, "maxnumber")                                                                       \
  JA_BIND_UTF8(X, P, MinString, "minstring")                                                                         \
  JA_BIND_UTF8(X, P, MaxString, "maxstring")                                                                         \
  X(P, get_DateConstraint, 1, "DateConstraint", Getter("DateConstraint", ResultPtr("dateconstraint", &g_date_type))) \
  JA_LIST(X, P, IntegerList, "integerlist")                                                                          \
  JA_LIST(X, P, NumberList, "numberlist")                                                                            \
  JA_LIST(X, P, StringList, "stringlist")                                                                            \
  JA_BIND_DOUBLE(X, P, DefaultNumber, "defaultnumber")                                                               \
  JA_BIND_UTF8(X, P, Units, "units")                                                                                 \
  JA_BIND_INT(X, P, DefaultInteger, "defaultinteger")                                                                \
  JA_BIND_ENUM(X, P, DefaultBoolean, "defaultboolean", &g_default_booleans)                                          \
  JA_BIND_UTF8(X, P, DefaultString, "defaultstring")                                                                 \
  X(P, get_DefaultDate, 1, "DefaultDate", Getter("DefaultDate", ResultPtr("defaultdate", &g_date_type)))             \
  JA_BIND_UTF8(X, P, Category, "category")                                                                           \
  JA_BIND_UTF8(X, P, ProxyAttributeForLocking, "proxyattributeforlocking")                                           \
  JA_LIST(X, P, Note, "note")                                                                                        \
  JA_BIND_LOGICAL(X, P, EnforcedConstraints, "enforcedconstraints")                                                  \
  JA_BIND_LOGICAL(X, P, Persistent, "persistent")                                                                    \
  JA_CATALOG(X, P, ImportCatalog)                                                                                    \
  JA_CATALOG(X, P, ExportCatalog)                                                                                    \
  JA_CATALOG(X, P, UpdateTemplates)                                                                                  \
  JA_BIND_UTF8(X, P, CatalogFilename, "catalogfilename")                                                             \
  X(P, Delete, 0, "Delete",                                                                                          \
    Method("Delete", {InUtf8String("title"), InEnum("type", &g_data_types), ResultLogical("deleted")}))              \
  JA_BIND_LOGICAL(X, P, CopyAttributeOnObjectCopy, "copyattributeonobjectcopy")                                      \
  JA_BIND_UTF8(X, P, Alias, "alias")                                                                                 \
  JA_BIND_LOGICAL(X, P, AllowMultipleValues, "array")                                                                \
  JA_BIND_LOGICAL(X, P, LockOnSave, "lockonsave")                                                                    \
  X(P, GetAccessKeys, 0, "GetAccessKeys", Method("GetAccessKeys", {ResultEnumArray("accesskeys", &g_access_keys)}))  \
  X(P, SetAccessKeys, 0, "SetAccessKeys", Method("SetAccessKeys", {InEnumArray("accesskeys", &g_access_keys)}))      \
  X(P, AddAccessKey, 0, "AddAccessKey", Method("AddAccessKey", {InEnum("accesskey", &g_access_keys)}))               \
  X(P, RemoveAccessKey, 0, "RemoveAccessKey", Method("RemoveAccessKey", {InEnum("accesskey", &g_access_keys)}))

JA_ATTRIBUTE_TEMPLATES_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, ATTRIBUTE_TEMPLATES_BUILDER)

void ja_attribute_templates_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_BIND_PRINT_ENUM(ATTRIBUTE_TEMPLATES_BUILDER, Templates, "dataType", g_templates, "TemplatesOptions")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, Title, "title")
    JA_BIND_PRINT_ENUM(ATTRIBUTE_TEMPLATES_BUILDER, DataType, "dataType", g_data_types, "DataTypeOptions")
    JA_BIND_PRINT_ENUM(ATTRIBUTE_TEMPLATES_BUILDER, Constraint, "constraint", g_constraints, "ConstraintOptions")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, int, MinInteger, "minInteger")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, int, MaxInteger, "maxInteger")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, double, MinNumber, "minNumber")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, double, MaxNumber, "maxNumber")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, MinString, "minString")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, MaxString, "maxString")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, double, DefaultNumber, "defaultNumber")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, Units, "units")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, int, DefaultInteger, "defaultInteger")
    JA_BIND_PRINT_ENUM(ATTRIBUTE_TEMPLATES_BUILDER, DefaultBoolean, "defaultBoolean", g_default_booleans,
                       "DefaultBooleanOptions")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, DefaultString, "defaultString")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, Category, "category")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, ProxyAttributeForLocking, "proxyAttributeForLocking")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, logical, EnforcedConstraints, "enforcedConstraints")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, logical, Persistent, "persistent")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, CatalogFilename, "catalogFilename")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, logical, CopyAttributeOnObjectCopy, "copyAttributeOnObjectCopy")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, string, Alias, "alias")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, logical, AllowMultipleValues, "array")
    JA_BIND_PRINT(ATTRIBUTE_TEMPLATES_BUILDER, logical, LockOnSave, "lockOnSave")
  });
}

// A new template is a string template without constraint, with zero limits and defaults, set with
// journalling paused so that no journal holds them.
void ja_attribute_templates_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__, [](tag_t made) {
    const char* const kDefaults[][2] = {{"Constraint", "None"},    {"CopyAttributeOnObjectCopy", "True"},
                                        {"DataType", "String"},    {"DefaultBoolean", "True"},
                                        {"DefaultInteger", "0"},   {"DefaultNumber", "0"},
                                        {"MaxInteger", "0"},       {"MaxNumber", "0"},
                                        {"MinInteger", "0"},       {"MinNumber", "0"},
                                        {"ProxyAttributeForLocking", ""}};
    for (const auto& setting : kDefaults) JAM_set_named_attribute_value(made, setting[0], setting[1]);
  });
}

void ja_attribute_templates_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_date_type = JAM_lookup_or_create_class("QVOpen.DateBuilder");
  g_templates = JAM_lookup_or_create_enum("QVOpen.AttributeTemplatesBuilder.TemplatesOptions", 4);
  g_constraints = JAM_lookup_or_create_enum("QVOpen.AttributeTemplatesBuilder.ConstraintOptions", 4);
  g_default_booleans = JAM_lookup_or_create_enum("QVOpen.AttributeTemplatesBuilder.DefaultBooleanOptions", 4);
  g_access_keys = JAM_lookup_or_create_enum("QVOpen.AttributeTemplatesBuilder.AccessKey", 4);
  Kora::JAM::FileInitializer::Initialize("QVOpen.AttributePropertiesBaseBuilder");
  g_data_types = JAM_lookup_or_create_enum("QVOpen.AttributePropertiesBaseBuilder.DataTypeOptions", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  AddEnumMembers(g_templates, {"Part", "Catalog"});
  AddEnumMembers(g_constraints, {"None", "UpperLimit", "LowerLimit", "UpperAndLowerLimit", "List"});
  AddEnumMembers(g_default_booleans, {"True", "False"});
  AddEnumMembers(g_access_keys, {"Part", "ReferenceSet", "ComponentInstance", "ComponentOccurrence", "Objects"});
  JAM_test_register_print_fn(kClass, ja_attribute_templates_builder_print);
  JAM_register_initialisation_function(kClass, ja_attribute_templates_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "DateConstraint", member_get_DateConstraint::Replay, 0, true);
  JAM_declare_ptr_property_accessor(g_binding.type, "DefaultDate", member_get_DefaultDate::Replay, 0, true);
}

using Kora::JAM::AttributeTemplatesBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(AttributeTemplatesBuilder, Kora::JAM::kAttributeTemplatesBuilderInterfaceCode,
                             JA_ATTRIBUTE_TEMPLATES_BUILDER_OPERATIONS, ATTRIBUTE_TEMPLATES_BUILDER)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_ATTRIBUTE_TEMPLATES_BUILDER_MEMBERS(JA_MEMBER_REPLAY, ATTRIBUTE_TEMPLATES_BUILDER)},
                                   ja_attribute_templates_builder_initialise_class,
                                   ja_attribute_templates_builder_destroy_class, "QVOpen.PropertiesManager",
                                   "CreateAttributeTemplatesBuilder");

}  // namespace

JA_ATTRIBUTE_TEMPLATES_BUILDER_OPERATIONS(JA_OP_ENTRY, ATTRIBUTE_TEMPLATES_BUILDER)
