// Records of record-manager entities: appending, reading whole items and values inside items,
// back references under companion keys, deletion, text records, the modified marks that writes
// set, states and type cycles, undo and filing of records, and the occurrence rules (reads
// through the prototype, writes refused).
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/undo.h>
#include <support/records_fixture.h>

#include <functional>
#include <utility>
#include <vector>

namespace records_test {
namespace {

constexpr int kInts3 = 0x33560;       // record 427, three integers per item
constexpr int kDoubles1 = 0xc040020;  // record 1, one double
constexpr int kTags1 = 0x107a1;       // record 61, one tag
// The same key as kTags1 with the bit 0x20000000 added.
constexpr int kTags1Back = 0x200107a1;
constexpr int kSevenDoubles = 0x1c08e2;  // record 71, seven doubles (width 28)

class RmRecords : public RecordsFixture {};

// In 0x33560 the upper half 0x3 is the width and the lower half 0x3560, shifted right by 5, gives
// 0x1ab, record 427. In 0xc0c0760 only the 0x0c of the upper half counts as width, 12; the bits
// above it are no part of it.
TEST_F(RmRecords, KeysCarryTypeAndWidth) {
  EXPECT_EQ(RM_record_type_of_key(0x33560), 427);
  EXPECT_EQ(RM_item_width_of_key(0x33560), 3);
  EXPECT_EQ(RM_record_type_of_key(0xc0c0760), 59);
  EXPECT_EQ(RM_item_width_of_key(0xc0c0760), 12);
  EXPECT_EQ(RM_item_width_of_key(0x8065d03), 6);
  // The table is indexed by record number and holds the key first and its companion second;
  // shifting the lower half of 0x107a1 right by 5 gives 61 again.
  EXPECT_EQ(RM__record_type_codes[61][0], 0x107a1);
  EXPECT_EQ(RM__record_type_codes[61][1], 0x200107a1);
  EXPECT_EQ(RM__record_type_codes[744][1], 0x28015d01);
  EXPECT_EQ(RM__record_type_codes[678][1], 0x200154c1);
}

TEST_F(RmRecords, AppendReadRewriteAndDeleteItems) {
  const tag_t e = NewEntity();
  EXPECT_EQ(rm503(&e, &kInts3), 0);  // never written
  const int values[] = {1, 2, 3, 4, 5, 6};
  const int two = 2;
  rm202(&e, &kInts3, &two, values);
  EXPECT_EQ(rm503(&e, &kInts3), 2);
  int item = 0;
  // rm206 adds an item and reports its number: two were there, so it is 3. The new item reads as
  // zeros, and it is why the read of three items below is in range.
  rm206(&e, &kInts3, &item);
  EXPECT_EQ(item, 3);

  int out[9] = {};
  const int first = 1, three = 3;
  rm402(&e, &kInts3, &first, &three, out);
  EXPECT_EQ(std::vector<int>(out, out + 9), (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 0, 0}));

  // Setting one flag in a header item: read the item, change a bit, rewrite it.
  const int item2 = 2;
  const int one = 1;
  int header[3];
  rm402(&e, &kInts3, &item2, &one, header);
  // The item holds 4, 5, 6, and 6 with the bit 0x10 set is 0x16. Reading first keeps the other two
  // values, because rm412 rewrites the whole item.
  header[2] |= 0x10;
  rm412(&e, &kInts3, &item2, &one, header);
  rm402(&e, &kInts3, &item2, &one, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{4, 5, 0x16}));

  const int position = 2;
  int middle = 0;
  rm422(&e, &kInts3, &item2, &position, &one, &middle);
  EXPECT_EQ(middle, 5);

  // Deleting item 1 moves the later ones down: of three items two are left, and the old item 2,
  // starting with 4, is now item 1.
  rm222(&e, &kInts3, &first, &one);
  EXPECT_EQ(rm503(&e, &kInts3), 2);
  rm402(&e, &kInts3, &first, &one, out);
  EXPECT_EQ(out[0], 4);

