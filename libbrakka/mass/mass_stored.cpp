// Stored mass properties read through an assembly without calculating anything: the part and
// occurrence reads with their choice of the record that supplies an occurrence's values, the
// quantity of an occurrence, the exceptions a calculation would meet, and the text of a reason.
// Reading changes no record.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <mass/mass_internal.h>
#include <mass_expressions.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool NewRegime() { return Kora::Mass::FeatureToggleUtils::IsEnabled(); }

// The value type and accuracy are set after the initialisation, so they are the ones that stand.
MASSPR_props_s Initialised(MASSPR_cache_e state, MASSPR_value_type_s value_type, double accuracy = 0.0) {
  MASSPR_props_s set;
  MASSPR_init_properties(state, &set);
  set.value_type = value_type;
  set.accuracy = accuracy;
  return set;
}

// The state a sum's target starts with, before MASSPR_sum_properties fills it, differs between the
// regimes.
MASSPR_cache_e SumTargetState() { return NewRegime() ? MASSPR_no_cache : MASSPR_cached; }

// The sets may be of mixed value types, as ChildValueType can switch a child to the legacy one;
// the target keeps the type it was asked for.
void SumInto(std::vector<MASSPR_props_s>& sets, MASSPR_props_s* props) {
  const MASSPR_value_type_s value_type = props->value_type;
  MASSPR_init_properties(SumTargetState(), props);
  props->value_type = value_type;
  MASSPR_sum_properties(static_cast<int>(sets.size()), sets.data(), props);
}

// The accuracy stored with an object's set (checked: a cached set has one). A record keeps one
// accuracy for the legacy set and every slot, so it is read without the values.
double StoredAccuracy(tag_t object, const char* what) {
  const Kora::MASSPR* record = MASSPR__ask_record(object, false);
  // A missing record gives 0.0, which loses to any positive accuracy in the comparison.
  if (record == nullptr) {
    if (MACH__checking_level > 0) ERROR_internal(__FILE__, __LINE__, "Could not find accuracy of %s %u\n", what, object);
    return 0.0;
  }
  return record->acc;
}

// The value type a child is read with: the legacy set for a child whose legacy set is asserted when
// the computed one is asked.
MASSPR_value_type_s ChildValueType(tag_t child, MASSPR_value_type_s asked) {
  // The switch holds for the whole branch under the child: it is read with the legacy type and
  // passes that type on to its own children.
  if (asked == MASSPR_value_computed && MASSPR_ask_cache_state(child, MASSPR_value_legacy) == MASSPR_asserted) {
    return MASSPR_value_legacy;
  }
  return asked;
}

// One pass of the new regime's choice between a part attribute and a part reference. Each is its
// own record carrier: its states, accuracy and values are all read from the one record.
void ChooseNew(tag_t attribute, tag_t reference, MASSPR_props_s* target) {
  const MASSPR_value_type_s v = target->value_type;
  const Kora::MASSPR* ra = MASSPR__carried_record(attribute);
  const Kora::MASSPR* rr = MASSPR__carried_record(reference);
  MASSPR_cache_e sa = MASSPR__cache_state_in(ra, v);
  MASSPR_cache_e sr = MASSPR__cache_state_in(rr, v);
  bool legacy_a = false, legacy_r = false;
  // When the computed set is asked, an asserted legacy set counts as asserted and outranks the
  // computed one. The two flags remember that the values must then come from the legacy set.
  if (v == MASSPR_value_computed) {
    if (attribute != NULL_TAG && MASSPR__cache_state_in(ra, MASSPR_value_legacy) == MASSPR_asserted) {
      sa = MASSPR_asserted;
      legacy_a = true;
    }
    if (reference != NULL_TAG && MASSPR__cache_state_in(rr, MASSPR_value_legacy) == MASSPR_asserted) {
      sr = MASSPR_asserted;
      legacy_r = true;
    }
  }
  // The record is read by the target's value type, so that type is switched for the read and put
  // back afterwards; the caller never sees the legacy type.
  const auto read = [target](const Kora::MASSPR* record, MASSPR_value_type_s value_type) {
    const MASSPR_value_type_s asked = target->value_type;
    target->value_type = value_type;
    MASSPR__read_record_into(record, target);
    target->value_type = asked;
  };
  const auto accuracy = [](const Kora::MASSPR* record, tag_t object, const char* what) {
    if (record == nullptr && MACH__checking_level > 0) {
      ERROR_internal(__FILE__, __LINE__, "Could not find accuracy of %s %u\n", what, object);
    }
    return record != nullptr ? record->acc : 0.0;
  };
  const MASSPR_value_type_s read_a = legacy_a ? MASSPR_value_legacy : v;
  const MASSPR_value_type_s read_r = legacy_r ? MASSPR_value_legacy : v;
  // An asserted attribute wins over an asserted reference, and both win over cached sets of any
  // accuracy. An out of date attribute comes next and empties the target, even when the reference
  // has a cached set.
  if (sa == MASSPR_asserted) {
    read(ra, read_a);
  } else if (sr == MASSPR_asserted) {
    read(rr, read_r);
  } else if (sa == MASSPR_out_of_date) {
    *target = Initialised(MASSPR_no_cache, v);
  } else if (sa == MASSPR_cached || sr == MASSPR_cached) {
    // A side without a cached set gets -1.0, below the 0.0 of a record that cannot be found, so it
    // cannot win against a cached one. With 0.9 on the attribute and 0.99 on the reference, the
    // reference is read.
    const double acc_a = sa == MASSPR_cached ? accuracy(ra, attribute, "part attr") : -1.0;
    const double acc_r = sr == MASSPR_cached ? accuracy(rr, reference, "part ref") : -1.0;
    // On equal accuracy the attribute is taken.
    if (sa == MASSPR_cached && acc_a >= acc_r) {
      read(ra, read_a);
    } else {
      read(rr, read_r);
    }
  } else {
    *target = Initialised(MASSPR_no_cache, v);
  }
}

