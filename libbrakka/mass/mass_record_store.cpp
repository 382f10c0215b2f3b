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
#include <kora/rm_object_records.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/weight.h>
#include <mass_toggle.h>
#include <massprops.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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

// What the records of objects were found to be: the record an object carries, its record carrier
// and the record that carrier carries. A walk over an assembly asks the same few records over and
// over (each occurrence its own, its part's and its part reference's, for versions, cache states,
// values and limits), and the host finds each through the object's classes, its part and its record
// index. Derived state only: a find is kept while the host's record generation is unchanged (no
// record came or went: made, deleted, undone, read from a file, unloaded), a carrier while it
// lives; what a record holds is always read from the record.
class RecordFinds {
 public:
  struct Found {
    tag_t object = NULL_TAG;
    tag_t carrier = NULL_TAG;  // NULL_TAG: not found yet (an object without carrier is asked again)
    uint64_t generation = 0;   // of `own` and `carried`
    MASSPR* own = nullptr;
    MASSPR* carried = nullptr;
    bool is_part = false;  // with the carrier: the object is a loaded part, the carrier its attribute
    bool own_known = false;
    bool carried_known = false;
  };

  constexpr RecordFinds() = default;

  // The finds of an object (not NULL_TAG), cleared of those made before the generation moved on.
  Found& Of(tag_t object) {
    if (slots_ == nullptr) Reset(kFirstSlots);
    const uint64_t generation = RM_ask_object_records_generation();
    Found& found = Slot(object);
    if (found.generation != generation) {
      found.generation = generation;
      found.own_known = false;
      found.carried_known = false;
    }
    return found;
  }

 private:
  static constexpr size_t kFirstSlots = 1024;
  // Finds of objects that are gone stay until the table would outgrow what a session asks; then
  // it starts afresh rather than growing further.
  static constexpr size_t kMostSlots = size_t{1} << 17;

  static size_t Hash(tag_t tag) { return static_cast<size_t>(tag) * 0x9E3779B97F4A7C15ull >> 20; }

  Found& Slot(tag_t object) {
    for (size_t i = Hash(object) & mask_;; i = (i + 1) & mask_) {
      Found& slot = slots_[i];
      if (slot.object == object) return slot;
      if (slot.object == NULL_TAG) return Enter(object, i);
    }
  }

  Found& Enter(tag_t object, size_t empty) {
    if (2 * (used_ + 1) > mask_ + 1) {
      Grow();
      return Slot(object);
    }
    ++used_;
    slots_[empty].object = object;
    return slots_[empty];
  }

  void Reset(size_t size) {
    slots_ = std::make_unique<Found[]>(size);
    mask_ = size - 1;
    used_ = 0;
  }

  void Grow() {
    const size_t size = 2 * (mask_ + 1);
    if (size > kMostSlots) {
      Reset(kMostSlots);
      return;
    }
    std::unique_ptr<Found[]> old = std::move(slots_);
    const size_t old_size = mask_ + 1;
    Reset(size);
    for (size_t k = 0; k < old_size; ++k) {
      if (old[k].object == NULL_TAG) continue;
      size_t i = Hash(old[k].object) & mask_;
      while (slots_[i].object != NULL_TAG) i = (i + 1) & mask_;
      slots_[i] = old[k];
      ++used_;
    }
  }

