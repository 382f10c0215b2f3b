// The host pieces the kernel-body loading and transfer rely on: kernel partitions and bodies
// changed through the host's undo, the kernel scale factors of a part, part load on demand, and
// the transfer data's dependents.
#include <gemkor/gemkor.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>
#include <kora/undo.h>
#include <kora/undo_qg_kernel.h>
#include <kora/xfer.h>
#include <support/solids_fixture.h>

namespace {

class HostKernelPiecesTest : public solids_fixture::SolidsTest {
 protected:
  // A failing query counts as not alive. The call may be made with a tag whose partition is gone,
  // so its error code is tested before the answer is read.
  static bool PartitionLives(int partition) {
    QW_LOGICAL_t is = QW_LOGICAL_false;
    return QW_PARTITION_is(partition, &is) == 0 && is;
  }
  static size_t CopiedFaceCount(int partition) {
    int n = 0;
    int* bodies = nullptr;
    EXPECT_EQ(QW_PARTITION_ask_bodies(partition, &n, &bodies), 0);
    // The first body's tag is copied out before the array is freed. An empty partition gives 0
    // here and a face count of 0 below.
    const int body = n > 0 ? bodies[0] : 0;
    QW_MEMORY_free(bodies);
    return body != 0 ? KernelFaces(body).size() : 0;
  }
  static bool EntityLives(int entity) {
    QW_LOGICAL_t is = QW_LOGICAL_false;
    return QW_ENTITY_is(entity, &is) == 0 && is;
  }
};

TEST_F(HostKernelPiecesTest, PartitionsMadeOrCopiedThroughUndoGoOnUndo) {
  const int block = MakeBlock();
  int source = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(block, &source), 0);
  // The mark precedes both partitions, so undoing to it removes the new one and the copy, while
  // the source, which is older than the mark, stays.
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "pieces");
  int made = 0;
  int copy = 0;
  ASSERT_EQ(UNDO_QG_create_partition(&made), 0);
  ASSERT_EQ(UNDO_QG_copy_partition(source, &copy), 0);
  EXPECT_TRUE(PartitionLives(made));
  ASSERT_TRUE(PartitionLives(copy));
  EXPECT_EQ(CopiedFaceCount(copy), KernelFaces(block).size());
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(PartitionLives(made));
  EXPECT_FALSE(PartitionLives(copy));
  EXPECT_TRUE(PartitionLives(source));
  UNDO_QK_delete_mark(mark);
}

TEST_F(HostKernelPiecesTest, ABodyDeletedThroughUndoComesBack) {
  const int block = MakeBlock();
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "delete");
  ASSERT_EQ(UNDO_QG_delete_body(block), 0);
  EXPECT_FALSE(EntityLives(block));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // The body returns under the same tag, so tags held from before the deletion are valid again.
  EXPECT_TRUE(EntityLives(block));
  UNDO_QK_delete_mark(mark);
}

TEST_F(HostKernelPiecesTest, ScaleFactorsFollowTheModelUnits) {
  double mm[2];
  PART_ask_qg_scale_factors(part_, mm);
  // The first factor is part units per metre, the second metres per part unit: 1000 and 0.001 for
  // millimetres. For inches the second is 0.0254 and the first its reciprocal, about 39.37.
  EXPECT_DOUBLE_EQ(mm[0], 1000.0);
  EXPECT_DOUBLE_EQ(mm[1], 0.001);
  double inch[2];
  const tag_t inch_part = PART_create("pieces_inch", PART_UNITS_INCH);
  PART_ask_qg_scale_factors(inch_part, inch);
  EXPECT_DOUBLE_EQ(inch[1], 0.0254);
  EXPECT_DOUBLE_EQ(inch[0] * inch[1], 1.0);
  // An object answers with its part's factors.
  Kora::OM::Object* object = OM_create_object(solids_fixture::TestRefClassId);
  OM_set_owning_part(object, inch_part);
  double of_object[2];
  PART_ask_qg_scale_factors(object->askTag(), of_object);
  EXPECT_DOUBLE_EQ(of_object[1], 0.0254);
  EXPECT_EQ(PART_load_on_demand(part_, 0), 0);
  // A null tag is answered with an error code, not with the 0 of a part that needs no loading.
  EXPECT_EQ(PART_load_on_demand(NULL_TAG, 0), PART_ERR_NOT_A_PART);
}

TEST_F(HostKernelPiecesTest, DependentsArePreparedOnce) {
  OM_xfer_data_s xfer;
  OM_xfer_kernel_record_s record;
  // The later calls receive only xfer, yet record changes, so xfer refers to record, which must
  // live as long as it is used.
  XFER_create_data(part_, &xfer, &record);
  XFER_prepare_dependent(nullptr, &xfer, 5);
  XFER_prepare_dependent(nullptr, &xfer, 9);
  XFER_prepare_dependent(nullptr, &xfer, 5);
  XFER_prepare_dependent(nullptr, &xfer, NULL_TAG);
  // Of the four calls, 5 and 9 are entered in order, the second 5 is recognised as a duplicate and
  // the null tag is ignored.
  EXPECT_EQ(xfer.dependents, (std::vector<tag_t>{5, 9}));
  // The value is 1 although two dependents were entered, so it does not count them.
  EXPECT_EQ(record.foreign_surfaces_pending, 1);
  XFER_delete_data(&xfer);
  // xfer itself is a local; deleting the data releases what it holds and clears the map pointer.
  EXPECT_EQ(xfer.tag_map, nullptr);
}

}  // namespace
