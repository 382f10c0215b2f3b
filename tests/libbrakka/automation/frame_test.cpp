// The call frame on the sample classes: the journal records of calls, failures ending their
// record with the code, replay, class initialisation, property owners and builders.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/part.h>
#include <kora/property.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/toggles.h>
#include <kora/ustring.h>

#include <clocale>
#include <memory>
#include <string>

#include "sample_automation.h"

namespace {

using Kora::JAM::Journal;
using Kora::JAM::JournalRecord;
using Kora::JAM::OperandKind;
using Kora::JAM::OperandRole;
using sample::SampleBuilder;

// Gives each test a new part, two objects to pass as components, and an empty journal and system
// log. Records can then be counted from zero, while class descriptions, toggles and the locale
// last for the whole process and need care in the tests that touch them.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter outlives the fixture objects, so parts made in one process get different names:
    // frame_test_part_1, then frame_test_part_2 and so on.
    static int parts = 0;
    part_ = PART_create(("frame_test_part_" + std::to_string(++parts)).c_str(), PART_UNITS_MM);
    // Two objects of the part to hand over as components.
    first_ = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
    // Selection lists serve as components here simply because they are objects with tags, and
    // their contents play no part.
    second_ = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
    // Cleared last, so nothing done during the set-up can show up in a test's records or log.
    Journal::Clear();
    SYSLOG_clear();
  }

  // Makes a builder through the journalled entry point, so the journal holds one creation record
  // afterwards. Tests that count records from zero clear the journal again.
  SampleBuilder* Create(tag_t* made = nullptr) {
    // The null tag in the middle is deliberate: the journal must show it as 0 in an array of
    // three, while the builder's list must drop it and hold two objects.
    const tag_t tags[] = {first_, NULL_TAG, second_};
    tag_t builder = NULL_TAG;
    // EXPECT is used because ASSERT needs a function returning void. If the creation fails the
    // system log is shown and the caller gets a null pointer.
    EXPECT_EQ(XJA_SAMPLE_COLLECTION_create_sample_builder(part_, 3, tags, &builder), 0) << SYSLOG_ask_contents();
    if (made != nullptr) *made = builder;
    return dynamic_cast<SampleBuilder*>(TAG_ask_pointer_of_tag(builder));
  }

  // Turns a tag into the decimal text that the journal and the autotest print use.
  static std::string T(tag_t tag) { return std::to_string(tag); }

  tag_t part_ = NULL_TAG;
  tag_t first_ = NULL_TAG;
  tag_t second_ = NULL_TAG;
};

// Follows a creation, two setters and two getters, and compares the journal as one text, so a
// missing, extra or misplaced record fails the test.
TEST_F(FrameTest, CallsMakeTheirJournalRecordsInOrder) {
  tag_t tag = NULL_TAG;
  SampleBuilder* builder = Create(&tag);
  ASSERT_NE(builder, nullptr);
  // The quotes inside the name check the escaping: the journal must write each one with a
  // backslash, while the getter must return them as given.
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Name(builder, "Frame \"one\""), 0);
  char* name = nullptr;
  ASSERT_EQ(XJA_SAMPLE_BUILDER_get_Name(builder, &name), 0);
  EXPECT_STREQ(name, "Frame \"one\"");
  // The getter's string belongs to the caller and is released with SM_free.
  SM_free(name);
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_DisplayMode(builder, sample::JA_SAMPLE_BUILDER_Full), 0);
  Kora::SELECT_OBJECT_list* list = nullptr;
  ASSERT_EQ(XJA_SAMPLE_BUILDER_get_Objects(builder, &list), 0);
  // Three tags went in as first_, null and second_. The list keeps the two real objects in their
  // order.
  EXPECT_EQ(list->GetObjects(), (std::vector<tag_t>{first_, second_}));

  // The builder's defaults were set under a pause: the creation is the only record before the setter.
  const std::string expected =
      "call \"QVOpen.Test.SampleCollection\" 0 \"CreateSampleBuilder\"\n"
      "  this tag \"this\" \"\" 0 " + T(part_) + "\n"
      "  in tag_array \"componenttags\" \"QVOpen.QVObject\" 0 3 3 " + T(first_) + " 0 " + T(second_) + "\n"
      "  result tag \"builder\" \"QVOpen.Test.SampleBuilder\" 0 " + T(tag) + "\n"
      "  arguments_end\n"
      "end 0\n"
      "call \"QVOpen.Test.SampleBuilder\" 2 \"Name\"\n"
      "  this object \"this\" \"\" 0 " + T(tag) + "\n"
      "  in string \"name\" \"\" 0 \"Frame \\\"one\\\"\"\n"
      "  arguments_end\n"
      "end 0\n"
      "call \"QVOpen.Test.SampleBuilder\" 1 \"Name\"\n"
      "  this object \"this\" \"\" 0 " + T(tag) + "\n"
      "  result string \"name\" \"\" 0 \"Frame \\\"one\\\"\"\n"
      "  arguments_end\n"
      "end 0\n"
      "call \"QVOpen.Test.SampleBuilder\" 2 \"DisplayMode\"\n"
      "  javascript \"SetDisplaymode\"\n"
      "  this object \"this\" \"\" 0 " + T(tag) + "\n"
      "  in enum \"displaymode\" \"QVOpen.Test.SampleBuilder.Modes\" 0 2 \"Full\"\n"
      "  arguments_end\n"
      "end 0\n"
      "call \"QVOpen.Test.SampleBuilder\" 1 \"Objects\"\n"
      "  this object \"this\" \"\" 0 " + T(tag) + "\n"
      "  result object \"objects\" \"QVOpen.SelectQVObjectList\" 0 " + T(list->askTag()) + "\n"
      "  arguments_end\n"
      "end 0\n";
  EXPECT_EQ(Journal::WriteText(), expected);
  EXPECT_EQ(builder->m_count, 3);
  EXPECT_EQ(builder->m_mode, sample::JA_SAMPLE_BUILDER_Full);
}

