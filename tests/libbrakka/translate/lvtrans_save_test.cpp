// JT data written on save: the reference sets useRefsets chooses on a part's save, read back
// through the JT reader; a translation that fails on save; filing of the JT data in data
// management, its staging folder, and deleting the datasets of reference sets a part lacks.
#include <gemkor/qw_session.h>
#include <jt2qv.h>
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/cfi.h>
#include <kora/checksum_stream.h>
#include <kora/context.h>
#include <kora/dm_services.h>
#include <kora/dm_translation.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/qkmgr_jt.h>
#include <kora/refset.h>
#include <kora/rm_lvdset.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/ui_status.h>
#include <kora/undo.h>
#include <lvtrans_save.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "jt/reader/jt2qv_bridge_internal.h"
#include "translate/lvtrans_save_internal.h"
#include "translate_fixture.h"

namespace translate_test {
namespace {

// Saves parts with JT output switched on and checks what comes out: files beside the part, or
// datasets in data management. Tests call either PART_save, which triggers the JT save, or the
// LVTRANS functions directly, then compare file names, dataset names, log text and facet counts
// read back through the JT reader. The strips are built with differing triangle counts, so a count
// tells which reference set a file holds. Much of the state lies outside the parts, so the fixture
// resets it before and after each test. Two derived fixtures add an assembly with a promotion and
// a managed part.
class LvtransSaveTest : public TranslateTest {
 protected:
  void SetUp() override {
    TranslateTest::SetUp();
    // The reset has to come before the switch is turned on, because it forgets that switch too.
    ResetSave();
    ASSY_set_save_lumivue(true);
  }
  void TearDown() override {
    ResetSave();
    TranslateTest::TearDown();
  }
  // Runs at both ends of a test, so a failed ASSERT that skips a test's own cleanup does not leak
  // a setting into the next one. The model names return to the single "MODEL" that many expected
  // file names assume.
  static void ResetSave() {
    ASSY_forget_save_lumivue();
    QKMGR_forget_jt_datasets();
    DM_TRANSLATION_reset();
    DM_SERVICES_reset();
    RTENV_set_qkmanager_active(false);
    PMAN_clear_builtin("Assemblies_SaveLumivueData");
    ASSY_set_model_reference_sets({"MODEL"});
    Kora::Lvtrans::ResetSaveState();
    UI_clear_status_history();
    unsetenv("QKII_TMP_DIR");
    unsetenv("QKII_LV_ENABLE_PDI_CALL_TO_UPLOAD_JT");
  }

  // A part with a strip of `model_triangles` in "MODEL" and one of `light_triangles` in "LIGHT".
  static tag_t MakePart(const std::string& file, int model_triangles, int light_triangles) {
    const tag_t part = NamedPart(file);
    OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), MakeStrip(part, model_triangles), false);
    OCC_add_to_reference_set(OCC_create_ref_set(part, "LIGHT"), MakeStrip(part, light_triangles), false);
    return part;
  }

  // Sets the file name to the very string given, managed names such as @DB/4711/A included. JT
  // file and dataset names derive from it: wheel.prt with the set MODEL gives wheel__MODEL.jt.
  static tag_t NamedPart(const std::string& file) {
    const tag_t part = PART_create(file.c_str(), PART_UNITS_MM);
    PART_set_filename_of_part(part, file.c_str());
    return part;
  }

  // The JT files of the folder, by leaf.
  static std::set<std::string> JtFiles(const std::string& folder) {
    std::set<std::string> out;
    // The iterator does not descend, so the files in per-case subfolders are not counted for the
    // parent folder. Collecting into a set makes the order of the directory listing irrelevant.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".jt") out.insert(entry.path().filename().string());
    }
    return out;
  }

  // The facets of each facet model a JT file reads back as, through the JT reader module.
  std::vector<int> ReadBack(const std::string& jt_file) {
    JT2QV__reset_module_state();
    const tag_t copy = PART_create((dir_ + "/readback" + std::to_string(++readbacks_) + ".prt").c_str(), PART_UNITS_MM);
    int partition = 1;
    // A failed import is recorded without leaving the function, so the copy is still closed and
    // the caller gets whatever was read, possibly nothing.
    EXPECT_EQ(JT2QV_import_jt_file_into_part(copy, jt_file.c_str(), &partition, false), 0);
    std::vector<int> facets;
    for (const tag_t model : PART_ask_entities_of_type(copy, FACET_ENTITY_TYPE)) {
      facets.push_back(FACET_ask_number_of_facets(model));
    }
    PART_close(copy);
    return facets;
  }

  std::vector<int> ReadBackBytes(const std::string& bytes) {
    const std::string file = dir_ + "/dataset" + std::to_string(++readbacks_) + ".jt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    return ReadBack(file);
  }

  // Advanced by both readers so that no file name repeats. ReadBackBytes takes two numbers: on a
  // fresh test it writes dataset1.jt and then reads into readback2.prt.
  int readbacks_ = 0;
};

// Tells whether the part carries the string attribute LVTRANS_OUTPUT. A failed translation must
// leave none behind, which the failure test checks.
bool HasOutputNote(tag_t part) {
  Kora::Attr::Attr attr;
  return Kora::Attr::GetUserAttribute(part, Kora::Attr::Desc(Kora::UString("LVTRANS_OUTPUT"), Kora::Attr::String),
                                      &attr);
}

