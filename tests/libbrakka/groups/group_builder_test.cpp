// The group builder: creation, adding, editing, removal and ungrouping through commit, with the
// group state each leaves and its undo; the validation codes; the ungroup check's codes and
// diagnostics.
#include <group_builder.h>
#include <kora/boolean_features.h>
#include <kora/diagnostics.h>
#include <kora/drawing_view_locks.h>
#include <kora/dynamic_extract.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/located_entities.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/selection.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sketcher.h>
#include <kora/sketcher_session.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/vdg.h>
#include <kora/view.h>

#include <algorithm>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::GatewayJA::GroupBuilder;
using Kora::GatewayJA::GroupBuilderFactory;

// Fixture for tests that run the builder through commit and then read the global logs: journal,
// diagnostics, constraint calls and sketcher updates. These are emptied before and after each
// test, because many checks count entries or look at the last one.
class GroupBuilderTest : public GroupsFixture {
 protected:
  void SetUp() override {
    GroupsFixture::SetUp();
    Kora::JAM::Journal::Clear();
    Kora::Diagnostic::ClearLoggedDiagnostics();
    CS2__reset_group_constraints();
    SKETCHER__clear_update_log();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    Kora::Diagnostic::ClearLoggedDiagnostics();
    CS2__reset_group_constraints();
    SKETCHER__clear_update_log();
    GroupsFixture::TearDown();
  }
  Kora::PART_part* Part() const { return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)); }
  // A builder for the action, holding the objects (and, for a group, its members first).
  GroupBuilder* Builder(int action, std::vector<tag_t> objects = {}, tag_t group = NULL_TAG, const char* name = "") {
    GroupBuilder* b = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(group));
    b->SetActionType(action);
    // An empty name is not set at all, so a builder made for a named group keeps the name it read
    // from that group.
    if (name != nullptr && *name != '\0') b->SetGroupName(Kora::UString(name));
    b->GetObjectsInGroup()->AddObjects(static_cast<int>(objects.size()), objects.data());
    return b;
  }
  static tag_t Commit(GroupBuilder* b) { return b->commit(); }
  static std::string NameOf(tag_t object) {
    return Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(object)).utf8_str();
  }
  static std::vector<tag_t> AllGroups(tag_t part) {
    std::vector<tag_t> groups;
    GROUP_ask_all_groups(part, groups);
    return groups;
  }
  // The members that still live (the entry of a deleted member reads as 0 until the fix-up).
  static std::vector<tag_t> LiveMembers(tag_t group) {
    std::vector<tag_t> live = Members(group);
    // Removes each null entry and keeps the order of the others, so the result can be compared
    // with an ordered list.
    std::erase(live, NULL_TAG);
    return live;
  }
  static std::string DisplayedName(tag_t feature) {
    FREC_name_composition_s composition;
    char* name = FREC_ask_displayed_name(feature, &composition);
    // Copied into a string before the C buffer is freed. The name and the composition are separate
    // allocations, and each has its own release call.
    std::string text = name;
    SM_free(name);
    FREC_free_composition(&composition);
    return text;
  }
  static std::vector<int> DiagnosticCodes() {
    // Codes are returned in the order they were logged, with repeats kept, so a test can tell one
    // report from two.
    std::vector<int> codes;
    for (const auto& d : Kora::Diagnostic::AskLoggedDiagnostics()) codes.push_back(d.code);
    return codes;
  }
};

// Plain integers, since Builder must also accept numbers that are none of these actions, such as
// 6, -1 and 9 in the tests below.
constexpr int kNew = JA_GATEWAY_GROUP_BUILDER_action_NewGroup;
constexpr int kAdd = JA_GATEWAY_GROUP_BUILDER_action_AddToGroup;
constexpr int kRemove = JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup;
constexpr int kUngroup = JA_GATEWAY_GROUP_BUILDER_action_Ungroup;
constexpr int kEdit = JA_GATEWAY_GROUP_BUILDER_action_EditGroup;
constexpr int kNewSketch = JA_GATEWAY_GROUP_BUILDER_action_NewSketchGroup;

// ---- Creation -------------------------------------------------------------------------------------

// A group made by the builder carries the name as the name service leaves it; one whose objects
// were all refused stays when named and goes when not.
TEST_F(GroupBuilderTest, NewGroupKeepsWhatItWasGivenAndDropsAnEmptyUnnamedGroup) {
  const tag_t a = Line(0), b = Line(1);
  GroupBuilder* named = Builder(kNew, {a, b}, NULL_TAG, "Bolts");
  named->SetUniqueMembershipOption(true);
  const tag_t g = Commit(named);
  ASSERT_NE(g, NULL_TAG);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{a, b}));
  EXPECT_EQ(NameOf(g), "BOLTS") << "upper-cased by the name service";
  EXPECT_TRUE(GROUP_is_unique_membership_group(g));
  // The latest entry of the display log must be the new group.
  EXPECT_EQ(GT600__ask_displayed().back(), g) << "the group's display is brought up to date";

  // A part cannot be grouped: a named group keeps nothing, an unnamed one is not made.
  const size_t before = AllGroups(part_).size();
  // The part stands in for an object that membership refuses. The commit still succeeds, because
  // the name alone is reason enough to keep the group.
  const tag_t empty_named = Commit(Builder(kNew, {part_}, NULL_TAG, "Empty"));
  ASSERT_NE(empty_named, NULL_TAG);
  EXPECT_TRUE(Members(empty_named).empty());
  EXPECT_EQ(Commit(Builder(kNew, {part_})), NULL_TAG);
  // Two commits ran but only one group was added: the named one stays, and the unnamed one leaves
  // nothing behind.
  EXPECT_EQ(AllGroups(part_).size(), before + 1) << "the unnamed empty group went again";
}

