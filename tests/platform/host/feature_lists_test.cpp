// The features around a feature (its list, order, release and the owners of a body reference), a
// symbolic thread's repair of its arcs, body-copy records going with their feature, the running
// update taking in what is logged to be updated, and the link of a linked feature made dumb.
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/copy_body.h>
#include <kora/curve_entities.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_faces.h>
#include <kora/feature_history.h>
#include <kora/feature_lists.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/layer_manager.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/thd_symbolic.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <vector>

#include "om_test_support.h"

namespace {

// An entity that logs another to be updated when it updates itself.
Kora::OM::ClassIdentifier LoggerClassId = 0;
class Logger : public Kora::RM_entity {
 public:
  Logger(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
  int update() override {
    ++updates;
    if (next != NULL_TAG) {
      UPDATE_log_entity_to_be_updated(next);
      logged_while_running = UPDATE_is_object_logged_to_be_updated(next) && UPDATE_is_object_logged(next);
    }
    return 0;
  }
  tag_t next = NULL_TAG;
  int updates = 0;
  bool logged_while_running = false;
};
Kora::OM::ClassRegistrant g_logger(Kora::OM::SchemaClassRegistration(
    "Kora::FeatureListsTest", "Kora::FeatureListsTestLogger", &LoggerClassId, "Kora::RM_entity", 0, 0, nullptr,
    Kora::OM::Object::CustomConstructObjectFunction<Logger>, Kora::OM::Object::SizeOfObjectFunction<Logger>));

class FeatureListsTest : public omtest::OmFixture {
 protected:
  void TearDown() override {
    UPDATE_clear_logs();
    IP_reset_link_sources();
    OmFixture::TearDown();
  }
  tag_t Feature(const char* name, tag_t parent = NULL_TAG) {
    const tag_t feature = FREC_create_feature(part_, name);
    if (parent != NULL_TAG) PARTNAV_addFeatureDependency(feature, parent);
    return feature;
  }
};

TEST_F(FeatureListsTest, AFeatureListsWhatHangsOnItAndKnowsItsOrderAndRelease) {
  const tag_t base = Feature("BASE");
  const tag_t child = Feature("CHILD", base);
  const tag_t grandchild = Feature("GRANDCHILD", child);
  const tag_t other = Feature("OTHER", base);
  EXPECT_EQ(FREC_ask_feature_list(base, 0), (std::vector<tag_t>{base, child, other}));
  EXPECT_EQ(FREC_ask_feature_list(base, 1), (std::vector<tag_t>{base, child, other, grandchild}));
  EXPECT_TRUE(FREC_ask_feature_list(NULL_TAG, 0).empty());
  EXPECT_EQ(FREC_ask_parents(grandchild, 0), std::vector<tag_t>{child});

  EXPECT_EQ(FREC_sort_frecs(base, child), -1);
  EXPECT_EQ(FREC_sort_frecs(child, base), 1);
  EXPECT_EQ(FREC_sort_frecs(base, base), 0);
  EXPECT_TRUE(FREC_compare_frecs(base, child));
  EXPECT_FALSE(FREC_compare_frecs(child, base));

  EXPECT_EQ(FREC_ask_creation_release(base), FREC_RELEASE_CURRENT);
  EXPECT_TRUE(FREC_IsQV1202OrLaterFeature(base));
  const int mark = UNDO_QK_set_mark(1, nullptr);
  FREC_set_creation_release(base, 1104);
  EXPECT_FALSE(FREC_IsQV1202OrLaterFeature(base));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(FREC_IsQV1202OrLaterFeature(base));

  // A reference is owned by its feature and by the features that modify that feature's references.
  const tag_t bref = BREF_create_bref(base, NULL_TAG, 77);
  FREC_add_modified_bref(other, bref);
  EXPECT_EQ(BREF_ask_owning_frecs(bref), (std::vector<tag_t>{base, other}));

  const tag_t udf = Feature("UDF");
  UDF_set_udf(udf);
  UDF_add_component(udf, other);
  UDF_add_component(udf, child);
  EXPECT_EQ(UDF_ask_components(udf), (std::vector<tag_t>{child, other}));
}

// The repair moves the arcs on user layers to the host's own layer and leaves the others.
TEST_F(FeatureListsTest, ASymbolicThreadRepairsItsArcsOnUserLayers) {
  const double start[3] = {0, 0, 0};
  const double end[3] = {0, 0, 1};
  const tag_t low = CURVE_create_line(part_, start, end);
  const tag_t high = CURVE_create_line(part_, start, end);
  ASSERT_EQ(Kora::Display::LayerManager::MoveToLayer(low, 3), 0);
  ASSERT_EQ(Kora::Display::LayerManager::MoveToLayer(high, 400), 0);
  const tag_t thread = THD_create_symbolic_thread_feature(part_, NULL_TAG, {low, high}, NULL_TAG);
  EXPECT_TRUE(THD_is_symb_thd_frec(thread));
  EXPECT_FALSE(THD_is_symb_thd_frec(Feature("PLAIN")));
  FREC_repair(thread, false);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(low), THD_HIDDEN_ARC_LAYER);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(high), 400);
  OM_delete_object(TAG_ask_pointer_of_tag(high));
  int count = -1;
  tag_t* arcs = nullptr;
  THD_ask_thread_arcs(thread, &count, &arcs);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(arcs[0], low);
  SM_free(arcs);
}

