// The older interface's geometry routines: an edge's B-curve form rebuilt into the same curve,
// bodies of standalone curves and surfaces bounded by option lists, nearest points handed back as
// lists, and faces that are rectangles of their surface parameters.
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Drives the KI geometry routines through round trips and tables of cases, checking results by
// length, area, end points and nearest points. The fixture's helpers turn vectors into kernel
// lists and back, so the tests can work with plain values. Lists are kernel entities: reading one
// does not release it, and it has to be deleted separately. Expected failures are checked for
// their code and often for an output tag reset to 0.
constexpr double kPi = 3.14159265358979323846;

class LegacyGeometryTest : public KernelTest {
 protected:
  // Creates an empty list and appends the values, as start position 0 means the end of the list.
  // The caller deletes the list.
  static int RealList(std::vector<double> values) {
    const int type = QW_CLASS_real_list, append = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    const int n = static_cast<int>(values.size());
    KI_ptrlli(&list, &append, &n, values.data(), &ifail);
    EXPECT_EQ(ifail, 0);
    return list;
  }
  // Asks the length first to size the vector, then reads from position 1, the first item. An empty
  // list is not read at all, and the list itself stays alive.
  static std::vector<double> Reals(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<double> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gtrlli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static std::vector<int> Ints(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gtinli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static void Delete(int entity) {
    int ifail = 0;
    KI_delent(&entity, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  // The amount follows the dimension of the topology: length for an edge or wire, area for a
  // sheet.
  static double Amount(int topol) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &topol, 0.0, nullptr, &props), 0);
    return props.amount;
  }
  // The body of a curve with the options given (token, bounds), or the failure code.
  static int Crbyge(int entity, const std::vector<std::pair<int, std::vector<double>>>& options, int* body) {
    // Tokens and lists are parallel arrays with one list of bounds per token. With no options both
    // are empty and the count is 0.
    std::vector<int> tokens, lists;
    for (const auto& [token, bounds] : options) {
      tokens.push_back(token);
      lists.push_back(RealList(bounds));
    }
    const int n = static_cast<int>(tokens.size());
    int ifail = 0;
    KI_crbyge(&entity, &n, tokens.data(), lists.data(), body, &ifail);
    // The lists are deleted whether or not the body was made, so a refused case leaves none
    // behind.
    for (int list : lists) Delete(list);
    return ifail;
  }
  // A periodic cubic B-curve of six poles round the z axis, knots 0 to 6 (period 6).
  static int PeriodicBcurve() {
    // The poles stand 60 degrees apart at radius 0.1: (0.1, 0, 0), then about (0.05, 0.087, 0),
    // and so on. The first is not repeated at the end, because the periodic property closes the
    // curve.
    std::vector<double> poles;
    for (int i = 0; i < 6; ++i)
      poles.insert(poles.end(), {0.1 * std::cos(i * kPi / 3), 0.1 * std::sin(i * kPi / 3), 0});
    // A periodic curve takes one knot more than it has poles, seven for six, and not poles plus
    // order.
    const double knots[7] = {0, 1, 2, 3, 4, 5, 6};
    const int dim = 3, order = 4, n = 6, n_props = 1, periodic = KI_BCURVE_periodic_c;
    int curve = 0, ifail = 0;
    KI_crbspc(&dim, &order, &n, poles.data(), knots, &n_props, &periodic, &curve, &ifail);
    EXPECT_EQ(ifail, 0);
    return curve;
  }
  // EXPECT lets the test run on, so an empty wire has to be handled here by returning 0 instead of
  // reading past the vector.
  static int OnlyEdge(int wire) {
    const std::vector<int> edges = edges_of(wire);
    EXPECT_EQ(edges.size(), 1u);
    return edges.empty() ? 0 : edges[0];
  }
  static void Ends(int edge, double start[3], double end[3]) {
    int curve = 0, type = 0, sense = 0, ifail = 0;
    const int option = 0;
    KI_ougeef(&edge, &option, &curve, &type, start, end, nullptr, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
  }
};

TEST_F(LegacyGeometryTest, BcurveFormOfAnEdgeRebuildsTheEdge) {
  const int periodic = PeriodicBcurve();
  struct Case {
    const char* what;
    int edge;
    bool periodic;
  };
  int across = 0, whole = 0;
  // The first interval runs through the seam at 6, covering half a period. The second covers
  // exactly one period, so its edge closes on itself.
  const QW_INTERVAL_s over_the_knots{{4.5, 7.5}}, one_period{{0, 6}};
  ASSERT_EQ(QW_CURVE_make_wire_body(periodic, &over_the_knots, &across), 0);
  ASSERT_EQ(QW_CURVE_make_wire_body(periodic, &one_period, &whole), 0);
  int arc_curve = 0, ifail = 0;
  const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, radius = 0.05;
  crcicu(centre, normal, &radius, &arc_curve, &ifail);
  int arc = 0;
  const QW_INTERVAL_s three_quarters{{1.0, 1.0 + 1.5 * kPi}};
  ASSERT_EQ(QW_CURVE_make_wire_body(arc_curve, &three_quarters, &arc), 0);
  // Only the edge over a full period of the B-curve is expected back in periodic form. The
  // cylinder's circle is closed too but comes back as an ordinary B-curve.
  const Case cases[] = {
      {"line of a block", edges_of(block(0.1, 0.2, 0.3))[0], false},
      {"circle of a cylinder", edges_of(cylinder(0.05, 0.2))[0], false},
      {"arc", OnlyEdge(arc), false},
      {"periodic B-curve across its knots", OnlyEdge(across), false},
      {"periodic B-curve over one period", OnlyEdge(whole), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double tolerance = 1e-6;
    int order = 0, n = 0, dim = 0, props = 0, vertices = 0, knots = 0;
    KI_oubsed(&c.edge, &tolerance, &order, &n, &dim, &props, &vertices, &knots, &ifail);
    ASSERT_EQ(ifail, 0);
    const std::vector<int> properties = Ints(props);
    // The property list has one entry for a periodic form and is empty otherwise. It is handed
    // back unchanged when the curve is rebuilt.
    EXPECT_EQ(properties.size(), c.periodic ? 1u : 0u);
    const std::vector<double> poles = Reals(vertices), flat = Reals(knots);
    ASSERT_EQ(poles.size(), static_cast<size_t>(dim * n));
    // An ordinary B-curve has poles plus order knots with repeats written out, so four poles of
    // order 4 need eight. The periodic form has poles plus one.
    ASSERT_EQ(flat.size(), static_cast<size_t>(c.periodic ? n + 1 : n + order));
    for (int list : {props, vertices, knots}) Delete(list);

    int rebuilt = 0;
    const int n_props = static_cast<int>(properties.size());
    KI_crbspc(&dim, &order, &n, poles.data(), flat.data(), &n_props, properties.data(), &rebuilt, &ifail);
    ASSERT_EQ(ifail, 0);
    int wire = 0;
    // No bounds are given, so the wire takes the whole range of the rebuilt curve, which must
    // therefore already end where the edge ends.
    ASSERT_EQ(Crbyge(rebuilt, {}, &wire), 0);
    // The same ends, points on the edge's own curve in between, and about the same length.
    const int edge = OnlyEdge(wire);
    // The length is compared relatively: an edge of 0.1 may differ by 1e-5, far more than is
    // allowed for the points below.
    EXPECT_NEAR(Amount(edge), Amount(c.edge), 1e-4 * Amount(c.edge));
    double s0[3], e0[3], s1[3], e1[3];
    Ends(c.edge, s0, e0);
    Ends(edge, s1, e1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s1[i], s0[i], 1e-9) << i;
      EXPECT_NEAR(e1[i], e0[i], 1e-9) << i;
    }
    int own = 0, curve = 0;
    QW_EDGE_ask_curve(c.edge, &own);
    QW_EDGE_ask_curve(edge, &curve);
    QW_INTERVAL_s interval;
    ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
    // Seven interior points at eighths of the interval are tested; the ends were compared above.
    for (int k = 1; k < 8; ++k) {
      const double t = interval.value[0] + (interval.value[1] - interval.value[0]) * k / 8.0;
      double p[3];
      const int no_derivs = 0;
      KI_enpopc(&curve, &t, &no_derivs, p, &ifail);
      int parameters = 0, positions = 0;
      // Each point is projected on the edge's own curve and not compared at equal parameters,
      // since a B-curve form of a circle need not run at the circle's speed.
      KI_clpten(&own, p, &parameters, &positions, &ifail);
      const std::vector<double> q = Reals(positions);
      ASSERT_EQ(q.size(), 3u);
      EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-9) << t;
      Delete(parameters);
      Delete(positions);
    }
    Delete(rebuilt);
  }
  // A missing tolerance is refused, and so is what is no edge.
  int order = 0, n = 0, dim = 0, props = 0, vertices = 0, knots = 0;
  KI_oubsed(&cases[0].edge, nullptr, &order, &n, &dim, &props, &vertices, &knots, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  const double tolerance = 1e-6;
  // This passes the tag of a curve where an edge is expected.
  KI_oubsed(&periodic, &tolerance, &order, &n, &dim, &props, &vertices, &knots, &ifail);
  EXPECT_NE(ifail, 0);
  EXPECT_EQ(props, 0);
}

TEST_F(LegacyGeometryTest, BodiesOfCurvesAndSurfacesTakeTheirBoundsAsOptions) {
  int ifail = 0;
  int circle = 0, line = 0;
  const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, radius = 0.05, along[3] = {1, 0, 0};
  crcicu(centre, normal, &radius, &circle, &ifail);
  crlicu(centre, along, &line, &ifail);
  const double poles[9] = {0, 0, 0, 0.1, 0.1, 0, 0.2, 0, 0};
  // Three poles of order 3 need six knots. The triple knots at 0 and 1 make the curve start and
  // end on its outer poles, with the range 0 to 1.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const int dim = 3, order = 3, n = 3, none = 0;
  int bcurve = 0;
  KI_crbspc(&dim, &order, &n, poles, knots, &none, nullptr, &bcurve, &ifail);
  ASSERT_EQ(ifail, 0);
  const int periodic = PeriodicBcurve();
  const int first = KI_CRBYGE_first_range_c, second = KI_CRBYGE_second_range_c;

  struct Case {
    const char* what;
    int entity;
    std::vector<std::pair<int, std::vector<double>>> options;
    int code;
    // Zero goes with the refused cases, and -1 marks a wire whose length is not checked.
    double length;  // of the wire made, when made
  } cases[] = {
      {"a circle whole", circle, {}, 0, 2 * kPi * 0.05},
      {"a circle past its period", circle, {{first, {-1.0, 1.0}}}, 0, 2 * 0.05},
      {"a line needs bounds", line, {}, QW_ERROR_bad_value, 0},
      {"a line bounded", line, {{first, {-0.5, 0.25}}}, 0, 0.75},
      {"a B-curve whole", bcurve, {}, 0, -1},
      {"a B-curve past its end", bcurve, {{first, {0.0, 1.5}}}, QW_ERROR_bad_interval, 0},
      {"a periodic B-curve within its knots", periodic, {{first, {1.0, 5.0}}}, 0, -1},
      {"a periodic B-curve across its knots", periodic, {{first, {4.5, 7.5}}}, QW_ERROR_bad_interval, 0},
      {"bounds backwards", line, {{first, {1.0, 0.0}}}, QW_ERROR_bad_value, 0},
      {"a curve has no second range", line, {{first, {0.0, 1.0}}, {second, {0.0, 1.0}}}, QW_ERROR_bad_option, 0},
      {"an unknown option", line, {{15803, {0.0, 1.0}}}, QW_ERROR_bad_option, 0},
  };
  // A circle of radius 0.05 from -1 to 1 radian is 2 * 0.05 = 0.1 long, and the line from -0.5 to
  // 0.25 is 0.75. The periodic B-curve is refused from 4.5 to 7.5 here, although
  // QW_CURVE_make_wire_body takes the same interval.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from -1 shows that a refusal really writes 0.
    int body = -1;
    ASSERT_EQ(Crbyge(c.entity, c.options, &body), c.code);
    if (c.code != 0) {
      EXPECT_EQ(body, 0);
      continue;
    }
    int type = 0;
    KI_enbyty(&body, &type, &ifail);
    EXPECT_EQ(type, QW_BODY_type_wire_c);
    if (c.length > 0) {
      EXPECT_NEAR(Amount(body), c.length, 1e-9);
    }
    Delete(body);
  }

  // A plane bounded in both parameters makes a sheet of that area; unbounded it cannot.
  int plane = 0;
  QW_FACE_ask_surf(faces_of(block(0.1, 0.1, 0.1))[0], &plane);
  int copy = 0;
  // The plane belongs to a face of the block, so the sheet is made from a free copy of it.
  KI_copyen(&plane, &copy, &ifail);
  int sheet = 0;
  // The ranges are 0.2 and 0.3 long, so the area is 0.06.
  ASSERT_EQ(Crbyge(copy, {{first, {0.0, 0.2}}, {second, {-0.1, 0.2}}}, &sheet), 0);
  int type = 0;
  KI_enbyty(&sheet, &type, &ifail);
  EXPECT_EQ(type, QW_BODY_type_sheet_c);
  EXPECT_NEAR(Amount(sheet), 0.06, 1e-12);
  // One range leaves the plane unbounded in the other parameter, and that is refused.
  EXPECT_EQ(Crbyge(copy, {{first, {0.0, 0.2}}}, &sheet), QW_ERROR_bad_value);
}

TEST_F(LegacyGeometryTest, NearestPointsComeBackAsNewLists) {
  int ifail = 0, line = 0;
  const double origin[3] = {0, 0, 0}, along[3] = {1, 0, 0};
  crlicu(origin, along, &line, &ifail);
  // The foot of (0.3, 0.4, 0) on the x axis is (0.3, 0, 0). With a unit direction starting at the
  // origin its parameter is 0.3 as well.
  const double off[3] = {0.3, 0.4, 0};
  int parameters = 0, positions = 0;
  KI_clpten(&line, off, &parameters, &positions, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<double> t = Reals(parameters), p = Reals(positions);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0], 0.3, 1e-12);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[0], 0.3, 1e-12);
  EXPECT_NEAR(p[1], 0.0, 1e-12);
  Delete(parameters);
  Delete(positions);
  // Topology is no geometry.
  const int face = faces_of(block(0.1, 0.1, 0.1))[0];
  const int wrong_class = QW_ERROR_wrong_class;
  KI_error_set_hit_list(1, &wrong_class);
  KI_clpten(&face, off, &parameters, &positions, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  // The variable still held the tag of a list deleted above, so the failed call must overwrite it
  // with 0.
  EXPECT_EQ(parameters, 0);
}

