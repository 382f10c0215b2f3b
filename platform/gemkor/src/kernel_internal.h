// Internal state of the kernel: the entity table (tags to records), bodies held as OCCT shapes
// with their topology maps, partitions and marks, kernel memory, and the call wrapper that turns
// failures into codes or, through the installed error handler, into raised host errors.
#pragma once

#include <gemkor/qw_error.h>
#include <gemkor/qw_frustrum.h>
#include <gemkor/qw_types.h>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gp_Pnt.hxx>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct QW_BLENDSF_sf_s;

namespace gemkor {

enum class Kind : uint8_t {
  partition,
  pmark,
  mark,
  body,
  face,
  edge,
  vertex,
  shell,
  region,
  loop,
  fin,
  surf,
  curve,
  point,
  transf,
  attdef,
  attrib,
  list
};

// Topology inside a body, in the order of BodyData::tags.
enum TopolKind { kFace = 0, kEdge, kVertex, kShell, kRegion, kLoop, kFin, kTopolKinds };

Kind kind_of_topol(TopolKind k);
int class_of_topol(TopolKind k);
// -1 when the kind is not topology inside a body.
int topol_of_kind(Kind k);

struct BrepGraph;

struct LoopInfo {
  int face = 0;  // 0-based index into faces
  TopoDS_Wire wire;
  int first_fin = 0;
  int n_fins = 0;
};

struct FinInfo {
  int loop = 0;
  int edge = 0;                               // 0-based index into edges
  TopAbs_Orientation sense = TopAbs_FORWARD;  // FORWARD: runs with its edge
};

// Adjacency of a body's topology, built on first need. Indices are 0-based.
struct Adjacency {
  std::vector<std::vector<int>> face_edges, face_vertices, face_shells, edge_faces, edge_fins, vertex_edges,
      vertex_faces, shell_faces, region_shells;
  std::vector<int> shell_region;
};

// A body's shape and topology maps. Immutable once built, so marks share it.
struct BodyData {
  TopoDS_Shape shape;
  int type = QW_BODY_type_empty_c;
  TopTools_IndexedMapOfShape faces, edges, vertices, shells, regions;
  std::vector<int> face_first_loop, face_n_loops;
  std::vector<LoopInfo> loops;
  std::vector<FinInfo> fins;
  std::array<std::vector<int>, kTopolKinds> tags;
  // The element description of a body made or changed element by element (body_graph.h); null
  // for bodies made by modelling operations, whose description is derived from the shape.
  std::shared_ptr<const BrepGraph> graph;

  int count(TopolKind k) const;
  // The shape of a face, edge, vertex, shell or region (1-based maps, 0-based index).
  const TopoDS_Shape& shape_of(TopolKind k, int index) const;
  const Adjacency& adjacency() const;

