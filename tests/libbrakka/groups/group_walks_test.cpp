// Nested groups and member walks: the general walk, subgroups, leaf members, holding groups up the
// nesting, top groups, members, curves and the first member.
#include <kora/assy.h>
#include <kora/curve_entities.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::GROUP;

// The tests share one visitor, Record, and one log, Seen: a test passes both to ES_loop_over_group
// and then compares the logged tags, in order, with the expected list.
class GroupWalks : public GroupsFixture {
 protected:
  struct Seen {
    std::vector<tag_t> tags;
    // Zero means never stop. Any other n makes Record return true on its n-th call, since the
    // count is compared after the tag is pushed.
    size_t stop_after = 0;
    std::vector<Kora::OM::Set*> processed_sets;
  };
  static bool Record(tag_t* member, int type, int, void* data) {
    auto* seen = static_cast<Seen*>(data);
    seen->tags.push_back(*member);
    // The set has to be read here, during the callback, because the walk takes it off the group
    // again once the call returns. Other members have no such set and add nothing, so
    // processed_sets can be shorter than tags.
    if (type == GROUP_ENTITY_TYPE)
      seen->processed_sets.push_back(Kora::Groups::GroupOf(*member)->GetGroupProcessedSet());
    *member = NULL_TAG;  // the walk's own copy: spoiling it must not derail the walk
    return seen->stop_after != 0 && seen->tags.size() == seen->stop_after;
  }
};

TEST_F(GroupWalks, TheGeneralWalkHandsOverMembersPreOrderAndStopsWhenAsked) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t c1 = Line(1), c2 = Line(2), a = Line(3), b = Line(4), asleep = Line(5);
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), c1, false);
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), c2, false);
  const tag_t inner = Group({b});
  const tag_t top = Group({a, inner, sketch, asleep});
  // Put to sleep after it joined the group, so it stays a member and each walk's flag decides
  // whether it is handed over.
  RM_set_sleep_state(asleep, true);

  Seen flat;
  // The first flag goes into member groups, the second lets sleeping members through. With both
  // off, inner is handed over but not its b, and asleep is missing. The sketch is replaced by c1
  // and c2 even without nesting.
  EXPECT_FALSE(ES_loop_over_group(top, false, false, Record, &flat, nullptr));
  EXPECT_EQ(flat.tags, (std::vector<tag_t>{a, inner, c1, c2})) << "the sketch hands over its geometry";
  Seen nested;
  // With both flags on, b follows directly after inner, before the sketch's curves, and asleep
  // appears in its place at the end.
  EXPECT_FALSE(ES_loop_over_group(top, true, true, Record, &nested, nullptr));
  EXPECT_EQ(nested.tags, (std::vector<tag_t>{a, inner, b, c1, c2, asleep}));
  Seen first;
  first.stop_after = 1;
  // The walk returns true when the visitor stopped it and false when it ran to its end, so the
  // result tells the two apart.
  EXPECT_TRUE(ES_loop_over_group(top, true, false, Record, &first, nullptr));
  EXPECT_EQ(first.tags, std::vector<tag_t>{a});
  Seen none;
  EXPECT_FALSE(ES_loop_over_group(Group({}), true, false, Record, &none, nullptr));
  // A null group counts as an empty one: the walk returns false and the visitor is not called.
  // Both calls share the same log, so one check covers them.
  EXPECT_FALSE(ES_loop_over_group(NULL_TAG, true, false, Record, &none, nullptr));
  EXPECT_TRUE(none.tags.empty());
}

TEST_F(GroupWalks, AProcessedSetWalksAGroupMetTwiceOnce) {
  const tag_t leaf = Line(0);
  const tag_t shared = Group({leaf});
  const tag_t left = Group({shared});
  const tag_t right = Group({shared});
  const tag_t top = Group({left, right});
  Kora::OM::Set* processed = OM_create_tag_set();
  Seen seen;
  EXPECT_FALSE(ES_loop_over_group(top, true, false, Record, &seen, processed));
  // Traced: left, then shared, then leaf; then right and shared again. The second meeting hands
  // shared over, but the set already holds it, so leaf is not repeated.
  EXPECT_EQ(seen.tags, (std::vector<tag_t>{left, shared, leaf, right, shared}));
  // The group is handed over with the walk's set, which is taken back after the call.
  for (Kora::OM::Set* set : seen.processed_sets) EXPECT_EQ(set, processed);
  EXPECT_EQ(Kora::Groups::GroupOf(shared)->GetGroupProcessedSet(), nullptr);
  OM_delete_object(processed);
}

