// Active groups of an owner, adding to the active group, the navigator refreshes, the display
// data members take over, the change notification and the legacy group routines.
#include <kora/part_navigator.h>
#include <kora/part_structure.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sketcher.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <functional>

#include "groups_fixture.h"

namespace records_test {
namespace {

// Tests the active group of an owner through the GROUP_ calls, and the older es15xx routines,
// which take their arguments by pointer. The activation tests start from two empty groups whose
// scope is one sketch, which makes the sketch their owner. Effects are mostly read from side
// records such as navigator refresh counts, evaluation marks and change notices; these outlast a
// single call, so they are cleared or marked before the step under test. The legacy tests need no
// sketch and work on plain nested groups.
class GroupActivation : public GroupsFixture {
 protected:
  void SetUp() override {
    GroupsFixture::SetUp();
    sketch_ = SKETCH_create_sketch(part_, "SKETCH_000");
    a_ = Group({});
    b_ = Group({});
    GROUP_set_sketch_scope(a_, sketch_);
    GROUP_set_sketch_scope(b_, sketch_);
  }
  tag_t sketch_ = NULL_TAG, a_ = NULL_TAG, b_ = NULL_TAG;
};

TEST_F(GroupActivation, AnOwnerHasOneActiveGroup) {
  // Clears the counts left by SetUp, so the figures below belong to the activations alone.
  PN_clear_updated_objects();
  GROUP_activate(a_, sketch_);
  EXPECT_EQ(GROUP_get_active_group(sketch_), a_);
  EXPECT_EQ(PN_ask_refresh_count(a_), 1);
  GROUP_activate(a_, sketch_);
  EXPECT_EQ(PN_ask_refresh_count(a_), 1) << "activating the active group refreshes nothing";

  // The mark is set while a_ is active. Undoing to it must take back both halves of the switch, b_
  // going on and a_ going off.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "activate");
  GROUP_activate(b_, sketch_);
  EXPECT_FALSE(GROUP_is_active(a_));
  EXPECT_TRUE(GROUP_is_active(b_));
  EXPECT_EQ(GROUP_get_active_group(sketch_), b_);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(GROUP_get_active_group(sketch_), a_);

  const tag_t line = Line(0);
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_activate(line, sketch_); }), GROUP_ERR_NOT_A_GROUP);
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_deactivate(line); }), GROUP_ERR_NOT_A_GROUP);
  EXPECT_EQ(GROUP_get_active_group(sketch_), a_) << "a tag that is no group changes nothing";

  GROUP_deactivate(a_);
  EXPECT_EQ(GROUP_get_active_group(sketch_), NULL_TAG);
  // A flag on a group the owner does not own is not the owner's active group.
  const tag_t unowned = Group({});
  // Sets the flag on the object directly, past GROUP_activate. GROUP_is_active then reports it,
  // while the lookup by owner also asks whose group it is and finds nothing.
  Kora::Groups::GroupOf(unowned)->set_active_property(true);
  EXPECT_TRUE(GROUP_is_active(unowned));
  EXPECT_EQ(GROUP_get_active_group(sketch_), NULL_TAG);
  EXPECT_FALSE(GROUP_is_active(NULL_TAG));
  EXPECT_FALSE(GROUP_is_active(sketch_));

  // The plus sign turns each lambda into a plain function pointer, which gives the list one common
  // element type.
  for (auto* call : {+[] { GROUP_activate(NULL_TAG, NULL_TAG); }, +[] { GROUP_deactivate(NULL_TAG); },
                     +[] { GROUP_get_active_group(NULL_TAG); }}) {
    EXPECT_EQ(ErrorCodeOf(call), GROUP_ERR_NULL_GROUP);
  }
}

