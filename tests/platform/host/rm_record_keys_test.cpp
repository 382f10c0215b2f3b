// The keys of an entity's records: items and text records count, emptied records and object
// records do not, in ascending order.
#include <kora/rm_records.h>

#include "support/records_fixture.h"

namespace {

using records_test::RecordsFixture;

class RecordKeysTest : public RecordsFixture {};

TEST_F(RecordKeysTest, TheKeysOfTheRecordsHeldComeAscending) {
  const tag_t e = NewEntity();
  EXPECT_TRUE(RM_ask_record_keys(e).empty());
  const int ints = 0x15d20, doubles = 0xc045420, text = 0x653a4, one = 1;
  const int value = 5;
  const double real = 0.5;
  rm203(&e, &doubles, &one, &real);
  rm202(&e, &ints, &one, &value);
  RM_append_string_element(e, text, "abc");
  EXPECT_EQ(RM_ask_record_keys(e), (std::vector<int>{ints, text, doubles}));
  const int first = 1;
  rm222(&e, &ints, &first, &one);
  EXPECT_EQ(RM_ask_record_keys(e), (std::vector<int>{text, doubles}));
}

}  // namespace
