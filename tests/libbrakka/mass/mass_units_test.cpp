// Units of mass values: value sets in every unit system, the derived-property arrays in millimetre
// and inch parts, the default units of both regimes and the single-value conversions, weight of a
// mass, rounding for display, the accuracy option and the listing of weight limits.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_unit.h>
#include <kora/pman.h>
#include <kora/syslog.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>
#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
namespace U = Kora::Part::Unit;

// Kilograms per pound and metres per inch and foot. Dividing by them turns kernel values into the
// customary units: 1 / kLb is about 2.2046 lb per kilogram.
constexpr double kLb = 0.45359237;
constexpr double kIn = 0.0254;
constexpr double kFt = 0.3048;

// A set of unit values: 1 kg, 1 m (centre and bound), 1 m², 1 m³, 1 kg/m³, 1 kg·m².
MASSPR_props_s UnitSet() {
  MASSPR_props_s p;
  MASSPR_init_properties(MASSPR_cached, &p);
  p.accuracy = 0.995;
  p.density = 1.0;
  // The second element of each pair is the bound that belongs to the first, and it is converted in
  // the same measure.
  p.area[0] = p.area[1] = 1.0;
  p.volume[0] = p.volume[1] = 1.0;
  p.mass[0] = p.mass[1] = 1.0;
  // Runs over the bound as well: entry 3 of the centre and entry 6 of the inertia hold the bounds
  // behind the actual values.
  for (double& v : p.cofm) v = 1.0;
  for (double& v : p.mofi) v = 1.0;
  // Differs from the cached state of the whole set, so a conversion that copies one state over the
  // other is caught.
  p.area_state = MASSPR_asserted;
  return p;
}

// Makes the new part both work part and display part. Conversions that are given no part depend on
// this, so a test's latest call here decides which part they use.
tag_t NewRootPart(const char* name, PART_units_t units) {
  const tag_t part = PART_create(name, units);
  CONTEXT_set_work_part_quiet(part);
  CONTEXT_set_display_part(part);
  return part;
}

// With every input equal to one, each output is simply its unit factor. For gram and centimetre, m
// = 1000 and l = 100: volume becomes 1e6, density 1000 / 1e6 = 1e-3 and inertia 1000 · 100² = 1e7.
TEST(MassUnits, ValueSetInEveryUnitSystem) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t mm = NewRootPart("units_mm", PART_UNITS_MM);
    const tag_t inch = PART_create("units_inch", PART_UNITS_INCH);
    struct Case {
      MASSPR_units_type_t units;
      tag_t part;
      double mass, length;  // one kilogram and one metre in the system
    };
    const Case cases[] = {
        {MASSPR_units_km, mm, 1.0, 1.0},           {MASSPR_units_li, mm, 1 / kLb, 1 / kIn},
        {MASSPR_units_lf, mm, 1 / kLb, 1 / kFt},   {MASSPR_units_gm, mm, 1000.0, 1000.0},
        {MASSPR_units_gc, mm, 1000.0, 100.0},      {MASSPR_units_kmm, mm, 1.0, 1000.0},
        {MASSPR_units_custom, mm, 1.0, 1000.0},    // a millimetre part's information units: kg and mm
        {MASSPR_units_custom, inch, 1 / kLb, 1 / kIn},  // an inch part's: lb and in
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(MASSPR_units_get_debug_string(c.units).str());
      const MASSPR_props_s from = UnitSet();
      MASSPR_props_s out;
      MASSPR_init_properties(MASSPR_no_cache, &out);
      // Set on the output before the call, because the conversion must leave these two fields as
      // the caller gave them. Both differ from what the input set would supply.
      out.value_type = MASSPR_value_asserted;
      out.mass_origin = 4;
      MASSPR_convert_units(&from, c.units, &out, c.part);
      const double m = c.mass, l = c.length;
      EXPECT_EQ(out.units, c.units);
      EXPECT_EQ(out.value_type, MASSPR_value_asserted) << "value type and origins are the caller's";
      EXPECT_EQ(out.mass_origin, 4);
      EXPECT_EQ(out.cache_state, MASSPR_cached);
      EXPECT_EQ(out.area_state, MASSPR_asserted);
      EXPECT_EQ(out.accuracy, 0.995);
      for (int i = 0; i < 2; ++i) {
        // Compared as a ratio to the expected factor, since the results range from about 1e-6 to
        // 1e9 and one absolute tolerance could not serve them all.
        EXPECT_NEAR(out.mass[i] / m, 1.0, 1e-12);
        EXPECT_NEAR(out.area[i] / (l * l), 1.0, 1e-12);
        EXPECT_NEAR(out.volume[i] / (l * l * l), 1.0, 1e-12);
      }
      EXPECT_NEAR(out.density / (m / (l * l * l)), 1.0, 1e-12);
      // Four centre values and seven inertia values, so the bounds at the end of each array are
      // checked too.
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(out.cofm[i] / l, 1.0, 1e-12) << "centre value " << i;
      for (int i = 0; i < 7; ++i) EXPECT_NEAR(out.mofi[i] / (m * l * l), 1.0, 1e-12) << "inertia value " << i;
    }
  });
}