// One pass of the legacy regime's choice. The marks are the pass's own: a mark of the first pass
// must not decide the augmented pass (it could drop an asserted augmented set). Answers false when
// the occurrence's own record was chosen, which ends the choice.
bool ChooseLegacy(tag_t occ, MASSPR_cache_e own_state, tag_t attribute, tag_t reference, MASSPR_props_s* target) {
  bool take_attribute = false, take_reference = false, empty = false;
  // An occurrence with an asserted or inherited set of its own skips the comparison; no mark is
  // set and the answer is false, which sends the caller to the occurrence's own record.
  if (own_state != MASSPR_asserted && own_state != MASSPR_inherited) {
    const MASSPR_cache_e sa = MASSPR_ask_cache_state(attribute);
    const MASSPR_cache_e sr = MASSPR_ask_cache_state(reference);
    // An asserted attribute is taken without looking at accuracies.
    if (sa == MASSPR_asserted) {
      take_attribute = true;
    } else if (sa == MASSPR_cached || sr == MASSPR_cached) {
      const double acc_a = sa == MASSPR_cached ? StoredAccuracy(attribute, "part attr") : 0.0;
      // An asserted reference is weighed by its accuracy as well, but that happens only when the
      // attribute is cached; otherwise this branch is not entered for it.
      const double acc_r =
          (sr == MASSPR_cached || sr == MASSPR_asserted) ? StoredAccuracy(reference, "part ref") : 0.0;
      // Here the occurrence's own cached set competes too, which the new regime's choice does not
      // provide for.
      const double acc_e = own_state == MASSPR_cached ? StoredAccuracy(occ, "part occ") : 0.0;
      // Ties go to the attribute first and then to the reference. With 0.9 on the attribute, 0.95
      // on the reference and 0.99 on the occurrence, neither is taken and the occurrence's own
      // record is used.
      if (acc_a >= acc_e && acc_a >= acc_r) {
        take_attribute = true;
      } else if (acc_r >= acc_e && acc_r >= acc_a) {
        take_reference = true;
      } else if (own_state != MASSPR_cached) {
        empty = true;
      }
    }
  }
  if (empty) {
    *target = Initialised(MASSPR_no_cache, target->value_type);
  } else if (take_attribute) {
    MASSPR__read_record_values(attribute, target);
  } else if (take_reference) {
    MASSPR__read_record_values(reference, target);
  } else {
    return false;
  }
  // A part attribute or part reference supplies the values; the occurrence's own set is left as it
  // is: a read never deletes a record.
  return true;
}

// Multiplies the values by the occurrence's component count. It runs on the finished sum, so the
// count covers the children as well: a set of mass 2 with a child of mass 3 and a count of 4 gives
// 20. The legacy regime applies no count.
void ApplyQuantity(tag_t occ, MASSPR_props_s* props) {
  if (!NewRegime()) return;
  // A shadow occurrence is replaced by its real one, and the count is asked of that.
  tag_t real = OCC_is_shadow_part_occ(occ) ? OCC_ask_real_part_occ(occ) : occ;
  if (real == NULL_TAG || !OCC_is_part_occurrence(real)) {
    if (MACH__checking_level > 0) ERROR_lprintf("Never condition true: partOcc != nullptr\n");
    return;
  }
  const Kora::OCC_component_count* count = OCC_ask_component_count_of_occ(real);
  // No count object leaves the values as for a single component.
  if (count == nullptr) return;
  const int q = count->AskCount();
  // With a count of zero the amounts are cleared, but the state, accuracy and centroid stay, so
  // the set still counts as known.
  if (q == 0) {
    props->area[0] = 0.0;
    props->volume[0] = 0.0;
    props->mass[0] = 0.0;
    for (int i = 0; i < 6; ++i) props->mofi[i] = 0.0;
  } else if (q > 1) {
    // The single set is added to the running sum q - 1 times: for a count of 3 the loop runs twice
    // and goes from one set to two and then three. A copy is needed because `props` receives the
    // result. Summing also lets MASSPR_sum_properties settle states and accuracies in the same way
    // as for separate components.
    const MASSPR_props_s single = *props;
    MASSPR_props_s running = single;
    for (int i = 1; i < q; ++i) {
      const MASSPR_props_s pair[2] = {running, single};
      MASSPR_props_s sum = Initialised(MASSPR_no_cache, single.value_type);
      MASSPR_sum_properties(2, pair, &sum);
      running = sum;
    }
    *props = running;
  }
}

// Tests the mass against the object's limits and reports to two places, the single reason and the
// exceptions list, each with its own flag.
void LimitsOf(tag_t object, const MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
              MASSPR_exception_reason_e* reason, const char* name, const Kora::UString& description, bool flag,
              bool entry_flag) {
  bool over = false, under = false;
  MASSPR__test_limits(object, props->mass[0], &over, &under);
  if (over) {
    MASSPR_add_single_exception(reason, MASSPR_exception_over_weight, flag);
    MASSPR__add_exception(exceptions, MASSPR_exception_over_weight, name, description, entry_flag);
  }
  if (under) {
    MASSPR_add_single_exception(reason, MASSPR_exception_under_weight, flag);
    MASSPR__add_exception(exceptions, MASSPR_exception_under_weight, name, description, entry_flag);
  }
}

