// Features and the objects they make: entity types, sketches and their members and expressions, the
// dual of either side, and the displayed names of features.
#include <kora/curve_entities.h>
#include <kora/es_surface_host.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/group_walks.h>
#include <kora/obj_names.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

class FeatureDuals : public OmFixture {};

TEST_F(FeatureDuals, FeaturesAndTheirObjectsAreEachOthersDuals) {
  const double at[3] = {0.0, 0.0, 0.0};
  const tag_t point = POINT_create(part_, at);
  const tag_t feature = FREC_create_feature(part_, "POINT", {point});
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH");
  const tag_t sketch_feature = SKETCH_ask_feature_of_sketch(sketch);
  const tag_t lone = FREC_create_feature(part_, "BLEND");
  EXPECT_EQ(RM_ask_entity_type(feature), 205);
  EXPECT_EQ(RM_ask_entity_type(ACUT_create_feature(part_, {point}, {})), 205);
  EXPECT_EQ(RM_ask_entity_type(sketch), 134);
  EXPECT_EQ(SKETCH_ask_sketch_of_feature(sketch_feature), sketch);

  const struct {
    tag_t object;
    tag_t dual;
  } cases[] = {
      {feature, point}, {point, feature}, {sketch_feature, sketch}, {sketch, sketch_feature}, {lone, NULL_TAG}};
  for (const auto& c : cases) {
    tag_t dual = 99;
    EXPECT_EQ(MODL_map_object_to_dual_object(c.object, &dual), c.dual != NULL_TAG) << c.object;
    EXPECT_EQ(dual, c.dual);
  }
}

TEST_F(FeatureDuals, DisplayedNamesComposeTheSystemNameAndTheGivenOne) {
  FREC_create_feature(part_, "BLOCK");
  const tag_t feature = FREC_create_feature(part_, "HOLE");
  FREC_name_composition_s composition;
  char* shown = FREC_ask_displayed_name(feature, &composition);
  EXPECT_STREQ(shown, "HOLE(2)");
  EXPECT_EQ(composition.second, nullptr);
  SM_free(shown);
  FREC_free_composition(&composition);
  OM_set_object_name(feature, "Bore");
  shown = FREC_ask_displayed_name(feature, &composition);
  EXPECT_STREQ(shown, "HOLE(2)");  // the custom name goes beside the displayed one
  EXPECT_STREQ(composition.first, "HOLE(2)");
  EXPECT_STREQ(composition.second, "Bore");
  EXPECT_STREQ(composition.type, "HOLE");
  SM_free(shown);
  FREC_free_composition(&composition);
  EXPECT_EQ(composition.first, nullptr);
  OM_EXPECT_CODE(FREC_ask_displayed_name(part_, &composition), FREC_ERR_NOT_FEATURE);
}

std::string Shown(tag_t feature) {
  FREC_name_composition_s composition;
  char* shown = FREC_ask_displayed_name(feature, &composition);
  std::string text = shown;
  SM_free(shown);
  FREC_free_composition(&composition);
  return text;
}

// The displayed names of the part's features, in the order they were made.
std::vector<std::string> ShownNames(tag_t part) {
  std::vector<std::string> names;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (FREC_is_frec(object->askTag())) names.push_back(Shown(object->askTag()));
  }
  return names;
}

TEST_F(FeatureDuals, DisplayedNumbersStayWithTheirFeaturesThroughDeletionUndoAndFiling) {
  const tag_t block = FREC_create_feature(part_, "BLOCK");
  FREC_create_feature(part_, "HOLE");
  const tag_t pad = FREC_create_feature(part_, "PAD");
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "delete");
  OM_delete_object(TAG_ask_pointer_of_tag(block));
  EXPECT_EQ(ShownNames(part_), (std::vector<std::string>{"HOLE(2)", "PAD(3)"})) << "later features keep their names";
  FREC_create_feature(part_, "CHAMFER");
  OM_delete_object(TAG_ask_pointer_of_tag(pad));
  EXPECT_EQ(ShownNames(part_), (std::vector<std::string>{"HOLE(2)", "CHAMFER(4)"}));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  const std::vector<std::string> made{"BLOCK(1)", "HOLE(2)", "PAD(3)"};
  EXPECT_EQ(ShownNames(part_), made);
  FREC_create_feature(part_, "CHAMFER");
  OM_delete_object(TAG_ask_pointer_of_tag(block));

  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t reopened = PART_create("feature_numbers_reopened", PART_UNITS_MM);
  OM_unfile_objects(reopened, bytes.data(), bytes.size());
  EXPECT_EQ(ShownNames(reopened), (std::vector<std::string>{"HOLE(2)", "PAD(3)", "CHAMFER(4)"}));
  EXPECT_EQ(Shown(FREC_create_feature(reopened, "BLEND")), "BLEND(5)");

  // Data filed before features kept a number (here the number's attribute renamed out of reach)
  // number the features in the order they were made.
  const std::string marker = std::string("\x06\0\0\0number", 10);
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(at, bytes.end());
  ASSERT_EQ(*(at - 8), 8);
  *(at - 8) = 99;
  const tag_t older = PART_create("feature_numbers_older", PART_UNITS_MM);
  OM_unfile_objects(older, bytes.data(), bytes.size());
  EXPECT_EQ(ShownNames(older), (std::vector<std::string>{"HOLE(1)", "PAD(2)", "CHAMFER(3)"}));
  EXPECT_EQ(Shown(FREC_create_feature(older, "BLEND")), "BLEND(4)");
}

