// Host services of the display of solids: the colour palette and its nearest colour, the display
// preferences, the object display writers with their tables, occurrence overrides,
// part release numbers and the session density in kilograms per cubic metre.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/dss.h>
#include <kora/legacy_commons.h>
#include <kora/math_ulp.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_release.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <kora/solid_parameter.h>
#include <kora/undo.h>
#include <support/records_fixture.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace records_test {
namespace {

class DisplayServices : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    DISPLAY_PREFS__reset();
  }
  void TearDown() override {
    DISPLAY_PREFS__reset();
    RecordsFixture::TearDown();
  }
  // An entity occurrence of a displayable entity of a child part, and its part occurrence.
  void MakeOccurrence(tag_t* part_occ, tag_t* occurrence, tag_t* prototype) {
    const tag_t child = NewPart("display_child", PART_UNITS_MM);
    *prototype = NewDisplayable(child);
    RM_set_display_data(OM_ask_object_of_tag(*prototype), 1, 1, 40, 1);
    CONTEXT_set_work_part_quiet(part_);
    ASSY_create_component(part_, child, "CHILD", nullptr, nullptr);
    *part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
    *occurrence = OCC_find_occurrence(*part_occ, *prototype, true);
    ASSERT_NE(*occurrence, NULL_TAG);
  }
};

TEST_F(DisplayServices, PreferencesForNewSolids) {
  PMAN_set_builtin("Solids_DefaultTranslucency", "130");
  EXPECT_EQ(cdUIaskTranslucency(), 100) << "clamped";
  PMAN_set_builtin("Solids_DefaultTranslucency", "25");
  EXPECT_EQ(cdUIaskTranslucency(), 25);

  int colour = 0, font = 0, width = -1;
  ES_ask_creation_display_data(part_, 70, 2, NULL_TAG, &colour, &font, &width);
  EXPECT_EQ(colour, 87);
  EXPECT_EQ(font, RM_OBJECT_FONT_SOLID);
  EXPECT_EQ(width, RM_OBJECT_WIDTH_NORMAL);
  ES_set_creation_display_data(part_, 6, RM_OBJECT_FONT_DASHED, RM_OBJECT_WIDTH_3);
  ES_ask_creation_display_data(part_, 70, 2, NULL_TAG, &colour, &font, &width);
  EXPECT_EQ(colour, 6);
  EXPECT_EQ(font, RM_OBJECT_FONT_DASHED);
  EXPECT_EQ(width, RM_OBJECT_WIDTH_3);
  EXPECT_EQ(ErrorCodeOf([&] { ES_set_creation_display_data(part_, 6, 9, 0); }), DISPLAY_PREFS_ERR_BAD_VALUE);
  EXPECT_EQ(ErrorCodeOf([&] { ES_set_creation_display_data(part_, 217, 1, 0); }), DISPLAY_PREFS_ERR_BAD_VALUE);

  EXPECT_TRUE(DISPLAY_is_root_null());
  EXPECT_EQ(ErrorCodeOf([] { DISPLAY_set_translucency(20); }), DISPLAY_PREFS_ERR_NO_ROOT);
  DISPLAY_open_root();
  DISPLAY_set_translucency(20);
  EXPECT_EQ(DISPLAY_ask_translucency(), 20);
  MODL_set_inherit_face_display_prefs(MODL_NEW_FACE_DISPLAY_FROM_BODY, MODL_BOOLEAN_FACE_DISPLAY_FROM_TOOL);
  MODL_new_face_display_pros_e new_face = MODL_NEW_FACE_DISPLAY_OWN;
  MODL_boolean_face_display_props_e boolean_face = MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET;
  MODL_ask_inherit_face_display_prefs(&new_face, &boolean_face);
  EXPECT_EQ(new_face, MODL_NEW_FACE_DISPLAY_FROM_BODY);
  EXPECT_EQ(boolean_face, MODL_BOOLEAN_FACE_DISPLAY_FROM_TOOL);
}

