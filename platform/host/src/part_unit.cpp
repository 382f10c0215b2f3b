// The unit service: the table of unit types by measure with their names, symbols and factors to the
// kernel's unit, the base and information types of parts, look-ups and conversions.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_unit.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Kora::Part::Unit {
namespace {

// Exact factors of the customary units, in kernel units.
constexpr double kInch = 0.0254;
constexpr double kFoot = 0.3048;
constexpr double kPoundMass = 0.45359237;
constexpr double kGravity = 9.80665;
constexpr double kPoundForce = kPoundMass * kGravity;
constexpr double kSlug = kPoundForce / kFoot;  // lbf s^2 / ft
constexpr double kPoundForceSecondSquaredPerInch = kPoundForce / kInch;

struct UnitType {
  const char* name;
  const char* symbol;
  int measure;
  double factor;  // one of this unit in the kernel's unit of the measure
  bool english;
};

// Order within a measure is the host's order of GetTypes; the first of each measure is the kernel's.
const UnitType kTypes[] = {
    // Length
    {"Meter", "m", MEASURE_LENGTH, 1.0, false},
    {"MilliMeter", "mm", MEASURE_LENGTH, 1e-3, false},
    {"CentiMeter", "cm", MEASURE_LENGTH, 1e-2, false},
    {"KiloMeter", "km", MEASURE_LENGTH, 1e3, false},
    {"Micron", "um", MEASURE_LENGTH, 1e-6, false},
    {"NanoMeter", "nm", MEASURE_LENGTH, 1e-9, false},
    {"Angstrom", "A", MEASURE_LENGTH, 1e-10, false},
    {"Inch", "in", MEASURE_LENGTH, kInch, true},
    {"Feet", "ft", MEASURE_LENGTH, kFoot, true},
    {"Mile", "mi", MEASURE_LENGTH, 1609.344, true},
    // Area
    {"SquareMeter", "m^2", MEASURE_AREA, 1.0, false},
    {"SquareMilliMeter", "mm^2", MEASURE_AREA, 1e-6, false},
    {"SquareCentiMeter", "cm^2", MEASURE_AREA, 1e-4, false},
    {"SquareInch", "in^2", MEASURE_AREA, kInch* kInch, true},
    {"SquareFeet", "ft^2", MEASURE_AREA, kFoot* kFoot, true},
    // Volume
    {"CubicMeter", "m^3", MEASURE_VOLUME, 1.0, false},
    {"CubicMilliMeter", "mm^3", MEASURE_VOLUME, 1e-9, false},
    {"CubicCentiMeter", "cm^3", MEASURE_VOLUME, 1e-6, false},
    {"CubicInch", "in^3", MEASURE_VOLUME, kInch* kInch* kInch, true},
    {"CubicFeet", "ft^3", MEASURE_VOLUME, kFoot* kFoot* kFoot, true},
    // Mass
    {"Kilogram", "kg", MEASURE_MASS, 1.0, false},
    {"Gram", "g", MEASURE_MASS, 1e-3, false},
    {"Tonne", "t", MEASURE_MASS, 1e3, false},
    {"MegaGram", "Mg", MEASURE_MASS, 1e3, false},
    {"KilogramForceSecondsSquaredPerMeter", "kgf-s^2/m", MEASURE_MASS, kGravity, false},
    {"KilogramForceSecondsSquaredPerCentiMeter", "kgf-s^2/cm", MEASURE_MASS, kGravity * 1e2, false},
    {"KilogramForceSecondsSquaredPerMilliMeter", "kgf-s^2/mm", MEASURE_MASS, kGravity * 1e3, false},
    {"PoundMass", "lbm", MEASURE_MASS, kPoundMass, true},
    {"Slug", "slug", MEASURE_MASS, kSlug, true},
    {"PoundSecondsSquaredPerInch", "lbf-s^2/in", MEASURE_MASS, kPoundForceSecondSquaredPerInch, true},
    // Density
    {"KilogramPerCubicMeter", "kg/m^3", MEASURE_DENSITY, 1.0, false},
    {"KilogramPerCubicMilliMeter", "kg/mm^3", MEASURE_DENSITY, 1e9, false},
    {"TonnePerCubicMeter", "t/m^3", MEASURE_DENSITY, 1e3, false},
    {"TonnePerCubicMilliMeter", "t/mm^3", MEASURE_DENSITY, 1e12, false},
    {"MegaGramPerCubicMilliMeter", "Mg/mm^3", MEASURE_DENSITY, 1e12, false},
    {"GramPerCubicMilliMeter", "g/mm^3", MEASURE_DENSITY, 1e6, false},
    {"GramPerCubicCentiMeter", "g/cm^3", MEASURE_DENSITY, 1e3, false},
    {"PoundMassperCubicInch", "lbm/in^3", MEASURE_DENSITY, kPoundMass / (kInch * kInch * kInch), true},
    {"PoundMassperCubicFoot", "lbm/ft^3", MEASURE_DENSITY, kPoundMass / (kFoot * kFoot * kFoot), true},
    {"SlugsPerCubicFeet", "slug/ft^3", MEASURE_DENSITY, kSlug / (kFoot * kFoot * kFoot), true},
    {"PoundsSecondSquaredPerInchFourth", "lbf-s^2/in^4", MEASURE_DENSITY,
     kPoundForceSecondSquaredPerInch / (kInch * kInch * kInch), true},
    // Angle
    {"Radians", "rad", MEASURE_ANGLE, 1.0, false},
    {"Degrees", "deg", MEASURE_ANGLE, 3.14159265358979323846 / 180.0, false},
    // Force
    {"Newton", "N", MEASURE_FORCE, 1.0, false},
    {"MilliNewton", "mN", MEASURE_FORCE, 1e-3, false},
    {"CentiNewton", "cN", MEASURE_FORCE, 1e-2, false},
    {"kgf", "kgf", MEASURE_FORCE, kGravity, false},
    {"PoundForce", "lbf", MEASURE_FORCE, kPoundForce, true},
    {"Poundal", "pdl", MEASURE_FORCE, kPoundMass* kFoot, true},
    // Moment of inertia
    {"KilogramMeterSquared", "kg-m^2", MEASURE_MOMENT_OF_INERTIA, 1.0, false},
    {"KilogramMilliMeterSquared", "kg-mm^2", MEASURE_MOMENT_OF_INERTIA, 1e-6, false},
    {"GramMilliMeterSquared", "g-mm^2", MEASURE_MOMENT_OF_INERTIA, 1e-9, false},
    {"GramCentiMeterSquared", "g-cm^2", MEASURE_MOMENT_OF_INERTIA, 1e-7, false},
    {"PoundMassInchSquared", "lbm-in^2", MEASURE_MOMENT_OF_INERTIA, kPoundMass* kInch* kInch, true},
    {"PoundMassFeetSquared", "lbm-ft^2", MEASURE_MOMENT_OF_INERTIA, kPoundMass* kFoot* kFoot, true},
    {"PoundForceInchSecondSquared", "lbf-in-s^2", MEASURE_MOMENT_OF_INERTIA,
     kPoundForceSecondSquaredPerInch* kInch* kInch, true},
    // Mass times length
    {"KilogramMeter", "kg-m", MEASURE_MASS_LENGTH, 1.0, false},
    {"KilogramMilliMeter", "kg-mm", MEASURE_MASS_LENGTH, 1e-3, false},
    {"GramMilliMeter", "g-mm", MEASURE_MASS_LENGTH, 1e-6, false},
    {"GramCentiMeter", "g-cm", MEASURE_MASS_LENGTH, 1e-5, false},
    {"PoundMassInch", "lbm-in", MEASURE_MASS_LENGTH, kPoundMass* kInch, true},
    {"PoundMassFeet", "lbm-ft", MEASURE_MASS_LENGTH, kPoundMass* kFoot, true},
    {"PoundForceSecondSquared", "lbf-s^2", MEASURE_MASS_LENGTH, kPoundForce, true},
};
constexpr int kTypeCount = static_cast<int>(sizeof kTypes / sizeof kTypes[0]);

const int kMeasures[] = {MEASURE_LENGTH,     MEASURE_AREA,  MEASURE_VOLUME, MEASURE_MASS,
                         MEASURE_DENSITY,    MEASURE_ANGLE, MEASURE_FORCE,  MEASURE_MOMENT_OF_INERTIA,
                         MEASURE_MASS_LENGTH};

int IndexOfName(const char* name) {
  for (int i = 0; i < kTypeCount; ++i) {
    if (std::string(kTypes[i].name) == name) return i;
  }
  return -1;
}

TypeRef Named(const char* name) { return TypeRef::FromIndex(IndexOfName(name)); }

const UnitType& Facts(const TypeRef& type) {
  if (!type.IsValid() || type.GetIndex() >= kTypeCount) {
    ERROR_raise(__FILE__, __LINE__, UNIT_ERR_BAD_TYPE, "Unit type %d is not a unit type of the host", type.GetIndex());
  }
  return kTypes[type.GetIndex()];
}

void CheckMeasure(const MeasureRef& measure) {
  if (!measure.IsValid()) {
    ERROR_raise(__FILE__, __LINE__, UNIT_ERR_BAD_MEASURE, "Measure %d is not a measure of the host",
                measure.GetMeasure());
  }
}

// The unit names of each information-unit system, by measure (length, area, volume, mass,
// density, angle, force, moment of inertia, mass times length).
struct SystemUnits {
  int system;
  const char* names[9];
};
const SystemUnits kSystems[] = {
    {INFO_UNITS_LB_IN,
     {"Inch", "SquareInch", "CubicInch", "PoundMass", "PoundMassperCubicInch", "Degrees", "PoundForce",
      "PoundMassInchSquared", "PoundMassInch"}},
    {INFO_UNITS_LB_FT,
     {"Feet", "SquareFeet", "CubicFeet", "PoundMass", "PoundMassperCubicFoot", "Degrees", "PoundForce",
      "PoundMassFeetSquared", "PoundMassFeet"}},
    {INFO_UNITS_G_MM,
     {"MilliMeter", "SquareMilliMeter", "CubicMilliMeter", "Gram", "GramPerCubicMilliMeter", "Degrees", "MilliNewton",
      "GramMilliMeterSquared", "GramMilliMeter"}},
    {INFO_UNITS_G_CM,
     {"CentiMeter", "SquareCentiMeter", "CubicCentiMeter", "Gram", "GramPerCubicCentiMeter", "Degrees", "CentiNewton",
      "GramCentiMeterSquared", "GramCentiMeter"}},
    {INFO_UNITS_KG_M,
     {"Meter", "SquareMeter", "CubicMeter", "Kilogram", "KilogramPerCubicMeter", "Degrees", "Newton",
      "KilogramMeterSquared", "KilogramMeter"}},
    {INFO_UNITS_KG_MM,
     {"MilliMeter", "SquareMilliMeter", "CubicMilliMeter", "Kilogram", "KilogramPerCubicMilliMeter", "Degrees",
      "MilliNewton", "KilogramMilliMeterSquared", "KilogramMilliMeter"}},
};

int MeasureSlot(const MeasureRef& measure) {
  CheckMeasure(measure);
  for (int i = 0; i < 9; ++i) {
    if (kMeasures[i] == measure.GetMeasure()) return i;
  }
  return 0;
}

const SystemUnits& System(int system) {
  for (const SystemUnits& s : kSystems) {
    if (s.system == system) return s;
  }
  ERROR_raise(__FILE__, __LINE__, UNIT_ERR_BAD_INFO_UNITS, "Information units %d are not a system of the host", system);
}

tag_t PartOf(tag_t tag) {
  if (PART_is_part(tag)) return tag;
  if (tag != NULL_TAG) {
    if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(tag)) {
      const tag_t part = OM_ask_owning_part(o);
      if (PART_is_part(part)) return part;
    }
  }
  return CONTEXT_ask_work_part();
}

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

