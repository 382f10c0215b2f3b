// Mating conditions of assemblies: a condition of an assembly part that constrains the placement of
// its components through the objects it names (component occurrences, or faces, edges and datums of
// components). The condition references the objects it constrains.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {
extern OM::ClassIdentifier OCC_mating_conditionClassId;
}  // namespace Kora

// A mating condition of the part constraining the objects (each once, in order; objects that are
// deleted leave it). PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t OCC_create_mating_condition(tag_t part, const std::vector<tag_t>& constrained);
bool OCC_is_mating_condition(tag_t tag);
// The objects the condition constrains (none for another tag).
std::vector<tag_t> OCC_ask_constrained_objects(tag_t condition);
