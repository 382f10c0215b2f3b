// Sheets of a surface bounded by loops of embedded curves through the older interface: curves from
// parameter-space B-splines and by projection, the sheet's states, refused loops and deletion.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_sheets.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Bounds parts of a plane and a cylinder by loops of curves and checks which loops become sheets.
// A test makes a surface, turns polylines in its parameter space into trimmed curves with piece,
// groups their tags with loops and hands the nested list to sheet, which calls KI_crtsfa and
// passes back its code, state and body. Ownership runs through the tests: an accepted loop takes
// its curves over, so they die as separate entities, while a refused loop leaves them alive. The
// free functions alive and n_of check this and count faces and edges.
bool alive(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  QW_ENTITY_is(entity, &is);
  return is;
}

// Takes the enquiry itself as an argument, so one helper counts both faces and edges. The array it
// returns is freed here, as only its length matters.
int n_of(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* t = nullptr;
  EXPECT_EQ(ask(entity, &n, &t), 0);
  QW_MEMORY_free(t);
  return n;
}

class KiSheetsTest : public KernelTest {
 protected:
  int plane() {
    QW_PLANE_sf_s sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}};
    int p = 0;
    EXPECT_EQ(QW_PLANE_create(&sf, &p), 0);
    return p;
  }
  // On this surface u is the angle round the axis and v the height along it, which is how the
  // loops below are written.
  int cylinder() {
    QW_CYL_sf_s sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01};
    int c = 0;
    EXPECT_EQ(QW_CYL_create(&sf, &c), 0);
    return c;
  }
  // A trimmed embedded curve of the parameter-space polyline (order 2) over its whole range.
  int piece(int surf, std::vector<double> uv, int* ifail_out = nullptr) {
    const int dim = 2, order = 2, periodic = 0, split = 1;
    const int n = static_cast<int>(uv.size() / 2);
    // With order 2 the first and last knots are doubled, which makes n + 2 knots. Three points
    // give 0, 0, 1, 2, 2, so the curve passes through its ends and has one inner knot at the
    // middle point.
    std::vector<double> knots{0.0};
    for (int i = 0; i < n; ++i) knots.push_back(static_cast<double>(i));
    knots.push_back(static_cast<double>(n - 1));
    int list = 0, ifail = -1;
    KI_crspcu(&surf, &dim, &order, &n, uv.data(), knots.data(), &periodic, &split, &list, &ifail);
    // The code is handed out before the early return, so a test of a refusal gets both the 0 tag
    // and the reason for it.
    if (ifail_out) *ifail_out = ifail;
    if (ifail != 0) return 0;
    int sp = 0;
    const int one = 1;
    KI_gttgli(&list, &one, &one, &sp, &ifail);
    // The curve's tag is read out before the list is deleted, since trimmed still needs the curve.
    KI_delist(&list, &ifail);
    return trimmed(sp);
  }
  int trimmed(int curve) {
    double range[2];
    int kinds[2], ifail = -1, tr = 0;
    KI_encupa(&curve, range, kinds, &ifail);
    EXPECT_EQ(ifail, 0);
    // The ends are given as parameters, with null in place of the end points. The range comes from
    // the curve itself, so nothing is cut off.
    KI_crtrcu(&curve, nullptr, &range[0], nullptr, &range[1], &tr, &ifail);
    EXPECT_EQ(ifail, 0);
    return tr;
  }
  // Builds a list of lists: four sides of a square make one inner list of four curves, and two
  // circles make two inner lists of one curve each.
  int loops(const std::vector<std::vector<int>>& curves) {
    const int tags = QW_CLASS_tag_list, zero = 0, one = 1;
    int outer = 0, ifail = 0;
    KI_crlist(&tags, &outer, &ifail);
    for (const auto& loop : curves) {
      int l = 0;
      KI_crlist(&tags, &l, &ifail);
      // Putting at position 0 adds to the end, so the curves keep the order in which the test
      // wrote them. The cases without ordering depend on this.
      for (int c : loop) KI_pttgli(&l, &zero, &one, &c, &ifail);
      KI_pttgli(&outer, &zero, &one, &l, &ifail);
    }
    return outer;
  }
  int sheet(int surf, int loop_list, std::vector<int> options, int* state, int* sheet_out) {
    const int one = 1, n = static_cast<int>(options.size());
    // The distance tolerance of 1e-5 is what the gap cases are measured against: a gap of 0.000005
    // lies within it, one of 0.002 far outside.
    const double tol = 1e-5, angle = 5e-9;
    int ifail = -1;
    KI_crtsfa(&one, &surf, &loop_list, &tol, &angle, &n, options.data(), sheet_out, state, &ifail);
    return ifail;
  }
  const std::vector<int> all{KI_CRTSFA_check, KI_CRTSFA_orient, KI_CRTSFA_close_gaps};
};

