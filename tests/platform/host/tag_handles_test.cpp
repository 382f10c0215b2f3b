// Persistent handles of objects and the look-ups back from them; parts by file name.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>

#include <string>

namespace {

std::string Take(char* text) {
  std::string s = text == nullptr ? "<null>" : text;
  SM_free(text);
  return s;
}

class TagHandlesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  int CodeOf(void (*call)(tag_t), tag_t tag) {
    try {
      call(tag);
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }
};

TEST_F(TagHandlesTest, HandlesNameTheSameObjectUntilItDies) {
  const tag_t part = PART_create("bracket", PART_UNITS_MM);
  PART_set_filename_of_part(part, "/work/bracket.prt");
  const tag_t a = EXP_create_number_expression(part, "a=1", {});
  const tag_t b = EXP_create_number_expression(part, "b=2", {});
  const std::string ha = Take(TAG_ask_stripped_handle_of_tag(a));
  const std::string hb = Take(TAG_ask_stripped_handle_of_tag(b));
  EXPECT_NE(ha, hb);
  EXPECT_EQ(Take(TAG_ask_stripped_handle_of_tag(a)), ha);  // asked again: the same number

  unsigned char version = 0;
  char* file_name = nullptr;
  uint32_t number = 0;
  uint32_t check = 0;
  ASSERT_TRUE(TAG_decompose_handle(ha.c_str(), &version, &file_name, &number, &check));
  EXPECT_EQ(version, TAG_HANDLE_FILE_VERSION);
  EXPECT_EQ(Take(file_name), "/work/bracket.prt");
  EXPECT_EQ(TAG_ask_file_id_of_filename_tol("/work/bracket.prt", version), part);
  EXPECT_EQ(TAG_ask_file_id_of_filename_tol("/work/bracket.prt", version + 1), NULL_TAG);
  EXPECT_EQ(TAG_ask_tag_of_handle_info_tol(part, number, check), a);
  EXPECT_EQ(TAG_ask_tag_of_handle_info_tol(part, number, check + 1), NULL_TAG);  // another class
  EXPECT_EQ(TAG_ask_tag_of_handle_info_tol(part, number, 0), a);  // any class
  EXPECT_EQ(TAG_ask_tag_of_handle_tol(hb.c_str()), b);

  EXP_delete_expression(a);
  EXPECT_EQ(TAG_ask_tag_of_handle_tol(ha.c_str()), NULL_TAG);
  EXPECT_EQ(TAG_ask_tag_of_handle_tol(hb.c_str()), b);
}

TEST_F(TagHandlesTest, MalformedHandlesNameNothing) {
  for (const char* handle : {static_cast<const char*>(nullptr), "", "garbage", "1:zz:00000001:f", "300:1:1:f"}) {
    SCOPED_TRACE(handle == nullptr ? "<null>" : handle);
    unsigned char version = 7;
    char* file_name = SM_string_copy("x");
    char* kept = file_name;
    EXPECT_FALSE(TAG_decompose_handle(handle, &version, &file_name, nullptr, nullptr));
    EXPECT_EQ(version, 0);
    EXPECT_EQ(file_name, nullptr);
    SM_free(kept);
    EXPECT_EQ(TAG_ask_tag_of_handle_tol(handle), NULL_TAG);
  }
}

TEST_F(TagHandlesTest, ObjectsWithoutASavedPartHaveNoHandle) {
  const tag_t part = PART_create("unsaved", PART_UNITS_MM);
  const tag_t a = EXP_create_number_expression(part, "a=1", {});
  auto ask = [](tag_t t) { SM_free(TAG_ask_stripped_handle_of_tag(t)); };
  EXPECT_EQ(CodeOf(ask, a), TAG_ERR_NO_HANDLE);
  EXPECT_EQ(CodeOf(ask, NULL_TAG), OM_ERR_NULL_TAG);
}

TEST_F(TagHandlesTest, UnversionedManagedHandlesFindTheOneLoadedRevision) {
  const tag_t part = PART_create("managed", PART_UNITS_MM);
  PART_set_filename_of_part(part, "@DB/100/B/model/name");
  const tag_t a = EXP_create_number_expression(part, "a=1", {});
  const std::string versioned = Take(TAG_ask_stripped_handle_of_tag(a));
  const std::string unversioned = Take(QKMGR__unversioned_handle(versioned.c_str()));
  EXPECT_EQ(unversioned.substr(unversioned.rfind(':') + 1), "@DB/100");
  EXPECT_EQ(TAG_ask_tag_of_handle_tol(unversioned.c_str()), a);
  EXPECT_EQ(Take(QKMGR__unversioned_handle("1:00000001:00000002:/native/file.prt")),
            "1:00000001:00000002:/native/file.prt");
  EXPECT_EQ(QKMGR__unversioned_handle(nullptr), nullptr);
  // Only a name that lost its revision matches loosely: another revision is another file.
  EXPECT_EQ(TAG_ask_file_id_of_filename_tol("@DB/100/C", TAG_HANDLE_FILE_VERSION), NULL_TAG);
  EXPECT_EQ(TAG_ask_file_id_of_filename_tol("@DB/101", TAG_HANDLE_FILE_VERSION), NULL_TAG);
  // A second revision loaded makes the unversioned name ambiguous.
  const tag_t other = PART_create("managed B", PART_UNITS_MM);
  PART_set_filename_of_part(other, "@DB/100/C");
  EXPECT_EQ(TAG_ask_tag_of_handle_tol(unversioned.c_str()), NULL_TAG);
  EXPECT_EQ(TAG_ask_file_id_of_filename_tol("@DB/100/C", TAG_HANDLE_FILE_VERSION), other);
}

TEST_F(TagHandlesTest, PartsByFileName) {
  const tag_t part = PART_create("plate", PART_UNITS_MM);
  PART_set_filename_of_part(part, "@DB/7/A");
  EXPECT_EQ(PART_ask_part_of_filename("@DB/7/A"), part);
  EXPECT_EQ(PART_ask_part_of_filename_tol("@DB/7", true), part);
  EXPECT_EQ(PART_ask_part_of_filename_tol("@DB/7", false), NULL_TAG);
  for (const char* name : {static_cast<const char*>(nullptr), "", "@DB/7"}) {
    try {
      PART_ask_part_of_filename(name);
      ADD_FAILURE() << "found a part for " << (name == nullptr ? "<null>" : name);
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), PART_ERR_FILE_NOT_LOADED);
    }
  }
}

TEST_F(TagHandlesTest, MultipleRevisionsFollowThePartLibrarySupport) {
  PART_init_multiple_revisions();
  EXPECT_TRUE(OM_ask_multiple_revisions_supported());
}

TEST_F(TagHandlesTest, DataManagementReplacementsOfHandles) {
  QKMGR_record_renamed_handle("old", "new");
  EXPECT_EQ(Take(QKMGR__check_for_renamed_handle("@DB/1/A", "old")), "new");
  EXPECT_EQ(QKMGR__check_for_renamed_handle("/native/file.prt", "old"), nullptr);  // managed specs only
  EXPECT_EQ(QKMGR__check_for_renamed_handle("@DB/1/A", "other"), nullptr);
  QKMGR_record_renamed_handle("old", "");
  EXPECT_EQ(QKMGR__check_for_renamed_handle("@DB/1/A", "old"), nullptr);
  QKMGR_record_renamed_handle("a", "b");
  QKMGR_forget_renamed_handles();
  EXPECT_EQ(QKMGR__check_for_renamed_handle("@DB/1/A", "a"), nullptr);
}

}  // namespace
