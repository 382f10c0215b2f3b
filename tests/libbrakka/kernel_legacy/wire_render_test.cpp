// Wire renderings of the solids shown in a view: which solids a view shows in each run environment,
// outlines regenerated in the view, edges rendered into the display's scratch file through the
// view transform, and drop curves of dropped-edge groups and edges in drafting views.
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_session.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/drawings.h>
#include <kora/dss.h>
#include <kora/dss_view.h>
#include <kora/dss_view_orientation.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/es_shadow.h>
#include <kora/es_vde.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/scribe_support.h>
#include <kora/sm.h>
#include <kora/solid_render.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <kora/view_display.h>
#include <qx_view_curves.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class WireRenderTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_scale_ = qxsfac;
    saved_tolerance_ = srfc1.real(0);
    saved_env_ = RTENV_ask_env();
    saved_colour_ = acom.word(ACOM_CURRENT_COLOUR);
    qxsfac = QXSFAC_common_s{};
    srfc1.real(0) = 0.001;
    RTENV_set_env(0);
    DSS_reset_calls();
    NewPart();
  }
  void TearDown() override {
    VIEW_DISPLAY__reset();
    DSS_REND__reset();
    DSS_VIEW__reset_orientations();
    DSS_reset_calls();
    RTENV_set_env(saved_env_);
    acom.word(ACOM_CURRENT_COLOUR) = saved_colour_;
    qxsfac = saved_scale_;
    srfc1.real(0) = saved_tolerance_;
    QueriesFixture::TearDown();
  }

  // A fresh root part with one view (drafting or not) that is the first of the active sequence.
  void NewPart(bool drafting = false) {
    part_ = MakePart(PART_UNITS_MM);
    CONTEXT_set_root_part_quiet(part_);
    view_ = VIEW_create(part_, drafting ? "DRAWING" : "MODEL", drafting);
    DISPLAY_set_active_vseq({view_});
  }
  // A 100 mm block, x and y centred on x0 (mm) and 0, z from 0 to 100.
  QueriesSolid Block(double x0 = 0) {
    QueriesSolid s = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, x0 / 1000.0));
    MarkSolidRecordTypes(s);
    solids_.push_back(s);
    return s;
  }
  // The bodies whose edges the last render wrote to the scratch file.
  std::set<tag_t> RenderedBodies() const {
    std::set<tag_t> bodies;
    for (const GT_scratch_item_s& item : GT_read_scratch_file()) {
      for (const QueriesSolid& s : solids_) {
        for (tag_t e : s.edges) {
          if (e == item.tag) bodies.insert(s.body);
        }
      }
    }
    return bodies;
  }
  static int CodeOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }

  QXSFAC_common_s saved_scale_;
  double saved_tolerance_ = 0;
  int saved_env_ = 0, saved_colour_ = 0;
  tag_t part_ = NULL_TAG, view_ = NULL_TAG;
  std::vector<QueriesSolid> solids_;
};

TEST_F(WireRenderTest, AViewIndexOfZeroOrLessDoesNothing) {
  // The part has no solid, so any search would raise "No Solids Found".
  for (int index : {0, -1, -40}) {
    SCOPED_TRACE(index);
    for (int mode : {1, 0}) EXPECT_EQ(CodeOf([&] { qxwire(&index, &mode); }), 0);
    EXPECT_EQ(CodeOf([&] { qxwire_shadow_viaPK(index); }), 0);
  }
  EXPECT_EQ(GT_ask_view_refreshes(view_), 0);
  EXPECT_EQ(DSS_ask_calls().regen, 0);
  EXPECT_EQ(GT_ask_scratch_unit(), 0);
}

TEST_F(WireRenderTest, AViewThatShowsNoSolidRaisesNoSolidsFound) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  CURVE_create_line(part_, a, b);  // a member, but no solid body
  ES_write_blank_status(Block().body, 1);
  const int index = 1, render = 1, other = 0;
  EXPECT_EQ(CodeOf([&] { qxwire(&index, &render); }), QX_ERR_NO_SOLIDS_FOUND);
  EXPECT_EQ(CodeOf([&] { qxwire(&index, &other); }), QX_ERR_NO_SOLIDS_FOUND);
  EXPECT_EQ(CodeOf([&] { qxwire_shadow_viaPK(index); }), QX_ERR_NO_SOLIDS_FOUND);
  // The user sees the host's own text.
  try {
    qxwire_shadow_viaPK(index);
    ADD_FAILURE() << "no error raised";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "No Solids Found");
  }
  // An index past the active sequence names no view, which shows nothing.
  EXPECT_EQ(CodeOf([&] { qxwire_shadow_viaPK(2); }), QX_ERR_NO_SOLIDS_FOUND);
  // A drafting view whose only solid is hidden in it.
  NewPart(true);
  ES_hide_in_view(Block().body, view_, true);
  EXPECT_EQ(CodeOf([&] { qxwire(&index, &render); }), QX_ERR_NO_SOLIDS_FOUND);
  EXPECT_EQ(GT_ask_view_refreshes(view_), 0);
  EXPECT_EQ(DSS_ask_calls().regen, 0);
}

