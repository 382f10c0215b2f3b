// The part-geometry-copy builder with its rows and expression selection, the collectors and sections
// made from rules, and the modelling tasks (active sketch, active feature group of a part).
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/part_geometry_copy.h>
#include <kora/reference_entities.h>
#include <kora/selection_intent.h>

namespace {

using Kora::UString;
namespace MU = Kora::ModlUtilsJA;

class PartGeometryCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("p", PART_UNITS_MM);
    const double origin[3] = {0, 0, 0};
    point_ = POINT_create(part_, origin);
  }
  void TearDown() override {
    SKETCH_set_active_sketch(NULL_TAG);
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  Kora::PART_part* Part() const { return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)); }
  tag_t part_ = NULL_TAG;
  tag_t point_ = NULL_TAG;
};

TEST_F(PartGeometryCopyTest, RowsAnswerWhatTheyWereFilledWith) {
  MU::PartGeometryCopyBuilder* copy = MU::PartGeometryCopyBuilderFactory::Create(Part());
  ASSERT_NE(copy->GetSelectExpressionBuilder(), nullptr);
  SC_input_data_s data;
  SC_init_input_data(&data, 1, &point_);
  const SC_rule_s rule = SC_BODYFactory::sc_body(40, data);
  const tag_t collector = SC_collectorFactory::from_rules(part_, 1, &rule);
  const tag_t section = SC_sectionFactory::object(part_, 0.01, 0.0095, 0.01);
  SC_section_add_rule(section, 30, data);
  SC_free_input_data(&data);
  std::vector<tag_t> rows;
  copy->PopulateSelectedObjects({1, 7}, {collector, section}, {0, 0}, {11, 12}, {0, 2}, {13, 7},
                                {UString("A"), UString("B")}, {UString(), UString()}, {UString("T"), UString("U")},
                                {UString("Active"), UString("Removed")}, {UString(), UString()},
                                {UString("da"), UString("db")}, {true, false}, {true, false}, {false, true}, &rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(copy->GetObjectList()->GetObjects(), rows);
  EXPECT_EQ(copy->GetParentQVObjectFromSmartContainer(rows[0]), point_);
  EXPECT_EQ(copy->GetParentQVObjectFromSmartContainer(rows[1]), point_);
  EXPECT_EQ(copy->AskClientObject(rows[1]), 12u);
  EXPECT_EQ(std::string(copy->AskNameOfSelectedObject(rows[1]).utf8_str()), "B");
  EXPECT_EQ(std::string(copy->AskDescriptionOfSelectedObject(rows[0]).utf8_str()), "da");
  EXPECT_EQ(std::string(copy->AskStatusOfSelectedObject(rows[1]).utf8_str()), "Removed");
  EXPECT_TRUE(copy->AskReverseDirectionOfSelectedObject(rows[1]));
  EXPECT_EQ(MU::AskSelectBuilder(rows[1])->GetUsageIndex(), 2);

  // A row the user adds takes its type text from what it selects; an empty one has none.
  const tag_t added = copy->AddSelectedObject(point_)->askTag();
  EXPECT_FALSE(copy->AskTypeOfSelectedObject(added).empty());
  EXPECT_TRUE(copy->AskTypeOfSelectedObject(copy->AddSelectedObject(NULL_TAG)->askTag()).empty());
  copy->RemoveSelectedObject(rows[0]);
  EXPECT_EQ(TAG_ask_pointer_of_tag(rows[0]), nullptr);
  EXPECT_EQ(copy->GetObjectList()->Size(), 3);
  EXPECT_EQ(copy->AskClientObject(rows[0]), NULL_TAG);

  // The rows go with the builder.
  OM_delete_object(copy);
  EXPECT_EQ(TAG_ask_pointer_of_tag(rows[1]), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(added), nullptr);
}

TEST_F(PartGeometryCopyTest, ModellingTasks) {
  EXPECT_FALSE(Kora::Sketch::IsSketchActive());
  SKETCH_set_active_sketch(point_);
  EXPECT_TRUE(Kora::Sketch::IsSketchActive());
  SKETCH_set_active_sketch(NULL_TAG);
  EXPECT_FALSE(Kora::Sketch::IsSketchActive());

  const tag_t feature = FREC_create_feature(part_, "a");
  const tag_t group = FSET_create_feature_group(part_, "G", {feature});
  FSET_set_active_feature_group(part_, group);
  EXPECT_EQ(FSET_ask_active_feature_group(part_), group);
  try {
    FSET_set_active_feature_group(part_, feature);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), FREC_ERR_NOT_FEATURE);
  }
  EXPECT_EQ(FSET_ask_active_feature_group(part_), group);
  OM_delete_object_of_tag(group);
  EXPECT_EQ(FSET_ask_active_feature_group(part_), NULL_TAG);
}

}  // namespace
