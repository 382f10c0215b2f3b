// The clipboard's data types and held bytes, the coplanarity test of curve entities with the
// perpendicularity test it shares with its callers, and copies moved under a transform.
#include <gtest/gtest.h>
#include <kora/clipboard.h>
#include <kora/curve_entities.h>
#include <kora/curve_planes.h>
#include <kora/error.h>
#include <kora/legacy_entity_data.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <kora/vec3.h>
#include <kora/xfer_map.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Clipboard : public ::testing::Test {
 protected:
  // The clipboard is shared by the tests of the process, so what one test wrote is removed before
  // the next.
  void TearDown() override { CLIPBOARD__reset(); }
};

TEST_F(Clipboard, ATakeOverEmptiesTheOtherTypes) {
  const int text = CLIPBOARD_establish_datatype("ClipboardTest_Text");
  const int part = CLIPBOARD_establish_datatype("ClipboardTest_Part");
  // Establishing a name again gives the number it already has, so separate callers can share a
  // type by name. An empty name gives 0, which the write further down refuses as a type.
  EXPECT_EQ(CLIPBOARD_establish_datatype("ClipboardTest_Text"), text);
  EXPECT_EQ(CLIPBOARD_establish_datatype(""), 0);
  // The last argument decides about the other types: 0 leaves their data in place, 1 empties them.
  EXPECT_EQ(CLIPBOARD_write(text, "abc", 3, 0), 0);
  EXPECT_EQ(CLIPBOARD_write(part, "xy", 2, 0), 0);
  EXPECT_TRUE(CLIPBOARD_check(text)) << "a write without take-over adds a form";
  EXPECT_EQ(CLIPBOARD_write(part, "z", 1, 1), 0);
  EXPECT_FALSE(CLIPBOARD_check(text));
  int size = 0;
  void* data = nullptr;
  ASSERT_EQ(CLIPBOARD_get(part, &size, &data), 0);
  // The block carries its size and need not end in a zero, so the text is built from pointer and
  // length. The caller frees the block with SM_free.
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "z");
  SM_free(data);
  EXPECT_EQ(CLIPBOARD_get(text, &size, &data), CLIPBOARD_ERR_NO_DATA);
  // An empty block is held data that offers nothing to paste.
  EXPECT_EQ(CLIPBOARD_write(text, nullptr, 0, 1), 0);
  EXPECT_FALSE(CLIPBOARD_check(text));
  EXPECT_EQ(CLIPBOARD_get(text, &size, &data), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(CLIPBOARD_write(0, "a", 1, 1), CLIPBOARD_ERR_BAD_TYPE);
  // A null pointer is accepted with size 0, as above, but not with a size that promises bytes.
  EXPECT_EQ(CLIPBOARD_write(text, nullptr, 4, 1), CLIPBOARD_ERR_BAD_DATA);
  EXPECT_EQ(CLIPBOARD_get(9999, &size, &data), CLIPBOARD_ERR_BAD_TYPE);
}

TEST(CurvePlanes, CurvesLieInOnePlaneOrNot) {
  const tag_t part = PART_create("curve_planes_test", PART_UNITS_MM);
  // The rows are the frame's x direction, y direction and normal, so the tilted arc's normal is
  // (0, -0.8, 0.6), which is also what its row below expects.
  const double tilted[9] = {1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6};
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double o[3] = {0, 0, 0};
  auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return CURVE_create_line(part, a, b);
  };
  const tag_t arc = CURVE_create_arc(part, tilted, o, 2.0, 0.0, 2.0);
  // The arc's plane holds the direction (0, 0.6, 0.8).
  const struct {
    const char* what;
    std::vector<tag_t> curves;
    bool coplanar;
    double normal[3];
  } cases[] = {
      {"two crossing lines", {line(0, 0, 0, 1, 0, 0), line(0, 0, 0, 0, 1, 0)}, true, {0, 0, 1}},
      {"skew lines", {line(0, 0, 0, 1, 0, 0), line(0, 1, 1, 0, 2, 1)}, false, {0, 0, 0}},
      {"a tilted arc and a line in its plane", {arc, line(0, 0, 0, 0, 3, 4)}, true, {0, -0.8, 0.6}},
      {"a tilted arc and a line across it", {arc, line(0, 0, 0, 0, 0, 1)}, false, {0, 0, 0}},
      {"a flat arc alone", {CURVE_create_arc(part, flat, o, 1.0, 0.0, 1.0)}, true, {0, 0, 1}},
  };
  const double tolerances[3] = {1e-9, 1e-9, 1e-6};
  for (const auto& c : cases) {
    double point[3], normal[3];
    EXPECT_EQ(CMP_ask_curves_coplanar_pt_normal_tols(static_cast<int>(c.curves.size()), c.curves.data(), tolerances, 1,
                                                     point, normal),
              c.coplanar)
        << c.what;
    // The normal is compared only where a plane exists, and by direction, so its length is free.
    if (c.coplanar) {
      EXPECT_TRUE(VEC3_is_parallel(normal, c.normal, 1e-9)) << c.what;
    }
  }
  // Collinear lines lie in many planes: one with a normal across them.
  const tag_t along[2] = {line(0, 0, 0, 1, 1, 0), line(2, 2, 0, 3, 3, 0)};
  double point[3], normal[3];
  ASSERT_TRUE(CMP_ask_curves_coplanar_pt_normal_tols(2, along, tolerances, 1, point, normal));
  const double direction[3] = {1, 1, 0};
  EXPECT_TRUE(VEC3_is_perpendicular(normal, direction, 1e-12));
  const tag_t not_curve = part;
  // Something that is not a curve is an error and throws; it is not reported as "not coplanar".
  EXPECT_THROW(CMP_ask_curves_coplanar_pt_normal_tols(1, &not_curve, tolerances, 1, point, normal),
               Kora::Error::Exception);
  PART_close(part);
}

