// Establishing the mass properties of parts and part occurrences: the exceptions list and its
// single-reason rule, the component filters, the calculation of a part's own values from the solids
// of its mass reference set, the two establishing walks (from a part, from a part occurrence) with
// their reuse of stored values, whole establishes kept while the host is unchanged, and the
// reference-set checks.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/l10n.h>
#include <kora/layer_manager.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/om.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <kora/view_bodies.h>
#include <kora/weight.h>
#include <mass/mass_internal.h>
#include <mass_expressions.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSolidType = 70;
constexpr int kSolidBodySubtype = 0;
constexpr const char* kAllComponents = "AllComponents";
constexpr const char* kCurrentComponents = "CurrentComponents";
constexpr const char* kEntirePart = "Entire Part";
constexpr int kFirstSelfIntersectionCode = 16602;
constexpr int kSelfIntersectionCodes = 9;  // 16602 to 16610

bool NewRegime() { return Kora::Mass::FeatureToggleUtils::IsEnabled(); }

// An SM-allocated text released at the end of the scope.
class SmText {
 public:
  SmText() = default;
  explicit SmText(char* text) : text_(text) {}
  ~SmText() { SM_free(text_); }
  SmText(const SmText&) = delete;
  SmText& operator=(const SmText&) = delete;
  char** out() {
    SM_free(text_);
    text_ = nullptr;
    return &text_;
  }
  const char* get() const { return text_ != nullptr ? text_ : ""; }
  bool null() const { return text_ == nullptr; }

 private:
  char* text_ = nullptr;
};

// The kernel's error handler off for a scope, so that kernel calls answer their codes.
class KernelCodes {
 public:
  KernelCodes() : was_enabled_(KI_is_qw_error_handler_enabled()) {
    if (was_enabled_) KI_disable_qw_error_handler();
  }
  ~KernelCodes() {
    if (was_enabled_) KI_enable_qw_error_handler();
  }
  KernelCodes(const KernelCodes&) = delete;
  KernelCodes& operator=(const KernelCodes&) = delete;

 private:
  bool was_enabled_;
};

bool AccuracyAtLeast(double stored, double asked) {
  return stored > asked + MASSPR_TOLERANCE || std::fabs(stored - asked) <= MASSPR_TOLERANCE;
}

MASSPR_props_s Initialised(MASSPR_cache_e state, MASSPR_value_type_s value_type, double accuracy = 0.0) {
  MASSPR_props_s set;
  MASSPR_init_properties(state, &set);
  set.value_type = value_type;
  set.accuracy = accuracy;
  return set;
}

// The sum target of a walk: cached in the legacy regime, no cache in the new one (fresh walks
// always start from no cache).
MASSPR_cache_e SumTargetState(bool fresh) {
  if (fresh) return MASSPR_no_cache;
  return NewRegime() ? MASSPR_no_cache : MASSPR_cached;
}

bool ExcludeReferenceOnly() {
  bool value = false;
  if (PMAN_ask_logical("Assemblies_ExcludeReferenceOnlyCompInWeightCal", &value) != 0) value = false;
  return value;
}

// The reference-only test of a component (MASSPR_process_component_for_RFC) with the customer
// default as read: a walk reads it once at its start.
bool ProcessComponentForRfc(tag_t part_occ, const char* part_name, QF_WEIGHT_exceptions_s* exceptions,
                            bool exclude_reference_only);

// The display name of an occurrence's prototype file, as the entries about it show it.
tag_t OwningPartOfInstance(tag_t part_occ) {
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  return component != NULL_TAG ? ASSY_ask_parent_part_of_component(component) : NULL_TAG;
}

bool IsOwnedByWorkset(tag_t object) {
  return object != NULL_TAG && PART_is_workset(PART_ask_part_of_object(object));
}

// Switches the missing-item check of the mass expressions on for a scope.
class MissingMassCheck {
 public:
  MissingMassCheck() { Kora::Mass::ExpUtils::SetMissingMassCheckActive(true); }
  ~MissingMassCheck() { Kora::Mass::ExpUtils::SetMissingMassCheckActive(false); }
  MissingMassCheck(const MissingMassCheck&) = delete;
  MissingMassCheck& operator=(const MissingMassCheck&) = delete;
};

// ---- Whole establishes kept while the host is unchanged ---------------------------------------------
//
// An establish that calculated nothing and wrote nothing answered from the host's states alone (the
// records, the parts' states, the assembly, the context, the customer defaults). Asked again with
// the same inputs while the host's change number has not moved, it would walk to the same answer
// with the same entries and the same refreshes of named component sets: those are kept and given
// again instead of walking the assembly. An establish that stores anything moves the number itself,
// so it is never kept; neither is one that calculated values (they come from the kernel's bodies,
// which the number does not follow), one that raised, or one that held another establish.

// What an establish is asked: which entry, of what, and how.
struct EstablishInputs {
  bool of_occurrence = false;  // of a part occurrence (the subject) in a part (the context)
  tag_t subject = NULL_TAG;    // the part, or the part occurrence
  tag_t context = NULL_TAG;    // the context occurrence, or the occurrence's part
  double accuracy = 0.0;
  bool recurse = false;
  MASSPR_value_type_s value_type = MASSPR_value_legacy;
  bool listed = false;  // with an exceptions list
  bool new_regime = false;
  bool operator==(const EstablishInputs&) const = default;
};

// One thing an establish did besides its answer, in the order it did it: an entry added to the
// caller's list, or a named component set refreshed (with its event).
struct EstablishEffect {
  tag_t refreshed_set = NULL_TAG;  // not NULL_TAG: the refresh; else the entry
  MASSPR_exception_reason_e reason = MASSPR_exception_none;
  std::string part_name;
  Kora::UString description;
  bool flag = false;
};

// What the establish running at the outer level did so far.
struct EstablishRecording {
  QF_WEIGHT_exceptions_s* list = nullptr;
  std::vector<EstablishEffect> effects;
  bool from_host_states = true;  // false once anything else decided the answer
};

EstablishRecording* g_recording = nullptr;
int g_establish_depth = 0;
int g_kept_given = 0;

