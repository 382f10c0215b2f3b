// The kernel mass of one solid body: one evaluation of the legacy kernel routine turned into a
// value set, reuse of the values stored in the body's record, storing fresh ones in the work part,
// and the values of promoted bodies, whose records hold only the change the assembly booleans made.
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/prom.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <mass/mass_internal.h>
#include <mass_toggle.h>
#include <massprops.h>
#include <qx_mass.h>
#include <qxerr.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPromotionRecordIndex = 1761;  // 32-bit index of the promotion record's companion key

// Without a work part the answer is false, also for an object whose part comes back as NULL_TAG.
bool IsWorkPartObject(tag_t object) {
  const tag_t work = CONTEXT_ask_work_part();
  return work != NULL_TAG && PART_ask_part_of_object(object) == work;
}

// A body without a kernel body, or one whose type query fails, is not counted as a sheet.
bool IsSheetBody(tag_t solid) {
  const int kernel_body = ES_solid_ask_gemkor_tag(solid);
  int type = 0;
  return kernel_body != 0 && QW_BODY_ask_type(kernel_body, &type) == 0 && type == QW_BODY_type_sheet_c;
}

// A zero key means there is nothing to look up, so the record search is skipped and the body
// counts as having no promotion record.
bool HasPromotionRecord(tag_t body) {
  const int key = reinterpret_cast<const int*>(RM__record_type_codes)[kPromotionRecordIndex];
  return key != 0 && rm503(&body, &key) > 0;
}

void ZeroMassLogLine(tag_t solid) {
  char* name = PART_name_for_display(2, solid);
  if (name == nullptr) return;
  if (RTENV_ask_qkmanager_active()) {
    ERROR_lprintf("***ZERO MASS BODY encountered during weight calculation of item revision [%s].\n", name);
  } else {
    ERROR_lprintf("***ZERO MASS BODY encountered during weight calculation of part [%s].\n", name);
  }
  SM_free(name);
}

// Gives the set as a whole and each property in it the same state. The numbers and the value type
// are left to the caller.
void MarkComputed(double accuracy, MASSPR_cache_e state, MASSPR_props_s* props) {
  props->accuracy = accuracy;
  props->units = MASSPR_units_km;
  props->cache_state = state;
  props->density_state = state;
  props->area_state = state;
  props->volume_state = state;
  props->mass_state = state;
  props->cofm_state = state;
  props->mofi_state = state;
}

// A fresh set of the caller's value type in the given state.
MASSPR_props_s FreshSet(MASSPR_cache_e state, MASSPR_value_type_s value_type) {
  MASSPR_props_s set;
  MASSPR_init_properties(state, &set);
  set.value_type = value_type;
  return set;
}

// The promotion transform of a booleaned body, normalised into kernel units of the promotion's part.
void ScaledPromotionTransform(tag_t booleaned, double matrix[16]) {
  PROM_ask_transform_of_object(booleaned, matrix);
  // Both factors start at 1.0, so a part for which no factors are filled in adds no scaling of its
  // own. The second one is used.
  double factors[2] = {1.0, 1.0};
  PART_ask_ps_scale_factors(booleaned, factors);
  MASSPR__scale_transform(matrix, factors[1]);
}

// One suppressed dependency is enough for true. A promotion without a feature record has no
// dependencies to look at and answers false.
bool DependsOnSuppressedFeature(tag_t promotion) {
  const tag_t feature = PROM__ask_promotion_of_object(promotion);
  if (feature == NULL_TAG || !FREC_is_frec(feature)) return false;
  for (tag_t dependency : PARTNAV_askFeatureDependency(feature)) {
    if (SUP_ask_suppress_flag(dependency) != 0) return true;
  }
  return false;
}

