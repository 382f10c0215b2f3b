// The element description of a body: its vertices, edges, fins, loops, faces, shells and regions
// with their geometry, senses and tolerances. Bodies made from topology, and every change that
// works element by element (attaching and detaching geometry, tolerances, negation), edit this
// description and rebuild the body's shape from it, keeping every tag.
#pragma once

#include <Geom2d_Curve.hxx>

#include "kernel_internal.h"

namespace gemkor {

// A tolerance never set: the kernel answers this value for it.
constexpr double kDefaultTolerance = 5e-9;
// The smallest tolerance a shape is built with: the kernel's linear precision.
constexpr double kLinearPrecision = 1e-7;

struct BrepGraph {
  struct Vertex {
    int tag = 0;
    bool has_point = false;
    gp_Pnt point;
    double tolerance = kDefaultTolerance;
    bool deleted = false;  // left out of the body
  };
  struct Edge {
    int tag = 0;               // 0 for a degenerate edge (a pole), which is no topology of its own
    int vertex[2] = {-1, -1};  // start and end along the edge
    Handle(Geom_Curve) curve;
    double first = 0.0, last = 0.0;  // the curve's own interval, used while the vertices have no points
    double tolerance = kDefaultTolerance;
    bool degenerate = false;
  };
  struct Fin {
    int tag = 0;
    int edge = -1;
    bool positive = true;         // runs with its edge
    Handle(Geom2d_Curve) pcurve;  // in the face's surface parameters; made when missing
    double p_first = 0.0, p_last = 0.0;
  };
  struct Loop {
    int tag = 0;
    std::vector<int> fins;
  };
  struct Face {
    int tag = 0;
    std::vector<int> loops;
    Handle(Geom_Surface) surface;
    bool same_sense = true;  // the face's normal is the surface's
  };
  struct Shell {
    int tag = 0;
    std::vector<int> faces;
  };
  struct Region {
    int tag = 0;
    std::vector<int> shells;
  };
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<Fin> fins;
  std::vector<Loop> loops;
  std::vector<Face> faces;
  std::vector<Shell> shells;
  std::vector<Region> regions;
};

// Where an entity sits in a graph.
struct GraphRef {
  TopolKind kind = kTopolKinds;
  int index = -1;
};

// The body's description: its own, or one derived from its shape.
BrepGraph graph_of(int body);
// Rebuilds the body from the description: elements keep the tags they hold, elements without a
// tag get new ones, topology of the body that is no longer described is deleted. Geometry
// attached to kept topology follows the new shape.
void install_graph(int body, BrepGraph graph);
GraphRef find_in_graph(const BrepGraph& g, int tag);

// The interval of a curve between two positions, along the curve (periodic curves turn up by
// periods); `against` tells that the curve runs from the second position to the first.
void curve_interval(const Handle(Geom_Curve) & curve, const gp_Pnt* start, const gp_Pnt* end, double hint_first,
                    double hint_last, double& first, double& last, bool& against);
// A new standalone curve embedded in the surface (QW_CLASS_spcurve) along the parameter-space
// curve over [first, last].
int new_spcurve(const Handle(Geom2d_Curve) & pcurve, double first, double last, const Handle(Geom_Surface) & surface);

// The 2-D B-curve of a B-curve lying in the plane z = 0 (a parameter-space curve).
Handle(Geom2d_Curve) flat_curve(const Handle(Geom_Curve) & curve);

// The effective tolerance of a stored tolerance (never below the linear precision).
inline double effective_tolerance(double t) { return t < kLinearPrecision ? kLinearPrecision : t; }

}  // namespace gemkor
