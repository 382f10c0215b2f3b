// The legacy mathematics of the host used by the mass and section routines: 3x3 matrices, value
// swaps, work coordinate mappings, the interval test, the length tolerance and NR matrices.
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Session-wide value shared by EQ_ask_length_tolerance and EQ_set_length_tolerance; the setter
// stores what it is given without a range check.
double g_length_tolerance = 1e-8;
bool g_fail_next_allocation = false;
int g_live_matrices = 0;

// Header of an NR matrix block: the row count, then the row pointers, then the values.
struct MatrixBlock {
  int rows;
  int columns;
};

}  // namespace

// The result is built in t and copied out last, so matrix and transpose may be the same array.
// Index 1 (row 0, column 1) lands at index 3.
void h110(const double matrix[9], double transpose[9]) {
  double t[9];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[c * 3 + r] = matrix[r * 3 + c];
  }
  for (int i = 0; i < 9; ++i) transpose[i] = t[i];
}

// Row-major product a times b. The local p lets product be the same array as a or b.
void h120(const double a[9], const double b[9], double product[9]) {
  double p[9];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      p[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
    }
  }
  for (int i = 0; i < 9; ++i) product[i] = p[i];
}

void h022(double* a, double* b, const int* count) {
  for (int i = 0; i < *count; ++i) std::swap(a[i], b[i]);
}

// Codes run from 1 (below) to 5 (above). With interval 0 to 10 and tolerance 0.01, -5 gives 1,
// 0.005 gives 2, 4 gives 3, 10.005 gives 4 and 12 gives 5. The end tests come first, so a value
// just outside still counts as on the end.
void h804(const double* value, const double interval[2], const int* /*tolerance_class*/, int* where) {
  const double tolerance = EQ_ask_number_tolerance();
  const double v = *value;
  if (std::fabs(v - interval[0]) <= tolerance) {
    *where = 2;
  } else if (std::fabs(v - interval[1]) <= tolerance) {
    *where = 4;
  } else if (v < interval[0]) {
    *where = 1;
  } else if (v > interval[1]) {
    *where = 5;
  } else {
    *where = 3;
  }
}

// Applies the work axes only, not the origin, so it suits directions; map13 handles points.
void map11(const double in[3], double out[3]) {
  WCS__load_frame_into_acom();
  double v[3];
  for (int r = 0; r < 3; ++r) {
    v[r] = 0.0;
    for (int c = 0; c < 3; ++c) v[r] += acom.real(ACOM_WORK_AXES + r * 3 + c) * in[c];
  }
  for (int i = 0; i < 3; ++i) out[i] = v[i];
}

void map13(const double in[3], double out[3]) {
  // The origin is read from acom before map11 does its own load, so the frame has to be loaded
  // here too.
  WCS__load_frame_into_acom();
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = in[i] - acom.real(ACOM_WORK_ORIGIN + i);
  map11(d, out);
}

double EQ_ask_length_tolerance() { return g_length_tolerance; }
void EQ_set_length_tolerance(double tolerance) { g_length_tolerance = tolerance; }

double** NR_2d_matrix_allo(int rows, int columns) {
  if (rows < 1 || columns < 1) ERROR_internal(__FILE__, __LINE__, "NR matrix of %d by %d", rows, columns);
  // One-shot: the flag is cleared before the throw, so the next call allocates normally.
  if (g_fail_next_allocation) {
    g_fail_next_allocation = false;
    throw std::bad_alloc();
  }
  // One block: the header, the row pointers, the values (aligned as doubles).
  const size_t head = sizeof(double) * ((sizeof(MatrixBlock) + sizeof(double) - 1) / sizeof(double));
  const size_t pointers = sizeof(double*) * static_cast<size_t>(rows);
  const size_t values = sizeof(double) * static_cast<size_t>(rows) * static_cast<size_t>(columns);
  // With 4-byte int and 8-byte pointers and doubles, a 3 by 4 matrix takes 8 + 24 + 96 = 128
  // bytes. The zero fill makes the values start at 0.0.
  auto* memory = static_cast<unsigned char*>(std::calloc(1, head + pointers + values));
  if (memory == nullptr) throw std::bad_alloc();
  auto* block = reinterpret_cast<MatrixBlock*>(memory);
  block->rows = rows;
  block->columns = columns;
  auto** row = reinterpret_cast<double**>(memory + head);
  auto* data = reinterpret_cast<double*>(memory + head + pointers);
  for (int r = 0; r < rows; ++r) row[r] = data + static_cast<size_t>(r) * static_cast<size_t>(columns);
  ++g_live_matrices;
  return row;
}

void NR_2d_matrix_free(double** matrix) {
  if (matrix == nullptr) return;
  // Must stay the same formula as in NR_2d_matrix_allo, since it leads from the row pointers back
  // to the start of the block.
  const size_t head = sizeof(double) * ((sizeof(MatrixBlock) + sizeof(double) - 1) / sizeof(double));
  std::free(reinterpret_cast<unsigned char*>(matrix) - head);
  --g_live_matrices;
}

void NR_2d_matrix_nxn_transp(double** matrix, int n) {
  for (int r = 0; r < n; ++r) {
    // Starting at r + 1 swaps each pair once; a full sweep would swap every pair back.
    for (int c = r + 1; c < n; ++c) std::swap(matrix[r][c], matrix[c][r]);
  }
}

void NR__fail_next_allocation() { g_fail_next_allocation = true; }
int NR__ask_n_live_matrices() { return g_live_matrices; }
