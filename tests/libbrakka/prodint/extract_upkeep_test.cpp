// The upkeep of interfaces' internal extracts: threads hung on an extract with arcs on a user layer,
// suppressed or consumed extracts, body copies that no longer match their prototypes, parents of
// old extracts with different visible owners, and duplicate interface sets of a part.
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/copy_body.h>
#include <kora/curve_entities.h>
#include <kora/extract_features.h>
#include <kora/feature_history.h>
#include <kora/feature_lists.h>
#include <kora/feature_owners.h>
#include <kora/feature_parms.h>
#include <kora/feature_states.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/layer_manager.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_navigator.h>
#include <kora/rm_records.h>
#include <kora/thd_symbolic.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_repair.h>
#include <prod_int_upkeep.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

using namespace Kora::ProdInt;
using Kora::Display::LayerManager;

class ExtractUpkeepTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    solids_ = MakeSolids(MakeBlock(), 1);
    feature_ = MakeFeature(part_, solids_, "BLOCK");
  }
  void TearDown() override {
    UPDATE_clear_logs();
    SolidsTest::TearDown();
  }
  InterfaceObject* Publish(tag_t object) {
    return PROD_INT_establish_product_interface_set_of_part(part_)->AddQvTagWithName(object, Kora::UString(""),
                                                                                     Kora::UString(""), false);
  }
  static Kora::FEATURE_RECORD* Record(tag_t feature) {
    return static_cast<Kora::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  }
  tag_t Arc(int layer) {
    const double start[3] = {0, 0, 0};
    const double end[3] = {0, 0, 1};
    const tag_t arc = CURVE_create_line(part_, start, end);
    EXPECT_EQ(LayerManager::MoveToLayer(arc, layer), 0);
    return arc;
  }
  // A block of the given length (metres) at the fixture block's place, or moved along x by
  // `shift`, with its solid entities.
  solids_fixture::SolidEntities Block(double length, int id, double shift = 0.0) {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{shift, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(length, 0.05, 0.02, &frame, &body), 0);
    return MakeSolids(body, id);
  }
  static double Volume(int kernel_body) {
    double amount = 0, periphery = 0, centre[3] = {};
    EXPECT_TRUE(PROD_INT_eval_body_mass_props(kernel_body, 0.999999, &amount, &periphery, centre));
    return amount;
  }
  static std::vector<tag_t> PromotedOf(const InterfaceObject* pi) {
    std::vector<tag_t> bodies;
    PROD_INT_GetProdInterfacePromoBodies(pi->askTag(), bodies);
    return bodies;
  }
  // Element i of the prototype (`base`, in its kernel order) paired with element i of the copy's
  // kernel body, an element of the promoted body.
  static void ExpectPairs(const std::vector<COPY_BODY_ref_pair_s>& recorded, const std::vector<tag_t>& base,
                          const std::vector<int>& copied, tag_t copy) {
    ASSERT_EQ(recorded.size(), base.size());
    ASSERT_EQ(copied.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
      EXPECT_EQ(recorded[i].prototype, base[i]) << i;
      EXPECT_EQ(recorded[i].promoted, Look(copied[i])) << i;
      unsigned int body = NULL_TAG;
      ES_solid_ask_body(recorded[i].promoted, &body);
      EXPECT_EQ(body, copy) << i;
    }
  }
  static std::vector<tag_t> Looked(const std::vector<int>& kernel_tags) {
    std::vector<tag_t> out;
    for (int tag : kernel_tags) out.push_back(Look(tag));
    return out;
  }
  static std::vector<std::pair<tag_t, tag_t>> Flat(const std::vector<COPY_BODY_ref_pair_s>& pairs) {
    std::vector<std::pair<tag_t, tag_t>> out;
    for (const COPY_BODY_ref_pair_s& pair : pairs) out.emplace_back(pair.prototype, pair.promoted);
    return out;
  }
  static bool KernelLives(int kernel_tag) {
    QW_LOGICAL_t is = QW_LOGICAL_false;
    return QW_ENTITY_is(kernel_tag, &is) == 0 && is == QW_LOGICAL_true;
  }
  // An inactive body-copy feature that copied nothing, for records no copy makes by itself.
  tag_t BareCopy() const {
    const tag_t copy = FREC_create_feature(part_, "COPY");
    FREC_create_parms_of_class(copy, Kora::COPY_BODY_feature_parmsClassId);
    COPY_BODY_parms_set_inactive_flag(copy, true);
    return copy;
  }
  bool PartFlag() const { return RM_ask_part_contains_product_interface(*PART_ask_rm_part_of_part(part_)); }

  solids_fixture::SolidEntities solids_;
  tag_t feature_ = NULL_TAG;
};

