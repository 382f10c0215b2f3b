// Interop features of a JT import: a batch becomes one feature of its datastore, an earlier
// import's feature is built again, features no batch reused go at the clean-up, and the update
// lock the import asked for is kept around the build.
#include <es_solids.h>
#include <facet/facet_jt_interop.h>
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_debug.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/features.h>
#include <kora/interop_features.h>
#include <kora/layer_manager.h>
#include <kora/legacy_errors.h>
#include <kora/monikers.h>
#include <kora/obj_names.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/tserr_report.h>
#include <kora/update_log.h>

#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

using Kora::UString;

// Drives the importer's ProcessBreps with interop features on, then reads the outcome back from
// the part: its features, their solids, layers, the update lock and the logs. The base fixture
// supplies the part and a ready importer. Tests about earlier imports first put features in the
// part with Earlier, then call Restart so that a new importer is initialised with them present,
// then run a batch and usually Cleanup, where leftover features go. Failure tests arm one kernel
// call to fail just before the batch. The update lock, error handler and debug flags are
// process-wide, so tests put them back.
class JtInteropFeaturesTest : public JtGeometryTest {
 protected:
  // Lifts the update lock before the base tears down, so that a test ending while the lock is held
  // cannot pass it on to the next one.
  void TearDown() override {
    UPDATE_lock_updates(false);
    JtGeometryTest::TearDown();
  }
  // Replaces the importer, so call it after Earlier and before Batch. With status_driven true a
  // batch builds an earlier feature again; with false it makes a new one beside it. The last
  // argument is the import layer, left at 0 here; the layer tests call Initialize themselves with
  // 7.
  void Restart(bool status_driven, bool lock_updates) {
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, status_driven, lock_updates, false, 0);
  }
  // Runs one batch of loose kernel bodies, placed by the identity, as an interop feature. The
  // first flag says the bodies had no solids, and the true after the null node asks for the
  // feature.
  void Batch(const char* datastore, const std::vector<int>& bodies) {
    importer_->ProcessBreps(datastore, 0, static_cast<int>(bodies.size()), bodies.data(), false, kIdentity, nullptr,
                            false, true, JT2QV_qy_brep, {}, false, {}, {});
  }
  // An interop feature an earlier import left in the part.
  tag_t Earlier(const char* id) {
    OMNIDEX_init();
    const auto* factory = static_cast<const Kora::Interop::FeatureFactory*>(OMNIDEX_ask_pvtbl(INTEROP_FEATURE_FACTORY));
    const int body = MakeBlock();
    auto builder = factory->create_builder(part_, 1, &body, 0, id, "JT_BODY", "old.jt", 0.0);
    // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(builder->Create());
    return builder->GetFeatureManager()->AskFeature();
  }
  std::vector<Kora::Interop::FeatureEntry> Features() const { return Kora::Interop::Part(part_).FindAllFeatures(); }
  size_t SolidCount() const {
    size_t n = 0;
    // Faces and edges are entities of type 70 too, so subtype 0 is what singles out the solid
    // bodies.
    for (tag_t entity : PART_ask_entities_of_type(part_, 70)) n += RM_ask_entity_subtype(entity) == 0 ? 1 : 0;
    return n;
  }
  // Differs from Batch in the flag after the bodies, which is true: the kernel body already
  // belongs to a solid of the part, and the feature takes over that solid instead of making one.
  void BatchOfSolid(const char* datastore, int kernel_body) {
    importer_->ProcessBreps(datastore, 0, 1, &kernel_body, true, kIdentity, nullptr, false, true, JT2QV_qy_brep, {},
                            false, {}, {});
  }
};

TEST_F(JtInteropFeaturesTest, BatchBecomesOneFeatureOfItsDatastore) {
  const int plain = MakeBlock();
  Batch("ds1", {plain, MakeCylinder()});
  const int guid = MakeBlock();
  // The body GUID is what turns the feature's name from JT_BODY into JT_ASSOCIATIVE_BODY; the
  // block of the first batch has none.
  MONIKER_body_set_body_guid(guid, "{4c1d}");
  Batch("ds2", {guid});

  const std::vector<Kora::Interop::FeatureEntry> features = Features();
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features[0].unique_id, UString("ds1"));
  EXPECT_STREQ(FREC_ask_name(features[0].feature), "JT_BODY");
  EXPECT_STREQ(FREC_ask_name(features[1].feature), "JT_ASSOCIATIVE_BODY");
  const std::vector<tag_t> solids = FREC_ask_bodies(features[0].feature);
  ASSERT_EQ(solids.size(), 2u);
  for (tag_t solid : solids) {
    EXPECT_TRUE(importer_->AskNewBodies()->Contains(solid));
    EXPECT_FALSE(importer_->AskColouredBodies()->Contains(solid));
    EXPECT_TRUE(PART_is_entity_jt_derived(solid));
  }
  EXPECT_EQ(importer_->AskKernelBodiesSeen().count(plain), 1u);
}

