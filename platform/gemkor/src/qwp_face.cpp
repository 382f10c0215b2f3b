// Periodicity of kernel faces: whether a face spans a whole period of its surface's parameters.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qwp_face.h>
#include <kora/error.h>

#include <cmath>

namespace {

// Compares a face's parameter box with its surface's parameter range and reports which periodic
// directions the face spans in full.
void Check(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d: %s", code, QW_ERROR_ask_text(code));
}

}  // namespace

int QWP_FACE_ask_periodicity(int face) {
  int surf = 0;
  Check(QW_FACE_ask_surf(face, &surf));
  if (surf == 0) return 0;
  int periodicity[2];
  Check(QW_SURF_ask_param_periodicity(surf, periodicity));
  double ranges[4], box[4];
  int kinds[4];
  Check(QW_SURF_ask_params(surf, ranges, kinds));
  Check(QW_FACE_find_uvbox(face, box));
  int result = 0;
  for (int p = 0; p < 2; ++p) {
    if (periodicity[p] != QW_PARAM_periodic_c) continue;
    const double period = ranges[2 * p + 1] - ranges[2 * p];
    // Adds 1 for the first parameter and 2 for the second, so 3 means both. The 1e-8 slack accepts
    // a box that round-off left slightly short.
    if (box[2 * p + 1] - box[2 * p] >= period - 1e-8) result += p == 0 ? 1 : 2;
  }
  return result;
}
