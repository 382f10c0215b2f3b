// The automation runtime's journal: records of calls (results read only on success, nested and
// paused calls left out), the text written and read back, replay onto the objects the replay
// makes, and the entry guard with the codes it returns.
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/select_object_list.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/toggles.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Kora::JAM::Call;
using Kora::JAM::Journal;
using Kora::JAM::JournalOperand;
using Kora::JAM::JournalRecord;
using Kora::JAM::OperandKind;
using Kora::JAM::OperandRole;

// A small journalled class made with the runtime's calls: "Make" creates a selection list,
// "Put" adds an object to a list and answers its size, "Note" takes one operand of each kind.
JAM_type_class_s* g_class = nullptr;
JAM_type_class_s* g_list_class = nullptr;
JAM_type_enum_s* g_enum = nullptr;

// g_class doubles as the mark that the descriptions exist, so the body runs once per process
// however many tests call it. Code that names g_class, g_list_class or g_enum outside Journalled
// has to call this first, since all three start as null.
void Describe() {
  if (g_class != nullptr) return;
  g_list_class = JAM_lookup_or_create_class("QVOpen.SelectObjectList");
  g_enum = JAM_lookup_or_create_enum("QVOpen.Test.HostJournal.Sides", 4);
  g_class = JAM_create_class("QVOpen.Test.HostJournal", "QVOpen.Object");
  JAM_add_enum_member(g_enum, "Left", 0);
  JAM_add_enum_member(g_enum, "Right", 1);
}

// Runs one journalled call in two steps: record opens the call and names its operands, then impl
// does the work. A Kora error raised by either step becomes the returned status, so callers
// compare codes instead of catching. If record raises, impl is not run.
template <class Record, class Impl>
int Journalled(Record&& record, Impl&& impl) {
  Describe();
  int status = 0;
  try {
    record();
    JAM_end_of_arguments();
    status = impl();
  } catch (const Kora::Error::Exception& error) {
    status = error.askCode();
  }
  // Placed after the catch so that a failed call is ended too, with its error code as status.
  // Result operands were registered as addresses before impl ran, and by now impl has filled them
  // if it succeeded.
  JAM_end_call(status);
  return status;
}

// Declared ahead because the two sides refer to each other: Make, Put and Note hand these
// functions to JAM_start_call, and the functions call Make, Put and Note again during a replay.
void ReplayMake(Call& call);
void ReplayPut(Call& call);
void ReplayNote(Call& call);

int Make(tag_t* list) {
  return Journalled(
      [&] {
        JAM_start_call(g_class, "Make", ReplayMake);
        JAM_this_implicit();
        JAM_result_tag(g_list_class, list, "list");
      },
      [&] {
        *list = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
        return 0;
      });
}

// In the record the operands are numbered in the order they are named here, counting "this": list
// is 0, object 1 and size 2. The replay test reads them by these numbers, so reordering the calls
// shifts its indexes.
int Put(tag_t list, tag_t object, int* size) {
  return Journalled(
      [&] {
        JAM_start_call(g_class, "Put", ReplayPut);
        JAM_this(list);
        JAM_in_tag(nullptr, &object, "object");
        JAM_result_int(size, "size");
      },
      [&] {
        // dynamic_cast of a null pointer gives null, so a tag without an object and an object of
        // another class both end in the one check below and the same error code.
        auto* typed = dynamic_cast<Kora::SELECT_OBJECT_list*>(TAG_ask_pointer_of_tag(list));
        if (typed == nullptr) ERROR_raise(__FILE__, __LINE__, Kora::SELECT_ERR_NOT_LIST, "no list");
        typed->Add(object);
        *size = typed->Size();
        return 0;
      });
}

// Fails with `code` when it is not 0.
int Note(int count, const tag_t* tags, const char* text, int side, double real, bool flag, int code, char** echo,
         double* twice) {
  // The record numbers the operands this 0, tags 1, text 2, side 3, real 4, flag 5, code 6, echo 7
  // and twice 8. The tests index the operands by these numbers, so a new operand belongs at the
  // end or the tests must follow.
  return Journalled(
      [&] {
        JAM_start_call(g_class, "Note", ReplayNote);
        JAM_set_javascript_method("noteAll");
        JAM_set_method_attributes(3);
        JAM_this_implicit();
        JAM_in_tag_array(g_list_class, count, tags, "tags");
        JAM_in_string(text, "text");
        JAM_in_enum(g_enum, &side, "side");
        JAM_in_double(&real, "real", 1);
        JAM_in_logical(&flag, "flag");
        JAM_in_int(&code, "code");
        JAM_result_string(echo, "echo");
        JAM_out_double(twice, "twice");
      },
      [&] {
        // Raised before echo and twice are written, so a failing call leaves the caller's
        // variables as they were. The null text check below matters as well, because the tests
        // pass a null text.
        if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Note fails");
        *echo = SM_string_copy(text != nullptr ? text : "(null)");
        *twice = 2 * real;
        return 0;
      });
}