// Drives one wrapper through codes on both sides of the reporting limit and through a standard
// exception. The record must be ended by the wrapper with the status that the caller receives.
TEST_F(FrameTest, FailingCallsEndTheirRecordWithTheCode) {
  SampleBuilder* builder = Create();
  // The number of reported assertions is a running count, so it is read before the failures and
  // compared afterwards. Handled errors may not raise it.
  const int assertions = ERROR_ask_reported_assertions();
  struct Case {
    int code;
    int status;
    // Whether the system log must hold a "*** Error" line for the status.
    bool reported;
  };
  const Case cases[] = {
      {3520011, 3520011, true},                           // a host error above 65: reported
      {66, 66, true},                                     // just above the limit
      {65, 65, false},                                    // at the limit: returned without report
      {60, 60, false},                                    //
      {-1, ERROR_CODE_STANDARD_EXCEPTION, false},         // a standard exception, converted
  };
  for (const Case& c : cases) {
    // Both logs are emptied for each case, so record 0 and the log text belong to the current code
    // and not to the one before.
    Journal::Clear();
    SYSLOG_clear();
    // The returned status equals the code passed in except for -1, where the sample throws a
    // standard exception and the wrapper converts it to its own code.
    EXPECT_EQ(XJA_SAMPLE_BUILDER_Fail(builder, c.code), c.status) << c.code;
    ASSERT_EQ(Journal::Records().size(), 1u);
    const JournalRecord& record = Journal::Records()[0];
    EXPECT_TRUE(record.ended);
    // False means the wrapper ended the record itself and the guard around the entry point had
    // nothing left to close.
    EXPECT_FALSE(record.ended_by_guard);
    EXPECT_EQ(record.status, c.status);
    const std::string log = SYSLOG_ask_contents();
    // For 66 the line must be present and for 65 it must be absent, which places the limit exactly
    // between the two.
    EXPECT_EQ(log.find("*** Error " + std::to_string(c.status)) != std::string::npos, c.reported) << log;
    if (c.reported) {
      // The wrapper catches as a handler of kind 2 and ends its catch with that kind.
      EXPECT_NE(log.find("ja_test_sample_builder_jam"), std::string::npos) << log;
      // The line break inside the searched text ties the two messages together: the "handled at"
      // line must directly follow the one naming the handler kind.
      EXPECT_NE(log.find("(handler kind 2)\n    handled at ja_test_sample_builder_jam"), std::string::npos) << log;
    }
  }
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions);
}

TEST_F(FrameTest, AnErrorThatGoesOnToTheGuardEndsItsRecordFirst) {
  SampleBuilder* builder = Create();
  Journal::Clear();
  // An internal error is never absorbed: the entry point's guard takes it.
  EXPECT_EQ(XJA_SAMPLE_BUILDER_Fail(builder, ERROR_CODE_INTERNAL), JAM_GUARD_STATUS);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_TRUE(Journal::Records()[0].ended);
  // The caller receives the guard's status, but the record keeps ERROR_CODE_INTERNAL, because the
  // wrapper ended it before passing the error on.
  EXPECT_FALSE(Journal::Records()[0].ended_by_guard);
  EXPECT_EQ(Journal::Records()[0].status, ERROR_CODE_INTERNAL);
  // A depth left above zero would make later calls look nested inside this one, and they would not
  // be journalled.
  EXPECT_EQ(Journal::OpenCallDepth(), 0);

  // Through the journalled interface there is no guard: the error reaches the caller, and the
  // journal is left with no call open, so the next call is journalled again.
  auto* journalled =
      Kora::Automation::JournalledInterface<sample::TestSampleBuilder_Interface>("QVOpen.Test.SampleBuilder");
  // With this switch even an ordinary host error leaves the wrapper as an exception. The setting
  // is global and is turned off straight after the call. EXPECT_THROW goes on after a failure, so
  // the reset is still reached.
  JAM_set_rethrow_all(true);
  EXPECT_THROW(journalled->Fail(builder, 3520011), Kora::Error::Exception);
  JAM_set_rethrow_all(false);
  EXPECT_EQ(Journal::OpenCallDepth(), 0);
  EXPECT_EQ(Journal::Records().back().status, 3520011);
  EXPECT_EQ(journalled->set_Count(builder, 4), 0);
  // The three records since the clearing are the internal error, the rethrown error and the
  // set_Count call that proves the journal still works.
  EXPECT_EQ(Journal::Records().size(), 3u);
}

// The sample raises a machine fault for -2. Unlike with the errors above, the wrapper never gets
// to end its record, so the guard does it and writes its own status there.
TEST_F(FrameTest, AMachineFaultInAnImplementationReturns65) {
  SampleBuilder* builder = Create();
  Journal::Clear();
  EXPECT_EQ(XJA_SAMPLE_BUILDER_Fail(builder, -2), JAM_GUARD_STATUS);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_TRUE(Journal::Records()[0].ended_by_guard);
  EXPECT_EQ(Journal::Records()[0].status, JAM_GUARD_STATUS);
  EXPECT_EQ(Journal::OpenCallDepth(), 0);
  // After the fault the builder must still be usable and the call depth back to zero, which an
  // ordinary setter shows.
  EXPECT_EQ(XJA_SAMPLE_BUILDER_set_Count(builder, 2), 0);
  EXPECT_EQ(builder->m_count, 2);
}

// The marker 12345 must still be there after the refusal. A caller can therefore rely on its
// variable being untouched when the part is null.
TEST_F(FrameTest, ANullPartIsRefusedBeforeTheResultIsWritten) {
  tag_t builder = 12345;
  EXPECT_EQ(XJA_SAMPLE_COLLECTION_create_sample_builder(NULL_TAG, 0, nullptr, &builder), 3520011);
  EXPECT_EQ(builder, 12345u);
  ASSERT_EQ(Journal::Records().size(), 1u);
  // The refusal comes from inside the journalled call, so it leaves a record with the same code
  // that the caller gets.
  EXPECT_EQ(Journal::Records()[0].status, 3520011);
  EXPECT_FALSE(Journal::Records()[0].operands.back().has_value);  // no result read from a failed call
}

TEST_F(FrameTest, TheClassToggleIsTestedAfterTheArguments) {
  // Switching the legacy toggle on makes the class unavailable. The toggle manager is shared by
  // the whole process, so the toggle is set back to "Off" below.
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Test_SampleAutomationLegacy", "On");
  tag_t builder = 777;
  EXPECT_EQ(XJA_SAMPLE_COLLECTION_create_sample_builder(part_, 0, nullptr, &builder), JAM_ERR_TOGGLE_STATE);
  EXPECT_EQ(builder, 777u);
  ASSERT_EQ(Journal::Records().size(), 1u);
  // The record has its arguments complete although the call was refused. Testing the toggle any
  // earlier would leave this flag false.
  EXPECT_TRUE(Journal::Records()[0].arguments_ended);
  EXPECT_EQ(Journal::Records()[0].status, JAM_ERR_TOGGLE_STATE);
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Test_SampleAutomationLegacy", "Off");
  // The same call succeeds once the toggle is off, so the toggle was the sole reason for the
  // refusal.
  EXPECT_EQ(XJA_SAMPLE_COLLECTION_create_sample_builder(part_, 0, nullptr, &builder), 0);
}

