// The effectivity builder classes through their entry points: the journal records (method
// attribute 1 on every basic-builder member, the JavaScript names of the overloads), replay of
// each overload by its own form, open ends and stock outs, the unit and type checks as member
// results, builders that are no longer there, the condition's default type, the property owners
// and the autotest prints.
#include <ja_effectivity_builders.h>
#include <ja_result_codes.h>
#include <kora/dm_effectivity.h>
#include <kora/sm.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using Kora::UString;
using Kora::Assy::Core::CollaborativeDesign;
using Basic = Kora::GatewayJA::BasicEffectivityBuilder;
using Condition = Kora::GatewayJA::EffectivityConditionBuilder;
using Ranges = std::vector<std::pair<int, int>>;

// The largest int stands for a range with no upper end, and the value one below it for a stock
// out. Both are plain ints, so the tests can pass them to the integer overloads and also expect
// them in the ranges: adding 40 with the open end is held as {40, 2147483647}.
constexpr int kOpenEnd = 2147483647;
constexpr int kStockOut = 2147483646;
constexpr auto kOpen = JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd;
constexpr auto kStock = JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut;
constexpr auto kUnit = JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_Unit;
constexpr auto kUnitRange = JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_UnitRange;

// The helpers make builders through the factories, not through the journalled entry points, so a
// test starts with an empty journal and the records it finds are those of its own calls.
class EffectivityBindings : public BindingFixture {
 protected:
  CollaborativeDesign* Design(const char* range) {
    return Kora::Assy::Core::CreateCollaborativeDesign(part_, UString(range));
  }
  // The basis unit=1-100 passed here is what the basis getter answers until UpdateBuilderDetails
  // replaces it; setting a unit does not touch it. The design may be null for tests that never
  // update the builder.
  Basic* NewBasic(CollaborativeDesign* design) {
    return Kora::GatewayJA::BasicEffectivityBuilderFactory::Create(part(), design, UString("unit=1-100"), UString());
  }
  // A condition made as its creator method makes it: the factory, then the class's initialisation.
  Condition* NewCondition(CollaborativeDesign* design) {
    Condition* c = Kora::GatewayJA::EffectivityConditionBuilderFactory::Create(part(), design, UString("unit=1-100"),
                                                                               UString());
    // Initialisation puts the type to Unit, so a type set before this call is lost. Tests that add
    // ranges must set UnitRange on the condition they get back.
    Kora::JAM::InitialiseBuilder(c->askTag(), true);
    return c;
  }
  // Reads through the entry point, so each use leaves a record in the journal. A test that counts
  // records must count these reads as well.
  static std::string Formula(Basic* b) {
    char* text = nullptr;
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_get_EffectivityFormula(b, &text), 0);
    return builders_test::Owned(text);
  }
  static std::string Basis(Basic* b) {
    char* text = nullptr;
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_get_ValidationBasisEffectivityFormula(b, &text), 0);
    return builders_test::Owned(text);
  }
};

