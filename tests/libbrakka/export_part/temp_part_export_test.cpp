// Export of objects to a temporary part file: the name made in QKII_TMP_DIR, the buffer it goes
// into, the visualization-data preference during the export, and the failures it answers.
#include <export_errors.h>
#include <kora/callback.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/qkmgr_jt.h>
#include <kora/syslog.h>

#include <cstring>
#include <stdexcept>

#include "export_part_fixture.h"

namespace {

using Kora::Part::ExportUtils;

class TempPartExport : public ExportPartTest {
 protected:
  void SetUp() override {
    ExportPartTest::SetUp();
    ResetLumivue();
  }
  void TearDown() override {
    ResetLumivue();
    ExportPartTest::TearDown();
  }
  static void ResetLumivue() {
    ASSY_forget_save_lumivue();
    PMAN_clear_builtin("Assemblies_SaveLumivueData");
  }
  static void NoteLumivue(int, const void*, void* seen) {
    static_cast<std::vector<bool>*>(seen)->push_back(ASSY_ask_save_lumivue());
  }
};

TEST_F(TempPartExport, WritesTheObjectsUnderANewNameWithoutVisualizationData) {
  ASSY_set_save_lumivue(true);
  std::vector<bool> during_save;
  const CALLBACK_registered_fn_s registered = CALLBACK_add_function(PART_start_save_reason, NoteLumivue, &during_save);
  unsigned int objects[2] = {Point(1, 2, 3), Line({0, 0, 0}, {1, 0, 0})};
  char name[3073] = "";
  EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(objects, 2, name, sizeof name), 0);
  CALLBACK_remove_function(registered);
  EXPECT_EQ(during_save, std::vector<bool>{false});
  EXPECT_TRUE(ASSY_ask_save_lumivue()) << "switched on again afterwards";
  ASSERT_EQ(std::string(name).rfind(dir_ + "/", 0), 0u) << name;
  EXPECT_EQ(std::string(name).substr(std::strlen(name) - 4), ".prt");
  tag_t opened = NULL_TAG;
  ASSERT_EQ(PART_open(name, &opened), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_NE(RM_cycle_entities_by_type(opened, 2), NULL_TAG);
  EXPECT_NE(RM_cycle_entities_by_type(opened, 3), NULL_TAG);

  // A second export gets a name of its own.
  char second[3073] = "";
  EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(objects, 1, second, sizeof second), 0);
  EXPECT_STRNE(name, second);
}

// The export switches the save-visualization setting off for its own save only: a session's
// choice comes back as it was, and without one the customer default rules again, also when it
// changes after the export.
TEST_F(TempPartExport, PutsTheVisualizationSettingBackAsItWas) {
  struct {
    const char* what;
    const char* default_value;  // null: no customer default
    int session;                // -1: no session choice
  } cases[] = {{"default off", "false", -1},
               {"default on", "true", -1},
               {"no default", nullptr, -1},
               {"session on over default off", "false", 1},
               {"session off over default on", "true", 0}};
  for (const auto& c : cases) {
    ResetLumivue();
    if (c.default_value != nullptr) PMAN_set_builtin("Assemblies_SaveLumivueData", c.default_value);
    if (c.session >= 0) ASSY_set_save_lumivue(c.session == 1);
    const bool before = ASSY_ask_save_lumivue();
    EXPECT_EQ(before, c.session >= 0 ? c.session == 1 : c.default_value != nullptr && *c.default_value == 't')
        << c.what << ": the setting is the host's own";
    std::vector<bool> during_save;
    const CALLBACK_registered_fn_s registered =
        CALLBACK_add_function(PART_start_save_reason, NoteLumivue, &during_save);
    unsigned int objects[1] = {Point(1, 2, 3)};
    char name[3073] = "";
    EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(objects, 1, name, sizeof name), 0) << c.what;
    CALLBACK_remove_function(registered);
    EXPECT_EQ(during_save, std::vector<bool>{false}) << c.what;
    EXPECT_EQ(ASSY_ask_save_lumivue(), before) << c.what;
    bool session = false;
    EXPECT_EQ(ASSY_ask_session_save_lumivue(&session), c.session >= 0) << c.what << ": no session choice pinned";
    if (c.session < 0) {
      PMAN_set_builtin("Assemblies_SaveLumivueData", before ? "false" : "true");
      EXPECT_EQ(ASSY_ask_save_lumivue(), !before) << c.what << ": the default rules again";
    } else {
      EXPECT_EQ(session, c.session == 1) << c.what;
    }
  }
}

TEST_F(TempPartExport, FailsWithoutANameRatherThanExportingUnderTheBuffer) {
  unsigned int objects[1] = {Point(0, 0, 0)};
  const std::string stale = dir_ + "/stale.prt";
  struct {
    const char* what;
    const char* tmp_dir;  // null: unset
    size_t size;
  } cases[] = {{"QKII_TMP_DIR unset", nullptr, 3073},
               {"QKII_TMP_DIR empty", "", 3073},
               {"a buffer too small for the name", dir_.c_str(), 8}};
  for (const auto& c : cases) {
    if (c.tmp_dir == nullptr) {
      unsetenv("QKII_TMP_DIR");
    } else {
      setenv("QKII_TMP_DIR", c.tmp_dir, 1);
    }
    char buffer[3073];
    std::strcpy(buffer, stale.c_str());
    EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(objects, 1, buffer, c.size), EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART)
        << c.what;
    EXPECT_EQ(std::string(buffer), stale) << c.what;
    EXPECT_TRUE(TempFiles().empty()) << c.what << ": nothing is written";
  }
}

TEST_F(TempPartExport, AnswersTheExportsOwnFailures) {
  const solids_fixture::SolidEntities solids = MakeSolids(MakeBlock(), 1);
  char name[3073] = "";
  // Objects left out of the export are logged; the rest is exported.
  unsigned int some[2] = {Occurrence(solids.body), Point(0, 0, 0)};
  EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(some, 2, name, sizeof name), 0);
  EXPECT_NE(
      SYSLOG_ask_contents().find("Some selected objects cannot be exported because objects which they depend upon "
                                 "cannot be exported"),
      std::string::npos);
  EXPECT_EQ(CFI_is_tarnel_file(name), true);
  // Nothing that can be exported is a failure, not a success without a file.
  unsigned int none[1] = {Occurrence(solids.body)};
  EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(none, 1, name, sizeof name), PART_ERR_NOT_A_PART);

  // A save that fails outside the host's errors is a failed export, not a success or an escape.
  const CALLBACK_registered_fn_s registered = CALLBACK_add_function(
      PART_start_save_reason, [](int, const void*, void*) { throw std::runtime_error("the save broke"); }, nullptr);
  unsigned int point[1] = {Point(0, 0, 0)};
  EXPECT_EQ(ExportUtils::CreateTempPartFromEntities(point, 1, name, sizeof name), PART_FILE_ERR_FAILED);
  CALLBACK_remove_function(registered);
  EXPECT_FALSE(PART_is_part_loaded_tol(name)) << "the part of the failed export is closed";
}

}  // namespace
