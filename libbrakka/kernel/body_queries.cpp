// Body queries: boxes of bodies, faces and edges, body types, faces and edges as legacy lists,
// faces picked by a ray over bodies with their distances, and faces of one body pierced by a ray.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/modl_math.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <gemkor/qwp_checksum.h>
#include <kernel/occurrences.h>
#include <kora/checksum_stream.h>
#include <kora/dmv_facet.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/es_shadow.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/sx_view.h>
#include <kora/tag.h>
#include <kora/timer.h>
#include <kora/vec3.h>
#include <kora/view.h>
#include <qx_body_cycle.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::QX;

// The tags go into a new integer list that is then concatenated onto the caller's list (which
// takes its values and deletes it); a list the concatenation refuses is deleted here.
void AppendAsNewList(int list, int count, const tag_t* tags) {
  // With nothing to add, no kernel list is made and the caller's list stays as it was.
  if (count <= 0) return;
  int sub = 0, ifail = 0;
  const int int_list = QW_CLASS_int_list;
  KI_crlist(&int_list, &sub, &ifail);
  CheckKernel(ifail);
  // CheckKernel leaves the function by an exception, so between here and the Release the guard is
  // what deletes the new list.
  KernelEntityGuard guard(sub);
  std::vector<int> values(tags, tags + count);
  const int first = 1;
  KI_ptinli(&sub, &first, &count, values.data(), &ifail);
  CheckKernel(ifail);
  KI_cclist(&list, &sub, &ifail);
  CheckKernel(ifail);
  guard.Release();
}

// An SM array of host tags, freed when it goes out of scope.
struct SmTags {
  tag_t* tags = nullptr;
  // The deleted copy constructor below suppresses the implicit default one, so it has to be asked
  // for.
  SmTags() = default;
  // A copy would hold the same pointer and free the array a second time.
  SmTags(const SmTags&) = delete;
  SmTags& operator=(const SmTags&) = delete;
  ~SmTags() { SM_free(tags); }
};

// The kernel's pick results, freed when they go out of scope.
struct PickResults {
  QW_BODY_pick_topols_r_s results;
  PickResults() = default;
  // Copying is barred for the same reason as in SmTags: two holders would free the same results.
  PickResults(const PickResults&) = delete;
  PickResults& operator=(const PickResults&) = delete;
  ~PickResults() { QW_BODY_pick_topols_r_f(&results); }
};

// A solid body of subtype 0 (an occurrence through its prototype).
bool IsSolidBody(tag_t tag) {
  const tag_t prototype = PrototypeOf(tag);
  if (!ES_solid_is_a_body(prototype)) return false;
  const auto* entity = dynamic_cast<const Kora::RM_entity*>(TAG_ask_pointer_of_tag(prototype));
  // A tag whose object is not an RM_entity is refused here, whereas SubtypeOf answers 0 for it.
  return entity != nullptr && entity->askEntitySubtype() == 0;
}

}  // namespace

// Gives the box in model units. The kernel box is placed first, for an occurrence, and scaled
// last, because TransformKernelBox works on values still in kernel units.
void QX_body_ask_box(tag_t body, double box[6]) {
  int qg_body = 0;
  es7010_occ(&body, &qg_body);
  int ifail = 0;
  KI_enbxen(&qg_body, box, &ifail);
  CheckKernel(ifail);
  if (IsOccurrence(body)) TransformKernelBox(body, box);
  const ScaleFactors f = FactorsOf(body);
  for (int i = 0; i < 6; ++i) box[i] *= f.to_model;
}

// The first three values are one corner and the last three the opposite one, so a box of 0, 0, 0,
// 2, 4, 6 has its centre at 1, 2, 3.
void qxbxcn(const tag_t* body, double* centre) {
  double box[6];
  QX_body_ask_box(*body, box);
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (box[i] + box[i + 3]);
}

// Kind 0 is a body, 2 a face and 3 an edge. Any other kind, 1 included, is an internal error and
// leaves box unfilled.
void QX_ask_box_of_solid(tag_t tag, int kind, double box[6]) {
  switch (kind) {
    case 0:
      QX_body_ask_box(tag, box);
      return;
    case 2:
      QX_face_ask_box(tag, box);
      return;
    case 3:
      QX_edge_ask_box(tag, box);
      return;
    default:
      ERROR_internal(__FILE__, __LINE__, "Invalid object for boxing function.");
  }
}

// The type is the kernel's own code, passed on without translation.
int QX_body_ask_type(tag_t body) {
  int qg_body = 0;
  es7010_occ(&body, &qg_body);
  int type = 0, ifail = 0;
  KI_enbyty(&qg_body, &type, &ifail);
  CheckKernel(ifail);
  return type;
}

void qx_ftn_body_ask_type(const tag_t* body, int* type) { *type = QX_body_ask_type(*body); }

