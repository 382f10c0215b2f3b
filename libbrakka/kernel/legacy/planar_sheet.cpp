// Planar sheets from loops of host curves: gaps between lines of the first loop closed, a
// two-sided lamina built through the older interface's topology lists with its plane, curves and
// points attached, its back face pierced, then mended and checked with each fault reported.
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_topology.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/curve_limits.h>
#include <kernel/legacy/planar_sheet.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/evc.h>
#include <kora/evc_edit.h>
#include <kora/hidlin.h>
#include <kora/legacy_commons.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/tserr_report.h>
#include <kora/update_log.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kSpanTolerance = 1e-10;
constexpr int kCheckerUnknown = 0;

struct FaultText {
  int token;
  const char* text;
};
constexpr FaultText kFaultTexts[] = {
    {13801, "Body is inside out - Development-Use."},
    {13802, "Object data structure corrupted."},
    {13803, "Missing geometry."},
    {13804, "Self-intersecting face detected."},
    {13805, "Self-intersecting geometry detected."},
    {13806, "Degenerated geometry detected."},
    {13807, "Inconsistent Geometry - topology - Development-Use."},
    {13808, "Invalid geometry."},
    {13810, "Size box violation."},
    {13812, "Checker failed - Development-Use."},
    {13816, "Inconsistent face - face."},
    {13817, "Open curve on ring edge - Development-Use."},
    {13818, "Vertex not on curve - Development-Use."},
    {13819, "Reversed edge detected - Development-Use."},
    {13820, "Spline-curve not within edge tolerance - Development-Use."},
    {13821, "Touched vertices - Development-Use."},
    {13822, "Vertex not on surface - Development-Use."},
    {13823, "Edge not on surface - Development-Use."},
    {13824, "Incorrectly ordered Edges at vertex - Development-Use."},
    {13825, "Missing vertex at surface singularity - Development-Use."},
    {13826, "Inconsistent loops - Development-Use."},
    {13827, "Geometry not G1 continuous."},
    {13828, "Inconsistent shells - Development-Use."},
    {13829, "Face - face checker failed - Development-Use."},
    {13830, "Inconsistent wireframe edge - face - Development-Use."},
    {13831, "Inconsistent wireframe edge - edge - Development-Use."},
    {13832, "Incorrectly ordered faces - Development-Use."},
    {13833, "Inconsistent geometry - topology in shell - Development-Use."},
    {13834, "Inconsistent acorn shell - shell - Development-Use"},
    {13835, "Inconsistent regions of body - Development-Use."},
    {13836, "Duplicate identifiers - Development-Use."},
    {kCheckerUnknown, "Failed with unknown reason."},
};

// A kernel list made here, deleted when it goes out of scope (unless handed on).
class OwnedList {
 public:
  explicit OwnedList(int type) {
    int ifail = 0;
    KI_crlist(&type, &list_, &ifail);
    if (ifail != 0) list_ = 0;
  }
  ~OwnedList() { Delete(); }
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  int tag() const { return list_; }
  void Delete() {
    if (list_ == 0) return;
    int ifail = 0;
    KI_delist(&list_, &ifail);
    list_ = 0;
  }

 private:
  int list_ = 0;
};

void Append(int list, int value) {
  const int append = 0, one = 1;
  int ifail = 0;
  KI_ptinli(&list, &append, &one, &value, &ifail);
}

void AppendTag(int list, int value) {
  const int append = 0, one = 1;
  int ifail = 0;
  KI_pttgli(&list, &append, &one, &value, &ifail);
}

std::vector<int> ReadTags(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> out(static_cast<size_t>(n > 0 ? n : 0));
  const int one = 1;
  if (n > 0) KI_gttgli(&list, &one, &n, out.data(), &ifail);
  return out;
}

std::vector<int> ReadInts(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> out(static_cast<size_t>(n > 0 ? n : 0));
  const int one = 1;
  if (n > 0) KI_gtinli(&list, &one, &n, out.data(), &ifail);
  return out;
}

void DeleteEntity(int entity) {
  if (entity == 0) return;
  int ifail = 0;
  KI_delent(&entity, &ifail);
}

double Distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Moves `point` onto `target` when it lies within the tolerance.
void Snap(double* point, const double* target, double tolerance) {
  if (Distance(point, target) <= tolerance) {
    for (int i = 0; i < 3; ++i) point[i] = target[i];
  }
}

