// Legacy queries of host solids, faces and edges through the kernel: faces and edges reached from
// a list of entities with their bodies, a point and normal on a face, and the faces a ray meets.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_face_queries.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/ki_sections.h>
#include <gemkor/ki_surface_eval.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_types.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/context_points.h>
#include <kora/error.h>
#include <kora/hgeom_frames.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_names.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/rm_records.h>
#include <kora/selection.h>
#include <kora/sm.h>
#include <qx_face_edge_queries.h>
#include <qx_queries.h>
#include <qxerr.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Kora::QX::CheckKernel;

// The values are compared with the subtype rm515 reports. Gather branches on all three, while
// qxfnrm goes on only for a face.
constexpr int kSubtypeBody = 0;
constexpr int kSubtypeFace = 2;
constexpr int kSubtypeEdge = 3;
constexpr int kClassVertex = 5001;
constexpr int kClassEdge = 5002;
constexpr int kDisplayHighlight = 1;
// Limits the hits asked of each ray call. The buffers are sized from the number returned, so
// changing the limit needs no other edit.
constexpr int kMaxRayHits = 50;

// A kernel list made on the way, deleted however the routine ends.
class ListGuard {
 public:
  // 0 stands for no list, so a guard can be declared ahead of the kernel call that fills it and
  // destroyed without effect if that call is not reached.
  explicit ListGuard(int list = 0) : list_(list) {}
  ~ListGuard() { Reset(); }
  void Reset() {
    if (list_ == 0) return;
    // The failure code is not checked because Reset also runs from the destructor, where raising
    // during another error's unwinding would end the program. Zeroing the tag keeps a second Reset
    // from deleting the same list again.
    int ifail = 0;
    KI_delent(&list_, &ifail);
    list_ = 0;
  }
  ListGuard(const ListGuard&) = delete;
  ListGuard& operator=(const ListGuard&) = delete;
  // The kernel calls write a new tag through this address and also read the tag by it. A guard
  // that already holds a list must be Reset before it receives another, or the first tag is
  // overwritten and its list is not deleted.
  int* Out() { return &list_; }
  int Get() const { return list_; }
  // Hands the list out: the guard no longer deletes it.
  int Release() { return std::exchange(list_, 0); }

 private:
  int list_;
};

// The bracket of the host's display batch, closed on every path.
class DisplayBatch {
 public:
  DisplayBatch() { gt30b(&kDisplayHighlight); }
  ~DisplayBatch() { gt30e(); }
  DisplayBatch(const DisplayBatch&) = delete;
  DisplayBatch& operator=(const DisplayBatch&) = delete;
};

// The whole of a kernel integer list.
std::vector<int> ReadIntegers(int list) {
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  CheckKernel(ifail);
  std::vector<int> values(static_cast<size_t>(count));
  if (count == 0) return values;
  // List positions count from 1. An empty list has returned by now, so the kernel is not asked for
  // a range of no members.
  const int first = 1;
  KI_gtinli(&list, &first, &count, values.data(), &ifail);
  CheckKernel(ifail);
  return values;
}

// Takes over the SM array: its tags are copied to the end of the vector and the array is freed, so
// the caller must not use the pointer afterwards.
void TakeArray(int count, tag_t* array, std::vector<tag_t>& into) {
  into.insert(into.end(), array, array + count);
  SM_free(array);
}

int Subtype(tag_t entity) {
  int type = 0, subtype = 0;
  rm515(&entity, &type, &subtype);
  return subtype;
}

// The faces (or edges) each entity reaches, gathered in entity order.
std::vector<tag_t> Gather(const std::vector<int>& entities, bool want_faces) {
  // Duplicates stay in the result: two faces that share an edge both contribute it. GetEntities
  // filters them when it fills the target list.
  std::vector<tag_t> gathered;
  DisplayBatch batch;
  for (const int member : entities) {
    const tag_t entity = static_cast<tag_t>(member);
    gt310(&entity);
    // The subtype is read from the prototype, but the queries below receive the entity itself, so
    // an occurrence is passed on as an occurrence.
    const int subtype = Subtype(Kora::QX::PrototypeOf(entity));
    int count = 0;
    tag_t* array = nullptr;
    if (subtype == kSubtypeBody) {
      if (want_faces) {
        QX_body_ask_faces_sm(entity, &count, &array);
      } else {
        QX_body_ask_edges_sm(entity, &count, &array);
      }
      TakeArray(count, array, gathered);
    } else if (subtype == kSubtypeFace) {
      if (want_faces) {
        const int integer_list = QW_CLASS_int_list;
        // The adjacent faces come back in a kernel integer list, which has to exist before the
        // query fills it. The guard deletes it at the end of this branch, after its members have
        // been copied.
        ListGuard adjacent;
        int ifail = 0;
        KI_crlist(&integer_list, adjacent.Out(), &ifail);
        CheckKernel(ifail);
        QX_face_ask_adjacent_faces(entity, adjacent.Get());
        for (const int face : ReadIntegers(adjacent.Get())) gathered.push_back(static_cast<tag_t>(face));
      } else {
        QX_face_ask_edges_sm(entity, &count, &array);
        TakeArray(count, array, gathered);
      }
    } else if (subtype == kSubtypeEdge && !want_faces) {
      gathered.push_back(entity);
    } else {
      // An edge ends up here when faces are wanted, since only the edge query accepts an edge as
      // its own answer.
      ERROR_internal(__FILE__, __LINE__, want_faces ? "QXGTFA: Error entity of sub type %d\n"
                                                    : "QXGTED: Error entity of sub type %d\n",
                     subtype);
    }
  }
  return gathered;
}

