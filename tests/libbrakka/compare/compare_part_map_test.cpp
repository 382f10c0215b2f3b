// Mapping a part to its copy: the geometry matchers with their unit scales, the vote for the
// nearest entity and its small utilities, and whole mappings of a part to a millimetre copy and to
// an inch copy, with datums chosen by name, a frameless coordinate system, unequal body counts,
// the trace and its markers, and the report closed at the end.
#include <gemkor/gemkor.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/evc.h>
#include <kora/legacy_curves.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/syslog.h>
#include <part_map.h>
#include <qy_body.h>
#include <qy_report.h>
#include <support/solids_fixture.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compare/qy_map_helpers.h"

namespace {

using Kora::QY::CandidateMap;

constexpr double kPi = 3.141592653589793;
// The rows of these matrices are the x, y and z axes of a frame. kTurned is a quarter turn about
// z, and kFlipped a half turn about x, which reverses both y and z.
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kTurned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
const double kFlipped[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};  // normal along -z

// A parabolic arch from (0, 0) to (10, 0) mm with its middle pole at (5, 10), so its top lies at
// (5, 5). f is millimetres per part unit, so 25.4 gives the same curve in inches. Each pole takes
// four numbers, the last being its weight.
CURVE_bcurve_s Arch(double f) {
  CURVE_bcurve_s b;
  b.order = 3;
  b.n_poles = 3;
  b.knots = {0, 0, 0, 1, 1, 1};
  b.poles = {0, 0, 0, 1, 5 / f, 10 / f, 0, 1, 10 / f, 0, 0, 1};
  return b;
}

// The curve record of an ellipse's B-curve form: the same points as the ellipse.
CURVE_bcurve_s AsBCurve(tag_t curve) {
  // The evaluator's pointer type owns it, so what is needed is copied into the record before the
  // function returns.
  EVC_evaluator_ptr ev(EVC_initialize_as_bcurve(curve));
  CURVE_bcurve_s b;
  b.order = ev->order;
  b.n_poles = ev->num_poles;
  b.knots = ev->knots;
  // An ellipse needs weights that differ from one another, so the flag has to travel with the
  // poles; otherwise the curve could be read as an ordinary polynomial one.
  b.polynomial = ev->is_polynomial;
  b.poles = ev->poles;
  return b;
}

// The unit scales are state shared by the matchers and set through a free function, so they go
// back to 1 both before and after each test. The helpers build the same model in two parts, so
// expected pairs can be matched by position.
class ComparePartMapTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    Kora::QY::SetMappingScales(1.0, 1.0);
  }
  void TearDown() override {
    Kora::QY::SetMappingScales(1.0, 1.0);
    // The trace flags outlive a test as well; a test that turns them on would otherwise make the
    // following ones trace and mark.
    RDEBUG__enabled = false;
    RDEBUG_set_flag("Part_map_debug", 0);
    SolidsTest::TearDown();
  }
  // The counter is static, so names stay distinct across the tests of one process; the process
  // number separates processes that run at the same time.
  tag_t NewPart(PART_units_t units) {
    static int n = 0;
    return PART_create(("map_copy_" + std::to_string(getpid()) + "_" + std::to_string(++n)).c_str(), units);
  }
  // Solid entities of a block (and, with `cylinder`, a cylinder) made in the part.
  std::vector<solids_fixture::SolidEntities> Bodies(tag_t part, bool cylinder = false) {
    // MakeSolids puts its entities into part_, so the member is swapped for the call and put back
    // afterwards.
    const tag_t own = part_;
    part_ = part;
    // Raising the counter before its use gives every body of the test its own identifier, starting
    // at 1, across both parts.
    std::vector<solids_fixture::SolidEntities> out{MakeSolids(MakeBlock(), ++body_ids_)};
    if (cylinder) out.push_back(MakeSolids(MakeCylinder(), ++body_ids_));
    part_ = own;
    return out;
  }
  // Returns the tag it was given, so that creating and naming fit into one entry of a list.
  static tag_t Named(tag_t tag, const char* name) {
    OM_set_object_name(tag, name);
    return tag;
  }
  // Datums and curves of one model, lengths in the part's units (f: millimetres per unit).
  static std::vector<tag_t> Model(tag_t part, double f) {
    // Lengths are divided by f while directions, matrices and angles are not. With f = 25.4 the
    // plane's centre at 10 mm is stored as 0.3937 inches.
    const double centre[3] = {10 / f, 0, 0}, axis_point[3] = {0, 10 / f, 0}, z[3] = {0, 0, 1};
    const double origin[3] = {5 / f, 5 / f, 5 / f}, p[3] = {1 / f, 2 / f, 3 / f};
    const double a[3] = {0, 0, 0}, b[3] = {10 / f, 0, 0}, arc_centre[3] = {0, 0, 5 / f}, ellipse_centre[3] = {0, 0, 8 / f};
    // The order matters: ExpectPairs compares two such lists by index, and the tests take entry 0
    // as the datum plane, 4 as the line and 5 as the arc.
    return {
        Named(DPLANE_create(part, centre, kIdentity), "DP1"),
        Named(DAXIS_create(part, axis_point, z), "DA1"),
        Named(CSYS_create(part, origin, kTurned), "CS1"),
        Named(POINT_create(part, p), "P1"),
        Named(CURVE_create_line(part, a, b), "L1"),
        Named(CURVE_create_arc(part, kIdentity, arc_centre, 3 / f, 0.0, kPi), "A1"),
        Named(CURVE_create_conic(part, CURVE_CONIC_ELLIPSE, kIdentity, ellipse_centre, 4 / f, 2 / f, 0.0, kPi / 2), "E1"),
        Named(CURVE_create_bcurve(part, Arch(f)), "S1"),
    };
  }
  static void ExpectPairs(const Kora::map<unsigned int, unsigned int>& result, const std::vector<unsigned int>& from,
                          const std::vector<unsigned int>& to, const char* what) {
    // A failed assertion in this helper leaves the helper, not the test that called it. Checking
    // the sizes first keeps to[i] within its list.
    ASSERT_EQ(from.size(), to.size());
    for (size_t i = 0; i < from.size(); ++i) {
      auto it = result.find(from[i]);
      ASSERT_NE(it, result.end()) << what << " " << i << " not mapped";
      EXPECT_EQ(it->second, to[i]) << what << " " << i;
    }
  }
  // Faces, then edges, then the body, in the order in which MakeSolids lists them. Two blocks made
  // the same way therefore give lists that correspond by index, 6 + 12 + 1 = 19 entries each.
  static std::vector<unsigned int> Topology(const solids_fixture::SolidEntities& s) {
    std::vector<unsigned int> out(s.faces);
    out.insert(out.end(), s.edges.begin(), s.edges.end());
    out.push_back(s.body);
    return out;
  }
  int body_ids_ = 0;
};

