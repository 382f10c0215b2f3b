// Host services of the link information: the cached attribute sets of linked objects, the
// transforms of links and what is read from a transform, leaves of file specifications, root
// objects of part files and test data in the automation journal.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/jam.h>
#include <kora/link_contexts.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/xform.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = IP_cached_attribute_pairs_t;

std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

class LinkInfoServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("linked", PART_UNITS_MM);
    object_ = EXP_create_number_expression(part_, "a=1", {});
  }
  void TearDown() override {
    IP_reset();
    LINK_CONTEXTS_reset();
    Kora::JAM::Journal::Clear();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // The entries as name=value lists ("<null>" for a null entry).
  std::vector<std::string> Entries(tag_t object, tag_t* part = nullptr) {
    int count = -1;
    Kora::IP_cached_attribute_set** entries = nullptr;
    IP_ask_cached_attributes(object, &count, &entries, part);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      const Kora::IP_cached_attribute_set* entry = entries[i];
      if (entry == nullptr) {
        out.push_back("<null>");
        continue;
      }
      EXPECT_EQ(entry->m_names.Length(), entry->m_values.Length());
      std::string text;
      for (int n = 0; n < entry->m_names.Length(); ++n) {
        text += std::string(n ? " " : "") + entry->m_names.GetChars(n) + "=" + entry->m_values.GetChars(n);
      }
      out.push_back(text);
    }
    SM_free(entries);
    return out;
  }
  tag_t part_ = NULL_TAG;
  tag_t object_ = NULL_TAG;
};

TEST_F(LinkInfoServicesTest, CachedSetsAreKeptPerSourceInOrder) {
  IP_cache_attribute_sets(object_, {{{"LK_Part_Spec", "/p/B.prt"}, {"Handle", "h1"}},
                                    {},
                                    {{"LK_Part_Spec", "/p/C.prt"}, {"PIO_Handle", ""}}});
  tag_t part = NULL_TAG;
  EXPECT_EQ(Entries(object_, &part),
            (std::vector<std::string>{"LK_Part_Spec=/p/B.prt Handle=h1", "<null>", "LK_Part_Spec=/p/C.prt PIO_Handle="}));
  EXPECT_EQ(part, part_);

  // The flat form lists every pair of every set.
  IP_cached_attribute_s* flat = nullptr;
  const int n = IP_ask_cached_attributes(object_, &flat);
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(flat[0].title, "LK_Part_Spec");
  EXPECT_STREQ(flat[3].title, "PIO_Handle");
  EXPECT_STREQ(flat[3].value, "");
  IP_free_cached_attributes(n, flat);

  // Caching again replaces the sets (the old objects go); the one-list form caches one set.
  const int objects_before = OM_ask_object_count();
  IP_cache_attributes(object_, {{"Name", "x"}});
  EXPECT_EQ(Entries(object_), std::vector<std::string>{"Name=x"});
  EXPECT_EQ(OM_ask_object_count(), objects_before - 2);
  IP_cache_attribute_sets(object_, {});
  EXPECT_TRUE(Entries(object_).empty());
  EXPECT_EQ(IP_ask_cached_attributes(object_, nullptr), 0);
}

TEST_F(LinkInfoServicesTest, CachedSetsGoWithTheirObject) {
  IP_cache_attribute_sets(object_, {{{"Handle", "h"}}});
  ASSERT_EQ(Entries(object_).size(), 1u);
  const int objects_before = OM_ask_object_count();
  EXP_delete_expression(object_);
  EXPECT_EQ(OM_ask_object_count(), objects_before - 2);  // the expression and its set
  int count = -1;
  Kora::IP_cached_attribute_set** entries = reinterpret_cast<Kora::IP_cached_attribute_set**>(1);
  tag_t part = part_;
  IP_ask_cached_attributes(object_, &count, &entries, &part);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(entries, nullptr);
  EXPECT_EQ(part, NULL_TAG);
  try {
    IP_cache_attribute_sets(object_, {{{"Handle", "h"}}});
    FAIL() << "a dead object took cached sets";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), IP_ERR_NOT_LINKED_OBJECT);
  }
}

TEST_F(LinkInfoServicesTest, LeavesOfFileSpecifications) {
  const std::pair<const char*, const char*> cases[] = {
      {"/work/parts/B.prt", "B.prt"}, {"C:\\parts\\B.prt", "B.prt"}, {"B.prt", "B.prt"},
      {"/work/parts/", "<null>"},     {"", "<null>"},                 {"@DB/300/A", "A"},
  };
  for (const auto& [spec, leaf] : cases) EXPECT_EQ(Take(CFI_ask_os_leaf(spec)), leaf) << spec;
  EXPECT_EQ(CFI_ask_os_leaf(nullptr), nullptr);
}

