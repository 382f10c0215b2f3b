// Conic end points and the legacy conic creator: the conic becomes a curve
// entity (type 6) whose frame is the matrix frame turned by the conic's angle.
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/matrix_entities.h>

#include <cmath>

namespace {

void Rows(tag_t matrix, double rows[9]) {
  if (matrix == NULL_TAG) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) rows[i] = identity[i];
    return;
  }
  ES_ask_mtx3_of_matrix(matrix, rows);
}

// The conic's point at parameter t in its own turned frame.
void Local(int type, double k1, double k2, double t, double p[2]) {
  switch (type) {
    case CONIC_TYPE_ELLIPSE:
      p[0] = k1 * std::cos(t);
      p[1] = k2 * std::sin(t);
      return;
    case CONIC_TYPE_PARABOLA:
      p[0] = k1 * t * t;
      p[1] = 2.0 * k1 * t;
      return;
    case CONIC_TYPE_HYPERBOLA:
      p[0] = k1 / std::cos(t);
      p[1] = k2 * std::tan(t);
      return;
    default:
      ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Bad conic type %d", type);
  }
}

}  // namespace

void CONIC_ask_endpoints(const CONIC_data_s* conic, double start[3], double end[3]) {
  const double c = std::cos(conic->angle), s = std::sin(conic->angle);
  double* out[2] = {start, end};
  for (int i = 0; i < 2; ++i) {
    double p[2];
    Local(conic->type, conic->k1, conic->k2, conic->limits[i], p);
    out[i][0] = conic->centre[0] + c * p[0] - s * p[1];
    out[i][1] = conic->centre[1] + s * p[0] + c * p[1];
    out[i][2] = conic->centre[2];
  }
}

double CONIC_entity_parameter(int type, double k2, double limit) {
  return type == CONIC_TYPE_HYPERBOLA ? std::asinh(limit / k2) : limit;
}

void es0600(const int* type, const tag_t* matrix, const double* data, tag_t* conic, int* status) {
  *conic = NULL_TAG;
  *status = 0;
  double rows[9];
  Rows(*matrix, rows);
  const double k1 = data[9], k2 = data[10], sine = data[11], cosine = data[12];
  // The frame turned about its z axis by the conic's angle; the centre in the turned frame.
  double turned[9];
  for (int k = 0; k < 3; ++k) {
    turned[k] = cosine * rows[k] + sine * rows[3 + k];
    turned[3 + k] = -sine * rows[k] + cosine * rows[3 + k];
    turned[6 + k] = rows[6 + k];
  }
  const double centre[3] = {cosine * data[7] + sine * data[8], -sine * data[7] + cosine * data[8], data[2]};
  const double t0 = CONIC_entity_parameter(*type, k2, data[0]);
  const double t1 = CONIC_entity_parameter(*type, k2, data[1]);
  try {
    *conic = CURVE_create_conic(NULL_TAG, *type, turned, centre, k1, k2, t0, t1);
  } catch (const Kora::Error::Exception& e) {
    if (e.askCode() != CURVE_ERR_BAD_DATA) throw;
    *status = CURVE_ERR_BAD_DATA;
  }
}