// Answers whether the solids of the part could be collected. A self-intersecting solid is reported
// but does not change the answer.
bool SolidsAvailable(tag_t occ_part, QF_WEIGHT_exceptions_s* exceptions) {
  std::vector<tag_t> solids;
  if (!MASSPR__collect_part_solids(occ_part, false, exceptions, &solids)) return false;
  const tag_t part = OCC_ask_part_of_occ_part_tol(occ_part);
  for (tag_t solid : solids) {
    if (!MASSPR__is_self_intersecting(solid)) continue;
    MASSPR__add_exception(exceptions, MASSPR_exception_self_intersecting, MASSPR__part_display_name(part).c_str(),
                          Kora::UString(), true);
    // One report for the part is enough, however many of its solids are affected.
    break;
  }
  return true;
}

// The tolerance is taken off the option, so a stored accuracy that falls short of it by no more
// than MASSPR_TOLERANCE is still accepted.
bool AccuracyOptionExceeds(double stored) {
  return Kora::Mass::Utils::GetAccuracyOption() - MASSPR_TOLERANCE > stored;
}

// Walks an occurrence as a calculation would and notes what would stand in its way. The answer
// tells whether the occurrence itself has a usable stored set; it says nothing of its children.
bool CalcExceptionsOfPo(tag_t occ, tag_t cset, QF_WEIGHT_exceptions_s* exceptions, bool flag, bool recurse,
                        MASSPR_value_type_s value_type) {
  // The display name is only worked out when there is a list to put it in.
  const std::string name = exceptions != nullptr ? MASSPR__prototype_display_name(occ) : std::string();
  const Kora::UString description = MASSPR__object_name(occ);
  // A component that does not pass here has neither its values nor its children looked at.
  const bool passed = MASSPR_process_component_for_RFC(occ, name.c_str(), exceptions);
  const bool augmented = Kora::OCC_part_occurrence::HasAugmentedDataPrototype(occ);
  const bool excluded = Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(occ);
  if (excluded) MASSPR__add_exception(exceptions, MASSPR_exception_excluded_spatial, name.c_str(), description, false);
  const bool loaded = OCC_is_part_of_part_occ_loaded(occ);
  // The occurrence part stays NULL_TAG for a part that is not loaded; the uses of it below are
  // guarded by `loaded`.
  const tag_t occ_part = loaded ? PART_ask_occ_part_of_part(OCC_ask_part_of_part_occ(occ)) : NULL_TAG;
  bool asserted = false;
  bool usable = false;
  if (passed && MASSPR_is_component_in_cset(occ, cset) && !excluded) {
    MASSPR_props_s own = Initialised(MASSPR_no_cache, value_type);
    MASSPR_props_s extra = Initialised(MASSPR_no_cache, value_type);
    MASSPR__read_occurrence_sets(occ, &own, &extra);
    // The own set answers for the occurrence only when the augmented set is in the same state.
    // With a cached own set and an augmented one that is out of date, the occurrence is neither
    // asserted nor usable.
    const bool differs = augmented && extra.cache_state != own.cache_state;
    bool less_accurate = false;
    switch (own.cache_state) {
      case MASSPR_asserted:
      case MASSPR_inherited:
        if (!differs) {
          asserted = true;
          usable = true;
          MASSPR__add_exception(exceptions, MASSPR_exception_asserted, name.c_str(), description, false);
        }
        break;
      case MASSPR_cached:
        if (!differs) {
          usable = true;
          less_accurate = AccuracyOptionExceeds(own.accuracy);
        }
        break;
      case MASSPR_no_cache:
      case MASSPR_out_of_date:
        break;
      default:
        if (!augmented) {
          ERROR_internal(__FILE__, __LINE__, "Invalid masspr state %d on part occ %u\n",
                         static_cast<int>(own.cache_state), occ);
        }
        break;
    }
    // Solids at hand mean that fresh values can be calculated, so a coarse stored set is no
    // exception then. Without them one reason is given: a usable but too coarse set first, then a
    // component outside the loaded subset, and otherwise a part that is not loaded.
    if (!(loaded && SolidsAvailable(occ_part, exceptions))) {
      if (less_accurate) {
        MASSPR__add_exception(exceptions, MASSPR_exception_less_accurate, name.c_str(), description, false);
      } else if (RTENV_ask_cpd_active() && OCC_ask_cpd_load_status(occ) == OCC_CPD_STATUS_OUTSIDE_SUBSET) {
        MASSPR__add_exception(exceptions, MASSPR_exception_calculation_failed, name.c_str(), description, false);
      } else {
        MASSPR__add_exception(exceptions, MASSPR_exception_part_not_loaded, name.c_str(), description, false);
      }
    }
  }
  if (loaded) {
    if (PART_ask_incomplete(OCC_ask_part_of_occ_part_tol(occ_part))) {
      MASSPR__add_exception(exceptions, MASSPR_exception_incomplete_part, name.c_str(), description, false);
    }
    // An asserted value does not depend on the reference set, so the check is left out for it.
    if (!asserted) {
      // This walk reports through the list alone; the single reason is collected in a scratch
      // variable and dropped.
      MASSPR_exception_reason_e scratch = MASSPR_exception_none;
      MASSPR__check_ref_set_of_occ(occ_part, occ, exceptions, &scratch, flag, false);
    }
  }
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(occ);
  // An asserted set stands for everything below it, so the walk ends here.
  if (!asserted && recurse && passed && !children.empty()) {
    tag_t root = NULL_TAG;
    const tag_t owning_part = PART_ask_part_of_object(occ);
    const tag_t active_root = Kora::Part::Context::GetActiveRootPartTag();
    // The root of the active part is used as context only when the occurrence belongs to a known
    // part that is not a workset; in the other cases the lookup below gets NULL_TAG.
    if (owning_part != NULL_TAG && !PART_is_workset(owning_part) && active_root != NULL_TAG) {
      root = OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(active_root));
    }
    for (tag_t child : children) {
      // The occurrence that takes part in a calculation may be another one than the child, so the
      // walk goes on with the one returned.
      const tag_t use = Kora::Assy::Core::OverrideUtilities::GetPartOccToUseForWeightCalculation(NULL_TAG, root, child);
      // The flag is true at most for the occurrence the caller named, and the children's answers
      // are not used.
      CalcExceptionsOfPo(use, cset, exceptions, false, recurse, value_type);
    }
  }
  return usable;
}