TEST_F(LvtransSaveTest, PartSaveWritesTheJtFilesUseRefsetsChooses) {
  struct Case {
    const char* use_refsets;
    std::vector<std::string> model_names;
    std::map<std::string, std::vector<int>> files;  // leaf -> facets read back
  };
  // In the last row the escaped comma makes one name, "LIGHT,X", which the part lacks. Only MODEL
  // is written, and the set LIGHT is not picked up by half of that name.
  const Case cases[] = {
      {"DEFAULT", {"MODEL"}, {{"wheel__MODEL.jt", {3}}}},
      // Further model names are saved beside the model reference set, where the part has them.
      {"DEFAULT", {"MODEL", "LIGHT", "OTHER"}, {{"wheel__MODEL.jt", {3}}, {"wheel__LIGHT.jt", {2}}}},
      {"ALL", {"MODEL"}, {{"wheel__MODEL.jt", {3}}, {"wheel__LIGHT.jt", {2}}}},
      {"LIGHT", {"MODEL"}, {{"wheel__LIGHT.jt", {2}}}},
      {"LIGHT\\,X , MODEL", {"MODEL"}, {{"wheel__MODEL.jt", {3}}}},
  };
  // The save's own switch is the customer default.
  ASSY_forget_save_lumivue();
  PMAN_set_builtin("Assemblies_SaveLumivueData", "true");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use_refsets);
    // The difference of addresses is the row's index, which works only because the loop binds c by
    // reference to the array element. A folder per row keeps the files of earlier rows out of the
    // listing.
    const std::string folder = dir_ + "/" + std::to_string(&c - cases);
    std::filesystem::create_directories(folder);
    const tag_t part = MakePart(folder + "/wheel.prt", 3, 2);
    ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", c.use_refsets), 0);
    ASSY_set_model_reference_sets(c.model_names);
    ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);

    // The whole listing is compared, so a file too many fails just as a missing one does.
    std::set<std::string> expected;
    for (const auto& [leaf, facets] : c.files) expected.insert(leaf);
    EXPECT_EQ(JtFiles(folder), expected);
    for (const auto& [leaf, facets] : c.files) EXPECT_EQ(ReadBack(folder + "/" + leaf), facets) << leaf;
    // The status area told the user and was cleared again.
    ASSERT_FALSE(UI_ask_status_history().empty());
    EXPECT_EQ(UI_ask_status_history().front(), "Saving JT data for part wheel");
    EXPECT_EQ(UI_ask_status(), "");
    // Without this the first history entry in the next row would still be the message of this one.
    UI_clear_status_history();
    PART_close(part);
  }
}

TEST_F(LvtransSaveTest, SaveUnderANewNameWritesBesideTheNewFileAndLeavesTheOldOnes) {
  for (const char* sub : {"a", "b", "c"}) std::filesystem::create_directories(dir_ + "/" + sub);
  const tag_t part = MakePart(dir_ + "/a/wheel.prt", 3, 2);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "DEFAULT"), 0);
  const std::string old_jt = dir_ + "/a/wheel__MODEL.jt";
  // This text is not JT data, so any rewrite of the old file would show when it is read again at
  // the end.
  std::ofstream(old_jt) << "marker";
  ASSERT_EQ(PART_save_as(part, (dir_ + "/b/tyre.prt").c_str()), 0);
  EXPECT_EQ(JtFiles(dir_ + "/b"), (std::set<std::string>{"tyre__MODEL.jt"}));
  EXPECT_EQ(ReadBack(dir_ + "/b/tyre__MODEL.jt"), (std::vector<int>{3}));
  // A save naming another file does the same.
  ASSERT_EQ(PART_save(part, (dir_ + "/c/rim.prt").c_str()), 0);
  EXPECT_EQ(JtFiles(dir_ + "/c"), (std::set<std::string>{"rim__MODEL.jt"}));
  std::ifstream in(old_jt);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "marker");
  EXPECT_EQ(JtFiles(dir_ + "/a"), (std::set<std::string>{"wheel__MODEL.jt"}));
}

TEST_F(LvtransSaveTest, NothingIsWrittenWhileSavingIsOffOrUseRefsetsIsUnset) {
  const tag_t part = MakePart(dir_ + "/wheel.prt", 1, 1);
  ASSY_set_save_lumivue(false);
  EXPECT_FALSE(
      LVTRANS_QK_save_lumivue_data(part, NULL_TAG, {Kora::UString("MODEL")}, nullptr, false, true, nullptr, nullptr));
  // With the switch off, the save returns before it tells the user anything. An empty useRefsets
  // is noticed later: the message is shown first and then cleared, which makes the two history
  // entries expected below.
  EXPECT_TRUE(UI_ask_status_history().empty());
  // The part's own save succeeds whether or not JT data are written.
  ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
  EXPECT_TRUE(JtFiles(dir_).empty());

  ASSY_set_save_lumivue(true);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", ""), 0);
  EXPECT_FALSE(
      LVTRANS_QK_save_lumivue_data(part, NULL_TAG, {Kora::UString("MODEL")}, nullptr, false, true, nullptr, nullptr));
  EXPECT_EQ(UI_ask_status_history().size(), 2u);
  EXPECT_EQ(UI_ask_status(), "");
  EXPECT_TRUE(JtFiles(dir_).empty());
}