TEST_F(GroupBuilderTest, ASketchGroupIsKeptEmptyAndJoinsTheSketchsActiveGroup) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t active = Group({});
  GROUP_set_sketch_scope(active, sketch);
  // Scoping the group to the sketch is not enough; it must also be the sketch's active group for
  // the new group to be put into it.
  GROUP_activate(active, sketch);
  // Neither objects nor a name are given. For kNew this would be refused as nothing to do, but a
  // sketch group is accepted.
  GroupBuilder* b = Builder(kNewSketch);
  b->SetOwningObject(sketch);
  const tag_t g = Commit(b);
  ASSERT_NE(g, NULL_TAG) << "a sketch group may be empty and unnamed";
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(g), sketch);
  // The active group started empty, so its one member is the group just made.
  EXPECT_EQ(Members(active), std::vector<tag_t>{g});
}

TEST_F(GroupBuilderTest, RigidAndScalableGroupsPropagateToTheirConstraintOnCreation) {
  for (const int type : {JA_GATEWAY_GROUP_BUILDER_sketch_type_Regular, JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable}) {
    // Reset on each pass, so that a call recorded for the previous type cannot satisfy the search
    // below.
    CS2__reset_group_constraints();
    // The type also serves as the line's index, which gives each pass a line of its own.
    const tag_t line = Line(type);
    GroupBuilder* b = Builder(kNew, {line}, NULL_TAG, "G");
    b->SetSketchGroupType(type);
    const tag_t g = Commit(b);
    EXPECT_EQ(Kora::Groups::GroupOf(g)->m_sketchGroupType, type);
    const auto& calls = CS2__ask_group_constraint_calls();
    // Looks for the exact pair of call name and group, so other constraint calls, or calls for
    // another group, do not count.
    const bool propagated =
        std::find(calls.begin(), calls.end(), std::make_pair(std::string("propagate"), g)) != calls.end();
    EXPECT_EQ(propagated, type == JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable)
        << "a regular group tells no constraint";
  }
}

TEST_F(GroupBuilderTest, AddToGroupSetsDisplayInheritanceAndAddsTheObjects) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t g = Group({a}, "G");
  // The builder already lists a, so an add commits the list a, b. The result must be a, b with a
  // held once, not twice.
  GroupBuilder* builder = Builder(kAdd, {b}, g);
  builder->SetGroupDisplayProperties(true);
  EXPECT_EQ(Commit(builder), g);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{a, b}));
  EXPECT_TRUE(Kora::Groups::GroupOf(g)->m_displayProperty);
}

TEST_F(GroupBuilderTest, AnUnknownActionCommitsNothing) {
  const tag_t line = Line(0);
  const size_t before = AllGroups(part_).size();
  // Numbers below and above the known actions. A name and an object are supplied, so the input is
  // complete and the outcome depends on the action alone: the commit returns NULL_TAG and raises
  // nothing.
  for (const int action : {6, -1}) {
    EXPECT_EQ(Commit(Builder(action, {line}, NULL_TAG, "G")), NULL_TAG) << action;
  }
  EXPECT_EQ(AllGroups(part_).size(), before);
  EXPECT_TRUE(RM_ask_holding_groups(line).empty());
}

TEST_F(GroupBuilderTest, ABuilderOfAGroupStartsFromTheGroup) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t a = Line(0), b = Line(1);
  const tag_t g = Group({a, b}, "PLATES");
  GROUP_set_sketch_scope(g, sketch);
  Kora::Groups::GroupOf(g)->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  // No part is passed: given a group, the builder takes the part from it, as the check on the
  // builder's part confirms.
  GroupBuilder* builder = GroupBuilderFactory::Create(nullptr, Kora::Groups::GroupOf(g));
  EXPECT_EQ(builder->GetGroup(), g);
  EXPECT_EQ(builder->GetGroupName().utf8_str(), std::string("PLATES"));
  // Starts with a stray entry to show that the call replaces the vector's contents and does not
  // append to them.
  std::vector<tag_t> objects{99};
  builder->GetObjectsInGroup(objects);
  EXPECT_EQ(objects, (std::vector<tag_t>{a, b}));
  EXPECT_EQ(builder->GetOwningObject(), sketch);
  EXPECT_EQ(builder->GetSketchGroupType(), JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  EXPECT_EQ(PART_ask_part_of_object(builder->askTag()), part_) << "the group's part";
  EXPECT_EQ(builder->GetObject(), TAG_ask_pointer_of_tag(g)) << "the builder works on the group";
  EXPECT_EQ(Builder(kNew)->GetObject(), nullptr) << "a builder of no group works on none";
  // The builder outlives its group here. GetObject must then answer null and not hand out a
  // pointer to the deleted object.
  UPDATE_delete_objects_immediately(1, &g);
  EXPECT_EQ(builder->GetObject(), nullptr) << "a deleted group is let go";
}