// The establish being run, for the scope of its walk: the recording (none while kept effects are
// given again) and the depth.
class EstablishScope {
 public:
  explicit EstablishScope(EstablishRecording* recording) : outer_(g_recording) {
    g_recording = recording;
    ++g_establish_depth;
  }
  ~EstablishScope() {
    --g_establish_depth;
    g_recording = outer_;
  }
  EstablishScope(const EstablishScope&) = delete;
  EstablishScope& operator=(const EstablishScope&) = delete;

 private:
  EstablishRecording* outer_;
};

void NoteNotFromHostStates() {
  if (g_recording != nullptr) g_recording->from_host_states = false;
}

// The establishes kept, all at one change number: any change of the host drops them together.
class EstablishMemos {
 public:
  struct Kept {
    EstablishInputs inputs;
    MASSPR_props_s answer;
    std::vector<EstablishEffect> effects;
  };

  const Kept* Find(const EstablishInputs& inputs) {
    if (number_ != HOST_ask_change_number()) {
      kept_.clear();
      return nullptr;
    }
    for (const Kept& k : kept_) {
      if (k.inputs == inputs) return &k;
    }
    return nullptr;
  }

  void Keep(uint64_t number, const EstablishInputs& inputs, const MASSPR_props_s& answer,
            std::vector<EstablishEffect> effects) {
    if (number_ != number) {
      kept_.clear();
      number_ = number;
    }
    // A few establishes are asked over and over (a part and its occurrences, in one or two value
    // types); the oldest goes first.
    if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
    kept_.push_back(Kept{inputs, answer, std::move(effects)});
  }

  void Clear() { kept_.clear(); }

 private:
  static constexpr size_t kMostKept = 16;
  uint64_t number_ = 0;
  std::vector<Kept> kept_;
};

EstablishMemos& Memos() {
  static EstablishMemos memos;
  return memos;
}

// Refreshes a named component set for an establish, with its event.
void RefreshComponentSet(tag_t cset) {
  CSET_update_cset(cset);
  MASSPR__raise_component_group_updated(cset);
  if (g_recording != nullptr) g_recording->effects.push_back(EstablishEffect{cset, MASSPR_exception_none, {}, {}, false});
}

// Runs `establish` (which fills `props`), or gives the answer and effects it had the last time it
// was asked with the same inputs while the host has not changed since.
template <class Establish>
void EstablishKeptOrRun(const EstablishInputs& inputs, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions,
                        Establish establish) {
  if (g_establish_depth > 0) {
    // Within another establish: part of that one, which is then not kept.
    NoteNotFromHostStates();
    EstablishScope inner(nullptr);
    establish();
    return;
  }
  if (const EstablishMemos::Kept* kept = Memos().Find(inputs)) {
    // Given again with nothing recorded; an establish raised by a handler of the refresh event is
    // run in full and does not touch the kept ones. The refreshes run first: a handler of their
    // event may change the host (a member taken out of the set), and then the kept answer no
    // longer holds and the establish is walked in full, before any entry reaches the caller.
    bool host_changed = false;
    {
      EstablishScope replay(nullptr);
      const uint64_t before = HOST_ask_change_number();
      try {
        for (const EstablishEffect& effect : kept->effects) {
          if (effect.refreshed_set != NULL_TAG) RefreshComponentSet(effect.refreshed_set);
        }
        host_changed = HOST_ask_change_number() != before;
        if (!host_changed) {
          for (const EstablishEffect& effect : kept->effects) {
            if (effect.refreshed_set == NULL_TAG) {
              MASSPR__add_exception(exceptions, effect.reason, effect.part_name.c_str(), effect.description,
                                    effect.flag);
            }
          }
        }
      } catch (...) {
        Memos().Clear();  // what raised once is walked again
        throw;
      }
      if (!host_changed) {
        MASSPR_copy_properties(&kept->answer, props);
        ++g_kept_given;
        return;
      }
    }
    Memos().Clear();
  }
  const uint64_t number = HOST_ask_change_number();
  EstablishRecording recording;
  recording.list = exceptions;
  {
    EstablishScope scope(&recording);
    establish();
  }
  if (recording.from_host_states && HOST_ask_change_number() == number) {
    Memos().Keep(number, inputs, *props, std::move(recording.effects));
  }
}

// The reference-set check shared by parts and occurrences: `part` is the part checked, `name` and
// `description` what its entries carry, `flag` the single reasons' flag and `entry_flag` the entries'.
void CheckRefSet(tag_t part, QF_WEIGHT_exceptions_s* exceptions, MASSPR_exception_reason_e* reason, bool check,
                 const Kora::UString& description, bool flag, bool entry_flag) {
  const std::string name = exceptions != nullptr ? MASSPR__part_display_name(part) : std::string();
  bool whole_part = false;
  const tag_t ref_set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  if (ref_set == NULL_TAG && !whole_part) {
    MASSPR_add_single_exception(reason, MASSPR_exception_ref_set_not_found, flag);
    MASSPR__add_exception(exceptions, MASSPR_exception_ref_set_not_found, name.c_str(), description, entry_flag);
  } else if (NewRegime() && Kora::Mass::Utils::IsValueSourceUpToDate(part) &&
             MASSPR_ask_version(part) != MASSPR_version_legacy_ref_set) {
    const Kora::UString in_use = whole_part ? Kora::UString(kEntirePart) : ASSY_get_name_of_ref_set(ref_set);
    if (!(in_use == Kora::Mass::Utils::GetCurrentlyUsedRefSet(part))) {
      MASSPR_add_single_exception(reason, MASSPR_exception_ref_set_mismatch, flag);
      MASSPR__add_exception(exceptions, MASSPR_exception_ref_set_mismatch, name.c_str(), description, entry_flag);
    }
  }
  if (!NewRegime() || !check) return;
  if (reason != nullptr && MASSPR__is_unreliable_reason(*reason)) return;
  if (PART_ask_read_only(part)) return;
  MissingMassCheck active;
  const tag_t attribute = PART_find_part_attribute(part);
  double mass = 0.0;
  const bool has_values = attribute != NULL_TAG && (MASSPR_ask_version(attribute) == MASSPR_version_legacy ||
                                                    (MASSPR_ask_mass_attr_value(attribute, &mass) &&
                                                     std::fabs(mass) > MASSPR_TOLERANCE));
  if (!has_values) return;
  if (Kora::Mass::ExpUtils::IsAnyMassAttributeMissing(part)) {
    MASSPR_add_single_exception(reason, MASSPR_exception_attribute_missing, flag);
    MASSPR__add_exception(exceptions, MASSPR_exception_attribute_missing, name.c_str(), description, entry_flag);
  } else if (Kora::Mass::ExpUtils::IsAnyMassExpressionMissing(part)) {
    MASSPR_add_single_exception(reason, MASSPR_exception_expression_missing, flag);
    MASSPR__add_exception(exceptions, MASSPR_exception_expression_missing, name.c_str(), description, entry_flag);
  }
}

