// The QWQX_ queries on kernel blocks, cylinders, cones and filleted blocks: model units, the class
// checks, wire senses and extracted curves, closed edges, chains plain, ordered and tangent,
// blend faces and blend edge types, planes, seams, iso-curves and the temporary display.
#include <gemkor/gemkor.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_face_trim.h>
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/ev_surface_eval.h>
#include <kora/ev_surfaces.h>
#include <kora/evaluators.h>
#include <kora/kfp.h>
#include <kora/gt_display.h>
#include <kora/sm.h>
#include <qx_qwqx.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "support/queries_fixture.h"

namespace {

// Builds small bodies in kernel metres, puts QWQX_ queries to them and compares the answers,
// lengths in host millimetres, with values worked out from the body's dimensions. The helpers find
// faces and edges by geometry, because tags differ from body to body: Tags copies a kernel list
// into a vector, FaceFacing picks a planar face by its outward normal, and CommonEdge picks the
// edge between two faces. The fixture makes a millimetre part and clears the temporary display
// before a test, and bodies are recorded in kernel_bodies_ soon after they are made. Tests of
// evaluators also compare a count of live objects taken before and after.
std::vector<int> Tags(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(entity, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  // Arrays from the QW_ calls go back through QW_MEMORY_free, while arrays handed out by the QWQX_
  // queries further down are released with SM_free. The vector has its own copy by now, so callers
  // free nothing.
  QW_MEMORY_free(tags);
  return out;
}

// Asks for the class of the surface under the face, in two steps, since the class of the face tag
// itself would not tell a plane from a cylinder.
int SurfClass(int face) {
  int surf = 0, cls = 0;
  EXPECT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  EXPECT_EQ(QW_ENTITY_ask_class(surf, &cls), 0);
  return cls;
}

// The planar face whose outward normal is the direction (a unit axis).
int FaceFacing(int body, const double direction[3]) {
  for (int face : Tags(QW_BODY_ask_faces, body)) {
    // QW_PLANE_ask reads a plane record, so faces on other surfaces must be passed over before it.
    if (SurfClass(face) != QW_CLASS_plane) continue;
    int surf = 0;
    QW_LOGICAL_t orientation = QW_LOGICAL_true;
    EXPECT_EQ(QW_FACE_ask_oriented_surf(face, &surf, &orientation), 0);
    QW_PLANE_sf_s plane{};
    EXPECT_EQ(QW_PLANE_ask(surf, &plane), 0);
    double dot = 0.0;
    for (int k = 0; k < 3; ++k) dot += plane.basis_set.axis.coord[k] * direction[k];
    // The plane's axis is the normal of the surface, not of the face; with a false orientation the
    // face looks the other way. A bottom face on a plane with axis +z gives -1 against kDown, and
    // the flip makes it 1, a match.
    if (!orientation) dot = -dot;
    // With unit vectors the dot product is a cosine, and 0.999 admits a tilt of about 2.6 degrees.
    // If several faces look the same way, the first in the kernel's order is returned; if none
    // does, the answer is 0.
    if (dot > 0.999) return face;
  }
  return 0;
}

// Mass amount of one body in kernel units. It is used further down just to compare two bodies, so
// the unit does not matter there.
double Volume(int body) {
  QW_TOPOL_mass_props_s props{};
  EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
  return props.amount;
}

// The edge between two faces.
int CommonEdge(int a, int b) {
  // Walks the edges of the first face and returns the first that the second face also has. Faces
  // with no shared edge give 0, and where two faces share several edges the order of the first
  // list decides.
  const std::vector<int> ea = Tags(QW_FACE_ask_edges, a), eb = Tags(QW_FACE_ask_edges, b);
  for (int e : ea) {
    if (std::find(eb.begin(), eb.end(), e) != eb.end()) return e;
  }
  return 0;
}

// Unit vectors: FaceFacing compares a dot product with 0.999 and relies on their length being 1.
const double kUp[3] = {0, 0, 1};
const double kDown[3] = {0, 0, -1};
const double kPlusX[3] = {1, 0, 0};
const double kPlusY[3] = {0, 1, 0};
const double kMinusY[3] = {0, -1, 0};

class QwqxQueriesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    // The temporary items are read back without naming a part or a test, so items left from before
    // would upset the exact counts in the drawing test.
    GT_clear_temporary();
  }
  // A block of 0.1 m x 0.1 m x 0.1 m with the edge between its top and +x faces filleted.
  int FilletedBlock(double radius) {
    const int body = KernelBlock(0.1, 0.1, 0.1);
    // Recorded before the blend, so the body is already listed if one of the expectations that
    // follow fails. The radius is in metres: 0.02 gives a 20 mm fillet.
    kernel_bodies_.push_back(body);
    const int edge = CommonEdge(FaceFacing(body, kUp), FaceFacing(body, kPlusX));
    EXPECT_NE(edge, 0);
    EXPECT_EQ(QW_BODY_blend_edges(body, 1, &edge, radius), 0);
    return body;
  }
  // Takes the first face that is not planar. This finds the fillet because the bodies it is used
  // on have planes everywhere else; without a fillet the answer is 0.
  int BlendFace(int body) {
    for (int face : Tags(QW_BODY_ask_faces, body)) {
      if (SurfClass(face) != QW_CLASS_plane) return face;
    }
    return 0;
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(QwqxQueriesTest, CurvesAndVerticesAnswerInModelUnits) {
  QW_LINE_sf_s sf{{{0.01, 0.02, 0.03}}, {{1, 0, 0}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&sf, &line), 0);
  double point[3], tangent[3];
  // The parameter stays in kernel metres while the point comes back in millimetres: from x = 0.01
  // a step of 0.05 along +x reaches 0.06 m, so 60. The tangent is a direction and keeps length 1,
  // not 1000.
  QWQX_CURVE_eval_pos_and_tangent(line, 0.05, point, tangent);
  EXPECT_NEAR(point[0], 60.0, 1e-9);
  EXPECT_NEAR(point[1], 20.0, 1e-9);
  EXPECT_NEAR(point[2], 30.0, 1e-9);
  EXPECT_NEAR(tangent[0], 1.0, 1e-12);

  const int body = KernelBlock(0.1, 0.2, 0.3);
  kernel_bodies_.push_back(body);
  const std::vector<int> vertices = Tags(QW_BODY_ask_vertices, body);
  // Start bounds beyond any coordinate here, so the first vertex replaces them. The extents are
  // compared and not the corners, which keeps the test independent of where the block stands.
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int v : vertices) {
    QWQX_VERTEX_ask_coords(v, point);
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], point[k]), hi[k] = std::max(hi[k], point[k]);
  }
  EXPECT_NEAR(hi[0] - lo[0], 100.0, 1e-9);
  EXPECT_NEAR(hi[1] - lo[1], 200.0, 1e-9);
  EXPECT_NEAR(hi[2] - lo[2], 300.0, 1e-9);
}

