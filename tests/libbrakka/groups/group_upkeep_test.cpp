// Group upkeep: the fix-up of stored groups, deletion with members, full ungrouping, and the
// repair of invalid display data and of groups on layer 0.
#include <kora/annot.h>
#include <kora/attr.h>
#include <kora/attr_inheritance.h>
#include <kora/boolean_features.h>
#include <kora/duc.h>
#include <kora/es_entity_display.h>
#include <kora/feature_parms.h>
#include <kora/feature_reference_filter.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/solid_render.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/view.h>
#include <kora/xfer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <typeinfo>

#include "groups_fixture.h"

namespace records_test {
namespace {

// Upkeep functions run here on awkward data such as cycles, dead members, invalid display items
// and groups on layer 0, and the results are read from member lists, the update and deletion logs
// and the recorded dialogs. Logs and dialogs gather across calls, so a test clears them right
// before the call it examines; otherwise its own set-up would satisfy the checks. TearDown clears
// both and switches off the annotation and data management state, and the copy tests further down
// inherit that.
class GroupUpkeep : public GroupsFixture {
 protected:
  void TearDown() override {
    UPDATE_clear_logs();
    ANNOT_stop_module();
    RTENV_set_qkmanager_active(false);
    PMAN_clear_builtin(ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT);
    MT_clear_shown_dialogs();
    GroupsFixture::TearDown();
  }
};

TEST_F(GroupUpkeep, FixUpBreaksCyclesAndDropsNullEntries) {
  const tag_t line = Line(0), gone = Line(1);
  const tag_t a = Group({line});
  const tag_t b = Group({});
  ASSERT_EQ(GROUP_add_member(a, b), 0);
  // Stored data holding a cycle: b holds a, which holds b.
  ASSERT_TRUE(GROUP_create_relationships(b, a));
  // Added as a live member and deleted afterwards, so the stored list of a is left with an entry
  // that leads to nothing.
  ASSERT_TRUE(GROUP_create_relationships(a, gone));
  OM_delete_object_of_tag(gone);
  // Building the groups may log them as well; after this an entry for b can come from the fix-up
  // alone.
  UPDATE_clear_logs();
  GROUP_fixup_groups();
  // The null entry is gone and the valid members keep their order.
  EXPECT_EQ(Members(a), (std::vector<tag_t>{line, b}));
  EXPECT_TRUE(Members(b).empty()) << "the closing membership is gone";
  EXPECT_TRUE(UPDATE_is_entity_logged(b)) << "the group that held it is logged for update";
}

// A cycle reached first from a group outside it is still found from its own groups.
TEST_F(GroupUpkeep, FixUpBreaksACycleAnEarlierGroupLeadsInto) {
  // Made first, so it comes first when the part's groups are listed. The walk from it goes outer,
  // a, b and back to a: the group met twice is not the one the walk began with.
  const tag_t outer = Group({});
  const tag_t a = Group({});
  const tag_t b = Group({});
  ASSERT_EQ(GROUP_add_member(outer, a), 0);
  ASSERT_EQ(GROUP_add_member(a, b), 0);
  ASSERT_TRUE(GROUP_create_relationships(b, a));
  UPDATE_clear_logs();
  GROUP_fixup_groups();
  // Of the two memberships of a, the one in b closes the cycle and is dropped, while the one in
  // outer stays.
  EXPECT_EQ(Members(a), std::vector<tag_t>{b});
  EXPECT_TRUE(Members(b).empty()) << "the cycle is broken";
  EXPECT_EQ(Members(outer), std::vector<tag_t>{a}) << "a holder outside the cycle keeps its member";
  EXPECT_TRUE(UPDATE_is_entity_logged(b));
}

TEST_F(GroupUpkeep, FixUpMakesStoredUniqueSketchGroupsOfTypeUnique) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t g = Group({});
  GROUP_set_sketch_scope(g, sketch);
  // The group now carries the stored unique flag together with a sketch scope, the combination the
  // fix-up converts.
  ASSERT_EQ(GROUP_set_unique_membership(g), 0);
  const tag_t plain = Group({});
  ASSERT_EQ(GROUP_set_unique_membership(plain), 0);
  GROUP_fixup_groups();
  Kora::GROUP* group = Kora::Groups::GroupOf(g);
  // The uniqueness has moved from the flag to the sketch group type. The flag alone now reads as
  // non-unique, yet the membership rule still answers yes, so the group behaves as before.
  EXPECT_FALSE(group->is_unique_membership_group());
  EXPECT_EQ(group->GetSketchGroupType(), JA_GATEWAY_GROUP_BUILDER_sketch_type_Unique);
  EXPECT_TRUE(GROUP_is_unique_membership_group(g));
  EXPECT_TRUE(Kora::Groups::GroupOf(plain)->is_unique_membership_group()) << "a group of no sketch keeps its state";
}

TEST_F(GroupUpkeep, DeletionTakesMembersAtEveryLevel) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t a = Line(0), b = Line(1), asleep = Line(2);
  // The sketch is a direct member of the inner group, so its deletion also tests what happens to
  // the list that names it.
  const tag_t inner = Group({b, sketch});
  const tag_t kept = Line(3);
  const tag_t g = Group({a, inner, asleep, kept});
  RM_set_sleep_state(asleep, true);
  // Another entity keeps a member through the keeping relationship.
  const tag_t keeper = Line(4);
  // The record type has two codes, one for each direction. rm204 takes its arguments by address,
  // hence the named constants for the codes and the count of 1.
  const int key = RM__record_type_codes[GROUP_KEPT_MEMBER_RECORD_TYPE][0];
  const int back = RM__record_type_codes[GROUP_KEPT_MEMBER_RECORD_TYPE][1];
  const int one = 1;
  rm204(&keeper, &key, &back, &one, &kept);
  // A drafting view's drop curve, and dimensions of a feature that stays and of one that goes.
  tag_t drop = NULL_TAG;
  DROP_create_drop_curve(VIEW_create(part_, "DRAWING", true), Line(5), &drop);
  const double at[3] = {0, 0, 0};
  const tag_t staying = FREC_create_feature(part_, "EXTRUDE(1)"), going = FREC_create_feature(part_, "EXTRUDE(2)");
  const tag_t needed = DIM_create_feature_dimension(part_, staying, at, at);
  const tag_t freed = DIM_create_feature_dimension(part_, going, at, at);
  // These go into the inner group, so the exceptions are tested one level below the group being
  // deleted.
  for (tag_t m : {drop, needed, freed}) ASSERT_EQ(GROUP_add_member(inner, m), 0);
  UPDATE_clear_logs();
  // Logged before the group, because the dimension of this feature is free to go just when its
  // feature is already on its way out. The log was cleared one step earlier for the same reason.
  UPDATE_log_object_to_delete(going);
  GROUP_log_to_delete(g);
  // Both levels are covered: a and inner hang directly below g, while b, the sketch and the freed
  // dimension are reached through inner.
  for (tag_t t : {g, a, inner, b, sketch, freed}) EXPECT_TRUE(UPDATE_is_object_logged_to_delete(t)) << t;
  struct Kept {
    const char* what;
    tag_t member;
  } stays[] = {{"a sleeping member", asleep},
               {"a kept member", kept},
               {"a drop curve", drop},
               {"a dimension its feature needs", needed}};
  for (const Kept& k : stays) EXPECT_FALSE(UPDATE_is_object_logged_to_delete(k.member)) << k.what;
  // Logging deletes nothing yet, so b and the freed dimension are still listed. The sketch is the
  // exception: it is taken out of the list at once, which leaves four of the five members.
  EXPECT_EQ(Members(inner), (std::vector<tag_t>{b, drop, needed, freed}))
      << "the sketch leaves the group that listed it";
}

