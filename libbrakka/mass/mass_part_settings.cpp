// The mass settings of a part kept in its mass record (component set, reference set, weight limits)
// and in the part itself (update on save), the limits of occurrences and part references with their
// fallbacks, the part-level shortcuts to the record, and copying values and limits to a part reference.
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/weight.h>
#include <mass_toggle.h>
#include <massprops.h>

#include <cmath>
#include <cstdio>

#include "mass/mass_internal.h"

using Kora::MASSPR;
using Kora::Mass::FeatureToggleUtils;

namespace {

// Marks the full component set. The record keeps it as null text, and reading a missing record or
// an empty text gives this name back.
constexpr const char* kAllComponents = "AllComponents";
constexpr const char* kComponentGroupTitle = "QV_ComponentGroup";
// A limit of -1.0 means none. Values come back from the record as reals, so test them with
// IsNoLimit and its tolerance, not with ==.
constexpr double kNoLimit = -1.0;

// The part's attribute holder, whose mass record holds the part's settings (NULL_TAG for a tag
// that is no loaded part).
tag_t PartAttribute(tag_t part) { return MASSPR__part_attribute(part); }

// The tag must still have an object behind it before its part is asked; a null or dead tag gives
// NULL_TAG.
tag_t PartOfObject(tag_t object) {
  return object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr ? PART_ask_part_of_object(object) : NULL_TAG;
}

// Both conditions must hold before the setters below refuse a part. Outside collaborative design a
// subset part is treated like any other.
bool IsSubsetInCollaborativeDesign(tag_t part) { return RTENV_ask_cpd_active() && PART_is_subset_part(part); }

// Null tags, dead tags and parts are ruled out first, so the type query runs only on a live object
// that is not itself a part.
bool IsPartAttribute(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr || PART_is_part(object)) return false;
  int type = 0;
  int subtype = 0;
  RM_ask_type_subtype_of_object(object, &type, &subtype);
  return type == RM_part_attribute_type;
}

bool IsNoLimit(double value) { return std::abs(value - kNoLimit) <= MASSPR_TOLERANCE; }

// Does nothing while the checking level is 0, so callers can't rely on it to keep a wrong object
// out.
void CheckPartClass(tag_t object) {
  if (MACH__checking_level > 0 && !PART_is_part(object)) {
    ERROR_assertion_failed(__FILE__, __LINE__, "OM_CHECK_TAG_CLASS(object, PART_part)");
  }
}

// Both members start at no limit, so an empty Limits{} is the answer for an object without a
// record.
struct Limits {
  double maximum = kNoLimit;
  double minimum = kNoLimit;
};

// Wider than IsNoLimit: a stored 0 also counts as unset and lets the part's limit through. Another
// negative value, say -5, counts as set here; LimitsOf turns it into no limit only at its end.
bool IsUnset(double limit) { return IsNoLimit(limit) || std::abs(limit) <= MASSPR_TOLERANCE; }

// The limits the object's own record holds, -1.0 without record.
Limits OwnLimits(tag_t object) {
  const MASSPR* record = MASSPR__ask_record(object, false);
  if (record == nullptr) return {};
  return {record->maxms, record->minms};
}

Limits PartLimits(tag_t part) {
  // A part without an attribute holder has no record to ask, so both limits come back as none.
  const tag_t holder = PartAttribute(part);
  return holder == NULL_TAG ? Limits{} : OwnLimits(holder);
}

