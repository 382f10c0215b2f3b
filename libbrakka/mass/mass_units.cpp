// Units of mass values: conversion of value sets and of the derived-property arrays between unit
// systems, the component's default units and the single-value conversions to them, weight of a
// mass, rounding for display, the accuracy option and the listing of a part's weight limits.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/listwin.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/part_unit.h>
#include <kora/pman.h>
#include <kora/sm.h>
#include <mass_pman_utils.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>
#include <string>

#include "mass/mass_internal.h"

namespace U = Kora::Part::Unit;

namespace {

U::TypeRef Kernel(int measure) { return U::GetGemkorType(U::MeasureRef(measure)); }
// The base type of an object's part; the work part's (or the kernel's) for none.
U::TypeRef BaseOf(tag_t object, int measure) { return U::GetDefaultType(object, U::MeasureRef(measure)); }

}  // namespace

int MASSPR__info_units_of(MASSPR_units_type_t units) {
  switch (units) {
    case MASSPR_units_km:
      return U::INFO_UNITS_KG_M;
    case MASSPR_units_li:
      return U::INFO_UNITS_LB_IN;
    case MASSPR_units_lf:
      return U::INFO_UNITS_LB_FT;
    case MASSPR_units_gm:
      return U::INFO_UNITS_G_MM;
    case MASSPR_units_gc:
      return U::INFO_UNITS_G_CM;
    case MASSPR_units_custom:
      return U::INFO_UNITS_PART;
    case MASSPR_units_kmm:
      return U::INFO_UNITS_KG_MM;
  }
  ERROR_internal(__FILE__, __LINE__, "Invalid masspr_type %d given\n", static_cast<int>(units));
}

void MASSPR_convert_units(const MASSPR_props_s* from, QF_WEIGHT_units_type_e to_units, MASSPR_props_s* out,
                          tag_t part) {
  const MASSPR_props_s in = *from;  // `out` may be `from`
  const auto source = static_cast<U::InfoUnits>(MASSPR__info_units_of(in.units));
  const auto target = static_cast<U::InfoUnits>(MASSPR__info_units_of(to_units));
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  auto convert = [&](int measure, double value) {
    const U::MeasureRef m(measure);
    return U::Convert(U::GetInfoType(part, m, source), U::GetInfoType(part, m, target), value);
  };
  out->units = to_units;
  out->cache_state = in.cache_state;
  out->accuracy = in.accuracy;
  out->density = convert(U::MEASURE_DENSITY, in.density);
  out->density_state = in.density_state;
  for (int i = 0; i < 2; ++i) {
    out->area[i] = convert(U::MEASURE_AREA, in.area[i]);
    out->volume[i] = convert(U::MEASURE_VOLUME, in.volume[i]);
    out->mass[i] = convert(U::MEASURE_MASS, in.mass[i]);
  }
  out->area_state = in.area_state;
  out->volume_state = in.volume_state;
  out->mass_state = in.mass_state;
  for (int i = 0; i < 4; ++i) out->cofm[i] = convert(U::MEASURE_LENGTH, in.cofm[i]);
  out->cofm_state = in.cofm_state;
  for (int i = 0; i < 7; ++i) out->mofi[i] = convert(U::MEASURE_MOMENT_OF_INERTIA, in.mofi[i]);
  out->mofi_state = in.mofi_state;
}

// ---- Derived-property arrays --------------------------------------------------------------------

