// Implementation functions of "QVOpen.GroupBuilder" and "QVOpen.Group": each reads or writes one
// of the builder's properties, or activates a group.
#include <ja_group_builder.h>
#include <kora/jautl_update.h>
#include <kora/rm.h>

#include "automation/jax_builder_support.h"

using Kora::Automation::CheckArguments;
using B = JA_GroupBuilder;

namespace {

// The automation runtime's answer for an object that lacks what the call needs of it: here a group
// that no entity owns.
constexpr int kNoOwningEntity = 3520027;

// Checks the builder and the output pointer together before either is used. On a failed check its
// status is returned and the output stays as it was. The reader gets a const builder, so a getter
// cannot change it by accident.
template <class T, class Read>
int Read_(B* b, T* out, Read read) {
  if (const int status = CheckArguments(b, out)) return status;
  *out = read(*b);
  return 0;
}

// Checks the builder alone: the new value reaches the builder's setter as the caller gave it.
template <class Write>
int Write_(B* b, Write write) {
  if (const int status = CheckArguments(b)) return status;
  write(*b);
  return 0;
}

}  // namespace

int JAX_GATEWAY_GROUP_BUILDER_get_action_type(B* b, int* v) {
  return Read_(b, v, [](const B& x) { return x.GetActionType(); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_action_type(B* b, int v) {
  return Write_(b, [v](B& x) { x.SetActionType(v); });
}
// Passes on the pointer the builder returns, without a copy. Like the object list below, it has no
// setter.
int JAX_GATEWAY_GROUP_BUILDER_get_group_in_action(B* b, Kora::SELECT_OBJECT** v) {
  return Read_(b, v, [](const B& x) { return x.GetGroupInAction(); });
}
int JAX_GATEWAY_GROUP_BUILDER_get_objects_in_group(B* b, Kora::SELECT_OBJECT_list** v) {
  return Read_(b, v, [](const B& x) { return x.GetObjectsInGroup(); });
}
// Hands out a copy of the text, so the caller's string does not depend on the builder's name
// staying unchanged.
int JAX_GATEWAY_GROUP_BUILDER_get_group_name(B* b, char** v) {
  return Read_(b, v, [](const B& x) { return Kora::Automation::CopyText(x.GetGroupName()); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_group_name(B* b, const char* v) {
  return Write_(b, [v](B& x) { x.SetGroupName(Kora::Automation::TextOf(v)); });
}
int JAX_GATEWAY_GROUP_BUILDER_get_unique_membership_option(B* b, bool* v) {
  return Read_(b, v, [](const B& x) { return x.GetUniqueMembershipOption(); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_unique_membership_option(B* b, bool v) {
  return Write_(b, [v](B& x) { x.SetUniqueMembershipOption(v); });
}
int JAX_GATEWAY_GROUP_BUILDER_get_activegroup_option(B* b, bool* v) {
  return Read_(b, v, [](const B& x) { return x.GetActivegroupOption(); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_activegroup_option(B* b, bool v) {
  return Write_(b, [v](B& x) { x.SetActivegroupOption(v); });
}
// The cast converts the number without a range check, so the builder's levels and
// JA_GroupUngroupOption must be numbered alike. The same goes for the sketch group type.
int JAX_GATEWAY_GROUP_BUILDER_get_ungroup_level(B* b, JA_GroupUngroupOption* v) {
  return Read_(b, v, [](const B& x) { return static_cast<JA_GroupUngroupOption>(x.GetUngroupLevel()); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_ungroup_level(B* b, JA_GroupUngroupOption v) {
  return Write_(b, [v](B& x) { x.SetUngroupLevel(v); });
}
int JAX_GATEWAY_GROUP_BUILDER_get_owning_object(B* b, tag_t* v) {
  return Read_(b, v, [](const B& x) { return x.GetOwningObject(); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_owning_object(B* b, tag_t v) {
  return Write_(b, [v](B& x) { x.SetOwningObject(v); });
}
int JAX_GATEWAY_GROUP_BUILDER_get_group_display_properties(B* b, bool* v) {
  return Read_(b, v, [](const B& x) { return x.GetGroupDisplayProperties(); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_group_display_properties(B* b, bool v) {
  return Write_(b, [v](B& x) { x.SetGroupDisplayProperties(v); });
}
int JAX_GATEWAY_GROUP_BUILDER_get_sketch_group_type(B* b, JA_GroupSketchType* v) {
  return Read_(b, v, [](const B& x) { return static_cast<JA_GroupSketchType>(x.GetSketchGroupType()); });
}
int JAX_GATEWAY_GROUP_BUILDER_set_sketch_group_type(B* b, JA_GroupSketchType v) {
  return Write_(b, [v](B& x) { x.SetSketchGroupType(v); });
}

// Works on a group's tag and not on a builder, so it makes its own checks in place of Write_. The
// refusals come before the first change: a null tag, then a tag that is no group, then a group
// without an owner.
int JAX_GATEWAY_GROUP_set_group_active(tag_t group, bool active) {
  if (group == NULL_TAG) return Kora::Automation::JA_ERR_NULL_POINTER;
  // The order matters: the type is asked only once the tag is known to be an entity.
  if (!RM_is_entity(group) || RM_ask_entity_type(group) != GROUP_ENTITY_TYPE) {
    return Kora::Automation::JA_ERR_MISSING_OBJECT;
  }
  // Only a group an entity owns (a sketch's) can be that entity's active group.
  const tag_t owner = GROUP_ask_owning_entity_for_update(group);
  // Applies to deactivation as well, although GROUP_deactivate does not take the owner: a group
  // without one is refused whatever the value of active.
  if (owner == NULL_TAG) return kNoOwningEntity;
  // Comes after the refusals and before either change, so a rejected call returns without reaching
  // the update protection.
  JAUTL_UPDATE__ensure_update_protected("set group active");
  if (active) {
    GROUP_activate(group, owner);
  } else {
    GROUP_deactivate(group);
  }
  return 0;
}
