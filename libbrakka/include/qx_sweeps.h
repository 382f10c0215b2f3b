// Feature modelling for the legacy routines: extruded, revolved and tube features of curves, each
// inside its own undo mark, their pointer-argument forms with numeric limits, and the entities of
// two kernel lists added to the model.
#pragma once

#include <brakka_export.h>
#include <kora/sweeps.h>
#include <kora/tag.h>
#include <kora/ustring.h>

// A made feature without a top target body.
constexpr int QX_SWEEP_ERR_NO_TARGET = 875008;
// The host made no feature.
constexpr int QX_SWEEP_NO_FEATURE = 1;

// Each answers 0 and the body (the host tag of the feature's top target), or 1 when no feature was
// made, 875008 when a made feature has no top target, or the host's error code; on failure the
// body is 0 and the model as it was. Curves come in a legacy integer list of host curve tags.
BRAKKA_EXPORT int qx_create_extruded(UI_FEATURE_SIGNS sign, const Kora::UString limits[2], const double direction[3],
                                     const double further_vector[3], int curve_list, tag_t* body);
BRAKKA_EXPORT int qx_create_extruded(UI_FEATURE_SIGNS sign, const char* const limits[2], const double direction[3],
                                     const double further_vector[3], int curve_list, tag_t* body);
BRAKKA_EXPORT int qx_create_revolved(UI_FEATURE_SIGNS sign, const Kora::UString limits[2], const double point[3],
                                     const double direction[3], int curve_list, tag_t* body);
// The sizes are the outer and the inner diameter.
BRAKKA_EXPORT int qx_create_tube(int n_curves, UI_FEATURE_SIGNS sign, const Kora::UString sizes[2], const tag_t* curves,
                                 tag_t* body);

// Legacy forms (every argument by address): the two numbers become expression strings and the
// feature is made with sign 0; the status is the code above.
BRAKKA_EXTERN_C void qx_extruded(const double* start, const double* end, const double direction[3],
                                 const double further_vector[3], const int* curve_list, tag_t* body, int* status);
BRAKKA_EXTERN_C void qx_revolved(const double* start, const double* end, const double point[3],
                                 const double direction[3], const int* curve_list, tag_t* body, int* status);
BRAKKA_EXTERN_C void qx_tube(const int* n_curves, const tag_t* curves, const double* outer, const double* inner,
                             tag_t* body, int* status);

// Brings the model up to date with the kernel's change records, adds the entities of the second
// kernel list and then of the first to the model's change data, and updates without message. The
// first argument is not read. A failing addition stops at once, without the update, and gives its
// status.
BRAKKA_EXTERN_C void qxcuts_add_lists_to_model(const int* unused, const int* first, const int* second, int* status);
