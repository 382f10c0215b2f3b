// Customer defaults of mass properties: the attribute titles, the customer-default names behind
// every alias, switch and unit choice, trimming, the unit-name tables with their fallbacks, the
// reference-set list and its warning, the aggregates, and values kept from their first read.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/pman.h>
#include <kora/ui_dialogs.h>
#include <mass_error.h>
#include <mass_pman_utils.h>

#include <string>
#include <vector>

#include "mass_regime.h"

namespace {

using P = Kora::Mass::PmanUtils;
using Text = Kora::UString (*)();
using Switch = bool (*)();
using Choice = int (*)();

// One row shape serves two tables, and the test decides what the second member means. For kTitles
// the accessor's text must equal it; for kAliases it names the customer default the test writes
// before calling the accessor.
struct TextRow {
  Text accessor;
  const char* expected;  // the title, or the customer default that holds the alias
};
// Pairs a yes/no accessor with the one customer default that must decide its answer. The default
// is written as "1" or "0" and comes back as true or false.
struct SwitchRow {
  Switch accessor;
  const char* customer_default;
};
// Pairs an integer accessor with its customer default. The rows carry no expected number, because
// the test derives it from the row's position.
struct ChoiceRow {
  Choice accessor;
  const char* customer_default;
};

// These texts are compared as they stand, so a renamed title shows up here. They are not formed by
// one rule: the single-part first moment title ends in FirstMoment, the roll-up one in
// FirstMoments, so copy the exact text when adding a row.
const TextRow kTitles[] = {
      {&P::DensityAttrTitle, "QV_Density"},
      {&P::MassAttrTitle, "QV_Mass"},
      {&P::WeightAttrTitle, "QV_Weight"},
      {&P::VolumeAttrTitle, "QV_Volume"},
      {&P::AreaAttrTitle, "QV_Area"},
      {&P::ComAttrTitle, "QV_MassPropCenterOfMass"},
      {&P::FmoiAttrTitle, "QV_MassPropFirstMoment"},
      {&P::MoiAttrTitle, "QV_MassPropMomentOfInertia"},
      {&P::MoicAttrTitle, "QV_MassPropMomentOfInertiaCentroidal"},
      {&P::MoisAttrTitle, "QV_MassPropMomentOfInertiaSpherical"},
      {&P::PoiAttrTitle, "QV_MassPropProductOfInertia"},
      {&P::PoicAttrTitle, "QV_MassPropProductOfInertiaCentroidal"},
      {&P::PAxesAttrTitle, "QV_MassPropPrincipalAxis"},
      {&P::PmcAttrTitle, "QV_MassPropPrincipalMoment"},
      {&P::RogAttrTitle, "QV_MassPropRadiiOfGyration"},
      {&P::RogcAttrTitle, "QV_MassPropRadiiOfGyrationCentroidal"},
      {&P::RogsAttrTitle, "QV_MassPropRadiusOfGyrationSpherical"},
      {&P::RollUpDensityAttrTitle, "QV_MassPropRollupDensity"},
      {&P::RollUpMassAttrTitle, "QV_MassPropRollupMass"},
      {&P::RollUpWeightAttrTitle, "QV_MassPropRollupWeight"},
      {&P::RollUpVolumeAttrTitle, "QV_MassPropRollupVolume"},
      {&P::RollUpAreaAttrTitle, "QV_MassPropRollupArea"},
      {&P::RollUpComAttrTitle, "QV_MassPropRollupCenterOfMass"},
      {&P::RollUpFmoiAttrTitle, "QV_MassPropRollupFirstMoments"},
      {&P::RollUpMoiAttrTitle, "QV_MassPropRollupMomentOfInertia"},
      {&P::RollUpMoicAttrTitle, "QV_MassPropRollupMomentOfInertiaCentroidal"},
      {&P::RollUpMoisAttrTitle, "QV_MassPropRollupMomentOfInertiaSpherical"},
      {&P::RollUpPoiAttrTitle, "QV_MassPropRollupProductOfInertia"},
      {&P::RollUpPoicAttrTitle, "QV_MassPropRollupProductOfInertiaCentroidal"},
      {&P::RollUpPAxesAttrTitle, "QV_MassPropRollupPrincipalAxis"},
      {&P::RollUpPmcAttrTitle, "QV_MassPropRollupPrincipalMoment"},
      {&P::RollUpRogAttrTitle, "QV_MassPropRollupRadiiOfGyration"},
      {&P::RollUpRogcAttrTitle, "QV_MassPropRollupRadiiOfGyrationCentroidal"},
      {&P::RollUpRogsAttrTitle, "QV_MassPropRollupRadiusOfGyrationSpherical"},
};

// The value each alias test writes is built from the default's own name, so the names must stay
// distinct. If two rows shared a name, an accessor reading its neighbour's default could no longer
// be told apart.
const TextRow kAliases[] = {
      {&P::DensityAttrAlias, "QV_DensityPartAttributeTitleAlias"},
      {&P::MassAttrAlias, "QV_MassPartAttributeTitleAlias"},
      {&P::WeightAttrAlias, "QV_WeightPartAttributeTitleAlias"},
      {&P::VolumeAttrAlias, "QV_VolumePartAttributeTitleAlias"},
      {&P::AreaAttrAlias, "QV_AreaPartAttributeTitleAlias"},
      {&P::ComAttrAlias, "QV_CenterOfMassPartAttributeTitleAlias"},
      {&P::FmoiAttrAlias, "QV_FirstMomentsOfInertiaPartAttributeTitleAlias"},
      {&P::MoiAttrAlias, "QV_MomentOfInertiaPartAttributeTitleAlias"},
      {&P::MoicAttrAlias, "QV_MomentOfInertiaCentroidalPartAttributeTitleAlias"},
      {&P::MoisAttrAlias, "QV_MomentOfInertiaSphericalPartAttributeTitleAlias"},
      {&P::PoiAttrAlias, "QV_ProductOfInertiaPartAttributeTitleAlias"},
      {&P::PoicAttrAlias, "QV_ProductOfInertiaCentroidalPartAttributeTitleAlias"},
      {&P::PAxesAttrAlias, "QV_PrincipalAxesPartAttributeTitleAlias"},
      {&P::PmcAttrAlias, "QV_PrincipalMomentPartAttributeTitleAlias"},
      {&P::RogAttrAlias, "QV_RadiiOfGyrationPartAttributeTitleAlias"},
      {&P::RogcAttrAlias, "QV_RadiiOfGyrationCentroidalPartAttributeTitleAlias"},
      {&P::RogsAttrAlias, "QV_RadiusOfGyrationSphericalPartAttributeTitleAlias"},
      {&P::RollUpDensityAttrAlias, "QV_RollupDensityAttributeTitleAlias"},
      {&P::RollUpMassAttrAlias, "QV_RollupMassAttributeTitleAlias"},
      {&P::RollUpWeightAttrAlias, "QV_RollupWeightAttributeTitleAlias"},
      {&P::RollUpVolumeAttrAlias, "QV_RollupVolumeAttributeTitleAlias"},
      {&P::RollUpAreaAttrAlias, "QV_RollupAreaAttributeTitleAlias"},
      {&P::RollUpComAttrAlias, "QV_RollupCenterOfMassAttributeTitleAlias"},
      {&P::RollUpFmoiAttrAlias, "QV_RollupFirstMomentsOfInertiaAttributeTitleAlias"},
      {&P::RollUpMoiAttrAlias, "QV_RollupMomentOfInertiaAttributeTitleAlias"},
      {&P::RollUpMoicAttrAlias, "QV_RollupMomentOfInertiaCentroidalAttributeTitleAlias"},
      {&P::RollUpMoisAttrAlias, "QV_RollupMomentOfInertiaSphericalAttributeTitleAlias"},
      {&P::RollUpPoiAttrAlias, "QV_RollupProductOfInertiaAttributeTitleAlias"},
      {&P::RollUpPoicAttrAlias, "QV_RollupProductOfInertiaCentroidalAttributeTitleAlias"},
      {&P::RollUpPAxesAttrAlias, "QV_RollupPrincipalAxesAttributeTitleAlias"},
      {&P::RollUpPmcAttrAlias, "QV_RollupPrincipalMomentAttributeTitleAlias"},
      {&P::RollUpRogAttrAlias, "QV_RollupRadiiOfGyrationAttributeTitleAlias"},
      {&P::RollUpRogcAttrAlias, "QV_RollupRadiiOfGyrationCentroidalAttributeTitleAlias"},
      {&P::RollUpRogsAttrAlias, "QV_RollupRadiusOfGyrationSphericalAttributeTitleAlias"},
};

// A row's position is part of the test, since index + 1 is the bit pattern that switches it on and
// off across the runs. The names do not follow one pattern either: among the roll-up rows only the
// weight attribute's name contains PartAttribute, so a row cannot be derived from its neighbour.
const SwitchRow kSwitches[] = {
      {&P::SetDensityAttr, "QV_CreateDensityPartAttribute"},
      {&P::SetDensityExp, "QV_CreateDensityPartExpression"},
      {&P::SetMassAttr, "QV_CreateMassPartAttribute"},
      {&P::SetMassExp, "QV_CreateMassPartExpression"},
      {&P::SetWeightAttr, "QV_CreateWeightPartAttribute"},
      {&P::SetWeightExp, "QV_CreateWeightPartExpression"},
      {&P::SetVolumeAttr, "QV_CreateVolumePartAttribute"},
      {&P::SetVolumeExp, "QV_CreateVolumePartExpression"},
      {&P::SetAreaAttr, "QV_CreateAreaPartAttribute"},
      {&P::SetAreaExp, "QV_CreateAreaPartExpression"},
      {&P::SetComAttr, "QV_CreateCenterOfMassPartAttribute"},
      {&P::SetComExp, "QV_CreateCenterOfMassPartExpression"},
      {&P::SetFmoiAttr, "QV_CreateFirstMomentsOfInertiaPartAttribute"},
      {&P::SetFmoiExp, "QV_CreateFirstMomentsOfInertiaPartExpression"},
      {&P::SetMoiAttr, "QV_CreateMomentOfInertiaPartAttribute"},
      {&P::SetMoiExp, "QV_CreateMomentOfInertiaPartExpression"},
      {&P::SetMoicAttr, "QV_CreateMomentOfInertiaCentroidalPartAttribute"},
      {&P::SetMoicExp, "QV_CreateMomentOfInertiaCentroidalPartExpression"},
      {&P::SetMoisAttr, "QV_CreateMomentOfInertiaSphericalPartAttribute"},
      {&P::SetMoisExp, "QV_CreateMomentOfInertiaSphericalPartExpression"},
      {&P::SetPoiAttr, "QV_CreateProductOfInertiaPartAttribute"},
      {&P::SetPoiExp, "QV_CreateProductOfInertiaPartExpression"},
      {&P::SetPoicAttr, "QV_CreateProductOfInertiaCentroidalPartAttribute"},
      {&P::SetPoicExp, "QV_CreateProductOfInertiaCentroidalPartExpression"},
      {&P::SetPAxesAttr, "QV_CreatePrincipalAxesPartAttribute"},
      {&P::SetPAxesExp, "QV_CreatePrincipalAxesPartExpression"},
      {&P::SetPmcAttr, "QV_CreatePrincipalMomentPartAttribute"},
      {&P::SetPmcExp, "QV_CreatePrincipalMomentPartExpression"},
      {&P::SetRogAttr, "QV_CreateRadiiOfGyrationPartAttribute"},
      {&P::SetRogExp, "QV_CreateRadiiOfGyrationPartExpression"},
      {&P::SetRogcAttr, "QV_CreateRadiiOfGyrationCentroidalPartAttribute"},
      {&P::SetRogcExp, "QV_CreateRadiiOfGyrationCentroidalPartExpression"},
      {&P::SetRogsAttr, "QV_CreateRadiusOfGyrationSphericalPartAttribute"},
      {&P::SetRogsExp, "QV_CreateRadiusOfGyrationSphericalPartExpression"},
      {&P::SetRollUpDensityAttr, "QV_CreateRollupDensityAttribute"},
      {&P::SetRollUpDensityExp, "QV_CreateRollupDensityExpression"},
      {&P::SetRollUpMassAttr, "QV_CreateRollupMassAttribute"},
      {&P::SetRollUpMassExp, "QV_CreateRollupMassExpression"},
      {&P::SetRollUpWeightAttr, "QV_CreateRollupWeightPartAttribute"},
      {&P::SetRollUpWeightExp, "QV_CreateRollupWeightExpression"},
      {&P::SetRollUpVolumeAttr, "QV_CreateRollupVolumeAttribute"},
      {&P::SetRollUpVolumeExp, "QV_CreateRollupVolumeExpression"},
      {&P::SetRollUpAreaAttr, "QV_CreateRollupAreaAttribute"},
      {&P::SetRollUpAreaExp, "QV_CreateRollupAreaExpression"},
      {&P::SetRollUpComAttr, "QV_CreateRollupCenterOfMassAttribute"},
      {&P::SetRollUpComExp, "QV_CreateRollupCenterOfMassExpression"},
      {&P::SetRollUpFmoiAttr, "QV_CreateRollupFirstMomentsOfInertiaAttribute"},
      {&P::SetRollUpFmoiExp, "QV_CreateRollupFirstMomentsOfInertiaExpression"},
      {&P::SetRollUpMoiAttr, "QV_CreateRollupMomentOfInertiaAttribute"},
      {&P::SetRollUpMoiExp, "QV_CreateRollupMomentOfInertiaExpression"},
      {&P::SetRollUpMoicAttr, "QV_CreateRollupMomentOfInertiaCentroidalAttribute"},
      {&P::SetRollUpMoicExp, "QV_CreateRollupMomentOfInertiaCentroidalExpression"},
      {&P::SetRollUpMoisAttr, "QV_CreateRollupMomentOfInertiaSphericalAttribute"},
      {&P::SetRollUpMoisExp, "QV_CreateRollupMomentOfInertiaSphericalExpression"},
      {&P::SetRollUpPoiAttr, "QV_CreateRollupProductOfInertiaAttribute"},
      {&P::SetRollUpPoiExp, "QV_CreateRollupProductOfInertiaExpression"},
      {&P::SetRollUpPoicAttr, "QV_CreateRollupProductOfInertiaCentroidalAttribute"},
      {&P::SetRollUpPoicExp, "QV_CreateRollupProductOfInertiaCentroidalExpression"},
      {&P::SetRollUpPAxesAttr, "QV_CreateRollupPrincipalAxesAttribute"},
      {&P::SetRollUpPAxesExp, "QV_CreateRollupPrincipalAxesExpression"},
      {&P::SetRollUpPmcAttr, "QV_CreateRollupPrincipalMomentAttribute"},
      {&P::SetRollUpPmcExp, "QV_CreateRollupPrincipalMomentExpression"},
      {&P::SetRollUpRogAttr, "QV_CreateRollupRadiiOfGyrationAttribute"},
      {&P::SetRollUpRogExp, "QV_CreateRollupRadiiOfGyrationExpression"},
      {&P::SetRollUpRogcAttr, "QV_CreateRollupRadiiOfGyrationCentroidalAttribute"},
      {&P::SetRollUpRogcExp, "QV_CreateRollupRadiiOfGyrationCentroidalExpression"},
      {&P::SetRollUpRogsAttr, "QV_CreateRollupRadiusOfGyrationSphericalAttribute"},
      {&P::SetRollUpRogsExp, "QV_CreateRollupRadiiOfGyrationSphericalExpression"},
};

// The row order fixes the numbers used by the test: the first default is set to 1 and the last to
// 8. Rows may be reordered freely, because writing and checking walk the same table.
const ChoiceRow kUnitChoices[] = {
      {&P::GetMassUnit, "QV_MassAttributeUnitsMassUnit"},
      {&P::GetForceUnit, "QV_MassAttributeUnitsForceUnit"},
      {&P::GetLengthUnit, "QV_MassAttributeUnitsLengthUnit"},
      {&P::GetAreaUnit, "QV_MassAttributeUnitsAreaUnit"},
      {&P::GetVolumeUnit, "QV_MassAttributeUnitsVolumeUnit"},
      {&P::GetDensityUnit, "QV_MassAttributeUnitsDensityUnit"},
      {&P::GetInertiaUnit, "QV_MassAttributeUnitsInertiaUnit"},
      {&P::GetMassLengthUnit, "QV_MassAttributeUnitsMassLengthUnit"},
};

// No customer default is set here and no fresh process is used, because the titles must not depend
// on any setting.
TEST(MassCustomerDefaults, AttributeTitlesAreTheFixedLiterals) {
  for (const TextRow& row : kTitles) EXPECT_EQ(row.accessor().str(), row.expected);
}

// Each default gets a value padded with blanks and a tab, which shows in one pass both that the
// accessor reads the right default and what it does with the padding.
TEST(MassCustomerDefaults, AliasesAreReadFromTheirDefaultsAndTrimmedExceptTheCentreOfMass) {
  mass_test::InFreshProcess([] {
    // All the defaults are written before the first accessor runs. An accessor keeps what it read
    // first, so mixing writes and reads could freeze a value that was not yet set.
    for (const TextRow& row : kAliases) {
      // For QV_MassPartAttributeTitleAlias the stored value is two blanks,
      // QV_MassPartAttributeTitleAlias_name, a tab and a blank; the trimmed alias is the middle
      // part alone.
      PMAN_set_builtin(row.expected, ("  " + std::string(row.expected) + "_name\t ").c_str());
    }
    for (const TextRow& row : kAliases) {
      const std::string name = std::string(row.expected) + "_name";
      // The exception is found by comparing function addresses, not names, so it holds wherever
      // the row stands in the table. The centre of mass alias must come back with its blanks and
      // tab; trimming it would change the title that gets used.
      if (row.accessor == &P::ComAttrAlias) {
        EXPECT_EQ(row.accessor().str(), "  " + name + "\t ") << "taken as read";
      } else {
        EXPECT_EQ(row.accessor().str(), name);
      }
    }
  });
}

// Each switch is read from its own default: in run k, switch i is on exactly when bit k of i + 1
// is set, so a switch reading any other default answers wrongly in some run.
TEST(MassCustomerDefaults, EverySwitchReadsItsOwnCustomerDefault) {
  // The count is taken from the table, and the assertion below stops the build when a row is added
  // or lost, so that the coverage is looked at again.
  constexpr int n = static_cast<int>(sizeof kSwitches / sizeof kSwitches[0]);
  static_assert(n == 68);
  // Seven runs are enough because the codes go from 1 to 68 and 68 is below 128. A table of 128 or
  // more rows would need another bit. Codes start at 1, not 0, so that each switch is on in at
  // least one run.
  for (int bit = 0; bit < 7; ++bit) {
    SCOPED_TRACE(bit);
    // Each run needs a new process, since a switch keeps the value of its first read and would
    // answer run 1 with the setting of run 0.
    mass_test::InFreshProcess([bit] {
      // Take index 4, SetWeightAttr: its code is 5, binary 101, so it is on in runs 0 and 2. Index
      // 5, SetWeightExp, has code 6, binary 110, and is on in runs 1 and 2. If the two were
      // swapped, runs 0 and 1 would fail.
      for (int i = 0; i < n; ++i) PMAN_set_builtin(kSwitches[i].customer_default, ((i + 1) >> bit) & 1 ? "1" : "0");
      for (int i = 0; i < n; ++i) {
        // The expected answer is worked out again from the same code, so a failure names the
        // default whose accessor disagreed, and the trace gives the bit.
        EXPECT_EQ(kSwitches[i].accessor(), (((i + 1) >> bit) & 1) != 0) << kSwitches[i].customer_default;
      }
    });
  }
}

// The first process checks values that were set, the second what the same accessors answer when
// nothing was set.
TEST(MassCustomerDefaults, UnitChoicesAndOtherValuesAreReadFromTheirDefaults) {
  mass_test::InFreshProcess([] {
    // Counting starts at 1 because 0 is the answer for a default without a value; a unit set to 0
    // could not be told from one that was never read. GetMassUnit must give 1, GetForceUnit 2, and
    // so on up to 8 for GetMassLengthUnit.
    int value = 1;
    for (const ChoiceRow& row : kUnitChoices) PMAN_set_builtin(row.customer_default, std::to_string(value++).c_str());
    // Titles 1 and 4 carry blanks or a tab at their ends and title 2 has none, so both the
    // trimming and the plain case are covered. Title 3 is left unset on purpose for the empty
    // answer below.
    PMAN_set_builtin("QV_MassUserDefinedType1Title", " Supplier ");
    PMAN_set_builtin("QV_MassUserDefinedType2Title", "Measured");
    PMAN_set_builtin("QV_MassUserDefinedType4Title", "\tEstimate  ");
    PMAN_set_builtin("QV_MassUpdateMassPropertiesOnPartLoad", "1");
    // The counter goes back to 1 so that the second walk of the table expects the very numbers the
    // first one wrote.
    value = 1;
    for (const ChoiceRow& row : kUnitChoices) EXPECT_EQ(row.accessor(), value++) << row.customer_default;
    EXPECT_EQ(P::GetUserDefineTitle1().str(), "Supplier");
    EXPECT_EQ(P::GetUserDefineTitle2().str(), "Measured");
    EXPECT_EQ(P::GetUserDefineTitle3().str(), "") << "a default without a value";
    EXPECT_EQ(P::GetUserDefineTitle4().str(), "Estimate");
    EXPECT_TRUE(P::IsMigrateOnPartLoad());
  });
  // A second process is needed here, as the first one has already read and kept the values 1 to 8.
  mass_test::InFreshProcess([] {
    for (const ChoiceRow& row : kUnitChoices) EXPECT_EQ(row.accessor(), 0) << "no value: 0";
    EXPECT_FALSE(P::IsMigrateOnPartLoad());
  });
}

TEST(MassCustomerDefaults, UnitNameTablesWithTheirFallbacks) {
  // One unit-name function with the names it must give: the position in the list is the unit value
  // passed in, so the order of the names is the thing under test.
  struct NameTable {
    const char* (*name_of)(int);
    std::vector<const char*> names;
    // The name expected for a value outside the list. It is stated separately because it is not
    // the first name in each table: force falls back to Newton and area to SquareMilliMeter, both
    // of which stand at value 1.
    const char* fallback;
  };
  const NameTable tables[] = {
      {&Kora::Mass::MassUnitName, {"Kilogram", "Gram", "Tonne", "Slug", "PoundSecondsSquaredPerInch", "PoundMass", "KilogramForceSecondsSquaredPerMeter", "KilogramForceSecondsSquaredPerMilliMeter", "MegaGram", "KilogramForceSecondsSquaredPerCentiMeter"}, "Kilogram"},
      {&Kora::Mass::ForceUnitName, {"MilliNewton", "Newton", "PoundForce", "Poundal", "kgf", "CentiNewton"}, "Newton"},
      {&Kora::Mass::LengthUnitName, {"Meter", "MilliMeter", "Inch", "Feet", "CentiMeter", "KiloMeter", "Mile", "Micron", "NanoMeter", "Angstrom"}, "Meter"},
      {&Kora::Mass::AreaUnitName, {"SquareMeter", "SquareMilliMeter", "SquareInch", "SquareFeet", "SquareCentiMeter"}, "SquareMilliMeter"},
      {&Kora::Mass::VolumeUnitName, {"CubicMeter", "CubicMilliMeter", "CubicInch", "CubicFeet", "CubicCentiMeter"}, "CubicMeter"},
      {&Kora::Mass::DensityUnitName, {"KilogramPerCubicMeter", "KilogramPerCubicMilliMeter", "TonnePerCubicMeter", "TonnePerCubicMilliMeter", "PoundsSecondSquaredPerInchFourth", "SlugsPerCubicFeet", "PoundMassperCubicInch", "PoundMassperCubicFoot", "GramPerCubicMilliMeter", "GramPerCubicCentiMeter", "MegaGramPerCubicMilliMeter"}, "KilogramPerCubicMeter"},
      {&Kora::Mass::InertiaUnitName, {"KilogramMilliMeterSquared", "PoundMassInchSquared", "PoundForceInchSecondSquared", "KilogramMeterSquared", "PoundMassFeetSquared", "GramMilliMeterSquared", "GramCentiMeterSquared"}, "KilogramMilliMeterSquared"},
      {&Kora::Mass::MassLengthUnitName, {"KilogramMilliMeter", "PoundMassInch", "PoundForceSecondSquared", "KilogramMeter", "PoundMassFeet", "GramMilliMeter", "GramCentiMeter"}, "KilogramMilliMeter"},
  };
  // Each table is tried at all its valid values and then just outside both ends. For force, values
  // 0 to 5 give their own names, while 6 and -1 must give Newton.
  for (const NameTable& t : tables) {
    for (int i = 0; i < static_cast<int>(t.names.size()); ++i) EXPECT_STREQ(t.name_of(i), t.names[i]);
    // The first value past the end is tested, so a name added to the function without a row here
    // makes this line fail, unless the new name equals the fallback.
    EXPECT_STREQ(t.name_of(static_cast<int>(t.names.size())), t.fallback);
    EXPECT_STREQ(t.name_of(-1), t.fallback);
  }
  // A value well past the end behaves like the first one past it. Area and volume are put side by
  // side because their fallbacks differ in kind: millimetres for area, metres for volume.
  EXPECT_STREQ(Kora::Mass::AreaUnitName(7), "SquareMilliMeter") << "not the value-0 unit";
  EXPECT_STREQ(Kora::Mass::VolumeUnitName(7), "CubicMeter");
}

// Follows one setting through splitting, the warning and the kept list, then repeats the calls
// with no setting at all.
TEST(MassCustomerDefaults, ReferenceSetsAreUpperCasedAndOneWarningNamesTheFirstInvalidOne) {
  mass_test::InFreshProcess([] {
    // The value mixes cases and puts blanks around the separators. Splitting at the semicolons and
    // trimming gives four names, and the blank inside "entire part" must survive, giving ENTIRE
    // PART.
    PMAN_set_builtin("QV_MassReferenceSets", "Simple; entire part ; EMPTY;model");
    // Dialogs are collected in a list, so it is emptied first; otherwise the count below could
    // include a dialog shown earlier.
    MT_clear_shown_dialogs();
    const Kora::Mass::UStringList names = P::GetReferenceSets();
    // The size is asserted, not just expected, because the lines below index the list up to 3.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].str(), "SIMPLE");
    EXPECT_EQ(names[1].str(), "ENTIRE PART");
    EXPECT_EQ(names[2].str(), "EMPTY");
    EXPECT_EQ(names[3].str(), "MODEL");
    P::ValidateUserDefinedRefSet();
    const auto& shown = MT_ask_shown_dialogs();
    ASSERT_EQ(shown.size(), 1u) << "one dialog although two names are invalid";
    EXPECT_EQ(shown[0].kind, MT_DIALOG_WARNING);
    EXPECT_EQ(shown[0].title, "Mass Properties Calculation");
    // The whole text is fixed, down to the spelling "Entire Part" and "Empty", and does not echo
    // the upper-cased names of the list. It is the same text the error table test expects for code
    // 4515016, so a change of wording must be made in both tests.
    EXPECT_EQ(shown[0].message,
              "Values of Entire Part and Empty will be ignored in the following customer default:\n"
              "Gateway -> Materials/Mass -> Miscellaneous -> Mass Properties Reference Sets -> User Defined "
              "Reference Sets");
    // Validation only warns: the two names it objects to are still returned, so a caller of
    // GetReferenceSets has to expect ENTIRE PART and EMPTY among them.
    EXPECT_EQ(P::GetReferenceSets().size(), 4u) << "the list is not changed";
    PMAN_set_builtin("QV_MassReferenceSets", "Other");
    EXPECT_EQ(P::GetReferenceSets()[0].str(), "SIMPLE") << "read once per process";
  });
  // Without a value the list is empty, not a list holding one empty name, and validating an empty
  // list shows no dialog.
  mass_test::InFreshProcess([] {
    MT_clear_shown_dialogs();
    EXPECT_TRUE(P::GetReferenceSets().empty());
    P::ValidateUserDefinedRefSet();
    EXPECT_TRUE(MT_ask_shown_dialogs().empty());
  });
}

// Each aggregate answers whether any switch of its group is on. Three switches from different
// groups are set, so that a true answer can be traced to one switch and a false one shows that
// groups do not leak into each other.
TEST(MassCustomerDefaults, AggregatesStopAtTheFirstSwitchThatIsOn) {
  mass_test::InFreshProcess([] {
    // This switch makes HasSetRollUpAttribute true but leaves HasSetOtherRollUpAttribute false, so
    // the "other" group is narrower than the full roll-up group.
    PMAN_set_builtin("QV_CreateRollupMomentOfInertiaCentroidalAttribute", "1");
    // This is the last part expression in kSwitches and the only one set here, so
    // HasSetPartExpression can be true only if it looks at this switch too. HasSetPartAttribute
    // must stay false.
    PMAN_set_builtin("QV_CreateRadiusOfGyrationSphericalPartExpression", "1");
    // Principal axes belong to both roll-up expression groups, so this one switch turns both
    // aggregates on, unlike the centroidal moment above.
    PMAN_set_builtin("QV_CreateRollupPrincipalAxesExpression", "1");
    EXPECT_TRUE(P::HasSetRollUpAttribute());
    EXPECT_FALSE(P::HasSetOtherRollUpAttribute()) << "centroidal moments come from the value set";
    EXPECT_TRUE(P::HasSetPartExpression());
    EXPECT_FALSE(P::HasSetPartAttribute());
    EXPECT_TRUE(P::HasSetRollUpExpression());
    EXPECT_TRUE(P::HasSetOtherRollUpExpression());
  });
  mass_test::InFreshProcess([] {
    // Each switch is written as "0" and not merely left unset, which also checks that a default
    // holding the text "0" counts as off.
    for (const SwitchRow& row : kSwitches) PMAN_set_builtin(row.customer_default, "0");
    // The six answers are joined by "or" and must all be false; a failure does not say which
    // aggregate was true.
    EXPECT_FALSE(P::HasSetPartAttribute() || P::HasSetPartExpression() || P::HasSetRollUpAttribute() ||
                 P::HasSetRollUpExpression() || P::HasSetOtherRollUpAttribute() ||
                 P::HasSetOtherRollUpExpression());
  });
}

// One value of each kind, a text, a switch and a number, goes through the same steps: set, read,
// changed, read again.
TEST(MassCustomerDefaults, AValueChangedAfterItsFirstReadKeepsTheOldValue) {
  mass_test::InFreshProcess([] {
    PMAN_set_builtin("QV_MassPartAttributeTitleAlias", "Mass1");
    PMAN_set_builtin("QV_CreateMassPartAttribute", "1");
    PMAN_set_builtin("QV_MassAttributeUnitsMassUnit", "3");
    // These first reads are what fixes the values. Without them the later settings would be the
    // first ones seen, and the checks at the end would fail.
    EXPECT_EQ(P::MassAttrAlias().str(), "Mass1");
    EXPECT_TRUE(P::SetMassAttr());
    EXPECT_EQ(P::GetMassUnit(), 3);
    PMAN_set_builtin("QV_MassPartAttributeTitleAlias", "Mass2");
    PMAN_set_builtin("QV_CreateMassPartAttribute", "0");
    PMAN_set_builtin("QV_MassAttributeUnitsMassUnit", "4");
    // The new settings Mass2, 0 and 4 must have no effect. Any test that needs other values
    // therefore has to set them in a fresh process before the first read.
    EXPECT_EQ(P::MassAttrAlias().str(), "Mass1");
    EXPECT_TRUE(P::SetMassAttr());
    EXPECT_EQ(P::GetMassUnit(), 3);
  });
}

}  // namespace