// The same walk for a part: its own stored set first, then the occurrences under its root.
bool CalcExceptionsOfPart(tag_t part, tag_t context_occ, MASSPR_value_type_s value_type,
                          QF_WEIGHT_exceptions_s* exceptions, bool recurse) {
  const tag_t root = MASSPR__root_occ_of_part(part);
  MASSPR_props_s own = Initialised(MASSPR_no_cache, value_type);
  MASSPR_ask_part_values(part, &own);
  const std::string name = exceptions != nullptr ? MASSPR__part_display_name(part) : std::string();
  bool asserted = false;
  bool usable = false;
  // When the context occurrence is excluded, the stored set is not examined. The part is then not
  // asserted, and its children are still walked.
  if (context_occ != NULL_TAG && OCC_is_part_occurrence(context_occ) &&
      Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(context_occ)) {
    MASSPR__add_exception(exceptions, MASSPR_exception_excluded_spatial, name.c_str(), Kora::UString(), true);
  } else {
    bool less_accurate = false;
    switch (own.cache_state) {
      case MASSPR_asserted:
        asserted = true;
        usable = true;
        MASSPR__add_exception(exceptions, MASSPR_exception_asserted, name.c_str(), Kora::UString(), true);
        break;
      case MASSPR_cached:
        usable = true;
        less_accurate = AccuracyOptionExceeds(own.accuracy);
        break;
      case MASSPR_no_cache:
      case MASSPR_out_of_date:
        break;
      default:
        ERROR_internal(__FILE__, __LINE__, "Invalid masspr state %d on part %u\n", static_cast<int>(own.cache_state),
                       PART_ask_occ_part_of_part(part));
    }
    // As for an occurrence, a coarse stored set is worth a report only when the solids cannot be
    // collected to replace it.
    if (!SolidsAvailable(PART_ask_occ_part_of_part(part), exceptions)) {
      MASSPR__add_exception(exceptions,
                            less_accurate ? MASSPR_exception_less_accurate : MASSPR_exception_calculation_failed,
                            name.c_str(), Kora::UString(), true);
    }
  }
  if (PART_ask_incomplete(part)) {
    MASSPR__add_exception(exceptions, MASSPR_exception_incomplete_part, name.c_str(), Kora::UString(), true);
  }
  // A part without a root occurrence is treated as one without children.
  const std::vector<tag_t> children = root != NULL_TAG ? OCC_ask_children_of_part_occ(root) : std::vector<tag_t>();
  if (recurse && !asserted && !children.empty()) {
    bool unfound = false;
    const tag_t cset = MASSPR__component_set_of_part(part, &unfound);
    // A component set that is not found is reported only if its name is not a default one.
    if (unfound && !MASSPR__is_default_cset_name(part, MASSPR_ask_cset_name_of_part(part).c_str())) {
      MASSPR__add_exception(exceptions, MASSPR_exception_cset_not_found, name.c_str(), Kora::UString(), true);
    }
    for (tag_t child : children) {
      const tag_t use =
          Kora::Assy::Core::OverrideUtilities::GetPartOccToUseForWeightCalculation(context_occ, root, child);
      CalcExceptionsOfPo(use, cset, exceptions, false, recurse, value_type);
    }
  }
  return usable;
}

// What a read passes down through the levels. PartRead and OccurrenceRead make a changed copy for
// the children, so a level cannot alter the options of the one above.
struct ReadOptions {
  // Shared by all levels of one read. It is null when the caller wants just the exceptions list.
  MASSPR_exception_reason_e* reason;
  // Components outside this set add nothing to the sum.
  tag_t cset;
  // Goes with each single reason; cleared for children, so reasons from below can be told from
  // those of the occurrence asked for.
  bool flag;  // F
  // Also decides whether the component count is applied.
  bool recurse;
  bool calc_exceptions;
  // Handed to the reference set check; like `flag`, it is cleared for children.
  bool check;
};

