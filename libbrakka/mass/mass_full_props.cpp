// Full mass properties for data management (the stored values, limits, derived properties and
// settings of a part in the host's data-management mass interface) and mass data sets (the values
// of every value type of one object, shared by pointer).
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_structure.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <mass/mass_internal.h>
#include <mass_full_props.h>
#include <mass_utils.h>
#include <massprops.h>

#include <exception>
#include <new>

namespace {

using Kora::Mass::Utils;

bool IsMeaningful(int state) { return state != MASSPR_no_cache && state != MASSPR_unknown && state != MASSPR_out_of_date; }

Kora::UString SourceText(const MASSPR_props_s& v, MASSPR_cache_e state, int origin) {
  return Utils::GetValueSourceString(v.cache_state, state, static_cast<MASSPR_value_type_s>(origin));
}

// Makes a part the root and work part for a scope and restores the saved context on every way out.
class RootPartScope {
 public:
  explicit RootPartScope(tag_t part) : saved_(CONTEXT_ask_root_part_context()) {
    CONTEXT_set_root_and_work_part_quiet(part);
  }
  ~RootPartScope() { CONTEXT_restore_root_part_context_quiet(saved_); }
  RootPartScope(const RootPartScope&) = delete;
  RootPartScope& operator=(const RootPartScope&) = delete;

 private:
  CONTEXT_root_part_context_s saved_;
};

MASSPR_props_s Cleared(MASSPR_value_type_s type) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  set.value_type = type;
  return set;
}

}  // namespace

