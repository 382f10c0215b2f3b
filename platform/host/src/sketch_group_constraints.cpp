// Group constraints of the sketcher: their class, creation over a group, and the evaluation they
// owe after the group changed.
#include <kora/error.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sketcher.h>

#include <algorithm>

namespace Kora::Sketch {

OM::ClassIdentifier CS2GroupConstraintClassId = 0;
OM::AttributeId CS2GroupConstraint::m_constraintSystemAttId, CS2GroupConstraint::m_groupAttId,
    CS2GroupConstraint::m_needsEvaluationAttId;

namespace {

using GC = CS2GroupConstraint;
const OM::AttributeDescriptor kAttributes[] = {
    {&CS2GroupConstraintClassId, &GC::m_constraintSystemAttId, "constraintSystem", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GC::m_constraintSystem>},
    {&CS2GroupConstraintClassId, &GC::m_groupAttId, "group", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&GC::m_group>},
    {&CS2GroupConstraintClassId, &GC::m_needsEvaluationAttId, "needsEvaluation", nullptr, nullptr, 3, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&GC::m_needsEvaluation>},
};

OM::ClassRegistrant g_group_constraint(OM::SchemaClassRegistration(
    "Kora::SKETCH", "Kora::Sketch::CS2GroupConstraint", &CS2GroupConstraintClassId, "Kora::OM::StorableObject", 0,
    static_cast<int>(std::size(kAttributes)), kAttributes, OM::Object::CustomConstructObjectFunction<GC>,
    OM::Object::SizeOfObjectFunction<GC>));

}  // namespace

CS2GroupConstraint* CS2GroupConstraint::Create(tag_t constraint_system, tag_t group) {
  OM::Object* system = TAG_ask_pointer_of_tag(constraint_system);
  OM::Object* grouped = TAG_ask_pointer_of_tag(group);
  if (system == nullptr || grouped == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "A group constraint needs a constraint system and a group");
  }
  auto* constraint = static_cast<GC*>(OM_create_object(CS2GroupConstraintClassId));
  OM_set_owning_part(constraint, OM_ask_owning_part(system));
  OM_set_object_owner(constraint, system);
  OM_set_tag(constraint, m_constraintSystemAttId, constraint_system);
  OM_set_tag(constraint, m_groupAttId, group);
  return constraint;
}

std::vector<CS2GroupConstraint*> CS2GroupConstraint::AskConstraintsOfGroup(const OM::Object* group) {
  std::vector<GC*> constraints;
  if (group == nullptr) return constraints;
  for (OM::Object* holder : OM_ask_referencing_objects(group)) {
    auto* constraint = OM::TagToTypedPointer<GC>(holder->askTag(), CS2GroupConstraintClassId);
    if (constraint != nullptr && constraint->m_group == group->askTag()) constraints.push_back(constraint);
  }
  std::sort(constraints.begin(), constraints.end(),
            [](const GC* a, const GC* b) { return a->askTag() < b->askTag(); });
  constraints.erase(std::unique(constraints.begin(), constraints.end()), constraints.end());
  return constraints;
}

void CS2GroupConstraint::PropagateGroupEdit(OM::Object* group) {
  for (GC* constraint : AskConstraintsOfGroup(group)) {
    if (!constraint->m_needsEvaluation) OM_set_logical(constraint, m_needsEvaluationAttId, true);
    auto* system = OM::TagToTypedPointer<CS2_constraint_system>(constraint->m_constraintSystem,
                                                                CS2_constraint_systemClassId);
    if (system != nullptr && system->m_sketch != NULL_TAG) AddToTaskSessionSketchList(system->m_sketch);
  }
}

void CS2GroupConstraint::MarkEvaluated() {
  if (m_needsEvaluation) OM_set_logical(this, m_needsEvaluationAttId, false);
}

}  // namespace Kora::Sketch
