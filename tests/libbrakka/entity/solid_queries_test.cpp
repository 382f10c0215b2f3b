// Solid entities found by their user names, flatness of sheet bodies from their faces' surfaces,
// and the modified marks left by the writers of solid entities.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <kora/modl.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <vector>

namespace {

using solids_fixture::SolidEntities;

class SolidQueriesTest : public solids_fixture::SolidsTest {
 protected:
  void TearDown() override {
    RM_clear_modified(part_);
    SolidsTest::TearDown();
  }
  // The block's faces whose plane normal is along z (top and bottom), then one side face.
  void SplitBlockFaces(int block, std::vector<int>* z_faces, int* side) {
    for (int face : KernelFaces(block)) {
      int surf = 0;
      QW_PLANE_sf_s plane;
      ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
      ASSERT_EQ(QW_PLANE_ask(surf, &plane), 0);
      if (std::fabs(plane.basis_set.axis.coord[2]) > 0.5) {
        z_faces->push_back(face);
      } else {
        *side = face;
      }
    }
  }
  // A body entity standing for a sheet body of copies of the faces.
  unsigned int Sheet(const std::vector<int>& faces) {
    int sheet = 0;
    {
      Kora::Part::KernelPartitionScope scope(part_);
      EXPECT_EQ(QW_FACE_make_sheet_body(static_cast<int>(faces.size()), faces.data(), &sheet), 0);
    }
    return MakeSolids(sheet, 0).body;
  }
  // A face normal to z and one normal to y of a 0.1 x 0.05 x 0.05 m block in the part.
  static std::vector<int> TopAndFront(tag_t part) {
    int block = 0;
    {
      Kora::Part::KernelPartitionScope scope(part);
      QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
      EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.05, &frame, &block), 0);
    }
    int top = 0, front = 0;
    for (int face : KernelFaces(block)) {
      int surf = 0;
      QW_PLANE_sf_s plane;
      QW_FACE_ask_surf(face, &surf);
      QW_PLANE_ask(surf, &plane);
      if (std::fabs(plane.basis_set.axis.coord[2]) > 0.5) top = face;
      if (std::fabs(plane.basis_set.axis.coord[1]) > 0.5) front = face;
    }
    return {top, front};
  }
};

TEST_F(SolidQueriesTest, BodiesAndFacesAreFoundByTheirExactNames) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  SolidEntities cyl = MakeSolids(MakeCylinder(), 2);
  unsigned int* found = nullptr;
  int count = -1;
  EXPECT_FALSE(ES_solid_get_body_from_name(part_, Kora::UString("BLOCK"), &found, &count));
  EXPECT_NE(found, nullptr) << "the part has bodies: the array is handed out even with no match";
  EXPECT_EQ(count, 0);
  SM_free(found);

  OM_set_object_name(block.body, "BLOCK");
  OM_set_object_name(cyl.body, "BLOCK");
  OM_set_object_name(block.faces[0], "BLOCK");
  ASSERT_TRUE(ES_solid_get_body_from_name(part_, Kora::UString("BLOCK"), &found, &count));
  EXPECT_EQ(std::vector<unsigned int>(found, found + count), (std::vector<unsigned int>{block.body, cyl.body}));
  SM_free(found);

  EXPECT_FALSE(ES_solid_get_body_from_name(part_, Kora::UString(""), &found, &count));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(ES_solid_get_body_from_name(part_, Kora::UString("block"), &found, &count));
  SM_free(found);

  ASSERT_TRUE(
      ES_solid_find_solid_entity_from_name(part_, Kora::UString("BLOCK"), ES_SOLID_SUBTYPE_FACE, &found, &count));
  EXPECT_EQ(std::vector<unsigned int>(found, found + count), (std::vector<unsigned int>{block.faces[0]}));
  SM_free(found);
  EXPECT_FALSE(ES_solid_find_solid_entity_from_name(part_, Kora::UString("BLOCK"), 9, &found, &count));
  EXPECT_EQ(found, nullptr) << "no entity of the subtype: nothing allocated";
}

TEST_F(SolidQueriesTest, ManyMatchesGrowTheArray) {
  std::vector<unsigned int> bodies;
  for (int i = 0; i < 23; ++i) {
    const unsigned int body = RM_init_entity_with_subtype(OM_create_object(Kora::Solid::BodyClassId), part_, 0);
    OM_set_object_name(body, "PIN");
    bodies.push_back(body);
  }
  unsigned int* found = nullptr;
  int count = 0;
  ASSERT_TRUE(ES_solid_get_body_from_name(part_, Kora::UString("PIN"), &found, &count));
  EXPECT_EQ(std::vector<unsigned int>(found, found + count), bodies);
  SM_free(found);
}

