// The model element and revision classes and the database entity proxy collection through their
// entry points: partitions, positioning groups (an occurrence in no user-defined group adds none),
// override part and spatial search, property reads; proxies found in file order, contexts refused
// (another part's among them), and the enumeration refused once the proxies changed.
#include <ja_pdm_dbentity_proxy_collection.h>
#include <ja_pdm_model_elements.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/dm_attribute_references.h>
#include <kora/occ_parts.h>
#include <kora/sm.h>

#include <string>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

namespace Core = Kora::Assy::Core;
using Kora::Assemblies::Partition;
using Kora::Assemblies::PositioningGroup;
using Kora::DataManagement::Core::DBAttributeReferenceContext;

template <class T>
std::vector<T*> Take(int count, T** array) {
  std::vector<T*> out(array, array + (array != nullptr ? count : 0));
  SM_free(array);
  return out;
}

const Kora::JAM::JournalOperand* OperandNamed(const Kora::JAM::JournalRecord& record, const std::string& name) {
  for (const Kora::JAM::JournalOperand& operand : record.operands) {
    if (operand.name == name) return &operand;
  }
  return nullptr;
}

class ModelElements : public BindingFixture {
 protected:
  JA_MER* Revision(Kora::OM::ClassIdentifier kind = Core::ModelElementRevisionClassId) {
    return Core::CreateModelElementRevision(part_, kind);
  }
  // A component of the workset and its one part occurrence there.
  tag_t Component(tag_t* part_occ) {
    if (child_ == NULL_TAG) child_ = NewPart();
    const tag_t component = ASSY_create_component(part_, child_, "C", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_part_occs_of_instance_in_part(component, part_);
    EXPECT_EQ(occs.size(), 1u);
    *part_occ = occs.empty() ? NULL_TAG : occs.front();
    return component;
  }
  tag_t child_ = NULL_TAG;
};

TEST_F(ModelElements, PartitionsComeOnceEachAndAnElementOfNoneGetsANullArray) {
  JA_ME* element = Core::CreateModelElement(part_);
  JA_MER* revision = Revision();
  Partition* first = Kora::Assemblies::CreatePartition(part_, Kora::UString("Front"));
  Partition* second = Kora::Assemblies::CreatePartition(part_, Kora::UString("Rear"));

  int count = -1;
  auto** partitions = reinterpret_cast<Partition**>(&count);  // anything but null
  ASSERT_EQ(XJA_MODEL_ELEMENT_GetMemberPartitions(element, &count, &partitions), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(partitions, nullptr);

  second->AddMember(revision);
  first->AddMember(revision);
  first->AddMember(revision);
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetMemberPartitions(revision, &count, &partitions), 0);
  EXPECT_EQ(Take(count, partitions), (std::vector<Partition*>{first, second}));
  const Kora::JAM::JournalOperand* journalled = OperandNamed(Kora::JAM::Journal::Records().back(), "partitions");
  ASSERT_NE(journalled, nullptr);
  EXPECT_EQ(journalled->role, Kora::JAM::OperandRole::Result);
  EXPECT_EQ(journalled->type, "QVOpen.Assemblies.Partition");
  EXPECT_EQ(journalled->tags, (std::vector<tag_t>{first->GetTag(), second->GetTag()}));

  // The count alone, when no array is asked for; a removed member leaves.
  first->RemoveMember(revision);
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetMemberPartitions(revision, &count, nullptr), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(XJA_MODEL_ELEMENT_GetMemberPartitions(nullptr, &count, &partitions), 3520001);
  EXPECT_EQ(XJA_MODEL_ELEMENT_GetMemberPartitions(element, nullptr, &partitions), 3520002);
}

TEST_F(ModelElements, PositioningGroupsComeOnceAndAnOccurrenceInNoUserDefinedGroupAddsNone) {
  tag_t in_group = NULL_TAG, also_in_group = NULL_TAG, in_none = NULL_TAG, in_system = NULL_TAG;
  const tag_t c1 = Component(&in_group), c2 = Component(&also_in_group), c3 = Component(&in_none),
              c4 = Component(&in_system);
  PositioningGroup* group = Kora::Assemblies::CreatePositioningGroup(part_);
  group->AddMember(in_group);
  group->AddMember(also_in_group);
  Kora::Assemblies::CreatePositioningGroup(part_, false)->AddMember(in_system);

  struct Case {
    const char* name;
    std::vector<tag_t> components;
    std::vector<PositioningGroup*> groups;
    bool member;
  };
  const Case cases[] = {
      {"two occurrences of one group", {c1, c2}, {group}, true},
      {"an occurrence in no group beside one in a group", {c3, c1}, {group}, true},
      {"only occurrences in no user-defined group", {c3, c4}, {}, false},
      {"no occurrences", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JA_MER* revision = Revision(Core::DesignOccurrenceRevisionClassId);
    for (tag_t component : c.components) revision->AddComponent(component);
    int count = -1;
    PositioningGroup** groups = nullptr;
    ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetPositioningGroups(revision, &count, &groups), 0);
    EXPECT_NE(groups, nullptr) << "allocated also when empty";
    EXPECT_EQ(Take(count, groups), c.groups);
    bool member = !c.member;
    ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_IsMemberOfPositioningGroup(revision, &member), 0);
    EXPECT_EQ(member, c.member);
  }
}