TEST_F(GroupActivation, SketchGroupConstraintsEvaluateAgainAfterEachEdit) {
  using Kora::Sketch::CS2GroupConstraint;
  const tag_t sketch = SKET_create(part_, "SKETCH_001");
  // out starts in no group; the third edit adds it to the group that holds s1 and s2.
  const tag_t s1 = Line(0), s2 = Line(1), out = Line(2);
  const tag_t sources = Group({s1, s2});
  CS2GroupConstraint* on_a = CS2GroupConstraint::Create(SKET_ask_cs_of_sketch(sketch), a_);
  CS2GroupConstraint* on_sources = CS2GroupConstraint::Create(SKET_ask_cs_of_sketch(sketch), sources);
  // The edits build on each other: deactivation needs the activation before it, and removal takes
  // out the curve that joined in the step before.
  struct Edit {
    const char* what;
    std::function<void()> edit;
    CS2GroupConstraint* told;
  } edits[] = {
      {"activation", [&] { GROUP_activate(a_, sketch_); }, on_a},
      {"deactivation", [&] { GROUP_deactivate(a_); }, on_a},
      {"derived curves joining", [&] { GROUP_add_output_curve_to_source_curves_group(s1, s2, 1, &out); }, on_sources},
      {"removal", [&] { GROUP_remove_member(sources, out); }, on_sources},
  };
  for (const Edit& e : edits) {
    // Both constraints are marked before each edit, so a mark left by an earlier edit cannot
    // satisfy the check. Afterwards only the constraint of the edited group may need evaluation.
    on_a->MarkEvaluated();
    on_sources->MarkEvaluated();
    e.edit();
    EXPECT_TRUE(e.told->NeedsEvaluation()) << e.what;
    EXPECT_FALSE((e.told == on_a ? on_sources : on_a)->NeedsEvaluation()) << e.what;
  }
  on_sources->MarkEvaluated();
  // s1 is already in the group that would receive it, so the membership stays the same and no
  // evaluation is asked for.
  GROUP_add_output_curve_to_source_curves_group(s1, s2, 1, &s1);
  EXPECT_FALSE(on_sources->NeedsEvaluation()) << "nothing moved";
}

TEST_F(GroupActivation, NewObjectsOfTheOwnerJoinItsActiveGroup) {
  EXPECT_FALSE(GROUP_add_entities_to_active_group(sketch_, nullptr, 0)) << "no active group: no raise";
  GROUP_activate(a_, sketch_);
  // The same null arguments were accepted above because no group was active; with one active, the
  // members are checked and the call raises.
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_add_entities_to_active_group(sketch_, nullptr, 0); }), GROUP_ERR_NULL_MEMBER);
  const tag_t own = Line(0), loose = Line(1);
  // Only own becomes a curve of the sketch. loose stays outside, so the group refuses it.
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch_), own, false);
  EXPECT_FALSE(GROUP_add_entities_to_active_group(sketch_, &loose, 1)) << "refused members are dropped";
  const tag_t both[] = {loose, own};
  // One accepted member is enough for true; the refused one is dropped without failing the call.
  EXPECT_TRUE(GROUP_add_entities_to_active_group(sketch_, both, 2));
  EXPECT_EQ(Members(a_), std::vector<tag_t>{own});
}

