// Product interfaces and their hidden copies: the status of each kind of interface as its source is
// published, suppressed and deleted; the rules for storing a status; the internal extract feature
// (made, placed, flipped, re-targeted, refused) and the driven expression ("_PI" names, renames);
// the answers built on the status; the validity check; statuses kept through save and reopen.
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/dm_published_features.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_faces.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/layer_manager.h>
#include <kora/link_source_states.h>
#include <kora/object_naming.h>
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/tag_handles.h>
#include <kora/thd_symbolic.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_extract.h>
#include <prod_int_messages.h>
#include <prod_int_module.h>
#include <prod_int_objects.h>
#include <prod_int_status.h>
#include <support/group_support.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "prodint/prod_int_module_internal.h"

namespace {

using namespace Kora::ProdInt;

uint64_t BytesInUse() {
  uint64_t bytes = 0;
  for (SM_area_t area = SM_next_area(SM_NULL_AREA); area != SM_NULL_AREA; area = SM_next_area(area)) {
    SM_area_statistics_s stats{};
    if (SM_ask_area_statistics(area, &stats)) bytes += stats.transient_in_use + stats.persistent_in_use;
  }
  return bytes;
}

bool LoggedForUpdate(tag_t entity) {
  const std::vector<tag_t> logged = UPDATE_ask_entities_to_update();
  return std::find(logged.begin(), logged.end(), entity) != logged.end();
}

int CodeOf(const std::function<void()>& statement) {
  try {
    statement();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// An entity whose update runs a step given by the test: work done inside the host's update.
class UpdateStep : public Kora::RM_entity {
 public:
  using RM_entity::RM_entity;
  int update() override {
    if (step) step();
    return 0;
  }
  static inline std::function<void()> step;
};
Kora::OM::ClassIdentifier g_update_step_id = 0;
Kora::OM::ClassRegistrant g_update_step_registrant([] {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::TestUpdateStep";
  r.class_id = &g_update_step_id;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::ProdIntCopiesTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<UpdateStep>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<UpdateStep>;
  return r;
}());

class InterfaceCopiesTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    solids_ = MakeSolids(MakeBlock(), 1);
    feature_ = MakeFeature(part_, solids_, "BLOCK");
    later_ = FREC_create_feature(part_, "LATER");
    MT_clear_shown_dialogs();
  }
  void TearDown() override {
    DUC_reset();
    LINK_SOURCE_STATES_reset();
    MT_clear_shown_dialogs();
    SolidsTest::TearDown();
  }
  InterfaceObject* Publish(tag_t object, const char* name = "", bool flip = false) {
    return InterfaceSetFactory::FromPartTag(part_)->AddQvTagWithName(object, Kora::UString(name), Kora::UString(""),
                                                                      flip);
  }
  tag_t Plane(double z) const {
    const double centre[3] = {0, 0, z};
    const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create(part_, centre, matrix);
  }
  void Retarget(InterfaceObject* pi, tag_t object) {
    pi->EditQvTag(object, Kora::UString(""), Kora::UString(""), pi->IsFlipped(),
                  JA_PRODINT_OBJ_interface_usage_type_Output);
  }
  std::vector<tag_t> InterfacesOfPart() const {
    std::vector<tag_t> out;
    for (Kora::OM::Object* o : OM_ask_objects_of_class(InterfaceObjectClassId, true)) {
      if (OM_ask_owning_part(o) == part_) out.push_back(o->askTag());
    }
    return out;
  }
  size_t FeatureCount() const {
    size_t n = 0;
    Kora::CM_feature_record_iterator walk(part_);
    while (walk.next() != NULL_TAG) ++n;
    return n;
  }
  std::vector<tag_t> ExtractsOfPart() const {
    std::vector<tag_t> out;
    for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::FREC_featureClassId, true)) {
      if (OM_ask_owning_part(o) == part_ && EXTRACT_is_extract_feature(o->askTag())) out.push_back(o->askTag());
    }
    return out;
  }

  solids_fixture::SolidEntities solids_;
  tag_t feature_ = NULL_TAG;
  tag_t later_ = NULL_TAG;
};

// Publishing gives each kind its copy and status Active; suppressing the source gives 1; deleting
// it leaves an orphan whose copy is no longer linked.
TEST_F(InterfaceCopiesTest, EachKindOfInterfaceGoesActiveSuppressedOrphan) {
  struct Kind {
    const char* what;
    std::function<tag_t()> source;
    Kora::OM::ClassIdentifier parms;
    PROD_INT_object_type_t type;
  };
  const Kind kinds[] = {
      {"face", [&] { return solids_.faces[0]; }, Kora::COPY_BODY_feature_parmsClassId, PROD_INT_SINGLE_FACE_TYPE},
      {"body", [&] { return solids_.body; }, Kora::COPY_BODY_feature_parmsClassId, PROD_INT_SINGLE_BODY_TYPE},
      {"body feature", [&] { return feature_; }, Kora::COPY_BODY_feature_parmsClassId, PROD_INT_BODY_FEATURE_TYPE},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    SUP_set_suppress_flag(feature_, 0);
    const tag_t source = kind.source();
    InterfaceObject* pi = Publish(source);
    ASSERT_NE(pi, nullptr);
    const tag_t extract = pi->GetExtractFeatureTag();
    ASSERT_TRUE(EXTRACT_is_extract_feature(extract));
    EXPECT_EQ(pi->GetQvObjectType(), kind.type);
    EXPECT_TRUE(FREC_ask_parms_of_frec(extract)->IsOfClass(kind.parms));
    EXPECT_EQ(FREC_ask_record(extract)->GetProdIntObjectTag(), pi->askTag());
    EXPECT_EQ(EXTRACT_ask_source(extract), source);
    // The copy stands right after the feature that makes its source.
    EXPECT_EQ(FREC_ask_time_stamp(extract), FREC_ask_time_stamp(feature_) + 1);
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);

    SUP_set_suppress_flag(feature_, 1);
    EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_SUPPRESSED);
    EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_ACTIVE) << "asking stores nothing";
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_SUPPRESSED);
    SUP_set_suppress_flag(feature_, 0);
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
  }
  // Deleting the sources: the face, the body feature, the body.
  std::vector<tag_t> interfaces = InterfacesOfPart();
  ASSERT_EQ(interfaces.size(), 3u);
  OM_delete_object(TAG_ask_pointer_of_tag(solids_.faces[0]));
  OM_delete_object(TAG_ask_pointer_of_tag(feature_));
  OM_delete_object(TAG_ask_pointer_of_tag(solids_.body));
  for (tag_t tag : interfaces) {
    InterfaceObject* pi = AskInterfaceObject(tag);
    SCOPED_TRACE(pi->GetQvObjectType());
    EXPECT_EQ(pi->GetQvTag(), NULL_TAG);
    const tag_t extract = pi->GetExtractFeatureTag();
    EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ORPHAN);
    EXPECT_TRUE(EXTRACT_is_linked(extract)) << "asking changes nothing";
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
    EXPECT_TRUE(FREC_is_frec(extract));
    EXPECT_FALSE(EXTRACT_is_linked(extract));
    EXPECT_TRUE(pi->HasSelectableStatus());
  }
}

