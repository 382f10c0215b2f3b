// The read side of product interfaces against a bracket and a housing linking to it: the interfaces
// of a part in file order under their filters, the interface of an object directly and through its
// containers, selection under the prevent rule, references, status texts and the referenced flag.
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/checksum_stream.h>
#include <kora/feature_owners.h>
#include <kora/groups.h>
#include <kora/legacy_errors.h>
#include <kora/om.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>
#include <prod_int_switches.h>
#include <qx_queries.h>

#include <set>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using prodint_fixture::ProdIntTest;

TEST_F(ProdIntTest, TheInterfacesOfAPartPassTheirFiltersInFileOrder) {
  const tag_t body = PROD_INT_add_qv_tag_to_interface(solids_.body);
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t expression = PROD_INT_add_qv_tag_to_interface(length_, JA_PRODINT_OBJ_interface_usage_type_Input);
  ASSERT_NE(body, NULL_TAG);
  ASSERT_NE(face, NULL_TAG);
  ASSERT_NE(expression, NULL_TAG);
  // The filter reads the stored status and counts a stored usage 0 as Output.
  Object(face)->SetInternalStatus(PROD_INT_SUPPRESSED);
  Object(face)->SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type_Unknown);

  struct Case {
    int status, usage;
    std::vector<tag_t> expected;
  };
  for (const Case& c : std::vector<Case>{{PROD_INT_UNKNOWN_STATUS, 0, {body, face, expression}},
                                         {PROD_INT_ACTIVE, 0, {body, expression}},
                                         {PROD_INT_SUPPRESSED, 0, {face}},
                                         {PROD_INT_UNKNOWN_STATUS, 1, {body, face}},
                                         {PROD_INT_UNKNOWN_STATUS, 2, {expression}},
                                         {PROD_INT_ORPHAN, 0, {}}}) {
    EXPECT_EQ(Tags(bracket_, c.status, c.usage), c.expected) << c.status << " " << c.usage;
  }
  int count = -1;
  tag_t* array = nullptr;
  PROD_INT_ask_interface_qv_tags_of_part(bracket_, PROD_INT_UNKNOWN_STATUS, 0, &count, &array);
  EXPECT_EQ(std::vector<tag_t>(array, array + count), (std::vector<tag_t>{solids_.body, solids_.faces[0], length_}));
  SM_free(array);
  // A part without a set answers nothing.
  PROD_INT_ask_product_interface_tags(housing_, PROD_INT_UNKNOWN_STATUS, 0, &count, &array);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);

  // The order is the order of the sub-file ids; members that share an id all stay, in set order.
  TAG_set_sub_file_id_of_tag(face, 1);
  TAG_set_sub_file_id_of_tag(expression, TAG_ask_sub_file_id_of_tag(body));
  EXPECT_EQ(Tags(bracket_, PROD_INT_UNKNOWN_STATUS, 0), (std::vector<tag_t>{face, body, expression}));
}

