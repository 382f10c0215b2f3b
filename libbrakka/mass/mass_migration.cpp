// Migration of mass data written by the legacy weight management: a legacy in-use set becomes the
// computed or the asserted set with value sources to match, weight limits give the limit statuses,
// and part occurrences below a part get a cached computed state; and the post-load migrator that
// does this for parts saved by older releases.
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_attribute.h>
#include <kora/error.h>
#include <kora/part_history.h>
#include <kora/rm.h>
#include <mass_migration.h>
#include <mass_pman_utils.h>
#include <mass_toggle.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// Keeps the in-migration flag set for a scope, cleared on every way out.
class InMigration {
 public:
  // The flag is a plain bool and not a count, so scopes of this class must not nest: the inner
  // destructor would clear it while the outer scope still runs. PartMigrator therefore takes no
  // scope of its own and leaves that to MigrateMassProps.
  InMigration() { MASSPR__set_in_migrate_process(true); }
  ~InMigration() { MASSPR__set_in_migrate_process(false); }
  InMigration(const InMigration&) = delete;
  InMigration& operator=(const InMigration&) = delete;
};

// An origin of -1 means that a quantity has no source, so one origin other than -1 is enough to
// tell that the record already has typed sources. MigrateMassProps uses this to leave such a
// record's values alone when it is called again.
bool HasSources(const Kora::MASSPR& r) {
  if (r.m_massOrigin != -1 || r.m_densityOrigin != -1 || r.m_volumeOrigin != -1 || r.m_areaOrigin != -1) return true;
  for (int k = 0; k < 3; ++k) {
    if (r.m_gravityCenterOrigin[k] != -1) return true;
  }
  for (int k = 0; k < 6; ++k) {
    if (r.m_inertiaOrigin[k] != -1) return true;
  }
  return false;
}

bool IsPartOccurrenceEntity(tag_t tag) {
  return RM_is_entity(tag) && RM_ask_entity_type(tag) == 63 && RM_ask_entity_subtype(tag) == 1;
}

// Writes 0 for computed, 1 for asserted and -1 for no source. The three components of the centre
// share one origin and so do the six of the inertia, which suits GetMassProperties, since it looks
// at element 0 alone to choose the source of the whole vector.
void SetOrigins(tag_t container, int mass, int density, int volume, int area, int centre, int inertia) {
  Kora::MASSPR* r = MASSPR__ask_record(container, true);
  if (r == nullptr) return;
  OM_set_int(r, Kora::MASSPR::m_massOriginAttId, mass);
  OM_set_int(r, Kora::MASSPR::m_densityOriginAttId, density);
  OM_set_int(r, Kora::MASSPR::m_volumeOriginAttId, volume);
  OM_set_int(r, Kora::MASSPR::m_areaOriginAttId, area);
  for (int k = 0; k < 3; ++k) OM_set_int_elem(r, Kora::MASSPR::m_gravityCenterOriginAttId, k, centre);
  for (int k = 0; k < 6; ++k) OM_set_int_elem(r, Kora::MASSPR::m_inertiaOriginAttId, k, inertia);
}

// The value type stays as MASSPR_init_properties leaves it. Callers set it to computed or asserted
// afterwards, so that the same numbers are stored again under the new type.
MASSPR_props_s InUse(tag_t container) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  MASSPR_ask_values(container, &set);
  return set;
}

// Works in the opposite direction to the other migrations: the computed set is read and stored as
// the legacy one, and all origins become 0. PartMigrator has to mark the computed state as cached
// before this runs.
void MigrateComputedPartOcc(tag_t container) {
  MASSPR_props_s computed;
  MASSPR_init_properties(MASSPR_no_cache, &computed);
  computed.value_type = MASSPR_value_computed;
  MASSPR_ask_values(container, &computed);
  computed.value_type = MASSPR_value_legacy;
  MASSPR_store_values(container, &computed, true);
  SetOrigins(container, 0, 0, 0, 0, 0, 0);
  MASSPR__set_version(container, MASSPR_version_typed);
}

// Both -1 and 0 stand for "no limit", within a tolerance. A limit of -1 gives a first difference
// of 0 and fails, a limit of 0 fails the second test, and 12.5 gives 13.5 and 12.5 and counts as
// set for any tolerance below 12.5.
bool LimitSet(double limit) {
  return std::fabs(limit + 1.0) > MASSPR_ZERO_VALUE && std::fabs(limit) > MASSPR_ZERO_VALUE;
}