// What the builder refuses or only notes: a builder of neither part nor group (at a checking
// level), a name the name service refuses, and an owner that is no sketch.
TEST_F(GroupBuilderTest, RefusalsOfTheBuilderAndItsNames) {
  MACH__checking_level = 1;
  // With neither a part nor a group there is nothing to place the builder in, and at this checking
  // level that raises an assertion error.
  EXPECT_EQ(ErrorCodeOf([] { GroupBuilderFactory::Create(nullptr, nullptr); }), ERROR_CODE_ASSERTION);

  const size_t before = AllGroups(part_).size();
  // The hex escape ends at N, which is no hex digit, so the name contains the single control
  // character 0x01 between two ordinary words.
  GroupBuilder* bad_name = Builder(kNew, {Line(0)}, NULL_TAG, "Bad\x01Name");
  EXPECT_EQ(ErrorCodeOf([&] { Commit(bad_name); }), NAME_ERR_BAD_CHARACTER);
  EXPECT_EQ(AllGroups(part_).size(), before + 1) << "what was made before the name stays in the undo step";

  // Emptied so that the note searched for below can only come from the SetOwningObject call.
  SYSLOG_clear();
  GroupBuilder* b = Builder(kNew);
  const tag_t line = Line(1);
  b->SetOwningObject(line);
  EXPECT_EQ(b->GetOwningObject(), line) << "set all the same";
  EXPECT_NE(SYSLOG_ask_contents().find("The given sketch doesn't exist"), std::string::npos);
  // The setter accepts a tag that is no sketch; the refusal comes only at commit, when the group
  // is given its sketch scope.
  EXPECT_EQ(ErrorCodeOf([&] { Commit(b); }), GROUP_ERR_NOT_A_SKETCH) << "the sketch scope refuses it";
}

// ---- Edit, removal and ungrouping -------------------------------------------------------------------

TEST_F(GroupBuilderTest, EditMakesTheMemberListTheBuildersList) {
  const tag_t a = Line(0), b = Line(1), c = Line(2);
  const tag_t g = Group({a, b}, "G");
  // The builder starts from a and b, so adding c makes its list a, b, c. An edit commits the whole
  // list, not just the addition.
  GroupBuilder* adds = Builder(kEdit, {c}, g);
  EXPECT_EQ(Commit(adds), g);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{a, b, c})) << "the old members plus one";
  GroupBuilder* drops = Builder(kEdit, {}, g);
  // This changes only the builder's list. The group still holds b until the commit compares the
  // two lists and takes out what is no longer listed.
  drops->GetObjectsInGroup()->Remove(b);
  Commit(drops);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{a, c})) << "the member left out is taken out";
  EXPECT_TRUE(RM_ask_holding_groups(b).empty());
}

// The entry of a member that is gone is no member the edit could take out: an edit to the live
// members changes nothing and refreshes nothing.
TEST_F(GroupBuilderTest, EditPassesOverTheEntryOfADeletedMember) {
  const tag_t kept = Line(0);
  tag_t gone = Line(1);
  const tag_t g = Group({kept, gone}, "G");
  UPDATE_delete_objects_immediately(1, &gone);
  // Confirms the starting point: the deleted member's entry is still in the list, reading as null,
  // when the builder is made.
  ASSERT_EQ(Members(g), (std::vector<tag_t>{kept, NULL_TAG}));
  GroupBuilder* edit = Builder(kEdit, {}, g);
  // Cleared after the set-up and just before the commit, so the refresh count covers the edit
  // alone.
  PN_clear_updated_objects();
  EXPECT_EQ(Commit(edit), g);
  EXPECT_EQ(LiveMembers(g), std::vector<tag_t>{kept});
  // The builder lists only the live member while the group has two entries. Were the null entry
  // taken for a dropped member, the edit would see a change and refresh the group.
  EXPECT_EQ(PN_ask_refresh_count(g), 0) << "no change";
}

// A new member of a unique-membership group leaves the other unique groups; other groups keep it.
TEST_F(GroupBuilderTest, EditOfAUniqueGroupTakesTheObjectFromOtherUniqueGroups) {
  const tag_t line = Line(0);
  // The line begins in two groups, one with unique membership and one without, so a single edit
  // shows both outcomes.
  const tag_t unique_other = Group({line}, "U");
  ASSERT_EQ(GROUP_set_unique_membership(unique_other), 0);
  const tag_t plain_other = Group({line}, "P");
  const tag_t edited = Group({}, "E");
  ASSERT_EQ(GROUP_set_unique_membership(edited), 0);
  GroupBuilder* b = Builder(kEdit, {line}, edited);
  // The option is set on the builder as well as on the group, so that the edit is committed with
  // unique membership.
  b->SetUniqueMembershipOption(true);
  Commit(b);
  EXPECT_EQ(Members(edited), std::vector<tag_t>{line});
  EXPECT_TRUE(Members(unique_other).empty());
  EXPECT_EQ(Members(plain_other), std::vector<tag_t>{line});

  const tag_t other = Line(1);
  const tag_t keeps = Group({other}, "K");
  ASSERT_EQ(GROUP_set_unique_membership(keeps), 0);
  const tag_t non_unique = Group({}, "N");
  // Here the builder's option is left off. K has unique membership and still keeps the line,
  // because the exclusion follows from the edited group, not from the other holder.
  Commit(Builder(kEdit, {other}, non_unique));
  EXPECT_EQ(Members(keeps), std::vector<tag_t>{other}) << "a non-unique edit leaves other groups alone";
  EXPECT_EQ(Members(non_unique), std::vector<tag_t>{other});
}

