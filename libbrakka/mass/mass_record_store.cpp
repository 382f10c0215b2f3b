// The mass record store: the Kora::MASSPR record of a part attribute, part occurrence or solid body,
// which objects carry one, reading it into a value set and handing sets to the writers, cache
// states, versions, asserted values, and the notifications of changed, suppressed and exported solids.
#include <es_solids.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/weight.h>
#include <mass_toggle.h>
#include <massprops.h>

#include <algorithm>
#include <cmath>

#include "mass/mass_internal.h"

using Kora::MASSPR;
using Kora::Mass::FeatureToggleUtils;

namespace {

constexpr int kMassRecordIndex = 1812;  // 32-bit index of the mass record's key in RM__record_type_codes
constexpr double kNoAccuracy = -9999.999;

int RecordKey() { return (&RM__record_type_codes[0][0])[kMassRecordIndex]; }

bool IsLive(tag_t object) { return object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr; }

void TypeOf(tag_t object, int* type, int* subtype) {
  *type = 0;
  *subtype = 0;
  if (IsLive(object)) RM_ask_type_subtype_of_object(object, type, subtype);
}

// The owning part of an object; NULL_TAG for a null or dead tag.
tag_t PartOfObject(tag_t object) { return IsLive(object) ? PART_ask_part_of_object(object) : NULL_TAG; }

bool IsOutsideWorkPart(tag_t object) { return PartOfObject(object) != CONTEXT_ask_work_part(); }

// Slot index of a value type: -1 the legacy set, 0 to 5 a slot.
int SlotOf(MASSPR_value_type_s value_type) {
  const int slot = static_cast<int>(value_type);
  if (slot < -1 || slot >= MASSPR_N_VALUE_TYPES) {
    ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid mass value type %d\n", slot);
  }
  return slot;
}

MASSPR_cache_e StateOf(int value) { return static_cast<MASSPR_cache_e>(value); }

void CopyReals(const double* from, int count, double* out) { std::copy(from, from + count, out); }

// The record's values into the set: the slot of the set's value type when asked for in the new
// regime (value type and origins as the caller set them), else the legacy set with its origins.
// Reads go to the record's members: every walk reads many records, and the attribute accessors
// check each access against the object manager.
void ReadRecord(const MASSPR* record, MASSPR_props_s* props) {
  props->units = MASSPR_units_km;
  props->accuracy = record->acc;
  props->derive_option = record->m_deriveOption;
  const int slot = props->value_type == MASSPR_value_legacy ? -1 : SlotOf(props->value_type);
  if (slot >= 0 && FeatureToggleUtils::IsEnabled()) {
    props->cache_state = StateOf(record->m_ststat[slot]);
    props->density = record->m_density[slot];
    props->density_state = StateOf(record->m_densst[slot]);
    CopyReals(record->m_area + 2 * slot, 2, props->area);
    props->area_state = StateOf(record->m_areast[slot]);
    CopyReals(record->m_volume + 2 * slot, 2, props->volume);
    props->volume_state = StateOf(record->m_volst[slot]);
    CopyReals(record->m_mass + 2 * slot, 2, props->mass);
    props->mass_state = StateOf(record->m_massst[slot]);
    CopyReals(record->m_cofm + 4 * slot, 4, props->cofm);
    props->cofm_state = StateOf(record->m_cofmst[slot]);
    CopyReals(record->m_mofi + 7 * slot, 7, props->mofi);
    props->mofi_state = StateOf(record->m_mofist[slot]);
    return;
  }
  props->cache_state = StateOf(record->ststat);
  props->density = record->densty;
  props->density_state = StateOf(record->densst);
  CopyReals(record->area, 2, props->area);
  props->area_state = StateOf(record->areast);
  CopyReals(record->volume, 2, props->volume);
  props->volume_state = StateOf(record->volst);
  CopyReals(record->mass, 2, props->mass);
  props->mass_state = StateOf(record->massst);
  CopyReals(record->cofm, 4, props->cofm);
  props->cofm_state = StateOf(record->cofmst);
  CopyReals(record->mofi, 7, props->mofi);
  props->mofi_state = StateOf(record->mofist);
  props->mass_origin = record->m_massOrigin;
  props->density_origin = record->m_densityOrigin;
  props->volume_origin = record->m_volumeOrigin;
  props->area_origin = record->m_areaOrigin;
  props->cofm_origin = record->m_gravityCenterOrigin[0];
  props->mofi_origin = record->m_inertiaOrigin[0];
}

// The legacy reader of one quantity: no record, or a quantity the record marks unknown (whose
// values are handed back as zeros).
MASSPR_fail_type_e ReadQuantity(const MASSPR* record, const double* values, int32_t state, int count, double* out) {
  if (record == nullptr) return MASSPR_fail_no_record;
  if (state == MASSPR_unknown) {
    std::fill(out, out + count, 0.0);
    return MASSPR_fail_unknown_value;
  }
  CopyReals(values, count, out);
  return MASSPR_fail_none;
}

void CheckMayCarry(tag_t object, const char* format) {
  if (MACH__checking_level <= 0 || object == NULL_TAG || MASSPR__may_carry_record(object)) return;
  int type = 0;
  int subtype = 0;
  TypeOf(object, &type, &subtype);
  ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, format, object, type, subtype);
}

