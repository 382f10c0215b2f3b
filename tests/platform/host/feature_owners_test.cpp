// Hidden features and the names of kinds of objects: the visible owner of a hidden feature, the
// user class name of an object with the translation switch, and declashing user names in a part.
#include <kora/checksum_stream.h>
#include <kora/error.h>
#include <kora/feature_owners.h>
#include <kora/features.h>
#include <kora/legacy_errors.h>
#include <kora/obj_names.h>
#include <kora/object_class_names.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <string>
#include <tuple>
#include <vector>

#include "om_test_support.h"

namespace {

class FeatureOwnersTest : public omtest::OmFixture {
 protected:
  void TearDown() override {
    NAT_clear_translations();
    OM_set_text_translation(true);
    OmFixture::TearDown();
  }
  static std::string ClassName(tag_t object) {
    char* text = OM_ask_user_class_name(object);
    std::string out = text != nullptr ? text : "<null>";
    SM_free(text);
    return out;
  }
};

TEST_F(FeatureOwnersTest, AHiddenFeatureStandsForItsVisibleOwner) {
  const tag_t visible = FREC_create_feature(part_, "EXTRUDE(1)");
  const tag_t sketch = FREC_create_feature(part_, "SKETCH(2)");
  const tag_t curve = FREC_create_feature(part_, "CURVE(3)");
  EXPECT_EQ(FREC_FindHiddenFeatureOwner(sketch, 1), sketch);
  const tag_t other_part = PART_create("owners_other", PART_UNITS_MM);
  const tag_t foreign = FREC_create_feature(other_part, "BLOCK(1)");
  const int mark = UNDO_QK_set_mark(1, "owners");
  FREC_set_hidden_feature_owner(sketch, visible);
  FREC_set_hidden_feature_owner(curve, sketch);
  EXPECT_EQ(FREC_ask_hidden_feature_owner(curve), sketch);
  EXPECT_EQ(FREC_FindHiddenFeatureOwner(curve, 1), visible);
  EXPECT_EQ(FREC_FindHiddenFeatureOwner(curve, 0), sketch);
  EXPECT_EQ(FREC_FindHiddenFeatureOwner(visible, 1), visible);
  EXPECT_EQ(FREC_FindHiddenFeatureOwner(part_, 1), NULL_TAG);
  // A cycle, the feature itself, another part's feature and a tag that is no feature are refused.
  for (auto [feature, owner, code] :
       std::vector<std::tuple<tag_t, tag_t, int>>{{visible, curve, FREC_ERR_BAD_PARENT},
                                                  {visible, visible, FREC_ERR_BAD_PARENT},
                                                  {visible, foreign, FREC_ERR_BAD_PARENT},
                                                  {part_, visible, FREC_ERR_NOT_FEATURE}}) {
    try {
      FREC_set_hidden_feature_owner(feature, owner);
      ADD_FAILURE() << feature << " " << owner;
    } catch (const Kora::Error::Exception& error) {
      EXPECT_EQ(error.askCode(), code);
    }
  }
  // The owner goes with undo, and a hidden feature is deleted with its owner.
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(FREC_ask_hidden_feature_owner(sketch), NULL_TAG);
  FREC_set_hidden_feature_owner(sketch, visible);
  OM_delete_object_of_tag(visible);
  EXPECT_EQ(TAG_ask_pointer_of_tag(sketch), nullptr);
  PART_close(other_part);
}

TEST_F(FeatureOwnersTest, UserClassNamesAreTranslatedWhileTheSwitchIsOn) {
  const double origin[3] = {0, 0, 0};
  const tag_t point = POINT_create(part_, origin);
  const tag_t feature = FREC_create_feature(part_, "BLOCK(1)");
  EXPECT_EQ(ClassName(point), "Point");
  EXPECT_EQ(ClassName(feature), "Feature");
  EXPECT_EQ(ClassName(part_), "Kora::PART_part");
  EXPECT_EQ(ClassName(NULL_TAG), "<null>");
  NAT_set_translation("Point", "Punkt");
  EXPECT_EQ(ClassName(point), "Punkt");
  EXPECT_TRUE(OM_set_text_translation(false));
  EXPECT_EQ(ClassName(point), "Point");
  EXPECT_FALSE(OM_set_text_translation(true));
  // A class's own name goes to its subclasses.
  OM_set_user_class_name(Kora::FREC_featureClassId, "Modelling Feature");
  EXPECT_EQ(ClassName(feature), "Modelling Feature");
}

TEST_F(FeatureOwnersTest, DeclashingGivesTheFirstFreeNumber) {
  const double origin[3] = {0, 0, 0};
  tag_t points[4];
  for (tag_t& point : points) {
    point = POINT_create(part_, origin);
    OM_set_object_name(point, "P");
    OM_declash_user_name(point, 0);
  }
  EXPECT_STREQ(OM_ask_object_name(points[0]), "P");
  EXPECT_STREQ(OM_ask_object_name(points[1]), "P_1");
  EXPECT_STREQ(OM_ask_object_name(points[3]), "P_3");
  // Objects of other parts do not clash; an unnamed object stays unnamed.
  const tag_t other_part = PART_create("owners_other", PART_UNITS_MM);
  const tag_t other = POINT_create(other_part, origin);
  OM_set_object_name(other, "P");
  OM_declash_user_name(other, 0);
  EXPECT_STREQ(OM_ask_object_name(other), "P");
  const tag_t unnamed = POINT_create(part_, origin);
  OM_declash_user_name(unnamed, 0);
  EXPECT_STREQ(OM_ask_object_name(unnamed), "");
  PART_close(other_part);
}

TEST_F(FeatureOwnersTest, ASubFileIdTakenFromAFileIsKeptAndUndone) {
  const double origin[3] = {0, 0, 0};
  const tag_t first = POINT_create(part_, origin);
  const tag_t second = POINT_create(part_, origin);
  const uint32_t own = TAG_ask_sub_file_id_of_tag(second);
  const int mark = UNDO_QK_set_mark(1, "ids");
  TAG_set_sub_file_id_of_tag(second, TAG_ask_sub_file_id_of_tag(first));
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(second), TAG_ask_sub_file_id_of_tag(first));
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(second), own);
  // Ids handed out later stay above any id taken over.
  TAG_set_sub_file_id_of_tag(second, own + 1000);
  EXPECT_GT(TAG_ask_sub_file_id_of_tag(POINT_create(part_, origin)), own + 1000);
}

}  // namespace
