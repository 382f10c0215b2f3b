// Status tests of link sources: suppressed and consumed solids, bodies, curves and groups told as
// product interface statuses, unloaded source parts, missing source part files with the file
// answers kept in managed mode, and the out-of-date links of a part.
#include <gemkor/ki_closest_approach.h>
#include <gemkor/qw_geom.h>
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/curve_entities.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_faces.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/ip_links.h>
#include <kora/link_source_states.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/qkmgr_files.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <support/group_support.h>
#include <support/solids_fixture.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

// Cross-checks the two answers of one call: the returned bool must be true exactly when the status
// is neither active nor STATUS_PART_NOT_LOADED. PROD_INT_MODELED_AWAY needs true, an unloaded part
// needs false. A mismatch is reported here, while the caller compares the status alone.
PROD_INT_status_t Status(tag_t object, InfoUtils::CheckType check = InfoUtils::CHECK_OBJECT,
                         InfoUtils::StatusCache* cache = nullptr) {
  // Starts as active, so a call that leaves the output untouched reads as active and must also
  // have answered false.
  PROD_INT_status_t status = PROD_INT_ACTIVE;
  const bool answer = InfoUtils::DetermineIfSuppressedOrConsumed(object, check, &status, cache);
  EXPECT_EQ(answer, status != PROD_INT_ACTIVE && status != InfoUtils::STATUS_PART_NOT_LOADED);
  return status;
}

// Product interfaces whose status the test sets.
class TestInterfaces : public ProductInterfaceServices {
 public:
  // The overrides read public fields, so a test can change the answer between calls while the
  // object stays registered.
  int DetermineAndSetStatus(tag_t, bool) const override { return status; }
  tag_t AskExtractFeatureTag(tag_t, bool) const override { return extract; }
  int status = PROD_INT_ACTIVE;
  tag_t extract = NULL_TAG;
};

class SourceStatusTest : public solids_fixture::SolidsTest {
 protected:
  // The link, source-state and out-of-date tables live outside the fixture and outlast a test, so
  // they are emptied here as well as in TearDown. The base goes first because it provides the part
  // the tests build in.
  void SetUp() override {
    SolidsTest::SetUp();
    IP_reset();
    IP_reset_link_sources();
    IP_reset_linked_features();
    LINK_SOURCE_STATES_reset();
    DUC_reset();
    InfoUtils::ClearFileExistenceCache();
  }
  void TearDown() override {
    // A test registers an interfaces object that is local to its body and already destroyed at
    // this point. The registration has to go before the resets below run.
    RegisterProductInterfaceServices(nullptr);
    // Tests that switch managed mode on leave it on and rely on this line to switch it off.
    RTENV_set_qkmanager_active(false);
    InfoUtils::ClearFileExistenceCache();
    LINK_SOURCE_STATES_reset();
    IP_reset_linked_features();
    IP_reset_link_sources();
    IP_reset();
    DUC_reset();
    SolidsTest::TearDown();
  }
  // A block body made by a feature, whose faces name that feature through their labels.
  void MakeBlockFeature() {
    solids_ = MakeSolids(MakeBlock(), 1);
    feature_ = FREC_create_feature(part_, "BLOCK(1)", {solids_.body});
    BREF_create_bref(feature_, NULL_TAG, solids_.kernel_body);
    // One label is shared by the whole block. Each face refers to it, which is how a lone face
    // leads back to feature_.
    const tag_t label = FREF_create_face_label(part_);
    FREF_set_feature_of_label(label, feature_);
    const std::vector<int> kernel_faces = KernelFaces(solids_.kernel_body);
    // Pairs kernel face i with part face i, so both lists must be in the same order and the kernel
    // list at least as long.
    for (size_t i = 0; i < solids_.faces.size(); ++i) FREF_create_fref(kernel_faces[i], solids_.faces[i], label);
  }
  // A linked feature of another part taking data from the sources.
  tag_t LinkedFeature(tag_t part, const std::vector<tag_t>& sources) {
    const tag_t linked = FREC_create_feature(part, "LINKED_BODY(2)");
    FREC_create_parms_of_class(linked, Kora::EXTRBDY_feature_parmsClassId);
    // Both facts are set to make the feature count as an inter-part link. Putting the default
    // facts back turns it into an ordinary feature, as the test of suppressed sources does.
    FREC_link_facts_s facts;
    facts.interpart = true;
    facts.parms_linked = true;
    FREC_set_link_facts(linked, facts);
    IP_set_link_sources(linked, sources);
    return linked;
  }
  // A stub for a source in the part file of the group (not loaded).
  static tag_t Stub(const char* root_object_group) {
    // The stub is created under no part. The object group name set next is what ties it to a file,
    // and that name is what the missing-file checks look up.
    const tag_t stub = OM_ask_object_tag(OM_create_stub(NULL_TAG));
    OM_set_root_object_group_of_stub(stub, root_object_group);
    return stub;
  }
  static tag_t OtherPart(const char* name) { return PART_create(name, PART_UNITS_MM); }

