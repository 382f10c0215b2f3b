// The hidden copies of product interfaces (internal extract features and driven expressions) as the
// rest of the library reaches them.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Asks every cached expression of another part that takes its value from the driven expression to
// take it again.
BRAKKA_EXPORT void PROD_INT_resolve_expressions_referring_to(tag_t driven);
