// The translator bridge: loading once and preparing per translation, a loader that hands over no
// table, translations that fail half way, the timing lines, and the kernel error handler.
#include <gemkor/ki.h>
#include <gemkor/qw_error.h>
#include <gemkor/qw_session.h>
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <filesystem>
#include <memory>

#include "translate_fixture.h"

namespace translate_test {
namespace {

using LvtransBridgeTest = TranslateTest;

bool HasOutputNote(tag_t part) {
  Kora::Attr::Attr attr;
  return Kora::Attr::GetUserAttribute(part, Kora::Attr::Desc(Kora::UString("LVTRANS_OUTPUT"), Kora::Attr::String),
                                      &attr);
}

QW_LOGICAL_t CheckArguments() {
  QW_LOGICAL_t check = QW_LOGICAL_false;
  QW_SESSION_ask_check_arguments(&check);
  return check;
}

QW_ERROR_handler_f ErrorHandler() {
  QW_ERROR_callbacks_s callbacks{};
  QW_ERROR_ask_callbacks(&callbacks);
  return callbacks.handler_fn;
}

// A handler of the host's own, to tell from the one the translator registers.
QW_ERROR_code_t HostHandler(const QW_ERROR_sf_s*, QW_LOGICAL_t) { return 0; }

void* NoTable(int) { return nullptr; }

// The host error that a failing translation of the part gave its caller; null when none came or
// what came was no host error.
std::unique_ptr<Kora::Error::Exception> TranslationError(tag_t part, const std::string& folder) {
  try {
    LVTRANS_QK_translate_part(part, folder.c_str(), "broken", nullptr, nullptr);
  } catch (const Kora::Error::Exception& e) {
    return e.Clone();
  } catch (...) {
  }
  return nullptr;
}

// A module that throws something that is no host error. Its translation notes its output on the
// part and replaces the kernel error callbacks before it throws; its Vismerge answer only replaces
// the callbacks.
const QW_ERROR_callbacks_s kForeignCallbacks{};
void* ThrowingTable(int) {
  static LVTRANS_module_interface table = [] {
    LVTRANS_module_interface t{};
    t.prepare = [] { return 0; };
    t.translate = [](tag_t part, int, const char*, const char*, const char*, void*, Kora::Lcxml::Document**,
                     LVTRANS_export_nonJT_options_s*, bool, bool) -> int {
      Kora::Attr::SetUserAttribute(part, Kora::Attr::Desc(Kora::UString("LVTRANS_OUTPUT"), Kora::Attr::String),
                                   Kora::Attr::Attr::MakeString(Kora::UString("half")));
      QW_ERROR_register_callbacks(&kForeignCallbacks);
      throw 7;
    };
    t.check_for_vismerge = []() -> bool {
      QW_ERROR_register_callbacks(&kForeignCallbacks);
      throw 7;
    };
    return t;
  }();
  return &table;
}

TEST_F(LvtransBridgeTest, PassThroughLoadsAndPreparesOnceWhileEveryTranslationPreparesAgain) {
  EXPECT_EQ(LVTRANS_QK_update_config_option("vismerge", "false"), 0);
  EXPECT_EQ(LVTRANS_QK_update_config_option("PolycadAndLCXML", "1"), 0);
  EXPECT_EQ(Preparations(), 1);
  // Loading leaves the kernel error handler off; pass-through calls after it do not touch it.
  EXPECT_FALSE(KI_is_qw_error_handler_enabled());
  KI_enable_qw_error_handler();
  EXPECT_EQ(LVTRANS_QK_get_polycad_and_lcxml_option(), 1);
  EXPECT_TRUE(KI_is_qw_error_handler_enabled());

  MakeStrip(part_, 1);
  ASSERT_EQ(LVTRANS_QK_translate_part(part_, dir_.c_str(), "a", nullptr, nullptr), 0);
  ASSERT_EQ(LVTRANS_QK_translate_assembly(part_, dir_.c_str(), "b", nullptr, nullptr), 0);
  EXPECT_EQ(Preparations(), 3);
  EXPECT_TRUE(KI_is_qw_error_handler_enabled());
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
}

TEST_F(LvtransBridgeTest, LoaderWithoutTableGivesErrorCodesAndNeverCallsThrough) {
  struct Case {
    const char* what;
    std::map<std::string, void*> symbols;
    int code;
  };
  const Case cases[] = {
      {"entry point answers no table", {{"LVTRANS_init_module", reinterpret_cast<void*>(&NoTable)}},
       LDR_ERR_ENTRY_POINT_FAILED},
      {"no entry point", {}, LDR_ERR_NO_ENTRY_POINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kora::Lvtrans::ResetBridge();
    LDR_register_builtin_module("lvtrans", c.symbols);
    EXPECT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), c.code);
    EXPECT_EQ(LVTRANS_QK_translate_part(part_, dir_.c_str(), "a", nullptr, nullptr), c.code);
    EXPECT_FALSE(LVTRANS_QK_check_for_Vismerge());
    EXPECT_EQ(LVTRANS_QK_generate_OSFileName(nullptr, "x.prt", 0, nullptr, nullptr, true, false), nullptr);
    EXPECT_TRUE(LVTRANS_QK_CreateVjkTriStripSetsFromFacetBody(MakeStrip(part_, 1)).empty());
    EXPECT_EQ(Kora::Lvtrans::Table(), nullptr);
    EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Translated data"), 0);
  }
  // Once the real module can be found it loads.
  LDR_unregister_builtin_module("lvtrans");
  EXPECT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
}

TEST_F(LvtransBridgeTest, FailedTranslationIsUndoneAndTheKernelSettingsComeBack) {
  MakeStrip(part_, 2);
  ASSERT_EQ(LVTRANS_QK_update_config_option("failTranslationWithCode", "4321"), 0);
  ASSERT_EQ(CheckArguments(), QW_LOGICAL_true);
  const QW_ERROR_callbacks_s host{HostHandler};
  ASSERT_EQ(QW_ERROR_register_callbacks(&host), 0);
  const int marks = UNDO_QK_ask_mark_count();
  const std::unique_ptr<Kora::Error::Exception> error = TranslationError(part_, dir_);
  ASSERT_NE(error, nullptr) << "the failure did not reach the caller as a host error";
  EXPECT_EQ(error->askCode(), 4321);
  EXPECT_FALSE(HasOutputNote(part_));
  EXPECT_EQ(CheckArguments(), QW_LOGICAL_true);
  EXPECT_EQ(ErrorHandler(), &HostHandler);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);

