// Transform copies and moves of solid bodies: the copy's kernel body, mass and box under the
// transform with the original left in place, face data and appearance carried over, host data
// stripped, modelling data, the move of the body itself, and the refusals.
#include <entity/solid_topol.h>
#include <es_grid_counts.h>
#include <es_legacy_utils.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_translucency.h>
#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <kora/cm_modelling.h>
#include <kora/cm_qk_bodies.h>
#include <kora/datum_planes.h>
#include <kora/dss.h>
#include <kora/highlight.h>
#include <kora/legacy_errors.h>
#include <kora/part_files.h>
#include <kora/part_upgrade.h>
#include <kora/phys_mat.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <kora/trans_ops.h>
#include <mattex.h>
#include <qgload.h>
#include <qx_transforms.h>
#include <qxerr.h>
#include <support/records_fixture.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using records_test::ErrorCodeOf;

// A transform argument: the matrix by rows, a translation in millimetres, a scale.
std::vector<double> Transform(double scale = 1.0, double dx = 10, double dy = 20, double dz = 30) {
  // Thirteen numbers: elements 0 to 8 are the matrix, 9 to 11 the translation and 12 the scale.
  // The default shift of 10, 20, 30 mm is the 0.01, 0.02, 0.03 that the tests expect in the
  // kernel's metres.
  return {1, 0, 0, 0, 1, 0, 0, 0, 1, dx, dy, dz, scale};
}

// Runs em_transform_solid_body on a fresh block and compares kernel measurements taken before and
// after. The modelling, error event, display call and transform records live outside the fixture,
// so they are cleared around each test. The helpers take entity tags and look up the kernel body
// at each call, so they see whatever body the entity names at that moment.
class SolidTransformTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CM_MODELLING__reset();
    CM__reset_modelling();
    LEGACY_ERROR_clear_events();
    DSS_reset_calls();
    // The operation has to be open before a test transforms anything, since the pairs of originals
    // and copies are read back from it.
    TRANS_start_operation(0, nullptr);
  }
  void TearDown() override {
    // Closed before the base fixture tears down, in the reverse order of SetUp.
    TRANS_end_operation();
    CM_MODELLING__reset();
    CM__reset_modelling();
    LEGACY_ERROR_reset();
    SolidsTest::TearDown();
  }

  // A body entity with its faces and edges for a new block, its kernel body given a body id.
  unsigned int Block() {
    // The id 7 is put on the kernel body, not on the entity. It is the host data that a copy must
    // lose and the original must keep.
    const int kernel_body = MakeBlock();
    unsigned int body = 0;
    es7000(&kernel_body, &body);
    QGLOAD_create_body_id_attribute(0, kernel_body, 7);
    return body;
  }
  static QW_BOX_s Box(unsigned int solid) {
    QW_BOX_s box{};
    EXPECT_EQ(QW_TOPOL_find_box(ES_solid_ask_gemkor_tag(solid), &box), 0);
    return box;
  }
  static double Volume(unsigned int solid) {
    const int body = ES_solid_ask_gemkor_tag(solid);
    // A single body is measured, and for a solid the amount is its volume, in cubic metres.
    QW_TOPOL_eval_mass_props_o_s options;
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, &options, &props), 0);
    return props.amount;
  }
  // Counts kernel bodies in the part's partition rather than entities, so a body left behind
  // without an entity would show up too. Only the count is wanted, and the array is freed at once.
  int Bodies() {
    int n = 0;
    int* bodies = nullptr;
    QW_PARTITION_ask_bodies(PART_ask_kernel_partition(part_), &n, &bodies);
    QW_MEMORY_free(bodies);
    return n;
  }
  // The tags are copied into a vector so that the array handed out can be freed here and callers
  // own nothing.
  static std::vector<unsigned int> Faces(unsigned int body) {
    int n = 0;
    unsigned int* faces = nullptr;
    ES_solid_ask_faces(body, false, &n, &faces);
    std::vector<unsigned int> out(faces, faces + n);
    SM_free(faces);
    return out;
  }
  static int Attributes(int kernel_body, const char* name) {
    int attdef = 0;
    // A missing definition counts as no attributes, since nothing can carry an attribute that was
    // not defined.
    if (QW_ATTDEF_find(name, &attdef) != 0 || attdef == 0) return 0;
    int n = 0;
    int* attribs = nullptr;
    QW_ENTITY_ask_attribs(kernel_body, attdef, &n, &attribs);
    QW_MEMORY_free(attribs);
    return n;
  }
  static void ExpectShifted(const QW_BOX_s& moved, const QW_BOX_s& from, const double by[3]) {
    // A box holds the lowest x, y, z and then the highest, so k % 3 picks the axis: coord[4], the
    // highest y, must move by by[1].
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(moved.coord[k], from.coord[k] + by[k % 3], 1e-9) << k;
  }
};

