// The XML compare report: a whole report against its golden file, the failure texts and status
// of body sections, escaping of names, the deviation's unit, part leaf names and clock texts.
#include <gtest/gtest.h>
#include <kora/part.h>
#include <kora/qkxml.h>
#include <part_compare.h>
#include <qy_report.h>
#include <support/solids_fixture.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "compare/compare_report_xml.h"

namespace {

using Kora::QY::ReportBodyValues;

// A golden file that cannot be opened reads as empty text, so the comparison with the report fails
// instead of throwing.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The report with the values of the clock and the machine replaced by "*".
std::string Normalised(const std::string& xml) {
  // The word boundary keeps longer attribute names that merely end in one of these words
  // untouched, and [^"]* stops at the closing quote. For example duration="01:02:05" becomes
  // duration="*". Names such as the part's are left as written, so the golden file still checks
  // them.
  static const std::regex varying(R"(\b(date|time|duration|machine|platform|user)="[^"]*")");
  return std::regex_replace(xml, varying, "$1=\"*\"");
}

// The writer functions take no stream: they print through the Report singleton, which SetUp points
// at a file named after the process. Each test writes its sections, calls Written() and searches
// the text. After Written() the report has no file, so a test that writes a second report has to
// call SetUp() again first.
class CompareReportXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("qy_report_" + std::to_string(getpid()) + ".xml")).string();
    Kora::QY::Report::getInstance()->setFileName(path_.c_str());
  }
  void TearDown() override {
    Kora::QY::Report::getInstance()->setFileName(nullptr);
    std::filesystem::remove(path_);
  }
  // The report is not flushed per line, so the file must be closed before it is read; otherwise
  // the end of the text could be missing.
  std::string Written() {
    Kora::QY::Report::getInstance()->Close();
    return Read(path_);
  }
  // Equal volumes and areas and no failing points: a body that passes. Tests change just the
  // fields they are about, against a fidelity tolerance of 0.01 and a percentage tolerance of 1.0.
  static ReportBodyValues Passing() {
    ReportBodyValues v;
    v.fidelityTolerance = 0.01;
    v.percentageTolerance = 1.0;
    v.sourceVolume = v.targetVolume = 100000;
    v.sourceArea = v.targetArea = 16000;
    v.facesCompared = 6;
    v.samplePoints = 0;
    return v;
  }
  std::string path_;
};

TEST_F(CompareReportXmlTest, TwoPartReportMatchesTheGoldenFile) {
  // Backdated by 1 h 2 min 5 s, so that the elapsed time is well above zero. The bounds below
  // leave 65 seconds for the test itself.
  const std::time_t start = std::time(nullptr) - 3725;
  Kora::QY::WriteReportHeader("block & co.prt", "block<copy>.prt");
  ReportBodyValues v = Passing();
  // 98000 against 100000 is the difference of -2 percent set on the next line, beyond the
  // tolerance of 1.0. The writer is handed both figures, so they have to agree here.
  v.targetVolume = 98000;
  v.volumeDifference = -2;
  v.maxDeviation = 0.5;
  // Deviations and points are parallel lists: entry i of one belongs to entry i of the other. Two
  // entries on one failing face give the "2 sample point(s)" and "1 face(s)" of the failure text.
  v.failingDeviations = {0.5, 0.25};
  v.failingPoints = {{{10, 20, 30.5}}, {{-10, 20, 30.25}}};
  v.failingFaces = 1;
  v.samplePoints = 16;
  Kora::QY::WriteReportBodySection(v);
  const double elapsed = Kora::QY::WriteReportTrailer("block & co.prt", "block<copy>.prt", false, start);
  EXPECT_GE(elapsed, 3725.0);
  EXPECT_LT(elapsed, 3790.0);
  const std::string xml = Written();
  EXPECT_EQ(Normalised(xml), Read(std::string(BRAKKA_TEST_DATA_DIR) + "/compare_report_two_parts.xml"));
  // The report reads back as XML with the names and the failure text's line breaks unchanged.
  QKXML_init();
  QKXML_document_t doc = pvtbl_qkxml->create_document(nullptr);
  ASSERT_EQ(pvtbl_qkxml->parse_file(doc, path_.c_str(), nullptr), QKXML_OK);
  QKXML_node_t node = pvtbl_qkxml->get_root_element(doc);
  for (const char* name : {"ComparePart", "Compare"}) node = pvtbl_qkxml->first_child_element(node, name);
  ASSERT_NE(node, nullptr);
  // Input sits beside Report under Compare, so it has to be fetched before node moves further down
  // to the Issue.
  QKXML_node_t input = pvtbl_qkxml->first_child_element(node, "Input");
  ASSERT_NE(input, nullptr);
  EXPECT_STREQ(pvtbl_qkxml->attribute_text(input, "locationRef"), "block & co.prt");
  for (const char* name : {"Report", "Datatype", "Fidelity", "Issue"}) node = pvtbl_qkxml->first_child_element(node, name);
  ASSERT_NE(node, nullptr);
  // The parser has resolved the references, so real line breaks and apostrophes are compared here.
  // The file must hold the breaks as &#10;, since an XML parser turns a bare line break in an
  // attribute into a space.
  EXPECT_STREQ(pvtbl_qkxml->attribute_text(node, "failureInfo"),
               "The Max Deviation test was performed. 2 sample point(s) failed the fidelity test.\n1 face(s) failed "
               "the fidelity check.\nFailed faces were named 'Fidelity Failure'");
  pvtbl_qkxml->release_document(doc);
}

