// Legacy kernel routines the kernel session calls: the bulletin-board run of the older kernel
// interface and the stop of the facet kernel.
#pragma once

#include <brakka_export.h>

// Starts a bulletin-board run in the default undo partition: bodies, faces, edges and groups
// with their events; `*flag` 1 selects recording mode 4, anything else mode 3.
BRAKKA_EXTERN_C void qxsbul(int* flag);
BRAKKA_EXTERN_C void qxebul(int* flag);
BRAKKA_EXTERN_C void qxibul();
// Stops the facet kernel, empties the facet topology cache; answers the facet kernel's code.
BRAKKA_EXTERN_C int QX_stop_facet_session();
