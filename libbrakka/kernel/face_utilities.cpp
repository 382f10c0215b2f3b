// Face utilities: mid points and normals of faces (parameter-box middles, or the host's facet
// procedure for facetted faces), normal directions, planarity, boxes, point containment, extreme
// points and the kernel's size box.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/geometry_if.h>
#include <kora/legacy_commons.h>
#include <kora/mach.h>
#include <kora/modl_facets.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/srf_props.h>
#include <kora/toler.h>
#include <qx_face_utilities.h>
#include <qx_legacy_geometry.h>
#include <qx_queries.h>

#include <cmath>
#include <memory>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::IsOccurrence;
using Kora::QX::PrototypeOf;

// The defaults are the origin as point and +Z as normal, so a caller that gives up early still
// hands back a unit direction rather than a zero vector.
void Defaults(double point[3], double normal[3]) {
  for (int k = 0; k < 3; ++k) point[k] = normal[k] = 0.0;
  normal[2] = 1.0;
}

// The question is put to the prototype, so an occurrence of a solid face counts as one too.
bool IsSolidFace(tag_t face) { return ES_solid_is_a_face(PrototypeOf(face)); }

// Faces that are not solid faces go through the geometry interface. Solid faces do so when the
// automatic-test switch is on, and otherwise take the kernel path.
bool IsInterfaceFace(tag_t face) {
  if (!Kora::Geometry::Factory::IsFace(face)) return false;
  return !IsSolidFace(face) || Kora::Geometry::UseInterfacesForSolidsInAutoTests();
}

// The kernel face of the prototype of a host face (0 when none).
int PrototypeKernelFace(tag_t face) {
  const tag_t prototype = PrototypeOf(face);
  if (!ES_solid_is_a_face(prototype)) return 0;
  return ES_solid_ask_gemkor_tag(prototype);
}

// Whether a kernel face is facetted, as the modelling utilities know it.
bool Facetted(int kernel_face) { return kernel_face != 0 && Kora::ModlUtils::IsFaceFacetted(kernel_face); }

// A kernel point and direction put in the face's frame and model units.
void ToHost(tag_t face, const double kernel_point[3], const double kernel_normal[3], double to_model, double point[3],
            double normal[3]) {
  // Work on copies: the inputs are const, and the occurrence transforms change their argument in
  // place.
  double p[3] = {kernel_point[0], kernel_point[1], kernel_point[2]};
  double n[3] = {kernel_normal[0], kernel_normal[1], kernel_normal[2]};
  // Placement comes before scaling because the point is still in kernel units here. The direction
  // is rotated but not scaled: with a factor of 1000, a placed point (0.002, 0, 0) becomes (2, 0,
  // 0) while a normal (0, 0, 1) stays as it is.
  if (IsOccurrence(face)) {
    Kora::QX::TransformKernelPoint(face, p);
    Kora::QX::TransformDirection(face, n);
  }
  for (int k = 0; k < 3; ++k) {
    point[k] = p[k] * to_model;
    normal[k] = n[k];
  }
}

// The host's middle point and normal of a facetted face: 0, or 54 with the defaults.
int FacetMidpoint(tag_t face, double point[3], double normal[3]) {
  // Set first, so that the failure return below leaves defined values in both outputs.
  Defaults(point, normal);
  const int kernel_face = PrototypeKernelFace(face);
  // The facet check costs an extra query, so it runs when a checking level is set. Callers are
  // expected to have tested Facetted already.
  if (MACH__checking_level != 0 && !Facetted(kernel_face)) {
    ERROR_assertion_failed(__FILE__, __LINE__, "Kora::ModlUtils::IsFaceFacetted( face )");
  }
  // The distance tolerance is held in model units, while the facet procedure works in kernel
  // units.
  const double tolerance = TOLER_ask_distance_tol() * qxsfac.model_to_kernel;
  double p[3], n[3];
  if (!Kora::ModlUtils::GetFaceMiddlePointAndNormal(kernel_face, tolerance, p, n)) return QX_FACET_MIDPOINT_FAILED;
  // The facet utilities answer in kernel units; the process-wide factor brings them to model units.
  ToHost(face, p, n, qxsfac.kernel_to_model, point, normal);
  return 0;
}