bool IsSubsetPart(tag_t part) {
  const auto* p = Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId);
  return p != nullptr && p->IsSubset();
}

// Whether the solid notifications leave the object alone: an occurrence, a sleeping entity, or a
// promotion with geometry of its own that lost its home or its base.
bool IgnoredBySolidNotifications(tag_t solid) {
  if (MACH__checking_level > 0) {
    int type = 0;
    int subtype = 0;
    TypeOf(solid, &type, &subtype);
    if (!(type == RM_solid_type && subtype == RM_solid_body_subtype) && type != 208) {
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid solid %u: has type %d, subtype %d\n", solid, type,
                     subtype);
    }
  }
  if (!IsLive(solid) || OCC_is_occurrence(solid)) return true;
  if (RM_is_entity(solid) && RM_ask_sleep_state(solid)) return true;
  return PROM_is_object_a_promotion(solid) && !PROM_is_object_bare(solid) &&
         (PROM_is_object_homeless(solid) || PROM_is_object_floating(solid) || PROM_is_object_dormant(solid));
}

}  // namespace

// ---- Carriers and records ---------------------------------------------------------------------------

bool MASSPR__may_carry_record(tag_t object) {
  int type = 0;
  int subtype = 0;
  TypeOf(object, &type, &subtype);
  return type == RM_part_attribute_type || (type == RM_component_type && subtype == RM_part_occurrence_subtype) ||
         (type == RM_solid_type && subtype == RM_solid_body_subtype);
}

tag_t MASSPR__record_carrier(tag_t object) {
  if (!IsLive(object)) return NULL_TAG;
  if (OCC_is_part_occurrence(object)) return object;
  // A loaded part is its own occurrence part here: both resolve to the part's attribute holder.
  if (PART_is_part(object)) return RM_start_type_cycle_in_part(object, RM_part_attribute_type);
  if (OCC_is_part_reference(object)) return object;
  int type = 0;
  int subtype = 0;
  TypeOf(object, &type, &subtype);
  if (type == RM_part_attribute_type || (type == RM_solid_type && subtype == RM_solid_body_subtype)) return object;
  return NULL_TAG;
}

bool MASSPR__has_record(tag_t object) {
  if (!IsLive(object)) return false;
  const int key = RecordKey();
  return rm503(&object, &key) > 0;
}

MASSPR* MASSPR__ask_record(tag_t object, bool for_writing) {
  // Reading access finds the object record itself, as RM_ask_complex_record's would, in one look-up.
  if (!for_writing) return IsLive(object) ? static_cast<MASSPR*>(RM_find_object_record(object, RecordKey())) : nullptr;
  if (!MASSPR__has_record(object)) return nullptr;
  return static_cast<MASSPR*>(RM_ask_complex_record(object, RecordKey(), 1, RM_access_write));
}

