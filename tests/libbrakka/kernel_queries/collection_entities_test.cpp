// Collection entities of the work part: solids removed from every collection that holds them,
// and the deletion of the part's collections with its awake solids put to sleep.
#include <es_solid_create.h>
#include <es_solids.h>
#include <kora/collections.h>
#include <kora/highlight.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>
#include <qx_collections.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

class CollectionEntitiesTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    part_ = MakePart(PART_UNITS_MM);
    UPDATE_clear_logs();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    DISP_unhighlight_all();
    QueriesFixture::TearDown();
  }
  tag_t Solid() {
    const int body = KernelBlock(0.01, 0.01, 0.01);
    kernel_bodies_.push_back(body);
    unsigned int solid = NULL_TAG;
    es7000(&body, &solid);
    EXPECT_NE(solid, NULL_TAG);
    return solid;
  }
  static tag_t Collection(const std::vector<tag_t>& members, tag_t part = NULL_TAG) {
    const tag_t collection = COLENT_create(part);
    for (tag_t m : members) COLENT_add_member(collection, m);
    return collection;
  }

  tag_t part_ = NULL_TAG;
};

TEST_F(CollectionEntitiesTest, EveryOccurrenceInEveryCollectionOfTheWorkPartIsRemoved) {
  const tag_t a = Solid(), b = Solid();
  const tag_t first = Collection({a, b, a});
  const tag_t second = Collection({a});
  const tag_t third = Collection({b});
  EXPECT_TRUE(QX_remove_solid_from_collection(a));
  EXPECT_EQ(COLENT_ask_members(first), std::vector<tag_t>{b});
  EXPECT_TRUE(COLENT_ask_members(second).empty());
  EXPECT_EQ(COLENT_ask_members(third), std::vector<tag_t>{b});
  // Nothing holds it any more; nor does anything hold the null tag or a collection itself.
  EXPECT_FALSE(QX_remove_solid_from_collection(a));
  EXPECT_FALSE(QX_remove_solid_from_collection(NULL_TAG));
  EXPECT_FALSE(QX_remove_solid_from_collection(first));
  EXPECT_EQ(COLENT_ask_members(first), std::vector<tag_t>{b});
}

TEST_F(CollectionEntitiesTest, CollectionsOfOtherPartsKeepTheirMembers) {
  const tag_t solid = Solid();
  const tag_t other = MakePart(PART_UNITS_MM);
  const tag_t elsewhere = Collection({solid}, other);
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_FALSE(QX_remove_solid_from_collection(solid));
  EXPECT_EQ(COLENT_ask_members(elsewhere), std::vector<tag_t>{solid});
  CONTEXT_set_work_part_quiet(other);
  EXPECT_TRUE(QX_remove_solid_from_collection(solid));
}

TEST_F(CollectionEntitiesTest, DeletingCollectionsPutsAwakeSolidsToSleepAndLogsTheFirstTwo) {
  const tag_t awake = Solid(), asleep = Solid(), condemned = Solid();
  RM_set_sleep_state(asleep, true);
  RM_condemn_entity(condemned);
  const tag_t first = Collection({awake});
  const tag_t second = Collection({});
  const tag_t third = Collection({asleep});
  const tag_t not_solid = third;
  DISP_highlight_object(awake);
  DISP_highlight_object(not_solid);
  qx_ftn_delete_colent();
  EXPECT_TRUE(RM_ask_sleep_state(awake));
  EXPECT_FALSE(DISP_is_highlighted(awake));
  EXPECT_TRUE(DISP_is_highlighted(not_solid));
  EXPECT_TRUE(RM_ask_sleep_state(asleep));
  EXPECT_FALSE(RM_ask_sleep_state(condemned));  // only awake solids are put to sleep
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), (std::vector<tag_t>{first, second}));
  // The update deletes them; the third, and the solids, stay.
  UPDATE_process_logs();
  EXPECT_FALSE(COLENT_is_collection(first));
  EXPECT_FALSE(COLENT_is_collection(second));
  EXPECT_EQ(COLENT_cycle(part_, NULL_TAG), third);
  EXPECT_TRUE(RM_is_alive(awake));
}

TEST_F(CollectionEntitiesTest, WithOneCollectionOnlyThatOneIsLogged) {
  const tag_t solid = Solid();
  const tag_t only = Collection({solid});
  qx_ftn_delete_colent();
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{only});
  EXPECT_TRUE(RM_ask_sleep_state(solid));
}

TEST_F(CollectionEntitiesTest, WithoutCollectionsNothingIsDone) {
  const tag_t solid = Solid();
  DISP_highlight_object(solid);
  qx_ftn_delete_colent();
  EXPECT_FALSE(RM_ask_sleep_state(solid));
  EXPECT_TRUE(DISP_is_highlighted(solid));
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
}

}  // namespace