TEST_F(SolidTransformTest, ACopyIsANewBodyUnderTheTransformAndLeavesTheOriginal) {
  const unsigned int body = Block();
  const QW_BOX_s before = Box(body);
  const double volume = Volume(body);
  // Counted after the block is made, so the copy alone accounts for the one extra body.
  const int bodies = Bodies();
  const std::vector<double> t = Transform();
  unsigned int copy = 0;
  EXPECT_EQ(em_transform_solid_body(body, t.data(), 0, 0, &copy), 0);
  ASSERT_NE(copy, 0u);
  ASSERT_NE(copy, body);
  EXPECT_EQ(Bodies(), bodies + 1);
  const double shift[3] = {0.01, 0.02, 0.03};
  ExpectShifted(Box(copy), before, shift);
  // A zero shift turns the same helper into a check that the original has not moved.
  const double none[3] = {0, 0, 0};
  ExpectShifted(Box(body), before, none);
  EXPECT_NEAR(Volume(copy), volume, 1e-12);
  EXPECT_EQ(Faces(copy).size(), 6u);
  // The original's host data stay with it; the copy answers to no stored reference of the original.
  EXPECT_EQ(QGLOAD_get_body_id(ES_solid_ask_gemkor_tag(body)), 7);
  EXPECT_EQ(Attributes(ES_solid_ask_gemkor_tag(copy), "body_id"), 0);
  // Every face and edge is paired with its copy and done.
  EXPECT_EQ(TRANS_ask_copies().size(), 18u);
  for (const auto& [from, to] : TRANS_ask_copies()) {
    EXPECT_TRUE(TRANS_is_done(from));
    EXPECT_NE(from, to);
  }
  // Without the link flag the copy is an unparametrized body of its own.
  ASSERT_EQ(CM__ask_unparametrized_frecs().size(), 1u);
  EXPECT_FALSE(cm_qk_solid(ES_solid_ask_gemkor_tag(copy)));
}

TEST_F(SolidTransformTest, TheScaleAppliesUnlessAPartUpgradeIsInProgress) {
  const unsigned int body = Block();
  const double volume = Volume(body);
  const std::vector<double> t = Transform(2.0, 0, 0, 0);
  unsigned int copy = 0;
  em_transform_solid_body(body, t.data(), 0, 0, &copy);
  // A scale of 2 acts on three axes, so the volume grows by 2 * 2 * 2 = 8.
  EXPECT_NEAR(Volume(copy), 8 * volume, 1e-12);
  {
    // The scope object keeps the upgrade in progress until the closing brace. Inside it the same
    // argument with scale 2 gives a copy of the original volume.
    Kora::Part::UpgradeScope upgrading;
    unsigned int same_size = 0;
    em_transform_solid_body(body, t.data(), 0, 0, &same_size);
    EXPECT_NEAR(Volume(same_size), volume, 1e-12);
  }
}

TEST_F(SolidTransformTest, RowsOfAMatrixNotOfUnitLengthAreNormalised) {
  const unsigned int body = Block();
  const double volume = Volume(body);
  const std::vector<double> t = {0, 3, 0, -3, 0, 0, 0, 0, 3, 0, 0, 0, 1};  // a quarter turn, rows of length 3
  unsigned int copy = 0;
  em_transform_solid_body(body, t.data(), 0, 0, &copy);
  // Taken as they stand, rows of length 3 would make the volume 27 times as large. An unchanged
  // volume shows that only the turn was used.
  EXPECT_NEAR(Volume(copy), volume, 1e-12);
  const QW_BOX_s box = Box(copy);
  // coord[4] - coord[1] is the extent along y. The block is 0.1 long in x, and the quarter turn
  // carries that length over to y.
  EXPECT_NEAR(box.coord[4] - box.coord[1], 0.1, 1e-9) << "the block's x extent now along y";
}

