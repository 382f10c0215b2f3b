// Face and point checks of the comparison: coincidence in either sense, points inside a face, points
// near topology with the slack of the tolerance, reversed normals of sheet faces, and the numbered
// marker points and colours left in parts with their root and work parts put back.
#include <gemkor/gemkor.h>
#include <gemkor/qw_face_checks.h>
#include <gemkor/qw_query_surf.h>
#include <kora/context.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <part_compare.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <string>

#include "compare/qy_face_checks.h"

namespace {

using Kora::QY::Body;

// Tests of the face and point checks on a block of known size, whose faces are found by height and
// compared with faces of further blocks, with sample points or with a sheet made from the top
// face. The fixture makes its part both root and work part, and the last test relies on that to
// see whether marking and colouring in another part put the context back.
class CompareFaceChecksTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_root_and_work_part_quiet(part_);
    block_ = MakeBlock();  // [-0.05, 0.05] x [-0.025, 0.025] x [0, 0.02] m
  }
  // Finds the face lying flat at height z: the lowest and highest z of its box must both equal z,
  // which rules out side faces. Gives 0 when there is none.
  static int FaceAtZ(int body, double z) {
    for (int face : KernelFaces(body)) {
      QW_BOX_s box{};
      QW_TOPOL_find_box(face, &box);
      if (std::fabs(box.coord[2] - z) < 1e-12 && std::fabs(box.coord[5] - z) < 1e-12) return face;
    }
    return 0;
  }
  // A block with the same outline as the fixture's, reaching from z0 up to z0 + height.
  int Block(double z0, double height) {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{0, 0, z0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, height, &frame, &body), 0);
    return body;
  }
  // Points named with the prefix in the part, with their names.
  std::vector<std::pair<tag_t, std::string>> Markers(tag_t part, const std::string& prefix) {
    // The name need only begin with the prefix, because a running number follows it.
    std::vector<std::pair<tag_t, std::string>> out;
    for (const auto& [tag, name] : OM_ask_named_objects(part)) {
      if (POINT_is_point(tag) && name.rfind(prefix, 0) == 0) out.emplace_back(tag, name);
    }
    return out;
  }

  int block_ = 0;
};

TEST_F(CompareFaceChecksTest, FacesCoincideInEitherSenseWithinTheTolerance) {
  const int top = FaceAtZ(block_, 0.02);
  const int lifted_top = FaceAtZ(Block(0.0, 0.021), 0.021);     // 1 mm above
  const int stacked_bottom = FaceAtZ(Block(0.02, 0.01), 0.02);  // the same place, facing down

  EXPECT_TRUE(Kora::PART_COMPARE_CheckFaceToFaceCoincidence(top, top, 1e-7));
  EXPECT_FALSE(Kora::PART_COMPARE_CheckFaceToFaceCoincidence(top, lifted_top, 1e-5));
  // The faces are 0.021 - 0.02 = 0.001 apart, so 0.0011 bridges the gap where 1e-5 did not.
  EXPECT_TRUE(Kora::PART_COMPARE_CheckFaceToFaceCoincidence(top, lifted_top, 0.0011));
  EXPECT_TRUE(Kora::PART_COMPARE_CheckFaceToFaceCoincidence(top, stacked_bottom, 1e-7));
  // A null face on either side never coincides, even with a tolerance far larger than the block.
  EXPECT_FALSE(Kora::PART_COMPARE_CheckFaceToFaceCoincidence(top, 0, 1.0));
  EXPECT_FALSE(Kora::PART_COMPARE_CheckFaceToFaceCoincidence(0, top, 1.0));

  // The kernel tells the two senses apart and where the faces part.
  QW_FACE_is_coincident_o_s options;
  int result = 0;
  QW_VECTOR_s where{};
  ASSERT_EQ(QW_FACE_is_coincident(top, stacked_bottom, 1e-7, &options, &result, &where), 0);
  EXPECT_EQ(result, QW_FACE_coi_yes_reversed_c);
  ASSERT_EQ(QW_FACE_is_coincident(top, top, 1e-7, &options, &result, &where), 0);
  EXPECT_EQ(result, QW_FACE_coi_yes_c);
  ASSERT_EQ(QW_FACE_is_coincident(top, lifted_top, 1e-5, &options, &result, &where), 0);
  EXPECT_EQ(result, QW_FACE_coi_no_c);
  // The point reported lies on the first face given, at 0.02, not on the lifted one at 0.021.
  EXPECT_NEAR(where.coord[2], 0.02, 1e-12);
}

