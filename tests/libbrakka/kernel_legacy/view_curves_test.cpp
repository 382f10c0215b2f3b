// Curves of solids in a view: host curves of a body's precise outline along the view direction in
// model units, the oriented box of an axis-aligned box, and view dependency of a solid body with
// its faces and edges.
#include <es_solids.h>
#include <kora/annot_associativity.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/context_points.h>
#include <kora/curve_entities.h>
#include <kora/dss_view_orientation.h>
#include <kora/es_entity_display.h>
#include <kora/es_vde.h>
#include <kora/legacy_commons.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <qx_view_curves.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class ViewCurvesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_scale_ = qxsfac;
    saved_tolerance_ = srfc1.real(0);
    qxsfac = QXSFAC_common_s{};
    srfc1.real(0) = 0.001;
    part_ = MakePart(PART_UNITS_MM);
    view_ = VIEW_create(part_, "OUTLINE", false);
  }
  void TearDown() override {
    DSS_VIEW__reset_orientations();
    qxsfac = saved_scale_;
    srfc1.real(0) = saved_tolerance_;
    QueriesFixture::TearDown();
  }
  struct Curves {
    int n = 0;
    tag_t* tags = nullptr;
    ~Curves() { SM_free(tags); }
  };
  // The two end points of a B-curve entity (its first and last poles).
  static void Ends(tag_t curve, double start[3], double end[3]) {
    const CURVE_bcurve_s& b = CURVE_ask_entity(curve).bcurve;
    ASSERT_GE(b.n_poles, 2);
    const double* first = &b.poles[0];
    const double* last = &b.poles[4 * static_cast<size_t>(b.n_poles - 1)];
    for (int k = 0; k < 3; ++k) {
      start[k] = first[k] / first[3];
      end[k] = last[k] / last[3];
    }
  }
  QXSFAC_common_s saved_scale_;
  double saved_tolerance_ = 0;
  tag_t part_ = NULL_TAG, view_ = NULL_TAG;
};

TEST_F(ViewCurvesTest, TheOutlineOfABlockAlongTheViewBecomesHostCurvesInMillimetres) {
  // 100 mm block, x and y centred on the origin, z from 0 to 100; a front view looks along -y
  // (its z axis, towards the viewer, is -y).
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const double front[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  DSS_VIEW_set_3x3(view_, front);
  const int marks = UNDO_QK_ask_mark_count();
  Curves c;
  QX_curve_create_outline(1, &block.body, view_, &c.n, &c.tags);
  ASSERT_EQ(c.n, 4);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  double perimeter = 0;
  for (int i = 0; i < c.n; ++i) {
    ASSERT_TRUE(CURVE_is_curve(c.tags[i]));
    double s[3], e[3];
    Ends(c.tags[i], s, e);
    for (const double* p : {s, e}) {
      EXPECT_NEAR(p[1], 0.0, 1e-6);
      EXPECT_NEAR(std::fabs(p[0]), 50.0, 1e-6);
      EXPECT_TRUE(std::fabs(p[2]) < 1e-6 || std::fabs(p[2] - 100.0) < 1e-6);
    }
    perimeter += std::hypot(e[0] - s[0], e[2] - s[2]);
  }
  EXPECT_NEAR(perimeter, 400.0, 1e-6);
}

TEST_F(ViewCurvesTest, TheOutlineLiesAcrossTheViewsOwnZAxis) {
  // 100 x 200 x 300 mm: x from -50 to 50, y from -100 to 100, z from 0 to 300. A side view whose
  // z axis (its matrix's third column) is model x; the matrix's third row is model y, so a
  // direction taken without the transpose would outline the other side of the block.
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.2, 0.3));
  const double side[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  DSS_VIEW_set_3x3(view_, side);
  Curves c;
  QX_curve_create_outline(1, &block.body, view_, &c.n, &c.tags);
  ASSERT_EQ(c.n, 4);
  double perimeter = 0;
  for (int i = 0; i < c.n; ++i) {
    double s[3], e[3];
    Ends(c.tags[i], s, e);
    for (const double* p : {s, e}) {
      EXPECT_NEAR(p[0], 0.0, 1e-6);
      EXPECT_NEAR(std::fabs(p[1]), 100.0, 1e-6);
    }
    perimeter += std::hypot(e[1] - s[1], e[2] - s[2]);
  }
  EXPECT_NEAR(perimeter, 1000.0, 1e-6);
}

