// The host's unit service: measures (length, area, volume, mass, density, force, moment of inertia,
// mass times length, angle), their unit types by name and symbol, the kernel's, a part's base and
// information unit types, and conversion of values between unit types of one measure.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

constexpr int UNIT_ERR_BAD_TYPE = 891001;          // an invalid unit type where a valid one is needed
constexpr int UNIT_ERR_MEASURE_MISMATCH = 891002;  // a conversion between unit types of two measures
constexpr int UNIT_ERR_BAD_MEASURE = 891003;       // a measure the host does not know
constexpr int UNIT_ERR_BAD_INFO_UNITS = 891004;    // an information-unit system the host does not know

namespace Kora::Part::Unit {

// Measure numbers of the host.
constexpr int MEASURE_LENGTH = 0;
constexpr int MEASURE_AREA = 1;
constexpr int MEASURE_VOLUME = 2;
constexpr int MEASURE_MASS = 3;
constexpr int MEASURE_DENSITY = 4;
constexpr int MEASURE_ANGLE = 7;
constexpr int MEASURE_FORCE = 10;
constexpr int MEASURE_MOMENT_OF_INERTIA = 29;
constexpr int MEASURE_MASS_LENGTH = 65;

// Information-unit systems (the mass and length units information listings use).
enum InfoUnits : int {
  INFO_UNITS_LB_IN = 0,   // pounds and inches
  INFO_UNITS_LB_FT = 1,   // pounds and feet
  INFO_UNITS_G_MM = 2,    // grams and millimetres
  INFO_UNITS_G_CM = 3,    // grams and centimetres
  INFO_UNITS_KG_M = 4,    // kilograms and metres
  INFO_UNITS_KG_MM = 5,   // kilograms and millimetres
  INFO_UNITS_PART = 1000  // the part's own information units
};

class MeasureRef {
 public:
  MeasureRef() = default;
  explicit MeasureRef(int measure) : measure_(measure) {}
  int GetMeasure() const { return measure_; }
  // A measure the host knows.
  bool IsValid() const;
  friend bool operator==(const MeasureRef&, const MeasureRef&) = default;

 private:
  int measure_ = -1;
};

// A unit type of a measure (invalid by default, and when a look-up finds nothing), with the units
// context it is used in: a part, or an object whose part's base units apply (NULL_TAG: the work
// part). The context says where a value is converted; it does not make two unit types differ.
class TypeRef {
 public:
  TypeRef() = default;
  bool IsValid() const { return index_ >= 0; }
  int GetIndex() const { return index_; }
  static TypeRef FromIndex(int index);
  tag_t GetContext() const { return context_; }
  void SetContext(tag_t context) { context_ = context; }
  // The same unit type in another context.
  TypeRef InContext(tag_t context) const {
    TypeRef copy = *this;
    copy.context_ = context;
    return copy;
  }
  friend bool operator==(const TypeRef& a, const TypeRef& b) { return a.index_ == b.index_; }

 private:
  int index_ = -1;
  tag_t context_ = NULL_TAG;
};

// The unit type of the kernel's values of the measure (metres, kilograms, newtons, radians).
TypeRef GetGemkorType(const MeasureRef& measure);
// The part's base unit type of the measure: a millimetre part keeps millimetres, kilograms and
// millinewtons; an inch part inches, pounds mass and pounds force. A tag that is no part is
// PART_ERR_NOT_A_PART.
TypeRef GetBaseType(tag_t part, const MeasureRef& measure);
// The part's information unit type of the measure, in the part's own information units or in a
// given system (INFO_UNITS_PART: the part's own).
TypeRef GetInfoType(tag_t part, const MeasureRef& measure);
TypeRef GetInfoType(tag_t part, const MeasureRef& measure, InfoUnits system);
// The unit type of that exact name ("KilogramPerCubicMeter") or symbol ("kg/m^3"); invalid when
// none. The part (or object) is the units context the type carries (every part has the same unit
// types here).
TypeRef GetTypeWithName(tag_t part, const Kora::UString& name);
TypeRef GetTypeWithSymbol(tag_t part, const Kora::UString& symbol);
// A name first, else a symbol (leading and trailing blanks ignored); invalid when neither.
TypeRef GetType(tag_t context, const Kora::UString& name_or_symbol);
// The default unit type of an object for a measure: the base type of the object's part (of the
// object itself when it is a part; of the work part for NULL_TAG or an object of no part), in the
// object's context.
TypeRef GetDefaultType(tag_t object, const MeasureRef& measure);
// Every unit type of the measure, in the host's order.
std::vector<TypeRef> GetTypes(tag_t part, const MeasureRef& measure);

// Facts of a unit type; an invalid type is UNIT_ERR_BAD_TYPE.
Kora::UString GetName(const TypeRef& type);
Kora::UString GetSymbol(const TypeRef& type);
MeasureRef GetMeasure(const TypeRef& type);
bool IsEnglish(const TypeRef& type);

// Converts a value between two unit types of one measure (UNIT_ERR_MEASURE_MISMATCH otherwise).
double Convert(const TypeRef& from, const TypeRef& to, double value);
// From a unit type into the part's base type of its measure, and back.
double ConvertToBaseType(tag_t part, const TypeRef& from, double value);
double ConvertFromBaseType(tag_t part, const TypeRef& to, double value);
// The same in the unit type's own context: the base type of the context's part (of the context
// itself when it is a part; of the work part for NULL_TAG or an object of no part).
double ConvertToBaseType(const TypeRef& from, double value);
double ConvertFromBaseType(const TypeRef& to, double value);

}  // namespace Kora::Part::Unit

// The information-unit system of a part (Kora::Part::Unit::InfoUnits, not INFO_UNITS_PART):
// INFO_UNITS_KG_MM for a millimetre part and INFO_UNITS_LB_IN for an inch part until set. Kept on
// the part's attribute holder, so it is filed and undone with the part.
int PART_ask_info_units(tag_t part);
void PART_set_info_units(tag_t part, int system);

// Converts a value between two unit types of one measure, given by their indices
// (Kora::Part::Unit::TypeRef::GetIndex): between two parts' default length units, say, or between
// the kernel's metres and a part's units. Gives 0 and the converted value, or UNIT_ERR_BAD_TYPE or
// UNIT_ERR_MEASURE_MISMATCH and leaves `converted` alone.
int UNIT_convert_value(int from_type, int to_type, double value, double* converted);