TEST_F(LvtransSaveTest, SingleSavesOfTheWholePartEmptyAndKeptFiles) {
  // "ALL" on a part without reference sets writes the whole part once.
  const tag_t bare = NamedPart(dir_ + "/bare.prt");
  // The strip belongs to no reference set, so it can only reach a file through a translation of
  // the whole part, which is filed under the name None.
  MakeStrip(bare, 4);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  EXPECT_TRUE(LVTRANS_QK_save_lumivue_data(bare, NULL_TAG, {}, nullptr, false, true, nullptr, nullptr));
  EXPECT_EQ(JtFiles(dir_), (std::set<std::string>{"bare__None.jt"}));
  EXPECT_EQ(ReadBack(dir_ + "/bare__None.jt"), (std::vector<int>{4}));

  const tag_t part = MakePart(dir_ + "/wheel.prt", 1, 1);
  // The part has no set called "Empty". The call returns false and writes no file, as the listing
  // at the end confirms.
  EXPECT_FALSE(
      Kora::Lvtrans::SaveRefsetJtData(part, Kora::UString("Empty"), false, nullptr, false, nullptr, nullptr, nullptr));
  // A file the caller asked to keep stays as it was.
  const std::string kept = dir_ + "/wheel__MODEL.jt";
  std::ofstream(kept) << "kept";
  SYSLOG_clear();
  // The fifth argument asks to keep an existing file. The result is false here too, so false means
  // that no JT file was written and not necessarily that something failed.
  EXPECT_FALSE(
      Kora::Lvtrans::SaveRefsetJtData(part, Kora::UString("MODEL"), true, nullptr, true, nullptr, nullptr, nullptr));
  EXPECT_NE(SYSLOG_ask_contents().find("Did not regenerate jt file " + kept + " - as requested\n"), std::string::npos);
  std::ifstream in(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
  EXPECT_EQ(JtFiles(dir_), (std::set<std::string>{"bare__None.jt", "wheel__MODEL.jt"}));
}

TEST_F(LvtransSaveTest, AllSavesEachReferenceSetUnderItsOwnNameAndFailsWhenNothingWasWritten) {
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  // Without a reference set asked for, the whole part comes first.
  const tag_t mixed = NamedPart(dir_ + "/mixed.prt");
  OCC_add_to_reference_set(OCC_create_ref_set(mixed, "Rear"), MakeStrip(mixed, 2), false);
  // One triangle outside "Rear" gives the whole part something that the set lacks. Reading back
  // {2} from the Rear file shows that this strip stayed out of it.
  MakeStrip(mixed, 1);
  EXPECT_TRUE(LVTRANS_QK_save_lumivue_data(mixed, NULL_TAG, {}, nullptr, false, true, nullptr, nullptr));
  EXPECT_EQ(JtFiles(dir_), (std::set<std::string>{"mixed__None.jt", "mixed__Rear.jt"}));
  EXPECT_EQ(ReadBack(dir_ + "/mixed__Rear.jt"), (std::vector<int>{2}));

  const tag_t hollow = NamedPart(dir_ + "/hollow.prt");
  // The part has a set but no geometry, so neither the whole part nor "Bare" has anything to
  // write. The result is false, and the count stays at the two files written for the mixed part.
  OCC_create_ref_set(hollow, "Bare");
  EXPECT_FALSE(LVTRANS_QK_save_lumivue_data(hollow, NULL_TAG, {}, nullptr, false, true, nullptr, nullptr));
  EXPECT_EQ(JtFiles(dir_).size(), 2u);
}

TEST_F(LvtransSaveTest, DisplayedPartAsksForLcxmlWhenTheSwitchAndTheOptionSaySo) {
  // The function is looked up in the translator module, which logs each request as a line of text.
  // Its reset function empties that log before each row.
  const auto calls = ModuleSymbol<const char* (*)()>("LVTRANS__ask_calls");
  const tag_t car = MakePart(dir_ + "/car.prt", 1, 1);
  const tag_t wheel = MakePart(dir_ + "/wheel.prt", 1, 1);
  ASSY_create_component(car, wheel, "WHEEL", nullptr, nullptr);
  // The display part is session state, so it is remembered here and put back after the loop.
  const tag_t shown = CONTEXT_ask_display_part();
  CONTEXT_set_display_part(car);
  const std::string lcxml = "generate_lcxml " + std::to_string(car) + " ";
  struct Case {
    bool enabled;
    const char* option;
    tag_t part;
    std::string call;
  };
  // The request needs the environment switch, a nonzero option and the displayed part, all at
  // once. Option 1 passes the flag 1 and option 2 passes 0; wheel is a component but not the
  // displayed part, so it asks for nothing.
  const Case cases[] = {
      {true, "1", car, lcxml + "1 " + dir_ + "\n"},
      {true, "2", car, lcxml + "0 " + dir_ + "\n"},
      {true, "0", car, ""},
      {false, "1", car, ""},
      {true, "1", wheel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.option << c.part);
    if (c.enabled) setenv("QKII_LV_GENERATE_LCXML_IN_FILE_SAVE_OLD", "1", 1);
    ModuleSymbol<void (*)()>("LVTRANS__reset")();
    ASSERT_EQ(LVTRANS_QK_update_config_option("PolycadAndLCXML", c.option), 0);
    EXPECT_TRUE(Kora::Lvtrans::SaveRefsetJtData(c.part, Kora::UString("MODEL"), true, "given.config", false, nullptr,
                                                nullptr, nullptr));
    unsetenv("QKII_LV_GENERATE_LCXML_IN_FILE_SAVE_OLD");
    std::string lines = calls();
    // Only the LCXML request matters here.
    std::string asked;
    // Each pass copies from the keyword through the end of its line, newline included, because the
    // expected strings end in one. Two requests in one save would therefore show as two lines and
    // fail the comparison.
    for (size_t at = lines.find("generate_lcxml"); at != std::string::npos; at = lines.find("generate_lcxml", at + 1)) {
      asked += lines.substr(at, lines.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(asked, c.call);
  }
  CONTEXT_set_display_part(shown);
}

TEST_F(LvtransSaveTest, MergedSaveWhoseConfigurationIsFaultedEndsAtOnceLeavingItsStatus) {
  const tag_t part = MakePart(dir_ + "/wheel.prt", 1, 1);
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  ASSERT_EQ(LVTRANS_QK_update_config_option("checkConfigObject", "1"), 0);
  // The result is true although no file exists, so a caller cannot take true as proof of output on
  // this path. The status message is also still standing afterwards.
  EXPECT_TRUE(
      LVTRANS_QK_save_lumivue_data(part, NULL_TAG, {Kora::UString("MODEL")}, nullptr, false, true, nullptr, nullptr));
  EXPECT_EQ(UI_ask_status(), "Saving JT data for part wheel");
  EXPECT_TRUE(JtFiles(dir_).empty());
  // A configuration found sound saves the whole part once.
  ASSERT_EQ(LVTRANS_QK_update_config_option("checkConfigObject", "0"), 0);
  EXPECT_TRUE(
      LVTRANS_QK_save_lumivue_data(part, NULL_TAG, {Kora::UString("MODEL")}, nullptr, false, true, nullptr, nullptr));
  EXPECT_EQ(UI_ask_status(), "");
  // The merged file is named after the part alone, without the reference set suffix that other
  // saves add.
  EXPECT_EQ(JtFiles(dir_), (std::set<std::string>{"wheel.jt"}));
}

TEST_F(LvtransSaveTest, FailedTranslationOnSaveIsUndoneAndThePartStillSaves) {
  const tag_t part = MakePart(dir_ + "/wheel.prt", 2, 1);
  // This option makes the translation fail with the given code, so the same number must arrive in
  // the exception and, further down, in the log.
  ASSERT_EQ(LVTRANS_QK_update_config_option("failTranslationWithCode", "4321"), 0);
  // Taken before the call, so that an equal count afterwards shows the failed save left no undo
  // mark of its own behind.
  const int marks = UNDO_QK_ask_mark_count();
  try {
    LVTRANS_QK_save_lumivue_data(part, OCC_find_ref_set_by_name(part, "MODEL"), {Kora::UString("MODEL")}, nullptr,
                                 false, true, nullptr, nullptr);
    // Reached only if the call returns normally, which would mean the error had been swallowed.
    ADD_FAILURE() << "the failure did not reach the caller";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 4321);
  }
  // Starts as false, so the check passes only if the query reports that argument checking is on
  // again after the failure.
  QW_LOGICAL_t check = QW_LOGICAL_false;
  QW_SESSION_ask_check_arguments(&check);
  EXPECT_EQ(check, QW_LOGICAL_true);
  EXPECT_FALSE(HasOutputNote(part));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  // File-name checks are back on and the status area is clear.
  EXPECT_TRUE(CFI_set_char_checking(true));
  EXPECT_EQ(UI_ask_status(), "");

  // The save of the part itself goes on and says why its JT data are missing.
  SYSLOG_clear();
  // Called directly, the JT save throws; called from the part's save, the same error is caught and
  // logged, and the save still returns 0.
  ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
  EXPECT_NE(SYSLOG_ask_contents().find("**** LVTRANS: JT data of part " + std::to_string(part) +
                                       " were not saved: error 4321\n"),
            std::string::npos);
  EXPECT_FALSE(HasOutputNote(part));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/wheel.prt"));
}

// An assembly whose component WHEEL shows a block of its part, optionally promoted into the
// assembly, beside a component of an empty part.
class LvtransPromotionSaveTest : public LvtransSaveTest {
 protected:
  // MakeBlock and MakeSolids take no part argument and build into part_, so that member is pointed
  // at the wheel and then at the assembly, and restored at the end. The wheel and spare files have
  // fixed names in the test folder, so Close must run before Build is called again.
  void Build(const std::string& file, bool promoted) {
    const tag_t work = part_;
    car_ = NamedPart(file);
    wheel_ = NamedPart(dir_ + "/wheel.prt");
    part_ = wheel_;
    const tag_t base = MakeSolids(MakeBlock(), 40).body;
    wheel_instance_ = ASSY_create_component(car_, wheel_, "WHEEL", nullptr, nullptr);
    spare_ = NamedPart(dir_ + "/spare.prt");
    ASSY_create_component(car_, spare_, "SPARE", nullptr, nullptr);
    if (promoted) {
      part_ = car_;
      // The promoted body lives in the assembly while its base lives in the wheel's part; this
      // link is what makes the component need a JT of its own.
      PROM_make_promotion(MakeSolids(MakeBlock(), 41).body, base);
    }
    part_ = work;
  }
  void Close() {
    for (const tag_t part : {car_, wheel_, spare_}) PART_close(part);
  }
  // The instance's sub-file id is part of the promotion file's name, and it is only known once
  // Build has created the component.
  std::string SubFile() const { return std::to_string(TAG_ask_sub_file_id_of_tag(wheel_instance_)); }
  tag_t car_ = NULL_TAG, wheel_ = NULL_TAG, spare_ = NULL_TAG, wheel_instance_ = NULL_TAG;
};

TEST_F(LvtransPromotionSaveTest, PromotedComponentsGetPromotionJtFilesOrOverrides) {
  struct Case {
    bool promoted;
    bool filing;
    bool bulk;
    bool result;
    std::vector<std::string> overrides;
  };
  // The promotion alone decides the result. Filing turns the output from a file beside the
  // assembly into an override dataset, and bulk adds _PROMOTION to that dataset's name.
  const Case cases[] = {
      {true, false, false, true, {}},
      // A component reached only through its body occurrences gets nothing of its own.
      {false, false, false, false, {}},
      {true, true, false, true, {"CAR_A_None"}},
      {true, true, true, true, {"CAR_A_None_PROMOTION"}},
      {false, true, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.promoted << c.filing << c.bulk);
    const std::string folder = dir_ + "/" + std::to_string(&c - cases);
    std::filesystem::create_directories(folder);
    // Each managed row uses the same assembly name, so datasets left from an earlier row would
    // otherwise be counted again.
    QKMGR_forget_jt_datasets();
    RTENV_set_qkmanager_active(c.filing);
    QKMGR_set_startup_directory(folder.c_str());
    QKMGR_set_capability("Assembly_Arrangements", true);
    Build(c.filing ? "@DB/CAR/A" : folder + "/car.prt", c.promoted);
    QKTOLV::qktolv_jt_names_s names{};
    QKTOLV::qktolv_data_s data{};
    data.bulk = c.bulk;
    data.jt_names = &names;
    EXPECT_EQ(Kora::Lvtrans::SaveRefsetJtData(car_, Kora::UString("None"), false, nullptr, false,
                                              c.filing ? "CAR/A" : nullptr, nullptr, &data),
              c.result);
    // The record says the same as the result: without a promotion nothing was translated, whether
    // or not the save files into data management.
    EXPECT_EQ(data.nothing_translated, !c.promoted);
    std::vector<std::string> filed;
    for (const QKMGR_jt_dataset_s& d : QKMGR_ask_jt_datasets("@DB/CAR/A")) {
      filed.push_back(d.name);
      EXPECT_TRUE(d.has_file) << d.name;
      EXPECT_EQ(d.component, TAG_ask_sub_file_id_of_tag(wheel_instance_)) << d.name;
    }
    // The promotion is an override of the component, never the assembly's own JT.
    EXPECT_EQ(filed, c.overrides);
    if (!c.filing) {
      // The name joins the component's part and set, the instance id, and the assembly's part and
      // set. With an id of 57 it would read wheel__None_57_PROM_car__None.jt.
      const std::set<std::string> files =
          c.promoted ? std::set<std::string>{"wheel__None_" + SubFile() + "_PROM_car__None.jt"} : std::set<std::string>{};
      EXPECT_EQ(JtFiles(folder), files);
    }
    // The save hands over these strings as allocated memory, so they are released here once per
    // row.
    SM_free(names.jt_file);
    SM_free(names.leaf);
    Close();
  }
}

TEST_F(LvtransPromotionSaveTest, MergedSaveOutsideDataManagementKeepsThePromotionGeometries) {
  Build(dir_ + "/car.prt", true);
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  // Merging applies to the promotion file as well, so the translator's log is checked for the
  // geometry it was passed, which a file name alone would not show.
  EXPECT_TRUE(
      Kora::Lvtrans::SaveRefsetJtData(car_, Kora::UString("None"), false, nullptr, false, nullptr, nullptr, nullptr));
  // The promotion, which stands for the component's body it shows as well.
  const std::string calls = ModuleSymbol<const char* (*)()>("LVTRANS__ask_calls")();
  EXPECT_NE(calls.find("translate_refset wheel_" + SubFile() + "_PROM_car objects 1 promotion 1\n"),
            std::string::npos)
      << calls;
  Close();
}

TEST_F(LvtransPromotionSaveTest, OverridesOfComponentsThatWentAreDroppedOnTheNextSave) {
  RTENV_set_qkmanager_active(true);
  QKMGR_set_startup_directory(dir_.c_str());
  QKMGR_set_capability("Assembly_Arrangements", true);
  Build("@DB/CAR/A", true);
  const auto save = [&] {
    return Kora::Lvtrans::SaveRefsetJtData(car_, Kora::UString("None"), false, nullptr, false, "CAR/A", nullptr,
                                           nullptr);
  };
  ASSERT_TRUE(save());
  ASSERT_EQ(QKMGR_ask_jt_datasets("@DB/CAR/A").size(), 1u);
  // Only the empty spare component remains. The next save has nothing to write and returns false,
  // yet it still removes the override that belonged to the deleted wheel.
  ASSY_delete_component(wheel_instance_);
  EXPECT_FALSE(save());
  EXPECT_TRUE(QKMGR_ask_jt_datasets("@DB/CAR/A").empty());
  // A part analyses its overrides only while it has components.
  ASSERT_EQ(QKMGR_import_override_jt_file("@DB/CAR/A", false, "None", nullptr,
                                          OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(car_)).at(0)),
            0);
  // With no components left the overrides are not looked at, so the one just imported for the
  // spare survives the save.
  for (const tag_t component : ASSY_ask_components_of_part(car_)) ASSY_delete_component(component);
  EXPECT_FALSE(save());
  EXPECT_EQ(QKMGR_ask_jt_datasets("@DB/CAR/A").size(), 1u);
  Close();
}

class LvtransFilingTest : public LvtransSaveTest {
 protected:
  void SetUp() override {
    // The base set-up switches data management off as part of its reset, so it has to run before
    // the calls that switch it on.
    LvtransSaveTest::SetUp();
    RTENV_set_qkmanager_active(true);
    QKMGR_set_startup_directory(dir_.c_str());
    part_ = MakePart("@DB/4711/A", 3, 2);
  }
  // The folder a single save uses carries the process id, so processes sharing a startup directory
  // do not collide.
  std::string Staging() const { return dir_ + "/qvjt_" + std::to_string(getpid()); }
  // Keyed by dataset name and copied, so a result does not change with later saves. Indexing a
  // missing name would insert an empty entry, hence the checks with count beforehand.
  static std::map<std::string, QKMGR_jt_dataset_s> Datasets() {
    std::map<std::string, QKMGR_jt_dataset_s> out;
    for (const QKMGR_jt_dataset_s& d : QKMGR_ask_jt_datasets("@DB/4711/A")) out[d.name] = d;
    return out;
  }
  // The translations the translation service keeps for the part's revision.
  std::vector<Kora::DataManagement::Services::Translation::TranslationObjectDataPtr> Translations() const {
    auto* service = Kora::DataManagement::Services::ServiceFactory::GetTranslationService();
    Kora::DataManagement::Services::Translation::OperationError error;
    return service->GetTranslationStatus(
        service->GetTranslationHandle(Kora::DataManagement::QKMGR_ask_plm_object_of_part(part_), Kora::UString()),
        &error);
  }
  // A null record leads to a plain import of the JT file, and a record leads to filing through the
  // translation service. Tests choose the route by what they pass.
  bool SaveModel(QKTOLV::qktolv_data_s* data) {
    return LVTRANS_QK_save_lumivue_data(part_, OCC_find_ref_set_by_name(part_, "MODEL"), {Kora::UString("MODEL")},
                                        nullptr, false, true, nullptr, data);
  }
  static std::string Shown(tag_t part) {
    char* shown = PART_name_for_display(1, part);
    // The text is copied before the returned string is freed; a null name becomes an empty text.
    const std::string text = shown != nullptr ? shown : "";
    SM_free(shown);
    return text;
  }
  // Hides the inherited member of the same name. Helpers of the base fixture still use their own
  // part, so tests here pass this one explicitly, as MakeStrip allows.
  tag_t part_ = NULL_TAG;
};

TEST_F(LvtransFilingTest, ManagedPartFilesItsJtThroughImportOrTheTranslationService) {
  // Without a translation record the JT file is imported as the revision's primary JT dataset. A
  // managed part is a part file too: the user is told of the save.
  UI_clear_status_history();
  // The null record selects the import route. The checks that follow fix the result the service
  // route has to match.
  ASSERT_TRUE(SaveModel(nullptr));
  ASSERT_FALSE(UI_ask_status_history().empty());
  EXPECT_EQ(UI_ask_status_history().front(), std::string("Saving JT data for part ") + Shown(part_));
  EXPECT_EQ(UI_ask_status(), "");
  auto datasets = Datasets();
  ASSERT_EQ(datasets.count("4711_A"), 1u);
  EXPECT_TRUE(datasets["4711_A"].primary);
  EXPECT_EQ(ReadBackBytes(datasets["4711_A"].bytes), (std::vector<int>{3}));
  // The viewer finds the dataset through the part's record of it.
  EXPECT_EQ(RM_read_string_element(PART_ask_part_attribute(part_), RM_LVDSET_RECORD_KEY, 1), "4711_A 4711/A");
  // The staging folder of a single save is gone afterwards.
  EXPECT_FALSE(std::filesystem::exists(Staging()));

  // With a record the translation service files it: the same primary dataset, now holding what
  // the service committed.
  QKTOLV::qktolv_data_s data{};
  // A second strip is added so that the two saves differ: {3, 4} on reading back proves the
  // dataset was replaced and not merely left from the import.
  OCC_add_to_reference_set(OCC_find_ref_set_by_name(part_, "MODEL"), MakeStrip(part_, 4), false);
  ASSERT_TRUE(SaveModel(&data));
  datasets = Datasets();
  ASSERT_EQ(datasets.size(), 1u);
  EXPECT_TRUE(datasets["4711_A"].primary);
  EXPECT_EQ(datasets["4711_A"].jt_name, "MODEL");
  EXPECT_EQ(ReadBackBytes(datasets["4711_A"].bytes), (std::vector<int>{3, 4}));
  EXPECT_FALSE(data.nothing_translated);
  // The switch to the older filing imports it even with a record.
  setenv("QKII_LV_ENABLE_PDI_CALL_TO_UPLOAD_JT", "1", 1);
  QKMGR_forget_jt_datasets();
  // The service still holds the translation from the save above. It is emptied so that finding
  // none later proves this save went round the service.
  DM_TRANSLATION_reset();
  ASSY_set_save_lumivue(true);
  QKMGR_set_startup_directory(dir_.c_str());
  ASSERT_TRUE(SaveModel(&data));
  EXPECT_EQ(Datasets().count("4711_A"), 1u);
  EXPECT_TRUE(Translations().empty());
  unsetenv("QKII_LV_ENABLE_PDI_CALL_TO_UPLOAD_JT");

  // A dataset that holds the current file already is left as it is.
  QKMGR_forget_jt_datasets();
  ASSY_set_save_lumivue(true);
  QKMGR_set_startup_directory(dir_.c_str());
  // The caller vouches that the stored file is current. The save then reports success without
  // filing anything, which the empty list of datasets shows.
  data.up_to_date = true;
  SYSLOG_clear();
  ASSERT_TRUE(SaveModel(&data));
  EXPECT_NE(SYSLOG_ask_contents().find("++++ File is already up to date... using the version stored in Vaultara\n"),
            std::string::npos);
  EXPECT_TRUE(Datasets().empty());

  // A reference set with nothing to show is told back through the record.
  OCC_create_ref_set(part_, "BARE");
  // A fresh record is used because the earlier one still says that the file is up to date.
  QKTOLV::qktolv_data_s bare{};
  EXPECT_FALSE(LVTRANS_QK_save_lumivue_data(part_, OCC_find_ref_set_by_name(part_, "BARE"), {Kora::UString("BARE")},
                                            nullptr, false, true, nullptr, &bare));
  EXPECT_TRUE(bare.nothing_translated);
}

TEST_F(LvtransFilingTest, SaveAsAnotherRevisionFilesIntoThatRevisionOnly) {
  const std::string jt = dir_ + "/old.jt";
  // Recognisable contents let the end of the test tell revision A's own dataset from anything a
  // save would write over it.
  std::ofstream(jt) << "JT2QV-TEST 1\n";
  ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", true, "MODEL", jt.c_str(), nullptr), 0);
  // The stand-in writes managed part files relative to the working folder.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir_ + "/@DB/4711");
  std::filesystem::current_path(dir_);
  // The result is kept in a variable so that the working folder is restored before the ASSERT,
  // which would leave the test at once on failure.
  const int saved = PART_save_as(part_, "@DB/4711/B");
  std::filesystem::current_path(cwd);
  ASSERT_EQ(saved, 0);
  const auto old = Datasets();
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old.begin()->second.bytes, "JT2QV-TEST 1\n");
  std::vector<std::string> filed;
  for (const QKMGR_jt_dataset_s& d : QKMGR_ask_jt_datasets("@DB/4711/B")) {
    filed.push_back(d.name);
    EXPECT_EQ(ReadBackBytes(d.bytes), (std::vector<int>{3})) << d.name;
  }
  // Revision B gets exactly one dataset, named after its own item and revision, and the one of
  // revision A is left untouched.
  EXPECT_EQ(filed, std::vector<std::string>{"4711_B"});
}

