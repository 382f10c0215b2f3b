// In-session link information: the information texts of a linked feature and an inter-part
// expression, the transforms of a linked feature in matrix order, its placement, and the journal
// test data of the session's linked objects.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/jam.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/ustring.h>
#include <kora/xform.h>
#include <links_query_relations.h>

#include <string>
#include <vector>

namespace {

using Kora::Assy::Linkra::QueryRelations;
using TransformTags = std::vector<tag_t, Kora::Memory::SMAlloc<tag_t>>;

// Frees a text record the operations hand out.
std::string Take(TEXT_s* text) {
  if (text == nullptr) return "<null>";
  std::string out = text->str;
  TEXT_free(text);
  delete text;
  return out;
}

class QueryLinkInformationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = PART_create("target", PART_UNITS_MM);
    PART_set_filename_of_part(target_, "/work/parts/target.prt");
    source_part_ = PART_create("B", PART_UNITS_MM);
    PART_set_filename_of_part(source_part_, "/work/parts/B.prt");
    source_ = FREC_create_feature(source_part_, "BLOCK");
    link_ = Linked("LINKED_BODY");
    IP_set_link_sources(link_, {source_});
    Kora::JAM::Journal::Clear();
  }
  void TearDown() override {
    MACH__checking_level = 0;
    Kora::JAM::Journal::Clear();
    LINK_CONTEXTS_reset();
    IP_reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  tag_t Linked(const char* name) {
    const tag_t feature = FREC_create_feature(target_, name);
    FREC_link_facts_s facts;
    facts.interpart = true;
    FREC_set_link_facts(feature, facts);
    return feature;
  }
  // A transform whose first two matrix values are given (the rest the identity's).
  tag_t Xform(double first, double second) {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[0] = first;
    m[1] = second;
    return XFORM_create(target_, NULL_TAG, m);
  }
  std::vector<tag_t> Transforms(tag_t feature) {
    TransformTags out{NULL_TAG};
    QueryRelations::GetInSessionLinkraLinkInformation(feature, nullptr, &out);
    return std::vector<tag_t>(out.begin(), out.end());
  }

  tag_t target_ = NULL_TAG;
  tag_t source_part_ = NULL_TAG;
  tag_t source_ = NULL_TAG;
  tag_t link_ = NULL_TAG;
};

TEST_F(QueryLinkInformationTest, TransformsAreOrderedExactlyByTheirMatrices) {
  const tag_t a = Xform(1.0, 5.0);
  const tag_t b = Xform(1.0 + 1e-9, -5.0);  // its first value decides, whatever the others hold
  const tag_t c = Xform(0.5, 9.0);
  const tag_t a_again = Xform(1.0, 5.0);       // equal matrices keep the link's order
  const tag_t near_a = Xform(1.0, 5.0 + 1e-11);  // a difference however small orders the pair
  IP_set_xforms(link_, {b, near_a, a, c, a_again});
  EXPECT_EQ(Transforms(link_), (std::vector<tag_t>{c, a, a_again, near_a, b}));
}

TEST_F(QueryLinkInformationTest, ValuesWithinAToleranceOfTheirNeighboursStillSortAscending) {
  // Each value lies within 1e-10 of the next, but the first and last do not: a tolerance makes
  // neighbours equivalent and leaves the list unsorted; the exact order sorts it.
  const tag_t high = Xform(1.2e-10, 0.0);
  const tag_t middle = Xform(0.6e-10, 0.0);
  const tag_t low = Xform(0.0, 0.0);
  IP_set_xforms(link_, {high, middle, low});
  EXPECT_EQ(Transforms(link_), (std::vector<tag_t>{low, middle, high}));
}

TEST_F(QueryLinkInformationTest, TheLinkTextDescribesTheLinkAndItsSource) {
  TEXT_s* text = reinterpret_cast<TEXT_s*>(1);
  TransformTags transforms{7};
  QueryRelations::GetInSessionLinkraLinkInformation(link_, &text, &transforms);
  EXPECT_TRUE(transforms.empty());
  // The geometry-link block, of the feature's own part.
  const std::string block = Take(text);
  EXPECT_NE(block.find("    Link_Type=\""), std::string::npos) << block;
  EXPECT_NE(block.find("    Part_Name=\"target\"\n"), std::string::npos) << block;
  EXPECT_NE(block.find("    Parent_Part=\""), std::string::npos) << block;

  // The placement form gives the same text.
  bool placed = true;
  QueryRelations::GetInSessionLinkraLinkInformation(link_, &text, &placed, nullptr, nullptr, nullptr);
  EXPECT_EQ(Take(text), block);
  EXPECT_FALSE(placed);
}