TEST_F(DisplayServices, WritersKeepToTheirTables) {
  const tag_t entity = NewDisplayable();
  RM_set_display_data(OM_ask_object_of_tag(entity), 1, 3, 40, 1);
  DSS_reset_calls();
  ES__write_color(entity, 186, true);
  EXPECT_EQ(RM_ask_display_item(entity, RM_DISPLAY_ITEM_COLOUR), 186);
  EXPECT_EQ(DSS_ask_calls().regen, 1);
  ES__write_color(entity, RM_COLOUR_INHERIT_FROM_BODY, false);
  EXPECT_EQ(ES_ask_color_with_inheritance(entity), RM_COLOUR_INHERIT_FROM_BODY);
  EXPECT_EQ(DSS_ask_calls().regen, 1);
  ES_set_object_line_font(entity, RM_OBJECT_FONT_ELEVEN);
  ES_set_object_line_width(entity, RM_OBJECT_WIDTH_9);
  ES_set_object_blank_status(entity, 1);
  EXPECT_EQ(RM_ask_display_item(entity, RM_DISPLAY_ITEM_FONT), 14);
  EXPECT_EQ(RM_ask_display_item(entity, RM_DISPLAY_ITEM_WIDTH), 13);
  EXPECT_EQ(RM_ask_display_item(entity, RM_DISPLAY_ITEM_BLANK), 1);
  for (int bad : {8, 15, -2}) {
    EXPECT_EQ(ErrorCodeOf([&] { ES_set_object_line_font(entity, bad); }), RM_DISPLAY_ERR_BAD_VALUE) << bad;
  }
  EXPECT_EQ(ErrorCodeOf([&] { ES_set_object_line_width(entity, 3); }), RM_DISPLAY_ERR_BAD_VALUE);
  EXPECT_EQ(ErrorCodeOf([&] { ES__write_color(entity, 300, false); }), RM_DISPLAY_ERR_BAD_VALUE);
  EXPECT_EQ(RM_ask_display_item(entity, RM_DISPLAY_ITEM_COLOUR), RM_COLOUR_INHERIT_FROM_BODY) << "unchanged";
}

TEST_F(DisplayServices, OccurrenceOverridesShadowThePrototypeUntilDiscarded) {
  tag_t part_occ = NULL_TAG, occurrence = NULL_TAG, prototype = NULL_TAG;
  MakeOccurrence(&part_occ, &occurrence, &prototype);
  EXPECT_TRUE(RM_CanOccHaveAttributeOverrides(occurrence));
  EXPECT_FALSE(RM_CanOccHaveAttributeOverrides(prototype));
  EXPECT_EQ(ES_ask_color_with_inheritance(occurrence), 40) << "the prototype's";
  ES__write_color(part_occ, 6, false);
  EXPECT_EQ(ES_ask_color_with_inheritance(occurrence), 6) << "the component's";
  ES__write_color(occurrence, 186, false);
  ES_set_object_line_font(occurrence, RM_OBJECT_FONT_DASHED);
  EXPECT_EQ(ES_ask_color_with_inheritance(occurrence), 186);
  EXPECT_EQ(RM_ask_display_item(prototype, RM_DISPLAY_ITEM_COLOUR), 40) << "the prototype keeps its colour";
  EXPECT_TRUE(RM_discard_ent_occ_color(occurrence));
  EXPECT_FALSE(RM_discard_ent_occ_color(occurrence));
  EXPECT_TRUE(RM_discard_ent_occ_font(occurrence));
  EXPECT_TRUE(RM_discard_part_occ_color(part_occ));
  EXPECT_EQ(ES_ask_color_with_inheritance(occurrence), 40);

  RM_write_occ_override_record(occurrence, 0x11EE0, 0x4032);
  int value = 0;
  EXPECT_TRUE(RM_ask_occ_override_record(occurrence, 0x11EE0, &value));
  EXPECT_EQ(value, 0x4032);
  EXPECT_TRUE(RM_delete_occ_override_record(occurrence, 0x11EE0));
  EXPECT_FALSE(RM_ask_occ_override_record(occurrence, 0x11EE0, &value));
  EXPECT_EQ(ErrorCodeOf([&] { RM_write_occ_override_record(prototype, 0x11EE0, 1); }), RM_DISPLAY_ERR_NO_OVERRIDE);

  EXPECT_FALSE(RM_ask_part_occ_translucency_set(part_occ));
  EXPECT_TRUE(RM_set_part_occ_translucent(part_occ, true));
  EXPECT_FALSE(RM_set_part_occ_translucent(part_occ, true)) << "no change";
  EXPECT_TRUE(RM_ask_part_occ_translucency_set(part_occ));
}