// The object's limits, each an occurrence's or part reference's own or, unset, its part's. Both
// are found at once: every limit test asks both.
Limits LimitsOf(tag_t object) {
  Limits v;
  if (OCC_is_part_occurrence(object)) {
    v = OwnLimits(object);
    // The part is asked only when an own limit is missing and the prototype is loaded; otherwise
    // an unset limit stays unset. Each limit falls back by itself: own maximum 0 and minimum 2
    // with part limits 10 and 1 give maximum 10 and minimum 2.
    if ((IsUnset(v.maximum) || IsUnset(v.minimum)) && TAG_ask_tag_loaded(OCC_ask_prototype_of_occ(object))) {
      const Limits part = PartLimits(OCC_ask_part_of_part_occ(object));
      if (IsUnset(v.maximum)) v.maximum = part.maximum;
      if (IsUnset(v.minimum)) v.minimum = part.minimum;
    }
  } else if (OCC_is_part_reference(object)) {
    v = OwnLimits(object);
    if (IsUnset(v.maximum) || IsUnset(v.minimum)) {
      // There is no loaded test on this path: a part that is not loaded has no attribute holder,
      // and PartLimits then gives no limits.
      const Limits part = PartLimits(OCC_ask_part_of_part_ref(object));
      if (IsUnset(v.maximum)) v.maximum = part.maximum;
      if (IsUnset(v.minimum)) v.minimum = part.minimum;
    }
  } else if (IsPartAttribute(object) || (!PART_is_part(object) && MASSPR__may_carry_record(object))) {
    // A part's attribute holder and a solid body have no part to fall back to: their limits are
    // what their own records hold (deleting their values must see them).
    v = OwnLimits(object);
  } else {
    CheckPartClass(object);
    v = PartLimits(object);
  }
  // Zero and negative limits mean none.
  for (double* limit : {&v.maximum, &v.minimum}) {
    // After this step a missing limit has the single form -1.0, so callers need only IsNoLimit.
    // Stored values of 0 or -5 both leave here as -1.0.
    if (*limit < -MASSPR_TOLERANCE || std::abs(*limit) <= MASSPR_TOLERANCE) *limit = kNoLimit;
  }
  return v;
}

double Limit(tag_t object, bool maximum) {
  const Limits limits = LimitsOf(object);
  return maximum ? limits.maximum : limits.minimum;
}

// Returns 1 with the limit in value, or 0 with value set to 0.0. The -1.0 marker therefore never
// gets out through this function, unlike through MASSPR_ask_maximum_limit.
int LimitAttribute(tag_t object, bool maximum, double* value) {
  if (MACH__checking_level > 0 && !OCC_is_part_occurrence(object) && !PART_is_part(object)) {
    ERROR_assertion_failed(__FILE__, __LINE__,
                           "OCC_is_part_occurrence(object) || OM_CHECK_TAG_CLASS(object, PART_part)");
  }
  double limit = Limit(object, maximum);
  if (IsNoLimit(limit)) {
    if (!OCC_is_part_occurrence(object) || !OCC_is_part_of_part_occ_loaded(object)) {
      *value = 0.0;
      return 0;
    }
    // The part is asked directly here, under a loaded test of its own that differs from the
    // prototype test in LimitsOf.
    limit = Limit(OCC_ask_part_of_part_occ(object), maximum);
    if (IsNoLimit(limit)) {
      *value = 0.0;
      return 0;
    }
  }
  *value = limit;
  return 1;
}

// Makes the record when it is missing and stores the value as given, 0 and negatives included;
// their meaning is settled on reading in LimitsOf. On failure there is a log line but no result,
// so the caller doesn't learn of it.
void WriteLimit(tag_t carrier, double value, bool maximum) {
  MASSPR* record = nullptr;
  MASSPR__create_record(carrier, &record);
  if (record == nullptr) {
    ERROR_lprintf("Could not create MASSPR record on %u: weight limit not stored\n", carrier);
    return;
  }
  OM_set_real(record, maximum ? MASSPR::maxmsAttId : MASSPR::minmsAttId, value);
}

// An occurrence or part reference gets the limit in its own record alone. A part passes it on to
// its occurrences as well as to its attribute holder, which overwrites limits set on those
// occurrences one by one.
void StoreLimit(tag_t object, double value, bool maximum) {
  if (OCC_is_part_occurrence(object) || OCC_is_part_reference(object)) {
    WriteLimit(object, value, maximum);
    return;
  }
  CheckPartClass(object);
  // Stands ahead of the writes, so that a refused subset has none of its occurrences changed.
  if (IsSubsetInCollaborativeDesign(object)) {
    ERROR_raise(__FILE__, __LINE__, WEIGHT_ERR_SUBSET_DISABLED, "Setting weight limits for a subset type is disabled");
  }
  const tag_t occ_part = PART_ask_occ_part_of_part(object);
  // A part without an occurrence part has no occurrences to update here; only its attribute holder
  // is written.
  if (occ_part != NULL_TAG) {
    for (tag_t part_occ : OCC_ask_part_occs_of_occ_part(occ_part)) {
      // Shadow occurrences get neither the limit nor the event.
      if (OCC_is_shadow_part_occ(part_occ)) continue;
      WriteLimit(part_occ, value, maximum);
      // Raised after the write, so whoever reacts to it finds the new value in this occurrence's
      // record.
      MASSPR__raise_weight_limits_set(part_occ);
    }
  }
  WriteLimit(PartAttribute(object), value, maximum);
}

