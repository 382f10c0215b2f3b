// The entity-store idiom: types, creation with display data, condemnation and matrix, optional
// reads, header flag bits, and B-surface poles read through an occurrence in its frame while
// writes to it are refused.
#include <es_records.h>
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

constexpr int kHeader = 0x53540;   // record 426, five integers
constexpr int kPoles = 0xc1035c0;  // record 430, four doubles

class EntityRecords : public RecordsFixture {};

TEST_F(EntityRecords, CreationGivesDisplayDataCondemnsThroughTheClassAndSetsTheMatrix) {
  const tag_t matrix = NewEntity();
  const tag_t shown = ES_create_entity(RecordsTestDisplayableClassId, NULL_TAG, -1, true, true, matrix);
  EXPECT_EQ(es0001(&shown), kTestDisplayableType);
  EXPECT_EQ(RecordsTestDisplayable::condemn_calls, 1) << "the class's own condemn";
  EXPECT_TRUE(RM_is_condemned(shown));
  EXPECT_TRUE(RM_has_display_data(shown));
  int words[5] = {9, 9, 9, 9, 9};
  rmrdsp(&shown, words);
  EXPECT_EQ(std::vector<int>(words, words + 5), std::vector<int>(5, 0));
  tag_t asked = NULL_TAG;
  ES_ask_matrix_tag_of_entity(shown, &asked);
  EXPECT_EQ(asked, matrix);

  const tag_t plain = ES_create_entity(RecordsTestEntityClassId, NULL_TAG, -1, false, false);
  EXPECT_FALSE(RM_is_condemned(plain));
  EXPECT_FALSE(RM_has_display_data(plain));
  ES_ask_matrix_tag_of_entity(plain, &asked);
  EXPECT_EQ(asked, NULL_TAG);
  // A class without display data is no class to give them to.
  EXPECT_EQ(ErrorCodeOf([] { ES_create_entity(RecordsTestEntityClassId, NULL_TAG, -1, false, true); }),
            RM_ERR_NOT_DISPLAYABLE);
  ES_set_matrix_of_entity(plain, matrix);
  ES_ask_matrix_tag_of_entity(plain, &asked);
  EXPECT_EQ(asked, matrix);
  EXPECT_EQ(RM_ask_entities_using_matrix(matrix), 2);
}

TEST_F(EntityRecords, CreationTypesOptionalReadsAndFlags) {
  const tag_t e = ES_create_entity(RecordsTestEntityClassId, NULL_TAG, -1, true, false);
  EXPECT_EQ(es0001(&e), kTestEntityType);
  EXPECT_EQ(es0002(&e), 0);
  EXPECT_TRUE(RM_is_condemned(e));
  EXPECT_EQ(PART_ask_part_of_object(e), part_);

  int header[5] = {9, 9, 9, 9, 9};
  EXPECT_FALSE(ES_read_optional_ints(e, kHeader, 1, header));
  EXPECT_EQ(header[0], 0);
  EXPECT_EQ(ES_read_optional_tag(e, 0x107a1, 1), NULL_TAG);
  const int values[5] = {4, 3, 2, 2, 0x5};
  const int one = 1;
  rm202(&e, &kHeader, &one, values);
  ES_set_header_flag(e, kHeader, 1, 5, 4, true);
  ES_set_header_flag(e, kHeader, 1, 5, 0, false);
  ASSERT_TRUE(ES_read_optional_ints(e, kHeader, 1, header));
  EXPECT_EQ(header[4], 0x14);
  EXPECT_EQ(header[0], 4);  // the other values of the item are unchanged
  EXPECT_EQ(header[3], 2);
  EXPECT_TRUE(ES_ask_header_flag(e, kHeader, 1, 5, 2));
  EXPECT_FALSE(ES_read_optional_ints(e, kHeader, 2, header));  // past the count

  // The top bit is a flag like any other; a place outside the item's integers or their 32 bits is
  // the record manager's range error, and the item stays as it was.
  ES_set_header_flag(e, kHeader, 1, 1, 31, true);
  EXPECT_TRUE(ES_ask_header_flag(e, kHeader, 1, 1, 31));
  ASSERT_TRUE(ES_read_optional_ints(e, kHeader, 1, header));
  EXPECT_EQ(static_cast<unsigned>(header[0]), 0x80000004u);
  struct Place {
    int position, bit;
  };
  for (Place p : {Place{6, 0}, Place{0, 0}, Place{1, 32}, Place{1, -1}}) {
    EXPECT_EQ(ErrorCodeOf([&] { ES_set_header_flag(e, kHeader, 1, p.position, p.bit, true); }), RM_ERR_BAD_ITEM)
        << p.position << " " << p.bit;
    EXPECT_EQ(ErrorCodeOf([&] { ES_ask_header_flag(e, kHeader, 1, p.position, p.bit); }), RM_ERR_BAD_ITEM);
  }
  int after[5];
  ASSERT_TRUE(ES_read_optional_ints(e, kHeader, 1, after));
  EXPECT_EQ(std::vector<int>(after, after + 5), std::vector<int>(header, header + 5));
}

TEST_F(EntityRecords, PolesOfAnOccurrenceAreInItsFrameAndWritesAreRefused) {
  const tag_t child = NewPart("poles_child", PART_UNITS_MM);
  const tag_t surface = NewEntity(child);
  const double poles[8] = {10, 0, 0, 1, 20, 0, 0, 2};  // (10,0,0) and (10,0,0) at weight 2
  const int two = 2;
  rm203(&surface, &kPoles, &two, poles);
  const double placement[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(part_, child, "S", placement, nullptr);
  const tag_t po = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  const tag_t occ = OCC_find_occurrence(po, surface, true);

  double read[8];
  ES_read_homogeneous_poles(occ, kPoles, 1, 2, read);
  EXPECT_NEAR(read[0], 5.0, 1e-12);
  EXPECT_NEAR(read[1], 10.0, 1e-12);
  EXPECT_NEAR(read[3], 1.0, 1e-12);
  EXPECT_NEAR(read[4] / read[7], 5.0, 1e-12);
  EXPECT_NEAR(read[5] / read[7], 10.0, 1e-12);

  // With the identity placement the occurrence reads what the prototype holds.
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_set_component_placement(OCC_ask_component_of_part_occ(po), identity);
  ES_read_homogeneous_poles(occ, kPoles, 1, 2, read);
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(read[i], poles[i]);

  EXPECT_EQ(ErrorCodeOf([&] { ES_reject_occurrence_write(occ); }), ES_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { ES_set_header_flag(occ, kHeader, 1, 5, 0, true); }), ES_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { ES_set_matrix_of_entity(occ, surface); }), ES_ERR_OCCURRENCE_WRITE);
  EXPECT_EQ(ErrorCodeOf([&] { rm413(&occ, &kPoles, &two, &two, poles); }), ES_ERR_OCCURRENCE_WRITE);
  double unchanged[8];
  const int first = 1;
  rm403(&surface, &kPoles, &first, &two, unchanged);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(unchanged[i], poles[i]);
}

}  // namespace
}  // namespace records_test