  // Out of range reads are the record manager's error, and nothing is read.
  const int ten = 10;
  EXPECT_EQ(ErrorCodeOf([&] { rm402(&e, &kInts3, &ten, &one, out); }), RM_ERR_BAD_ITEM);
  // So is a negative count to append, and nothing is appended.
  const int minus = -1;
  // One call for each kind of append follows: integers, doubles, tags, and the one that also
  // reports the first new item.
  const double d = 1.0;
  const tag_t tag = e;
  int first_item = 0;
  EXPECT_EQ(ErrorCodeOf([&] { rm202(&e, &kInts3, &minus, values); }), RM_ERR_BAD_ITEM);
  EXPECT_EQ(ErrorCodeOf([&] { rm203(&e, &kDoubles1, &minus, &d); }), RM_ERR_BAD_ITEM);
  EXPECT_EQ(ErrorCodeOf([&] { rm204(&e, &kTags1, &kTags1Back, &minus, &tag); }), RM_ERR_BAD_ITEM);
  EXPECT_EQ(ErrorCodeOf([&] { rm232(&e, &kInts3, &minus, values, &first_item); }), RM_ERR_BAD_ITEM);
  // The counts are as before the refused calls: the two integer items are still there, and the
  // double and tag records were not begun.
  EXPECT_EQ(rm503(&e, &kInts3), 2);
  EXPECT_EQ(rm503(&e, &kDoubles1), 0);
  EXPECT_EQ(rm503(&e, &kTags1), 0);
  // rm221 removes the whole record, where rm222 above removed a range of its items.
  rm221(&e, &kInts3);
  EXPECT_EQ(rm503(&e, &kInts3), 0);
}

// Closing a part offers to save it only when it is marked modified: every record write marks its
// entity, except in a transient modification of the part.
TEST_F(RmRecords, WritesMarkTheirEntityModifiedOutsideATransientModification) {
  const tag_t e = NewEntity();
  const int one = 1;
  const int values[3] = {1, 2, 3};
  // The order matters: the rewrites work on item 1, which the append before them has made.
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"items appended", [&] { rm202(&e, &kInts3, &one, values); }},
      {"an item rewritten", [&] { rm412(&e, &kInts3, &one, &one, values); }},
      {"a text appended", [&] { RM_append_string_element(e, 0x605a4, "abc"); }},
      {"a text rewritten", [&] { RM_rewrite_string_element(e, 0x605a4, 1, "xyz"); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // Clears the marks left by creating the entity and by the turn before; otherwise the check
    // after the transient write would see those.
    RM_clear_modified(part_);
    {
      // The braces end the transient modification before the same write is repeated, so the two
      // results differ only by the scope.
      Kora::Part::ScopedTransientMod transient(part_);
      write();
    }
    EXPECT_FALSE(PART_ask_modified(part_));
    write();
    EXPECT_TRUE(RM_is_modified(e));
    EXPECT_TRUE(PART_ask_modified(part_));
  }
}

TEST_F(RmRecords, PositionsInsideAnItemCountUnits) {
  const tag_t e = NewEntity();
  // Seven doubles make 28 units, so a double takes 4 and double n starts at position 4(n - 1) + 1.
  ASSERT_EQ(RM_item_width_of_key(kSevenDoubles), 28);
  const double seven[] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
  const int one = 1;
  rm203(&e, &kSevenDoubles, &one, seven);
  double out[3] = {};
  const int item = 1, p17 = 17, three = 3;
  // Positions are in units but the count is in doubles: three from position 17 take units 17 to
  // 28, exactly up to the end of the item.
  rm423(&e, &kSevenDoubles, &item, &p17, &three, out);  // the fifth double starts at position 17
  EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{5.5, 6.5, 7.5}));
  const double nine = 9.0;
  // Position 5 is the start of the second double, so all[1] changes and its neighbour all[0] does
  // not.
  const int p5 = 5;
  rm433(&e, &kSevenDoubles, &item, &p5, &one, &nine);
  double all[7];
  rm403(&e, &kSevenDoubles, &item, &one, all);
  EXPECT_EQ(all[1], 9.0);
  EXPECT_EQ(all[0], 1.5);
  // Three doubles from 18 would need units up to 29, one more than the item has.
  const int p18 = 18;  // the last three doubles would run past the item
  EXPECT_EQ(ErrorCodeOf([&] { rm423(&e, &kSevenDoubles, &item, &p18, &three, out); }), RM_ERR_BAD_ITEM);
}

