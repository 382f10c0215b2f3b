// What other parts and selections make of a product interface: the links of other parts broken when
// it becomes an input, the features that reference it, the interfaces of a selected feature or
// body, the parent features of its geometry and the interfaces a changed linked feature logs again.
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/datum_planes.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_faces.h>
#include <kora/feature_lists.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/syslog.h>
#include <kora/update_log.h>
#include <links_update.h>
#include <prod_int.h>
#include <prod_int_display.h>
#include <prod_int_listings.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>
#include <prod_int_usage.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using Kora::Assy::Linkra::UpdateUtils;
using prodint_fixture::ProdIntTest;

class ReferencingLinksTest : public ProdIntTest {
 protected:
  void TearDown() override {
    UPDATE_clear_logs();
    UpdateUtils::Destroy();
    ProdIntTest::TearDown();
  }
  // A link of the housing to the published object through the interface.
  tag_t LinkThrough(const char* name, tag_t source, tag_t interface_object) {
    const tag_t link = Link(name, {source});
    IP_linked_feature_s state = IP_ask_linked_feature(link);
    state.product_interface = interface_object;
    IP_set_linked_feature(link, state);
    return link;
  }
  // The named form: the interface gets its hidden copy.
  static tag_t Publish(tag_t object) {
    return PROD_INT_add_qv_tag_to_interface(object, Kora::UString(""), Kora::UString(""), false);
  }
  static Kora::FEATURE_RECORD* Record(tag_t feature) {
    return static_cast<Kora::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  }
};

// A link through the interface is broken only when the usage changes to an input or a key
// performance interface; its update warnings are as they were afterwards.
TEST_F(ReferencingLinksTest, BecomingAnInputBreaksTheLinksOfOtherParts) {
  const tag_t face = Publish(solids_.faces[0]);
  struct Case {
    int usage;
    bool broken;
  };
  for (const Case& c : {Case{1, false}, Case{0, false}, Case{2, true}, Case{3, true}}) {
    const tag_t link = LinkThrough("LINKED_FACE", solids_.faces[0], face);
    const bool warnings = UpdateUtils::IsUpdateLinkWarningsEnabled();
    PROD_INT_BreakPIReferencingLinks(face, c.usage);
    EXPECT_EQ(EXTRACT_is_extract_dumb(link), c.broken) << c.usage;
    EXPECT_EQ(EXTRACT_ask_has_ip_ref(link), !c.broken) << c.usage;
    EXPECT_EQ(UpdateUtils::IsUpdateLinkWarningsEnabled(), warnings);
    if (c.broken) {
      EXPECT_TRUE(UpdateUtils::Instance()->HaveBrokenLinksInKDPD());
      UpdateUtils::Destroy();
    }
  }
  // A link that does not go through the interface stays.
  const tag_t other = Link("LINKED_FACE_DIRECT", {solids_.faces[0]});
  PROD_INT_BreakPIReferencingLinks(face, 2);
  EXPECT_TRUE(EXTRACT_ask_has_ip_ref(other));
}

TEST_F(ReferencingLinksTest, AnExpressionInterfaceBecomingAnInputCutsTheExpressionsOfOtherParts) {
  const tag_t interface_object = Publish(length_);
  const tag_t driven = PROD_INT_ask_extract_feature_tag(interface_object, true);
  ASSERT_NE(driven, NULL_TAG);
  EXP_kf_create_interpart_exp(housing_, "width", driven);
  const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(EXP_generic_ask_exp_of_var(housing_, "width"));
  ASSERT_EQ(cached.size(), 1u);
  PROD_INT_BreakPIReferencingLinks(interface_object, PROD_INT_GetInterfaceUsageType(interface_object));
  EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(cached[0]), driven) << "usage unchanged";
  PROD_INT_BreakPIReferencingLinks(interface_object, 3);
  EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(cached[0]), NULL_TAG);
}

