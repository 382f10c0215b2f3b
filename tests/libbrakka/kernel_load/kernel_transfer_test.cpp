// Transfer of kernel bodies: recording bodies and partitions once, the foreign-surface entities
// that travel with them, and the copies with the tag map from old to new tags (bodies, faces,
// edges, groups and partitions).
#include <gemkor/gemkor.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_group.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/part_files.h>
#include <kora/rm.h>
#include <kora/xfer.h>
#include <qx_transfer.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <functional>

namespace {

int RaisedCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

// An entity of the foreign-surface type (67).
class ForeignSurfaceEntity : public Kora::RM_entity {
 public:
  ForeignSurfaceEntity(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
};
Kora::OM::ClassIdentifier g_foreign_class = 0;
Kora::OM::ClassRegistration ForeignRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::TransferTestForeignSurface";
  r.class_id = &g_foreign_class;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::SolidsTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<ForeignSurfaceEntity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<ForeignSurfaceEntity>;
  return r;
}
Kora::OM::ClassRegistrant g_foreign_registrant(ForeignRegistration());

class KernelTransferTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    XFER_create_data(part_, &xfer_, &record_);
  }
  void TearDown() override {
    XFER_delete_data(&xfer_);
    SolidsTest::TearDown();
  }
  int Mapped(int old_tag) {
    int value = 0;
    return xfer_.tag_map->Lookup(old_tag, &value) ? value : 0;
  }
  static int PartitionOf(int entity) {
    int partition = 0;
    EXPECT_EQ(QW_ENTITY_ask_partition(entity, &partition), 0);
    return partition;
  }
  static int MarkCount(int partition) {
    int n = 0;
    int* marks = nullptr;
    EXPECT_EQ(QW_PARTITION_ask_pmarks(partition, &n, &marks), 0);
    QW_MEMORY_free(marks);
    return n;
  }
  void ExpectBodyMapped(int body) {
    const int copy = Mapped(body);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, body);
    const std::vector<int> faces = KernelFaces(body);
    const std::vector<int> copied_faces = KernelFaces(copy);
    ASSERT_EQ(faces.size(), copied_faces.size());
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(Mapped(faces[i]), copied_faces[i]) << i;
    const std::vector<int> edges = KernelEdges(body);
    const std::vector<int> copied_edges = KernelEdges(copy);
    for (size_t i = 0; i < edges.size(); ++i) EXPECT_EQ(Mapped(edges[i]), copied_edges[i]) << i;
  }
  static std::vector<int> Groups(int body) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(QW_PART_ask_groups(body, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }
  static std::vector<int> GroupMembers(int group) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(QW_GROUP_ask_entities(group, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }
  // A group of the body's last and first edges; answers the group.
  static int EdgeGroup(int body) {
    const std::vector<int> edges = KernelEdges(body);
    const int members[] = {edges.back(), edges.front()};
    int group = 0;
    EXPECT_EQ(QW_GROUP_create_from_entities(body, 2, members, QW_CLASS_edge, &group), 0);
    return group;
  }
  // The group travelled: it maps to the copy's group, whose members are the mapped members.
  void ExpectGroupMapped(int body, int group) {
    const int copy = Mapped(body);
    ASSERT_EQ(Groups(copy).size(), 1u) << "the copy has the group";
    EXPECT_EQ(Mapped(group), Groups(copy)[0]);
    std::vector<int> expected;
    for (int member : GroupMembers(group)) expected.push_back(Mapped(member));
    EXPECT_EQ(GroupMembers(Mapped(group)), expected);
  }

  OM_xfer_data_s xfer_;
  OM_xfer_kernel_record_s record_;
};

TEST_F(KernelTransferTest, BodiesAndPartitionsAreRecordedOnce) {
  const int block = MakeBlock();
  QX_prexfer_body_ki_tag(block, nullptr, &xfer_);
  QX_prexfer_body_ki_tag(block, nullptr, &xfer_);
  QX_prexfer_body_ki_tag(0, nullptr, &xfer_);
  EXPECT_EQ(record_.body_map->Count(), 1);
  int value = 0;
  ASSERT_TRUE(record_.body_map->Lookup(block, &value));
  EXPECT_EQ(value, block);
  EXPECT_EQ(record_.foreign_surfaces_pending, 0) << "a part without foreign-surface entities needs no test";

  const int partition = PartitionOf(block);
  QX_prexfer_partition_ki_tag(partition, nullptr, &xfer_);
  QX_prexfer_partition_ki_tag(partition, nullptr, &xfer_);
  QX_prexfer_partition_ki_tag(0, nullptr, &xfer_);
  EXPECT_EQ(record_.partition_map->Count(), 1);

  EXPECT_NE(RaisedCodeOf([&] { QX_prexfer_body_ki_tag(KernelFaces(block)[0], nullptr, &xfer_); }), 0)
      << "a face is no body";
}

TEST_F(KernelTransferTest, ABodyWithoutForeignSurfacesLeavesTheTestPending) {
  Kora::OM::Object* foreign = OM_create_object(g_foreign_class);
  RM_set_type_class_mapping(67, 0, "Kora::TransferTestForeignSurface");
  RM_init_entity_with_subtype(foreign, part_, 0);
  QX_prexfer_body_ki_tag(MakeBlock(), nullptr, &xfer_);
  EXPECT_EQ(record_.foreign_surfaces_pending, 1);
  EXPECT_TRUE(xfer_.dependents.empty());
}

TEST_F(KernelTransferTest, TheFirstBodyWithAForeignSurfaceMakesTheEntitiesTravelOnce) {
  RM_set_type_class_mapping(67, 0, "Kora::TransferTestForeignSurface");
  std::vector<tag_t> entities;
  for (int i = 0; i < 2; ++i) {
    Kora::OM::Object* foreign = OM_create_object(g_foreign_class);
    RM_init_entity_with_subtype(foreign, part_, 0);
    entities.push_back(foreign->askTag());
  }
  QX_prexfer_body_ki_tag(MakeBlock(), nullptr, &xfer_);
  ASSERT_EQ(record_.foreign_surfaces_pending, 1);

  const int cylinder = MakeCylinder();
  int surf = 0;
  ASSERT_EQ(QW_FACE__make_surf_foreign(KernelFaces(cylinder).back(), &surf), 0);
  int surf_class = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(surf, &surf_class), 0);
  ASSERT_EQ(surf_class, 4011);
  QX_prexfer_body_ki_tag(cylinder, nullptr, &xfer_);
  EXPECT_EQ(record_.foreign_surfaces_pending, 0);
  std::vector<tag_t> travelled = xfer_.dependents;
  std::sort(travelled.begin(), travelled.end());
  std::sort(entities.begin(), entities.end());
  EXPECT_EQ(travelled, entities);

  // Later bodies with foreign surfaces add nothing more.
  const int other = MakeCylinder();
  ASSERT_EQ(QW_FACE__make_surf_foreign(KernelFaces(other)[0], &surf), 0);
  QX_prexfer_body_ki_tag(other, nullptr, &xfer_);
  EXPECT_EQ(xfer_.dependents.size(), entities.size());
}

