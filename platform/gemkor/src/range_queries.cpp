// Point queries on topology: nearest places by BRepExtrema (a body is ranged by its faces, so a
// position inside a solid measures to its boundary), face containment by the face classifier
// with boundary entities found by ranging the face's edges, parameter-box faces from their
// parameter curves, surface grids and oriented vertex edges.
#include <gemkor/qw_range.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Answers point queries by turning a tag into an Open CASCADE shape, measuring or classifying
// against it, and turning the supporting sub-shape back into a tag. Both range queries go through
// range_one, which chooses the shape, refuses missing geometry and fills a Range; the distance
// bounds are tested afterwards. Containment works in parameter space, projecting a position onto
// the surface first unless parameters are given. The entry points run their bodies inside call,
// where bad input ends in fail.
const unsigned kAsk = kNeedsSession | kNoJournal;
// Distance within which a position counts as on a face's surface.
constexpr double kOnSurface = 1e-7;

// The other members mean something only when found is true. An end_entity of 0 means the support
// has no tag in the body.
struct Range {
  bool found = false;
  double distance = std::numeric_limits<double>::max();
  gp_Pnt point;
  int end_entity = 0;
  double parameters[2] = {0.0, 0.0};
};

int tag_of_sub_shape(const BodyData& d, const TopoDS_Shape& s) {
  if (s.IsNull()) return 0;
  switch (s.ShapeType()) {
    case TopAbs_VERTEX:
      // FindIndex counts from 1 and gives 0 for an absent shape, while the tags count from 0:
      // index 5 reads tag 4.
      if (int i = d.vertices.FindIndex(s); i > 0) return d.tags[kVertex][i - 1];
      return 0;
    case TopAbs_EDGE:
      if (int i = d.edges.FindIndex(s); i > 0) return d.tags[kEdge][i - 1];
      return 0;
    case TopAbs_FACE:
      if (int i = d.faces.FindIndex(s); i > 0) return d.tags[kFace][i - 1];
      return 0;
    default:
      return 0;
  }
}

// What a range measures to: a body's faces (its wires and points when it has none), or the topol.
TopoDS_Shape range_shape(const TopolRef& t) {
  if (t.kind != kTopolKinds) {
    if (t.kind == kLoop || t.kind == kFin) fail(QW_ERROR_wrong_class, 0);
    // An edge whose curve lies only on its fins is ranged along the curve it has there.
    const TopoDS_Shape& shape = t.data->shape_of(t.kind, t.index);
    return t.kind == kEdge ? measured_topol(shape, t.data->tags[kEdge][static_cast<size_t>(t.index)]) : shape;
  }
  if (t.data->faces.Extent() == 0) return t.data->shape;
  BRep_Builder builder;
  TopoDS_Compound faces;
  builder.MakeCompound(faces);
  // Faces without their solid make an inner point measure to the boundary: the centre of a cube of
  // side 2 gives distance 1, not 0.
  for (int i = 1; i <= t.data->faces.Extent(); ++i) builder.Add(faces, t.data->faces(i));
  return faces;
}

// A null shape ranks as 3, behind real supports; whatever is neither vertex nor edge ranks as 2.
int dimension_of_support(const TopoDS_Shape& s) {
  if (s.IsNull()) return 3;
  return s.ShapeType() == TopAbs_VERTEX ? 0 : s.ShapeType() == TopAbs_EDGE ? 1 : 2;
}

// The support of the nearest place of lowest dimension among the solutions (an edge whose end
// vertex is the place gives the vertex).
TopoDS_Shape lowest_support(const BRepExtrema_DistShapeShape& dist) {
  TopoDS_Shape best;
  for (int i = 1; i <= dist.NbSolution(); ++i) {
    const TopoDS_Shape s = dist.SupportOnShape2(i);
    // The strict comparison keeps the first of equal supports. At a cube's corner a vertex beats
    // the edges and faces that meet there.
    if (best.IsNull() || dimension_of_support(s) < dimension_of_support(best)) best = s;
  }
  if (!best.IsNull() && best.ShapeType() == TopAbs_EDGE) {
    const gp_Pnt at = dist.PointOnShape2(1);
    for (TopExp_Explorer v(best, TopAbs_VERTEX); v.More(); v.Next()) {
      if (BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Distance(at) <= 1e-9) return v.Current();
    }
  }
  return best;
}