TEST_F(CompareFaceChecksTest, PointsInsideAFaceAreFlaggedAndHoledFacesFlagNone) {
  const int top = FaceAtZ(block_, 0.02);
  const std::vector<QW_VECTOR_s> points{{{0.01, 0.01, 0.02}},   // inside
                                        {{0.05, 0.0, 0.02}},    // on its boundary
                                        {{0.2, 0.0, 0.02}},     // off it
                                        {{0.01, 0.01, 0.03}}};  // above it
  // Starts with one stale entry to show that the result is replaced: four flags come back for four
  // points, not five.
  std::vector<bool> inside{true};
  Kora::PART_COMPARE_CheckMultiplePointsInFace(top, points, inside);
  EXPECT_EQ(inside, (std::vector<bool>{true, false, false, false}));
  // Starts as true, so the check below passes only if the query really wrote false.
  QW_LOGICAL_t approximated = QW_LOGICAL_true;
  ASSERT_EQ(QW_FACE_has_approx(top, &approximated), 0);
  EXPECT_FALSE(approximated) << "the approximation is taken off again";

  // A hole through the block leaves the top face with two loops.
  int hole = 0, n = 0;
  int* results = nullptr;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    // The cylinder runs from z = -0.01 to 0.04 and so cuts right through the block, which fills 0
    // to 0.02. Its axis at x = 0.03 and radius of 0.005 keep it clear of the first test point.
    QW_AXIS2_sf_s frame{{{0.03, 0, -0.01}}, {{0, 0, 1}}, {{1, 0, 0}}};
    ASSERT_EQ(QW_BODY_create_solid_cyl(0.005, 0.05, &frame, &hole), 0);
    QW_BODY_boolean_o_s subtract;
    subtract.function = QW_boolean_subtract_c;
    ASSERT_EQ(QW_BODY_boolean(block_, 1, &hole, &subtract, &n, &results), 0);
    QW_MEMORY_free(results);
  }
  // The top face is looked up again, so the test does not depend on its tag surviving the
  // subtraction. The first point still lies on material, yet it is no longer flagged, because the
  // face now has a hole.
  Kora::PART_COMPARE_CheckMultiplePointsInFace(FaceAtZ(block_, 0.02), points, inside);
  EXPECT_EQ(inside, std::vector<bool>(4, false));
}

TEST_F(CompareFaceChecksTest, APointExactlyAtTheToleranceIsNearTheTopology) {
  const int top = FaceAtZ(block_, 0.02);
  // The point is 0.001 above the face, but 0.021 - 0.02 need not give exactly 0.001 in doubles,
  // hence the need for slack. The check with 1e-9 less shows that the slack is smaller than that.
  const QW_VECTOR_s above{{0.01, 0.01, 0.021}};
  EXPECT_TRUE(Kora::QY::IsPointWithinToleranceOfTopology(top, above, 0.001));
  EXPECT_TRUE(Kora::PART_COMPARE_IsPointLocalToBody(block_, above, 0.001));
  EXPECT_FALSE(Kora::QY::IsPointWithinToleranceOfTopology(top, above, 0.001 - 1e-9));
  EXPECT_FALSE(Kora::QY::IsPointWithinToleranceOfTopology(0, above, 1.0)) << "a failed range is not near";
}

