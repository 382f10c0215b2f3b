// Marks of the host's current undo partition of kernel data: going back to one takes away the
// bodies made since and brings back those deleted since.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>
#include <platform/gemkor/memory_frustrum.h>

namespace {

// Tests making, undoing to and deleting partition marks, checked through the kernel's own entity
// and partition queries. Both tests start the same way: a new partition is made current for the
// undo calls and for the kernel session, and only then are marks set and bodies made.
class UndoQgPmarkTest : public KernelTest {};

TEST_F(UndoQgPmarkTest, GoingBackToAMarkRestoresTheCurrentPartitionsBodies) {
  int partition = 0;
  ASSERT_EQ(UNDO_QG_create_partition(&partition), 0);
  UNDO_QG_set_current_partition(partition);
  ASSERT_EQ(QW_SESSION_set_curr_partition(partition), 0);
  const int kept = block(0.1, 0.1, 0.1);
  int pmark = 0;
  ASSERT_EQ(UNDO_QG_set_pmark(&pmark), 0);
  ASSERT_NE(pmark, 0);
  const int made = block(0.2, 0.2, 0.2);
  // One body is made and an older one deleted after the mark, so a single undo has to work in both
  // directions.
  ASSERT_EQ(QW_ENTITY_delete(1, &kept), 0);
  ASSERT_EQ(UNDO_QG_undo_to_pmark(pmark), 0);
  // Starts false, so the first check passes only if the query itself reports the body alive.
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(kept, &alive);
  EXPECT_TRUE(alive);
  QW_ENTITY_is(made, &alive);
  EXPECT_FALSE(alive);
  // A body's tag is no mark, so the undo is expected to answer with the rollback error.
  EXPECT_EQ(UNDO_QG_undo_to_pmark(kept), QW_ERROR_rollback_failed);
}

TEST_F(UndoQgPmarkTest, ADeletedMarkLeavesThePartitionAsItIs) {
  int partition = 0;
  ASSERT_EQ(UNDO_QG_create_partition(&partition), 0);
  UNDO_QG_set_current_partition(partition);
  ASSERT_EQ(QW_SESSION_set_curr_partition(partition), 0);
  int first = 0, second = 0;
  ASSERT_EQ(UNDO_QG_set_pmark(&first), 0);
  const int made = block(0.1, 0.1, 0.1);
  ASSERT_EQ(UNDO_QG_set_pmark(&second), 0);
  ASSERT_EQ(UNDO_QG_delete_pmark(second), 0);
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(made, &alive);
  EXPECT_TRUE(alive);
  EXPECT_EQ(UNDO_QG_undo_to_pmark(second), QW_ERROR_rollback_failed);
  EXPECT_EQ(UNDO_QG_delete_pmark(second), QW_ERROR_rollback_failed);
  int current = 0;
  // Starts true, so the false expected below has to come from the query.
  QW_LOGICAL_t at = QW_LOGICAL_true;
  ASSERT_EQ(QW_PARTITION_ask_pmark(partition, &current, &at), 0);
  EXPECT_EQ(current, first);
  EXPECT_FALSE(at);  // the partition changed since the mark before
  ASSERT_EQ(UNDO_QG_undo_to_pmark(first), 0);
  QW_ENTITY_is(made, &alive);
  EXPECT_FALSE(alive);
}

}  // namespace
