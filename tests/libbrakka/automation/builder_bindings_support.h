// The fixture of the builder binding tests: the builders' fixture (a fresh work part, everything
// made removed at the end) with an empty journal and system log, and helpers to read journals.
#pragma once

#include <gtest/gtest.h>
#include <kora/jam.h>
#include <kora/property.h>
#include <kora/syslog.h>

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "libbrakka/builders/builders_support.h"

namespace bindings_test {

class BindingFixture : public builders_test::BuilderFixture {
 protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    Kora::JAM::Journal::Clear();
    SYSLOG_clear();
  }
  static std::string T(tag_t tag) { return std::to_string(tag); }
  static std::string T(const Kora::OM::Object* object) { return std::to_string(TAG_ask_tag_of_pointer(object)); }
  static Kora::Property::Owner* OwnerOf(const char* class_name) {
    return Kora::JAM::PropertyMapper::GetPropertyOwner(class_name);
  }
  static std::unique_ptr<Kora::Property::Value> Read(const char* class_name, void* object, const char* name) {
    return std::unique_ptr<Kora::Property::Value>(OwnerOf(class_name)->GetPropertyValue(object, name));
  }
  // Getting all values lists the class's own rows first, as `rows`; setting them all back, handed
  // over in reverse order, journals the setters in the order `setters`.
  static void ExpectAllInOwnersOrder(const char* class_name, void* object, const std::vector<std::string>& rows,
                                     const std::vector<std::string>& setters) {
    Kora::Property::Owner* owner = OwnerOf(class_name);
    Kora::Property::List all;
    owner->GetPropertyValues(object, all);
    ASSERT_GE(all.Count(), static_cast<int>(rows.size()));
    std::vector<std::string> first;
    for (size_t i = 0; i < rows.size(); ++i) first.emplace_back(all.NameAt(static_cast<int>(i)));
    EXPECT_EQ(first, rows);
    Kora::Property::List reversed;
    for (int i = all.Count() - 1; i >= 0; --i) reversed.SetValue(all.NameAt(i), all.ValueAt(i)->Clone().release());
    Kora::JAM::Journal::Clear();
    owner->SetPropertyValues(object, reversed);
    std::vector<std::string> methods;
    for (const Kora::JAM::JournalRecord& record : Kora::JAM::Journal::Records()) methods.push_back(record.method);
    EXPECT_EQ(methods, setters);
  }
};

// The autotest print of an object of the class addressed by its tag (a part, a sketch).
inline std::string PrintOfTagged(tag_t tag, const char* class_name) {
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Kora::JAM::Autotest::PrintTagged(tag, class_name, "prefs");
  Kora::JAM::Autotest::DisableAPIPrint();
  return Kora::JAM::Autotest::Output();
}

// Expects the texts in the print in the order given.
inline void ExpectInOrder(const std::string& print, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& text : texts) {
    const size_t found = print.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " after " << at << "\n" << print;
    at = found + text.size();
  }
}

// A setter called alone, and how its one journal record must read: the property, the name of the
// value's argument and the method attributes.
struct JournalledSetter {
  std::function<int()> set;
  const char* property;
  const char* argument;
  int attributes;
};
inline void ExpectSettersJournalAsTold(const std::vector<JournalledSetter>& calls) {
  for (const JournalledSetter& c : calls) {
    Kora::JAM::Journal::Clear();
    ASSERT_EQ(c.set(), 0) << c.property;
    ASSERT_EQ(Kora::JAM::Journal::Records().size(), 1u) << c.property;
    const Kora::JAM::JournalRecord& record = Kora::JAM::Journal::Records().front();
    EXPECT_EQ(record.method, c.property);
    EXPECT_EQ(record.method_type, 2) << c.property;
    EXPECT_EQ(record.method_attributes, c.attributes) << c.property;
    ASSERT_EQ(record.operands.size(), 2u) << c.property;
    EXPECT_EQ(record.operands[1].name, c.argument) << c.property;
  }
}

// Replays the journal so far and expects the replay to journal the same text again.
inline void ExpectReplayReproducesJournal() {
  const std::string text = Kora::JAM::Journal::WriteText();
  const std::vector<Kora::JAM::JournalRecord> read = Kora::JAM::Journal::ReadText(text);
  ASSERT_EQ(Kora::JAM::Journal::WriteText(read), text);
  Kora::JAM::Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Kora::JAM::Journal::Replay(read);
  ASSERT_EQ(outcome.records.size(), read.size()) << SYSLOG_ask_contents();
  EXPECT_EQ(Kora::JAM::Journal::WriteText(outcome.records), text);
}

}  // namespace bindings_test
