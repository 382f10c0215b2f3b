// Which reference set a component takes by default, and the kinds of reference sets the
// assembly library tells apart: the default list, the model reference set's name and the empty set.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

// The customer default that lists the default reference sets (";" between names).
constexpr const char* ASSY_DEFAULT_REFSETS_DEFAULT = "Assemblies_DefaultReferenceSets";
// The entry of the list that stands for the part's model reference set.
constexpr const char* ASSY_USE_MODEL_REFSET = "Use Model";
// The names a component tries in order: the customer default's, else "Use Model", "Entire Part",
// "Empty".
std::vector<std::string> OCC_ask_default_ref_set_list();
// The name of the model reference set: the first of ASSY_ask_model_reference_sets (kora/assy.h).
std::string cdUIaskModelReferenceSet();
// Whether the tag names a live reference set that is the empty set ("Empty", any case).
bool OCC_is_empty_reference_set(tag_t ref_set);
