// The undo system: restoring logged objects deeply, removing created and re-creating deleted
// objects with their tags, nested and deleted marks, undo and discard actions, callbacks, saved
// bytes and modules, and the undo memory figures.
#include <kora/syslog.h>

#include <memory>

#include "om_test_support.h"

namespace omtest {
namespace {

class Undo : public OmFixture {};

TEST_F(Undo, UndoRestoresChangedAttributesDeeply) {
  Widget* w = NewWidget();
  Widget* other = NewWidget();
  OM_set_int(w, Widget::countAttId, 1);
  OM_set_text(w, Widget::labelAttId, "before");
  const double values[] = {1.0, 2.0};
  OM_set_reals(w, Widget::valuesAttId, 0, 2, values);
  w->names.SetLength(1);
  w->names.SetValue(0, "a");
  w->links.SetLength(1);
  w->links.SetValue(0, other);
  OM_set_object_owner(w, other);

  int status = -1;
  int mark = UNDO_QK_set_mark(UNDO_QK_visible, "edit", &status);
  EXPECT_EQ(status, UNDO_QK_REQ_OK);
  ASSERT_GT(mark, 0);
  EXPECT_STREQ(UNDO_QK_ask_mark_name(mark), "edit");
  EXPECT_TRUE(w->NeedsUndoLog());

  OM_set_int(w, Widget::countAttId, 2);
  EXPECT_FALSE(w->NeedsUndoLog());  // logged once in this step
  // The library's own pattern for texts: log, store a new text, delete the old one.
  Kora::OM::OM__log(w);
  char* old = w->label;
  w->label = OM_create_utf8_string("after");
  OM__delete_utf8_string(old);
  w->values.SetLength(3);
  w->values.SetValue(0, 9.0);
  w->names.SetValue(0, "b");
  w->links.SetValue(0, nullptr);
  OM_set_object_owner(w, nullptr);

  EXPECT_EQ(UNDO_QK_undo_to_mark(mark, "edit"), UNDO_QK_REQ_OK);
  EXPECT_EQ(w->count, 1);
  EXPECT_STREQ(w->label, "before");
  EXPECT_EQ(OM_ask_reals(w, Widget::valuesAttId), (std::vector<double>{1.0, 2.0}));
  EXPECT_STREQ(w->names.GetText(0), "a");
  EXPECT_EQ(w->links.Get(0), other);
  EXPECT_EQ(OM_ask_owner(w), other);
  EXPECT_EQ(OM_ask_referencing_objects(other), (std::vector<Kora::OM::Object*>{w}));
  EXPECT_TRUE(UNDO_QK_ask_mark_exist(mark));  // the mark stays, so one can undo to it again
  EXPECT_TRUE(w->NeedsUndoLog());             // a new step began
  EXPECT_NO_THROW(OM_check_world());
  EXPECT_NO_THROW(UNDO_QK_check_recyclable());
}

TEST_F(Undo, UndoRemovesCreatedObjectsAndBringsBackDeletedOnesWithTheirTags) {
  Widget* keep = NewWidget();
  Widget* gone = NewWidget();
  Widget* owned = NewWidget();
  Kora::OM::Set* set = OM_create_tag_set();
  OM_set_text(gone, Widget::labelAttId, "gone");
  gone->names.SetLength(1);
  gone->names.SetValue(0, "deep");
  OM_set_pointer(gone, Widget::buddyAttId, keep);
  OM_set_pointer(gone, Widget::partOfAttId, owned);
  OM_set_pointer(keep, Widget::buddyAttId, gone);
  OM_insert_into_tag_set(set, gone->GetTag());
  tag_t gone_tag = gone->GetTag(), owned_tag = owned->GetTag();

  int mark = UNDO_QK_set_mark(UNDO_QK_invisible, nullptr);
  tag_t fresh_tag = NewWidget()->GetTag();
  OM_set_pointer(keep, Widget::buddyAttId, TAG_ask_pointer_of_tag(fresh_tag));
  OM_delete_object(gone);  // owned goes with it
  ASSERT_EQ(TAG_ask_pointer_of_tag(owned_tag), nullptr);
  ASSERT_EQ(set->Count(), 0);

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), UNDO_QK_REQ_OK);
  EXPECT_EQ(TAG_ask_pointer_of_tag(fresh_tag), nullptr);
  auto* back = Kora::OM::TagToTypedPointer<Widget>(gone_tag, WidgetClassId);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->label, "gone");
  EXPECT_STREQ(back->names.GetText(0), "deep");
  EXPECT_EQ(back->buddy, keep);
  EXPECT_EQ(keep->buddy, back);  // references to the re-created object point at its new self
  EXPECT_EQ(back->part_of, TAG_ask_pointer_of_tag(owned_tag));
  EXPECT_NE(back->part_of, nullptr);
  EXPECT_EQ(set->Members(), (std::vector<tag_t>{gone_tag}));
  EXPECT_TRUE(set->Contains(gone_tag));  // the set's index follows the undo
  EXPECT_EQ(OM_ask_owning_part(back), part_);
  EXPECT_NO_THROW(OM_check_world());
}

