// Edge points and legacy evaluation records: lines with their vertices, closed and open circles
// and ellipses with their angles or parameters in the curve's frame, and the points qxedpt picks.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_types.h>
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/es_entity_display.h>
#include <kora/evaluators.h>
#include <kora/geometry_if.h>
#include <kora/kfp.h>
#include <kora/kfp_edge_routines.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <qx_edge_data.h>
#include <qx_queries.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/occurrence_pair.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Record {
  int type[QXEVED_RECORD_SIZE] = {-1, -1, -1};
  double data[QXEVED_DATA_SIZE];
  int status = -1;
};

class EdgeDataTest : public OccurrencePairFixture {
 protected:
  void SetUp() override {
    OccurrencePairFixture::SetUp();
    for (QueriesSolid* solid : {&block_, &cyl_}) MarkSolidRecordTypes(*solid);
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
  }
  void TearDown() override {
    for (tag_t t : registered_) Kora::Geometry::Factory::Remove(t);
    for (int curve : curves_) QW_ENTITY_delete(1, &curve);
    qxsfac = saved_;
    OccurrencePairFixture::TearDown();
  }

  // A wire of one edge along a kernel curve (metres) over [0, end] of its parameter, as a solid
  // entity of the part.
  tag_t WireEdge(int curve, double end, tag_t part = NULL_TAG) {
    curves_.push_back(curve);
    int list = 0, ifail = 0;
    const int real_list = QW_CLASS_real_list, append = 0, two = 2, one = 1, option = KI_CRBYGE_first_range_c;
    KI_crlist(&real_list, &list, &ifail);
    const double bounds[2] = {0.0, end};
    KI_ptrlli(&list, &append, &two, bounds, &ifail);
    int wire = 0;
    KI_crbyge(&curve, &one, &option, &list, &wire, &ifail);
    EXPECT_EQ(ifail, 0);
    KI_delist(&list, &ifail);
    wires_.push_back(MakeSolid(part == NULL_TAG ? part_ : part, wire));
    MarkSolidRecordTypes(wires_.back());
    return wires_.back().edges.empty() ? NULL_TAG : wires_.back().edges.front();
  }
  // A circle of radius 6 mm or an ellipse of radii 6 and 3 mm about (10, 0, 0) mm in the x-y
  // plane, its reference direction along x.
  tag_t Arc(double end, bool ellipse, tag_t part = NULL_TAG) {
    const QW_AXIS2_sf_s basis{{{0.01, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int curve = 0;
    if (ellipse) {
      const QW_ELLIPSE_sf_s sf{basis, 0.006, 0.003};
      EXPECT_EQ(QW_ELLIPSE_create(&sf, &curve), 0);
    } else {
      const QW_CIRCLE_sf_s sf{basis, 0.006};
      EXPECT_EQ(QW_CIRCLE_create(&sf, &curve), 0);
    }
    return WireEdge(curve, end, part);
  }
  // The cylinder's closed circular edge at its base.
  tag_t CylinderRim() {
    for (tag_t edge : cyl_.edges) {
      if (QX_curve_ask_type(edge) == QW_CLASS_circle) return edge;
    }
    return NULL_TAG;
  }


  // The edge of a B-curve of one span (knots 0 and 1 of full multiplicity) through the vertices
  // (metres).
  tag_t BcurveEdge(int degree, std::vector<double> vertices) {
    int mult[2] = {degree + 1, degree + 1};
    double knots[2] = {0, 1};
    QW_BCURVE_sf_s sf;
    sf.degree = degree;
    sf.n_vertices = static_cast<int>(vertices.size() / 3);
    sf.vertex = vertices.data();
    sf.n_knots = 2;
    sf.knot_mult = mult;
    sf.knot = knots;
    int bcurve = 0;
    EXPECT_EQ(QW_BCURVE_create(&sf, &bcurve), 0);
    return WireEdge(bcurve, 1.0);
  }
  // A straight B-curve edge 200 mm long.
  tag_t LongBcurve() { return BcurveEdge(1, {0, 0, 0, 0.2, 0, 0}); }
  // A host entity that is no solid, answered by the geometry interface as an edge of the curve.
  tag_t GeometryEdge(const Kora::Geometry::ICurveData& curve) {
    const tag_t tag = 0x7ff00000u + static_cast<tag_t>(registered_.size());
    registered_.push_back(tag);
    Kora::Geometry::Factory::RegisterEdge(tag, &curve);
    return tag;
  }

  QXSFAC_common_s saved_;
  std::vector<tag_t> registered_;
  std::vector<QueriesSolid> wires_;
  std::vector<int> curves_;  // standalone kernel curves of the wires
};

Record Evaluate(tag_t edge) {
  Record r;
  qxeved(&edge, r.type, r.data, &r.status);
  return r;
}

TEST_F(EdgeDataTest, LineRecordHoldsItsVertices) {
  const tag_t edge = block_.edges.front();
  ASSERT_EQ(QX_curve_ask_type(edge), QW_CLASS_line);
  const Record r = Evaluate(edge);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.type[QXEVED_RECORD_TYPE], QXEVED_LINE);
  EXPECT_EQ(r.data[0], 0.0);
  EXPECT_EQ(r.data[1], 1.0);
  double box[6];
  QX_edge_ask_box(edge, box);
  // Start and end are the box's corners (mm), in some order, and differ.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(std::min(r.data[2 + k], r.data[5 + k]), box[k], 1e-9) << k;
    EXPECT_NEAR(std::max(r.data[2 + k], r.data[5 + k]), box[k + 3], 1e-9) << k;
  }
  // A geometry edge's record holds its own vertices, not those of the edge read before it.
  Kora::Geometry::ICurveData line;
  line.type = Kora::Geometry::ICurveType::Line;
  const double from[3] = {1, 2, 3}, to[3] = {11, 2, 3};
  std::copy(from, from + 3, line.point);
  std::copy(from, from + 3, line.start);
  std::copy(to, to + 3, line.end);
  line.axis[0] = 1.0;
  const Record g = Evaluate(GeometryEdge(line));
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.type[QXEVED_RECORD_TYPE], QXEVED_LINE);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(g.data[2 + k], from[k]) << k;
    EXPECT_EQ(g.data[5 + k], to[k]) << k;
  }
}