TEST_F(RmRecords, TagRecordsKeepBackReferencesUnderTheCompanionKey) {
  const tag_t holder = NewEntity();
  const tag_t a = NewEntity();
  const tag_t b = NewEntity();
  const tag_t tags[] = {a, b, a};
  const int three = 3;
  // One back reference is kept for each item, not for each holder: a stands in two items and so
  // counts 2.
  rm204(&holder, &kTags1, &kTags1Back, &three, tags);
  EXPECT_EQ(rm503(&a, &kTags1Back), 2);
  EXPECT_EQ(rm503(&b, &kTags1Back), 1);
  tag_t back = NULL_TAG;
  const int first = 1, one = 1;
  rm407(&b, &kTags1Back, &first, &one, &back);
  EXPECT_EQ(back, holder);

  const int item2 = 2;
  rm310(&holder, &kTags1, &item2);  // removes b
  EXPECT_EQ(rm503(&b, &kTags1Back), 0);
  int new_item = 0;
  // Appends b and reports its item: removing item 2 left a, a, so the new one is 3.
  rm241(&holder, &kTags1, &kTags1Back, &one, &b, &new_item);
  EXPECT_EQ(new_item, 3);
  // Rewriting an item moves its back reference.
  rm414(&holder, &kTags1, &kTags1Back, &new_item, &one, &a);
  EXPECT_EQ(rm503(&b, &kTags1Back), 0);
  EXPECT_EQ(rm503(&a, &kTags1Back), 3);
  // Removes the record together with the back references in the objects it named, so a falls from
  // 3 to 0.
  RM_delete_all_relationships(holder, kTags1);
  EXPECT_EQ(rm503(&a, &kTags1Back), 0);
  EXPECT_EQ(rm503(&holder, &kTags1), 0);
}