// The record of the part attribute, made when missing; null (after the internal error while
// checking) when none can be had.
MASSPR* SettingsRecord(tag_t holder) {
  MASSPR* record = nullptr;
  MASSPR__create_record(holder, &record);
  if (record == nullptr) {
    // With checking off, the log line is the only trace of the failure, so callers must test the
    // result for null.
    if (MACH__checking_level > 0) {
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Could not create MASSPR record on %u\n", holder);
    }
    ERROR_lprintf("Could not create MASSPR record on %u\n", holder);
  }
  return record;
}

void CheckSettingsHolder(tag_t holder, const char* what) {
  if (MACH__checking_level <= 0) return;
  int type = 0;
  int subtype = 0;
  // For a null or dead tag the type and subtype stay 0, and the message reports them as such.
  if (holder != NULL_TAG && TAG_ask_pointer_of_tag(holder) != nullptr) {
    RM_ask_type_subtype_of_object(holder, &type, &subtype);
  }
  if (type != RM_part_attribute_type) {
    ERROR_internal(MASSPR_STORE_SOURCE, __LINE__,
                   "Setting %s of object %u, not a part attribute but type %d (subtype %d)\n", what, holder, type,
                   subtype);
  }
}

void CheckCsetName(tag_t holder, const char* name) {
  if (MACH__checking_level <= 0) return;
  if (name == nullptr)
    ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Setting cset of object %u to NULL string\n", holder);
  if (name[0] == '\0') {
    ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Setting cset of object %u to empty string\n", holder);
  }
}

// Writes the component-set name into the part attribute's record ("AllComponents" as no name) and,
// for the text form, mirrors it in the part's "QV_ComponentGroup" attribute.
void WriteCsetName(tag_t holder, const char* name, bool mirror) {
  CheckSettingsHolder(holder, "cset");
  CheckCsetName(holder, name);
  MASSPR* record = SettingsRecord(holder);
  if (record == nullptr) return;
  const bool all = name != nullptr && Kora::UString(name) == kAllComponents;
  const tag_t part = PartOfObject(holder);
  // While the part is being closed only the record is written; its user attribute is left alone,
  // both for removing and for setting.
  const bool closing = Kora::Part::IsBeingClosed(part);
  const Kora::Attr::Desc desc(kComponentGroupTitle, Kora::Attr::String);
  if (mirror && !closing) {
    Kora::Part::ScopedTransientMod transient(part);
    Kora::Attr::RemoveUserAttribute(holder, desc);
  }
  // This write lies between the two transient scopes and is covered by neither. The record gets
  // null for "AllComponents", while the attribute set below spells the name out.
  OM_set_text(record, MASSPR::cmpsetAttId, all ? nullptr : name);
  if (mirror && !closing) {
    Kora::Part::ScopedTransientMod transient(part);
    Kora::Attr::SetUserAttribute(holder, desc, Kora::Attr::Attr::MakeString(all ? kAllComponents : name));
  }
}

void SetCsetName(tag_t part, const char* name, bool mirror) {
  if (IsSubsetInCollaborativeDesign(part)) {
    ERROR_raise(__FILE__, __LINE__, WEIGHT_ERR_SUBSET_DISABLED,
                "Setting component group for a subset type is disabled");
  }
  // An unchanged name causes no write and no event. Setting "AllComponents" on a part whose holder
  // has no record stops here too, because the missing record already reads as that name, and so no
  // record is made.
  if (MASSPR_ask_cset_name_of_part(part) == Kora::UString(name)) return;
  WriteCsetName(PartAttribute(part), name, mirror);
  // Comes after the write, so that anyone recalculating in response reads the new name.
  MASSPR__raise_cache_invalidated(part);
}

}  // namespace