// Stored data may hold a cycle (the raw add does not look for one): walks without a processed set
// hand each group over but go into it only once along the way down.
TEST_F(GroupWalks, WalksOfCyclicGroupsEnd) {
  const tag_t leaf = Line(1);
  const tag_t a = Group({leaf});
  const tag_t b = Group({});
  // b joins a, then a joins b, which closes the loop a, b, a. Both adds are asserted because the
  // expected lists below depend on the cycle being there.
  ASSERT_TRUE(GROUP_create_relationships(a, b));
  ASSERT_TRUE(GROUP_create_relationships(b, a));
  Seen seen;
  EXPECT_FALSE(ES_loop_over_group(a, true, true, Record, &seen, nullptr));
  // The walk starts in a, hands over leaf and b, goes into b and hands over a. It does not enter a
  // again, as a is already on the way down.
  EXPECT_EQ(seen.tags, (std::vector<tag_t>{leaf, b, a}));
  std::vector<tag_t> members;
  GROUP_ask_members(a, true, members);
  EXPECT_EQ(members, (std::vector<tag_t>{leaf, b, a}));
  // Logging a for deletion has to end on the cycle too, and reaches b through the membership.
  GROUP_log_to_delete(a);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(a));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(b));
}

TEST_F(GroupWalks, TheFirstMemberDescendsAndSkipsWhenAsked) {
  const tag_t asleep = Line(0), condemned = Line(1), awake = Line(2), last = Line(3);
  const tag_t inner = Group({asleep, condemned, awake});
  const tag_t top = Group({inner, last});
  RM_set_sleep_state(asleep, true);
  RM_condemn_entity(condemned);
  EXPECT_EQ(GROUP_find_first_member(top, true, false), asleep);
  // The third argument skips sleeping and condemned members: inside inner, the first two are
  // passed over and awake is the answer.
  EXPECT_EQ(GROUP_find_first_member(top, true, true), awake);
  EXPECT_EQ(GROUP_find_first_member(top, false, true), last) << "a member group is passed over";
  EXPECT_EQ(GROUP_find_first_member(Group({}), true, true), NULL_TAG);
  // A line is not a group, so the answer is null rather than an error, the same as for an empty
  // group.
  EXPECT_EQ(GROUP_find_first_member(last, true, true), NULL_TAG);
  RM_reprieve_entity(condemned);
}

int g_group_notices = 0;
void CountNotice(int, const void*, void*) { ++g_group_notices; }

TEST_F(GroupWalks, WalkingIsNoChangeOfTheGroups) {
  const tag_t inner = Group({Line(0)});
  const tag_t middle = Group({inner});
  const tag_t top = Group({middle});
  // The mark comes after the groups are built. A group that still needs an undo log at the end of
  // the queries has therefore not been logged since the mark.
  UNDO_QK_set_mark(UNDO_QK_visible, "queries");
  EXPECT_FALSE(GROUP_is_top_group(inner));
  EXPECT_EQ(GROUP_find_top_group_in_hiererchy({inner, top}), top);
  std::vector<tag_t> subgroups;
  GROUP_find_all_subgroups(top, true, subgroups);
  EXPECT_EQ(subgroups.size(), 2u);
  for (tag_t g : {inner, middle, top}) EXPECT_TRUE(Kora::Groups::GroupOf(g)->NeedsUndoLog()) << "logged " << g;

  // A walk stopped on a member group leaves its set on that group; the set's end is no change.
  const CALLBACK_registered_fn_s registration = GROUP_add_notify_on_change_cb(CountNotice, nullptr);
  // Reset after registration, so the count covers just the stopped walk and the deletion of its
  // set.
  g_group_notices = 0;
  Kora::OM::Set* processed = OM_create_tag_set();
  Seen seen;
  // The first member of top is middle, so stopping after one leaves the walk on a group that still
  // carries the set.
  seen.stop_after = 1;
  EXPECT_TRUE(ES_loop_over_group(top, true, false, Record, &seen, processed));
  ASSERT_EQ(Kora::Groups::GroupOf(middle)->GetGroupProcessedSet(), processed);
  // Cleared just before the set is deleted, so an entry for middle found below could come only
  // from that deletion.
  UPDATE_clear_logs();
  OM_delete_object(processed);
  CALLBACK_remove_function(registration);
  EXPECT_EQ(Kora::Groups::GroupOf(middle)->GetGroupProcessedSet(), nullptr);
  EXPECT_EQ(g_group_notices, 0);
  EXPECT_FALSE(UPDATE_is_entity_logged(middle));
}