bool MeasureRef::IsValid() const {
  return std::find(std::begin(kMeasures), std::end(kMeasures), measure_) != std::end(kMeasures);
}

TypeRef TypeRef::FromIndex(int index) {
  TypeRef t;
  t.index_ = (index >= 0 && index < kTypeCount) ? index : -1;
  return t;
}

TypeRef GetGemkorType(const MeasureRef& measure) {
  CheckMeasure(measure);
  for (int i = 0; i < kTypeCount; ++i) {
    if (kTypes[i].measure == measure.GetMeasure()) return TypeRef::FromIndex(i);
  }
  return {};
}

TypeRef GetBaseType(tag_t part, const MeasureRef& measure) {
  const int slot = MeasureSlot(measure);
  const bool inch = PART_ask_units(part) == PART_UNITS_INCH;  // raises for a tag that is no part
  return Named(System(inch ? INFO_UNITS_LB_IN : INFO_UNITS_KG_MM).names[slot]).InContext(part);
}

TypeRef GetInfoType(tag_t part, const MeasureRef& measure) { return GetInfoType(part, measure, INFO_UNITS_PART); }

TypeRef GetInfoType(tag_t part, const MeasureRef& measure, InfoUnits system) {
  const int slot = MeasureSlot(measure);
  const int s = system == INFO_UNITS_PART ? PART_ask_info_units(part) : static_cast<int>(system);
  return Named(System(s).names[slot]).InContext(part);
}

