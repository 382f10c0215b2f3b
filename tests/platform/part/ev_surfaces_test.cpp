// Surface evaluators of kernel faces: the face's parameter box and periods, points in the model
// units of the part whose kernel data holds the face (its main or a stored partition), and
// refusal of tags that are no faces.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/ev_surfaces.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_partitions.h>
#include <platform/gemkor/memory_frustrum.h>

#include <cmath>
#include <string>

namespace {

// Makes evaluators from face tags and checks their boxes, periods and points against the kernel's
// data and the part's units. Bodies are built in metres inside a part's partition or moved there,
// and a face is then picked by the class of its surface. The evaluator must find the part from the
// face alone. TearDown expects no live evaluator, so each one obtained has to be given back with
// evsrff.
class EvSurfacesTest : public KernelTest {
 protected:
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    EXPECT_EQ(EVS__ask_n_live(), 0);
    KernelTest::TearDown();
  }
  static tag_t Part(PART_units_t units) {
    static int n = 0;
    return PART_create(("ev_surfaces_" + std::to_string(++n)).c_str(), units);
  }
  // The face of the body whose surface is of the class.
  static int FaceOfClass(int body, int surface_class) {
    // Returns the first match, or 0 when no face has such a surface. A cylinder body has one
    // cylindrical face among its planar ends.
    for (int face : faces_of(body)) {
      int surf = 0, klass = 0;
      QW_FACE_ask_surf(face, &surf);
      QW_ENTITY_ask_class(surf, &klass);
      if (klass == surface_class) return face;
    }
    return 0;
  }
};

TEST_F(EvSurfacesTest, PointsComeInTheModelUnitsOfThePartHoldingTheFace) {
  for (PART_units_t units : {PART_UNITS_MM, PART_UNITS_INCH}) {
    const tag_t part = Part(units);
    int body = 0;
    {
      // The scope has ended before the evaluator is made, so the units have to come from where the
      // face is held.
      Kora::Part::KernelPartitionScope scope(part);
      body = cylinder(0.02, 0.08);
    }
    const int face = FaceOfClass(body, QW_CLASS_cyl);
    ASSERT_NE(face, 0);
    SURF* surface = ev70u0p(&face);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->surface_type, EVS_SURFACE_CYLINDER);
    double box[4];
    evsrfp(surface, box);
    double face_box[4];
    ASSERT_EQ(QW_FACE_find_uvbox(face, face_box), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], face_box[i]);
    EXPECT_EQ(surface->closure[0] + surface->closure[1], 1) << "one periodic direction";
    // The test does not assume which parameter is the angle; it takes the direction flagged as
    // closed.
    const int periodic = surface->closure[0] == 1 ? 0 : 1;
    EXPECT_NEAR(surface->period[periodic], 2 * M_PI, 1e-9);

    // Every point lies on the radius of 20 mm (0.787... in) about the z axis.
    const double radius = units == PART_UNITS_MM ? 20.0 : 0.02 / 0.0254;
    double point[3];
    // The box lists low and high of the first parameter, then of the second, so entries 0 and 2
    // form the low corner.
    ASSERT_TRUE(EVS_ask_point(surface, box[0], box[2], point));
    EXPECT_NEAR(std::hypot(point[0], point[1]), radius, 1e-9) << units;
    evsrff(surface);
  }
}

TEST_F(EvSurfacesTest, AFaceInAStoredPartitionTakesItsPartsUnits) {
  const tag_t part = Part(PART_UNITS_INCH);
  int id = 0, partition = 0;
  ASSERT_EQ(PART_create_partition(part, PART_PARTITION_TYPE_LATENT_BODY, &id, &partition), 0);
  // A cube of one inch given in metres, created outside the stored partition and moved into it by
  // the next call. Every face is a unit square in the part's units, so it does not matter which
  // plane is found.
  const int body = block(0.0254, 0.0254, 0.0254);
  ASSERT_EQ(QW_BODY_change_partition(body, partition), 0);
  const int face = FaceOfClass(body, QW_CLASS_plane);
  SURF* surface = ev70u0p(&face);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->surface_type, EVS_SURFACE_PLANE);
  EXPECT_EQ(surface->closure[0] + surface->closure[1], 0);
  double box[4];
  evsrfp(surface, box);
  double low[3], high[3];
  // Opposite corners of the parameter box are opposite corners of the square, hence a distance of
  // sqrt(2), about 1.414.
  ASSERT_TRUE(EVS_ask_point(surface, box[0], box[2], low));
  ASSERT_TRUE(EVS_ask_point(surface, box[1], box[3], high));
  EXPECT_NEAR(std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]), std::sqrt(2.0), 1e-9)
      << "the diagonal of a one-inch square face";
  evsrff(surface);
}

TEST_F(EvSurfacesTest, TagsThatAreNoFacesHaveNoEvaluator) {
  const int body = block(0.01, 0.01, 0.01);
  const int edge = edges_of(body)[0];
  const int nothing = 0;
  // A tag that this test never created, as opposed to the live body and edge above.
  const int dead = 999999;
  EXPECT_EQ(ev70u0p(&body), nullptr);
  EXPECT_EQ(ev70u0p(&edge), nullptr);
  EXPECT_EQ(ev70u0p(&nothing), nullptr);
  EXPECT_EQ(ev70u0p(&dead), nullptr);
  EXPECT_EQ(ev70u0p(nullptr), nullptr);
  // Freeing a null evaluator is accepted; the live count in TearDown then shows that the refusals
  // left nothing behind.
  evsrff(nullptr);
}

}  // namespace
