// Value sources of mass records: which value-type slot each quantity of the in-use set comes from,
// their completeness, the filling of missing sources with the computed set (rebuilding the in-use
// set), and the text that names a source.
#include <entity/solid_topol.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/weight.h>
#include <mass/mass_internal.h>
#include <mass_full_props.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

namespace {

// Keeps, for each mass quantity, the value-type set that supplies the value in use, and rebuilds
// the in-use set from those choices. UpdateSourceType reads an object's current sources, turns
// missing ones into 0 and passes them to SetValueSources, which picks the container and has
// SetValueSourceRecored store the origins and place the combined set. GetValueSource and
// IsValueSourceUpToDate work the other way and copy origins out of a record. An origin of -1 means
// missing and 0 means the computed set.
constexpr int kOrigins = 13;

// The thirteen origins of a value-source record in one order: mass, density, volume, area, centre
// x, y, z, inertia XX to YZ.
int* Origin(MASSPR_value_source_s& s, int i) {
  switch (i) {
    case 0:
      return &s.massOrigin;
    case 1:
      return &s.densityOrigin;
    case 2:
      return &s.volumeOrigin;
    case 3:
      return &s.areaOrigin;
    default:
      // Index 5 gives gravityCenterOrigin[1] and index 9 gives inertiaOrigin[2]; i has to stay
      // within 0 to 12.
      return i < 7 ? &s.gravityCenterOrigin[i - 4] : &s.inertiaOrigin[i - 7];
  }
}

// Readers start from this because GetValueSource leaves its output untouched when there is no
// container or record; the -1 entries then read as missing.
MASSPR_value_source_s Cleared() {
  MASSPR_value_source_s s;
  for (int i = 0; i < kOrigins; ++i) *Origin(s, i) = -1;
  s.deriveOption = 0;
  return s;
}

bool Named(int origin) { return origin >= 0 && origin < MASSPR_N_VALUE_TYPES; }

}  // namespace

