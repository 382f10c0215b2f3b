// The BREP exchange's records and trees: private data, working options, states, the error table,
// the undo partition, the trees of host bodies and faces and of trimmed surfaces, validation,
// release and the small queries on records.
#include <entity/solid_topol.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor_session.h>
#include <kernel/brep_internal.h>
#include <kernel/occurrences.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;

// The table goes to the decoder without a length, so the row with code 0 and a null text marks its
// end. New messages go above that row.
const ERROR_message_s kMessages[] = {
    {1838000, "Topology error; see states structure for details"},
    {1838001, "Cannot add feature data to make solid/sheet body"},
    {1838002, "Bad or NULL topology or geometry pointer"},
    {1838003, "Geometry sense not meaningful for geometry type"},
    {1838004, "Geometry type does not match topology type, e.g., B-curve attached to Face"},
    {1838005, "Invalid or unknown surface type"},
    {1838006, "Invalid or unknown curve type"},
    {1838007, "Cannot attach geometry; see states structure for details"},
    {1838008, "Tag is NULL or not a valid body or face entity"},
    {1838009, "Root topology is not a solid, sheet, trimmed surface, or face"},
    {1838010, "Topology validation error; see states structure for details"},
    {1838011, "Edges do not form loops that successfully trim the face"},
    {1838012, "Geometry already attached to topology; use QF_BREP_delete_geometry first"},
    {1838013, "No geometry available from prior QF_BREP_ask_topology or QF_BREP_attach_geometry"},
    {1838014, "Topology cannot have geometry, e.g., a shell"},
    {1838015, "Flattening or trimmed surface options require face (not body) input"},
    {1838016, "Degenerate trim loop causing trimmed surface extract failure"},
    {1838017, "Unable to extract trimmed surface"},
    {1838019, "Unable to extract equivalent Bsurface"},
    {1838018, "Tolerance too small to extract trimmed surface"},
    {1838020, "Referenced topological entity is sleepy"},
    {0, nullptr},
};

// The contexts of the trees handed out by asks and not yet released.
QX_BREP_ask_context*& LiveContexts() {
  // Returned by reference, so that Push and Unlink can change the head itself and no caller has to
  // write it back.
  static QX_BREP_ask_context* head = nullptr;
  return head;
}

// Takes a context out of the live list without freeing it. A context that was never pushed, such
// as that of a trimmed surface, is simply not found and the list stays as it is.
void Unlink(QX_BREP_ask_context* context) {
  // The pointer runs over the links rather than the nodes, so removing the head and removing a
  // later node are the same assignment.
  for (QX_BREP_ask_context** p = &LiveContexts(); *p != nullptr; p = &(*p)->next) {
    if (*p == context) {
      *p = context->next;
      return;
    }
  }
}

// Holds the kernel partition that BREP work shares between calls; 0 means none has been made yet.
// QX_BREP_use_partition fills it, and PartitionUse reads it right after that call.
int& KeptPartition() {
  static int kept = 0;
  return kept;
}

// Builds a value-initialised T in SM memory. It is given back with plain SM_free, which runs no
// destructor, so T must not own anything that needs one.
template <class T>
T* HostNew() {
  return new (SM_alloc(sizeof(T))) T();
}

// Looks up the host tag of a kernel entity. Kernel tag 0 is not looked up and gives 0, which lets
// callers pass the tags of records that stand for no kernel entity.
unsigned int HostOf(int kernel_tag) {
  unsigned int host = 0;
  if (kernel_tag != 0) qxlook(&kernel_tag, &host);
  return host;
}

// Makes a childless record with its private data. SM_alloc returns raw memory, so the whole record
// is assigned first: NodeData allocates only when private_data is null and would otherwise follow
// garbage. Each record made here keeps the context pointer, and that pointer later tells release
// and the source query that the tree came from an ask.
QF_BREP_topology_s* NewRecord(int type, unsigned int tag, QX_BREP_ask_context* context, int kernel_tag) {
  auto* r = static_cast<QF_BREP_topology_s*>(SM_alloc(sizeof(QF_BREP_topology_s)));
  *r = QF_BREP_topology_s{type, tag, 0, nullptr, 0, nullptr};
  QX_BREP_node_data* d = Kora::BREP::NodeData(r);
  d->topology_tag = static_cast<unsigned int>(kernel_tag);
  d->context = context;
  return r;
}

// Copies the list into an array of its own in SM memory, which the record then owns. An earlier
// array is not freed, so call it once for each record. An empty list leaves a null array and a
// count of 0, the pair that validation accepts as childless.
void SetChildren(QF_BREP_topology_s* r, const std::vector<QF_BREP_topology_child_s>& children) {
  r->num_children = static_cast<int>(children.size());
  r->children = nullptr;
  if (children.empty()) return;
  r->children = static_cast<QF_BREP_topology_child_s*>(SM_alloc(children.size() * sizeof(QF_BREP_topology_child_s)));
  std::memcpy(r->children, children.data(), children.size() * sizeof(QF_BREP_topology_child_s));
}

// Owns an ask context until the ask hands its tree out; on failure the tree built so far, the
// context's table and the context go.
class ContextGuard {
 public:
  // With live set to false, Push does nothing and the tree stays out of the live list and its
  // count. The tree still carries its context, and release frees that in the same way.
  ContextGuard(tag_t tag, bool live) : live_(live) {
    context_ = HostNew<QX_BREP_ask_context>();
    context_->tag = tag;
    context_->is_occurrence = Kora::QX::IsOccurrence(tag);
  }
  // Does nothing after HandOut, which clears the pointer. On a failure the order matters: the
  // table goes first, then the tree, then the list entry, and the context last because the earlier
  // steps still read it.
  ~ContextGuard() {
    if (!context_) return;
    DeleteTable();
    if (context_->root) {
      // The root's link to the context is cut before the release. Otherwise
      // QX_BREP_release_topology would unlink and free the context itself, and the lines below
      // would use and free it a second time.
      QX_BREP_node_data* d = context_->root->private_data;
      if (d) d->context = nullptr;
      QX_BREP_release_topology(context_->root, nullptr);
    }
    if (pushed_) Unlink(context_);
    SM_free(context_);
  }
  ContextGuard(const ContextGuard&) = delete;
  ContextGuard& operator=(const ContextGuard&) = delete;
  QX_BREP_ask_context* get() const { return context_; }
  // The table maps kernel tags to records and is needed only while the tree is built. It must
  // exist before the first call of Shared or EdgeRecord.
  void MakeTable() { context_->table = RT_HASH_create_table(RT_HASH_KIND_UNSIGNED, RT_HASH_KIND_POINTER, 1000); }
  void DeleteTable() {
    if (context_->table) RT_HASH_delete_table(context_->table);
    context_->table = nullptr;
  }
  void Push() {
    if (!live_) return;
    context_->next = LiveContexts();
    LiveContexts() = context_;
    pushed_ = true;
  }
  // Passes ownership of the tree and its context to the caller. The context is not freed here: the
  // records point to it, and it lives until QX_BREP_release_topology is given the root.
  QF_BREP_topology_s* HandOut() {
    DeleteTable();
    QF_BREP_topology_s* root = context_->root;
    context_ = nullptr;
    return root;
  }