  std::unique_ptr<Found[]> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

constinit RecordFinds g_finds;

RecordFinds& Finds() { return g_finds; }

MASSPR* FindOwnRecord(tag_t object) {
  return static_cast<MASSPR*>(RM_find_object_record(object, RecordKey()));
}

tag_t FindCarrier(tag_t object, bool* is_part) {
  *is_part = false;
  if (OCC_is_part_occurrence(object)) return object;
  // A loaded part is its own occurrence part here: both resolve to the part's attribute holder.
  if (PART_is_part(object)) {
    *is_part = true;
    return RM_start_type_cycle_in_part(object, RM_part_attribute_type);
  }
  if (OCC_is_part_reference(object)) return object;
  int type = 0;
  int subtype = 0;
  TypeOf(object, &type, &subtype);
  if (type == RM_part_attribute_type || (type == RM_solid_type && subtype == RM_solid_body_subtype)) return object;
  return NULL_TAG;
}

// The finds of a live object with its carrier known (and still living). A find is entered only
// once it is made: looking up another object may move the table.
RecordFinds::Found& WithCarrier(tag_t object) {
  RecordFinds::Found* found = &Finds().Of(object);
  if (found->carrier == NULL_TAG || !IsLive(found->carrier)) {
    bool is_part = false;
    const tag_t carrier = FindCarrier(object, &is_part);
    found = &Finds().Of(object);
    found->carrier = carrier;
    found->is_part = is_part;
    found->carried_known = false;
  }
  return *found;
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

tag_t MASSPR__record_carrier(tag_t object) { return IsLive(object) ? WithCarrier(object).carrier : NULL_TAG; }

// A kept find of a record is answered without asking whether the object still lives: a record goes
// with its carrier (and the generation moves on), and an object without one answers none, living or
// not. A carrier is asked again when it no longer lives, and so is a carrier found to hold no
// record: another attribute holder may have taken the place of a part's without any record coming
// or going.
tag_t MASSPR__part_attribute(tag_t part) {
  if (part == NULL_TAG) return NULL_TAG;
  // The objects of a part go with it: a living holder found for it answers for a living part, and a
  // holder whose record is kept lives.
  const RecordFinds::Found& kept = Finds().Of(part);
  if (kept.carrier != NULL_TAG && ((kept.carried_known && kept.carried != nullptr) || IsLive(kept.carrier))) {
    return kept.is_part ? kept.carrier : NULL_TAG;
  }
  if (!IsLive(part)) return NULL_TAG;
  const RecordFinds::Found& found = WithCarrier(part);
  return found.is_part ? found.carrier : NULL_TAG;
}

MASSPR* MASSPR__carried_record(tag_t object) {
  if (object == NULL_TAG) return nullptr;
  RecordFinds::Found* found = &Finds().Of(object);
  if (found->carried_known && (found->carried != nullptr || found->carrier == object)) return found->carried;
  if (!IsLive(object)) return nullptr;
  found = &WithCarrier(object);
  if (!found->carried_known) {
    const tag_t carrier = found->carrier;
    MASSPR* carried = carrier == NULL_TAG ? nullptr : MASSPR__ask_record(carrier, false);
    found = &Finds().Of(object);
    found->carried = carried;
    found->carried_known = true;
  }
  return found->carried;
}

bool MASSPR__has_record(tag_t object) {
  if (!IsLive(object)) return false;
  const int key = RecordKey();
  return rm503(&object, &key) > 0;
}

MASSPR* MASSPR__ask_record(tag_t object, bool for_writing) {
  // Reading access finds the object record itself, as RM_ask_complex_record's would.
  if (!for_writing) {
    if (object == NULL_TAG) return nullptr;
    RecordFinds::Found* found = &Finds().Of(object);
    if (!found->own_known) {
      MASSPR* own = IsLive(object) ? FindOwnRecord(object) : nullptr;
      found = &Finds().Of(object);
      found->own = own;
      found->own_known = true;
    }
    return found->own;
  }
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
  return MASSPR__cache_state_in(MASSPR__carried_record(object), value_type);
}

MASSPR_cache_e MASSPR__cache_state_in(const MASSPR* record, MASSPR_value_type_s value_type) {
  const int slot = SlotOf(value_type);
  if (record == nullptr) return MASSPR_no_cache;
  return StateOf(slot < 0 ? record->ststat : record->m_ststat[slot]);
}

void MASSPR__read_record_into(const MASSPR* record, MASSPR_props_s* props) {
  if (record != nullptr) ReadRecord(record, props);
}

MASSPR_version_s MASSPR_ask_version(tag_t object) {
  const MASSPR* record = MASSPR__carried_record(object);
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
          const MASSPR* record = MASSPR__carried_record(object);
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
