// Source part occurrences and promoted occurrences of promotions, and the entities that hold
// objects of their part: owning records (type 200) and design features (type 38).
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/pdm_design_features.h>
#include <kora/prom.h>
#include <kora/rm.h>
#include <kora/rm_owning_records.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

// Places one component part twice in an assembly and checks through which of the two part
// occurrences a promotion is seen, and what becomes of that choice when the components go. SetUp
// builds the shared state: the component part with its base, both placements with their part
// occurrences, and a promotion of the base in the assembly. The second test needs only part_ and
// base_ from it, and checks that owning records and design features take objects of their own
// part.
class PromotedOccurrences : public RecordsFixture {
 protected:
  void SetUp() override {
    // The parent's set-up has to come first, since the components below go into its part_.
    RecordsFixture::SetUp();
    component_ = NewPart("po_component", PART_UNITS_MM);
    base_ = NewEntity(component_);
    first_ = ASSY_create_component(part_, component_, "FIRST", nullptr, nullptr);
    second_ = ASSY_create_component(part_, component_, "SECOND", nullptr, nullptr);
    // The children come in the order the components were made, so index 0 belongs to FIRST and
    // index 1 to SECOND. at() throws if one is missing.
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_));
    first_occ_ = occs.at(0);
    second_occ_ = occs.at(1);
    promotion_ = NewEntity(part_);
    PROM_make_promotion(promotion_, base_);
  }
  tag_t component_ = NULL_TAG, base_ = NULL_TAG, first_ = NULL_TAG, second_ = NULL_TAG;
  tag_t first_occ_ = NULL_TAG, second_occ_ = NULL_TAG, promotion_ = NULL_TAG;
};

TEST_F(PromotedOccurrences, ASourcePartOccurrenceAndTheOccurrenceMadeThere) {
  EXPECT_EQ(PROM_ask_source_part_occ(promotion_), first_occ_) << "the first, unless set";
  PROM_set_source_part_occ(promotion_, second_occ_);
  EXPECT_EQ(PROM_ask_source_part_occ(promotion_), second_occ_);
  EXPECT_EQ(PROM_ask_occurrence(promotion_), NULL_TAG);

  const tag_t occurrence = Kora::OCC::CreatePromotedOccurrence(second_occ_, promotion_);
  // Asking again for the same pair gives back the occurrence made before, not a second one.
  EXPECT_EQ(Kora::OCC::CreatePromotedOccurrence(second_occ_, promotion_), occurrence);
  EXPECT_EQ(PROM_ask_occurrence(promotion_), occurrence);
  // The occurrence stands for the promotion, sits under the chosen part occurrence and belongs to
  // the assembly, not to the component part.
  EXPECT_EQ(OCC_ask_prototype(occurrence), promotion_);
  EXPECT_EQ(OCC_ask_part_occurrence(occurrence), second_occ_);
  EXPECT_EQ(PART_ask_part_of_object(occurrence), part_);

  const tag_t plain = NewEntity(part_);
  // This second assembly holds the same component part, so its part occurrence has the right part
  // but the wrong root. That is enough for both calls to refuse it.
  const tag_t elsewhere = NewPart("po_elsewhere", PART_UNITS_MM);
  ASSY_create_component(elsewhere, component_, "ELSEWHERE", nullptr, nullptr);
  const tag_t foreign_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(elsewhere)).at(0);
  EXPECT_EQ(ErrorCodeOf([&] { Kora::OCC::CreatePromotedOccurrence(first_occ_, plain); }), PROM_ERR_NOT_PROMOTION);
  EXPECT_EQ(ErrorCodeOf([&] { Kora::OCC::CreatePromotedOccurrence(plain, promotion_); }), ASSY_ERR_NOT_OCCURRENCE);
  EXPECT_EQ(ErrorCodeOf([&] { Kora::OCC::CreatePromotedOccurrence(foreign_occ, promotion_); }), PROM_ERR_BAD_OBJECT);
  EXPECT_EQ(ErrorCodeOf([&] { PROM_set_source_part_occ(promotion_, foreign_occ); }), PROM_ERR_BAD_OBJECT);
  EXPECT_EQ(ErrorCodeOf([&] { PROM_set_source_part_occ(plain, first_occ_); }), PROM_ERR_NOT_PROMOTION);

  // The occurrence goes with its part occurrence; the source then falls back to the first.
  ASSY_delete_component(second_);
  EXPECT_EQ(PROM_ask_source_part_occ(promotion_), first_occ_);
  EXPECT_EQ(PROM_ask_occurrence(promotion_), NULL_TAG);
  ASSY_delete_component(first_);
  // Once neither placement is left there is nothing to fall back to, so the answer is NULL_TAG,
  // without an error.
  EXPECT_EQ(PROM_ask_source_part_occ(promotion_), NULL_TAG) << "homeless";
}

TEST_F(PromotedOccurrences, OwningRecordsAndDesignFeaturesHoldObjectsOfTheirPart) {
  const tag_t record = RM_create_owning_record(part_, 2);
  const tag_t feature = PDM_create_design_feature(part_);
  EXPECT_EQ(RM_ask_entity_type(record), RM_OWNING_RECORD_TYPE);
  EXPECT_EQ(RM_ask_entity_subtype(record), 2);
  EXPECT_EQ(RM_ask_entity_type(feature), PDM_DESIGN_FEATURE_TYPE);
  const tag_t kept = NewEntity(part_), gone = NewEntity(part_);
  // kept is added twice on purpose: both holders must list it once.
  for (const tag_t object : {kept, gone, kept}) {
    RM_add_owned_object(record, object);
    PDM_add_design_feature_object(feature, object);
  }
  // Three different reasons share one code: base_ lies in another part, record is no design
  // feature, and subtype 4 is not accepted although 2 is.
  EXPECT_EQ(ErrorCodeOf([&] { RM_add_owned_object(record, base_); }), RM_ERR_NOT_ENTITY);
  EXPECT_EQ(ErrorCodeOf([&] { PDM_add_design_feature_object(record, kept); }), RM_ERR_NOT_ENTITY);
  EXPECT_EQ(ErrorCodeOf([&] { RM_create_owning_record(part_, 4); }), RM_ERR_NOT_ENTITY);
  // Deleting an object takes it out of both holders, which leaves kept as their only entry.
  OM_delete_object_of_tag(gone);
  EXPECT_EQ(RM_ask_owned_objects(record), std::vector<tag_t>{kept});
  const auto* design_feature = dynamic_cast<const Kora::Part::PdmDesignFeature*>(OM_ask_object_of_tag(feature));
  ASSERT_NE(design_feature, nullptr);
  EXPECT_EQ(design_feature->GetDisplayableObjects(), std::vector<tag_t>{kept});
  // Asking a design feature for owned objects gives an empty list, while adding to the wrong kind
  // of holder raises an error.
  EXPECT_TRUE(RM_ask_owned_objects(feature).empty());
}

}  // namespace
}  // namespace records_test
