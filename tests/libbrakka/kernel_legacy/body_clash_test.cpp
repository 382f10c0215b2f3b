// Clash of host solid bodies: touching, overlapping and separate blocks, occurrences placed in an
// assembly, the model left as it was; the legacy clash routine's pairs, its simple interference
// with the common volume as new solids, and its statuses.
#include <es_density.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_body.h>
#include <kora/assy.h>
#include <kora/kernel_highlight.h>
#include <kora/legacy_commons.h>
#include <kora/local_ops.h>
#include <kora/modl_debug.h>
#include <kora/occ.h>
#include <kora/part_files.h>
#include <kora/rm_entity_header.h>
#include <kora/rdebug.h>
#include <kora/rm_object_display.h>
#include <kora/syslog.h>
#include <kora/undo_qg.h>
#include <kora/view_display.h>
#include <qx_clash.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/kernel_tmp_dir.h"
#include "support/queries_fixture.h"

namespace {

class BodyClashTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    saved_colour_ = acom.word(ACOM_CURRENT_COLOUR);
  }
  void TearDown() override {
    acom.word(ACOM_CURRENT_COLOUR) = saved_colour_;
    BOOLEAN_set_last_updated_option(0);
    QueriesFixture::TearDown();
  }
  static int PartitionOf(int kernel_entity) {
    int partition = 0;
    EXPECT_EQ(QW_ENTITY_ask_partition(kernel_entity, &partition), 0);
    return partition;
  }
  // Simple interference of two bodies: the list of new solids, the count and the status.
  struct Interference {
    int solids = 0, count = -1, status = -1;
  };
  static Interference Interfere(tag_t a, tag_t b) {
    const int mode = QXINTF_MODE_INTERFERENCE, all = 0;
    Interference r;
    int second = 0;
    qxintf(&a, &b, &mode, &all, &r.solids, &second, &r.count, &r.status);
    return r;
  }
  // The host solids of an integer list, with their kernel bodies kept for deletion at the end.
  std::vector<tag_t> Solids(int list) {
    std::vector<tag_t> out;
    for (int solid : Ints(list)) {
      out.push_back(static_cast<tag_t>(solid));
      int kernel_body = 0;
      es7010(&out.back(), &kernel_body);
      kernel_bodies_.push_back(kernel_body);
    }
    int ifail = 0;
    KI_delent(&list, &ifail);
    return out;
  }
  // The kernel bodies alive with tags made between two probes, found by tag.
  static int Probe() {
    const QW_VECTOR_s origin{{0, 0, 0}};
    int t = 0;
    EXPECT_EQ(QW_TRANSF_create_translation(&origin, &t), 0);
    QW_ENTITY_delete(1, &t);
    return t;
  }
  static std::vector<int> LiveBetween(int from, int to, int kernel_class) {
    std::vector<int> out;
    for (int tag = from + 1; tag < to; ++tag) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(tag, &alive);
      int cls = 0;
      if (alive) QW_ENTITY_ask_class(tag, &cls);
      if (cls == kernel_class) out.push_back(tag);
    }
    return out;
  }
  static std::vector<int> Ints(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gtinli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static double Volume(int kernel_body) {
    QW_TOPOL_eval_mass_props_o_s options;
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &kernel_body, 0.99, &options, &props), 0);
    return props.amount;
  }
  // A sheet of one face of a block: the face flat in `axis` at the block's high or low end.
  int FaceSheet(double size, double ox, double oy, double oz, int axis, bool high) {
    const int block = KernelBlock(size, size, size, ox, oy, oz);
    kernel_bodies_.push_back(block);
    QW_BOX_s bb;
    QW_TOPOL_find_box(block, &bb);
    const double at = high ? bb.coord[axis + 3] : bb.coord[axis];
    int n = 0;
    int* faces = nullptr;
    QW_BODY_ask_faces(block, &n, &faces);
    int sheet = 0;
    for (int i = 0; i < n; ++i) {
      QW_BOX_s box;
      QW_TOPOL_find_box(faces[i], &box);
      if (std::fabs(box.coord[axis] - at) < 1e-9 && std::fabs(box.coord[axis + 3] - at) < 1e-9) {
        QW_FACE_make_sheet_body(1, &faces[i], &sheet);
      }
    }
    QW_MEMORY_free(faces);
    return sheet;
  }
  tag_t part_ = NULL_TAG;
  int saved_colour_ = 0;
};

