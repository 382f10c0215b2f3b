// The attribute group revise builder: copy logical objects per group, one commit of the product
// content, new revisions and new groups, the failures of single groups read back as an error
// list, a failed commit passed on to the caller, and undo of its properties.
#include <attr_group_revise_builder.h>
#include <kora/attr_groups.h>
#include <kora/dm_precreation.h>
#include <kora/error_list.h>

#include <string>
#include <utility>
#include <vector>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::UString;
using Kora::Attr::AttributeGroup;
using Kora::Attr::AttributeGroupReviseBuilder;
using Kora::Attr::AttributeGroupReviseBuilderFactory;
using Kora::Attr::IAttributeGroup;
using Kora::DataManagement::Core::DatabaseObject;
using Failures = std::vector<std::pair<tag_t, int>>;

constexpr auto kNewRevision = JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewRevision;
constexpr auto kNewGroup = JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewAttributeGroup;

// Builds groups with or without a database object and a revise builder over them. Failures are
// read back as pairs of logical object tag and error code, so a test can compare a whole list at
// once.
class GroupRevise : public BuilderFixture {
 protected:
  Kora::Attr::AttributeGroupOwner* Owner() { return Kora::Attr::AskAttributeGroupOwner(part_); }
  // A group under data management as item `id` at revision A (unmanaged for a null id).
  AttributeGroup* Group(const char* name, const char* id) {
    // The database object decides whether a group can be revised; without one, its commit fails
    // with 896101.
    DatabaseObject* object =
        id != nullptr ? Kora::DataManagement::Core::CreateDatabaseObject(part_, UString(id), UString("A")) : nullptr;
    return Kora::Attr::CreateAttributeGroup(Owner(), UString(name), object);
  }
  AttributeGroupReviseBuilder* Builder(const std::vector<IAttributeGroup*>& groups,
                                       JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType type = kNewRevision) {
    // Keeping the original is passed as true throughout, which the undo test relies on as its
    // starting value.
    return AttributeGroupReviseBuilderFactory::Create(Owner(), groups, true, type);
  }
  static Failures FailuresOf(const AttributeGroupReviseBuilder* builder) {
    // The list is the caller's to free. The entries are references into it, so tag and code are
    // copied out before it goes.
    ERROR_LIST_s* list = builder->GetOperationFailures();
    Failures out;
    for (int i = 0; i < ERROR_LIST_ask_count(list); ++i) {
      const ERROR_LIST_entry_s& e = ERROR_LIST_ask_error(list, i);
      // The message has to be the decoded text of the code, and the name stays empty; both are
      // checked for each entry in whichever test reads failures.
      EXPECT_EQ(e.message, ERROR_decode(e.code));
      EXPECT_EQ(e.name, "");
      out.emplace_back(e.object, e.code);
    }
    ERROR_LIST_free(list);
    return out;
  }
};

TEST_F(GroupRevise, NewRevisionsAreCommittedOnceForAllGroups) {
  AttributeGroup* a = Group("Weights", "G-100");
  AttributeGroup* b = Group("Finish", "G-200");
  AttributeGroupReviseBuilder* builder = Builder({a, b});
  EXPECT_EQ(builder->ask_owning_part_tag(), part_);
  EXPECT_EQ(Owned(builder->ask_journal_class_name()), "QVOpen.PDM.AttributeGroupReviseBuilder");
  ASSERT_EQ(builder->GetAttributeGroupLogicalObjectsCount(), 2);
  EXPECT_EQ(builder->GetAttributeGroupLogicalObjects(0)->GetSourceGroup(), a);
  EXPECT_EQ(builder->GetAttributeGroupLogicalObjects(1)->GetSourceGroup(), b);
  // The next revision is worked out when the builder is made: "B" is proposed while the group
  // itself is still at "A".
  EXPECT_EQ(builder->GetAttributeGroupLogicalObjects(0)->GetNewRevision(), UString("B"));
  std::vector<IAttributeGroup*> groups;
  builder->GetAttributeGroups(&groups);
  EXPECT_EQ(groups, (std::vector<IAttributeGroup*>{a, b}));
  EXPECT_TRUE(builder->GetKeepOriginalAttributeGroup());
  EXPECT_EQ(builder->GetAttributeGroupOwner(), Owner());

  // The commit returns no object, even on success. IsCommitted and the groups themselves tell the
  // outcome.
  EXPECT_EQ(builder->commit(), NULL_TAG);
  EXPECT_TRUE(builder->IsCommitted());
  EXPECT_EQ(a->GetDatabaseObject()->GetRevision(), UString("B"));
  EXPECT_EQ(b->GetDatabaseObject()->GetRevision(), UString("B"));
  EXPECT_EQ(FailuresOf(builder), Failures{});
  // A builder commits once.
  EXPECT_EQ(builder->commit(), NULL_TAG);
  // The second call returned NULL_TAG like the first but never reached the content: the count
  // stays at 1 and the revision at B, not one further.
  EXPECT_EQ(builder->GetProductContentBuilder()->GetCommitCount(), 1);
  EXPECT_EQ(a->GetDatabaseObject()->GetRevision(), UString("B"));
}