TEST_F(GroupWalks, SubgroupsLeafMembersAndHoldersUpTheNesting) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t deep = Group({b});
  const tag_t inner = Group({deep});
  const tag_t top = Group({a, inner});
  // The list starts with inner already in it. The call finds inner and deep, adds the one that is
  // missing and keeps the existing entry in front.
  std::vector<tag_t> list{inner};
  GROUP_find_all_subgroups(top, true, list);
  EXPECT_EQ(list, (std::vector<tag_t>{inner, deep})) << "appended once, the list not cleared";
  std::set<tag_t> direct;
  GROUP_find_all_subgroups(top, false, direct);
  EXPECT_EQ(direct, std::set<tag_t>{inner});

  std::vector<tag_t> leaves;
  GROUP_ask_all_nested_and_direct_members(top, leaves);
  EXPECT_EQ(leaves, (std::vector<tag_t>{a, b}));

  std::vector<tag_t> owners;
  GROUP_ask_nested_and_direct_owners(b, owners);
  // Holders are listed from the nearest outwards: deep holds b, inner holds deep, top holds inner.
  EXPECT_EQ(owners, (std::vector<tag_t>{deep, inner, top}));
  std::set<Kora::OM::Object*> holders;
  GROUP_collect_all_owning_groups(b, &holders);
  EXPECT_EQ(holders.size(), 3u);
  // A null set is accepted; there is no result to check, the call just has to return.
  GROUP_collect_all_owning_groups(b, nullptr);

  EXPECT_TRUE(GROUP_is_top_group(top));
  EXPECT_FALSE(GROUP_is_top_group(deep));
  std::vector<GROUP*> tops;
  GROUP_ask_all_top_groups(part_, tops);
  EXPECT_EQ(tops, std::vector<GROUP*>{Kora::Groups::GroupOf(top)});
  EXPECT_EQ(GROUP_find_top_group_in_hiererchy({deep, top}), top);
  EXPECT_EQ(GROUP_find_top_group_in_hiererchy({top, deep}), top);
  // The answer must be a top group over the whole list. Two unrelated groups have none in common,
  // so the result is null, while the order of the list makes no difference above.
  EXPECT_EQ(GROUP_find_top_group_in_hiererchy({deep, Group({})}), NULL_TAG);
  EXPECT_EQ(GROUP_find_top_group_in_hiererchy({}), NULL_TAG);
}

TEST_F(GroupWalks, MembersOfRigidSketchGroupsIncludeSleepingOnes) {
  const tag_t awake = Line(0), asleep = Line(1);
  const tag_t g = Group({awake, asleep});
  RM_set_sleep_state(asleep, true);
  // The stray line shows that GROUP_ask_members replaces the list's contents, unlike
  // GROUP_find_all_subgroups, which appends.
  std::vector<tag_t> members{Line(9)};
  GROUP_ask_members(g, false, members);
  EXPECT_EQ(members, std::vector<tag_t>{awake});
  Kora::Groups::GroupOf(g)->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  GROUP_ask_members(g, false, members);
  EXPECT_EQ(members, (std::vector<tag_t>{awake, asleep}));
  // Asking a line for its members empties the list and raises no error.
  GROUP_ask_members(awake, false, members);
  EXPECT_TRUE(members.empty());
}

TEST_F(GroupWalks, CurvesByFilterListedOnce) {
  const tag_t line = Line(0), reference = Line(1), point = NewEntity();
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), line, false);
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), reference, true);
  const tag_t sub = Group({line});
  const tag_t g = Group({line, sketch, sub, point});
  std::vector<tag_t> curves;
  GROUP_ask_nested_and_direct_curves(g, true, curves, 0);
  EXPECT_TRUE(curves.empty());
  GROUP_ask_nested_and_direct_curves(g, true, curves, 6);
  // The line is reachable directly, through the sketch and through sub, yet is listed once. The
  // plain entity named point matches no filter and is left out.
  EXPECT_EQ(curves, (std::vector<tag_t>{line, reference}));
  curves.clear();
  GROUP_ask_nested_and_direct_curves(g, false, curves, 6);
  EXPECT_EQ(curves, std::vector<tag_t>{line}) << "reference geometry of a sketch left out";

  // Filter 2 takes lines, arcs, conics and B-curves; 4 takes points.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, origin[3] = {0, 0, 0};
  CURVE_bcurve_s data;
  // Order 2 with two poles needs four knots. Each pole takes four numbers, the last its weight, so
  // this is a straight piece from the origin to x = 1.
  data.order = 2;
  data.n_poles = 2;
  data.knots = {0, 0, 1, 1};
  data.poles = {0, 0, 0, 1, 1, 0, 0, 1};
  const tag_t arc = CURVE_create_arc(part_, identity, origin, 5.0, 0.0, 1.0);
  const tag_t conic = CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, identity, origin, 5.0, 2.0, 0.0, 1.0);
  const tag_t bcurve = CURVE_create_bcurve(part_, data);
  // Built from the same data as the B-curve, so just the kind of entity differs. None of the cases
  // below lists it.
  const tag_t spline = CURVE_create_spline(part_, data);
  const tag_t dot = POINT_create(part_, origin);
  const tag_t kinds = Group({arc, conic, bcurve, spline, dot, point});
  struct Case {
    int filter;
    std::vector<tag_t> expected;
  };
  // The filter is a set of bits: 6 is 2 plus 4 and gives both results together, in member order,
  // while 0 selects nothing.
  for (const Case& c : {Case{0, {}}, Case{2, {arc, conic, bcurve}}, Case{4, {dot}},
                        Case{6, {arc, conic, bcurve, dot}}}) {
    curves.clear();
    GROUP_ask_nested_and_direct_curves(kinds, true, curves, c.filter);
    EXPECT_EQ(curves, c.expected) << c.filter;
  }
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_ask_nested_and_direct_curves(NULL_TAG, true, curves, 6); }), GROUP_ERR_NULL_GROUP);
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_ask_nested_and_direct_curves(line, true, curves, 6); }), GROUP_ERR_NOT_A_GROUP);
}

}  // namespace
}  // namespace records_test