TEST_F(KiSheetsTest, SquareOnAPlaneTakesItsCurvesOver) {
  const int p = plane();
  std::vector<int> sides{piece(p, {0, 0, 0.01, 0}), piece(p, {0.01, 0, 0.01, 0.01}),
                         piece(p, {0.01, 0.01, 0, 0.01}), piece(p, {0, 0.01, 0, 0})};
  int state = 0, body = 0;
  ASSERT_EQ(sheet(p, loops({sides}), all, &state, &body), 0);
  // The four sides run head to tail and the last returns to (0, 0), so the loop is already closed
  // and in order.
  EXPECT_EQ(state, KI_SHEET_valid);
  EXPECT_EQ(n_of(QW_BODY_ask_faces, body), 1);
  EXPECT_EQ(n_of(QW_BODY_ask_edges, body), 4);
  for (int c : sides) EXPECT_FALSE(alive(c)) << "the sheet's edges carry the curves";

  // Without a check the kernel does not vouch for the sheet.
  std::vector<int> again{piece(p, {0, 0, 0.01, 0}), piece(p, {0.01, 0, 0, 0.01}), piece(p, {0, 0.01, 0, 0})};
  ASSERT_EQ(sheet(p, loops({again}), {}, &state, &body), 0);
  EXPECT_EQ(state, KI_SHEET_unchecked);
}

TEST_F(KiSheetsTest, LoopsThatDoNotCloseOrOverlapAreRefused) {
  const int p = plane();
  // The last two fields are the expected failure code and sheet state; a refusal expects state 0.
  struct Case {
    const char* name;
    std::vector<std::vector<double>> curves;
    std::vector<int> options;
    int ifail;
    int state;
  };
  // The first loop ends at (0, 0.002) and misses its start by far more than the tolerance. A gap
  // of 0.000005 is within the tolerance and still refused unless closing is asked for. In the
  // reversed case the second curve starts at (0, 0) like the first, so it must be turned round and
  // put last. The back and forth pair closes, but its second curve lies on the first.
  const std::vector<Case> cases{
      {"open", {{0, 0, 0.01, 0}, {0.01, 0, 0, 0.01}, {0, 0.01, 0, 0.002}}, {KI_CRTSFA_check}, KI_ERR_LOOP_OPEN, 0},
      {"gap of 5 micrometres without closing", {{0, 0, 0.01, 0}, {0.01, 0, 0, 0.01}, {0, 0.01, 0, 0.000005}}, {KI_CRTSFA_check},
       KI_ERR_LOOP_OPEN, 0},
      {"gap of 5 micrometres closed", {{0, 0, 0.01, 0}, {0.01, 0, 0, 0.01}, {0, 0.01, 0, 0.000005}}, {KI_CRTSFA_check, KI_CRTSFA_close_gaps},
       0, KI_SHEET_gaps_closed},
      {"out of order without ordering", {{0, 0, 0.01, 0}, {0, 0.01, 0, 0}, {0.01, 0, 0, 0.01}}, {KI_CRTSFA_check}, KI_ERR_LOOP_OPEN, 0},
      {"out of order and reversed, ordered", {{0, 0, 0.01, 0}, {0, 0, 0, 0.01}, {0.01, 0, 0, 0.01}}, {KI_CRTSFA_check, KI_CRTSFA_orient},
       0, KI_SHEET_valid},
      {"back and forth", {{0, 0, 0.01, 0}, {0.01, 0, 0, 0}}, {KI_CRTSFA_check}, KI_ERR_LOOP_OVERLAP, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> curves;
    // New curves are made for each case, because an accepted loop takes its curves over.
    for (const auto& uv : c.curves) curves.push_back(piece(p, uv));
    // Both outputs start at -1, so the zeros expected of a refusal must have been written by the
    // call.
    int state = -1, body = -1;
    EXPECT_EQ(sheet(p, loops({curves}), c.options, &state, &body), c.ifail) << c.name;
    EXPECT_EQ(state, c.state) << c.name;
    if (c.ifail != 0) {
      EXPECT_EQ(body, 0) << c.name;
      for (int t : curves) EXPECT_TRUE(alive(t)) << c.name << ": a refused loop keeps its curves";
    }
  }
}

TEST_F(KiSheetsTest, CylinderSeamLoopIsRefusedTwoCirclesMakeATube) {
  const int c = cylinder();
  const double two_pi = 2.0 * M_PI;
  // Around the bottom, up the far seam, back round the top, down the near seam.
  std::vector<int> seamed{piece(c, {0, 0, two_pi, 0}), piece(c, {two_pi, 0, two_pi, 0.02}),
                          piece(c, {two_pi, 0.02, 0, 0.02}), piece(c, {0, 0.02, 0, 0})};
  int state = 0, body = -1;
  // On the cylinder u = 0 and u = 2 pi are the same line, so the second and fourth curves lie on
  // each other. The loop closes in parameter space, yet it is refused even with the ordering and
  // gap options on.
  EXPECT_EQ(sheet(c, loops({seamed}), all, &state, &body), KI_ERR_LOOP_OVERLAP);
  EXPECT_EQ(body, 0);
  // Each circle is a loop by itself: it runs from u = 0 to 2 pi, which are one point on the
  // cylinder, so a single curve closes.
  std::vector<int> bottom{piece(c, {0, 0, two_pi, 0})}, top{piece(c, {0, 0.02, two_pi, 0.02})};
  ASSERT_EQ(sheet(c, loops({bottom, top}), all, &state, &body), 0);
  EXPECT_EQ(state, KI_SHEET_valid);
  int faces = 0;
  int* f = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(body, &faces, &f), 0);
  ASSERT_EQ(faces, 1);
  QW_MEMORY_free(f);
  // All the way round, the face has its seam: the two circles and the seam edge.
  EXPECT_EQ(n_of(QW_BODY_ask_edges, body), 3);
}

