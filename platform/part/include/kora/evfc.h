// The host's face-curve evaluator: the curve of a host edge (a solid edge, an occurrence of one,
// or an edge of the geometry library) or of a curve entity as an evaluator B-curve in model units
// and the entity's frame, and the legacy evaluation record of that B-curve.
#pragma once

#include <kora/evc.h>
#include <kora/tag.h>

// The record of a B-curve: type 9 (the legacy B-curve), subtype 0, count = the number of poles n;
// data: the start and end parameter, the order k, the periodic flag (0 or 1), the n + k knots and
// the n poles (x w, y w, z w, w each): 4 + (n + k) + 4 n doubles, at most EVFC_MAX_DATA.
constexpr int EVFC_RECORD_BCURVE = 9;
constexpr int EVFC_MAX_DATA = 4096;

// Statuses of evfcp.
constexpr int EVFC_ERR_NO_CURVE = 657131;   // a null evaluator, or one not in B-curve form
constexpr int EVFC_ERR_TOO_LARGE = 657132;  // the record would need more than EVFC_MAX_DATA doubles

// The evaluator of the entity's curve in B-curve form: of an edge the curve over the edge's
// interval, in the curve's direction, of a curve entity over its own limits. Null for an entity
// that is neither, and for an edge without curve. Free with evfcf.
QF_CURVE_struct_s* evfcu_p(const tag_t* entity);
// The legacy record of the evaluator (`record` holds three integers: type, subtype, count);
// status 0 or one of the codes above (record and data untouched).
void evfcp(const QF_CURVE_struct_s* evaluator, int* record, double* data, int* status);
// Frees an evaluator of evfcu_p (null does nothing).
void evfcf(QF_CURVE_struct_s* evaluator);
