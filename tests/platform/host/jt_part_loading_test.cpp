// What the assembly and part layers tell JT imports: the minimal-load option of JT files, the
// include-JT-imported-state flag, the default reference-set list, and the transient-retainable mode.
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/pman.h>
#include <kora/refset_defaults.h>
#include <kora/part_state.h>

#include "om_test_support.h"

namespace {

class JtPartLoadingTest : public omtest::OmFixture {
 protected:
  void TearDown() override {
    ASSY__reset_jt_load_state();
    PMAN_clear_builtin(ASSY_DEFAULT_REFSETS_DEFAULT);
    PART_set_transient_retainable_mod_in_progress(false);
    OmFixture::TearDown();
  }
};

TEST_F(JtPartLoadingTest, MinimalLoadAppliesToJtFilesWhileTheOptionIsOn) {
  EXPECT_FALSE(ASSY_should_load_jt_minimally_("/d/a.jt"));
  ASSY_set_load_jt_minimally(true);
  EXPECT_TRUE(ASSY_should_load_jt_minimally_("/d/a.JT"));
  EXPECT_FALSE(ASSY_should_load_jt_minimally_("/d/a.prt"));
  EXPECT_FALSE(ASSY_should_load_jt_minimally_(nullptr));
}

TEST_F(JtPartLoadingTest, TheIncludeFlagIsClearedAndGoesWithItsPart) {
  PART_set_include_jt_imported_state(part_);
  EXPECT_TRUE(PART_include_jt_imported_state(part_));
  PART_clear_include_jt_imported_state(part_);
  EXPECT_FALSE(PART_include_jt_imported_state(part_));
  const tag_t other = PART_create("jt_loading_other", PART_UNITS_MM);
  PART_set_include_jt_imported_state(other);
  PART_close(other);
  EXPECT_FALSE(PART_include_jt_imported_state(other));
}

TEST_F(JtPartLoadingTest, TheDefaultListComesFromTheCustomerDefault) {
  EXPECT_EQ(OCC_ask_default_ref_set_list(), (std::vector<std::string>{"Use Model", "Entire Part", "Empty"}));
  PMAN_set_builtin(ASSY_DEFAULT_REFSETS_DEFAULT, "Empty; MODEL");
  EXPECT_EQ(OCC_ask_default_ref_set_list(), (std::vector<std::string>{"Empty", "MODEL"}));
  EXPECT_EQ(cdUIaskModelReferenceSet(), ASSY_ask_model_reference_sets().front());
}

TEST_F(JtPartLoadingTest, TheRetainableModeKeepsEveryPartInATransientModification) {
  EXPECT_FALSE(PART_ask_transient_modification(part_));
  EXPECT_FALSE(PART_set_transient_retainable_mod_in_progress(true));
  EXPECT_TRUE(PART_ask_transient_modification(part_));
  EXPECT_TRUE(PART_set_transient_retainable_mod_in_progress(false));
  EXPECT_FALSE(PART_ask_transient_modification(part_));
}

}  // namespace
