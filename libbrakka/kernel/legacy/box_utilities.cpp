// The axis-aligned kernel box of an oriented box of the legacy routines.
#include <kora/legacy_commons.h>
#include <qx_legacy_geometry.h>

#include <algorithm>

// Takes the minimum and maximum over the eight corners centre ± a ± b ± c, seeded by the first
// corner, then scales to kernel units. Half-axes (1,1,0), (-1,1,0), (0,0,1) about the origin give
// (-2,-2,-1) to (2,2,1) before scaling. The two arrays must not overlap.
void qxbxbx(const double* oriented, double* box) {
  const double* centre = oriented;
  const double* a = oriented + 3;
  const double* b = oriented + 6;
  const double* c = oriented + 9;
  bool first = true;
  for (const double sa : {1.0, -1.0}) {
    for (const double sb : {1.0, -1.0}) {
      for (const double sc : {1.0, -1.0}) {
        for (int k = 0; k < 3; ++k) {
          const double corner = centre[k] + sa * a[k] + sb * b[k] + sc * c[k];
          box[k] = first ? corner : std::min(box[k], corner);
          box[k + 3] = first ? corner : std::max(box[k + 3], corner);
        }
        first = false;
      }
    }
  }
  const double f = qxsfac.model_to_kernel;
  for (int k = 0; k < 6; ++k) box[k] *= f;
}
