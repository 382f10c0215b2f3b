// LIBBRAKKA_init_qkufun: the steps built so far run, with their guards, and a failing step ends
// the start-up with the steps before it done.
#include <color.h>
#include <debug_tracing.h>
#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <kora/om_functions.h>
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/mach.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/syslog.h>
#include <libbrakka.h>
#include <links_prodint.h>
#include <prod_int.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/library_startup_internal.h"
#include "prodint/prod_int_module_internal.h"

namespace {

class LibraryStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QKII_SMP_ENABLE", "0", 1);
    RTENV_set_qkmanager_active(false);
    Kora::Brakka::SetStartupStepObserver([this](const char* step) { steps.push_back(step); });
  }
  void TearDown() override {
    Kora::Brakka::SetStartupStepObserver(nullptr);
    // The product interface step leaves neither its callbacks nor its link services to later tests.
    PROD_INT__reset_module_for_tests();
    COLOR__reset_module_for_tests();
    Kora::Assy::Linkra::RegisterProductInterfaceServices(nullptr);
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    if (running == QW_LOGICAL_true) sys61();
    SYS_run_termination_fns();
    RTENV_set_qkmanager_active(false);
    unsetenv("QKII_SMP_ENABLE");
  }
  std::vector<std::string> steps;  // the steps that ran, in order
};

// Every step built so far, in the order of the start-up (the numbers of the full sequence).
const std::vector<std::string> kSteps = {
    "PART_init_multiple_revisions",         // 0
    "ES__solids_init",                      // 1
    "DEBUG_install_tag_watch_fn",           // 2
    "DEBUG_set_enabled",                    // 3
    "MTABLE_parameter_register_class",      // 4
    "QKFONT_init_module",                   // 5
    "CALCULATOR_parameter_register_class",  // 6
    "HISTORY_init_class_mapping",           // 7
    "COLOR_init_module",                    // 9
    "MASSPR_init_module",                   // 10
    "QX_register_error_decoder",            // 11
    "QX_BREP_register_error_decoder",       // 12
    "GROUP_init_module",                    // 13
    "ACOM_parameter_register_class",        // 15
    "SYS_start_gemkor_session",             // 17
    "QGLOAD_init_module",                   // 18
    "QX_init_undo_modules",                 // 19
    "ATTR_declare_hash_functions",          // 20
    "PROD_INT_init_module",                 // 21
    "InitEmbeddedFilesManagerCallbacks",    // 25
};

// After start-up the expression callbacks of product interfaces are registered once each: a
// published expression renamed in an ordinary session renames its driven expression, and new
// parts get their interface set.
TEST_F(LibraryStartup, ProductInterfacesFollowExpressionRenamesInAnOrdinarySession) {
  LIBBRAKKA_init_qkufun();
  for (int reason : {EXP_ask_post_create_reason(), EXP_ask_pre_rename_reason(), EXP_ask_resolve_source_reason()}) {
    EXPECT_EQ(CALLBACK_ask_function_count(reason), 1) << reason;
  }
  // New parts get their interface set and their colour table.
  EXPECT_EQ(CALLBACK_ask_function_count(PART_create_part_reason), 2);
  const tag_t part = PART_create("startup_interfaces", PART_UNITS_MM);
  EXPECT_NE(PROD_INT_get_product_interface_set_of_part(part), nullptr);
  const tag_t source = EXP_create_number_expression(part, "depth=3", {});
  const tag_t published = PROD_INT_add_qv_tag_to_interface(source, "", "", false);
  const tag_t driven = PROD_INT_ask_extract_feature_tag(published, true);
  ASSERT_NE(driven, NULL_TAG);
  EXP_rename(source, "height");
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "height_PI"), driven);
  EXPECT_EQ(EXP_ask_formula(driven).str(), "height");
  PART_close(part);
}

bool IsMapped(int type, int subtype, const char* class_name) {
  return RM_ask_class_of_type(type, subtype) == OM_lookup_class(class_name);
}

