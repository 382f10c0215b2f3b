// Self-intersection of kernel bodies, found by the geometry engine's argument analysis.
#include <gemkor/modl_math.h>
#include <kora/error.h>

#include <BOPAlgo_ArgumentAnalyzer.hxx>

#include "kernel_internal.h"

namespace Kora::ModlMath {

bool QwBodyIsSelfIntersecting(int body) {
  bool intersecting = false;
  const int code = gemkor::call(
      "QwBodyIsSelfIntersecting", "CHCKSI",
      [&] {
        const TopoDS_Shape& shape = gemkor::need_body(body).body_data->shape;
        if (shape.IsNull()) return;
        // Only the interference of the body with itself is asked; the other analyses look for
        // faults a self-intersection test must not report.
        BOPAlgo_ArgumentAnalyzer analyzer;
        analyzer.SetShape1(shape);
        analyzer.ArgumentTypeMode() = false;
        analyzer.SelfInterMode() = true;
        analyzer.SmallEdgeMode() = false;
        analyzer.RebuildFaceMode() = false;
        analyzer.TangentMode() = false;
        analyzer.MergeVertexMode() = false;
        analyzer.MergeEdgeMode() = false;
        analyzer.ContinuityMode() = false;
        analyzer.CurveOnSurfaceMode() = false;
        analyzer.StopOnFirstFaulty() = true;
        analyzer.SetRunParallel(false);
        analyzer.Perform();
        if (analyzer.HasErrors()) gemkor::fail(QW_ERROR_internal, body);
        intersecting = analyzer.HasFaulty();
      },
      gemkor::kNeedsSession | gemkor::kNoJournal);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d from QwBodyIsSelfIntersecting", code);
  return intersecting;
}

}  // namespace Kora::ModlMath