namespace {

// Unit types of the seven measures of the derived-property arrays, at one end of a conversion.
struct ArrayTypes {
  U::TypeRef length, area, volume, mass, density, mass_length, inertia;
};

template <class F>
ArrayTypes TypesBy(F type_of) {
  return {type_of(U::MEASURE_LENGTH), type_of(U::MEASURE_AREA),        type_of(U::MEASURE_VOLUME),
          type_of(U::MEASURE_MASS),   type_of(U::MEASURE_DENSITY),     type_of(U::MEASURE_MASS_LENGTH),
          type_of(U::MEASURE_MOMENT_OF_INERTIA)};
}

void ConvertArrays(const ArrayTypes& from, const ArrayTypes& to, int dimension,
                   const double values[MASSPR_N_OTHER_PROPS], const double bounds[MASSPR_N_OTHER_BOUNDS],
                   double values_out[MASSPR_N_OTHER_PROPS], double bounds_out[MASSPR_N_OTHER_BOUNDS]) {
  const bool planar = dimension == 1;
  auto length = [&](double v) { return U::Convert(from.length, to.length, v); };
  auto area = [&](double v) { return U::Convert(from.area, to.area, v); };
  auto volume = [&](double v) { return U::Convert(from.volume, to.volume, v); };
  auto mass = [&](double v) { return U::Convert(from.mass, to.mass, v); };
  auto density = [&](double v) { return U::Convert(from.density, to.density, v); };
  auto mass_length = [&](double v) { return U::Convert(from.mass_length, to.mass_length, v); };
  auto inertia = [&](double v) { return U::Convert(from.inertia, to.inertia, v); };

  values_out[0] = planar ? length(values[0]) : area(values[0]);
  bounds_out[0] = planar ? length(bounds[0]) : area(bounds[0]);
  values_out[1] = planar ? area(values[1]) : volume(values[1]);
  bounds_out[1] = planar ? area(bounds[1]) : volume(bounds[1]);
  values_out[2] = mass(values[2]);
  bounds_out[2] = mass(bounds[2]);
  for (int i = 3; i <= 5; ++i) values_out[i] = length(values[i]);
  bounds_out[3] = length(bounds[3]);
  for (int i = 6; i <= 8; ++i) values_out[i] = mass_length(values[i]);
  for (int i = 4; i <= 6; ++i) bounds_out[i] = mass_length(bounds[i]);
  for (int i = 9; i <= 21; ++i) values_out[i] = inertia(values[i]);
  for (int i = 7; i <= 12; ++i) bounds_out[i] = inertia(bounds[i]);
  for (int i = 22; i <= 30; ++i) values_out[i] = values[i];  // principal axes: directions
  for (int i = 31; i <= 33; ++i) values_out[i] = inertia(values[i]);
  for (int i = 34; i <= 40; ++i) values_out[i] = length(values[i]);
  values_out[46] = density(values[46]);
}

}  // namespace

void MASSPR_convert_from_base_units_to_info_units(tag_t part, int dimension, const double values[MASSPR_N_OTHER_PROPS],
                                                  const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                  double values_out[MASSPR_N_OTHER_PROPS],
                                                  double bounds_out[MASSPR_N_OTHER_BOUNDS]) {
  ConvertArrays(TypesBy([&](int m) { return U::GetBaseType(part, U::MeasureRef(m)); }),
                TypesBy([&](int m) { return U::GetInfoType(part, U::MeasureRef(m)); }), dimension, values, bounds,
                values_out, bounds_out);
}

void MASSPR_convert_from_gemkor_units_to_base_units(tag_t part, int dimension,
                                                    const double values[MASSPR_N_OTHER_PROPS],
                                                    const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                    double values_out[MASSPR_N_OTHER_PROPS],
                                                    double bounds_out[MASSPR_N_OTHER_BOUNDS]) {
  ConvertArrays(TypesBy(Kernel), TypesBy([&](int m) { return U::GetBaseType(part, U::MeasureRef(m)); }), dimension,
                values, bounds, values_out, bounds_out);
}

void MASSPR_convert_from_gemkor_units_to_info_units(tag_t part, int dimension,
                                                    const double values[MASSPR_N_OTHER_PROPS],
                                                    const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                    double values_out[MASSPR_N_OTHER_PROPS],
                                                    double bounds_out[MASSPR_N_OTHER_BOUNDS]) {
  ConvertArrays(TypesBy(Kernel), TypesBy([&](int m) { return U::GetInfoType(part, U::MeasureRef(m)); }), dimension,
                values, bounds, values_out, bounds_out);
}

