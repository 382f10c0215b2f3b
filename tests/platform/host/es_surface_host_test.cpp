// Host routines of the surface records: entity counts by type, the owning feature and its
// parameter fields, expression edits, and the data entries of foreign-surface entities.
#include <gtest/gtest.h>
#include <kora/es_geom_entities.h>
#include <kora/es_surface_host.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

// Checks the host routines behind surface records, using expressions, features and foreign-surface
// entities made on the spot. Number makes an expression in the fixture's part, and ForeignWith
// writes directory entries that es7181, es7183 and the text reader then look up by identifier.
// Many outputs start at -1, so a result of 0 shows that the routine wrote it.
class SurfaceHost : public records_test::RecordsFixture {
 protected:
  tag_t Number(const char* text) { return EXP_create_number_expression(part_, text, {}); }
  // A foreign-surface entity whose directory holds the entries given, with integer data {7, 8}
  // behind the integer entries.
  static tag_t ForeignWith(const std::vector<std::array<int, 4>>& entries) {
    Kora::OM::Object* o = OM_create_object(Kora::ES_base_foreign_surfaceClassId);
    const tag_t e = RM_init_entity_with_subtype(o, NULL_TAG, 0);
    const int directory = 0x453c0, ints = 0x15d20, one = 1, two = 2;
    // An entry holds identifier, kind (1 integers, 2 doubles, 3 text), count and the first
    // element, counted from 1. So {-2, 1, 1, 2} names one integer at element 2, which is the 8
    // written below.
    for (const auto& entry : entries) rm202(&e, &directory, &one, entry.data());
    const int values[2] = {7, 8};
    rm202(&e, &ints, &two, values);
    return e;
  }
};

