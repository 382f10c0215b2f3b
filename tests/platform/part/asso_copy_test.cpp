// Associative copies of kernel bodies: the copy's faces and edges pair with the original's, and a
// bad body copies nothing.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/asso_copy.h>
#include <kora/sm.h>
#include <platform/gemkor/memory_frustrum.h>

#include <cmath>

namespace {

class AssoCopyTest : public KernelTest {};

// Takes the midpoint of the bounding box, whose first three coordinates are the lows and last
// three the highs. The result goes through an array because ASSERT_EQ needs a function returning
// void.
void Centre(int face, double out[3]) {
  QW_BOX_s box{};
  ASSERT_EQ(QW_TOPOL_find_box(face, &box), 0);
  for (int i = 0; i < 3; ++i) out[i] = (box.coord[i] + box.coord[i + 3]) / 2;
}

TEST_F(AssoCopyTest, EachFaceAndEdgeIsPairedWithItsImageInTheCopy) {
  const int body = block(0.1, 0.05, 0.02, 0.3, 0, 0);
  int copy = 0, n_faces = 0, n_edges = 0;
  int *faces = nullptr, *face_copies = nullptr, *edges = nullptr, *edge_copies = nullptr;
  // The arrays run in parallel: entry i of the copies is the image of entry i of the originals.
  // The caller frees all four.
  ASSERT_EQ(ASSO_CopyBodyWithTracking(body, &copy, &n_faces, &faces, &face_copies, &n_edges, &edges, &edge_copies), 0);
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, body);
  EXPECT_EQ(n_faces, 6);
  EXPECT_EQ(n_edges, 12);
  for (int i = 0; i < n_faces; ++i) {
    int owner = 0;
    ASSERT_EQ(QW_FACE_ask_body(face_copies[i], &owner), 0);
    EXPECT_EQ(owner, copy);
    double a[3], b[3];
    Centre(faces[i], a);
    Centre(face_copies[i], b);
    // No two faces of a block share a centre, so a wrong pairing would fail here, not just a wrong
    // count.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << i;
  }
  for (int i = 0; i < n_edges; ++i) {
    int owner = 0;
    ASSERT_EQ(QW_EDGE_ask_body(edge_copies[i], &owner), 0);
    EXPECT_EQ(owner, copy);
    double a[3], b[3];
    Centre(edges[i], a);
    Centre(edge_copies[i], b);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << i;
  }
  // Kept before the arrays are freed, as a valid tag that is not a body.
  const int face = faces[0];
  for (int* a : {faces, face_copies, edges, edge_copies}) SM_free(a);

  // Not a body: nothing made, nothing handed out.
  EXPECT_NE(ASSO_CopyBodyWithTracking(face, &copy, &n_faces, &faces, &face_copies, &n_edges, &edges, &edge_copies), 0);
  // Both outputs still held values from the first call, so the failing call must have cleared
  // them.
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(faces, nullptr);
}

}  // namespace
