// Object resolution and value queries of the mass component: the tag test, the record holder of an
// object, the component object of a part, the solid body behind a tag, single-part mode, the
// in-migration flag, the computed and in-use values of one object or a selection, and the derived
// properties of a selection's values or limits.
#include <entity/solid_topol.h>
#include <kora/context.h>
#include <kora/features.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <vector>

namespace {

// One flag for the whole process, without a lock or a count: the last write wins.
bool g_in_migration = false;

// The solid body behind a tag: an entity occurrence stands for its prototype.
tag_t SolidOf(tag_t tag) {
  // A part occurrence stands for a whole part and not for one body, so it is not replaced by its
  // prototype and yields NULL_TAG unless it is a body itself.
  if (OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag)) tag = OCC_ask_prototype_of_occ(tag);
  return MASSPR__is_solid_body(tag) ? tag : NULL_TAG;
}

// The value type is set after the initialisation, which fills the whole set and would overwrite
// it.
MASSPR_props_s Cleared(MASSPR_value_type_s value_type) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  set.value_type = value_type;
  return set;
}

// Mass over density and mass over volume: a divisor that is not positive gives 0, so that no
// infinity or NaN is published as a value.
double Quotient(double dividend, double divisor) { return divisor > 0.0 ? dividend / divisor : 0.0; }

// Pairs the initialisation of an exception list with its release on every way out. Copying is
// ruled out because two owners would free the same list.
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

// A set of the limits of an object (7 the minima, 8 the maxima): the quantities whose limit is
// set, asserted; the centre and the inertia only when all their components are set.
void SetOfLimits(tag_t tag, bool maxima, MASSPR_props_s* set) {
  // The braces clear every status, so a limit that GetMassLimits does not fill counts as not set.
  MASSPR_limits_s limits{};
  Kora::Mass::Utils::GetMassLimits(tag, &limits, false);
  MASSPR_init_properties(MASSPR_unknown, set);
  // The set as a whole is marked asserted even when no limit is set; the state of each quantity
  // tells whether its number may be read.
  set->cache_state = MASSPR_asserted;
  const int k = maxima ? 0 : 1;
  if (limits.massStatus[k]) {
    set->mass[0] = limits.mass[k];
    set->mass_state = MASSPR_asserted;
  }
  if (limits.densityStatus[k]) {
    set->density = limits.density[k];
    set->density_state = MASSPR_asserted;
  }
  if (limits.volumeStatus[k]) {
    set->volume[0] = limits.volume[k];
    set->volume_state = MASSPR_asserted;
  }
  if (limits.areaStatus[k]) {
    set->area[0] = limits.area[k];
    set->area_state = MASSPR_asserted;
  }
  // One missing component spoils the whole vector: with minima for x and y but none for z, the
  // centre stays unknown, as a partly filled centre could not be summed.
  bool centre = true;
  for (int i = 0; i < 3; ++i) centre = centre && limits.gravityCenterStatus[i][k];
  if (centre) {
    set->cofm_state = MASSPR_asserted;
    for (int i = 0; i < 3; ++i) set->cofm[i] = limits.gravityCenter[i][k];
  }
  bool inertia = true;
  for (int i = 0; i < 6; ++i) inertia = inertia && limits.inertiaStatus[i][k];
  if (inertia) {
    set->mofi_state = MASSPR_asserted;
    for (int i = 0; i < 6; ++i) set->mofi[i] = limits.inertia[i][k];
  }
}

}  // namespace

bool MASSPR__is_solid_body(tag_t tag) {
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::Solid::BodyClassId);
}

void MASSPR__set_in_migrate_process(bool on) { g_in_migration = on; }

// Tests the tag itself and does not follow an entity occurrence to its prototype, as
// GetMassContainer does.
bool MASSPR__is_mass_properties_object(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  return OCC_is_part_occurrence(tag) || PART_is_part(tag) || MASSPR__is_solid_body(tag);
}

