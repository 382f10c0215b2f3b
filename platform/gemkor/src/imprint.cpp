// Imprints on bodies (the section edges of faces and planes, curves projected along a vector or the
// normal) and the older interface's plane creation, trimmed-curve read-back and scribe.
#include <gemkor/qw_imprint.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <gemkor/qw_face_trim.h>

#include "body_graph.h"
#include "imprint_internal.h"
#include "section_faces_internal.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Splits a body along shapes derived from faces, a plane or curves. The entry points check their
// input, build one tool shape per source (a section, or a projection along a vector or the
// normals) and pass the tools to split_body, which replaces the body's shape and reports the edges
// that are new. Results go out as one flat list or, through answer_tracks, as a record per curve,
// so tools must stay in the order of the curves, null ones included. The body changes in place, so
// its tag lists have to be read again after a split.
constexpr int kTagList = 10003;

// The body's edges that the tools (groups of shapes, each answering for one source) make when
// they split its faces, per tool and in all (in tool order, each once).
struct Imprinted {
  // Runs parallel to the tools: entry i belongs to tool i and stays empty when that tool made no
  // new edge. An edge made by two tools is in both entries but only once in all.
  std::vector<std::vector<int>> per_tool;
  std::vector<int> all;
};

// Splits by the edges of all tools in one operation, then follows each tool edge through the
// splitter's history to the body edges it became.
Imprinted split_body(int body, const std::vector<TopoDS_Shape>& tools, double tolerance) {
  Imprinted out;
  out.per_tool.resize(tools.size());
  const BodyData& d = *need_body(body).body_data;
  TopTools_ListOfShape arguments, tool_list;
  arguments.Append(d.shape);
  for (const TopoDS_Shape& s : tools) {
    // A null tool comes from a projection that gave nothing. It is skipped but keeps its place, so
    // the numbering of the others does not shift.
    if (s.IsNull()) continue;
    for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next()) tool_list.Append(ex.Current());
  }
  // With no tool edges the body is left untouched, and the result still has one empty entry per
  // tool, which answer_tracks indexes.
  if (tool_list.IsEmpty()) return out;
  BRepAlgoAPI_Splitter splitter;
  build_split(splitter, arguments, tool_list, tolerance, body);
  // Must be copied before the shape is replaced, as it is the only record of which edges are old.
  // The test against it below relies on a surviving edge keeping its tag.
  std::unordered_set<int> before(d.tags[kEdge].begin(), d.tags[kEdge].end());
  replace_body_shape(body, splitter.Shape(), {body}, [&](const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) { split_images(splitter, old, images); });
  // Fetched again because d was taken before the replacement and must not be used for the new
  // topology.
  const BodyData& nd = *need_body(body).body_data;
  for (size_t t = 0; t < tools.size(); ++t) {
    if (tools[t].IsNull()) continue;
    for (TopExp_Explorer ex(tools[t], TopAbs_EDGE); ex.More(); ex.Next()) {
      std::vector<TopoDS_Shape> images;
      const TopTools_ListOfShape& modified = splitter.Modified(ex.Current());
      // An empty list means the splitter did not change the tool edge, so the edge itself is what
      // may be found in the body.
      if (modified.IsEmpty()) {
        images.push_back(ex.Current());
      } else {
        for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next()) images.push_back(it.Value());
      }
      for (const TopoDS_Shape& image : images) {
        for (TopExp_Explorer e(image, TopAbs_EDGE); e.More(); e.Next()) {
          // The index counts from 1, so index 1 belongs to tags[kEdge][0]. Zero means the piece is
          // not an edge of the body, for instance a part of the tool that runs beyond it.
          const int index = nd.edges.FindIndex(e.Current());
          if (index == 0) continue;
          const int tag = nd.tags[kEdge][index - 1];
          // An edge the body had already (a tool along an existing edge) is no new edge.
          if (before.count(tag)) continue;
          std::vector<int>& mine = out.per_tool[t];
          if (std::find(mine.begin(), mine.end(), tag) == mine.end()) mine.push_back(tag);
          if (std::find(out.all.begin(), out.all.end(), tag) == out.all.end()) out.all.push_back(tag);
        }
      }
    }
  }
  return out;
}

