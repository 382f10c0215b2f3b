// Legacy kernel routines of faces and geometry: parameter boxes and surface evaluation of solid
// faces, box overlap, kernel planes and translations, and kernel curves of extended host curves.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm_records.h>
#include <qx_legacy_geometry.h>
#include <qx_queries.h>

#include <cmath>

namespace {

// The kernel face of a host solid face (through the prototype), 0 when it is none.
int KernelFaceOf(tag_t face) {
  if (!ES_solid_is_a_face(Kora::QX::PrototypeOf(face))) return 0;
  return QX_ask_ptag_of_qk_eid(face);
}

}  // namespace

void qxpben(const tag_t* face, double u_range[2], double v_range[2], int* status) {
  *status = 0;
  const int kernel_face = KernelFaceOf(*face);
  if (kernel_face == 0) {
    *status = QW_ERROR_wrong_class;
    return;
  }
  double ranges[4];
  KI_enpben(&kernel_face, ranges, status);
  if (*status != 0) return;
  u_range[0] = ranges[0];
  u_range[1] = ranges[1];
  v_range[0] = ranges[2];
  v_range[1] = ranges[3];
}

void qxeval(const tag_t* face, const double* u, const double* v, const int* nu, const int* nv, const int* normal_flag,
            double* output, double* normal, int* status) {
  *status = 0;
  if (*nu < 0 || *nv < 0 || *nu > 1 || *nv > 1) {
    *status = QW_ERROR_bad_value;
    return;
  }
  const int kernel_face = KernelFaceOf(*face);
  if (kernel_face == 0) {
    *status = QW_ERROR_wrong_class;
    return;
  }
  Kora::System::Gemkor::DisableErrorHandler quiet;
  int surf = 0;
  QW_LOGICAL_t orientation = QW_LOGICAL_true;
  *status = QW_FACE_ask_oriented_surf(kernel_face, &surf, &orientation);
  if (*status != 0) return;
  QW_VECTOR_s d[3];
  *status = QW_SURF_eval(surf, *u, *v, d);
  QW_VECTOR_s at{}, n{};
  if (*status == 0 && *normal_flag != 0) *status = QW_SURF_eval_with_normal(surf, *u, *v, &at, &n);
  if (*status != 0) return;
  const bool occurrence = Kora::QX::IsOccurrence(*face);
  const double to_model = Kora::QX::FactorsOf(*face).to_model;
  double p[3] = {d[0].coord[0], d[0].coord[1], d[0].coord[2]};
  if (occurrence) Kora::QX::TransformKernelPoint(*face, p);
  for (int k = 0; k < 3; ++k) output[k] = p[k] * to_model;
  // Derivatives scale with lengths and turn with the frame.
  auto put = [&](int position, const QW_VECTOR_s& vector) {
    double w[3] = {vector.coord[0], vector.coord[1], vector.coord[2]};
    if (occurrence) Kora::QX::TransformDirection(*face, w);
    for (int k = 0; k < 3; ++k) output[3 * position + k] = w[k] * to_model;
  };
  if (*nu >= 1) put(1, d[1]);
  if (*nv >= 1) put(*nu + 1, d[2]);
  if (*nu >= 1 && *nv >= 1) {
    for (int k = 0; k < 3; ++k) output[9 + k] = 0.0;
  }
  if (*normal_flag != 0) {
    double w[3] = {n.coord[0], n.coord[1], n.coord[2]};
    if (occurrence) Kora::QX::TransformDirection(*face, w);
    const double length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (int k = 0; k < 3; ++k) normal[k] = length > 0.0 ? w[k] / length : 0.0;
  }
}

void qxbxin(const double* box_1, const double* box_2, double* common, int* status) {
  const double t = EQ_ask_number_tolerance();
  for (int k = 0; k < 3; ++k) {
    if (!(box_1[k] < box_2[k + 3] + t && box_2[k] < box_1[k + 3] + t)) {
      *status = 1;
      return;
    }
  }
  for (int k = 0; k < 3; ++k) {
    common[k] = std::max(box_1[k], box_2[k]);
    common[k + 3] = std::min(box_1[k + 3], box_2[k + 3]);
  }
  *status = 0;
}

void qxplsu(const double* point, const double* normal, int* plane, int* status) {
  *plane = 0;
  const double f = qxsfac.model_to_kernel;
  QW_PLANE_sf_s sf{};
  for (int k = 0; k < 3; ++k) {
    sf.basis_set.location.coord[k] = point[k] * f;
    sf.basis_set.axis.coord[k] = normal[k];
  }
  // Any reference direction square to the normal.
  const double a[3] = {std::fabs(normal[0]), std::fabs(normal[1]), std::fabs(normal[2])};
  double other[3] = {0, 0, 0};
  other[a[0] <= a[1] && a[0] <= a[2] ? 0 : (a[1] <= a[2] ? 1 : 2)] = 1.0;
  const double ref[3] = {normal[1] * other[2] - normal[2] * other[1], normal[2] * other[0] - normal[0] * other[2],
                         normal[0] * other[1] - normal[1] * other[0]};
  for (int k = 0; k < 3; ++k) sf.basis_set.ref_direction.coord[k] = ref[k];
  Kora::System::Gemkor::DisableErrorHandler quiet;
  *status = QW_PLANE_create(&sf, plane);
}

void qxtmat(const double* direction, const double* distance, int* transform, int* status) {
  *transform = 0;
  const double length =
      std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (!(length > 0.0)) {
    *status = QW_ERROR_bad_value;
    return;
  }
  const double move = *distance * qxsfac.model_to_kernel / length;
  const QW_VECTOR_s t{{direction[0] * move, direction[1] * move, direction[2] * move}};
  Kora::System::Gemkor::DisableErrorHandler quiet;
  *status = QW_TRANSF_create_translation(&t, transform);
}

void qxcvex(tag_t curve, const double* limits, const double* /*tolerances*/, int* kernel_curve, double* start,
            double* end, int* status) {
  *kernel_curve = 0;
  *status = 901;
  int type = 0, subtype = 0;
  rm515(&curve, &type, &subtype);
  if (type == CURVE_TYPE_LINE) {
    double s[3], e[3];
    e0309(&curve, s, e);
    if (limits[0] < -1e-10 || limits[1] > 1.0 + 1e-10) {
      // The line between the points at the wider range, made and deleted on the way.
      const double t0 = std::min(0.0, limits[0]), t1 = std::max(1.0, limits[1]);
      double a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = s[k] + (e[k] - s[k]) * t0;
        b[k] = s[k] + (e[k] - s[k]) * t1;
      }
      const tag_t line = CURVE_create_line(PART_ask_part_of_object(curve), a, b);
      qxculi(&line, kernel_curve, start, end, status);
      OM_delete_object_of_tag(line);
      return;
    }
    qxcucu(&curve, kernel_curve, start, end, status);
    return;
  }
  double range[2] = {0.0, 0.0};
  em20b(&curve, range);
  if (limits[0] < range[0] - 1e-10 || limits[1] > range[1] + 1e-10) return;
  qxcucu(&curve, kernel_curve, start, end, status);
}