TEST_F(QwqxQueriesTest, ClassChecksAreInternalErrors) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  const int face = Tags(QW_BODY_ask_faces, body)[0];
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  double p[3];
  struct Case {
    const char* message;
    std::function<void()> call;
  };
  // The tags passed are live entities of the wrong class, so what is tested is the class check and
  // not the handling of dead tags. The surface of a block's face is a plane, which is why it
  // serves as the wrong input for the cylinder and cone query.
  const Case cases[] = {
      {"Input Gemkor entity is not a curve", [&] { QWQX_CURVE_eval_pos_and_tangent(surf, 0.0, p, nullptr); }},
      {"Input Gemkor entity is not a surface", [&] { QWQX_SURF_eval_pos_and_normal(face, 0.0, 0.0, p, nullptr); }},
      {"Invalid Gemkor entity encountered", [&] { QWQX_VERTEX_ask_coords(face, p); }},
      {"Not a Gemkor surface of cylinder or cone type", [&] { QWQX_SURF_ask_cylcone_data(surf, p, p, p, p); }},
      {"Not a Gemkor wireframe entity", [&] { QWQX_WF_eval_mid_point(face, p, p); }},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached when the call returns without raising; the message then names the case that failed
      // to refuse its input.
      ADD_FAILURE() << c.message;
    } catch (const Kora::Error::Exception& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// The extracted curve runs as the underlying curve does; the sense tells the caller whether the
// wire runs against it, for edges and fins of both senses.
TEST_F(QwqxQueriesTest, ExtractCurveWritesTheWireSense) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  std::set<int> senses_seen;
  std::vector<int> wires = Tags(QW_BODY_ask_edges, body);
  // A block has 12 edges with two fins each, so 36 wires are tried. The two fins of an edge run
  // opposite ways, which brings in wires that run against their curve.
  for (int fin : Tags(QW_BODY_ask_fins, body)) wires.push_back(fin);
  for (int wire : wires) {
    // Neither sense has the value -1, so an output that was not written cannot pass for an answer
    // in the set compared at the end.
    int sense = -1;
    const int curve = QWQX_WF_extract_curve(wire, &sense);
    ASSERT_NE(curve, 0);
    int ask_sense = -1;
    QWQX_WF_ask_curve(wire, nullptr, nullptr, &ask_sense);
    EXPECT_EQ(sense, ask_sense);
    senses_seen.insert(sense);
    int cls = 0;
    ASSERT_EQ(QW_ENTITY_ask_class(curve, &cls), 0);
    EXPECT_EQ(cls, QW_CLASS_trcurve);
    EXPECT_EQ(QWQX_WF_check_orientation(curve, wire), sense == 1);
    // Deleting the trimmed curve takes its basis with it.
    int basis = 0;
    ASSERT_EQ(QW_TRCURVE_ask(curve, &basis, nullptr), 0);
    ASSERT_EQ(QW_ENTITY_delete(1, &curve), 0);
    // Starts as true, so the check on the deleted basis passes only if the query really wrote
    // false.
    QW_LOGICAL_t alive = QW_LOGICAL_true;
    QW_ENTITY_is(basis, &alive);
    EXPECT_FALSE(alive);
  }
  // Both senses must have turned up; otherwise the loop could pass without having tried a reversed
  // wire.
  EXPECT_EQ(senses_seen, (std::set<int>{0, 1}));
}

TEST_F(QwqxQueriesTest, WireEndsRunInTheWireDirection) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  for (int fin : Tags(QW_BODY_ask_fins, body)) {
    int next = 0;
    ASSERT_EQ(QW_FIN_ask_next_in_loop(fin, &next), 0);
    // A loop's fins follow one another: each ends where the next starts.
    EXPECT_TRUE(QWQX_WF_is_positively_connected(fin, next, false));
    // Holds because a block's face has four fins in its loop: the end of the next fin is a
    // different corner from the start of this one. The same pair in the same order is accepted
    // once the last argument is true.
    EXPECT_FALSE(QWQX_WF_is_positively_connected(next, fin, false));
    EXPECT_TRUE(QWQX_WF_is_positively_connected(next, fin, true));
    double s[3], e[3], mid[3], t[3];
    QWQX_WF_eval_end_points(fin, s, e, nullptr, nullptr);
    QWQX_WF_eval_mid_point(fin, mid, t);
    double chord[3], dot = 0.0;
    // The chord is in millimetres, 100 long for a 0.1 m edge, and the tangent has length 1. Their
    // product is 100 when both point the same way and would be -100 for a tangent that ignores the
    // fin's sense.
    for (int k = 0; k < 3; ++k) chord[k] = e[k] - s[k], dot += chord[k] * t[k];
    EXPECT_NEAR(dot, 100.0, 1e-6);  // the tangent at the middle points from start to end
  }
}

