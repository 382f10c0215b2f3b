// The hidden copies of product interfaces (internal extract features and driven expressions) as the
// rest of the library reaches them.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Refusals of the copy work (entries of the product interface message table).
constexpr int PROD_INT_ERR_SOURCE_NOT_ALIVE = 3780006;  // the source of a new copy is not alive
constexpr int PROD_INT_ERR_TYPE_CHANGED = 3780007;      // the existing copy does not fit the published object

// Asks every cached expression of another part that takes its value from the driven expression to
// take it again.
BRAKKA_EXPORT void PROD_INT_resolve_expressions_referring_to(tag_t driven);