TEST_F(GroupUpkeep, DeletionKeepsTheGroupAndThePmiThatEffectivityHides) {
  const double origin[3] = {0, 0, 0};
  const tag_t line = Line(0), hidden = ANNOT_create_note(part_, origin), shown = ANNOT_create_note(part_, origin);
  const tag_t g = Group({line, hidden, shown});
  ANNOT_start_module();
  ANNOT_ask_module_root()->AskEffectivityManager()->SetFilteredOutByPMIEffectivity(hidden, true);
  RTENV_set_qkmanager_active(true);
  PMAN_set_builtin(ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT, "1");
  // Cleared after the set-up, so the log and the single dialog checked below belong to the
  // deletion alone.
  UPDATE_clear_logs();
  MT_clear_shown_dialogs();
  GROUP_log_to_delete(g);
  // The group stays because a member stays: deleting it would leave the hidden note without its
  // group.
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(g));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(hidden));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(line));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(shown));
  const std::vector<MT_dialog_record_s>& dialogs = MT_ask_shown_dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, MT_DIALOG_INFORMATION);
  EXPECT_EQ(dialogs[0].title, "Message");
  EXPECT_EQ(dialogs[0].message,
            "There are PMI objects which are members of the group but are not displayed because of \n"
            "PMI Effectivity Management. These PMI objects will not be deleted");

  // Without data management effectivity hides nothing: the group and all its members go.
  RTENV_set_qkmanager_active(false);
  UPDATE_clear_logs();
  MT_clear_shown_dialogs();
  GROUP_log_to_delete(g);
  for (tag_t t : {g, line, hidden, shown}) EXPECT_TRUE(UPDATE_is_object_logged_to_delete(t)) << t;
  EXPECT_TRUE(MT_ask_shown_dialogs().empty());
}