// Any other curve comes as the host's face-curve evaluator records it: a B-curve with its poles in
// model units and the frame of its edge (placed for an occurrence), read under the edge type
// context; an edge whose curve no evaluator can take has no record.
TEST_F(EdgeDataTest, OtherEdgesGiveTheFaceCurveEvaluatorsRecord) {
  const double vertices[9] = {0, 0, 0, 0.01, 0.02, 0, 0.02, 0, 0};
  const tag_t edge = BcurveEdge(2, std::vector<double>(vertices, vertices + 9));
  for (const tag_t e : {edge, Occ(edge)}) {
    SCOPED_TRACE(e == edge ? "prototype" : "occurrence");
    vkierr.context = 0;
    const Record r = Evaluate(e);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(vkierr.context, QXERR_CONTEXT_EDGE_TYPE);
    EXPECT_EQ(r.type[QXEVED_RECORD_TYPE], QXEVED_BCURVE);
    ASSERT_EQ(r.type[QXEVED_RECORD_COUNT], 3);
    EXPECT_EQ(r.data[2], 3.0);  // order
    EXPECT_EQ(r.data[3], 0.0);  // not periodic
    const double* k = r.data + 4;
    EXPECT_EQ(k[0], r.data[0]);
    EXPECT_EQ(k[5], r.data[1]);
    const double* poles = k + 6;
    for (int i = 0; i < 3; ++i) {
      const double mm[3] = {vertices[3 * i] * 1000, vertices[3 * i + 1] * 1000, vertices[3 * i + 2] * 1000};
      double expected[3] = {mm[0], mm[1], mm[2]};
      if (e != edge) Place(mm, expected);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(poles[4 * i + c], expected[c], 1e-9) << i;
      EXPECT_EQ(poles[4 * i + 3], 1.0);
    }
  }
  Kora::Geometry::ICurveData polyline;
  polyline.type = Kora::Geometry::ICurveType::Polyline;
  EXPECT_EQ(Evaluate(GeometryEdge(polyline)).status, QXEVED_NO_EVALUATOR);
}