TypeRef GetTypeWithName(tag_t context, const Kora::UString& name) { return Named(name.c_str()).InContext(context); }

TypeRef GetTypeWithSymbol(tag_t context, const Kora::UString& symbol) {
  for (int i = 0; i < kTypeCount; ++i) {
    if (symbol.str() == kTypes[i].symbol) return TypeRef::FromIndex(i).InContext(context);
  }
  return {};
}

TypeRef GetType(tag_t context, const Kora::UString& name_or_symbol) {
  const std::string text = Trim(name_or_symbol.str());
  if (TypeRef t = GetTypeWithName(context, text); t.IsValid()) return t;
  return GetTypeWithSymbol(context, text);
}

TypeRef GetDefaultType(tag_t object, const MeasureRef& measure) {
  const tag_t part = PartOf(object);
  if (part == NULL_TAG) return GetGemkorType(measure).InContext(object);
  return GetBaseType(part, measure).InContext(object);
}

std::vector<TypeRef> GetTypes(tag_t, const MeasureRef& measure) {
  CheckMeasure(measure);
  std::vector<TypeRef> out;
  for (int i = 0; i < kTypeCount; ++i) {
    if (kTypes[i].measure == measure.GetMeasure()) out.push_back(TypeRef::FromIndex(i));
  }
  return out;
}