// Adds to the end of the caller's list, keeping what is already in it. The array of tags is freed
// by its holder even when the append throws.
void QX_body_ask_faces(tag_t body, int list) {
  int count = 0;
  SmTags faces;
  QX_body_ask_faces_sm(body, &count, &faces.tags);
  AppendAsNewList(list, count, faces.tags);
}

void QX_body_ask_edges(tag_t body, int list) {
  int count = 0;
  SmTags edges;
  QX_body_ask_edges_sm(body, &count, &edges.tags);
  AppendAsNewList(list, count, edges.tags);
}

// Tests all input before it touches the output or creates a transform, then makes one pick over
// all bodies. Face i and distance i of the output belong to the same hit, in the order the kernel
// gives the hits.
void QX_BODY_pick_topols(const std::vector<tag_t>& bodies, const Kora::Math::Point3& origin,
                         const Kora::Math::Vector3& direction, const Kora::QX_BODY_pick_topols_options_t& /*options*/,
                         Kora::QX_BODY_pick_topols_output_t& output) {
  if (bodies.empty()) ERROR_raise(__FILE__, __LINE__, 690025, "Missing bodies");
  const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // The test comes before the division by length further down, which a zero vector would break.
  if (length <= 1e-10) ERROR_raise(__FILE__, __LINE__, 670333, "Invalid ray direction");
  for (tag_t body : bodies) {
    if (body == NULL_TAG) {
      ERROR_raise(__FILE__, __LINE__, 670001, "Incorrect inputs. Unexpected NULLTAG encountered in bodies");
    }
    if (!IsSolidBody(body)) {
      ERROR_raise(__FILE__, __LINE__, 670001, "Incorrect inputs. Unexpected type %s encountered in bodies",
                  OM_ask_debug_object_name_of_tag(body).c_str());
    }
  }
  // The scale factors are later taken from the first body alone and applied to the ray and to
  // every hit, which is right only when all bodies share its units.
  const int units = PART_ask_units(PART_ask_part_of_object(bodies[0]));
  for (tag_t body : bodies) {
    if (PART_ask_units(PART_ask_part_of_object(body)) != units) {
      ERROR_raise(__FILE__, __LINE__, 720022, "All inputs must have same units");
    }
  }
  // These three vectors run in parallel: entry i of each belongs to the same body, and the index
  // in a hit selects from hosts by that position.
  std::vector<tag_t> hosts;
  std::vector<int> kernel_bodies;
  std::vector<int> transforms;
  // Holds a pointer, so it sees transforms added after it was made. It is declared after the
  // vector and is therefore destroyed before it, on a normal return as well as when a later kernel
  // call throws.
  struct Cleanup {
    std::vector<int>* transforms;
    ~Cleanup() {
      for (int t : *transforms) {
        if (t != 0) QW_ENTITY_delete(1, &t);
      }
    }
  } cleanup{&transforms};
  for (tag_t body : bodies) {
    const int qg_body = ES_solid_ask_gemkor_tag(PrototypeOf(body));
    // A body without a kernel tag is left out of all three vectors at once, which keeps their
    // positions in step.
    if (qg_body == 0) continue;
    int transform = 0;
    if (IsOccurrence(body)) {
      QW_TRANSF_sf_s sf;
      double m[16];
      PlacementOf(body, m);
      // The sixteen values are laid out row by row: m[7] goes to row 1, column 3.
      for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = m[i];
      CheckKernel(QW_TRANSF_create(&sf, &transform));
    }
    hosts.push_back(body);
    kernel_bodies.push_back(qg_body);
    // A body that is not an occurrence keeps 0 here, which stands for no transform and is skipped
    // by the cleanup.
    transforms.push_back(transform);
  }
  const ScaleFactors f = FactorsOf(bodies[0]);
  // The origin is a place and has to be in kernel units; the direction is only divided by its
  // length, since a unit vector has no units to convert.
  const QW_VECTOR_s ray_origin{{origin.x * f.to_kernel, origin.y * f.to_kernel, origin.z * f.to_kernel}};
  const QW_VECTOR_s ray_direction{{direction.x / length, direction.y / length, direction.z / length}};
  QW_BODY_pick_topols_o_s pick_options;
  // The limit on returned faces is the sum over the bodies: 6 faces and 10 faces give 16. The null
  // array in the call below asks for the count alone.
  pick_options.max_faces = 0;
  for (int b : kernel_bodies) {
    int n = 0;
    CheckKernel(QW_BODY_ask_faces(b, &n, nullptr));
    pick_options.max_faces += n;
  }
  // The old content goes before the pick, so when the pick throws the caller finds both vectors
  // empty.
  output.faces.clear();
  output.distances.clear();
  PickResults picked;
  QW_BODY_pick_topols_r_s& results = picked.results;
  CheckKernel(QW_BODY_pick_topols(static_cast<int>(kernel_bodies.size()), kernel_bodies.data(), transforms.data(),
                                  &ray_origin, &ray_direction, &pick_options, &results));
  for (int i = 0; i < results.n_faces; ++i) {
    const QW_BODY_picked_face_s& hit = results.faces[i];
    // The kernel names the face of the prototype body; the host body at the hit's index tells
    // which occurrence was struck and so which host face to report.
    output.faces.push_back(SolidOccOfKernelTag(hit.face, hosts[static_cast<size_t>(hit.index)]));
    double d2 = 0.0;
    const double o[3] = {origin.x, origin.y, origin.z};
    for (int k = 0; k < 3; ++k) {
      // The hit is brought back to model units before the caller's origin is taken off. With
      // to_model 1000, a coordinate of 0.05 becomes 50, and an origin at 10 leaves 40.
      const double c = hit.position.coord[k] * f.to_model - o[k];
      d2 += c * c;
    }
    output.distances.push_back(std::sqrt(d2));
  }
}