// A rigid group takes its options only after its members changed; the members it let go go back
// to its sketch, in ascending order.
TEST_F(GroupBuilderTest, EditOfARigidSketchGroupHandsDroppedMembersToTheSketch) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t a = Line(0), b = Line(1), c = Line(2);
  // Listed as c, b, a, so an ascending result cannot simply be the group's own order.
  const tag_t g = Group({c, b, a}, "R");
  GROUP_set_sketch_scope(g, sketch);
  // The constraint is in place before the edit, so the edit has one to bring up to date.
  Kora::Sketch::CS2GroupConstraint::Create(SKET_ask_cs_of_sketch(SKET_create(part_, "SOLVER")), g);
  GroupBuilder* builder = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(g));
  builder->SetActionType(kEdit);
  builder->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  // c is dropped before a. The sketch must still receive the pair in ascending tag order, so
  // neither the removal order nor the member order is passed along.
  builder->GetObjectsInGroup()->Remove(c);
  builder->GetObjectsInGroup()->Remove(a);
  Commit(builder);
  EXPECT_EQ(Members(g), std::vector<tag_t>{b});
  EXPECT_EQ(Kora::Groups::GroupOf(g)->m_sketchGroupType, JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  const auto& handed = SKETCHER__ask_added_objects();
  // One entry for the whole edit: the dropped members are handed over together and not one call at
  // a time.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, sketch);
  // Ordered with min and max because the test does not assume which of the two lines has the lower
  // tag.
  EXPECT_EQ(handed[0].second, (std::vector<tag_t>{std::min(a, c), std::max(a, c)}));
  // The result is an optional. Comparing it with a vector fails when there is no constraint, so
  // this also checks that the constraint still exists.
  EXPECT_EQ(Kora::Sketch::CS2_ask_group_constraint(g), std::vector<tag_t>{b}) << "the edit reached the constraint";

  // An edit that makes the group regular again deletes its constraint.
  GroupBuilder* regular = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(g));
  regular->SetActionType(kEdit);
  regular->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Regular);
  Commit(regular);
  // An empty optional means that the constraint is gone, not that it has no members.
  EXPECT_FALSE(Kora::Sketch::CS2_ask_group_constraint(g).has_value());
}

TEST_F(GroupBuilderTest, RemoveTakesTheObjectsOutOfEveryGroupThatHoldsThem) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t first = Group({a, b}, "F");
  const tag_t second = Group({a}, "S");
  const tag_t in_action = Group({b}, "A");
  // Emptied after the groups are made, so the display log holds only what the removal shows.
  GT310__reset();
  GroupBuilder* builder = Builder(kRemove, {a});
  // The group in action does not hold a. It is there to show that a removal neither limits itself
  // to this group nor changes it.
  builder->GetGroupInAction()->SetValue(in_action);
  // A removal may touch several groups, here two, and the commit answers with no group.
  EXPECT_EQ(Commit(builder), NULL_TAG);
  EXPECT_EQ(Members(first), std::vector<tag_t>{b});
  EXPECT_TRUE(Members(second).empty());
  EXPECT_EQ(Members(in_action), std::vector<tag_t>{b});
  EXPECT_EQ(GT310__ask_displayed(), std::vector<tag_t>{a}) << "the object is shown as it leaves";
}

TEST_F(GroupBuilderTest, UngroupDissolvesOneLevelOrAllLevels) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t inner = Group({b}, "I");
  const tag_t g = Group({a, inner}, "G");
  const tag_t holder = Group({g}, "H");
  GroupBuilder* top = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(g));
  top->SetActionType(kUngroup);
  EXPECT_EQ(Commit(top), NULL_TAG);
  EXPECT_EQ(TAG_ask_pointer_of_tag(g), nullptr) << "the group is gone";
  // Only live entries are compared, since H may still carry the null entry of the deleted G at
  // this point.
  EXPECT_EQ(LiveMembers(holder), (std::vector<tag_t>{a, inner})) << "its members moved one level up";

  GroupBuilder* full = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(holder));
  full->SetActionType(kUngroup);
  full->SetUngroupLevel(JA_GATEWAY_GROUP_BUILDER_ungroup_option_Full);
  Commit(full);
  EXPECT_EQ(TAG_ask_pointer_of_tag(holder), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(inner), nullptr) << "every level goes";
}

TEST_F(GroupBuilderTest, ASketchGroupIsUngroupedOneLevelWhateverTheLevel) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t inner = Group({}, "I");
  const tag_t g = Group({inner}, "G");
  // The sketch scope is what sets this group apart from the one in the test above: with it, the
  // full level is treated as one level.
  GROUP_set_sketch_scope(g, sketch);
  GroupBuilder* b = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(g));
  b->SetActionType(kUngroup);
  b->SetUngroupLevel(JA_GATEWAY_GROUP_BUILDER_ungroup_option_Full);
  Commit(b);
  EXPECT_EQ(TAG_ask_pointer_of_tag(g), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(inner), nullptr) << "the nested group stays";
  const auto& log = SKETCHER__ask_update_log();
  // The sketch itself must be told to update once its group is dissolved.
  EXPECT_NE(std::find(log.begin(), log.end(), std::make_pair(std::string("update sketch"), sketch)), log.end());
}

