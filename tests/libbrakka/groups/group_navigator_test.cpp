// Groups in the part navigator: icons by owner and activity, visibility per context, the members
// below a group's node with the folder of effectivity-filtered PMI, and a sketch group's subgroups
// in time-stamp order.
#include <kora/annot.h>
#include <kora/located_entities.h>
#include <kora/mach.h>
#include <kora/modelling_tasks.h>
#include <kora/object_icons.h>
#include <kora/part_navigator.h>
#include <kora/sketcher.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/view.h>

#include <string>

#include "groups_fixture.h"

namespace records_test {
namespace {

// Each test builds groups in the fixture's part, tells the navigator about them and compares the
// resulting nodes, folders and icon names with what the groups hold. Expand makes a group's node,
// opens it, copies out what lies below and takes the node away, so one test can expand the same
// group again under other settings. The active sketch, the annotation module, the data management
// flag and the effectivity default outlive a test object, so TearDown puts them back before the
// base fixture takes its own state down.
class GroupNavigator : public GroupsFixture {
 protected:
  void TearDown() override {
    SKETCH_set_active_sketch(NULL_TAG);
    ANNOT_stop_module();
    RTENV_set_qkmanager_active(false);
    PMAN_clear_builtin(ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT);
    GroupsFixture::TearDown();
  }
  // The name comes back in memory the caller must free with SM_free, so it is copied into a string
  // first.
  static std::string Icon(tag_t group) {
    char* icon = OM_ask_icon_name(TAG_ask_pointer_of_tag(group));
    std::string text = icon;
    SM_free(icon);
    return text;
  }
  // The scope is set before the first member goes in, so each add runs against a group that
  // already belongs to the sketch. A refused add fails the test, but the group is still returned.
  tag_t SketchGroup(tag_t sketch, std::initializer_list<tag_t> members = {}) {
    const tag_t g = Group({});
    GROUP_set_sketch_scope(g, sketch);
    for (tag_t m : members) EXPECT_EQ(GROUP_add_member(g, m), 0);
    return g;
  }
  // The nodes below the group's node in the part navigator after it is expanded: each an object,
  // or a folder as "folder name/icon" with its objects. The node goes again afterwards.
  struct Shown {
    // Objects directly below the group's node in tree order; a folder is recorded in folders
    // instead.
    std::vector<tag_t> top;
    std::vector<std::string> folders;
    // The objects of the folders run together, so with more than one folder this does not tell
    // which folder an object came from.
    std::vector<tag_t> in_folders;
  };
  static Shown Expand(tag_t group, bool timestamp) {
    Kora::PARTNAV_nav& nav = *PN_ask_part_navigator();
    PN_notify_object_created(group);
    const std::vector<tag_t> nodes = nav.AskNodesOfObject(NULL_TAG, group);
    // An EXPECT and a separate return, because the ASSERT macros of GoogleTest return without a
    // value and do not compile in a function that returns one.
    EXPECT_EQ(nodes.size(), 1u);
    Shown shown;
    if (nodes.empty()) return shown;
    nav.ExpandNode(nodes[0], timestamp);
    for (tag_t child : nav.AskChildren(nodes[0])) {
      if (!nav.IsFolder(child)) {
        shown.top.push_back(nav.AskObjectOfNode(child));
        continue;
      }
      // Name and icon are joined by a slash so that one comparison checks both, as in "Effectivity
      // Filtered PMI/folder".
      shown.folders.push_back(nav.AskFolderName(child) + "/" + nav.AskFolderIcon(child));
      for (tag_t inner : nav.AskChildren(child)) shown.in_folders.push_back(nav.AskObjectOfNode(inner));
    }
    // What was found is kept as object tags, not node tags, so it stays usable after the nodes are
    // gone. Without the removal a later Expand would meet the node that is already open.
    PN_remove_object_node(group);
    return shown;
  }
};

TEST_F(GroupNavigator, IconsFollowTheOwnerAndTheActiveSketch) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t other = SKETCH_create_sketch(part_, "SKETCH_001");
  const tag_t active = SketchGroup(sketch), inactive = SketchGroup(sketch), of_other = SketchGroup(other);
  GROUP_activate(active, sketch);
  // Two groups are active at once, each in its own sketch. Which of them gets the active icon is
  // then decided by the sketch being edited alone.
  GROUP_activate(of_other, other);
  SKETCH_set_active_sketch(sketch);
  EXPECT_EQ(Icon(Group({})), "group");
  EXPECT_EQ(Icon(active), "group_active");
  EXPECT_EQ(Icon(inactive), "sketch_group");
  EXPECT_EQ(Icon(of_other), "sketch_group") << "active, but its sketch is not being edited";
  // The group stays activated; ending the edit is enough to bring back the ordinary sketch group
  // icon.
  SKETCH_set_active_sketch(NULL_TAG);
  EXPECT_EQ(Icon(active), "sketch_group");
}

TEST_F(GroupNavigator, TheSketchBeingEditedIsFoundThroughItsFeatureAndTheSketchersSketch) {
  const tag_t sketcher = SKET_create(part_, "SKETCH_002");
  const tag_t feature = SKET_ask_feature_of_sketch(sketcher);
  const tag_t sketch = SKETCH_create_sketch_of_feature(feature);
  const tag_t g = SketchGroup(sketch);
  GROUP_activate(g, sketch);
  const tag_t other = SKET_create(part_, "SKETCH_003");
  // The group's scope is the sketch entity in all rows and just the active task changes. The first
  // three tags lead to the same sketch and must match; the last two belong to the second sketch
  // and must not.
  struct Case {
    const char* what;
    tag_t task;
    const char* icon;
  } cases[] = {
      {"the sketch entity", sketch, "group_active"},
      {"the sketcher's sketch of its feature", sketcher, "group_active"},
      {"its feature", feature, "group_active"},
      {"another sketcher sketch", other, "sketch_group"},
      {"the feature of another sketch", SKET_ask_feature_of_sketch(other), "sketch_group"},
  };
  for (const Case& c : cases) {
    SKETCH_set_active_sketch(c.task);
    EXPECT_EQ(Icon(g), c.icon) << c.what;
  }
}

TEST_F(GroupNavigator, OnlyTheNavigatorsOwnTreeShowsVisibleGroups) {
  const tag_t shown = Group({}), hidden = Group({});
  Kora::Groups::GroupOf(hidden)->SetHiddenGroup(true);
  // Asked through the base class pointer, so the answer is the one a caller gets who knows the
  // group just as a tagged object. The same visible group answers yes for tree 0 and no for tree
  // 1.
  const Kora::OM::TaggedObject* g = Kora::Groups::GroupOf(shown);
  EXPECT_TRUE(g->is_displayable_in_part_nav(0));
  EXPECT_FALSE(g->is_displayable_in_part_nav(1));
  EXPECT_FALSE(
      static_cast<const Kora::OM::TaggedObject*>(Kora::Groups::GroupOf(hidden))->is_displayable_in_part_nav(0));
  PN_notify_object_created(shown);
  // The notification for a hidden group is accepted but makes no node, which is why the test has a
  // single node to remove at its end.
  PN_notify_object_created(hidden);
  EXPECT_TRUE(PN_has_object_node(shown));
  EXPECT_FALSE(PN_has_object_node(hidden));
  PN_remove_object_node(shown);
}

// The navigator's notifications fill its one tree: a group's node is expanded there, and removing
// the group's node takes its members' nodes with it.
TEST_F(GroupNavigator, AGroupsNodeInThePartNavigatorExpandsToItsMembers) {
  const tag_t a = Line(0), b = Line(1);
  const tag_t g = Group({a, b});
  Kora::PARTNAV_nav& nav = *PN_ask_part_navigator();
  PN_notify_object_created(g);
  PN_notify_object_created(g);
  const std::vector<tag_t> nodes = nav.AskNodesOfObject(NULL_TAG, g);
  ASSERT_EQ(nodes.size(), 1u) << "one top node however often it is told";
  nav.ExpandNode(nodes[0], false);
  std::vector<tag_t> below;
  // The nodes below come in member order, so the comparison with {a, b} checks order as well as
  // content.
  for (tag_t child : nav.AskChildren(nodes[0])) below.push_back(nav.AskObjectOfNode(child));
  EXPECT_EQ(below, (std::vector<tag_t>{a, b}));
  EXPECT_TRUE(PN_has_object_node(a));
  PN_remove_object_node(g);
  EXPECT_FALSE(PN_has_object_node(g));
  EXPECT_FALSE(PN_has_object_node(a)) << "the members' nodes went with the group's";
  // The node tag is dead by now; asking for its children gives an empty list.
  EXPECT_TRUE(nav.AskChildren(nodes[0]).empty());
}

TEST_F(GroupNavigator, ADeletedGroupShowsNoNodeTillItsDeletionIsUndone) {
  // Not const, because the deletion below takes the address of the tag as an array of one.
  tag_t g = Group({Line(0)});
  PN_notify_object_created(g);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "delete");
  UPDATE_delete_objects_immediately(1, &g);
  EXPECT_FALSE(PN_has_object_node(g));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // The test sends no second notification: undoing the deletion brings the node back by itself.
  EXPECT_TRUE(PN_has_object_node(g));
  PN_remove_object_node(g);
}