  solids_fixture::SolidEntities solids_;
  tag_t feature_ = NULL_TAG;
};

TEST_F(SourceStatusTest, SolidsOfASuppressedOrConsumingFeature) {
  MakeBlockFeature();
  const tag_t face = solids_.faces[0];
  const tag_t consumed_face = solids_.faces[1];
  // Sleep is how these tests express consumption: the entity still exists but no longer takes part
  // in the model.
  RM_set_sleep_state(consumed_face, true);  // consumed by a later boolean
  EXPECT_EQ(Status(face), PROD_INT_ACTIVE);
  EXPECT_EQ(Status(solids_.body), PROD_INT_ACTIVE);
  EXPECT_EQ(Status(consumed_face), PROD_INT_MODELED_AWAY);

  SUP_set_suppress_flag(feature_, 1);
  EXPECT_EQ(Status(face), PROD_INT_SUPPRESSED);
  EXPECT_EQ(Status(solids_.body), PROD_INT_SUPPRESSED);
  // Only faces were given references in MakeBlockFeature, so an edge has none of its own to answer
  // from.
  EXPECT_EQ(Status(solids_.edges[0]), PROD_INT_SUPPRESSED);  // through the feature of its faces
  // The plain suppress flag from above is still set, so this also shows that order suppression
  // wins when both apply.
  SUP_set_insert_mode_suppressed_frec(feature_, true);
  EXPECT_EQ(Status(face), PROD_INT_ORDER_SUPPRESSED);
  EXPECT_EQ(Status(feature_), PROD_INT_ORDER_SUPPRESSED);  // the feature itself
}

TEST_F(SourceStatusTest, CacheAnswersFinalStatusesButNeverTheUnloadedOne) {
  InfoUtils::StatusCache cache;
  // A null tag is an orphan rather than an error, and that answer is stored under the null key
  // like any other.
  EXPECT_EQ(Status(NULL_TAG, InfoUtils::CHECK_OBJECT, &cache), PROD_INT_ORPHAN);
  EXPECT_EQ(cache.at(NULL_TAG), PROD_INT_ORPHAN);

  MakeBlockFeature();
  // The planted status contradicts the block, which is not suppressed. Getting it back proves that
  // the cache was read and the face was not.
  cache[solids_.faces[0]] = PROD_INT_SUPPRESSED;  // a cached object is not examined again
  EXPECT_EQ(Status(solids_.faces[0], InfoUtils::CHECK_OBJECT, &cache), PROD_INT_SUPPRESSED);
  EXPECT_EQ(Status(solids_.faces[2], InfoUtils::CHECK_OBJECT, &cache), PROD_INT_ACTIVE);
  EXPECT_EQ(cache.at(solids_.faces[2]), PROD_INT_ACTIVE);

  const tag_t partial = OtherPart("partial");
  const tag_t expression = EXP_create_number_expression(partial, "x=1", {});
  // The expression was created while the part was fully loaded. Only the load state changes, so
  // the tag itself stays valid.
  PART_set_fully_loaded(partial, false);
  // The cache holds three entries here: the null tag, faces[0] and faces[2]. It must still hold
  // three after both unloaded queries. A cached object is not examined again, so a stored unloaded
  // answer would outlive the loading of its part.
  const size_t before = cache.size();
  EXPECT_EQ(Status(expression, InfoUtils::CHECK_OBJECT, &cache), InfoUtils::STATUS_PART_NOT_LOADED);
  EXPECT_EQ(cache.size(), before);
  // The second way to be unloaded: a stub for an object whose part is absent, as opposed to a real
  // object in a partly loaded part.
  EXPECT_EQ(Status(Stub("elsewhere.prt"), InfoUtils::CHECK_OBJECT, &cache), InfoUtils::STATUS_PART_NOT_LOADED);
  EXPECT_EQ(cache.size(), before);
}