void check_tolerance(double tolerance) {
  // Written as a negated comparison so that NaN is refused as well, since any comparison with NaN
  // is false.
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) fail(QW_ERROR_bad_value);
}

// An edge along the curve over the interval (its own when none is given).
TopoDS_Edge curve_edge(int curve, const QW_INTERVAL_s* interval) {
  const Record& c = need(curve, Kind::curve);
  if (!c.geom || c.geom->curve.IsNull()) fail(QW_ERROR_wrong_class, curve);
  const double t0 = interval ? interval->value[0] : c.geom->first;
  const double t1 = interval ? interval->value[1] : c.geom->last;
  // A curve recorded with the range [0, 0], as new_curve does for an infinite one, is refused here
  // unless the caller gives an interval.
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0)) fail(QW_ERROR_bad_value, curve);
  BRepBuilderAPI_MakeEdge edge(c.geom->curve, t0, t1);
  if (!edge.IsDone()) fail(QW_ERROR_bad_value, curve);
  return edge.Edge();
}

TopoDS_Shape project_normal(const TopoDS_Shape& target, const TopoDS_Edge& edge, double tolerance) {
  return normal_projection(target, edge, tolerance);
}

TopoDS_Shape project_vector(const TopoDS_Shape& target, const TopoDS_Edge& edge, const QW_VECTOR_s& direction) {
  const gp_Vec v(direction.coord[0], direction.coord[1], direction.coord[2]);
  // The length is tested first because gp_Dir throws on a vector of zero length.
  if (!(v.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
  BRepProj_Projection projection(edge, target, gp_Dir(v));
  // A failed projection is not an error here: the null shape becomes a tool without edges.
  // Otherwise the whole projection is returned, without the choice of nearest pieces that
  // normal_projection makes, so a line projected through a block can mark both its near and its
  // far side.
  if (!projection.IsDone()) return TopoDS_Shape();
  return projection.Shape();
}

// The tracks of an imprint: one per curve that made edges.
void answer_tracks(const std::vector<int>& curves, const Imprinted& made, QW_TOPOL_track_r_s* tracking) {
  if (!tracking) return;
  std::vector<QW_TOPOL_track_one_r_s> tracks;
  for (size_t i = 0; i < curves.size(); ++i) {
    // There can be fewer records than curves, and originals tells which curve a record is for.
    // Three curves that make 2, 0 and 1 edges give two records, with 2 and 1 products.
    if (made.per_tool[i].empty()) continue;
    QW_TOPOL_track_one_r_s t{};
    t.track = QW_TOPOL_track_create_c;
    t.n_originals = 1;
    t.originals = kernel_array(std::vector<int>{curves[i]});
    t.n_products = static_cast<int>(made.per_tool[i].size());
    t.products = kernel_array(made.per_tool[i]);
    tracks.push_back(t);
  }
  tracking->n_track_records = static_cast<int>(tracks.size());
  tracking->track_records = kernel_array(tracks);
}

int new_list_of(const std::vector<int>& tags) { return new_list(kTagList, tags, {}); }

}  // namespace

// Returns the edge itself, a compound of projected edges, or a null shape when the projection
// fails or has no measurable piece. Callers must be ready for the null shape.
TopoDS_Shape normal_projection(const TopoDS_Shape& target, const TopoDS_Edge& edge, double tolerance) {
  // A curve that lies on the target already is its own projection.
  double first = 0.0, last = 0.0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, first, last);
  bool lies_on = !c.IsNull();
  constexpr int kSamples = 9;
  for (int i = 0; i < kSamples && lies_on; ++i) {
    // The nine samples include both ends: over [0, 4] they fall at 0, 0.5, 1 and so on to 4. The
    // first one off the target ends the loop and sends the curve to the real projection.
    const gp_Pnt p = c->Value(first + (last - first) * i / (kSamples - 1));
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), target);
    lies_on = distance.IsDone() && distance.Value() <= std::max(tolerance, kLinearPrecision);
  }
  if (lies_on) return edge;
  BRepOffsetAPI_NormalProjection projection(target);
  projection.Add(edge);
  // The parameters have to be set before Build, which does the computing.
  projection.SetParams(tolerance, tolerance, GeomAbs_C1, 14, 16);
  projection.Build();
  if (!projection.IsDone()) return TopoDS_Shape();
  return nearest_projection(projection.Shape(), edge, tolerance);
}