 private:
  QX_BREP_ask_context* context_ = nullptr;
  bool live_ = false;
  bool pushed_ = false;
};

// A record of the context's table by kernel tag, or a new one entered there.
QF_BREP_topology_s* Shared(QX_BREP_ask_context* context, int type, int kernel_tag) {
  // The kernel tag goes through unsigned int before it is widened, here and at the insert, so that
  // both build the same 64-bit key without sign extension.
  uint64_t found = 0;
  if (RT_HASH_find(context->table, static_cast<uint64_t>(static_cast<unsigned int>(kernel_tag)), &found)) {
    return reinterpret_cast<QF_BREP_topology_s*>(found);
  }
  QF_BREP_topology_s* r = NewRecord(type, HostOf(kernel_tag), context, kernel_tag);
  RT_HASH_insert(context->table, static_cast<uint64_t>(static_cast<unsigned int>(kernel_tag)),
                 reinterpret_cast<uint64_t>(r));
  return r;
}

// Adapts the kernel's list queries of the form (entity, count, array) to KernelList, so that
// callers can loop over a vector.
std::vector<int> Tags(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  return Kora::QX::KernelList([&](int* n, int** a) { return ask(entity, n, a); });
}

// Gives the one record of a kernel edge. The two fins that meet at an edge reach it from different
// loops, and the second finds the record of the first, so both share it along with its vertices.
QF_BREP_topology_s* EdgeRecord(QX_BREP_ask_context* context, int edge) {
  uint64_t found = 0;
  // Checked before Shared, because Shared does not tell whether its record is new. Without this
  // test a second visit would build the vertex list again.
  if (RT_HASH_find(context->table, static_cast<uint64_t>(static_cast<unsigned int>(edge)), &found)) {
    return reinterpret_cast<QF_BREP_topology_s*>(found);
  }
  QF_BREP_topology_s* r = Shared(context, QF_BREP_EDGE_TOPO, edge);
  int vertices[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(edge, vertices));
  std::vector<QF_BREP_topology_child_s> children;
  // An edge without vertices, such as a full circle, stays childless. An edge that starts and ends
  // at the same vertex lists it once: vertices (7, 7) give one child, (7, 9) give two.
  if (vertices[0] != 0) {
    children.push_back({Shared(context, QF_BREP_VERTEX_TOPO, vertices[0]), 0});
    if (vertices[1] != vertices[0] && vertices[1] != 0) {
      children.push_back({Shared(context, QF_BREP_VERTEX_TOPO, vertices[1]), 0});
    }
  }
  SetChildren(r, children);
  return r;
}

// Builds a loop and everything below it. Loops and fins belong to one face and get fresh records
// with host tag 0, while the edges under the fins are shared through the table.
QF_BREP_topology_s* LoopRecord(QX_BREP_ask_context* context, int loop, QF_BREP_topology_s* face) {
  QF_BREP_topology_s* r = NewRecord(QF_BREP_LOOP_TOPO, 0, context, loop);
  r->private_data->parent = face;
  int loop_type = 0;
  CheckKernel(QW_LOOP_ask_type(loop, &loop_type));
  std::vector<QF_BREP_topology_child_s> children;
  // A loop that is a lone vertex has no fins. Its vertex becomes a direct child, with a record of
  // its own outside the table, so its parent can point to this loop without touching a shared
  // record.
  if (loop_type == QW_LOOP_type_vertex_c) {
    std::vector<int> vertices = Tags(QW_LOOP_ask_vertices, loop);
    if (!vertices.empty()) {
      QF_BREP_topology_s* v = NewRecord(QF_BREP_VERTEX_TOPO, 0, context, vertices.front());
      v->private_data->parent = r;
      children.push_back({v, 0});
    }
  } else {
    for (int fin : Tags(QW_LOOP_ask_fins, loop)) {
      QW_LOGICAL_t positive = QW_LOGICAL_true;
      CheckKernel(QW_FIN_is_positive(fin, &positive));
      const int orientation = positive ? QF_BREP_ORIENTATION_FORWARD : QF_BREP_ORIENTATION_REVERSE;
      QF_BREP_topology_s* f = NewRecord(QF_BREP_FIN_TOPO, 0, context, fin);
      f->private_data->parent = r;
      int edge = 0;
      CheckKernel(QW_FIN_ask_edge(fin, &edge));
      QF_BREP_topology_s* e = EdgeRecord(context, edge);
      // The edge record is shared, so this link is overwritten at each visit and ends up naming
      // the fin that was visited last.
      e->private_data->parent = f;
      // The same orientation is stored on the link from fin to edge and on the link from loop to
      // fin, so a reader of either level sees the direction.
      SetChildren(f, {{e, orientation}});
      children.push_back({f, orientation});
    }
  }
  SetChildren(r, children);
  return r;
}

// Makes a new record at each call, since faces do not go into the context's table. ShellRecord
// therefore has to sort out repeated faces before it calls this.
QF_BREP_topology_s* FaceRecord(QX_BREP_ask_context* context, int face) {
  QF_BREP_topology_s* r = NewRecord(QF_BREP_FACE_TOPO, HostOf(face), context, face);
  std::vector<QF_BREP_topology_child_s> children;
  for (int loop : Tags(QW_FACE_ask_loops, face)) children.push_back({LoopRecord(context, loop, r), 0});
  SetChildren(r, children);
  return r;
}