Kora::UString GetName(const TypeRef& type) { return Facts(type).name; }
Kora::UString GetSymbol(const TypeRef& type) { return Facts(type).symbol; }
MeasureRef GetMeasure(const TypeRef& type) { return MeasureRef(Facts(type).measure); }
bool IsEnglish(const TypeRef& type) { return Facts(type).english; }

double Convert(const TypeRef& from, const TypeRef& to, double value) {
  const UnitType& f = Facts(from);
  const UnitType& t = Facts(to);
  if (f.measure != t.measure) {
    ERROR_raise(__FILE__, __LINE__, UNIT_ERR_MEASURE_MISMATCH,
                "Cannot convert %s into %s: they measure different things", f.name, t.name);
  }
  if (from == to) return value;
  return value * (f.factor / t.factor);
}

double ConvertToBaseType(tag_t part, const TypeRef& from, double value) {
  return Convert(from, GetBaseType(part, GetMeasure(from)), value);
}

double ConvertFromBaseType(tag_t part, const TypeRef& to, double value) {
  return Convert(GetBaseType(part, GetMeasure(to)), to, value);
}

double ConvertToBaseType(const TypeRef& from, double value) {
  return ConvertToBaseType(PartOf(from.GetContext()), from, value);
}

double ConvertFromBaseType(const TypeRef& to, double value) {
  return ConvertFromBaseType(PartOf(to.GetContext()), to, value);
}

}  // namespace Kora::Part::Unit

int PART_ask_info_units(tag_t part) {
  const bool inch = PART_ask_units(part) == PART_UNITS_INCH;
  const auto* holder =
      Kora::OM::TagToTypedPointer<Kora::PART_attribute>(PART_find_part_attribute(part), Kora::PART_attributeClassId);
  if (holder != nullptr && holder->m_infoUnits >= 0) return holder->m_infoUnits;
  return inch ? Kora::Part::Unit::INFO_UNITS_LB_IN : Kora::Part::Unit::INFO_UNITS_KG_MM;
}

void PART_set_info_units(tag_t part, int system) {
  if (system < Kora::Part::Unit::INFO_UNITS_LB_IN || system > Kora::Part::Unit::INFO_UNITS_KG_MM) {
    ERROR_raise(__FILE__, __LINE__, UNIT_ERR_BAD_INFO_UNITS, "Information units %d are not a system of the host",
                system);
  }
  auto* holder = static_cast<Kora::PART_attribute*>(OM_ask_object_of_tag(PART_ensure_part_attribute(part)));
  if (holder->m_infoUnits != system) OM_set_int(holder, Kora::PART_attribute::m_infoUnitsAttId, system);
}

int UNIT_convert_value(int from_type, int to_type, double value, double* converted) {
  using namespace Kora::Part::Unit;
  const TypeRef from = TypeRef::FromIndex(from_type), to = TypeRef::FromIndex(to_type);
  if (!from.IsValid() || !to.IsValid()) return UNIT_ERR_BAD_TYPE;
  if (!(GetMeasure(from) == GetMeasure(to))) return UNIT_ERR_MEASURE_MISMATCH;
  *converted = Convert(from, to, value);
  return 0;
}