// A table of cases, each with its own unit scales, candidates and matcher call. Source values are
// in millimetres and candidates may lie in an inch part, so a match depends on the scales being
// applied to the right quantities.
TEST_F(ComparePartMapTest, MatchersTakeTheFirstCandidateThatFitsAfterTheUnitScale) {
  const tag_t inch = NewPart(PART_UNITS_INCH);
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, c[3] = {1, 1, 0};
  // The point (1, 2, 3) mm expressed in inches.
  const double near[3] = {1.0 / 25.4, 2.0 / 25.4, 3.0 / 25.4};
  const tag_t inch_origin = POINT_create(inch, o), inch_near = POINT_create(inch, near);
  const tag_t line = CURVE_create_line(part_, o, x);
  // A half circle of radius 2 whose frame looks down -z, while the case below searches with the
  // normal +z. A match therefore shows that opposite normals count as the same arc.
  const tag_t flipped = CURVE_create_arc(part_, kFlipped, c, 2.0, 0.0, kPi);
  // A flipped frame puts the frame centre (1, 1, 0) at (1, -1, 0) in model space.
  const double arc_centre[3] = {1, -1, 0}, up[3] = {0, 0, 1};
  const double ellipse_centre[3] = {0, 0, 8};
  const tag_t ellipse = CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, kIdentity, ellipse_centre, 4, 2, 0.0, kPi / 2);
  const double inch_centre[3] = {0, 0, 8 / 25.4};
  const tag_t inch_ellipse =
      CURVE_create_conic(inch, CURVE_CONIC_ELLIPSE, kIdentity, inch_centre, 4 / 25.4, 2 / 25.4, 0.0, kPi / 2);
  // A hyperbola is limited by two ordinates, which are lengths, where an ellipse is limited by
  // angles. That is why its inch twin needs a case of its own.
  const tag_t hyperbola = CURVE_create_conic(part_, CURVE_CONIC_HYPERBOLA, kIdentity, ellipse_centre, 4, 2, -0.5, 1.0);
  const tag_t inch_hyperbola =
      CURVE_create_conic(inch, CURVE_CONIC_HYPERBOLA, kIdentity, inch_centre, 4 / 25.4, 2 / 25.4, -0.5, 1.0);
  const tag_t on_ellipse = CURVE_create_bcurve(part_, AsBCurve(ellipse));
  // The opposite quarter of the same ellipse: it shares the full curve with the first one but no
  // stretch of it. The case built on it expects a match all the same.
  const tag_t far_quarter = CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, kIdentity, ellipse_centre, 4, 2, kPi, 1.5 * kPi);
  const tag_t beyond = CURVE_create_bcurve(part_, AsBCurve(far_quarter));
  const tag_t arch = CURVE_create_bcurve(part_, Arch(1.0));
  const tag_t inch_arch = CURVE_create_bcurve(inch, Arch(25.4));
  double values[13];
  const tag_t conic = ellipse;
  // Fills the 13 numbers that describe the conic and that the matcher takes for the source side.
  // Source conics are described in the units of part_, millimetres.
  es0610(&conic, values);
  double hyperbola_values[13];
  es0610(&hyperbola, hyperbola_values);
  std::vector<double> arch_points;
  {
    EVC_evaluator_ptr ev(EVC_initialize(arch));
    // Dividing by 14 gives 15 points with both ends included, since the arch runs over the
    // parameters 0 to 1. They are stored as 45 doubles in a row.
    for (int i = 0; i <= 14; ++i) {
      double p[3];
      EVC_evaluate(ev.get(), i / 14.0, p);
      arch_points.insert(arch_points.end(), p, p + 3);
    }
  }
  // The record is allocated by ev091u and needs its own release function. The cases borrow the raw
  // pointer, so the owner has to live until the loop below is done.
  std::unique_ptr<BCURVE_DATA, decltype(&BCEV_free_bcurve_uw)> arch_data(ev091u(arch), &BCEV_free_bcurve_uw);

  // Each case holds its own candidate map, from tag to type number, because a successful matcher
  // takes the match out of it. An expected value of 0 stands for no match.
  struct Case {
    const char* what;
    double length_scale, point_scale;
    CandidateMap candidates;
    std::function<unsigned int(CandidateMap&)> match;
    unsigned int expected;
  } cases[] = {
      {"point in inches against millimetres", 25.4, 1 / 25.4, {{inch_origin, 2}, {inch_near, 2}},
       [&](CandidateMap& m) {
         // The second candidate is (1, 2, 3) mm after scaling, so it lies 0.005 away, within the
         // tolerance of 0.01. The origin has the same type but is about 3.7 mm away.
         const double p[3] = {1, 2, 3.005};
         return Kora::QY::FindMatchingPointObject(m, 2, 0.01, p);
       },
       inch_near},
      {"arc with its normal reversed", 1, 1, {{flipped, 5}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingArc(m, 5, 1e-6, arc_centre, up, 2.0); }, flipped},
      {"arc of another radius", 1, 1, {{flipped, 5}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingArc(m, 5, 1e-6, arc_centre, up, 2.1); }, 0},
      {"conic in inches: every length scaled", 25.4, 1 / 25.4, {{inch_ellipse, 6}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingConicOrSpline(m, ellipse, 6, 1e-6, values); },
       inch_ellipse},
      {"hyperbola in inches: its ordinate limits scaled too", 25.4, 1 / 25.4, {{inch_hyperbola, 6}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingConicOrSpline(m, hyperbola, 6, 1e-6, hyperbola_values); },
       inch_hyperbola},
      {"conic against a B-curve on it", 1, 1, {{on_ellipse, 9}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingConicOrSpline(m, ellipse, 6, 1e-6, values); },
       on_ellipse},
      {"conic against a B-curve off it", 1, 1, {{arch, 9}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingConicOrSpline(m, ellipse, 6, 1e-6, values); }, 0},
      {"conic against a B-curve wholly beyond its limits", 1, 1, {{beyond, 9}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingConicOrSpline(m, ellipse, 6, 1e-6, values); }, beyond},
      {"B-curve record in the same units", 1, 1, {{line, 3}, {arch, 9}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingBCurve(m, 9, 1e-6, arch_data.get()); }, arch},
      {"B-curve record in inches is not scaled", 25.4, 1 / 25.4, {{inch_arch, 9}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingBCurve(m, 9, 1e-6, arch_data.get()); }, 0},
      {"curve by points in inches", 25.4, 1 / 25.4, {{inch_arch, 9}},
       [&](CandidateMap& m) { return Kora::QY::FindMatchingCurveByPoints(m, 1e-6, 15, arch_points.data()); },
       inch_arch},
      {"curve by points: projections past a candidate's ends are ignored", 1, 1, {{line, 3}, {flipped, 5}},
       [&](CandidateMap& m) {
         // In model space the arc has its centre at (1, -1, 0) and radius 2. The first point lies
         // on it; the second is 3 from the centre on the open side, so its projection falls past
         // the ends. The line is ruled out by the first point, 3 away from it.
         const double points[6] = {1, -3, 0, 1, 2, 0};  // on the arc, and off it beyond its ends
         return Kora::QY::FindMatchingCurveByPoints(m, 1e-6, 2, points);
       },
       flipped},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scales must be set before the matcher runs, and each case replaces those of the case
    // before.
    Kora::QY::SetMappingScales(c.length_scale, c.point_scale);
    // The size is taken before the call because the matcher changes the map: one fewer after a
    // match, unchanged without one.
    const size_t before = c.candidates.size();
    const unsigned int expected = c.expected;
    EXPECT_EQ(c.match(c.candidates), expected);
    EXPECT_EQ(c.candidates.size(), before - (expected != 0 ? 1 : 0)) << "a match leaves the candidates";
    if (expected != 0) {
      EXPECT_EQ(c.candidates.count(expected), 0u);
    }
  }
}

