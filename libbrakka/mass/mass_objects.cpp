// Object resolution and value queries of the mass component: the tag test, the record holder of an
// object, the component object of a part, single-part mode, the in-migration flag, and the
// computed and in-use values of one object.
#include <entity/solid_topol.h>
#include <kora/context.h>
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

namespace {

bool g_in_migration = false;

bool IsSolidBody(tag_t tag) {
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::Solid::BodyClassId);
}

// The solid body behind a tag: an entity occurrence stands for its prototype.
tag_t SolidOf(tag_t tag) {
  if (OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag)) tag = OCC_ask_prototype_of_occ(tag);
  return IsSolidBody(tag) ? tag : NULL_TAG;
}

MASSPR_props_s Cleared(MASSPR_value_type_s value_type) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  set.value_type = value_type;
  return set;
}

}  // namespace

void MASSPR__set_in_migrate_process(bool on) { g_in_migration = on; }

bool MASSPR__is_mass_properties_object(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  return OCC_is_part_occurrence(tag) || PART_is_part(tag) || IsSolidBody(tag);
}

namespace Kora::Mass {

bool Utils::IsTagOK(unsigned int tag) {
  if (tag == NULL_TAG || !TAG_allocated_tag(tag)) return false;
  // This host keeps no tombstone tag: a deleted object's tag is no longer allocated.
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && !OM_is_stub(object);
}

bool Utils::IsInSinglePart() {
  const tag_t root_part = Part::Context::GetCoreRootPartTag();
  if (root_part == NULL_TAG) return true;
  const tag_t occ_part = PART_ask_occ_part_of_part(root_part);
  if (occ_part == NULL_TAG) return true;
  const tag_t root = OCC_ask_root_of_occ_part(occ_part);
  return root == NULL_TAG || OCC_ask_children_of_part_occ(root).empty();
}

bool Utils::IsInMigrateProcess() { return g_in_migration; }

unsigned int Utils::GetMassContainer(unsigned int tag, bool refuse_subset) {
  if (!IsTagOK(tag)) return NULL_TAG;
  if (PART_is_part(tag)) {
    if (refuse_subset && RTENV_ask_cpd_active() && PART_is_subset_part(tag)) return NULL_TAG;
    return RM_start_type_cycle_in_part(tag, 11);
  }
  if (OCC_is_part_occurrence(tag) || OCC_is_part_reference(tag)) return tag;
  if (const tag_t solid = SolidOf(tag); solid != NULL_TAG) return solid;
  return RM_is_entity(tag) && RM_ask_entity_type(tag) == 11 ? tag : NULL_TAG;
}

unsigned int Utils::GetValidComponentObject(unsigned int tag) {
  if (tag == NULL_TAG) return NULL_TAG;
  if (OCC_is_part_occurrence(tag)) return tag;
  // A loaded part is its own occurrence part here.
  if (PART_is_part(tag)) return OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(tag));
  return NULL_TAG;
}

bool Utils::GetComputedMassProperties(unsigned int tag, MASSPR_props_s* props, bool convert,
                                      QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values) {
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
  if (result && convert) ConvertMassPropertiesUnits(props, true);
  return result;
}

void Utils::GetMassProperties(unsigned int tag, MASSPR_props_s* props, bool convert,
                              QF_WEIGHT_exceptions_s* exceptions, bool occurrence_values) {
  if (tag == NULL_TAG) return;
  const MASSPR_value_type_s type = props->value_type;
  if (type == MASSPR_value_computed) {
    GetComputedMassProperties(tag, props, false, exceptions, occurrence_values);
  } else if (type >= MASSPR_value_asserted && type <= MASSPR_value_user_defined_4) {
    const unsigned int source =
        OCC_is_part_occurrence(tag) && !occurrence_values
            ? (OCC_ask_part_attr_of_part_occ(tag) != NULL_TAG ? OCC_ask_part_attr_of_part_occ(tag)
                                                               : OCC_ask_part_ref_of_part_occ(tag))
            : tag;
    GetAssignment(source, props, false);
  } else if (type == MASSPR_value_legacy) {
    MASSPR_props_s computed = Cleared(MASSPR_value_legacy);
    GetComputedMassProperties(tag, &computed, false, exceptions, false);
    MASSPR_props_s slots[MASSPR_N_VALUE_TYPES];
    for (int i = 0; i < MASSPR_N_VALUE_TYPES; ++i) {
      slots[i] = Cleared(static_cast<MASSPR_value_type_s>(i));
      GetMassProperties(tag, &slots[i], false, exceptions, occurrence_values);
    }
    MASSPR_value_source_s sources{-1, -1, -1, -1, {-1, -1, -1}, {-1, -1, -1, -1, -1, -1}, 0};
    GetValueSource(tag, &sources);
    const MASSPR_cache_e state = MASSPR_ask_cache_state(tag, MASSPR_value_legacy);
    if (state != MASSPR_no_cache) props->cache_state = state;
    props->accuracy = slots[0].accuracy;
    auto valid = [](int source) { return source >= 0 && source < MASSPR_N_VALUE_TYPES; };
    const bool set_asserted = props->cache_state == MASSPR_asserted;
    const int a = sources.areaOrigin, v = sources.volumeOrigin, m = sources.massOrigin, d = sources.densityOrigin;
    if (!valid(a)) {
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
        props->volume[0] = slots[d].density > 0.0 ? computed.mass[0] / slots[d].density : 0.0;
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
        props->density = slots[v].volume[0] > 0.0 ? slots[m].mass[0] / slots[v].volume[0] : 0.0;
      } else {
        props->density = computed.density;
      }
    } else {
      props->density_state = slots[d].density_state;
      props->density = slots[d].density;
    }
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

}  // namespace Kora::Mass
