// Membership of model elements in partitions and of part occurrences in positioning groups: each
// member once, a deleted member leaves, and undo brings it back.
#include <kora/assy.h>
#include <kora/assy_collaborative_builders.h>
#include <kora/assy_partitions.h>
#include <kora/model_element_revisions.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/undo.h>

#include <string>
#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::UString;
namespace Core = Kora::Assy::Core;
using Kora::Assemblies::PartitionSet;

// Membership is checked from both sides against the fixture's part_: from the container, by its
// stored member tags or HasMember, and from the member, by asking which partitions or which group
// hold it. Members are added first, then something is deleted and the container is read again to
// see that the reference has gone. The partition test also sets an undo mark before it deletes, so
// that the same counts can be read once more after the undo.
class Memberships : public OmFixture {};

TEST_F(Memberships, PartitionsHoldEachElementOnceAndLoseItWhenItIsDeleted) {
  Core::ModelElement* element = Core::CreateModelElement(part_);
  Core::ModelElementRevision* revision = Core::CreateModelElementRevision(part_, Core::ModelElementRevisionClassId);
  auto* front = Kora::Assemblies::CreatePartition(part_, UString("Front"));
  auto* rear = Kora::Assemblies::CreatePartition(part_, UString("Rear"));
  EXPECT_EQ(front->GetName(), UString("Front"));
  rear->AddMember(revision);
  front->AddMember(revision);
  // This repeats the add above on purpose. After the undo front counts 2 members, the revision and
  // the element, where a duplicate would make 3.
  front->AddMember(revision);
  front->AddMember(element);
  EXPECT_EQ(revision->GetMemberPartitions(), (PartitionSet{front, rear}));
  EXPECT_EQ(element->GetMemberPartitions(), (PartitionSet{front}));
  // A static_cast checks nothing at run time, so it must name the same interface as the typeid.
  auto* membership = static_cast<Kora::Assemblies::IPartitionMember*>(
      revision->GetInterfaceByTypeInfo(typeid(Kora::Assemblies::IPartitionMember)));
  ASSERT_NE(membership, nullptr);
  EXPECT_EQ(membership->GetMemberPartitions().size(), 2u);

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Delete");
  OM_delete_object(revision);
  // The stored tags themselves are compared, so a leftover tag of the deleted revision would show
  // here.
  EXPECT_EQ(OM_ask_tags(front, Kora::Assemblies::Partition::m_membersAttId), (std::vector<tag_t>{element->askTag()}));
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(OM_ask_array_length(front, Kora::Assemblies::Partition::m_membersAttId), 2);
  EXPECT_EQ(OM_ask_array_length(rear, Kora::Assemblies::Partition::m_membersAttId), 1);
}

TEST_F(Memberships, APartOccurrenceIsInTheFirstUserDefinedGroupThatHoldsIt) {
  // The counter gives each child part a new name within the process, the first being
  // memberships_child_1.
  static int children = 0;
  const tag_t child = PART_create(("memberships_child_" + std::to_string(++children)).c_str(), PART_UNITS_MM);
  const tag_t component = ASSY_create_component(part_, child, "C", nullptr, "");
  const std::vector<tag_t> occs = OCC_ask_part_occs_of_instance_in_part(component, part_);
  ASSERT_EQ(occs.size(), 1u);
  const tag_t occ = occs.front();
  using Utils = Kora::Assy::Compos::PositioningGroupUtils;
  // With false the group does not count as user-defined, so the look-up passes over it although it
  // holds the occurrence.
  auto* system = Kora::Assemblies::CreatePositioningGroup(part_, false);
  system->AddMember(occ);
  EXPECT_EQ(Utils::GetUserDefinedPositioningGroupOfPartOcc(occ), nullptr);
  auto* first = Kora::Assemblies::CreatePositioningGroup(part_);
  auto* second = Kora::Assemblies::CreatePositioningGroup(part_);
  // The occurrence joins second before first, yet first is the answer: the group created earlier
  // wins, not the one joined earlier.
  second->AddMember(occ);
  first->AddMember(occ);
  EXPECT_EQ(Utils::GetUserDefinedPositioningGroupOfPartOcc(occ), first);
  EXPECT_TRUE(Utils::IsPartOccMemberOfAnyUserDefinedPG(occ));
  // A group takes the tag of a part occurrence; the tag of the component itself is refused with an
  // exception.
  EXPECT_THROW(first->AddMember(component), Kora::Error::Exception);

  // The revision shown by the component finds the occurrence.
  Core::ModelElementRevision* revision = Core::CreateModelElementRevision(part_, Core::ModelElementRevisionClassId);
  revision->AddComponent(component);
  revision->AddComponent(component);
  EXPECT_EQ(Core::Utilities::GetPartOccsFromModelElementRevision(revision), occs);

  // From here on occ is only a value to ask with, since its occurrence goes with the component.
  ASSY_delete_component(component);
  EXPECT_FALSE(first->HasMember(occ));
  EXPECT_FALSE(Utils::IsPartOccMemberOfAnyUserDefinedPG(occ));
  EXPECT_TRUE(revision->GetComponents().empty());
}

}  // namespace
}  // namespace omtest
