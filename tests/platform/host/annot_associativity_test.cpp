// Annotation associativities: associations with an entity keep their annotation when the entity
// leaves its views, and those of a dead annotation no longer count.
#include <kora/annot_associativity.h>
#include <kora/om.h>
#include <kora/view.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

class AnnotAssociativityTest : public RecordsFixture {};

TEST_F(AnnotAssociativityTest, RemovingViewsKeepsTheAnnotationsOfTheEntityOnly) {
  using Kora::Annot::AssociativityUtils;
  const tag_t view = VIEW_create(part_, "FRONT", false);
  const tag_t curve = NewEntity(part_), other = NewEntity(part_);
  const tag_t note = NewEntity(part_), label = NewEntity(part_), gone = NewEntity(part_);
  // The note stands on two entities in the same view, so the checks below can tell a change made
  // for one entity from a change made for the whole annotation.
  AssociativityUtils::Add(note, curve, view);
  AssociativityUtils::Add(label, curve, NULL_TAG);
  AssociativityUtils::Add(gone, curve, view);
  AssociativityUtils::Add(note, other, view);
  // Three associations were added to the curve. Deleting this annotation leaves two in the answer,
  // though nothing removes its association explicitly.
  OM_delete_object_of_tag(gone);
  // Only the view is cleared: the record of the note stays, with NULL_TAG in place of the view.
  AssociativityUtils::RemoveViews(curve);
  const auto of_curve = AssociativityUtils::AskOfEntity(curve);
  ASSERT_EQ(of_curve.size(), 2u);
  EXPECT_EQ(of_curve[0].annotation, note);
  EXPECT_EQ(of_curve[0].view, NULL_TAG);
  EXPECT_EQ(of_curve[1].annotation, label);
  EXPECT_EQ(AssociativityUtils::AskOfEntity(other)[0].view, view);
  EXPECT_EQ(ErrorCodeOf([&] { AssociativityUtils::Add(note, NULL_TAG, view); }), ANNOT_ASSOC_ERR_BAD_OBJECT);
  // The tag is not null here, but its object was deleted above, so a null check alone would not
  // refuse it.
  EXPECT_EQ(ErrorCodeOf([&] { AssociativityUtils::Add(gone, curve, view); }), ANNOT_ASSOC_ERR_BAD_OBJECT);
}

}  // namespace
}  // namespace records_test
