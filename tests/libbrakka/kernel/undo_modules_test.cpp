// Registration of the undo modules, and the library-interface object registered with the host.
#include <gtest/gtest.h>
#include <kernel/library_interface.h>
#include <kernel/undo_modules.h>
#include <kora/context.h>
#include <kora/dss.h>
#include <kora/legacy_errors.h>
#include <kora/part.h>
#include <kora/syslog.h>
#include <kora/undo_qg.h>

#include <typeinfo>

namespace {

class UndoModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_UNDO__reset_for_tests();
    UNDO_QG_reset();
    LEGACY_ERROR_reset();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(UndoModulesTest, LayerModulesAreRegisteredOnce) {
  QX_init_undo_modules();
  const QX_undo_module_ids_s first = QX_ask_undo_module_ids();
  EXPECT_NE(first.part_common, 0);
  EXPECT_NE(first.om, 0);
  EXPECT_NE(first.part_common, first.om);
  // A second call must keep the ids and leave the error initialisation count at 1.
  QX_init_undo_modules();
  EXPECT_EQ(QX_ask_undo_module_ids().om, first.om);
  EXPECT_EQ(CMERR_ask_init_calls(), 1);
}

TEST_F(UndoModulesTest, KernelModuleIsRetriedUntilItSucceedsThenNeverAgain) {
  // One failure is planted: the first call leaves the id at 0 and skips the error initialisation,
  // the second succeeds, and the third does not reach the host, so the log-module count stops at
  // 2.
  UNDO_QG_set_log_module_failures(1, 1055014);
  QX_init_kernel_undo_module();
  EXPECT_EQ(QX_ask_undo_module_ids().kernel, 0);
  EXPECT_EQ(CMERR_ask_init_calls(), 0);
  QX_init_kernel_undo_module();
  EXPECT_NE(QX_ask_undo_module_ids().kernel, 0);
  QX_init_kernel_undo_module();
  EXPECT_EQ(UNDO_QG_ask_log_module_calls(), 2);
  EXPECT_EQ(CMERR_ask_init_calls(), 1);
}

// Other host libraries find the object by the interface's run-time type name and call through it.
TEST(LibraryInterfaceTest, RegisteredUnderTheInterfaceTypeName) {
  void* found = Kora::System::LIBRARY_CALLBACKS_find(typeid(Kora::System::ILibBrakka).name());
  ASSERT_NE(found, nullptr);
  // The lookup gives a bare void pointer, so the cast must name the same interface type whose name
  // was the key.
  auto* library = static_cast<Kora::System::ILibBrakka*>(found);

  DSS_reset_calls();
  library->RegenerateObject(17);
  EXPECT_EQ(DSS_ask_calls().last_regen, 17u);

  // The work part is shared state: it is put back before the temporary part is closed.
  const tag_t before = CONTEXT_ask_work_part();
  const tag_t part = PART_create("library_interface_part", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(part);
  EXPECT_EQ(library->AskWorkPart(), part);
  CONTEXT_set_work_part_quiet(before);
  PART_close(part);

  // The evaluator goes to the system log with detail 14, indented by 3.
  SYSLOG_clear();
  library->PrintEvaluator(NULL_TAG);
  EXPECT_NE(SYSLOG_ask_contents().find("   Evaluator of <null tag> (detail 14)\n"), std::string::npos);
}

}  // namespace