TEST_F(InterfaceCopiesTest, ADatumInterfaceAndAnInterfaceWhoseExtractIsSuppressedAfterItsSourceWent) {
  const tag_t plane = Plane(0);
  InterfaceObject* pi = Publish(plane, "top");
  const tag_t extract = pi->GetExtractFeatureTag();
  EXPECT_TRUE(FREC_ask_parms_of_frec(extract)->IsOfClass(Kora::DPLANE_extract_parmsClassId));
  EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);
  OM_delete_object(TAG_ask_pointer_of_tag(plane));
  SUP_set_suppress_flag(extract, 1);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_MODELED_AWAY);
  EXPECT_TRUE(EXTRACT_is_linked(extract)) << "a suppressed copy keeps its link";
}

TEST_F(InterfaceCopiesTest, StoringAStatusFollowsTheTransitionRules) {
  InterfaceObject* pi = Publish(Plane(0));
  struct Row {
    PROD_INT_status_t stored;
    PROD_INT_status_t asked;
    PROD_INT_status_t result;
  };
  const Row rows[] = {
      {PROD_INT_MODELED_AWAY, PROD_INT_SUPPRESSED, PROD_INT_MODELED_AWAY},
      {PROD_INT_OUT_OF_DATE, PROD_INT_MODELED_AWAY, PROD_INT_OUT_OF_DATE},
      {PROD_INT_OUT_OF_DATE, PROD_INT_ORPHAN, PROD_INT_ORPHAN},
      {PROD_INT_ORPHAN, PROD_INT_SUPPRESSED, PROD_INT_SUPPRESSED},
      {PROD_INT_ORPHAN, PROD_INT_ORPHAN, PROD_INT_ORPHAN},
      {PROD_INT_SUPPRESSED, PROD_INT_ORDER_SUPPRESSED, PROD_INT_SUPPRESSED},
      {PROD_INT_ACTIVE, PROD_INT_ORDER_SUPPRESSED, PROD_INT_ORDER_SUPPRESSED},
      {PROD_INT_ORDER_SUPPRESSED, PROD_INT_MODELED_AWAY, PROD_INT_MODELED_AWAY},
      {PROD_INT_PIO_REMOVED, PROD_INT_ACTIVE, PROD_INT_ACTIVE},
      {PROD_INT_ACTIVE, PROD_INT_OUT_OF_DATE, PROD_INT_ACTIVE},
      {PROD_INT_ACTIVE, PROD_INT_UNKNOWN_STATUS, PROD_INT_ACTIVE},
      {PROD_INT_DELETED_FROM_PART, PROD_INT_ACTIVE, PROD_INT_DELETED_FROM_PART},
  };
  for (const Row& row : rows) {
    pi->SetInternalStatus(row.stored);
    pi->SetProdIntStatus(row.asked);
    EXPECT_EQ(pi->GetInternalStatus(), row.result) << row.stored << " asked " << row.asked;
  }
  // An accepted status tells the navigator, also when it was stored already.
  pi->SetInternalStatus(PROD_INT_ACTIVE);
  PN_clear_updated_objects();
  pi->SetProdIntStatus(PROD_INT_ACTIVE);
  EXPECT_EQ(PN_ask_updated_objects(), std::vector<tag_t>{pi->askTag()});
}

TEST_F(InterfaceCopiesTest, FinalStatusesPartialLoadingAndDeferredUpdates) {
  const tag_t face = solids_.faces[0];
  InterfaceObject* pi = Publish(face);
  const tag_t extract = pi->GetExtractFeatureTag();
  for (PROD_INT_status_t final_status : {PROD_INT_DELETED_FROM_PART, PROD_INT_PIO_REMOVED, PROD_INT_ORPHAN}) {
    pi->SetInternalStatus(final_status);
    EXPECT_EQ(pi->GetProdIntStatus(), final_status);
    EXPECT_EQ(pi->DetermineAndSetStatus(true), final_status);
  }
  for (PROD_INT_status_t unselectable : {PROD_INT_DELETED_FROM_PART, PROD_INT_PIO_REMOVED}) {
    pi->SetInternalStatus(unselectable);
    EXPECT_FALSE(pi->HasSelectableStatus()) << unselectable;
  }
  pi->SetInternalStatus(PROD_INT_ORPHAN);
  EXPECT_TRUE(pi->HasSelectableStatus());
  pi->SetInternalStatus(PROD_INT_ACTIVE);

  // A copy waiting for its deferred update is out of date, stored whatever the rules say.
  DUC_delay_object(extract);
  DUC_set_object_out_of_date(extract, true);
  pi->SetInternalStatus(PROD_INT_SUPPRESSED);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_OUT_OF_DATE);
  EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_OUT_OF_DATE);
  DUC_undelay_object(extract);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);

  // The feature that makes what a body copy copies, waiting for its update; it also made the body
  // of the published face and edge.
  InterfaceObject* of_feature = Publish(feature_);
  ASSERT_NE(of_feature, nullptr);
  InterfaceObject* of_edge = Publish(solids_.edges[0]);
  ASSERT_NE(of_edge, nullptr);
  for (InterfaceObject* object : {of_feature, pi, of_edge}) {
    EXPECT_FALSE(object->IsParentOutOfDate()) << object->GetQvObjectType();
    EXPECT_EQ(object->GetIsParentOutOfDate(), 2);
  }
  DUC_delay_object(feature_);
  DUC_set_object_out_of_date(feature_, true);
  for (InterfaceObject* object : {of_feature, pi, of_edge}) {
    EXPECT_TRUE(object->IsParentOutOfDate()) << object->GetQvObjectType();
    EXPECT_EQ(object->GetIsParentOutOfDate(), 1);
  }

  // A partially loaded part keeps the stored status and reports no parent out of date.
  SUP_set_suppress_flag(feature_, 1);
  PART_set_fully_loaded(part_, false);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
  EXPECT_FALSE(pi->IsParentOutOfDate());
  PART_set_fully_loaded(part_, true);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_SUPPRESSED);
}

// After load, a thread hung on the copy of any kind of interface has its arcs moved off the user
// layers.
TEST_F(InterfaceCopiesTest, AfterLoadThreadsOnTheCopyLeaveTheUserLayers) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  ASSERT_NE(pi, nullptr);
  const double start[3] = {0, 0, 0};
  const double end[3] = {0, 0, 1};
  const tag_t arc = CURVE_create_line(part_, start, end);
  ASSERT_EQ(Kora::Display::LayerManager::MoveToLayer(arc, 5), 0);
  THD_create_symbolic_thread_feature(part_, solids_.faces[0], {arc}, pi->GetExtractFeatureTag());
  pi->DoCmodPostLoadActions();
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(arc), THD_HIDDEN_ARC_LAYER);
}

// The link services cannot examine a member in a part that is not fully loaded: that answer is no
// status of an interface, so the stored one stands.
TEST_F(InterfaceCopiesTest, AMemberInAPartNotFullyLoadedLeavesTheStoredStatus) {
  const tag_t home = part_;
  const tag_t other = PART_create("other", PART_UNITS_MM);
  part_ = other;
  const solids_fixture::SolidEntities foreign = MakeSolids(MakeBlock(), 2);
  MakeFeature(other, foreign, "OTHER_BLOCK");
  part_ = home;
  const tag_t group = MakeGroup(part_, "ELSEWHERE");
  // The validated add keeps a group to its own part; the raw add, as stored data may have it, does not.
  ASSERT_TRUE(GROUP_create_relationships(group, foreign.body));
  InterfaceObject* pi = Publish(group);
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->GetQvObjectType(), PROD_INT_BODY_GROUP_TYPE);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);

  PART_set_fully_loaded(other, false);
  EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
  EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_ACTIVE);
  pi->SetInternalStatus(PROD_INT_SUPPRESSED);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_SUPPRESSED);
  PART_set_fully_loaded(other, true);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
}