TEST_F(ReferencingLinksTest, TheFeaturesReferencingAnInterfaceAreNamedWithTheirParts) {
  const tag_t face = Publish(solids_.faces[0]);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(face, true);
  std::string names = "used by: ";
  PROD_INT_GetNamesOfAllReferencingFeaturesOfPI(face, names);
  EXPECT_EQ(names, "used by: ");
  EXPECT_FALSE(PROD_INT_IsProdIntReferencedInGivenPart(face, housing_));
  // Each link takes the face through the body the interface's copy makes; the copy itself is no
  // user of it.
  const std::vector<tag_t> copied = FREC_ask_bodies(extract);
  ASSERT_EQ(copied.size(), 1u);
  for (const char* name : {"LINK_A", "LINK_B", "LINK_C"}) {
    const tag_t link = LinkThrough(name, copied[0], face);
    IP_set_link_sources(link, {solids_.faces[0], copied[0]});
  }
  PROD_INT_GetNamesOfAllReferencingFeaturesOfPI(face, names);
  EXPECT_EQ(names, "used by: LINK_A(1), LINK_B(2), LINK_C(3)");
  EXPECT_TRUE(PROD_INT_IsProdIntReferencedInGivenPart(face, housing_));
  EXPECT_FALSE(PROD_INT_IsProdIntReferencedInGivenPart(face, bracket_));
}

