// The geometry a feature stands for and the features that depend on linked features: the body of a
// feature, the curves of a curve feature, the dependency map of the linked features of a part and
// the source parts of a linked object. They are static members of QueryUtils, which derives from
// this class.
#pragma once

#include <kora/sm.h>
#include <kora/tag.h>

#include <map>
#include <set>

#include "brakka_export.h"

namespace Kora::Assy::Linkra {

using FeatureTagSet = std::set<unsigned int, std::less<unsigned int>, Kora::Memory::SMAlloc<unsigned int>>;
using FeatureDependencyMap = std::map<unsigned int, FeatureTagSet>;

class BRAKKA_EXPORT QueryFeatureGeometry {
 public:
  QueryFeatureGeometry() = delete;

  // The body of a feature (an occurrence stands for its prototype); the tag itself for an object
  // that is no feature record or a feature without a body; 0 for tag 0 and an unloaded feature.
  static unsigned int GetBodyFromFeature(unsigned int tag);
  static bool IsCurveFeature(unsigned int tag);
  // Empties the set, then inserts the curves of a curve feature.
  static void GetCurvesOfCurveFeature(unsigned int tag, FeatureTagSet& curves);
  // For each linked feature of a fully loaded part (each feature, when the environment variable
  // QKII_BROWSER_ALL_FEATURE_DEPENDENCY is set): the features that depend on it, with the entries
  // of those dependants that have dependants in turn. Features of a group stand as their group.
  static FeatureDependencyMap GetFeatureDependencies(const char* part_spec, unsigned int part);
  // The parts of the objects the linked object takes data from.
  static FeatureTagSet GetSourcePartOfLinkedFeature(unsigned int tag);
};

}  // namespace Kora::Assy::Linkra