TEST_F(GroupUpkeep, AGroupAFeatureStillNeedsTakesTheBooleansThatUseItAlong) {
  const tag_t g = Group({Line(0)});
  const tag_t holder = Group({g});
  const Kora::OM::ClassIdentifier parms = OM_lookup_class("Kora::ModlFeature::BooleanParameters");
  // One boolean uses the group itself and the other the group that holds it, so the second is
  // reached by going up from g.
  const tag_t of_group = FREC_create_boolean_feature(part_, "UNITE", parms, Line(8), {g});
  const tag_t of_holder = FREC_create_boolean_feature(part_, "UNITE", parms, Line(9), {holder});
  UPDATE_clear_logs();
  // Just the group is logged here; both booleans must follow from that one call.
  UPDATE_log_object_to_delete(g);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(of_group));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(of_holder)) << "a boolean of a holding group goes too";

  // Once every feature that uses the group goes anyway, nothing more goes with it.
  UPDATE_clear_logs();
  // The order matters: with this boolean logged first, no remaining feature needs the group
  // directly when its own deletion is logged, and the search up through the holder does not take
  // place.
  UPDATE_log_object_to_delete(of_group);
  UPDATE_log_object_to_delete(g);
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(of_holder));
}

TEST_F(GroupUpkeep, FullUngroupMovesLeavesToTheHolderAndDeletesTheGroups) {
  const tag_t a = Line(0), b = Line(1), c = Line(2);
  const tag_t deep = Group({b});
  const tag_t g = Group({a, deep});
  const tag_t holder = Group({g, c});
  GroupUngroupFull(g);
  // A tag without a pointer means the group was really deleted, not just emptied.
  EXPECT_EQ(TAG_ask_pointer_of_tag(g), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(deep), nullptr);
  // The holder began as {g, c}. The slot of g is emptied in place and not closed up, and the
  // leaves are appended: a from g itself, then b from the group inside it. Code that walks such a
  // list must expect null entries.
  EXPECT_EQ(Members(holder), (std::vector<tag_t>{NULL_TAG, c, a, b}));

  // A top group: nothing moves, the groups go.
  const tag_t top_member = Line(3);
  const tag_t sub = Group({top_member});
  const tag_t top = Group({sub});
  GroupUngroupFull(top);
  EXPECT_EQ(TAG_ask_pointer_of_tag(top), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(sub), nullptr);
  // With no holder to go to, the leaf is simply released and no group claims it.
  EXPECT_TRUE(RM_ask_holding_groups(top_member).empty());
}

TEST_F(GroupUpkeep, FullUngroupIntoAUniqueHolderKeepsEveryLeaf) {
  const tag_t a = Line(0), b = Line(1);
  // The groups here have unique membership at each level. A leaf may then be in one group at a
  // time, so it has to leave its old group before the holder can take it; done the other way
  // round, the holder would refuse it.
  const tag_t deep = GROUP_create_with_property(1, &b, true);
  const tag_t members[] = {a, deep};
  const tag_t g = GROUP_create_with_property(2, members, true);
  const tag_t holder = GROUP_create_with_property(1, &g, true);
  GroupUngroupFull(g);
  EXPECT_EQ(TAG_ask_pointer_of_tag(g), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(deep), nullptr);
  EXPECT_EQ(Members(holder), (std::vector<tag_t>{NULL_TAG, a, b}));
  // Asked from the member's side as well, so the back records are checked along with the holder's
  // list.
  EXPECT_EQ(GROUP_ask_group_of_object(a), holder);
  EXPECT_EQ(GROUP_ask_group_of_object(b), holder);
}

TEST_F(GroupUpkeep, CoordinateSystemsBringTheirComponentsIntoTheirGroups) {
  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(part_, origin, frame);
  const tag_t point = POINT_create(part_, origin), axis = Line(0);
  // The feature takes six component slots; a zero marks a slot without a component.
  const tag_t components[6] = {point, axis, 0, 0, 0, 0};
  DATUM_CSYS_create_feature(part_, csys, components);
  const tag_t other = Line(1);
  const tag_t g = Group({csys, other});
  const tag_t plain = Group({other});
  GroupAdjustDCSYSComponents(part_);
  // Run twice on purpose: the components that joined in the first run must not be listed again
  // after the second.
  GroupAdjustDCSYSComponents(part_);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{csys, other, point, axis}));
  // This group holds the other line but no coordinate system, so nothing joins it.
  EXPECT_EQ(Members(plain), std::vector<tag_t>{other});
  // A null part is accepted and does nothing.
  GroupAdjustDCSYSComponents(NULL_TAG);
}

