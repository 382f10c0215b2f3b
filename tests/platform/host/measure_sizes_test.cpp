// Sizing finite stand-ins for unbounded geometry: an entity's box placed by its transform, the
// stretch of an axis over a box, the rectangle of a plane over a box (a thin side widened), and
// length conversions between unit types, with the types refused.
#include <gtest/gtest.h>
#include <kora/measure_sizes.h>
#include <kora/part_unit.h>

#include <cmath>

namespace {

// Checks the sizing of boxes, lines and planes, and unit conversions, against tables of worked
// answers. Each test loops over its table, names the case in the trace and compares within 1e-9.
// Transforms are 16 numbers, row by row, with the shift in the fourth column. This one takes (x,
// y) to (100 - y, x), so x from 10 to 20 and y from 0 to 20 become 80 to 100 and 10 to 20.
constexpr double kQuarterZ[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void ExpectNear(const double* got, const double* want, int n) {
  for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(MeasureSizesTest, TheBoundingBoxIsTheExtremesOfThePlacedCorners) {
  const double shift[16] = {1, 0, 0, 10, 0, 1, 0, -5, 0, 0, 1, 0, 0, 0, 0, 1};
  const double skew = std::sqrt(0.5);
  // Takes x to (x - y) * skew, so the least x comes from corner (10, 20) and the greatest from
  // (20, 0). Placing only the box's low and high corners would miss both.
  const double eighth[16] = {skew, -skew, 0, 0, skew, skew, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double halved[16] = {1, 0, 0, 10, 0, 1, 0, -5, 0, 0, 1, 0, 0, 0, 0, 2};
  struct Case {
    const char* name;
    const double* transform;
    double want[6];
  };
  // A kernel box of 0.01 by 0.02 by 0.03 from (0.01, 0, 0), scaled to millimetres.
  const double own[6] = {0.01, 0, 0, 0.02, 0.02, 0.03};
  const Case cases[] = {
      {"no transform", nullptr, {10, 0, 0, 20, 20, 30}},
      {"moved", shift, {20, -5, 0, 30, 15, 30}},
      {"a quarter turn and moved", kQuarterZ, {80, 10, 0, 100, 20, 30}},
      {"an eighth turn: the corners' extremes", eighth, {(10 - 20) * skew, 10 * skew, 0, 20 * skew, 40 * skew, 30}},
      // As the kernel places by such a transform: everything divided by the homogeneous factor.
      {"moved, with a homogeneous factor of 2", halved, {10, -2.5, 0, 15, 7.5, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double box[6];
    // Scaling comes before the transform, whose shift is already in millimetres: the moved box
    // starts at 0.01 * 1000 + 10 = 20.
    JAUTL_SINGLE_MEASURE_find_bounding_box(own, 1000.0, c.transform, box);
    ExpectNear(box, c.want, 6);
  }
}

TEST(MeasureSizesTest, TheLineSpansTheBoxWithItsMarginAtEachEnd) {
  const double box[6] = {10, -1, -1, 30, 1, 1};
  struct Case {
    const char* name;
    double point[3], direction[3], margin;
    double want[6];
  };
  const double r = std::sqrt(0.5);
  // The ends follow the direction, not the axis. Backwards from x = 100 the box lies 70 to 90
  // along the line; a margin of 2 makes that 68 to 92, hence x = 32 first and 8 second.
  const Case cases[] = {
      {"along x from the origin", {0, 0, 0}, {1, 0, 0}, 1.0, {9, 0, 0, 31, 0, 0}},
      {"backwards from beyond the box", {100, 5, 0}, {-1, 0, 0}, 2.0, {32, 5, 0, 8, 5, 0}},
      // Corners project from (10 - 1) r to (30 + 1) r along the diagonal.
      {"diagonal", {0, 0, 7}, {r, r, 0}, 0.0, {4.5, 4.5, 7, 15.5, 15.5, 7}},
      {"across the box: its width", {20, 0, 0}, {0, 1, 0}, 1.0, {20, -2, 0, 20, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double segment[6];
    get_line_size(box, c.point, c.direction, c.margin, segment);
    ExpectNear(segment, c.want, 6);
  }
}

TEST(MeasureSizesTest, ThePlaneRectangleCoversTheBoxAndWidensAThinSide) {
  const double level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The nine numbers are the plane's two side directions and then its normal, so here the sides
  // measure y and z.
  const double upright[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // the plane x = const
  struct Case {
    const char* name;
    double box[6], point[3];
    const double* frame;
    double least;
    double low[2], high[2];
  };
  // A side that is too thin ends up twice least wide, centred on its middle: 4 to 4.5 has its
  // middle at 4.25 and, with least 1.0, becomes 3.25 to 5.25.
  const Case cases[] = {
      {"a box over a level plane", {10, 20, 5, 30, 60, 9}, {0, 0, 0}, level, 1.0, {10, 20}, {30, 60}},
      {"from the plane's own point", {10, 20, 5, 30, 60, 9}, {15, 25, -3}, level, 1.0, {-5, -5}, {15, 35}},
      {"an upright plane sees y and z", {10, 20, 5, 30, 60, 9}, {0, 0, 0}, upright, 1.0, {20, 5}, {60, 9}},
      {"a flat side widened about its middle", {0, 4, 0, 10, 4.5, 0}, {0, 0, 0}, level, 1.0, {0, 3.25}, {10, 5.25}},
      {"a box seen edge-on, both sides", {3, 3, 0, 3, 3, 8}, {0, 0, 0}, level, 2.0, {1, 1}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double low[2], high[2];
    get_plane_size(c.box, c.point, c.frame, c.least, low, high);
    ExpectNear(low, c.low, 2);
    ExpectNear(high, c.high, 2);
  }
}

TEST(MeasureSizesTest, LengthsConvertBetweenUnitTypesOfOneMeasure) {
  namespace Unit = Kora::Part::Unit;
  auto type = [](const char* name) { return Unit::GetTypeWithName(NULL_TAG, name).GetIndex(); };
  const int mm = type("MilliMeter"), inch = type("Inch"), metre = type("Meter"), kg = type("Kilogram");
  struct Case {
    const char* name;
    int from, to;
    double value;
    int code;
    double want;
  };
  const Case cases[] = {
      {"millimetres to inches", mm, inch, 50.8, 0, 2.0},
      {"inches to millimetres", inch, mm, 2.0, 0, 50.8},
      {"kernel metres to millimetres", metre, mm, 0.254, 0, 254.0},
      {"the same type", inch, inch, 3.5, 0, 3.5},
      {"no such type", -1, mm, 1.0, UNIT_ERR_BAD_TYPE, -7.0},
      {"length into mass", mm, kg, 1.0, UNIT_ERR_MEASURE_MISMATCH, -7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset so that a refused conversion can be seen to leave the output alone: those cases
    // expect -7.0 back.
    double converted = -7.0;
    EXPECT_EQ(UNIT_convert_value(c.from, c.to, c.value, &converted), c.code);
    EXPECT_NEAR(converted, c.want, 1e-9);
  }
}

}  // namespace
