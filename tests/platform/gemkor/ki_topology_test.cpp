// Bodies from the older interface's topology lists and the piercing of faces: a two-sided square
// lamina with its plane, lines and points attached becomes a one-face sheet when its back face is
// pierced; refused topology, options and the only face of a body.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_topology.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_make.h>

#include <vector>

#include "memory_frustrum.h"

namespace {

int n_of(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* t = nullptr;
  EXPECT_EQ(ask(entity, &n, &t), 0);
  QW_MEMORY_free(t);
  return n;
}

class KiTopologyTest : public KernelTest {
 protected:
  int List(int type, const std::vector<int>& values) {
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    const int append = 0, n = static_cast<int>(values.size());
    if (n > 0) {
      if (type == QW_CLASS_tag_list) {
        KI_pttgli(&list, &append, &n, values.data(), &ifail);
      } else {
        KI_ptinli(&list, &append, &n, values.data(), &ifail);
      }
    }
    return list;
  }
  // The lamina of a square: 1 body, 2 shell, 3 and 4 faces, 5 and 6 loops, 7 to 10 edges, 11 to 14
  // vertices; `children` overrides a child list by number.
  int Crtoby(std::vector<std::vector<int>> kids, int option, int* state, int* ifail) {
    const std::vector<int> classes = {5006, 5005, 5004, 5004, 5003, 5003, 5002, 5002,
                                      5002, 5002, 5001, 5001, 5001, 5001};
    std::vector<int> numbers, child_lists;
    for (size_t i = 0; i < classes.size(); ++i) {
      numbers.push_back(static_cast<int>(i) + 1);
      child_lists.push_back(kids[i].empty() ? 0 : List(QW_CLASS_int_list, kids[i]));
    }
    const int lists[3] = {List(QW_CLASS_int_list, classes), List(QW_CLASS_int_list, numbers),
                          List(QW_CLASS_tag_list, child_lists)};
    int created = 0;
    KI_crtoby(&lists[0], &lists[1], &lists[2], &option, &created, state, ifail);
    return created;
  }
  static std::vector<std::vector<int>> Square() {
    return {{2}, {3, 4}, {5}, {6}, {7, 8, 9, 10}, {-7, -10, -9, -8}, {11, 12}, {12, 13}, {13, 14}, {14, 11},
            {}, {}, {}, {}};
  }
};

TEST_F(KiTopologyTest, LaminaPiercedOnItsBackIsASheet) {
  int state = 0, ifail = -1;
  const int created = Crtoby(Square(), KI_CRTOBY_solid_c, &state, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(state, QW_BODY_topology_ok_c);
  std::vector<int> e(14);
  const int one = 1, n = 14;
  KI_gttgli(&created, &one, &n, e.data(), &ifail);
  ASSERT_EQ(ifail, 0);
  const int body = e[0];
  EXPECT_EQ(n_of(QW_BODY_ask_faces, body), 2);

  // The plane, then lines, then points: the lines' ends have no points when they are attached.
  const double corners[4][3] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}};
  int sense = 1;
  QW_PLANE_sf_s sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}};
  int plane = 0;
  ASSERT_EQ(QW_PLANE_create(&sf, &plane), 0);
  KI_attgeo(&e[2], &plane, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
  for (int i = 0; i < 4; ++i) {
    const double* a = corners[i];
    const double* b = corners[(i + 1) % 4];
    const double direction[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    int line = 0;
    crlicu(a, direction, &line, &ifail);
    ASSERT_EQ(ifail, 0);
    KI_attgeo(&e[static_cast<size_t>(6 + i)], &line, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  for (int i = 0; i < 4; ++i) {
    int point = 0;
    KI_crcapo(corners[i], &point, &ifail);
    KI_attgeo(&e[static_cast<size_t>(10 + i)], &point, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  KI_pierce(&e[3], &ifail);
  ASSERT_EQ(ifail, 0);
  int type = 0;
  ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
  EXPECT_EQ(type, QW_BODY_type_sheet_c);
  EXPECT_EQ(n_of(QW_BODY_ask_faces, body), 1);
  EXPECT_EQ(n_of(QW_BODY_ask_edges, body), 4);
  int faults = -1;
  EXPECT_EQ(QWP_chcken(body, 0, 0, nullptr, &faults, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(faults, 0);
  // The last face of a body cannot be pierced.
  KI_pierce(&e[2], &ifail);
  EXPECT_EQ(ifail, KI_ERR_PIERCE_ONLY_FACE);
  KI_pierce(&body, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
}

TEST_F(KiTopologyTest, RefusedTopologyMakesNothing) {
  struct Case {
    int changed;  // number whose child list changes
    std::vector<int> kids;
    int option;
    int state, ifail;
  };
  const Case cases[] = {
      {6, {-7, -10, -9, -8}, 15203, 0, QW_ERROR_bad_option},
      {5, {7, 8, 9, 99}, KI_CRTOBY_solid_c, QW_BODY_topology_bad_index_c, 0},
      {6, {}, KI_CRTOBY_solid_c, QW_BODY_topology_open_loop_c, 0},
      {6, {7, 10, 9, 8}, KI_CRTOBY_solid_c, QW_BODY_topology_open_loop_c, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed);
    std::vector<std::vector<int>> kids = Square();
    kids[static_cast<size_t>(c.changed - 1)] = c.kids;
    int state = -1, ifail = -1;
    EXPECT_EQ(Crtoby(kids, c.option, &state, &ifail), 0);
    EXPECT_EQ(ifail, c.ifail);
    EXPECT_EQ(state, c.state);
  }
}

}  // namespace
