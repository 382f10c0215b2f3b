// The host geometry library: interface edges and faces of registered host entities, and of solid
// edges and faces read from their kernel geometry in the host's frame and model units.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_topol.h>
#include <kora/geometry_if.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>
#include <kora/part_structure.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace Kora::Geometry {

namespace {

// What the library knows of host entities. A tag is in at most one of the two maps, because
// registering it in one removes it from the other. Lookups try these maps first and then ask
// solid_topol.
struct Registry {
  std::map<tag_t, std::pair<bool, ICurveData>> edges;  // has a curve, the curve
  std::map<tag_t, IFaceData> faces;
  SolidTopolFn solid_topol = nullptr;
  bool use_for_solids = false;
};

Registry& registry() {
  // A local static is built at its first use, so registering from another unit's static
  // initialisation works too.
  static Registry r;
  return r;
}

void Copy3(const QW_VECTOR_s& v, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = v.coord[i];
}

// How a solid entity's kernel geometry is brought into the host's frame and units.
struct Frame {
  tag_t entity = NULL_TAG;
  bool occurrence = false;
  double to_model = 1000.0;

  // The facts are asked once here and serve all the conversions of one entity.
  explicit Frame(tag_t tag)
      : entity(tag), occurrence(OCC_is_occurrence(tag)), to_model(InterfaceUtils::AskKernelToModel(tag)) {}
  // The occurrence's transform works in kernel units, so it has to come before the scaling. The
  // point is changed in place.
  void Point(double p[3]) const {
    if (occurrence) OCC_transform_qg_point(entity, p, p);
    for (int i = 0; i < 3; ++i) p[i] *= to_model;
  }
  // A direction has no length to convert, so it is turned but not scaled.
  void Direction(double d[3]) const {
    if (occurrence) OCC_transform_direction(entity, d, d);
  }
  // The axis of a circle or ellipse: through a reflection the image runs the other way round, so
  // its axis (major direction cross minor direction) is the negated image of the axis.
  void Axis(double d[3]) const {
    Direction(d);
    // Mirrored in x, a circle with reference x and second direction y gets reference -x and keeps
    // y. Their cross product is -z, while the plain transform leaves the axis at z, hence the sign
    // change.
    if (occurrence && OCC_is_occurrence_reflected(entity)) {
      for (int i = 0; i < 3; ++i) d[i] = -d[i];
    }
  }
  double Length(double length) const { return length * to_model; }
  // A model value of the host's frame in kernel units.
  QW_VECTOR_s KernelPoint(const double p[3]) const { return {{p[0] / to_model, p[1] / to_model, p[2] / to_model}}; }
  double KernelLength(double length) const { return length / to_model; }
};

QW_VECTOR_s Vector(const double v[3]) { return {{v[0], v[1], v[2]}}; }

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  // The result is formed aside so that out may be one of the operands.
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::copy(c, c + 3, out);
}

// A vector shorter than the limit has no usable direction. It is left unchanged and the answer is
// false.
bool Unitize(double v[3]) {
  const double length = std::sqrt(Dot(v, v));
  if (length < 1e-12) return false;
  for (int i = 0; i < 3; ++i) v[i] /= length;
  return true;
}

// A unit direction perpendicular to the unit axis: along the world axis least aligned with it,
// made perpendicular.
void Perpendicular(const double axis[3], double out[3]) {
  // The least aligned axis keeps the cross product well away from zero. For axis z the first of
  // the tied axes, x, is taken: side is z cross x = y, and y cross z gives x.
  int least = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(axis[i]) < std::fabs(axis[least])) least = i;
  }
  double world[3] = {0, 0, 0};
  world[least] = 1.0;
  double side[3];
  Cross(axis, world, side);
  Cross(side, axis, out);
  Unitize(out);
}

// Deletes a kernel entity unless released.
class KernelTemporary {
 public:
  // Tag 0 stands for nothing to delete.
  explicit KernelTemporary(int tag = 0) : tag_(tag) {}
  ~KernelTemporary() {
    if (tag_ != 0) QW_ENTITY_delete(1, &tag_);
  }
  // A copy would delete the same entity a second time.
  KernelTemporary(const KernelTemporary&) = delete;
  KernelTemporary& operator=(const KernelTemporary&) = delete;
  // Hands the entity to the caller, who has to delete it from then on. The guard is left with 0.
  int Release() {
    const int tag = tag_;
    tag_ = 0;
    return tag;
  }

