// Kernel transforms of the legacy kernel routines: a host matrix, translation and scale turned into
// one kernel transform.
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <qx_transforms.h>

#include <cmath>

void qxform(const double matrix[9], const double translation[3], const double* scale, int* transform, int* status) {
  *transform = 0;
  // Scaling about the origin first, then the matrix and the translation: one matrix of the two.
  const double magnitude = std::fabs(*scale);
  const double one = 1.0;
  const double factor = h805(&magnitude, &one) ? 1.0 : magnitude;
  double m[16] = {0.0};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[4 * r + c] = matrix[3 * r + c] * factor;
    m[4 * r + 3] = translation[r] * qxsfac.model_to_kernel;
  }
  m[15] = 1.0;
  Kora::System::Gemkor::DisableErrorHandler quiet;
  int ifail = 0;
  KI_cretfm(m, transform, &ifail);
  if (ifail != 0) *transform = 0;
  *status = ifail;
}
