// The multi-update fidelity test: a stable part through one and several updates, an update that
// moves the body, an update that turns a sheet round, an update that fails once (update wobble), a
// volume change without failing points, an inch part, an update that raises, a body the update
// takes away, the early exits with their clean-up of the tracked copies, and a whole report however
// the test ends.
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_query_surf.h>
#include <kora/context.h>
#include <kora/dss.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/legacy_commons.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/qkxml.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/undo.h>
#include <kora/view.h>
#include <part_compare_update.h>
#include <qx_queries.h>
#include <qy_report.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using Kora::QY::MsgList;
using Kora::QY::Report;

// Feature parameters whose tolerance query raises, as a broken feature's might.
class BrokenParms : public Kora::FREC_parms {
 public:
  // The constructor matches the custom construct function registered below, which builds the
  // object from a class identifier and an opaque argument; both go straight to the base class.
  BrokenParms(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::FREC_parms(class_id, argument) {}
  // Only this query is overridden, so a BrokenParms answers everything else as its base class does
  // and the exception comes solely from asking for the distance tolerance.
  bool AskDistanceTolerance(double*) const override { ERROR_raise(__FILE__, __LINE__, 672012, "parameters broken"); }
};
// Constant initialisation sets this to 0 before any dynamic initialiser runs, so an identifier
// written through its address by the registrant below is not overwritten. The last test uses it to
// create the parameters.
Kora::OM::ClassIdentifier BrokenParmsClassId = 0;
// The registration happens during static initialisation, before any test body runs. It names the
// parent class as text and hands over the functions that size and construct a BrokenParms, so the
// object system can make one from the class identifier alone.
Kora::OM::ClassRegistrant g_broken_parms(Kora::OM::SchemaClassRegistration(
    "CompareTest", "CompareTest::BrokenParms", &BrokenParmsClassId, "Kora::FREC_parms", 0, 0, nullptr,
    Kora::OM::Object::CustomConstructObjectFunction<BrokenParms>, Kora::OM::Object::SizeOfObjectFunction<BrokenParms>));

// The four results that PART_COMPARE_part writes by reference. They start opposite to what a
// stable run of several updates gives, so a flag the run forgot to write shows up as a failed
// expectation.
struct Outs {
  bool allPassed = false;
  bool updateWobble = true;  // the single-update runs leave these as they are
  bool fidelityPassed = false;
  bool shapeWobble = true;
};

// Each test has one block owned by one EXTRUDE feature, and the feature's recomputation is
// scripted by call number. A test sets a script field, calls Run, then checks the flags, the log,
// the report and the model.
class CompareMultiUpdateTest : public solids_fixture::SolidsTest {
 protected:
  // The base class goes first because it provides part_. Marks and update state are cleared before
  // the run, so what a test counts afterwards comes from that run alone.
  void SetUp() override {
    SolidsTest::SetUp();
    // This variable is the gate of the comparison: with it unset, Run answers 2 and no update
    // happens, as the first test shows.
    setenv("QV_07041776", "8170293", 1);
    UNDO_QK_delete_all_marks();
    CM_UPDATE__reset();
    MsgList::getInstance()->setFileName(FileName("multi.log").c_str());
    Report::getInstance()->setFileName(FileName("multi.xml").c_str());
    CONTEXT_set_root_and_work_part_quiet(part_);
    block_ = MakeSolids(MakeBlock(), 1);
    OM_set_object_name(block_.body, "BLOCK");
    // The block belongs to the feature, so an update of the part calls Recompute, and the logs
    // speak of EXTRUDE(1) and of the body BLOCK. The lambda captures this fixture, which must
    // therefore outlive every update of the feature.
    feature_ = FREC_create_feature(part_, "EXTRUDE", {block_.body});
    FREC_set_recompute_fn(feature_, [this](tag_t) { return Recompute(); });
  }
  // The environment variable and the two log singletons outlive a test, so the gate is closed and
  // the file names are dropped here. The base class comes last because the steps before it still
  // belong to a live session.
  void TearDown() override {
    unsetenv("QV_07041776");
    MsgList::getInstance()->setFileName(nullptr);
    Report::getInstance()->setFileName(nullptr);
    UNDO_QK_delete_all_marks();
    CM_UPDATE__reset();
    SolidsTest::TearDown();
  }
  // The feature's recomputation: counts itself and does what the test asks of the given call.
  int Recompute() {
    // Counting comes first, so calls are numbered from 1 and a script field left at 0 matches no
    // call. With failOn_ = 2 and three updates, calls 1 and 3 return 0 and call 2 returns 672010.
    ++recomputed_;
    // A failing call returns before the other steps, so it leaves the model as it was.
    if (recomputed_ == failOn_) return 672010;
    if (recomputed_ == moveOn_) {
      Kora::Part::KernelPartitionScope scope(part_);
      int transf = 0;
      // Kernel lengths are in metres, so 0.001 is 1 mm. The tests read it back as a deviation of 1
      // in a millimetre part and 0.0393701 in an inch part.
      const QW_VECTOR_s by{{0.001, 0, 0}};  // 1 mm along x
      EXPECT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
      // The body is moved in place: its tag and its size stay the same, and only its position
      // tells the comparison that something happened.
      EXPECT_EQ(QW_BODY_transform(block_.kernel_body, transf), 0);
    }
    // The block already has identifier 1, so the cylinder takes 2.
    if (recomputed_ == addBodyOn_) MakeSolids(MakeCylinder(), 2);
    // The host's body object is deleted while block_ keeps its old tags, so a test that uses this
    // must not go through block_.body or its kernel body afterwards.
    if (recomputed_ == vanishOn_) OM_delete_object(TAG_ask_pointer_of_tag(block_.body));
    if (recomputed_ == turnOn_) {
      Kora::Part::KernelPartitionScope scope(part_);
      int ifail = 0;
      // Reversing the sheet leaves its geometry where it is and turns the normal over. sheet_ must
      // be filled before the call that turnOn_ names.
      KI_negent(&sheet_.kernel_body, &ifail);
      EXPECT_EQ(ifail, 0);
    }
    // Throwing comes after the scripted changes, so one call could both change the model and
    // raise. The two kinds of exception show that the update catches more than the host's own
    // errors.
    if (recomputed_ == throwOn_) {
      if (throwHostError_) ERROR_raise(__FILE__, __LINE__, 672011, "recomputation broke");
      throw 42;  // not a host error
    }
    return 0;
  }
  // Fixes the arguments the tests don't vary and takes the selection "Entire Part". The answers
  // the tests meet are 0 for a finished run, 1 for a null part, 2 for a closed gate, 10 when no
  // shape was checked and -100 when an exception ended the run.
  int Run(Outs& out, int updates, bool updateAll = false, bool stop = false, bool mark = false,
          double timeoutHours = 0.0) {
    return PART_COMPARE_part(part_, "Entire Part", nullptr, mark, false, false, 3, 0.01, 0.5, false, false, false,
                             false, timeoutHours, updateAll, updates, stop, AllFeatures, out.allPassed,
                             out.updateWobble, out.fidelityPassed, out.shapeWobble);
  }
  // The message log is closed first so that its buffered text is in the file before it is read.
  // This doesn't close the report; ExpectWholeReport does that itself.
  std::string Read(const char* leaf) {
    MsgList::getInstance()->CloseFileHandle();
    std::ifstream in(FileName(leaf));
    std::stringstream s;
    s << in.rdbuf();
    // Times differ from run to run, so they become T and whole lines can be compared. The second
    // group keeps an optional blank before the colon: "took : 0:01" turns into "took : T", and
    // "duration: 0:01" into "duration: T".
    return std::regex_replace(s.str(), std::regex("(took|duration|time)( ?): [0-9: ]+\n"), "$1$2: T\n");
  }
  // Counts the bodies in the block's kernel partition, where a tracked copy left behind would
  // raise the number. The partition is asked of the block's kernel body, so the block must still
  // exist.
  int KernelBodies() const {
    int partition = 0, n = 0;
    int* bodies = nullptr;
    EXPECT_EQ(QW_ENTITY_ask_partition(block_.kernel_body, &partition), 0);
    EXPECT_EQ(QW_PARTITION_ask_bodies(partition, &n, &bodies), 0);
    // The query allocates the array and the caller has to free it.
    QW_MEMORY_free(bodies);
    return n;
  }
  // The report parses as XML and ends its document once, with the status given.
  void ExpectWholeReport(const char* status) {
    // The report is closed before it is read, so that text still held back reaches the file.
    // Closing it again after the run must not write the end tag twice, which the count below
    // checks.
    Report::getInstance()->Close();
    const std::string report = Read("multi.xml");
    EXPECT_EQ(Count(report, "</CompareReport>"), 1u) << report;
    EXPECT_NE(report.find("<Status operationStatus=\"" + std::string(status) +
                          "\" transitionStatus=\"complete\"/>\n</Report>\n</Session>"),
              std::string::npos)
        << report;
    // Searching for text can't show that tags nest and attributes are quoted properly, so the file
    // also goes through a real parser.
    QKXML_init();
    QKXML_document_t doc = pvtbl_qkxml->create_document(nullptr);
    EXPECT_EQ(pvtbl_qkxml->parse_file(doc, FileName("multi.xml").c_str(), nullptr), QKXML_OK) << report;
    pvtbl_qkxml->release_document(doc);
  }
  // The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
  // found twice in "aaa".
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  solids_fixture::SolidEntities block_;
  tag_t feature_ = NULL_TAG;
  int recomputed_ = 0;
  // This and the other fields ending in On_ hold the number of the Recompute call that should act,
  // with 0 for none.
  int failOn_ = 0;
  int moveOn_ = 0;
  int addBodyOn_ = 0;
  int vanishOn_ = 0;
  int throwOn_ = 0;
  int turnOn_ = 0;
  // Filled just by the test that turns a sheet round; turnOn_ must stay 0 while it is empty.
  solids_fixture::SolidEntities sheet_;
  bool throwHostError_ = false;
};

// The null part is tried while SetUp's gate is still open, so the 1 comes from the part; then the
// gate is closed and a good part gets 2. The feature is not recomputed in either case.
TEST_F(CompareMultiUpdateTest, NullPartAndClosedGateAnswerAtOnce) {
  Outs out;
  EXPECT_EQ(PART_COMPARE_part(NULL_TAG, nullptr, nullptr, false, false, false, 3, 0.01, 0.5, false, false, false, false,
                              0, false, 1, false, AllFeatures, out.allPassed, out.updateWobble, out.fidelityPassed,
                              out.shapeWobble),
            1);
  unsetenv("QV_07041776");
  EXPECT_EQ(Run(out, 1), 2);
  EXPECT_EQ(recomputed_, 0);
}

// One run with updateAll set, checked from every side: the display of the body, the flags, the
// leftovers in the session, and the text of the log.
TEST_F(CompareMultiUpdateTest, AStableUpdateAllPassesAndRemovesItsMark) {
  const int bodies = KernelBodies();
  // A hidden body in a shaded work view is shown again, in wireframe.
  ES_write_blank_status(block_.body, 1);
  const tag_t view = VIEW_create(part_, "TOP", false);
  DSS_VIEW_set_work_view(view);
  DSS_VIEW_set_rendering_style(view, 3);
  // The counters are cleared after the view is set up, so the last regenerated object below comes
  // from the run and not from these preparations.
  DSS_reset_calls();
  Outs out;
  ASSERT_EQ(Run(out, 1, true), 0);
  EXPECT_FALSE(ES_is_blanked(block_.body));
  int style = -1;
  DSS_VIEW_ask_rendering_style(view, &style);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(DSS_ask_calls().last_regen, block_.body);
  DSS_VIEW__reset();
  EXPECT_EQ(recomputed_, 1);
  EXPECT_TRUE(out.allPassed);
  EXPECT_TRUE(out.fidelityPassed);
  EXPECT_TRUE(out.updateWobble && out.shapeWobble) << "a single update leaves them as they were";
  // SetUp deleted all marks, so 0 means that the run took away any mark it set.
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  EXPECT_EQ(KernelBodies(), bodies) << "the tracked copy is gone";
  // The iteration number is session state; -1 after the run means it is no longer set to an update
  // of the test.
  EXPECT_EQ(Kora::AlgorithmVersion::AskWobbleTestIteration(), -1);
  const std::string log = Read("multi.log");
  EXPECT_NE(log.find("Part last saved in version: unknown\nBodies to process:\n Body: BLOCK\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("6 faces on source\n12 edges on source\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Browseable features recreated :   1 out of 1   \n"
                     "Browseable features inactive  :   0 out of 1   \n"
                     "Earliest feature recreated : EXTRUDE(1)\n"
                     "Updated Bodies to process:\n Body: BLOCK\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("6 faces to compare\n12 edges to compare\n"
                     "Number of faces failing fidelity check: 0\n"
                     "Number of points failing fidelity check: 0\n"
                     "Maximum deviation: 0\n"
                     "Number of faces with flipped normals: 0\n"),
            std::string::npos)
      << log;
  // The per-update headings and the results table belong to runs of several updates and must be
  // absent for a single one.
  EXPECT_EQ(log.find("Start Update"), std::string::npos);
  EXPECT_EQ(log.find("Multi-Update Fidelity Test Results"), std::string::npos);
  EXPECT_NE(log.find("\nModel update(s) took : T\nProcess duration: T\n---------------------------\n"),
            std::string::npos);
  const std::string report = Read("multi.xml");
  EXPECT_NE(report.find("</CompareReport>"), std::string::npos);
}

TEST_F(CompareMultiUpdateTest, ThreeStableUpdatesGiveTheTable) {
  // Storing the checksums before the run matters, because the comparison can then recognise the
  // six faces as unchanged after each update.
  QX_BODY_get_checksum(block_.body);  // the modeller's stored checksums: unchanged faces are known by them
  Outs out;
  ASSERT_EQ(Run(out, 3), 0);
  EXPECT_EQ(recomputed_, 3);
  EXPECT_TRUE(out.allPassed);
  // Both wobble flags started true in Outs, so false here shows that a run of several updates does
  // write them.
  EXPECT_FALSE(out.updateWobble);
  EXPECT_TRUE(out.fidelityPassed);
  EXPECT_FALSE(out.shapeWobble);
  const std::string log = Read("multi.log");
  EXPECT_EQ(Count(log, "Start Update ["), 3u);
  EXPECT_NE(log.find("======================================= Start Update [ 2] ====="), std::string::npos) << log;
  // The first row is compared up to its line end, with six faces, no failures and zero deviations;
  // the third only by its start, which is enough to show that the table reaches the last update.
  for (const char* row : {" [1  ]       [YES]     [YES]      [6    ]        [0   ]     [0     ]   [0.000000]   "
                          "[0.000000]  [0.000000]\n",
                          " [3  ]       [YES]     [YES]"}) {
    EXPECT_NE(log.find(row), std::string::npos) << row << log;
  }
  EXPECT_NE(log.find("=============================================== Total updates : 3  ====="), std::string::npos);
  EXPECT_NE(log.find("UAF passed consistently in ALL updates"), std::string::npos);
  EXPECT_NE(log.find("Fidelity Checking PASSED for updates with successful UAF"), std::string::npos);
}

// Three updates are asked for with stopping on, and the first one moves the block. The update
// itself succeeds, so allPassed stays true while fidelityPassed turns false: the two are judged
// separately.
TEST_F(CompareMultiUpdateTest, AnUpdateThatMovesTheBodyFailsFidelityAndStopsTheTest) {
  moveOn_ = 1;
  Outs out;
  ASSERT_EQ(Run(out, 3, false, true, true), 0);
  EXPECT_EQ(recomputed_, 1) << "the test stops after the failed fidelity check";
  EXPECT_FALSE(out.fidelityPassed);
  EXPECT_TRUE(out.allPassed);
  const std::string log = Read("multi.log");
  // The block measures 100 x 50 x 20 mm, which gives 100000. A pure shift leaves that equal on
  // both sides, so the failure has to come from the sample points.
  EXPECT_NE(log.find("Volume       - Source: 100000, Target: 100000\n"), std::string::npos) << log;
  std::smatch failing;
  ASSERT_TRUE(std::regex_search(log, failing, std::regex("Number of points failing fidelity check: ([0-9]+)\n")));
  // The number of failing points depends on the sampling, so it is read from the log and later
  // compared with the markers instead of being fixed here.
  const int failed = std::stoi(failing[1]);
  EXPECT_GT(failed, 0);
  // The end faces across x moved by the full 1 mm, which is the largest distance any sample point
  // can show.
  EXPECT_NE(log.find("Maximum deviation: 1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Maximum deviation occurs around coordinates ("), std::string::npos);
  EXPECT_NE(log.find("=================================== Stopping test: fidelity failed ====="), std::string::npos);
  // The one update's row shows the deviation; the summary counts one shape deviation.
  EXPECT_NE(log.find(" [1  ]       [YES]     [NO ]      [6    ]"), std::string::npos) << log;
  EXPECT_NE(log.find("Updates: 1, Passed: 1, Failed: 0, Deviation Pass: 0, Deviation Failed: 1"), std::string::npos);
  EXPECT_NE(log.find("Fidelity Checking FAILED for all updates"), std::string::npos);
  // Each failing point is marked in the part; the faces of the body that hold them are named.
  int markers = 0;
  bool named = false;
  for (const auto& [tag, name] : OM_ask_named_objects(part_)) {
    // A result of 0 from rfind with start position 0 means that the name begins with this text;
    // the brackets hold the point's deviation.
    if (POINT_is_point(tag) && name.rfind("Failed Fidelity Point(1)", 0) == 0) ++markers;
    if (name == "FIDELITY FAILURE") named = true;
  }
  EXPECT_EQ(markers, failed);
  EXPECT_TRUE(named);
  EXPECT_NE(Read("multi.xml").find("status=\"severe\""), std::string::npos);
}

TEST_F(CompareMultiUpdateTest, AnInchPartIsMeasuredInInches) {
  // The same block in an inch part; its update moves it 1 mm along x.
  const tag_t mm_part = part_;
  // MakeSolids, Run and Recompute all work on part_, so swapping it sends the whole scenario to
  // the inch part. The process number keeps part names of parallel test processes apart.
  part_ = PART_create(("inch_multi_" + std::to_string(getpid())).c_str(), PART_UNITS_INCH);
  int kernel = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    // The kernel takes metres whatever the part's unit, so these sizes are the same 100 x 50 x 20
    // mm as in the other tests.
    ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &kernel), 0);
  }
  block_ = MakeSolids(kernel, 1);
  OM_set_object_name(block_.body, "INCH BLOCK");
  FREC_set_recompute_fn(FREC_create_feature(part_, "EXTRUDE", {block_.body}), [this](tag_t) { return Recompute(); });
  CONTEXT_set_root_and_work_part_quiet(part_);
  moveOn_ = 1;

  Outs out;
  ASSERT_EQ(Run(out, 1, false, false, true), 0);
  EXPECT_FALSE(out.fidelityPassed);
  const std::string log = Read("multi.log");
  // 100000 cubic millimetres divided by 25.4 cubed (16387.064) gives 6.10237 cubic inches.
  EXPECT_NE(log.find("Volume       - Source: 6.10237, Target: 6.10237\n"), std::string::npos) << log;
  // The shift of 1 mm divided by 25.4 gives 0.0393701 inches.
  EXPECT_NE(log.find("Maximum deviation: 0.0393701\n"), std::string::npos) << log;
  EXPECT_NE(Read("multi.xml").find("<Message>Max. Deviation (in): 0.0393701</Message>"), std::string::npos);
  // The failing points are marked where they are, in inches.
  for (const auto& [point, name] : OM_ask_named_objects(part_)) {
    if (!POINT_is_point(point)) continue;
    double at[3];
    ES_ask_coordinates_of_point(point, at);
    // The block reaches 50 mm to either side of the origin, or 1.9685 inches. A point marked with
    // a millimetre value such as 50 would go far past this limit.
    EXPECT_LE(std::fabs(at[0]), 50.0 / 25.4 + 1e-9) << name;
  }
  // 0.001 is the factor from millimetres to the kernel's metres. The run on the inch part must put
  // it back, or later work in a millimetre part would be scaled wrongly.
  EXPECT_EQ(qxsfac.model_to_kernel, 0.001) << "the session's scale comes back";
  part_ = mm_part;
}

