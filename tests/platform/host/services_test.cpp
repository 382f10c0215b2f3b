// Host services the library relies on: callback lists, termination functions, environment
// variables, customer defaults and debug tokens.
#include <kora/callback.h>
#include <kora/env.h>
#include <kora/pman.h>
#include <kora/rdebug.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

void record_a(int, const void* data, void* client) {
  g_calls.push_back("a:" + std::to_string(*static_cast<const int*>(data)) + ":" + static_cast<const char*>(client));
}
void record_b(int, const void*, void*) { g_calls.push_back("b"); }

TEST(Callbacks, ReasonsAreNamedOnceAndCallInRegistrationOrder) {
  int reason = CALLBACK_add_reason("QKII: test reason");
  EXPECT_EQ(CALLBACK_add_reason("QKII: test reason"), reason);
  EXPECT_EQ(CALLBACK_ask_reason_number("QKII: test reason"), reason);
  EXPECT_EQ(CALLBACK_ask_reason_number("no such reason"), -1);

  static char client[] = "c";
  CALLBACK_registered_fn_s a = CALLBACK_add_function(reason, record_a, client);
  CALLBACK_add_function(reason, record_b, nullptr);
  int value = 5;
  g_calls.clear();
  CALLBACK_call_list(reason, &value);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:5:c", "b"}));

  CALLBACK_remove_function(a);
  g_calls.clear();
  CALLBACK_call_list(reason, &value);
  EXPECT_EQ(g_calls, std::vector<std::string>{"b"});
  CALLBACK_call_list(9999, nullptr);  // unknown reason: nothing
}

std::vector<int> g_terminated;
void term1() { g_terminated.push_back(1); }
void term2() { g_terminated.push_back(2); }

TEST(Termination, RunsNewestFirstOnce) {
  SYS_register_termination_fn(term1);
  SYS_register_termination_fn(term2);
  SYS_run_termination_fns();
  SYS_run_termination_fns();
  EXPECT_EQ(g_terminated, (std::vector<int>{2, 1}));
}

TEST(EnvironmentVariable, Classification) {
  struct Case {
    const char* value;
    bool enabled, disabled;
  };
  const Case cases[] = {{"1", true, false}, {"TRUE", true, false}, {"on", true, false}, {"0", false, true},
                        {"No", false, true},  {"maybe", false, false}, {"", false, false}};
  Kora::System::EnvironmentVariable v("BRAKKA_TEST_ENV");
  unsetenv("BRAKKA_TEST_ENV");
  EXPECT_FALSE(v.IsSet());
  EXPECT_FALSE(v.IsEnabled());
  EXPECT_FALSE(v.IsDisabled());
  EXPECT_EQ(v.GetValue(), "");
  for (const Case& c : cases) {
    setenv("BRAKKA_TEST_ENV", c.value, 1);
    EXPECT_TRUE(v.IsSet()) << c.value;
    EXPECT_EQ(v.IsEnabled(), c.enabled) << c.value;
    EXPECT_EQ(v.IsDisabled(), c.disabled) << c.value;
  }
  setenv("BRAKKA_TEST_ENV", "Exactly_4", 1);
  EXPECT_TRUE(v.HasValueNoCase("EXACTLY_4"));
  unsetenv("BRAKKA_TEST_ENV");
}

TEST(CustomerDefaults, FileOverridesBuiltinValues) {
  std::string path = ::testing::TempDir() + "brakka_defaults.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("# comment\nAssemblies_WeightDataAccuracy = 0.97\nQV_Flag=1\nCount=12\nName= some text \n", f);
  std::fclose(f);
  setenv("QK_CUSTOMER_DEFAULTS", path.c_str(), 1);
  PMAN_reload();
  PMAN_set_builtin("Count", "3");
  PMAN_set_builtin("OnlyBuiltin", "7");

  double accuracy = 0;
  EXPECT_EQ(PMAN_ask_real("Assemblies_WeightDataAccuracy", &accuracy), 0);
  EXPECT_DOUBLE_EQ(accuracy, 0.97);
  bool flag = false;
  EXPECT_EQ(PMAN_ask_logical("QV_Flag", &flag), 0);
  EXPECT_TRUE(flag);
  int count = 0;
  EXPECT_EQ(PMAN_ask_int("Count", &count), 0);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(PMAN_ask_int("OnlyBuiltin", &count), 0);
  EXPECT_EQ(count, 7);
  std::string name;
  EXPECT_EQ(PMAN_get_string("Name", &name), 0);
  EXPECT_EQ(name, "some text");
  count = -1;
  EXPECT_EQ(PMAN_ask_int("Missing", &count), PMAN_NOT_FOUND);
  EXPECT_EQ(count, -1);

  unsetenv("QK_CUSTOMER_DEFAULTS");
  PMAN_reload();
  std::remove(path.c_str());
}

TEST(DebugTokens, FlagNeedsMasterSwitchAndLevel) {
  RDEBUG_register_token("BBOX");
  EXPECT_TRUE(RDEBUG_is_token_registered("BBOX"));
  EXPECT_EQ(RDEBUG_register_token("BBOX"), 0) << "registered already";
  EXPECT_EQ(RDEBUG_register_token("DebugTokens_once"), 1);
  EXPECT_EQ(RDEBUG_register_token("DebugTokens_once"), 0);
  RDEBUG_set_flag("BBOX", 2);
  RDEBUG__enabled = false;
  EXPECT_EQ(RDEBUG_ask_flag("BBOX", 1), 0);
  RDEBUG__enabled = true;
  EXPECT_EQ(RDEBUG_ask_flag("BBOX", 1), 1);
  EXPECT_EQ(RDEBUG_ask_flag("BBOX", 2), 1);
  EXPECT_EQ(RDEBUG_ask_flag("BBOX", 3), 0);
  EXPECT_EQ(RDEBUG_ask_flag("Color", 1), 0);
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
}

}  // namespace
