// Legacy kernel routines of faces and geometry: parameter boxes of solid faces, box overlap,
// kernel planes and translations.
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

// The kernel face or edge of a host solid face or edge (through the prototype), 0 when it is
// neither.
int KernelEntityOf(tag_t entity, bool* is_edge) {
  const tag_t prototype = Kora::QX::PrototypeOf(entity);
  *is_edge = ES_solid_is_a_edge(prototype);
  if (!*is_edge && !ES_solid_is_a_face(prototype)) return 0;
  return QX_ask_ptag_of_qk_eid(entity);
}

}  // namespace

void qxpben(const tag_t* entity, double first_range[2], double second_range[2], int* status) {
  *status = 0;
  bool is_edge = false;
  const int kernel_entity = KernelEntityOf(*entity, &is_edge);
  if (kernel_entity == 0) {
    *status = QW_ERROR_wrong_class;
    return;
  }
  if (is_edge) {
    // The bounds of the edge on its curve; an edge has no second range.
    const int with_params = 1;
    int curve = 0, curve_type = 0, sense = 0;
    double start[3], end[3], params[2] = {0.0, 0.0};
    KI_ougeef(&kernel_entity, &with_params, &curve, &curve_type, start, end, params, &sense, status);
    if (*status != 0) return;
    if (curve == 0) {
      *status = QW_ERROR_wrong_class;
      return;
    }
    first_range[0] = params[0];
    first_range[1] = params[1];
    second_range[0] = second_range[1] = 0.0;
    return;
  }
  double ranges[4];
  KI_enpben(&kernel_entity, ranges, status);
  if (*status != 0) return;
  first_range[0] = ranges[0];
  first_range[1] = ranges[1];
  second_range[0] = ranges[2];
  second_range[1] = ranges[3];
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

