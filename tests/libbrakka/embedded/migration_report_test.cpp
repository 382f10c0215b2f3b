// The migration report: stored compressed, read back as text after a write, a load and a save,
// deleted, turned into attributes of the work part, and read for the faces and points of its
// failed issues (only faces of the work part are taken).
#include <kora/attr.h>
#include <kora/syslog.h>
#include <stdlib.h>

#include "migration_fixture.h"
#include "support/solids_fixture.h"

namespace embedded_test {
namespace {

using Kora::UString;
using QV::Migration::Bytes;
using QV::Migration::CMMMigrationReport;

constexpr const char* kReport = R"(<?xml version="1.0" encoding="utf-8"?>
<root xmlns:lcxml_report="urn:report">
  <Wrap>
    <lcxml_report:Import>
      <lcxml_report:Report application="drafting">
        <lcxml_report:Datatype type="Evaluation">
          <lcxml_report:Datatype type="Evaluation Statistics">
            <lcxml_report:Statistics>
              <lcxml_report:Row><lcxml_report:Cell>Total</lcxml_report:Cell></lcxml_report:Row>
              <lcxml_report:Row><lcxml_report:Cell>Summary</lcxml_report:Cell><lcxml_report:Cell>a</lcxml_report:Cell><lcxml_report:Cell>b</lcxml_report:Cell><lcxml_report:Cell>91%</lcxml_report:Cell></lcxml_report:Row>
            </lcxml_report:Statistics>
          </lcxml_report:Datatype>
        </lcxml_report:Datatype>
      </lcxml_report:Report>
    </lcxml_report:Import>
    <Session>
      <Report>
        <Datatype type="TypeSummary"><Statistics>
          <Row type="header"><Cell>h</Cell><Cell>h</Cell><Cell>h</Cell></Row>
          <Row><Cell>x</Cell><Cell>drawing</Cell><Cell>Converted</Cell><Cell>10</Cell><Cell>9</Cell><Cell>-</Cell><Cell>97%</Cell></Row>
        </Statistics></Datatype>
        <Datatype type="UserData"><Statistics>
          <Row><Cell>Owner</Cell><Cell>qa</Cell></Row>
          <Row><Cell>Review Status</Cell><Cell>Approved</Cell></Row>
          <Row><Cell>Review Status</Cell><Cell>Later</Cell></Row>
        </Statistics></Datatype>
      </Report>
    </Session>
  </Wrap>
  <Session><Report><Datatype type="UserData"><Statistics>
    <Row><Cell>Review Status</Cell><Cell>Top level</Cell></Row>
  </Statistics></Datatype></Report></Session>
</root>
)";

class MigrationReports : public MigrationTest {
 protected:
  std::string Attribute(const char* title) const {
    Kora::Attr::Attr value;
    if (!Kora::Attr::GetUserAttribute(part_, Kora::Attr::Desc("Migration", title, Kora::Attr::String), &value)) {
      return "<none>";
    }
    return value.GetString().str();
  }
  CMMMigrationReport& report_ = *CMMMigrationReport::Instance();
};

TEST_F(MigrationReports, AReportIsStoredCompressedAndReadBackAsText) {
  const std::string xml = Input("report.xml", kReport);
  EXPECT_FALSE(report_.WriteReport(NULL_TAG, xml));
  EXPECT_FALSE(report_.WriteReport(part_, ""));
  EXPECT_FALSE(report_.HasReport(part_));
  ASSERT_TRUE(report_.WriteReport(part_, xml));
  // What the part file will get is the compressed report.
  Bytes text;
  ASSERT_TRUE(data_->Decompress(text, B(StreamFileBytes("CMM_PRIVATE_DATA"))));
  EXPECT_EQ(S(text), kReport);
  const UString file = report_.GetReportFile(part_);
  EXPECT_EQ(Read(file.str()), kReport);

  SaveAndReopen();
  ASSERT_TRUE(data_->Decompress(text, B(FileStream(File(), "CMM_PRIVATE_DATA"))));
  EXPECT_EQ(S(text), kReport);
  EXPECT_TRUE(report_.HasReport(part_));
  EXPECT_EQ(Read(report_.GetReportFile(part_).str()), kReport);

  report_.DeleteReport(part_);
  EXPECT_FALSE(report_.HasReport(part_));
  SaveAndReopen();
  EXPECT_FALSE(report_.HasReport(part_));
}

// Asking for the report's file of a part read before anything in the session made the migration
// data answers the file at once.
TEST_F(MigrationReports, TheFirstAskForAReportFileAnswersIt) {
  Bytes compressed;
  ASSERT_TRUE(data_->Compress(compressed, B(kReport)));
  PutPartStream("CMM_PRIVATE_DATA", S(compressed));
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  QV::Migration::MIGRATION__reset_private_data();
  ASSERT_EQ(QV::Migration::FindMigrationPrivateData(), nullptr);
  EXPECT_EQ(Read(report_.GetReportFile(part_).str()), kReport);
}

// Streams a part holds without the session having loaded them (the part was read before the
// callbacks were registered) are kept by a save, and a report deleted from such a part is gone.
TEST_F(MigrationReports, StreamsNeverLoadedAreKeptAndTheirDeletionSticks) {
  PutPartStream("CMM_RT_DATA", "run time");
  ASSERT_TRUE(report_.WriteReport(part_, Input("report.xml", kReport)));
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  EXPECT_EQ(FileStream(File(), "CMM_RT_DATA"), "run time");

  PART_close(part_);
  part_ = PART_create("bracket", PART_UNITS_MM);
  PART_set_filename_of_part(part_, (root_ / "bracket.prt").c_str());
  Bytes compressed;
  ASSERT_TRUE(data_->Compress(compressed, B(kReport)));
  PutPartStream("CMM_PRIVATE_DATA", S(compressed));
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  ASSERT_FALSE(data_->HasPart(part_));
  ASSERT_TRUE(report_.HasReport(part_));
  report_.DeleteReport(part_);
  // Deleted at once, though the file on disk holds the report until the next save, and asking
  // for its file does not bring it back.
  EXPECT_FALSE(report_.HasReport(part_));
  EXPECT_TRUE(report_.GetReportFile(part_).empty());
  EXPECT_TRUE(report_.ReadFailedPoints(part_).empty());
  SaveAndReopen();
  EXPECT_FALSE(report_.HasReport(part_));
  EXPECT_EQ(FileStream(File(), "CMM_PRIVATE_DATA"), "<none>");
}

// A report the part file holds is found whatever else the session tracks of the part, and deleting it
// sticks even when nothing has read it before.
TEST_F(MigrationReports, AFiledReportIsFoundBesideTrackedStreamsAndItsDeletionSticksUnread) {
  Bytes compressed;
  ASSERT_TRUE(data_->Compress(compressed, B(kReport)));
  PutPartStream("CMM_PRIVATE_DATA", S(compressed));
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  ASSERT_TRUE(data_->AddStreamData(part_, "CMM_RT_DATA", reinterpret_cast<const unsigned char*>("rt"), 2));
  EXPECT_TRUE(report_.HasReport(part_));
  EXPECT_EQ(Read(report_.GetReportFile(part_).str()), kReport);

  QV::Migration::MIGRATION__reset_private_data();
  report_.DeleteReport(part_);
  EXPECT_FALSE(report_.HasReport(part_));
}

TEST_F(MigrationReports, WithThePrivateDataDisabledNothingIsStored) {
  data_->SetEnabled(false);
  EXPECT_FALSE(report_.WriteReport(part_, Input("report.xml", kReport)));
  EXPECT_FALSE(data_->HasStream(part_, "CMM_PRIVATE_DATA"));
  // Read straight from the part file when nothing is tracked: a file without the storage has none.
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  EXPECT_FALSE(report_.HasReport(part_));
}

// A stream that does not inflate is no report, and no text of it reaches the readers.
TEST_F(MigrationReports, ADamagedStreamIsNoReport) {
  PutPartStream("CMM_PRIVATE_DATA", "<root>plain, not compressed</root>");
  SaveAndReopen();
  SYSLOG_clear();
  EXPECT_FALSE(report_.HasReport(part_));
  EXPECT_TRUE(report_.GetReportFile(part_).empty());
  EXPECT_TRUE(report_.ReadFailedPoints(part_).empty());
  EXPECT_NE(SYSLOG_ask_contents().find("could not be decompressed"), std::string::npos);
}

TEST_F(MigrationReports, KeyFiguresBecomeAttributesOfTheWorkPart) {
  ASSERT_TRUE(report_.WriteReport(part_, Input("report.xml", kReport)));
  EXPECT_EQ(Attribute("Level2PassRate"), "91%") << "a summary row of four cells";
  EXPECT_EQ(Attribute("Level3PassRate"), "<none>");
  EXPECT_EQ(Attribute("ReportStatus"), "Converted");
  EXPECT_EQ(Attribute("PartFeaturesExported"), "<none>") << "a drawing row counts no features";
  EXPECT_EQ(Attribute("Fidelity"), "<none>");
  EXPECT_EQ(Attribute("ReviewStatus"), "Approved") << "the first row, one level below the root";

  SYSLOG_clear();
  ASSERT_TRUE(report_.WriteReport(part_, Input("bad.xml", "<root><Session></root>")));
  EXPECT_NE(SYSLOG_ask_contents().find("\n"), std::string::npos);
}

// The key figures of a report, by the kind of its type-summary row.
TEST_F(MigrationReports, TheSummaryRowsGiveTheirFiguresByKind) {
  const auto cells = [](std::initializer_list<const char*> texts) {
    std::string row = "<Row>";
    for (const char* text : texts) row += std::string("<Cell>") + text + "</Cell>";
    return row + "</Row>";
  };
  const auto report = [&](const std::string& summary, const std::string& type_row) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><root xmlns:lcxml_report=\"urn:report\"><Wrap>"
           "<lcxml_report:Import><lcxml_report:Report application=\"Drafting\"><lcxml_report:Datatype type=\"Evaluation\">"
           "<lcxml_report:Datatype type=\"Evaluation Statistics\"><lcxml_report:Statistics>" +
           summary +
           "</lcxml_report:Statistics></lcxml_report:Datatype></lcxml_report:Datatype></lcxml_report:Report>"
           "</lcxml_report:Import><Session><Report><Datatype type=\"TypeSummary\"><Statistics>"
           "<Row type=\"header\"><Cell>h</Cell></Row>" +
           type_row + "</Statistics></Datatype></Report></Session></Wrap></root>";
  };
  const std::string summary = "<lcxml_report:Row><lcxml_report:Cell>Summary</lcxml_report:Cell>"
                              "<lcxml_report:Cell>a</lcxml_report:Cell><lcxml_report:Cell>b</lcxml_report:Cell>"
                              "<lcxml_report:Cell>91%</lcxml_report:Cell><lcxml_report:Cell>88%</lcxml_report:Cell>"
                              "</lcxml_report:Row>";
  struct Case {
    const char* kind;
    const char* exported;
    const char* created;
    const char* fidelity;
  };
  for (const Case& c : {Case{"part", "10", "9", "97%"}, Case{"assembly", "<none>", "<none>", "97%"},
                        Case{"drawing", "<none>", "<none>", "<none>"}}) {
    PART_close(part_);
    part_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(part_, (root_ / "bracket.prt").c_str());
    const std::string xml = report(summary, cells({"x", c.kind, "Converted", "10", "9", "-", "97%"}));
    ASSERT_TRUE(report_.WriteReport(part_, Input("kinds.xml", xml))) << c.kind;
    EXPECT_EQ(Attribute("Level2PassRate"), "91%") << c.kind;
    EXPECT_EQ(Attribute("Level3PassRate"), "88%") << c.kind;
    EXPECT_EQ(Attribute("ReportStatus"), "Converted") << c.kind;
    EXPECT_EQ(Attribute("PartFeaturesExported"), c.exported) << c.kind;
    EXPECT_EQ(Attribute("PartFeaturesCreated"), c.created) << c.kind;
    EXPECT_EQ(Attribute("Fidelity"), c.fidelity) << c.kind;
  }
}

