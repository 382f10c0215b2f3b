// The automation classes of groups through their entry points and the builder's property owner:
// the defaults a new builder gets without a record, the journal records and their replay,
// SetGroupActive's answers, and properties by name.
#include <group_builder.h>
#include <ja_group_builder.h>
#include <ja_result_codes.h>
#include <kora/jam.h>
#include <kora/part.h>
#include <kora/property.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/update_log.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::JAM::Journal;
using B = Kora::GatewayJA::GroupBuilder;

// Fixture for tests that count journal records. The journal is shared and outlives a single call,
// so it is emptied after the base set-up, and again by NewBuilder, to let each test index its own
// records from 0.
class GroupAutomation : public GroupsFixture {
 protected:
  void SetUp() override {
    GroupsFixture::SetUp();
    // Comes after the base set-up so that nothing journalled there can shift the record counts the
    // tests expect.
    Journal::Clear();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    GroupsFixture::TearDown();
  }
  // A builder as the part's creator method hands it out: initialised with its defaults.
  B* NewBuilder() {
    tag_t made = NULL_TAG;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a pointer. On failure the syslog text is added to the
    // message.
    EXPECT_EQ(Kora::GatewayJA::CreateGatewayGroupBuilder(part_, NULL_TAG, &made), 0) << SYSLOG_ask_contents();
    // The creator call itself journals one record. It is dropped here, so a test that then makes
    // three entry-point calls finds exactly three records.
    Journal::Clear();
    return dynamic_cast<B*>(TAG_ask_pointer_of_tag(made));
  }
  static Kora::Property::Owner* Owner() { return Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.GroupBuilder"); }
  static std::unique_ptr<Kora::Property::Value> Read(B* b, const char* name) {
    // The caller owns the value that GetPropertyValue returns; wrapping it here frees it when the
    // test lets go of the pointer.
    return std::unique_ptr<Kora::Property::Value>(Owner()->GetPropertyValue(b, name));
  }
};

TEST_F(GroupAutomation, ANewBuilderGetsItsDefaultsWithoutARecord) {
  B* b = Kora::GatewayJA::GroupBuilderFactory::Create(static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)),
                                                       nullptr);
  // Both values are first moved off their defaults, so the checks below pass only if
  // InitialiseBuilder really resets them: EditGroup back to NewGroup, and false back to true.
  b->SetActionType(JA_GATEWAY_GROUP_BUILDER_action_EditGroup);
  b->SetGroupDisplayProperties(false);
  Kora::JAM::InitialiseBuilder(b->askTag(), true);
  // Covers the two direct setter calls as well as the initialisation: methods called on the
  // builder object leave no record, whereas the XJA entry points used in later tests do.
  EXPECT_TRUE(Journal::Records().empty());
  EXPECT_EQ(b->GetActionType(), JA_GATEWAY_GROUP_BUILDER_action_NewGroup);
  EXPECT_TRUE(b->GetGroupDisplayProperties());
  EXPECT_FALSE(b->IsInitialising());

  // The part's creator method journals one call and hands out a builder with the same defaults.
  tag_t made = NULL_TAG;
  ASSERT_EQ(Kora::GatewayJA::CreateGatewayGroupBuilder(part_, NULL_TAG, &made), 0);
  // Exactly one record means that giving the new builder its defaults inside the creator was not
  // journalled as extra setter calls.
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].class_name, "QVOpen.BasePart");
  EXPECT_EQ(Journal::Records()[0].method, "CreateGatewayGroupBuilder");
  EXPECT_TRUE(dynamic_cast<B*>(TAG_ask_pointer_of_tag(made))->GetGroupDisplayProperties());
  // A line is a live object of the wrong kind, so the refusal concerns the kind of object and not
  // a missing one.
  EXPECT_EQ(Kora::GatewayJA::CreateGatewayGroupBuilder(part_, Line(0), &made), GROUP_ERR_NOT_A_GROUP)
      << "a builder is made for a group or for none";
}