// Reads one occurrence: picks its stored sets, places them, adds the children, applies the count
// and tests the limits. True means that a stored set was found here or somewhere below, not that
// the sum is complete; the state in `props` and the reasons tell that.
bool OccurrenceRead(tag_t occ, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions, const ReadOptions& o) {
  const MASSPR_value_type_s value_type = props->value_type;
  // 1.
  const std::string name = exceptions != nullptr ? MASSPR__prototype_display_name(occ) : std::string();
  const Kora::UString description = MASSPR__object_name(occ);
  // Both sets start uncached, because MASSPR__read_occurrence_sets can leave the augmented one
  // untouched.
  MASSPR_props_s own = Initialised(MASSPR_no_cache, value_type);
  MASSPR_props_s extra = Initialised(MASSPR_no_cache, value_type);
  bool result = false;
  bool asserted = false;
  // 2.
  const bool passed = MASSPR_process_component_for_RFC(occ, name.c_str(), exceptions);
  const bool counts = passed && MASSPR_is_component_in_cset(occ, o.cset) && MASSPR_is_geometric_component(occ);
  if (!counts) {
    MASSPR_add_single_exception(o.reason, MASSPR_exception_not_in_cset, o.flag);
    // A component that does not count enters the sum as a known zero: cached, with accuracy 1.0,
    // where an uncached set would stand for a missing value. The result stays false, and the
    // children are still read if the component passed the first test.
    own = Initialised(MASSPR_cached, value_type, 1.0);
    extra = Initialised(MASSPR_cached, value_type, 1.0);
  } else {
    // 3.
    MASSPR__read_occurrence_sets(occ, &own, &extra);
    bool transform = false;
    switch (own.cache_state) {
      case MASSPR_asserted:
      case MASSPR_inherited:
        // Besides giving a result, this keeps the children out of the sum; their mass is already
        // part of the asserted value and would be counted twice.
        asserted = true;
        result = true;
        MASSPR_add_single_exception(o.reason, MASSPR_exception_asserted, o.flag);
        MASSPR__add_exception(exceptions, MASSPR_exception_asserted, name.c_str(), description, false);
        transform = true;
        break;
      case MASSPR_cached: {
        result = true;
        const tag_t occ_part =
            OCC_is_part_of_part_occ_loaded(occ) ? PART_ask_occ_part_of_part(OCC_ask_part_of_part_occ(occ)) : NULL_TAG;
        // The reference set can be compared only when the part is loaded; without it the cached
        // values are used unchecked.
        if (occ_part != NULL_TAG) MASSPR__check_ref_set_of_occ(occ_part, occ, exceptions, o.reason, o.flag, o.check);
        transform = true;
        break;
      }
      case MASSPR_no_cache:
        // Starting afresh drops whatever numbers came with the uncached set, so they cannot slip
        // into the sum.
        own = Initialised(MASSPR_no_cache, value_type);
        MASSPR_add_single_exception(o.reason, MASSPR_exception_no_cache, o.flag);
        MASSPR__add_exception(exceptions, MASSPR_exception_no_cache, name.c_str(), description, true);
        break;
      case MASSPR_out_of_date:
        // The numbers are dropped, but the state is kept, so that the sum can tell an out of date
        // set from one that was never there.
        own = Initialised(MASSPR_out_of_date, value_type);
        // The new regime counts an out of date set as found and the legacy one does not.
        result = NewRegime();
        MASSPR_add_single_exception(o.reason, MASSPR_exception_out_of_date, o.flag);
        MASSPR__add_exception(exceptions, MASSPR_exception_out_of_date, name.c_str(), description, true);
        transform = NewRegime();
        break;
      default:
        ERROR_internal(__FILE__, __LINE__, "Invalid masspr state %d on part occ %u\n",
                       static_cast<int>(own.cache_state), occ);
    }
    if (transform) {
      // The transform puts the set in place before it is added to others. A set without values
      // skips this step.
      double matrix[16];
      OCC_ask_ps_xform_of_part_occ(occ, matrix);
      MASSPR_transform_properties(matrix, &own);
    }
  }
  // 4.
  const bool augmented = Kora::OCC_part_occurrence::HasAugmentedDataPrototype(occ);
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(occ);
  // The test for `passed` matters here: a component that failed it does not bring its children in
  // either.
  if (!asserted && o.recurse && !children.empty() && passed) {
    std::vector<MASSPR_props_s> sets;
    sets.reserve(children.size() + 2);
    ReadOptions child_options = o;
    // The children share the reason, the component set and the recursion, but not the two options
    // meant for the top occurrence.
    child_options.flag = false;
    child_options.check = false;
    for (tag_t child : children) {
      MASSPR_props_s set = Initialised(MASSPR_no_cache, ChildValueType(child, value_type));
      // One child with a stored set makes the whole read true, even if its siblings have none.
      if (OccurrenceRead(child, &set, exceptions, child_options)) result = true;
      sets.push_back(set);
    }
    // The occurrence's own set holds what lies directly in its part, so it joins those of the
    // children; the augmented set is added only where there is augmented data.
    sets.push_back(own);
    if (augmented) sets.push_back(extra);
    SumInto(sets, props);
  } else if (augmented) {
    std::vector<MASSPR_props_s> sets{own, extra};
    SumInto(sets, props);
  } else {
    MASSPR_copy_properties(&own, props);
  }
  // The sum or copy must answer under the type asked for, whichever set supplied the values.
  props->value_type = value_type;
  // 5.
  if (o.recurse) ApplyQuantity(occ, props);
  // 6.
  if (children.empty() || o.recurse) {
    // A read without recursion leaves out the mass of the children, and testing that partial mass
    // could report a false under weight. Limits are therefore tested on leaves and on full sums.
    LimitsOf(occ, props, exceptions, o.reason, name.c_str(), description, o.flag, false);
  }
  // 7.
  if (o.calc_exceptions) CalcExceptionsOfPo(occ, o.cset, exceptions, o.flag, o.recurse, value_type);
  return result;
}