// The report's text beside its stream file goes with the stream: deleted with the report, and
// with the part.
TEST_F(MigrationReports, TheReportTextFileGoesWithItsStream) {
  ASSERT_TRUE(report_.WriteReport(part_, Input("report.xml", kReport)));
  const std::string text = report_.GetReportFile(part_).str();
  ASSERT_TRUE(fs::exists(text));
  report_.DeleteReport(part_);
  EXPECT_FALSE(fs::exists(text));

  ASSERT_TRUE(report_.WriteReport(part_, Input("report.xml", kReport)));
  const std::string again = report_.GetReportFile(part_).str();
  ASSERT_TRUE(fs::exists(again));
  PART_close(part_);
  EXPECT_FALSE(fs::exists(again));
  part_ = PART_create("bracket", PART_UNITS_MM);
  PART_set_filename_of_part(part_, (root_ / "bracket.prt").c_str());
}

class FailedFaces : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    solids_ = MakeSolids(MakeBlock(), 1);
  }
  void TearDown() override {
    QV::Migration::MIGRATION__reset_private_data();
    SolidsTest::TearDown();
  }
  std::string Issue(tag_t tag, const std::string& failure, const std::string& points) const {
    return "<lcxml_report:Issue entityInfo=\"Face(" + std::to_string(tag) + ")\" failureInfo=\"" + failure + "\">" +
           points + "</lcxml_report:Issue>";
  }
  std::string Report(const std::string& issues) {
    const std::string xml =
        "<root><Run><lcxml_report:Report><lcxml_report:Datatype type=\"Features\">"
        "<lcxml_report:Fidelity>" +
        issues + "</lcxml_report:Fidelity></lcxml_report:Datatype></lcxml_report:Report></Run></root>";
    const std::string path = FileName("failed.xml");
    std::ofstream(path) << xml;
    return path;
  }
  solids_fixture::SolidEntities solids_;
};

