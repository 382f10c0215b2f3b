// The host's link state of linked features and the update services the link update uses: the
// delayed-update set, the navigator refreshes, the update log query, numbered reasons, the part
// being rolled back and the autotest printing state.
#include <gtest/gtest.h>
#include <kora/callback.h>
#include <kora/cm_modelling.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/feature_references.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/jam.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mnt_graph.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/selection_intent.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/xform.h>

#include <set>

namespace {

// Tests linked features in a target part that take data from a source part, and the update
// services around them. Linked builds such a feature from a link state; the tests then read it
// back through the source, parent, status and interface queries, and change it by deletion,
// replacement, breaking or undo. The state lives in stores shared by the whole process, such as
// the delayed-update set, the update logs and the dependency graph, so each fixture test ends by
// resetting them. The autotest printing test runs without the fixture and cleans up after itself.
class LinkedFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = PART_create("source", PART_UNITS_MM);
    target_ = PART_create("target", PART_UNITS_MM);
  }
  // The stores are emptied before the parts are closed, so that no entry of one test can be seen
  // by the next.
  void TearDown() override {
    IP_reset_linked_features();
    IP_reset_link_sources();
    IP_reset();
    DUC_reset();
    MNT_reset_graph();
    UPDATE_clear_logs();
    PN_clear_updated_objects();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // The parameters must exist before the link state is set, since setting it on a feature without
  // them throws IP_ERR_NO_LINKED_PARMS.
  tag_t Linked(const IP_linked_feature_s& link) {
    const tag_t feature = FREC_create_feature(target_, "EXTRACT");
    FREC_create_parms_of_class(feature, Kora::EXTRBDY_feature_parmsClassId);
    IP_set_linked_feature(feature, link);
    return feature;
  }
  tag_t source_ = NULL_TAG, target_ = NULL_TAG;
};

TEST_F(LinkedFeaturesTest, TheLinkStateNeedsParametersAndForgetsWhatDied) {
  const tag_t bare = FREC_create_feature(target_, "BARE");
  try {
    IP_set_linked_feature(bare, {});
    // Reached only if no exception came; it records the failure and lets the test go on.
    ADD_FAILURE() << "no parameters";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), IP_ERR_NO_LINKED_PARMS);
  }
  const tag_t body = FREC_create_feature(source_, "BODY");
  const tag_t stamp = FREC_create_feature(source_, "STAMP");
  const tag_t pi = FREC_create_feature(source_, "PI");
  IP_linked_feature_s link;
  link.sources = {body};
  link.timestamp_feature = stamp;
  link.product_interface = pi;
  const tag_t feature = Linked(link);
  // One store of the sources: the link-source model sees what the link state was given.
  EXPECT_EQ(IP_ask_link_sources(feature, true), std::vector<tag_t>{body});
  std::set<tag_t> parents;
  // Only the sources count as parents: the time-stamp feature and the interface also lie in the
  // source part but are not in the answer.
  IP_ask_interpart_parents(feature, parents);
  EXPECT_EQ(parents, std::set<tag_t>{body});
  EXPECT_EQ(IP_ask_timestamp_feature(feature), stamp);
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature), pi);

  // A deleted time-stamp feature or interface is no longer answered.
  OM_delete_object(TAG_ask_pointer_of_tag(stamp));
  OM_delete_object(TAG_ask_pointer_of_tag(pi));
  EXPECT_EQ(IP_ask_timestamp_feature(feature), NULL_TAG);
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature), NULL_TAG);
  // Asking for the link state of a deleted feature gives an empty state, not an error.
  OM_delete_object(TAG_ask_pointer_of_tag(feature));
  EXPECT_TRUE(IP_ask_linked_feature(feature).sources.empty());
}

TEST_F(LinkedFeaturesTest, PartsTakingDataFromAPart) {
  const tag_t body = FREC_create_feature(source_, "BODY");
  IP_linked_feature_s link;
  link.sources = {body};
  const tag_t feature = Linked(link);
  // A linked feature without sources takes nothing from the source part, so the query below must
  // leave it out.
  Linked({});
  std::set<tag_t> features;
  IP_ask_linked_frecs_of_source_part(source_, features);
  EXPECT_EQ(features, std::set<tag_t>{feature});
  features.clear();
  // The direction matters: the target part holds the linked features but supplies data to none.
  IP_ask_linked_frecs_of_source_part(target_, features);
  EXPECT_TRUE(features.empty());

  const tag_t length = EXP_create_number_expression(source_, "length=10", {});
  // Interpart expressions are found by a query of their own, which answers with the expression
  // that takes the value, not with the one that supplies it.
  const tag_t copied = EXP_kf_create_interpart_exp(target_, "copied", length);
  std::set<tag_t> expressions;
  IP_AskLinkedExpsOfSourcePart(source_, expressions);
  EXPECT_EQ(expressions, std::set<tag_t>{copied});
}

