// The interface set of a part: members and the part's contains-product-interface flag, look-up by
// published object, removal, the member operations over the whole set, its settings, and objects
// filed before some attributes existed.
#include <gmock/gmock.h>
#include <kora/groups.h>
#include <kora/object_naming.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_navigator.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <prod_int_module.h>
#include <prod_int.h>

#include <cstring>
#include <string>
#include <vector>

#include "prodint_support.h"

namespace prodint_test {
namespace {

using Kora::UString;
namespace PI = Kora::ProdInt;

// The flag is read through part_ on each call, so Flag() still answers for the right part after a
// test has closed the part and opened its file again.
class InterfaceSets : public InterfaceFixture {
 protected:
  bool Flag() const { return RM_ask_part_contains_product_interface(*PART_ask_rm_part_of_part(part_)); }
};

// Walks the flag through the ways a set gains and loses members: undo, filing, removal one by one,
// and deletion of the set itself. The flag must be true exactly while the part has a set with at
// least one member, so an empty set, as at the start, leaves it false.
TEST_F(InterfaceSets, MembersKeepThePartsFlagInStep) {
  PI::InterfaceSet* set = Set();
  EXPECT_EQ(RM_ask_entity_type(set->askTag()), 53);
  EXPECT_FALSE(Flag());
  {
    UndoMark mark;
    set->AddQvTag(block_.faces[0]);
    EXPECT_TRUE(Flag());
    // One undo has to take back both the member and the flag. If the flag were kept outside the
    // undo data, it would stay true over an empty set.
    mark.Undo();
    EXPECT_FALSE(Flag());
    EXPECT_EQ(set->ask_size(), 0);
  }
  InterfaceObject* first = set->AddQvTag(block_.faces[0]);
  // The same face may be published twice under different names. Members keep the order in which
  // they were added, and look-up by published object returns the first match, here first and not
  // second.
  InterfaceObject* second = set->AddQvTagWithName(block_.faces[0], UString("AGAIN"), UString(), false);
  InterfaceObject* edge = set->AddQvTagWithName(block_.edges[0], UString("RIM"), UString(), false);
  EXPECT_EQ(set->ask_members(), (std::vector<tag_t>{first->askTag(), second->askTag(), edge->askTag()}));
  EXPECT_EQ(set->GetInterfaceObject(block_.faces[0]), first);
  EXPECT_EQ(set->GetInterfaceObject(block_.edges[0]), edge);
  EXPECT_EQ(set->GetInterfaceObject(block_.body), nullptr);
  tag_t* contents = nullptr;
  EXPECT_EQ(set->ask_contents(&contents), 3);
  EXPECT_EQ(contents[2], edge->askTag());
  // The array from ask_contents belongs to the caller and is released with SM_free.
  SM_free(contents);

  // Filed with the part.
  const std::string file = FileName("flagged.kprt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  EXPECT_TRUE(Flag());
  // Closing the part ended the life of the old set and its members, so set must be fetched anew
  // before it is used. The pointers first, second and edge stay stale from here on.
  set = static_cast<PI::InterfaceSet*>(OM_ask_objects_of_class(PI::InterfaceSetClassId, false).at(0));
  ASSERT_EQ(set->ask_size(), 3);

  // The flag goes with the last member; a tag that is no member only has the flag checked.
  const std::vector<tag_t> members = set->ask_members();
  EXPECT_FALSE(set->remove(block_.body));
  EXPECT_TRUE(Flag());
  // Iterates over a copy taken beforehand, since each remove shrinks the set's own list. Removing
  // a member also drops its node in the part navigator.
  for (tag_t member : members) {
    EXPECT_TRUE(set->remove(member));
    EXPECT_FALSE(PN_has_object_node(member));
  }
  EXPECT_FALSE(Flag());
  // Forces the flag out of step with the now empty set. The remove that follows finds no such
  // member and returns false, yet still brings the flag back to what the set's size says.
  RM_set_part_contains_product_interface(*PART_ask_rm_part_of_part(part_), true);
  EXPECT_FALSE(set->remove(members[0]));
  EXPECT_FALSE(Flag());

  // A set that goes takes the flag with it.
  ASSERT_NE(set->AddQvTag(Point()), nullptr);
  EXPECT_TRUE(Flag());
  OM_delete_object(set);
  EXPECT_FALSE(Flag());
}

// Covers deletions that bypass the set's own remove: logged deletion with an update, the same
// undone, and direct deletion of the object. Each must clean up the membership, and the flag must
// fall only with the last member.
TEST_F(InterfaceSets, MembersDeletedThroughTheHostLeaveTheSetAndTheFlag) {
  PI::InterfaceSet* set = Set();
  const tag_t face = set->AddQvTag(block_.faces[0])->askTag();
  const tag_t edge = set->AddQvTag(block_.edges[0])->askTag();
  ASSERT_TRUE(PN_has_object_node(face));

  // Logging only marks the interface; the deletion happens in the update, so the checks come after
  // it. The edge is still a member, which keeps the flag true.
  UPDATE_log_object_to_delete(face);
  UPDATE_do_update();
  EXPECT_EQ(set->ask_members(), std::vector<tag_t>{edge});
  EXPECT_FALSE(PN_has_object_node(face));
  EXPECT_TRUE(Flag());

  {
    UndoMark mark;
    UPDATE_log_object_to_delete(edge);
    UPDATE_do_update();
    EXPECT_EQ(set->ask_size(), 0);
    EXPECT_FALSE(PN_has_object_node(edge));
    EXPECT_FALSE(Flag());
    mark.Undo();
    // The undo brings the interface back under its old tag, so edge can be used again below.
    EXPECT_EQ(set->ask_members(), std::vector<tag_t>{edge});
    EXPECT_TRUE(Flag());
  }
  // Deletes at once, without the log or an update, and the set must notice this as well.
  OM_delete_object_of_tag(edge);
  EXPECT_EQ(set->ask_size(), 0);
  EXPECT_FALSE(Flag());
  EXPECT_NO_THROW(OM_check_world());
}

TEST_F(InterfaceSets, RemovingByPublishedObject) {
  PI::InterfaceSet* set = Set();
  InterfaceObject* face = set->AddQvTag(block_.faces[0]);
  EXPECT_FALSE(set->RemoveQvTag(block_.edges[0]));
  EXPECT_EQ(set->ask_size(), 1);
  EXPECT_TRUE(set->RemoveQvTag(block_.faces[0]));
  EXPECT_EQ(set->ask_size(), 0);
  // RemoveQvTag takes the interface out of the set at once but only logs the object for deletion.
  // Until an update runs, face is still a live pointer and its status can be read.
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(face->askTag()));
  EXPECT_EQ(face->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);

  // A member whose published object is gone publishes nothing: a null tag finds and removes none.
  InterfaceObject* broken = set->AddQvTag(Point());
  // Deleting the published point clears the interface's reference to it but leaves the interface
  // in the set.
  OM_delete_object_of_tag(broken->GetQvTag());
  ASSERT_EQ(broken->GetQvTag(), NULL_TAG);
  EXPECT_EQ(set->GetInterfaceObject(NULL_TAG), nullptr);
  // The broken member's own published tag is null now, so a bare comparison of tags would match it
  // and delete an interface nobody asked to remove.
  EXPECT_FALSE(set->RemoveQvTag(NULL_TAG));
  EXPECT_EQ(set->ask_members(), std::vector<tag_t>{broken->askTag()});
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(broken->askTag()));
}

TEST_F(InterfaceSets, MemberOperationsRunOverEveryMember) {
  PI::InterfaceSet* set = Set();
  InterfaceObject* face = set->AddQvTag(block_.faces[0]);
  InterfaceObject* named = set->AddQvTagWithName(block_.faces[0], UString("MINE"), UString(), false);
  auto* group = static_cast<PI::GeomCollectionInterfaceObject*>(set->AddQvTag(BodyGroup()));
  ASSERT_EQ(group->askClassId(), PI::GeomCollectionInterfaceObjectClassId);

  // After the rename, the interface added without a name of its own follows its object to RENAMED,
  // while the one given MINE keeps it.
  QVOBJECT_set_name(block_.faces[0], UString("RENAMED"));
  set->UpdateInterfaceObjectAttributes();
  EXPECT_STREQ(face->GetName(), "RENAMED");
  EXPECT_STREQ(named->GetName(), "MINE");
  set->DoPreSaveActions();
  // The bodies of the group are gathered by the pre-save step and dropped again by the post-load
  // step, so the list is filled only between the two.
  EXPECT_EQ(group->GetSubentityTagsRange(), std::vector<tag_t>{block_.body});
  set->DoCmodPostLoadActions();
  EXPECT_EQ(group->GetNumSubentityTags(), 0);
}

// The host runs the set's pre-save actions at every save, also under a new file, so what a
// collection stands for is the content of its group when the part is written.
TEST_F(InterfaceSets, SavingGathersTheBodiesOfEveryCollection) {
  PROD_INT_init_module();
  auto* group = static_cast<PI::GeomCollectionInterfaceObject*>(Set()->AddQvTag(BodyGroup()));
  const tag_t added = MakeSolids(MakeBlock(), 2).body;
  GROUP_add_member(group->GetQvTag(), added);
  // Nothing here calls DoPreSaveActions directly; the gathering has to come from the save. The
  // body was added to the group after publishing, so a list taken at publishing time would lack
  // it.
  ASSERT_EQ(PART_save(part_, FileName("gathered.kprt").c_str()), 0);
  EXPECT_THAT(group->GetSubentityTagsRange(), ::testing::UnorderedElementsAre(block_.body, added));

  const tag_t later = MakeSolids(MakeBlock(), 3).body;
  GROUP_add_member(group->GetQvTag(), later);
  ASSERT_EQ(PART_save_as(part_, FileName("gathered_as.kprt").c_str()), 0);
  EXPECT_THAT(group->GetSubentityTagsRange(), ::testing::UnorderedElementsAre(block_.body, added, later));
  EXPECT_STREQ(PART_ask_filename_of_part(part_), FileName("gathered_as.kprt").c_str());
}

TEST_F(InterfaceSets, SettingsAreUndone) {
  PI::InterfaceSet* set = Set();
  UndoMark mark;
  set->SetLINKRASetting(PI::InterpartSelectionOptionsPrevent);
  set->SetMateSetting(PI::InterpartSelectionOptionsWarn);
  set->SetProperty(3);
  EXPECT_EQ(set->GetLinkraSetting(), PI::InterpartSelectionOptionsPrevent);
  EXPECT_EQ(set->GetMateSetting(), PI::InterpartSelectionOptionsWarn);
  // One mark covers all three settings, and undo returns them to the values of a new set: no check
  // for both selections and 0 for the property.
  mark.Undo();
  EXPECT_EQ(set->GetLINKRASetting(), PI::InterpartSelectionOptionsNoCheck);
  EXPECT_EQ(set->GetMateSetting(), PI::InterpartSelectionOptionsNoCheck);
  EXPECT_EQ(set->GetProperty(), 0);
}

// ---- An interface filed before the version, usage type and user-name flag were stored ----------

void Text(std::vector<unsigned char>& out, const std::string& text) {
  // Writes a 32-bit length, low byte first, then the characters with no terminator. "OLD" becomes
  // 3, 0, 0, 0, 'O', 'L', 'D', which is 7 bytes.
  const uint32_t n = static_cast<uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
  out.insert(out.end(), text.begin(), text.end());
}
void U32(std::vector<unsigned char>& out, uint32_t value) {
  // Low byte first whatever the machine's own byte order: 1002 (0x3EA) is written as EA 03 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
void U16(std::vector<unsigned char>& out, uint16_t value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}

// Builds the stored bytes by hand, because saving a present-day interface would write the newer
// attributes too. The order of the writes is the format, so none can be moved or left out without
// shifting all that follows.
TEST_F(InterfaceSets, AttributesMissingFromAStoredInterfaceTakeTheirDefaults) {
  std::vector<unsigned char> bytes = {'K', 'O', 'M', 'F'};
  U16(bytes, 2);
  U16(bytes, 0);
  U32(bytes, 1);
  Text(bytes, "Kora::ProdInt::GeomInterfaceObject");
  // Two attributes are described, each by id, type, element kind, name and the class that declares
  // it. That class is the base InterfaceObject, although the stored object is a
  // GeomInterfaceObject.
  U32(bytes, 2);
  U32(bytes, 1002);
  U16(bytes, OM_ATT_STRING);
  U16(bytes, OM_ELEMENTS_ONE);
  Text(bytes, "m_name");
  Text(bytes, "Kora::ProdInt::InterfaceObject");
  U32(bytes, 1006);
  U16(bytes, OM_ATT_INT);
  U16(bytes, OM_ELEMENTS_ONE);
  Text(bytes, "m_status");
  Text(bytes, "Kora::ProdInt::InterfaceObject");
  U32(bytes, 1);       // one object
  U32(bytes, 0);       // class index
  U32(bytes, 0);       // sub-file id: a new one
  U32(bytes, 0);       // version
  bytes.push_back(0);  // no owner
  // Each value is preceded by its size in bytes, in the order the attributes were described. The
  // name takes 4 for its length prefix plus 3 characters; the status is a plain 4-byte integer.
  U32(bytes, 4 + 3);
  Text(bytes, "OLD");
  U32(bytes, 4);
  U32(bytes, PROD_INT_ORPHAN);

  const auto objects = OM_unfile_objects(part_, bytes.data(), bytes.size());
  ASSERT_EQ(objects.size(), 1u);
  auto* old = static_cast<InterfaceObject*>(objects[0]);
  EXPECT_STREQ(old->GetName(), "OLD");
  EXPECT_EQ(old->GetInternalStatus(), PROD_INT_ORPHAN);
  // From here on the getters read attributes the bytes never mentioned, so the results are
  // defaults: zero, unknown, false and an empty string rather than null.
  EXPECT_EQ(old->GetVersion(), 0);
  EXPECT_EQ(old->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Unknown);
  EXPECT_FALSE(old->GetHasNameChangedByUser());
  EXPECT_FALSE(old->IsFlipped());
  EXPECT_STREQ(old->GetUserComments(), "");
}

}  // namespace
}  // namespace prodint_test
