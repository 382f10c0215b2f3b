// Kernel groups of the stand-in: membership in order, class and part checks, identifiers, the
// part's group list, the life of groups with their part and its marks, and transmit/receive.
#include <gemkor/qw_group.h>
#include <gemkor/qw_part.h>

#include <cstdio>
#include <string>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Every test starts with two blocks, block_ and other_, and the edge and face tags of the first.
// Groups are made on one block, while the other supplies foreign members or shows that a change
// stays with its own part. Tags turns the kernel's list enquiries into vectors, and their order
// matters, since members and copies are compared by position. The stream tests edit the text that
// the in-memory frustrum stored and use Crc32 to give it a matching trailer again.
class GroupTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block_), 0);
    ASSERT_EQ(QW_BODY_create_solid_block(0.2, 0.05, 0.02, &frame, &other_), 0);
    edges_ = Tags(QW_BODY_ask_edges, block_);
    faces_ = Tags(QW_BODY_ask_faces, block_);
  }

  // Takes any enquiry that answers a count and an array for one tag. The array is copied and then
  // freed here, so callers own no kernel memory. With a count of 0 the pointer may stay null, and
  // the result is an empty vector.
  static std::vector<int> Tags(QW_ERROR_code_t (*fn)(int, int*, int**), int entity) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(fn(entity, &n, &tags), 0);
    std::vector<int> out(tags, tags + n);
    QW_MEMORY_free(tags);
    return out;
  }

  // Asks for the faces afresh and returns the first by reference, so that a caller can pass its
  // address. The reference points into other_faces_ and holds until the next call replaces that
  // vector.
  int& faces_of_other() {
    other_faces_ = Tags(QW_BODY_ask_faces, other_);
    return other_faces_[0];
  }

  // The stream's check value (CRC-32, as zlib computes it).
  static uint32_t Crc32(const std::string& data) {
    // The register starts with all bits set and is inverted at the end, as this checksum requires.
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
      crc ^= c;
      // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial
      // goes in only when a 1 is shifted out. A register of 1 becomes 0xedb88320, and a register
      // of 2 becomes 1.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }

  int block_ = 0;
  int other_ = 0;
  // Keeps the vector alive behind the reference that faces_of_other returns.
  std::vector<int> other_faces_;
  std::vector<int> edges_;
  std::vector<int> faces_;
};

TEST_F(GroupTest, HoldsItsMembersInOrderWithClassPartAndIdentifier) {
  // edges_[3] is given twice and counts once, at its first place, so the group holds edges 3, 0
  // and 5 in that order.
  const int members[] = {edges_[3], edges_[0], edges_[3], edges_[5]};
  int group = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 4, members, QW_CLASS_edge, &group), 0);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(group, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_group);
  EXPECT_EQ(Tags(QW_GROUP_ask_entities, group), (std::vector<int>{edges_[3], edges_[0], edges_[5]}));
  ASSERT_EQ(QW_GROUP_ask_class(group, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_edge);
  int part = 0;
  ASSERT_EQ(QW_GROUP_ask_part(group, &part), 0);
  EXPECT_EQ(part, block_);

  // The identifier is unique within the part: no topology of the part and no other group has it.
  int empty = 0;
  // With no members to judge by, the group's class comes from the argument alone. Faces are added
  // to it further down.
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 0, nullptr, QW_CLASS_face, &empty), 0);
  int id = 0;
  int id_empty = 0;
  ASSERT_EQ(QW_GROUP_ask_identifier(group, &id), 0);
  ASSERT_EQ(QW_GROUP_ask_identifier(empty, &id_empty), 0);
  EXPECT_NE(id, 0);
  EXPECT_NE(id, id_empty);
  // Gathers the block's edges, its faces and the body itself, to compare their identifiers with
  // those of both groups.
  std::vector<int> topology = edges_;
  topology.insert(topology.end(), faces_.begin(), faces_.end());
  topology.push_back(block_);
  for (int t : topology) {
    int tid = 0;
    ASSERT_EQ(QW_ENTITY_ask_identifier(t, &tid), 0);
    EXPECT_NE(tid, id);
    EXPECT_NE(tid, id_empty);
  }

  const int more[] = {faces_[1], faces_[0]};
  ASSERT_EQ(QW_GROUP_add_entities(empty, 2, more), 0);
  // Of the added faces 1 and 0 the first is taken out again, which leaves face 0.
  ASSERT_EQ(QW_GROUP_remove_entities(empty, 1, &faces_[1]), 0);
  EXPECT_EQ(Tags(QW_GROUP_ask_entities, empty), (std::vector<int>{faces_[0]}));
  // The part lists its groups in the order they were made.
  EXPECT_EQ(Tags(QW_PART_ask_groups, block_), (std::vector<int>{group, empty}));
  EXPECT_TRUE(Tags(QW_PART_ask_groups, other_).empty());
}