TEST_F(WireRenderTest, TheRenderListHoldsTheViewsMembersOnVisibleSelectableLayersThatAreNotBlanked) {
  struct Case {
    const char* what;
    std::function<void(tag_t body, tag_t view)> change;
    bool rendered;
  };
  const Case cases[] = {
      {"shown", [](tag_t, tag_t) {}, true},
      {"blanked", [](tag_t body, tag_t) { ES_write_blank_status(body, 1); }, false},
      {"layer invisible in the view",
       [](tag_t body, tag_t view) {
         ES_set_layer(body, 5);
         DSS_VIEW_set_layer_visible(view, 5, false);
       },
       false},
      {"layer visible but not selectable",
       [](tag_t body, tag_t) {
         ES_set_layer(body, 6);
         LAYER_set_global_selectable(6, false);
       },
       false},
      {"depends on another view",
       [this](tag_t body, tag_t) { VDG_make_dependent(body, VIEW_create(part_, "OTHER", false)); }, false},
      {"depends on this view", [](tag_t body, tag_t view) { VDG_make_dependent(body, view); }, true},
      // Root-part searches alone read the view edits and hides.
      {"erased in the view", [](tag_t body, tag_t view) { ES_VDE_erase_in_view(body, view); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPart();
    const tag_t keep = Block().body, probe = Block(300).body;
    c.change(probe, view_);
    const int index = 1, mode = 1;
    qxwire(&index, &mode);
    const std::set<tag_t> expected = c.rendered ? std::set<tag_t>{keep, probe} : std::set<tag_t>{keep};
    EXPECT_EQ(RenderedBodies(), expected);
    EXPECT_EQ(DSS_REND_ask_last_render().n_solids, static_cast<int>(expected.size()));
    VIEW_DISPLAY__reset();
  }
}

TEST_F(WireRenderTest, InTheRootPartEnvironmentsTheSolidsShownFollowHidesEditsAndTheShadow) {
  struct Case {
    const char* what;
    bool drafting;
    std::function<void(tag_t body, tag_t view)> change;
    bool shown;
  };
  const Case cases[] = {
      {"shown", false, [](tag_t, tag_t) {}, true},
      {"erased in the view", false, [](tag_t body, tag_t view) { ES_VDE_erase_in_view(body, view); }, false},
      {"depends on another view", false,
       [this](tag_t body, tag_t) { VDG_make_dependent(body, VIEW_create(part_, "OTHER", false)); }, false},
      {"shown there by the override", false,
       [this](tag_t body, tag_t view) {
         VDG_make_dependent(body, VIEW_create(part_, "OTHER", false));
         ES_VDE_set_shown_in_view(body, view, true);
       },
       true},
      {"hidden in a drawing view", true, [](tag_t body, tag_t view) { ES_hide_in_view(body, view, true); }, false},
      {"a modelling view keeps no hides of its own", false,
       [](tag_t body, tag_t view) { ES_hide_in_view(body, view, true); }, true},
      {"hidden everywhere", false, [](tag_t body, tag_t) { RM_set_hidden(body, true); }, false},
      {"the view's shadow shows another part", false,
       [this](tag_t, tag_t view) {
         ES_SHADOW_set_shadow_for_view(view, OCC_create_shadow_part(MakePart(PART_UNITS_MM)));
         CONTEXT_set_work_part_quiet(part_);
       },
       false},
      // Member searches alone read layers and blanking.
      {"blanked", false, [](tag_t body, tag_t) { ES_write_blank_status(body, 1); }, true},
  };
  int env = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env = env == 1 ? 4 : 1;
    RTENV_set_env(env);
    NewPart(c.drafting);
    const tag_t probe = Block().body;
    c.change(probe, view_);
    DSS_reset_calls();
    const int code = CodeOf([] { qxwire_shadow_viaPK(1); });
    if (c.shown) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(DSS_ask_calls().regen, 4);  // the square outline of the block seen from the top
      EXPECT_TRUE(CURVE_is_curve(DSS_ask_calls().last_regen));
    } else {
      EXPECT_EQ(code, QX_ERR_NO_SOLIDS_FOUND);
      EXPECT_EQ(DSS_ask_calls().regen, 0);
    }
    VIEW_DISPLAY__reset();
  }
}

