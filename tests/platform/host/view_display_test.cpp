// The display's view state: the active view sequence, view members, layer visibility and global
// selectability, hides in drawing views, shadow display, dropped-edge groups, the scratch file read
// back through its work-file unit, refresh counts and the 4x4 inverse.
#include <kora/es_entity_display.h>
#include <kora/es_shadow.h>
#include <kora/mtx4.h>
#include <kora/occ_shadow.h>
#include <kora/rm_hidden.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <kora/view_display.h>
#include <kora/work_files.h>
#include <support/records_fixture.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace records_test {
namespace {

// These tests drive the display's view state through its public calls and read each change back
// through a different one: the active sequence by index, layers through dsp453, hides through
// VIEW_is_entity_visible, and scratch items through both the reader and the work file's record
// count. Views and entities are made in the fixture's part_. The display state belongs to the
// process and not to a test object, so TearDown resets it between tests. Refusals are compared by
// error code, mostly followed by a check that the earlier state still stands.
class ViewDisplayTest : public RecordsFixture {
 protected:
  // The display state is cleared first, before the base fixture undoes its own set-up.
  void TearDown() override {
    VIEW_DISPLAY__reset();
    RecordsFixture::TearDown();
  }
  // The view's members among the given entities, in the order the view answers them.
  static std::vector<tag_t> Members(tag_t view, const std::vector<tag_t>& among) {
    std::vector<tag_t> members;
    // NULL_TAG both starts the walk and ends it, and each member answered is the cursor for the
    // next call. Members outside the given list are skipped, so anything else the part holds does
    // not disturb the comparison.
    for (tag_t m = DSS_IIF_ask_next_member(view, NULL_TAG); m != NULL_TAG; m = DSS_IIF_ask_next_member(view, m)) {
      if (std::find(among.begin(), among.end(), m) != among.end()) members.push_back(m);
    }
    return members;
  }
};

TEST_F(ViewDisplayTest, TheActiveSequenceAnswersViewsFromIndexOne) {
  const tag_t a = VIEW_create(part_, "A", false), b = VIEW_create(part_, "B", true);
  DISPLAY_set_active_vseq({a, b});
  EXPECT_EQ(DISPLAY_ask_tag_of_active_vseq(1), a);
  EXPECT_EQ(DISPLAY_ask_tag_of_active_vseq(2), b);
  // With two views the valid indexes are 1 and 2, so zero, a negative index and one past the end
  // answer NULL_TAG without raising.
  for (int outside : {0, -1, 3}) EXPECT_EQ(DISPLAY_ask_tag_of_active_vseq(outside), NULL_TAG) << outside;
  // A sequence holding something that is no view is refused whole.
  EXPECT_EQ(ErrorCodeOf([&] { DISPLAY_set_active_vseq({b, NewEntity(part_)}); }), VIEW_DISPLAY_ERR_BAD_VIEW);
  // The refused list began with b, so a count of 2 with a still first proves that nothing of it
  // was taken over.
  EXPECT_EQ(DISPLAY_ask_n_active_views(), 2);
  EXPECT_EQ(DISPLAY_ask_tag_of_active_vseq(1), a);
}

TEST_F(ViewDisplayTest, AViewsMembersAreModelGeometryAndItsOwnViewDependents) {
  const tag_t view = VIEW_create(part_, "V", false), other = VIEW_create(part_, "W", false);
  const tag_t model = NewDisplayable(part_), here = NewDisplayable(part_), there = NewDisplayable(part_);
  // model is never made dependent, which is why it turns up in both views, while here and there
  // each turn up in one.
  VDG_make_dependent(here, view);
  VDG_make_dependent(there, other);
  const std::vector<tag_t> all{model, here, there};
  EXPECT_EQ(Members(view, all), (std::vector<tag_t>{model, here}));
  EXPECT_EQ(Members(other, all), (std::vector<tag_t>{model, there}));
  EXPECT_EQ(DSS_IIF_ask_next_member(model, NULL_TAG), NULL_TAG);  // no view
}

TEST_F(ViewDisplayTest, LayersAreVisiblePerViewAndSelectableEverywhere) {
  const tag_t view = VIEW_create(part_, "V", false), other = VIEW_create(part_, "W", false);
  DSS_VIEW_set_layer_visible(view, 12, false);
  // Starts at a value that is no answer, so a call that leaves it unwritten fails the comparison.
  int visible = -1;
  // Layer 12 is off in view alone: its neighbour 11 and the other view keep their visibility.
  // Layer 257 lies beyond the last layer and answers 0 instead of raising.
  for (auto [v, layer, expected] : {std::tuple{view, 12, 0}, {view, 11, 1}, {other, 12, 1}, {view, 257, 0}}) {
    dsp453(&v, &layer, &visible);
    EXPECT_EQ(visible, expected) << layer;
  }
  DSS_VIEW_set_layer_visible(view, 12, true);
  // dsp453 takes its inputs by address, so the layer number needs a variable.
  const int layer = 12;
  dsp453(&view, &layer, &visible);
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(ErrorCodeOf([&] { DSS_VIEW_set_layer_visible(view, -1, false); }), VIEW_DISPLAY_ERR_BAD_LAYER);
  EXPECT_EQ(ErrorCodeOf([&] { DSS_VIEW_set_layer_visible(NewEntity(part_), 1, false); }), VIEW_DISPLAY_ERR_BAD_VIEW);

  LAYER_set_global_selectable(33, false);
  unsigned int mask[LAYER_MASK_WORDS];
  LAYER_ask_global_selectable_mask(mask);
  // Layer n is bit n % 32 of word n / 32. Layer 33 is therefore bit 1 of word 1, the one bit
  // cleared there.
  EXPECT_EQ(mask[1], ~0u & ~(1u << 1));
  EXPECT_EQ(mask[0], ~0u);
  // 256 / 32 is word 8 and 256 % 32 is bit 0; the bits above it stand for no layer and stay clear.
  EXPECT_EQ(mask[LAYER_MAX / 32], 1u);  // layer 256 is the last
  EXPECT_EQ(ErrorCodeOf([] { LAYER_set_global_selectable(LAYER_MAX + 1, false); }), VIEW_DISPLAY_ERR_BAD_LAYER);
}

TEST_F(ViewDisplayTest, HidesOfAViewCountInDrawingViewsAndHidingEverywhereCountsInAll) {
  const tag_t model = VIEW_create(part_, "MODEL", false), drawing = VIEW_create(part_, "DRAWING", true);
  const tag_t hidden_here = NewDisplayable(part_), hidden_all = NewDisplayable(part_), plain = NewDisplayable(part_);
  ES_hide_in_view(hidden_here, drawing, true);
  RM_set_hidden(hidden_all, true);
  // With the last argument false a hide made for one view is not counted, whereas the hide made by
  // RM_set_hidden is still answered with it false.
  EXPECT_TRUE(ES_is_hidden_in_view(hidden_here, drawing, true));
  EXPECT_FALSE(ES_is_hidden_in_view(hidden_here, drawing, false));
  EXPECT_FALSE(ES_is_hidden_in_view(hidden_here, model, true));
  EXPECT_TRUE(ES_is_hidden_in_view(hidden_all, model, false));
  // What a view lets be seen: hides, blanking and layers together.
  EXPECT_FALSE(VIEW_is_entity_visible(drawing, hidden_here));
  EXPECT_TRUE(VIEW_is_entity_visible(model, hidden_here));
  EXPECT_TRUE(VIEW_is_entity_visible(drawing, plain));
  // No hide touches plain, so its blank status alone takes it out of the view.
  ES_write_blank_status(plain, 1);
  EXPECT_FALSE(VIEW_is_entity_visible(drawing, plain));
  ES_hide_in_view(hidden_here, drawing, false);
  EXPECT_TRUE(VIEW_is_entity_visible(drawing, hidden_here));
  EXPECT_EQ(ErrorCodeOf([&] { ES_hide_in_view(NULL_TAG, drawing, true); }), VIEW_DISPLAY_ERR_BAD_ENTITY);
}

TEST_F(ViewDisplayTest, AViewsShadowDisplaysOnlyTheShadowedPart) {
  const tag_t view = VIEW_create(part_, "V", false);
  const tag_t entity = NewDisplayable(part_);
  // A view without a shadow displays an entity as itself.
  EXPECT_EQ(ES_SHADOW_ask_displayed_entity(view, entity), entity);
  const tag_t other = NewPart("view_display_other", 1);
  const tag_t foreign = NewDisplayable(other);
  ES_SHADOW_set_shadow_for_view(view, OCC_create_shadow_part(other));
  // Once the view shadows the other part, entities of part_ are no longer displayed in it, and
  // those of the shadowed part answer themselves.
  EXPECT_EQ(ES_SHADOW_ask_displayed_entity(view, entity), NULL_TAG);
  EXPECT_EQ(ES_SHADOW_ask_displayed_entity(view, foreign), foreign);
  EXPECT_EQ(ES_SHADOW_ask_displayed_entity(view, NULL_TAG), NULL_TAG);
}

TEST_F(ViewDisplayTest, DroppedEdgeGroupsKeepTheirOrderAndLiveMembers) {
  const tag_t solid = NewEntity(part_), other = NewEntity(part_);
  const tag_t a = NewDisplayable(part_), b = NewDisplayable(part_), c = NewDisplayable(part_);
  const int first = DEDGE_create_group(solid, {a, b});
  // A group of another solid is made between the two, so the walk has to pick by solid and still
  // keep the order of creation.
  DEDGE_create_group(other, {c});
  const int second = DEDGE_create_group(solid, {c});
  std::vector<int> groups;
  DEDGE_for_dedges_of_solid(solid, [&](int g) { groups.push_back(g); });
  EXPECT_EQ(groups, (std::vector<int>{first, second}));
  OM_delete_object(OM_ask_object_of_tag(a));
  // The group outlives its deleted member and keeps its number; only the dead tag drops out of the
  // answer.
  EXPECT_EQ(DEDGE_ask_group_members(first), std::vector<tag_t>{b});
  EXPECT_TRUE(DEDGE_ask_group_members(999).empty());
  // The tag a was deleted above, so it can no longer be a member of a new group.
  EXPECT_EQ(ErrorCodeOf([&] { DEDGE_create_group(solid, {a}); }), VIEW_DISPLAY_ERR_BAD_ENTITY);

  const tag_t view = VIEW_create(part_, "V", true);
  EXPECT_FALSE(VIEW_is_dropped_edge_view(view));
  VIEW_set_dropped_edge_view(view, true);
  EXPECT_TRUE(VIEW_is_dropped_edge_view(view));
  // A tag that is no view answers false here and does not raise.
  EXPECT_FALSE(VIEW_is_dropped_edge_view(solid));
}

TEST_F(ViewDisplayTest, TheScratchFileReadsBackWhatWasWrittenAndStartsEmptyWhenOpened) {
  // Nothing can be added before the file is first opened.
  EXPECT_EQ(ErrorCodeOf([] { GT_scratch_add_entity(5); }), VIEW_DISPLAY_ERR_SCRATCH_FILE);
  const int unit = GT_open_scratch_file();
  EXPECT_EQ(GT_ask_scratch_unit(), unit);
  GT_scratch_write(21, 7, {1, 2, 3, 4, 5, 6});
  GT_scratch_add_entity(9);
  EXPECT_EQ(WF_ask_n_records(unit), 3);  // header and points, then the entity's header
  const std::vector<GT_scratch_item_s> items = GT_read_scratch_file();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, 21);
  EXPECT_EQ(items[0].tag, 7u);
  EXPECT_EQ(items[0].points, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(items[1].kind, GT_SCRATCH_ENTITY);
  EXPECT_EQ(items[1].tag, 9u);
  EXPECT_TRUE(items[1].points.empty());
  // Reopening closes the former unit and empties the file.
  const int again = GT_open_scratch_file();
  int status = 0;
  // The former unit is asked about through the work-file call itself, which shows it was closed
  // and not merely forgotten.
  wf243(&unit, &status);
  EXPECT_EQ(status, WF_STATUS_bad_unit);
  EXPECT_TRUE(GT_read_scratch_file().empty());
  EXPECT_EQ(WF_ask_n_records(again), 0);

  const tag_t view = VIEW_create(part_, "V", false);
  gt301(&view);
  gt301(&view);
  EXPECT_EQ(GT_ask_view_refreshes(view), 2);
}

TEST_F(ViewDisplayTest, H111InvertsAFourByFourOrAnswersSingular) {
  // A quarter turn about z, then a move by (1, 2, 3).
  const double m[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
  // The matrices are row by row, with the translation at indexes 3, 7 and 11. The inverse is
  // judged by its product with m, which must be the identity.
  double inverse[16], product[16];
  int singular = -1;
  h111(m, inverse, &singular);
  EXPECT_EQ(singular, 0);
  MTX4_multiply(m, inverse, product);
  // The diagonal of a 4x4 lies at indexes 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << i;
  // The third row is all zeros, so the determinant is 0 and no inverse exists.
  const double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  h111(flat, inverse, &singular);
  EXPECT_EQ(singular, 1);
  // A singular input still writes the output: the identity replaces the inverse left there by the
  // first call.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(inverse[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

}  // namespace
}  // namespace records_test