// The free functions edit the group to its members plus or less the objects, through a journalled
// builder that is always destroyed.
TEST_F(GroupBuilderTest, TheFreeFunctionsEditTheGroupThroughAJournalledBuilder) {
  const tag_t a = Line(0), b = Line(1), c = Line(2);
  const tag_t g = Group({a, b}, "G");
  EXPECT_EQ(Kora::GatewayJA::AddObjectsToGroupByEdit(g, {c}), 0);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{a, b, c}));
  // The addition above has its own records; they are dropped so that the sequence below is that of
  // the removal alone.
  Kora::JAM::Journal::Clear();
  EXPECT_EQ(Kora::GatewayJA::RemoveObjectsFromGroup(g, {a, c}), 0);
  EXPECT_EQ(Members(g), std::vector<tag_t>{b});
  std::vector<std::string> calls;
  std::vector<int> actions;
  for (const auto& record : Kora::JAM::Journal::Records()) {
    calls.push_back(record.class_name + "." + record.method);
    // Reading and writing the action share one method name in the journal; records with method
    // type 2 are the writes.
    if (record.method != "ActionType" || record.method_type != 2) continue;
    for (const auto& operand : record.operands) {
      if (operand.name == "actiontype") actions.push_back(static_cast<int>(operand.integer));
    }
  }
  // Seven records: the builder is made, set to remove, its object list is fetched and reduced, it
  // is then set to edit, committed and destroyed. The order matters, because the commit acts on
  // the last action set.
  EXPECT_EQ(calls, (std::vector<std::string>{"QVOpen.BasePart.CreateGatewayGroupBuilder", "QVOpen.GroupBuilder.ActionType",
                                             "QVOpen.GroupBuilder.ObjectsInGroup",
                                             "QVOpen.SelectObjectList.RemoveObjects", "QVOpen.GroupBuilder.ActionType",
                                             "QVOpen.Builder.Commit", "QVOpen.Builder.Destroy"}));
  EXPECT_EQ(actions, (std::vector<int>{kRemove, kEdit})) << "the removal commits as an edit";
  // Looks through all objects of the part, so a builder that was not destroyed would be found even
  // though the function returns no pointer to it.
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part_)) {
    EXPECT_EQ(dynamic_cast<GroupBuilder*>(object), nullptr) << "no builder is left";
  }

  // Without a group the objects leave every group that holds them.
  const tag_t other = Group({b}, "O");
  EXPECT_EQ(Kora::GatewayJA::RemoveObjectsFromGroup(NULL_TAG, {b}), 0);
  EXPECT_TRUE(Members(g).empty());
  EXPECT_TRUE(Members(other).empty());
}

// The group states the builder leaves are undone to their marks.
TEST_F(GroupBuilderTest, BuilderCommitsAreUndone) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t g = Group({a}, "G");
  // Each step builds its builder inside the lambda, when it is run. The builder then reads the
  // group as the previous undo left it, not as it was when the table was made.
  struct Step {
    const char* what;
    std::function<void()> commit;
  } steps[] = {
      {"new", [&] { Commit(Builder(kNew, {b}, NULL_TAG, "N")); }},
      {"add", [&] { Commit(Builder(kAdd, {b}, g)); }},
      {"edit", [&] { Commit(Builder(kEdit, {b}, g)); }},
      {"remove", [&] { Commit(Builder(kRemove, {a})); }},
      {"ungroup",
       [&] {
         GroupBuilder* u = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(g));
         u->SetActionType(kUngroup);
         Commit(u);
       }},
  };
  // Taken once, after G exists. Each step is undone to this same state, so the steps do not build
  // on one another.
  const std::vector<tag_t> groups_before = AllGroups(part_);
  for (const Step& s : steps) {
    // Set before the builder is made, so that the undo covers the builder as well as the commit.
    const int mark = UNDO_QK_set_mark(UNDO_QK_visible, s.what);
    s.commit();
    ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0) << s.what;
    EXPECT_EQ(AllGroups(part_), groups_before) << s.what << " undone";
    // After the ungroup step this also shows that the deleted group comes back under the same tag,
    // with its member.
    EXPECT_EQ(Members(g), std::vector<tag_t>{a}) << s.what << " undone";
    EXPECT_TRUE(RM_ask_holding_groups(b).empty()) << s.what << " undone";
  }
}

// ---- Validation ---------------------------------------------------------------------------------------

TEST_F(GroupBuilderTest, ValidationAsksForWhatEachActionNeeds) {
  const tag_t line = Line(0);
  const tag_t g = Group({line}, "G");
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  // One row per case: the input on the left and the expected validation code last, where 0 means
  // accepted.
  const struct {
    const char* what;
    int action;
    std::vector<tag_t> objects;
    tag_t group;
    const char* name;
    tag_t owner;
    int code;
  } cases[] = {
      {"sketch group, nothing else", kNewSketch, {}, NULL_TAG, "", sketch, 0},
      {"named, no objects", kNew, {}, NULL_TAG, "G2", NULL_TAG, 0},
      {"no name, no objects", kNew, {}, NULL_TAG, "", NULL_TAG, GROUP_BUILDER_ERR_NOTHING_TO_DO},
      {"objects, no group to add to", kAdd, {line}, NULL_TAG, "", NULL_TAG, GROUP_BUILDER_ERR_NOTHING_TO_DO},
      {"a group, no objects to add", kAdd, {}, g, "", NULL_TAG, GROUP_BUILDER_ERR_NOTHING_TO_DO},
      {"remove with a name and no objects", kRemove, {}, NULL_TAG, "R", NULL_TAG, 0},
      {"ungroup without a group", kUngroup, {}, NULL_TAG, "", NULL_TAG, GROUP_BUILDER_ERR_NOTHING_TO_DO},
      {"edit without a group", kEdit, {line}, NULL_TAG, "", NULL_TAG, GROUP_BUILDER_ERR_NOTHING_TO_DO},
      {"an unknown action", 9, {}, NULL_TAG, "", NULL_TAG, 0},
  };
  for (const auto& c : cases) {
    // NULL_TAG is passed on purpose. A builder made for the group would already list its members,
    // and the row with a group but no objects could not be tested. The group is put into the
    // selection afterwards, leaving the object list as the row gives it.
    GroupBuilder* b = Builder(c.action, c.objects, NULL_TAG, c.name);
    if (c.group != NULL_TAG) {
      b->GetGroupInAction()->SetValue(c.group);
    }
    if (c.owner != NULL_TAG) b->SetOwningObject(c.owner);
    // validate_nothrow returns the code that a commit would raise as an error, which lets the loop
    // go on through all rows.
    EXPECT_EQ(b->validate_nothrow(), c.code) << c.what;
  }
}