// Appends to two lists the caller has made. The count covers only members newly added to the
// target, so entries that were there before the call are not included.
void GetEntities(const int* entities, const int* target, const int* bodies, int* count, bool want_faces) {
  *count = 0;
  const std::vector<tag_t> gathered = Gather(ReadIntegers(*entities), want_faces);
  if (gathered.empty()) return;

  for (const tag_t member : gathered) {
    // A face of type 0 is left out of the target and the count, but its body is still recorded
    // below.
    if (want_faces && QX_face_ask_type(member) == 0) continue;
    const int value = static_cast<int>(member);
    int position = 0, ifail = 0;
    // Position 0 means the value is not in the list yet. Members appended earlier in this loop are
    // found too, which removes duplicates within one call.
    KI_srchil(target, &value, &position, &ifail);
    CheckKernel(ifail);
    if (position != 0) continue;
    const int append = 0, one = 1;
    KI_ptinli(target, &append, &one, &value, &ifail);
    CheckKernel(ifail);
    ++*count;
  }

  // One body is recorded for each gathered member, duplicates included, so the two lists need not
  // run in parallel. Two block faces with four edges each and one in common gather 8 edges: 7 go
  // into an empty target, 8 bodies into the other list.
  std::vector<int> owners;
  owners.reserve(gathered.size());
  {
    DisplayBatch batch;
    // The loop works on a copy because gt311 gets a writable address. The null tests come after
    // that call, and a null member records NULL_TAG as its body.
    for (tag_t member : gathered) {
      gt311(&member);
      tag_t body = NULL_TAG;
      // For an occurrence the body occurrence; else the body through the kernel.
      if (member != NULL_TAG && Kora::QX::IsOccurrence(member)) {
        ES_solid_ask_body(member, &body);
      } else if (member != NULL_TAG) {
        es7009(&member, &body);
      }
      owners.push_back(static_cast<int>(body));
    }
  }
  const int append = 0, n = static_cast<int>(owners.size());
  int ifail = 0;
  KI_ptinli(bodies, &append, &n, owners.data(), &ifail);
  CheckKernel(ifail);
}

// A call of the older interface made for the face's point and normal: a failure goes to the
// dispatcher, and the evaluation stops when it sets the flag.
bool Failed(int ifail) {
  // A nonzero code counts as a failure only if the dispatcher leaves its flag set. Otherwise the
  // caller carries on with whatever values the call left.
  if (ifail == 0) return false;
  qxerr(&ifail);
  return vkierr.flag != QXERR_FLAG_NONE;
}

// The tags of a kernel tag list; false when reading it failed.
bool TagsOf(int list, std::vector<int>* tags) {
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  if (Failed(ifail)) return false;
  // The count is clamped before it becomes a size, since a negative one would convert to a huge
  // unsigned number.
  tags->assign(static_cast<size_t>(std::max(count, 0)), 0);
  if (count <= 0) return true;
  const int first = 1;
  KI_gttgli(&list, &first, &count, tags->data(), &ifail);
  return !Failed(ifail);
}

