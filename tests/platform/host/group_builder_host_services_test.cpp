// Host services the group builder relies on: the selection object and the selection list's array
// operations (journalled, replayed, undone), the diagnostics service, locked drawing views, the
// update's log of created entities, and the sketch taking objects back.
#include <kora/curve_entities.h>
#include <kora/diagnostics.h>
#include <kora/drawing_view_locks.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/part_navigator.h>
#include <kora/select_object.h>
#include <kora/select_object_list.h>
#include <kora/sketcher.h>
#include <kora/sketcher_session.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <support/records_fixture.h>

#include <algorithm>

namespace records_test {
namespace {

class GroupBuilderHostServices : public RecordsFixture {
 protected:
  // The journal and the logged diagnostics are reached through static calls and so outlive a
  // fixture object. They are emptied first because the tests count records and entries from zero.
  void SetUp() override {
    RecordsFixture::SetUp();
    Kora::JAM::Journal::Clear();
    Kora::Diagnostic::ClearLoggedDiagnostics();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    Kora::Diagnostic::ClearLoggedDiagnostics();
    SKETCHER__clear_update_log();
    RecordsFixture::TearDown();
  }
  // Gives a line of length 1 parallel to y; different x values keep the lines of one test apart.
  tag_t Line(double x) const {
    const double a[3] = {x, 0, 0}, b[3] = {x, 1, 0};
    return CURVE_create_line(part_, a, b);
  }
  // Looks an interface up by its class name in the journalled or the unjournalled registry. The
  // dynamic_cast gives null both when nothing is found and when the object found is of another
  // interface type.
  template <class Interface>
  static Interface* InterfaceOf(const char* class_name, bool journalled) {
    auto* found = journalled ? Kora::JAM::ClassInitializer::GetJournalledInterface(class_name)
                             : Kora::JAM::ClassInitializer::GetUnjournalledInterface(class_name);
    return dynamic_cast<Interface*>(found);
  }
};

TEST_F(GroupBuilderHostServices, ASelectionHoldsOneLiveObjectUntilItIsDeleted) {
  Kora::SELECT_OBJECT* selection = Kora::SELECT_OBJECTFactory::Create(nullptr);
  const tag_t line = Line(0), other = Line(1);
  auto* journalled = InterfaceOf<Kora::SelectObject_Interface>("QVOpen.SelectObject", true);
  ASSERT_NE(journalled, nullptr);
  ASSERT_EQ(journalled->SetValue(selection, line), 0);
  tag_t held = NULL_TAG;
  ASSERT_EQ(journalled->GetValue(selection, &held), 0);
  EXPECT_EQ(held, line);
  // Reading is journalled as well as writing: one set and one get make two records, and the set is
  // filed under the property's name, Value.
  ASSERT_EQ(Kora::JAM::Journal::Records().size(), 2u);
  EXPECT_EQ(Kora::JAM::Journal::Records()[0].method, "Value");

  // The mark is set while the selection holds line, so undoing the direct call below must bring
  // line back.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "select");
  selection->SetValue(other);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(selection->GetValue(), line) << "undone";

  // A tag that belongs to no live object is refused with an exception here, while the journalled
  // call at the end of the test turns its failure into a return code.
  EXPECT_EQ(ErrorCodeOf([&] { selection->SetValue(999999); }), Kora::SELECT_ERR_BAD_OBJECT);
  OM_delete_object_of_tag(line);
  EXPECT_EQ(selection->GetValue(), NULL_TAG) << "the deleted object leaves the selection";
  EXPECT_NE(journalled->SetValue(nullptr, other), 0) << "no selection is answered as a code";
}

TEST_F(GroupBuilderHostServices, ListArraysAreAddedAndRemovedInOneJournalledCall) {
  Kora::SELECT_OBJECT_list* list = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false);
  const tag_t a = Line(0), b = Line(1), c = Line(2);
  auto* journalled = InterfaceOf<Kora::SelectObjectList_Interface>("QVOpen.SelectObjectList", true);
  const tag_t three[] = {a, b, c};
  ASSERT_EQ(journalled->AddObjects(list, 3, three), 0);
  // The removal lists its objects in another order than they were added: they are matched by tag,
  // not by position.
  const tag_t two[] = {c, a};
  ASSERT_EQ(journalled->RemoveObjects(list, 2, two), 0);
  EXPECT_EQ(list->GetObjects(), std::vector<tag_t>{b});
  // Two calls make two records, not one for each of the five tags passed.
  ASSERT_EQ(Kora::JAM::Journal::Records().size(), 2u);
  EXPECT_EQ(Kora::JAM::Journal::Records()[0].operands.back().tags, (std::vector<tag_t>{a, b, c}));