TEST_F(CompareFaceChecksTest, AReversedSheetNormalRenamesTheFaceAndColoursItOnlyWhenMarking) {
  int sheet = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    ASSERT_EQ(QW_BODY_create_sheet_offset(FaceAtZ(block_, 0.02), 0.01, &sheet), 0);
  }
  const solids_fixture::SolidEntities entities = MakeSolids(sheet, 1);
  const int face = KernelFaces(sheet).front();
  Kora::SampleData entry;
  // The sample starts with the face's own normal, so the first check must find nothing flipped and
  // leave the name empty. Which way the sheet faces is not assumed, only that its normal lies
  // along z.
  Body::ComputeFaceNormal(face, entry.uv, entry.normal);
  ASSERT_NEAR(std::fabs(entry.normal.coord[2]), 1.0, 1e-12);
  EXPECT_FALSE(Kora::QY::CheckFlippedNormal(face, Body(), entry, true));
  EXPECT_TRUE(OM_ask_object_name(entities.faces[0])[0] == '\0');

  // Read before any marking. The call without marking must come first, since the marking call
  // changes the colour this value is compared with.
  const int colour = RM_ask_display_item(entities.faces[0], RM_DISPLAY_ITEM_COLOUR);
  for (double& c : entry.normal.coord) c = -c;
  EXPECT_TRUE(Kora::QY::CheckFlippedNormal(face, Body(), entry, false));
  EXPECT_STREQ(OM_ask_object_name(entities.faces[0]), "FLIPPED NORMAL");
  EXPECT_EQ(RM_ask_display_item(entities.faces[0], RM_DISPLAY_ITEM_COLOUR), colour);
  EXPECT_TRUE(Kora::QY::CheckFlippedNormal(face, Body(), entry, true));
  EXPECT_EQ(RM_ask_display_item(entities.faces[0], RM_DISPLAY_ITEM_COLOUR), Kora::QY::kFlippedNormalColour);
  EXPECT_FALSE(Kora::QY::CheckFlippedNormal(0, Body(), entry, true));
}

TEST_F(CompareFaceChecksTest, MarkerPointsAreNumberedAcrossPartsInModelUnitsAndTheContextComesBack) {
  // The process id in the name keeps test processes running at the same time from asking for the
  // same part.
  const tag_t other = PART_create(("marker_other_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  // Set again after the second part is made, so the context checks below start from a known root
  // and work part.
  CONTEXT_set_root_and_work_part_quiet(part_);
  const double at[3] = {0.001, -0.002, 0.0005};  // kernel units
  Kora::QY::CreateMarkerPointInPart(part_, 36, at, "Sample Point");
  Kora::PART_COMPARE_DisplayPoint(other, 186, at, "Failed Fidelity Point(0.5)");
  Kora::QY::CreateMarkerPointInPart(NULL_TAG, 36, at, "Sample Point");  // no part: nothing

  const auto first = Markers(part_, "Sample Point");
  const auto second = Markers(other, "Failed Fidelity Point(0.5)");
  // Exactly one marker also shows that the call with a null part did not fall back to the work
  // part.
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Only the step between the two numbers is checked, not the first number itself, since markers
  // made earlier in the process may have moved the count on. Both marking functions draw on the
  // same count, whichever part they write to.
  const int n = std::stoi(first[0].second.substr(std::string("Sample Point").size()));
  EXPECT_EQ(second[0].second, "Failed Fidelity Point(0.5)" + std::to_string(n + 1)) << "no line feed, next number";
  double coordinates[3];
  ES_ask_coordinates_of_point(first[0].first, coordinates);
  // Kernel metres become millimetres in the part: 0.001 reads as 1.0 and -0.002 as -2.0.
  EXPECT_NEAR(coordinates[0], 1.0, 1e-12);
  EXPECT_NEAR(coordinates[1], -2.0, 1e-12);
  EXPECT_NEAR(coordinates[2], 0.5, 1e-12);
  EXPECT_EQ(RM_ask_display_item(first[0].first, RM_DISPLAY_ITEM_COLOUR), 36);
  EXPECT_EQ(RM_ask_display_item(second[0].first, RM_DISPLAY_ITEM_COLOUR), 186);
  EXPECT_EQ(CONTEXT_ask_root_part(), part_);
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);

  // Colouring in another part makes it root and work part for the while only.
  const solids_fixture::SolidEntities body = MakeSolids(block_, 1);
  Kora::QY::ColourObjectInPart(other, body.faces[0], 36);
  EXPECT_EQ(RM_ask_display_item(body.faces[0], RM_DISPLAY_ITEM_COLOUR), 36);
  EXPECT_EQ(CONTEXT_ask_root_part(), part_);
  // A null part leaves the context alone: the next call still returns part_ as the previous one.
  // That return value is what a caller needs to put the context back, as the function itself
  // leaves the new part current.
  EXPECT_EQ(Kora::QY::MakePartRootAndWork(NULL_TAG), NULL_TAG);
  EXPECT_EQ(Kora::QY::MakePartRootAndWork(other), part_);
  EXPECT_EQ(CONTEXT_ask_work_part(), other);
}

}  // namespace
