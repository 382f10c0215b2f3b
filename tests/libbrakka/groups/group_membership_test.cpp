// Group membership and scopes: the validated add with its codes, the raw add, removal, cleaning,
// unique membership, the holding groups of an object, creation with members, and undo.
#include <kora/context.h>
#include <kora/features.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <filesystem>
#include <functional>
#include <string>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::GROUP;

class GroupMembership : public GroupsFixture {};

// The cases run in order on the same groups, and some need what earlier ones did: "already a
// member" finds object in shared only because "a new member" has just put it there. Keep the order
// when adding a case.
TEST_F(GroupMembership, TheValidatedAddAnswersTheFirstRuleThatApplies) {
  const tag_t object = NewEntity();
  const tag_t unique = Group({});
  ASSERT_EQ(GROUP_set_unique_membership(unique), 0);
  const tag_t held = NewEntity();
  ASSERT_EQ(GROUP_add_member(unique, held), 0);
  const tag_t other_unique = Group({});
  ASSERT_EQ(GROUP_set_unique_membership(other_unique), 0);
  const tag_t shared = Group({});
  const tag_t inner = Group({});
  // Since outer holds inner, adding outer to inner would close a loop; the cycle case relies on
  // this.
  const tag_t outer = Group({inner});
  const tag_t elsewhere = NewEntity(NewPart("elsewhere", PART_UNITS_MM));
  // Makes part_ the work part for the cases, whatever making the second part did to that setting.
  CONTEXT_set_work_part(part_);
  struct Case {
    const char* what;
    tag_t group, object;
    int code;
  } cases[] = {
      {"null group", NULL_TAG, object, GROUP_ERR_NULL_GROUP},
      {"null member", shared, NULL_TAG, GROUP_ERR_NULL_MEMBER},
      {"a group in itself", shared, shared, GROUP_ERR_SELF},
      {"no group", object, held, GROUP_ERR_NOT_A_GROUP},
      {"an object of another part", shared, elsewhere, GROUP_ERR_NOT_GROUPABLE},
      {"a part", shared, part_, GROUP_ERR_NOT_GROUPABLE},
      {"a group holding the group", inner, outer, GROUP_ERR_CYCLE},
      {"a member of another unique group", other_unique, held, GROUP_ERR_EXCLUSIVE_MEMBER},
      {"a member of a unique group joins a non-unique one", shared, held, 0},
      {"already a member of the unique group", unique, held, 0},
      {"a new member", shared, object, 0},
      {"already a member", shared, object, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GROUP_add_member_without_refresh(c.group, c.object), c.code) << c.what;
  }
  // Four cases with code 0 ran, yet shared has two members and unique has one: a repeated add
  // reports success and leaves the list alone.
  EXPECT_EQ(Members(shared), (std::vector<tag_t>{held, object})) << "an existing member is not added again";
  EXPECT_EQ(Members(unique), std::vector<tag_t>{held});
  // By now object is in shared. Only membership in another unique group blocks a join, so
  // other_unique may take it, while held was refused for being in unique.
  EXPECT_TRUE(GROUP_add_member_to_group(other_unique, object)) << "the non-unique holder does not count";
}

TEST_F(GroupMembership, TheRawAddRefusesFacesEdgesAndObjectsOutOfScopeAtEveryCheckingLevel) {
  const tag_t g = Group({});
  const tag_t line = Line(0);
  for (int level : {0, 1}) {
    // The level is a global. The loop leaves it at 1, so the adds after the loop run at that
    // level.
    MACH__checking_level = level;
    EXPECT_FALSE(GROUP_create_relationships(g, part_)) << "a part cannot be grouped, level " << level;
    EXPECT_FALSE(GROUP_create_relationships(NULL_TAG, line));
    EXPECT_FALSE(GROUP_create_relationships(g, NULL_TAG));
    EXPECT_FALSE(GROUP_create_relationships(line, g)) << "no group";
  }
  EXPECT_TRUE(Members(g).empty());
  // The raw add makes no duplicate test.
  EXPECT_TRUE(GROUP_create_relationships(g, line));
  EXPECT_TRUE(GROUP_create_relationships(g, line));
  // Each add makes an entry of its own, and the list of holding groups mirrors this: g appears
  // twice for the one line.
  EXPECT_EQ(Members(g), (std::vector<tag_t>{line, line}));
  EXPECT_EQ(RM_ask_holding_groups(line), (std::vector<tag_t>{g, g}));
}

