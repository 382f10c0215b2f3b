// Curve queries: the class and standard data of the curve of a host edge, in the host's frame
// and model units.
#include <entity/solid_topol.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/geometry_interface.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/facet_edges.h>
#include <kora/geometry_if.h>
#include <kora/om.h>
#include <qx_queries.h>

#include <cmath>
#include <memory>
#include <utility>

using namespace Kora::QX;

namespace {

// The curve of an interface edge; null when the interface gives no edge or no curve.
std::unique_ptr<Kora::Geometry::ICurve> InterfaceCurve(tag_t edge) {
  std::unique_ptr<Kora::Geometry::IEdge> iedge = Kora::Geometry::Factory::GetEdge(edge);
  if (!iedge) return nullptr;
  return iedge->GetCurve(Kora::Geometry::OptionsFactory::GetEdgeGeometryOptions());
}

// The class is tested on the prototype, so an occurrence is judged by the edge it stands for. A
// tag without an object gives false.
bool IsSolidEdge(tag_t edge) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(PrototypeOf(edge));
  return object != nullptr && Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::EdgeClassId);
}

void Set3(double out[3], const double in[3]) {
  for (int i = 0; i < 3; ++i) out[i] = in[i];
}

}  // namespace

// Interface edges are answered through the geometry interface and do not reach the kernel call; -1
// means that no curve was found. For other edges a kernel failure goes through CheckKernel.
int QX_curve_ask_type(tag_t edge) {
  if (IsInterfaceEdge(edge)) {
    std::unique_ptr<Kora::Geometry::ICurve> curve = InterfaceCurve(edge);
    return curve ? Kora::Geometry::InterfaceUtils::ConvertICurveTypeToQwClass(curve->GetType()) : -1;
  }
  if (MACH__checking_level >= 1 && !IsSolidEdge(edge)) {
    ERROR_internal(__FILE__, __LINE__, "%u is not an edge of a solid body", edge);
  }
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int curve = 0, type = 0, sense = 0, ifail = 0;
  const int option = 0;
  double start[3], end[3];
  KI_ougeef(&qg_edge, &option, &curve, &type, start, end, nullptr, &sense, &ifail);
  CheckKernel(ifail);
  // Type 3000 is reported as 100007 when the edge is facetted and stays 3000 otherwise, so callers
  // that compare codes must expect both.
  if (type == 3000 && IsEdgeFacetted(qg_edge)) return 100007;
  return type;
}

int qx_ftn_curve_ask_type(const tag_t* edge) { return QX_curve_ask_type(*edge); }

