// The link update session and its entry points: instances, recording under the switches, the
// marks, the link state notification and making a linked feature dumb.
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>

#include <stdexcept>

#include "update_fixture.h"

namespace {

using namespace link_update_test;

using UpdateSessionTest = LinkUpdateTest;

TEST_F(UpdateSessionTest, InstancesAndTheInteractiveState) {
  EXPECT_EQ(UpdateUtils::GetExistingInstance(), nullptr);
  RTENV_set_env(4);
  UpdateUtils* session = UpdateUtils::Instance();
  EXPECT_TRUE(UpdateUtils::IsNotInteractive());
  EXPECT_EQ(UpdateUtils::GetExistingInstance(), session);
  RTENV_set_env(5);
  EXPECT_EQ(UpdateUtils::Instance(), session);  // every call reads the environment again
  EXPECT_FALSE(UpdateUtils::IsNotInteractive());
  EXPECT_NE(UpdateUtils::AlwaysInstance(), session);
  RTENV_set_env(0);
  UpdateUtils::Instance();
  UpdateUtils::Destroy();
  EXPECT_EQ(UpdateUtils::GetExistingInstance(), nullptr);
  EXPECT_FALSE(UpdateUtils::IsNotInteractive());
  EXPECT_NE(UpdateUtils::AlwaysInstance(), nullptr);  // the second collector outlives Destroy
}

TEST_F(UpdateSessionTest, WarningsGateEveryRecordingButInterfaceCandidates) {
  const tag_t pi = Interface("Face", PROD_INT_SUPPRESSED, PROD_INT_SUPPRESSED);
  const tag_t link = Linked({});
  EXPECT_TRUE(UpdateUtils::EnableUpdateLinkWarnings(false));  // the previous state
  EXPECT_FALSE(UpdateUtils::IsUpdateLinkWarningsEnabled());
  UpdateUtils& s = Session();
  s.AddCandidate(pi);
  s.AddCandidate(link);  // not an interface
  s.AddLinkWithDeletedAtTimestamp(link);
  s.AddBrokenLinksInERS(link);
  s.AddBrokenLinksInKDPD(link);
  s.AddSketchDeleteCandidate(link);
  EXPECT_EQ(s.Candidates(), UpdateUtils::TagList{pi});
  EXPECT_EQ(s.CandidateStatuses(), std::vector<int32_t>{PROD_INT_SUPPRESSED});  // the stored status
  EXPECT_FALSE(s.WasReportGiven());

  // Inside a delayed-update session the warnings cannot be switched off.
  Assy_Linkra_DUCUpdateSessionStart();
  EXPECT_FALSE(UpdateUtils::EnableUpdateLinkWarnings(false));
  EXPECT_TRUE(UpdateUtils::IsUpdateLinkWarningsEnabled());
  Assy_Linkra_DUCUpdateSessionComplete();

  // A null tag is kept by the time-stamp list, yet no query counts it.
  s.AddLinkWithDeletedAtTimestamp(NULL_TAG);
  EXPECT_EQ(s.LinksWithDeletedAtTimestamp().size(), 1u);
  EXPECT_FALSE(s.WasTimestampRemoved());
  s.AddBrokenLinksInERS(NULL_TAG);
  EXPECT_FALSE(s.HaveBrokenLinksInERS());
  s.AddBrokenLinksInKDPD(link);
  EXPECT_TRUE(s.HaveBrokenLinksInKDPD());
  EXPECT_TRUE(s.WasReportGiven());
}

TEST_F(UpdateSessionTest, MarksStartAsAFreshUpdateWants) {
  UpdateUtils& s = Session();
  // Interface changes are approved until a caller asks for them to be told.
  EXPECT_TRUE(s.IsUserApproved());
  s.ClearUserApproved();
  EXPECT_FALSE(s.IsUserApproved());
  s.UserApproved();
  EXPECT_TRUE(s.IsUserApproved());
  EXPECT_FALSE(s.HasUserApprovedDelete());
  EXPECT_TRUE(s.DisableSectionCleanoutOnBrokenLink());
  EXPECT_FALSE(s.CleanoutSectionOnBrokenLink());
  EXPECT_FALSE(s.DisableSectionCleanoutOnBrokenLink());
  EXPECT_FALSE(s.ShouldDestroyOnUpdateEnd());
}

TEST_F(UpdateSessionTest, LinkCandidatesAreLiveUnbrokenInterpartFeaturesOfLoadedParts) {
  UpdateUtils& s = Session();
  const tag_t good = Linked({});
  const tag_t hidden = Linked({});
  FREC_link_facts_s facts = FREC_ask_link_facts(hidden);
  facts.browse_hidden = true;
  FREC_set_link_facts(hidden, facts);
  const tag_t broken = Linked({});
  IP_set_status_of_tag(broken, IP_LINK_STATUS_NEWLY_BROKEN);
  const tag_t local = FREC_create_feature(target_, "LOCAL");
  FREC_create_parms_of_class(local, Kora::EXTRACT_parmsClassId);
  const tag_t unparametered = FREC_create_feature(target_, "BARE");
  FREC_link_facts_s interpart;
  interpart.interpart = true;
  FREC_set_link_facts(unparametered, interpart);
  for (tag_t feature : {good, hidden, broken, local, unparametered, NULL_TAG, source_}) s.AddLinkCandidate(feature);
  EXPECT_EQ(s.LinkCandidates(), UpdateUtils::TagList{good});

  PART_set_fully_loaded(target_, false);
  s.AddLinkCandidate(good);
  EXPECT_EQ(s.LinkCandidates().size(), 1u);
}

void CountReason26(int, const void* data, void* client) {
  *static_cast<tag_t*>(client) = *static_cast<const tag_t*>(data);
}

TEST_F(UpdateSessionTest, ATimeStampedLinkLoggedForUpdateLosesItsSuppressedSourceMark) {
  ListenToLinkStateChanges();
  tag_t told = NULL_TAG;
  const CALLBACK_registered_fn_s registration =
      CALLBACK_add_function(QK_REASON_ask_reason_number(26), CountReason26, &told);
  IP_linked_feature_s link;
  link.sources = {Source()};
  link.timestamp_feature = Source("TIMESTAMP");
  const tag_t feature = Linked(link);
  IP_set_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE, true);

