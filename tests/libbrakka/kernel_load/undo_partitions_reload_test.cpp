// Bodies of a part kept in undo partitions of their own, put there with the host's undo calls or by
// the simple interference that gives every further piece one, are saved with the part and come back
// each in a partition of its own with their solid entities; undo across those partitions still
// works after the open, an import of the part file brings every body, and a damaged piece leaves
// nothing behind.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <kora/cm_qk_bodies.h>
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_partitions.h>
#include <kora/part_structure.h>
#include <kora/undo.h>
#include <kora/undo_qg_kernel.h>
#include <qx_clash.h>
#include <support/kernel_bodies.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using solids_fixture::SolidEntities;

int PartitionOf(int kernel_entity) {
  int partition = 0;
  EXPECT_EQ(QW_ENTITY_ask_partition(kernel_entity, &partition), 0);
  return partition;
}

// What the session holds: its partitions and its bodies.
struct SessionCount {
  int partitions = 0;
  int bodies = 0;
  bool operator==(const SessionCount&) const = default;
};
void PrintTo(const SessionCount& count, std::ostream* out) {
  *out << count.partitions << " partitions, " << count.bodies << " bodies";
}
SessionCount CountSession() {
  SessionCount count;
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(QW_SESSION_ask_partitions(&n, &tags), 0);
  count.partitions = n;
  QW_MEMORY_free(tags);
  EXPECT_EQ(QW_SESSION_ask_parts(&n, &tags), 0);
  for (int i = 0; i < n; ++i) {
    int cls = 0;
    QW_ENTITY_ask_class(tags[i], &cls);
    if (cls == QW_CLASS_body) ++count.bodies;
  }
  QW_MEMORY_free(tags);
  return count;
}

class UndoPartitionsReloadTest : public solids_fixture::SolidsTest {
 protected:
  // The kernel bodies of the part's solid bodies, in tag order of the solids.
  static std::vector<int> SolidBodies(tag_t part) {
    std::vector<int> out;
    for (tag_t entity : PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE)) {
      if (ES_solid_is_a_body(entity)) out.push_back(ES_solid_ask_gemkor_tag(entity));
    }
    return out;
  }
  // The volumes of the part's solid bodies, smallest first.
  static std::vector<double> Volumes(tag_t part) {
    std::vector<double> out;
    for (int body : SolidBodies(part)) out.push_back(kernel_bodies::Volume(body));
    std::sort(out.begin(), out.end());
    return out;
  }
  static void ExpectSameVolumes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
  }
  static void ExpectCleanCheck(tag_t part) {
    OM_check_control_s control;
    EXPECT_EQ(OM_check_part_objects(part, &control), OM_check_ok);
    for (const std::string& message : control.messages) ADD_FAILURE() << message;
  }
  static int MoveIntoNewPartition(int body) {
    int partition = 0;
    EXPECT_EQ(UNDO_QG_create_partition(&partition), 0);
    EXPECT_EQ(UNDO_CM_move_body_partition(body, partition), 0);
    return partition;
  }
  int MakeSphere() {
    Kora::Part::KernelPartitionScope scope(part_);
    const QW_AXIS2_sf_s frame = kernel_bodies::Frame(0, 0.3, 0);
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_sphere(0.03, &frame, &body), 0);
    return body;
  }
  // A block in the part's kernel partition, a cylinder and a sphere each moved into an undo
  // partition of its own, all three with their solid entities; an object refers to a face and an
  // edge of the cylinder. A body no object of the part holds lies beside the cylinder.
  void MakeBodiesInUndoPartitions() {
    MakeSolids(MakeBlock(), 1);
    const int cylinder = MakeCylinder();
    const int cylinder_partition = MoveIntoNewPartition(cylinder);
    MakeSolids(cylinder, 2);
    const int sphere = MakeSphere();
    MoveIntoNewPartition(sphere);
    MakeSolids(sphere, 3);
    MakeRef(KernelFaces(cylinder)[1], KernelEdges(cylinder)[0]);
    ASSERT_EQ(UNDO_CM_move_body_partition(MakeBlock(), cylinder_partition), 0);
  }
  // Saves the part into the file and closes it.
  void SaveAndClose(const std::string& file) {
    ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(part_);
    part_ = NULL_TAG;
  }
  static std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  tag_t SaveAndReopen(tag_t part, const std::string& file) {
    EXPECT_EQ(PART_save(part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(part);
    tag_t reopened = NULL_TAG;
    EXPECT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
    return reopened;
  }
  static solids_fixture::TestRef* RefOf(tag_t part) {
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
      if (o->IsOfClass(solids_fixture::TestRefClassId)) return static_cast<solids_fixture::TestRef*>(o);
    }
    return nullptr;
  }
};

