// Sheet analysis: the single face of a one-face body, the body of such a face, and no answer for
// bodies of many faces or for entities that are no solids; host entities of a list of kernel
// bodies, with the display values a body carries taken once.
#include <es_display_words.h>
#include <es_sheets.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <kora/part_files.h>
#include <qx_queries.h>
#include <support/display_values_attribute.h>
#include <support/solids_fixture.h>

#include <vector>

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

// The first face of a body whose surface is of a type, in the body's face order; 4000 takes the
// first face of any type, and a type no face has gives none.
TEST_F(SheetAnalysisTest, FirstFaceOfABodyBySurfaceType) {
  const SolidEntities cylinder = MakeSolids(MakeCylinder(), 3);
  ASSERT_EQ(cylinder.faces.size(), 3u);
  const auto first_of = [&](int type) {
    unsigned int face = 99;
    es7033(&cylinder.body, &type, &face);
    return face;
  };
  const auto first_in_order = [&](int type) {
    for (unsigned int face : cylinder.faces) {
      if (QX_face_ask_type(face) == type) return face;
    }
    return 0u;
  };
  EXPECT_EQ(first_of(4000), cylinder.faces[0]);
  EXPECT_EQ(first_of(QW_CLASS_plane), first_in_order(QW_CLASS_plane));
  EXPECT_EQ(first_of(QW_CLASS_cyl), first_in_order(QW_CLASS_cyl));
  EXPECT_NE(first_of(QW_CLASS_cyl), 0u);
  EXPECT_EQ(first_of(QW_CLASS_sphere), 0u);
}

// The kernel bodies of a tag list and the host tags of an integer list.
int TagList(const std::vector<int>& tags) {
  const int type = QW_CLASS_tag_list, at = 0, n = static_cast<int>(tags.size());
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  KI_pttgli(&list, &at, &n, tags.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return list;
}
std::vector<unsigned int> Hosts(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> values(static_cast<size_t>(n));
  const int first = 1;
  if (n > 0) KI_gtinli(&list, &first, &n, values.data(), &ifail);
  return std::vector<unsigned int>(values.begin(), values.end());
}

class KernelBodyListTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    attdef_ = display_values::DefineAttribute();
  }
  // Gives the kernel body the display values layer, colour, font and width of an entity it had.
  void Carry(int body, const int values[4]) {
    const int type = QW_CLASS_int_list, at = 0, four = 4, no_reals = 0;
    int list = 0, attrib = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    KI_ptinli(&list, &at, &four, values, &ifail);
    KI_creatt(&body, &attdef_, &list, &no_reals, &attrib, &ifail);
    ASSERT_EQ(ifail, 0);
    KI_delent(&list, &ifail);
  }
  int Carried(int body) const {
    int attrib = 0, ifail = 0;
    KI_idaten(&body, &attdef_, &attrib, &ifail);
    return attrib;
  }
  static int Colour(unsigned int entity) {
    int colour = -1;
    es0004(&entity, &colour);
    return colour;
  }
  int attdef_ = 0;
};

TEST_F(KernelBodyListTest, EachBodyGetsItsEntityAtItsPositionAndCarriedValuesOnce) {
  const SolidEntities known = MakeSolids(MakeBlock(), 3);
  const int carrying = MakeBlock(), plain = MakeBlock();
  const int values[4] = {6, 14, 2, 1};
  Carry(carrying, values);
  const int bodies = TagList({known.kernel_body, carrying, plain});
  const int count = 3;
  int hosts = 0;
  es7002(&bodies, &count, &hosts);
  const std::vector<unsigned int> made = Hosts(hosts);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0], known.body);
  EXPECT_EQ(made[1], Look(carrying));
  EXPECT_EQ(made[2], Look(plain));
  int layer = 0, font = 0, width = 0;
  es0003(&made[1], &layer);
  es0012(&made[1], &font);
  es0007(&made[1], &width);
  EXPECT_EQ(std::vector<int>({layer, Colour(made[1]), font, width}), std::vector<int>(values, values + 4));
  EXPECT_EQ(Colour(made[2]), 0);

  // The values were taken: a copy of the body made afterwards has none to apply again.
  EXPECT_EQ(Carried(carrying), 0);
  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(carrying, &copy), 0);
  const int copies = TagList({copy});
  const int one = 1;
  int copy_hosts = 0;
  es7002(&copies, &one, &copy_hosts);
  ASSERT_EQ(Hosts(copy_hosts).size(), 1u);
  EXPECT_EQ(Colour(Hosts(copy_hosts)[0]), 0);
}

// A list shorter than the count: the kernel's failure stops the routine with no list out.
TEST_F(KernelBodyListTest, AFailureLeavesNoList) {
  const int bodies = TagList({MakeBlock()});
  const int count = 2;
  int hosts = -1;
  try {
    es7002(&bodies, &count, &hosts);
  } catch (const std::exception&) {
    // The failure may end through the error exit; the output is the same.
  }
  EXPECT_EQ(hosts, 0);
}

}  // namespace