TEST_F(LibraryStartup, RunsEveryStepBuiltSoFar) {
  DEBUG_set_enabled(true);
  const int revisions = PART_ask_multiple_revision_inits();
  const auto* defaults = &Kora::Assy::Linkra::GetProductInterfaceServices();

  LIBBRAKKA_init_qkufun();

  EXPECT_EQ(steps, kSteps);
  EXPECT_EQ(PART_ask_multiple_revision_inits(), revisions + 1);              // 0
  EXPECT_TRUE(IsMapped(70, 2, "Kora::Solid::Face"));                         // 1
  EXPECT_TRUE(IsMapped(53, 19, "Kora::MTABLE_parameter"));                   // 4
  EXPECT_TRUE(IsMapped(27, 0, "Kora::QKFONT_table"));                        // 5
  EXPECT_TRUE(IsMapped(53, 36, "Kora::QKFONT_table_parameter"));
  EXPECT_EQ(ERROR_decode(1855008), "Font name was not found in the character font directory");
  EXPECT_TRUE(IsMapped(53, 32, "Kora::CALCULATOR_parameter"));               // 6
  EXPECT_TRUE(IsMapped(74, 0, "Kora::HISTORY"));                             // 7
  EXPECT_TRUE(IsMapped(28, 0, "Kora::COLOR_table"));                         // 9
  EXPECT_EQ(ERROR_decode(3120005), "Could not open the color definition file.");
  EXPECT_EQ(ERROR_decode(720308), "Weight operations on a subset are disabled");  // 10
  EXPECT_GE(CALLBACK_ask_reason_number("QKII: mass pr cache updated"), 1);
  EXPECT_EQ(CALLBACK_ask_function_count(OCC_set_occ_quantity_reason), 1);
  EXPECT_EQ(ERROR_decode(610004), "Cannot find QV object from Gemkor tag");  // 11
  EXPECT_EQ(ERROR_decode(1838001), "Cannot add feature data to make solid/sheet body");  // 12
  EXPECT_EQ(ERROR_decode(3465010), "Given NULL_TAG for group");                           // 13
  EXPECT_GE(CALLBACK_ask_reason_number("QKII: GROUP notify_on_change"), 1);
  EXPECT_TRUE(IsMapped(53, 20, "Kora::ACOM_parameter"));                     // 15
  QW_LOGICAL_t running = QW_LOGICAL_false;                                   // 17
  QW_SESSION_is_running(&running);
  EXPECT_EQ(running, QW_LOGICAL_true);
  EXPECT_GT(SYS_ask_gemkor_processors(), 0);
  EXPECT_NE(OM_ask_declared_function("attr_lookup_compare"), nullptr);       // 20
  // 21: the link information asks the session's product interfaces instead of the defaults.
  EXPECT_NE(&Kora::Assy::Linkra::GetProductInterfaceServices(), defaults);

  // Step 3 switched the untested-routine notes off.
  SYSLOG_clear();
  qk_misc_untested("owner");
  EXPECT_EQ(SYSLOG_ask_contents().find("previously been tested"), std::string::npos);

  // Step 2 installed the tag-watch callback: the host's watch command reaches the object manager.
  tag_t part = PART_create("startup_watch", PART_UNITS_MM);
  OM_debug_watch_tag(part, true);
  EXPECT_TRUE(OM_is_object_watched(TAG_ask_pointer_of_tag(part)));
  OM_debug_watch_tag(part, false);
  EXPECT_FALSE(OM_is_object_watched(TAG_ask_pointer_of_tag(part)));
  PART_close(part);
}

TEST_F(LibraryStartup, DataManagementSkipsMultipleRevisions) {
  RTENV_set_qkmanager_active(true);
  const int revisions = PART_ask_multiple_revision_inits();
  LIBBRAKKA_init_qkufun();
  EXPECT_EQ(PART_ask_multiple_revision_inits(), revisions);
  EXPECT_TRUE(IsMapped(70, 2, "Kora::Solid::Face"));
  // Step 1 follows directly; nothing else changes.
  EXPECT_EQ(steps, std::vector<std::string>(kSteps.begin() + 1, kSteps.end()));
}

// The kernel session start repeats on every call, so a second call fails at step 17: the
// steps before it have run again, the exception reaches the caller.
TEST_F(LibraryStartup, AFailingStepEndsTheStartUpWithTheEarlierStepsDone) {
  LIBBRAKKA_init_qkufun();
  const int revisions = PART_ask_multiple_revision_inits();
  steps.clear();
  try {
    LIBBRAKKA_init_qkufun();
    FAIL() << "the second session start must fail";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 820000 + 1100);
  }
  EXPECT_EQ(PART_ask_multiple_revision_inits(), revisions + 1);
  // The steps before the session start ran again; none after it did.
  const auto session_start = std::find(kSteps.begin(), kSteps.end(), "SYS_start_gemkor_session");
  EXPECT_EQ(steps, std::vector<std::string>(kSteps.begin(), session_start));
}

}  // namespace