TEST_F(FailedFaces, IssuesGiveFacesOfTheWorkPartWithDeviationsAndPointPairs) {
  const tag_t face = solids_.faces[0];
  const std::string both = "<lcxml_report:IssuePoint srcPt=\"0.001 0.002 0.003\" tgtPt=\"0 0 0.5\"/>";
  const std::string report = Report(
      Issue(face, "The maximum deviation is 0.25 mm", both) + Issue(solids_.faces[1], "Deviation unknown", both) +
      Issue(solids_.faces[2], "The maximum deviation is 0.5 mm",
            "<lcxml_report:IssuePoint srcPt=\"1 2\" tgtPt=\"0 0 0\"/>") +
      Issue(solids_.body, "The maximum deviation is 1 mm", "") + Issue(999999, "The maximum deviation is 1 mm", "") +
      // Text before the phrase does not shift where the figure is read.
      Issue(solids_.faces[3], "Check failed. The maximum deviation is 0.4 mm", ""));
  std::vector<Kora::Math::Point3> points;
  const std::vector<tag_t> faces = QV::Migration::CMMMigrationReport::Instance()->GetFailedFaces(report, points);
  EXPECT_EQ(faces, (std::vector<tag_t>{face, solids_.faces[2], solids_.faces[3]}));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].x, 1.0);  // kernel metres to model millimetres
  EXPECT_DOUBLE_EQ(points[0].z, 3.0);
  EXPECT_DOUBLE_EQ(points[1].z, 500.0);
  Kora::Attr::Attr deviation;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(face, Kora::Attr::Desc("Deviation", Kora::Attr::Number), &deviation));
  EXPECT_DOUBLE_EQ(deviation.GetNumber(), 0.25);
  EXPECT_FALSE(
      Kora::Attr::GetUserAttribute(solids_.faces[1], Kora::Attr::Desc("Deviation", Kora::Attr::Number), &deviation));
  ASSERT_TRUE(
      Kora::Attr::GetUserAttribute(solids_.faces[3], Kora::Attr::Desc("Deviation", Kora::Attr::Number), &deviation));
  EXPECT_DOUBLE_EQ(deviation.GetNumber(), 0.4);

  // A face of another part is not the work part's, whatever its number.
  const tag_t other = PART_create("other_part", PART_UNITS_MM);
  (void)other;
  EXPECT_TRUE(QV::Migration::CMMMigrationReport::Instance()->GetFailedFaces(report, points).empty());
}

// The report of one part names its own faces: a number that now is a face of the work part is
// not that part's face and gets no deviation.
TEST_F(FailedFaces, APartsReportMarksNoFaceOfAnotherPart) {
  QV::Migration::MIGRATION__reset_private_data();
  QV::Migration::GetMigrationPrivateData()->SetEnabled(true);
  const tag_t other = PART_create("other_part", PART_UNITS_MM);
  CONTEXT_set_work_part(part_);
  ASSERT_EQ(PART_ask_part_of_object(solids_.faces[0]), CONTEXT_ask_work_part());
  CMMMigrationReport& report = *CMMMigrationReport::Instance();
  ASSERT_TRUE(report.WriteReport(
      other, Report(Issue(solids_.faces[0], "The maximum deviation is 0.25 mm",
                          "<lcxml_report:IssuePoint srcPt=\"0 0 0\" tgtPt=\"0 0 1\"/>"))));
  EXPECT_EQ(report.ReadFailedPoints(other).size(), 2u);
  Kora::Attr::Attr deviation;
  EXPECT_FALSE(
      Kora::Attr::GetUserAttribute(solids_.faces[0], Kora::Attr::Desc("Deviation", Kora::Attr::Number), &deviation));
}

}  // namespace
}  // namespace embedded_test