TEST_F(ModelElements, ARevisionAnswersItsDesignOverridePartSpatialSearchAndPositioning) {
  auto* design = Core::CreateCollaborativeDesign(part_, Kora::UString());
  JA_MER* revision = Revision();
  revision->SetOwningCollaborativeDesign(design);
  JA_CollabDesign* found = nullptr;
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_get_OwningCollaborativeDesign(revision, &found), 0);
  EXPECT_EQ(found, design);
  EXPECT_EQ(Kora::JAM::Journal::Records().back().javascript, "GetOwningcollaborativedesign");
  auto value = Read(Kora::JAM::kPdmModelElementRevisionClass, revision, "owning_collaborative_design");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetTag(), design->GetTag());

  // Without augmented data the caller is told of no override part.
  auto* stale = reinterpret_cast<Kora::PART_part*>(revision);
  Kora::PART_part* override_part = stale;
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetOverridePart(revision, &override_part), 0);
  EXPECT_EQ(override_part, nullptr);
  const tag_t augmented = NewPart();
  revision->SetOverridePart(augmented);
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetOverridePart(revision, &override_part), 0);
  EXPECT_EQ(override_part, TAG_ask_pointer_of_tag(augmented));

  bool excluded = false;
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_SetExcludeFromSpatialSearch(revision, true), 0);
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_IsExcludedFromSpatialSearch(revision, &excluded), 0);
  EXPECT_TRUE(excluded);

  JA_MERStatus status = JA_MODEL_ELEMENT_REVISION_PositioningStatusAbsolutelyPositioned;
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetPositionStatus(revision, &status), 0);
  EXPECT_EQ(status, JA_MODEL_ELEMENT_REVISION_PositioningStatusUnknown);
  revision->SetPositioningStatus(Core::MODEL_ELEMENT_POSITION_OUT_OF_DATE);
  revision->SetAbsolutelyPositioned(true);
  bool absolute = false;
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_GetPositionStatus(revision, &status), 0);
  EXPECT_EQ(status, JA_MODEL_ELEMENT_REVISION_PositioningStatusOutOfDate);
  EXPECT_EQ(OperandNamed(Kora::JAM::Journal::Records().back(), "positioningstatus")->member, "OutOfDate");
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_IsAbsolutelyPositioned(revision, &absolute), 0);
  EXPECT_TRUE(absolute);

  // Every revision holds an effectivity formula (empty: present everywhere), a design
  // occurrence's as much as any.
  char* formula = nullptr;
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_get_EffectivityFormula(revision, &formula), 0);
  EXPECT_STREQ(formula, "");
  SM_free(formula);
  JA_MER* occurrence = Revision(Core::DesignOccurrenceRevisionClassId);
  occurrence->SetEffectivityFormula(Kora::UString("[Unit]5..9"));
  ASSERT_EQ(XJA_MODEL_ELEMENT_REVISION_get_EffectivityFormula(occurrence, &formula), 0);
  EXPECT_STREQ(formula, "[Unit]5..9");
  SM_free(formula);
  value = Read(Kora::JAM::kPdmModelElementRevisionClass, occurrence, "effectivity_formula");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->GetString(), "[Unit]5..9");

  EXPECT_EQ(XJA_MODEL_ELEMENT_REVISION_IsExcludedFromSpatialSearch(nullptr, &excluded), 3520001);
  EXPECT_EQ(XJA_MODEL_ELEMENT_REVISION_IsExcludedFromSpatialSearch(revision, nullptr), 3520011);
  EXPECT_EQ(XJA_MODEL_ELEMENT_get_OwningCollaborativeDesign(nullptr, &found), 3520001);
}