// The meaning of the outputs follows the type: a line gives a point and a direction, a circle its
// centre, axis, reference direction and radius, an ellipse a second radius as well. Kernel data is
// read first, then placed by the occurrence, then scaled to model units.
void QX_curve_ask_data(tag_t edge, int* type, double v1[3], double v2[3], double v3[3], double* value_1,
                       double* value_2) {
  if (IsInterfaceEdge(edge)) {
    std::unique_ptr<Kora::Geometry::ICurve> curve = InterfaceCurve(edge);
    // With type -1 the vectors and values are left unwritten, so the type has to be read first.
    if (!curve) {
      *type = -1;
      return;
    }
    const Kora::Geometry::ICurveData& data = curve->GetData();
    *type = Kora::Geometry::InterfaceUtils::ConvertICurveTypeToQwClass(data.type);
    switch (data.type) {
      case Kora::Geometry::ICurveType::Line:
        Set3(v1, data.point);
        Set3(v2, data.axis);
        break;
      case Kora::Geometry::ICurveType::Circle:
      case Kora::Geometry::ICurveType::Ellipse:
        Set3(v1, data.point);
        Set3(v2, data.axis);
        Set3(v3, data.reference);
        *value_1 = data.radius;
        if (data.type == Kora::Geometry::ICurveType::Ellipse) *value_2 = data.radius_2;
        break;
      default:
        Set3(v1, data.start);
        Set3(v2, data.end);
        break;
    }
    return;
  }
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int curve = 0, sense = 0, ifail = 0;
  const int option = 0;
  double params[2] = {0, 0};
  KI_ougeef(&qg_edge, &option, &curve, type, v1, v2, params, &sense, &ifail);
  CheckKernel(ifail);
  // The ends are swapped when the sense is not 1. This must come before KI_outcur, which receives
  // the same vectors and can replace the ends with curve data.
  if (sense != 1) {
    for (int i = 0; i < 3; ++i) std::swap(v1[i], v2[i]);
  }
  // These classes skip KI_outcur, so v1 and v2 keep the edge's end points.
  if (*type != QW_CLASS_icurve && *type != QW_CLASS_spcurve && *type != 3000) {
    KI_outcur(&curve, type, v1, v2, v3, value_1, value_2, &ifail);
    CheckKernel(ifail);
  }
  const bool occ = IsOccurrence(edge);
  const ScaleFactors f = FactorsOf(edge);
  // The occurrence transform works on kernel coordinates, so it has to run before the scaling to
  // model units.
  if (occ) TransformKernelPoint(edge, v1);
  for (int i = 0; i < 3; ++i) v1[i] *= f.to_model;
  // The curve description gives a direction only for lines, circles and ellipses; of any other
  // curve the two vectors stay the edge's start and end points.
  const bool second_is_point = *type != QW_CLASS_line && *type != QW_CLASS_circle && *type != QW_CLASS_ellipse;
  if (second_is_point) {
    if (occ) TransformKernelPoint(edge, v2);
    for (int i = 0; i < 3; ++i) v2[i] *= f.to_model;
  } else if (occ) {
    // A direction is turned with the occurrence but takes no unit factor.
    TransformDirection(edge, v2);
  }
  if (*type == QW_CLASS_circle) {
    // A mirror changes the turning sense about the transformed axis. Mirrored in z = 0, a circle
    // in that plane keeps its points and its sense, but its axis (0, 0, 1) becomes (0, 0, -1);
    // negating it restores the match.
    if (occ && IsReflected(edge)) {
      for (int i = 0; i < 3; ++i) v2[i] = -v2[i];
    }
    *value_1 *= f.to_model;
    // The reference direction: towards the circle's point at parameter 0, in the host frame.
    const double t = 0.0;
    const int n_derivs = 0;
    double p[3];
    KI_enpopc(&curve, &t, &n_derivs, p, &ifail);
    CheckKernel(ifail);
    if (occ) TransformKernelPoint(edge, p);
    double length = 0.0;
    for (int i = 0; i < 3; ++i) {
      // v1 is already in model units, so p is scaled before the subtraction: centre (10, 0, 0) and
      // scaled point (15, 0, 0) give (5, 0, 0), which normalises to (1, 0, 0).
      v3[i] = p[i] * f.to_model - v1[i];
      length += v3[i] * v3[i];
    }
    length = std::sqrt(length);
    if (length > 1e-10) {
      for (int i = 0; i < 3; ++i) v3[i] /= length;
    }
  } else if (*type == QW_CLASS_ellipse) {
    *value_1 *= f.to_model;
    *value_2 *= f.to_model;
    // The ellipse keeps the reference direction from KI_outcur and only has it turned, unlike the
    // circle, whose direction is computed anew.
    if (occ) TransformDirection(edge, v3);
  }
}

// The edge must be a circle or an ellipse. This is tested only from checking level 1 upwards;
// below that the caller has to ensure it.
void QX_curve_ask_centre(tag_t edge, double centre[3]) {
  int type = 0;
  double axis[3], reference[3], r1 = 0, r2 = 0;
  QX_curve_ask_data(edge, &type, centre, axis, reference, &r1, &r2);
  if (MACH__checking_level >= 1 && type != QW_CLASS_circle && type != QW_CLASS_ellipse) {
    ERROR_internal(__FILE__, __LINE__, "This is not a solid curve with centre");
  }
}

// For an ellipse this is the first of its two radii; the second is dropped. The condition on the
// edge type is the same as for the centre.
void QX_curve_ask_radius(tag_t edge, double* radius) {
  int type = 0;
  double centre[3], axis[3], reference[3], r2 = 0;
  QX_curve_ask_data(edge, &type, centre, axis, reference, radius, &r2);
  if (MACH__checking_level >= 1 && type != QW_CLASS_circle && type != QW_CLASS_ellipse) {
    ERROR_internal(__FILE__, __LINE__, "This is not a solid curve with radius");
  }
}
