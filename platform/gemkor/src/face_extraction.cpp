// Face extraction into a new sheet body (a copy of the face, its tolerances capped).
#include <gemkor/face_extraction.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>

#include "kernel_internal.h"

namespace gemkor {
namespace {

int extract_face(int face, int mode, double tolerance) {
  // The negated comparison refuses zero, negative and NaN tolerances.
  if (mode < -1 || mode > 1 || !(tolerance > 0.0)) fail(QW_ERROR_bad_value, face);
  TopolRef t = need_topol(face, Kind::face);
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  // The face goes into a shell of its own, so that the body made from it is a sheet.
  builder.Add(shell, t.data->faces(t.index + 1));
  // The true copies the geometry too, so capping tolerances below cannot reach the body the face
  // came from.
  BRepBuilderAPI_Copy copy(shell, true);
  TopoDS_Shape sheet = copy.Shape();
  ShapeFix_ShapeTolerance limiter;
  // The lower limit never exceeds the upper one: with Confusion at 1e-7, a tolerance of 1e-3 gives
  // the range 1e-7 to 1e-3, and one of 1e-8 gives 1e-8 for both.
  limiter.LimitTolerance(sheet, std::min(Precision::Confusion(), tolerance), tolerance);
  return make_body(sheet, t.record->partition);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void k4355(const int* face, const int* mode, const double* tolerance, int* body, int* ifail) {
  int code = call(
      "k4355", "K4355",
      [&] {
        must(face);
        must(mode);
        must(tolerance);
        must(body);
        *body = 0;
        *body = extract_face(*face, *mode, *tolerance);
      },
      kNeedsSession | kLegacy);
  if (ifail) *ifail = code;
}

}  // extern "C"