 private:
  int tag_;
};

// Places a solid entity's kernel copy (a curve or a body) where its occurrence lies; false when
// the kernel refuses.
bool PlaceForOccurrence(tag_t tag, int entity, bool body) {
  // An entity that is not an occurrence already lies in its own frame, so nothing has to be moved.
  if (!OCC_is_occurrence(tag)) return true;
  double m[16];
  OCC_ask_qg_transform_of_occ(tag, m);
  QW_TRANSF_sf_s sf;
  // The sixteen values run by rows: element 7 goes to row 1, column 3, the y translation.
  for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = m[i];
  int transf = 0;
  if (QW_TRANSF_create(&sf, &transf) != 0) return false;
  // The guard deletes the transform on return, whether or not the kernel could apply it.
  KernelTemporary transf_guard(transf);
  return (body ? QW_BODY_transform(entity, transf) : QW_GEOM_transform(entity, transf)) == 0;
}

// Answers the entity's kernel class and its kernel tag. Without a registered function the class is
// 0, so solids go unrecognised while registered entities still work.
int SolidClassOf(tag_t tag, int* kernel_tag) {
  *kernel_tag = 0;
  if (registry().solid_topol == nullptr || tag == NULL_TAG) return 0;
  return registry().solid_topol(tag, kernel_tag);
}

// InterfaceUtils::ConvertICurveTypeToQwClass goes the other way. A class not named here becomes
// Other, so a new kernel class does no harm but loses its kind.
ICurveType CurveTypeOfClass(int cls) {
  switch (cls) {
    case QW_CLASS_line:
      return ICurveType::Line;
    case QW_CLASS_circle:
      return ICurveType::Circle;
    case QW_CLASS_ellipse:
      return ICurveType::Ellipse;
    case QW_CLASS_icurve:
      return ICurveType::Intersection;
    case QW_CLASS_bcurve:
      return ICurveType::BCurve;
    case QW_CLASS_spcurve:
      return ICurveType::SPCurve;
    case QW_CLASS_fcurve:
      return ICurveType::Foreign;
    case QW_CLASS_cpcurve:
      return ICurveType::ConstantParameter;
    case QW_CLASS_trcurve:
      return ICurveType::Trimmed;
    default:
      return ICurveType::Other;
  }
}

// The kernel's spun surfaces are called Swung on this side.
// InterfaceUtils::ConvertISurfaceTypeToQwClass makes the same pairs in reverse.
ISurfaceType SurfaceTypeOfClass(int cls) {
  switch (cls) {
    case QW_CLASS_plane:
      return ISurfaceType::Plane;
    case QW_CLASS_cyl:
      return ISurfaceType::Cylinder;
    case QW_CLASS_cone:
      return ISurfaceType::Cone;
    case QW_CLASS_sphere:
      return ISurfaceType::Sphere;
    case QW_CLASS_torus:
      return ISurfaceType::Torus;
    case QW_CLASS_bsurf:
      return ISurfaceType::BSurface;
    case QW_CLASS_blendsf:
      return ISurfaceType::Blend;
    case QW_CLASS_offset:
      return ISurfaceType::Offset;
    case QW_CLASS_swept:
      return ISurfaceType::Swept;
    case QW_CLASS_spun:
      return ISurfaceType::Swung;
    case QW_CLASS_fsurf:
      return ISurfaceType::Foreign;
    default:
      return ISurfaceType::Other;
  }
}

// The curve of a kernel edge, or of the first of its fins that has one; 0 when none.
int CurveOfKernelEdge(int edge) {
  // The edge's own curve comes first. An edge without one may still carry curves on its fins, and
  // the first of these stands for it.
  int curve = 0;
  if (QW_EDGE_ask_curve(edge, &curve) != 0) return 0;
  if (curve != 0) return curve;
  int first = 0;
  if (QW_EDGE_ask_first_fin(edge, &first) != 0 || first == 0) return 0;
  int fin = first;
  do {
    if (QW_FIN_ask_curve(fin, &curve) != 0) return 0;
    if (curve != 0) return curve;
    if (QW_FIN_ask_next_of_edge(fin, &fin) != 0) return 0;
  } while (fin != 0 && fin != first);
  return 0;
}