// The reference-set check of an occurrence whose occurrence part's part is `part`.
void CheckRefSetOfOcc(tag_t occ_part, tag_t part, tag_t part_occ, QF_WEIGHT_exceptions_s* exceptions,
                      MASSPR_exception_reason_e* reason, bool flag, bool check) {
  if (part == NULL_TAG || PART_ask_occ_part_of_part(part) != occ_part) return;
  // The occurrence's name is for the entries only.
  CheckRefSet(part, exceptions, reason, check, exceptions != nullptr ? MASSPR__object_name(part_occ) : Kora::UString(),
              flag, false);
}

// The self-intersection question for one solid: true when the user lets the calculation go on.
bool UserLetsCalculationProceed(tag_t solid) {
  const char* context = "Mass Management->Update";
  const Kora::UString title =
      Kora::System::L10N::Localize("MASSPR", "SelfIntersectionWarningTitle", "Self-Intersection Warning", context);
  std::string message = Kora::System::L10N::Localize(
                            "MASSPR", "SelfIntersectionWarningMessage",
                            "The part '%U' contains a self-intersecting body, maybe it will take a long time for "
                            "calculation.\nDo you still want to calculate it?",
                            context)
                            .str();
  const std::string part_name = MASSPR__part_display_name(solid);
  if (const size_t at = message.find("%U"); at != std::string::npos) message.replace(at, 2, part_name);
  return MT_user_controlled_message("MassProp_Part_BodyIsSelfIntersection", 1, title, Kora::UString(message)) ==
         MT_ANSWER_PROCEED;
}

// A part's own values from the solids of its mass reference set. False (set untouched) when they
// cannot be had, or the user declines the calculation of a self-intersecting solid.
bool CalculateOwnValues(tag_t occ_part, double accuracy, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
  std::vector<tag_t> solids;
  if (!MASSPR__collect_part_solids(occ_part, true, exceptions, &solids)) return false;
  // Values calculated come from the kernel's bodies, which the host's change number does not follow.
  if (!solids.empty()) NoteNotFromHostStates();
  for (tag_t solid : solids) {
    // One refusal is enough: the part is left as it was, and no further question is asked.
    if (MASSPR__is_self_intersecting(solid) && !UserLetsCalculationProceed(solid)) return false;
  }
  std::vector<MASSPR_props_s> sets;
  sets.reserve(solids.size());
  for (tag_t solid : solids) {
    if (MACH__checking_level > 0) {
      if (OCC_is_occurrence(solid)) ERROR_internal(__FILE__, __LINE__, "Occurrence %u passed in\n", solid);
      if (RM_ask_entity_type(solid) != kSolidType || RM_ask_entity_subtype(solid) != kSolidBodySubtype) {
        ERROR_internal(__FILE__, __LINE__, "Non-solid %u passed in\n", solid);
      }
    }
    MASSPR_props_s set = Initialised(MASSPR_no_cache, props->value_type);
    if (!MASSPR_establish_values(solid, true, accuracy, &set)) {
      ERROR_internal(__FILE__, __LINE__, "Unable to combine mass properties of solids\n");
    }
    sets.push_back(set);
  }
  MASSPR_sum_properties(static_cast<int>(sets.size()), sets.data(), props);
  return true;
}

// Stores a set of an occurrence on its occurrence part (whose part is `part`): on the part
// references that `ref_owner_ok` accepts when the part is as saved, else on the part itself when
// it is modified and fully loaded.
template <class RefOwnerOk>
void StoreOnOccurrencePart(tag_t occ_part, tag_t part, MASSPR_props_s* set, RefOwnerOk ref_owner_ok) {
  if (part == NULL_TAG) return;
  // As saved: not modified, or only partly loaded (MASSPR_is_part_as_saved), the modified state
  // asked once.
  const bool modified = PART_ask_modified(part);
  const int load_state = PART_ask_load_state_of_part(part);
  if (!modified || load_state == PART_LOAD_STATE_PARTIAL) {
    for (tag_t ref : OCC_ask_part_refs_of_occ_part(occ_part)) {
      if (ref_owner_ok(ref)) MASSPR_store_values(ref, set, true);
    }
  } else if (load_state == PART_LOAD_STATE_FULL) {
    MASSPR_store_part_values_maybe(part, set, true);
  }
}

struct WalkOptions {
  tag_t part;     // P
  tag_t context;  // C
  double accuracy;
  bool recurse;
  tag_t cset;
  bool a_side;                  // F
  bool fresh;                   // N
  bool exclude_reference_only;  // the customer default, read when the walk starts
};

