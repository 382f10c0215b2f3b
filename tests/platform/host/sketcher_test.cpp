// The sketcher stand-in and the services it leans on: settings of the session and of each sketch,
// a part's sketch colours kept with the part, declared attribute ranges, the automation update
// guard, deleting what is logged without an update, and the event source's connections.
#include <kora/error.h>
#include <kora/event_source.h>
#include <kora/jautl_update.h>
#include <kora/om_attribute_ranges.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sketcher.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <support/records_fixture.h>

#include <stdexcept>
#include <vector>

namespace records_test {
namespace {

class Sketcher : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    SKETCHER__reset_session();
    JAUTL_UPDATE__reset_calls();
  }
  void TearDown() override {
    SKETCHER__reset_session();
    RecordsFixture::TearDown();
  }
};

TEST_F(Sketcher, GroupConstraintsAreEvaluatedAgainAfterTheirGroupChangesAndGoWithIt) {
  using Kora::Sketch::CS2GroupConstraint;
  const tag_t sketch = SKET_create(part_, "SKETCH_000");
  const tag_t group = NewEntity(), other = NewEntity();
  CS2GroupConstraint* constraint = CS2GroupConstraint::Create(SKET_ask_cs_of_sketch(sketch), group);
  const tag_t constraint_tag = constraint->askTag();
  EXPECT_EQ(CS2GroupConstraint::AskConstraintsOfGroup(TAG_ask_pointer_of_tag(group)),
            std::vector<CS2GroupConstraint*>{constraint});
  EXPECT_FALSE(constraint->NeedsEvaluation());
  CS2GroupConstraint::PropagateGroupEdit(TAG_ask_pointer_of_tag(other));
  EXPECT_FALSE(constraint->NeedsEvaluation()) << "an edit of another group owes it nothing";

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "group edit");
  CS2GroupConstraint::PropagateGroupEdit(TAG_ask_pointer_of_tag(group));
  EXPECT_TRUE(constraint->NeedsEvaluation());
  EXPECT_EQ(Kora::Sketch::AskTaskSessionSketchList(), std::vector<tag_t>{sketch});
  UNDO_QK_undo_to_mark(mark);
  EXPECT_FALSE(constraint->NeedsEvaluation());

  OM_delete_object_of_tag(group);
  EXPECT_EQ(TAG_ask_pointer_of_tag(constraint_tag), nullptr) << "the constraint goes with its group";
  EXPECT_EQ(ErrorCodeOf([&] { CS2GroupConstraint::Create(SKET_ask_cs_of_sketch(sketch), NULL_TAG); }),
            OM_ERR_BAD_ARGUMENT);
}

TEST_F(Sketcher, ASketchTakesTheSessionSettingsWhenMadeAndKeepsItsOwn) {
  SKUTIL_set_dim_text_type(NULL_TAG, SKUTIL_DIM_TEXT_VALUE);
  Kora::Sketch::SetDisplayObjectNameState(NULL_TAG, true);
  const tag_t sketch = SKET_create(part_, "SKETCH_000");
  EXPECT_EQ(SKUTIL_ask_dim_text_type(sketch), SKUTIL_DIM_TEXT_VALUE);
  EXPECT_TRUE(Kora::Sketch::GetDisplayObjectNameState(sketch));
  SKUTIL_set_dim_text_type(sketch, SKUTIL_DIM_TEXT_NAME);
  EXPECT_EQ(SKUTIL_ask_dim_text_type(NULL_TAG), SKUTIL_DIM_TEXT_VALUE);
  EXPECT_EQ(ErrorCodeOf([&] { SKUTIL_set_dim_text_type(sketch, static_cast<SKUTIL_dim_text_type_t>(3)); }),
            SKETCHER_ERR_BAD_VALUE);
  EXPECT_EQ(ErrorCodeOf([&] { SKUTIL_ask_dim_text_type(part_); }), SKETCHER_ERR_NOT_SKETCH);
  EXPECT_EQ(SKET_ask_prototype(sketch), sketch);
  EXPECT_NE(SKET_ask_cs_of_sketch(sketch), NULL_TAG);
}