TEST_F(GroupRevise, NewAttributeGroupsAreCopiesUnderNewItems) {
  AttributeGroup* a = Group("Weights", "G-100");
  AttributeGroupReviseBuilder* builder = Builder({a}, kNewGroup);
  EXPECT_EQ(builder->GetOperationType(), kNewGroup);
  builder->commit();
  // The owner lists the source first and the copy after it. The copy keeps the name, and its item
  // is the source's with a suffix, G-100 becoming G-100-1.
  const std::vector<IAttributeGroup*> groups = Owner()->GetAttributeGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1]->GetName(), UString("Weights"));
  EXPECT_EQ(groups[1]->GetDatabaseObject()->GetIdentifier(), UString("G-100-1"));
  EXPECT_EQ(builder->GetAttributeGroupLogicalObjects(0)->GetResultGroup(), groups[1]);
  // Unlike a new revision, a new group leaves the source's revision alone.
  EXPECT_EQ(a->GetDatabaseObject()->GetRevision(), UString("A"));
  // After the commit the builder's groups are the ones it made.
  std::vector<IAttributeGroup*> revised;
  builder->GetLiveAttributeGroups(&revised);
  EXPECT_EQ(revised, (std::vector<IAttributeGroup*>{groups[1]}));
}

// A group deleted after the builder was made is not answered, and not read either.
TEST_F(GroupRevise, OnlyGroupsStillThereAreAnswered) {
  AttributeGroup* a = Group("Weights", "G-100");
  AttributeGroup* b = Group("Finish", "G-200");
  AttributeGroupReviseBuilder* builder = Builder({a, b});
  // Deleted after the builder has made its logical object for the group, so the builder still
  // holds an entry whose source is gone.
  OM_delete_object(a);
  std::vector<IAttributeGroup*> live;
  builder->GetLiveAttributeGroups(&live);
  EXPECT_EQ(live, (std::vector<IAttributeGroup*>{b}));
  std::vector<AttributeGroupReviseBuilder::CopyLogicalObject*> copies;
  builder->GetLiveAttributeGroupLogicalObjects(&copies);
  EXPECT_EQ(copies.size(), 2u) << "the logical objects stay with the builder";
}

TEST_F(GroupRevise, WithoutGroupsOnlyTheEmptyContentIsCommitted) {
  AttributeGroupReviseBuilder* builder = Builder({});
  EXPECT_EQ(builder->GetAttributeGroupLogicalObjectsCount(), 0);
  builder->commit();
  EXPECT_TRUE(builder->IsCommitted());
  // An empty list is no shortcut: the content is committed once all the same.
  EXPECT_EQ(builder->GetProductContentBuilder()->GetCommitCount(), 1);
  EXPECT_EQ(FailuresOf(builder), Failures{});
  // A missing owner is refused when the builder is created, even with no groups to revise.
  EXPECT_EQ(CodeOf([&] { AttributeGroupReviseBuilderFactory::Create(nullptr, {}, false, kNewRevision); }), 580012);
}

