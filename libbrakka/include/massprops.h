// Mass properties of parts, part occurrences, part references and solid bodies: the value set and
// its cache states, the exceptions list of a calculation, and the MASSPR_* operations that
// establish, store, read, sum, transform and convert mass values. Values are kilograms and metres
// (unit system 0) wherever they are stored.
#pragma once

#include <brakka_export.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>

namespace Kora {
class RM_part;
namespace OM {
class Set;
}
}  // namespace Kora

// ---- Enumerations shared by the whole component -------------------------------------------------

// State of a value set or of one quantity.
enum MASSPR_cache_e : int32_t {
  MASSPR_no_cache = 0,     // nothing stored; values are zero
  MASSPR_cached = 1,       // computed and stored; valid for the stored accuracy and anything coarser
  MASSPR_asserted = 2,     // given by the user; never recomputed
  MASSPR_unknown = 3,      // no value available; read back as zeros
  MASSPR_inherited = 4,    // taken over from another object
  MASSPR_out_of_date = 5,  // stored but stale
  MASSPR_implied = 6       // derived from the other given values of an asserted set
};
// The host weight interface's state enumeration has the values of MASSPR_cache_e.
using QF_WEIGHT_state_type_e = MASSPR_cache_e;

// Slot of a record a value set belongs to.
enum MASSPR_value_type_s : int32_t {
  MASSPR_value_legacy = -1,  // the legacy (effective) set
  MASSPR_value_computed = 0,
  MASSPR_value_asserted = 1,
  MASSPR_value_user_defined_1 = 2,
  MASSPR_value_user_defined_2 = 3,
  MASSPR_value_user_defined_3 = 4,
  MASSPR_value_user_defined_4 = 5
};
constexpr int MASSPR_N_VALUE_TYPES = 6;  // slots 0 to 5

// Result of the record store's ask, create and delete operations.
enum MASSPR_fail_type_e : int32_t {
  MASSPR_fail_none = 0,
  MASSPR_fail_no_record = 2,
  MASSPR_fail_record_exists = 3,
  MASSPR_fail_unknown_value = 4
};

// Version of a record (attribute m_version).
enum MASSPR_version_s : int32_t {
  MASSPR_version_none = 0,              // no record
  MASSPR_version_legacy = 1,            // written by the legacy regime
  MASSPR_version_typed = 2,             // record with value-type slots
  MASSPR_version_legacy_ref_set = 3     // legacy record whose part keeps its legacy reference set
};

// Unit system of a value set; the host weight interface's QF_WEIGHT_units_type_e has the same values.
enum MASSPR_units_type_t : int32_t {
  MASSPR_units_km = 0,      // kilograms and metres (the kernel's; the only system stored)
  MASSPR_units_li = 1,      // pounds and inches
  MASSPR_units_lf = 2,      // pounds and feet
  MASSPR_units_gm = 3,      // grams and millimetres
  MASSPR_units_gc = 4,      // grams and centimetres
  MASSPR_units_custom = 5,  // the part's own information units
  MASSPR_units_kmm = 6      // kilograms and millimetres
};
using QF_WEIGHT_units_type_e = MASSPR_units_type_t;

// ---- The value set ------------------------------------------------------------------------------

// One set of mass values of one object, copied by value (arrays of it are contiguous). The last
// element of area, volume, mass, cofm and mofi is the kernel's bound of that quantity.
struct MASSPR_props_s {
  MASSPR_value_type_s value_type;
  MASSPR_units_type_t units;
  MASSPR_cache_e cache_state;
  double accuracy;
  double density;
  MASSPR_cache_e density_state;
  int32_t density_origin;
  double area[2];
  MASSPR_cache_e area_state;
  int32_t area_origin;
  double volume[2];
  MASSPR_cache_e volume_state;
  int32_t volume_origin;
  double mass[2];
  MASSPR_cache_e mass_state;
  int32_t mass_origin;
  double cofm[4];  // x, y, z, bound
  MASSPR_cache_e cofm_state;
  int32_t cofm_origin;
  double mofi[7];  // Ixx, Iyy, Izz, Ixy, Ixz, Iyz about the centre of mass, bound
  MASSPR_cache_e mofi_state;
  int32_t mofi_origin;
  int32_t derive_option;
};