// An object of another part module than the group's (or, with no group, than the module being
// worked in) is refused; the kind of that module chooses the code.
TEST_F(GroupBuilderTest, ValidationRefusesObjectsOfAnotherPartModule) {
  const tag_t inside = Line(0), outside = Line(1), designed = Line(2);
  const tag_t g = Group({inside}, "G");
  // The part-module check works only while this library is loaded; the last check of the test
  // unloads it and sees the same kind of object accepted.
  PARTMODULE_load_library();
  const tag_t m1 = PARTMODULE_create(part_, "M1", PARTMODULE_kind_module);
  const tag_t m2 = PARTMODULE_create(part_, "M2", PARTMODULE_kind_module);
  const tag_t design_group = PARTMODULE_create(part_, "DG", PARTMODULE_kind_design_group);
  // The layout is now: the group and its member in M1, one line in M2 and one in the design group.
  for (tag_t object : {g, inside}) PARTMODULE_add_object(m1, object);
  PARTMODULE_add_object(m2, outside);
  PARTMODULE_add_object(design_group, designed);
  const auto validate = [&](int action, std::vector<tag_t> objects, tag_t group) {
    // The name keeps a new group from being refused as nothing to do, and the group goes in
    // through the selection so that only the given objects are checked.
    GroupBuilder* b = Builder(action, objects, NULL_TAG, "N");
    if (group != NULL_TAG) b->GetGroupInAction()->SetValue(group);
    return b->validate_nothrow();
  };
  EXPECT_EQ(validate(kAdd, {inside}, g), 0);
  // An object not placed itself lies where the feature that made it lies, as membership reads it.
  const tag_t made = Line(3);
  // The feature is placed in M1, not the line. The line is accepted through its feature.
  PARTMODULE_add_object(m1, FREC_create_feature(part_, "LINE", {made}));
  EXPECT_EQ(validate(kAdd, {inside, made}, g), 0);
  EXPECT_EQ(GROUP_add_member(g, made), 0);
  // A feature placed in a module stands for what it made even when that lies in another.
  const tag_t placed = Line(4);
  PARTMODULE_add_object(m2, placed);
  // The line lies in M2 but its feature in M1, the group's module. It is accepted, so the
  // feature's place outweighs the line's own.
  PARTMODULE_add_object(m1, FREC_create_feature(part_, "LINE2", {placed}));
  EXPECT_EQ(GROUP_add_member(g, placed), 0);
  EXPECT_EQ(validate(kAdd, {inside, placed}, g), 0);
  // The first object, inside, lies in the group's module and is passed. outside comes next and
  // gives the module code; with designed in second place, as in the next check, the design-group
  // code is given.
  EXPECT_EQ(validate(kAdd, {inside, outside, designed}, g), GROUP_BUILDER_ERR_OTHER_PART_MODULE)
      << "the first object of another module decides";
  EXPECT_EQ(validate(kEdit, {inside, designed, outside}, g), GROUP_BUILDER_ERR_OTHER_DESIGN_GROUP);
  // With no group to compare with, the active module is the measure, so now outside is accepted
  // and inside refused.
  PARTMODULE_set_active_module(m2);
  EXPECT_EQ(validate(kNew, {outside}, NULL_TAG), 0) << "a new group takes the module being worked in";
  EXPECT_EQ(validate(kNew, {inside}, NULL_TAG), GROUP_BUILDER_ERR_OTHER_PART_MODULE);
  PARTMODULE_unload_library();
  // The same line and group that were just refused for lying in different modules.
  EXPECT_EQ(validate(kAdd, {outside}, g), 0) << "without the part-module library nothing is refused";
}

TEST_F(GroupBuilderTest, AFailedValidationLeavesThroughCommitWithNothingChanged) {
  const size_t before = AllGroups(part_).size();
  // A new group with neither name nor objects. The code that validation would return leaves the
  // commit as an error, before any group is made.
  EXPECT_EQ(ErrorCodeOf([&] { Commit(Builder(kNew)); }), GROUP_BUILDER_ERR_NOTHING_TO_DO);
  EXPECT_EQ(AllGroups(part_).size(), before);
}

