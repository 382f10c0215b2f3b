// Edits of existing curve entities that the curve construction routines share.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

struct BCEV_bcurve_uw_s;

// Replaces the data of the B-curve entity by the evaluator B-curve (Cartesian poles with their
// weights). The entity is closed when the curve is periodic or its first and last points lie
// within the length tolerance. Occurrences are refused as every writer of B-curves refuses them.
BRAKKA_EXPORT void j0990c(tag_t curve, const BCEV_bcurve_uw_s* bcurve);
