// The attribute group classes through their entry points: a design's groups found and
// enumerated (and the enumeration refused once the design changed), groups and their owners,
// owners' groups and descriptions, and making the revise builder.
#include <ja_pdm_attribute_groups.h>
#include <kora/dm_effectivity.h>
#include <kora/model_element_revisions.h>
#include <kora/checksum_stream.h>
#include <kora/sm.h>

#include <string>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using Kora::Assy::Core::ModelElementRevision;
using Kora::Attr::IAttributeGroup;

// Takes over an array handed out by an entry point: copies it, frees it and returns the copy, so
// the caller must not use tags afterwards. A null array gives an empty vector whatever count says,
// which means that tests caring about null must check tags themselves.
std::vector<tag_t> TakeTags(int count, tag_t* tags) {
  std::vector<tag_t> out(tags, tags + (tags != nullptr ? count : 0));
  SM_free(tags);
  return out;
}

class AttributeGroups : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    // Each test starts with a design that has no revisions and one "Material" description in the
    // same part.
    design_ = Kora::Assy::Core::CreateCollaborativeDesign(part_, Kora::UString());
    material_ = Kora::Attr::CreateAttributeGroupDescription(part_, Kora::UString("Material"));
  }
  ModelElementRevision* Revision() {
    auto* revision =
        Kora::Assy::Core::CreateModelElementRevision(part_, Kora::Assy::Core::DesignOccurrenceRevisionClassId);
    // The revision is created in the part, and this call is what ties it to the design. The
    // enumeration started from the design reaches groups through such revisions.
    revision->SetOwningCollaborativeDesign(design_);
    return revision;
  }
  // A new group of the revision, made through the owner interface.
  tag_t Group(ModelElementRevision* revision) {
    tag_t group = NULL_TAG;
    // EXPECT is used and not ASSERT, because ASSERT returns without a value and so works only in
    // functions returning void.
    EXPECT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_Create(revision->GetTag(), material_->GetTag(), &group), 0);
    EXPECT_NE(group, NULL_TAG);
    return group;
  }
  // Every group the enumeration yields, from a fresh start.
  std::vector<tag_t> Enumerate() {
    std::vector<tag_t> seen;
    tag_t current = NULL_TAG;
    // A null current tag with a zeroed cursor starts the walk. Each call then takes the previous
    // tag and replaces it with the next, until a null tag marks the end.
    unsigned int cursor[5] = {};
    do {
      EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), &current, cursor), 0);
      if (current != NULL_TAG) seen.push_back(current);
    } while (current != NULL_TAG && seen.size() < 100);
    return seen;
  }
  // Plain pointers to objects made in the part; the fixture does not delete them itself.
  Kora::Assy::Core::CollaborativeDesign* design_ = nullptr;
  Kora::Attr::AttributeGroupDescription* material_ = nullptr;
};

TEST_F(AttributeGroups, TheEnumerationGoesRevisionByRevisionAndRefusesAChangedDesign) {
  EXPECT_TRUE(Enumerate().empty()) << "a design without groups ends at the first call";
  ModelElementRevision* bare = Revision();
  ModelElementRevision* first = Revision();
  ModelElementRevision* second = Revision();
  // This revision gets a container with no groups in it, so the walk has to step over an empty
  // container to reach the next revision.
  bare->EnsureAttributeGroupContainer();
  const tag_t a = Group(first);
  const tag_t b = Group(first);
  const tag_t c = Group(second);
  Kora::JAM::Journal::Clear();
  // The two groups of first come in the order they were made, then the group of second.
  EXPECT_EQ(Enumerate(), (std::vector<tag_t>{a, b, c}));
  EXPECT_TRUE(Kora::JAM::Journal::Records().empty()) << "enumerating journals nothing";

  tag_t current = NULL_TAG;
  unsigned int cursor[5] = {};
  ASSERT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), &current, cursor), 0);
  ASSERT_EQ(current, a);
  // Adding a group between two calls makes the cursor stale. The next call answers 3520019 and
  // keeps current at a, where going on could skip or repeat groups.
  Group(first);
  EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), &current, cursor), 3520019);
  EXPECT_EQ(current, a) << "left as it was";
  // Only the tag is set back to null; the cursor still holds its stale contents, so the null tag
  // alone is enough to restart.
  current = NULL_TAG;
  EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), &current, cursor), 0);
  EXPECT_EQ(current, a) << "a restart succeeds";

  // The restart above left a valid walk standing at a. Even a revision without groups counts as a
  // change to the design.
  Revision();
  EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), &current, cursor), 3520019)
      << "a revision was added";
  // A missing output pointer has its own code, distinct from that of a changed design.
  EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), nullptr, cursor), 3520011);
  auto* collection = Kora::Automation::UnjournalledInterface<Kora::JAM::PDM_AttributeGroupCollection_Interface>(
      Kora::JAM::kPdmAttributeGroupCollectionClass);
  EXPECT_EQ(collection->Enumerator(), &JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_enumerate);

  // A design deleted while it is walked has changed; a fresh start on it finds nothing.
  current = NULL_TAG;
  ASSERT_EQ(XJA_AttributeGroupCollection_enumerate(design_->GetTag(), &current, cursor), 0);
  ASSERT_NE(current, NULL_TAG);
  // The tag is saved before the delete, because design_ no longer points to an object afterwards.
  const tag_t design = design_->GetTag();
  OM_delete_object(design_);
  design_ = nullptr;
  // The same deleted design gives two answers: a walk already under way is refused, while one
  // started from a null tag succeeds and ends at once.
  EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design, &current, cursor), 3520019);
  current = NULL_TAG;
  EXPECT_EQ(XJA_AttributeGroupCollection_enumerate(design, &current, cursor), 0);
  EXPECT_EQ(current, NULL_TAG);
}