// Unlike the pick above, this one takes a single body, gives no distances and turns a failed pick
// into an empty answer. The array in faces is allocated with SM_alloc and passes to the caller; it
// is null whenever the count is 0.
void QX_body_ask_faces_pierced_by_ray(tag_t body, const double* origin, const double* direction, int* count,
                                      tag_t** faces) {
  *count = 0;
  *faces = nullptr;
  const int qg_body = QX_ask_ptag_of_qk_eid(body);
  const ScaleFactors f = FactorsOf(body);
  double ray_origin[3], ray_direction[3];
  for (int i = 0; i < 3; ++i) {
    ray_origin[i] = origin[i] * f.to_kernel;
    // Scaling the direction changes its length but not where it points, and VEC3_unitize below
    // takes the length out again.
    ray_direction[i] = direction[i] * f.to_kernel;
  }
  const bool occurrence = IsOccurrence(body);
  double placement[16];
  // The matrix is filled only for an occurrence, and the transform further down is made from it
  // under the same condition.
  if (occurrence) PlacementOf(body, placement);

  int n_hosts = 0;
  SmTags host_faces;
  QX_body_ask_faces_sm(body, &n_hosts, &host_faces.tags);
  const tag_t* hosts = host_faces.tags;
  if (n_hosts == 0) return;
  std::vector<int> kernel_faces;
  // Built in the same order as hosts, so the position of a kernel face here is the position of its
  // host face there.
  for (int i = 0; i < n_hosts; ++i) kernel_faces.push_back(ES_solid_ask_gemkor_tag(PrototypeOf(hosts[i])));

  // Starts empty and takes over the transform once it exists. It stays in scope until the function
  // ends, so the transform outlives the pick that uses it.
  KernelEntityGuard transform;
  if (occurrence) {
    int t = 0, ifail = 0;
    KI_cretfm(placement, &t, &ifail);
    CheckKernel(ifail);
    transform.Reset(t);
  }
  QW_VECTOR_s unit;
  VEC3_unitize(ray_direction, 1e-10, nullptr, unit.coord);
  const QW_VECTOR_s at{{ray_origin[0], ray_origin[1], ray_origin[2]}};
  QW_BODY_pick_topols_o_s options;
  options.max_faces = n_hosts;
  // The guard lends the tag and remains its owner.
  const int transforms[1] = {transform.Get()};
  PickResults picked;
  QW_BODY_pick_topols_r_s& results = picked.results;
  try {
    // A body that is not an occurrence is passed with no transform array at all, where the pick
    // over several bodies passes an array of zeros.
    CheckKernel(QW_BODY_pick_topols(1, &qg_body, occurrence ? transforms : nullptr, &at, &unit, &options, &results));
  } catch (Kora::Error::Exception& error) {
    // A pick the kernel cannot make pierces nothing.
    error.AddSourcePlace(__FILE__, __LINE__);
    // The outputs still hold the 0 and null set at the start, so the caller sees the same answer
    // as for a ray that misses.
    return;
  }
  if (results.n_faces == 0) return;
  *faces = static_cast<tag_t*>(SM_alloc(static_cast<size_t>(results.n_faces) * sizeof(tag_t)));
  int found_count = 0;
  for (int i = 0; i < results.n_faces; ++i) {
    // Translates each hit by its position among the kernel faces. A hit on a face that is not
    // among them is dropped, so found_count can end below n_faces.
    const auto at_face = std::find(kernel_faces.begin(), kernel_faces.end(), results.faces[i].face);
    if (at_face != kernel_faces.end()) (*faces)[found_count++] = hosts[at_face - kernel_faces.begin()];
  }
  *count = found_count;
  // With checking on, a dropped hit is an assertion. The array is freed and the outputs reset
  // first, so that they do not point at freed memory when control leaves here. With checking off,
  // the faces that were found are returned.
  if (MACH__checking_level != 0 && found_count != results.n_faces) {
    SM_free(*faces);
    *faces = nullptr;
    *count = 0;
    ERROR_assertion_failed(__FILE__, __LINE__, "found_count == *num_faces");
  }
  // When every hit was dropped the array is freed, which keeps the rule that a count of 0 goes
  // with a null pointer.
  if (found_count == 0) {
    SM_free(*faces);
    *faces = nullptr;
  }
}