namespace Kora::Mass {

// Stores the origins on the container's record and, alongside, gathers in p the values they point
// at. The object supplies the value sets and may differ from the container, as it does for a part.
// An early return leaves the origins unwritten.
void Utils::SetValueSourceRecored(unsigned int container, unsigned int object, MASSPR_value_source_s* sources_in) {
  if (container == NULL_TAG || sources_in == nullptr) return;
  const MASSPR_value_source_s& sources = *sources_in;
  Kora::MASSPR* record = nullptr;
  const MASSPR_fail_type_e made = MASSPR__create_record(container, &record);
  // A record that already exists is no failure here: it is fetched below and its origins are
  // overwritten.
  if (made != MASSPR_fail_none && made != MASSPR_fail_record_exists) return;
  record = MASSPR__ask_record(container, true);
  if (record == nullptr) return;
  // The six value sets of the object, in base units.
  const Kora::Memory::SharedPtr<MassPropDataSet> set = MassPropDataSet::GetMassPropDataSet(object, false);
  if (!set) return;
  // The result is dereferenced unchecked, so pass 0 or an origin that Named has accepted.
  const auto data = [&set](int type) -> const MASSPR_props_s& { return *set->GetMassProp(type); };
  MASSPR_props_s p;
  MASSPR_init_properties(MASSPR_no_cache, &p);
  p.accuracy = data(0).accuracy;
  p.derive_option = sources.deriveOption;
  // The origin is stored even if it names no set; only the copying of values depends on Named.
  // With -1 the mass stays 0.0 in state MASSPR_no_cache, as initialised.
  OM_set_int(record, Kora::MASSPR::m_massOriginAttId, sources.massOrigin);
  if (Named(sources.massOrigin)) {
    p.mass_state = data(sources.massOrigin).mass_state;
    p.mass[0] = data(sources.massOrigin).mass[0];
  }
  OM_set_int(record, Kora::MASSPR::m_densityOriginAttId, sources.densityOrigin);
  if (Named(sources.densityOrigin)) {
    p.density_state = data(sources.densityOrigin).density_state;
    p.density = data(sources.densityOrigin).density;
  }
  OM_set_int(record, Kora::MASSPR::m_volumeOriginAttId, sources.volumeOrigin);
  if (Named(sources.volumeOrigin)) {
    p.volume_state = data(sources.volumeOrigin).volume_state;
    p.volume[0] = data(sources.volumeOrigin).volume[0];
  }
  OM_set_int(record, Kora::MASSPR::m_areaOriginAttId, sources.areaOrigin);
  if (Named(sources.areaOrigin)) {
    p.area_state = data(sources.areaOrigin).area_state;
    p.area[0] = data(sources.areaOrigin).area[0];
  }
  for (int k = 0; k < 3; ++k) {
    const int origin = sources.gravityCenterOrigin[k];
    OM_set_int_elem(record, Kora::MASSPR::m_gravityCenterOriginAttId, k, origin);
    if (Named(origin)) {
      // The three axes share one state, so the last axis with a named origin decides it: origins
      // 0, 0, 1 leave the state of set 1.
      p.cofm_state = data(origin).cofm_state;
      p.cofm[k] = data(origin).cofm[k];
    }
  }
  p.cofm[3] = 0.0;
  for (int k = 0; k < 6; ++k) {
    const int origin = sources.inertiaOrigin[k];
    OM_set_int_elem(record, Kora::MASSPR::m_inertiaOriginAttId, k, origin);
    if (Named(origin)) {
      // As with the centre, the last named component sets the state shared by all six.
      p.mofi_state = data(origin).mofi_state;
      p.mofi[k] = data(origin).mofi[k];
    }
  }
  p.mofi[6] = 0.0;
  // Everything from the computed set is a cached set; anything assigned makes it asserted.
  bool all_computed = true;
  // Origin needs a non-const record, hence the copy of the const input.
  MASSPR_value_source_s stored = sources;
  for (int i = 0; i < kOrigins; ++i) all_computed = all_computed && *Origin(stored, i) == 0;
  // A single origin other than 0 is enough for asserted, and a missing one (-1) counts as such.
  p.cache_state = all_computed ? MASSPR_cached : MASSPR_asserted;
  const MASSPR_cache_e states[6] = {p.mass_state, p.volume_state, p.density_state,
                                    p.area_state, p.cofm_state,   p.mofi_state};
  bool all_none = true, all_unknown = true, any_out_of_date = false;
  for (MASSPR_cache_e s : states) {
    all_none = all_none && s == MASSPR_no_cache;
    all_unknown = all_unknown && s == MASSPR_unknown;
    any_out_of_date = any_out_of_date || s == MASSPR_out_of_date;
  }
  // The quantities can override the state chosen above. One out-of-date quantity is enough, while
  // no-cache and unknown need all six to agree: five unknown and one cached change nothing.
  if (all_none) {
    p.cache_state = MASSPR_no_cache;
  } else if (all_unknown) {
    p.cache_state = MASSPR_unknown;
  } else if (any_out_of_date) {
    p.cache_state = MASSPR_out_of_date;
  }
  tag_t holder = container;
  MASSPR_place_assertions_on_objects(1, &holder, &p, false, true);
  UpdateDerivedValue(object, container, &p);
}

}  // namespace Kora::Mass

namespace {

bool RefreshValueSources(tag_t object) {
  // The swap comes first so that state, sources and the final write all concern the real
  // occurrence.
  if (OCC_is_shadow_part_occ(object)) object = OCC_ask_real_part_occ(object);
  // Has to be read before SetValueSources, which places a new in-use set.
  const MASSPR_cache_e state = MASSPR_ask_cache_state(object, MASSPR_value_legacy);
  MASSPR_value_source_s sources = Cleared();
  Kora::Mass::Utils::GetValueSource(object, &sources);
  for (int i = 0; i < kOrigins; ++i) {
    int* origin = Origin(sources, i);
    // Without a cached set even existing origins are reset to 0; otherwise only gaps are filled.
    // In an asserted set, mass origin 1 stays 1 while density origin -1 becomes 0.
    if (state == MASSPR_no_cache || *origin == -1) *origin = 0;
  }
  unsigned int tag = object;
  Kora::Mass::Utils::SetValueSources(1, &tag, &sources);
  return true;
}

}  // namespace

