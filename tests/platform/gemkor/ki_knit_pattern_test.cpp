// Knitting by a pattern through the older interface: the pairs of edges the sheets of a block share,
// the faces reported for turning (and the knit refused until they are turned), a twisted strip
// that no turn makes face one way, and the refusals that leave the sheets as they were.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_bsurf_make.h>
#include <gemkor/ki_knit.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_sheets.h>
#include <gemkor/ki_topology.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

class KnitPatternTest : public KernelTest {
 protected:
  // One sheet per face of a 0.1 x 0.05 x 0.02 block, and the block deleted.
  std::vector<int> BlockSheets() {
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int block = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
    std::vector<int> sheets;
    for (int face : faces_of(block)) {
      int sheet = 0;
      EXPECT_EQ(QW_FACE_make_sheet_body(1, &face, &sheet), 0);
      sheets.push_back(sheet);
    }
    QW_ENTITY_delete(1, &block);
    return sheets;
  }
  static int List(const std::vector<int>& tags, int type = QW_CLASS_tag_list) {
    const int append = 0, n = static_cast<int>(tags.size());
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    if (n > 0) KI_pttgli(&list, &append, &n, tags.data(), &ifail);
    return list;
  }
  static std::vector<int> Tags(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gttgli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static bool Alive(int tag) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(tag, &alive);
    return alive != QW_LOGICAL_false;
  }
  static int BodyOf(int edge) {
    int body = 0;
    EXPECT_EQ(QW_EDGE_ask_body(edge, &body), 0);
    return body;
  }
  // A sheet of the list whose plane is parallel (or, with `parallel` false, square) to the first's.
  static int Beside(const std::vector<int>& sheets, bool parallel) {
    const std::vector<double> n0 = Normal(sheets[0]);
    for (size_t i = 1; i < sheets.size(); ++i) {
      const std::vector<double> n = Normal(sheets[i]);
      if ((std::abs(n[0] * n0[0] + n[1] * n0[1] + n[2] * n0[2]) > 0.99) == parallel) return sheets[i];
    }
    return 0;
  }
  // The unit normal of a one-face sheet's plane.
  static std::vector<double> Normal(int sheet) {
    int face = faces_of(sheet).front(), surf = 0, reversed = 0, type = 0, sense = 0, ifail = 0;
    KI_idsoff(&face, &surf, &reversed, &ifail);
    double point[3], direction[3], v1 = 0, v2 = 0;
    KI_outsur(&surf, &type, point, direction, &v1, &v2, &sense, &ifail);
    return std::vector<double>(direction, direction + 3);
  }
  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // The knitted body checks clean and encloses the volume the sheets bound.
  static void ExpectSoundSolidOfVolume(int body, double volume) {
    int n_faults = -1;
    QW_BODY_check_fault_s* faults = nullptr;
    ASSERT_EQ(QW_BODY_check(body, nullptr, &n_faults, &faults), 0);
    EXPECT_EQ(n_faults, 0);
    QW_MEMORY_free(faults);
    QW_TOPOL_mass_props_s props{};
    ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
    EXPECT_NEAR(props.amount, volume, 1e-12);
  }
  static void Negate(int entity) {
    int ifail = -1;
    KI_negent(&entity, &ifail);
    ASSERT_EQ(ifail, 0);
  }
};

