// Rendering of solids' edges into the display's scratch file through the render transform, placed
// by their occurrences and with hidden lines removed when the render asks it, and drop curves of
// curves and solid edges for drafting views, on the kernel's edge geometry.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_render.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/curve_entities.h>
#include <kora/drawings.h>
#include <kora/dss_view.h>
#include <kora/dss_view_orientation.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/kfp.h>
#include <kora/kfp_edge_curves.h>
#include <kora/legacy_commons.h>
#include <kora/mtx4.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/occ_solids.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/solid_render.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <kora/view_display.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

DSS_kernel_tag_fn_t g_kernel_tag = nullptr;
std::optional<DSS_REND_render_s> g_started;
DSS_REND_render_s g_last;

// The drop mark: a record of one integer item, so that undo and part files keep it with the curve.
constexpr int kDropMarkKey = (DROP_MARK_RECORD_TYPE << 5) | (1 << 16);
struct DropMarkCode {
  DropMarkCode() { RM__record_type_codes[DROP_MARK_RECORD_TYPE][0] = kDropMarkKey; }
} g_drop_mark_code;

void CheckView(tag_t view) {
  if (!VIEW_is_view(view)) ERROR_raise(__FILE__, __LINE__, DSS_VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", view);
}

int KernelTag(tag_t entity) {
  const int kernel = g_kernel_tag != nullptr ? g_kernel_tag(entity) : 0;
  if (kernel <= 0) {
    ERROR_raise(__FILE__, __LINE__, DSS_REND_ERR_NO_KERNEL, "Entity %u has no kernel entity", entity);
  }
  return kernel;
}

int ClassOf(int entity) {
  int cls = 0;
  if (QW_ENTITY_ask_class(entity, &cls) != 0) return 0;
  return cls;
}

// The curve and ends of a kernel edge; false for anything that is no edge with a curve.
bool EdgeGeometry(int edge, int* curve, QW_VECTOR_s ends[2], QW_LOGICAL_t* sense) {
  if (ClassOf(edge) != QW_CLASS_edge) return false;
  *curve = 0;
  return QW_EDGE_ask_geometry(edge, curve, ends, sense) == 0 && *curve != 0;
}

// Kernel arrays, freed at the end of the scope.
struct KernelArray {
  int n = 0;
  int* items = nullptr;
  ~KernelArray() { QW_MEMORY_free(items); }
};

// The points of a curve over the interval seen through the transform, in model units: the two ends
// of a straight curve, else DSS_REND_CURVE_SEGMENTS + 1 points along it; none when it cannot be
// evaluated.
void SampleCurve(int curve, const QW_INTERVAL_s& interval, const double transform[16], std::vector<double>& points) {
  points.clear();
  const double to_model = qxsfac.kernel_to_model;
  const int segments = ClassOf(curve) == QW_CLASS_line ? 1 : DSS_REND_CURVE_SEGMENTS;
  for (int i = 0; i <= segments; ++i) {
    const double f = static_cast<double>(i) / segments;
    const double t = interval.value[0] + f * (interval.value[1] - interval.value[0]);
    QW_VECTOR_s at;
    if (QW_CURVE_eval(curve, t, 0, &at) != 0) {
      points.clear();
      return;
    }
    double seen[3];
    MTX4_transform_point(transform, at.coord, seen);
    for (double c : seen) points.push_back(c * to_model);
  }
}

void Sample(int edge, const double transform[16], std::vector<double>& points) {
  points.clear();
  int curve = 0;
  QW_VECTOR_s ends[2];
  QW_LOGICAL_t sense = QW_LOGICAL_true;
  if (!EdgeGeometry(edge, &curve, ends, &sense)) return;
  if (ClassOf(curve) == QW_CLASS_line) {
    const double to_model = qxsfac.kernel_to_model;
    for (const QW_VECTOR_s& end : ends) {
      double seen[3];
      MTX4_transform_point(transform, end.coord, seen);
      for (double c : seen) points.push_back(c * to_model);
    }
    return;
  }
  QW_INTERVAL_s interval;
  if (QW_CURVE_ask_interval(curve, &interval) != 0) return;
  SampleCurve(curve, interval, transform, points);
}

// A solid as the render sees it: its kernel body, where its occurrence places it in the root part
// (kernel form; the identity for a solid that is no occurrence), and the occurrence its edges are
// seen through, with the shadow part of a shadow occurrence.
struct RenderedSolid {
  tag_t solid = NULL_TAG;
  int body = 0;
  double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool placed = false;
  tag_t real = NULL_TAG;
  tag_t shadow = NULL_TAG;
};

RenderedSolid Prepare(tag_t solid) {
  RenderedSolid r;
  r.solid = solid;
  r.body = KernelTag(solid);
  if (OCC_is_occurrence(solid)) {
    r.shadow = OCC_ask_shadow_part_of_occurrence(solid);
    r.real = OCC_ask_real_occurrence(solid);
    OCC_ask_qg_transform_of_occ(r.real, r.placement);
    r.placed = true;
  }
  return r;
}

// The host entity a kernel edge of the solid is drawn for: the edge's entity seen through the
// solid's occurrence (in a shadow, its shadow occurrence); the solid's when the edge has none.
tag_t HostOfEdge(const RenderedSolid& r, int edge) {
  tag_t host = edge != 0 ? OCC_solid_occ_of_ptag_no_checking(edge, r.real) : NULL_TAG;
  if (host != NULL_TAG && r.shadow != NULL_TAG && OCC_is_occurrence(host)) {
    host = OCC_ask_shadow_occurrence(r.shadow, host);
  }
  return host != NULL_TAG ? host : r.solid;
}

// Every edge of every solid, whole.
void RenderEdges(DSS_REND_render_s& render, const std::vector<RenderedSolid>& solids) {
  std::vector<double> points;
  for (const RenderedSolid& r : solids) {
    double transform[16];
    MTX4_multiply(render.transform, r.placement, transform);
    KernelArray edges;
    if (QW_BODY_ask_edges(r.body, &edges.n, &edges.items) != 0) {
      ERROR_raise(__FILE__, __LINE__, DSS_REND_ERR_NO_KERNEL, "Solid %u has no kernel body", r.solid);
    }
    for (int e = 0; e < edges.n; ++e) {
      Sample(edges.items[e], transform, points);
      if (points.empty()) continue;
      GT_scratch_write(render.kind, HostOfEdge(r, edges.items[e]), points);
      ++render.n_curves;
    }
  }
}

// Kernel entities made for one render, deleted when it ends.
struct KernelEntities {
  std::vector<int> items;
  ~KernelEntities() {
    for (int e : items) QW_ENTITY_delete(1, &e);
  }
};

// The pieces of the edges (and silhouettes) that the solids leave in view of the eye.
void RenderVisiblePieces(DSS_REND_render_s& render, const std::vector<RenderedSolid>& solids) {
  KernelEntities made;
  std::vector<int> bodies, transfs;
  for (const RenderedSolid& r : solids) {
    bodies.push_back(r.body);
    int transf = 0;
    if (r.placed) {
      QW_TRANSF_sf_s sf;
      for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = r.placement[i];
      if (QW_TRANSF_create(&sf, &transf) != 0) {
        ERROR_raise(__FILE__, __LINE__, DSS_REND_ERR_HIDDEN_LINE, "Occurrence %u has no kernel placement", r.solid);
      }
      made.items.push_back(transf);
    }
    transfs.push_back(transf);
  }
  // What the render transform takes to its z axis is towards the eye.
  const QW_VECTOR_s eye{{render.transform[8], render.transform[9], render.transform[10]}};
  QW_BODY_render_lines_o_s options;
  options.hidden = QW_render_hidden_remove_c;
  options.silhouettes = render.silhouettes != 0 ? QW_render_silhouettes_yes_c : QW_render_silhouettes_no_c;
  QW_BODY_render_lines_r_s lines;
  const int code = QW_BODY_render_lines(static_cast<int>(bodies.size()), bodies.data(), transfs.data(), &eye,
                                        &options, &lines);
  if (code != 0) {
    ERROR_raise(__FILE__, __LINE__, DSS_REND_ERR_HIDDEN_LINE, "Hidden lines of the render failed with %d", code);
  }
  struct Lines {
    QW_BODY_render_lines_r_s& r;
    ~Lines() { QW_MEMORY_free(r.lines); }
  } free_lines{lines};
  for (int i = 0; i < lines.n_lines; ++i) made.items.push_back(lines.lines[i].curve);
  std::vector<double> points;
  for (int i = 0; i < lines.n_lines; ++i) {
    const QW_render_line_s& line = lines.lines[i];
    SampleCurve(line.curve, line.interval, render.transform, points);
    if (points.empty()) continue;
    const RenderedSolid& r = solids[static_cast<size_t>(line.body_index)];
    GT_scratch_write(render.kind, line.silhouette ? r.solid : HostOfEdge(r, line.edge), points);
    ++render.n_curves;
  }
}

// The frame of a kernel basis set as host curve rows (x, y, z axes) and the centre in that frame,
// lengths turned into model units.
void Frame(const QW_AXIS2_sf_s& basis, double matrix[9], double centre[3]) {
  const double* z = basis.axis.coord;
  const double* x = basis.ref_direction.coord;
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  for (int c = 0; c < 3; ++c) {
    matrix[c] = x[c];
    matrix[3 + c] = y[c];
    matrix[6 + c] = z[c];
  }
  for (int r = 0; r < 3; ++r) {
    centre[r] = 0.0;
    for (int c = 0; c < 3; ++c) centre[r] += matrix[3 * r + c] * basis.location.coord[c];
    centre[r] *= qxsfac.kernel_to_model;
  }
}

// The angle of a kernel point about the basis, with the frame's x and y values scaled by 1/a, 1/b.
double Angle(const QW_AXIS2_sf_s& basis, const double matrix[9], const double p[3], double a, double b) {
  double d[3];
  for (int c = 0; c < 3; ++c) d[c] = p[c] - basis.location.coord[c];
  const double x = matrix[0] * d[0] + matrix[1] * d[1] + matrix[2] * d[2];
  const double y = matrix[3] * d[0] + matrix[4] * d[1] + matrix[5] * d[2];
  return std::atan2(y / b, x / a);
}

// Start and end angles of the edge along its curve (anticlockwise about the axis); a closed edge
// makes a full turn.
void Angles(const QW_AXIS2_sf_s& basis, const double matrix[9], const QW_VECTOR_s ends[2], QW_LOGICAL_t sense, double a,
            double b, double* t0, double* t1) {
  const QW_VECTOR_s& first = sense ? ends[0] : ends[1];
  const QW_VECTOR_s& last = sense ? ends[1] : ends[0];
  *t0 = Angle(basis, matrix, first.coord, a, b);
  *t1 = Angle(basis, matrix, last.coord, a, b);
  if (*t1 <= *t0 + 1e-12) *t1 += 2.0 * std::numbers::pi;
}

// Where an edge is seen: the kernel form of its occurrence's placement in the root part, or the
// identity for an edge that is no occurrence. A kernel edge lies in its own part's frame, so the
// edge of a component is drawn only once it is taken there.
struct EdgePlacement {
  double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool placed = false;

  explicit EdgePlacement(tag_t entity) {
    if (!OCC_is_occurrence(entity)) return;
    OCC_ask_qg_transform_of_occ(OCC_ask_real_occurrence(entity), matrix);
    placed = true;
  }
  void Point(QW_VECTOR_s& p) const {
    double seen[3];
    MTX4_transform_point(matrix, p.coord, seen);
    std::copy(seen, seen + 3, p.coord);
  }
  void Direction(QW_VECTOR_s& d) const {
    double seen[3];
    MTX4_transform_direction(matrix, d.coord, seen);
    std::copy(seen, seen + 3, d.coord);
  }
  // A reflection turns the way round the axis, so the axis is turned too: the curve then keeps
  // running anticlockwise from its reference direction, as the arcs drawn from it assume.
  void Basis(QW_AXIS2_sf_s& basis) const {
    Point(basis.location);
    Direction(basis.axis);
    Direction(basis.ref_direction);
    if (MTX4_linear_determinant(matrix) < 0.0) {
      for (double& c : basis.axis.coord) c = -c;
    }
  }
  // Homogeneous poles (w x, w y, w z, w) in model units.
  void Poles(std::vector<double>& poles, double kernel_to_model) const {
    for (size_t i = 0; i + 3 < poles.size(); i += 4) {
      const double weighted[3] = {poles[i], poles[i + 1], poles[i + 2]};
      double seen[3];
      MTX4_transform_direction(matrix, weighted, seen);
      for (int c = 0; c < 3; ++c) poles[i + c] = seen[c] + poles[i + 3] * matrix[4 * c + 3] * kernel_to_model;
    }
  }
};

tag_t EdgeCurve(tag_t part, int edge, const EdgePlacement& placement) {
  int curve = 0;
  QW_VECTOR_s ends[2];
  QW_LOGICAL_t sense = QW_LOGICAL_true;
  if (!EdgeGeometry(edge, &curve, ends, &sense)) {
    ERROR_raise(__FILE__, __LINE__, DROP_ERR_BAD_ENTITY, "Kernel entity %d is no edge with a curve", edge);
  }
  for (QW_VECTOR_s& end : ends) placement.Point(end);
  const double k = qxsfac.kernel_to_model;
  const int cls = ClassOf(curve);
  if (cls == QW_CLASS_line) {
    double start[3], end[3];
    for (int c = 0; c < 3; ++c) {
      start[c] = ends[0].coord[c] * k;
      end[c] = ends[1].coord[c] * k;
    }
    return CURVE_create_line(part, start, end);
  }
  QW_CIRCLE_sf_s circle;
  if (cls == QW_CLASS_circle && QW_CIRCLE_ask(curve, &circle) == 0) {
    placement.Basis(circle.basis_set);
    double matrix[9], centre[3], t0 = 0, t1 = 0;
    Frame(circle.basis_set, matrix, centre);
    Angles(circle.basis_set, matrix, ends, sense, 1.0, 1.0, &t0, &t1);
    return CURVE_create_arc(part, matrix, centre, circle.radius * k, t0, t1);
  }
  QW_ELLIPSE_sf_s ellipse;
  if (cls == QW_CLASS_ellipse && QW_ELLIPSE_ask(curve, &ellipse) == 0) {
    placement.Basis(ellipse.basis_set);
    double matrix[9], centre[3], t0 = 0, t1 = 0;
    Frame(ellipse.basis_set, matrix, centre);
    Angles(ellipse.basis_set, matrix, ends, sense, ellipse.R1, ellipse.R2, &t0, &t1);
    return CURVE_create_conic(part, CURVE_CONIC_ELLIPSE, matrix, centre, ellipse.R1 * k, ellipse.R2 * k, t0, t1);
  }
  const tag_t bcurve = kfp_qg_edge_in_part(edge, part);
  if (bcurve == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, DROP_ERR_BAD_ENTITY, "The curve of kernel edge %d has no B-curve", edge);
  }
  if (placement.placed) {
    CURVE_bcurve_s data = CURVE_ask_entity(bcurve).bcurve;
    placement.Poles(data.poles, k);
    CURVE_edit_bcurve(bcurve, data);
  }
  return bcurve;
}