TEST_F(SourceStatusTest, BodiesAndCurvesOfFeaturesAndGroups) {
  MakeBlockFeature();
  const tag_t empty_feature = FREC_create_feature(part_, "EMPTY(2)");
  const tag_t curve_record = FREC_create_feature(part_, "CURVES(3)");
  FREC_history_facts_s not_proper;
  // With feature_proper false the record is judged by its curves and points. The same check on
  // feature_ below, which keeps the default facts, answers active although it has no curves.
  not_proper.feature_proper = false;
  FREC_set_history_facts(curve_record, not_proper);
  const tag_t empty_group = MakeGroup(part_, "EMPTY");
  const tag_t body_group = MakeGroup(part_, "BODIES");
  GROUP_add_member(body_group, solids_.body);

  EXPECT_EQ(Status(feature_, InfoUtils::CHECK_BODIES), PROD_INT_ACTIVE);
  // Having no body at all gives the same status as having only consumed ones.
  EXPECT_EQ(Status(empty_feature, InfoUtils::CHECK_BODIES), PROD_INT_MODELED_AWAY);
  EXPECT_EQ(Status(curve_record, InfoUtils::CHECK_CURVES), PROD_INT_MODELED_AWAY);  // neither curves nor points
  EXPECT_EQ(Status(feature_, InfoUtils::CHECK_CURVES), PROD_INT_ACTIVE);  // a feature proper: not judged by curves
  EXPECT_EQ(Status(empty_group, InfoUtils::CHECK_BODIES), PROD_INT_MODELED_AWAY);
  EXPECT_EQ(Status(empty_group, InfoUtils::CHECK_CURVES), PROD_INT_MODELED_AWAY);
  EXPECT_EQ(Status(body_group, InfoUtils::CHECK_BODIES), PROD_INT_ACTIVE);

  // The curves and points a feature also refers to are no bodies of it.
  const double origin[3] = {0, 0, 0}, end[3] = {10, 0, 0};
  // The line comes first in the object list and the body is shared with feature_, so the body
  // check has to look past the curve to find it.
  const tag_t sketched = FREC_create_feature(part_, "EXTRUDE(4)", {CURVE_create_line(part_, origin, end), solids_.body});
  EXPECT_EQ(Status(sketched, InfoUtils::CHECK_BODIES), PROD_INT_ACTIVE);

  // One sleeping body changes three answers, since the two features and the group all refer to it.
  // The line of the extrude is still awake, which shows that a live curve does not keep the body
  // check active.
  RM_set_sleep_state(solids_.body, true);  // every body consumed
  EXPECT_EQ(Status(feature_, InfoUtils::CHECK_BODIES), PROD_INT_MODELED_AWAY);
  EXPECT_EQ(Status(sketched, InfoUtils::CHECK_BODIES), PROD_INT_MODELED_AWAY);
  EXPECT_EQ(Status(body_group, InfoUtils::CHECK_BODIES), PROD_INT_MODELED_AWAY);
}

TEST_F(SourceStatusTest, ABodyTheKernelReducedToAPointIsConsumed) {
  int minimum = 0;
  {
    // Kernel objects are created in the partition of the part while this scope is open. It closes
    // before MakeSolids wraps the result, so minimum is declared outside the block.
    Kora::Part::KernelPartitionScope scope(part_);
    const QW_VECTOR_s at{{0, 0, 0}};
    int point = 0;
    ASSERT_EQ(QW_POINT_create(&at, &point), QW_ERROR_no_errors);
    ASSERT_EQ(QW_POINT_make_minimum_body(point, &minimum), QW_ERROR_no_errors);
  }
  // No sleep state is set on this body, so the modeled-away answer must come from its kernel
  // geometry.
  const solids_fixture::SolidEntities reduced = MakeSolids(minimum, 2);
  EXPECT_EQ(Status(reduced.body), PROD_INT_MODELED_AWAY);
  // The counterpart: an ordinary block made through the same helper stays active, so the helper is
  // not what causes the status above.
  EXPECT_EQ(Status(MakeSolids(MakeBlock(), 3).body), PROD_INT_ACTIVE);
}