// The journal is compared as one whole text, which pins the order of calls and operands together
// with the names and attributes. After that the text is replayed, and the replay has to tell
// overloads with the same method name apart.
TEST_F(EffectivityBindings, MembersJournalTheirCallsAndEachOverloadReplaysByItsOwnForm) {
  CollaborativeDesign* design = Design("");
  Basic* basic = NewBasic(design);
  Condition* c = NewCondition(nullptr);
  // Making and initialising the builders must leave no records, or the expected text below would
  // have to begin with them.
  ASSERT_TRUE(Journal::Records().empty());
  // This has to come before the open end is added, since a condition of type Unit refuses it with
  // 720285.
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_set_EffectivityType(c, kUnitRange), 0);
  // The enumeration form first, so that the plain form is the last one called before the replay.
  ASSERT_EQ(X3JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 40, kOpen), 0);
  // Both overloads are journalled as AddUnitEffectivity. The enumeration form is marked by the
  // JavaScript name AddUnitEffectivity1, while this plain form has no javascript line at all, so a
  // replay that went by the last form called would take the wrong one for the first record.
  ASSERT_EQ(X2JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 3, 7), 0);
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, basic), 0);
  ASSERT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(basic, 12), 0);
  const char* const formulae[] = {"unit=1-5", "unit=4-8"};
  // The count says how many texts of the array are taken. This call passes 2 and journals both
  // formulae; the next passes 1 with the same array and journals just unit=1-5.
  ASSERT_EQ(X5JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(basic, design->askTag(), "unit=1-50", 2, formulae), 0);
  ASSERT_EQ(X4JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(basic, design->askTag(), 1, formulae), 0);
  // The range from 3 comes first although the range from 40 was added before it.
  EXPECT_EQ(c->GetRanges(), (Ranges{{3, 7}, {40, kOpenEnd}}));
  EXPECT_EQ(c->GetBasicEffectivityBuilder(), basic);
  // The tags are not fixed by the test, so their journal text is fetched here and spliced into the
  // expected records.
  const std::string cb = T(c);
  const std::string bb = T(basic);
  const std::string cd = T(design);
  // The number after the class name is the method type: 2 for the property writes and 0 for plain
  // methods. An enumeration operand is written by its member name, OpenEnd, not by its value. The
  // records of the basic builder carry attributes 1, those of the condition have no such line.
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.EffectivityConditionBuilder\" 2 \"EffectivityType\"\n"
            "  javascript \"SetEffectivitytype\"\n"
            "  this object \"this\" \"\" 0 " + cb + "\n"
            "  in enum \"selecttypeeffectivity\" \"QVOpen.EffectivityConditionBuilder.EffectivityConditionType\" 0 1 "
            "\"UnitRange\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.EffectivityConditionBuilder\" 0 \"AddUnitEffectivity\"\n"
            "  javascript \"AddUnitEffectivity1\"\n"
            "  this object \"this\" \"\" 0 " + cb + "\n"
            "  in int \"fromunit\" \"\" 0 40\n"
            "  in enum \"tounittype\" \"QVOpen.EffectivityConditionBuilder.ToUnitType\" 0 1 \"OpenEnd\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.EffectivityConditionBuilder\" 0 \"AddUnitEffectivity\"\n"
            "  this object \"this\" \"\" 0 " + cb + "\n"
            "  in int \"fromunit\" \"\" 0 3\n"
            "  in int \"tounit\" \"\" 0 7\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.EffectivityConditionBuilder\" 0 \"RegisterBasicEffectivityBuilder\"\n"
            "  this object \"this\" \"\" 0 " + cb + "\n"
            "  in object \"bebuilder\" \"QVOpen.BasicEffectivityBuilder\" 0 " + bb + "\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.BasicEffectivityBuilder\" 2 \"UnitEffectivityValue\"\n"
            "  javascript \"SetUniteffectivityvalue\"\n"
            "  attributes 1\n"
            "  this object \"this\" \"\" 0 " + bb + "\n"
            "  in int \"uniteffectivity\" \"\" 0 12\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.BasicEffectivityBuilder\" 0 \"UpdateBuilderDetails\"\n"
            "  javascript \"UpdateBuilderDetails1\"\n"
            "  attributes 1\n"
            "  this object \"this\" \"\" 0 " + bb + "\n"
            "  in tag \"cd\" \"QVOpen.CollaborativeDesign\" 0 " + cd + "\n"
            "  in string \"validationbasisformula\" \"\" 1 \"unit=1-50\"\n"
            "  in string_array \"effectivityformulae\" \"\" 1 2 2 \"unit=1-5\" \"unit=4-8\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.BasicEffectivityBuilder\" 0 \"UpdateBuilderDetails\"\n"
            "  attributes 1\n"
            "  this object \"this\" \"\" 0 " + bb + "\n"
            "  in tag \"cd\" \"QVOpen.CollaborativeDesign\" 0 " + cd + "\n"
            "  in string_array \"effectivityformulae\" \"\" 1 1 1 \"unit=1-5\"\n"
            "  arguments_end\n"
            "end 0\n");
  // Read back as text, the records know their members only by name and JavaScript name.
  ExpectReplayReproducesJournal();
}

