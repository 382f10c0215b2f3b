// Group constraints of the sketcher: their class, creation over a group, and the evaluation they
// owe after the group changed.
#include <kora/error.h>
#include <kora/groups.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sketcher.h>

#include <algorithm>
#include <map>

namespace Kora::Sketch {

// Ties constraints to a group and keeps in each a copy of the group's member tags. After a group
// edit, propagation refreshes those copies, marks the constraints as owing evaluation and puts
// their sketches on the task session list; MarkEvaluated later clears the mark. Constraints are
// found through the objects that reference the group, so no separate index has to be kept in step.
// Beside the objects there are two process-wide records: a snapshot of members per group and a log
// of the propagate, cache and delete calls.
OM::ClassIdentifier CS2GroupConstraintClassId = 0;
OM::AttributeId CS2GroupConstraint::m_constraintSystemAttId, CS2GroupConstraint::m_groupAttId,
    CS2GroupConstraint::m_needsEvaluationAttId, CS2GroupConstraint::m_membersAttId;

namespace {

using GC = CS2GroupConstraint;
const OM::AttributeDescriptor kAttributes[] = {
    {&CS2GroupConstraintClassId, &GC::m_constraintSystemAttId, "constraintSystem", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GC::m_constraintSystem>},
    {&CS2GroupConstraintClassId, &GC::m_groupAttId, "group", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&GC::m_group>},
    {&CS2GroupConstraintClassId, &GC::m_needsEvaluationAttId, "needsEvaluation", nullptr, nullptr, 3, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GC::m_needsEvaluation>},
    {&CS2GroupConstraintClassId, &GC::m_membersAttId, "members", nullptr, nullptr, 4, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&GC::m_members>},
};

// A missing entry means the group was not cached; an entry holding nullopt means it was cached
// while it had no constraint.
std::map<tag_t, std::optional<std::vector<tag_t>>>& Cached() {
  static std::map<tag_t, std::optional<std::vector<tag_t>>> cached;
  return cached;
}
std::vector<std::pair<std::string, tag_t>>& Calls() {
  static std::vector<std::pair<std::string, tag_t>> calls;
  return calls;
}
tag_t TagOf(const OM::Object* group) { return group != nullptr ? group->askTag() : NULL_TAG; }

// Runs during static initialization and takes the attribute count from the table, so a row added
// there is registered without a change here.
OM::ClassRegistrant g_group_constraint(OM::SchemaClassRegistration(
    "Kora::SKETCH", "Kora::Sketch::CS2GroupConstraint", &CS2GroupConstraintClassId, "Kora::OM::StorableObject", 0,
    static_cast<int>(std::size(kAttributes)), kAttributes, OM::Object::CustomConstructObjectFunction<GC>,
    OM::Object::SizeOfObjectFunction<GC>));

}  // namespace

CS2GroupConstraint* CS2GroupConstraint::Create(tag_t constraint_system, tag_t group) {
  OM::Object* system = TAG_ask_pointer_of_tag(constraint_system);
  OM::Object* grouped = TAG_ask_pointer_of_tag(group);
  // Both tags must resolve before anything is created, since the owning part and the owner are
  // taken from the system object.
  if (system == nullptr || grouped == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "A group constraint needs a constraint system and a group");
  }
  auto* constraint = static_cast<GC*>(OM_create_object(CS2GroupConstraintClassId));
  OM_set_owning_part(constraint, OM_ask_owning_part(system));
  OM_set_object_owner(constraint, system);
  OM_set_tag(constraint, m_constraintSystemAttId, constraint_system);
  OM_set_tag(constraint, m_groupAttId, group);
  // The copy is filled at creation, so the members can be asked before the first propagation.
  constraint->HoldMembers(RM_ask_group_members(group));
  return constraint;
}

std::vector<CS2GroupConstraint*> CS2GroupConstraint::AskConstraintsOfGroup(const OM::Object* group) {
  std::vector<GC*> constraints;
  if (group == nullptr) return constraints;
  for (OM::Object* holder : OM_ask_referencing_objects(group)) {
    auto* constraint = OM::TagToTypedPointer<GC>(holder->askTag(), CS2GroupConstraintClassId);
    // An object may reference the group in another role, so the class and the m_group link are
    // both checked.
    if (constraint != nullptr && constraint->m_group == group->askTag()) constraints.push_back(constraint);
  }
  // Sorting by tag puts duplicates side by side for std::unique and fixes the order: tags 30, 12,
  // 30 give 12, 30.
  std::sort(constraints.begin(), constraints.end(),
            [](const GC* a, const GC* b) { return a->askTag() < b->askTag(); });
  constraints.erase(std::unique(constraints.begin(), constraints.end()), constraints.end());
  return constraints;
}

