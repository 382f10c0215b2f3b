// Facetted topology as the modelling utilities tell it from the marks of the facet-body code.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/facet_edges.h>
#include <kora/modl_facet_topology.h>
#include <platform/gemkor/memory_frustrum.h>

namespace {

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

}  // namespace
