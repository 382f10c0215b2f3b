// Navigator folders and the filling of a node, highlighting through contexts with emphasis, and
// the light-weight marks of part occurrences.
#include <kora/assy.h>
#include <kora/highlight.h>
#include <kora/occ.h>
#include <kora/part_navigator.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

class NavigatorAndHighlight : public RecordsFixture {
 protected:
  void TearDown() override {
    DISP_unhighlight_all();
    RecordsFixture::TearDown();
  }
};

TEST_F(NavigatorAndHighlight, FoldersHoldWhatIsPutIntoThem) {
  const tag_t a = NewDisplayable(), b = NewDisplayable();
  Kora::PARTNAV_nav nav;
  const tag_t node = nav.AddNode(NewDisplayable(), NULL_TAG);
  const PARTNAV_substructure_s at{&nav, node};
  const tag_t folder = PARTNAV_create_folder(at, "Filtered", "folder");
  PARTNAV_add_object_to_folder(at, folder, a);
  PARTNAV_add_objects_to_folder(at, NULL_TAG, {b});
  ASSERT_EQ(nav.AskChildren(node).size(), 2u);
  EXPECT_TRUE(nav.IsFolder(folder));
  EXPECT_EQ(nav.AskFolderName(folder) + "/" + nav.AskFolderIcon(folder), "Filtered/folder");
  EXPECT_EQ(nav.AskObjectOfNode(nav.AskChildren(folder).front()), a);
  EXPECT_EQ(nav.AskObjectOfNode(nav.AskChildren(node).back()), b);
  EXPECT_EQ(nav.AskFolderName(node), "") << "a node showing an object is no folder";
  // An object without a substructure of its own leaves its node empty.
  const tag_t plain = nav.AddNode(a, NULL_TAG);
  nav.ExpandNode(plain, false);
  nav.ExpandNode(plain, true);
  EXPECT_TRUE(nav.AskChildren(plain).empty());
}

TEST_F(NavigatorAndHighlight, ContextsHighlightWithTheirEmphasisOrTakeItAway) {
  const tag_t entity = NewDisplayable(), plain = NewEntity();
  Kora::Display::HighlightContext selected(NULL_TAG, false, false, Kora::Display::HIGHLIGHT_EMPHASIS_SELECTED, false);
  DISP_highlight_in_context(entity, selected);
  DISP_highlight_in_context(plain, selected);
  EXPECT_EQ(DISP_ask_highlighted_objects(), (std::vector<tag_t>{entity, plain}));
  EXPECT_EQ(DISP_ask_highlight_emphasis(entity), Kora::Display::HIGHLIGHT_EMPHASIS_SELECTED);
  EXPECT_EQ(selected.GetCurrentObject(), plain);
  DISP_highlight_object(entity);
  EXPECT_EQ(DISP_ask_highlight_emphasis(entity), Kora::Display::HIGHLIGHT_EMPHASIS_PLAIN)
      << "highlighting again restyles";
  Kora::Display::HighlightContext away(NULL_TAG, true, false, 0, false);
  DISP_highlight_in_context(entity, away);
  EXPECT_FALSE(ES_is_highlit_p(entity));
  EXPECT_EQ(DISP_ask_highlight_emphasis(entity), -1);
  EXPECT_TRUE(ES_is_highlit_p(plain));
}

TEST_F(NavigatorAndHighlight, ALightWeightPartOccurrenceMakesWhatIsInItLightWeight) {
  const tag_t child = NewPart("child", PART_UNITS_MM);
  const tag_t entity = NewDisplayable(child);
  const tag_t middle = NewPart("middle", PART_UNITS_MM);
  const tag_t root = NewPart("root", PART_UNITS_MM);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(middle, child, "CHILD", identity, "");
  ASSY_create_component(root, middle, "MIDDLE", identity, "");
  const tag_t middle_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).front();
  const tag_t child_occ = OCC_ask_children_of_part_occ(middle_occ).front();
  const tag_t entity_occ = OCC_find_occurrence(child_occ, entity, true);
  EXPECT_EQ(OCC_ask_part_occs_for_object(entity), std::vector<tag_t>{child_occ});
  EXPECT_FALSE(OCC_is_light_weight_occ(entity_occ));
  OCC_set_part_occ_light_weight(middle_occ, true);
  EXPECT_TRUE(OCC_is_light_weight_occ(entity_occ)) << "below a light-weight occurrence";
  EXPECT_TRUE(OCC_is_light_weight_occ(child_occ));
  EXPECT_FALSE(OCC_is_light_weight_occ(entity)) << "no occurrence";
  EXPECT_FALSE(OCC_is_shadow_light_weight_occ(entity_occ)) << "no shadow";
}

}  // namespace
}  // namespace records_test
