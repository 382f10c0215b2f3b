// How features refer to one another: dependents, hidden features of a set, groups filed and undone
// with their members, parents and collected objects replaced through a map (and undone), link
// breaking, the delay of an interface's copy, and the library's hook before an object leaves the
// delayed-update set.
#include <kora/bref.h>
#include <kora/duc.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/feature_references.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/linked_features.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/selection_intent.h>
#include <kora/session_referencers.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "om_test_support.h"

namespace {

// The delayed-update set and its hook are not tied to a part, so what one test leaves in them
// would reach the next. The fixture therefore clears both after each test.
class FeatureReferencesTest : public omtest::OmFixture {
 protected:
  // The hook goes first, so that nothing the reset does can call a lambda left by a test. The base
  // fixture is torn down last.
  void TearDown() override {
    DUC_set_before_undelay_fn(nullptr);
    DUC_reset();
    OmFixture::TearDown();
  }
};

// Copies a group's members into a vector, in order, so that they can be compared. The array ends
// with NULL_TAG and is the caller's to release with SM_free. The loop reads the first entry before
// it tests it, so even an empty result must be an array that holds the terminator.
std::vector<tag_t> MembersOf(tag_t group) {
  std::vector<tag_t> out;
  tag_t* array = FSET_ask_group_members(group);
  for (const tag_t* member = array; *member != NULL_TAG; ++member) out.push_back(*member);
  SM_free(array);
  return out;
}

TEST_F(FeatureReferencesTest, DependentsAndHiddenFeatures) {
  const tag_t base = FREC_create_feature(part_, "BASE");
  const tag_t child = FREC_create_feature(part_, "CHILD");
  const tag_t grandchild = FREC_create_feature(part_, "GRANDCHILD");
  // The first argument is the dependent and the second its parent, which makes the chain base,
  // child, grandchild.
  PARTNAV_addFeatureDependency(child, base);
  PARTNAV_addFeatureDependency(grandchild, child);
  // With 1 only the direct dependents come back, {child}; with 0 the chain is followed further,
  // {child, grandchild}. A null tag gives an empty list.
  EXPECT_EQ(MODL_ask_feature_dependents(base, 1), std::vector<tag_t>{child});
  EXPECT_EQ(MODL_ask_feature_dependents(base, 0), (std::vector<tag_t>{child, grandchild}));
  EXPECT_TRUE(MODL_ask_feature_dependents(NULL_TAG, 1).empty());

  const tag_t shown = FREC_create_feature(part_, "SHOWN");
  // The last list names the hidden members, which must also stand in the member list: child is in
  // both, shown only in the first. A feature that is no set, such as base, has no hidden features.
  const tag_t set = FSET_create_feature_set(part_, "SET", {child, shown}, {child});
  EXPECT_EQ(MODL_REDEF_find_hidden_frecs(set, 0, 1), std::vector<tag_t>{child});
  EXPECT_TRUE(MODL_REDEF_find_hidden_frecs(base, 0, 1).empty());
}

// An unparametrized feature goes with the last body it holds, taking its body references along,
// and a feature set goes with the last of its members; a feature that made its body keeps its
// place without it. Undo brings everything back.
TEST_F(FeatureReferencesTest, AnUnparametrizedFeatureGoesWithTheLastOfItsBodies) {
  // The bodies are plain test widgets, given to the part by hand. They are made before the mark,
  // so undo has to bring back the deleted ones but never removes them.
  const auto body = [&] {
    omtest::Widget* widget = omtest::NewWidget();
    OM_set_owning_part(widget, part_);
    return widget->askTag();
  };
  const tag_t a = body(), b = body(), c = body(), d = body();
  // Three cases are laid out: one holds a single body, two holds a pair, and made holds one body
  // but was created as a BLOCK and not as a BREP. That difference decides whether the feature
  // outlives its last body.
  const tag_t one = FREC_create_feature(part_, "BREP", {a});
  const tag_t two = FREC_create_feature(part_, "BREP", {b, c});
  const tag_t made = FREC_create_feature(part_, "BLOCK", {d});
  // The reference top hangs directly on the feature and below hangs on top, so the deletion must
  // reach nested references too. The numbers 41 to 43 are the targets by which the references are
  // looked up later.
  const tag_t top = BREF_create_bref(one, NULL_TAG, 41);
  const tag_t below = BREF_create_bref(one, top, 42);
  const tag_t kept = BREF_create_bref(made, NULL_TAG, 43);
  const tag_t set = FSET_create_feature_set(part_, "SET", {one, two}, {});
  const auto live = [](tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr; };

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr);
  // Here a is the only body of one, so one goes with both its references, and the set shrinks from
  // {one, two} to {two}.
  OM_delete_object_of_tag(a);
  EXPECT_FALSE(live(one));
  EXPECT_FALSE(live(top));
  EXPECT_FALSE(live(below));
  EXPECT_EQ(BREF_ask_bref_of_target(41), NULL_TAG);
  EXPECT_EQ(MembersOf(set), std::vector<tag_t>{two});
  OM_delete_object_of_tag(b);
  ASSERT_TRUE(live(two)) << "a body is left to it";
  EXPECT_EQ(FREC_ask_bodies(two), std::vector<tag_t>{c});
  // The BLOCK feature loses its only body yet stays, with an empty body list and with its
  // reference to target 43 still in place.
  OM_delete_object_of_tag(d);
  ASSERT_TRUE(live(made));
  EXPECT_TRUE(FREC_ask_bodies(made).empty());
  EXPECT_EQ(BREF_ask_bref_of_target(43), kept);
  // This deletion runs through three levels: c is the last body of two, and two is by now the last
  // member of the set, so both the feature and the set go. Asking about the dead set's tag must
  // answer false.
  OM_delete_object_of_tag(c);
  EXPECT_FALSE(live(two));
  EXPECT_FALSE(live(set));
  EXPECT_FALSE(FSET_is_feature_group(set));