// Threads listed under the extract are on a wrong layer while one of their arcs is on a user layer;
// a repair moves every such arc to the host's own layer.
TEST_F(ExtractUpkeepTest, ThreadsUnderAnExtractKeepTheirArcsOffTheUserLayers) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  struct Case {
    std::vector<int> layers;
    bool incorrect;
  };
  for (const Case& c : {Case{{1}, true}, Case{{257, 300}, false}, Case{{300, 256}, true}, Case{{}, false}}) {
    std::vector<tag_t> arcs;
    for (int layer : c.layers) arcs.push_back(Arc(layer));
    const tag_t thread = THD_create_symbolic_thread_feature(part_, solids_.faces[0], arcs, extract);
    EXPECT_EQ(PROD_INT_IsThreadsOnIncorrectLayer(Record(extract), false), c.incorrect) << c.layers.size();
    FREC_create_parms_of_class(thread, Kora::EXTRACT_parmsClassId);  // no thread any more
  }
  EXPECT_FALSE(PROD_INT_IsThreadsOnIncorrectLayer(nullptr, true));

  // A thread not hung on the extract is not its business; the extract itself is passed over.
  const tag_t loose = THD_create_symbolic_thread_feature(part_, solids_.faces[0], {Arc(5)}, NULL_TAG);
  EXPECT_FALSE(PROD_INT_IsThreadsOnIncorrectLayer(Record(extract), false));
  EXPECT_FALSE(PROD_INT_IsThreadsOnIncorrectLayer(Record(loose), false));

  const std::vector<tag_t> first = {Arc(1), Arc(300)};
  const std::vector<tag_t> second = {Arc(40)};
  THD_create_symbolic_thread_feature(part_, solids_.faces[0], first, extract);
  THD_create_symbolic_thread_feature(part_, solids_.faces[0], second, extract);
  EXPECT_TRUE(PROD_INT_IsThreadsOnIncorrectLayer(Record(extract), true));
  EXPECT_EQ(LayerManager::AskLayer(first[0]), THD_HIDDEN_ARC_LAYER);
  EXPECT_EQ(LayerManager::AskLayer(first[1]), 300);
  EXPECT_EQ(LayerManager::AskLayer(second[0]), THD_HIDDEN_ARC_LAYER);
  EXPECT_FALSE(PROD_INT_IsThreadsOnIncorrectLayer(Record(extract), false));

  // Re-targeting the interface repairs a thread that went onto a user layer since.
  const tag_t strayed = Arc(2);
  THD_create_symbolic_thread_feature(part_, solids_.faces[0], {strayed}, extract);
  pi->EditQvTag(solids_.faces[1], Kora::UString(""), Kora::UString(""), false,
                JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
  EXPECT_EQ(LayerManager::AskLayer(strayed), THD_HIDDEN_ARC_LAYER);
}

TEST_F(ExtractUpkeepTest, AnExtractIsSuppressedOrConsumedOnlyForAGeometricInterface) {
  InterfaceObject* face = Publish(solids_.faces[0]);
  EXPECT_FALSE(PROD_INT_IsInternalExtractSuppressedOrConsumed(face->askTag()));
  SUP_set_suppress_flag(face->GetExtractFeatureTag(), 1);
  EXPECT_TRUE(PROD_INT_IsInternalExtractSuppressedOrConsumed(face->askTag()));
  const tag_t expression = EXP_create_expression(part_, "Number", "depth=4");
  EXPECT_FALSE(PROD_INT_IsInternalExtractSuppressedOrConsumed(Publish(expression)->askTag()));
  EXPECT_FALSE(PROD_INT_IsInternalExtractSuppressedOrConsumed(NULL_TAG));
  EXPECT_FALSE(PROD_INT_IsInternalExtractSuppressedOrConsumed(solids_.body));
}