// Sizes of the derived-property arrays of MASSPR_calculate_other_props.
constexpr int MASSPR_N_OTHER_PROPS = 48;
constexpr int MASSPR_N_OTHER_BOUNDS = 13;

// ---- Exceptions of a calculation ----------------------------------------------------------------

// Why a result may be incomplete or differ from a fresh calculation.
enum MASSPR_exception_reason_e : int32_t {
  MASSPR_exception_none = 0,
  MASSPR_exception_part_not_loaded = 1,          // no usable stored values, part not loaded
  MASSPR_exception_calculation_failed = 2,       // no usable values, calculation from solids failed
  MASSPR_exception_ref_set_not_found = 3,
  MASSPR_exception_cset_not_found = 4,
  MASSPR_exception_reserved_5 = 5,
  MASSPR_exception_reserved_6 = 6,
  MASSPR_exception_reserved_7 = 7,
  MASSPR_exception_under_weight = 8,
  MASSPR_exception_over_weight = 9,
  MASSPR_exception_no_cache = 10,                // no stored values where they were to be read
  MASSPR_exception_asserted = 11,
  MASSPR_exception_less_accurate = 12,
  MASSPR_exception_out_of_date = 13,
  MASSPR_exception_not_in_cset = 14,             // outside the component set, or not geometric
  MASSPR_exception_incomplete_part = 15,
  MASSPR_exception_calculation_error = 16,
  MASSPR_exception_named_cset = 17,
  MASSPR_exception_reference_only = 18,
  MASSPR_exception_excluded_spatial = 19,
  MASSPR_exception_sleeping_promotion = 20,
  MASSPR_exception_self_intersecting = 21,
  MASSPR_exception_ref_set_mismatch = 22,
  MASSPR_exception_expression_missing = 23,
  MASSPR_exception_attribute_missing = 24,
  MASSPR_exception_rolled_up_attribute_differs = 25,
  MASSPR_exception_rolled_up_expression_out_of_date = 26
};

// The exceptions list, owned by the caller; the five arrays are parallel (host allocator, SM_realloc).
struct QF_WEIGHT_exceptions_s {
  int32_t n_exceptions;
  MASSPR_exception_reason_e* reasons;
  char** part_names;
  char** descriptions;
  bool* flags;
  int32_t* repeat_counts;
};

// ---- Limits and value sources (types of later modules) ------------------------------------------

// The limits record of an object; in every pair index 0 is the maximum and index 1 the minimum.
// (Its operations are built by the mass-limits module.)
struct MASSPR_limits_s {
  bool massStatus[2];
  double mass[2];
  bool densityStatus[2];
  double density[2];
  bool volumeStatus[2];
  double volume[2];
  bool areaStatus[2];
  double area[2];
  bool gravityCenterStatus[3][2];
  double gravityCenter[3][2];
  bool inertiaStatus[6][2];  // XX, YY, ZZ, XY, XZ, YZ
  double inertia[6][2];
};

// The value sources of a record: the value type (0 to 5, -1 none) whose value is in use per
// quantity. (Its operations are built by the value-source module.)
struct MASSPR_value_source_s {
  int32_t massOrigin;
  int32_t densityOrigin;
  int32_t volumeOrigin;
  int32_t areaOrigin;
  int32_t gravityCenterOrigin[3];
  int32_t inertiaOrigin[6];
  int32_t deriveOption;
};

// ---- Value set and debug names ------------------------------------------------------------------

// value_type -1, units 0, every value 0, derive_option 0, every origin -1, all seven states `state`.
BRAKKA_EXPORT void MASSPR_init_properties(MASSPR_cache_e state, MASSPR_props_s* props);
BRAKKA_EXPORT const Kora::UString& MASSPR_cache_get_debug_string(MASSPR_cache_e state);
BRAKKA_EXPORT const Kora::UString& MASSPR_state_get_debug_string(QF_WEIGHT_state_type_e state);
BRAKKA_EXPORT const Kora::UString& MASSPR_units_get_debug_string(QF_WEIGHT_units_type_e units);
BRAKKA_EXPORT const Kora::UString& MASSPR_weight_units_get_debug_string(QF_WEIGHT_units_type_e units);

// ---- Record store -------------------------------------------------------------------------------

