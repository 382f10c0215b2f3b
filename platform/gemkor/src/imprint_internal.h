// What the imprints along the normal share: the pieces of a normal projection that a curve puts
// on the faces nearest to it, or the curve itself where it lies on them.
#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

namespace gemkor {

// The edges of the projection of the curve's edge that lie as near to it as the nearest one
// (within the tolerance); a null shape when there are none. A curve on a face thus imprints that
// face only, not the faces opposite that its normals reach as well.
TopoDS_Shape nearest_projection(const TopoDS_Shape& projected, const TopoDS_Edge& curve, double tolerance);
// The curve's edge projected along the normal onto the target's faces, nearest pieces only; the
// edge itself when it lies on the target within the tolerance; null when nothing is reached.
TopoDS_Shape normal_projection(const TopoDS_Shape& target, const TopoDS_Edge& edge, double tolerance);

}  // namespace gemkor