  Session().AddLinkCandidate(feature);  // not logged for update: the mark stays
  EXPECT_TRUE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
  UPDATE_log_entity_to_update(feature);
  Session().AddLinkCandidate(feature);
  EXPECT_FALSE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
  EXPECT_EQ(told, feature);
  EXPECT_EQ(NotifiedParts(), std::vector<tag_t>{target_});
  EXPECT_EQ(Session().LinkCandidates().size(), 2u);  // duplicates stay until processing
  CALLBACK_remove_function(registration);
}

TEST_F(UpdateSessionTest, DeletedSourcesAreRecordedUnlessTheParametersSettleThem) {
  enum Mirror { kNoMirror, kKeptMirror, kDeletedMirror };
  struct Case {
    const char* what;
    void (*adjust)(IP_linked_feature_s&);
    Mirror mirror;
    bool check;
    bool recorded;
  };
  const Case cases[] = {
      {"plain link", [](IP_linked_feature_s&) {}, kNoMirror, true, true},
      {"parameters handle it", [](IP_linked_feature_s& l) { l.handles_deleted_source = true; }, kNoMirror, true, false},
      {"unchecked", [](IP_linked_feature_s& l) { l.handles_deleted_source = true; }, kNoMirror, false, true},
      {"broken linked mirror is deleted", [](IP_linked_feature_s&) {}, kDeletedMirror, true, false},
      {"kept linked mirror", [](IP_linked_feature_s&) {}, kKeptMirror, true, true},
      {"taken by the extract collector", [](IP_linked_feature_s& l) { l.extract_collector = true; }, kNoMirror, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IP_linked_feature_s link;
    c.adjust(link);
    const tag_t feature = Linked(link);
    if (c.mirror != kNoMirror)
      Kora::Part::LinkedMirrorData::Create(feature, NULL_TAG, NULL_TAG, c.mirror == kDeletedMirror);
    Session().AddLinkWithDeletedSourceWithOption(feature, c.check);
    EXPECT_EQ(Session().HaveLinksWithDeletedSource(), c.recorded);
    UpdateUtils::Destroy();
  }
  // Not a link at all.
  Session().AddLinkWithDeletedSource(Source());
  EXPECT_FALSE(Session().HaveLinksWithDeletedSource());
}

TEST_F(UpdateSessionTest, ASketchDeleteRecordsThePublishingInterface) {
  const tag_t curve = Source("CURVE");
  const tag_t pi = Interface("Curve PI", PROD_INT_ACTIVE, PROD_INT_ACTIVE);
  interfaces_.all[pi].published = curve;
  Session().AddSketchDeleteCandidate(Source("UNPUBLISHED"));
  Session().AddSketchDeleteCandidate(curve);
  EXPECT_EQ(Session().SketchDeleteInterfaces(), UpdateUtils::TagList{pi});
}

TEST_F(UpdateSessionTest, DelayedUpdateOnEditFollowsTheSessionModelingPreferences) {
  EXPECT_FALSE(UpdateUtils::IsEduEnabled());  // no preferences registered
  TestPreferences preferences;
  const Kora::JAM::ClassInitializer registration("QVOpen.Preferences.SessionModeling", &preferences, &preferences);
  EXPECT_FALSE(UpdateUtils::IsEduEnabled());
  preferences.second = true;
  EXPECT_TRUE(UpdateUtils::IsEduEnabled());
  preferences.first = true;
  preferences.second = false;
  EXPECT_TRUE(UpdateUtils::IsEduEnabled());
}

void CountCall(int, const void*, void* client) { ++*static_cast<int*>(client); }

TEST_F(UpdateSessionTest, UpdateEndCallbacksShareOneReason) {
  int calls = 0;
  const CALLBACK_registered_fn_s first = UpdateUtils::AddUpdateEndCB(CountCall, &calls);
  const CALLBACK_registered_fn_s second = UpdateUtils::AddUpdateEndCB(CountCall, &calls);
  EXPECT_EQ(first.reason, CALLBACK_ask_reason_number("QKII: assy update end"));
  EXPECT_EQ(first.reason, second.reason);
  UpdateUtils::NotifyOfUpdateEnd();
  EXPECT_EQ(calls, 2);
  CALLBACK_remove_function(first);
  CALLBACK_remove_function(second);
}

void OtherAlert(std::vector<std::string>&) {}

TEST_F(UpdateSessionTest, TheLinkAlertCallbackIsTheLastRegistered) {
  Assy_Linkra_RegisterLinkAlertCB(RecordAlert);
  Assy_Linkra_RegisterLinkAlertCB(OtherAlert);
  EXPECT_EQ(Assy_Linkra_GetLinkAlertCB(), &OtherAlert);
  Assy_Linkra_RegisterLinkAlertCB(nullptr);
  EXPECT_EQ(Assy_Linkra_GetLinkAlertCB(), nullptr);
}

TEST_F(UpdateSessionTest, TargetPartsAreToldOnceEachInTagOrderWhenFullyLoaded) {
  ListenToLinkStateChanges();
  const tag_t source_expression = EXP_create_number_expression(source_, "length=10", {});
  const tag_t partial = PART_create("partial", PART_UNITS_MM);
  const tag_t other = PART_create("other", PART_UNITS_MM);
  IP_linked_feature_s link;
  link.sources = {Source()};
  Linked(link);  // in target_
  EXP_kf_create_interpart_exp(target_, "copied", source_expression);
  EXP_kf_create_interpart_exp(other, "copied", source_expression);
  EXP_kf_create_interpart_exp(partial, "copied", source_expression);
  PART_set_fully_loaded(partial, false);

  UPDATE_UTILS_notify_of_link_state_change_in_target_parts(source_);
  EXPECT_EQ(NotifiedParts(), (std::vector<tag_t>{target_, other}));
  NotifiedParts().clear();
  UPDATE_UTILS_notify_of_link_state_change_in_target_parts(target_);  // nothing takes data from it
  EXPECT_TRUE(NotifiedParts().empty());
}

TEST_F(UpdateSessionTest, MakingALinkDumbSettlesItsDelayedObjects) {
  const tag_t body = Source("BODY");
  IP_linked_feature_s link;
  link.sources = {body};
  const tag_t feature = FREC_create_feature(target_, "EXTRACT", {FREC_create_feature(target_, "B")});
  FREC_create_parms_of_class(feature, Kora::EXTRBDY_feature_parmsClassId);
  IP_set_linked_feature(feature, link);
  const tag_t logged_body = FREC_ask_bodies(feature).front();
  DUC_delay_object(logged_body);
  DUC_delay_object(feature);
  DUC_set_object_out_of_date(feature, true);
  const tag_t other = Linked({});

  int32_t code = 77;
  EXPECT_TRUE(Assy_Linkra_MakeExtractOrLinkDumb(FREC_ask_record(feature), code));
  EXPECT_EQ(code, 77);  // untouched on success
  EXPECT_FALSE(DUC_is_object_on_duc_set(logged_body));
  EXPECT_FALSE(DUC_is_object_on_duc_set(feature));
  EXPECT_FALSE(DUC_is_object_out_of_date(feature));
  EXPECT_TRUE(IP_ask_linked_feature(feature).sources.empty());
  EXPECT_EQ(PN_ask_updated_objects(), std::vector<tag_t>{feature});
  EXPECT_TRUE(PART_ask_modified(target_));
  EXPECT_EQ(MNT_ask_graph_node_rebuilds(feature), 1);  // its own node of the dependency graph alone
  EXPECT_EQ(MNT_ask_graph_node_rebuilds(other), 0);

  // The approval covers the feature made dumb, not every link broken later in the same update.
  UpdateUtils& s = Session();
  EXPECT_FALSE(s.HasUserApprovedDelete());
  s.AddLinkWithDeletedSource(feature);
  EXPECT_FALSE(s.HaveLinksWithDeletedSource());
  s.AddLinkWithDeletedSource(other);
  EXPECT_EQ(s.LinksWithDeletedSource(), UpdateUtils::TagList{other});
}

TEST_F(UpdateSessionTest, AFailedDumbLinkKeepsTheSessionAndWithdrawsOnlyItsApproval) {
  const tag_t pi = Interface("Face", PROD_INT_ACTIVE, PROD_INT_SUPPRESSED);
  Session().AddCandidate(pi);
  IP_linked_feature_s refused;
  refused.make_dumb_refusal = ASSY_LINKRA_PROMOTION_DUMB_REFUSED;
  const tag_t promotion = Linked(refused, Kora::PROM_feature_parmsClassId);
  const tag_t extract = Linked(refused);

  int32_t code = 0;
  EXPECT_FALSE(Assy_Linkra_MakeExtractOrLinkDumb(FREC_ask_record(promotion), code));
  EXPECT_EQ(code, ASSY_LINKRA_PROMOTION_DUMB_REFUSED);
  ASSERT_NE(UpdateUtils::GetExistingInstance(), nullptr);
  EXPECT_EQ(Session().Candidates(), UpdateUtils::TagList{pi});
  EXPECT_FALSE(Session().IsDeleteApproved(promotion));

  // On other parameters the failure goes on to the caller, the session still intact.
  code = 0;
  try {
    Assy_Linkra_MakeExtractOrLinkDumb(FREC_ask_record(extract), code);
    ADD_FAILURE() << "the refusal was absorbed";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), ASSY_LINKRA_PROMOTION_DUMB_REFUSED);
    ASSERT_FALSE(error.askSourcePlaces().empty());
    EXPECT_EQ(error.askSourcePlaces().back().file, "Assy_Linkra_UpdateUtils");
  }
  EXPECT_EQ(code, ASSY_LINKRA_PROMOTION_DUMB_REFUSED);
  EXPECT_EQ(Session().Candidates(), UpdateUtils::TagList{pi});
  EXPECT_FALSE(Session().IsDeleteApproved(extract));

  // A feature already approved keeps its approval through a failure of its own.
  Session().ApproveDeleteOf(promotion);
  Assy_Linkra_MakeExtractOrLinkDumb(FREC_ask_record(promotion), code);
  EXPECT_TRUE(Session().IsDeleteApproved(promotion));
}

TEST_F(UpdateSessionTest, NothingIsMadeDumbWithoutParameters) {
  const tag_t bare = FREC_create_feature(target_, "BARE");
  int32_t code = 0;
  EXPECT_FALSE(Assy_Linkra_MakeExtractOrLinkDumb(FREC_ask_record(bare), code));
  EXPECT_EQ(code, FREC_ERR_NO_PARMS);
  code = 0;
  EXPECT_FALSE(Assy_Linkra_MakeExtractOrLinkDumb(nullptr, code));
  EXPECT_EQ(code, FREC_ERR_NO_PARMS);
  EXPECT_EQ(UpdateUtils::GetExistingInstance(), nullptr);  // no session was started for it
}

}  // namespace