TEST_F(LvtransFilingTest, KcePartExportsItsDesignFeaturesOrTranslatesWithoutPromotions) {
  const auto calls = ModuleSymbol<const char* (*)()>("LVTRANS__ask_calls");
  const auto reset = ModuleSymbol<void (*)()>("LVTRANS__reset");
  const std::string exported = "export_design_features " + std::to_string(part_) + "\n";
  const std::string without = "translate_refset MODEL objects 1 promotion 0\n";
  struct Case {
    bool kce;
    const char* import;
    bool record;
    bool bulk;
    bool async;
    std::string call;
  };
  // The export needs a KCE part, an import option spelled exactly "true" and a record; a bulk save
  // needs the asynchronous switch on top. A KCE part that misses one of these is translated with
  // promotions off, as the trailing 0 shows.
  const Case cases[] = {
      {false, "true", true, false, false, "translate_refset MODEL objects 1 promotion 1\n"},
      {true, "true", true, false, false, exported},
      {true, "TRUE", true, false, false, without},
      {true, "true", false, false, false, without},
      // A bulk upload names its files by the item.
      {true, "true", true, true, false, "translate_refset 4711 objects 1 promotion 0\n"},
      {true, "true", true, true, true, exported},
  };
  const tag_t content = PART_create((dir_ + "/content.prt").c_str(), PART_UNITS_MM);
  ASSY_create_design_occurrence_instance(part_, content, "CONTENT", nullptr, nullptr, ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kce << c.import << c.record << c.bulk << c.async);
    // The state of the integration is read once and kept, so each row must drop the kept value
    // before it sets its own.
    Kora::Lvtrans::ForgetKpdActive();
    RTENV_set_kpd_active(c.kce);
    reset();
    ASSERT_EQ(LVTRANS_QK_update_config_option("importIntoVaultara", c.import), 0);
    if (c.async) setenv("QKII_LV_ASYNCHRONOUS_KPD_DF_TRANSLATION", "1", 1);
    QKTOLV::qktolv_jt_names_s names{};
    QKTOLV::qktolv_data_s data{};
    data.bulk = c.bulk;
    data.jt_names = &names;
    EXPECT_TRUE(SaveModel(c.record ? &data : nullptr));
    unsetenv("QKII_LV_ASYNCHRONOUS_KPD_DF_TRANSLATION");
    EXPECT_EQ(calls(), c.call);
    SM_free(names.jt_file);
    SM_free(names.leaf);
  }
}