// Converts metres and kilograms to grams and millimetres and back, with unequal values and signs
// so that swapped entries would not cancel out.
TEST(MassUnits, GramMillimetreRoundTripRestoresTheSet) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("units_round_trip", PART_UNITS_MM);
    MASSPR_props_s from = UnitSet();
    from.mass[0] = 0.7853981633974483;
    from.cofm[1] = -0.0125;
    from.mofi[4] = 3.25e-7;
    // Both outputs start as copies of the input, so fields the conversion leaves to the caller
    // already agree in the final comparison.
    MASSPR_props_s gm = from, back = from;
    MASSPR_convert_units(&from, MASSPR_units_gm, &gm, part);
    EXPECT_DOUBLE_EQ(gm.mass[0], 785.3981633974483);
    MASSPR_convert_units(&gm, MASSPR_units_km, &back, NULL_TAG);  // the work part
    EXPECT_EQ(back.units, MASSPR_units_km);
    EXPECT_TRUE(MASSPR_are_properties_equal(&from, &back, 1e-15));
    EXPECT_NEAR(back.cofm[3], from.cofm[3], 1e-15) << "the bounds travel with their quantities";
    EXPECT_NEAR(back.mofi[6], from.mofi[6], 1e-15);
    MASSPR_props_s same = from;
    // Converting to the units the set already has must change nothing at all, hence the tolerance
    // of zero.
    MASSPR_convert_units(&from, MASSPR_units_km, &same, part);
    EXPECT_TRUE(MASSPR_are_properties_equal(&from, &same, 0.0));
  });
}

TEST(MassUnits, AnUnknownUnitSystemIsAnInternalError) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("units_bad", PART_UNITS_MM);
    MASSPR_props_s from = UnitSet(), out;
    try {
      // The cast produces a value the conversion has no units for. It must throw; returning
      // normally reaches the failure on the next line.
      MASSPR_convert_units(&from, static_cast<MASSPR_units_type_t>(7), &out, part);
      ADD_FAILURE() << "no error";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
      // Looks for a fragment, so text around the message does not matter, but the offending number
      // must appear in it.
      EXPECT_NE(e.askMessage().find("Invalid masspr_type 7 given"), std::string::npos) << e.askMessage();
    }
  });
}

