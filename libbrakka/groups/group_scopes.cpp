// Group scopes: the four scope classes and their factories, and the functions that set and read a
// group's scope, find the groups of an owner and drop them with it.
#include <groups.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include "groups/groups_internal.h"

namespace Kora {

// The ids stay zero until the registrants further down have run, and the factories create their
// objects by them.
OM::ClassIdentifier GROUP_scope::ThisClassId = 0;
OM::ClassIdentifier GROUP_type_scope::ThisClassId = 0;
OM::ClassIdentifier GROUP_owner_scope::ThisClassId = 0;
OM::ClassIdentifier GROUP_sketch_scope::ThisClassId = 0;
OM::AttributeId GROUP_type_scope::member_rm_typeAttId;
OM::AttributeId GROUP_owner_scope::owner_tagAttId;

namespace {

const char* const kModuleNames[] = {"Kora::GROUP_SCOPE"};
const char* const kScopeAlias[] = {"GROUP_scope"};
const char* const kTypeAlias[] = {"GROUP_type_scope"};
const char* const kOwnerAlias[] = {"GROUP_owner_scope"};
const char* const kSketchAlias[] = {"GROUP_sketch_scope"};

// The number of entries is not taken from this array but written by hand in the registrant for the
// class, so a new attribute means changing the count of 1 there too. The same holds for the owner
// attributes below.
const OM::AttributeDescriptor kTypeAttributes[] = {
    {&GROUP_type_scope::ThisClassId, &GROUP_type_scope::member_rm_typeAttId, "member_rm_type", nullptr, nullptr, 201,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GROUP_type_scope::member_rm_type>},
};
const OM::AttributeDescriptor kOwnerAttributes[] = {
    {&GROUP_owner_scope::ThisClassId, &GROUP_owner_scope::owner_tagAttId, "owner_tag", nullptr, nullptr, 301,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GROUP_owner_scope::owner_tag>},
};

// All four scope classes register under this one schema module, whereas the group itself has its
// own.
const OM::SchemaModule kModule{"GROUP_SCOPE", 1, kModuleNames, 1};

OM::ClassRegistration Registration(const char* name, const char* const* alias, OM::ClassIdentifier* id,
                                   const char* superclass, int count, const OM::AttributeDescriptor* attributes,
                                   OM::CreateCallback create, OM::SizeFunction size) {
  return OM::ModuleClassRegistration(kModule, name, alias, id, 1, superclass, count, attributes, create, size);
}

}  // namespace

namespace {
// The template argument supplies only the object size. The name, id and create callback are passed
// separately and must belong to the same class, because nothing here compares them.
template <class T>
OM::ClassRegistration Registrant(const char* name, const char* const* alias, OM::ClassIdentifier* id,
                                 const char* superclass, int count, const OM::AttributeDescriptor* attributes,
                                 OM::CreateCallback create) {
  return Registration(name, alias, id, superclass, count, attributes, create, OM::Object::SizeOfObjectFunction<T>);
}
// The registrants run in the order in which they stand here, so each superclass is registered
// ahead of the classes that name it: the general scope, then type and owner, then sketch, which
// builds on owner.
OM::ClassRegistrant g_scope(Registrant<GROUP_scope>("Kora::GROUP_scope", kScopeAlias, &GROUP_scope::ThisClassId,
                                                    "Kora::OM::SubObject", 0, nullptr,
                                                    GROUP_scope::CreateGROUP_scopeCallback));
OM::ClassRegistrant g_type(Registrant<GROUP_type_scope>("Kora::GROUP_type_scope", kTypeAlias,
                                                        &GROUP_type_scope::ThisClassId, "Kora::GROUP_scope", 1,
                                                        kTypeAttributes,
                                                        GROUP_type_scope::CreateGROUP_type_scopeCallback));
OM::ClassRegistrant g_owner(Registrant<GROUP_owner_scope>("Kora::GROUP_owner_scope", kOwnerAlias,
                                                          &GROUP_owner_scope::ThisClassId, "Kora::GROUP_scope", 1,
                                                          kOwnerAttributes,
                                                          GROUP_owner_scope::CreateGROUP_owner_scopeCallback));
// The sketch scope adds no attribute of its own. Its sketch is kept in the inherited owner_tag,
// and so it is set through the attribute id of the owner scope.
OM::ClassRegistrant g_sketch(Registrant<GROUP_sketch_scope>("Kora::GROUP_sketch_scope", kSketchAlias,
                                                            &GROUP_sketch_scope::ThisClassId,
                                                            "Kora::GROUP_owner_scope", 0, nullptr,
                                                            GROUP_sketch_scope::CreateGROUP_sketch_scopeCallback));

// A scope needs its group before it is made: one made without would be left in the work part.
void RequireGroup(const GROUP* group) {
  if (group == nullptr) ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP, "Given NULL_TAG for group");
}

// A scope lives inside its group: filed, undone and deleted with it.
void InitAsSubObject(OM::Object* scope, GROUP* group) {
  if (MACH__checking_level > 0 && !group->IsOfClass(GROUP::ThisClassId)) {
    ERROR_assertion_failed(__FILE__, __LINE__, "group->IsOfClass(GROUP::ThisClassId)");
  }
  // The scope takes the part of its group, not the current work part, and then the group as its
  // owner. The group must therefore exist already. The group's own pointer to the scope is not set
  // here; that takes set_group_scope.
  OM_set_owning_part(scope, OM_ask_owning_part(group));
  OM_set_object_owner(scope, group);
}

// The cast is unchecked, so the id must be that of T, as it is in each factory below.
template <class T>
T* Create(OM::ClassIdentifier id) {
  return static_cast<T*>(OM::ObjectFactory::CreateObject(id, 1, nullptr));
}

bool IsSketch(tag_t tag) {
  // The order matters: the entity type is asked only of a tag that is not null and is known to be
  // an entity.
  return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == MODL_SKETCH_ENTITY_TYPE;
}

}  // namespace