TEST_F(Undo, NestedMarksUndoAndDeleteInOrder) {
  Widget* w = NewWidget();
  int m1 = UNDO_QK_set_mark(UNDO_QK_visible, "one");
  OM_set_int(w, Widget::countAttId, 1);
  int m2 = UNDO_QK_set_mark(UNDO_QK_invisible, "two");
  OM_set_int(w, Widget::countAttId, 2);
  int m3 = UNDO_QK_set_mark(UNDO_QK_visible, "three");
  OM_set_int(w, Widget::countAttId, 3);
  EXPECT_EQ(UNDO_QK_ask_last_mark(), m3);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 3);

  EXPECT_EQ(UNDO_QK_undo_to_mark(m2), UNDO_QK_REQ_OK);
  EXPECT_EQ(w->count, 1);  // the state when m2 was set
  EXPECT_FALSE(UNDO_QK_ask_mark_exist(m3));
  OM_set_int(w, Widget::countAttId, 4);
  // Deleting a middle mark keeps its changes undoable to the mark before.
  EXPECT_EQ(UNDO_QK_delete_mark(m2), UNDO_QK_REQ_OK);
  EXPECT_EQ(w->count, 4);
  EXPECT_EQ(UNDO_QK_undo_to_mark(m1), UNDO_QK_REQ_OK);
  EXPECT_EQ(w->count, kCountDefault);
  EXPECT_EQ(UNDO_QK_delete_mark(m1), UNDO_QK_REQ_OK);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);

  EXPECT_EQ(UNDO_QK_undo_to_mark(m1), UNDO_QK_ERR_NO_SUCH_MARK);
  EXPECT_EQ(UNDO_QK_delete_mark(m1), UNDO_QK_ERR_NO_SUCH_MARK);
  OM_EXPECT_CODE(UNDO_QK_undo_to_mark_no_status(m1), UNDO_QK_ERR_NO_SUCH_MARK);
  EXPECT_EQ(UNDO_QK_undo_to_last_mark(0), UNDO_QK_ERR_NO_MARK_OF_TYPE);

  // The last visible mark, and marks of importance.
  int v = UNDO_QK_set_mark(UNDO_QK_visible, "v");
  OM_set_int(w, Widget::countAttId, 5);
  int i = UNDO_QK_set_mark(UNDO_QK_invisible, "i");
  OM_set_int(w, Widget::countAttId, 6);
  int important = -1;
  EXPECT_EQ(UNDO_QK_ask_latest_important_mark(&important), UNDO_QK_ERR_NO_MARK_OF_TYPE);
  bool was = true;
  EXPECT_EQ(UNDO_QK_set_mark_importance(v, true, &was), UNDO_QK_REQ_OK);
  EXPECT_FALSE(was);
  EXPECT_EQ(UNDO_QK_ask_latest_important_mark(&important), UNDO_QK_REQ_OK);
  EXPECT_EQ(important, v);
  EXPECT_EQ(UNDO_QK_undo_to_last_mark(1), UNDO_QK_REQ_OK);
  EXPECT_EQ(w->count, kCountDefault);
  EXPECT_FALSE(UNDO_QK_ask_mark_exist(i));
  // Deleting to a mark keeps every change.
  OM_set_int(w, Widget::countAttId, 8);
  UNDO_QK_set_mark(UNDO_QK_visible, "later");
  EXPECT_EQ(UNDO_QK_delete_to_mark(v), UNDO_QK_REQ_OK);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  EXPECT_EQ(w->count, 8);
}