TEST_F(EdgeDataTest, CircleAndEllipseRecordsInTheirFrames) {
  struct Case {
    const char* name;
    tag_t edge;
    int type;
    double start, end;
  };
  const Case cases[] = {
      {"closed circle", CylinderRim(), QXEVED_CIRCLE, 0.0, 2 * kPi},
      {"quarter circle", Arc(kPi / 2, false), QXEVED_CIRCLE, 0.0, kPi / 2},
      {"three quarter ellipse", Arc(1.5 * kPi, true), QXEVED_ELLIPSE, 0.0, 1.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.edge, NULL_TAG);
    const Record r = Evaluate(c.edge);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.type[QXEVED_RECORD_TYPE], c.type);
    EXPECT_NEAR(r.data[0], c.start, 1e-9);
    EXPECT_NEAR(r.data[1], c.end, 1e-9);
    double centre[3];
    QX_curve_ask_centre(c.edge, centre);
    const int frame = c.type == QXEVED_ELLIPSE ? 7 : 6;
    // The frame is stored with its axes as columns: centre = frame * centre in the frame.
    for (int k = 0; k < 3; ++k) {
      const double* m = r.data + frame;
      const double world = m[3 * k] * r.data[2] + m[3 * k + 1] * r.data[3] + m[3 * k + 2] * r.data[4];
      EXPECT_NEAR(world, centre[k], 1e-9) << k;
      // The third axis is the normal, here along z (either way for the cylinder's rim).
      EXPECT_NEAR(std::fabs(m[3 * k + 2]), k == 2 ? 1.0 : 0.0, 1e-9) << k;
    }
    if (c.type == QXEVED_ELLIPSE) {
      EXPECT_EQ(r.type[QXEVED_RECORD_SUBTYPE], 2);
      EXPECT_EQ(r.type[QXEVED_RECORD_COUNT], 2);
      EXPECT_NEAR(r.data[5], 6.0, 1e-9);
      EXPECT_NEAR(r.data[6], 3.0, 1e-9);
    } else {
      EXPECT_NEAR(r.data[5], c.edge == CylinderRim() ? 4.0 : 6.0, 1e-9);
    }
  }
}

TEST_F(EdgeDataTest, CharacteristicPointsByMode) {
  const tag_t line = block_.edges.front(), rim = CylinderRim(), quarter = Arc(kPi / 2, false);
  ASSERT_NE(rim, NULL_TAG);
  double rim_centre[3];
  QX_curve_ask_centre(rim, rim_centre);
  const Record l = Evaluate(line);
  const double* s = l.data + 2;
  const double* e = l.data + 5;
  const double r = 6.0 / std::sqrt(2.0);
  struct Case {
    const char* name;
    tag_t edge;
    int mode;
    std::vector<double> first, second, point;
  };
  const std::vector<double> start(s, s + 3), end(e, e + 3), centre(rim_centre, rim_centre + 3);
  const std::vector<double> arc_start{16, 0, 0}, arc_end{10, 6, 0};
  const Case cases[] = {
      {"line ends", line, 1, start, end, end},
      {"line middle", line, 2, start, end, {0.5 * (s[0] + e[0]), 0.5 * (s[1] + e[1]), 0.5 * (s[2] + e[2])}},
      {"line centre", line, 3, start, start, start},
      {"closed circle centre", rim, 3, centre, centre, centre},
      {"closed circle ends", rim, 1, centre, centre, centre},
      {"open arc middle", quarter, 2, arc_start, arc_end, {10 + r, r, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double first[3] = {-1, -1, -1}, second[3] = {-1, -1, -1}, point[3] = {-1, -1, -1};
    qxedpt(&c.edge, &c.mode, first, second, point);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(first[k], c.first[k], 1e-9) << k;
      EXPECT_NEAR(second[k], c.second[k], 1e-9) << k;
      EXPECT_NEAR(point[k], c.point[k], 1e-9) << k;
    }
  }
  // A face is no edge: the outputs stay as they were.
  const int mode = 1;
  double first[3] = {-1, -1, -1}, second[3] = {-1, -1, -1}, point[3] = {-1, -1, -1};
  qxedpt(&block_.faces.front(), &mode, first, second, point);
  EXPECT_EQ(first[0], -1);
  EXPECT_EQ(point[2], -1);
}

// Edges that are no solid edges of the part itself: a geometry edge answered by the geometry
// interface, and an edge seen through an occurrence, whose points come in the assembly's frame.
TEST_F(EdgeDataTest, PointsOfGeometryEdgesAndOccurrences) {
  using Kora::Geometry::ICurveData;
  using Kora::Geometry::ICurveType;
  ICurveData line;
  line.type = ICurveType::Line;
  const double from[3] = {1, 2, 3}, to[3] = {11, 2, 3};
  std::copy(from, from + 3, line.point);
  std::copy(from, from + 3, line.start);
  std::copy(to, to + 3, line.end);
  line.axis[0] = 1.0;
  ICurveData circle;
  circle.type = ICurveType::Circle;
  const double centre[3] = {5, 5, 0};
  std::copy(centre, centre + 3, circle.point);
  circle.axis[2] = 1.0;
  circle.reference[0] = 1.0;
  circle.radius = 2.0;
  circle.start[0] = circle.end[0] = 7.0;
  circle.start[1] = circle.end[1] = 5.0;
  circle.closed = true;
  const tag_t geometry_line = GeometryEdge(line), geometry_circle = GeometryEdge(circle);

  const tag_t prototype = block_.edges.front();
  const Record l = Evaluate(prototype);
  double placed_start[3], placed_end[3];
  Place(l.data + 2, placed_start);
  Place(l.data + 5, placed_end);
  const tag_t occurrence = Occ(prototype);
  ASSERT_NE(occurrence, NULL_TAG);

  struct Case {
    const char* name;
    tag_t edge;
    int mode;
    std::vector<double> first, second, point;
  };
  const std::vector<double> start(from, from + 3), end(to, to + 3), middle{6, 2, 3}, c(centre, centre + 3);
  const std::vector<double> occ_start(placed_start, placed_start + 3), occ_end(placed_end, placed_end + 3);
  const Case cases[] = {
      {"geometry line ends", geometry_line, 1, start, end, end},
      {"geometry line middle", geometry_line, 2, start, end, middle},
      {"geometry closed circle", geometry_circle, 1, c, c, c},
      {"occurrence line ends", occurrence, 1, occ_start, occ_end, occ_end},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double first[3] = {-1, -1, -1}, second[3] = {-1, -1, -1}, point[3] = {-1, -1, -1};
    qxedpt(&k.edge, &k.mode, first, second, point);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(first[i], k.first[i], 1e-9) << i;
      EXPECT_NEAR(second[i], k.second[i], 1e-9) << i;
      EXPECT_NEAR(point[i], k.point[i], 1e-9) << i;
    }
  }
}