TEST_F(BodyClashTest, OverlappingBlocksClashTouchingAndSeparateOnesDoNotAndTheModelStaysAsItWas) {
  struct Case {
    const char* name;
    double ox;
    bool clash;
  } cases[] = {
      {"overlapping", 0.05, true},
      {"touching on a face", 0.1, false},
      {"touching on an edge", 0.1, false},
      {"apart", 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double oy = std::string(c.name) == "touching on an edge" ? 0.1 : 0.0;
    const tag_t a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
    const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, c.ox, oy, 0)).body;
    const int partition = UNDO_QG_ask_current_partition();
    const int before = Probe();
    EXPECT_EQ(QX_do_bodies_clash(a, b), c.clash);
    const int after = Probe();
    EXPECT_TRUE(LiveBetween(before, after, QW_CLASS_body).empty()) << "a copy or result was left behind";
    EXPECT_TRUE(LiveBetween(before, after, QW_CLASS_transf).empty());
    EXPECT_EQ(UNDO_QG_ask_current_partition(), partition);
  }
}

TEST_F(BodyClashTest, OccurrencesOfOneBodyClashWhenTheirPlacementsMakeThemOverlap) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const tag_t root = MakePart(PART_UNITS_MM);
  // Millimetres: the second copy 50 along x overlaps the first; the third 200 along x is apart.
  const double at_0[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double at_50[16] = {1, 0, 0, 50, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double at_200[16] = {1, 0, 0, 200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "A", at_0, "");
  ASSY_create_component(root, part_, "B", at_50, "");
  ASSY_create_component(root, part_, "C", at_200, "");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
  ASSERT_EQ(children.size(), 3u);
  std::vector<tag_t> occ;
  for (tag_t child : children) occ.push_back(OCC_find_occurrence(child, block.body, true));
  CONTEXT_set_work_part_quiet(root);
  EXPECT_TRUE(QX_do_bodies_clash(occ[0], occ[1]));
  EXPECT_FALSE(QX_do_bodies_clash(occ[0], occ[2]));
  // The prototype itself never moved.
  QW_BOX_s box;
  ASSERT_EQ(QW_TOPOL_find_box(block.kernel_body, &box), 0);
  EXPECT_NEAR(box.coord[0], -0.05, 1e-12);
}

TEST_F(BodyClashTest, SimpleInterferenceMakesTheCommonVolumeAsSolidsWithTheFirstBodysDensity) {
  const QueriesSolid first_block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const tag_t a = first_block.body;
  const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.06, 0, 0)).body;
  ES_set_gemkor_body_density(first_block.kernel_body, ES_DENSITY_KG_PER_CU_M, 7800.0);
  const Interference made = Interfere(a, b);
  ASSERT_EQ(made.status, 0);
  ASSERT_EQ(made.count, 1);
  const std::vector<tag_t> solids = Solids(made.solids);
  ASSERT_EQ(solids.size(), 1u);
  unsigned int solid = solids[0];
  int kernel_body = 0;
  es7010(&solid, &kernel_body);
  EXPECT_NEAR(Volume(kernel_body), 0.04 * 0.1 * 0.1, 1e-12);
  const int unit = ES_DENSITY_KG_PER_CU_M;
  double density = 0.0, kernel_density = 0.0;
  int density_status = 0;
  es7013(&solid, &unit, &density, &kernel_density, &density_status);
  EXPECT_NEAR(density, 7800.0, 1e-9);
  // The inputs are untouched.
  int input_body = 0;
  es7010(&a, &input_body);
  EXPECT_NEAR(Volume(input_body), 1e-3, 1e-12);
}

