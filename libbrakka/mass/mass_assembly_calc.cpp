// The assembly mass calculation of the new weight management: which selected objects and which
// components below them need a calculation, loading what must be loaded, establishing and storing
// through the establishing walks, refreshing value sources, progress in the status area, the
// user's abort, and a failing part turned into a warning while the calculation goes on.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <mass/mass_internal.h>
#include <mass_error.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <exception>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using TagSet = Kora::Mass::TagHashSet;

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

MASSPR_props_s WorkSet() {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  set.value_type = MASSPR_value_computed;
  return set;
}

std::string DisplayName(tag_t part) {
  char* name = PART_name_for_display(1, part);
  std::string out = name != nullptr ? name : "";
  SM_free(name);
  return out;
}

bool IsMassErrorCode(int code) { return code >= 4515000 && code <= 4515016; }

void ShowInvalidPartWarning(const Kora::UString& part_name) {
  const char* context = "Mass Management->Update";
  const Kora::UString title = Kora::System::L10N::Localize("MASSPR", "CaculateInvalidObjectInPartTitle",
                                                           "Invalid Part Warning", context);
  std::string message = Kora::System::L10N::Localize("MASSPR", "CaculateInvalidObjectInPartMessage",
                                                     "The part '%U' cannot be computed due to an invalid solid body.",
                                                     context)
                            .str();
  if (const size_t at = message.find("%U"); at != std::string::npos) message.replace(at, 2, part_name.str());
  mtInformationDialog(title, Kora::UString(message), 1);
}

// Runs one item; a failure with a mass error code goes on to the caller, any other is reported
// (with the warning when `warn_name` is given) and dropped.
template <class Work>
void InFailureScope(const char* warn_name, Work work) {
  std::unique_ptr<Kora::Error::Exception> failure;
  try {
    work();
  } catch (const Kora::Error::Exception& e) {
    failure = e.Clone();
  } catch (const std::exception& e) {
    failure = Kora::Error::Severe::Convert(e).Clone();
  }
  if (failure == nullptr) return;
  failure->AddSourcePlace(__FILE__, __LINE__);
  if (IsMassErrorCode(failure->askCode())) failure->Rethrow();
  if (warn_name != nullptr) ShowInvalidPartWarning(Kora::UString(warn_name));
  failure->Report();
}

bool Load(Kora::Part::EnsurePartsLoaded& loader, bool fully) {
  if (fully) {
    loader.PerformLoadToFully();
  } else {
    loader.PerformLoadToPartial();
  }
  return loader.GetLoadStatus().failed == 0;
}

bool LoadPartPartially(tag_t object, bool include_children) {
  if (object == NULL_TAG) return false;
  Kora::Part::EnsurePartsLoaded loader;
  loader.AddObjectInPart(object);
  loader.SetIncludeChildren(include_children);
  return Load(loader, false);
}

bool NeedsRecalculation(tag_t object, double accuracy) {
  if (!Kora::Mass::Utils::IsValueSourceUpToDate(object)) return true;
  const tag_t part = PART_ask_part_of_object(object);
  MASSPR_props_s set = WorkSet();
  MASSPR_exception_reason_e reason = MASSPR_exception_none;
  if (OCC_is_occurrence(object)) {
    const tag_t po = OCC_ask_real_part_occ(object);
    if (po == NULL_TAG) return false;
    MASSPR_get_props_of_po_simple(po, part, &set, &reason, true);
  } else {
    MASSPR_get_props_of_part_simple(part, &set, &reason, true, true);
  }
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
    case MASSPR_exception_expression_missing:
    case MASSPR_exception_attribute_missing:
      return true;
    default:
      return accuracy > set.accuracy;
  }
}

bool IsCalculationComponent(const char* display_name, tag_t part_occ, tag_t cset, QF_WEIGHT_exceptions_s* exceptions) {
  return MASSPR_is_component_in_cset(part_occ, cset) &&
         MASSPR_process_component_for_RFC(part_occ, display_name, exceptions) &&
         MASSPR_is_geometric_component(part_occ);
}