namespace Kora::Mass {

// The order matters: the pointer is asked only of an allocated tag, and the stub test needs an
// object. Tags that fail here are refused by the queries below before they touch the object.
bool Utils::IsTagOK(unsigned int tag) {
  if (tag == NULL_TAG || !TAG_allocated_tag(tag)) return false;
  // This host keeps no tombstone tag: a deleted object's tag is no longer allocated.
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && !OM_is_stub(object);
}

// True as soon as one step towards an assembly is missing: no root part, no occurrence part, no
// root occurrence, or a root without children.
bool Utils::IsInSinglePart() {
  const tag_t root_part = Part::Context::GetCoreRootPartTag();
  if (root_part == NULL_TAG) return true;
  const tag_t occ_part = PART_ask_occ_part_of_part(root_part);
  if (occ_part == NULL_TAG) return true;
  const tag_t root = OCC_ask_root_of_occ_part(occ_part);
  return root == NULL_TAG || OCC_ask_children_of_part_occ(root).empty();
}

bool Utils::IsInMigrateProcess() { return g_in_migration; }

// Resolves a tag to the object whose record holds its values. The tests run from the widest object
// to the narrowest: a part leads to its attribute, part occurrences and part references hold their
// own record, and an entity occurrence leads to the body it stands for. Anything left is accepted
// only if it is an entity of type 11.
unsigned int Utils::GetMassContainer(unsigned int tag, bool refuse_subset) {
  if (!IsTagOK(tag)) return NULL_TAG;
  if (PART_is_part(tag)) {
    // A subset part is refused only if the caller asks for it and the mode is active.
    if (refuse_subset && RTENV_ask_cpd_active() && PART_is_subset_part(tag)) return NULL_TAG;
    return MASSPR__part_attribute(tag);
  }
  if (OCC_is_part_occurrence(tag) || OCC_is_part_reference(tag)) return tag;
  if (const tag_t solid = SolidOf(tag); solid != NULL_TAG) return solid;
  return RM_is_entity(tag) && RM_ask_entity_type(tag) == 11 ? tag : NULL_TAG;
}

unsigned int Utils::GetPartMassContainerOfPartOcc(unsigned int tag) {
  if (!IsTagOK(tag) || !OCC_is_part_occurrence(tag)) return NULL_TAG;
  const tag_t attribute = OCC_ask_part_attr_of_part_occ(tag);
  // The part reference is the fallback when the occurrence has no part attribute; the result is
  // NULL_TAG if it has neither.
  return attribute != NULL_TAG ? attribute : OCC_ask_part_ref_of_part_occ(tag);
}

unsigned int Utils::GetValidSolidBody(unsigned int tag) {
  if (!IsTagOK(tag)) return NULL_TAG;
  if (OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag)) tag = OCC_ask_prototype_of_occ(tag);
  if (MASSPR__is_solid_body(tag)) return tag;
  // Goes one step further than GetMassContainer: a feature leads to its body, which must still
  // pass the body test.
  if (FREC_is_frec(tag)) {
    const tag_t body = FREC_ask_body_eid(tag);
    return MASSPR__is_solid_body(body) ? body : NULL_TAG;
  }
  return NULL_TAG;
}

unsigned int Utils::GetValidComponentObject(unsigned int tag) {
  if (tag == NULL_TAG) return NULL_TAG;
  if (OCC_is_part_occurrence(tag)) return tag;
  // A loaded part is its own occurrence part here; a query makes no root occurrence.
  if (PART_is_part(tag)) return OCC_ask_root_of_occ_part_dont_load(PART_ask_occ_part_of_part(tag));
  return NULL_TAG;
}

bool Utils::GetComputedMassProperties(unsigned int tag, MASSPR_props_s* props, bool convert,
                                      QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values) {
  // Asserted and user-defined types are refused, because those are read through GetAssignment. The
  // set is left untouched in that case.
  if (props->value_type >= MASSPR_value_asserted || !IsTagOK(tag)) return false;
  bool result = false;
  if (OCC_is_part_occurrence(tag)) {
    result = MASSPR_get_props_of_po(tag, CONTEXT_ask_root_part(), props, exceptions, occurrence_values);
  } else if (PART_is_part(tag)) {
    result = MASSPR_get_props_of_part(tag, props, exceptions, occurrence_values);
  } else if (const tag_t body = SolidOf(tag); body != NULL_TAG) {
    if (MASSPR_ask_values(body, props) != MASSPR_fail_none) return false;
    result = true;
  } else {
    return false;
  }
  // Values are converted only after a successful query; after a failure the set must not be used
  // as if it held current numbers.
  if (result && convert) ConvertMassPropertiesUnits(props, true);
  return result;
}