// The part's counterpart of OccurrenceRead. No transform and no count apply, as the part is read
// in its own frame and once.
bool PartRead(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
              MASSPR_exception_reason_e* reason, bool recurse, bool calc_exceptions, bool check) {
  const MASSPR_value_type_s value_type = props->value_type;
  // 1.
  const tag_t root = MASSPR__root_occ_of_part(part);
  const std::string name = exceptions != nullptr ? MASSPR__part_display_name(part) : std::string();
  // 2.
  MASSPR_props_s own = Initialised(MASSPR_no_cache, value_type);
  MASSPR_ask_part_values(part, &own);
  own.value_type = value_type;
  bool result = false;
  bool asserted = false;
  // An out of date set gives no result here in either regime, unlike for an occurrence; a child
  // can still turn the answer to true.
  switch (own.cache_state) {
    case MASSPR_asserted:
    case MASSPR_inherited:
      result = true;
      asserted = true;
      MASSPR_add_single_exception(reason, MASSPR_exception_asserted, true);
      MASSPR__add_exception(exceptions, MASSPR_exception_asserted, name.c_str(), Kora::UString(), true);
      break;
    case MASSPR_cached:
      result = true;
      MASSPR__check_ref_set_of_part(part, exceptions, reason, check);
      break;
    case MASSPR_no_cache:
      own = Initialised(MASSPR_no_cache, value_type);
      MASSPR_add_single_exception(reason, MASSPR_exception_no_cache, true);
      MASSPR__add_exception(exceptions, MASSPR_exception_no_cache, name.c_str(), Kora::UString(), true);
      break;
    case MASSPR_out_of_date:
      own = Initialised(MASSPR_out_of_date, value_type);
      MASSPR_add_single_exception(reason, MASSPR_exception_out_of_date, true);
      MASSPR__add_exception(exceptions, MASSPR_exception_out_of_date, name.c_str(), Kora::UString(), true);
      break;
    default:
      ERROR_internal(__FILE__, __LINE__, "Invalid masspr state %d on part %u\n", static_cast<int>(own.cache_state),
                     PART_ask_occ_part_of_part(part));
  }
  // 3.
  const std::vector<tag_t> children = root != NULL_TAG ? OCC_ask_children_of_part_occ(root) : std::vector<tag_t>();
  // An asserted part answers for its whole assembly, so its children are not read.
  if (recurse && !asserted && !children.empty()) {
    bool unfound = false;
    const tag_t cset = MASSPR__component_set_of_part(part, &unfound);
    if (unfound && !MASSPR__is_default_cset_name(part, MASSPR_ask_cset_name_of_part(part).c_str())) {
      MASSPR_add_single_exception(reason, MASSPR_exception_cset_not_found, true);
      MASSPR__add_exception(exceptions, MASSPR_exception_cset_not_found, name.c_str(), Kora::UString(), true);
    }
    // Children add to the same reason, with the flag off and without the check option.
    const ReadOptions child_options{reason, cset, false, recurse, calc_exceptions, false};
    std::vector<MASSPR_props_s> sets;
    sets.reserve(children.size() + 1);
    for (tag_t child : children) {
      MASSPR_props_s set = Initialised(MASSPR_no_cache, ChildValueType(child, value_type));
      if (OccurrenceRead(child, &set, exceptions, child_options)) result = true;
      sets.push_back(set);
    }
    // The part's own set goes in last, after one set for each child, which is why one more place
    // is reserved.
    sets.push_back(own);
    SumInto(sets, props);
  } else {
    MASSPR_copy_properties(&own, props);
  }
  props->value_type = value_type;
  // 4.
  if (children.empty() || recurse) {
    // The same rule as for an occurrence: a part with children is tested only when they are in the
    // sum.
    LimitsOf(part, props, exceptions, reason, name.c_str(), Kora::UString(), true, true);
  }
  // 5.
  if (calc_exceptions) {
    CalcExceptionsOfPart(part, Kora::Part::Context::GetActiveWorkOccTag(), value_type, exceptions, recurse);
  }
  // 6.
  if (NewRegime() && props->cache_state == MASSPR_cached && recurse && check) {
    // With an unreliable total, a difference from the attributes would say nothing about them, so
    // the comparison is left out.
    if (reason != nullptr && MASSPR__is_unreliable_reason(*reason)) return result;
    // Rolled-up attributes are compared only on the root part of an assembly, the same case in
    // which the save assigns them.
    if (!Kora::Mass::Utils::IsInSinglePart() && part == Kora::Part::Context::GetCoreRootPartTag()) {
      // The comparison uses the totals just read, so it has to come after the sum.
      if (Kora::Mass::ExpUtils::RolledUpAttributesDiffer(part, *props)) {
        MASSPR_add_single_exception(reason, MASSPR_exception_rolled_up_attribute_differs, true);
        MASSPR__add_exception(exceptions, MASSPR_exception_rolled_up_attribute_differs, name.c_str(),
                              Kora::UString(), true);
      }
      if (Kora::Mass::ExpUtils::IsAnyRolledUpExpressionOutOfDate(part)) {
        MASSPR_add_single_exception(reason, MASSPR_exception_rolled_up_expression_out_of_date, true);
        MASSPR__add_exception(exceptions, MASSPR_exception_rolled_up_expression_out_of_date, name.c_str(),
                              Kora::UString(), true);
      }
    }
  }
  return result;
}

}  // namespace