TEST_F(LvtransFilingTest, MergedTranslationNamesItsFileFromUseRefsets) {
  struct Case {
    const char* use_refsets;
    std::vector<std::string> model_names;
    const char* jt_name;
  };
  // The dataset name stays 4711_A in each row and only the JT name varies. With PRIMARY absent
  // from the part, "DEFAULT" falls back to the set that holds the geometry, while "ALL" takes the
  // model name as it stands.
  const Case cases[] = {
      {"DEFAULT", {"MODEL"}, "MODEL"},
      {"ALL", {"MODEL"}, "MODEL"},
      // The customer default's set is missing: the set holding what is shown names the file.
      {"DEFAULT", {"PRIMARY"}, "MODEL"},
      {"ALL", {"PRIMARY"}, "PRIMARY"},
  };
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.use_refsets << " " << c.model_names.front());
    QKMGR_forget_jt_datasets();
    QKMGR_set_startup_directory(dir_.c_str());
    ASSY_set_save_lumivue(true);
    // Without this the service would carry the translation of the previous row into the next one.
    DM_TRANSLATION_reset();
    ASSY_set_model_reference_sets(c.model_names);
    ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", c.use_refsets), 0);
    QKTOLV::qktolv_data_s data{};
    SYSLOG_clear();
    EXPECT_TRUE(SaveModel(&data)) << SYSLOG_ask_contents();
    // The merged translation is the revision's primary JT, filed under the name it was given.
    std::vector<std::string> names;
    for (const auto& [name, dataset] : Datasets()) names.push_back(name + " " + dataset.jt_name);
    EXPECT_EQ(names, std::vector<std::string>{std::string("4711_A ") + c.jt_name});
  }
  ASSY_set_model_reference_sets({"MODEL"});
}

