// Fixture of the colour tests: the colour module started afresh, then a new millimetre work part
// (which gets its colour table), a kernel session and a directory for files.
#pragma once

#include <color.h>
#include <kora/rm_records.h>
#include <support/solids_fixture.h>

#include <string>

namespace colour_test {

class ColourTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    COLOR__reset_module_for_tests();
    StartModule();
    solids_fixture::SolidsTest::SetUp();
  }
  void TearDown() override {
    solids_fixture::SolidsTest::TearDown();
    COLOR__reset_module_for_tests();
  }
  // What a test sets before the module starts (customer defaults, environment).
  virtual void StartModule() { COLOR_init_module(); }

  // The work part's colour table and a field of one of its colour records.
  static tag_t Table() { return COLOR__ask_current_table(); }
  static double Field(int record, int field) {
    const tag_t table = Table();
    double value = -1;
    const int one = 1;
    rm423(&table, &COLOR_RECORD_KEY, &record, &field, &one, &value);
    return value;
  }
  static std::string Label(int colour, int mode) { return COLOR_ask_color_label(colour, mode).str(); }
};

}  // namespace colour_test