// A feature stands for the interfaces of what it outputs (all of a body's, then its own), a
// datum or sketch feature for the interface of what it makes.
TEST_F(ReferencingLinksTest, AFeatureStandsForTheInterfacesOfItsOutputsAndItsOwn) {
  const tag_t block = MakeFeature(bracket_, solids_, "BLOCK");
  const tag_t body = Publish(solids_.body);
  const tag_t face = Publish(solids_.faces[1]);
  const tag_t own = Publish(block);
  std::vector<tag_t> found;
  PROD_INT_GetProductInterfaceTagsFromObject(TAG_ask_pointer_of_tag(block), found);
  EXPECT_EQ(found, (std::vector<tag_t>{body, face, own}));

  int count = -1;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_interfaces_of_body(solids_.body, &count, &interfaces);
  EXPECT_EQ(std::vector<tag_t>(interfaces, interfaces + count), (std::vector<tag_t>{body, face}));
  SM_free(interfaces);

  // The components of a user-defined feature stand for it.
  const tag_t udf = FREC_create_feature(bracket_, "UDF");
  UDF_set_udf(udf);
  UDF_add_component(udf, block);
  found.clear();
  PROD_INT_GetProductInterfaceTagsFromObject(TAG_ask_pointer_of_tag(udf), found);
  EXPECT_EQ(found, (std::vector<tag_t>{body, face}));

  const double origin[3] = {0, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(bracket_, origin, frame);
  const tag_t csys_feature = DATUM_CSYS_create_feature(bracket_, csys, nullptr);
  const tag_t csys_interface = Publish(csys);
  EXPECT_EQ(PROD_INT_GetProductInterfaceOfTagForPNT(TAG_ask_pointer_of_tag(csys_feature)), csys_interface);
  // A datum plane or axis feature holds the datum it makes.
  const double x[3] = {1, 0, 0};
  for (const tag_t datum : {DPLANE_create(bracket_, origin, frame), DAXIS_create(bracket_, origin, x)}) {
    const tag_t datum_feature = FREC_create_feature(bracket_, "DATUM", {datum});
    EXPECT_EQ(PROD_INT_GetProductInterfaceOfTagForPNT(TAG_ask_pointer_of_tag(datum_feature)), NULL_TAG);
    const tag_t datum_interface = Publish(datum);
    EXPECT_EQ(PROD_INT_GetProductInterfaceOfTagForPNT(TAG_ask_pointer_of_tag(datum_feature)), datum_interface);
    found.clear();
    PROD_INT_GetProductInterfaceTagsFromObject(TAG_ask_pointer_of_tag(datum_feature), found);
    EXPECT_EQ(found, (std::vector<tag_t>{datum_interface, datum_interface})) << "its output, then its own";
  }
  EXPECT_EQ(PROD_INT_GetProductInterfaceOfTagForPNT(TAG_ask_pointer_of_tag(own)), NULL_TAG);
  EXPECT_EQ(PROD_INT_GetProductInterfaceOfTagForPNT(nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_GetProductInterfaceOfTagForPNT(TAG_ask_pointer_of_tag(solids_.edges[0])), NULL_TAG);
}

// A point's parents are the features that made it; a body copy's are the features owning what it
// copies that stand before it.
TEST_F(ReferencingLinksTest, ParentFeaturesComeFromThePublishedGeometry) {
  const tag_t block = MakeFeature(bracket_, solids_, "BLOCK");
  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, at);
  const tag_t first = FREC_create_feature(bracket_, "POINT", {point});
  const tag_t point_interface = Publish(point);
  std::set<tag_t> parents;
  PROD_INT_AskParentFeatureOfGeomPI(point_interface, parents);
  EXPECT_EQ(parents, std::set<tag_t>{first});
  const tag_t second = FREC_create_feature(bracket_, "POINT_AGAIN", {point});
  parents.clear();
  PROD_INT_AskParentFeatureOfGeomPI(point_interface, parents);
  EXPECT_EQ(parents, (std::set<tag_t>{first, second}));

  const tag_t body = Publish(solids_.body);
  const tag_t trim = FREC_create_feature(bracket_, "TRIM");
  FREC_add_modified_bref(trim, BREF_ask_bref_of_eidbody(solids_.body));
  parents.clear();
  PROD_INT_AskParentFeatureOfGeomPI(body, parents);
  EXPECT_EQ(parents, std::set<tag_t>{block}) << "the trim stands after the copy";
  FREC_insert_feature_no_checking(PROD_INT_ask_extract_feature_tag(body, false), trim, 2);
  parents.clear();
  PROD_INT_AskParentFeatureOfGeomPI(body, parents);
  EXPECT_EQ(parents, (std::set<tag_t>{block, trim}));

  // Without body-copy parameters a body interface has no parents.
  FREC_create_parms_of_class(PROD_INT_ask_extract_feature_tag(body, false), Kora::EXTRACT_parmsClassId);
  parents.clear();
  PROD_INT_AskParentFeatureOfGeomPI(body, parents);
  EXPECT_TRUE(parents.empty());
}

// A moved copy goes back after the feature that makes its source; internal extracts are told
// among a feature's children and among a set of features.
TEST_F(ReferencingLinksTest, AnExtractStandsAfterTheFeatureThatMakesItsSource) {
  const tag_t block = MakeFeature(bracket_, solids_, "BLOCK");
  const tag_t body = Publish(solids_.body);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(body, false);
  const tag_t earlier = FREC_create_feature(bracket_, "EARLIER");
  FREC_insert_feature_no_checking(earlier, block, 1);
  FREC_insert_feature_no_checking(extract, earlier, 1);
  ASSERT_EQ(FREC_sort_frecs(extract, block), -1);
  PROD_INT_ReorderInternalExtractOfPI(solids_.body, Record(extract), false);
  EXPECT_EQ(FREC_sort_frecs(extract, block), 1);
  const double key = FREC_ask_order_key(extract);
  PROD_INT_ReorderInternalExtractOfPI(solids_.body, Record(extract), false);
  EXPECT_EQ(FREC_ask_order_key(extract), key) << "already after it";

  int count = -1;
  Kora::FEATURE_RECORD** children = nullptr;
  PROD_INT_AskChildInternalExtractFeatureOfFeature(Record(block), &count, &children);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(children[0], Record(extract));
  SM_free(children);
  PROD_INT_AskChildInternalExtractFeatureOfFeature(Record(extract), &count, &children);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(children, nullptr);

  Kora::ModlUtils::FeatureRecordSet features{block, extract, earlier};
  std::unordered_set<Kora::FEATURE_RECORD*> extracts;
  PROD_INT_GetPIInternalExtractFeaturesToSuspendDelay(features, extracts);
  EXPECT_EQ(extracts, std::unordered_set<Kora::FEATURE_RECORD*>{Record(extract)});
}

TEST_F(ReferencingLinksTest, ASwitchedObjectIsPublishedInItsPlace) {
  const tag_t face = Publish(solids_.faces[0]);
  PROD_INT_ReplaceSwitchedEid(solids_.faces[1], solids_.faces[2]);
  EXPECT_EQ(PROD_INT_ask_qv_tag(face), solids_.faces[0]);
  PROD_INT_ReplaceSwitchedEid(solids_.faces[0], solids_.faces[2]);
  EXPECT_EQ(PROD_INT_ask_qv_tag(face), solids_.faces[2]);
}

// A changed linked feature logs again the interfaces publishing what it outputs, those already
// holding the state asked for passed over; a body copy logs every body, face and edge interface.
TEST_F(ReferencingLinksTest, AChangedLinkedFeatureLogsTheInterfacesOfItsOutputs) {
  const tag_t linked = FREC_create_feature(bracket_, "LINKED_POINT");
  FREC_create_parms_of_class(linked, Kora::EXTRACT_point_parmsClassId);
  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, at);
  FREC_set_bodies(linked, {point});
  const tag_t point_interface = Publish(point);
  const tag_t face = Publish(solids_.faces[0]);
  const tag_t expression = Publish(length_);
  UPDATE_clear_logs();

  PROD_INT_SetParentOutDateStatusForLinkedFrec(Record(linked), 1);
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{point_interface});
  UPDATE_clear_logs();
  Object(point_interface)->SetIsParentOutOfDate(1);
  PROD_INT_SetParentOutDateStatusForLinkedFrec(Record(linked), 1);
  EXPECT_TRUE(UPDATE_ask_entities_to_update().empty()) << "already out of date";
  PROD_INT_SetParentOutDateStatusForLinkedFrec(Record(linked), 0);
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{point_interface});
  UPDATE_clear_logs();

  // With debugging on and the delay flag set, the log names the linked feature and dumps what it
  // logged again.
  const bool debugging = RDEBUG__enabled;
  RDEBUG__enabled = true;
  SYSLOG_clear();
  PROD_INT_SetParentOutDateStatusForLinkedFrec(Record(linked), 0);
  EXPECT_EQ(SYSLOG_ask_contents(), "") << "flag not set";
  UPDATE_clear_logs();
  RDEBUG_set_flag("PROD_INT_DELAY", 1);
  PROD_INT_SetParentOutDateStatusForLinkedFrec(Record(linked), 0);
  const std::string logged = SYSLOG_ask_contents();
  SYSLOG_clear();
  PROD_INT_dump_info_of_product_interface(point_interface);
  EXPECT_EQ(logged, "PROD_INT_DELAY: Product Interfaces parent OOD status reset caused by linked Frec " +
                        std::to_string(linked) + " is:\n" + SYSLOG_ask_contents());
  RDEBUG_set_flag("PROD_INT_DELAY", 0);
  RDEBUG__enabled = debugging;
  SYSLOG_clear();
  UPDATE_clear_logs();

  const tag_t copy = FREC_create_feature(bracket_, "LINKED_BODY");
  FREC_create_parms_of_class(copy, Kora::COPY_BODY_feature_parmsClassId);
  const tag_t body = Publish(solids_.body);
  UPDATE_clear_logs();
  PROD_INT_SetParentOutDateStatusForLinkedFrec(Record(copy), 2);
  std::vector<tag_t> expected{face, body};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(UPDATE_ask_entities_to_update(), expected);
  (void)expression;
}

}  // namespace
