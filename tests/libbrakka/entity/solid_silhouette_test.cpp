// Silhouettes: mapped as solid subtype 4, never condemned, stronger deletion answer, fixed layer,
// and their reaction to updates of the objects that refer to them.
#include <entity/solid_silhouette.h>
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/display_update.h>
#include <kora/dynamic_methods.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>
#include <kora/rm_transient.h>
#include <kora/tag.h>

namespace {

// Each test starts with a cleared list of display updates and one silhouette in a part of its own.
// The solids library is initialised before the object is made from its class id. Tests reach the
// silhouette directly through silhouette_, or through its tag as the record manager and layer
// manager calls do.
class SilhouetteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ES__solids_init();
    DU_reset();
    part_ = PART_create("silhouette_part", PART_UNITS_MM);
    silhouette_ = static_cast<Kora::ES_silhouette*>(OM_create_object(Kora::ES_silhouetteClassId));
    RM_init_entity_with_subtype(silhouette_, part_, ES_SOLID_SUBTYPE_SILHOUETTE);
  }
  void TearDown() override { PART_close(part_); }
  tag_t part_ = NULL_TAG;
  Kora::ES_silhouette* silhouette_ = nullptr;
};

TEST_F(SilhouetteTest, IsTheSolidSubtypeFourAndNeverCondemned) {
  EXPECT_EQ(RM_ask_class_of_type(70, 4), Kora::ES_silhouetteClassId);
  EXPECT_EQ(RM_ask_entity_type(silhouette_->askTag()), 70);
  EXPECT_EQ(RM_ask_entity_subtype(silhouette_->askTag()), 4);
  // ADD_FAILURE is reached only if condemn returns, so a silent success fails the test as well as
  // a wrong message.
  try {
    silhouette_->condemn();
    ADD_FAILURE() << "condemned";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "Attempt to condemn object of class Kora::ES_silhouette");
  }
  // An answer of 1 is raised to 2, while 0 and 3 come back as they went in. The first pair spells
  // out its type so that the bare braces after it can convert to the same type.
  for (auto [answer, expected] : {std::pair{1, 2}, {0, 0}, {3, 3}}) {
    EXPECT_EQ(Kora::ES_silhouette::can_delete(answer), expected) << answer;
  }
  // The layer has no influence on the answer: 0, 1 and 256 give the same refusal code.
  for (int layer : {0, 1, 256}) {
    int answer = 0;
    silhouette_->CanMoveLayer(layer, &answer);
    EXPECT_EQ(answer, 3515012) << layer;
  }
}

TEST_F(SilhouetteTest, UpdatesStopOrUpdateTheDisplayByTheRecordThatRefersToTheChangedObject) {
  // The silhouette refers to one body through each of three records, and to none of a fourth.
  auto body = [&] { return RM_init_entity_with_subtype(OM_create_object(Kora::Solid::BodyClassId), part_, 0); };
  const tag_t through_729 = body(), through_561 = body(), through_61 = body(), unreferenced = body();
  const tag_t tag = silhouette_->askTag();
  const int one = 1;
  // One record per body, each under its own key, so that the key alone tells the changed bodies
  // apart. The fourth body gets no record. The arguments go in by address, hence the named locals
  // for the key and its companion.
  for (auto [key, target] : {std::pair{0x4015b21, through_729}, {0x8014621, through_561}, {0x107a1, through_61}}) {
    const int companion = key | RM_COMPANION_BIT;
    rm204(&tag, &key, &companion, &one, &target);
  }
  // With flags 1 the three records act differently: the first stops propagation without an update,
  // the second stops it and adds one display update, the third lets it go on. The last row repeats
  // the second body with minor flags: its code is still found, yet propagation stays on and
  // nothing is updated.
  const struct {
    tag_t changed;
    unsigned flags;
    int code;
    bool propagate_after;
    int updates;
  } cases[] = {{through_729, 1u, 0x4015b21, false, 0},
               {through_561, 1u, 0x8014621, false, 1},
               {through_61, 1u, 0x107a1, true, 0},
               {unreferenced, 1u, 0, true, 0},
               {through_561, RM_UPDATE_MINOR_FLAGS, 0x8014621, true, 0}};
  for (const auto& c : cases) {
    DU_reset();
    Kora::OM::Object* changed = TAG_ask_pointer_of_tag(c.changed);
    EXPECT_EQ(RM_ask_record_type_code_of_referencer(silhouette_, RM_ask_records_attribute(), changed), c.code);
    // The flag is both input and output, so it has to be true on entry for a stop to be visible.
    bool propagate = true;
    silhouette_->implement_notify_on_update(silhouette_, RM_ask_records_attribute(), changed, c.flags, &propagate);
    EXPECT_EQ(propagate, c.propagate_after) << std::hex << c.code;
    ASSERT_EQ(DU_ask_update_count(), c.updates) << std::hex << c.code;
    if (c.updates == 1) {
      EXPECT_EQ(DU_ask_update(0).changed, c.changed);
      EXPECT_EQ(DU_ask_update(0).dependent, tag);
    }
    // The generic notice reaches the same answer.
    DU_reset();
    // The list is cleared again just before this, otherwise the update from the direct call would
    // be counted a second time.
    EXPECT_EQ(RM_notify_update(tag, c.changed, c.flags), c.propagate_after);
    EXPECT_EQ(DU_ask_update_count(), c.updates);
  }
  // The same body and flags gave one update in the second case; entering with false suppresses it.
  bool propagate = false;
  silhouette_->implement_notify_on_update(silhouette_, RM_ask_records_attribute(), TAG_ask_pointer_of_tag(through_561),
                                          1u, &propagate);
  EXPECT_EQ(DU_ask_update_count(), 0) << "nothing once propagation is off";
}

}  // namespace