// A body interface's copy holds a promoted kernel copy of the published body in the part, with the
// body's faces and edges paired with their copies in the kernel's order; the queries read it.
TEST_F(ExtractUpkeepTest, ABodyInterfaceHoldsAPromotedCopyOfItsBody) {
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  const std::vector<tag_t> promoted = PromotedOf(pi);
  ASSERT_EQ(promoted.size(), 1u);
  const tag_t copy = promoted[0];
  EXPECT_NE(copy, solids_.body);
  EXPECT_TRUE(RM_ask_promoted_state(copy));
  EXPECT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(copy)), part_);
  const int copy_kernel = ES_solid_ask_gemkor_tag(copy);
  EXPECT_NE(copy_kernel, solids_.kernel_body);
  EXPECT_NEAR(Volume(copy_kernel), Volume(solids_.kernel_body), 1e-12);

  PROD_INT_proto_map_t map;
  PROD_INT_collect_proto_promo_bodies(Record(extract), map);
  EXPECT_EQ(map, (PROD_INT_proto_map_t{{solids_.body, {copy}}}));
  std::map<tag_t, tag_t> pairs;
  PROD_INT_ProtoPromoMap(Record(extract), pairs);
  EXPECT_EQ(pairs, (std::map<tag_t, tag_t>{{solids_.body, copy}}));
  EXPECT_EQ(Kora::CopyBody::GetPrototypeBodies(extract), std::vector<tag_t>{solids_.body});
  EXPECT_EQ(FREC_ask_bodies(extract), std::vector<tag_t>{copy}) << "what the copy makes";

  ExpectPairs(Kora::CopyBody::fref_map(extract), solids_.faces, KernelFaces(copy_kernel), copy);
  ExpectPairs(Kora::CopyBody::eref_map(extract), solids_.edges, KernelEdges(copy_kernel), copy);

  // A body-feature interface copies the bodies its feature makes.
  const std::vector<tag_t> of_feature = PromotedOf(Publish(feature_));
  ASSERT_EQ(of_feature.size(), 1u);
  EXPECT_NE(of_feature[0], copy);
  EXPECT_NEAR(Volume(ES_solid_ask_gemkor_tag(of_feature[0])), Volume(solids_.kernel_body), 1e-12);
}

// A re-targeted copy holds a copy of its new body in place of the old one; undo brings the old copy
// back, and the copy's bodies go with the copy.
TEST_F(ExtractUpkeepTest, ARetargetedBodyCopyReplacesItsPromotedBody) {
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  const std::vector<tag_t> first = PromotedOf(pi);
  ASSERT_EQ(first.size(), 1u);
  const int first_kernel = ES_solid_ask_gemkor_tag(first[0]);
  const solids_fixture::SolidEntities other = Block(0.12, 2);
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "retarget", &status);
  ASSERT_EQ(status, 0);
  pi->EditQvTag(other.body, Kora::UString(""), Kora::UString(""), false, JA_PRODINT_OBJ_interface_usage_type_Output);
  ASSERT_EQ(pi->GetExtractFeatureTag(), extract);
  const std::vector<tag_t> second = PromotedOf(pi);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(TAG_ask_pointer_of_tag(first[0]), nullptr) << "the old copy is gone";
  EXPECT_FALSE(KernelLives(first_kernel)) << "with its kernel body";
  EXPECT_NEAR(Volume(ES_solid_ask_gemkor_tag(second[0])), Volume(other.kernel_body), 1e-12);
  EXPECT_EQ(Kora::CopyBody::fref_map(extract).front().prototype, other.faces.front());
  EXPECT_EQ(Kora::CopyBody::fref_map(extract).size(), other.faces.size());

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "retarget"), 0);
  EXPECT_EQ(PromotedOf(pi), first);
  EXPECT_EQ(TAG_ask_pointer_of_tag(second[0]), nullptr);
  EXPECT_EQ(Kora::CopyBody::fref_map(extract).front().prototype, solids_.faces.front());
  EXPECT_NEAR(Volume(ES_solid_ask_gemkor_tag(first[0])), Volume(solids_.kernel_body), 1e-12);

  const tag_t copied_face = Kora::CopyBody::fref_map(extract).front().promoted;
  OM_delete_object(TAG_ask_pointer_of_tag(extract));
  EXPECT_EQ(TAG_ask_pointer_of_tag(first[0]), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(copied_face), nullptr);
}

