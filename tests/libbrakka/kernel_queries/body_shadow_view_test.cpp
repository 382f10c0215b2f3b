// The body walk through a shadow part (other parts' bodies reported as shadow occurrences) and
// through a drawing view (its shadow, and whether it needs the bodies that are hidden).
#include <kora/assy.h>
#include <kora/dmv_facet.h>
#include <kora/es_shadow.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part_structure.h>
#include <kora/rm_hidden.h>
#include <kora/sx_view.h>
#include <kora/view.h>
#include <qx_body_cycle.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

// Returns false after each body so the walk carries on: the tests count on getting all four
// occurrences back. The data pointer has to be a vector of tag_t, which is what each caller in
// this file passes.
bool Collect(tag_t body, int, int, void* data) {
  static_cast<std::vector<tag_t>*>(data)->push_back(body);
  return false;
}

std::vector<tag_t> Walk(tag_t part, const Kora::Part::IBodyCycleStrategy& strategy) {
  std::vector<tag_t> tags;
  QX_for_all_bodies_in_part(part, true, Collect, &tags, strategy);
  return tags;
}

// The typed parameter matters for null: passing nullptr through it still selects the shadow part
// form of the walk, where the result is the real occurrences.
std::vector<tag_t> WalkShadow(tag_t part, const Kora::OCC_shadow_part* shadow) {
  std::vector<tag_t> tags;
  QX_for_all_bodies_in_part(part, true, Collect, &tags, shadow);
  return tags;
}

// The OCC functions take a shadow part by tag, while the walk and the strategies take the object,
// so the tests convert between the two here.
const Kora::OCC_shadow_part* ShadowObject(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::OCC_shadow_part>(tag, Kora::OCC_shadow_part::ThisClassId);
}

// A part with a block and a cylinder placed twice in a root part.
class BodyShadowViewTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    a_ = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
    b_ = MakeSolid(part_, KernelCylinder(0.05, 0.1));
    root_ = MakePart(PART_UNITS_MM);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double moved[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    one_ = ASSY_create_component(root_, part_, "ONE", identity, "");
    ASSY_create_component(root_, part_, "TWO", moved, "");
    const std::vector<tag_t> occs = OCC_ask_part_occs_in_part(part_, root_);
    ASSERT_EQ(occs.size(), 2u);
    // The nesting fixes the order the tests index by: real_[0] and real_[1] are the block and
    // cylinder of the first occurrence, real_[2] and real_[3] those of the second. The tests
    // compare walks with real_ position by position, so swapping the loops would break them.
    for (tag_t occ : occs) {
      for (tag_t body : {a_.body, b_.body}) real_.push_back(OCC_find_occurrence(occ, body, true));
    }
  }
  // The hidden states and the load setting are put back before the fixture itself is torn down. If
  // SetUp stopped at its size check, real_ is empty and the loop does nothing.
  void TearDown() override {
    for (tag_t t : real_) RM_set_hidden(t, false);
    DMV_facet_set_load_DMV_facet_rep_solid_on_update(false);
    QueriesFixture::TearDown();
  }

  // A member view of the root over a section whose parent is a facet view, set up so that every
  // condition for needing hidden bodies holds.
  tag_t SectionMemberView(tag_t shadow) {
    const tag_t parent = VIEW_create(root_, "PARENT", true);
    VIEW_set_facet_view(parent, true);
    const tag_t line = SX_create_sxline(parent, {one_});
    const tag_t view = VIEW_create(root_, "SECTION", true);
    // 82 still meets the version condition; the table of spoiled views uses 83 as the first value
    // tried that doesn't.
    VIEW_set_view_version(view, 82);
    SX_make_sxview(view, line);
    ES_SHADOW_set_shadow_for_view(view, shadow);
    // This setting belongs to no view, so it outlasts the one built here. Turning it on in every
    // call undoes the case that switches it off.
    DMV_facet_set_load_DMV_facet_rep_solid_on_update(true);
    return view;
  }

 public:  // the case table's functions reach these
  // Public because the table's functions get a pointer to this class while being written inside a
  // test's derived class, and protected members can't be reached through a base pointer from
  // there.
  tag_t part_ = NULL_TAG, root_ = NULL_TAG, one_ = NULL_TAG;
  tag_t spoiled_ = NULL_TAG;  // a view a case builds in place of the section member view
  QueriesSolid a_, b_;
  std::vector<tag_t> real_;  // body occurrences in walk order
};