 private:
  mutable std::shared_ptr<Adjacency> adjacency_;
};

std::shared_ptr<BodyData> build_body_data(const TopoDS_Shape& shape);

struct GeomData {
  Handle(Geom_Surface) surface;
  Handle(Geom_Curve) curve;
  double first = 0.0, last = 0.0;  // curve interval over its edge
  double uvbox[4] = {0, 0, 0, 0};  // surface box over its face
  gp_Pnt point;
  // A curve in a surface's parameter space is a B-curve in the plane z = 0 of dimension 2.
  int dimension = 3;
  // A curve embedded in a surface (QW_CLASS_spcurve): its parameter-space B-curve (dimension 2)
  // and the surface; `curve` is then the curve in space.
  Handle(Geom_Curve) parameter_curve;
  Handle(Geom_Surface) embedding_surface;
};

struct AttdefData {
  std::string name;
  int attdef_class = QW_ATTDEF_class_01_c;
  std::vector<int> owner_types;
  std::vector<int> field_types;
};

struct AttribField {
  std::vector<int> ints;
  std::vector<double> reals;
  std::string text;
};

struct PartitionState;
struct MarkData;

struct PartitionData {
  std::vector<int> bodies;
  std::unordered_set<int> members;
  std::vector<int> pmarks;
  int current_pmark = 0;
  bool at_pmark = false;
};

struct Record {
  Kind kind = Kind::body;
  int cls = 0;
  int partition = 0;        // holder of bodies, their topology, geometry and attributes; 0 session-level
  int body = 0;             // owning body (itself for a body)
  int index = -1;           // index in the body's arrays (topology)
  int owner = 0;            // attribute: owner; attached geometry: its topology; pmark: partition
  int identifier = 0;       // bodies and topology
  int geometry = 0;         // topology: attached geometry, made on first ask
  int fin_curve = 0;        // fin: a curve it carries of its own (attached with KI_attgeo)
  int attdef = 0;           // attribute: its definition
  int next_identifier = 0;  // body: next identifier to give
  int part_state = 0;       // body or assembly: the older interface's part state (0: new)
  bool detached = false;    // standalone geometry detached from topology (an orphan)
  bool facetted = false;    // edge: lies on facet (mesh) geometry
  double blend_radius = 0;  // face: made by rolling a ball of this radius (kernel units); 0: no blend
  std::vector<int> attribs;
  std::shared_ptr<const BodyData> body_data;
  std::shared_ptr<const GeomData> geom;
  std::shared_ptr<const AttdefData> attdef_data;
  std::vector<AttribField> fields;
  std::shared_ptr<PartitionData> partition_data;
  std::shared_ptr<const MarkData> mark_data;
  std::array<double, 16> matrix{};  // transform, by rows
  std::vector<int> ints;            // lists
  std::vector<double> reals;
};

// The state of a partition that marks keep: its bodies and the records of everything in it.
struct PartitionState {
  std::vector<int> bodies;
  std::vector<std::pair<int, Record>> members;
};

struct MarkData {
  // Partition marks: the one partition. Session marks: every partition.
  std::vector<std::pair<int, std::shared_ptr<const PartitionState>>> partitions;
  int current_partition = 0;
};

struct Allocation {
  size_t bytes = 0;
  bool from_frustrum = false;
};

struct LastError {
  int code = 0;
  int severity = 0;
  const char* function = "";
  const char* routine = "";
  int entity = 0;
};

struct Frustrum {
  bool registered = false;
  QW_FRU_status_f* fstart = nullptr;
  QW_FRU_status_f* fstop = nullptr;
  QW_FRU_malloc_f* fmallo = nullptr;
  QW_FRU_mfree_f* fmfree = nullptr;
  QW_FRU_open_read_f* ffoprd = nullptr;
  QW_FRU_open_write_f* ffopwr = nullptr;
  QW_FRU_close_f* ffclos = nullptr;
  QW_FRU_read_f* ffread = nullptr;
  QW_FRU_write_f* ffwrit = nullptr;
  QW_FRU_seek_f* ffseek = nullptr;
  // Foreign geometry: create, evaluate, parameterise curves and surfaces.
  QW_FRU_foreign_f* fgcrcu = nullptr;
  QW_FRU_foreign_f* fgevcu = nullptr;
  QW_FRU_foreign_f* fgprcu = nullptr;
  QW_FRU_foreign_f* fgcrsu = nullptr;
  QW_FRU_foreign_f* fgevsu = nullptr;
  QW_FRU_foreign_f* fgprsu = nullptr;
};

struct Kernel {
  bool running = false;
  int next_tag = 1;  // never reset: tags are not reused within the process
  std::unordered_map<int, Record> records;
  std::vector<int> partitions;
  int current_partition = 0;
  std::unordered_map<std::string, int> attdefs_by_name;

  Frustrum fru;
  bool indexio_registered = false;
  QW_INDEXIO_table_s indexio{};

  bool roll_forward = false;
  bool check_self_int = true;
  bool check_continuity = true;
  int block_size = 0;
  int behaviour = 0;
  int smp_mode = QW_SESSION_smp_off_c;
  int smp_threads = 0;
  int smp_capacity = 0;  // 0: the host's processor count

  bool journalling = false;
  int journal_channel = 0;
  std::string journal_line;

  // The error callbacks the kernel's failures go through (gemkor/qw_error.h).
  QW_ERROR_callbacks_s error_callbacks{};
  bool handler_enabled = true;
  bool ignore_mild = false;
  std::vector<int> hit_list;
  LastError last;
  int depth = 0;
  // A failure tests arranged for the next call of one function (QW_DEBUG__fail_next_call).
  std::string fail_next_function;
  int fail_next_code = 0;

  std::array<int, 21> int_params{};
  std::array<double, 21> real_params{};