TEST_F(GroupBuilderTest, AnObjectInALockedViewFailsEveryAction) {
  const tag_t line = Line(0);
  const tag_t g = Group({Line(1)}, "G");
  const tag_t view = VIEW_create(part_, "FRONT", true);
  // The line depends on the view, so locking the view is enough to block it; the line itself is
  // not altered.
  VDG_make_dependent(line, view);
  for (const int action : {kNew, kAdd, kRemove, kUngroup, kEdit, kNewSketch}) {
    // Each pass ends with the view locked, so it is unlocked again before the next action is
    // tried.
    VIEW_set_locked(view, false);
    GroupBuilder* b = Builder(action, {line}, g, "N");
    // Checks only that the locked view is not the reason. Another code may still be given here,
    // since the loop uses one input for all six actions.
    EXPECT_NE(b->validate_nothrow(), GROUP_BUILDER_ERR_LOCKED_VIEW) << action << " unlocked";
    VIEW_set_locked(view, true);
    // The same builder is asked twice, so validation must read the lock anew each time and not
    // keep its first answer.
    EXPECT_EQ(b->validate_nothrow(), GROUP_BUILDER_ERR_LOCKED_VIEW) << action;
  }
}

// ---- The ungroup check ---------------------------------------------------------------------------------

TEST_F(GroupBuilderTest, AGroupUsedByAFeatureMayNotBeUngrouped) {
  const tag_t g = Group({Line(0)}, "G");
  const tag_t holder = Group({g}, "H");
  // The feature uses H and not G. G is still refused, because the check climbs from a group to the
  // groups that hold it.
  const tag_t user = FREC_create_feature(part_, "USER", {holder});
  EXPECT_EQ(GROUP_is_valid_for_ungroup(g, 0), GROUP_UNGROUP_ERR_USED_BY_FEATURE) << "a holder's user counts";
  const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
  ASSERT_EQ(logged.size(), 1u);
  // The returned code and the logged code are not the same: the call answers used by a feature,
  // while the diagnostic is logged under the other code.
  EXPECT_EQ(logged[0].code, GROUP_UNGROUP_ERR_USED_BY_BOOLEAN);
  // The feature's name is taken from the same naming call that users of features rely on, so the
  // test follows whatever name the feature is given.
  EXPECT_EQ(logged[0].text, "This group has been used in " + DisplayedName(user) + ", and cannot be ungrouped.");
  EXPECT_TRUE(logged[0].shown.empty());

  // A feature that publishes a product interface is named by the interface.
  Kora::Diagnostic::ClearLoggedDiagnostics();
  const tag_t published = Line(5);
  OM_set_object_name(published, "FLANGE");
  // Only the feature's record changes. The same call on the same group must now give the
  // interface's name in place of the feature's.
  FREC_ask_record(user)->SetProdIntObjectTag(published);
  GROUP_is_valid_for_ungroup(g, 0);
  ASSERT_EQ(Kora::Diagnostic::AskLoggedDiagnostics().size(), 1u);
  EXPECT_EQ(Kora::Diagnostic::AskLoggedDiagnostics()[0].text,
            "This group has been used in Product Interface Item FLANGE, and cannot be ungrouped.");

  // The builder's ungroup is refused with the check's code and changes nothing.
  GroupBuilder* b = GroupBuilderFactory::Create(Part(), Kora::Groups::GroupOf(g));
  b->SetActionType(kUngroup);
  // Raised out of commit as an error, with the very code the direct check returned above.
  EXPECT_EQ(ErrorCodeOf([&] { Commit(b); }), GROUP_UNGROUP_ERR_USED_BY_FEATURE);
  EXPECT_EQ(Members(holder), std::vector<tag_t>{g});
}

// A dynamic-extract controller that references the group, or a group holding it, speaks for its
// client feature.
TEST_F(GroupBuilderTest, AGroupADynamicExtractControllerReferencesMayNotBeUngrouped) {
  const tag_t g = Group({Line(0)}, "G");
  const tag_t inner = Group({Line(1)}, "INNER");
  const tag_t holder = Group({inner}, "H");
  const tag_t client = FREC_create_feature(part_, "CLIENT", {});
  // Two controllers for one client: the first references G itself, the second references H, which
  // holds INNER. Each group in the loop is thus reached by a different route.
  DE_create_controller_feature(part_, client, {g}, {});
  DE_create_controller_feature(part_, client, {holder}, {});
  for (tag_t used : {g, inner}) {
    Kora::Diagnostic::ClearLoggedDiagnostics();
    EXPECT_EQ(GROUP_is_valid_for_ungroup(used, 0), GROUP_UNGROUP_ERR_USED_BY_FEATURE) << used;
    const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
    ASSERT_EQ(logged.size(), 1u) << used;
    EXPECT_EQ(logged[0].code, GROUP_UNGROUP_ERR_USED_BY_BOOLEAN);
    // The text names the client feature, not the controller that holds the reference.
    EXPECT_EQ(logged[0].text, "This group has been used in " + DisplayedName(client) + ", and cannot be ungrouped.");
  }
  EXPECT_EQ(GROUP_is_valid_for_ungroup(Group({Line(2)}, "FREE"), 0), 0);

  // A controller whose client was deleted still holds its group: it names itself, and nothing raises.
  const tag_t orphaned = Group({Line(3)}, "ORPHANED");
  const tag_t gone = FREC_create_feature(part_, "GONE", {});
  const tag_t controller = DE_create_controller_feature(part_, gone, {orphaned}, {});
  // Only the client is deleted. The controller remains and still references the group, so the
  // group is still refused.
  UPDATE_delete_objects_immediately(1, &gone);
  Kora::Diagnostic::ClearLoggedDiagnostics();
  EXPECT_EQ(GROUP_is_valid_for_ungroup(orphaned, 0), GROUP_UNGROUP_ERR_USED_BY_FEATURE);
  const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
  ASSERT_EQ(logged.size(), 1u);
  // With no client left to speak for, the text falls back on the controller's own displayed name.
  EXPECT_EQ(logged[0].text, "This group has been used in " + DisplayedName(controller) + ", and cannot be ungrouped.");
}