TEST_F(FrameTest, AClassIsDescribedOnceOnItsFirstJournalledCall) {
  // Run on its own (as ctest does), the class is not described yet; after other tests of the
  // same process it is, and then no call may describe it again.
  const bool fresh = !sample::g_sample_builder_binding.initialised;
  // The counter may already be at one from earlier tests. It is read here so the final check can
  // demand one description in a fresh process and no new one otherwise.
  const int descriptions = sample::g_sample_builder_descriptions;
  tag_t tag = NULL_TAG;
  const tag_t tags[] = {first_};
  // The JAX_ form goes straight to the implementation. Making the builder this way keeps the class
  // undescribed for the checks that follow.
  ASSERT_EQ(sample::JAX_SAMPLE_COLLECTION_create_sample_builder(part_, 1, tags, &tag), 0);
  auto* builder = dynamic_cast<SampleBuilder*>(TAG_ask_pointer_of_tag(tag));
  // The unjournalled interface reaches the implementation without class initialisation or record.
  auto* unjournalled =
      Kora::Automation::UnjournalledInterface<sample::TestSampleBuilder_Interface>("QVOpen.Test.SampleBuilder");
  ASSERT_EQ(unjournalled->set_Count(builder, 9), 0);
  EXPECT_EQ(builder->m_count, 9);
  // In a fresh process the flag must still be false after the creation and the unjournalled
  // setter. In a used one it was true before and stays so.
  EXPECT_EQ(sample::g_sample_builder_binding.initialised, !fresh);
  EXPECT_TRUE(Journal::Records().empty());

  // The log is emptied before the first journalled call, so what it holds afterwards was caused by
  // the two getters.
  Kora::JAM::Types::ClearDescriptionLog();
  int count = 0;
  ASSERT_EQ(XJA_SAMPLE_BUILDER_get_Count(builder, &count), 0);
  // The second identical call is the real check: it must find the class described and add nothing
  // to the log.
  ASSERT_EQ(XJA_SAMPLE_BUILDER_get_Count(builder, &count), 0);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(sample::g_sample_builder_descriptions, fresh ? 1 : descriptions);
  // The order matters. The superclass, the list class and the enum are looked up before the class
  // that refers to them is created, and the enum members, functions, accessor and interface are
  // added after it.
  const std::vector<std::string> expected = {
      "lookup_or_create_class QVOpen.Builder",
      "lookup_or_create_template_class QVOpen.SelectQVObjectList QVOpen.SelectObjectList QVOpen.QVObject",
      "lookup_or_create_enum QVOpen.Test.SampleBuilder.Modes 4",
      "create_class QVOpen.Test.SampleBuilder QVOpen.Builder",
      "add_enum_member QVOpen.Test.SampleBuilder.Modes Narrow 0",
      "add_enum_member QVOpen.Test.SampleBuilder.Modes Wide 1",
      "add_enum_member QVOpen.Test.SampleBuilder.Modes Full 2",
      "test_register_print_fn QVOpen.Test.SampleBuilder",
      "register_initialisation_function QVOpen.Test.SampleBuilder",
      "declare_ptr_property_accessor QVOpen.Test.SampleBuilder Objects 0 1",
      "add_interface QVOpen.Test.SampleBuilder QVOpen.GeometricUtilities.IComponentBuilder",
  };
  // When an earlier test has already described the class, the log must stay empty.
  EXPECT_EQ(Kora::JAM::Types::DescriptionLog(), fresh ? expected : std::vector<std::string>{});
  ASSERT_EQ(Journal::Records().size(), 2u);
  EXPECT_EQ(Journal::Records()[1].status, 0);
  EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface("QVOpen.Test.SampleBuilder")->GetInterfaceId(),
            sample::kSampleBuilderInterfaceCode);
}

// The first letter of the property stays a capital and the later ones are lowered, so
// ComponentGroupName gives GetComponentgroupname. A name without a later capital, such as Objects,
// gives an empty text, and its record then has no javascript line.
TEST(FrameNames, JavaScriptNamesOfAccessors) {
  struct Case {
    int type;
    const char* property;
    const char* javascript;
  };
  const Case cases[] = {{1, "ComponentGroupName", "GetComponentgroupname"},
                        {2, "ComponentGroupName", "SetComponentgroupname"},
                        {2, "LoadPartialComponents", "SetLoadpartialcomponents"},
                        {1, "Objects", ""},
                        {2, "File", ""},
                        {1, "Accuracy", ""},
                        {1, "InertiaXY", "GetInertiaxy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Kora::Automation::JavaScriptAccessorName(c.type, c.property), c.javascript) << c.property;
  }
}

// Texts handed to setters that take the locale's encoding: from_locale must give the UTF-8 back.
TEST(FrameNames, LocaleTextsOfUtf8Texts) {
  // Each case gives the UTF-8 text, whether the locale can hold it, and the bytes expected if it
  // can. The last text is not compared when the second value is false.
  struct Case {
    const char* utf8;
    bool held;
    const char* locale;
  };
  // In the "C" locale a character up to U+00FF becomes one byte: the pair C3 BC turns into FC.
  // Characters above that and broken sequences are refused as a whole, so no half-converted text
  // is handed on.
  const Case cases[] = {{"plain", true, "plain"},
                        {"Gr\xC3\xBCn \xC3\xBF", true, "Gr\xFCn \xFF"},  // U+00FC and U+00FF
                        {"10 \xE2\x82\xAC", false, ""},                  // U+20AC: no ISO-8859-1 byte
                        {"\xC4\x80", false, ""},                          // U+0100
                        {"bad \xBC", false, ""},                           // a lone continuation byte
                        {"cut \xC3", false, ""}};                          // a sequence cut short
  // The name is copied into a string because the storage behind setlocale's result may be
  // overwritten by the next call.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (const Case& c : cases) {
    std::string locale;
    ASSERT_EQ(Kora::Automation::LocaleTextOf(c.utf8, &locale), c.held) << c.utf8;
    if (!c.held) continue;
    EXPECT_EQ(locale, c.locale) << c.utf8;
    // Converting back must give the original bytes. This is the property the setters depend on.
    EXPECT_EQ(Kora::UString::from_locale(locale.c_str()).str(), c.utf8);
  }
  // In a UTF-8 locale the text is already the locale's.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    // Reached only where the system has the C.UTF-8 locale. The euro sign, refused in the "C"
    // locale, must now pass through unchanged.
    std::string locale;
    ASSERT_TRUE(Kora::Automation::LocaleTextOf("10 \xE2\x82\xAC", &locale));
    EXPECT_EQ(locale, "10 \xE2\x82\xAC");
  }
  // The locale is set for the whole process, so later tests would run in the wrong one without
  // this.
  std::setlocale(LC_CTYPE, saved.c_str());
}