TEST_F(GroupMembership, InPartModulesAGroupTakesObjectsOfItsOwnModule) {
  // The module rules are reached through the utilities that GROUP_ask_part_module_utils returns,
  // so the library is loaded first and the pointer checked before any case runs.
  PARTMODULE_load_library();
  ASSERT_NE(GROUP_ask_part_module_utils(), nullptr);
  enum Place { kNowhere, kM1, kM2, kRoot };
  struct Case {
    const char* what;
    // The container is the module of the feature made from the object. With group M1, object M2
    // and container M1 the add succeeds, because the feature's module matches; without a container
    // the same pair is refused.
    Place group, object, container;
    bool root;
    int code;
  } cases[] = {
      {"the group's module", kM1, kM1, kNowhere, false, 0},
      {"another module", kM1, kM2, kNowhere, false, GROUP_ERR_ADD_FAILED},
      {"the feature that made it stands for the object", kM1, kM2, kM1, false, 0},
      {"no group module: the root module", kNowhere, kRoot, kNowhere, true, 0},
      {"no group module: another than the root", kNowhere, kM1, kNowhere, true, GROUP_ERR_ADD_FAILED},
      {"neither: an object of no module", kNowhere, kNowhere, kNowhere, false, 0},
      {"neither: an object of a module", kNowhere, kM1, kNowhere, false, GROUP_ERR_ADD_FAILED},
  };
  const double a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
  for (const Case& c : cases) {
    // Each case has a part of its own: a part has one root module at most.
    const tag_t part = NewPart("modules", PART_UNITS_MM);
    // Indexed by Place, so the entries must stay in the order of the enum. The last slot is
    // NULL_TAG unless the case asks for a root, so kRoot may be used only together with root set
    // to true.
    const tag_t modules[] = {NULL_TAG, PARTMODULE_create(part, "M1", PARTMODULE_kind_module),
                             PARTMODULE_create(part, "M2", PARTMODULE_kind_module),
                             c.root ? PARTMODULE_create(part, "ROOT", PARTMODULE_kind_root) : NULL_TAG};
    const auto place = [&](Place where, tag_t object) {
      if (where != kNowhere) PARTMODULE_add_object(modules[where], object);
    };
    const tag_t g = MakeGroup(part, nullptr);
    const tag_t object = CURVE_create_line(part, a, b);
    place(c.group, g);
    place(c.object, object);
    // The feature is made in each case, even when it is placed in no module. A feature outside the
    // modules therefore does not change the answer, which then depends on the object's own module.
    place(c.container, FREC_create_feature(part, "LINE", {object}));
    EXPECT_EQ(GROUP_add_member(g, object), c.code) << c.what;
  }
  const tag_t plain = NewPart("no_modules", PART_UNITS_MM);
  // The module is made in part_, not in plain: modules of another part must not restrict a group
  // whose own part has none.
  PARTMODULE_create(part_, "ELSEWHERE", PARTMODULE_kind_module);
  EXPECT_EQ(GROUP_add_member(MakeGroup(plain, nullptr), CURVE_create_line(plain, a, b)), 0)
      << "a part without part modules";
}