// Builds a shell from the kernel's list of oriented faces. A face used on both of its sides comes
// up twice there, so repeats are dropped: faces 5, 6, 5 give children 5 and 6.
QF_BREP_topology_s* ShellRecord(QX_BREP_ask_context* context, int shell) {
  QF_BREP_topology_s* r = NewRecord(QF_BREP_SHELL_TOPO, 0, context, shell);
  int n = 0;
  int* faces = nullptr;
  QW_LOGICAL_t* orientations = nullptr;
  CheckKernel(QW_SHELL_ask_oriented_faces(shell, &n, &faces, &orientations));
  // The guards take the arrays before any record is built, so they are freed even when a kernel
  // check in FaceRecord throws.
  KernelArrayGuard faces_guard(faces), orientations_guard(orientations);
  std::vector<int> seen;
  std::vector<QF_BREP_topology_child_s> children;
  for (int i = 0; i < n; ++i) {
    bool repeated = false;
    for (int s : seen) repeated = repeated || s == faces[i];
    if (repeated) continue;
    seen.push_back(faces[i]);
    children.push_back({FaceRecord(context, faces[i]), 0});
  }
  SetChildren(r, children);
  return r;
}

// The object of a tag, when it is a solid entity or an occurrence of one.
bool IsSolidOrOccurrence(tag_t tag) {
  if (tag == 0) return false;
  // An occurrence is resolved to its prototype first, because the class test applies to the solid
  // entity itself. Stubs are turned away before their class is asked.
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(Kora::QX::PrototypeOf(tag));
  return o != nullptr && !OM_is_stub(o) && Kora::OM::IsSubClass(o->askClassId(), Kora::Solid::TopolClassId);
}

// The nesting rules for trees, including those built by callers. They are wider than what the asks
// build: a loop may hold edges or vertices directly, without fins, and a sheet may hold faces
// without a shell.
bool AllowedUnder(int parent, int child) {
  switch (parent) {
    case QF_BREP_SOLID_TOPO:
      return child == QF_BREP_SHELL_TOPO;
    case QF_BREP_SHEET_TOPO:
      return child == QF_BREP_SHELL_TOPO || child == QF_BREP_FACE_TOPO;
    case QF_BREP_TRIMSURF_TOPO:
      return child == QF_BREP_SHEET_TOPO || child == QF_BREP_SHELL_TOPO || child == QF_BREP_FACE_TOPO;
    case QF_BREP_SHELL_TOPO:
      return child == QF_BREP_FACE_TOPO;
    case QF_BREP_FACE_TOPO:
      return child == QF_BREP_LOOP_TOPO;
    case QF_BREP_LOOP_TOPO:
      return child == QF_BREP_FIN_TOPO || child == QF_BREP_EDGE_TOPO || child == QF_BREP_VERTEX_TOPO;
    case QF_BREP_FIN_TOPO:
      return child == QF_BREP_EDGE_TOPO || child == QF_BREP_VERTEX_TOPO;
    case QF_BREP_EDGE_TOPO:
      return child == QF_BREP_VERTEX_TOPO;
    default:
      return false;
  }
}

// Tests one record and then those below it, adding a state for each problem found. A bad count, a
// null array or a null child ends the work on that record; an unknown type or a wrong nesting is
// noted, and the remaining children are still looked at. Returns false if anything below failed.
bool ValidateRecord(QF_BREP_topology_s* r, QX_BREP_state_s** states, RT_HASH_table_p_t seen, bool solid) {
  // A record reached twice (shared edges and vertices) was tested the first time; this also ends
  // walks round a tree that refers back to itself.
  if (!RT_HASH_insert(seen, reinterpret_cast<uint64_t>(r), 0)) return true;
  auto state = [&](int code) { QX_BREP_add_state(states, code, 0, nullptr, r, 0, 0); };
  if (r->num_children < 0) {
    state(231);
    return false;
  }
  if (r->num_children > 0 && r->children == nullptr) {
    state(232);
    return false;
  }
  const int t = r->type;
  if (r->num_children == 0) {
    // A fin of a solid must lead to its edge: the numbering of a solid's records steps over fins
    // to their first child. (A fin of a trimmed surface may hold its curve alone.)
    const bool childless_ok = t == QF_BREP_FACE_TOPO || t == QF_BREP_EDGE_TOPO || t == QF_BREP_VERTEX_TOPO ||
                              (t == QF_BREP_FIN_TOPO && !solid);
    if (!childless_ok) {
      state(231);
      return false;
    }
    return true;
  }
  // Upper limits on children: none for a vertex, one for a fin, two for an edge. An edge with
  // three vertices gives state 231, the same code as a negative count.
  if (t == QF_BREP_VERTEX_TOPO || (t == QF_BREP_FIN_TOPO && r->num_children > 1) ||
      (t == QF_BREP_EDGE_TOPO && r->num_children > 2)) {
    state(231);
    return false;
  }
  bool ok = true;
  for (int i = 0; i < r->num_children; ++i) {
    QF_BREP_topology_s* child = r->children[i].child;
    if (child == nullptr) {
      state(233);
      return false;
    }
    // Tested before the nesting rules, since AllowedUnder refuses everything under an unknown
    // parent type and the problem would be reported as 203 instead of 201.
    if (t < 1 || t > 9) {
      state(201);
      ok = false;
      continue;
    }
    if (!AllowedUnder(t, child->type)) {
      state(203);
      ok = false;
      continue;
    }
    // The recursive call stands on the left of the && so that it still runs after an earlier
    // failure. Turned round, the first bad child would hide the states of those after it.
    ok = ValidateRecord(child, states, seen, solid) && ok;
  }
  return ok;
}

// Frees a record after everything below it. The seen table holds addresses and is only compared,
// never followed, so a shared edge that is already freed is recognised at its second link and
// skipped.
void ReleaseRecord(QF_BREP_topology_s* r, QX_BREP_free_fn_t free_fn, RT_HASH_table_p_t seen) {
  if (r == nullptr || !RT_HASH_insert(seen, reinterpret_cast<uint64_t>(r), 0)) return;
  if (r->num_children > 0 && r->children != nullptr) {
    for (int i = 0; i < r->num_children; ++i) ReleaseRecord(r->children[i].child, free_fn, seen);
  }
  // The array goes only after the loop above has read it for the last time. Array and record use
  // the caller's free function, while the private data, which NodeData allocates, goes through
  // SM_free.
  if (r->num_children > 0 && r->children != nullptr) free_fn(r->children);
  if (r->private_data) {
    // Geometry made for the record (extracted by an ask, or attached and never used for a body)
    // goes with it; geometry a body took over is the body's.
    if (const int geometry = static_cast<int>(r->private_data->geometry_tag); geometry != 0) {
      // The tag may already be dead: the face records of one trimmed surface can all hold the same
      // surface, and the first of them to be released deletes it. The others stop at this test.
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(geometry, &alive);
      int cls = 0;
      if (alive && QW_ENTITY_ask_class(geometry, &cls) == 0) {
        QW_LOGICAL_t is_geometry = QW_LOGICAL_false;
        QW_CLASS_is_subclass(cls, QW_CLASS_geom, &is_geometry);
        // Only geometry and points are deleted. A tag that turns out to be of another class is
        // left alone.
        if (is_geometry || cls == QW_CLASS_point) QW_GEOM_delete_single(geometry);
      }
    }
    SM_free(r->private_data);
  }
  free_fn(r);
}