TEST_F(LegacyGeometryTest, RectangularFacesFollowTheirParameterBox) {
  // A block with a hole through it: its top and bottom have two loops.
  const int holed = block(0.1, 0.1, 0.1);
  // The tool reaches from z = -0.1 to 0.2, past the block's 0 .. 0.1 at both ends, so no cap of it
  // lies in a face of the block.
  int tool = cylinder(0.02, 0.3, 0, 0, -0.1);
  QW_BODY_boolean_o_s subtract;
  subtract.function = QW_boolean_subtract_c;
  int n_results = 0;
  int* results = nullptr;
  ASSERT_EQ(QW_BODY_boolean(holed, 1, &tool, &subtract, &n_results, &results), 0);
  // This frees only the array of tags. The block keeps its tag through the subtraction and is used
  // again below as holed.
  QW_MEMORY_free(results);
  const int cyl = cylinder(0.05, 0.2);
  const int sphere_body = sphere(0.1);
  struct Expect {
    int cls;
    int loops;
    int rectangular;
  };
  // A face is rectangular when its edges follow constant parameters. The cylinder's caps have one
  // loop but a round one, giving 0. The holed block's top and bottom have a second loop and give
  // 0, while its four sides stay rectangular.
  const struct {
    const char* what;
    int body;
    std::vector<Expect> faces;
  } cases[] = {
      {"block", block(0.1, 0.2, 0.3), {{QW_CLASS_plane, 1, 1}}},
      {"cylinder", cyl, {{QW_CLASS_cyl, 1, 1}, {QW_CLASS_plane, 1, 0}}},
      {"sphere", sphere_body, {{QW_CLASS_sphere, 1, 1}}},
      {"holed block", holed, {{QW_CLASS_plane, 2, 0}, {QW_CLASS_plane, 1, 1}, {QW_CLASS_cyl, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Expect& e : c.faces) {
      bool seen = false;
      for (int face : faces_of(c.body)) {
        int surf = 0, cls = 0, n_loops = 0;
        int* loops = nullptr;
        QW_FACE_ask_surf(face, &surf);
        QW_ENTITY_ask_class(surf, &cls);
        QW_FACE_ask_loops(face, &n_loops, &loops);
        QW_MEMORY_free(loops);
        // Class and loop count together pick the faces meant, as the holed block has planes of
        // both kinds.
        if (cls != e.cls || n_loops != e.loops) continue;
        seen = true;
        int rectangular = -1, ifail = 0;
        double ranges[4], box[4];
        KI_enfapr(&face, &rectangular, ranges, &ifail);
        ASSERT_EQ(ifail, 0);
        EXPECT_EQ(rectangular, e.rectangular) << "class " << cls << " loops " << n_loops;
        // The ranges must equal the face's parameter box even when the face is not rectangular.
        KI_enpben(&face, box, &ifail);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(ranges[i], box[i]);
      }
      // Fails the case if no face matched, since the checks in the loop would then never have run.
      EXPECT_TRUE(seen) << "class " << e.cls;
    }
  }
}

}  // namespace