BRAKKA_EXPORT MASSPR_fail_type_e MASSPR_delete_props(tag_t object);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_ask_cache_state(tag_t object);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_ask_cache_state(tag_t object, MASSPR_value_type_s value_type);
BRAKKA_EXPORT MASSPR_version_s MASSPR_ask_version(tag_t object);
BRAKKA_EXPORT MASSPR_fail_type_e MASSPR_ask_values(tag_t object, MASSPR_props_s* props);
BRAKKA_EXPORT bool MASSPR_store_values(tag_t object, MASSPR_props_s* props, bool force);
BRAKKA_EXPORT bool MASSPR_store_values_maybe(tag_t object, MASSPR_props_s* props, bool force);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_set_cache_state(tag_t object, MASSPR_cache_e state);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_set_cache_state(tag_t object, MASSPR_value_type_s value_type,
                                                    MASSPR_cache_e state);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_set_cache_state_only(tag_t object, MASSPR_value_type_s value_type,
                                                         MASSPR_cache_e state);
BRAKKA_EXPORT void MASSPR_place_assertions_on_objects(int count, const tag_t* objects, MASSPR_props_s* props,
                                                      bool convert, bool force);
BRAKKA_EXPORT void MASSPR_place_assertions_on_objects(int count, const tag_t* objects, MASSPR_props_s* props,
                                                      bool force);
BRAKKA_EXPORT void MASSPR_place_assertions(const Kora::OM::Set* objects, MASSPR_props_s* props, bool force);
BRAKKA_EXPORT void MASSPR_solid_changed(tag_t solid);
BRAKKA_EXPORT void MASSPR_solid_suppressed(tag_t solid);
BRAKKA_EXPORT void MASSPR_solid_exported(tag_t source, tag_t exported);

// ---- Kernel mass of a solid body ----------------------------------------------------------------

BRAKKA_EXPORT bool MASSPR_ask_gemkor(tag_t solid, double accuracy, MASSPR_props_s* props);
BRAKKA_EXPORT bool MASSPR_establish_values(tag_t solid, bool compute, double accuracy, MASSPR_props_s* props);

// ---- Module initialisation and change notifications ---------------------------------------------

BRAKKA_EXPORT void MASSPR_init_module();
BRAKKA_EXPORT void MASSPR_part_changed(tag_t part);
BRAKKA_EXPORT void MASSPR_part_occ_changed(tag_t part_occ);
BRAKKA_EXPORT void MASSPR_part_ref_changed(tag_t part_ref);
BRAKKA_EXPORT void MASSPR_ref_set_changed(tag_t ref_set);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_set_cache_state_of_part(tag_t part, MASSPR_cache_e state);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_set_cache_state_of_part(tag_t part, MASSPR_value_type_s value_type,
                                                            MASSPR_cache_e state);

// Texts of the four notification reasons the component raises (data: the address of one tag).
constexpr const char* MASSPR_REASON_CACHE_INVALIDATED = "QKII: mass pr cache invalidated";
constexpr const char* MASSPR_REASON_CACHE_UPDATED = "QKII: mass pr cache updated";
constexpr const char* MASSPR_REASON_WEIGHT_LIMITS_SET = "QKII: mass pr weight limits set";
constexpr const char* MASSPR_REASON_COMPONENT_GROUP_UPDATED = "QKII: mass pr component group updated";

// ---- Part mass settings -------------------------------------------------------------------------

