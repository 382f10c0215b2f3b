// Kernel topology utilities on a notched plate and a plate with a hole (kernel tags, metres):
// fins on faces and their senses, directions, ends, chords and midpoints, orthogonal and opposite
// edges, common edges, face normals, surface types and axes, and host tags of kernel entities.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <qx_queries.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

// The tags a kernel listing call answers, its array freed.
template <class F>
std::vector<int> KernelList(F&& ask) {
  // Starting from zero and null makes an empty vector if the call fails without writing either, so
  // callers that index the result with [0] rely on a non-empty answer.
  int n = 0;
  int* items = nullptr;
  EXPECT_EQ(ask(&n, &items), 0);
  std::vector<int> out(items, items + n);
  QW_MEMORY_free(items);
  return out;
}

// One type serves for points in metres and for directions, so the tests can compare both with the
// same operators.
struct V {
  double x = 0, y = 0, z = 0;
};
V Of(const double p[3]) { return V{p[0], p[1], p[2]}; }
V operator-(V a, V b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(double k, V a) { return V{k * a.x, k * a.y, k * a.z}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Cross(V a, V b) { return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(V a) { return std::sqrt(Dot(a, a)); }
// The bound is strict and applies to the length of the difference, so for points the default
// tolerance is a nanometre; for unit vectors it is practically the angle in radians.
bool Near(V a, V b, double tol = 1e-9) { return Length(a - b) < tol; }

constexpr double kPlate = 0.1;  // thickness; the plates are 0.2 square, centred, z 0 .. 0.1

// The target's tag is returned as the tag of the result, which lets the cuts in SetUp be nested or
// chained.
int Subtract(int target, int tool) {
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_subtract_c;
  EXPECT_EQ(QW_BODY_boolean(target, 1, &tool, &options, nullptr, nullptr), 0);
  return target;
}

// The position is the centre of the base, with the height running up z from there. The reference
// direction turns the block about z, so it has to be a unit vector in the xy plane.
int Block(double x, double y, double z, V at, V ref = V{1, 0, 0}) {
  QW_AXIS2_sf_s frame{{{at.x, at.y, at.z}}, {{0, 0, 1}}, {{ref.x, ref.y, ref.z}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
  return body;
}

int Cylinder(double r, double h, V at) {
  QW_AXIS2_sf_s frame{{{at.x, at.y, at.z}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_cyl(r, h, &frame, &body), 0);
  return body;
}

// The box holds the low corner and then the high one. For a straight edge this is its midpoint,
// but not for the arc: its box is centred at (0.075, 0.075) while the curve's own middle is near
// (0.0646, 0.0646).
V MidOfBox(int entity) {
  double box[6];
  int ifail = 0;
  KI_enbxen(&entity, box, &ifail);
  EXPECT_EQ(ifail, 0);
  return V{(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
}

// With face 0 the edge's own sense counts, otherwise that of its fin on the face. An edge that is
// not on the face leaves the point unwritten, so the zeros come back and look like the origin.
V Start(int edge, int face) {
  double p[3] = {0, 0, 0};
  QX_qg_edge_ask_start(edge, face, p);
  return Of(p);
}
V End(int edge, int face) {
  double p[3] = {0, 0, 0};
  QX_qg_edge_ask_end(edge, face, p);
  return Of(p);
}
// The code is 0 for a line, -1 for the arc, whose direction is that of its chord, and -2 for an
// edge that is not on the face. Callers who leave out the result pointer do not see that last
// case.
V Direction(int edge, int face, int* result = nullptr) {
  double d[3] = {0, 0, 0};
  const int r = QX_qg_edge_ask_direction(edge, face, d);
  if (result != nullptr) *result = r;
  return Of(d);
}
// A failure inside the query leaves here as an exception, which the case on missing faces and
// edges relies on.
V Normal(int face) {
  double n[3] = {0, 0, 0};
  QX_qg_face_ask_normal(face, n);
  return Of(n);
}

// The edges and faces under test are found by their geometry and not by their place in a kernel
// list, so the cases do not depend on the order in which the kernel answers.
class TopologyUtilsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    // Two corners on the left chamfered at 45 degrees, a quarter disc of radius 0.05 cut from the
    // corner at (0.1, 0.1).
    int plate = Block(0.2, 0.2, kPlate, V{});
    // The tool is a 0.1 square turned by 45 degrees about the corner, so its near side lies 0.05
    // from the corner along the diagonal. It meets the plate's sides 0.05 * sqrt(2), about 0.0707,
    // from the corner, which leaves the left side running from y = -0.0293 to 0.0293. Tools span z
    // -0.1 to 0.2 and so pass through both plate faces.
    const double s = std::sqrt(0.5);
    plate = Subtract(plate, Block(0.1, 0.1, 0.3, V{-0.1, -0.1, -0.1}, V{s, s, 0}));
    plate = Subtract(plate, Block(0.1, 0.1, 0.3, V{-0.1, 0.1, -0.1}, V{s, s, 0}));
    plate = Subtract(plate, Cylinder(0.05, 0.3, V{0.1, 0.1, -0.1}));
    notched_ = MakeSolid(part_, plate);
    // The hole gives the top face of this plate a second loop, which the orthogonal edge query
    // refuses.
    holed_ = MakeSolid(part_, Subtract(Block(0.2, 0.2, kPlate, V{}), Cylinder(0.03, 0.3, V{0, 0, -0.1})));
    top_ = FaceAtHeight(notched_.kernel_body, kPlate);
    bottom_ = FaceAtHeight(notched_.kernel_body, 0.0);
    ASSERT_NE(top_, 0);
    ASSERT_NE(bottom_, 0);
    for (int e : KernelList([&](int*n, int**a) { return QW_FACE_ask_edges(top_, n, a); })) {
      // Each straight side is known by the one coordinate of its box centre that is 0.1 or -0.1.
      // The chamfers, centred near 0.065 from the axes, and the arc, centred at 0.075, match none
      // of these tests.
      const V mid = MidOfBox(e);
      if (QX_qg_edge_ask_curve_type(e) == QW_CLASS_circle) arc_ = e;
      if (std::fabs(mid.y + 0.1) < 1e-7) bottom_side_ = e;
      if (std::fabs(mid.x - 0.1) < 1e-7) right_side_ = e;
      if (std::fabs(mid.y - 0.1) < 1e-7) top_side_ = e;
      if (std::fabs(mid.x + 0.1) < 1e-7) left_side_ = e;
    }
    // A tag still 0 means that a side was not recognised; the cases would then query the wrong
    // thing, so the setup stops here.
    ASSERT_TRUE(arc_ && bottom_side_ && right_side_ && top_side_ && left_side_);
    for (int e : KernelList([&](int*n, int**a) { return QW_FACE_ask_edges(bottom_, n, a); })) {
      if (std::fabs(MidOfBox(e).y + 0.1) < 1e-7) under_ = e;
    }
    ASSERT_NE(under_, 0);
  }

  // The planar face of the body whose box lies at height z.
  static int FaceAtHeight(int body, double z) {
    for (int f : KernelList([&](int*n, int**a) { return QW_BODY_ask_faces(body, n, a); })) {
      double box[6];
      int ifail = 0;
      KI_enbxen(&f, box, &ifail);
      // Both ends of the box have to be at the height. A side face also starts at z = 0, but its
      // box reaches up to 0.1, so testing the lower end alone would mistake it for the bottom.
      if (QX_qg_face_is_planar(f) && std::fabs(box[2] - z) < 1e-7 && std::fabs(box[5] - z) < 1e-7) return f;
    }
    return 0;
  }
  // An edge of these solids lies between two faces, so the first one that differs is the
  // neighbour. The answer is 0 if there is none.
  static int OtherFace(int edge, int face) {
    for (int f : KernelList([&](int*n, int**a) { return QW_EDGE_ask_faces(edge, n, a); })) {
      if (f != face) return f;
    }
    return 0;
  }
  // Seven edges: four shortened sides, two chamfers and the arc.
  std::vector<int> TopEdges() const {
    return KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(top_, n, a); });
  }

  tag_t part_ = NULL_TAG;
  QueriesSolid notched_, holed_;
  int top_ = 0, bottom_ = 0;
  // Sides of the top face as seen from above, with x to the right and y up; bottom_side_ is
  // therefore the edge at y = -0.1 and has nothing to do with the bottom face.
  int arc_ = 0, bottom_side_ = 0, right_side_ = 0, top_side_ = 0, left_side_ = 0;
  int under_ = 0;  // the edge of the bottom face under the bottom side
};

// The cases share the solids built once in SetUp, so a case must leave both plates unchanged for
// those after it. The lambdas capture locals by reference and are run before the test returns.
TEST_F(TopologyUtilsTest, UtilitiesAnswerForEdgesFacesAndFins) {
  const V centre{-0.01, -0.01, kPlate};  // inside the top face
  const V up{0, 0, 1};
  struct Case {
    const char* what;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"the fin of an edge on each of its faces, none on another face",
       [&] {
         for (int e : TopEdges()) {
           const int fin = QX_qg_edge_ask_fin_on_face(e, top_);
           ASSERT_NE(fin, 0);
           int owner = 0, ifail = 0;
           const int face_class = QW_CLASS_face;
           // Asking the fin for its owner of class face proves that it belongs to the top face,
           // not merely that some tag came back.
           KI_idscen(&fin, &face_class, &owner, &ifail);
           EXPECT_EQ(owner, top_);
           EXPECT_NE(QX_qg_edge_ask_fin_on_face(e, OtherFace(e, top_)), fin);
         }
         EXPECT_EQ(QX_qg_edge_ask_fin_on_face(under_, top_), 0);
       }},
      {"curve types",
       [&] {
         EXPECT_EQ(QX_qg_edge_ask_curve_type(left_side_), QW_CLASS_line);
         EXPECT_TRUE(QX_qg_edge_is_linear(left_side_));
         EXPECT_EQ(QX_qg_edge_ask_curve_type(arc_), QW_CLASS_circle);
         EXPECT_FALSE(QX_qg_edge_is_linear(arc_));
       }},
      {"fins run anticlockwise about the face normal, against the fin of the next face",
       [&] {
         for (int e : TopEdges()) {
           int result = 9;
           const V d = Direction(e, top_, &result);
           EXPECT_EQ(result, e == arc_ ? -1 : 0);
           EXPECT_NEAR(Length(d), 1.0, 1e-12);
           if (e != arc_) {
             // The cross product of up and the direction points to the left of travel. Running
             // anticlockwise keeps the inside of the face on the left, so the inner point must lie
             // on that side. The arc is left out because its box centre is not on the curve.
             EXPECT_GT(Dot(Cross(up, d), centre - MidOfBox(e)), 0.0);
           }
           EXPECT_TRUE(Near(Direction(e, OtherFace(e, top_)), -1.0 * d));
           // Without a face the edge's own sense is used, which may agree with the fin or oppose
           // it, so the sign is dropped.
           EXPECT_NEAR(std::fabs(Dot(Direction(e, 0), d)), 1.0, 1e-12);
         }
         double d[3] = {7, 7, 7};
         EXPECT_EQ(QX_qg_edge_ask_direction(under_, top_, d), -2);
       }},
      {"start and end follow the edge, or the fin with its sense",
       [&] {
         for (int e : TopEdges()) {
           for (int face : {0, top_}) {
             double s[3], en[3];
             QX_qg_edge_ask_start_and_end(e, face, s, en);
             EXPECT_TRUE(Near(Of(s), Start(e, face)));
             EXPECT_TRUE(Near(Of(en), End(e, face)));
             const V chord = End(e, face) - Start(e, face);
             EXPECT_TRUE(Near((1.0 / Length(chord)) * chord, Direction(e, face)));
           }
           // A fin that runs against its edge starts where the edge ends. Comparing the two
           // directions finds the sense without asking the kernel for it.
           const bool against = Dot(Direction(e, 0), Direction(e, top_)) < 0;
           EXPECT_TRUE(Near(Start(e, top_), against ? End(e, 0) : Start(e, 0)));
         }
         double untouched[3] = {5, 5, 5};
         QX_qg_edge_ask_start(under_, top_, untouched);
         EXPECT_EQ(untouched[0], 5.0);
       }},
      {"lengths are chords; the arc's direction is its unit chord",
       [&] {
         // The right side runs from y = -0.1 to 0.05, where the quarter disc begins.
         EXPECT_NEAR(QX_qg_edge_ask_length(right_side_), 0.15, 1e-9);
         // About 0.0707, clearly apart from the 0.0785 measured along the arc, so the check tells
         // the two lengths apart.
         const double chord = 0.05 * std::sqrt(2.0);
         EXPECT_NEAR(QX_qg_edge_ask_length(arc_), chord, 1e-9);
         const V expected = (1.0 / chord) * (End(arc_, top_) - Start(arc_, top_));
         EXPECT_TRUE(Near(Direction(arc_, top_), expected));
       }},
      {"midpoints lie on the curve halfway along its parameters",
       [&] {
         double p[3];
         ASSERT_EQ(QX_qg_edge_ask_midpoint(right_side_, p), 0);
         EXPECT_TRUE(Near(Of(p), V{0.1, -0.025, kPlate}));
         ASSERT_EQ(QX_qg_edge_ask_midpoint(arc_, p), 0);
         // The middle of the arc is 0.05 from the disc's centre (0.1, 0.1) along the diagonal,
         // which is about 0.0354 in x and in y.
         const double r = 0.05 * std::sqrt(0.5);
         EXPECT_TRUE(Near(Of(p), V{0.1 - r, 0.1 - r, kPlate}));
         EXPECT_NE(QX_qg_edge_ask_midpoint(top_, p), 0) << "a face is no edge";
       }},
      {"orthogonal edges: a perpendicular neighbour (1) or the opposite parallel side (2)",
       [&] {
         struct Ortho {
           int edge, result, answer;
         };
         // Going anticlockwise, the bottom side comes after a chamfer and before the right side.
         // Where neither neighbour is perpendicular, the answer is the parallel edge across the
         // face, and the result is 2 instead of 1.
         const Ortho table[] = {
             {bottom_side_, 1, right_side_},  // the chamfer before it is not perpendicular
             {right_side_, 1, bottom_side_},  // the side before it is
             {left_side_, 2, right_side_},    // chamfers on both sides
             {top_side_, 2, bottom_side_},    // a chamfer and the arc
         };
         for (const Ortho& o : table) {
           int answer = 0;
           EXPECT_EQ(QX_qg_edge_ask_ortho_edge(o.edge, top_, &answer), o.result) << o.edge;
           EXPECT_EQ(answer, o.answer) << o.edge;
         }
         int answer = 0;
         EXPECT_EQ(QX_qg_edge_ask_ortho_edge(under_, top_, &answer), -2);
         const int holed_top = FaceAtHeight(holed_.kernel_body, kPlate);
         // Any edge of the face will do here, since the loop count alone decides the answer.
         const int holed_edge = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(holed_top, n, a); })[0];
         EXPECT_EQ(QX_qg_edge_ask_ortho_edge(holed_edge, holed_top, &answer), -3) << "two loops";
       }},
      {"edges on faces and common edges",
       [&] {
         const int right_face = OtherFace(right_side_, top_);
         EXPECT_EQ(QX_qg_edge_is_on_face(right_side_, top_), 1);
         EXPECT_EQ(QX_qg_edge_is_on_face(right_side_, right_face), 1);
         EXPECT_EQ(QX_qg_edge_is_on_face(under_, top_), 0);
         EXPECT_EQ(QX_qg_edge_is_on_face(0, top_), 0);
         EXPECT_EQ(QX_qg_edge_is_on_face(right_side_, 0), 0);
         EXPECT_EQ(QX_qg_face_ask_common_edge(top_, right_face), right_side_);
         EXPECT_EQ(QX_qg_face_ask_common_edge(right_face, top_), right_side_);
         EXPECT_EQ(QX_qg_face_ask_common_edge(top_, bottom_), 0);
       }},
      {"face normals point out of the body, bottom faces down",
       [&] {
         EXPECT_TRUE(Near(Normal(top_), up));
         EXPECT_TRUE(Near(Normal(bottom_), V{0, 0, -1}));
         const V middle{0, 0, kPlate / 2};
         for (int f : KernelList([&](int*n, int**a) { return QW_BODY_ask_faces(holed_.kernel_body, n, a); })) {
           const V n = Normal(f);
           EXPECT_NEAR(Length(n), 1.0, 1e-9);
           if (QX_qg_face_is_planar(f)) {
             // From the middle of the plate the top and bottom are 0.05 away and the sides 0.1, so
             // 0.04 is passed by every outward normal and failed by an inward one. The hole's wall
             // is skipped because its box is centred on the middle itself, which would give 0.
             EXPECT_GT(Dot(n, MidOfBox(f) - middle), 0.04) << f;
           }
         }
       }},
      {"surface types and axes",
       [&] {
         EXPECT_EQ(QX_qg_face_ask_surface_type(top_), QW_CLASS_plane);
         EXPECT_TRUE(QX_qg_face_is_planar(top_));
         const int wall = OtherFace(arc_, top_);
         EXPECT_EQ(QX_qg_face_ask_surface_type(wall), QW_CLASS_cyl);
         EXPECT_FALSE(QX_qg_face_is_planar(wall));
         // This query takes host tags, unlike the other face queries here, so the kernel tags are
         // first mapped through the solid.
         EXPECT_TRUE(QX_qg_does_face_has_axis(notched_.by_kernel_tag.at(wall)));
         EXPECT_FALSE(QX_qg_does_face_has_axis(notched_.by_kernel_tag.at(top_)));
         EXPECT_FALSE(QX_qg_does_face_has_axis(NULL_TAG));
         const QueriesSolid ball = MakeSolid(part_, KernelSphere(0.1));
         EXPECT_FALSE(QX_qg_does_face_has_axis(ball.faces[0]));
       }},
      {"missing faces and edges fail the checks that name them",
       [&] {
         SYSLOG_clear();
         EXPECT_THROW(QX_qg_face_ask_surface_type(0), Kora::Error::Exception);
         EXPECT_NE(SYSLOG_ask_contents().find("Assertion failed: face!=NULTAG"), std::string::npos);
         SYSLOG_clear();
         EXPECT_THROW(QX_qg_edge_ask_curve_type(0), Kora::Error::Exception);
         EXPECT_NE(SYSLOG_ask_contents().find("Assertion failed: edge!=NULTAG"), std::string::npos);
         // The normal of what is no face: the kernel's own code, raised as it is.
         double box[4];
         int ifail = 0;
         // The kernel is asked directly for its error code, so the test compares against whatever
         // it reports instead of a fixed number.
         KI_enpben(&right_side_, box, &ifail);
         ASSERT_NE(ifail, 0);
         try {
           Normal(right_side_);
           // Reached if no exception was thrown, which would otherwise let the case pass
           // unnoticed.
           ADD_FAILURE();
         } catch (const Kora::Error::Exception& e) {
           EXPECT_EQ(e.askCode(), ifail);
           EXPECT_EQ(e.askMessage(), "KI_enpben error");
         }
       }},
      {"host tags of kernel entities: the ones found, the others reported",
       [&] {
         const int loose = KernelBlock(0.1, 0.1, 0.1, 1, 0, 0);  // no host entities
         // Registered at once, so that the fixture knows of the body even if a later assertion
         // leaves the case early.
         kernel_bodies_.push_back(loose);
         const int stray = KernelList([&](int* n, int** a) { return QW_BODY_ask_faces(loose, n, a); })[0];
         // The stray face sits between two known ones, so the answer also shows that the gap is
         // closed: two tags, in the order given, with no null between them.
         const int kernel[3] = {top_, stray, bottom_};
         const std::vector<tag_t> hosts = {notched_.by_kernel_tag.at(top_), notched_.by_kernel_tag.at(bottom_)};
         const std::string reported =
             "Assertion failed: found Gemkor entity [" + std::to_string(stray) + "] with no eid";
         const std::string logged =
             "QX__get_eids_no_checking_sm: found QG tag [" + std::to_string(stray) + "] with no eid\n";
         for (int level : {0, 1}) {
           MACH__checking_level = level;
           tag_t* out = nullptr;
           SYSLOG_clear();
           ASSERT_EQ(QX__get_eids_sm(notched_.body, 3, kernel, &out), 2);
           EXPECT_EQ(std::vector<tag_t>(out, out + 2), hosts);
           SM_free(out);
           EXPECT_NE(SYSLOG_ask_contents().find(reported), std::string::npos) << "at every level";
           SYSLOG_clear();
           ASSERT_EQ(QX__get_eids_no_checking_sm(notched_.body, 3, kernel, &out), 2);
           EXPECT_EQ(std::vector<tag_t>(out, out + 2), hosts);
           SM_free(out);
           // The unchecked form finds the same tags, but writes its line at level 1 and not at
           // level 0, whereas the checked form reports at both.
           EXPECT_EQ(SYSLOG_ask_contents().find(logged) != std::string::npos, level == 1);
         }
         // Seen through an occurrence: the occurrences in its part occurrence.
         const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         const tag_t root = MakePart(PART_UNITS_MM);
         ASSY_create_component(root, part_, "C", identity, "");
         const tag_t part_occ = OCC_ask_part_occs_in_part(part_, root)[0];
         tag_t* out = nullptr;
         // A count of 1 takes just the top face from the array. The body passed in is an
         // occurrence, and that makes the answer an occurrence as well.
         ASSERT_EQ(QX__get_eids_sm(OCC_find_occurrence(part_occ, notched_.body, true), 1, kernel, &out), 1);
         EXPECT_EQ(out[0], OCC_find_occurrence(part_occ, hosts[0], true));
         SM_free(out);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The host tag case changes this global and could leave it at 0 if an assertion ends it early.
    // An ASSERT in a lambda returns from that lambda alone, so the loop goes on and each case
    // needs the level set afresh.
    MACH__checking_level = 1;
    c.check();
  }
}

}  // namespace