// Inputs of one make each output its factor. The arrays have a fixed layout in which the index
// decides the measure, and the first two entries also depend on the dimension argument.
TEST(MassUnits, DerivedArraysByMeasureInMillimetreAndInchParts) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t mm = NewRootPart("arrays_mm", PART_UNITS_MM);
    const tag_t inch = PART_create("arrays_inch", PART_UNITS_INCH);
    double values[MASSPR_N_OTHER_PROPS];
    double bounds[MASSPR_N_OTHER_BOUNDS];
    for (double& v : values) v = 1.0;
    for (double& b : bounds) b = 1.0;
    double out[MASSPR_N_OTHER_PROPS];
    double out_bounds[MASSPR_N_OTHER_BOUNDS];
    // A marker outside any expected result, used below to show which entries the conversion skips.
    for (double& v : out) v = -5.0;

    MASSPR_convert_from_gemkor_units_to_base_units(mm, 3, values, bounds, out, out_bounds);
    EXPECT_DOUBLE_EQ(out[0], 1e6) << "area of a solid";
    EXPECT_DOUBLE_EQ(out[1], 1e9) << "volume";
    EXPECT_DOUBLE_EQ(out[2], 1.0) << "kilograms stay";
    EXPECT_DOUBLE_EQ(out[4], 1e3);
    EXPECT_DOUBLE_EQ(out[7], 1e3) << "first moments in kg·mm";
    EXPECT_DOUBLE_EQ(out[15], 1e6) << "moments in kg·mm²";
    EXPECT_DOUBLE_EQ(out[25], 1.0) << "principal axes are directions";
    EXPECT_DOUBLE_EQ(out[32], 1e6);
    EXPECT_DOUBLE_EQ(out[38], 1e3) << "radii";
    // Density has length to the power minus three: 1 kg/m³ spread over 1e9 mm³ gives 1e-9 kg/mm³.
    EXPECT_DOUBLE_EQ(out[46], 1e-9) << "density in kg/mm³";
    for (int i : {41, 42, 43, 44, 45, 47}) EXPECT_EQ(out[i], -5.0) << "entry " << i << " is not written";
    EXPECT_DOUBLE_EQ(out_bounds[0], 1e6);
    EXPECT_DOUBLE_EQ(out_bounds[3], 1e3);
    EXPECT_DOUBLE_EQ(out_bounds[5], 1e3);
    EXPECT_DOUBLE_EQ(out_bounds[12], 1e6);

    // Same inputs with dimension 1. Entry 0 drops from area to length, 1e6 to 1e3, and entry 1
    // from volume to area, 1e9 to 1e6; the first bounds follow the same shift.
    MASSPR_convert_from_gemkor_units_to_base_units(mm, 1, values, bounds, out, out_bounds);
    EXPECT_DOUBLE_EQ(out[0], 1e3) << "a two-dimensional result starts with a length";
    EXPECT_DOUBLE_EQ(out[1], 1e6) << "and an area";
    EXPECT_DOUBLE_EQ(out_bounds[1], 1e6);

    MASSPR_convert_from_gemkor_units_to_base_units(inch, 3, values, bounds, out, out_bounds);
    EXPECT_NEAR(out[2], 1 / kLb, 1e-12);
    // An inch part's base units are pounds and inches, so 1 m gives about 39.37, and an inertia
    // entry about 3417.17 lb·in².
    EXPECT_NEAR(out[3], 1 / kIn, 1e-12);
    EXPECT_NEAR(out[9], 1 / (kLb * kIn * kIn), 1e-6);

    // Base to information units: a millimetre part shows kg and mm until it chooses g and mm.
    MASSPR_convert_from_base_units_to_info_units(mm, 3, values, bounds, out, out_bounds);
    EXPECT_DOUBLE_EQ(out[2], 1.0);
    // The setting belongs to the part and is read at conversion time, so the same call gives a
    // different mass before and after it.
    PART_set_info_units(mm, U::INFO_UNITS_G_MM);
    MASSPR_convert_from_base_units_to_info_units(mm, 3, values, bounds, out, out_bounds);
    EXPECT_DOUBLE_EQ(out[2], 1000.0);
    // Lengths stay at one because the part's base unit is already the millimetre. From kernel
    // units the same entry must become 1000, as the next conversion checks.
    EXPECT_DOUBLE_EQ(out[3], 1.0);
    MASSPR_convert_from_gemkor_units_to_info_units(mm, 3, values, bounds, out, out_bounds);
    EXPECT_DOUBLE_EQ(out[2], 1000.0);
    EXPECT_DOUBLE_EQ(out[3], 1000.0);
    // The system is passed explicitly and takes precedence over the gram and millimetre choice
    // still set on the part: 1 / 0.3048 is about 3.2808 ft.
    MASSPR_convert_from_gemkor_units_to_default_info_units(mm, U::INFO_UNITS_LB_FT, 3, values, bounds, out,
                                                           out_bounds);
    EXPECT_NEAR(out[3], 1 / kFt, 1e-12);
    EXPECT_NEAR(out[2], 1 / kLb, 1e-12);
  });
}

