// Host solids of imported kernel bodies and the faces and edges the builder gives a solid: order,
// colours, the solid's display settings, grid counts taken from a face, and failures as status.
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/qx_att.h>
#include <gtest/gtest.h>
#include <kernel/legacy/solid_subentities.h>
#include <kora/es_entity_display.h>
#include <kora/rm_object_display.h>
#include <kora/context.h>
#include <kora/sm.h>

#include <vector>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

std::vector<unsigned int> Faces(unsigned int solid) {
  int n = 0;
  unsigned int* tags = nullptr;
  ES_solid_ask_faces(solid, false, &n, &tags);
  std::vector<unsigned int> out(tags, tags + n);
  SM_free(tags);
  return out;
}

std::vector<unsigned int> Edges(unsigned int solid) {
  int n = 0;
  unsigned int* tags = nullptr;
  ES_solid_ask_edges(solid, false, &n, &tags);
  std::vector<unsigned int> out(tags, tags + n);
  SM_free(tags);
  return out;
}

class SolidSubentitiesTest : public SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part(part_);
  }
};

// 6 faces and 12 edges of a block, the faces made first, each the host entity of its kernel tag and
// showing its solid's colour, translucency, shading and face analysis: for an imported body (with
// its colour attribute or without) and for a solid made of a kernel body (qxsubb through es7000).
TEST_F(SolidSubentitiesTest, SolidsGetTheirFacesThenTheirEdges) {
  enum Maker { kImport, kImportColoured, kExisting };
  for (const Maker maker : {kImport, kImportColoured, kExisting}) {
    SCOPED_TRACE(maker);
    const int block = MakeBlock();
    if (maker == kImportColoured) {
      ASSERT_EQ(QX_ATT_set_body_color(block, 42), 0);
    }
    unsigned int solid = 0;
    if (maker == kExisting) {
      es7000(&block, &solid);
    } else {
      es_ftn_create_import_solid(&block, &solid);
    }
    ASSERT_NE(solid, 0u);
    EXPECT_EQ(Look(block), solid);
    int colour = -1;
    ES_read_solid_color(solid, &colour);
    EXPECT_EQ(colour, maker == kImportColoured ? 42 : 0);
    const std::vector<unsigned int> faces = Faces(solid);
    const std::vector<unsigned int> edges = Edges(solid);
    ASSERT_EQ(faces.size(), 6u);
    ASSERT_EQ(edges.size(), 12u);
    unsigned int last_face = 0;
    for (int kernel_face : KernelFaces(block)) {
      const unsigned int face = Look(kernel_face);
      ASSERT_NE(face, 0u);
      if (face > last_face) last_face = face;
      EXPECT_EQ(ES_ask_color_with_inheritance(face), ES_COLOR_INHERIT_FROM_BODY);
      int translucency = 0;
      ES_ask_translucency_with_inheritance(face, &translucency);
      EXPECT_EQ(translucency, ES_TRANSLUCENCY_INHERITED);
      EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face), ES_partial_shading_inherited);
      EXPECT_EQ(ES_ask_face_analysis_with_inheritance(face), ES_face_analysis_inherited);
    }
    for (int kernel_edge : KernelEdges(block)) {
      const unsigned int edge = Look(kernel_edge);
      ASSERT_NE(edge, 0u);
      EXPECT_GT(edge, last_face);
      EXPECT_EQ(ES_ask_color_with_inheritance(edge), colour);
    }
  }
}

// The settings of an existing solid reach every sub-entity the builder makes for it.
TEST_F(SolidSubentitiesTest, SubentitiesTakeTheSolidsDisplaySettings) {
  const int block = MakeBlock();
  unsigned int solid = 0;
  ES_create_def_solid_subentity(ES_SOLID_SUBTYPE_BODY, 0, block, &solid);
  ES_set_layer(solid, 17);
  ES_write_blank_status(solid, 1);
  ES_write_width(solid, RM_OBJECT_WIDTH_THICK);
  ES_write_font(solid, 2);
  ASSERT_EQ(Kora::QX::BuildSolidSubentities(solid, block, ES_create_def_solid_subentity), 0);
  std::vector<unsigned int> all = Faces(solid);
  const std::vector<unsigned int> edges = Edges(solid);
  all.insert(all.end(), edges.begin(), edges.end());
  ASSERT_EQ(all.size(), 18u);
  for (unsigned int entity : all) {
    EXPECT_EQ(ES_ask_entity_layer(entity), 17);
    EXPECT_TRUE(ES_is_blanked(entity));
    EXPECT_EQ(ES_ask_line_width(entity), RM_OBJECT_WIDTH_THICK);
    EXPECT_EQ(ES_ask_line_font(entity), 2);
  }
}

// A creator that gives the second face it makes grid counts of its own, as a face carrying them
// from elsewhere would have.
int g_faces_made = 0;
void CreatorWithFaceCounts(int subtype, int colour, int kernel_tag, unsigned int* entity) {
  ES_create_def_solid_subentity(subtype, colour, kernel_tag, entity);
  if (subtype == ES_SOLID_SUBTYPE_FACE && ++g_faces_made == 2) {
    const int counts[2] = {3, 4};
    ES_write_grid_counts(*entity, counts);
  }
}

TEST_F(SolidSubentitiesTest, SolidWithoutGridCountsTakesThoseOfItsFirstFaceWithSome) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own);
    const int block = MakeBlock();
    unsigned int solid = 0;
    ES_create_def_solid_subentity(ES_SOLID_SUBTYPE_BODY, 0, block, &solid);
    const int zero[2] = {0, 0};
    const int five[2] = {5, 5};
    ES_write_grid_counts(solid, own ? five : zero);
    g_faces_made = 0;
    ASSERT_EQ(Kora::QX::BuildSolidSubentities(solid, block, CreatorWithFaceCounts), 0);
    int counts[2] = {-1, -1};
    ES_read_grid_counts(solid, counts);
    EXPECT_EQ(counts[0], own ? 5 : 3);
    EXPECT_EQ(counts[1], own ? 5 : 4);
  }
}

// A kernel failure comes back as its kernel code, not as a host error.
TEST_F(SolidSubentitiesTest, KernelFailureIsTheStatus) {
  const int block = MakeBlock();
  unsigned int solid = 0;
  ES_create_def_solid_subentity(ES_SOLID_SUBTYPE_BODY, 0, block, &solid);
  const int not_a_body = 999999;
  const int status = Kora::QX::BuildSolidSubentities(solid, not_a_body, ES_create_def_solid_subentity);
  EXPECT_NE(status, 0);
  EXPECT_LT(status, 820000);
  EXPECT_TRUE(Faces(solid).empty());
}

}  // namespace