// The parameters' reference replacement re-points sources and collected objects; a link onto the
// copy of a product interface goes through that interface; undo takes all of it back.
TEST_F(LinkedFeaturesTest, ReplacingReferencesReachesTheInterfaceOfACopyAndIsUndone) {
  const tag_t body = FREC_create_feature(source_, "BODY");
  const tag_t face = FREC_create_feature(source_, "FACE");
  const tag_t interface_object = FREC_create_feature(source_, "INTERFACE");
  const tag_t copy = FREC_create_feature(source_, "COPY");
  // The interface is attached to the copy only. The link state itself never names one, so the
  // answer after the replacement can come only through the new source.
  FREC_ask_record(copy)->SetProdIntObjectTag(interface_object);
  const tag_t copied_face = FREC_create_feature(source_, "COPIED_FACE");
  IP_linked_feature_s state;
  state.sources = {body};
  const tag_t feature = Linked(state);
  // The feature reaches face through a collector and not as a source, so the replacement has to
  // cover both kinds of reference.
  const tag_t collector = SC_create_collector(target_, {face});
  SC_add_selection_to_feature(feature, collector);

  // The map runs from old object to new. The feature does not use copied_face, so nothing in this
  // map applies and the call returns a code instead of throwing.
  EXPECT_EQ(IP_parms_replace_references(feature, {{copied_face, face}}), EXTRACT_ERR_NOT_MAPPED);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "replace");
  // One call moves the source from body to copy and the collected object from face to copied_face;
  // both come after the mark, so a single undo restores them.
  ASSERT_EQ(IP_parms_replace_references(feature, {{body, copy}, {face, copied_face}}), 0);
  EXPECT_EQ(IP_ask_link_sources(feature, true), std::vector<tag_t>{copy});
  EXPECT_EQ(SC_ask_collected_objects(collector), std::vector<tag_t>{copied_face});
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature), interface_object);

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(IP_ask_link_sources(feature, true), std::vector<tag_t>{body});
  EXPECT_EQ(SC_ask_collected_objects(collector), std::vector<tag_t>{face});
  // body carries no interface, so going back to it as the source also takes the interface answer
  // away.
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature), NULL_TAG);
  // TearDown does not drop undo marks, so a test that sets them does it here.
  UNDO_QK_delete_all_marks();
}

// A link's state, status and context change with the model: undo takes back a broken link, and
// a deleted linked feature comes back with all of it, whatever was asked of it while it was gone.
TEST_F(LinkedFeaturesTest, UndoTakesTheLinkStateBackWithTheModel) {
  const tag_t body = FREC_create_feature(source_, "BODY");
  const tag_t stamp = FREC_create_feature(source_, "STAMP");
  IP_linked_feature_s link;
  link.sources = {body};
  link.timestamp_feature = stamp;
  const tag_t feature = Linked(link);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t xform = XFORM_create(target_, NULL_TAG, identity);
  IP_set_xform(feature, xform);
  IP_set_link_type(feature, IP_LINK_TYPE_POSITION_DEPENDENT);
  FREC_link_facts_s facts;
  facts.parms_linked = true;
  FREC_set_link_facts(feature, facts);
  IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, true);
  // The full expected state, checked after each of the two undos: facts, mark, sources, time
  // stamp, status, type and transform must all return together.
  const auto kept = [&] {
    EXPECT_TRUE(FREC_parms_is_linked(feature));
    EXPECT_TRUE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
    EXPECT_EQ(IP_ask_link_sources(feature, true), std::vector<tag_t>{body});
    EXPECT_EQ(IP_ask_timestamp_feature(feature), stamp);
    EXPECT_EQ(IP_ask_status_of_tag(feature), IP_LINK_STATUS_OK);
    EXPECT_EQ(IP_ask_link_type(feature), IP_LINK_TYPE_POSITION_DEPENDENT);
    EXPECT_EQ(IP_ask_xform(feature), xform);
  };

  int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "break");
  // Sources, transform, facts and link mark are each changed by a separate call after the undo
  // mark, so the undo must cover every one of these stores and not only the feature's own data.
  IP_parms_disassociate(feature);
  IP_parms_settle_broken_state(feature);
  IP_set_xform(feature, NULL_TAG);
  FREC_set_link_facts(feature, {});
  IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, false);
  EXPECT_EQ(IP_ask_status_of_tag(feature), IP_LINK_STATUS_BROKEN);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  kept();

  mark = UNDO_QK_set_mark(UNDO_QK_invisible, "delete");
  OM_delete_object(TAG_ask_pointer_of_tag(feature));
  EXPECT_TRUE(IP_ask_linked_feature(feature).sources.empty());
  // A deleted feature reads as OK, the same as a healthy link, so this status does not prove that
  // the feature exists.
  EXPECT_EQ(IP_ask_status_of_tag(feature), IP_LINK_STATUS_OK);
  EXPECT_EQ(IP_ask_xform(feature), NULL_TAG);
  // A second linked feature writes to the same stores while the first is gone. Restoring the first
  // must therefore not depend on the stores having stayed as they were.
  FREC_set_link_facts(Linked(link), {});  // another link changed meanwhile
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // Confirms that the feature is back before its link is examined, because queries on a dead tag
  // return defaults instead of failing.
  ASSERT_TRUE(FREC_is_frec(feature));
  kept();
  UNDO_QK_delete_all_marks();
}