namespace {

// The host's generic operations reach the silhouette's own answers.
TEST_F(SilhouetteTest, GenericRecordManagerOperationsAskTheSilhouette) {
  // The tag is taken first because the object behind silhouette_ is gone after the delete below.
  const tag_t tag = silhouette_->askTag();
  EXPECT_EQ(RM_ask_can_delete(tag), 2);
  try {
    RM_condemn(tag);
    ADD_FAILURE() << "condemned";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "Attempt to condemn object of class Kora::ES_silhouette");
  }
  EXPECT_FALSE(RM_is_condemned(tag));
  // An answer of 2 does not refuse the deletion: the call returns it and the tag no longer leads
  // to an object.
  EXPECT_EQ(RM_delete_entity(tag), 2);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
}

}  // namespace

namespace {

// The host layer manager asks the silhouette's class before a move: a silhouette stays put, and
// its class cannot register the method a second time.
TEST_F(SilhouetteTest, LayerManagerRefusesToMoveASilhouette) {
  EXPECT_TRUE(OM_is_subclass(Kora::ES_silhouetteClassId, Kora::RM_transient_objectClassId));
  EXPECT_EQ(OM_ask_superclass(Kora::ES_silhouetteClassId), Kora::RM_transient_objectClassId);
  const tag_t tag = silhouette_->askTag();
  // A plain body in the same part serves as the control, showing that the refusal comes from the
  // silhouette's class and not from the layer or the part.
  const tag_t body = RM_init_entity_with_subtype(OM_create_object(Kora::Solid::BodyClassId), part_, 0);
  for (int layer : {1, 7, 256}) {
    EXPECT_EQ(Kora::Display::LayerManager::MoveToLayer(tag, layer), 3515012) << layer;
    EXPECT_EQ(Kora::Display::LayerManager::AskLayer(tag), 0) << "a refused move changes nothing";
    EXPECT_EQ(Kora::Display::LayerManager::MoveToLayer(body, layer), 0) << "other entities move";
    EXPECT_EQ(Kora::Display::LayerManager::AskLayer(body), layer);
  }
  // The method is already registered by the time SetUp is done, so running the class constructor
  // again with the construction reason must raise the duplicate error.
  try {
    Kora::ES_silhouette_ClassConstructor(Kora::OM::CLASS_CONSTRUCTION_REASON);
    ADD_FAILURE() << "registered twice";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OM_ERR_DUPLICATE_METHOD);
    EXPECT_EQ(e.askMessage(),
              "Dynamic method Kora::Display::LayerManager::CanMoveLayer is already registered for class "
              "Kora::ES_silhouette");
  }
  Kora::ES_silhouette_ClassConstructor(1);  // other reasons do nothing
  // The failed second registration leaves the first in force, so the move is still refused.
  EXPECT_EQ(Kora::Display::LayerManager::MoveToLayer(tag, 2), 3515012);
}

}  // namespace
