// View edits of entities: erasures and "shown" overrides per view against view dependency,
// segment edits with their removal, copies as user edits, arc ends adjusted from an edge, the
// repair of erasures after a dependency change, and the solid display settings and view types.
#include <kora/dss_solid_settings.h>
#include <kora/es_vde.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <support/records_fixture.h>

#include <tuple>
#include <vector>

namespace records_test {
namespace {

// Checks the edits, erasures and shown overrides that an entity carries per view, and how they
// react to view dependency, removal, copying and the deletion of an entity or view. Edits and
// Views turn the allocated arrays of the interface into vectors and free them, so the tests can
// compare whole lists. Edit builds a stretch to add, and the fixture supplies the two views most
// tests work with. The last test turns to the solid display settings and view types, which are
// kept separately.
std::vector<ES_VDE_edit_s> Edits(tag_t entity, tag_t view) {
  int n = 0;
  ES_VDE_edit_s* edits = nullptr;
  ES_VDE_ask_edits(entity, view, &n, &edits);
  std::vector<ES_VDE_edit_s> out(edits, edits + n);
  SM_free(edits);
  return out;
}

std::vector<tag_t> Views(tag_t entity) {
  int n = 0;
  tag_t* views = nullptr;
  ES_VDE_ask_views(entity, &n, &views);
  std::vector<tag_t> out(views, views + n);
  SM_free(views);
  return out;
}

// Start and end are positions along the entity from 0 to 1. They are not checked here, which lets
// the refusal test build bad stretches.
ES_VDE_edit_s Edit(double start, double end, int font, int kind = ES_VDE_KIND_SYSTEM) {
  ES_VDE_edit_s e;
  e.start = start;
  e.end = end;
  e.font = font;
  e.kind = kind;
  return e;
}

class EsVdeTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    front_ = VIEW_create(part_, "FRONT", false);
    top_ = VIEW_create(part_, "TOP", false);
  }
  tag_t front_ = NULL_TAG, top_ = NULL_TAG;
};

TEST_F(EsVdeTest, ShownFollowsDependencyOverridesAndWholeInvisibleEditsWhileErasureStandsApart) {
  const tag_t model = NewEntity(part_);
  const tag_t dependent = NewEntity(part_);
  VDG_make_dependent(dependent, top_);
  EXPECT_TRUE(ES_VDE_is_shown_in_view(model, front_));
  EXPECT_TRUE(ES_VDE_is_shown_in_view(dependent, top_));
  EXPECT_FALSE(ES_VDE_is_shown_in_view(dependent, front_));
  // The override wins over the dependency on top_, and setting it to false hides the entity here
  // again.
  ES_VDE_set_shown_in_view(dependent, front_, true);
  EXPECT_TRUE(ES_VDE_is_shown_in_view(dependent, front_));
  ES_VDE_set_shown_in_view(dependent, front_, false);
  EXPECT_FALSE(ES_VDE_is_shown_in_view(dependent, front_));

  // Erasure hides nothing from the shown test: callers ask both.
  ES_VDE_erase_in_view(model, front_);
  EXPECT_TRUE(ES_VDE_is_erased_in_view(model, front_));
  EXPECT_FALSE(ES_VDE_is_erased_in_view(model, top_));
  EXPECT_TRUE(ES_VDE_is_shown_in_view(model, front_));
  ES_VDE_unerase_in_view(model, front_);
  EXPECT_FALSE(ES_VDE_is_erased_in_view(model, front_));
  // Taking back the erasure leaves no empty record behind, so the view is no longer listed for the
  // entity.
  EXPECT_TRUE(Views(model).empty());

  // An invisible stretch leaves the entity shown; invisible from end to end it is not.
  ES_VDE_add_edit(model, top_, Edit(0.2, 0.6, ES_VDE_FONT_INVISIBLE));
  EXPECT_TRUE(ES_VDE_is_shown_in_view(model, top_));
  // The ends are compared with a tolerance: 0.0005 and 0.9995 already count as the full length,
  // while the stretch from 0.2 to 0.6 did not.
  ES_VDE_add_edit(model, top_, Edit(0.0005, 0.9995, ES_VDE_FONT_INVISIBLE));
  EXPECT_FALSE(ES_VDE_is_shown_in_view(model, top_));
  EXPECT_TRUE(ES_VDE_is_shown_in_view(model, front_));

  // A dead entity or view has no edits and is shown nowhere.
  ES_VDE_erase_in_view(dependent, top_);
  OM_delete_object_of_tag(dependent);
  EXPECT_FALSE(ES_VDE_is_erased_in_view(dependent, top_));
  EXPECT_FALSE(ES_VDE_is_shown_in_view(dependent, top_));
  EXPECT_TRUE(Views(dependent).empty());
  // The model's edits were in top_, so deleting that view must empty its list of views.
  OM_delete_object_of_tag(top_);
  EXPECT_EQ(Views(model), (std::vector<tag_t>{}));
}