MASSPR_fail_type_e MASSPR__create_record(tag_t object, MASSPR** record) {
  if (object == NULL_TAG) ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "NULL tag given to MASSPR__create_record");
  MASSPR* made = nullptr;
  MASSPR_fail_type_e result = MASSPR_fail_none;
  try {
    if (MASSPR__has_record(object)) {
      made = MASSPR__ask_record(object, true);
      result = MASSPR_fail_record_exists;
    } else {
      const int key = RecordKey();
      int item = 0;
      rm206(&object, &key, &item);
      made = MASSPR__ask_record(object, true);
    }
  } catch (const Kora::Error::Exception& e) {
    // An object the host refuses records to (an entity occurrence): no record is had.
    if (e.ShouldRethrow()) throw;
    e.Report();
    made = nullptr;
    result = MASSPR_fail_no_record;
  }
  if (record != nullptr) *record = made;
  return made == nullptr ? MASSPR_fail_no_record : result;
}

MASSPR_fail_type_e MASSPR__delete_record(tag_t object) {
  if (object == NULL_TAG) ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "NULL tag given to MASSPR__delete_record");
  if (!MASSPR__has_record(object)) return MASSPR_fail_none;
  Kora::Part::ScopedTransientMod transient(PartOfObject(object));
  const int key = RecordKey();
  rm221(&object, &key);
  return MASSPR_fail_none;
}

MASSPR_fail_type_e MASSPR_delete_props(tag_t object) {
  const bool no_limits = std::abs(MASSPR_ask_maximum_limit(object) + 1.0) <= MASSPR_TOLERANCE &&
                         std::abs(MASSPR_ask_minimum_limit(object) + 1.0) <= MASSPR_TOLERANCE;
  if (no_limits) return MASSPR__delete_record(object);
  // The record keeps the limits; its values no longer count.
  MASSPR_set_cache_state(object, MASSPR_out_of_date);
  return MASSPR_fail_none;
}

// ---- Reading ------------------------------------------------------------------------------------------

MASSPR_cache_e MASSPR_ask_cache_state(tag_t object) {
  if (object == NULL_TAG) return MASSPR_no_cache;
  CheckMayCarry(object, "Invalid object %u, type %d, subtype %d\n");
  const MASSPR* record = MASSPR__ask_record(object, false);
  return record == nullptr ? MASSPR_no_cache : StateOf(record->ststat);
}

MASSPR_cache_e MASSPR_ask_cache_state(tag_t object, MASSPR_value_type_s value_type) {
  if (!FeatureToggleUtils::IsEnabled()) return MASSPR_ask_cache_state(object);
  const int slot = SlotOf(value_type);
  const MASSPR* record = MASSPR__ask_record(MASSPR__record_carrier(object), false);
  if (record == nullptr) return MASSPR_no_cache;
  return StateOf(slot < 0 ? record->ststat : record->m_ststat[slot]);
}

MASSPR_version_s MASSPR_ask_version(tag_t object) {
  const MASSPR* record = MASSPR__ask_record(MASSPR__record_carrier(object), false);
  if (record == nullptr) return MASSPR_version_none;
  return static_cast<MASSPR_version_s>(record->m_version);
}

MASSPR_fail_type_e MASSPR_ask_values(tag_t object, MASSPR_props_s* props) {
  CheckMayCarry(object, "Invalid object %u: type %d, subtype %d\n");
  const MASSPR* record = MASSPR__ask_record(object, false);
  if (record == nullptr) {
    MASSPR_init_properties(MASSPR_no_cache, props);
    return MASSPR_fail_no_record;
  }
  ReadRecord(record, props);
  return MASSPR_fail_none;
}