// Each special to-unit is added in one form and removed in the other, which shows that the two
// forms lead to the same stored range.
TEST_F(EffectivityBindings, OpenEndAndStockOutStandForTheirToUnits) {
  Condition* c = NewCondition(nullptr);
  // A Unit condition has no open to-unit.
  EXPECT_EQ(X3JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 5, kOpen), 720285);
  // A refused call is still journalled, with its code as the status of the record, and the
  // condition stays without ranges.
  EXPECT_EQ(Journal::Records().back().status, 720285);
  EXPECT_TRUE(c->GetRanges().empty());
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_set_EffectivityType(c, kUnitRange), 0);

  const struct {
    JA_ToUnitType type;
    int to;
  } cases[] = {{kOpen, kOpenEnd}, {kStock, kStockOut}};
  // Each half of a pass ends with no ranges left. The next half expects exactly one range or none,
  // so a range left behind would make it fail.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.to);
    // Added by type, held as the to-unit, removed by the to-unit.
    ASSERT_EQ(X3JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 5, k.type), 0);
    EXPECT_EQ(c->GetRanges(), (Ranges{{5, k.to}}));
    // Removal needs the exact to-unit. For the open end, k.to - 1 is 2147483646, which is the
    // stock out value, so this also shows that the two special ends are not taken for each other.
    EXPECT_EQ(X4JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(c, 5, k.to - 1), 720285);
    EXPECT_EQ(X4JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(c, 5, k.to), 0);
    EXPECT_TRUE(c->GetRanges().empty());
    // Added by the to-unit, removed by type; the other type names another range.
    ASSERT_EQ(X2JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 9, k.to), 0);
    // The from-unit 9 matches but the end does not: a range that ends at the open end is not
    // removed as a stock out, nor the other way round.
    EXPECT_EQ(X5JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(c, 9, k.type == kOpen ? kStock : kOpen), 720285);
    EXPECT_EQ(X5JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(c, 9, k.type), 0);
    EXPECT_TRUE(c->GetRanges().empty());
  }
  // A to-unit type outside the enumeration names no to-unit: nothing is added or removed.
  const auto beyond = static_cast<JA_ToUnitType>(2);
  // StockOut is 0 and OpenEnd is 1, so 2 is the first value past the enumeration. The condition is
  // of type UnitRange by now, so the refusal is due to the value and not to the condition's type,
  // and it has a code of its own instead of 720285.
  EXPECT_EQ(X3JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 5, beyond), JA_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_TRUE(c->GetRanges().empty());
  // A range from 5 is put in place so that the next removal would have something to take if the
  // unknown type were mapped to an end.
  ASSERT_EQ(X2JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(c, 5, kStockOut), 0);
  EXPECT_EQ(X5JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(c, 5, beyond), JA_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(c->GetRanges(), (Ranges{{5, kStockOut}}));
}