// The indexes of a Call leave "this" out, unlike those of a JournalRecord: Make's list is cell 0
// here but operands[1] in its record. Calling Make again also journals the replayed call, which is
// where the records of a replay's outcome come from.
void ReplayMake(Call& call) { call.SetStatus(Make(call.ResultCell<tag_t>(0))); }
void ReplayPut(Call& call) { call.SetStatus(Put(call.ThisTag(), call.GetTag(0), call.ResultCell<int>(1))); }
// The indexes 0 to 7 follow the order of the operands in Note without its implicit "this", so tags
// is 0 and twice is 7. The two result cells give Note somewhere to write during a replay.
void ReplayNote(Call& call) {
  call.SetStatus(Note(call.GetTagArrayCount(0), call.GetTagArray(0), call.GetString(1), call.GetEnumValue(2),
                      call.GetDouble(3), call.GetLogical(4), call.GetInt(5), call.ResultCell<char*>(6),
                      call.ResultCell<double>(7)));
}

// Gives the code of the Kora error the action raises, or 0 when it raises nothing, so a comparison
// with 0 states success. Exceptions of other types are not caught and make the test fail.
int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

class JamJournal : public ::testing::Test {
 protected:
  // The journal is shared by the whole process, so without this the record counts and the indexes
  // from 0 used in the tests would include calls of earlier tests.
  void SetUp() override {
    Journal::Clear();
    SYSLOG_clear();
  }
};

TEST_F(JamJournal, ResultsAreReadOnlyWhenTheCallSucceeds) {
  const tag_t tags[] = {11, 0, 12};
  char* echo = nullptr;
  double twice = 0.0;
  ASSERT_EQ(Note(3, tags, "a", 1, 0.25, true, 0, &echo, &twice), 0);
  SM_free(echo);
  // Reset so that the check after the failing call can tell that the call wrote no text; the old
  // pointer was freed just above.
  echo = nullptr;
  // The sixth-from-last idea of this call is its code operand: 3520011 is raised inside Note,
  // caught in Journalled, and comes back both as the return value and as the status of the second
  // record.
  EXPECT_EQ(Note(0, nullptr, nullptr, 0, 1.0, false, 3520011, &echo, &twice), 3520011);
  EXPECT_EQ(echo, nullptr);

  ASSERT_EQ(Journal::Records().size(), 2u);
  const JournalRecord& ok = Journal::Records()[0];
  EXPECT_EQ(ok.javascript, "noteAll");
  EXPECT_EQ(ok.method_attributes, 3);
  EXPECT_EQ(ok.operands[1].tags, (std::vector<tag_t>{11, 0, 12}));
  // The enumeration operand was given as the number 1, and the record holds the member name that
  // Describe added for it.
  EXPECT_EQ(ok.operands[3].member, "Right");
  EXPECT_TRUE(ok.operands[7].has_value);
  EXPECT_EQ(ok.operands[7].text, "a");
  EXPECT_EQ(ok.operands[8].real, 0.5);
  const JournalRecord& failed = Journal::Records()[1];
  EXPECT_EQ(failed.status, 3520011);
  // A null text is marked by a flag of its own, which keeps it apart from an empty text. The two
  // results below carry no value because the status was not 0.
  EXPECT_TRUE(failed.operands[2].null_text);
  EXPECT_FALSE(failed.operands[7].has_value);
  EXPECT_FALSE(failed.operands[8].has_value);
}