// A normal projection can land on several parts of the target, such as the near and far side of a
// cylinder, and only the pieces closest to the curve are kept. Distances 2, 2 and 8 keep the first
// two pieces.
TopoDS_Shape nearest_projection(const TopoDS_Shape& projected, const TopoDS_Edge& curve, double tolerance) {
  if (projected.IsNull()) return projected;
  std::vector<std::pair<double, TopoDS_Shape>> pieces;
  double nearest = 0.0;
  for (TopExp_Explorer ex(projected, TopAbs_EDGE); ex.More(); ex.Next()) {
    BRepExtrema_DistShapeShape distance(ex.Current(), curve);
    if (!distance.IsDone()) continue;
    // The test for an empty list lets the first measured piece set the minimum; otherwise the
    // starting value 0 would win over each real distance.
    if (pieces.empty() || distance.Value() < nearest) nearest = distance.Value();
    pieces.emplace_back(distance.Value(), ex.Current());
  }
  if (pieces.empty()) return TopoDS_Shape();
  BRep_Builder builder;
  TopoDS_Compound kept;
  builder.MakeCompound(kept);
  // Filtering needs a second pass, because the minimum is known only after the last piece is
  // measured.
  for (const auto& [d, piece] : pieces) {
    if (d <= nearest + std::max(tolerance, kLinearPrecision)) builder.Add(kept, piece);
  }
  return kept;
}

void build_split(BRepAlgoAPI_Splitter& splitter, const TopTools_ListOfShape& arguments,
                 const TopTools_ListOfShape& tools, double tolerance, int body) {
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.SetFuzzyValue(tolerance);
  // Keeps the splitter from altering its input, which the body's record still holds. If the build
  // fails, the body therefore keeps its old shape.
  splitter.SetNonDestructive(true);
  splitter.Build();
  if (!splitter.IsDone()) fail(QW_ERROR_internal, body);
}

// Gives one of three answers for an old shape: nothing if it was deleted, the shape itself if it
// was not changed, or its pieces. A face cut in two yields two images.
void split_images(BRepAlgoAPI_Splitter& splitter, const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) {
  if (splitter.IsDeleted(old)) return;
  const TopTools_ListOfShape& modified = splitter.Modified(old);
  if (modified.IsEmpty()) {
    images.push_back(old);
  } else {
    for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next()) images.push_back(it.Value());
  }
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_imprint_faces(int body, int n_faces, const int* faces, double tolerance, int* n_edges,
                                      int** edges) {
  return call("QW_BODY_imprint_faces", "IMPFAC", [&] {
    // Outputs are cleared before the first check, so a refused call leaves no stale count or
    // pointer behind.
    if (n_edges) *n_edges = 0;
    if (edges) *edges = nullptr;
    if (n_faces < 0 || (n_faces > 0 && !faces)) fail(QW_ERROR_bad_value);
    check_tolerance(tolerance);
    // All sections are taken against this one unsplit shape, and the body is split once at the
    // end.
    const TopoDS_Shape target = need_body(body).body_data->shape;
    std::vector<TopoDS_Shape> tools;
    for (int i = 0; i < n_faces; ++i) {
      TopolRef f = need_topol(faces[i], Kind::face);
      // A face of the body itself cannot serve as its tool.
      if (f.record->body == body) fail(QW_ERROR_bad_value, faces[i]);
      // The false argument puts off the computation, so that the fuzzy value is in place when
      // Build runs.
      BRepAlgoAPI_Section section(target, shape_of(f), false);
      section.SetFuzzyValue(tolerance);
      section.Build();
      if (!section.IsDone()) fail(QW_ERROR_internal, faces[i]);
      tools.push_back(section.Shape());
    }
    answer_tags(split_body(body, tools, tolerance).all, n_edges, edges);
  });
}

