// Collection entities and the legacy record-manager queries they are changed through: members in
// the member field, the cycle of a part's collections apart from its matrix entities, tags counted
// in a record, the type cycle with statuses, and highlighting.
#include <kora/collections.h>
#include <kora/highlight.h>
#include <kora/matrix_entities.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_legacy_queries.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

class Collections : public RecordsFixture {
 protected:
  // Highlighting is cleared before the base teardown, so that no test starts with objects
  // highlighted by the one before.
  void TearDown() override {
    DISP_unhighlight_all();
    RecordsFixture::TearDown();
  }
  static tag_t Matrix() {
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return ES_create_matrix_in_part(NULL_TAG, axes, MATRIX_FORM_ORTHONORMAL);
  }
};

TEST_F(Collections, MembersStandInTheMemberFieldAndTheCycleSkipsOtherEntities) {
  const tag_t matrix = Matrix();
  const tag_t first = COLENT_create(NULL_TAG);
  const tag_t second = COLENT_create(NULL_TAG);
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(first, &type, &subtype);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(subtype, COLLECTION_ENTITY_SUBTYPE);
  EXPECT_FALSE(COLENT_is_collection(matrix));
  EXPECT_EQ(RM__record_type_codes[970][0], COLLECTION_MEMBER_KEY);

  const tag_t a = NewEntity(), b = NewEntity();
  COLENT_add_member(first, a);
  COLENT_add_member(first, b);
  // The same entity may be a member more than once. Members keep the order in which they were
  // added, giving a, b, a.
  COLENT_add_member(first, a);
  EXPECT_EQ(COLENT_ask_members(first), (std::vector<tag_t>{a, b, a}));
  EXPECT_TRUE(COLENT_ask_members(second).empty());

  // Both collections, in tag order, and no matrix: matrices are entities of type 55, collections
  // of type 4.
  EXPECT_EQ(COLENT_cycle(part_, NULL_TAG), first);
  // The cycle is stepped by passing the last tag received. NULL_TAG starts it and also marks its
  // end.
  EXPECT_EQ(COLENT_cycle(part_, first), second);
  EXPECT_EQ(COLENT_cycle(part_, second), NULL_TAG);
  RM_ask_entity_type_and_subtype(matrix, &type, &subtype);
  EXPECT_EQ(type, 55);
  EXPECT_EQ(subtype, 0);
  EXPECT_EQ(RM_cycle_entities_by_type(part_, 4), first);
  EXPECT_EQ(RM_cycle_entities_by_type(part_, 55), matrix);

  // A collection of another part is not in this part's cycle.
  const tag_t other = NewPart("collections_other", 1);
  const tag_t elsewhere = COLENT_create(other);
  EXPECT_EQ(COLENT_cycle(other, NULL_TAG), elsewhere);
  EXPECT_EQ(COLENT_cycle(part_, second), NULL_TAG);
}

TEST_F(Collections, BadCollectionsAndMembersAreRefused) {
  const tag_t collection = COLENT_create(NULL_TAG);
  const tag_t entity = NewEntity();
  // The entity would do as a member, but it is no collection, so the error concerns the first
  // argument.
  EXPECT_EQ(ErrorCodeOf([&] { COLENT_add_member(entity, entity); }), COLLECTION_ERR_NOT_COLLECTION);
  EXPECT_EQ(ErrorCodeOf([&] { COLENT_ask_members(Matrix()); }), COLLECTION_ERR_NOT_COLLECTION);
  EXPECT_EQ(ErrorCodeOf([&] { COLENT_add_member(collection, NULL_TAG); }), COLLECTION_ERR_BAD_MEMBER);
  const tag_t gone = NewEntity();
  OM_delete_object_of_tag(gone);
  EXPECT_EQ(ErrorCodeOf([&] { COLENT_add_member(collection, gone); }), COLLECTION_ERR_BAD_MEMBER);
  // Refused members leave nothing behind, not even an empty place in the member field.
  EXPECT_TRUE(COLENT_ask_members(collection).empty());
}