// The point of the face that the evaluation starts from: a vertex, else the middle of the first
// edge's curve. `found` is false when the face has no edges; false when a call failed.
bool PointOfBoundary(int kernel_face, double position[3], bool* found) {
  *found = false;
  ListGuard edges;
  int ifail = 0;
  idcoen(&kernel_face, &kClassEdge, edges.Out(), &ifail);
  std::vector<int> edge_tags;
  if (Failed(ifail) || !TagsOf(edges.Get(), &edge_tags)) return false;
  // A face without edges, such as a whole sphere, is a success with nothing found; the caller then
  // keeps the middle of the surface's range.
  if (edge_tags.empty()) return true;
  ListGuard vertices;
  idcoen(&kernel_face, &kClassVertex, vertices.Out(), &ifail);
  std::vector<int> vertex_tags;
  if (Failed(ifail) || !TagsOf(vertices.Get(), &vertex_tags)) return false;
  // A face can have edges but no vertices when its edges are closed rings. The middle of the
  // curve's parameter interval then gives the point: a range of 0 to 6.28 is evaluated at 3.14.
  if (vertex_tags.empty()) {
    const int no_params = 0;
    int curve = 0, curve_type = 0, sense = 0;
    double start[3], end[3];
    ougeef(&edge_tags.front(), &no_params, &curve, &curve_type, start, end, nullptr, &sense, &ifail);
    if (Failed(ifail)) return false;
    double range[2];
    int bound_kinds[2];
    encupa(&curve, range, bound_kinds, &ifail);
    if (Failed(ifail)) return false;
    const double middle = 0.5 * (range[0] + range[1]);
    const int no_derivatives = 0;
    enpopc(&curve, &middle, &no_derivatives, position, &ifail);
    if (Failed(ifail)) return false;
  } else {
    int point = 0;
    idpofv(&vertex_tags.front(), &point, &ifail);
    if (Failed(ifail)) return false;
    outpoi(&point, position, &ifail);
    if (Failed(ifail)) return false;
  }
  *found = true;
  return true;
}

}  // namespace

// The second argument is ignored. Both result lists are appended to, not created or emptied.
void qxgtfa(const int* entities, const int* /*unused*/, const int* faces, const int* bodies, int* count) {
  GetEntities(entities, faces, bodies, count, true);
}

void qxgted(const int* entities, const int* /*unused*/, const int* edges, const int* bodies, int* count) {
  GetEntities(entities, edges, bodies, count, false);
}

// The results are built in local arrays and copied out only at the end, so an early return leaves
// the complete default pair, not a mixture.
void qxfnrm(const tag_t* face, double* point, double* normal) {
  std::fill(point, point + 3, 0.0);
  normal[0] = normal[1] = 0.0;
  normal[2] = 1.0;
  const tag_t entity = *face;
  if (entity == NULL_TAG || Subtype(Kora::QX::PrototypeOf(entity)) != kSubtypeFace) return;
  int kernel_face = 0;
  es7010_occ(&entity, &kernel_face);
  if (kernel_face == 0) return;
  int surface = 0, reversed = 0, ifail = 0;
  idsoff(&kernel_face, &surface, &reversed, &ifail);
  if (Failed(ifail)) return;
  if (QX_face_ask_type(Kora::QX::PrototypeOf(entity)) <= 4000) return;

  // A failed call leaves the origin and (0, 0, 1).
  double ranges[4];
  int bound_kinds[4];
  ensupa(&surface, ranges, bound_kinds, &ifail);
  if (Failed(ifail)) return;
  // Ranges of 0 to 2 and 0 to 10 give (1, 5). On a trimmed face this middle can lie outside the
  // boundary, so a boundary point replaces it when there is one.
  double uv[2] = {0.5 * (ranges[0] + ranges[1]), 0.5 * (ranges[2] + ranges[3])};
  double on_boundary[3];
  bool on_face = false;
  if (!PointOfBoundary(kernel_face, on_boundary, &on_face)) return;
  if (on_face) {
    // Turns the boundary point into surface parameters. The point is still in kernel units here,
    // as the surface is; scaling waits until after the evaluation.
    enpaps(&surface, on_boundary, uv, &ifail);
    if (Failed(ifail)) return;
  }
  const int no_derivatives = 0, want_normal = 1;
  double position[3], direction[3];
  enpops(&surface, &uv[0], &uv[1], &no_derivatives, &no_derivatives, &want_normal, position, direction, &ifail);
  if (Failed(ifail)) return;

  // The evaluated normal belongs to the surface, so it is turned round when the face uses the
  // surface in the opposite sense.
  if (reversed == 1) {
    for (double& d : direction) d = -d;
  }
  double to_model = 1.0;
  qxsfac_read_qgqk(&to_model, nullptr);
  // Scaling precedes the occurrence transform, whose translation is in model units. The direction
  // carries no length unit and is only normalised.
  for (double& p : position) p *= to_model;
  double length = 0.0;
  vunt3(direction, direction, &length);
  if (Kora::QX::IsOccurrence(entity)) {
    OCC_transform_point(entity, position, point);
    OCC_transform_direction(entity, direction, normal);
  } else {
    std::copy(position, position + 3, point);
    std::copy(direction, direction + 3, normal);
  }
}

