// Data-management objects made before they exist: revisions, copy logical objects of attribute
// groups, the product content builder's checks and commit, untyped tag maps, error lists,
// attribute reference contexts with their proxies, and part previews.
#include <kora/attr.h>
#include <kora/attr_groups.h>
#include <kora/dm_attribute_references.h>
#include <kora/dm_precreation.h>
#include <kora/error_list.h>
#include <kora/om_tag_untyped_map.h>
#include <kora/part_previews.h>
#include <kora/undo.h>

#include <memory>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::UString;
namespace Core = Kora::DataManagement::Core;
namespace Pre = Kora::DataManagement::PreCreation;

class DmPreCreation : public OmFixture {
 protected:
  std::shared_ptr<Pre::AttributeGroupCreatorForCopyOp> Creator() {
    auto* made =
        static_cast<Pre::AttributeGroupCreatorForCopyOp*>(OM_create_object(Pre::AttributeGroupCreatorForCopyOpClassId));
    return std::shared_ptr<Pre::AttributeGroupCreatorForCopyOp>(
        made, [](Pre::AttributeGroupCreatorForCopyOp* o) { OM_delete_object(o); });
  }
};

TEST_F(DmPreCreation, RevisionsCountUpInLetters) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"", "A"}, {"A", "B"}, {"Y", "Z"}, {"Z", "AA"}, {"AZ", "BA"}, {"ZZ", "AAA"}};
  for (const auto& c : cases) EXPECT_EQ(Core::NextRevision(UString(c.from)), UString(c.to)) << c.from;
  Core::CreateDatabaseObject(part_, UString("P-1"), UString("A"));
  OM_EXPECT_CODE(Core::CreateDatabaseObject(part_, UString("P-1"), UString("B")), PCB_ERR_ID_IN_USE);
  OM_EXPECT_CODE(Core::CreateDatabaseObject(part_, UString(), UString("A")), PCB_ERR_NO_ITEM_ID);
}

TEST_F(DmPreCreation, ContentIsCheckedThenMadeOnce) {
  auto* owner = Kora::Attr::AskAttributeGroupOwner(part_);
  EXPECT_EQ(Kora::Attr::AskAttributeGroupOwner(part_), owner);
  auto* group = Kora::Attr::CreateAttributeGroup(owner, UString("Weights"),
                                                 Core::CreateDatabaseObject(part_, UString("G-1"), UString("C")));
  OM_EXPECT_CODE(Kora::Attr::CreateAttributeGroup(owner, UString(), nullptr), ATTR_ERR_BAD_TITLE);
  auto* pcb = Kora::Assy::ProductContentBuilderFactory::Create(part_);
  OM_EXPECT_CODE(Kora::Assy::PreCreation::LogicalObjectBuilder::CreateCopyAttributeGroup(
                     pcb, group, group->GetDatabaseObject(), nullptr, Pre::COPY_LOGICAL_OBJECT_NEW_REVISION),
                 PCB_ERR_NO_CREATOR);
  auto* revise = Kora::Assy::PreCreation::LogicalObjectBuilder::CreateCopyAttributeGroup(
      pcb, group, group->GetDatabaseObject(), Creator(), Pre::COPY_LOGICAL_OBJECT_NEW_REVISION);
  auto* copy = Kora::Assy::PreCreation::LogicalObjectBuilder::CreateCopyAttributeGroup(
      pcb, group, group->GetDatabaseObject(), Creator(), Pre::COPY_LOGICAL_OBJECT_NEW_GROUP);
  auto* twice = Kora::Assy::PreCreation::LogicalObjectBuilder::CreateItem(pcb, UString("P-9"));
  auto* again = Kora::Assy::PreCreation::LogicalObjectBuilder::CreateItem(pcb, UString("P-9"));
  EXPECT_EQ(pcb->GetDefinitions(), (std::set<UString>{UString("AttributeGroup"), UString("Item")}));

  group->GetDatabaseObject()->SetReservedByOther(true);
  pcb->AssignLogicalObjects();
  EXPECT_EQ(revise->GetNewRevision(), UString("D"));
  EXPECT_EQ(copy->GetItemIdentifier(), UString("G-1-1"));
  EXPECT_EQ(pcb->ValidateLogicalObjects()->size(), 4u);
  EXPECT_EQ(revise->GetErrorCodes(), std::vector<int>{PCB_ERR_RESERVED});
  EXPECT_EQ(twice->GetErrorCodes(), std::vector<int>{PCB_ERR_ID_IN_USE});

  group->GetDatabaseObject()->SetReservedByOther(false);
  pcb->RemoveLogicalObject(again);
  OM_EXPECT_CODE(pcb->Commit(), 0);
  EXPECT_EQ(group->GetDatabaseObject()->GetRevision(), UString("D"));
  EXPECT_TRUE(revise->IsInState(Pre::LOGICAL_OBJECT_STATE_CREATED));
  ASSERT_EQ(owner->GetAttributeGroups().size(), 2u);
  EXPECT_EQ(copy->GetResultGroup(), owner->GetAttributeGroups()[1]);
  EXPECT_EQ(twice->GetCreatedObject(), Core::FindDatabaseObject(UString("P-9")));
  OM_EXPECT_CODE(pcb->Commit(), PCB_ERR_COMMITTED);
  EXPECT_EQ(pcb->GetCommitCount(), 1);
}

