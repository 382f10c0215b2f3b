// Feature walks and feature outputs: the features of one part in order, the name a parameter
// object gives, one-to-many tag maps handed out as tag sets, and the faces a feature made.
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/feature_outputs.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <cstring>

#include "om_test_support.h"

namespace {

class FeatureOutputsTest : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    FEATURE_FACES_reset();
  }
  void TearDown() override {
    FEATURE_FACES_reset();
    OmFixture::TearDown();
  }
  static std::vector<tag_t> Walk(const CM_part_s* part) {
    std::vector<tag_t> out;
    auto it = Kora::CM_feature_record_iteratorFactory::feature_record_iterator(part);
    for (tag_t f = it->next(); f != NULL_TAG; f = it->next()) out.push_back(f);
    return out;
  }
  static std::vector<tag_t> SetMembers(tag_t set_tag) {
    auto* set = Kora::OM::TagToTypedPointer<Kora::OM::Set>(set_tag, Kora::OM::SetClassId);
    EXPECT_NE(set, nullptr);
    std::vector<tag_t> out;
    for (tag_t m = OM_next_member_of_tag_set(set, NULL_TAG); m != NULL_TAG; m = OM_next_member_of_tag_set(set, m)) {
      out.push_back(m);
    }
    OM_delete_object(set);
    return out;
  }
};

TEST_F(FeatureOutputsTest, TheWalkGivesTheFeaturesOfOnePartOldestFirst) {
  const tag_t other = PART_create("feature_outputs_other", PART_UNITS_MM);
  const tag_t first = FREC_create_feature(part_, "BLEND");
  FREC_create_feature(other, "BLEND");
  const tag_t second = FREC_create_feature(part_, "FILL_CORNER");
  const CM_part_s record{part_};
  EXPECT_EQ(Walk(&record), (std::vector<tag_t>{first, second}));
  EXPECT_TRUE(Walk(nullptr).empty());
}

TEST_F(FeatureOutputsTest, ANamedParameterObjectGivesItsNameAsAnSmString) {
  const tag_t law = FREC_create_feature(part_, "LAW_EXT");
  const tag_t plain = FREC_create_feature(part_, "BLEND");
  EXPECT_EQ(FREC_ask_parms_name(law), nullptr) << "no parameter object yet";
  FREC_create_named_parms(law, "Law Extension");
  char* name = FREC_ask_parms_name(law);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "Law Extension");
  SM_free(name);
  EXPECT_EQ(FREC_ask_parms_name(plain), nullptr);
  int code = 0;
  try {
    FREC_create_named_parms(part_, "x");
  } catch (const Kora::Error::Exception& e) {
    code = e.askCode();
  }
  EXPECT_EQ(code, FREC_ERR_NOT_FEATURE);
}

TEST_F(FeatureOutputsTest, TheOutputsOfAFeatureAreTheFacesOfItsLabels) {
  const tag_t blend = FREC_create_feature(part_, "BLEND");
  const tag_t extrude = FREC_create_feature(part_, "EXTRUDE");
  const tag_t face_a = FREC_create_feature(part_, "stand-in face A");
  const tag_t face_b = FREC_create_feature(part_, "stand-in face B");
  const tag_t blend_label = FREF_create_face_label(part_);
  const tag_t extrude_label = FREF_create_face_label(part_);
  FREF_set_feature_of_label(blend_label, blend);
  FREF_set_feature_of_label(extrude_label, extrude);
  FREF_create_fref(71, face_a, blend_label);
  FREF_create_fref(72, face_b, extrude_label);

  OM_one2many_tag_map_t map = OM_create_one2many_tag_map();
  Kora::ModlUtilsJA::GetDetailedObjectUsageOfFeatureOutputs(blend, map);
  EXPECT_EQ(SetMembers(OM_ask_one2many_tag_map_set(map, face_a)), std::vector<tag_t>{face_a});
  EXPECT_TRUE(SetMembers(OM_ask_one2many_tag_map_set(map, face_b)).empty()) << "another feature's face";
  OM_delete_one2many_tag_map(map);

  EXPECT_EQ(MOD_UI_ask_frec_of_disp_entity(face_a), blend);
  EXPECT_EQ(MOD_UI_ask_frec_of_disp_entity(face_b), extrude);
  EXPECT_EQ(MOD_UI_ask_frec_of_disp_entity(blend), NULL_TAG);
}

}  // namespace
