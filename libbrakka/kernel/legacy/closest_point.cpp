// The closest point of a curve, edge, face or body to a point: the entity's kernel form, an
// optional transform carried by a copy, and the kernel's global or local range query, in the
// scale of the entity's own part.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_range_local.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/range_debug_log.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/hgeom.h>
#include <kora/kfp_edge_routines.h>
#include <kora/legacy_math.h>
#include <kora/part_kernel_refs.h>
#include <kora/plane_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/toler.h>
#include <qx_closest.h>
#include <qx_occurrences.h>
#include <qx_surfaces.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;
using Kora::QX::KernelEntityGuard;
using Kora::QX::RangeCallCode;
using Kora::QX::RangeDebugLog;

constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0, kFaceSubtype = 2, kEdgeSubtype = 3;
constexpr int kPlaneType = 46, kDatumPlaneType = 197;

// The kernel entity searched and what was made for the search.
struct Prepared {
  int entity = 0;
  bool topology = false;
  bool edge = false;  // a solid edge
  bool curve = false;  // a curve entity made a kernel curve
  KernelEntityGuard made;  // a copy or curve made for this call
};

void Prepare(tag_t host, Prepared& p, int* status) {
  int type = 0, subtype = 0;
  // An occurrence is of its prototype's type, and searched where the occurrence places it.
  RM_ask_entity_type_and_subtype(Kora::QX::PrototypeOf(host), &type, &subtype);
  if (type == kSolidType) {
    p.topology = true;
    int body = 0, made = 0;
    if (subtype == kBodySubtype) {
      made = QX_ask_tag_of_body(host, &body);
      p.entity = body;
    } else if (subtype == kFaceSubtype) {
      int surface = 0;
      made = QX_ask_tags_of_face(host, 0, &body, &p.entity, &surface);
    } else if (subtype == kEdgeSubtype) {
      int curve = 0;
      made = QX_ask_tags_of_edge(host, 0, &body, &p.entity, &curve);
      p.edge = true;
    } else {
      ERROR_internal(__FILE__, __LINE__, "Bad solid subtype");
    }
    if (made == 1) p.made.Reset(body);
    return;
  }
  if (type == kPlaneType || type == kDatumPlaneType || type == PLANE_ENTITY_TYPE) {
    int surface = 0, kind = 0;
    qxsusu(&host, &surface, &kind, status);
    p.made.Reset(surface);
    if (*status != 0) return;
    p.entity = surface;
    return;
  }
  int curve = 0;
  qxcutc(&host, &curve, status);
  if (*status != 0) return;
  p.entity = curve;
  p.curve = true;
  p.made.Reset(curve);
}

// How the parameters of the searched entity become those of the host entity: the kernel range
// and the host range it maps onto linearly. A curve's kernel range is its legacy parameter range
// (within the curve's own interval); an edge's comes with the host curve the edge-to-curve
// routine makes of it, which is condemned. Anything else, or a kernel failure, keeps the default.
void Map(const Prepared& p, tag_t host, double mapping[4]) {
  if (p.curve) {
    try {
      double range[2] = {0.0, 1.0};
      int kinds[2] = {0, 0}, ifail = 0;
      KI_encupa(&p.entity, range, kinds, &ifail);
      CheckKernel(ifail);
      QW_INTERVAL_s interval{};
      CheckKernel(QW_CURVE_ask_interval(p.entity, &interval));
      if (interval.value[1] > interval.value[0]) {
        range[0] = std::max(range[0], interval.value[0]);
        range[1] = std::min(range[1], interval.value[1]);
      }
      EVC_evaluator_ptr evaluator(EVC_initialize(host));
      double limits[2];
      EVC_ask_curve_limits(evaluator.get(), limits);
      const double found[4] = {range[0], range[1], limits[0], limits[1]};
      std::copy(found, found + 4, mapping);
    } catch (const Kora::Error::Exception&) {
      const double identity[4] = {0.0, 1.0, 0.0, 1.0};
      std::copy(identity, identity + 4, mapping);
    }
    return;
  }
  if (!p.edge) return;
  const double tolerance = TOLER_ask_distance_tol();
  tag_t curve = NULL_TAG;
  int status = 0;
  kfp_edge_disp(&p.entity, &tolerance, &curve, mapping, &status);
  if (curve != NULL_TAG) RM_condemn(curve);
}