TEST_F(LinkInfoServicesTest, RootObjectIsThePartOfTheFile) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(object_);
  EXPECT_EQ(OM_ask_root_object(object), TAG_ask_pointer_of_tag(part_));
  EXPECT_EQ(OM_ask_root_object(TAG_ask_pointer_of_tag(part_)), TAG_ask_pointer_of_tag(part_));
  OM_set_owning_part(object, NULL_TAG);
  EXPECT_EQ(OM_ask_root_object(object), nullptr);
  EXPECT_EQ(OM_ask_root_object(nullptr), nullptr);
}

TEST_F(LinkInfoServicesTest, ALinkKeepsItsTransformsInOrder) {
  const tag_t feature = FREC_create_feature(part_, "LINKED");
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t first = XFORM_create(part_, NULL_TAG, identity);
  const tag_t second = XFORM_create(part_, NULL_TAG, identity);
  std::vector<tag_t> xforms{7};
  IP_ask_xforms(feature, xforms);
  EXPECT_TRUE(xforms.empty());
  IP_set_xforms(feature, {second, first});
  IP_ask_xforms(feature, xforms);
  EXPECT_EQ(xforms, (std::vector<tag_t>{second, first}));
  EXPECT_EQ(IP_ask_xform(feature), second);  // the first places the link
  IP_set_xform(feature, first);
  IP_ask_xforms(feature, xforms);
  EXPECT_EQ(xforms, std::vector<tag_t>{first});
  IP_set_xform(feature, NULL_TAG);
  EXPECT_EQ(IP_ask_xform(feature), NULL_TAG);
  IP_ask_xforms(feature, xforms);
  EXPECT_TRUE(xforms.empty());
}

TEST_F(LinkInfoServicesTest, TransformsAreReadAsPointAxesAndScale) {
  // A quarter turn about z, scaled by 2, moved to (1, 2, 3).
  const double matrix[16] = {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1};
  const tag_t xform = XFORM_create(part_, NULL_TAG, matrix);
  Kora::Math::TransformMatrix read;
  XFORM_ask_xform(xform, &read);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read.m[i], matrix[i]);
  Kora::Math::Point3 point;
  XFORM_ask_point(xform, &point);
  EXPECT_EQ(point.x, 1.0);
  EXPECT_EQ(point.y, 2.0);
  EXPECT_EQ(point.z, 3.0);
  double x[3], y[3];
  XFORM_ask_x_direction(xform, x);
  XFORM_ask_y_direction(xform, y);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{-1, 0, 0}));
  EXPECT_DOUBLE_EQ(XFORM_ask_scale(xform), 2.0);
  try {
    XFORM_ask_scale(object_);
    FAIL() << "an expression read as a transform";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), XFORM_ERR_NOT_XFORM);
  }
}

TEST_F(LinkInfoServicesTest, OrientationFromTwoDirections) {
  Kora::Math::Matrix3 m;
  const double x[3] = {0, 2, 0};
  const double y[3] = {-1, 5, 0};  // only its part at right angles to x counts
  ASSERT_TRUE(MTX3_init(x, y, &m));
  const double expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], expected[i], 1e-15) << i;
  const double zero[3] = {0, 0, 0};
  const double parallel[3] = {0, -3, 0};
  EXPECT_FALSE(MTX3_init(zero, y, &m));
  EXPECT_FALSE(MTX3_init(x, parallel, &m));
  const Kora::Math::Matrix3 identity;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], identity.m[i]);
}

TEST_F(LinkInfoServicesTest, TestDataIsARecordOfItsOwnAndReplays) {
  using Kora::JAM::Journal;
  Journal::Clear();
  const tag_t tags[2] = {object_, part_};
  JAM_JournalPrintTestData(2, tags);
  {
    Kora::JAM::JournalPauser paused;
    paused.Pause();
    JAM_JournalPrintTestData(2, tags);
  }
  ASSERT_EQ(Journal::Records().size(), 1u);
  const Kora::JAM::JournalRecord& record = Journal::Records()[0];
  EXPECT_EQ(record.class_name, "JAM");
  EXPECT_EQ(record.method, "TestData");
  ASSERT_EQ(record.operands.size(), 1u);
  EXPECT_EQ(record.operands[0].tags, (std::vector<tag_t>{object_, part_}));

  // Read back from text, the record replays by writing the same data again.
  const std::vector<Kora::JAM::JournalRecord> read = Journal::ReadText(Journal::WriteText());
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  EXPECT_EQ(outcome.statuses, std::vector<int>{0});
  ASSERT_EQ(outcome.records.size(), 1u);
  EXPECT_EQ(outcome.records[0].operands[0].tags.size(), 2u);
}

}  // namespace