TEST_F(SurfaceHost, EntitiesOfATypeAreCountedInTheirPartOnly) {
  const int type = RM_ask_entity_type(NewEntity());
  NewEntity();
  int count = -1;
  es0069(&part_, &type, &count);
  EXPECT_EQ(count, 2);
  // The new part has no entity of this type, while the two made above still exist in part_.
  const tag_t other = NewPart("es0069", 1);
  es0069(&other, &type, &count);
  EXPECT_EQ(count, 0);
  const tag_t none = NULL_TAG;
  es0069(&none, &type, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(SurfaceHost, TheOwningFeatureKeepsItsParameterFieldsInOrder) {
  const tag_t surface = NewEntity();
  const tag_t loose = NewEntity();
  // This feature is made first and does not own the surface, so an answer that simply took the
  // first feature in the part would fail.
  FREC_create_feature(part_, "other", {loose});
  const tag_t feature = FREC_create_feature(part_, "owner", {surface});
  tag_t found = NULL_TAG;
  es7171(&surface, &found);
  EXPECT_EQ(found, feature);
  const tag_t nobody = NewEntity();
  es7171(&nobody, &found);
  EXPECT_EQ(found, NULL_TAG);

  EXPECT_TRUE(FREC_ask_parms(feature).empty());
  const tag_t a = Number("a=1"), b = Number("b=2");
  FREC_set_parms(feature, {a, b});
  EXPECT_EQ(FREC_ask_parms(feature), (std::vector<tag_t>{a, b}));
  // Setting replaces the whole list: a is gone afterwards and b is not doubled.
  FREC_set_parms(feature, {b});
  EXPECT_EQ(FREC_ask_parms(feature), std::vector<tag_t>{b});
  EXPECT_EQ(ErrorCodeOf([&] { FREC_set_parms(feature, {surface}); }), FREC_ERR_PARMS_NOT_EXPRESSIONS);
  EXPECT_EQ(ErrorCodeOf([&] { FREC_set_parms(surface, {a}); }), FREC_ERR_NOT_FEATURE);
  // Both refused calls left the list as it was.
  EXPECT_EQ(FREC_ask_parms(feature), std::vector<tag_t>{b});
}

TEST_F(SurfaceHost, AnExpressionEditAnswersWhyItWasRefused) {
  const tag_t a = Number("a=1");
  EXPECT_EQ(EXP_edit_exp(part_, a, "2.5"), 0);
  double value = 0;
  EXP_kf_ask_value_of_exp(a, &value);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(EXP_edit_exp(part_, a, "2.5*"), EXP_ERR_BAD_FORMULA);
  EXP_set_lock(a, true);
  EXPECT_EQ(EXP_edit_exp(part_, a, "3"), EXP_ERR_LOCKED);
  // The lock comes off again so that the refusals below have their own cause.
  EXP_set_lock(a, false);
  EXPECT_EQ(EXP_edit_exp(part_, NewEntity(), "3"), EXP_ERR_NOT_EXPRESSION);
  const tag_t work = part_;
  NewPart("edit", 1);
  // NewPart has made its part the current one, so a now belongs to a different part than the one
  // passed in.
  EXPECT_EQ(EXP_edit_exp(RM_ask_current_part(), a, "3"), EXP_ERR_NOT_IN_PART);
  EXP_kf_ask_value_of_exp(a, &value);
  EXPECT_EQ(value, 2.5);
  (void)work;
}

TEST_F(SurfaceHost, DataEntriesAnswerTheirLastEntryOfTheIdentifier) {
  // -101 twice (the last wins), -102 doubles, -2 an integer entry at integer 2.
  const tag_t e = ForeignWith({{-101, 1, 1, 1}, {-102, 2, 4, 1}, {-101, 1, 2, 1}, {-2, 1, 1, 2}});
  struct Case {
    int identifier, kind, count;
  };
  // For -101 the later entry counts, giving 2 and not 1. The unknown -5 overwrites both values
  // with 0.
  for (const Case& c : {Case{-101, 1, 2}, Case{-102, 2, 4}, Case{-5, 0, 0}}) {
    int values[2] = {-1, -1};
    es7181(&e, &c.identifier, values);
    EXPECT_EQ(values[0], c.kind) << c.identifier;
    EXPECT_EQ(values[1], c.count) << c.identifier;
  }
  int value = -1, found = -1;
  const int further = -2, doubles = -102, absent = -7;
  es7183(&e, &further, &value, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(value, 8);
  // The value still holds 8 from the call before, so the 0 shows that a failed lookup clears it.
  es7183(&e, &doubles, &value, &found);  // not integers
  EXPECT_EQ(found, 0);
  EXPECT_EQ(value, 0);
  es7183(&e, &absent, &value, &found);
  EXPECT_EQ(found, 0);
  const tag_t none = NULL_TAG;
  es7183(&none, &further, &value, &found);
  EXPECT_EQ(found, 0);
}

}  // namespace

namespace {

// Names kept as text entries: their text is read back across chunks of the pool, es7181 gives
// their kind and length in characters.
TEST_F(SurfaceHost, TextEntriesGiveTheirTextAndItsLength) {
  // -101 one chunk at element 1; -102 two chunks at elements 2 and 3; -103 integers.
  const tag_t e = ForeignWith({{-101, 3, 1, 1}, {-102, 3, 2, 2}, {-103, 1, 1, 1}});
  const int text_pool = 0x653a4;
  // The name has 132 + 4 = 136 characters and is stored as a chunk of 132 and a chunk of 4.
  const std::string long_name = std::string(132, 'x') + "tail";
  // The order of these calls fixes the element numbers that the entries refer to: "library" is 1,
  // the long chunk 2 and "tail" 3.
  RM_append_string_element(e, text_pool, "library");
  RM_append_string_element(e, text_pool, long_name.substr(0, 132).c_str());
  RM_append_string_element(e, text_pool, "tail");
  EXPECT_EQ(ES_ask_foreign_text_entry(e, -101), "library");
  EXPECT_EQ(ES_ask_foreign_text_entry(e, -102), long_name);
  // An entry of another kind and a missing entry both read as empty text, so the text alone does
  // not tell them apart.
  EXPECT_EQ(ES_ask_foreign_text_entry(e, -103), "");
  EXPECT_EQ(ES_ask_foreign_text_entry(e, -104), "");
  struct Case {
    int identifier, kind, length;
  };
  // For text the length is in characters, so -102 gives 136 although its entry counts 2 chunks.
  // The integer entry -103 keeps its plain count.
  for (const Case& c : {Case{-101, 3, 7}, Case{-102, 3, 136}, Case{-103, 1, 1}}) {
    int values[2] = {-1, -1};
    es7181(&e, &c.identifier, values);
    EXPECT_EQ(values[0], c.kind) << c.identifier;
    EXPECT_EQ(values[1], c.length) << c.identifier;
  }
}

}  // namespace