TEST_F(RmRecords, RemovalByTagTakesTheFirstItemAndKeepsReadsUndoAndFilingWhole) {
  const tag_t holder = NewEntity();
  const tag_t a = NewEntity(), b = NewEntity(), c = NewEntity();
  // Reading is part of what is tested here, since it closes the gaps left by removals. The checks
  // before the first call use only counts and tag tests.
  auto items = [&] {
    std::vector<tag_t> tags(static_cast<size_t>(rm503(&holder, &kTags1)));
    const int first = 1, count = static_cast<int>(tags.size());
    if (count > 0) rm404(&holder, &kTags1, &first, &count, tags.data());
    return tags;
  };
  const tag_t tags[] = {a, b, a, c};
  const int four = 4, one = 1;
  rm204(&holder, &kTags1, &kTags1Back, &four, tags);
  const int mark = UNDO_QK_set_mark(1, "removal by tag");
  // Only the first a goes, so {a, b, a, c} becomes {b, a, c} and a keeps one back reference.
  EXPECT_TRUE(RM_remove_first_tag_item(holder, kTags1, a));
  EXPECT_EQ(rm503(&holder, &kTags1), 3) << "counted before any read closes the gap";
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, a)) << "in its second item";
  EXPECT_EQ(rm503(&a, &kTags1Back), 1);
  // Appends after a removal, and removals after those, keep to the first item holding the tag.
  rm204(&holder, &kTags1, &kTags1Back, &one, &b);
  // With b appended the record is {b, a, c, b}. This takes the first b, and the next line takes c,
  // which leaves {a, b}.
  EXPECT_TRUE(RM_remove_first_tag_item(holder, kTags1, b));
  EXPECT_TRUE(RM_remove_first_tag_item(holder, kTags1, c));
  EXPECT_FALSE(RM_remove_first_tag_item(holder, kTags1, c));
  EXPECT_FALSE(RM_record_holds_tag(holder, kTags1, c));
  EXPECT_EQ(items(), (std::vector<tag_t>{a, b}));
  EXPECT_EQ(rm503(&b, &kTags1Back), 1);
  EXPECT_EQ(rm503(&c, &kTags1Back), 0);
  // A read closed the gaps: removals go on from the record as it now is.
  EXPECT_TRUE(RM_remove_first_tag_item(holder, kTags1, a));
  // Item 1 is now b, as a was removed just before, so this empties the record by number and not by
  // tag.
  const int item1 = 1;
  rm310(&holder, &kTags1, &item1);
  EXPECT_EQ(rm503(&holder, &kTags1), 0);
  EXPECT_FALSE(RM_record_holds_tag(holder, kTags1, b)) << "removed by item";
  EXPECT_FALSE(RM_remove_first_tag_item(holder, kTags1, b));

  // Everything since the mark is taken back at once: removals by tag, the append and the removal
  // by item, with the back references.
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(items(), (std::vector<tag_t>{a, b, a, c}));
  EXPECT_EQ(rm503(&a, &kTags1Back), 2);
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, c)) << "the index follows the restored record";
  EXPECT_TRUE(RM_remove_first_tag_item(holder, kTags1, b)) << "the index follows the restored record";
  EXPECT_TRUE(RM_remove_first_tag_item(holder, kTags1, a));

  // Filed with a gap still open: the gap is not filed.
  OM_delete_object_of_tag(PART_find_part_attribute(part_));
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t copy_part = NewPart("removal_copy", PART_UNITS_MM);
  tag_t copy = NULL_TAG;
  // The copies have new tags, so the holder is recognised by having items under kTags1; the
  // objects it names hold only companion records. Two removals after the undo left {a, c}, hence
  // the count of 2.
  for (Kora::OM::Object* o : OM_unfile_objects(copy_part, bytes.data(), bytes.size())) {
    const tag_t t = o->askTag();
    if (RM_is_entity(t) && rm503(&t, &kTags1) > 0) copy = t;
  }
  ASSERT_NE(copy, NULL_TAG);
  EXPECT_EQ(rm503(&copy, &kTags1), 2);
}

// A record long enough to be tested through its index of tags answers as it reads after every
// kind of write.
TEST_F(RmRecords, TheTagTestOfALongRecordFollowsItsWrites) {
  const tag_t holder = NewEntity();
  std::vector<tag_t> tags;
  for (int i = 0; i < 40; ++i) tags.push_back(NewEntity());
  const int count = static_cast<int>(tags.size()), one = 1, item1 = 1;
  rm204(&holder, &kTags1, &kTags1Back, &count, tags.data());
  const int mark = UNDO_QK_set_mark(1, "long record");
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, tags[0]));
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, tags[39]));
  EXPECT_FALSE(RM_record_holds_tag(holder, kTags1, holder));
  // The removal shifts the rest down, so tags[1] now stands in item 1.
  rm310(&holder, &kTags1, &item1);
  EXPECT_FALSE(RM_record_holds_tag(holder, kTags1, tags[0])) << "removed by item";
  // This overwrites tags[1], which stood in one item only, so one write has to add one tag to the
  // index and drop another.
  rm414(&holder, &kTags1, &kTags1Back, &item1, &one, &tags[0]);
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, tags[0])) << "rewritten into the first item";
  EXPECT_FALSE(RM_record_holds_tag(holder, kTags1, tags[1]));
  const tag_t added = NewEntity();
  rm204(&holder, &kTags1, &kTags1Back, &one, &added);
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, added)) << "appended";
  // Takes back the removal, the rewrite and the append together, so tags[1] is held again and
  // added is not.
  UNDO_QK_undo_to_mark(mark);
  EXPECT_TRUE(RM_record_holds_tag(holder, kTags1, tags[1])) << "restored";
  EXPECT_FALSE(RM_record_holds_tag(holder, kTags1, added));
}