bool QX_BODY_is_self_intersecting(int body) { return Kora::ModlMath::QwBodyIsSelfIntersecting(body); }

// ---- Checksums ---------------------------------------------------------------------------------

namespace {

using Kora::Topology::Checksum::Options;
using Kora::Topology::Checksum::State;

// Raised when one body of a list has no checksum. Of the errors that end in the catch blocks of
// BodyChecksum and QX_BODY_get_checksum and are not rethrown, it is the one that is reported.
constexpr int kBodyChecksumFailed = 3850008;

// The checksum depends on the order in which entities enter the stream, so they are ordered by sub
// file id and not by the order in which they were asked or given.
void SortBySubFile(std::vector<tag_t>& tags) {
  std::sort(tags.begin(), tags.end(),
            [](tag_t a, tag_t b) { return TAG_ask_sub_file_id_of_tag(a) < TAG_ask_sub_file_id_of_tag(b); });
}

// A face that is one half of a closed surface split by a single ring edge.
bool IsSplitRingFace(int face) {
  // Both faces must have exactly one edge and be each other's only neighbour over it, as when a
  // sphere is cut into two caps by one circle. Each count is tested before the next query, so
  // adjacent[0] exists when it is read.
  std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(face, n, a); });
  if (edges.size() != 1) return false;
  std::vector<int> adjacent = KernelList([&](int* n, int** a) { return QW_FACE_ask_faces_adjacent(face, n, a); });
  if (adjacent.size() != 1) return false;
  if (KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(adjacent[0], n, a); }).size() != 1) return false;
  int surf = 0, other = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  CheckKernel(QW_FACE_ask_surf(adjacent[0], &other));
  // Compares the tags of the surfaces, so two separate surfaces of equal shape do not count as
  // one.
  return surf == other;
}

// Every edge goes into all; those whose ends are not open go into closed as well. So closed is a
// subset of all, on which EntityChecksum's two passes rely.
void EdgeLists(const std::vector<tag_t>& edges, std::vector<int>& all, std::vector<int>& closed) {
  for (tag_t e : edges) {
    const int k = ES_solid_ask_gemkor_tag(e);
    all.push_back(k);
    QW_EDGE_type_s type{};
    CheckKernel(QW_EDGE_ask_type(k, &type));
    if (type.ends != QW_EDGE_type_open_c) closed.push_back(k);
  }
}

std::vector<int> FaceList(const std::vector<tag_t>& faces) {
  std::vector<int> out;
  for (tag_t f : faces) {
    const int k = ES_solid_ask_gemkor_tag(f);
    // Split ring faces get no entry in the checksum; the other faces keep the order they came in.
    if (!IsSplitRingFace(k)) out.push_back(k);
  }
  return out;
}

// Runs one entity's part of a checksum with the traceback off; a failure is reported when it
// is the kernel's or the checksum's own and then dismissed, unless it must go on, in which case
// it goes on once the traceback is back as it was.
template <class F>
void OneEntity(F&& body) {
  const bool traceback = ERROR_set_traceback(false);
  std::unique_ptr<Kora::Error::Exception> pending;
  try {
    body();
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    if (error.ShouldRethrow()) {
      // The caught exception ends with this block, so a copy is kept to be rethrown after the
      // traceback has been restored.
      pending = error.Clone();
    } else if (KI_is_gemkor_error(error.askCode()) || error.askCode() == QWP_ERR_CHECKSUM_BAD_TOPOL) {
      error.Report();
    }
  }
  ERROR_set_traceback(traceback);
  if (pending) pending->Rethrow();
}

// Works in two passes over kernel entities, keeping each checksum as an attribute on the entity so
// that a later call can read it back. The pass over second only prepares checksums and state; the
// pass over list is what writes to the stream.
void EntityChecksum(const std::vector<int>& list, const std::vector<int>& second, State& state,
                    Kora::OM::ChecksumStream& stream) {
  const int attdef = Kora::CM::StateTracker::EstablishStateAttributeDefinition();
  auto host_of = [](int entity) {
    unsigned int host = NULL_TAG;
    qxlook(&entity, &host);
    return host;
  };
  // Answers 0 when the entity carries no checksum yet, and both passes take 0 as the sign to
  // compute one.
  auto cached = [&](int entity) {
    int attrib = 0;
    CheckKernel(QW_ENTITY_ask_first_attrib(entity, attdef, &attrib));
    return attrib;
  };
  auto store = [&](int entity, const std::string& text) {
    int attrib = 0;
    CheckKernel(QW_ATTRIB_create_empty(entity, attdef, &attrib));
    QX_ATT_set_checksum(attrib, text);
  };
  // This pass has to come first. A closed edge is in both lists; its checksum is computed here
  // with these options and stored, and the next pass then finds it. In the other order the next
  // pass would store one made with different options, and this pass would skip the edge.
  for (int entity : second) {
    OneEntity([&] {
      // An entity that already carries a checksum needs nothing here; its text enters the state
      // when the next pass reads it.
      if (host_of(entity) == NULL_TAG || cached(entity) != 0) return;
      const std::string text = QWP_TOPOL_checksum(entity, stream.askOptions(), Options(0, false, false, false), state);
      store(entity, text);
      state.AddState(entity, text);
    });
  }
  // Each entity adds its checksum text followed by the sub file id of its host object. One without
  // a host object adds nothing, and neither does one whose computation fails with an error
  // OneEntity dismisses.
  for (int entity : list) {
    OneEntity([&] {
      const tag_t host = host_of(entity);
      if (host == NULL_TAG) return;
      const int attrib = cached(entity);
      if (attrib != 0) {
        const std::string text = QX_ATT_get_checksum(attrib);
        // A text that is read back was not computed in this run, so the state has to be told of it
        // here.
        state.AddState(entity, text);
        stream.Write(text);
        // The same two items are written in the same order as in the computing branch, so the
        // stream has the same form whether or not the checksum was stored before.
        stream.Write(TAG_ask_sub_file_id_of_tag(host));
        return;
      }
      const std::string text = QWP_TOPOL_checksum(entity, stream.askOptions(), Options(0, true, false, true), state);
      stream.Write(text);
      stream.Write(TAG_ask_sub_file_id_of_tag(host));
      store(entity, text);
    });
  }
}

