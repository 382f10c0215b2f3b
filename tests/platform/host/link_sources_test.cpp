// The host's link-source model: sources of linked objects with stubs of unloaded ones, root object
// groups and part files of link ends, link marks, group members through a filter, expression
// icons, the data-management files and names, and the related parts of filed links.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_source_states.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <support/group_support.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace DMS = Kora::DataManagement::Services;

std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

class LinkSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    IP_reset_link_sources();
    LINK_SOURCE_STATES_reset();
    QKMGR_forget_database_files();
    part_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(part_, "/parts/bracket.prt");
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    DMS::ServiceFactory::GetFeatureQueryService()->Reset();
    QKMGR_forget_database_files();
    LINK_SOURCE_STATES_reset();
    IP_reset_link_sources();
    IP_reset();
    PART_STRUCTURE_reset();
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(LinkSourcesTest, SourcesStubsAndTheFilesTheyName) {
  const tag_t linked = FREC_create_feature(part_, "LINKED(1)");
  const tag_t loaded = EXP_create_number_expression(part_, "a=1", {});
  const tag_t deleted = EXP_create_number_expression(part_, "b=1", {});
  const tag_t stub = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  OM_set_root_object_group_of_stub(stub, "housing.prt");
  IP_set_link_sources(linked, {stub, loaded, deleted});
  OM_delete_object_of_tag(deleted);
  EXPECT_EQ(IP_ask_link_sources(linked, true), (std::vector<tag_t>{stub, loaded}));
  EXPECT_EQ(IP_ask_link_sources(linked, false), std::vector<tag_t>{loaded});
  EXPECT_EQ(IP_ask_objects_linked_to_source(loaded), std::vector<tag_t>{linked});
  EXPECT_THROW(IP_set_link_sources(NULL_TAG, {loaded}), Kora::Error::Exception);
  EXPECT_THROW(OM_set_root_object_group_of_stub(loaded, "x.prt"), Kora::Error::Exception);

  // The stub's file is undone with the model, a deleted stub's included.
  int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "rename");
  OM_set_root_object_group_of_stub(stub, "cover.prt");
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_STREQ(OM_ask_root_object_group_of_stub(stub), "housing.prt");
  mark = UNDO_QK_set_mark(UNDO_QK_invisible, "delete");
  OM_delete_object_of_tag(stub);
  EXPECT_EQ(OM_ask_root_object_group_of_stub(stub), nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_STREQ(OM_ask_root_object_group_of_stub(stub), "housing.prt");
  UNDO_QK_delete_all_marks();

  EXPECT_EQ(Take(PART_resolve_filename_of_rog("housing.prt", part_)), "/parts/housing.prt");
  EXPECT_EQ(Take(PART_resolve_filename_of_rog("/other/cover.prt", part_)), "/other/cover.prt");
  EXPECT_EQ(Take(PART_resolve_filename_of_rog("housing.prt", NULL_TAG)), "housing.prt");
  EXPECT_EQ(PART_resolve_filename_of_rog("", part_), nullptr);
  EXPECT_EQ(Take(PART_ask_referenced_filename(part_, stub, nullptr)), "/parts/housing.prt");
  EXPECT_EQ(Take(PART_ask_referenced_filename(part_, loaded, nullptr)), "/parts/bracket.prt");
  EXPECT_STREQ(TAG_ask_user_string_of_file_id(part_), "/parts/bracket.prt");
  EXPECT_EQ(TAG_ask_user_string_of_file_id(loaded), nullptr);

  const int tests = PART_ask_exists_on_disk_count();
  EXPECT_FALSE(PART_exists_on_disk("/no/such/file.prt"));
  EXPECT_FALSE(PART_exists_on_disk(nullptr));
  EXPECT_EQ(PART_ask_exists_on_disk_count() - tests, 2);

  // A managed name is no path: it stays as it is and data management tells whether it exists.
  QKMGR_add_database_file("@DB/100/A");
  EXPECT_EQ(Take(PART_resolve_filename_of_rog("@DB/100/A", part_)), "@DB/100/A");
  EXPECT_TRUE(PART_exists_on_disk("@DB/100/A"));
  EXPECT_FALSE(PART_exists_on_disk("@DB/100/B"));
}