TEST_F(JamJournal, NestedAndPausedCallsMakeNoRecord) {
  tag_t list = NULL_TAG;
  // A call made inside another call is part of the outer one.
  Describe();
  // Opened directly instead of through Journalled, so the call stays open while Make runs inside
  // it. Make's own start and end must balance, which leaves the depth at 1 afterwards.
  JAM_start_call(g_class, "Outer", nullptr);
  ASSERT_EQ(Make(&list), 0);
  EXPECT_EQ(Journal::OpenCallDepth(), 1);
  JAM_end_call(0);
  {
    Kora::JAM::JournalPauser pauser;
    pauser.Pause();
    EXPECT_TRUE(Kora::JAM::JournalPauser::IsJournalPaused());
    int size = 0;
    ASSERT_EQ(Put(list, list, &size), 0);
  }  // the pause ends with the pauser
  EXPECT_FALSE(Kora::JAM::JournalPauser::IsJournalPaused());
  // Three calls were made, but Make was nested in Outer and Put ran while paused, so one record
  // remains. Put still did its work and returned 0: a pause stops the recording, not the call.
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "Outer");

  // Recording with no call open is a fault of the caller.
  EXPECT_EQ(CodeOf([] { JAM_end_call(0); }), JAM_ERR_NO_OPEN_CALL);
  // The null address is of no consequence here: the missing open call is what gets reported.
  EXPECT_EQ(CodeOf([] { JAM_in_int(nullptr, "x"); }), JAM_ERR_NO_OPEN_CALL);
}

TEST_F(JamJournal, TextWrittenAndReadBackIsTheSameJournal) {
  const tag_t tags[] = {7, 8};
  char* echo = nullptr;
  double twice = 0.0;
  // Holds the characters that could break a quoted, line-based text: a quote, a backslash, a tab,
  // a newline and a control character. The space after \x07 is needed, because a hex escape would
  // otherwise take in the following "e" as another digit.
  const char* tricky = "quote \" back \\ tab \t line\n bell \x07 end";
  ASSERT_EQ(Note(2, tags, tricky, 0, 0.1 + 0.2, false, 0, &echo, &twice), 0);
  SM_free(echo);
  EXPECT_EQ(Note(-1, nullptr, nullptr, 5, -1e-300, true, 66, &echo, &twice), 66);  // no such member: ""
  tag_t list = NULL_TAG;
  ASSERT_EQ(Make(&list), 0);
  int size = 0;
  ASSERT_EQ(Put(list, list, &size), 0);

  const std::string text = Journal::WriteText();
  const std::vector<JournalRecord> read = Journal::ReadText(text);
  ASSERT_EQ(read.size(), Journal::Records().size());
  // Comparing the text of the records read with the first text checks every written field at once;
  // the lines below then look at single values that are easy to lose.
  EXPECT_EQ(Journal::WriteText(read), text);
  EXPECT_EQ(read[0].operands[2].text, tricky);
  // 0.1 + 0.2 is not the double nearest to 0.3, and printing it with few digits would read back as
  // 0.3. Exact equality therefore holds just when enough digits are written.
  EXPECT_EQ(read[0].operands[4].real, 0.1 + 0.2);  // exact
  EXPECT_EQ(read[0].operands[8].real, 2 * (0.1 + 0.2));
  // The negative count is kept as it was given, not turned into 0, so a replay can pass the same
  // value on.
  EXPECT_EQ(read[1].operands[1].length, -1);
  EXPECT_TRUE(read[1].operands[2].null_text);
  EXPECT_EQ(read[1].operands[4].real, -1e-300);
  EXPECT_FALSE(read[1].operands[7].has_value);
  EXPECT_EQ(read[1].status, 66);

  // Through a file.
  char path[] = "/tmp/jam_journal_test_XXXXXX";
  // mkstemp replaces the X characters in place, which is why path is a writable array, and it
  // creates the file. The descriptor is closed at once because the journal works by path.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  Journal::WriteFile(path);
  EXPECT_EQ(Journal::WriteText(Journal::ReadFile(path)), text);
  std::remove(path);
  // The file has just been removed, so this shows that a file that cannot be read is reported with
  // the same code as a malformed text.
  EXPECT_EQ(CodeOf([&] { Journal::ReadFile(path); }), JAM_ERR_BAD_JOURNAL);
}