Range range_one(int topol, const gp_Pnt& p) {
  TopolRef t = need_any_topol(topol);
  const TopoDS_Shape shape = range_shape(t);
  // Checked before the extrema run, so that missing geometry is reported as an error and does not
  // look like a place not found.
  need_measurable(shape, topol);
  BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
  Range r;
  if (!dist.IsDone() || dist.NbSolution() == 0) return r;
  r.found = true;
  r.distance = dist.Value();
  r.point = dist.PointOnShape2(1);
  const TopoDS_Shape support = lowest_support(dist);
  r.end_entity = tag_of_sub_shape(*t.data, support);
  // The shape measured for such an edge need not be in the body's edge map, so the lookup can give
  // 0; the edge asked about is then named itself.
  if (r.end_entity == 0 && t.kind == kEdge) r.end_entity = topol;  // on the curve of the edge's fin
  // A face or edge ranged gives the place on itself, though it lie on the boundary.
  place_parameters(t.kind == kFace || t.kind == kEdge ? shape : support, r.point, r.parameters);
  return r;
}

void check_bounds(const QW_range_bound_s bound[3]) {
  // The third bound is refused when set, so a caller does not get an answer that silently ignores
  // it.
  if (bound[2].have) fail(QW_ERROR_bad_option);
}

bool within_bounds(const QW_range_bound_s bound[3], double distance) {
  // The first bound is the largest distance allowed and the second the smallest, both inclusive:
  // with 5 and 2, distances from 2 to 5 pass.
  if (bound[0].have && distance > bound[0].value) return false;
  if (bound[1].have && distance < bound[1].value) return false;
  return true;
}

void answer(const Range& r, int entity, QW_TOPOL_range_result_s* result) {
  result->result = QW_range_found_c;
  result->distance = r.distance;
  result->end.entity = entity;
  result->end.end_entity = r.end_entity;
  result->end.vector = QW_VECTOR_s{{r.point.X(), r.point.Y(), r.point.Z()}};
  result->end.parameters[0] = r.parameters[0];
  result->end.parameters[1] = r.parameters[1];
}

// Called before the options are checked, so a refused query also leaves a result that says not
// found.
void clear(QW_TOPOL_range_result_s* result) {
  *result = QW_TOPOL_range_result_s{};
  result->result = QW_range_not_found_c;
}

// Parameters of a periodic surface brought into the face's parameter box.
void into_face_box(const TopoDS_Face& face, const Geom_Surface& surface, double& u, double& v) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (surface.IsUPeriodic()) {
    // Shifts by whole periods until the value lies within one period from the box's low end. With
    // a box starting at 3 and a period of 6.283, 0.5 becomes 6.783. A value at the far end, one
    // full period up, comes back to the low end, and the 1e-9 slack keeps round-off from shifting
    // a value that is already there.
    const double period = surface.UPeriod();
    while (u < u0 - 1e-9) u += period;
    while (u > u0 + period - 1e-9) u -= period;
  }
  if (surface.IsVPeriodic()) {
    const double period = surface.VPeriod();
    while (v < v0 - 1e-9) v += period;
    while (v > v0 + period - 1e-9) v -= period;
  }
}

// The position's parameters on the face's surface, brought into the face's parameter box on
// periodic surfaces; false when the position lies off the surface.
bool parameters_on(const TopoDS_Face& face, const gp_Pnt& p, gp_Pnt2d& uv) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf proj(p, surface);
  // The projection is onto the whole surface, not the trimmed face, so true here does not yet mean
  // the position is inside the face.
  if (!proj.IsDone() || proj.NbPoints() == 0 || proj.LowerDistance() > kOnSurface) return false;
  double u = 0, v = 0;
  proj.LowerDistanceParameters(u, v);
  into_face_box(face, *surface, u, v);
  uv.SetCoord(u, v);
  return true;
}

// The edge or vertex of the face's boundary nearest to the position.
int boundary_entity(const BodyData& d, const TopoDS_Face& face, const gp_Pnt& p) {
  // Only the edges are ranged, since ranging the face could give the face itself as support. The
  // result is 0 when no place or no tag is found, and the caller then falls back to the face.
  BRep_Builder builder;
  TopoDS_Compound edges;
  builder.MakeCompound(edges);
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) builder.Add(edges, e.Current());
  BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), edges);
  if (!dist.IsDone() || dist.NbSolution() == 0) return 0;
  return tag_of_sub_shape(d, lowest_support(dist));
}

}  // namespace

