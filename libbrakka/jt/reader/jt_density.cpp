// The density a JT file gives its part, in the file's mass and length units: put on the imported
// kernel bodies in kilograms per cubic metre, checked against a density a body carries already,
// and made the density of a physical material linked to the imported solid.
#include <es_density.h>
#include <jt2qv.h>
#include <jt_derived.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/legacy_errors.h>
#include <kora/part_unit.h>
#include <kora/phys_mat.h>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Kora::Jt2qv {

namespace {

struct MassUnit {
  const char* name;
  double kilograms;
};
// Compared without regard to case: files spell them "Grams" as readily as "grams", and a name read
// as kilograms by mistake puts the density out by a factor of a thousand or more.
constexpr MassUnit kMassUnits[] = {
    {"tonne", 1000.0},      {"grams", 0.001},      {"milligrams", 1e-6},       {"micrograms", 1e-9},
    {"pounds", 0.45359237}, {"pound", 0.45359237}, {"ounces", 0.028349523125}, {"kilograms", 1.0},
};
constexpr const char* kKilograms = "kilograms";

// The mass unit of the text (an empty text and an unknown one are kilograms, each logged).
const MassUnit& MassUnitOf(const UString& text) {
  const char* name = text.utf8_str();
  if (*name == '\0') {
    ERROR_lprintf("Mass units not specified.  Defaulting to kilograms.\n");
  } else {
    for (const MassUnit& unit : kMassUnits) {
      if (strcasecmp(unit.name, name) == 0) return unit;
    }
    ERROR_lprintf("Warning: mass units \"%s\" are not recognised.  Defaulting to kilograms.\n", name);
  }
  return kMassUnits[std::size(kMassUnits) - 1];
}

// Metres in the JT length unit; none for a unit the host has no factor of.
std::optional<double> LengthFactor(UNITS_length_e unit) {
  const double f = UNITS_length_in_metres(unit);
  if (f > 0.0) return f;
  ERROR_lprintf("JT length unit %d has no conversion to metres: the JT density is not converted.\n",
                static_cast<int>(unit));
  return std::nullopt;
}

std::optional<double> ToKilogramsPerCubicMetre(double density, const UString& mass_units, UNITS_length_e length) {
  const double mass = MassUnitOf(mass_units).kilograms;
  const std::optional<double> f = LengthFactor(length);
  if (!f) return std::nullopt;
  return density * mass / (*f * *f * *f);
}

std::optional<double> FromKilogramsPerCubicMetre(double density, const UString& mass_units, UNITS_length_e length) {
  const double mass = MassUnitOf(mass_units).kilograms;
  const std::optional<double> f = LengthFactor(length);
  if (!f) return std::nullopt;
  return density / mass * (*f * *f * *f);
}

}  // namespace

void Importer::ApplyJtDensityToBodies(int count, const int* bodies, JT2QV_brep_type_t type) {
  if (!m_hasJtDensity || count < 1) return;
  const std::optional<double> density = ToKilogramsPerCubicMetre(m_jtDensity, m_jtMassUnits, m_lengthUnit);
  if (density)
    Part::Jt2qvUtils::ApplyJtDensity(Part::Jt2qvUtils::BodyVector(bodies, bodies + count), *density, type == JT2QV_jt_brep);
}

void Importer::CompareJtAndBodyDensities(int kernel_body) {
  const std::optional<double> jt = ToKilogramsPerCubicMetre(m_jtDensity, m_jtMassUnits, m_lengthUnit);
  double body = -1.0;
  ES_ask_gemkor_body_density(kernel_body, &body);
  // A body without a density of its own (-1) has nothing to say against the file's.
  if (!jt || body < 0.0 || std::fabs(*jt - body) <= 0.001) return;
  ERROR_lprintf("QY body density is inconsistent with JT density:\n");
  ERROR_lprintf("   JT density = %f kg/m^3\n", *jt);
  ERROR_lprintf("   QY body density = %f kg/m^3\n", body);
  if (const std::optional<double> back = FromKilogramsPerCubicMetre(body, m_jtMassUnits, m_lengthUnit)) {
    m_jtDensity = *back;
  }
}