tag_t CurveCopy(tag_t part, tag_t source, int type, int subtype) {
  const Kora::CurveEntity& c = CURVE_ask_entity(source);
  switch (type) {
    case CURVE_TYPE_LINE:
      return CURVE_create_line(part, c.start, c.end);
    case CURVE_TYPE_ARC:
      return CURVE_create_arc(part, c.matrix, c.centre, c.a, c.t0, c.t1);
    case CURVE_TYPE_CONIC:
      return CURVE_create_conic(part, subtype, c.matrix, c.centre, c.a, c.b, c.t0, c.t1);
    default:
      return CURVE_create_bcurve(part, c.bcurve);
  }
}

}  // namespace

DSS_kernel_tag_fn_t DSS_SOLID_register_kernel_tag_fn(DSS_kernel_tag_fn_t fn) {
  DSS_kernel_tag_fn_t former = g_kernel_tag;
  g_kernel_tag = fn;
  return former;
}

void DSS_VIEW_ask_kernel_4x4(tag_t view, double matrix[16]) {
  double rotation[9];
  DSS_VIEW_ask_3x3(view, rotation);
  MTX4_identity(matrix);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) matrix[4 * r + c] = rotation[3 * r + c];
  }
}

void DSS_SOLID_init_solid_render(tag_t view, int mode) {
  CheckView(view);
  DSS_REND_render_s render;
  render.view = view;
  render.mode = mode;
  g_started = render;
}

