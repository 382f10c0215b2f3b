// The loader's form that hands a module's interface over: found by name, entry point called with
// the interface version, and the three ways it fails.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/ldr.h>

namespace {

int g_table = 7;

void* EntryPoint(int version) { return version == 2000 ? &g_table : nullptr; }

int CodeOf(const char* module, const char* entry, int version) {
  try {
    LDR_load_module(module, entry, version);
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

TEST(LoaderEntryPoint, HandsTheTableOverOrRaisesWhy) {
  LDR_register_builtin_module("ldr_test_module", {{"init", reinterpret_cast<void*>(&EntryPoint)}});
  EXPECT_EQ(LDR_load_module("ldr_test_module", "init", 2000), &g_table);
  EXPECT_EQ(CodeOf("ldr_test_module", "init", 1999), LDR_ERR_ENTRY_POINT_FAILED);
  EXPECT_EQ(CodeOf("ldr_test_module", "no_such_entry", 2000), LDR_ERR_NO_ENTRY_POINT);
  EXPECT_EQ(CodeOf("ldr_no_such_module", "init", 2000), LDR_ERR_MODULE_NOT_FOUND);
  LDR_unregister_builtin_module("ldr_test_module");
}

TEST(LoaderEntryPoint, BareNameIsTheSharedObjectBesideTheHost) {
  // The stand-in JT reader is installed beside the host's library under its platform name.
  LDR_module_t module = nullptr;
  ASSERT_EQ(LDR_load_module("jt2qv", &module), LDR_OK);
  void* entry = nullptr;
  EXPECT_EQ(LDR_find_symbol(module, "JT2QV_init_module", &entry), LDR_OK);
  EXPECT_NE(entry, nullptr);
}

}  // namespace