// Fills the two sets that make up an occurrence's value. The caller must initialise both, since
// their value types are read here, and a tag that is not an occurrence leaves them as they were.
void MASSPR__read_occurrence_sets(tag_t part_occ, MASSPR_props_s* own, MASSPR_props_s* augmented) {
  if (part_occ == NULL_TAG || !OCC_is_part_occurrence(part_occ)) {
    if (MACH__checking_level > 0) {
      ERROR_assertion_failed(__FILE__, __LINE__, "Never condition true: partOccObj == NULL");
    }
    return;
  }
  // The part attribute of the occurrence's part (OCC_ask_part_attr_of_part_occ), as the record
  // store keeps it found.
  const tag_t attribute = MASSPR__part_attribute(OCC_ask_part_of_part_occ(part_occ));
  const tag_t reference = OCC_ask_part_ref_of_part_occ(part_occ);
  // The augmented pair: the augmented-data part's attribute, and the first reference of the
  // augmented-data occurrence part that a workset owns.
  const tag_t augmented_part = Kora::OCC_part_occurrence::GetAugmentedDataPart(part_occ);
  const tag_t augmented_attribute = augmented_part != NULL_TAG ? MASSPR__part_attribute(augmented_part) : NULL_TAG;
  tag_t augmented_reference = NULL_TAG;
  const tag_t augmented_occ_part = Kora::OCC_part_occurrence::GetAugmentedDataOccPart(part_occ);
  if (augmented_occ_part != NULL_TAG) {
    for (tag_t ref : OCC_ask_part_refs_of_occ_part(augmented_occ_part)) {
      if (PART_is_workset(PART_ask_part_of_object(ref))) {
        augmented_reference = ref;
        // The first reference owned by a workset is taken; the order of the list decides between
        // several.
        break;
      }
    }
  }
  // Without an augmented attribute or reference the second choice is skipped and the augmented set
  // stays as the caller made it.
  const bool second_pass = augmented_attribute != NULL_TAG || augmented_reference != NULL_TAG;
  if (NewRegime()) {
    const MASSPR_value_type_s v = own->value_type;
    const MASSPR_cache_e st = MASSPR_ask_cache_state(part_occ, v);
    // This relies on the order of MASSPR_cache_e: a state from MASSPR_unknown upwards sends the
    // read to the occurrence's own record, as does an asserted legacy set when the legacy type is
    // asked.
    if (st >= MASSPR_unknown || (st == MASSPR_asserted && v == MASSPR_value_legacy)) {
      // The own record speaks for the whole occurrence, so the augmented set is made empty and
      // asserted and adds no mass of its own.
      MASSPR__read_record_values(part_occ, own);
      *augmented = Initialised(MASSPR_asserted, v);
      return;
    }
    ChooseNew(attribute, reference, own);
    if (second_pass) ChooseNew(augmented_attribute, augmented_reference, augmented);
    return;
  }
  const MASSPR_cache_e st = MASSPR_ask_cache_state(part_occ);
  // False means that the occurrence's own record was chosen. The augmented pair is then not
  // consulted, because the own record already answers for both.
  if (!ChooseLegacy(part_occ, st, attribute, reference, own)) {
    MASSPR__read_record_values(part_occ, own);
    *augmented = Initialised(MASSPR_asserted, augmented->value_type);
    return;
  }
  // The second pass gets the same own state as the first. If the own record wins here, its values
  // are already covered by the first set or outranked, so the augmented set is left empty and
  // asserted.
  if (second_pass && !ChooseLegacy(part_occ, st, augmented_attribute, augmented_reference, augmented)) {
    *augmented = Initialised(MASSPR_asserted, augmented->value_type);
  }
}

// The short form reads the whole assembly and reports through the list. Without the check option,
// the rolled-up attributes are not compared.
bool MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
  return PartRead(part, props, exceptions, nullptr, true, false, false);
}

bool MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions, bool recurse) {
  return PartRead(part, props, exceptions, nullptr, recurse, false, false);
}

// `calc_exceptions` adds to the same list what a calculation would meet, after the stored values
// have been read.
bool MASSPR_get_props_of_part(tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions, bool recurse,
                              bool calc_exceptions) {
  return PartRead(part, props, exceptions, nullptr, recurse, calc_exceptions, false);
}

bool MASSPR_get_props_of_part_simple(tag_t part, MASSPR_props_s* props, MASSPR_exception_reason_e* reason,
                                     bool recurse) {
  return MASSPR_get_props_of_part_simple(part, props, reason, recurse, false);
}

bool MASSPR_get_props_of_part_simple(tag_t part, MASSPR_props_s* props, MASSPR_exception_reason_e* reason,
                                     bool recurse, bool check) {
  // Cleared first, because the read only adds reasons to it; an old value would mix with the new
  // ones.
  if (reason != nullptr) *reason = MASSPR_exception_none;
  // No list is passed, so no display names are worked out on the way.
  return PartRead(part, props, nullptr, reason, recurse, false, check);
}

bool MASSPR_get_props_of_po(tag_t part_occ, tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                            bool recurse, bool calc_exceptions) {
  bool unfound = false;
  const tag_t cset = MASSPR__component_set_of_part(part, &unfound);
  // Reported whenever the set is not found, without the test for a default name that the simple
  // form makes.
  if (unfound) {
    MASSPR__add_exception(exceptions, MASSPR_exception_cset_not_found, MASSPR__part_display_name(part).c_str(),
                          Kora::UString(), true);
  }
  // This form answers through the list, but the read gets a scratch reason to work on.
  MASSPR_exception_reason_e scratch = MASSPR_exception_none;
  const ReadOptions options{&scratch, cset, true, recurse, calc_exceptions, false};
  return OccurrenceRead(part_occ, props, exceptions, options);
}

bool MASSPR_get_props_of_po(tag_t part_occ, tag_t part, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                            bool recurse) {
  return MASSPR_get_props_of_po(part_occ, part, props, exceptions, recurse, false);
}