void OccurrenceWalk(tag_t occ, const WalkOptions& options, MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
  const MASSPR_value_type_s value_type = props->value_type;
  const double accuracy = options.accuracy;
  // 1. What the occurrence is.
  // Names are for the entries only: a walk without a list asks for none.
  const std::string name = exceptions != nullptr ? MASSPR__prototype_display_name(occ) : std::string();
  const Kora::UString description = exceptions != nullptr ? MASSPR__object_name(occ) : Kora::UString();
  const bool included =
      !options.recurse || ProcessComponentForRfc(occ, name.c_str(), exceptions, options.exclude_reference_only);
  MASSPR_props_s own = Initialised(MASSPR_no_cache, value_type);
  MASSPR_props_s augmented_set = Initialised(MASSPR_no_cache, value_type);
  const bool augmented = Kora::OCC_part_occurrence::HasAugmentedDataPrototype(occ);
  const bool excluded = Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(occ);
  // 2. Make sure the prototype can be had.
  const tag_t instance_owner = OwningPartOfInstance(occ);
  bool loaded = OCC_is_part_of_part_occ_loaded(occ);
  if (!loaded || (instance_owner != NULL_TAG && PART_ask_load_state_of_part(instance_owner) == 3)) {
    // What a load finds depends on the files, which the host's change number does not follow.
    NoteNotFromHostStates();
    Kora::Part::EnsurePrototypePartsLoaded loader;
    loader.AddOccurrence(occ);
    loader.SetIncludeChildren(true);
    loader.PerformLoadToPartial();
    loaded = OCC_is_part_of_part_occ_loaded(occ);
  }
  // 3.
  const tag_t occ_part = loaded ? PART_ask_occ_part_of_part(OCC_ask_part_of_part_occ(occ)) : NULL_TAG;
  bool ok = true;
  bool asserted = false;
  bool less_accurate = false;
  bool no_values = false;
  const MASSPR_cache_e computed_state = options.fresh ? MASSPR_no_cache : MASSPR_cached;
  // 4.
  if (included && MASSPR_is_component_in_cset(occ, options.cset) && !excluded) {
    MASSPR_version_s version = MASSPR_ask_version(occ);
    if (version == MASSPR_version_none) version = MASSPR_ask_version(OCC_ask_part_attr_of_part_occ(occ));
    if (version == MASSPR_version_none) version = MASSPR_ask_version(OCC_ask_part_ref_of_part_occ(occ));
    bool reused = false;
    bool augmented_usable = true;  // B holds values that may be stored (read, or calculated)
    if (MASSPR__is_version_current(version)) {
      MASSPR__read_occurrence_sets(occ, &own, &augmented_set);
      const bool augmented_differs = augmented && augmented_set.cache_state != own.cache_state;
      switch (own.cache_state) {
        case MASSPR_asserted:
        case MASSPR_inherited:
          if (!augmented_differs) {
            asserted = true;
            reused = true;
            MASSPR__add_exception(exceptions, MASSPR_exception_asserted, name.c_str(), description, false);
          }
          break;
        case MASSPR_cached:
          if (!augmented_differs) {
            if (AccuracyAtLeast(own.accuracy, accuracy)) {
              reused = true;
            } else {
              less_accurate = true;
            }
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
    }
    const bool calculate = options.fresh || !reused;
    if (calculate) {
      if (loaded) {
        // Calculated into a scratch set, so that stored values that are only less accurate survive
        // a calculation that cannot be made.
        MASSPR_props_s calculated = Initialised(computed_state, value_type, accuracy);
        ok = CalculateOwnValues(occ_part, accuracy, &calculated, exceptions);
        if (ok) own = calculated;
        if (augmented) {
          // Its answer does not decide the occurrence's: a failed augmented calculation leaves the
          // initialised (zero) set in the sum, but that set is never stored as the augmented values.
          augmented_set = Initialised(computed_state, value_type, accuracy);
          const tag_t augmented_occ_part = Kora::OCC_part_occurrence::GetAugmentedDataOccPart(occ);
          augmented_usable = augmented_occ_part != NULL_TAG &&
                             CalculateOwnValues(augmented_occ_part, accuracy, &augmented_set, exceptions);
        }
      }
      if (!ok || !loaded) {
        if (less_accurate) {
          MASSPR__add_exception(exceptions, MASSPR_exception_less_accurate, name.c_str(), description, false);
        } else {
          own = Initialised(MASSPR_no_cache, value_type);
          no_values = true;
          if (loaded) {
            MASSPR__add_exception(exceptions, MASSPR_exception_calculation_failed, name.c_str(), description, false);
          } else if (!(RTENV_ask_cpd_active() && OCC_ask_cpd_load_status(occ) == OCC_CPD_STATUS_OUTSIDE_SUBSET)) {
            MASSPR__add_exception(exceptions, MASSPR_exception_part_not_loaded, name.c_str(), description, false);
          }
        }
      }
    }
    if (loaded) {
      // The part of the occurrence part, found once for the steps below.
      const tag_t part = OCC_ask_part_of_occ_part_tol(occ_part);
      if (PART_ask_incomplete(part)) {
        MASSPR__add_exception(exceptions, MASSPR_exception_incomplete_part, name.c_str(), description, false);
      }
      if (!asserted) {
        if ((reused || (calculate && ok)) && !options.fresh) {
          const tag_t owner = options.part;
          StoreOnOccurrencePart(occ_part, part, &own,
                                [owner](tag_t ref) { return PART_ask_part_of_object(ref) == owner; });
          if (augmented && augmented_usable) {
            const tag_t augmented_occ_part = Kora::OCC_part_occurrence::GetAugmentedDataOccPart(occ);
            StoreOnOccurrencePart(augmented_occ_part, OCC_ask_part_of_occ_part_tol(augmented_occ_part),
                                  &augmented_set, [](tag_t ref) { return IsOwnedByWorkset(ref); });
          }
        }
        MASSPR_exception_reason_e scratch = MASSPR_exception_none;
        CheckRefSetOfOcc(occ_part, part, occ, exceptions, &scratch, options.a_side, false);
      }
    }
    double matrix[16];
    OCC_ask_ps_xform_of_part_occ(occ, matrix);
    MASSPR_transform_properties(matrix, &own);
    if (augmented) MASSPR_transform_properties(matrix, &augmented_set);  // used only then
  } else {
    // 5. The occurrence does not count: a zero set.
    own = Initialised(computed_state, value_type, accuracy);
    no_values = true;
    if (excluded) MASSPR__add_exception(exceptions, MASSPR_exception_excluded_spatial, name.c_str(), description, false);
  }
  // 6. Children.
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(occ);
  if (options.recurse && included && !children.empty() && !(asserted && !options.fresh)) {
    tag_t root = NULL_TAG;
    const tag_t owning_part = PART_ask_part_of_object(occ);
    if (owning_part != NULL_TAG && !PART_is_workset(owning_part)) {
      root = OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(options.part));
    }
    std::vector<MASSPR_props_s> sets(children.size() + (augmented ? 2 : 1), Initialised(MASSPR_no_cache, value_type));
    WalkOptions child_options = options;
    child_options.a_side = false;
    for (size_t i = 0; i < children.size(); ++i) {
      sets[i].value_type = value_type;
      const tag_t use = Kora::Assy::Core::OverrideUtilities::GetPartOccToUseForWeightCalculation(
          options.context, root, children[i]);
      OccurrenceWalk(use, child_options, &sets[i], exceptions);
    }
    sets[children.size()] = own;
    if (augmented) sets[children.size() + 1] = augmented_set;
    MASSPR_init_properties(SumTargetState(options.fresh), props);
    props->value_type = value_type;
    MASSPR_sum_properties(static_cast<int>(sets.size()), sets.data(), props);
  } else if (augmented) {
    const MASSPR_props_s pair[2] = {own, augmented_set};
    MASSPR_init_properties(SumTargetState(options.fresh), props);
    props->value_type = value_type;
    MASSPR_sum_properties(2, pair, props);
  } else {
    MASSPR_copy_properties(&own, props);
  }
  // 7. A fresh walk never writes a record.
  if (NewRegime() && !options.fresh && props->value_type == MASSPR_value_computed &&
      props->cache_state != MASSPR_no_cache) {
    MASSPR_set_cache_state_only(occ, MASSPR_value_computed, props->cache_state);
  }
  // 8. Limits.
  if (!no_values && (children.empty() || options.recurse)) {
    bool over = false, under = false;
    MASSPR__test_limits(occ, props->mass[0], &over, &under);
    if (over) MASSPR__add_exception(exceptions, MASSPR_exception_over_weight, name.c_str(), description, false);
    if (under) {
      MASSPR__add_exception(exceptions, MASSPR_exception_under_weight, name.c_str(), description, false);
    }
  }
}

// The component set of a part for the establishing walks: refreshed when named, with its entries.
tag_t EstablishComponentSet(tag_t part, QF_WEIGHT_exceptions_s* exceptions, bool unfound_always) {
  SmText name;
  tag_t cset = MASSPR_ask_cset_of_part(part, name.out());
  const std::string part_name = exceptions != nullptr ? MASSPR__part_display_name(part) : std::string();
  const bool all = std::strcmp(name.get(), kAllComponents) == 0;
  if (cset == NULL_TAG && !all && (unfound_always || !MASSPR__is_default_cset_name(part, name.get()))) {
    MASSPR__add_exception(exceptions, MASSPR_exception_cset_not_found, part_name.c_str(), Kora::UString(), true);
  }
  if (all) return NULL_TAG;
  if (cset != NULL_TAG) {
    RefreshComponentSet(cset);
    MASSPR__add_exception(exceptions, MASSPR_exception_named_cset, part_name.c_str(), Kora::UString(), true);
  }
  return cset;
}

void EstablishPartOccurrence(tag_t part_occ, tag_t part, double accuracy, bool recurse, MASSPR_props_s* props,
                             QF_WEIGHT_exceptions_s* exceptions, bool fresh) {
  // Both walks take the component set alike (refreshed when named, with its entries): a fresh walk
  // differs only in storing no mass values.
  const tag_t cset = EstablishComponentSet(part, exceptions, true);
  const WalkOptions options{part, NULL_TAG, accuracy, recurse, cset, true, fresh, ExcludeReferenceOnly()};
  OccurrenceWalk(part_occ, options, props, exceptions);
}

}  // namespace

