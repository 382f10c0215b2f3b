// Facetted topology as the modelling utilities tell it from the marks of the facet-body code, and
// the marks themselves: the kernel's, so that copies keep them and clearing forgets them all.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/facet_edges.h>
#include <kora/modl_facet_topology.h>
#include <platform/gemkor/memory_frustrum.h>

namespace {

// Marks edges of kernel blocks as facetted and checks what two enquiries conclude from the marks.
// IsTopologyFacetted needs every edge of a body or face to be marked, whereas IsBodyFacetted is
// satisfied by one and answers only for bodies. The marks live on the kernel's edges, so TearDown
// clears them while the kernel session is still running.
class FacetTopologyTest : public KernelTest {
 protected:
  void TearDown() override {
    FACET_clear_facetted_edges();
    KernelTest::TearDown();
  }
};

TEST_F(FacetTopologyTest, BodiesAndFacesAreFacettedWhenAllTheirEdgesAre) {
  const int body = block(0.1, 0.05, 0.02);
  const std::vector<int> edges = edges_of(body);
  const int face = faces_of(body)[0];
  EXPECT_FALSE(Kora::ModlUtils::IsTopologyFacetted(body));
  // Marks all edges but the last, so a single unmarked edge decides the answer for the body.
  for (size_t i = 0; i + 1 < edges.size(); ++i) FACET_set_edge_facetted(edges[i], true);
  EXPECT_FALSE(Kora::ModlUtils::IsTopologyFacetted(body)) << "one edge is not";
  EXPECT_TRUE(Kora::ModlUtils::IsTopologyFacetted(edges[0]));
  FACET_set_edge_facetted(edges.back(), true);
  EXPECT_TRUE(Kora::ModlUtils::IsTopologyFacetted(body));
  EXPECT_TRUE(Kora::ModlUtils::IsTopologyFacetted(face));
  int surface = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &surface), 0);
  EXPECT_FALSE(Kora::ModlUtils::IsTopologyFacetted(surface)) << "geometry is no topology";
  EXPECT_FALSE(Kora::ModlUtils::IsTopologyFacetted(0));
  EXPECT_FALSE(Kora::ModlUtils::IsTopologyFacetted(987654));
}

TEST_F(FacetTopologyTest, MarksBelongToTheEdgesAndTravelWithCopies) {
  const int body = block(0.1, 0.05, 0.02);
  const std::vector<int> edges = edges_of(body);
  EXPECT_FALSE(Kora::ModlUtils::IsBodyFacetted(body));
  FACET_set_edge_facetted(edges[2], true);
  FACET_set_edge_facetted(0, true);
  FACET_set_edge_facetted(body, true);  // no edge: ignored
  // An unknown tag is ignored just like 0 and the body above, so edges[2] remains the only marked
  // edge.
  FACET_set_edge_facetted(987654, true);
  EXPECT_TRUE(IsEdgeFacetted(edges[2]));
  EXPECT_FALSE(IsEdgeFacetted(edges[3]));
  EXPECT_FALSE(IsEdgeFacetted(0));
  EXPECT_FALSE(IsEdgeFacetted(body));
  EXPECT_TRUE(Kora::ModlUtils::IsBodyFacetted(body)) << "a body with facet geometry";
  EXPECT_FALSE(Kora::ModlUtils::IsTopologyFacetted(body)) << "not all of it";
  EXPECT_FALSE(Kora::ModlUtils::IsBodyFacetted(edges[2]));

  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(body, &copy), 0);
  // Relies on the copy listing its edges in the same order as the original.
  EXPECT_TRUE(IsEdgeFacetted(edges_of(copy)[2]));
  EXPECT_TRUE(Kora::ModlUtils::IsBodyFacetted(copy));
  FACET_set_edge_facetted(edges[2], false);
  EXPECT_FALSE(IsEdgeFacetted(edges[2]));
  EXPECT_TRUE(IsEdgeFacetted(edges_of(copy)[2])) << "the copy's edge is its own";
  // The original's mark is already gone, so what is cleared here is a mark that came into being
  // through copying alone.
  FACET_clear_facetted_edges();
  EXPECT_FALSE(Kora::ModlUtils::IsBodyFacetted(copy));
}

}  // namespace
