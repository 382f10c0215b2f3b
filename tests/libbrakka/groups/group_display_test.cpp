// Group display data reaching members in the part and in assemblies, view-dependent drafting
// curves left alone, highlighting a group with its members, and picking a group.
#include <es_translucency.h>
#include <kora/assy.h>
#include <kora/attr_display.h>
#include <kora/context.h>
#include <kora/features.h>
#include <kora/highlight.h>
#include <kora/occ.h>
#include <kora/pick_contexts.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <legacy_attr.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::Display::HighlightContext;

// Folds a failed read into -1, so a test can expect -1 where an object has no translucency to
// read. The values the tests write are 40 and 70, so -1 can't be mistaken for one of them.
int Translucency(tag_t object) {
  int t = -1;
  return ES_read_translucency(object, &t) == ES_DISP_ATTR_SUCCESS ? t : -1;
}

class GroupDisplay : public GroupsFixture {
 protected:
  // The highlight switch and the set of highlighted objects are set without naming a part, so they
  // could outlast the test that changed them. They are put back here, before the base fixture does
  // its own teardown, even when a test stops early at an ASSERT.
  void TearDown() override {
    GROUP_set_highlight_mode(false);
    DISP_unhighlight_all();
    AT020__reset();
    GroupsFixture::TearDown();
  }
  // An assembly of the part whose occurrence of the group shows colour 7, width 6 and
  // translucency 70; answers the part occurrence.
  tag_t AssemblyOverriding(tag_t group) {
    // Unrotated, unscaled and at the origin.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const tag_t root = NewPart("assembly", PART_UNITS_MM);
    ASSY_create_component(root, part_, "PART", identity, "");
    // The new assembly has just the one component, so the first child is the occurrence of part_.
    const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).front();
    // The overrides are written to this occurrence and not to the group, which keeps its own
    // colour and translucency. That difference lets the tests tell 7 and 70 from the assembly
    // apart from 5 and 40 from the group.
    const tag_t group_occ = OCC_find_occurrence(part_occ, group, true);
    ES__write_color(group_occ, 7, false);
    ES_set_object_line_width(group_occ, 6);
    ES_write_translucency(group_occ, 70, false);
    // Makes part_ the work part again once the assembly is built, before the tests go on to create
    // lines and add members.
    CONTEXT_set_work_part_quiet(part_);
    return part_occ;
  }
  // A group passing on colour 5 and translucency 40.
  tag_t DisplayGroup() {
    // Starts empty, so whatever display data a member shows later was brought by the add under
    // test.
    const tag_t g = Group({});
    Kora::Groups::GroupOf(g)->SetDisplayProperty(true);
    BASE_OBJECT_set_color(g, 5);
    ES_write_translucency(g, 40, false);
    return g;
  }
};

// An occurrence of a group reads as its prototype: active with it, passing its display data on.
TEST_F(GroupDisplay, AGroupOccurrenceReadsAsItsPrototype) {
  const tag_t g = DisplayGroup();
  const tag_t part_occ = AssemblyOverriding(g);
  const tag_t group_occ = OCC_find_occurrence(part_occ, g, false);
  ASSERT_NE(group_occ, NULL_TAG);
  EXPECT_TRUE(GROUP_is_display_property_inherited(group_occ));
  Kora::Groups::GroupOf(g)->set_active_property(true);
  EXPECT_TRUE(GROUP_is_active(group_occ));
  // Activation is the group's own: through an occurrence it is refused, not seemingly done.
  EXPECT_EQ(records_test::ErrorCodeOf([&] { GROUP_deactivate(group_occ); }), GROUP_ERR_NOT_A_GROUP);
  EXPECT_EQ(records_test::ErrorCodeOf([&] { GROUP_activate(group_occ, part_occ); }), GROUP_ERR_NOT_A_GROUP);
  // The refused deactivation must also have left the prototype untouched.
  EXPECT_TRUE(GROUP_is_active(g));
  // Switched on the prototype alone; the occurrence has to follow without being written to.
  Kora::Groups::GroupOf(g)->SetDisplayProperty(false);
  EXPECT_FALSE(GROUP_is_display_property_inherited(group_occ));
}