// The curve data of a solid edge; false when the kernel gives no curve.
bool SolidCurve(tag_t tag, int edge, ICurveData* data) {
  // Fills the data in the host's frame and model units. After a false answer the data may be
  // partly filled and must not be used, which is why GetEdge then passes no curve.
  const int curve = CurveOfKernelEdge(edge);
  if (curve == 0) return false;
  int cls = 0;
  if (QW_ENTITY_ask_class(curve, &cls) != 0) return false;
  const Frame frame(tag);
  data->type = CurveTypeOfClass(cls);
  // The ends are the curve evaluated at the limits of its interval, not the positions of the
  // edge's vertices.
  QW_INTERVAL_s interval{};
  if (QW_CURVE_ask_interval(curve, &interval) != 0) return false;
  QW_VECTOR_s at_start{}, at_end{};
  if (QW_CURVE_eval(curve, interval.value[0], 0, &at_start) != 0) return false;
  if (QW_CURVE_eval(curve, interval.value[1], 0, &at_end) != 0) return false;
  Copy3(at_start, data->start);
  Copy3(at_end, data->end);
  double gap = 0.0;
  for (int i = 0; i < 3; ++i) gap += (data->start[i] - data->end[i]) * (data->start[i] - data->end[i]);
  // The gap is measured before the points are scaled, so the limit is in kernel units. At 1000
  // model units to one kernel unit it is 1e-7 in the model.
  data->closed = std::sqrt(gap) <= 1e-10;
  // From here on the ends are in the host's frame and model units, as the rest of the data will
  // be.
  frame.Point(data->start);
  frame.Point(data->end);
  switch (data->type) {
    case ICurveType::Line: {
      QW_LINE_sf_s line{};
      if (QW_LINE_ask(curve, &line) != 0) return false;
      Copy3(line.location, data->point);
      Copy3(line.direction, data->axis);
      frame.Point(data->point);
      frame.Direction(data->axis);
      break;
    }
    case ICurveType::Circle: {
      QW_CIRCLE_sf_s circle{};
      if (QW_CIRCLE_ask(curve, &circle) != 0) return false;
      Copy3(circle.basis_set.location, data->point);
      Copy3(circle.basis_set.axis, data->axis);
      Copy3(circle.basis_set.ref_direction, data->reference);
      // Lengths take just the scale, because the occurrence's transform is applied to the points
      // and directions alone.
      data->radius = frame.Length(circle.radius);
      frame.Point(data->point);
      // The axis goes through Axis rather than Direction, so that angles still run from start to
      // end in a reflected occurrence.
      frame.Axis(data->axis);
      frame.Direction(data->reference);
      break;
    }
    case ICurveType::Ellipse: {
      QW_ELLIPSE_sf_s ellipse{};
      if (QW_ELLIPSE_ask(curve, &ellipse) != 0) return false;
      Copy3(ellipse.basis_set.location, data->point);
      Copy3(ellipse.basis_set.axis, data->axis);
      Copy3(ellipse.basis_set.ref_direction, data->reference);
      data->radius = frame.Length(ellipse.R1);
      data->radius_2 = frame.Length(ellipse.R2);
      frame.Point(data->point);
      frame.Axis(data->axis);
      frame.Direction(data->reference);
      break;
    }
    // The other kinds keep their type, ends and closed flag, with no point, axis or radius filled
    // in.
    default:
      break;
  }
  return true;
}

// The values are still in the kernel's frame and units. SolidFace converts point and direction
// once, after its switch.
void FromBasis(const QW_AXIS2_sf_s& basis, ISurfaceData* data) {
  Copy3(basis.location, data->point);
  Copy3(basis.axis, data->direction);
}

