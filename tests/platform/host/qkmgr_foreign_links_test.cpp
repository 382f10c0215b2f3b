// Foreign links of data management: replaced datasets followed to the one held now, other JT
// datasets of an item revision, the relinks of the session; and the JT load operations' top-level
// test of parts made from foreign files.
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/sm.h>

#include <string>

#include "om_test_support.h"

namespace {

class QkmgrForeignLinksTest : public omtest::OmFixture {
 protected:
  void TearDown() override {
    QKMGR__reset_foreign_links();
    QKMGR_forget_database_files();
    OmFixture::TearDown();
  }
  // The redefinition of a link to the dataset: whether it was redefined, and the new name ("" for none).
  static std::pair<bool, std::string> Redefine(const char* dataset) {
    char* name = nullptr;
    const bool redefined = QKMGR_do_update_link_redefinition("@DB/1/A/model/p", dataset, &name);
    const std::string text = name != nullptr ? name : "";
    SM_free(name);
    return {redefined, text};
  }
};

TEST_F(QkmgrForeignLinksTest, ReplacedDatasetsAreFollowedToTheOneHeldNow) {
  QKMGR_add_database_file("@DB/1/A/JT/p.jt");
  EXPECT_EQ(Redefine("@DB/1/A/JT/p.jt"), std::make_pair(false, std::string()));

  QKMGR_record_dataset_replacement("@DB/1/A/JT/p.jt", "@DB/1/B/JT/p.jt");
  QKMGR_record_dataset_replacement("@DB/1/B/JT/p.jt", "@DB/1/C/JT/p.jt");
  int status = 0;
  QKMGR_check_file_existence("@DB/1/A/JT/p.jt", &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(Redefine("@DB/1/A/JT/p.jt"), std::make_pair(true, std::string("@DB/1/C/JT/p.jt")));
  // A dataset removed without replacement, and replacements that come back to where they began.
  EXPECT_EQ(Redefine("@DB/9/A/JT/gone.jt"), std::make_pair(true, std::string()));
  QKMGR_record_dataset_replacement("@DB/1/C/JT/p.jt", "@DB/1/A/JT/p.jt");
  QKMGR_remove_database_file("@DB/1/A/JT/p.jt");
  EXPECT_EQ(Redefine("@DB/1/B/JT/p.jt"), std::make_pair(true, std::string()));
}

TEST_F(QkmgrForeignLinksTest, OtherJtDatasetsOfTheItemRevisionAndRelinks) {
  QKMGR_add_database_file("@DB/2/A/model/p.prt");
  QKMGR_add_database_file("@DB/2/B/JT/later.jt");
  EXPECT_EQ(QKMGR_find_jt_dataset_in_qv_item_rev("@DB/2/A/JT/p.jt"), nullptr);
  QKMGR_add_database_file("@DB/2/A/JT/other.jt");
  char* found = QKMGR_find_jt_dataset_in_qv_item_rev("@DB/2/A/JT/p.jt");
  EXPECT_STREQ(found, "@DB/2/A/JT/other.jt");
  SM_free(found);

  QKMGR_set_foreign_relinked("@DB/2/A/model/p", "@DB/2/A/JT/p.jt");
  EXPECT_TRUE(QKMGR_ask_foreign_relinked("@DB/2/A/model/p"));
  EXPECT_STREQ(QKMGR_ask_foreign_relinked_from("@DB/2/A/model/p"), "@DB/2/A/JT/p.jt");
  // A read of the dataset the file is linked to names no old dataset: a pending relink keeps its own.
  QKMGR_set_foreign_relinked("@DB/2/A/model/p", nullptr);
  EXPECT_STREQ(QKMGR_ask_foreign_relinked_from("@DB/2/A/model/p"), "@DB/2/A/JT/p.jt");
  QKMGR_clear_foreign_relinked("@DB/2/A/model/p");
  EXPECT_FALSE(QKMGR_ask_foreign_relinked("@DB/2/A/model/p"));
  QKMGR_set_foreign_relinked("@DB/2/A/model/p", nullptr);
  EXPECT_TRUE(QKMGR_ask_foreign_relinked("@DB/2/A/model/p"));
  EXPECT_STREQ(QKMGR_ask_foreign_relinked_from("@DB/2/A/model/p"), "");
  QKMGR_clear_foreign_relinked("@DB/2/A/model/p");

  EXPECT_FALSE(QKMGR_has_native_mode_ever_been_set_in_session());
  QKMGR_set_native_mode(true);
  QKMGR_set_native_mode(false);
  EXPECT_TRUE(QKMGR_has_native_mode_ever_been_set_in_session());
}

TEST_F(QkmgrForeignLinksTest, TheTopLevelJtPartIsTheForeignPartNoComponentHolds) {
  const tag_t jt_part = PART_create("top_level_jt", PART_UNITS_MM);
  PART_set_filename_of_part(jt_part, "/d/top_level_jt.prt");
  EXPECT_FALSE(ASSY_is_top_level_jt_part(jt_part));
  PART_set_derived_from_foreign(jt_part, true, "JT File");
  EXPECT_TRUE(ASSY_is_top_level_jt_part(jt_part));
  ASSY_create_component(part_, jt_part, "below", nullptr, nullptr);
  EXPECT_FALSE(ASSY_is_top_level_jt_part(jt_part));
}

}  // namespace