QW_ERROR_code_t QW_BODY_imprint_plane(int body, int plane, double tolerance, int* n_edges, int** edges) {
  return call("QW_BODY_imprint_plane", "IMPPLA", [&] {
    if (n_edges) *n_edges = 0;
    if (edges) *edges = nullptr;
    check_tolerance(tolerance);
    const Record& p = need(plane, Kind::surf);
    // A record without geometry and a surface that is not a Geom_Plane both end as a null handle,
    // and so in the same error.
    Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(p.geom ? p.geom->surface : Handle(Geom_Surface)());
    if (pl.IsNull()) fail(QW_ERROR_wrong_class, plane);
    const TopoDS_Shape target = need_body(body).body_data->shape;
    // The section uses the unbounded plane; the parameter box in the surface record plays no part.
    BRepAlgoAPI_Section section(target, pl->Pln(), false);
    section.SetFuzzyValue(tolerance);
    section.Build();
    if (!section.IsDone()) fail(QW_ERROR_internal, plane);
    answer_tags(split_body(body, {section.Shape()}, tolerance).all, n_edges, edges);
  });
}

QW_ERROR_code_t QW_BODY_imprint_curves_vector(int body, int n_curves, const int* curves, const QW_VECTOR_s* direction,
                                              double tolerance, int* n_edges, int** edges) {
  return call("QW_BODY_imprint_curves_vector", "IMPCUV", [&] {
    if (n_edges) *n_edges = 0;
    if (edges) *edges = nullptr;
    must(direction);
    if (n_curves < 0 || (n_curves > 0 && !curves)) fail(QW_ERROR_bad_value);
    check_tolerance(tolerance);
    const TopoDS_Shape target = need_body(body).body_data->shape;
    std::vector<TopoDS_Shape> tools;
    // The null interval means each curve is used over its whole recorded range.
    for (int i = 0; i < n_curves; ++i) tools.push_back(project_vector(target, curve_edge(curves[i], nullptr), *direction));
    answer_tags(split_body(body, tools, tolerance).all, n_edges, edges);
  });
}

QW_ERROR_code_t QW_BODY_imprint_cus_vec(int body, int n_curves, const int* curves, const QW_INTERVAL_s* intervals,
                                        const QW_VECTOR_s* direction, double tolerance,
                                        const QW_BODY_imprint_cus_vec_o_s* options, QW_TOPOL_track_r_s* tracking) {
  return call("QW_BODY_imprint_cus_vec", "IMPCVV", [&] {
    if (tracking) *tracking = QW_TOPOL_track_r_s{0, nullptr};
    must(direction);
    if (options && options->o_t_version != 6) fail(QW_ERROR_bad_option);
    // Unlike QW_BODY_imprint_curves_vector, an interval is required for each curve, so both arrays
    // must be present when the count is positive.
    if (n_curves < 0 || (n_curves > 0 && (!curves || !intervals))) fail(QW_ERROR_bad_value);
    check_tolerance(tolerance);
    const TopoDS_Shape target = need_body(body).body_data->shape;
    std::vector<TopoDS_Shape> tools;
    for (int i = 0; i < n_curves; ++i) {
      tools.push_back(project_vector(target, curve_edge(curves[i], &intervals[i]), *direction));
    }
    answer_tracks(std::vector<int>(curves, curves + n_curves), split_body(body, tools, tolerance), tracking);
  });
}