struct ActionLog {
  std::vector<std::string> events;
  int mark_status = 0;
};
ActionLog* g_actions = nullptr;

struct ActionRecord {
  std::string name;
};

// The undo system owns a record until it calls one of the two actions, which frees it.
void UndoAction(void* record) {
  std::unique_ptr<ActionRecord> r(static_cast<ActionRecord*>(record));
  g_actions->events.push_back("undo " + r->name);
  UNDO_QK_set_mark(UNDO_QK_visible, "inside", &g_actions->mark_status);  // refused while undoing
}
void DiscardAction(void* record) {
  std::unique_ptr<ActionRecord> r(static_cast<ActionRecord*>(record));
  g_actions->events.push_back("discard " + r->name);
}
void* Record(const char* name) { return std::make_unique<ActionRecord>(ActionRecord{name}).release(); }

TEST_F(Undo, UndoActionsRunOnUndoAndDiscardActionsWhenTheStepIsGone) {
  ActionLog log;
  g_actions = &log;
  UNDO_set_handler(UndoAction, DiscardAction, Record("unmarked"));
  EXPECT_EQ(log.events, (std::vector<std::string>{"discard unmarked"}));  // no mark: at once

  int m1 = UNDO_QK_set_mark(UNDO_QK_visible, "m1");
  UNDO_set_handler(UndoAction, DiscardAction, Record("a"));
  int m2 = UNDO_QK_set_mark(UNDO_QK_visible, "m2");
  UNDO_set_handler(UndoAction, DiscardAction, Record("b"));
  UNDO_set_handler(UndoAction, DiscardAction, Record("c"));
  log.events.clear();
  EXPECT_EQ(UNDO_QK_undo_to_mark(m2), UNDO_QK_REQ_OK);
  EXPECT_EQ(log.events, (std::vector<std::string>{"undo c", "undo b"}));  // newest first
  EXPECT_EQ(log.mark_status, UNDO_QK_ERR_UNDO_IN_PROGRESS);
  log.events.clear();
  EXPECT_EQ(UNDO_QK_delete_mark(m2), UNDO_QK_REQ_OK);
  EXPECT_TRUE(log.events.empty());  // "a" can still be undone to m1
  EXPECT_EQ(UNDO_QK_delete_mark(m1), UNDO_QK_REQ_OK);
  EXPECT_EQ(log.events, (std::vector<std::string>{"discard a"}));

  // Trimmed history discards what only the trimmed mark could undo.
  log.events.clear();
  UNDO_QK_set_history_limit(2);
  UNDO_QK_set_mark(UNDO_QK_visible, "t1");
  UNDO_set_handler(UndoAction, DiscardAction, Record("t"));
  UNDO_QK_set_mark(UNDO_QK_visible, "t2");
  EXPECT_TRUE(log.events.empty());
  UNDO_QK_set_mark(UNDO_QK_visible, "t3");
  EXPECT_EQ(log.events, (std::vector<std::string>{"discard t"}));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 2);
  // An undo action without a discard action simply stays with the undo system until then.
  UNDO_set_handler(UndoAction, nullptr, Record("kept"));
  log.events.clear();
  EXPECT_EQ(UNDO_QK_undo_to_last_mark(0), UNDO_QK_REQ_OK);
  EXPECT_EQ(log.events, (std::vector<std::string>{"undo kept"}));
  g_actions = nullptr;
}

