// Hash sets of the object manager under change: removal, deletion and unloading of members,
// undo of the set's changes, keys that changed behind the set, and the initial size.
#include <set>

#include "om_test_support.h"

namespace omtest {
namespace {

// Members keyed by their "count".
class CountSet : public Kora::OM::HashSet {
 public:
  using Kora::OM::HashSet::HashSet;
  static int Key(const Kora::OM::Object* member) { return static_cast<const Widget*>(member)->count; }
  int CompareKeyToMember(const void* key, const Kora::OM::Object* member) const override {
    return *static_cast<const int*>(key) != Key(member);
  }
  int CompareMembers(const Kora::OM::Object* a, const Kora::OM::Object* b) const override { return Key(a) != Key(b); }
  unsigned HashMember(const Kora::OM::Object* member) const override { return OM_hash_int(Key(member)); }
  unsigned HashKey(const void* key) const override { return OM_hash_int(*static_cast<const int*>(key)); }
};

Kora::OM::ClassIdentifier g_count_set_id = 0;
Kora::OM::ClassRegistrant g_count_set_registrant(Kora::OM::ClassRegistration{
    .name = "OmTest::CountSet",
    .class_id = &g_count_set_id,
    .superclass = "Kora::OM::HashSet",
    .create = Kora::OM::Object::CustomConstructObjectFunction<CountSet>,
    .size = [] { return sizeof(CountSet); },
});

class OmHashSet : public OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    set_ = static_cast<CountSet*>(OM_create_object(g_count_set_id));
  }
  Widget* Keyed(int key) {
    Widget* w = NewWidget();
    w->count = key;
    return w;
  }
  Kora::OM::Object* Find(int key) const { return set_->Find(&key); }
  // The members by position, checked against what the set says it holds.
  std::set<Kora::OM::Object*> Members() const {
    std::set<Kora::OM::Object*> members;
    for (int i = 0; i < set_->Count(); ++i) {
      Kora::OM::Object* m = set_->Member(i);
      EXPECT_NE(m, nullptr) << i;
      EXPECT_TRUE(set_->Contains(m)) << i;
      members.insert(m);
    }
    EXPECT_EQ(members.size(), static_cast<size_t>(set_->Count())) << "a member is held once";
    return members;
  }
  CountSet* set_ = nullptr;
};

TEST_F(OmHashSet, RemovingMembersKeepsEveryOtherMemberFound) {
  std::vector<Widget*> widgets;
  for (int key = 0; key < 200; ++key) {
    widgets.push_back(Keyed(key));
    ASSERT_TRUE(set_->Insert(widgets.back()));
  }
  // Every other member leaves, each followed by a look-up, as the kernel tag table is used.
  for (int key = 0; key < 200; key += 2) {
    EXPECT_TRUE(set_->Remove(widgets[key]));
    EXPECT_EQ(Find(key), nullptr);
    EXPECT_EQ(Find(key + 1), widgets[key + 1]);
  }
  EXPECT_FALSE(set_->Remove(widgets[0])) << "no longer held";
  EXPECT_EQ(set_->Count(), 100);
  for (int key = 0; key < 200; ++key) EXPECT_EQ(Find(key), key % 2 ? widgets[key] : nullptr) << key;
  EXPECT_EQ(Members().size(), 100u);
  // The set's array keeps its back references right: the world check finds nothing.
  EXPECT_NO_THROW(OM_check_world());

  // Until a member leaves, members keep their insertion order; the last one then fills the gap.
  CountSet* ordered = static_cast<CountSet*>(OM_create_object(g_count_set_id));
  Widget* a = Keyed(1001);
  Widget* b = Keyed(1002);
  Widget* c = Keyed(1003);
  for (Widget* w : {a, b, c}) ordered->Insert(w);
  EXPECT_EQ(ordered->Member(0), a);
  EXPECT_EQ(ordered->Member(2), c);
  ordered->Remove(a);
  EXPECT_EQ(ordered->Member(0), c);
  EXPECT_EQ(ordered->Member(1), b);
}

TEST_F(OmHashSet, DeletedAndUnloadedMembersLeaveTheSet) {
  std::vector<Widget*> widgets;
  for (int key = 0; key < 6; ++key) {
    widgets.push_back(Keyed(key));
    set_->Insert(widgets.back());
  }
  OM_delete_object(widgets[1]);
  OM_unload_objects({widgets[3], widgets[4]});
  EXPECT_EQ(set_->Count(), 3);
  for (int key : {1, 3, 4}) EXPECT_EQ(Find(key), nullptr) << key;
  for (int key : {0, 2, 5}) EXPECT_EQ(Find(key), widgets[key]) << key;
  EXPECT_EQ(Members(), (std::set<Kora::OM::Object*>{widgets[0], widgets[2], widgets[5]}));
  EXPECT_NO_THROW(OM_check_world());
}

TEST_F(OmHashSet, UndoBringsBackTheMembersAndTheirLookUps) {
  Widget* a = Keyed(1);
  Widget* b = Keyed(2);
  set_->Insert(a);
  set_->Insert(b);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "hash set");
  // One member out and another in: the array has the same length as before.
  Widget* c = Keyed(3);
  set_->Remove(a);
  set_->Insert(c);
  ASSERT_EQ(Find(1), nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(set_->Count(), 2);
  EXPECT_EQ(Find(1), a);
  EXPECT_EQ(Find(2), b);
  EXPECT_EQ(Find(3), nullptr);
  EXPECT_EQ(Members(), (std::set<Kora::OM::Object*>{a, b}));
}