// A boolean using the group is named in the first text (no comma); a group with a user and a legacy finish
// symbol answers for its user.
TEST_F(GroupBuilderTest, AGroupABooleanUsesNamesItAndAUserWinsOverAFinishSymbol) {
  const tag_t g = Group({Line(0)}, "G");
  // The boolean has no target and takes the group as its only tool, so the group is the sole link
  // between the two.
  const tag_t boolean =
      FREC_create_boolean_feature(part_, "UNITE", Kora::ModlFeature::BooleanParametersClassId, NULL_TAG, {g});
  Kora::Diagnostic::ClearLoggedDiagnostics();
  EXPECT_EQ(GROUP_is_valid_for_ungroup(g, 0), GROUP_UNGROUP_ERR_USED_BY_BOOLEAN);
  ASSERT_EQ(Kora::Diagnostic::AskLoggedDiagnostics().size(), 1u);
  EXPECT_EQ(Kora::Diagnostic::AskLoggedDiagnostics()[0].text,
            "This group has been used in " + DisplayedName(boolean) + " and cannot be ungrouped.");

  const double origin[3] = {0, 0, 0};
  // Two reasons to refuse apply to this group at once. Only one code can be returned, and the use
  // by a feature comes first.
  const tag_t both = Group({Line(1), ANN_FINISH_create_legacy_symbol(part_, origin)}, "BOTH");
  FREC_create_feature(part_, "USER", {both});
  EXPECT_EQ(GROUP_is_valid_for_ungroup(both, 0), GROUP_UNGROUP_ERR_USED_BY_FEATURE);
}

// Without a checking level the owner is set with no note; at level 1 a non-sketch owner is noted.
TEST_F(GroupBuilderTest, ANonSketchOwnerIsNotedOnlyWhenChecking) {
  const tag_t line = Line(0);
  // The checking level is global, so it is saved here and put back after the loop for the tests
  // that follow.
  const int level = MACH__checking_level;
  for (int checking : {0, 1}) {
    MACH__checking_level = checking;
    SYSLOG_clear();
    GroupBuilder* b = Builder(kNew, {}, NULL_TAG, "N");
    b->SetOwningObject(line);
    EXPECT_EQ(b->GetOwningObject(), line);
    // One comparison covers both passes: at level 0 the note must be absent, at level 1 it must be
    // there.
    EXPECT_EQ(SYSLOG_ask_contents().find("The given sketch doesn't exist") != std::string::npos, checking == 1);
  }
  MACH__checking_level = level;
}

TEST_F(GroupBuilderTest, AGroupHoldingALegacyFinishSymbolMayNotBeUngrouped) {
  const double origin[3] = {0, 0, 0};
  const tag_t g = Group({Line(0), ANN_FINISH_create_legacy_symbol(part_, origin)}, "G");
  EXPECT_EQ(GROUP_is_valid_for_ungroup(g, 0), GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL);
  // Nor edited, with a text of its own.
  GroupBuilder* edit = Builder(kEdit, {Line(3)}, NULL_TAG, "");
  edit->GetGroupInAction()->SetValue(g);
  Kora::Diagnostic::ClearLoggedDiagnostics();
  EXPECT_EQ(edit->validate_nothrow(), GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL);
  // Must hold before the next line, as calling back() on an empty list is undefined.
  ASSERT_FALSE(Kora::Diagnostic::AskLoggedDiagnostics().empty());
  EXPECT_EQ(Kora::Diagnostic::AskLoggedDiagnostics().back().text,
            "The selected group contains a legacy surface finish symbol. No additional objects may be added to this "
            "group");
  // The counterpart: a group of a plain line gives 0, so the refusals above are due to the symbol.
  EXPECT_EQ(GROUP_is_valid_for_ungroup(Group({Line(1)}, "PLAIN"), 0), 0);
}

// With the Full option every nested subgroup is checked too, each reason logged.
TEST_F(GroupBuilderTest, FullUngroupChecksEverySubgroup) {
  const tag_t first = Group({Line(0)}, "A");
  const tag_t second = Group({Line(1)}, "B");
  const tag_t g = Group({first, second}, "G");
  // Each subgroup has a user of its own, while G has none. Use is looked for upwards through
  // holders, so the subgroups' users do not count against G.
  FREC_create_feature(part_, "USES_A", {first});
  FREC_create_feature(part_, "USES_B", {second});
  EXPECT_EQ(GROUP_is_valid_for_ungroup(g, 0), 0) << "the group itself is free";
  EXPECT_TRUE(Kora::Diagnostic::AskLoggedDiagnostics().empty());
  // The second argument is what differs from the call above: with 1 the nested groups are judged
  // as well, and their refusal becomes the answer for G.
  EXPECT_EQ(GROUP_is_valid_for_ungroup(g, 1), GROUP_UNGROUP_ERR_USED_BY_FEATURE);
  // Two entries show that the check goes on after the first refusal, so a user sees all blocking
  // features at once.
  EXPECT_EQ(DiagnosticCodes(), (std::vector<int>{GROUP_UNGROUP_ERR_USED_BY_BOOLEAN, GROUP_UNGROUP_ERR_USED_BY_BOOLEAN}))
      << "both subgroups are reported";
}

}  // namespace
}  // namespace records_test
