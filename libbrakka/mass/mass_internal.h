// Internal operations the mass-properties sources share: record access and carriers, the record
// writers, the kernel evaluation helpers, exceptions, the notification reasons, cache-state
// arithmetic and the regime-dependent tests. Not exported.
#pragma once

#include <kora/attr.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <massprops.h>

#include <string>
#include <vector>

namespace Kora {
class MASSPR;
}

// Source file name the mass record store stamps on its errors.
constexpr const char* MASSPR_STORE_SOURCE = "masspr_store";

// Magnitude at or below which a value counts as zero (record writers, rounding).
constexpr double MASSPR_ZERO_VALUE = 1e-19;
// Tolerance of accuracy, limit and mass comparisons.
constexpr double MASSPR_TOLERANCE = 1e-10;

// ---- Objects (mass_objects.cpp) ----
// Whether the tag names a solid body object (Kora::Solid::Body).
bool MASSPR__is_solid_body(tag_t tag);

// ---- Record store (mass_record_store.cpp) ----
MASSPR_fail_type_e MASSPR__create_record(tag_t object, Kora::MASSPR** record);
MASSPR_fail_type_e MASSPR__delete_record(tag_t object);
bool MASSPR__has_record(tag_t object);
// The object's record for reading or writing; nullptr when it has none.
Kora::MASSPR* MASSPR__ask_record(tag_t object, bool for_writing);
// The record carrier of an object (part -> part attribute, occurrence part -> its part's
// attribute, part occurrence / part reference / part attribute / solid body -> itself); NULL_TAG
// when the object may carry none.
tag_t MASSPR__record_carrier(tag_t object);
// The record of the object's record carrier, for reading; nullptr when there is none.
Kora::MASSPR* MASSPR__carried_record(tag_t object);
// The attribute holder of a loaded part (RM_start_type_cycle_in_part with type 11); NULL_TAG for
// a tag that is no loaded part.
tag_t MASSPR__part_attribute(tag_t part);
// Whether the object may carry a record (entity type 11; 63/1; 70/0).
bool MASSPR__may_carry_record(tag_t object);
void MASSPR__read_record_slot(tag_t object, MASSPR_props_s* props);
// The typed cache state of a record's set (-1 the legacy set, else the slot; MASSPR_no_cache without
// record), and the new regime's read of a record into a set (as MASSPR__read_record_slot), for a
// caller that holds the record already.
MASSPR_cache_e MASSPR__cache_state_in(const Kora::MASSPR* record, MASSPR_value_type_s value_type);
void MASSPR__read_record_into(const Kora::MASSPR* record, MASSPR_props_s* props);
void MASSPR__read_record_values(tag_t object, MASSPR_props_s* props);
bool MASSPR__set_version(tag_t object, MASSPR_version_s version);
bool MASSPR__solid_in_mass_ref_set(tag_t solid);
bool MASSPR__solid_counts_for_part(tag_t solid);

// ---- Record writers (mass_record_writers.cpp) ----
bool MASSPR__store_typed_values(tag_t object, MASSPR_props_s* props);
bool MASSPR__store_legacy_values(tag_t object, MASSPR_props_s* props);
void MASSPR__set_arrangement_attribute(tag_t part_occ);
void MASSPR__set_configuration_attribute(tag_t part);
void MASSPR__remove_part_attribute(tag_t object, const Kora::UString& title, int type);
bool MASSPR__set_user_attribute(tag_t object, const Kora::UString& title, const Kora::Attr::Attr& attr, int type);
void MASSPR__set_measure_attribute(tag_t object, const Kora::UString& title, const Kora::UString& unit_name,
                                   int measure, MASSPR_cache_e state, double value);

// ---- Kernel mass of a solid (mass_solid.cpp) ----
bool ask_solid_props(tag_t solid, bool store_state, double accuracy, MASSPR_props_s* props);
bool MASSPR__establish_promotion_props(tag_t body, double accuracy, MASSPR_props_s* props);
bool MASSPR__is_live_promotion(tag_t body);
bool MASSPR__is_cut_tool_body(tag_t body);
void MASSPR__props_from_kernel_results(const double periphery[2], const double amount[2], const double mass[2],
                                       const double c_of_g[4], const double moments[10], MASSPR_props_s* props);
// Negates area, volume, mass and the six inertia values (bounds, density and centre stay).
void MASSPR__negate_props(MASSPR_props_s* props);
// Normalises a 4x4 row-major transform: homogeneous entry 1, translation times factor / that entry.
void MASSPR__scale_transform(double matrix[16], double factor);

// ---- Module state and notifications (mass_notifications.cpp) ----
// Raise one of the four reasons (MASSPR_REASON_*) with the address of the tag.
void MASSPR__raise_cache_invalidated(tag_t tag);
void MASSPR__raise_cache_updated(tag_t tag);
void MASSPR__raise_weight_limits_set(tag_t tag);
void MASSPR__raise_component_group_updated(tag_t tag);
// The reference set a part's mass settings name changed: a part change, then one for each
// assembly whose awake promoted solids come from the part.
void MASSPR__ref_set_of_part_changed(tag_t part, tag_t ref_set);

