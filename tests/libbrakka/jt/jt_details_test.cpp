// The JT details record (its reader on good and corrupt records, its writer's date rule), the
// JT-derived test, the JT file path, and the import options with their overrides.
#include <kora/attr.h>
#include <kora/attr_catalog.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_update.h>
#include <kora/part_foreign_types.h>
#include <kora/qkmgr_files.h>
#include <kora/timer.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/sm.h>
#include <kora/toggles.h>
#include <support/records_fixture.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <string>
#include <utility>

#include "jt/derived/jt_file_type.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

// Checks the details a part keeps about its JT file, stored as one text attribute with fields
// separated by "|". Reader tests plant raw text through the fixture and compare the returned
// values and log lines, while writer tests call the setter and compare the exact text stored.
// Later tests use the same shared part to decide whether the JT file is newer than the record,
// whether the part counts as JT-derived and where its file lies. The remaining ones cover import
// options, overrides and length units, which live in variables, defaults and toggles outside the
// part, so several tests put back what they set.
class DetailsTest : public JtTest {
 protected:
  // Writes the attribute directly instead of through the details setter, so a test can plant
  // corrupt text or an old date that the setter would not produce.
  void SetRecord(const std::string& text) {
    Kora::Attr::SetUserAttribute(part_, Kora::Attr::Desc(Kora::UString("QKII_JT_DETAILS"), Kora::Attr::String),
                                 Kora::Attr::Attr::MakeString(Kora::UString(text)));
  }
  // Returns the stored text unparsed, so that a writer test sees every field, including the
  // leading number that the reader does not hand back.
  std::string Record() {
    Kora::Attr::Attr value;
    Kora::Attr::GetUserAttribute(part_, Kora::Attr::Desc(Kora::UString("QKII_JT_DETAILS"), Kora::Attr::String), &value);
    return value.GetString().utf8_str();
  }
};

// Expected dates go through the host's own conversion, so the cases hold in any time zone. Where
// local time is one hour ahead of UTC, 170000 becomes 173600.
int LocalOf(int utc) { return CLOCK_date_to_time(Kora::System::Time::UTCToLocal(CLOCK_time_to_date(utc))); }

TEST_F(DetailsTest, ReaderReturnsWhatParsesAndLogsWhatIsCorrupt) {
  struct Case {
    const char* record;
    const char* name;  // null: no name returned
    int date;
    int update_type;
    bool brep;
    const char* log;  // a line the read writes, or null for none
  };
  // A leading 2 marks a UTC date that the reader turns into local time; a leading 1 gives the date
  // as stored. The name is the rest of the line, so a "|" inside it survives and a newline ends
  // it. One bad value costs only that value: date -1 gives 0, type 7 gives -1, brep 3 gives true,
  // and the name still comes back. A broken layout gives no name and those same fallbacks for all
  // three. The match number counts the fields read: "2|5|1" stops at 3, an empty name at 5.
  const Case cases[] = {
      {"2|170000|1|1|1|C:\\data\\a|b.jt", "C:\\data\\a|b.jt", LocalOf(170000), 1, true, nullptr},
      {"1|170000|0|1|0|old.jt", "old.jt", 170000, 0, false, nullptr},
      {"2|-1|0|1|0|x.jt", "x.jt", 0, 0, false, "Corrupted QKII_JT_DETAILS (2|-1|0|1|0|x.jt) encountered (no update date)\n"},
      {"2|5|7|1|1|x.jt", "x.jt", LocalOf(5), -1, true,
       "Corrupted QKII_JT_DETAILS (2|5|7|1|1|x.jt) encountered (bad update type 7)\n"},
      {"2|5|1|1|3|x.jt", "x.jt", LocalOf(5), 1, true,
       "Corrupted QKII_JT_DETAILS (2|5|1|1|3|x.jt) encountered (bad brep information 3)\n"},
      {"2|5|1", nullptr, 0, -1, true, "Corrupted QKII_JT_DETAILS (2|5|1) encountered, match 3\n"},
      {"2|5|1|1|1|", nullptr, 0, -1, true, "Corrupted QKII_JT_DETAILS (2|5|1|1|1|) encountered, match 5\n"},
      {"2|5|2|1|0|first line\nsecond", "first line", LocalOf(5), 2, false, nullptr},
      // A number no int holds is corrupt, not wrapped into another date.
      {"2|4294967297|0|1|0|x.jt", nullptr, 0, -1, true,
       "Corrupted QKII_JT_DETAILS (2|4294967297|0|1|0|x.jt) encountered, match 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // The log is compared as a whole below, so lines left by the previous case would fail this
    // one, above all the cases that expect an empty log.
    SYSLOG_clear();
    SetRecord(c.record);
    // No case expects 99, so a reader that left the date or update type unwritten would be caught.
    // For the same reason brep starts as false, the opposite of its fallback.
    int date = 99, update_type = 99;
    bool brep = false;
    char* name = PART_foreign_jt_ask_jt_details(part_, &date, &update_type, &brep);
    EXPECT_EQ(name == nullptr, c.name == nullptr);
    if (name != nullptr && c.name != nullptr) {
      EXPECT_STREQ(name, c.name);
    }
    // The caller owns the returned name and must release it with SM_free.
    SM_free(name);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(update_type, c.update_type);
    EXPECT_EQ(brep, c.brep);
    EXPECT_EQ(SYSLOG_ask_contents(), c.log ? c.log : "");
  }
}

TEST_F(DetailsTest, ReaderTakesAFileNameOfAnyLengthWhole) {
  // A name far longer than any fixed buffer a reader might keep: read whole, nothing overrun.
  const std::string long_name = std::string(5000, 'n') + ".jt";
  SetRecord("2|5|0|1|0|" + long_name);
  // All three outputs are optional; a caller that wants only the name passes null for them.
  char* name = PART_foreign_jt_ask_jt_details(part_, nullptr, nullptr, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), long_name);
  SM_free(name);
}