TEST_F(SourceStatusTest, CurvesThenPointsDecideACurveRecord) {
  const double origin[3] = {0, 0, 0}, end[3] = {10, 0, 0};
  const tag_t line = CURVE_create_line(part_, origin, end);
  const tag_t asleep = CURVE_create_line(part_, end, origin);
  RM_set_sleep_state(asleep, true);
  const tag_t point = POINT_create(part_, origin);
  FREC_history_facts_s not_proper;
  // Needed for the cases below to mean anything: a feature proper would answer active whatever its
  // curves are.
  not_proper.feature_proper = false;
  struct Case {
    const char* what;
    std::vector<tag_t> objects;
    PROD_INT_status_t status;
  };
  // The cases fix the order of the search. A live curve settles it, and otherwise the points are
  // asked. In the last case the asleep curve does not decide against the record, because the point
  // is still live.
  const Case cases[] = {{"a live curve", {line}, PROD_INT_ACTIVE},
                        {"only an asleep curve", {asleep}, PROD_INT_MODELED_AWAY},
                        {"a point without curves", {point}, PROD_INT_ACTIVE},
                        {"an asleep curve and a live point", {asleep, point}, PROD_INT_ACTIVE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t record = FREC_create_feature(part_, "CURVES(5)", c.objects);
    FREC_set_history_facts(record, not_proper);
    EXPECT_EQ(Status(record, InfoUtils::CHECK_CURVES), c.status);
  }
  const tag_t curves = MakeGroup(part_, "CURVES");
  GROUP_add_member(curves, asleep);
  EXPECT_EQ(Status(curves, InfoUtils::CHECK_CURVES), PROD_INT_MODELED_AWAY);  // asleep curves are not asked
  // The asleep curve stays in the group, so one live curve among consumed ones is enough for
  // active.
  GROUP_add_member(curves, line);
  EXPECT_EQ(Status(curves, InfoUtils::CHECK_CURVES), PROD_INT_ACTIVE);
}

TEST_F(SourceStatusTest, SuppressedOrConsumedSourcesOfALinkedFeature) {
  MakeBlockFeature();
  const tag_t target = OtherPart("target");
  // The unloaded stub stands before the face on purpose. Once the face is asleep the answer must
  // turn true, which requires the scan to go on past a source it cannot judge.
  const tag_t linked = LinkedFeature(target, {Stub("gone.prt"), solids_.faces[0]});
  EXPECT_FALSE(InfoUtils::HasSuppressedOrConsumedSource(TAG_ask_pointer_of_tag(linked)));
  RM_set_sleep_state(solids_.faces[0], true);
  EXPECT_TRUE(InfoUtils::HasSuppressedOrConsumedSource(TAG_ask_pointer_of_tag(linked)));

  // A source whose part is not loaded does not count.
  const tag_t only_unloaded = LinkedFeature(target, {Stub("gone.prt")});
  EXPECT_FALSE(InfoUtils::HasSuppressedOrConsumedSource(TAG_ask_pointer_of_tag(only_unloaded)));
  EXPECT_FALSE(InfoUtils::HasSuppressedOrConsumedSource(nullptr));
  // Default facts clear both link flags. The sources are still recorded and the face is still
  // asleep, so only the lost link status can make the answer false.
  FREC_set_link_facts(linked, FREC_link_facts_s{});  // no longer inter-part
  EXPECT_FALSE(InfoUtils::HasSuppressedOrConsumedSource(TAG_ask_pointer_of_tag(linked)));
}

TEST_F(SourceStatusTest, UnloadedSourcePartsOfLinkedFeaturesAndFeatureGroups) {
  const tag_t partial = OtherPart("partial");
  const tag_t source = EXP_create_number_expression(partial, "x=1", {});
  PART_set_fully_loaded(partial, false);
  const tag_t target = OtherPart("target");
  const tag_t linked = LinkedFeature(target, {source});

  // A non-null starting value, so that the checks below notice if the output is not written.
  tag_t first = 99;
  // The partly loaded part is not counted as unloaded here, yet it is handed back through the
  // output. The strict call below answers true and has to clear the same variable.
  EXPECT_FALSE(InfoUtils::IsAnySourcePartUnloaded(linked, false, &first));
  EXPECT_EQ(first, partial);
  EXPECT_TRUE(InfoUtils::IsAnySourcePartUnloaded(linked, true, &first));  // partly loaded counts
  EXPECT_EQ(first, NULL_TAG);

  const tag_t unloaded = LinkedFeature(target, {Stub("gone.prt")});
  // The output is optional: a null pointer is accepted.
  EXPECT_TRUE(InfoUtils::IsAnySourcePartUnloaded(unloaded, false, nullptr));
  IP_set_status_of_tag(unloaded, IP_LINK_STATUS_BROKEN);  // a broken link has no sources to load
  EXPECT_FALSE(InfoUtils::IsAnySourcePartUnloaded(unloaded, false, nullptr));
  // Restored because the group search below needs this link to report an unloaded source again.
  IP_set_status_of_tag(unloaded, IP_LINK_STATUS_OK);

  const tag_t plain = FREC_create_feature(target, "PLAIN(5)");
  const tag_t inner = FSET_create_feature_group(target, "INNER", {unloaded});
  // Nested on purpose: outer holds plain and inner, and inner holds the link. The search must pass
  // over the ordinary feature, descend one level, and report the link itself instead of the group
  // that contains it.
  const tag_t outer = FSET_create_feature_group(target, "OUTER", {plain, inner});
  tag_t member = NULL_TAG;
  EXPECT_TRUE(InfoUtils::IsAnySourcePartUnloadedOfMemberFrecOfFeatureGroup(outer, &member, false));
  EXPECT_EQ(member, unloaded);

  // A feature that is no group breaks the precondition. At the checking level in force here that
  // throws, and at level 0 the same call answers false with a null member.
  EXPECT_THROW(InfoUtils::IsAnySourcePartUnloadedOfMemberFrecOfFeatureGroup(plain, &member, false),
               Kora::Error::Exception);
  MACH__checking_level = 0;
  EXPECT_FALSE(InfoUtils::IsAnySourcePartUnloadedOfMemberFrecOfFeatureGroup(plain, &member, false));
  EXPECT_EQ(member, NULL_TAG);
}

TEST_F(SourceStatusTest, MissingSourcePartFilesAreTestedOnceAndKeptInManagedModeUntilAPartOpensOrIsSaved) {
  const tag_t target = OtherPart("target");
  // The stubs carry bare file names, which are found beside the part that holds the links. Without
  // this file name there would be no directory to look in.
  PART_set_filename_of_part(target, (dir_ + "/target.prt").c_str());
  std::ofstream(dir_ + "/present.prt") << "part";
  const tag_t first = LinkedFeature(target, {Stub("missing.prt")});
  const tag_t second = LinkedFeature(target, {Stub("present.prt"), Stub("missing.prt")});
  const tag_t present = LinkedFeature(target, {Stub("present.prt")});
  const tag_t unlinked = FREC_create_feature(target, "PLAIN(9)");
  // The null tag gets no entry in the results, while the unlinked feature gets one that says
  // false.
  const std::set<tag_t> objects{NULL_TAG, first, second, present, unlinked};

  // The stale entry must be gone afterwards, which shows that the results are replaced and not
  // added to.
  InfoUtils::ObjectResults results{{12345, true}};
  const int tests_before = PART_ask_exists_on_disk_count();
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing(objects, results));
  // The three links hold four stubs but name two different files, so two disk tests are enough:
  // one for missing.prt and one for present.prt.
  EXPECT_EQ(PART_ask_exists_on_disk_count() - tests_before, 2);  // each file once
  const InfoUtils::ObjectResults expected{{first, true}, {second, true}, {present, false}, {unlinked, false}};
  EXPECT_EQ(results, expected);
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing(objects, results));
  EXPECT_EQ(PART_ask_exists_on_disk_count() - tests_before, 4);  // native mode keeps nothing

  RTENV_set_qkmanager_active(true);
  // The first managed call fills the kept answers. The counter is read after it, so the comparison
  // below covers the repeat call alone.
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing(objects, results));
  const int kept = PART_ask_exists_on_disk_count();
  std::ofstream(dir_ + "/missing.prt") << "part";  // the file arrives
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing(objects, results));
  EXPECT_EQ(PART_ask_exists_on_disk_count(), kept);  // answered from the kept answers

  // Opening a part empties the kept answers, so the new file is seen.
  tag_t opened = target;
  // Runs the callbacks of a completed open directly, without opening a part. They receive the
  // address of a tag, hence the local variable.
  CALLBACK_call_list(PART_open_complete_reason, &opened);
  EXPECT_FALSE(InfoUtils::HasSourcePartFileMissing(objects, results));
  // Both files are tested again, not just the one that changed: the kept answers are dropped as a
  // whole.
  EXPECT_EQ(PART_ask_exists_on_disk_count() - kept, 2);
  EXPECT_FALSE(results.at(first));

  // So does opening objects as parts of their own.
  std::remove((dir_ + "/missing.prt").c_str());
  // The file has been removed again, but the kept answer still says present until the next
  // callback list runs.
  EXPECT_FALSE(InfoUtils::HasSourcePartFileMissing(objects, results));
  const PART_open_as_part_data_s opened_as_part{target, target, nullptr};
  // The callbacks take a different argument type from those of a plain open, so this path needs
  // its own check.
  CALLBACK_call_list(PART_open_as_part_reason, &opened_as_part);
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing(objects, results));
  EXPECT_TRUE(results.at(first));

  // And so does saving a part: the file a save writes may be the one a link was missing.
  std::ofstream(dir_ + "/missing.prt") << "part";
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing(objects, results));
  // A real save this time, not a direct run of callbacks. It writes target.prt and not
  // missing.prt, so saving any part has to empty the kept answers.
  ASSERT_EQ(PART_save(target, (dir_ + "/target.prt").c_str()), 0);
  EXPECT_FALSE(InfoUtils::HasSourcePartFileMissing(objects, results));
  EXPECT_FALSE(results.at(first));
}

