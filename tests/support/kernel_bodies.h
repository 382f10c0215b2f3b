// Kernel bodies for the part-file tests: a block, a cylinder, a sphere and a boolean made in a
// part's kernel partition, and what is compared after a save and an open (volume, face and edge
// counts, box), in partition order.
#pragma once

#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/part_files.h>

#include <vector>

namespace kernel_bodies {

struct Shape {
  double volume = 0;
  int faces = 0;
  int edges = 0;
  double box[6] = {0, 0, 0, 0, 0, 0};
};

inline QW_AXIS2_sf_s Frame(double x, double y, double z) {
  return QW_AXIS2_sf_s{{{x, y, z}}, {{0, 0, 1}}, {{1, 0, 0}}};
}

inline int Count(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(entity, &n, &tags), 0);
  QW_MEMORY_free(tags);
  return n;
}

inline std::vector<int> Bodies(int partition) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(QW_PARTITION_ask_bodies(partition, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

inline double Volume(int body) {
  QW_TOPOL_mass_props_s props{};
  EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
  return props.amount;
}

inline std::vector<Shape> Shapes(int partition) {
  std::vector<Shape> out;
  for (int body : Bodies(partition)) {
    Shape s;
    s.volume = Volume(body);
    s.faces = Count(QW_BODY_ask_faces, body);
    s.edges = Count(QW_BODY_ask_edges, body);
    QW_BOX_s box{};
    EXPECT_EQ(QW_TOPOL_find_box(body, &box), 0);
    for (int i = 0; i < 6; ++i) s.box[i] = box.coord[i];
    out.push_back(s);
  }
  return out;
}

inline void ExpectSameShapes(const std::vector<Shape>& before, const std::vector<Shape>& after) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(before[i].volume, after[i].volume, 1e-12 * (1 + before[i].volume)) << "body " << i;
    EXPECT_EQ(before[i].faces, after[i].faces) << "body " << i;
    EXPECT_EQ(before[i].edges, after[i].edges) << "body " << i;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(before[i].box[k], after[i].box[k], 1e-12) << "body " << i;
  }
}

// A block, a cylinder, a sphere, and a block with a cylindrical hole, in the part's partition
// (metres).
inline void MakeBodies(tag_t part) {
  Kora::Part::KernelPartitionScope scope(part);
  int body = 0;
  QW_AXIS2_sf_s frame = Frame(0, 0, 0);
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body), 0);
  frame = Frame(0.3, 0, 0);
  ASSERT_EQ(QW_BODY_create_solid_cyl(0.02, 0.08, &frame, &body), 0);
  frame = Frame(-0.3, 0, 0);
  ASSERT_EQ(QW_BODY_create_solid_sphere(0.04, &frame, &body), 0);
  int holed = 0;
  int hole = 0;
  frame = Frame(0, 0.3, 0);
  ASSERT_EQ(QW_BODY_create_solid_block(0.06, 0.06, 0.06, &frame, &holed), 0);
  frame = Frame(0, 0.3, -0.01);
  ASSERT_EQ(QW_BODY_create_solid_cyl(0.01, 0.1, &frame, &hole), 0);
  QW_BODY_boolean_o_s subtract;
  subtract.function = QW_boolean_subtract_c;
  int n = 0;
  int* results = nullptr;
  ASSERT_EQ(QW_BODY_boolean(holed, 1, &hole, &subtract, &n, &results), 0);
  QW_MEMORY_free(results);
}

}  // namespace kernel_bodies