BRAKKA_EXPORT Kora::UString MASSPR_ask_cset_name_of_part(tag_t part);
BRAKKA_EXPORT void MASSPR_ask_cset_name_of_part(tag_t part, char** name);  // SM_free the copy
BRAKKA_EXPORT tag_t MASSPR_ask_cset_of_part(tag_t part, char** name);
BRAKKA_EXPORT void MASSPR_set_cset_name_of_part(tag_t part, const Kora::UString& name);
BRAKKA_EXPORT void MASSPR_set_cset_name_of_part(tag_t part, const char* name);
BRAKKA_EXPORT Kora::UString MASSPR_ask_ref_set_name_of_part(tag_t part);
BRAKKA_EXPORT void MASSPR_ask_ref_set_name_of_part(tag_t part, char** name);
BRAKKA_EXPORT tag_t MASSPR_ask_ref_set_of_part(tag_t part, bool* whole_part);
BRAKKA_EXPORT void MASSPR_set_ref_set_name_of_part(tag_t part, const Kora::UString& name);
BRAKKA_EXPORT double MASSPR_ask_maximum_limit(tag_t object);
BRAKKA_EXPORT double MASSPR_ask_minimum_limit(tag_t object);
BRAKKA_EXPORT int MASSPR_ask_max_wt_lim_attr(tag_t object, double* value);
BRAKKA_EXPORT int MASSPR_ask_min_wt_lim_attr(tag_t object, double* value);
BRAKKA_EXPORT void MASSPR_set_max_weight(tag_t object, double value);
BRAKKA_EXPORT void MASSPR_set_min_weight(tag_t object, double value);
BRAKKA_EXPORT void MASSPR_ask_update_on_save(tag_t part, int* state);
BRAKKA_EXPORT void MASSPR_set_update_on_save(tag_t part, int state);
BRAKKA_EXPORT void MASSPR_set_uos_from_defaults(Kora::RM_part* rm_part);
BRAKKA_EXPORT MASSPR_fail_type_e MASSPR_ask_part_values(tag_t part, MASSPR_props_s* props);
BRAKKA_EXPORT bool MASSPR_store_part_values(tag_t part, MASSPR_props_s* props, bool force);
BRAKKA_EXPORT bool MASSPR_store_part_values_maybe(tag_t part, MASSPR_props_s* props, bool force);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_ask_cache_state_of_part(tag_t part);
BRAKKA_EXPORT MASSPR_cache_e MASSPR_ask_cache_state_of_part(tag_t part, MASSPR_value_type_s value_type);
BRAKKA_EXPORT void MASSPR_copy_props_to_part_ref(tag_t source, bool force, tag_t part_ref);

// ---- Establishing parts and occurrences ---------------------------------------------------------

