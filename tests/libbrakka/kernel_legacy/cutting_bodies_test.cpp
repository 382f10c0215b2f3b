// Cutting host bodies: the pieces on both sides as host solids with modelling data and the body's
// display values, new pieces in partitions of their own, a tool that misses, a failed cut that
// leaves the bodies with their modelling data; host curves of a section face; the rays of the
// selection path with their fitted counts, drawn or only stored; two empty lists; the close of
// the selection path's file.
#include <es_display_words.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_sections.h>
#include <gemkor/qw_imprint.h>
#include <kora/cg_output.h>
#include <kora/cm_qk_bodies.h>
#include <kora/cu_mode.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/gt_display.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/rm_entity_header.h>
#include <kora/section_display.h>
#include <kora/work_files.h>
#include <qx_cuts.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/display_values_attribute.h"
#include "support/queries_fixture.h"

namespace {

// The cut tests wrap kernel blocks as host solids, run one cut and read the resulting lists back
// through Ints; the section test cuts in the kernel first and turns one section face into host
// curves. The ray tests call qxcolr and then look at two places it writes to, the shared selxip
// block and the temporary display items. Much of what is tested is global state (drawing mode,
// section colour, device capabilities, batch flag), so it has to be put back between tests. Kernel
// lengths are in metres while the host part is in millimetres.
class CuttingBodiesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    CM__reset_modelling();
    part_ = MakePart(PART_UNITS_MM);
  }
  // Global settings a test may have changed are reset here, before the base fixture takes its own
  // state down, so that an assertion that ends a test early does not carry them into the next one.
  void TearDown() override {
    CG__reset();
    DSS_DVC__reset_logical_caps();
    GT_clear_temporary();
    LEGACY_ERROR_reset();
    DSP__reset_section_colour();
    const int none = 0;
    cu0008(&none);
    QueriesFixture::TearDown();
  }
  // Type 10003 is used here for lists of kernel tags and 10001 for lists of integers, which is how
  // host tags are held.
  static int NewList(int type) {
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    return list;
  }
  // The flag must match the kind of list: true for kernel tags, false for integers, host tags
  // included. An empty list skips the read, since position 1 does not exist in it, and a negative
  // count is clamped before it becomes a size.
  static std::vector<int> Ints(int list, bool tags = false) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    EXPECT_EQ(ifail, 0);
    std::vector<int> out(static_cast<size_t>(std::max(n, 0)));
    const int first = 1;
    if (n > 0) (tags ? KI_gttgli : KI_gtinli)(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static int Plane(double z_metres) {
    const double point[3] = {0, 0, z_metres}, normal[3] = {0, 0, 1};
    int plane = 0, ifail = -1;
    KI_crplsu(point, normal, &plane, &ifail);
    EXPECT_EQ(ifail, 0);
    return plane;
  }
  static int PartitionOf(int entity) {
    int partition = 0;
    EXPECT_EQ(QW_ENTITY_ask_partition(entity, &partition), 0);
    return partition;
  }
  // A host block (metres, standing on z = 0) with modelling data and display values of its own.
  QueriesSolid HostBlock(double ox, int colour) {
    QueriesSolid s = MakeSolid(part_, KernelBlock(0.02, 0.02, 0.02, ox, 0, 0));
    // Solid records: the host's update makes the elements of the faces and edges a cut makes.
    MarkSolidRecordTypes(s);
    const int layer = colour + 1, font = 2, width = 6;
    es0034(&s.body, &colour);
    es0033(&s.body, &layer);
    es0042(&s.body, &font);
    es0037(&s.body, &width);
    // This is the modelling data that cm_qk_solid looks for after a cut.
    EXPECT_EQ(ui_add_cmod_data(s.kernel_body), 0);
    return s;
  }
  struct Cut {
    // The counts start at -1, so a count of 0 after a failed cut proves that the call wrote it.
    // The list handles start at 0 and prove less.
    int front = 0, n_front = -1, back = 0, n_back = -1, status = -1;
  };
  static Cut CutBodies(int kernel_list, const std::vector<tag_t>& hosts, int tool) {
    Cut c;
    const int count = static_cast<int>(hosts.size());
    qxcuts(&kernel_list, hosts.data(), &count, &tool, &c.front, &c.n_front, &c.back, &c.n_back, &c.status);
    return c;
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(CuttingBodiesTest, BothSidesComeBackAsHostSolidsThatKeepTheBodysDisplayValues) {
  display_values::DefineAttribute();
  const QueriesSolid a = HostBlock(0, 5);
  const QueriesSolid b = HostBlock(0.05, 9);
  // The partition is noted before the cut, because the checks below compare both the kept body and
  // the new pieces with it.
  const int partition = PartitionOf(a.kernel_body);
  const int kernel_list = NewList(10003);
  const Cut c = CutBodies(kernel_list, {a.body, b.body}, Plane(0.005));
  ASSERT_EQ(c.status, 0);
  // The kernel list goes in empty and comes back filled with the kernel bodies of the hosts, in
  // the same order.
  EXPECT_EQ(Ints(kernel_list, true), (std::vector<int>{a.kernel_body, b.kernel_body}));
  ASSERT_EQ(c.n_front, 2);
  ASSERT_EQ(c.n_back, 2);
  // The bodies stay themselves as the pieces in front of the plane.
  EXPECT_EQ(Ints(c.front), (std::vector<int>{int(a.body), int(b.body)}));
  const std::vector<int> back = Ints(c.back);
  // New pieces are expected in the order of the bodies they came from, so the index picks the
  // source body's colour.
  const int colours[2] = {5, 9};
  for (size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    const unsigned int piece = static_cast<unsigned int>(back[i]);
    int kernel = 0, colour = 0, layer = 0, font = 0, width = 0;
    es7010(&piece, &kernel);
    es0004(&piece, &colour);
    es0003(&piece, &layer);
    es0012(&piece, &font);
    es0007(&piece, &width);
    EXPECT_EQ(colour, colours[i]);
    EXPECT_EQ(layer, colours[i] + 1);
    EXPECT_EQ(font, 2);
    EXPECT_EQ(width, 6);
    EXPECT_TRUE(cm_qk_solid(kernel));
    // A new piece goes into an undo partition of its own.
    EXPECT_NE(PartitionOf(kernel), partition);
    kernel_bodies_.push_back(kernel);
  }
  EXPECT_TRUE(cm_qk_solid(a.kernel_body));
  EXPECT_TRUE(cm_qk_solid(b.kernel_body));
  EXPECT_EQ(PartitionOf(a.kernel_body), partition);
}

TEST_F(CuttingBodiesTest, AToolThatMissesGivesTheBodyOnOneSideAndAnEmptyListOnTheOther) {
  const QueriesSolid a = HostBlock(0, 5);
  // The block reaches from 0 to 0.02 m in height and the plane lies at 0.5 m, so the whole body is
  // behind it. The empty side still gets a real list, with a handle other than 0.
  const Cut c = CutBodies(NewList(10003), {a.body}, Plane(0.5));
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.n_front, 0);
  EXPECT_NE(c.front, 0);
  EXPECT_TRUE(Ints(c.front).empty());
  EXPECT_EQ(Ints(c.back), (std::vector<int>{int(a.body)}));
  EXPECT_TRUE(cm_qk_solid(a.kernel_body));
}

TEST_F(CuttingBodiesTest, AFailedCutLeavesEmptyOutputsAndTheBodiesWithTheirModellingData) {
  const QueriesSolid a = HostBlock(0, 5);
  // A solid is not accepted as the cutting tool, which makes the kernel refuse the cut.
  const int solid_tool = KernelBlock(0.01, 0.01, 0.01);
  kernel_bodies_.push_back(solid_tool);
  const Cut c = CutBodies(NewList(10003), {a.body}, solid_tool);
  EXPECT_EQ(c.status, QW_ERROR_wrong_class);
  EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
  EXPECT_EQ(c.front, 0);
  EXPECT_EQ(c.back, 0);
  EXPECT_EQ(c.n_front, 0);
  EXPECT_EQ(c.n_back, 0);
  EXPECT_TRUE(cm_qk_solid(a.kernel_body));
}

TEST_F(CuttingBodiesTest, SectionCurvesFollowTheEdgesOfTheFaceAndTakeTheSectionColourWhenDrawn) {
  const int block = KernelBlock(0.02, 0.02, 0.02);
  kernel_bodies_.push_back(block);
  int bodies = NewList(10003), front = 0, back = 0, pieces = 0, n_pieces = 0, ifail = -1;
  const int at = 0, one = 1;
  // Position 0 appends to the list.
  KI_pttgli(&bodies, &at, &one, &block, &ifail);
  const int plane = Plane(0.005);
  sectby(&bodies, &plane, &front, &back, &pieces, &n_pieces, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(n_pieces, 2);
  // The original block remains as the front piece and is already recorded, so only the new body at
  // the back is added.
  kernel_bodies_.push_back(Ints(back, true)[0]);
  const int face = Ints(pieces, true)[0];
  ASSERT_EQ(DSP_set_section_colour(44), 0);

  // Mode 2 draws the curves and mode 0 does not. The section colour and the view-dependent mark
  // must appear in mode 2 only, which is why both checks depend on the mode.
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    cu0008(&mode);
    const int curves = NewList(10001);
    // Starting from 3 rather than 0 shows that the call adds to the count instead of overwriting
    // it.
    int count = 3, status = -1;
    qxsccu(&face, &curves, &count, &status);
    ASSERT_EQ(status, 0);
    // Counted on from the value given: four edges of the square.
    EXPECT_EQ(count, 7);
    const std::vector<int> made = Ints(curves);
    ASSERT_EQ(made.size(), 4u);
    // Four edges have eight end points, but neighbours share corners, so the set must shrink to
    // four. Rounding to whole millimetres keeps tiny numerical differences from splitting a corner
    // in two.
    std::set<std::pair<long, long>> corners;
    for (int c : made) {
      const tag_t curve = static_cast<tag_t>(c);
      EXPECT_EQ(RM_ask_display_item(curve, RM_DISPLAY_ITEM_COLOUR) == 44, mode == 2);
      EXPECT_EQ(RM_ask_display_item(curve, ES_DISPLAY_ITEM_VIEW_DEPENDENT), mode == 2 ? 1 : 0);
      EVC_evaluator_ptr ev(EVC_initialize(curve));
      double limits[2], p[3];
      EVC_ask_curve_limits(ev.get(), limits);
      for (double t : limits) {
        EVC_evaluate(ev.get(), t, p);
        // Model units (millimetres), on the section plane.
        EXPECT_NEAR(p[2], 5.0, 1e-6);
        corners.insert({std::lround(p[0]), std::lround(p[1])});
      }
    }
    EXPECT_EQ(corners, (std::set<std::pair<long, long>>{{-10, -10}, {-10, 10}, {10, -10}, {10, 10}}));
  }
}

TEST_F(CuttingBodiesTest, RayAndStepCountsAreFittedToThePointCount) {
  struct Case {
    int points, rays, want_rays, want_steps;
  } cases[] = {
      {300, 2, 2, 127}, {300, 40, 31, 8}, {5, 3, 1, 4}, {100, 4, 4, 24}, {50, 10, 6, 8}, {30, 0, 1, 29},
  };
  // Room for the start point and 40 rays, the largest number any case asks for.
  std::vector<double> data(3 * 41, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.rays) + " rays");
    const int mode = 2;
    // The ray count goes in as the request and comes back fitted.
    int rays = c.rays, steps = -1, status = -1;
    qxcolr(&mode, &c.points, data.data(), &rays, &steps, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rays, c.want_rays);
    EXPECT_EQ(steps, c.want_steps);
    EXPECT_EQ(selxip.n_elements, c.want_rays);
    EXPECT_EQ(selxip.samples, c.want_steps);
    EXPECT_EQ(selxip.last_samples, c.want_steps);
  }
  const int mode = 0, none = 0;
  int rays = 1, steps = 0, status = 0;
  qxcolr(&mode, &none, data.data(), &rays, &steps, &status);
  EXPECT_EQ(status, QXCOLR_ERR_BAD_COUNT);
}