TEST_F(SolidTransformTest, FaceDataAndAppearanceGoWithTheCopy) {
  const unsigned int body = Block();
  const std::vector<unsigned int> faces = Faces(body);
  // Colour, translucency and grid counts go on three different faces, so data landing on the wrong
  // copy would be noticed.
  ES_write_face_color(faces[0], 42);
  ES_write_translucency(faces[1], 30);
  const int counts[2] = {3, 4};
  ES_write_grid_counts(faces[2], counts);
  auto description = std::make_unique<SH_material_s>();
  std::snprintf(description->name, sizeof description->name, "%s", "look");
  tag_t look = NULL_TAG;
  MATTEX_create_material(description.get(), &look);
  ES_link_material(faces[0], look);
  // The look is linked to a face and to the body separately, because the two are read back
  // separately below.
  ES_link_material(body, look);
  tag_t steel = NULL_TAG;
  ASSERT_EQ(PHYS_MAT_create_material_with_density("steel", 7850, &steel), 0);
  PHYS_MAT_link_object(steel, body);

  const std::vector<double> t = Transform();
  unsigned int copy = 0;
  // The fourth argument is the link flag, set here and left at 0 in the other tests.
  em_transform_solid_body(body, t.data(), 0, 1, &copy);
  // The comparisons go by index, so they rely on the copy listing its faces in the order of the
  // original.
  const std::vector<unsigned int> copies = Faces(copy);
  ASSERT_EQ(copies.size(), faces.size());
  int colour = 0;
  ES_read_face_color(copies[0], &colour);
  EXPECT_EQ(colour, 42);
  int translucency = 0;
  ES_read_translucency(copies[1], &translucency);
  EXPECT_EQ(translucency, 30);
  int copied_counts[2] = {0, 0};
  ASSERT_EQ(ES_read_grid_counts(copies[2], copied_counts), 1);
  EXPECT_EQ(copied_counts[0], 3);
  EXPECT_EQ(copied_counts[1], 4);
  int n = 0;
  tag_t* materials = nullptr;
  ES_read_object_material_of_all_render_types(copies[0], &n, &materials);
  EXPECT_EQ(n, 1);
  // The readers free the array they are handed before they fill it.
  SM_free(materials);
  materials = nullptr;
  // With the link flag: the body's appearance and physical material, and modelling data of its own.
  ES_read_object_material_of_all_render_types(copy, &n, &materials);
  EXPECT_EQ(n, 1);
  SM_free(materials);
  tag_t material = NULL_TAG;
  MATL_ask_material(copy, &material);
  EXPECT_EQ(material, steel);
  // With the link flag the kernel body is known to modelling, and no unparametrized record is made
  // for it.
  EXPECT_TRUE(cm_qk_solid(ES_solid_ask_gemkor_tag(copy)));
  EXPECT_TRUE(CM__ask_unparametrized_frecs().empty());
}

TEST_F(SolidTransformTest, AMoveTransformsTheBodyItself) {
  const unsigned int body = Block();
  const int kernel_body = ES_solid_ask_gemkor_tag(body);
  const QW_BOX_s before = Box(body);
  const int bodies = Bodies();
  const std::vector<double> t = Transform();
  unsigned int result = 0;
  EXPECT_EQ(em_transform_solid_body(body, t.data(), 1, 0, &result), 0);
  // A move hands back the same entity with the same kernel tag, and the number of bodies stays as
  // it was: the body is changed in place, not replaced by a transformed copy.
  EXPECT_EQ(result, body);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(body), kernel_body);
  EXPECT_EQ(Bodies(), bodies);
  const double shift[3] = {0.01, 0.02, 0.03};
  ExpectShifted(Box(body), before, shift);
  EXPECT_TRUE(CM__ask_unparametrized_frecs().empty()) << "a moved body keeps its modelling data";
}

TEST_F(SolidTransformTest, AFaceOrEdgeGivesANullResultAndNothingElse) {
  const unsigned int body = Block();
  const QW_BOX_s before = Box(body);
  const int bodies = Bodies();
  const std::vector<double> t = Transform();
  for (int move : {0, 1}) {
    // The start value of 99 proves that the call writes the null itself. Its return value is still
    // 0, so a caller has to look at the result to notice that nothing was made.
    unsigned int result = 99;
    EXPECT_EQ(em_transform_solid_body(Faces(body)[0], t.data(), move, 0, &result), 0);
    EXPECT_EQ(result, 0u);
  }
  EXPECT_EQ(Bodies(), bodies);
  const double none[3] = {0, 0, 0};
  ExpectShifted(Box(body), before, none);
  EXPECT_TRUE(TRANS_ask_copies().empty());
}