TEST_F(GroupDisplay, MembersTakeTheGroupsDataAndItsAssemblyOverrides) {
  const tag_t g = DisplayGroup();
  const tag_t part_occ = AssemblyOverriding(g);
  // Created after the assembly, and no occurrence of it is requested before the add. The lookup
  // below passes false and still expects to find one.
  const tag_t line = Line(0);
  ASSERT_EQ(GROUP_add_member(g, line), 0);
  // The member itself takes the group's own 5 and 40; the 7 and 70 of the assembly may appear on
  // its occurrence only.
  EXPECT_EQ(RM_ask_display_item(line, 3), 5);
  EXPECT_EQ(Translucency(line), 40);
  const tag_t line_occ = OCC_find_occurrence(part_occ, line, false);
  ASSERT_NE(line_occ, NULL_TAG);
  int colour = 0, width = 0, font = 0;
  EXPECT_TRUE(RM_ask_occ_color_override(line_occ, &colour));
  EXPECT_EQ(colour, 7);
  EXPECT_TRUE(RM_ask_occ_width_override(line_occ, &width));
  EXPECT_EQ(width, 6);
  EXPECT_FALSE(RM_ask_occ_font_override(line_occ, &font)) << "the group occurrence shows the group's own font";
  EXPECT_EQ(Translucency(line_occ), 70);

  // A feature record joins but shows nothing: no display data of its own, none in the assembly.
  const tag_t feature = FREC_create_feature(part_, "F(1)", {});
  EXPECT_EQ(GROUP_add_member(g, feature), 0);
  EXPECT_EQ(Members(g), (std::vector<tag_t>{line, feature}));
  EXPECT_FALSE(RM_has_display_data(feature));
  EXPECT_EQ(Translucency(feature), -1);

  // A light-weight occurrence of the group passes nothing on.
  OCC_set_part_occ_light_weight(part_occ, true);
  const tag_t light = Line(1);
  ASSERT_EQ(GROUP_add_member(g, light), 0);
  // Only the assembly side is cut off: the line still takes colour 5 from the group in the part.
  EXPECT_EQ(RM_ask_display_item(light, 3), 5);
  const tag_t light_occ = OCC_find_occurrence(part_occ, light, true);
  EXPECT_FALSE(RM_ask_occ_color_override(light_occ, &colour));
}

// The overrides an add gave the member's occurrence are the assembly's: undone with the add.
TEST_F(GroupDisplay, AssemblyOverridesOfAnAddAreUndoneWithIt) {
  const tag_t g = DisplayGroup();
  const tag_t part_occ = AssemblyOverriding(g);
  const tag_t line = Line(0);
  // Obtained before the mark, so the undo takes back the overrides but leaves the occurrence there
  // to be questioned.
  const tag_t line_occ = OCC_find_occurrence(part_occ, line, true);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "add");
  ASSERT_EQ(GROUP_add_member(g, line), 0);
  int colour = 0, width = 0;
  // Proves the override was there before the undo; without it the EXPECT_FALSE checks below could
  // pass on an add that did nothing.
  ASSERT_TRUE(RM_ask_occ_color_override(line_occ, &colour));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(Members(g).empty());
  EXPECT_FALSE(RM_ask_occ_color_override(line_occ, &colour));
  EXPECT_FALSE(RM_ask_occ_width_override(line_occ, &width));
  EXPECT_EQ(Translucency(line_occ), Translucency(line)) << "the prototype's again";
  ASSERT_TRUE(RM_ask_occ_color_override(OCC_find_occurrence(part_occ, g, false), &colour));
  EXPECT_EQ(colour, 7) << "the group's occurrence keeps what was set before the mark";
}

