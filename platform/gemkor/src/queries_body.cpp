// Ray picks over bodies, containment clashes, sheet and wire bodies from faces and curves, fin
// curves, transforms of standalone geometry, and point inversion on curves and surfaces.
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Geometry.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <climits>
#include <cmath>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include "kernel_internal.h"

namespace gemkor {

// Answers geometric questions about bodies, curves and surfaces by handing the stored shapes to
// Open CASCADE algorithms, and builds new wire and sheet bodies from existing edges, curves and
// faces. Tags are first resolved to records, and optional placements are turned into
// transformations. The exported functions check their arguments inside call, where a failure ends
// the work and becomes the returned code. Results go back as tags, plain numbers or
// kernel-allocated arrays. New bodies are made from fresh or copied topology, so that later steps
// can adjust it without touching the source body.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);

namespace {

// Passed by the entries that only read. Those that make a body or move geometry leave it out and
// run with the defaults of call.
const unsigned kAsk = kNeedsSession | kNoJournal;

// A null array or a zero tag means no placement and gives the identity. A matrix that cannot be
// turned into a gp_Trsf fails with the transform's tag, not the body's.
gp_Trsf placement(const int* transforms, int i) {
  gp_Trsf t;
  if (transforms && transforms[i]) {
    if (!transf_as_trsf(need(transforms[i], Kind::transf).matrix, t)) fail(QW_ERROR_bad_value, transforms[i]);
  }
  return t;
}

TopoDS_Shape placed_shape(int body, const int* transforms, int i) {
  const TopoDS_Shape& shape = need_body(body).body_data->shape;
  if (!transforms || !transforms[i]) return shape;
  // The last argument asks for the geometry to be copied, so the placed shape is independent of
  // the stored body. Without a placement the stored shape itself is returned, and callers must
  // treat it as read-only.
  return BRepBuilderAPI_Transform(shape, placement(transforms, i), true).Shape();
}

double volume_of(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // The integral is signed by the orientation of the faces, so an inside-out solid would give a
  // negative volume. Comparisons need the size alone.
  return std::fabs(props.Mass());
}

gp_Pnt to_pnt(const QW_VECTOR_s& v) { return gp_Pnt(v.coord[0], v.coord[1], v.coord[2]); }

QW_VECTOR_s to_vector(const gp_XYZ& p) { return QW_VECTOR_s{{p.X(), p.Y(), p.Z()}}; }

const GeomData& geom_of(int tag, Kind kind) { return *need(tag, kind).geom; }

// Removes trims until the underlying curve is reached, so that ranges are those of the full curve:
// a line trimmed to 0..5 is reported as unbounded. The handle must not be null.
Handle(Geom_Curve) basis(const Handle(Geom_Curve) & curve) {
  Handle(Geom_Curve) c = curve;
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

Handle(Geom_Surface) basis(const Handle(Geom_Surface) & surface) {
  Handle(Geom_Surface) s = surface;
  while (s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  return s;
}

// The periodic test comes first because a periodic range has finite ends and would otherwise be
// called bounded. Open CASCADE writes an unbounded end as a huge finite number, hence its own test
// for infinity.
int bound_kind(double value, bool periodic) {
  if (periodic) return QW_PARAM_bound_periodic_c;
  if (Precision::IsInfinite(value)) return QW_PARAM_bound_infinite_c;
  return QW_PARAM_bound_bounded_c;
}

}  // namespace

// The surface's own ranges and bound kinds; poles of spheres and the apex of cones are degenerate.
void surface_params(const Handle(Geom_Surface) & surface, double ranges[4], int kinds[4]) {
  // The four values are ordered u low, u high, v low, v high, and the kinds follow the same order.
  Handle(Geom_Surface) s = basis(surface);
  s->Bounds(ranges[0], ranges[1], ranges[2], ranges[3]);
  kinds[0] = bound_kind(ranges[0], s->IsUPeriodic());
  kinds[1] = bound_kind(ranges[1], s->IsUPeriodic());
  kinds[2] = bound_kind(ranges[2], s->IsVPeriodic());
  kinds[3] = bound_kind(ranges[3], s->IsVPeriodic());
  GeomAdaptor_Surface a(s);
  if (a.GetType() == GeomAbs_Sphere) {
    // The v range of a sphere runs from pole to pole, and at each end the whole u circle shrinks
    // to a point.
    kinds[2] = kinds[3] = QW_PARAM_bound_degenerate_c;
  } else if (a.GetType() == GeomAbs_Cone) {
    gp_Cone c = a.Cone();
    // The radius at v is the reference radius plus v times the sine of the half angle, so it is
    // zero at this v. With radius 2 and half angle 30 degrees the apex is at -2 / 0.5 = -4, which
    // becomes the lower bound; with -30 degrees it is at 4 and becomes the upper one.
    double apex = -c.RefRadius() / std::sin(c.SemiAngle());
    if (apex < 0.0) {
      ranges[2] = apex;
      kinds[2] = QW_PARAM_bound_degenerate_c;
    } else {
      ranges[3] = apex;
      kinds[3] = QW_PARAM_bound_degenerate_c;
    }
  }
}

void curve_params(const GeomData& g, double range[2], int kinds[2]) {
  // An embedded curve runs over its parameter-space curve's range, whatever its space curve is.
  if (!g.parameter_curve.IsNull()) {
    range[0] = g.first;
    range[1] = g.last;
    kinds[0] = kinds[1] = bound_kind(range[0], false);
    return;
  }
  // Outside the periodic case the range is that of the untrimmed curve, not of the part an edge
  // uses.
  Handle(Geom_Curve) c = basis(g.curve);
  range[0] = c->FirstParameter();
  range[1] = c->LastParameter();
  if (c->IsPeriodic()) {
    // A periodic curve's range is the one period its edge starts in.
    range[0] = g.first;
    // A circle whose edge starts at 1 is reported as running from 1 to 1 + 2 pi, about 7.283, and
    // not from 0.
    range[1] = g.first + c->Period();
  }
  kinds[0] = bound_kind(range[0], c->IsPeriodic());
  kinds[1] = bound_kind(range[1], c->IsPeriodic());
}

int wire_body_of_curve(int curve, double t0, double t1) {
  const GeomData& g = geom_of(curve, Kind::curve);
  Handle(Geom_Curve) c = basis(g.curve);
  // Written as a negated comparison so that a NaN end fails as well as an empty or reversed
  // interval.
  if (!(t1 > t0)) fail(QW_ERROR_bad_value, curve);
  // A periodic curve has a point at any parameter, so its interval is not checked against the
  // range.
  if (!c->IsPeriodic()) {
    // The slack grows with the length of the range but never drops below 1e-9: a range of 0..1000
    // allows 1e-6 beyond each end, a range of 0..0.5 allows 1e-9.
    const double tol = 1e-9 * std::max(1.0, std::fabs(c->LastParameter() - c->FirstParameter()));
    if (t0 < c->FirstParameter() - tol || t1 > c->LastParameter() + tol) fail(QW_ERROR_bad_interval, curve);
  }
  BRepBuilderAPI_MakeEdge edge(c, t0, t1);
  if (!edge.IsDone()) fail(QW_ERROR_internal, curve);
  BRepBuilderAPI_MakeWire wire(edge.Edge());
  if (!wire.IsDone()) fail(QW_ERROR_internal, curve);
  return make_body(wire.Wire(), K().current_partition);
}

// The parameter of the point on the curve (an end of the curve's interval when it lies there).
static double parameter_on(const Handle(Geom_Curve) & curve, double first, double last, const gp_Pnt& p) {
  // Projection finds only perpendicular feet inside the interval and may find none, so the ends
  // are measured first and a foot wins only when strictly nearer. On a line over 0..10 along x,
  // the point x = 12 has no foot inside; the end at distance 2 beats the start at 12, and 10 is
  // returned.
  GeomAPI_ProjectPointOnCurve projection(p, curve, first, last);
  double best = first, nearest = p.Distance(curve->Value(first));
  if (p.Distance(curve->Value(last)) < nearest) {
    best = last;
    nearest = p.Distance(curve->Value(last));
  }
  for (int i = 1; i <= projection.NbPoints(); ++i) {
    if (projection.Distance(i) < nearest) {
      best = projection.Parameter(i);
      nearest = projection.Distance(i);
    }
  }
  return best;
}

TopoDS_Shape measured_topol(const TopoDS_Shape& shape, int tag) {
  // Within which a curve a fin traces in its face is made a curve in space.
  constexpr double kFinCurveTolerance = 1e-5;
  // The order of the tests matters: a null shape has no type to ask, and only an edge may be cast
  // to one. Any shape other than an edge without geometry passes through unchanged.
  if (!shape.IsNull() && shape.ShapeType() == TopAbs_EDGE && !BRep_Tool::IsGeometric(TopoDS::Edge(shape))) {
    return edge_for_wire(tag, kFinCurveTolerance);
  }
  return shape;
}

// Tries three sources in turn: the edge's own space curve, a curve carried by one of its fins, and
// a space curve built from the edge's curve in its face. The edge returned is a copy or newly
// made, because wire_body_of_edges raises the tolerances of its vertices.
TopoDS_Edge edge_for_wire(int tag, double tolerance) {
  const TopolRef t = need_topol(tag, Kind::edge);
  const TopoDS_Edge& edge = TopoDS::Edge(t.data->shape_of(kEdge, t.index));
  double first = 0.0, last = 0.0;
  if (!BRep_Tool::Curve(edge, first, last).IsNull()) return TopoDS::Edge(BRepBuilderAPI_Copy(edge).Shape());
  TopoDS_Vertex v0, v1;
  TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), v0, v1);
  for (int fin : t.data->adjacency().edge_fins[static_cast<size_t>(t.index)]) {
    const Record* own = find(t.data->tags[kFin][static_cast<size_t>(fin)]);
    const Record* curve = own != nullptr && own->fin_curve != 0 ? find(own->fin_curve) : nullptr;
    // A fin without a curve of its own, or whose curve has no record or no space curve, is passed
    // over and the next one tried.
    if (curve == nullptr || !curve->geom || curve->geom->curve.IsNull()) continue;
    const GeomData& g = *curve->geom;
    // The stored interval is used only when it is a proper one; otherwise the search covers the
    // curve's full range.
    double a = g.last > g.first ? g.first : g.curve->FirstParameter();
    double z = g.last > g.first ? g.last : g.curve->LastParameter();
    if (!v0.IsNull() && !v1.IsNull()) {
      const double from = parameter_on(g.curve, a, z, BRep_Tool::Pnt(v0));
      const double to = parameter_on(g.curve, a, z, BRep_Tool::Pnt(v1));
      // The fin's curve may run against the edge, so the two parameters are put in order: ends
      // found at 7 and 3 give the interval 3..7.
      a = std::min(from, to);
      z = std::max(from, to);
    }
    // An empty interval or one with an unbounded end makes no edge here, so the next fin is tried.
    if (!(z > a) || Precision::IsInfinite(a) || Precision::IsInfinite(z)) continue;
    BRepBuilderAPI_MakeEdge made(g.curve, a, z);
    if (made.IsDone()) return made.Edge();
  }
  // BuildCurve3d writes the new curve into the edge it is given, so it works on a copy and the
  // body's edge stays as it was. Degenerated edges are left out because they stand for a single
  // point in space.
  TopoDS_Edge traced = TopoDS::Edge(BRepBuilderAPI_Copy(edge).Shape());
  if (!BRep_Tool::Degenerated(traced) && BRepLib::BuildCurve3d(traced, tolerance) &&
      !BRep_Tool::Curve(traced, first, last).IsNull()) {
    return traced;
  }
  fail(QW_ERROR_missing_geom, tag);
}

int wire_body_of_edges(int n_edges, const int* edges, double tolerance) {
  // The negated test also refuses a NaN tolerance.
  if (n_edges < 1 || edges == nullptr || !(tolerance > 0.0)) fail(QW_ERROR_bad_value);
  BRepBuilderAPI_MakeWire wire;
  for (int i = 0; i < n_edges; ++i) {
    TopoDS_Edge edge = edge_for_wire(edges[i], tolerance);
    // Ends within the tolerance of the wire's are joined to it.
    BRep_Builder builder;
    for (TopExp_Explorer v(edge, TopAbs_VERTEX); v.More(); v.Next()) {
      // Tolerances are only raised, never lowered. With a tolerance of 1e-3, a vertex at 1e-7 is
      // raised to 1e-3, while one already at 1e-2 keeps its value.
      if (BRep_Tool::Tolerance(TopoDS::Vertex(v.Current())) < tolerance) {
        builder.UpdateVertex(TopoDS::Vertex(v.Current()), tolerance);
      }
    }
    // Each edge must connect to the wire built so far, so the order of the input matters. The
    // failure names the first edge that did not connect.
    wire.Add(edge);
    if (!wire.IsDone()) fail(QW_ERROR_bad_value, edges[i]);
  }
  return make_body(wire.Wire(), K().current_partition);
}

int sheet_body_of_faces(int n_faces, const int* faces) {
  if (n_faces < 1 || !faces) fail(QW_ERROR_bad_value);
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  int partition = 0;
  int body = 0;
  for (int i = 0; i < n_faces; ++i) {
    TopolRef t = need_topol(faces[i], Kind::face);
    // All faces must come from one body; zero means that none has been seen yet. The failure names
    // the first face from a different body.
    if (body && t.record->body != body) fail(QW_ERROR_bad_value, faces[i]);
    body = t.record->body;
    partition = t.record->partition;
    // The record's index counts from 0 while the shape map counts from 1.
    builder.Add(shell, t.data->faces(t.index + 1));
  }
  // Copies the geometry too, so the sheet shares nothing with the source body, while edges common
  // to two of the chosen faces stay common in the copy.
  BRepBuilderAPI_Copy copy(shell, true);
  // The sheet goes into the partition of its faces, unlike the wire bodies, which go into the
  // current one.
  return make_body(copy.Shape(), partition);
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_pick_topols(int n_bodies, const int* bodies, const int* transforms, const QW_VECTOR_s* origin,
                                    const QW_VECTOR_s* direction, const QW_BODY_pick_topols_o_s* options,
                                    QW_BODY_pick_topols_r_s* results) {
  return call(
      "QW_BODY_pick_topols", "PKTOPO",
      [&] {
        must(results);
        // Cleared before the other checks, so a failed call leaves an empty result that can still
        // be passed to QW_BODY_pick_topols_r_f.
        results->n_faces = 0;
        results->faces = nullptr;
        must(origin);
        must(direction);
        if (n_bodies < 0 || (n_bodies > 0 && !bodies)) fail(QW_ERROR_bad_value);
        gp_Vec d(direction->coord[0], direction->coord[1], direction->coord[2]);
        // A direction needs a length to be normalised, and gp_Dir raises an exception on a zero
        // vector.
        if (!(d.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
        if (options && options->o_t_version < 1) fail(QW_ERROR_bad_option);
        const int max_faces = options ? options->max_faces : INT_MAX;
        const gp_Pnt o = to_pnt(*origin);
        const gp_Dir dir(d);
        std::vector<QW_BODY_picked_face_s> hits;
        for (int i = 0; i < n_bodies; ++i) {
          const BodyData& data = *need_body(bodies[i]).body_data;
          const gp_Trsf t = placement(transforms, i);
          // Moving the ray and not the shape avoids copying the body, and keeps the faces that are
          // hit the same ones its face map holds, so they can be looked up below.
          const gp_Trsf inverse = t.Inverted();
          // Intersect in the body's own frame, then place the hits.
          IntCurvesFace_ShapeIntersector ix;
          ix.Load(data.shape, 1e-7);
          // Starts slightly behind the origin so that a face passing through it is still hit,
          // while faces further behind are not.
          ix.Perform(gp_Lin(o.Transformed(inverse), dir.Transformed(inverse)), -1e-9, RealLast());
          if (!ix.IsDone()) continue;
          for (int j = 1; j <= ix.NbPnt(); ++j) {
            // The map gives 0 for a face it does not hold and otherwise counts from 1, hence the
            // shift by one for the tag.
            int f = data.faces.FindIndex(ix.Face(j));
            if (f == 0) continue;
            int face = data.tags[kFace][f - 1];
            gp_Pnt p = ix.Pnt(j).Transformed(t);
            // Measured after the hit is placed, so distances compare across bodies even when a
            // placement scales.
            double distance = p.Distance(o);
            // A ray through an edge meets both faces; a face hit twice at one place counts once.
            bool seen = std::any_of(hits.begin(), hits.end(), [&](const QW_BODY_picked_face_s& h) {
              return h.face == face && std::fabs(h.distance - distance) < 1e-9;
            });
            if (!seen) hits.push_back(QW_BODY_picked_face_s{face, i, to_vector(p.XYZ()), distance});
          }
        }
        // A stable sort keeps hits at equal distance in the order they were found, which follows
        // the order of the bodies.
        std::stable_sort(hits.begin(), hits.end(), [](const QW_BODY_picked_face_s& a, const QW_BODY_picked_face_s& b) {
          return a.distance < b.distance;
        });
        // Cut only after sorting, so the nearest hits are the ones kept: five hits with a limit of
        // 2 leave the closest two. A negative limit counts as 0.
        if (static_cast<int>(hits.size()) > std::max(0, max_faces)) hits.resize(std::max(0, max_faces));
        results->n_faces = static_cast<int>(hits.size());
        results->faces = kernel_array(hits);
      },
      kAsk);
}

// The fields are cleared whatever the freeing returned, so a second call finds no array and
// returns 0.
QW_ERROR_code_t QW_BODY_pick_topols_r_f(QW_BODY_pick_topols_r_s* results) {
  if (!results) return QW_ERROR_bad_value;
  int code = results->faces ? QW_MEMORY_free(results->faces) : 0;
  results->faces = nullptr;
  results->n_faces = 0;
  return code;
}

// Classifies each tool against the target by comparing the volume of their common part with the
// volumes of the two bodies. Either output may be null.
QW_ERROR_code_t QW_TOPOL_clash(int target, int n_tools, const int* tools, const int* transforms,
                               const QW_TOPOL_clash_o_s* options, int* n_clashes, QW_TOPOL_clash_s** clashes) {
  return call(
      "QW_TOPOL_clash", "CLASHT",
      [&] {
        if (n_clashes) *n_clashes = 0;
        if (clashes) *clashes = nullptr;
        if (n_tools < 0 || (n_tools > 0 && !tools)) fail(QW_ERROR_bad_value);
        if (options && options->o_t_version < 1) fail(QW_ERROR_bad_option);
        const TopoDS_Shape& a = need_body(target).body_data->shape;
        const double va = volume_of(a);
        std::vector<QW_TOPOL_clash_s> found;
        for (int i = 0; i < n_tools; ++i) {
          TopoDS_Shape b = placed_shape(tools[i], transforms, i);
          const double vb = volume_of(b);
          BRepAlgoAPI_Common common(a, b);
          if (!common.IsDone()) fail(QW_ERROR_internal, tools[i]);
          const double vc = volume_of(common.Shape());
          // Relative to the larger body, with a floor that keeps it above zero. For volumes 1000
          // and 1 it is 0.001: a common volume of 1 means the target contains the tool, and one of
          // 0.5 means they interfere.
          const double tol = 1e-6 * std::max({va, vb, 1e-18});
          int type = -1;
          if (vc > tol) {
            // Tested first, so two coinciding bodies are reported as the target containing the
            // tool.
            if (std::fabs(vc - vb) <= tol) {
              type = QW_CLASH_a_contains_b_c;
            } else if (std::fabs(vc - va) <= tol) {
              type = QW_CLASH_b_contains_a_c;
            } else {
              type = QW_CLASH_interferes_c;
            }
          } else {
            // Distance is computed only when there is no common volume. Bodies further apart than
            // the limit keep type -1 and produce no entry.
            BRepExtrema_DistShapeShape dist(a, b);
            if (dist.IsDone() && dist.Value() < 1e-7) type = QW_CLASH_touches_c;
          }
          // The position in the tool list is stored beside the tag, so a tool given twice with
          // different placements can be told apart.
          if (type >= 0) found.push_back(QW_TOPOL_clash_s{target, tools[i], 0, i, type});
        }
        if (n_clashes) *n_clashes = static_cast<int>(found.size());
        if (clashes) *clashes = kernel_array(found);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_make_sheet_body(int n_faces, const int* faces, int* body) {
  return call("QW_FACE_make_sheet_body", "CRSHFA", [&] {
    must(body);
    *body = 0;
    *body = sheet_body_of_faces(n_faces, faces);
  });
}

QW_ERROR_code_t QW_EDGE_make_wire_body(int n_edges, const int* edges, const QW_EDGE_make_wire_body_o_s* options,
                                       int* body) {
  return call("QW_EDGE_make_wire_body", "CRBYGE", [&] {
    must(body);
    *body = 0;
    // Null options mean the structure's default values, including its tolerance.
    const QW_EDGE_make_wire_body_o_s defaults;
    const QW_EDGE_make_wire_body_o_s& o = options ? *options : defaults;
    if (o.o_t_version != 1) fail(QW_ERROR_bad_option);
    *body = wire_body_of_edges(n_edges, edges, o.tolerance);
  });
}

QW_ERROR_code_t QW_CURVE_make_wire_body(int curve, const QW_INTERVAL_s* interval, int* body) {
  return call("QW_CURVE_make_wire_body", "CRBYGE", [&] {
    must(body);
    // Both pointers are checked before the output is written.
    must(interval);
    *body = 0;
    *body = wire_body_of_curve(curve, interval->value[0], interval->value[1]);
  });
}

QW_ERROR_code_t QW_CURVE_ask_params(int curve, QW_INTERVAL_s* range, int bound_kinds[2]) {
  return call(
      "QW_CURVE_ask_params", "ENCUPA",
      [&] {
        must(range);
        must(bound_kinds);
        curve_params(geom_of(curve, Kind::curve), range->value, bound_kinds);
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_ask_params(int surf, double ranges[4], int bound_kinds[4]) {
  return call(
      "QW_SURF_ask_params", "ENSUPA",
      [&] {
        must(ranges);
        must(bound_kinds);
        surface_params(geom_of(surf, Kind::surf).surface, ranges, bound_kinds);
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_curve(int fin, int* curve) {
  return call(
      "QW_FIN_ask_curve", "IDCUFI",
      [&] {
        must(curve);
        *curve = 0;
        // If the fin has no curve tag, or its tag no longer finds a record, the answer is the
        // geometry attached to the fin's edge.
        TopolRef t = need_topol(fin, Kind::fin);
        // A curve the fin carries of its own is the one it lies on.
        if (t.record->fin_curve != 0 && find(t.record->fin_curve)) {
          *curve = t.record->fin_curve;
          return;
        }
        *curve = attached_geometry(t.data->tags[kEdge][t.data->fins[t.index].edge]);
      },
      kAsk);
}

QW_ERROR_code_t QW_GEOM_transform(int geom, int transf) {
  return call("QW_GEOM_transform", "APPTRA", [&] {
    Record& r = need(geom);
    if (r.kind != Kind::point && r.kind != Kind::curve && r.kind != Kind::surf) fail(QW_ERROR_wrong_class, geom);
    // Geometry attached to topology moves only with its body.
    if (r.owner != 0) fail(QW_ERROR_wrong_class, geom);
    gp_Trsf t;
    if (!transf_as_trsf(need(transf, Kind::transf).matrix, t)) fail(QW_ERROR_bad_value, transf);
    // The change is made on a new object because records captured in marks may point to the old
    // one; editing it in place would move the geometry in those marks too.
    auto g = std::make_shared<GeomData>(*r.geom);
    if (r.kind == Kind::point) {
      g->point.Transform(t);
    } else if (r.kind == Kind::curve) {
      g->curve = Handle(Geom_Curve)::DownCast(g->curve->Transformed(t));
      // The interval is carried over with the curve because scaling can change its parameters: a
      // line over 0..5 scaled by 2 runs over 0..10.
      g->first = r.geom->curve->TransformedParameter(r.geom->first, t);
      g->last = r.geom->curve->TransformedParameter(r.geom->last, t);
    } else {
      g->surface = Handle(Geom_Surface)::DownCast(g->surface->Transformed(t));
      // The box is ordered u low, u high, v low, v high, so elements 0 and 2 form the low corner
      // and 1 and 3 the high one. A cylinder with v over 0..3 scaled by 2 gets v over 0..6, and
      // its angles stay.
      r.geom->surface->TransformParameters(g->uvbox[0], g->uvbox[2], t);
      r.geom->surface->TransformParameters(g->uvbox[1], g->uvbox[3], t);
    }
    // The record is switched over last, so an exception during the transformation leaves it with
    // its old geometry.
    r.geom = g;
    touch(r.partition);
  });
}

QW_ERROR_code_t QW_CURVE_parameterise_vector(int curve, const QW_VECTOR_s* position, double* t) {
  return call(
      "QW_CURVE_parameterise_vector", "ENPAPC",
      [&] {
        must(position);
        must(t);
        const GeomData& g = geom_of(curve, Kind::curve);
        // Gives the nearest perpendicular foot however far the position is from the curve; there
        // is no distance check. With no foot at all the call fails.
        GeomAPI_ProjectPointOnCurve proj(to_pnt(*position), g.curve);
        if (proj.NbPoints() == 0) fail(QW_ERROR_internal, curve);
        *t = proj.LowerDistanceParameter();
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_find_closest(int surf, const QW_VECTOR_s* position, double uv[2], QW_VECTOR_s* closest) {
  return call(
      "QW_SURF_find_closest", "CLPTEN",
      [&] {
        must(position);
        must(uv);
        const GeomData& g = geom_of(surf, Kind::surf);
        GeomAPI_ProjectPointOnSurf proj(to_pnt(*position), g.surface);
        if (!proj.IsDone() || proj.NbPoints() == 0) fail(QW_ERROR_internal, surf);
        proj.LowerDistanceParameters(uv[0], uv[1]);
        // The point itself is optional; the parameters are not. Any distance from the surface is
        // accepted here.
        if (closest) *closest = to_vector(proj.NearestPoint().XYZ());
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_parameterise_vector(int surf, const QW_VECTOR_s* position, double uv[2]) {
  return call(
      "QW_SURF_parameterise_vector", "ENPAPS",
      [&] {
        must(position);
        must(uv);
        const GeomData& g = geom_of(surf, Kind::surf);
        GeomAPI_ProjectPointOnSurf proj(to_pnt(*position), g.surface);
        // Unlike QW_SURF_find_closest, this refuses a position more than 1e-6 from the surface.
        // The number of solutions is tested before the distance because there is no distance to
        // ask for without one.
        if (!proj.IsDone() || proj.NbPoints() == 0 || proj.LowerDistance() > 1e-6) fail(QW_ERROR_not_on_surface, surf);
        proj.LowerDistanceParameters(uv[0], uv[1]);
      },
      kAsk);
}

QW_ERROR_code_t QW_SURF_eval_with_normal(int surf, double u, double v, QW_VECTOR_s* position, QW_VECTOR_s* normal) {
  return call(
      "QW_SURF_eval_with_normal", "ENPOPS",
      [&] {
        if (!std::isfinite(u) || !std::isfinite(v)) fail(QW_ERROR_bad_value);
        const GeomData& g = geom_of(surf, Kind::surf);
        // First derivatives are enough for a normal. The last argument is the length below which a
        // derivative counts as zero.
        GeomLProp_SLProps props(g.surface, u, v, 1, 1e-10);
        if (position) *position = to_vector(props.Value().XYZ());
        if (normal) {
          // The normal may be undefined where the surface degenerates, such as at a cone's apex,
          // and asking for it then raises an exception. The position has already been written when
          // this fails, and a caller who passes no normal gets the position without an error.
          if (!props.IsNormalDefined()) fail(QW_ERROR_bad_value, surf);
          *normal = to_vector(props.Normal().XYZ());
        }
      },
      kAsk);
}

}  // extern "C"