// The face data of a solid face: its oriented surface, box and orientation.
IFaceData SolidFace(tag_t tag, int face) {
  // There is no failure answer: what the kernel cannot tell keeps its default, and a face of 0
  // gives the defaults throughout.
  IFaceData data;
  if (face == 0) return data;
  const Frame frame(tag);
  int surf = 0;
  QW_LOGICAL_t orientation = QW_LOGICAL_true;
  if (QW_FACE_ask_oriented_surf(face, &surf, &orientation) == 0 && surf != 0) {
    // Records whether the face's normal agrees with that of its surface.
    data.normal_with_surface = orientation == QW_LOGICAL_true;
    int cls = 0;
    if (QW_ENTITY_ask_class(surf, &cls) == 0) data.surface.type = SurfaceTypeOfClass(cls);
    ISurfaceData& s = data.surface;
    switch (s.type) {
      case ISurfaceType::Plane: {
        QW_PLANE_sf_s plane{};
        if (QW_PLANE_ask(surf, &plane) == 0) FromBasis(plane.basis_set, &s);
        break;
      }
      case ISurfaceType::Cylinder: {
        QW_CYL_sf_s cyl{};
        if (QW_CYL_ask(surf, &cyl) == 0) {
          FromBasis(cyl.basis_set, &s);
          s.radius = frame.Length(cyl.radius);
        }
        break;
      }
      case ISurfaceType::Cone: {
        QW_CONE_sf_s cone{};
        if (QW_CONE_ask(surf, &cone) == 0) {
          FromBasis(cone.basis_set, &s);
          s.radius = frame.Length(cone.radius);
          // The second value of a cone is its half angle, so it is not scaled as the second radius
          // of a torus is.
          s.radius_2 = cone.semi_angle;
        }
        break;
      }
      case ISurfaceType::Sphere: {
        QW_SPHERE_sf_s sphere{};
        if (QW_SPHERE_ask(surf, &sphere) == 0) {
          FromBasis(sphere.basis_set, &s);
          s.radius = frame.Length(sphere.radius);
        }
        break;
      }
      case ISurfaceType::Torus: {
        QW_TORUS_sf_s torus{};
        if (QW_TORUS_ask(surf, &torus) == 0) {
          FromBasis(torus.basis_set, &s);
          s.radius = frame.Length(torus.major_radius);
          s.radius_2 = frame.Length(torus.minor_radius);
        }
        break;
      }
      default:
        break;
    }
    // One conversion serves all the kinds, so a case added above must leave its point and
    // direction in kernel terms.
    frame.Point(s.point);
    frame.Direction(s.direction);
  }
  QW_BOX_s box{};
  if (QW_TOPOL_find_box(face, &box) == 0) {
    double b[6];
    for (int i = 0; i < 6; ++i) b[i] = box.coord[i];
    // The box is brought into the occurrence's place while in kernel units. The scaling that
    // follows is the same for all six values.
    if (frame.occurrence) OCC_transform_para_box(tag, b, b);
    for (int i = 0; i < 6; ++i) data.box[i] = frame.Length(b[i]);
    data.has_box = true;
  }
  return data;
}

}  // namespace

void ICurve::GetEndPoints(double start[3], double end[3]) const {
  for (int i = 0; i < 3; ++i) {
    start[i] = data_.start[i];
    end[i] = data_.end[i];
  }
}

// For a curve other than a circle the answer is false and the outputs stay as they were.
bool ICurve::GetCircleData(double centre[3], double axis[3], double reference[3], double* radius) const {
  if (data_.type != ICurveType::Circle) return false;
  for (int i = 0; i < 3; ++i) {
    centre[i] = data_.point[i];
    axis[i] = data_.axis[i];
    reference[i] = data_.reference[i];
  }
  *radius = data_.radius;
  return true;
}

IEdge::IEdge(tag_t tag, const ICurveData* curve, int kernel_edge)
    : tag_(tag), has_curve_(curve != nullptr), kernel_edge_(kernel_edge) {
  // The curve data are copied, so the pointer need not outlive the call. GetEdge relies on this
  // when it passes the address of a local variable.
  if (curve != nullptr) curve_ = *curve;
}

