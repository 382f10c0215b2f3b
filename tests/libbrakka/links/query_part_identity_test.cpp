// Part identity of relations-browser queries: validation of a part tag against its spec, and the
// object a persistent handle names, in native and managed mode.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <links_info_utils.h>
#include <links_query_utils.h>

#include <string>

namespace {

using Kora::Assy::Linkra::InfoUtils;
using Kora::Assy::Linkra::QueryUtils;

std::string Take(char* text) {
  std::string s = text == nullptr ? "<null>" : text;
  SM_free(text);
  return s;
}

class QueryPartIdentityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RTENV_set_qkmanager_active(false);
    IP_reset();
  }
};

TEST_F(QueryPartIdentityTest, ATagStandsOnlyWhenItIsThePartOfTheSpec) {
  const tag_t bracket = PART_create("bracket", PART_UNITS_MM);
  PART_set_filename_of_part(bracket, "/w/bracket.prt");
  const tag_t plate = PART_create("plate", PART_UNITS_MM);
  PART_set_filename_of_part(plate, "/w/plate.prt");
  const tag_t expression = EXP_create_number_expression(bracket, "a=1", {});
  const tag_t dead = EXP_create_number_expression(plate, "b=1", {});
  EXP_delete_expression(dead);

  struct Case {
    const char* what;
    const char* spec;
    tag_t tag;
    tag_t expected;
  };
  const Case cases[] = {
      {"the part of the spec", "/w/bracket.prt", bracket, bracket},
      {"an empty spec", "", bracket, NULL_TAG},
      {"a null spec", nullptr, bracket, NULL_TAG},
      {"an object, not a part: the cached-spec part", "/w/bracket.prt", expression, bracket},
      {"another part than the spec names", "/w/plate.prt", bracket, plate},
      {"tag 0", "/w/plate.prt", NULL_TAG, plate},
      {"a dead tag", "/w/plate.prt", dead, plate},
      {"a tag never given", "/w/plate.prt", TAG_ask_last_allocated_tag() + 1000, plate},
      // No part has this file name: the missing file counts as no part and the name still resolves.
      {"a spec naming the part by name", "bracket", bracket, bracket},
      {"a spec naming nothing", "/w/none.prt", bracket, NULL_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QueryUtils::ValidatePartTag(c.spec, c.tag), c.expected);
  }
}

TEST_F(QueryPartIdentityTest, HandlesOfLoadedFilesResolveInEitherMode) {
  const tag_t part = PART_create("bracket", PART_UNITS_MM);
  PART_set_filename_of_part(part, "/w/bracket.prt");
  const tag_t a = EXP_create_number_expression(part, "a=1", {});
  const std::string handle = Take(InfoUtils::GetObjectHandle(a));
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(NULL_TAG, handle.c_str(), NULL_TAG), a);
  EXPECT_EQ(QueryUtils::GetTagFromHandle("/w/bracket.prt", part, handle.c_str(), NULL_TAG), a);
  // The part does not stand for the spec: nothing is resolved.
  EXPECT_EQ(QueryUtils::GetTagFromHandle("/w/other.prt", part, handle.c_str(), NULL_TAG), NULL_TAG);
  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(part, handle.c_str(), NULL_TAG), a);
}

TEST_F(QueryPartIdentityTest, GetObjectHandleIsNullWithoutAHandle) {
  const tag_t part = PART_create("unsaved", PART_UNITS_MM);
  const tag_t a = EXP_create_number_expression(part, "a=1", {});
  EXPECT_EQ(InfoUtils::GetObjectHandle(NULL_TAG), nullptr);
  EXPECT_EQ(InfoUtils::GetObjectHandle(a), nullptr);  // reported, not passed on
}

TEST_F(QueryPartIdentityTest, ACandidateDecidesBetweenLoadedRevisionsInManagedMode) {
  PART_init_multiple_revisions();
  const tag_t rev_a = PART_create("housing A", PART_UNITS_MM);
  PART_set_filename_of_part(rev_a, "@DB/500/A");
  const tag_t rev_b = PART_create("housing B", PART_UNITS_MM);
  PART_set_filename_of_part(rev_b, "@DB/500/B");
  const tag_t in_a = EXP_create_number_expression(rev_a, "a=1", {});
  const tag_t other_a = EXP_create_number_expression(rev_a, "b=1", {});
  const tag_t in_b = EXP_create_number_expression(rev_b, "a=1", {});
  const std::string handle_a = Take(InfoUtils::GetObjectHandle(in_a));
  EXPECT_NE(Take(InfoUtils::GetObjectHandle(other_a)), handle_a);
  const std::string handle_b = Take(InfoUtils::GetObjectHandle(in_b));
  EXPECT_EQ(handle_a, handle_b);  // one object, two revisions: one unversioned handle
  const tag_t dead = EXP_create_number_expression(rev_b, "c=1", {});
  EXP_delete_expression(dead);

  // Native mode: the ambiguous file is not loaded as far as the handle goes, whatever the candidate.
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, handle_b.c_str(), in_b), NULL_TAG);

  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, handle_b.c_str(), in_b), in_b);
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, handle_b.c_str(), in_a), in_a);
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, handle_b.c_str(), other_a), NULL_TAG);
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, handle_b.c_str(), NULL_TAG), NULL_TAG);
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, handle_b.c_str(), dead), NULL_TAG);
  // Only the exact text counts: a longer handle is another one.
  EXPECT_EQ(QueryUtils::AskTagOfStrippedHandle(rev_b, (handle_b + "x").c_str(), in_b), NULL_TAG);
}

}  // namespace