TEST_F(QwqxQueriesTest, ClosedEdgesOfACylinder) {
  const int body = KernelCylinder(0.02, 0.05);
  kernel_bodies_.push_back(body);
  for (int edge : Tags(QW_BODY_ask_edges, body)) {
    int curve = 0, cls = 0;
    ASSERT_EQ(QW_EDGE_ask_curve(edge, &curve), 0);
    ASSERT_EQ(QW_ENTITY_ask_class(curve, &cls), 0);
    // Two points of three coordinates. A closed edge answers 1 and still fills both halves, with
    // the same point, so a caller may read the end without looking at the count.
    double coords[6];
    if (cls == QW_CLASS_circle) {
      EXPECT_EQ(QWQX_EDGE_ask_vertex_coords(edge, coords), 1);
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(coords[k], coords[3 + k]);
      EXPECT_TRUE(QWQX_EDGE_is_periodic(edge));
      bool periodic = false;
      EXPECT_TRUE(QWQX_EDGE_is_circle(edge, &periodic));
      EXPECT_TRUE(periodic);
      EXPECT_FALSE(QWQX_EDGE_is_linear(edge, 0.01));
      // A closed chain of one edge.
      QWQX_chains_t chains;
      std::vector<bool> closed;
      ASSERT_TRUE(QWQX_EDGE_sort_edges_to_chains({edge}, chains, closed));
      EXPECT_EQ(closed, std::vector<bool>{true});
    } else {
      EXPECT_EQ(cls, QW_CLASS_line);  // the seam
      EXPECT_EQ(QWQX_EDGE_ask_vertex_coords(edge, coords), 2);
      EXPECT_FALSE(QWQX_EDGE_is_periodic(edge));
      EXPECT_TRUE(QWQX_EDGE_is_linear(edge, 0.01));
    }
  }
  // The null tag answers false and raises nothing.
  EXPECT_FALSE(QWQX_EDGE_is_periodic(0));
}

TEST_F(QwqxQueriesTest, PlainChainsCloseAndRefuseBranches) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  const std::vector<int> top = Tags(QW_FACE_ask_edges, FaceFacing(body, kUp));
  ASSERT_EQ(top.size(), 4u);
  QWQX_chains_t chains;
  std::vector<bool> closed;
  ASSERT_TRUE(QWQX_EDGE_sort_edges_to_chains(QWQX_tag_set_t(top.begin(), top.end()), chains, closed));
  ASSERT_EQ(chains.size(), 1u);
  // Compared as sets, because neither the edge a closed chain starts with nor the way round it is
  // laid down here.
  EXPECT_EQ(std::set<int>(chains[0].begin(), chains[0].end()), std::set<int>(top.begin(), top.end()));
  EXPECT_EQ(closed, std::vector<bool>{true});
  // Consecutive edges of the chain share a vertex.
  for (size_t i = 1; i < chains[0].size(); ++i) {
    // Room for two vertices, as two edges may meet at both ends. The 90.0 lets the square corners
    // of the face through, which leaves the shared vertex as the condition under test.
    int n = 0, v[2];
    EXPECT_TRUE(QWQX_EDGE_are_g1_connected(chains[0][i - 1], chains[0][i], 90.0, &n, v));
  }

  // Three edges at a corner: the plain rule fails; the ordered rule goes on.
  const std::vector<int> corner = Tags(QW_VERTEX_ask_edges, Tags(QW_BODY_ask_vertices, body)[0]);
  ASSERT_EQ(corner.size(), 3u);
  const QWQX_tag_set_t set(corner.begin(), corner.end());
  // Emptied before the next call, so that the sizes counted below can come from that call alone.
  chains.clear();
  EXPECT_FALSE(QWQX_EDGE_sort_edges_to_chains(set, chains, closed));
  chains.clear();
  // 100.0 is wider than the right angles at the corner, so the refusal comes from the branch and
  // not from the angle.
  EXPECT_FALSE(QWP_EDGE_SortEdgesToG1Chains(set, 100.0, chains));
  chains.clear();
  QWQX_EDGE_sort_edges_to_chains2(set, chains);
  size_t total = 0;
  for (const QWQX_chain_t& c : chains) total += c.size();
  // Three edges meet at one vertex and a chain can pass through it with two of them; the third
  // stands alone, giving chains of 2 and 1 and no edge lost or used twice.
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(chains[0].size(), 2u);
  chains.clear();
  QWQX_EDGE_sort_edges_to_chains2({}, chains);
  EXPECT_TRUE(chains.empty());
}