// The entity at the same place in a copy of its body (the body itself for a body).
int Counterpart(int entity, int body, int copy) {
  if (entity == body) return copy;
  int cls = 0;
  CheckKernel(QW_ENTITY_ask_class(entity, &cls));
  int n = 0, n_copy = 0;
  int *tags = nullptr, *copy_tags = nullptr;
  if (cls == QW_CLASS_face) {
    CheckKernel(QW_BODY_ask_faces(body, &n, &tags));
    CheckKernel(QW_BODY_ask_faces(copy, &n_copy, &copy_tags));
  } else {
    CheckKernel(QW_BODY_ask_edges(body, &n, &tags));
    CheckKernel(QW_BODY_ask_edges(copy, &n_copy, &copy_tags));
  }
  KernelArrayGuard free_tags(tags), free_copy_tags(copy_tags);
  for (int i = 0; i < n && i < n_copy; ++i) {
    if (tags[i] == entity) return copy_tags[i];
  }
  ERROR_internal(__FILE__, __LINE__, "entity %d not found in the copy of its body", entity);
}

// The entity moved by the transform, on a copy: of its body for topology, of itself for geometry.
int Moved(const Prepared& p, const double transform[16], double to_kernel, KernelEntityGuard& copy_guard) {
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = transform[i];
  m[3] *= to_kernel;
  m[7] *= to_kernel;
  m[11] *= to_kernel;
  int transf = 0, ifail = 0;
  KI_cretfm(m, &transf, &ifail);
  CheckKernel(ifail);
  KernelEntityGuard transf_guard(transf);
  int source = p.entity;
  if (p.topology) {
    const int body_class = QW_CLASS_body;
    int body = p.entity;
    int cls = 0;
    CheckKernel(QW_ENTITY_ask_class(p.entity, &cls));
    if (cls != QW_CLASS_body) {
      KI_idscen(&p.entity, &body_class, &body, &ifail);
      CheckKernel(ifail);
    }
    source = body;
  }
  int copy = 0;
  KI_copyen(&source, &copy, &ifail);
  CheckKernel(ifail);
  copy_guard.Reset(copy);
  KI_apptra(&copy, &transf, &ifail);
  CheckKernel(ifail);
  return p.topology ? Counterpart(p.entity, source, copy) : copy;
}

struct Found {
  bool found = false;
  double point[3] = {0, 0, 0};
  double parameters[2] = {0.0, 1.0};
};

double DistanceSquared(const double* a, const double* b) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

// Of local places, the first, then each later one nearer the guess by more than the host's length
// tolerance. The places are in kernel units and the tolerance in model units, so it is brought over.
template <class Results, class PointOf>
int ChooseNearestToGuess(const Results& results, int n, const double* guess, double to_kernel, PointOf point_of) {
  const double tolerance = EQ_ask_length_tolerance() * to_kernel;
  int chosen = 0;
  for (int i = 1; i < n; ++i) {
    const double now = std::sqrt(DistanceSquared(point_of(results[chosen]), guess));
    const double then = std::sqrt(DistanceSquared(point_of(results[i]), guess));
    if (then < now - tolerance) chosen = i;
  }
  return chosen;
}

// Each kernel call is kept in a debug log of its own, named after the host entity, while asked for.
Found Search(tag_t host, int entity, bool topology, bool local, int option, const QW_VECTOR_s& point,
             const double* guess, double to_kernel) {
  const int end_kind = option == 2 ? static_cast<int>(QW_range_end_approx_c) : static_cast<int>(QW_range_end_exact_c);
  Found f;
  if (!local && topology) {
    QW_TOPOL_range_vector_o_s options;
    options.end_kind = end_kind;
    QW_TOPOL_range_result_s r;
    {
      RangeDebugLog log("QW_TOPOL_range_vector", host);
      CheckKernel(QW_TOPOL_range_vector(entity, &point, &options, &r));
    }
    if (r.result != QW_range_found_c) return f;
    f.found = true;
    for (int i = 0; i < 3; ++i) f.point[i] = r.end.vector.coord[i];
    f.parameters[0] = r.end.parameters[0];
    f.parameters[1] = r.end.parameters[1];
    return f;
  }
  if (!local) {
    QW_GEOM_range_vector_o_s options;
    options.end_kind = end_kind;
    QW_GEOM_range_result_s r;
    {
      RangeDebugLog log("QW_GEOM_range_vector", host);
      CheckKernel(QW_GEOM_range_vector(entity, &point, &options, &r));
    }
    if (r.result != QW_range_found_c) return f;
    f.found = true;
    for (int i = 0; i < 3; ++i) f.point[i] = r.vector.coord[i];
    f.parameters[0] = r.parameters[0];
    f.parameters[1] = r.parameters[1];
    return f;
  }
  int n = 0;
  if (topology) {
    QW_TOPOL_range_local_vector_o_s options;
    options.end_kind = end_kind;
    QW_TOPOL_range_result_s* results = nullptr;
    {
      RangeDebugLog log("QW_TOPOL_range_local_vector", host);
      // A local search the kernel cannot make finds no place, as one that finds none.
      if (RangeCallCode([&] { return QW_TOPOL_range_local_vector(entity, &point, &options, &n, &results); }) != 0) {
        n = 0;
      }
    }
    KernelArrayGuard free_results(results);
    if (n == 0) return f;
    const int i = ChooseNearestToGuess(results, n, guess, to_kernel,
                                       [](const QW_TOPOL_range_result_s& r) { return r.end.vector.coord; });
    f.found = true;
    for (int k = 0; k < 3; ++k) f.point[k] = results[i].end.vector.coord[k];
    f.parameters[0] = results[i].end.parameters[0];
    f.parameters[1] = results[i].end.parameters[1];
    return f;
  }
  QW_GEOM_range_local_vector_o_s options;
  options.end_kind = end_kind;
  QW_GEOM_range_result_s* results = nullptr;
  {
    RangeDebugLog log("QW_GEOM_range_local_vector", host);
    if (RangeCallCode([&] { return QW_GEOM_range_local_vector(entity, &point, &options, &n, &results); }) != 0) n = 0;
  }
  KernelArrayGuard free_results(results);
  if (n == 0) return f;
  const int i = ChooseNearestToGuess(results, n, guess, to_kernel,
                                     [](const QW_GEOM_range_result_s& r) { return r.vector.coord; });
  f.found = true;
  for (int k = 0; k < 3; ++k) f.point[k] = results[i].vector.coord[k];
  f.parameters[0] = results[i].parameters[0];
  f.parameters[1] = results[i].parameters[1];
  return f;
}

}  // namespace