TEST_F(CuttingBodiesTest, RaysAreStoredAndDrawnAsOnePolylineUnlessOnlyStored) {
  // The point, a ray of length 5 along (3, 4, 0) and a zero ray.
  const double data[] = {1, 2, 3, 3, 4, 0, 0, 0, 0};
  // One start point plus 10 steps for each of the two rays.
  const int n_points = 21;
  struct Case {
    const char* what;
    int mode;
    bool batch;
    bool drawn;
  } cases[] = {{"drawn", 0, false, true}, {"mode 2", 2, false, false}, {"batch", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GT_clear_temporary();
    LEGACY_commons_reset();
    // Set after the reset, so that finding it 0 later shows that qxcolr cleared it.
    selxip.ray_flag = 1;
    SCRIPTOR_set_batch(c.batch);
    int rays = 2, steps = 0, status = -1;
    qxcolr(&c.mode, &n_points, data, &rays, &steps, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rays, 2);
    ASSERT_EQ(steps, 10);
    EXPECT_EQ(selxip.ray_flag, 0);
    EXPECT_EQ(std::vector<double>(selxip.start, selxip.start + 3), (std::vector<double>{1, 2, 3}));
    const SELXIP_element_s& ray = selxip.elements[0];
    EXPECT_DOUBLE_EQ(ray.length, 5.0);
    EXPECT_EQ(std::vector<double>(ray.direction, ray.direction + 3), (std::vector<double>{0.6, 0.8, 0}));
    // The stored end is the ray's vector itself, not the start point plus the vector, which would
    // be (4, 6, 3).
    EXPECT_EQ(std::vector<double>(ray.end, ray.end + 3), (std::vector<double>{3, 4, 0}));
    // A ray of no length keeps a zero direction; dividing by its length would not give a number.
    EXPECT_EQ(selxip.elements[1].length, 0.0);
    EXPECT_EQ(selxip.elements[1].direction[0], 0.0);
    const std::vector<GT_temporary_item_s>& items = GT_ask_temporary_items();
    if (!c.drawn) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].points.size(), 3u * 21);
    // The first point is the start as given. The second is a tenth of the ray's vector, (0.3, 0.4,
    // 0), without the start added, so the tenth step reaches (3, 4, 0).
    EXPECT_EQ(std::vector<double>(items[0].points.begin(), items[0].points.begin() + 6),
              (std::vector<double>{1, 2, 3, 0.3, 0.4, 0}));
    EXPECT_DOUBLE_EQ(items[0].points[3 * 10], 3.0);
    EXPECT_DOUBLE_EQ(items[0].points[3 * 10 + 1], 4.0);
  }
  // The last case left batch mode on. It must be off here, or the empty display below would not
  // show that the missing capability is the cause.
  SCRIPTOR_set_batch(false);
  // A device without the capabilities draws nothing and stores no rays, only their counts.
  GT_clear_temporary();
  LEGACY_commons_reset();
  DSS_DVC__set_logical_cap(26, false);
  const int mode = 0;
  int rays = 2, steps = 0, status = -1;
  qxcolr(&mode, &n_points, data, &rays, &steps, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(selxip.n_elements, 2);
  // The commons were just reset, so zeros here mean that the call stored nothing but the counts.
  EXPECT_EQ(selxip.elements[0].length, 0.0);
  EXPECT_EQ(selxip.start[0], 0.0);
  EXPECT_TRUE(GT_ask_temporary_items().empty());
}