// Both lines fit equally well. Each match removes its candidate, so the second call has to settle
// for the other line and the third finds nothing. Two sources therefore can't be mapped to the
// same target.
TEST_F(ComparePartMapTest, TheOtherOfTwoIdenticalLinesGoesToTheNextSource) {
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, ends[6] = {0, 0, 0, 10, 0, 0};
  const tag_t first = CURVE_create_line(part_, o, x), second = CURVE_create_line(part_, o, x);
  CandidateMap candidates{{first, 3}, {second, 3}};
  EXPECT_EQ(Kora::QY::FindMatchingLine(candidates, 3, 1e-6, ends), first);
  EXPECT_EQ(Kora::QY::FindMatchingLine(candidates, 3, 1e-6, ends), second);
  EXPECT_EQ(Kora::QY::FindMatchingLine(candidates, 3, 1e-6, ends), 0u);
}

TEST(ComparePartMapHelpers, ListsCountsAndColours) {
  const double a[2] = {1.0, 2.0}, b[2] = {1.05, 2.2};
  // With a count of 0 there is nothing to compare, so the answer is true even at a tolerance of 0.
  EXPECT_TRUE(Kora::QY::AreValuesWithinTolerance(0, a, b, 0.0));
  // The differences are 0.05 and 0.2. In doubles 2.2 - 2.0 comes out slightly above 0.2, hence the
  // small addition.
  EXPECT_TRUE(Kora::QY::AreValuesWithinTolerance(2, a, b, 0.2 + 1e-12));
  // At 0.1 the first pair fits and the second doesn't, which shows that one misfit is enough to
  // fail.
  EXPECT_FALSE(Kora::QY::AreValuesWithinTolerance(2, a, b, 0.1));

  // The comparison is strict: both sevens are passed over and 12 at index 3 is the answer. The
  // result is -1 when no entry is greater, as for an empty list.
  EXPECT_EQ(Kora::QY::IndexOfFirstGreater({3, 7, 7, 12}, 7), 3);
  EXPECT_EQ(Kora::QY::IndexOfFirstGreater({3, 7}, 2), 0);
  EXPECT_EQ(Kora::QY::IndexOfFirstGreater({3, 7}, 7), -1);
  EXPECT_EQ(Kora::QY::IndexOfFirstGreater({}, 0), -1);

  int largest = -1, sum = -1;
  // Keys 4 and 7 both have the count 5, and 4 comes first. The sum runs over all counts: 2 + 5 + 5
  // + 1 = 13.
  EXPECT_EQ(Kora::QY::KeyWithLargestCount({{9, 2}, {4, 5}, {7, 5}, {2, 1}}, largest, sum), 4) << "first key of a tie";
  EXPECT_EQ(largest, 5);
  EXPECT_EQ(sum, 13);
  // An empty map gives key 0 and resets the sum, which still held 13 from the call before.
  EXPECT_EQ(Kora::QY::KeyWithLargestCount({}, largest, sum), 0);
  EXPECT_EQ(sum, 0);

  // The cycle runs on from wherever earlier mappings left it.
  const std::vector<int> cycle = {181, 186, 78, 6, 11, 36, 108, 103, 211};
  const int first = Kora::QY::NextMarkerColour();
  size_t at = std::find(cycle.begin(), cycle.end(), first) - cycle.begin();
  // A colour outside the cycle would give an index past the end, so the test stops here before the
  // list is used.
  ASSERT_LT(at, cycle.size());
  // Nine further calls go once round the cycle. If the first colour was 103 at index 7, the next
  // are 211 at index 8 and 181 at index 0, and the ninth is 103 again.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(Kora::QY::NextMarkerColour(), cycle[(at + i) % 9]) << "call " << i + 1;
}