QW_ERROR_code_t QW_FACE_imprint_cus_normal(int n_faces, const int* faces, int n_curves, const int* curves,
                                           const QW_INTERVAL_s* intervals, double tolerance,
                                           const QW_FACE_imprint_cus_normal_o_s* options,
                                           QW_TOPOL_track_r_s* tracking) {
  return call("QW_FACE_imprint_cus_normal", "IMPFCN", [&] {
    if (tracking) *tracking = QW_TOPOL_track_r_s{0, nullptr};
    if (options && options->o_t_version != 6) fail(QW_ERROR_bad_option);
    if (n_faces < 1 || !faces || n_curves < 0 || (n_curves > 0 && (!curves || !intervals))) fail(QW_ERROR_bad_value);
    check_tolerance(tolerance);
    int body = 0;
    BRep_Builder builder;
    TopoDS_Compound target;
    builder.MakeCompound(target);
    for (int i = 0; i < n_faces; ++i) {
      TopolRef f = need_topol(faces[i], Kind::face);
      // body is 0 until the first face sets it, so the test takes effect from the second face on.
      // One split handles one body, hence faces of different bodies are refused.
      if (body != 0 && f.record->body != body) fail(QW_ERROR_not_in_same_partition, faces[i]);
      body = f.record->body;
      // The compound limits the projection to the chosen faces, while split_body afterwards works
      // on the whole body with the result.
      builder.Add(target, shape_of(f));
    }
    std::vector<TopoDS_Shape> tools;
    for (int i = 0; i < n_curves; ++i) {
      tools.push_back(project_normal(target, curve_edge(curves[i], &intervals[i]), tolerance));
    }
    answer_tracks(std::vector<int>(curves, curves + n_curves), split_body(body, tools, tolerance), tracking);
  });
}

// The new tag is gathered in a local and handed out after the guarded part, so a call refused by
// the checks writes 0 to plane.
void KI_crplsu(const double point[3], const double normal[3], int* plane, int* ifail) {
  int made = 0;
  legacy("KI_crplsu", "CRPLSU", ifail, kNeedsSession | kLegacy, [&] {
    must(point);
    must(normal);
    const gp_Vec n(normal[0], normal[1], normal[2]);
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(point[i]) || !std::isfinite(normal[i])) fail(QW_ERROR_bad_value);
    }
    if (!(n.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
    auto g = std::make_shared<GeomData>();
    g->surface = new Geom_Plane(gp_Pnt(point[0], point[1], point[2]), gp_Dir(n));
    // The box gives the record a finite range from -500 to 500 in u (entries 0 and 1) and in v
    // (entries 2 and 3). The Geom_Plane itself stays unbounded.
    g->uvbox[0] = g->uvbox[2] = -500.0;
    g->uvbox[1] = g->uvbox[3] = 500.0;
    Record r;
    r.kind = Kind::surf;
    r.cls = QW_CLASS_plane;
    r.partition = K().current_partition;
    r.geom = std::move(g);
    made = new_tag();
    add_record(made, std::move(r));
    touch(K().current_partition);
  });
  if (plane) *plane = made;
}

// Each output may be null and is then skipped. The end points are not stored but evaluated at the
// recorded range: a half circle of radius 2 about the origin over [0, pi] gives (2, 0, 0) and (-2,
// 0, 0) in its own axes.
void KI_outrcu(const int* trcurve, int* basis, double start[3], double end[3], double params[2], int* ifail) {
  legacy("KI_outrcu", "OUTRCU", ifail, kNeedsSession | kLegacy | kNoJournal, [&] {
    must(trcurve);
    const Record& r = need(*trcurve, Kind::curve);
    if (r.cls != QW_CLASS_trcurve || !r.geom) fail(QW_ERROR_wrong_class, *trcurve);
    const gp_Pnt a = r.geom->curve->Value(r.geom->first), b = r.geom->curve->Value(r.geom->last);
    if (basis) *basis = r.geometry;
    for (int i = 0; i < 3; ++i) {
      // Coord counts the coordinates from 1, hence i + 1.
      if (start) start[i] = a.Coord(i + 1);
      if (end) end[i] = b.Coord(i + 1);
    }
    if (params) {
      params[0] = r.geom->first;
      params[1] = r.geom->last;
    }
  });
}

