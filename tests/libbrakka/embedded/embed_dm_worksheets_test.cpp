// Worksheets kept in data management: which worksheet a feature names, its object, the part's
// relation to it kept while any feature uses it, and a data set's file fetched into the
// temporary directory.
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/mach.h>
#include <kora/worksheet_features.h>

#include "embedded_fixture.h"

namespace embedded_test {
namespace {

using namespace Kora::Embed::Utils;
using Kora::UString;
using Kora::ModlFeature::BodyByEquation;
using Kora::ModlFeature::MapleParms;

// Fixture in which two features of different kinds, maple_ and body_, both name "/W1", and object_
// is the one object registered for it. Sharing one worksheet lets the relation test tell "this
// feature let go" from "nobody uses it any more".
class DataManagementWorksheets : public EmbeddedFilesTest {
 protected:
  void SetUp() override {
    EmbeddedFilesTest::SetUp();
    RTENV_set_qkmanager_active(true);
    DM_SERVICES_set_available(true, true);
    maple_ = MAPLE_create_feature(part_, "maple", "");
    body_ = BODY_BY_EQUATION_create_feature(part_, "body", "");
    // Location 1 together with a name is what makes a feature count as using a managed worksheet;
    // the tests switch a feature to location 0 to take it out of use.
    WORKSHEET_FEATURE_set_location(maple_, 1, "/W1");
    WORKSHEET_FEATURE_set_location(body_, 1, "/W1");
    object_ = DM_SERVICES_add_object("W1", "");
  }
  void TearDown() override {
    // The services and the active flag are set through free functions, not fixture members, so
    // they are put back here or they would carry over into later tests.
    DM_SERVICES_reset();
    RTENV_set_qkmanager_active(false);
    EmbeddedFilesTest::TearDown();
  }
  bool Related() const { return Kora::DataManagement::PART_ask_relation(part_, 64, object_, true, true) != nullptr; }
  tag_t maple_ = NULL_TAG;
  tag_t body_ = NULL_TAG;
  std::shared_ptr<Kora::DataManagement::IPlmObject> object_;
};

TEST_F(DataManagementWorksheets, FeaturesNameTheirWorksheetOnlyWhenDataManagementHoldsIt) {
  UString name;
  EXPECT_TRUE(AskAssocatedQJWorksheet(maple_, name));
  EXPECT_EQ(name.str(), "/W1");
  EXPECT_TRUE(AskAssocatedQJWorksheet(static_cast<const BodyByEquation*>(FREC_ask_parms_of_frec(body_)), name));
  EXPECT_EQ(name.str(), "/W1");
  WORKSHEET_FEATURE_set_location(body_, 0, "/W1");
  EXPECT_FALSE(AskAssocatedQJWorksheet(body_, name));
  // The name still held "/W1" from the call before, so this shows that a failed ask clears its
  // output.
  EXPECT_TRUE(name.empty());
  EXPECT_FALSE(AskAssocatedQJWorksheet(FREC_create_feature(part_, "plain"), name));
  EXPECT_FALSE(AskAssocatedQJWorksheet(static_cast<const MapleParms*>(nullptr), name));
}

TEST_F(DataManagementWorksheets, WorksheetNamesGiveObjectsOfOneOrTwoIdentifiers) {
  const auto second = DM_SERVICES_add_object("A", "B");
  EXPECT_EQ(AskQJWorksheetPlmObject("/W1"), object_);
  EXPECT_EQ(AskQJWorksheetPlmObject("/A/B"), second);
  EXPECT_EQ(AskQJWorksheetPlmObject("/A/B/C"), nullptr);
  // Two slashes in a row leave the first identifier empty, which is refused instead of being
  // skipped to reach "B".
  EXPECT_EQ(AskQJWorksheetPlmObject("//B"), nullptr);
  // With "B" registered, a lookup that dropped everything before the first slash of "A/B" would
  // find an object, so the null answer below really depends on the missing slash.
  DM_SERVICES_add_object("B", "");
  EXPECT_EQ(AskQJWorksheetPlmObject("A/B"), nullptr) << "a name without its leading slash";
  EXPECT_EQ(AskQJWorksheetPlmObject(""), nullptr);

  // A missing service is reported and the answer stays null.
  DM_SERVICES_set_available(false, true);
  const int reported = ERROR_ask_reported_assertions();
  EXPECT_EQ(AskQJWorksheetPlmObject("/W1"), nullptr);
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1);
}

TEST_F(DataManagementWorksheets, TheRelationStaysWhileAnyFeatureUsesTheObject) {
  CreateRelationWithQJWorksheet(maple_, "/W1");
  CreateRelationWithQJWorksheet(body_, "/W1");
  EXPECT_TRUE(Related());
  RemoveRelationWithQJWorksheet(maple_, "/W1");
  EXPECT_TRUE(Related()) << "the body-by-equation feature still uses it";
  WORKSHEET_FEATURE_set_location(body_, 0, "");
  // maple_ still has location 1 and "/W1" here, yet the relation goes: the feature passed in is
  // not counted as a user, only the others are.
  RemoveRelationWithQJWorksheet(maple_, "/W1");
  EXPECT_FALSE(Related());
}

TEST_F(DataManagementWorksheets, ADataSetFileArrivesUnderItsNameInTheTemporaryDirectory) {
  DM_SERVICES_add_data_set("item", "rev A", "ds1");
  DM_SERVICES_add_data_set_file("ds1", "sheet", "sheet.mw", "first", 0);
  DM_SERVICES_add_data_set_file("ds1", "sheet", "broken.mw", "second", 1);
  // Starts non-empty so that the export has to overwrite it.
  UString path("left over");
  ExportDataSet("item", "rev A", "sheet", 0, path);
  EXPECT_EQ(path.str(), Temp("sheet.mw"));
  EXPECT_EQ(Read(path.str()), "first");

  DM_SERVICES_add_data_set("climb", "1", "ds2");
  // Only the last part of the stored name is used: "../../climbed.mw" must land as "climbed.mw"
  // inside the temporary directory, not two levels above it.
  DM_SERVICES_add_data_set_file("ds2", "sheet", "../../climbed.mw", "x", 0);
  SharedExportDataSet("climb", "1", "sheet", 0, path);
  EXPECT_EQ(path.str(), Temp("climbed.mw"));
  ExportDataSet("unknown", "1", "sheet", 0, path);
  // The path held the climbed.mw result, so an unknown item must clear it and not leave the
  // earlier file's path behind.
  EXPECT_TRUE(path.empty());

  // A file service that already wrote the file under its name leaves nothing to move.
  DM_SERVICES_set_download_under_names(true);
  ExportDataSet("item", "rev A", "sheet", 0, path);
  EXPECT_EQ(path.str(), Temp("sheet.mw"));
  EXPECT_EQ(Read(path.str()), "first");
}

TEST_F(DataManagementWorksheets, NothingIsAskedWhileDataManagementIsInactive) {
  DM_SERVICES_add_data_set("item", "rev A", "ds1");
  DM_SERVICES_add_data_set_file("ds1", "sheet", "sheet.mw", "first", 0);
  // Switched off only after the worksheet object and the data set exist, so the empty answers
  // below come from the flag and not from missing data.
  RTENV_set_qkmanager_active(false);
  UString name, path;
  EXPECT_FALSE(AskAssocatedQJWorksheet(maple_, name));
  EXPECT_EQ(AskQJWorksheetPlmObject("/W1"), nullptr);
  CreateRelationWithQJWorksheet(maple_, "/W1");
  EXPECT_FALSE(Related());
  ExportDataSet("item", "rev A", "sheet", 0, path);
  EXPECT_TRUE(path.empty());
  // An empty path alone would not rule out a leftover download, so the directory itself is
  // checked.
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
}

}  // namespace
}  // namespace embedded_test