TEST_F(JtInteropFeaturesTest, PlacedBatchBuildsTheFeatureFromPlacedCopiesAndLeavesTheBodiesAlone) {
  const int block = MakeBlock();
  QW_BOX_s before;
  ASSERT_EQ(QW_TOPOL_find_box(block, &before), 0);
  // Rows come first, so the 0.5 at index 3 is the shift along x: a box starting at x must start at
  // x + 0.5 in the feature, while the reader's own block stays at x.
  const double shift[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  importer_->ProcessBreps("ds1", 0, 1, &block, false, shift, nullptr, false, true, JT2QV_qy_brep, {}, false, {}, {});
  ASSERT_EQ(Features().size(), 1u);
  QW_BOX_s placed, kept;
  ASSERT_EQ(QW_TOPOL_find_box(ES_solid_ask_gemkor_tag(FREC_ask_bodies(Features()[0].feature)[0]), &placed), 0);
  ASSERT_EQ(QW_TOPOL_find_box(block, &kept), 0);
  EXPECT_NEAR(placed.coord[0], before.coord[0] + 0.5, 1e-9);
  EXPECT_NEAR(kept.coord[0], before.coord[0], 1e-9);
}

TEST_F(JtInteropFeaturesTest, PlacedBatchWhoseCopiesAllFailBuildsNothingInTheWrongPlace) {
  const int block = MakeBlock();
  const double shift[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // With the handler off, a kernel failure comes back as a code that the importer can log and step
  // over; with it on, the failure would be raised as an exception.
  KI_disable_qw_error_handler();
  QW_DEBUG__fail_next_call("QW_ENTITY_copy", QW_ERROR_no_memory);
  importer_->ProcessBreps("ds1", 0, 1, &block, false, shift, nullptr, false, true, JT2QV_qy_brep, {}, false, {}, {});
  KI_enable_qw_error_handler();
  EXPECT_NE(SYSLOG_ask_contents().find("Could not copy body " + std::to_string(block)), std::string::npos);
  // The reader's body is where the file has it before the shift: no feature may hold it.
  EXPECT_TRUE(Features().empty());
  EXPECT_EQ(SolidCount(), 0u);
}

// The ids differ, "other" against "ds1", yet the sole earlier feature is taken: it keeps its tag,
// gets the batch's id and new solids, and its old solid is logged for deletion.
TEST_F(JtInteropFeaturesTest, SingleEarlierFeatureIsBuiltAgainWhateverItsId) {
  const tag_t earlier = Earlier("other");
  const std::vector<tag_t> old_solids = FREC_ask_bodies(earlier);
  Restart(true, false);
  Batch("ds1", {MakeBlock()});
  importer_->Cleanup();

  const std::vector<Kora::Interop::FeatureEntry> features = Features();
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].feature, earlier);
  EXPECT_EQ(features[0].unique_id, UString("ds1"));
  EXPECT_NE(FREC_ask_bodies(earlier), old_solids);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(old_solids[0]));
}

// Among several earlier features the id decides, so "ds1" is reused although it was made last, and
// "a" and "b" go.
TEST_F(JtInteropFeaturesTest, FeaturesNoBatchReusedAreDeletedAtCleanUp) {
  const tag_t a = Earlier("a");
  const tag_t b = Earlier("b");
  const tag_t kept = Earlier("ds1");
  Restart(true, false);
  Batch("ds1", {MakeBlock()});
  importer_->Cleanup();
  EXPECT_FALSE(FREC_is_frec(a));
  EXPECT_FALSE(FREC_is_frec(b));
  ASSERT_EQ(Features().size(), 1u);
  EXPECT_EQ(Features()[0].feature, kept);
}

TEST_F(JtInteropFeaturesTest, FailedBrepBracketLeavesEarlierFeaturesToTheCleanUp) {
  // The bracket's batch reuses ds1, then the read fails and is undone: ds1 is the part's again
  // and must survive the clean-up beside ds2.
  Earlier("ds1");
  Earlier("ds2");
  Restart(true, false);
  importer_->StartBrep(false);
  Batch("ds1", {MakeBlock()});
  importer_->EndBrep(false);
  importer_->Cleanup();
  // Here ds2 stays although no batch reused it, unlike "a" and "b" in the test above: a read that
  // was undone gives the clean-up no ground to delete.
  EXPECT_EQ(Features().size(), 2u);
}