  // A translation that succeeds keeps what the module did to the part, not its kernel settings.
  ASSERT_EQ(LVTRANS_QK_update_config_option("failTranslationWithCode", "0"), 0);
  ASSERT_EQ(LVTRANS_QK_translate_part(part_, dir_.c_str(), "fine", nullptr, nullptr), 0);
  EXPECT_TRUE(HasOutputNote(part_));
  EXPECT_EQ(CheckArguments(), QW_LOGICAL_true);
  EXPECT_EQ(ErrorHandler(), &HostHandler);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);

  // Loading the module for a pass-through call is guarded as well; once loaded, a pass-through
  // call runs no preparation, so nothing registers the translator's callbacks.
  Kora::Lvtrans::ResetBridge();
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  EXPECT_EQ(ErrorHandler(), &HostHandler);
}

TEST_F(LvtransBridgeTest, ForeignExceptionsAreUndoneAndPassOn) {
  LDR_register_builtin_module("lvtrans", {{"LVTRANS_init_module", reinterpret_cast<void*>(&ThrowingTable)}});
  const QW_ERROR_callbacks_s host{HostHandler};
  ASSERT_EQ(QW_ERROR_register_callbacks(&host), 0);
  const int marks = UNDO_QK_ask_mark_count();
  const std::unique_ptr<Kora::Error::Exception> error = TranslationError(part_, dir_);
  ASSERT_NE(error, nullptr) << "the failure did not reach the caller as a host error";
  EXPECT_EQ(error->askCode(), ERROR_CODE_STANDARD_EXCEPTION);
  EXPECT_NE(dynamic_cast<const Kora::Error::Severe*>(error.get()), nullptr);
  EXPECT_FALSE(HasOutputNote(part_));
  EXPECT_EQ(ErrorHandler(), &HostHandler);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);

  // The Vismerge check has no mark: it puts the callbacks back and lets the exception go on.
  EXPECT_THROW(LVTRANS_QK_check_for_Vismerge(), int);
  EXPECT_EQ(ErrorHandler(), &HostHandler);
}