// The record of an arc is in the frame and units of where the edge is seen: a geometry edge's own,
// through an occurrence (turned or mirrored) in the assembly, in a part of inches in inches; the
// angles are those of its vertices about the axis the curve runs round.
TEST_F(EdgeDataTest, ArcRecordInTheFrameAndUnitsOfItsEdge) {
  const tag_t inch_part = MakePart(PART_UNITS_INCH);
  const tag_t inch_arc = Arc(kPi / 2, false, inch_part);
  const tag_t quarter = Arc(kPi / 2, false), quarter_ellipse = Arc(kPi / 2, true);
  const tag_t occurrence = Occ(quarter);
  ASSERT_NE(occurrence, NULL_TAG);
  // The part placed once more, mirrored in the x-z plane.
  const tag_t mirror_root = MakePart(PART_UNITS_MM);
  const double mirror[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(mirror_root, part_, "PART", mirror, "");
  const tag_t mirrored = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(mirror_root)).front();
  struct Case {
    const char* name;
    tag_t edge;
    int type;
    double centre[3];
    double radius;
  };
  Kora::Geometry::ICurveData arc;
  arc.type = Kora::Geometry::ICurveType::Circle;
  arc.point[0] = 10;
  arc.axis[2] = 1;
  arc.reference[0] = 1;
  arc.radius = 6;
  arc.start[0] = 16;
  arc.end[0] = 10;
  arc.end[1] = 6;
  const tag_t geometry_arc = GeometryEdge(arc);
  const Case cases[] = {
      {"geometry edge", geometry_arc, QXEVED_CIRCLE, {10, 0, 0}, 6.0},
      {"occurrence", occurrence, QXEVED_CIRCLE, {100, 10, 0}, 6.0},
      {"inch part", inch_arc, QXEVED_CIRCLE, {10 / 25.4, 0, 0}, 6 / 25.4},
      {"mirrored circle", OCC_find_occurrence(mirrored, quarter, true), QXEVED_CIRCLE, {10, 0, 0}, 6.0},
      {"mirrored ellipse", OCC_find_occurrence(mirrored, quarter_ellipse, true), QXEVED_ELLIPSE, {10, 0, 0}, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.edge, NULL_TAG);
    const Record r = Evaluate(c.edge);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.type[QXEVED_RECORD_TYPE], c.type);
    EXPECT_NEAR(r.data[0], 0.0, 1e-9);
    EXPECT_NEAR(r.data[1], kPi / 2, 1e-9);
    EXPECT_NEAR(r.data[5], c.radius, 1e-9);
    const double* m = r.data + (c.type == QXEVED_ELLIPSE ? 7 : 6);
    for (int k = 0; k < 3; ++k) {
      const double world = m[3 * k] * r.data[2] + m[3 * k + 1] * r.data[3] + m[3 * k + 2] * r.data[4];
      EXPECT_NEAR(world, c.centre[k], 1e-9) << k;
    }
  }
}