TEST_F(DetailsTest, WriterKeepsTheDateWithoutRefreshAndTakesTheFileDateWithIt) {
  const std::string jt = WriteJt("dated.jt", "");
  // 4242 is not the date of the file just written, so the next check can tell a kept date from a
  // fresh one.
  SetRecord("1|4242|0|1|0|older.jt");
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_NONE, true, false);
  // Without a refresh the leading 1 stays together with 4242, because that number says how the
  // date is to be read; changing it to 2 would shift the date by the zone offset. The other fields
  // are replaced, with -1 standing for no update.
  EXPECT_EQ(Record(), "1|4242|-1|1|1|" + jt);
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_PRECISE, false, true);
  date_s os_date;
  ASSERT_EQ(PART_get_os_date(jt.c_str(), &os_date), 0);
  // The file system date is local but the record holds UTC, so the expected number is converted
  // first. Reading the record back below must undo this and give the local date again.
  const int utc = CLOCK_date_to_time(Kora::System::Time::LocalToUTC(os_date));
  EXPECT_EQ(Record(), "2|" + std::to_string(utc) + "|1|1|0|" + jt);
  int date = 0;
  SM_free(PART_foreign_jt_ask_jt_details(part_, &date, nullptr, nullptr));
  EXPECT_EQ(date, CLOCK_date_to_time(os_date));
  // Bookkeeping, not a change of the user's: the part's transient flag is as it was.
  EXPECT_FALSE(PART_ask_transient_modification(part_));
}

TEST_F(DetailsTest, CheckedDetailsSayWhenTheJtFileChangedSinceTheRecord) {
  const std::string jt = WriteJt("changing.jt", "");
  // Starts as true so that the check after the call shows the flag is cleared even when there is
  // no record and the call returns false.
  bool changed = true;
  EXPECT_FALSE(PART_jt_get_checked_details(part_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &changed));
  EXPECT_FALSE(changed);
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_FACETS, false, true);
  EXPECT_TRUE(PART_jt_get_checked_details(part_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &changed));
  EXPECT_FALSE(changed);
  const std::filesystem::path file(jt);
  // Moves the file's own time instead of waiting. The record still holds the earlier date, so the
  // two now differ by 120 seconds.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(120));
  EXPECT_TRUE(PART_jt_get_checked_details(part_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &changed));
  EXPECT_TRUE(changed);

  // A part of the JT type is checked by the host's check of that type. A record without a date is
  // out of date only with a file newer than the part file, however the dates differ.
  PART_register_jt_file_type();
  // The earlier record must go first: the write below does not refresh, so it would otherwise keep
  // the old date and the case of a record without one would not be reached.
  PART_foreign_clear_jt_association_for_part(part_);
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_FACETS, false, false);
  const std::string part_file = FileName("checked.prt");
  ASSERT_EQ(PART_save(part_, part_file.c_str()), 0);
  // The part file is now 60 seconds newer than the JT file, which counts as up to date although
  // the times differ. Further down the JT file is moved 60 seconds past the part file, and only
  // then is it reported as changed.
  std::filesystem::last_write_time(part_file, std::filesystem::last_write_time(file) + std::chrono::seconds(60));
  EXPECT_TRUE(PART_jt_get_checked_details(part_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(PART_ask_foreign_status(part_), PART_FOREIGN_STATUS_UP_TO_DATE);
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(part_file) + std::chrono::seconds(60));
  EXPECT_TRUE(PART_jt_get_checked_details(part_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &changed));
  EXPECT_TRUE(changed);
  PART__reset_foreign_statuses();
}

