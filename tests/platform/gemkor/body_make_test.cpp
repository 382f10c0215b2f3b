// Bodies made from topology and attached geometry: the block's measures and topology, the
// states of faulty topology, refused attachments, the checks and repairs of planted faults, and
// the forms of the host's body check (every token, a fault limit, standalone geometry).
#include <gemkor/ki_repair.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "block_topology.h"
#include "memory_frustrum.h"
#include "support/bezier_geometry.h"
#include "support/queries_fixture.h"

namespace {

using block_topology::Block;

struct Faults {
  std::vector<int> codes, entities;
  std::vector<std::vector<int>> aux;  // the entities of each fault's tag list (none for a position)
};

std::vector<int> tags_of(int list) {
  int n = 0, ifail = 0, cls = 0, first = 1;
  if (list == 0 || QW_ENTITY_ask_class(list, &cls) != 0 || cls != QW_CLASS_tag_list) return {};
  KI_colist(&list, &n, &ifail);
  std::vector<int> out(static_cast<size_t>(n));
  if (n > 0) KI_gttgli(&list, &first, &n, out.data(), &ifail);
  return out;
}

Faults check(int entity, std::vector<int> tokens, int max_faults = 0) {
  Faults out;
  int n = 0, codes = 0, entities = 0, aux = 0;
  EXPECT_EQ(QWP_chcken(entity, max_faults, static_cast<int>(tokens.size()), tokens.data(), &n, &codes, &entities, &aux),
            0);
  out.codes.resize(n);
  out.entities.resize(n);
  int one = 1, ifail = 0;
  for (int i = 0; i < n; ++i) {
    int position = i + 1, list = 0;
    KI_gtinli(&codes, &position, &one, &out.codes[i], &ifail);
    KI_gttgli(&entities, &position, &one, &out.entities[i], &ifail);
    KI_gttgli(&aux, &position, &one, &list, &ifail);
    out.aux.push_back(tags_of(list));
    if (list != 0) KI_delist(&list, &ifail);
  }
  KI_delist(&codes, &ifail);
  KI_delist(&entities, &ifail);
  KI_delist(&aux, &ifail);
  return out;
}

const std::vector<int> kAllTokens = {16601, 16602, 16603, 16604, 16605, 16606, 16607, 16608, 16609};

double volume_of(int body) {
  QW_TOPOL_mass_props_s props{};
  QW_TOPOL_eval_mass_props_o_s options;
  EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, &options, &props), 0);
  return props.amount;
}

TEST_F(KernelTest, ABlockMadeFromTopologyAndGeometryIsAValidSolid) {
  Block block;
  const int body = block.Make();
  ASSERT_NE(body, 0);
  EXPECT_EQ(block.topology.state, QW_BODY_topology_ok_c);
  EXPECT_EQ(block.entities[0], body);
  EXPECT_EQ(faces_of(body).size(), 6u);
  EXPECT_EQ(edges_of(body).size(), 12u);
  EXPECT_NEAR(volume_of(body), 0.1 * 0.05 * 0.02, 1e-12);
  int n_faults = -1;
  QW_BODY_check_fault_s* faults = nullptr;
  EXPECT_EQ(QW_BODY_check(body, nullptr, &n_faults, &faults), 0);
  EXPECT_EQ(n_faults, 0);
  QW_MEMORY_free(faults);
  EXPECT_TRUE(check(body, kAllTokens).codes.empty());
  // The entities of the topology are the body's, with the edges running as described.
  int ends[2] = {0, 0};
  ASSERT_EQ(QW_EDGE_ask_vertices(block.edge(5), ends), 0);
  EXPECT_EQ(ends[0], block.vertex(5));
  EXPECT_EQ(ends[1], block.vertex(6));
  int point = 0;
  ASSERT_EQ(QW_VERTEX_ask_point(block.vertex(6), &point), 0);
  QW_VECTOR_s p{};
  ASSERT_EQ(QW_POINT_ask(point, &p), 0);
  EXPECT_NEAR(p.coord[0], 0.1, 1e-15);
  EXPECT_NEAR(p.coord[1], 0.05, 1e-15);
  EXPECT_NEAR(p.coord[2], 0.02, 1e-15);
}

