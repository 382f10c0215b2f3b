// Reference sets for mass: choosing a part's mass reference set from the preferred names of the
// customer defaults with the part's model reference sets as the fallback, storing and loading it,
// and the record-version marks of parts that keep their legacy reference set.
#include <kora/masspr_record.h>
#include <kora/part_load.h>
#include <kora/refset_names.h>
#include <mass/mass_internal.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kEntirePart = "Entire Part";
constexpr const char* kEmpty = "Empty";

struct Choice {
  Kora::UString name;
  bool preferred = false;
};

bool FirstModelName(tag_t part, Kora::UString* name) {
  for (const Kora::UString& candidate :
       Kora::Assy::GetSortedRefsetNamesInParts({part}, Kora::Assy::REFSET_NAMES_STORED)) {
    if (REFSET_is_name_model_refset_name(part, candidate.c_str())) {
      *name = candidate;
      return true;
    }
  }
  return false;
}

// The preferred names come upper-cased from the customer defaults while the part's names keep
// their own case: they match without regard to case, and the part's own spelling is the choice,
// since the stored name must find the reference set again.
Choice Choose(tag_t part) {
  const std::vector<Kora::UString> candidates =
      Kora::Assy::GetSortedRefsetNamesInParts({part}, Kora::Assy::REFSET_NAMES_WITH_BUILT_IN);
  for (const Kora::UString& preferred : Kora::Mass::PmanUtils::GetReferenceSets()) {
    for (const Kora::UString& candidate : candidates) {
      if (preferred.equal_i(candidate)) return {candidate, true};
    }
  }
  Choice choice{Kora::UString(kEmpty), false};
  FirstModelName(part, &choice.name);
  return choice;
}

// This host loads the entities of a part all together: the members of a reference set are there
// when the set is and its part is fully loaded.
void EnsureRefSetLoaded(tag_t part, tag_t ref_set) {
  if (ref_set == NULL_TAG) return;
  if (OCC_is_ref_set_loaded(ref_set) && PART_is_part_fully_loaded(part)) return;
  MASSPR__load_part_fully(part, false);
}

}  // namespace

bool MASSPR__check_and_set_legacy_refset_version(tag_t tag) {
  const tag_t holder = Kora::Mass::Utils::GetMassContainer(tag, true);
  if (holder == NULL_TAG || !MASSPR__has_record(holder)) return false;
  const Kora::MASSPR* record = MASSPR__ask_record(holder, false);
  if (record == nullptr || record->m_version != MASSPR_version_legacy) return false;
  return MASSPR__set_version(holder, MASSPR_version_legacy_ref_set);
}

namespace Kora::Mass {

bool Utils::CheckAndSetLegacyRefsetVersion(unsigned int tag) {
  return MASSPR__check_and_set_legacy_refset_version(tag);
}

bool Utils::RemoveLegacyRefsetVersion(unsigned int tag) { return MASSPR__set_version(tag, MASSPR_version_typed); }

Kora::UString Utils::GetCurrentlyUsedRefSet(unsigned int part) { return Choose(part).name; }

bool Utils::IsPartUsingLegacyReferenceSet(unsigned int part, unsigned int* ref_set) {
  if (part == NULL_TAG || ref_set == nullptr) return false;
  *ref_set = NULL_TAG;
  CheckAndSetLegacyRefsetVersion(part);
  if (MASSPR_ask_version(part) != MASSPR_version_legacy_ref_set) return false;
  bool whole_part = false;
  const tag_t set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  if (set == NULL_TAG || whole_part) return false;
  const Kora::UString name = ASSY_get_name_of_ref_set(set);
  if (REFSET_is_name_empty_refset_name(name.c_str()) || REFSET_is_name_model_refset_name(part, name.c_str())) {
    return false;
  }
  *ref_set = set;
  return true;
}

void Utils::SetDefaultRefSet(unsigned int part) {
  unsigned int legacy = NULL_TAG;
  if (IsPartUsingLegacyReferenceSet(part, &legacy)) {
    EnsureRefSetLoaded(part, legacy);
    return;
  }
  const Choice choice = Choose(part);
  if (choice.preferred) {
    // The entire part is stored as no name.
    MASSPR_set_ref_set_name_of_part(part,
                                    choice.name.equal_i(Kora::UString(kEntirePart)) ? Kora::UString() : choice.name);
  } else {
    Kora::UString name(kEmpty);
    if (!FirstModelName(part, &name) && MASSPR__load_part_fully(part, false)) FirstModelName(part, &name);
    MASSPR_set_ref_set_name_of_part(part, name);
  }
  bool whole_part = false;
  EnsureRefSetLoaded(part, MASSPR_ask_ref_set_of_part(part, &whole_part));
  RemoveLegacyRefsetVersion(part);
}

}  // namespace Kora::Mass