TEST_F(CuttingBodiesTest, TwoEmptyIntegerListsAndTheCloseOfThePathsFile) {
  int a = 0, b = 0;
  qxelst(&a, &b);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  for (int list : {a, b}) {
    EXPECT_TRUE(Ints(list).empty());
    const int at = 0, one = 1, value = 4;
    int ifail = -1;
    // Accepting an integer shows the type of the list, which an empty list alone would not reveal.
    KI_ptinli(&list, &at, &one, &value, &ifail);
    EXPECT_EQ(ifail, 0) << "an integer list";
    KI_delent(&list, &ifail);
  }

  const std::string name = "QXCLOSTEST";
  const int length = static_cast<int>(name.size());
  int status = -1, unit = 0;
  wf100(name.c_str(), &length, &status);
  wf120(name.c_str(), &length, &unit, &status);
  ASSERT_EQ(status, 0);
  // The close takes no unit as an argument; it finds the file through this shared field.
  selxip.file_unit = unit;
  qxclos(&status);
  EXPECT_EQ(status, 0);
  // A record count of -1 is the answer for a unit that is no longer open.
  EXPECT_EQ(WF_ask_n_records(unit), -1);
  wf110(name.c_str(), &length, &status);
  EXPECT_EQ(status, 0);
  // The unit is closed, so the shared field must not go on naming it for later tests.
  selxip.file_unit = 0;
}

}  // namespace