// A copy that follows an edit of its source keeps its promoted body: the body takes a new kernel
// copy, its faces, edges and their pairs are made anew, and the kernel body it had goes. Undo
// brings back the kernel body, the elements and the pairs it had, and takes the new copy back.
TEST_F(ExtractUpkeepTest, AFollowingCopyKeepsItsPromotedBodyAndUndoBringsBackWhatItHad) {
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  const std::vector<tag_t> promoted = PromotedOf(pi);
  ASSERT_EQ(promoted.size(), 1u);
  const int first_kernel = ES_solid_ask_gemkor_tag(promoted[0]);
  const auto first_faces = Flat(Kora::CopyBody::fref_map(extract));
  const auto first_edges = Flat(Kora::CopyBody::eref_map(extract));
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "edit", &status);
  ASSERT_EQ(status, 0);
  const int longer = Reshape(solids_.body, 0.12);
  ASSERT_EQ(CM_update_all_features(part_), 0);

  EXPECT_EQ(PromotedOf(pi), promoted);
  EXPECT_EQ(FREC_ask_bodies(extract), promoted);
  const int second_kernel = ES_solid_ask_gemkor_tag(promoted[0]);
  EXPECT_NE(second_kernel, first_kernel);
  EXPECT_NEAR(Volume(second_kernel), Volume(longer), 1e-12);
  EXPECT_FALSE(KernelLives(first_kernel)) << "one kernel body per promoted body";
  ExpectPairs(Kora::CopyBody::fref_map(extract), Looked(KernelFaces(longer)), KernelFaces(second_kernel),
              promoted[0]);
  ExpectPairs(Kora::CopyBody::eref_map(extract), Looked(KernelEdges(longer)), KernelEdges(second_kernel),
              promoted[0]);
  EXPECT_EQ(TAG_ask_pointer_of_tag(first_faces.front().second), nullptr) << "the old copied faces went";
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), false));

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "edit"), 0);
  EXPECT_EQ(PromotedOf(pi), promoted);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(promoted[0]), first_kernel);
  ASSERT_TRUE(KernelLives(first_kernel));
  EXPECT_NEAR(Volume(first_kernel), Volume(solids_.kernel_body), 1e-12);
  EXPECT_FALSE(KernelLives(second_kernel)) << "the new copy is taken back";
  EXPECT_EQ(Flat(Kora::CopyBody::fref_map(extract)), first_faces);
  EXPECT_EQ(Flat(Kora::CopyBody::eref_map(extract)), first_edges);
}

// An edit that keeps all the published body's faces and edges but one face, which it makes anew:
// the copy keeps the copies of what stayed, with their pairs, and only the copy of the face that
// went goes and is made anew.
TEST_F(ExtractUpkeepTest, AFollowingCopyKeepsTheCopiesOfWhatTheEditKept) {
  const double hatch[4] = {0.25, 0, 1, 0};
  ES_write_hatching(solids_.faces[3], 2, hatch);
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  ASSERT_EQ(PromotedOf(pi).size(), 1u);
  const tag_t promoted = PromotedOf(pi)[0];
  const auto before = Flat(Kora::CopyBody::fref_map(extract));
  const auto edges = Flat(Kora::CopyBody::eref_map(extract));
  ASSERT_EQ(before.size(), solids_.faces.size());
  // A kept copy takes what its prototype face shows now, as a remade one would: a colour it gained,
  // and no hatching once its prototype face has none.
  ES_write_face_color(solids_.faces[2], 186);
  const auto hatched =
      std::find_if(before.begin(), before.end(), [&](const auto& p) { return p.first == solids_.faces[3]; });
  ASSERT_NE(hatched, before.end());
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  ASSERT_EQ(ES_read_hatching(hatched->second, &kind, values), 1);
  ES_remove_hatching(solids_.faces[3]);
  const int longer = ReshapeKeepingElements(solids_, 0.12);
  auto* face = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::FaceClassId));
  const tag_t remade = RM_init_entity_with_subtype(face, part_, ES_SOLID_SUBTYPE_FACE);
  es_solid_store_gemkor_tag(face, KernelFaces(longer)[0]);
  ES_solid_add_element(solids_.body, remade, false);
  OM_delete_object(OM_ask_object_of_tag(solids_.faces[0]));
  ASSERT_EQ(CM_update_all_features(part_), 0);

  const std::vector<int> copied = KernelFaces(ES_solid_ask_gemkor_tag(promoted));
  const std::map<tag_t, tag_t> after = [&] {
    std::map<tag_t, tag_t> out;
    for (const auto& [prototype, copy] : Flat(Kora::CopyBody::fref_map(extract))) out.emplace(prototype, copy);
    return out;
  }();
  ASSERT_EQ(after.size(), solids_.faces.size());
  for (size_t i = 1; i < before.size(); ++i) {
    ASSERT_EQ(after.count(before[i].first), 1u) << i;
    EXPECT_EQ(after.at(before[i].first), before[i].second) << i;
    EXPECT_EQ(ES_solid_ask_gemkor_tag(before[i].second), copied[i]) << i;
  }
  EXPECT_EQ(ES_ask_color_with_inheritance(after.at(solids_.faces[2])), 186);
  EXPECT_EQ(after.at(solids_.faces[3]), hatched->second);
  EXPECT_EQ(ES_read_hatching(hatched->second, &kind, values), 0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(before[0].second), nullptr) << "the copy of the face that went went";
  ASSERT_EQ(after.count(remade), 1u);
  EXPECT_EQ(after.at(remade), Look(copied[0]));
  EXPECT_EQ(ES_solid_ask_num_faces(promoted, true), static_cast<int>(copied.size()));
  EXPECT_EQ(Flat(Kora::CopyBody::eref_map(extract)), edges);
}

