// The attribute groups attached to owners: containers of model element revisions, the groups'
// owners, the attribute group service, and the revisions of a collaborative design with their
// placement and subordinates.
#include <kora/attr_groups.h>
#include <kora/dm_effectivity.h>
#include <kora/model_element_revisions.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::UString;
namespace Attr = Kora::Attr;
namespace Core = Kora::Assy::Core;

// Revisions are created in the fixture's part and tied to a design, to attribute groups or to a
// root revision, and each link is then read back from its other end. Groups are made by the
// service, which attaches them to the revision's container; the container appears with the first
// group. Undo marks are set just before a change, so that the state read after the undo must be
// the one from before it.
class AttributeGroupContainers : public OmFixture {
 protected:
  // The kind decides which class is created, while the pointer returned is of the base class, so
  // callers cast to the class of the kind they asked for. A null design leaves the revision
  // without an owning one.
  Core::ModelElementRevision* Revision(Core::CollaborativeDesign* design,
                                       Kora::OM::ClassIdentifier kind = Core::DesignOccurrenceRevisionClassId) {
    Core::ModelElementRevision* revision = Core::CreateModelElementRevision(part_, kind);
    revision->SetOwningCollaborativeDesign(design);
    return revision;
  }
};

TEST_F(AttributeGroupContainers, AnOwnersGroupsAreAttachedOnceDetachedWithUndoAndLeaveWhenDeleted) {
  Core::CollaborativeDesign* design = Core::CreateCollaborativeDesign(part_, UString());
  Core::ModelElementRevision* revision = Revision(design);
  EXPECT_EQ(revision->GetAttributeGroupContainer(), nullptr);
  auto* description = Attr::CreateAttributeGroupDescription(part_, UString("Supplier"));
  Attr::IAttributeGroupService* service = Attr::GetAttributeGroupService();
  // Without a description there is nothing to make a group from, and the answer is null rather
  // than an exception.
  EXPECT_EQ(service->CreateAttributeGroup(revision, nullptr), nullptr);
  Attr::IAttributeGroup* first = service->CreateAttributeGroup(revision, description);
  Attr::IAttributeGroup* second = service->CreateAttributeGroup(revision, description);
  Attr::AttributeGroupContainer* container = revision->GetAttributeGroupContainer();
  ASSERT_NE(container, nullptr);
  // The service has already attached this group, so attaching it again must change nothing: the
  // list stays first, second.
  container->AttachAttributeGroup(first);
  EXPECT_EQ(revision->GetAttributeGroups(), (std::vector<Attr::IAttributeGroup*>{first, second}));
  EXPECT_EQ(first->GetReferencingOwners(), (std::vector<Attr::IAttributeGroupOwner*>{revision}));

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Detach");
  container->DetachAttributeGroup(first);
  EXPECT_EQ(container->GetAttributeGroupCount(), 1);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(container->GetAttributeGroupCount(), 2);

  EXPECT_EQ(service->FindAttributeGroup(static_cast<Attr::AttributeGroup*>(first)->GetSid()), first);
  EXPECT_EQ(service->FindAttributeGroup(UString()), nullptr);
  OM_delete_object(static_cast<Attr::AttributeGroup*>(second));
  EXPECT_EQ(container->GetAttributeGroupCount(), 1);
  // Indices count from 0. With one group left, index 1 is past the end and gives null.
  EXPECT_EQ(container->GetAttributeGroup(1), nullptr);
}

TEST_F(AttributeGroupContainers, ADesignAnswersItsOccurrenceRevisionsInTagOrder) {
  Core::CollaborativeDesign* design = Core::CreateCollaborativeDesign(part_, UString());
  Core::CollaborativeDesign* other = Core::CreateCollaborativeDesign(part_, UString());
  Core::ModelElementRevision* first = Revision(design);
  // This one is in the right design but of another kind, and the next is of the right kind but in
  // another design. Both must be left out, which leaves 2 of the 4.
  Revision(design, Core::DesignFeatureRevisionClassId);
  Revision(other);
  Core::ModelElementRevision* second = Revision(design);
  Kora::OM::Object** revisions = nullptr;
  ASSERT_EQ(Core::GetDesignOccurrenceRevisions(design, &revisions), 2);
  EXPECT_EQ(revisions[0], first);
  EXPECT_EQ(revisions[1], second);
  // The array belongs to the caller and is freed with SM_free. The revisions in it are not freed
  // with it; second is still used below.
  SM_free(revisions);
  EXPECT_EQ(second->GetOwningCollaborativeDesign(), design);
}

TEST_F(AttributeGroupContainers, AnOccurrenceRevisionIsPlacedAtTheIdentityUntilMovedAndKeepsItsSubordinates) {
  // The cast holds because Revision creates an occurrence revision when no kind is given.
  auto* root = static_cast<Core::DesignOccurrenceRevision*>(Revision(nullptr));
  auto* other = static_cast<Core::DesignOccurrenceRevision*>(Revision(nullptr));
  double matrix[16] = {};
  root->GetTransform(matrix);
  // In a 4 by 4 matrix stored in a row the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0 : 0.0) << i;
  auto* subordinate = static_cast<Core::DesignSubordinateRevision*>(Revision(nullptr, Core::DesignSubordinateRevisionClassId));
  // The link is set on the subordinate alone; the root answers it without being told.
  subordinate->SetRootDesignElementRevision(root);
  EXPECT_EQ(root->GetDesignSubordinateRevisions(), (std::vector<Core::DesignSubordinateRevision*>{subordinate}));
  EXPECT_TRUE(other->GetDesignSubordinateRevisions().empty());

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Move");
  matrix[3] = 2.5;
  root->SetTransform(matrix);
  root->SetCategory(4);
  UNDO_QK_undo_to_mark(mark);
  // Reading into the same array overwrites the 2.5 put there above, so the 0.0 comes from the
  // revision. The category set after the same mark goes back as well.
  root->GetTransform(matrix);
  EXPECT_EQ(matrix[3], 0.0);
  EXPECT_EQ(root->GetCategory(), 0);
}

}  // namespace
}  // namespace omtest