// Walks depth first and lists a parent before its children. An occurrence that fails the first
// test ends its branch, so nothing below it is reached; a null root leaves the list empty. The set
// keeps an occurrence from being listed twice.
void Collect(tag_t occ, std::vector<tag_t>* out, std::set<tag_t>* seen) {
  if (!Kora::Mass::Utils::IsTagOK(occ) || !OCC_is_part_of_part_occ_loaded(occ)) return;
  if (seen->insert(occ).second) out->push_back(occ);
  for (tag_t child : OCC_ask_children_of_part_occ(occ)) Collect(child, out, seen);
}

bool HasMassRecord(tag_t tag) { return MASSPR__has_record(tag); }

// A history list freed on every way out.
class HistoryList {
 public:
  HistoryList() : list_(PART_create_history_list()) {}
  ~HistoryList() { PART_delete_history_list(list_); }
  // A copy would delete the same list a second time.
  HistoryList(const HistoryList&) = delete;
  HistoryList& operator=(const HistoryList&) = delete;
  PART_history_list_t get() const { return list_; }

 private:
  PART_history_list_t list_;
};

// The null test comes first so that the cache state is asked of a real holder. A holder with no
// cached set, or with one that is out of date, has no current values to carry over.
bool Migratable(tag_t holder) {
  if (holder == NULL_TAG) return false;
  const MASSPR_cache_e state = MASSPR_ask_cache_state(holder, MASSPR_value_legacy);
  return state != MASSPR_no_cache && state != MASSPR_out_of_date;
}

}  // namespace

namespace Kora::Mass {

void Utils::MigrateMassProps(unsigned int container) {
  InMigration flag;
  const Kora::MASSPR* record = MASSPR__ask_record(container, true);
  if (record == nullptr) return;
  const bool has_sources = HasSources(*record);
  const bool occurrence = OCC_is_part_occurrence(container);
  // A part occurrence that is not the expected kind of entity is left wholly unchanged, limit
  // statuses included.
  if (occurrence && !IsPartOccurrenceEntity(container)) return;
  // The sources are the mark of a finished migration. Without this exit a second call would store
  // the in-use values again over the typed sets.
  if (has_sources) {
    if (occurrence) MASSPR__set_version(container, MASSPR_version_typed);
    return;
  }
  const MASSPR_cache_e state = static_cast<MASSPR_cache_e>(record->ststat);
  // An occurrence takes this branch for every state but asserted, so the cached branch below is
  // reached by other containers alone.
  if (occurrence && state != MASSPR_asserted) {
    MigrateComputedPartOcc(container);
  } else if (state == MASSPR_cached) {
    MASSPR__check_and_set_legacy_refset_version(container);
    MASSPR_props_s set = InUse(container);
    set.value_type = MASSPR_value_computed;
    MASSPR_store_values(container, &set, true);
    // Sources are given quantity by quantity: with a cached mass and an unknown area, the mass
    // origin becomes 0 and the area origin stays -1.
    auto cached = [](MASSPR_cache_e s) { return s == MASSPR_cached ? 0 : -1; };
    SetOrigins(container, cached(set.mass_state), cached(set.density_state), cached(set.volume_state),
               cached(set.area_state), cached(set.cofm_state), cached(set.mofi_state));
  } else if (state == MASSPR_asserted) {
    MASSPR_props_s set = InUse(container);
    set.value_type = MASSPR_value_asserted;
    tag_t holder = container;
    MASSPR_place_assertions_on_objects(1, &holder, &set, false, true);
    // Mass, density and volume depend on each other, so an implied one gets source 1 as well.
    // GetMassProperties reports a quantity with source -1 as unknown before it looks for an
    // implied value; with mass and density asserted and volume implied, all three therefore need a
    // 1.
    auto given = [](MASSPR_cache_e s) { return s == MASSPR_asserted || s == MASSPR_implied ? 1 : -1; };
    auto asserted = [](MASSPR_cache_e s) { return s == MASSPR_asserted ? 1 : -1; };
    SetOrigins(container, given(set.mass_state), given(set.density_state), given(set.volume_state),
               asserted(set.area_state), asserted(set.cofm_state), asserted(set.mofi_state));
  }
  Kora::MASSPR* r = MASSPR__ask_record(container, true);
  if (r == nullptr) return;
  // Element 0 is the maximum and element 1 the minimum, the order SetOfLimits relies on. This also
  // runs when no branch above applied, so a record without values still gets its limit statuses.
  OM_set_int_elem(r, Kora::MASSPR::m_massLimitStatusAttId, 0, LimitSet(r->maxms) ? 1 : 0);
  OM_set_int_elem(r, Kora::MASSPR::m_massLimitStatusAttId, 1, LimitSet(r->minms) ? 1 : 0);
}

// Works in a fixed order: first the holders behind the occurrences, then the occurrences' own
// records, and last the part's own attribute with the occurrences that show this part. Computed
// states must be set before the records that read them are migrated.
void Utils::PartMigrator(unsigned int part, bool load_components) {
  std::vector<tag_t> collected;
  std::set<tag_t> seen;
  Collect(GetValidComponentObject(part), &collected, &seen);
  for (tag_t occ : collected) {
    if (!OCC_is_part_occurrence(occ)) continue;
    if (load_components) MASSPR__load_prototype_partially(occ, false);
    bool migrated = false;
    // An occurrence may have a part attribute, a part reference, both or neither; Migratable turns
    // away the null ones.
    for (tag_t holder : {OCC_ask_part_attr_of_part_occ(occ), OCC_ask_part_ref_of_part_occ(occ)}) {
      if (!Migratable(holder)) continue;
      MigrateMassProps(holder);
      migrated = true;
    }
    if (migrated) MASSPR_set_cache_state_only(occ, MASSPR_value_computed, MASSPR_cached);
  }
  for (tag_t tag : collected) {
    if (HasMassRecord(tag)) MigrateMassProps(tag);
  }
  const tag_t attribute = RM_start_type_cycle_in_part(part, 11);
  // Without a usable attribute in the part, the occurrences that show it keep their state.
  if (!Migratable(attribute)) return;
  MigrateMassProps(attribute);
  for (tag_t po : OCC_ask_part_occs_of_occ_part(PART_ask_occ_part_of_part(part))) {
    if (!IsTagOK(po) || !IsPartOccurrenceEntity(po)) continue;
    MASSPR_set_cache_state_only(po, MASSPR_value_computed, MASSPR_cached);
    if (HasMassRecord(po)) MigrateMassProps(po);
  }
}

}  // namespace Kora::Mass