TEST_F(AttributeGroups, FindObjectFindsAGroupByItsJournalIdentifierAndNotesWhatItMisses) {
  const tag_t group = Group(Revision());
  const Kora::UString sid = static_cast<Kora::Attr::AttributeGroup*>(TAG_ask_pointer_of_tag(group))->GetSid();
  // The non-null start value makes sure that the tag compared below was written by the call.
  tag_t found = 99;
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_COLLECTION_find_object(design_->GetTag(), sid.utf8_str(), &found), 0);
  EXPECT_EQ(found, group);
  for (const char* missing : {"", "ATTRIBUTE_GROUP 999999"}) {
    Kora::JAM::Journal::Clear();
    EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_COLLECTION_find_object(design_->GetTag(), missing, &found), 3520016) << missing;
    // A miss writes a null tag over the group found before, so the caller does not keep an old
    // result.
    EXPECT_EQ(found, NULL_TAG);
    // A miss is journalled too, as a single record that carries the identifier looked for.
    ASSERT_EQ(Kora::JAM::Journal::Records().size(), 1u);
    EXPECT_EQ(Kora::JAM::Journal::Records()[0].find_object, missing);
  }

  // Sub-file ids repeat across parts (a part reopened keeps its own): each identifier still finds
  // its own part's group.
  const tag_t other_part = NewPart();
  auto* other_revision =
      Kora::Assy::Core::CreateModelElementRevision(other_part, Kora::Assy::Core::DesignOccurrenceRevisionClassId);
  auto* other_material = Kora::Attr::CreateAttributeGroupDescription(other_part, Kora::UString("Material"));
  tag_t other = NULL_TAG;
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_Create(other_revision->GetTag(), other_material->GetTag(), &other), 0);
  // This forces the clash: both groups now have the same sub-file id, so their identifiers must
  // differ in something else for the search to tell them apart.
  TAG_set_sub_file_id_of_tag(other, TAG_ask_sub_file_id_of_tag(group));
  for (const tag_t wanted : {group, other}) {
    // The identifier is read after the sub-file id was changed, so it describes the group as it is
    // now. Both searches start from design_, although other belongs to a different part.
    const Kora::UString id = static_cast<Kora::Attr::AttributeGroup*>(TAG_ask_pointer_of_tag(wanted))->GetSid();
    ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_COLLECTION_find_object(design_->GetTag(), id.utf8_str(), &found), 0) << id.str();
    EXPECT_EQ(found, wanted) << id.str();
  }
}

TEST_F(AttributeGroups, AGroupOwnsTheGroupsMadeOnIt) {
  const tag_t parent = Group(Revision());
  tag_t child = NULL_TAG;
  // A group is itself an owner, so its tag goes to the same Create call as a revision's tag does.
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_Create(parent, material_->GetTag(), &child), 0);
  ASSERT_NE(child, NULL_TAG);
  int count = -1;
  tag_t* tags = nullptr;
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroups(parent, &count, &tags), 0);
  EXPECT_EQ(TakeTags(count, tags), (std::vector<tag_t>{child}));
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_GetReferencingAttributeGroupOwners(child, &count, &tags), 0);
  EXPECT_EQ(TakeTags(count, tags), (std::vector<tag_t>{parent}));

  // The group comes first and the owner second. Both are groups here, so swapping them would still
  // compile.
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_DetachAttributeGroup(child, parent), 0);
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroups(parent, &count, &tags), 0);
  EXPECT_EQ(count, 0);
  // Its container goes with the group.
  Kora::Attr::AttributeGroupContainer* container =
      static_cast<Kora::Attr::AttributeGroup*>(TAG_ask_pointer_of_tag(parent))->GetAttributeGroupContainer();
  // Detaching the last child leaves the empty container in place on the parent.
  ASSERT_NE(container, nullptr);
  // The container's tag is taken before the delete, so the check afterwards looks up a tag and
  // does not touch a pointer to a deleted object.
  const tag_t container_tag = container->GetTag();
  OM_delete_object(TAG_ask_pointer_of_tag(parent));
  EXPECT_EQ(TAG_ask_pointer_of_tag(container_tag), nullptr);
}