TEST_F(EdgeDataTest, HostCurveOfAnEdgeGetsItsValueFromLengthAndSettings) {
  const QW_LINE_sf_s line_sf{{{0, 0, 0}}, {{1, 0, 0}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&line_sf, &line), 0);
  const tag_t short_line = WireEdge(line, 0.0005);
  const tag_t long_bcurve = LongBcurve();
  const tag_t block_edge = block_.edges.front();
  double box[6];
  QX_edge_ask_box(block_edge, box);
  const double block_edge_length = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});

  const double saved_distance = srfc1.real(0);
  srfc1.real(0) = 0.01;
  struct Case {
    const char* name;
    tag_t edge;
    int version;
    double first;
    double value;
  };
  const Case cases[] = {
      {"edge shorter than the tolerance", short_line, 2, 1.0, 1.0},
      {"B-curve, version 3: 1 % of its length", long_bcurve, 3, 0.01, 2.0},
      {"B-curve, version 2: its length", long_bcurve, 2, 0.01, 200.0},
      {"B-curve, other version: its length", long_bcurve, 5, 0.01, 200.0},
      {"old settings: the distance tolerance, then the length", block_edge, 0, 50.0, block_edge_length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.edge, NULL_TAG);
    const int flag = 1;
    const double second = 3e-6;
    kfp_crv_reint_set(&c.version, &flag, &c.first, &second);
    const int curve_fit = BSRF_crvfit_qur_vers();
    tag_t curve = NULL_TAG;
    int status = -1;
    qxedcu(&c.edge, &curve, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(curve, NULL_TAG);
    EXPECT_NEAR(KFP__ask_last_edge_value(), c.value, 1e-6);
    // The settings are those the caller had.
    int version = -1, flag_after = -1;
    double first = -1, second_after = -1;
    kfp_ask_reint_version(&version, &flag_after, &first, &second_after);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(flag_after, flag);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second_after, second);
    EXPECT_EQ(BSRF_crvfit_qur_vers(), curve_fit);
  }
  // The second method takes the distance tolerance and leaves the settings alone.
  const int version_3 = 3, flag_0 = 0;
  const double first_tolerance = 0.5, second_tolerance = 0.0;
  kfp_crv_reint_set(&version_3, &flag_0, &first_tolerance, &second_tolerance);
  tag_t curve = NULL_TAG;
  int status = -1;
  qxedcu_c(&long_bcurve, &curve, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(curve, NULL_TAG);
  EXPECT_EQ(KFP__ask_last_edge_value(), 0.01);
  EXPECT_EQ(kfp_ask_reinterpolation().tolerance, first_tolerance);

  srfc1.real(0) = saved_distance;
  const int version = 0, flag = 0;
  const double zero = 0.0;
  kfp_crv_reint_set(&version, &flag, &zero, &zero);
}

// The displayed variants convert as their plain forms do and show the curve as the work part
// shows new curves.
TEST_F(EdgeDataTest, DisplayedVariantsShowTheCurveWithThePartsCreationData) {
  const tag_t edge = LongBcurve();
  ASSERT_NE(edge, NULL_TAG);
  const tag_t work = CONTEXT_ask_work_part();
  ES_set_creation_display_data(work, 42, RM_OBJECT_FONT_DASHED, RM_OBJECT_WIDTH_THICK);
  const double saved_distance = srfc1.real(0);
  srfc1.real(0) = 0.01;
  const int version = 3, flag = 0;
  const double first = 0.01, second = 0.0;
  kfp_crv_reint_set(&version, &flag, &first, &second);
  struct Case {
    const char* name;
    void (*routine)(const tag_t*, tag_t*, int*);
    double value;
  };
  const Case cases[] = {
      {"by length and settings", qxedcu_disp, 2.0},
      {"by the distance tolerance", qxedcu_c_disp, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_t curve = NULL_TAG;
    int status = -1;
    c.routine(&edge, &curve, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(curve, NULL_TAG);
    EXPECT_EQ(PART_ask_part_of_object(curve), work);
    EXPECT_NEAR(KFP__ask_last_edge_value(), c.value, 1e-9);
    EXPECT_EQ(RM_ask_display_item(curve, 3), 42);
    EXPECT_EQ(ES_ask_line_font(curve), RM_OBJECT_FONT_DASHED);
    EXPECT_EQ(ES_ask_line_width(curve), RM_OBJECT_WIDTH_THICK);
    EXPECT_EQ(kfp_ask_reinterpolation().tolerance, first);
  }
  srfc1.real(0) = saved_distance;
  const int zero_version = 0;
  const double zero = 0.0;
  kfp_crv_reint_set(&zero_version, &flag, &zero, &zero);
}

}  // namespace
