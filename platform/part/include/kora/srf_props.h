// The host's surface property evaluation of kernel surfaces, and the modelling utilities'
// answers about facetted faces and mesh surfaces: middle points and normals of facetted faces,
// mesh-surface tests, and polylines that stand for kernel curves on meshes.
#pragma once

// The unit normal of the kernel surface at (u, v) (the surface's own sense). A kernel failure is
// raised (820000 + code).
void SRF_PROPS_ask_normal(int surf, double u, double v, double normal[3]);

namespace Kora::ModlUtils {

// The middle of a face (the mean of its vertices, or of its parameter box when it has none, put
// on its surface) and the face's outward normal there, within the tolerance (metres). False when
// the face has no surface or the point cannot be put on it.
bool GetFaceMiddlePointAndNormal(int face, double tolerance, double point[3], double normal[3]);
// Whether the kernel surface is a mesh. This host's kernel makes no mesh surfaces.
bool IsSurfaceMeshType(int surf);
// A kernel polyline through points of the curve over the interval, spaced so that the chords stay
// within the tolerance (metres) of the curve, with its interval (0 to the number of segments).
// Answers 0 or the kernel's failure code (no polyline is left then).
int CreateQPPlineEquivalentToQWCurve(int curve, const double interval[2], double tolerance, int* pline,
                                     double pline_interval[2]);

}  // namespace Kora::ModlUtils