TEST_F(BodyClashTest, SimpleInterferenceStatuses) {
  const int mode = QXINTF_MODE_INTERFERENCE, all = 0;
  {
    SCOPED_TRACE("separate blocks: nothing in common, no failure, no copy left");
    const tag_t a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
    const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.5, 0, 0)).body;
    int first = 0, second = 0, count = -1, status = -1;
    const int before = Probe();
    qxintf(&a, &b, &mode, &all, &first, &second, &count, &status);
    const int after = Probe();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(LiveBetween(before, after, QW_CLASS_body).empty());
  }
  {
    // Crossing sheets meet in a curve only: the boolean runs but gives no body, which must be a
    // failure rather than a quiet success with nothing made.
    SCOPED_TRACE("a boolean without a valid result");
    const tag_t a = MakeSolid(part_, FaceSheet(0.1, 0, 0, 0, 2, true)).body;
    const tag_t b = MakeSolid(part_, FaceSheet(0.1, 0.05, 0, 0.05, 0, false)).body;
    int first = 0, second = 0, count = -1, status = -1;
    const int before = Probe();
    qxintf(&a, &b, &mode, &all, &first, &second, &count, &status);
    const int after = Probe();
    EXPECT_EQ(status, QXINTF_ERR_BOOLEAN_FAILED);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(LiveBetween(before, after, QW_CLASS_body).empty());
  }
  {
    // The part was last updated to a kernel update the kernel does not know: the boolean cannot
    // be done, which is this routine's own failure, and the copies go.
    SCOPED_TRACE("a boolean the kernel refuses");
    BOOLEAN_set_last_updated_option(5);
    const tag_t a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
    const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.05, 0, 0)).body;
    int first = 0, second = 0, count = -1, status = -1;
    const int before = Probe();
    qxintf(&a, &b, &mode, &all, &first, &second, &count, &status);
    const int after = Probe();
    EXPECT_EQ(status, QXINTF_ERR_BOOLEAN_ERROR);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(LiveBetween(before, after, QW_CLASS_body).empty());
    BOOLEAN_set_last_updated_option(24333);
    const Interference made = Interfere(a, b);
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.count, 1);
    Solids(made.solids);
    BOOLEAN_set_last_updated_option(0);
  }
  {
    SCOPED_TRACE("an input whose kernel body is gone");
    const QueriesSolid gone = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
    const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
    int kernel_body = gone.kernel_body;
    QW_ENTITY_delete(1, &kernel_body);
    int first = 0, second = 0, count = -1, status = -1;
    qxintf(&gone.body, &b, &mode, &all, &first, &second, &count, &status);
    EXPECT_EQ(status, QXINTF_ERR_INVALID_BODY);
    EXPECT_EQ(count, -1);  // nothing else happened
  }
  {
    SCOPED_TRACE("another mode only asks the placements");
    const tag_t a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
    const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.05, 0, 0)).body;
    const int other = 3;
    int first = 0, second = 0, count = -1, status = -1;
    const int before = Probe();
    qxintf(&a, &b, &other, &all, &first, &second, &count, &status);
    const int after = Probe();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(LiveBetween(before, after, QW_CLASS_transf).empty());
  }
}

