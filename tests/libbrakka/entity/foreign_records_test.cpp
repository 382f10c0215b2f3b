// Foreign-surface records (directory, pools, text chunks, tag lists, the six parameters), the legacy
// solid links, the facet-surface link, the three-integer table and the geometry link.
#include <es_foreign_records.h>
#include <es_records.h>
#include <kora/es_geom_entities.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>

#include <string>
#include <vector>

namespace records_test {
namespace {

class ForeignRecords : public RecordsFixture {
 protected:
  static tag_t Foreign(int subtype = 0) {
    tag_t e = NULL_TAG;
    es6700(&subtype, &e);
    return e;
  }
};

int Count(tag_t e, int key) { return rm503(&e, &key); }

TEST_F(ForeignRecords, DirectoryAndPoolsRoundTrip) {
  const tag_t e = Foreign(3);
  EXPECT_EQ(es0001(&e), ES_TYPE_FOREIGN_SURFACE);
  EXPECT_EQ(es0002(&e), 3);
  EXPECT_TRUE(RM_is_condemned(e));

  const int ints[3] = {7, 8, 9}, id_ints = 1, three = 3;
  es6701(&e, &id_ints, &three, ints);
  std::vector<double> doubles(20000);
  // Halves of integers this small are exact in a double, so the run can be compared with ==.
  for (size_t i = 0; i < doubles.size(); ++i) doubles[i] = 0.5 * static_cast<double>(i);
  const int id_doubles = 2, n_doubles = 20000;
  es6702(&e, &id_doubles, &n_doubles, doubles.data());
  const int more[2] = {1, 2}, id_more = 3, two = 2;
  es6701(&e, &id_more, &two, more);
  const int zero = 0;
  // Had the empty run been given an entry, the directory would count 4 here and not 3.
  es6701(&e, &id_more, &zero, more);  // nothing for an empty run
  EXPECT_EQ(Count(e, ES_KEY_FS_DIRECTORY), 3);

  int entry[4];
  es6717(&e, &id_more, entry);
  // An entry holds id, kind, count and start. Places in a pool count from 1, so the run after the
  // first three integers starts at 4; the doubles written in between have their own pool and do
  // not shift it.
  EXPECT_EQ(std::vector<int>(entry, entry + 4), (std::vector<int>{3, 1, 2, 4})) << "runs follow on in their pool";
  const int kind = ES_FS_KIND_INTS;
  // The total covers both runs of integers: 3 + 2 = 5.
  EXPECT_EQ(es6730(&e, &kind), 5);
  int count = 0, read[3];
  es6711(&e, &id_more, &count, read);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(read[1], 2);
  std::vector<double> back(20000);
  es6712(&e, &id_doubles, &count, back.data());
  EXPECT_EQ(count, 20000);
  EXPECT_EQ(back, doubles);
  const int missing = 9;
  es6717(&e, &missing, entry);
  EXPECT_EQ(std::vector<int>(entry, entry + 4), std::vector<int>(4, 0));
}

TEST_F(ForeignRecords, TextEntriesCountChunksOf132Characters) {
  struct Case {
    int characters, chunks;
  };
  // The count rounds up: 132 characters fit in one chunk and 133 need two. An empty text still
  // counts as one chunk.
  for (Case c : {Case{1, 1}, Case{132, 1}, Case{133, 2}, Case{142, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.characters);
    const tag_t e = Foreign();
    // A start of -1 is not stored as it stands: the entry reads back 1.
    const int id = 5, kind = ES_FS_KIND_TEXT, start = -1;
    es6707(&e, &id, &kind, &c.characters, &start);
    int entry[4];
    es6717(&e, &id, entry);
    EXPECT_EQ(entry[2], c.chunks);
    EXPECT_EQ(entry[3], 1);
  }
  // A text of 142 characters: two chunks, the last of 10; the entry gives the length back.
  const tag_t e = Foreign();
  // The first 132 characters fill chunk 1 exactly, so chunk 2 holds just the ten digits, and the
  // length must come back as 132 + 10 = 142.
  const std::string text = std::string(132, 'x') + "0123456789";
  const int length = static_cast<int>(text.size());
  es6703(&e, &length, text.c_str());
  const int id = 4, kind = ES_FS_KIND_TEXT, start = -1;
  es6707(&e, &id, &kind, &length, &start);
  int got_kind = 0, got_length = 0;
  es6735(&e, &id, &got_kind, &got_length);
  EXPECT_EQ(got_kind, ES_FS_KIND_TEXT);
  EXPECT_EQ(got_length, 142);
  char chunk[133] = {0};
  int chunk_length = 0;
  const int second = 2;
  es6713(&e, &second, &chunk_length, chunk);
  EXPECT_EQ(chunk_length, 10);
  EXPECT_EQ(std::string(chunk, 10), "0123456789");
  const int absent = 8;
  es6735(&e, &absent, &got_kind, &got_length);
  EXPECT_EQ(got_kind, 0);
  EXPECT_EQ(got_length, 0);
}

TEST_F(ForeignRecords, ParametersTagListsAndCopies) {
  const tag_t a = Foreign(), b = Foreign();
  // pa and pb differ in the last integer only, so es6719 can tell b from a only by comparing all
  // six.
  const int pa[6] = {1, 2, 3, 4, 5, 6}, pb[6] = {1, 2, 3, 4, 5, 7}, none[6] = {0, 9, 9, 9, 9, 9};
  es6708(&a, pa);
  es6708(&b, pb);
  es6708(&b, none);  // a first integer of 0 writes nothing
  EXPECT_EQ(Count(b, ES_KEY_FS_PARAMS), 1);
  int got[6];
  es6718(&b, got);
  EXPECT_EQ(std::vector<int>(got, got + 6), std::vector<int>(pb, pb + 6));
  tag_t found = NULL_TAG;
  es6719(pb, &found);
  EXPECT_EQ(found, b);
  // found still holds b at this point, so the null must be written by the call.
  es6719(none, &found);
  EXPECT_EQ(found, NULL_TAG);

  int value = -1, count = -1;
  es6716(&a, &value, &count);
  EXPECT_EQ(count, 0);
  const int v = 12;
  es6706(&a, &v);
  // The second write replaces the first, so the count stays 1.
  es6706(&a, &v);
  es6716(&a, &value, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(value, 12);

  // Tag lists are known to the entities listed; removing a foreign surface disposes of it.
  const tag_t plain = NewEntity();
  es6704(&a, &plain);
  // a now lists plain at place 1 and b at place 2, and b knows that a lists it. Place 3 is past
  // the end and reads as null.
  es6704(&a, &b);
  EXPECT_EQ(es6732(&a), 2);
  EXPECT_EQ(es6733(&b), 1);
  tag_t t = NULL_TAG;
  const int first = 1, third = 3, second = 2;
  es6715(&b, &first, &t);
  EXPECT_EQ(t, a);
  es6714(&a, &third, &t);
  EXPECT_EQ(t, NULL_TAG);
  // A foreign surface starts out condemned. b is reprieved first, so that its end below comes from
  // being taken off the list.
  RM_reprieve_entity(b);
  // The second entry goes first, so plain is still at place 1 for the next removal.
  es6734(&a, &second);
  EXPECT_EQ(es6732(&a), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(b), nullptr);
  es6734(&a, &first);
  EXPECT_NE(TAG_ask_pointer_of_tag(plain), nullptr) << "only foreign surfaces are disposed of";

  // The copy takes records 578, 581 and 579.
  int item = 0;
  rm206(&a, &ES_KEY_R578, &item);
  const int at = 7, two = 2, pair[2] = {31, 32};
  // Fills places 7 and 8 of the item that rm206 made. The copy is read at the same places, so
  // copied[1] is place 8 with the 32.
  rm432(&a, &ES_KEY_R578, &item, &at, &two, pair);
  RM_append_string_element(a, ES_KEY_R578, "name");
  const int r581[2] = {5, 6};
  rm202(&a, &ES_KEY_R581, &first, r581);
  const double r579[6] = {1, 2, 3, 4, 5, 6};
  rm203(&a, &ES_KEY_R579, &first, r579);
  const tag_t copy = Foreign();
  es6741(&a, &copy);
  int copied[2];
  rm422(&copy, &ES_KEY_R578, &first, &at, &two, copied);
  EXPECT_EQ(copied[1], 32);
  EXPECT_EQ(RM_read_string_element(copy, ES_KEY_R578, 1), "name");
  EXPECT_EQ(Count(copy, ES_KEY_R581), 1);
  EXPECT_EQ(Count(copy, ES_KEY_R579), 1);
}

TEST_F(ForeignRecords, ThreeIntegerTableSearchesOrAdds) {
  const tag_t e = NewEntity();
  // On an empty record the table gets its index item before the first entry.
  const int first[3] = {4, 5, 6};
  es7403(&e, first);
  int count = 0, index = 0, entry[3];
  es7410(&e, &count);
  es7411(&e, &index);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(index, 1);
  const int one = 1;
  es7412(&e, &one, entry);
  EXPECT_EQ(std::vector<int>(entry, entry + 3), (std::vector<int>{4, 5, 6}));

  const int second[3] = {1, 2, 3};
  es7402(&e, second);
  // Sets the index back to 1, so the 2 read below shows that es7403 found the entry at place 2 and
  // moved the index there.
  es7401(&e, &one);
  es7403(&e, second);
  es7410(&e, &count);
  es7411(&e, &index);
  EXPECT_EQ(count, 2) << "an entry that is there is not appended again";
  EXPECT_EQ(index, 2);
  // Differs from the second entry in the last integer only, which is enough for it to be added as
  // the third.
  const int third[3] = {1, 2, 4};
  es7403(&e, third);
  es7411(&e, &index);
  EXPECT_EQ(index, 3);
}

TEST_F(ForeignRecords, LinkFamilies) {
  const tag_t e = NewEntity(), f = NewEntity(), g = NewEntity();
  // Facet-surface link: absent reads as zeros; written, it keeps the tag, the double and the flags.
  tag_t linked = 9;
  double value = 9;
  int f1 = 9, f2 = 9, f3 = 9;
  es70sf2(&e, &linked, &value, &f1, &f2, &f3);
  EXPECT_EQ(linked, NULL_TAG);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(f1 + f2 + f3, 0);
  const double d = 0.125;
  const int on = 1, off = 0;
  es70sf1(&e, &f, &d, &on, &off, &on);
  // A second link from e replaces the first: e keeps one record, now to g, and the back record on
  // f goes away.
  es70sf1(&e, &g, &d, &off, &on, &on);
  EXPECT_EQ(Count(e, ES_KEY_FACSRF), 1);
  es70sf2(&e, &linked, &value, &f1, &f2, &f3);
  EXPECT_EQ(linked, g);
  EXPECT_EQ(value, 0.125);
  EXPECT_EQ(f1, 0);
  EXPECT_EQ(f2, 1);
  EXPECT_EQ(f3, 1);
  EXPECT_EQ(Count(g, ES_KEY_FACSRF_BACK), 1);
  EXPECT_EQ(Count(f, ES_KEY_FACSRF_BACK), 0);
  es70sf3(&e);
  es70sf5(&e, &linked);
  EXPECT_EQ(linked, NULL_TAG);

  // Geometry link both ways; direction 0 changes nothing.
  eswgeo(&e, &f);
  tag_t entity = e, geometry = NULL_TAG;
  const int forward = 1, back = -1, neither = 0;
  esrgeo(&entity, &geometry, &forward);
  EXPECT_EQ(geometry, f);
  // Cleared first, so that e can only come from the lookup by geometry.
  entity = NULL_TAG;
  esrgeo(&entity, &geometry, &back);
  EXPECT_EQ(entity, e);
  tag_t a = 5, b = 6;
  esrgeo(&a, &b, &neither);
  EXPECT_EQ(a, 5u);
  EXPECT_EQ(b, 6u);

  // Legacy solid links: counts both ways, and es7077 keeps only the first lister.
  es7050(&e, &f);
  int count = 0;
  es7055(&e, &count);
  EXPECT_EQ(count, 1);
  es7057(&f, &count);
  EXPECT_EQ(count, 1);
  // Dropping the links of e also takes e off the count at f.
  es7075(&e);
  es7057(&f, &count);
  EXPECT_EQ(count, 0);
  es7064(&e, &g);
  // g now lists both e and f, and both have a back record for it.
  es7064(&f, &g);
  EXPECT_EQ(Count(e, ES_KEY_LINK_526_BACK), 1);
  // Turns the link between e and g round: the back record on e goes, e lists g itself, and g is
  // left with f.
  es7077(&e);
  EXPECT_EQ(Count(e, ES_KEY_LINK_526_BACK), 0);
  EXPECT_EQ(Count(g, ES_KEY_LINK_526), 1) << "g keeps its link to f";
  EXPECT_EQ(Count(e, ES_KEY_LINK_526), 1);
  tag_t listed = NULL_TAG;
  const int first = 1;
  rm404(&e, &ES_KEY_LINK_526, &first, &first, &listed);
  EXPECT_EQ(listed, g);
}

}  // namespace
}  // namespace records_test
