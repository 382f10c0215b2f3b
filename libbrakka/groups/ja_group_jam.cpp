// The binding unit of "QVOpen.Group": its one method SetGroupActive, the class set-up, the
// autotest print and the exported entry point.
#include <ja_binding.h>
#include <ja_group_builder.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = "QVOpen.Group";

void ja_group_initialise_class();
void ja_group_destroy_class() { JAM_destroy_class(kClass, "QVOpen.DisplayableObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.DisplayableObject",
                  .unit = "ja_group_jam",
                  .initialise = ja_group_initialise_class};

#define JA_GATEWAY_GROUP_MEMBERS(X, P) \
  X(P, set_group_active, 0, "SetGroupActive", Method("SetGroupActive", {InLogical("active")}))

JA_GATEWAY_GROUP_MEMBERS(JA_MEMBER_DEFINITION, GATEWAY_GROUP)

// A group prints no property of its own: its sub-objects and the part of its superclass.
void ja_group_autotest_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, {});
}

void ja_group_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.DisplayableObject");
  g_binding.type = JAM_create_class(kClass, "QVOpen.DisplayableObject");
  JAM_test_register_print_fn(kClass, ja_group_autotest_print);
}

using Kora::JAM::Group_Interface;
JA_INTERFACE_IMPLEMENTATIONS(Group, Kora::JAM::kGroupInterfaceCode, JA_GATEWAY_GROUP_OPERATIONS, GATEWAY_GROUP)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_GATEWAY_GROUP_MEMBERS(JA_MEMBER_REPLAY, GATEWAY_GROUP)},
                                   ja_group_initialise_class, ja_group_destroy_class);

}  // namespace

JA_GATEWAY_GROUP_OPERATIONS(JA_OP_ENTRY, GATEWAY_GROUP)