TEST_F(GroupAutomation, PropertiesJournalTheirNamesAndReplayTheSame) {
  B* b = NewBuilder();
  ASSERT_EQ(XJA_GATEWAY_GROUP_BUILDER_set_sketch_group_type(b, JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid), 0);
  ASSERT_EQ(XJA_GATEWAY_GROUP_BUILDER_set_group_name(b, "Plates"), 0);
  Kora::SELECT_OBJECT* selection = nullptr;
  ASSERT_EQ(XJA_GATEWAY_GROUP_BUILDER_get_group_in_action(b, &selection), 0);
  // The getter hands out the builder's own selection object, not a copy, so changes made through
  // it act on the builder.
  EXPECT_EQ(selection, b->GetGroupInAction());
  const auto& records = Journal::Records();
  // Two writes and one read give three records: reading a property through its entry point is
  // journalled too.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].method, "SketchGroupType");
  EXPECT_EQ(records[0].method_type, 2);
  // The written value is the last operand. For Rigid it carries the enum's type name together with
  // its integer, 2.
  const auto& type = records[0].operands.back();
  EXPECT_EQ(type.name, "grouptype");
  EXPECT_EQ(type.type, "QVOpen.GroupBuilder.SketchType");
  EXPECT_EQ(type.integer, 2);
  EXPECT_EQ(records[1].operands.back().name, "groupname");
  EXPECT_EQ(records[2].method_attributes, 8);
  EXPECT_EQ(records[2].operands.back().type, "QVOpen.SelectGroup");

  // Set directly, this adds no record, and it moves the builder away from Rigid. The Rigid value
  // found at the end can then only come from the replay.
  b->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Regular);
  const std::string text = Journal::WriteText();
  // The replay runs on records parsed back from text, so the written form has to hold all that is
  // needed to repeat the calls.
  const auto read = Journal::ReadText(text);
  Journal::Clear();
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(read);
  // Equal counts show that each record read has a replayed counterpart before the texts are
  // compared.
  ASSERT_EQ(outcome.records.size(), read.size()) << SYSLOG_ask_contents();
  EXPECT_EQ(Journal::WriteText(outcome.records), text);
  EXPECT_EQ(b->GetSketchGroupType(), JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
}

TEST_F(GroupAutomation, GroupNameIsReadAsANewCopyEachTime) {
  B* b = NewBuilder();
  ASSERT_EQ(XJA_GATEWAY_GROUP_BUILDER_set_group_name(b, "Bolts"), 0);
  char* first = nullptr;
  char* second = nullptr;
  ASSERT_EQ(XJA_GATEWAY_GROUP_BUILDER_get_group_name(b, &first), 0);
  ASSERT_EQ(XJA_GATEWAY_GROUP_BUILDER_get_group_name(b, &second), 0);
  EXPECT_STREQ(first, "Bolts");
  EXPECT_STREQ(second, "Bolts");
  // Each read allocates its own string, which the caller must release with SM_free. Two different
  // pointers mean that freeing the first leaves the second usable.
  EXPECT_NE(first, second);
  SM_free(first);
  SM_free(second);
  // Both the object and the output pointer are null here, and the answer is the code for the
  // missing object.
  EXPECT_EQ(XJA_GATEWAY_GROUP_BUILDER_get_action_type(nullptr, nullptr), Kora::Automation::JA_ERR_MISSING_OBJECT);
}