// Moves an array from one of the asking functions into a vector and frees the original, so callers
// have nothing to release.
std::vector<tag_t> Taken(void (*ask)(tag_t, int*, tag_t**), tag_t body) {
  int n = 0;
  tag_t* tags = nullptr;
  ask(body, &n, &tags);
  std::vector<tag_t> out(tags, tags + n);
  SM_free(tags);
  return out;
}

// Adds one body to the stream, edges before faces, with a state of its own so that nothing carries
// over from other bodies. False means the stream may already hold part of the body, so the caller
// must not take a checksum from it.
bool BodyChecksum(tag_t body, Kora::OM::ChecksumStream& stream) {
  try {
    State state;
    std::vector<tag_t> edges = Taken(QX_body_ask_edges_sm, body);
    SortBySubFile(edges);
    std::vector<int> all, closed;
    EdgeLists(edges, all, closed);
    EntityChecksum(all, closed, state, stream);
    std::vector<tag_t> faces = Taken(QX_body_ask_faces_sm, body);
    SortBySubFile(faces);
    // Faces have no preparing pass, so the second list is empty. They use the same state as the
    // edges, which must have been handled by now.
    EntityChecksum(FaceList(faces), {}, state, stream);
    return true;
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    if (error.ShouldRethrow()) throw;
    if (error.askCode() == kBodyChecksumFailed) error.Report();
    return false;
  }
}

}  // namespace

// Gives one checksum over loose edges, loose faces and whole bodies, in that order whatever the
// order of the tags. Tags of other kinds are passed over without an error.
std::string QX_BODY_get_checksum(const std::vector<tag_t>& tags) {
  try {
    std::vector<tag_t> edges, faces, bodies;
    for (tag_t t : tags) {
      if (ES_solid_is_a_edge(t)) {
        edges.push_back(t);
      } else if (ES_solid_is_a_face(t)) {
        faces.push_back(t);
      } else if (ES_solid_is_a_body(t)) {
        bodies.push_back(t);
      }
    }
    SortBySubFile(edges);
    SortBySubFile(faces);
    SortBySubFile(bodies);
    Kora::OM::ChecksumStream stream(Kora::OM::ChecksumStreamOptions(2, 6));
    // Shared by the loose edges and faces only; BodyChecksum makes a new one for each body.
    State state;
    std::vector<int> all, closed;
    EdgeLists(edges, all, closed);
    EntityChecksum(all, closed, state, stream);
    EntityChecksum(FaceList(faces), {}, state, stream);
    for (tag_t body : bodies) {
      // One failed body voids the whole result: the error raised here is caught below, reported
      // there and answered as the empty text.
      if (!BodyChecksum(body, stream)) {
        ERROR_raise(__FILE__, __LINE__, kBodyChecksumFailed, "%s", ERROR_decode(kBodyChecksumFailed).c_str());
      }
    }
    return stream.GetChecksum().ToString();
  } catch (const std::exception& error) {
    // No checksum is answered as the empty text; only what must go on goes on.
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    if (severe.ShouldRethrow()) severe.Rethrow();
    if (severe.askCode() == kBodyChecksumFailed) severe.Report();
    return std::string();
  }
}

// Uses the same stream options as the form for several tags, so a list holding just this body
// gives the same text.
std::string QX_BODY_get_checksum(tag_t body) {
  Kora::OM::ChecksumStream stream(Kora::OM::ChecksumStreamOptions(2, 6));
  return BodyChecksum(body, stream) ? stream.GetChecksum().ToString() : std::string();
}

// ---- Body walk ---------------------------------------------------------------------------------