// A new interface whose source is not alive is refused: no interface is left Active without its
// copy, and nothing of the attempt stays in the part.
TEST_F(InterfaceCopiesTest, ADeadSourceIsRefusedAndLeavesNothing) {
  SUP_set_suppress_flag(feature_, 1);
  const size_t features = FeatureCount();
  EXPECT_EQ(CodeOf([&] { Publish(solids_.faces[0], "dead"); }), PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE);
  EXPECT_TRUE(InterfacesOfPart().empty());
  EXPECT_TRUE(ExtractsOfPart().empty());
  EXPECT_EQ(FeatureCount(), features);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].id, "Assemblies_ProductInterface_ConvertInfo");
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message,
            "Cannot convert all product interface objects as their source entity is not all alive");

  // A legacy interface converted while its source is dead keeps going without a copy.
  SUP_set_suppress_flag(feature_, 0);
  InterfaceObject* legacy = InterfaceSetFactory::FromPartTag(part_)->AddQvTag(solids_.faces[1]);
  ASSERT_NE(legacy, nullptr);
  SUP_set_suppress_flag(feature_, 1);
  legacy->EditQvTag(solids_.faces[1], Kora::UString(""), Kora::UString(""), false,
                    JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(legacy->GetExtractFeatureTag(), NULL_TAG);
  EXPECT_EQ(legacy->GetVersion(), 1);
  EXPECT_TRUE(ExtractsOfPart().empty());

  // So does an existing interface that has lost its object and its copy, given a dead source.
  SUP_set_suppress_flag(feature_, 0);
  legacy->BreakReference();
  ASSERT_EQ(legacy->GetQvTag(), NULL_TAG);
  const tag_t kept = legacy->askTag();
  SUP_set_suppress_flag(feature_, 1);
  legacy->EditQvTag(solids_.faces[2], Kora::UString(""), Kora::UString(""), false,
                    JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(InterfacesOfPart(), std::vector<tag_t>{kept});
  EXPECT_EQ(legacy->GetExtractFeatureTag(), NULL_TAG);
}

// A point interface whose copy is an extract-curves feature keeps that copy, linked back to it,
// when the point it is re-targeted to is not alive; a live point then replaces it.
TEST_F(InterfaceCopiesTest, ADeadPointKeepsTheCurvesCopyItWasToReplace) {
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  InterfaceObject* pi = Publish(FREC_create_feature(part_, "CURVES", {CURVE_create_line(part_, origin, x)}));
  ASSERT_EQ(pi->GetQvObjectType(), PROD_INT_CURVE_FEATURE_TYPE);
  const tag_t curves = pi->GetExtractFeatureTag();
  ASSERT_TRUE(FREC_ask_parms_of_frec(curves)->IsOfClass(Kora::ModlCurve::ExtractCurvesParmsClassId));

  const tag_t dead = POINT_create(part_, x);
  RM_set_sleep_state(dead, true);
  Retarget(pi, dead);
  EXPECT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(pi->GetExtractFeatureTag(), curves);
  EXPECT_EQ(PROD_INT_get_prod_int_from_internal_extract(curves), pi->askTag());
  EXPECT_EQ(ExtractsOfPart(), std::vector<tag_t>{curves});

  const tag_t live = POINT_create(part_, origin);
  Retarget(pi, live);
  const tag_t point_copy = pi->GetExtractFeatureTag();
  ASSERT_NE(point_copy, curves);
  EXPECT_TRUE(FREC_ask_parms_of_frec(point_copy)->IsOfClass(Kora::EXTRACT_point_parmsClassId));
  EXPECT_EQ(EXTRACT_ask_source(point_copy), live);
}

// A body copy re-targeted to a feature whose bodies are not alive follows that feature, not the
// body it published before.
TEST_F(InterfaceCopiesTest, ABodyCopyRetargetedToAFeatureWithoutAliveBodiesFollowsTheFeature) {
  const solids_fixture::SolidEntities other = MakeSolids(MakeBlock(), 2);
  const tag_t asleep = FREC_create_feature(part_, "OTHER", {other.body});
  RM_set_sleep_state(other.body, true);
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  const tag_t collector = EXTRACT_ask_section(extract);
  Retarget(pi, asleep);
  EXPECT_EQ(pi->GetQvTag(), asleep);
  EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
  EXPECT_EQ(SC_ask_body_rule(collector), 41);
  EXPECT_EQ(SC_ask_collected_objects(collector), std::vector<tag_t>{asleep});
  EXPECT_EQ(EXTRACT_ask_source(extract), asleep);
}

TEST_F(InterfaceCopiesTest, RetargetingFlippingAndRefusingAnotherKind) {
  InterfaceObject* face_pi = Publish(solids_.faces[0]);
  const tag_t extract = face_pi->GetExtractFeatureTag();
  face_pi->EditQvTag(solids_.faces[0], Kora::UString(""), Kora::UString(""), true,
                     JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(face_pi->GetExtractFeatureTag(), extract);
  EXPECT_TRUE(EXTRACT_ask_reverse(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), solids_.faces[0]);
  face_pi->EditQvTag(solids_.faces[2], Kora::UString(""), Kora::UString(""), true,
                     JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(face_pi->GetExtractFeatureTag(), extract);
  EXPECT_EQ(EXTRACT_ask_source(extract), solids_.faces[2]);

  const tag_t plane = Plane(0);
  InterfaceObject* datum_pi = Publish(plane);
  const tag_t datum_extract = datum_pi->GetExtractFeatureTag();
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  const tag_t axis = DAXIS_create(part_, origin, x);
  try {
    datum_pi->EditQvTag(axis, Kora::UString(""), Kora::UString(""), false, JA_PRODINT_OBJ_interface_usage_type_Output);
    ADD_FAILURE() << "a plane's copy took an axis";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PROD_INT_ERR_GEOMETRY_TYPE_CHANGED);
    EXPECT_EQ(e.askMessage(), "Failed to create internal extract.");
  }
  EXPECT_EQ(EXTRACT_ask_source(datum_extract), plane);
  EXPECT_TRUE(FREC_ask_parms_of_frec(datum_extract)->IsOfClass(Kora::DPLANE_extract_parmsClassId));
  // The refused edit left the interface as it was, so it can go on to another plane.
  EXPECT_EQ(datum_pi->GetQvTag(), plane);
  EXPECT_EQ(datum_pi->GetQvObjectType(), PROD_INT_DATUM_PLANE_TYPE);
  const tag_t other_plane = Plane(5);
  Retarget(datum_pi, other_plane);
  EXPECT_EQ(datum_pi->GetQvTag(), other_plane);
  EXPECT_EQ(EXTRACT_ask_source(datum_extract), other_plane);
}

TEST_F(InterfaceCopiesTest, AnEditThatNamesTheInterfaceNamesItsCopy) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  ASSERT_FALSE(pi->GetHasNameChangedByUser());
  pi->EditQvTag(solids_.faces[0], Kora::UString("MOUNT"), Kora::UString(""), false,
                JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_STREQ(pi->GetName(), "MOUNT");
  EXPECT_TRUE(pi->GetHasNameChangedByUser());
  EXPECT_EQ(OBJ_ask_user_name(extract).str(), "MOUNT");
  // Without a name the user's stays, on the interface and on its copy.
  pi->EditQvTag(solids_.faces[0], Kora::UString(""), Kora::UString(""), false,
                JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_STREQ(pi->GetName(), "MOUNT");
  EXPECT_EQ(OBJ_ask_user_name(extract).str(), "MOUNT");
}

// A copy without parameters cannot follow an edit: the edit is refused and undone.
TEST_F(InterfaceCopiesTest, ACopyWithoutParametersRefusesTheEdit) {
  InterfaceObject* pi = Publish(solids_.faces[0], "lid");
  const tag_t plain = FREC_create_feature(part_, "PLAIN");
  Kora::OM::SetReferencedObject(pi, InterfaceObject::m_extractFeatureTagAttId, plain);
  EXPECT_EQ(CodeOf([&] { Retarget(pi, solids_.faces[1]); }), 670060);
  EXPECT_EQ(pi->GetQvTag(), solids_.faces[0]);
  EXPECT_EQ(pi->GetExtractFeatureTag(), plain);
}

TEST_F(InterfaceCopiesTest, ACopySuppressedInInsertModeStaysSoWhileItsFeatureIs) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  const auto suppress_in_insert_mode = [](tag_t feature) {
    SUP_set_suppress_flag(feature, 1);
    SUP_set_insert_mode_suppressed_frec(feature, true);
  };
  suppress_in_insert_mode(extract);
  suppress_in_insert_mode(feature_);
  pi->EditQvTag(solids_.faces[0], Kora::UString(""), Kora::UString(""), false,
                JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(SUP_ask_suppress_flag(extract), 1);
  EXPECT_TRUE(SUP_is_insert_mode_suppressed_frec(extract));
  // A change (the flip) brings the copy back.
  pi->EditQvTag(solids_.faces[0], Kora::UString(""), Kora::UString(""), true,
                JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(SUP_ask_suppress_flag(extract), 0);
}

TEST_F(InterfaceCopiesTest, DrivenExpressionsTakePINamesAndFollowTheirSource) {
  const tag_t length = EXP_create_expression(part_, "Number", "length=10");
  EXP_create_expression(part_, "Number", "length_PI=1");
  InterfaceObject* pi = Publish(length);
  ASSERT_TRUE(pi->IsExpressionType());
  const tag_t driven = pi->GetExtractFeatureTag();
  EXPECT_STREQ(static_cast<Kora::EXP_generic*>(TAG_ask_pointer_of_tag(driven))->GetLHS().c_str(), "length_PI_PI");
  EXPECT_STREQ(EXP_ask_formula(driven).c_str(), "length");
  EXPECT_TRUE(EXP_ask_lock(driven));
  EXPECT_TRUE(EXP_ask_driven_mark(driven));
  EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);
  // The copy's parent is what its formula names.
  EXPECT_FALSE(pi->IsParentOutOfDate());
  EXPECT_EQ(pi->GetIsParentOutOfDate(), 2);
  EXP_kf_set_exp_out_of_date(length, true);
  EXPECT_TRUE(pi->IsParentOutOfDate());
  EXPECT_EQ(pi->GetIsParentOutOfDate(), 1);
  EXP_kf_set_exp_out_of_date(length, false);

  // A new source renames the copy after it, unless the user named the interface.
  const tag_t width = EXP_create_expression(part_, "Number", "width=4");
  pi->EditQvTag(width, Kora::UString(""), Kora::UString(""), false, JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(pi->GetExtractFeatureTag(), driven);
  EXPECT_STREQ(EXP_ask_formula(driven).c_str(), "width");
  EXPECT_STREQ(static_cast<Kora::EXP_generic*>(TAG_ask_pointer_of_tag(driven))->GetLHS().c_str(), "width_PI");
  EXPECT_TRUE(EXP_ask_lock(driven));

  InterfaceObject* named = Publish(length, "span");
  const tag_t span = named->GetExtractFeatureTag();
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "span"), span);
  named->EditQvTag(width, Kora::UString(""), Kora::UString(""), false, JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_STREQ(EXP_ask_formula(span).c_str(), "width");
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "span"), span);

  // Breaking the reference leaves an unlinked copy of the value and the stored status as it was.
  pi->BreakReference();
  EXPECT_EQ(pi->GetQvTag(), NULL_TAG);
  EXPECT_STREQ(EXP_ask_formula(driven).c_str(), "4");
  EXPECT_FALSE(EXP_ask_driven_mark(driven));
  EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_ACTIVE);
  EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ORPHAN);

  // Deleting an expression interface releases its copy and deletes it with the interface.
  const tag_t named_tag = named->askTag();
  UPDATE_log_object_to_delete(named_tag);
  EXPECT_EQ(named->GetExtractFeatureTag(), NULL_TAG);
  EXPECT_EQ(named->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
  EXPECT_FALSE(EXP_ask_lock(span));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(span));
  UPDATE_do_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(named_tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(span), nullptr);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "span"), NULL_TAG);
  EXPECT_NE(TAG_ask_pointer_of_tag(width), nullptr);
}

