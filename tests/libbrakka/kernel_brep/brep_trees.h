// Trees of BREP records the way a caller builds them (records it owns, released with its own free
// function), a millimetre block with its geometry and hooks to plant faults, and the fixture of
// the BREP exchange tests: a millimetre work part in a running kernel session.
#pragma once

#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <qx_brep.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "support/queries_fixture.h"

namespace brep_trees {

// Records and children arrays owned here; the library frees only its private data.
class Tree {
 public:
  Tree() = default;
  // A copy would hold the same root and release its private data a second time.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  // The body runs before the members are destroyed, so the records still exist while the library
  // walks them. The free function does nothing, because the vectors free records and arrays
  // afterwards. Without a root nothing is released, so a test that attaches geometry has to set
  // it.
  ~Tree() {
    if (root != nullptr) QX_BREP_release_topology(root, [](void*) {});
  }
  // Makes a record with n_children empty slots, which the caller must fill: validation reports a
  // slot left null as state 233. The pointer stays good while more records are added, because a
  // growing vector moves the owning pointers and not the records. With no children the array stays
  // null.
  QF_BREP_topology_s* Record(int type, int n_children = 0) {
    records_.push_back(std::make_unique<QF_BREP_topology_s>());
    QF_BREP_topology_s* r = records_.back().get();
    *r = QF_BREP_topology_s{type, 0, n_children, nullptr, 0, nullptr};
    if (n_children > 0) {
      arrays_.push_back(std::make_unique<QF_BREP_topology_child_s[]>(static_cast<size_t>(n_children)));
      r->children = arrays_.back().get();
      for (int i = 0; i < n_children; ++i) r->children[i] = {nullptr, 0};
    }
    return r;
  }
  // Points to one of the records below and owns nothing.
  QF_BREP_topology_s* root = nullptr;

