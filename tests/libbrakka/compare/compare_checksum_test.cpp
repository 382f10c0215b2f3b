// Recognising faces and edges again: geometry checksum texts from the state-tracker attribute,
// and the maps between kernel tags and sub-file identifiers of a body's faces and edges.
#include <gemkor/gemkor.h>
#include <gemkor/qwp_checksum.h>
#include <kora/checksum_stream.h>
#include <kora/part_files.h>
#include <qy_body.h>
#include <support/solids_fixture.h>

namespace {

using Kora::QY::Body;

// Tests that stamp state-tracker checksum texts on the faces and edges of a kernel block and
// compare what is read back, then give such a block host objects and check the maps from kernel
// tag to sub-file identifier and back. The stamps are needed only by the first test, the host
// objects only by the second.
class CompareChecksumTest : public solids_fixture::SolidsTest {
 protected:
  void Stamp(int entity, const char* text) {
    Kora::Part::KernelPartitionScope scope(part_);
    // An ASSERT that fails here leaves only this helper, so no text is set on a missing attribute
    // but the calling test goes on.
    int attrib = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(entity, Kora::CM::StateTracker::EstablishStateAttributeDefinition(), &attrib), 0);
    QX_ATT_set_checksum(attrib, text);
  }
};

TEST_F(CompareChecksumTest, EqualStoredStringsGiveEqualTexts) {
  const int block = MakeBlock();
  const std::vector<int> faces = KernelFaces(block);
  const std::vector<int> edges = KernelEdges(block);
  Stamp(faces[0], "v2 m0 c5004 a0.005");
  Stamp(faces[1], "v2 m0 c5004 a0.005");
  // Differs from the first two faces in its last number alone, which must be enough to change the
  // text read.
  Stamp(faces[2], "v2 m0 c5004 a0.002");
  Stamp(edges[0], "v2 m0 c5002 l0.1");

  const std::string same = Kora::QX_TOPOL_read_geometry_checksum(faces[0]);
  EXPECT_FALSE(same.empty());
  EXPECT_EQ(Kora::QX_TOPOL_read_geometry_checksum(faces[1]), same);
  EXPECT_NE(Kora::QX_TOPOL_read_geometry_checksum(faces[2]), same);
  EXPECT_NE(Kora::QX_TOPOL_read_geometry_checksum(edges[0]), same);

  // Entities without the attribute all read as an empty stream.
  const std::string none = Kora::OM::ChecksumStream(Kora::OM::ChecksumStreamOptions(2, 6)).GetChecksum().ToString();
  EXPECT_EQ(Kora::QX_TOPOL_read_geometry_checksum(faces[3]), none);
  EXPECT_EQ(Kora::QX_TOPOL_read_geometry_checksum(edges[1]), none);
  // Shows that the two equal faces did not match merely by both being read as unstamped.
  EXPECT_NE(none, same);
}

TEST_F(CompareChecksumTest, MapsRelateKernelTagsAndSubFileIdentifiersOfKnownTopology) {
  const int block = MakeBlock();
  const solids_fixture::SolidEntities solids = MakeSolids(block, 1);
  const std::vector<int> faces = KernelFaces(block);
  const std::vector<int> edges = KernelEdges(block);

  // The odd entry shows that filling adds to the map instead of clearing it. A block has 6 faces
  // and 12 edges, so 19 entries are expected here and 18 in the map that starts empty.
  std::map<int, int> by_tag{{-5, 77}};
  std::map<int, int> by_id;
  Body::QwTagSubFileId(block, by_tag);
  Body::SubFileIdQwTag(block, by_id);
  ASSERT_EQ(by_tag.size(), faces.size() + edges.size() + 1);  // the earlier entry stays
  EXPECT_EQ(by_tag[-5], 77);
  // Also proves the identifiers distinct across faces and edges, since two alike would share one
  // key and make the map smaller.
  ASSERT_EQ(by_id.size(), faces.size() + edges.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    const int id = static_cast<int>(TAG_ask_sub_file_id_of_tag(solids.faces[i]));
    EXPECT_EQ(by_tag[faces[i]], id);
    EXPECT_EQ(by_id[id], faces[i]);
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    const int id = static_cast<int>(TAG_ask_sub_file_id_of_tag(solids.edges[i]));
    EXPECT_EQ(by_tag[edges[i]], id);
    EXPECT_EQ(by_id[id], edges[i]);
  }

  // A body no host object stands for adds nothing.
  std::map<int, int> other;
  // The cylinder exists in the kernel only, as MakeSolids was not called for it.
  Body::QwTagSubFileId(MakeCylinder(), other);
  Body::SubFileIdQwTag(0, other);
  EXPECT_TRUE(other.empty());
}

}  // namespace
