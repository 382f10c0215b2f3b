// The legacy mathematics of the host that the mass and section routines use: 3x3 matrix transpose
// and product, the swap of values, the mappings into the work coordinate system of acom, the
// interval test, the length tolerance, and the numeric library's square matrices.
#pragma once

#include <kora/hgeom.h>

// The transpose of a 3x3 matrix (rows in, rows out; may be the same array). The three-axis form
// of h110 is in kora/hgeom.h.
void h110(const double matrix[9], double transpose[9]);
// product = a * b of two 3x3 matrices by rows (the product may be one of them).
void h120(const double a[9], const double b[9], double product[9]);
// Swaps *count doubles between a and b.
void h022(double* a, double* b, const int* count);
// Where a value lies against an interval [interval[0], interval[1]] within the number tolerance:
// 1 below, 2 at the start, 3 inside, 4 at the end, 5 above. The tolerance class is kept for the
// callers; every class uses the number tolerance.
void h804(const double* value, const double interval[2], const int* tolerance_class, int* where);

// A vector of absolute coordinates in the axes of the work coordinate system (acom doubles 168 to
// 176): out = axes * in (may be the same array).
void map11(const double in[3], double out[3]);
// A point of absolute coordinates in the work coordinate system: axes * (in - origin), the origin
// being acom doubles 177 to 179 (model units).
void map13(const double in[3], double out[3]);

// The host's length tolerance (model units; 1e-8 unless set): lengths at or below it count as 0.
double EQ_ask_length_tolerance();
void EQ_set_length_tolerance(double tolerance);

// Square and rectangular matrices of the host's numeric library: rows of doubles, zeroed, indexed
// m[row][column] from 0. NR_2d_matrix_free releases one (null does nothing).
double** NR_2d_matrix_allo(int rows, int columns);
void NR_2d_matrix_free(double** matrix);
// Transposes an n x n matrix in place.
void NR_2d_matrix_nxn_transp(double** matrix, int n);
// Tests: the next NR_2d_matrix_allo fails as an exhausted memory does (std::bad_alloc).
void NR__fail_next_allocation();
// How many matrices are allocated and not freed (tests).
int NR__ask_n_live_matrices();