TEST_F(LvtransFilingTest, BulkSavesCollectTheirFilesInOneStagingFolder) {
  QKTOLV::qktolv_jt_names_s names{};
  QKTOLV::qktolv_data_s data{};
  data.bulk = true;
  data.jt_names = &names;
  ASSERT_TRUE(SaveModel(&data));
  // Bulk saves use a folder with a different prefix from single saves, and it is not removed when
  // the save ends, since the upload still has to read from it.
  const std::string staging = dir_ + "/qvjt_bulkjtupload_" + std::to_string(getpid());
  EXPECT_EQ(data.staging_folder.str(), staging);
  ASSERT_NE(names.jt_file, nullptr);
  ASSERT_NE(names.leaf, nullptr);
  EXPECT_STREQ(names.leaf, "MODEL");
  // Nothing is filed yet: the bulk upload reads the file from the staging folder, kept for it.
  EXPECT_TRUE(Datasets().empty());
  EXPECT_EQ(ReadBack(names.jt_file), (std::vector<int>{3}));

  // A later save reuses the folder; one that was given another folder is reported.
  ASSERT_TRUE(SaveModel(&data));
  EXPECT_TRUE(std::filesystem::exists(names.jt_file));
  data.staging_folder = Kora::UString(dir_ + "/elsewhere");
  SYSLOG_clear();
  // A folder that differs is only logged; the save itself still succeeds and writes to its own
  // staging folder.
  ASSERT_TRUE(SaveModel(&data));
  EXPECT_NE(SYSLOG_ask_contents().find("+++ The staging directory for JTs is not common. The existing one is: " + dir_ +
                                       "/elsewhere, and the new one is: " + staging + "\n"),
            std::string::npos);
  SM_free(names.jt_file);
  SM_free(names.leaf);
}

