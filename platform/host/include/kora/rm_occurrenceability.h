// How an entity takes part in occurrences of its part: the host's open set of kinds, which each
// entity class answers for itself.
#pragma once

enum RM_occurrenceability_type_t : int {};