TEST_F(WireRenderTest, RenderingWritesEachEdgeSeenThroughTheViewIntoTheScratchFileInModelUnits) {
  const QueriesSolid block = Block();
  // A front view: view x is model x, view y model z, and view z (towards the viewer) model -y.
  const double front[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  DSS_VIEW_set_3x3(view_, front);
  const int index = 1;
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    qxwire(&index, &mode);
    const std::vector<GT_scratch_item_s> items = GT_read_scratch_file();
    ASSERT_EQ(items.size(), block.edges.size());
    int top = 0;
    for (const GT_scratch_item_s& item : items) {
      EXPECT_EQ(item.kind, mode == 1 ? DSS_REND_KIND_WIRE : DSS_REND_KIND_DISPLAY);
      ASSERT_EQ(item.points.size(), 6u);  // straight edges: their two ends
      bool on_top = true;
      for (int p = 0; p < 2; ++p) {
        const double* v = &item.points[3 * static_cast<size_t>(p)];
        EXPECT_NEAR(std::fabs(v[0]), 50.0, 1e-6);
        EXPECT_NEAR(std::fabs(v[2]), 50.0, 1e-6);  // model y, the view's depth
        EXPECT_TRUE(std::fabs(v[1]) < 1e-6 || std::fabs(v[1] - 100.0) < 1e-6) << v[1];
        on_top = on_top && std::fabs(v[1] - 100.0) < 1e-6;
      }
      top += on_top ? 1 : 0;
    }
    EXPECT_EQ(top, 4);
    EXPECT_FALSE(DSS_REND_is_render_started());
  }
  EXPECT_EQ(GT_ask_view_refreshes(view_), 2);
  // The render transform is the inverse of the view's orientation: its transpose.
  const DSS_REND_render_s& last = DSS_REND_ask_last_render();
  EXPECT_EQ(last.view, view_);
  EXPECT_EQ(last.mode, 1);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(last.transform[4 * r + c], front[3 * c + r], 1e-12);
  }
}

TEST_F(WireRenderTest, RenderingInADraftingViewTakesItsVisibleSolidsAndMemberViewSettings) {
  NewPart(true);
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(0.02, 0.05));
  MarkSolidRecordTypes(cylinder);
  solids_.push_back(cylinder);
  ES_hide_in_view(Block(300).body, view_, true);
  const DWG_member_view_common_s saved = DWG_member_view_common;
  DWG_member_view_common.view_style = 2;
  DWG_member_view_common.silhouettes = 1;
  const int index = 1, mode = 1;
  qxwire(&index, &mode);
  DWG_member_view_common = saved;
  EXPECT_EQ(RenderedBodies(), std::set<tag_t>{cylinder.body});
  const DSS_REND_render_s& last = DSS_REND_ask_last_render();
  EXPECT_EQ(last.hidden_line, 1);
  EXPECT_EQ(last.silhouettes, 1);
  // Hidden lines removed, the top view sees the top circle alone, as a polyline on a 20 mm radius
  // (the top view sees model space as is): the bottom circle is behind the top face, the seam end on.
  const std::vector<GT_scratch_item_s> items = GT_read_scratch_file();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].points.size(), 3u * (DSS_REND_CURVE_SEGMENTS + 1));
  for (size_t p = 0; p < items[0].points.size(); p += 3) {
    EXPECT_NEAR(std::hypot(items[0].points[p], items[0].points[p + 1]), 20.0, 1e-6);
    EXPECT_NEAR(items[0].points[p + 2], 50.0, 1e-6);
  }

  // Seen from above and in front, the silhouettes of its side come with the solid's tag when the
  // member views ask for them.
  const double d[3] = {0.3 / std::sqrt(2.09), -1 / std::sqrt(2.09), 1 / std::sqrt(2.09)};
  double x[3] = {-d[1], d[0], 0};
  const double lx = std::hypot(x[0], x[1]);
  x[0] /= lx;
  x[1] /= lx;
  const double y[3] = {d[1] * x[2] - d[2] * x[1], d[2] * x[0] - d[0] * x[2], d[0] * x[1] - d[1] * x[0]};
  const double oblique[9] = {x[0], y[0], d[0], x[1], y[1], d[1], x[2], y[2], d[2]};
  DSS_VIEW_set_3x3(view_, oblique);
  for (int silhouettes : {0, 1}) {
    SCOPED_TRACE(silhouettes);
    DWG_member_view_common.view_style = 2;
    DWG_member_view_common.silhouettes = silhouettes;
    qxwire(&index, &mode);
    DWG_member_view_common = saved;
    int of_solid = 0;
    for (const GT_scratch_item_s& item : GT_read_scratch_file()) of_solid += item.tag == cylinder.body ? 1 : 0;
    EXPECT_EQ(of_solid, 2 * silhouettes);
  }
}