void Importer::AssignMaterialToBodies(int count, const tag_t* solids) const {
  if (m_jtMaterialName.empty() || count > 1) return;
  // Without a density of the file the material would take the importer's placeholder value and
  // give the solid a mass nobody asked for.
  if (!m_hasJtDensity) {
    ERROR_lprintf("+++ Did not attempt to create material %s without a JT density\n", m_jtMaterialName.utf8_str());
    return;
  }
  if (m_jtDensity <= 0.0) {
    ERROR_lprintf("+++ Did not attempt to create material with density <= 0.0\n");
    return;
  }
  static const System::EnvironmentVariable disable("QKII_JT_DISABLE_ASSIGN_MATERIAL");
  if (disable.IsSet()) {
    ERROR_lprintf("+++ Assignment of physical materials is disabled\n");
    return;
  }

  // The file's own units where the host has a density unit of them, else kilograms per cubic metre.
  const std::string mass = MassUnitOf(m_jtMassUnits).name;
  const char* unit_name = "KilogramPerCubicMeter";
  double value = m_jtDensity;
  if (mass == kKilograms && m_lengthUnit == UNITS_length_millimetre) {
    unit_name = "KilogramPerCubicMilliMeter";
  } else if (mass == kKilograms && m_lengthUnit == UNITS_length_metre) {
  } else if ((mass == "pounds" || mass == "pound") && m_lengthUnit == UNITS_length_inch) {
    unit_name = "PoundMassperCubicInch";
  } else {
    const std::optional<double> converted = ToKilogramsPerCubicMetre(m_jtDensity, m_jtMassUnits, m_lengthUnit);
    if (!converted) return;
    value = *converted;
  }

  namespace Unit = Part::Unit;
  // Both sides in the host's language: a translated unit name still finds its unit type.
  char localised[256] = "";
  nat110(unit_name, localised, sizeof localised);
  Unit::TypeRef unit;
  for (const Unit::TypeRef& type : Unit::GetTypes(m_part, Unit::MeasureRef(Unit::MEASURE_DENSITY))) {
    char type_name[256] = "";
    nat110(Unit::GetName(type).utf8_str(), type_name, sizeof type_name);
    if (strcasecmp(type_name, localised) == 0) {
      unit = type;
      break;
    }
  }
  if (!unit.IsValid()) {
    ERROR_report_assertion(__FILE__, __LINE__, "Density unit type not found.");
    ERROR_lprintf("Density unit type %s not found while creating material for JT part.\n",
                  *localised != '\0' ? localised : "<null>");
    return;
  }

  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  tag_t expression = NULL_TAG;
  if (const int code = EXP_create_sys_exp_with_units_all_errors(m_part, text, unit, &expression); code != 0) {
    ERROR_lprintf("Unable to create expression %s for JT material in part %u: %d\n", text, m_part, code);
    return;
  }
  SFMAT_matl_prop_s properties;
  SFMAT_init_matl_prop(&properties);
  properties.density = {1, expression, 4, unit};

  std::string name = m_jtMaterialName.utf8_str();
  tag_t present = NULL_TAG;
  PHYS_MAT_locate_material(name.c_str(), &present);
  for (int k = 1; present != NULL_TAG; ++k) {
    name = std::string(m_jtMaterialName.utf8_str()) + "_" + std::to_string(k);
    PHYS_MAT_locate_material(name.c_str(), &present);
  }
  tag_t material = NULL_TAG;
  if (const int code = PHYS_MAT_create_material(name.c_str(), "", nullptr, 0, &properties, 1, &material); code != 0) {
    ERROR_lprintf("Unable to create material object %s for JT part: %d\n", name.c_str(), code);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (const int code = PHYS_MAT_link_object(material, solids[i]); code != 0) {
      ERROR_lprintf("Unable to assign material %s (%u) to solid body %u for JT part: %d\n", name.c_str(), material,
                    solids[i], code);
      break;
    }
  }
}

}  // namespace Kora::Jt2qv
