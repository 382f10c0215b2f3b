// Shadow parts and their shadow occurrences, views with their drafting settings and shadows,
// section lines with their needed components, and the hidden state of entities and occurrences.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/dmv_facet.h>
#include <kora/es_shadow.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/sx_view.h>
#include <kora/view.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

int CodeOf(void (*fn)(tag_t), tag_t part) {
  try {
    fn(part);
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// An assembly holding a leaf part (with one entity) through two components.
class ShadowsAndViews : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    assembly_ = part_;
    leaf_ = NewPart("shadow_leaf", PART_UNITS_MM);
    entity_ = NewEntity(leaf_);
    CONTEXT_set_work_part_quiet(assembly_);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    first_ = ASSY_create_component(assembly_, leaf_, "FIRST", identity, nullptr);
    second_ = ASSY_create_component(assembly_, leaf_, "SECOND", identity, nullptr);
    part_occs_ = OCC_ask_part_occs_in_part(leaf_, assembly_);
    ASSERT_EQ(part_occs_.size(), 2u);
    occ_ = OCC_find_occurrence(part_occs_[0], entity_, true);
  }
  void TearDown() override {
    RM_set_hidden(entity_, false);
    RM_set_hidden(occ_, false);
    DMV_facet_set_load_DMV_facet_rep_solid_on_update(false);
    RecordsFixture::TearDown();
  }
  tag_t assembly_ = NULL_TAG, leaf_ = NULL_TAG, entity_ = NULL_TAG, first_ = NULL_TAG, second_ = NULL_TAG;
  tag_t occ_ = NULL_TAG;
  std::vector<tag_t> part_occs_;
};

TEST_F(ShadowsAndViews, ShadowOccurrencesAreMadeOnceAndMapBack) {
  const tag_t shadow = OCC_create_shadow_part(assembly_);
  EXPECT_TRUE(OCC_is_shadow_part(shadow));
  EXPECT_EQ(OCC_ask_shadowed_part(shadow), assembly_);
  const auto* object = Kora::OM::TagToTypedPointer<Kora::OCC_shadow_part>(shadow, Kora::OCC_shadow_part::ThisClassId);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->AskShadowPartTag(), shadow);

  const tag_t s = OCC_ask_shadow_occurrence(shadow, occ_);
  EXPECT_EQ(OCC_ask_shadow_occurrence(shadow, occ_), s);
  EXPECT_TRUE(OCC_is_shadow_occurrence(s));
  EXPECT_TRUE(OCC_is_occurrence(s));
  EXPECT_EQ(OCC_ask_prototype(s), entity_);
  EXPECT_EQ(OCC_ask_real_occurrence(s), occ_);
  EXPECT_EQ(OCC_ask_real_occurrence(occ_), occ_);
  EXPECT_EQ(OCC_ask_shadow_part_of_occurrence(s), shadow);
  EXPECT_EQ(OCC_ask_shadow_part_of_occurrence(occ_), NULL_TAG);
  // A part occurrence has its shadow too; another shadow part makes its own.
  const tag_t part_shadow = OCC_ask_shadow_occurrence(shadow, part_occs_[1]);
  EXPECT_EQ(OCC_ask_real_occurrence(part_shadow), part_occs_[1]);
  const tag_t other = OCC_create_shadow_part(assembly_);
  EXPECT_NE(OCC_ask_shadow_occurrence(other, occ_), s);

  // Shadow occurrences go with their shadow part, and with their real occurrence.
  OM_delete_object_of_tag(shadow);
  EXPECT_FALSE(OCC_is_shadow_occurrence(s));
  const tag_t again = OCC_ask_shadow_occurrence(other, occ_);
  ASSY_delete_component(first_);
  EXPECT_FALSE(OCC_is_shadow_occurrence(again));
}

TEST_F(ShadowsAndViews, ShadowRefusals) {
  struct Case {
    const char* what;
    void (*call)(tag_t part);
    int code;
  };
  const Case cases[] = {
      {"no shadow part", [](tag_t part) { OCC_ask_shadow_occurrence(part, NULL_TAG); }, OCC_SHADOW_ERR_NOT_SHADOW_PART},
      {"not an occurrence",
       [](tag_t part) { OCC_ask_shadow_occurrence(OCC_create_shadow_part(part), NewEntity(part)); },
       ASSY_ERR_NOT_OCCURRENCE},
      {"shadow of a non-part", [](tag_t) { OCC_create_shadow_part(NULL_TAG); }, PART_ERR_NOT_A_PART},
      {"shadow of a view that is none", [](tag_t part) { ES_SHADOW_set_shadow_for_view(part, NULL_TAG); },
       VIEW_ERR_NOT_A_VIEW},
      {"view shadow that is none",
       [](tag_t part) { ES_SHADOW_set_shadow_for_view(VIEW_create(part, "V", false), part); },
       OCC_SHADOW_ERR_NOT_SHADOW_PART},
      {"view without name", [](tag_t part) { VIEW_create(part, "", false); }, VIEW_ERR_BAD_NAME},
      {"view of a non-part", [](tag_t) { VIEW_create(NULL_TAG, "V", false); }, PART_ERR_NOT_A_PART},
      {"version of a non-view", [](tag_t part) { VIEW_GetViewVersion(part); }, VIEW_ERR_NOT_A_VIEW},
      {"section line in a non-view", [](tag_t part) { SX_create_sxline(part, {}); }, VIEW_ERR_NOT_A_VIEW},
      {"section line cutting a non-component",
       [](tag_t part) { SX_create_sxline(VIEW_create(part, "V", false), {part}); }, SX_ERR_BAD_COMPONENT},
      {"section view of a non-line", [](tag_t part) { SX_make_sxview(VIEW_create(part, "V", false), part); },
       SX_ERR_NOT_A_SECTION_LINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodeOf(c.call, part_), c.code);
  }
  // An occurrence of the assembly's tree has no shadow in a shadow of the leaf.
  try {
    OCC_ask_shadow_occurrence(OCC_create_shadow_part(leaf_), occ_);
    ADD_FAILURE() << "a shadow of another tree's occurrence";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OCC_SHADOW_ERR_FOREIGN_OCCURRENCE);
  }
}

