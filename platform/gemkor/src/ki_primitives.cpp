// Primitive solids of the older interface: the regular prism (crprso), lengths in metres.
#include <gemkor/ki.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Builds a regular prism as a new body: crprso checks its arguments, frame_about turns centre and
// axis into a frame, and the corners laid out in that frame become a face that is swept along the
// axis. The centre is that of the base, not of the solid. new_solid then makes the body in the
// current partition.
bool finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A frame at the centre about the axis (not of zero length).
gp_Ax2 frame_about(const double* centre, const double* axis) {
  // Finiteness is tested first because a NaN length would pass the comparison below.
  if (!finite3(centre) || !finite3(axis)) fail(QW_ERROR_bad_value);
  const gp_Vec a(axis[0], axis[1], axis[2]);
  if (a.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
  return gp_Ax2(gp_Pnt(centre[0], centre[1], centre[2]), gp_Dir(a));
}

int new_solid(const TopoDS_Shape& shape) {
  // An oversized shape must be refused before a body exists.
  check_size_box(shape);
  return make_body(shape, K().current_partition);
}

}  // namespace

void crprso(const double* centre, const double* axis, const double* radius, const int* n_sides, const double* height,
            int* body, int* ifail) {
  legacy("crprso", "CRPRSO", ifail, kNeedsSession | kLegacy, [&] {
    must(centre);
    must(axis);
    must(radius);
    must(n_sides);
    must(height);
    must(body);
    *body = 0;
    if (*n_sides < 3 || !std::isfinite(*radius) || *radius <= 0.0 || !std::isfinite(*height) || *height <= 0.0) {
      fail(QW_ERROR_bad_value);
    }
    const gp_Ax2 frame = frame_about(centre, axis);
    BRepBuilderAPI_MakePolygon polygon;
    // The radius reaches the corners, not the flats: 6 sides and radius 0.01 give 60 degree steps
    // and about 0.0173 across flats.
    const double step = 2.0 * M_PI / *n_sides;
    for (int i = 0; i < *n_sides; ++i) {
      const gp_Vec out = gp_Vec(frame.XDirection()) * (*radius * std::cos(step * i)) +
                         gp_Vec(frame.YDirection()) * (*radius * std::sin(step * i));
      polygon.Add(frame.Location().Translated(out));
    }
    // Adds the side back to the first corner, so the loop must not repeat that corner.
    polygon.Close();
    const TopoDS_Face base = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
    *body = new_solid(BRepPrimAPI_MakePrism(base, gp_Vec(frame.Direction()) * *height).Shape());
  });
}
