// Which reference set a component takes by default: the list of names it tries and the name of
// the model reference set.
#pragma once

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