struct Seen {
  std::vector<int> marks;
};
int RecordMark(int mark, void* data) {
  static_cast<Seen*>(data)->marks.push_back(mark);
  return 0;
}

TEST_F(Undo, MiscellaneousCallbacksHearMarksByKindFilterAndUntilUnregistered) {
  Seen any, visible, undone;
  int any_id = 0, visible_id = 0, undone_id = 0;
  ASSERT_EQ(UNDO_QK_register_misc_cb(UNDO_QK_MISC_MARK_SET, UNDO_QK_ANY_MARK, UNDO_QK_any_visibility, RecordMark, &any,
                                     &any_id),
            UNDO_QK_REQ_OK);
  ASSERT_EQ(UNDO_QK_register_misc_cb(UNDO_QK_MISC_MARK_SET, UNDO_QK_ANY_MARK, UNDO_QK_visible, RecordMark, &visible,
                                     &visible_id),
            UNDO_QK_REQ_OK);
  EXPECT_NE(any_id, visible_id);
  int a = UNDO_QK_set_mark(UNDO_QK_invisible, "a");
  int b = UNDO_QK_set_mark(UNDO_QK_visible, "b");
  ASSERT_EQ(UNDO_QK_register_misc_cb(UNDO_QK_MISC_UNDONE, a, UNDO_QK_any_visibility, RecordMark, &undone, &undone_id),
            UNDO_QK_REQ_OK);
  EXPECT_EQ(any.marks, (std::vector<int>{a, b}));
  EXPECT_EQ(visible.marks, (std::vector<int>{b}));
  UNDO_QK_undo_to_mark(b);
  UNDO_QK_undo_to_mark(a);
  EXPECT_EQ(undone.marks, (std::vector<int>{a}));  // only the mark it asked for

  EXPECT_EQ(UNDO_QK_unregister_misc_cb(any_id), UNDO_QK_REQ_OK);
  UNDO_QK_set_mark(UNDO_QK_visible, "c");
  EXPECT_EQ(any.marks.size(), 2u);
  EXPECT_EQ(visible.marks.size(), 2u);
  EXPECT_EQ(UNDO_QK_unregister_misc_cb(any_id), UNDO_QK_ERR_NO_SUCH_CALLBACK);
  EXPECT_EQ(UNDO_QK_unregister_misc_cb(visible_id), UNDO_QK_REQ_OK);
  EXPECT_EQ(UNDO_QK_unregister_misc_cb(undone_id), UNDO_QK_REQ_OK);
  int id = 0;
  EXPECT_EQ(UNDO_QK_register_misc_cb(UNDO_QK_MISC_MARK_SET, UNDO_QK_ANY_MARK, 2, nullptr, nullptr, &id),
            UNDO_QK_ERR_BAD_ARGUMENT);
  EXPECT_EQ(UNDO_QK_register_misc_cb(9, UNDO_QK_ANY_MARK, 2, RecordMark, nullptr, &id), UNDO_QK_ERR_BAD_ARGUMENT);
}

struct CommonBlock {
  int words[4];
  double reals[2];
};
CommonBlock g_block = {{1, 2, 3, 4}, {0.5, 1.5}};
int g_flag = 0;