TEST_F(GroupDisplay, ViewDependentDraftingCurvesKeepTheirOwnData) {
  const tag_t g = DisplayGroup();
  const tag_t drafting = Line(0), model = Line(1);
  // A colour other than the group's 5, so an unwanted overwrite would show.
  BASE_OBJECT_set_color(drafting, 9);
  VDG_make_dependent(drafting, VIEW_create(part_, "SHEET_VIEW", true));
  // Both lines sit one level down, so the group's data has to pass through this inner group: it
  // must reach the model line and skip the drafting one.
  const tag_t holder = Group({drafting, model});
  ASSERT_EQ(GROUP_add_member(g, holder), 0);
  EXPECT_EQ(RM_ask_display_item(model, 3), 5);
  EXPECT_EQ(RM_ask_display_item(drafting, 3), 9);
  EXPECT_EQ(Translucency(drafting), -1);
}

TEST_F(GroupDisplay, HighlightingAGroupHighlightsItsMembersAsTheContextSays) {
  const tag_t a = Line(0), b = Line(1), asleep = Line(2);
  const tag_t inner = Group({b});
  const tag_t g = Group({a, inner, asleep});
  // Still a member of the group, yet absent from every expected list below.
  RM_set_sleep_state(asleep, true);
  using E = std::vector<tag_t>;
  // One row sets the global switch and the context's arguments. No row sets unhighlighting; that
  // is tried after the loop, on what the last row left highlighted.
  struct Case {
    const char* what;
    bool switch_off, unhighlighting, preselecting, through_holders;
    int emphasis;
    E highlighted;
  };
  // With through_holders, emphasis decides whether lines are reached. At 1 the inner group lights
  // up but a and b do not; at 0 they do. Preselecting at 2 reaches them as well, because the
  // members get a lowered emphasis. The lists are compared in order, and g and inner come before
  // the lines although a is the first member.
  const Case cases[] = {
      {"plain", false, false, false, false, 0, E{g, inner, a, b}},
      {"switch set", true, false, false, false, 0, E{g}},
      {"through holders, emphasis 0", false, false, false, true, 0, E{g, inner, a, b}},
      {"through holders, emphasis 1", false, false, false, true, 1, E{g, inner}},
      {"preselecting at emphasis 2 lowers it", false, false, true, true, 2, E{g, inner, a, b}},
  };
  for (const Case& c : cases) {
    DISP_unhighlight_all();
    GROUP_set_highlight_mode(c.switch_off);
    HighlightContext context(NULL_TAG, c.unhighlighting, c.preselecting, c.emphasis, c.through_holders);
    DISP_highlight_in_context(g, context);
    EXPECT_EQ(DISP_ask_highlighted_objects(), c.highlighted) << c.what;
  }
  // Reads the state left by the last row, which passed emphasis 2: the group keeps 2 and b, inside
  // the inner group, has 0. A row added after it would change these numbers.
  EXPECT_EQ(DISP_ask_highlight_emphasis(g), 2) << "the group itself keeps the context's emphasis";
  EXPECT_EQ(DISP_ask_highlight_emphasis(b), 0);
  HighlightContext off(NULL_TAG, true, false, 0, false);
  // With the switch set only the group itself would be handled, as in the second row, and the
  // members would stay highlighted.
  GROUP_set_highlight_mode(false);
  DISP_highlight_in_context(g, off);
  EXPECT_TRUE(DISP_ask_highlighted_objects().empty());
}

// A context that fails once it is moved to a member.
class FailingContext : public HighlightContext {
 public:
  FailingContext() : HighlightContext(NULL_TAG, false, false, 0, false) {}
  // Returns the derived type and carries moved_ along, so code that works on a copy still meets
  // the failure.
  std::unique_ptr<Kora::Display::IHighlightContext> Copy() const override {
    return std::make_unique<FailingContext>(*this);
  }
  void SetCurrentObject(tag_t object) override {
    // The first call, for the group, passes; a second one throws before the base class takes the
    // new object.
    if (moved_) throw std::runtime_error("no such member");
    moved_ = true;
    HighlightContext::SetCurrentObject(object);
  }

 private:
  bool moved_ = false;
};

TEST_F(GroupDisplay, AFailureAmongTheMembersIsReportedNotThrown) {
  const tag_t g = Group({Line(0)});
  // Emptied first, so the message found below can only come from this call.
  SYSLOG_clear();
  FailingContext context;
  EXPECT_NO_THROW(DISP_highlight_in_context(g, context));
  // The group was highlighted before its member failed, and it stays so.
  EXPECT_EQ(DISP_ask_highlighted_objects(), std::vector<tag_t>{g});
  EXPECT_NE(SYSLOG_ask_contents().find("no such member"), std::string::npos) << SYSLOG_ask_contents();
}