TEST_F(WireRenderTest, WithHiddenLinesOnlyWhatTheViewSeesIsWritten) {
  const QueriesSolid block = Block();
  // Seen along the diagonal (1, 1, 1): view x and y span the screen, view z points at the viewer.
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
  const double iso[9] = {-1 / r2, -1 / r6, 1 / r3, 1 / r2, -1 / r6, 1 / r3, 0, 2 / r6, 1 / r3};
  DSS_VIEW_set_3x3(view_, iso);
  const int index = 1, mode = 1;
  qxwire(&index, &mode);
  EXPECT_EQ(GT_read_scratch_file().size(), block.edges.size());  // hidden lines are not asked for
  DSS_VIEW_set_rendering_style(view_, 1);
  qxwire(&index, &mode);
  const std::vector<GT_scratch_item_s> items = GT_read_scratch_file();
  std::set<tag_t> drawn;
  for (const GT_scratch_item_s& item : items) {
    ASSERT_EQ(item.points.size(), 6u);
    drawn.insert(item.tag);
    // Seen in the view, every point is in front of the far corner (-50, -50, 0) by at least the
    // depth of one edge's near end.
    for (size_t p = 0; p < item.points.size(); p += 3) EXPECT_GT(item.points[p + 2], -100.0 / r3 + 1e-6);
  }
  // The three edges that meet at the far corner are behind the cube.
  EXPECT_EQ(items.size(), 9u);
  EXPECT_EQ(drawn.size(), 9u);
  for (tag_t edge : drawn) EXPECT_NE(std::find(block.edges.begin(), block.edges.end(), edge), block.edges.end());
  EXPECT_EQ(DSS_REND_ask_last_render().n_curves, 9);
}

// A component's solid seen in a view of an assembly: placed where its occurrence is, its edges drawn
// for their occurrences; in a view of a shadow of the assembly, through the shadow's occurrences.
TEST_F(WireRenderTest, OccurrencesArePlacedAndShadowViewsShowTheirShadowOccurrences) {
  const tag_t child = part_;
  const QueriesSolid block = Block();
  const tag_t root = MakePart(PART_UNITS_MM);
  const double placement[16] = {1, 0, 0, 300, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, child, "BLOCK", placement, "");
  CONTEXT_set_root_part_quiet(root);
  view_ = VIEW_create(root, "ASSEMBLY", false);
  DISPLAY_set_active_vseq({view_});
  // The lowest and highest x drawn, and the prototypes of the occurrences named.
  const auto drawn = [](std::set<tag_t>* prototypes) {
    double low = 1e9, high = -1e9;
    for (const GT_scratch_item_s& item : GT_read_scratch_file()) {
      for (size_t p = 0; p < item.points.size(); p += 3) {
        low = std::min(low, item.points[p]);
        high = std::max(high, item.points[p]);
      }
      const tag_t real = OCC_ask_real_occurrence(item.tag);
      EXPECT_TRUE(OCC_is_occurrence(real)) << item.tag;
      if (prototypes) prototypes->insert(OCC_ask_prototype_of_occ(real));
    }
    return std::make_pair(low, high);
  };
  const int index = 1, mode = 1;
  qxwire(&index, &mode);
  std::set<tag_t> prototypes;
  auto [low, high] = drawn(&prototypes);
  EXPECT_NEAR(low, 250.0, 1e-6);
  EXPECT_NEAR(high, 350.0, 1e-6);
  EXPECT_EQ(prototypes, std::set<tag_t>(block.edges.begin(), block.edges.end()));
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
  ASSERT_EQ(children.size(), 1u);
  const tag_t occurrence = OCC_find_occurrence(children[0], block.body, false);
  ASSERT_NE(occurrence, NULL_TAG);

  // A shadow of the assembly shows the occurrence through a shadow occurrence, placed the same.
  const tag_t shadow = OCC_create_shadow_part(root);
  ES_SHADOW_set_shadow_for_view(view_, shadow);
  const tag_t shown = ES_SHADOW_ask_displayed_entity(view_, occurrence);
  EXPECT_EQ(shown, OCC_ask_shadow_occurrence(shadow, occurrence));
  EXPECT_EQ(ES_SHADOW_ask_displayed_entity(view_, shown), shown);
  EXPECT_EQ(ES_SHADOW_ask_displayed_entity(view_, block.body), NULL_TAG);  // the child part is not shadowed
  GT_open_scratch_file();
  DSS_SOLID_init_solid_render(view_, 1);
  DSS_REND_render_solids(1, &shown, DSS_REND_KIND_WIRE);
  std::tie(low, high) = drawn(nullptr);
  EXPECT_NEAR(low, 250.0, 1e-6);
  EXPECT_NEAR(high, 350.0, 1e-6);
  for (const GT_scratch_item_s& item : GT_read_scratch_file()) {
    EXPECT_EQ(OCC_ask_shadow_part_of_occurrence(item.tag), shadow) << item.tag;
  }
  // Its outline is made where it is placed, too.
  int n = 0;
  tag_t* curves = nullptr;
  QX_curve_create_outline(1, &shown, view_, &n, &curves);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) {
    double start[3], end[3];
    em20(&curves[i], start, end);
    EXPECT_GT(std::min(start[0], end[0]), 249.0);
  }
  SM_free(curves);
}