TEST_F(ShadowsAndViews, ViewsAndSectionLines) {
  const tag_t view = VIEW_create(assembly_, "FRONT", true);
  EXPECT_TRUE(VIEW_is_view(view));
  EXPECT_TRUE(VIEW_is_drafting_member(view));
  EXPECT_FALSE(VIEW_is_drafting_member(assembly_));
  EXPECT_STREQ(VIEW_ask_name(view), "FRONT");
  EXPECT_EQ(VIEW_GetViewVersion(view), VIEW_CURRENT_VERSION);
  VIEW_set_view_version(view, 70);
  EXPECT_EQ(VIEW_GetViewVersion(view), 70);
  EXPECT_FALSE(VIEW_ask_facet_view(view));
  VIEW_set_facet_view(view, true);
  EXPECT_TRUE(VIEW_ask_facet_view(view));
  EXPECT_EQ(ES_SHADOW_ask_shadow_for_view(view), NULL_TAG);
  const tag_t shadow = OCC_create_shadow_part(assembly_);
  ES_SHADOW_set_shadow_for_view(view, shadow);
  EXPECT_EQ(ES_SHADOW_ask_shadow_for_view(view), shadow);
  EXPECT_EQ(ES_SHADOW_ask_shadow_for_view(assembly_), NULL_TAG);
  EXPECT_FALSE(DMV_facet_set_load_DMV_facet_rep_solid_on_update(true));
  EXPECT_TRUE(DMV_facet_ask_load_DMV_facet_rep_solid_on_update());

  const tag_t line = SX_create_sxline(view, {second_, first_});
  const tag_t section = VIEW_create(assembly_, "SECTION A-A", true);
  EXPECT_FALSE(SX_is_sxview(section));
  EXPECT_EQ(SX_ask_sxline_of_sxview(section), NULL_TAG);
  SX_make_sxview(section, line);
  EXPECT_TRUE(SX_is_sxview(section));
  EXPECT_EQ(SX_ask_sxline_of_sxview(section), line);
  EXPECT_EQ(SX_ask_parent_view_of_sxline(line), view);
  EXPECT_EQ(SX_ask_parent_view_of_sxline(section), NULL_TAG);

  int count = 0;
  tag_t* components = nullptr;
  tag_t* occurrences = nullptr;
  SX__find_needed_components(view, line, false, &count, &components, &occurrences);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(components[0], second_);
  EXPECT_EQ(components[1], first_);
  EXPECT_EQ(occurrences[0], part_occs_[1]);
  EXPECT_EQ(occurrences[1], part_occs_[0]);
  SM_free(components);
  SM_free(occurrences);
  // Asked for another view, a line has nothing to say.
  SX__find_needed_components(section, line, false, &count, &components, &occurrences);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(components, nullptr);
  EXPECT_EQ(occurrences, nullptr);

  // The line goes with its parent view; the section view is one no more.
  OM_delete_object_of_tag(view);
  EXPECT_FALSE(SX_is_sxline(line));
  EXPECT_FALSE(SX_is_sxview(section));
}

TEST_F(ShadowsAndViews, NeededComponentsOfPartsNotLoaded) {
  const tag_t view = VIEW_create(assembly_, "FRONT", true);
  const tag_t line = SX_create_sxline(view, {first_});
  PART_close(leaf_);
  int count = 0;
  tag_t* components = nullptr;
  tag_t* occurrences = nullptr;
  SX__find_needed_components(view, line, true, &count, &components, &occurrences);
  EXPECT_EQ(count, 0);
  SX__find_needed_components(view, line, false, &count, &components, &occurrences);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(components[0], first_);
  EXPECT_EQ(occurrences[0], NULL_TAG);
  SM_free(components);
  SM_free(occurrences);
}

TEST_F(ShadowsAndViews, HiddenEntitiesOccurrencesAndShadows) {
  const tag_t shadow_part = OCC_create_shadow_part(assembly_);
  const tag_t shadow = OCC_ask_shadow_occurrence(shadow_part, occ_);
  const tag_t other = OCC_find_occurrence(part_occs_[1], entity_, true);
  EXPECT_FALSE(RM_is_hidden(NULL_TAG));
  EXPECT_FALSE(RM_is_hidden(occ_));

  RM_set_hidden(occ_, true);  // one occurrence only
  EXPECT_TRUE(RM_is_hidden(occ_));
  EXPECT_TRUE(RM_is_hidden(shadow));
  EXPECT_FALSE(RM_is_hidden(other));
  EXPECT_FALSE(RM_is_hidden(entity_));
  EXPECT_FALSE(RM_ask_sleep_state(entity_));
  RM_set_hidden(occ_, false);

  RM_set_hidden(entity_, true);  // the prototype: every occurrence
  EXPECT_TRUE(RM_is_hidden(other));
  EXPECT_TRUE(RM_is_hidden(shadow));
  RM_set_hidden(entity_, false);

  RM_set_sleep_state(entity_, true);  // asleep is never shown
  EXPECT_TRUE(RM_is_hidden(entity_));
  EXPECT_TRUE(RM_is_hidden(other));
  RM_set_sleep_state(entity_, false);
  EXPECT_FALSE(RM_is_hidden(shadow));
}

}  // namespace
}  // namespace records_test
