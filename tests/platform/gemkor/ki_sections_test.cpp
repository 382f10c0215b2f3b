// The section of bodies by a plane: pieces in front of and behind it with their volumes, the body's
// own tag kept as its first piece, the faces on the plane, a plane that misses, a sheet as the
// tool, the body's attributes on its new pieces, and the failures that leave the bodies whole; a
// sheet subtracted from a solid splits it.
#include <gemkor/ki.h>
#include <gemkor/ki_sections.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Cuts blocks with a plane or a sheet and checks the pieces that come out. Tests build blocks,
// planes and sheets through the helpers, wrap bodies in tag lists and pass a list and a tool to
// Section, which gathers the outputs of sectby in one Result. Tags unpacks the returned lists,
// while Volume, Owner and Alive ask the kernel about what they hold. The cut changes the given
// bodies in place, so a tag made before the call names a piece afterwards, and a test that needs a
// whole block makes a new one.
class SectionTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    KI_disable_qw_error_handler();
  }
  // A block of the sizes, centred on (ox, oy) and standing on z = oz.
  static int Block(double x, double y, double z, double ox = 0, double oy = 0, double oz = 0) {
    // The frame is the origin, the z axis and the x direction, so the block fills z from oz to oz
    // + z and reaches half of x and y to either side of (ox, oy).
    QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
    return body;
  }
  // The sign of nz decides which side of the plane counts as front: 1 puts the material above z in
  // front, -1 the material below it.
  static int Plane(double z, double nz) {
    const double point[3] = {0, 0, z}, normal[3] = {0, 0, nz};
    int plane = 0, ifail = -1;
    KI_crplsu(point, normal, &plane, &ifail);
    EXPECT_EQ(ifail, 0);
    return plane;
  }
  // A square sheet on the plane, 10 wide.
  static int Sheet(int plane) {
    const int type = 10002, at = 0, two = 2, n = 2;
    const double range[2] = {-5, 5};
    int lists[2] = {0, 0}, ifail = -1;
    // Both lists get the same range, -5 to 5, which makes the sheet square. They are passed next
    // to the two options in the same order, one list for each option.
    for (int& list : lists) {
      KI_crlist(&type, &list, &ifail);
      KI_ptrlli(&list, &at, &two, range, &ifail);
    }
    const int options[2] = {15801, 15802};
    int sheet = 0;
    KI_crbyge(&plane, &n, options, lists, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet;
  }
  // An empty vector still yields a real list with nothing in it, because the put is skipped when n
  // is 0. The empty-list failure case depends on that.
  static int TagList(const std::vector<int>& tags) {
    const int type = 10003, at = 0, n = static_cast<int>(tags.size());
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    if (n > 0) KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    return list;
  }
  // Asks for the length first and sizes the vector from it, since KI_gttgli writes into the
  // caller's array. Reading starts at position 1, not 0.
  static std::vector<int> Tags(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gttgli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  // The answer starts as false, so an entity the kernel does not confirm reads as dead.
  static bool Alive(int entity) {
    QW_LOGICAL_t is = QW_LOGICAL_false;
    QW_ENTITY_is(entity, &is);
    return is == QW_LOGICAL_true;
  }
  // For a solid the amount is its volume, so a whole 2 x 2 x 2 block gives 8.
  static double Volume(int body) {
    QW_TOPOL_eval_mass_props_o_s options;
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, &options, &props), 0);
    return props.amount;
  }
  // Goes up from a face to the body that holds it, which lets a test tell which piece a section
  // face ended up on.
  static int Owner(int face) {
    const int body_class = 5006;
    int body = 0, ifail = -1;
    KI_idscen(&face, &body_class, &body, &ifail);
    EXPECT_EQ(ifail, 0);
    return body;
  }
  // The failure code starts at -1, so a call that never wrote it cannot pass for a success, which
  // is 0.
  struct Result {
    int front = 0, back = 0, pieces = 0, n_pieces = 0, ifail = -1;
  };
  // The first argument is the tag of a list of bodies, not of a body; the tool is the bare tag of
  // a plane or a sheet body.
  static Result Section(int bodies, int tool) {
    Result r;
    sectby(&bodies, &tool, &r.front, &r.back, &r.pieces, &r.n_pieces, &r.ifail);
    return r;
  }
};