TEST_F(ViewCurvesTest, AnOccurrenceIsOutlinedWhereItIsPlacedAndInContextTheCurvesGoBackIntoTheWorkPart) {
  // The block's part sits in a root part moved 100 mm along x.
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const tag_t root = MakePart(PART_UNITS_MM);
  const double placement[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "CHILD", placement, "");
  const tag_t child = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root))[0];
  const tag_t occurrence = OCC_find_occurrence(child, block.body, true);
  ASSERT_NE(occurrence, NULL_TAG);
  // The x range the outline's ends cover, and the part the curves were made in.
  auto outline = [&](double* low, double* high, tag_t* part) {
    Curves c;
    QX_curve_create_outline(1, &occurrence, view_, &c.n, &c.tags);
    ASSERT_EQ(c.n, 4);
    *low = 1e9;
    *high = -1e9;
    for (int i = 0; i < c.n; ++i) {
      double s[3], e[3];
      Ends(c.tags[i], s, e);
      for (const double* p : {s, e}) {
        *low = std::min(*low, p[0]);
        *high = std::max(*high, p[0]);
        EXPECT_NEAR(std::fabs(p[1]), 50.0, 1e-6);
      }
    }
    *part = PART_ask_part_of_object(c.tags[0]);
  };
  double low = 0, high = 0;
  tag_t made_in = NULL_TAG;
  // Working in the root itself, the curves are where the occurrence puts the block.
  outline(&low, &high, &made_in);
  EXPECT_NEAR(low, 50.0, 1e-6);
  EXPECT_NEAR(high, 150.0, 1e-6);
  EXPECT_EQ(made_in, root);
  // Working on the block's part in the context of the root, they come back into its own frame.
  CONTEXT_set_display_part(root);
  CONTEXT_set_work_occ(child);
  ASSERT_TRUE(CONTEXT_ask_in_context());
  outline(&low, &high, &made_in);
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_NEAR(low, -50.0, 1e-6);
  EXPECT_NEAR(high, 50.0, 1e-6);
  EXPECT_EQ(made_in, part_);
}

TEST_F(ViewCurvesTest, ASphereInTheDefaultTopViewGivesItsCircleAndNoBodiesNoCurves) {
  const QueriesSolid sphere = MakeSolid(part_, KernelSphere(0.05));
  Curves c;
  QX_curve_create_outline(1, &sphere.body, view_, &c.n, &c.tags);
  ASSERT_GE(c.n, 1);
  for (int i = 0; i < c.n; ++i) {
    double s[3], e[3];
    Ends(c.tags[i], s, e);
    EXPECT_NEAR(std::hypot(s[0], s[1]), 50.0, 1e-5);
    EXPECT_NEAR(s[2], 0.0, 1e-6);
  }
  Curves none;
  QX_curve_create_outline(0, nullptr, view_, &none.n, &none.tags);
  EXPECT_EQ(none.n, 0);
  EXPECT_EQ(none.tags, nullptr);
}

TEST_F(ViewCurvesTest, TheOrientedBoxHasTheCentreAndHalfExtentsOfTheCorners) {
  struct Case {
    double box[6];
    double oriented[12];
  };
  for (const Case& c : {Case{{0, 0, 0, 2, 4, 6}, {1, 2, 3, 1, 0, 0, 0, 2, 0, 0, 0, 3}},
                        // Corners given the wrong way round still give positive half extents.
                        Case{{2, 4, 6, 0, 0, 0}, {1, 2, 3, 1, 0, 0, 0, 2, 0, 0, 0, 3}},
                        Case{{-1, -1, 5, 1, 1, 5}, {0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 0}}}) {
    double oriented[12];
    qxugbx(c.box, oriented);
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(oriented[i], c.oriented[i]) << i;
  }
}