// The middle one of three updates fails and stopping is off, so the third still runs. Two passes
// and one failure make allPassed false and updateWobble true, while both shapes that were checked
// are good and agree.
TEST_F(CompareMultiUpdateTest, AnUpdateThatFailsOnceIsAnUpdateWobble) {
  failOn_ = 2;
  Outs out;
  ASSERT_EQ(Run(out, 3), 0);
  EXPECT_EQ(recomputed_, 3);
  EXPECT_FALSE(out.allPassed);
  EXPECT_TRUE(out.updateWobble);
  EXPECT_TRUE(out.fidelityPassed);
  EXPECT_FALSE(out.shapeWobble);
  const std::string log = Read("multi.log");
  EXPECT_NE(log.find("\nError in updating part.\nError: " + ERROR_ask_fail_message(672010) + "\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\nNew features failed this update: 1\n  EXTRUDE(1) : "), std::string::npos);
  // The row of the failed update ends after N/A because its shape was not compared; the next row
  // follows directly.
  EXPECT_NE(log.find(" [2  ]       [NO ]     [N/A]\n [3  ]       [YES]     [YES]"), std::string::npos) << log;
  EXPECT_NE(log.find("Updates: 3, Passed: 2, Failed: 1, Deviation Pass: 2, Deviation Failed: 0"), std::string::npos);
  EXPECT_NE(log.find("UAF Wobble: UAF failed in some updates but not ALL"), std::string::npos);
  EXPECT_NE(Read("multi.xml").find("</CompareReport>"), std::string::npos);
}