TEST_F(GroupUpkeep, TheUpdateIsTracedUnderItsDebugToken) {
  const tag_t g = Group({Line(0)});
  // The switch is global, so its value is kept here and put back once the tracing is done.
  const bool enabled = RDEBUG__enabled;
  RDEBUG__enabled = true;
  SYSLOG_clear();
  // Tracing is enabled as a whole but the token is not set, so the update succeeds and writes no
  // trace line.
  EXPECT_EQ(Kora::Groups::GroupOf(g)->update(), 1);
  EXPECT_EQ(SYSLOG_ask_contents().find("Attr_Update"), std::string::npos) << "not traced without the token";
  RDEBUG_set_flag("Attr_Update", 1);
  EXPECT_EQ(Kora::Groups::GroupOf(g)->update(), 1);
  RDEBUG_clear_all();
  RDEBUG__enabled = enabled;
  // The search text stops at the opening "(&", which leaves whatever follows it in the line
  // unchecked.
  EXPECT_NE(SYSLOG_ask_contents().find("\nAttr_Update: GROUP::update " + std::to_string(g) + " (&"), std::string::npos);
}

TEST_F(GroupUpkeep, AGroupMovedWithoutItsOwnerLosesItsScopeAndIsNoLongerActive) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t alone = Group({}), with_owner = Group({});
  for (tag_t g : {alone, with_owner}) GROUP_set_sketch_scope(g, sketch);
  GROUP_activate(alone, sketch);
  const tag_t target = NewPart("group_target", PART_UNITS_MM);
  // A transfer moves the group, so the same tag is asked before and after, unlike a copy. The
  // sketch is not in the list and stays behind, and with it go the scope and the active state.
  XFER_transfer_objects({alone}, target);
  EXPECT_EQ(GROUP_ask_scope(alone), nullptr);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(alone), NULL_TAG);
  EXPECT_FALSE(GROUP_is_active(alone));

  GROUP_activate(with_owner, sketch);
  // Moved in the same call, the group and its sketch keep their tie under their old tags.
  XFER_transfer_objects({with_owner, sketch}, target);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(with_owner), sketch);
  EXPECT_TRUE(GROUP_is_active(with_owner));
}

TEST_F(GroupUpkeep, InvalidDisplayDataIsRepaired) {
  // The values of a row are stored as they are and then repaired. In the first row font 0 becomes
  // 1 and width 3 becomes 0, and because just the colour was valid the group also loses its
  // display property. In the second row font 1 is valid and the property stays. In the third row
  // colour 0 becomes 87 and font and width are left alone.
  struct Case {
    const char* what;
    int colour, font, width;
    bool keeps_property;
    int colour_after;
  } cases[] = {
      {"colour 2 and nothing else valid", 2, 0, 3, false, 2},
      {"colour 2 with a valid font", 2, 1, 3, true, 2},
      {"an invalid colour is replaced", 0, 1, 0, true, 87},
  };
  std::vector<tag_t> groups;
  for (const Case& c : cases) {
    const tag_t g = Group({});
    Kora::Groups::GroupOf(g)->SetDisplayProperty(true);
    // Display items are addressed by number: 3 is the colour, 4 the font and 5 the width. They are
    // passed by address, hence the named constants.
    const int colour_item = 3, font_item = 4, width_item = 5;
    rmwdsp(&g, &colour_item, &c.colour);
    rmwdsp(&g, &font_item, &c.font);
    rmwdsp(&g, &width_item, &c.width);
    groups.push_back(g);
  }
  GROUP_set_valid_display_properties(part_);
  for (size_t i = 0; i < groups.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(GROUP_is_display_property_inherited(groups[i]), c.keeps_property) << c.what;
    EXPECT_EQ(RM_ask_display_item(groups[i], 3), c.colour_after) << c.what;
    // The expected value follows from the row: a font of 0 must read 1 after the repair, another
    // font must be unchanged.
    EXPECT_EQ(ES_ask_line_font(groups[i]), c.font == 0 ? 1 : c.font) << c.what;
    // Width 3 is the invalid one here and must read 0; the 0 of the last row is valid and stays.
    EXPECT_EQ(ES_ask_line_width(groups[i]), c.width == 3 ? 0 : c.width) << c.what;
  }
}

TEST_F(GroupUpkeep, AGroupOnLayerZeroMovesToItsFirstMembersLayer) {
  const tag_t member = NewDisplayable();
  // The layer is set before the group is made; the group itself starts on layer 0, as the empty
  // one below shows.
  ES_set_layer(member, 5);
  const tag_t g = Group({member});
  const tag_t empty = Group({});
  ES_move_layer_0_group(g);
  ES_move_layer_0_group(empty);
  EXPECT_EQ(ES_ask_entity_layer(g), 5);
  // With no member to take a layer from, the group stays where it is.
  EXPECT_EQ(ES_ask_entity_layer(empty), 0);
  // The member is still on layer 5, so a move would be noticed.
  ES_set_layer(g, 7);
  ES_move_layer_0_group(g);
  EXPECT_EQ(ES_ask_entity_layer(g), 7) << "a group on another layer stays";
}

}  // namespace
}  // namespace records_test

