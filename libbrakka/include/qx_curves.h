// Kernel curves made from host curve entities (or from the snapshot curve of a solid edge): one
// curve with its end points and parameter interval, or an array of them, optionally making a
// kernel polyline of a degree-one spline. Results are in kernel units; errors come back as codes.
#pragma once

#include <brakka_export.h>
#include <gemkor/qw_types.h>

using tag_t = unsigned int;

// Status when the entity is of no kind that can be made into a kernel curve (an edge without an
// edge reference, a point, ...).
constexpr int QX_CURVES_ERR_NO_CURVE = 901;

// The kernel curve of the host entity, with its start, end and interval (each optional). A solid
// edge with an edge reference is replaced by its snapshot curve. Answers 0 or the error; on error
// no curve is left behind and the kernel curve is 0.
BRAKKA_EXPORT int QX_get_qg_curve_data_of_qk_eid(tag_t entity, int* curve, QW_VECTOR_s* start, QW_VECTOR_s* end,
                                                 QW_INTERVAL_s* interval);
// As above; with `polyline` true a B-curve entity of order 2 becomes a kernel polyline through its
// poles (closed when the record is periodic or its ends meet within 1e-10).
BRAKKA_EXPORT int QX_get_qg_curve_data_of_qk_eid_new(tag_t entity, bool polyline, int* curve, QW_VECTOR_s* start,
                                                     QW_VECTOR_s* end, QW_INTERVAL_s* interval);
// The kernel curves (and intervals) of `count` host entities in SM arrays the caller frees (an
// output pointer that is null gets nothing). A count of 0 or less, or no tags, answers 0 and
// touches nothing. At the first error the curves made so far are deleted and both outputs are null.
BRAKKA_EXPORT int QX_get_array_qw_curves_from_qk_eid(int count, const tag_t* entities, int** curves,
                                                     QW_INTERVAL_s** intervals);
BRAKKA_EXPORT int QX_get_array_qw_curves_from_qk_eid_new(int count, const tag_t* entities, bool polyline, int** curves,
                                                         QW_INTERVAL_s** intervals);
