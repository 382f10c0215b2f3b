// The host's legacy edge-to-curve routines: the plain curve of a kernel edge, its displayed
// variant shown with the display data its part gives new curves, and the status of an edge
// routine that can make nothing.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/es_entity_display.h>
#include <kora/kfp_edge_routines.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <platform/gemkor/memory_frustrum.h>

#include <string>

namespace {

// Gives each test a new millimetre part, made the work part, with known display data for new
// curves, and the tag of one edge of a kernel block in edge_.
class KfpEdgeRoutines : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    LEGACY_commons_reset();
    // The static counter survives from test to test, so the names differ: the first SetUp makes
    // kfp_edge_part_1, the second kfp_edge_part_2.
    static int n = 0;
    part_ = PART_create(("kfp_edge_part_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
    CONTEXT_set_work_part_quiet(part_);
    // These three values are what the test compares each curve with, so a change here has to be
    // made there too.
    ES_set_creation_display_data(part_, 42, RM_OBJECT_FONT_DASHED, RM_OBJECT_WIDTH_THICK);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int block = 0;
    ASSERT_EQ(QW_BODY_create_solid_block(0.02, 0.02, 0.01, &frame, &block), 0);
    int n_edges = 0;
    int* edges = nullptr;
    ASSERT_EQ(QW_BODY_ask_edges(block, &n_edges, &edges), 0);
    // The tag is copied out before the array is freed; the edge itself lives on in the block.
    edge_ = edges[0];
    QW_MEMORY_free(edges);
  }
  tag_t part_ = NULL_TAG;
  int edge_ = 0;
};

TEST_F(KfpEdgeRoutines, DisplayedVariantsShowTheCurveAsThePartShowsNewCurves) {
  using Routine = void (*)(const int*, const double*, tag_t*, int*);
  struct Case {
    const char* name;
    Routine routine;
    bool displayed;
  };
  const Case cases[] = {
      {"kfp_edge", kfp_edge, false},
      {"kfp_edge_disp", kfp_edge_disp, true},
      {"kfp_edge_c", kfp_edge_c, false},
      {"kfp_edge_c_disp", kfp_edge_c_disp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double value = 0.25;
    tag_t curve = NULL_TAG;
    int status = -1;
    c.routine(&edge_, &value, &curve, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(curve, NULL_TAG);
    EXPECT_EQ(PART_ask_part_of_object(curve), part_);
    EXPECT_EQ(KFP__ask_last_edge_value(), value);
    // Comparing two truth values lets one line check both kinds: a displayed variant has to answer
    // 42, a plain one anything else.
    EXPECT_EQ(RM_ask_display_item(curve, 3) == 42, c.displayed);
    EXPECT_EQ(ES_ask_line_font(curve) == RM_OBJECT_FONT_DASHED, c.displayed);
    EXPECT_EQ(ES_ask_line_width(curve) == RM_OBJECT_WIDTH_THICK, c.displayed);
  }
  // Nothing made is a status, and nothing is shown.
  for (Routine routine : {kfp_edge_disp, kfp_edge_c_disp}) {
    const double zero = 0.0;
    // Both outputs start with values the routine has to overwrite: 4711 must become NULL_TAG, and
    // status 0 must become the failure code.
    tag_t curve = 4711;
    int status = 0;
    routine(&edge_, &zero, &curve, &status);
    EXPECT_EQ(status, KFP_EDGE_NO_CURVE);
    EXPECT_EQ(curve, NULL_TAG);
  }
}

}  // namespace