TEST_F(CompareReportXmlTest, FailureTextAndStatusFollowDeviationReversalsAndDifferences) {
  // failure_info is the raw text of the file, with its &#10; and &apos; references, because this
  // test searches the file without parsing it. messages is 0 or 1 and also decides whether a
  // failing point is put in.
  struct Case {
    const char* what;
    double max_deviation;
    int reversed;
    double volume_difference;
    const char* failure_info;
    const char* status;
    int messages;  // failing-point lines
  };
  // Status and text follow different rules. A deviation equal to the tolerance of 0.01 still
  // passes, while 0.02 fails. A volume difference of 1.5 against 1.0 percent makes the status
  // severe but adds nothing to the text. Reversed faces do both, and their sentence comes last.
  const Case cases[] = {
      {"passing", 0.0, 0, 0.0, "The Max Deviation test was performed. ", "information", 0},
      {"at the tolerance", 0.01, 0, 0.0, "The Max Deviation test was performed. ", "information", 0},
      {"volume only", 0.0, 0, 1.5, "The Max Deviation test was performed. ", "severe", 0},
      {"reversed only", 0.0, 2, 0.0,
       "The Max Deviation test was performed. &#10;2 face(s) had their surface normal reversed.", "severe", 0},
      {"exceeded", 0.02, 0, 0.0,
       "The Max Deviation test was performed. 1 sample point(s) failed the fidelity test.&#10;1 face(s) failed the "
       "fidelity check.&#10;Failed faces were named &apos;Fidelity Failure&apos;",
       "severe", 1},
      {"exceeded and reversed", 0.02, 3, 0.0,
       "The Max Deviation test was performed. 1 sample point(s) failed the fidelity test.&#10;1 face(s) failed the "
       "fidelity check.&#10;Failed faces were named &apos;Fidelity Failure&apos;&#10;3 face(s) had their surface "
       "normal reversed.",
       "severe", 1},
      // A point with no face to be measured against leaves no maximum deviation, yet it failed.
      {"failed without a deviation", 0.0, 0, 0.0,
       "The Max Deviation test was performed. 1 sample point(s) failed the fidelity test.&#10;1 face(s) failed the "
       "fidelity check.&#10;Failed faces were named &apos;Fidelity Failure&apos;",
       "severe", 1},
  };
  for (const Case& c : cases) {
    // Written() closed the report at the end of the previous case. Without setting the file again,
    // this case's section would go to standard output.
    SetUp();
    ReportBodyValues v = Passing();
    v.maxDeviation = c.max_deviation;
    v.reversedFaces = c.reversed;
    v.volumeDifference = c.volume_difference;
    // The failing point is put in independently of max_deviation, which lets the last case have a
    // failed point while its maximum is 0.
    if (c.messages == 1) {
      v.failingDeviations = {0.02};
      v.failingPoints = {{{1, 2, 3}}};
      v.failingFaces = 1;
    }
    Kora::QY::WriteReportBodySection(v);
    const std::string xml = Written();
    // Including the closing quote and the next attribute pins the end of the text, so a sentence
    // added behind the expected one is noticed.
    EXPECT_NE(xml.find("failureInfo=\"" + std::string(c.failure_info) + "\" issueType=\"Shape"), std::string::npos)
        << c.what << "\n" << xml;
    EXPECT_NE(xml.find("<Detail name=\"\" status=\"" + std::string(c.status) + "\" type=\"Brep\">"),
              std::string::npos)
        << c.what;
    // Checked in both directions: the line must be there when a point failed and must be missing
    // otherwise.
    EXPECT_EQ(xml.find("<Message>0.02(1,2,3)</Message>") != std::string::npos, c.messages == 1) << c.what;
    // For a case without reversed faces this looks for "reversed normals: 0", which must not be
    // written.
    EXPECT_EQ(xml.find("reversed normals: " + std::to_string(c.reversed)) != std::string::npos, c.reversed > 0)
        << c.what;
  }
}