TEST_F(AttributeGroups, AGroupKnowsItsOwnersAndLeavesOneWhenDetached) {
  ModelElementRevision* first = Revision();
  ModelElementRevision* second = Revision();
  const tag_t group = Group(first);
  // Create makes a new group on every call, so sharing an existing one between two owners goes
  // through the container of the second.
  second->EnsureAttributeGroupContainer()->AttachAttributeGroup(
      static_cast<Kora::Attr::AttributeGroup*>(TAG_ask_pointer_of_tag(group)));
  int count = -1;
  tag_t* tags = nullptr;
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_GetReferencingAttributeGroupOwners(group, &count, &tags), 0);
  EXPECT_EQ(TakeTags(count, tags), (std::vector<tag_t>{first->GetTag(), second->GetTag()}));

  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_DetachAttributeGroup(group, first->GetTag()), 0);
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroups(first->GetTag(), &count, &tags), 0);
  EXPECT_EQ(count, 0);
  // TakeTags freed the earlier array but left tags non-null, so the null seen here was written by
  // this call.
  EXPECT_EQ(tags, nullptr) << "no array for an empty container";
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroups(second->GetTag(), &count, &tags), 0);
  EXPECT_EQ(TakeTags(count, tags), (std::vector<tag_t>{group}));

  char* name = nullptr;
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_get_DisplayName(group, &name), 0);
  EXPECT_STREQ(name, "Material");
  // The name is allocated for the caller, who frees it with SM_free.
  SM_free(name);
  // Objects that are no group or owner are refused rather than asked.
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_get_DisplayName(NULL_TAG, &name), 3520001);
  // The part is a live object of another class, so the refusal rests on the type and not only on a
  // null tag.
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_get_DisplayName(part_, &name), 3520001);
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_DetachAttributeGroup(group, NULL_TAG), 3520001);
  // Asking for owners differs from the other members: an object that is no group gives success
  // with a count of 0 and no array, not a code.
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_GetReferencingAttributeGroupOwners(part_, &count, &tags), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tags, nullptr);
}

TEST_F(AttributeGroups, DescriptionsComeForAValidOwnerInAnArrayEvenWhenThereAreNone) {
  ModelElementRevision* revision = Revision();
  int count = -1;
  tag_t* tags = nullptr;
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroupDescriptions(revision->GetTag(), &count, &tags), 0);
  // The revision has no groups yet; the description is offered because it lives in the same part.
  // The revision in the other part below gets none.
  EXPECT_EQ(TakeTags(count, tags), (std::vector<tag_t>{material_->GetTag()}));

  const tag_t other_part = NewPart();
  auto* lonely = Kora::Assy::Core::CreateModelElementRevision(other_part, Kora::Assy::Core::DesignOccurrenceRevisionClassId);
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroupDescriptions(lonely->GetTag(), &count, &tags), 0);
  EXPECT_EQ(count, 0);
  // Here an empty result still comes with an array that must be freed, unlike GetAttributeGroups,
  // which gives a null pointer for an empty container.
  EXPECT_NE(tags, nullptr);
  SM_free(tags);
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroupDescriptions(NULL_TAG, &count, &tags), 0);
  EXPECT_EQ(tags, nullptr);
  tag_t group = 7;
  // A null description makes no group and still returns 0, so callers must check the tag, and set
  // it beforehand, to know whether a group was made.
  ASSERT_EQ(XJA_PDM_IATTRIBUTE_GROUP_OWNER_Create(revision->GetTag(), NULL_TAG, &group), 0);
  EXPECT_EQ(group, 7u) << "left as it was when no group is made";
}