// Reports no failure of its own: a query that fails leaves the set as the caller prepared it, so
// the caller should clear it first and then look at the states. The in-use case is put together
// from the other types by asking this method again for each of them.
void Utils::GetMassProperties(unsigned int tag, MASSPR_props_s* props, bool convert, QF_WEIGHT_exceptions_s* exceptions,
                              bool occurrence_values) {
  if (tag == NULL_TAG) return;
  const MASSPR_value_type_s type = props->value_type;
  if (type == MASSPR_value_computed) {
    GetComputedMassProperties(tag, props, false, exceptions, occurrence_values);
  } else if (type >= MASSPR_value_asserted && type <= MASSPR_value_user_defined_4) {
    // An occurrence shows the assignments of its part unless its own are asked for.
    const unsigned int source =
        OCC_is_part_occurrence(tag) && !occurrence_values ? GetPartMassContainerOfPartOcc(tag) : tag;
    GetAssignment(source, props, false);
  } else if (type == MASSPR_value_legacy) {
    // Kept beside the slots because it carries the implied states and the values that belong to
    // them.
    MASSPR_props_s computed = Cleared(MASSPR_value_legacy);
    GetComputedMassProperties(tag, &computed, false, exceptions, false);
    MASSPR_props_s slots[MASSPR_N_VALUE_TYPES];
    for (int i = 0; i < MASSPR_N_VALUE_TYPES; ++i) {
      slots[i] = Cleared(static_cast<MASSPR_value_type_s>(i));
      // Inner calls ask for unconverted values, since the conversion at the end would otherwise be
      // applied twice. A slot's index is its value type and an origin is such an index, so origin
      // 1 reads slots[1].
      GetMassProperties(tag, &slots[i], false, exceptions, occurrence_values);
    }
    // Sources start at -1, so whatever GetValueSource does not fill comes out as unknown.
    MASSPR_value_source_s sources{-1, -1, -1, -1, {-1, -1, -1}, {-1, -1, -1, -1, -1, -1}, 0};
    GetValueSource(tag, &sources);
    const MASSPR_cache_e state = MASSPR_ask_cache_state(tag, MASSPR_value_legacy);
    // A record with no cache does not overwrite the state the caller put in. The test for an
    // asserted set below uses the result of this line.
    if (state != MASSPR_no_cache) props->cache_state = state;
    props->accuracy = slots[0].accuracy;
    auto valid = [](int source) { return source >= 0 && source < MASSPR_N_VALUE_TYPES; };
    const bool set_asserted = props->cache_state == MASSPR_asserted;
    const int a = sources.areaOrigin, v = sources.volumeOrigin, m = sources.massOrigin, d = sources.densityOrigin;
    if (!valid(a)) {
      // Only the state is changed; the numbers keep what they held before, so they must not be
      // read when the state is unknown. The same goes for the other quantities.
      props->area_state = MASSPR_unknown;
    } else {
      props->area_state = slots[a].area_state;
      props->area[0] = slots[a].area[0];
      props->area[1] = slots[a].area[1];
    }
    if (!valid(v)) {
      props->volume_state = MASSPR_unknown;
    } else if (set_asserted && computed.volume_state == MASSPR_implied) {
      props->volume_state = MASSPR_implied;
      if (occurrence_values && valid(d)) {
        // With occurrence values the volume is worked out again from the mass and the density of
        // its source: a mass of 10 and a density of 2 give 5. A density of 0 gives 0 through
        // Quotient.
        props->volume[0] = Quotient(computed.mass[0], slots[d].density);
        props->volume[1] = 0.0;
      } else {
        props->volume[0] = computed.volume[0];
        props->volume[1] = computed.volume[1];
      }
    } else {
      props->volume_state = slots[v].volume_state;
      props->volume[0] = slots[v].volume[0];
      props->volume[1] = slots[v].volume[1];
    }
    if (!valid(m)) {
      props->mass_state = MASSPR_unknown;
    } else if (set_asserted && computed.mass_state == MASSPR_implied) {
      props->mass_state = MASSPR_implied;
      if (occurrence_values && valid(d) && valid(v)) {
        // The same relation the other way round: a density of 2 and a volume of 5 give a mass of
        // 10. Both sources must be valid, or the stored implied mass is used.
        props->mass[0] = slots[d].density * slots[v].volume[0];
        props->mass[1] = 0.0;
      } else {
        props->mass[0] = computed.mass[0];
        props->mass[1] = computed.mass[1];
      }
    } else {
      props->mass_state = slots[m].mass_state;
      props->mass[0] = slots[m].mass[0];
      props->mass[1] = slots[m].mass[1];
    }
    if (!valid(d)) {
      props->density_state = MASSPR_unknown;
    } else if (set_asserted && computed.density_state == MASSPR_implied) {
      props->density_state = MASSPR_implied;
      if (occurrence_values && valid(m) && valid(v)) {
        // Needs the sources of both mass and volume: 10 over 5 gives 2, and a volume of 0 gives 0
        // and no infinity.
        props->density = Quotient(slots[m].mass[0], slots[v].volume[0]);
      } else {
        props->density = computed.density;
      }
    } else {
      props->density_state = slots[d].density_state;
      props->density = slots[d].density;
    }
    // The first component's source decides for all three, so the vector is never mixed from two
    // sets.
    const int c = sources.gravityCenterOrigin[0];
    if (!valid(c)) {
      props->cofm_state = MASSPR_unknown;
    } else {
      props->cofm_state = slots[c].cofm_state;
      for (int k = 0; k < 3; ++k) props->cofm[k] = slots[c].cofm[k];
    }
    const int i = sources.inertiaOrigin[0];
    if (!valid(i)) {
      props->mofi_state = MASSPR_unknown;
    } else {
      props->mofi_state = slots[i].mofi_state;
      for (int k = 0; k < 6; ++k) props->mofi[k] = slots[i].mofi[k];
    }
  } else {
    return;
  }
  if (convert) ConvertMassPropertiesUnits(props, true);
}

