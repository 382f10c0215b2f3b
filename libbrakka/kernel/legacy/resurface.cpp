// Re-surfacing of host solids: the faces of a body given a new kernel surface outright, or the
// face of a sheet given one within the host's distance tolerance.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_resurface.h>
#include <kora/gt_requests.h>
#include <kora/legacy_commons.h>
#include <qx_surfaces.h>
#include <qxerr.h>

void qxresu(const tag_t* body, const tag_t* second, const int* entity, const int* mode, int* status) {
  *status = 0;
  if (*mode == 1) {
    int kernel = 0;
    es7010(second, &kernel);
    const int same = 1;
    twsufa(&kernel, entity, &same, status);
    qxerr(status);
    return;
  }
  int kernel = 0;
  es7010(body, &kernel);
  const double tolerance = srfc1.real(0) * qxsfac.model_to_kernel;
  const int token = KI_ENDIPE_g1_lines_c;
  int breaks = 0;
  endipe(entity, &token, &breaks, status);
  qxerr(status);
  if (*status != 0 || vkierr.flag != QXERR_FLAG_NONE) return;
  if (breaks < 1) {
    resush(&kernel, entity, &tolerance, status);
    qxerr(status);
    return;
  }
  // A surface with tangent discontinuities is taken only while the interface allows it: allowed
  // for this one call, then put back as it was.
  const int parameter = KI_INTP_resurface_any_c, on = 1;
  int was = 0, ifail = 0;
  double real = 0.0;
  ouintp(&parameter, &was, &real, &ifail);
  seintp(&parameter, &on, &real, &ifail);
  resush(&kernel, entity, &tolerance, status);
  seintp(&parameter, &was, &real, &ifail);
  const int regenerate = GT_REQUEST_REGENERATE_SOLIDS;
  gt201(&regenerate);
  qxerr(status);
}
