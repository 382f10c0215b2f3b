// Splitting a body of several solid pieces: the body keeps its first piece with its tags, each
// further piece becomes a body of the same partition.
#include "memory_frustrum.h"

namespace {

class DisjoinTest : public KernelTest {
 protected:
  // One body of two separate blocks: a union that does not split its pieces.
  static int TwoPieces() {
    const int body = block(0.1, 0.1, 0.1);
    int tool = block(0.1, 0.1, 0.2, 1.0, 0, 0);
    QW_BODY_boolean_o_s options;
    int n = 0;
    int* bodies = nullptr;
    EXPECT_EQ(QW_BODY_boolean(body, 1, &tool, &options, &n, &bodies), 0);
    QW_MEMORY_free(bodies);
    return body;
  }
};

TEST_F(DisjoinTest, EachSolidPieceBecomesABodyOfItsOwn) {
  const int body = TwoPieces();
  ASSERT_EQ(count(QW_BODY_ask_regions, body), 2);
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(body, &partition), 0);
  const int first_face = faces_of(body).front();
  const double total = volume(body);

  const std::vector<int> out = list(QW_BODY_disjoin, body);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], body);
  EXPECT_EQ(faces_of(body).front(), first_face) << "the piece the body keeps keeps its tags";
  double sum = 0;
  for (int piece : out) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(count(QW_BODY_ask_regions, piece), 1);
    EXPECT_EQ(count(QW_BODY_ask_faces, piece), 6);
    int in = 0;
    EXPECT_EQ(QW_ENTITY_ask_partition(piece, &in), 0);
    EXPECT_EQ(in, partition);
    sum += volume(piece);
  }
  EXPECT_NEAR(volume(body), 0.001, 1e-12);
  EXPECT_NEAR(sum, total, 1e-12);

  // A body of one piece is left as it is.
  EXPECT_EQ(list(QW_BODY_disjoin, body), std::vector<int>{body});
  int n = 0;
  int* none = nullptr;
  EXPECT_NE(QW_BODY_disjoin(first_face, &n, &none), 0) << "a face is no body";
}

}  // namespace