TEST_F(ProdIntTest, AnObjectFindsTheInterfaceThatPublishesItOrOneOfItsContainers) {
  const tag_t edge = solids_.edges[0];
  tag_t* faces = nullptr;
  int n_faces = 0;
  QX_edge_ask_faces_sm(edge, &n_faces, &faces);
  ASSERT_EQ(n_faces, 2);
  const tag_t first_face = faces[0];
  SM_free(faces);

  // Direct containers: an edge's faces then its body; a face's body; a body has none.
  tag_t* containers = nullptr;
  EXPECT_EQ(PROD_INT_ask_direct_containers_of_object(edge, &containers), 3);
  EXPECT_EQ(containers[0], first_face);
  EXPECT_EQ(containers[2], solids_.body);
  SM_free(containers);
  EXPECT_EQ(PROD_INT_ask_direct_containers_of_object(solids_.body, &containers), 0);
  EXPECT_EQ(containers, nullptr);

  // A face finds the interface of its body, then of a group owning the body, then of the feature
  // that made the body, each only with container search.
  const tag_t group = GROUP_create(bracket_, "HOLDER");
  GROUP_add_member(group, solids_.body);
  const tag_t feature = FREC_create_feature(bracket_, "BLOCK(1)");
  const tag_t hidden = FREC_create_feature(bracket_, "EXTRUDE_BODY(2)");
  FREC_set_hidden_feature_owner(hidden, feature);
  BREF_create_bref(hidden, NULL_TAG, solids_.kernel_body);
  const tag_t face = solids_.faces[1];
  const tag_t of_feature = PROD_INT_add_qv_tag_to_interface(feature);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, nullptr), of_feature);
  std::map<tag_t, tag_t> owners;
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, &owners), of_feature);
  EXPECT_EQ(owners.size(), 1u);
  const tag_t of_group = PROD_INT_add_qv_tag_to_interface(group);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, nullptr), of_group);
  const tag_t of_body = PROD_INT_add_qv_tag_to_interface(solids_.body);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, nullptr), of_body);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, false, nullptr, nullptr), NULL_TAG);
  // The edge sees its first face's interface before its body's.
  const tag_t of_face = PROD_INT_add_qv_tag_to_interface(first_face);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(edge, true, nullptr, nullptr), of_face);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(first_face, false, nullptr, nullptr), of_face);

  // Objects that cannot have one, and a set that is not the object's, answer 0.
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(NULL_TAG, true, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(bracket_, true, nullptr, nullptr), NULL_TAG);
  Kora::ProdInt::InterfaceSet* other = PROD_INT_establish_product_interface_set_of_part(housing_);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(first_face, true, other, nullptr), NULL_TAG);
}

// An internal extract feature answers its owner without container search; a driven expression,
// which is no feature, only with it.
TEST_F(ProdIntTest, TheCopyOfAnInterfaceFindsTheInterfaceThatOwnsIt) {
  const tag_t expression = PROD_INT_add_qv_tag_to_interface(length_, Kora::UString("LENGTH"), Kora::UString(""), false);
  ASSERT_NE(expression, NULL_TAG);
  const tag_t driven = PROD_INT_ask_extract_feature_tag(expression, true);
  ASSERT_NE(driven, NULL_TAG);
  EXPECT_EQ(PROD_INT_ask_extract_feature_tag(expression, false), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(driven, false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(driven, true, nullptr, nullptr), expression);

  const tag_t face =
      PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("MOUNT"), Kora::UString(""), false);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(face, false);
  ASSERT_NE(extract, NULL_TAG);
  EXPECT_EQ(PROD_INT_get_prod_int_from_internal_extract(extract), face);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(extract, false, nullptr, nullptr), face);
  EXPECT_EQ(PROD_INT_get_prod_int_from_internal_extract(solids_.body), NULL_TAG);
}

// The owning groups of a body are expanded depth first: each group's own owners come before the
// next group owning the body, so the first interface found is the one of the nearest chain.
TEST_F(ProdIntTest, OwningGroupsAreExpandedDepthFirst) {
  const tag_t g1 = GROUP_create(bracket_, "G1");
  const tag_t g2 = GROUP_create(bracket_, "G2");
  const tag_t h1 = GROUP_create(bracket_, "H1");
  const tag_t h2 = GROUP_create(bracket_, "H2");
  const tag_t k = GROUP_create(bracket_, "K");
  GROUP_add_member(g1, solids_.body);
  GROUP_add_member(g2, solids_.body);
  GROUP_add_member(h1, g1);
  GROUP_add_member(k, h1);
  GROUP_add_member(h2, g2);
  tag_t* containers = nullptr;
  const int count = PROD_INT_ask_containers_of_object(solids_.body, &containers, true, nullptr);
  const std::vector<tag_t> found(containers, containers + count);
  SM_free(containers);
  EXPECT_EQ(found, (std::vector<tag_t>{g1, g2, h1, k, h2}));
}