bool IsLine(tag_t curve) {
  EVC_evaluator_ptr ev(EVC_initialize(curve));
  return EVC_ask_curve_type(ev.get()) == EVC_CURVE_LINE;
}

// Closes small gaps at the corners of a loop where its lines meet their neighbours.
void CloseGaps(LOOP_DATA* loop, int n) {
  if (n < 2) return;
  const double tolerance = srfc1.real(0);
  for (int i = 1; i < n - 1; ++i) {
    if (!IsLine(loop[i].curve)) continue;
    Snap(loop[i].start, loop[i - 1].end, tolerance);
    Snap(loop[i].end, loop[i + 1].start, tolerance);
  }
  if (IsLine(loop[0].curve)) {
    Snap(loop[0].start, loop[n - 1].end, tolerance);
    Snap(loop[0].end, loop[1].start, tolerance);
  }
  if (IsLine(loop[n - 1].curve)) {
    Snap(loop[n - 1].start, loop[n - 2].end, tolerance);
    Snap(loop[n - 1].end, loop[0].start, tolerance);
  }
}

// Whether the record's curve needs vertices: an open curve, or one used over less than its range.
bool NeedsVertices(const LOOP_DATA& record) {
  int closure = EM05_OPEN;
  em05(&record.curve, &closure);
  if (closure == EM05_OPEN) return true;
  double range[2];
  es0330(&record.curve, range);
  return std::fabs((record.limits[1] - record.limits[0]) - (range[1] - range[0])) > kSpanTolerance;
}

// The kernel curve of a loop's curve: a line through a new host line between the record's points
// (the curve's own way), any other curve at the record's limits; both without conversion tolerance.
void KernelCurveOf(const LOOP_DATA& record, int* kernel_curve, int* status) {
  const double none[2] = {-1.0, -1.0};
  double start[3], end[3];
  int type = 0, subtype = 0;
  rm515(&record.curve, &type, &subtype);
  if (type == CURVE_TYPE_LINE) {
    const bool reversed = record.sense < 1;
    const tag_t line = CURVE_create_line(NULL_TAG, reversed ? record.end : record.start,
                                         reversed ? record.start : record.end);
    // The new line runs between the record's points: its own range is the part to make.
    const double whole[2] = {0.0, 1.0};
    qxcvpr(&line, whole, none, kernel_curve, start, end, status);
    UPDATE_log_entity_to_delete(line);
    return;
  }
  qxcvpr(&record.curve, record.limits, none, kernel_curve, start, end, status);
}

// Where each entity of the lamina sits, by entity number (from 1).
struct Lamina {
  std::vector<int> classes;            // by number - 1
  std::vector<std::vector<int>> kids;  // child numbers, signed
  struct EdgeOf {
    int number = 0;
    int record = 0;  // index into the records
  };
  std::vector<EdgeOf> edges;
  struct VertexOf {
    int number = 0;
    double position[3] = {0, 0, 0};  // model units
  };
  std::vector<VertexOf> vertices;

  int Add(int entity_class) {
    classes.push_back(entity_class);
    kids.emplace_back();
    return static_cast<int>(classes.size());
  }
};

Lamina Describe(int n_loops, const int* counts, const LOOP_DATA* curves) {
  Lamina l;
  const int body = l.Add(QW_CLASS_body), shell = l.Add(QW_CLASS_shell), front = l.Add(QW_CLASS_face),
            back = l.Add(QW_CLASS_face);
  l.kids[body - 1] = {shell};
  l.kids[shell - 1] = {front, back};
  int first_record = 0;
  for (int k = 0; k < n_loops; ++k) {
    const int n = counts[k];
    const int loop_a = l.Add(QW_CLASS_loop), loop_b = l.Add(QW_CLASS_loop);
    l.kids[front - 1].push_back(loop_a);
    l.kids[back - 1].push_back(loop_b);
    std::vector<int> a;
    int first_vertex = 0, previous_vertex = 0;
    for (int j = 0; j < n; ++j) {
      const LOOP_DATA& record = curves[first_record + j];
      const int edge = l.Add(QW_CLASS_edge);
      l.edges.push_back({edge, first_record + j});
      a.push_back(record.sense < 1 ? -edge : edge);
      if (!NeedsVertices(record)) continue;
      if (first_vertex == 0) {
        first_vertex = previous_vertex = l.Add(QW_CLASS_vertex);
        Lamina::VertexOf v;
        v.number = first_vertex;
        for (int i = 0; i < 3; ++i) v.position[i] = record.start[i];
        l.vertices.push_back(v);
      }
      int end_vertex = first_vertex;
      if (j + 1 < n) {
        end_vertex = l.Add(QW_CLASS_vertex);
        Lamina::VertexOf v;
        v.number = end_vertex;
        for (int i = 0; i < 3; ++i) v.position[i] = record.end[i];
        l.vertices.push_back(v);
      }
      std::vector<int>& ends = l.kids[edge - 1];
      if (previous_vertex == end_vertex) {
        ends = {end_vertex};
      } else if (record.sense < 1) {
        ends = {end_vertex, previous_vertex};
      } else {
        ends = {previous_vertex, end_vertex};
      }
      previous_vertex = end_vertex;
    }
    l.kids[loop_a - 1] = a;
    std::vector<int> b;
    if (!a.empty()) {
      b.push_back(-a.front());
      for (size_t i = a.size() - 1; i >= 1; --i) b.push_back(-a[i]);
    }
    l.kids[loop_b - 1] = b;
    first_record += n;
  }
  return l;
}