class ProxyCollection : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    context_ = Kora::DataManagement::Core::CreateDBAttributeReferenceContext();
    context_->SetDatabaseAttribute(Kora::UString("Material"), Kora::Attr::Attr::MakeString(Kora::UString("Steel")));
    context_->SetDatabaseAttribute(Kora::UString("Finish"), Kora::Attr::Attr::MakeString(Kora::UString("matt")));
  }
  tag_t Proxy(const char* title, tag_t owner) {
    tag_t proxy = NULL_TAG;
    EXPECT_EQ(XJA_DBENTITYPROXY_COLLECTION_create_db_entity_proxy(part_, title, 0, context_->askTag(), owner, &proxy),
              0);
    EXPECT_NE(proxy, NULL_TAG);
    return proxy;
  }
  // Every proxy the enumeration yields from a fresh start.
  std::vector<tag_t> Enumerate() {
    std::vector<tag_t> seen;
    tag_t current = NULL_TAG;
    unsigned int cursor[2] = {};
    do {
      EXPECT_EQ(XJA_DBEntityProxyCollection_enumerate(part_, &current, cursor), 0);
      if (current != NULL_TAG) seen.push_back(current);
    } while (current != NULL_TAG && seen.size() < 100);
    return seen;
  }
  DBAttributeReferenceContext* context_ = nullptr;
};

TEST_F(ProxyCollection, FindProxyTakesTheFirstInFileOrderAndMissesWith3520016) {
  const tag_t owner = Core::CreateModelElement(part_)->GetTag();
  const tag_t first = Proxy("Material", NULL_TAG);
  const tag_t second = Proxy("Material", owner);  // the same identifier for another owner
  const tag_t finish = Proxy("Finish", owner);
  EXPECT_EQ(Proxy("MATERIAL", owner), second) << "made once";
  const Kora::JAM::JournalRecord& created = Kora::JAM::Journal::Records().back();
  EXPECT_EQ(created.method, "CreateDbEntityProxy");
  EXPECT_EQ(OperandNamed(created, "attributeowner")->integer, owner);
  EXPECT_EQ(OperandNamed(created, "dbentityproxy")->type, "QVOpen.PDM.DBEntityProxy");

  tag_t found = NULL_TAG;
  ASSERT_EQ(XJA_DBENTITYPROXY_COLLECTION_find_proxy(part_, "Material(0)", &found), 0);
  EXPECT_EQ(found, first);
  ASSERT_EQ(XJA_DBENTITYPROXY_COLLECTION_find_proxy(part_, "Finish(0)", &found), 0);
  EXPECT_EQ(found, finish);
  for (const char* missing : {"Material(1)", "", "Colour(0)"}) {
    found = 42;
    EXPECT_EQ(XJA_DBENTITYPROXY_COLLECTION_find_proxy(part_, missing, &found), 3520016) << missing;
    EXPECT_EQ(found, 42u) << "left as it was";
  }
  EXPECT_EQ(XJA_DBENTITYPROXY_COLLECTION_find_proxy(owner, "Material(0)", &found), 3520016) << "no part";
  EXPECT_EQ(Enumerate(), (std::vector<tag_t>{first, second, finish}));
  ExpectReplayReproducesJournal();
}