// Under data management the JT file is a held file: it is dated by data management while it loads
// it, known as a JT file by what was checked in, and native multi-CAD import asks for base parts.
TEST_F(DetailsTest, DataManagementDatesAndKnowsTheJtFilesItHolds) {
  // The destructor restores this state even when an ASSERT leaves the test early, for example
  // between setting the fake clock and going back to the system one.
  struct Managed {
    Managed() { RTENV_set_qkmanager_active(true); }
    ~Managed() {
      CLOCK_use_system_clocks();
      QKMGR_forget_database_files();
      Kora::Part::SetNativePolycadEnabled(false);
      RTENV_set_qkmanager_active(false);
    }
  } managed;
  const std::string jt = WriteJt("held.jt", "");
  const std::string native = FileName("held.prt");
  std::ofstream(native) << "part";
  // The check-in gets a fixed time far from the moment the file was written, so a record dated
  // from the file on disk could not pass for one dated by data management.
  CLOCK_set_fake(0, 0, 1700000000);
  const date_s checked_in = CLOCK_ask_date_time();
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/1/A", jt.c_str()), 0);
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/2/A", native.c_str()), 0);
  CLOCK_use_system_clocks();

  {
    // The load lasts as long as this object. The inner block ends it, so the same write can be
    // repeated afterwards outside a load.
    Kora::PDM::LoadOperation load;
    PART_foreign_jt_set_jt_details(part_, "@DB/1/A", PART_JT_UPDATE_FACETS, true, true);
  }
  const int utc = CLOCK_date_to_time(Kora::System::Time::LocalToUTC(checked_in));
  EXPECT_EQ(Record(), "2|" + std::to_string(utc) + "|0|1|1|@DB/1/A");
  // Outside its loads the host dates the spec by the same check-in.
  PART_foreign_jt_set_jt_details(part_, "@DB/1/A", PART_JT_UPDATE_FACETS, true, true);
  EXPECT_EQ(Record(), "2|" + std::to_string(utc) + "|0|1|1|@DB/1/A");
  // A spec data management does not hold has no date at all.
  PART_foreign_jt_set_jt_details(part_, "@DB/9/A", PART_JT_UPDATE_FACETS, true, true);
  // The date becomes 0; the one recorded for the earlier spec is not carried over to a spec that
  // cannot be dated.
  EXPECT_EQ(Record(), "2|0|0|1|1|@DB/9/A");

  // These specs have no file extension, so the answer has to come from the checked-in files,
  // held.jt and held.prt.
  EXPECT_TRUE(PART_foreign_is_jt_file("@DB/1/A"));
  EXPECT_FALSE(PART_foreign_is_jt_file("@DB/2/A"));

  EXPECT_FALSE(PART_should_create_jt_base_parts());
  Kora::Part::SetNativePolycadEnabled(true);
  EXPECT_TRUE(PART_should_create_jt_base_parts());
}

