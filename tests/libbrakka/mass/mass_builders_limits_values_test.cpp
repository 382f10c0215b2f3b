// The mass limitation builder (a minimum above its maximum refused, index checks, loading and
// writing the limits record) and the mass value builder (the update moves of the mass, density
// and volume sources, loading and committing value sources).
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_error.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>

#include "mass_builders_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_builders_test;
using VB = Kora::MassJA::ValueBuilder;

// Calls KilogramMetreUnits before it creates the root part. The tests below compare numbers typed
// into expressions with numbers read from the stored record, such as 0.5 in and 0.5 out, so keep
// the unit setup ahead of everything else.
tag_t Part(const char* name) {
  KilogramMetreUnits();
  return mass_store_test::NewRootPart(name);
}

// The part is passed twice: as the part that holds the builder and as the one object it works on.
// The last test of the file passes a different tag in the second place and is refused.
LimitationBuilder* NewLimitation(tag_t part) {
  return NewBuilder<LimitationBuilder>(JAX_MASS_COLLECTION_create_limitation_builder, part, part);
}
ValueBuilder* NewValue(tag_t part) {
  return NewBuilder<ValueBuilder>(JAX_MASS_COLLECTION_create_value_builder, part, part);
}

// The record starts zeroed, so a status that GetMassLimits leaves untouched reads as false rather
// than as garbage.
MASSPR_limits_s StoredLimits(tag_t part) {
  MASSPR_limits_s limits{};
  Utils::GetMassLimits(part, &limits, false);
  return limits;
}

TEST(MassLimitationBuilder, AMinimumAboveItsMaximumIsRefused) {
  mass_test::InProcess(Regime::New, [] {
    LimitationBuilder* b = NewLimitation(Part("limits_validate"));
    // Index 0 is the maximum and index 1 the minimum. Both statuses must be on for the pair to be
    // compared, so 10 and 12 below mean a maximum of 10 under a minimum of 12.
    b->SetMassLimitStatus(0, true);
    b->SetMassLimitStatus(1, true);
    SetValue(b->GetMassLimit(0), 10);
    SetValue(b->GetMassLimit(1), 12);
    EXPECT_EQ(b->validate_nothrow(), MASS_ERR_MAX_LIMIT_LESS_THAN_MIN_LIMIT);
    // Neighbouring doubles near 10 are about 1.8e-15 apart, so in double arithmetic this formula
    // gives exactly 10. The pair compared is then 10 and 10, and equal bounds pass.
    SetFormula(b->GetMassLimit(1), "10+1e-20");
    EXPECT_EQ(b->validate_nothrow(), 0) << "within 1e-19";
    // Puts the refused pair 10 and 12 back first, so that the pass below can come only from
    // switching the maximum off.
    SetValue(b->GetMassLimit(1), 12);
    b->SetMassLimitStatus(0, false);
    EXPECT_EQ(b->validate_nothrow(), 0) << "a limit with one bound set is never refused";

    // A failing product XY pair is found even when everything before it is fine.
    b->SetInertiaLimitStatus(3, 0, true);
    // Inertia row 3 is product XY, after the three moments. The mass pair still holds 10 and 12
    // but has its maximum off, so only this pair can cause the refusal.
    b->SetInertiaLimitStatus(3, 1, true);
    // Negative bounds show that the comparison is signed: a maximum of -2 lies below a minimum of
    // -1, although its magnitude is larger.
    SetValue(b->GetInertiaLimit(3, 0), -2);
    SetValue(b->GetInertiaLimit(3, 1), -1);
    EXPECT_EQ(b->validate_nothrow(), MASS_ERR_MAX_LIMIT_LESS_THAN_MIN_LIMIT);
  });
}