// The six sheets of a block, some turned to face inwards: the pattern pairs the twelve edges they
// share, leading from the first sheet, and names the faces of every sheet that faces against the
// first. The knit is refused until those faces are turned (their normals, KI_negent); then it
// makes the block again in the first sheet, a sound solid.
TEST_F(KnitPatternTest, PatternPairsTheSharedEdgesAndNamesTheFacesToTurn) {
  struct Case {
    const char* what;
    std::vector<int> turned;    // sheets turned whole (normal and loops) before the pattern is made
    std::vector<int> reported;  // sheets whose faces the pattern says to turn
  };
  const Case cases[] = {
      {"all facing out", {}, {}},
      {"two facing in", {2, 4}, {2, 4}},
      {"the first facing in", {0}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> sheets = BlockSheets();
    for (int s : c.turned) Negate(sheets[s]);
    const int list = List(sheets);
    int pattern = 0, reversals = 0, ifail = -1;
    KI_crknpa(&list, &pattern, &reversals, &ifail);
    ASSERT_EQ(ifail, 0);
    const std::vector<int> pairs = Tags(pattern);
    ASSERT_EQ(pairs.size(), 24u);
    EXPECT_EQ(BodyOf(pairs.front()), sheets.front());
    for (size_t i = 0; i < pairs.size(); i += 2) EXPECT_NE(BodyOf(pairs[i]), BodyOf(pairs[i + 1]));
    std::vector<int> expected;
    for (int s : c.reported) expected.push_back(faces_of(sheets[s]).front());
    const std::vector<int> reported = Tags(reversals);
    EXPECT_EQ(Sorted(reported), Sorted(expected));

    const int token = KI_CRTOBY_solid_c;
    int body = 0;
    if (!reported.empty()) {
      KI_kniten(&pattern, &token, &body, &ifail);
      EXPECT_EQ(ifail, KI_ERROR_knit_same_sense);
      EXPECT_EQ(body, 0);
      for (int s : sheets) EXPECT_TRUE(Alive(s));
    }
    for (int face : reported) Negate(face);
    KI_kniten(&pattern, &token, &body, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(body, sheets.front());
    int type = 0;
    ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, QW_BODY_type_solid_c);
    for (size_t i = 1; i < sheets.size(); ++i) EXPECT_FALSE(Alive(sheets[i]));
    ExpectSoundSolidOfVolume(body, 0.1 * 0.05 * 0.02);
  }
}

// A cylinder's side and ends as sheets, the side turned whole to face inwards: the pattern names
// the side's face, whose normal alone is turned back; its loops follow the normal in the knit, the
// seam's two curves with them, so the knit makes the cylinder again.
TEST_F(KnitPatternTest, AFaceTurnedOnASeamedSurfaceKnitsIntoASoundSolid) {
  const QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int cylinder = 0;
  ASSERT_EQ(QW_BODY_create_solid_cyl(0.01, 0.02, &frame, &cylinder), 0);
  std::vector<int> ends;
  int side = 0;
  for (int face : faces_of(cylinder)) {
    int sheet = 0, surf = 0, cls = 0;
    ASSERT_EQ(QW_FACE_make_sheet_body(1, &face, &sheet), 0);
    ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
    ASSERT_EQ(QW_ENTITY_ask_class(surf, &cls), 0);
    if (cls == QW_CLASS_cyl) {
      side = sheet;
    } else {
      ends.push_back(sheet);
    }
  }
  ASSERT_NE(side, 0);
  ASSERT_EQ(ends.size(), 2u);
  Negate(side);
  int pattern = 0, reversals = 0, ifail = -1;
  const int list = List({ends[0], ends[1], side});
  KI_crknpa(&list, &pattern, &reversals, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> reported = Tags(reversals);
  ASSERT_EQ(reported, faces_of(side));
  Negate(reported.front());
  const int token = KI_CRTOBY_solid_c;
  int body = 0;
  KI_kniten(&pattern, &token, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  ExpectSoundSolidOfVolume(body, M_PI * 0.01 * 0.01 * 0.02);
}

// A flat square and a strip whose two long edges lie on the square's two opposite edges but with a
// half twist between them: the strip's loop runs the same way as the square's along one edge and
// against it along the other, so no turn of either makes them face one way.
TEST_F(KnitPatternTest, ATwistedStripCannotBeTurnedToFaceOneWay) {
  const double s = 0.01, h = 0.005;
  auto sheet_of = [](int v_order, const std::vector<double>& poles, const std::vector<double>& v_knots) {
    const int dimension = 3, u_order = 2, nu = 2, nv = static_cast<int>(poles.size() / 6), n_tokens = 0;
    const std::vector<double> u_knots = {0, 0, 1, 1};
    int surf = 0, ifail = -1;
    KI_crbsps(&dimension, &u_order, &v_order, &nu, &nv, poles.data(), u_knots.data(), v_knots.data(), &n_tokens,
              nullptr, &surf, &ifail);
    EXPECT_EQ(ifail, 0);
    const int one = 1, no_loops = List({});
    const double tolerance = 1e-6, angle = 1e-3;
    int sheet = 0, state = 0;
    KI_crtsfa(&one, &surf, &no_loops, &tolerance, &angle, &one, &KI_CRTSFA_check, &sheet, &state, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet;
  };
  const int square = sheet_of(2, {0, 0, 0, s, 0, 0, 0, s, 0, s, s, 0}, {0, 0, 1, 1});
  // Ruled from (t s, 0, 0) to ((1 - t) s, s, 0), bowed up at t = 0 and down at t = 1.
  const int strip =
      sheet_of(3, {0, 0, 0, s, 0, 0, s / 2, s / 2, h / 2, s / 2, s / 2, -h / 2, s, s, 0, 0, s, 0}, {0, 0, 0, 1, 1, 1});
  ASSERT_NE(square, 0);
  ASSERT_NE(strip, 0);
  const int list = List({square, strip});
  int pattern = -1, reversals = -1, ifail = -1;
  KI_crknpa(&list, &pattern, &reversals, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_knit_not_orientable);
  EXPECT_EQ(pattern, 0);
  EXPECT_EQ(reversals, 0);
}

TEST_F(KnitPatternTest, PatternsOfSheetsThatCannotKnitAreRefused) {
  const std::vector<int> sheets = BlockSheets();
  // The sheet opposite the first meets it nowhere; one beside it shares an edge.
  const int opposite = Beside(sheets, true), beside = Beside(sheets, false);
  ASSERT_NE(opposite, 0);
  ASSERT_NE(beside, 0);
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int block = 0, copy = 0, ifail = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
  KI_copyen(&beside, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  struct Case {
    const char* what;
    int list;
    int ifail;
  };
  const Case cases[] = {
      {"an integer list", List({sheets[0], beside}, QW_CLASS_int_list), QW_ERROR_wrong_class},
      {"no sheets", List({}), QW_ERROR_empty_list},
      {"a solid", List({sheets[0], block}), QW_ERROR_wrong_class},
      {"a sheet twice", List({sheets[0], beside, sheets[0]}), QW_ERROR_bad_value},
      {"sheets apart", List({sheets[0], opposite}), KI_ERROR_knit_apart},
      {"three sheets on one edge", List({sheets[0], beside, copy}), KI_ERROR_knit_edge_shared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int pattern = -1, reversals = -1;
    ifail = -1;
    KI_crknpa(&c.list, &pattern, &reversals, &ifail);
    EXPECT_EQ(ifail, c.ifail);
    EXPECT_EQ(pattern, 0);
    EXPECT_EQ(reversals, 0);
  }
  // One sheet has nothing to knit with: an empty pattern, which kniten refuses.
  const int one = List({sheets[0]});
  int pattern = 0, reversals = 0;
  KI_crknpa(&one, &pattern, &reversals, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_TRUE(Tags(pattern).empty());
  const int token = KI_CRTOBY_solid_c;
  int body = -1;
  KI_kniten(&pattern, &token, &body, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_empty_list);
  EXPECT_EQ(body, 0);
}

TEST_F(KnitPatternTest, KnitsThatTheSheetsCannotMakeAreRefusedWithNothingChanged) {
  const std::vector<int> sheets = BlockSheets();
  const int beside = Beside(sheets, false);
  const int two = List({sheets[0], beside});
  int pattern = 0, reversals = 0, ifail = -1;
  KI_crknpa(&two, &pattern, &reversals, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> pair = Tags(pattern);
  ASSERT_EQ(pair.size(), 2u);
  // An edge of the first sheet that the second does not share.
  int apart = 0;
  for (int e : edges_of(sheets[0])) {
    if (e != pair[0]) apart = e;
  }
  ASSERT_NE(apart, 0);
  struct Case {
    const char* what;
    std::vector<int> tags;
    int token;
    int ifail;
  };
  const Case cases[] = {
      {"another token", pair, KI_CRTOBY_general_c, QW_ERROR_bad_option},
      {"an odd count", {pair[0]}, KI_CRTOBY_solid_c, QW_ERROR_bad_value},
      {"a face for an edge", {pair[0], faces_of(beside).front()}, KI_CRTOBY_solid_c, QW_ERROR_wrong_class},
      {"edges apart", {apart, pair[1]}, KI_CRTOBY_solid_c, KI_ERROR_knit_unmatched},
      {"an edge with itself", {pair[0], pair[0]}, KI_CRTOBY_solid_c, KI_ERROR_knit_unmatched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int list = List(c.tags);
    int body = -1;
    ifail = -1;
    KI_kniten(&list, &c.token, &body, &ifail);
    EXPECT_EQ(ifail, c.ifail);
    EXPECT_EQ(body, 0);
    EXPECT_TRUE(Alive(sheets[0]));
    EXPECT_TRUE(Alive(beside));
    EXPECT_EQ(faces_of(sheets[0]).size(), 1u);
  }
  // The pattern as made knits the two into one sheet of two faces.
  const int token = KI_CRTOBY_solid_c;
  int body = 0;
  KI_kniten(&pattern, &token, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(body, sheets[0]);
  EXPECT_EQ(faces_of(body).size(), 2u);
  EXPECT_FALSE(Alive(beside));
}

}  // namespace