// Finds the stretch of curve between two points, projects it onto a face or body and splits the
// body there. Results are gathered in locals and copied out after the guarded part, so a call
// refused early still writes zeros.
void KI_scribe(const int* entity, const int* curve, const double start[3], const double end[3], int* edges,
               int* faces, int* n_faces, int* ifail) {
  int edge_list = 0, face_list = 0, face_count = 0;
  legacy("KI_scribe", "SCRIBE", ifail, kNeedsSession | kLegacy, [&] {
    must(entity);
    must(curve);
    must(start);
    must(end);
    TopolRef t = need_any_topol(*entity);
    // The value kTopolKinds marks a whole body here. Bodies and faces are accepted, and for a face
    // the split is made in the body that owns it.
    if (t.kind != kTopolKinds && t.kind != kFace) fail(QW_ERROR_wrong_class, *entity);
    const int body = t.kind == kTopolKinds ? *entity : t.record->body;
    const Record& c = need(*curve, Kind::curve);
    if (!c.geom || c.geom->curve.IsNull()) fail(QW_ERROR_wrong_class, *curve);
    // The piece of the curve between the points, in the curve's direction.
    double t0 = 0, t1 = 0;
    const gp_Pnt points[2] = {gp_Pnt(start[0], start[1], start[2]), gp_Pnt(end[0], end[1], end[2])};
    double* parms[2] = {&t0, &t1};
    for (int i = 0; i < 2; ++i) {
      GeomAPI_ProjectPointOnCurve on(points[i], c.geom->curve);
      // The points must lie on the curve within 1e-6. The count is tested first because
      // LowerDistance throws when no projection was found.
      if (on.NbPoints() == 0 || on.LowerDistance() > 1e-6) fail(QW_ERROR_bad_value, *curve);
      *parms[i] = on.LowerDistanceParameter();
    }
    // Carries the end past the seam of a closed curve. On a circle with period 6.283, a start at
    // 5.5 and an end at 0.5 become 5.5 to 6.783. Equal parameters become one full turn.
    if (c.geom->curve->IsPeriodic() && t1 <= t0) t1 += c.geom->curve->Period();
    // On a curve that is not periodic this refuses points given against the curve's direction, as
    // well as points that coincide.
    if (!(t1 - t0 > 1e-12)) fail(QW_ERROR_bad_value, *curve);
    // The wire case fills the same three locals itself, so it must return before the projection
    // and split below.
    if (scribes_as_wire(t)) {
      scribe_wire(body, *curve, t0, t1, edge_list, face_list, face_count);
      return;
    }
    QW_INTERVAL_s interval{{t0, t1}};
    const TopoDS_Shape target = shape_of(t);
    const double tolerance = 1e-6;
    TopoDS_Shape tool = project_normal(target, curve_edge(*curve, &interval), tolerance);
    // A missing projection is an error here, whereas the imprint functions accept it as a tool
    // without edges.
    if (tool.IsNull()) fail(QW_ERROR_trim_failed, *entity);
    // Held as a copy, since the split changes the body's own list. Faces {21, 22} before and {21,
    // 22, 30} after give {30} as the new ones.
    const std::vector<int> faces_before = need_body(body).body_data->tags[kFace];
    Imprinted made = split_body(body, {tool}, tolerance);
    if (made.all.empty()) fail(QW_ERROR_trim_failed, *entity);
    std::vector<int> new_faces;
    for (int f : need_body(body).body_data->tags[kFace]) {
      if (std::find(faces_before.begin(), faces_before.end(), f) == faces_before.end()) new_faces.push_back(f);
    }
    edge_list = new_list_of(made.all);
    face_list = new_list_of(new_faces);
    // The count can be 0 although edges were made, when the split added no face tag.
    face_count = static_cast<int>(new_faces.size());
  });
  if (edges) *edges = edge_list;
  if (faces) *faces = face_list;
  if (n_faces) *n_faces = face_count;
}

void scribe(const int* entity, const int* curve, const double start[3], const double end[3], int* edges, int* faces,
            int* n_faces, int* ifail) {
  KI_scribe(entity, curve, start, end, edges, faces, n_faces, ifail);
}

}  // extern "C"
