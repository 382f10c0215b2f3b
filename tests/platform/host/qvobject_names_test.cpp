// The host automation class "QVOpen.IQVObject": names set and removed through its journalled and
// unjournalled interfaces, the record the journalled one leaves, its replay and a refused name.
#include <kora/jam.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/qvobject_names.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

using Kora::IQVObject_Interface;
using Kora::JAM::ClassInitializer;
using Kora::JAM::Journal;

IQVObject_Interface* Interface(bool journalled) {
  auto* found = journalled ? ClassInitializer::GetJournalledInterface("QVOpen.IQVObject")
                           : ClassInitializer::GetUnjournalledInterface("QVOpen.IQVObject");
  return dynamic_cast<IQVObject_Interface*>(found);
}

class QVObjectNames : public RecordsFixture {};

TEST_F(QVObjectNames, TheJournalledInterfaceRecordsAndReplaysTheName) {
  ASSERT_NE(Interface(true), nullptr);
  ASSERT_NE(Interface(false), nullptr);
  const tag_t object = NewEntity();
  Journal::Clear();
  EXPECT_EQ(Interface(true)->SetName(object, "Pin"), 0);
  EXPECT_STREQ(OM_ask_object_name(object), "Pin");
  const std::vector<Kora::JAM::JournalRecord> recorded = Journal::Records();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].class_name, "QVOpen.IQVObject");
  EXPECT_EQ(recorded[0].method, "SetName");

  EXPECT_EQ(Interface(false)->SetName(object, nullptr), 0);
  EXPECT_STREQ(OM_ask_object_name(object), "");
  EXPECT_EQ(Journal::Records().size(), 1u);

  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(recorded);
  EXPECT_EQ(outcome.statuses, std::vector<int>{0});
  EXPECT_STREQ(OM_ask_object_name(object), "Pin");

  // A refused name answers the name check's code and changes nothing.
  EXPECT_EQ(Interface(true)->SetName(object, "tab\there"), NAME_ERR_BAD_CHARACTER);
  EXPECT_STREQ(OM_ask_object_name(object), "Pin");
}

}  // namespace
}  // namespace records_test
