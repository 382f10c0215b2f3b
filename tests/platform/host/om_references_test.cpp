// References between objects: back references, deletion with its cascade and clearing of
// references, tag errors, sets and maps, kernel tags and the world check.
#include <kora/sm.h>
#include <kora/syslog.h>

#include <algorithm>

#include "om_test_support.h"

namespace omtest {
namespace {

class OmReferences : public OmFixture {};

using Objects = std::vector<Kora::OM::Object*>;

TEST_F(OmReferences, BackReferencesFollowEverySetter) {
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  Widget* c = NewWidget();
  Widget* d = NewWidget();
  // a comes to refer to b twice, through buddy and through links, and d refers to it once by tag.
  // The list of referencing objects names a only once, and a reference held as a tag counts like
  // one held as a pointer.
  OM_set_pointer(a, Widget::buddyAttId, b);
  a->links.SetLength(2);
  a->links.SetValue(0, b);
  a->links.SetValue(1, c);
  OM_set_tag(d, Widget::mateAttId, b->GetTag());
  EXPECT_EQ(OM_ask_referencing_objects(b), (Objects{a, d}));
  EXPECT_EQ(OM_ask_referencing_objects(c), (Objects{a}));

  OM_set_pointer(a, Widget::buddyAttId, nullptr);  // a still holds b in its links
  EXPECT_EQ(OM_ask_referencing_objects(b), (Objects{a, d}));
  // This was the last of a's references to b, so only now does a drop out of b's list; d stays
  // because of its mate tag.
  a->links.SetValue(0, nullptr);
  EXPECT_EQ(OM_ask_referencing_objects(b), (Objects{d}));
  // Shortening the array gives up the references in the elements cut off, here c in element 1.
  a->links.SetLength(0);
  EXPECT_TRUE(OM_ask_referencing_objects(c).empty());
  // The target is passed as a tag, yet buddy ends up holding the pointer to c.
  Kora::OM::SetReferencedObject(a, Widget::buddyAttId, c->GetTag());
  EXPECT_EQ(a->buddy, c);

  // Top objects: the referencing objects seen through their owners.
  Kora::OM::Object* holder = OM_create_object(Kora::OM::TaggedObjectClassId);
  OM_set_object_owner(a, holder);
  EXPECT_EQ(OM_ask_top_object(a), holder);
  // c is referenced by a, and a is owned by holder, so holder is the answer. The class filter
  // applies to the top object: asking for Widget gives nothing, although a itself is a Widget.
  EXPECT_EQ(OM_ask_referencing_top_objects(c, Kora::OM::TaggedObjectClassId), (Objects{holder}));
  EXPECT_TRUE(OM_ask_referencing_top_objects(c, WidgetClassId).empty());
  OM_EXPECT_CODE(OM_set_object_owner(holder, a), OM_ERR_BAD_ARGUMENT);  // no ownership cycles
  EXPECT_NO_THROW(OM_check_world());
}

TEST_F(OmReferences, DeletionClearsReferencesAndCascades) {
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  Widget* owned = NewWidget();
  Widget* child = NewWidget();
  Kora::OM::Set* set = OM_create_tag_set();
  OM_set_pointer(a, Widget::buddyAttId, b);
  OM_set_tag(a, Widget::mateAttId, b->GetTag());
  a->links.SetLength(3);
  a->links.SetValue(0, b);
  a->links.SetValue(1, owned);
  a->links.SetValue(2, b);
  OM_insert_into_tag_set(set, a->GetTag());
  OM_insert_into_tag_set(set, b->GetTag());
  OM_set_pointer(b, Widget::partOfAttId, owned);  // owned goes with b
  OM_set_object_owner(child, b);                  // so does child
  // The tags are read before the deletion, since afterwards the pointers to b, owned and child may
  // no longer be read through.
  tag_t b_tag = b->GetTag(), owned_tag = owned->GetTag(), child_tag = child->GetTag();

  OM_delete_object(b);
  EXPECT_EQ(TAG_ask_pointer_of_tag(b_tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(owned_tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(child_tag), nullptr);
  // The three are b itself, owned through b's partOf attribute, and child through its owner.
  EXPECT_EQ(Widget::destroyed, 3);  // every destroy hook ran once
  EXPECT_EQ(a->buddy, nullptr);
  EXPECT_EQ(a->mate, NULL_TAG);
  // Elements 0 and 2 held b and element 1 held owned. The array keeps its length of 3, so the
  // positions of other elements would not shift, whereas the tag set below does shrink.
  ASSERT_EQ(a->links.Length(), 3);  // elements cleared in place by default
  EXPECT_EQ(a->links.Get(0), nullptr);
  EXPECT_EQ(a->links.Get(1), nullptr);
  EXPECT_EQ(set->Members(), (std::vector<tag_t>{a->GetTag()}));  // a set lets the member go
  // The tag stays allocated though it no longer leads to an object, which is what lets a stale tag
  // be told from a new object's tag.
  EXPECT_TRUE(TAG_allocated_tag(b_tag));
  EXPECT_GT(NewWidget()->GetTag(), child_tag);  // tags are never handed out again
  EXPECT_NO_THROW(OM_check_world());
}

class Scope : public Kora::OM::TaggedObject {
 public:
  using Kora::OM::TaggedObject::TaggedObject;
  // The choice goes back through action. It is made without looking at the object or the
  // attribute, so the deletion of anything a Scope refers to takes the Scope along instead of
  // clearing the reference.
  void on_reference_deleted(Kora::OM::Object*, const Kora::OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_delete_referencer;
  }
  Kora::OM::Object* target = nullptr;
  static inline Kora::OM::AttributeId targetAttId;
};

TEST_F(OmReferences, AReferencingObjectCanAskToGoWithTheDeletedOne) {
  // These are static because the registration holds their addresses and the static registrant
  // lives until the program ends. Being local, they register the class when this test first runs,
  // and only once if it is repeated.
  static Kora::OM::ClassIdentifier scope_id = 0;
  static const AttributeDescriptor attributes[] = {{&scope_id, &Scope::targetAttId, "target", nullptr, nullptr, 1,
                                                    OM_ATT_REFERENCE, 0, 0, 0, AccessMember<&Scope::target>}};
  static Kora::OM::ClassRegistrant registrant(Kora::OM::ClassRegistration{
      .name = "OmTest::Scope",
      .class_id = &scope_id,
      .attribute_count = 1,
      .attributes = attributes,
      .superclass = kTaggedName,
      .create = Kora::OM::Object::CustomConstructObjectFunction<Scope>,
      .size = [] { return sizeof(Scope); },
  });
  Widget* sketch = NewWidget();
  Kora::OM::Object* scope = OM_create_object(scope_id);
  // The reference is set through the manager so that the target gets its back reference; a direct
  // write to target would leave none.
  OM_set_pointer(scope, Scope::targetAttId, sketch);
  tag_t scope_tag = scope->askTag();
  OM_delete_object(sketch);
  EXPECT_EQ(TAG_ask_pointer_of_tag(scope_tag), nullptr);
}

TEST_F(OmReferences, NullStaleAndWrongClassTagsRaiseClearErrors) {
  Widget* w = NewWidget();
  tag_t tag = w->GetTag();
  EXPECT_EQ(OM_check_tag_class(tag, WidgetClassId), tag);
  // A tag passes for its object's own class and for a base class alike.
  EXPECT_EQ(OM_check_tag_class(tag, Kora::OM::ObjectClassId), tag);
  OM_EXPECT_CODE(OM_check_tag_class(NULL_TAG, WidgetClassId), OM_ERR_NULL_TAG);
  OM_EXPECT_CODE(OM_check_tag_class(tag, GadgetClassId), OM_ERR_WRONG_CLASS);
  OM_EXPECT_CODE(OM_assert_ptr_class(w, Kora::PART_partClassId), OM_ERR_WRONG_CLASS);
  // The typed lookup answers a wrong class with null, where the checks above raise an error.
  EXPECT_EQ(Kora::OM::TagToTypedPointer<Gadget>(tag, GadgetClassId), nullptr);
  EXPECT_EQ(OM_ask_debug_object_name_of_tag(tag), "OmTest::Widget " + std::to_string(tag));

  Kora::OM::Object* dangling = w;
  OM_delete_object(w);  // `dangling` now points at freed memory: the manager must never read through it
  OM_EXPECT_CODE(OM_check_tag_class(tag, WidgetClassId), OM_ERR_STALE_TAG);
  OM_EXPECT_CODE(OM_ask_object_of_tag(tag), OM_ERR_STALE_TAG);
  OM_EXPECT_CODE(OM_ask_object_of_tag(NULL_TAG), OM_ERR_NULL_TAG);
  OM_EXPECT_CODE(OM_delete_object(dangling), OM_ERR_BAD_POINTER);
  OM_EXPECT_CODE(Kora::OM::OM__log(dangling), OM_ERR_BAD_POINTER);
  OM_EXPECT_CODE(OM_ask_object_tag(dangling), OM_ERR_BAD_POINTER);
  OM_EXPECT_CODE(OM_ask_int(dangling, Widget::countAttId), OM_ERR_BAD_POINTER);
  EXPECT_FALSE(OM_is_valid_pointer(dangling));
  // The TAG queries answer a dead tag or pointer with a null result, unlike the OM calls above,
  // which raise.
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_EQ(TAG_ask_tag_of_pointer(dangling), NULL_TAG);
  EXPECT_FALSE(TAG_ask_tag_loaded(tag));
  EXPECT_EQ(OM_ask_debug_object_name_of_tag(tag), "<no object> " + std::to_string(tag));
  EXPECT_EQ(OM_ask_debug_object_name_of_tag(NULL_TAG), "<null tag>");
  EXPECT_EQ(ERROR_decode(OM_ERR_STALE_TAG), "The tag names no live object");

  Kora::OM::Object* stub = OM_create_stub(part_);
  EXPECT_TRUE(OM_is_stub(stub));
  // A stub is a live object with a tag of its own, yet that tag does not count as loaded.
  EXPECT_FALSE(TAG_ask_tag_loaded(stub->askTag()));
  EXPECT_NO_THROW(TAG_validate_world(true));
}

class KeyedSet : public Kora::OM::HashSet {
 public:
  using Kora::OM::HashSet::HashSet;
  // The cast is unchecked, so only Widgets may be put into this set.
  static int Key(const Kora::OM::Object* member) { return static_cast<const Widget*>(member)->count; }
  // Zero means equal, as with strcmp, hence the != here and in CompareMembers.
  int CompareKeyToMember(const void* key, const Kora::OM::Object* member) const override {
    return *static_cast<const int*>(key) != Key(member);
  }
  int CompareMembers(const Kora::OM::Object* a, const Kora::OM::Object* b) const override { return Key(a) != Key(b); }
  // HashMember and HashKey must give the same value for the same count. With count 2 both hash the
  // int 2; if they differed, a look-up by key could miss a member that is present.
  unsigned HashMember(const Kora::OM::Object* member) const override { return OM_hash_int(Key(member)); }
  unsigned HashKey(const void* key) const override { return OM_hash_int(*static_cast<const int*>(key)); }
};

TEST_F(OmReferences, SetsHashSetsAndIntegerMaps) {
  static Kora::OM::ClassIdentifier keyed_id = 0;
  static Kora::OM::ClassRegistrant registrant(Kora::OM::ClassRegistration{
      .name = "OmTest::KeyedSet",
      .class_id = &keyed_id,
      .superclass = "Kora::OM::HashSet",
      .create = Kora::OM::Object::CustomConstructObjectFunction<KeyedSet>,
      .size = [] { return sizeof(KeyedSet); },
  });
  Widget* w1 = NewWidget();
  Widget* w2 = NewWidget();
  Widget* w3 = NewWidget();
  w1->count = 1;
  w2->count = 2;
  // w2 and w3 share key 2 on purpose, to show that the hash set compares keys and not objects.
  w3->count = 2;

  Kora::OM::Set* set = OM_create_tag_set();
  EXPECT_TRUE(OM_insert_into_tag_set(set, w2->GetTag()));
  EXPECT_TRUE(OM_insert_into_tag_set(set, w1->GetTag()));
  EXPECT_FALSE(OM_insert_into_tag_set(set, w2->GetTag()));  // held once
  EXPECT_FALSE(OM_insert_into_tag_set(set, NULL_TAG));
  int count = 0;
  tag_t* flat = nullptr;
  OM_flatten_tag_set(set, &count, &flat);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(flat[0], w2->GetTag());  // insertion order
  EXPECT_EQ(flat[1], w1->GetTag());
  // The flattened array belongs to the caller, who releases it with SM_free.
  SM_free(flat);

  auto* keyed = static_cast<KeyedSet*>(OM_create_object(keyed_id));
  EXPECT_TRUE(keyed->Insert(w1));
  EXPECT_TRUE(keyed->Insert(w2));
  EXPECT_FALSE(keyed->Insert(w3));  // equal to w2 by key
  int key = 2;
  EXPECT_EQ(keyed->Find(&key), w2);
  key = 5;
  EXPECT_EQ(keyed->Find(&key), nullptr);
  OM_delete_object(w2);  // a deleted member leaves the hash set
  key = 2;
  EXPECT_EQ(keyed->Find(&key), nullptr);
  EXPECT_EQ(keyed->Count(), 1);
  // w3 was refused while w2 held key 2; with w2 deleted the key is free and the same insertion
  // succeeds.
  EXPECT_TRUE(keyed->Insert(w3));

  Kora::OM_int_map* map = OM_create_int_map();
  map->Insert(30, 3);
  map->Insert(10, 1);
  map->Insert(20, 2);
  // A second insertion under key 10 replaces the value 1 with 11 and adds no entry.
  map->Insert(10, 11);
  int value = 0;
  EXPECT_TRUE(map->Lookup(10, &value));
  EXPECT_EQ(value, 11);
  EXPECT_FALSE(map->Lookup(15, &value));
  EXPECT_TRUE(map->Remove(20));
  std::vector<int> keys, values;
  map->AskKeysAndValues(&keys, &values);
  // Keys come out in ascending order, not in the order 30, 10 in which they went in, and the
  // values follow their keys.
  EXPECT_EQ(keys, (std::vector<int>{10, 30}));
  EXPECT_EQ(values, (std::vector<int>{11, 3}));
  EXPECT_NE(OM_hash_int(1), OM_hash_int(2));
}

TEST_F(OmReferences, KernelTagsOfAllObjectsAreGathered) {
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  OM_set_ki_tag(a, Widget::bodyAttId, 77);
  OM_set_ki_tag(b, Widget::bodyAttId, 33);
  OM_set_ki_tag(NewWidget(), Widget::bodyAttId, -2);  // a reference whose body is not loaded yet
  std::vector<int> tags = OM_ask_all_referenced_ki_tags();
  // The result holds positive tags in ascending order, so 33 comes before 77 and the -2 is left
  // out.
  EXPECT_TRUE(std::count(tags.begin(), tags.end(), 77) == 1 && std::count(tags.begin(), tags.end(), 33) == 1);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_TRUE(std::all_of(tags.begin(), tags.end(), [](int t) { return t > 0; }));

  // Element by element: which object holds which kernel tag, in which attribute.
  OM_set_ki_tag(NewWidget(), Widget::bodyAttId, 77);
  std::vector<OM_ki_tag_element_s> elements = OM_ask_ki_tag_elements();
  std::vector<const Kora::OM::Object*> holders_of_77;
  // Other objects may hold kernel tags too, so the loop checks that every value is positive but
  // looks closely only at the holders of 77.
  for (const OM_ki_tag_element_s& element : elements) {
    EXPECT_GT(element.value, 0);
    if (element.value != 77) continue;
    holders_of_77.push_back(element.object);
    EXPECT_STREQ(element.attribute.askName(), "body");
    EXPECT_EQ(element.index, 0);
    EXPECT_EQ(OM_ask_ki_tag(element.object, element.attribute), 77);
  }
  // Unlike a plain list of tag values, the elements name each holder: a and the widget just
  // created both appear for 77.
  ASSERT_EQ(holders_of_77.size(), 2u);
  EXPECT_EQ(holders_of_77[0], a) << "objects in tag order";
}

TEST_F(OmReferences, TheWorldCheckFindsReferencesWrittenBehindTheManager) {
  Widget* a = NewWidget();
  Widget* b = NewWidget();
  // The plain member write bypasses OM_set_pointer, which would have recorded a as referencing b.
  // The check compares the two sides and raises an error on the mismatch.
  a->buddy = b;  // no back reference kept
  SYSLOG_clear();
  OM_EXPECT_CODE(OM_check_world(), OM_ERR_CHECK_WORLD);
  EXPECT_NE(SYSLOG_ask_contents().find("no back reference"), std::string::npos) << SYSLOG_ask_contents();
  // A plain write is enough to restore order here, because no back reference was ever made that
  // would have to be taken away.
  a->buddy = nullptr;
  EXPECT_NO_THROW(OM_check_world());
}

}  // namespace
}  // namespace omtest
