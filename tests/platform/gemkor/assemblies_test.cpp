// Kernel assemblies of the stand-in: instances in order of creation, the part each places (0 once
// deleted), the classes and partitions the calls insist on, nesting with its parts and flattening,
// and attributes, identifiers and undo of assemblies like those of bodies.
#include <gemkor/ki_assembly.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_query_ki.h>

#include <algorithm>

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
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&assembly), 0);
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
  EXPECT_EQ(QW_ASSEMBLY_ask_instances(second, &n, &instances), QW_ERROR_wrong_class);
}

// The placing matrix an instance gives through the older interface (empty: none).
std::vector<double> Placing(int instance) {
  int transf = 0, transf_class = QW_CLASS_transf, ifail = -1;
  KI_idscen(&instance, &transf_class, &transf, &ifail);
  EXPECT_EQ(ifail, 0);
  if (transf == 0) return {};
  QW_TRANSF_sf_s sf{};
  EXPECT_EQ(QW_TRANSF_ask(transf, &sf), 0);
  KI_delent(&transf, &ifail);
  std::vector<double> out;
  for (int v = 0; v < 16; ++v) out.push_back(sf.matrix[v / 4][v % 4]);
  return out;
}

int Place(int assembly, int part, const double* matrix) {
  int transf = 0, ifail = -1;
  if (matrix != nullptr) {
    KI_cretfm(matrix, &transf, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  int type = KI_INSTANCE_type_c, instance = 0;
  KI_creins(&assembly, &part, &transf, &type, &instance, &ifail);
  EXPECT_EQ(ifail, 0);
  if (transf != 0) KI_delent(&transf, &ifail);
  return instance;
}

// An assembly places a sub-assembly; its parts are everything below it, each once, and its
// flattening places each body once per path by the product of the placings along the path.
TEST_F(AssemblyTest, NestedAssembliesListTheirPartsAndFlattenWithComposedPlacings) {
  const int block_body = block(0.1, 0.05, 0.02);
  const int rod = cylinder(0.01, 0.1);
  int sub = 0, top = 0;
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&sub), 0);
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&top), 0);
  const double along_x[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double quarter_turn_up[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1};
  Place(sub, block_body, along_x);
  Place(sub, rod, nullptr);
  Place(top, sub, quarter_turn_up);
  Place(top, block_body, nullptr);
  EXPECT_EQ(list(QW_ASSEMBLY_ask_parts, top), (std::vector<int>{sub, block_body, rod}));
  EXPECT_EQ(list(QW_ASSEMBLY_ask_parts, sub), (std::vector<int>{block_body, rod}));
  int count = 0, instance_class = QW_CLASS_instance, ifail = -1;
  KI_idncen(&sub, &instance_class, &count, &ifail);
  EXPECT_EQ(count, 1) << "the sub-assembly is placed once";

  int flat = 0;
  KI_levass(&top, &flat, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> instances = list(QW_ASSEMBLY_ask_instances, flat);
  ASSERT_EQ(instances.size(), 3u);
  const std::vector<int> placed = {block_body, rod, block_body};
  // The block along x, then turned a quarter about z and lifted by 2: x goes to y.
  const std::vector<std::vector<double>> placings = {
      {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 2, 0, 0, 0, 1},
      {quarter_turn_up, quarter_turn_up + 16},
      {},
  };
  std::vector<int> identifiers;
  for (size_t i = 0; i < instances.size(); ++i) {
    SCOPED_TRACE(i);
    int part = 0;
    ASSERT_EQ(QW_INSTANCE_ask_part(instances[i], &part), 0);
    EXPECT_EQ(part, placed[i]);
    const std::vector<double> placing = Placing(instances[i]);
    ASSERT_EQ(placing.size(), placings[i].size());
    for (size_t v = 0; v < placing.size(); ++v) EXPECT_NEAR(placing[v], placings[i][v], 1e-15) << v;
    int identifier = 0;
    ASSERT_EQ(QW_ENTITY_ask_identifier(instances[i], &identifier), 0);
    identifiers.push_back(identifier);
  }
  EXPECT_TRUE(std::is_sorted(identifiers.begin(), identifiers.end()));
  EXPECT_EQ(list(QW_ASSEMBLY_ask_instances, top).size(), 2u) << "the assembly itself is left as it was";
}

// No assembly may come to contain itself, and an assembly places only parts of its partition.
TEST_F(AssemblyTest, CyclesAndPartsOfOtherPartitionsAreRefused) {
  int outer = 0, inner = 0, instance = 0;
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&outer), 0);
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&inner), 0);
  ASSERT_EQ(QW_INSTANCE_create(outer, inner, &instance), 0);
  EXPECT_EQ(QW_INSTANCE_create(outer, outer, &instance), QW_ERROR_bad_value);
  EXPECT_EQ(QW_INSTANCE_create(inner, outer, &instance), QW_ERROR_bad_value);
  int elsewhere = 0, here = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&here), 0);
  ASSERT_EQ(QW_PARTITION_create(&elsewhere), 0);
  ASSERT_EQ(QW_SESSION_set_curr_partition(elsewhere), 0);
  const int away = block(0.1, 0.1, 0.1);
  ASSERT_EQ(QW_SESSION_set_curr_partition(here), 0);
  EXPECT_EQ(QW_INSTANCE_create(outer, away, &instance), QW_ERROR_not_in_same_partition);
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(outer, &partition), 0);
  EXPECT_EQ(partition, here);
}

// An assembly carries attributes and an identifier; deleting it takes its instances and
// attributes; a partition mark takes back an assembly made after it.
TEST_F(AssemblyTest, AssembliesCarryAttributesAndFollowUndoAndDeletion) {
  const int body = block(0.1, 0.05, 0.02);
  int partition = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&partition), 0);
  int pmark = 0;
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &pmark), 0);
  int assembly = 0, instance = 0;
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&assembly), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, body, &instance), 0);
  int identifier = 0;
  ASSERT_EQ(QW_ENTITY_ask_identifier(assembly, &identifier), 0);
  EXPECT_NE(identifier, 0);
  const int attdef = KernelTest::attdef("TEST/ASSEMBLY_LABEL", QW_CLASS_assembly, QW_ATTRIB_field_integer_c);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(assembly, attdef, &attrib), 0);
  int found = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(assembly, attdef, &found), 0);
  EXPECT_EQ(found, attrib);
  int n_parts = 0;
  ASSERT_EQ(QW_SESSION_ask_parts(&n_parts, nullptr), 0);
  EXPECT_EQ(n_parts, 2) << "the body and the assembly";

  ASSERT_EQ(QW_ENTITY_delete(1, &assembly), 0);
  QW_LOGICAL_t live = QW_LOGICAL_true;
  for (int gone : {assembly, instance, attrib}) {
    ASSERT_EQ(QW_ENTITY_is(gone, &live), 0);
    EXPECT_EQ(live, QW_LOGICAL_false) << gone;
  }
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&assembly), 0);
  ASSERT_EQ(QW_PMARK_goto(pmark), 0);
  ASSERT_EQ(QW_ENTITY_is(assembly, &live), 0);
  EXPECT_EQ(live, QW_LOGICAL_false) << "made after the mark";
}

}  // namespace