TEST_F(QwqxQueriesTest, TangentChainsFollowAFillet) {
  const int body = FilletedBlock(0.02);
  // The -y face now has a line, an arc, a line in tangent succession and sharp corners.
  const std::vector<int> side = Tags(QW_FACE_ask_edges, FaceFacing(body, kMinusY));
  // The square face had four edges; the fillet cuts off the corner between top and +x and puts an
  // arc there, which makes five.
  ASSERT_EQ(side.size(), 5u);
  QWQX_chains_t chains;
  ASSERT_TRUE(QWP_EDGE_SortEdgesToG1Chains(QWQX_tag_set_t(side.begin(), side.end()), 0.5, chains));
  // Sizes are sorted since the order of the chains is not part of the check. The tangent run of
  // line, arc and line gives 3; the bottom and -x edges have sharp corners at both ends and give 1
  // each.
  std::vector<size_t> sizes;
  for (const QWQX_chain_t& c : chains) sizes.push_back(c.size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 3}));
  // With a plain walk the whole loop is one closed chain.
  chains.clear();
  std::vector<bool> closed;
  ASSERT_TRUE(QWQX_EDGE_sort_edges_to_chains(QWQX_tag_set_t(side.begin(), side.end()), chains, closed));
  EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(QwqxQueriesTest, BlendFacesAndEdgeTypesOfAFillet) {
  const int body = FilletedBlock(0.02);
  const int blend = BlendFace(body);
  ASSERT_NE(blend, 0);
  EXPECT_TRUE(QWQX_FACE_is_blend(blend, 1e-6));
  EXPECT_FALSE(QWQX_FACE_is_blend(FaceFacing(body, kUp), 1e-6));
  const std::vector<int> faces = Tags(QW_BODY_ask_faces, body);
  int n = 0;
  int* blends = nullptr;
  // Seven faces go in, six planes and the fillet, and one comes out. The count is asserted before
  // the first entry is read.
  QWQX_FACE_find_blends(static_cast<int>(faces.size()), faces.data(), QWQX_BLEND_identify, 1e-6, &n, &blends);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(blends[0], blend);
  SM_free(blends);

  int n_arrays = 0;
  int* counts = nullptr;
  int** arrays = nullptr;
  QWQX_FACE_find_blend_unders(blend, 1e-6, &n_arrays, &counts, &arrays);
  std::set<int> supports;
  // The supports come as several arrays with a count for each. They are gathered into one set, so
  // their split and order do not matter, and the inner arrays are freed before the outer one that
  // holds their addresses.
  for (int i = 0; i < n_arrays; ++i) {
    supports.insert(arrays[i], arrays[i] + counts[i]);
    SM_free(arrays[i]);
  }
  SM_free(counts);
  SM_free(arrays);
  EXPECT_EQ(supports, (std::set<int>{FaceFacing(body, kUp), FaceFacing(body, kPlusX)}));

  // Three kinds of edge: the springs, where the fillet runs smoothly into the top and the +x face;
  // the cap, where it ends sharply on the +y face; and an edge between two planes that touches no
  // fillet.
  const int spring = CommonEdge(blend, FaceFacing(body, kUp));
  const int other_spring = CommonEdge(blend, FaceFacing(body, kPlusX));
  const int cap = CommonEdge(blend, FaceFacing(body, kPlusY));
  const int plain = CommonEdge(FaceFacing(body, kDown), FaceFacing(body, kPlusY));
  struct Case {
    int edge;
    bool of_blend;
    BLEND_EDGE_type_t type;
  };
  for (const Case& c : {Case{spring, true, BLEND_EDGE_on_support}, Case{cap, true, BLEND_EDGE_g0_side},
                        Case{plain, false, BLEND_EDGE_none}}) {
    // Reset for each case, so the answer of the case before cannot stand in for one that was not
    // written.
    BLEND_EDGE_type_t type = BLEND_EDGE_none;
    EXPECT_EQ(QWQX_EDGE_is_of_blend(c.edge, 1e-6, &type), c.of_blend);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(QWQX_EDGE_is_G0_side_of_blend(c.edge, 1e-6), c.type == BLEND_EDGE_g0_side);
    EXPECT_EQ(QWQX_EDGE_is_side_of_blend(c.edge, 1e-6), c.type == BLEND_EDGE_g0_side);
  }
  // Goes from the spring on the top across the fillet to the spring on the +x face. The cap is not
  // a tangent edge, so it has no partner and gives 0.
  EXPECT_EQ(QWQX_EDGE_find_opposite_tangent_blend_edge(spring, 1e-6), other_spring);
  EXPECT_EQ(QWQX_EDGE_find_opposite_tangent_blend_edge(cap, 1e-6), 0);

  std::map<int, BLEND_EDGE_type_t> types;
  QWQX_tag_set_t blend_faces, other_faces;
  QWQX_EDGE_identify_blend_edges({spring, cap, plain}, 1e-6, types, blend_faces, other_faces);
  // The plain edge is left out of the map altogether and is not entered with BLEND_EDGE_none, but
  // its two faces still count among the other faces. The +y face borders both the cap and the
  // plain edge and is counted once.
  EXPECT_EQ(types, (std::map<int, BLEND_EDGE_type_t>{{spring, BLEND_EDGE_on_support}, {cap, BLEND_EDGE_g0_side}}));
  EXPECT_EQ(blend_faces, QWQX_tag_set_t{blend});
  EXPECT_EQ(other_faces.size(), 3u);  // top, +y, -z
}