TEST_F(LinkSourcesTest, LinkMarksAreKeptApartOnFeaturesWithParameters) {
  const tag_t linked = FREC_create_feature(part_, "LINKED(1)");
  EXPECT_THROW(IP_set_link_mark(linked, IP_LINK_MARK_ORPHAN_INTERFACE, true), Kora::Error::Exception);
  FREC_create_parms_of_class(linked, Kora::EXTRBDY_feature_parmsClassId);
  IP_set_link_mark(linked, IP_LINK_MARK_INTERFACE_OUT_OF_DATE, true);
  IP_set_link_mark(linked, IP_LINK_MARK_SUPPRESSED_SOURCE, true);
  IP_set_link_mark(linked, IP_LINK_MARK_SUPPRESSED_SOURCE, false);
  EXPECT_TRUE(IP_ask_link_mark(linked, IP_LINK_MARK_INTERFACE_OUT_OF_DATE));
  EXPECT_FALSE(IP_ask_link_mark(linked, IP_LINK_MARK_SUPPRESSED_SOURCE));
  EXPECT_FALSE(IP_ask_link_mark(linked, IP_LINK_MARK_ORPHAN_INTERFACE));
  EXPECT_EQ(GetObjectState(linked), 0);
  IP_set_link_mark(linked, IP_LINK_MARK_SUPPRESSED_SOURCE, true);
  EXPECT_TRUE(IsValidToShowRedExclamation(GetObjectState(linked)));
}

TEST_F(LinkSourcesTest, GroupMembersThroughAFilterAndExpressionIcons) {
  const tag_t outer = MakeGroup(part_, "OUTER");
  const tag_t inner = MakeGroup(part_, "INNER");
  // Groups hold entities of their part: two lines, one in each group.
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const tag_t a = CURVE_create_line(part_, o, x);
  const tag_t b = CURVE_create_line(part_, o, y);
  GROUP_add_member(outer, a);
  GROUP_add_member(outer, inner);
  GROUP_add_member(inner, b);
  std::vector<tag_t> members;
  GROUP_ask_members(outer, false, members);
  EXPECT_EQ(members, (std::vector<tag_t>{a, inner}));
  GROUP_ask_members(outer, true, members);
  EXPECT_EQ(members, (std::vector<tag_t>{a, inner, b}));
  std::set<tag_t> filtered;
  GROUPAskNestedAndDirectMembersWithFilter(outer, CURVE_is_curve, filtered);
  EXPECT_EQ(filtered, (std::set<tag_t>{a, b}));
  GROUP_ask_members(a, true, members);
  EXPECT_TRUE(members.empty());

  const tag_t source_part = PART_create("source", PART_UNITS_MM);
  const tag_t source = EXP_create_number_expression(source_part, "length=25", {});
  const tag_t ipe = EXP_kf_create_interpart_exp(part_, "width", source);
  const auto* generic = dynamic_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(ipe));
  ASSERT_NE(generic, nullptr);
  EXPECT_STREQ(generic->GetUpToDateIconNameNoLoad(), "checkbox_checked");
  OM_delete_object_of_tag(source);
  EXPECT_STREQ(generic->GetUpToDateIconNameNoLoad(), "exclamationred");
}

