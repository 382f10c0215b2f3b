// Attributes through the older interface (an entity's attribute of a definition, its integer and
// real values as lists, attributes made from lists) and the kernel-utility library's system
// attribute table and body colour.
#include <gemkor/ki.h>
#include <gemkor/qx_att.h>
#include <kora/kernel_attdefs.h>

#include "memory_frustrum.h"

namespace {

// Attaches attributes to faces, edges and bodies and reads them back, through kernel lists and
// through the colour helpers. The list holder creates a kernel list when constructed and deletes
// it when it goes out of scope, so its tag is good just for that scope. The fixture fills the
// shared qxsatt table before a test runs, and the tests take their definition tags from that
// table.
struct List {
  int tag = 0;
  explicit List(int type) {
    int ifail = 0;
    KI_crlist(&type, &tag, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  ~List() {
    int ifail = 0;
    if (tag != 0) KI_delent(&tag, &ifail);
  }
};

class KiAttributesTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The reset comes before the definitions are made, so the record of calls read by the first
    // test starts with this one.
    KERNEL_ATTDEFS_reset();
    QX_ATT_define_attributes();
  }
};

TEST_F(KiAttributesTest, TheSystemTableIsFilledAtEverySessionStart) {
  EXPECT_STREQ(KERNEL_ATTDEFS_ask_call(0), "QX_ATT_define_attributes");
  int density = 0;
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_DENSITY", &density), 0);
  // The density slot must hold the definition found by name, not a second one made beside it.
  EXPECT_EQ(qxsatt.density, density) << "the kernel's own density definition";
  const int slots[] = {qxsatt.att8001, qxsatt.att8002, qxsatt.hatching, qxsatt.reflectivity,
                       qxsatt.att8015, qxsatt.att8017, qxsatt.att8013};
  for (int i = 0; i < 7; ++i) {
    EXPECT_GT(slots[i], 0) << i;
    // Comparing a slot with the ones before it covers each pair once; two equal slots would mix up
    // the attributes of two definitions.
    for (int j = 0; j < i; ++j) EXPECT_NE(slots[i], slots[j]);
  }
  const int before = qxsatt.hatching;
  QX_ATT_define_attributes();
  EXPECT_EQ(qxsatt.hatching, before) << "a second definition finds the same";
}

TEST_F(KiAttributesTest, HatchingFromListsAndBack) {
  const int face = faces_of(block(0.1, 0.1, 0.1))[0];
  int attrib = -1;
  int ifail = 0;
  KI_idaten(&face, &qxsatt.hatching, &attrib, &ifail);
  EXPECT_EQ(ifail, 0);
  // The variable started at -1, so 0 shows that the call itself answered that there is no
  // attribute.
  EXPECT_EQ(attrib, 0) << "none yet";

  // The attribute is made from two lists, one for integers and one for reals, and either can feed
  // a field of its own type.
  List kinds(QW_CLASS_int_list);
  List values(QW_CLASS_real_list);
  const int append = 0, one = 1, four = 4, kind = 22;
  const double spacing[4] = {0.025, 0.02, 0, 0};
  KI_ptinli(&kinds.tag, &append, &one, &kind, &ifail);
  KI_ptrlli(&values.tag, &append, &four, spacing, &ifail);
  KI_creatt(&face, &qxsatt.hatching, &kinds.tag, &values.tag, &attrib, &ifail);
  ASSERT_EQ(ifail, 0);
  int found = 0;
  KI_idaten(&face, &qxsatt.hatching, &found, &ifail);
  EXPECT_EQ(found, attrib);
  int n = 0;
  double* reals = nullptr;
  // Field 0 takes doubles, so the values were placed by type and not by the order in which the
  // lists were passed.
  ASSERT_EQ(QW_ATTRIB_ask_doubles(attrib, 0, &n, &reals), 0);
  EXPECT_EQ(n, 4) << "the four values in the real field";
  QW_MEMORY_free(reals);

  int ints_out = 0, reals_out = 0;
  // Reading back makes two new lists that belong to the caller, which is why both are deleted
  // below.
  KI_outatt(&attrib, &ints_out, &reals_out, &ifail);
  ASSERT_EQ(ifail, 0);
  int read_kind = 0;
  double read[4] = {};
  const int first = 1;
  KI_gtinli(&ints_out, &first, &one, &read_kind, &ifail);
  KI_gtrlli(&reals_out, &first, &four, read, &ifail);
  EXPECT_EQ(read_kind, 22);
  EXPECT_EQ(read[0], 0.025);
  EXPECT_EQ(read[1], 0.02);
  KI_delent(&ints_out, &ifail);
  KI_delent(&reals_out, &ifail);

  // Reals for a definition without a real field are refused and nothing is made.
  const int edge = edges_of(block(0.1, 0.1, 0.1))[0];
  int made = 0;
  KI_creatt(&edge, &qxsatt.att8001, &kinds.tag, &values.tag, &made, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  EXPECT_EQ(made, 0);
  // The variable still held the hatching attribute's tag, so a 0 proves that the lookup overwrote
  // it and that the refused call left nothing on the edge.
  KI_idaten(&edge, &qxsatt.att8001, &found, &ifail);
  EXPECT_EQ(found, 0);
}

TEST_F(KiAttributesTest, BodyColourOfTheUtilityLibrary) {
  const int body = block(0.1, 0.1, 0.1);
  int colour = -1;
  EXPECT_FALSE(QX_ATT_get_body_color(body, &colour));
  EXPECT_EQ(QX_ATT_set_body_color(body, 186), 0);
  // Setting a colour again replaces the old one: after 186 and then 6, the read below gives 6.
  EXPECT_EQ(QX_ATT_set_body_color(body, 6), 0) << "rewritten";
  EXPECT_TRUE(QX_ATT_get_body_color(body, &colour));
  EXPECT_EQ(colour, 6);
  EXPECT_FALSE(QX_ATT_get_body_color(999999, &colour)) << "no live entity";
}

}  // namespace