void MASSPR__read_record_slot(tag_t object, MASSPR_props_s* props) {
  const MASSPR* record = MASSPR__ask_record(object, false);
  if (record != nullptr) ReadRecord(record, props);
}

void MASSPR__read_record_values(tag_t object, MASSPR_props_s* props) {
  if (FeatureToggleUtils::IsEnabled()) {
    MASSPR__read_record_slot(object, props);
    return;
  }
  MASSPR_init_properties(MASSPR_no_cache, props);
  props->units = MASSPR_units_km;
  const MASSPR* record = MASSPR__ask_record(object, false);
  if (record != nullptr) {
    props->cache_state = StateOf(record->ststat);
    props->density_state = StateOf(record->densst);
    props->area_state = StateOf(record->areast);
    props->volume_state = StateOf(record->volst);
    props->mass_state = StateOf(record->massst);
    props->cofm_state = StateOf(record->cofmst);
    props->mofi_state = StateOf(record->mofist);
  }
  const auto goes_on = [](MASSPR_fail_type_e r) { return r == MASSPR_fail_none || r == MASSPR_fail_unknown_value; };
  if (record == nullptr) {
    props->accuracy = kNoAccuracy;  // the accuracy reader's answer without a record, which ends the reading
    return;
  }
  props->accuracy = record->acc;
  props->density = record->densty;
  if (!goes_on(ReadQuantity(record, record->area, record->areast, 2, props->area))) return;
  if (!goes_on(ReadQuantity(record, record->volume, record->volst, 2, props->volume))) return;
  if (!goes_on(ReadQuantity(record, record->mass, record->massst, 2, props->mass))) return;
  if (!goes_on(ReadQuantity(record, record->cofm, record->cofmst, 4, props->cofm))) return;
  ReadQuantity(record, record->mofi, record->mofist, 7, props->mofi);
}

// ---- Writing ------------------------------------------------------------------------------------------

bool MASSPR_store_values(tag_t object, MASSPR_props_s* props, bool force) {
  if (MACH__checking_level > 0 && object != NULL_TAG) {
    if (!MASSPR__may_carry_record(object)) ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid object %u\n", object);
    if (props->units != MASSPR_units_km) {
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Attempting to save mass properties data on %u with units %d\n",
                     object, static_cast<int>(props->units));
    }
  }
  if (object == NULL_TAG) return false;
  if (!force && IsOutsideWorkPart(object)) {
    // Augmented data of an occurrence is written into the assembly's view of it wherever it lies.
    const bool augmented =
        OCC_is_part_occurrence(object) && Kora::OCC_part_occurrence::HasAugmentedDataPrototype(object);
    if (!augmented) return false;
  }
  return FeatureToggleUtils::IsEnabled() ? MASSPR__store_typed_values(object, props)
                                         : MASSPR__store_legacy_values(object, props);
}

bool MASSPR_store_values_maybe(tag_t object, MASSPR_props_s* props, bool force) {
  if (object == NULL_TAG) return false;
  if (!force && IsOutsideWorkPart(object)) return false;
  const MASSPR_cache_e stored = MASSPR_ask_cache_state(object, props->value_type);
  bool store = false;
  switch (props->cache_state) {
    case MASSPR_asserted:
      store = true;
      break;
    case MASSPR_inherited:
      store = stored != MASSPR_asserted;
      break;
    case MASSPR_cached:
      switch (stored) {
        case MASSPR_no_cache:
        case MASSPR_out_of_date:
        case MASSPR_inherited:
          store = true;
          break;
        case MASSPR_cached: {
          const MASSPR* record = MASSPR__ask_record(MASSPR__record_carrier(object), false);
          const double stored_accuracy = record != nullptr ? record->acc : 0.0;
          if (MACH__checking_level > 0 && stored_accuracy <= 0.0) {
            ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Could not find accuracy of object %u\n", object);
          }
          store = props->accuracy > stored_accuracy;
          break;
        }
        case MASSPR_asserted:
          store = false;
          break;
        default:
          ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid value %d for MASSPR cache on object %u\n",
                         static_cast<int>(stored), object);
      }
      break;
    case MASSPR_no_cache:
    case MASSPR_out_of_date:
      return false;
    default:
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid value %d for MASSPR props to be copied to %u\n",
                     static_cast<int>(props->cache_state), object);
  }
  if (!store) return false;
  MASSPR* record = nullptr;
  if (MASSPR__create_record(object, &record) == MASSPR_fail_no_record) {
    if (MACH__checking_level > 0) {
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Could not create masspr record on object %u\n", object);
    }
    return false;
  }
  MASSPR_store_values(object, props, force);
  return true;
}