OM::Object* GROUP_scope::CreateGROUP_scopeCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<GROUP_scope>(memory, class_id, argument);
}
OM::Object* GROUP_type_scope::CreateGROUP_type_scopeCallback(void* memory, OM::ClassIdentifier class_id,
                                                             void* argument) {
  return OM::Object::CustomConstructObjectFunction<GROUP_type_scope>(memory, class_id, argument);
}
OM::Object* GROUP_owner_scope::CreateGROUP_owner_scopeCallback(void* memory, OM::ClassIdentifier class_id,
                                                               void* argument) {
  return OM::Object::CustomConstructObjectFunction<GROUP_owner_scope>(memory, class_id, argument);
}
OM::Object* GROUP_sketch_scope::CreateGROUP_sketch_scopeCallback(void* memory, OM::ClassIdentifier class_id,
                                                                 void* argument) {
  return OM::Object::CustomConstructObjectFunction<GROUP_sketch_scope>(memory, class_id, argument);
}

// The general scope sets no limit, so every tag is eligible, and it names no owner. Narrower
// scopes override these answers, as the sketch scope does for eligibility.
bool GROUP_scope::is_entity_eligible(tag_t) const { return true; }
tag_t GROUP_scope::ask_owning_entity_for_update() const { return NULL_TAG; }

// A member is eligible when it belongs to the same sketch as the group. How that sketch is found
// depends on the member: a group gives the owner from its own scope, while other objects are
// looked up as sketch members. A subgroup with no scope thus has no owner and does not match a
// group that has a sketch.
bool GROUP_sketch_scope::is_entity_eligible(tag_t member) const {
  if (member == NULL_TAG || TAG_ask_pointer_of_tag(member) == nullptr) return false;
  const tag_t candidate = RM_is_entity(member) && RM_ask_entity_type(member) == GROUP_ENTITY_TYPE
                              ? GROUP_ask_owning_entity_for_update(member)
                              : SKET_ask_sketch_of_member(member);
  return candidate == owner_tag;
}

// Returns the scope already owned by the group but not yet entered as its scope. The caller
// completes the link with set_group_scope, as GROUP_set_sketch_scope does.
GROUP_scope* GROUP_scopeFactory::object(GROUP* group) {
  RequireGroup(group);
  auto* scope = Create<GROUP_scope>(GROUP_scope::ThisClassId);
  InitAsSubObject(scope, group);
  return scope;
}

GROUP_type_scope* GROUP_type_scopeFactory::object(GROUP* group, int member_rm_type) {
  RequireGroup(group);
  auto* scope = Create<GROUP_type_scope>(GROUP_type_scope::ThisClassId);
  OM_set_int(scope, GROUP_type_scope::member_rm_typeAttId, member_rm_type);
  InitAsSubObject(scope, group);
  return scope;
}

// The owner is stored as given, with no check of its type.
GROUP_owner_scope* GROUP_owner_scopeFactory::object(GROUP* group, tag_t owner) {
  RequireGroup(group);
  auto* scope = Create<GROUP_owner_scope>(GROUP_owner_scope::ThisClassId);
  InitAsSubObject(scope, group);
  OM_set_tag(scope, GROUP_owner_scope::owner_tagAttId, owner);
  return scope;
}

GROUP_sketch_scope* GROUP_sketch_scopeFactory::object(GROUP* group, tag_t sketch) {
  auto* scope = Create<GROUP_sketch_scope>(GROUP_sketch_scope::ThisClassId);
  if (group != nullptr && IsSketch(sketch)) {
    InitAsSubObject(scope, group);
    OM_set_tag(scope, GROUP_owner_scope::owner_tagAttId, sketch);
  }
  return scope;
}

}  // namespace Kora

