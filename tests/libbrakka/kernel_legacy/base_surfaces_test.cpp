// Host surface subtypes of solid faces and the walk from offset faces down to their base faces.
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_types.h>
#include <kernel/kernel_tag_table.h>
#include <kora/face_offsets.h>
#include <kora/part_files.h>
#include <qx_blends.h>
#include <qx_queries.h>
#include <qx_surfaces.h>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidEntities;

class BaseSurfacesTest : public solids_fixture::SolidsTest {
 protected:
  SolidEntities Solid(int kernel_body) { return MakeSolids(kernel_body, ++body_id_); }
  static tag_t FaceOfType(const SolidEntities& solid, int type) {
    for (tag_t f : solid.faces) {
      if (QX_face_ask_type(f) == type) return f;
    }
    return NULL_TAG;
  }
  // The single face of a sheet offset from the face by the distance (metres).
  tag_t OffsetOf(tag_t face, double distance) {
    int sheet = 0;
    {
      Kora::Part::KernelPartitionScope scope(part_);
      EXPECT_EQ(QW_BODY_create_sheet_offset(QX_ask_ptag_of_qk_eid(face), distance, &sheet), 0);
    }
    return Solid(sheet).faces.at(0);
  }
  int Sphere() {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{0, 0.5, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_sphere(0.05, &frame, &body), 0);
    return body;
  }
  static int Subtype(tag_t face) {
    int subtype = -1;
    qxpsus(&face, &subtype);
    return subtype;
  }
  static tag_t Base(tag_t entity) {
    tag_t base = 1;
    qxbase(&entity, &base);
    return base;
  }
  int body_id_ = 0;
};

TEST_F(BaseSurfacesTest, SubtypesOfFacesByTheirSurfaces) {
  const SolidEntities block = Solid(MakeBlock());
  const SolidEntities cylinder = Solid(MakeCylinder());
  const SolidEntities sphere = Solid(Sphere());
  const tag_t side = FaceOfType(cylinder, QW_CLASS_cyl);
  const tag_t bare_offset = OffsetOf(side, 0.01);
  const tag_t based_offset = OffsetOf(side, 0.02);
  ES_FACE_set_offset_data(based_offset, side, 20.0);
  ASSERT_EQ(QX_face_ask_type(bare_offset), QW_CLASS_offset);

  const struct {
    const char* name;
    tag_t face;
    int subtype;
  } cases[] = {
      {"plane", block.faces[0], 22},
      {"cylinder", side, 16},
      {"sphere", sphere.faces[0], 18},
      // Without a base face an offset face is answered by the surface it is offset from.
      {"offset without a base face", bare_offset, 16},
      {"offset with a base face", based_offset, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.face, NULL_TAG);
    EXPECT_EQ(Subtype(c.face), c.subtype);
  }
}

TEST_F(BaseSurfacesTest, ChainsOfOffsetsEndAtTheirFirstFaceThatIsNoOffset) {
  const SolidEntities block = Solid(MakeBlock());
  const tag_t plane = FaceOfType(block, QW_CLASS_plane);
  const tag_t once = OffsetOf(plane, 0.01);
  const tag_t twice = OffsetOf(once, 0.01);
  ES_FACE_set_offset_data(once, plane, 10.0);
  ES_FACE_set_offset_data(twice, once, 10.0);

  EXPECT_EQ(Base(plane), NULL_TAG);
  EXPECT_EQ(Base(once), plane);
  EXPECT_EQ(Base(twice), plane);

  // An offset face of the chain that lost its base face is answered by its kernel base, a plane:
  // the walk ends there.
  ES_FACE_set_offset_data(once, NULL_TAG, 0.0);
  EXPECT_EQ(Subtype(once), 22);
  EXPECT_EQ(Base(twice), once);
}

TEST_F(BaseSurfacesTest, ALoopOfOffsetFacesHasNoBase) {
  const SolidEntities cylinder = Solid(MakeCylinder());
  const tag_t side = FaceOfType(cylinder, QW_CLASS_cyl);
  const tag_t a = OffsetOf(side, 0.01), b = OffsetOf(side, 0.02);
  ES_FACE_set_offset_data(a, b, 10.0);
  ES_FACE_set_offset_data(b, a, -10.0);
  EXPECT_EQ(Base(a), NULL_TAG);
  EXPECT_EQ(Base(b), NULL_TAG);
  // Neither has a base, so each is answered by its kernel base surface.
  EXPECT_EQ(Subtype(a), 16);
}

}  // namespace