namespace Kora::Mass {

void Utils::GetValueSource(unsigned int tag, MASSPR_value_source_s* sources) {
  GetValueSourceRecord(GetMassContainer(tag, false), sources);
}

namespace {

void SourcesOfRecord(const Kora::MASSPR* record, MASSPR_value_source_s* sources) {
  sources->massOrigin = record->m_massOrigin;
  sources->densityOrigin = record->m_densityOrigin;
  sources->volumeOrigin = record->m_volumeOrigin;
  sources->areaOrigin = record->m_areaOrigin;
  for (int k = 0; k < 3; ++k) sources->gravityCenterOrigin[k] = record->m_gravityCenterOrigin[k];
  for (int k = 0; k < 6; ++k) sources->inertiaOrigin[k] = record->m_inertiaOrigin[k];
  sources->deriveOption = record->m_deriveOption;
}

}  // namespace

void Utils::GetValueSourceRecord(unsigned int container, MASSPR_value_source_s* sources) {
  if (container == NULL_TAG || sources == nullptr) return;
  const Kora::MASSPR* record = MASSPR__ask_record(container, false);
  if (record != nullptr) SourcesOfRecord(record, sources);
}

// True only for a record of one of the two accepted versions with all thirteen origins present; a
// single -1 makes it false.
bool Utils::IsValueSourceUpToDate(unsigned int tag) {
  // The record whose version counts is the mass container's, the one the sources are read from:
  // every object whose record has a version is its own container, or (a part) has its attribute
  // holder as both.
  const Kora::MASSPR* record = MASSPR__carried_record(tag);
  if (record == nullptr) return false;
  const auto version = static_cast<MASSPR_version_s>(record->m_version);
  if (version != MASSPR_version_typed && version != MASSPR_version_legacy_ref_set) return false;
  MASSPR_value_source_s sources = Cleared();
  SourcesOfRecord(record, &sources);
  for (int i = 0; i < kOrigins; ++i) {
    if (*Origin(sources, i) == -1) return false;
  }
  return true;
}

// The sources argument points at one record, applied to every tag, and is not an array parallel to
// tags.
void Utils::SetValueSources(int count, unsigned int* tags, MASSPR_value_source_s* sources) {
  for (int i = 0; i < count; ++i) {
    const tag_t tag = tags[i];
    if (!IsTagOK(tag)) continue;
    if (PART_is_part(tag)) {
      // A loaded part is its own occurrence part here; the part attribute holds its record.
      if (RTENV_ask_cpd_active() && PART_is_subset_part(tag)) {
        // Tags earlier in the array have already been stored when this is raised.
        ERROR_raise(__FILE__, __LINE__, WEIGHT_ERR_SUBSET_DISABLED,
                    "Setting value sources for a subset type is disabled");
      }
      // The holder found in the part is the container, while the part itself stays the object
      // whose value sets are read.
      SetValueSourceRecored(RM_start_type_cycle_in_part(tag, 11), tag, sources);
    } else if (OCC_is_part_occurrence(tag) || OCC_is_part_reference(tag) || MASSPR__is_solid_body(tag)) {
      SetValueSourceRecored(tag, tag, sources);
    }
  }
}

bool Utils::UpdateSourceType(unsigned int tag) {
  if (!IsTagOK(tag)) return false;
  if (OCC_is_part_occurrence(tag)) {
    // Children are refreshed before their parent, down the whole subtree; their results do not
    // affect the return value.
    for (tag_t child : OCC_ask_children_of_part_occ(tag)) UpdateSourceType(child);
    return RefreshValueSources(tag);
  }
  if (PART_is_part(tag)) {
    // A loaded part is its own occurrence part here: its sources, then those of its occurrences
    // in the root part.
    if (!RefreshValueSources(tag)) return false;
    const tag_t root = CONTEXT_ask_root_part();
    for (tag_t po : OCC_ask_part_occs_of_occ_part(PART_ask_occ_part_of_part(tag))) {
      // Occurrences in other parts are skipped, and the direct call means that children of these
      // occurrences are not visited.
      if (PART_ask_part_of_object(po) == root) RefreshValueSources(po);
    }
    return true;
  }
  return false;
}

Kora::UString Utils::GetValueSourceString(MASSPR_cache_e set_state, MASSPR_cache_e quantity_state,
                                          MASSPR_value_type_s type) {
  // Tested before the type, so an implied quantity in an asserted set reads "Derived" even when
  // its source is the computed set; in a cached set it would read "From Design".
  if (set_state == MASSPR_asserted && quantity_state == MASSPR_implied) return Kora::UString("Derived");
  switch (type) {
    case MASSPR_value_computed:
      return Kora::UString("From Design");
    case MASSPR_value_asserted:
      return Kora::UString("Asserted");
    case MASSPR_value_user_defined_1:
      return PmanUtils::GetUserDefineTitle1();
    case MASSPR_value_user_defined_2:
      return PmanUtils::GetUserDefineTitle2();
    case MASSPR_value_user_defined_3:
      return PmanUtils::GetUserDefineTitle3();
    case MASSPR_value_user_defined_4:
      return PmanUtils::GetUserDefineTitle4();
    // Types without a label, MASSPR_value_legacy among them, give an empty string.
    default:
      return Kora::UString();
  }
}

}  // namespace Kora::Mass