namespace {

// The angle of a point about a circle or ellipse (centre, axis, reference direction) in its plane.
double AngleAbout(const ICurveData& c, const double p[3]) {
  // The angle lies between -pi and pi, measured from the reference direction towards axis cross
  // reference. With centre 0, axis z and reference x, the point (0, 5, 0) gives atan2(5, 0) = pi /
  // 2.
  double d[3] = {p[0] - c.point[0], p[1] - c.point[1], p[2] - c.point[2]};
  double side[3];
  Cross(c.axis, c.reference, side);
  return std::atan2(Dot(d, side), Dot(d, c.reference));
}

// A kernel line, circle or ellipse of registered curve data over the edge; 0 for another kind or
// data that describe none.
int CurveOfData(tag_t tag, const ICurveData& c) {
  // The data are in model units, so points and lengths are divided down to kernel units on the way
  // in. Angles need no conversion.
  const Frame frame(tag);
  double interval[2] = {0.0, 0.0};
  int curve = 0;
  switch (c.type) {
    case ICurveType::Line: {
      double direction[3] = {c.axis[0], c.axis[1], c.axis[2]};
      // The direction must have unit length, because the products below are taken as distances
      // along the line.
      if (!Unitize(direction)) return 0;
      const QW_LINE_sf_s sf{frame.KernelPoint(c.point), Vector(direction)};
      if (QW_LINE_create(&sf, &curve) != 0) return 0;
      for (int i = 0; i < 2; ++i) {
        const double* at = i == 0 ? c.start : c.end;
        const double d[3] = {at[0] - c.point[0], at[1] - c.point[1], at[2] - c.point[2]};
        // The parameter is the distance from the line's point. With a scale of 1000, an end 20
        // model units along the line gets 0.02.
        interval[i] = frame.KernelLength(Dot(d, direction));
      }
      break;
    }
    case ICurveType::Circle:
    case ICurveType::Ellipse: {
      ICurveData unit = c;
      // The checks work on a copy, so axis and reference need not come in with unit length. They
      // must be perpendicular to within the limit, or no curve is made.
      if (!Unitize(unit.axis) || !Unitize(unit.reference) || std::fabs(Dot(unit.axis, unit.reference)) > 1e-9) return 0;
      const QW_AXIS2_sf_s basis{frame.KernelPoint(c.point), Vector(unit.axis), Vector(unit.reference)};
      if (c.type == ICurveType::Circle) {
        const QW_CIRCLE_sf_s sf{basis, frame.KernelLength(c.radius)};
        if (QW_CIRCLE_create(&sf, &curve) != 0) return 0;
      } else {
        const QW_ELLIPSE_sf_s sf{basis, frame.KernelLength(c.radius), frame.KernelLength(c.radius_2)};
        if (QW_ELLIPSE_create(&sf, &curve) != 0) return 0;
      }
      // The parameter of an ellipse's point is its angle with the axes scaled to a circle.
      ICurveData round = unit;
      auto parameter = [&](const double p[3]) {
        if (c.type == ICurveType::Circle) return AngleAbout(round, p);
        double d[3] = {p[0] - c.point[0], p[1] - c.point[1], p[2] - c.point[2]}, side[3];
        Cross(unit.axis, unit.reference, side);
        // With radii 10 and 5, the point (7.07, 3.54) gives atan2(0.707, 0.707) = pi / 4, though
        // it is seen from the centre at about 27 degrees.
        return std::atan2(Dot(d, side) / c.radius_2, Dot(d, unit.reference) / c.radius);
      };
      interval[0] = parameter(c.start);
      // On a closed curve both ends have the same angle, so the end is taken one full turn after
      // the start.
      interval[1] = c.closed ? interval[0] + 2.0 * std::numbers::pi : parameter(c.end);
      // Angles jump from pi to -pi, so an arc across that place seems to end before it starts.
      // From 3.0 to -3.0 the end becomes -3.0 + 6.283 = 3.283.
      if (interval[1] <= interval[0]) interval[1] += 2.0 * std::numbers::pi;
      break;
    }
    default:
      return 0;
  }
  // From here on a return without Release deletes the curve.
  KernelTemporary made(curve);
  // Written as a negation so that an interval with a NaN is refused as well. A line whose end does
  // not lie beyond its start along the direction is refused too.
  if (!(interval[1] > interval[0])) return 0;
  const QW_INTERVAL_s range{{interval[0], interval[1]}};
  if (QW_CURVE_set_interval(curve, &range) != 0) return 0;
  return made.Release();
}

}  // namespace

// The caller owns the curve and deletes it, as evfcu_p does; 0 means there is none. Registered
// data are already in the host's frame, so just the curve of a solid edge has to be placed.
int IEdge::ConstructGemkorCurve(const EdgeConstructGemkorCurveOptions& /*options*/) const {
  if (!has_curve_) return 0;
  if (kernel_edge_ == 0) return CurveOfData(tag_, curve_);
  const int curve = CurveOfKernelEdge(kernel_edge_);
  // The work is done on a copy, because placing the edge's own curve would move the solid's
  // geometry.
  int copy = 0;
  if (curve == 0 || QW_ENTITY_copy(curve, &copy) != 0) return 0;
  KernelTemporary made(copy);
  if (!PlaceForOccurrence(tag_, copy, false)) return 0;
  return made.Release();
}

