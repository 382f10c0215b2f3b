// Primitive solids of the legacy routines: a regular prism made in kernel units and the host
// solid made for it.
#include <es_solid_create.h>
#include <gemkor/ki.h>
#include <kora/legacy_commons.h>
#include <qx_transforms.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>

void qxprso(const double* centre, const double* axis, const int* n_sides, const double* across_flats,
            const double* height, int* status, unsigned int* solid) {
  *solid = 0;
  const double f = qxsfac.model_to_kernel;
  const int sides = std::max(3, *n_sides);
  double direction[3] = {axis[0], axis[1], axis[2]};
  double length = *height * f;
  if (length < 0.0) {
    for (double& d : direction) d = -d;
    length = -length;
  }
  // The corners lie on the circumscribed circle: half the size across flats over cos(pi / n).
  const double radius = 0.5 * *across_flats * f / std::cos(M_PI / sides);
  const double at[3] = {centre[0] * f, centre[1] * f, centre[2] * f};
  int body = 0;
  *status = 0;
  crprso(at, direction, &radius, &sides, &length, &body, status);
  qxerr(status);
  if (vkierr.flag != QXERR_FLAG_NONE || *status != 0) return;
  es7000(&body, solid);
}