// The surface point and normal of the prototype's kernel face at (u, v), in the face's frame.
void EvaluateAt(tag_t face, int kernel_face, double u, double v, double point[3], double normal[3]) {
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&kernel_face, &surf, &reversed, &ifail);
  CheckKernel(ifail);
  double n[3];
  SRF_PROPS_ask_normal(surf, u, v, n);
  const double uv[2] = {u, v};
  // The normal is already in n, so this call is asked for the position alone; its normal argument
  // goes to a throwaway array.
  const int no_normal = 0;
  double p[3], unused[3];
  KI_enpops(&surf, uv, &no_normal, p, unused, &ifail);
  CheckKernel(ifail);
  ToHost(face, p, n, Kora::QX::FactorsOf(face).to_model, point, normal);
}

// The planarity sampling of parametric and offset faces.
bool SampledPlanar(int kernel_face, double tolerance) {
  // Order is u low, u high, v low, v high.
  double box[4];
  {
    // The inner block limits the silenced error handler to this one query. A face without a
    // parameter box simply counts as not planar.
    Kora::System::Gemkor::DisableErrorHandler quiet;
    if (QW_FACE_find_uvbox(kernel_face, box) != 0) return false;
  }
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&kernel_face, &surf, &reversed, &ifail);
  if (ifail != 0) return false;
  // Half steps give a 3 by 3 grid that includes the box edges: u from 0 to 4 and v from 0 to 2 are
  // sampled at u = 0, 2, 4 and v = 0, 1, 2.
  const double du = (box[1] - box[0]) / 2.0, dv = (box[3] - box[2]) / 2.0;
  try {
    double reference[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double n[3];
        SRF_PROPS_ask_normal(surf, box[0] + i * du, box[2] + j * dv, n);
        // The normal at the low corner is the reference the other eight are compared with.
        if (i == 0 && j == 0) {
          for (int k = 0; k < 3; ++k) reference[k] = n[k];
          continue;
        }
        // This is the length of the difference of two normals, not a distance in space. For unit
        // normals it is close to the angle in radians when small, so a tolerance of 0.01 allows
        // about 0.01 rad.
        const double d =
            std::sqrt((n[0] - reference[0]) * (n[0] - reference[0]) + (n[1] - reference[1]) * (n[1] - reference[1]) +
                      (n[2] - reference[2]) * (n[2] - reference[2]));
        if (d > tolerance) return false;
      }
    }
  } catch (const Kora::Error::Exception&) {
    // A sample whose normal cannot be found makes the face not planar. The kernel's last error is
    // cleared so that it does not linger after the exception has been handled here.
    QW_LOGICAL_t was_error = QW_LOGICAL_false;
    QW_ERROR_clear_last(&was_error);
    return false;
  }
  return true;
}

// Expects the three lows followed by the three highs. The margin is in the units of the box as
// passed, so lows of 0 and highs of 0.5 become -0.001 and 0.501.
void Grow(double box[6]) {
  for (int k = 0; k < 3; ++k) {
    box[k] -= 0.001;
    box[k + 3] += 0.001;
  }
}

}  // namespace

// When the parameter box or the evaluation fails, the nonzero status comes back with the default
// point and normal and reversed still 0.
int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3], int* reversed) {
  Defaults(point, normal);
  *reversed = 0;
  const int kernel_face = PrototypeKernelFace(face);
  int status = 0;
  if (Facetted(kernel_face)) {
    // The facet procedure's status is the answer; the sense is told either way.
    status = FacetMidpoint(face, point, normal);
  } else {
    double u[2], v[2];
    qxpben(&face, u, v, &status);
    if (status != 0) return status;
    const double mu = 0.5 * (u[0] + u[1]), mv = 0.5 * (v[0] + v[1]);
    const int orders = 0, with_normal = 1;
    // Results go to locals first, so a failed evaluation cannot overwrite the defaults.
    double at[3], n[3];
    qxeval(&face, &mu, &mv, &orders, &orders, &with_normal, at, n, &status);
    if (status != 0) return status;
    for (int k = 0; k < 3; ++k) {
      point[k] = at[k];
      normal[k] = n[k];
    }
  }
  if (QX_face_ask_normdir(face) == 0) *reversed = 1;
  return status;
}