TEST_F(GroupNavigator, FilteredPmiGoesIntoItsFolderOrIsLeftOut) {
  const double origin[3] = {0, 0, 0};
  const tag_t line = Line(0), filtered = ANNOT_create_note(part_, origin), note = ANNOT_create_note(part_, origin);
  const tag_t drafting = ANNOT_create_note(part_, origin);
  // Being dependent on this view makes the note a drafting note. It is marked as filtered below
  // just like the real PMI note, so the two differ in nothing but that.
  VDG_make_dependent(drafting, VIEW_create(part_, "SHEET_VIEW", true));
  const tag_t inner = Group({});
  const tag_t g = Group({line, filtered, inner, note, drafting});
  // The module has to run before its root can be asked for the effectivity manager.
  ANNOT_start_module();
  Kora::Annot::EffectivityManager* manager = ANNOT_ask_module_root()->AskEffectivityManager();
  manager->SetFilteredOutByPMIEffectivity(filtered, true);
  manager->SetFilteredOutByPMIEffectivity(drafting, true);
  const std::vector<tag_t> all{line, filtered, inner, note, drafting};
  EXPECT_EQ(Expand(g, false).top, all) << "without data management nothing is filtered";

  // The marks on the two notes were already set during the first expansion and had no effect. They
  // begin to count once data management is active and the default is "1".
  RTENV_set_qkmanager_active(true);
  PMAN_set_builtin(ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT, "1");
  ASSERT_TRUE(Kora::Groups::GroupOf(g)->HasGroupEffectivityFilteredPMI());
  // The filtered note is now neither below the group nor in a folder; it is simply missing.
  Shown shown = Expand(g, false);
  EXPECT_EQ(shown.top, (std::vector<tag_t>{line, inner, note, drafting})) << "a drafting note is no PMI";
  EXPECT_TRUE(shown.folders.empty()) << "left out without the preference";

  // The preference adds the folder and leaves the direct list unchanged, so the filtered note
  // appears once, inside the folder.
  Kora::Annot::GlobalPreference::SetDisplayEffectivityFilterNodesInPartNavigatorPreference(true);
  shown = Expand(g, false);
  EXPECT_EQ(shown.top, (std::vector<tag_t>{line, inner, note, drafting}));
  EXPECT_EQ(shown.folders, std::vector<std::string>{"Effectivity Filtered PMI/folder"});
  EXPECT_EQ(shown.in_folders, std::vector<tag_t>{filtered});
  EXPECT_FALSE(Kora::Groups::GroupOf(inner)->HasGroupEffectivityFilteredPMI());
  EXPECT_TRUE(Expand(inner, false).folders.empty()) << "no folder for a group without filtered PMI";
}

TEST_F(GroupNavigator, ASketchGroupShowsItsDirectSubgroupsInTimeStampOrder) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  // The innermost group is made first because the next declarator uses it. The nesting is g, then
  // sub, then deep.
  const tag_t deep = SketchGroup(sketch), sub = SketchGroup(sketch, {deep});
  const tag_t g = SketchGroup(sketch, {sub});
  EXPECT_TRUE(Kora::Groups::GroupOf(g)->HasAnyChildInTimeStamp());
  // One level is shown: deep lies inside sub and does not appear.
  EXPECT_EQ(Expand(g, true).top, std::vector<tag_t>{sub});
  EXPECT_FALSE(Kora::Groups::GroupOf(deep)->HasAnyChildInTimeStamp()) << "no subgroup";
  // This group does have a subgroup, so the missing sketch scope is the one reason for the answer
  // no and for the empty expansion.
  const tag_t plain = Group({Group({})});
  EXPECT_FALSE(Kora::Groups::GroupOf(plain)->HasAnyChildInTimeStamp()) << "no sketch owns it";
  EXPECT_TRUE(Expand(plain, true).top.empty());
}

}  // namespace
}  // namespace records_test
