// Sheet analysis: the single face of a one-face body, the body of such a face, and no answer for
// bodies of many faces or for entities that are no solids.
#include <es_sheets.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <kora/part_files.h>
#include <support/solids_fixture.h>

namespace {

using solids_fixture::SolidEntities;

class SheetAnalysisTest : public solids_fixture::SolidsTest {
 protected:
  // A one-face sheet copied from the first face of a block.
  SolidEntities MakeSheet() {
    const std::vector<int> faces = KernelFaces(MakeBlock());
    int sheet = 0;
    int ifail = 0;
    KI_crshfa(&faces[0], &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    return MakeSolids(sheet, 7);
  }
};

TEST_F(SheetAnalysisTest, OneFaceBodyAnswersItsFace) {
  SolidEntities sheet = MakeSheet();
  ASSERT_EQ(sheet.faces.size(), 1u);
  unsigned int entity = sheet.body;
  unsigned int face = 99;
  int flag = -1;
  es7034(&entity, &face, &flag);
  EXPECT_EQ(entity, sheet.body);
  EXPECT_EQ(face, sheet.faces[0]);
  EXPECT_EQ(flag, 1);

  // Asked of the face, the entity becomes its body.
  entity = sheet.faces[0];
  es7034(&entity, &face, &flag);
  EXPECT_EQ(entity, sheet.body);
  EXPECT_EQ(face, sheet.faces[0]);
  EXPECT_EQ(flag, 1);
}

TEST_F(SheetAnalysisTest, ManyFacesOrNoSolidGiveNoFace) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  unsigned int entity = block.body;
  unsigned int face = 99;
  int flag = -1;
  es7034(&entity, &face, &flag);
  EXPECT_EQ(entity, block.body);
  EXPECT_EQ(face, 0u);
  EXPECT_EQ(flag, 0);

  // A face of the block: its body, no flag.
  entity = block.faces[2];
  es7034(&entity, &face, &flag);
  EXPECT_EQ(entity, block.body);
  EXPECT_EQ(face, block.faces[2]);
  EXPECT_EQ(flag, 0);

  // An edge, and an object that is no solid, are left alone.
  for (unsigned int other : {block.edges[0], MakeRef(0, 0)->askTag()}) {
    entity = other;
    face = 99;
    flag = -1;
    es7034(&entity, &face, &flag);
    EXPECT_EQ(entity, other);
    EXPECT_EQ(face, 0u);
    EXPECT_EQ(flag, 0);
  }
}

}  // namespace