// An object held by pointer has no tag to be written: it is written as the number of its first
// appearance, and a disposed or freed object's number is not given to one made later at its place.
TEST_F(JamJournal, TransientObjectsAreWrittenAsTheNumbersOfTheirFirstAppearance) {
  // These two variables serve for their addresses alone; their values are not used. One address
  // standing for several objects in turn is what the test is about.
  int place = 0;
  int other = 0;
  auto object = [](OperandRole role, const void* pointer) {
    JournalOperand o;
    o.role = role;
    o.kind = OperandKind::Object;
    o.has_value = true;
    o.pointer = pointer;
    return o;
  };
  auto call = [](std::vector<JournalOperand> operands, bool destroys_this) {
    JournalRecord r;
    r.class_name = "C";
    r.method = "m";
    r.operands = std::move(operands);
    r.destroys_this = destroys_this;
    r.ended = true;
    return r;
  };
  // The array's tags and pointers are parallel: at each position either a tag or a pointer is set.
  // Here that is &other, then tag 9, then &place.
  JournalOperand array = object(OperandRole::Out, nullptr);
  array.kind = OperandKind::ObjectArray;
  array.length = 3;
  array.tags = {NULL_TAG, 9, NULL_TAG};
  array.pointers = {&other, nullptr, &place};
  const std::vector<JournalRecord> records = {
      call({object(OperandRole::Result, &place)}, false), call({object(OperandRole::This, &place)}, true),
      call({object(OperandRole::Result, &place), object(OperandRole::In, nullptr), array}, false)};

  // The runtime freed the first result, and the allocator gave its place to the next one.
  JournalOperand renewed = object(OperandRole::Result, &other);
  // The address is the same as in the call before and no destroying call lies between them, so
  // this flag alone makes the writer give out p2 instead of repeating p1.
  renewed.renewed = true;
  EXPECT_NE(Journal::WriteText({call({object(OperandRole::Result, &other)}, false), call({renewed}, false)})
                .find("  result object \"\" \"\" 0 p2\n"),
            std::string::npos);

  // Traced through: &place appears first and becomes p1, and the second call destroys it. Its next
  // appearance is a new object, p2. In the array &other is new and becomes p3, tag 9 is written
  // plainly, and &place is p2 again. A null object is written as 0.
  const std::string text = Journal::WriteText(records);
  EXPECT_NE(text.find("  result object \"\" \"\" 0 p1\nend 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  this object \"\" \"\" 0 p1\n  destroy_this\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  result object \"\" \"\" 0 p2\n  in object \"\" \"\" 0 0\n"
                      "  out object_array \"\" \"\" 0 3 3 p3 9 p2\n"),
            std::string::npos)
      << text;
  const std::vector<JournalRecord> read = Journal::ReadText(text);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].operands[0].transient, 1);
  EXPECT_EQ(read[2].operands[0].transient, 2);
  EXPECT_EQ(read[2].operands[1].transient, 0);
  // The numbers come back in a list parallel to tags, with 0 at the position that holds a tag,
  // just as tags holds NULL_TAG where a number stands.
  EXPECT_EQ(read[2].operands[2].transients, (std::vector<int>{3, 0, 2}));
  EXPECT_EQ(read[2].operands[2].tags, (std::vector<tag_t>{NULL_TAG, 9, NULL_TAG}));
  EXPECT_EQ(Journal::WriteText(read), text);
}

TEST_F(JamJournal, TextThatIsNoJournalIsRefused) {
  const char* const bad[] = {
      "call \"C\" 0 \"m\"\n  this tag \"this\" \"\" 0 1\n",             // no end
      "  this tag \"this\" \"\" 0 1\nend 0\n",                           // outside a call
      "call \"C\" 0 \"m\"\n  in widget \"x\" \"\" 0 1\nend 0\n",          // unknown kind
      "call \"C\" 0 \"m\"\n  in int \"x\" \"\" 0 1x\nend 0\n",            // not a number
      "call \"C\" 0 \"m\"\n  in tag_array \"t\" \"\" 0 2 2 5\nend 0\n",   // fewer tags than counted
      "call \"C\" 0 \"m\"\n  in string \"s\" \"\" 0 \"open\nend 0\n",     // unclosed text
      "call \"C\" 4 \"m\"\nend 0\n",                                      // no such method type
      "call \"C\" 0 \"m\"\ncall \"C\" 0 \"n\"\nend 0\nend 0\n",           // a call inside a call
      "call \"C\" 0 \"m\"\n  shrug\nend 0\n",                             // unknown line
      "call \"C\" 0 \"m\"\n  this object \"this\" \"\" 0 p0\nend 0\n",    // no transient number 0
      "call \"C\" 0 \"m\"\n  this object \"this\" \"\" 0 px\nend 0\n",    // no number
  };
  for (const char* text : bad) {
    EXPECT_EQ(CodeOf([&] { Journal::ReadText(text); }), JAM_ERR_BAD_JOURNAL) << text;
  }
  // An empty text is a valid journal with no records, not a malformed one.
  EXPECT_TRUE(Journal::ReadText("").empty());
}