namespace Kora::Part {

// A null shadow is kept as part 0, which MapOccurrence takes to mean that real occurrences are
// wanted.
PartCycleStrategy::PartCycleStrategy(const Kora::OCC_shadow_part* shadow)
    : shadow_part_(shadow != nullptr ? shadow->AskShadowPartTag() : 0) {}

// The tag is first brought back to the real occurrence, so a shadow occurrence is accepted too,
// and only then looked up in the shadow part. A body that is not an occurrence comes back
// unchanged.
tag_t PartCycleStrategy::MapOccurrence(tag_t tag) const {
  if (!OCC_is_occurrence(tag)) return tag;
  const tag_t real = OCC_ask_real_occurrence(tag);
  return shadow_part_ != 0 ? OCC_ask_shadow_occurrence(shadow_part_, real) : real;
}

// The test for 0 covers a mapping that found no occurrence, so it must be applied to the mapped
// tag. It also keeps 0 from reaching RM_is_hidden.
bool PartCycleStrategy::SkipBodyOccurrence(tag_t tag) const { return tag == 0 || RM_is_hidden(tag); }

namespace {

// The needed components of a section line are asked for only to know that there is one.
bool HasNeededComponents(tag_t parent_view, tag_t sxline) {
  int count = 0;
  tag_t* components = nullptr;
  tag_t* occurrences = nullptr;
  SX__find_needed_components(parent_view, sxline, false, &count, &components, &occurrences);
  SM_free(components);
  SM_free(occurrences);
  // The arrays have been freed by now, and the answer rests on the count alone.
  return count >= 1;
}

// Older section member views over a facet view need the bodies their section hides.
bool ViewNeedsHiddenBodies(tag_t view) {
  // The limit is inclusive: a view of version 82 can still need hidden bodies, one of version 83
  // cannot.
  constexpr int kLastVersionNeedingHiddenBodies = 82;
  if (!VIEW_is_drafting_member(view) || VIEW_GetViewVersion(view) > kLastVersionNeedingHiddenBodies) return false;
  if (!SX_is_sxview(view)) return false;
  const tag_t sxline = SX_ask_sxline_of_sxview(view);
  if (sxline == NULL_TAG) return false;
  const tag_t parent = SX_ask_parent_view_of_sxline(sxline);
  // The search for components is placed last, so it runs only when the two conditions before it
  // hold.
  return VIEW_ask_facet_view(parent) && DMV_facet_ask_load_DMV_facet_rep_solid_on_update() &&
         HasNeededComponents(parent, sxline);
}

}  // namespace

// View 0 means no view: the members keep their defaults and neither the shadow nor the section
// line is looked up.
ViewCycleStrategy::ViewCycleStrategy(tag_t view) : view_(view) {
  if (view == 0) return;
  const tag_t shadow = ES_SHADOW_ask_shadow_for_view(view);
  part_ =
      PartCycleStrategy(Kora::OM::TagToTypedPointer<Kora::OCC_shadow_part>(shadow, Kora::OCC_shadow_part::ThisClassId));
  needs_hidden_bodies_ = ViewNeedsHiddenBodies(view);
}

bool ViewCycleStrategy::SkipBodyOccurrence(tag_t tag) const {
  // Differs from the part strategy in one case: a hidden body is kept when the view needs it. The
  // tag 0 is skipped either way.
  return tag == 0 || (!needs_hidden_bodies_ && RM_is_hidden(tag));
}

}  // namespace Kora::Part

namespace {

// An object that is not an RM_entity counts as subtype 0, so SourceTest does not refuse it on that
// ground.
int SubtypeOf(tag_t tag) {
  const auto* entity = dynamic_cast<const Kora::RM_entity*>(TAG_ask_pointer_of_tag(tag));
  return entity != nullptr ? entity->askEntitySubtype() : 0;
}

// A promoted body the walks pass over: one that stands for nothing they could show.
bool IsPassedOverPromotion(tag_t body) {
  // The three tests on promotions are reached only for a promoted body; an ordinary body is never
  // passed over here.
  return RM_ask_promoted_state(body) &&
         (PROM_is_object_bare(body) || PROM_is_object_homeless(body) || PROM_is_object_floating(body));
}

// The body's promotion source (the body itself unless it is a promotion) must be loaded; without
// the include flag it must be a body of subtype 0.
bool SourceTest(tag_t body, bool include) {
  const tag_t source = PROM_ask_source_of_pto(body);
  // The loaded test comes before SubtypeOf, which needs the object behind the tag.
  if (source == NULL_TAG || !TAG_ask_tag_loaded(source)) return false;
  return include || SubtypeOf(source) == 0;
}

// An occurrence lives while its prototype does.
bool IsAlive(tag_t tag) { return RM_ask_alive_state(PrototypeOf(tag)); }

std::vector<tag_t> BodiesOfPart(tag_t part) {
  std::vector<tag_t> bodies;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    const tag_t tag = object->askTag();
    if (ES_solid_is_a_body(tag)) bodies.push_back(tag);
  }
  // Sorting by tag gives the walk a fixed order. The list is also complete before the first visit,
  // so a visitor does not disturb the loop over the part's objects.
  std::sort(bodies.begin(), bodies.end());
  return bodies;
}