// The vote over the sample's points: a sole candidate wins, else the most voted entity.
TEST_F(ComparePartMapTest, TheVoteFindsTheEntityNearestTheSample) {
  Kora::QY::Body block;
  block.SetBody(MakeBlock(), 0, false);  // [-0.05, 0.05] x [-0.025, 0.025] x [0, 0.02] m
  Kora::QY::Body::BoxMap faces, edges;
  // The boxes of faces and edges are built before the votes, with a much smaller tolerance (1e-7)
  // than the votes use (1e-5).
  block.CreateFaceBoundingBoxList(faces, 1e-7);
  block.CreateEdgeBoundingBoxList(edges, 1e-7);
  int top = 0;
  for (int face : KernelFaces(block.KernelBody())) {
    QW_BOX_s box{};
    QW_TOPOL_find_box(face, &box);
    // Only the top face has a box that is flat at z = 0.02, with both its lowest and highest z
    // there. The side faces reach that height too, but start at 0.
    if (std::fabs(box.coord[2] - 0.02) < 1e-12 && std::fabs(box.coord[5] - 0.02) < 1e-12) top = face;
  }
  std::vector<Kora::QY::Body*> bodies{&block};
  Kora::SampleData sample;
  // Both points lie inside the top face, away from its edges, so it is the sole candidate.
  sample.points = {{{0.01, 0.005, 0.02}}, {{-0.02, 0.0, 0.02}}};
  EXPECT_EQ(Kora::QY::VoteClosestEntity(QW_CLASS_face, bodies, 1e-5, sample), top);
  // Points only at corners never have a sole face: three faces share the votes of each.
  sample.points = {{{0.05, 0.025, 0.02}}};
  // Any of the three faces at the corner would be a fair answer, so the test asks just for a face
  // and not for a particular one.
  const int corner = Kora::QY::VoteClosestEntity(QW_CLASS_face, bodies, 1e-5, sample);
  EXPECT_NE(corner, 0);
  // A point about a metre away has no face within the tolerance, and 0 says that nothing was
  // found.
  sample.points = {{{1.0, 1.0, 1.0}}};
  EXPECT_EQ(Kora::QY::VoteClosestEntity(QW_CLASS_face, bodies, 1e-5, sample), 0);
}

