// Kora::Mass::PmanUtils: the customer defaults of mass properties - which quantities become part
// attributes and expressions (part level and rolled-up level), their titles and expression names,
// the units of the new weight management, the user-defined value-source titles, the mass reference
// sets and migration on load. Every value is read from the host once, on first use.
#pragma once

#include <brakka_export.h>
#include <kora/sm.h>
#include <kora/ustring.h>

#include <memory>
#include <vector>

namespace Kora::Mass {

// A sequence of texts in the host allocator.
using UStringList = std::vector<Kora::UString, Kora::Memory::CppAllocator<Kora::UString>>;

// The process's list of user-defined mass reference sets (upper-cased, in the default's order).
class MassCDReferenceSet {
 public:
  static std::shared_ptr<MassCDReferenceSet> GetInstance();
  const UStringList& GetNames() const { return names_; }

 private:
  UStringList names_;
  friend class PmanUtils;
};

class BRAKKA_EXPORT PmanUtils {
 public:
  PmanUtils() = delete;

  // Attribute titles (literals), part level and rolled-up level.
  static Kora::UString DensityAttrTitle();
  static Kora::UString MassAttrTitle();
  static Kora::UString WeightAttrTitle();
  static Kora::UString VolumeAttrTitle();
  static Kora::UString AreaAttrTitle();
  static Kora::UString ComAttrTitle();
  static Kora::UString FmoiAttrTitle();
  static Kora::UString MoiAttrTitle();
  static Kora::UString MoicAttrTitle();
  static Kora::UString MoisAttrTitle();
  static Kora::UString PoiAttrTitle();
  static Kora::UString PoicAttrTitle();
  static Kora::UString PAxesAttrTitle();
  static Kora::UString PmcAttrTitle();
  static Kora::UString RogAttrTitle();
  static Kora::UString RogcAttrTitle();
  static Kora::UString RogsAttrTitle();
  static Kora::UString RollUpDensityAttrTitle();
  static Kora::UString RollUpMassAttrTitle();
  static Kora::UString RollUpWeightAttrTitle();
  static Kora::UString RollUpVolumeAttrTitle();
  static Kora::UString RollUpAreaAttrTitle();
  static Kora::UString RollUpComAttrTitle();
  static Kora::UString RollUpFmoiAttrTitle();
  static Kora::UString RollUpMoiAttrTitle();
  static Kora::UString RollUpMoicAttrTitle();
  static Kora::UString RollUpMoisAttrTitle();
  static Kora::UString RollUpPoiAttrTitle();
  static Kora::UString RollUpPoicAttrTitle();
  static Kora::UString RollUpPAxesAttrTitle();
  static Kora::UString RollUpPmcAttrTitle();
  static Kora::UString RollUpRogAttrTitle();
  static Kora::UString RollUpRogcAttrTitle();
  static Kora::UString RollUpRogsAttrTitle();
  // Expression names (aliases): the customer default, trimmed (the centre-of-mass alias untrimmed).
  static Kora::UString DensityAttrAlias();
  static Kora::UString MassAttrAlias();
  static Kora::UString WeightAttrAlias();
  static Kora::UString VolumeAttrAlias();
  static Kora::UString AreaAttrAlias();
  static Kora::UString ComAttrAlias();
  static Kora::UString FmoiAttrAlias();
  static Kora::UString MoiAttrAlias();
  static Kora::UString MoicAttrAlias();
  static Kora::UString MoisAttrAlias();
  static Kora::UString PoiAttrAlias();
  static Kora::UString PoicAttrAlias();
  static Kora::UString PAxesAttrAlias();
  static Kora::UString PmcAttrAlias();
  static Kora::UString RogAttrAlias();
  static Kora::UString RogcAttrAlias();
  static Kora::UString RogsAttrAlias();
  static Kora::UString RollUpDensityAttrAlias();
  static Kora::UString RollUpMassAttrAlias();
  static Kora::UString RollUpWeightAttrAlias();
  static Kora::UString RollUpVolumeAttrAlias();
  static Kora::UString RollUpAreaAttrAlias();
  static Kora::UString RollUpComAttrAlias();
  static Kora::UString RollUpFmoiAttrAlias();
  static Kora::UString RollUpMoiAttrAlias();
  static Kora::UString RollUpMoicAttrAlias();
  static Kora::UString RollUpMoisAttrAlias();
  static Kora::UString RollUpPoiAttrAlias();
  static Kora::UString RollUpPoicAttrAlias();
  static Kora::UString RollUpPAxesAttrAlias();
  static Kora::UString RollUpPmcAttrAlias();
  static Kora::UString RollUpRogAttrAlias();
  static Kora::UString RollUpRogcAttrAlias();
  static Kora::UString RollUpRogsAttrAlias();
  // Switches: create the attribute, create the expression.
  static bool SetDensityAttr();
  static bool SetMassAttr();
  static bool SetWeightAttr();
  static bool SetVolumeAttr();
  static bool SetAreaAttr();
  static bool SetComAttr();
  static bool SetFmoiAttr();
  static bool SetMoiAttr();
  static bool SetMoicAttr();
  static bool SetMoisAttr();
  static bool SetPoiAttr();
  static bool SetPoicAttr();
  static bool SetPAxesAttr();
  static bool SetPmcAttr();
  static bool SetRogAttr();
  static bool SetRogcAttr();
  static bool SetRogsAttr();
  static bool SetDensityExp();
  static bool SetMassExp();
  static bool SetWeightExp();
  static bool SetVolumeExp();
  static bool SetAreaExp();
  static bool SetComExp();
  static bool SetFmoiExp();
  static bool SetMoiExp();
  static bool SetMoicExp();
  static bool SetMoisExp();
  static bool SetPoiExp();
  static bool SetPoicExp();
  static bool SetPAxesExp();
  static bool SetPmcExp();
  static bool SetRogExp();
  static bool SetRogcExp();
  static bool SetRogsExp();
  static bool SetRollUpDensityAttr();
  static bool SetRollUpMassAttr();
  static bool SetRollUpWeightAttr();
  static bool SetRollUpVolumeAttr();
  static bool SetRollUpAreaAttr();
  static bool SetRollUpComAttr();
  static bool SetRollUpFmoiAttr();
  static bool SetRollUpMoiAttr();
  static bool SetRollUpMoicAttr();
  static bool SetRollUpMoisAttr();
  static bool SetRollUpPoiAttr();
  static bool SetRollUpPoicAttr();
  static bool SetRollUpPAxesAttr();
  static bool SetRollUpPmcAttr();
  static bool SetRollUpRogAttr();
  static bool SetRollUpRogcAttr();
  static bool SetRollUpRogsAttr();
  static bool SetRollUpDensityExp();
  static bool SetRollUpMassExp();
  static bool SetRollUpWeightExp();
  static bool SetRollUpVolumeExp();
  static bool SetRollUpAreaExp();
  static bool SetRollUpComExp();
  static bool SetRollUpFmoiExp();
  static bool SetRollUpMoiExp();
  static bool SetRollUpMoicExp();
  static bool SetRollUpMoisExp();
  static bool SetRollUpPoiExp();
  static bool SetRollUpPoicExp();
  static bool SetRollUpPAxesExp();
  static bool SetRollUpPmcExp();
  static bool SetRollUpRogExp();
  static bool SetRollUpRogcExp();
  static bool SetRollUpRogsExp();
  // Unit choices of the new weight management (the index into the unit-name tables).
  static int GetMassUnit();
  static int GetForceUnit();
  static int GetLengthUnit();
  static int GetAreaUnit();
  static int GetVolumeUnit();
  static int GetDensityUnit();
  static int GetInertiaUnit();
  static int GetMassLengthUnit();
  // Titles of the user-defined value sources 1 to 4 (trimmed).
  static Kora::UString GetUserDefineTitle1();
  static Kora::UString GetUserDefineTitle2();
  static Kora::UString GetUserDefineTitle3();
  static Kora::UString GetUserDefineTitle4();
  static bool IsMigrateOnPartLoad();
  // A copy of the user-defined mass reference sets.
  static UStringList GetReferenceSets();
  // Warns once when a user-defined reference set names the entire part or the empty set.
  static void ValidateUserDefinedRefSet();
  // Aggregates: true at the first switch that is on.
  static bool HasSetPartAttribute();
  static bool HasSetPartExpression();
  static bool HasSetRollUpAttribute();
  static bool HasSetRollUpExpression();
  static bool HasSetOtherRollUpAttribute();
  static bool HasSetOtherRollUpExpression();
};

// Unit-type names of the unit choices above: the name of a value, or the fallback name of the
// measure for a value outside its table.
BRAKKA_EXPORT const char* MassUnitName(int value);
BRAKKA_EXPORT const char* ForceUnitName(int value);
BRAKKA_EXPORT const char* LengthUnitName(int value);
BRAKKA_EXPORT const char* AreaUnitName(int value);
BRAKKA_EXPORT const char* VolumeUnitName(int value);
BRAKKA_EXPORT const char* DensityUnitName(int value);
BRAKKA_EXPORT const char* InertiaUnitName(int value);
BRAKKA_EXPORT const char* MassLengthUnitName(int value);

}  // namespace Kora::Mass
