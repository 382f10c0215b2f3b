// Debug tracing: the trace state rules, debugf's copies, print locations, update-browser hooks,
// the untested-routine notes and the world check's order and failures.
#include <core/debug_tracing_internal.h>
#include <debug_tracing.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/ustring.h>
#include <kora/world_checks.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Opens all the gates that debugf looks at before each test: the RDEBUG__enabled global, the
// "debugf" token level and a freshly reset trace state, with an empty system log to read back.
// These are process-wide settings, so the two globals are saved in SetUp and put back in TearDown;
// otherwise one test's choice would leak into the next.
class DebugTracing : public testing::Test {
 protected:
  void SetUp() override {
    Kora::Debug::ResetTraceState();
    saved_rdebug_ = RDEBUG__enabled;
    saved_checking_ = MACH__checking_level;
    RDEBUG__enabled = true;
    RDEBUG_set_flag("debugf", 1);
    SYSLOG_clear();
  }
  void TearDown() override {
    Kora::Debug::ResetTraceState();
    // The token level goes to 0 rather than to a saved value, so a test outside this fixture finds
    // the token off unless it sets it.
    RDEBUG_set_flag("debugf", 0);
    RDEBUG__enabled = saved_rdebug_;
    MACH__checking_level = saved_checking_;
  }
  // Order of the values: enabled, standard output, system log, journal. Each starts at -1 so that
  // a value debug_ask_state failed to write shows up instead of passing for 0.
  static std::array<int, 4> State() {
    std::array<int, 4> s{-1, -1, -1, -1};
    debug_ask_state(&s[0], &s[1], &s[2], &s[3]);
    return s;
  }

 private:
  bool saved_rdebug_ = false;
  int saved_checking_ = 0;
};