TEST_F(EsVdeTest, RemovalTakesTheEditsAndWithAllTheErasureAndOverrideToo) {
  const tag_t curve = NewEntity(part_);
  // The curve depends on top_, so in front_ it is shown through the override alone. The shown test
  // below therefore tells whether the override survived the removal.
  VDG_make_dependent(curve, top_);
  for (int all : {0, 1}) {
    ES_VDE_erase_in_view(curve, front_);
    ES_VDE_set_shown_in_view(curve, front_, true);
    ES_VDE_add_edit(curve, front_, Edit(0.1, 0.4, 3));
    ES_VDE_add_edit(curve, top_, Edit(0.1, 0.4, 3));
    // With 0 the edits in front_ go, but the erasure and the override stay; with 1 all three go.
    // The edit in top_ is untouched either way.
    ES_VDE_remove(curve, front_, all);
    EXPECT_TRUE(Edits(curve, front_).empty()) << all;
    EXPECT_EQ(Edits(curve, top_).size(), 1u) << all;
    EXPECT_EQ(ES_VDE_is_erased_in_view(curve, front_), all == 0) << all;
    EXPECT_EQ(ES_VDE_is_shown_in_view(curve, front_), all == 0) << all;
    // Clears top_ between the passes; otherwise the second pass would find two edits there instead
    // of one.
    ES_VDE_remove(curve, top_, 1);
  }
  EXPECT_EQ(Views(curve), (std::vector<tag_t>{}));
}

TEST_F(EsVdeTest, CopiesBecomeUserEditsAndArcEndsSnapOnlyWhereTheEdgeReachesThem) {
  const tag_t edge = NewEntity(part_);
  const tag_t arc = NewEntity(part_);
  // The arc's own edit comes first and the copies are added behind it, so index 0 below is this
  // one and indices 1 and 2 come from the edge.
  ES_VDE_add_edit(arc, front_, Edit(0.5, 0.6, 9, ES_VDE_KIND_USER));
  ES_VDE_add_edit(edge, front_, Edit(0.0004, 0.25, 10));
  ES_VDE_add_edit(edge, front_, Edit(0.5, 0.9992, 0));
  ES_VDE_copy_as_user(edge, arc, front_);
  ES_VDE_copy_as_user(edge, arc, top_);  // the edge has no edits there
  std::vector<ES_VDE_edit_s> copied = Edits(arc, front_);
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[1].font, 10);
  for (const ES_VDE_edit_s& e : copied) EXPECT_EQ(e.kind, ES_VDE_KIND_USER);
  EXPECT_TRUE(Edits(arc, top_).empty());
  // The copies changed kind, but the edge's own edits did not.
  EXPECT_EQ(Edits(edge, front_)[0].kind, ES_VDE_KIND_SYSTEM);

  // End 1 is the start and end 2 the finish. The edge's edits reach both within the tolerance, so
  // the arc's 0.0004 becomes exactly 0 and its 0.9992 exactly 1.
  ES_VDE_adjust_arc_edits_from_edge(arc, edge, front_, 1);
  ES_VDE_adjust_arc_edits_from_edge(arc, edge, front_, 2);
  copied = Edits(arc, front_);
  EXPECT_EQ(copied[0].start, 0.5);  // inside: untouched
  EXPECT_EQ(copied[1].start, 0.0);
  EXPECT_EQ(copied[1].end, 0.25);
  EXPECT_EQ(copied[2].end, 1.0);

  // An edge whose edits stop short of an end leaves the arc's edits at that end alone.
  const tag_t short_edge = NewEntity(part_);
  const tag_t other_arc = NewEntity(part_);
  // The edge's stretch begins at 0.1, too far from 0 to count as reaching the start, so the arc's
  // 0.0004 must stay as it is.
  ES_VDE_add_edit(short_edge, front_, Edit(0.1, 0.2, 0));
  ES_VDE_add_edit(other_arc, front_, Edit(0.0004, 0.9996, 0));
  ES_VDE_adjust_arc_edits_from_edge(other_arc, short_edge, front_, 1);
  EXPECT_EQ(Edits(other_arc, front_)[0].start, 0.0004);
  EXPECT_EQ(ErrorCodeOf([&] { ES_VDE_adjust_arc_edits_from_edge(arc, edge, front_, 3); }), VDE_ERR_BAD_END);
}

