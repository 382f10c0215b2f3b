// Host services the solid creation, checks and loading call: the sleep hook of entity classes and
// the grey state, relationships with their cycle, checks of a part through registered checkers,
// the update logs, the abort lock level, promotions' bases and transfers, displayed parts, entity
// display items with view dependency, and the feature modeller's current body reference, split
// faces and face display settings.
#include <kora/assy.h>
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/display_part.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/frec_refs.h>
#include <kora/occ.h>
#include <kora/om_check_control.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/solid_lwproxy.h>
#include <kora/thd_symbolic.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <support/records_fixture.h>

#include <vector>

namespace {

using records_test::ErrorCodeOf;

// "Kora::SolidServicesSleeper": an entity class that keeps the sleep changes it is told of.
class Sleeper : public Kora::RM_entity {
 public:
  using Kora::RM_entity::RM_entity;
  void sleep_state_changed(bool asleep) override { told.push_back(asleep); }
  static std::vector<bool> told;
};
std::vector<bool> Sleeper::told;
Kora::OM::ClassIdentifier SleeperClassId = 0;
Kora::OM::ClassRegistration SleeperRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::SolidServicesSleeper";
  r.class_id = &SleeperClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::SolidServicesTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Sleeper>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Sleeper>;
  return r;
}
Kora::OM::ClassRegistrant g_sleeper(SleeperRegistration());

int g_checked = 0;
OM_check_status_t CheckSleeper(Kora::OM::Object* object, OM_check_control_s* control, void* data) {
  ++g_checked;
  if (RM_ask_sleep_state(object->askTag())) {
    OM_check_message(control, "%u sleeps", object->askTag());
    return *static_cast<OM_check_status_t*>(data);
  }
  return OM_check_ok;
}

class SolidServicesTest : public records_test::RecordsFixture {
 protected:
  void TearDown() override {
    OM_register_object_checker("Kora::SolidServicesSleeper", nullptr, nullptr);
    UPDATE_clear_logs();
    PROM_clear_transfers();
    ABORT_clear_abort();
    ABORT_set_lock_level(0);
    CM_MODELLING__reset();
    records_test::RecordsFixture::TearDown();
  }
  static tag_t NewSleeper(tag_t part = NULL_TAG) { return RM_init_entity(OM_create_object(SleeperClassId), part); }
};

TEST_F(SolidServicesTest, EntityClassesAreToldOfSleepChangesAndStatesAreKept) {
  const tag_t entity = NewSleeper();
  Sleeper::told.clear();
  RM_set_sleep_state(entity, true);
  RM_set_sleep_state(entity, true);
  RM_set_sleep_state(entity, false);
  EXPECT_EQ(Sleeper::told, (std::vector<bool>{true, false})) << "only changes are told";
  EXPECT_FALSE(RM_is_grey(entity));
  RM_set_grey_state(entity, true);
  EXPECT_TRUE(RM_is_grey(entity));
  EXPECT_FALSE(RM_ask_sleep_state(entity)) << "states are bits of their own";
}

TEST_F(SolidServicesTest, RelationshipsAreCountedByKindAndCycledInOrder) {
  const tag_t entity = NewEntity();
  RM_add_relationship(entity, 0x100, 1, RM_RELATIONSHIP_RM);
  RM_add_relationship(entity, 0x200, 3, RM_RELATIONSHIP_LEGACY);
  RM_add_relationship(entity, 0x300, 5, RM_RELATIONSHIP_RM);
  int legacy = -1, rm = -1;
  rm504(&entity, &legacy);
  rm517(&entity, &rm);
  EXPECT_EQ(legacy, 1);
  EXPECT_EQ(rm, 2);
  RM_relationship_cycle_s cycle;
  RM_init_relationship_cycle(entity, &cycle);
  RM_add_relationship(entity, 0x400, 1, RM_RELATIONSHIP_RM);  // after the start: not in this cycle
  std::vector<int> codes;
  int code = 0, role = 0, kind = 0;
  while (RM_cycle_relationships(&cycle, &code, &role, &kind)) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int>{0x100, 0x200, 0x300}));
  EXPECT_EQ(code, 0);
  // Undo takes an added relationship back.
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "relationships");
  RM_add_relationship(entity, 0x500, 2, RM_RELATIONSHIP_LEGACY);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  rm504(&entity, &legacy);
  EXPECT_EQ(legacy, 1);
  RM_remove_relationships(entity);
  rm517(&entity, &rm);
  EXPECT_EQ(rm, 0);
}

