// The binding unit of "QVOpen.AttributePropertiesBaseBuilder": the properties of one user
// attribute being defined (title, category, type, value, alias, units, array element,
// expression), its selected objects and date value, and the methods that create, edit and
// delete the attribute on objects.
#include <ja_attribute_properties_builder.h>
#include <ja_binding.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kAttributePropertiesBaseBuilderClass;

JAM_type_class_s* g_date_type = nullptr;
JAM_type_class_s* g_expression_type = nullptr;
JAM_type_class_s* g_object_type = nullptr;
JAM_type_class_s* g_list_type = nullptr;
JAM_type_enum_s* g_object_options = nullptr;
JAM_type_enum_s* g_data_types = nullptr;
JAM_type_enum_s* g_booleans = nullptr;

void ja_attribute_properties_base_builder_initialise_class();
void ja_attribute_properties_base_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_attribute_properties_base_builder_jam",
                  .initialise = ja_attribute_properties_base_builder_initialise_class};

#define JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_MEMBERS(X, P)                                                 \
  X(P, get_SelectedObjects, 1, "SelectedObjects",                                                          \
    Getter("SelectedObjects", ResultTemplateList("selectedobjects", &g_list_type)))                        \
  X(P, get_ObjectPicker, 1, "ObjectPicker",                                                                \
    WithMethodAttributes(Getter("ObjectPicker", ResultEnum("objectpicker", &g_object_options)), 1))        \
  X(P, set_ObjectPicker, 2, "ObjectPicker",                                                                \
    WithMethodAttributes(Setter("ObjectPicker", InEnum("objectpicker", &g_object_options)), 1))            \
  JA_BIND_UTF8(X, P, Category, "category")                                                                 \
  JA_BIND_UTF8(X, P, Title, "title")                                                                       \
  X(P, get_DataType, 1, "DataType", Getter("DataType", ResultEnum("datatype", &g_data_types)))             \
  X(P, set_DataType, 2, "DataType", Setter("DataType", InEnum("datatype", &g_data_types)))                 \
  JA_BIND_UTF8(X, P, Units, "units")                                                                       \
  JA_BIND_UTF8(X, P, StringValue, "stringvalue")                                                           \
  JA_BIND_UTF8(X, P, ValueAlias, "valuealias")                                                             \
  JA_BIND_INT(X, P, IntegerValue, "integervalue")                                                          \
  JA_BIND_DOUBLE(X, P, NumberValue, "numbervalue")                                                         \
  X(P, get_BooleanValue, 1, "BooleanValue", Getter("BooleanValue", ResultEnum("boolvalue", &g_booleans)))  \
  X(P, set_BooleanValue, 2, "BooleanValue", Setter("BooleanValue", InEnum("boolvalue", &g_booleans)))      \
  X(P, get_DateValue, 1, "DateValue", Getter("DateValue", ResultPtr("datevalue", &g_date_type)))           \
  X(P, get_Expression, 1, "Expression", Getter("Expression", ResultTag("expression", &g_expression_type))) \
  X(P, set_Expression, 2, "Expression", Setter("Expression", InTag("expression", &g_expression_type)))     \
  JA_BIND_LOGICAL(X, P, IsReferenceType, "isreferencetype")                                                \
  X(P, get_LockOnSave, 1, "LockOnSave", Getter("LockOnSave", ResultLogical("islockonsave")))               \
  X(P, set_LockOnSave, 2, "LockOnSave", Setter("LockOnSave", InLogical("lockonsave")))                     \
  JA_BIND_LOGICAL(X, P, IsArray, "isarray")                                                                \
  JA_BIND_INT(X, P, ArrayIndex, "arrayindex")                                                              \
  X(P, Delete, 0, "Delete", Method("Delete", {InTag("object", &g_object_type)}))                           \
  X(P, DeleteArray, 0, "DeleteArray", Method("DeleteArray", {InTag("object", &g_object_type)}))            \
  X(P, CreateAttribute, 0, "CreateAttribute", Method("CreateAttribute", {ResultLogical("changed")}))       \
  X(P, ApplyUnits, 0, "ApplyUnits", Method("ApplyUnits", {ResultLogical("changed")}))                      \
  X(P, SetAttributeObjects, 0, "SetAttributeObjects",                                                      \
    Method("SetAttributeObjects", {InTagArray("objects", &g_object_type)}))

JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, ATTRIBUTE_PROPERTIES_BASE_BUILDER)

using JA_Builder = JA_AttributePropertiesBuilder;

// The expression a builder refers to, as an object when it has one.
void PrintExpression(tag_t tag) {
  JAM_test_print_method_start("GetExpression");
  try {
    tag_t expression = NULL_TAG;
    const int status = JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_Expression(
        dynamic_cast<JA_Builder*>(Kora::JAM::detail::ObjectOfTag(tag)), &expression);
    if (status != 0) {
      JAM_test_print_error("GetExpression", status);
    } else {
      JAM_test_print_param_object(expression, "expression", "QVOpen.Expression", 0);
    }
  } catch (std::exception& caught) {
    JAM_test_print_error("GetExpression", ConvertCaughtForPrint(g_binding, caught, __LINE__));
  }
  JAM_test_print_method_end("GetExpression");
}

void ja_attribute_properties_base_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JA_BIND_PRINT_ENUM(ATTRIBUTE_PROPERTIES_BASE_BUILDER, ObjectPicker, "objectPicker", g_object_options,
                       "ObjectOptions")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, string, Category, "category")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, string, Title, "title")
    JA_BIND_PRINT_ENUM(ATTRIBUTE_PROPERTIES_BASE_BUILDER, DataType, "dataType", g_data_types, "DataTypeOptions")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, string, Units, "units")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, string, StringValue, "stringValue")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, string, ValueAlias, "valueAlias")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, int, IntegerValue, "integerValue")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, double, NumberValue, "numberValue")
    JA_BIND_PRINT_ENUM(ATTRIBUTE_PROPERTIES_BASE_BUILDER, BooleanValue, "boolValue", g_booleans, "BooleanValueOptions")
    PrintExpression(tag);
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, logical, IsReferenceType, "isReferenceType")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, logical, LockOnSave, "isLockOnSave")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, logical, IsArray, "isArray")
    JA_BIND_PRINT(ATTRIBUTE_PROPERTIES_BASE_BUILDER, int, ArrayIndex, "arrayIndex")
  });
}

// A builder of this class gets no defaults of its own.
void ja_attribute_properties_base_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_attribute_properties_base_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_date_type = JAM_lookup_or_create_class("QVOpen.DateBuilder");
  g_expression_type = JAM_lookup_or_create_class("QVOpen.Expression");
  g_object_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_object_options = JAM_lookup_or_create_enum("QVOpen.AttributePropertiesBaseBuilder.ObjectOptions", 4);
  g_data_types = JAM_lookup_or_create_enum("QVOpen.AttributePropertiesBaseBuilder.DataTypeOptions", 4);
  g_booleans = JAM_lookup_or_create_enum("QVOpen.AttributePropertiesBaseBuilder.BooleanValueOptions", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  AddEnumMembers(g_object_options, {"Object", "Feature", "Occurrence", "ComponentInstance", "ReferenceSet",
                                "ObjectInComponentPart", "ComponentAsPartAttribute", "Empty"});
  AddEnumMembers(g_data_types, {"Null", "Boolean", "Integer", "Number", "String", "Date"});
  AddEnumMembers(g_booleans, {"False", "True"});
  JAM_test_register_print_fn(kClass, ja_attribute_properties_base_builder_print);
  JAM_register_initialisation_function(kClass, ja_attribute_properties_base_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "DateValue", member_get_DateValue::Replay, 0, true);
  JAM_declare_tag_property_accessor(g_binding.type, "Expression", member_get_Expression::Replay, 0, true);
  JAM_declare_ptr_property_accessor(g_binding.type, "SelectedObjects", member_get_SelectedObjects::Replay, 0, true);
}

using Kora::JAM::AttributePropertiesBaseBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(AttributePropertiesBaseBuilder,
                             Kora::JAM::kAttributePropertiesBaseBuilderInterfaceCode,
                             JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_OPERATIONS, ATTRIBUTE_PROPERTIES_BASE_BUILDER)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_MEMBERS(JA_MEMBER_REPLAY, ATTRIBUTE_PROPERTIES_BASE_BUILDER)},
    ja_attribute_properties_base_builder_initialise_class, ja_attribute_properties_base_builder_destroy_class);

}  // namespace

JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_OPERATIONS(JA_OP_ENTRY, ATTRIBUTE_PROPERTIES_BASE_BUILDER)