TEST_F(SourceStatusTest, ManagedSourcePartFilesAreTheOnesDataManagementHolds) {
  RTENV_set_qkmanager_active(true);
  // Nothing is written to disk in this test. In managed mode the registered name decides, so
  // @DB/100/A is present and @DB/300/A is missing.
  QKMGR_add_database_file("@DB/100/A");
  const tag_t target = OtherPart("target");
  PART_set_filename_of_part(target, "@DB/200/A");
  const tag_t held = LinkedFeature(target, {Stub("@DB/100/A")});
  const tag_t gone = LinkedFeature(target, {Stub("@DB/300/A")});
  InfoUtils::ObjectResults results;
  EXPECT_TRUE(InfoUtils::HasSourcePartFileMissing({held, gone}, results));
  EXPECT_EQ(results, (InfoUtils::ObjectResults{{held, false}, {gone, true}}));
  // The registered names are not cleared by TearDown, so the test removes them itself.
  QKMGR_forget_database_files();
}

TEST_F(SourceStatusTest, OutOfDateLinkedExpressionsAndFeaturesOfAPart) {
  const tag_t source_part = OtherPart("source");
  const tag_t target = OtherPart("target");
  const tag_t source = EXP_create_number_expression(source_part, "length=25", {});
  EXP_kf_create_interpart_exp(target, "width", source);
  EXPECT_FALSE(InfoUtils::IsAnyLinkedExpsOutOfDateInPart(target));
  OM_delete_object_of_tag(source);  // the cached source is gone: "exclamationred"
  EXPECT_TRUE(InfoUtils::IsAnyLinkedExpsOutOfDateInPart(target));
  EXPECT_FALSE(InfoUtils::IsAnyLinkedExpsOutOfDateInPart(NULL_TAG));

  // Uses a fresh expression because the earlier source was deleted above.
  const tag_t linked = LinkedFeature(target, {EXP_create_number_expression(source_part, "h=2", {})});
  EXPECT_FALSE(InfoUtils::IsAnyLinkedFeatureOutOfDateInPart(target));
  IP_set_status_of_tag(linked, IP_LINK_STATUS_NEWLY_BROKEN);  // shown with a red exclamation
  EXPECT_TRUE(InfoUtils::IsAnyLinkedFeatureOutOfDateInPart(target));
  // Back to OK, so that the out-of-date flag set next is the only possible reason for a true
  // answer.
  IP_set_status_of_tag(linked, IP_LINK_STATUS_OK);
  DUC_set_object_out_of_date(linked, true);
  EXPECT_TRUE(InfoUtils::IsAnyLinkedFeatureOutOfDateInPart(target));
  DUC_set_object_out_of_date(linked, false);
  PART_set_fully_loaded(target, false);
  IP_set_status_of_tag(linked, IP_LINK_STATUS_BROKEN);
  EXPECT_FALSE(InfoUtils::IsAnyLinkedFeatureOutOfDateInPart(target));  // only fully loaded parts
}