// An edit of the source body reaches its copy at the next update. An inactive copy keeps what it
// copied: it agrees with its source until the source changes, then differs, and the check of the
// interface says so when it compares bodies.
TEST_F(ExtractUpkeepTest, AnEditedSourceBodyIsSeenThroughItsCopyUnlessTheCopyIsInactive) {
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  const int longer = Reshape(solids_.body, 0.12);
  ASSERT_EQ(CM_update_all_features(part_), 0);
  const std::vector<tag_t> followed = PromotedOf(pi);
  ASSERT_EQ(followed.size(), 1u);
  EXPECT_NEAR(Volume(ES_solid_ask_gemkor_tag(followed[0])), Volume(longer), 1e-12);
  ASSERT_EQ(CM_update_all_features(part_), 0);
  EXPECT_EQ(PromotedOf(pi), followed) << "an update with nothing changed keeps the copy";

  COPY_BODY_parms_set_inactive_flag(extract, true);
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), false));
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, true), "OK");
  Reshape(solids_.body, 0.14);
  ASSERT_EQ(CM_update_all_features(part_), 0);
  EXPECT_EQ(PromotedOf(pi), followed) << "inactive";
  EXPECT_TRUE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), false));
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, true), "Body Different");
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, false), "OK") << "bodies not compared";
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(NULL_TAG, Record(extract), false));
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), nullptr, false));
}

// A face interface's copy is a body copy of the face's body whose pairs name the copied faces; once
// inactive, it differs by faces from a body whose old kernel body an edit took away.
TEST_F(ExtractUpkeepTest, AFaceInterfaceCopiesTheBodyOfItsFace) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  ASSERT_TRUE(COPY_BODY_is_body_copy(extract));
  EXPECT_EQ(PROD_INT_GetFaceTypePIProtoBody(pi), solids_.body);
  const std::vector<tag_t> promoted = PromotedOf(pi);
  ASSERT_EQ(promoted.size(), 1u);
  ExpectPairs(Kora::CopyBody::fref_map(extract), solids_.faces, KernelFaces(ES_solid_ask_gemkor_tag(promoted[0])),
              promoted[0]);

  COPY_BODY_parms_set_inactive_flag(extract, true);
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, true), "OK");
  Reshape(solids_.body, 0.12);
  ASSERT_EQ(QW_ENTITY_delete(1, &solids_.kernel_body), 0);
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, true), "Body Different");
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, false), "OK") << "bodies not compared";
}

