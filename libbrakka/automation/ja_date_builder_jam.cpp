// The binding unit of "QVOpen.DateBuilder": the three date items and the list of further date
// items a date builder holds, and the method that makes a new date item.
#include <ja_binding.h>
#include <ja_date_builders.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kDateBuilderClass;
constexpr const char* kComponentBuilder = "QVOpen.GeometricUtilities.IComponentBuilder";

JAM_type_class_s* g_item_type = nullptr;
JAM_type_class_s* g_list_type = nullptr;

void ja_date_builder_initialise_class();
void ja_date_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.TaggedObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.TaggedObject",
                  .unit = "ja_date_builder_jam",
                  .initialise = ja_date_builder_initialise_class,
                  .added_interface = kComponentBuilder};

// (P, operation, method type, journal name, description) in interface order.
#define JA_DATE_BUILDER_MEMBERS(X, P)                                                                                  \
  X(P, CreateDateItemBuilder, 0, "CreateDateItemBuilder",                                                              \
    Method("CreateDateItemBuilder", {ResultPtr("dateitembuilder", &g_item_type)}))                                     \
  X(P, get_DateItem, 1, "DateItem", Getter("DateItem", ResultPtr("dateitembuilder", &g_item_type)))                   \
  X(P, get_FromDateItem, 1, "FromDateItem", Getter("FromDateItem", ResultPtr("fromdateitembuilder", &g_item_type)))   \
  X(P, get_ToDateItem, 1, "ToDateItem", Getter("ToDateItem", ResultPtr("todateitembuilder", &g_item_type)))           \
  X(P, get_DateItemList, 1, "DateItemList",                                                                            \
    Getter("DateItemList", ResultTemplateList("dateitembuilderlist", &g_list_type)))

JA_DATE_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, DATE_BUILDER)

// Nothing of its own: its date items print as its sub-objects.
void ja_date_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_date_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_item_type = JAM_lookup_or_create_class(Kora::JAM::kDateItemBuilderClass);
  g_list_type = JAM_lookup_or_create_template_class("QVOpen.DateItemBuilderList", "QVOpen.ObjectList",
                                                    Kora::JAM::kDateItemBuilderClass);
  JAM_lookup_or_create_class(kComponentBuilder);
  g_binding.type = JAM_create_class(kClass, "QVOpen.TaggedObject");
  JAM_test_register_print_fn(kClass, ja_date_builder_print);
  JAM_declare_ptr_property_accessor(g_binding.type, "DateItem", member_get_DateItem::Replay, 0, true);
  JAM_declare_ptr_property_accessor(g_binding.type, "DateItemList", member_get_DateItemList::Replay, 0, true);
  JAM_declare_ptr_property_accessor(g_binding.type, "FromDateItem", member_get_FromDateItem::Replay, 0, true);
  JAM_declare_ptr_property_accessor(g_binding.type, "ToDateItem", member_get_ToDateItem::Replay, 0, true);
  JAM_add_interface(g_binding.type, kComponentBuilder);
}

using Kora::JAM::DateBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(DateBuilder, Kora::JAM::kDateBuilderInterfaceCode, JA_DATE_BUILDER_OPERATIONS,
                             DATE_BUILDER)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_DATE_BUILDER_MEMBERS(JA_MEMBER_REPLAY, DATE_BUILDER)},
                                   ja_date_builder_initialise_class, ja_date_builder_destroy_class);

}  // namespace

JA_DATE_BUILDER_OPERATIONS(JA_OP_ENTRY, DATE_BUILDER)