// Every entry of the derived arrays in its measure, for both dimensions, both kinds of part and
// every information-unit system: a measure is mass^a · length^b, and a system's units of mass and
// length per kilogram and metre give the factor of each entry.
TEST(MassUnits, EveryEntryOfTheDerivedArraysIsConvertedInItsMeasure) {
  struct Dimension {
    int a, b;  // mass and length exponents
  };
  // Each measure as exponents of mass and length. Density {1, -3} in grams and centimetres gives
  // 1e3 · (1e2)^-3 = 1e-3.
  constexpr Dimension kNone{0, 0}, kLength{0, 1}, kArea{0, 2}, kVolume{0, 3}, kMass{1, 0}, kMassLength{1, 1},
      kInertia{1, 2}, kDensity{1, -3};
  // Measure of a value entry by index; d changes the first two entries alone. The final return is
  // also reached by 41 to 45 and 47, but the check skips those, so it matters for 46.
  auto value_dimension = [&](int i, int d) {
    if (i == 0) return d == 1 ? kLength : kArea;
    if (i == 1) return d == 1 ? kArea : kVolume;
    if (i == 2) return kMass;
    if (i <= 5) return kLength;
    if (i <= 8) return kMassLength;
    if (i <= 21) return kInertia;
    if (i <= 30) return kNone;
    if (i <= 33) return kInertia;
    if (i <= 40) return kLength;
    return kDensity;  // 46
  };
  // The bounds are packed more tightly than the values: the first three share the values'
  // measures, then come one length bound, three first-moment bounds and the inertia bounds.
  auto bound_dimension = [&](int i, int d) {
    if (i <= 2) return value_dimension(i, d);
    if (i == 3) return kLength;
    if (i <= 6) return kMassLength;
    return kInertia;
  };
  struct System {
    U::InfoUnits system;
    double mass, length;  // units of the system per kilogram and per metre
  };
  // Factors are worked out here from the pound, inch and foot constants and powers of ten,
  // independently of the conversion being checked.
  const System kSystems[] = {{U::INFO_UNITS_LB_IN, 1 / kLb, 1 / kIn}, {U::INFO_UNITS_LB_FT, 1 / kLb, 1 / kFt},
                             {U::INFO_UNITS_G_MM, 1e3, 1e3},          {U::INFO_UNITS_G_CM, 1e3, 1e2},
                             {U::INFO_UNITS_KG_M, 1.0, 1.0},          {U::INFO_UNITS_KG_MM, 1.0, 1e3}};
  // Captures by reference because the body uses the measure lambdas and the table of systems
  // declared outside it.
  mass_test::InProcess(Regime::New, [&] {
    const tag_t mm = NewRootPart("every_entry_mm", PART_UNITS_MM);
    const tag_t inch = PART_create("every_entry_inch", PART_UNITS_INCH);
    double values[MASSPR_N_OTHER_PROPS];
    double bounds[MASSPR_N_OTHER_BOUNDS];
    for (int i = 0; i < MASSPR_N_OTHER_PROPS; ++i) values[i] = 1.0 + i;  // distinct, so no entry can stand in for another
    // Starts at 0.5, so no bound is zero; the check divides by each of them.
    for (int i = 0; i < MASSPR_N_OTHER_BOUNDS; ++i) bounds[i] = 0.5 + i;
    auto check = [&](const char* what, int d, double mass, double length, const double* out,
                     const double* out_bounds) {
      SCOPED_TRACE(what);
      // Factor of one measure, mass^a · length^b. Inertia in pounds and feet gives 2.2046 ·
      // 3.2808², about 23.73.
      auto factor = [&](Dimension dim) { return std::pow(mass, dim.a) * std::pow(length, dim.b); };
      for (int i = 0; i < MASSPR_N_OTHER_PROPS; ++i) {
        // These entries are not written by the conversion, so their contents here are undefined
        // and must not be read.
        if ((i >= 41 && i <= 45) || i == 47) continue;
        // The ratio to the expected value should be one, which keeps the tolerance relative across
        // factors many powers of ten apart.
        EXPECT_NEAR(out[i] / (values[i] * factor(value_dimension(i, d))), 1.0, 1e-12) << "value " << i << ", d " << d;
      }
      for (int i = 0; i < MASSPR_N_OTHER_BOUNDS; ++i) {
        EXPECT_NEAR(out_bounds[i] / (bounds[i] * factor(bound_dimension(i, d))), 1.0, 1e-12)
            << "bound " << i << ", d " << d;
      }
    };
    struct Part {
      tag_t tag;
      double mass, length;  // base units per kilogram and per metre
    };
    // Base units are kilogram and millimetre for the millimetre part, pound and inch for the inch
    // part. The information-unit results must not depend on this, except when the base values are
    // the input.
    for (const Part& part : {Part{mm, 1.0, 1e3}, Part{inch, 1 / kLb, 1 / kIn}}) {
      for (int d : {1, 3}) {
        double out[MASSPR_N_OTHER_PROPS];
        double out_bounds[MASSPR_N_OTHER_BOUNDS];
        MASSPR_convert_from_gemkor_units_to_base_units(part.tag, d, values, bounds, out, out_bounds);
        check("kernel to base", d, part.mass, part.length, out, out_bounds);
        for (const System& sys : kSystems) {
          // Runs before the part is switched to this system. From the second system on, the part
          // still holds the previous one, which shows that the argument is what counts.
          MASSPR_convert_from_gemkor_units_to_default_info_units(part.tag, sys.system, d, values, bounds, out,
                                                                 out_bounds);
          check("kernel to a system's information units", d, sys.mass, sys.length, out, out_bounds);
          // Must precede the two conversions below, which take their target system from the part.
          PART_set_info_units(part.tag, sys.system);
          MASSPR_convert_from_gemkor_units_to_info_units(part.tag, d, values, bounds, out, out_bounds);
          check("kernel to the part's information units", d, sys.mass, sys.length, out, out_bounds);
          MASSPR_convert_from_base_units_to_info_units(part.tag, d, values, bounds, out, out_bounds);
          // Input already in base units, so the factor is a quotient. For gram and centimetre in a
          // millimetre part, mass is 1e3 / 1 and length 1e2 / 1e3 = 0.1.
          check("base to the part's information units", d, sys.mass / part.mass, sys.length / part.length, out,
                out_bounds);
        }
      }
    }
  });
}