TEST_F(EsVdeTest, FixupKeepsADependentEntitysEditsOfItsOwnViewsUnerased) {
  const tag_t curve = NewEntity(part_);
  const tag_t side = VIEW_create(part_, "SIDE", false);
  ES_VDE_erase_in_view(curve, front_);
  ES_VDE_erase_in_view(curve, top_);
  ES_VDE_add_edit(curve, top_, Edit(0.2, 0.3, 3));
  ES_VDE_add_edit(curve, side, Edit(0.2, 0.3, 3));
  ES_VDG_fixup_erasures(curve);  // independent: nothing changes
  EXPECT_EQ(Views(curve), (std::vector<tag_t>{front_, top_, side}));
  EXPECT_TRUE(ES_VDE_is_erased_in_view(curve, front_));

  VDG_make_dependent(curve, top_);
  // Now that the curve depends on top_, the erasure in front_ and the edit in side are dropped. In
  // top_ the erasure is lifted but the edit stays, which leaves top_ as the single view listed.
  ES_VDG_fixup_erasures(curve);
  EXPECT_EQ(Views(curve), (std::vector<tag_t>{top_}));
  EXPECT_FALSE(ES_VDE_is_erased_in_view(curve, top_));
  EXPECT_FALSE(ES_VDE_is_erased_in_view(curve, front_));
  EXPECT_EQ(Edits(curve, top_).size(), 1u);
  EXPECT_TRUE(ES_VDE_is_shown_in_view(curve, top_));
}

TEST_F(EsVdeTest, BadEntitiesViewsAndEditsAreRefused) {
  const tag_t curve = NewEntity(part_);
  const tag_t not_a_view = NewEntity(part_);
  // Each row has one fault, so the code can be traced to it: no entity, no view, a tag that is no
  // view, a start after the end, a start below 0, an end above 1, and an unknown kind.
  for (auto [entity, view, edit, code] : {
           std::tuple{NULL_TAG, front_, Edit(0, 1, 0), VDE_ERR_BAD_ENTITY},
           std::tuple{curve, NULL_TAG, Edit(0, 1, 0), VDE_ERR_BAD_VIEW},
           std::tuple{curve, not_a_view, Edit(0, 1, 0), VDE_ERR_BAD_VIEW},
           std::tuple{curve, front_, Edit(0.6, 0.4, 0), VDE_ERR_BAD_EDIT},
           std::tuple{curve, front_, Edit(-0.1, 0.4, 0), VDE_ERR_BAD_EDIT},
           std::tuple{curve, front_, Edit(0.1, 1.1, 0), VDE_ERR_BAD_EDIT},
           std::tuple{curve, front_, Edit(0.1, 0.4, 0, 3), VDE_ERR_BAD_EDIT},
       }) {
    EXPECT_EQ(ErrorCodeOf([&] { ES_VDE_add_edit(entity, view, edit); }), code) << entity << " " << view;
  }
  EXPECT_EQ(ErrorCodeOf([&] { ES_VDE_erase_in_view(curve, not_a_view); }), VDE_ERR_BAD_VIEW);
  // None of the refused calls left an edit or an erasure behind.
  EXPECT_TRUE(Views(curve).empty());
  // A copy onto a dead target is refused before anything is recorded.
  const tag_t source = NewEntity(part_);
  ES_VDE_add_edit(source, front_, Edit(0, 1, 0));
  EXPECT_EQ(ErrorCodeOf([&] { ES_VDE_copy_as_user(source, NULL_TAG, front_); }), VDE_ERR_BAD_ENTITY);
}

TEST_F(EsVdeTest, SolidDisplaySettingsAndViewTypesAreKept) {
  // The settings belong to no part or view, so they are reset first to get known starting values.
  DSS_SOLID__reset_settings();
  EXPECT_FALSE(DSS_SOLID_ask_dashed_status());
  EXPECT_FALSE(DSS_SOLID_ask_ehe_status());
  DSS_SOLID_set_dashed_status(true);
  EXPECT_TRUE(DSS_SOLID_ask_dashed_status());
  EXPECT_FALSE(DSS_SOLID_ask_ehe_status());
  // Both settings are now on, so the reset that follows has to clear the two of them.
  DSS_SOLID_set_ehe_status(true);
  DSS_SOLID__reset_settings();
  EXPECT_FALSE(DSS_SOLID_ask_dashed_status() || DSS_SOLID_ask_ehe_status());

  EXPECT_EQ(VIEW_ask_type(front_), 0);
  VIEW_set_type(front_, VIEW_TYPE_OWN_EDITS);
  EXPECT_EQ(VIEW_ask_type(front_), VIEW_TYPE_OWN_EDITS);
  EXPECT_EQ(VIEW_ask_type(top_), 0);
  EXPECT_EQ(ErrorCodeOf([&] { VIEW_ask_type(part_); }), VIEW_ERR_NOT_A_VIEW);
}

}  // namespace
}  // namespace records_test