// A sum of several objects is all or nothing: if one has no usable values, the caller's set is
// left as it was. A single tag takes the direct way and so keeps its own states.
void Utils::GetMassProperties(int count, const unsigned int* tags, MASSPR_props_s* props, bool convert,
                              QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values) {
  if (count <= 0 || tags == nullptr || props == nullptr) return;
  if (count == 1) {
    GetMassProperties(tags[0], props, convert, exceptions, occurrence_values);
    return;
  }
  std::vector<MASSPR_props_s> sets(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Each set gets the value type the caller asked for, so the sum does not mix types.
    sets[i] = Cleared(props->value_type);
    GetMassProperties(tags[i], &sets[i], false, exceptions, occurrence_values);
  }
  // A sum with a part that has no usable values would be no sum of the selection.
  for (const MASSPR_props_s& set : sets) {
    if (set.cache_state != MASSPR_cached && set.cache_state != MASSPR_asserted) return;
  }
  MASSPR_sum_properties(count, sets.data(), props);
  // The members were read unconverted, so the sum is converted once here.
  if (convert) ConvertMassPropertiesUnits(props, true);
}

// Types 0 to 6 read values and 7 and 8 read limits; for another type the sets stay zeroed. Both
// output arrays are required, and properties must have room for at least 41 numbers, since index
// 40 is converted below.
void Utils::GetMassOtherProperties(int count, unsigned int* tags, MassValueType type, double* const properties,
                                   double* const axes, bool convert) {
  if (properties == nullptr || axes == nullptr) return;
  const size_t n = count > 0 && tags != nullptr ? static_cast<size_t>(count) : 0;
  std::vector<MASSPR_props_s> sets(n, MASSPR_props_s{});
  for (size_t i = 0; i < n; ++i) {
    if (type >= 0 && type <= 6) {
      // The caller's types are one higher than the stored value types, so 1 becomes 0, which is
      // the computed slot, and 2 becomes 1.
      sets[i].value_type = static_cast<MASSPR_value_type_s>(type - 1);
      Exceptions exceptions;
      GetMassProperties(tags[i], &sets[i], false, exceptions.get(), true);
    } else if (type == 7 || type == 8) {
      SetOfLimits(tags[i], type == 8, &sets[i]);
    }
  }
  MASSPR_props_s sum;
  MASSPR_init_properties(MASSPR_no_cache, &sum);
  // With no tags n is 0 and the sum is taken over no sets; the outputs are still passed on to the
  // calculation.
  MASSPR_sum_properties(static_cast<int>(n), sets.data(), &sum);
  MASSPR_calculate_other_props(&sum, properties, axes);
  if (!convert) return;
  // The index groups do not overlap, so no number is converted twice. Entries outside them, such
  // as 12 to 14, are left as calculated.
  for (int i = 6; i <= 8; ++i) properties[i] = ConvertMassLengthUnit(properties[i], true);
  for (int i : {9, 10, 11, 15, 16, 17, 18, 31, 32, 33}) properties[i] = ConvertInertiaUnit(properties[i], true);
  for (int i = 34; i <= 40; ++i) properties[i] = ConvertLengthUnit(properties[i], true);
}

}  // namespace Kora::Mass