// With stopping on, the failure of the first update ends the run before any shape is checked,
// which gives 10. One failure out of one update counts as a consistent failure, not as a wobble.
TEST_F(CompareMultiUpdateTest, AStoppedTestEndsAtTheFailedUpdate) {
  failOn_ = 1;
  Outs out;
  ASSERT_EQ(Run(out, 3, false, true), 10) << "no update was checked";
  EXPECT_EQ(recomputed_, 1);
  EXPECT_FALSE(out.allPassed);
  const std::string log = Read("multi.log");
  EXPECT_NE(log.find("=================================== Stopping test: update failed ====="), std::string::npos);
  EXPECT_NE(log.find("UAF failed consistently in ALL updates"), std::string::npos) << log;
  EXPECT_NE(log.find("Fidelity NOT checked because of consistent UAF failure in ALL updates"), std::string::npos);
}

TEST_F(CompareMultiUpdateTest, AVolumeChangeFailsFidelityWithoutFailingPoints) {
  addBodyOn_ = 1;  // the update makes a second body, which the selection then takes in
  Outs out;
  ASSERT_EQ(Run(out, 1), 0);
  EXPECT_FALSE(out.fidelityPassed);
  const std::string log = Read("multi.log");
  // The block itself has not moved, so each of its sample points still lies on it. Just the totals
  // of volume and area give the second body away, and without a failing point there is no place of
  // maximum deviation to print.
  EXPECT_NE(log.find("Number of points failing fidelity check: 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Volume error - "), std::string::npos) << log;
  EXPECT_NE(log.find("Surface area error - "), std::string::npos);
  EXPECT_EQ(log.find("Maximum deviation occurs"), std::string::npos);
}