// The topology of the lamina through the three lists; `created` the new entity of each number.
int CreateTopology(const Lamina& l, std::vector<int>& created) {
  OwnedList classes(QW_CLASS_int_list), numbers(QW_CLASS_int_list), children(QW_CLASS_tag_list);
  std::vector<int> child_lists;
  int status = 0;
  for (size_t i = 0; i < l.classes.size(); ++i) {
    Append(classes.tag(), l.classes[i]);
    Append(numbers.tag(), static_cast<int>(i) + 1);
    int child = 0;
    if (!l.kids[i].empty()) {
      const int type = QW_CLASS_int_list;
      int ifail = 0;
      KI_crlist(&type, &child, &ifail);
      const int append = 0, count = static_cast<int>(l.kids[i].size());
      if (ifail == 0) KI_ptinli(&child, &append, &count, l.kids[i].data(), &ifail);
      if (ifail != 0 && status == 0) status = ifail;
      child_lists.push_back(child);
    }
    AppendTag(children.tag(), child);
  }
  int made = 0, state = 0, ifail = 0;
  if (status == 0) {
    const int option = KI_CRTOBY_solid_c;
    const int lists[3] = {classes.tag(), numbers.tag(), children.tag()};
    KI_crtoby(&lists[0], &lists[1], &lists[2], &option, &made, &state, &ifail);
    if (ifail != 0) {
      status = ifail;
    } else if (state != QW_BODY_topology_ok_c) {
      status = QXBPLN_ERR_TOPOLOGY;
    }
  }
  for (int child : child_lists) DeleteEntity(child);
  if (made != 0) {
    created = ReadTags(made);
    DeleteEntity(made);
  }
  return status;
}

// The points of a check's lists deleted, the auxiliary lists' entries first.
void DeleteCheckLists(int codes, int entities, int aux) {
  if (aux != 0) {
    for (int a : ReadTags(aux)) DeleteEntity(a);
  }
  for (int list : {codes, entities, aux}) DeleteEntity(list);
}

// Checks the sheet: 0 when sound, else the token of the last fault (each reported to the user
// when the reporting switch is on), or the checker's failure code.
int CheckSheet(int body) {
  int n_faults = 0, codes = 0, entities = 0, aux = 0;
  const int code = QWP_chcken(body, 0, 0, nullptr, &n_faults, &codes, &entities, &aux);
  if (code != 0) {
    DeleteCheckLists(codes, entities, aux);
    return code;
  }
  int status = 0;
  for (int token : codes != 0 ? ReadInts(codes) : std::vector<int>{}) {
    status = token;
    if (hidlin.field(HIDLIN_REPORT_CHECK_FAULTS) == 1) {
      char* text = qxbpln_fault_text(token);
      TSERR_report_error(0, text, 1, 0);
      SM_free(text);
    }
  }
  if (status == 0 && n_faults > 0) status = QXBPLN_ERR_TOPOLOGY;
  DeleteCheckLists(codes, entities, aux);
  return status;
}

