// Temporary undo marks and the access check of licensed functions.
#include <kora/cmerr_marks.h>
#include <kora/error.h>
#include <kora/part_sil.h>

#include "om_test_support.h"

namespace omtest {
namespace {

class TempMarks : public OmFixture {};

TEST_F(TempMarks, UndoAndDeleteTakesTheModelBackAndRemovesTheMark) {
  Widget* w = NewWidget();
  OM_set_int(w, Widget::countAttId, 1);
  // Counted before the mark is set, so that the equal count at the end shows the mark itself is
  // gone and not merely used.
  const int before = UNDO_QK_ask_mark_count();
  const int mark = CMERR_set_temp_undo_mark("export solid bodies");
  ASSERT_GT(mark, 0);
  EXPECT_STREQ(UNDO_QK_ask_mark_name(mark), "export solid bodies");
  EXPECT_EQ(UNDO_QK_ask_mark_visibility(mark), UNDO_QK_invisible);
  OM_set_int(w, Widget::countAttId, 2);
  Widget* made = NewWidget();
  // The tag is kept because the undo takes the new object away. After that only a lookup by tag
  // can be asked about it, and the pointer in made must not be followed.
  const tag_t made_tag = made->askTag();
  CMERR_undo_and_delete_mark(mark);
  EXPECT_EQ(w->count, 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(made_tag), nullptr);
  EXPECT_FALSE(UNDO_QK_ask_mark_exist(mark));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), before);
  // A mark can be undone and deleted once; its number is refused from then on.
  EXPECT_THROW(CMERR_undo_and_delete_mark(mark), Kora::Error::Exception) << "a mark that is gone";
}

TEST(AccessCheck, AWithdrawnItemIsRefusedUntilGrantedAgain) {
  EXPECT_NO_THROW(PART_SIL_allowed_access_check(NULL_TAG, "f", "File -> F", "item"));
  // Access is held under the item name passed last to the check. With "item" withdrawn, "other"
  // still passes below.
  PART_SIL_set_access("item", false);
  try {
    PART_SIL_allowed_access_check(NULL_TAG, "f", "File -> F", "item");
    ADD_FAILURE() << "a withdrawn item was allowed";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_SIL_ERR_ACCESS_DENIED);
    EXPECT_NE(e.askMessage().find("File -> F"), std::string::npos);
  }
  EXPECT_NO_THROW(PART_SIL_allowed_access_check(NULL_TAG, "g", "File -> G", "other"));
  // The setting outlasts the test, so the item is granted again for whatever runs next.
  PART_SIL_set_access("item", true);
  EXPECT_NO_THROW(PART_SIL_allowed_access_check(NULL_TAG, "f", "File -> F", "item"));
}

}  // namespace
}  // namespace omtest