void need_measurable(const TopoDS_Shape& shape, int tag) {
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    TopLoc_Location location;
    if (BRep_Tool::Surface(TopoDS::Face(f.Current()), location).IsNull()) fail(QW_ERROR_missing_geom, tag);
  }
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    // A degenerated edge, such as one at a sphere's pole, has no 3D curve by nature and must pass.
    // IsGeometric also accepts an edge that has only curves on surfaces.
    if (!BRep_Tool::Degenerated(edge) && !BRep_Tool::IsGeometric(edge)) fail(QW_ERROR_missing_geom, tag);
  }
}

void place_parameters(const TopoDS_Shape& on, const gp_Pnt& at, double parameters[2]) {
  // Zeroed first because a vertex, a null shape and a degenerated edge leave without setting
  // anything. An edge fills only the first value, a face both.
  parameters[0] = parameters[1] = 0.0;
  if (on.IsNull()) return;
  try {
    if (on.ShapeType() == TopAbs_EDGE) {
      const TopoDS_Edge& edge = TopoDS::Edge(on);
      if (BRep_Tool::Degenerated(edge)) return;
      // An edge whose curve lies only in its faces is measured along the curve they trace.
      const BRepAdaptor_Curve curve(edge);
      gp_Pnt foot;
      double t = 0.0;
      // The last argument snaps a position within 1e-7 of a curve end to that end's parameter.
      ShapeAnalysis_Curve().Project(curve, at, 1e-7, foot, t, true);
      parameters[0] = t;
      return;
    }
    if (on.ShapeType() == TopAbs_FACE) {
      const TopoDS_Face& face = TopoDS::Face(on);
      const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
      if (surface.IsNull()) return;
      const gp_Pnt2d uv = ShapeAnalysis_Surface(surface).ValueOfUV(at, 1e-7);
      double u = uv.X(), v = uv.Y();
      // The surface alone does not know which period the face uses, so the value found is shifted
      // into the face's box.
      into_face_box(face, *surface, u, v);
      parameters[0] = u;
      parameters[1] = v;
    }
  } catch (const Standard_Failure&) {
    // An edge or face without geometry to measure along has no parameters.
    parameters[0] = parameters[1] = 0.0;
  }
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Checks the options, ranges the one topol and fills the result only for a place within the
// bounds. Null options stand for a default-constructed set.
QW_ERROR_code_t QW_TOPOL_range_vector(int topol, const QW_VECTOR_s* vector, const QW_TOPOL_range_vector_o_s* options,
                                      QW_TOPOL_range_result_s* result) {
  return call(
      "QW_TOPOL_range_vector", "ENRAVE",
      [&] {
        must(vector);
        must(result);
        clear(result);
        QW_TOPOL_range_vector_o_s defaults;
        const QW_TOPOL_range_vector_o_s& o = options ? *options : defaults;
        // The ends found are exact, which an approximate end allows as well.
        const bool end_ok = o.end_kind == QW_range_end_exact_c || o.end_kind == QW_range_end_approx_c;
        if (o.o_t_version != 3 || o.range_type != QW_range_type_absolute_c || !end_ok ||
            o.sign_kind != QW_range_unsigned_c) {
          fail(QW_ERROR_bad_option);
        }
        check_bounds(o.bound);
        const Range r = range_one(topol, gp_Pnt(vector->coord[0], vector->coord[1], vector->coord[2]));
        // With the nearest place at distance 5 and an upper bound of 3, the result stays as
        // cleared.
        if (r.found && within_bounds(o.bound, r.distance)) answer(r, topol, result);
      },
      kAsk);
}

// Ranges the topols one after another and keeps the nearest. An empty array is valid and gives not
// found, but one topol that fails ends the whole query. Unlike the single query, this one refuses
// the approximate end kind.
QW_ERROR_code_t QW_TOPOL_range_array_vector(int n_topols, const int* topols, const QW_VECTOR_s* vector,
                                            const QW_TOPOL_range_array_vector_o_s* options,
                                            QW_TOPOL_range_result_s* result) {
  return call(
      "QW_TOPOL_range_array_vector", "ENRAAR",
      [&] {
        must(vector);
        must(result);
        clear(result);
        if (n_topols < 0 || (n_topols > 0 && topols == nullptr)) fail(QW_ERROR_bad_value);
        QW_TOPOL_range_array_vector_o_s defaults;
        const QW_TOPOL_range_array_vector_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 3 || o.end_kind != QW_range_end_exact_c || o.sign_kind != QW_range_unsigned_c) {
          fail(QW_ERROR_bad_option);
        }
        check_bounds(o.bound);
        const gp_Pnt p(vector->coord[0], vector->coord[1], vector->coord[2]);
        Range best;
        int best_topol = 0;
        for (int i = 0; i < n_topols; ++i) {
          const Range r = range_one(topols[i], p);
          // The strict comparison lets the earlier topol win when two are equally near.
          if (r.found && (!best.found || r.distance < best.distance)) {
            best = r;
            best_topol = topols[i];
          }
        }
        // The bounds are tested once, on the overall nearest place.
        if (best.found && within_bounds(o.bound, best.distance)) answer(best, best_topol, result);
      },
      kAsk);
}

