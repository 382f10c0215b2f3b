// Assigned mass values: reading an assigned set back from its value-type slot, storing and removing
// assignments, and completing mass, density and volume of the in-use set when some of them come
// from assigned sets.
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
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

bool IsSlot(int value_type) { return value_type >= 0 && value_type < MASSPR_N_VALUE_TYPES; }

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
  if (props == nullptr || !IsSlot(props->value_type)) return;
  const tag_t holder = GetMassContainer(tag, false);
  if (holder == NULL_TAG || !MASSPR__has_record(holder)) return;
  // The record store reads the slot (the legacy regime keeps one set, which stands for every slot).
  MASSPR_props_s slot;
  MASSPR_init_properties(MASSPR_no_cache, &slot);
  slot.value_type = props->value_type;
  if (MASSPR_ask_values(holder, &slot) != MASSPR_fail_none) return;
  // The slot's states and values and the shared derive option; the accuracy, units and origins
  // stay as the caller set them.
  props->cache_state = slot.cache_state;
  props->mass_state = slot.mass_state;
  props->density_state = slot.density_state;
  props->volume_state = slot.volume_state;
  props->area_state = slot.area_state;
  props->cofm_state = slot.cofm_state;
  props->mofi_state = slot.mofi_state;
  props->density = slot.density;
  for (int k = 0; k < 2; ++k) {
    props->mass[k] = slot.mass[k];
    props->volume[k] = slot.volume[k];
    props->area[k] = slot.area[k];
  }
  for (int k = 0; k < 4; ++k) props->cofm[k] = slot.cofm[k];
  for (int k = 0; k < 7; ++k) props->mofi[k] = slot.mofi[k];
  props->derive_option = slot.derive_option;
  if (OCC_is_part_occurrence(holder) && props->cache_state != MASSPR_no_cache &&
      props->cache_state != MASSPR_inherited) {
    double matrix[16];
    OCC_ask_qg_xform_of_part_occ(holder, matrix);
    MASSPR_transform_properties(matrix, props);
  }
  if (convert) ConvertMassPropertiesUnits(props, true);
}

void Utils::SetAssignment(int count, unsigned int* tags, MASSPR_props_s* props) {
  if (tags == nullptr || props == nullptr) return;
  for (int i = 0; i < count; ++i) {
    tag_t holder = GetMassContainer(tags[i], true);
    if (holder == NULL_TAG) continue;
    MASSPR_place_assertions_on_objects(1, &holder, props, false, true);
    UpdateDerivedValue(tags[i], holder, props);
  }
}

void Utils::RemoveAssignment(int count, unsigned int* tags, MASSPR_value_type_s type) {
  if (tags == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const tag_t holder = GetMassContainer(tags[i], true);
    if (holder == NULL_TAG) continue;
    RemoveAssignmentRecord(holder, type);
    MASSPR__raise_cache_invalidated(tags[i]);
  }
}

void Utils::RemoveAssignmentRecord(unsigned int container, MASSPR_value_type_s type) {
  if (container == NULL_TAG || !IsSlot(type) || !MASSPR__has_record(container)) return;
  Kora::MASSPR* record = MASSPR__ask_record(container, true);
  if (record == nullptr) return;
  // The origins stay: a source may name the cleared slot until the sources are refreshed.
  const int t = type;
  for (const Kora::OM::AttributeId& state :
       {Kora::MASSPR::m_ststatAttId, Kora::MASSPR::m_massstAttId, Kora::MASSPR::m_densstAttId,
        Kora::MASSPR::m_volstAttId, Kora::MASSPR::m_areastAttId, Kora::MASSPR::m_cofmstAttId,
        Kora::MASSPR::m_mofistAttId}) {
    OM_set_int_elem(record, state, t, MASSPR_no_cache);
  }
  OM_set_real_elem(record, Kora::MASSPR::m_densityAttId, t, 0.0);
  for (int k = 0; k < 2; ++k) {
    OM_set_real_elem(record, Kora::MASSPR::m_massAttId, 2 * t + k, 0.0);
    OM_set_real_elem(record, Kora::MASSPR::m_volumeAttId, 2 * t + k, 0.0);
    OM_set_real_elem(record, Kora::MASSPR::m_areaAttId, 2 * t + k, 0.0);
  }
  for (int k = 0; k < 4; ++k) OM_set_real_elem(record, Kora::MASSPR::m_cofmAttId, 4 * t + k, 0.0);
  for (int k = 0; k < 7; ++k) OM_set_real_elem(record, Kora::MASSPR::m_mofiAttId, 7 * t + k, 0.0);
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
  // An occurrence's values are read in the assembly's frame; its record keeps them in its own axes.
  if (OCC_is_part_occurrence(container) && in_use.cache_state != MASSPR_no_cache) {
    double matrix[16];
    double inverse[16];
    OCC_ask_ps_xform_of_part_occ(container, matrix);
    if (!OCC_invert_transform(matrix, inverse)) return;
    MASSPR_transform_properties(inverse, &in_use);
  }
  MASSPR_store_values(container, &in_use, true);
}

}  // namespace Kora::Mass