// The child parts (occurrence parts) of an assembly part, for each of its components.
std::vector<tag_t> ChildrenOfAssembly(tag_t occ_part) {
  std::vector<tag_t> out;
  for (tag_t component : ASSY_ask_components_of_part(OCC_ask_part_of_occ_part_tol(occ_part))) {
    const tag_t child = ASSY_ask_child_part_of_component(component);
    if (child != NULL_TAG) out.push_back(PART_ask_occ_part_of_part(child));
  }
  return out;
}

}  // namespace

namespace Kora::Mass {

TagHashSet Utils::GetAllChildrenOccPartsForCalculation(unsigned int occ_part, double accuracy, bool force) {
  TagSet result;
  if (!PART_is_part(occ_part)) return result;
  bool need = force || NeedsRecalculation(occ_part, accuracy);
  const tag_t root = CONTEXT_ask_root_part();
  if (!need) {
    if (root == NULL_TAG) return result;
    for (tag_t po : OCC_ask_part_occs_of_occ_part(occ_part)) {
      if (need) break;
      if (PART_ask_part_of_object(po) == root) need = NeedsRecalculation(po, accuracy);
    }
    if (!need) return result;
  }
  Exceptions exceptions;
  const std::string display_name = DisplayName(occ_part);
  char* cset_name = nullptr;
  const tag_t cset = MASSPR_ask_cset_of_part(Kora::Part::Context::GetCoreRootPartTag(), &cset_name);
  SM_free(cset_name);
  if (Kora::Mass::PmanUtils::HasSetPartExpression()) {
    MASSPR__load_part_fully(occ_part, false);
  } else {
    LoadPartPartially(occ_part, false);
  }
  for (tag_t child : ChildrenOfAssembly(occ_part)) LoadPartPartially(child, false);
  for (tag_t child : ChildrenOfAssembly(occ_part)) {
    for (tag_t sub : Kora::Mass::Utils::GetAllChildrenOccPartsForCalculation(child, accuracy, false)) {
      for (tag_t po : OCC_ask_part_occs_of_occ_part(sub)) {
        if (IsCalculationComponent(display_name.c_str(), po, cset, exceptions.get())) result.insert(sub);
      }
    }
    for (tag_t po : OCC_ask_part_occs_of_occ_part(child)) {
      if (IsCalculationComponent(display_name.c_str(), po, cset, exceptions.get())) result.insert(child);
    }
  }
  result.erase(occ_part);
  return result;
}

}  // namespace Kora::Mass

namespace {

bool LoadPrototypePartially(tag_t occurrence, bool include_children) {
  if (occurrence == NULL_TAG || !OCC_is_occurrence(occurrence)) return false;
  Kora::Part::EnsurePrototypePartsLoaded loader;
  loader.AddOccurrence(occurrence);
  loader.SetIncludeChildren(include_children);
  return Load(loader, false);
}

void EstablishRootPartOccurrences(tag_t occ_part, double accuracy, bool only_when_needed) {
  if (occ_part == NULL_TAG || !PART_is_part(occ_part)) return;
  const tag_t root = CONTEXT_ask_root_part();
  MASSPR_props_s set = WorkSet();
  Exceptions exceptions;
  for (tag_t po : OCC_ask_part_occs_of_occ_part(occ_part)) {
    if (PART_ask_part_of_object(po) != root) continue;
    if (only_when_needed && !NeedsRecalculation(po, accuracy)) continue;
    InFailureScope(nullptr, [&] {
      MASSPR_establish_props_of_po(po, root, accuracy, only_when_needed, &set, exceptions.get());
    });
  }
}

}  // namespace

bool MASSPR__load_prototype_partially(tag_t occurrence, bool include_children) {
  return LoadPrototypePartially(occurrence, include_children);
}

bool MASSPR__load_part_fully(tag_t object, bool include_children) {
  if (object == NULL_TAG) return false;
  Kora::Part::EnsurePartsLoaded loader;
  loader.AddObjectInPart(object);
  loader.SetIncludeChildren(include_children);
  return Load(loader, true);
}