TEST_F(AttributeGroups, TheReviseBuilderIsMadeOnlyForGroupsAndItsShortFormTakesTheDefaults) {
  ModelElementRevision* revision = Revision();
  const tag_t group = Group(revision);
  tag_t builder = 7;
  const tag_t none[] = {NULL_TAG, part_};
  ASSERT_EQ(X1JA_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder(revision->GetTag(), 2, none, &builder), 0);
  // Neither entry is a group, so no builder is made. The call still returns 0 and writes a null
  // tag over the 7.
  EXPECT_EQ(builder, NULL_TAG);

  // One real group among the entries is enough for a builder; the null entry does not spoil the
  // call.
  const tag_t groups[] = {NULL_TAG, group};
  ASSERT_EQ(X1JA_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder(revision->GetTag(), 2, groups, &builder), 0);
  auto* made = dynamic_cast<JA_AGRB*>(TAG_ask_pointer_of_tag(builder));
  ASSERT_NE(made, nullptr);
  // The short form passes neither option, so these two values are the defaults: do not keep the
  // original, and make a new revision.
  EXPECT_FALSE(made->GetKeepOriginalAttributeGroup());
  EXPECT_EQ(made->GetOperationType(), JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewRevision);

  // This form states both options, each different from the default, so a value that was dropped on
  // the way would show.
  ASSERT_EQ(X4JA_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder(
                revision->GetTag(), 1, &group, true, JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewAttributeGroup,
                &builder),
            0);
  made = dynamic_cast<JA_AGRB*>(TAG_ask_pointer_of_tag(builder));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetKeepOriginalAttributeGroup());
  int count = -1;
  tag_t* tags = nullptr;
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetRevisedAttributeGroups(made, &count, &tags), 0);
  EXPECT_EQ(TakeTags(count, tags), (std::vector<tag_t>{group}));
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetLogicalObjects(made, &count, &tags), 0);
  EXPECT_EQ(TakeTags(count, tags).size(), 1u);
  Kora::DataManagement::OperationError* errors = nullptr;
  ASSERT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetOperationErrors(made, &errors), 0);
  ASSERT_NE(errors, nullptr);
  EXPECT_FALSE(errors->HasErrors());
  // The error object belongs to the caller and is released with delete, not with SM_free as the
  // arrays are.
  delete errors;

  const std::string text = Kora::JAM::Journal::WriteText();
  EXPECT_NE(text.find("javascript \"CreateAttributeGroupReviseBuilder1\""), std::string::npos) << text;
}

// A builder pointer kept after the builder was deleted names no builder: every member refuses it.
TEST_F(AttributeGroups, TheReviseBuilderMembersRefuseABuilderThatIsGone) {
  ModelElementRevision* revision = Revision();
  tag_t group = Group(revision);
  tag_t builder = NULL_TAG;
  ASSERT_EQ(X1JA_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder(revision->GetTag(), 1, &group, &builder),
            0);
  auto* made = dynamic_cast<JA_AGRB*>(TAG_ask_pointer_of_tag(builder));
  ASSERT_NE(made, nullptr);
  // From here on made is a dangling pointer, kept on purpose. The members have to recognise that
  // it names no builder without reading through it.
  OM_delete_object(made);
  int count = -1;
  tag_t* tags = nullptr;
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetRevisedAttributeGroups(made, &count, &tags), Kora::Automation::JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetLogicalObjects(made, &count, &tags), Kora::Automation::JA_ERR_MISSING_OBJECT);
  Kora::DataManagement::OperationError* errors = nullptr;
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetOperationErrors(made, &errors), Kora::Automation::JA_ERR_MISSING_OBJECT);
  ERROR_LIST_s* failures = nullptr;
  EXPECT_EQ(XJA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetOperationFailures(made, &failures), Kora::Automation::JA_ERR_MISSING_OBJECT);
  // The refused calls left both outputs null, so there is nothing to release.
  EXPECT_EQ(errors, nullptr);
  EXPECT_EQ(failures, nullptr);
}

TEST_F(AttributeGroups, TheDisplayNameReadsByEitherNameAndIsNotChangedByName) {
  const tag_t group = Group(Revision());
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(group);
  // The property answers to its method-style name and to the underscore name, the latter in either
  // case.
  for (const char* name : {"DisplayName", "display_name", "DISPLAY_NAME"}) {
    auto value = Read(Kora::JAM::kPdmAttributeGroupClass, object, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_STREQ(value->GetString(), "Material");
  }
  Kora::Property::UtfString other;
  other.SetValue("Other");
  Kora::JAM::Journal::Clear();
  // Writing the name reports success but changes nothing and leaves no journal record, so the
  // return code alone does not show that a value was stored.
  EXPECT_EQ(OwnerOf(Kora::JAM::kPdmAttributeGroupClass)->SetPropertyValue(object, "display_name", &other), 0);
  // The std::string makes this a comparison of text; two plain character pointers would be
  // compared by address.
  EXPECT_EQ(Read(Kora::JAM::kPdmAttributeGroupClass, object, "DisplayName")->GetString(), std::string("Material"));
  EXPECT_TRUE(Kora::JAM::Journal::Records().empty());
}

}  // namespace
}  // namespace bindings_test