TEST(MassLimitationBuilder, IndexesOutsideTheirRangeAreRefused) {
  mass_test::InProcess(Regime::New, [] {
    LimitationBuilder* b = NewLimitation(Part("limits_indexes"));
    // The gravity centre has axes 0 to 2, inertia has rows 0 to 5, and the bound index is 0 or 1.
    // The refused calls step just outside one of these ranges, on getters and status setters
    // alike.
    EXPECT_EQ(CodeOf([&] { b->GetGravityCenterLimit(3, 0); }), OM_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(CodeOf([&] { b->GetInertiaLimit(0, 2); }), OM_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(CodeOf([&] { b->SetMassLimitStatus(-1, true); }), OM_ERR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(CodeOf([&] { b->SetInertiaLimitStatus(6, 0, true); }), OM_ERR_INDEX_OUT_OF_RANGE);
    // The last valid row and bound, which shows that the checks above do not cut the range short.
    EXPECT_NE(b->GetInertiaLimit(5, 1), nullptr);
    EXPECT_NE(b->GetMassLimit(0), b->GetMassLimit(1)) << "each limit has an expression of its own";
  });
}

TEST(MassLimitationBuilder, CommitWritesTheRecordAndLoadingReadsItBack) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = Part("limits_commit");
    LimitationBuilder* b = NewLimitation(part);
    // Taken after the builder exists, so the difference of one counts the commit alone and not the
    // setup.
    const int updates = UPDATE_ask_n_updates();
    b->commit();
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
    // A commit with no limit switched on still writes a record; its statuses are simply false.
    MASSPR_limits_s none = StoredLimits(part);
    EXPECT_FALSE(none.massStatus[0] || none.massStatus[1] || none.inertiaStatus[0][0]) << "an empty record";

    // Maximum XX is reached by name here and checked as [0][0] in the record below. For minimum XZ
    // the status is set by name but the value by index (4, 1), so the test fails if names and
    // indexes address different slots.
    ASSERT_EQ(JAX_MASS_LIMITATION_BUILDER_set_MaximumMomentsInertiaStatusXX(b, true), 0);
    Kora::EXP_expression* xx = nullptr;
    ASSERT_EQ(JAX_MASS_LIMITATION_BUILDER_get_MaximumMomentsInertiaXX(b, &xx), 0);
    SetValue(xx, 0.5);
    ASSERT_EQ(JAX_MASS_LIMITATION_BUILDER_set_MinimumProductsInertiaStatusXZ(b, true), 0);
    SetValue(b->GetInertiaLimit(4, 1), -0.25);
    // A second commit on the same builder, so the record must take the new limits over the empty
    // one written before.
    b->commit();
    const MASSPR_limits_s stored = StoredLimits(part);
    EXPECT_TRUE(stored.inertiaStatus[0][0]);
    EXPECT_DOUBLE_EQ(stored.inertia[0][0], 0.5);
    EXPECT_TRUE(stored.inertiaStatus[4][1]);
    EXPECT_DOUBLE_EQ(stored.inertia[4][1], -0.25) << "products keep their sign";
    // The minimum of XX was never switched on; setting its maximum must not touch it.
    EXPECT_FALSE(stored.inertiaStatus[0][1]);

    // A new builder on the same part, so the values checked below cannot be left over from the one
    // that committed.
    LimitationBuilder* loaded = NewLimitation(part);
    // Gives the mass maximum a status and a text that the record does not have, to make visible
    // what loading overwrites and what it keeps.
    loaded->SetMassLimitStatus(0, true);
    SetFormula(loaded->GetMassLimit(0), "77");
    // Loading replaces the statuses, but it writes an expression only for a limit whose status is
    // on in the record. That is why maximum XX becomes 0.5 while the mass maximum goes off and
    // keeps "77".
    ASSERT_EQ(JAX_MASS_LIMITATION_BUILDER_GetLimitationValues(loaded), 0);
    EXPECT_TRUE(loaded->GetInertiaLimitStatus(0, 0));
    EXPECT_DOUBLE_EQ(ValueOf(loaded->GetInertiaLimit(0, 0)), 0.5);
    EXPECT_TRUE(loaded->GetInertiaLimitStatus(4, 1));
    EXPECT_FALSE(loaded->GetMassLimitStatus(0)) << "every status comes from the record";
    EXPECT_EQ(FormulaOf(loaded->GetMassLimit(0)), "77") << "an unset limit keeps its text";
    // Maximum YY was set neither in the record nor by hand, so it still shows the text a new limit
    // expression starts with.
    EXPECT_EQ(FormulaOf(loaded->GetInertiaLimit(1, 0)), "0");
  });
}

