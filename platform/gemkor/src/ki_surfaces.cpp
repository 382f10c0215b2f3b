// Analytic and offset surfaces of the older interface (crcysu, crcosu, crspsu, crtosu, crofsu) as
// standalone surfaces in the current partition.
#include <gemkor/ki_surfaces.h>

#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <cmath>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "geom_records.h"
#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Makes cylinders, cones, spheres, tori and offsets from plain pointers and returns the tag of the
// new surface. Each KI_ function checks its input inside a legacy call, builds the OCCT surface,
// registers it with new_surface and copies the tag out afterwards. frame_about and positive hold
// the checks the analytic surfaces share, while the offset starts from an existing surface record.
// The unprefixed functions at the end forward to these.
constexpr unsigned kFlags = kNeedsSession | kLegacy;

bool finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Turns a point and an axis of any usable length into a right-handed frame whose Z is the axis.
// OCCT picks the X direction, so the caller has no say in where the angular parameter starts.
gp_Ax3 frame_about(const double* point, const double* axis) {
  must(point);
  must(axis);
  if (!finite3(point) || !finite3(axis)) fail(QW_ERROR_bad_value);
  const gp_Vec a(axis[0], axis[1], axis[2]);
  // gp_Dir throws on a vector without length; testing first turns that into an ordinary error
  // code.
  if (a.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
  return gp_Ax3(gp_Pnt(point[0], point[1], point[2]), gp_Dir(a));
}

double positive(const double* value) {
  must(value);
  // Infinity and NaN are refused along with zero and negative values.
  if (!std::isfinite(*value) || !(*value > 0.0)) fail(QW_ERROR_bad_value);
  return *value;
}


// Trims can be nested, so the loop peels until the cast yields null. A null surface also ends it
// at once and is returned as it came.
Handle(Geom_Surface) untrimmed(Handle(Geom_Surface) s) {
  for (;;) {
    Handle(Geom_RectangularTrimmedSurface) t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
    if (t.IsNull()) return s;
    s = t->BasisSurface();
  }
}

}  // namespace

extern "C" {

void KI_crcysu(const double point[3], const double axis[3], const double* radius, int* surf, int* ifail) {
  int made = 0;
  legacy("KI_crcysu", "CRCYSU", ifail, kFlags, [&] {
    const gp_Ax3 frame = frame_about(point, axis);
    made = new_surface(new Geom_CylindricalSurface(frame, positive(radius)));
  });
  // made is set by the last step of the body, so it is still 0 when a check has failed. surf
  // itself may be null.
  if (surf) *surf = made;
}

void KI_crcosu(const double point[3], const double axis[3], const double* radius, const double* half_angle,
               int* surf, int* ifail) {
  int made = 0;
  legacy("KI_crcosu", "CRCOSU", ifail, kFlags, [&] {
    const gp_Ax3 frame = frame_about(point, axis);
    must(radius);
    must(half_angle);
    const double a = *half_angle;
    // A zero radius is accepted and puts the apex at the given point. The half angle must lie
    // strictly between 0 and a right angle with 1e-9 radians to spare, since the cone would
    // otherwise degenerate into a cylinder or a plane.
    if (!std::isfinite(*radius) || *radius < 0.0 || !std::isfinite(a) || !(a > 1e-9) || !(a < M_PI / 2 - 1e-9)) {
      fail(QW_ERROR_bad_value);
    }
    made = new_surface(new Geom_ConicalSurface(frame, a, *radius));
  });
  if (surf) *surf = made;
}

void KI_crspsu(const double centre[3], const double* radius, int* surf, int* ifail) {
  int made = 0;
  legacy("KI_crspsu", "CRSPSU", ifail, kFlags, [&] {
    // A sphere takes no axis from the caller, so its poles lie along the global Z direction.
    const double z[3] = {0.0, 0.0, 1.0};
    const gp_Ax3 frame = frame_about(centre, z);
    made = new_surface(new Geom_SphericalSurface(frame, positive(radius)));
  });
  if (surf) *surf = made;
}

void KI_crtosu(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
               int* surf, int* ifail) {
  int made = 0;
  legacy("KI_crtosu", "CRTOSU", ifail, kFlags, [&] {
    const gp_Ax3 frame = frame_about(centre, axis);
    made = new_surface(new Geom_ToroidalSurface(frame, positive(major_radius), positive(minor_radius)));
  });
  if (surf) *surf = made;
}

void KI_crofsu(const int* surf, const double* distance, int* offset, int* ifail) {
  int made = 0;
  legacy("KI_crofsu", "CROFSU", ifail, kFlags, [&] {
    must(surf);
    must(distance);
    if (!std::isfinite(*distance)) fail(QW_ERROR_bad_value);
    const Record& r = need(*surf, Kind::surf);
    if (!r.geom || r.geom->surface.IsNull()) fail(QW_ERROR_wrong_class, *surf);
    try {
      // The offset is taken from the surface beneath the trims, so it is not limited to the
      // trimmed patch. A negative distance goes against the surface normal. OCCT throws for a
      // basis it cannot offset, for instance one that is not smooth enough, and the catch reports
      // that as a bad value.
      made = new_surface(new Geom_OffsetSurface(untrimmed(r.geom->surface), *distance));
    } catch (const Standard_Failure&) {
      fail(QW_ERROR_bad_value);
    }
  });
  if (offset) *offset = made;
}

void crcysu(const double point[3], const double axis[3], const double* radius, int* surf, int* ifail) {
  KI_crcysu(point, axis, radius, surf, ifail);
}
void crcosu(const double point[3], const double axis[3], const double* radius, const double* half_angle, int* surf,
            int* ifail) {
  KI_crcosu(point, axis, radius, half_angle, surf, ifail);
}
void crspsu(const double centre[3], const double* radius, int* surf, int* ifail) {
  KI_crspsu(centre, radius, surf, ifail);
}
void crtosu(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* surf, int* ifail) {
  KI_crtosu(centre, axis, major_radius, minor_radius, surf, ifail);
}
void crofsu(const int* surf, const double* distance, int* offset, int* ifail) {
  KI_crofsu(surf, distance, offset, ifail);
}

}  // extern "C"