TEST_F(InterfaceCopiesTest, BreakingTheReferenceOfAGeometricInterfaceKeepsItsStatus) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  pi->BreakReference();
  EXPECT_EQ(pi->GetQvTag(), NULL_TAG);
  EXPECT_FALSE(EXTRACT_is_linked(extract));
  EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_ACTIVE);
  EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ORPHAN);

  // Without a copy the interface is deleted from the part.
  InterfaceObject* legacy = InterfaceSetFactory::FromPartTag(part_)->AddQvTag(solids_.faces[1]);
  legacy->BreakReference();
  EXPECT_EQ(legacy->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
  EXPECT_FALSE(legacy->HasSelectableStatus());
}

TEST_F(InterfaceCopiesTest, PublicationIsAskedUntilDataManagementSaysYes) {
  PART_set_filename_of_part(part_, "@DB/100/A");
  InterfaceObject* pi = Publish(Plane(0));
  QKMGR_QJ_reset_publication_query_count();
  EXPECT_FALSE(pi->IsPublished());
  EXPECT_FALSE(pi->IsPublished());
  EXPECT_EQ(QKMGR_QJ_ask_publication_query_count(), 2);
  char* stripped = TAG_ask_stripped_handle_of_tag(pi->askTag());
  char* handle = QKMGR__unversioned_handle(stripped);
  auto* service = Kora::DataManagement::Services::ServiceFactory::GetFeatureQueryService();
  service->PublishFeature("@DB/100/A", handle, QKMGR_EFM_GEOMETRY_INTERFACE, {});
  SM_free(handle);
  SM_free(stripped);
  EXPECT_TRUE(pi->IsPublished());
  EXPECT_TRUE(pi->IsPublished());
  EXPECT_EQ(QKMGR_QJ_ask_publication_query_count(), 3);
  EXPECT_EQ(pi->GetIsPublishedStatus(), 1);
  // A query that raises answers false, caches nothing and keeps none of its handle texts.
  pi->SetIsPublishedStatus(0);
  service->SetReachable(false);
  const uint64_t in_use = BytesInUse();
  SYSLOG_clear();
  EXPECT_FALSE(pi->IsPublished());
  EXPECT_EQ(BytesInUse(), in_use);
  EXPECT_EQ(pi->GetIsPublishedStatus(), 0);
  // The error is reported with its code and the place it passed through.
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("*** Error " + std::to_string(QKMGR_ERR_SERVER_UNREACHABLE)), std::string::npos) << log;
  EXPECT_NE(log.find("at ProdInt_InterfaceObject:"), std::string::npos) << log;
  service->SetReachable(true);
  EXPECT_TRUE(pi->IsPublished());
  service->Reset();
  // A part that is not managed is never asked.
  PART_set_filename_of_part(part_, "native.prt");
  pi->SetIsPublishedStatus(0);
  EXPECT_FALSE(pi->IsPublished());
  EXPECT_EQ(QKMGR_QJ_ask_publication_query_count(), 5);
}