// Each refusal is checked twice: for the code the member returns, and for the builder's state,
// which must still be that of the last accepted call.
TEST_F(EffectivityBindings, TheBuildersRefusalsAreTheMembersCodes) {
  Basic* basic = NewBasic(Design(""));
  ASSERT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(basic, 4), 0);
  const std::string formula = Formula(basic);
  // A single unit is written as a range from itself to itself, so 4 becomes unit=4-4.
  EXPECT_EQ(formula, "unit=4-4");
  // Zero is the edge case and -1 lies beyond it. Neither may change the unit or the formula
  // derived from it, and the refused call is recorded with its code.
  for (int bad : {0, -1}) {
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(basic, bad), 720285) << bad;
    EXPECT_EQ(Journal::Records().back().status, 720285);
    int unit = 0;
    ASSERT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_get_UnitEffectivityValue(basic, &unit), 0);
    EXPECT_EQ(unit, 4);
    EXPECT_EQ(Formula(basic), formula);
  }

  // Without the validation-basis formula the builder is given an empty one, not left its own.
  CollaborativeDesign* design = Design("unit=1-50");
  const char* const formulae[] = {"unit=1-5", "unit=4-8,20-open"};
  ASSERT_EQ(X5JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(basic, design->askTag(), "unit=1-50", 2, formulae), 0);
  EXPECT_EQ(Basis(basic), "unit=1-50");
  // Overlapping ranges are merged: 1-5 and 4-8 join into 1-8, while 20-open does not touch them
  // and keeps its own place after the comma.
  EXPECT_EQ(Formula(basic), "unit=1-8,20-open");
  // Passing formulae + 1 with a count of 1 gives the second text alone. The result loses units 1
  // to 3, so an update replaces the former formula and does not add to it.
  ASSERT_EQ(X4JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(basic, design->askTag(), 1, formulae + 1), 0);
  EXPECT_EQ(Basis(basic), "");
  EXPECT_EQ(Formula(basic), "unit=4-8,20-open");
  // No design, or a tag of something else: the builder will not go on without one.
  for (tag_t cd : {NULL_TAG, part_}) {
    // The null tag and the tag of the part get the same code, and the formula of the last accepted
    // update stays. The formula offered here is unit=1-5, so a partial update would show.
    EXPECT_EQ(X4JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(basic, cd, 1, formulae), 720244) << cd;
    EXPECT_EQ(Formula(basic), "unit=4-8,20-open");
  }
  // A count with no texts.
  EXPECT_EQ(X4JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(basic, design->askTag(), 2, nullptr), JA_ERR_NULL_POINTER);

  // Removing what the condition does not hold.
  Condition* c = NewCondition(nullptr);
  EXPECT_EQ(X4JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(c, 3, 4), 720285);
  // A type outside the enumeration is refused and the condition keeps its own.
  EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_set_EffectivityType(c, static_cast<JA_EffectivityConditionType>(2)),
            JA_ERR_INDEX_OUT_OF_RANGE);
  // The variable starts with the other type, so Unit can come only from the getter.
  JA_EffectivityConditionType type = kUnitRange;
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityType(c, &type), 0);
  EXPECT_EQ(type, kUnit);
}

// A pointer that names no builder of the class is refused before the builder is touched: null,
// one kept after its builder was deleted, and one to a builder of the other class.
TEST_F(EffectivityBindings, PointersOfNoLiveBuilderAreRefusedBeforeAnyCall) {
  // These two pointers are kept after their builders are deleted below. The test just hands them
  // on and never reads through them.
  Basic* gone_basic = NewBasic(nullptr);
  Condition* gone_condition = NewCondition(nullptr);
  OM_delete_object(gone_basic);
  OM_delete_object(gone_condition);
  Condition* c = NewCondition(nullptr);
  Basic* live_basic = NewBasic(nullptr);
  // The casts keep the address, so the entry points receive a live object of the wrong class. A
  // test for null alone would let it through.
  auto* condition_as_basic = reinterpret_cast<Basic*>(c);
  auto* basic_as_condition = reinterpret_cast<Condition*>(live_basic);
  const char* const formulae[] = {"unit=1-5"};
  for (Basic* b : {static_cast<Basic*>(nullptr), gone_basic, condition_as_basic}) {
    int unit = 0;
    char* text = nullptr;
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_get_UnitEffectivityValue(b, &unit), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(b, 3), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_get_EffectivityFormula(b, &text), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_get_ValidationBasisEffectivityFormula(b, &text), JA_ERR_MISSING_OBJECT);
    // The null design would give 720244 on a live builder. That the answer is the missing object
    // shows that the builder is checked before the other arguments.
    EXPECT_EQ(X5JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(b, NULL_TAG, "", 1, formulae), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(X4JA_BASIC_EFFECTIVITY_BUILDER_UpdateBuilderDetails(b, NULL_TAG, 1, formulae), JA_ERR_MISSING_OBJECT);
    // A refused getter must leave its output as it was, so the caller has nothing to free.
    EXPECT_EQ(text, nullptr);
  }
  for (Condition* b : {static_cast<Condition*>(nullptr), gone_condition, basic_as_condition}) {
    JA_EffectivityConditionType type{};
    char* text = nullptr;
    EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityType(b, &type), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_set_EffectivityType(b, kUnitRange), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(X3JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(b, 1, kOpen), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(X2JA_EFFECTIVITY_CONDITION_BUILDER_AddUnitEffectivity(b, 1, 2), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(X5JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(b, 1, kOpen), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(X4JA_EFFECTIVITY_CONDITION_BUILDER_RemoveUnitEffectivity(b, 1, 2), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(b, live_basic), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityFormula(b, &text), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(text, nullptr);
  }
  // Calls on no live builder are journalled too. The last record is the formula read through the
  // basic builder posing as a condition.
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  // The basic builder handed to a condition is checked the same way; none unlinks it.
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, live_basic), 0);
  // A refused registration must not disturb the link made just before, which is why the condition
  // is asked for live_basic after both attempts.
  EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, gone_basic), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, condition_as_basic),
            JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(c->GetBasicEffectivityBuilder(), live_basic);
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, nullptr), 0);
  EXPECT_EQ(c->GetBasicEffectivityBuilder(), nullptr);

  // A replayed record whose basic builder is an object of another class is refused, never cast.
  Journal::Clear();
  // The record of this first call is the one altered below. The second call unlinks the builder
  // again, so a replay that linked something would show in the final check.
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, live_basic), 0);
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_RegisterBasicEffectivityBuilder(c, nullptr), 0);
  std::string text = Journal::FormatRecord(Journal::Records().front());
  // The operand runs up to its line end, so the whole tag is matched and not the first digits of a
  // longer one.
  const std::string operand = "\"QVOpen.BasicEffectivityBuilder\" 0 " + T(live_basic) + "\n";
  const size_t at = text.find(operand);
  ASSERT_NE(at, std::string::npos) << text;
  // Only the tag changes. The record still names the basic builder class, but its tag now leads to
  // the condition, so replay has to check the object itself and cannot go by the class written in
  // the text.
  text.replace(at, operand.size(), "\"QVOpen.BasicEffectivityBuilder\" 0 " + T(c) + "\n");
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(Journal::ReadText(text));
  // One record was read back, so there is one status, and the condition still has no basic
  // builder.
  EXPECT_EQ(outcome.statuses, std::vector<int>{JAM_ERR_REPLAY_OBJECT});
  EXPECT_EQ(c->GetBasicEffectivityBuilder(), nullptr);
}