// The answer is a copy of the data, so it stays good after the edge is gone.
std::unique_ptr<ICurve> IEdge::GetCurve(const EdgeGeometryOptions& /*options*/) const {
  if (!has_curve_) return nullptr;
  return std::make_unique<ICurve>(curve_);
}

// The box is left unset when the face has none, so the answer has to be checked before use.
bool IFace::GetBox(double box[6]) const {
  if (!data_.has_box) return false;
  for (int i = 0; i < 6; ++i) box[i] = data_.box[i];
  return true;
}

namespace {

// The range of the box's corners along a unit direction from a point (model units).
void SpanAlong(const double box[6], const double point[3], const double direction[3], double span[2]) {
  span[0] = 1e300;
  span[1] = -1e300;
  // The three bits of c choose the low or high value for x, y and z. For c = 5, binary 101, the
  // corner has the high x, the low y and the high z.
  for (int c = 0; c < 8; ++c) {
    const double corner[3] = {box[(c & 1) ? 3 : 0] - point[0], box[(c & 2) ? 4 : 1] - point[1],
                              box[(c & 4) ? 5 : 2] - point[2]};
    const double t = Dot(corner, direction);
    span[0] = std::min(span[0], t);
    span[1] = std::max(span[1], t);
  }
}

// A kernel surface of registered surface data (its normal along the data's direction, or against
// it when its parameterisation runs against it) and the parameter box of it that covers the
// face's box; 0 for a surface that cannot be made or bounded.
int SheetOfData(tag_t tag, const IFaceData& data) {
  // Stands in for a kernel face when all that is known is registered data. The surface is made
  // first, then the part of its parameters to cover is worked out, and the sheet is cut to that.
  const ISurfaceData& s = data.surface;
  const Frame frame(tag);
  double axis[3] = {s.direction[0], s.direction[1], s.direction[2]};
  if (!Unitize(axis)) return 0;
  // Turning the axis round turns the surface's own normal, and the reference direction is then
  // built from the turned axis.
  if (!s.sense) {
    for (double& v : axis) v = -v;
  }
  double reference[3];
  Perpendicular(axis, reference);
  const QW_AXIS2_sf_s basis{frame.KernelPoint(s.point), Vector(axis), Vector(reference)};
  // Spheres and tori are finite, so their whole surface can serve. The other kinds run on without
  // end, and without a box there is nothing to cut them to.
  const bool bounded = s.type == ISurfaceType::Sphere || s.type == ISurfaceType::Torus;
  if (!bounded && !data.has_box) return 0;
  int surf = 0;
  QW_ERROR_code_t made = QW_ERROR_wrong_class;
  switch (s.type) {
    case ISurfaceType::Plane: {
      const QW_PLANE_sf_s sf{basis};
      made = QW_PLANE_create(&sf, &surf);
      break;
    }
    case ISurfaceType::Cylinder: {
      const QW_CYL_sf_s sf{basis, frame.KernelLength(s.radius)};
      made = QW_CYL_create(&sf, &surf);
      break;
    }
    case ISurfaceType::Cone: {
      const QW_CONE_sf_s sf{basis, frame.KernelLength(s.radius), s.radius_2};
      made = QW_CONE_create(&sf, &surf);
      break;
    }
    case ISurfaceType::Sphere: {
      const QW_SPHERE_sf_s sf{basis, frame.KernelLength(s.radius)};
      made = QW_SPHERE_create(&sf, &surf);
      break;
    }
    case ISurfaceType::Torus: {
      const QW_TORUS_sf_s sf{basis, frame.KernelLength(s.radius), frame.KernelLength(s.radius_2)};
      made = QW_TORUS_create(&sf, &surf);
      break;
    }
    default:
      return 0;
  }
  if (made != 0) return 0;
  KernelTemporary surface(surf);
  // Starting from the surface's own box keeps its full range in the directions not changed below,
  // such as the turn about a cylinder.
  double uvbox[4];
  if (QW_SURF_ask_uvbox(surf, uvbox) != 0) return 0;
  if (!bounded) {
    // Along the axis (a plane's second direction too) the sheet spans the face's box, a little
    // beyond it; a plane spans it along its reference direction as well.
    double along[2], side[3];
    SpanAlong(data.box, s.point, s.type == ISurfaceType::Plane ? reference : axis, along);
    // The constant 1 keeps the margin above zero for a flat box. A span from 0 to 99 gives 0.1
    // model units on each side.
    const double margin = 1e-3 * (1.0 + along[1] - along[0]);
    // The box holds the first parameter's range in places 0 and 1 and the second's in 2 and 3. A
    // plane starts with the first; a cylinder or cone runs along its axis in the second.
    const int first = s.type == ISurfaceType::Plane ? 0 : 2;
    // A cone's second parameter runs along its slant.
    const double slant = s.type == ISurfaceType::Cone ? std::cos(s.radius_2) : 1.0;
    uvbox[first] = frame.KernelLength(along[0] - margin) / slant;
    uvbox[first + 1] = frame.KernelLength(along[1] + margin) / slant;
    if (s.type == ISurfaceType::Plane) {
      // A plane's second direction is axis cross reference, so that range is measured along it.
      // The margin of the first direction is used again.
      Cross(axis, reference, side);
      SpanAlong(data.box, s.point, side, along);
      uvbox[2] = frame.KernelLength(along[0] - margin);
      uvbox[3] = frame.KernelLength(along[1] + margin);
    }
  }
  int body = 0;
  if (QW_SURF_make_sheet_body(surf, uvbox, &body) != 0) return 0;
  return body;
}

}  // namespace

