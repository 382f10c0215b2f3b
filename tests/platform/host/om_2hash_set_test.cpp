// Two-way hash sets made from four functions: members found by key through the functions, the
// functions kept through undo, flattening and emptying, and refusal of missing functions.
#include <kora/error.h>
#include <kora/om_2hash_set.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

// Members are record-manager entities keyed by their entity type; keys are ints.
int g_key_compares = 0;
// Answers 0 for a match, as strcmp does, so a true-for-equal result here would turn lookups
// around. The counter lets the test tell that a lookup really went through this function.
int CompareKey(const void* key, const Kora::OM::Object* member) {
  ++g_key_compares;
  return *static_cast<const int*>(key) == static_cast<const Kora::RM_entity*>(member)->askEntityType() ? 0 : 1;
}
int CompareMembers(const Kora::OM::Object* a, const Kora::OM::Object* b) {
  return static_cast<const Kora::RM_entity*>(a)->askEntityType() ==
                 static_cast<const Kora::RM_entity*>(b)->askEntityType()
             ? 0
             : 1;
}
// HashKey and HashMember have to agree: both pass the entity type through OM_hash_int, so a key of
// some type hashes to the same value as a member of that type. If one changed alone, Find could
// look in the wrong place and miss a member that is there.
unsigned HashKey(const void* key) { return OM_hash_int(*static_cast<const int*>(key)); }
unsigned HashMember(const Kora::OM::Object* member) {
  return OM_hash_int(static_cast<const Kora::RM_entity*>(member)->askEntityType());
}

class TwoWayHashSet : public RecordsFixture {};

TEST_F(TwoWayHashSet, MembersAreFoundThroughTheFunctionsTheSetWasMadeWith) {
  Kora::OM::HashSet* set = OM_create_2hash_set(nullptr, 512, CompareKey, CompareMembers, HashKey, HashMember);
  Kora::OM::Object* first = TAG_ask_pointer_of_tag(NewEntity());
  Kora::OM::Object* same_type = TAG_ask_pointer_of_tag(NewEntity());
  Kora::OM::Object* displayable = TAG_ask_pointer_of_tag(NewDisplayable());
  EXPECT_TRUE(set->Insert(first));
  EXPECT_FALSE(set->Insert(same_type)) << "equal by the member function";
  EXPECT_TRUE(set->Insert(displayable));
  // The inserts above may have run comparisons too; from zero, a positive count can only come from
  // the Find below.
  g_key_compares = 0;
  const int key = kTestDisplayableType;
  EXPECT_EQ(set->Find(&key), displayable);
  EXPECT_GT(g_key_compares, 0);

  // Undo of a removal brings the member back, and the set still finds it.
  const int mark = UNDO_QK_set_mark(1, "two-way set");
  set->Remove(displayable);
  EXPECT_EQ(set->Find(&key), nullptr);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(set->Find(&key), displayable);

  int count = -1;
  Kora::OM::Object** members = nullptr;
  OM_flatten_set(set, &count, &members);
  ASSERT_EQ(count, 2);
  // The order is checked as well: members come out as they were inserted, and the displayable
  // keeps its place behind first after its removal was undone.
  EXPECT_EQ(std::vector<Kora::OM::Object*>(members, members + count),
            (std::vector<Kora::OM::Object*>{first, displayable}));
  // The flattened array is the caller's to free; the member objects it points to are not freed
  // with it.
  SM_free(members);
  OM_delete_all_from_set(set);
  EXPECT_EQ(set->Count(), 0);
  EXPECT_NE(TAG_ask_pointer_of_tag(first->askTag()), nullptr) << "the members stay";
  // Both variables still hold the earlier results, 2 and a freed address, so the checks below show
  // that flattening an empty set overwrites them with 0 and null.
  OM_flatten_set(set, &count, &members);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(members, nullptr);
  OM_delete_object(set);
}

TEST_F(TwoWayHashSet, EveryFunctionAndASizeAreNeeded) {
  // Each call spoils one argument and keeps the others valid, so the error can only come from that
  // argument.
  EXPECT_EQ(ErrorCodeOf([] { OM_create_2hash_set(nullptr, 8, nullptr, CompareMembers, HashKey, HashMember); }),
            OM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ErrorCodeOf([] { OM_create_2hash_set(nullptr, 8, CompareKey, CompareMembers, HashKey, nullptr); }),
            OM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ErrorCodeOf([] { OM_create_2hash_set(nullptr, 0, CompareKey, CompareMembers, HashKey, HashMember); }),
            OM_ERR_BAD_ARGUMENT);
}

}  // namespace
}  // namespace records_test