TEST_F(SectionTest, APlaneOrItsSheetCutsABlockIntoAFrontAndABackPiece) {
  // The block is made anew in each round because the cut of the round before has changed its body.
  // The sheet is 10 wide against a block 2 wide, so it cuts right through and must give the same
  // result as the endless plane.
  for (bool as_sheet : {false, true}) {
    SCOPED_TRACE(as_sheet ? "sheet" : "plane");
    const int block = Block(2, 2, 2);
    const int plane = Plane(0.5, 1);
    const int tool = as_sheet ? Sheet(plane) : plane;
    const Result r = Section(TagList({block}), tool);
    ASSERT_EQ(r.ifail, 0);
    const std::vector<int> front = Tags(r.front), back = Tags(r.back), faces = Tags(r.pieces);
    ASSERT_EQ(front.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    // The block keeps its tag as the piece above the plane, where the normal points.
    EXPECT_EQ(front[0], block);
    // The block stands from z = 0 to 2 and is cut at 0.5: 2 x 2 x 1.5 = 6 above and 2 x 2 x 0.5 =
    // 2 below.
    EXPECT_NEAR(Volume(front[0]), 6.0, 1e-6);
    EXPECT_NEAR(Volume(back[0]), 2.0, 1e-6);
    // One face on the plane for each piece, the front piece's first.
    ASSERT_EQ(r.n_pieces, 2);
    ASSERT_EQ(faces.size(), 2u);
    // Both faces lie at the same place, so only the owning body tells them apart.
    EXPECT_EQ(Owner(faces[0]), front[0]);
    EXPECT_EQ(Owner(faces[1]), back[0]);
  }
}

TEST_F(SectionTest, ANewPieceCarriesTheBodysAttributes) {
  // The definition allows the attribute on bodies and gives it a single integer field, which can
  // hold several values.
  const int owners[] = {QW_CLASS_body};
  const int fields[] = {QW_ATTRIB_field_integer_c};
  QW_ATTDEF_sf_s sf;
  sf.name = "TEST/SECTION_VALUES";
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  sf.n_fields = 1;
  sf.field_types = fields;
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_create(&sf, &attdef), 0);
  const int block = Block(2, 2, 2);
  const int values[] = {4, 5, 6};
  int attrib = 0, ifail = -1;
  ASSERT_EQ(QW_ATTRIB_create_empty(block, attdef, &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_ints(attrib, 0, 3, values), 0);
  const Result r = Section(TagList({block}), Plane(1, 1));
  ASSERT_EQ(r.ifail, 0);
  // The front piece is the old block under its old tag and would have the attribute anyway, so the
  // back piece, the new body, is the one to look at.
  const int piece = Tags(r.back)[0];
  int copied = 0;
  KI_idaten(&piece, &attdef, &copied, &ifail);
  ASSERT_NE(copied, 0);
  // The new piece must have an attribute of its own, not share the tag of the block's attribute.
  EXPECT_NE(copied, attrib);
  int n = 0;
  int* got = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_ints(copied, 0, &n, &got), 0);
  EXPECT_EQ(std::vector<int>(got, got + n), (std::vector<int>{4, 5, 6}));
  // The array belongs to the caller and is freed only after its values have been copied into the
  // vector for the comparison.
  QW_MEMORY_free(got);
}

TEST_F(SectionTest, SubtractingASheetFromASolidSplitsItIntoThePiecesOnItsSides) {
  const int block = Block(2, 2, 2);
  const int sheet = Sheet(Plane(0.5, 1));
  const int targets = TagList({block}), tools = TagList({sheet});
  // The pieces option goes along with the subtraction, and the two parts come back as separate
  // bodies in the result list.
  const int options[2] = {QW_boolean_subtract_c, KI_BOP_pieces_c};
  const int n_options = 2;
  int n = 0, results = 0, ifail = -1;
  KI_bopbys(&targets, &tools, &n_options, options, &n, &results, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> pieces = Tags(results);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], block);
  // A sheet has no volume to take away, so the parts still add up to 8. The smaller one is looked
  // up with min, so the test does not fix which side keeps the block's tag.
  EXPECT_NEAR(Volume(pieces[0]) + Volume(pieces[1]), 8.0, 1e-6);
  EXPECT_NEAR(std::min(Volume(pieces[0]), Volume(pieces[1])), 2.0, 1e-6);
  EXPECT_FALSE(Alive(sheet)) << "the tool is consumed";
}

TEST_F(SectionTest, APlaneFacingDownSwapsTheSidesAndOneThatMissesLeavesTheBodyWhole) {
  const int low = Block(2, 2, 2);
  // This block spans z = 5 to 6, well clear of the plane at z = 1, while the low one spans 0 to 2
  // and is cut in half.
  const int high = Block(1, 1, 1, 0, 0, 5);
  const Result r = Section(TagList({low, high}), Plane(1, -1));
  ASSERT_EQ(r.ifail, 0);
  const std::vector<int> front = Tags(r.front), back = Tags(r.back);
  // Facing down, the part of the low block below z = 1 is in front; the high block lies behind.
  ASSERT_EQ(front.size(), 1u);
  EXPECT_EQ(front[0], low);
  EXPECT_NEAR(Volume(low), 4.0, 1e-6);
  ASSERT_EQ(back.size(), 2u);
  // The back list holds the new upper half of the low block first and then the untouched high
  // block, under its own tag.
  EXPECT_EQ(back[1], high);
  EXPECT_NEAR(Volume(high), 1.0, 1e-6);
  // Two faces, both from the low block; a body the plane misses adds none.
  EXPECT_EQ(r.n_pieces, 2);
}

TEST_F(SectionTest, BadListsAndToolsFailAndLeaveTheBodiesWhole) {
  const int block = Block(2, 2, 2);
  const int solid_tool = Block(1, 1, 1);
  const std::vector<int> faces = faces_of(solid_tool);
  // Lists and planes are made while the table is filled, before the first section runs, so the
  // failure codes come from the section and not from the set-up.
  struct Case {
    const char* what;
    int bodies;
    int tool;
    int code;
  } cases[] = {
      {"empty list", TagList({}), Plane(1, 1), QW_ERROR_empty_list},
      {"a face in the list", TagList({faces[0]}), Plane(1, 1), QW_ERROR_wrong_class},
      {"a solid as the tool", TagList({block}), solid_tool, QW_ERROR_wrong_class},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Section(c.bodies, c.tool);
    // A failure must also leave the four outputs at 0, so a caller finds no list to read or
    // delete.
    EXPECT_EQ(r.ifail, c.code);
    EXPECT_EQ(r.front, 0);
    EXPECT_EQ(r.back, 0);
    EXPECT_EQ(r.pieces, 0);
    EXPECT_EQ(r.n_pieces, 0);
  }
  // Of the three cases only the solid tool is given this block, so its full volume of 8 shows that
  // the refusal came before any cut.
  EXPECT_NEAR(Volume(block), 8.0, 1e-6);
}

}  // namespace