TEST_F(RmRecords, TextRecordsStatesAndCycles) {
  const tag_t e = NewEntity();
  const int key = 0x605a4;
  RM_append_string_element(e, key, "abc");
  RM_append_string_element(e, key, "de");
  EXPECT_EQ(RM_ask_string_element_count(e, key), 2);
  char chars[7];
  // The elements are joined without a separator and the rest is filled with blanks: "abc" and "de"
  // give five characters, and two blanks make seven.
  RM_read_string_record(e, key, 7, chars);
  EXPECT_EQ(std::string(chars, 7), "abcde  ");
  RM_rewrite_string_element(e, key, 2, "xyz");
  EXPECT_EQ(RM_read_string_element(e, key, 2), "xyz");
  // Reading past the last element gives an empty text, while rewriting there is an error.
  EXPECT_EQ(RM_read_string_element(e, key, 3), "");
  EXPECT_EQ(ErrorCodeOf([&] { RM_rewrite_string_element(e, key, 3, "q"); }), RM_ERR_BAD_ITEM);

  EXPECT_FALSE(RM_ask_sleep_state(e));
  // Sleeping and condemned are separate states: condemning leaves the sleep state set, and the
  // reprieve lifts only the condemnation.
  RM_set_sleep_state(e, true);
  RM_condemn_entity(e);
  EXPECT_TRUE(RM_ask_sleep_state(e));
  EXPECT_TRUE(RM_is_condemned(e));
  EXPECT_FALSE(RM_is_alive(e));
  RM_reprieve_entity(e);
  EXPECT_TRUE(RM_is_alive(e));
  EXPECT_TRUE(RM_ask_sleep_state(e));

  const tag_t f = NewEntity();
  // The cycle gives the entities in order of creation, e and then f, and ends with the null tag.
  EXPECT_EQ(RM_cycle_entities_by_type(part_, kTestEntityType), e);
  EXPECT_EQ(RM_next_entity_of_type(e), f);
  EXPECT_EQ(RM_next_entity_of_type(f), NULL_TAG);
  EXPECT_EQ(ES_cycle_entities_by_subtype(part_, kTestEntityType, 0, e), f);
  // Of the two only f is condemned at this point, since e was reprieved, so exactly one is
  // deleted.
  RM_condemn_entity(f);
  EXPECT_EQ(RM_delete_condemned_entities(part_), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(f), nullptr);
}

TEST_F(RmRecords, UndoRestoresRecordsAndStates) {
  const tag_t e = NewEntity();
  const int v[] = {7, 8, 9};
  const int one = 1;
  rm202(&e, &kInts3, &one, v);
  const int mark = UNDO_QK_set_mark(1, "records");
  const int more[] = {1, 1, 1, 2, 2, 2};
  const int two = 2;
  rm202(&e, &kInts3, &two, more);
  const double d = 4.0;
  // This record does not exist before the mark, so undo has to take it away, not just shorten it
  // as it does the integer record.
  rm203(&e, &kDoubles1, &one, &d);
  RM_set_sleep_state(e, true);
  EXPECT_EQ(rm503(&e, &kInts3), 3);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(rm503(&e, &kInts3), 1);
  EXPECT_EQ(rm503(&e, &kDoubles1), 0);
  EXPECT_FALSE(RM_ask_sleep_state(e));
  int out[3];
  rm402(&e, &kInts3, &one, &one, out);
  // The item that remains is the one written before the mark, 7, 8, 9.
  EXPECT_EQ(out[2], 9);
}

