// Hidden-line rendering of placed bodies by OCCT's exact hidden-line algorithm: the visible (and
// hidden) pieces of every edge, found on the edge's own curve, and of the silhouettes.
#include <gemkor/qw_render.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <vector>

#include "geom_records.h"
#include "kernel_internal.h"

namespace gemkor {

bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);

namespace {

bool options_ok(const QW_BODY_render_lines_o_s& o) {
  return o.o_t_version == 1 && (o.hidden == QW_render_hidden_remove_c || o.hidden == QW_render_hidden_keep_c) &&
         (o.silhouettes == QW_render_silhouettes_no_c || o.silhouettes == QW_render_silhouettes_yes_c);
}

// A body as the algorithm sees it: its placed shape and, for each of its edges, the placed edge.
struct PlacedBody {
  TopoDS_Shape shape;
  std::vector<TopoDS_Edge> edges;  // in the body's edge order
  std::vector<int> edge_tags;
};

PlacedBody place(int body, int transf) {
  const Record& r = need_body(body);
  const BodyData& d = *r.body_data;
  PlacedBody p;
  p.edge_tags = d.tags[kEdge];
  if (transf == 0) {
    p.shape = d.shape;
    for (int i = 1; i <= d.edges.Extent(); ++i) p.edges.push_back(TopoDS::Edge(d.edges(i)));
    return p;
  }
  gp_Trsf trsf;
  if (!transf_as_trsf(need(transf, Kind::transf).matrix, trsf)) fail(QW_ERROR_bad_value, transf);
  // Placed by location where the motion allows: the placed edges keep their curves, by which the
  // pieces are known again.
  BRepBuilderAPI_Transform op(d.shape, trsf, false);
  if (!op.IsDone()) fail(QW_ERROR_internal, body);
  p.shape = op.Shape();
  for (int i = 1; i <= d.edges.Extent(); ++i) p.edges.push_back(TopoDS::Edge(op.ModifiedShape(d.edges(i))));
  return p;
}

// The edge of the body whose curve the piece runs along, within the edge's range; 0 when none.
int edge_of_piece(const PlacedBody& body, const Handle(Geom_Curve) & curve, const TopLoc_Location& location,
                  double first, double last) {
  const double slack = 1e-9 * std::max(1.0, std::fabs(last - first));
  for (size_t i = 0; i < body.edges.size(); ++i) {
    TopLoc_Location own_location;
    double own_first = 0.0, own_last = 0.0;
    Handle(Geom_Curve) own = BRep_Tool::Curve(body.edges[i], own_location, own_first, own_last);
    if (own.IsNull() || own != curve || !own_location.IsEqual(location)) continue;
    if (std::min(first, last) >= std::min(own_first, own_last) - slack &&
        std::max(first, last) <= std::max(own_first, own_last) + slack) {
      return body.edge_tags[i];
    }
  }
  return 0;
}

// A piece found, before its curve is entered: nothing is made until every piece is known.
struct Piece {
  Handle(Geom_Curve) curve;
  double first = 0.0, last = 0.0;
  QW_render_line_s line{};
};

void add_pieces(const TopoDS_Shape& pieces, const PlacedBody& body, int index, bool visible, bool silhouette,
                std::vector<Piece>& found) {
  if (pieces.IsNull()) return;
  for (TopExp_Explorer ex(pieces, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    TopLoc_Location location;
    Piece p;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, p.first, p.last);
    if (curve.IsNull() || !(std::fabs(p.last - p.first) > Precision::PConfusion())) continue;
    p.line.edge = silhouette ? 0 : edge_of_piece(body, curve, location, p.first, p.last);
    p.curve = curve;
    if (!location.IsIdentity()) {
      const gp_Trsf& trsf = location.Transformation();
      p.curve = Handle(Geom_Curve)::DownCast(curve->Transformed(trsf));
      p.first = curve->TransformedParameter(p.first, trsf);
      p.last = curve->TransformedParameter(p.last, trsf);
    }
    if (Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(p.curve); !t.IsNull()) {
      p.curve = t->BasisCurve();
    }
    p.line.body_index = index;
    p.line.visible = visible ? QW_LOGICAL_true : QW_LOGICAL_false;
    p.line.silhouette = silhouette ? QW_LOGICAL_true : QW_LOGICAL_false;
    found.push_back(p);
  }
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_render_lines(int n_bodies, const int* bodies, const int* transfs, const QW_VECTOR_s* eye,
                                     const QW_BODY_render_lines_o_s* options, QW_BODY_render_lines_r_s* results) {
  return call("QW_BODY_render_lines", "RRHLIN", [&] {
    must(eye);
    must(results);
    *results = QW_BODY_render_lines_r_s{};
    const QW_BODY_render_lines_o_s defaults;
    const QW_BODY_render_lines_o_s& o = options ? *options : defaults;
    if (!options_ok(o)) fail(QW_ERROR_bad_option);
    if (n_bodies < 0 || (n_bodies > 0 && !bodies)) fail(QW_ERROR_bad_value);
    const gp_Vec towards(eye->coord[0], eye->coord[1], eye->coord[2]);
    if (!(towards.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
    if (n_bodies == 0) return;

    std::vector<PlacedBody> placed;
    Handle(HLRBRep_Algo) hlr = new HLRBRep_Algo();
    for (int i = 0; i < n_bodies; ++i) {
      placed.push_back(place(bodies[i], transfs ? transfs[i] : 0));
      hlr->Add(placed.back().shape);
    }
    // The projector's z axis points at the eye.
    hlr->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), gp_Dir(towards))));
    hlr->Update();
    hlr->Hide();
    HLRBRep_HLRToShape seen(hlr);

    std::vector<Piece> found;
    const bool keep_hidden = o.hidden == QW_render_hidden_keep_c;
    const bool silhouettes = o.silhouettes == QW_render_silhouettes_yes_c;
    for (int i = 0; i < n_bodies; ++i) {
      const PlacedBody& body = placed[static_cast<size_t>(i)];
      for (bool visible : {true, false}) {
        if (!visible && !keep_hidden) continue;
        // Sharp edges, smooth edges between faces and seams: every edge of the body.
        for (HLRBRep_TypeOfResultingEdge type : {HLRBRep_Sharp, HLRBRep_Rg1Line, HLRBRep_RgNLine}) {
          add_pieces(seen.CompoundOfEdges(body.shape, type, visible, true), body, i, visible, false, found);
        }
        if (silhouettes) {
          add_pieces(seen.CompoundOfEdges(body.shape, HLRBRep_OutLine, visible, true), body, i, visible, true, found);
        }
      }
    }
    std::vector<QW_render_line_s> lines;
    for (Piece& p : found) {
      p.line.curve = new_curve(p.curve, p.first, p.last);
      p.line.interval = QW_INTERVAL_s{{p.first, p.last}};
      lines.push_back(p.line);
    }
    results->n_lines = static_cast<int>(lines.size());
    if (!lines.empty()) results->lines = kernel_array(lines);
  });
}

}  // extern "C"