void MASSPR_convert_from_gemkor_units_to_default_info_units(tag_t part, const U::InfoUnits& system, int dimension,
                                                            const double values[MASSPR_N_OTHER_PROPS],
                                                            const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                            double values_out[MASSPR_N_OTHER_PROPS],
                                                            double bounds_out[MASSPR_N_OTHER_BOUNDS]) {
  ConvertArrays(TypesBy(Kernel), TypesBy([&](int m) { return U::GetInfoType(part, U::MeasureRef(m), system); }),
                dimension, values, bounds, values_out, bounds_out);
}

// ---- Default units --------------------------------------------------------------------------------

namespace {

bool NewRegime() { return Kora::Mass::FeatureToggleUtils::IsEnabled(); }

std::string Trimmed(const std::string& s) {
  const char* blanks = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// The legacy rule: the unit whose symbol the customer default names, else the part's base unit.
// A symbol of another measure ("kg" for areas) is no unit of this one: every conversion into it
// would fail, so it counts as invalid too.
U::TypeRef LegacySymbolDefault(tag_t part, const char* customer_default, int measure) {
  std::string symbol;
  PMAN_get_string(customer_default, &symbol);
  const U::TypeRef type = U::GetTypeWithSymbol(part, Kora::UString(Trimmed(symbol)));
  if (type.IsValid() && U::GetMeasure(type).GetMeasure() == measure) return type;
  return BaseOf(part, measure);
}

U::TypeRef NamedDefault(tag_t part, const char* name) { return U::GetTypeWithName(part, Kora::UString(name)); }

}  // namespace

namespace Kora::Mass {

U::TypeRef Utils::GetDefaultAreaUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, AreaUnitName(PmanUtils::GetAreaUnit()));
  return LegacySymbolDefault(part, "QV_AreaPartAttributeUnits", U::MEASURE_AREA);
}

U::TypeRef Utils::GetDefaultDensityUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, DensityUnitName(PmanUtils::GetDensityUnit()));
  return LegacySymbolDefault(part, "QV_DensityPartAttributeUnits", U::MEASURE_DENSITY);
}

U::TypeRef Utils::GetDefaultForceUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, ForceUnitName(PmanUtils::GetForceUnit()));
  return LegacySymbolDefault(part, "QV_WeightPartAttributeUnits", U::MEASURE_FORCE);
}

U::TypeRef Utils::GetDefaultInertiaUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, InertiaUnitName(PmanUtils::GetInertiaUnit()));
  return BaseOf(part, U::MEASURE_MOMENT_OF_INERTIA);
}

U::TypeRef Utils::GetDefaultLengthUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, LengthUnitName(PmanUtils::GetLengthUnit()));
  return BaseOf(part, U::MEASURE_LENGTH);
}

U::TypeRef Utils::GetDefaultMassLengthUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, MassLengthUnitName(PmanUtils::GetMassLengthUnit()));
  return BaseOf(part, U::MEASURE_MASS_LENGTH);
}

U::TypeRef Utils::GetDefaultMassUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, MassUnitName(PmanUtils::GetMassUnit()));
  return LegacySymbolDefault(part, "QV_MassPartAttributeUnits", U::MEASURE_MASS);
}

U::TypeRef Utils::GetDefaultVolumeUnit(tag_t part) {
  if (NewRegime()) return NamedDefault(part, VolumeUnitName(PmanUtils::GetVolumeUnit()));
  return LegacySymbolDefault(part, "QV_VolumePartAttributeUnits", U::MEASURE_VOLUME);
}

// ---- Single-value conversions -------------------------------------------------------------------

namespace {

double ConvertToOrFromDefault(int measure, const U::TypeRef& default_type, double value, bool to_default) {
  const U::TypeRef kernel = Kernel(measure);
  if (kernel == default_type) return value;
  return to_default ? U::Convert(kernel, default_type, value) : U::Convert(default_type, kernel, value);
}

}  // namespace