// The caller owns the body; 0 means it could not be made. A face with a kernel face is copied into
// a sheet, which is then moved to its occurrence. Registered data already lie in the host's frame
// and need no move.
int IFace::GetGemkorSheetBody(const FaceGemkorSheetBodyOptions& /*options*/) const {
  if (kernel_face_ == 0) return SheetOfData(tag_, data_);
  int body = 0;
  if (QW_FACE_make_sheet_body(1, &kernel_face_, &body) != 0) return 0;
  KernelTemporary made(body);
  if (!PlaceForOccurrence(tag_, body, true)) return 0;
  return made.Release();
}

EdgeGeometryOptions OptionsFactory::GetEdgeGeometryOptions() { return EdgeGeometryOptions{}; }

EdgeConstructGemkorCurveOptions OptionsFactory::GetEdgeConstructGemkorCurveOptions() {
  return EdgeConstructGemkorCurveOptions{};
}

FaceGemkorSheetBodyOptions OptionsFactory::GetFaceGemkorSheetBodyOptions() { return FaceGemkorSheetBodyOptions{}; }

// Polyline and Other have no kernel class to map to, so they get numbers outside the named ones.
// Callers cannot hand those two to the kernel as classes.
int InterfaceUtils::ConvertICurveTypeToQwClass(ICurveType type) {
  switch (type) {
    case ICurveType::Line:
      return QW_CLASS_line;
    case ICurveType::Circle:
      return QW_CLASS_circle;
    case ICurveType::Ellipse:
      return QW_CLASS_ellipse;
    case ICurveType::Intersection:
      return QW_CLASS_icurve;
    case ICurveType::BCurve:
      return QW_CLASS_bcurve;
    case ICurveType::SPCurve:
      return QW_CLASS_spcurve;
    case ICurveType::Foreign:
      return QW_CLASS_fcurve;
    case ICurveType::ConstantParameter:
      return QW_CLASS_cpcurve;
    case ICurveType::Trimmed:
      return QW_CLASS_trcurve;
    case ICurveType::Polyline:
      return 100007;
    case ICurveType::Other:
      // The enumerators are listed without a default, which lets a compiler warn when a new one is
      // left out.
      break;
  }
  return 3000;
}

// Unlike the curve conversion, Other gives 0 here, so a test for an unmapped type must differ
// between the two.
int InterfaceUtils::ConvertISurfaceTypeToQwClass(ISurfaceType type) {
  switch (type) {
    case ISurfaceType::Plane:
      return QW_CLASS_plane;
    case ISurfaceType::Cylinder:
      return QW_CLASS_cyl;
    case ISurfaceType::Cone:
      return QW_CLASS_cone;
    case ISurfaceType::Sphere:
      return QW_CLASS_sphere;
    case ISurfaceType::Torus:
      return QW_CLASS_torus;
    case ISurfaceType::BSurface:
      return QW_CLASS_bsurf;
    case ISurfaceType::Blend:
      return QW_CLASS_blendsf;
    case ISurfaceType::Offset:
      return QW_CLASS_offset;
    case ISurfaceType::Swept:
      return QW_CLASS_swept;
    case ISurfaceType::Swung:
      return QW_CLASS_spun;
    case ISurfaceType::Foreign:
      return QW_CLASS_fsurf;
    case ISurfaceType::Mesh:
      return 100001;
    case ISurfaceType::Other:
      break;
  }
  return 0;
}

