// The legacy torus solid: made by the kernel, or, when the kernel refuses a tube that crosses the
// axis, by turning the torus's section once round the axis; the host solid made for the body.
#include <es_solid_create.h>
#include <gemkor/ki.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/ki_torus.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_imprint.h>
#include <kernel/legacy/ki_list_helpers.h>
#include <kernel/legacy/sweeps.h>
#include <kora/hgeom.h>
#include <kora/hgeom_frames.h>
#include <kora/legacy_commons.h>
#include <kora/sweep_state.h>
#include <qx_transforms.h>
#include <qxerr.h>

#include <cmath>
#include <utility>

namespace {

constexpr double kCutLimit = -500.0;

using Owned = Kora::LegacyKi::OwnedEntity;

// The first tag of a tag list (0 for none).
int FirstTag(int list) {
  int tag = 0, count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  if (ifail != 0 || count < 1) return 0;
  const int first = 1, one = 1;
  KI_gttgli(&list, &first, &one, &tag, &ifail);
  return ifail == 0 ? tag : 0;
}

// Hands a kernel code to qxerr and keeps it as the status; true when the routine must stop.
bool Stop(int ifail, int* status) {
  qxerr(&ifail);
  *status = ifail;
  return ifail != 0 || vkierr.flag != QXERR_FLAG_NONE;
}

// The sweep settings of the caller, put back once the section is turned.
class HeldSweep {
 public:
  HeldSweep() : saved_(swpcom) {}
  ~HeldSweep() { swpcom = saved_; }
  HeldSweep(const HeldSweep&) = delete;
  HeldSweep& operator=(const HeldSweep&) = delete;

 private:
  SWP_common_s saved_;
};

// The torus turned from its section: kernel lengths in, the body made (0 on failure) out.
void Revolve(const double* centre, const double* axis, const double at[3], double major, double minor, int* body,
             int* status) {
  *body = 0;
  double unit[3] = {0, 0, 0}, frame[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, length = 0.0;
  vunt3(axis, unit, &length);
  h099(unit, frame);
  const double across[3] = {frame[0], frame[1], frame[2]};
  // The section lies in the plane that holds the axis and the direction across it.
  const double normal[3] = {across[1] * unit[2] - across[2] * unit[1], across[2] * unit[0] - across[0] * unit[2],
                            across[0] * unit[1] - across[1] * unit[0]};
  const double middle[3] = {at[0] + major * across[0], at[1] + major * across[1], at[2] + major * across[2]};
  int ifail = 0;
  Owned circle, line, plane, cuts;
  crcicu(middle, normal, &minor, circle.Out(), &ifail);
  if (Stop(ifail, status)) return;
  crlicu(at, unit, line.Out(), &ifail);
  if (Stop(ifail, status)) return;
  KI_crplsu(middle, normal, plane.Out(), &ifail);
  if (Stop(ifail, status)) return;
  int n_cuts = 0;
  incucu(circle.Out(), line.Out(), plane.Out(), &kCutLimit, &n_cuts, cuts.Out(), &ifail);
  if (Stop(ifail, status)) return;
  if (n_cuts != 2) {
    // A tube that does not cross the axis has no section of this kind.
    *status = KI_ERROR_torus_self_intersects;
    return;
  }
  double points[6];
  const int first = 1, six = 6;
  gtrlli(cuts.Out(), &first, &six, points, &ifail);
  if (Stop(ifail, status)) return;
  // low and high along the axis; the circle runs anticlockwise about the normal, so from the low
  // cut it passes the side away from the axis before it reaches the high one.
  auto along = [&](const double* p) {
    return (p[0] - at[0]) * unit[0] + (p[1] - at[1]) * unit[1] + (p[2] - at[2]) * unit[2];
  };
  const double* low = points;
  const double* high = points + 3;
  if (along(low) > along(high)) std::swap(low, high);
  Owned minimum;
  crmino(low, minimum.Out(), &ifail);
  if (Stop(ifail, status)) return;
  Owned edges_1, faces_1, edges_2, faces_2;
  int n_faces = 0;
  scribe(minimum.Out(), circle.Out(), low, high, edges_1.Out(), faces_1.Out(), &n_faces, &ifail);
  if (Stop(ifail, status)) return;
  scribe(minimum.Out(), line.Out(), low, high, edges_2.Out(), faces_2.Out(), &n_faces, &ifail);
  if (Stop(ifail, status)) return;
  int face = FirstTag(faces_2.Get());
  if (face == 0) face = FirstTag(faces_1.Get());
  int surf = 0, surf_class = 0, token = 0;
  crfasu(&face, &surf, &surf_class, &token, &ifail);
  if (Stop(ifail, status)) return;
  if (token != KI_CRFASU_made_c) {
    *status = token;
    return;
  }
  HeldSweep held;
  swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_ROTATIONAL;
  swpcom.reals[SWPCOM_START] = 0.0;
  swpcom.reals[SWPCOM_END] = 360.0;
  for (int i = 0; i < 3; ++i) {
    swpcom.reals[SWPCOM_AXIS_POINT + i] = centre[i];
    swpcom.reals[SWPCOM_AXIS_DIRECTION + i] = unit[i];
  }
  // The face stands for the minimum body, which becomes the solid.
  int entity = minimum.Get();
  const int mode = 1;
  qxswpt(&mode, nullptr, nullptr, &entity, status);
  if (*status != 0 || vkierr.flag != QXERR_FLAG_NONE) return;
  *body = minimum.Release();
}

}  // namespace

void qxtoso(const double* centre, const double* axis, const double* major_radius, const double* minor_radius,
            int* status, unsigned int* solid) {
  *solid = 0;
  *status = 0;
  const bool equal = h805(major_radius, minor_radius) != 0;
  const double f = qxsfac.model_to_kernel;
  const double at[3] = {centre[0] * f, centre[1] * f, centre[2] * f};
  const double major = *major_radius * f, minor = *minor_radius * f;
  int body = 0;
  crtoso(at, axis, &major, &minor, &body, status);
  qxerr(status);
  if (*status == 0 && vkierr.flag == QXERR_FLAG_NONE) {
    es7000(&body, solid);
    return;
  }
  if (vkierr.flag != QXERR_FLAG_KNOWN || equal) return;
  Revolve(centre, axis, at, major, minor, &body, status);
  if (body != 0) es7000(&body, solid);
}
