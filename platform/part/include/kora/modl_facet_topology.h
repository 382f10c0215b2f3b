// Facetted (mesh) topology as the modelling utilities tell it: a kernel body, face or edge made of
// the edges that the host's facet-body code marked facetted (kora/facet_edges.h).
#pragma once

#include <map>
#include <memory>

namespace Kora::ModlUtils {

// True for a marked edge, and for a body or face that has edges, all of them marked. False for
// any other entity, for 0, and for a tag the kernel does not know.
bool IsTopologyFacetted(int topol);
// True for a kernel body that has facet geometry: an edge marked facetted. False for any other
// entity, for 0, and for a tag the kernel does not know.
bool IsBodyFacetted(int body);

// How exact topology is facetted: the largest distance of a facet from the exact surface (model
// units, made kernel units with the process-wide factor) and the largest angle between the normals
// at a facet's corners (degrees). Made by the factory, filled by FillOptionData.
struct CurvyToQGMOptionData {
  double chord_tolerance = 0.0;
  double angle_tolerance = 0.0;
};
namespace CurvyToQGMOptionDataFactory {
std::unique_ptr<CurvyToQGMOptionData> Create();
}
// Fills the data from two values in the order the modelling preferences give them: the chord
// tolerance, then the angle tolerance. A value that is not positive keeps the default (0.01 mm and
// 15 degrees).
void FillOptionData(CurvyToQGMOptionData* data, double chord_tolerance, double angle_tolerance);

// Keeps, for exact bodies and faces of a query, the facetted bodies that stand for them: made on
// the first ask (their edges marked facetted), kept while the librarian lives and deleted with it.
class MultiBodyCurvyToTessaricMapLibrarian {
 public:
  explicit MultiBodyCurvyToTessaricMapLibrarian(const CurvyToQGMOptionData& options);
  ~MultiBodyCurvyToTessaricMapLibrarian();
  MultiBodyCurvyToTessaricMapLibrarian(const MultiBodyCurvyToTessaricMapLibrarian&) = delete;
  MultiBodyCurvyToTessaricMapLibrarian& operator=(const MultiBodyCurvyToTessaricMapLibrarian&) = delete;
  // The facetted body equivalent to the exact body or face (a face as a sheet of its own); the
  // topology itself when it is facetted already; 0 for other topology and when the kernel cannot
  // facet it.
  int AskEquivalentTessaricTopol(int topol);
  // How many facetted bodies the librarian has made (tests).
  int AskMadeCount() const { return static_cast<int>(made_.size()); }

 private:
  CurvyToQGMOptionData options_;
  std::map<int, int> made_;  // exact body or face, its facetted body
};

}  // namespace Kora::ModlUtils
