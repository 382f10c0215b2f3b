// The mass record: the record-type table entries, making, counting, reaching and deleting the
// record through the numbered record calls on part attributes, part occurrences and entity
// occurrences, its defaults, modified marks, undo, and filing with the part.
#include <kora/masspr_record.h>
#include <kora/occ_parts.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/refset.h>
#include <kora/rm_modified.h>

#include "mass_host_support.h"

namespace masstest {
namespace {

using Kora::MASSPR;

// Takes the mass record through its life on three kinds of carrier: a part's attribute holder, a
// part occurrence and an entity occurrence. A record has to be made before it can be reached, and
// reading and writing both fetch item 1 under the same key. Write access does more than return a
// pointer: it marks the part modified unless a transient scope is open, and an entity occurrence
// refuses it. After an undo or a reopened file the tests fetch the record afresh instead of
// keeping an old pointer.
class MassRecordTest : public MassHostFixture {
 protected:
  static int Count(tag_t carrier) {
    const int key = RM__record_type_codes[MASSPR_RECORD_TYPE][0];
    return rm503(&carrier, &key);
  }
  // The preset 0 means item is 1 only if rm206 fills it in. The pointer comes from a separate
  // write access, so making a record here also has the effects of Write.
  static MASSPR* Create(tag_t carrier) {
    int item = 0;
    const int key = MASSPR_RECORD_KEY;
    rm206(&carrier, &key, &item);
    EXPECT_EQ(item, 1);
    return Write(carrier);
  }
  static MASSPR* Write(tag_t carrier) {
    return static_cast<MASSPR*>(RM_ask_complex_record(carrier, MASSPR_RECORD_KEY, 1, RM_access_write));
  }
  static const MASSPR* Read(tag_t carrier) {
    return static_cast<const MASSPR*>(RM_ask_complex_record(carrier, MASSPR_RECORD_KEY, 1, RM_access_read));
  }
};

TEST_F(MassRecordTest, TheRecordTypesAreInTheTableAtTheirIndexes) {
  // Flattens a table of two columns, so type t has its key at 2t and its companion key at 2t + 1:
  // type 906 is at 1812, and type 880 is at 1760 with its companion at 1761.
  const int* flat = &RM__record_type_codes[0][0];
  EXPECT_EQ(flat[1812], 6779214);
  EXPECT_EQ(flat[1812], 0x67714E);
  EXPECT_EQ(RM_record_type_of_key(flat[1812]), 906);
  EXPECT_EQ(flat[1761], PROM_RECORD_COMPANION_KEY);
  EXPECT_EQ(RM_record_type_of_key(flat[1760]), 880);
  EXPECT_TRUE(RM_is_object_record_key(MASSPR_RECORD_KEY));
}

TEST_F(MassRecordTest, ARecordIsMadeOnceAndHasTheDefaultsOfANewRecord) {
  const tag_t holder = RM_start_type_cycle_in_part(part_, RM_part_attribute_type);
  ASSERT_NE(holder, NULL_TAG);
  EXPECT_EQ(RM_start_type_cycle_in_part(part_, RM_part_attribute_type), holder) << "one per part";
  EXPECT_EQ(Count(holder), 0);
  // Asking for a record that is not there is an error, not a null pointer, so this check has to
  // precede Create.
  OM_EXPECT_CODE(Read(holder), RM_ERR_BAD_ITEM);
  MASSPR* r = Create(holder);
  EXPECT_EQ(Count(holder), 1);
  EXPECT_TRUE(RM_has_records(holder));
  EXPECT_EQ(Read(holder), r);
  EXPECT_TRUE(r->IsOfClass(Kora::MASSPRClassId));
  EXPECT_FALSE(r->IsOfClass(Kora::MASSPR_transientClassId));
  EXPECT_EQ(OM_ask_owner(r), OM_ask_object_of_tag(holder));
  EXPECT_EQ(OM_ask_int(r, MASSPR::m_versionAttId), 0);
  EXPECT_EQ(OM_ask_int(r, MASSPR::ststatAttId), 0);
  EXPECT_EQ(OM_ask_int(r, MASSPR::m_massOriginAttId), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(OM_ask_int_elem(r, MASSPR::m_gravityCenterOriginAttId, i), -1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(OM_ask_int_elem(r, MASSPR::m_inertiaOriginAttId, i), -1);
  EXPECT_EQ(OM_ask_real(r, MASSPR::maxmsAttId), -1.0);
  EXPECT_EQ(OM_ask_real(r, MASSPR::minmsAttId), -1.0);
  EXPECT_STREQ(OM_ask_text(r, MASSPR::refsetAttId), "");
  EXPECT_EQ(OM_ask_array_length(r, MASSPR::m_mofiAttId), 42);
  EXPECT_EQ(OM_ask_array_length(r, MASSPR::m_inertiaLimitStatusAttId), 12);
  int item = 0;
  const int key = MASSPR_RECORD_KEY;
  // A carrier holds at most one mass record: a second rm206 is refused, and so is asking for item
  // 2.
  OM_EXPECT_CODE(rm206(&holder, &key, &item), RM_ERR_BAD_ITEM);
  OM_EXPECT_CODE(RM_ask_complex_record(holder, MASSPR_RECORD_KEY, 2, RM_access_read), RM_ERR_BAD_ITEM);

  rm221(&holder, &key);
  EXPECT_EQ(Count(holder), 0);
  rm221(&holder, &key);  // deleting no record does nothing
}

TEST_F(MassRecordTest, PartOccurrencesCarryTheirOwnNeverFiledRecords) {
  tag_t assembly = NULL_TAG;
  tag_t child = NULL_TAG;
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &child);
  EXPECT_EQ(RM_ask_entity_type(occurrence), RM_component_type);
  EXPECT_EQ(RM_ask_entity_subtype(occurrence), RM_part_occurrence_subtype);
  MASSPR* r = Create(occurrence);
  EXPECT_TRUE(r->IsOfClass(Kora::MASSPR_transientClassId));
  OM_set_real(r, MASSPR::accAttId, 0.99);
  EXPECT_EQ(Count(OCC_ask_part_attr_of_part_occ(occurrence)), 0) << "the part's own holder has none";

  // An entity occurrence reads its prototype's record and may not write one.
  const tag_t ref_set = OCC_create_ref_set(child, "MASS");
  const tag_t entity_occ = OCC_find_occurrence(occurrence, ref_set, true);
  ASSERT_NE(entity_occ, NULL_TAG);
  // Tried before the prototype has a record, so the refusal comes from the carrier being an
  // occurrence; a duplicate would give RM_ERR_BAD_ITEM instead.
  OM_EXPECT_CODE(Create(entity_occ), RM_ERR_OCCURRENCE_WRITE);
  Create(ref_set);
  OM_set_real(Write(ref_set), MASSPR::accAttId, 0.5);
  EXPECT_EQ(Count(entity_occ), 1);
  EXPECT_EQ(OM_ask_real(Read(entity_occ), MASSPR::accAttId), 0.5);
  OM_EXPECT_CODE(Write(entity_occ), RM_ERR_OCCURRENCE_WRITE);

  // The assembly's file holds no record of its occurrences.
  const tag_t reopened = SaveAndReopen(assembly);
  // Saving closed the old assembly, so the occurrence tag and r are finished with here. The record
  // on ref_set belongs to the child part, which is not the part being walked.
  for (Kora::OM::Object* o : OM_ask_objects_of_part(reopened)) EXPECT_FALSE(o->IsOfClass(Kora::MASSPRClassId));
}

TEST_F(MassRecordTest, WritingAccessMarksThePartModifiedOutsideTransientModifications) {
  const tag_t holder = PART_ask_part_attribute(part_);
  const int key = MASSPR_RECORD_KEY;
  {
    // Making, filling and deleting all happen while the scope is alive. It has to end before the
    // later Write, or that Write would not mark the part.
    Kora::Part::ScopedTransientMod scope(part_);
    OM_set_real_elem(Create(holder), MASSPR::massAttId, 0, 1.0);
    rm221(&holder, &key);
    Create(holder);
  }
  EXPECT_FALSE(PART_ask_modified(part_));
  (void)Read(holder);
  EXPECT_FALSE(PART_ask_modified(part_)) << "reading changes nothing";
  // No value is set: asking for write access is enough to mark the part.
  Write(holder);
  EXPECT_TRUE(PART_ask_modified(part_));
}

TEST_F(MassRecordTest, UndoRestoresRecordsAndTheirValues) {
  const tag_t holder = PART_ask_part_attribute(part_);
  MASSPR* r = Create(holder);
  OM_set_real_elem(r, MASSPR::massAttId, 0, 2.0);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "mass record");
  // Both changes go through new write accesses, not through the r fetched before the mark. Undo
  // must bring the mass back from 5.0 to 2.0 and the version from 2 to the default 0.
  OM_set_real_elem(Write(holder), MASSPR::massAttId, 0, 5.0);
  OM_set_int(Write(holder), MASSPR::m_versionAttId, 2);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(OM_ask_real_elem(Read(holder), MASSPR::massAttId, 0), 2.0);
  EXPECT_EQ(OM_ask_int(Read(holder), MASSPR::m_versionAttId), 0);

  const int key = MASSPR_RECORD_KEY;
  rm221(&holder, &key);
  EXPECT_EQ(Count(holder), 0);
  // The first undo left the mark usable, so the same one serves again to reverse the deletion.
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  ASSERT_EQ(Count(holder), 1) << "a deleted record comes back";
  EXPECT_EQ(OM_ask_real_elem(Read(holder), MASSPR::massAttId, 0), 2.0);
  UNDO_QK_delete_all_marks();

  const tag_t other = PART_create("masspr_undo_new", PART_UNITS_MM);
  const int mark2 = UNDO_QK_set_mark(UNDO_QK_visible, "new record");
  const tag_t other_holder = PART_ask_part_attribute(other);
  Create(other_holder);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark2), 0);
  // Asks for the holder again, so the check does not rest on other_holder outliving the undo.
  EXPECT_EQ(Count(PART_ask_part_attribute(other)), 0) << "a record made since the mark goes";
}