// The failure each kind of group gives, read after the commit under its logical object's tag. A
// commit with any failure passes the content's error on and leaves the builder uncommitted.
TEST_F(GroupRevise, FailedGroupsComeBackInTheErrorList) {
  const struct {
    const char* name;
    int code;  // 0: the group is revised
  } cases[] = {{"managed", 0}, {"reserved", 896102}, {"unmanaged", 896101}, {"deleted", 896103}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name(c.name);
    // The temporary string lives until the end of the full expression, so its c_str() is valid
    // during the call to Group.
    AttributeGroup* group = Group(c.name, name == "unmanaged" ? nullptr : ("ID-" + name).c_str());
    if (name == "reserved") group->GetDatabaseObject()->SetReservedByOther(true);
    AttributeGroupReviseBuilder* builder = Builder({group});
    // Taken before the group may be deleted; the logical object outlives its group, and failures
    // are listed under this tag.
    const tag_t logical = builder->GetAttributeGroupLogicalObjects(0)->askTag();
    // Deleted only now, since the builder needs a living group to be made for.
    if (name == "deleted") OM_delete_object(group);
    const int raised = CodeOf([&] { builder->commit(); });
    if (c.code == 0) {
      EXPECT_EQ(raised, 0);
      EXPECT_TRUE(builder->IsCommitted());
      EXPECT_EQ(FailuresOf(builder), Failures{});
      continue;
    }
    // The raised code is the general one, the same for the three failing kinds. The specific
    // reason is found in the error list alone.
    EXPECT_EQ(raised, 896106);
    EXPECT_FALSE(builder->IsCommitted());
    EXPECT_EQ(FailuresOf(builder), (Failures{{logical, c.code}}));
  }
}

TEST_F(GroupRevise, OneFailedGroupLeavesTheOthersRevised) {
  AttributeGroup* good = Group("Weights", "G-100");
  AttributeGroup* reserved = Group("Finish", "G-200");
  AttributeGroup* unmanaged = Group("Notes", nullptr);
  reserved->GetDatabaseObject()->SetReservedByOther(true);
  AttributeGroupReviseBuilder* builder = Builder({good, reserved, unmanaged});
  EXPECT_EQ(CodeOf([&] { builder->commit(); }), 896106);
  EXPECT_FALSE(builder->IsCommitted());
  // Nothing is rolled back: the good group keeps revision B although the commit raised an error
  // and the builder counts as uncommitted.
  EXPECT_EQ(good->GetDatabaseObject()->GetRevision(), UString("B"));
  EXPECT_EQ(reserved->GetDatabaseObject()->GetRevision(), UString("A"));
  // Failures come in the order of the logical objects, here those at index 1 and 2; the revised
  // group at index 0 has no entry.
  Failures expected{{builder->GetAttributeGroupLogicalObjects(1)->askTag(), 896102},
                    {builder->GetAttributeGroupLogicalObjects(2)->askTag(), 896101}};
  EXPECT_EQ(FailuresOf(builder), expected);
}

TEST_F(GroupRevise, PropertiesAreUndone) {
  AttributeGroup* a = Group("Weights", "G-100");
  AttributeGroup* b = Group("Finish", "G-200");
  AttributeGroupReviseBuilder* builder = Builder({a, b});
  // Supplies a logical object that is not in the first builder yet, to be appended below.
  AttributeGroupReviseBuilder* other = Builder({b});
  auto* first = builder->GetAttributeGroupLogicalObjects(0);
  auto* second = builder->GetAttributeGroupLogicalObjects(1);
  ChangeThenUndo([&] {
    builder->SetKeepOriginalAttributeGroup(false);
    builder->SetOperationType(kNewGroup);
    builder->SetCommitted(true);
    builder->SetAttributeGroupOwner(nullptr);
    builder->SetAttributeGroupLogicalObjects(0, second);
    // Index 2 equals the current count, so this appends a third element. The undo has to bring the
    // count back to 2 as well as restore element 0.
    builder->SetAttributeGroupLogicalObjects(2, other->GetAttributeGroupLogicalObjects(0));
  });
  EXPECT_TRUE(builder->GetKeepOriginalAttributeGroup());
  EXPECT_EQ(builder->GetOperationType(), kNewRevision);
  EXPECT_FALSE(builder->IsCommitted());
  EXPECT_EQ(builder->GetAttributeGroupOwner(), Owner());
  ASSERT_EQ(builder->GetAttributeGroupLogicalObjectsCount(), 2);
  EXPECT_EQ(builder->GetAttributeGroupLogicalObjects(0), first);

  // The operation errors live outside undo.
  Kora::DataManagement::OperationError errors;
  errors.messages = {"item G-100 is locked"};
  ChangeThenUndo([&] { builder->SetOperationErrors(errors); });
  // The errors set inside the step are still there after its undo, in contrast to the properties
  // above.
  EXPECT_EQ(builder->GetOperationErrors().messages, errors.messages);
  // An element beyond the end of the array is refused.
  EXPECT_EQ(CodeOf([&] { builder->SetAttributeGroupLogicalObjects(5, first); }), 580010);
}

}  // namespace
}  // namespace builders_test