// Mends every edge of the sheet; the failure code of the first mend that fails.
int MendSheet(int body) {
  int edges = 0, ifail = 0;
  const int edge_class = QW_CLASS_edge;
  KI_idcoen(&body, &edge_class, &edges, &ifail);
  if (ifail != 0) return ifail;
  for (int edge : ReadTags(edges)) {
    const int option = 1;
    int changes = 0, token = 0;
    KI_menden(&edge, &option, &changes, &token, &ifail);
    if (ifail != 0) break;
  }
  DeleteEntity(edges);
  return ifail;
}

// The status of a host error raised while the sheet is made, mended or checked: never 0, so a
// failure is never read as a sheet.
int StatusOf(Kora::Error::Exception& error) {
  error.AddSourcePlace(__FILE__, __LINE__);
  const int code = error.askCode();
  return code != 0 ? code : QXBPLN_ERR_TOPOLOGY;
}

// The attach steps of the builder: plane, kernel curves, points, then the back face pierced.
void AttachAndPierce(int plane, const Lamina& lamina, const std::vector<int>& created, const LOOP_DATA* curves,
                     int* face, int* status) {
  auto entity = [&](int number) { return created[static_cast<size_t>(number - 1)]; };
  // The plane first, then the curves, then the points, as the host attaches them.
  const int sense = 1;
  const double f = qxsfac.model_to_kernel;
  KI_attgeo(face, &plane, &sense, status);
  if (*status != 0) return;
  for (const Lamina::EdgeOf& e : lamina.edges) {
    int kernel_curve = 0;
    KernelCurveOf(curves[e.record], &kernel_curve, status);
    if (*status == 0 && kernel_curve == 0) *status = QXCV_ERR_NOT_MADE;
    if (*status != 0) return;
    const int edge = entity(e.number);
    KI_attgeo(&edge, &kernel_curve, &sense, status);
    if (*status != 0) {
      DeleteEntity(kernel_curve);
      return;
    }
  }
  for (const Lamina::VertexOf& v : lamina.vertices) {
    const double position[3] = {v.position[0] * f, v.position[1] * f, v.position[2] * f};
    int point = 0;
    KI_crcapo(position, &point, status);
    if (*status != 0) return;
    const int vertex = entity(v.number);
    KI_attgeo(&vertex, &point, &sense, status);
    if (*status != 0) {
      DeleteEntity(point);
      return;
    }
  }
  const int back = entity(4);
  KI_pierce(&back, status);
}

// A failed sheet deleted; the plane is the caller's and leaves the face first.
void DiscardSheet(int sheet, int face) {
  if (face != 0) {
    int ifail = 0;
    KI_detgeo(&face, &ifail);
  }
  DeleteEntity(sheet);
}

}  // namespace

char* qxbpln_fault_text(int token) {
  for (const FaultText& f : kFaultTexts) {
    if (f.token == token || f.token == kCheckerUnknown) return SM_string_copy(f.text);
  }
  return SM_string_copy("");
}

void qxbpln_loops_to_sheet(int plane, int n_loops, const int* counts, const LOOP_DATA* curves, int* body, int* face,
                           int* status) {
  *body = 0;
  *face = 0;
  *status = 0;
  const Lamina lamina = Describe(n_loops, counts, curves);
  std::vector<int> created;
  *status = CreateTopology(lamina, created);
  if (*status != 0) return;
  *body = created[0];
  *face = created[2];
  try {
    AttachAndPierce(plane, lamina, created, curves, face, status);
  } catch (Kora::Error::Exception& error) {
    if (error.ShouldRethrow()) throw;
    *status = StatusOf(error);
  }
}

void qxbpln(int plane, int n_loops, const int* counts, LOOP_DATA* curves, int* body, int* status) {
  *body = 0;
  *status = 0;
  int sheet = 0, face = 0;
  try {
    if (n_loops > 0 && counts[0] > 0) CloseGaps(curves, counts[0]);
    qxbpln_loops_to_sheet(plane, n_loops, counts, curves, &sheet, &face, status);
    if (*status == 0) *status = MendSheet(sheet);
    // The sheet is checked whatever the mend reported: an unchecked sheet is never handed out.
    if (*status == 0) *status = CheckSheet(sheet);
  } catch (Kora::Error::Exception& error) {
    *status = StatusOf(error);
    if (error.ShouldRethrow()) {
      DiscardSheet(sheet, face);
      throw;
    }
  }
  if (*status == 0) {
    *body = sheet;
    return;
  }
  DiscardSheet(sheet, face);
}