TEST_F(JamJournal, ReplayActsOnTheObjectsTheReplayMakes) {
  tag_t list = NULL_TAG;
  ASSERT_EQ(Make(&list), 0);
  // Made straight from the factory, so no record tells of its creation. The replay cannot make it
  // again and has to pass its tag through unchanged.
  const tag_t first = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  int size = 0;
  ASSERT_EQ(Put(list, first, &size), 0);
  ASSERT_EQ(Put(list, list, &size), 0);  // the list itself, a made object, as an argument
  EXPECT_EQ(Put(first + 100000, first, &size), Kora::SELECT_ERR_NOT_LIST);
  // A copy, because clearing the journal below would empty the records themselves.
  const std::vector<JournalRecord> recorded = Journal::Records();

  Journal::Clear();
  // Going through the text first shows that a replay needs nothing beyond what the text holds,
  // such as the original result addresses.
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(Journal::ReadText(Journal::WriteText(recorded)));
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0, 0, Kora::SELECT_ERR_NOT_LIST}));
  ASSERT_EQ(outcome.records.size(), 4u);
  // Operand 1 of Make's record is its result, the new list. The next checks show that this tag
  // replaced the recorded one both as "this" of the first Put and as the argument of the second.
  const tag_t replayed = static_cast<tag_t>(outcome.records[0].operands[1].integer);
  ASSERT_NE(replayed, list);
  EXPECT_EQ(outcome.records[1].operands[0].integer, replayed);
  EXPECT_EQ(outcome.records[2].operands[1].integer, replayed);
  auto* made = dynamic_cast<Kora::SELECT_OBJECT_list*>(TAG_ask_pointer_of_tag(replayed));
  ASSERT_NE(made, nullptr);
  // The first element is the object made outside the journal, kept by its own tag; the second is
  // the replayed list, which was added to itself.
  EXPECT_EQ(made->GetObjects(), (std::vector<tag_t>{first, replayed}));
  EXPECT_EQ(outcome.records[2].operands[2].integer, 2);
  // The recorded list is left as it was.
  EXPECT_EQ(dynamic_cast<Kora::SELECT_OBJECT_list*>(TAG_ask_pointer_of_tag(list))->Size(), 2);

  // A member that nothing can replay is a status of its own; the replay goes on.
  JournalRecord unknown;
  unknown.class_name = "QVOpen.Test.NoSuchClass";
  unknown.method = "Missing";
  unknown.ended = true;
  const Kora::JAM::ReplayOutcome second = Journal::Replay({unknown, recorded[0]});
  // Two statuses but one record: the first call had nothing to run and so recorded nothing, while
  // Make was run and journalled. Statuses and records therefore need not line up by index.
  EXPECT_EQ(second.statuses, (std::vector<int>{JAM_ERR_NO_REPLAY, 0}));
  EXPECT_EQ(second.records.size(), 1u);
}

TEST_F(JamJournal, ACallRecordReadsItsOperandsByKind) {
  Call call;
  call.AddTagArray({5}, -1, nullptr);
  int counted = 3;
  // The length says 2 and the referenced count says 3; the checks below expect 3. In the operand
  // above there is no reference and the length is -1, which counts as 1.
  call.AddTagArray({1, 2, 3}, 2, &counted);
  call.AddInt(4);
  // A negative recorded length counts one element; a count reference wins over the length.
  EXPECT_EQ(call.GetTagArrayCount(0), 1);
  EXPECT_EQ(call.GetTagArrayCount(1), 3);
  // Operand 2 is an integer given as input, so it can be read neither as a double nor as a result
  // cell. Index 3 lies past the last of the three operands. All of these give one code.
  EXPECT_EQ(CodeOf([&] { call.GetDouble(2); }), JAM_ERR_CALL_OPERAND);
  EXPECT_EQ(CodeOf([&] { call.GetInt(3); }), JAM_ERR_CALL_OPERAND);
  EXPECT_EQ(CodeOf([&] { call.ResultCell<int>(2); }), JAM_ERR_CALL_OPERAND);
  // An empty array long enough for the count it hands on.
  Call empty;
  // A length of -4 counts as one element although the array is empty, so element 0 has to be
  // readable and holds NULL_TAG.
  empty.AddTagArray({}, -4, nullptr);
  ASSERT_NE(empty.GetTagArray(0), nullptr);
  EXPECT_EQ(empty.GetTagArray(0)[0], NULL_TAG);
}