TEST_F(BodyClashTest, ClashModeAnswersHostFacesOfTheInputsFirstPairOrEveryPair) {
  const QueriesSolid a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.05, 0.02, 0));
  const int mode = QXINTF_MODE_CLASH;
  auto is_face_of = [](const QueriesSolid& s, int host) {
    return std::find(s.faces.begin(), s.faces.end(), static_cast<tag_t>(host)) != s.faces.end();
  };
  {
    SCOPED_TRACE("first pair");
    const int all = 0;
    int first = 0, second = 0, count = 0, status = -1;
    qxintf(&a.body, &b.body, &mode, &all, &first, &second, &count, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(count, 1);
    const std::vector<int> firsts = Ints(first), seconds = Ints(second);
    ASSERT_EQ(firsts.size(), 1u);
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_TRUE(is_face_of(a, firsts[0]));
    EXPECT_TRUE(is_face_of(b, seconds[0]));
    int ifail = 0;
    KI_delent(&first, &ifail);
    KI_delent(&second, &ifail);
  }
  {
    SCOPED_TRACE("every pair");
    const int all = 1;
    int first = 0, second = 0, count = 0, status = -1;
    qxintf(&a.body, &b.body, &mode, &all, &first, &second, &count, &status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(count, 1);
    const std::vector<int> firsts = Ints(first), seconds = Ints(second);
    ASSERT_EQ(firsts.size(), static_cast<size_t>(count));
    ASSERT_EQ(seconds.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(is_face_of(a, firsts[static_cast<size_t>(i)]));
      EXPECT_TRUE(is_face_of(b, seconds[static_cast<size_t>(i)]));
    }
    int ifail = 0;
    KI_delent(&first, &ifail);
    KI_delent(&second, &ifail);
  }
  {
    SCOPED_TRACE("apart: nothing");
    const tag_t c = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.4, 0, 0)).body;
    const int all = 1;
    int first = 0, second = 0, count = -1, status = -1;
    qxintf(&a.body, &c, &mode, &all, &first, &second, &count, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, 0);
  }
}

// A bar across a body of two separate blocks: two pieces in common, each a solid of the work part
// in the current colour; the first is the first body's copy, in the work part's kernel data, the
// other goes into an undo partition of its own.
TEST_F(BodyClashTest, SimpleInterferenceSolidsTakeTheCurrentColourAndFurtherPiecesPartitionsOfTheirOwn) {
  const tag_t bar = MakeSolid(part_, KernelBlock(0.3, 0.02, 0.02)).body;
  const int left = KernelBlock(0.02, 0.1, 0.1, -0.1, 0, 0), right = KernelBlock(0.02, 0.1, 0.1, 0.1, 0, 0);
  QW_BODY_boolean_o_s unite;
  int n_united = 0;
  int* united = nullptr;
  ASSERT_EQ(QW_BODY_boolean(left, 1, &right, &unite, &n_united, &united), 0);
  QW_MEMORY_free(united);
  const tag_t blocks = MakeSolid(part_, left).body;
  acom.word(ACOM_CURRENT_COLOUR) = 7;
  const Interference made = Interfere(bar, blocks);
  ASSERT_EQ(made.status, 0);
  ASSERT_EQ(made.count, 2);
  const std::vector<tag_t> solids = Solids(made.solids);
  ASSERT_EQ(solids.size(), 2u);
  std::vector<int> partitions;
  for (tag_t solid : solids) {
    EXPECT_EQ(RM_ask_display_item(solid, RM_DISPLAY_ITEM_COLOUR), 7);
    int kernel_body = 0;
    es7010(&solid, &kernel_body);
    EXPECT_NEAR(Volume(kernel_body), 0.02 * 0.02 * 0.02, 1e-12);
    partitions.push_back(PartitionOf(kernel_body));
  }
  EXPECT_EQ(partitions[0], PART_ask_kernel_partition(part_));
  EXPECT_NE(partitions[1], partitions[0]);
  EXPECT_NE(partitions[1], PartitionOf(left));
}