namespace records_test {
namespace {

// A group of a component part seen through its occurrence in an assembly.
class GroupOccurrences : public GroupsFixture {};

TEST_F(GroupOccurrences, AnOccurrenceAnswersForItsPrototypeGroup) {
  const tag_t child = NewPart("group_child", PART_UNITS_MM);
  const tag_t sketch = SKETCH_create_sketch(child, "SKETCH_000");
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(child, a, b), asleep = CURVE_create_line(child, b, a);
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), line, false);
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), asleep, false);
  const tag_t group = Group({line, asleep});
  GROUP_set_sketch_scope(group, sketch);
  Kora::Groups::GroupOf(group)->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  RM_set_sleep_state(asleep, true);
  // The line now has two holding groups in its own part, and other sits inside holder. The checks
  // on owning groups and on top groups below need both facts.
  const tag_t other = Group({line});
  const tag_t holder = Group({other});

  const tag_t root = NewPart("group_root", PART_UNITS_MM);
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, child, "CHILD", placement, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).front();
  const tag_t group_occ = OCC_find_occurrence(part_occ, group, true);
  const tag_t line_occ = OCC_find_occurrence(part_occ, line, true);
  ASSERT_NE(group_occ, NULL_TAG);

  // The answer is the sketch in the component part itself, not an occurrence of it.
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(group_occ), sketch);
  ASSERT_NE(GROUP_ask_scope(group), nullptr);
  EXPECT_EQ(GROUP_ask_scope(group_occ), GROUP_ask_scope(group));
  std::vector<tag_t> members;
  GROUP_ask_members(group_occ, false, members);
  EXPECT_EQ(members, (std::vector<tag_t>{line, asleep})) << "a rigid group lists its sleeping members";
  EXPECT_EQ(ES_count_group_members(group_occ), 2);
  // The holding groups of a member occurrence are the group occurrences in its context: the other
  // group has none there and is dropped.
  tag_t* groups = nullptr;
  // The array is allocated by the call and belongs to the caller, who releases it with SM_free.
  ASSERT_EQ(GROUP_ask_all_owning_groups(line_occ, &groups), 1);
  EXPECT_EQ(groups[0], group_occ);
  SM_free(groups);
  tag_t first = NULL_TAG;
  GROUP_ask_group_of_member(line_occ, &first);
  EXPECT_EQ(first, group_occ);
  EXPECT_FALSE(GROUP_is_member_of_some_group(line_occ)) << "an occurrence has no back records of its own";
  // Both outputs start non-zero, so the zeros checked below prove that the call wrote them.
  tag_t holding = 1;
  int count = 1;
  es1506(&line_occ, &holding, &count);
  EXPECT_EQ(holding, NULL_TAG) << "nor a holding group of its own";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GROUP_ask_group_of_object(line_occ), NULL_TAG);
  EXPECT_TRUE(GROUP_is_member(other, line));

  // Walks and tops of a group occurrence read its prototype within the prototype's part.
  EXPECT_EQ(GROUP_find_first_member(group_occ, true, false), line);
  std::vector<tag_t> curves;
  GROUP_ask_nested_and_direct_curves(group_occ, true, curves, 2);
  EXPECT_EQ(curves, (std::vector<tag_t>{line, asleep}));
  EXPECT_TRUE(GROUP_is_top_group(group_occ));
  // Occurrences of other and holder are asked for after the owning groups were counted, because
  // that count of one relies on other having no occurrence in this context yet.
  EXPECT_FALSE(GROUP_is_top_group(OCC_find_occurrence(part_occ, other, true)));
  EXPECT_TRUE(GROUP_is_top_group(OCC_find_occurrence(part_occ, holder, true)));
}

}  // namespace
}  // namespace records_test