TEST_F(SolidServicesTest, PartChecksRunTheCheckerOfEachObjectsClass) {
  const tag_t part = NewPart("checks", 0);
  const tag_t awake = NewSleeper(part);
  const tag_t asleep = NewSleeper(part);
  NewEntity(part);
  RM_set_sleep_state(asleep, true);
  OM_check_status_t answer = OM_check_inconsistent_display;
  OM_register_object_checker("Kora::SolidServicesSleeper", CheckSleeper, &answer);
  g_checked = 0;
  OM_check_control_s control;
  EXPECT_EQ(OM_check_part_objects(part, &control), OM_check_inconsistent_display);
  EXPECT_EQ(g_checked, 2) << "objects of other classes pass";
  EXPECT_EQ(control.messages, std::vector<std::string>{std::to_string(asleep) + " sleeps"});
  EXPECT_EQ(OM_escalate_status(OM_check_fault, OM_check_inconsistent_display), OM_check_fault);
  (void)awake;
  EXPECT_EQ(ErrorCodeOf([&] { OM_check_part_objects(awake, &control); }), PART_ERR_NOT_A_PART);
}

TEST_F(SolidServicesTest, TheUpdateDeletesWhatWasLoggedForDeletion) {
  const tag_t doomed = NewEntity();
  const tag_t kept = NewEntity();
  UPDATE_log_object_to_delete(doomed);
  UPDATE_log_object_to_delete(doomed);
  UPDATE_log_entity_to_update(kept);
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{doomed});
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{kept});
  EXPECT_EQ(UPDATE_process_logs(), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(doomed), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(kept), nullptr);
  EXPECT_TRUE(UPDATE_ask_entities_to_update().empty());
}

TEST_F(SolidServicesTest, ALockedAbortWaits) {
  EXPECT_EQ(ABORT_set_lock_level(1), 0);
  ABORT_request_abort();
  ABORT_abort_if_pending();
  EXPECT_TRUE(ABORT_ask_flag_status()) << "still pending";
  EXPECT_EQ(ABORT_set_lock_level(0), 1);
  EXPECT_EQ(ErrorCodeOf([] { ABORT_abort_if_pending(); }), 1010001);
  ABORT_register_return();
  ABORT_register_return();
  ABORT_unregister_return();
  EXPECT_EQ(ABORT_ask_registered_returns(), 1);
  ABORT_unregister_return();
  ABORT_unregister_return();
  EXPECT_EQ(ABORT_ask_registered_returns(), 0);
}

TEST_F(SolidServicesTest, BasesOfPromotionsAndTransfers) {
  const tag_t base = NewEntity(NewPart("base", 0));
  const tag_t promotion = NewEntity(NewPart("promotion", 0));
  EXPECT_FALSE(PROM_is_object_a_base(base, nullptr));
  const PROM_promotion_map_t making = {{base, NULL_TAG}};
  EXPECT_TRUE(PROM_is_object_a_base(base, &making));
  PROM_make_promotion(promotion, base);
  EXPECT_TRUE(PROM_is_object_a_base(base, nullptr));
  Kora::OM::Oset* elements = OM_create_oset();
  elements->Insert(OM_ask_object_of_tag(promotion));
  PROM_object_transferred_cb(elements, base, promotion);
  ASSERT_EQ(PROM_ask_transfers().size(), 1u);
  EXPECT_EQ(PROM_ask_transfers()[0].elements, std::vector<tag_t>{promotion});
  EXPECT_EQ(PROM_ask_transfers()[0].to, promotion);
  OM_delete_object(elements);
}

TEST_F(SolidServicesTest, DisplayedPartsAreTheDisplayPartsTree) {
  const tag_t assembly = NewPart("shown", 0);
  const tag_t child = NewPart("child", 0);
  const tag_t other = NewPart("other", 0);
  CONTEXT_set_display_part(assembly);
  ASSY_create_component(assembly, child, "CHILD", nullptr, "");
  EXPECT_TRUE(Kora::Display::PartApi::IsPartDisplayed(assembly));
  EXPECT_TRUE(Kora::Display::PartApi::IsPartDisplayed(child));
  EXPECT_FALSE(Kora::Display::PartApi::IsPartDisplayed(other));
  EXPECT_FALSE(Kora::Display::PartApi::IsPartDisplayed(NULL_TAG));
}

TEST_F(SolidServicesTest, EntityDisplayItemsAndViewDependency) {
  const tag_t body = NewDisplayable();
  const tag_t element = NewDisplayable();
  RM_set_display_data(OM_ask_object_of_tag(body), 1, 0, 5, 1);
  EXPECT_EQ(ES_set_layer(body, 7), 0);
  ES_write_blank_status(body, 1);
  ES_write_font(body, 3);
  ES_write_width(body, 2);
  EXPECT_EQ(ES_ask_entity_layer(body), 7);
  EXPECT_TRUE(ES_is_blanked(body));
  EXPECT_EQ(ES_ask_line_font(body), 3);
  EXPECT_EQ(ES_ask_line_width(body), 2);
  EXPECT_FALSE(ES_is_blanked(element));

  const tag_t view = VIEW_create(part_, "FRONT", false);
  EXPECT_FALSE(ES_is_view_dependent(body));
  ES_VDG_make_dependent(body, view);
  EXPECT_TRUE(ES_is_view_dependent(body));
  tag_t first = NULL_TAG;
  es0152(&body, &first);
  EXPECT_EQ(first, view);
  fxvwdp(&element, &body);
  EXPECT_EQ(ES_VDG_ask_first_view(element), view);
  ES_set_view_dependent(body, false);
  fxvwdp(&element, &body);
  EXPECT_FALSE(ES_is_view_dependent(element)) << "the element follows its body back to the model";

  const tag_t ref_set = OCC_create_ref_set(part_, "SET");
  OCC_add_to_reference_set(ref_set, body, false);
  int count = 0;
  tag_t* sets = nullptr;
  ES_ask_ref_sets(body, &count, &sets);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(sets[0], ref_set);
  SM_free(sets);
  ES_ask_ref_sets(element, &count, &sets);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sets, nullptr);
}

