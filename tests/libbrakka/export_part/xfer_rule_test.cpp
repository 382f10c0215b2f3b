// The transfer rule of selections of curves, points, sketches, groups and other objects.
#include <kora/toler.h>

#include <functional>

#include "export_part_fixture.h"

namespace {

// Pins the rule number that RuleOf gives for a selection. In the expected values, 2 stands for an
// empty selection or one with a body in it, 3 and 4 for curves and points that do or do not share
// a plane, 5 and 6 for the same split once sketches are selected too, and 7 and 8 for sketches
// alone. Each test creates its geometry in the fixture's part and passes the tags on, and the
// cases differ mainly in where that geometry lies.
class XferRule : public ExportPartTest {};

TEST_F(XferRule, CurvesAndPointsAreClassifiedByTheirPlane) {
  struct Case {
    const char* what;
    // A function, so that the objects of a case are created only when the loop reaches it.
    std::function<std::vector<tag_t>()> selection;
    int rule;
  };
  // The identity matrix puts the arcs below in the plane z = 0.
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {0, 0, 0};
  const Case cases[] = {
      {"nothing selected", [] { return std::vector<tag_t>{}; }, 2},
      {"a line and one point off it",
       [&] {
         return std::vector<tag_t>{Line({0, 0, 0}, {1, 0, 0}), Point(5, 5, 5)};
       },
       3},
      {"a line and two points off its plane",
       [&] {
         // The line and (0,1,0) fix the plane z = 0, and (0,0,1) lies 1 away from it.
         return std::vector<tag_t>{Line({0, 0, 0}, {1, 0, 0}), Point(0, 1, 0), Point(0, 0, 1)};
       },
       4},
      {"a line and points that all lie near its start",
       [&] {
         return std::vector<tag_t>{Line({0, 0, 0}, {1, 0, 0}), Point(0, 0, 0), Point(1e-7, 0, 0)};
       },
       3},
      {"four points in one plane, the first two equal",
       [&] {
         // The two equal points fix no direction, so the plane has to come from (1,0,0) and
         // (0,1,0). The last point has z = 0 and lies in it.
         return std::vector<tag_t>{Point(0, 0, 0), Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(3, 4, 0)};
       },
       3},
      {"four points not in one plane",
       [&] {
         return std::vector<tag_t>{Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)};
       },
       4},
      {"an arc and a point in its plane",
       [&] {
         return std::vector<tag_t>{CURVE_create_arc(part_, matrix, centre, 2.0, 0.0, 3.0), Point(7, 8, 0)};
       },
       3},
      {"an arc and a line leaving its plane",
       [&] {
         return std::vector<tag_t>{CURVE_create_arc(part_, matrix, centre, 2.0, 0.0, 3.0), Line({0, 0, 0}, {0, 0, 1})};
       },
       4},
      {"two lines crossing in a plane",
       [&] {
         // The directions (1,0,0) and (0,1,1) span the plane y = z, so the common plane need not
         // be a coordinate plane.
         return std::vector<tag_t>{Line({0, 0, 0}, {1, 0, 0}), Line({0, 0, 0}, {0, 1, 1})};
       },
       3},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleOf(c.selection()), c.rule) << c.what;
}

TEST_F(XferRule, AnUnsupportedObjectDecidesTheRuleWhateverElseIsSelected) {
  const solids_fixture::SolidEntities solids = MakeSolids(MakeBlock(), 1);
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  const tag_t curve = Line({0, 0, 0}, {0, 1, 0});
  // Puts one of the two lines into a sketch, so the first selection mixes a loose curve, a body
  // and a sketch curve, and the body still decides.
  Sketch("S1", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {curve});
  EXPECT_EQ(RuleOf({line, solids.body, curve}), 2);
  EXPECT_EQ(RuleOf({Group({line, solids.body})}), 2) << "a group's members count";
  EXPECT_EQ(RuleOf({Occurrence(solids.body)}), 2) << "an occurrence stands for its prototype";
}

TEST_F(XferRule, SketchesAreTestedAgainstThePlaneOfEachOther) {
  const tag_t a = Line({0, 0, 0}, {1, 0, 0});
  const tag_t b = Line({0, 0, 5}, {1, 0, 5});
  const tag_t c = Line({0, 0, 0}, {0, 1, 0});
  Sketch("BASE", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {a});
  // Same axes as BASE but 5 higher, so comparing normals alone would not tell the two apart.
  Sketch("LIFTED", {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {b});
  // The axes are turned and the origin is moved, yet the normal is still (0,0,1) and z is 0: the
  // same plane as BASE.
  Sketch("BESIDE", {0, 1, 0}, {-1, 0, 0}, {4, 4, 0}, {c});
  EXPECT_EQ(RuleOf({a}), 7) << "a curve of a sketch brings the sketch";
  EXPECT_EQ(RuleOf({Group({a})}), 7) << "a group of one sketch's curves is that sketch";
  EXPECT_EQ(RuleOf({a, c}), 7) << "sketches in one plane";
  EXPECT_EQ(RuleOf({a, b}), 8) << "parallel sketches on distinct planes";
}

TEST_F(XferRule, CurvesWithSketchesNeedTheSketchesInTheirPlane) {
  const tag_t in_sketch = Line({0, 0, 0}, {1, 0, 0});
  const tag_t off_sketch = Line({0, 0, 3}, {1, 0, 3});
  Sketch("IN", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {in_sketch});
  Sketch("OFF", {1, 0, 0}, {0, 1, 0}, {0, 0, 3}, {off_sketch});
  // These three points are not on one line, so they fix the plane z = 0 without help from a
  // sketch.
  const tag_t p1 = Point(2, 0, 0), p2 = Point(0, 2, 0), p3 = Point(2, 2, 0);
  const tag_t high = Point(0, 0, 9);
  EXPECT_EQ(RuleOf({p1, p2, p3, in_sketch}), 5);
  EXPECT_EQ(RuleOf({p1, p2, p3, off_sketch}), 6);
  EXPECT_EQ(RuleOf({p1, p2, p3, in_sketch, off_sketch}), 6) << "every sketch must lie in the plane";
  EXPECT_EQ(RuleOf({p1, p2, high, p3, in_sketch}), 6) << "curves not in one plane with a sketch";
  // A line alone leaves its plane open: the sketch holding it decides.
  EXPECT_EQ(RuleOf({Line({0, 0, 0}, {0, 3, 0}), in_sketch}), 5);
  EXPECT_EQ(RuleOf({Line({0, 0, 0}, {0, 0, 3}), in_sketch}), 6);
  // So do lines on one line, and points on one line.
  EXPECT_EQ(RuleOf({Line({0, 0, 0}, {0, 3, 0}), Line({0, 4, 0}, {0, 6, 0}), in_sketch}), 5);
  EXPECT_EQ(RuleOf({Line({0, 0, 0}, {0, 0, 3}), Line({0, 0, 4}, {0, 0, 6}), in_sketch}), 6);
  EXPECT_EQ(RuleOf({Point(1, 1, 0), Point(2, 2, 0), Point(3, 3, 0), in_sketch}), 5);
  // The four points do share a plane, x = y, but the sketch lies in z = 0, so the answer is 6.
  EXPECT_EQ(RuleOf({Point(1, 1, 0), Point(2, 2, 0), Point(3, 3, 0), Point(0, 0, 1), in_sketch}), 6);
}

}  // namespace
