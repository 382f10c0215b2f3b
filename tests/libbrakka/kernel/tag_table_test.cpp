// The kernel tag table: entering, moving, looking up and removing solid entities by kernel
// tag, the errors of each, undo of the table's creation, and the kernel token names.
#include <entity/solid_topol.h>
#include <gtest/gtest.h>
#include <kernel/kernel_tag_table.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/syslog.h>
#include <kora/tag.h>
#include <kora/undo.h>
#include <qx_table.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kora::Solid::Topol;

int RaisedCode(const std::function<void()>& fn, std::string* message = nullptr) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    if (message != nullptr) *message = error.askMessage();
    return error.askCode();
  }
  return 0;
}

class TagTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_TABLE__forget_for_tests();
    part_ = PART_create(("tag_table_part_" + std::to_string(++count_)).c_str(), PART_UNITS_MM);
    saved_level_ = MACH__checking_level;
    MACH__checking_level = 1;
  }
  void TearDown() override {
    MACH__checking_level = saved_level_;
    PART_close(part_);
    QX_TABLE__forget_for_tests();
  }

  tag_t MakeEntity(Kora::OM::ClassIdentifier class_id, int kernel_tag) {
    Kora::OM::Object* entity = OM_create_object(class_id);
    OM_set_ki_tag(entity, Topol::gemkor_tagAttId, kernel_tag);
    return entity->askTag();
  }
  static int KernelTagOf(tag_t entity) { return static_cast<Topol*>(OM_ask_object_of_tag(entity))->GetGemkorTag(); }
  static int TableSize() { return static_cast<Kora::QX_hash_table*>(QX_ask_tag_table()->hash_table)->Count(); }
  static tag_t Look(int kernel_tag) {
    unsigned int host = 12345;
    qxlook(&kernel_tag, &host);
    return host;
  }

  tag_t part_ = NULL_TAG;
  int saved_level_ = 0;
  static inline int count_ = 0;
};

TEST_F(TagTableTest, LookupBeforeStartCreatesTheTableAndFindsNothing) {
  EXPECT_EQ(QX_ask_tag_table(), nullptr);
  EXPECT_EQ(QX_lookup_object(77), nullptr);
  ASSERT_NE(QX_ask_tag_table(), nullptr);
  EXPECT_EQ(OM_ask_owning_part(QX_ask_tag_table()), NULL_TAG);
}

TEST_F(TagTableTest, MissingEntryIsZeroForQxlookAndAnErrorForTheCheckingForms) {
  qx_create_tag_table();
  EXPECT_EQ(Look(501), NULL_TAG);
  std::string message;
  unsigned int host = 0;
  EXPECT_EQ(RaisedCode([&] { QX_look_checking(501, &host); }, &message), QX_TABLE_ERR_NO_ENTRY);
  EXPECT_EQ(message, "Cannot find QV object from Gemkor tag 501\n");
  const int tag = 501;
  EXPECT_EQ(RaisedCode([&] { qx_ftn_look_checking(&tag, &host); }), QX_TABLE_ERR_NO_ENTRY);
  EXPECT_EQ(RaisedCode([&] { QX_remove_table_entry(501); }), QX_TABLE_ERR_NO_ENTRY);
  EXPECT_EQ(RaisedCode([&] { QX_remove_table_entry_tol(501); }), 0);
}

TEST_F(TagTableTest, EnteringStoresTheGivenKernelTagFirst) {
  const tag_t face = MakeEntity(Kora::Solid::FaceClassId, 10);
  const int kernel_tag = 20;
  qxadtb(&kernel_tag, &face);
  EXPECT_EQ(KernelTagOf(face), 20);
  EXPECT_EQ(Look(20), face);
  EXPECT_EQ(Look(10), NULL_TAG);
  unsigned int host = 0;
  QX_look_checking(20, &host);
  EXPECT_EQ(host, face);

  // Entering it again under another tag leaves it entered once, under the new tag.
  const int again = 30;
  qxadtb(&again, &face);
  EXPECT_EQ(Look(30), face);
  EXPECT_EQ(Look(20), NULL_TAG);
  EXPECT_EQ(TableSize(), 1);
}