// A two-level assembly seen from the top: the root's own block at the origin, a sub-assembly placed
// 1000 mm along y with a block of its own, and in it a leaf part placed 300 mm along x with a block.
// The root-part searches find the components' solids as occurrences, placed where they are.
TEST_F(WireRenderTest, TheRootPartSearchesFindTheSolidsOfEveryLevelOfAnAssemblyWhereTheyArePlaced) {
  const tag_t leaf = part_;
  const QueriesSolid leaf_block = Block();
  const tag_t sub = MakePart(PART_UNITS_MM);
  part_ = sub;
  Block();
  const double to_leaf[16] = {1, 0, 0, 300, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(sub, leaf, "LEAF", to_leaf, "");
  const tag_t root = MakePart(PART_UNITS_MM);
  part_ = root;
  Block();
  const double to_sub[16] = {1, 0, 0, 0, 0, 1, 0, 1000, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, sub, "SUB", to_sub, "");
  CONTEXT_set_root_part_quiet(root);
  view_ = VIEW_create(root, "ASSEMBLY", false);
  DISPLAY_set_active_vseq({view_});
  // The x and y centres of the squares the blocks cover seen from the top.
  const double centres[3][2] = {{0, 0}, {0, 1000}, {300, 1000}};
  // How many of the point lists fall wholly inside each square (and none outside them all).
  const auto per_square = [&](const std::vector<std::vector<double>>& lists) {
    std::vector<int> counts(3, 0);
    for (const std::vector<double>& points : lists) {
      int square = -1;
      for (int s = 0; s < 3; ++s) {
        bool inside = !points.empty();
        for (size_t p = 0; p < points.size(); p += 3) {
          inside = inside && std::fabs(points[p] - centres[s][0]) <= 50 + 1e-6 &&
                   std::fabs(points[p + 1] - centres[s][1]) <= 50 + 1e-6;
        }
        if (inside) square = s;
      }
      EXPECT_GE(square, 0) << "drawn away from every block";
      if (square >= 0) ++counts[static_cast<size_t>(square)];
    }
    return counts;
  };
  // The poles of the outline curves made in the root part since last asked, and the points of the
  // edges rendered.
  std::set<tag_t> seen;
  const auto outlines = [&] {
    std::vector<std::vector<double>> lists;
    for (tag_t curve = RM_cycle_entities_by_type(root, CURVE_TYPE_BCURVE); curve != NULL_TAG;
         curve = RM_next_entity_of_type(curve)) {
      if (!seen.insert(curve).second) continue;
      const CURVE_bcurve_s& b = CURVE_ask_entity(curve).bcurve;
      std::vector<double>& points = lists.emplace_back();
      for (size_t p = 0; p < 4 * static_cast<size_t>(b.n_poles); p += 4) {
        for (int k = 0; k < 3; ++k) points.push_back(b.poles[p + static_cast<size_t>(k)] / b.poles[p + 3]);
      }
    }
    return lists;
  };
  const auto rendered = [] {
    std::vector<std::vector<double>> lists;
    for (const GT_scratch_item_s& item : GT_read_scratch_file()) lists.push_back(item.points);
    return lists;
  };
  for (int env : {1, 4}) {
    SCOPED_TRACE(env);
    RTENV_set_env(env);
    const int index = 1, mode = 1;
    qxwire_shadow_viaPK(index);
    EXPECT_EQ(per_square(outlines()), (std::vector<int>{4, 4, 4}));
    qxwire(&index, &mode);
    EXPECT_EQ(per_square(rendered()), (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(DSS_REND_ask_last_render().n_solids, 3);
  }
  // The occurrence's own view edits count: erased in the view, the leaf's block is not shown.
  const std::vector<tag_t> occurrences = OCC_ask_occurrences_of(leaf_block.body);
  ASSERT_EQ(occurrences.size(), 1u);
  ES_VDE_erase_in_view(occurrences[0], view_);
  const int index = 1;
  qxwire_shadow_viaPK(index);
  EXPECT_EQ(per_square(outlines()), (std::vector<int>{4, 4, 0}));
}

TEST_F(WireRenderTest, RendersAndDropsRefuseWhatTheyCannotDraw) {
  const QueriesSolid block = Block();
  GT_open_scratch_file();
  EXPECT_EQ(CodeOf([&] { DSS_REND_render_solids(1, &block.body, DSS_REND_KIND_WIRE); }), DSS_REND_ERR_NOT_STARTED);
  DSS_SOLID_init_solid_render(view_, 1);
  EXPECT_EQ(CodeOf([&] { DSS_REND_render_solids(1, &block.body, 7); }), DSS_REND_ERR_BAD_KIND);
  EXPECT_FALSE(DSS_REND_is_render_started());  // a failed render is over as well
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, a, b);
  DSS_SOLID_init_solid_render(view_, 1);
  EXPECT_EQ(CodeOf([&] { DSS_REND_render_solids(1, &line, DSS_REND_KIND_WIRE); }), DSS_REND_ERR_NO_KERNEL);
  EXPECT_TRUE(GT_read_scratch_file().empty());

  tag_t curve = 5;
  // A face has a kernel entity, but no edge curve to drop.
  EXPECT_EQ(CodeOf([&] { DROP_create_drop_curve(view_, block.faces[0], &curve); }), DROP_ERR_BAD_ENTITY);
  EXPECT_EQ(curve, NULL_TAG);
  EXPECT_EQ(CodeOf([&] { DROP_create_drop_curve(view_, NULL_TAG, &curve); }), DROP_ERR_BAD_ENTITY);
  EXPECT_EQ(CodeOf([&] { DROP_create_drop_curve(block.body, block.edges[0], &curve); }), DSS_VIEW_ERR_NOT_A_VIEW);
}

class WireDropTest : public WireRenderTest {
 protected:
  void SetUp() override {
    WireRenderTest::SetUp();
    NewPart(true);
    acom.word(ACOM_CURRENT_COLOUR) = 7;
  }
  // The curves the drop added to the scratch file.
  static std::vector<tag_t> Dropped() {
    std::vector<tag_t> curves;
    for (const GT_scratch_item_s& item : GT_read_scratch_file()) {
      EXPECT_EQ(item.kind, GT_SCRATCH_ENTITY);
      curves.push_back(item.tag);
    }
    return curves;
  }
  static tag_t Line(tag_t part, double x) {
    const double a[3] = {x, 0, 0}, b[3] = {x, 10, 0};
    return CURVE_create_line(part, a, b);
  }
};

TEST_F(WireDropTest, DroppedGroupsAndEdgesBecomeViewCurvesWithTheirEditsColourAndWidth) {
  const QueriesSolid block = Block();
  const tag_t kept = Line(part_, 1), erased = Line(part_, 2), off_layer = Line(part_, 3);
  ES_VDE_erase_in_view(erased, view_);
  ES_set_layer(off_layer, 9);
  DSS_VIEW_set_layer_visible(view_, 9, false);
  DEDGE_create_group(block.body, {kept, erased, off_layer});
  ES_VDE_erase_in_view(block.edges[0], view_);
  ES_VDE_edit_s edit;
  edit.start = 0.25;
  edit.end = 0.75;
  edit.kind = ES_VDE_KIND_SYSTEM;
  ES_VDE_add_edit(block.edges[1], view_, edit);

  for (bool dropped_edge_view : {false, true}) {
    SCOPED_TRACE(dropped_edge_view);
    VIEW_set_dropped_edge_view(view_, dropped_edge_view);
    const int index = 1, mode = 0;
    qxwire(&index, &mode);
    const std::vector<tag_t> curves = Dropped();
    // The group's visible, unerased line, then (outside a dropped-edge view) every unerased edge.
    ASSERT_EQ(curves.size(), dropped_edge_view ? 1u : 1u + block.edges.size() - 1u);
    for (tag_t curve : curves) {
      ASSERT_TRUE(CURVE_is_curve(curve));
      EXPECT_EQ(RM_ask_display_item(curve, RM_DISPLAY_ITEM_WIDTH), 1);
      EXPECT_EQ(RM_ask_display_item(curve, RM_DISPLAY_ITEM_COLOUR), 7);
      EXPECT_EQ(ES_VDG_ask_first_view(curve), view_);
      EXPECT_TRUE(DROP_is_curve_a_drop(curve));
    }
    EXPECT_FALSE(DROP_is_curve_a_drop(kept)) << "what it was dropped from is no drop";
    const Kora::CurveEntity& first = CURVE_ask_entity(curves[0]);
    EXPECT_EQ(first.start[0], 1.0);
    EXPECT_EQ(first.end[1], 10.0);
    if (!dropped_edge_view) {
      // The first edge is erased, so the edge with the edit is the first edge dropped.
      int n = 0;
      ES_VDE_edit_s* edits = nullptr;
      ES_VDE_ask_edits(curves[1], view_, &n, &edits);
      ASSERT_EQ(n, 1);
      EXPECT_EQ(edits[0].kind, ES_VDE_KIND_USER);
      EXPECT_DOUBLE_EQ(edits[0].start, 0.25);
      SM_free(edits);
      // Edge drops are lines of the edge's length in millimetres.
      const Kora::CurveEntity& line = CURVE_ask_entity(curves[2]);
      EXPECT_NEAR(std::hypot(line.end[0] - line.start[0], line.end[1] - line.start[1], line.end[2] - line.start[2]),
                  100.0, 1e-6);
    }
  }
  EXPECT_EQ(GT_ask_view_refreshes(view_), 2);
  EXPECT_EQ(DSS_REND_ask_last_render().n_solids, 0);  // nothing rendered
}

// A drawing of a two-level assembly: the root's own block at the origin, a sub-assembly placed
// 1000 mm along y with a block of its own, and in it a leaf part (in inches) placed 300 mm along
// x and turned a quarter about x, shown through a reference set that holds its cylinder (radius
// 20, height 50) and not its block. The drop curves of every solid the drawing shows lie where the
// solid is placed, also when the drawing's view shows a shadow of the assembly.
TEST_F(WireDropTest, ADrawingOfAnAssemblyDropsTheEdgesOfItsComponentsSolidsWhereTheyArePlaced) {
  const tag_t leaf = MakePart(PART_UNITS_INCH);
  const QueriesSolid cylinder = MakeSolid(leaf, KernelCylinder(0.02, 0.05));
  MarkSolidRecordTypes(cylinder);
  const QueriesSolid hidden_block = MakeSolid(leaf, KernelBlock(0.1, 0.1, 0.1, 0.5));
  MarkSolidRecordTypes(hidden_block);
  const tag_t shown = OCC_create_ref_set(leaf, "SHOWN");
  OCC_add_to_reference_set(shown, cylinder.body, true);
  const tag_t sub = MakePart(PART_UNITS_MM);
  const QueriesSolid sub_block = MakeSolid(sub, KernelBlock(0.1, 0.1, 0.1));
  MarkSolidRecordTypes(sub_block);
  const double to_leaf[16] = {1, 0, 0, 300, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  ASSY_create_component(sub, leaf, "LEAF", to_leaf, "SHOWN");
  const double to_sub[16] = {1, 0, 0, 0, 0, 1, 0, 1000, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(part_, sub, "SUB", to_sub, "");
  Block();

  // The same in the drawing's own view of the assembly and through a shadow of it.
  for (bool shadowed : {false, true}) {
    SCOPED_TRACE(shadowed);
    if (shadowed) ES_SHADOW_set_shadow_for_view(view_, OCC_create_shadow_part(part_));
    std::vector<tag_t> solids;
    Kora::Drawing::SolidInView::ConstructSolidsList(view_, 1, solids);
    std::set<tag_t> prototypes;
    for (tag_t solid : solids) {
      EXPECT_EQ(OCC_is_shadow_occurrence(solid), shadowed && OCC_is_occurrence(solid));
      prototypes.insert(ES__find_prototype_of_occ(OCC_ask_real_occurrence(solid)));
    }
    EXPECT_EQ(prototypes, (std::set<tag_t>{solids_[0].body, sub_block.body, cylinder.body}));

    const int index = 1, mode = 0;
    qxwire(&index, &mode);
    // Lines by the square (seen from the top) their middle falls in; arcs by their centre and axis.
    const double squares[2][2] = {{0, 0}, {0, 1000}};
    std::vector<int> lines_in(2, 0);
    std::vector<std::vector<double>> centres;
    int seams = 0;
    for (const GT_scratch_item_s& item : GT_read_scratch_file()) {
      int type = 0, subtype = 0;
      RM_ask_entity_type_and_subtype(item.tag, &type, &subtype);
      const Kora::CurveEntity& c = CURVE_ask_entity(item.tag);
      if (type == CURVE_TYPE_ARC) {
        std::vector<double>& centre = centres.emplace_back(3, 0.0);
        for (int k = 0; k < 3; ++k) {
          for (int r = 0; r < 3; ++r) centre[static_cast<size_t>(k)] += c.matrix[3 * r + k] * c.centre[r];
        }
        EXPECT_NEAR(std::fabs(c.matrix[7]), 1.0, 1e-9) << "the axis runs along y";
        EXPECT_NEAR(c.a, 20.0, 1e-9);
        continue;
      }
      ASSERT_EQ(type, CURVE_TYPE_LINE);
      const double middle[2] = {(c.start[0] + c.end[0]) / 2, (c.start[1] + c.end[1]) / 2};
      int square = -1;
      for (int q = 0; q < 2; ++q) {
        if (std::fabs(middle[0] - squares[q][0]) <= 50 + 1e-6 && std::fabs(middle[1] - squares[q][1]) <= 50 + 1e-6) {
          square = q;
        }
      }
      if (square >= 0) {
        ++lines_in[static_cast<size_t>(square)];
      } else {
        // The cylinder's seam: 50 mm long, along y from 1000 to 950, 20 mm from the axis.
        ++seams;
        EXPECT_NEAR(std::fabs(c.end[1] - c.start[1]), 50.0, 1e-6);
        EXPECT_NEAR(std::min(c.start[1], c.end[1]), 950.0, 1e-6);
        EXPECT_NEAR(std::hypot(c.start[0] - 300.0, c.start[2]), 20.0, 1e-6);
      }
    }
    EXPECT_EQ(lines_in, (std::vector<int>{12, 12}));
    EXPECT_EQ(seams, static_cast<int>(cylinder.edges.size()) - 2);
    ASSERT_EQ(centres.size(), 2u);
    std::sort(centres.begin(), centres.end(), [](const auto& l, const auto& r) { return l[1] < r[1]; });
    const double expected[2][3] = {{300, 950, 0}, {300, 1000, 0}};
    for (size_t i = 0; i < 2; ++i) {
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(centres[i][k], expected[i][k], 1e-6) << i << " " << k;
    }
    // Rendered, the drawing takes the same three solids.
    const int render = 1;
    qxwire(&index, &render);
    EXPECT_EQ(DSS_REND_ask_last_render().n_solids, 3);
  }
}

// A component placed by a reflection (x to 200 - x) holds a block with one edge blended: its
// quarter arcs drop as the mirror images of the arcs a drawing of the part itself drops, running
// the short way round between the same ends.
TEST_F(WireDropTest, TheArcsOfAReflectedComponentAreTheMirrorImagesOfItsOwn) {
  const tag_t leaf = MakePart(PART_UNITS_MM);
  const int kernel_block = KernelBlock(0.1, 0.1, 0.1);
  int n = 0;
  int* kernel_edges = nullptr;
  ASSERT_EQ(QW_BODY_ask_edges(kernel_block, &n, &kernel_edges), 0);
  ASSERT_EQ(QW_BODY_blend_edges(kernel_block, 1, kernel_edges, 0.01), 0);
  QW_MEMORY_free(kernel_edges);
  MarkSolidRecordTypes(MakeSolid(leaf, kernel_block));
  const double mirror[16] = {-1, 0, 0, 200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(part_, leaf, "MIRRORED", mirror, "");

  // Start, middle and end of each arc dropped in the active view, in model space.
  const auto arcs = [](tag_t view) {
    DISPLAY_set_active_vseq({view});
    const int index = 1, mode = 0;
    qxwire(&index, &mode);
    std::vector<std::vector<double>> found;
    for (tag_t curve : Dropped()) {
      if (RM_ask_entity_type(curve) != CURVE_TYPE_ARC) continue;
      const Kora::CurveEntity& c = CURVE_ask_entity(curve);
      std::vector<double>& points = found.emplace_back();
      for (double t : {c.t0, (c.t0 + c.t1) / 2, c.t1}) {
        const double local[3] = {c.centre[0] + c.a * std::cos(t), c.centre[1] + c.a * std::sin(t), c.centre[2]};
        for (int k = 0; k < 3; ++k) {
          points.push_back(c.matrix[k] * local[0] + c.matrix[3 + k] * local[1] + c.matrix[6 + k] * local[2]);
        }
      }
    }
    return found;
  };
  std::vector<std::vector<double>> own = arcs(VIEW_create(leaf, "PART DRAWING", true));
  const std::vector<std::vector<double>> placed = arcs(view_);
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(placed.size(), own.size());
  // Each placed arc runs through the mirror image of an own arc's middle between the images of its
  // ends (in either order).
  for (std::vector<double>& points : own) {
    for (size_t p = 0; p < points.size(); p += 3) points[p] = 200 - points[p];
  }
  const auto near = [](const double* a, const double* b) {
    return std::fabs(a[0] - b[0]) < 1e-6 && std::fabs(a[1] - b[1]) < 1e-6 && std::fabs(a[2] - b[2]) < 1e-6;
  };
  const auto same_arc = [&](const std::vector<double>& a, const std::vector<double>& b) {
    const bool ends = (near(&a[0], &b[0]) && near(&a[6], &b[6])) || (near(&a[0], &b[6]) && near(&a[6], &b[0]));
    return ends && near(&a[3], &b[3]);
  };
  for (const std::vector<double>& arc : placed) {
    EXPECT_TRUE(same_arc(arc, own[0]) || same_arc(arc, own[1]))
        << arc[0] << " " << arc[1] << " " << arc[2] << " / " << arc[3] << " " << arc[4] << " " << arc[5];
  }
}

TEST_F(WireDropTest, CircularEdgesDropAsArcsOfTheirRadiusWithTheirEditsMadeToReachTheEnds) {
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(0.02, 0.05));
  MarkSolidRecordTypes(cylinder);
  // Every edge carries an edit that stops just short of both its ends.
  ES_VDE_edit_s edit;
  edit.start = 0.0004;
  edit.end = 0.9995;
  for (tag_t edge : cylinder.edges) ES_VDE_add_edit(edge, view_, edit);
  const int index = 1, mode = 2;
  qxwire(&index, &mode);
  int arcs = 0, others = 0;
  for (tag_t curve : Dropped()) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(curve, &type, &subtype);
    int n = 0;
    ES_VDE_edit_s* edits = nullptr;
    ES_VDE_ask_edits(curve, view_, &n, &edits);
    EXPECT_EQ(n, 1);
    if (n == 1 && type == CURVE_TYPE_ARC) {
      ++arcs;
      const Kora::CurveEntity& arc = CURVE_ask_entity(curve);
      EXPECT_NEAR(arc.a, 20.0, 1e-9);
      EXPECT_NEAR(arc.t1 - arc.t0, 2 * std::numbers::pi, 1e-9);  // closed edges make full turns
      EXPECT_EQ(edits[0].start, 0.0);
      EXPECT_EQ(edits[0].end, 1.0);
    } else if (n == 1) {
      ++others;  // the seam: not an arc, so its edit stays as copied
      EXPECT_EQ(edits[0].start, 0.0004);
      EXPECT_EQ(edits[0].end, 0.9995);
    }
    SM_free(edits);
  }
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(others, static_cast<int>(cylinder.edges.size()) - 2);
}

}  // namespace