TEST_F(InterfaceCopiesTest, TheValidityCheckNamesTheCopysDefects) {
  InterfaceObject* pi = Publish(solids_.faces[0], "lid");
  const tag_t extract = pi->GetExtractFeatureTag();
  struct Row {
    const char* what;
    PROD_INT_status_t status;
    bool suppressed;
    bool referenced;  // a feature of the same part takes the copy
    const char* message;  // "" for none
  };
  const Row rows[] = {
      {"sound", PROD_INT_ACTIVE, false, false, ""},
      {"sleeping", PROD_INT_ACTIVE, true, false,
       "of Active Product Interface Object [%s] (Sleeping) should not be suppressed."},
      {"incorrect orphan", PROD_INT_ORPHAN, true, false,
       "of Orphan Product Interface Object [%s] (Incorrect Orphan) should not be suppressed."},
      {"self referenced", PROD_INT_ACTIVE, false, true,
       "of Product Interface Object [%s] should not be referenced in same part."},
      {"suppressed, copy awake", PROD_INT_SUPPRESSED, false, false,
       "of suppressed or model away Product Interface Object [%s] should be suppressed."},
      {"removed", PROD_INT_PIO_REMOVED, false, false,
       "\nNone legacy Product Interface Object [%s] should not have status of deleted or removed"},
      {"unrecognized", PROD_INT_UNKNOWN_STATUS, false, false, "\nProduct Interface Object [%s] has unrecognized status"},
  };
  const std::string name = OM_ask_debug_object_name_of_tag(pi->askTag());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    pi->SetInternalStatus(row.status);
    SUP_set_suppress_flag(extract, row.suppressed ? 1 : 0);
    const tag_t child = row.referenced ? FREC_create_feature(part_, "CHILD") : NULL_TAG;
    if (child != NULL_TAG) PARTNAV_addFeatureDependency(child, extract);
    std::string expected = row.message;
    if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, name);

    OM_check_control_s control;
    EXPECT_EQ(pi->check_validity(&control), expected.empty() ? 0 : 5);
    ASSERT_EQ(control.messages.size(), expected.empty() ? 0u : 1u);
    if (!expected.empty()) {
      EXPECT_TRUE(control.messages[0].ends_with(expected)) << control.messages[0];
      if (expected[0] != '\n') {  // a message about the copy names it first
        EXPECT_TRUE(control.messages[0].starts_with("\nInternal extract feature (" +
                                                    OM_ask_debug_object_name_of_tag(extract) + ")"));
      }
    }
    // The world check reports the messages of the object with its findings.
    SYSLOG_clear();
    const int code = CodeOf([] { OM_check_world(); });
    const std::string log = SYSLOG_ask_contents();
    if (expected.empty()) {
      EXPECT_EQ(code, 0) << log;
    } else {
      EXPECT_EQ(code, OM_ERR_CHECK_WORLD);
      EXPECT_NE(log.find(std::to_string(pi->askTag()) + ": " + control.messages[0].substr(1)), std::string::npos)
          << log;
    }
    if (child != NULL_TAG) OM_delete_object(TAG_ask_pointer_of_tag(child));
  }
  // The part check runs it too.
  pi->SetInternalStatus(PROD_INT_PIO_REMOVED);
  OM_check_control_s control;
  EXPECT_EQ(OM_check_part_objects(part_, &control), OM_check_fault);
}

TEST_F(InterfaceCopiesTest, SavedAndReopenedInterfacesKeepTheirStatusesAndCopies) {
  InterfaceObject* face_pi = Publish(solids_.faces[0], "lid");
  const tag_t length = EXP_create_expression(part_, "Number", "length=10");
  Publish(length);
  Publish(Plane(0), "base")->SetProdIntStatus(PROD_INT_PIO_REMOVED);
  Publish(SKETCH_create_internal_sketch(FREC_create_feature(part_, "EXTRUDE")), "outline");
  SUP_set_suppress_flag(feature_, 1);
  EXPECT_EQ(face_pi->DetermineAndSetStatus(true), PROD_INT_SUPPRESSED);
  const std::string file = FileName("interfaces.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  // The module's load callbacks do what loading leaves to the interfaces.
  PROD_INT_init_module();
  const std::shared_ptr<void> reset(nullptr, [](void*) { PROD_INT__reset_module_for_tests(); });
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);
  std::map<std::string, PROD_INT_status_t> statuses;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(InterfaceObjectClassId, true)) {
    if (OM_ask_owning_part(o) != reopened) continue;
    auto* pi = AskInterfaceObject(o->askTag());
    statuses[pi->GetName()] = pi->GetInternalStatus();
    const tag_t copy = pi->GetExtractFeatureTag();
    ASSERT_NE(copy, NULL_TAG) << pi->GetName();
    if (pi->IsGeometricType()) {
      EXPECT_EQ(FREC_ask_record(copy)->GetProdIntObjectTag(), pi->askTag());
      EXPECT_EQ(EXTRACT_ask_source(copy), pi->GetQvTag());
      // The context is session state: loading the part gives the copied sketch its interface again.
      if (pi->GetQvObjectType() == PROD_INT_SKETCH_TYPE) {
        EXPECT_EQ(SKETCH_ask_sketch_context(SKETCH_ask_sketch_of_feature(copy)), pi->askTag());
      }
    } else {
      EXPECT_STREQ(EXP_ask_formula(copy).c_str(), "length");
      EXPECT_TRUE(EXP_ask_driven_mark(copy));
    }
  }
  EXPECT_EQ(statuses, (std::map<std::string, PROD_INT_status_t>{
                          {"lid", PROD_INT_SUPPRESSED},
                          {"length", PROD_INT_ACTIVE},
                          {"base", PROD_INT_PIO_REMOVED},
                          {"outline", PROD_INT_ACTIVE}}));
}

// Point and point-feature interfaces copy the point into a point of their own that follows each
// re-target; the copy turns orphan when the source goes.
TEST_F(InterfaceCopiesTest, PointInterfacesCopyThePointAndFollowItsRetargets) {
  const double at_a[3] = {1, 2, 3};
  const double at_b[3] = {4, 5, 6};
  struct Kind {
    const char* what;
    std::function<tag_t(const double*)> make;
  };
  const Kind kinds[] = {
      {"point", [&](const double* at) { return POINT_create(part_, at); }},
      {"point feature",
       [&](const double* at) { return FREC_create_feature(part_, "POINT", {POINT_create(part_, at)}); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const tag_t a = kind.make(at_a);
    const tag_t b = kind.make(at_b);
    const auto point_of = [](tag_t object) { return FREC_is_frec(object) ? FREC_ask_body_eid_p(object) : object; };
    InterfaceObject* pi = Publish(a);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->GetQvObjectType(), PROD_INT_SINGLE_POINT_TYPE);
    const tag_t extract = pi->GetExtractFeatureTag();
    ASSERT_TRUE(FREC_ask_parms_of_frec(extract)->IsOfClass(Kora::EXTRACT_point_parmsClassId));
    EXPECT_EQ(EXTRACT_ask_source(extract), point_of(a));
    const tag_t own = EXTRACT_ask_output(extract);
    ASSERT_TRUE(POINT_is_point(own));
    double at[3];
    ES_ask_coordinates_of_point(own, at);
    EXPECT_EQ(std::vector<double>(at, at + 3), std::vector<double>(at_a, at_a + 3));
    EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);
    if (FREC_is_frec(a)) {
      SUP_set_suppress_flag(a, 1);
      EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_SUPPRESSED);
      SUP_set_suppress_flag(a, 0);
    }

    ES_write_blank_status(own, 1);
    UPDATE_clear_logs();
    Retarget(pi, b);
    EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
    EXPECT_EQ(EXTRACT_ask_source(extract), point_of(b));
    EXPECT_EQ(EXTRACT_ask_output(extract), own);
    ES_ask_coordinates_of_point(own, at);
    EXPECT_EQ(std::vector<double>(at, at + 3), std::vector<double>(at_b, at_b + 3));
    EXPECT_FALSE(ES_is_blanked(own));
    EXPECT_TRUE(LoggedForUpdate(own));
    EXPECT_TRUE(LoggedForUpdate(extract));

    OM_delete_object(TAG_ask_pointer_of_tag(b));
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
    EXPECT_FALSE(EXTRACT_is_linked(extract));
  }
}