bool MASSPR_get_props_of_po_simple(tag_t part_occ, tag_t part, MASSPR_props_s* props,
                                   MASSPR_exception_reason_e* reason, bool check) {
  if (reason != nullptr) *reason = MASSPR_exception_none;
  bool unfound = false;
  const tag_t cset = MASSPR__component_set_of_part(part, &unfound);
  // A default name that is not found is no reason to doubt the values, so it is passed over.
  if (unfound && !MASSPR__is_default_cset_name(part, MASSPR_ask_cset_name_of_part(part).c_str())) {
    MASSPR_add_single_exception(reason, MASSPR_exception_cset_not_found, true);
  }
  // The simple form has no option for the depth: the occurrence is read with everything below it.
  const ReadOptions options{reason, cset, true, true, false, check};
  return OccurrenceRead(part_occ, props, nullptr, options);
}

bool MASSPR_get_props_of_po_simple(tag_t part_occ, tag_t part, MASSPR_props_s* props,
                                   MASSPR_exception_reason_e* reason) {
  return MASSPR_get_props_of_po_simple(part_occ, part, props, reason, false);
}

bool MASSPR_get_props_of_pos_simple(const tag_t* part_occs, int count, MASSPR_props_s* props,
                                    MASSPR_exception_reason_e* reason) {
  if (reason != nullptr) *reason = MASSPR_exception_none;
  std::vector<MASSPR_props_s> sets;
  // A count of zero or less reserves nothing and skips the loop; the sum is then made of no sets
  // and the answer is false.
  sets.reserve(count > 0 ? count : 0);
  bool result = false;
  // No component set and no recursion: each occurrence gives just its own stored values, without
  // children and without its component count. To count several instances, the caller lists each of
  // them.
  const ReadOptions options{reason, NULL_TAG, false, false, false, false};
  for (int i = 0; i < count; ++i) {
    MASSPR_props_s set = Initialised(MASSPR_no_cache, props->value_type);
    // One occurrence with a stored set is enough for true; the others still add their empty sets
    // to the sum.
    if (OccurrenceRead(part_occs[i], &set, nullptr, options)) result = true;
    sets.push_back(set);
  }
  SumInto(sets, props);
  return result;
}

bool MASSPR_get_calculate_exceptions_of_part(tag_t part, tag_t context_occ, MASSPR_props_s* props,
                                             QF_WEIGHT_exceptions_s* exceptions, bool recurse) {
  // `props` supplies only the value type and gets no values, but it must not be null.
  return CalcExceptionsOfPart(part, context_occ, props->value_type, exceptions, recurse);
}

bool MASSPR_get_calculate_exceptions_of_po(tag_t part_occ, tag_t cset, QF_WEIGHT_exceptions_s* exceptions, bool flag,
                                           bool recurse) {
  // The signature has no value type, so the legacy set is the one examined, also for the children.
  return CalcExceptionsOfPo(part_occ, cset, exceptions, flag, recurse, MASSPR_value_legacy);
}

// Turns a reason into display text and hands out the mass. The answer is `with_value` on every
// path, so it does not tell whether a text was set.
bool MASSPR_present_value(MASSPR_props_s* props, bool with_value, MASSPR_exception_reason_e reason, double* value,
                          Kora::UString* text) {
  // The mass is given regardless of the reason; an unreliable one is marked by the text alone.
  if (with_value && props != nullptr && value != nullptr) *value = props->mass[0];
  const char* plain = nullptr;
  // Several reasons share one text, so the cause cannot be told back from it.
  switch (reason) {
    case MASSPR_exception_part_not_loaded:
    case MASSPR_exception_calculation_failed:
    case MASSPR_exception_ref_set_not_found:
    case MASSPR_exception_cset_not_found:
    case MASSPR_exception_no_cache:
    case MASSPR_exception_less_accurate:
    case MASSPR_exception_incomplete_part:
    case MASSPR_exception_calculation_error:
    case MASSPR_exception_excluded_spatial:
      plain = "unreliable";
      break;
    case MASSPR_exception_under_weight:
      plain = "under weight";
      break;
    case MASSPR_exception_over_weight:
      plain = "over weight";
      break;
    case MASSPR_exception_asserted:
      plain = "asserted";
      break;
    case MASSPR_exception_out_of_date:
      plain = "out of date";
      break;
    case MASSPR_exception_not_in_cset:
      plain = "not in weight component set";
      break;
    case MASSPR_exception_reference_only:
      plain = "Component is Reference-Only";
      break;
    // This text is localised first and then translated into a larger buffer, so the case returns
    // by itself and does not pass through the common end.
    case MASSPR_exception_ref_set_mismatch:
      if (text != nullptr) {
        const Kora::UString localized = Kora::System::L10N::Localize(
            "MASSPR", "UnreliableValueRefSetMismatch", "Unreliable value(reference set mismatch)",
            "Advanced Mass Properties->Update Mass Properties");
        char translated[512];
        nat110(localized.c_str(), translated, sizeof translated);
        *text = Kora::UString(translated);
      }
      return with_value;
    // Other reasons, such as none at all, leave `text` untouched; a caller that reuses the string
    // must clear it.
    default:
      return with_value;
  }
  if (text != nullptr) {
    // The translation goes into a local buffer whose size is passed along, and the string is built
    // from it before the buffer ends.
    char translated[256];
    nat110(plain, translated, sizeof translated);
    *text = Kora::UString(translated);
  }
  return with_value;
}