TEST_F(GroupAutomation, SetGroupActiveNeedsAGroupThatAnEntityOwns) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t line = Line(0);
  // This group has no owning entity, while sketch_group gets one through its sketch scope. That is
  // the only difference that matters to the calls below.
  const tag_t free_group = Group({line});
  const tag_t sketch_group = Group({});
  GROUP_set_sketch_scope(sketch_group, sketch);
  // Three refusals with three different codes: no tag at all, a live object that is not a group,
  // and a group that nothing owns.
  EXPECT_EQ(XJA_GATEWAY_GROUP_set_group_active(NULL_TAG, true), Kora::Automation::JA_ERR_NULL_POINTER);
  EXPECT_EQ(XJA_GATEWAY_GROUP_set_group_active(line, true), Kora::Automation::JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_GATEWAY_GROUP_set_group_active(free_group, true), 3520027);
  EXPECT_FALSE(GROUP_is_active(free_group));
  ASSERT_EQ(XJA_GATEWAY_GROUP_set_group_active(sketch_group, true), 0);
  // The active group is kept per sketch, so the question is put to the sketch and not to the
  // group.
  EXPECT_EQ(GROUP_get_active_group(sketch), sketch_group);
  ASSERT_EQ(XJA_GATEWAY_GROUP_set_group_active(sketch_group, false), 0);
  EXPECT_FALSE(GROUP_is_active(sketch_group));
  // The last record belongs to the deactivation, the latest of the calls above.
  EXPECT_EQ(Journal::Records().back().class_name, "QVOpen.Group");
  EXPECT_EQ(Journal::Records().back().method, "SetGroupActive");
}

// A group prints no property of its own: the superclass part only while its class is printed.
TEST_F(GroupAutomation, AGroupPrintsItsSuperclassPartOnlyWhileItsClassIsPrinted) {
  const tag_t g = Group({Line(0)});
  // Tags are handed out at run time, so the expected text is assembled from the group's own tag.
  const std::string open = "<tag " + std::to_string(g) + " group 0>\n";
  const std::string superclass = "  class QVOpen.DisplayableObject " + std::to_string(g) + "  0\n";
  const std::string close = "  custom QVOpen.Group group\n</tag>\n";
  struct Case {
    const char* printed_class;
    std::string expected;
  } cases[] = {
      {"QVOpen.Group", open + superclass + close},
      {"QVOpen.GroupBuilder", open + close},
  };
  for (const Case& c : cases) {
    Kora::JAM::Autotest::EnableAPIPrint(c.printed_class);
    // The output is emptied for each case, so the comparison sees one print only and nothing left
    // by the case before.
    Kora::JAM::Autotest::ClearOutput();
    Kora::JAM::Autotest::PrintTagged(g, "QVOpen.Group", "group");
    EXPECT_EQ(Kora::JAM::Autotest::Output(), c.expected) << c.printed_class;
    Kora::JAM::Autotest::DisableAPIPrint();
  }
}

TEST_F(GroupAutomation, TheOwnerKnowsEachPropertyByEitherSpellingInAnyCase) {
  B* b = NewBuilder();
  // A direct call, hence no journal record; the single record counted further down is the write by
  // name alone.
  b->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  for (const char* name : {"SketchGroupType", "sketch_group_type", "SKETCHGROUPTYPE", "Sketch_Group_Type"}) {
    const auto value = Read(b, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->GetEnum(), 2) << name;
  }
  // The value is copied while the temporary from Read is still alive, as that one is freed at the
  // end of the statement. The reference cast throws if the property does not come back as an enum.
  Kora::Property::Enum scalable(dynamic_cast<Kora::Property::Enum&>(*Read(b, "SketchGroupType")));
  scalable.SetValue(JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable);
  EXPECT_EQ(Owner()->SetPropertyValue(b, "sketch_group_type", &scalable), 0);
  EXPECT_EQ(b->GetSketchGroupType(), JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable);
  ASSERT_EQ(Journal::Records().size(), 1u) << "a write by name is journalled as the setter";
  EXPECT_EQ(Journal::Records()[0].method, "SketchGroupType");

  // The selections are not written here: the name goes on to the superclass owner.
  Kora::SELECT_OBJECT* held = b->GetGroupInAction();
  Kora::Property::Integer anything;
  Journal::Clear();
  const int by_owner = Owner()->SetPropertyValue(b, "GroupInAction", &anything);
  // The superclass owner is asked the same question and the two answers are compared, so the test
  // does not depend on which code that owner gives.
  EXPECT_EQ(by_owner, Kora::JAM::PropertyMapper::GetSuperclassOwner(Owner())->SetPropertyValue(b, "GroupInAction",
                                                                                                &anything));
  EXPECT_EQ(b->GetGroupInAction(), held);
  EXPECT_TRUE(Journal::Records().empty());
}

