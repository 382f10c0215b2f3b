// Object bags, extract-list elements in their set, and the history class mapping.
#include <kora/om.h>
#include <kora/part_attribute.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/xform.h>
#include <object_bag.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

// Tags copies a bag's array into a vector, so a test can compare content, order and duplicates of
// the bag in a single expectation.
class Bags : public RecordsFixture {
 protected:
  std::vector<tag_t> Tags(const Kora::OBJECT_BAG* bag) {
    int count = -1;
    tag_t* tags = nullptr;
    bag->getObjectTags(&count, &tags);
    std::vector<tag_t> out(tags, tags + count);
    // The array handed out belongs to the caller and goes back through SM_free. An empty bag hands
    // out null, which with a count of 0 still makes a valid empty vector.
    if (tags) SM_free(tags);
    return out;
  }
};

TEST_F(Bags, AddAndRemoveKeepOrderAndDefaults) {
  auto* part = static_cast<Kora::OM::TaggedObject*>(OM_ask_object_of_tag(part_));
  Kora::OBJECT_BAG* bag = Kora::OBJECT_BAGFactory::object(part);
  EXPECT_EQ(bag->getType(), 1);
  EXPECT_EQ(bag->getSubType(), 1);
  EXPECT_EQ(bag->getID(), 0);
  EXPECT_EQ(bag->getObjectCount(), 0);
  int count = -1;
  // The non-null start value shows that the bag itself writes null for an empty result and does
  // not merely leave the pointer alone.
  tag_t* tags = reinterpret_cast<tag_t*>(1);
  bag->getObjectTags(&count, &tags);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tags, nullptr);
  // Both outputs may be null, and the call then has to return without writing.
  bag->getObjectTags(nullptr, nullptr);

  // Tags of live objects stand for the numbers of the cases: t[n] for n.
  tag_t t[8];
  for (tag_t& tag : t) tag = NewEntity();
  const tag_t five[] = {t[5]};
  const tag_t sevens[] = {t[7], t[7]};
  bag->addObjectTags(1, five);
  bag->addObjectTags(2, sevens);
  EXPECT_EQ(Tags(bag), (std::vector<tag_t>{t[5], t[7], t[7]}));
  // t[5] is in the bag already, so this add changes nothing and the count stays at three.
  bag->addObjectTags(1, five);
  EXPECT_EQ(Tags(bag), (std::vector<tag_t>{t[5], t[7], t[7]}));

  bag->removeAllObjectTags();
  EXPECT_EQ(bag->getObjectCount(), 0);
  const tag_t four[] = {t[1], t[2], t[3], t[2]};
  const tag_t two[] = {t[2]};
  bag->addObjectTags(4, four);  // t2 twice: it was not in the bag before the call
  EXPECT_EQ(Tags(bag), (std::vector<tag_t>{t[1], t[2], t[3], t[2]}));
  // One removal takes out every occurrence of the tag: t1, t2, t3, t2 becomes t1, t3, with the
  // order of the rest kept.
  bag->removeObjectTags(1, two);
  EXPECT_EQ(Tags(bag), (std::vector<tag_t>{t[1], t[3]}));

  bag->setName("group");
  bag->setType(4);
  bag->setID(9);
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  // The bytes are read into a second part, so the copied bag has to refer to the copies of its
  // entities and not to the originals in part_.
  const tag_t copy = NewPart("bags_copy", PART_UNITS_MM);
  std::vector<Kora::OM::Object*> objects = OM_unfile_objects(copy, bytes.data(), bytes.size());
  Kora::OBJECT_BAG* back = nullptr;
  std::vector<tag_t> copied_entities;
  // The part's attribute entity travels with its objects; only the entities made here count.
  for (Kora::OM::Object* o : objects) {
    if (auto* b = dynamic_cast<Kora::OBJECT_BAG*>(o)) back = b;
    const tag_t tag = o->askTag();
    if (RM_is_entity(tag) && RM_ask_entity_type(tag) != RM_part_attribute_type) copied_entities.push_back(tag);
  }
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->getName(), "group");
  EXPECT_EQ(back->getType(), 4);
  EXPECT_EQ(back->getSubType(), 1);
  EXPECT_EQ(back->getID(), 9);
  ASSERT_EQ(copied_entities.size(), 8u);
  // The copies are expected in the order in which t[0] to t[7] were made, so the bag's t[1] and
  // t[3] are found at indices 1 and 3.
  EXPECT_EQ(Tags(back), (std::vector<tag_t>{copied_entities[1], copied_entities[3]}));
}