TEST_F(GroupTest, RefusesMembersOfAnotherClassOrPart) {
  const std::vector<int> other_edges = Tags(QW_BODY_ask_edges, other_);
  // The 7 shows that a refused creation sets the tag to 0.
  int group = 7;
  // The edge is a valid member, but one face beside it is enough to refuse the whole call.
  const int mixed[] = {edges_[0], faces_[0]};
  EXPECT_EQ(QW_GROUP_create_from_entities(block_, 2, mixed, QW_CLASS_edge, &group), QW_ERROR_wrong_class);
  EXPECT_EQ(group, 0);
  // Here the class is right and the part is wrong, which gives a different code from the wrong
  // class in the next call.
  EXPECT_EQ(QW_GROUP_create_from_entities(block_, 1, &other_edges[0], QW_CLASS_edge, &group), QW_ERROR_bad_value);
  EXPECT_EQ(QW_GROUP_create_from_entities(block_, 1, &block_, QW_CLASS_edge, &group), QW_ERROR_wrong_class);
  // None of the three refusals may leave a group on the part.
  EXPECT_TRUE(Tags(QW_PART_ask_groups, block_).empty());
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 1, &edges_[0], QW_CLASS_edge, &group), 0);
  EXPECT_EQ(QW_GROUP_add_entities(group, 1, &faces_[0]), QW_ERROR_wrong_class);
  // The wrong class is answered even though both outputs are null.
  EXPECT_EQ(QW_GROUP_ask_entities(block_, nullptr, nullptr), QW_ERROR_wrong_class);
}

TEST_F(GroupTest, DiesWithItsPartAndFollowsMarks) {
  int pmark = 0;
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(block_, &partition), 0);
  // The mark is made after the blocks and before any group. Going back to it removes the groups
  // but keeps the blocks and edges that the rest of the test uses.
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &pmark), 0);
  int group = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 2, edges_.data(), QW_CLASS_edge, &group), 0);
  int kept = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(other_, 0, nullptr, QW_CLASS_edge, &kept), 0);
  ASSERT_EQ(QW_PMARK_goto(pmark), 0);
  // Starts as true, so the false expected below has to come from the enquiry.
  QW_LOGICAL_t is = QW_LOGICAL_true;
  ASSERT_EQ(QW_ENTITY_is(group, &is), 0);
  EXPECT_FALSE(is);

  // Both groups were made after the mark and went with the return to it, so both are made again.
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 2, edges_.data(), QW_CLASS_edge, &group), 0);
  ASSERT_EQ(QW_GROUP_create_from_entities(other_, 0, nullptr, QW_CLASS_edge, &kept), 0);
  // Deleting the block takes its group along, while kept, which belongs to the other block, lives
  // on.
  ASSERT_EQ(QW_ENTITY_delete(1, &block_), 0);
  ASSERT_EQ(QW_ENTITY_is(group, &is), 0);
  EXPECT_FALSE(is);
  ASSERT_EQ(QW_ENTITY_is(kept, &is), 0);
  EXPECT_TRUE(is);
  ASSERT_EQ(QW_ENTITY_delete(1, &kept), 0);
  EXPECT_TRUE(Tags(QW_PART_ask_groups, other_).empty());
}