TEST_F(JtInteropFeaturesTest, FeatureSolidTakesThePlaceOfItsNodesFacetBody) {
  FileThePart();
  const tag_t facet = FacetBody();
  VisPartNode node;
  node.subfile_id = SubfileId(facet);
  const int body = MakeBlock();
  importer_->ProcessBreps("ds1", 0, 1, &body, false, kIdentity, &node, false, true, JT2QV_qy_brep, {}, false, {}, {});
  ASSERT_EQ(Features().size(), 1u);
  const std::vector<tag_t> solids = FREC_ask_bodies(Features()[0].feature);
  ASSERT_EQ(solids.size(), 1u);
  // The facet body's source is now the feature's solid, which ties the node's facets to the
  // precise body.
  EXPECT_EQ(static_cast<Kora::FACET::body*>(OM_ask_object_of_tag(facet))->m_source, solids[0]);
}

TEST_F(JtInteropFeaturesTest, FeatureSolidsGoOnTheImportLayerUnlessTheBodiesHadSolids) {
  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 7);
  // Taken before the batch, since building on layer 7 must not leave the work layer changed.
  const int work_layer = LAYER_ask_work_layer();
  Batch("ds1", {MakeBlock()});
  EXPECT_EQ(ES_ask_entity_layer(FREC_ask_bodies(Features()[0].feature)[0]), 7);
  EXPECT_EQ(LAYER_ask_work_layer(), work_layer);

  // Solids that were there keep their layer, and the work layer stays.
  const solids_fixture::SolidEntities had = MakeSolids(MakeBlock(), 1);
  const int layer = ES_ask_entity_layer(had.body);
  BatchOfSolid("ds2", had.kernel_body);
  ASSERT_EQ(Features().size(), 2u);
  // The importer still has layer 7, but a solid that was taken over stays where it was.
  EXPECT_EQ(ES_ask_entity_layer(FREC_ask_bodies(Features()[1].feature)[0]), layer);
  EXPECT_EQ(LAYER_ask_work_layer(), work_layer);
  EXPECT_TRUE(importer_->AskBodiesAlreadyPresent()->Contains(had.body));
}

TEST_F(JtInteropFeaturesTest, UpdateLockOfTheImportIsLiftedForOneHiddenUpdateAndRestored) {
  Restart(false, true);
  UPDATE_lock_updates(true);
  // The count runs on across updates, so the test compares against this start value: one batch
  // adds exactly one.
  const int hidden = UPDATE_ask_n_hidden_updates();
  Batch("ds1", {MakeBlock()});
  EXPECT_EQ(UPDATE_ask_n_hidden_updates(), hidden + 1);
  EXPECT_TRUE(UPDATE_ask_updates_locked());

  Restart(false, false);
  UPDATE_lock_updates(false);
  Batch("ds2", {MakeBlock()});
  EXPECT_FALSE(UPDATE_ask_updates_locked());
  EXPECT_EQ(Features().size(), 2u);
}

TEST_F(JtInteropFeaturesTest, BodiesThatHadSolidsBecomeAFeatureOfThoseSolids) {
  const solids_fixture::SolidEntities had = MakeSolids(MakeBlock(), 1);
  Kora::Attr::SetUserAttribute(had.body, Kora::Attr::Desc(UString("Name"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("BRACKET")));
  // The count must not grow: the feature holds the very solid that was there, on the same kernel
  // body, and takes its name from the solid's "Name" attribute.
  const size_t solids = SolidCount();
  BatchOfSolid("ds1", had.kernel_body);
  ASSERT_EQ(Features().size(), 1u);
  const tag_t feature = Features()[0].feature;
  EXPECT_EQ(FREC_ask_bodies(feature), std::vector<tag_t>{had.body});
  EXPECT_EQ(SolidCount(), solids);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(had.body), had.kernel_body);
  EXPECT_FALSE(importer_->AskNewBodies()->Contains(had.body));
  EXPECT_STREQ(OM_ask_object_name(feature), "BRACKET");
}

TEST_F(JtInteropFeaturesTest, NewFeatureReplacesTheEarlierOneOfItsDatastoreWithoutLosingSharedSolids) {
  // Not status-driven, the batch makes a new feature: the earlier one of its datastore goes at the
  // clean-up, but a solid the new one took over stays.
  const tag_t earlier = Earlier("ds1");
  const tag_t shared = FREC_ask_bodies(earlier)[0];
  Restart(false, false);
  BatchOfSolid("ds1", ES_solid_ask_gemkor_tag(shared));
  // Both features exist until the clean-up, which is when the shared solid could be lost with the
  // earlier one.
  ASSERT_EQ(Features().size(), 2u);
  importer_->Cleanup();
  ASSERT_EQ(Features().size(), 1u);
  EXPECT_NE(Features()[0].feature, earlier);
  EXPECT_FALSE(FREC_is_frec(earlier));
  EXPECT_EQ(FREC_ask_bodies(Features()[0].feature), std::vector<tag_t>{shared});
  EXPECT_NE(OM_ask_object_of_tag(shared), nullptr);
}