TEST_F(LinkSourcesTest, DataManagementFilesAndNames) {
  QKMGR_add_database_file("@DB/100/A/model/bracket");
  QKMGR_add_database_file("@DB/200");  // no revision: not a file data management holds
  EXPECT_EQ(Take(QKMGR__generate_leaf_name("@DB/100/A/model/bracket")), "100_A");
  EXPECT_EQ(Take(QKMGR__generate_leaf_name("@DB/100")), "100");
  EXPECT_EQ(Take(QKMGR__generate_leaf_name("/parts/bracket.prt")), "bracket.prt");

  int type = -1;
  EXPECT_STREQ(QKMGR_get_full_file_spec("100_A", &type), "@DB/100/A/model/bracket");
  EXPECT_EQ(type, QKMGR_SPEC_TYPE_LEAF);
  EXPECT_STREQ(QKMGR_get_full_file_spec("@DB/7/A", &type), "@DB/7/A");
  EXPECT_EQ(type, QKMGR_SPEC_TYPE_FULL);
  EXPECT_STREQ(QKMGR_get_full_file_spec("200", &type), "200");
  EXPECT_EQ(type, QKMGR_SPEC_TYPE_UNKNOWN);

  char number[QKMGR_MAX_PART_NUMBER + 1], revision[QKMGR_MAX_REVISION + 1];
  EXPECT_EQ(QKMGR_decode_file_string_for_part_number_and_rev_name("@DB/100/A/model", number, revision), 0);
  EXPECT_STREQ(number, "100");
  EXPECT_STREQ(revision, "A");
  EXPECT_EQ(QKMGR_decode_file_string_for_part_number_and_rev_name("bracket.prt", number, revision),
            QKMGR_ERR_NOT_MANAGED_STRING);
  EXPECT_STREQ(number, "");

  const struct {
    const char* spec;
    int status;
  } files[] = {{"@DB/100/A/model/bracket", 0},
               {"@DB/100", 0},
               {"@DB/100/B", QKMGR_ERR_FILE_NOT_FOUND},
               {"@DB/200", QKMGR_ERR_FILE_NOT_FOUND},
               {"/no/such.prt", QKMGR_ERR_FILE_NOT_FOUND},
               {"", QKMGR_ERR_FILE_NOT_FOUND}};
  for (const auto& f : files) {
    int status = -1;
    QKMGR_check_file_existence(f.spec, &status);
    EXPECT_EQ(status, f.status) << f.spec;
  }

  EXPECT_EQ(Take(QKMGR_toggle_JT_filename("/parts/a.jt", false)), "/parts/a.prt");
  EXPECT_EQ(Take(QKMGR_toggle_JT_filename("/parts/a.prt", true)), "/parts/a.jt");
  EXPECT_EQ(Take(QKMGR_toggle_JT_filename("/parts/a.prt", false)), "/parts/a.prt");
  EXPECT_EQ(QKMGR_toggle_JT_filename(nullptr, false), nullptr);
}

TEST_F(LinkSourcesTest, RelatedPartsAndNameModeOfTheFeatureQueryService) {
  auto* service = DMS::ServiceFactory::GetFeatureQueryService();
  service->FileLink("@DB/200/A", "t1", "@DB/100/A", "s1", "d", {});
  service->FileLink("@DB/200/A", "t2", "@DB/100/A", "s2", "d", {}, QKMGR_EFM_INTERPART_EXPRESSION);
  service->FileLink("@DB/200/A", "t3", "@DB/300/A", "s3", "d", {}, QKMGR_EFM_INTERPART_EXPRESSION);
  int count = 0;
  char** names = nullptr;
  bool* geometry = nullptr;
  bool* expression = nullptr;
  bool reserved = false;
  service->AskParentRelatedParts({}, "@DB/200/A", &reserved, &count, &names, &geometry, &expression);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Take(names[0]), "@DB/100/A");
  EXPECT_EQ(Take(names[1]), "@DB/300/A");
  EXPECT_TRUE(geometry[0] && expression[0]);
  EXPECT_TRUE(!geometry[1] && expression[1]);
  SM_free(names);
  SM_free(geometry);
  SM_free(expression);
  service->AskChildRelatedParts({}, "@DB/100/A", &reserved, &count, &names, &geometry, &expression);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(Take(names[0]), "@DB/200/A");
  SM_free(names);
  SM_free(geometry);
  SM_free(expression);
  service->AskChildRelatedParts({}, "@DB/200/A", &reserved, &count, &names, &geometry, &expression);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);

  EXPECT_FALSE(service->AskNameMode({}));
  service->SetNameMode(true);
  EXPECT_TRUE(service->AskNameMode({}));
  service->Reset();
  EXPECT_FALSE(service->AskNameMode({}));
}

}  // namespace