TEST_F(GroupDisplay, PickedAtTheStoredLocationElseAtTheFirstMember) {
  const tag_t line = Line(10);
  const tag_t g = Group({line, Line(20)});
  Kora::GROUP* group = Kora::Groups::GroupOf(g);
  double at_member[3];
  at024(&line, at_member);
  // A box reaching half a unit to each side of the first member's point.
  const double near_low[3] = {at_member[0] - 0.5, at_member[1] - 0.5, at_member[2] - 0.5};
  const double near_high[3] = {at_member[0] + 0.5, at_member[1] + 0.5, at_member[2] + 0.5};
  Kora::Display::AreaTestContext near(near_low, near_high);
  Kora::Display::AttentionPointContext attention;
  // The two queries differ: with nothing stored there is no attention point to report, but area
  // selection falls back on the first member.
  EXPECT_FALSE(group->ask_attention_point(attention));
  EXPECT_FALSE(attention.HasPoint());
  EXPECT_TRUE(group->ask_in_selection_area(near)) << "no location stored: the first member's point";

  const double stored[3] = {-50, -50, 0};
  ES_add_attribute_display(g, NULL_TAG);
  ES_edit_att_display_location(g, stored);
  ASSERT_TRUE(group->ask_attention_point(attention));
  // Copied into vectors so that the three coordinates are compared, not the addresses.
  EXPECT_EQ(std::vector<double>(attention.AskPoint(), attention.AskPoint() + 3),
            std::vector<double>(stored, stored + 3));
  // A stored location replaces the member's point instead of adding to it: the box that matched
  // before no longer does.
  EXPECT_FALSE(group->ask_in_selection_area(near));
  const double low[3] = {-51, -51, -1}, high[3] = {-49, -49, 1};
  Kora::Display::AreaTestContext around_stored(low, high);
  EXPECT_TRUE(group->ask_in_selection_area(around_stored));
}

// The stored location is the group's own: undone with an edit, filed with the part.
TEST_F(GroupDisplay, TheStoredLocationIsUndoneAndFiledWithTheGroup) {
  const tag_t view = VIEW_create(part_, "TOP", false);
  const tag_t g = Group({Line(0)}, "LOCATED");
  const double first[3] = {1, 2, 3}, second[3] = {4, 5, 6};
  ASSERT_TRUE(ES_add_attribute_display(g, view));
  ES_edit_att_display_location(g, first);
  // Gives an empty vector when the group reports no point, so a lost location shows up as a plain
  // mismatch.
  const auto point = [](tag_t group) {
    Kora::Display::AttentionPointContext attention;
    if (!Kora::Groups::GroupOf(group)->ask_attention_point(attention)) return std::vector<double>{};
    return std::vector<double>(attention.AskPoint(), attention.AskPoint() + 3);
  };
  // Set after the first edit, so the undo goes back to 1, 2, 3 and not to a group without a
  // location.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "move");
  ES_edit_att_display_location(g, second);
  EXPECT_EQ(point(g), (std::vector<double>{4, 5, 6}));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(point(g), (std::vector<double>{1, 2, 3})) << "undone";

  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/group_location_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/located.prt";
  // Noted before the part is closed; after reopening, the view is recognised by its type and not
  // by the old tag.
  const int view_type = RM_ask_entity_type(view);
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  // part_ now refers to the reopened part, and the group is looked up afresh in it.
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(part_, groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(point(groups[0]), (std::vector<double>{1, 2, 3})) << "reopened";
  tag_t shown_in = NULL_TAG;
  ASSERT_TRUE(ES_ask_att_display(groups[0], &shown_in, nullptr));
  EXPECT_NE(shown_in, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(shown_in), view_type);
  // The overload taking an error code doesn't throw, so a failed cleanup can't fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}

}  // namespace
}  // namespace records_test