TEST_F(GroupActivation, RefreshesReachTheOwnerItsFeatureAndTheNestedGroups) {
  const tag_t feature = SKETCH_ask_feature_of_sketch(sketch_);
  const tag_t deep = Group({}), sub = Group({});
  GROUP_set_sketch_scope(deep, sketch_);
  GROUP_set_sketch_scope(sub, sketch_);
  // Builds the chain a_, sub, deep, so the counts show how far down a refresh reaches.
  ASSERT_EQ(GROUP_add_member(sub, deep), 0);
  ASSERT_EQ(GROUP_add_member(a_, sub), 0);
  GROUP_activate(a_, sketch_);
  const tag_t own = Line(0);
  // Makes own acceptable to the active group, which the case that adds it depends on.
  SKETCH_add_curve(feature, own, false);
  using Counts = std::vector<int>;  // feature, sketch, a, sub, deep
  struct Case {
    const char* what;
    bool fully_loaded;
    std::function<void()> refresh;
    Counts counts;
  } cases[] = {
      {"group and owner", true, [&] { GROUP_refresh_group_and_owner_in_partnav(a_); }, Counts{1, 1, 1, 1, 1}},
      {"feature data not loaded", false, [&] { GROUP_refresh_group_and_owner_in_partnav(a_); },
       Counts{0, 1, 1, 1, 1}},
      {"a sketch owner", true, [&] { RefreshSketchFeatureForSketchGroups(sketch_); }, Counts{1, 1, 0, 0, 0}},
      {"the owner's active group", true, [&] { GroupRefreshActiveSketchGroupsInPartnav(sketch_); },
       Counts{0, 0, 1, 0, 0}},
      {"adding to the active group", true, [&] { EXPECT_TRUE(GROUP_add_entities_to_active_group(sketch_, &own, 1)); },
       Counts{1, 1, 1, 1, 1}},
      {"nothing for no group", true, [&] { GROUP_refresh_group_and_owner_in_partnav(NULL_TAG); }, Counts{0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Only the feature's count depends on this: with the part not fully loaded it stays 0, while
    // the sketch and the groups are still refreshed.
    PART_set_fully_loaded(part_, c.fully_loaded);
    PN_clear_updated_objects();
    c.refresh();
    Counts counts;
    // The order must match the one given at Counts, since the figures are compared by position.
    for (tag_t t : {feature, sketch_, a_, sub, deep}) counts.push_back(PN_ask_refresh_count(t));
    EXPECT_EQ(counts, c.counts) << c.what;
  }
  PART_set_fully_loaded(part_, true);
}

TEST_F(GroupActivation, MembersTakeOverValidDisplayDataOfTheGroup) {
  const tag_t g = Group({});
  // Switched on for g only. sub never gets it, which is why the last check expects false there
  // although sub took over the colour.
  Kora::Groups::GroupOf(g)->SetDisplayProperty(true);
  const tag_t member = NewDisplayable(), nested = NewDisplayable();
  BASE_OBJECT_set_color(member, 5);
  EXPECT_EQ(GROUP_add_member(g, member), 0);
  // Item 3 reads back the colour that BASE_OBJECT_set_color stored.
  EXPECT_EQ(RM_ask_display_item(member, 3), 5) << "a group colour of 0 leaves the member's";

  BASE_OBJECT_set_color(g, 42);
  // nested is in sub before sub joins g, so the colour has to travel through members that are
  // already there.
  const tag_t sub = Group({nested});
  EXPECT_EQ(GROUP_add_member(g, sub), 0);
  EXPECT_EQ(RM_ask_display_item(sub, 3), 42);
  EXPECT_EQ(RM_ask_display_item(nested, 3), 42) << "a subgroup's members take it too";
  EXPECT_TRUE(GROUP_is_display_property_inherited(g));
  EXPECT_FALSE(GROUP_is_display_property_inherited(sub));
}

std::vector<GROUP_notify_data_s> g_notices;
// Copies the data, because the pointer belongs to the sender and the notices are read later.
void Notice(int, const void* data, void*) { g_notices.push_back(*static_cast<const GROUP_notify_data_s*>(data)); }

TEST_F(GroupActivation, SubscribersHearOfChanges) {
  g_notices.clear();
  const CALLBACK_registered_fn_s registered = GROUP_add_notify_on_change_cb(Notice, nullptr);
  const GROUP_notify_data_s data{static_cast<int32_t>(a_), 0};
  GROUP_notify_on_change_cb(&data);
  CALLBACK_remove_function(registered);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].group, static_cast<int32_t>(a_));
  EXPECT_EQ(g_notices[0].kind, 0);

  // The group hears of an update of what it references, and of a deleted reference.
  const CALLBACK_registered_fn_s again = GROUP_add_notify_on_change_cb(Notice, nullptr);
  Kora::GROUP* group = Kora::Groups::GroupOf(a_);
  bool propagate = true;
  // Calls the object's own handlers with its scope as the reference concerned. The update arrives
  // as kind 0 and the deletion as kind 1.
  group->notify_on_update(group, Kora::GROUP::scopeAttId, group->ask_group_scope(), 0, &propagate);
  OM_deleted_ref_action_t action{};
  group->on_reference_deleted(group->ask_group_scope(), Kora::GROUP::scopeAttId, &action);
  CALLBACK_remove_function(again);
  ASSERT_EQ(g_notices.size(), 3u);
  EXPECT_EQ(g_notices[1].kind, 0);
  EXPECT_EQ(g_notices[2].kind, 1);
  EXPECT_EQ(g_notices[2].group, static_cast<int32_t>(a_));

  // After a module reset and with the checking level at 1, registering a callback raises an
  // internal error.
  Kora::Groups::ResetModuleState();
  MACH__checking_level = 1;
  EXPECT_EQ(ErrorCodeOf([] { GROUP_add_notify_on_change_cb(Notice, nullptr); }), ERROR_CODE_INTERNAL);
}

class GroupLegacy : public GroupsFixture {};

// es1512 passes its callback nothing but the tag, so the visited tags are collected in a global
// that is cleared before each walk.
std::vector<tag_t> g_walked;
void Walked(tag_t* tag) { g_walked.push_back(*tag); }

