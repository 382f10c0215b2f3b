// The host's legacy vector helpers: unit vectors and frames about an axis.
#include <kora/hgeom_frames.h>
#include <kora/legacy_commons.h>
#include <kora/vec3.h>

#include <cmath>

namespace {

double Tolerance() {
  const double tol = EQ_ask_number_tolerance();
  return tol > 0.0 ? tol : 1e-10;
}

}  // namespace

void vunt3(const double vector[3], double unit[3], double* length) {
  double magnitude = 0.0;
  if (VEC3_unitize(vector, Tolerance(), &magnitude, unit) == 0) {
    unit[0] = unit[1] = unit[2] = 0.0;
    magnitude = 0.0;
  }
  if (length != nullptr) *length = magnitude;
}

void h099(const double axis[3], double matrix[9]) {
  double z[3];
  double length = 0.0;
  vunt3(axis, z, &length);
  if (length == 0.0) {
    const double world[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) matrix[i] = world[i];
    return;
  }
  // The world axis least along z, made normal to it.
  int least = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(z[i]) < std::fabs(z[least])) least = i;
  }
  double x[3] = {-z[least] * z[0], -z[least] * z[1], -z[least] * z[2]};
  x[least] += 1.0;
  double ux[3];
  vunt3(x, ux, &length);
  const double y[3] = {z[1] * ux[2] - z[2] * ux[1], z[2] * ux[0] - z[0] * ux[2], z[0] * ux[1] - z[1] * ux[0]};
  for (int i = 0; i < 3; ++i) {
    matrix[i] = ux[i];
    matrix[3 + i] = y[i];
    matrix[6 + i] = z[i];
  }
}