namespace Kora::Mass {

void Utils::CalculateMassProperties(int count, unsigned int* tags, const double& accuracy) {
  const char* context = "CalculateMassProperties";
  const Kora::UString in_process = Kora::System::L10N::Localize("MASSPR", "InProcess",
                                                                "Calculating component weight properties", context);
  const Kora::UString done =
      Kora::System::L10N::Localize("MASSPR", "Done", "Component weight calculation completed", context);
  const Kora::UString interrupted =
      Kora::System::L10N::Localize("MASSPR", "Interrupted", "Component weight calculation interrupted", context);
  TagSet pending;
  MASSPR_props_s work = WorkSet();
  Exceptions exceptions;
  const tag_t work_occ = CONTEXT_ask_work_occ();
  auto aborted = [&] {
    if (!ABORT_ask_flag_status()) return false;
    ABORT_clear_abort();
    mtStatusArea(interrupted);
    return true;
  };
  for (int i = 0; i < count; ++i) {
    if (aborted()) return;
    if (count > 1) mtStatusAreaImmediate(Kora::UString::Format("%s %d/%d", in_process.c_str(), i + 1, count));
    const tag_t tag = tags[i];
    if (!IsTagOK(tag)) continue;
    if (OCC_is_part_occurrence(tag)) {
      char* occ_name = OCC_ask_part_occ_display_name(tag);
      const std::string name = occ_name != nullptr ? occ_name : "";
      SM_free(occ_name);
      InFailureScope(name.c_str(), [&] {
        const bool need = NeedsRecalculation(tag, accuracy);
        if (need && PmanUtils::HasSetPartExpression()) MASSPR__load_prototype_partially(tag, false);
        const tag_t part = OCC_is_part_of_part_occ_loaded(tag) ? OCC_ask_part_of_part_occ(tag) : NULL_TAG;
        if (part == NULL_TAG || !need) return;
        SetDefaultRefSet(part);
        MASSPR_establish_props_of_po(tag, CONTEXT_ask_root_part(), accuracy, true, &work, exceptions.get());
        const tag_t occ_part = PART_ask_occ_part_of_part(part);
        for (tag_t e : GetAllChildrenOccPartsForCalculation(occ_part, accuracy, true)) pending.insert(e);
        pending.insert(occ_part);
      });
    } else if (PART_is_part(tag)) {
      // A part (this host has no separate occurrence-part objects: a part stands for its own
      // occurrence part, and is calculated as a part).
      const std::string name = DisplayName(tag);
      InFailureScope(name.c_str(), [&] {
        SetDefaultRefSet(tag);
        MASSPR_establish_props_of_part(tag, CONTEXT_ask_work_occ(), accuracy, false, &work, exceptions.get());
        EstablishRootPartOccurrences(PART_ask_occ_part_of_part(tag), accuracy, false);
        UpdateSourceType(tag);
      });
    } else if (MASSPR__is_solid_body(tag)) {
      InFailureScope(nullptr, [&] { MASSPR_establish_values(tag, true, accuracy, &work); });
    }
  }
  int k = 0;
  const int n = static_cast<int>(pending.size());
  for (tag_t e : pending) {
    ++k;
    if (aborted()) return;
    if (n > 1) mtStatusAreaImmediate(Kora::UString::Format("%s %d/%d", in_process.c_str(), k, n));
    if (!IsTagOK(e)) continue;
    const std::string name = DisplayName(e);
    InFailureScope(name.c_str(), [&] {
      const tag_t part = OCC_ask_part_of_occ_part_tol(e);
      if (part != NULL_TAG) {
        SetDefaultRefSet(part);
        MASSPR_establish_props_of_part(part, work_occ, accuracy, false, &work, exceptions.get());
      }
      UpdateSourceType(e);
    });
    mtStatusArea(done);
  }
  mtStatusArea(done);
}

}  // namespace Kora::Mass
