// Fixture of the translation tests: a kernel session and a millimetre part (the solids
// fixture), the translator bridge and the stand-in translator module as at process start, and
// facet models made in a part.
#pragma once

#include <facet/facet_topols.h>
#include <gemkor/qw_error.h>
#include <gtest/gtest.h>
#include <kora/design_occurrence.h>
#include <kora/ldr.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>
#include <lvtrans.h>
#include <support/solids_fixture.h>

#include <string>

#include "translate/lvtrans_bridge_internal.h"

namespace translate_test {

// A query or reset exported by the stand-in module for its tests.
template <typename Fn>
Fn ModuleSymbol(const char* symbol) {
  LDR_module_t module = nullptr;
  void* address = nullptr;
  if (LDR_load_module("lvtrans", &module) != LDR_OK || LDR_find_symbol(module, symbol, &address) != LDR_OK) {
    return nullptr;
  }
  return reinterpret_cast<Fn>(address);
}

inline int Preparations() { return ModuleSymbol<int (*)()>("LVTRANS__ask_preparations")(); }

class TranslateTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    Reset();
    QW_ERROR_ask_callbacks(&error_callbacks_);
  }
  void TearDown() override {
    Reset();
    QW_ERROR_register_callbacks(&error_callbacks_);
    SolidsTest::TearDown();
  }
  static void Reset() {
    LDR_unregister_builtin_module("lvtrans");
    Kora::Lvtrans::ResetBridge();
    Kora::Lvtrans::ForgetKpdActive();
    RTENV_set_kpd_active(false);
    ModuleSymbol<void (*)()>("LVTRANS__reset")();
    RDEBUG_clear_all();
    RDEBUG__enabled = false;
    SYSLOG_clear();
  }

  // A facet model of `n` triangles in the part: a strip along x, one metre apart, in metres.
  static tag_t MakeStrip(tag_t part, int n) {
    const tag_t model = FACET_create_model_with_bbox(part, "strip", nullptr, 0, 0);
    for (int i = 0; i < n; ++i) {
      const double x = i;
      const double corners[3][3] = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0.5}};
      int vertices[3];
      for (int k = 0; k < 3; ++k) vertices[k] = FACET_ask_vertex_index(model, corners[k]);
      const int normals[3] = {-1, -1, -1};
      FACET_topol_add_fct_with_hints(model, 3, vertices, normals, nullptr);
    }
    return model;
  }

  QW_ERROR_callbacks_s error_callbacks_{};

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }
};

}  // namespace translate_test