namespace records_test {
namespace {

// Features are made that use a group, its subgroup or its holder. The queries must tell the three
// apart, and a change of members must reach the features concerned.
class GroupUsers : public GroupsFixture {};

TEST_F(GroupUsers, FeaturesOfTheGroupItsSubgroupsOrItsHolders) {
  const tag_t inner = Group({Line(0)});
  const tag_t g = Group({inner});
  const tag_t holder = Group({g});
  const tag_t uses_inner = FREC_create_feature(part_, "USES_INNER(1)", {inner});
  const tag_t uses_holder = FREC_create_feature(part_, "USES_HOLDER(2)", {holder});
  // Made last although it uses the group directly, so that feature order and closeness to the
  // group disagree in the checks below.
  const tag_t uses_g = FREC_create_feature(part_, "USES_G(3)", {g});
  auto tags = [](const std::vector<Kora::OM::Object*>& objects) {
    std::vector<tag_t> out;
    for (Kora::OM::Object* o : objects) out.push_back(o->askTag());
    return out;
  };
  // Starts with a null entry, which must not survive the first call: each query replaces the list.
  std::vector<Kora::OM::Object*> features{nullptr};
  EXPECT_EQ(GROUP_ask_all_referencing_frecs(g, GROUP_REFERENCE_GROUP, features), 1);
  EXPECT_EQ(tags(features), std::vector<tag_t>{uses_g});
  EXPECT_EQ(GROUP_ask_all_referencing_frecs(g, GROUP_REFERENCE_WITH_SUBGROUPS, features), 2);
  // The group's own feature comes first, ahead of the one found through the subgroup, although
  // that one was made earlier.
  EXPECT_EQ(tags(features), (std::vector<tag_t>{uses_g, uses_inner}));
  EXPECT_EQ(GROUP_ask_all_referencing_frecs(g, GROUP_REFERENCE_WITH_HOLDERS, features), 2);
  EXPECT_EQ(tags(features), (std::vector<tag_t>{uses_g, uses_holder}));
  // A feature's tag is passed in place of a group's. The answer is 0 and the list is emptied, not
  // left with the previous result.
  EXPECT_EQ(GROUP_ask_all_referencing_frecs(uses_g, GROUP_REFERENCE_GROUP, features), 0) << "no group";
  EXPECT_TRUE(features.empty());
  EXPECT_FALSE(GROUP_is_refered_by_boolean(g, GROUP_REFERENCE_WITH_HOLDERS, features)) << "no boolean among them";
  // The candidates are the users of the group and of its holders. Of those, USES_HOLDER(2)
  // precedes USES_G(3). USES_INNER(1) is earlier still but does not count, because it uses a
  // subgroup.
  EXPECT_EQ(GROUP_ask_first_referencing_frec(g)->askTag(), uses_holder) << "the earlier in feature order";
  EXPECT_EQ(GROUP_ask_first_referencing_frec(Group({})), nullptr);

  // A change of members brings the features that use the group or a holder up to date.
  UPDATE_clear_logs();
  EXPECT_EQ(GROUP_add_member(g, Line(1)), 0);
  const std::vector<tag_t> logged = UPDATE_ask_entities_to_update();
  // The change travels up: the group, its holder and the features of both are logged.
  for (tag_t t : {uses_g, uses_holder, g, holder}) {
    EXPECT_NE(std::find(logged.begin(), logged.end(), t), logged.end()) << t;
  }

  // The copy of a product interface is not updated with the group: it waits on the delayed-update
  // set when its part delays updates.
  FREC_set_prod_int_object_tag(uses_g, Line(2));
  // The delay is on just around the one call, so the checks below run with the part back in its
  // usual state.
  DUC_set_geometry_and_expressions_delayed(part_, true);
  UPDATE_clear_logs();
  EXPECT_EQ(GROUP_add_member(g, Line(3)), 0);
  DUC_set_geometry_and_expressions_delayed(part_, false);
  EXPECT_FALSE(UPDATE_is_entity_logged(uses_g));
  EXPECT_TRUE(DUC_is_object_on_duc_set(uses_g));
  EXPECT_TRUE(UPDATE_is_entity_logged(uses_holder));
  // Takes the feature off the delayed set, so that it does not wait there beyond this test.
  DUC_undelay_object(uses_g);
}

}  // namespace
}  // namespace records_test