TEST_F(TagTableTest, TheLatestEntityEnteredUnderAKernelTagIsTheOneFound) {
  const tag_t old_face = MakeEntity(Kora::Solid::FaceClassId, 70);
  const tag_t new_face = MakeEntity(Kora::Solid::FaceClassId, 71);
  const int tag = 70;
  qxadtb(&tag, &old_face);
  qxadtb(&tag, &new_face);
  EXPECT_EQ(Look(70), new_face);
  EXPECT_EQ(KernelTagOf(new_face), 70);
  EXPECT_EQ(KernelTagOf(old_face), 70) << "keeps its own stored tag";
  EXPECT_EQ(TableSize(), 1);
  QX_remove_table_entry(70);
  EXPECT_EQ(Look(70), NULL_TAG) << "the former entity does not come back";

  // The kernel tag stored in the entity first, then entered: entered once, under that tag.
  const tag_t edge = MakeEntity(Kora::Solid::EdgeClassId, 80);
  const int first = 80;
  const int second = 81;
  qxadtb(&first, &edge);
  OM_set_ki_tag(OM_ask_object_of_tag(edge), Topol::gemkor_tagAttId, second);
  qxadtb(&second, &edge);
  EXPECT_EQ(Look(81), edge);
  EXPECT_EQ(Look(80), NULL_TAG);
  EXPECT_EQ(TableSize(), 1);
}

TEST_F(TagTableTest, TheSetIsOwnedByTheTableWithRoomForItsInitialSize) {
  qx_create_tag_table();
  auto* set = static_cast<Kora::QX_hash_table*>(QX_ask_tag_table()->hash_table);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(OM_ask_owner(set), QX_ask_tag_table());
  EXPECT_EQ(OM_ask_owning_part(set), NULL_TAG);
  EXPECT_GE(set->Capacity(), 4096);
}

TEST_F(TagTableTest, MovingAnEntryGivesTheNewEntity) {
  const tag_t old_body = MakeEntity(Kora::Solid::BodyClassId, 40);
  const tag_t new_body = MakeEntity(Kora::Solid::BodyClassId, 41);
  const int old_tag = 40;
  const int new_tag = 41;
  qxadtb(&old_tag, &old_body);
  qxadtb(&new_tag, &new_body);
  qxloch(&old_tag, &new_body);
  EXPECT_EQ(Look(40), new_body);
  EXPECT_EQ(Look(41), NULL_TAG);
  EXPECT_EQ(KernelTagOf(new_body), 40);
  EXPECT_EQ(KernelTagOf(old_body), 40);  // keeps its own stored tag

  const int absent = 42;
  EXPECT_EQ(RaisedCode([&] { qxloch(&absent, &new_body); }), QX_TABLE_ERR_NO_ENTRY);

  // A host tag that names no solid entity is refused, and the entry stays with its entity.
  EXPECT_NE(RaisedCode([&] { qxloch(&old_tag, &part_); }), 0);
  EXPECT_EQ(Look(40), new_body);
  EXPECT_EQ(TableSize(), 1);
}

TEST_F(TagTableTest, RemovalTakesTheEntryAway) {
  const tag_t edge = MakeEntity(Kora::Solid::EdgeClassId, 50);
  const int tag = 50;
  qxadtb(&tag, &edge);
  QX_remove_table_entry(50);
  EXPECT_EQ(Look(50), NULL_TAG);
  qxadtb(&tag, &edge);
  QX_remove_table_entry_tol(50);
  EXPECT_EQ(Look(50), NULL_TAG);
}

