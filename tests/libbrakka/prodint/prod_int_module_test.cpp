// The module initialisation of product interfaces, the count-change notification and the part
// callbacks it registers.
#include <gtest/gtest.h>
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rdebug.h>
#include <prod_int.h>
#include <prod_int_module.h>
#include <prod_int_objects.h>

#include <string>
#include <vector>

#include "prodint/prod_int_module_internal.h"

namespace {

// Follows the module from its start to the work of the callbacks it registers with the host.
// Starting creates the reason for count changes, registers the debug tokens and hooks the module
// into part creation, merging and expression renaming; a repeated start must not hook it in twice.
// The tests then trigger those events and look at the interface sets of the parts concerned. The
// received tags are kept in this global because the callback is a plain function, so a test
// empties it first.
std::vector<tag_t> g_notified;
// The event data is a pointer to the notified tag, so the value is copied out while the call
// lasts.
void Notified(int, const void* data, void*) { g_notified.push_back(*static_cast<const tag_t*>(data)); }

constexpr const char* kCountChanged = "QKII: ProdInt count changed";

// Each test starts the module itself and leaves it as it was at load.
class ProdIntModule : public ::testing::Test {
 protected:
  // Being started is state of the whole process. Without this reset a later test would find the
  // callbacks of an earlier one still in place.
  void TearDown() override { PROD_INT__reset_module_for_tests(); }
};

TEST_F(ProdIntModule, StartsOnceAndThenTellsOfCountChanges) {
  g_notified.clear();
  // Not started yet: there is no reason to raise, which the host's checking reports.
  const bool never_started = CALLBACK_ask_reason_number(kCountChanged) == -1;
  const int checking = MACH__checking_level;
  const int reported = ERROR_ask_reported_assertions();
  // Level 1 makes the host report the missing reason as an assertion. The old level returns right
  // after the call, and the report is measured as a difference, so earlier assertions do not
  // matter.
  MACH__checking_level = 1;
  PROD_INT_notify_of_num_pio_change(42);
  MACH__checking_level = checking;
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1);
  // The reason can exist already when something earlier in the process created it, so its absence
  // is demanded only if it was absent at the beginning.
  if (never_started) {
    EXPECT_EQ(CALLBACK_ask_reason_number(kCountChanged), -1) << "telling makes no reason";
  }
  PROD_INT_init_module();
  const int creates = CALLBACK_ask_function_count(PART_create_part_reason);
  const int renames = CALLBACK_ask_function_count(EXP_ask_pre_rename_reason());
  PROD_INT_init_module();
  EXPECT_EQ(CALLBACK_ask_function_count(PART_create_part_reason), creates) << "a second start registers nothing";
  EXPECT_EQ(CALLBACK_ask_function_count(EXP_ask_pre_rename_reason()), renames);
  for (const char* token :
       {"PROD_INT_general_debug", "PROD_INT_publishing_debug", "PROD_INT_performance_debug", "KDPD_Extra"}) {
    EXPECT_TRUE(RDEBUG_is_token_registered(token)) << token;
  }
  ASSERT_GT(CALLBACK_ask_reason_number(kCountChanged), 0);

  const CALLBACK_registered_fn_s registered = PROD_INT_add_num_pio_change_cb(&Notified, nullptr);
  EXPECT_EQ(registered.reason, CALLBACK_ask_reason_number(kCountChanged));
  PROD_INT_notify_of_num_pio_change(42);
  EXPECT_EQ(g_notified, std::vector<tag_t>{42});
  // The record returned by the registration identifies the callback to remove; left in place, it
  // would go on filling the global list.
  CALLBACK_remove_function(registered);
}

// New parts get an interface set with the site's selection settings, except the parts of the
// finite-element applications.
TEST_F(ProdIntModule, NewPartsGetAnInterfaceSetWithTheSiteSettings) {
  PROD_INT_init_module();
  // The settings are in place before the parts are created. "2" comes back from the new set as
  // Prevent and "1" as Warn.
  PMAN_set_builtin("Assemblies_ProductInterfaceInterpartLinking", "2");
  PMAN_set_builtin("Assemblies_ProductInterfaceMating", "1");
  struct Case {
    PART_application_t application;
    bool has_set;
  };
  const Case cases[] = {{PART_APPLICATION_MODELING, true},
                        {PART_APPLICATION_FEM, false},
                        {PART_APPLICATION_SIMULATION, false},
                        {PART_APPLICATION_AFEM, false}};
  int n = 0;
  for (const Case& c : cases) {
    const tag_t part = PART_create_for_application(("module_part_" + std::to_string(++n)).c_str(), PART_UNITS_MM,
                                                   c.application);
    Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
    EXPECT_EQ(set != nullptr, c.has_set) << c.application;
    if (set != nullptr) {
      EXPECT_EQ(set->GetLINKRASetting(), Kora::ProdInt::InterpartSelectionOptionsPrevent);
      EXPECT_EQ(set->GetMateSetting(), Kora::ProdInt::InterpartSelectionOptionsWarn);
    }
    PART_close(part);
  }
  // The built-in settings outlive the test, so both go back to "0".
  PMAN_set_builtin("Assemblies_ProductInterfaceInterpartLinking", "0");
  PMAN_set_builtin("Assemblies_ProductInterfaceMating", "0");
}

// A merge into a part folds the part's duplicate interface sets into its first; another reason or
// part 0 leaves them.
TEST_F(ProdIntModule, AMergeFoldsTheDuplicateInterfaceSetsOfThePart) {
  PROD_INT_init_module();
  const tag_t part = PART_create("merged_into", PART_UNITS_MM);
  Kora::ProdInt::InterfaceSet* first = PROD_INT_establish_product_interface_set_of_part(part);
  // The factory makes a further set although the part has one already, which gives the duplicate
  // that the merge has to fold.
  Kora::ProdInt::InterfaceSet* second = Kora::ProdInt::InterfaceSetFactory::FromPartTag(part);
  ASSERT_NE(second->AddQvTag(EXP_create_number_expression(part, "a=1", {})), nullptr);
  const int before = first->ask_size();

  PART_merge_data_s merged{part, 1};
  // Called directly with the creation reason, the callback must ignore data that would otherwise
  // be valid. The next call has the right reason but no part.
  PROD_INT_merge_part_cb(PART_create_part_reason, &merged, nullptr);
  PART_merge_data_s none{NULL_TAG, 1};
  CALLBACK_call_list(PART_merge_reason, &none);
  EXPECT_EQ(second->ask_size(), 1);
  CALLBACK_call_list(PART_merge_reason, &merged);
  // The object moves and is not copied: the duplicate ends empty and the first set is larger by
  // exactly one.
  EXPECT_EQ(second->ask_size(), 0);
  EXPECT_EQ(first->ask_size(), before + 1);
  PART_close(part);
}

}  // namespace