TEST_F(GroupMembership, ScopesDecideWhatAGroupTakes) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t other_sketch = SKETCH_create_sketch(part_, "SKETCH_001");
  const tag_t own = Line(1), foreign = Line(2), loose = Line(3);
  // A curve is added through the sketch's feature, whereas the scope below takes the sketch
  // itself.
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), own, false);
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(other_sketch), foreign, false);

  const tag_t sketch_group = Group({});
  GROUP_set_sketch_scope(sketch_group, sketch);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(sketch_group), sketch);
  // Scoped to the same sketch as sketch_group but not the same scope object, so the nested add
  // below shows that the owners are compared.
  const tag_t same_owner = Group({});
  GROUP_set_sketch_scope(same_owner, sketch);
  const tag_t other_owner = Group({});
  GROUP_set_sketch_scope(other_owner, other_sketch);

  // The sketch scope accepts own and the group scoped to the same sketch. It refuses a curve of
  // the other sketch, a curve of no sketch and a group scoped to the other sketch, each with the
  // general add code.
  EXPECT_EQ(GROUP_add_member(sketch_group, own), 0);
  EXPECT_EQ(GROUP_add_member(sketch_group, foreign), GROUP_ERR_ADD_FAILED);
  EXPECT_EQ(GROUP_add_member(sketch_group, loose), GROUP_ERR_ADD_FAILED);
  EXPECT_EQ(GROUP_add_member(sketch_group, same_owner), 0);
  EXPECT_EQ(GROUP_add_member(sketch_group, other_owner), GROUP_ERR_ADD_FAILED);
  // An unscoped group takes no scoped group, and a type scope takes anything.
  const tag_t plain = Group({});
  EXPECT_EQ(GROUP_add_member(plain, other_owner), GROUP_ERR_ADD_FAILED);
  const tag_t typed = Group({});
  Kora::Groups::GroupOf(typed)->set_group_scope(
      Kora::GROUP_type_scopeFactory::object(Kora::Groups::GroupOf(typed), 70));
  EXPECT_EQ(GROUP_add_member(typed, loose), 0);
  // The same group that plain refused just above is taken here, so the difference lies in the type
  // scope. Such a scope names no owner, hence the NULL_TAG below.
  EXPECT_EQ(GROUP_add_member(typed, other_owner), 0);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(typed), NULL_TAG);
}

TEST_F(GroupMembership, SketchScopeFailuresChangeNothing) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t g = Group({});
  const tag_t line = Line(0);
  // Codes and messages are both compared exactly, including spelling and trailing blanks, so a
  // change to a message text has to be made here too.
  struct Case {
    const char* what;
    tag_t group, sketch;
    int code;
    const char* message;
  } cases[] = {
      {"null group", NULL_TAG, sketch, GROUP_ERR_NULL_GROUP, "Cannot set Scope for NULL Group / NULL sketch "},
      {"null sketch", g, NULL_TAG, GROUP_ERR_NULL_GROUP, "Cannot set Scope for NULL Group / NULL sketch "},
      {"no sketch", g, line, GROUP_ERR_NOT_A_SKETCH, "Non-skecth tag is passed to set sketch scope"},
      {"no group", line, sketch, GROUP_ERR_NOT_A_GROUP, "Cannot set Scope for NULL Group"},
  };
  for (const Case& c : cases) {
    try {
      GROUP_set_sketch_scope(c.group, c.sketch);
      // Reached only if the call returns without throwing, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.what;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code) << c.what;
      EXPECT_EQ(e.askMessage(), c.message) << c.what;
    }
  }
  EXPECT_EQ(GROUP_ask_scope(g), nullptr);
  GROUP_set_sketch_scope(g, sketch);
  Kora::GROUP_scope* scope = GROUP_ask_scope(g);
  ASSERT_NE(scope, nullptr);
  // A second scope is refused even for the same sketch, and the check after it shows that the
  // first scope object is still in place.
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_set_sketch_scope(g, sketch); }), GROUP_ERR_SCOPE);
  EXPECT_EQ(GROUP_ask_scope(g), scope);
  // The factory without a sketch gives a scope attached to nothing.
  Kora::GROUP_sketch_scope* loose = Kora::GROUP_sketch_scopeFactory::object(Kora::Groups::GroupOf(g), line);
  EXPECT_EQ(loose->ask_owning_entity_for_update(), NULL_TAG);
  EXPECT_EQ(OM_ask_owner(loose), nullptr);
  // The scope was never set on a group and has no owner, so the test deletes it itself. That also
  // keeps it out of the object count taken next.
  OM_delete_object(loose);
  // The other factories refuse no group before they make anything.
  const size_t objects = OM_ask_objects_of_part(part_).size();
  EXPECT_EQ(ErrorCodeOf([] { Kora::GROUP_scopeFactory::object(nullptr); }), GROUP_ERR_NULL_GROUP);
  EXPECT_EQ(ErrorCodeOf([] { Kora::GROUP_type_scopeFactory::object(nullptr, 70); }), GROUP_ERR_NULL_GROUP);
  EXPECT_EQ(ErrorCodeOf([&] { Kora::GROUP_owner_scopeFactory::object(nullptr, sketch); }), GROUP_ERR_NULL_GROUP);
  // An equal count shows that the three refused calls left no half-made scope in the part.
  EXPECT_EQ(OM_ask_objects_of_part(part_).size(), objects);
  // An owner scope answers its owner and lives inside its group.
  const tag_t owned = Group({});
  Kora::GROUP_owner_scope* owner = Kora::GROUP_owner_scopeFactory::object(Kora::Groups::GroupOf(owned), sketch);
  Kora::Groups::GroupOf(owned)->set_group_scope(owner);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(owned), sketch);
  EXPECT_EQ(OM_ask_owner(owner), Kora::Groups::GroupOf(owned));
}