TEST_F(LinkedFeaturesTest, MakingDumbDropsTheLinkAndBreaksIt) {
  const tag_t body = FREC_create_feature(source_, "BODY");
  const tag_t optional = FREC_create_feature(source_, "OPTIONAL");
  IP_linked_feature_s link;
  link.sources = {body, optional};
  link.optional_sources = {optional};
  const tag_t feature = Linked(link);
  // The affected sources are accepted only if there is at least one and all of them are optional:
  // {optional} passes, {optional, body} fails because of body, and an empty list fails too.
  EXPECT_TRUE(IP_parms_accepts_affected_sources(feature, {optional}));
  EXPECT_FALSE(IP_parms_accepts_affected_sources(feature, {optional, body}));
  EXPECT_FALSE(IP_parms_accepts_affected_sources(feature, {}));
  EXPECT_FALSE(IP_parms_is_link_broken(feature));
  // Breaking takes two steps in this order: disassociating drops the sources, then settling brings
  // the broken state in line with the result.
  IP_parms_disassociate(feature);
  IP_parms_settle_broken_state(feature);
  EXPECT_TRUE(IP_parms_is_link_broken(feature));
  EXPECT_TRUE(IP_ask_link_sources(feature, true).empty());

  // A nonzero refusal makes disassociating throw. link still lists body and optional, so two
  // sources must remain afterwards.
  link.make_dumb_refusal = 641044;
  const tag_t refused = Linked(link);
  EXPECT_THROW(IP_parms_disassociate(refused), Kora::Error::Exception);
  EXPECT_EQ(IP_ask_link_sources(refused, true).size(), 2u);  // nothing changed
  // Settling alone does not break a link: this one still has its sources and stays unbroken.
  IP_parms_settle_broken_state(refused);
  EXPECT_FALSE(IP_parms_is_link_broken(refused));
}

TEST_F(LinkedFeaturesTest, TheDelayedUpdateSetAndTheBodiesItLoggedForAFeature) {
  const tag_t kept = FREC_create_feature(target_, "B1");
  const tag_t delayed = FREC_create_feature(target_, "B2");
  // The feature refers to both bodies, but only the one currently on the delayed-update set is
  // reported for it.
  const tag_t feature = FREC_create_feature(target_, "F", {kept, delayed});
  DUC_delay_object(delayed);
  EXPECT_TRUE(DUC_is_object_on_duc_set(delayed));
  EXPECT_EQ(FREC_ask_DUC_logged_body_eid(feature), std::vector<tag_t>{delayed});
  DUC_undelay_object(delayed);
  // The answer follows the set as it is now; nothing of the earlier delay stays with the feature.
  EXPECT_TRUE(FREC_ask_DUC_logged_body_eid(feature).empty());
  DUC_delay_object(kept);
  // Deleting an object takes it off the set without a call to DUC_undelay_object.
  OM_delete_object(TAG_ask_pointer_of_tag(kept));
  EXPECT_FALSE(DUC_is_object_on_duc_set(kept));
}