 private:
  std::vector<std::unique_ptr<QF_BREP_topology_s>> records_;
  // Arrays are owned apart from their records, so a test may point a record's children elsewhere
  // and the first array is still freed.
  std::vector<std::unique_ptr<QF_BREP_topology_child_s[]>> arrays_;
};

// Corner cycles that run anticlockwise seen from outside. Row 0 goes (0,0,0), (0,50,0),
// (100,50,0): its first two steps have a cross product along -z, which is the outward normal of
// the bottom and row 0 of kNormals.
inline const int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
// Each edge is listed once, with its start first. The direction is free, since Build works out the
// sign for each face: face 0 runs along {0, 3} and {3, 2} but against {1, 2} and {0, 1}.
inline const int kEdges[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                                  {7, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Must stay row for row with kFaces; row 2, for example, is the side at y = 0 with corners 0, 1, 5
// and 4.
inline const double kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

// The block [0, 100] x [0, 50] x [0, 20] (model millimetres) as a solid tree with its geometry.
struct Block {
  // The constructor fills points from these sizes. After a later change the planes and lines
  // follow, as they call Corner, but the vertices stay where they were until points is set again.
  double size[3] = {100.0, 50.0, 20.0};
  // Only the vertices are placed from here, so moving a point leaves it off the planes and lines
  // that meet at its corner.
  std::array<std::array<double, 3>, 8> points{};  // where the vertices are (the corners unless moved)
  std::array<int, 6> face_orientation{};          // -1 plants a face turned inside out
  std::array<std::array<double, 3>, 12> line_shift{};
  std::array<bool, 12> reversed_line{};  // the line given from the edge's end to its start, orientation -1
  std::array<double, 6> plane_shift{};   // a face's plane moved along its normal
  // An edge given as a B-curve of this order through these poles (homogeneous weight 1) in place
  // of its line, over [0, 1].
  std::array<std::vector<std::array<double, 3>>, 12> bcurve_poles{};
  // Read only for an edge that has poles. It must not exceed their number, or the knot vector
  // comes out with the wrong length.
  std::array<int, 12> bcurve_order{};
  // Set it before Build and leave it: Build reads it for the fins and Attach for the faces, and
  // the two must agree.
  bool inside_out = false;  // every face and fin turned round, consistently

  Tree tree;
  // Null until Build. The indices are those of the tables, so faces[f] belongs to row f of kFaces
  // and edges[e] to row e of kEdges.
  QF_BREP_topology_s *shell = nullptr, *faces[6] = {}, *loops[6] = {}, *edges[12] = {}, *vertices[8] = {};

  Block() {
    for (int i = 0; i < 8; ++i) points[i] = Corner(i);
    // Value initialisation leaves zeros, and 0 is not a direction.
    face_orientation.fill(1);
  }
  // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order, so Corner(6)
  // is (100, 50, 20).
  std::array<double, 3> Corner(int i) const {
    return {(i == 1 || i == 2 || i == 5 || i == 6) ? size[0] : 0.0,
            (i == 2 || i == 3 || i == 6 || i == 7) ? size[1] : 0.0, i >= 4 ? size[2] : 0.0};
  }

  // Records each vertex and edge once and lets the faces share them, while each side of a face
  // gets a fin of its own, 24 in all. Call it once, before Attach.
  QF_BREP_topology_s* Build() {
    tree.root = tree.Record(QF_BREP_SOLID_TOPO, 1);
    shell = tree.Record(QF_BREP_SHELL_TOPO, 6);
    tree.root->children[0] = {shell, 0};
    for (int v = 0; v < 8; ++v) vertices[v] = tree.Record(QF_BREP_VERTEX_TOPO);
    for (int e = 0; e < 12; ++e) {
      edges[e] = tree.Record(QF_BREP_EDGE_TOPO, 2);
      edges[e]->children[0] = {vertices[kEdges[e][0]], 0};
      edges[e]->children[1] = {vertices[kEdges[e][1]], 0};
    }
    for (int f = 0; f < 6; ++f) {
      faces[f] = tree.Record(QF_BREP_FACE_TOPO, 1);
      shell->children[f] = {faces[f], 0};
      loops[f] = tree.Record(QF_BREP_LOOP_TOPO, 4);
      faces[f]->children[0] = {loops[f], 0};
      for (int k = 0; k < 4; ++k) {
        // Side k runs from p to q; the remainder leads the last side back to the first corner.
        const int p = kFaces[f][k], q = kFaces[f][(k + 1) % 4];
        for (int e = 0; e < 12; ++e) {
          // Stays 0 unless edge e joins p and q. On face 1 the side from 6 to 7 meets edge {7, 6}
          // the other way round and gets -1.
          int o = 0;
          if (kEdges[e][0] == p && kEdges[e][1] == q) o = 1;
          if (kEdges[e][0] == q && kEdges[e][1] == p) o = -1;
          if (o == 0) continue;
          if (inside_out) o = -o;
          QF_BREP_topology_s* fin = tree.Record(QF_BREP_FIN_TOPO, 1);
          fin->children[0] = {edges[e], o};
          // Turned inside out, a loop needs both its signs and its order reversed to stay head to
          // tail: face 0 with sides 0-3, 3-2, 2-1, 1-0 becomes 0-1, 1-2, 2-3, 3-0. The fin's entry
          // in the loop and the edge's entry under the fin carry the same sign.
          loops[f]->children[inside_out ? 3 - k : k] = {fin, o};
        }
      }
    }
    return tree.root;
  }

  // Attaches every point, plane and line; answers the first failure.
  int Attach(QX_BREP_state_s** states = nullptr) {
    // Needs the records from Build. Points go first, then planes, then curves, and a failure
    // returns at once, so the records after it stay without geometry.
    for (int v = 0; v < 8; ++v) {
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_POINT;
      for (int k = 0; k < 3; ++k) g.geom.point.point[k] = points[v][k];
      if (int code = QX_BREP_attach_geometry(vertices[v], &g, 0, nullptr, states); code != 0) return code;
    }
    for (int f = 0; f < 6; ++f) {
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_PLANE;
      const auto a = Corner(kFaces[f][0]), b = Corner(kFaces[f][1]);
      for (int k = 0; k < 3; ++k) {
        // The shift moves the plane alone: 0.5 on face 1 puts it at z = 20.5 while the vertices
        // and edges of the top stay at 20.
        g.geom.plane.point[k] = a[k] + plane_shift[f] * kNormals[f][k];
        g.geom.plane.normal[k] = kNormals[f][k];
        // The first side of the face, not scaled to unit length. Both corners lie in the plane, so
        // it is at right angles to the normal.
        g.geom.plane.ref_direction[k] = b[k] - a[k];
      }
      // The plane's normal keeps pointing outwards and only the sign turns the face. A planted -1
      // on a block that is inside out gives 1 again.
      const int orientation = inside_out ? -face_orientation[f] : face_orientation[f];
      if (int code = QX_BREP_attach_geometry(faces[f], &g, orientation, nullptr, states); code != 0) return code;
    }
    for (int e = 0; e < 12; ++e) {
      // Poles replace the line altogether, so line_shift and reversed_line have no effect on this
      // edge.
      if (!bcurve_poles[e].empty()) {
        const int n = static_cast<int>(bcurve_poles[e].size()), order = bcurve_order[e];
        std::vector<double> knots(static_cast<size_t>(order), 0.0), poles;
        // Clamped and evenly spaced: the ends repeat order times and n - order knots lie between,
        // n + order in all. Five poles of order 4 give 0, 0, 0, 0, 0.5, 1, 1, 1, 1.
        for (int i = 1; i < n - order + 1; ++i) knots.push_back(static_cast<double>(i) / (n - order + 1));
        knots.insert(knots.end(), static_cast<size_t>(order), 1.0);
        for (const auto& p : bcurve_poles[e]) poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
        QF_BREP_geometry_s g{};
        g.type = QF_BREP_BCURVE;
        g.geom.bcurve = QF_BREP_bcurve_s{n, order, 0, knots.data(), poles.data(), 0.0, 1.0};
        if (int code = QX_BREP_attach_geometry(edges[e], &g, 1, nullptr, states); code != 0) return code;
        continue;
      }
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_LINE;
      const auto a = Corner(kEdges[e][0]), b = Corner(kEdges[e][1]);
      for (int k = 0; k < 3; ++k) {
        // The shift is added to both ends, so the line moves parallel to itself away from its
        // vertices.
        g.geom.line.start_point[k] = (reversed_line[e] ? b[k] : a[k]) + line_shift[e][k];
        g.geom.line.end_point[k] = (reversed_line[e] ? a[k] : b[k]) + line_shift[e][k];
      }
      // Goes with the swapped ends: the -1 says the line runs against the edge, whose own start
      // and end do not change.
      const int orientation = reversed_line[e] ? -1 : 1;
      if (int code = QX_BREP_attach_geometry(edges[e], &g, orientation, nullptr, states); code != 0) return code;
    }
    return 0;
  }
};

// A polyhedron of planar faces as a solid tree: faces are cycles of vertex indices running
// anticlockwise seen from outside. Planes pass through the corners, and so do lines unless they
// run between the points; `points` (the corners unless moved) are where the vertices are.
struct Polyhedron {
  std::vector<std::array<double, 3>> corners, points;
  std::vector<std::vector<int>> cycles;
  bool lines_to_points = false;

  Tree tree;
  std::vector<QF_BREP_topology_s*> faces, edges, vertices;
  // Grows in step with edges, so one index serves both.
  std::vector<std::array<int, 2>> edge_ends;

  // Members are set in the order they are declared, so corners copies c before points moves it
  // away.
  Polyhedron(std::vector<std::array<double, 3>> c, std::vector<std::vector<int>> f)
      : corners(c), points(std::move(c)), cycles(std::move(f)) {}

  QF_BREP_topology_s* Build() {
    tree.root = tree.Record(QF_BREP_SOLID_TOPO, 1);
    QF_BREP_topology_s* shell = tree.Record(QF_BREP_SHELL_TOPO, static_cast<int>(cycles.size()));
    tree.root->children[0] = {shell, 0};
    for (size_t v = 0; v < corners.size(); ++v) vertices.push_back(tree.Record(QF_BREP_VERTEX_TOPO));
    // Looks only for an edge already made from q to p, because neighbouring faces pass a shared
    // edge in opposite directions. The first face makes the edge with 1 and the second finds it
    // with -1, so a tetrahedron's 12 sides give 6 edges. A cycle that turns the wrong way finds no
    // match and makes a second edge between the same vertices.
    auto edge_of = [&](int p, int q, int* orientation) {
      for (size_t e = 0; e < edge_ends.size(); ++e) {
        if (edge_ends[e][0] == q && edge_ends[e][1] == p) {
          *orientation = -1;
          return edges[e];
        }
      }
      *orientation = 1;
      edge_ends.push_back({p, q});
      edges.push_back(tree.Record(QF_BREP_EDGE_TOPO, 2));
      edges.back()->children[0] = {vertices[static_cast<size_t>(p)], 0};
      edges.back()->children[1] = {vertices[static_cast<size_t>(q)], 0};
      return edges.back();
    };
    for (size_t f = 0; f < cycles.size(); ++f) {
      const std::vector<int>& cycle = cycles[f];
      faces.push_back(tree.Record(QF_BREP_FACE_TOPO, 1));
      shell->children[f] = {faces.back(), 0};
      QF_BREP_topology_s* loop = tree.Record(QF_BREP_LOOP_TOPO, static_cast<int>(cycle.size()));
      faces.back()->children[0] = {loop, 0};
      for (size_t k = 0; k < cycle.size(); ++k) {
        int o = 0;
        QF_BREP_topology_s* edge = edge_of(cycle[k], cycle[(k + 1) % cycle.size()], &o);
        QF_BREP_topology_s* fin = tree.Record(QF_BREP_FIN_TOPO, 1);
        fin->children[0] = {edge, o};
        loop->children[k] = {fin, o};
      }
    }
    return tree.root;
  }

  int Attach() {
    for (size_t v = 0; v < vertices.size(); ++v) {
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_POINT;
      for (int k = 0; k < 3; ++k) g.geom.point.point[k] = points[v][k];
      if (int code = QX_BREP_attach_geometry(vertices[v], &g, 0, nullptr, nullptr); code != 0) return code;
    }
    for (size_t f = 0; f < faces.size(); ++f) {
      const auto& a = corners[static_cast<size_t>(cycles[f][0])];
      const auto& b = corners[static_cast<size_t>(cycles[f][1])];
      const auto& c = corners[static_cast<size_t>(cycles[f][2])];
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_PLANE;
      double u[3], w[3];
      for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], w[k] = c[k] - a[k];
      // Cross product of the sides from the first corner to the second and third: (0,0,0),
      // (1,0,0), (0,1,0) gives (0,0,1), towards a viewer who sees them anticlockwise. Each cycle
      // therefore needs three corners at its start that are not in line and turn the way the face
      // does. The length is not made 1.
      const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      for (int k = 0; k < 3; ++k) {
        g.geom.plane.point[k] = a[k];
        g.geom.plane.normal[k] = n[k];
        g.geom.plane.ref_direction[k] = u[k];
      }
      if (int code = QX_BREP_attach_geometry(faces[f], &g, 1, nullptr, nullptr); code != 0) return code;
    }
    for (size_t e = 0; e < edges.size(); ++e) {
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_LINE;
      // With the corners, a moved vertex lies off its lines; with the points, the lines meet the
      // vertices but may leave the planes.
      const auto& ends = lines_to_points ? points : corners;
      for (int k = 0; k < 3; ++k) {
        g.geom.line.start_point[k] = ends[static_cast<size_t>(edge_ends[e][0])][k];
        g.geom.line.end_point[k] = ends[static_cast<size_t>(edge_ends[e][1])][k];
      }
      if (int code = QX_BREP_attach_geometry(edges[e], &g, 1, nullptr, nullptr); code != 0) return code;
    }
    return 0;
  }
};

// Owns the list that validation fills through the address of list; it starts empty and is freed
// with this object.
struct States {
  QX_BREP_state_s* list = nullptr;
  ~States() { QX_BREP_free_states(list); }
  int Count(int code) const {
    int n = 0;
    for (const QX_BREP_state_s* s = list; s != nullptr; s = s->next) n += s->code == code ? 1 : 0;
    return n;
  }
  // Answers the first state with the code, or null if there is none. The state belongs to the list
  // and goes with it.
  const QX_BREP_state_s* Find(int code) const {
    for (const QX_BREP_state_s* s = list; s != nullptr; s = s->next) {
      if (s->code == code) return s;
    }
    return nullptr;
  }
};

class BrepTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    QX_BREP_register_error_decoder();
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    // The base fixture cleans up first, while the kernel may still be running; the session is then
    // stopped only if it is still up.
    QueriesFixture::TearDown();
    // Everything the test made in the kernel goes with the session.
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    if (running) {
      int status = 0;
      qxstop(&status);
    }
  }
  // The volume of a kernel body, cubic millimetres.
  static double VolumeMm3(int body) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, nullptr, &props), 0);
    // Kernel lengths are metres, so cubic metres take 1000 cubed: a block of 0.1 by 0.05 by 0.02
    // has 0.0001 and gives 100000.
    return props.amount * 1e9;
  }
  static double AreaMm2(int body) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, nullptr, &props), 0);
    // Differs from the volume only in the factor, so it is for bodies whose amount is an area,
    // such as sheets: 0.1 by 0.05 gives 5000.
    return props.amount * 1e6;
  }
  static int KernelOf(tag_t entity) { return ES_solid_ask_gemkor_tag(entity); }
  // The faults every check token of a repair finds on the body.
  static int FaultsOf(int kernel_body) {
    const std::vector<int> tokens = {16601, 16602, 16603, 16604, 16605, 16606, 16607, 16608, 16609};
    // Starts at -1 so that a call that sets nothing is not read as a body without faults.
    int n = -1, codes = 0, entities = 0, aux = 0;
    EXPECT_EQ(QWP_chcken(kernel_body, 0, 9, tokens.data(), &n, &codes, &entities, &aux), 0);
    int ifail = 0;
    // The three results are kernel lists that belong to the caller, and only the count is wanted.
    for (int l : {codes, entities, aux}) KI_delist(&l, &ifail);
    return n;
  }
  static double ToleranceOf(int entity) {
    double t = 0.0;
    int ifail = 0;
    KI_outlen(&entity, &t, &ifail);
    EXPECT_EQ(ifail, 0);
    return t;
  }
  tag_t part_ = 0;
};

}  // namespace brep_trees