TEST_F(QueryLinkInformationTest, TheExpressionTextDescribesTheInterPartExpression) {
  const tag_t source = EXP_create_number_expression(source_part_, "length=12", {});
  const tag_t expression = EXP_kf_create_interpart_exp(target_, "width", source);
  TEXT_s* text = reinterpret_cast<TEXT_s*>(1);
  QueryRelations::GetInSessionIpExpInformation(expression, &text);
  // The expression block, naming the source part.
  const std::string block = Take(text);
  EXPECT_NE(block.find("    Overriding Expresson=\""), std::string::npos) << block;
  EXPECT_NE(block.find("    Part_Name=\"target\"\n"), std::string::npos) << block;
  EXPECT_NE(block.find("    Parent_Part=\"B"), std::string::npos) << block;

  text = reinterpret_cast<TEXT_s*>(1);
  QueryRelations::GetInSessionIpExpInformation(NULL_TAG, &text);
  EXPECT_EQ(text, nullptr);
  QueryRelations::GetInSessionIpExpInformation(expression, nullptr);
}

TEST_F(QueryLinkInformationTest, PlacementOfTheLinkTransform) {
  // A quarter turn about z, scaled by 2, moved to (1, 2, 3).
  const double m[16] = {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1};
  IP_set_xform(link_, XFORM_create(target_, NULL_TAG, m));
  bool placed = false;
  Kora::Math::Point3 origin;
  Kora::Math::Matrix3 orientation;
  double scale = 0.0;
  QueryRelations::GetInSessionLinkraLinkInformation(link_, nullptr, &placed, &origin, &orientation, &scale);
  EXPECT_TRUE(placed);
  EXPECT_EQ(origin.x, 1.0);
  EXPECT_EQ(origin.y, 2.0);
  EXPECT_EQ(origin.z, 3.0);
  const double expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(orientation.m[i], expected[i], 1e-15) << i;
  EXPECT_DOUBLE_EQ(scale, 2.0);
}

TEST_F(QueryLinkInformationTest, ObjectsWithoutPlacementGiveTheDefaults) {
  const tag_t plain = FREC_create_feature(target_, "BLOCK");
  IP_set_xform(plain, Xform(3.0, 0.0));
  const tag_t unplaced = Linked("LINKED_CURVE");
  for (tag_t tag : {unplaced, plain, NULL_TAG}) {
    SCOPED_TRACE(tag);
    bool placed = true;
    Kora::Math::Point3 origin{4, 5, 6};
    Kora::Math::Matrix3 orientation;
    orientation.m[0] = 7;
    double scale = 0.0;
    TEXT_s* text = nullptr;
    QueryRelations::GetInSessionLinkraLinkInformation(tag, &text, &placed, &origin, &orientation, &scale);
    EXPECT_FALSE(placed);
    EXPECT_EQ(origin.x + origin.y + origin.z, 0.0);
    const Kora::Math::Matrix3 identity;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(orientation.m[i], identity.m[i]);
    EXPECT_EQ(scale, 1.0);
    // Only the linked feature without a transform has a text.
    EXPECT_EQ(text != nullptr, tag == unplaced);
    Take(text);
  }
}

TEST_F(QueryLinkInformationTest, TransformsOfAnObjectThatIsNoLinkedFeature) {
  const tag_t plain = FREC_create_feature(target_, "BLOCK");
  IP_set_xforms(plain, {Xform(1.0, 0.0)});
  TEXT_s* text = reinterpret_cast<TEXT_s*>(1);
  TransformTags transforms{7};
  QueryRelations::GetInSessionLinkraLinkInformation(plain, &text, &transforms);
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(transforms.empty());

  MACH__checking_level = 1;
  try {
    QueryRelations::GetInSessionLinkraLinkInformation(plain, nullptr, &transforms);
    FAIL() << "no assertion for an object that is no linked feature";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_ASSERTION);
  }
}

TEST_F(QueryLinkInformationTest, TheJournalGetsTheSessionsLinkedObjects) {
  const tag_t second = Linked("LINKED_FACE");
  QueryRelations::JournalInSessionLinks();
  const auto& records = Kora::JAM::Journal::Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].method, "TestData");
  ASSERT_EQ(records[0].operands.size(), 1u);
  EXPECT_EQ(records[0].operands[0].tags, (std::vector<tag_t>{link_, second}));

  // A session without linked objects writes nothing.
  Kora::JAM::Journal::Clear();
  PART_close(target_);
  QueryRelations::JournalInSessionLinks();
  EXPECT_TRUE(Kora::JAM::Journal::Records().empty());
}

}  // namespace