// The area of the memory the kernel hands out now, which tells whose frustrum serves it.
SM_area_t KernelMemoryArea() {
  int n = 0;
  int* partitions = nullptr;
  if (QW_SESSION_ask_partitions(&n, &partitions) != 0) return SM_NULL_AREA;
  const SM_area_t area = SM_ask_area_of_block(partitions);
  QW_MEMORY_free(partitions);
  return area;
}

TEST_F(LvtransBridgeTest, AFrustrumTheTranslatorRegistersIsPutBackAfterItsTranslation) {
  MakeStrip(part_, 1);
  ASSERT_EQ(LVTRANS_QK_update_config_option("ownKernelMemory", "1"), 0);
  const auto module_allocations = ModuleSymbol<int (*)()>("LVTRANS__ask_kernel_allocations");
  const SM_area_t host_area = KernelMemoryArea();
  ASSERT_NE(host_area, SM_NULL_AREA);
  struct Case {
    const char* what;
    const char* fail_code;
  };
  for (const Case& c : {Case{"translation that succeeds", "0"}, Case{"translation that fails half way", "4321"}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LVTRANS_QK_update_config_option("failTranslationWithCode", c.fail_code), 0);
    const int before = module_allocations();
    if (std::string(c.fail_code) == "0") {
      EXPECT_EQ(LVTRANS_QK_translate_part(part_, dir_.c_str(), "own", nullptr, nullptr), 0);
    } else {
      EXPECT_NE(TranslationError(part_, dir_), nullptr);
    }
    const int after = module_allocations();
    EXPECT_GT(after, before) << "the translator's own frustrum was never in force";
    // Kernel memory comes from the host's callbacks again, and none through the translator's.
    EXPECT_EQ(KernelMemoryArea(), host_area);
    EXPECT_EQ(module_allocations(), after);
  }
}

TEST_F(LvtransBridgeTest, TimingLinesOfFailedTranslationsOnlyForPartsAndObjects) {
  const tag_t model = MakeStrip(part_, 1);
  const std::string nowhere = dir_ + "/no/such/folder";
  struct Case {
    const char* what;
    int (*translate)(tag_t, const char*, const char*, const char*, void*);
    const char* line;
    int lines;
  };
  const Case cases[] = {
      {"part", LVTRANS_QK_translate_part, "  LVTRANS: Translated data for part [out] in: CPU time:  ", 1},
      {"assembly", LVTRANS_QK_translate_assembly, "  LVTRANS: Translated data for assembly [out]", 0},
      {"structure", LVTRANS_QK_translate_assembly_structure, "  LVTRANS: Translated data for assembly [out]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SYSLOG_clear();
    EXPECT_EQ(c.translate(part_, nowhere.c_str(), "out", nullptr, nullptr), 1);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), c.line), c.lines);
    SYSLOG_clear();
    EXPECT_EQ(c.translate(part_, dir_.c_str(), "out", nullptr, nullptr), 0);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "\n See translator log for more details.\n"), 1);
  }
  SYSLOG_clear();
  EXPECT_EQ(LVTRANS_QK_translate_object(model, nowhere.c_str(), "o", nullptr, nullptr), 1);
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "  LVTRANS: Translated data for [" + std::to_string(model) + "] in: "), 1);
}