TEST(Vec3Perpendicular, TheCosineIsHeldToTheTolerance) {
  // The slant vector has a cosine of about 0.001 with x. That is above the tolerance 1e-4 and
  // below 1e-2, so the two checks on it differ. y has length 2 to show that lengths do not matter.
  const double x[3] = {1, 0, 0}, y[3] = {0, 2, 0}, slant[3] = {1e-3, 1, 0}, none[3] = {0, 0, 0};
  EXPECT_TRUE(VEC3_is_perpendicular(x, y, 0.0));
  EXPECT_FALSE(VEC3_is_perpendicular(x, slant, 1e-4));
  EXPECT_TRUE(VEC3_is_perpendicular(x, slant, 1e-2));
  EXPECT_TRUE(VEC3_is_perpendicular(x, none, 0.0)) << "no length: perpendicular to everything";
}

}  // namespace

namespace {

TEST(XferTransform, CopiesAreMovedByTheMotion) {
  const tag_t from = PART_create("xfer_transform_from", PART_UNITS_MM);
  const tag_t to = PART_create("xfer_transform_to", PART_UNITS_MM);
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {1, 0, 0};
  const double at[3] = {2, 0, 0};
  const double poles[6] = {0, 0, 0, 1, 0, 0};
  const std::vector<tag_t> originals = {CURVE_create_arc(from, frame, centre, 1.0, 0.0, 1.0), POINT_create(from, at),
                                        BCRVFIT_thru_pts(from, 2, poles)};
  // A quarter turn about z, then a shift.
  const double motion[16] = {0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1};
  const std::vector<tag_t> copies = XFER_copy_objects_with_transform(originals, to, motion);
  // The copies stand in the order of the originals, and the checks below rely on that: arc, point,
  // curve.
  ASSERT_EQ(copies.size(), 3u);
  double model_centre[3], radius = 0, normal[3];
  ES_ask_center_radius_normal(copies[0], model_centre, &radius, normal);
  // The normal is a direction, so only the turn acts on it. A turn about z leaves (0, 0, 1) as it
  // is, and the shift must not show in it.
  const double expected_centre[3] = {10, 1, 5}, expected_normal[3] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(model_centre[i], expected_centre[i], 1e-12) << i;
    EXPECT_NEAR(normal[i], expected_normal[i], 1e-12) << i;
  }
  EXPECT_DOUBLE_EQ(radius, 1.0);
  double p[3];
  ES_ask_coordinates_of_point(copies[1], p);
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_NEAR(p[1], 2, 1e-12);
  EXPECT_NEAR(p[2], 5, 1e-12);
  const CURVE_bcurve_s& moved = CURVE_ask_entity(copies[2]).bcurve;
  // Each pole takes four numbers with its weight last, so entries 4 to 7 are the second pole, and
  // the coordinates have to be divided by entry 7. The pole made at (1, 0, 0) ends at x = 10 and y
  // = 1.
  EXPECT_NEAR(moved.poles[4] / moved.poles[7], 10, 1e-12);
  EXPECT_NEAR(moved.poles[5] / moved.poles[7], 1, 1e-12);
  // The original is asked again into the same variables, which until now held the values of the
  // copy.
  ES_ask_center_radius_normal(originals[0], model_centre, &radius, normal);
  EXPECT_NEAR(model_centre[0], 1, 1e-12) << "the original stays";
  PART_close(to);
  PART_close(from);
}

}  // namespace
