// Trees of BREP records the way a caller builds them (records it owns, released with its own free
// function), a millimetre block with its geometry and hooks to plant faults, and the fixture of
// the BREP exchange tests: a millimetre work part in a running kernel session.
#pragma once

#include <es_solids.h>
#include <gemkor/gemkor.h>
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
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree() {
    if (root != nullptr) QX_BREP_release_topology(root, [](void*) {});
  }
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
  QF_BREP_topology_s* root = nullptr;

 private:
  std::vector<std::unique_ptr<QF_BREP_topology_s>> records_;
  std::vector<std::unique_ptr<QF_BREP_topology_child_s[]>> arrays_;
};

inline const int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
inline const int kEdges[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                                  {7, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
inline const double kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

// The block [0, 100] x [0, 50] x [0, 20] (model millimetres) as a solid tree with its geometry.
struct Block {
  double size[3] = {100.0, 50.0, 20.0};
  std::array<std::array<double, 3>, 8> points{};  // where the vertices are (the corners unless moved)
  std::array<int, 6> face_orientation{};          // -1 plants a face turned inside out
  std::array<std::array<double, 3>, 12> line_shift{};
  std::array<bool, 12> reversed_line{};  // the line given from the edge's end to its start, orientation -1
  bool inside_out = false;               // every face and fin turned round, consistently

  Tree tree;
  QF_BREP_topology_s *shell = nullptr, *faces[6] = {}, *loops[6] = {}, *edges[12] = {}, *vertices[8] = {};

  Block() {
    for (int i = 0; i < 8; ++i) points[i] = Corner(i);
    face_orientation.fill(1);
  }
  std::array<double, 3> Corner(int i) const {
    return {(i == 1 || i == 2 || i == 5 || i == 6) ? size[0] : 0.0,
            (i == 2 || i == 3 || i == 6 || i == 7) ? size[1] : 0.0, i >= 4 ? size[2] : 0.0};
  }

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
        const int p = kFaces[f][k], q = kFaces[f][(k + 1) % 4];
        for (int e = 0; e < 12; ++e) {
          int o = 0;
          if (kEdges[e][0] == p && kEdges[e][1] == q) o = 1;
          if (kEdges[e][0] == q && kEdges[e][1] == p) o = -1;
          if (o == 0) continue;
          if (inside_out) o = -o;
          QF_BREP_topology_s* fin = tree.Record(QF_BREP_FIN_TOPO, 1);
          fin->children[0] = {edges[e], o};
          loops[f]->children[inside_out ? 3 - k : k] = {fin, o};
        }
      }
    }
    return tree.root;
  }

  // Attaches every point, plane and line; answers the first failure.
  int Attach(QX_BREP_state_s** states = nullptr) {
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
        g.geom.plane.point[k] = a[k];
        g.geom.plane.normal[k] = kNormals[f][k];
        g.geom.plane.ref_direction[k] = b[k] - a[k];
      }
      const int orientation = inside_out ? -face_orientation[f] : face_orientation[f];
      if (int code = QX_BREP_attach_geometry(faces[f], &g, orientation, nullptr, states); code != 0) return code;
    }
    for (int e = 0; e < 12; ++e) {
      QF_BREP_geometry_s g{};
      g.type = QF_BREP_LINE;
      const auto a = Corner(kEdges[e][0]), b = Corner(kEdges[e][1]);
      for (int k = 0; k < 3; ++k) {
        g.geom.line.start_point[k] = (reversed_line[e] ? b[k] : a[k]) + line_shift[e][k];
        g.geom.line.end_point[k] = (reversed_line[e] ? a[k] : b[k]) + line_shift[e][k];
      }
      const int orientation = reversed_line[e] ? -1 : 1;
      if (int code = QX_BREP_attach_geometry(edges[e], &g, orientation, nullptr, states); code != 0) return code;
    }
    return 0;
  }
};

struct States {
  QX_BREP_state_s* list = nullptr;
  ~States() { QX_BREP_free_states(list); }
  int Count(int code) const {
    int n = 0;
    for (const QX_BREP_state_s* s = list; s != nullptr; s = s->next) n += s->code == code ? 1 : 0;
    return n;
  }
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
    return props.amount * 1e9;
  }
  static double AreaMm2(int body) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, nullptr, &props), 0);
    return props.amount * 1e6;
  }
  static int KernelOf(tag_t entity) { return ES_solid_ask_gemkor_tag(entity); }
  tag_t part_ = 0;
};

}  // namespace brep_trees