TEST_F(ViewCurvesTest, ASolidBodyTakesItsFacesAndEdgesIntoAndOutOfItsView) {
  QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  auto set_type = [](tag_t entity, int subtype) {
    Kora::OM::Object* o = OM_ask_object_of_tag(entity);
    OM_set_int(o, Kora::RM_entity::m_entityTypeAttId, ES_SOLID_ENTITY_TYPE);
    OM_set_int(o, Kora::RM_entity::m_entitySubtypeAttId, subtype);
  };
  set_type(block.body, ES_SOLID_SUBTYPE_BODY);
  std::vector<tag_t> all{block.body};
  all.insert(all.end(), block.faces.begin(), block.faces.end());
  all.insert(all.end(), block.edges.begin(), block.edges.end());
  const int dependent = 0, independent = 1;
  qxvwdp(&dependent, &view_, &block.body);
  for (tag_t t : all) {
    EXPECT_TRUE(ES_is_view_dependent(t)) << t;
    EXPECT_EQ(ES_VDG_ask_first_view(t), view_) << t;
  }
  // Already dependent: the entity stays with its own view.
  const tag_t other = VIEW_create(part_, "OTHER", false);
  qxvwdp(&dependent, &other, &block.body);
  EXPECT_EQ(ES_VDG_ask_first_view(block.faces[0]), view_);
  int n = 0;
  tag_t* views = nullptr;
  ES_VDG_ask_all_views(block.faces[0], &n, &views);
  EXPECT_EQ(n, 1);
  SM_free(views);
  qxvwdp(&independent, &view_, &block.body);
  for (tag_t t : all) EXPECT_FALSE(ES_is_view_dependent(t)) << t;
}

TEST_F(ViewCurvesTest, ViewEditsGoInViewsOfType10AndOnlyTheEntityLosesItsAnnotationViews) {
  QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  MarkSolidRecordTypes(block);
  const tag_t sheet = VIEW_create(part_, "SHEET", false);
  VIEW_set_type(sheet, VIEW_TYPE_OWN_EDITS);
  const tag_t face = block.faces[0], edge = block.edges[0];
  ES_VDE_edit_s edit;
  edit.start = 0.2;
  edit.end = 0.4;
  auto edits = [](tag_t entity, tag_t view) {
    int n = 0;
    ES_VDE_edit_s* e = nullptr;
    ES_VDE_ask_edits(entity, view, &n, &e);
    SM_free(e);
    return n;
  };
  for (tag_t t : {block.body, face, edge}) {
    ES_VDE_add_edit(t, sheet, edit);
    ES_VDE_add_edit(t, view_, edit);
    ES_VDE_erase_in_view(t, view_);
  }
  const tag_t note = VIEW_create(part_, "NOTE", false);  // any live object serves as the annotation
  using Kora::Annot::AssociativityUtils;
  AssociativityUtils::Add(note, block.body, sheet);
  AssociativityUtils::Add(note, face, sheet);

  // Made dependent on the sheet: its own edits there go, and erasures and edits of other views
  // no longer apply.
  const int dependent = 0, independent = 1;
  qxvwdp(&dependent, &sheet, &block.body);
  for (tag_t t : {block.body, face, edge}) {
    EXPECT_EQ(ES_VDG_ask_first_view(t), sheet) << t;
    EXPECT_EQ(edits(t, sheet), 0) << t;
    EXPECT_EQ(edits(t, view_), 0) << t;
    EXPECT_FALSE(ES_VDE_is_erased_in_view(t, view_)) << t;
  }

  // Made independent: the sheet's edits go again; the body's annotation loses its view, the
  // face's keeps it.
  for (tag_t t : {block.body, face, edge}) ES_VDE_add_edit(t, sheet, edit);
  qxvwdp(&independent, &sheet, &block.body);
  for (tag_t t : {block.body, face, edge}) {
    EXPECT_FALSE(ES_is_view_dependent(t)) << t;
    EXPECT_EQ(edits(t, sheet), 0) << t;
  }
  EXPECT_EQ(AssociativityUtils::AskOfEntity(block.body)[0].view, NULL_TAG);
  EXPECT_EQ(AssociativityUtils::AskOfEntity(face)[0].view, sheet);

  // In a view of another type the edits stay.
  ES_VDE_add_edit(edge, view_, edit);
  qxvwdp(&independent, &view_, &edge);
  EXPECT_EQ(edits(edge, view_), 1);
  qxvwdp(&dependent, &view_, &edge);
  EXPECT_EQ(edits(edge, view_), 1);
  EXPECT_EQ(ES_VDG_ask_first_view(edge), view_);
}

}  // namespace