// Reports the occurrence of the body in the part occurrence, as the strategy names it; true when
// the visitor asks the walk to stop.
bool VisitOccurrence(tag_t part_occ, tag_t body, bool include, QX_body_visit_fn visit, void* data,
                     const Kora::Part::IBodyCycleStrategy& strategy) {
  const tag_t body_occ = OCC_find_occurrence(part_occ, body, true);
  // False tells the walk to go on, so it serves both for a body that is passed over and for a
  // visitor that did not ask to stop.
  if (body_occ == NULL_TAG || !SourceTest(body, include) || !IsAlive(body_occ)) return false;
  const tag_t mapped = strategy.MapOccurrence(body_occ);
  // The strategy judges the mapped occurrence, the one the visitor would get, and not the one
  // found in the tree.
  if (strategy.SkipBodyOccurrence(mapped)) return false;
  return visit(mapped, 70, 0, data);
}

}  // namespace

// Visits first the part's own bodies and then, if the strategy allows, the occurrences of other
// parts' bodies in this part. A visitor that answers true ends the whole walk, not just the
// current loop.
void QX_for_all_bodies_in_part(tag_t part, bool include, QX_body_visit_fn visit, void* data,
                               const Kora::Part::IBodyCycleStrategy& strategy) {
  if (part == NULL_TAG || !PART_is_part(part)) return;
  const tag_t occ_part = PART_ask_occ_part_of_part(part);
  // Without a loaded occurrence part there is no root. The part's ordinary bodies are still
  // visited then, but its promotions and all bodies of other parts are left out.
  const tag_t root =
      occ_part != NULL_TAG && TAG_ask_tag_loaded(occ_part) ? OCC_ask_root_of_occ_part(occ_part) : NULL_TAG;
  for (tag_t body : BodiesOfPart(part)) {
    if (RM_ask_promoted_state(body)) {
      // A promotion is shown through its occurrence in the part's own tree.
      if (root == NULL_TAG || IsPassedOverPromotion(body)) continue;
      if (VisitOccurrence(root, body, include, visit, data, strategy)) return;
      continue;
    }
    // An own body is handed over as itself, without asking the strategy, so a hidden one is
    // visited too. The visit stands last in the condition because it must run only for a body that
    // passed the tests.
    if (SourceTest(body, include) && RM_ask_alive_state(body) && visit(body, 70, 0, data)) return;
  }
  if (root == NULL_TAG || !strategy.LookIntoOtherParts()) return;
  for (tag_t other : PART_ask_parts()) {
    if (other == part) continue;
    const std::vector<tag_t> bodies = BodiesOfPart(other);
    const tag_t other_occ_part = PART_ask_occ_part_of_part(other);
    // A part without bodies is passed over before the loaded assertion below can concern it.
    if (bodies.empty() || other_occ_part == NULL_TAG) continue;
    // The host keeps no minimal load state of its own, so no part counts as minimally loaded.
    if (MACH__checking_level > 0 && !TAG_ask_tag_loaded(other_occ_part)) {
      ERROR_assertion_failed(
          __FILE__, __LINE__,
          "TAG_ask_tag_loaded(curr_occ_part) || Part::Restricted::MinimalLoadState::IsPartMinimallyLoaded(curr_part)");
    }
    // A body is visited once for each occurrence of its part: two bodies in a part that occurs
    // three times give up to six visits.
    for (tag_t occ : OCC_ask_part_occs_in_part(other, part)) {
      for (tag_t body : bodies) {
        if (IsPassedOverPromotion(body)) continue;
        if (VisitOccurrence(occ, body, include, visit, data, strategy)) return;
      }
    }
  }
}