// ---- Exceptions list --------------------------------------------------------------------------------

void MASSPR_init_exceptions(QF_WEIGHT_exceptions_s* exceptions) {
  if (exceptions == nullptr) return;
  exceptions->n_exceptions = 0;
  exceptions->reasons = nullptr;
  exceptions->part_names = nullptr;
  exceptions->descriptions = nullptr;
  exceptions->flags = nullptr;
  exceptions->repeat_counts = nullptr;
}

void MASSPR_free_exceptions(QF_WEIGHT_exceptions_s* exceptions) {
  if (exceptions == nullptr) return;
  SM_free(exceptions->reasons);
  for (int i = 0; i < exceptions->n_exceptions; ++i) {
    if (exceptions->part_names != nullptr) SM_free(exceptions->part_names[i]);
    if (exceptions->descriptions != nullptr) SM_free(exceptions->descriptions[i]);
  }
  SM_free(exceptions->part_names);
  SM_free(exceptions->descriptions);
  SM_free(exceptions->flags);
  SM_free(exceptions->repeat_counts);
  // The list is empty again rather than left pointing at freed arrays.
  MASSPR_init_exceptions(exceptions);
}

void MASSPR__add_exception(QF_WEIGHT_exceptions_s* exceptions, MASSPR_exception_reason_e reason,
                           const char* part_name, const Kora::UString& description, bool flag) {
  if (exceptions == nullptr) return;
  const char* name = part_name != nullptr ? part_name : "";
  if (g_recording != nullptr) {
    if (exceptions == g_recording->list) {
      g_recording->effects.push_back(EstablishEffect{NULL_TAG, reason, name, description, flag});
    } else {
      g_recording->from_host_states = false;  // an entry in a list the establish was not given
    }
  }
  for (int i = 0; i < exceptions->n_exceptions; ++i) {
    if (exceptions->reasons[i] != reason || exceptions->flags[i] != flag) continue;
    if (std::strcmp(exceptions->part_names[i], name) != 0) continue;
    if (description.str() != exceptions->descriptions[i]) continue;
    if (MACH__checking_level > 0 && exceptions->repeat_counts[i] < 1) {
      ERROR_internal(__FILE__, __LINE__, "Invalid repeat count %d\n", exceptions->repeat_counts[i]);
    }
    ++exceptions->repeat_counts[i];
    return;
  }
  const int n = exceptions->n_exceptions + 1;
  exceptions->reasons =
      static_cast<MASSPR_exception_reason_e*>(SM_realloc(exceptions->reasons, n * sizeof(MASSPR_exception_reason_e)));
  exceptions->part_names = static_cast<char**>(SM_realloc(exceptions->part_names, n * sizeof(char*)));
  exceptions->descriptions = static_cast<char**>(SM_realloc(exceptions->descriptions, n * sizeof(char*)));
  exceptions->flags = static_cast<bool*>(SM_realloc(exceptions->flags, n * sizeof(bool)));
  exceptions->repeat_counts = static_cast<int32_t*>(SM_realloc(exceptions->repeat_counts, n * sizeof(int32_t)));
  exceptions->reasons[n - 1] = reason;
  exceptions->part_names[n - 1] = SM_string_copy(name);
  exceptions->descriptions[n - 1] = SM_string_copy(description.c_str());
  exceptions->flags[n - 1] = flag;
  exceptions->repeat_counts[n - 1] = 1;
  exceptions->n_exceptions = n;
}

