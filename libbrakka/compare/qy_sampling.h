// Point sampling of single faces and edges of a kernel body: grids over a face's parameter box,
// Greville parameters of B-surfaces and B-curves, a few parameters along an edge's curve by its
// class, points along fins' parameter curves, and the bad-edge and box tests they use.
#pragma once

#include <gemkor/qw_range.h>
#include <gemkor/qw_types.h>

#include <set>
#include <vector>

namespace Kora::QY {

using PointList = std::vector<QW_VECTOR_s>;

// A grid of n by n cell centres over the face's parameter box; points off the face or near a bad
// edge are dropped, points outside an exact parameter-box face are projected onto it.
void SampleFaceOnGrid(int face, int n, double tolerance, const std::set<int>& badEdges, PointList& points);
// Points along the edge chosen by its curve's class (`inserts` extra parameters per span).
void SampleEdgeCurve(int edge, int inserts, int unused, int verbosity, bool useKnots, double tolerance,
                     PointList& points);
// Points along the fin's parameter-space curve that lie within `tolerance` of the fin's edge.
void SampleFinCurve(int fin, int curve, int unused, bool useKnots, double tolerance, PointList& points);
// Greville parameters with inserts of a B-surface in u and v, and of a B-curve (appended).
void BSurfaceSampleParameters(int bsurf, int uInserts, std::vector<double>& u, int vInserts, std::vector<double>& v);
void BCurveSampleParameters(int bcurve, int inserts, std::vector<double>& out);
// The Greville abscissae of the knot vector with `inserts` equally spaced values between each
// consecutive pair: (controlPoints - 1) * inserts + controlPoints values (appended).
void GrevilleParametersWithInserts(int inserts, std::vector<double>& out, const std::vector<double>& knots,
                                   int controlPoints, int degree);
void GrevilleAbscissae(int degree, int controlPoints, const std::vector<double>& knots, std::vector<double>& out);
bool IsNearBadEdge(int entity, const QW_TOPOL_range_result_s& range, const std::set<int>& badEdges);
bool TouchesBadEdge(int entity, const std::set<int>& badEdges);
// Box as xmin, ymin, zmin, xmax, ymax, zmax.
bool IsPointInsideBox(const double box[6], const QW_VECTOR_s& point);
void EnlargeBox(double box[6], double margin);
void PrintToStandardOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Kora::QY