namespace records_test {
namespace {

// Copying groups to another part, and what a group inherits from its attribute source.
class GroupCopies : public GroupUpkeep {
 protected:
  // The cache of inherited attributes is emptied while the groups it belongs to still exist; the
  // base teardown comes after.
  void TearDown() override {
    Kora::Attr::ResetInheritedUserAttributes();
    GroupUpkeep::TearDown();
  }
  // The copy of the group among the copies a copying transfer answered.
  static tag_t CopiedGroup(const std::vector<tag_t>& copies) {
    // Returns the first group among the copies. A test that copies several groups at once and
    // needs each of them collects them itself.
    for (tag_t c : copies) {
      if (RM_is_group(c)) return c;
    }
    return NULL_TAG;
  }
  // A missing attribute reads as an empty string, so the tests can compare "nothing inherited"
  // like any other value.
  static std::string Material(tag_t holder) {
    Kora::Attr::Attr value;
    if (!Kora::Attr::GetUserAttribute(holder, Kora::Attr::Desc("MATERIAL", Kora::Attr::String), &value)) return "";
    return value.GetString().str();
  }
  // The receiving part, made once the groups to copy are (it becomes the work part).
  tag_t Target() {
    if (target_ == NULL_TAG) target_ = NewPart("group_copies", PART_UNITS_MM);
    return target_;
  }
  // Null until Target() is first called, so tests read it directly just after a call that has made
  // the part.
  tag_t target_ = NULL_TAG;
};

TEST_F(GroupCopies, ACopyWithoutItsOwnerHasNoScopeAndIsInactive) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t line = Line(0);
  const tag_t g = Group({line});
  GROUP_set_sketch_scope(g, sketch);
  GROUP_activate(g, sketch);
  // The sketch is not among the objects to copy, so the copy has no owner to be scoped to.
  const std::vector<tag_t> copies = XFER_copy_objects({g}, Target(), nullptr);
  const tag_t copy = CopiedGroup(copies);
  ASSERT_NE(copy, NULL_TAG);
  EXPECT_EQ(PART_ask_part_of_object(copy), Target());
  EXPECT_EQ(GROUP_ask_scope(copy), nullptr);
  EXPECT_FALSE(GROUP_is_active(copy));
  // Stops the test here, since the next lines read the first member.
  ASSERT_EQ(Members(copy).size(), 1u);
  EXPECT_NE(Members(copy)[0], line) << "the member is copied with the group";
  EXPECT_EQ(PART_ask_part_of_object(Members(copy)[0]), target_);
  EXPECT_EQ(GROUP_ask_owning_entity_for_update(g), sketch) << "the original keeps its scope";
  EXPECT_TRUE(GROUP_is_active(g));
  EXPECT_EQ(Members(g), std::vector<tag_t>{line});

  // Copied with its owner, the copy is scoped to the owner's copy.
  const tag_t with_owner = CopiedGroup(XFER_copy_objects({g, sketch}, Target(), nullptr));
  const tag_t owner = GROUP_ask_owning_entity_for_update(with_owner);
  EXPECT_NE(owner, NULL_TAG);
  EXPECT_NE(owner, sketch);
  EXPECT_EQ(PART_ask_part_of_object(owner), target_);
  EXPECT_TRUE(GROUP_is_active(with_owner));
}

// A caller that keeps one object out of the copy through its traversal hook.
struct LeaveOut : Kora::Part::BaseXferAppData {
  tag_t left_out = NULL_TAG;
  // The cast relies on the transfer's app data being the LeaveOut given to the copy call. The hook
  // writes false for one object and otherwise leaves the flag alone, so what was decided before it
  // still holds.
  static void Hook(Kora::OM::Object*, const Kora::OM::AttributeId&, Kora::OM::Object* referenced, OM_traverse_data_s*,
                   OM_xfer_data_s* xfer, bool* traverse) {
    if (referenced->askTag() == static_cast<LeaveOut*>(xfer->app_data)->left_out) *traverse = false;
  }
};

TEST_F(GroupCopies, PruningLeavesOnlyTheCopiedMembersInTheCopy) {
  const tag_t copied = Line(0), left = Line(1);
  const tag_t g = Group({copied, left});
  LeaveOut data;
  data.left_out = left;
  data.traversal_hook = LeaveOut::Hook;
  const tag_t kept = CopiedGroup(XFER_copy_objects({g}, Target(), &data));
  ASSERT_EQ(Members(kept).size(), 2u);
  // The entry is the tag of the original line in the other part, kept as it was and not replaced
  // by a copy.
  EXPECT_EQ(Members(kept)[1], left) << "without pruning a member left behind stays listed";

  // The same data is used again with the same object left out, so pruning is the one difference
  // between the two copies.
  data.prune_unmapped_members = true;
  const tag_t pruned = CopiedGroup(XFER_copy_objects({g}, Target(), &data));
  ASSERT_EQ(Members(pruned).size(), 1u);
  EXPECT_EQ(PART_ask_part_of_object(Members(pruned)[0]), target_);
  // Checked from the member's side: g and the unpruned copy still claim the line, while the pruned
  // copy must not appear.
  EXPECT_EQ(RM_ask_holding_groups(left), (std::vector<tag_t>{g, kept})) << "the pruned copy left no back record";
}

TEST_F(GroupCopies, CopyingTellsOfHiddenPmiAndDropsTheAttributeSource) {
  const double origin[3] = {0, 0, 0};
  const tag_t hidden = ANNOT_create_note(part_, origin);
  const tag_t g = Group({hidden}), source = Group({});
  Kora::Groups::GroupOf(g)->SetUserAttributeSource(TAG_ask_pointer_of_tag(source));
  ANNOT_start_module();
  ANNOT_ask_module_root()->AskEffectivityManager()->SetFilteredOutByPMIEffectivity(hidden, true);
  RTENV_set_qkmanager_active(true);
  PMAN_set_builtin(ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT, "1");
  // The source group is not copied along, so the copy's source ends up empty while the original
  // keeps its own.
  const tag_t copy = CopiedGroup(XFER_copy_objects({g}, Target(), nullptr));
  const std::vector<MT_dialog_record_s>& dialogs = MT_ask_shown_dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].message,
            "There are PMI objects which are members of the group but are not displayed because of \n"
            "PMI Effectivity Management. These PMI objects will not be copied.");
  EXPECT_EQ(Kora::Groups::GroupOf(copy)->GetUserAttributeSource(), nullptr);
  EXPECT_EQ(Kora::Groups::GroupOf(g)->GetUserAttributeSource(), TAG_ask_pointer_of_tag(source));

  // The caller may keep the source the copy came with.
  Kora::Part::BaseXferAppData keep;
  // Keeping sources does not mean keeping the original's. The copy still refers to the same group
  // as the original here, and such a source is dropped even with the flag set.
  keep.keep_attribute_sources = true;
  const tag_t kept = CopiedGroup(XFER_copy_objects({g}, Target(), &keep));
  EXPECT_EQ(Kora::Groups::GroupOf(kept)->GetUserAttributeSource(), nullptr)
      << "a source the same as the original's is not the caller's own";
  // Copied together with its source, the copy keeps the source's copy.
  std::vector<tag_t> copied_groups;
  for (tag_t c : XFER_copy_objects({g, source}, Target(), &keep)) {
    if (RM_is_group(c)) copied_groups.push_back(c);
  }
  ASSERT_EQ(copied_groups.size(), 2u);
  // The copies come in the order asked for: g first, then its source. The reference must lead to
  // the second copy, not to the original source.
  EXPECT_EQ(Kora::Groups::GroupOf(copied_groups[0])->GetUserAttributeSource(),
            TAG_ask_pointer_of_tag(copied_groups[1]));
}

