// The knitting of sheet bodies into one body (knit_sheets): sewn along their shared edges, made a
// solid when the sewn shell closes.
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Solid.hxx>
#include <gemkor/gemkor.h>
#include <gemkor/ki_knit.h>

#include <vector>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

constexpr double kDefaultKnitTolerance = 1e-6;
// Points this close count as one when the solid's inside is found.
constexpr double kClassifyTolerance = 1e-7;

// The one shell of a sewn shape; null when it is in pieces or has none.
TopoDS_Shell OneShell(const TopoDS_Shape& shape) {
  TopoDS_Shell shell;
  int n = 0;
  for (TopExp_Explorer e(shape, TopAbs_SHELL); e.More(); e.Next()) {
    shell = TopoDS::Shell(e.Current());
    ++n;
  }
  if (n != 1) return TopoDS_Shell();
  // A face outside the shell is a piece of its own.
  int faces = 0, in_shell = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
  for (TopExp_Explorer e(shell, TopAbs_FACE); e.More(); e.Next()) ++in_shell;
  return faces == in_shell ? shell : TopoDS_Shell();
}

// A solid of a closed shell, turned so that its volume lies inside.
TopoDS_Shape SolidOf(const TopoDS_Shell& shell) {
  BRepBuilderAPI_MakeSolid make(shell);
  if (!make.IsDone()) return TopoDS_Shape();
  TopoDS_Solid solid = make.Solid();
  BRepClass3d_SolidClassifier classify(solid);
  classify.PerformInfinitePoint(kClassifyTolerance);
  if (classify.State() == TopAbs_IN) solid.Reverse();
  return solid;
}

// A closed edge that runs without vertices (a ring) gets one where its curve starts: the sewing
// matches edges by their vertices.
TopoDS_Shape WithVertices(const TopoDS_Shape& face) {
  BRep_Builder b;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    TopoDS_Edge edge = TopoDS::Edge(e.Current());
    if (!TopExp::FirstVertex(edge).IsNull() || BRep_Tool::Degenerated(edge)) continue;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) continue;
    TopoDS_Vertex v;
    b.MakeVertex(v, curve->Value(first), BRep_Tool::Tolerance(edge));
    edge.Free(true);
    b.Add(edge, v.Oriented(TopAbs_FORWARD));
    b.Add(edge, v.Oriented(TopAbs_REVERSED));
  }
  return face;
}

}  // namespace

extern "C" {

void KI_knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail) {
  if (body) *body = 0;
  legacy("KI_knit_sheets", "KNITSH", ifail, kNeedsSession | kLegacy, [&] {
    must(sheets);
    must(tolerance);
    must(body);
    const Record& list = need(*sheets, Kind::list);
    if (list.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *sheets);
    const std::vector<int> bodies = list.ints;
    if (bodies.empty()) fail(QW_ERROR_bad_value);
    const int partition = need_body(bodies.front()).partition;
    const double tol = *tolerance > 0.0 ? *tolerance : kDefaultKnitTolerance;
    BRepBuilderAPI_Sewing sew(tol);
    for (int b : bodies) {
      const Record& r = need_body(b);
      if (r.partition != partition) fail(QW_ERROR_bad_value, b);
      if (!r.body_data || r.body_data->type != QW_BODY_type_sheet_c) fail(QW_ERROR_wrong_class, b);
      // Each face on its own copy: the sheets' shapes share nothing the sewing could trip on.
      for (TopExp_Explorer f(r.body_data->shape, TopAbs_FACE); f.More(); f.Next()) {
        sew.Add(WithVertices(BRepBuilderAPI_Copy(f.Current()).Shape()));
      }
    }
    sew.Perform();
    const TopoDS_Shell shell = OneShell(sew.SewedShape());
    if (shell.IsNull()) fail(QW_ERROR_boolean_failed, bodies.front());
    TopoDS_Shape result = shell;
    if (BRep_Tool::IsClosed(shell)) {
      result = SolidOf(shell);
      if (result.IsNull()) fail(QW_ERROR_boolean_failed, bodies.front());
    }
    // The sewing works on copies: the knitted topology is new throughout, in the first body.
    replace_body_shape(bodies.front(), result, {bodies.front()},
                       [](const TopoDS_Shape&, std::vector<TopoDS_Shape>&) {});
    for (size_t i = 1; i < bodies.size(); ++i) kill_body(bodies[i]);
    *body = bodies.front();
  });
}

void knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail) {
  KI_knit_sheets(sheets, tolerance, body, ifail);
}

}  // extern "C"
