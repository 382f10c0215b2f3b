// Chamfers of edges of a solid body on OCCT's chamfer maker.
#include <gemkor/qw_chamfer.h>

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <cmath>

#include "kernel_internal.h"

using namespace gemkor;

// Chamfers the listed edges in one OCCT operation over the whole body and hands the result to
// replace_body_shape, with a history that carries the tags over. The result must be done and
// inside the size box before the body is changed, so a refusal up to that point leaves it as it
// was.
QW_ERROR_code_t QW_BODY_chamfer_edges(int body, int n_edges, const int* edges, double distance_1, double distance_2) {
  return call("QW_BODY_chamfer_edges", "CHAMFE", [&] {
    if (n_edges < 1 || !edges || !(distance_1 > 0.0) || !std::isfinite(distance_1) || !(distance_2 >= 0.0) ||
        !std::isfinite(distance_2)) {
      fail(QW_ERROR_bad_value);
    }
    const Record& b = need_body(body);
    const TopoDS_Shape shape = b.body_data->shape;
    // A second distance of 0 stands for the first: (2, 0) and (2, 2) both take the symmetric form,
    // while (2, 3) needs a face to measure from.
    const bool equal = distance_2 == 0.0 || distance_2 == distance_1;
    TopTools_IndexedDataMapOfShapeListOfShape faces_of_edges;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_of_edges);
    BRepFilletAPI_MakeChamfer op(shape);
    for (int i = 0; i < n_edges; ++i) {
      TopolRef e = need_topol(edges[i], Kind::edge);
      if (e.record->body != body) fail(QW_ERROR_wrong_class, edges[i]);
      const TopoDS_Edge edge = TopoDS::Edge(e.data->shape_of(kEdge, e.index));
      if (equal) {
        op.Add(distance_1, edge);
        continue;
      }
      const int at = faces_of_edges.FindIndex(edge);
      if (at == 0 || faces_of_edges(at).IsEmpty()) fail(QW_ERROR_bad_value, edges[i]);
      // distance_1 is measured on the first face the map lists for the edge, so the order of faces
      // in the shape decides the side.
      op.Add(distance_1, distance_2, edge, TopoDS::Face(faces_of_edges(at).First()));
    }
    op.Build();
    if (!op.IsDone()) fail(QW_ERROR_internal, body);
    check_size_box(op.Shape());
    replace_body_shape(body, op.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      if (op.IsDeleted(s)) return;
      for (const TopoDS_Shape& m : op.Modified(s)) images.push_back(m);
      // An entity that was neither deleted nor modified is its own image; without this it would
      // lose its tag.
      if (images.empty()) images.push_back(s);
    });
  });
}
