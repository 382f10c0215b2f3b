// Kora::Mass::Utils: the static operations of the mass component that the new weight management
// and the builders use: conversions to and from the component's default units, weight of a mass,
// rounding for display, the calculation accuracy option, and the object, value-source, limit,
// reference-set, migration and rolled-up-attribute operations of the component.
#pragma once

#include <brakka_export.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <massprops.h>

namespace Kora::Mass {

class BRAKKA_EXPORT Utils {
 public:
  Utils() = delete;

  // ---- Units of mass values ----
  // Kernel units to the default unit of the measure (to_default true) and back; the value itself
  // when the two unit types are the same. Default types are those of the root part.
  static double ConvertAreaUnit(const double& value, bool to_default);
  static double ConvertDensityUnit(const double& value, bool to_default);
  static double ConvertInertiaUnit(const double& value, bool to_default);
  static double ConvertLengthUnit(const double& value, bool to_default);
  static double ConvertMassLengthUnit(const double& value, bool to_default);
  static double ConvertMassUnit(const double& value, bool to_default);
  static double ConvertVolumeUnit(const double& value, bool to_default);
  static double ConvertWeightUnit(const double& value, bool to_default);
  static void ConvertMassPropertiesUnits(MASSPR_props_s* props, bool to_default);
  static void ConvertMassLimitUnits(MASSPR_limits_s* limits, bool to_default);
  static Kora::Part::Unit::TypeRef GetDefaultAreaUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultDensityUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultForceUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultInertiaUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultLengthUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultMassLengthUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultMassUnit(tag_t part);
  static Kora::Part::Unit::TypeRef GetDefaultVolumeUnit(tag_t part);
  // Weight (kernel force units) of a mass given in `unit`, and the mass (kernel units) of a weight.
  static double GetWeightOfMass(Kora::Part::Unit::TypeRef& unit, const double& mass);
  static double GetMassOfWeight(Kora::Part::Unit::TypeRef& unit, const double& weight);
  static double RoundUpValue(const double& value);
  static int GetDecimalPlaces();
  static double GetAccuracyOption();
  static void SetAccuracyOption(double accuracy);

  // ---- Built by later modules (declared here for the operations of this module that call them) ----
  // Rolled-up attributes.
  static void AssignRolledUpAttributes(tag_t tag);
  static void RemoveRolledUpAttributes(tag_t tag, bool remove_expressions);
  // Assembly mass calculation.
  static void CalculateMassProperties(int count, unsigned int* tags, const double& accuracy);
  // Mass limits.
  static void GetMassLimits(unsigned int tag, MASSPR_limits_s* limits, bool convert);
  static void SetMassLimits(int count, unsigned int* tags, MASSPR_limits_s* limits);
  // Value sources.
  static void GetValueSource(unsigned int tag, MASSPR_value_source_s* sources);
  static bool IsValueSourceUpToDate(unsigned int tag);
  static Kora::UString GetValueSourceString(MASSPR_cache_e set_state, MASSPR_cache_e quantity_state,
                                            MASSPR_value_type_s type);
  // Reference sets for mass.
  static Kora::UString GetCurrentlyUsedRefSet(unsigned int part);
  // Migration of mass data.
  static void PartMigrator(unsigned int part, bool load_components);
  static void SetDefaultRefSet(unsigned int part);
  static bool IsPartUsingLegacyReferenceSet(unsigned int part, unsigned int* ref_set);
  // Value sources.
  static void SetValueSources(int count, unsigned int* tags, MASSPR_value_source_s* sources);
  static bool UpdateSourceType(unsigned int tag);
  // Migration of mass data.
  static void MigrateMassProps(unsigned int container);
  // Object resolution and value queries.
  static bool IsTagOK(unsigned int tag);
  static bool IsInSinglePart();
  static bool IsInMigrateProcess();
  static unsigned int GetMassContainer(unsigned int tag, bool refuse_subset);
  static unsigned int GetValidComponentObject(unsigned int tag);
  static bool GetComputedMassProperties(unsigned int tag, MASSPR_props_s* props, bool convert,
                                        QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values);
  static void GetMassProperties(unsigned int tag, MASSPR_props_s* props, bool convert,
                                QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values);
  // Assignments and derived values.
  static void GetAssignment(unsigned int tag, MASSPR_props_s* props, bool convert);
  static void UpdateDerivedValue(unsigned int tag, unsigned int container, MASSPR_props_s* given);
};

}  // namespace Kora::Mass