TEST_F(CompareMultiUpdateTest, AnExceptionOutOfTheUpdateIsLoggedAndTheTestGoesOn) {
  for (const bool hostError : {true, false}) {
    SCOPED_TRACE(hostError ? "host error" : "other exception");
    // Read closed the log in the pass before, so both files are named anew for each pass.
    MsgList::getInstance()->setFileName(FileName("multi.log").c_str());
    Report::getInstance()->setFileName(FileName("multi.xml").c_str());
    // The call counter has to start again, or the second pass would make call 2 and throwOn_ = 1
    // would not match.
    recomputed_ = 0;
    throwOn_ = 1;
    throwHostError_ = hostError;
    Outs out;
    // The update counts as passed (no code, no newly failing feature), so its shape is checked.
    ASSERT_EQ(Run(out, 1), 0);
    EXPECT_TRUE(out.allPassed);
    EXPECT_TRUE(out.fidelityPassed);
    const std::string log = Read("multi.log");
    EXPECT_NE(log.find("\nError in updating part.\nException returned when updating part\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Number of points failing fidelity check: 0\n"), std::string::npos);
  }
}

// The recomputation deletes the block and then returns 0, so the update passes while the shape has
// nothing left to be compared with.
TEST_F(CompareMultiUpdateTest, ABodyThatVanishesIsNotAliveAndItsPointsFail) {
  vanishOn_ = 1;
  Outs out;
  ASSERT_EQ(Run(out, 1, false, false, true), 0);
  EXPECT_TRUE(out.allPassed);
  EXPECT_FALSE(out.fidelityPassed);
  const std::string log = Read("multi.log");
  // Named as it was before the update took it away.
  EXPECT_NE(log.find("Updated Bodies to process:\nBody BLOCK failed fidelity checks as it is not alive.\n"),
            std::string::npos)
      << log;
  std::smatch failing;
  ASSERT_TRUE(std::regex_search(log, failing, std::regex("Number of points failing fidelity check: ([0-9]+)\n")));
  EXPECT_GT(std::stoi(failing[1]), 0);
  // Nothing was left to measure against: the points carry the largest double as their deviation
  // (not a scaled overflow), and no finite maximum deviation is made up.
  EXPECT_NE(log.find("Maximum deviation: 0\n"), std::string::npos);
  int markers = 0;
  for (const auto& [tag, name] : OM_ask_named_objects(part_)) {
    if (!POINT_is_point(tag)) continue;
    // The largest double prints as 1.79769e+308 with six digits. Converting it from metres to
    // millimetres would overflow to infinity and change the name.
    EXPECT_EQ(name.rfind("Failed Fidelity Point(1.79769e+308)", 0), 0u) << name;
    ++markers;
  }
  EXPECT_EQ(markers, std::stoi(failing[1]));
  EXPECT_NE(log.find("Number of faces failing fidelity check: 0\n"), std::string::npos) << "no face to blame";
  // The report tells the failed points all the same.
  const std::string report = Read("multi.xml");
  // The line break inside the attribute has to be written as a character reference, since a parser
  // would turn a plain one into a blank.
  EXPECT_NE(report.find("failureInfo=\"The Max Deviation test was performed. " + failing[1].str() +
                        " sample point(s) failed the fidelity test.&#10;0 face(s) failed"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("<Message>1.79769e+308("), std::string::npos);
  EXPECT_NE(report.find("</Datatype>\n<Status operationStatus=\"failure\""), std::string::npos) << report;
}

// Both exits answer 10 before the feature is recomputed. The body count is taken first, to show
// that the copies made for tracking are released on the way out.
TEST_F(CompareMultiUpdateTest, EarlyExitsLeaveNoCopyBehind) {
  const int bodies = KernelBodies();
  Outs out;
  // A time-out already reached before the first update.
  EXPECT_EQ(Run(out, 2, false, false, false, 1e-12), 10);
  EXPECT_EQ(recomputed_, 0);
  // The run has replaced all four starting values of Outs although no update happened: nothing
  // failed and nothing wavered.
  EXPECT_TRUE(out.allPassed && out.fidelityPassed);
  EXPECT_FALSE(out.updateWobble || out.shapeWobble);
  EXPECT_NE(Read("multi.log").find("\nExceeded timeout limit. Exiting without fidelity checking...\n"),
            std::string::npos);
  EXPECT_EQ(KernelBodies(), bodies);
  ExpectWholeReport("success");

  // No body to check with one regenerating update.
  MsgList::getInstance()->setFileName(FileName("multi.log").c_str());
  Report::getInstance()->setFileName(FileName("multi.xml").c_str());
  // Run always selects "Entire Part", so the call is written out here to name a selection that
  // matches nothing.
  EXPECT_EQ(PART_COMPARE_part(part_, "NO SUCH SET", nullptr, false, false, false, 3, 0.01, 0.5, false, false, false,
                              false, 0, false, 1, false, AllFeatures, out.allPassed, out.updateWobble,
                              out.fidelityPassed, out.shapeWobble),
            10);
  EXPECT_EQ(recomputed_, 0);
  EXPECT_NE(Read("multi.log").find("ZERO filtered bodies for Fidelity Checking. Exiting ...\n"), std::string::npos);
}

TEST_F(CompareMultiUpdateTest, AnUpdateThatTurnsASheetRoundFailsFidelity) {
  for (const bool updateAll : {false, true}) {
    SCOPED_TRACE(updateAll ? "update all" : "regenerate");
    // The second pass needs a fresh part and block, because the first one left a reversed sheet
    // behind. SetUp doesn't touch recomputed_, so it is reset by hand for turnOn_ = 1 to match
    // again.
    if (updateAll) {
      TearDown();
      SetUp();
      recomputed_ = 0;
    }
    // A sheet the update turns round where it lies: the same kernel face, its normal reversed.
    int sheet = 0;
    {
      Kora::Part::KernelPartitionScope scope(part_);
      // Three points on one straight line along x, swept 50 mm along y, give a flat sheet of 100 x
      // 50 mm at z = 50 mm, clear of the block, whose top lies at 20 mm.
      const QW_VECTOR_s profile[3] = {{{0, 0, 0.05}}, {{0.05, 0, 0.05}}, {{0.1, 0, 0.05}}};
      const QW_VECTOR_s sweep{{0, 0.05, 0}};
      ASSERT_EQ(QW_BODY_create_sheet_swept(3, profile, &sweep, &sheet), 0);
    }
    sheet_ = MakeSolids(sheet, 2);
    turnOn_ = 1;
    Outs out;
    ASSERT_EQ(Run(out, 1, updateAll, false, true), 0);
    EXPECT_TRUE(out.allPassed);
    EXPECT_FALSE(out.fidelityPassed);
    const std::string log = Read("multi.log");
    // Every sample point still lies on the sheet, so points and deviation stay at 0 and the
    // reversed normal is the sole reason for the failure.
    EXPECT_NE(log.find("Number of points failing fidelity check: 0\nMaximum deviation: 0\n"
                       "Number of faces with flipped normals: 1\n"),
              std::string::npos)
        << log;
    // The count is asserted before the face is indexed, so an empty list stops the test here.
    ASSERT_EQ(sheet_.faces.size(), 1u);
    EXPECT_STREQ(OM_ask_object_name(sheet_.faces[0]), "FLIPPED NORMAL");
    EXPECT_EQ(RM_ask_display_item(sheet_.faces[0], RM_DISPLAY_ITEM_COLOUR), 78);
  }
}

TEST_F(CompareMultiUpdateTest, AnExceptionAfterTheReportBeganStillEndsTheReport) {
  // The second feature exists to carry parameters that raise when their distance tolerance is
  // asked. It has no recompute function, so the scripted counter still belongs to EXTRUDE alone.
  const tag_t broken = FREC_create_feature(part_, "BROKEN");
  FREC_create_parms_of_class(broken, BrokenParmsClassId);
  const int bodies = KernelBodies();
  Outs out;
  // The exception doesn't reach the caller; it becomes -100. The copy of the body must be released
  // and the report ended with status failure on this path too.
  EXPECT_EQ(Run(out, 2), -100);
  EXPECT_EQ(KernelBodies(), bodies) << "the tracked copy is gone";
  ExpectWholeReport("failure");
}

}  // namespace