int g_notices = 0;
// The callback ignores its arguments and counts in a global, because it is a plain function and is
// registered with a null data pointer.
void CountNotice(int, const void*, void*) { ++g_notices; }

TEST_F(GroupMembership, GroupsOfAnOwnerAreFoundAndDroppedWithIt) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t owned = Group({});
  GROUP_set_sketch_scope(owned, sketch);
  const tag_t unscoped = Group({});
  const tag_t ownerless = Group({});
  Kora::Groups::GroupOf(ownerless)->set_group_scope(Kora::GROUP_scopeFactory::object(Kora::Groups::GroupOf(ownerless)));
  int count = 0;
  tag_t* groups = nullptr;
  // NULL_TAG as the entity asks for groups without an owner. That covers both a group with no
  // scope and one whose scope names no owner, while owned is left out. The returned array is the
  // caller's to free with SM_free.
  GROUP_ask_all_groups_scoped_to_entity(part_, NULL_TAG, &count, &groups);
  EXPECT_EQ(std::vector<tag_t>(groups, groups + count), (std::vector<tag_t>{unscoped, ownerless}));
  SM_free(groups);
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_ask_all_groups_scoped_to_entity(NULL_TAG, NULL_TAG, &count, &groups); }),
            GROUP_ERR_NULL_GROUP);

  // Emptied first, so that the list of objects to delete compared below holds only what the next
  // call logs.
  UPDATE_clear_logs();
  ASSERT_NE(GROUP_ask_scope(owned), nullptr);
  // The tag is read while the scope still exists. Afterwards the pointer would be dangling, but
  // the tag can still be looked up to see that the object is gone.
  const tag_t scope = GROUP_ask_scope(owned)->askTag();
  GROUP_log_scoped_groups_to_delete(sketch);
  EXPECT_EQ(GROUP_ask_scope(owned), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(scope), nullptr) << "the scope goes with its group's detachment";
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{owned});
  // Drops the logged deletion of owned, so it plays no part in the second half of the test.
  UPDATE_clear_logs();

  // Deleting a sketch takes the groups scoped to it along; a group owned by another kind of entity
  // stays, without its owner.
  const tag_t other_sketch = SKETCH_create_sketch(part_, "SKETCH_001");
  const tag_t sketch_group = Group({});
  GROUP_set_sketch_scope(sketch_group, other_sketch);
  const tag_t line = Line(0);
  const tag_t line_group = Group({});
  Kora::GROUP* g = Kora::Groups::GroupOf(line_group);
  g->set_group_scope(Kora::GROUP_owner_scopeFactory::object(g, line));
  const CALLBACK_registered_fn_s registration = GROUP_add_notify_on_change_cb(CountNotice, nullptr);
  // Set to zero just before the two deletions; the expected 2 is one notice for sketch_group and
  // one for line_group.
  g_notices = 0;
  OM_delete_object_of_tag(other_sketch);
  OM_delete_object_of_tag(line);
  // Removed before the checks, since a failing ASSERT leaves the test at once and would keep the
  // callback registered for later tests.
  CALLBACK_remove_function(registration);
  EXPECT_EQ(TAG_ask_pointer_of_tag(sketch_group), nullptr);
  ASSERT_NE(TAG_ask_pointer_of_tag(line_group), nullptr);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(line_group), NULL_TAG);
  EXPECT_EQ(g_notices, 2) << "each group hears of its deleted owner";
  UPDATE_clear_logs();
}