// Each default is an index into the table of its own measure. An index outside the table falls
// back to a unit that differs per measure: square millimetre for area, cubic metre for volume.
TEST(MassUnits, NewRegimeDefaultUnitsComeFromTheUnitCustomerDefaults) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassAttributeUnitsMassUnit", "5");
    PMAN_set_builtin("QV_MassAttributeUnitsAreaUnit", "7");    // outside the table
    PMAN_set_builtin("QV_MassAttributeUnitsVolumeUnit", "7");  // outside the table
    PMAN_set_builtin("QV_MassAttributeUnitsLengthUnit", "2");
    const tag_t part = NewRootPart("new_defaults", PART_UNITS_MM);
    auto name = [](const U::TypeRef& t) { return U::GetName(t).str(); };
    EXPECT_EQ(name(Utils::GetDefaultMassUnit(part)), "PoundMass");
    EXPECT_EQ(name(Utils::GetDefaultAreaUnit(part)), "SquareMilliMeter");
    EXPECT_EQ(name(Utils::GetDefaultVolumeUnit(part)), "CubicMeter");
    EXPECT_EQ(name(Utils::GetDefaultLengthUnit(part)), "Inch");
    // Defaults the site does not set take value 0 of their tables.
    EXPECT_EQ(name(Utils::GetDefaultForceUnit(part)), "MilliNewton");
    EXPECT_EQ(name(Utils::GetDefaultDensityUnit(part)), "KilogramPerCubicMeter");
    EXPECT_EQ(name(Utils::GetDefaultInertiaUnit(part)), "KilogramMilliMeterSquared");
    EXPECT_EQ(name(Utils::GetDefaultMassLengthUnit(part)), "KilogramMilliMeter");

    // The flag gives the direction: true goes from the kernel's unit to the default unit, false
    // goes back. Here 1 kg becomes about 2.2046 lb and returns to one.
    EXPECT_NEAR(Utils::ConvertMassUnit(1.0, true), 1 / kLb, 1e-12);
    EXPECT_NEAR(Utils::ConvertMassUnit(1 / kLb, false), 1.0, 1e-12);
    EXPECT_NEAR(Utils::ConvertLengthUnit(kIn, true), 1.0, 1e-12);
    EXPECT_NEAR(Utils::ConvertAreaUnit(1.0, true), 1e6, 1e-6);
    EXPECT_NEAR(Utils::ConvertInertiaUnit(1.0, true), 1e6, 1e-6);
    EXPECT_NEAR(Utils::ConvertMassLengthUnit(1.0, true), 1e3, 1e-9);
    // The force default is the millinewton, so one newton becomes 1000.
    EXPECT_NEAR(Utils::ConvertWeightUnit(1.0, true), 1e3, 1e-9);
    // The default volume unit is the kernel's: the value comes back unchanged both ways.
    const double volume = 0.123456789;
    // Exact equality, since a multiplication and division by a factor could disturb the last
    // digits of a value whose unit does not change.
    EXPECT_EQ(Utils::ConvertVolumeUnit(volume, true), volume);
    EXPECT_EQ(Utils::ConvertVolumeUnit(volume, false), volume);
    EXPECT_EQ(Utils::ConvertDensityUnit(7.85e3, true), 7.85e3);
  });
}