// Reuses the stored values of the solid when they are current and good enough, else computes them
// (when allowed); `store_state` marks the record cached after a computation.
bool MASSPR__establish_object_values(tag_t solid, bool compute, bool store_state, double accuracy, MASSPR_cache_e stored_state,
                           double stored_accuracy, bool version_current, MASSPR_props_s* props) {
  if (solid == NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "Routine given NULL_TAG");
    return false;
  }
  // Stored values count only when the record's version is current; a good state in a record of
  // another version falls through to the computation.
  if (stored_state != MASSPR_no_cache && stored_state != MASSPR_out_of_date && version_current) {
    bool reuse = false;
    switch (stored_state) {
      case MASSPR_asserted:
        // An asserted set is reused whatever accuracy is asked.
        reuse = true;
        break;
      case MASSPR_cached:
        // Equal accuracy is good enough: a set stored at 0.99 answers requests for 0.99 and 0.9,
        // while one stored at 0.9 is recomputed for 0.99.
        reuse = !(accuracy > stored_accuracy);
        break;
      default:
        ERROR_internal(__FILE__, __LINE__, "Do not know this cache state %d", static_cast<int>(stored_state));
    }
    if (reuse) {
      MASSPR__read_record_values(solid, props);
      return true;
    }
  }
  // With `compute` off this is a plain lookup: a miss answers false and leaves `props` as the
  // caller passed it.
  if (!compute) return false;
  return ask_solid_props(solid, store_state, accuracy, props);
}

}  // namespace

// On false `props` has not been written, since both failure exits come before the first assignment
// to it. The value type is kept in either case.
bool MASSPR_ask_gemkor(tag_t solid, double accuracy, MASSPR_props_s* props) {
  if (solid == NULL_TAG) {
    if (MACH__checking_level > 0) {
      ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: object_tag != NULL_TAG");
    }
    return false;
  }
  double periphery[2], amount[2], mass[2], c_of_g[4], moments[10];
  int status = 0;
  qxmass3D(&solid, &accuracy, periphery, amount, mass, c_of_g, moments, &status);
  // A body without mass is a valid result, not a failure: the set is filled with zeros, marked
  // cached and reported in the log, and the caller gets true.
  if (status == QXMASS_ERR_ZERO_MASS) {
    MarkComputed(accuracy, MASSPR_cached, props);
    props->density = 0.0;
    std::fill(props->area, props->area + 2, 0.0);
    std::fill(props->volume, props->volume + 2, 0.0);
    std::fill(props->mass, props->mass + 2, 0.0);
    std::fill(props->cofm, props->cofm + 3, 0.0);
    props->cofm[3] = c_of_g[3];
    std::fill(props->mofi, props->mofi + 7, 0.0);
    ZeroMassLogLine(solid);
    return true;
  }
  if (status != 0) {
    qxerr(&status);
    return false;
  }
  MarkComputed(accuracy, MASSPR_cached, props);
  MASSPR__props_from_kernel_results(periphery, amount, mass, c_of_g, moments, props);
  return true;
}

void MASSPR__props_from_kernel_results(const double periphery[2], const double amount[2], const double mass[2],
                                       const double c_of_g[4], const double moments[10], MASSPR_props_s* props) {
  std::copy(periphery, periphery + 2, props->area);
  std::copy(amount, amount + 2, props->volume);
  std::copy(mass, mass + 2, props->mass);
  // Mass over volume, so a mass of 15.6 in a volume of 2 gives a density of 7.8; a zero volume
  // gives 0 in place of a division by zero.
  props->density = amount[0] != 0.0 ? mass[0] / amount[0] : 0.0;
  std::copy(c_of_g, c_of_g + 4, props->cofm);
  // The kernel entries 0, 4 and 8 are the diagonal of a three by three block stored by rows, and
  // 1, 2 and 5 lie above it. The mirrored entries 3, 6 and 7 are not copied.
  props->mofi[0] = moments[0];
  props->mofi[1] = moments[4];
  props->mofi[2] = moments[8];
  props->mofi[3] = moments[1];
  props->mofi[4] = moments[2];
  props->mofi[5] = moments[5];
  props->mofi[6] = moments[9];
}

// Turns a set into one that subtracts when it is summed. The centroid keeps its sign, because the
// negative mass already weights it the other way; the second entries of area, volume and mass stay
// as they are too.
void MASSPR__negate_props(MASSPR_props_s* props) {
  props->area[0] = -props->area[0];
  props->volume[0] = -props->volume[0];
  props->mass[0] = -props->mass[0];
  for (int i = 0; i < 6; ++i) props->mofi[i] = -props->mofi[i];
}

