// Checksum texts of kernel topology and the state-tracker attributes that cache them.
#include <gemkor/qw_attrib.h>
#include <gemkor/qwp_checksum.h>
#include <kora/error.h>

#include "memory_frustrum.h"

namespace {

// Compares checksum texts of blocks that differ in tag or height, then stores a text on a face
// through an attribute. In the first test one state object goes through all the checksum calls and
// keeps the texts by tag, so a text can be looked up afterwards.
class ChecksumTest : public KernelTest {};

TEST_F(ChecksumTest, TextsFollowClassAndMeasures) {
  const Kora::OM::ChecksumStreamOptions stream(2, 6);
  // The blocks differ only in height, 0.1 against 0.2, so only the options with measures can tell
  // a from c.
  const Kora::Topology::Checksum::Options full(0, true, false, true), bare(0, false, false, false);
  Kora::Topology::Checksum::State state;
  const int a = block(0.1, 0.1, 0.1), b = block(0.1, 0.1, 0.1), c = block(0.1, 0.1, 0.2);
  EXPECT_EQ(QWP_TOPOL_checksum(a, stream, full, state), QWP_TOPOL_checksum(b, stream, full, state));
  EXPECT_NE(QWP_TOPOL_checksum(a, stream, full, state), QWP_TOPOL_checksum(c, stream, full, state));
  // Without measures the blocks look alike.
  EXPECT_EQ(QWP_TOPOL_checksum(a, stream, bare, state), QWP_TOPOL_checksum(c, stream, bare, state));
  const int face = faces_of(a)[0];
  const std::string text = QWP_TOPOL_checksum(face, stream, full, state);
  EXPECT_EQ(state.askTexts().at(face), text);
  EXPECT_NE(text, QWP_TOPOL_checksum(a, stream, full, state));

  // A transform has no checksum.
  QW_VECTOR_s v{{1, 0, 0}};
  int transf = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&v, &transf), 0);
  try {
    QWP_TOPOL_checksum(transf, stream, full, state);
    // Reached only if the call returns normally, so a missing exception fails the test.
    ADD_FAILURE() << "no error";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), QWP_ERR_CHECKSUM_BAD_TOPOL);
  }
}

TEST_F(ChecksumTest, StateTrackerAttributesHoldTheText) {
  const int attdef = Kora::CM::StateTracker::EstablishStateAttributeDefinition();
  // Asking a second time must find the existing definition and not make another.
  EXPECT_EQ(Kora::CM::StateTracker::EstablishStateAttributeDefinition(), attdef);
  const int face = faces_of(block(0.1, 0.1, 0.1))[0];
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(face, attdef, &attrib), 0);
  EXPECT_EQ(QX_ATT_get_checksum(attrib), "");
  QX_ATT_set_checksum(attrib, "v2 m0 c5004");
  EXPECT_EQ(QX_ATT_get_checksum(attrib), "v2 m0 c5004");

  // Both streams receive the characters abc, split as ab + c and a + bc. The checksums must
  // differ, so the boundaries between writes count as well as the characters.
  Kora::OM::ChecksumStream x(Kora::OM::ChecksumStreamOptions(2, 6)), y(Kora::OM::ChecksumStreamOptions(2, 6));
  x.Write("ab");
  x.Write("c");
  y.Write("a");
  y.Write("bc");
  EXPECT_NE(x.GetChecksum().ToString(), y.GetChecksum().ToString());
  EXPECT_EQ(x.GetChecksum().ToString().size(), 16u);
}

}  // namespace