TEST_F(GroupLegacy, DepthFirstWalksAndTheFirstLeaf) {
  const tag_t sub_member = Line(0), curve = Line(1);
  const tag_t empty = Group({});
  const tag_t sub = Group({sub_member});
  const tag_t top = Group({empty, sub, curve});
  g_walked.clear();
  es1512(&top, Walked);
  // A group comes before its members, and the empty group is reported as well.
  EXPECT_EQ(g_walked, (std::vector<tag_t>{top, empty, sub, sub_member, curve}));
  g_walked.clear();
  es1512(&curve, Walked);
  EXPECT_EQ(g_walked, std::vector<tag_t>{curve}) << "a start that is no group is reported alone";

  // first starts with a value that is not the answer, so the check shows that es1516 wrote to it.
  tag_t start = top, first = 1;
  es1516(&start, &first);
  EXPECT_EQ(first, sub_member) << "an empty nested group is passed over";
  EXPECT_EQ(es1517(&start), 2);
  EXPECT_EQ(es1530(&top), 3);
  // Positions count from 1: index 3 gives curve, the third member of top.
  int index = 3;
  tag_t member = NULL_TAG;
  es1510(&top, &index, &member);
  EXPECT_EQ(member, curve);
  tag_t made = NULL_TAG;
  es1500(&made);
  EXPECT_EQ(RM_ask_entity_type(made), GROUP_ENTITY_TYPE);
  // es1501 and es1502 each add the curve, and the duplicate is kept. es1503 then removes one
  // entry, not both.
  es1501(&made, &curve);
  es1502(&made, &curve);
  EXPECT_EQ(Members(made), (std::vector<tag_t>{curve, curve}));
  es1503(&made, &curve);
  EXPECT_EQ(Members(made), std::vector<tag_t>{curve});
  // Takes the curve out of every group at once; here both top and made held it.
  es1515(&curve);
  EXPECT_TRUE(RM_ask_holding_groups(curve).empty());
  UPDATE_clear_logs();
}

TEST_F(GroupLegacy, UngroupingMovesMembersToTheHoldingGroup) {
  const tag_t a = Line(0), b = Line(1), c = Line(2);
  const tag_t inner = Group({b});
  const tag_t middle = Group({a, inner});
  const tag_t holder = Group({middle, c});
  // Dissolves one level only: a and inner go to the end of the holder, behind c, and inner keeps
  // its own member. middle stays in its place and is merely logged for deletion.
  es1521(&middle);
  EXPECT_EQ(Members(holder), (std::vector<tag_t>{middle, c, a, inner}));
  EXPECT_TRUE(Members(middle).empty());
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(middle));
  UPDATE_clear_logs();

  // All levels of a top group: nested groups and the group go, the members stay ungrouped; a
  // nested group that is not active (asleep) stays.
  const tag_t deep = Group({c});
  const tag_t asleep = Group({a});
  tag_t top = Group({deep, asleep, b});
  // Must come before es1523, which passes over a sleeping nested group instead of dissolving it.
  RM_set_sleep_state(asleep, true);
  es1523(&top);
  // A null pointer means that the tag no longer has an object, so es1523 has really deleted the
  // group, where es1521 only logged it.
  EXPECT_EQ(TAG_ask_pointer_of_tag(top), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(deep), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(c), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(asleep), nullptr);
  UPDATE_clear_logs();

  // Inside a holding group the leaves of every level move up to it, in walk order.
  const tag_t d = Line(3), e = Line(4);
  const tag_t sub = Group({e});
  tag_t held = Group({d, sub});
  const tag_t keeper = Group({held});
  es1523(&held);
  EXPECT_EQ(TAG_ask_pointer_of_tag(held), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(sub), nullptr);
  // The slot of the deleted group remains as NULL_TAG and the leaves are appended behind it, d
  // from held first and then e from sub.
  EXPECT_EQ(Members(keeper), (std::vector<tag_t>{NULL_TAG, d, e}));
  EXPECT_EQ(RM_ask_holding_groups(e), std::vector<tag_t>{keeper});
  UPDATE_clear_logs();

  // An empty group has nothing to dissolve and stays.
  tag_t empty = Group({});
  es1523(&empty);
  EXPECT_NE(TAG_ask_pointer_of_tag(empty), nullptr);
}

}  // namespace
}  // namespace records_test