TEST_F(Sketcher, PartSketchColoursAreThePartsAndUndo) {
  EXPECT_EQ(Kora::Sketch::AskFrozenColor(part_), 130);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "colours");
  Kora::Sketch::SetFrozenColor(part_, 42);
  SKUTIL_set_dof_color(part_, 5);
  EXPECT_EQ(Kora::Sketch::AskFrozenColor(part_), 42);
  EXPECT_EQ(SKUTIL_ask_dof_color(part_), 5);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(Kora::Sketch::AskFrozenColor(part_), 130);
  EXPECT_EQ(ErrorCodeOf([] { SKUTIL_ask_curve_color(NULL_TAG); }), PART_ERR_NOT_A_PART);
}

TEST_F(Sketcher, DeclaredRangesBoundRealAttributes) {
  // A sketch read from a file is made by the object manager alone: the ranges hold for it before
  // any sketch has been created in the session (ctest runs each test in a process of its own).
  const auto* restored = static_cast<Kora::SKETCH_new_sketch*>(OM_create_object(Kora::SKETCH_new_sketchClassId));
  const auto* restored_cs =
      static_cast<Kora::CS2_constraint_system*>(OM_create_object(Kora::CS2_constraint_systemClassId));
  EXPECT_FALSE(Kora::OM::CheckAttributeValue(*restored, Kora::SKETCH_new_sketch::m_dimensionTextScaleAttId, -1.0));
  EXPECT_FALSE(Kora::OM::CheckAttributeValue(*restored, Kora::SKETCH_new_sketch::m_fixedTextHeightAttId, 0.0));
  EXPECT_FALSE(
      Kora::OM::CheckAttributeValue(*restored_cs, Kora::CS2_constraint_system::m_constraintSymbolSizeAttId, 0.0));

  const tag_t sketch = SKET_create(part_, "SKETCH_000");
  const Kora::SKETCH_new_sketch& object = *SKET_ask_sketch(sketch);
  const auto& scale = Kora::SKETCH_new_sketch::m_dimensionTextScaleAttId;
  EXPECT_TRUE(Kora::OM::CheckAttributeValue(object, scale, 0.01));
  EXPECT_FALSE(Kora::OM::CheckAttributeValue(object, scale, 100.5));
  EXPECT_EQ(ErrorCodeOf([&] { Kora::OM::ThrowAttributeOutOfRange(object, scale, 100.5); }),
            OM_ERR_ATTRIBUTE_OUT_OF_RANGE);
  // An attribute of another class is no attribute of the sketch.
  EXPECT_EQ(ErrorCodeOf([&] {
              Kora::OM::CheckAttributeValue(object, Kora::CS2_constraint_system::m_constraintSymbolSizeAttId, 1.0);
            }),
            OM_ERR_BAD_ATTRIBUTE);
}

TEST_F(Sketcher, TheUpdateGuardMarksAChangeOnlyWhenTheSessionHasNoMark) {
  ASSERT_EQ(UNDO_QK_ask_mark_count(), 0);
  JAUTL_UPDATE__ensure_update_protected("first change");
  ASSERT_EQ(UNDO_QK_ask_mark_count(), 1);
  EXPECT_STREQ(UNDO_QK_ask_mark_name(UNDO_QK_ask_last_mark()), "first change");
  JAUTL_UPDATE__ensure_update_protected("second change");
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 1);
  EXPECT_EQ(JAUTL_UPDATE__ask_calls().count, 2);
  EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, "second change");
}

TEST_F(Sketcher, DeletingLoggedObjectsLeavesTheUpdateLogAlone) {
  const tag_t doomed = SKET_create(part_, "SKETCH_000");
  const tag_t updated = SKET_create(part_, "SKETCH_001");
  UPDATE_log_object_to_delete(doomed);
  UPDATE_log_entity_to_update(updated);
  EXPECT_EQ(UPDATE_do_delete_no_update(), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(doomed), nullptr);
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{updated});
  UPDATE_clear_logs();
}

TEST(EventSource, HandlersRunInOrderAndLeaveAfterTheOutermostRaise) {
  Kora::System::EventSource<int> event;
  std::vector<int> calls;
  int second = 0;
  event.Connect([&](int v) {
    calls.push_back(v);
    event.Disconnect(second);  // still listed, not called again, until the raise ends
  });
  second = event.Connect([&](int v) { calls.push_back(10 * v); });
  const int third = event.Connect([&](int) { throw std::runtime_error("handler failed"); });
  event.SetEnabled(third, false);
  event.Raise(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_EQ(event.HandlerCount(), 2);
  event.SetEnabled(third, true);
  EXPECT_THROW(event.Raise(2), std::runtime_error);
  EXPECT_EQ(event.HandlerCount(), 2);
}

}  // namespace
}  // namespace records_test