TEST_F(Undo, SavedBytesAndModuleRegionsComeBack) {
  int module = 0;
  ASSERT_EQ(UNDO_QK_log_om_module(2, &module), UNDO_QK_REQ_OK);
  ASSERT_EQ(UNDO_QK_add_module_region(module, &g_block, sizeof g_block), UNDO_QK_REQ_OK);
  EXPECT_EQ(UNDO_QK_add_module_region(module + 100, &g_block, sizeof g_block), UNDO_QK_ERR_NO_SUCH_MODULE);
  UNDO_save_bytes(&g_flag, sizeof g_flag);  // no mark: nothing to keep
  int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "blocks");
  ASSERT_EQ(UNDO_QK_log_module(module), UNDO_QK_REQ_OK);
  g_block.words[2] = 30;
  g_block.reals[1] = 9.0;
  UNDO_save_bytes(&g_flag, sizeof g_flag);
  g_flag = 1;
  UNDO_save_bytes(&g_flag, sizeof g_flag);  // the first save of the step is kept
  g_flag = 2;
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), UNDO_QK_REQ_OK);
  EXPECT_EQ(g_block.words[2], 3);
  EXPECT_EQ(g_block.reals[1], 1.5);
  EXPECT_EQ(g_flag, 0);
}

TEST_F(Undo, UndoMemoryIsCountedAndReleased) {
  Widget* w = NewWidget();
  uint64_t base = 0, undo_max = 0;
  OM_ask_statistics(nullptr, nullptr, &base, nullptr);
  UNDO_QK_set_mark(UNDO_QK_visible, "big");
  w->names.SetLength(100);
  for (int i = 0; i < 100; ++i) w->names.SetValue(i, "a text long enough to weigh something");
  UNDO_QK_set_mark(UNDO_QK_visible, "big2");
  w->names.SetLength(0);  // the snapshot keeps copies of all hundred texts
  uint64_t logged = 0;
  OM_ask_statistics(nullptr, nullptr, &logged, &undo_max);
  EXPECT_GT(logged, base + 100 * 37);
  EXPECT_GE(undo_max, logged);
  EXPECT_NO_THROW(UNDO_QK_check_recyclable());
  UNDO_QK_delete_all_marks();
  uint64_t after = 0;
  OM_ask_statistics(nullptr, nullptr, &after, nullptr);
  EXPECT_EQ(after, base);
}

TEST_F(Undo, UndoTakesBackAPartAndTheWorkPart) {
  int mark = UNDO_QK_set_mark(UNDO_QK_visible, "new part");
  tag_t other = PART_create("undo_made_part", PART_UNITS_INCH);
  ASSERT_EQ(CONTEXT_ask_work_part(), other);
  Widget* w = NewWidget();
  EXPECT_EQ(OM_ask_owning_part(w), other);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), UNDO_QK_REQ_OK);
  EXPECT_FALSE(PART_is_part(other));
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
  EXPECT_EQ(PART_find_part("undo_made_part"), NULL_TAG);
  EXPECT_NO_THROW(CONTEXT_check_world());

  // Closing a part is undone as well: the part and its objects come back with their tags.
  Widget* mine = NewWidget();
  tag_t closing = PART_create("undo_closed_part", PART_UNITS_MM);
  Widget* inside = NewWidget();
  OM_set_pointer(mine, Widget::buddyAttId, inside);
  OM_set_pointer(inside, Widget::buddyAttId, mine);
  tag_t inside_tag = inside->GetTag();
  mark = UNDO_QK_set_mark(UNDO_QK_visible, "close");
  PART_close(closing);
  ASSERT_EQ(mine->buddy, nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), UNDO_QK_REQ_OK);
  ASSERT_TRUE(PART_is_part(closing));
  EXPECT_STREQ(PART_ask_name(closing), "undo_closed_part");
  EXPECT_EQ(CONTEXT_ask_work_part(), closing);
  auto* back = Kora::OM::TagToTypedPointer<Widget>(inside_tag, WidgetClassId);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(OM_ask_owning_part(back), closing);
  EXPECT_EQ(back->buddy, mine);
  EXPECT_EQ(mine->buddy, back);
  EXPECT_NO_THROW(OM_check_world());
}

}  // namespace
}  // namespace omtest
