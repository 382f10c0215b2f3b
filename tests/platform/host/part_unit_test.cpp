// The unit service: every unit name the mass customer defaults use is a unit type of its measure,
// base and information types of millimetre and inch parts, kernel-to-base conversion, look-ups by
// name and symbol with the units context they carry, the weight of a pound, and conversions
// refused across measures.
#include <kora/part_unit.h>

#include <cmath>

#include "mass_host_support.h"

namespace masstest {
namespace {

namespace Unit = Kora::Part::Unit;

// The expected values in these tests rely on the fixture's part_ being a millimetre part that
// starts with kilogram and millimetre information units.
class PartUnitTest : public MassHostFixture {};

TEST_F(PartUnitTest, EveryUnitNameOfTheMassDefaultsIsAUnitOfItsMeasure) {
  struct Names {
    int measure;
    std::vector<const char*> names;
  };
  const Names tables[] = {
      {Unit::MEASURE_MASS,
       {"Kilogram", "Gram", "Tonne", "Slug", "PoundSecondsSquaredPerInch", "PoundMass",
        "KilogramForceSecondsSquaredPerMeter", "KilogramForceSecondsSquaredPerMilliMeter", "MegaGram",
        "KilogramForceSecondsSquaredPerCentiMeter"}},
      {Unit::MEASURE_FORCE, {"MilliNewton", "Newton", "PoundForce", "Poundal", "kgf", "CentiNewton"}},
      {Unit::MEASURE_LENGTH,
       {"Meter", "MilliMeter", "Inch", "Feet", "CentiMeter", "KiloMeter", "Mile", "Micron", "NanoMeter", "Angstrom"}},
      {Unit::MEASURE_AREA, {"SquareMeter", "SquareMilliMeter", "SquareInch", "SquareFeet", "SquareCentiMeter"}},
      {Unit::MEASURE_VOLUME, {"CubicMeter", "CubicMilliMeter", "CubicInch", "CubicFeet", "CubicCentiMeter"}},
      {Unit::MEASURE_DENSITY,
       {"KilogramPerCubicMeter", "KilogramPerCubicMilliMeter", "TonnePerCubicMeter", "TonnePerCubicMilliMeter",
        "PoundsSecondSquaredPerInchFourth", "SlugsPerCubicFeet", "PoundMassperCubicInch", "PoundMassperCubicFoot",
        "GramPerCubicMilliMeter", "GramPerCubicCentiMeter", "MegaGramPerCubicMilliMeter"}},
      {Unit::MEASURE_MOMENT_OF_INERTIA,
       {"KilogramMilliMeterSquared", "PoundMassInchSquared", "PoundForceInchSecondSquared", "KilogramMeterSquared",
        "PoundMassFeetSquared", "GramMilliMeterSquared", "GramCentiMeterSquared"}},
      {Unit::MEASURE_MASS_LENGTH,
       {"KilogramMilliMeter", "PoundMassInch", "PoundForceSecondSquared", "KilogramMeter", "PoundMassFeet",
        "GramMilliMeter", "GramCentiMeter"}},
  };
  // Each name must resolve, belong to the measure of its row and come back unchanged. The last
  // check keeps units of equal size apart: Tonne and MegaGram are both 1000 kg, yet each must
  // return its own name.
  for (const Names& t : tables) {
    for (const char* name : t.names) {
      const Unit::TypeRef type = Unit::GetTypeWithName(part_, name);
      // Stops the test at the first unknown name, since the checks below need a valid type.
      ASSERT_TRUE(type.IsValid()) << name;
      EXPECT_EQ(Unit::GetMeasure(type).GetMeasure(), t.measure) << name;
      EXPECT_EQ(Unit::GetName(type).str(), name);
    }
  }
  EXPECT_FALSE(Unit::GetTypeWithName(part_, "kilogram").IsValid()) << "names are exact";
}

TEST_F(PartUnitTest, ValuesConvertExactlyBetweenUnits) {
  struct Case {
    const char* from;
    const char* to;
    double value;
    double expected;
  };
  // The factors follow from the exact pound, inch and pound force. A slug is 4.4482216152605 /
  // 0.3048 = 14.5939 kg, a pound per cubic inch is 0.45359237 / 0.0254^3 = 27679.9 kg/m^3, and
  // 7850 kg/m^3 is divided by 1e9 to give 7.85e-6 kg/mm^3.
  const Case cases[] = {
      {"Kilogram", "PoundMass", 0.45359237, 1.0},
      {"PoundForce", "Newton", 1.0, 4.4482216152605},
      {"Slug", "Kilogram", 1.0, 14.593902937206364},
      {"PoundMassperCubicInch", "KilogramPerCubicMeter", 1.0, 27679.904710203125},
      {"GramPerCubicCentiMeter", "KilogramPerCubicMeter", 7.85, 7850.0},
      {"KilogramPerCubicMeter", "KilogramPerCubicMilliMeter", 7850.0, 7.85e-6},
      {"KilogramMeterSquared", "KilogramMilliMeterSquared", 1.0, 1e6},
      {"PoundForceInchSecondSquared", "KilogramMeterSquared", 1.0, 0.1129848290276167},
      {"PoundForceSecondSquared", "KilogramMeter", 1.0, 4.4482216152605},
      {"CubicInch", "CubicMilliMeter", 1.0, 16387.064},
      {"Feet", "Inch", 1.0, 12.0},
      {"Degrees", "Radians", 180.0, 3.14159265358979323846},
  };
  for (const Case& c : cases) {
    const double v = Unit::Convert(Unit::GetTypeWithName(part_, c.from), Unit::GetTypeWithName(part_, c.to), c.value);
    // The tolerance scales with the expected value, which runs from 7.85e-6 to 1e6. One fixed
    // tolerance would be too loose for the small values or too tight for the large ones.
    EXPECT_NEAR(v, c.expected, 1e-12 * std::fabs(c.expected)) << c.from << " -> " << c.to;
  }
  // A pound mass weighs a pound force: the weight of 1 kg through the pound units is 9.80665 N.
  const double pounds = Unit::Convert(Unit::GetGemkorType(Unit::MeasureRef(Unit::MEASURE_MASS)),
                                      Unit::GetTypeWithName(part_, "PoundMass"), 1.0);
  // The number is carried from pound mass to pound force by hand, because Convert refuses to cross
  // from mass to force. 1 kg is 2.20462 pounds, and 2.20462 times 4.44822 N gives 9.80665 N.
  const double newtons = Unit::Convert(Unit::GetTypeWithName(part_, "PoundForce"),
                                       Unit::GetGemkorType(Unit::MeasureRef(Unit::MEASURE_FORCE)), pounds);
  EXPECT_NEAR(newtons, 9.80665, 1e-12);
  // Both types are valid here and only their measures differ, which has its own error code, apart
  // from that of an invalid type below.
  OM_EXPECT_CODE(Unit::Convert(Unit::GetTypeWithName(part_, "Kilogram"), Unit::GetTypeWithName(part_, "Newton"), 1),
                 UNIT_ERR_MEASURE_MISMATCH);
  // A default-made reference is no unit type. Look-ups that find nothing also give an invalid
  // reference, so a result must be checked before it is converted with.
  OM_EXPECT_CODE(Unit::Convert(Unit::TypeRef(), Unit::GetTypeWithName(part_, "Newton"), 1), UNIT_ERR_BAD_TYPE);
  OM_EXPECT_CODE(Unit::GetGemkorType(Unit::MeasureRef(99)), UNIT_ERR_BAD_MEASURE);
}

TEST_F(PartUnitTest, BaseTypesFollowThePartUnits) {
  const tag_t inch = PART_create("unit_inch_part", PART_UNITS_INCH);
  struct Case {
    int measure;
    const char* kernel;
    const char* mm;
    const char* inch;
  };
  // The millimetre part measures force in millinewtons because that fits its other units: 1 kg
  // mm/s^2 is 0.001 N. The kernel column is the same for both parts.
  const Case cases[] = {
      {Unit::MEASURE_LENGTH, "Meter", "MilliMeter", "Inch"},
      {Unit::MEASURE_AREA, "SquareMeter", "SquareMilliMeter", "SquareInch"},
      {Unit::MEASURE_VOLUME, "CubicMeter", "CubicMilliMeter", "CubicInch"},
      {Unit::MEASURE_MASS, "Kilogram", "Kilogram", "PoundMass"},
      {Unit::MEASURE_DENSITY, "KilogramPerCubicMeter", "KilogramPerCubicMilliMeter", "PoundMassperCubicInch"},
      {Unit::MEASURE_FORCE, "Newton", "MilliNewton", "PoundForce"},
      {Unit::MEASURE_MOMENT_OF_INERTIA, "KilogramMeterSquared", "KilogramMilliMeterSquared", "PoundMassInchSquared"},
      {Unit::MEASURE_MASS_LENGTH, "KilogramMeter", "KilogramMilliMeter", "PoundMassInch"},
  };
  for (const Case& c : cases) {
    const Unit::MeasureRef m(c.measure);
    // The kernel type is asked for without a part, while the base type depends on the part given.
    EXPECT_EQ(Unit::GetName(Unit::GetGemkorType(m)).str(), c.kernel);
    EXPECT_EQ(Unit::GetName(Unit::GetBaseType(part_, m)).str(), c.mm);
    EXPECT_EQ(Unit::GetName(Unit::GetBaseType(inch, m)).str(), c.inch);
    EXPECT_EQ(Unit::GetDefaultType(inch, m), Unit::GetBaseType(inch, m));
  }
  // Kernel values into base units: a 0.001 m^3 volume is 61.0237... cubic inches, 1e6 mm^3.
  const Unit::TypeRef m3 = Unit::GetGemkorType(Unit::MeasureRef(Unit::MEASURE_VOLUME));
  // The fixed tolerances here and in the two lines below all come to roughly one part in 1e12 of
  // the value they guard.
  EXPECT_NEAR(Unit::ConvertToBaseType(part_, m3, 0.001), 1e6, 1e-6);
  EXPECT_NEAR(Unit::ConvertToBaseType(inch, m3, 0.001), 61.02374409473229, 1e-10);
  // The way back: the cubic inches found above must return the volume that was started from.
  EXPECT_NEAR(Unit::ConvertFromBaseType(inch, m3, 61.02374409473229), 0.001, 1e-15);
  // An object stands for its part; no object for the work part.
  Kora::OM::Object* in_inch = OM_create_object(omtest::WidgetClassId);
  // The owner is set explicitly, so the object belongs to the inch part whichever part is the work
  // part.
  OM_set_owning_part(in_inch, inch);
  EXPECT_EQ(Unit::GetName(Unit::GetDefaultType(in_inch->askTag(), Unit::MeasureRef(Unit::MEASURE_MASS))).str(),
            "PoundMass");
  // Fixes the work part to the millimetre one, so that the answer for no object must be Kilogram;
  // with the inch part as work part it would be PoundMass.
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_EQ(Unit::GetName(Unit::GetDefaultType(NULL_TAG, Unit::MeasureRef(Unit::MEASURE_MASS))).str(), "Kilogram");
  // GetBaseType takes a part and nothing else, unlike GetDefaultType, which accepted this same
  // object above.
  OM_EXPECT_CODE(Unit::GetBaseType(in_inch->askTag(), Unit::MeasureRef(Unit::MEASURE_MASS)), PART_ERR_NOT_A_PART);
}

// A unit type carries the context it was asked in and converts there; the context does not make
// two references of one unit type differ.
TEST_F(PartUnitTest, UnitTypesCarryTheirUnitsContext) {
  const tag_t inch = PART_create("unit_context_inch", PART_UNITS_INCH);
  Kora::OM::Object* in_inch = OM_create_object(omtest::WidgetClassId);
  OM_set_owning_part(in_inch, inch);
  // The conversion without any context at the end of this test depends on this part being the work
  // part.
  CONTEXT_set_work_part_quiet(part_);
  const Unit::TypeRef metre_here = Unit::GetTypeWithName(part_, "Meter");
  const Unit::TypeRef metre_there = Unit::GetTypeWithSymbol(in_inch->askTag(), "m");
  EXPECT_EQ(metre_here.GetContext(), part_);
  // The context is kept exactly as it was given: the object's tag, not the tag of the part that
  // owns it.
  EXPECT_EQ(metre_there.GetContext(), in_inch->askTag());
  // Equality compares only the unit type. Two equal references may therefore convert to different
  // base units, as the conversions below show.
  EXPECT_EQ(metre_here, metre_there);
  // GetType ignores the blanks around the name, and the reference it returns carries the inch part
  // as its context.
  EXPECT_EQ(Unit::GetType(inch, " Meter ").GetContext(), inch);
  EXPECT_EQ(Unit::GetDefaultType(in_inch->askTag(), Unit::MeasureRef(Unit::MEASURE_LENGTH)).GetContext(),
            in_inch->askTag());
  // With no part passed, the context inside the reference decides the base unit: 1 m is 1000 mm in
  // part_, while 0.0254 m is 1 inch in the other context.
  EXPECT_DOUBLE_EQ(Unit::ConvertToBaseType(metre_here, 1.0), 1000.0);
  EXPECT_DOUBLE_EQ(Unit::ConvertToBaseType(metre_there, 0.0254), 1.0);  // the object's inch part
  EXPECT_DOUBLE_EQ(Unit::ConvertFromBaseType(metre_there, 1.0), 0.0254);
  // The same metre moved to an empty context follows the work part and gives 1000 mm. Had the inch
  // context remained, the result would be about 39.37.
  EXPECT_DOUBLE_EQ(Unit::ConvertToBaseType(metre_there.InContext(NULL_TAG), 1.0), 1000.0) << "the work part";
}

TEST_F(PartUnitTest, InformationUnitsBySystemAndByPart) {
  const Unit::MeasureRef density(Unit::MEASURE_DENSITY);
  const Unit::MeasureRef inertia(Unit::MEASURE_MOMENT_OF_INERTIA);
  // A system named in the call wins over the part's own setting, so a millimetre part can still
  // report in pounds and feet.
  EXPECT_EQ(Unit::GetName(Unit::GetInfoType(part_, density, Unit::INFO_UNITS_LB_FT)).str(), "PoundMassperCubicFoot");
  EXPECT_EQ(Unit::GetName(Unit::GetInfoType(part_, density, Unit::INFO_UNITS_G_CM)).str(), "GramPerCubicCentiMeter");
  EXPECT_EQ(Unit::GetName(Unit::GetInfoType(part_, inertia, Unit::INFO_UNITS_KG_M)).str(), "KilogramMeterSquared");
  EXPECT_EQ(PART_ask_info_units(part_), Unit::INFO_UNITS_KG_MM);
  // With no system named, the part's own setting decides, which is still kilogram and millimetre
  // here.
  EXPECT_EQ(Unit::GetName(Unit::GetInfoType(part_, inertia)).str(), "KilogramMilliMeterSquared");
  PART_set_info_units(part_, Unit::INFO_UNITS_G_MM);
  // INFO_UNITS_PART asks for the part's setting by name and already sees the change made just
  // above.
  EXPECT_EQ(Unit::GetName(Unit::GetInfoType(part_, inertia, Unit::INFO_UNITS_PART)).str(), "GramMilliMeterSquared");
  // The refused value must not disturb the setting: after reopening, the part still has the grams
  // and millimetres set before.
  OM_EXPECT_CODE(PART_set_info_units(part_, 1000), UNIT_ERR_BAD_INFO_UNITS);
  OM_EXPECT_CODE(Unit::GetInfoType(part_, inertia, static_cast<Unit::InfoUnits>(7)), UNIT_ERR_BAD_INFO_UNITS);
  const tag_t reopened = SaveAndReopen(part_);
  EXPECT_EQ(PART_ask_info_units(reopened), Unit::INFO_UNITS_G_MM) << "the part's setting is filed";
  // Reopening gives a new tag, so the fixture's member has to follow it; the old one stood for the
  // part that was closed.
  part_ = reopened;
}

TEST_F(PartUnitTest, TypesByNameOrSymbol) {
  struct Case {
    const char* text;
    const char* name;
  };
  // GetType takes symbols and full names alike and trims blanks. In a symbol a caret marks a power
  // and a hyphen joins factors, so kg-mm^2 is kilogram times square millimetre.
  const Case cases[] = {{"kg", "Kilogram"},
                        {" lbm ", "PoundMass"},
                        {"lbf", "PoundForce"},
                        {"N", "Newton"},
                        {"kg/m^3", "KilogramPerCubicMeter"},
                        {"mm^3", "CubicMilliMeter"},
                        {"in^2", "SquareInch"},
                        {"Newton", "Newton"},
                        {"kg-mm^2", "KilogramMilliMeterSquared"}};
  for (const Case& c : cases) {
    const Unit::TypeRef t = Unit::GetType(part_, c.text);
    ASSERT_TRUE(t.IsValid()) << c.text;
    EXPECT_EQ(Unit::GetName(t).str(), c.name);
  }
  // An unknown unit is no error: the look-up returns an invalid reference.
  EXPECT_FALSE(Unit::GetType(part_, "furlong").IsValid());
  // The symbol look-up is stricter than GetType and does not accept a unit's name.
  EXPECT_FALSE(Unit::GetTypeWithSymbol(part_, "Kilogram").IsValid());
  EXPECT_EQ(Unit::GetTypeWithSymbol(part_, "lbm"), Unit::GetTypeWithName(part_, "PoundMass"));
  EXPECT_TRUE(Unit::IsEnglish(Unit::GetTypeWithName(part_, "Inch")));
  EXPECT_FALSE(Unit::IsEnglish(Unit::GetTypeWithName(part_, "MilliMeter")));
  const std::vector<Unit::TypeRef> forces = Unit::GetTypes(part_, Unit::MeasureRef(Unit::MEASURE_FORCE));
  // The kernel type leads the list of its measure, so callers may take the first entry as the
  // kernel unit.
  EXPECT_EQ(forces.front(), Unit::GetGemkorType(Unit::MeasureRef(Unit::MEASURE_FORCE)));
  // The six are the names in the force row of the first test. A force unit added to the service
  // changes this count.
  EXPECT_EQ(forces.size(), 6u);
}

}  // namespace
}  // namespace masstest