using Kora::GROUP;

Kora::GROUP_scope* GROUP_ask_scope(tag_t group) {
  if (group == NULL_TAG) return nullptr;
  // An occurrence of a group has the scope of its prototype.
  GROUP* g = Kora::Groups::PrototypeGroupOf(group);
  return g != nullptr ? g->ask_group_scope() : nullptr;
}

// NULL_TAG covers several cases alike: a null tag, a tag that leads to no group, a group without a
// scope, and a scope without an owner. Callers cannot tell them apart.
tag_t GROUP_ask_owning_entity_for_update(tag_t group) {
  if (group == NULL_TAG) return NULL_TAG;
  GROUP* g = Kora::Groups::PrototypeGroupOf(group);
  Kora::GROUP_scope* scope = g != nullptr ? g->ask_group_scope() : nullptr;
  return scope != nullptr ? scope->ask_owning_entity_for_update() : NULL_TAG;
}

// Sets the scope once. The tags, the sketch type, the group and the absence of an earlier scope
// are all checked before anything is made, so a refused call leaves no scope object behind and the
// group unchanged.
void GROUP_set_sketch_scope(tag_t group, tag_t sketch) {
  if (group == NULL_TAG || sketch == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP, "Cannot set Scope for NULL Group / NULL sketch ");
  }
  if (!Kora::IsSketch(sketch)) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NOT_A_SKETCH, "Non-skecth tag is passed to set sketch scope");
  }
  GROUP* g = Kora::Groups::GroupOf(group);
  if (g == nullptr) ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NOT_A_GROUP, "Cannot set Scope for NULL Group");
  // Replacing a scope would drop the pointer to the old one without deleting it, since
  // set_group_scope only sets the new pointer.
  if (g->ask_group_scope() != nullptr) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_SCOPE, "Scope is already set for Group ");
  }
  Kora::GROUP_sketch_scope* scope = Kora::GROUP_sketch_scopeFactory::object(g, sketch);
  if (scope == nullptr) ERROR_raise(__FILE__, __LINE__, GROUP_ERR_SCOPE, "Cannot instantiate scope for sketch ");
  // Only now does the group know its scope. Until this line ask_group_scope still gives null,
  // although the scope already has the group as its owner.
  g->set_group_scope(scope);
}

void GROUP_ask_all_groups_scoped_to_entity(tag_t part, tag_t entity, int* count, tag_t** groups) {
  *count = 0;
  *groups = nullptr;
  // Only both tags being null is an error. An entity without a part gives an empty result, because
  // GROUP_ask_all_groups adds nothing for a null part. A part without an entity gives the groups
  // that have no owner, such as those without a scope.
  if (part == NULL_TAG && entity == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP,
                "NULL_TAG is passed for entity/part for getting scoped group ");
  }
  std::vector<tag_t> all;
  GROUP_ask_all_groups(part, all);
  Kora::OM::Set* set = OM_create_tag_set();
  for (tag_t g : all) {
    if (GROUP_ask_owning_entity_for_update(g) == entity) OM_insert_into_tag_set(set, g);
  }
  // The array is filled from the set before the set is deleted, and it then belongs to the caller,
  // who releases it with SM_free as GROUP_log_scoped_groups_to_delete does.
  OM_flatten_tag_set(set, count, groups);
  OM_delete_object(set);
}

void GROUP_log_scoped_groups_to_delete(tag_t entity) {
  if (entity == NULL_TAG) return;
  int count = 0;
  tag_t* groups = nullptr;
  // The groups are gathered into an array first, so the loop below, which changes scopes and logs
  // deletions, does not disturb the cycle over the part's entities.
  GROUP_ask_all_groups_scoped_to_entity(PART_ask_part_of_object(entity), entity, &count, &groups);
  for (int i = 0; i < count; ++i) {
    GROUP* g = Kora::Groups::GroupOf(groups[i]);
    if (g == nullptr) continue;
    if (Kora::GROUP_scope* scope = g->ask_group_scope()) {
      // The group lets go of its scope before the scope is deleted, so it never points to a
      // deleted object. Clearing it also ends the tie to the entity: from here on
      // GROUP_ask_owning_entity_for_update gives NULL_TAG for this group.
      g->set_group_scope(nullptr);
      OM_delete_object(scope);
    }
    // The group is only logged for deletion here, not deleted on the spot, whereas its scope is
    // already gone. Groups without a scope object at this point are logged just the same.
    UPDATE_log_entity_to_delete(groups[i]);
  }
  SM_free(groups);
}
