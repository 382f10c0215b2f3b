// Body ids of kernel bodies: numbered within their part, kept once given, read back with the
// application that gave them, and not made while monikers are not allowed.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/monikers.h>
#include <kora/part_files.h>
#include <kora/undo.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

class MonikersTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    started_session_ = !running;
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    MONIKER_set_moniker_allowed(true);
    QueriesFixture::TearDown();
    if (started_session_) {
      int status = 0;
      qxstop(&status);
    }
  }
  int BodyOf(tag_t part) {
    Kora::Part::KernelPartitionScope scope(part);
    return KernelBlock(0.1, 0.1, 0.1);
  }
  tag_t part_ = NULL_TAG;
  bool started_session_ = false;
};

TEST_F(MonikersTest, BodiesOfAPartAreNumberedAndKeepTheirIds) {
  const int first = BodyOf(part_);
  const int second = BodyOf(part_);
  EXPECT_FALSE(MONIKER_body_has_body_id_attrib(first));
  EXPECT_TRUE(MONIKER_body_ask_body_id_attrib(first).empty());
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, first), 1);
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, second), 2);
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, first), 1) << "a body keeps the id it has";
  ASSERT_EQ(MONIKER_body_ask_body_id_attrib(first).size(), 1u);

  // The next id is one above the largest of the part, also one an application gave.
  const int imported = BodyOf(part_);
  MONIKER_body_add_body_id_attrib(imported, 40, "Type96 Translator");
  const std::vector<MONIKER_body_id_s> ids = MONIKER_body_ask_body_id_attrib(imported);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].id, 40);
  EXPECT_EQ(ids[0].application, "Type96 Translator");
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, BodyOf(part_)), 41);

  // Another part numbers its own bodies.
  const tag_t other = MakePart(PART_UNITS_MM);
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(other, BodyOf(other)), 1);
}

// Made in the part's model, a moniker goes with an undo to a mark set before it and stays when
// the mark is deleted keeping the changes.
TEST_F(MonikersTest, AMonikerIsUndoneWithTheChangesAfterAMark) {
  const int body = BodyOf(part_);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "moniker");
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, body), 1);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(MONIKER_body_has_body_id_attrib(body));
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, body), 1);
  ASSERT_EQ(UNDO_QK_delete_to_mark(mark), 0);
  EXPECT_EQ(MONIKER_body_ask_body_id_attrib(body).size(), 1u);
}

TEST_F(MonikersTest, NoMonikerIsMadeWhileTheyAreNotAllowed) {
  EXPECT_TRUE(MONIKER_ask_moniker_allowed());
  MONIKER_set_moniker_allowed(false);
  EXPECT_FALSE(MONIKER_ask_moniker_allowed());
  const int body = BodyOf(part_);
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, body), 0);
  EXPECT_FALSE(MONIKER_body_has_body_id_attrib(body));
  MONIKER_set_moniker_allowed(true);
  EXPECT_EQ(MONIKER_CM_create_moniker_of_body(part_, body), 1);
  EXPECT_FALSE(MONIKER_body_has_body_id_attrib(0)) << "a tag that is no body has none";
}

}  // namespace
