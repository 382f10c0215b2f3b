// The legacy collection entities of the work part as the legacy kernel routines change them:
// solids taken out of their collections, and the deletion of the part's collections.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Removes every occurrence of the solid from the member field of every collection entity of the
// work part; true when at least one was removed.
BRAKKA_EXPORT bool QX_remove_solid_from_collection(tag_t solid);

// With the work part's first collection entity (and its second, when there is one): puts every
// awake solid entity of the part to sleep, unhighlighted, and logs both collections for deletion
// by the update. Without a collection entity nothing is done.
BRAKKA_EXTERN_C void qx_ftn_delete_colent();
