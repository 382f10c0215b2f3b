// Group constraints of the sketcher: a constraint of a sketch's constraint system over a group of
// the sketch's geometry (rigid or scalable sets), which the constraint system evaluates again when
// the group's members or state change.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kora::Sketch {

extern OM::ClassIdentifier CS2GroupConstraintClassId;

// Owned by its constraint system, in the system's part; it refers to its group, and goes when the
// group goes.
class CS2GroupConstraint : public OM::StorableObject {
 public:
  CS2GroupConstraint(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // A new constraint of the system over the group; raises OM_ERR_BAD_ARGUMENT for a tag that names
  // no object.
  static CS2GroupConstraint* Create(tag_t constraint_system, tag_t group);
  // The group changed: every constraint over it takes the group's members and is marked for
  // evaluation by the next solve of its system (logged for undo), and its sketch joins the task
  // session's sketches. Null does nothing.
  static void PropagateGroupEdit(OM::Object* group);
  // Keeps the members the group's constraint holds as it stands, so that an edit can be compared
  // with it (the edit's scratch copy, not model state: not undone). Null does nothing.
  static void CacheConsOfGroup(OM::Object* group);
  // The group loses its constraints (deleted, undoably). Null does nothing.
  static void DeleteGroupConOfGroup(OM::Object* group);
  // The constraints over the group, in tag order.
  static std::vector<CS2GroupConstraint*> AskConstraintsOfGroup(const OM::Object* group);
  bool NeedsEvaluation() const { return m_needsEvaluation; }
  // The solve evaluated the constraint (logged for undo).
  void MarkEvaluated();
  // The constraint holds these members together (logged for undo when they differ).
  void HoldMembers(const std::vector<tag_t>& members);
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_delete_referencer;
  }

  tag_t m_constraintSystem = NULL_TAG;
  tag_t m_group = NULL_TAG;
  bool m_needsEvaluation = false;
  // The members of the group the constraint holds together, as of its last propagation.
  OM::TagVla m_members;
  static OM::AttributeId m_constraintSystemAttId, m_groupAttId, m_needsEvaluationAttId, m_membersAttId;
};

// The members the group's first constraint holds, none when the group has no constraint.
std::optional<std::vector<tag_t>> CS2_ask_group_constraint(tag_t group);
// The constraint as the last CacheConsOfGroup of the group found it (none when it had none).
std::optional<std::vector<tag_t>> CS2_ask_cached_group_constraint(tag_t group);

}  // namespace Kora::Sketch

// The calls since the last clear: ("cache" | "propagate" | "delete", group).
const std::vector<std::pair<std::string, tag_t>>& CS2__ask_group_constraint_calls();
// Forgets the calls and the caches (tests); the constraints are objects of their parts.
void CS2__reset_group_constraints();