TEST_F(FeatureListsTest, BodyCopyRecordsBelongToTheirFeature) {
  const tag_t copy = Feature("COPY");
  EXPECT_THROW(COPY_BODY_record_face_copy(copy, NULL_TAG, NULL_TAG), Kora::Error::Exception);
  FREC_create_parms_of_class(copy, Kora::COPY_BODY_feature_parmsClassId);
  const double at[3] = {0, 0, 0};
  const tag_t a = POINT_create(part_, at);
  const tag_t b = POINT_create(part_, at);
  COPY_BODY_record_face_copy(copy, a, b);
  COPY_BODY_record_edge_copy(copy, b, a);
  COPY_BODY_record_promotion(copy, a, NULL_TAG);
  COPY_BODY_record_promotion(copy, a, NULL_TAG);
  ASSERT_EQ(Kora::CopyBody::fref_map(copy).size(), 1u);
  EXPECT_EQ(Kora::CopyBody::fref_map(copy)[0].promoted, b);
  EXPECT_EQ(Kora::CopyBody::eref_map(copy)[0].prototype, b);
  ASSERT_EQ(COPY_BODY_parms_ask_proto_promo_maps(copy).size(), 1u) << "one map per prototype";
  EXPECT_EQ(COPY_BODY_parms_ask_proto_promo_maps(copy)[0]->GetPromotedBodyRefs().size(), 2u);
  EXPECT_EQ(Kora::CopyBody::GetPrototypeBodies(copy), std::vector<tag_t>{a});
  OM_delete_object(TAG_ask_pointer_of_tag(a));
  EXPECT_EQ(Kora::CopyBody::fref_map(copy)[0].prototype, NULL_TAG);
  EXPECT_TRUE(Kora::CopyBody::GetPrototypeBodies(copy).empty());
  const size_t before = OM_ask_objects_of_class(Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, true).size();
  OM_delete_object(TAG_ask_pointer_of_tag(copy));
  EXPECT_EQ(OM_ask_objects_of_class(Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, true).size(), before - 1);
}

// An entity that updates itself may log another to be updated: the same update takes it in.
TEST_F(FeatureListsTest, TheRunningUpdateTakesInWhatIsLoggedToBeUpdated) {
  auto* first = static_cast<Logger*>(OM_create_object(LoggerClassId));
  auto* second = static_cast<Logger*>(OM_create_object(LoggerClassId));
  RM_init_entity(first, part_);
  RM_init_entity(second, part_);
  first->next = second->askTag();
  UPDATE_log_entity_to_be_updated(first->askTag());
  EXPECT_TRUE(UPDATE_is_entity_logged(first->askTag())) << "outside an update it is logged for update";
  EXPECT_FALSE(UPDATE_is_object_logged_to_be_updated(first->askTag()));
  UPDATE_process_logs();
  EXPECT_EQ(first->updates, 1);
  EXPECT_TRUE(first->logged_while_running);
  EXPECT_EQ(second->updates, 1);
  EXPECT_FALSE(UPDATE_is_object_logged(second->askTag()));
}

TEST_F(FeatureListsTest, ALinkedFeatureWithASourceIsMadeDumbOnce) {
  const tag_t source_part = PART_create("source_of_links", PART_UNITS_MM);
  const double at[3] = {0, 0, 0};
  const tag_t point = POINT_create(source_part, at);
  const tag_t link = Feature("LINKED_POINT");
  EXPECT_FALSE(EXTRACT_ask_has_ip_ref(link));
  FREC_create_parms_of_class(link, Kora::EXTRACT_parmsClassId);
  IP_set_linked_feature(link, {});
  IP_set_link_sources(link, {point});
  EXPECT_TRUE(EXTRACT_ask_has_ip_ref(link));
  EXPECT_FALSE(EXTRACT_is_extract_dumb(link));
  EXTRACT_UTILS_BreakLinksIfNecessary(link, true);
  EXPECT_FALSE(EXTRACT_ask_has_ip_ref(link));
  EXPECT_TRUE(EXTRACT_is_extract_dumb(link));
  EXPECT_EQ(IP_ask_status_of_tag(link), IP_LINK_STATUS_BROKEN);
  EXPECT_TRUE(UPDATE_is_entity_logged(link));

  const tag_t length = EXP_create_number_expression(source_part, "length=5", {});
  const tag_t user = EXP_kf_create_interpart_exp(part_, "width", length);
  const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(user);
  ASSERT_EQ(cached.size(), 1u);
  static_cast<Kora::EXP_cached_expression*>(TAG_ask_pointer_of_tag(cached[0]))->BreakIPEReference();
  EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(cached[0]), NULL_TAG);
  double value = 0.0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(user, &value), 0);
  EXPECT_DOUBLE_EQ(value, 5.0);
}

}  // namespace