void MASSPR__scale_transform(double matrix[16], double factor) {
  // The divisor is read before it is overwritten, and it must not be zero. With matrix[15] at 0.5
  // and a factor of 1000 the scale is 2000, so a translation of 0.01 becomes 20; the rotation part
  // is untouched.
  const double s = factor / matrix[15];
  matrix[15] = 1.0;
  matrix[3] *= s;
  matrix[7] *= s;
  matrix[11] *= s;
}

bool MASSPR__is_cut_tool_body(tag_t body) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(body);
  if (object == nullptr) return false;
  for (Kora::OM::Object* feature : OM_ask_referencing_top_objects(object, Kora::FREC_featureClassId)) {
    const tag_t frec = feature->askTag();
    if (!ACUT_is_acut_frec(frec)) continue;
    const std::vector<tag_t> tools = Kora::ACUT_parms(frec).ask_tool_bodies();
    // Being referenced by the feature is not enough; the body has to be in its list of tools.
    if (std::find(tools.begin(), tools.end(), body) != tools.end()) return true;
  }
  return false;
}

// A body that fails one of these tests is handled as an ordinary solid, with its full kernel mass
// as its value.
bool MASSPR__is_live_promotion(tag_t body) {
  return PROM_is_object_a_promotion(body) && !PROM_is_object_floating(body) && HasPromotionRecord(body) &&
         PROM__ask_promotion_of_object(body) != NULL_TAG && !PROM_is_object_homeless(body) &&
         !MASSPR__is_cut_tool_body(body);
}

// For a live promotion the result is the difference between the body's kernel mass and the masses
// of the bodies it was made from. A body of mass 8 whose base has mass 10 gets -2, and
// MASSPR__establish_promotion_props adds the 10 back.
bool ask_solid_props(tag_t solid, bool store_state, double accuracy, MASSPR_props_s* props) {
  if (MACH__checking_level > 0 && IsSheetBody(solid)) {
    ERROR_internal(__FILE__, __LINE__, "Sheet solid %u passed to ask_solid_props\n", solid);
  }
  if (!MASSPR__is_live_promotion(solid)) {
    if (!MASSPR_ask_gemkor(solid, accuracy, props)) return false;
    // This sets just the state; the numbers are written by MASSPR_establish_values after the
    // return.
    if (store_state) MASSPR_set_cache_state(solid, props->value_type, MASSPR_cached);
    return true;
  }
  std::vector<tag_t> booleaned = PROM_ask_booleaned_bodies(solid);
  // When a dependency is suppressed, the first booleaned body alone is subtracted. A list of one
  // needs no cut, so the feature is not even asked.
  if (booleaned.size() >= 2 && DependsOnSuppressedFeature(solid)) booleaned.resize(1);
  const size_t n = booleaned.size();
  // One set for each booleaned body, with the promotion's own set in the last place.
  std::vector<MASSPR_props_s> sets(n + 1, FreshSet(MASSPR_no_cache, props->value_type));
  bool ok = true;
  MASSPR_props_s& own = sets[n];
  if (MASSPR__is_cut_tool_body(solid)) {
    own = FreshSet(MASSPR_no_cache, props->value_type);
  } else {
    own.accuracy = accuracy;
    ok = MASSPR_ask_gemkor(solid, accuracy, &own) && ok;
  }
  for (size_t i = 0; i < n; ++i) {
    MASSPR_props_s& base_set = sets[i];
    const tag_t base = PROM_ask_base_of_pto(booleaned[i]);
    if (!MASSPR__establish_promotion_props(base, accuracy, &base_set)) {
      // The loop goes on after a failure, but the result is then false and the record is not
      // marked cached.
      ok = false;
      continue;
    }
    double matrix[16];
    ScaledPromotionTransform(booleaned[i], matrix);
    MASSPR__negate_props(&base_set);
    MASSPR_transform_properties(matrix, &base_set);
  }
  // The caller's value type is saved around the initialisation, which starts the set afresh.
  const MASSPR_value_type_s value_type = props->value_type;
  MASSPR_init_properties(MASSPR_no_cache, props);
  props->value_type = value_type;
  MASSPR_sum_properties(static_cast<int>(sets.size()), sets.data(), props);
  if (ok && store_state) MASSPR_set_cache_state(solid, props->value_type, MASSPR_cached);
  return ok;
}