TEST_F(SourceStatusTest, SourceInterfaceStateIsCopiedIntoTheLinkedFeature) {
  TestInterfaces interfaces;
  RegisterProductInterfaceServices(&interfaces);
  const tag_t source_part = OtherPart("source");
  const tag_t target = OtherPart("target");
  const tag_t published = EXP_create_number_expression(source_part, "h=2", {});
  const tag_t linked = LinkedFeature(target, {published});
  // The link record is read, changed in one field and written back, which keeps what LinkedFeature
  // stored in the others.
  IP_linked_feature_s link = IP_ask_linked_feature(linked);
  // An ordinary expression serves as the interface object, since its status comes from the
  // registered services.
  link.product_interface = EXP_create_number_expression(source_part, "interface=0", {});
  IP_set_linked_feature(linked, link);

  struct Case {
    int status;
    bool out_of_date, orphan;
  };
  // The order matters because the cases share one link. The second must clear the orphan mark left
  // by the first, and the third must clear the out-of-date mark left by the second.
  for (const Case& c : {Case{PROD_INT_ORPHAN, false, true}, Case{PROD_INT_OUT_OF_DATE, true, false},
                        Case{PROD_INT_SUPPRESSED, false, false}}) {
    SCOPED_TRACE(c.status);
    interfaces.status = c.status;
    InfoUtils::SetSourceProductInterfaceOODOrOrphaned(linked, false);
    EXPECT_EQ(IP_ask_link_mark(linked, IP_LINK_MARK_INTERFACE_OUT_OF_DATE), c.out_of_date);
    EXPECT_EQ(IP_ask_link_mark(linked, IP_LINK_MARK_ORPHAN_INTERFACE), c.orphan);
  }

  // The services still report suppressed. From here the mark follows the out-of-date state of the
  // extract feature: unset while the extract is current, set once it is flagged.
  interfaces.extract = FREC_create_feature(source_part, "EXTRACT(7)");
  InfoUtils::SetSourceProductInterfaceOODOrOrphaned(linked, true);
  EXPECT_FALSE(IP_ask_link_mark(linked, IP_LINK_MARK_INTERFACE_OUT_OF_DATE));
  DUC_set_object_out_of_date(interfaces.extract, true);
  InfoUtils::SetSourceProductInterfaceOODOrOrphaned(linked, true);
  EXPECT_TRUE(IP_ask_link_mark(linked, IP_LINK_MARK_INTERFACE_OUT_OF_DATE));
  DUC_set_product_interface_updates_delayed(true);  // read back by the part's out-of-date test
  // Neither the link status nor the out-of-date flag of the linked feature was touched in this
  // test, so the answer can come only from the mark copied from the interface.
  EXPECT_TRUE(InfoUtils::IsAnyLinkedFeatureOutOfDateInPart(target));
}

}  // namespace