// Groups travel with their part: same identifiers, classes and members (by identifier), in both
// stream formats; a damaged member reference is refused as bad data.
TEST_F(GroupTest, SurviveTransmitAndReceive) {
  const int members[] = {edges_[4], edges_[1]};
  int edge_group = 0;
  int face_group = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 2, members, QW_CLASS_edge, &edge_group), 0);
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 1, &faces_[2], QW_CLASS_face, &face_group), 0);
  // Received entities have tags of their own, so members are compared through their identifiers.
  auto identifiers = [](const std::vector<int>& tags) {
    std::vector<int> ids;
    for (int t : tags) {
      int id = 0;
      EXPECT_EQ(QW_ENTITY_ask_identifier(t, &id), 0);
      ids.push_back(id);
    }
    return ids;
  };
  int sent_ids[2] = {0, 0};
  ASSERT_EQ(QW_GROUP_ask_identifier(edge_group, &sent_ids[0]), 0);
  ASSERT_EQ(QW_GROUP_ask_identifier(face_group, &sent_ids[1]), 0);
  const std::vector<int> sent_edges = identifiers(Tags(QW_GROUP_ask_entities, edge_group));
  const std::vector<int> sent_faces = identifiers(Tags(QW_GROUP_ask_entities, face_group));

  for (int format : {QW_transmit_format_binary_c, QW_transmit_format_text_c}) {
    SCOPED_TRACE(format);
    // The format is part of the name, so each format writes its own stream.
    int copy = round_trip(block_, format, "groups" + std::to_string(format));
    ASSERT_NE(copy, 0);
    const std::vector<int> groups = Tags(QW_PART_ask_groups, copy);
    ASSERT_EQ(groups.size(), 2u);
    int id = 0;
    int cls = 0;
    ASSERT_EQ(QW_GROUP_ask_identifier(groups[0], &id), 0);
    EXPECT_EQ(id, sent_ids[0]);
    ASSERT_EQ(QW_GROUP_ask_class(groups[0], &cls), 0);
    EXPECT_EQ(cls, QW_CLASS_edge);
    EXPECT_EQ(identifiers(Tags(QW_GROUP_ask_entities, groups[0])), sent_edges);
    ASSERT_EQ(QW_GROUP_ask_identifier(groups[1], &id), 0);
    EXPECT_EQ(id, sent_ids[1]);
    EXPECT_EQ(identifiers(Tags(QW_GROUP_ask_entities, groups[1])), sent_faces);
    int part = 0;
    ASSERT_EQ(QW_GROUP_ask_part(groups[0], &part), 0);
    EXPECT_EQ(part, copy);
    ASSERT_EQ(QW_ENTITY_delete(1, &copy), 0);
  }

  // A version 1 stream (written before groups existed) is still received, without groups.
  QW_PART_transmit_o_s to;
  // The text format lets the test edit the stream as a string.
  to.transmit_format = QW_transmit_format_text_c;
  ASSERT_EQ(QW_PART_transmit(1, &other_, "old", &to), 0);
  std::string stream = memfru::S().files.at({QW_PART_transmit_guise, "old"});
  ASSERT_EQ(stream.rfind("T GEMKOR_TRANSMIT 5\n", 0), 0u);
  // The header checked above has its version digit at index 18: one letter, a space, fifteen
  // characters and another space come before it.
  stream[18] = '1';
  // An old stream lacks these sections, so lowering the version is not enough and each is cut out
  // whole. The group section reads 0 because other_ has no groups yet.
  for (const std::string& later :
       {std::string("GROUPS 0\n"), std::string("FACETS 0\n"), std::string("BLENDS 0\n"),
        std::string("PARTS 1\n0 0\nANSWERED 1 0\n")}) {
    const size_t at = stream.find(later);
    // Erasing at npos would throw, so a section that isn't found ends the test here with its text.
    ASSERT_NE(at, std::string::npos) << later;
    stream.erase(at, later.size());
  }
  // The edits made the stored check value stale. Everything from the last "CRC " onward is
  // dropped, and the new value is computed over exactly what remains.
  stream.erase(stream.rfind("CRC "));
  char trailer[32];
  std::snprintf(trailer, sizeof trailer, "CRC %08x\nEND\n", Crc32(stream));
  // Replaces the stored stream under the same guise and name, so the receive below reads the
  // edited text.
  memfru::S().files[{QW_PART_transmit_guise, "old"}] = stream + trailer;
  QW_PART_receive_o_s from;
  from.transmit_format = QW_transmit_format_text_c;
  int n = 0;
  int* parts = nullptr;
  ASSERT_EQ(QW_PART_receive("old", &from, &n, &parts), 0);
  ASSERT_EQ(n, 1);
  EXPECT_TRUE(Tags(QW_PART_ask_groups, parts[0]).empty());
  QW_MEMORY_free(parts);

  // A member index beyond the part's topology is refused as bad data.
  int bad = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(other_, 1, &faces_of_other(), QW_CLASS_face, &bad), 0);
  ASSERT_EQ(QW_PART_transmit(1, &other_, "bad", &to), 0);
  stream = memfru::S().files.at({QW_PART_transmit_guise, "bad"});
  // The searched text is 9 characters long, so line + 9 is the start of the group's own line. The
  // last number on that line is its only member, and it becomes 999, far beyond what a block has.
  const size_t line = stream.find("GROUPS 1\n");
  ASSERT_NE(line, std::string::npos);
  const size_t members_end = stream.find('\n', line + 9);
  const size_t last_space = stream.rfind(' ', members_end);
  stream.replace(last_space + 1, members_end - last_space - 1, "999");
  // With a fresh check value the stream passes the checksum, so the refusal comes from the member
  // index.
  stream.erase(stream.rfind("CRC "));
  std::snprintf(trailer, sizeof trailer, "CRC %08x\nEND\n", Crc32(stream));
  memfru::S().files[{QW_PART_transmit_guise, "bad"}] = stream + trailer;
  EXPECT_EQ(QW_PART_receive("bad", &from, &n, &parts), QW_ERROR_bad_data);
}