// The counterpart of ask_solid_props: the stored change plus the full values of the bases, which
// are added here without negation. With a change of -2 and a base of 10 the body has mass 8.
bool MASSPR__establish_promotion_props(tag_t body, double accuracy, MASSPR_props_s* props) {
  if (!MASSPR__is_live_promotion(body)) {
    // A sleeping body adds nothing: it answers true with an empty set, so the sum it belongs to
    // does not fail because of it.
    if (RM_ask_sleep_state(body)) {
      const MASSPR_value_type_s value_type = props->value_type;
      MASSPR_init_properties(MASSPR_no_cache, props);
      props->value_type = value_type;
      return true;
    }
    return MASSPR_establish_values(body, true, accuracy, props);
  }
  const std::vector<tag_t> booleaned = PROM_ask_booleaned_bodies(body);
  const size_t n = booleaned.size();
  std::vector<MASSPR_props_s> sets(n + 1, FreshSet(MASSPR_no_cache, props->value_type));
  bool ok = MASSPR_establish_values(body, true, accuracy, &sets[n]);
  for (size_t i = 0; i < n; ++i) {
    const tag_t base = PROM_ask_base_of_pto(booleaned[i]);
    // A base can be a promotion itself, so this calls itself until it reaches a body that is not a
    // live one.
    if (!MASSPR__establish_promotion_props(base, accuracy, &sets[i])) {
      ok = false;
      continue;
    }
    double matrix[16];
    ScaledPromotionTransform(booleaned[i], matrix);
    MASSPR_transform_properties(matrix, &sets[i]);
  }
  const MASSPR_value_type_s value_type = props->value_type;
  MASSPR_init_properties(MASSPR_no_cache, props);
  props->value_type = value_type;
  MASSPR_sum_properties(static_cast<int>(sets.size()), sets.data(), props);
  return ok;
}

bool MASSPR_establish_values(tag_t solid, bool compute, double accuracy, MASSPR_props_s* props) {
  if (solid == NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "Routine given NULL_TAG");
    return false;
  }
  // State, accuracy and version are read before the computation, because the computation may mark
  // the record cached and would hide that it was stale.
  const bool in_work_part = IsWorkPartObject(solid);
  const MASSPR_cache_e stored_state = MASSPR_ask_cache_state(solid, props->value_type);
  MASSPR_props_s stored = FreshSet(MASSPR_no_cache, props->value_type);
  // A solid without a record has accuracy 0.0, so it counts as less accurate than a positive
  // request.
  const double stored_accuracy = MASSPR_ask_values(solid, &stored) == MASSPR_fail_no_record ? 0.0 : stored.accuracy;
  const bool version_current = MASSPR__is_version_current(MASSPR_ask_version(solid));
  // Values a user asserted under another regime are computed around and left as they are, for the
  // migration of older records to carry over: neither their state nor their values are written.
  const bool keep_assertion = !version_current && stored_state == MASSPR_asserted;
  const bool ok = MASSPR__establish_object_values(solid, compute, in_work_part && !keep_assertion, accuracy,
                                                  stored_state, stored_accuracy, version_current, props);
  // A record of a version this regime does not read holds values of another regime: a recomputed
  // set replaces them, or the record would go on answering them as current.
  const bool other_version = !version_current && !keep_assertion;
  // False after a reuse, since a reused set is current and either asserted or accurate enough.
  // Values are therefore written back only after a computation.
  const bool stale = stored_state == MASSPR_out_of_date || stored_state == MASSPR_no_cache || other_version ||
                     (stored_state == MASSPR_cached && stored_accuracy < accuracy);
  // Solids outside the work part still answer with fresh values, but their records are not
  // written.
  if (ok && in_work_part && stale) MASSPR_store_values(solid, props, false);
  return ok;
}