TEST_F(LvtransBridgeTest, MotionFilesAreFiledOnlyForManagedPartsThatAskForIt) {
  const std::string xml_spec = "@DB/4711/A/motion/crank.xml";
  const std::string vfm_spec = "@DB/4711/A/motion/crank.vfm";
  const auto filed = [](const std::string& spec) {
    int status = -1;
    QKMGR_check_file_existence(spec.c_str(), &status);
    return status == 0;
  };
  struct Case {
    const char* what;
    bool managed;
    bool file_motion;
    const char* part_file;
    int result;
    bool filed;
  };
  const Case cases[] = {
      {"no data management", false, true, "@DB/4711/A", 0, false},
      {"not asked to file", true, false, "@DB/4711/A", 0, false},
      {"native part", true, true, "/parts/crank.prt", QKMGR_ERR_NOT_MANAGED_STRING, false},
      {"filed", true, true, "@DB/4711/A", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QKMGR_forget_database_files();
    RTENV_set_qkmanager_active(c.managed);
    PART_set_filename_of_part(part_, c.part_file);
    EXPECT_EQ(LVTRANS_QK_export_motion(part_, dir_.c_str(), "crank.vfm", nullptr, nullptr, 24, c.file_motion), c.result);
    EXPECT_EQ(filed(xml_spec), c.filed);
    EXPECT_EQ(filed(vfm_spec), c.filed);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/crank.xml"));
  }
  // A translator that wrote nothing fails before anything is filed.
  EXPECT_EQ(LVTRANS_QK_export_motion(part_, (dir_ + "/none").c_str(), "crank.vfm", nullptr, nullptr, 1, true), 1);

  // A translator that answers success without one of the files: nothing is filed and the file
  // left out is named.
  std::filesystem::create_directory(dir_ + "/gear.xml");
  struct Missing {
    const char* name;
    int frames;
    std::string line;
  };
  const Missing missing[] = {
      {"gear.vfm", 5,
       "LVTRANS: Translator has failed to create the required xml file for motion at: " + dir_ + "/gear.xml \n"},
      {"still.vfm", 0,
       "LVTRANS: Translator has failed to create the required vfm file for motion at: " + dir_ + "/still.vfm \n"},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.name);
    QKMGR_forget_database_files();
    SYSLOG_clear();
    EXPECT_EQ(LVTRANS_QK_export_motion(part_, dir_.c_str(), m.name, nullptr, nullptr, m.frames, true), 1);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), m.line), 1) << SYSLOG_ask_contents();
    EXPECT_FALSE(filed("@DB/4711/A/motion/" + std::filesystem::path(m.name).stem().string() + ".vfm"));
  }
  RTENV_set_qkmanager_active(false);
  QKMGR_forget_database_files();
}

TEST_F(LvtransBridgeTest, PreferencesConfigFileKeepsTheLastNameGiven) {
  EXPECT_EQ(LVTRANS_QK_GetPreferencesJTConfigFile(), nullptr);
  LVTRANS_QK_SetPreferencesJTConfigFile("first.config");
  LVTRANS_QK_SetPreferencesJTConfigFile(nullptr);
  char* held = LVTRANS_QK_GetPreferencesJTConfigFile();
  EXPECT_STREQ(held, "first.config");
  SM_free(held);
  LVTRANS_QK_SetPreferencesJTConfigFile("second.config");
  held = LVTRANS_QK_GetPreferencesJTConfigFile();
  EXPECT_STREQ(held, "second.config");
  SM_free(held);
}

TEST_F(LvtransBridgeTest, VismergeCheckPutsBackTheErrorCallbacksAndLeavesTheHandlerOff) {
  const QW_ERROR_callbacks_s host{HostHandler};
  for (const bool vismerge : {true, false}) {
    SCOPED_TRACE(vismerge);
    ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", vismerge ? "true" : "0"), 0);
    KI_enable_qw_error_handler();
    ASSERT_EQ(QW_ERROR_register_callbacks(&host), 0);
    EXPECT_EQ(LVTRANS_QK_check_for_Vismerge(), vismerge);
    // Like every run of the loading step, the check leaves the kernel error handler off.
    EXPECT_FALSE(KI_is_qw_error_handler_enabled());
    EXPECT_EQ(ErrorHandler(), &HostHandler);
  }
  KI_enable_qw_error_handler();
}

TEST_F(LvtransBridgeTest, TriStripSetsOfAFacetBody) {
  EXPECT_TRUE(LVTRANS_QK_CreateVjkTriStripSetsFromFacetBody(NULL_TAG).empty());
  const LVTRANS_vjk_list_t sets = LVTRANS_QK_CreateVjkTriStripSetsFromFacetBody(MakeStrip(part_, 4));
  EXPECT_EQ(sets.size(), 1u);
  LVTRANS_QK_DeleteVjkEntities(sets);
  LVTRANS_QK_DeleteVjkEntities({});
}

}  // namespace
}  // namespace translate_test