TEST_F(ProdIntTest, SelectionUnderThePreventRuleNeedsAnOutputInterface) {
  const tag_t face = solids_.faces[0];
  // No interface set: anything may be selected.
  EXPECT_TRUE(PROD_INT_is_prod_int_selectable(bracket_, face));
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(NULL_TAG, face));
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(bracket_, NULL_TAG));
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.body);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  ASSERT_NE(set, nullptr);

  struct Case {
    Kora::ProdInt::InterpartSelectionOptions rule;
    JA_PRODINT_OBJ_interface_usage_type usage;
    tag_t object;
    bool selectable;
  };
  using Usage = JA_PRODINT_OBJ_interface_usage_type;
  const Usage output = JA_PRODINT_OBJ_interface_usage_type_Output;
  const Usage input = JA_PRODINT_OBJ_interface_usage_type_Input;
  const Usage unknown = JA_PRODINT_OBJ_interface_usage_type_Unknown;
  for (const Case& c : std::vector<Case>{
           {Kora::ProdInt::InterpartSelectionOptionsWarn, input, face, true},
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, output, face, true},  // through its body
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, unknown, face, true},
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, input, face, false},
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, output, length_, false},  // not published
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, output, bracket_, true},  // never publishable
       }) {
    set->SetLINKRASetting(c.rule);
    Object(interface_object)->SetInterfaceUsageType(c.usage);
    EXPECT_EQ(PROD_INT_is_prod_int_selectable(bracket_, c.object), c.selectable)
        << c.rule << " " << c.usage << " " << c.object;
  }
  // A removed interface is no longer selectable.
  Object(interface_object)->SetInterfaceUsageType(output);
  Object(interface_object)->SetInternalStatus(PROD_INT_PIO_REMOVED);
  EXPECT_EQ(PROD_INT_find_selectable_product_interface_of_tag(face, true), NULL_TAG);
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(bracket_, face));
  // The rule bypass lets anything be selected, and only while it is on.
  PROD_INT_set_prod_int_rule_bypass_flag(true);
  EXPECT_TRUE(PROD_INT_is_prod_int_selectable(bracket_, face));
  EXPECT_TRUE(PROD_INT_is_prod_int_selectable(bracket_, length_));
  PROD_INT_set_prod_int_rule_bypass_flag(false);
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(bracket_, face));
}

TEST_F(ProdIntTest, PublishableKindsIncludeCurveFeaturesButNotOtherFeatures) {
  const tag_t plain = FREC_create_feature(bracket_, "BLOCK(1)");
  const tag_t curves = FREC_create_feature(bracket_, "EXTRACT_CURVES(2)");
  FREC_create_parms_of_class(curves, Kora::ModlCurve::ExtractCurvesParmsClassId);
  const tag_t group = GROUP_create(bracket_, "G");
  EXPECT_TRUE(PROD_INT_can_be_product_interface(solids_.body));
  EXPECT_TRUE(PROD_INT_can_be_product_interface(solids_.faces[0]));
  EXPECT_TRUE(PROD_INT_can_be_product_interface(length_));
  EXPECT_TRUE(PROD_INT_can_be_product_interface(curves));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(plain));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(group));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(bracket_));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(NULL_TAG));
}

TEST_F(ProdIntTest, StatusTextsNameEveryStatusAndUnknownBeyond) {
  const std::vector<std::string> texts{"Active",  "Suppressed", "Modeled away", "Deleted", "Order Suppressed",
                                       "Removed", "Orphan",     "Out of Date",  "Unknown", "Unknown"};
  for (int status = 0; status < static_cast<int>(texts.size()); ++status)
    EXPECT_EQ(PROD_INT_ask_status_text(status), texts[static_cast<size_t>(status)]) << status;
  // No interface object: status 8, "Unknown"; the debug token logs the unknown status.
  EXPECT_EQ(PROD_INT_get_prod_int_tag_status(solids_.body), PROD_INT_UNKNOWN_STATUS);
  RDEBUG__enabled = true;
  RDEBUG_set_flag("PROD_INT_general_debug", 1);
  SYSLOG_clear();
  EXPECT_STREQ(PROD_INT_get_prod_int_tag_status_string(NULL_TAG), "Unknown");
  EXPECT_NE(SYSLOG_ask_contents().find("Error: Unknown product interface object status, check enum definition!"),
            std::string::npos);
  RDEBUG_clear_all();
  RDEBUG__enabled = false;

  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  EXPECT_STREQ(PROD_INT_get_prod_int_tag_status_string(interface_object), "Active");
  EXPECT_EQ(PROD_INT_ask_qv_tag(interface_object), solids_.faces[0]);
  EXPECT_STREQ(PROD_INT_ask_tag_name(NULL_TAG), "");
  EXPECT_STREQ(PROD_INT_ask_tag_type_string(solids_.body), "");
}

