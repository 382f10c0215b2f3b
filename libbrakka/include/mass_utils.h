// Kora::Mass::Utils: the static operations of the mass component that the new weight management
// and the builders use: conversions to and from the component's default units, weight of a mass,
// rounding for display, the calculation accuracy option, and the object, value-source, limit,
// reference-set, migration and rolled-up-attribute operations of the component.
#pragma once

#include <brakka_export.h>
#include <kora/part_unit.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <massprops.h>

#include <functional>
#include <unordered_set>

namespace Kora::Mass {

// A hash set of tags in the host's C++ memory area; its iteration order carries no meaning.
using TagHashSet = std::unordered_set<unsigned int, std::hash<unsigned int>, std::equal_to<unsigned int>,
                                      Kora::Memory::CppAllocator<unsigned int>>;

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
  // The sum of a selection's sets of the value type of `props`; unchanged when any set is neither
  // cached nor asserted.
  static void GetMassProperties(int count, const unsigned int* tags, MASSPR_props_s* props, bool convert,
                                QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values);
  static unsigned int GetPartMassContainerOfPartOcc(unsigned int tag);
  static unsigned int GetValidSolidBody(unsigned int tag);
  // Selector of GetMassOtherProperties: 0 the values in use, 1 to 6 value type 0 to 5, 7 the
  // minimum limits, 8 the maximum limits; any other value sums nothing.
  using MassValueType = int32_t;
  // The derived properties of the sum of a selection (`properties` MASSPR_N_OTHER_PROPS values,
  // `axes` MASSPR_N_OTHER_BOUNDS bounds, as MASSPR_calculate_other_props fills them).
  static void GetMassOtherProperties(int count, unsigned int* tags, MassValueType type, double* const properties,
                                     double* const axes, bool convert);
  // Assignments and derived values.
  static void GetAssignment(unsigned int tag, MASSPR_props_s* props, bool convert);
  static void SetAssignment(int count, unsigned int* tags, MASSPR_props_s* props);
  // Mass limits: the limits of one record holder; true when at least one limit status is set.
  static bool GetMassLimitRecord(unsigned int container, MASSPR_limits_s* limits);
  // Assembly mass calculation: the occurrence parts below one that need a calculation.
  static TagHashSet GetAllChildrenOccPartsForCalculation(unsigned int occ_part, double accuracy, bool force);
  // Rolled-up attributes over an occurrence and its children, and over an occurrence and its parents.
  static void AssignRolledUpAttributesToPartOccAndChildren(unsigned int tag);
  static void AssignRolledUpAttributesToPartOccAndParents(unsigned int tag);
  // Mass XML export and import.
  static void ExportToXml(int count, unsigned int* tags, const Kora::UString& file_name);
  static int ImportFromXml(int count, unsigned int* tags, const Kora::UString& file_name);
  static void UpdateDerivedValue(unsigned int tag, unsigned int container, MASSPR_props_s* given);
  static void RemoveAssignment(int count, unsigned int* tags, MASSPR_value_type_s type);

 private:
  // Writing the limits of one record holder.
  static void SetMassLimitRecord(unsigned int container, MASSPR_limits_s* limits);
  // Value sources of one record holder, and setting them for the object it belongs to.
  static void GetValueSourceRecord(unsigned int container, MASSPR_value_source_s* sources);
  static void SetValueSourceRecored(unsigned int container, unsigned int object, MASSPR_value_source_s* sources);
  // Clears one value-type slot of a record holder.
  static void RemoveAssignmentRecord(unsigned int container, MASSPR_value_type_s type);
  // Record-version marks of parts that keep their legacy reference set.
  static bool CheckAndSetLegacyRefsetVersion(unsigned int tag);
  static bool RemoveLegacyRefsetVersion(unsigned int tag);
};

}  // namespace Kora::Mass