TEST_F(GroupAutomation, GetAllListsTheTenPropertiesInOrder) {
  B* b = NewBuilder();
  b->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  Kora::Property::List all;
  Owner()->GetPropertyValues(b, all);
  const std::vector<std::string> expected = {"ActionType",        "GroupInAction", "ObjectsInGroup",
                                             "GroupName",         "UniqueMembershipOption",
                                             "ActivegroupOption", "UngroupLevel",  "OwningObject",
                                             "GroupDisplayProperties", "SketchGroupType"};
  // Only the first ten places are fixed; properties that follow them do not fail the test.
  ASSERT_GE(all.Count(), 10);
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.emplace_back(all.NameAt(i));
  EXPECT_EQ(names, expected);
  // Index 9 is the tenth and last expected name, SketchGroupType, which was set to Rigid above.
  const auto* type = dynamic_cast<const Kora::Property::Enum*>(all.ValueAt(9));
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->GetName(), "Rigid");

  // Setting the list back writes each writable property through its setter, in the table's order.
  Journal::Clear();
  // Eight of the ten entries come back as setter records: GroupInAction and ObjectsInGroup are
  // selections and are passed over.
  Owner()->SetPropertyValues(b, all);
  std::vector<std::string> setters;
  for (const auto& record : Journal::Records()) setters.push_back(record.method);
  EXPECT_EQ(setters, (std::vector<std::string>{"ActionType", "GroupName", "UniqueMembershipOption", "ActivegroupOption",
                                               "UngroupLevel", "OwningObject", "GroupDisplayProperties",
                                               "SketchGroupType"}));
}

// An owner of the group's superclass that records what reaches it.
class DisplayableProbe : public Kora::Property::Owner {
 public:
  // Construction alone puts the probe in place as the owner for the group's superclass, so it must
  // exist before that owner is looked up.
  DisplayableProbe() {
    Kora::JAM::PropertyMapper::RegisterPropertyOwner("QVOpen.DisplayableObject", "QVOpen.QVObject", this);
  }
  int SetPropertyValue(void* object, const char* name, Kora::Property::Value*) override {
    seen = {object, name};
    // A recognisable return value: getting 77 back from the group's owner proves that the answer
    // was passed through unchanged.
    return 77;
  }
  std::pair<void*, std::string> seen;
};

// A group has an owner of its own, under its superclass, and every property goes on to that one.
TEST_F(GroupAutomation, AGroupsPropertiesAreItsSuperclassOwners) {
  Kora::Property::Owner* group_owner = Kora::JAM::PropertyMapper::GetPropertyOwner("QVOpen.Group");
  EXPECT_EQ(Kora::JAM::PropertyMapper::GetOwnerClassName(group_owner), "QVOpen.Group");
  DisplayableProbe probe;
  EXPECT_EQ(Kora::JAM::PropertyMapper::GetSuperclassOwner(group_owner), &probe);
  Kora::OM::Object* group = TAG_ask_pointer_of_tag(Group({Line(0)}));
  Kora::Property::Integer colour;
  // The group's owner is asked, yet the probe must see the same object pointer and the same
  // property name.
  EXPECT_EQ(group_owner->SetPropertyValue(group, "Color", &colour), 77);
  EXPECT_EQ(probe.seen, (std::pair<void*, std::string>{group, "Color"}));
}

}  // namespace
}  // namespace records_test