BRAKKA_EXPORT void MASSPR_init_exceptions(QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT void MASSPR_free_exceptions(QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT void MASSPR_add_single_exception(MASSPR_exception_reason_e* current, MASSPR_exception_reason_e reason,
                                               bool flag);
BRAKKA_EXPORT void MASSPR_establish_props_of_part(tag_t part, tag_t context_occ, double accuracy, bool recurse,
                                                  MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT void MASSPR_establish_props_of_po(tag_t part_occ, tag_t part, double accuracy, bool recurse,
                                                MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT void MASSPR_ask_calculated_props_of_po(tag_t part_occ, tag_t part, double accuracy, bool recurse,
                                                     MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT bool MASSPR_is_component_in_cset(tag_t part_occ, tag_t cset);
BRAKKA_EXPORT bool MASSPR_is_geometric_component(tag_t part_occ);
BRAKKA_EXPORT bool MASSPR_process_component_for_RFC(tag_t part_occ, const char* part_name,
                                                    QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT bool MASSPR_is_part_as_saved(tag_t part);

// ---- Save-time processing -----------------------------------------------------------------------

BRAKKA_EXPORT void MASSPR_save_part(tag_t part);

// ---- Units of mass values -----------------------------------------------------------------------

BRAKKA_EXPORT void MASSPR_convert_units(const MASSPR_props_s* from, QF_WEIGHT_units_type_e to_units,
                                        MASSPR_props_s* out, tag_t part);
BRAKKA_EXPORT void MASSPR_convert_from_base_units_to_info_units(tag_t part, int dimension,
                                                                const double values[MASSPR_N_OTHER_PROPS],
                                                                const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                                double values_out[MASSPR_N_OTHER_PROPS],
                                                                double bounds_out[MASSPR_N_OTHER_BOUNDS]);
BRAKKA_EXPORT void MASSPR_convert_from_gemkor_units_to_base_units(tag_t part, int dimension,
                                                                  const double values[MASSPR_N_OTHER_PROPS],
                                                                  const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                                  double values_out[MASSPR_N_OTHER_PROPS],
                                                                  double bounds_out[MASSPR_N_OTHER_BOUNDS]);
BRAKKA_EXPORT void MASSPR_convert_from_gemkor_units_to_info_units(tag_t part, int dimension,
                                                                  const double values[MASSPR_N_OTHER_PROPS],
                                                                  const double bounds[MASSPR_N_OTHER_BOUNDS],
                                                                  double values_out[MASSPR_N_OTHER_PROPS],
                                                                  double bounds_out[MASSPR_N_OTHER_BOUNDS]);
BRAKKA_EXPORT void MASSPR_convert_from_gemkor_units_to_default_info_units(
    tag_t part, const Kora::Part::Unit::InfoUnits& system, int dimension, const double values[MASSPR_N_OTHER_PROPS],
    const double bounds[MASSPR_N_OTHER_BOUNDS], double values_out[MASSPR_N_OTHER_PROPS],
    double bounds_out[MASSPR_N_OTHER_BOUNDS]);
// Writes the weight limits of a part or part occurrence to the information window; always false.
BRAKKA_EXPORT bool MASSPR_display_limits(tag_t object);

// ---- Stored mass properties and calculation exceptions ------------------------------------------

BRAKKA_EXPORT bool MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions);
BRAKKA_EXPORT bool MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                                            bool recurse);
BRAKKA_EXPORT bool MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                                            bool recurse, bool calc_exceptions);
BRAKKA_EXPORT bool MASSPR_get_props_of_part_simple(tag_t part, MASSPR_props_s* props,
                                                   MASSPR_exception_reason_e* reason, bool recurse);
BRAKKA_EXPORT bool MASSPR_get_props_of_part_simple(tag_t part, MASSPR_props_s* props,
                                                   MASSPR_exception_reason_e* reason, bool recurse, bool check);
BRAKKA_EXPORT bool MASSPR_get_props_of_po(tag_t part_occ, tag_t part, MASSPR_props_s* props,
                                          QF_WEIGHT_exceptions_s* exceptions, bool recurse, bool calc_exceptions);
BRAKKA_EXPORT bool MASSPR_get_props_of_po(tag_t part_occ, tag_t part, MASSPR_props_s* props,
                                          QF_WEIGHT_exceptions_s* exceptions, bool recurse);
BRAKKA_EXPORT bool MASSPR_get_props_of_po_simple(tag_t part_occ, tag_t part, MASSPR_props_s* props,
                                                 MASSPR_exception_reason_e* reason, bool check);
BRAKKA_EXPORT bool MASSPR_get_props_of_po_simple(tag_t part_occ, tag_t part, MASSPR_props_s* props,
                                                 MASSPR_exception_reason_e* reason);
BRAKKA_EXPORT bool MASSPR_get_props_of_pos_simple(const tag_t* part_occs, int count, MASSPR_props_s* props,
                                                  MASSPR_exception_reason_e* reason);
BRAKKA_EXPORT bool MASSPR_get_calculate_exceptions_of_part(tag_t part, tag_t context_occ, MASSPR_props_s* props,
                                                           QF_WEIGHT_exceptions_s* exceptions, bool recurse);
BRAKKA_EXPORT bool MASSPR_get_calculate_exceptions_of_po(tag_t part_occ, tag_t cset,
                                                         QF_WEIGHT_exceptions_s* exceptions, bool flag, bool recurse);
BRAKKA_EXPORT bool MASSPR_present_value(MASSPR_props_s* props, bool with_value, MASSPR_exception_reason_e reason,
                                        double* value, Kora::UString* text);

// ---- Mass value arithmetic ----------------------------------------------------------------------

BRAKKA_EXPORT void MASSPR_sum_properties(int n, const MASSPR_props_s* sets, MASSPR_props_s* out);
// `matrix` is a 4x4 row-major transform (rotation in the upper-left block, translation in the
// last column), as the host's occurrence transforms.
BRAKKA_EXPORT void MASSPR_transform_properties(const double matrix[16], MASSPR_props_s* props);
BRAKKA_EXPORT bool MASSPR_are_properties_equal(const MASSPR_props_s* a, const MASSPR_props_s* b, double tolerance);
BRAKKA_EXPORT void MASSPR_copy_properties(const MASSPR_props_s* from, MASSPR_props_s* to);
BRAKKA_EXPORT void MASSPR_calculate_other_props(const MASSPR_props_s* props, double values[MASSPR_N_OTHER_PROPS],
                                                double bounds[MASSPR_N_OTHER_BOUNDS]);
BRAKKA_EXPORT bool MASSPR_ask_area_attr_value(tag_t object, double* value);
BRAKKA_EXPORT bool MASSPR_ask_mass_attr_value(tag_t object, double* value);
BRAKKA_EXPORT bool MASSPR_ask_volume_attr_value(tag_t object, double* value);