  // One undo takes back all four deletions and what followed from them.
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  for (tag_t tag : {one, two, set, top, below}) EXPECT_TRUE(live(tag)) << tag;
  EXPECT_EQ(FREC_ask_bodies(one), std::vector<tag_t>{a});
  // The order counts as well as the contents: b was deleted before c and must still come back
  // ahead of it.
  EXPECT_EQ(FREC_ask_bodies(two), (std::vector<tag_t>{b, c}));
  EXPECT_EQ(FREC_ask_bodies(made), std::vector<tag_t>{d});
  // Target 42 belongs to the nested reference, so the walk to the root has to pass through top to
  // reach one. This shows that the parent link between references is back as well.
  EXPECT_EQ(BREF_ask_root_feature(BREF_ask_bref_of_target(42)), one);
  EXPECT_EQ(MembersOf(set), (std::vector<tag_t>{one, two}));
  // Membership is checked from both ends, because the set's list and the member's owner must agree
  // after undo.
  EXPECT_EQ(FREC_ask_owner(one), set);
}

// A group record keeps its kind, members, hidden members and part-module mark in the part's file,
// and undo puts back what deleting members changed.
TEST_F(FeatureReferencesTest, GroupsKeepTheirMembersUnderUndoAndInThePartFile) {
  const tag_t a = FREC_create_feature(part_, "A");
  const tag_t b = FREC_create_feature(part_, "B");
  const tag_t c = FREC_create_feature(part_, "C");
  // Groups nest here: the set holds the group, which holds c. Deleting c can therefore change the
  // set two levels up.
  const tag_t group = FSET_create_feature_group(part_, "GROUP", {c});
  const tag_t set = FSET_create_feature_set(part_, "SET", {a, b, group}, {b});
  FSET_set_part_module_feature(set, true);
  EXPECT_TRUE(OM_ask_dependents_of_object(a).empty()) << "holding a member is no dependence";

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr);
  // A hidden member is an ordinary entry of the member list, so deleting it shortens that list:
  // {a, b, group} becomes {a, group}.
  OM_delete_object_of_tag(b);
  EXPECT_EQ(MembersOf(set), (std::vector<tag_t>{a, group}));
  OM_delete_object_of_tag(c);
  EXPECT_FALSE(FSET_is_feature_group(group)) << "a group goes with its last member";
  EXPECT_EQ(MembersOf(set), std::vector<tag_t>{a});
  FSET_set_part_module_feature(set, false);
  // Undo must put b back between a and group, not at the end, and restore its hidden state, the
  // owner of c and the part-module mark that was switched off after the deletions.
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(MembersOf(set), (std::vector<tag_t>{a, b, group}));
  EXPECT_TRUE(FSET_frec_is_a_hidden_member(b));
  EXPECT_EQ(FREC_ask_owner(c), group);
  EXPECT_TRUE(FSET_IsPartModuleFeature(set));

  // The process number keeps test runs that share the temporary directory from writing the same
  // file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("groups_" + std::to_string(::getpid()) + ".kprt")).string();
  // The part is saved after the undo, so the file also shows that the restored state is complete
  // enough to be written.
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // Closing the part first makes sure that the checks below look at what was read from the file
  // and not at the objects still in memory.
  PART_close(part_);
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  // The file is removed before the checks, so that a failing one does not leave it behind.
  std::filesystem::remove(file);
  // Features are found again by name, since the tags held from before the part was closed are not
  // used for the part that was read.
  std::map<std::string, tag_t> read;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (FREC_is_frec(object->askTag())) read[FREC_ask_name(object->askTag())] = object->askTag();
  }
  // The five are A, B, C, GROUP and SET. This must hold before the lookups below, because indexing
  // the map with a missing name would quietly insert a null tag.
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(MembersOf(read["SET"]), (std::vector<tag_t>{read["A"], read["B"], read["GROUP"]}));
  EXPECT_EQ(MembersOf(read["GROUP"]), std::vector<tag_t>{read["C"]});
  EXPECT_EQ(FREC_ask_owner(read["C"]), read["GROUP"]);
  EXPECT_EQ(FREC_ask_owner(read["GROUP"]), read["SET"]);
  EXPECT_TRUE(FSET_frec_is_a_hidden_member(read["B"]));
  EXPECT_FALSE(FSET_frec_is_a_hidden_member(read["A"]));
  // Both A and C have an owner, but only C answers true, because GROUP is a plain group while SET
  // is a feature set.
  EXPECT_TRUE(FSET_FrecIsMemberOfFeatureGroup(read["C"])) << "a member of a plain group";
  EXPECT_FALSE(FSET_FrecIsMemberOfFeatureGroup(read["A"])) << "a member of a set";
  EXPECT_TRUE(FSET_IsPartModuleFeature(read["SET"]));
  EXPECT_FALSE(FSET_IsPartModuleFeature(read["GROUP"]));
  EXPECT_FALSE(FREC_is_a_feat_frec(read["SET"]));
  EXPECT_TRUE(FREC_is_a_feat_frec(read["A"]));
  // What was read is the same model: the group still goes with its last member.
  OM_delete_object_of_tag(read["C"]);
  EXPECT_EQ(TAG_ask_pointer_of_tag(read["GROUP"]), nullptr);
  EXPECT_EQ(MembersOf(read["SET"]), (std::vector<tag_t>{read["A"], read["B"]}));
}