MASSPR_cache_e MASSPR_set_cache_state(tag_t object, MASSPR_cache_e state) {
  return MASSPR_set_cache_state(object, MASSPR_value_legacy, state);
}

MASSPR_cache_e MASSPR_set_cache_state(tag_t object, MASSPR_value_type_s value_type, MASSPR_cache_e state) {
  MASSPR_props_s props;
  MASSPR_init_properties(MASSPR_no_cache, &props);
  props.value_type = value_type;
  MASSPR_ask_values(object, &props);
  props.value_type = value_type;
  const MASSPR_cache_e previous = props.cache_state;
  props.cache_state = state;
  MASSPR_store_values(object, &props, true);
  return previous;
}

MASSPR_cache_e MASSPR_set_cache_state_only(tag_t object, MASSPR_value_type_s value_type, MASSPR_cache_e state) {
  if (object == NULL_TAG) return MASSPR_no_cache;
  const int slot = SlotOf(value_type);
  // A record that holds the state and the version already is left as it is (an establish of an
  // unchanged assembly rewrites nothing, so marks nothing modified).
  if (const MASSPR* held = MASSPR__ask_record(object, false);
      held != nullptr && held->m_version == MASSPR_version_typed && (slot < 0 ? held->ststat : held->m_ststat[slot]) == state) {
    return state;
  }
  MASSPR* record = nullptr;
  if (MASSPR__create_record(object, &record) == MASSPR_fail_no_record || record == nullptr) return MASSPR_no_cache;
  if (slot < 0) {
    OM_set_int(record, MASSPR::ststatAttId, state);
  } else {
    OM_set_int_elem(record, MASSPR::m_ststatAttId, slot, state);
  }
  OM_set_int(record, MASSPR::m_versionAttId, MASSPR_version_typed);
  return state;
}

bool MASSPR__set_version(tag_t object, MASSPR_version_s version) {
  MASSPR* record = MASSPR__ask_record(MASSPR__record_carrier(object), true);
  if (record == nullptr) return false;
  OM_set_int(record, MASSPR::m_versionAttId, version);
  return true;
}

// ---- Assertions -------------------------------------------------------------------------------------------