// Writes one tag per position: 0 outside, the face's own tag inside, and on the boundary either
// the face or, when asked for, the edge or vertex there.
QW_ERROR_code_t QW_FACE_contains_vectors(int face, const QW_FACE_contains_vectors_o_s* options, int* results) {
  return call(
      "QW_FACE_contains_vectors", "ENFACV",
      [&] {
        must(options);
        if (options->o_t_version != 2) fail(QW_ERROR_bad_option);
        const int n = options->n_vectors;
        if (n < 0 || (n > 0 && (options->vectors == nullptr || results == nullptr))) fail(QW_ERROR_bad_value);
        // Parameters come for all positions or for none; a partial list is refused.
        if (options->n_uvs != 0 && (options->n_uvs != n || options->uvs == nullptr)) fail(QW_ERROR_bad_value);
        TopolRef t = need_topol(face, Kind::face);
        const TopoDS_Face f = TopoDS::Face(t.data->faces(t.index + 1));
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
        for (int i = 0; i < n; ++i) {
          gp_Pnt p(options->vectors[i].coord[0], options->vectors[i].coord[1], options->vectors[i].coord[2]);
          gp_Pnt2d uv;
          if (options->n_uvs > 0) {
            uv.SetCoord(options->uvs[i].param[0], options->uvs[i].param[1]);
            // Given parameters take precedence over the vector: the point is recomputed from them
            // so that the boundary search uses the same place as the classifier.
            p = surface->Value(uv.X(), uv.Y());
          } else if (!parameters_on(f, p, uv)) {
            results[i] = 0;
            continue;
          }
          BRepClass_FaceClassifier classifier(f, uv, kOnSurface);
          switch (classifier.State()) {
            case TopAbs_IN:
              results[i] = face;
              break;
            case TopAbs_ON:
              results[i] = options->boundary_entities ? boundary_entity(*t.data, f, p) : face;
              // A boundary place without a tag of its own still counts as on the face, as 0 would
              // read as outside.
              if (results[i] == 0) results[i] = face;
              break;
            default:
              results[i] = 0;
              break;
          }
        }
      },
      kAsk);
}

// Says yes only for a face with a single wire whose edges each run along one side of the parameter
// box. A hole adds a second wire, so the answer is no.
QW_ERROR_code_t QW_FACE_is_uvbox(int face, QW_LOGICAL_t* is_uvbox, double uvbox[4]) {
  return call(
      "QW_FACE_is_uvbox", "ENFAUB",
      [&] {
        must(is_uvbox);
        TopolRef t = need_topol(face, Kind::face);
        const TopoDS_Face f = TopoDS::Face(t.data->faces(t.index + 1));
        double box[4];
        BRepTools::UVBounds(f, box[0], box[1], box[2], box[3]);
        // The box is given whether or not the face fills it.
        if (uvbox) std::copy(box, box + 4, uvbox);
        int wires = 0;
        for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) ++wires;
        bool covers = wires == 1;
        // The tolerance grows with the box: a width of 100 gives 1e-7, and widths up to 1 keep
        // 1e-9.
        const double eps[2] = {1e-9 * std::max(1.0, box[1] - box[0]), 1e-9 * std::max(1.0, box[3] - box[2])};
        for (TopExp_Explorer e(f, TopAbs_EDGE); covers && e.More(); e.Next()) {
          double first = 0, last = 0;
          const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), f, first, last);
          if (pcurve.IsNull()) {
            covers = false;
            break;
          }
          // The middle point catches a curve that starts and ends on a side but bulges away from
          // it between.
          const gp_Pnt2d at[3] = {pcurve->Value(first), pcurve->Value(0.5 * (first + last)), pcurve->Value(last)};
          bool on_side = false;
          for (int side = 0; side < 4 && !on_side; ++side) {
            // The box holds low u, high u, low v, high v, so sides 0 and 1 compare u and sides 2
            // and 3 compare v.
            const int axis = side / 2;
            on_side = std::all_of(at, at + 3, [&](const gp_Pnt2d& q) {
              return std::fabs((axis == 0 ? q.X() : q.Y()) - box[side]) <= eps[axis];
            });
          }
          covers = on_side;
        }
        *is_uvbox = covers ? QW_LOGICAL_true : QW_LOGICAL_false;
      },
      kAsk);
}