// Translates a failed trimmed extraction into this module's codes. 0 stays 0, and for example
// 821064 becomes QX_BREP_ERR_TOLERANCE.
int TrimmedExtractCode(int code) {
  switch (code) {
    case 0:
      return 0;
    case 821083:
      return QX_BREP_ERR_DEGENERATE_TRIM;
    case 821008:
      return QX_BREP_ERR_TRIM_EXTRACT;
    case 820993:
      return QX_BREP_ERR_BSURFACE;
    case 821064:
      return QX_BREP_ERR_TOLERANCE;
    default:
      // Any other failure leaves the outputs unusable.
      return QX_BREP_ERR_TRIM_EXTRACT;
  }
}

double SquaredDistance(const QW_VECTOR_s& a, const QW_VECTOR_s& b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a.coord[k] - b.coord[k]) * (a.coord[k] - b.coord[k]);
  return s;
}

// Evaluates a point at a fraction of the interval: for the interval 2 to 8, the fraction 1/3 gives
// parameter 4. No derivatives are asked for, so one vector is enough room.
QW_VECTOR_s At(int curve, const QW_INTERVAL_s& i, double fraction) {
  QW_VECTOR_s p[1];
  CheckKernel(QW_CURVE_eval(curve, i.value[0] + (i.value[1] - i.value[0]) * fraction, 0, p));
  return p[0];
}

}  // namespace

