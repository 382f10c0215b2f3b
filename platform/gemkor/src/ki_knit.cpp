// The knitting of sheet bodies into one body (knit_sheets, and the one knitter that kniten uses):
// sewn along their shared edges, made a solid when the sewn shell closes.
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Solid.hxx>
#include <gemkor/gemkor.h>
#include <gemkor/ki_knit.h>

#include <vector>

#include "kernel_internal.h"
#include "knit_internal.h"

namespace gemkor {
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

// The face with each of its loops running the other way, its surface and sense kept. Each use of
// a seam keeps the curve of the side of the face it runs along: turned, the uses change sides, so
// the seam's two curves change places with them.
TopoDS_Shape LoopsTurned(const TopoDS_Face& face) {
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  TopoDS_Face out = TopoDS::Face(forward.EmptyCopied());
  BRep_Builder b;
  for (TopoDS_Iterator w(forward, false); w.More(); w.Next()) b.Add(out, w.Value().Reversed());
  TopTools_MapOfShape seams;
  for (TopExp_Explorer e(forward, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    if (!BRep_Tool::IsClosed(edge, forward) || !seams.Add(edge)) continue;
    const TopoDS_Edge along = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) on_forward = BRep_Tool::CurveOnSurface(along, forward, first, last);
    const Handle(Geom2d_Curve) on_reversed =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Oriented(TopAbs_REVERSED)), forward, first, last);
    if (on_forward.IsNull() || on_reversed.IsNull()) continue;
    b.UpdateEdge(along, on_reversed, on_forward, out, BRep_Tool::Tolerance(edge));
  }
  out.Orientation(face.Orientation());
  return out;
}

}  // namespace

bool loops_against_normal(const TopoDS_Face& face) {
  if (BRep_Tool::Surface(face).IsNull()) return false;
  BRepTopAdaptor_FClass2d classify(TopoDS::Face(face.Oriented(TopAbs_FORWARD)), Precision::PConfusion());
  return classify.PerformInfinitePoint() == TopAbs_IN;
}

SheetKnit::SheetKnit(double tolerance) : sewing_(tolerance > 0.0 ? tolerance : kDefaultKnitTolerance) {}

void SheetKnit::add(int body, bool follow_normals) {
  const Record& r = need_body(body);
  if (!bodies_.empty() && r.partition != need_body(bodies_.front()).partition) fail(QW_ERROR_bad_value, body);
  if (!r.body_data || r.body_data->type != QW_BODY_type_sheet_c) fail(QW_ERROR_wrong_class, body);
  // Each face on its own copy: the sheets' shapes share nothing the sewing could trip on.
  for (TopExp_Explorer f(r.body_data->shape, TopAbs_FACE); f.More(); f.Next()) {
    BRepBuilderAPI_Copy copy(f.Current());
    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      copies_.Bind(e.Current(), copy.ModifiedShape(e.Current()));
    }
    TopoDS_Shape face = copy.Shape();
    if (follow_normals && loops_against_normal(TopoDS::Face(face))) face = LoopsTurned(TopoDS::Face(face));
    sewing_.Add(WithVertices(face));
  }
  bodies_.push_back(body);
}

void SheetKnit::sew() {
  if (bodies_.empty()) fail(QW_ERROR_bad_value);
  sewing_.Perform();
  const TopoDS_Shell shell = OneShell(sewing_.SewedShape());
  if (shell.IsNull()) fail(QW_ERROR_boolean_failed, bodies_.front());
  result_ = shell;
  if (BRep_Tool::IsClosed(shell)) {
    result_ = SolidOf(shell);
    if (result_.IsNull()) fail(QW_ERROR_boolean_failed, bodies_.front());
  }
}

TopoDS_Shape SheetKnit::image_of_edge(int edge_tag) const {
  const TopoDS_Shape& original = shape_of(need_topol(edge_tag, Kind::edge));
  if (!copies_.IsBound(original)) return TopoDS_Shape();
  const TopoDS_Shape& copy = copies_.Find(original);
  if (sewing_.IsDegenerated(copy)) return TopoDS_Shape();
  return sewing_.IsModifiedSubShape(copy) ? sewing_.ModifiedSubShape(copy) : copy;
}

int SheetKnit::commit() {
  // The sewing works on copies: the knitted topology is new throughout, in the first body.
  replace_body_shape(bodies_.front(), result_, {bodies_.front()},
                     [](const TopoDS_Shape&, std::vector<TopoDS_Shape>&) {});
  for (size_t i = 1; i < bodies_.size(); ++i) kill_body(bodies_[i]);
  return bodies_.front();
}

}  // namespace gemkor

using namespace gemkor;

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
    SheetKnit knit(*tolerance);
    for (int b : bodies) knit.add(b);
    knit.sew();
    *body = knit.commit();
  });
}

void knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail) {
  KI_knit_sheets(sheets, tolerance, body, ifail);
}

}  // extern "C"