TEST_F(LvtransFilingTest, FailedStagingFolderNamesTheFolderThatFailed) {
  // The parent folders do not exist, so the staging folder cannot be made there, and no temporary
  // folder is set as an alternative because the fixture's reset removed that variable.
  const std::string nowhere = dir_ + "/no/such/startup";
  QKMGR_set_startup_directory(nowhere.c_str());
  SYSLOG_clear();
  EXPECT_FALSE(SaveModel(nullptr));
  EXPECT_NE(SYSLOG_ask_contents().find("+++ Failed to create directory for JT Write at: " + nowhere + "/qvjt_" +
                                       std::to_string(getpid()) + "\n"),
            std::string::npos);
  EXPECT_TRUE(Datasets().empty());
}

TEST_F(LvtransFilingTest, StagingFolderUnderTheTemporaryFolderIsUsedAndRemoved) {
  // The startup folder is unusable here as well, so a successful save can only have staged under
  // the temporary folder.
  QKMGR_set_startup_directory((dir_ + "/no/such/startup").c_str());
  const std::string tmp = dir_ + "/tmp";
  std::filesystem::create_directories(tmp);
  setenv("QKII_TMP_DIR", tmp.c_str(), 1);
  SYSLOG_clear();
  EXPECT_TRUE(SaveModel(nullptr)) << SYSLOG_ask_contents();
  auto datasets = Datasets();
  ASSERT_EQ(datasets.count("4711_A"), 1u);
  EXPECT_EQ(ReadBackBytes(datasets["4711_A"].bytes), (std::vector<int>{3}));
  // The alternative folder is cleaned up after a single save just like the usual one.
  EXPECT_FALSE(std::filesystem::exists(tmp + "/qvjt_" + std::to_string(getpid())));
}

