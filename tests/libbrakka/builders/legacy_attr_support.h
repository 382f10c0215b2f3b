// The fixture of the legacy attribute routine tests: a fresh part with displayable entities, empty
// listing window, information window and legacy error events, the line font list in lfdcom, and
// raw writers of work file entries in the layout the routines read (title length, title
// characters, then the value of the file's type).
#pragma once

#include "support/records_fixture.h"

#include <gtest/gtest.h>
#include <kora/clock_dates.h>
#include <kora/fm.h>
#include <kora/info_window.h>
#include <kora/legacy_attr_commons.h>
#include <kora/legacy_errors.h>
#include <kora/lfd.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/work_files.h>
#include <legacy_attr.h>

#include <cstring>
#include <string>
#include <vector>

namespace legacy_attr_test {

// One entry of a work file: the title and the value of the file's type.
struct TestEntry {
  std::string title;
  int integer = 0;
  double real = 0.0;
  int date[2] = {0, 0};
  std::string text;
};

inline TestEntry IntEntry(const std::string& title, int value) {
  TestEntry e;
  e.title = title;
  e.integer = value;
  return e;
}
inline TestEntry RealEntry(const std::string& title, double value) {
  TestEntry e;
  e.title = title;
  e.real = value;
  return e;
}
inline TestEntry DateEntry(const std::string& title, const int words[2]) {
  TestEntry e;
  e.title = title;
  e.date[0] = words[0];
  e.date[1] = words[1];
  return e;
}
inline TestEntry NullEntry(const std::string& title) {
  TestEntry e;
  e.title = title;
  return e;
}
inline TestEntry TextEntry(const std::string& title, const std::string& text) {
  TestEntry e;
  e.title = title;
  e.text = text;
  return e;
}

inline void PutInts(int unit, std::vector<int> values) {
  int status = 0;
  const int n = static_cast<int>(values.size());
  wf222(&unit, &n, values.data(), &status);
  ASSERT_EQ(status, 0);
}
inline void PutText(int unit, const std::string& text) {
  PutInts(unit, {static_cast<int>(text.size())});
  int status = 0;
  const int n = static_cast<int>(text.size());
  wf221(&unit, &n, text.data(), &status);
  ASSERT_EQ(status, 0);
}
inline void PutReal(int unit, double value) {
  int status = 0;
  const int one = 1;
  wf223(&unit, &one, &value, &status);
  ASSERT_EQ(status, 0);
}
inline void PutValue(int unit, int type, const TestEntry& e) {
  if (type == 1) PutInts(unit, {e.integer});
  if (type == 2) PutReal(unit, e.real);
  if (type == 3) PutInts(unit, {e.date[0], e.date[1]});
  if (type == 5) PutText(unit, e.text);
}
inline void PutEntry(int unit, int type, const TestEntry& e) {
  PutText(unit, e.title);
  PutValue(unit, type, e);
}

inline int GetInt(int unit) {
  int value = 0, status = 0;
  const int one = 1;
  wf212(&unit, &one, &value, &status);
  EXPECT_EQ(status, 0);
  return value;
}
inline std::string GetText(int unit) {
  int n = GetInt(unit);
  std::string text(static_cast<size_t>(n), '\0');
  int status = 0;
  wf211(&unit, &n, text.data(), &status);
  EXPECT_EQ(status, 0);
  return text;
}
inline double GetReal(int unit) {
  double value = 0.0;
  int status = 0;
  const int one = 1;
  wf213(&unit, &one, &value, &status);
  EXPECT_EQ(status, 0);
  return value;
}

// Legacy date and time words of a local date and time.
inline void Words(int month, int day, int year, int hour, int minute, int words[2]) {
  int status = 0;
  clkvm(&hour, &minute, &month, &day, &year, &words[0], &words[1], &status);
  ASSERT_EQ(status, 0);
}

class LegacyAttrFixture : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    LISTING_WINDOW_clear();
    LEGACY_ERROR_clear_events();
    Kora::Vuvorov::InfoWindow::GetDocument()->Clear();
    LFD_make_qk_dflt_line_font_def_current(true);
    FM_fail_sort_call(nullptr, 0);
    ABORT_clear_abort();
    LEGACY_attr_commons_reset();
    DeleteWorkFiles();
  }
  void TearDown() override {
    for (int unit : units_) {
      int status = 0;
      wf130(&unit, &status);
    }
    for (const std::string& name : names_) {
      int status = 0;
      const int length = static_cast<int>(name.size());
      wf110(name.c_str(), &length, &status);
    }
    DeleteWorkFiles();
    FM_fail_sort_call(nullptr, 0);
    ABORT_clear_abort();
    RecordsFixture::TearDown();
  }
  static void DeleteWorkFiles() {
    const int mode = 2;
    const int all = 7;
    at033(&mode, &all, nullptr);
  }
  // Creates the work file of the type with the entries (and no count before them); left closed.
  static void MakeWorkFile(int type, const std::vector<TestEntry>& entries) {
    int units[5] = {0, 0, 0, 0, 0};
    const int create = 1;
    at033(&create, &type, units);
    ASSERT_NE(units[0], 0);
    for (const TestEntry& e : entries) PutEntry(units[0], type, e);
    int status = 0;
    wf130(&units[0], &status);
  }
  // A named work file of its own, open; closed at the end of the test unless closed before.
  int OpenScratch(const std::string& name) {
    const int length = static_cast<int>(name.size());
    int status = 0, unit = 0;
    wf100(name.c_str(), &length, &status);
    wf120(name.c_str(), &length, &unit, &status);
    EXPECT_EQ(status, 0);
    units_.push_back(unit);
    names_.push_back(name);
    return unit;
  }
  static std::string Listing() { return LISTING_WINDOW_ask_contents(); }

  std::vector<int> units_;
  std::vector<std::string> names_;
};

}  // namespace legacy_attr_test
