// Tags that records hold of other parts' objects: stubs of the part's file while it is closed,
// its objects again once it opens, and the files of the stubs a part's records hold.
#include <kora/checksum_stream.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/rm_records.h>
#include <kora/tag.h>

#include <string>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::RecordsFixture;

class RecordTagsTest : public RecordsFixture {
 protected:
  static std::vector<tag_t> Tags(tag_t entity, int key) {
    const int count = rm503(&entity, &key);
    std::vector<tag_t> tags(static_cast<size_t>(count));
    const int first = 1;
    if (count > 0) rm404(&entity, &key, &first, &count, tags.data());
    return tags;
  }
};

TEST_F(RecordTagsTest, TagsOfAClosedPartsObjectsAreStubsUntilItOpensAgain) {
  const char* file = "/w/rm_record_tags_elsewhere.prt";
  const tag_t elsewhere = NewPart("rm_record_tags_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(elsewhere, file);
  const tag_t kept = NewEntity(elsewhere), gone = NewEntity(elsewhere);
  const uint32_t kept_id = TAG_ask_sub_file_id_of_tag(kept);
  const tag_t holder = NewEntity(part_);
  const int key = (1 << 16) | (1950 << 5) | 1, companion = key | RM_COMPANION_BIT, two = 2;
  const tag_t linked[] = {kept, gone};
  rm204(&holder, &key, &companion, &two, linked);
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_TRUE(RM_ask_files_of_unloaded_tags(part_).empty());

  PART_close(elsewhere);
  const std::vector<tag_t> stubs = Tags(holder, key);
  ASSERT_EQ(stubs.size(), 2u) << "closing keeps the places of the part's objects";
  for (tag_t stub : stubs) EXPECT_FALSE(TAG_ask_tag_loaded(stub));
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(stubs[0]), kept_id);
  EXPECT_EQ(RM_ask_files_of_unloaded_tags(part_), std::vector<std::string>{file});

  // The part comes back holding one of the two: the other's item goes.
  const tag_t back_part = NewPart("rm_record_tags_elsewhere", PART_UNITS_MM);
  PART_set_filename_of_part(back_part, file);
  const tag_t back = NewEntity(back_part);
  TAG_set_sub_file_id_of_tag(back, kept_id);
  PART_run_open_fns(back_part);
  EXPECT_EQ(Tags(holder, key), std::vector<tag_t>{back});
  EXPECT_TRUE(RM_ask_files_of_unloaded_tags(part_).empty());
}

}  // namespace