namespace Kora::BREP {

int TrimmedSurfaceResult(int host_code) { return TrimmedExtractCode(host_code); }

int LiveContextCount() {
  int n = 0;
  for (QX_BREP_ask_context* c = LiveContexts(); c != nullptr; c = c->next) ++n;
  return n;
}

// Creates the private data on first use, so it also serves records that a caller built by hand
// with a null private_data. The record owns the result, and ReleaseRecord frees it.
QX_BREP_node_data* NodeData(QF_BREP_topology_s* record) {
  if (record->private_data == nullptr) record->private_data = HostNew<QX_BREP_node_data>();
  return record->private_data;
}

// Turns the caller's option and mapping lists into one working set. Lengths are multiplied by u,
// the metres in one part unit: a tolerance of 0.01 in a millimetre part becomes 0.00001. Unknown
// options and mapping pairs are ignored, and either list may be null.
QX_BREP_work_options WorkOptions(const QF_BREP_options_s* options, const QF_BREP_mapping_s* mapping, double u) {
  QX_BREP_work_options o;
  // By default each geometry kind is delivered as itself; the mapping pairs below replace that
  // first choice.
  for (int k = 0; k < 22; ++k) o.delivery[k][0] = k;
  bool surface_given = false;
  double surface_value = 0.0;
  if (options && options->num_options > 0 && options->options && options->values) {
    for (int i = 0; i < options->num_options; ++i) {
      const double v = options->values[i];
      switch (options->options[i]) {
        case 0:
          o.tolerance = v * u;
          break;
        case 2:
          // Options 2 and 3 set separate bits and add up to 3 when both are given. Option 4
          // replaces whatever was set before it, so its place in the list matters: 2 then 4 gives
          // 4, but 4 then 2 gives 5.
          o.curve_output |= 1;
          break;
        case 3:
          o.curve_output |= 2;
          break;
        case 4:
          o.curve_output = 4;
          break;
        case 5:
          o.trimmed_request = 1;
          break;
        case 6:
          o.trimmed_request = 1;
          o.trimmed_variant = 1;
          break;
        case 7:
          o.flag_7 = 1;
          break;
        case 8:
          o.fin_tolerance = v * u;
          break;
        case 10:
          o.surface_tolerance = v * u;
          surface_given = true;
          surface_value = v * u;
          break;
        case 12:
          o.curve_tolerance = v * u;
          break;
        default:
          break;
      }
    }
  }
  // Decided after the loop, so it does not matter whether the trimmed request or the surface
  // tolerance comes first in the list. Only a tolerance that was given and is zero or negative is
  // replaced. QX_BREP_ask_topology reads the flag and then leaves out its B-surface mapping.
  if (o.trimmed_request && surface_given && surface_value <= 0.0) {
    o.surface_tolerance = 1e-5;
    o.tolerance_defaulted = true;
  }
  if (mapping && mapping->num_pairs > 0 && mapping->from && mapping->to) {
    for (int i = 0; i < mapping->num_pairs; ++i) {
      const int from = mapping->from[i], to = mapping->to[i];
      if (from == 100 && to == 102) {
        for (int k = 2; k <= 9; ++k) o.delivery[k][0] = QX_BREP_DELIVER_BCURVE;
      } else if ((from == 101 || from == 103 || from == 104) && to == 102) {
        o.delivery[QX_BREP_delivery_entry(from)][0] = QX_BREP_DELIVER_BCURVE;
      } else if (from == 102 && (to == 105 || to == 106)) {
        int* entry = o.delivery[QX_BREP_delivery_entry(102)];
        // Puts a new first choice in front and moves the older ones back, dropping the last of the
        // five. Starting from the default d, the pairs 102 to 105 and then 102 to 106 give 7, 6,
        // d.
        for (int k = 4; k > 0; --k) entry[k] = entry[k - 1];
        entry[0] = to == 105 ? 6 : 7;
      } else if (from == 200 && to == 207) {
        for (int k = 10; k <= 19; ++k) o.delivery[k][0] = QX_BREP_DELIVER_BSURFACE;
      } else if (((from >= 201 && from <= 206) || from == 208 || from == 209 || from == 210) && to == 207) {
        o.delivery[QX_BREP_delivery_entry(from)][0] = QX_BREP_DELIVER_BSURFACE;
      }
    }
  }
  return o;
}

// Metres per unit of the part that owns the object. Tag 0, or an object without a part, falls back
// to the work part. Any unit other than millimetres is taken as inches.
double UnitFactorOf(tag_t tag) {
  const tag_t part = tag != 0 ? PART_ask_part_of_object(tag) : CONTEXT_ask_work_part();
  return PART_ask_units(part != 0 ? part : CONTEXT_ask_work_part()) == PART_UNITS_MM ? 0.001 : 0.0254;
}

// Maps the kernel's topology states to states 201 to 211. The middle run keeps its spacing, so
// 15107 gives 202 + 2 = 204. The values 15112 and 15114 have no state of their own and give the
// fallback.
int StateOfTopologyState(int kernel_state, int fallback) {
  if (kernel_state == 15104) return 201;
  if (kernel_state >= 15105 && kernel_state <= 15111) return 202 + (kernel_state - 15105);
  if (kernel_state == 15113) return 209;
  if (kernel_state == 15115) return 210;
  if (kernel_state == 15116) return 211;
  return fallback;
}

// The state is 214 plus the position in the table, so the order of the entries is part of the
// result and must not be sorted: 13829 stands at position 5 and gives 219, while 13818 at position
// 6 gives 220.
int StateOfCheckFault(int fault, int fallback) {
  static const int kFaults[] = {13801, 13804, 13806, 13808, 13816, 13829, 13818,
                                13819, 13822, 13823, 13826, 13827, 13836};
  for (int i = 0; i < 13; ++i) {
    if (kFaults[i] == fault) return 214 + i;
  }
  return fallback;
}

// Fills in what the states could not know when they were added: first the host tag of each kernel
// entity, then the record in the tree that stands for it. Without a tree only the tags are set.
void ResolveStates(QF_BREP_topology_s* root, QX_BREP_state_s* states) {
  for (QX_BREP_state_s* s = states; s != nullptr; s = s->next) s->tag = HostOf(static_cast<int>(s->kernel_tag));
  if (root == nullptr || states == nullptr) return;
  RT_HASH_table_p_t table = RT_HASH_create_table(RT_HASH_KIND_UNSIGNED, RT_HASH_KIND_POINTER, 1000);
  struct TableGuard {
    RT_HASH_table_p_t t;
    ~TableGuard() { RT_HASH_delete_table(t); }
  } guard{table};
  WalkTree(root, [&](QF_BREP_topology_s* r) {
    if (!r->private_data) return;
    // A record is entered under both its topology and its geometry, so a fault reported on a curve
    // or surface also leads to the record that carries it.
    for (unsigned int t : {r->private_data->topology_tag, r->private_data->geometry_tag}) {
      if (t != 0) RT_HASH_insert(table, t, reinterpret_cast<uint64_t>(r));
    }
  });
  for (QX_BREP_state_s* s = states; s != nullptr; s = s->next) {
    uint64_t found = 0;
    if (s->kernel_tag != 0 && RT_HASH_find(table, s->kernel_tag, &found)) {
      // Set only when a record is found; otherwise the state keeps the topology it was added with.
      s->topology = reinterpret_cast<QF_BREP_topology_s*>(found);
    }
  }
}

// Visits each record once, parents before their children, even where edges and vertices are shared
// or the tree refers back to itself. The children are read after the visit, so the callback may
// change them but must not free the record.
void WalkTree(QF_BREP_topology_s* root, const std::function<void(QF_BREP_topology_s*)>& visit) {
  if (root == nullptr) return;
  RT_HASH_table_p_t seen = RT_HASH_create_table(RT_HASH_KIND_POINTER, RT_HASH_KIND_NONE, 1000);
  // Deletes the table on the way out even when the callback throws.
  struct TableGuard {
    RT_HASH_table_p_t t;
    ~TableGuard() { RT_HASH_delete_table(t); }
  } guard{seen};
  std::function<void(QF_BREP_topology_s*)> walk = [&](QF_BREP_topology_s* r) {
    if (r == nullptr || !RT_HASH_insert(seen, reinterpret_cast<uint64_t>(r), 0)) return;
    visit(r);
    if (r->num_children <= 0 || r->children == nullptr) return;
    for (int i = 0; i < r->num_children; ++i) walk(r->children[i].child);
  };
  walk(root);
}

// Call it only from inside a catch block: the bare throw raises the current exception again to
// find its type, and with none active the program would terminate. An exception that asks to be
// rethrown, or one of another type, goes on to the caller; the rest are reported and reduced to
// their code.
int CodeOfCaught(const char* file, int line) {
  try {
    throw;
  } catch (Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    e.AddSourcePlace(file, line);
    e.Report();
    return e.askCode();
  }
}

// Moves both the host and the kernel to the kept BREP partition for the lifetime of the object.
// The two current partitions are read first, because QX_BREP_use_partition already changes the
// host's.
PartitionUse::PartitionUse() {
  remembered_host_ = UNDO_QG_ask_current_partition();
  QW_SESSION_ask_curr_partition(&remembered_kernel_);
  QX_BREP_use_partition();
  kept_ = KeptPartition();
  // New kernel entities go into the current kernel partition: it follows the host's.
  try {
    CheckKernel(QW_SESSION_set_curr_partition(kept_));
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the host's partition
    // has to be put back here.
    UNDO_QG_set_current_partition(remembered_host_);
    throw;
  }
}

PartitionUse::~PartitionUse() {
  UNDO_QG_set_current_partition(remembered_host_);
  QW_LOGICAL_t is = QW_LOGICAL_false;
  // The remembered partition may have been deleted in the meantime, so it is made current again
  // only if it still exists.
  QW_PARTITION_is(remembered_kernel_, &is);
  if (is) QW_SESSION_set_curr_partition(remembered_kernel_);
}

}  // namespace Kora::BREP

// Adds a state at the head of the list, so the newest comes first. One that matches an existing
// state in all its fields is dropped, which keeps repeated checks from filling the list. A null
// list pointer means the caller wants no states, and null values count as three zeros.
void QX_BREP_add_state(QX_BREP_state_s** states, int code, unsigned int kernel, const double values[3],
                       QF_BREP_topology_s* topology, unsigned int tag, unsigned int kernel_tag) {
  if (states == nullptr) return;
  const double v[3] = {values ? values[0] : 0.0, values ? values[1] : 0.0, values ? values[2] : 0.0};
  for (QX_BREP_state_s* s = *states; s != nullptr; s = s->next) {
    if (s->code == code && s->kernel == kernel && s->values[0] == v[0] && s->values[1] == v[1] &&
        s->values[2] == v[2] && s->topology == topology && s->tag == tag && s->kernel_tag == kernel_tag) {
      return;
    }
  }
  auto* s = static_cast<QX_BREP_state_s*>(SM_alloc(sizeof(QX_BREP_state_s)));
  *s = QX_BREP_state_s{*states, code, kernel, {v[0], v[1], v[2]}, topology, tag, kernel_tag};
  *states = s;
}