// A recorded session played back: the same records and statuses, on the objects the replay makes.
TEST_F(FrameTest, AReplayedJournalReproducesRecordsAndResults) {
  SampleBuilder* builder = Create();
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Name(builder, "replayed"), 0);
  // The sum is not exactly 0.3 but 0.30000000000000004. A journal that wrote fewer digits would
  // bring back a different number, and the exact comparisons below would fail.
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Scale(builder, 0.1 + 0.2), 0);
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Enabled(builder, true), 0);
  double scale = 0.0;
  ASSERT_EQ(XJA_SAMPLE_BUILDER_get_Scale(builder, &scale), 0);
  // A failing call belongs in the session too: the replay must run it and arrive at the same code,
  // and not stop there.
  EXPECT_EQ(XJA_SAMPLE_BUILDER_Fail(builder, 3520011), 3520011);
  Kora::SELECT_OBJECT_list* list = nullptr;
  ASSERT_EQ(XJA_SAMPLE_BUILDER_get_Objects(builder, &list), 0);
  tag_t committed = NULL_TAG;
  ASSERT_EQ(XJA_BUILDER_Commit(builder, &committed), 0);

  // The records are copied because the journal is cleared before the replay, and the comparison
  // below needs the originals.
  const std::vector<JournalRecord> recorded = Journal::Records();
  const std::string text = Journal::WriteText();
  std::vector<JournalRecord> read = Journal::ReadText(text);
  ASSERT_EQ(read.size(), recorded.size());
  // Writing the records that were read back must give the same text, so nothing is lost between
  // the two forms.
  EXPECT_EQ(Journal::WriteText(read), text);

  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  ASSERT_EQ(outcome.statuses.size(), recorded.size());
  ASSERT_EQ(outcome.records.size(), recorded.size());
  // The replay creates its own builder and list, so their tags cannot be compared directly with
  // the recorded ones. The map checks that the exchange of tags is consistent.
  std::map<int64_t, int64_t> objects;  // recorded tag -> replayed tag
  for (size_t i = 0; i < recorded.size(); ++i) {
    const JournalRecord& a = recorded[i];
    const JournalRecord& b = outcome.records[i];
    EXPECT_EQ(outcome.statuses[i], a.status) << a.method;
    EXPECT_EQ(b.class_name, a.class_name);
    EXPECT_EQ(b.method_type, a.method_type);
    EXPECT_EQ(b.method, a.method);
    EXPECT_EQ(b.javascript, a.javascript);
    EXPECT_EQ(b.status, a.status);
    // An ASSERT, because the inner loop indexes both operand lists by the same k.
    ASSERT_EQ(b.operands.size(), a.operands.size());
    for (size_t k = 0; k < a.operands.size(); ++k) {
      const auto& x = a.operands[k];
      const auto& y = b.operands[k];
      EXPECT_EQ(y.kind, x.kind);
      EXPECT_EQ(y.name, x.name);
      EXPECT_EQ(y.type, x.type);
      EXPECT_EQ(y.has_value, x.has_value);
      EXPECT_EQ(y.text, x.text);
      EXPECT_EQ(y.real, x.real);  // exact: written in full precision
      // The lengths alone are compared, since the tags inside an array may stand for objects that
      // the replay made anew.
      EXPECT_EQ(y.tags.size(), x.tags.size());
      if (x.kind == OperandKind::Tag || x.kind == OperandKind::Object) {
        // The same recorded object always stands for the same replayed one.
        auto [it, inserted] = objects.emplace(x.integer, y.integer);
        EXPECT_EQ(it->second, y.integer) << a.method << " " << x.name;
        (void)inserted;
      } else {
        EXPECT_EQ(y.integer, x.integer) << a.method << " " << x.name;
      }
    }
  }
  // The replay made a second builder with the recorded settings, and committed it.
  const tag_t replayed = static_cast<tag_t>(outcome.records[0].operands.back().integer);
  // Equal tags would mean the replay had worked on the recorded builder, and the settings checked
  // below would prove nothing.
  ASSERT_NE(replayed, builder->askTag());
  auto* second = dynamic_cast<SampleBuilder*>(TAG_ask_pointer_of_tag(replayed));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->m_name, "replayed");
  EXPECT_EQ(second->m_scale, 0.1 + 0.2);
  EXPECT_TRUE(second->m_enabled);
  // The new builder was committed once by the replayed Commit record. The commit of the recorded
  // session counts on the first builder.
  EXPECT_EQ(second->m_commits, 1);
}

// Builds a record by hand, because an ordinary call would not produce this length. It must be
// replayed as an array holding one null tag and not fail or read beyond the data.
TEST_F(FrameTest, AReplayedTagArrayWithANegativeLengthPassesACountOfOne) {
  JournalRecord record;
  record.class_name = "QVOpen.Test.SampleCollection";
  record.method = "CreateSampleBuilder";
  // The operands are put together in the order of the call: the part as "this", then the tag
  // array, then the result, which has no value yet.
  Kora::JAM::JournalOperand self;
  self.role = OperandRole::This;
  self.kind = OperandKind::Tag;
  self.integer = part_;
  self.has_value = true;
  Kora::JAM::JournalOperand tags;
  tags.kind = OperandKind::TagArray;
  tags.name = "componenttags";
  // The length is -1 and the list of tags stays empty. The replay passes a count of 1 in its
  // place, as its own record shows below.
  tags.length = -1;
  tags.has_value = true;
  Kora::JAM::JournalOperand result;
  result.role = OperandRole::Result;
  result.kind = OperandKind::Tag;
  result.name = "builder";
  record.operands = {self, tags, result};
  record.ended = true;

  const Kora::JAM::ReplayOutcome outcome = Journal::Replay({record});
  ASSERT_EQ(outcome.statuses, std::vector<int>{0});
  ASSERT_EQ(outcome.records.size(), 1u);
  EXPECT_EQ(outcome.records[0].operands[1].length, 1);
  EXPECT_EQ(outcome.records[0].operands[1].tags, std::vector<tag_t>{NULL_TAG});
  auto* made = dynamic_cast<SampleBuilder*>(TAG_ask_pointer_of_tag(static_cast<tag_t>(outcome.records[0].operands[2].integer)));
  ASSERT_NE(made, nullptr);
  // The one tag passed was null and is dropped, so the list is empty although the count was 1.
  EXPECT_EQ(static_cast<Kora::SELECT_OBJECT_list*>(made->m_objects)->Size(), 0);
}

// ---- Property owners -----------------------------------------------------------------------------