void qxnrm2(const tag_t* face, double* point, double* normal, int* reversed, int* status) {
  *status = QX_ask_face_normal_at_midpoint(*face, point, normal, reversed);
}

// Returns 1 when there is no kernel face, or the kernel's code when the parameter box fails; point
// and normal are then left untouched. A failing facet procedure does write the defaults.
int QX_face_ask_normal_at_midpoint(tag_t face, double point[3], double normal[3]) {
  const int kernel_face = PrototypeKernelFace(face);
  if (kernel_face == 0) return 1;
  if (Facetted(kernel_face)) return FacetMidpoint(face, point, normal);
  double box[4];
  int ifail = 0;
  KI_enpben(&kernel_face, box, &ifail);
  if (ifail != 0) return ifail;
  EvaluateAt(face, kernel_face, 0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3]), point, normal);
  return 0;
}

// Evaluates at parameters (0, 0), not at the middle of the box. The answer is 0 even without a
// kernel face, and the outputs then keep what the caller put in them.
int QX_face_ask_normal_and_vertex_of_QGMFace(tag_t face, double point[3], double normal[3]) {
  const int kernel_face = PrototypeKernelFace(face);
  if (kernel_face != 0) EvaluateAt(face, kernel_face, 0.0, 0.0, point, normal);
  return 0;
}

int QX_face_ask_normal_direction(tag_t face) {
  if (IsInterfaceFace(face)) {
    std::unique_ptr<Kora::Geometry::IFace> iface = Kora::Geometry::Factory::GetFace(face);
    // Without an interface object the answer is 1, the same as for a face whose normal runs with
    // its surface.
    if (!iface) return 1;
    return iface->IsNormalWithSurface() ? 1 : 0;
  }
  const int kernel_face = QX_ask_ptag_of_qk_eid(face);
  int surf = 0;
  QW_LOGICAL_t orientation = QW_LOGICAL_false;
  CheckKernel(QW_FACE_ask_oriented_surf(kernel_face, &surf, &orientation));
  return orientation == QW_LOGICAL_true ? 1 : 0;
}

// Returns 1 on success and 0 otherwise. The point is optional and is written on success alone,
// whereas normal may already hold defaults after a failed facet query.
int QX_get_planar_face_normal(tag_t face, double normal[3], double* point) {
  if (normal == nullptr) return 0;
  if (!QX_is_face_planar(face, nullptr)) return 0;
  double at[3];
  if (QX_face_ask_normal_at_midpoint(face, at, normal) != 0) return 0;
  if (point != nullptr) {
    for (int k = 0; k < 3; ++k) point[k] = at[k];
  }
  return 1;
}

// A null tolerance selects the default. A true plane passes whatever the tolerance; B-surfaces and
// offsets are sampled, and other classes, such as cylinders, are refused without sampling.
bool QX_is_face_planar(tag_t face, const double* tolerance) {
  const double t = tolerance ? *tolerance : QX_PLANAR_FACE_TOLERANCE;
  switch (QX_face_ask_type(face)) {
    case QW_CLASS_plane:
      return true;
    case QW_CLASS_bsurf:
    case QW_CLASS_offset: {
      const int kernel_face = PrototypeKernelFace(face);
      return kernel_face != 0 && SampledPlanar(kernel_face, t);
    }
    default:
      return false;
  }
}

void QX_ask_box(tag_t entity, bool grow, bool scale, double box[6]) {
  const tag_t prototype = PrototypeOf(entity);
  double alternate[6];
  if (ES_solid_ask_alternate_algorithm_body_box(prototype, nullptr, nullptr, reinterpret_cast<BOX3_s*>(alternate))) {
    // x low, x high, y low, y high, z low, z high.
    for (int k = 0; k < 3; ++k) {
      // Regroups the pairs into lows then highs, the layout Grow expects: for y, alternate[2] goes
      // to box[1] and alternate[3] to box[4].
      box[k] = alternate[2 * k];
      box[k + 3] = alternate[2 * k + 1];
    }
  } else {
    const int kernel = ES_solid_ask_gemkor_tag(prototype);
    int ifail = 0;
    KI_enbxen(&kernel, box, &ifail);
    CheckKernel(ifail);
  }
  // The order matters: the margin is added in kernel units and in the prototype's frame, then
  // placed and scaled with the box. With a factor of 1000 it ends up as 1 model unit.
  if (grow) Grow(box);
  if (IsOccurrence(entity)) {
    double placed[6];
    OCC_transform_para_box(entity, box, placed);
    for (int k = 0; k < 6; ++k) box[k] = placed[k];
  }
  if (scale) {
    const double f = Kora::QX::FactorsOf(entity).to_model;
    for (int k = 0; k < 6; ++k) box[k] *= f;
  }
}