  // Replaying the two calls on the list gives the same list again.
  const auto records = Kora::JAM::Journal::Records();
  // Emptied first, so that the b found at the end can only come from the replay: a, b and c added,
  // then c and a removed.
  list->Clear();
  const Kora::JAM::ReplayOutcome outcome = Kora::JAM::Journal::Replay(records);
  ASSERT_EQ(outcome.records.size(), 2u);
  EXPECT_EQ(list->GetObjects(), std::vector<tag_t>{b});
}

TEST_F(GroupBuilderHostServices, DiagnosticsKeepTheirCodeTextAndShownObjects) {
  const tag_t line = Line(0);
  const Kora::Diagnostic::DiagnosticsFactory factory;
  // A null tag and a tag of no live object both give null instead of throwing.
  EXPECT_EQ(factory.CreatePersistentDisplayData(NULL_TAG), nullptr);
  EXPECT_EQ(factory.CreatePersistentDisplayData(999999), nullptr);
  std::vector<std::unique_ptr<Kora::Diagnostic::DisplayData>> data;
  data.push_back(factory.CreatePersistentDisplayData(line));
  // The list of display data is moved in, so the log entry takes over what it holds; data is not
  // used again.
  Kora::Diagnostic::LogDiagnostic(4090005, "late body", std::move(data), NULL_TAG, 0);
  Kora::Diagnostic::LogDiagnostic(674610, "finish symbol", {}, NULL_TAG, 0);
  const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].code, 4090005);
  EXPECT_EQ(logged[0].text, "late body");
  // The entry answers with the tag of the object shown, not with the display data it was given.
  EXPECT_EQ(logged[0].shown, std::vector<tag_t>{line});
  EXPECT_TRUE(logged[1].shown.empty());
  Kora::Diagnostic::ClearLoggedDiagnostics();
  EXPECT_TRUE(Kora::Diagnostic::AskLoggedDiagnostics().empty());
}

TEST_F(GroupBuilderHostServices, AnObjectIsInALockedViewWhileOneOfItsViewsIsLocked) {
  const tag_t line = Line(0), model = Line(1);
  const tag_t front = VIEW_create(part_, "FRONT", true), side = VIEW_create(part_, "SIDE", true);
  VDG_make_dependent(line, front);
  // The line depends on two views and only this second one gets locked, so looking at the first
  // view alone would give the wrong answer.
  VDG_make_dependent(line, side);
  EXPECT_FALSE(Kora::Drawing::ViewMember::IsViewDependentObjectInLockedView(line));
  // Set before the lock, because the lock is expected to be part of what an undo takes back.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "lock");
  VIEW_set_locked(side, true);
  EXPECT_TRUE(Kora::Drawing::ViewMember::IsViewDependentObjectInLockedView(line)) << "its second view";
  EXPECT_FALSE(Kora::Drawing::ViewMember::IsViewDependentObjectInLockedView(model)) << "model geometry";
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(VIEW_is_locked(side)) << "the lock is undone";
  // The lock belongs to the view: no other tag can carry one.
  EXPECT_EQ(ErrorCodeOf([&] { VIEW_set_locked(line, true); }), VIEW_ERR_NOT_A_VIEW);
  EXPECT_FALSE(VIEW_is_locked(line));
}

TEST_F(GroupBuilderHostServices, TheUpdateShowsTheEntitiesLoggedCreatedThatStillLive) {
  const tag_t kept = Line(0), gone = Line(1);
  // Empties the navigator's list, so that what is read at the end was put there by this update.
  PN_clear_updated_objects();
  UPDATE_log_entity_created(kept);
  UPDATE_log_entity_created(gone);
  // Logging an entity again neither repeats it nor moves it: the order stays kept, gone.
  UPDATE_log_entity_created(kept);
  EXPECT_EQ(UPDATE_ask_entities_created(), (std::vector<tag_t>{kept, gone}));
  // Now gone is in both the created log and the delete log. The update deletes it, so only kept
  // reaches the navigator.
  UPDATE_log_entity_to_delete(gone);
  UPDATE_do_update();
  EXPECT_EQ(PN_ask_created_objects(), std::vector<tag_t>{kept});
  // The update also empties the created log, so the next one does not show the same entities
  // again.
  EXPECT_TRUE(UPDATE_ask_entities_created().empty());
}

TEST_F(GroupBuilderHostServices, ASketchTakesObjectsBackAndRefusesAnythingElse) {
  const tag_t sketch = SKET_create(part_, "SKETCH_000");
  const tag_t a = Line(0), b = Line(1);
  auto* sketches = InterfaceOf<Kora::ISketch_Interface>("QVOpen.Sketch", true);
  const tag_t two[] = {a, b};
  ASSERT_EQ(sketches->AddObjects(sketch, 2, two), 0);
  // The tag given as the sketch is a line, and the refusal comes back as a code.
  EXPECT_EQ(sketches->AddObjects(a, 2, two), SKETCHER_ERR_NOT_SKETCH);
  // Just one entry: the refused call left nothing in the sketcher's log.
  ASSERT_EQ(SKETCHER__ask_added_objects().size(), 1u);
  EXPECT_EQ(SKETCHER__ask_added_objects()[0], std::make_pair(sketch, std::vector<tag_t>{a, b}));
  EXPECT_EQ(Kora::JAM::Journal::Records().back().method, "AddObjects");
}

}  // namespace
}  // namespace records_test
