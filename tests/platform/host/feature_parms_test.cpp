// Parameter objects of linking features and the link facts kept beside feature records.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/sketches.h>

namespace {

class FeatureParmsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
};

TEST_F(FeatureParmsTest, AFeatureHasOneParameterObjectOfItsClass) {
  const tag_t part = PART_create("p", PART_UNITS_MM);
  const tag_t feature = FREC_create_feature(part, "a");
  EXPECT_EQ(FREC_ask_parms_of_frec(feature), nullptr);
  Kora::OM::Object* plane = FREC_create_parms_of_class(feature, Kora::DPLANE_extract_parmsClassId);
  EXPECT_EQ(FREC_ask_parms_of_frec(feature), plane);
  const tag_t plane_tag = plane->askTag();
  Kora::OM::Object* body = FREC_create_parms_of_class(feature, Kora::EXTRBDY_feature_parmsClassId);
  EXPECT_EQ(FREC_ask_parms_of_frec(feature), body);
  EXPECT_EQ(TAG_ask_pointer_of_tag(plane_tag), nullptr);         // the older object is gone
  EXPECT_NE(dynamic_cast<Kora::EXTRACT_parms*>(body), nullptr);  // an extracted body is an extract
  EXPECT_EQ(OM_ask_owning_part(body), part);
  const tag_t body_tag = body->askTag();
  OM_delete_object_of_tag(feature);
  EXPECT_EQ(TAG_ask_pointer_of_tag(body_tag), nullptr);  // deleted with its feature
}

TEST_F(FeatureParmsTest, LinkFactsBelongToLiveFeatures) {
  const tag_t part = PART_create("p", PART_UNITS_MM);
  const tag_t feature = FREC_create_feature(part, "a");
  EXPECT_EQ(FREC_ask_slave_application_id(feature), 0);
  FREC_link_facts_s facts;
  facts.slave_application_id = 5;
  facts.copy_role = FREC_COPY_PATTERN_SLAVE;
  facts.extracted_datum = FREC_EXTRACTED_POINT;
  FREC_set_link_facts(feature, facts);
  EXPECT_EQ(FREC_ask_slave_application_id(feature), 5);
  EXPECT_TRUE(MODL_is_pattern_geometry_slave_member(feature));
  EXPECT_FALSE(TRANSCOPY_is_a_slave_member(feature));
  EXPECT_TRUE(EXTRACT_point_is_extracted_feature(feature));
  EXPECT_FALSE(DATUM_CSYS_is_extracted(feature));

  OM_delete_object_of_tag(feature);
  EXPECT_FALSE(MODL_is_pattern_geometry_slave_member(feature));
  for (tag_t tag : {feature, part, NULL_TAG}) {
    try {
      FREC_set_link_facts(tag, facts);
      ADD_FAILURE() << "facts taken by tag " << tag;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), FREC_ERR_NO_PARMS);
    }
    try {
      FREC_create_parms_of_class(tag, Kora::EXTRACT_parmsClassId);
      ADD_FAILURE() << "parameters made for tag " << tag;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), FREC_ERR_NO_PARMS);
    }
  }
}

TEST_F(FeatureParmsTest, CoordinateSystemFeaturesKeepTheirSystemAndComponents) {
  const tag_t part = PART_create("p", PART_UNITS_MM);
  const double origin[3] = {0, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(part, origin, frame);
  const tag_t point = POINT_create(part, origin);
  const tag_t components[6] = {point, 0, 0, 0, 0, 0};
  const tag_t feature = DATUM_CSYS_create_feature(part, csys, components);
  EXPECT_TRUE(DATUM_CSYS_is_csys_frec(feature));
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(csys), feature);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(point), NULL_TAG);
  EXPECT_EQ(DATUM_CSYS_ask_csys_tag_of_datum_csys(feature), csys);
  EXPECT_EQ(DATUM_CSYS_ask_feature_of_component(csys), feature);
  EXPECT_EQ(DATUM_CSYS_ask_feature_of_component(point), NULL_TAG);
  tag_t entries[7];
  DATUM_CSYS__ask_feature_components(feature, entries);
  EXPECT_EQ(entries[0], csys);
  EXPECT_EQ(entries[1], point);
  EXPECT_EQ(Kora::Datum::GetAllCSYSComponents(csys), std::vector<tag_t>{point});
  EXPECT_TRUE(Kora::Datum::GetAllCSYSComponents(point).empty());
  EXPECT_TRUE(Kora::Datum::GetAllCSYSComponents(feature).empty()) << "the feature is no coordinate system";
  DATUM_CSYS__ask_feature_components(FREC_create_feature(part, "other"), entries);
  EXPECT_EQ(entries[0], NULL_TAG);

  const tag_t elsewhere = PART_create("q", PART_UNITS_MM);
  for (tag_t not_csys : {point, CSYS_create(elsewhere, origin, frame)}) {
    try {
      DATUM_CSYS_create_feature(part, not_csys, nullptr);
      ADD_FAILURE() << "a coordinate-system feature of " << not_csys;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), FREC_ERR_NOT_CSYS);
    }
  }
  OM_delete_object_of_tag(feature);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(csys), NULL_TAG);
}

}  // namespace