// The next number follows the highest live feature of the part at every step: it comes down when
// the highest is deleted or its making undone, goes up again when undo brings one back, and each
// part counts on its own.
TEST_F(FeatureDuals, ANewFeatureIsNumberedOneAboveTheHighestLiveFeatureOfItsPart) {
  const tag_t other = PART_create("feature_numbers_other", PART_UNITS_MM);
  FREC_create_feature(part_, "BLOCK");
  const tag_t hole = FREC_create_feature(part_, "HOLE");
  EXPECT_EQ(Shown(FREC_create_feature(other, "PAD")), "PAD(1)") << "numbered in its own part";
  OM_delete_object(TAG_ask_pointer_of_tag(hole));
  const tag_t boss = FREC_create_feature(part_, "BOSS");
  EXPECT_EQ(Shown(boss), "BOSS(2)") << "the deleted highest number is free again";

  const int made = UNDO_QK_set_mark(UNDO_QK_visible, "make");
  FREC_create_feature(part_, "RIB");
  ASSERT_EQ(UNDO_QK_undo_to_mark(made), 0);
  const tag_t slot = FREC_create_feature(part_, "SLOT");
  EXPECT_EQ(Shown(slot), "SLOT(3)") << "the undone feature's number is free again";

  const int deleted = UNDO_QK_set_mark(UNDO_QK_visible, "delete");
  OM_delete_object(TAG_ask_pointer_of_tag(slot));
  OM_delete_object(TAG_ask_pointer_of_tag(boss));
  EXPECT_EQ(Shown(FREC_create_feature(part_, "GROOVE")), "GROOVE(2)");
  ASSERT_EQ(UNDO_QK_undo_to_mark(deleted), 0);
  EXPECT_EQ(ShownNames(part_), (std::vector<std::string>{"BLOCK(1)", "BOSS(2)", "SLOT(3)"}));
  EXPECT_EQ(Shown(FREC_create_feature(part_, "CHAMFER")), "CHAMFER(4)") << "above the features undo brought back";
  EXPECT_EQ(Shown(FREC_create_feature(other, "BLEND")), "BLEND(2)");
  PART_close(other);
  EXPECT_EQ(Shown(FREC_create_feature(PART_create("feature_numbers_other", PART_UNITS_MM), "PAD")), "PAD(1)")
      << "a part opened afresh starts from 1";
}

TEST_F(FeatureDuals, SketchesListTheirCurvesAndTheExpressionsOfTheirFeature) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH");
  const tag_t feature = SKETCH_ask_feature_of_sketch(sketch);
  const double a[3] = {0, 0, 0}, b[3] = {5, 0, 0};
  const tag_t line = CURVE_create_line(part_, a, b);
  const tag_t construction = CURVE_create_line(part_, b, a);
  SKETCH_add_curve(feature, line, false);
  SKETCH_add_curve(feature, construction, true);
  const tag_t angle = EXP_create_number_expression(part_, "angle=30", {});
  FREC_set_parms(feature, {angle});

  auto listed = [](void (*ask)(tag_t, int*, tag_t**), tag_t tag) {
    int count = -1;
    tag_t* array = reinterpret_cast<tag_t*>(1);
    ask(tag, &count, &array);
    std::vector<tag_t> out(array, array + count);
    if (count == 0) {
      EXPECT_EQ(array, nullptr);
    }
    SM_free(array);
    return out;
  };
  EXPECT_EQ(listed(SKET_ask_all_members, sketch), (std::vector<tag_t>{line, construction}));
  EXPECT_EQ(listed(SKET_ask_exps_of_sketch, sketch), std::vector<tag_t>{angle});
  EXPECT_TRUE(listed(SKET_ask_all_members, line).empty()) << "a curve is no sketch";
  EXPECT_TRUE(listed(SKET_ask_exps_of_sketch, feature).empty()) << "the feature itself is no sketch";
  EXPECT_TRUE(listed(SKET_ask_exps_of_sketch, NULL_TAG).empty());
}

}  // namespace
}  // namespace omtest