TEST_F(BodyShadowViewTest, ShadowFormReportsOtherPartsBodiesAsShadowOccurrences) {
  const tag_t shadow = OCC_create_shadow_part(root_);
  const std::vector<tag_t> tags = WalkShadow(root_, ShadowObject(shadow));
  ASSERT_EQ(tags.size(), real_.size());
  for (size_t i = 0; i < tags.size(); ++i) {
    EXPECT_TRUE(OCC_is_shadow_occurrence(tags[i]));
    EXPECT_EQ(OCC_ask_real_occurrence(tags[i]), real_[i]);
    EXPECT_EQ(OCC_ask_shadow_part_of_occurrence(tags[i]), shadow);
    EXPECT_EQ(OCC_ask_prototype(tags[i]), OCC_ask_prototype(real_[i]));
  }
  EXPECT_EQ(WalkShadow(root_, ShadowObject(shadow)), tags);  // made once
  // Without a shadow part the real occurrences; the part's own bodies are never mapped.
  EXPECT_EQ(WalkShadow(root_, nullptr), real_);
  const tag_t own_shadow = OCC_create_shadow_part(part_);
  EXPECT_EQ(WalkShadow(part_, ShadowObject(own_shadow)), (std::vector<tag_t>{a_.body, b_.body}));

  // A hidden real occurrence hides its shadow.
  RM_set_hidden(real_[1], true);
  // Only tags[1] drops out. The other three keep the tags of the first walk, so hiding one body
  // doesn't remake its neighbours' shadows.
  EXPECT_EQ(WalkShadow(root_, ShadowObject(shadow)), (std::vector<tag_t>{tags[0], tags[2], tags[3]}));
}

TEST_F(BodyShadowViewTest, OccurrenceMappingGoesThroughTheRealOccurrence) {
  const tag_t first = OCC_create_shadow_part(root_);
  const tag_t second = OCC_create_shadow_part(root_);
  const Kora::Part::PartCycleStrategy to_first(ShadowObject(first));
  const Kora::Part::PartCycleStrategy to_second(ShadowObject(second));
  // The cast gives the null a type, so that the constructor taking a shadow part is the one
  // chosen.
  const Kora::Part::PartCycleStrategy plain(static_cast<const Kora::OCC_shadow_part*>(nullptr));
  EXPECT_EQ(to_first.AskShadowPartTag(), first);
  EXPECT_EQ(plain.AskShadowPartTag(), 0u);

  const tag_t in_first = to_first.MapOccurrence(real_[0]);
  EXPECT_EQ(to_first.MapOccurrence(in_first), in_first);
  // An occurrence already in one shadow part is first resolved to its real one and then mapped
  // into the other, so in_second leads back to real_[0] and not to in_first.
  const tag_t in_second = to_second.MapOccurrence(in_first);
  EXPECT_NE(in_second, in_first);
  EXPECT_EQ(OCC_ask_real_occurrence(in_second), real_[0]);
  EXPECT_EQ(plain.MapOccurrence(in_first), real_[0]);
  EXPECT_EQ(to_first.MapOccurrence(a_.body), a_.body);  // not an occurrence
}

TEST_F(BodyShadowViewTest, ViewThatNeedsHiddenBodiesReportsThemThroughItsShadow) {
  const tag_t shadow = OCC_create_shadow_part(root_);
  const tag_t view = SectionMemberView(shadow);
  // Hiding the first and last of the four makes the outcomes easy to tell apart: a walk that needs
  // hidden bodies gives all four, one that doesn't gives real_[1] and real_[2].
  RM_set_hidden(real_[0], true);
  RM_set_hidden(real_[3], true);

  const Kora::Part::ViewCycleStrategy strategy(view);
  EXPECT_TRUE(strategy.NeedsHiddenBodies());
  EXPECT_EQ(strategy.AskShadowPartTag(), shadow);
  const std::vector<tag_t> tags = Walk(root_, strategy);
  // Has to be an ASSERT, since the lines below index real_ and tags[0] by this size.
  ASSERT_EQ(tags.size(), real_.size());
  for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(OCC_ask_real_occurrence(tags[i]), real_[i]);
  EXPECT_EQ(OCC_ask_shadow_part_of_occurrence(tags[0]), shadow);

  // The view form of the walk builds the same strategy.
  std::vector<tag_t> by_view;
  QX_for_all_bodies_in_part(root_, true, Collect, &by_view, view);
  // Equal tags, not just equal counts: both walks end up at the same shadow occurrences.
  EXPECT_EQ(by_view, tags);
}