TEST_F(OmHashSet, MembersWrittenThroughTheArrayAreFoundAndUndoneAsWritten) {
  Widget* a = Keyed(1);
  Widget* b = Keyed(2);
  Widget* c = Keyed(3);
  set_->Insert(a);
  set_->Insert(b);
  ASSERT_EQ(Find(1), a);
  // The array's own setter puts c where a was: the same length in the same storage.
  set_->members.SetValue(0, c);
  EXPECT_EQ(Find(1), nullptr);
  EXPECT_EQ(Find(3), c);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "hash set");
  EXPECT_EQ(set_->RemoveKey(&b->count), b);
  const int absent = 1;
  EXPECT_EQ(set_->RemoveKey(&absent), nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(set_->Member(0), c) << "the undo snapshot holds what the array held";
  EXPECT_EQ(Members(), (std::set<Kora::OM::Object*>{b, c}));
  EXPECT_EQ(Find(2), b);
  EXPECT_NO_THROW(OM_check_world());
}

TEST_F(OmHashSet, AMemberWhoseKeyChangedIsFoundUnderItsNewKeyOnceEnteredAgain) {
  Widget* a = Keyed(10);
  Widget* b = Keyed(20);
  set_->Insert(a);
  set_->Insert(b);
  a->count = 11;                  // behind the set
  EXPECT_FALSE(set_->Insert(a));  // held already: not held twice
  EXPECT_EQ(set_->Count(), 2);
  EXPECT_EQ(Find(11), a);
  EXPECT_EQ(Find(10), nullptr);
  EXPECT_EQ(set_->FindEqual(a), a);
  b->count = 21;
  EXPECT_TRUE(set_->Remove(b)) << "a member leaves whatever its key is now";
  EXPECT_EQ(Members(), (std::set<Kora::OM::Object*>{a}));
}

// Keys in sequence sit side by side; strides, negative keys and keys past the table's size must
// still be found and removed through every growth of the index.
TEST_F(OmHashSet, KeysOfAnyPatternAreFoundThroughGrowthAndRemoval) {
  const struct {
    const char* name;
    int (*key)(int i);
  } patterns[] = {
      {"in sequence", [](int i) { return i + 1; }},
      {"stride 4096", [](int i) { return i * 4096; }},
      {"stride 2^20", [](int i) { return i << 20; }},
      {"negative", [](int i) { return -7 * i - 1; }},
      {"scattered", [](int i) { return static_cast<int>(static_cast<unsigned>(i) * 2654435761u); }},
  };
  for (const auto& pattern : patterns) {
    SCOPED_TRACE(pattern.name);
    CountSet* set = static_cast<CountSet*>(OM_create_object(g_count_set_id));
    std::vector<Widget*> widgets;
    for (int i = 0; i < 1500; ++i) {
      widgets.push_back(Keyed(pattern.key(i)));
      ASSERT_TRUE(set->Insert(widgets.back()));
    }
    for (int i = 0; i < 1500; i += 3) ASSERT_TRUE(set->Remove(widgets[i]));
    for (int i = 0; i < 1500; ++i) {
      const int key = pattern.key(i);
      ASSERT_EQ(set->Find(&key), i % 3 == 0 ? nullptr : widgets[i]) << i;
    }
    EXPECT_EQ(set->Count(), 1000);
  }
  EXPECT_NO_THROW(OM_check_world());
}

// An object held by more sets than its entry keeps in place: each set still finds, removes and
// lets go of it by itself, and deleting it takes it out of every set.
TEST_F(OmHashSet, AMemberOfManySetsLeavesEachOnItsOwn) {
  std::vector<CountSet*> sets;
  for (int i = 0; i < 5; ++i) sets.push_back(static_cast<CountSet*>(OM_create_object(g_count_set_id)));
  Widget* shared = Keyed(42);
  Widget* other = Keyed(43);
  for (CountSet* set : sets) {
    set->Insert(shared);
    set->Insert(other);
  }
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "many sets");
  EXPECT_TRUE(sets[2]->Remove(shared));
  shared->count = 44;  // behind every set
  EXPECT_FALSE(sets[2]->Contains(shared));
  for (int i : {0, 1, 3, 4}) EXPECT_TRUE(sets[i]->Contains(shared)) << i;
  EXPECT_TRUE(sets[4]->Remove(shared)) << "found by itself under its old key";
  EXPECT_NO_THROW(OM_check_world());
  OM_delete_object(shared);
  for (CountSet* set : sets) EXPECT_EQ(set->Count(), 1);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  shared = static_cast<Widget*>(sets[0]->Member(0) == other ? sets[0]->Member(1) : sets[0]->Member(0));
  for (CountSet* set : sets) {
    EXPECT_EQ(set->Count(), 2);
    EXPECT_TRUE(set->Contains(shared));
    const int key = 44;  // its key was changed unlogged, so it comes back with the new one
    EXPECT_EQ(set->Find(&key), shared);
  }
  EXPECT_NO_THROW(OM_check_world());
}

TEST_F(OmHashSet, InitialisedWithAnOwnerAndRoomForItsInitialSize) {
  Widget* owner = NewWidget();
  OM_initialise_hash_set(set_, owner, 4096);
  EXPECT_EQ(OM_ask_owner(set_), owner);
  EXPECT_GE(set_->Capacity(), 4096);
  EXPECT_EQ(set_->Count(), 0);
  OM_EXPECT_CODE(OM_initialise_hash_set(set_, owner, -1), OM_ERR_BAD_ARGUMENT);
  OM_delete_object(owner);
  EXPECT_FALSE(OM_is_valid_pointer(set_)) << "the owner takes its set with it";
  set_ = nullptr;
}

}  // namespace
}  // namespace omtest