// A rounded vertical edge, then the top edge over the +x face filleted along its tangent chain
// (line, arc, line): the small fillets form one chain over the top face and the round.
TEST_F(QwqxQueriesTest, BlendChainsRunAcrossCrossSections) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  const int round = CommonEdge(FaceFacing(body, kPlusX), FaceFacing(body, kPlusY));
  ASSERT_EQ(QW_BODY_blend_edges(body, 1, &round, 0.03), 0);
  const int top = FaceFacing(body, kUp);
  const int top_x = CommonEdge(top, FaceFacing(body, kPlusX));
  // One edge is passed, yet the fillet follows the tangent chain and makes three faces. The order
  // of the two blends matters: the round must exist first, or the top edge would end at a sharp
  // corner.
  ASSERT_EQ(QW_BODY_blend_edges(body, 1, &top_x, 0.01), 0);
  int n = 0;
  int* blends = nullptr;
  // Read after both blends, as they add the faces that are looked for.
  const std::vector<int> faces = Tags(QW_BODY_ask_faces, body);
  QWQX_FACE_find_blends(static_cast<int>(faces.size()), faces.data(), QWQX_BLEND_identify, 1e-6, &n, &blends);
  std::vector<int> all(blends, blends + n);
  SM_free(blends);
  // The round and the three small fillets (over the +x face, the round and the +y face).
  ASSERT_EQ(all.size(), 4u);
  // The small fillet that turns round the corner rests on the round, itself a blend.
  int torus = 0;
  // Finds the fillet at the corner by its supports: it is the one that has another blend face
  // among them. The straight fillets rest on planes.
  for (int f : all) {
    int surf = 0;
    QW_BLENDSF_sf_s sf;
    ASSERT_EQ(QW_FACE_ask_surf(f, &surf), 0);
    ASSERT_EQ(QW_BLENDSF_ask(surf, &sf), 0);
    for (int support : sf.supports) {
      if (std::count(all.begin(), all.end(), support)) torus = f;
    }
  }
  ASSERT_NE(torus, 0);
  QWQX_tag_set_t chain;
  QWQX_FACE_find_blend_chain(torus, 1e-6, chain);
  EXPECT_EQ(chain.size(), 3u);  // the small fillets: the round is a support, not of the chain
  int vertical = 0;
  // Of four blend faces three are in the chain, so exactly one is left, the round; for a face of
  // the chain the value found so far is kept.
  for (int f : all) vertical = chain.count(f) == 0 ? f : vertical;
  QWQX_tag_set_t supports;
  int n_arrays = 0;
  int* counts = nullptr;
  int** arrays = nullptr;
  QWQX_FACE_find_blend_unders(torus, 1e-6, &n_arrays, &counts, &arrays);
  for (int i = 0; i < n_arrays; ++i) {
    supports.insert(arrays[i], arrays[i] + counts[i]);
    SM_free(arrays[i]);
  }
  SM_free(counts);
  SM_free(arrays);
  EXPECT_EQ(supports, (QWQX_tag_set_t{top, vertical}));
  // Between two fillets of the chain: type 4; between the torus fillet and the round it rests on,
  // blends of different chains: type 3.
  for (int f : chain) {
    // Skips the face itself, since CommonEdge of a face with itself would return just its first
    // edge.
    if (f == torus) continue;
    BLEND_EDGE_type_t type = BLEND_EDGE_none;
    EXPECT_TRUE(QWQX_EDGE_is_of_blend(CommonEdge(torus, f), 1e-6, &type));
    EXPECT_EQ(type, BLEND_EDGE_in_chain);
  }
  BLEND_EDGE_type_t type = BLEND_EDGE_none;
  EXPECT_TRUE(QWQX_EDGE_is_of_blend(CommonEdge(torus, vertical), 1e-6, &type));
  EXPECT_EQ(type, BLEND_EDGE_between_chains);
}

TEST_F(QwqxQueriesTest, PlanesFromKernelAndDatumPlanes) {
  // The rows are the axes in cyclic order, (0,1,0), (0,0,1), (1,0,0). They form a right-handed
  // frame that differs from its transpose, so a mix-up of rows and columns would show: the first
  // row would read (0,0,1).
  const double matrix[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const double centre[3] = {10, 20, 30};
  const tag_t dplane = DPLANE_create(part_, centre, matrix);
  const int plane = QWQX_PLANE_create_from_dplane(dplane);
  ASSERT_NE(plane, 0);
  EXPECT_TRUE(QWQX_PLANE_is_valid_plane(plane));
  double origin[3], frame[3][3];
  QWQX_PLANE_ask(plane, origin, frame);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(origin[k], centre[k], 1e-9);
    EXPECT_NEAR(frame[0][k], matrix[k], 1e-12);      // reference direction
    EXPECT_NEAR(frame[1][k], matrix[3 + k], 1e-12);  // normal x reference
    EXPECT_NEAR(frame[2][k], matrix[6 + k], 1e-12);  // normal
  }
  // A tag that is no datum plane, here the part, gives 0 and raises nothing.
  EXPECT_EQ(QWQX_PLANE_create_from_dplane(part_), 0);
  EXPECT_FALSE(QWQX_PLANE_is_valid_plane(0));

  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  const int top = FaceFacing(body, kUp);
  double point[3], normal[3];
  EXPECT_TRUE(QWQX_FACE_ask_plane_data(top, 0.001, point, normal));
  // Checks the line of the normal and leaves its sign open.
  EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
  EXPECT_EQ(QWQX_FACE_contain_periodic_seam(top), 0);
}