TEST_F(CompareReportXmlTest, DeviationCarriesThePartsUnit) {
  ReportBodyValues v = Passing();
  // The number is written as given, with the unit beside it as a label; nothing is converted from
  // inches to millimetres.
  v.maxDeviation = 0.0125;
  v.lengthUnit = "in";
  Kora::QY::WriteReportBodySection(v);
  const std::string xml = Written();
  EXPECT_NE(xml.find("<Message>Max. Deviation (in): 0.0125</Message>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("(mm)"), std::string::npos);
}

TEST_F(CompareReportXmlTest, ADocumentLeftOpenIsEndedAsAFailureAndEndedOnce) {
  try {
    Kora::QY::ReportDocument document;
    document.Begin("a & b.prt", nullptr, std::time(nullptr));
    // The exception leaves the scope of document, so its destructor runs before the handler is
    // entered. That destructor has to close the open elements and write the failure status, or the
    // file would not parse below.
    throw std::runtime_error("the comparison broke off");
  } catch (const std::runtime_error&) {
  }
  std::string xml = Written();
  EXPECT_NE(xml.find("</Compare>\n<Session>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Status operationStatus=\"failure\" transitionStatus=\"complete\"/>"), std::string::npos);
  QKXML_init();
  QKXML_document_t doc = pvtbl_qkxml->create_document(nullptr);
  EXPECT_EQ(pvtbl_qkxml->parse_file(doc, path_.c_str(), nullptr), QKXML_OK) << xml;
  pvtbl_qkxml->release_document(doc);

  SetUp();
  {
    Kora::QY::ReportDocument document;
    EXPECT_EQ(document.End(true), 0.0) << "nothing begun, nothing ended";
    document.Begin("a.prt", "b.prt", std::time(nullptr));
    // The first End decides the status. Neither the second call with false nor the destructor at
    // the end of the block may write another ending or turn success into failure.
    document.End(true);
    document.End(false);
  }
  xml = Written();
  EXPECT_EQ(xml.find("</CompareReport>"), xml.rfind("</CompareReport>"));
  EXPECT_NE(xml.find("<Status operationStatus=\"success\" transitionStatus=\"complete\"/>\n</Report>"),
            std::string::npos);
}

TEST_F(CompareReportXmlTest, OnePartTrailerNamesOnlyTheSource) {
  // No header is written, so the file is a fragment and is searched as plain text, not parsed.
  Kora::QY::WriteReportTrailer("solo.prt", nullptr, true, std::time(nullptr));
  const std::string xml = Written();
  EXPECT_NE(xml.find("<Message>Comparing bodies in part: solo.prt</Message>"), std::string::npos);
  // Searches on from just behind the source's item name. A second Input element from there on
  // would stand for a target part, which a null target name must not produce.
  EXPECT_EQ(xml.find("<Input description=\"part\"", xml.find("itemName=\"solo.prt\"") + 1), std::string::npos);
  EXPECT_NE(xml.find("<Status operationStatus=\"success\" transitionStatus=\"complete\"/>"), std::string::npos);
  // The last digit is left open, so a run of up to nine seconds still matches.
  EXPECT_NE(xml.find("duration=\"00:00:0"), std::string::npos);
}

TEST(CompareReportTexts, ClockFormatOfElapsedSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Fractions are cut, not rounded, so 59.9 stays at 59. Days appear from 86400 seconds on: 86400
  // + 3600 + 61 is one day, one hour, one minute and one second, "1 01:01:01". A negative span, as
  // after the clock was set back, counts as zero.
  const Case cases[] = {{0, "00:00:00"},          {59, "00:00:59"},       {59.9, "00:00:59"},
                        {3600, "01:00:00"},       {86399, "23:59:59"},    {86400 + 3600 + 61, "1 01:01:01"},
                        {10 * 86400.0, "10 00:00:00"}, {-5, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(Kora::PART_COMPARE_FormatSecondsToClockString(c.seconds), c.text) << c.seconds;
}

class CompareReportPartsTest : public solids_fixture::SolidsTest {};

TEST_F(CompareReportPartsTest, LeafNamesAndUnitsOfParts) {
  PART_set_filename_of_part(part_, "/data/parts/bracket.prt");
  EXPECT_EQ(Kora::QY::AskPartLeafName(part_), "bracket.prt");
  EXPECT_EQ(Kora::QY::AskModelLengthUnitText(part_), "mm");
  // The second part is in inches while the fixture's part is in millimetres, so a unit text that
  // ignored its argument would fail one of the two checks.
  const tag_t inch = PART_create(("inch_part_" + std::to_string(getpid())).c_str(), PART_UNITS_INCH);
  EXPECT_EQ(Kora::QY::AskModelLengthUnitText(inch), "in");
  EXPECT_EQ(Kora::QY::AskCurrentDateText().size(), 11u);  // 28-Dec-2026
  EXPECT_TRUE(std::regex_match(Kora::QY::AskCurrentTimeText(), std::regex(R"(\d\d:\d\d:\d\d)")));
}

}  // namespace