// A point copy that lost its point takes the next one through an extract point of its own, which
// the feature holds and which goes with the feature; the published point stays.
TEST_F(InterfaceCopiesTest, APointCopyTakesANewPointThroughAnExtractPointItHolds) {
  const double at_a[3] = {1, 2, 3};
  const double at_b[3] = {4, 5, 6};
  const tag_t a = POINT_create(part_, at_a);
  const tag_t b = POINT_create(part_, at_b);
  InterfaceObject* pi = Publish(a);
  const tag_t extract = pi->GetExtractFeatureTag();
  pi->BreakReference();
  ASSERT_FALSE(EXTRACT_is_linked(extract));
  UPDATE_clear_logs();
  Retarget(pi, b);
  EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
  EXPECT_EQ(EXTRACT_ask_source(extract), b);
  const tag_t held = EXTRACT_ask_point_data(extract);
  ASSERT_NE(held, NULL_TAG);
  EXPECT_NE(held, b);
  EXPECT_EQ(POINT_ask_extract_source(held), b);
  EXPECT_TRUE(LoggedForUpdate(held));
  double at[3];
  ES_ask_coordinates_of_point(held, at);
  EXPECT_EQ(std::vector<double>(at, at + 3), std::vector<double>(at_b, at_b + 3));
  ES_ask_coordinates_of_point(EXTRACT_ask_output(extract), at);
  EXPECT_EQ(std::vector<double>(at, at + 3), std::vector<double>(at_b, at_b + 3));

  OM_delete_object(TAG_ask_pointer_of_tag(extract));
  EXPECT_EQ(TAG_ask_pointer_of_tag(held), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(b), nullptr);
}

// Datum planes, axes and coordinate systems are copied into a datum of the extract's own that
// follows a re-target; a coordinate system's copy is shown at its source's display scale.
TEST_F(InterfaceCopiesTest, DatumInterfacesKeepACopyOfTheirOwnThatFollowsTheSource) {
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double x[3] = {1, 0, 0};
  struct Kind {
    const char* what;
    std::function<tag_t(double)> make;  // at a height
    void (*ask_point)(tag_t, double*);
    Kora::OM::ClassIdentifier parms;
    double height(tag_t datum) const {
      double at[3];
      ask_point(datum, at);
      return at[2];
    }
  };
  const Kind kinds[] = {
      {"plane", [&](double z) { return Plane(z); }, DPLANE_ask_point, Kora::DPLANE_extract_parmsClassId},
      {"axis",
       [&](double z) {
         const double at[3] = {0, 0, z};
         return DAXIS_create(part_, at, x);
       },
       DAXIS_ask_point, Kora::DAXIS_extract_parmsClassId},
      {"coordinate system",
       [&](double z) {
         const double at[3] = {0, 0, z};
         return CSYS_create(part_, at, matrix);
       },
       ES_ask_csys_origin, Kora::DATUM_CSYS_PARMSClassId},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const tag_t first = kind.make(10);
    const tag_t second = kind.make(20);
    Kora::Display::LayerManager::MoveToLayer(first, 7);
    InterfaceObject* pi = Publish(first);
    ASSERT_NE(pi, nullptr);
    const tag_t extract = pi->GetExtractFeatureTag();
    ASSERT_TRUE(FREC_ask_parms_of_frec(extract)->IsOfClass(kind.parms));
    const tag_t own = EXTRACT_ask_output(extract);
    ASSERT_NE(own, NULL_TAG);
    EXPECT_EQ(kind.height(own), 10);
    EXPECT_EQ(Kora::Display::LayerManager::AskLayer(own), 0) << "a copy does not take its source's layer";

    ES_write_blank_status(own, 1);
    UPDATE_clear_logs();
    Retarget(pi, second);
    EXPECT_EQ(EXTRACT_ask_source(extract), second);
    EXPECT_EQ(kind.height(own), 20);
    EXPECT_FALSE(ES_is_blanked(own));
    EXPECT_TRUE(LoggedForUpdate(own));
    EXPECT_FALSE(LoggedForUpdate(second)) << "the source is not the copy's to update";
    EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);

    OM_delete_object(TAG_ask_pointer_of_tag(second));
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
  }

  const double origin[3] = {0, 0, 0};
  const tag_t large = CSYS_create(part_, origin, matrix);
  CSYS_set_display_scale(large, 2.5);
  EXPECT_EQ(CSYS_ask_display_scale(EXTRACT_ask_output(Publish(large)->GetExtractFeatureTag())), 2.5);
}

// A flipped datum plane or axis interface gives its copy's datum the flip-normal option, so the
// parts linking to the copy see the normal reversed; flipping back restores it.
TEST_F(InterfaceCopiesTest, AFlippedDatumInterfaceReversesTheNormalOfItsCopy) {
  const double origin[3] = {0, 0, 0};
  const double up[3] = {0, 0, 1};
  struct Kind {
    const char* what;
    tag_t datum;
    void (*ask_normal)(tag_t, double*);
  };
  for (const Kind& kind : {Kind{"plane", Plane(0), DPLANE_ask_direction},
                           Kind{"axis", DAXIS_create(part_, origin, up), DAXIS_ask_direction}}) {
    SCOPED_TRACE(kind.what);
    const auto copied_normal = [&](const InterfaceObject* pi) {
      double normal[3];
      kind.ask_normal(EXTRACT_ask_output(pi->GetExtractFeatureTag()), normal);
      return normal[2];
    };
    InterfaceObject* pi = Publish(kind.datum, "", true);
    ASSERT_NE(pi, nullptr);
    const tag_t extract = pi->GetExtractFeatureTag();
    EXPECT_EQ(copied_normal(pi), -1);
    for (bool flip : {false, true}) {
      pi->EditQvTag(kind.datum, Kora::UString(""), Kora::UString(""), flip, JA_PRODINT_OBJ_interface_usage_type_Output);
      EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
      EXPECT_EQ(copied_normal(pi), flip ? -1 : 1) << flip;
    }
    double source[3];
    kind.ask_normal(kind.datum, source);
    EXPECT_EQ(source[2], 1) << "the published datum keeps its own normal";
  }
}