void qxryfrtg(const tag_t* body, const double* origin, const double* direction, int* faces, int* points,
              int* count) {
  *faces = 0;
  *points = 0;
  *count = 0;
  const tag_t entity = *body;
  const int tag_list = QW_CLASS_tag_list, real_list = QW_CLASS_real_list, append = 0, one = 1;
  int ifail = 0;
  ListGuard bodies;
  KI_crlist(&tag_list, bodies.Out(), &ifail);
  CheckKernel(ifail);
  int kernel_body = 0;
  es7010_occ(&entity, &kernel_body);
  KI_pttgli(bodies.Out(), &append, &one, &kernel_body, &ifail);
  CheckKernel(ifail);
  double to_model = 1.0, to_kernel = 1.0;
  qxsfac_read_qgqk(&to_model, &to_kernel);

  const bool occurrence = Kora::QX::IsOccurrence(entity);
  // The second guard holds a transform, which KI_delent deletes like a list. For a body that is no
  // occurrence both stay 0, and the ray call gets 0 as its transform list.
  ListGuard transforms, placement;
  if (occurrence) {
    double matrix[16];
    OCC_ask_transform_of_occurrence(entity, matrix);
    // Elements 3, 7 and 11 are the translation, the only part of the matrix with a length unit.
    // With a factor of 0.001 a shift of 250 becomes 0.25.
    for (const int k : {3, 7, 11}) matrix[k] *= to_kernel;
    KI_cretfm(matrix, placement.Out(), &ifail);
    CheckKernel(ifail);
    KI_crlist(&tag_list, transforms.Out(), &ifail);
    CheckKernel(ifail);
    KI_pttgli(transforms.Out(), &append, &one, placement.Out(), &ifail);
    CheckKernel(ifail);
  }

  // Designing in context, the ray is taken back into the work part through the picked occurrence.
  const bool in_context = CONTEXT_ask_in_context();
  const tag_t picked = in_context ? CONTEXT_ask_work_occ() : NULL_TAG;
  double from[3], along[3];
  // An occurrence is placed by its transform, so the ray stays as given. Otherwise, in context,
  // the ray is moved instead of the body.
  if (!in_context || occurrence) {
    std::copy(origin, origin + 3, from);
    std::copy(direction, direction + 3, along);
  } else {
    OCC_untransform_point(picked, origin, from);
    OCC_untransform_direction(picked, direction, along);
  }
  for (double& c : from) c *= to_kernel;

  int n = 0;
  ListGuard hit_faces, hit_points;
  const int max_hits = kMaxRayHits;
  const int transform_list = transforms.Get();
  KI_rayfir(bodies.Out(), &transform_list, from, along, &max_hits, &n, hit_faces.Out(), hit_points.Out(), &ifail);
  CheckKernel(ifail);
  if (n == 0) {
    // The ray is fired backwards only when nothing was hit forwards, so the hits of one call share
    // a direction. The first result lists are deleted before their tags are overwritten.
    hit_faces.Reset();
    hit_points.Reset();
    for (double& c : along) c = -c;
    KI_rayfir(bodies.Out(), &transform_list, from, along, &max_hits, &n, hit_faces.Out(), hit_points.Out(), &ifail);
    CheckKernel(ifail);
    if (n == 0) return;
  }

  std::vector<double> hits(static_cast<size_t>(3 * n));
  const int first = 1, n_values = 3 * n;
  KI_gtrlli(hit_points.Out(), &first, &n_values, hits.data(), &ifail);
  CheckKernel(ifail);
  for (int i = 0; i < n; ++i) {
    double* p = &hits[static_cast<size_t>(3 * i)];
    // Each hit is three consecutive values. They are scaled first, then moved by the same
    // occurrence that placed the body or took the ray back.
    for (int k = 0; k < 3; ++k) p[k] *= to_model;
    double moved[3];
    if (occurrence) {
      OCC_transform_point(entity, p, moved);
      std::copy(moved, moved + 3, p);
    } else if (in_context) {
      OCC_transform_point(picked, p, moved);
      std::copy(moved, moved + 3, p);
    }
  }
  // The scaled and moved points need a list of their own; the kernel's is deleted by its guard.
  // The outputs are set after the last check, so an error raised before then leaves them 0.
  ListGuard out_points;
  KI_crlist(&real_list, out_points.Out(), &ifail);
  CheckKernel(ifail);
  KI_ptrlli(out_points.Out(), &append, &n_values, hits.data(), &ifail);
  CheckKernel(ifail);
  *faces = hit_faces.Release();
  *points = out_points.Release();
  *count = n;
}
