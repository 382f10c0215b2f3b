// Light-weight occurrences of a part: whether all they are made from is loaded, and their
// re-making over the tree when a child part was replaced.
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/part_lwo.h>
#include <kora/part_structure.h>
#include <support/records_fixture.h>

#include <string>
#include <vector>

namespace records_test {
namespace {

class PartLwoTest : public RecordsFixture {};

TEST_F(PartLwoTest, RecreatesMissingAndStaleOccurrencesOnceAllIsLoaded) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t leaf = NewPart("lwo_leaf", PART_UNITS_MM);
  const std::string leaf_name = PART_ask_name(leaf);
  const tag_t middle = NewPart("lwo_middle", PART_UNITS_MM);
  ASSY_create_component(middle, leaf, "L", identity, "");
  const tag_t root = NewPart("lwo_root", PART_UNITS_MM);
  ASSY_create_component(root, middle, "M1", identity, "");
  ASSY_create_component(root, middle, "M2", identity, "");

  EXPECT_TRUE(PART_all_occable_data_loaded(root));
  EXPECT_TRUE(PART_all_occable_data_loaded(leaf));
  PART_set_fully_loaded(leaf, false);
  EXPECT_FALSE(PART_all_occable_data_loaded(root));
  EXPECT_FALSE(PART_all_occable_data_loaded(middle));
  PART_set_fully_loaded(leaf, true);

  // The root's own, two of the middle part and one leaf under each.
  EXPECT_EQ(PART_recreate_lwos(root), 5);
  EXPECT_EQ(PART_recreate_lwos(root), 0);
  ASSERT_EQ(OCC_ask_part_occs_in_part(leaf, root).size(), 2u);

  // The leaf closed: not all is loaded, and its two occurrences stay, showing no part. Reopened
  // under a new tag, the same two occurrences show it: nothing is made for it. A component added
  // since has its occurrences made.
  const std::vector<tag_t> leaf_occs = OCC_ask_part_occs_in_part(leaf, root);
  PART_close(leaf);
  EXPECT_FALSE(PART_all_occable_data_loaded(root));
  const tag_t reopened = PART_create(leaf_name.c_str(), PART_UNITS_MM);
  EXPECT_TRUE(PART_all_occable_data_loaded(root));
  ASSY_create_component(middle, reopened, "L2", identity, "");
  EXPECT_EQ(PART_recreate_lwos(root), 2);
  EXPECT_EQ(PART_recreate_lwos(root), 0);
  const std::vector<tag_t> now = OCC_ask_part_occs_in_part(reopened, root);
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[0], leaf_occs[0]);
  EXPECT_EQ(now[2], leaf_occs[1]);

  EXPECT_FALSE(PART_all_occable_data_loaded(NULL_TAG));
  EXPECT_EQ(ErrorCodeOf([] { PART_recreate_lwos(NULL_TAG); }), PART_ERR_NOT_A_PART);
}

}  // namespace
}  // namespace records_test