TEST_F(GroupMembership, RemovalTakesTheFirstEntryAndCleaningDropsTheDead) {
  const tag_t line = Line(0), gone = Line(1), kept = Line(2);
  const tag_t g = Group({});
  // The raw add is used because the list needs line twice, and the validated add would not add it
  // again.
  ASSERT_TRUE(GROUP_create_relationships(g, line));
  ASSERT_TRUE(GROUP_create_relationships(g, gone));
  ASSERT_TRUE(GROUP_create_relationships(g, line));
  ASSERT_TRUE(GROUP_create_relationships(g, kept));
  // From {line, gone, line, kept} the first entry goes and the second stays, so line is still a
  // member after one removal.
  GROUP_remove_member(g, line);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{gone, line, kept}));
  EXPECT_TRUE(GROUP_is_member(g, line)) << "listed once more";
  GROUP_remove_member(g, Line(5));
  EXPECT_EQ(Members(g).size(), 3u) << "an object that is no member changes nothing";

  OM_delete_object_of_tag(gone);
  // Deleting a member leaves its slot behind as NULL_TAG. The slot still counts, so the group
  // reports 3 until it is cleaned, and code that walks the members has to expect a null.
  EXPECT_EQ(Members(g), (std::vector<tag_t>{NULL_TAG, line, kept}));
  EXPECT_FALSE(GROUP_is_member(g, gone));
  EXPECT_EQ(ES_count_group_members(g), 3);
  GROUP_clean_group_member(g);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{line, kept}));
  tag_t member = NULL_TAG;
  // Positions start at 1: after cleaning the list is {line, kept}, and index 2 reads kept.
  ES_read_group_member(g, 2, &member);
  EXPECT_EQ(member, kept);
  GROUP_remove_member(g, line);
  EXPECT_FALSE(GROUP_is_member(g, line));
  EXPECT_TRUE(GROUP_is_member(g, kept));
}

