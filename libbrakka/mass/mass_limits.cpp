// Mass limits of objects: the maximum and minimum of thirteen quantities with their status flags,
// read from and written to the mass record of an object's record holder.
#include <kora/masspr_record.h>
#include <kora/om.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

namespace {

using Kora::MASSPR;

// Copies one limit: its status always, its value only when the status is set, so that an unset
// limit keeps what the caller put there.
bool ReadLimit(int32_t status, double value, bool* status_out, double* value_out) {
  *status_out = status != 0;
  if (*status_out) *value_out = value;
  return *status_out;
}

}  // namespace

bool MASSPR__read_limit_record(tag_t container, MASSPR_limits_s* limits) {
  if (container == NULL_TAG || limits == nullptr || !MASSPR__has_record(container)) return false;
  const MASSPR* record = MASSPR__ask_record(container, false);
  if (record == nullptr) return false;
  bool any = false;
  for (int k = 0; k < 2; ++k) {  // the maximum, then the minimum
    any |= ReadLimit(record->m_massLimitStatus[k], k == 0 ? record->maxms : record->minms, &limits->massStatus[k],
                     &limits->mass[k]);
    any |= ReadLimit(record->m_densityLimitStatus[k], record->m_densityLimit[k], &limits->densityStatus[k],
                     &limits->density[k]);
    any |= ReadLimit(record->m_volumeLimitStatus[k], record->m_volumeLimit[k], &limits->volumeStatus[k],
                     &limits->volume[k]);
    any |= ReadLimit(record->m_areaLimitStatus[k], record->m_areaLimit[k], &limits->areaStatus[k], &limits->area[k]);
    for (int i = 0; i < 3; ++i) {
      any |= ReadLimit(record->m_gravityCenterLimitStatus[2 * i + k], record->m_gravityCenterLimit[2 * i + k],
                       &limits->gravityCenterStatus[i][k], &limits->gravityCenter[i][k]);
    }
    for (int i = 0; i < 6; ++i) {
      any |= ReadLimit(record->m_inertiaLimitStatus[2 * i + k], record->m_inertiaLimit[2 * i + k],
                       &limits->inertiaStatus[i][k], &limits->inertia[i][k]);
    }
  }
  return any;
}

namespace Kora::Mass {

void Utils::GetMassLimits(unsigned int tag, MASSPR_limits_s* limits, bool convert) {
  if (limits == nullptr) return;
  const tag_t container = GetMassContainer(tag, false);
  if (container == NULL_TAG) return;
  GetMassLimitRecord(container, limits);
  if (convert) ConvertMassLimitUnits(limits, true);
}

void Utils::SetMassLimits(int count, unsigned int* tags, MASSPR_limits_s* limits) {
  if (limits == nullptr || tags == nullptr) return;
  // The caller's record stays in the units it gave; only the copy written is in base units.
  MASSPR_limits_s base = *limits;
  ConvertMassLimitUnits(&base, false);
  for (int i = 0; i < count; ++i) {
    const tag_t container = GetMassContainer(tags[i], true);
    if (container == NULL_TAG) continue;
    SetMassLimitRecord(container, &base);
    MASSPR__raise_weight_limits_set(tags[i]);
  }
}

bool Utils::GetMassLimitRecord(unsigned int container, MASSPR_limits_s* limits) {
  return MASSPR__read_limit_record(container, limits);
}

void Utils::SetMassLimitRecord(unsigned int container, MASSPR_limits_s* limits) {
  if (container == NULL_TAG || limits == nullptr) return;
  MASSPR* record = nullptr;
  const MASSPR_fail_type_e made = MASSPR__create_record(container, &record);
  if (made != MASSPR_fail_none && made != MASSPR_fail_record_exists) return;
  record = MASSPR__ask_record(container, true);
  if (record == nullptr) return;
  // The mass limits are the weight limits the legacy regime reads.
  OM_set_real(record, MASSPR::maxmsAttId, limits->mass[0]);
  OM_set_real(record, MASSPR::minmsAttId, limits->mass[1]);
  // Every status and value is written, set or not.
  for (int k = 0; k < 2; ++k) {
    OM_set_int_elem(record, MASSPR::m_massLimitStatusAttId, k, limits->massStatus[k] ? 1 : 0);
    OM_set_int_elem(record, MASSPR::m_densityLimitStatusAttId, k, limits->densityStatus[k] ? 1 : 0);
    OM_set_int_elem(record, MASSPR::m_volumeLimitStatusAttId, k, limits->volumeStatus[k] ? 1 : 0);
    OM_set_int_elem(record, MASSPR::m_areaLimitStatusAttId, k, limits->areaStatus[k] ? 1 : 0);
    OM_set_real_elem(record, MASSPR::m_densityLimitAttId, k, limits->density[k]);
    OM_set_real_elem(record, MASSPR::m_volumeLimitAttId, k, limits->volume[k]);
    OM_set_real_elem(record, MASSPR::m_areaLimitAttId, k, limits->area[k]);
    for (int i = 0; i < 3; ++i) {
      OM_set_int_elem(record, MASSPR::m_gravityCenterLimitStatusAttId, 2 * i + k,
                      limits->gravityCenterStatus[i][k] ? 1 : 0);
      OM_set_real_elem(record, MASSPR::m_gravityCenterLimitAttId, 2 * i + k, limits->gravityCenter[i][k]);
    }
    for (int i = 0; i < 6; ++i) {
      OM_set_int_elem(record, MASSPR::m_inertiaLimitStatusAttId, 2 * i + k, limits->inertiaStatus[i][k] ? 1 : 0);
      OM_set_real_elem(record, MASSPR::m_inertiaLimitAttId, 2 * i + k, limits->inertia[i][k]);
    }
  }
  // Limits belong to the typed record; a legacy record that keeps its reference set stays marked.
  if (record->m_version != MASSPR_version_legacy_ref_set) {
    OM_set_int(record, MASSPR::m_versionAttId, MASSPR_version_typed);
  }
}

}  // namespace Kora::Mass