TEST_F(SolidQueriesTest, SheetFlatnessFollowsTheFacesSurfaces) {
  const int block = MakeBlock();
  std::vector<int> z_faces;
  int side = 0;
  SplitBlockFaces(block, &z_faces, &side);
  ASSERT_EQ(z_faces.size(), 2u);
  const double tolerances[2] = {1e-6, 1e-9};
  int status = -1;
  EXPECT_TRUE(ES_solid_is_sheet_body_flat(Sheet({z_faces[0]}), tolerances, &status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ES_solid_is_sheet_body_flat(Sheet(z_faces), tolerances, &status)) << "parallel planes are flat";
  EXPECT_FALSE(ES_solid_is_sheet_body_flat(Sheet({z_faces[0], side}), tolerances, &status));
  EXPECT_EQ(status, 0);
  // A loose angular tolerance (cos 90 degrees) accepts the perpendicular side.
  const double loose[2] = {1e-6, 1.0};
  EXPECT_TRUE(ES_solid_is_sheet_body_flat(Sheet({z_faces[0], side}), loose, &status));

  // A cylinder's side face boxes with three long edges.
  const int cyl = MakeCylinder();
  std::vector<int> curved;
  for (int face : KernelFaces(cyl)) {
    int surf = 0;
    int surf_class = 0;
    QW_FACE_ask_surf(face, &surf);
    QW_ENTITY_ask_class(surf, &surf_class);
    if (surf_class != QW_CLASS_plane) curved.push_back(face);
  }
  ASSERT_EQ(curved.size(), 1u);
  EXPECT_FALSE(ES_solid_is_sheet_body_flat(Sheet(curved), loose, &status));
  EXPECT_EQ(status, 0);
  // Within a length tolerance (model units) larger than the cylinder, no edge is long: every face
  // is skipped.
  const double coarse[2] = {1000.0, 1e-9};
  EXPECT_TRUE(ES_solid_is_sheet_body_flat(Sheet(curved), coarse, &status));

  const unsigned int empty = RM_init_entity_with_subtype(OM_create_object(Kora::Solid::BodyClassId), part_, 0);
  EXPECT_FALSE(ES_solid_is_sheet_body_flat(empty, tolerances, &status));
  EXPECT_EQ(status, 1) << "no kernel body, no faces";
}

TEST_F(SolidQueriesTest, SheetFlatnessMeasuresLengthsInModelUnits) {
  // Two perpendicular 100 x 50 mm faces: both boxes have two edges longer than 0.2 mm.
  const std::vector<int> faces = TopAndFront(part_);
  const double tolerances[2] = {0.2, 1e-9};
  int status = -1;
  EXPECT_FALSE(ES_solid_is_sheet_body_flat(Sheet(faces), tolerances, &status));
  EXPECT_EQ(status, 0);

  // The same kernel faces in an inch part are 3.94 x 1.97 in: within 4 in nothing is long.
  const tag_t inch = PART_create("solid_queries_inch", PART_UNITS_INCH);
  const std::vector<int> inch_faces = TopAndFront(inch);
  int sheet = 0;
  {
    Kora::Part::KernelPartitionScope scope(inch);
    ASSERT_EQ(QW_FACE_make_sheet_body(2, inch_faces.data(), &sheet), 0);
  }
  auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  const unsigned int inch_sheet = RM_init_entity_with_subtype(body, inch, ES_SOLID_SUBTYPE_BODY);
  es_solid_store_gemkor_tag(body, sheet);
  const double four_inches[2] = {4.0, 1e-9};
  EXPECT_TRUE(ES_solid_is_sheet_body_flat(inch_sheet, four_inches, &status));
  const double one_inch[2] = {1.0, 1e-9};
  EXPECT_FALSE(ES_solid_is_sheet_body_flat(inch_sheet, one_inch, &status));
  EXPECT_EQ(status, 0);
}

TEST_F(SolidQueriesTest, ASheetIsClosedWhenNoEdgeHasASingleFin) {
  const int cylinder = MakeCylinder();
  std::vector<int> side;
  for (int face : KernelFaces(cylinder)) {
    int surf = 0, surf_class = 0;
    QW_FACE_ask_surf(face, &surf);
    QW_ENTITY_ask_class(surf, &surf_class);
    if (surf_class == QW_CLASS_cyl) side.push_back(face);
  }
  ASSERT_EQ(side.size(), 1u);
  // The seam edge of the side face has two fins on that one face: it borders nothing.
  EXPECT_TRUE(ES_solid_is_sheet_body_closed(Sheet(KernelFaces(cylinder))));
  EXPECT_FALSE(ES_solid_is_sheet_body_closed(Sheet(side))) << "the end circles are open borders";
  const int block = MakeBlock();
  EXPECT_TRUE(ES_solid_is_sheet_body_closed(Sheet(KernelFaces(block))));
  EXPECT_FALSE(ES_solid_is_sheet_body_closed(Sheet({KernelFaces(block)[0]})));
  EXPECT_FALSE(ES_solid_is_sheet_body_closed(MakeSolids(MakeCylinder(), 3).body)) << "a solid is no sheet";
  EXPECT_FALSE(ES_solid_is_sheet_body_closed(NULL_TAG));
}

TEST_F(SolidQueriesTest, WritersMarkTheEntityModified) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  RM_clear_modified(part_);
  const int kernel_tag = block.kernel_body;
  es7011(&block.body, &kernel_tag);
  EXPECT_TRUE(RM_is_modified(block.body));
  const unsigned int extra = RM_init_entity_with_subtype(OM_create_object(Kora::Solid::EdgeClassId), part_, 3);
  RM_clear_modified(part_);
  ES_add_extra_element(block.body, extra);
  EXPECT_TRUE(RM_is_modified(block.body));
  RM_clear_modified(part_);
  ES_remove_extra_element(block.body, extra);
  EXPECT_TRUE(RM_is_modified(block.body));
}

}  // namespace