void MASSPR_place_assertions_on_objects(int count, const tag_t* objects, MASSPR_props_s* props, bool convert,
                                        bool force) {
  MASSPR_props_s set = *props;
  if (convert) MASSPR_convert_units(props, MASSPR_units_km, &set, NULL_TAG);
  for (int i = 0; i < count; ++i) {
    const tag_t object = objects[i];
    if (!IsLive(object)) continue;
    if (PART_is_part(object)) {
      if (RTENV_ask_cpd_active() && IsSubsetPart(object)) {
        ERROR_raise(MASSPR_STORE_SOURCE, __LINE__, WEIGHT_ERR_SUBSET_DISABLED,
                    "Asserting weight on a subset is disabled");
      }
      if (MACH__checking_level > 0 && set.cache_state == MASSPR_inherited) {
        ERROR_assertion_failed(MASSPR_STORE_SOURCE, __LINE__, "props->cache_state != MASSPR_inherited");
      }
      MASSPR_store_part_values(object, &set, force);
      continue;
    }
    if (OCC_is_part_occurrence(object)) {
      if (RTENV_ask_cpd_active() && IsSubsetPart(PartOfObject(object))) {
        ERROR_raise(MASSPR_STORE_SOURCE, __LINE__, WEIGHT_ERR_SUBSET_DISABLED,
                    "Asserting weight on a subset is disabled");
      }
      if (set.cache_state == MASSPR_inherited && MASSPR_ask_cache_state(object, set.value_type) == MASSPR_asserted) {
        continue;
      }
      // The set is given in the assembly's frame; the occurrence keeps it in its own axes.
      double matrix[16];
      double inverse[16];
      OCC_ask_ps_xform_of_part_occ(object, matrix);
      if (!OCC_invert_transform(matrix, inverse)) {
        // A damaged placement has no own axes to keep the values in.
        ERROR_lprintf("Mass assertion on part occurrence %u skipped: its transform is singular\n", object);
        continue;
      }
      MASSPR_props_s local = set;
      MASSPR_transform_properties(inverse, &local);
      MASSPR_store_values(object, &local, force);
      continue;
    }
    int type = 0;
    int subtype = 0;
    TypeOf(object, &type, &subtype);
    if (OCC_is_part_reference(object) || type == RM_part_attribute_type ||
        (type == RM_solid_type && subtype == RM_solid_body_subtype)) {
      MASSPR_store_values(object, &set, force);
    }
  }
}

void MASSPR_place_assertions_on_objects(int count, const tag_t* objects, MASSPR_props_s* props, bool force) {
  MASSPR_place_assertions_on_objects(count, objects, props, true, force);
}

void MASSPR_place_assertions(const Kora::OM::Set* objects, MASSPR_props_s* props, bool force) {
  int count = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(objects, &count, &tags);
  try {
    MASSPR_place_assertions_on_objects(count, tags, props, force);
  } catch (...) {
    SM_free(tags);
    throw;
  }
  SM_free(tags);
}

// ---- Solids ----------------------------------------------------------------------------------------------

bool MASSPR__solid_in_mass_ref_set(tag_t solid) {
  tag_t object = solid;
  if (MASSPR__is_live_promotion(object)) {
    // A chain of promotions ends at a body of a part of its own; the bound only guards damage.
    for (int hops = 0; hops < 64 && IsLive(object) && PROM_is_object_a_promotion(object); ++hops) {
      object = PROM_is_object_bare(object) ? PROM_ask_base_of_promotion(object) : PROM_ask_base_of_pto(object);
    }
  }
  const tag_t part = PartOfObject(object);
  if (part == NULL_TAG) return false;
  const tag_t holder = PART_find_part_attribute(part);
  if (holder == NULL_TAG || !TAG_ask_tag_loaded(holder)) return false;
  bool whole_part = false;
  const tag_t ref_set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  if (whole_part) return true;
  if (!TAG_ask_tag_loaded(object)) return false;
  return ref_set != NULL_TAG && OCC_ref_set_member(ref_set, object);
}

bool MASSPR__solid_counts_for_part(tag_t solid) {
  return !ES_solid_is_a_sheet_body(solid) && MASSPR__solid_in_mass_ref_set(solid);
}

void MASSPR_solid_changed(tag_t solid) {
  if (IgnoredBySolidNotifications(solid)) return;
  const bool counts = MASSPR__solid_counts_for_part(solid);
  MASSPR__delete_record(solid);
  if (counts) MASSPR_part_changed(PartOfObject(solid));
}

void MASSPR_solid_suppressed(tag_t solid) {
  if (IgnoredBySolidNotifications(solid)) return;
  const bool in_ref_set = MASSPR__solid_in_mass_ref_set(solid);
  MASSPR__delete_record(solid);
  if (in_ref_set) MASSPR_part_changed(PartOfObject(solid));
}

void MASSPR_solid_exported(tag_t source, tag_t exported) {
  if (IsLive(source) && PROM_is_object_a_promotion(source) && IsLive(exported)) MASSPR__delete_record(exported);
}