// ---- Component set ------------------------------------------------------------------------------

Kora::UString MASSPR_ask_cset_name_of_part(tag_t part) {
  // Three cases: no attribute holder gives an empty name, no record or an empty text gives
  // "AllComponents", and anything else is the stored name.
  const tag_t holder = PartAttribute(part);
  if (holder == NULL_TAG) return {};
  const MASSPR* record = MASSPR__ask_record(holder, false);
  if (record == nullptr) return kAllComponents;
  const char* name = OM_ask_text(record, MASSPR::cmpsetAttId);
  return (name == nullptr || name[0] == '\0') ? Kora::UString(kAllComponents) : Kora::UString(name);
}

// Unlike the overload returning a string, this one also gives "AllComponents" for a part without
// an attribute holder. The caller owns the copy and releases it with SM_free.
void MASSPR_ask_cset_name_of_part(tag_t part, char** name) {
  const Kora::UString found = MASSPR_ask_cset_name_of_part(part);
  *name = SM_string_copy(found.empty() ? kAllComponents : found.c_str());
}

tag_t MASSPR_ask_cset_of_part(tag_t part, char** name) {
  char* local = nullptr;
  // Without a name argument the text goes into local and is freed below. With one, local stays
  // null and the copy belongs to the caller.
  char** out = name != nullptr ? name : &local;
  MASSPR_ask_cset_name_of_part(part, out);
  tag_t cset = NULL_TAG;
  // With the feature on, the set is not looked up while the part's chain of component sets is
  // unloaded. The result is then NULL_TAG, though the name is still filled in.
  const bool chain_unavailable =
      FeatureToggleUtils::IsEnabled() &&
      (!PART_ask_rm_part_of_part(part) || RM_entity_chain_is_unloaded(part, CSET_ENTITY_TYPE));
  if (!chain_unavailable) {
    if (MACH__checking_level > 0) {
      if (*out == nullptr)
        ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Told cset of part %u was NULL string\n", part);
      if ((*out)[0] == '\0') {
        ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Told cset of part %u was empty string\n", part);
      }
    }
    if (*out != nullptr) cset = CSET_ask_tag_of_name(part, *out);
  }
  SM_free(local);
  return cset;
}

// The two overloads differ in effect: this one also updates the part's "QV_ComponentGroup"
// attribute, the next one only the record. A string literal as argument picks the const char*
// overload and so leaves the attribute as it was.
void MASSPR_set_cset_name_of_part(tag_t part, const Kora::UString& name) { SetCsetName(part, name.c_str(), true); }

void MASSPR_set_cset_name_of_part(tag_t part, const char* name) { SetCsetName(part, name, false); }

// ---- Reference set ----------------------------------------------------------------------------------

Kora::UString MASSPR_ask_ref_set_name_of_part(tag_t part) {
  // An empty result means that the whole part is weighed, not some named set.
  const MASSPR* record = MASSPR__ask_record(PartAttribute(part), false);
  if (record == nullptr || record->refset == nullptr) return {};
  return Kora::UString(record->refset);
}

void MASSPR_ask_ref_set_name_of_part(tag_t part, char** name) {
  *name = SM_string_copy(MASSPR_ask_ref_set_name_of_part(part).c_str());
}

// NULL_TAG alone is ambiguous. Passing whole_part lets the caller tell a part with no named set
// from a name for which no set was found.
tag_t MASSPR_ask_ref_set_of_part(tag_t part, bool* whole_part) {
  // The stored name as the record holds it: every walk asks it of every occurrence's part.
  const MASSPR* record = MASSPR__ask_record(PartAttribute(part), false);
  const char* name = record != nullptr ? record->refset : nullptr;
  const bool whole = name == nullptr || name[0] == '\0';
  if (whole_part != nullptr) *whole_part = whole;
  return whole ? NULL_TAG : ASSY_find_ref_from_name(part, name);
}