bool MASSPR__is_unreliable_reason(MASSPR_exception_reason_e reason) {
  switch (reason) {
    case MASSPR_exception_part_not_loaded:
    case MASSPR_exception_calculation_failed:
    case MASSPR_exception_ref_set_not_found:
    case MASSPR_exception_cset_not_found:
    case MASSPR_exception_no_cache:
    case MASSPR_exception_less_accurate:
    case MASSPR_exception_out_of_date:
    case MASSPR_exception_incomplete_part:
    case MASSPR_exception_calculation_error:
    case MASSPR_exception_excluded_spatial:
    case MASSPR_exception_ref_set_mismatch:
      return true;
    default:
      return false;
  }
}

void MASSPR_add_single_exception(MASSPR_exception_reason_e* current, MASSPR_exception_reason_e reason, bool flag) {
  if (current == nullptr) return;
  if (MASSPR__is_unreliable_reason(*current)) return;
  switch (reason) {
    case MASSPR_exception_none:
    case MASSPR_exception_reserved_5:
    case MASSPR_exception_reserved_6:
    case MASSPR_exception_reserved_7:
      return;
    case MASSPR_exception_under_weight:
    case MASSPR_exception_over_weight:
    case MASSPR_exception_asserted:
    case MASSPR_exception_not_in_cset:
    case MASSPR_exception_rolled_up_attribute_differs:
    case MASSPR_exception_rolled_up_expression_out_of_date:
      if (flag) *current = reason;
      return;
    case MASSPR_exception_out_of_date:
      *current = flag ? MASSPR_exception_out_of_date : MASSPR_exception_no_cache;
      return;
    default:
      *current = reason;
      return;
  }
}

bool MASSPR__is_version_current(MASSPR_version_s version) {
  if (NewRegime()) return version == MASSPR_version_typed || version == MASSPR_version_legacy_ref_set;
  return version == MASSPR_version_legacy;
}

// ---- Names, roots and component sets ----------------------------------------------------------------

std::string MASSPR__part_display_name(tag_t part) {
  if (part == NULL_TAG || TAG_ask_pointer_of_tag(part) == nullptr) return std::string();
  SmText name(PART_name_for_display(1, part));
  return name.get();
}

std::string MASSPR__prototype_display_name(tag_t part_occ) {
  const tag_t prototype = OCC_ask_prototype_of_occ(part_occ);
  const tag_t component = OCC_ask_instance_of_part_occ(part_occ);
  const char* file = prototype == NULL_TAG && component != NULL_TAG ? ASSY_ask_component_child_file(component)
                                                                    : PART_ask_filename_of_tag(prototype);
  SmText name(PART_name_for_display(1, file));
  if (!name.null()) return name.get();
  if (prototype == NULL_TAG && component != NULL_TAG) return ASSY_ask_component_child_name(component);
  return MASSPR__part_display_name(prototype);
}

Kora::UString MASSPR__object_name(tag_t object) {
  return Kora::OM::UserObjectName::Get(object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr);
}

tag_t MASSPR__root_occ_of_part(tag_t part) {
  const tag_t occ_part = PART_ask_occ_part_of_part(part);
  if (occ_part == NULL_TAG) return NULL_TAG;
  tag_t root = NULL_TAG;
  const int load_state = TAG_ask_load_state_of_file_id(TAG_ask_file_id_of_tag(occ_part));
  if (load_state == 0) root = OCC_ask_root_of_occ_part(occ_part);
  if (root == NULL_TAG) {
    const tag_t active_root = Kora::Part::Context::GetActiveRootPartTag();
    if (NewRegime() && active_root != NULL_TAG) {
      for (tag_t po : OCC_ask_part_occs_of_occ_part(occ_part)) {
        if (PART_ask_part_of_object(po) == active_root) return po;
      }
    }
  }
  return root;
}

bool MASSPR__is_default_cset_name(tag_t part, const char* name) {
  if (!NewRegime() || name == nullptr) return false;
  const int state = PART_ask_load_state_of_part(part);
  if (state != 2 && state != 3) return false;
  return std::strcmp(name, kAllComponents) == 0 || std::strcmp(name, kCurrentComponents) == 0;
}

tag_t MASSPR__component_set_of_part(tag_t part, bool* unfound) {
  SmText name;
  const tag_t cset = MASSPR_ask_cset_of_part(part, name.out());
  const bool all = std::strcmp(name.get(), kAllComponents) == 0;
  if (unfound != nullptr) *unfound = cset == NULL_TAG && !all;
  return all ? NULL_TAG : cset;
}

// ---- Component filters -------------------------------------------------------------------------------

bool MASSPR_is_component_in_cset(tag_t part_occ, tag_t cset) {
  return cset == NULL_TAG || CSET_is_member_of_set(cset, part_occ);
}

bool MASSPR_is_geometric_component(tag_t part_occ) {
  if (!NewRegime()) return true;
  if (part_occ == NULL_TAG || !OCC_is_part_occurrence(part_occ)) return false;
  return !Kora::OCC_part_occurrence::IsPartOccOrParentNonGeometric(part_occ);
}

bool MASSPR_process_component_for_RFC(tag_t part_occ, const char* part_name, QF_WEIGHT_exceptions_s* exceptions) {
  return ProcessComponentForRfc(part_occ, part_name, exceptions, ExcludeReferenceOnly());
}