TEST_F(SolidServicesTest, ProxiesAndThreadData) {
  Kora::OM::Oset* proxies = OM_create_oset();
  Kora::OM::Object* proxy = OM_create_object(Kora::OM::TaggedObjectClassId);
  const tag_t proxy_tag = proxy->askTag();
  proxies->Insert(proxy);
  EXPECT_EQ(Kora::Solid::LWProxyUtils::ProcessLWProxiesOnExactLoad(nullptr, proxies), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(proxy_tag), nullptr);
  EXPECT_EQ(proxies->Count(), 0);
  EXPECT_EQ(Kora::Solid::LWProxyUtils::ProcessLWProxiesOnExactLoad(nullptr, nullptr), 0);
  OM_delete_object(proxies);

  const tag_t face = NewEntity();
  const tag_t thread = THD_create_symbolic_data(face);
  EXPECT_TRUE(OM_ask_object_of_tag(thread)->IsOfClass(Kora::THD_symbolic_dataClassId));
  EXPECT_TRUE(RM_is_entity(thread));
  EXPECT_EQ(PART_ask_part_of_object(thread), part_);
}

TEST_F(SolidServicesTest, TheModellersCurrentReferenceSplitFacesAndFaceDisplaySettings) {
  EXPECT_EQ(BREF_ask_current_bref(nullptr), NULL_TAG);
  CM_part_s* current = CM__ask_current_part_ptr();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->part, part_);
  const tag_t bref = NewEntity();  // any live object stands for the reference here
  CM__set_current_bref(part_, bref);
  EXPECT_EQ(BREF_ask_current_bref(CM__ask_current_part_ptr()), bref);
  CM__set_current_bref(part_, NULL_TAG);
  EXPECT_EQ(BREF_ask_current_bref(CM__ask_current_part_ptr()), NULL_TAG);
  // The modeller keeps one record per loaded part, the same one every time it is asked.
  CM_part_s* modelling = PART_ask_cm_part_of_part(part_);
  ASSERT_NE(modelling, nullptr);
  EXPECT_EQ(modelling->part, part_);
  EXPECT_EQ(PART_ask_cm_part_of_part(part_), modelling);
  EXPECT_EQ(PART_ask_cm_part_of_part(NULL_TAG), nullptr);
  EXPECT_EQ(PART_ask_cm_part_of_part(bref), nullptr) << "no part";
  int status = -1;
  const int no_body = 0;
  CM__create_unparametrized_frec(false, &no_body, &status);
  EXPECT_EQ(status, CM_ERR_NO_HOST_BODY);
  EXPECT_TRUE(CM__ask_unparametrized_frecs().empty());

  const tag_t old_face = NewEntity();
  const tag_t fref = FREF_create_fref(77, old_face, NULL_TAG);
  FREF_add_old_split_attr_of_face(78, fref);
  int count = 0;
  tag_t* frefs = nullptr;
  FREF_ask_old_split_attrs_of_face(78, &count, &frefs);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(FREF_ask_qk_eid_of_fref(frefs[0]), old_face);
  SM_free(frefs);
  FREF_ask_old_split_attrs_of_face(79, &count, &frefs);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(frefs, nullptr);

  EXPECT_EQ(MODL_ask_how_to_assign_face_disp_props(MODL_FACE_CREATION_SPLIT), MODL_FACE_DISPLAY_FROM_OLD_FACE);
  EXPECT_EQ(MODL_ask_how_to_assign_face_disp_props(1), 0);
  MODL_face_display_properties_s props;
  props.translucency = 101;
  EXPECT_EQ(ErrorCodeOf([&] { MODL_set_face_display_properties(props); }), CM_ERR_BAD_VALUE);
  props.translucency = 25;
  props.face_analysis = true;
  MODL_set_face_display_properties(props);
  MODL_face_display_properties_s read;
  MODL_ask_face_display_properties(&read);
  EXPECT_EQ(read.translucency, 25);
  EXPECT_TRUE(read.face_analysis);
  EXPECT_FALSE(read.partial_shading);
}

TEST_F(SolidServicesTest, VectorsInHostMemory) {
  std::vector<unsigned int, Kora::Memory::SMAlloc<unsigned int>> tags;
  for (unsigned int i = 0; i < 100; ++i) tags.push_back(i);
  EXPECT_EQ(tags[99], 99u);
}

}  // namespace
