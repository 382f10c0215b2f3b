// The parameter points of a regular u, v grid laid over a solid face, written to a legacy
// scratch work file for the numbered geometry routines.
#pragma once

#include <brakka_export.h>

// Status of qxfgrd for a grid that cannot be laid: fewer than two values in a direction, a null
// argument or a range that is not finite.
constexpr int QX_FGRD_ERR_BAD_GRID = 901;

// The grid over the face (a solid face or an occurrence of one): nu values over the u range
// (u low, u high) and nv over the v range. The work file (a unit open for writing) is rewound and
// receives one integer record, the count N, then N records of two reals (u, v): for a face that
// is a rectangle of its surface's parameters every grid point of the face's own ranges, row by
// row in v; otherwise, for each u value, the points where its constant-u line enters and leaves
// the face and the grid's v values in between. Status 0, or the failing legacy status (the file
// then holds the count 0).
BRAKKA_EXTERN_C void qxfgrd(const unsigned int* face, const double* u_range, const double* v_range, const int* nu,
                            const int* nv, const int* work_file, int* status);