TEST_F(DetailsTest, JtDerivedByRecordOrByForeignTypeAndPathFoundBesideThePart) {
  EXPECT_FALSE(PART_is_jt_derived(NULL_TAG));
  EXPECT_FALSE(PART_is_jt_derived(part_));
  SetRecord("2|5|0|1|0|@DB/1234/A");
  EXPECT_FALSE(PART_is_jt_derived(part_));  // data management is not active here
  PART_set_derived_from_foreign(part_, true, "JT File");
  EXPECT_TRUE(PART_is_jt_derived(part_));
  EXPECT_TRUE(PART_jt_is_derived_from_virtual_file(part_));
  // Clears the foreign type mark as well, so that in the second half the record alone makes the
  // part JT-derived.
  PART_foreign_clear_jt_association_for_part(part_);
  EXPECT_FALSE(PART_is_jt_derived(part_));

  // A recorded path that no longer exists resolves to the same leaf beside the part file.
  const std::string part_file = FileName("holder.prt");
  // Saving gives the part a folder, which the search for the moved file needs.
  ASSERT_EQ(PART_save(part_, part_file.c_str()), 0);
  const std::string moved = WriteJt("moved.jt", "");
  SetRecord("2|5|0|1|0|/no/longer/here/moved.jt");
  EXPECT_TRUE(PART_is_jt_derived(part_));
  char* path = nullptr;
  bool exists = false;
  EXPECT_TRUE(PART_ask_jt_part_details(part_, &path, &exists, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(path, moved.c_str());
  EXPECT_TRUE(exists);
  SM_free(path);
  EXPECT_TRUE(PART_foreign_is_jt_file("a/B.JT"));
  EXPECT_FALSE(PART_foreign_is_jt_file("@DB/1234/A.jt"));
}

TEST_F(DetailsTest, PreciseDataOptionFromVariableUnlessConsistentJtPartMode) {
  const char* const kToggle = "Assemblies_DisableConsistentJtPrt";
  // The toggle disables the consistent mode, so "On" is what lets the variable and the customer
  // default count.
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState(kToggle, "On");
  struct Case {
    const char* value;
    int option;
  };
  const Case cases[] = {{"conforming", 3}, {"ALL", 1}, {"none", 2}, {"some", 0}};
  for (const Case& c : cases) {
    setenv("QKII_JT_IMPORT_PRECISE_DATA_OPTION", c.value, 1);
    EXPECT_EQ(Kora::Part::ForeignJt::AskPreciseDataOption(), c.option) << c.value;
  }
  // Unset, the customer default decides: none when the site sets nothing, a bad value is reported.
  unsetenv("QKII_JT_IMPORT_PRECISE_DATA_OPTION");
  // The count runs on across the process, so the checks compare against this starting value: an
  // unset default adds nothing, the bad value 7 adds one and falls back to conforming.
  const int assertions = ERROR_ask_reported_assertions();
  EXPECT_EQ(Kora::Part::ForeignJt::AskPreciseDataOption(), Kora::Part::ForeignJt::PreciseNone);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions);
  PMAN_set_builtin("Gateway_JT_ForeignInitialBrep", "1");
  EXPECT_EQ(Kora::Part::ForeignJt::AskPreciseDataOption(), Kora::Part::ForeignJt::PreciseAll);
  PMAN_set_builtin("Gateway_JT_ForeignInitialBrep", "7");
  EXPECT_EQ(Kora::Part::ForeignJt::AskPreciseDataOption(), Kora::Part::ForeignJt::PreciseConforming);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);
  PMAN_clear_builtin("Gateway_JT_ForeignInitialBrep");
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState(kToggle, "Off");
  EXPECT_EQ(Kora::Part::ForeignJt::AskPreciseDataOption(), Kora::Part::ForeignJt::PreciseNone);
}

TEST_F(DetailsTest, ConditionalPmiImportAsksForPermissionAndNoStructure) {
  struct Case {
    const char* structure;
    bool allow_conditional;
    bool imported;
  };
  // The setting "2" used below imports only when the caller allows it and structure import is off,
  // which is the second row alone. The option still does not count as disabled in the rows that
  // refuse.
  const Case cases[] = {{"1", true, false}, {"0", true, true}, {"0", false, false}, {"1", false, false}};
  PMAN_set_builtin("Gateway_JT_LoadPmiAndRefGeom", "2");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.structure) + (c.allow_conditional ? " allowed" : " not allowed"));
    PMAN_set_builtin("Gateway_JT_import_structure", c.structure);
    EXPECT_EQ(PART_foreign_jt_should_import_pmi_and_refgeom(c.allow_conditional), c.imported);
    EXPECT_FALSE(PART_foreign_jt_is_import_pmi_and_refgeom_disabled());
  }
  PMAN_clear_builtin("Gateway_JT_import_structure");
  PMAN_clear_builtin("Gateway_JT_LoadPmiAndRefGeom");
}