TEST(MassValueBuilder, TheUpdateMovesKeepTheMassTypeConsistent) {
  mass_test::InProcess(Regime::New, [] {
    ValueBuilder* b = NewValue(Part("value_moves"));
    using M = JA_MASS_VALUE_BUILDER_MassTypes;
    using S = JA_MASS_VALUE_BUILDER_ValueSourceType;
    enum Which { kMassMove, kDensityMove, kVolumeMove };
    struct Case {
      const char* name;
      M type;
      Which move;
      // The source handed to the update function; the source of the moved quantity ends up equal
      // to it in every row.
      S source;
      M type_after;
      int derive_after;  // the derive option starts at 9
      S mass_after, density_after, volume_after;  // the sources start Unset
    };
    // Short names to keep the table readable. Asserted and UserDefined2 both stand for a given
    // value, and Unset is not treated like Computed: a volume move with Unset turns the type Unset
    // into VolumeOnly, with derive option 2.
    const S U = JA_MASS_VALUE_BUILDER_ValueSourceTypeUnset, C = JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed,
            A = JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted, U2 = JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined2;
    // A derive option of 9 after the move means the move left it alone. In "mass only, volume
    // computed" the type stays MassOnly, density becomes Computed as well, and the derive option
    // becomes 6. In "density mass, volume given" the third given quantity makes the type AssertAll
    // with option 0. In "assert all, mass computed" mass drops out, leaving DensityVolume. For the
    // unknown type 11 only the source is stored.
    const Case cases[] = {
        {"unset, density computed", JA_MASS_VALUE_BUILDER_MassTypesUnset, kDensityMove, C,
         JA_MASS_VALUE_BUILDER_MassTypesDensityOnly, 1, U, C, U},
        {"unset, mass computed", JA_MASS_VALUE_BUILDER_MassTypesUnset, kMassMove, C,
         JA_MASS_VALUE_BUILDER_MassTypesUnset, 9, C, U, U},
        {"unset, mass given", JA_MASS_VALUE_BUILDER_MassTypesUnset, kMassMove, U2,
         JA_MASS_VALUE_BUILDER_MassTypesMassOnly, 4, U2, U, U},
        {"unset, volume unset", JA_MASS_VALUE_BUILDER_MassTypesUnset, kVolumeMove, U,
         JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly, 2, U, U, U},
        {"mass only, density asserted", JA_MASS_VALUE_BUILDER_MassTypesMassOnly, kDensityMove, A,
         JA_MASS_VALUE_BUILDER_MassTypesDensityMass, 9, U, A, U},
        {"mass only, volume computed", JA_MASS_VALUE_BUILDER_MassTypesMassOnly, kVolumeMove, C,
         JA_MASS_VALUE_BUILDER_MassTypesMassOnly, 6, U, C, C},
        {"assert all, mass computed", JA_MASS_VALUE_BUILDER_MassTypesAssertAll, kMassMove, C,
         JA_MASS_VALUE_BUILDER_MassTypesDensityVolume, 9, C, U, U},
        {"density mass, volume given", JA_MASS_VALUE_BUILDER_MassTypesDensityMass, kVolumeMove, A,
         JA_MASS_VALUE_BUILDER_MassTypesAssertAll, 0, U, U, A},
        {"volume only, mass computed", JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly, kMassMove, C,
         JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly, 5, C, C, U},
        {"density volume, density computed", JA_MASS_VALUE_BUILDER_MassTypesDensityVolume, kDensityMove, C,
         JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly, 2, U, C, U},
        {"mass volume, density unset", JA_MASS_VALUE_BUILDER_MassTypesMassVolume, kDensityMove, U,
         JA_MASS_VALUE_BUILDER_MassTypesMassVolume, 9, U, U, U},
        {"a mass type outside the table", static_cast<M>(11), kVolumeMove, A, static_cast<M>(11), 9, U, U, A},
    };
    // All rows share one builder, so type, derive option and the three sources are reset each
    // time; otherwise a row would depend on the one before it.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      b->SetMassType(c.type);
      b->SetDeriveOption(9);
      for (VB::Quantity q : {VB::kMass, VB::kDensity, VB::kVolume}) b->SetSource(q, U);
      const int code = c.move == kMassMove      ? JAX_MASS_VALUE_BUILDER_UpdateMassValueSource(b, c.source)
                       : c.move == kDensityMove ? JAX_MASS_VALUE_BUILDER_UpdateDensityValueSource(b, c.source)
                                                : JAX_MASS_VALUE_BUILDER_UpdateVolumeValueSource(b, c.source);
      EXPECT_EQ(code, 0);
      EXPECT_EQ(b->GetMassType(), c.type_after);
      EXPECT_EQ(b->GetDeriveOption(), c.derive_after);
      // All three sources are compared, not just the moved one, because some moves set a second
      // source: a computed mass under VolumeOnly also makes density Computed.
      EXPECT_EQ(b->GetSource(VB::kMass), c.mass_after);
      EXPECT_EQ(b->GetSource(VB::kDensity), c.density_after);
      EXPECT_EQ(b->GetSource(VB::kVolume), c.volume_after);
    }
  });
}