// Legacy defaults are unit symbols. A symbol that is missing, unknown or of the wrong measure
// falls back to the base unit of the part asked about, so the same default can give different
// units for two parts.
TEST(MassUnits, LegacyDefaultUnitsComeFromUnitSymbolsOrThePartsBaseUnits) {
  mass_test::InProcess(Regime::Legacy, [] {
    // The blanks around the symbol are deliberate: it must still resolve to the pound.
    PMAN_set_builtin("QV_MassPartAttributeUnits", "  lbm ");
    PMAN_set_builtin("QV_AreaPartAttributeUnits", "no such symbol");
    PMAN_set_builtin("QV_DensityPartAttributeUnits", "g/cm^3");
    PMAN_set_builtin("QV_VolumePartAttributeUnits", "kg");  // a mass symbol for volumes
    const tag_t mm = NewRootPart("legacy_mm", PART_UNITS_MM);
    const tag_t inch = PART_create("legacy_inch", PART_UNITS_INCH);
    auto name = [](const U::TypeRef& t) { return U::GetName(t).str(); };
    EXPECT_EQ(name(Utils::GetDefaultMassUnit(mm)), "PoundMass");
    EXPECT_EQ(name(Utils::GetDefaultDensityUnit(mm)), "GramPerCubicCentiMeter");
    EXPECT_EQ(name(Utils::GetDefaultAreaUnit(mm)), "SquareMilliMeter") << "an unknown symbol: the base unit";
    EXPECT_EQ(name(Utils::GetDefaultAreaUnit(inch)), "SquareInch");
    EXPECT_EQ(name(Utils::GetDefaultVolumeUnit(inch)), "CubicInch") << "a symbol of another measure: the base unit";
    EXPECT_EQ(name(Utils::GetDefaultForceUnit(inch)), "PoundForce") << "no symbol given";
    EXPECT_EQ(name(Utils::GetDefaultForceUnit(mm)), "MilliNewton");
    EXPECT_EQ(name(Utils::GetDefaultLengthUnit(mm)), "MilliMeter");
    EXPECT_EQ(name(Utils::GetDefaultLengthUnit(inch)), "Inch");
    EXPECT_EQ(name(Utils::GetDefaultInertiaUnit(inch)), "PoundMassInchSquared");
    EXPECT_EQ(name(Utils::GetDefaultMassLengthUnit(mm)), "KilogramMilliMeter");
    EXPECT_NEAR(Utils::ConvertLengthUnit(1.0, true), 1000.0, 1e-9) << "the root part is the millimetre part";
    // The single-value conversions take no part and follow the displayed one. Switching the
    // display from the millimetre to the inch part changes the same call from 1000 to about 39.37.
    CONTEXT_set_display_part(inch);
    EXPECT_NEAR(Utils::ConvertLengthUnit(1.0, true), 1 / kIn, 1e-9);
    EXPECT_NEAR(Utils::ConvertVolumeUnit(kIn * kIn * kIn, true), 1.0, 1e-12);
    // One cubic inch is about 1.6387e-5 m³, hence the very small absolute tolerance.
    EXPECT_NEAR(Utils::ConvertVolumeUnit(1.0, false), kIn * kIn * kIn, 1e-18);
  });
}