TEST_F(GroupCopies, AGroupShowsWhatItsSourceHoldsAfterTheUpdate) {
  const tag_t a = Group({}), b = Group({});
  Kora::GROUP* group = Kora::Groups::GroupOf(a);
  group->SetUserAttributeSource(TAG_ask_pointer_of_tag(b));
  const Kora::Attr::Desc material("MATERIAL", Kora::Attr::String);
  Kora::Attr::SetUserAttribute(b, material, Kora::Attr::Attr::MakeString("steel"));
  EXPECT_TRUE(UPDATE_is_entity_logged(a)) << "the source's change reaches its inheritor";
  UPDATE_do_update();
  EXPECT_EQ(Material(a), "steel");
  Kora::Attr::SetUserAttribute(b, material, Kora::Attr::Attr::MakeString("brass"));
  // Reading does not refresh the cache. Between the change and the next update the inheritor still
  // shows the old value.
  EXPECT_EQ(Material(a), "steel") << "the cache follows in the update";
  UPDATE_do_update();
  EXPECT_EQ(Material(a), "brass");
  Kora::Attr::SetUserAttribute(a, material, Kora::Attr::Attr::MakeString("oak"));
  EXPECT_EQ(Material(a), "oak") << "an attribute of its own hides the inherited one";
  // The inherited value is hidden, not removed: a still has its one inherited attribute beside its
  // own.
  EXPECT_EQ(Kora::Attr::ListInheritedUserAttributes(a).size(), 1u);

  // A resolved source reference caches at once; without a source nothing is inherited.
  const tag_t c = Group({});
  // Setting the source alone fills nothing; the value appears after the resolve call below,
  // without an update.
  Kora::Groups::GroupOf(c)->SetUserAttributeSource(TAG_ask_pointer_of_tag(b));
  EXPECT_EQ(Material(c), "");
  Kora::Groups::GroupOf(c)->OnReferenceResolved(Kora::GROUP::m_attributeSourceAttId);
  EXPECT_EQ(Material(c), "brass");
  Kora::Groups::GroupOf(c)->SetUserAttributeSource(nullptr);
  EXPECT_EQ(Material(c), "");

  // Opened again, an inheritor shows its source's attributes before any update.
  Kora::Groups::GroupOf(c)->SetUserAttributeSource(TAG_ask_pointer_of_tag(b));
  // A writable array, because mkdtemp replaces the six X characters in place.
  char folder[] = "/tmp/group_sources_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/sources.prt";
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  // Opened into the fixture's own variable, so the teardown works on the part that is now open.
  // The tags from before the close are no longer used; the groups are listed anew.
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  std::filesystem::remove_all(folder);
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(part_, groups);
  std::vector<std::string> shown;
  for (tag_t g : groups) shown.push_back(Material(g));
  // In the order a, b, c: a has its own attribute, b holds "brass" itself, and c can have it just
  // from its source, since no update has run since the part was opened.
  EXPECT_EQ(shown, (std::vector<std::string>{"oak", "brass", "brass"}));
}