TEST_F(MassRecordTest, RecordsAndPartSettingsAreFiledWithThePart) {
  const tag_t part = PART_create("masspr_filed", PART_UNITS_INCH);
  const tag_t holder = PART_ask_part_attribute(part);
  MASSPR* r = Create(holder);
  // The 1e-9 among whole numbers would show up any rounding in the file, since the values are
  // compared exactly below.
  const double mofi[7] = {1, 2, 3, 4, 5, 6, 1e-9};
  OM_set_reals(r, MASSPR::mofiAttId, 0, 7, mofi);
  OM_set_real_elem(r, MASSPR::m_massAttId, 11, 42.0);
  OM_set_int_elem(r, MASSPR::m_ststatAttId, 5, 2);
  OM_set_int_elem(r, MASSPR::m_inertiaOriginAttId, 3, 1);
  OM_set_int(r, MASSPR::m_versionAttId, 3);
  OM_set_text(r, MASSPR::refsetAttId, "MASS");
  OM_set_real(r, MASSPR::maxmsAttId, 12.0);
  OM_set_int_elem(r, MASSPR::m_gravityCenterLimitStatusAttId, 5, 1);
  RM_set_part_weight_data_flags(*PART_ask_rm_part_of_part(part), 1);

  const tag_t reopened = SaveAndReopen(part);
  ASSERT_NE(reopened, NULL_TAG);
  const tag_t rholder = RM_start_type_cycle_in_part(reopened, RM_part_attribute_type);
  int holders = 0;
  // Each holder found adds 1. A total of 2 would mean that opening had made a new holder beside
  // the filed one, and the record could then sit on the wrong one.
  for (Kora::OM::Object* o : OM_ask_objects_of_part(reopened)) holders += o->IsOfClass(Kora::PART_attributeClassId);
  EXPECT_EQ(holders, 1) << "the filed holder is the part's holder";
  ASSERT_EQ(Count(rholder), 1);
  const MASSPR* back = Read(rholder);
  EXPECT_EQ(OM_ask_reals(back, MASSPR::mofiAttId), std::vector<double>(mofi, mofi + 7));
  EXPECT_EQ(OM_ask_real_elem(back, MASSPR::m_massAttId, 11), 42.0);
  EXPECT_EQ(OM_ask_int_elem(back, MASSPR::m_ststatAttId, 5), 2);
  EXPECT_EQ(OM_ask_int_elem(back, MASSPR::m_inertiaOriginAttId, 3), 1);
  EXPECT_EQ(OM_ask_int_elem(back, MASSPR::m_inertiaOriginAttId, 2), -1);
  EXPECT_EQ(OM_ask_int(back, MASSPR::m_versionAttId), 3);
  EXPECT_STREQ(OM_ask_text(back, MASSPR::refsetAttId), "MASS");
  EXPECT_EQ(OM_ask_real(back, MASSPR::maxmsAttId), 12.0);
  EXPECT_EQ(OM_ask_real(back, MASSPR::minmsAttId), -1.0);
  EXPECT_EQ(OM_ask_int_elem(back, MASSPR::m_gravityCenterLimitStatusAttId, 5), 1);
  EXPECT_EQ(RM_ask_part_weight_data_flags(*PART_ask_rm_part_of_part(reopened)), 1);
  EXPECT_NO_THROW(OM_check_world());
}

}  // namespace
}  // namespace masstest
