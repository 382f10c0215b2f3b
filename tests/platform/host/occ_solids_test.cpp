// The host entity of a kernel tag seen through an occurrence: the registered lookup answers the
// solid entity; a context occurrence turns it into the entity's occurrence in its part occurrence.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/occ_solids.h>
#include <kora/part.h>
#include <support/records_fixture.h>

#include <map>

namespace records_test {
namespace {

std::map<int, tag_t>& Table() {
  static std::map<int, tag_t> table;
  return table;
}

tag_t LookUp(int kernel_tag) {
  auto it = Table().find(kernel_tag);
  return it == Table().end() ? NULL_TAG : it->second;
}

class OccSolids : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    former_ = OCC_register_solid_of_ptag_fn(LookUp);
    leaf_ = NewPart("occ_solids_leaf", PART_UNITS_INCH);
    face_ = NewEntity(leaf_);
    other_ = NewEntity(part_);
    Table() = {{11, face_}, {12, other_}};
    CONTEXT_set_work_part_quiet(part_);
    const double placement[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(part_, leaf_, "LEAF", placement, nullptr);
    leaf_occ_ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  }
  void TearDown() override {
    OCC_register_solid_of_ptag_fn(former_);
    Table().clear();
    RecordsFixture::TearDown();
  }

  OCC_solid_of_ptag_fn_t former_ = nullptr;
  tag_t leaf_ = NULL_TAG, face_ = NULL_TAG, other_ = NULL_TAG, leaf_occ_ = NULL_TAG;
};

TEST_F(OccSolids, ContextsChooseTheEntityOrItsOccurrence) {
  // No context, or one that is no occurrence: the solid entity itself.
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(11, NULL_TAG), face_);
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(11, other_), face_);
  // A part occurrence or an entity occurrence in it: the occurrence in that part occurrence, the
  // same one each time.
  const tag_t seen = OCC_solid_occ_of_ptag_no_checking(11, leaf_occ_);
  ASSERT_NE(seen, NULL_TAG);
  EXPECT_EQ(OCC_ask_prototype_of_occ(seen), face_);
  EXPECT_EQ(OCC_ask_part_occurrence(seen), leaf_occ_);
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(11, seen), seen);
  // An entity of another part than the one shown has no occurrence there; unknown tags none.
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(12, leaf_occ_), NULL_TAG);
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(99, NULL_TAG), NULL_TAG);
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(0, NULL_TAG), NULL_TAG);
  // Without a lookup nothing is found.
  OCC_register_solid_of_ptag_fn(nullptr);
  EXPECT_EQ(OCC_solid_occ_of_ptag_no_checking(11, NULL_TAG), NULL_TAG);
}

}  // namespace
}  // namespace records_test