TEST_F(KernelTransferTest, FeatureReferencesOfABodyTravelWhenAsked) {
  const int block = MakeBlock();
  const int cylinder = MakeCylinder();
  const tag_t feature = 7001;
  const tag_t top = BREF_create_bref(feature, NULL_TAG, cylinder);
  const tag_t below = BREF_create_bref(feature, top, block);
  const tag_t second_top = BREF_create_bref(feature, NULL_TAG, 0);
  BREF_create_bref(7002, NULL_TAG, block);  // another feature's reference stays behind

  QX_prexfer_body_ki_tag(block, nullptr, &xfer_);
  EXPECT_TRUE(xfer_.dependents.empty()) << "the switch is off";

  XFER_delete_data(&xfer_);
  XFER_create_data(part_, &xfer_, &record_);
  record_.prepare_feature_refs = true;
  QX_prexfer_body_ki_tag(block, nullptr, &xfer_);
  QX_prexfer_body_ki_tag(block, nullptr, &xfer_);
  EXPECT_EQ(xfer_.dependents, (std::vector<tag_t>{top, below, second_top}));
}

TEST_F(KernelTransferTest, TwoBodiesOfOnePartitionShareOneNewPartition) {
  const int block = MakeBlock();
  const int cylinder = MakeCylinder();
  const int group = EdgeGroup(block);
  QX_prexfer_body_ki_tag(block, nullptr, &xfer_);
  QX_prexfer_body_ki_tag(cylinder, nullptr, &xfer_);
  QX_copy_gemkor_bodies(record_.body_map, &xfer_);
  ExpectBodyMapped(block);
  ExpectBodyMapped(cylinder);
  ExpectGroupMapped(block, group);
  const int new_partition = Mapped(PartitionOf(block));
  ASSERT_NE(new_partition, 0);
  EXPECT_EQ(PartitionOf(Mapped(block)), new_partition);
  EXPECT_EQ(PartitionOf(Mapped(cylinder)), new_partition);
  // A second copy finds everything mapped and copies nothing.
  const int copy = Mapped(block);
  QX_copy_gemkor_bodies(record_.body_map, &xfer_);
  EXPECT_EQ(Mapped(block), copy);
}