TEST_F(ProxyCollection, CreationRefusesContextsThatCannotMakeProxiesHereAndStaleOwners) {
  const tag_t other_part = NewPart();
  auto* elsewhere = Kora::DataManagement::Core::CreateDBAttributeReferenceContext();
  elsewhere->SetDatabaseAttribute(Kora::UString("Material"), Kora::Attr::Attr::MakeString(Kora::UString("Brass")));
  OM_set_owning_part(elsewhere, other_part);
  auto* here = Kora::DataManagement::Core::CreateDBAttributeReferenceContext();
  OM_set_owning_part(here, part_);
  auto* dead = Core::CreateModelElement(part_);
  const tag_t dead_tag = dead->GetTag();
  OM_delete_object(dead);
  struct Case {
    const char* name;
    tag_t context;
    tag_t owner;
    int status;
  };
  const Case cases[] = {
      {"no context", NULL_TAG, NULL_TAG, 3520016},
      {"a context that cannot make proxies", part_, NULL_TAG, 3520016},
      {"a context of another part", elsewhere->askTag(), NULL_TAG, 3520016},
      {"a context of no part while another part is the work part", context_->askTag(), NULL_TAG, 3520016},
      {"an owner that is gone", here->askTag(), dead_tag, 3520001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t proxy = 42;
    EXPECT_EQ(XJA_DBENTITYPROXY_COLLECTION_create_db_entity_proxy(part_, "Material", 0, c.context, c.owner, &proxy),
              c.status);
    EXPECT_EQ(proxy, 42u);
  }
  EXPECT_TRUE(Enumerate().empty());

  // The context's own part takes it; a title the database lacks makes none, and says so with 0.
  tag_t proxy = 42;
  ASSERT_EQ(XJA_DBENTITYPROXY_COLLECTION_create_db_entity_proxy(other_part, "Material", 0, elsewhere->askTag(),
                                                                NULL_TAG, &proxy),
            0);
  EXPECT_EQ(PART_ask_part_of_object(proxy), other_part);
  ASSERT_EQ(CONTEXT_ask_work_part(), other_part);
  ASSERT_EQ(XJA_DBENTITYPROXY_COLLECTION_create_db_entity_proxy(other_part, "Colour", 0, context_->askTag(), NULL_TAG,
                                                                &proxy),
            0);
  EXPECT_EQ(proxy, NULL_TAG);

  // With the host's checks on, another part's context is also reported as a failed assertion.
  const int saved = MACH__checking_level;
  MACH__checking_level = 1;
  EXPECT_THROW(
      JAX_DBENTITYPROXY_COLLECTION_CreateDbEntityProxy(part_, "Material", 0, elsewhere->askTag(), NULL_TAG, &proxy),
      Kora::Error::Exception);
  MACH__checking_level = saved;
}

TEST_F(ProxyCollection, TheEnumerationIsRefusedOnceTheProxiesChanged) {
  const tag_t first = Proxy("Material", NULL_TAG);
  const tag_t second = Proxy("Finish", NULL_TAG);
  EXPECT_EQ(Enumerate(), (std::vector<tag_t>{first, second}));

  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "a proxy removed" : "a proxy added");
    tag_t current = NULL_TAG;
    unsigned int cursor[2] = {};
    ASSERT_EQ(XJA_DBEntityProxyCollection_enumerate(part_, &current, cursor), 0);
    ASSERT_EQ(current, first);
    if (remove) {
      OM_delete_object_of_tag(second);
    } else {
      Proxy("Material", part_);
    }
    EXPECT_EQ(XJA_DBEntityProxyCollection_enumerate(part_, &current, cursor), 3520019);
  }
  tag_t current = NULL_TAG;
  unsigned int cursor[2] = {};
  EXPECT_EQ(XJA_DBEntityProxyCollection_enumerate(NewPart(), &current, cursor), 0);
  EXPECT_EQ(current, NULL_TAG);
}

}  // namespace
}  // namespace bindings_test