namespace Kora::MassUtils {

unsigned int BaseMigrator::GetPart() const {
  if (MACH__checking_level != 0 && m_tagPart == NULL_TAG) {
    ERROR_assertion_failed(__FILE__, __LINE__, "m_tagPart != NULL_TAG");
  }
  return m_tagPart;
}

// Returns 0 whenever no release can be read: fewer than two history entries, no text, no prefix,
// or nothing behind it. The offsets fit a prefix of three characters: for "QV 1872" the text from
// offset 2 is " 1872", atoi skips the blank and gives 1872, while a bare "QV " has length 3 and
// gives 0.
int BaseMigrator::GetSavedRelease(const char* prefix, unsigned int part) {
  if (MACH__checking_level != 0 && part == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "tagPart != NULL_TAG");
  HistoryList history;
  PART_ask_history_of_part(part, history.get());
  if (PART_ask_num_histories(history.get()) < 2) return 0;
  const char* release = nullptr;
  PART_ask_info_of_nth_history(history.get(), 1, &release, nullptr, nullptr);
  if (release == nullptr || prefix == nullptr) return 0;
  const char* found = std::strstr(release, prefix);
  if (found == nullptr || std::strlen(found) <= 3) return 0;
  return std::atoi(found + 2);
}

Qv1872PostMigrator::~Qv1872PostMigrator() = default;

void Qv1872PostMigrator::Migrate() {
  if (!Kora::Mass::FeatureToggleUtils::IsEnabled() || !Kora::Mass::PmanUtils::IsMigrateOnPartLoad()) return;
  const unsigned int part = GetPart();
  const int release = GetSavedRelease("QV ", part);
  const MASSPR_version_s version = MASSPR_ask_version(part);
  // Both conditions must hold to skip the part: one saved by a new enough release is still
  // migrated while its version is legacy.
  if (release >= MASS_MIGRATION_RELEASE && version != MASSPR_version_legacy) return;
  Kora::Mass::Utils::PartMigrator(part, true);
}

}  // namespace Kora::MassUtils

// For any other migration point the caller's pointer is left as it was.
void CreatePostMigrator(int migration_point, unsigned int part,
                        Kora::Memory::SharedPtr<Kora::Part::IPartMigrator>& migrator) {
  if (MACH__checking_level != 0 && part == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "tagPart != NULL_TAG");
  if (migration_point != Kora::MassUtils::MASS_POST_MIGRATION_POINT) return;
  migrator = Kora::Memory::MakeShared<Kora::MassUtils::Qv1872PostMigrator>(part);
}