void DSS_SOLID_ask_hidden_line_settings(tag_t view, int* hidden_line, int* silhouettes) {
  CheckView(view);
  if (VIEW_is_drafting_member(view)) {
    *hidden_line = DWG_member_view_common.view_style == 2 ? 1 : 0;
    *silhouettes = DWG_member_view_common.silhouettes != 0 ? 1 : 0;
    return;
  }
  int style = 0;
  DSS_VIEW_ask_rendering_style(view, &style);
  *hidden_line = style == 1 ? 1 : 0;
  *silhouettes = 0;
}

namespace {
DSS_REND_render_s& Started() {
  if (!g_started) ERROR_raise(__FILE__, __LINE__, DSS_REND_ERR_NOT_STARTED, "No solid render has been started");
  return *g_started;
}
}  // namespace

void DSS_REND_set_hidden_line(int hidden_line, int silhouettes) {
  Started().hidden_line = hidden_line;
  Started().silhouettes = silhouettes;
}

void DSS_REND_set_render_transform(const double matrix[16]) {
  double* transform = Started().transform;
  for (int i = 0; i < 16; ++i) transform[i] = matrix[i];
}

void DSS_REND_render_solids(int n_solids, const tag_t* solids, int kind) {
  DSS_REND_render_s render = Started();
  g_started.reset();
  if (kind != DSS_REND_KIND_WIRE && kind != DSS_REND_KIND_DISPLAY) {
    ERROR_raise(__FILE__, __LINE__, DSS_REND_ERR_BAD_KIND, "Render kind %d is neither %d nor %d", kind,
                DSS_REND_KIND_WIRE, DSS_REND_KIND_DISPLAY);
  }
  render.kind = kind;
  render.n_solids = n_solids;
  std::vector<RenderedSolid> prepared;
  for (int i = 0; i < n_solids; ++i) prepared.push_back(Prepare(solids[i]));
  if (render.hidden_line != 0 && !prepared.empty()) {
    RenderVisiblePieces(render, prepared);
  } else {
    RenderEdges(render, prepared);
  }
  g_last = render;
}