TEST_F(RmRecords, RecordsAreFiledWithThePart) {
  const tag_t e = NewEntity();
  const tag_t target = NewEntity();
  const int one = 1;
  const double d = 2.25;
  rm203(&e, &kDoubles1, &one, &d);
  rm204(&e, &kTags1, &kTags1Back, &one, &target);
  RM_append_string_element(e, 0x605a4, "text");
  // The two entities are all the part holds: its attribute (made with it) is taken out.
  OM_delete_object_of_tag(PART_find_part_attribute(part_));
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);

  const tag_t copy_part = NewPart("records_copy", PART_UNITS_MM);
  std::vector<Kora::OM::Object*> objects = OM_unfile_objects(copy_part, bytes.data(), bytes.size());
  std::vector<tag_t> entities;
  for (Kora::OM::Object* o : objects) {
    if (RM_is_entity(o->askTag())) entities.push_back(o->askTag());
  }
  ASSERT_EQ(entities.size(), 2u);
  // The copies are taken in the order in which the originals were created: first the entity with
  // the records, then its target.
  const tag_t e2 = entities[0];
  const tag_t t2 = entities[1];
  double got = 0.0;
  rm403(&e2, &kDoubles1, &one, &one, &got);
  EXPECT_EQ(got, 2.25);
  tag_t ref = NULL_TAG;
  rm404(&e2, &kTags1, &one, &one, &ref);
  EXPECT_EQ(ref, t2);  // the tag names the copy of the target, not the original
  // The back reference is carried over as well, so the copied target knows its copied holder.
  EXPECT_EQ(rm503(&t2, &kTags1Back), 1);
  EXPECT_EQ(RM_read_string_element(e2, 0x605a4, 1), "text");
}

TEST_F(RmRecords, OccurrencesReadThroughPrototypesAndRefuseWrites) {
  const tag_t child = NewPart("records_child", PART_UNITS_MM);
  const tag_t e = NewEntity(child);
  const int one = 1;
  const double d = 3.0;
  rm203(&e, &kDoubles1, &one, &d);
  // The entity lives in the child part; placing the child as a component is what gives it an
  // occurrence in part_.
  ASSY_create_component(part_, child, "C1", nullptr, nullptr);
  const tag_t po = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  const tag_t occ = OCC_find_occurrence(po, e, true);
  ASSERT_NE(occ, NULL_TAG);

  EXPECT_EQ(rm503(&occ, &kDoubles1), 1);
  double got = 0.0;
  rm403(&occ, &kDoubles1, &one, &one, &got);
  EXPECT_EQ(got, 3.0);
  int type = 0, subtype = -1;
  rm515(&occ, &type, &subtype);
  // The type is answered from the prototype too, not only the records.
  EXPECT_EQ(type, kTestEntityType);

  const double other = 5.0;
  const int ints[] = {1, 2, 3};
  EXPECT_EQ(ErrorCodeOf([&] { rm203(&occ, &kDoubles1, &one, &other); }), RM_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { rm413(&occ, &kDoubles1, &one, &one, &other); }), RM_ERR_OCCURRENCE_WRITE);
  // The entity has no integer record, so this would begin a new one, and it is refused like a
  // change to an existing one.
  EXPECT_EQ(ErrorCodeOf([&] { rm202(&occ, &kInts3, &one, ints); }), RM_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { rm221(&occ, &kDoubles1); }), RM_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_sleep_state(occ, true); }), RM_ERR_OCCURRENCE_WRITE);
  // Asking for write access is refused by itself, before anything is written through the result.
  EXPECT_EQ(ErrorCodeOf([&] { (void)RM_ask_complex_record(occ, kDoubles1, 1, RM_access_write); }),
            RM_ERR_OCCURRENCE_WRITE);
  // The ES check reports an assembly error, not the record manager's, and lets the prototype
  // through without an error.
  EXPECT_EQ(ErrorCodeOf([&] { ES__reject_occurrence(occ); }), ASSY_ERR_OCCURRENCE_WRITE);
  ES__reject_occurrence(e);
  // The refused writes must not have reached the prototype either: it still has one double, 3.0,
  // and no integers.
  EXPECT_EQ(rm503(&e, &kDoubles1), 1);
  EXPECT_EQ(rm503(&e, &kInts3), 0);
  rm403(&e, &kDoubles1, &one, &one, &got);
  EXPECT_EQ(got, 3.0);
  EXPECT_EQ(ES__find_prototype_of_occ(occ), e);
}

}  // namespace
}  // namespace records_test