TEST_F(QwqxQueriesTest, SeamsApexesAndIsoCurves) {
  const int cyl = KernelCylinder(0.02, 0.05);
  kernel_bodies_.push_back(cyl);
  for (int face : Tags(QW_BODY_ask_faces, cyl)) {
    // The two flat ends of the cylinder are passed over.
    if (SurfClass(face) != QW_CLASS_cyl) continue;
    EXPECT_EQ(QWQX_FACE_contain_periodic_seam(face), 1);
    int surf = 0;
    ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
    double axis[3], location[3], ref[3];
    QWQX_SURF_ask_cylcone_data(surf, axis, location, ref, nullptr);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-12);
    // The circle of constant v starts where the surface's u starts.
    double box[4];
    ASSERT_EQ(QW_FACE_find_uvbox(face, box), 0);
    // The last two numbers of the box are the v range, so the curve is taken half way up the
    // cylinder. The query makes a new curve, which is deleted here once its class is known.
    const int circle = QWQX_SURF_extract_iso_curve(surf, QW_SURF_isoparam_v_c, 0.5 * (box[2] + box[3]));
    ASSERT_NE(circle, 0);
    int cls = 0;
    ASSERT_EQ(QW_ENTITY_ask_class(circle, &cls), 0);
    EXPECT_EQ(cls, QW_CLASS_circle);
    QW_ENTITY_delete(1, &circle);
    // The seam edge is an iso-curve of constant u at the surface's range.
    for (int edge : Tags(QW_FACE_ask_edges, face)) {
      int curve = 0;
      ASSERT_EQ(QW_EDGE_ask_curve(edge, &curve), 0);
      ASSERT_EQ(QW_ENTITY_ask_class(curve, &cls), 0);
      int direction = 0;
      double parameter = -1.0;
      const bool iso = QWQX_EDGE_is_surf_isocurve(edge, face, &direction, &parameter);
      EXPECT_TRUE(iso);
      // The face has two circles, at constant v, and the seam line, at constant u, so both
      // directions are tried.
      EXPECT_EQ(direction, cls == QW_CLASS_line ? QW_SURF_isoparam_u_c : QW_SURF_isoparam_v_c);
    }
  }

  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  // 0.03 / tan(0.3) is about 0.097, the height over which a radius of 0.03 shrinks to nothing at a
  // half angle of 0.3 radians.
  int cone = 0;
  // A cone up to its apex.
  ASSERT_EQ(QW_BODY_create_solid_cone(0.03, 0.03 / std::tan(0.3) + 1e-13, 0.3, &frame, &cone), 0);
  kernel_bodies_.push_back(cone);
  int apex_faces = 0;
  for (int face : Tags(QW_BODY_ask_faces, cone)) {
    if (SurfClass(face) != QW_CLASS_cone) continue;
    apex_faces += QWQX_FACE_is_cone_with_apex(face) ? 1 : 0;
    int surf = 0;
    ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
    double ranges[4];
    int kinds[4];
    ASSERT_EQ(QW_SURF_ask_params(surf, ranges, kinds), 0);
    // The apex may lie at either end of the v range, so the kind of the lower bound decides: if it
    // is degenerate the apex is there, otherwise at the upper end. A circle at that parameter has
    // no radius, and the query answers 0.
    const double apex_v = kinds[2] == QW_PARAM_bound_degenerate_c ? ranges[2] : ranges[3];
    EXPECT_EQ(QWQX_SURF_extract_iso_curve(surf, QW_SURF_isoparam_v_c, apex_v), 0);
    double box[4];
    ASSERT_EQ(QW_FACE_find_uvbox(face, box), 0);
    const int circle = QWQX_SURF_extract_iso_curve(surf, QW_SURF_isoparam_v_c, 0.5 * (box[2] + box[3]));
    EXPECT_NE(circle, 0);
    QW_ENTITY_delete(1, &circle);
    double axis[3], location[3], ref[3], apex[3];
    QWQX_SURF_ask_cylcone_data(surf, axis, location, ref, apex);
    double d = 0.0;
    // The distance of the apex from the origin along the axis. The cone's frame is at the origin,
    // so a value other than 0 shows that the apex lies away from the base.
    for (int k = 0; k < 3; ++k) d += apex[k] * axis[k];
    EXPECT_GT(std::fabs(d), 0.0);
  }
  EXPECT_EQ(apex_faces, 1);
}

TEST_F(QwqxQueriesTest, ClosestPointsAndSurfaceDistance) {
  QW_LINE_sf_s a{{{0, 0, 0}}, {{1, 0, 0}}}, b{{{0.05, 0.01, -0.02}}, {{0, 0, 1}}};
  int la = 0, lb = 0;
  ASSERT_EQ(QW_LINE_create(&a, &la), 0);
  ASSERT_EQ(QW_LINE_create(&b, &lb), 0);
  QWQX_curve_point_s pa, pb;
  // Starts as true so that the answer must be written. The second line is vertical through x = 50,
  // y = 10 mm, so the closest points are (50, 0, 0) and (50, 10, 0), 10 mm apart.
  bool touching = true;
  ASSERT_TRUE(QWQX_CURVE_find_minimum_dist_points(la, lb, &pa, &pb, &touching));
  EXPECT_FALSE(touching);
  EXPECT_NEAR(pa.point[0], 50.0, 1e-6);
  EXPECT_NEAR(pb.point[1], 10.0, 1e-6);

  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(FaceFacing(body, kUp), &surf), 0);
  double uv[2], closest[3], point[3], normal[3];
  QWQX_SURF_eval_pos_and_normal(surf, 0.0, 0.0, point, normal);
  // Shifted 3 mm along the plane and 7 mm off it. The closest point drops the 7 and the distance
  // is 7, whatever the shift: outside a tolerance of 1, inside 7.5. The distance is written even
  // when the answer is false.
  const double above[3] = {point[0] + 3.0, point[1], point[2] + 7.0};
  ASSERT_TRUE(QWQX_SURF_find_minimum_dist_point(surf, above, uv, closest));
  EXPECT_NEAR(closest[2], point[2], 1e-9);
  double distance = 0.0;
  EXPECT_FALSE(QWQX_POINT_is_on_surf(above, surf, 1.0, &distance));
  EXPECT_NEAR(distance, 7.0, 1e-9);
  EXPECT_TRUE(QWQX_POINT_is_on_surf(above, surf, 7.5, &distance));
  // The centre of a sphere has no one closest point: distance -1, and on the surface under no
  // tolerance.
  const int sphere = KernelSphere(0.01);
  kernel_bodies_.push_back(sphere);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(sphere, &n, &faces), 0);
  int round = 0;
  ASSERT_EQ(QW_FACE_ask_surf(faces[0], &round), 0);
  QW_MEMORY_free(faces);
  const double centre[3] = {0, 0, 0};
  ASSERT_FALSE(QWQX_SURF_find_minimum_dist_point(round, centre, uv, closest));
  // The radius is 10 mm, so a tolerance of 100 would take in the centre if the plain distance were
  // used; the answer must still be false.
  for (double tolerance : {0.5, 1.0, 100.0}) {
    EXPECT_FALSE(QWQX_POINT_is_on_surf(centre, round, tolerance, &distance)) << tolerance;
    EXPECT_EQ(distance, -1.0);
  }
}