namespace {

bool ProcessComponentForRfc(tag_t part_occ, const char* part_name, QF_WEIGHT_exceptions_s* exceptions,
                            bool exclude_reference_only) {
  if (MACH__checking_level > 0 && part_occ == NULL_TAG) {
    ERROR_assertion_failed(__FILE__, __LINE__, "partOcc != NULL_TAG");
  }
  if (!exclude_reference_only) return true;
  bool reference_only = false;
  for (tag_t p = part_occ; p != NULL_TAG && OCC_is_part_occurrence(p); p = OCC_ask_parent_part_occ(p)) {
    if (QKMGR_is_reference_only_in_qk(p)) {
      reference_only = true;
      break;
    }
  }
  if (!reference_only) return true;
  MASSPR__add_exception(exceptions, MASSPR_exception_reference_only, part_name, MASSPR__object_name(part_occ), false);
  return false;
}

}  // namespace

bool MASSPR_is_part_as_saved(tag_t part) { return !PART_ask_modified(part) || PART_partially_loaded(part); }

// ---- Solids of a part --------------------------------------------------------------------------------

bool MASSPR__collect_part_solids(tag_t occ_part, bool for_calculation, QF_WEIGHT_exceptions_s* exceptions,
                                 std::vector<tag_t>* solids) {
  solids->clear();
  const tag_t part = OCC_ask_part_of_occ_part_tol(occ_part);
  if (part == NULL_TAG) return false;
  bool whole_part = false;
  const tag_t ref_set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  const bool named = !whole_part;
  if (named ? (ref_set == NULL_TAG || !OCC_is_ref_set_loaded(ref_set))
            : !RM_entity_chain_is_fully_loaded(part, kSolidType)) {
    return false;
  }
  std::vector<tag_t> candidates;
  if (named) {
    candidates = OCC_ask_ref_set_members(ref_set);
    for (tag_t promoted : PROM_ask_prom_solids_in_part(part)) candidates.push_back(promoted);
  } else {
    // The entities of the solid type in the order their cycle gives them (tag order), in one pass
    // over the part's objects rather than one look for each next entity.
    for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
      const tag_t e = object->askTag();
      if (RM_is_entity(e) && RM_ask_entity_type(e) == kSolidType) candidates.push_back(e);
    }
  }
  solids->reserve(20);
  const std::string part_name = exceptions != nullptr ? MASSPR__part_display_name(part) : std::string();
  for (tag_t c : candidates) {
    if (!RM_is_entity(c)) continue;
    if (named && RM_ask_entity_type(c) != kSolidType) continue;
    if (RM_ask_entity_subtype(c) != kSolidBodySubtype) continue;
    if (VIEW_is_cut_body(c) || VIEW_is_tool_body(c) || VIEW_is_cut_solid(c)) continue;
    if (for_calculation && FLEX_is_flexed_entity(c)) continue;
    if (PROM_is_object_a_promotion(c)) {
      const tag_t base = PROM_ask_base_of_pto(c);
      if (base != NULL_TAG) {
        Kora::OM::Object* base_object = TAG_ask_pointer_of_tag(base);
        if (for_calculation && NewRegime() && base_object != nullptr) {
          const tag_t base_part = OM_ask_owning_part(base_object);
          if (base_part != NULL_TAG && PART_partially_loaded(base_part)) PART_ensure_this_part_fully_loaded(base_part);
        }
        if (!TAG_ask_tag_loaded(base)) return false;
        if (RM_ask_sleep_state(PROM_ask_source_of_pto(c))) {
          MASSPR__add_exception(exceptions, MASSPR_exception_sleeping_promotion, part_name.c_str(), Kora::UString(),
                                true);
        }
      }
    }
    if (RM_ask_sleep_state(c)) continue;
    const int layer = Kora::Display::LayerManager::AskLayer(c);
    if (layer < 1 || layer > 256) continue;
    if (!MASSPR__solid_counts_for_part(c)) continue;
    solids->push_back(c);
  }
  return true;
}

bool MASSPR__is_self_intersecting(tag_t solid) {
  const int body = ES_solid_ask_gemkor_tag(solid);
  if (body == 0) return false;
  // The nine codes of the host's check; those the host does not know are left out, found once.
  static const std::vector<int> codes = [body] {
    std::vector<int> known;
    KernelCodes codes_off;
    for (int i = 0; i < kSelfIntersectionCodes; ++i) {
      const int code = kFirstSelfIntersectionCode + i;
      int n = 0;
      if (QWP_chcken(body, 0, 1, &code, &n, nullptr, nullptr, nullptr) != QW_ERROR_bad_option) known.push_back(code);
    }
    return known;
  }();
  if (codes.empty()) return false;
  KernelCodes codes_off;
  int n_faults = 0;
  if (QWP_chcken(body, 0, static_cast<int>(codes.size()), codes.data(), &n_faults, nullptr, nullptr, nullptr) != 0) {
    return false;
  }
  return n_faults > 0;
}

// ---- Reference-set checks ----------------------------------------------------------------------------

void MASSPR__check_ref_set_of_part(tag_t part, QF_WEIGHT_exceptions_s* exceptions, MASSPR_exception_reason_e* reason,
                                   bool check) {
  CheckRefSet(part, exceptions, reason, check, Kora::UString(), true, true);
}

void MASSPR__check_ref_set_of_occ(tag_t occ_part, tag_t part_occ, QF_WEIGHT_exceptions_s* exceptions,
                                  MASSPR_exception_reason_e* reason, bool flag, bool check) {
  CheckRefSetOfOcc(occ_part, OCC_ask_part_of_occ_part_tol(occ_part), part_occ, exceptions, reason, flag, check);
}

// ---- The establishing walks --------------------------------------------------------------------------