// A partition that never had a mark is not copied; its bodies travel as recorded bodies do, into
// a new partition that the old one maps to.
TEST_F(KernelTransferTest, APartitionWithoutMarksIsNotCopiedButItsBodiesAre) {
  const int block = MakeBlock();
  const int group = EdgeGroup(block);
  const int partition = PartitionOf(block);
  ASSERT_EQ(MarkCount(partition), 0);
  QX_prexfer_partition_ki_tag(partition, nullptr, &xfer_);
  QX_copy_gemkor_partitions(record_.partition_map, &xfer_);
  EXPECT_EQ(MarkCount(partition), 0) << "no mark made";
  const int new_partition = Mapped(partition);
  ASSERT_NE(new_partition, 0) << "no tag of the source part may be left behind";
  ExpectBodyMapped(block);
  ExpectGroupMapped(block, group);
  EXPECT_EQ(PartitionOf(Mapped(block)), new_partition);
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(QW_PARTITION_ask_bodies(new_partition, &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  EXPECT_EQ(n, 1) << "only the copies of the partition's bodies";
}

// A partition changed since its mark gets a new one and is copied with its bodies and groups.
TEST_F(KernelTransferTest, APartitionChangedSinceItsMarkGetsANewMarkAndIsCopied) {
  const int partition = PartitionOf(MakeBlock());
  int pmark = 0;
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &pmark), 0);
  const int cylinder = MakeCylinder();
  const int group = EdgeGroup(cylinder);
  QX_prexfer_partition_ki_tag(partition, nullptr, &xfer_);
  QX_copy_gemkor_partitions(record_.partition_map, &xfer_);
  EXPECT_EQ(MarkCount(partition), 2);
  ASSERT_NE(Mapped(partition), 0);
  ExpectBodyMapped(cylinder);
  ExpectGroupMapped(cylinder, group);
  EXPECT_EQ(PartitionOf(Mapped(cylinder)), Mapped(partition));
}

TEST_F(KernelTransferTest, APartitionAtItsMarkIsCopiedWithoutANewMark) {
  const int block = MakeBlock();
  const int partition = PartitionOf(block);
  int pmark = 0;
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &pmark), 0);
  QX_prexfer_partition_ki_tag(partition, nullptr, &xfer_);
  QX_copy_gemkor_partitions(record_.partition_map, &xfer_);
  EXPECT_EQ(MarkCount(partition), 1);
  ExpectBodyMapped(block);
}

}  // namespace
