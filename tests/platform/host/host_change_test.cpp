// The host-wide change number: every way the host changes a state moves it on, asking never does.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/host_change.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/refset.h>
#include <kora/rm_modified.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <kora/view_bodies.h>

#include <functional>
#include <vector>

namespace {

// Tags of a small assembly: a child part with one object and one reference set, placed once as a
// component. They start null and MakeScene fills them all.
struct Scene {
  tag_t child = NULL_TAG;
  tag_t assembly = NULL_TAG;
  tag_t component = NULL_TAG;
  tag_t occurrence = NULL_TAG;
  tag_t ref_set = NULL_TAG;
  tag_t member = NULL_TAG;
};

// Builds the child with its contents first, then the assembly that takes it in as a component. The
// assembly becomes work part and display part before that, so the later steps that switch to the
// child are real changes.
Scene MakeScene() {
  Scene s;
  s.child = PART_create("change_child", PART_UNITS_MM);
  s.member = OM_create_stub(s.child)->askTag();
  s.ref_set = OCC_create_ref_set(s.child, "SET");
  s.assembly = PART_create("change_assembly", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(s.assembly);
  CONTEXT_set_display_part(s.assembly);
  s.component = ASSY_create_component(s.assembly, s.child, "C", nullptr, "");
  // The occurrence comes from the assembly's occurrence tree, not from the component's creation.
  // Reading it with at() throws if the root has no child, instead of going on with a bad tag.
  s.occurrence = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(s.assembly)).at(0);
  return s;
}

TEST(HostChangeNumber, EveryChangeMovesItAndAskingDoesNot) {
  Scene s = MakeScene();
  // Written by rows: no rotation and a shift of 10 along x.
  const double moved[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The entries run in order on one scene, so each starts from what the earlier ones left. A
  // modified mark is set before the marks are cleared, and the object deleted at the end is a
  // fresh one that no other entry needs. The text names the entry when its check fails.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"an object made", [&] { OM_create_stub(s.child); }},
      {"an attribute set (a component placed)", [&] { ASSY_set_component_placement(s.component, moved); }},
      {"a reference-set member added", [&] { OCC_add_to_reference_set(s.ref_set, s.member, false); }},
      {"an object renamed", [&] { OM_set_object_name(s.occurrence, "NAMED"); }},
      {"an occurrence fact", [&] { OCC_set_excluded_from_spatial_search(s.occurrence, true); }},
      {"a modified mark", [&] { RM_set_modified(s.member); }},
      {"the modified marks cleared", [&] { RM_clear_modified(s.child); }},
      {"a part made incomplete", [&] { PART_set_incomplete(s.child, true); }},
      {"a part made read-only", [&] { PART_set_read_only(s.child, true); }},
      {"a part partly loaded", [&] { PART_set_fully_loaded(s.child, false); }},
      {"the work part", [&] { CONTEXT_set_work_part_quiet(s.child); }},
      {"the display part", [&] { CONTEXT_set_display_part(s.child); }},
      {"a customer default", [] { PMAN_set_builtin("Change_Test_Default", "1"); }},
      {"a feature toggle", [] { Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Change_Test", "On"); }},
      {"a body role", [&] { VIEW_set_body_role(s.member, VIEW_BODY_CUT); }},
      {"an object deleted", [&] { OM_delete_object(OM_create_stub(s.child)); }},
  };
  for (const auto& [what, change] : changes) {
    // Read afresh for each entry, so one change cannot pass on the strength of another. Only
    // growth is asked for, because a single change may move the number by more than one.
    const uint64_t before = HOST_ask_change_number();
    change();
    EXPECT_GT(HOST_ask_change_number(), before) << what;
  }

  // An undo changes states the object manager never sees (the context's saved bytes).
  CONTEXT_set_work_part_quiet(s.assembly);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "before");
  CONTEXT_set_work_part_quiet(s.child);
  // Taken after the last change and before the undo, so only the undo can account for the growth
  // checked below.
  const uint64_t before_undo = HOST_ask_change_number();
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(CONTEXT_ask_work_part(), s.assembly);
  EXPECT_GT(HOST_ask_change_number(), before_undo);

  // From here on only questions are asked, and the number must be exactly equal at the end. A
  // question that wrote something, even to store its own answer in a counted state, would show up
  // here.
  const uint64_t asked = HOST_ask_change_number();
  double placement[16];
  ASSY_ask_component_placement(s.component, placement);
  OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(s.assembly));
  OCC_ask_ref_set_members(s.ref_set);
  PART_ask_incomplete(s.child);
  PART_ask_modified(s.child);
  bool value = false;
  PMAN_ask_logical("Change_Test_Default", &value);
  EXPECT_EQ(HOST_ask_change_number(), asked) << "asking changes nothing";
}

}  // namespace
