// Group constraints of the sketcher: a constraint of a sketch's constraint system over a group of
// the sketch's geometry (rigid or scalable sets), which the constraint system evaluates again when
// the group's members or state change.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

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
  // The group changed: every constraint over it is marked for evaluation by the next solve of its
  // system (logged for undo), and its sketch joins the task session's sketches.
  static void PropagateGroupEdit(OM::Object* group);
  // The constraints over the group, in tag order.
  static std::vector<CS2GroupConstraint*> AskConstraintsOfGroup(const OM::Object* group);
  bool NeedsEvaluation() const { return m_needsEvaluation; }
  // The solve evaluated the constraint (logged for undo).
  void MarkEvaluated();
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_delete_referencer;
  }

  tag_t m_constraintSystem = NULL_TAG;
  tag_t m_group = NULL_TAG;
  bool m_needsEvaluation = false;
  static OM::AttributeId m_constraintSystemAttId, m_groupAttId, m_needsEvaluationAttId;
};

}  // namespace Kora::Sketch