TEST_F(GroupMembership, UniqueMembershipAndTheGroupOfAnObject) {
  const tag_t shared = NewEntity();
  const tag_t a = Group({shared});
  const tag_t b = Group({shared});
  EXPECT_EQ(GROUP_ask_group_of_object(shared), NULL_TAG) << "two non-unique groups: no one group";
  // Both outputs start at 1 so that the zeros checked below must have been written by the call.
  tag_t group = 1;
  int count = 1;
  es1506(&shared, &group, &count);
  EXPECT_EQ(group, NULL_TAG);
  EXPECT_EQ(count, 0);
  // The order decides which group wins. a may become unique because b, the other group of shared,
  // is not; after that b is refused, since its member already belongs to a unique group.
  EXPECT_EQ(GROUP_set_unique_membership(a), 0) << "members only in non-unique groups besides";
  EXPECT_EQ(GROUP_ask_group_of_object(shared), a) << "the unique group among several";
  EXPECT_EQ(GROUP_set_unique_membership(b), GROUP_ERR_SHARED_MEMBERS);
  EXPECT_FALSE(GROUP_is_unique_membership_group(b));
  EXPECT_EQ(GROUP_set_unique_membership(NULL_TAG), GROUP_ERR_NULL_GROUP);
  // Nothing is returned to compare; the call only has to come back without an error.
  GROUP_set_non_unique_membership(NULL_TAG);

  tag_t* groups = nullptr;
  ASSERT_EQ(GROUP_ask_all_owning_groups(shared, &groups), 2);
  EXPECT_EQ(std::vector<tag_t>(groups, groups + 2), (std::vector<tag_t>{a, b}));
  SM_free(groups);
  // The output pointer starts at a local variable, so the null checked afterwards shows that the
  // call resets it even when it finds no groups. There is nothing to free in that case.
  tag_t stale = shared;
  groups = &stale;
  EXPECT_EQ(GROUP_ask_all_owning_groups(part_, &groups), 0) << "a part is in no group";
  EXPECT_EQ(groups, nullptr);
  EXPECT_TRUE(GROUP_is_member(b, shared));
  EXPECT_TRUE(GROUP_is_member_of_some_group(shared));
  EXPECT_FALSE(GROUP_is_member_of_some_group(NewEntity()));
  GROUP_ask_group_of_member(shared, &group);
  EXPECT_EQ(group, a);
}

TEST_F(GroupMembership, GroupDataAndDistinctMembers) {
  const tag_t line = Line(0), other = Line(1);
  const tag_t g = Group({line, other});
  // A raw add, to get line into the list a second time: {line, other, line}.
  ASSERT_TRUE(GROUP_create_relationships(g, line));
  tag_t* members = nullptr;
  int count = -1;
  EXPECT_EQ(GROUP_ask_group_data(g, &members, &count), 0);
  EXPECT_EQ(std::vector<tag_t>(members, members + count), (std::vector<tag_t>{line, other, line}));
  SM_free(members);
  members = nullptr;
  // A tag that is no group gives the plain answer 1, whereas a null tag below gives an error code
  // and sets the count to 0.
  EXPECT_EQ(GROUP_ask_group_data(line, &members, &count), 1);
  EXPECT_EQ(members, nullptr);
  EXPECT_EQ(GROUP_ask_group_data(NULL_TAG, &members, &count), GROUP_ERR_NULL_GROUP);
  EXPECT_EQ(count, 0);
  GROUP_ask_unique_members_of_group(g, &count, &members);
  // Each member is kept at its first place, so {line, other, line} becomes {line, other}.
  EXPECT_EQ(std::vector<tag_t>(members, members + count), (std::vector<tag_t>{line, other}));
  SM_free(members);
}

TEST_F(GroupMembership, CreatingAGroupNeedsAMemberThatJoins) {
  const tag_t line = Line(0);
  const tag_t g = GROUP_create_with_property(1, &line, true);
  EXPECT_TRUE(GROUP_is_unique_membership_group(g));
  EXPECT_EQ(Members(g), std::vector<tag_t>{line});
  // line is already in the unique group g, yet this group can take it because it is not unique
  // itself.
  EXPECT_EQ(Members(GROUP_create(1, &line)), std::vector<tag_t>{line});

  std::vector<tag_t> before;
  GROUP_ask_all_groups(part_, before);
  // Read before the failing call, so the difference of 1 belongs to that call alone.
  const int hidden = UPDATE_ask_n_hidden_updates();
  EXPECT_EQ(ErrorCodeOf([] { GROUP_create(0, nullptr); }), GROUP_ERR_NO_MEMBERS);
  EXPECT_EQ(UPDATE_ask_n_hidden_updates(), hidden + 1) << "the empty group goes in a hidden update";
  // A part cannot be grouped. The only member given is refused, the new group stays empty, and the
  // caller gets the same error as with no members at all.
  const tag_t refused = part_;
  EXPECT_EQ(ErrorCodeOf([&] { GROUP_create_without_refresh(1, &refused); }), GROUP_ERR_NO_MEMBERS);
  std::vector<tag_t> after;
  GROUP_ask_all_groups(part_, after);
  EXPECT_EQ(after, before) << "no group is left behind";
}