TEST(MassValueBuilder, SourcesLoadAndCommitThroughTheSlotMaps) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = Part("value_sources");
    // The numbers are record slots, not enum values. The 9 lies outside slots 0 to 5 and so has no
    // source of its own; the 5 in the last inertia place is the highest slot that has one.
    MASSPR_value_source_s given{1, 3, 0, 9, {0, 0, 0}, {0, 0, 0, 0, 0, 5}, 4};
    unsigned int t = part;
    // A record of the slots given (the store checks nothing of the slots).
    MASSPR_props_s set = mass_store_test::Block(MASSPR_cached);
    // A computed property record is put on the part before its value sources are set; the named
    // accessor test below does the same before its commit.
    set.value_type = MASSPR_value_computed;
    ASSERT_TRUE(MASSPR_store_values(PART_ask_part_attribute(part), &set, true));
    Utils::SetValueSources(1, &t, &given);
    // Expectations are taken from what the store gives back, so this part of the test checks the
    // builder's mapping and not the store.
    MASSPR_value_source_s read{};
    Utils::GetValueSource(part, &read);

    ValueBuilder* b = NewValue(part);
    ASSERT_EQ(JAX_MASS_VALUE_BUILDER_GetMassValues(b), 0);
    const auto expect_source = [&](VB::Quantity q, int slot) {
      // The source is the slot plus one, because 0 is Unset. Slot 0 gives 1 (Computed), slot 3
      // gives 4 (UserDefined2), slot 5 gives 6 (UserDefined4), and -1 or 9 gives 0 (Unset).
      const int mapped = slot < 0 || slot > 5 ? 0 : slot + 1;
      EXPECT_EQ(b->GetSource(q), mapped) << "quantity " << q << " slot " << slot;
    };
    expect_source(VB::kMass, read.massOrigin);
    expect_source(VB::kDensity, read.densityOrigin);
    expect_source(VB::kVolume, read.volumeOrigin);
    expect_source(VB::kArea, read.areaOrigin);
    expect_source(VB::kYZ, read.inertiaOrigin[5]);
    EXPECT_EQ(b->GetDeriveOption(), read.deriveOption);
    // These fix the slots that the mass type below rests on: 1 and 3 are given values, 0 is
    // computed. If the store returned others, the DensityMass expectation would have no meaning,
    // so the test stops here.
    ASSERT_EQ(read.massOrigin, 1);
    ASSERT_EQ(read.densityOrigin, 3);
    ASSERT_EQ(read.volumeOrigin, 0);
    EXPECT_EQ(b->GetMassType(), JA_MASS_VALUE_BUILDER_MassTypesDensityMass) << "mass and density are given";

    // Mass asserted (1), density user-defined 2 (3), volume computed (0): mass and density given.
    b->SetSource(VB::kMass, JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted);
    b->SetSource(VB::kDensity, JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined2);
    b->SetSource(VB::kVolume, JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed);
    // The highest named source is UserDefined4 with value 6, so 8 is past the table and must be
    // written as slot -1, the same as Unset.
    b->SetSource(VB::kArea, static_cast<JA_MASS_VALUE_BUILDER_ValueSourceType>(8));
    b->SetSource(VB::kXY, JA_MASS_VALUE_BUILDER_ValueSourceTypeUnset);
    b->SetDeriveOption(5);
    b->SetAssignRolledUpAttribute(false);
    // The title comes from PmanUtils, so the attribute planted here carries the same title the
    // library uses for the rolled-up mass.
    const Kora::Attr::Desc rolled("Rolled-Up Mass Properties", Kora::Mass::PmanUtils::RollUpMassAttrTitle().c_str(),
                                  Kora::Attr::Number);
    Kora::Attr::SetUserAttribute(PART_ask_part_attribute(part), rolled, Kora::Attr::Attr::MakeNumber(5.0));
    // A precondition of the second commit below: the rolled-up attributes are removed only because
    // this part has no components.
    ASSERT_TRUE(Utils::IsInSinglePart());
    const int updates = UPDATE_ask_n_updates();
    EXPECT_EQ(b->commit(), 0u);
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
    MASSPR_value_source_s written{};
    Utils::GetValueSource(part, &written);
    EXPECT_EQ(written.massOrigin, 1);
    EXPECT_EQ(written.densityOrigin, 3);
    EXPECT_EQ(written.volumeOrigin, 0);
    EXPECT_EQ(written.areaOrigin, -1) << "a source above UserDefined4 names no slot";
    EXPECT_EQ(written.inertiaOrigin[3], -1) << "Unset names no slot";
    EXPECT_EQ(written.deriveOption, 5);
    Kora::Attr::Attr attr;
    EXPECT_TRUE(Kora::Attr::GetUserAttribute(PART_ask_part_attribute(part), rolled, &attr))
        << "the rolled-up attributes are left alone when not asked for";
    // The same builder is committed again with only this flag changed, so the loss of the
    // attribute must come from the flag.
    b->SetAssignRolledUpAttribute(true);
    EXPECT_EQ(b->commit(), 0u);
    EXPECT_FALSE(Kora::Attr::GetUserAttribute(PART_ask_part_attribute(part), rolled, &attr))
        << "asked for, a part without components loses them";

    // Reads the record into a fresh builder. No mass type is set on it, so DensityMass has to
    // follow from the loaded sources: mass and density given, volume computed.
    ValueBuilder* again = NewValue(part);
    again->FromRecord();
    EXPECT_EQ(again->GetSource(VB::kMass), JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted);
    EXPECT_EQ(again->GetSource(VB::kDensity), JA_MASS_VALUE_BUILDER_ValueSourceTypeUserDefined2);
    EXPECT_EQ(again->GetSource(VB::kVolume), JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed);
    EXPECT_EQ(again->GetMassType(), JA_MASS_VALUE_BUILDER_MassTypesDensityMass);
  });
}