TEST_F(DetailsTest, OverridesReturnWhatTheyReplacedAndWinOverDefaults) {
  // Each setter returns the value it replaces, so the first call gives false and the repeated one
  // true. Setting false again at the end of each group keeps the override from reaching later
  // checks.
  EXPECT_FALSE(PART_jt_set_import_structure_enabled_override(true));
  EXPECT_TRUE(PART_jt_set_import_structure_enabled_override(true));
  EXPECT_FALSE(PART_foreign_jt_is_structure_reading_enabled());
  EXPECT_TRUE(PART_jt_set_import_structure_enabled_override(false));
  EXPECT_FALSE(PART_jt_set_import_of_pmi_and_refgeom_override(true));
  EXPECT_TRUE(PART_foreign_jt_should_import_pmi_and_refgeom(false));
  EXPECT_TRUE(PART_jt_set_import_of_pmi_and_refgeom_override(false));
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(true));
  EXPECT_TRUE(Kora::Part::ForeignJt::ShouldImportPreciseData(part_, false));
  EXPECT_TRUE(PART_jt_set_import_of_precise_data_override(false));
  EXPECT_FALSE(PART_jt_set_interop_feature_enabled_override(true));
  EXPECT_FALSE(Kora::Part::ForeignJt::InteropFeaturesEnabled(part_));
  EXPECT_TRUE(PART_jt_set_interop_feature_enabled_override(false));
}

TEST_F(DetailsTest, APartModelledWithoutAssociativityGetsNoInteropFeatures) {
  PMAN_set_builtin("Gateway_JT_brep_associativity", "1");
  EXPECT_TRUE(Kora::Part::ForeignJt::InteropFeaturesEnabled(part_));
  PART_ask_cm_part_of_part(part_)->SetAssociativityOff(true);
  EXPECT_FALSE(Kora::Part::ForeignJt::InteropFeaturesEnabled(part_));
  // With no part there is no associativity flag to look at, so the default alone decides.
  EXPECT_TRUE(Kora::Part::ForeignJt::InteropFeaturesEnabled(NULL_TAG));
  PART_ask_cm_part_of_part(part_)->SetAssociativityOff(false);
  PMAN_clear_builtin("Gateway_JT_brep_associativity");
}

TEST_F(DetailsTest, LengthUnitsCarryTheHostCodes) {
  // JT details and the reader's options store these numbers.
  const std::pair<const char*, int> cases[] = {{"Millimeters", 2}, {"m", 5}, {"inch", 7}};
  for (const auto& [name, code] : cases) EXPECT_EQ(static_cast<int>(UNITS_get_length_unit(name)), code) << name;
  // Reports name units by the host's name, which reads back as the same unit.
  for (int code = UNITS_length_micrometre; code <= UNITS_length_mile; ++code) {
    const auto unit = static_cast<UNITS_length_e>(code);
    EXPECT_EQ(UNITS_get_length_unit(UNITS_get_length_name(unit)), unit) << code;
  }
  EXPECT_STREQ(UNITS_get_length_name(UNITS_length_none), "");
}

TEST_F(DetailsTest, DefaultLengthUnitsMustNameAUnit) {
  EXPECT_EQ(PART_jt_get_default_length_units(), UNITS_length_metre);
  setenv("QKII_JT2QV_DEFAULT_UNITS", "cubits", 1);
  // The metre returned earlier was only a fallback and is not remembered, so the variable is read
  // now and the unknown unit raises an error. The failure is not remembered either, and the next
  // call reads "Inches".
  EXPECT_EQ(records_test::ErrorCodeOf([] { PART_jt_get_default_length_units(); }), PART_JT_ERR_BAD_DEFAULT_UNITS);
  setenv("QKII_JT2QV_DEFAULT_UNITS", "Inches", 1);
  EXPECT_EQ(PART_jt_get_default_length_units(), UNITS_length_inch);
  setenv("QKII_JT2QV_DEFAULT_UNITS", "mm", 1);
  EXPECT_EQ(PART_jt_get_default_length_units(), UNITS_length_inch);  // a usable unit is kept
}

}  // namespace
}  // namespace jt_test