TEST_F(KiSheetsTest, CornersAndProjectionOntoTheSurface) {
  const int p = plane();
  int ifail = -1;
  // The points go along u and then turn to run along v, so the direction jumps at the inner knot.
  // The straight polyline below has such a knot too, but keeps its direction there.
  EXPECT_EQ(piece(p, {0, 0, 0.01, 0, 0.01, 0.01}, &ifail), 0);
  EXPECT_EQ(ifail, KI_ERR_NOT_G1) << "a polyline turns a corner at its middle knot";
  EXPECT_NE(piece(p, {0, 0, 0.005, 0, 0.01, 0}, &ifail), 0) << "a straight one does not";

  // The second line runs 0.001 above the plane, a hundred times the tolerance of 1e-5 used below,
  // so it cannot count as lying on the surface.
  QW_LINE_sf_s on{{{0, 0, 0}}, {{1, 0, 0}}}, off{{{0, 0, 0.001}}, {{1, 0, 0}}};
  for (auto [sf, expected] : {std::pair{on, 0}, std::pair{off, KI_ERR_NOT_ON_SURFACE}}) {
    int line = 0;
    ASSERT_EQ(QW_LINE_create(&sf, &line), 0);
    const double t0 = 0.0, t1 = 0.01, tol = 1e-5;
    int tr = 0, list = 0;
    KI_crtrcu(&line, nullptr, &t0, nullptr, &t1, &tr, &ifail);
    const int against = 0;
    KI_crsptc(&tr, &p, &tol, &against, &list, &ifail);
    EXPECT_EQ(ifail, expected);
    // A refused projection has no curve to look at, so the rest of the round is for the accepted
    // line.
    if (expected != 0) continue;
    int sp = 0;
    const int one = 1;
    KI_gttgli(&list, &one, &one, &sp, &ifail);
    QW_VECTOR_s at[1];
    double range[2];
    int kinds[2];
    // The start parameter is asked for instead of assumed. The source curve runs from x = 0 to
    // 0.01, so a curve of the opposite sense must start at 0.01.
    KI_encupa(&sp, range, kinds, &ifail);
    ASSERT_EQ(QW_CURVE_eval(sp, range[0], 0, at), 0);
    EXPECT_NEAR(at[0].coord[0], 0.01, 1e-9) << "sense 0 runs against the curve";
  }
}

TEST_F(KiSheetsTest, DeletingSingleEntities) {
  const int p = plane();
  const int tr = piece(p, {0, 0, 0.01, 0});
  int basis = 0;
  // The trimmed curve rests on a basis curve, and the steps below follow that dependence: the
  // basis cannot go while it is used, deleting the trimmed curve takes the basis with it, and a
  // second deletion reports that the entity is gone.
  ASSERT_EQ(QW_TRCURVE_ask(tr, &basis, nullptr), 0);
  int ifail = -1;
  KI_delsen(&basis, &ifail);
  EXPECT_EQ(ifail, KI_ERR_ENTITY_IN_USE);
  KI_delsen(&tr, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_FALSE(alive(basis));
  KI_delsen(&tr, &ifail);
  EXPECT_EQ(ifail, KI_ERR_ENTITY_GONE);
}

}  // namespace