TEST_F(QwqxQueriesTest, DrawingShowsTemporaryPolylines) {
  QW_LINE_sf_s sf{{{0, 0, 0}}, {{1, 0, 0}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&sf, &line), 0);
  const double interval[2] = {0.0, 0.1};
  QWQX_CURVE_draw(line, interval, true, 4);
  const std::vector<GT_temporary_item_s>& items = GT_ask_temporary_items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, GT_ITEM_POLYLINE);
  // 51 points of three coordinates make 50 pieces. The last point starts at index 150 and its x is
  // 100 mm, the end of the 0.1 m interval. The second marker sits at 25 mm, a quarter of the way.
  EXPECT_EQ(items[0].points.size(), 3u * 51);
  EXPECT_NEAR(items[0].points[3 * 50], 100.0, 1e-9);
  EXPECT_EQ(items[1].marker, 8);
  EXPECT_EQ(items[2].marker, 6);
  EXPECT_NEAR(items[2].points[0], 25.0, 1e-9);

  // Without this the polyline of the curve above would be counted with those of the surface.
  GT_clear_temporary();
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(FaceFacing(body, kUp), &surf), 0);
  const double box[4] = {0, 0.01, 0, 0.02};
  QWQX_SURF_draw(surf, box, true);
  int lines = 0, arrows = 0;
  for (const GT_temporary_item_s& item : GT_ask_temporary_items()) {
    lines += item.kind == GT_ITEM_POLYLINE ? 1 : 0;
    arrows += item.kind == GT_ITEM_ARROW ? 1 : 0;
  }
  EXPECT_EQ(lines, 20);
  EXPECT_EQ(arrows, 2);
}

TEST_F(QwqxQueriesTest, EvaluatorsOfCurvesAndFins) {
  const int body = KernelBlock(0.1, 0.1, 0.1);
  kernel_bodies_.push_back(body);
  // Taken before the first evaluator is made; the same count after the loop shows that EVC_free
  // released each of them.
  const int live = EVC__ask_n_live();
  for (int fin : Tags(QW_BODY_ask_fins, body)) {
    QF_CURVE_struct_s* ev = QWQX_FIN_get_ev_data(fin, 0.001);
    ASSERT_NE(ev, nullptr);
    double start[3], end[3], p[3];
    QWQX_WF_eval_end_points(fin, start, end, nullptr, nullptr);
    EVC_evaluate(ev, ev->limits[0], p);
    // The lower limit must give the start of the fin and not of its curve. Both fins of an edge
    // are tried, so one of them runs against the curve.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], start[k], 1e-6);
    EVC_evaluate(ev, ev->limits[1], p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], end[k], 1e-6);
    EVC_free(ev);
  }
  EXPECT_EQ(EVC__ask_n_live(), live);
}

// A B-surface face's evaluator comes with its record clamped to its domain: the evaluator the host
// makes holds a periodic direction in periodic form (knots past the domain, first poles repeated),
// the query's has them removed, the same surface over the same domain.
TEST_F(QwqxQueriesTest, FaceEvaluatorsOfPeriodicBsurfacesLoseTheirOpenPeriodicKnots) {
  // A periodic quadratic ring of radius 10 mm in u (four poles, knots 0 to 4) by 20 mm of line in v.
  std::vector<double> vertex;
  const double ring[4][2] = {{0.01, 0}, {0, 0.01}, {-0.01, 0}, {0, -0.01}};
  for (const auto& at : ring) {
    // The poles of one u row are written together, v running fastest: 4 times 2 poles of three
    // coordinates, 24 numbers.
    for (int j = 0; j < 2; ++j) vertex.insert(vertex.end(), {at[0], at[1], 0.02 * j});
  }
  const int surface = KernelBsurf(4, 2, 2, 1, vertex, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, {0, 1}, {2, 2}, true);
  double params[4];
  int bounds[4];
  ASSERT_EQ(QW_SURF_ask_params(surface, params, bounds), 0);
  const int sheet = KernelSheet(surface);
  const int face = Tags(QW_BODY_ask_faces, sheet).front();
  // Two counts, for evaluators and for their surface records, since freeing an evaluator must
  // release its record too. The two version settings read next must have the same values after the
  // query as before it.
  const int live = EVS__ask_n_live(), live_data = BSRF__ask_n_live_data();
  const int fit = BSRF_crvfit_qur_vers(), alg = kfp_alg_version();

  const double tolerance = 0.01;
  SURF* plain = ev70u0_qg(&face, &tolerance);
  ASSERT_NE(EVS_ask_bsurface(plain), nullptr);
  EXPECT_EQ(EVS_ask_bsurface(plain)->u_periodic, 1);
  // Four poles of the ring and the first two repeated, as the surface is quadratic in u. This is
  // the form the host's own evaluator has, kept as the base for comparison.
  EXPECT_EQ(EVS_ask_bsurface(plain)->n_u_poles, 6);
  evsrff(plain);

  SURF* ev = QWQX_FACE_ask_ev_data(face, tolerance);
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), fit);
  EXPECT_EQ(kfp_alg_version(), alg);
  const BSURF_DATA* d = EVS_ask_bsurface(ev);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->u_periodic, 0);
  // No longer periodic in form but still closed in shape: the ring's ends meet.
  EXPECT_EQ(d->u_closed, 1);
  EXPECT_EQ(d->n_u_poles + d->u_order, static_cast<int>(d->u_knots.size()));
  double domain[4];
  BSRF_ask_domain(d, domain);
  // A clamped record repeats the domain's end as often as its order, so the first and last u_order
  // knots are compared with the domain exactly, without a tolerance.
  for (int i = 0; i < d->u_order; ++i) {
    EXPECT_EQ(d->u_knots[i], domain[0]);
    EXPECT_EQ(d->u_knots[d->u_knots.size() - 1 - i], domain[1]);
  }
  for (double a : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    for (double b : {0.0, 1.0}) {
      // The same fraction is taken of the record's domain and of the kernel's range, so the two
      // need not have equal numbers. Fractions 0 and 1 reach the ends, where the knots were
      // changed.
      const double u = domain[0] + a * (domain[1] - domain[0]), v = domain[2] + b * (domain[3] - domain[2]);
      double p[3];
      ASSERT_TRUE(BSRF_evaluate(d, u, v, p));
      QW_VECTOR_s r[3];
      ASSERT_EQ(QW_SURF_eval(surface, params[0] + a * (params[1] - params[0]), params[2] + b * (params[3] - params[2]), r),
                0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], r[0].coord[k] * 1000.0, 1e-9) << a << " " << b;
    }
  }
  evsrff(ev);
  EXPECT_EQ(EVS__ask_n_live(), live);
  EXPECT_EQ(BSRF__ask_n_live_data(), live_data);
  QW_ENTITY_delete(1, &surface);
}

