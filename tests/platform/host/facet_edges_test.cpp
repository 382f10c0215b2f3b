// The host's facetted-edge marks: unmarked edges and tag 0 are not facetted; marks set, cleared
// one by one and all at once.
#include <gtest/gtest.h>
#include <kora/facet_edges.h>

TEST(FacetEdges, MarksAreSetClearedAndForgotten) {
  FACET_clear_facetted_edges();
  EXPECT_FALSE(IsEdgeFacetted(17));
  FACET_set_edge_facetted(17, true);
  FACET_set_edge_facetted(18, true);
  FACET_set_edge_facetted(0, true);
  EXPECT_TRUE(IsEdgeFacetted(17));
  EXPECT_TRUE(IsEdgeFacetted(18));
  EXPECT_FALSE(IsEdgeFacetted(0));
  FACET_set_edge_facetted(17, false);
  EXPECT_FALSE(IsEdgeFacetted(17));
  EXPECT_TRUE(IsEdgeFacetted(18));
  FACET_clear_facetted_edges();
  EXPECT_FALSE(IsEdgeFacetted(18));
}
