// Host services the kernel session and the failure dispatcher rely on: switches with values,
// file deletion, out-of-memory handlers, named library interfaces, message translation, the
// Scriptor error raise, the rollback-mark restart and the kernel undo module.
#include <gtest/gtest.h>
#include <kora/arg.h>
#include <kora/error.h>
#include <kora/fm.h>
#include <kora/frmark.h>
#include <kora/legacy_errors.h>
#include <kora/library_callbacks.h>
#include <kora/mach.h>
#include <kora/sys_memory.h>
#include <kora/undo_qg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(KernelSessionServices, SwitchesAnswerWhetherAndWithWhatTheyWereGiven) {
  int status = -1;
  EXPECT_STREQ(ARG_get_switch("TSW", 3, &status), "");
  EXPECT_EQ(status, 2);
  ARG_set_switch("TSW", true);
  ARG_get_switch("TSWX", 3, &status);  // only the first three characters name it
  EXPECT_EQ(status, 1);
  ARG_set_switch_value("TSW", "/tmp/name");
  EXPECT_STREQ(ARG_get_switch("TSW", 3, &status), "/tmp/name");
  EXPECT_EQ(status, 0);
  ARG_set_switch_value("TSW", nullptr);
  ARG_set_switch("TSW", false);
  ARG_get_switch("TSW", 3, &status);
  EXPECT_EQ(status, 2);
}

TEST(KernelSessionServices, Fm1510DeletesFilesAndReportsWhyNot) {
  const std::string path = std::filesystem::temp_directory_path() / "fm1510_test_file";
  std::ofstream(path) << "x";
  int status = -1;
  fm1510(path.c_str(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  fm1510(path.c_str(), &status);
  EXPECT_EQ(status, 2);
  fm1510("", &status);
  EXPECT_EQ(status, 3);
  fm1510(std::filesystem::temp_directory_path().c_str(), &status);
  EXPECT_EQ(status, 10);
}

int g_oom_calls = 0;
void CountOom() { ++g_oom_calls; }

TEST(KernelSessionServices, OutOfMemoryHandlersRunOnceEach) {
  const int before = SYS_ask_out_of_memory_handler_count();
  SYS_register_out_of_memory_handler(CountOom);
  SYS_register_out_of_memory_handler(CountOom);
  EXPECT_EQ(SYS_ask_out_of_memory_handler_count(), before + 1);
  g_oom_calls = 0;
  SYS_report_out_of_memory();
  EXPECT_EQ(g_oom_calls, 1);
}

TEST(KernelSessionServices, NamedInterfacesLiveWithTheirRegistrant) {
  int first = 1;
  int second = 2;
  EXPECT_EQ(Kora::System::LIBRARY_CALLBACKS_find("test interface"), nullptr);
  {
    Kora::System::LibraryCallbackRegistrant a("test interface", &first);
    {
      Kora::System::LibraryCallbackRegistrant b("test interface", &second);
      EXPECT_EQ(Kora::System::LIBRARY_CALLBACKS_find("test interface"), &second);
    }
    EXPECT_EQ(Kora::System::LIBRARY_CALLBACKS_find("test interface"), &first);
  }
  EXPECT_EQ(Kora::System::LIBRARY_CALLBACKS_find("test interface"), nullptr);
}

TEST(KernelSessionServices, TranslationAndScriptorErrors) {
  LEGACY_ERROR_reset();
  char out[8];
  nat110("untranslated text", out, sizeof(out));
  EXPECT_STREQ(out, "untrans");
  NAT_set_translation("Hello", "Hallo");
  nat110("Hello", out, sizeof(out));
  EXPECT_STREQ(out, "Hallo");
  nat110("##11Normal", out, sizeof(out));
  EXPECT_STREQ(out, "Normal");

  const int zero = 0;
  const int code = 671099;
  cmerr(&code);
  try {
    SCX_raise_error_message("stop here", 0, &zero);
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), 671099);
    EXPECT_EQ(error.askMessage(), "stop here");
  }
  try {
    SCX_raise_error_message("again", 0, &zero);
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), CMERR_DEFAULT_SCRIPT_CODE);
  }
  LEGACY_ERROR_reset();
}

int g_restarts = 0;
void CountRestart() { ++g_restarts; }

TEST(KernelSessionServices, RollbackModuleRestartsThroughItsCallback) {
  FR_QGMARK_reset();
  EXPECT_FALSE(FR_QGMARK_restart_session());
  FR_QGMARK_init_module(1.5, CountRestart);
  g_restarts = 0;
  EXPECT_TRUE(FR_QGMARK_restart_session());
  EXPECT_EQ(g_restarts, 1);
  FR_QGMARK_reset();
}

TEST(KernelSessionServices, KernelUndoModuleAndPartitions) {
  UNDO_QG_reset();
  UNDO_QG_set_log_module_failures(1, 77);
  int id = 0;
  EXPECT_EQ(qg_undo_log_module(2, &id), 77);
  EXPECT_EQ(qg_undo_log_module(2, &id), 0);
  EXPECT_NE(id, 0);
  const int first_default = UNDO_QG_ask_default_partition();
  UNDO_QG_set_current_partition(first_default + 10);
  UNDO_QG_init_default_partition();
  EXPECT_NE(UNDO_QG_ask_default_partition(), first_default);
  EXPECT_EQ(UNDO_QG_ask_current_partition(), UNDO_QG_ask_default_partition());
  UNDO_QG_reset();
}

}  // namespace