// Makes the kept partition current on the host side and returns the one that was current before,
// for the caller to restore. The kernel's current partition is not changed here; PartitionUse does
// that.
int QX_BREP_use_partition() {
  const int remembered = UNDO_QG_ask_current_partition();
  int& kept = KeptPartition();
  QW_LOGICAL_t is = QW_LOGICAL_false;
  // The kept number can outlive its partition, so it is tested at each call and a new partition is
  // made when the old one is gone. The first call, with 0, is meant to take the same path.
  QW_PARTITION_is(kept, &is);
  if (!is) {
    kept = 0;
    CheckKernel(UNDO_QG_create_partition(&kept));
  }
  UNDO_QG_set_current_partition(kept);
  return remembered;
}

// Registers on every call (a registration of the same base replaces the earlier one).
void QX_BREP_register_error_decoder() {
  ERROR_register_decoder_fn(QX_BREP_ERR_BASE, 500, ERROR_decode_in_table, kMessages);
}

// Builds the tree of a host body or face. The output is set to null before any test, so a caller
// sees no stale pointer after an error. Kernel failures while the tree is being built leave as
// exceptions, not as return codes.
int QX_BREP_ask_topology(tag_t tag, const QF_BREP_options_s* options, QF_BREP_topology_s** topology,
                         QX_BREP_state_s** states) {
  if (topology) *topology = nullptr;
  if (topology == nullptr) return QX_BREP_ERR_NULL_POINTER;
  if (tag == 0 || TAG_ask_pointer_of_tag(tag) == nullptr) return QX_BREP_ERR_BAD_TAG;
  const QX_BREP_work_options o = Kora::BREP::WorkOptions(options, nullptr, Kora::BREP::UnitFactorOf(tag));
  if (o.trimmed_request) {
    static const int kFrom[] = {200}, kTo[] = {207};
    const QF_BREP_mapping_s mapping{1, kFrom, kTo};
    // The same options are read again by the trimmed ask. The mapping asks for a B-surface
    // whatever the kind of surface; with the defaulted tolerance it is left out and the surface
    // keeps its own form.
    return QX_BREP_ask_trimmed_surface(tag, options, o.tolerance_defaulted ? nullptr : &mapping, topology, states);
  }
  ContextGuard context(tag, true);
  if (!IsSolidOrOccurrence(tag)) return QX_BREP_ERR_BAD_TAG;
  const int kernel = QX_ask_ptag_of_qk_eid(tag);
  // Both 0 and -1 mean that the tag leads to no kernel entity.
  if (kernel == 0 || kernel == -1) return QX_BREP_ERR_BAD_TAG;
  int cls = 0;
  if (QW_ENTITY_ask_class(kernel, &cls) != 0) return QX_BREP_ERR_BAD_TAG;
  if (cls == QW_CLASS_face) {
    context.get()->source_kind = 3;
  } else if (cls == QW_CLASS_body) {
    context.get()->source_kind = 2;
  } else {
    return QX_BREP_ERR_BAD_TAG;
  }
  // The table must stand before the first record is built, because edges and vertices go through
  // it. From Push on, the context counts as live, and the guard takes it out again if the build
  // fails.
  context.MakeTable();
  context.Push();
  QX_BREP_ask_context* c = context.get();
  if (cls == QW_CLASS_face) {
    c->root = FaceRecord(c, kernel);
  } else {
    int body_type = 0;
    CheckKernel(QW_BODY_ask_type(kernel, &body_type));
    c->root = NewRecord(body_type == QW_BODY_type_sheet_c ? QF_BREP_SHEET_TOPO : QF_BREP_SOLID_TOPO, tag, c, kernel);
    std::vector<int> regions = Tags(QW_BODY_ask_regions, kernel), kept;
    for (int r : regions) {
      QW_LOGICAL_t solid = QW_LOGICAL_false;
      CheckKernel(QW_REGION_is_solid(r, &solid));
      if (solid) kept.push_back(r);
    }
    // Solid regions are the ones wanted, but a body with none, such as a sheet, would come out
    // empty. Its first region then supplies the shells.
    if (kept.empty() && !regions.empty()) kept.push_back(regions.front());
    std::vector<int> shells;
    for (int r : kept) {
      for (int s : Tags(QW_REGION_ask_shells, r)) shells.push_back(s);
    }
    std::vector<QF_BREP_topology_child_s> children;
    if (regions.empty()) {
      // A sheet of this kernel has no regions: its shells, or its faces when it has no shell.
      shells = Tags(QW_BODY_ask_shells, kernel);
      if (shells.empty()) {
        for (int f : Tags(QW_BODY_ask_faces, kernel)) children.push_back({FaceRecord(c, f), 0});
      }
    }
    for (int s : shells) children.push_back({ShellRecord(c, s), 0});
    SetChildren(c->root, children);
  }
  *topology = context.HandOut();
  return 0;
}