  std::unordered_map<void*, Allocation> allocations;
  int64_t allocated_bytes = 0;
};

Kernel& K();

// A failure inside a call: unwinds to the call wrapper, which answers the code.
struct Failure {
  int code;
  int entity;
};
[[noreturn]] inline void fail(int code, int entity = 0) { throw Failure{code, entity}; }

int severity_of(int code);
const char* error_text(int code);
const char* error_name(int code);

enum CallFlags : unsigned { kNeedsSession = 1u, kLegacy = 2u, kNoJournal = 4u };

// Bookkeeping of one kernel call: depth, journal, hit list, last error and the handler.
class CallScope {
 public:
  CallScope(const char* function, const char* routine, unsigned flags);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  void enter();
  // Records the outcome; raises the host error when the handler asks for it.
  int finish(int code, int entity, const char* detail);

 private:
  const char* function_;
  const char* routine_;
  unsigned flags_;
  std::vector<int> hits_;
  bool open_ = true;
};

template <class F>
int call(const char* function, const char* routine, F&& body, unsigned flags = kNeedsSession) {
  CallScope scope(function, routine, flags);
  int code = 0;
  int entity = 0;
  std::string detail;
  try {
    scope.enter();
    body();
  } catch (const Failure& f) {
    code = f.code;
    entity = f.entity;
  } catch (const Standard_Failure& e) {
    code = QW_ERROR_internal;
    detail = e.GetMessageString() ? e.GetMessageString() : "";
  } catch (const std::bad_alloc&) {
    code = QW_ERROR_no_memory;
  }
  return scope.finish(code, entity, detail.c_str());
}

// A call of the older interface: its code goes to the caller's ifail (when given).
template <class F>
void legacy(const char* function, const char* routine, int* ifail, unsigned flags, F&& body) {
  const int code = call(function, routine, std::forward<F>(body), flags);
  if (ifail) *ifail = code;
}

// A required pointer argument: a null one is a bad value.
inline void must(const void* p) {
  if (!p) fail(QW_ERROR_bad_value);
}

// Entity table.
int new_tag();
Record* find(int tag);
Record& need(int tag);
Record& need(int tag, Kind kind);
Record& need_body(int tag);
// A topological entity inside a body and the body's data.
struct TopolRef {
  Record* record;
  const BodyData* data;
  TopolKind kind;
  int index;
};
TopolRef need_topol(int tag, Kind kind);
// The measure a topological entity has: 3 solid or region, 2 sheet, face or shell, 1 wire or edge,
// 0 for what has none.
int dimension_of(const TopolRef& t);
// The shape of a topological entity (the body's own for a body).
const TopoDS_Shape& shape_of(const TopolRef& t);
// Any topological entity (a body included: kind kTopolKinds, index -1).
TopolRef need_any_topol(int tag);
// Start and end vertex of an edge along its curve (-1 when it has none).
std::pair<int, int> edge_ends(const BodyData& d, int edge);
Record& add_record(int tag, Record record);
// A new kernel list of the class holding the integers and reals.
inline int new_list(int cls, std::vector<int> ints, std::vector<double> reals) {
  Record r;
  r.kind = Kind::list;
  r.cls = cls;
  r.ints = std::move(ints);
  r.reals = std::move(reals);
  const int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}
void add_member(int partition, int tag);
void remove_member(int partition, int tag);
// Deletes an entity with its attributes and attached geometry (not the topology of a body).
void kill(int tag);
void kill_body(int body);
void touch(int partition);
Record& partition_record(int partition);

// Bodies.
int make_body(const TopoDS_Shape& shape, int partition);
// A body from topology maps already built (their tags are filled in here).
int make_body_from(std::shared_ptr<BodyData> data, int partition);
// Where an old sub-shape went: its images in the new shape (empty: deleted).
using HistoryFn = std::function<void(const TopoDS_Shape& old_shape, std::vector<TopoDS_Shape>& images)>;
// Replaces the body's shape. Entities of `sources` (the body first, then tools) whose shapes
// have an image keep their tags (the body's own also their identifiers).
void replace_body_shape(int body, const TopoDS_Shape& shape, const std::vector<int>& sources, const HistoryFn& history);
int copy_body(int body, int partition);
// Gives the body `to` a copy of every group of the body `from`, in the same order, with the
// members that `images` maps (old topology tag to new).
void copy_groups(int from, int to, const std::unordered_map<int, int>& images);
void check_size_box(const TopoDS_Shape& shape);
// The parameters of a place on an edge (t, 0 along the curve its kernel curve has, or the curve its
// face traces where it has none), a face ((u, v) of its surface, in the face's own parameter box on
// a periodic surface) or a vertex (0, 0).
void place_parameters(const TopoDS_Shape& on, const gp_Pnt& at, double parameters[2]);
// A copy of the edge along a curve in space: its own, else the curve one of its fins carries
// (between the edge's vertices), else the curve a fin traces in its face (made within the
// tolerance); QW_ERROR_missing_geom when it has none.
TopoDS_Edge edge_for_wire(int tag, double tolerance);
// The shape a distance or range measures for the topol `tag`: an edge whose curve lies only on its
// fins is measured along the curve it has there (`edge_for_wire`), any other shape as it is.
TopoDS_Shape measured_topol(const TopoDS_Shape& shape, int tag);
// Fails with QW_ERROR_missing_geom (naming `tag`) when a face of the shape has no surface or an
// edge that is not degenerate has no curve: there is nothing there to measure to.
void need_measurable(const TopoDS_Shape& shape, int tag);

// Geometry attached to topology, made on first ask.
int attached_geometry(int topol_tag);
// Makes standalone geometry the topology's (a fin's: its own curve): it lives and dies with its body.
void adopt(int geometry, int topol);
int classify_surface(const Handle(Geom_Surface) & surface);
// The class of a face's surface: a blend surface for a face a blend made, else by its geometry.
int classify_face_surface(const Record& face, const Handle(Geom_Surface) & surface);
// The record of a blend surface (fails QW_ERROR_wrong_class for any other entity).
void blend_form(int blendsf, QW_BLENDSF_sf_s& sf);
int classify_curve(const Handle(Geom_Curve) & curve);
// Geometry whose shape only the application's foreign-geometry callbacks know.
bool is_callback_geometry(const Handle(Geom_Surface) & surface);
bool is_callback_geometry(const Handle(Geom_Curve) & curve);

// Attributes.
void define_system_attdefs();
int create_attdef(const AttdefData& data);
int find_attdef(const std::string& name);
bool attdef_allows(const AttdefData& def, int owner_class);
int create_attrib(int owner, int attdef);

// The bulletin board (bulletin_board.cpp): an event of a body, face or edge (the body that holds
// it), recorded when the board is set to record it; and the end of what was recorded.
constexpr int kBoardCreate = 14401, kBoardDelete = 14402, kBoardChange = 14403, kBoardTransfer = 14406,
              kBoardAttribChange = 14409;
void board_record(int event, int cls, int entity, int body);
// Whether the board is set to record the event of entities of the class.
bool board_records(int event, int cls);
// The attribute's owner, when a face or edge, changed its attributes (14409).
void board_record_attrib_owner(const Record& attrib);
void board_forget_events();

// Kernel memory handed to callers.
void* kernel_alloc(size_t bytes);
template <class T>
T* kernel_array(const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  T* out = static_cast<T*>(kernel_alloc(values.size() * sizeof(T)));
  std::memcpy(out, values.data(), values.size() * sizeof(T));
  return out;
}
char* kernel_string(const std::string& text);
// Writes a count and an array of tags to out-arguments (either may be null).
void answer_tags(const std::vector<int>& tags, int* n, int** out);
void release_all_kernel_memory_records();

// Journal.
void journal_write_line(const std::string& line);
void journal_open(const char* name);
void journal_close();
// The debug report (mass_props.cpp): closed with its last line; nothing when none is open.
void debug_report_close();

// Partitions and marks.
int create_partition();
void delete_partition(int partition);
std::shared_ptr<const PartitionState> capture_partition(int partition);
void restore_partition(int partition, const PartitionState& state);

// Booleans (ki_clash.cpp). The operands of a boolean of `target` with its tools: each tool a body
// of the target's partition, none named twice; failures raise the kernel's codes.
struct BooleanOperands {
  std::vector<int> sources;  // target first
  TopTools_ListOfShape arguments, tools;
  int partition = 0;
  int target_type = QW_BODY_type_empty_c;
};
BooleanOperands boolean_operands(int target, int n_tools, const int* tools);
// The built (not yet checked) boolean of the operands; a fuzz above zero widens the coincidence test.
std::unique_ptr<BRepAlgoAPI_BooleanOperation> run_boolean(int function, const BooleanOperands& o, double fuzz);

// Splits (imprint.cpp): the arguments cut by the tools without touching the inputs, the kernel's
// internal failure raised against `body` when the split fails.
void build_split(BRepAlgoAPI_Splitter& splitter, const TopTools_ListOfShape& arguments,
                 const TopTools_ListOfShape& tools, double tolerance, int body);
// What became of `old` in the split: nothing when deleted, its pieces when modified, else itself.
void split_images(BRepAlgoAPI_Splitter& splitter, const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images);

}  // namespace gemkor