TEST_F(SolidTransformTest, ATransformThatFlattensTheBodyIsShownAndRaised) {
  const unsigned int body = Block();
  const QW_BOX_s before = Box(body);
  // The third row is zero, so z would collapse and the solid would have no thickness.
  const std::vector<double> flat = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  unsigned int result = 0;
  // The raised code is the kernel's own error number added to 820000.
  EXPECT_EQ(ErrorCodeOf([&] { em_transform_solid_body(body, flat.data(), 1, 0, &result); }),
            820000 + KI_ERROR_transform_unsuitable);
  EXPECT_TRUE(DISP_is_highlighted(body));
  // An ASSERT rather than an EXPECT, as back() on an empty list is undefined.
  ASSERT_FALSE(LEGACY_ERROR_ask_events().empty());
  EXPECT_EQ(LEGACY_ERROR_ask_events().back().routine, "tserr");
  EXPECT_EQ(LEGACY_ERROR_ask_events().back().message, "Transformation type is unsuitable for highlighted object");
  // The body must be where it was, so the failed move leaves no partial change.
  const double none[3] = {0, 0, 0};
  ExpectShifted(Box(body), before, none);
}

// The transform is applied to a kernel body only: a solid whose kernel tag names a point is refused
// with the kernel's wrong-class failure and the point stays where it was.
TEST_F(SolidTransformTest, OnlyAKernelBodyTakesTheTransform) {
  const unsigned int body = Block();
  auto* solid = static_cast<Kora::Solid::Topol*>(OM_ask_object_of_tag(body));
  const int kernel_body = ES_solid_ask_gemkor_tag(body);
  const QW_VECTOR_s origin{{0, 0, 0}};
  int point = 0;
  ASSERT_EQ(QW_POINT_create(&origin, &point), 0);
  // From here on the entity claims a point as its kernel body, while the real body waits in
  // kernel_body.
  es_solid_store_gemkor_tag(solid, point);
  const std::vector<double> t = Transform();
  unsigned int result = 0;
  // Cleared so that a flag seen afterwards can only come from this call.
  vkierr.flag = QXERR_FLAG_NONE;
  const int code = ErrorCodeOf([&] { em_transform_solid_body(body, t.data(), 1, 0, &result); });
  // Two ways of reporting are accepted: a raised error with the wrong-class code, or a normal
  // return with the kernel error flag set.
  EXPECT_TRUE(code == 820000 + QW_ERROR_wrong_class || (code == 0 && vkierr.flag != QXERR_FLAG_NONE)) << code;
  QW_VECTOR_s at{};
  ASSERT_EQ(QW_POINT_ask(point, &at), 0);
  // Had the move been applied, the point would be at 0.01, 0.02, 0.03.
  for (double c : at.coord) EXPECT_EQ(c, 0.0);
  // The entity gets its real body back before the point is deleted, so it does not go into
  // teardown naming a deleted kernel entity.
  es_solid_store_gemkor_tag(solid, kernel_body);
  QW_ENTITY_delete(1, &point);
}

TEST_F(SolidTransformTest, TheDatumsAreRedisplayedAfterCopiesAndMoves) {
  const unsigned int body = Block();
  const double centre[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t datum = DPLANE_create(NULL_TAG, centre, frame);
  const std::vector<double> t = Transform();
  for (int move : {0, 1}) {
    // Cleared in each round, otherwise the redisplay after the copy would pass for the one after
    // the move.
    DSS_reset_calls();
    unsigned int result = 0;
    em_transform_solid_body(body, t.data(), move, 0, &result);
    EXPECT_EQ(DSS_ask_calls().last_regen, datum) << move;
  }
}

TEST_F(SolidTransformTest, QxformScalesByTheMagnitudeAndTurnsTheTranslationIntoKernelLengths) {
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, translation[3] = {100, 0, 0};
  // Negative on purpose: with the sign kept, the lowest x would become the highest and the checks
  // on coord[0] and coord[3] would fail.
  const double scale = -2.0;
  int transform = 0, status = -1;
  qxform(matrix, translation, &scale, &transform, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(transform, 0);
  const int kernel_body = MakeBlock();
  QW_BOX_s before{};
  QW_TOPOL_find_box(kernel_body, &before);
  int ifail = 0;
  KI_apptra(&kernel_body, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  QW_BOX_s after{};
  QW_TOPOL_find_box(kernel_body, &after);
  // The scale comes first and the shift of 100 mm, 0.1 in the kernel, after it: x = 0.05 goes to 2
  // * 0.05 + 0.1 = 0.2. Shifting first would give 0.3.
  EXPECT_NEAR(after.coord[0], 2 * before.coord[0] + 0.1, 1e-9);
  EXPECT_NEAR(after.coord[3], 2 * before.coord[3] + 0.1, 1e-9);
  // The transform is a kernel entity of its own that qxform hands to its caller, so it is deleted
  // here.
  KI_delent(&transform, &ifail);
}

}  // namespace