// A sketch interface's copy is an extracted sketch whose sketch sits on a system layer, is browsed
// from the interface and follows a re-target.
TEST_F(InterfaceCopiesTest, SketchInterfacesKeepTheirCopyOffTheUsersLayers) {
  // Internal sketches stay sketches when published (a sketch feature's sketch gives way to its feature).
  const tag_t outline = SKETCH_create_internal_sketch(FREC_create_feature(part_, "EXTRUDE"));
  const tag_t profile = SKETCH_create_internal_sketch(FREC_create_feature(part_, "REVOLVE"));
  InterfaceObject* pi = Publish(outline, "outline");
  ASSERT_EQ(pi->GetQvObjectType(), PROD_INT_SKETCH_TYPE);
  const tag_t extract = pi->GetExtractFeatureTag();
  ASSERT_TRUE(SKETCH_is_extracted_frec(extract));
  const tag_t copy = SKETCH_ask_sketch_of_feature(extract);
  ASSERT_NE(copy, NULL_TAG);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(copy), 271);
  EXPECT_EQ(SKETCH_ask_sketch_context(copy), pi->askTag());

  UPDATE_clear_logs();
  ES_write_blank_status(copy, 1);
  Retarget(pi, profile);
  EXPECT_EQ(EXTRACT_ask_source(extract), profile);
  EXPECT_EQ(SKETCH_ask_sketch_of_feature(extract), copy);
  EXPECT_FALSE(ES_is_blanked(copy)) << "the copy shows the sketch it now copies";
  EXPECT_TRUE(LoggedForUpdate(copy));
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(copy), 271);
  EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);

  // A copy that lost its source is defined on the next one directly and shown again.
  pi->BreakReference();
  ES_write_blank_status(copy, 1);
  Retarget(pi, outline);
  EXPECT_EQ(EXTRACT_ask_source(extract), outline);
  EXPECT_TRUE(EXTRACT_is_linked(extract));
  EXPECT_FALSE(ES_is_blanked(copy));
  Retarget(pi, profile);

  // An old sketch is copied by another kind of copy: the edit is refused and changes nothing.
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  const tag_t old = SKETCH_create_old_sketch(part_, "SKETCH", {CURVE_create_line(part_, origin, x)});
  EXPECT_EQ(CodeOf([&] { Retarget(pi, old); }), PROD_INT_ERR_GEOMETRY_TYPE_CHANGED);
  EXPECT_EQ(pi->GetQvTag(), profile);
  EXPECT_EQ(pi->GetQvObjectType(), PROD_INT_SKETCH_TYPE);
  EXPECT_EQ(EXTRACT_ask_source(extract), profile);

  // The context is session state: the interface gives it to the copied sketch again after its
  // part is loaded.
  SKETCH_set_sketch_context(copy, NULL_TAG);
  pi->DoCmodPostLoadActions();
  EXPECT_EQ(SKETCH_ask_sketch_context(copy), pi->askTag());

  // Deleting the interface takes the context away; undoing the deletion gives it back.
  const tag_t pi_tag = pi->askTag();
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "delete");
  UPDATE_log_object_to_delete(pi_tag);
  EXPECT_EQ(SKETCH_ask_sketch_context(copy), NULL_TAG);
  UPDATE_process_logs();
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_all_marks();
  pi = static_cast<InterfaceObject*>(TAG_ask_pointer_of_tag(pi_tag));
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(SKETCH_ask_sketch_context(copy), pi_tag);

  OM_delete_object(TAG_ask_pointer_of_tag(profile));
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
  EXPECT_FALSE(EXTRACT_is_linked(extract));
}

// A sketch feature's sketch is published as the sketch, an old sketch through its feature; either
// way the sketch and its curves find the interface, so linking to them is allowed under the
// prevent rule.
TEST_F(InterfaceCopiesTest, EachKindOfSketchIsFoundFromTheSketchAndItsCurves) {
  InterfaceSet* set = PROD_INT_establish_product_interface_set_of_part(part_);
  set->SetLINKRASetting(InterpartSelectionOptionsPrevent);
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  const double y[3] = {0, 1, 0};
  const tag_t drawn = CURVE_create_line(part_, origin, x);
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH");
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), drawn, false);
  const tag_t kept = CURVE_create_line(part_, origin, y);
  const tag_t old = SKETCH_create_old_sketch(part_, "SKETCH", {kept});
  struct Kind {
    const char* what;
    tag_t sketch;
    tag_t curve;
    tag_t published;
    PROD_INT_object_type_t type;
    Kora::OM::ClassIdentifier copy;
  };
  // Unpublished, neither kind may be linked to, nor a sketch feature's sketch through its feature.
  for (tag_t unpublished : {sketch, old}) EXPECT_FALSE(PROD_INT_is_prod_int_selectable(part_, unpublished));
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(part_, SKETCH_ask_feature_of_sketch(sketch)));
  const Kind kinds[] = {
      {"sketch feature's sketch", sketch, drawn, sketch, PROD_INT_SKETCH_TYPE, Kora::SKETCH_PARMSClassId},
      {"old sketch", old, kept, SKETCH_ask_feature_of_sketch(old), PROD_INT_CURVE_FEATURE_TYPE,
       Kora::ModlCurve::ExtractCurvesParmsClassId},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    InterfaceObject* pi = set->AddQvTagWithName(kind.sketch, Kora::UString("outline"), Kora::UString(""), false);
    ASSERT_NE(pi, nullptr);
    const tag_t tag = pi->askTag();
    EXPECT_EQ(pi->GetQvTag(), kind.published);
    EXPECT_EQ(pi->GetQvObjectType(), kind.type);
    ASSERT_NE(pi->GetExtractFeatureTag(), NULL_TAG);
    EXPECT_TRUE(FREC_ask_parms_of_frec(pi->GetExtractFeatureTag())->IsOfClass(kind.copy));
    EXPECT_EQ(pi->GetProdIntStatus(), PROD_INT_ACTIVE);

    EXPECT_EQ(PROD_INT_get_product_interface_of_tag(kind.sketch, false, nullptr, nullptr), tag);
    EXPECT_EQ(PROD_INT_get_product_interface_of_tag(kind.curve, true, nullptr, nullptr), tag);
    EXPECT_EQ(PROD_INT_find_selectable_product_interface_of_tag(kind.sketch, false), tag);
    EXPECT_EQ(PROD_INT_find_selectable_product_interface_of_tag(kind.curve, true), tag);
    for (tag_t selected : {kind.sketch, kind.curve}) {
      EXPECT_TRUE(PROD_INT_is_prod_int_selectable(part_, selected)) << selected;
      EXPECT_EQ(PROD_INT_check_tag_rule_violation(selected, false, false), PROD_INT_RESPONSE_ALLOWED) << selected;
    }
    // Selecting the sketch's feature selects its sketch.
    EXPECT_TRUE(PROD_INT_is_prod_int_selectable(part_, SKETCH_ask_feature_of_sketch(kind.sketch)));
  }
}