class OwnerTest : public FrameTest {
 protected:
  // The owner is looked up by class name each time. It reads and writes the builder's properties
  // by name.
  Kora::Property::Owner* Owner() { return Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Test.SampleBuilder"); }
};

TEST_F(OwnerTest, PropertiesAnswerToCamelCaseAndSnakeCaseNames) {
  SampleBuilder* builder = Create();
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_DisplayMode(builder, sample::JA_SAMPLE_BUILDER_Full), 0);
  Journal::Clear();
  // Letter case does not matter, and the underscores must be either all there or all missing.
  // "Display_Mode" and "displaymode" are therefore both accepted.
  for (const char* name : {"DisplayMode", "display_mode", "DISPLAYMODE", "Display_Mode", "displaymode"}) {
    // The value is made for the caller, who has to delete it, so it goes into a unique_ptr at
    // once.
    std::unique_ptr<Kora::Property::Value> value(Owner()->GetPropertyValue(builder, name));
    ASSERT_NE(value, nullptr) << name;
    auto* e = dynamic_cast<Kora::Property::Enum*>(value.get());
    ASSERT_NE(e, nullptr) << name;
    EXPECT_STREQ(e->GetName(), "Full") << name;
    EXPECT_EQ(e->GetNames(), (Kora::Property::StringVector{"Narrow", "Wide", "Full"}));
  }
  // Part of the underscores is no name of the property: the superclass owners do not know it either.
  EXPECT_EQ(Owner()->GetPropertyValue(builder, "displaymo_de"), nullptr);
  // A name of the superclass chain ("QVOpen.TaggedObject").
  std::unique_ptr<Kora::Property::Value> tag(Owner()->GetPropertyValue(builder, "Tag"));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetTag(), builder->askTag());
  std::unique_ptr<Kora::Property::Value> objects(Owner()->GetPropertyValue(builder, "objects"));
  auto* sub = dynamic_cast<Kora::Property::Subobject*>(objects.get());
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->GetClassName(), "QVOpen.SelectQVObjectList");
  // The value points at the builder's own list, so a change made through it would reach the
  // builder.
  EXPECT_EQ(sub->GetSubobject(), builder->m_objects);
  // Reading leaves no journal record.
  EXPECT_TRUE(Journal::Records().empty());
  // Each later capital starts a new part, so the two letters at the end are split and give "x_y",
  // not "xy".
  EXPECT_EQ(Kora::Automation::SnakeCaseName("InertiaXY"), "inertia_x_y");
}

// Writing through the owner goes by way of the journalled setter, so it can be replayed just like
// a direct call.
TEST_F(OwnerTest, SettingThroughTheOwnerIsJournalled) {
  SampleBuilder* builder = Create();
  Journal::Clear();
  Kora::Property::Integer seven;
  seven.SetValue(7);
  EXPECT_EQ(Owner()->SetPropertyValue(builder, "count", &seven), 0);
  EXPECT_EQ(builder->m_count, 7);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method_type, 2);
  EXPECT_EQ(Journal::Records()[0].method, "Count");
  // Operand 0 is the builder as "this", so the value that was set is operand 1.
  EXPECT_EQ(Journal::Records()[0].operands[1].integer, 7);
  // The list of an object cannot be set through the owner: the superclass owners answer.
  Kora::Property::Subobject list;
  EXPECT_EQ(Owner()->SetPropertyValue(builder, "Objects", &list), JAM_ERR_NO_PROPERTY);
  EXPECT_EQ(Journal::Records().size(), 1u);
}

TEST_F(OwnerTest, AListSetsItsPropertiesInTableOrderAndSkipsAbsentNames) {
  SampleBuilder* builder = Create();
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Name(builder, "kept"), 0);
  Kora::Property::List all;
  // The list is filled with the class's own properties in table order, followed by "Tag" from the
  // superclass chain.
  Owner()->GetPropertyValues(builder, all);
  std::vector<std::string> names;
  for (int i = 0; i < all.Count(); ++i) names.emplace_back(all.NameAt(i));
  EXPECT_EQ(names, (std::vector<std::string>{"Objects", "Name", "DisplayMode", "Count", "Scale", "Enabled", "Tag"}));

  // A list that holds some of the names: the others are left as they are.
  Journal::Clear();
  // Enabled goes in before Scale, the reverse of the table, so the two records tell which order
  // the owner follows.
  Kora::Property::List some;
  auto* enabled = new Kora::Property::Logical;
  enabled->SetValue(true);
  some.SetValue("Enabled", enabled);
  auto* scale = new Kora::Property::Double;
  scale->SetValue(2.5);
  some.SetValue("Scale", scale);
  Owner()->SetPropertyValues(builder, some);
  // Name is not in the list, and the old value proves that a missing property is skipped and not
  // reset to empty.
  EXPECT_STREQ(builder->m_name, "kept");
  EXPECT_EQ(builder->m_scale, 2.5);
  EXPECT_TRUE(builder->m_enabled);
  ASSERT_EQ(Journal::Records().size(), 2u);
  EXPECT_EQ(Journal::Records()[0].method, "Scale");  // table order, not list order
  EXPECT_EQ(Journal::Records()[1].method, "Enabled");
}

// Reading one property of a null object is an error, while reading the whole list gives each
// property a zero value: 0, an empty string or a null pointer.
TEST_F(OwnerTest, WithoutAnObject) {
  // The try block is used in place of EXPECT_THROW because both the code and the message of the
  // exception are looked at.
  try {
    Owner()->GetPropertyValue(nullptr, "Count");
    ADD_FAILURE() << "no error";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), 68);
    EXPECT_EQ(error.askMessage(), "null ptr");
  }
  Kora::Property::List zero;
  Owner()->GetPropertyValues(nullptr, zero);
  EXPECT_EQ(zero.GetProperty("Count")->GetInteger(), 0);
  EXPECT_STREQ(zero.GetProperty("Name")->GetString(), "");
  EXPECT_EQ(zero.GetProperty("DisplayMode")->GetEnum(), 0);
  EXPECT_EQ(zero.GetProperty("Objects")->GetSubobject(), nullptr);
}

// ---- Builders --------------------------------------------------------------------------------------

TEST_F(FrameTest, BuildersValidateBeforeTheyCommit) {
  // A count of -1 is accepted by the setter and found by the validation alone, which makes the
  // builder invalid without any failing call before the commit.
  SampleBuilder* builder = Create();
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Count(builder, -1), 0);
  Journal::Clear();
  tag_t committed = 99;
  EXPECT_EQ(XJA_BUILDER_Commit(builder, &committed), sample::kSampleInvalidCount);
  // The commit counter is still zero, so the validation stopped the call before the builder did
  // its work.
  EXPECT_EQ(builder->m_commits, 0);
  bool valid = false;
  EXPECT_EQ(XJA_BUILDER_Validate(builder, &valid), sample::kSampleInvalidCount);
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Count(builder, 1), 0);
  EXPECT_EQ(XJA_BUILDER_Validate(builder, &valid), 0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(XJA_BUILDER_Commit(builder, &committed), 0);
  EXPECT_EQ(builder->m_commits, 1);
  // The five are the failed Commit, the failed Validate, the setter, the good Validate and the
  // good Commit.
  ASSERT_EQ(Journal::Records().size(), 5u);
  // Commit belongs to the base class, so the record names QVOpen.Builder even though the object is
  // a sample builder.
  EXPECT_EQ(Journal::Records()[0].class_name, "QVOpen.Builder");
  EXPECT_EQ(Journal::Records()[0].method, "Commit");
  EXPECT_EQ(Journal::Records()[0].status, sample::kSampleInvalidCount);

  // Destroying the builder takes its list with it.
  const tag_t list = static_cast<Kora::SELECT_OBJECT_list*>(builder->m_objects)->askTag();
  // Both tags are read before the builder is destroyed, since its pointer may not be used
  // afterwards. The tags can still be asked for.
  const tag_t tag = builder->askTag();
  EXPECT_EQ(XJA_BUILDER_Destroy(builder), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(list), nullptr);
}

