// Assigned mass values: reading an assigned set back from its value-type slot, and completing mass,
// density and volume of the in-use set when some of them come from assigned sets.
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

namespace {

// Given states that carry a value count as asserted; the others as nothing.
void NormaliseGivenState(MASSPR_cache_e* state) {
  if (*state == MASSPR_no_cache || *state == MASSPR_unknown || *state == MASSPR_out_of_date) {
    *state = MASSPR_no_cache;
  } else {
    *state = MASSPR_asserted;
  }
}

double Quotient(double a, double b) { return b > 0.0 ? a / b : 0.0; }

// A scope holding an initialised exceptions list.
class Exceptions {
 public:
  Exceptions() { MASSPR_init_exceptions(&list_); }
  ~Exceptions() { MASSPR_free_exceptions(&list_); }
  Exceptions(const Exceptions&) = delete;
  Exceptions& operator=(const Exceptions&) = delete;
  QF_WEIGHT_exceptions_s* get() { return &list_; }

 private:
  QF_WEIGHT_exceptions_s list_;
};

}  // namespace

namespace Kora::Mass {

void Utils::GetAssignment(unsigned int tag, MASSPR_props_s* props, bool convert) {
  if (props->value_type == MASSPR_value_legacy) return;
  const tag_t holder = GetMassContainer(tag, false);
  if (holder == NULL_TAG || !MASSPR__has_record(holder)) return;
  MASSPR_props_s slot;
  MASSPR_init_properties(MASSPR_no_cache, &slot);
  slot.value_type = props->value_type;
  if (MASSPR_ask_values(holder, &slot) == MASSPR_fail_no_record) return;
  // Everything of the slot but its accuracy.
  const double accuracy = props->accuracy;
  const MASSPR_value_type_s value_type = props->value_type;
  *props = slot;
  props->accuracy = accuracy;
  props->value_type = value_type;
  if (OCC_is_part_occurrence(holder) && props->cache_state != MASSPR_no_cache &&
      props->cache_state != MASSPR_inherited) {
    double matrix[16];
    OCC_ask_qg_xform_of_part_occ(holder, matrix);
    MASSPR_transform_properties(matrix, props);
  }
  if (convert) ConvertMassPropertiesUnits(props, true);
}

void Utils::UpdateDerivedValue(unsigned int tag, unsigned int container, MASSPR_props_s* given) {
  if (tag == NULL_TAG || container == NULL_TAG || given == nullptr) return;
  Kora::MASSPR* record = MASSPR__ask_record(container, true);
  if (record == nullptr || record->ststat != MASSPR_asserted) return;
  const int type = given->value_type;
  if (record->m_densityOrigin == type) OM_set_real(record, Kora::MASSPR::denstyAttId, given->density);
  for (int k = 0; k < 2; ++k) {
    if (record->m_volumeOrigin == type) OM_set_real_elem(record, Kora::MASSPR::volumeAttId, k, given->volume[k]);
    if (record->m_massOrigin == type) OM_set_real_elem(record, Kora::MASSPR::massAttId, k, given->mass[k]);
  }
  Exceptions exceptions;
  MASSPR_props_s in_use;
  MASSPR_init_properties(MASSPR_no_cache, &in_use);
  if (!GetComputedMassProperties(tag, &in_use, false, exceptions.get(), false)) return;
  const int mo = record->m_massOrigin, d_o = record->m_densityOrigin, vo = record->m_volumeOrigin;
  const int option = record->m_deriveOption;
  if (mo > 0 && d_o == 0 && vo == 0) {
    NormaliseGivenState(&in_use.mass_state);
    if (in_use.mass_state == MASSPR_asserted) {
      if (option == 6) {
        in_use.density = Quotient(in_use.mass[0], in_use.volume[0]);
        in_use.density_state = MASSPR_implied;
      } else {
        in_use.volume[0] = Quotient(in_use.mass[0], in_use.density);
        in_use.volume_state = MASSPR_implied;
      }
    }
  } else if (mo > 0 && d_o > 0 && vo == 0) {
    NormaliseGivenState(&in_use.mass_state);
    NormaliseGivenState(&in_use.density_state);
    if (in_use.mass_state == MASSPR_asserted && in_use.density_state == MASSPR_asserted) {
      in_use.volume[0] = Quotient(in_use.mass[0], in_use.density);
      in_use.volume_state = MASSPR_implied;
    }
  } else if (mo == 0 && d_o > 0 && vo > 0) {
    NormaliseGivenState(&in_use.density_state);
    NormaliseGivenState(&in_use.volume_state);
    if (in_use.density_state == MASSPR_asserted && in_use.volume_state == MASSPR_asserted) {
      in_use.mass[0] = in_use.volume[0] * in_use.density;
      in_use.mass_state = MASSPR_implied;
    }
  } else if (mo > 0 && d_o == 0 && vo > 0) {
    NormaliseGivenState(&in_use.mass_state);
    NormaliseGivenState(&in_use.volume_state);
    if (in_use.mass_state == MASSPR_asserted && in_use.volume_state == MASSPR_asserted) {
      in_use.density = Quotient(in_use.mass[0], in_use.volume[0]);
      in_use.density_state = MASSPR_implied;
    }
  } else if (d_o > 0 && mo == 0 && vo == 0) {
    NormaliseGivenState(&in_use.density_state);
    if (in_use.density_state == MASSPR_asserted) {
      if (option == 3) {
        in_use.volume[0] = Quotient(in_use.mass[0], in_use.density);
        in_use.volume_state = MASSPR_implied;
      } else {
        in_use.mass[0] = in_use.volume[0] * in_use.density;
        in_use.mass_state = MASSPR_implied;
      }
    }
  } else if (vo > 0 && mo == 0 && d_o == 0) {
    NormaliseGivenState(&in_use.volume_state);
    if (in_use.volume_state == MASSPR_asserted) {
      if (option == 5) {
        in_use.density = Quotient(in_use.mass[0], in_use.volume[0]);
        in_use.density_state = MASSPR_implied;
      } else {
        in_use.mass[0] = in_use.volume[0] * in_use.density;
        in_use.mass_state = MASSPR_implied;
      }
    }
  }
  MASSPR_store_values(container, &in_use, true);
}

}  // namespace Kora::Mass