TEST_F(UndoPartitionsReloadTest, BodiesInUndoPartitionsComeBackEachInAPartitionOfItsOwn) {
  MakeBodiesInUndoPartitions();
  const std::vector<double> volumes = Volumes(part_);
  const std::string file = FileName("undo_partitions.prt");
  SaveAndClose(file);
  const SessionCount before_open = CountSession();

  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  ExpectSameVolumes(Volumes(part), volumes);
  ExpectCleanCheck(part);
  // The block is in the part's kernel partition, the cylinder and the sphere each in a partition
  // of its own that holds nothing else: the body no object held stayed behind.
  std::set<int> partitions;
  for (int body : SolidBodies(part)) {
    const int partition = PartitionOf(body);
    partitions.insert(partition);
    if (partition != PART_find_kernel_partition(part)) {
      EXPECT_EQ(kernel_bodies::Bodies(partition), std::vector<int>{body});
    }
  }
  EXPECT_EQ(partitions.size(), 3u);
  EXPECT_TRUE(partitions.count(PART_find_kernel_partition(part)));
  // The object's references lead to the cylinder again.
  const solids_fixture::TestRef* ref = RefOf(part);
  ASSERT_NE(ref, nullptr);
  int owner = 0;
  ASSERT_EQ(QW_ENTITY_ask_owning_body(ref->face_ref, &owner), 0);
  EXPECT_EQ(KernelFaces(owner).size(), 3u);
  EXPECT_NE(PartitionOf(owner), PART_find_kernel_partition(part));
  ASSERT_EQ(QW_ENTITY_ask_owning_body(ref->edge_ref, &owner), 0);
  EXPECT_EQ(KernelFaces(owner).size(), 3u);

  // Saved again and reopened, the part is the same; closed, it leaves nothing behind.
  part = SaveAndReopen(part, FileName("again.prt"));
  ASSERT_NE(part, NULL_TAG);
  ExpectSameVolumes(Volumes(part), volumes);
  ExpectCleanCheck(part);
  PART_close(part);
  EXPECT_EQ(CountSession(), before_open);
}

TEST_F(UndoPartitionsReloadTest, SimpleInterferencePiecesSurviveAndUndoWorksAcrossTheirPartitions) {
  // A bar across a body of two separate blocks: two pieces in common, the second in an undo
  // partition of its own.
  int bar_body = 0, left = 0, right = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    const QW_AXIS2_sf_s at_bar = kernel_bodies::Frame(0, 0, 0), at_left = kernel_bodies::Frame(-0.1, 0, 0),
                        at_right = kernel_bodies::Frame(0.1, 0, 0);
    ASSERT_EQ(QW_BODY_create_solid_block(0.3, 0.02, 0.02, &at_bar, &bar_body), 0);
    ASSERT_EQ(QW_BODY_create_solid_block(0.02, 0.1, 0.1, &at_left, &left), 0);
    ASSERT_EQ(QW_BODY_create_solid_block(0.02, 0.1, 0.1, &at_right, &right), 0);
    QW_BODY_boolean_o_s unite;
    int n = 0;
    int* united = nullptr;
    ASSERT_EQ(QW_BODY_boolean(left, 1, &right, &unite, &n, &united), 0);
    QW_MEMORY_free(united);
  }
  const tag_t bar_solid = MakeSolids(bar_body, 1).body;
  const tag_t blocks_solid = MakeSolids(left, 2).body;
  auto interfere = [](tag_t a, tag_t b) {
    const int mode = QXINTF_MODE_INTERFERENCE, all = 0;
    int first = 0, second = 0, count = -1, status = -1;
    qxintf(&a, &b, &mode, &all, &first, &second, &count, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 2);
    int ifail = 0;
    if (first != 0) KI_delent(&first, &ifail);
  };
  interfere(bar_solid, blocks_solid);
  const std::vector<double> volumes = Volumes(part_);
  ASSERT_EQ(volumes.size(), 4u);
  EXPECT_NEAR(volumes[0], 0.02 * 0.02 * 0.02, 1e-12);
  EXPECT_NEAR(volumes[1], 0.02 * 0.02 * 0.02, 1e-12);

  tag_t part = SaveAndReopen(part_, FileName("interference.prt"));
  ASSERT_NE(part, NULL_TAG);
  ExpectSameVolumes(Volumes(part), volumes);
  ExpectCleanCheck(part);

  // Interference again in the reopened part, undone: the new pieces and the new piece's partition
  // go, the reopened pieces stay in theirs.
  std::vector<tag_t> solids;
  for (tag_t entity : PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE)) {
    if (ES_solid_is_a_body(entity)) solids.push_back(entity);
  }
  ASSERT_EQ(solids.size(), 4u);
  const std::vector<int> reopened_bodies = SolidBodies(part);
  std::vector<int> reopened_partitions;
  for (int body : reopened_bodies) reopened_partitions.push_back(PartitionOf(body));
  const int partitions = CountSession().partitions;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "interference");
  interfere(solids[0], solids[1]);
  EXPECT_EQ(Volumes(part).size(), 6u);
  EXPECT_EQ(CountSession().partitions, partitions + 1);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  ExpectSameVolumes(Volumes(part), volumes);
  EXPECT_EQ(CountSession().partitions, partitions);
  EXPECT_EQ(SolidBodies(part), reopened_bodies);
  for (size_t i = 0; i < reopened_bodies.size(); ++i)
    EXPECT_EQ(PartitionOf(reopened_bodies[i]), reopened_partitions[i]);

  // A piece of a reopened undo partition deleted through undo comes back when undone.
  int piece = 0;
  for (int body : SolidBodies(part)) {
    if (PartitionOf(body) != PART_find_kernel_partition(part)) piece = body;
  }
  ASSERT_NE(piece, 0);
  const int delete_mark = UNDO_QK_set_mark(UNDO_QK_visible, "delete piece");
  ASSERT_EQ(UNDO_QG_delete_body(piece), 0);
  ASSERT_EQ(UNDO_QK_undo_to_mark(delete_mark), 0);
  UNDO_QK_delete_mark(delete_mark);
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  ASSERT_EQ(QW_ENTITY_is(piece, &alive), 0);
  EXPECT_TRUE(alive);

  part = SaveAndReopen(part, FileName("interference_again.prt"));
  ASSERT_NE(part, NULL_TAG);
  ExpectSameVolumes(Volumes(part), volumes);
  ExpectCleanCheck(part);
}

