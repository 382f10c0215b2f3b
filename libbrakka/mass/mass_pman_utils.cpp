// The customer defaults of mass properties: attribute titles, expression names and switches of
// the part-level and rolled-up quantities, the units of the new weight management, user-defined
// value-source titles, the mass reference sets and migration on load. Each value is read from the
// host once, on first use, under a thread-safe local-static initialisation.
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/pman.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <mass_error.h>
#include <mass_pman_utils.h>

#include <cctype>
#include <string>

namespace Kora::Mass {
namespace {

// Strips white space from both ends and keeps it inside. For "  Mass " the first kept index is 2
// and the last is 5, which gives a length of 5 - 2 + 1 = 4.
std::string TrimBlanks(const std::string& s) {
  const char* blanks = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(blanks);
  // Text made only of blanks must leave here, since npos is no valid start for substr.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// A string default: empty when the host has no value.
std::string AskString(const char* name) {
  std::string value;
  PMAN_get_string(name, &value);
  return value;
}
// Because of the trimming, an option that holds only blanks reads the same as one that is not set:
// both give an empty string.
UString AskTrimmed(const char* name) { return UString(TrimBlanks(AskString(name))); }
bool AskLogical(const char* name) {
  // Starts as false, so a switch stays off if the host leaves the variable unwritten.
  bool value = false;
  PMAN_ask_logical(name, &value);
  return value;
}
int AskInt(const char* name) {
  // Starts as 0, which for the unit options is a valid index: the first entry of the unit's table,
  // not the table's fallback.
  int value = 0;
  PMAN_ask_int(name, &value);
  return value;
}

// Guards the index on both sides, so a negative or too large option gives the fallback. The count
// is passed by hand and must be changed together with the table, or a new entry stays out of reach
// or the read runs past the end.
const char* FromTable(const char* const* names, int count, int value, const char* fallback) {
  return value >= 0 && value < count ? names[value] : fallback;
}

}  // namespace

// ---- Attribute titles ----
UString PmanUtils::DensityAttrTitle() {
  // The titles are fixed text in the code, not site options; a site can change only the aliases
  // further down. The static keeps the string from being built again on each call.
  static const UString title("QV_Density");
  return title;
}
UString PmanUtils::MassAttrTitle() {
  static const UString title("QV_Mass");
  return title;
}
UString PmanUtils::WeightAttrTitle() {
  static const UString title("QV_Weight");
  return title;
}
UString PmanUtils::VolumeAttrTitle() {
  static const UString title("QV_Volume");
  return title;
}
UString PmanUtils::AreaAttrTitle() {
  static const UString title("QV_Area");
  return title;
}
UString PmanUtils::ComAttrTitle() {
  // From here on the part-level titles carry "QV_MassProp", while the five before, from density to
  // area, have the bare "QV_" prefix. A title can't be composed from the quantity's name by one
  // rule.
  static const UString title("QV_MassPropCenterOfMass");
  return title;
}
UString PmanUtils::FmoiAttrTitle() {
  // Singular here, but the rolled-up title has "FirstMoments". Code that looks for both must ask
  // both methods rather than insert "Rollup" into this text.
  static const UString title("QV_MassPropFirstMoment");
  return title;
}
UString PmanUtils::MoiAttrTitle() {
  static const UString title("QV_MassPropMomentOfInertia");
  return title;
}
UString PmanUtils::MoicAttrTitle() {
  static const UString title("QV_MassPropMomentOfInertiaCentroidal");
  return title;
}
UString PmanUtils::MoisAttrTitle() {
  static const UString title("QV_MassPropMomentOfInertiaSpherical");
  return title;
}
UString PmanUtils::PoiAttrTitle() {
  static const UString title("QV_MassPropProductOfInertia");
  return title;
}
UString PmanUtils::PoicAttrTitle() {
  static const UString title("QV_MassPropProductOfInertiaCentroidal");
  return title;
}
UString PmanUtils::PAxesAttrTitle() {
  // The title says "PrincipalAxis", while the alias and switch options for the same quantity say
  // "PrincipalAxes".
  static const UString title("QV_MassPropPrincipalAxis");
  return title;
}
UString PmanUtils::PmcAttrTitle() {
  static const UString title("QV_MassPropPrincipalMoment");
  return title;
}
UString PmanUtils::RogAttrTitle() {
  static const UString title("QV_MassPropRadiiOfGyration");
  return title;
}
UString PmanUtils::RogcAttrTitle() {
  static const UString title("QV_MassPropRadiiOfGyrationCentroidal");
  return title;
}
UString PmanUtils::RogsAttrTitle() {
  // The spherical form is titled with the singular "Radius", the other two gyration titles with
  // "Radii".
  static const UString title("QV_MassPropRadiusOfGyrationSpherical");
  return title;
}
UString PmanUtils::RollUpDensityAttrTitle() {
  // The rolled-up titles share the prefix "QV_MassPropRollup", including density, mass, weight,
  // volume and area, whose part-level titles lack "MassProp". Part-level and rolled-up values can
  // thus stand side by side on one object without sharing a title.
  static const UString title("QV_MassPropRollupDensity");
  return title;
}
UString PmanUtils::RollUpMassAttrTitle() {
  static const UString title("QV_MassPropRollupMass");
  return title;
}
UString PmanUtils::RollUpWeightAttrTitle() {
  static const UString title("QV_MassPropRollupWeight");
  return title;
}
UString PmanUtils::RollUpVolumeAttrTitle() {
  static const UString title("QV_MassPropRollupVolume");
  return title;
}
UString PmanUtils::RollUpAreaAttrTitle() {
  static const UString title("QV_MassPropRollupArea");
  return title;
}
UString PmanUtils::RollUpComAttrTitle() {
  static const UString title("QV_MassPropRollupCenterOfMass");
  return title;
}
UString PmanUtils::RollUpFmoiAttrTitle() {
  // Plural, unlike the part-level "QV_MassPropFirstMoment".
  static const UString title("QV_MassPropRollupFirstMoments");
  return title;
}
UString PmanUtils::RollUpMoiAttrTitle() {
  static const UString title("QV_MassPropRollupMomentOfInertia");
  return title;
}
UString PmanUtils::RollUpMoicAttrTitle() {
  static const UString title("QV_MassPropRollupMomentOfInertiaCentroidal");
  return title;
}
UString PmanUtils::RollUpMoisAttrTitle() {
  static const UString title("QV_MassPropRollupMomentOfInertiaSpherical");
  return title;
}
UString PmanUtils::RollUpPoiAttrTitle() {
  static const UString title("QV_MassPropRollupProductOfInertia");
  return title;
}
UString PmanUtils::RollUpPoicAttrTitle() {
  static const UString title("QV_MassPropRollupProductOfInertiaCentroidal");
  return title;
}
UString PmanUtils::RollUpPAxesAttrTitle() {
  static const UString title("QV_MassPropRollupPrincipalAxis");
  return title;
}
UString PmanUtils::RollUpPmcAttrTitle() {
  static const UString title("QV_MassPropRollupPrincipalMoment");
  return title;
}
UString PmanUtils::RollUpRogAttrTitle() {
  static const UString title("QV_MassPropRollupRadiiOfGyration");
  return title;
}
UString PmanUtils::RollUpRogcAttrTitle() {
  static const UString title("QV_MassPropRollupRadiiOfGyrationCentroidal");
  return title;
}
UString PmanUtils::RollUpRogsAttrTitle() {
  static const UString title("QV_MassPropRollupRadiusOfGyrationSpherical");
  return title;
}

// ---- Expression names ----
UString PmanUtils::DensityAttrAlias() {
  // Empty when the site has set nothing, so the caller has to cope with an empty alias. A change
  // to the option during the session is not seen, because the first answer is kept.
  static const UString alias = AskTrimmed("QV_DensityPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::MassAttrAlias() {
  static const UString alias = AskTrimmed("QV_MassPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::WeightAttrAlias() {
  static const UString alias = AskTrimmed("QV_WeightPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::VolumeAttrAlias() {
  static const UString alias = AskTrimmed("QV_VolumePartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::AreaAttrAlias() {
  static const UString alias = AskTrimmed("QV_AreaPartAttributeTitleAlias");
  return alias;
}
// The centre-of-mass alias is taken exactly as the site wrote it.
UString PmanUtils::ComAttrAlias() {
  static const UString alias(AskString("QV_CenterOfMassPartAttributeTitleAlias"));
  return alias;
}
UString PmanUtils::FmoiAttrAlias() {
  // The option speaks of "FirstMomentsOfInertia" where the title has just "FirstMoment"; the
  // option text is a lookup key and must match the host's spelling exactly.
  static const UString alias = AskTrimmed("QV_FirstMomentsOfInertiaPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::MoiAttrAlias() {
  static const UString alias = AskTrimmed("QV_MomentOfInertiaPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::MoicAttrAlias() {
  static const UString alias = AskTrimmed("QV_MomentOfInertiaCentroidalPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::MoisAttrAlias() {
  static const UString alias = AskTrimmed("QV_MomentOfInertiaSphericalPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::PoiAttrAlias() {
  static const UString alias = AskTrimmed("QV_ProductOfInertiaPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::PoicAttrAlias() {
  static const UString alias = AskTrimmed("QV_ProductOfInertiaCentroidalPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::PAxesAttrAlias() {
  static const UString alias = AskTrimmed("QV_PrincipalAxesPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::PmcAttrAlias() {
  static const UString alias = AskTrimmed("QV_PrincipalMomentPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RogAttrAlias() {
  static const UString alias = AskTrimmed("QV_RadiiOfGyrationPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RogcAttrAlias() {
  static const UString alias = AskTrimmed("QV_RadiiOfGyrationCentroidalPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RogsAttrAlias() {
  // The option follows the title in using the singular "Radius" for the spherical form.
  static const UString alias = AskTrimmed("QV_RadiusOfGyrationSphericalPartAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpDensityAttrAlias() {
  // The rolled-up aliases have options of their own, named "QV_Rollup...AttributeTitleAlias"
  // without the word "Part". Setting a part-level alias has no influence on them.
  static const UString alias = AskTrimmed("QV_RollupDensityAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpMassAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupMassAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpWeightAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupWeightAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpVolumeAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupVolumeAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpAreaAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupAreaAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpComAttrAlias() {
  // Trimmed like the other rolled-up aliases, although the part-level centre-of-mass alias is not.
  // The same text with blanks around it, entered in both options, gives two different strings.
  static const UString alias = AskTrimmed("QV_RollupCenterOfMassAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpFmoiAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupFirstMomentsOfInertiaAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpMoiAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupMomentOfInertiaAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpMoicAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupMomentOfInertiaCentroidalAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpMoisAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupMomentOfInertiaSphericalAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpPoiAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupProductOfInertiaAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpPoicAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupProductOfInertiaCentroidalAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpPAxesAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupPrincipalAxesAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpPmcAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupPrincipalMomentAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpRogAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupRadiiOfGyrationAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpRogcAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupRadiiOfGyrationCentroidalAttributeTitleAlias");
  return alias;
}
UString PmanUtils::RollUpRogsAttrAlias() {
  static const UString alias = AskTrimmed("QV_RollupRadiusOfGyrationSphericalAttributeTitleAlias");
  return alias;
}

// ---- Switches ----
bool PmanUtils::SetDensityAttr() {
  // Despite its name this sets nothing: it tells whether the site wants the density attribute
  // created. The other Set methods below work the same way, each with its own option.
  static const bool on = AskLogical("QV_CreateDensityPartAttribute");
  return on;
}
bool PmanUtils::SetMassAttr() {
  // Mass and weight are switched separately, here and in the expression and rolled-up groups, so
  // neither implies the other.
  static const bool on = AskLogical("QV_CreateMassPartAttribute");
  return on;
}
bool PmanUtils::SetWeightAttr() {
  static const bool on = AskLogical("QV_CreateWeightPartAttribute");
  return on;
}
bool PmanUtils::SetVolumeAttr() {
  static const bool on = AskLogical("QV_CreateVolumePartAttribute");
  return on;
}
bool PmanUtils::SetAreaAttr() {
  static const bool on = AskLogical("QV_CreateAreaPartAttribute");
  return on;
}
bool PmanUtils::SetComAttr() {
  static const bool on = AskLogical("QV_CreateCenterOfMassPartAttribute");
  return on;
}
bool PmanUtils::SetFmoiAttr() {
  static const bool on = AskLogical("QV_CreateFirstMomentsOfInertiaPartAttribute");
  return on;
}
bool PmanUtils::SetMoiAttr() {
  static const bool on = AskLogical("QV_CreateMomentOfInertiaPartAttribute");
  return on;
}
bool PmanUtils::SetMoicAttr() {
  // The plain, centroidal and spherical forms of the moments of inertia have separate switches;
  // turning on the plain one does not bring the others.
  static const bool on = AskLogical("QV_CreateMomentOfInertiaCentroidalPartAttribute");
  return on;
}
bool PmanUtils::SetMoisAttr() {
  static const bool on = AskLogical("QV_CreateMomentOfInertiaSphericalPartAttribute");
  return on;
}
bool PmanUtils::SetPoiAttr() {
  static const bool on = AskLogical("QV_CreateProductOfInertiaPartAttribute");
  return on;
}
bool PmanUtils::SetPoicAttr() {
  static const bool on = AskLogical("QV_CreateProductOfInertiaCentroidalPartAttribute");
  return on;
}
bool PmanUtils::SetPAxesAttr() {
  static const bool on = AskLogical("QV_CreatePrincipalAxesPartAttribute");
  return on;
}
bool PmanUtils::SetPmcAttr() {
  static const bool on = AskLogical("QV_CreatePrincipalMomentPartAttribute");
  return on;
}
bool PmanUtils::SetRogAttr() {
  static const bool on = AskLogical("QV_CreateRadiiOfGyrationPartAttribute");
  return on;
}
bool PmanUtils::SetRogcAttr() {
  static const bool on = AskLogical("QV_CreateRadiiOfGyrationCentroidalPartAttribute");
  return on;
}
bool PmanUtils::SetRogsAttr() {
  static const bool on = AskLogical("QV_CreateRadiusOfGyrationSphericalPartAttribute");
  return on;
}
bool PmanUtils::SetDensityExp() {
  // Attributes and expressions are chosen independently. A site may have the density as an
  // expression and not as an attribute, so the answer of SetDensityAttr must not be used for both.
  static const bool on = AskLogical("QV_CreateDensityPartExpression");
  return on;
}
bool PmanUtils::SetMassExp() {
  static const bool on = AskLogical("QV_CreateMassPartExpression");
  return on;
}
bool PmanUtils::SetWeightExp() {
  static const bool on = AskLogical("QV_CreateWeightPartExpression");
  return on;
}
bool PmanUtils::SetVolumeExp() {
  static const bool on = AskLogical("QV_CreateVolumePartExpression");
  return on;
}
bool PmanUtils::SetAreaExp() {
  static const bool on = AskLogical("QV_CreateAreaPartExpression");
  return on;
}
bool PmanUtils::SetComExp() {
  // One switch stands for the centre of mass as a whole; there is none for its single coordinates.
  static const bool on = AskLogical("QV_CreateCenterOfMassPartExpression");
  return on;
}
bool PmanUtils::SetFmoiExp() {
  static const bool on = AskLogical("QV_CreateFirstMomentsOfInertiaPartExpression");
  return on;
}
bool PmanUtils::SetMoiExp() {
  static const bool on = AskLogical("QV_CreateMomentOfInertiaPartExpression");
  return on;
}
bool PmanUtils::SetMoicExp() {
  static const bool on = AskLogical("QV_CreateMomentOfInertiaCentroidalPartExpression");
  return on;
}
bool PmanUtils::SetMoisExp() {
  static const bool on = AskLogical("QV_CreateMomentOfInertiaSphericalPartExpression");
  return on;
}
bool PmanUtils::SetPoiExp() {
  static const bool on = AskLogical("QV_CreateProductOfInertiaPartExpression");
  return on;
}
bool PmanUtils::SetPoicExp() {
  static const bool on = AskLogical("QV_CreateProductOfInertiaCentroidalPartExpression");
  return on;
}
bool PmanUtils::SetPAxesExp() {
  static const bool on = AskLogical("QV_CreatePrincipalAxesPartExpression");
  return on;
}
bool PmanUtils::SetPmcExp() {
  static const bool on = AskLogical("QV_CreatePrincipalMomentPartExpression");
  return on;
}
bool PmanUtils::SetRogExp() {
  static const bool on = AskLogical("QV_CreateRadiiOfGyrationPartExpression");
  return on;
}
bool PmanUtils::SetRogcExp() {
  static const bool on = AskLogical("QV_CreateRadiiOfGyrationCentroidalPartExpression");
  return on;
}
bool PmanUtils::SetRogsExp() {
  static const bool on = AskLogical("QV_CreateRadiusOfGyrationSphericalPartExpression");
  return on;
}
bool PmanUtils::SetRollUpDensityAttr() {
  // The rolled-up switches are read from their own options and do not look at the part-level ones,
  // so a rolled-up density can be on while the part-level density is off.
  static const bool on = AskLogical("QV_CreateRollupDensityAttribute");
  return on;
}
bool PmanUtils::SetRollUpMassAttr() {
  static const bool on = AskLogical("QV_CreateRollupMassAttribute");
  return on;
}
bool PmanUtils::SetRollUpWeightAttr() {
  static const bool on = AskLogical("QV_CreateRollupWeightPartAttribute");
  return on;
}
bool PmanUtils::SetRollUpVolumeAttr() {
  static const bool on = AskLogical("QV_CreateRollupVolumeAttribute");
  return on;
}
bool PmanUtils::SetRollUpAreaAttr() {
  static const bool on = AskLogical("QV_CreateRollupAreaAttribute");
  return on;
}
bool PmanUtils::SetRollUpComAttr() {
  static const bool on = AskLogical("QV_CreateRollupCenterOfMassAttribute");
  return on;
}
bool PmanUtils::SetRollUpFmoiAttr() {
  static const bool on = AskLogical("QV_CreateRollupFirstMomentsOfInertiaAttribute");
  return on;
}
bool PmanUtils::SetRollUpMoiAttr() {
  static const bool on = AskLogical("QV_CreateRollupMomentOfInertiaAttribute");
  return on;
}
bool PmanUtils::SetRollUpMoicAttr() {
  static const bool on = AskLogical("QV_CreateRollupMomentOfInertiaCentroidalAttribute");
  return on;
}
bool PmanUtils::SetRollUpMoisAttr() {
  static const bool on = AskLogical("QV_CreateRollupMomentOfInertiaSphericalAttribute");
  return on;
}
bool PmanUtils::SetRollUpPoiAttr() {
  static const bool on = AskLogical("QV_CreateRollupProductOfInertiaAttribute");
  return on;
}
bool PmanUtils::SetRollUpPoicAttr() {
  static const bool on = AskLogical("QV_CreateRollupProductOfInertiaCentroidalAttribute");
  return on;
}
bool PmanUtils::SetRollUpPAxesAttr() {
  static const bool on = AskLogical("QV_CreateRollupPrincipalAxesAttribute");
  return on;
}
bool PmanUtils::SetRollUpPmcAttr() {
  static const bool on = AskLogical("QV_CreateRollupPrincipalMomentAttribute");
  return on;
}
bool PmanUtils::SetRollUpRogAttr() {
  static const bool on = AskLogical("QV_CreateRollupRadiiOfGyrationAttribute");
  return on;
}
bool PmanUtils::SetRollUpRogcAttr() {
  static const bool on = AskLogical("QV_CreateRollupRadiiOfGyrationCentroidalAttribute");
  return on;
}
bool PmanUtils::SetRollUpRogsAttr() {
  static const bool on = AskLogical("QV_CreateRollupRadiusOfGyrationSphericalAttribute");
  return on;
}
bool PmanUtils::SetRollUpDensityExp() {
  // The fourth group of switches, for rolled-up values as expressions. A new quantity needs a
  // switch in each of the four groups and an entry in the matching HasSet method at the end.
  static const bool on = AskLogical("QV_CreateRollupDensityExpression");
  return on;
}
bool PmanUtils::SetRollUpMassExp() {
  static const bool on = AskLogical("QV_CreateRollupMassExpression");
  return on;
}
bool PmanUtils::SetRollUpWeightExp() {
  static const bool on = AskLogical("QV_CreateRollupWeightExpression");
  return on;
}
bool PmanUtils::SetRollUpVolumeExp() {
  static const bool on = AskLogical("QV_CreateRollupVolumeExpression");
  return on;
}
bool PmanUtils::SetRollUpAreaExp() {
  static const bool on = AskLogical("QV_CreateRollupAreaExpression");
  return on;
}
bool PmanUtils::SetRollUpComExp() {
  static const bool on = AskLogical("QV_CreateRollupCenterOfMassExpression");
  return on;
}
bool PmanUtils::SetRollUpFmoiExp() {
  static const bool on = AskLogical("QV_CreateRollupFirstMomentsOfInertiaExpression");
  return on;
}
bool PmanUtils::SetRollUpMoiExp() {
  static const bool on = AskLogical("QV_CreateRollupMomentOfInertiaExpression");
  return on;
}
bool PmanUtils::SetRollUpMoicExp() {
  static const bool on = AskLogical("QV_CreateRollupMomentOfInertiaCentroidalExpression");
  return on;
}
bool PmanUtils::SetRollUpMoisExp() {
  static const bool on = AskLogical("QV_CreateRollupMomentOfInertiaSphericalExpression");
  return on;
}
bool PmanUtils::SetRollUpPoiExp() {
  static const bool on = AskLogical("QV_CreateRollupProductOfInertiaExpression");
  return on;
}
bool PmanUtils::SetRollUpPoicExp() {
  static const bool on = AskLogical("QV_CreateRollupProductOfInertiaCentroidalExpression");
  return on;
}
bool PmanUtils::SetRollUpPAxesExp() {
  static const bool on = AskLogical("QV_CreateRollupPrincipalAxesExpression");
  return on;
}
bool PmanUtils::SetRollUpPmcExp() {
  static const bool on = AskLogical("QV_CreateRollupPrincipalMomentExpression");
  return on;
}
bool PmanUtils::SetRollUpRogExp() {
  static const bool on = AskLogical("QV_CreateRollupRadiiOfGyrationExpression");
  return on;
}
bool PmanUtils::SetRollUpRogcExp() {
  static const bool on = AskLogical("QV_CreateRollupRadiiOfGyrationCentroidalExpression");
  return on;
}
bool PmanUtils::SetRollUpRogsExp() {
  static const bool on = AskLogical("QV_CreateRollupRadiiOfGyrationSphericalExpression");
  return on;
}

// ---- Units of the new weight management ----
int PmanUtils::GetMassUnit() {
  // Returns the raw option, unchecked; it is an index into the table of MassUnitName, which
  // handles values outside the table. An option that is not set gives 0, hence "Kilogram".
  static const int value = AskInt("QV_MassAttributeUnitsMassUnit");
  return value;
}
int PmanUtils::GetForceUnit() {
  // An option that is not set gives 0 and so "MilliNewton"; "Newton" appears only for index 1 or a
  // value outside the table.
  static const int value = AskInt("QV_MassAttributeUnitsForceUnit");
  return value;
}
int PmanUtils::GetLengthUnit() {
  static const int value = AskInt("QV_MassAttributeUnitsLengthUnit");
  return value;
}
int PmanUtils::GetAreaUnit() {
  // An option that is not set gives 0, "SquareMeter", which is not the table's fallback
  // "SquareMilliMeter".
  static const int value = AskInt("QV_MassAttributeUnitsAreaUnit");
  return value;
}
int PmanUtils::GetVolumeUnit() {
  static const int value = AskInt("QV_MassAttributeUnitsVolumeUnit");
  return value;
}
int PmanUtils::GetDensityUnit() {
  // Chosen by itself and not derived from the mass and volume units, so the three options may name
  // units that don't belong together.
  static const int value = AskInt("QV_MassAttributeUnitsDensityUnit");
  return value;
}
int PmanUtils::GetInertiaUnit() {
  static const int value = AskInt("QV_MassAttributeUnitsInertiaUnit");
  return value;
}
int PmanUtils::GetMassLengthUnit() {
  // The unit for products of mass and length. It is an option separate from the inertia unit,
  // though the two tables run in parallel.
  static const int value = AskInt("QV_MassAttributeUnitsMassLengthUnit");
  return value;
}
// The position in the table is the option's value, so entries may be added at the end but not
// moved. Value 2 gives "Tonne"; 10 lies outside the ten entries and gives "Kilogram". The result
// points to static text and must not be freed.
const char* MassUnitName(int value) {
  static const char* const names[] = {"Kilogram", "Gram", "Tonne", "Slug", "PoundSecondsSquaredPerInch", "PoundMass", "KilogramForceSecondsSquaredPerMeter", "KilogramForceSecondsSquaredPerMilliMeter", "MegaGram", "KilogramForceSecondsSquaredPerCentiMeter"};
  return FromTable(names, 10, value, "Kilogram");
}
// Value 4 gives "kgf", the one entry written as a unit symbol. Values from 6 up and negative ones
// give "Newton", which is index 1 and not the first entry.
const char* ForceUnitName(int value) {
  static const char* const names[] = {"MilliNewton", "Newton", "PoundForce", "Poundal", "kgf", "CentiNewton"};
  return FromTable(names, 6, value, "Newton");
}
// The first five entries, from metre to centimetre, stand in the same order as in the area and
// volume tables, so index 1 means the millimetre form in all three.
const char* LengthUnitName(int value) {
  static const char* const names[] = {"Meter", "MilliMeter", "Inch", "Feet", "CentiMeter", "KiloMeter", "Mile", "Micron", "NanoMeter", "Angstrom"};
  return FromTable(names, 10, value, "Meter");
}
// The one table among the length, area and volume ones whose fallback is not its first entry: 0
// gives "SquareMeter", but 5 or -1 gives "SquareMilliMeter".
const char* AreaUnitName(int value) {
  static const char* const names[] = {"SquareMeter", "SquareMilliMeter", "SquareInch", "SquareFeet", "SquareCentiMeter"};
  return FromTable(names, 5, value, "SquareMilliMeter");
}
// Follows the order of the area table, but falls back to the cubic metre: 4 gives
// "CubicCentiMeter" and 5 gives "CubicMeter".
const char* VolumeUnitName(int value) {
  static const char* const names[] = {"CubicMeter", "CubicMilliMeter", "CubicInch", "CubicFeet", "CubicCentiMeter"};
  return FromTable(names, 5, value, "CubicMeter");
}
// Eleven entries, so 10 is the last valid value. The order follows neither the mass nor the volume
// table; an index from one of those means something else here, as 9 gives
// "GramPerCubicCentiMeter".
const char* DensityUnitName(int value) {
  static const char* const names[] = {"KilogramPerCubicMeter", "KilogramPerCubicMilliMeter", "TonnePerCubicMeter", "TonnePerCubicMilliMeter", "PoundsSecondSquaredPerInchFourth", "SlugsPerCubicFeet", "PoundMassperCubicInch", "PoundMassperCubicFoot", "GramPerCubicMilliMeter", "GramPerCubicCentiMeter", "MegaGramPerCubicMilliMeter"};
  return FromTable(names, 11, value, "KilogramPerCubicMeter");
}
// Seven entries, of which 0 is also the fallback. Value 3 gives "KilogramMeterSquared", a million
// times the unit at 0, so a wrong index shows up as a large scale error.
const char* InertiaUnitName(int value) {
  static const char* const names[] = {"KilogramMilliMeterSquared", "PoundMassInchSquared", "PoundForceInchSecondSquared", "KilogramMeterSquared", "PoundMassFeetSquared", "GramMilliMeterSquared", "GramCentiMeterSquared"};
  return FromTable(names, 7, value, "KilogramMilliMeterSquared");
}
// Runs row by row with the inertia table, with one length factor less: index 1 is "PoundMassInch"
// here and "PoundMassInchSquared" there. Keep the two in step when adding a unit.
const char* MassLengthUnitName(int value) {
  static const char* const names[] = {"KilogramMilliMeter", "PoundMassInch", "PoundForceSecondSquared", "KilogramMeter", "PoundMassFeet", "GramMilliMeter", "GramCentiMeter"};
  return FromTable(names, 7, value, "KilogramMilliMeter");
}

// ---- Value-source titles, migration ----
UString PmanUtils::GetUserDefineTitle1() {
  // The titles of the four user-defined value sources are separate options. One that is missing or
  // blank gives an empty title, which the caller has to handle.
  static const UString title = AskTrimmed("QV_MassUserDefinedType1Title");
  return title;
}
UString PmanUtils::GetUserDefineTitle2() {
  static const UString title = AskTrimmed("QV_MassUserDefinedType2Title");
  return title;
}
UString PmanUtils::GetUserDefineTitle3() {
  static const UString title = AskTrimmed("QV_MassUserDefinedType3Title");
  return title;
}
UString PmanUtils::GetUserDefineTitle4() {
  static const UString title = AskTrimmed("QV_MassUserDefinedType4Title");
  return title;
}
bool PmanUtils::IsMigrateOnPartLoad() {
  // Off unless the site turns it on.
  static const bool on = AskLogical("QV_MassUpdateMassPropertiesOnPartLoad");
  return on;
}

// ---- Reference sets ----
std::shared_ptr<MassCDReferenceSet> MassCDReferenceSet::GetInstance() {
  // The lambda fills the list completely before the shared pointer is published, so no caller sees
  // a half-read list. Later calls hand out the same object, and a changed option is not picked up.
  static const std::shared_ptr<MassCDReferenceSet> instance = [] {
    auto made = std::make_shared<MassCDReferenceSet>();
    int count = 0;
    char** strings = nullptr;
    PMAN_ask_string_list("QV_MassReferenceSets", &count, &strings);
    for (int i = 0; i < count; ++i) {
      // A null entry becomes an empty name and stays in the list, so the number of names equals
      // the host's count.
      std::string name = strings[i] ? strings[i] : "";
      // Names are kept in upper case: "Body" becomes "BODY". Whoever compares a part's reference
      // set with them must ignore case or convert too. The cast to unsigned char is needed because
      // toupper is undefined for negative char values.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      made->names_.emplace_back(name);
      // The name has been copied by now, so the host's string can go.
      SM_free(strings[i]);
    }
    // The array is freed after its strings, because it holds the only pointers to them.
    if (strings) SM_free(strings);
    return made;
  }();
  return instance;
}

UStringList PmanUtils::GetReferenceSets() { return MassCDReferenceSet::GetInstance()->GetNames(); }

// Warns about configured names that stand for the entire part or the empty set, which are built-in
// and can't serve as user-defined ones. It only reports: the name stays in the list that
// GetReferenceSets returns.
void PmanUtils::ValidateUserDefinedRefSet() {
  for (const UString& name : GetReferenceSets()) {
    // Goes on to the next name only when this one matches neither built-in set; a match of either
    // kind leads to the warning.
    if (!REFSET_is_name_entire_part_refset_name(name.c_str(), true) && !REFSET_is_name_empty_refset_name(name.c_str())) {
      continue;
    }
    // The message is the mass error's; its table is registered here when the host has not yet.
    Error::InitializeErrorCodes();
    const UString title = System::L10N::Localize("Mass_PmanUtils", "InvalideUserDefinedRefSetWarningTitle",
                                                 "Mass Properties Calculation",
                                                 "Advanced Mass Properties->Update Mass Properties");
    // Decoding the code relies on the table registered just above, so the two steps must keep this
    // order.
    mtWarningDialog(title, UString(ERROR_decode(MASS_ERR_INVALID_USER_DEFINED_REF_SET)), true);
    // Stops at the first bad name, so several of them still bring up a single dialog.
    return;
  }
}

// ---- Aggregates ----
bool PmanUtils::HasSetPartAttribute() {
  // True as soon as one of the seventeen part attribute switches is on. Evaluation stops there, so
  // the remaining options may not have been read yet. A new switch must be added here too, or a
  // site using only that one gets false.
  return SetDensityAttr() || SetMassAttr() || SetWeightAttr() || SetVolumeAttr() || SetAreaAttr() || SetComAttr() || SetFmoiAttr() || SetMoiAttr() || SetMoicAttr() || SetMoisAttr() || SetPoiAttr() || SetPoicAttr() || SetPAxesAttr() || SetPmcAttr() || SetRogAttr() || SetRogcAttr() || SetRogsAttr();
}
bool PmanUtils::HasSetPartExpression() {
  // Asks the expression switches alone; a site that creates only attributes gets false here and
  // true from HasSetPartAttribute.
  return SetDensityExp() || SetMassExp() || SetWeightExp() || SetVolumeExp() || SetAreaExp() || SetComExp() || SetFmoiExp() || SetMoiExp() || SetMoicExp() || SetMoisExp() || SetPoiExp() || SetPoicExp() || SetPAxesExp() || SetPmcExp() || SetRogExp() || SetRogcExp() || SetRogsExp();
}
bool PmanUtils::HasSetRollUpAttribute() {
  // Covers the same seventeen quantities as the part-level test, but from the rolled-up switches.
  return SetRollUpDensityAttr() || SetRollUpMassAttr() || SetRollUpWeightAttr() || SetRollUpVolumeAttr() || SetRollUpAreaAttr() || SetRollUpComAttr() || SetRollUpFmoiAttr() || SetRollUpMoiAttr() || SetRollUpMoicAttr() || SetRollUpMoisAttr() || SetRollUpPoiAttr() || SetRollUpPoicAttr() || SetRollUpPAxesAttr() || SetRollUpPmcAttr() || SetRollUpRogAttr() || SetRollUpRogcAttr() || SetRollUpRogsAttr();
}
bool PmanUtils::HasSetRollUpExpression() {
  return SetRollUpDensityExp() || SetRollUpMassExp() || SetRollUpWeightExp() || SetRollUpVolumeExp() || SetRollUpAreaExp() || SetRollUpComExp() || SetRollUpFmoiExp() || SetRollUpMoiExp() || SetRollUpMoicExp() || SetRollUpMoisExp() || SetRollUpPoiExp() || SetRollUpPoicExp() || SetRollUpPAxesExp() || SetRollUpPmcExp() || SetRollUpRogExp() || SetRollUpRogcExp() || SetRollUpRogsExp();
}
bool PmanUtils::HasSetOtherRollUpAttribute() {
  // Leaves out density, mass, weight, volume, area, centre of mass and the centroidal moments and
  // products of inertia. With only the rolled-up mass switched on, HasSetRollUpAttribute gives
  // true and this gives false.
  return SetRollUpFmoiAttr() || SetRollUpMoiAttr() || SetRollUpMoisAttr() || SetRollUpPoiAttr() || SetRollUpPAxesAttr() || SetRollUpPmcAttr() || SetRollUpRogAttr() || SetRollUpRogcAttr() || SetRollUpRogsAttr();
}
bool PmanUtils::HasSetOtherRollUpExpression() {
  // Must list the same nine quantities as HasSetOtherRollUpAttribute, so that "other" means the
  // same for attributes and expressions.
  return SetRollUpFmoiExp() || SetRollUpMoiExp() || SetRollUpMoisExp() || SetRollUpPoiExp() || SetRollUpPAxesExp() || SetRollUpPmcExp() || SetRollUpRogExp() || SetRollUpRogcExp() || SetRollUpRogsExp();
}

}  // namespace Kora::Mass
