// The features behind faces: the feature of a face label, the face references of a kernel face,
// user-defined features and their components, initial masters, and the design-features library's
// interface that takes the parameters off a feature.
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/library_callbacks.h>
#include <kora/sm.h>
#include <kora/ui_face_moves.h>

#include <cstring>
#include <functional>

#include "om_test_support.h"

namespace {

class FeatureFacesTest : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    FEATURE_FACES_reset();
  }
  void TearDown() override {
    FEATURE_FACES_reset();
    OmFixture::TearDown();
  }
  static Kora::ModlUtils::ILibUIDesignFeaturesInterface* Design() {
    return Kora::System::LibraryCallbackRegistrant::Find<Kora::ModlUtils::ILibUIDesignFeaturesInterface>(
        "libuidesignfeatures");
  }
};

int CodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

TEST_F(FeatureFacesTest, AFaceLabelNamesTheFeatureThatMadeIt) {
  const tag_t extrude = FREC_create_feature(part_, "EXTRUDE");
  const tag_t label = FREF_create_face_label(part_);
  EXPECT_EQ(FREF_ask_feature_of_label(label), NULL_TAG);
  FREF_set_feature_of_label(label, extrude);
  EXPECT_EQ(FREF_ask_feature_of_label(label), extrude);

  EXPECT_EQ(CodeOf([&] { FREF_set_feature_of_label(EREF_create_edge_label(part_), extrude); }), FRECREF_ERR_BAD_LABEL)
      << "an edge label";
  EXPECT_EQ(CodeOf([&] { FREF_set_feature_of_label(extrude, extrude); }), FRECREF_ERR_BAD_LABEL);
  EXPECT_EQ(CodeOf([&] { FREF_set_feature_of_label(label, part_); }), FREC_ERR_NOT_FEATURE);

  OM_delete_object_of_tag(extrude);
  EXPECT_EQ(FREF_ask_feature_of_label(label), NULL_TAG) << "a deleted feature is no answer";
}

TEST_F(FeatureFacesTest, TheReferencesOfAKernelFaceComeAsAnSmArray) {
  const tag_t label = FREF_create_face_label(part_);
  const tag_t first = FREF_create_fref(41, NULL_TAG, label);
  const tag_t second = FREF_create_fref(41, NULL_TAG, NULL_TAG);
  FREF_create_fref(42, NULL_TAG, label);
  int n = -1;
  tag_t* frefs = nullptr;
  FREF_ask_frefs_of_face(41, &n, &frefs);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(frefs[0], first);
  EXPECT_EQ(frefs[1], second);
  SM_free(frefs);
  OM_delete_object_of_tag(first);
  OM_delete_object_of_tag(second);
  FREF_ask_frefs_of_face(41, &n, &frefs);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(frefs, nullptr);
}