// The second component is the tag of a deleted object, so the creation fails after the builder
// exists. Comparing the object count before and after shows that the unfinished builder was
// removed.
TEST_F(FrameTest, ABuilderWhoseInitialisationFailsIsNotLeftBehind) {
  const int before = static_cast<int>(OM_ask_objects_of_class(sample::SampleBuilderClassId, true).size());
  const tag_t dead = Kora::SELECT_OBJECT_listFactory::Create(nullptr, false)->askTag();
  OM_delete_object_of_tag(dead);
  // The valid object comes first, so the bad tag is met when part of the list is already filled. A
  // null tag would not do here, because it is simply skipped.
  const tag_t tags[] = {first_, dead};
  tag_t builder = NULL_TAG;
  EXPECT_EQ(XJA_SAMPLE_COLLECTION_create_sample_builder(part_, 2, tags, &builder), Kora::SELECT_ERR_BAD_OBJECT);
  EXPECT_EQ(builder, NULL_TAG);
  EXPECT_EQ(static_cast<int>(OM_ask_objects_of_class(sample::SampleBuilderClassId, true).size()), before);
}

TEST_F(FrameTest, AutotestPrintsTheBuildersProperties) {
  tag_t tag = NULL_TAG;
  SampleBuilder* builder = Create(&tag);
  ASSERT_EQ(XJA_SAMPLE_BUILDER_set_Name(builder, "printed"), 0);
  Kora::JAM::Autotest::ClearOutput();
  // Printing of the properties is not asked for yet, so the output has just the line of the
  // class's own print function.
  Kora::JAM::Autotest::PrintObject(tag, "b");
  EXPECT_EQ(Kora::JAM::Autotest::Output(), "<tag " + T(tag) + " b 0>\n  custom QVOpen.Test.SampleBuilder b\n</tag>\n");

  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint("QVOpen.Test.SampleBuilder");
  // Cleared so the last check can show that reading seven values for the print made no record.
  Journal::Clear();
  Kora::JAM::Autotest::PrintObject(tag, "b");
  const tag_t list = static_cast<Kora::SELECT_OBJECT_list*>(builder->m_objects)->askTag();
  // The name appears twice because two getters print it. The display mode and the scale show the
  // builder's starting values, and the tags of the superclass and interface lines are the
  // builder's own.
  EXPECT_EQ(Kora::JAM::Autotest::Output(), "<tag " + T(tag) +
                                               " b 0>\n"
                                               "  GetObjects objects = object QVOpen.SelectQVObjectList " +
                                               T(list) +
                                               "\n"
                                               "  GetName name = \"printed\"\n"
                                               "  GetNameText name = \"printed\"\n"
                                               "  GetDisplayMode displayMode = Modes.Wide\n"
                                               "  GetCount count = 3\n"
                                               "  GetScale scale = 1\n"
                                               "  GetEnabled enabled = false\n"
                                               "  class QVOpen.Builder " +
                                               T(tag) +
                                               "  0\n"
                                               "  class QVOpen.GeometricUtilities.IComponentBuilder " +
                                               T(tag) +
                                               "  0\n"
                                               "  custom QVOpen.Test.SampleBuilder b\n"
                                               "</tag>\n");
  EXPECT_TRUE(Journal::Records().empty());  // printing reads through the implementation
}

// An object-valued getter printed as a method: by tag or by pointer as the details option asks,
// and a tag of another class printed as the getter's failure.
TEST_F(FrameTest, AnObjectGetterPrintsAsAMethod) {
  tag_t tag = NULL_TAG;
  SampleBuilder* builder = Create(&tag);
  const tag_t list = static_cast<Kora::SELECT_OBJECT_list*>(builder->m_objects)->askTag();
  // Prints the same getter for any tag, so the three outputs below differ only by the details
  // option and the object passed.
  auto print = [](tag_t object) {
    Kora::Automation::PrintObjectMethod(sample::g_sample_builder_binding, "GetObjects", object,
                                        sample::JAX_SAMPLE_BUILDER_get_Objects, "objects",
                                        "QVOpen.SelectQVObjectList", __LINE__);
  };
  Kora::JAM::Autotest::ClearOutput();
  // With 1 the object is shown by its tag. With 0 the output says just that the pointer is set,
  // which keeps it the same from run to run.
  Kora::JAM::Autotest::m_objectDetails = 1;
  print(tag);
  Kora::JAM::Autotest::m_objectDetails = 0;
  print(tag);
  // Emptied before the failing print, so the handler lines searched for below can come from that
  // print alone.
  SYSLOG_clear();
  // A list is passed where a builder is expected. The getter's failure is printed as an error line
  // inside the method, and the print itself ends normally.
  print(list);
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<method GetObjects>\n"
            "  param objects object QVOpen.SelectQVObjectList " + T(list) + " 0\n"
            "</method GetObjects>\n"
            "<method GetObjects>\n"
            "  param objects ptr QVOpen.SelectQVObjectList set 0\n"
            "</method GetObjects>\n"
            "<method GetObjects>\n"
            "  error GetObjects " + std::to_string(OM_ERR_WRONG_CLASS) + "\n"
            "</method GetObjects>\n");
  // A print catches as a handler of kind 0 and ends its catch with that kind.
  EXPECT_NE(SYSLOG_ask_contents().find("(handler kind 0)\n    handled at ja_test_sample_builder_jam"),
            std::string::npos)
      << SYSLOG_ask_contents();
  EXPECT_EQ(Journal::Records().size(), 1u);  // the creation only: printing journals nothing
}

// ---- Transient objects, id classes and printing before a first call ------------------------------

using sample::SampleReference;

