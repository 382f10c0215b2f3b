// The part layer's foreign update and out-of-date check through a part's foreign type, and the
// foreign status they leave on parts.
#include <gtest/gtest.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_foreign_update.h>
#include <kora/qkmgr_foreign_links.h>

#include <string>
#include <vector>

namespace {

// A toy format decides its updates and checks from the arguments and part names alone, so no file
// is read. The fixture registers its two functions over the default table, and ToyPart marks a
// part as belonging to the type without any load. The part layer follows that mark to the toy
// functions, while native parts lack it and show what happens without a type. Registry, statuses
// and relinks are shared state and are reset around the tests.
constexpr const char* kToy = "Toy File";

// The toy type's entries: an update that runs for files it accepts, and a check that finds
// parts named "stale..." out of date and leaves parts named "skip..." alone.
std::vector<std::string>& Updates() {
  static std::vector<std::string> files;
  return files;
}
bool UpdateToy(tag_t, const char* file, void* request) {
  Updates().push_back(file);
  // A null request stands for a refused update. The file is recorded first, so a test can see that
  // the refused call got here.
  return request != nullptr;
}
int CheckToy(int count, PART_foreign_out_of_date_s* records) {
  for (int i = 0; i < count; ++i) {
    const std::string name = PART_ask_name(records[i].part);
    // Leaving the record untouched keeps done unset, and the part layer then sets no status for
    // that part.
    if (name.rfind("skip", 0) == 0) continue;
    records[i].out_of_date = name.rfind("stale", 0) == 0 ? 1 : 0;
    records[i].file_name = Kora::UString(name + ".toy");
    records[i].done = true;
  }
  return count;
}

class PartForeignUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_reset_foreign_file_types();
    PART__reset_foreign_statuses();
    PART_foreign_file_type_fns_s fns;
    PART_foreign_init_fns(&fns);
    fns.update = UpdateToy;
    fns.check_out_of_date = CheckToy;
    PART_register_foreign_file_type(kToy, &fns, {});
    Updates().clear();
  }
  void TearDown() override {
    // Only parts listed in made_ are closed, so a test that closes one itself must take it out of
    // the list.
    for (tag_t part : made_) PART_close(part);
    PART_reset_foreign_file_types();
    PART__reset_foreign_statuses();
    QKMGR__reset_foreign_links();
  }
  tag_t ToyPart(const char* name) {
    const tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_filename_of_part(part, (std::string("/d/") + name + ".prt").c_str());
    // The mark a foreign load would leave, set by hand; it is what leads updates and checks to the
    // toy type.
    PART_set_derived_from_foreign(part, true, kToy);
    made_.push_back(part);
    return part;
  }
  std::vector<tag_t> made_;
};

TEST_F(PartForeignUpdateTest, TheUpdateGoesToThePartsType) {
  const tag_t part = ToyPart("toy_update");
  int request = 0;
  EXPECT_EQ(PART__foreign_update_part(part, "/d/a.toy", &request), 0);
  EXPECT_EQ(PART__foreign_update_part(part, "/d/b.toy", nullptr), PART_FOREIGN_ERR_NOT_UPDATED);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"/d/a.toy", "/d/b.toy"}));
  const tag_t native = PART_create("native_update", PART_UNITS_MM);
  made_.push_back(native);
  EXPECT_EQ(PART__foreign_update_part(native, "/d/c.toy", &request), PART_FOREIGN_TYPE_ERR_UNKNOWN);
}

TEST_F(PartForeignUpdateTest, TheCheckSetsTheStatusOfTheRecordsItDealtWith) {
  const tag_t stale = ToyPart("stale_part");
  const tag_t fresh = ToyPart("fresh_part");
  const tag_t skipped = ToyPart("skip_part");
  const tag_t native = PART_create("native_part", PART_UNITS_MM);
  made_.push_back(native);
  std::vector<PART_foreign_out_of_date_s> records;
  // The native part gets no record, which leaves three. The result is 2 although CheckToy returns
  // 3, because it counts the records marked done: stale and fresh.
  EXPECT_EQ(PART_check_foreign_parts_out_of_date({stale, native, fresh, skipped}, &records), 2);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].part, stale);
  EXPECT_STREQ(records[0].file_name.utf8_str(), "stale_part.toy");
  EXPECT_EQ(PART_ask_foreign_status(stale), PART_FOREIGN_STATUS_OUT_OF_DATE);
  EXPECT_EQ(PART_ask_foreign_status(fresh), PART_FOREIGN_STATUS_UP_TO_DATE);
  EXPECT_EQ(PART_ask_foreign_status(skipped), PART_FOREIGN_STATUS_UNKNOWN);
  EXPECT_EQ(PART_ask_foreign_status(native), PART_FOREIGN_STATUS_UNKNOWN);

  // Up to date again: the relink of its file is resolved too; a closed part keeps no status.
  QKMGR_set_foreign_relinked("/d/stale_part.prt", "@DB/1/A/JT/old.jt");
  PART__set_foreign_status_up_to_date(stale);
  EXPECT_EQ(PART_ask_foreign_status(stale), PART_FOREIGN_STATUS_UP_TO_DATE);
  EXPECT_FALSE(QKMGR_ask_foreign_relinked("/d/stale_part.prt"));
  PART_close(fresh);
  // Index 1 is fresh, the second part made. Without this, TearDown would close it a second time.
  made_.erase(made_.begin() + 1);
  EXPECT_EQ(PART_ask_foreign_status(fresh), PART_FOREIGN_STATUS_UNKNOWN);
}

}  // namespace