TEST_F(Bags, ExtractListsFindEqualExtractions) {
  Kora::OM::Set* a = OM_create_tag_set();
  Kora::OM::Set* b = OM_create_tag_set();
  Kora::OM::Set* c = OM_create_tag_set();
  for (tag_t t : {3u, 1u, 2u}) OM_insert_into_tag_set(a, t);
  for (tag_t t : {1u, 2u, 3u}) OM_insert_into_tag_set(b, t);
  for (tag_t t : {1u, 2u}) OM_insert_into_tag_set(c, t);
  Kora::EXTRACT_LIST_set_elem* ea = EXTRACT_create_list_elem(NULL_TAG, a);
  Kora::EXTRACT_LIST_set_elem* eb = EXTRACT_create_list_elem(NULL_TAG, b);
  Kora::EXTRACT_LIST_set_elem* ec = EXTRACT_create_list_elem(NULL_TAG, c);
  // Elements that count as equal must have equal hashes, otherwise the set would look for eb in
  // the wrong place and miss ea.
  EXPECT_EQ(EXTRACT_hash_list_elem(ea), EXTRACT_hash_list_elem(eb));
  Kora::OM::HashSet* set = EXTRACT_create_list_set();
  EXPECT_TRUE(set->Insert(ea));
  EXPECT_EQ(set->FindEqual(eb), ea);  // same sources in another order
  EXPECT_FALSE(set->Insert(eb));
  EXPECT_EQ(set->FindEqual(ec), nullptr);
  EXPECT_TRUE(set->Insert(ec));
  // The tags are taken while the elements still exist, because deleting the set deletes the
  // elements it holds and the pointers are useless afterwards.
  const tag_t ta = ea->askTag(), tc = ec->askTag();
  EXTRACT_delete_list_set(set);
  EXPECT_EQ(TAG_ask_pointer_of_tag(ta), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tc), nullptr);
  // The set refused eb and so never owned it, which leaves it to be deleted here.
  OM_delete_object(eb);
}

TEST_F(Bags, ExtractionsUnderCorrespondingTransformsAreEqual) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double moved[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t context = NewEntity();
  const tag_t other_context = NewEntity();
  // The four transforms differ from the first in one respect each: alike only in its tag,
  // elsewhere in its context, shifted in its matrix.
  const tag_t first = XFORM_create(part_, context, identity);
  const tag_t alike = XFORM_create(part_, context, identity);
  const tag_t elsewhere = XFORM_create(part_, other_context, identity);
  const tag_t shifted = XFORM_create(part_, context, moved);
  Kora::OM::Set* sources = OM_create_tag_set();
  const tag_t source_a = NewEntity(), source_b = NewEntity();
  for (tag_t t : {source_a, source_b}) OM_insert_into_tag_set(sources, t);
  Kora::EXTRACT_LIST_set_elem* a = EXTRACT_create_list_elem(first, sources);
  Kora::EXTRACT_LIST_set_elem* b = EXTRACT_create_list_elem(alike, sources);
  Kora::EXTRACT_LIST_set_elem* c = EXTRACT_create_list_elem(elsewhere, sources);
  Kora::EXTRACT_LIST_set_elem* d = EXTRACT_create_list_elem(shifted, sources);
  // The hash takes the sum of the sources and the transform's assembly context.
  const uint32_t sum = (source_a + source_b) & 0xFFFFu;
  // With sources 5 and 6 and context 3, for example, the sum is 0xB, the shifted context 0x300,
  // and the hashed value 0x30B. A sum does not depend on the order of the sources. The matrix is
  // not part of the value, so elements that differ only there must be told apart by the comparison
  // for equality.
  EXPECT_EQ(EXTRACT_hash_list_elem(a), OM_hash_int(static_cast<int>(sum | ((context & 0xFFFFu) << 8))));
  EXPECT_EQ(EXTRACT_hash_list_elem(a), EXTRACT_hash_list_elem(b));
  Kora::OM::HashSet* set = EXTRACT_create_list_set();
  ASSERT_TRUE(set->Insert(a));
  EXPECT_EQ(set->FindEqual(b), a) << "another transform that places alike";
  EXPECT_EQ(set->FindEqual(c), nullptr) << "another assembly context";
  EXPECT_EQ(set->FindEqual(d), nullptr) << "another matrix";
  // Find goes by equality as well: b was never inserted, yet it leads to a.
  EXPECT_EQ(set->Find(b), a);
  EXTRACT_delete_list_set(set);
  // Only a was inserted and went with the set, so the other three are deleted by hand.
  for (Kora::EXTRACT_LIST_set_elem* e : {b, c, d}) OM_delete_object(e);
}

TEST_F(Bags, HistoryEntitiesMapToType74) {
  // The mapping is set up before it is checked in both directions: from type 74 to the class, then
  // from an entity of that class back to type 74.
  HISTORY_init_class_mapping();
  EXPECT_EQ(RM_ask_class_of_type(74, 0), Kora::HISTORYClassId);
  const tag_t h = RM_init_entity(OM_create_object(Kora::HISTORYClassId), part_);
  EXPECT_EQ(RM_ask_entity_type(h), 74);
}

}  // namespace
}  // namespace records_test