// Evaluates the surface at every pair of u and v, with v running fastest. Without derivatives a
// pair takes one vector; with n_derivs of 1 it takes three, the point and the derivatives along u
// and v. The caller provides room for them.
QW_ERROR_code_t QW_SURF_eval_grid(int surf, int n_u, const double* u, int n_v, const double* v, int n_derivs,
                                  QW_VECTOR_s* results) {
  return call(
      "QW_SURF_eval_grid", "ENSUGR",
      [&] {
        if (n_u < 0 || n_v < 0 || n_derivs < 0 || n_derivs > 1) fail(QW_ERROR_bad_value);
        if (n_u * n_v > 0 && (u == nullptr || v == nullptr || results == nullptr)) fail(QW_ERROR_bad_value);
        const Record& r = need(surf, Kind::surf);
        const Handle(Geom_Surface)& s = r.geom->surface;
        auto vec = [](const gp_XYZ& x) { return QW_VECTOR_s{{x.X(), x.Y(), x.Z()}}; };
        for (int i = 0; i < n_u; ++i) {
          for (int j = 0; j < n_v; ++j) {
            // Tested pair by pair, so results of earlier pairs may already be written when a bad
            // value ends the call.
            if (!std::isfinite(u[i]) || !std::isfinite(v[j])) fail(QW_ERROR_bad_value);
            // With n_v of 4, i of 1 and j of 2 give pair 6, which starts at vector 6, or at vector
            // 18 with derivatives.
            QW_VECTOR_s* out = results + static_cast<ptrdiff_t>(i * n_v + j) * (n_derivs == 0 ? 1 : 3);
            if (n_derivs == 0) {
              out[0] = vec(s->Value(u[i], v[j]).XYZ());
            } else {
              gp_Pnt p;
              gp_Vec du, dv;
              s->D1(u[i], v[j], p, du, dv);
              out[0] = vec(p.XYZ());
              out[1] = vec(du.XYZ());
              out[2] = vec(dv.XYZ());
            }
          }
        }
      },
      kAsk);
}

QW_ERROR_code_t QW_VERTEX_ask_oriented_edges(int vertex, int* n_edges, int** edges, QW_LOGICAL_t** starts) {
  // Cleared before the call, so a failure leaves a zero count and null arrays.
  if (n_edges) *n_edges = 0;
  if (edges) *edges = nullptr;
  if (starts) *starts = nullptr;
  return call(
      "QW_VERTEX_ask_oriented_edges", "IDEDVX",
      [&] {
        TopolRef t = need_topol(vertex, Kind::vertex);
        const TopoDS_Shape& v = t.data->vertices(t.index + 1);
        std::vector<int> tags;
        std::vector<QW_LOGICAL_t> senses;
        for (int e : t.data->adjacency().vertex_edges[t.index]) {
          TopoDS_Vertex first, last;
          // Taken forward, so that first and last follow the edge's own direction and not the
          // orientation it is stored with.
          TopExp::Vertices(TopoDS::Edge(t.data->edges(e + 1).Oriented(TopAbs_FORWARD)), first, last);
          tags.push_back(t.data->tags[kEdge][e]);
          // IsSame ignores orientation, which may differ between the two uses of the vertex.
          senses.push_back(!first.IsNull() && first.IsSame(v) ? QW_LOGICAL_true : QW_LOGICAL_false);
        }
        if (n_edges) *n_edges = static_cast<int>(tags.size());
        // The two arrays run in parallel, entry for entry; each is made only when the caller
        // passed somewhere to put it.
        if (edges) *edges = kernel_array(tags);
        if (starts) *starts = kernel_array(senses);
      },
      kAsk);
}

}  // extern "C"
