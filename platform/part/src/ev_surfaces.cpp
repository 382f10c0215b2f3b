// Surface evaluators of kernel faces: made from the face's surface and parameter box, scaled by the
// model units of the part whose kernel partition (main or stored) holds the face.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <kora/bcev_repair.h>
#include <kora/ev_surfaces.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_kernel_refs.h>

#include <atomic>

#include "part_internal.h"

namespace {

// Evaluators now alive: NewEvaluator, which both ev70u0p and ev43ps go through, adds one and
// evsrff takes one off. It is atomic so that counts from several threads are not lost.
std::atomic<int> g_live{0};

// Torus and spun surfaces share the revolution type, and any class not listed is treated as a
// B-surface.
int TypeOfClass(int surface_class) {
  switch (surface_class) {
    case QW_CLASS_plane:
      return EVS_SURFACE_PLANE;
    case QW_CLASS_cyl:
      return EVS_SURFACE_CYLINDER;
    case QW_CLASS_cone:
      return EVS_SURFACE_CONE;
    case QW_CLASS_sphere:
      return EVS_SURFACE_SPHERE;
    case QW_CLASS_torus:
    case QW_CLASS_spun:
      return EVS_SURFACE_REVOLUTION;
    case QW_CLASS_swept:
      return EVS_SURFACE_TABULATED;
    case QW_CLASS_blendsf:
      return EVS_SURFACE_BLEND;
    case QW_CLASS_offset:
      return EVS_SURFACE_OFFSET;
    case QW_CLASS_fsurf:
      return EVS_SURFACE_FOREIGN;
    default:
      return EVS_SURFACE_BSURFACE;
  }
}

// The kernel-to-model factor of the part whose kernel data holds the partition; the process-wide
// factor when no part holds it.
double KernelToModel(int partition) {
  // Each call walks the parts, comparing the main partition and then the listed ones. The first
  // part that holds the partition decides the factor.
  for (tag_t part : PART_ask_parts()) {
    bool holds = PART_find_kernel_partition(part) == partition;
    for (const Kora::Part::PartitionInfo& info : Kora::Part::ListPartitions(part)) {
      holds = holds || info.kernel_partition == partition;
    }
    if (!holds) continue;
    double factors[2];
    PART_ask_qg_scale_factors(part, factors);
    return factors[0];
  }
  return qxsfac.kernel_to_model;
}

// A counted evaluator of the kernel surface: its parameter box, and each periodic direction closed
// with the period of its range.
SURF* NewEvaluator(int surface_class, EVS_kernel_surface_s* data, const double box[4], const double ranges[4],
                   const int bounds[4]) {
  // The evaluator takes over data, which evsrff later deletes along with it.
  auto* evaluator = new SURF;
  evaluator->surface_type = TypeOfClass(surface_class);
  evaluator->data = data;
  for (int i = 0; i < 4; ++i) evaluator->box[i] = box[i];
  for (int d = 0; d < 2; ++d) {
    // Only the lower bound of each direction is tested. The period comes from the surface's range,
    // not the box: a face covering 0 to 1.5 of a periodic range 0 to 6 still gets period 6.
    if (bounds[2 * d] != QW_PARAM_bound_periodic_c) continue;
    evaluator->closure[d] = 1;
    evaluator->period[d] = ranges[2 * d + 1] - ranges[2 * d];
  }
  ++g_live;
  return evaluator;
}

}  // namespace

// Makes an evaluator limited to the face's own parameter box, or returns null if any query fails.
// The caller releases it with evsrff.
SURF* ev70u0p(const int* kernel_face) {
  Kora::Part::KernelCodesScope codes;
  int face_class = 0;
  int surface = 0;
  int surface_class = 0;
  int partition = 0;
  double box[4];
  double ranges[4];
  int bounds[4];
  // The order matters: the surface must be found before its class and parameters are asked.
  // Nothing is allocated until every query has succeeded, so the early return has nothing to free.
  if (kernel_face == nullptr || QW_ENTITY_ask_class(*kernel_face, &face_class) != 0 || face_class != QW_CLASS_face ||
      QW_FACE_ask_surf(*kernel_face, &surface) != 0 || surface == 0 ||
      QW_ENTITY_ask_class(surface, &surface_class) != 0 || QW_FACE_find_uvbox(*kernel_face, box) != 0 ||
      QW_SURF_ask_params(surface, ranges, bounds) != 0 || QW_ENTITY_ask_partition(*kernel_face, &partition) != 0) {
    return nullptr;
  }
  auto* data = new EVS_kernel_surface_s{surface, KernelToModel(partition)};
  return NewEvaluator(surface_class, data, box, ranges, bounds);
}