namespace {

void EstablishPart(tag_t part, tag_t context_occ, double accuracy, bool recurse, MASSPR_props_s* props,
                   QF_WEIGHT_exceptions_s* exceptions) {
  const MASSPR_value_type_s value_type = props->value_type;
  // 1-2.
  const tag_t work = CONTEXT_ask_work_part();
  const tag_t root = MASSPR__root_occ_of_part(part);
  // 3.
  if (RTENV_ask_cpd_active() && PART_is_subset_part(part)) {
    ERROR_raise(__FILE__, __LINE__, WEIGHT_ERR_SUBSET_DISABLED, "Weight calculation for a subset type is disabled");
  }
  // 4.
  const std::string name = exceptions != nullptr ? MASSPR__part_display_name(part) : std::string();
  const MASSPR_version_s version = MASSPR_ask_version(part);
  MASSPR_props_s own = Initialised(MASSPR_no_cache, value_type);
  MASSPR_ask_part_values(part, &own);
  own.value_type = value_type;
  bool asserted = false;
  bool usable = false;  // values reused or calculated: they may be stored
  bool less_accurate = false;
  bool calculate = false;
  // 5.
  const bool excluded = context_occ != NULL_TAG && OCC_is_part_occurrence(context_occ) &&
                        Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(context_occ);
  if (excluded) {
    own = Initialised(MASSPR_no_cache, value_type);
    MASSPR__add_exception(exceptions, MASSPR_exception_excluded_spatial, name.c_str(), Kora::UString(), true);
  } else if (MASSPR__is_version_current(version)) {
    // 6.
    switch (own.cache_state) {
      case MASSPR_asserted:
        asserted = true;
        usable = true;
        MASSPR__add_exception(exceptions, MASSPR_exception_asserted, name.c_str(), Kora::UString(), true);
        break;
      case MASSPR_cached:
        if (AccuracyAtLeast(own.accuracy, accuracy)) {
          usable = true;
        } else {
          less_accurate = true;
          calculate = true;
        }
        break;
      case MASSPR_no_cache:
      case MASSPR_out_of_date:
        calculate = true;
        break;
      default:
        ERROR_internal(__FILE__, __LINE__, "Invalid masspr state %d on part %u\n", static_cast<int>(own.cache_state),
                       PART_ask_occ_part_of_part(part));
    }
  } else {
    calculate = true;
  }
  // 7.
  if (calculate) {
    MASSPR_props_s calculated = Initialised(MASSPR_cached, value_type, accuracy);
    bool ok = false;
    try {
      ok = CalculateOwnValues(PART_ask_occ_part_of_part(part), accuracy, &calculated, exceptions);
    } catch (Kora::Error::Exception& e) {
      MASSPR__add_exception(exceptions, MASSPR_exception_calculation_error, name.c_str(), Kora::UString(), true);
      e.AddSourcePlace(__FILE__, __LINE__);
      e.Report();
      throw;
    }
    if (ok) {
      own = calculated;
      usable = true;
    } else if (less_accurate) {
      // The stored values stay: they are what there is, flagged as less accurate than asked.
      MASSPR__add_exception(exceptions, MASSPR_exception_less_accurate, name.c_str(), Kora::UString(), true);
    } else {
      own = Initialised(MASSPR_no_cache, value_type);
      MASSPR__add_exception(exceptions, MASSPR_exception_calculation_failed, name.c_str(), Kora::UString(), true);
    }
  }
  // 8.
  if (PART_ask_incomplete(part)) {
    MASSPR__add_exception(exceptions, MASSPR_exception_incomplete_part, name.c_str(), Kora::UString(), true);
  }
  // 9.
  if (usable && !excluded) {
    if (NewRegime()) {
      MASSPR_store_part_values_maybe(part, &own, true);
    } else if (part == work) {
      MASSPR_store_part_values_maybe(part, &own, false);
    }
  }
  // 10.
  if (!asserted) MASSPR__check_ref_set_of_part(part, exceptions, nullptr, false);
  // 11-12.
  const std::vector<tag_t> children = root != NULL_TAG ? OCC_ask_children_of_part_occ(root) : std::vector<tag_t>();
  if (recurse && !asserted && !children.empty()) {
    const tag_t cset = EstablishComponentSet(part, exceptions, false);
    std::vector<MASSPR_props_s> sets(children.size() + 1, Initialised(MASSPR_no_cache, value_type));
    const WalkOptions options{part, context_occ, accuracy, true, cset, false, false, ExcludeReferenceOnly()};
    for (size_t i = 0; i < children.size(); ++i) {
      sets[i].value_type = value_type;
      const tag_t use =
          Kora::Assy::Core::OverrideUtilities::GetPartOccToUseForWeightCalculation(context_occ, root, children[i]);
      OccurrenceWalk(use, options, &sets[i], exceptions);
    }
    sets[children.size()] = PART_is_augmented_data_part(part) ? Initialised(MASSPR_no_cache, value_type) : own;
    MASSPR_init_properties(SumTargetState(false), props);
    props->value_type = value_type;
    MASSPR_sum_properties(static_cast<int>(sets.size()), sets.data(), props);
  } else {
    MASSPR_copy_properties(&own, props);
  }
  // 13.
  if (children.empty() || recurse) {
    bool over = false, under = false;
    MASSPR__test_limits(part, props->mass[0], &over, &under);
    if (over) MASSPR__add_exception(exceptions, MASSPR_exception_over_weight, name.c_str(), Kora::UString(), true);
    if (under) {
      MASSPR__add_exception(exceptions, MASSPR_exception_under_weight, name.c_str(), Kora::UString(), true);
    }
  }
}

}  // namespace

int MASSPR__ask_kept_establish_count() { return g_kept_given; }

void MASSPR_establish_props_of_part(tag_t part, tag_t context_occ, double accuracy, bool recurse,
                                    MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
  const EstablishInputs inputs{false,          part,       context_occ, accuracy, recurse, props->value_type,
                               exceptions != nullptr, NewRegime()};
  EstablishKeptOrRun(inputs, props, exceptions,
                     [&] { EstablishPart(part, context_occ, accuracy, recurse, props, exceptions); });
}

void MASSPR_establish_props_of_po(tag_t part_occ, tag_t part, double accuracy, bool recurse, MASSPR_props_s* props,
                                  QF_WEIGHT_exceptions_s* exceptions) {
  const EstablishInputs inputs{true, part_occ, part, accuracy, recurse, props->value_type, exceptions != nullptr,
                               NewRegime()};
  EstablishKeptOrRun(inputs, props, exceptions,
                     [&] { EstablishPartOccurrence(part_occ, part, accuracy, recurse, props, exceptions, false); });
}

void MASSPR_ask_calculated_props_of_po(tag_t part_occ, tag_t part, double accuracy, bool recurse,
                                       MASSPR_props_s* props, QF_WEIGHT_exceptions_s* exceptions) {
  EstablishPartOccurrence(part_occ, part, accuracy, recurse, props, exceptions, true);
}