// ---- Part settings (mass_part_settings.cpp) ----
// Whether a summed mass is over the maximum and under the minimum limit of the object.
void MASSPR__test_limits(tag_t object, double mass, bool* over_maximum, bool* under_minimum);

// ---- Establishing (mass_establish.cpp) ----
// Whether a record version counts as current for the running regime (1 legacy; 2 or 3 new).
bool MASSPR__is_version_current(MASSPR_version_s version);
// Adds an entry (or counts a repeat) to the list; a null list does nothing.
void MASSPR__add_exception(QF_WEIGHT_exceptions_s* exceptions, MASSPR_exception_reason_e reason,
                           const char* part_name, const Kora::UString& description, bool flag);
bool MASSPR__is_unreliable_reason(MASSPR_exception_reason_e reason);
// The display name of a part (or of the part of any object) for exception entries (display mode 1;
// "" when it has none).
std::string MASSPR__part_display_name(tag_t part);
// The name of a part occurrence's part in an exceptions entry: the display name of its file; for
// an occurrence whose part is not loaded, of the file its component names.
std::string MASSPR__prototype_display_name(tag_t part_occ);
// The object name of an occurrence for exception entries.
Kora::UString MASSPR__object_name(tag_t object);
// The root occurrence the walks start their children from (the part walk's rule).
tag_t MASSPR__root_occ_of_part(tag_t part);
// A component-set name with a meaning of its own for the part ("AllComponents", "CurrentComponents"
// of partially loaded parts in the new regime).
bool MASSPR__is_default_cset_name(tag_t part, const char* name);
// The component set of a part for the walks: 0 for all components; an unfound set that is not a
// default name adds entry 4 (name, flag true) when `report_unfound` and sets *unfound.
tag_t MASSPR__component_set_of_part(tag_t part, bool* unfound);
// The reference-set checks of a part and of an occurrence (single reasons into `reason`, entries
// into the list; `check` also tests for missing part-level attributes and expressions).
void MASSPR__check_ref_set_of_part(tag_t part, QF_WEIGHT_exceptions_s* exceptions, MASSPR_exception_reason_e* reason,
                                   bool check);
void MASSPR__check_ref_set_of_occ(tag_t occ_part, tag_t part_occ, QF_WEIGHT_exceptions_s* exceptions,
                                  MASSPR_exception_reason_e* reason, bool flag, bool check);
// The kernel body check of a solid for self-intersection (the nine fault codes of the host check).
bool MASSPR__is_self_intersecting(tag_t solid);
// The solids of an occurrence part that count for its mass: false when they are not loaded, or a
// promoted solid's base is not loaded (`load_bases`: the new regime loads a partially loaded base
// part first). `for_calculation` leaves flexed entities out too. Sleeping promotion sources add
// entry 20 (the part's name, flag true).
bool MASSPR__collect_part_solids(tag_t occ_part, bool for_calculation, QF_WEIGHT_exceptions_s* exceptions,
                                 std::vector<tag_t>* solids);
// How many establishes of parts and part occurrences were answered, in this process, with what an
// establish of the same inputs gave while the host has not changed since.
int MASSPR__ask_kept_establish_count();

// ---- Object resolution (mass_objects.cpp) ----
// The in-migration flag of the migration of mass data (false on every way out of it).
void MASSPR__set_in_migrate_process(bool on);
// A loaded part occurrence, occurrence part, part or solid body.
bool MASSPR__is_mass_properties_object(tag_t tag);

// ---- Limits (mass_limits.cpp) ----
// Reads the limits of one record holder (an unset limit keeps the caller's value); true when at
// least one status is set, false with the limits untouched when it carries no readable record.
bool MASSPR__read_limit_record(tag_t container, MASSPR_limits_s* limits);

// ---- Reference sets (mass_ref_sets.cpp) ----
// Version 1 to 3 of the record of a part that keeps its legacy reference set; true when it changed.
bool MASSPR__check_and_set_legacy_refset_version(tag_t tag);

// ---- Assembly calculation (mass_assembly_calc.cpp) ----
bool MASSPR__load_part_fully(tag_t object, bool include_children);
bool MASSPR__load_prototype_partially(tag_t occurrence, bool include_children);

// ---- Stored values (mass_stored.cpp) ----
// The occurrence record choice: fills S (own) and B (augmented pair) of the occurrence, by the
// running regime's rule. Reads only.
void MASSPR__read_occurrence_sets(tag_t part_occ, MASSPR_props_s* own, MASSPR_props_s* augmented);

// ---- Arithmetic (mass_arithmetic.cpp) ----
// The cache state of a sum of two states, by the running regime's rule.
MASSPR_cache_e MASSPR__combine_states(MASSPR_cache_e a, MASSPR_cache_e b);
// A quantity's stored value is usable: set cached or asserted, quantity cached, asserted or implied.
bool MASSPR__is_quantity_usable(MASSPR_cache_e set_state, MASSPR_cache_e quantity_state);

// ---- Units (mass_units.cpp) ----
// The host information-unit system of a value-set unit system (internal error for an unknown one).
int MASSPR__info_units_of(MASSPR_units_type_t units);