// An inactive copy whose source moved by less than a tenth of a millimetre still matches it; one
// that moved by a little more does not.
TEST_F(ExtractUpkeepTest, ACopyWhoseSourceMovedPastTheToleranceDiffers) {
  InterfaceObject* pi = Publish(solids_.body);
  COPY_BODY_parms_set_inactive_flag(pi->GetExtractFeatureTag(), true);
  struct Case {
    double shift;
    bool differs;
  };
  for (const Case& c : {Case{0.0, false}, Case{0.00009, false}, Case{-0.00009, false}, Case{0.00011, true},
                        Case{-0.00011, true}}) {
    Reshape(solids_.body, 0.1, c.shift);
    EXPECT_EQ(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(pi->GetExtractFeatureTag()), false),
              c.differs)
        << c.shift;
  }
}

// A copy whose prototype is gone differs only while the copy itself is alive; by faces, a copied
// face whose prototype face no longer resolves differs at once.
TEST_F(ExtractUpkeepTest, ACopyOfALostPrototypeDiffersWhileItLives) {
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  COPY_BODY_parms_set_inactive_flag(extract, true);
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), true)) << "faces agree";
  OM_delete_object(TAG_ask_pointer_of_tag(solids_.faces[2]));
  EXPECT_TRUE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), true)) << "face gone";

  ASSERT_EQ(QW_ENTITY_delete(1, &solids_.kernel_body), 0);
  EXPECT_TRUE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), false)) << "live copy";
  int copy_kernel = ES_solid_ask_gemkor_tag(PromotedOf(pi).at(0));
  ASSERT_EQ(QW_ENTITY_delete(1, &copy_kernel), 0);
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(pi->GetQvTag(), Record(extract), false)) << "both gone";
}

// Records no copy makes by itself: a prototype copied twice, a prototype no longer known and a
// prototype face recorded twice.
TEST_F(ExtractUpkeepTest, RecordsOfUnusualCopiesAreReadAsRecorded) {
  const tag_t extract = BareCopy();
  const solids_fixture::SolidEntities copy = Block(0.1, 2);
  const solids_fixture::SolidEntities again = Block(0.1, 3);
  const solids_fixture::SolidEntities orphan = Block(0.1, 4);
  COPY_BODY_record_promotion(extract, solids_.body, copy.body);
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(extract, Record(extract), false));
  COPY_BODY_record_promotion(extract, solids_.body, again.body);
  COPY_BODY_record_promotion(extract, NULL_TAG, orphan.body);
  EXPECT_TRUE(PROD_INT_CheckPromoProtoBodyDifference(extract, Record(extract), false)) << "two live copies";

  std::vector<tag_t> promoted;
  PROD_INT_collect_promoted_bodies_of_extract(Record(extract), promoted);
  EXPECT_EQ(promoted, std::vector<tag_t>{copy.body}) << "the first copy of each known prototype";
  PROD_INT_proto_map_t map;
  PROD_INT_collect_proto_promo_bodies(Record(extract), map);
  EXPECT_EQ(map, (PROD_INT_proto_map_t{{NULL_TAG, {orphan.body}}, {solids_.body, {copy.body, again.body}}}));
  std::map<tag_t, tag_t> pairs;
  PROD_INT_ProtoPromoMap(Record(extract), pairs);
  EXPECT_EQ(pairs, (std::map<tag_t, tag_t>{{NULL_TAG, orphan.body}, {solids_.body, copy.body}}));

  // By faces, the first copy recorded for a prototype face is the one compared.
  const tag_t by_faces = BareCopy();
  const solids_fixture::SolidEntities longer = Block(0.12, 5);
  COPY_BODY_record_face_copy(by_faces, solids_.faces[0], copy.faces[0]);
  COPY_BODY_record_face_copy(by_faces, solids_.faces[0], longer.faces[1]);
  EXPECT_FALSE(PROD_INT_CheckPromoProtoBodyDifference(by_faces, Record(by_faces), true));
  COPY_BODY_record_face_copy(by_faces, solids_.faces[1], longer.faces[1]);
  EXPECT_TRUE(PROD_INT_CheckPromoProtoBodyDifference(by_faces, Record(by_faces), true));

  // Only a face interface answers the prototype of its copy.
  EXPECT_EQ(PROD_INT_GetFaceTypePIProtoBody(Publish(solids_.body)), NULL_TAG);

  // An extract of a region of faces keeps no maps: its output's body stands for the copy.
  const tag_t region = FREC_create_feature(part_, "REGION", {copy.faces[0]});
  FREC_create_parms_of_class(region, Kora::ExtractFaceParmsClassId);
  promoted.clear();
  PROD_INT_collect_promoted_bodies_of_extract(Record(region), promoted);
  EXPECT_EQ(promoted, std::vector<tag_t>{copy.body});
  promoted.clear();
  PROD_INT_collect_promoted_bodies_of_extract(Record(feature_), promoted);
  EXPECT_TRUE(promoted.empty());

  double amount = 0, periphery = 0, centre[3] = {};
  EXPECT_TRUE(PROD_INT_eval_body_mass_props(solids_.kernel_body, 0.95, &amount, &periphery, centre));
  EXPECT_NEAR(amount, 0.1 * 0.05 * 0.02, 1e-9);
  EXPECT_FALSE(PROD_INT_eval_body_mass_props(0, 0.95, &amount, &periphery, centre));
}

