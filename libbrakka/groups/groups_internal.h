// What the group modules share inside the library: the group object of a tag, the change
// propagation after a membership change, and the reset of the module's process state for tests.
#pragma once

#include <groups.h>
#include <kora/rm_records.h>

namespace Kora::Annot {
class EffectivityManager;
}

namespace Kora::Groups {

// The group object of a live group tag (not of an occurrence); null otherwise.
GROUP* GroupOf(tag_t tag);
// The group of a tag after resolving an occurrence to its prototype.
inline GROUP* PrototypeGroupOf(tag_t tag) { return GroupOf(ES__find_prototype_of_occ(tag)); }
// The reason number of the change notification (0 before the module starts).
int NotifyReason();
// Gives the object (and, for a group, all its members) the group's display data.
void InheritDisplayData(tag_t group, tag_t object);
// Tells what uses the group that its members changed.
void PropagateMemberChange(tag_t group);
// The holding groups of an object as its back records list them (occurrences not resolved).
std::vector<tag_t> BackRecordGroups(tag_t object);
// Whether two attribute identifiers name the same attribute of the same class.
bool IsAttribute(const OM::AttributeId& a, const OM::AttributeId& b);
// Tells the sketch constraint system that the group changed: its group constraints evaluate again.
void PropagateGroupEdit(tag_t group);
// The annotation module's effectivity manager while PMI effectivity filters what is shown (data
// management active, the annotation default inferring PMI effectivity on); null otherwise.
const Annot::EffectivityManager* PmiEffectivityInForce();
// A PMI annotation that PMI effectivity filters out of view: it stays when its group is deleted or
// copied, since the user cannot see it go.
bool IsEffectivityFilteredPmi(tag_t object);
// Whether the sketch (a sketch entity) is the one being edited: the modelling tasks name it, its
// feature, or a sketcher sketch of that feature. With NULL_TAG: whether any sketch is being edited.
bool IsSketchBeingEdited(tag_t sketch);
// Forgets the customer default read and the notification reason.
void ResetModuleState();

}  // namespace Kora::Groups