// A copied body, alone or with its partition, has groups of its own: same order, class and
// identifier, members the copy's entities at the originals' places.
TEST_F(GroupTest, CopiesOfABodyHaveItsGroups) {
  const int members[] = {edges_[4], edges_[1]};
  int edge_group = 0;
  int face_group = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 2, members, QW_CLASS_edge, &edge_group), 0);
  ASSERT_EQ(QW_GROUP_create_from_entities(block_, 1, &faces_[2], QW_CLASS_face, &face_group), 0);
  // Used for both ways of copying. A failed assertion inside leaves only the lambda, and the test
  // continues.
  auto expect_groups_of_copy = [&](int copy) {
    const std::vector<int> groups = Tags(QW_PART_ask_groups, copy);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_NE(groups[0], edge_group);
    const std::vector<int> copied_edges = Tags(QW_BODY_ask_edges, copy);
    const std::vector<int> copied_faces = Tags(QW_BODY_ask_faces, copy);
    // The edges were grouped as 4 and then 1, so the copy's group must hold the copy's own edges 4
    // and 1 in that order.
    EXPECT_EQ(Tags(QW_GROUP_ask_entities, groups[0]), (std::vector<int>{copied_edges[4], copied_edges[1]}));
    EXPECT_EQ(Tags(QW_GROUP_ask_entities, groups[1]), (std::vector<int>{copied_faces[2]}));
    int id = 0;
    int original_id = 0;
    int cls = 0;
    int part = 0;
    ASSERT_EQ(QW_GROUP_ask_identifier(groups[1], &id), 0);
    ASSERT_EQ(QW_GROUP_ask_identifier(face_group, &original_id), 0);
    // Identifiers need only be unique within a part, so the copy's group can carry the same one as
    // the original.
    EXPECT_EQ(id, original_id);
    ASSERT_EQ(QW_GROUP_ask_class(groups[1], &cls), 0);
    EXPECT_EQ(cls, QW_CLASS_face);
    ASSERT_EQ(QW_GROUP_ask_part(groups[0], &part), 0);
    EXPECT_EQ(part, copy);
  };
  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(block_, &copy), 0);
  expect_groups_of_copy(copy);
  EXPECT_EQ(Tags(QW_PART_ask_groups, block_), (std::vector<int>{edge_group, face_group}))
      << "the original keeps its own";

  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(block_, &partition), 0);
  int copied_partition = 0;
  ASSERT_EQ(QW_PARTITION_copy(partition, &copied_partition), 0);
  const std::vector<int> bodies = Tags(QW_PARTITION_ask_bodies, copied_partition);
  const std::vector<int> originals = Tags(QW_PARTITION_ask_bodies, partition);
  ASSERT_EQ(bodies.size(), originals.size());
  for (size_t i = 0; i < originals.size(); ++i) {
    // The two body lists are matched by index. The partition holds other bodies too, and only the
    // counterpart of block_ is checked for the two groups.
    if (originals[i] == block_) expect_groups_of_copy(bodies[i]);
  }
}

}  // namespace