// Parents found in the map take the mapped feature's place, or go when it may not be a parent;
// collected objects follow the map; undo brings everything back.
TEST_F(FeatureReferencesTest, ReplacingParentsThroughAMap) {
  const tag_t old_parent = FREC_create_feature(part_, "OLD");
  const tag_t new_parent = FREC_create_feature(part_, "NEW");
  const tag_t kept = FREC_create_feature(part_, "KEPT");
  const tag_t feature = FREC_create_feature(part_, "USER");
  const tag_t dropped = FREC_create_feature(part_, "DROPPED");
  for (tag_t parent : {old_parent, kept, dropped}) PARTNAV_addFeatureDependency(feature, parent);
  FREC_create_parms_of_class(feature, Kora::EXTRACT_parmsClassId);
  // The collector holds old_parent and kept but not dropped, so its list shows the replacement of
  // old_parent alone.
  const tag_t collector = SC_create_collector(part_, {old_parent, kept});
  SC_add_selection_to_feature(feature, collector);
  // A mapped object that depends on the feature cannot become its parent.
  const tag_t descendant = FREC_create_feature(part_, "DESCENDANT");
  PARTNAV_addFeatureDependency(descendant, feature);

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr);
  // The map is applied to {old_parent, kept, dropped}. The first is swapped for new_parent in its
  // own place and kept is not in the map. The last maps to descendant, which already depends on
  // the feature and would close a cycle, so that parent is removed and the result is {new_parent,
  // kept}.
  EXPECT_TRUE(FREC_replace_parent(feature, NULL_TAG, {{old_parent, new_parent}, {dropped, descendant}}));
  EXPECT_EQ(PARTNAV_askFeatureParents(feature), (std::vector<tag_t>{new_parent, kept}));
  EXPECT_EQ(SC_ask_collected_objects(collector), (std::vector<tag_t>{new_parent, kept}));
  // The result tells whether anything was replaced. After the first call old_parent is no longer a
  // parent or a collected object, so the same mapping finds nothing.
  EXPECT_FALSE(FREC_replace_parent(feature, NULL_TAG, {{old_parent, new_parent}})) << "nothing left to map";
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(PARTNAV_askFeatureParents(feature), (std::vector<tag_t>{old_parent, kept, dropped}));
  EXPECT_EQ(SC_ask_collected_objects(collector), (std::vector<tag_t>{old_parent, kept}));
}

