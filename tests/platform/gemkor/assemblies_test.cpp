// Kernel assemblies of the stand-in: instances in order of creation, the body each places (0 once
// deleted), and the classes the calls insist on.
#include <gemkor/qw_assembly.h>

#include "memory_frustrum.h"

namespace {

class AssemblyTest : public KernelTest {};

TEST_F(AssemblyTest, InstancesListInOrderAndAnswerTheirBodies) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int block = 0;
  int other = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
  ASSERT_EQ(QW_BODY_create_solid_block(0.2, 0.05, 0.02, &frame, &other), 0);
  int assembly = 0;
  ASSERT_EQ(QW_ASSEMBLY_create(&assembly), 0);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(assembly, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_assembly);
  int first = 0;
  int second = 0;
  ASSERT_EQ(QW_INSTANCE_create(assembly, other, &first), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, block, &second), 0);
  ASSERT_EQ(QW_ENTITY_ask_class(first, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_instance);

  int n = 0;
  int* instances = nullptr;
  ASSERT_EQ(QW_ASSEMBLY_ask_instances(assembly, &n, &instances), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(instances[0], first);
  EXPECT_EQ(instances[1], second);
  QW_MEMORY_free(instances);
  int body = 0;
  ASSERT_EQ(QW_INSTANCE_ask_part(second, &body), 0);
  EXPECT_EQ(body, block);

  ASSERT_EQ(QW_ENTITY_delete(1, &block), 0);
  ASSERT_EQ(QW_INSTANCE_ask_part(second, &body), 0);
  EXPECT_EQ(body, 0);

  EXPECT_EQ(QW_INSTANCE_create(other, other, &first), QW_ERROR_wrong_class);
  EXPECT_EQ(QW_INSTANCE_create(assembly, assembly, &first), QW_ERROR_wrong_class);
  EXPECT_EQ(QW_ASSEMBLY_ask_instances(second, &n, &instances), QW_ERROR_wrong_class);
}

}  // namespace
