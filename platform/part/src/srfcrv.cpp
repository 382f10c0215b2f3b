// Iso-curves of kernel faces made through the kernel's older interface: the constant-parameter
// curve of the face's surface, trimmed to the face's parameter box when it is closed.
#include <gemkor/ki.h>
#include <gemkor/ki_curve_face.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <kora/sm.h>
#include <kora/srfcrv.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void Delete(const std::vector<int>& curves) {
  for (int curve : curves) {
    int ifail = 0;
    KI_delent(&curve, &ifail);
  }
}

}  // namespace

int SRFCRV_create_iso_curve_tags(int face, int direction, int n_values, const double* values, int* n_curves,
                                 int** curves) {
  if (n_curves) *n_curves = 0;
  if (curves) *curves = nullptr;
  if ((direction != SRFCRV_constant_u && direction != SRFCRV_constant_v) || n_values < 0 || (n_values > 0 && !values) ||
      !n_curves || !curves) {
    return QW_ERROR_bad_value;
  }
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  if (ifail != 0) return ifail;
  double box[4];
  KI_enpben(&face, box, &ifail);
  if (ifail != 0) return ifail;
  const int token = direction == SRFCRV_constant_u ? KI_CPCU_constant_u_c : KI_CPCU_constant_v_c;
  const double lo = direction == SRFCRV_constant_u ? box[2] : box[0];
  const double hi = direction == SRFCRV_constant_u ? box[3] : box[1];
  std::vector<int> made;
  for (int i = 0; i < n_values; ++i) {
    int iso = 0;
    KI_crcpcu(&surf, &token, &values[i], &iso, &ifail);
    if (ifail == KI_ERROR_no_iso_curve || ifail == QW_ERROR_not_on_surface) continue;
    if (ifail != 0) {
      Delete(made);
      return ifail;
    }
    double range[2];
    int kinds[2];
    KI_encupa(&iso, range, kinds, &ifail);
    const bool closed = ifail == 0 && (kinds[0] == QW_PARAM_bound_periodic_c || kinds[1] == QW_PARAM_bound_periodic_c);
    if (ifail == 0 && closed && hi > lo) {
      double ends[6];
      const int no_derivatives = 0;
      KI_enpopc(&iso, &lo, &no_derivatives, ends, &ifail);
      if (ifail == 0) KI_enpopc(&iso, &hi, &no_derivatives, ends + 3, &ifail);
      int trimmed = 0;
      if (ifail == 0) KI_crtrcu(&iso, ends, &lo, ends + 3, &hi, &trimmed, &ifail);
      if (ifail == 0) iso = trimmed;  // the basis now belongs to the trimmed curve
    }
    if (ifail != 0) {
      Delete(made);
      Delete({iso});
      return ifail;
    }
    made.push_back(iso);
  }
  *n_curves = static_cast<int>(made.size());
  if (!made.empty()) {
    *curves = static_cast<int*>(SM_alloc(made.size() * sizeof(int)));
    std::memcpy(*curves, made.data(), made.size() * sizeof(int));
  }
  return 0;
}