TEST_F(EffectivityBindings, ANewConditionIsOfTypeUnitWithNoRecordOfIt) {
  Condition* c = Kora::GatewayJA::EffectivityConditionBuilderFactory::Create(part(), nullptr, UString(), UString());
  // Set on the builder directly, which leaves no record. It gives the initialisation a type other
  // than Unit to overwrite, so the check below cannot pass by chance.
  c->SetEffectivityType(kUnitRange);
  Kora::JAM::InitialiseBuilder(c->askTag(), true);
  JA_EffectivityConditionType type = kUnitRange;
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityType(c, &type), 0);
  EXPECT_EQ(type, kUnit);
  ASSERT_EQ(Journal::Records().size(), 1u) << "only the read";
  // Method type 1 is a property read. With one record in all, the default was set without being
  // journalled, and a replay will not repeat it as a call.
  EXPECT_EQ(Journal::Records()[0].method_type, 1);
  EXPECT_FALSE(c->IsInitialising());

  // How the runtime knows the two classes.
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kBasicEffectivityBuilderClass);
  // The basic builder is a tagged object that takes part as a component builder through an
  // interface. It has no initialisation of its own, in line with NewBasic, which calls none.
  const Kora::JAM::ClassDescription* basic = Kora::JAM::Types::FindClass(Kora::JAM::kBasicEffectivityBuilderClass);
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->superclass, "QVOpen.TaggedObject");
  EXPECT_EQ(basic->class_attribute, 2);
  EXPECT_EQ(basic->interfaces, std::vector<std::string>{"QVOpen.GeometricUtilities.IComponentBuilder"});
  EXPECT_EQ(basic->initialise_builder, nullptr);
  EXPECT_TRUE(basic->accessors.empty());
  // The condition derives from the builder class and does have an initialisation. That is the step
  // NewCondition runs after the factory.
  const Kora::JAM::ClassDescription* condition =
      Kora::JAM::Types::FindClass(Kora::JAM::kEffectivityConditionBuilderClass);
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->superclass, "QVOpen.Builder");
  EXPECT_EQ(condition->class_attribute, 0);
  EXPECT_NE(condition->initialise_builder, nullptr);
  EXPECT_TRUE(condition->accessors.empty());
  const Kora::JAM::ClassDescription* part_class = Kora::JAM::Types::FindClass("QVOpen.BasePart");
  ASSERT_NE(part_class, nullptr);
  // The creator method is listed with the part class, on which it is called, and not with the
  // class of the builder it makes.
  const auto& creators = part_class->creator_methods;
  EXPECT_NE(std::find(creators.begin(), creators.end(), "CreateEffectivityConditionBuilder"), creators.end());
  const Kora::JAM::EnumDescription* to_units = Kora::JAM::Types::FindEnum("QVOpen.EffectivityConditionBuilder.ToUnitType");
  ASSERT_NE(to_units, nullptr);
  // These values are part of the interface: the casts of 2 to this type in the tests above rely on
  // 1 being the last one.
  EXPECT_EQ(to_units->members, (std::vector<std::pair<std::string, int>>{{"StockOut", 0}, {"OpenEnd", 1}}));
}