TEST_F(UndoPartitionsReloadTest, ImportingThePartFileReceivesTheBodiesOfEveryPartition) {
  MakeBodiesInUndoPartitions();
  const std::string file = FileName("import.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  QW_PART_receive_o_s options;
  int partition = 0;
  ASSERT_EQ(PART_FILE_receive_kernel_partition(file.c_str(), &options, &partition), 0)
      << PART_FILES_ask_last_failure().message;
  std::vector<double> received;
  for (int body : kernel_bodies::Bodies(partition)) received.push_back(kernel_bodies::Volume(body));
  std::sort(received.begin(), received.end());
  ExpectSameVolumes(received, Volumes(part_));
  ASSERT_EQ(QW_PARTITION_delete(partition), 0);
}

// Before version 3 a file held stored partitions only, so a piece of the undo type in such a file
// is a stored partition of that type: left unloaded at the open, loaded on request.
TEST_F(UndoPartitionsReloadTest, InAnOlderFileEveryPieceIsAStoredPartition) {
  MakeBodiesInUndoPartitions();
  const std::vector<double> volumes = Volumes(part_);
  const std::string file = FileName("older.prt");
  SaveAndClose(file);
  std::string bytes = ReadBytes(file);
  ASSERT_EQ(bytes[8], 3);
  bytes[8] = 2;
  WriteBytes(file, bytes);

  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  const std::vector<int> main_bodies = kernel_bodies::Bodies(PART_find_kernel_partition(part));
  ASSERT_EQ(main_bodies.size(), 1u);
  const int ids[2] = {1, 2};
  for (int id : ids) {
    EXPECT_TRUE(PART__find_partition(part, id, PART_PARTITION_TYPE_UNDO)) << id;
    EXPECT_EQ(PART_ask_loaded_partition(part, id, PART_PARTITION_TYPE_UNDO), 0) << id;
  }
  int bodies[2] = {0, 0};
  ASSERT_EQ(PART_load_gemkor_partitions(part, 2, ids, PART_PARTITION_TYPE_UNDO, 0, bodies), 0)
      << PART_FILES_ask_last_failure().message;
  std::vector<double> loaded;
  for (int body : {main_bodies[0], bodies[0], bodies[1]}) loaded.push_back(kernel_bodies::Volume(body));
  std::sort(loaded.begin(), loaded.end());
  ExpectSameVolumes(loaded, volumes);
  PART_close(part);
}

TEST_F(UndoPartitionsReloadTest, ADamagedUndoPartitionFailsTheOpenAndLeavesNothing) {
  MakeBodiesInUndoPartitions();
  const std::string file = FileName("damaged.prt");
  SaveAndClose(file);
  std::string bytes = ReadBytes(file);
  // A reader that knows no undo partitions refuses the file rather than leave their bodies out.
  ASSERT_GT(bytes.size(), 64u);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes[9], 0);
  // The sphere's piece is the last one, just before the end marker.
  bytes[bytes.size() - 8 - 40] = static_cast<char>(bytes[bytes.size() - 8 - 40] ^ 0x5a);
  WriteBytes(file, bytes);
  const SessionCount before = CountSession();
  const size_t parts = PART_ask_parts().size();
  tag_t part = NULL_TAG;
  EXPECT_EQ(PART_open(file.c_str(), &part), PART_FILE_ERR_KERNEL_LOAD);
  EXPECT_NE(PART_FILES_ask_last_failure().message.find("partition"), std::string::npos)
      << PART_FILES_ask_last_failure().message;
  EXPECT_EQ(part, NULL_TAG);
  EXPECT_EQ(PART_ask_parts().size(), parts);
  EXPECT_EQ(CountSession(), before);
}

}  // namespace