// The factor from kernel to model units for the entity's part, used by Frame and by evfcu_p. An
// entity without a pointer or a part falls back on 1000, so 0.02 in the kernel is 20 in the model.
double InterfaceUtils::AskKernelToModel(tag_t entity) {
  // A registered entity need not be an object of any part.
  if (TAG_ask_pointer_of_tag(entity) == nullptr) return 1000.0;
  const tag_t part = PART_ask_part_of_object(entity);
  if (part == NULL_TAG) return 1000.0;
  double factors[2];
  PART_ask_qg_scale_factors(part, factors);
  return factors[0];
}

// The flag is kept for whoever asks. The factory's lookups below do not consult it.
bool UseInterfacesForSolidsInAutoTests() { return registry().use_for_solids; }
void SetUseInterfacesForSolidsInAutoTests(bool on) { registry().use_for_solids = on; }

// The former function is returned so that a caller can put it back afterwards. Passing null turns
// off the recognition of solid entities.
SolidTopolFn RegisterSolidTopolFn(SolidTopolFn fn) {
  SolidTopolFn former = registry().solid_topol;
  registry().solid_topol = fn;
  return former;
}

// A null curve registers an edge that has no curve, which is still an edge to IsEdge. Registering
// a tag again replaces its data, and a face under the same tag is dropped.
void Factory::RegisterEdge(tag_t tag, const ICurveData* curve) {
  Registry& r = registry();
  r.faces.erase(tag);
  r.edges[tag] = {curve != nullptr, curve != nullptr ? *curve : ICurveData{}};
}

void Factory::RegisterFace(tag_t tag, const IFaceData& data) {
  Registry& r = registry();
  // The mirror of RegisterEdge: without this a tag could answer as an edge and as a face at once.
  r.edges.erase(tag);
  r.faces[tag] = data;
}

// Erasing a missing key does nothing, so a tag that was not registered may be passed.
void Factory::Remove(tag_t tag) {
  registry().edges.erase(tag);
  registry().faces.erase(tag);
}

// Registration wins over the solid lookup, in the same order as GetEdge, so a true answer here
// means that GetEdge finds an edge.
bool Factory::IsEdge(tag_t tag) {
  if (registry().edges.count(tag) != 0) return true;
  int kernel = 0;
  return SolidClassOf(tag, &kernel) == QW_CLASS_edge;
}

// Works as IsEdge does. A tag registered as an edge is still looked up as a solid face here.
bool Factory::IsFace(tag_t tag) {
  if (registry().faces.count(tag) != 0) return true;
  int kernel = 0;
  return SolidClassOf(tag, &kernel) == QW_CLASS_face;
}

std::unique_ptr<IEdge> Factory::GetEdge(tag_t tag) {
  const auto found = registry().edges.find(tag);
  if (found != registry().edges.end()) {
    // A registered edge is made without a kernel edge, which later sends ConstructGemkorCurve to
    // the curve data.
    return std::make_unique<IEdge>(tag, found->second.first ? &found->second.second : nullptr);
  }
  int kernel = 0;
  if (SolidClassOf(tag, &kernel) != QW_CLASS_edge) return nullptr;
  ICurveData data;
  // A solid edge whose curve cannot be read is still returned, just without a curve. Null is kept
  // for tags that are no edge.
  const bool has_curve = kernel != 0 && SolidCurve(tag, kernel, &data);
  return std::make_unique<IEdge>(tag, has_curve ? &data : nullptr, kernel);
}

// The same path as GetEdge. The registered data or those read from the solid are handed to the
// face, and the kernel face goes along just for a solid, which decides how GetGemkorSheetBody
// works.
std::unique_ptr<IFace> Factory::GetFace(tag_t tag) {
  const auto found = registry().faces.find(tag);
  if (found != registry().faces.end()) return std::make_unique<IFace>(tag, found->second);
  int kernel = 0;
  if (SolidClassOf(tag, &kernel) != QW_CLASS_face) return nullptr;
  return std::make_unique<IFace>(tag, SolidFace(tag, kernel), kernel);
}

}  // namespace Kora::Geometry