TEST_F(JtInteropFeaturesTest, BuilderFailuresAreLoggedNotReportedAndReportsComeBackOn) {
  // A reader that switched the kernel's error handler off sees failures as codes.
  KI_disable_qw_error_handler();
  const int lost = MakeBlock();
  const int kept = MakeBlock();
  LEGACY_ERROR_clear_events();
  // One copy fails, that of the first body in the list, so "lost" is left out and the feature is
  // still built from "kept" alone.
  QW_DEBUG__fail_next_call("QW_ENTITY_copy", QW_ERROR_no_memory);
  Batch("ds1", {lost, kept});
  KI_enable_qw_error_handler();
  EXPECT_TRUE(LEGACY_ERROR_ask_events().empty());
  EXPECT_NE(SYSLOG_ask_contents().find("Failure report not shown: The interop feature could not take body " +
                                       std::to_string(lost)),
            std::string::npos);
  EXPECT_TRUE(TSERR_ask_reports_enabled());
  ASSERT_EQ(Features().size(), 1u);
  EXPECT_EQ(FREC_ask_bodies(Features()[0].feature).size(), 1u);
}

TEST_F(JtInteropFeaturesTest, DetailedDebugDumpsTheBodiesAndFacesOfEitherKindOfBatch) {
  const bool was_enabled = RDEBUG__enabled;
  RDEBUG__enabled = true;
  RDEBUG_set_flag("JT_interop_brep_body_detailed", 1);
  for (bool interop : {true, false}) {
    SCOPED_TRACE(interop);
    // Clears the log on each pass, so that the second kind of batch cannot pass on lines written
    // by the first.
    SYSLOG_clear();
    int body = MakeBlock();
    int n = 0;
    int* faces = nullptr;
    QW_BODY_ask_faces(body, &n, &faces);
    // The values 3, 9 and "side" come back in the dump as "moniker 3 9 side".
    MONIKER_face_set_face_id(faces[0], 3, 9, "side");
    QW_MEMORY_free(faces);
    importer_->ProcessBreps("ds1", 0, 1, &body, false, kIdentity, nullptr, false, interop, JT2QV_qy_brep, {}, false, {},
                            {});
    const std::string log = SYSLOG_ask_contents();
    EXPECT_NE(log.find("attribute"), std::string::npos);
    EXPECT_NE(log.find(": MONIKER/FACE_ID\n"), std::string::npos);
    EXPECT_NE(log.find("+++     moniker 3 9 side\n"), std::string::npos);
    if (interop) {
      EXPECT_NE(log.find("+++ body " + std::to_string(body) + " (1 of 1) has class"), std::string::npos);
    }
  }
  RDEBUG_clear_all();
  RDEBUG__enabled = was_enabled;
}

TEST_F(JtInteropFeaturesTest, KernelFailureInTheBuildLeavesTheBatchCleanedUpAndPassesOn) {
  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 7);
  const int work_layer = LAYER_ask_work_layer();
  const int block = MakeBlock();
  int partition = 0;
  QW_ENTITY_ask_partition(block, &partition);
  int before = 0;
  int* bodies = nullptr;
  // Counted with the block already there. The shift makes the importer add a placed copy to work
  // from, so a copy left behind would show as before + 1.
  QW_PARTITION_ask_bodies(partition, &before, &bodies);
  QW_MEMORY_free(bodies);
  const double shift[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The handler stays on here, so this failure is raised through ProcessBreps as 820000 plus the
  // kernel's code.
  QW_DEBUG__fail_next_call("QW_BODY_change_partition", QW_ERROR_no_memory);
  try {
    importer_->ProcessBreps("ds1", 0, 1, &block, false, shift, nullptr, false, true, JT2QV_qy_brep, {}, false, {}, {});
    ADD_FAILURE() << "the kernel failure went nowhere";
  } catch (Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), 820000 + QW_ERROR_no_memory);
    error.EndCatch(0);
  }
  // Disarms the forced failure, so that it cannot strike a later kernel call.
  QW_DEBUG__fail_next_call(nullptr, 0);
  EXPECT_TRUE(TSERR_ask_reports_enabled());
  EXPECT_EQ(LAYER_ask_work_layer(), work_layer);
  EXPECT_FALSE(FACET_empty_qw_body_to_facet_body_map());
  EXPECT_TRUE(Features().empty());
  // The placed copy the feature was to be built from is gone with the batch.
  int after = 0;
  QW_PARTITION_ask_bodies(partition, &after, &bodies);
  QW_MEMORY_free(bodies);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace jt_geometry_test