// The parents of an old extract are its parent features and the features owning the bodies of the
// faces it takes; they differ when those features stand for different visible features.
TEST_F(ExtractUpkeepTest, AnOldExtractWhoseParentsBelongToDifferentFeaturesIsFound) {
  const tag_t extract = Publish(solids_.faces[0])->GetExtractFeatureTag();
  const tag_t trim = FREC_create_feature(part_, "TRIM");
  FREC_add_modified_bref(trim, BREF_ask_bref_of_eidbody(solids_.body));
  const tag_t owner = FREC_create_feature(part_, "LINKED");
  FREC_set_hidden_feature_owner(trim, owner);

  EXPECT_FALSE(PROD_INT_has_parents_of_different_owners(Record(extract))) << "made in this release";
  FREC_set_creation_release(extract, 1104);
  EXPECT_TRUE(PROD_INT_has_parents_of_different_owners(Record(extract)));
  FREC_set_hidden_feature_owner(feature_, owner);
  EXPECT_FALSE(PROD_INT_has_parents_of_different_owners(Record(extract))) << "one visible owner";
  EXPECT_FALSE(PROD_INT_has_parents_of_different_owners(nullptr));

  // Only an internal extract takes the owners of its faces' bodies.
  Kora::OM::Set* parents = static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId));
  for (tag_t parent : FREC_ask_parents(extract, 1)) parents->Insert(parent);
  PROD_INT_GetMoreParentFeatures(Record(feature_), parents);
  EXPECT_FALSE(parents->Contains(trim));
  PROD_INT_GetMoreParentFeatures(Record(extract), parents);
  EXPECT_TRUE(parents->Contains(trim));
  EXPECT_TRUE(parents->Contains(feature_));
  OM_delete_object(parents);
}

// The first set of the part keeps the members of every later one with their navigator nodes, and
// the part keeps its flag after the emptied duplicates are deleted.
TEST_F(ExtractUpkeepTest, DuplicateInterfaceSetsOfAPartMergeIntoTheFirst) {
  InterfaceSet* first = PROD_INT_establish_product_interface_set_of_part(part_);
  InterfaceObject* a = first->AddQvTag(solids_.faces[0]);
  InterfaceSet* second = InterfaceSetFactory::FromPartTag(part_);
  InterfaceObject* b = second->AddQvTag(solids_.faces[1]);
  InterfaceObject* c = second->AddQvTag(solids_.faces[2]);
  const tag_t second_tag = second->askTag();

  ASSERT_TRUE(PN_has_object_node(b->askTag()));
  PROD_INT_merge_duplicate_interface_sets(part_);
  EXPECT_EQ(first->ask_members(), (std::vector<tag_t>{a->askTag(), b->askTag(), c->askTag()}));
  EXPECT_TRUE(PN_has_object_node(b->askTag()) && PN_has_object_node(c->askTag())) << "still interfaces of the part";
  EXPECT_EQ(second->ask_size(), 0);
  EXPECT_TRUE(PartFlag());
  UPDATE_process_logs();
  EXPECT_EQ(TAG_ask_pointer_of_tag(second_tag), nullptr);
  EXPECT_TRUE(PartFlag());
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(part_), first);

  PROD_INT_merge_duplicate_interface_sets(NULL_TAG);
  PROD_INT_merge_duplicate_interface_sets(part_);
  EXPECT_EQ(first->ask_size(), 3);
}

}  // namespace
