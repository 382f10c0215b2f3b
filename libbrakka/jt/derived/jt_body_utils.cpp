// Kernel-body utilities of JT import: kernel transforms of JT matrices and body transforms that
// report what went wrong instead of raising.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_geom.h>
#include <kora/error.h>
#include <kora/mtx4.h>
#include <part_jt.h>

#include <cmath>

namespace Kora::Part {

bool Jt2qvUtils::CreateTransform(const double matrix[16], int* transform) {
  *transform = 0;
  bool identity = true;
  for (int i = 0; i < 16 && identity; ++i) identity = std::fabs(matrix[i] - ((i % 5) == 0 ? 1.0 : 0.0)) <= 1e-10;
  if (identity) return false;
  QW_TRANSF_sf_s sf{};
  for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = matrix[i];
  if (QW_TRANSF_create(&sf, transform) != 0) *transform = 0;
  return *transform != 0;
}

int Jt2qvUtils::TransformBody(int kernel_body, int kernel_transform) {
  KI__set_ignore_mild_errors(true);
  int error = 0;
  try {
    error = QW_BODY_transform(kernel_body, kernel_transform);
  } catch (const Kora::Error::Exception& e) {
    KI__set_ignore_mild_errors(false);
    ERROR_severe(__FILE__, __LINE__, e.askCode(), "%s", e.askMessage().c_str());
  }
  KI__set_ignore_mild_errors(false);
  if (error != 0) {
    ERROR_lprintf("+++ QW_BODY_transform_2: returned error code %d attempting to transform body %d\n", error,
                  kernel_body);
  }
  return error;
}

}  // namespace Kora::Part