// Each named accessor reaches its own quantity: a source set by name commits into the record
// field of that name and reads back by name.
TEST(MassValueBuilder, NamedSourceAccessorsReachTheirOwnRecordFields) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = Part("value_named");
    MASSPR_props_s set = mass_store_test::Block(MASSPR_cached);
    set.value_type = MASSPR_value_computed;
    ASSERT_TRUE(MASSPR_store_values(PART_ask_part_attribute(part), &set, true));
    ValueBuilder* b = NewValue(part);
    using Source = JA_MASS_VALUE_BUILDER_ValueSourceType;
    // One row for each quantity. At most one of the two member pointers is set; when both are null
    // the slot is read from gravityCenterOrigin at the index.
    struct Field {
      Source (*get)(const VB&);
      void (*set)(VB&, Source);
      int MASSPR_value_source_s::*origin;
      // Points to the whole six-element array, so the row's index must be applied after the member
      // is selected.
      int (MASSPR_value_source_s::*origins)[6];
      int index;
    };
    using S = MASSPR_value_source_s;
    // The row number decides the source, so reordering rows changes which value each quantity
    // takes. Neighbouring rows get different values, while rows six apart share one: mass (0),
    // gravity centre Z (6) and YZ (12) all take source 1.
    const Field fields[] = {
        {[](const VB& v) { return v.GetMass(); }, [](VB& v, Source x) { v.SetMass(x); }, &S::massOrigin, nullptr, 0},
        {[](const VB& v) { return v.GetDensity(); }, [](VB& v, Source x) { v.SetDensity(x); }, &S::densityOrigin,
         nullptr, 0},
        {[](const VB& v) { return v.GetVolume(); }, [](VB& v, Source x) { v.SetVolume(x); }, &S::volumeOrigin, nullptr,
         0},
        {[](const VB& v) { return v.GetArea(); }, [](VB& v, Source x) { v.SetArea(x); }, &S::areaOrigin, nullptr, 0},
        {[](const VB& v) { return v.GetGravityCenterX(); }, [](VB& v, Source x) { v.SetGravityCenterX(x); }, nullptr,
         nullptr, 0},
        {[](const VB& v) { return v.GetGravityCenterY(); }, [](VB& v, Source x) { v.SetGravityCenterY(x); }, nullptr,
         nullptr, 1},
        {[](const VB& v) { return v.GetGravityCenterZ(); }, [](VB& v, Source x) { v.SetGravityCenterZ(x); }, nullptr,
         nullptr, 2},
        {[](const VB& v) { return v.GetInertiaXX(); }, [](VB& v, Source x) { v.SetInertiaXX(x); }, nullptr,
         &S::inertiaOrigin, 0},
        {[](const VB& v) { return v.GetInertiaYY(); }, [](VB& v, Source x) { v.SetInertiaYY(x); }, nullptr,
         &S::inertiaOrigin, 1},
        {[](const VB& v) { return v.GetInertiaZZ(); }, [](VB& v, Source x) { v.SetInertiaZZ(x); }, nullptr,
         &S::inertiaOrigin, 2},
        {[](const VB& v) { return v.GetInertiaXY(); }, [](VB& v, Source x) { v.SetInertiaXY(x); }, nullptr,
         &S::inertiaOrigin, 3},
        {[](const VB& v) { return v.GetInertiaXZ(); }, [](VB& v, Source x) { v.SetInertiaXZ(x); }, nullptr,
         &S::inertiaOrigin, 4},
        {[](const VB& v) { return v.GetInertiaYZ(); }, [](VB& v, Source x) { v.SetInertiaYZ(x); }, nullptr,
         &S::inertiaOrigin, 5},
    };
    // Quantity i takes source 1 + i % 6 (Computed to UserDefined4), slot i % 6.
    for (size_t i = 0; i < std::size(fields); ++i) {
      fields[i].set(*b, static_cast<Source>(1 + i % 6));
    }
    // Read back only after every setter has run, so a setter that writes into another quantity's
    // place shows up here.
    for (size_t i = 0; i < std::size(fields); ++i) {
      EXPECT_EQ(fields[i].get(*b), static_cast<int>(1 + i % 6)) << "field " << i;
    }
    EXPECT_EQ(b->commit(), 0u);
    MASSPR_value_source_s written{};
    Utils::GetValueSource(part, &written);
    for (size_t i = 0; i < std::size(fields); ++i) {
      const Field& f = fields[i];
      // For example, inertia XX is row 7: it takes source 1 + 7 % 6 = 2 and must be found as slot
      // 1 in inertiaOrigin[0].
      const int slot = f.origin != nullptr    ? written.*f.origin
                       : f.origins != nullptr ? (written.*f.origins)[f.index]
                                              : written.gravityCenterOrigin[f.index];
      EXPECT_EQ(slot, static_cast<int>(i % 6)) << "field " << i;
    }
  });
}

}  // namespace

namespace {

TEST(MassValueBuilder, AComponentThatNamesNoObjectMakesNoBuilder) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = Part("values_no_object");
    const tag_t gone = Part("values_gone_object");
    // Closing the part leaves a tag that no longer names an object, while the part that would hold
    // the builder stays valid.
    PART_close(gone);
    // Starts as NULL_TAG so that the check after the throw can tell whether a tag was written.
    tag_t made = NULL_TAG;
    // The host's list refuses the object; the refusal reaches the caller and no builder is handed out.
    EXPECT_ANY_THROW(JAX_MASS_COLLECTION_create_value_builder(part, gone, &made));
    EXPECT_EQ(made, NULL_TAG);
  });
}

}  // namespace