// These objects have no tag, so the journal numbers them p1 and p2 in the order it meets them and
// uses the same number for later calls. Addresses would make the text differ between runs.
TEST_F(FrameTest, TransientObjectsAreJournalledByPointerAndDisposedOfOnce) {
  // The counter of living references is taken as a starting value. Two are made, so it should read
  // live + 2, then live + 1 after the first dispose and live at the end.
  const int live = SampleReference::live;
  int count = 0;
  SampleReference** references = nullptr;
  ASSERT_EQ(XJA_SAMPLE_COLLECTION_GetSampleReferences(part_, &count, &references), 0);
  ASSERT_EQ(count, 2);
  char* name = nullptr;
  ASSERT_EQ(XJA_SAMPLE_REFERENCE_get_Name(references[0], &name), 0);
  EXPECT_STREQ(name, "first");
  SM_free(name);
  ASSERT_EQ(XJA_SAMPLE_REFERENCE_Dispose(references[0]), 0);
  EXPECT_EQ(SampleReference::live, live + 1);
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.Test.SampleCollection\" 0 \"GetSampleReferences\"\n"
            "  this tag \"this\" \"\" 0 " +
                T(part_) +
                "\n"
                "  out object_array \"references\" \"QVOpen.Test.SampleReference\" 0 2 2 p1 p2\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.Test.SampleReference\" 1 \"Name\"\n"
                "  this object \"this\" \"\" 0 p1\n"
                "  result string \"name\" \"\" 0 \"first\"\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.Test.SampleReference\" 0 \"Dispose\"\n"
                "  this object \"this\" \"\" 0 p1\n"
                "  destroy_this\n"
                "  arguments_end\n"
                "end 0\n");

  // Disposed of once: a second dispose is refused before any call, and frees nothing again.
  EXPECT_EQ(XJA_SAMPLE_REFERENCE_Dispose(references[0]), JAM_ERR_DISPOSED);
  // The count is unchanged: the refused second dispose leaves no record, because it is stopped
  // before the journalled call begins.
  EXPECT_EQ(Journal::Records().size(), 3u);
  EXPECT_EQ(SampleReference::live, live + 1);

  // The disposer operation: the journalling wrapper journals, the implementation does not.
  auto* journalled =
      Kora::Automation::JournalledInterface<sample::TestSampleReference_Interface>("QVOpen.Test.SampleReference");
  auto* unjournalled =
      Kora::Automation::UnjournalledInterface<sample::TestSampleReference_Interface>("QVOpen.Test.SampleReference");
  EXPECT_NE(journalled->Disposer(), unjournalled->Disposer());
  // Disposer gives back a function that is called with the object. The unjournalled one frees the
  // second reference, and the record count below stays at three.
  EXPECT_EQ(unjournalled->Disposer()(references[1]), 0);
  EXPECT_EQ(Journal::Records().size(), 3u);
  EXPECT_EQ(SampleReference::live, live);
  // Disposing of the references does not release the array that held them, so the caller frees it
  // separately.
  SM_free(references);
}

// A disposed reference is freed memory: its members are refused without a call. A reference made
// later at the same place, even through the unjournalled interface, is a live object again.
TEST_F(FrameTest, ADisposedPlaceRefusesItsMembersUntilAReferenceIsMadeThere) {
  int count = 0;
  SampleReference** references = nullptr;
  ASSERT_EQ(XJA_SAMPLE_COLLECTION_GetSampleReferences(part_, &count, &references), 0);
  // Kept as a plain address. After the dispose it may be handed to the entry points, which check
  // it, but it may not be followed.
  SampleReference* gone = references[0];
  ASSERT_EQ(XJA_SAMPLE_REFERENCE_Dispose(gone), 0);
  char* name = nullptr;
  EXPECT_EQ(XJA_SAMPLE_REFERENCE_get_Name(gone, &name), Kora::Automation::JA_ERR_STALE_REFERENCE);
  EXPECT_EQ(name, nullptr);
  // The third record is the refused getter. Reading a member of a disposed reference is journalled
  // with its code, while a second dispose is not.
  ASSERT_EQ(Journal::Records().size(), 3u);
  EXPECT_EQ(Journal::Records().back().status, Kora::Automation::JA_ERR_STALE_REFERENCE);

  auto* unjournalled =
      Kora::Automation::UnjournalledInterface<sample::TestSampleCollection_Interface>("QVOpen.Test.SampleCollection");
  SampleReference** again = nullptr;
  ASSERT_EQ(unjournalled->GetSampleReferences(part_, &count, &again), 0);
  // The rest of the test depends on the allocator giving the same place out again. If it does not,
  // the test stops here, before using an address that holds no object.
  ASSERT_EQ(again[0], gone);  // the freed place is taken again
  ASSERT_EQ(XJA_SAMPLE_REFERENCE_get_Name(gone, &name), 0);
  EXPECT_STREQ(name, "first");
  SM_free(name);
  EXPECT_EQ(XJA_SAMPLE_REFERENCE_Dispose(gone), 0);
  // Four references were made and two disposed of, both at the same address. The remaining two are
  // freed without the journal, then both arrays.
  for (SampleReference* left : {references[1], again[1]}) ASSERT_EQ(sample::JAX_SAMPLE_REFERENCE_Dispose(left), 0);
  SM_free(references);
  SM_free(again);
}

TEST_F(FrameTest, AReplayedDisposeDisposesOfTheObjectTheReplayMade) {
  const int live = SampleReference::live;
  int count = 0;
  SampleReference** references = nullptr;
  ASSERT_EQ(XJA_SAMPLE_COLLECTION_GetSampleReferences(part_, &count, &references), 0);
  auto* journalled =
      Kora::Automation::JournalledInterface<sample::TestSampleReference_Interface>("QVOpen.Test.SampleReference");
  // The second reference is disposed of through the journal and the first one without it. The
  // journal therefore holds two records, and the replay has to pick the right element of the
  // array.
  ASSERT_EQ(journalled->Dispose(references[1]), 0);
  ASSERT_EQ(sample::JAX_SAMPLE_REFERENCE_Dispose(references[0]), 0);
  SM_free(references);
  const std::vector<JournalRecord> recorded = Journal::Records();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_TRUE(recorded[1].destroys_this);
  // The mark that a call destroys its object must also survive being written and read, or a replay
  // from text could not tell.
  EXPECT_EQ(Journal::WriteText(Journal::ReadText(Journal::WriteText(recorded))), Journal::WriteText(recorded));

  Journal::Clear();
  // The recorded pointers belong to freed objects. The replay must put its own new references in
  // their place.
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(recorded);
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0}));
  ASSERT_EQ(outcome.records.size(), 2u);
  const std::vector<const void*>& made = outcome.records[0].operands[1].pointers;
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(outcome.records[1].operands[0].pointer, made[1]);  // the replay's own second reference
  EXPECT_EQ(Journal::WriteText(outcome.records), Journal::WriteText(recorded));
  // The replay made two references and disposed of one, so one more is alive than at the start.
  EXPECT_EQ(SampleReference::live, live + 1);
  // The replay does not free what the recorded calls left alive, so the test does. The records
  // hold const pointers, which is why the const has to be cast away.
  ASSERT_EQ(sample::JAX_SAMPLE_REFERENCE_Dispose(static_cast<SampleReference*>(const_cast<void*>(made[0]))), 0);
}