// ---- Entry guard ---------------------------------------------------------------------------------

TEST_F(JamJournal, TheGuardTurnsEscapingFailuresInto65) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int status;
  };
  const std::vector<Case> cases = {
      {"a status", [] { return 42; }, 42},
      {"an internal error", []() -> int { ERROR_internal(__FILE__, __LINE__, "broken"); }, JAM_GUARD_STATUS},
      {"a standard exception", []() -> int { throw std::runtime_error("std"); }, JAM_GUARD_STATUS},
      {"an exception of no standard type", []() -> int { throw 7; }, JAM_GUARD_STATUS},
      {"a machine fault",
       [] {
         // If the signal handler simply returned, the body would answer 0 and this case would
         // fail; the expected status needs the guard to take control away from here.
         std::raise(SIGSEGV);
         return 0;
       },
       JAM_GUARD_STATUS},
  };
  // With a null new action, sigaction just reports the current handler, which is kept for the
  // comparison at the end.
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  for (const Case& c : cases) {
    Journal::Clear();
    // The failure leaves the call it happened in open; the guard ends it with 65.
    const int status = JAM_wnt_guard([&] {
      JAM_start_call(nullptr, "Guarded", nullptr);
      const int inner = c.body();
      // Reached just in the case that returns 42. The other four leave by an exception or a
      // signal, with the call still open.
      JAM_end_call(inner);
      return inner;
    });
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(Journal::OpenCallDepth(), 0) << c.what;
    ASSERT_EQ(Journal::Records().size(), 1u) << c.what;
    EXPECT_EQ(Journal::Records()[0].ended_by_guard, c.status == JAM_GUARD_STATUS) << c.what;
    EXPECT_EQ(Journal::Records()[0].status, c.status) << c.what;
  }
  // The journal is cleared at the start of each pass, so record 0 is that of the last case, the
  // machine fault.
  EXPECT_NE(Journal::FormatRecord(Journal::Records()[0]).find("guard 65\n"), std::string::npos);
  // Once the guard is gone, the fault handlers are those from before.
  struct sigaction now {};
  sigaction(SIGSEGV, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);
}

TEST_F(JamJournal, AGuardThatTakesNothingLetsTheFailureGoOn) {
  // The setting outlives the test, so it is put back below. EXPECT_THROW does not leave the test
  // when it fails, and the line that restores it is still reached.
  JAM_set_guard_takes_exceptions(false);
  EXPECT_THROW(JAM_wnt_guard([]() -> int { ERROR_raise(__FILE__, __LINE__, 3520011, "x"); }),
               Kora::Error::Exception);
  JAM_set_guard_takes_exceptions(true);
  EXPECT_EQ(Journal::OpenCallDepth(), 0);
}

// Internal errors and failed assertions count as exceptions for the guard, while an ordinary code
// such as 3520011 does not, nor does 65, the guard's own status. With rethrow-all on, 3520011
// counts too; the switch is global and is turned off again.
TEST(JamGuard, WhichCodesGoOnToTheGuard) {
  EXPECT_TRUE(JAM_had_exception(ERROR_CODE_INTERNAL));
  EXPECT_TRUE(JAM_had_exception(ERROR_CODE_ASSERTION));
  EXPECT_FALSE(JAM_had_exception(3520011));
  EXPECT_FALSE(JAM_had_exception(65));
  JAM_set_rethrow_all(true);
  EXPECT_TRUE(JAM_had_exception(3520011));
  JAM_set_rethrow_all(false);
}

// The second argument is the state the caller needs, not one to be set: with the toggle "On",
// asking for "Off" raises and asking for "On" passes. The manager is shared, so the toggle stays
// "Off" after the test.
TEST(JamGuard, TheToggleTestNamesTheStateItNeeds) {
  auto& toggles = Kora::Toggles::FeatureToggleManager::GetInstance();
  toggles.SetState("Test_JamHostToggle", "On");
  EXPECT_EQ(CodeOf([] { JAM_check_toggle_state("Test_JamHostToggle", "Off"); }), JAM_ERR_TOGGLE_STATE);
  EXPECT_EQ(CodeOf([] { JAM_check_toggle_state("Test_JamHostToggle", "On"); }), 0);
  toggles.SetState("Test_JamHostToggle", "Off");
  EXPECT_EQ(CodeOf([] { JAM_check_toggle_state("Test_JamHostToggle", "Off"); }), 0);
}

}  // namespace
