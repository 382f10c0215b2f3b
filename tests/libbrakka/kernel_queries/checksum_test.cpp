// Checksums of host bodies, faces and edges: independent of the order given, blind to other
// tags, stable when the cached texts on the kernel entities are reused, and sensitive to shape.
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qwp_checksum.h>
#include <kora/checksum_stream.h>
#include <qx_queries.h>

#include <algorithm>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class ChecksumQueriesTest : public QueriesFixture {};

TEST_F(ChecksumQueriesTest, ListChecksumsIgnoreOrderAndOtherTags) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.2, 0.3));
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));

  const std::string empty = Kora::OM::ChecksumStream(Kora::OM::ChecksumStreamOptions(2, 6)).GetChecksum().ToString();
  EXPECT_EQ(QX_BODY_get_checksum(std::vector<tag_t>{}), empty);
  EXPECT_EQ(QX_BODY_get_checksum(std::vector<tag_t>{part}), empty);

  std::vector<tag_t> tags = block.faces;
  tags.insert(tags.end(), block.edges.begin(), block.edges.end());
  tags.push_back(cyl.body);
  const std::string first = QX_BODY_get_checksum(tags);
  EXPECT_NE(first, empty);
  // Every entity now caches its text on its kernel entity; the answer is the same from them.
  const int attdef = Kora::CM::StateTracker::EstablishStateAttributeDefinition();
  int attrib = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(QX_ask_ptag_of_qk_eid(block.faces[0]), attdef, &attrib), 0);
  EXPECT_NE(attrib, 0);
  std::reverse(tags.begin(), tags.end());
  tags.push_back(part);
  EXPECT_EQ(QX_BODY_get_checksum(tags), first);

  const std::string body = QX_BODY_get_checksum(block.body);
  EXPECT_FALSE(body.empty());
  EXPECT_EQ(QX_BODY_get_checksum(std::vector<tag_t>{block.body}), body);
  EXPECT_NE(QX_BODY_get_checksum(cyl.body), body);
}

TEST_F(ChecksumQueriesTest, BodiesOfOtherShapeGiveOtherChecksums) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid a = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid b = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1000001));
  // The same shape twice differs only by the host entities' sub-file ids.
  const QueriesSolid c = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  EXPECT_NE(QX_BODY_get_checksum(a.body), QX_BODY_get_checksum(b.body));
  EXPECT_NE(QX_BODY_get_checksum(a.body), QX_BODY_get_checksum(c.body));
}

}  // namespace