TEST_F(EffectivityBindings, PropertyOwnersReadWithoutRecordsAndWriteThroughTheJournal) {
  Basic* basic = NewBasic(Design(""));
  ASSERT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(basic, 6), 0);
  // Drops the record of the setter, so that the later check for an empty journal speaks for the
  // reads by name alone.
  Journal::Clear();
  Kora::Property::Owner* owner = OwnerOf(Kora::JAM::kBasicEffectivityBuilderClass);
  // One property answers to three spellings: the member name, and its words joined by underscores
  // in lower or upper case.
  for (const char* name : {"UnitEffectivityValue", "unit_effectivity_value", "UNIT_EFFECTIVITY_VALUE"}) {
    EXPECT_EQ(Read(Kora::JAM::kBasicEffectivityBuilderClass, basic, name)->GetInteger(), 6) << name;
  }
  for (const char* name : {"EffectivityFormula", "effectivity_formula"}) {
    auto formula = Read(Kora::JAM::kBasicEffectivityBuilderClass, basic, name);
    EXPECT_EQ(formula->GetKind(), Kora::Property::Kind::UtfString);
    EXPECT_STREQ(formula->GetString(), "unit=6-6") << name;
  }
  // The basis is still the one given to the factory, although the unit, and with it the formula,
  // has changed to 6.
  EXPECT_STREQ(
      Read(Kora::JAM::kBasicEffectivityBuilderClass, basic, "validation_basis_effectivity_formula")->GetString(),
      "unit=1-100");
  EXPECT_TRUE(Journal::Records().empty());

  Kora::Property::Integer unit;
  unit.SetValue(9);
  // In contrast to a read, a write by name goes through the journalled setter, so it leaves one
  // record of method type 2 under the member's own name.
  ASSERT_EQ(owner->SetPropertyValue(basic, "unit_effectivity_value", &unit), 0);
  EXPECT_EQ(basic->GetUnitEffectivityValue(), 9);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "UnitEffectivityValue");
  EXPECT_EQ(Journal::Records()[0].method_type, 2);
  // The formulas cannot be written by name: accepted, nothing changed, nothing journalled.
  Kora::Property::UtfString text;
  // The text differs from the current unit=9-9 and from the basis, so a write that got through
  // would be seen.
  text.SetValue("unit=2-3");
  EXPECT_EQ(owner->SetPropertyValue(basic, "EffectivityFormula", &text), 0);
  EXPECT_EQ(owner->SetPropertyValue(basic, "ValidationBasisEffectivityFormula", &text), 0);
  EXPECT_EQ(Formula(basic), "unit=9-9");
  EXPECT_EQ(Basis(basic), "unit=1-100");
  // One record is left from writing 9. Formula and Basis add one each, which makes 3, so the two
  // ignored writes added none.
  EXPECT_EQ(Journal::Records().size(), 3u) << "the two reads above only";
  // A refused unit raises the setter's code.
  unit.SetValue(0);
  // Through the property owner the code arrives as an exception, where the entry point returns it.
  // The failure after the call catches the case in which nothing is thrown.
  try {
    owner->SetPropertyValue(basic, "UnitEffectivityValue", &unit);
    ADD_FAILURE() << "no error";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), 720285);
  }
  EXPECT_EQ(basic->GetUnitEffectivityValue(), 9);

  // The condition's type by name, and its formula read only.
  Condition* c = NewCondition(nullptr);
  Journal::Clear();
  Kora::Property::Owner* condition_owner = OwnerOf(Kora::JAM::kEffectivityConditionBuilderClass);
  // The value read from the property is used to turn a member name into a value of the same
  // enumeration, so the test needs no integer for it.
  auto type = Read(Kora::JAM::kEffectivityConditionBuilderClass, c, "effectivity_type")->FromText("UnitRange");
  ASSERT_EQ(condition_owner->SetPropertyValue(c, "EffectivityType", type.get()), 0);
  EXPECT_EQ(c->GetEffectivityType(), kUnitRange);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "EffectivityType");
  // The text still holds unit=2-3. The write answers 0 as for the basic builder, and the formula
  // read next is still empty.
  EXPECT_EQ(condition_owner->SetPropertyValue(c, "effectivity_formula", &text), 0);
  EXPECT_STREQ(Read(Kora::JAM::kEffectivityConditionBuilderClass, c, "EffectivityFormula")->GetString(), "");

  // All at once: the class's own properties in order, then the superclass's.
  Kora::Property::List all;
  condition_owner->GetPropertyValues(c, all);
  // Just a lower bound, because the superclass's properties follow the two checked here.
  ASSERT_GE(all.Count(), 2);
  EXPECT_STREQ(all.NameAt(0), "EffectivityType");
  EXPECT_STREQ(all.NameAt(1), "EffectivityFormula");
}

