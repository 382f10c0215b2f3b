// Support of the record store, writer, settings and notification tests.
#include "mass_store_support.h"

#include <kora/occ.h>

#include <cmath>
#include <numbers>

namespace mass_store_test {

// Places the same child once for each placement, naming the components C1, C2 and so on. The
// answer lists all children under the assembly's root, so components added by an earlier call are
// in it too.
std::vector<tag_t> AddComponents(tag_t assembly, tag_t child, const std::vector<Placement>& placements) {
  int n = 0;
  for (const Placement& p : placements) {
    const double a = p.degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Row-major, with the translation in the fourth column and a counterclockwise turn about z: at
    // 90 degrees c = 0 and s = 1, so the child's x axis points along the assembly's y axis.
    const double matrix[16] = {c, -s, 0, p.x, s, c, 0, p.y, 0, 0, 1, p.z, 0, 0, 0, 1};
    ASSY_create_component(assembly, child, ("C" + std::to_string(++n)).c_str(), matrix, "");
  }
  return OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
}

void PublishEverything() {
  // {customer-default stem, alias}
  const std::pair<const char*, const char*> stems[] = {
      {"Density", "Density_x"},
      {"Mass", "Mass_x"},
      {"Weight", "Weight_x"},
      {"Volume", "Volume_x"},
      {"Area", "Area_x"},
      {"CenterOfMass", "Com_x"},
      {"FirstMomentsOfInertia", "Fmoi_x"},
      {"MomentOfInertia", "Moi_x"},
      {"MomentOfInertiaCentroidal", "Moic_x"},
      {"MomentOfInertiaSpherical", "Mois_x"},
      {"ProductOfInertia", "Poi_x"},
      {"ProductOfInertiaCentroidal", "Poic_x"},
      {"PrincipalAxes", "PAxes_x"},
      {"PrincipalMoment", "Pmc_x"},
      {"RadiiOfGyration", "Rog_x"},
      {"RadiiOfGyrationCentroidal", "Rogc_x"},
      {"RadiusOfGyrationSpherical", "Rogs_x"},
  };
  // The stem is put into three default names. "Mass" sets QV_MassPartAttributeTitleAlias to
  // "Mass_x", and QV_CreateMassPartAttribute and QV_CreateMassPartExpression to "1".
  for (const auto& [stem, alias] : stems) {
    const std::string s = stem;
    PMAN_set_builtin(("QV_" + s + "PartAttributeTitleAlias").c_str(), alias);
    PMAN_set_builtin(("QV_Create" + s + "PartAttribute").c_str(), "1");
    PMAN_set_builtin(("QV_Create" + s + "PartExpression").c_str(), "1");
  }
}

}  // namespace mass_store_test