TEST_F(GroupMembership, DerivedCurvesJoinTheGroupOfTheirSources) {
  const tag_t s1 = Line(0), s2 = Line(1), out = Line(2), elsewhere = Line(3);
  const tag_t sources = Group({s1, s2});
  const tag_t old = Group({out});
  // Both sources are in the same group, so the output moves there: it leaves old and is appended
  // to sources.
  GROUP_add_output_curve_to_source_curves_group(s1, s2, 1, &out);
  EXPECT_EQ(Members(sources), (std::vector<tag_t>{s1, s2, out}));
  EXPECT_TRUE(Members(old).empty());
  // elsewhere is in no group, so the two sources have none in common and nothing is added; sources
  // stays at three members.
  GROUP_add_output_curve_to_source_curves_group(s1, elsewhere, 1, &out);
  EXPECT_EQ(Members(sources).size(), 3u);
}

TEST_F(GroupMembership, OldMemberRecordsBecomeRelationships) {
  const tag_t g = Group({});
  const tag_t a = Line(0), b = Line(1);
  // The record routines take their arguments by address, hence the named constants.
  const int key = GROUP_OLD_MEMBER_RECORD_KEY, none = 0, two = 2;
  const tag_t old[] = {a, b};
  rm204(&g, &key, &none, &two, old);
  ES_convert_group_v10_4(g);
  EXPECT_EQ(rm503(&g, &key), 0);
  // The record lists a and then b, while the converted group lists b first: conversion reverses
  // the order.
  EXPECT_EQ(Members(g), (std::vector<tag_t>{b, a}));
  EXPECT_EQ(GROUP_ask_group_of_object(a), g);
}

// The states of a group through adds, nesting, removal and ungrouping, each undone to its mark.
TEST_F(GroupMembership, StateChangesAreUndone) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t outer = Group({a});
  const tag_t inner = Group({});
  // Each step starts from outer holding a and inner empty, and lists what both groups hold after
  // the change. The checks after the undo assume this same start, so a new step must not rely on
  // the one before it.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<tag_t> outer_members, inner_members;
  } steps[] = {
      {"add", [&] { GROUP_add_member(outer, b); }, {a, b}, {}},
      {"nest", [&] { GROUP_add_member(outer, inner); }, {a, inner}, {}},
      {"remove", [&] { GROUP_remove_member(outer, a); }, {}, {}},
      {"ungroup one level", [&] { es1521(&outer); }, {}, {}},
      {"create", [&] { GROUP_create(1, &a); }, {a}, {}},
      {"fix a cycle",
       [&] {
         // The validated add puts inner into outer, then the raw add closes the loop, which the
         // validated one would refuse as a cycle. The fix-up cuts the link from inner back to
         // outer and keeps {a, inner}.
         GROUP_add_member(outer, inner);
         GROUP_create_relationships(inner, outer);
         GROUP_fixup_groups();
       },
       {a, inner},
       {}},
      {"ungroup fully",
       [&] {
         // With outer at {a, inner} and inner at {b}, ungrouping inner empties its slot and
         // appends its member to outer, which gives {a, NULL_TAG, b}.
         GROUP_add_member(outer, inner);
         GROUP_add_member(inner, b);
         GroupUngroupFull(inner);
       },
       {a, NULL_TAG, b},
       {}},
  };
  for (const Step& s : steps) {
    UPDATE_clear_logs();  // what an earlier step logged for deletion is not this step's to delete
    const int mark = UNDO_QK_set_mark(UNDO_QK_visible, s.what);
    s.change();
    EXPECT_EQ(Members(outer), s.outer_members) << s.what;
    EXPECT_EQ(Members(inner), s.inner_members) << s.what;
    // The member list and the membership test must agree; a NULL_TAG slot is skipped because it
    // stands for no object.
    for (tag_t m : s.outer_members) EXPECT_TRUE(m == NULL_TAG || GROUP_is_member(outer, m)) << s.what;
    // Stops the test on failure, since the steps that follow would start from a wrong state.
    ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0) << s.what;
    EXPECT_EQ(Members(outer), std::vector<tag_t>{a}) << s.what << " undone";
    EXPECT_TRUE(GROUP_is_member(outer, a)) << s.what << " undone";
    EXPECT_FALSE(GROUP_is_member(outer, b) || GROUP_is_member(outer, inner)) << s.what << " undone";
    // The holding groups are checked as well as the member lists, so both directions of the link
    // must be restored. For the "create" step this check matters most: outer never changed, and
    // only here would a leftover new group show.
    EXPECT_EQ(RM_ask_holding_groups(a), std::vector<tag_t>{outer}) << s.what << " undone";
    EXPECT_TRUE(RM_ask_holding_groups(inner).empty()) << s.what << " undone";
    EXPECT_TRUE(Members(inner).empty()) << s.what << " undone";
    EXPECT_TRUE(RM_ask_holding_groups(b).empty()) << s.what << " undone";
  }
  UPDATE_clear_logs();
}

