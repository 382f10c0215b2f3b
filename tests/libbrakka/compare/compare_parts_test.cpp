// The two-part body comparison: its gate and early stops, identical parts recognised by their
// geometry checksums, a displaced body whose moved faces fail with marker points and names (with and
// without stored checksums), a sheet facing the other way (made so, or turned round, with and
// without counterparts), a part whose bodies come in another order, inch parts measured in inches,
// and the markers of an inch target placed in inches.
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_query_surf.h>
#include <kora/context.h>
#include <kora/legacy_commons.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/pman.h>
#include <kora/reference_entities.h>
#include <kora/refset.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <part_compare.h>
#include <qx_queries.h>
#include <qy_report.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using Kora::QY::MsgList;
using Kora::QY::Report;

class ComparePartsTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    setenv("QV_07041776", "8170293", 1);
    MsgList::getInstance()->setFileName(FileName("compare.log").c_str());
    Report::getInstance()->setFileName(FileName("compare.xml").c_str());
    CONTEXT_set_root_and_work_part_quiet(part_);
  }
  void TearDown() override {
    unsetenv("QV_07041776");
    MsgList::getInstance()->setFileName(nullptr);
    Report::getInstance()->setFileName(nullptr);
    SolidsTest::TearDown();
  }
  std::string Read(const char* leaf) {
    MsgList::getInstance()->CloseFileHandle();
    std::ifstream in(FileName(leaf));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The log with its clock texts blanked.
  std::string Log() {
    return std::regex_replace(Read("compare.log"), std::regex("(took|duration): [0-9: ]+\n"), "$1: T\n");
  }
  int Compare(bool& verdict, bool mark = false, bool show = false, const char* refset = nullptr,
              const char* layers = nullptr) {
    return PART_COMPARE_parts(part_, target_, refset, layers, mark, show, false, 3, 0.01, 0.5, false, false, false,
                              false, verdict);
  }
  // Entities of a kernel body made in another part.
  solids_fixture::SolidEntities MakeSolidsIn(tag_t part, int kernel_body, int id) {
    const tag_t saved = part_;
    part_ = part;
    solids_fixture::SolidEntities made = MakeSolids(kernel_body, id);
    part_ = saved;
    return made;
  }
  // The part saved and opened again as the target: its objects keep their sub-file identifiers.
  void OpenCopyAsTarget() {
    const std::string file = FileName("source.prt");
    ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    OM_set_text(TAG_ask_pointer_of_tag(part_), Kora::PART_part::m_nameAttId, "source_in_session");
    ASSERT_EQ(PART_open(file.c_str(), &target_), 0) << PART_FILES_ask_last_failure().message;
    PART_set_filename_of_part(target_, FileName("target.prt").c_str());
    CONTEXT_set_root_and_work_part_quiet(part_);
  }
  tag_t OnlyBody(tag_t part) {
    const tag_t body = ES_cycle_entities_by_subtype(part, 70, 0, NULL_TAG);
    EXPECT_NE(body, NULL_TAG);
    EXPECT_NE(ES_solid_ask_gemkor_tag(body), 0);  // loaded
    return body;
  }
  // The modeller's geometry checksums of the body's faces and edges, as it leaves them.
  static void Stamp(tag_t body) { EXPECT_FALSE(QX_BODY_get_checksum(body).empty()); }
  std::vector<std::pair<tag_t, std::string>> NamedPoints(tag_t part) {
    std::vector<std::pair<tag_t, std::string>> out;
    for (const auto& entry : OM_ask_named_objects(part)) {
      if (POINT_is_point(entry.first)) out.push_back(entry);
    }
    return out;
  }

  // A fresh session and work part for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
    target_ = NULL_TAG;
  }
  // A sheet swept from the profile (metres) in the part; its entities.
  solids_fixture::SolidEntities SheetIn(tag_t part, const QW_VECTOR_s (&profile)[3]) {
    const QW_VECTOR_s sweep{{0, 0.05, 0}};
    int sheet = 0;
    {
      Kora::Part::KernelPartitionScope scope(part);
      EXPECT_EQ(QW_BODY_create_sheet_swept(3, profile, &sweep, &sheet), 0);
    }
    return MakeSolidsIn(part, sheet, 1);
  }
  // A 100 x 50 x 20 mm block at the offset (metres) in the part.
  solids_fixture::SolidEntities BlockIn(tag_t part, double dx) {
    int block = 0;
    {
      Kora::Part::KernelPartitionScope scope(part);
      QW_AXIS2_sf_s frame{{{dx, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
      EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
    }
    return MakeSolidsIn(part, block, 1);
  }

  tag_t target_ = NULL_TAG;
};

TEST_F(ComparePartsTest, TheGateAndNullPartsAnswerBeforeAnythingIsWritten) {
  bool verdict = true;
  target_ = part_;
  EXPECT_EQ(PART_COMPARE_parts(NULL_TAG, part_, nullptr, nullptr, false, false, false, 3, 0.01, 0.5, false, false,
                               false, false, verdict),
            1);
  EXPECT_FALSE(verdict);
  unsetenv("QV_07041776");
  EXPECT_EQ(Compare(verdict), 2);
  setenv("QV_07041776", "8170294", 1);
  EXPECT_EQ(Compare(verdict), 3);
  // The expected value is a customer default of the site.
  PMAN_set_builtin("PartCompare_DebugGateValue", "AbC7");
  setenv("QV_07041776", "abc7", 1);
  EXPECT_EQ(Compare(verdict), 10);  // past the gate; the part has no bodies
  PMAN_set_builtin("PartCompare_DebugGateValue", "8170293");
  EXPECT_EQ(Compare(verdict), 3);
  EXPECT_EQ(Read("compare.log"),
            "Source part last saved in version: unknown\n"
            "Target part last saved in version: unknown\n"
            "Source Bodies to process: 0\n"
            "Target Bodies to process: 0\n"
            "\nFeatures with Tolerance greater than Fidelity Tolerance: 0\n\n"
            "No bodies found in refset \n");
  EXPECT_EQ(Read("compare.xml"), "") << "the report starts only once there are bodies to compare";
}

TEST_F(ComparePartsTest, DifferentBodyCountsStopTheComparison) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  OM_set_object_name(block.body, "BLOCK");
  target_ = PART_create(("other_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  CONTEXT_set_root_and_work_part_quiet(part_);
  bool verdict = true;
  EXPECT_EQ(Compare(verdict, false, false, "Entire Part"), 10);
  EXPECT_FALSE(verdict);
  EXPECT_NE(Log().find(" Body: BLOCK\nSource Bodies to process: 1\nTarget Bodies to process: 0\n"), std::string::npos)
      << Log();
  EXPECT_NE(Log().find("Number of bodies does not match\nNumber of bodies in source part: 1\n"
                       "Number of bodies in target part: 0\n"),
            std::string::npos);
}

TEST_F(ComparePartsTest, IdenticalPartsPassOnTheirChecksumsAlone) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  OM_set_object_name(block.body, "BLOCK");
  OpenCopyAsTarget();
  Stamp(block.body);
  Stamp(OnlyBody(target_));

  bool verdict = false;
  ASSERT_EQ(Compare(verdict, true, true, "Entire Part"), 0);
  EXPECT_TRUE(verdict);
  EXPECT_EQ(Log(),
            "Source part last saved in version: unknown\n"
            "Target part last saved in version: unknown\n"
            " Body: BLOCK\n"
            "Source Bodies to process: 1\n"
            " Body: BLOCK\n"
            "Target Bodies to process: 1\n"
            "\nFeatures with Tolerance greater than Fidelity Tolerance: 0\n\n"
            "Volume       - Source: 100000, Target: 100000\n"
            "Surface Area - Source: 16000, Target: 16000\n"
            "6 faces to compare\n"
            "12 edges to compare\n\n"
            "Fidelity sample point generation on source deferred till coincidence and geometry checks fail.\n"
            "Examine geometry checks took: T\n\n"
            "Faces/edges failing data-consistency checks: 0\n"
            "Faces failing face-face intersection checks: 0\n"
            "Faces failing surface self-intersection checks: 0\n"
            "Edges with tolerance higher than Fidelity Tolerance: 0\n"
            "Edges smaller than Fidelity Tolerance: 0\n\n"
            "Number of faces whose geometry checksum CHANGED :     0 out of 6     \n"
            "Number of edges whose geometry checksum CHANGED :     0 out of 12    \n"
            "Total number of faces checked using sample points :     0 out of 6     \n"
            "Total number of edges checked using sample points :     0 out of 12    \n"
            "Number of faces failing fidelity check: 0\n"
            "Number of points failing fidelity check: 0\n"
            "Maximum deviation: 0\n"
            "Number of faces with flipped normals: 0\n"
            "\n"
            "Process duration: T\n");
  EXPECT_TRUE(NamedPoints(part_).empty()) << "nothing was sampled, so nothing is shown";
  const std::string report = Read("compare.xml");
  EXPECT_NE(report.find("schemaVersion=\"3\""), std::string::npos);
  EXPECT_NE(report.find("locationRef=\"source.prt\""), std::string::npos);
  EXPECT_NE(report.find("locationRef=\"target.prt\""), std::string::npos);
  EXPECT_NE(report.find("<Detail name=\"\" status=\"information\" type=\"Brep\">\n"
                        "<Message>Max. Deviation (mm): 0</Message>\n"
                        "<Message>Volume Before/After: 100000/100000 (0 %)</Message>\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("<Status operationStatus=\"success\" transitionStatus=\"complete\"/>\n</Report>\n</Session>"),
            std::string::npos);
  EXPECT_NE(report.find("</CompareReport>"), std::string::npos);
}

TEST_F(ComparePartsTest, ADisplacedBodyFailsAtItsMovedFacesWithMarkers) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  OpenCopyAsTarget();
  const tag_t moved = OnlyBody(target_);
  {
    Kora::Part::KernelPartitionScope scope(target_);
    int transf = 0;
    const QW_VECTOR_s by{{0.001, 0, 0}};  // 1 mm along x
    ASSERT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
    ASSERT_EQ(QW_BODY_transform(ES_solid_ask_gemkor_tag(moved), transf), 0);
  }
  Stamp(block.body);
  Stamp(moved);

  bool verdict = true;
  ASSERT_EQ(Compare(verdict, true, false, "Entire Part"), 0);
  EXPECT_FALSE(verdict);
  const std::string log = Log();
  EXPECT_NE(log.find("Number of faces whose geometry checksum CHANGED :     6 out of 6     \n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Total number of faces checked using sample points :     6 out of 6     \n"), std::string::npos);
  EXPECT_NE(log.find("Maximum deviation: 1\n"), std::string::npos);
  EXPECT_TRUE(std::regex_search(log, std::regex("Maximum deviation occurs around coordinates \\(-?50, "))) << log;
  std::smatch failing;
  ASSERT_TRUE(std::regex_search(log, failing, std::regex("Number of points failing fidelity check: ([0-9]+)\n")));
  const int failed = std::stoi(failing[1]);
  EXPECT_GT(failed, 0);

  // The faces left behind and ahead of the move are blamed, named and coloured; every failing point
  // has its marker in the target, none lands in the source.
  std::vector<tag_t> named;
  for (const auto& [tag, name] : OM_ask_named_objects(target_)) {
    if (name == "FIDELITY FAILURE") named.push_back(tag);
  }
  EXPECT_GE(named.size(), 2u);
  for (tag_t face : named) EXPECT_EQ(RM_ask_display_item(face, RM_DISPLAY_ITEM_COLOUR), 36);
  const auto markers = NamedPoints(target_);
  EXPECT_EQ(static_cast<int>(markers.size()), failed);
  for (const auto& [point, name] : markers) {
    EXPECT_EQ(name.rfind("Failed Fidelity Point(1)", 0), 0u) << name;
    EXPECT_EQ(RM_ask_display_item(point, RM_DISPLAY_ITEM_COLOUR), 186);
  }
  EXPECT_TRUE(NamedPoints(part_).empty());
  EXPECT_NE(log.find("Number of faces failing fidelity check: " + std::to_string(named.size()) + "\n"),
            std::string::npos);
  const std::string report = Read("compare.xml");
  EXPECT_NE(report.find("<Message>Max. Deviation (mm): 1</Message>"), std::string::npos);
  EXPECT_NE(report.find("<Status operationStatus=\"failure\" transitionStatus=\"complete\"/>\n</Report>\n</Session>"),
            std::string::npos);
}

TEST_F(ComparePartsTest, FacesWithoutStoredChecksumsAreMeasuredNotTakenAsUnchanged) {
  // Neither body carries the modeller's checksums: every face and edge reads the same empty text,
  // which must not pass the moved faces as unchanged.
  MakeSolids(MakeBlock(), 1);
  OpenCopyAsTarget();
  const tag_t moved = OnlyBody(target_);
  {
    Kora::Part::KernelPartitionScope scope(target_);
    int transf = 0;
    const QW_VECTOR_s by{{0.001, 0, 0}};
    ASSERT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
    ASSERT_EQ(QW_BODY_transform(ES_solid_ask_gemkor_tag(moved), transf), 0);
  }

  bool verdict = true;
  ASSERT_EQ(Compare(verdict, false, false, "Entire Part"), 0);
  EXPECT_FALSE(verdict);
  const std::string log = Log();
  EXPECT_NE(log.find("Number of faces whose geometry checksum CHANGED :     0 out of 6     \n"
                     "Number of edges whose geometry checksum CHANGED :     0 out of 12    \n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Maximum deviation: 1\n"), std::string::npos) << log;
}

TEST_F(ComparePartsTest, ASheetFacingTheOtherWayFailsThoughEveryPointPasses) {
  const QW_VECTOR_s profile[3] = {{{0, 0, 0}}, {{0.05, 0, 0}}, {{0.1, 0, 0}}};
  const QW_VECTOR_s backwards[3] = {profile[2], profile[1], profile[0]};
  const QW_VECTOR_s sweep{{0, 0.05, 0}};
  int source_sheet = 0, target_sheet = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    ASSERT_EQ(QW_BODY_create_sheet_swept(3, profile, &sweep, &source_sheet), 0);
  }
  MakeSolids(source_sheet, 1);
  target_ = PART_create(("flipped_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  {
    Kora::Part::KernelPartitionScope scope(target_);
    ASSERT_EQ(QW_BODY_create_sheet_swept(3, backwards, &sweep, &target_sheet), 0);
  }
  const solids_fixture::SolidEntities flipped = MakeSolidsIn(target_, target_sheet, 1);
  CONTEXT_set_root_and_work_part_quiet(part_);

  bool verdict = true;
  ASSERT_EQ(Compare(verdict, true, false, "Entire Part"), 0);
  EXPECT_FALSE(verdict);
  const std::string log = Log();
  EXPECT_NE(log.find("Number of points failing fidelity check: 0\nMaximum deviation: 0\n"
                     "Number of faces with flipped normals: 1\nMaximum deviation occurs around coordinates"),
            std::string::npos)
      << log;
  ASSERT_EQ(flipped.faces.size(), 1u);
  EXPECT_STREQ(OM_ask_object_name(flipped.faces[0]), "FLIPPED NORMAL");
  EXPECT_EQ(RM_ask_display_item(flipped.faces[0], RM_DISPLAY_ITEM_COLOUR), 78);
  const std::string report = Read("compare.xml");
  EXPECT_NE(report.find("1 face(s) had their surface normal reversed.\""), std::string::npos) << report;
  EXPECT_NE(report.find("<Detail name=\"\" status=\"severe\" type=\"Brep\">"), std::string::npos);
  EXPECT_NE(report.find("<Message>Number of faces with reversed normals: 1</Message>"), std::string::npos);
}

TEST_F(ComparePartsTest, ASheetTurnedRoundFailsWhetherItsCounterpartIsKnownOrNot) {
  const QW_VECTOR_s profile[3] = {{{0, 0, 0}}, {{0.05, 0, 0}}, {{0.1, 0, 0}}};
  enum class Target { SavedCopyWithChecksums, SavedCopy, NewPart };
  for (const Target kind : {Target::SavedCopyWithChecksums, Target::SavedCopy, Target::NewPart}) {
    SCOPED_TRACE(static_cast<int>(kind));
    if (kind != Target::SavedCopyWithChecksums) Restart();
    const solids_fixture::SolidEntities source = SheetIn(part_, profile);
    if (kind == Target::NewPart) {
      target_ = PART_create(("turned_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
      SheetIn(target_, profile);
      CONTEXT_set_root_and_work_part_quiet(part_);
    } else {
      OpenCopyAsTarget();  // its faces are the source's counterparts
    }
    // The same surface, the face's normal turned round on it.
    const tag_t turned = OnlyBody(target_);
    {
      Kora::Part::KernelPartitionScope scope(target_);
      const int kernel = ES_solid_ask_gemkor_tag(turned);
      int ifail = 0;
      KI_negent(&kernel, &ifail);
      ASSERT_EQ(ifail, 0);
    }
    if (kind == Target::SavedCopyWithChecksums) {
      Stamp(source.body);
      Stamp(turned);
    }

    bool verdict = true;
    ASSERT_EQ(Compare(verdict, true, false, "Entire Part"), 0);
    EXPECT_FALSE(verdict);
    const std::string log = Log();
    EXPECT_NE(log.find("Number of points failing fidelity check: 0\nMaximum deviation: 0\n"
                       "Number of faces with flipped normals: 1\n"),
              std::string::npos)
        << log;
    const tag_t face = ES_cycle_entities_by_subtype(target_, 70, ES_SOLID_SUBTYPE_FACE, NULL_TAG);
    EXPECT_STREQ(OM_ask_object_name(face), "FLIPPED NORMAL");
    EXPECT_EQ(RM_ask_display_item(face, RM_DISPLAY_ITEM_COLOUR), 78);
    EXPECT_NE(Read("compare.xml").find("1 face(s) had their surface normal reversed.\""), std::string::npos);
  }
}

TEST_F(ComparePartsTest, InchPartsAreMeasuredInInches) {
  const struct {
    double apart;  // metres along x
    bool passes;
    const char* deviation;
  } cases[] = {{0.001, false, "0.0393701"},  // 1 mm, more than 0.01 in
               {0.0001, true, "0"}};         // 0.1 mm, within 0.01 in though not within 0.01 mm
  for (const auto& c : cases) {
    SCOPED_TRACE(c.apart);
    if (&c != cases) Restart();
    const std::string id = std::to_string(getpid()) + "_" + std::to_string(c.passes);
    const tag_t source = PART_create(("inch_source_" + id).c_str(), PART_UNITS_INCH);
    target_ = PART_create(("inch_target_" + id).c_str(), PART_UNITS_INCH);
    BlockIn(source, 0.0);
    BlockIn(target_, c.apart);
    CONTEXT_set_root_and_work_part_quiet(source);

    bool verdict = !c.passes;
    ASSERT_EQ(PART_COMPARE_parts(source, target_, "Entire Part", nullptr, false, false, false, 3, 0.01, 0.5, false,
                                 false, false, false, verdict),
              0);
    EXPECT_EQ(verdict, c.passes);
    const std::string log = Log();
    EXPECT_NE(log.find("Volume       - Source: 6.10237, Target: 6.10237\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Maximum deviation: " + std::string(c.deviation) + "\n"), std::string::npos) << log;
    const std::string report = Read("compare.xml");
    EXPECT_NE(report.find("<Message>Max. Deviation (in): " + std::string(c.deviation) + "</Message>"),
              std::string::npos)
        << report;
    EXPECT_EQ(qxsfac.model_to_kernel, 0.001) << "the session's scale comes back";
  }
}

TEST_F(ComparePartsTest, MarkersInATargetOfOtherUnitsLieWhereTheirPointsAre) {
  // A millimetre source against an inch target, the target's block 1 mm along x: the comparison
  // measures in millimetres, and the target's markers are placed in the target's own inches.
  target_ = PART_create(("inch_target_" + std::to_string(getpid())).c_str(), PART_UNITS_INCH);
  BlockIn(part_, 0.0);
  BlockIn(target_, 0.001);
  CONTEXT_set_root_and_work_part_quiet(part_);

  for (const bool mark : {true, false}) {
    SCOPED_TRACE(mark ? "failures marked" : "sample points shown");
    bool verdict = true;
    ASSERT_EQ(Compare(verdict, mark, !mark, "Entire Part"), 0);
    EXPECT_FALSE(verdict);
    EXPECT_NE(Log().find("Maximum deviation: 1\n"), std::string::npos) << Log();
    const auto markers = NamedPoints(target_);
    ASSERT_FALSE(markers.empty());
    double widest = 0.0;
    for (const auto& [point, name] : markers) {
      double at[3];
      ES_ask_coordinates_of_point(point, at);
      // Every sample lies on the source block: 100 x 50 mm about the origin, 20 mm high.
      EXPECT_LE(std::fabs(at[0]), 50.0 / 25.4 + 1e-9) << name;
      EXPECT_LE(std::fabs(at[1]), 25.0 / 25.4 + 1e-9) << name;
      EXPECT_LE(std::fabs(at[2]), 20.0 / 25.4 + 1e-9) << name;
      widest = std::max(widest, std::fabs(at[0]));
    }
    EXPECT_NEAR(widest, 50.0 / 25.4, 1e-9);
  }
}

TEST_F(ComparePartsTest, BodiesInAnotherOrderAreFoundByPlaceAndPass) {
  MakeSolids(MakeBlock(), 1);
  MakeSolids(MakeCylinder(), 2);
  target_ = PART_create(("reordered_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  int cylinder = 0, block = 0;
  {
    Kora::Part::KernelPartitionScope scope(target_);
    QW_AXIS2_sf_s frame{{{0.3, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    ASSERT_EQ(QW_BODY_create_solid_cyl(0.02, 0.08, &frame, &cylinder), 0);
    QW_AXIS2_sf_s turned{{{0, 0, 0}}, {{0, 0, 1}}, {{-1, 0, 0}}};  // the block's faces in another order
    ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &turned, &block), 0);
  }
  MakeSolidsIn(target_, cylinder, 1);
  MakeSolidsIn(target_, block, 2);
  CONTEXT_set_root_and_work_part_quiet(part_);

  bool verdict = false;
  ASSERT_EQ(Compare(verdict, false, false, "Entire Part"), 0);
  EXPECT_TRUE(verdict) << Log();
  const std::string log = Log();
  // No face or edge is recognised again, so all are sampled and measured.
  EXPECT_NE(log.find("9 faces to compare\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Total number of faces checked using sample points :     9 out of 9     \n"), std::string::npos);
  EXPECT_NE(log.find("Number of points failing fidelity check: 0\nMaximum deviation: 0\n"), std::string::npos);
  EXPECT_EQ(log.find("Maximum deviation occurs"), std::string::npos);
}

}  // namespace