TEST_F(FeatureFacesTest, ComponentsOfAUserDefinedFeatureHaveItAsMaster) {
  const tag_t udf = FREC_create_feature(part_, "UDF");
  const tag_t member = FREC_create_feature(part_, "EXTRUDE");
  const tag_t plain = FREC_create_feature(part_, "BLOCK");
  UDF_set_udf(udf);
  UDF_add_component(udf, member);
  UDF_add_component(udf, member);  // again: nothing changes
  EXPECT_TRUE(UDF_is_udf(udf));
  EXPECT_FALSE(UDF_is_udf(member));
  EXPECT_TRUE(UDF_is_component(member));
  EXPECT_FALSE(UDF_is_component(plain));
  EXPECT_EQ(UDF_ask_master(member), udf);
  EXPECT_EQ(UDF_ask_master(plain), plain);
  EXPECT_EQ(UDF_ask_master(udf), udf);
  EXPECT_EQ(UDF_ask_master(part_), NULL_TAG);

  const tag_t other_udf = FREC_create_feature(part_, "UDF");
  UDF_set_udf(other_udf);
  const tag_t elsewhere = FREC_create_feature(PART_create("feature_faces_other", PART_UNITS_MM), "EXTRUDE");
  EXPECT_EQ(CodeOf([&] { UDF_add_component(plain, member); }), UDF_ERR_NOT_UDF);
  EXPECT_EQ(CodeOf([&] { UDF_add_component(other_udf, member); }), UDF_ERR_BAD_COMPONENT) << "already a component";
  EXPECT_EQ(CodeOf([&] { UDF_add_component(udf, other_udf); }), UDF_ERR_BAD_COMPONENT) << "a user-defined feature";
  EXPECT_EQ(CodeOf([&] { UDF_add_component(udf, elsewhere); }), UDF_ERR_BAD_COMPONENT) << "of another part";
  EXPECT_EQ(CodeOf([&] { UDF_set_udf(member); }), UDF_ERR_BAD_COMPONENT);
  EXPECT_EQ(UDF_ask_master(member), udf);

  OM_delete_object_of_tag(udf);
  EXPECT_FALSE(UDF_is_component(member)) << "its user-defined feature is gone";
  EXPECT_EQ(UDF_ask_master(member), member);
}

TEST_F(FeatureFacesTest, TheInitialMasterIsTheFeatureItselfUnlessSet) {
  const tag_t base = FREC_create_feature(part_, "BREP");
  const tag_t boss = FREC_create_feature(part_, "BOSS");
  EXPECT_EQ(FEAT_ask_initial_master(boss), boss);
  FEAT_set_initial_master(boss, base);
  EXPECT_EQ(FEAT_ask_initial_master(boss), base);
  EXPECT_EQ(CodeOf([&] { FEAT_set_initial_master(boss, part_); }), FREC_ERR_NOT_FEATURE);
  OM_delete_object_of_tag(base);
  EXPECT_EQ(FEAT_ask_initial_master(boss), boss);
  EXPECT_EQ(FEAT_ask_initial_master(part_), NULL_TAG);
}

TEST_F(FeatureFacesTest, TheDesignFeaturesLibraryAnswersAboutFeatures) {
  auto* design = Design();
  ASSERT_NE(design, nullptr);
  const tag_t base = FREC_create_feature(part_, "BREP");
  const tag_t boss = FREC_create_feature(part_, "BOSS");
  const tag_t udf = FREC_create_feature(part_, "UDF");
  UDF_set_udf(udf);
  UDF_add_component(udf, boss);
  EXPECT_STREQ(design->AskTypeName(boss), "BOSS");
  EXPECT_STREQ(design->AskTypeName(part_), "");
  EXPECT_EQ(design->AskMaster(boss), udf);
  EXPECT_FALSE(design->IsUnparametrized(boss));
  EXPECT_TRUE(design->IsUnparametrized(base));
  FEAT_set_initial_master(boss, base);
  EXPECT_EQ(design->AskInitialMaster(boss), base);
  EXPECT_TRUE(design->IsUnparametrized(boss));
}

TEST_F(FeatureFacesTest, RemovingParametersGivesTheFeatureAnUnparametrizedStart) {
  auto* design = Design();
  ASSERT_NE(design, nullptr);
  const tag_t body = FREC_create_feature(part_, "Result body");  // any live object stands for the body
  const tag_t blend = FREC_create_feature(part_, "BLEND", {body});
  FEAT_set_parms(blend, std::make_shared<Kora::BLEND_parms>());
  int status = -1;
  design->RemoveParameters(blend, &status);
  EXPECT_EQ(status, 0);
  const tag_t master = FEAT_ask_initial_master(blend);
  ASSERT_NE(master, blend);
  EXPECT_STREQ(FREC_ask_name(master), "BREP");
  EXPECT_EQ(FREC_ask_bodies(master), (std::vector<tag_t>{body}));
  EXPECT_EQ(FEAT_ask_parms(blend), nullptr);

  design->RemoveParameters(blend, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FEAT_ask_initial_master(blend), master) << "unparametrized already: no second start";

  const tag_t suppressed = FREC_create_feature(part_, "CHAMFER");
  FEAT_set_parms(suppressed, std::make_shared<Kora::CHAMFER_parms>());
  SUP_set_suppress_flag(suppressed, 1);
  design->RemoveParameters(suppressed, &status);
  EXPECT_EQ(status, FEAT_ERR_SUPPRESSED);
  EXPECT_EQ(FEAT_ask_initial_master(suppressed), suppressed);
  EXPECT_NE(FEAT_ask_parms(suppressed), nullptr) << "nothing changed";
  design->RemoveParameters(part_, &status);
  EXPECT_EQ(status, FREC_ERR_NOT_FEATURE);
}

class FaceMovePromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UI_FACE_MOVES_reset();
    DSS_reset_calls();
  }
  void TearDown() override { UI_FACE_MOVES_reset(); }
};

TEST_F(FaceMovePromptsTest, TheMotionPromptAnswersFromTheQueueAndShowsTheMotion) {
  DIRDIS_answer_s rotation;
  rotation.kind = 2;
  rotation.value = 30.0;
  rotation.point[0] = 5.0;
  rotation.direction[0] = 1.0;
  rotation.direction[2] = 0.0;
  DIRDIS_answer_s translation;
  translation.value = 12.5;
  DIRDIS_queue_answer(rotation);
  DIRDIS_queue_answer(translation);

  int kind = 0;
  double value = 0.0, point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  dirdis(&kind, &value, point, direction);
  EXPECT_EQ(kind, 2);
  EXPECT_DOUBLE_EQ(value, 30.0);
  EXPECT_DOUBLE_EQ(point[0], 5.0);
  EXPECT_DOUBLE_EQ(direction[0], 1.0);
  EXPECT_DOUBLE_EQ(direction[2], 0.0);
  EXPECT_EQ(CM_TEMP_ask_shown(CM_TEMP_POINT), 1) << "a rotation shows its point";
  dirdis(&kind, &value, point, direction);
  EXPECT_EQ(kind, 1);
  EXPECT_DOUBLE_EQ(value, 12.5);
  EXPECT_EQ(CM_TEMP_ask_shown(CM_TEMP_DIRECTION), 2);
  EXPECT_EQ(CM_TEMP_ask_shown(CM_TEMP_ALL), 3);

  EXPECT_EQ(CodeOf([&] { dirdis(&kind, &value, point, direction); }), DIRDIS_ERR_NO_ANSWER) << "nothing queued";
  EXPECT_EQ(DIRDIS_ask_prompts(), 3);
}

TEST_F(FaceMovePromptsTest, TemporaryDisplayGoesByKindOrAll) {
  CM_TEMP_show(CM_TEMP_POINT);
  CM_TEMP_show(CM_TEMP_DIRECTION);
  CM_TEMP_show(CM_TEMP_DIRECTION);
  const int direction = CM_TEMP_DIRECTION;
  cmtemp(&direction);
  EXPECT_EQ(CM_TEMP_ask_shown(CM_TEMP_DIRECTION), 0);
  EXPECT_EQ(CM_TEMP_ask_shown(CM_TEMP_POINT), 1);
  EXPECT_EQ(DSS_ask_calls().clear_attention, 0);
  int word = 0;
  cmtemp(&word);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(CM_TEMP_ask_shown(CM_TEMP_ALL), 0);
  EXPECT_EQ(DSS_ask_calls().clear_attention, 1) << "all of it takes the attention highlighting too";
}

TEST_F(FaceMovePromptsTest, BailingOutRaisesTheStatus) {
  const int none = 0, status = 895011;
  EXPECT_EQ(CodeOf([&] { cmbail(&none); }), 0);
  EXPECT_EQ(CodeOf([&] { cmbail(&status); }), 895011);
}

}  // namespace