// Read back from text the references have no pointers: the replay knows them by the numbers they
// were written with, so the name is asked of, and the dispose disposes of, the replay's first one.
TEST_F(FrameTest, AJournalReadBackFromTextReplaysCallsOnTransientObjects) {
  const int live = SampleReference::live;
  int count = 0;
  SampleReference** references = nullptr;
  ASSERT_EQ(XJA_SAMPLE_COLLECTION_GetSampleReferences(part_, &count, &references), 0);
  ASSERT_EQ(count, 2);
  char* name = nullptr;
  ASSERT_EQ(XJA_SAMPLE_REFERENCE_get_Name(references[0], &name), 0);
  SM_free(name);
  ASSERT_EQ(XJA_SAMPLE_REFERENCE_Dispose(references[0]), 0);
  ASSERT_EQ(sample::JAX_SAMPLE_REFERENCE_Dispose(references[1]), 0);
  SM_free(references);
  const std::string text = Journal::WriteText();
  const std::vector<JournalRecord> read = Journal::ReadText(text);
  // Text has just the numbers p1 and p2, so writing the read records shows that the numbering
  // survives without pointers.
  EXPECT_EQ(Journal::WriteText(read), text);

  Journal::Clear();
  // The three statuses are for making the references, asking the name and disposing of the first
  // one. Each later call must find its object by number.
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0, 0, 0}));
  ASSERT_EQ(outcome.records.size(), 3u);
  EXPECT_EQ(Journal::WriteText(outcome.records), text);
  const std::vector<const void*>& made = outcome.records[0].operands[1].pointers;
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(outcome.records[2].operands[0].pointer, made[0]);
  EXPECT_EQ(SampleReference::live, live + 1);
  // The second of the replay's references was never disposed of by a recorded call and is freed
  // here.
  ASSERT_EQ(sample::JAX_SAMPLE_REFERENCE_Dispose(static_cast<SampleReference*>(const_cast<void*>(made[1]))), 0);
}

// An id value is journalled as a number together with an expression that finds the same shade
// again. Calling ShadeOf with 4 gives 5, so both values appear in the record, each with its own
// expression.
TEST_F(FrameTest, IdClassValuesAreJournalledWithTheCallThatFindsThemAgain) {
  CONTEXT_set_work_part(part_);
  int next = 0;
  ASSERT_EQ(XJA_SAMPLE_COLLECTION_ShadeOf(part_, 4, &next), 0);
  EXPECT_EQ(next, 5);
  // The expression contains quotes and is itself written in quotes, so the expected text needs a
  // backslash before each inner quote.
  const std::string found = T(part_) + " QVOpen.Test.ShadeManager.Shades.Find(\\\"shade ";
  const std::string expected =
      "call \"QVOpen.Test.SampleCollection\" 0 \"ShadeOf\"\n"
      "  this tag \"this\" \"\" 0 " +
      T(part_) +
      "\n"
      "  in idclass \"shade\" \"QVOpen.Test.SampleShade\" 0 4 \"" +
      found +
      "4\\\")\"\n"
      "  result idclass \"next\" \"QVOpen.Test.SampleShade\" 0 5 \"" +
      found +
      "5\\\")\"\n"
      "  arguments_end\n"
      "end 0\n";
  EXPECT_EQ(Journal::WriteText(), expected);
  const Kora::JAM::ClassDescription* shade = Kora::JAM::Types::FindClass("QVOpen.Test.SampleShade");
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->superclass, "QVOpen.Object");
  // The creator is registered with the class description.
  EXPECT_NE(shade->id_creator, nullptr);

  const std::vector<JournalRecord> read = Journal::ReadText(expected);
  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  EXPECT_EQ(outcome.statuses, (std::vector<int>{0}));
  // The values come back as 4 and 5 with the same expressions, so a journal read from text loses
  // nothing needed for the replay.
  EXPECT_EQ(Journal::WriteText(outcome.records), expected);
}

// Printing needs the class's print function, which its initialisation registers: a print before
// any journalled call of the class initialises it. Run on its own (as ctest does) neither class is
// initialised before the print; after other tests of the same process they are.
TEST_F(FrameTest, PrintingBeforeAnyCallOfTheClassInitialisesIt) {
  tag_t tag = NULL_TAG;
  const tag_t tags[] = {first_};
  // Both kinds of objects are made through JAX_ functions, which do not initialise their classes.
  // The prints below then have to do it in a fresh process.
  ASSERT_EQ(sample::JAX_SAMPLE_COLLECTION_create_sample_builder(part_, 1, tags, &tag), 0);
  int count = 0;
  SampleReference** references = nullptr;
  ASSERT_EQ(sample::JAX_SAMPLE_COLLECTION_GetSampleReferences(part_, &count, &references), 0);
  // An earlier test may have left property printing on, and then the first output would have more
  // than the custom line expected here.
  Kora::JAM::Autotest::DisableAPIPrint();
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(tag, "b");
  // The class is initialised even with property printing off, because the custom line also needs
  // the registered print function.
  EXPECT_TRUE(sample::g_sample_builder_binding.initialised);
  Kora::JAM::Autotest::EnableAPIPrint("QVOpen.Test.SampleReference");
  Kora::JAM::Autotest::PrintPointer(references[0], "QVOpen.Test.SampleReference", "r");
  Kora::JAM::Autotest::DisableAPIPrint();
  // With printing off and no label, the output is a single custom line that ends in a space where
  // the label would stand.
  Kora::JAM::Autotest::PrintPointer(references[1], "QVOpen.Test.SampleReference", nullptr);
  EXPECT_TRUE(sample::g_sample_reference_binding.initialised);
  EXPECT_EQ(Kora::JAM::Autotest::Output(), "<tag " + T(tag) +
                                               " b 0>\n"
                                               "  custom QVOpen.Test.SampleBuilder b\n"
                                               "</tag>\n"
                                               "<ptr SampleReference r 0>\n"
                                               "  <method GetName>\n"
                                               "    param name = \"first\" 0\n"
                                               "  </method GetName>\n"
                                               "  custom QVOpen.Test.SampleReference r\n"
                                               "</ptr>\n"
                                               "custom QVOpen.Test.SampleReference \n");
  EXPECT_TRUE(Journal::Records().empty());
  // The references were made without the journal and are disposed of the same way, one by one,
  // before their array is freed.
  for (int i = 0; i < count; ++i) sample::JAX_SAMPLE_REFERENCE_Dispose(references[i]);
  SM_free(references);
}

}  // namespace