// A driven expression edited by the host's update is only logged to be updated: the update takes
// it in itself. Edited outside an update, it is also logged as changed for the parts using it.
TEST_F(InterfaceCopiesTest, ACopyEditedInsideTheUpdateWaitsForThatUpdateAndIsNotLoggedAsChanged) {
  const tag_t length =
      EXP_create_number_expression(part_, "length=10", Kora::Part::Unit::GetTypeWithName(part_, "MilliMeter"));
  const tag_t width =
      EXP_create_number_expression(part_, "width=20", Kora::Part::Unit::GetTypeWithName(part_, "MilliMeter"));
  InterfaceObject* pi = Publish(length);
  const tag_t driven = pi->GetExtractFeatureTag();
  ASSERT_TRUE(EXP_is_exp_valid(driven));
  InterfaceObject* edge_pi = Publish(solids_.edges[0]);
  const tag_t curves = edge_pi->GetExtractFeatureTag();
  const auto changed = [&] {
    for (const auto& [object, flags] : UPDATE_ask_objects_changed()) {
      if (object == driven) return true;
    }
    return false;
  };

  auto* probe = static_cast<Kora::RM_entity*>(OM_create_object(g_update_step_id));
  const tag_t step = RM_init_entity(probe, part_);
  bool ran = false;
  bool logged = false;
  bool curves_logged = false;
  bool changed_inside = false;
  UpdateStep::step = [&] {
    ran = UPDATE_is_running();
    Retarget(pi, width);
    Retarget(edge_pi, solids_.edges[1]);
    // Logged for this update, not for the next one: the running update forgets that log.
    logged = UPDATE_is_object_logged_to_be_updated(driven);
    curves_logged = UPDATE_is_object_logged_to_be_updated(curves);
    changed_inside = changed();
  };
  UPDATE_clear_logs();
  UPDATE_log_entity_to_update(step);
  UPDATE_process_logs();
  UpdateStep::step = nullptr;
  ASSERT_TRUE(ran);
  EXPECT_EQ(std::string(EXP_ask_formula(driven).c_str()), "width");
  EXPECT_TRUE(logged);
  EXPECT_TRUE(curves_logged);
  EXPECT_EQ(EXTRACT_ask_source(curves), solids_.edges[1]);
  EXPECT_FALSE(changed_inside);

  UPDATE_clear_logs();
  Retarget(pi, length);
  EXPECT_TRUE(LoggedForUpdate(driven));
  EXPECT_TRUE(changed());
}

// The driven expression takes its source's unit, also when only the unit changed; a copy whose
// value cannot be kept refuses to be unlinked and stays linked; breaking the reference shows the
// expression again wherever the navigator shows something that refers to it.
TEST_F(InterfaceCopiesTest, DrivenExpressionsFollowTheUnitAndBreakingTellsWhatRefersToTheSource) {
  using Kora::Part::Unit::GetTypeWithName;
  const tag_t length = EXP_create_number_expression(part_, "length=10", GetTypeWithName(part_, "MilliMeter"));
  const tag_t mass = EXP_create_number_expression(part_, "mass=2", GetTypeWithName(part_, "Kilogram"));
  InterfaceObject* pi = Publish(length);
  const tag_t driven = pi->GetExtractFeatureTag();
  EXPECT_EQ(EXP_ask_unit(driven), GetTypeWithName(part_, "MilliMeter"));
  Retarget(pi, mass);
  EXPECT_EQ(EXP_ask_unit(driven), GetTypeWithName(part_, "Kilogram"));
  EXP_set_unit(mass, GetTypeWithName(part_, "Gram"));
  Retarget(pi, mass);
  EXPECT_EQ(EXP_ask_unit(driven), GetTypeWithName(part_, "Gram"));
  EXPECT_TRUE(EXP_ask_lock(driven));

  // Another interface on the same expression shows it in the navigator.
  const tag_t weight = Publish(mass, "weight")->askTag();
  ASSERT_TRUE(PN_has_object_node(weight));
  PN_clear_updated_objects();
  pi->BreakReference();
  EXPECT_EQ(PN_ask_refresh_count(weight), 1);
  const std::vector<tag_t>& updated = PN_ask_updated_objects();
  EXPECT_EQ(std::find(updated.begin(), updated.end(), mass), updated.end());

  const tag_t corner = EXP_create_expression(part_, "Point", "corner=point(1,2,3)");
  InterfaceObject* of_point = Publish(corner);
  const tag_t point_copy = of_point->GetExtractFeatureTag();
  EXPECT_EQ(CodeOf([&] { of_point->BreakReference(); }), EXP_ERR_WRONG_KIND);
  EXPECT_EQ(of_point->GetQvTag(), corner);
  EXPECT_EQ(of_point->GetProdIntStatus(), PROD_INT_ACTIVE);
  EXPECT_STREQ(EXP_ask_formula(point_copy).c_str(), "corner");
  EXPECT_TRUE(EXP_ask_lock(point_copy));
  EXPECT_TRUE(EXP_ask_driven_mark(point_copy));
}

// A driven expression that cannot take its new source is left as it was, with its marks, and the
// failure is raised; expressions of other parts that read the copy take its new value.
TEST_F(InterfaceCopiesTest, AFailedEditOfADrivenExpressionKeepsItAndOtherPartsReadTheNewValue) {
  const tag_t length = EXP_create_expression(part_, "Number", "length=10");
  InterfaceObject* pi = Publish(length);
  const tag_t driven = pi->GetExtractFeatureTag();
  const tag_t pin = PART_create("pin", PART_UNITS_MM);
  EXP_kf_create_interpart_exp(pin, "depth", driven);
  const tag_t cached = EXP_kf_ask_cached_exps_of_exp(EXP_generic_ask_exp_of_var(pin, "depth")).at(0);

  const tag_t width = EXP_create_expression(part_, "Number", "width=4");
  Retarget(pi, width);
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(cached, &value), 0);
  EXPECT_EQ(value, 4);

  // A source that reads the copy would make the copy read itself.
  const tag_t looped = EXP_create_expression(part_, "Number", "looped=width_PI+1");
  EXP_kf_set_exp_out_of_date(driven, true);
  try {
    Retarget(pi, looped);
    ADD_FAILURE() << "the copy took a source that reads it";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), EXP_ERR_CYCLE);
    EXPECT_EQ(e.askMessage(), "Unable to create or edit a driven expression for this product interface " +
                                  std::to_string(pi->askTag()));
  }
  EXPECT_STREQ(EXP_ask_formula(driven).c_str(), "width");
  EXPECT_STREQ(static_cast<Kora::EXP_generic*>(TAG_ask_pointer_of_tag(driven))->GetLHS().c_str(), "width_PI");
  EXPECT_TRUE(EXP_ask_lock(driven));
  EXPECT_TRUE(EXP_kf_is_exp_out_of_date(driven));

  // A source whose name gives the copy no name of its own: the formula it took goes back too.
  const tag_t stock = PART_create("stock", PART_UNITS_MM);
  const tag_t height = EXP_create_expression(stock, "Number", "height=7");
  const tag_t held = EXP_kf_ask_cached_exps_of_exp(EXP_kf_create_interpart_exp(part_, "rise", height)).at(0);
  EXPECT_EQ(CodeOf([&] { Retarget(pi, held); }), EXP_ERR_BAD_NAME);
  EXPECT_STREQ(EXP_ask_formula(driven).c_str(), "width");
  EXPECT_TRUE(EXP_ask_lock(driven));
}

}  // namespace

// Refreshing an interface gives its copy the interface's name again when the copy's name drifted,
// though the interface's own name stays as it was.
TEST_F(InterfaceCopiesTest, RefreshingAnInterfaceNamesItsCopyAgain) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  ASSERT_NE(extract, NULL_TAG);
  ASSERT_FALSE(pi->GetHasNameChangedByUser());
  const std::string name = pi->GetName();
  QVOBJECT_set_name(extract, Kora::UString("DRIFTED"));
  pi->UpdateAttributes();
  EXPECT_EQ(pi->GetName(), name);
  EXPECT_EQ(OBJ_ask_user_name(extract).str(), name);
}