double Utils::ConvertAreaUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_AREA, GetDefaultAreaUnit(CONTEXT_ask_root_part()), value, to_default);
}
double Utils::ConvertDensityUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_DENSITY, GetDefaultDensityUnit(CONTEXT_ask_root_part()), value,
                                to_default);
}
double Utils::ConvertInertiaUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_MOMENT_OF_INERTIA, GetDefaultInertiaUnit(CONTEXT_ask_root_part()), value,
                                to_default);
}
double Utils::ConvertLengthUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_LENGTH, GetDefaultLengthUnit(CONTEXT_ask_root_part()), value,
                                to_default);
}
double Utils::ConvertMassLengthUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_MASS_LENGTH, GetDefaultMassLengthUnit(CONTEXT_ask_root_part()), value,
                                to_default);
}
double Utils::ConvertMassUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_MASS, GetDefaultMassUnit(CONTEXT_ask_root_part()), value, to_default);
}
double Utils::ConvertVolumeUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_VOLUME, GetDefaultVolumeUnit(CONTEXT_ask_root_part()), value,
                                to_default);
}
double Utils::ConvertWeightUnit(const double& value, bool to_default) {
  return ConvertToOrFromDefault(U::MEASURE_FORCE, GetDefaultForceUnit(CONTEXT_ask_root_part()), value, to_default);
}

namespace {

bool HasValue(MASSPR_cache_e state) { return state != MASSPR_no_cache && state != MASSPR_unknown; }

}  // namespace

void Utils::ConvertMassPropertiesUnits(MASSPR_props_s* props, bool to_default) {
  if (HasValue(props->mass_state)) {
    for (double& v : props->mass) v = ConvertMassUnit(v, to_default);
  }
  if (HasValue(props->density_state)) props->density = ConvertDensityUnit(props->density, to_default);
  if (HasValue(props->volume_state)) {
    for (double& v : props->volume) v = ConvertVolumeUnit(v, to_default);
  }
  if (HasValue(props->area_state)) {
    for (double& v : props->area) v = ConvertAreaUnit(v, to_default);
  }
  if (HasValue(props->cofm_state)) {
    for (int i = 0; i < 3; ++i) props->cofm[i] = ConvertLengthUnit(props->cofm[i], to_default);
  }
  if (HasValue(props->mofi_state)) {
    for (int i = 0; i < 6; ++i) props->mofi[i] = ConvertInertiaUnit(props->mofi[i], to_default);
  }
}

void Utils::ConvertMassLimitUnits(MASSPR_limits_s* limits, bool to_default) {
  for (int k = 0; k < 2; ++k) {  // the maximum, then the minimum
    if (limits->massStatus[k]) limits->mass[k] = ConvertMassUnit(limits->mass[k], to_default);
    if (limits->densityStatus[k]) limits->density[k] = ConvertDensityUnit(limits->density[k], to_default);
    if (limits->volumeStatus[k]) limits->volume[k] = ConvertVolumeUnit(limits->volume[k], to_default);
    if (limits->areaStatus[k]) limits->area[k] = ConvertAreaUnit(limits->area[k], to_default);
    for (int i = 0; i < 3; ++i) {
      if (limits->gravityCenterStatus[i][k]) {
        limits->gravityCenter[i][k] = ConvertLengthUnit(limits->gravityCenter[i][k], to_default);
      }
    }
    for (int i = 0; i < 6; ++i) {
      if (limits->inertiaStatus[i][k]) limits->inertia[i][k] = ConvertInertiaUnit(limits->inertia[i][k], to_default);
    }
  }
}

// ---- Weight, rounding, accuracy ------------------------------------------------------------------

// One pound-mass weighs one pound-force: the conversion goes through the two pound units, so no
// gravity constant of its own is used.
double Utils::GetWeightOfMass(U::TypeRef& unit, const double& mass) {
  const U::TypeRef kernel_mass = Kernel(U::MEASURE_MASS);
  const double kilograms = unit == kernel_mass ? mass : U::Convert(unit, kernel_mass, mass);
  const double pounds = U::Convert(kernel_mass, U::GetTypeWithName(NULL_TAG, "PoundMass"), kilograms);
  return U::Convert(U::GetTypeWithName(NULL_TAG, "PoundForce"), Kernel(U::MEASURE_FORCE), pounds);
}