namespace {

// The older walk over the kernel's partitions, kept to check the body walk against.
void PartitionWalk(tag_t part, bool include, QX_body_visit_fn visit, void* data,
                   const Kora::Part::IBodyCycleStrategy& strategy) {
  // Goes the other way round from the body walk: it starts at all bodies in the kernel session,
  // finds the host body of each and then decides whether it belongs to the part.
  for (int partition : KernelList([](int*n, int**a) { return QW_SESSION_ask_partitions(n, a); })) {
    for (int kernel : KernelList([&](int*n, int**a) { return QW_PARTITION_ask_bodies(partition, n, a); })) {
      unsigned int body = NULL_TAG;
      qxlook(&kernel, &body);
      // A kernel body that no host object stands for has nothing to report.
      if (body == NULL_TAG || IsPassedOverPromotion(body)) continue;
      const tag_t source = PROM_ask_source_of_pto(body);
      if (source == NULL_TAG || !TAG_ask_tag_loaded(source)) continue;
      if (!include && SubtypeOf(source) != 0) continue;
      // The part is that of the promotion's source, so a promotion is placed where its source
      // lives and not where the promoted body itself does.
      const tag_t source_part = PART_ask_part_of_object(source);
      if (source_part == part) {
        // As in the body walk, a body of the part itself is reported without going through the
        // strategy.
        if (IsAlive(body) && visit(body, 70, 0, data)) return;
        continue;
      }
      if (!strategy.LookIntoOtherParts() || OCC_ask_root_part_occ(part) == NULL_TAG) continue;
      for (tag_t occ : OCC_ask_part_occs_in_part(source_part, part)) {
        const tag_t body_occ = OCC_find_occurrence(occ, body, true);
        if (body_occ == NULL_TAG || !IsAlive(body_occ)) continue;
        const tag_t mapped = strategy.MapOccurrence(body_occ);
        if (strategy.SkipBodyOccurrence(mapped)) continue;
        if (visit(mapped, 70, 0, data)) return;
      }
    }
  }
}

// Collects what a walk reports, leaving out the occurrences of promotions in the part's own tree,
// which only the body walk reports.
bool CollectInto(tag_t body, int, int, void* data) {
  // Always answers false, so that a comparison sees the full result of a walk. The set keeps a
  // body that is reported twice only once.
  if (OCC_is_occurrence(body)) {
    const tag_t real = OCC_ask_real_occurrence(body);
    const tag_t prototype = OCC_ask_prototype_of_occ(real);
    if (RM_ask_promoted_state(prototype)) {
      // This is the part whose occurrence holds the body. If the promotion's source lives in
      // another part, the occurrence is left out of the set.
      const tag_t shown = OCC_ask_prototype_of_occ(OCC_ask_part_occurrence(real));
      if (shown != PART_ask_part_of_object(PROM_ask_source_of_pto(prototype))) return false;
    }
  }
  static_cast<std::set<tag_t>*>(data)->insert(body);
  return false;
}

void Discrepancy(const char* text) {
  if (MACH__checking_level >= 1) ERROR_assertion_failed(__FILE__, __LINE__, text);
  ERROR_note(__FILE__, __LINE__, "%s", text);
}

// Runs both walks with the same strategy and its own collector, then compares how many different
// bodies each reported. Speed is looked at only when the counts agree.
void CompareWalks(tag_t part, bool include, tag_t view) {
  const Kora::Part::ViewCycleStrategy strategy(view);
  std::set<tag_t> old_set, new_set;
  SYS_TIMER_t old_timer = SYS_TIMER_create(), new_timer = SYS_TIMER_create();
  SYS_TIMER_start(old_timer);
  PartitionWalk(part, include, CollectInto, &old_set, strategy);
  SYS_TIMER_stop(old_timer);
  SYS_TIMER_start(new_timer);
  QX_for_all_bodies_in_part(part, include, CollectInto, &new_set, strategy);
  SYS_TIMER_stop(new_timer);
  const double old_time = SYS_TIMER_ask_cpu(old_timer), new_time = SYS_TIMER_ask_cpu(new_timer);
  SYS_TIMER_delete(old_timer);
  SYS_TIMER_delete(new_timer);
  if (old_set.size() == new_set.size()) {
    // Half a second of processor time is allowed: 1.2 seconds against 0.6 is noted as slower by
    // 0.6, while 1.0 against 0.6 passes.
    if (new_time - old_time > 0.5) {
      char text[128];
      std::snprintf(text, sizeof text, "The new algorithms is slower than the old one by %.5g cpu seconds",
                    new_time - old_time);
      Discrepancy(text);
    }
    return;
  }
  // Both sets are printed in ascending tag order, which makes it easy to find the tag that one of
  // them lacks.
  ERROR_lprintf("\nPrinting contents of old algo set:");
  for (tag_t t : old_set) ERROR_lprintf("\n%u", t);
  ERROR_lprintf("\n\nPrinting contents of new algo set:");
  for (tag_t t : new_set) ERROR_lprintf("\n%u", t);
  ERROR_lprintf("\n");
  Discrepancy("The two algorithms are giving different results");
}

}  // namespace

void QX_for_all_bodies_in_part(tag_t part, bool include, QX_body_visit_fn visit, void* data,
                               const Kora::OCC_shadow_part* shadow) {
  // A null shadow is allowed and leads to real occurrences. The strategy is a local object passed
  // by reference, which is enough because the walk finishes before this function returns.
  const Kora::Part::PartCycleStrategy strategy(shadow);
  QX_for_all_bodies_in_part(part, include, visit, data, strategy);
}

void QX_for_all_bodies_in_part(tag_t part, bool include, QX_body_visit_fn visit, void* data, tag_t view) {
  // The object for the variable is made once, on the first call, and shared by all later ones.
  static const Kora::System::EnvironmentVariable compare("COMPARE_CYCLE_ALL_BODY_ALGORITHMS");
  // The comparison is an extra run with its own collector. The caller's visitor is not involved in
  // it and sees only the walk below.
  if (compare.IsEnabled()) CompareWalks(part, include, view);
  const Kora::Part::ViewCycleStrategy strategy(view);
  QX_for_all_bodies_in_part(part, include, visit, data, strategy);
}