// Extracts a face as a trimmed surface and wraps the curves in a tree: root, one shell, then
// faces, loops and fins or edges. The geometry is made for this tree, so its tags are kept in the
// records and deleted with them. The context has no table, as no record is looked up by kernel
// tag.
int QX_BREP_ask_trimmed_surface(tag_t tag, const QF_BREP_options_s* options, const QF_BREP_mapping_s* mapping,
                                QF_BREP_topology_s** topology, QX_BREP_state_s** /*states*/) {
  if (topology) *topology = nullptr;
  if (topology == nullptr) return QX_BREP_ERR_NULL_POINTER;
  if (tag == 0 || TAG_ask_pointer_of_tag(tag) == nullptr) return QX_BREP_ERR_BAD_TAG;
  const QX_BREP_work_options o = Kora::BREP::WorkOptions(options, mapping, Kora::BREP::UnitFactorOf(tag));
  ContextGuard context(tag, false);
  if (!IsSolidOrOccurrence(tag)) return QX_BREP_ERR_BAD_TAG;
  const int face = QX_ask_ptag_of_qk_eid(tag);
  int cls = 0;
  if (face == 0 || face == -1 || QW_ENTITY_ask_class(face, &cls) != 0) return QX_BREP_ERR_BAD_TAG;
  if (cls != QW_CLASS_face) return QX_BREP_ERR_FACE_INPUT;
  QX_BREP_ask_context* c = context.get();
  c->source_kind = 3;

  int surf = 0, surf_class = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  CheckKernel(QW_ENTITY_ask_class(surf, &surf_class));
  // Stays 0 for surface classes not listed below. Such a surface is asked for in its own form,
  // whatever the mapping says.
  int kind = 0;
  switch (surf_class) {
    case QW_CLASS_plane:
      kind = 209;
      break;
    case QW_CLASS_cyl:
      kind = 201;
      break;
    case QW_CLASS_cone:
      kind = 202;
      break;
    case QW_CLASS_sphere:
      kind = 203;
      break;
    case QW_CLASS_torus:
      kind = 204;
      break;
    case QW_CLASS_blendsf:
      kind = 210;
      break;
    case QW_CLASS_offset:
      kind = 208;
      break;
    case QW_CLASS_swept:
      kind = 206;
      break;
    case QW_CLASS_spun:
      kind = 205;
      break;
    default:
      break;
  }
  const bool as_bsurf = kind != 0 && QX_BREP_delivers(o, kind, QX_BREP_DELIVER_BSURFACE);
  QW_FACE_output_surf_trimmed_o_s extract;
  extract.o_t_version = 1;
  extract.surface_form = as_bsurf ? QW_trimmed_surf_bsurf_c : QW_trimmed_surf_own_c;
  extract.reparameterise = QW_LOGICAL_false;
  extract.simplify = QW_LOGICAL_false;
  extract.surface_tolerance = o.surface_tolerance;
  extract.want_curves = QW_LOGICAL_true;
  extract.curve_form = o.trimmed_variant ? QW_trimmed_curves_shared_c
                                         : (o.trimmed_request ? QW_trimmed_curves_both_c : QW_trimmed_curves_surface_c);
  extract.curve_tolerance = o.curve_tolerance;
  extract.space_curve_form = QW_trimmed_curves_bcurve_c;
  extract.want_loop_indices = QW_LOGICAL_true;
  extract.want_face_indices = QW_LOGICAL_true;
  QW_FACE_output_surf_trimmed_r_s result;
  int code = 0;
  try {
    CheckKernel(QW_FACE_output_surf_trimmed(face, &extract, &result));
  } catch (...) {
    // A failed extraction is turned into a return code here, while failures in the other kernel
    // calls of this function go on as exceptions.
    code = Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
  }
  if (code != 0) return TrimmedExtractCode(code);
  KernelArrayGuard curves_guard(result.curves);

  QF_BREP_topology_s* root = NewRecord(QF_BREP_TRIMSURF_TOPO, tag, c, 0);
  c->root = root;
  QF_BREP_topology_s* shell = NewRecord(QF_BREP_SHELL_TOPO, 0, c, 0);
  SetChildren(root, {{shell, 0}});
  const int n = result.n_curves;
  // The curves are read as grouped by face and, within a face, by loop, so the last curve has the
  // highest face index: a last index of 2 means 3 faces. With no curves there is still one face.
  const int n_faces = n == 0 ? 1 : result.curves[n - 1].face + 1;
  std::vector<QF_BREP_topology_child_s> faces;
  // The cases of curve_output: 0 and 1 make fins only, 2 edges only, 3 fins with edges below them,
  // and 4 neither, which leaves the loops without members.
  const bool fins = (o.curve_output & 1) != 0 || o.curve_output == 0;
  const bool edges = (o.curve_output & 2) != 0;
  // One cursor runs through all the curves and is not reset between faces or loops. The inner
  // loops stop at a change of index and leave it on the first curve of the next group.
  int next = 0;
  for (int f = 0; f < n_faces; ++f) {
    QF_BREP_topology_s* fr = NewRecord(QF_BREP_FACE_TOPO, HostOf(face), c, face);
    // All faces of one extraction hold the same surface tag; release copes with that by testing
    // whether the entity is still alive.
    fr->private_data->geometry_tag = static_cast<unsigned int>(result.surf);
    fr->private_data->sense = result.sense ? 1 : -1;
    std::vector<QF_BREP_topology_child_s> loops;
    // A face without trimming curves still gets one loop, with no members.
    if (n == 0) {
      QF_BREP_topology_s* lr = NewRecord(QF_BREP_LOOP_TOPO, 0, c, 0);
      lr->private_data->parent = fr;
      loops.push_back({lr, 0});
    }
    while (next < n && result.curves[next].face == f) {
      const int loop_index = result.curves[next].loop;
      QF_BREP_topology_s* lr = NewRecord(QF_BREP_LOOP_TOPO, 0, c, 0);
      lr->private_data->parent = fr;
      std::vector<QF_BREP_topology_child_s> members;
      while (next < n && result.curves[next].face == f && result.curves[next].loop == loop_index) {
        const QW_trimmed_curve_s& tc = result.curves[next++];
        QF_BREP_topology_s* fin = nullptr;
        if (fins) {
          fin = NewRecord(QF_BREP_FIN_TOPO, 0, c, 0);
          QX_BREP_node_data* d = fin->private_data;
          d->geometry_tag = static_cast<unsigned int>(tc.surface_curve);
          d->interval[0] = tc.surface_interval.value[0];
          d->interval[1] = tc.surface_interval.value[1];
          d->flags |= QX_BREP_FLAG_INTERVAL;
          d->parent = lr;
        }
        QF_BREP_topology_s* edge = nullptr;
        if (edges && tc.space_curve != 0) {
          int space_class = 0;
          CheckKernel(QW_ENTITY_ask_class(tc.space_curve, &space_class));
          // The space curve can come back as a point, where the trim curve collapses in space. It
          // then becomes a vertex record, and no direction is worked out for it.
          const bool point = space_class == QW_CLASS_point;
          edge = NewRecord(point ? QF_BREP_VERTEX_TOPO : QF_BREP_EDGE_TOPO, 0, c, 0);
          QX_BREP_node_data* d = edge->private_data;
          d->geometry_tag = static_cast<unsigned int>(tc.space_curve);
          d->interval[0] = tc.space_interval.value[0];
          d->interval[1] = tc.space_interval.value[1];
          d->sense = 1;
          if (!point) {
            // Samples at one and two thirds show the direction even on a closed curve, whose ends
            // coincide and whose middle stays the same when it is reversed.
            const QW_VECTOR_s a = At(tc.surface_curve, tc.surface_interval, 1.0 / 3.0);
            const QW_VECTOR_s b = At(tc.surface_curve, tc.surface_interval, 2.0 / 3.0);
            const QW_VECTOR_s cc = At(tc.space_curve, tc.space_interval, 1.0 / 3.0);
            const QW_VECTOR_s dd = At(tc.space_curve, tc.space_interval, 2.0 / 3.0);
            // Compares the points paired in order with the points paired crosswise. On a line from
            // 0 to 3 the fin gives 1 and 2; if the space curve runs backwards it gives 2 and 1. In
            // order the sum is 1 + 1 = 2, crosswise it is 0, so the sense becomes -1.
            if (SquaredDistance(a, cc) + SquaredDistance(b, dd) > SquaredDistance(a, dd) + SquaredDistance(b, cc)) {
              d->sense = -1;
            }
          }
          // The edge hangs under its fin when there is one and directly under the loop otherwise,
          // the same choice as for the child lists below.
          d->parent = fin != nullptr ? fin : lr;
        }
        if (fin != nullptr) {
          if (edge != nullptr) SetChildren(fin, {{edge, 1}});
          members.push_back({fin, 0});
        } else if (edge != nullptr) {
          members.push_back({edge, 0});
        }
      }
      SetChildren(lr, members);
      loops.push_back({lr, 0});
    }
    SetChildren(fr, loops);
    faces.push_back({fr, 0});
  }
  SetChildren(shell, faces);
  *topology = context.HandOut();
  return 0;
}