// One source is mapped twice, to copies that differ in their unit alone. The trace is turned on
// because the log lines and the marker colours checked below depend on it.
TEST_F(ComparePartMapTest, APartMapsToItsCopyInMillimetresAndInInches) {
  RDEBUG__enabled = true;
  RDEBUG_set_flag("Part_map_debug", 1);
  const std::vector<solids_fixture::SolidEntities> source = Bodies(part_);
  const std::vector<tag_t> source_model = Model(part_, 1.0);
  for (PART_units_t units : {PART_UNITS_MM, PART_UNITS_INCH}) {
    SCOPED_TRACE(units == PART_UNITS_MM ? "millimetre copy" : "inch copy");
    // Cleared for each pass, so that lines left by the first mapping can't satisfy the checks of
    // the second.
    SYSLOG_clear();
    const tag_t copy = NewPart(units);
    const std::vector<solids_fixture::SolidEntities> target = Bodies(copy);
    const std::vector<tag_t> target_model = Model(copy, units == PART_UNITS_MM ? 1.0 : 25.4);
    Kora::map<unsigned int, unsigned int> result;
    result[1] = 1;  // entries already there stay
    ASSERT_EQ(PART_MAP_parts(part_, copy, "Entire Part", "", 0.01, result), 0);
    ExpectPairs(result, Topology(source[0]), Topology(target[0]), "topology");
    ExpectPairs(result, source_model, target_model, "datum or curve");
    // The entry put in beforehand, 19 entities of the block and 8 datums and curves make 28. The
    // exact size shows that nothing else was paired.
    EXPECT_EQ(result.size(), 1 + Topology(source[0]).size() + source_model.size());
    EXPECT_EQ(result[1], 1u);

    const std::string log = SYSLOG_ask_contents();
    for (const char* line : {"Source Bodies to process: 1\n", "Target Bodies to process: 1\n", "faces to compare\n",
                             "Mapped datum plane [DP1-DP1]\n", "Mapped coordinate system [CS1-CS1]\n",
                             "Mapped conic [E1-E1]\n", "Mapped spline [S1-S1]\n"}) {
      EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The bodies have no names here, so the log shows them by tag and the expected line is put
    // together from the tags.
    std::ostringstream body;
    body << "Mapped body [" << source[0].body << "-" << target[0].body << "]\n";
    EXPECT_NE(log.find(body.str()), std::string::npos) << log;
    // Mapped datums are marked; a mapped curve and its match share one colour of the cycle.
    EXPECT_EQ(ES_ask_color_with_inheritance(target_model[0]), 186);
    EXPECT_EQ(ES_ask_color_with_inheritance(source_model[4]), ES_ask_color_with_inheritance(target_model[4]));
    // The line and the arc are mapped as separate pairs, and each pair takes its own colour from
    // the cycle.
    EXPECT_NE(ES_ask_color_with_inheritance(source_model[4]), ES_ask_color_with_inheritance(source_model[5]));
  }
}

// All planes lie in the same place, so geometry can't decide between them. There are no bodies,
// which shows that datums are mapped without any topology.
TEST_F(ComparePartMapTest, DatumsAreChosenByNameAmongCoincidentCandidates) {
  const tag_t copy = NewPart(PART_UNITS_MM);
  const double c[3] = {0, 0, 0}, o[3] = {1, 1, 1};
  const tag_t named = Named(DPLANE_create(part_, c, kIdentity), "TOP");
  const tag_t unnamed_match = Named(DPLANE_create(part_, c, kIdentity), "ELSE");
  const tag_t frameless = Named(CSYS_create(part_, o, kIdentity), "CS");
  // Taking the matrix away leaves a coordinate system without axes to compare. It stays unmapped
  // although the copy has one with the same name and origin.
  RM_set_entity_matrix(frameless, NULL_TAG);
  const tag_t other = Named(DPLANE_create(copy, c, kIdentity), "OTHER");
  const tag_t top = Named(DPLANE_create(copy, c, kIdentity), "TOP");
  const tag_t last = Named(DPLANE_create(copy, c, kIdentity), "LAST");
  Named(CSYS_create(copy, o, kIdentity), "CS");

  Kora::map<unsigned int, unsigned int> result;
  ASSERT_EQ(PART_MAP_parts(part_, copy, nullptr, nullptr, 0.01, result), 0) << "no bodies in either part";
  EXPECT_EQ(result[named], top) << "the plane named like the source";
  // TOP is already taken, so OTHER and LAST remain for the source plane ELSE, and the later one is
  // chosen.
  EXPECT_EQ(result[unnamed_match], last) << "without a name match the last of the rest";
  EXPECT_EQ(result.count(frameless), 0u) << "a coordinate system without a matrix object";
  EXPECT_EQ(result.count(other), 0u);
}

TEST_F(ComparePartMapTest, UnequalBodyCountsStillMapFacesAndEdges) {
  RDEBUG__enabled = true;
  RDEBUG_set_flag("Part_map_debug", 1);
  const std::vector<solids_fixture::SolidEntities> source = Bodies(part_);
  const tag_t copy = NewPart(PART_UNITS_MM);
  // The copy gets a cylinder in addition to the block, so there is one source body against two.
  const std::vector<solids_fixture::SolidEntities> target = Bodies(copy, true);
  SYSLOG_clear();
  Kora::map<unsigned int, unsigned int> result;
  ASSERT_EQ(PART_MAP_parts(part_, copy, "Entire Part", nullptr, 0.01, result), 0);
  // The unequal counts are reported but don't end the mapping: the block's faces, edges and body
  // still find their partners.
  ExpectPairs(result, Topology(source[0]), Topology(target[0]), "topology");
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Number of bodies does not match\nNumber of bodies in source part: 1\n"
                     "Number of bodies in target part: 2\n"),
            std::string::npos)
      << log;
}

