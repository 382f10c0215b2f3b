// A block described element by element for the kernel's body-making tests: its topology as
// classes and links, and the points, planes (or B-surfaces of them) and lines to attach, with hooks
// to plant faults.
#pragma once

#include <gemkor/gemkor.h>
#include <gemkor/qw_body_make.h>
#include <gemkor/qw_geom_make.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace block_topology {

// Corners of [0, a] x [0, b] x [0, c]; faces counter-clockwise seen from outside.
inline const int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
// Each pair runs from start to end vertex. Every edge borders two faces that run along it in
// opposite directions: edge 0 goes 0 to 1 with face 2 and against face 0.
inline const int kEdges[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                                  {7, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Faults in geometry are planted in the fields before Make; faults in topology by calling
// Describe, altering its arrays and then calling Create. The attach methods need the entities that
// Create fills in.
struct Block {
  double size[3] = {0.1, 0.05, 0.02};
  std::array<QW_VECTOR_s, 8> corners{};
  std::array<QW_VECTOR_s, 8> points{};       // where the vertices' points are attached (the corners unless moved)
  std::array<bool, 6> face_same_sense{};     // false plants a face turned inside out (its normal inwards)
  std::array<QW_VECTOR_s, 12> line_shift{};  // a shift of each edge's line off the corners
  bool bsurf_faces = false;                  // the faces' planes as B-surfaces

  // Corners are computed here from the default size, so a later change of size moves nothing.
  // Corner 6 comes out as (0.1, 0.05, 0.02).
  Block() {
    for (int i = 0; i < 8; ++i) {
      const double x = (i == 1 || i == 2 || i == 5 || i == 6) ? size[0] : 0.0;
      const double y = (i == 2 || i == 3 || i == 6 || i == 7) ? size[1] : 0.0;
      const double z = i >= 4 ? size[2] : 0.0;
      corners[i] = QW_VECTOR_s{{x, y, z}};
    }
    // A copy, so moving a point afterwards takes only that vertex off its edges and faces; planes
    // and lines are still built from corners.
    points = corners;
    face_same_sense.fill(true);
  }

  // Index layout of the topology: 0 body, 1 shell, 2..7 faces, 8..13 loops, 14..25 edges, 26..33 vertices.
  static int face_index(int f) { return 2 + f; }
  static int loop_index(int f) { return 8 + f; }
  static int edge_index(int e) { return 14 + e; }
  static int vertex_index(int v) { return 26 + v; }

  // The last three run in parallel: entry i of each makes up one link, with parent and child given
  // as positions in classes.
  std::vector<int> classes, parents, children, senses;
  // Meant to run once per block: classes is assigned afresh, but links are appended to what is
  // already there.
  void Describe() {
    classes = {QW_CLASS_body, QW_CLASS_shell};
    for (int f = 0; f < 6; ++f) classes.push_back(QW_CLASS_face);
    for (int f = 0; f < 6; ++f) classes.push_back(QW_CLASS_loop);
    for (int e = 0; e < 12; ++e) classes.push_back(QW_CLASS_edge);
    for (int v = 0; v < 8; ++v) classes.push_back(QW_CLASS_vertex);
    auto link = [&](int p, int c, int s) {
      parents.push_back(p);
      children.push_back(c);
      senses.push_back(s);
    };
    // Tests alter links by position, so the order matters: link 0 is body to shell, 1 shell to
    // face 0, 2 that face to its loop, and 3 to 6 the loop's edges.
    link(0, 1, QW_TOPOL_sense_none_c);
    for (int f = 0; f < 6; ++f) {
      link(1, face_index(f), QW_TOPOL_sense_none_c);
      link(face_index(f), loop_index(f), QW_TOPOL_sense_none_c);
      for (int k = 0; k < 4; ++k) {
        // The modulo closes the loop from the fourth corner to the first. In face 0, side 0 to 3
        // matches edge 3 as stored and is positive; side 2 to 1 matches edge 1 reversed and is
        // negative.
        const int p = kFaces[f][k], q = kFaces[f][(k + 1) % 4];
        for (int e = 0; e < 12; ++e) {
          if (kEdges[e][0] == p && kEdges[e][1] == q) link(loop_index(f), edge_index(e), QW_TOPOL_sense_positive_c);
          if (kEdges[e][0] == q && kEdges[e][1] == p) link(loop_index(f), edge_index(e), QW_TOPOL_sense_negative_c);
        }
      }
    }
    // Start vertex first, then end: both links have the same sense, so only their order tells the
    // ends apart.
    for (int e = 0; e < 12; ++e) {
      link(edge_index(e), vertex_index(kEdges[e][0]), QW_TOPOL_sense_none_c);
      link(edge_index(e), vertex_index(kEdges[e][1]), QW_TOPOL_sense_none_c);
    }
  }

  QW_BODY_create_topology_r_s topology{};
  std::vector<int> entities;
  int Create() {
    // Arrays that a caller has already described and altered are kept.
    if (classes.empty()) Describe();
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(QW_BODY_create_solid_topology(static_cast<int>(classes.size()), classes.data(),
                                            static_cast<int>(parents.size()), parents.data(), children.data(),
                                            senses.data(), &topology),
              0);
    // The tags are copied before the kernel's array is freed. With no array, entities stays empty.
    if (topology.topols) entities.assign(topology.topols, topology.topols + topology.n_topols);
    QW_MEMORY_free(topology.topols);
    topology.topols = nullptr;
    return topology.body;
  }

  // Valid only after a Create that filled entities; the index is not checked.
  int vertex(int v) const { return entities[vertex_index(v)]; }
  int edge(int e) const { return entities[edge_index(e)]; }
  int face(int f) const { return entities[face_index(f)]; }

  static QW_VECTOR_s minus(const QW_VECTOR_s& a, const QW_VECTOR_s& b) {
    return QW_VECTOR_s{{a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]}};
  }
  static QW_VECTOR_s plus(const QW_VECTOR_s& a, const QW_VECTOR_s& b) {
    return QW_VECTOR_s{{a.coord[0] + b.coord[0], a.coord[1] + b.coord[1], a.coord[2] + b.coord[2]}};
  }

  void AttachPoints() {
    std::vector<int> vs, ps;
    for (int v = 0; v < 8; ++v) {
      int p = 0;
      ASSERT_EQ(QW_POINT_create(&points[v], &p), 0);
      vs.push_back(vertex(v));
      ps.push_back(p);
    }
    ASSERT_EQ(QW_VERTEX_attach_points(8, vs.data(), ps.data()), 0);
  }
  void AttachPlanes() {
    std::vector<int> fs, ss;
    std::vector<QW_LOGICAL_t> senses_of;
    // Outward normals, in the order of kFaces.
    static const double kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
      QW_PLANE_sf_s plane{};
      plane.basis_set.location = corners[kFaces[f][0]];
      plane.basis_set.axis = QW_VECTOR_s{{kNormals[f][0], kNormals[f][1], kNormals[f][2]}};
      // A side of the face, hence perpendicular to the normal.
      plane.basis_set.ref_direction = minus(corners[kFaces[f][1]], corners[kFaces[f][0]]);
      int surf = 0;
      ASSERT_EQ(QW_PLANE_create(&plane, &surf), 0);
      if (bsurf_faces) {
        const double box[4] = {-0.2, 0.2, -0.2, 0.2};
        int bsurf = 0;
        ASSERT_EQ(QW_SURF_make_bsurf(surf, box, 1e-8, &bsurf), 0);
        // The B-surface takes the plane's place, so the attachment below is the same for both
        // kinds.
        ASSERT_EQ(QW_ENTITY_delete(1, &surf), 0);
        surf = bsurf;
      }
      fs.push_back(face(f));
      ss.push_back(surf);
      // Only the sense flag changes for a planted fault; the plane's own normal still points
      // outwards.
      senses_of.push_back(face_same_sense[f] ? QW_LOGICAL_true : QW_LOGICAL_false);
    }
    ASSERT_EQ(QW_FACE_attach_surfs(6, fs.data(), ss.data(), senses_of.data()), 0);
  }
  void AttachLines() {
    std::vector<int> es, cs;
    for (int e = 0; e < 12; ++e) {
      QW_LINE_sf_s line{};
      // Only the location is shifted; the direction comes from the unshifted corners, so the line
      // stays parallel to its edge.
      line.location = plus(corners[kEdges[e][0]], line_shift[e]);
      line.direction = minus(corners[kEdges[e][1]], corners[kEdges[e][0]]);
      int curve = 0;
      ASSERT_EQ(QW_LINE_create(&line, &curve), 0);
      es.push_back(edge(e));
      cs.push_back(curve);
    }
    ASSERT_EQ(QW_EDGE_attach_curves(12, es.data(), cs.data()), 0);
  }
  int Make() {
    int body = Create();
    // Without a body there are no entities to attach to, so 0 is passed on to the caller.
    if (body == 0) return 0;
    AttachPoints();
    AttachPlanes();
    AttachLines();
    return body;
  }
};

}  // namespace block_topology