TEST_F(FeatureReferencesTest, BreakingLinksAndDelayingAnInterfaceCopy) {
  const tag_t linked = FREC_create_feature(part_, "LINKED");
  FREC_create_parms_of_class(linked, Kora::EXTRACT_parmsClassId);
  FREC_link_facts_s facts;
  // Both flags are set so that breaking the link has to clear the interpart flag along with the
  // linked one.
  facts.parms_linked = facts.parms_interpart_link = true;
  FREC_set_link_facts(linked, facts);
  EXPECT_TRUE(FREC_parms_is_linked(linked));
  EXTRACT_UTILS_BreakLinksIfNecessary(linked, true);
  EXPECT_FALSE(FREC_parms_is_linked(linked));
  EXPECT_FALSE(FREC_ask_link_facts(linked).parms_interpart_link);

  const tag_t copy = FREC_create_feature(part_, "COPY");
  // The call acts only while updates of the owning part are delayed, so this first one leaves the
  // set alone. Once the part is switched over, the same call puts the copy on the set and also
  // marks it out of date.
  FREC_delay_product_interface_if_necessary(copy);
  EXPECT_FALSE(DUC_is_object_on_duc_set(copy)) << "updates are not delayed";
  DUC_set_geometry_and_expressions_delayed(part_, true);
  FREC_delay_product_interface_if_necessary(copy);
  EXPECT_TRUE(DUC_is_object_on_duc_set(copy));
  EXPECT_TRUE(DUC_is_object_out_of_date(copy));

  // The hook is a lambda without captures, so the list it fills has to be static. It is emptied
  // first because a static outlives a repeated run of the test.
  static std::vector<tag_t> seen;
  seen.clear();
  DUC_set_before_undelay_fn([](tag_t object) { seen.push_back(object); });
  DUC_undelay_object(copy);
  DUC_undelay_object(copy);  // no longer on the set: no call
  // Two calls to undelay leave one entry, so the hook runs only for an object that is really on
  // the set.
  EXPECT_EQ(seen, std::vector<tag_t>{copy});
  EXPECT_FALSE(DUC_is_object_on_duc_set(copy));
}

}  // namespace