TEST_F(KernelTest, FaultyTopologyIsReportedByStateAndIndexAndMakesNothing) {
  struct Case {
    const char* name;
    void (*plant)(Block&);
    int state;
    int index;
  };
  const Case cases[] = {
      {"class", [](Block& b) { b.classes[Block::vertex_index(7)] = 500; }, 15104, Block::vertex_index(7)},
      {"link", [](Block& b) { b.children[1] = Block::loop_index(0); }, 15107, Block::loop_index(0)},
      {"sense", [](Block& b) { b.senses[3] = QW_TOPOL_sense_none_c; }, 15108, -2},
      {"open loop", [](Block& b) { b.senses[3] = b.senses[3] == 18542 ? 18541 : 18542; }, 15110, Block::loop_index(0)},
      {"edge once",
       [](Block& b) {
         // The top face's loop loses its fins: its four edges bound one face only.
         for (size_t i = 0; i < b.parents.size(); ++i) {
           if (b.parents[i] == Block::loop_index(1) && b.children[i] != Block::edge_index(4)) b.parents[i] = -7;
         }
         for (size_t i = b.parents.size(); i-- > 0;) {
           if (b.parents[i] == -7) {
             b.parents.erase(b.parents.begin() + i);
             b.children.erase(b.children.begin() + i);
             b.senses.erase(b.senses.begin() + i);
           }
         }
       },
       15110, Block::loop_index(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block;
    block.Describe();
    c.plant(block);
    EXPECT_EQ(block.Create(), 0);
    EXPECT_EQ(block.topology.state, c.state);
    if (c.index != -2) {
      EXPECT_EQ(block.topology.index, c.index);
    }
    EXPECT_TRUE(block.entities.empty());
  }
}

TEST_F(KernelTest, AttachingRefusesTopologyWithGeometryAndGeometryOfTheWrongKind) {
  Block block;
  ASSERT_NE(block.Make(), 0);
  KI_disable_qw_error_handler();
  int line = 0;
  QW_LINE_sf_s sf{{{0, 0, 0}}, {{1, 0, 0}}};
  ASSERT_EQ(QW_LINE_create(&sf, &line), 0);
  const int edge = block.edge(0);
  EXPECT_EQ(QW_EDGE_attach_curves(1, &edge, &line), QW_ERROR_has_geometry);
  QW_PLANE_sf_s plane{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}};
  int surf = 0;
  ASSERT_EQ(QW_PLANE_create(&plane, &surf), 0);
  Block fresh;
  ASSERT_NE(fresh.Create(), 0);
  const int bare = fresh.edge(0);
  EXPECT_EQ(QW_EDGE_attach_curves(1, &bare, &surf), QW_ERROR_wrong_class);
  EXPECT_EQ(QW_EDGE_attach_curves(1, &bare, &line), 0);
  // Attached geometry belongs to its topology: it cannot go to a second edge.
  const int other = fresh.edge(1);
  EXPECT_EQ(QW_EDGE_attach_curves(1, &other, &line), QW_ERROR_has_geometry);
}

TEST_F(KernelTest, AVertexOffItsEdgesIsFoundAndARaisedToleranceMendsIt) {
  Block block;
  block.points[6].coord[2] += 2e-4;
  const int body = block.Make();
  ASSERT_NE(body, 0);
  Faults f = check(body, {16603});
  ASSERT_EQ(f.codes.size(), 2u);  // the two edges across the move; the third runs along it
  for (size_t i = 0; i < f.codes.size(); ++i) {
    EXPECT_EQ(f.codes[i], QW_CHECK_vertex_not_on_curve_c);
    EXPECT_EQ(f.aux[i], std::vector<int>{block.vertex(6)});
  }
  int ifail = 0;
  double tolerance = 0.0;
  const int v = block.vertex(6);
  KI_outlen(&v, &tolerance, &ifail);
  EXPECT_EQ(tolerance, 5e-9);
  // A tolerance just below the distance of the vertex from each edge's curve, as a projection of the
  // point alone measures it, leaves the vertex off both edges.
  int point = 0;
  KI_idpofv(&v, &point, &ifail);
  double nearest = 1.0;
  for (int edge : f.entities) {
    int curve = 0, curve_type = 0, sense = 0;
    double start[3], end[3], params[2], d = -1.0;
    const int option = 1;
    const double within = 1.0;
    KI_ougeef(&edge, &option, &curve, &curve_type, start, end, params, &sense, &ifail);
    KI_clenen(&point, &curve, &within, &d, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_NEAR(d, 2e-4, 1e-9);
    nearest = std::min(nearest, d);
  }
  const double below = nearest * 0.99;
  KI_setlen(&v, &below, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(check(body, {16603}).codes.size(), 2u);
  const double raised = 2.02e-4;
  KI_setlen(&v, &raised, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_outlen(&v, &tolerance, &ifail);
  EXPECT_EQ(tolerance, raised);
  EXPECT_TRUE(check(body, kAllTokens).codes.empty());
}

TEST_F(KernelTest, AFaceInsideOutIsFoundAndTheFlipOfItsSurfaceMendsIt) {
  Block block;
  block.face_same_sense[1] = false;
  const int body = block.Make();
  ASSERT_NE(body, 0);
  Faults f = check(body, {16606});
  ASSERT_EQ(f.codes.size(), 1u);
  EXPECT_EQ(f.codes[0], QW_CHECK_loops_inconsistent_c);
  EXPECT_EQ(f.entities[0], block.face(1));
  // Detach, negate, attach the other way.
  const int face = block.face(1);
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  EXPECT_EQ(reversed, 1);
  KI_detgeo(&face, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_negent(&surf, &ifail);
  ASSERT_EQ(ifail, 0);
  const int same = 1 - reversed;
  KI_attgeo(&face, &surf, &same, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_TRUE(check(body, kAllTokens).codes.empty());
  EXPECT_NEAR(volume_of(body), 0.1 * 0.05 * 0.02, 1e-12);
}

TEST_F(KernelTest, AnInsideOutBodyIsFoundAndNegatingItMendsIt) {
  Block block;
  const int body = block.Make();
  int ifail = 0;
  KI_negent(&body, &ifail);
  ASSERT_EQ(ifail, 0);
  Faults f = check(body, {16601});
  ASSERT_EQ(f.codes.size(), 1u);
  EXPECT_EQ(f.codes[0], QW_CHECK_inside_out_c);
  EXPECT_LT(volume_of(body), 0.0);
  KI_negent(&body, &ifail);
  EXPECT_TRUE(check(body, kAllTokens).codes.empty());
}

// A count of faults asked again of an unchanged body is the same; every change of the body (its
// sense, a tolerance) is counted afresh.
TEST_F(KernelTest, AKeptCountOfFaultsFollowsTheBodyThroughItsChanges) {
  Block block;
  block.points[6].coord[2] += 2e-4;
  const int body = block.Make();
  ASSERT_NE(body, 0);
  auto count = [&](std::vector<int> tokens, int max_faults = 0) {
    int n = -1;
    EXPECT_EQ(
        QWP_chcken(body, max_faults, static_cast<int>(tokens.size()), tokens.data(), &n, nullptr, nullptr, nullptr), 0);
    return n;
  };
  EXPECT_EQ(count({16601, 16603}), 2);
  EXPECT_EQ(count({16601, 16603}), 2);
  EXPECT_EQ(count({16601, 16603}, 1), 1) << "the fault limit holds for a kept count";
  EXPECT_EQ(count({16601}), 0) << "other tokens, another count";
  int ifail = 0;
  KI_negent(&body, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(count({16601, 16603}), 3) << "turned inside out";
  KI_negent(&body, &ifail);
  const int v = block.vertex(6);
  const double raised = 2.02e-4;
  KI_setlen(&v, &raised, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(count({16601, 16603}), 0) << "the raised tolerance covers the vertex";
  EXPECT_EQ(check(body, {16601, 16603}).codes.size(), 0u);
}

TEST_F(KernelTest, AnEdgeOffItsFacesIsFoundUntilItsToleranceCoversTheDistance) {
  Block block;
  block.line_shift[5] = QW_VECTOR_s{{1.5e-5, 0.0, 1.5e-5}};  // off both faces of the edge at x = a, z = c
  const int body = block.Make();
  ASSERT_NE(body, 0);
  Faults f = check(body, {16607});
  ASSERT_EQ(f.codes.size(), 2u);
  for (int code : f.codes) EXPECT_EQ(code, QW_CHECK_edge_not_on_surf_c);
  int ifail = 0;
  const int e = block.edge(5);
  const double needed = 2.2e-5;
  const int v5 = block.vertex(5), v6 = block.vertex(6);
  KI_setlen(&e, &needed, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_setlen(&v5, &needed, &ifail);
  KI_setlen(&v6, &needed, &ifail);
  EXPECT_TRUE(check(body, {16607, 16603}).codes.empty());
  // A vertex tolerance below its edge's is refused.
  const double small = 1e-6;
  KI_setlen(&v5, &small, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_vertex_tolerance_too_small);
  const double huge = 0.02;
  KI_setlen(&e, &huge, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_tolerance_too_large);
}

// The check measures the distance of a point from a B-surface as a projection of that point alone
// measures it (KI_clenen), however many points of the face it measures.
TEST_F(KernelTest, TheCheckMeasuresBsurfaceFacesAsAProjectionOfEachPointAloneDoes) {
  Block block;
  block.bsurf_faces = true;
  block.points[6].coord[2] += 2e-4;                          // off the top face, on the faces x = a and y = b
  block.line_shift[5] = QW_VECTOR_s{{1.5e-5, 0.0, 1.5e-5}};  // off the faces x = a and z = c
  const int body = block.Make();
  ASSERT_NE(body, 0);
  int ifail = 0, surf = 0, reversed = 0;
  auto distance = [&](int a, int b) {
    double d = -1.0;
    const double within = 1.0;
    KI_clenen(&a, &b, &within, &d, &ifail);
    EXPECT_EQ(ifail, 0);
    return d;
  };
  const int top = block.face(1), side = block.face(5);
  const int vertex = block.vertex(6), edge = block.edge(5);
  int point = 0;
  KI_idpofv(&vertex, &point, &ifail);
  KI_idsoff(&top, &surf, &reversed, &ifail);
  const double vertex_off = distance(point, surf);
  EXPECT_NEAR(vertex_off, 2e-4, 1e-9);
  int curve = 0, curve_type = 0, sense = 0;
  double start[3], end[3], params[2];
  const int option = 1;
  KI_ougeef(&edge, &option, &curve, &curve_type, start, end, params, &sense, &ifail);
  KI_idsoff(&side, &surf, &reversed, &ifail);
  const double edge_off = distance(curve, surf);
  EXPECT_NEAR(edge_off, 1.5e-5, 1e-10);
  for (double factor : {0.99, 1.01}) {
    SCOPED_TRACE(factor);
    const double vertex_tolerance = vertex_off * factor, edge_tolerance = edge_off * factor;
    KI_setlen(&vertex, &vertex_tolerance, &ifail);
    ASSERT_EQ(ifail, 0);
    KI_setlen(&edge, &edge_tolerance, &ifail);
    ASSERT_EQ(ifail, 0);
    const bool beyond = factor < 1.0;
    Faults off_vertex = check(top, {QWP_CHECK_vertex_surfaces_c});
    ASSERT_EQ(off_vertex.codes.size(), beyond ? 1u : 0u);
    if (beyond) {
      EXPECT_EQ(off_vertex.aux[0], std::vector<int>{vertex});
    }
    Faults off_edge = check(side, {QWP_CHECK_edge_surfaces_c});
    ASSERT_EQ(off_edge.codes.size(), beyond ? 1u : 0u);
    if (beyond) {
      EXPECT_EQ(off_edge.aux[0], std::vector<int>{edge});
    }
  }
  // The faces on which the vertex and the edge lie find nothing at any tolerance.
  EXPECT_TRUE(check(block.face(3), {QWP_CHECK_vertex_surfaces_c, QWP_CHECK_edge_surfaces_c}).codes.empty());
}

// No tokens runs every check; a fault limit keeps the first faults; tokens outside the checks are
// refused.
TEST_F(KernelTest, TheCheckRunsEveryTokenWhenAskedForNoneAndReportsAtMostTheFaultsAsked) {
  Block block;
  block.points[6].coord[2] += 2e-4;
  const int body = block.Make();
  ASSERT_NE(body, 0);
  std::vector<int> every;
  for (int token = QWP_CHECK_first_token_c; token <= QWP_CHECK_last_token_c; ++token) every.push_back(token);
  const Faults all = check(body, every);
  ASSERT_GE(all.codes.size(), 3u);
  EXPECT_EQ(check(body, {}).codes, all.codes);
  const Faults first_two = check(body, {}, 2);
  EXPECT_EQ(first_two.codes, std::vector<int>(all.codes.begin(), all.codes.begin() + 2));
  EXPECT_EQ(first_two.entities, std::vector<int>(all.entities.begin(), all.entities.begin() + 2));
  EXPECT_EQ(check(body, {}, 100).codes, all.codes);
  // Outputs that are not asked for are not made.
  int n = 0;
  EXPECT_EQ(QWP_chcken(body, 0, 0, nullptr, &n, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(n, static_cast<int>(all.codes.size()));
  for (int token : {QWP_CHECK_first_token_c - 1, QWP_CHECK_last_token_c + 1}) {
    EXPECT_EQ(QWP_chcken(body, 0, 1, &token, &n, nullptr, nullptr, nullptr), QW_ERROR_bad_option) << token;
  }
}

// Standalone geometry is checked on its own: a curve that shrinks to a point (16611), a surface
// whose poles double back (16610); a surface of a face is named by its geometry, which the older
// interface files as a surface.
// Curves standing for an edge: a fin carries one of its own, found from the curve, checked
// against its edge and detached as an orphan (a mark brings it back, the orphan sweep takes it);
// an edge's trimmed curve stays a trimmed curve when its body is rebuilt.
TEST_F(KernelTest, ACurveAFinCarriesIsCheckedAgainstItsEdgeAndDetachesAsAnOrphan) {
  Block block;
  const int body = block.Make();
  ASSERT_NE(body, 0);
  const int edge = block.edge(0);
  int n = 0, ifail = 0;
  int* fins = nullptr;
  ASSERT_EQ(QW_EDGE_ask_fins(edge, &n, &fins), 0);
  int fin = fins[0];
  QW_MEMORY_free(fins);
  auto line_at = [](double z) { return bezier_geometry::BezierCurve({0.0, 0.0, z, 0.1, 0.0, z}); };
  // The body's fault count alone, which the check keeps while the body is unchanged.
  auto count = [&] {
    int faults = -1;
    const int token = QWP_CHECK_edges_c;
    EXPECT_EQ(QWP_chcken(body, 0, 1, &token, &faults, nullptr, nullptr, nullptr), 0);
    return faults;
  };
  EXPECT_EQ(count(), 0);
  int curve = line_at(1e-4);
  const int with = 1;
  KI_attgeo(&fin, &curve, &with, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(count(), 1);
  // The fin lies on its own curve; its partner still on the edge's.
  int lies_on = 0, edge_curve = 0;
  ASSERT_EQ(QW_EDGE_ask_curve(edge, &edge_curve), 0);
  ASSERT_EQ(QW_FIN_ask_curve(fin, &lies_on), 0);
  EXPECT_EQ(lies_on, curve);
  ASSERT_EQ(QW_EDGE_ask_fins(edge, &n, &fins), 0);
  const int partner = fins[0] == fin ? fins[1] : fins[0];
  QW_MEMORY_free(fins);
  ASSERT_EQ(QW_FIN_ask_curve(partner, &lies_on), 0);
  EXPECT_EQ(lies_on, edge_curve);
  int other = line_at(0.0);
  KI_attgeo(&fin, &other, &with, &ifail);
  EXPECT_NE(ifail, 0);  // one curve of its own at most
  auto users = [&](int cls) {
    int list = 0, code = 0;
    KI_idcoen(&curve, &cls, &list, &code);
    EXPECT_EQ(code, 0);
    std::vector<int> out = tags_of(list);
    KI_delist(&list, &code);
    return out;
  };
  EXPECT_EQ(users(QW_CLASS_fin), std::vector<int>{fin});
  EXPECT_EQ(users(QW_CLASS_edge), std::vector<int>{edge});
  Faults f = check(edge, {QWP_CHECK_edges_c});
  ASSERT_EQ(f.codes.size(), 1u);
  EXPECT_EQ(f.codes[0], QW_CHECK_bad_geom_c);
  EXPECT_EQ(f.entities[0], curve);

  int mark = 0;
  ASSERT_EQ(QW_MARK_create(&mark), 0);
  KI_detgeo(&fin, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_TRUE(check(edge, {QWP_CHECK_edges_c}).codes.empty());
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(users(QW_CLASS_fin).empty());
  ASSERT_EQ(QW_MARK_goto(mark), 0);
  EXPECT_EQ(users(QW_CLASS_fin), std::vector<int>{fin});
  EXPECT_EQ(check(edge, {QWP_CHECK_edges_c}).codes.size(), 1u);
  EXPECT_EQ(count(), 1);
  KI_detgeo(&fin, &ifail);
  const int kind = KI_ORPHAN_detached_c;
  int deleted = 0;
  KI_dlorph(&kind, &deleted, &ifail);
  EXPECT_GE(deleted, 1);
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(curve, &alive);
  EXPECT_FALSE(alive);

  KI_detgeo(&edge, &ifail);
  ASSERT_EQ(ifail, 0);
  const double from = 0.0, to = 1.0;
  int trimmed = 0;
  KI_crtrcu(&other, nullptr, &from, nullptr, &to, &trimmed, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_attgeo(&edge, &trimmed, &with, &ifail);
  ASSERT_EQ(ifail, 0);
  const double tolerance = 1e-6;
  KI_setlen(&edge, &tolerance, &ifail);
  ASSERT_EQ(ifail, 0);
  int cls = 0;
  ASSERT_EQ(QW_EDGE_ask_curve(edge, &curve), 0);
  EXPECT_EQ(curve, trimmed);
  ASSERT_EQ(QW_ENTITY_ask_class(trimmed, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_trcurve);
}

TEST_F(KernelTest, CurvesAndSurfacesAreCheckedAsGeometry) {
  const int point_like = bezier_geometry::BezierCurve({0.01, 0.02, 0.03, 0.01, 0.02, 0.03});
  const int segment = bezier_geometry::BezierCurve({0.0, 0.0, 0.0, 0.1, 0.0, 0.0});
  Faults f = check(point_like, {});
  ASSERT_EQ(f.codes.size(), 1u);
  EXPECT_EQ(f.codes[0], QW_CHECK_degenerate_c);
  EXPECT_EQ(f.entities[0], point_like);
  EXPECT_TRUE(check(segment, {}).codes.empty());

  // Rows of three poles in u; the middle row doubles back in the folded surface.
  auto bsurf = [](double fold) {
    std::vector<double> poles;
    const double u[3] = {0.0, 0.1, fold};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) {
        poles.insert(poles.end(), {u[i], 0.1 * j, 0.0});
      }
    }
    return QueriesFixture::KernelBsurf(3, 2, 2, 1, poles, {0, 1}, {3, 3}, {0, 1}, {2, 2}, false);
  };
  const int folded = bsurf(0.02), flat = bsurf(0.2);
  f = check(folded, {QWP_CHECK_surfaces_c});
  ASSERT_EQ(f.codes.size(), 1u);
  EXPECT_EQ(f.codes[0], QW_CHECK_bad_surface_c);
  EXPECT_TRUE(check(flat, {}).codes.empty());
  // The checks of topology find nothing on geometry, nor the checks of geometry on a curve's
  // surface counterpart.
  EXPECT_TRUE(check(folded, {QWP_CHECK_edges_c, QWP_CHECK_curves_c}).codes.empty());

  const double box[4] = {0.0, 1.0, 0.0, 1.0};
  int sheet = 0;
  ASSERT_EQ(QW_SURF_make_sheet_body(folded, box, &sheet), 0);
  f = check(sheet, {QWP_CHECK_surfaces_c});
  ASSERT_EQ(f.codes.size(), 1u);
  EXPECT_EQ(f.codes[0], QW_CHECK_bad_surface_c);
  int types[3] = {0, 0, 0}, ifail = 0;
  const int item = 50;
  KI_enenty(&f.entities[0], &item, types, &ifail);
  EXPECT_EQ(types[1], QW_CLASS_surf);
}

}  // namespace