// A quantity is converted or skipped by its own state, and a limit by its own status flag, so
// neighbouring values in one structure can end up in different units.
TEST(MassUnits, PropertiesAndLimitsConvertOnlyWhatHasAValue) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassAttributeUnitsMassUnit", "1");    // Gram
    PMAN_set_builtin("QV_MassAttributeUnitsLengthUnit", "1");  // MilliMeter
    NewRootPart("convert_props", PART_UNITS_MM);
    MASSPR_props_s p = UnitSet();
    // Unknown and no-cache mark quantities without a value, which are skipped. Implied counts as
    // having one, so the centre is converted.
    p.area_state = MASSPR_unknown;
    p.volume_state = MASSPR_no_cache;
    p.cofm_state = MASSPR_implied;
    Utils::ConvertMassPropertiesUnits(&p, true);
    EXPECT_DOUBLE_EQ(p.mass[0], 1000.0);
    EXPECT_DOUBLE_EQ(p.mass[1], 1000.0) << "the mass bound with the mass";
    EXPECT_EQ(p.area[0], 1.0) << "an unknown quantity is left alone";
    EXPECT_EQ(p.volume[0], 1.0);
    EXPECT_DOUBLE_EQ(p.cofm[2], 1000.0);
    EXPECT_EQ(p.cofm[3], 1.0) << "the centre bound is not converted";
    // Inertia has its own default unit and does not follow the gram chosen for mass: 1 kg·m² gives
    // 1e6 here, where g·mm² would give 1e9.
    EXPECT_DOUBLE_EQ(p.mofi[5], 1e6) << "kg·mm² (value 0 of the inertia table)";
    EXPECT_EQ(p.mofi[6], 1.0);
    EXPECT_EQ(p.accuracy, 0.995);
    // Converts the same structure back in place, so the mass returns from 1000 g to 1 kg.
    Utils::ConvertMassPropertiesUnits(&p, false);
    EXPECT_DOUBLE_EQ(p.mass[0], 1.0);

    // Zero-initialised, so each status flag not set below reads as not set.
    MASSPR_limits_s limits{};
    limits.massStatus[0] = true;
    limits.mass[0] = 2.0;
    limits.mass[1] = 3.0;  // minimum not set
    limits.gravityCenterStatus[1][1] = true;
    // Both entries of this pair hold the same number and one is flagged. Afterwards they must
    // differ, 500 against 0.5, which shows the flag is honoured per entry.
    limits.gravityCenter[1][1] = 0.5;
    limits.gravityCenter[1][0] = 0.5;
    limits.inertiaStatus[5][0] = true;
    limits.inertia[5][0] = 1.0;
    Utils::ConvertMassLimitUnits(&limits, true);
    EXPECT_DOUBLE_EQ(limits.mass[0], 2000.0);
    EXPECT_EQ(limits.mass[1], 3.0);
    EXPECT_DOUBLE_EQ(limits.gravityCenter[1][1], 500.0);
    EXPECT_EQ(limits.gravityCenter[1][0], 0.5);
    EXPECT_DOUBLE_EQ(limits.inertia[5][0], 1e6);
  });
}

// The unit passed in describes the input, and the result comes back in newtons or kilograms. One
// pound of mass weighs 0.45359237 · 9.80665, about 4.448 N.
TEST(MassUnits, WeightOfAMassThroughThePoundUnits) {
  U::TypeRef kilogram = U::GetGemkorType(U::MeasureRef(U::MEASURE_MASS));
  U::TypeRef newton = U::GetGemkorType(U::MeasureRef(U::MEASURE_FORCE));
  U::TypeRef pound_mass = U::GetTypeWithName(NULL_TAG, "PoundMass");
  U::TypeRef pound_force = U::GetTypeWithName(NULL_TAG, "PoundForce");
  EXPECT_NEAR(Utils::GetWeightOfMass(kilogram, 1.0), 9.80665, 1e-12);
  EXPECT_NEAR(Utils::GetMassOfWeight(newton, 9.80665), 1.0, 1e-12);
  EXPECT_NEAR(Utils::GetWeightOfMass(pound_mass, 1.0), kLb * 9.80665, 1e-12);
  EXPECT_NEAR(Utils::GetMassOfWeight(pound_force, 1.0), kLb, 1e-12);
  // The two functions must be inverses of each other, checked with a mass other than one.
  EXPECT_NEAR(Utils::GetMassOfWeight(newton, Utils::GetWeightOfMass(kilogram, 12.5)), 12.5, 1e-12);
}