// Takes a kernel tag rather than a host tag, so there is no occurrence to place and the factor
// comes from the session instead of the entity.
void QX_ask_box2(int entity, bool grow, bool scale, double box[6]) {
  int ifail = 0;
  KI_enbxen(&entity, box, &ifail);
  CheckKernel(ifail);
  if (grow) Grow(box);
  if (scale) {
    double to_model = 1.0;
    qxsfac_read_qgqk(&to_model, nullptr);
    for (int k = 0; k < 6; ++k) box[k] *= to_model;
  }
}

int QX_ask_tags_of_face2(int face, int /*ignored*/, int* body, int* kernel_face, int* surface) {
  *kernel_face = face;
  const int body_class = QW_CLASS_body;
  int ifail = 0;
  KI_idscen(&face, &body_class, body, &ifail);
  CheckKernel(ifail);
  CheckKernel(QW_FACE_ask_surf(face, surface));
  return 0;
}

// Goes the opposite way to ToHost: scale to kernel units first, then undo the occurrence
// placement, so the point can be tested against the prototype's body. The kernel's containment
// code is returned unchanged.
int QX_ask_containment_of_point(tag_t body, const double point[3]) {
  double p[3];
  const double to_kernel = Kora::QX::FactorsOf(body).to_kernel;
  for (int k = 0; k < 3; ++k) p[k] = point[k] * to_kernel;
  if (IsOccurrence(body)) {
    double q[3];
    OCC_untransform_qg_point(body, p, q);
    for (int k = 0; k < 3; ++k) p[k] = q[k];
  }
  int kernel_point = 0, ifail = 0;
  KI_crcapo(p, &kernel_point, &ifail);
  CheckKernel(ifail);
  // The point exists just for this test; the guard holds it from here to the end of the function.
  Kora::QX::KernelEntityGuard guard(kernel_point);
  const int kernel_body = QX_ask_ptag_of_qk_eid(body);
  int containment = 0;
  KI_encont(&kernel_body, &kernel_point, &containment, &ifail);
  CheckKernel(ifail);
  return containment;
}

// The nine values are three direction vectors. For an occurrence they are turned into the
// prototype's frame before the query, and the point found is placed back afterwards, then scaled
// to model units.
void QX_ask_extreme_point(tag_t entity, const double directions[9], double point[3]) {
  double d[9];
  for (int i = 0; i < 9; ++i) d[i] = directions[i];
  if (IsOccurrence(entity)) {
    for (int k = 0; k < 3; ++k) OCC_untransform_direction(entity, directions + 3 * k, d + 3 * k);
  }
  const int kernel = QX_ask_ptag_of_qk_eid(entity);
  double p[3];
  int ifail = 0;
  KI_enexen(&kernel, d, p, &ifail);
  CheckKernel(ifail);
  if (IsOccurrence(entity)) Kora::QX::TransformKernelPoint(entity, p);
  const double to_model = Kora::QX::FactorsOf(entity).to_model;
  for (int k = 0; k < 3; ++k) point[k] = p[k] * to_model;
}

int QX_is_point_valid(const double point[3]) {
  const double f = qxsfac.model_to_kernel;
  const double p[3] = {point[0] * f, point[1] * f, point[2] * f};
  // Falling outside the size box is an expected outcome here, so its code is put on the hit list
  // before the point is made.
  const int size_box = QW_ERROR_size_box;
  KI_error_set_hit_list(1, &size_box);
  int kernel_point = 0, ifail = 0;
  KI_crcapo(p, &kernel_point, &ifail);
  // Any failure to make the point counts as invalid, not just the size-box one. The return
  // precedes the guard because there is no point to hold.
  if (ifail != 0) return 0;
  Kora::QX::KernelEntityGuard guard(kernel_point);
  return 1;
}