TEST_F(BodyShadowViewTest, OtherViewsSkipHiddenBodies) {
  const tag_t shadow = OCC_create_shadow_part(root_);
  RM_set_hidden(real_[0], true);
  RM_set_hidden(real_[3], true);
  struct Case {
    const char* what;
    // A plain function pointer, so the table's lambdas can't capture anything and get the fixture
    // as an argument instead.
    void (*spoil)(tag_t view, BodyShadowViewTest* t);
  };
  const Case cases[] = {
      {"modelling view",
       [](tag_t view, BodyShadowViewTest* t) {
         (void)view;
         const tag_t plain = VIEW_create(t->root_, "PLAIN", false);
         t->spoiled_ = plain;
         // The replacement view takes over the section view's shadow, because the loop expects
         // shadow occurrences from every case, this one included.
         ES_SHADOW_set_shadow_for_view(plain, ES_SHADOW_ask_shadow_for_view(view));
       }},
      {"newer view version", [](tag_t view, BodyShadowViewTest*) { VIEW_set_view_version(view, 83); }},
      {"parent not a facet view",
       [](tag_t view, BodyShadowViewTest*) {
         VIEW_set_facet_view(SX_ask_parent_view_of_sxline(SX_ask_sxline_of_sxview(view)), false);
       }},
      {"facet representations not loaded on update",
       [](tag_t, BodyShadowViewTest*) { DMV_facet_set_load_DMV_facet_rep_solid_on_update(false); }},
      {"no needed components",
       [](tag_t view, BodyShadowViewTest*) {
         const tag_t parent = SX_ask_parent_view_of_sxline(SX_ask_sxline_of_sxview(view));
         // The new section line keeps the same facet parent, so the empty component list is the
         // only condition that changes.
         SX_make_sxview(view, SX_create_sxline(parent, {}));
       }},
      {"section line of another parent view",
       [](tag_t view, BodyShadowViewTest* t) {
         const tag_t other = VIEW_create(t->root_, "OTHER", true);  // not a facet view
         SX_make_sxview(view, SX_create_sxline(other, {t->one_}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset the view left by the modelling case would be walked in all later cases,
    // and their own spoiling would go untested.
    spoiled_ = NULL_TAG;
    // A fresh view for each case, so that exactly one condition is spoiled at a time.
    const tag_t view = SectionMemberView(shadow);
    c.spoil(view, this);
    const Kora::Part::ViewCycleStrategy strategy(spoiled_ != NULL_TAG ? spoiled_ : view);
    EXPECT_FALSE(strategy.NeedsHiddenBodies());
    const std::vector<tag_t> tags = Walk(root_, strategy);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(OCC_ask_real_occurrence(tags[0]), real_[1]);
    EXPECT_EQ(OCC_ask_real_occurrence(tags[1]), real_[2]);
    // Skipping hidden bodies and mapping to the shadow are separate: the view fails the first
    // condition and still reports shadow occurrences.
    EXPECT_TRUE(OCC_is_shadow_occurrence(tags[0]));
  }

  // A view without a shadow reports the real occurrences; view 0 stays in the part.
  const tag_t bare = VIEW_create(root_, "BARE", true);
  EXPECT_EQ(Walk(root_, Kora::Part::ViewCycleStrategy(bare)), (std::vector<tag_t>{real_[1], real_[2]}));
  // The root holds only the two components and no bodies of its own, so a walk that doesn't go
  // down into them finds nothing.
  EXPECT_TRUE(Walk(root_, Kora::Part::ViewCycleStrategy(NULL_TAG)).empty());
}

}  // namespace