void MASSPR_set_ref_set_name_of_part(tag_t part, const Kora::UString& name) {
  if (IsSubsetInCollaborativeDesign(part)) {
    ERROR_raise(__FILE__, __LINE__, WEIGHT_ERR_SUBSET_DISABLED,
                "Setting of weight reference set for a subset is disabled");
  }
  // The same name again costs neither a load nor an event.
  if (MASSPR_ask_ref_set_name_of_part(part) == name) return;
  const tag_t holder = PartAttribute(part);
  CheckSettingsHolder(holder, "ref set");
  // The whole part is expressed by an empty name, so the display names "Entire Part" and "None"
  // are reported here when checking is on.
  if (MACH__checking_level > 0) {
    if (name == ASSY_ENTIRE_PART) {
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Setting ref set of object %u to \"Entire Part\"\n", holder);
    }
    if (name == "None")
      ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Setting ref set of object %u to \"None\"\n", holder);
  }
  MASSPR* record = SettingsRecord(holder);
  if (record == nullptr) return;
  OM_set_text(record, MASSPR::refsetAttId, name.empty() ? nullptr : name.c_str());
  // The new set's solids must all be there for the next calculation.
  if (FeatureToggleUtils::IsEnabled() && !PART_is_part_fully_loaded(part)) PART_ensure_this_part_fully_loaded(part);
  bool whole_part = false;
  // Looked up only after the write and the load, so the event carries the set of the new name, or
  // NULL_TAG for the whole part.
  const tag_t ref_set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  MASSPR__ref_set_of_part_changed(part, ref_set);
}

// ---- Limits -----------------------------------------------------------------------------------------

double MASSPR_ask_maximum_limit(tag_t object) { return Limit(object, true); }
double MASSPR_ask_minimum_limit(tag_t object) { return Limit(object, false); }
int MASSPR_ask_max_wt_lim_attr(tag_t object, double* value) { return LimitAttribute(object, true, value); }
int MASSPR_ask_min_wt_lim_attr(tag_t object, double* value) { return LimitAttribute(object, false, value); }
// Passing 0 or -1.0 clears the limit in effect: on an occurrence the part's limit then applies
// again when it is read with the prototype loaded.
void MASSPR_set_max_weight(tag_t object, double value) { StoreLimit(object, value, true); }
void MASSPR_set_min_weight(tag_t object, double value) { StoreLimit(object, value, false); }

void MASSPR__test_limits(tag_t object, double mass, bool* over_maximum, bool* under_minimum) {
  // One lookup serves both tests. A mass must pass a limit by more than the tolerance to be
  // flagged, so a mass equal to the limit is neither over nor under; a missing limit never flags.
  const Limits limits = LimitsOf(object);
  *over_maximum = !IsNoLimit(limits.maximum) && mass > limits.maximum + MASSPR_TOLERANCE;
  *under_minimum = !IsNoLimit(limits.minimum) && limits.minimum - MASSPR_TOLERANCE > mass;
}

// ---- Update on save ---------------------------------------------------------------------------------

void MASSPR_ask_update_on_save(tag_t part, int* state) {
  // The site default wins over the part: 1 forces the state on, 2 forces it off, and any other
  // value, including this initial 0, leaves it to the part's own flag.
  int override_default = 0;
  PMAN_ask_int("Assemblies_OverrideGenerateWeightData", &override_default);
  if (override_default == 1) {
    *state = 1;
  } else if (override_default == 2) {
    *state = 0;
  } else {
    const std::optional<Kora::RM_part> rm_part = PART_ask_rm_part_of_part(part);
    *state = rm_part ? RM_ask_part_weight_data_flags(*rm_part) : 0;
  }
}

void MASSPR_set_update_on_save(tag_t part, int state) {
  // Only 0 and 1 are stored. Any other state is logged and the part keeps its flag. A valid state
  // is still written while a site override is in force, but asking then returns the override.
  if (state != 0 && state != 1) {
    if (MACH__checking_level > 0)
      ERROR_internal(__FILE__, __LINE__, "Unknown state for Generate Weight Data toggle button");
    ERROR_lprintf("Unknown state %d for Generate Weight Data toggle button\n", state);
    return;
  }
  const std::optional<Kora::RM_part> rm_part = PART_ask_rm_part_of_part(part);
  if (rm_part) RM_set_part_weight_data_flags(*rm_part, state);
}

