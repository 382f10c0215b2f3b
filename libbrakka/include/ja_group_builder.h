// The automation classes of groups: "QVOpen.GroupBuilder", the face of the group builder, and
// "QVOpen.Group", the face of a group record with its one method; the interfaces the runtime
// holds for them (journalled and unjournalled), their implementation functions and exported
// entry points.
#pragma once

#include <brakka_export.h>
#include <group_builder.h>
#include <ja_binding.h>
#include <kora/jam.h>
#include <kora/select_object.h>
#include <kora/select_object_list.h>

namespace Kora::JAM {

inline constexpr const char* kGroupBuilderClass = "QVOpen.GroupBuilder";
inline constexpr const char* kGroupClass = "QVOpen.Group";
constexpr unsigned int kGroupBuilderInterfaceCode = 345099966u;
constexpr unsigned int kGroupInterfaceCode = 3650161977u;

}  // namespace Kora::JAM

using JA_GroupBuilder = Kora::GatewayJA::GroupBuilder;
using JA_GroupSketchType = JA_GATEWAY_GROUP_BUILDER_sketch_type;
using JA_GroupUngroupOption = JA_GATEWAY_GROUP_BUILDER_ungroup_option;

// (P, operation, parameters, arguments) in interface order.
#define JA_GATEWAY_GROUP_BUILDER_OPERATIONS(X, P)                                                               \
  X(P, get_action_type, (JA_GroupBuilder * b, int* v), (b, v))                                                   \
  X(P, set_action_type, (JA_GroupBuilder * b, int v), (b, v))                                                    \
  X(P, get_group_in_action, (JA_GroupBuilder * b, Kora::SELECT_OBJECT * *v), (b, v))                             \
  X(P, get_objects_in_group, (JA_GroupBuilder * b, Kora::SELECT_OBJECT_list * *v), (b, v))                       \
  X(P, get_group_name, (JA_GroupBuilder * b, char** v), (b, v))                                                  \
  X(P, set_group_name, (JA_GroupBuilder * b, const char* v), (b, v))                                             \
  X(P, get_unique_membership_option, (JA_GroupBuilder * b, bool* v), (b, v))                                     \
  X(P, set_unique_membership_option, (JA_GroupBuilder * b, bool v), (b, v))                                      \
  X(P, get_activegroup_option, (JA_GroupBuilder * b, bool* v), (b, v))                                           \
  X(P, set_activegroup_option, (JA_GroupBuilder * b, bool v), (b, v))                                            \
  X(P, get_ungroup_level, (JA_GroupBuilder * b, JA_GroupUngroupOption * v), (b, v))                              \
  X(P, set_ungroup_level, (JA_GroupBuilder * b, JA_GroupUngroupOption v), (b, v))                                \
  X(P, get_owning_object, (JA_GroupBuilder * b, tag_t * v), (b, v))                                              \
  X(P, set_owning_object, (JA_GroupBuilder * b, tag_t v), (b, v))                                                \
  X(P, get_group_display_properties, (JA_GroupBuilder * b, bool* v), (b, v))                                     \
  X(P, set_group_display_properties, (JA_GroupBuilder * b, bool v), (b, v))                                      \
  X(P, get_sketch_group_type, (JA_GroupBuilder * b, JA_GroupSketchType * v), (b, v))                             \
  X(P, set_sketch_group_type, (JA_GroupBuilder * b, JA_GroupSketchType v), (b, v))

#define JA_GATEWAY_GROUP_OPERATIONS(X, P) X(P, set_group_active, (tag_t group, bool active), (group, active))

namespace Kora::JAM {

class GroupBuilder_Interface : public IJAInterface {
 public:
  JA_GATEWAY_GROUP_BUILDER_OPERATIONS(JA_OP_PURE, GATEWAY_GROUP_BUILDER)
};

class Group_Interface : public IJAInterface {
 public:
  JA_GATEWAY_GROUP_OPERATIONS(JA_OP_PURE, GATEWAY_GROUP)
};

}  // namespace Kora::JAM

// Implementation functions: 0; JA_ERR_MISSING_OBJECT for no builder (JA_ERR_NULL_POINTER raised
// for no result storage). SetGroupActive answers 3520011 for tag 0, 3520001 for a tag that is no
// group and 3520027 for a group that no entity owns.
JA_GATEWAY_GROUP_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, GATEWAY_GROUP_BUILDER)
JA_GATEWAY_GROUP_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, GATEWAY_GROUP_BUILDER)
JA_GATEWAY_GROUP_OPERATIONS(JA_OP_JAX_DECLARATION, GATEWAY_GROUP)
JA_GATEWAY_GROUP_OPERATIONS(JA_OP_ENTRY_DECLARATION, GATEWAY_GROUP)

namespace Kora::GatewayJA {

// "CreateGatewayGroupBuilder" of "QVOpen.BasePart", journalled: a new group builder of the part
// for the group (0: none), given its defaults by the runtime. 0, or the code of the failure.
BRAKKA_EXPORT int CreateGatewayGroupBuilder(tag_t part, tag_t group, tag_t* builder);

}  // namespace Kora::GatewayJA