// Occurrences of a component's body intersected in the assembly: the solid made is the work part's,
// and so is its kernel body, not the component's.
TEST_F(BodyClashTest, SimpleInterferenceOfOccurrencesMakesASolidOfTheWorkPart) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const tag_t root = MakePart(PART_UNITS_MM);
  const double at_0[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double at_50[16] = {1, 0, 0, 50, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "A", at_0, "");
  ASSY_create_component(root, part_, "B", at_50, "");
  std::vector<tag_t> occ;
  for (tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root))) {
    occ.push_back(OCC_find_occurrence(child, block.body, true));
  }
  ASSERT_EQ(occ.size(), 2u);
  CONTEXT_set_work_part_quiet(root);
  const Interference made = Interfere(occ[0], occ[1]);
  ASSERT_EQ(made.status, 0);
  const std::vector<tag_t> solids = Solids(made.solids);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(PART_ask_part_of_object(solids[0]), root);
  int kernel_body = 0;
  es7010(&solids[0], &kernel_body);
  EXPECT_EQ(PartitionOf(kernel_body), PART_ask_kernel_partition(root));
  EXPECT_NEAR(Volume(kernel_body), 0.05 * 0.1 * 0.1, 1e-12);
}

// The debug switches of the simple interference: the session dumped with the kernel's debug log
// of the intersection, and the inputs, the bodies made and the faults of bodies that would not
// intersect highlighted.
class BodyClashDebugTest : public BodyClashTest {
 protected:
  void SetUp() override {
    BodyClashTest::SetUp();
    saved_rdebug_ = RDEBUG__enabled;
    RDEBUG__enabled = true;
    DISP_clear_kernel_highlights();
    SYSLOG_clear();
  }
  void TearDown() override {
    MODL_DEBUG__reset();
    RDEBUG_clear_all();
    RDEBUG__enabled = saved_rdebug_;
    DISP_clear_kernel_highlights();
    BodyClashTest::TearDown();
  }
  std::string Contents(const std::string& file) const {
    std::ifstream in(dumps_.path() + "/" + file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::vector<DISP_kernel_highlight_s> Labelled(const std::string& label) {
    std::vector<DISP_kernel_highlight_s> out;
    for (const DISP_kernel_highlight_s& h : DISP_ask_kernel_highlights()) {
      if (h.label == label) out.push_back(h);
    }
    return out;
  }

  KernelTmpDir dumps_;
  bool saved_rdebug_ = false;
};

TEST_F(BodyClashDebugTest, TheDataSwitchDumpsTheSessionAndLogsTheIntersectionInTheDumpsName) {
  const std::string dump = "QW_BODY_boolean_2_intersect_xml";
  struct Case {
    const char* what;
    bool on;
    int update;  // the boolean update of the part's last update
    int status;
  } cases[] = {
      {"switch off", false, 0, 0},
      {"switch on", true, 0, 0},
      {"switch on, a boolean the kernel refuses", true, 5, QXINTF_ERR_BOOLEAN_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : dumps_.Files()) std::filesystem::remove(dumps_.path() + "/" + f);
    SYSLOG_clear();
    RDEBUG_set_flag("SIMPLE_INTERFERENCE_xml_data", c.on ? 1 : 0);
    BOOLEAN_set_last_updated_option(c.update);
    const tag_t a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
    const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.06, 0, 0)).body;
    const Interference made = Interfere(a, b);
    EXPECT_EQ(made.status, c.status);
    EXPECT_EQ(made.count, c.status == 0 ? 1 : 0);
    if (made.status == 0) Solids(made.solids);
    const std::vector<std::string> listed = dumps_.Files();
    const std::set<std::string> files(listed.begin(), listed.end());
    const std::string log = SYSLOG_ask_contents();
    // The debug log ends with the intersection, also when it raised.
    EXPECT_STREQ(CM_ask_debug_log_name(), "");
    if (!c.on) {
      EXPECT_TRUE(files.empty());
      EXPECT_EQ(log.find("Dumping to XML file"), std::string::npos) << log;
      continue;
    }
    EXPECT_EQ(files, (std::set<std::string>{dump + ".snp_txt", dump + ".xml"}));
    EXPECT_NE(log.find("Dumping to XML file : " + dump + "\n"), std::string::npos) << log;
    EXPECT_NE(Contents(dump + ".snp_txt").find("SHAPE"), std::string::npos);
    EXPECT_NE(Contents(dump + ".xml").find("# end of debug report"), std::string::npos);
  }
}