// Works from a bare surface, so the full parameter range also serves as the box. Unlike ev70u0p,
// it does not fail when the partition query does but falls back to the process-wide factor.
SURF* ev43ps(const int* kernel_surface) {
  Kora::Part::KernelCodesScope codes;
  int surface_class = 0;
  double ranges[4];
  int bounds[4];
  // The class check relies on the surface classes being numbered from QW_CLASS_plane up to
  // QW_CLASS_fsurf.
  if (kernel_surface == nullptr || *kernel_surface == 0 || QW_ENTITY_ask_class(*kernel_surface, &surface_class) != 0 ||
      surface_class < QW_CLASS_plane || surface_class > QW_CLASS_fsurf || QW_SURF_ask_params(*kernel_surface, ranges, bounds) != 0) {
    return nullptr;
  }
  int partition = 0;
  const double factor =
      QW_ENTITY_ask_partition(*kernel_surface, &partition) == 0 ? KernelToModel(partition) : qxsfac.kernel_to_model;
  return NewEvaluator(surface_class, new EVS_kernel_surface_s{*kernel_surface, factor}, ranges, ranges, bounds);
}

bool EVS_find_closest(const SURF* surface, const double point[3], double uv[2], double closest[3]) {
  const auto* data = static_cast<const EVS_kernel_surface_s*>(surface->data);
  Kora::Part::KernelCodesScope codes;
  QW_VECTOR_s position, nearest;
  // Model units go to kernel units by division and come back by multiplication: with a factor of
  // 1000, a coordinate of 500 is searched as 0.5.
  for (int k = 0; k < 3; ++k) position.coord[k] = point[k] / data->kernel_to_model;
  if (QW_SURF_find_closest(data->surface, &position, uv, &nearest) != QW_ERROR_no_errors) return false;
  // The kernel answers in its own u. The mirror is its own inverse, so the function that maps u
  // into the kernel also maps it back.
  uv[0] = EVS_kernel_u(surface, uv[0]);
  for (int k = 0; k < 3; ++k) closest[k] = nearest.coord[k] * data->kernel_to_model;
  return true;
}

void evsrfp(const SURF* surface, double box[4]) {
  for (int i = 0; i < 4; ++i) box[i] = surface->box[i];
}

// Accepts null. The B-surface is released before data, which holds the only pointer used here to
// reach it.
void evsrff(SURF* surface) {
  if (surface == nullptr) return;
  auto* data = static_cast<EVS_kernel_surface_s*>(surface->data);
  if (data != nullptr) ev4350(data->bsurface);
  delete data;
  delete surface;
  --g_live;
}

// On failure point is left as it was; nothing is zeroed.
bool EVS_ask_point(const SURF* surface, double u, double v, double point[3]) {
  const auto* data = static_cast<const EVS_kernel_surface_s*>(surface->data);
  Kora::Part::KernelCodesScope codes;
  QW_VECTOR_s results[3];
  if (QW_SURF_eval(data->surface, EVS_kernel_u(surface, u), v, results) != QW_ERROR_no_errors) return false;
  for (int k = 0; k < 3; ++k) point[k] = results[0].coord[k] * data->kernel_to_model;
  return true;
}

// The evaluator keeps ownership: evsrff releases this B-surface, so the pointer must not be used
// after that.
BSRF_data_s* EVS_ask_bsurface(const SURF* surface) {
  if (surface == nullptr || surface->data == nullptr) return nullptr;
  return static_cast<const EVS_kernel_surface_s*>(surface->data)->bsurface;
}

// Only flips a flag; the kernel surface and the box stay as they are, and a second call restores
// the first direction.
void EVS_reverse_u(SURF* surface) {
  auto* data = static_cast<EVS_kernel_surface_s*>(surface->data);
  data->reversed_u = !data->reversed_u;
}

// Mirrors u within the box when reversed: for a box from 2 to 5, u = 2 becomes 5 and u = 4 becomes
// 3. The box therefore maps onto itself and needs no change on reversal. Without data, u passes
// through unchanged.
double EVS_kernel_u(const SURF* surface, double u) {
  const auto* data = static_cast<const EVS_kernel_surface_s*>(surface->data);
  return data != nullptr && data->reversed_u ? surface->box[0] + surface->box[1] - u : u;
}

int EVS__ask_n_live() { return g_live.load(); }