TEST_F(TagTableTest, RefusesNullTagsAndObjectsThatAreNoSolid) {
  const tag_t face = MakeEntity(Kora::Solid::FaceClassId, 0);
  const int null_tag = 0;
  std::string message;
  EXPECT_EQ(RaisedCode([&] { qxadtb(&null_tag, &face); }, &message), ERROR_CODE_INTERNAL);
  EXPECT_NE(message.find("Cannot add NULL_KI_TAG to the qx table"), std::string::npos);
  const int tag = 60;
  EXPECT_NE(RaisedCode([&] { qxadtb(&tag, &part_); }), 0);
}

TEST_F(TagTableTest, OperationsBeforeTheTableExists) {
  std::string message;
  unsigned int host = 0;
  EXPECT_EQ(RaisedCode([&] { QX_look_checking(1, &host); }, &message), ERROR_CODE_INTERNAL);
  EXPECT_NE(message.find("hash_table has not been initialised, but we are being asked to lookup in it"),
            std::string::npos);
  EXPECT_EQ(RaisedCode([] { QX_remove_table_entry(1); }), ERROR_CODE_INTERNAL);
  EXPECT_EQ(RaisedCode([] { QX_remove_table_entry_tol(1); }, &message), ERROR_CODE_ASSERTION);
  EXPECT_NE(message.find("ptag_table != nullptr"), std::string::npos);

  MACH__checking_level = 0;
  SYSLOG_clear();
  EXPECT_EQ(RaisedCode([] { QX_remove_table_entry_tol(1); }), 0);
  EXPECT_NE(SYSLOG_ask_contents().find("hash_table has not been initialised, but we are being asked to lookup in it"),
            std::string::npos);
  EXPECT_EQ(QX_ask_tag_table(), nullptr);
}

TEST_F(TagTableTest, UndoPastCreationTakesTheTableAway) {
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "tag table");
  qx_create_tag_table();
  ASSERT_NE(QX_ask_tag_table(), nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(QX_ask_tag_table(), nullptr);
  qx_create_tag_table();
  EXPECT_NE(QX_ask_tag_table(), nullptr);
  UNDO_QK_delete_mark(mark);
}

TEST_F(TagTableTest, UndoBringsBackRemovedDeletedAndMovedEntries) {
  std::vector<tag_t> faces;
  for (int kernel_tag = 1; kernel_tag <= 4; ++kernel_tag) {
    faces.push_back(MakeEntity(Kora::Solid::FaceClassId, kernel_tag));
    qxadtb(&kernel_tag, &faces.back());
  }
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "tag table entries");
  QX_remove_table_entry(1);
  OM_delete_object(OM_ask_object_of_tag(faces[1]));
  const tag_t replacement = MakeEntity(Kora::Solid::FaceClassId, 90);
  const int moved = 3;
  qxloch(&moved, &replacement);
  ASSERT_EQ(Look(1), NULL_TAG);
  ASSERT_EQ(Look(2), NULL_TAG);
  ASSERT_EQ(Look(3), replacement);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  for (int kernel_tag = 1; kernel_tag <= 4; ++kernel_tag) EXPECT_EQ(Look(kernel_tag), faces[kernel_tag - 1]);
  EXPECT_EQ(TableSize(), 4);
  EXPECT_EQ(TAG_ask_pointer_of_tag(replacement), nullptr) << "made after the mark";
  UNDO_QK_delete_mark(mark);
}

TEST(TagTableTokenNames, KnownValuesHaveNames) {
  EXPECT_STREQ(QX_ask_qw_token_name(5006), "QW_CLASS_body");
  EXPECT_STREQ(QX_ask_qw_token_name(100007), "QP_CLASS_pline");
  EXPECT_STREQ(QX_ask_qw_token_name(18022), "QW_PARAM_periodic_seamed_c");
  EXPECT_EQ(QX_ask_qw_token_name(0), nullptr);
  const char* first = QX_ask_qw_token_name(14409);
  EXPECT_EQ(QX_ask_qw_token_name(14409), first);  // the map's own text, built once
}

}  // namespace