TEST_F(BodyClashDebugTest, TheDebugSwitchHighlightsBothInputsAndTheBodiesMade) {
  const tag_t a = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
  const tag_t b = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 0.06, 0, 0)).body;
  Solids(Interfere(a, b).solids);
  EXPECT_TRUE(DISP_ask_kernel_highlights().empty()) << "highlights without the switch";

  RDEBUG_set_flag("SIMPLE_INTERFERENCE_debug", 1);
  const Interference made = Interfere(a, b);
  ASSERT_EQ(made.status, 0);
  const std::vector<tag_t> solids = Solids(made.solids);
  ASSERT_EQ(solids.size(), 1u);
  int made_body = 0;
  es7010(&solids[0], &made_body);
  // Each is shown as it was then: the copies placed for the boolean and the common volume.
  struct Expected {
    const char* label;
    double low_x, high_x;
  } expected[] = {
      {"Target before intersect", -0.05, 0.05},
      {"Tool before intersect", 0.01, 0.11},
      {"simple interference bodies", 0.01, 0.05},
  };
  const std::vector<DISP_kernel_highlight_s>& shown = DISP_ask_kernel_highlights();
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(shown[i].label, expected[i].label);
    EXPECT_EQ(shown[i].entity_class, QW_CLASS_body);
    ASSERT_TRUE(shown[i].has_box);
    EXPECT_NEAR(shown[i].box[0], expected[i].low_x, 1e-6);
    EXPECT_NEAR(shown[i].box[3], expected[i].high_x, 1e-6);
  }
  EXPECT_EQ(shown[2].entity, made_body);
}

// Crossing sheets do not intersect as a body; the first has a fault (an edge with its face's
// identifier), which is highlighted, and traced under its own switch.
TEST_F(BodyClashDebugTest, AFailedIntersectionShowsTheFaultsOfTheInputBodies) {
  for (bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "not traced");
    DISP_clear_kernel_highlights();
    SYSLOG_clear();
    RDEBUG_set_flag("SIMPLE_INTERFERENCE_debug", 1);
    RDEBUG_set_flag("Simple Interference", traced ? 1 : 0);
    const QueriesSolid faulty = MakeSolid(part_, FaceSheet(0.1, 0, 0, 0, 2, true));
    const tag_t other = MakeSolid(part_, FaceSheet(0.1, 0.05, 0, 0.05, 0, false)).body;
    int n = 0;
    int *faces = nullptr, *edges = nullptr;
    ASSERT_EQ(QW_BODY_ask_faces(faulty.kernel_body, &n, &faces), 0);
    ASSERT_EQ(QW_BODY_ask_edges(faulty.kernel_body, &n, &edges), 0);
    int id = 0;
    ASSERT_EQ(QW_ENTITY_ask_identifier(faces[0], &id), 0);
    ASSERT_EQ(QW_ENTITY__set_identifier(edges[0], id), 0);
    const int fault_entity = edges[0];
    QW_MEMORY_free(faces);
    QW_MEMORY_free(edges);

    const Interference made = Interfere(faulty.body, other);
    EXPECT_EQ(made.status, QXINTF_ERR_BOOLEAN_FAILED);
    EXPECT_EQ(made.count, 0);
    const std::vector<DISP_kernel_highlight_s> faults = Labelled("Simple Interference - Unformed Body Faults");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].entity, fault_entity);
    EXPECT_EQ(faults[0].entity_class, QW_CLASS_edge);
    const std::string line = "Body fault code: " + std::to_string(QW_CHECK_bad_identifiers_c) + "\n";
    EXPECT_EQ(SYSLOG_ask_contents().find(line) != std::string::npos, traced) << SYSLOG_ask_contents();
    EXPECT_TRUE(Labelled("simple interference bodies").empty());
  }
}

}  // namespace