void MASSPR_set_uos_from_defaults(Kora::RM_part* rm_part) {
  // The default is fetched on the first call and kept for the rest of the process, even if that
  // call passes a null part.
  static const int generate = [] {
    CD_assembly_values_s values;
    cdUIgetAssemblyCDvalues(&values);
    return values.generate_weight_data;
  }();
  if (rm_part == nullptr) return;
  if (generate == 0 || generate == 1) {
    RM_set_part_weight_data_flags(*rm_part, generate);
    return;
  }
  // The flag is switched off before the bad default is reported, so the part ends up with a
  // defined state.
  RM_set_part_weight_data_flags(*rm_part, 0);
  char message[80];
  // The fixed text takes 48 characters and a 32-bit number at most 11, which with the terminator
  // makes 60 of the 80 bytes.
  std::snprintf(message, sizeof message, "Unknown state for Generate Weight Data default: %d", generate);
  ERROR_lprintf("%s\n", message);
  if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, message);
}

// ---- The part's record --------------------------------------------------------------------------------

MASSPR_fail_type_e MASSPR_ask_part_values(tag_t part, MASSPR_props_s* props) {
  // The record functions work on the attribute holder, not on the part. This and the following
  // shortcuts make that step, so callers must pass the part's own tag.
  return MASSPR_ask_values(PartAttribute(part), props);
}

bool MASSPR_store_part_values(tag_t part, MASSPR_props_s* props, bool force) {
  return MASSPR_store_values(PartAttribute(part), props, force);
}

bool MASSPR_store_part_values_maybe(tag_t part, MASSPR_props_s* props, bool force) {
  return MASSPR_store_values_maybe(PartAttribute(part), props, force);
}

MASSPR_cache_e MASSPR_ask_cache_state_of_part(tag_t part) { return MASSPR_ask_cache_state(PartAttribute(part)); }

MASSPR_cache_e MASSPR_ask_cache_state_of_part(tag_t part, MASSPR_value_type_s value_type) {
  return MASSPR_ask_cache_state(PartAttribute(part), value_type);
}

// ---- Copying to a part reference ------------------------------------------------------------------

void MASSPR_copy_props_to_part_ref(tag_t source, bool force, tag_t part_ref) {
  const tag_t source_part = PartOfObject(source);
  // Without force, values are taken over only while the source's part is as saved.
  if (!force && !MASSPR_is_part_as_saved(source_part)) return;
  // A source without a record leaves the part reference untouched, its limits included.
  if (!MASSPR__has_record(source)) return;
  {
    Kora::Part::ScopedTransientMod transient(source_part);
    MASSPR__set_version(part_ref, MASSPR_ask_version(source));
  }
  const auto copy = [&](MASSPR_value_type_s value_type) {
    MASSPR_props_s props;
    // Starting from no cache means that a query which fills in nothing is caught by the test
    // below. The value type is set after this call, since the call initialises the whole
    // structure.
    MASSPR_init_properties(MASSPR_no_cache, &props);
    props.value_type = value_type;
    MASSPR_ask_values(source, &props);
    // Missing or stale values are not passed on; the part reference keeps what it had for that
    // value type.
    if (props.cache_state == MASSPR_no_cache || props.cache_state == MASSPR_out_of_date) return;
    MASSPR_store_values(part_ref, &props, true);
  };
  copy(MASSPR_value_legacy);
  if (FeatureToggleUtils::IsEnabled()) {
    for (int t = 0; t < MASSPR_N_VALUE_TYPES; ++t) copy(static_cast<MASSPR_value_type_s>(t));
  }
  // Takes the source's own limits, not those LimitsOf would borrow from a part. With a maximum of
  // 12 and no minimum, 12 and -1.0 are stored, and reading the reference's minimum then falls back
  // to its part.
  const Limits own = OwnLimits(source);
  MASSPR_set_max_weight(part_ref, own.maximum);
  MASSPR_set_min_weight(part_ref, own.minimum);
}