TEST(MassUnits, RoundUpValueHalfAwayFromZero) {
  // Restores the default settings first, because the decimal places live in shared state that an
  // earlier test may have changed.
  LEGACY_commons_reset();
  EXPECT_EQ(Utils::GetDecimalPlaces(), 4) << "dialog boxes show four places by default";
  EXPECT_DOUBLE_EQ(Utils::RoundUpValue(1.23456), 1.2346);
  acom.word(ACOM_DECIMAL_PLACES) = 2;
  struct Case {
    double value, rounded;
  };
  // At two places 1.235 goes up to 1.24 and -1.235 down to -1.24. A small value that would round
  // to zero, such as 0.001 or -0.004, is kept as it is, while 1e-20 and -1e-19 count as zero.
  const Case cases[] = {{1.2345, 1.23}, {1.235, 1.24},   {-1.235, -1.24}, {0.001, 0.001},
                        {1e-20, 0.0},   {-1e-19, 0.0},   {0.0, 0.0},      {2.0, 2.0},
                        {-0.004, -0.004}, {0.005, 0.01}, {123456.789, 123456.79}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Utils::RoundUpValue(c.value), c.rounded) << c.value;
  acom.word(ACOM_DECIMAL_PLACES) = 0;
  // At zero places 2.5 gives 3, not the even neighbour 2, and 0.4 is kept because rounding would
  // erase it.
  EXPECT_DOUBLE_EQ(Utils::RoundUpValue(2.5), 3.0);
  EXPECT_DOUBLE_EQ(Utils::RoundUpValue(0.4), 0.4);
  // A scale a double cannot hold leaves the value as it is; so do values that are no number.
  acom.word(ACOM_DECIMAL_PLACES) = 400;
  EXPECT_DOUBLE_EQ(Utils::RoundUpValue(1.5), 1.5);
  acom.word(ACOM_DECIMAL_PLACES) = 2;
  // Here the scale of 100 fits but the product 1e309 exceeds the range of a double, so the value
  // must come back unchanged.
  EXPECT_DOUBLE_EQ(Utils::RoundUpValue(1e307), 1e307);
  EXPECT_EQ(Utils::RoundUpValue(HUGE_VAL), HUGE_VAL);
  // NaN compares unequal even to itself, so this needs a classification test.
  EXPECT_TRUE(std::isnan(Utils::RoundUpValue(std::nan(""))));
  // Leaves the shared settings at their defaults for whatever runs next in this process.
  LEGACY_commons_reset();
}

TEST(MassUnits, AccuracyOptionFallsBackToTheCustomerDefault) {
  // Needs a process in which neither the customer default nor the option has been set, as the
  // first expectation depends on both being absent.
  mass_test::InFreshProcess([] {
    EXPECT_DOUBLE_EQ(Utils::GetAccuracyOption(), qxdens.accuracy) << "no default: the legacy mass accuracy";
    PMAN_set_builtin("Assemblies_WeightDataAccuracy", "0.995");
    // The default was set after a first read and still takes effect, so the earlier fallback must
    // not be remembered.
    EXPECT_DOUBLE_EQ(Utils::GetAccuracyOption(), 0.995);
    Utils::SetAccuracyOption(0.999);
    EXPECT_DOUBLE_EQ(Utils::GetAccuracyOption(), 0.999);
    // Zero withdraws the option, and the customer default of 0.995 applies again.
    Utils::SetAccuracyOption(0.0);
    EXPECT_DOUBLE_EQ(Utils::GetAccuracyOption(), 0.995);
  });
}

TEST(MassUnits, ListingOfAPartsLimitsInItsUnits) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("bracket", PART_UNITS_MM);
    // The window collects output across calls, so it is cleared before each listing whose full
    // text is compared.
    LISTING_WINDOW_clear();
    EXPECT_FALSE(MASSPR_display_limits(part));
    EXPECT_EQ(LISTING_WINDOW_ask_contents(),
              "Part bracket\nMinimum is not set\nMaximum is not set\n" + std::string(72, '-') + "\n");
    // In an inch part an unset limit is still "not set", not -1 kg shown in pounds.
    const tag_t inch = NewRootPart("flange", PART_UNITS_INCH);
    // The limit is given in kilograms and listed in the part's unit: 2 / 0.45359237 = 4.409245244
    // lbm.
    MASSPR_set_max_weight(inch, 2.0);
    LISTING_WINDOW_clear();
    EXPECT_FALSE(MASSPR_display_limits(inch));
    EXPECT_EQ(LISTING_WINDOW_ask_contents(), "Part flange\nMinimum is not set\nMaximum = 4.409245244 lbm\n" +
                                                 std::string(72, '-') + "\n");
    // An occurrence is listed as a component by its prototype's name.
    const tag_t assembly = NewRootPart("frame", PART_UNITS_MM);
    const std::vector<tag_t> occs = mass_store_test::AddComponents(assembly, part, {{}});
    // Stops the test here if the component was not created, since the next steps index the first
    // element.
    ASSERT_EQ(occs.size(), 1u);
    LISTING_WINDOW_clear();
    EXPECT_FALSE(MASSPR_display_limits(occs[0]));
    EXPECT_EQ(LISTING_WINDOW_ask_contents(),
              "Component bracket\nMinimum is not set\nMaximum is not set\n" + std::string(72, '-') + "\n");
  });
}

}  // namespace