namespace Kora::Mass {

// ---- FullMassProps ----------------------------------------------------------------------------------

FullMassProps::FullMassProps() = default;
FullMassProps::FullMassProps(const FullMassProps& other) = default;
FullMassProps::~FullMassProps() = default;
FullMassProps& FullMassProps::operator=(const FullMassProps& other) {
  IMassProps::operator=(other);
  return *this;
}

void FullMassProps::SetMassPropSimple(const MASSPR_props_s* v) {
  if (v == nullptr) return;
  m_setState = v->cache_state;
  m_accuracy = v->accuracy;
  m_mass[0] = v->mass[0];
  m_mass[1] = v->mass[1];
  m_massState = v->mass_state;
  m_massSource = SourceText(*v, v->mass_state, v->mass_origin);
  Kora::Part::Unit::TypeRef kernel_mass =
      Kora::Part::Unit::GetGemkorType(Kora::Part::Unit::MeasureRef(Kora::Part::Unit::MEASURE_MASS));
  m_weight = Utils::GetWeightOfMass(kernel_mass, v->mass[0]);
  m_weightState = v->mass_state;
  m_weightSource = m_massSource;
  m_density = v->density;
  m_densityState = v->density_state;
  m_densitySource = SourceText(*v, v->density_state, v->density_origin);
  m_area[0] = v->area[0];
  m_area[1] = v->area[1];
  m_areaState = v->area_state;
  m_areaSource = SourceText(*v, v->area_state, v->area_origin);
  m_volume[0] = v->volume[0];
  m_volume[1] = v->volume[1];
  m_volumeState = v->volume_state;
  m_volumeSource = SourceText(*v, v->volume_state, v->volume_origin);
  for (int k = 0; k < 4; ++k) m_centerOfMass[k] = v->cofm[k];
  m_centerOfMassState = v->cofm_state;
  m_centerOfMassSource = SourceText(*v, v->cofm_state, v->cofm_origin);
  for (int k = 0; k < 7; ++k) m_inertia[k] = v->mofi[k];
  m_inertiaState = v->mofi_state;
  m_inertiaSource = SourceText(*v, v->mofi_state, v->mofi_origin);

  double a[MASSPR_N_OTHER_PROPS];
  double b[MASSPR_N_OTHER_BOUNDS];
  MASSPR_calculate_other_props(v, a, b);
  for (int k = 0; k < 3; ++k) {
    m_firstMoments[k] = a[6 + k];
    m_firstMomentBounds[k] = b[4 + k];
    m_workAxisMoments[k] = a[9 + k];
    m_workAxisMomentBounds[k] = b[7 + k];
    m_workAxisProducts[k] = a[16 + k];
    // Like every other triple of the block, the products are followed by their own bounds.
    m_workAxisProductBounds[k] = b[10 + k];
    m_principalMoments[k] = a[31 + k];
    m_workAxisRadii[k] = a[34 + k];
    m_centroidalRadii[k] = a[37 + k];
  }
  m_sphericalMoment = a[15];
  for (int k = 0; k < 9; ++k) m_principalAxes[k] = a[22 + k];
  m_sphericalRadius = a[40];
}

void FullMassProps::SetLimitation(const MASSPR_limits_s* l) {
  if (l == nullptr) return;
  m_maxMassDefined = l->massStatus[0];
  m_minMassDefined = l->massStatus[1];
  m_maxMass = l->mass[0];
  m_minMass = l->mass[1];
  m_maxDensityDefined = l->densityStatus[0];
  m_minDensityDefined = l->densityStatus[1];
  m_maxDensity = l->density[0];
  m_minDensity = l->density[1];
  m_maxVolumeDefined = l->volumeStatus[0];
  m_minVolumeDefined = l->volumeStatus[1];
  m_maxVolume = l->volume[0];
  m_minVolume = l->volume[1];
  m_maxAreaDefined = l->areaStatus[0];
  m_minAreaDefined = l->areaStatus[1];
  m_maxArea = l->area[0];
  m_minArea = l->area[1];
  // The "any" flags describe this record alone: a limit of an earlier record does not linger.
  m_anyMaxCenterOfMassDefined = false;
  m_anyMinCenterOfMassDefined = false;
  for (int k = 0; k < 3; ++k) {
    m_anyMaxCenterOfMassDefined = m_anyMaxCenterOfMassDefined || l->gravityCenterStatus[k][0];
    m_anyMinCenterOfMassDefined = m_anyMinCenterOfMassDefined || l->gravityCenterStatus[k][1];
    m_maxCenterOfMass[k] = l->gravityCenter[k][0];
    m_minCenterOfMass[k] = l->gravityCenter[k][1];
  }
  m_anyMaxInertiaDefined = false;
  m_anyMinInertiaDefined = false;
  for (int k = 0; k < 6; ++k) {
    m_anyMaxInertiaDefined = m_anyMaxInertiaDefined || l->inertiaStatus[k][0];
    m_anyMinInertiaDefined = m_anyMinInertiaDefined || l->inertiaStatus[k][1];
    m_maxInertia[k] = l->inertia[k][0];
    m_minInertia[k] = l->inertia[k][1];
  }
}

void FullMassProps::SetComponentGroup(const Kora::UString& name) { m_componentGroup = name; }
void FullMassProps::SetReferenceSet(const Kora::UString& name) { m_referenceSet = name; }
void FullMassProps::SetMaxMass(double mass) { m_maxMass = mass; }
void FullMassProps::SetMinMass(double mass) { m_minMass = mass; }
void FullMassProps::SetDefinedMaxMass(double defined) { m_maxMassDefined = defined != 0.0; }
void FullMassProps::SetDefinedMinMass(double defined) { m_minMassDefined = defined != 0.0; }

bool FullMassProps::RetrieveMassPropsFromPart(unsigned int part) {
  if (MACH__checking_level > 0 && !PART_is_part(part)) return false;
  RootPartScope scope(part);
  const tag_t attribute = RM_start_type_cycle_in_part(part, 11);
  if (attribute == NULL_TAG) return false;
  MASSPR_props_s values;
  MASSPR_init_properties(MASSPR_no_cache, &values);
  MASSPR__read_record_values(attribute, &values);
  SetMassPropSimple(&values);
  MASSPR_limits_s limits{};
  const bool has_limits = Utils::GetMassLimitRecord(attribute, &limits);
  if (has_limits) SetLimitation(&limits);
  double minimum = 0.0;
  SetDefinedMinMass(MASSPR_ask_min_wt_lim_attr(part, &minimum));
  SetMinMass(minimum);
  double maximum = 0.0;
  SetDefinedMaxMass(MASSPR_ask_max_wt_lim_attr(part, &maximum));
  SetMaxMass(maximum);
  SetReferenceSet(MASSPR_ask_ref_set_name_of_part(part));
  SetComponentGroup(MASSPR_ask_cset_name_of_part(part));
  return IsMeaningful(m_setState) || IsMeaningful(m_weightState) || IsMeaningful(m_densityState) ||
         IsMeaningful(m_areaState) || IsMeaningful(m_volumeState) || IsMeaningful(m_centerOfMassState) ||
         IsMeaningful(m_inertiaState) || has_limits || m_maxMassDefined || m_minMassDefined;
}

// ---- MassPropDataSet --------------------------------------------------------------------------------

MassPropDataSet::MassPropDataSet(unsigned int tag, bool convert) {
  if (MACH__checking_level != 0 && (tag == NULL_TAG || !TAG_ask_tag_loaded(tag))) {
    ERROR_assertion_failed(__FILE__, __LINE__, "objectTag != NULL_TAG && OM_is_tag_loaded( objectTag)");
  }
  MASSPR_init_exceptions(&m_exceptions);
  for (int i = 0; i < MASSPR_N_VALUE_TYPES; ++i) m_props[i] = Cleared(static_cast<MASSPR_value_type_s>(i));
  try {
    Utils::GetComputedMassProperties(tag, &m_props[0], convert, &m_exceptions, OCC_is_occurrence(tag));
    for (int i = 1; i < MASSPR_N_VALUE_TYPES; ++i) Utils::GetAssignment(tag, &m_props[i], convert);
  } catch (...) {
    MASSPR_free_exceptions(&m_exceptions);
    throw;
  }
}

MassPropDataSet::MassPropDataSet(const MassPropDataSet& other) {
  MASSPR_init_exceptions(&m_exceptions);
  for (int i = 0; i < MASSPR_N_VALUE_TYPES; ++i) MASSPR_copy_properties(&other.m_props[i], &m_props[i]);
}

MassPropDataSet& MassPropDataSet::operator=(const MassPropDataSet& other) {
  if (this == &other) return *this;
  for (int i = 0; i < MASSPR_N_VALUE_TYPES; ++i) MASSPR_copy_properties(&other.m_props[i], &m_props[i]);
  return *this;
}

MassPropDataSet::~MassPropDataSet() { MASSPR_free_exceptions(&m_exceptions); }

MASSPR_props_s* MassPropDataSet::GetMassProp(int type) {
  return type >= 0 && type < MASSPR_N_VALUE_TYPES ? &m_props[type] : nullptr;
}
const MASSPR_props_s* MassPropDataSet::GetMassProp(int type) const {
  return type >= 0 && type < MASSPR_N_VALUE_TYPES ? &m_props[type] : nullptr;
}
MASSPR_props_s* MassPropDataSet::GetMassProp(MASSPR_value_type_s type) { return GetMassProp(static_cast<int>(type)); }
const MASSPR_props_s* MassPropDataSet::GetMassProp(MASSPR_value_type_s type) const {
  return GetMassProp(static_cast<int>(type));
}
MASSPR_props_s* MassPropDataSet::GetComputedMassProp() { return &m_props[MASSPR_value_computed]; }
const MASSPR_props_s* MassPropDataSet::GetComputedMassProp() const { return &m_props[MASSPR_value_computed]; }
double MassPropDataSet::GetAccuracy() const { return m_props[MASSPR_value_computed].accuracy; }

Kora::Memory::SharedPtr<MassPropDataSet> MassPropDataSet::GetMassPropDataSet(unsigned int tag, bool convert) {
  if (!MASSPR__is_mass_properties_object(tag)) return {};
  MassPropDataSet* data = new MassPropDataSet(tag, convert);
  try {
    // The count lives in the host's C++ memory area; the data set is freed with the last reference.
    return Kora::Memory::SharedPtr<MassPropDataSet>(data, std::default_delete<MassPropDataSet>(),
                                                    Kora::Memory::CppAllocator<MassPropDataSet>());
  } catch (const std::exception& e) {
    // The shared pointer's constructor has already destroyed the data set.
    Kora::Error::Severe::Convert(e).Rethrow();
  }
  return {};
}

}  // namespace Kora::Mass