// A listing asks the referenced flag of whatever tags it holds: a tag that names no interface
// object reads 0 and takes nothing.
TEST_F(ProdIntTest, TheReferencedFlagOfATagThatIsNoInterfaceReadsZero) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t dead = PROD_INT_add_qv_tag_to_interface(solids_.faces[1]);
  OM_delete_object_of_tag(dead);
  for (tag_t tag : {NULL_TAG, static_cast<tag_t>(solids_.body), length_, bracket_, dead}) {
    PROD_INT_set_prod_int_tag_is_ref_status(tag, 1);
    EXPECT_EQ(PROD_INT_get_prod_int_tag_is_ref_status(tag), 0) << tag;
    EXPECT_STREQ(PROD_INT_get_prod_int_tag_is_ref_status_string(tag), "----") << tag;
  }
  NAT_set_translation("##146No", "No");
  for (auto [flag, text] : std::vector<std::pair<int, std::string>>{{1, "Yes"}, {2, "No"}, {3, "----"}, {0, "----"}}) {
    PROD_INT_set_prod_int_tag_is_ref_status(interface_object, flag);
    EXPECT_EQ(PROD_INT_get_prod_int_tag_is_ref_status(interface_object), flag);
    EXPECT_EQ(PROD_INT_get_prod_int_tag_is_ref_status_string(interface_object), text) << flag;
  }
  NAT_clear_translations();
}

TEST_F(ProdIntTest, AnInterfaceIsReferencedByLinksOfLoadedParts) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  EXPECT_FALSE(PROD_INT_is_referenced(interface_object, false));
  EXPECT_FALSE(PROD_INT_is_referenced(NULL_TAG, false));
  Link("LINKED_FACE(1)", {solids_.faces[0]});
  EXPECT_TRUE(PROD_INT_is_referenced(interface_object, true));
  EXPECT_TRUE(PROD_INT_is_referenced(interface_object, false));
}

TEST_F(ProdIntTest, ChecksumEntitiesAreThePublishedObjectAndWhatStandsForIt) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  std::vector<tag_t> published, extract;
  PROD_INT_ask_checksum_entities(face, published, extract);
  EXPECT_EQ(published, (std::vector<tag_t>{solids_.faces[0], solids_.body}));
  const tag_t group = GROUP_create(bracket_, "G");
  GROUP_add_member(group, solids_.body);
  GROUP_add_member(group, length_);
  published.clear();
  PROD_INT_ask_checksum_entities(PROD_INT_add_qv_tag_to_interface(group), published, extract);
  EXPECT_EQ(published, (std::vector<tag_t>{group, solids_.body}));
  published.clear();
  PROD_INT_ask_checksum_entities(NULL_TAG, published, extract);
  EXPECT_TRUE(published.empty());
}

TEST_F(ProdIntTest, PartCollectionsHoldTheLoadedParts) {
  std::set<tag_t> parts{12345};
  EXPECT_EQ(PROD_INT_collect_fully_loaded_parts(&parts), 2);
  EXPECT_EQ(parts, (std::set<tag_t>{bracket_, housing_}));
  EXPECT_EQ(PROD_INT_collect_fully_loaded_parts(nullptr), 0);
}

}  // namespace