// Text printed before and after each call shows when the report was closed: what is printed after
// closing must not reach the file.
TEST_F(ComparePartMapTest, TheReportIsClosedAtTheEndAlsoAfterAFailureButNotForAMissingPart) {
  const std::string file = FileName("report.xml");
  Kora::QY::Report* report = Kora::QY::Report::getInstance();
  report->setFileName(file.c_str());
  Kora::map<unsigned int, unsigned int> result;
  // A null part on either side answers 1 and leaves the report open, so the text printed next
  // still arrives in the first file.
  EXPECT_EQ(PART_MAP_parts(0, part_, nullptr, nullptr, 0.01, result), 1);
  EXPECT_EQ(PART_MAP_parts(part_, 0, nullptr, nullptr, 0.01, result), 1);
  report->printf("kept");
  const double o[3] = {0, 0, 0};
  // The tag of a point is not null, so it gets past the check for an absent part and fails during
  // the mapping. That gives -100, and the report is closed all the same.
  EXPECT_EQ(PART_MAP_parts(part_, POINT_create(part_, o), nullptr, nullptr, 0.01, result), -100)
      << "a target that is no part fails inside";
  report->printf("after the failure");
  const std::string second = FileName("second.xml");
  report->setFileName(second.c_str());
  report->printf("kept too");
  EXPECT_EQ(PART_MAP_parts(part_, NewPart(PART_UNITS_MM), nullptr, nullptr, 0.01, result), 0);
  report->printf("after the run");
  // The files are compared in full, so a single character printed after closing would fail the
  // test.
  for (const auto& [name, want] : {std::pair{file, "kept"}, std::pair{second, "kept too"}}) {
    std::ifstream in(name);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), want);
  }
  // The failed runs added nothing, and in the last one the target part is empty, so the point in
  // the source has no partner.
  EXPECT_TRUE(result.empty());
  report->setFileName(nullptr);
}

}  // namespace