// The label effectivityFormula is shared by the formula and the basis, so in the output only the
// getter's name in front tells the two lines apart.
TEST_F(EffectivityBindings, BothFormulasPrintUnderOneLabel) {
  Basic* basic = NewBasic(Design(""));
  ASSERT_EQ(XJA_BASIC_EFFECTIVITY_BUILDER_set_UnitEffectivityValue(basic, 3), 0);
  Condition* c = NewCondition(nullptr);
  ASSERT_EQ(XJA_EFFECTIVITY_CONDITION_BUILDER_set_EffectivityType(c, kUnitRange), 0);
  // Printing is switched on class by class. The output is cleared after that and before the first
  // print, so the text compared holds these two objects and nothing else.
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kBasicEffectivityBuilderClass);
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kEffectivityConditionBuilderClass);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(basic->askTag(), "b");
  Kora::JAM::Autotest::PrintObject(c->askTag(), "c");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string b = T(basic);
  const std::string k = T(c);
  // The lines follow a fixed order: the class's own getters, then the superclass and interfaces,
  // then the custom line. The enumeration prints with its type and member name. The condition has
  // a type but no ranges, so its formula prints as an empty text.
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<tag " + b + " b 0>\n"
            "  GetUnitEffectivityValue unitEffectivity = 3\n"
            "  GetEffectivityFormula effectivityFormula = \"unit=3-3\"\n"
            "  GetValidationBasisEffectivityFormula effectivityFormula = \"unit=1-100\"\n"
            "  class QVOpen.TaggedObject " + b + "  0\n"
            "  class QVOpen.GeometricUtilities.IComponentBuilder " + b + "  0\n"
            "  custom QVOpen.BasicEffectivityBuilder b\n"
            "</tag>\n"
            "<tag " + k + " c 0>\n"
            "  GetEffectivityType selectTypeEffectivity = EffectivityConditionType.UnitRange\n"
            "  GetEffectivityFormula effectivityFormula = \"\"\n"
            "  class QVOpen.Builder " + k + "  0\n"
            "  custom QVOpen.EffectivityConditionBuilder c\n"
            "</tag>\n");
}

}  // namespace
}  // namespace bindings_test