void qxclpt_xfrm_2(const double point[3], const tag_t* entity, bool local, int option, const double transform[16],
                   const int* transform_flag, const int* guess_flag, const double guess[3], bool want_parameters,
                   double result[7], double parameters[2], double mapping[4], int* status) {
  *status = 0;
  parameters[0] = 0.0;
  parameters[1] = 1.0;
  if (mapping) {
    mapping[0] = 0.0;
    mapping[1] = 1.0;
    mapping[2] = 0.0;
    mapping[3] = 1.0;
  }
  try {
    // One pair of factors, those of the entity's own part, for the point, the guess and the
    // transform's translation alike: a part in other units than the session must not see its
    // point and its placement scaled differently.
    double factors[2];
    PART_ask_qg_scale_factors(*entity, factors);
    const double to_model = factors[0], to_kernel = factors[1];
    for (int i = 0; i < 3; ++i) result[1 + i] = point[i];
    Prepared p;
    Prepare(*entity, p, status);
    if (*status != 0) return;
    const QW_VECTOR_s at{{point[0] * to_kernel, point[1] * to_kernel, point[2] * to_kernel}};
    double guess_kernel[3] = {0.0, 0.0, 0.0};
    if (*guess_flag != 0) {
      for (int i = 0; i < 3; ++i) guess_kernel[i] = guess[i] * to_kernel;
    }
    KernelEntityGuard copy;
    int searched = p.entity;
    if (*transform_flag != 0) searched = Moved(p, transform, to_kernel, copy);
    const Found f = Search(*entity, searched, p.topology, local, option, at, guess_kernel, to_kernel);
    if (!f.found) {
      // Without a nearest place there is no closest point to report: the origin is not one.
      *status = QXCLPT_ERR_NOT_FOUND;
      return;
    }
    parameters[0] = f.parameters[0];
    parameters[1] = f.parameters[1];
    if (want_parameters && mapping) Map(p, *entity, mapping);
    double distance = 0.0;
    h301(at.coord, f.point, &distance);
    result[0] = distance * to_model;
    for (int i = 0; i < 3; ++i) result[4 + i] = f.point[i] * to_model;
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    if (severe.ShouldRethrow()) throw;
    severe.AddSourcePlace(__FILE__, __LINE__);
    *status = severe.askCode();
  }
}

void qxclpt_xfrm(const double point[3], const tag_t* entity, const double transform[16], const int* transform_flag,
                 const int* guess_flag, const double guess[3], double result[7], double parameters[2], int* status) {
  qxclpt_xfrm_2(point, entity, false, 0, transform, transform_flag, guess_flag, guess, false, result, parameters,
                nullptr, status);
}

void qxclpt(const double point[3], const tag_t* entity, const int* guess_flag, const double guess[3], double result[7],
            int* status) {
  const int no_transform = 0;
  double parameters[2];
  qxclpt_xfrm_2(point, entity, false, 0, nullptr, &no_transform, guess_flag, guess, false, result, parameters, nullptr,
                status);
}