void CS2GroupConstraint::PropagateGroupEdit(OM::Object* group) {
  Calls().emplace_back("propagate", TagOf(group));
  const std::vector<GC*> constraints = AskConstraintsOfGroup(group);
  // A null group yields no constraints, so this return also guards the group->askTag() call below.
  if (constraints.empty()) return;
  const std::vector<tag_t> members = RM_ask_group_members(group->askTag());
  for (GC* constraint : constraints) {
    constraint->HoldMembers(members);
    // The mark is set even when the member list came out the same; the test just skips a write
    // when evaluation is already owed.
    if (!constraint->m_needsEvaluation) OM_set_logical(constraint, m_needsEvaluationAttId, true);
    auto* system = OM::TagToTypedPointer<CS2_constraint_system>(constraint->m_constraintSystem,
                                                                CS2_constraint_systemClassId);
    if (system != nullptr && system->m_sketch != NULL_TAG) AddToTaskSessionSketchList(system->m_sketch);
  }
}

void CS2GroupConstraint::CacheConsOfGroup(OM::Object* group) {
  const tag_t tag = TagOf(group);
  Calls().emplace_back("cache", tag);
  // Stores the answer as it is now and replaces an earlier snapshot. Deleting the constraints
  // leaves it in place, so the members can still be read after DeleteGroupConOfGroup if this ran
  // first.
  if (tag != NULL_TAG) Cached()[tag] = CS2_ask_group_constraint(tag);
}

void CS2GroupConstraint::DeleteGroupConOfGroup(OM::Object* group) {
  Calls().emplace_back("delete", TagOf(group));
  // The loop runs over a list collected beforehand, so deleting a constraint does not disturb the
  // walk.
  for (GC* constraint : AskConstraintsOfGroup(group)) OM_delete_object(constraint);
}

// nullopt means the group has no constraint, while an empty vector means a constraint that holds
// no members. With several constraints the one with the lowest tag answers.
std::optional<std::vector<tag_t>> CS2_ask_group_constraint(tag_t group) {
  const std::vector<GC*> constraints =
      GC::AskConstraintsOfGroup(group != NULL_TAG ? TAG_ask_pointer_of_tag(group) : nullptr);
  if (constraints.empty()) return std::nullopt;
  return OM_ask_tags(constraints.front(), GC::m_membersAttId);
}

std::optional<std::vector<tag_t>> CS2_ask_cached_group_constraint(tag_t group) {
  const auto found = Cached().find(group);
  // Both a group that was not cached and one cached without a constraint come back as nullopt
  // here.
  if (found == Cached().end()) return std::nullopt;
  return found->second;
}

void CS2GroupConstraint::HoldMembers(const std::vector<tag_t>& members) {
  // An equal list, order included, returns early and leaves the attribute unwritten.
  if (OM_ask_tags(this, m_membersAttId) == members) return;
  // The array is cut to length zero before the new tags are written, so a shorter list keeps no
  // old tail: {4, 5, 6} replaced by {4, 6} holds two tags.
  OM_vset_array_length(this, m_membersAttId, 0, 0);
  if (!members.empty()) OM_set_tags(this, m_membersAttId, 0, static_cast<int>(members.size()), members.data());
}

void CS2GroupConstraint::MarkEvaluated() {
  if (m_needsEvaluation) OM_set_logical(this, m_needsEvaluationAttId, false);
}

}  // namespace Kora::Sketch

// Gives a reference to the live log, so later calls show up in it and a reset empties it; copy it
// to keep a state.
const std::vector<std::pair<std::string, tag_t>>& CS2__ask_group_constraint_calls() { return Kora::Sketch::Calls(); }

// Clears the snapshots and the log; the constraint objects and their marks stay.
void CS2__reset_group_constraints() {
  Kora::Sketch::Cached().clear();
  Kora::Sketch::Calls().clear();
}