TEST_F(Collections, Rm513CountsATagsItemsAndRm311TakesThemOutOneByOne) {
  const tag_t collection = COLENT_create(NULL_TAG);
  const tag_t a = NewEntity(), b = NewEntity();
  // rm513 and rm311 take their arguments by address, so even fixed values such as the key and the
  // null tag need a variable.
  const int key = COLLECTION_MEMBER_KEY;
  int count = -1;
  rm513(&collection, &key, &a, &count);
  EXPECT_EQ(count, 0);  // a field never written
  for (tag_t m : {a, b, a, a}) COLENT_add_member(collection, m);
  rm513(&collection, &key, &a, &count);
  // The members are a, b, a, a, so a counts three times and b once.
  EXPECT_EQ(count, 3);
  rm513(&collection, &key, &b, &count);
  EXPECT_EQ(count, 1);
  const tag_t none = NULL_TAG;
  rm513(&collection, &key, &none, &count);
  // Asking for NULL_TAG counts nothing, though the field is filled.
  EXPECT_EQ(count, 0);
  const int item = 3;
  rm311(&collection, &key, &item);
  // Taking an item out closes the gap: a, b, a, a becomes a, b, a, and the count of a falls from 3
  // to 2.
  EXPECT_EQ(COLENT_ask_members(collection), (std::vector<tag_t>{a, b, a}));
  rm513(&collection, &key, &a, &count);
  EXPECT_EQ(count, 2);
}

TEST_F(Collections, TheStatusCycleGivesEveryEntityOfTheTypeWithItsState) {
  const tag_t awake = NewEntity(), asleep = NewEntity(), condemned = NewEntity(), both = NewEntity();
  NewDisplayable();  // another type
  RM_set_sleep_state(asleep, true);
  RM_condemn_entity(condemned);
  RM_set_sleep_state(both, true);
  RM_condemn_entity(both);
  std::vector<std::pair<tag_t, int>> seen;
  const int type = kTestEntityType;
  tag_t entity = NULL_TAG;
  int status = -1;
  // The entity variable is both input and output: the call continues after the tag it finds there
  // and replaces it with the next one. Changing it inside the loop would upset the walk.
  for (RM_cycle_entities_with_status(&part_, &type, &entity, &status); entity != NULL_TAG;
       RM_cycle_entities_with_status(&part_, &type, &entity, &status)) {
    seen.emplace_back(entity, status);
  }
  // The status is reset to 0 with the final NULL_TAG, so it does not keep the state of the last
  // entity.
  EXPECT_EQ(status, 0);
  // An entity both asleep and condemned is reported as condemned, so that state takes precedence.
  // The displayable made above is of another type and does not appear.
  EXPECT_EQ(seen, (std::vector<std::pair<tag_t, int>>{{awake, RM_CYCLE_STATUS_AWAKE},
                                                      {asleep, RM_CYCLE_STATUS_ASLEEP},
                                                      {condemned, RM_CYCLE_STATUS_CONDEMNED},
                                                      {both, RM_CYCLE_STATUS_CONDEMNED}}));
}

TEST_F(Collections, HighlightingKeepsLiveObjectsOnce) {
  const tag_t a = NewEntity(), b = NewEntity(), c = NewEntity();
  DISP_highlight_object(a);
  DISP_highlight_object(b);
  DISP_highlight_object(a);
  DISP_highlight_object(c);
  // Highlighting a again neither adds it twice nor moves it; it keeps its first place.
  EXPECT_EQ(DISP_ask_highlighted_objects(), (std::vector<tag_t>{a, b, c}));
  DISP_unhighlight_object(b);
  // Removing an object that is no longer highlighted is accepted without an error.
  DISP_unhighlight_object(b);
  EXPECT_FALSE(DISP_is_highlighted(b));
  OM_delete_object_of_tag(c);
  // Deleting an object also ends its highlighting, without a call to unhighlight it. Its tag is
  // refused as stale from then on.
  EXPECT_FALSE(DISP_is_highlighted(c));
  EXPECT_EQ(DISP_ask_highlighted_objects(), (std::vector<tag_t>{a}));
  EXPECT_EQ(ErrorCodeOf([] { DISP_highlight_object(NULL_TAG); }), OM_ERR_NULL_TAG);
  EXPECT_EQ(ErrorCodeOf([&] { DISP_highlight_object(c); }), OM_ERR_STALE_TAG);
}

}  // namespace
}  // namespace records_test