TEST_F(LvtransFilingTest, ListedReferenceSetsThePartLacksLoseTheirDatasetOnlyWhereDataManagementCanDelete) {
  const std::string jt = dir_ + "/old.jt";
  std::ofstream(jt) << "JT2QV-TEST 1\n";
  // LIGHT exists in the part and GONE does not, so one save both files a set and meets a name
  // whose dataset has outlived its set.
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "LIGHT,GONE"), 0);
  struct Case {
    bool capability;
    bool dataset;
    bool kept;
  };
  // Deletion needs both the capability and a filing save. Only the third row has the two together,
  // so only there does GONE disappear.
  for (const Case& c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.capability << c.dataset);
    // Imported again in each row, so that there is a dataset for GONE to keep or delete whatever
    // the row before did.
    ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", false, "GONE", jt.c_str(), nullptr), 0);
    QKMGR_set_capability("Delete_JT_File_Support", c.capability);
    // Without the dataset the save is no filing one: a managed part has no folder to write beside.
    EXPECT_EQ(LVTRANS_QK_save_lumivue_data(part_, NULL_TAG, {}, nullptr, false, c.dataset, nullptr, nullptr),
              c.dataset);
    EXPECT_EQ(Datasets().count("4711_A_GONE"), c.kept ? 1u : 0u);
    if (c.dataset) {
      EXPECT_EQ(ReadBackBytes(Datasets()["4711_A_LIGHT"].bytes), (std::vector<int>{2}));
    }
  }
}

TEST_F(LvtransFilingTest, DatasetFiledThroughTheServiceIsDeletedWithItsReferenceSet) {
  QKMGR_set_capability("Delete_JT_File_Support", true);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "LIGHT"), 0);
  QKTOLV::qktolv_data_s data{};
  ASSERT_TRUE(LVTRANS_QK_save_lumivue_data(part_, NULL_TAG, {}, nullptr, false, true, nullptr, &data));
  ASSERT_EQ(Datasets().count("4711_A_LIGHT"), 1u);
  // Only the set that stands for the model becomes the revision's primary dataset; LIGHT gets one
  // with the set's name appended.
  EXPECT_FALSE(Datasets()["4711_A_LIGHT"].primary);
  OCC_delete_ref_set(OCC_find_ref_set_by_name(part_, "LIGHT"));
  // Nothing is left to translate, so the result is false, but the dataset that belonged to the
  // deleted set is still removed during the call.
  EXPECT_FALSE(LVTRANS_QK_save_lumivue_data(part_, NULL_TAG, {}, nullptr, false, true, nullptr, &data));
  EXPECT_TRUE(Datasets().empty());
}

TEST_F(LvtransFilingTest, TranslationThatFailsIsReportedAndNothingIsFiled) {
  const std::string folder = dir_ + "/no/such";
  SYSLOG_clear();
  // The folder is passed in directly and does not exist, so the staging logic is not involved and
  // it is the translation into MODEL.jt that fails.
  EXPECT_FALSE(LVTRANS_QK_save_lumivue_data(part_, OCC_find_ref_set_by_name(part_, "MODEL"), {Kora::UString("MODEL")},
                                            nullptr, false, true, folder.c_str(), nullptr));
  // Two lines are expected: one names the reference set and the other the full path of the file
  // that could not be brought in.
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("++++ Failed to import JT file in Vaultara Integration for reference set MODEL\n"),
            std::string::npos);
  EXPECT_NE(log.find("++++ Failed to import JT file [" + folder + "/MODEL.jt] in Vaultara Integration\n"),
            std::string::npos);
  EXPECT_TRUE(Datasets().empty());
}

TEST_F(LvtransFilingTest, DrawingsAndSheetsAreNotTranslated) {
  const tag_t drawing = NamedPart("@DB/4711/A/specification/sheet1");
  // The drawing is given geometry so that the refusal comes from its name, which holds the
  // specification field, and not from having nothing to translate.
  MakeStrip(drawing, 1);
  SYSLOG_clear();
  EXPECT_FALSE(Kora::Lvtrans::SaveRefsetJtData(drawing, Kora::UString("None"), false, nullptr, false, "4711/A", nullptr,
                                               nullptr));
  EXPECT_NE(SYSLOG_ask_contents().find("**** QV_JT translation not supported for drawing specifcations \n"),
            std::string::npos);
  // The same part files normally in the other tests, so the sheet flag alone accounts for the
  // refusal.
  Kora::Part::SheetUtils::SetSheet(part_, true);
  EXPECT_FALSE(SaveModel(nullptr));
  EXPECT_NE(SYSLOG_ask_contents().find("**** QV_JT translation not supported for P&ID sheets \n"), std::string::npos);
  EXPECT_TRUE(Datasets().empty());
}

}  // namespace
}  // namespace translate_test