TEST_F(DebugTracing, FirstInitEnablesWithoutJournalLaterInitsFollowTheArgument) {
  EXPECT_EQ(State(), (std::array<int, 4>{0, 0, 0, 0}));
  debug_init(0);
  // On the first call the argument 0 is not taken as "off": the state becomes enabled with the
  // system log on, and the journal stays off.
  EXPECT_EQ(State(), (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_TRUE(RDEBUG_is_token_registered("debugf"));
  debug_init(0);
  // From the second call on the argument is stored as the enabled value, and the journal is
  // switched on as well.
  EXPECT_EQ(State(), (std::array<int, 4>{0, 0, 1, 1}));
  debug_init(7);
  // The argument is kept as given, 7 and not 1, so callers must test the enabled value against
  // zero.
  EXPECT_EQ(State(), (std::array<int, 4>{7, 0, 1, 1}));
  debug_set_state(1, 2, 3, 4);
  EXPECT_EQ(State(), (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(DebugTracing, DebugfWritesAsFormattedToStdoutAndLog) {
  debug_set_state(1, 1, 1, 0);
  CaptureStdout();
  // debugf adds neither prefix nor newline, and the tab and the control character pass through
  // raw. debug_int and debug_str wrap their text instead: "count=" with -5 becomes "Debug:
  // count=-5." and a newline.
  debugf("value\t%d\x01", 42);
  debug_int("count=", -5L);
  debug_str("hello");
  // The literal is split after \x01 because a hex escape takes every hex digit that follows;
  // joined up, the "Deb" of "Debug" would be read as part of the escape.
  EXPECT_EQ(GetCapturedStdout(),
            "value\t42\x01"
            "Debug: count=-5.\nDebug: hello.\n");
  EXPECT_EQ(SYSLOG_ask_contents(),
            "value\t42\x01"
            "Debug: count=-5.\nDebug: hello.\n");
}

TEST_F(DebugTracing, DebugfIsSilentUnlessDebuggingTokenAndStateAllowIt) {
  debug_set_state(1, 1, 1, 0);
  struct Case {
    bool rdebug;
    int level;
    int enabled;
  };
  // Each case closes exactly one of the three gates and leaves the other two open, so a gate that
  // is ignored shows up as output in its own case.
  for (Case c : {Case{false, 1, 1}, Case{true, 0, 1}, Case{true, 1, 0}}) {
    RDEBUG__enabled = c.rdebug;
    RDEBUG_set_flag("debugf", c.level);
    debug_set_state(c.enabled, 1, 1, 0);
    CaptureStdout();
    debugf("never %d", 1);
    EXPECT_EQ(GetCapturedStdout(), "") << c.rdebug << c.level << c.enabled;
  }
  // One look after the loop is enough: the log has not been cleared since SetUp, so a write from
  // any of the cases would still be there.
  EXPECT_EQ(SYSLOG_ask_contents(), "");
}

TEST_F(DebugTracing, DebugfCutsAMessageToItsBuffer) {
  debug_set_state(1, 0, 1, 0);
  std::string long_text(2000, 'x');
  debugf("%s", long_text.c_str());
  // Of the 2000 characters the first 1319 arrive and the other 681 are dropped, with no mark or
  // newline to show the cut.
  EXPECT_EQ(SYSLOG_ask_contents(), std::string(1319, 'x'));
}

// A kernel journal captured through the file callbacks of guise 3.
std::string g_journal;
// No file is opened: the kernel gets a made-up channel and a zero ifail, which is enough for it to
// go on to the write callback.
void journal_open_write(const int*, const int*, const char*, const int*, const char*, const int*, const int*,
                        int* channel, int* ifail) {
  *channel = 1;
  *ifail = 0;
}
// The kernel passes a length with the buffer, so exactly that many characters are appended rather
// than relying on a terminator. Writes of other guises are reported as done but not kept, so they
// cannot mix with the journal text.
void journal_write(const int* guise, const int*, const int* count, const char* buffer, int* ifail) {
  if (*guise == QW_FRU_guise_journal) g_journal.append(buffer, static_cast<size_t>(*count));
  *ifail = 0;
}
void journal_close(const int*, const int*, const int*, int* ifail) { *ifail = 0; }

TEST_F(DebugTracing, JournalCopyReplacesUnprintableCharacters) {
  // The table's fields point to function pointers, not to functions, so each callback needs a
  // named variable whose address can be taken.
  QW_FRU_open_write_f* open_write = journal_open_write;
  QW_FRU_write_f* write = journal_write;
  QW_FRU_close_f* close = journal_close;
  QW_FRU_table_s table{};
  table.version = 1;
  table.ffopwr = &open_write;
  table.ffwrit = &write;
  table.ffclos = &close;
  ASSERT_EQ(QW_SESSION_register_fru_2(&table), 0);
  QW_SESSION_start_o_s options;
  options.journal_file = "debugf_journal";
  ASSERT_EQ(QW_SESSION_start(&options), 0);
  // Drops whatever the kernel wrote while starting the session, so the searches below see only
  // what follows.
  g_journal.clear();

  debug_set_state(1, 1, 1, 1);
  CaptureStdout();
  debugf("tab\there\x7f!");
  EXPECT_EQ(GetCapturedStdout(), "tab\there\x7f!");
  EXPECT_EQ(SYSLOG_ask_contents(), "tab\there\x7f!");
  // Only the journal copy is changed: the tab and \x7f each become an underscore, giving
  // "tab_here_!". It is searched for rather than compared whole, because the kernel may write text
  // of its own around it.
  EXPECT_NE(g_journal.find("tab_here_!"), std::string::npos) << g_journal;
  debug_set_state(1, 0, 0, 0);
  debugf("not journalled");
  EXPECT_EQ(g_journal.find("not journalled"), std::string::npos);

  // The session ends while the callbacks are still registered, so the kernel can close its journal
  // through journal_close; only then does the empty table replace them.
  QW_SESSION_stop();
  QW_FRU_table_s none{};
  none.version = 1;
  QW_SESSION_register_fru_2(&none);
  // Without a journal the kernel's "not journalling" answer is expected: nothing is raised.
  debug_set_state(1, 0, 0, 1);
  debugf("no session");
}

std::vector<std::string> g_listing;
void record_listing(const char* text) { g_listing.emplace_back(text); }

TEST_F(DebugTracing, PrintLineGoesToEachLocation) {
  g_listing.clear();
  CaptureStdout();
  DEBUG_print_line(DEBUG_LOCATION_LISTING_WINDOW, "no window yet\n");  // no function stored: nothing
  DEBUG_print_line(DEBUG_LOCATION_STDOUT, "to stdout\n");
  DEBUG_print_line(DEBUG_LOCATION_SYSLOG, "to log\n");
  DEBUG_register_listing_window_print_fn(record_listing);
  // The listing function receives the line without its trailing newline, while standard output and
  // the log keep theirs.
  DEBUG_print_line(DEBUG_LOCATION_LISTING_WINDOW, "to listing\n");
  int location = DEBUG_LOCATION_LISTING_WINDOW;
  // DEBUG_print_fn takes the location by address and formats like printf before printing, so "%s
  // %d\n" reaches the listing as "formatted 3".
  DEBUG_print_fn(&location, "%s %d\n", "formatted", 3);
  location = DEBUG_LOCATION_STDOUT;
  DEBUG_print_fn(&location, "%05d\n", 12);
  EXPECT_EQ(GetCapturedStdout(), "to stdout\n00012\n");
  EXPECT_EQ(SYSLOG_ask_contents(), "to log\n");
  EXPECT_EQ(g_listing, (std::vector<std::string>{"to listing", "formatted 3"}));

  // Neither value is one of the three locations. ADD_FAILURE records a failure without leaving the
  // loop, so -1 is still tried if 3 is wrongly accepted.
  for (int bad : {3, -1}) {
    try {
      DEBUG_print_line(bad, "x\n");
      ADD_FAILURE() << "location " << bad << " accepted";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
      EXPECT_EQ(e.askMessage(), "Unknown location " + std::to_string(bad));
    }
  }
}

TEST(DebugBasename, PartAfterTheLastBackslash) {
  struct Case {
    const char* path;
    const char* base;
  };
  // Only a backslash separates. A path without one comes back whole, even with forward slashes in
  // it, and a path ending in one gives an empty text.
  for (Case c : {Case{"C:\\parts\\model.prt", "model.prt"}, Case{"model.prt", "model.prt"}, Case{"dir\\", ""},
                 Case{"/unix/style/path", "/unix/style/path"}, Case{"", ""}}) {
    EXPECT_STREQ(DEBUG_ask_basename(c.path), c.base) << c.path;
  }
  // The text is three characters long, a, backslash and b, so the part after the backslash starts
  // at offset 2.
  const char* path = "a\\b";
  EXPECT_EQ(DEBUG_ask_basename(path), path + 2);  // points into the caller's text
}

// All four hooks write to the same vector, so the test can check the order of calls across hooks
// as well as their arguments.
std::vector<std::string> g_browser;
void browser_clear(int id) { g_browser.push_back("clear " + std::to_string(id)); }
void browser_add(int id, unsigned a, unsigned b, const char* text) {
  g_browser.push_back("add " + std::to_string(id) + " " + std::to_string(a) + " " + std::to_string(b) + " " + text);
}
void browser_start(int id) { g_browser.push_back("start " + std::to_string(id)); }
void browser_end(int id) { g_browser.push_back("end " + std::to_string(id)); }

TEST_F(DebugTracing, UpdateBrowserHooksAreCalledOnlyWhenStored) {
  g_browser.clear();
  DEBUG_update_browser_clear(1);
  DEBUG_update_browser_add(1, 2, 3, "ignored");
  DEBUG_update_browser_start(1);
  DEBUG_update_browser_end(1);
  EXPECT_TRUE(g_browser.empty());
  DEBUG_register_update_browser(browser_clear, browser_add, browser_start, browser_end);
  DEBUG_update_browser_clear(4);
  // 4000000000 is above 2147483647, the largest 32-bit int, so it would come out negative if it
  // passed through a signed int on the way to the hook.
  DEBUG_update_browser_add(5, 6u, 4000000000u, "feature");
  DEBUG_update_browser_start(7);
  DEBUG_update_browser_end(8);
  EXPECT_EQ(g_browser, (std::vector<std::string>{"clear 4", "add 5 6 4000000000 feature", "start 7", "end 8"}));
  // Null hooks take the stored ones away again: the call with 9 adds nothing and the count stays
  // at 4.
  DEBUG_register_update_browser(nullptr, nullptr, nullptr, nullptr);
  DEBUG_update_browser_start(9);
  EXPECT_EQ(g_browser.size(), 4u);
}

TEST_F(DebugTracing, UntestedRoutineNotesFollowTheSwitchAndCheckingLevel) {
  const char* kNote = "This routine had not previously been tested, please contact owner named below\n+++ ";
  const char* kStdout = "passing through previously untested routine - see system_log\n";
  CaptureStdout();
  // The switch has not been set since the state was reset, so the call leaves no trace in either
  // place.
  qk_misc_untested("owner off");
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(SYSLOG_ask_contents(), "");

  DEBUG_set_enabled(true);
  // With the switch on, level 0 writes the note to the log only; level 1 below adds the short line
  // on standard output.
  MACH__checking_level = 0;
  CaptureStdout();
  qk_misc_untested("J. Owner");
  EXPECT_EQ(GetCapturedStdout(), "");
  std::string log = SYSLOG_ask_contents();
  // Searching backwards from position 0 can only match at 0, so this checks that the log starts
  // with the text.
  EXPECT_EQ(log.rfind("Note from ", 0), 0u) << log;
  EXPECT_NE(log.find(std::string(kNote) + "J. Owner\n"), std::string::npos) << log;

  SYSLOG_clear();
  MACH__checking_level = 1;
  // A counted text: its length first, then the characters packed from the next element on.
  int counted[4] = {5, 0, 0, 0};
  // The eight characters fill elements 1 and 2, but the stored length is 5: the note must end at
  // "ABCDE", and "FGH" must not appear.
  std::memcpy(&counted[1], "ABCDEFGH", 8);
  CaptureStdout();
  qk_misc_ftn_untested(counted);
  EXPECT_EQ(GetCapturedStdout(), kStdout);
  log = SYSLOG_ask_contents();
  EXPECT_NE(log.find(std::string(kNote) + "ABCDE\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("ABCDEF"), std::string::npos);

  // The checking level is still 1 here, so this shows that the switch alone silences the note.
  DEBUG_set_enabled(false);
  SYSLOG_clear();
  qk_misc_ftn_untested(counted);
  EXPECT_EQ(SYSLOG_ask_contents(), "");
}

}  // namespace

namespace {

// Clears the forced failures, the data management flag and the session check both before and after
// each test. They are process-wide, and one left behind would make a later world check fail.
class DebugWorldCheck : public testing::Test {
 protected:
  void SetUp() override {
    WORLD_CHECKS_reset();
    RTENV_set_qkmanager_active(false);
    DEBUG_register_session_check_world_fn(nullptr);
    SYSLOG_clear();
  }
  void TearDown() override {
    WORLD_CHECKS_reset();
    RTENV_set_qkmanager_active(false);
    DEBUG_register_session_check_world_fn(nullptr);
    s_session_checks = 0;
  }
  // The error the world check raises, as the severe error it must be.
  static Kora::Error::Severe Failure() {
    // Severe is caught first because the handler for std::exception would also take it if it
    // derives from that. The other two ways out record a test failure and return a code 0 error,
    // so the caller's comparisons still have an object to work on.
    try {
      DEBUG_do_all_world_checks();
    } catch (const Kora::Error::Severe& e) {
      return e;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a severe error: " << e.what();
      return Kora::Error::Severe(0, e.what());
    }
    ADD_FAILURE() << "the world check passed";
    return Kora::Error::Severe(0, "");
  }
  // An error carries the places it passed through; a substring match on the file name keeps the
  // result independent of the build's path prefix.
  static bool StampedHere(const Kora::Error::Exception& e) {
    for (const auto& place : e.askSourcePlaces()) {
      if (place.file.find("debug_tracing.cpp") != std::string::npos) return true;
    }
    return false;
  }
  static inline int s_session_checks = 0;
  static void SessionCheck() { ++s_session_checks; }
};

TEST_F(DebugWorldCheck, SoundWorldPassesAndSkipsDataManagementWhenInactive) {
  Kora::Pdm::SetDebugServiceAnswer(false);  // would fail, but is not asked
  Kora::Pdm::SetPlmObjectToOMObjectMapFailure(true);
  DEBUG_register_session_check_world_fn(SessionCheck);
  EXPECT_NO_THROW(DEBUG_do_all_world_checks()) << SYSLOG_ask_contents();
  EXPECT_EQ(Kora::Pdm::AskDebugServiceCheckCount(), 0);
  EXPECT_EQ(s_session_checks, 1);
}

TEST_F(DebugWorldCheck, HostCheckFailuresComeBackSevereAndStamped) {
  struct Case {
    const char* what;
    void (*fail)();
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"update", [] { UPDATE_set_check_world_failure(true); }, ERROR_CODE_INTERNAL, "UPDATE_check_world failed"},
      {"text", [] { TEXT_mm_set_validate_failure(true); }, ERROR_CODE_INTERNAL, "TEXT_mm_validate_freed failed"},
      {"jt", [] { Kora::Part::SetValidateLoadJtOperationsFailure(true); }, ERROR_CODE_INTERNAL,
       "ValidateLoadJtOperations failed"},
      {"session", [] { DEBUG_register_session_check_world_fn([] { throw std::runtime_error("session leak"); }); },
       ERROR_CODE_STANDARD_EXCEPTION, "session leak"},
  };
  for (const Case& c : cases) {
    // Clears the failure forced by the previous case, which could otherwise be raised in place of
    // the one under test.
    WORLD_CHECKS_reset();
    DEBUG_register_session_check_world_fn(nullptr);
    c.fail();
    CRT_set_heap_check_answer(-6);  // not reached: the heap check runs only after the others pass
    Kora::Error::Severe e = Failure();
    EXPECT_EQ(e.askCode(), c.code) << c.what;
    EXPECT_EQ(e.askMessage(), c.message) << c.what;
    EXPECT_TRUE(StampedHere(e)) << c.what;
  }
}

TEST_F(DebugWorldCheck, DataManagementChecksWhenActive) {
  RTENV_set_qkmanager_active(true);
  DEBUG_do_all_world_checks();
  EXPECT_EQ(Kora::Pdm::AskDebugServiceCheckCount(), 1);
  EXPECT_FALSE(Kora::Pdm::AskDebugServiceLastDeep());
  // One conditional formatting item is what turns the next service check from shallow to deep.
  Kora::Pdm::ConditionalFormattingSetItemCount(1);
  DEBUG_do_all_world_checks();
  EXPECT_TRUE(Kora::Pdm::AskDebugServiceLastDeep());

  struct Case {
    void (*fail)();
    int code;
    const char* message;
  };
  const Case cases[] = {
      {[] { Kora::Pdm::SetDebugServiceAnswer(false); }, ERROR_CODE_INTERNAL, "IDebugService::CheckWorld failed"},
      {[] { PART_set_incomplete_modification_data(7, {42}); }, 580098,
       "OM check world failed - see log file for details"},
      {[] { Kora::Pdm::SetPlmObjectToOMObjectMapFailure(true); }, 580098,
       "OM check world failed on PlmObjectToOMObjectMap - see log file for details"},
      {[] { Kora::Pdm::SetPlmObjectToDeletedModelElementMapFailure(true); }, 580098,
       "OM check world failed on PlmObjectToDeletedModelElementMap - see log file for details"},
  };
  // Three of the four cases share code 580098, so the message is what tells them apart. The data
  // management flag set at the top stays on for all of them.
  for (const Case& c : cases) {
    WORLD_CHECKS_reset();
    c.fail();
    Kora::Error::Severe e = Failure();
    EXPECT_EQ(e.askCode(), c.code) << c.message;
    EXPECT_EQ(e.askMessage(), c.message);
    EXPECT_TRUE(StampedHere(e)) << c.message;
  }
  // Modification data of another kind are not the check's business.
  WORLD_CHECKS_reset();
  // The same tag 42 under kind 7 failed above; under kind 3 the check must simply not throw.
  PART_set_incomplete_modification_data(3, {42});
  DEBUG_do_all_world_checks();
}

TEST_F(DebugWorldCheck, HeapCheckRunsLast) {
  CRT_set_heap_check_answer(-6);
  Kora::Error::Severe e = Failure();
  EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
  EXPECT_EQ(e.askMessage(), "Windows heap validity check returned -6");
}

TEST_F(DebugWorldCheck, UndoMarksSetDuringTheCheckAreNotedOnlyWhileItRuns) {
  // Static because the session check is registered as a lambda without captures, which cannot
  // reach an ordinary local.
  static int mark_in_check = 0;
  DEBUG_register_session_check_world_fn([] { mark_in_check = UNDO_QK_set_mark(UNDO_QK_invisible, "in check"); });
  DEBUG_do_all_world_checks();
  ASSERT_GT(mark_in_check, 0);
  EXPECT_NE(SYSLOG_ask_contents().find("Creating undo mark " + std::to_string(mark_in_check) + " while checking world"),
            std::string::npos)
      << SYSLOG_ask_contents();

  // A failing check still unregisters the callback before the error goes on.
  DEBUG_register_session_check_world_fn([] {
    // The failure is armed only from inside the session check, so the test counts on the update
    // check running after it.
    mark_in_check = UNDO_QK_set_mark(UNDO_QK_invisible, "in failing check");
    UPDATE_set_check_world_failure(true);
  });
  Failure();
  // Removes the note that the failing check itself wrote, so that a match below could only come
  // from the later mark.
  SYSLOG_clear();
  int after = UNDO_QK_set_mark(UNDO_QK_invisible, "after");
  EXPECT_EQ(SYSLOG_ask_contents().find("while checking world"), std::string::npos);
  UNDO_QK_delete_all_marks();
  (void)after;
}

}  // namespace
