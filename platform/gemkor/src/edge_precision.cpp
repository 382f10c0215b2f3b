// Edge precision and point enclosure on the body description: the nominal curve of exact and
// tolerant edges, an edge's precision, the reset of a tolerant edge whose curve lies on its faces,
// and the classification of a position against a solid or sheet body.
#include <gemkor/qw_edge_precision.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <algorithm>
#include <set>

#include "body_graph.h"

namespace gemkor {
namespace {

// Reads an edge's tolerance and nominal curve, and tests where a position lies relative to a body.
// The edge functions fetch a description of the whole body, find the edge in it by index and work
// on that local value. Only the reset writes anything, by changing its description and installing
// it in place of the body's. An edge counts as tolerant when its tolerance exceeds the default,
// and that test decides both whether an exact curve is reported and whether there is anything to
// reset.
const unsigned kAsk = kNeedsSession | kNoJournal;

// The index is a position in this graph's edge list and means nothing in a graph fetched at
// another time, so the two are kept together.
struct EdgeInGraph {
  int body = 0;
  BrepGraph graph;
  int index = -1;
};

EdgeInGraph locate_edge(int edge) {
  TopolRef t = need_topol(edge, Kind::edge);
  EdgeInGraph out;
  out.body = t.record->body;
  out.graph = graph_of(out.body);
  // The tag is known to be an edge by now; this makes sure the body's description holds it too,
  // before the index is used.
  GraphRef r = find_in_graph(out.graph, edge);
  if (r.kind != kEdge || r.index < 0) fail(QW_ERROR_wrong_class, edge);
  out.index = r.index;
  return out;
}

// A tolerance that was set: the edge is tolerant.
bool is_tolerant(const BrepGraph::Edge& e) { return e.tolerance > kDefaultTolerance * (1.0 + 1e-12); }

// The surfaces of the faces that use the edge.
std::vector<Handle(Geom_Surface)> surfaces_of_edge(const BrepGraph& g, int e) {
  // A set, because one face can use an edge twice, as a cylinder does along its seam, and its
  // surface needs testing once.
  std::set<int> faces;
  for (size_t f = 0; f < g.faces.size(); ++f) {
    for (int l : g.faces[f].loops) {
      for (int fin : g.loops[l].fins) {
        if (g.fins[fin].edge == e) faces.insert(static_cast<int>(f));
      }
    }
  }
  std::vector<Handle(Geom_Surface)> out;
  for (int f : faces) {
    if (!g.faces[f].surface.IsNull()) out.push_back(g.faces[f].surface);
  }
  return out;
}

// Whether the curve over [first, last] lies on every surface within the linear precision.
bool lies_on(const Handle(Geom_Curve) & curve, double first, double last,
             const std::vector<Handle(Geom_Surface)>& surfaces) {
  for (const Handle(Geom_Surface) & s : surfaces) {
    // Samples eleven points, both ends included: over the range 0 to 5 they lie 0.5 apart. A point
    // with no projection on the surface counts as off it. With no surfaces to test, the answer is
    // true.
    for (int i = 0; i <= 10; ++i) {
      const gp_Pnt p = curve->Value(first + (last - first) * i / 10.0);
      GeomAPI_ProjectPointOnSurf projection(p, s);
      if (projection.NbPoints() == 0 || projection.LowerDistance() > kLinearPrecision) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_EDGE_ask_geometry_nmnl(int edge, QW_LOGICAL_t want_interval, int* curve, int* curve_class,
                                          QW_VECTOR_s ends[2], QW_INTERVAL_s* interval, QW_LOGICAL_t* sense) {
  return call(
      "QW_EDGE_ask_geometry_nmnl", "OUEDNM",
      [&] {
        EdgeInGraph at = locate_edge(edge);
        const int c = attached_geometry(edge);
        const Record* g = find(c);
        // Ends and interval come from the nominal curve even for a tolerant edge; without a curve
        // they are zero.
        if (ends) {
          for (int i = 0; i < 2; ++i) {
            gp_Pnt p(0, 0, 0);
            if (g) p = g->geom->curve->Value(i == 0 ? g->geom->first : g->geom->last);
            ends[i] = QW_VECTOR_s{{p.X(), p.Y(), p.Z()}};
          }
        }
        // The interval is left unwritten unless it is asked for.
        if (interval && want_interval == QW_LOGICAL_true) {
          *interval = QW_INTERVAL_s{{g ? g->geom->first : 0.0, g ? g->geom->last : 0.0}};
        }
        // A tolerant edge has no exact curve to offer, so the tag is 0 and the class says so,
        // although the ends above describe its nominal curve.
        const bool tolerant = is_tolerant(at.graph.edges[at.index]);
        if (curve) *curve = tolerant ? 0 : c;
        if (curve_class) *curve_class = tolerant || !g ? QW_EDGE_no_exact_curve_c : g->cls;
        if (sense) *sense = QW_LOGICAL_true;
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_precision(int edge, double* precision) {
  return call(
      "QW_EDGE_ask_precision", "OUEDPR",
      [&] {
        must(precision);
        EdgeInGraph at = locate_edge(edge);
        *precision = effective_tolerance(at.graph.edges[at.index].tolerance);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_reset_precision_2(int edge, const QW_EDGE_reset_precision_o_s* options, int* result) {
  return call("QW_EDGE_reset_precision_2", "REEDPR", [&] {
    must(result);
    if (options != nullptr && options->o_t_version != 1) fail(QW_ERROR_bad_option);
    *result = QW_EDGE_reset_prec_unchanged_c;
    EdgeInGraph at = locate_edge(edge);
    BrepGraph::Edge& e = at.graph.edges[at.index];
    // An edge that is already exact is reported as such without installing anything.
    if (!is_tolerant(e)) {
      *result = QW_EDGE_reset_prec_exact_c;
      return;
    }
    const Record* g = find(attached_geometry(edge));
    if (g == nullptr || g->geom->curve.IsNull()) return;
    // A geometry failure in OCCT is taken as not lying on the faces, which leaves the edge and the
    // unchanged result as they are.
    bool on = false;
    try {
      on = lies_on(g->geom->curve, g->geom->first, g->geom->last, surfaces_of_edge(at.graph, at.index));
    } catch (const Standard_Failure&) {
      on = false;
    }
    if (!on) return;
    // This alters the local description; the body changes when it is installed. The graph is moved
    // away there, so neither it nor e may be used afterwards.
    e.tolerance = kDefaultTolerance;
    install_graph(at.body, std::move(at.graph));
    *result = QW_EDGE_reset_prec_exact_c;
  });
}

QW_ERROR_code_t QW_BODY_contains_vector(int body, const QW_VECTOR_s* vector, int* enclosure) {
  return call(
      "QW_BODY_contains_vector", "ENCONT",
      [&] {
        must(vector);
        must(enclosure);
        *enclosure = QW_enclosure_outside_c;
        const Record& b = need_body(body);
        const TopoDS_Shape& shape = b.body_data->shape;
        const gp_Pnt p(vector->coord[0], vector->coord[1], vector->coord[2]);
        // A solid has an interior, so it needs a classifier. Any state other than in or on keeps
        // the outside answer set above.
        if (b.body_data->type == QW_BODY_type_solid_c) {
          BRepClass3d_SolidClassifier classifier(shape, p, kLinearPrecision);
          const TopAbs_State state = classifier.State();
          if (state == TopAbs_IN) *enclosure = QW_enclosure_inside_c;
          if (state == TopAbs_ON) *enclosure = QW_enclosure_on_c;
          return;
        }
        if (shape.IsNull()) return;
        // Other bodies have no inside: the position is on the body when its distance to the shape
        // is within the linear precision, and outside otherwise.
        BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
        if (distance.IsDone() && distance.Value() <= kLinearPrecision) *enclosure = QW_enclosure_on_c;
      },
      kAsk);
}

}  // extern "C"
