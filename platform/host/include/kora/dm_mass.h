// The data-management integration's mass interface: the fields a mass implementation fills
// from a part (stored values with their states and value-source texts, weight, limits, derived
// properties, reference set and component group), and the in-memory store of what was
// published for each part.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <map>

namespace Kora::DataManagement {

class IMassProps {
 public:
  IMassProps() = default;
  IMassProps(const IMassProps&) = default;
  IMassProps& operator=(const IMassProps&) = default;
  virtual ~IMassProps() = default;
  // Fills the fields from the part; true when the part holds mass data. The base fills nothing.
  virtual bool RetrieveMassPropsFromPart(unsigned int part);

  // In declared order. States are MASSPR_cache_e values.
  int m_setState = 0;
  double m_accuracy = 0.0;
  double m_mass[2] = {0.0, 0.0};  // value and bound
  int m_massState = 0;
  UString m_massSource;
  double m_weight = 0.0;
  int m_weightState = 0;
  UString m_weightSource;
  double m_density = 0.0;
  int m_densityState = 0;
  UString m_densitySource;
  double m_area[2] = {0.0, 0.0};
  int m_areaState = 0;
  UString m_areaSource;
  double m_volume[2] = {0.0, 0.0};
  int m_volumeState = 0;
  UString m_volumeSource;
  double m_centerOfMass[4] = {0.0, 0.0, 0.0, 0.0};  // x, y, z and the bound
  int m_centerOfMassState = 0;
  UString m_centerOfMassSource;
  double m_inertia[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // Ixx, Iyy, Izz, Ixy, Ixz, Iyz and the bound
  int m_inertiaState = 0;
  UString m_inertiaSource;
  bool m_maxMassDefined = false, m_minMassDefined = false;
  double m_maxMass = 0.0, m_minMass = 0.0;
  bool m_maxDensityDefined = false, m_minDensityDefined = false;
  double m_maxDensity = 0.0, m_minDensity = 0.0;
  bool m_maxVolumeDefined = false, m_minVolumeDefined = false;
  double m_maxVolume = 0.0, m_minVolume = 0.0;
  bool m_maxAreaDefined = false, m_minAreaDefined = false;
  double m_maxArea = 0.0, m_minArea = 0.0;
  bool m_anyMaxCenterOfMassDefined = false, m_anyMinCenterOfMassDefined = false;
  double m_maxCenterOfMass[3] = {0.0, 0.0, 0.0}, m_minCenterOfMass[3] = {0.0, 0.0, 0.0};
  bool m_anyMaxInertiaDefined = false, m_anyMinInertiaDefined = false;
  double m_maxInertia[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, m_minInertia[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double m_firstMoments[3] = {0.0, 0.0, 0.0};
  double m_firstMomentBounds[3] = {0.0, 0.0, 0.0};
  double m_workAxisMoments[3] = {0.0, 0.0, 0.0};
  double m_workAxisMomentBounds[3] = {0.0, 0.0, 0.0};
  double m_sphericalMoment = 0.0;
  double m_workAxisProducts[3] = {0.0, 0.0, 0.0};
  double m_workAxisProductBounds[3] = {0.0, 0.0, 0.0};
  double m_principalAxes[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double m_principalMoments[3] = {0.0, 0.0, 0.0};
  double m_workAxisRadii[3] = {0.0, 0.0, 0.0};
  double m_centroidalRadii[3] = {0.0, 0.0, 0.0};
  double m_sphericalRadius = 0.0;
  UString m_referenceSet;
  UString m_componentGroup;
};

// What the integration published to data management, per part.
class MassPropsStore {
 public:
  // Asks the implementation for the part's mass properties; when it answers true, keeps a copy of
  // its fields as the part's published properties (replacing earlier ones) and answers true.
  static bool Publish(IMassProps& props, tag_t part);
  // The published properties of a part, or null.
  static const IMassProps* Find(tag_t part);
  static int Count();
  static void Clear();
};

}  // namespace Kora::DataManagement
