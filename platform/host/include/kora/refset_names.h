// Names of reference sets as the assembly library and mass properties ask them: the names that
// stand for the entire part and for the empty set, look-up by name and the name of a set.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

// The names of the two reference sets every part has without storing them.
constexpr const char* REFSET_EMPTY_NAME = "Empty";
// ASSY_ENTIRE_PART (kora/assy.h) is "Entire Part".

// Whether the name is the entire part's: "Entire Part" without regard to case; with
// `include_legacy` also the older spellings "ENTIRE_PART" and "ENTIRE PART".
bool REFSET_is_name_entire_part_refset_name(const char* name, bool include_legacy);
// Whether the name is the empty set's: "Empty" without regard to case.
bool REFSET_is_name_empty_refset_name(const char* name);
// The part's reference set of that exact name (OCC_find_ref_set_by_name); NULL_TAG when none or
// for a tag that is no loaded part.
tag_t ASSY_find_ref_from_name(tag_t part, const char* name);
// The name of a reference set (ASSY_ERR_NOT_REF_SET for a tag that is none).
Kora::UString ASSY_get_name_of_ref_set(tag_t ref_set);
// A live reference set of a loaded part is loaded (its members are there).
bool OCC_is_ref_set_loaded(tag_t ref_set);
// Whether the name is one of the assembly library's model reference-set names
// (ASSY_ask_model_reference_sets, without regard to case) and the part has a set of that name.
bool REFSET_is_name_model_refset_name(tag_t part, const char* name);
// The part's model reference set: its first set, in the order of ASSY_ask_model_reference_sets,
// whose name is a model reference-set name (exact); NULL_TAG when none or no loaded part.
tag_t REFSET_ask_model(tag_t part);
// The default-model-reference-set switch of the session: while it is on, every new displayable
// entity of a part (not a component, which its sets take by their own setting, and not a face or
// edge of a body, which comes with its body) becomes a member of the part's model reference set
// (REFSET_ask_model) as it enters the part. Off until switched on; answers the state it replaced.
bool REFSET_enable_default_model_refset(bool on);
bool REFSET_ask_default_model_refset_enabled();
// Called by the record manager for each entity entered in a part.
void REFSET__add_new_entity_to_default_model(tag_t entity);
// The part's lightweight reference set, which shows lightweight (faceted) representations: its set
// named REFSET_LIGHTWEIGHT_NAME; NULL_TAG when none or no loaded part.
constexpr const char* REFSET_LIGHTWEIGHT_NAME = "LIGHTWEIGHT";
tag_t REFSET_ask_lightweight(tag_t part);
// Adds the entity to the part's reference set of that exact name; false when the part has no such
// set or the entity was a member already.
bool OCC_add_to_named_reference_set(tag_t part, const char* name, tag_t member);
// The part's reference set of that name, made when it has none (`established` says so; may be
// null). NULL_TAG for no loaded part or an empty name.
tag_t REFSET_establish_refset(tag_t part, const char* name, bool* established);
// The members of the reference set that are shown: live, awake displayable entities, in member
// order. Count and an SM array the caller frees (null for none); a tag that is no reference set
// raises as OCC_ask_ref_set_members does.
void REFSET_ask_displayable_members(tag_t ref_set, int* count, tag_t** members);

namespace Kora::Assy {
// Modes of GetSortedRefsetNamesInParts.
constexpr int REFSET_NAMES_STORED = 2;         // the reference sets the parts store
constexpr int REFSET_NAMES_WITH_BUILT_IN = 3;  // those and the two every part has ("Entire Part", "Empty")
// The reference-set names of the loaded parts given, each once, sorted (byte order); parts that
// are not loaded add nothing, and any other mode answers none.
std::vector<Kora::UString> GetSortedRefsetNamesInParts(const std::vector<tag_t>& parts, int mode);
}  // namespace Kora::Assy