TEST_F(DmPreCreation, UntypedMapsLiveOutsideUndoAndErrorListsAreChecked) {
  auto* owner = NewWidget();
  Kora::OM_tag_untyped_map* map = Kora::OM_tag_untyped_mapFactory::create(owner);
  int value = 7;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "t");
  map->Insert(owner->askTag(), &value);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(map->Find(owner->askTag()), &value);
  OM_EXPECT_CODE(map->Insert(NULL_TAG, &value), OM_ERR_NULL_TAG);
  EXPECT_FALSE(map->Traverse([](tag_t, void*) { return true; }));
  EXPECT_TRUE(map->Traverse([](tag_t, void*) { return false; }));
  // Values still held when the map goes with its owner are released.
  static int released = 0;
  released = 0;
  map->SetValueRelease([](void* held) { released += *static_cast<int*>(held); });
  const tag_t map_tag = map->askTag();
  OM_delete_object(owner);
  EXPECT_EQ(TAG_ask_pointer_of_tag(map_tag), nullptr);
  EXPECT_EQ(released, 7);

  ERROR_LIST_s* list = ERROR_LIST_create();
  ERROR_LIST_add_error(list, 12, nullptr, 896101, "text");
  EXPECT_EQ(ERROR_LIST_ask_count(list), 1);
  EXPECT_EQ(ERROR_LIST_ask_error(list, 0).name, "");
  OM_EXPECT_CODE(ERROR_LIST_ask_error(list, 1), OM_ERR_INDEX_OUT_OF_RANGE);
  ERROR_LIST_free(list);
  OM_EXPECT_CODE(ERROR_LIST_add_error(nullptr, 1, "", 1, ""), OM_ERR_BAD_ARGUMENT);
}

TEST_F(DmPreCreation, ProxiesStandForDatabaseAttributes) {
  auto* context = Core::CreateDBAttributeReferenceContext();
  EXPECT_EQ(OM_ask_owning_part(context), NULL_TAG);
  context->SetDatabaseAttribute(UString("Material"), Kora::Attr::Attr::MakeString(UString("Steel")));
  auto* references = static_cast<Core::IDBAttributeReferenceContext*>(
      context->GetInterfaceByTypeInfo(typeid(Core::IDBAttributeReferenceContext)));
  ASSERT_NE(references, nullptr);
  Core::DBEntityProxy* proxy = references->CreateDBEntityProxy(context, UString("MATERIAL"), 0);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(OM_ask_owning_part(proxy), part_);  // a context of no part makes it in the work part
  EXPECT_EQ(proxy->GetJournalIdentifier(), UString("MATERIAL(0)"));
  Kora::Attr::Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(proxy->askTag(), Kora::Attr::Desc(UString("Material"), 5), &value));
  EXPECT_EQ(value.GetString(), UString("Steel"));
  EXPECT_EQ(references->CreateDBEntityProxy(context, UString("Material"), 0), proxy);
  EXPECT_EQ(references->CreateDBEntityProxy(context, UString("Colour"), 0), nullptr);
  Core::DBEntityProxy* unowned = references->CreateDBEntityProxy(nullptr, UString("Material"), 0);
  ASSERT_NE(unowned, nullptr);
  EXPECT_NE(unowned, proxy);
  EXPECT_EQ(unowned->GetAttributeOwner(), NULL_TAG);
  EXPECT_EQ(TAG_ask_pointer_of_tag(part_)->GetInterfaceByTypeInfo(typeid(Core::IDBAttributeReferenceContext)),
            nullptr);
}

TEST_F(DmPreCreation, PreviewSettingsOfParts) {
  EXPECT_EQ(PART_ask_preview_mode(part_), 0);
  auto* base_part =
      static_cast<Kora::BasePart_Interface*>(Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.BasePart"));
  ASSERT_NE(base_part, nullptr);
  auto* part = static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_));
  OM_EXPECT_CODE(base_part->SetPartPreviewMode(part, 2), 0);
  EXPECT_EQ(PART_ask_preview_mode(part_), 2);
  OM_EXPECT_CODE(base_part->SetPartPreviewMode(part, 3), PART_ERR_BAD_PREVIEW_MODE);
  OM_EXPECT_CODE(base_part->SetPartPreviewMode(nullptr, 1), PART_ERR_NOT_A_PART);
  PART_set_mv_preview_flags(part_, 3);
  EXPECT_EQ(PART_ask_mv_preview_flags(part_), 3);
  OM_EXPECT_CODE(PART_set_mv_preview_flags(part_, 4), PART_ERR_BAD_PREVIEW_MODE);
  EXPECT_EQ(ERROR_decode(PART_ERR_BAD_PREVIEW_MODE), "The preview setting has no meaning for the part");
}

}  // namespace
}  // namespace omtest
