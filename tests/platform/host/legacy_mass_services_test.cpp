// Host services of the legacy mass routines: 3x3 matrices, swaps, the interval test, the work
// coordinate mappings of acom and its load state, the density block, NR matrices, physical
// materials, the selection block with the display routine and the character-field copy, normal
// direction flags and sheet-metal marks.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/modl_psm.h>
#include <kora/normdr.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/phys_mat.h>
#include <kora/selection.h>
#include <kora/solid_parameter.h>
#include <kora/undo.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "support/part_wcs.h"

namespace {

// Checks small host services on which the mass routines rely, from matrix arithmetic to materials
// linked to bodies. Many of them read or write global blocks, so the tests reset these blocks and
// the part context around their work. The work coordinate mappings refill their block from the
// displayed part, and materials are reached from a body through a link that the object manager
// drops on deletion. Calls report failure in three ways: an exception, an error number or a
// neutral answer.
TEST(LegacyMath, MatricesSwapsAndIntervals) {
  const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  double t[9];
  h110(m, t);
  EXPECT_EQ(t[1], 4.0);
  EXPECT_EQ(t[6], 3.0);
  double in_place[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Source and target are the same matrix, so an element must not be overwritten before its mirror
  // partner is read.
  h110(in_place, in_place);
  EXPECT_EQ(in_place[3], 2.0);
  const double b[9] = {0, 1, 0, 1, 0, 0, 0, 0, 2};
  double p[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The factor b swaps the first two columns and doubles the third, so row (1, 2, 3) becomes (2,
  // 1, 6). With the factors the other way round, the first row would be (4, 5, 6).
  h120(p, b, p);  // the product may be one of the factors
  const double expected[9] = {2, 1, 6, 5, 4, 12, 8, 7, 18};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p[i], expected[i]) << i;
  double a[3] = {1, 2, 3}, c[3] = {4, 5, 6};
  const int two = 2;
  // The count limits the swap to two elements, and the third stays in its own array.
  h022(a, c, &two);
  EXPECT_EQ(a[0], 4.0);
  EXPECT_EQ(a[2], 3.0);
  EXPECT_EQ(c[1], 2.0);
  const double interval[2] = {1.0, 2.0};
  const int tolerance_class = 0;
  struct Case {
    double value;
    int where;
  };
  // The answers run from 1 below the interval to 5 above it, with 2 and 4 for the two ends and 3
  // between them. A value 1e-12 above the lower end still counts as on it.
  for (const Case& k : {Case{0.5, 1}, Case{1.0 + 1e-12, 2}, Case{1.5, 3}, Case{2.0, 4}, Case{2.5, 5}}) {
    int where = 0;
    h804(&k.value, interval, &tolerance_class, &where);
    EXPECT_EQ(where, k.where) << k.value;
  }
}

// Work coordinates are those of the displayed part's coordinate system, whatever the block held
// before.
TEST(LegacyMath, WorkCoordinatesFollowTheDisplayedPartsCoordinateSystem) {
  // The blocks are global, so whatever an earlier test left in them is cleared first.
  LEGACY_commons_reset();
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_work_part_quiet(NULL_TAG);
  const double v[3] = {1, 2, 3};
  const double point[3] = {11, 2, 3};
  double out[3];
  map13(point, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>(point, point + 3)) << "absolute without a part";
  // Axes turned a quarter about z, origin (10, 0, 0).
  const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, origin[3] = {10, 0, 0};
  const tag_t turned = PART_create("legacy_math_turned", PART_UNITS_MM);
  const tag_t plain = PART_create("legacy_math_plain", PART_UNITS_MM);
  const tag_t wcs = SetPartWcs(turned, origin, axes);
  // The mapping must replace this value with the part's own origin. If it used the block as found,
  // the x coordinate would be taken from -5.
  acom.real(ACOM_WORK_ORIGIN) = -5.0;  // left by an earlier caller
  CONTEXT_set_root_and_work_part_quiet(turned);
  // A vector is turned but not shifted: its products with the axes (0, 1, 0), (-1, 0, 0) and (0,
  // 0, 1) are 2, -1 and 3.
  map11(v, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{2, -1, 3}));
  // A point first loses the origin, (11, 2, 3) - (10, 0, 0) = (1, 2, 3), and then turns like the
  // vector above.
  map13(point, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{2, -1, 3}));
  EXPECT_EQ(acom.real(ACOM_WORK_ORIGIN), 10.0);
  // Another displayed part, or the coordinate system gone: the absolute frame again.
  CONTEXT_set_root_and_work_part_quiet(plain);
  map13(point, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>(point, point + 3));
  CONTEXT_set_root_and_work_part_quiet(turned);
  // The part stays displayed while its coordinate system goes, so the mapping has to notice the
  // loss at the next call.
  OM_delete_object_of_tag(wcs);
  map13(point, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>(point, point + 3));
  // The context lets go of both parts before they are closed, so it never refers to a closed part.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  CONTEXT_set_display_part(NULL_TAG);
  PART_close(plain);
  PART_close(turned);
  LEGACY_commons_reset();
  // A reset leaves the absolute frame: unit axes and a zero origin.
  EXPECT_EQ(acom.real(ACOM_WORK_AXES), 1.0);
  EXPECT_EQ(acom.real(ACOM_WORK_ORIGIN), 0.0);
}

TEST(LegacyMath, TheDensityBlockHoldsTheDensitySettingAndTheAccuracy) {
  LEGACY_commons_reset();
  EXPECT_EQ(qxdens.accuracy, 0.99);
  const int unit = 4;
  const double density = 7850.0;
  qxdens_set_qkdens(&unit, &density);
  EXPECT_EQ(qxdens.unit, 4);
  EXPECT_EQ(qxdens.density, 7850.0);
  double read = 0;
  qxdens_read_qkdens(&read);
  EXPECT_EQ(read, 7850.0);
  // A reset also discards the setting made above, and the unit goes back to 1.
  LEGACY_commons_reset();
  int read_unit = 0;
  qxdens_read_units(&read_unit);
  EXPECT_EQ(read_unit, 1);
}

TEST(LegacyMath, NumericMatricesAreZeroedTransposedAndCanFailToAllocate) {
  double** m = NR_2d_matrix_allo(3, 3);
  // The count goes up by one for a whole matrix, whatever its size, and tells at the end whether
  // one was not freed.
  EXPECT_EQ(NR__ask_n_live_matrices(), 1);
  EXPECT_EQ(m[2][2], 0.0);
  m[0][2] = 5.0;
  // The transpose works in place: the 5 moves to row 2, column 0, and the 0 from there takes its
  // position.
  NR_2d_matrix_nxn_transp(m, 3);
  EXPECT_EQ(m[2][0], 5.0);
  EXPECT_EQ(m[0][2], 0.0);
  NR_2d_matrix_free(m);
  EXPECT_EQ(NR__ask_n_live_matrices(), 0);
  // Makes the next allocation throw. The final count of 0 shows that the failed one left nothing
  // counted as live.
  NR__fail_next_allocation();
  EXPECT_THROW(NR_2d_matrix_allo(3, 3), std::bad_alloc);
  double** again = NR_2d_matrix_allo(2, 5);  // only the next one fails
  again[1][4] = 1.0;
  NR_2d_matrix_free(again);
  EXPECT_EQ(NR__ask_n_live_matrices(), 0);
}

TEST(LegacyMath, TheSelectionBlockTheDisplayRoutineAndTheFieldCopy) {
  LEGACY_commons_reset();
  SELECTION_set_current({11, 12, 13});
  int count = 0;
  b231(&count);
  EXPECT_EQ(count, 3);
  // Positions start at 1, so 0 and 4 lie on either side of the three selected entities and answer
  // NULL_TAG. The 99 put in first shows that the output is written in those cases too.
  for (int i : {0, 1, 3, 4}) {
    tag_t entity = 99;
    b232(&i, &entity);
    EXPECT_EQ(entity, i == 1 ? 11u : i == 3 ? 13u : NULL_TAG) << i;
  }
  // One entity more than the block can hold is an error, and the list is not cut short.
  EXPECT_THROW(SELECTION_set_current(std::vector<tag_t>(SELECTION_MAX_ENTITIES + 1, 1)), Kora::Error::Exception);
  GT310__reset();
  const tag_t shown = 12;
  gt310(&shown);
  EXPECT_EQ(GT310__ask_displayed(), std::vector<tag_t>{12});
  char target[4] = {'x', 'x', 'x', 'x'};
  const int offset = 2, length = 3;
  // The offset counts from 0, so 2 and 3 select "cde". No terminator is written, as the last x
  // shows, so the result must be read with an explicit length.
  nat101("abcdef", &offset, &length, target);
  EXPECT_EQ(std::string(target, 4), "cdex");
  LEGACY_commons_reset();
}

// Every test starts with one open part and closes all parts at the end, including those it opened
// itself.
class PhysicalMaterialsTest : public ::testing::Test {
 protected:
  void SetUp() override { part_ = PART_create("phys_mat_part", PART_UNITS_MM); }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // A tag set serves as a plain object that has a tag but is not a material.
  static tag_t Object() { return OM_create_tag_set()->askTag(); }
  tag_t part_ = NULL_TAG;
};

TEST_F(PhysicalMaterialsTest, SolidsLinkToOneMaterialAndReadItsDensity) {
  tag_t steel = NULL_TAG, aluminium = NULL_TAG;
  ASSERT_EQ(PHYS_MAT_create_material_with_density("steel", 7850.0, &steel), 0);
  ASSERT_EQ(PHYS_MAT_create_material_with_density("aluminium", 2700.0, &aluminium), 0);
  EXPECT_STREQ(OM_ask_object_name(steel), "steel");
  tag_t found = NULL_TAG;
  PHYS_MAT_locate_material("aluminium", &found);
  EXPECT_EQ(found, aluminium);
  const tag_t body = Object();
  tag_t material = 99;
  MATL_ask_material(body, &material);
  EXPECT_EQ(material, NULL_TAG);
  ASSERT_EQ(PHYS_MAT_link_object(steel, body), 0);
  MATL_ask_material(body, &material);
  EXPECT_EQ(material, steel);
  // A second link moves the body; an occurrence answers its prototype's material.
  ASSERT_EQ(PHYS_MAT_link_object(aluminium, body), 0);
  MATL_ask_material(body, &material);
  EXPECT_EQ(material, aluminium);
  // Linking to another material removes the body from the old one, so a body is never listed by
  // both.
  EXPECT_EQ(OM_ask_array_length(TAG_ask_pointer_of_tag(steel), Kora::PHYS_MAT_material::objectsAttId), 0);
  const tag_t occurrence = Object();
  // The occurrence has no link of its own, and its answer is found through the prototype.
  OCC_set_prototype(occurrence, body);
  MATL_ask_material(occurrence, &material);
  EXPECT_EQ(material, aluminium);
  double density = 0;
  ASSERT_EQ(PHYS_MAT_ask_weight_density(material, &density), 0);
  EXPECT_EQ(density, 2700.0);
  // The value for no density is accepted and read back as it is, whereas a density that is not a
  // number is refused.
  ASSERT_EQ(PHYS_MAT_set_weight_density(material, PHYS_MAT_NO_DENSITY), 0);
  PHYS_MAT_ask_weight_density(material, &density);
  EXPECT_EQ(density, PHYS_MAT_NO_DENSITY);
  // A deleted body leaves its material.
  OM_delete_object_of_tag(body);
  EXPECT_EQ(OM_ask_array_length(TAG_ask_pointer_of_tag(aluminium), Kora::PHYS_MAT_material::objectsAttId), 0);
}

TEST_F(PhysicalMaterialsTest, BadArgumentsAreNumberedErrors) {
  tag_t material = NULL_TAG;
  EXPECT_EQ(PHYS_MAT_create_material_with_density("", 1.0, &material), PHYS_MAT_ERR_BAD_OBJECT);
  EXPECT_EQ(PHYS_MAT_create_material_with_density("nan", std::nan(""), &material), PHYS_MAT_ERR_BAD_OBJECT);
  // The failed calls leave the output tag as it was.
  EXPECT_EQ(material, NULL_TAG);
  ASSERT_EQ(PHYS_MAT_create_material_with_density("wood", 600.0, &material), 0);
  const tag_t body = Object();
  // The first argument must be a material. The second may be neither null nor the material itself,
  // and each of those cases gives the code for a bad object.
  EXPECT_EQ(PHYS_MAT_link_object(body, body), PHYS_MAT_ERR_NOT_MATERIAL);
  EXPECT_EQ(PHYS_MAT_link_object(material, NULL_TAG), PHYS_MAT_ERR_BAD_OBJECT);
  EXPECT_EQ(PHYS_MAT_link_object(material, material), PHYS_MAT_ERR_BAD_OBJECT);
  double density = 0;
  EXPECT_EQ(PHYS_MAT_ask_weight_density(body, &density), PHYS_MAT_ERR_NOT_MATERIAL);
  EXPECT_EQ(PHYS_MAT_set_weight_density(material, std::nan("")), PHYS_MAT_ERR_BAD_OBJECT);
}

TEST_F(PhysicalMaterialsTest, NormalDirectionFlagsAndSheetMetalMarksGoWithTheirEntities) {
  const tag_t face = Object();
  EXPECT_EQ(NORMDR_ask_value(face), 1);
  NORMDR_set_value(face, -1);
  EXPECT_EQ(NORMDR_ask_value(face), -1);
  // 7 is no valid direction, and the face reads as 1 again instead of keeping the earlier -1.
  NORMDR_set_value(face, 7);
  EXPECT_EQ(NORMDR_ask_value(face), 1);
  // Set back to -1 so that the 1 read after the deletion can only mean that the flag went with the
  // face.
  NORMDR_set_value(face, -1);
  EXPECT_FALSE(Kora::ModlUtils::DoesInputTagHavePSMLightWeight(face));
  Kora::ModlUtils::SetPSMLightWeight(face, true);
  EXPECT_TRUE(Kora::ModlUtils::DoesInputTagHavePSMLightWeight(face));
  OM_delete_object_of_tag(face);
  // Asking about a deleted tag gives the default answers and raises no error.
  EXPECT_EQ(NORMDR_ask_value(face), 1);
  EXPECT_FALSE(Kora::ModlUtils::DoesInputTagHavePSMLightWeight(face));
}

}  // namespace