TEST_F(QwqxQueriesTest, BlendEvaluatorsRunWithTheirNormalAwayFromTheBall) {
  struct Case {
    const char* name;
    bool concave, mirrored;
  };
  const Case cases[] = {{"convex fillet", false, false},
                        {"convex fillet reflected", false, true},
                        {"concave fillet", true, false},
                        {"concave fillet reflected", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int body = 0;
    if (c.concave) {
      // A step: the upper half of a block cut away over half its width; its one concave edge
      // (where the floor meets the riser) is filleted.
      body = KernelBlock(0.1, 0.1, 0.1);
      kernel_bodies_.push_back(body);
      int cut = KernelBlock(0.1, 0.2, 0.1, 0.05, 0.0, 0.05);
      QW_BODY_boolean_o_s subtract;
      subtract.function = QW_boolean_subtract_c;
      ASSERT_EQ(QW_BODY_boolean(body, 1, &cut, &subtract, nullptr, nullptr), 0);
      // The concave edge is the one whose fillet adds material.
      const std::vector<int> edges = Tags(QW_BODY_ask_edges, body);
      int riser = 0;
      for (size_t i = 0; i < edges.size() && riser == 0; ++i) {
        // Each edge is tried on a copy, as a trial fillet would alter the body. A fillet on a
        // convex edge takes material away and on a concave one adds it, so a larger volume marks
        // the edge. The index i carries over because the copy lists its edges in the body's order.
        int copy = 0;
        ASSERT_EQ(QW_ENTITY_copy(body, &copy), 0);
        const int edge = Tags(QW_BODY_ask_edges, copy)[i];
        if (QW_BODY_blend_edges(copy, 1, &edge, 0.01) == 0 && Volume(copy) > Volume(body)) riser = edges[i];
        ASSERT_EQ(QW_ENTITY_delete(1, &copy), 0);
      }
      ASSERT_NE(riser, 0);
      ASSERT_EQ(QW_BODY_blend_edges(body, 1, &riser, 0.01), 0);
    } else {
      body = FilletedBlock(0.01);
    }
    if (c.mirrored) {
      // Turns x into -x. A reflection reverses the handedness, so a normal taken from the cross
      // product of the derivatives would turn inward if the evaluator did not allow for it.
      QW_TRANSF_sf_s mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
      int transf = 0;
      ASSERT_EQ(QW_TRANSF_create(&mirror, &transf), 0);
      ASSERT_EQ(QW_BODY_transform(body, transf), 0);
    }
    const int face = BlendFace(body);
    ASSERT_EQ(SurfClass(face), QW_CLASS_blendsf);
    int surf = 0;
    ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
    QW_BLENDSF_sf_s blend;
    // Read after the reflection, so the centre belongs to the body in its final place.
    ASSERT_EQ(QW_BLENDSF_ask(surf, &blend), 0);
    const int live = EVS__ask_n_live();
    SURF* ev = QWQX_FACE_ask_ev_data(face, 0.01);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->surface_type, EVS_SURFACE_BLEND);
    double box[4];
    evsrfp(ev, box);
    for (double a : {0.1, 0.5, 0.9}) {
      const double u = box[0] + a * (box[1] - box[0]), v = 0.5 * (box[2] + box[3]);
      double p[3], du[3], dv[3];
      int status = 0;
      e8001(ev, &u, &v, p, du, dv, &status);
      ASSERT_EQ(status, 0);
      const double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
      double outward = 0.0, from_centre = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double r = p[k] - blend.centre.coord[k] * 1000.0;
        // Adds up the dot product of the vector from the ball's centre with the normal du x dv.
        // The normal is not scaled to length 1, since just the sign is checked; the distance from
        // the centre is checked apart, 10 mm for a radius of 0.01 m.
        outward += r * n[k];
        from_centre += r * r;
      }
      EXPECT_NEAR(std::sqrt(from_centre), 10.0, 1e-6) << "the point lies on the ball's surface";
      EXPECT_GT(outward, 0.0) << "at " << a;
      // The evaluator's own points agree with its derivatives.
      double q[3];
      ASSERT_TRUE(EVS_ask_point(ev, u, v, q));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[k], 1e-9);
    }
    evsrff(ev);
    EXPECT_EQ(EVS__ask_n_live(), live);
  }
}

TEST_F(QwqxQueriesTest, TagSetsGivePersistentSortedArrays) {
  int* array = nullptr;
  EXPECT_EQ(TAG_SET_ask_persistent_array({7, 3, 5}, &array), 3);
  ASSERT_NE(array, nullptr);
  // The set keeps its tags in order, so {7, 3, 5} comes out as 3, 5, 7. The array belongs to the
  // caller and is freed with SM_free.
  EXPECT_EQ(std::vector<int>(array, array + 3), (std::vector<int>{3, 5, 7}));
  SM_free(array);
  // The pointer still holds the address freed above, so finding it null shows that the call wrote
  // it for an empty set.
  EXPECT_EQ(TAG_SET_ask_persistent_array({}, &array), 0);
  EXPECT_EQ(array, nullptr);
  // A null output pointer is accepted and the count is still answered.
  EXPECT_EQ(TAG_SET_ask_persistent_array({1}, nullptr), 1);
}

}  // namespace