// The overrides are the assembly's: undone with its other changes, and filed with it.
TEST_F(DisplayServices, OccurrenceOverridesAreUndoneAndFiledWithTheAssembly) {
  tag_t part_occ = NULL_TAG, occurrence = NULL_TAG, prototype = NULL_TAG;
  MakeOccurrence(&part_occ, &occurrence, &prototype);
  ES__write_color(occurrence, 186, false);
  RM_write_occ_override_record(occurrence, 0x11EE0, 0x4032);
  ES_set_object_line_width(part_occ, RM_OBJECT_WIDTH_3);
  RM_set_part_occ_translucent(part_occ, true);
  struct Shown {
    int colour = -1, record = -1, width = -1;
    bool translucent = false;
    bool operator==(const Shown&) const = default;
  };
  const auto shown = [](tag_t entity_occ, tag_t component_occ) {
    Shown s;
    RM_ask_occ_color_override(entity_occ, &s.colour);
    RM_ask_occ_override_record(entity_occ, 0x11EE0, &s.record);
    RM_ask_occ_width_override(component_occ, &s.width);
    s.translucent = RM_ask_part_occ_translucency_set(component_occ);
    return s;
  };
  const Shown set{186, 0x4032, RM_OBJECT_WIDTH_3, true};
  ASSERT_TRUE(shown(occurrence, part_occ) == set);

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "overrides");
  ES__write_color(occurrence, 6, false);
  RM_delete_occ_override_record(occurrence, 0x11EE0);
  RM_discard_part_occ_width(part_occ);
  RM_set_part_occ_translucent(part_occ, false);
  EXPECT_TRUE(shown(occurrence, part_occ) == (Shown{6, -1, -1, false}));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(shown(occurrence, part_occ) == set) << "undone";

  const std::string stem = (std::filesystem::temp_directory_path() / ("overrides_" + std::to_string(::getpid()))).string();
  const std::string child_file = stem + "_child.kprt", assembly_file = stem + "_assembly.kprt";
  ASSERT_EQ(PART_save(PART_ask_part_of_object(prototype), child_file.c_str()), 0);
  ASSERT_EQ(PART_save(part_, assembly_file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  ASSERT_EQ(PART_open(assembly_file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(child_file);
  std::filesystem::remove(assembly_file);
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_));
  ASSERT_EQ(children.size(), 1u);
  const tag_t reopened = OCC_find_occurrence(children[0], prototype, true);
  ASSERT_NE(reopened, NULL_TAG);
  EXPECT_TRUE(shown(reopened, children[0]) == set) << "filed with the assembly";
}

// Closing a component part deletes none of the objects the assembly's overrides name: they come
// back with the part, and are filed with the assembly as before.
TEST_F(DisplayServices, OccurrenceOverridesOutliveTheCloseOfTheirComponentPart) {
  tag_t part_occ = NULL_TAG, occurrence = NULL_TAG, prototype = NULL_TAG;
  MakeOccurrence(&part_occ, &occurrence, &prototype);
  ES__write_color(occurrence, 186, false);
  const std::string stem = (std::filesystem::temp_directory_path() / ("close_" + std::to_string(::getpid()))).string();
  const std::string child_file = stem + "_child.kprt", assembly_file = stem + "_assembly.kprt";
  tag_t child = PART_ask_part_of_object(prototype);
  ASSERT_EQ(PART_save(child, child_file.c_str()), 0);
  ASSERT_EQ(PART_save(part_, assembly_file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // The override of the reopened prototype in the component occurrence of the open assembly.
  const auto colour_shown = [&](tag_t component_part) {
    int colour = -1;
    const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_));
    if (children.size() != 1) return -2;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(component_part)) {
      if (!o->IsOfClass(RecordsTestDisplayableClassId)) continue;
      const tag_t reopened = OCC_find_occurrence(children[0], o->askTag(), true);
      if (reopened != NULL_TAG) RM_ask_occ_color_override(reopened, &colour);
    }
    return colour;
  };
  PART_close(child);
  ASSERT_EQ(PART_open(child_file.c_str(), &child), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_EQ(colour_shown(child), 186) << "the component part reopened";

  ASSERT_EQ(PART_save(part_, assembly_file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  ASSERT_EQ(PART_open(assembly_file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(child_file);
  std::filesystem::remove(assembly_file);
  EXPECT_EQ(colour_shown(child), 186) << "filed with the assembly";
}

// An entity occurrence's override whose prototype reads back as none (the component part had no
// file when the assembly was saved) never becomes the override of the part occurrence.
TEST_F(DisplayServices, AnEntityOverrideWithoutItsPrototypeIsNoPartOccurrenceOverride) {
  tag_t part_occ = NULL_TAG, occurrence = NULL_TAG, prototype = NULL_TAG;
  MakeOccurrence(&part_occ, &occurrence, &prototype);
  ES__write_color(occurrence, 186, false);
  const std::string assembly_file =
      (std::filesystem::temp_directory_path() / ("unfiled_" + std::to_string(::getpid()) + ".kprt")).string();
  ASSERT_EQ(PART_save(part_, assembly_file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  ASSERT_EQ(PART_open(assembly_file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(assembly_file);
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_));
  ASSERT_EQ(children.size(), 1u);
  int colour = -1;
  EXPECT_FALSE(RM_ask_occ_color_override(children[0], &colour)) << colour;
  // Such an override can never be reached again, so the reopened assembly keeps none.
  EXPECT_TRUE(OM_ask_objects_of_class(OM_lookup_class("Kora::RM_occurrence_overrides"), false).empty());
  EXPECT_FALSE(PART_ask_modified(part_));
}

TEST_F(DisplayServices, PartReleaseDensityAndTolerances) {
  EXPECT_EQ(PART_ask_release_number(part_), PART_CURRENT_RELEASE);
  PART_set_release_number(part_, 38);
  EXPECT_EQ(PART_ask_release_number(part_), 38);
  EXPECT_EQ(ErrorCodeOf([&] { PART_set_release_number(part_, 0); }), PART_ERR_BAD_RELEASE);
  PART_set_modified(part_);
  EXPECT_TRUE(PART_ask_modified(part_));

  int saved_unit = 0;
  double saved_density = 0;
  qxdens_read_units(&saved_unit);
  qxdens_read_qkdens(&saved_density);
  double density = 0;
  qxdens_read_qxdens(&density);
  EXPECT_NEAR(density, 7830.0, 1e-6) << "steel in kilograms per cubic millimetre";
  const int pounds = 2;
  const double per_cubic_inch = 0.283;
  qxdens_set_qkdens(&pounds, &per_cubic_inch);
  qxdens_read_qxdens(&density);
  EXPECT_NEAR(density, 7833.4, 0.1);
  qxdens_set_qkdens(&saved_unit, &saved_density);

  EXPECT_GT(Kora::Math::GetULPTolerance(7850.0, 7850.0), 0.0);
  EXPECT_LT(Kora::Math::GetULPTolerance(7850.0, 7850.0), 1e-11);
  EXPECT_GT(Kora::Math::GetULPTolerance(0.0, 0.0), 0.0);
}

}  // namespace
}  // namespace records_test