// Checks the form of a tree, not its geometry. The root must be a solid, sheet, trimmed surface or
// face; a null or other root gives QX_BREP_ERR_ROOT and adds no state. Only a solid root turns on
// the stricter rule for fins.
int QX_BREP_validate_topology(QF_BREP_topology_s* topology, QX_BREP_state_s** states) {
  if (topology == nullptr) return QX_BREP_ERR_ROOT;
  const int t = topology->type;
  if (t != QF_BREP_SOLID_TOPO && t != QF_BREP_SHEET_TOPO && t != QF_BREP_TRIMSURF_TOPO && t != QF_BREP_FACE_TOPO) {
    return QX_BREP_ERR_ROOT;
  }
  RT_HASH_table_p_t seen = RT_HASH_create_table(RT_HASH_KIND_POINTER, RT_HASH_KIND_NONE, 1000);
  const bool ok = ValidateRecord(topology, states, seen, t == QF_BREP_SOLID_TOPO);
  RT_HASH_delete_table(seen);
  return ok ? 0 : QX_BREP_ERR_VALIDATION;
}

// Frees a tree with its private data and any geometry still its own. Pass the root: in an asked
// tree each record points to the context, so starting at a lower record would free the context
// while the records above still refer to it.
int QX_BREP_release_topology(QF_BREP_topology_s* topology, QX_BREP_free_fn_t free_fn) {
  if (topology == nullptr) return 0;
  QX_BREP_free_fn_t release = free_fn != nullptr ? free_fn : SM_free;
  if (topology->private_data != nullptr && topology->private_data->context != nullptr) {
    QX_BREP_ask_context* context = topology->private_data->context;
    Unlink(context);
    if (context->table) RT_HASH_delete_table(context->table);
    SM_free(context);
    // Records and arrays of an asked tree come from SM_alloc, so the caller's free function is set
    // aside for them. It counts only for trees that carry no context.
    release = SM_free;
  }
  RT_HASH_table_p_t seen = RT_HASH_create_table(RT_HASH_KIND_POINTER, RT_HASH_KIND_NONE, 1000);
  // Geometry a body took over refuses to go alone: that answer is expected.
  Kora::System::Gemkor::DisableErrorHandler quiet;
  ReleaseRecord(topology, release, seen);
  RT_HASH_delete_table(seen);
  return 0;
}

void QX_BREP_ask_identifier(const QF_BREP_topology_s* topology, int* identifier) {
  if (identifier == nullptr) return;
  *identifier = topology != nullptr && topology->private_data != nullptr
                    ? static_cast<int>(topology->private_data->topology_tag)
                    : 0;
}

// Gives 2 for a record that belongs to an asked tree and 0 for any other, including null. The
// context pointer alone decides.
int QX_BREP_ask_topology_source(const QF_BREP_topology_s* topology, int* source) {
  if (source) {
    *source =
        topology != nullptr && topology->private_data != nullptr && topology->private_data->context != nullptr ? 2 : 0;
  }
  return 0;
}

// Classifies an edge by its ends and by its curve. Both outputs are cleared first and set only
// after all the kernel calls succeed, so an error never leaves one of them filled.
int QX_BREP_ask_edge_class(const QF_BREP_topology_s* edge, int* vertex_class, int* curve_class) {
  if (vertex_class) *vertex_class = 0;
  if (curve_class) *curve_class = 0;
  if (edge == nullptr || edge->type != QF_BREP_EDGE_TOPO) return QX_BREP_ERR_TOPOLOGY;
  // Needs a kernel edge behind the record. Edges of a trimmed surface are made with kernel tag 0
  // and hold only a curve, so they end here.
  if (edge->private_data == nullptr || edge->private_data->topology_tag == 0) return QX_BREP_ERR_NO_GEOMETRY;
  const int kernel = static_cast<int>(edge->private_data->topology_tag);
  QW_EDGE_type_s type{};
  CheckKernel(QW_EDGE_ask_type(kernel, &type));
  int v = 0;
  if (type.ends == QW_EDGE_type_open_c) v = 1;
  if (type.ends == QW_EDGE_type_closed_c) v = 2;
  if (type.ends == QW_EDGE_type_ring_c) v = 3;
  int curve = 0;
  CheckKernel(QW_EDGE_ask_curve(kernel, &curve));
  // 12 stands for an edge without a curve. With one, an intersection curve gives 11, a curve of
  // class spcurve or cpcurve gives 13, and any other gives 10.
  int c = 12;
  if (curve != 0) {
    int cls = 0;
    CheckKernel(QW_ENTITY_ask_class(curve, &cls));
    c = cls == QW_CLASS_icurve ? 11 : (cls == QW_CLASS_spcurve || cls == QW_CLASS_cpcurve ? 13 : 10);
  }
  if (vertex_class) *vertex_class = v;
  if (curve_class) *curve_class = c;
  return 0;
}

int QX_BREP_ask_num_states(const QX_BREP_state_s* states) {
  int n = 0;
  for (const QX_BREP_state_s* s = states; s != nullptr; s = s->next) ++n;
  return n;
}

void QX_BREP_free_states(QX_BREP_state_s* states) {
  while (states != nullptr) {
    // The link is read before the node is freed, since the node must not be touched afterwards.
    // Only the states go; the records they point to belong to their tree.
    QX_BREP_state_s* next = states->next;
    SM_free(states);
    states = next;
  }
}