const DSS_REND_render_s& DSS_REND_ask_last_render() { return g_last; }

bool DSS_REND_is_render_started() { return g_started.has_value(); }

void DROP_create_drop_curve(tag_t view, tag_t entity, tag_t* curve) {
  *curve = NULL_TAG;
  CheckView(view);
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, DROP_ERR_BAD_ENTITY, "Tag %u is no live entity", entity);
  }
  const tag_t part = PART_ask_part_of_object(view);
  int type = 0, subtype = 0;
  if (RM_is_entity(entity)) RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  tag_t made = NULL_TAG;
  if (CURVE_is_curve(entity) && type != CURVE_TYPE_SPLINE) {
    made = CurveCopy(part, entity, type, subtype);
  } else {
    made = EdgeCurve(part, KernelTag(entity), EdgePlacement(entity));
  }
  VDG_make_dependent(made, view);
  const int one = 1;
  rm202(&made, &kDropMarkKey, &one, &one);
  *curve = made;
}

bool DROP_is_curve_a_drop(tag_t curve) {
  if (curve == NULL_TAG || TAG_ask_pointer_of_tag(curve) == nullptr || !RM_is_entity(curve)) return false;
  return rm503(&curve, &kDropMarkKey) > 0;
}

void DSS_REND__reset() {
  g_started.reset();
  g_last = DSS_REND_render_s{};
}