double Utils::GetMassOfWeight(U::TypeRef& unit, const double& weight) {
  const U::TypeRef kernel_force = Kernel(U::MEASURE_FORCE);
  const double newtons = unit == kernel_force ? weight : U::Convert(unit, kernel_force, weight);
  const double pounds = U::Convert(kernel_force, U::GetTypeWithName(NULL_TAG, "PoundForce"), newtons);
  return U::Convert(U::GetTypeWithName(NULL_TAG, "PoundMass"), Kernel(U::MEASURE_MASS), pounds);
}

double Utils::RoundUpValue(const double& value) {
  if (std::fabs(value) <= MASSPR_ZERO_VALUE) return 0.0;
  const int d = GetDecimalPlaces();
  double t = value * std::pow(10.0, d + 1);
  // A value, or a count of places from an older part, whose scaled form a double cannot hold has
  // no rounding to give: the value stays as it is rather than becoming an infinity or NaN.
  if (!std::isfinite(t)) return value;
  t += value >= 0.0 ? 5.0 : -5.0;
  t = std::trunc(t / 10.0);
  const double rounded = t / std::pow(10.0, d);
  if (!std::isfinite(rounded)) return value;
  // A small value that would round to 0 is shown as it is.
  return rounded == 0.0 ? value : rounded;
}

int Utils::GetDecimalPlaces() { return acom.word(ACOM_DECIMAL_PLACES); }

namespace {
double g_accuracy_option = 0.0;
}  // namespace

double Utils::GetAccuracyOption() {
  if (std::fabs(g_accuracy_option) > MASSPR_TOLERANCE) return g_accuracy_option;
  // Without the customer default, the accuracy of the host's legacy mass evaluations.
  double accuracy = qxdens.accuracy;
  PMAN_ask_real("Assemblies_WeightDataAccuracy", &accuracy);
  return accuracy;
}

void Utils::SetAccuracyOption(double accuracy) { g_accuracy_option = accuracy; }

}  // namespace Kora::Mass

// ---- Listing of weight limits -------------------------------------------------------------------

namespace {

// The display name of a part or of an occurrence's prototype; null when it has none (SM_free it).
char* DisplayNameOf(tag_t object, bool occurrence) {
  if (occurrence) {
    const tag_t prototype = OCC_ask_prototype_of_occ(object);
    const char* file = PART_ask_filename_of_tag(prototype);
    char* first = file && *file ? PART_name_for_display(1, file) : PART_name_for_display(1, prototype);
    if (!first) return nullptr;
    char* name = PART_name_for_display(1, first);
    SM_free(first);
    return name;
  }
  const char* file = PART_ask_filename_of_part(object);
  return file && *file ? PART_name_for_display(1, file) : PART_name_for_display(1, object);
}

void ListLimit(const char* label, const char* unset_label, double limit, const U::TypeRef& base) {
  // The "not set" mark is a kernel value; it is tested before the value is shown in the part's unit.
  if (std::fabs(limit + 1.0) > MASSPR_TOLERANCE) {
    base_ListWin_OutputReal(label, U::Convert(Kernel(U::MEASURE_MASS), base, limit), U::MEASURE_MASS);
  } else {
    base_ListWin_OutputString(unset_label, "is not set");
  }
}

}  // namespace

bool MASSPR_display_limits(tag_t object) {
  const double minimum = MASSPR_ask_minimum_limit(object);
  const double maximum = MASSPR_ask_maximum_limit(object);
  const U::TypeRef base = BaseOf(object, U::MEASURE_MASS);
  const bool occurrence = OCC_is_occurrence(object);
  if (char* name = DisplayNameOf(object, occurrence)) {
    base_ListWin_OutputString(occurrence ? "Component " : "Part ", name);
    SM_free(name);
  }
  ListLimit("Minimum", "Minimum ", minimum, base);
  ListLimit("Maximum", "Maximum ", maximum, base);
  base_ListWin_OutputSep(0);
  return false;
}