// Scopes are filed with their groups: a sketch scope keeps its sketch and a type scope its type.
TEST_F(GroupMembership, ScopedGroupsKeepTheirScopesThroughSaveAndOpen) {
  // A writable array, because mkdtemp replaces the X characters in place; from then on pattern
  // holds the name of the directory.
  char pattern[] = "/tmp/group_scopes_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/scoped.prt";
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t sketched = Group({}, "SKETCHED");
  GROUP_set_sketch_scope(sketched, sketch);
  const tag_t typed = Group({}, "TYPED");
  Kora::Groups::GroupOf(typed)->set_group_scope(
      Kora::GROUP_type_scopeFactory::object(Kora::Groups::GroupOf(typed), 70));
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  // The reopened part is written to part_, and the groups are then found by listing the part, not
  // through tags taken before the close.
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);

  std::vector<tag_t> groups;
  GROUP_ask_all_groups(part_, groups);
  ASSERT_EQ(groups.size(), 2u);
  int with_sketch = 0;
  for (tag_t g : groups) {
    Kora::GROUP_scope* scope = GROUP_ask_scope(g);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(OM_ask_owner(scope), Kora::Groups::GroupOf(g)) << "the scope is the group's own";
    // The listing does not say which group is which, so the kind of scope tells them apart. The
    // type scope must still hold the 70 it was made with.
    if (auto* type = dynamic_cast<Kora::GROUP_type_scope*>(scope)) {
      EXPECT_EQ(type->member_rm_type, 70);
      EXPECT_EQ(GROUP_ask_owning_entity_for_update(g), NULL_TAG);
    } else {
      const tag_t owner = GROUP_ask_owning_entity_for_update(g);
      ASSERT_NE(owner, NULL_TAG);
      // The owner is recognised by its entity type, as the sketch tag from before the close is not
      // used again.
      EXPECT_EQ(RM_ask_entity_type(owner), MODL_SKETCH_ENTITY_TYPE);
      ++with_sketch;
    }
  }
  // With two groups in the part and one sketch scope counted, the other one must have been the
  // type scope.
  EXPECT_EQ(with_sketch, 1);
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, so failing to clean up
  // does not fail the test.
  std::filesystem::remove_all(pattern, ignored);
}

}  // namespace
}  // namespace records_test