// What a group inherits follows a chain of sources in one update, is undone with the change it
// came from, and never shows a former source's values.
TEST_F(GroupCopies, InheritedAttributesFollowChainsUndoAndANewSource) {
  const tag_t a = Group({}), b = Group({}), c = Group({});
  // The chain is a from b and b from c. An update that treated a before b would leave a one step
  // behind, so the value must be taken along in source order.
  Kora::Groups::GroupOf(a)->SetUserAttributeSource(TAG_ask_pointer_of_tag(b));
  Kora::Groups::GroupOf(b)->SetUserAttributeSource(TAG_ask_pointer_of_tag(c));
  const Kora::Attr::Desc material("MATERIAL", Kora::Attr::String);
  Kora::Attr::SetUserAttribute(c, material, Kora::Attr::Attr::MakeString("steel"));
  UPDATE_do_update();
  EXPECT_EQ(Material(b), "steel");
  EXPECT_EQ(Material(a), "steel") << "two links down, in the same update";

  // Set before the change and its update, so the undo has to take back the inherited values along
  // with the attribute on c.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "brass");
  Kora::Attr::SetUserAttribute(c, material, Kora::Attr::Attr::MakeString("brass"));
  UPDATE_do_update();
  ASSERT_EQ(Material(a), "brass");
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(Material(b), "steel");
  EXPECT_EQ(Material(a), "steel") << "undone with the source's change";

  const tag_t d = Group({});
  Kora::Attr::SetUserAttribute(d, material, Kora::Attr::Attr::MakeString("pine"));
  Kora::Groups::GroupOf(a)->SetUserAttributeSource(nullptr);
  Kora::Groups::GroupOf(a)->SetUserAttributeSource(TAG_ask_pointer_of_tag(d));
  // What shows before the update is left open; it just must not be the value of the source that
  // was dropped.
  EXPECT_NE(Material(a), "steel") << "the former source's values";
  EXPECT_TRUE(UPDATE_is_object_logged(a)) << "a new source is made again in the update";
  UPDATE_do_update();
  EXPECT_EQ(Material(a), "pine");
}

TEST_F(GroupCopies, AFeatureOfAnInheritorIsNoUserOfItsSource) {
  const tag_t a = Group({}), b = Group({});
  Kora::Groups::GroupOf(a)->SetUserAttributeSource(TAG_ask_pointer_of_tag(b));
  const tag_t feature = FREC_create_feature(part_, "USES_A(1)", {a});
  // The group a refers to b through its attribute source, but that reference does not make the
  // feature a user of b.
  EXPECT_EQ(OM_ask_features_reaching_object(a), std::vector<tag_t>{feature});
  EXPECT_TRUE(OM_ask_features_reaching_object(b).empty());
  const tag_t direct = FREC_create_feature(part_, "USES_B(2)", {b});
  EXPECT_EQ(OM_ask_features_reaching_object(b), std::vector<tag_t>{direct});

  // Reached through its owner scope as well, the inheritor's feature uses the source.
  const tag_t scoped = Group({});
  Kora::GROUP* g = Kora::Groups::GroupOf(scoped);
  g->SetUserAttributeSource(TAG_ask_pointer_of_tag(b));
  // Now b is reached in two ways, as attribute source and as owner scope. The first is ignored as
  // before, but the second is a real use.
  g->set_group_scope(Kora::GROUP_owner_scopeFactory::object(g, b));
  const tag_t through_scope = FREC_create_feature(part_, "USES_SCOPED(3)", {scoped});
  const std::vector<tag_t> reaching = OM_ask_features_reaching_object(b);
  // Compared as sets, so the order of the two features does not matter.
  EXPECT_EQ(std::set<tag_t>(reaching.begin(), reaching.end()), (std::set<tag_t>{direct, through_scope}));

  // Asked by type, the group answers the same filter, which leads back to the group.
  auto* filter = static_cast<Kora::OM::IFeatureReferenceTraverseFilter*>(
      g->GetInterfaceByTypeInfo(typeid(Kora::OM::IFeatureReferenceTraverseFilter)));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter, g->GetInterfaceByName(Kora::OM::IFeatureReferenceTraverseFilter::kName));
  EXPECT_EQ(filter->GetBaseOMObject(), static_cast<Kora::OM::Object*>(g));
  // This answer is what keeps the attribute source out of the search for features above.
  EXPECT_TRUE(filter->CanIgnoreReferenceViaAttribute(Kora::GROUP::m_attributeSourceAttId));
}

}  // namespace
}  // namespace records_test
