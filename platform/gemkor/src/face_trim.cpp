// Faces as trimmed surfaces, fins' curves in their surfaces' parameters, the oriented faces of
// shells, and sheets of surfaces trimmed by imprinted curves.
#include <gemkor/qw_face_trim.h>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <BRepTools.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <cmath>

#include "body_graph.h"
#include "geom_records.h"
#include "imprint_internal.h"

namespace gemkor {
namespace {

const unsigned kAsk = kNeedsSession | kNoJournal;

// The face's edge with the orientation it has in the face's surface parameters.
TopoDS_Edge stored_edge(const BodyData& d, int fin) {
  // The sense of a fin is taken with the face's orientation applied, so for a reversed face it is
  // turned back: a forward fin of a reversed face gives a reversed edge. This matters on a seam,
  // where the edge has two parameter curves on one surface and its orientation selects between
  // them.
  const FinInfo& f = d.fins[fin];
  const TopoDS_Face& face = TopoDS::Face(d.faces(d.loops[f.loop].face + 1));
  TopAbs_Orientation stored = face.Orientation() == TopAbs_REVERSED ? TopAbs::Reverse(f.sense) : f.sense;
  return TopoDS::Edge(d.edges(f.edge + 1).Oriented(stored));
}

// Replaces the body's shape by the result of an operation whose history the function gives.
template <class History>
void rebuild(int body, const TopoDS_Shape& shape, History&& history) {
  // The history is asked for each old shape and adds its images to the list; adding none says that
  // the shape has no successor.
  replace_body_shape(body, shape, {body},
                     [&](const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) { history(old, images); });
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// The surface is output as it lies, with the face's orientation given apart as the sense. Each
// edge of each loop then gives one curve in that surface's parameters and, if the curve form asks
// for it, a companion in space.
QW_ERROR_code_t QW_FACE_output_surf_trimmed(int face, const QW_FACE_output_surf_trimmed_o_s* options,
                                            QW_FACE_output_surf_trimmed_r_s* result) {
  return call("QW_FACE_output_surf_trimmed", "OUSUTR", [&] {
    must(options);
    must(result);
    *result = QW_FACE_output_surf_trimmed_r_s{};
    const QW_FACE_output_surf_trimmed_o_s& o = *options;
    if (o.o_t_version != 1) fail(QW_ERROR_bad_option);
    if (o.surface_form != QW_trimmed_surf_bsurf_c && o.surface_form != QW_trimmed_surf_own_c) fail(QW_ERROR_bad_option);
    if (o.curve_form != QW_trimmed_curves_surface_c && o.curve_form != QW_trimmed_curves_both_c &&
        o.curve_form != QW_trimmed_curves_shared_c) {
      fail(QW_ERROR_bad_option);
    }
    // Negated comparisons, so NaN is refused together with values under 1e-8.
    if (!(o.surface_tolerance >= 1e-8) || !(o.curve_tolerance >= 1e-8)) fail(QW_ERROR_tolerance_too_small, face);
    TopolRef t = need_topol(face, Kind::face);
    const BodyData& d = *t.data;
    const TopoDS_Face& f = TopoDS::Face(d.faces(t.index + 1));
    // Loops are walked on the face taken forward, so that edge orientations refer to the surface's
    // own parameters and not to the face's normal.
    TopoDS_Face forward = TopoDS::Face(f.Oriented(TopAbs_FORWARD));
    Handle(Geom_Surface) s = BRep_Tool::Surface(forward);
    if (s.IsNull()) fail(QW_ERROR_trim_failed, face);
    double box[4];
    BRepTools::UVBounds(forward, box[0], box[1], box[2], box[3]);
    const bool as_bsurf = o.surface_form == QW_trimmed_surf_bsurf_c;
    Handle(Geom_Surface) out = s;
    if (as_bsurf) {
      // Conversion needs a bounded surface, and a plane or cylinder is infinite; the face's
      // parameter box bounds it.
      Handle(Geom_Surface) part = new Geom_RectangularTrimmedSurface(s, box[0], box[1], box[2], box[3]);
      Handle(Geom_BSplineSurface) b;
      try {
        // An exact conversion is tried first. If it throws, b stays null and the approximation
        // below takes its turn.
        b = GeomConvert::SurfaceToBSplineSurface(part);
      } catch (const Standard_Failure&) {
        b.Nullify();
      }
      if (b.IsNull()) {
        try {
          // The approximation asks for C1 continuity in both directions, with degrees up to 9 and
          // at most 32 segments.
          GeomConvert_ApproxSurface approx(part, o.surface_tolerance, GeomAbs_C1, GeomAbs_C1, 9, 9, 32, 1);
          if (approx.HasResult()) b = approx.Surface();
        } catch (const Standard_Failure&) {
          b.Nullify();
        }
      }
      if (b.IsNull()) fail(QW_ERROR_bsurf_failed, face);
      out = b;
    }
    // Every tag created from here on is recorded, so that the handler at the end can delete them
    // all if a later edge fails.
    std::vector<int> made;
    std::vector<QW_trimmed_curve_s> curves;
    try {
      double out_box[4] = {box[0], box[1], box[2], box[3]};
      // The converted surface has parameter bounds of its own, which replace those of the face.
      if (as_bsurf) out->Bounds(out_box[0], out_box[1], out_box[2], out_box[3]);
      const int surf = new_surface(out, out_box);
      made.push_back(surf);
      const bool space = o.curve_form != QW_trimmed_curves_surface_c;
      for (int l = 0; l < d.face_n_loops[t.index]; ++l) {
        const LoopInfo& loop = d.loops[d.face_first_loop[t.index] + l];
        bool any_length = false;
        size_t first_of_loop = curves.size();
        // The wire explorer goes from edge to connected edge, so the curves of a loop come out in
        // chain order. A plain explorer would give them in stored order.
        for (BRepTools_WireExplorer walk(loop.wire, forward); walk.More(); walk.Next()) {
          const TopoDS_Edge& e = walk.Current();
          const bool degenerate = BRep_Tool::Degenerated(e);
          double p0 = 0.0, p1 = 0.0;
          Handle(Geom2d_Curve) pc;
          double c0 = 0.0, c1 = 0.0;
          Handle(Geom_Curve) c3 = degenerate ? Handle(Geom_Curve)() : BRep_Tool::Curve(e, c0, c1);
          // The parameter curves stored on the edges belong to the original surface. Once that is
          // replaced by a B-spline, the space curve is projected onto the new surface instead.
          if (as_bsurf && !degenerate && !c3.IsNull()) {
            // The projection takes its tolerance by reference and may write to it, so it gets a
            // copy and each edge starts from the value asked for.
            double reached = o.curve_tolerance;
            try {
              pc = GeomProjLib::Curve2d(c3, c0, c1, out, reached);
            } catch (const Standard_Failure&) {
              pc.Nullify();
            }
            p0 = c0;
            p1 = c1;
            if (!pc.IsNull()) {
              // The projected curve may not keep the space curve's interval, so its own ends are
              // used.
              p0 = pc->FirstParameter();
              p1 = pc->LastParameter();
            }
          } else {
            // This branch serves the original surface, and also degenerate edges, which have no
            // space curve to project.
            pc = BRep_Tool::CurveOnSurface(e, forward, p0, p1);
          }
          if (pc.IsNull()) fail(QW_ERROR_trim_failed, face);
          // Trimming curves must run along the loop, so the curve of a reversed edge is turned
          // round. A line used over 2 to 5 becomes its reverse over -5 to -2: the interval still
          // ascends and now starts at the old end.
          if (e.Orientation() == TopAbs_REVERSED) {
            // Both parameters are computed before pc is replaced, because they are mapped from the
            // curve as it was.
            double r0 = pc->ReversedParameter(p1), r1 = pc->ReversedParameter(p0);
            pc = pc->Reversed();
            p0 = r0;
            p1 = r1;
          }
          // A degenerate edge may still have length in parameters, as the pole of a sphere does,
          // which spans the whole turn in u. Only a loop whose edges are all points in parameters
          // too is refused below.
          if (pc->Value(p0).Distance(pc->Value(p1)) > 1e-12 || !degenerate) any_length = true;
          QW_trimmed_curve_s tc{};
          tc.surface_curve = new_spcurve(pc, p0, p1, out);
          made.push_back(tc.surface_curve);
          tc.surface_interval = QW_INTERVAL_s{{p0, p1}};
          tc.loop = l;
          tc.face = 0;
          if (space) {
            // Where the edge shrinks to a point in space, a point stands in for the space curve,
            // with an interval of zero length.
            if (degenerate || c3.IsNull()) {
              TopoDS_Vertex v = TopExp::FirstVertex(e);
              tc.space_curve = new_point(BRep_Tool::Pnt(v));
              tc.space_interval = QW_INTERVAL_s{{0.0, 0.0}};
            } else {
              tc.space_curve = new_curve(c3, c0, c1);
              tc.space_interval = QW_INTERVAL_s{{c0, c1}};
            }
            made.push_back(tc.space_curve);
          }
          curves.push_back(tc);
        }
        if (curves.size() > first_of_loop && !any_length) fail(QW_ERROR_degenerate_trim_loop, face);
      }
      result->surf = surf;
      result->sense = f.Orientation() == TopAbs_REVERSED ? QW_LOGICAL_false : QW_LOGICAL_true;
      result->n_curves = static_cast<int>(curves.size());
      result->curves = kernel_array(curves);
    } catch (...) {
      // Deletes whatever this call had created before passing the error on, so a failed output
      // leaves no stray geometry behind.
      for (int m : made) kill(m);
      throw;
    }
  });
}

// The curve of a fin is made when first asked for and remembered in the fin's record, so later
// calls return the same tag for as long as that tag still exists.
QW_ERROR_code_t QW_FIN_ask_geometry(int fin, int* curve, QW_INTERVAL_s* interval, QW_LOGICAL_t* sense) {
  return call(
      "QW_FIN_ask_geometry", "OUGEFI",
      [&] {
        must(curve);
        *curve = 0;
        TopolRef t = need_topol(fin, Kind::fin);
        const BodyData& d = *t.data;
        const FinInfo& info = d.fins[t.index];
        // Stored before the early returns below, so the sense is given even when the fin has no
        // curve.
        if (sense) *sense = info.sense == TopAbs_REVERSED ? QW_LOGICAL_false : QW_LOGICAL_true;
        const TopoDS_Face& face = TopoDS::Face(d.faces(d.loops[info.loop].face + 1));
        TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
        Handle(Geom_Surface) s = BRep_Tool::Surface(forward);
        double c0, c1;
        // A fin on a degenerate edge is no error: the call succeeds with curve 0 and leaves the
        // interval as it was.
        if (s.IsNull() || BRep_Tool::Curve(TopoDS::Edge(d.edges(info.edge + 1)), c0, c1).IsNull()) return;
        Record& r = need(fin);
        // The remembered tag is looked up as well, since its curve may have been deleted in the
        // meantime; a new one is then made.
        if (r.geometry == 0 || !find(r.geometry)) {
          double p0 = 0.0, p1 = 0.0;
          Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(stored_edge(d, t.index), forward, p0, p1);
          if (pc.IsNull()) return;
          // The values are copied out of the record here and the fin is looked up again
          // afterwards, so nothing leans on the reference r once a new record has been added.
          const int partition = r.partition;
          const int body = r.body;
          const int previous = K().current_partition;
          // The curve has to land in the partition of its fin, which need not be the current one.
          // The previous partition is put back on both the normal and the failing path.
          K().current_partition = partition;
          int tag;
          try {
            tag = new_spcurve(pc, p0, p1, s);
          } catch (...) {
            K().current_partition = previous;
            throw;
          }
          K().current_partition = previous;
          Record& g = need(tag);
          // The new curve is tied to its fin and body, and the fin to the curve, which is what the
          // test above finds on the next call.
          g.owner = fin;
          g.body = body;
          need(fin).geometry = tag;
        }
        const Record& g = need(need(fin).geometry);
        *curve = need(fin).geometry;
        // Read from the curve's record, so a remembered curve gives its interval just as a new one
        // does.
        if (interval) *interval = QW_INTERVAL_s{{g.geom->first, g.geom->last}};
      },
      kAsk);
}

QW_ERROR_code_t QW_SHELL_ask_oriented_faces(int shell, int* n_faces, int** faces, QW_LOGICAL_t** orientations) {
  return call(
      "QW_SHELL_ask_oriented_faces", "IDOFSH",
      [&] {
        TopolRef t = need_topol(shell, Kind::shell);
        std::vector<int> out;
        // The adjacency lists faces by index, and the tags are found at the same index.
        for (int f : t.data->adjacency().shell_faces[t.index]) out.push_back(t.data->tags[kFace][f]);
        // A face's normal is its oriented normal, which always points away from its material.
        std::vector<QW_LOGICAL_t> o(out.size(), QW_LOGICAL_true);
        if (orientations) *orientations = kernel_array(o);
        answer_tags(out, n_faces, faces);
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_make_sheet_body(int surf, const double uvbox[4], int* body) {
  return call("QW_SURF_make_sheet_body", "CRSHSU", [&] {
    must(uvbox);
    must(body);
    *body = 0;
    const Record& r = need(surf, Kind::surf);
    double b[4];
    for (int i = 0; i < 4; ++i) {
      // NaN has to be caught first: it fails the comparisons below and would pass through the
      // clamp unchanged.
      if (std::isnan(uvbox[i])) fail(QW_ERROR_bad_value);
      // Infinite or distant bounds are pulled in to 500 on their own side: 1e100 becomes 500, -700
      // becomes -500, and 0.3 stays.
      b[i] =
          Precision::IsInfinite(uvbox[i]) || std::fabs(uvbox[i]) > 500.0 ? (uvbox[i] < 0 ? -500.0 : 500.0) : uvbox[i];
    }
    // Tested after the clamp, so a range lying wholly beyond the limit is refused too: 600 to 800
    // becomes 500 to 500, which is empty.
    if (!(b[1] > b[0]) || !(b[3] > b[2])) fail(QW_ERROR_bad_value);
    // Geometry is never changed in place, so the sheet shares the surface: curves embedded in it
    // are recognised on the sheet's face.
    Handle(Geom_Surface) s = r.geom->surface;
    BRepBuilderAPI_MakeFace make(s, b[0], b[1], b[2], b[3], kLinearPrecision);
    if (!make.IsDone()) fail(QW_ERROR_internal, surf);
    *body = make_body(make.Face(), K().current_partition);
  });
}

// Each curve is turned into tool edges lying on the body, the body is split by all of them at
// once, and the edges reported are the pieces of those tools found in the new body.
QW_ERROR_code_t QW_BODY_imprint_curves_normal(int body, int n_curves, const int* curves, double tolerance, int* n_edges,
                                              int** edges) {
  return call("QW_BODY_imprint_curves_normal", "IMPCUR", [&] {
    if (n_edges) *n_edges = 0;
    if (edges) *edges = nullptr;
    if (n_curves < 0 || (n_curves > 0 && !curves) || !(tolerance > 0.0)) fail(QW_ERROR_bad_value);
    const Record& b = need_body(body);
    std::shared_ptr<const BodyData> d = b.body_data;
    if (d->faces.Extent() < 1) fail(QW_ERROR_wrong_class, body);
    std::vector<TopoDS_Shape> tools;
    for (int i = 0; i < n_curves; ++i) {
      const Record& c = need(curves[i], Kind::curve);
      // An empty or backward interval cannot give an edge.
      if (!(c.geom->last > c.geom->first)) fail(QW_ERROR_bad_value, curves[i]);
      TopoDS_Shape tool;
      // The search ends at the first face that yields a tool.
      for (int f = 1; f <= d->faces.Extent() && tool.IsNull(); ++f) {
        const TopoDS_Face& face = TopoDS::Face(d->faces(f));
        Handle(Geom_Surface) s = BRep_Tool::Surface(face);
        // This compares the surface objects, not their shapes: a curve embedded in an equal but
        // separate surface does not match and goes through the projection below.
        if (c.cls == QW_CLASS_spcurve && !c.geom->parameter_curve.IsNull() && c.geom->embedding_surface == s) {
          Handle(Geom2d_Curve) pc = flat_curve(c.geom->parameter_curve);
          BRepBuilderAPI_MakeEdge edge(pc, s, c.geom->first, c.geom->last);
          if (!edge.IsDone()) fail(QW_ERROR_internal, curves[i]);
          TopoDS_Edge e = edge.Edge();
          // An edge made from a parameter curve has no curve in space yet; the splitter intersects
          // in space and needs one.
          BRepLib::BuildCurve3d(e, tolerance);
          tool = e;
        }
      }
      if (tool.IsNull()) {
        BRepBuilderAPI_MakeEdge edge(c.geom->curve, c.geom->first, c.geom->last);
        if (!edge.IsDone()) fail(QW_ERROR_internal, curves[i]);
        // A curve whose normals reach no face imprints nothing.
        tool = normal_projection(d->shape, edge.Edge(), tolerance);
      }
      if (!tool.IsNull()) tools.push_back(tool);
    }
    TopTools_ListOfShape arguments, tool_list;
    arguments.Append(d->shape);
    for (const TopoDS_Shape& s : tools) {
      // A projection can return several edges grouped in one shape, so each tool is broken down to
      // its edges.
      for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next()) tool_list.Append(ex.Current());
    }
    // Nothing reached the body: the call succeeds with no edges and the body is not rebuilt.
    if (tool_list.IsEmpty()) return;
    BRepAlgoAPI_Splitter splitter;
    build_split(splitter, arguments, tool_list, tolerance, body);
    TopoDS_Shape result = splitter.Shape();
    // The history of the splitter carries the tags over to the new shape. The tags of the result
    // can be read only after this step.
    rebuild(body, result, [&](const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) { split_images(splitter, old, images); });
    // The new edges: the images of the tools' edges in the body.
    const BodyData& nd = *need_body(body).body_data;
    std::vector<int> out;
    for (TopTools_ListOfShape::Iterator t(tool_list); t.More(); t.Next()) {
      std::vector<TopoDS_Shape> images;
      const TopTools_ListOfShape& modified = splitter.Modified(t.Value());
      // An empty list means that the splitter did not change the edge, so the edge itself is
      // looked for in the body.
      if (modified.IsEmpty()) {
        images.push_back(t.Value());
      } else {
        for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next()) images.push_back(it.Value());
      }
      for (const TopoDS_Shape& image : images) {
        for (TopExp_Explorer ex(image, TopAbs_EDGE); ex.More(); ex.Next()) {
          int index = nd.edges.FindIndex(ex.Current());
          // Index 0 means that this piece is not part of the body.
          if (index == 0) continue;
          int tag = nd.tags[kEdge][index - 1];
          // Tools that overlap can share a piece, and each edge is reported once. The map ignores
          // orientation, so a piece met in the opposite direction still counts as the same edge.
          if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
        }
      }
    }
    answer_tags(out, n_edges, edges);
  });
}

// A gap is an end of a listed edge that has no end of another listed edge within reach; it is
// reported with its position and the edge it belongs to.
QW_ERROR_code_t QW_BODY_trim_gap_analysis(int body, int n_edges, const int* edges, double tolerance, int* n_gaps,
                                          QW_BODY_trim_gap_s** gaps) {
  return call(
      "QW_BODY_trim_gap_analysis", "TRGAPA",
      [&] {
        if (n_gaps) *n_gaps = 0;
        if (gaps) *gaps = nullptr;
        if (n_edges < 0 || (n_edges > 0 && !edges) || !(tolerance >= 0.0)) fail(QW_ERROR_bad_value);
        const BodyData& d = *need_body(body).body_data;
        struct End {
          gp_Pnt p;
          int edge;
          bool matched = false;
        };
        std::vector<End> ends;
        for (int i = 0; i < n_edges; ++i) {
          TopolRef t = need_topol(edges[i], Kind::edge);
          if (t.record->body != body) fail(QW_ERROR_bad_value, edges[i]);
          TopoDS_Vertex v1, v2;
          TopExp::Vertices(TopoDS::Edge(d.edges(t.index + 1)), v1, v2);
          // A closed edge meets itself and an edge lacking a vertex has no end to compare, so
          // neither can show a gap.
          if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) continue;
          // The ends are always added in pairs, so entries 2k and 2k + 1 belong to one edge; the
          // matching below relies on this.
          ends.push_back({BRep_Tool::Pnt(v1), edges[i]});
          ends.push_back({BRep_Tool::Pnt(v2), edges[i]});
        }
        // A tolerance of zero is allowed, and ends that agree within the linear precision still
        // count as meeting.
        const double reach = std::max(tolerance, kLinearPrecision);
        for (size_t a = 0; a < ends.size(); ++a) {
          for (size_t b = 0; b < ends.size() && !ends[a].matched; ++b) {
            // The halved indices keep the two ends of one edge from matching each other: ends 4
            // and 5 both give 2. Without this, an edge shorter than the reach would close its own
            // gaps.
            if (a != b && (ends[a].edge != ends[b].edge || a / 2 != b / 2) && ends[a].p.Distance(ends[b].p) <= reach) {
              ends[a].matched = true;
            }
          }
        }
        std::vector<QW_BODY_trim_gap_s> out;
        for (const End& e : ends) {
          if (!e.matched) out.push_back({QW_VECTOR_s{{e.p.X(), e.p.Y(), e.p.Z()}}, e.edge});
        }
        if (n_gaps) *n_gaps = static_cast<int>(out.size());
        if (gaps) *gaps = kernel_array(out);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_delete_wireframe(int n_edges, const int* edges) {
  return call("QW_EDGE_delete_wireframe", "DELWIR", [&] {
    if (n_edges < 0 || (n_edges > 0 && !edges)) fail(QW_ERROR_bad_value);
    // The edges are gathered as shapes before any body changes, because the indices in a TopolRef
    // hold only for the body as it is now. It also means that an edge refused here leaves all
    // bodies untouched.
    std::vector<std::pair<int, TopoDS_Shape>> doomed;
    for (int i = 0; i < n_edges; ++i) {
      TopolRef t = need_topol(edges[i], Kind::edge);
      const BodyData& d = *t.data;
      const std::vector<int>& fins = d.adjacency().edge_fins[t.index];
      // An edge left inside a face by an imprint has fins that bound nothing.
      bool wire = fins.empty();
      // One internal or external fin is enough to make the edge a wire; an edge with only forward
      // and reversed fins bounds faces and is refused.
      for (int f : fins) wire = wire || d.fins[f].sense == TopAbs_INTERNAL || d.fins[f].sense == TopAbs_EXTERNAL;
      if (!wire) fail(QW_ERROR_wrong_class, edges[i]);
      doomed.emplace_back(t.record->body, d.edges(t.index + 1));
    }
    // Each body is listed once, so it is rebuilt a single time with all its edges removed
    // together.
    std::vector<int> bodies;
    for (auto& [body, edge] : doomed) {
      if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
    }
    for (int body : bodies) {
      Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
      for (auto& [b, edge] : doomed) {
        if (b == body) reshape->Remove(edge);
      }
      TopoDS_Shape result = reshape->Apply(need_body(body).body_data->shape);
      // Wires left without edges go too.
      Handle(BRepTools_ReShape) empty = new BRepTools_ReShape();
      // These wires are collected from the shape after the first removal, as only then is it known
      // which have become empty.
      for (TopExp_Explorer w(result, TopAbs_WIRE); w.More(); w.Next()) {
        TopExp_Explorer e(w.Current(), TopAbs_EDGE);
        if (!e.More()) empty->Remove(w.Current());
      }
      result = empty->Apply(result);
      rebuild(body, result, [&](const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) {
        // An old shape passes through both replacements in the order they were applied. A null
        // image means that it was removed, and it is given no successor.
        TopoDS_Shape image = empty->Value(reshape->Value(old));
        if (!image.IsNull()) images.push_back(image);
      });
    }
  });
}

// The body is reduced to the one face given, which must be its own.
QW_ERROR_code_t QW_BODY_trim(int body, int face) {
  return call("QW_BODY_trim", "TRIMBY", [&] {
    const BodyData& d = *need_body(body).body_data;
    TopolRef t = need_topol(face, Kind::face);
    if (t.record->body != body) fail(QW_ERROR_bad_value, face);
    // Held as a shape of its own, since d refers to the data of the body that is about to be
    // replaced.
    TopoDS_Shape kept = d.faces(t.index + 1);
    // The kept face is not rebuilt, so its edges and vertices are the same shapes as before and
    // each old shape is named as its own image.
    rebuild(body, kept, [&](const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) { images.push_back(old); });
  });
}

}  // extern "C"