TEST_F(LinkedFeaturesTest, UpdateServicesOfTheLinkUpdate) {
  const tag_t feature = FREC_create_feature(target_, "F");
  EXPECT_FALSE(UPDATE_is_entity_logged(feature));
  UPDATE_log_entity_to_update(feature);
  EXPECT_TRUE(UPDATE_is_entity_logged(feature));

  // Refreshes are counted per entry and not per distinct object, so naming the feature twice gives
  // 2. Updates of the interface root node have their own counter.
  PN_refresh_for_objects({feature, feature});
  PN_update_product_interface_root_node_up_to_date_status();
  EXPECT_EQ(PN_ask_refresh_count(feature), 2);
  EXPECT_EQ(PN_ask_product_interface_root_node_updates(), 1);
  PN_clear_updated_objects();
  EXPECT_EQ(PN_ask_refresh_count(feature), 0);

  // A reason number is positive and stable: asking again for the same reason gives the same
  // number, and another reason gives a different one.
  const int reason = QK_REASON_ask_reason_number(26);
  EXPECT_GT(reason, 0);
  EXPECT_EQ(QK_REASON_ask_reason_number(26), reason);
  EXPECT_NE(QK_REASON_ask_reason_number(27), reason);

  CM_part_s* modelling = PART_ask_cm_part_of_part(target_);
  FREC_set_rolling_back(modelling);
  EXPECT_EQ(FREC_is_rolling_back(), modelling);
  // TearDown does not reset the part being rolled back, so it is cleared here; otherwise later
  // tests would still find it set.
  FREC_set_rolling_back(nullptr);
}

TEST_F(LinkedFeaturesTest, TheDependencyGraphRebuildsFeaturesOfItsFileHeadOnly) {
  const tag_t feature = FREC_create_feature(target_, "F");
  const tag_t elsewhere = FREC_create_feature(source_, "G");
  EXPECT_EQ(OM_ask_file_head(feature), target_);
  EXPECT_EQ(OM_ask_file_head(NULL_TAG), NULL_TAG);
  MNT_graph_update({feature}, OM_ask_file_head(feature));
  EXPECT_EQ(MNT_ask_graph_node_rebuilds(feature), 1);
  // A feature of another part, or no feature at all, rebuilds nothing.
  for (tag_t wrong : {elsewhere, target_, NULL_TAG}) {
    try {
      // feature is valid and comes first, yet its count stays at 1 after all three attempts. The
      // whole list is thus checked before anything is rebuilt, and one wrong tag stops the update.
      MNT_graph_update({feature, wrong}, target_);
      ADD_FAILURE() << "tag " << wrong << " is no feature of the file head";
    } catch (const Kora::Error::Exception& error) {
      EXPECT_EQ(error.askCode(), MNT_ERR_NOT_IN_FILE_HEAD);
    }
  }
  EXPECT_EQ(MNT_ask_graph_node_rebuilds(feature), 1);
  EXPECT_EQ(MNT_ask_graph_node_rebuilds(elsewhere), 0);
  OM_delete_object(TAG_ask_pointer_of_tag(elsewhere));
  // Once its object is deleted, a tag has no file head and reads the same as a null tag.
  EXPECT_EQ(OM_ask_file_head(elsewhere), NULL_TAG);
}

TEST(AutotestPrinting, IsOnWhileAnyClassPrintsAndPrintsStringArrays) {
  using Kora::JAM::Autotest;
  EXPECT_FALSE(JAM_test_is_printing());
  Autotest::EnableAPIPrint("QVOpen.Part");
  EXPECT_TRUE(JAM_test_is_printing());
  Autotest::DisableAPIPrint();
  // A null class name switches printing on as well, so it is no way to turn it off.
  Autotest::EnableAPIPrint(nullptr);
  EXPECT_TRUE(JAM_test_is_printing());
  // The output is compared as a whole below, so anything printed earlier has to go first.
  Autotest::ClearOutput();
  const char* values[] = {"a", "b c"};
  JAM_test_print_param_string_array(2, values, "Text", 0);
  // With a count of 0 the array may be null and prints as empty brackets. The last argument is
  // printed after the closing bracket, here 1.
  JAM_test_print_param_string_array(0, nullptr, "None", 1);
  EXPECT_EQ(Autotest::Output(), "param Text = [\"a\", \"b c\"] 0\nparam None = [] 1\n");
  // Both the switch and the collected output outlive the test unless they are reset.
  Autotest::DisableAPIPrint();
  Autotest::ClearOutput();
  EXPECT_FALSE(JAM_test_is_printing());
}

}  // namespace
