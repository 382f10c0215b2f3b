// Kernel bodies moved into parts (change_part) with the registered solid creator, the work part's
// kernel undo partition, and the connected-entity enquiries on host entities (occ_idncen,
// occ_idcoen), directly and through an occurrence.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/change_part.h>
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/occ_ki.h>
#include <kora/occ_solids.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/rm.h>
#include <platform/gemkor/memory_frustrum.h>

#include <map>
#include <vector>

namespace {

// "Kora::ChangePartTestSolid": a record-manager entity holding a kernel tag as solids do.
class TestSolid : public Kora::RM_entity {
 public:
  using Kora::RM_entity::RM_entity;
  // The host solid's link to its kernel entity, written through OM_set_ki_tag. Tests give 0 to a
  // solid that has no kernel entity behind it.
  int32_t gemkor_tag = 0;
  static Kora::OM::AttributeId gemkor_tagAttId;
};
// Both ids are handed to the registration by address, so they need static storage. NewSolid reads
// them only once tests run.
Kora::OM::AttributeId TestSolid::gemkor_tagAttId;
Kora::OM::ClassIdentifier TestSolidClassId = 0;

const Kora::OM::AttributeDescriptor kAttributes[] = {{&TestSolidClassId, &TestSolid::gemkor_tagAttId, "gemkor_tag",
                                                      nullptr, nullptr, 1, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
                                                      Kora::OM::AccessMember<&TestSolid::gemkor_tag>}};

Kora::OM::ClassRegistration Registration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::ChangePartTestSolid";
  r.class_id = &TestSolidClassId;
  r.class_number = 1;
  // Must equal the number of entries in kAttributes, which is passed as a bare pointer.
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::ChangePartTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<TestSolid>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<TestSolid>;
  return r;
}
// Constructed during static initialisation, so the class is registered before a test creates a
// TestSolid. Objects of one source file are initialised in the order of their definitions, which
// is why this stands after the ids and the attribute table.
Kora::OM::ClassRegistrant g_registrant(Registration());

// Maps kernel tags to host solids. NewSolid fills it, LookUp reads it and SetUp empties it.
std::map<int, tag_t>& Table() {
  static std::map<int, tag_t> table;
  return table;
}
// Registered as the occurrence code's way from a kernel tag to its solid. NULL_TAG says that the
// kernel entity has no host entity, which is how one face drops out of the connected-entity list.
tag_t LookUp(int kernel_tag) {
  auto found = Table().find(kernel_tag);
  return found == Table().end() ? NULL_TAG : found->second;
}

// The kernel tag goes onto the object before RM_init_entity puts it into the part, and only that
// call yields the tag the table needs. A kernel tag of 0 stays out of the table, since several
// solids may carry it.
tag_t NewSolid(tag_t part, int kernel_tag) {
  Kora::OM::Object* object = OM_create_object(TestSolidClassId);
  OM_set_ki_tag(object, TestSolid::gemkor_tagAttId, kernel_tag);
  const tag_t tag = RM_init_entity(object, part);
  if (kernel_tag != 0) Table()[kernel_tag] = tag;
  return tag;
}

// One entry for each call of Creator, as kernel body and part, so tests can tell whether and with
// what it was called.
std::vector<std::pair<int, tag_t>> g_created;
tag_t Creator(int kernel_body, tag_t part) {
  g_created.push_back({kernel_body, part});
  return NewSolid(part, kernel_body);
}
// Reports failure through NULL_TAG and records nothing in g_created.
tag_t FailingCreator(int, tag_t) { return NULL_TAG; }

// Runs a kernel enquiry that returns an allocated array. The tags are copied out before the array
// is freed, so callers own nothing but the vector.
std::vector<int> Tags(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(entity, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// Reads a kernel list of host tags and then deletes it, so a list can be passed here only once.
// The kernel hands the items over as int, and the returned vector turns them back into tag_t.
std::vector<tag_t> ListOf(int list) {
  int n = 0;
  int ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> tags(n);
  // Starting at item 1 and asking for n items takes the whole list; an empty list skips the call.
  const int first = 1;
  if (n > 0) KI_gttgli(&list, &first, &n, tags.data(), &ifail);
  KI_delent(&list, &ifail);
  return std::vector<tag_t>(tags.begin(), tags.end());
}

// Gives each test two millimetre parts and a block of 100 x 50 x 20 mm in the source part's
// partition. The lookup and the creator are swapped for the ones above and put back afterwards,
// because those registrations outlive a single test.
class ChangePartTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    former_lookup_ = OCC_register_solid_of_ptag_fn(LookUp);
    former_creator_ = CHANGE_PART_register_solid_creator(Creator);
    // Entries of an earlier test would map kernel tags to solids of parts that have since been
    // closed.
    Table().clear();
    g_created.clear();
    // Counts across tests to keep part names distinct. Only the source's name increments it, so
    // both parts of a test share a number.
    static int n = 0;
    source_ = PART_create(("change_part_source_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
    target_ = PART_create(("change_part_target_" + std::to_string(n)).c_str(), PART_UNITS_MM);
    // Makes the source's partition the current one until SetUp returns, so the block is created
    // inside it.
    Kora::Part::KernelPartitionScope scope(source_);
    body_ = block(0.1, 0.05, 0.02);
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    OCC_register_solid_of_ptag_fn(former_lookup_);
    CHANGE_PART_register_solid_creator(former_creator_);
    KernelTest::TearDown();
  }
  static int PartitionOf(int entity) {
    int partition = 0;
    EXPECT_EQ(QW_ENTITY_ask_partition(entity, &partition), 0);
    return partition;
  }

  OCC_solid_of_ptag_fn_t former_lookup_ = nullptr;
  CHANGE_PART_solid_creator_t former_creator_ = nullptr;
  tag_t source_ = NULL_TAG;
  tag_t target_ = NULL_TAG;
  int body_ = 0;
};

TEST_F(ChangePartTest, MovesTheBodyIntoThePartAndMakesItsHostBody) {
  ASSERT_EQ(PartitionOf(body_), PART_ask_kernel_partition(source_));
  // Taken before the move: the same face tag must still be valid in the target's partition
  // afterwards.
  const int face = Tags(QW_BODY_ask_faces, body_)[0];
  ASSERT_EQ(change_part(body_, target_), 0);
  EXPECT_EQ(PartitionOf(body_), PART_ask_kernel_partition(target_));
  EXPECT_EQ(PartitionOf(face), PART_ask_kernel_partition(target_)) << "with its topology";
  EXPECT_TRUE(Tags(QW_PARTITION_ask_bodies, PART_ask_kernel_partition(source_)).empty());
  ASSERT_EQ(g_created.size(), 1u);
  // The creator receives the original body tag, so the body itself was moved and not a copy of it.
  EXPECT_EQ(g_created[0], (std::pair<int, tag_t>{body_, target_}));
  EXPECT_EQ(PART_ask_part_of_object(LookUp(body_)), target_);

  // NULL_TAG: the work part.
  CONTEXT_set_work_part_quiet(source_);
  // The body lies in the target at this point, so finding it in the source's partition shows that
  // the work part was used.
  ASSERT_EQ(change_part(body_, NULL_TAG), 0);
  EXPECT_EQ(PartitionOf(body_), PART_ask_kernel_partition(source_));
}

TEST_F(ChangePartTest, RefusalsMoveNothing) {
  const int home = PartitionOf(body_);
  const int face = Tags(QW_BODY_ask_faces, body_)[0];
  // A live entity that belongs to a part without being one.
  const tag_t not_a_part = NewSolid(source_, 0);
  EXPECT_EQ(change_part(body_, not_a_part), CHANGE_PART_ERR_NOT_A_PART);
  // Kernel errors come back as 820000 plus the kernel's code, so a wrong class and an unknown tag
  // remain distinguishable.
  EXPECT_EQ(change_part(face, target_), 820000 + QW_ERROR_wrong_class);
  EXPECT_EQ(change_part(987654, target_), 820000 + QW_ERROR_not_an_entity);
  CHANGE_PART_register_solid_creator(nullptr);
  EXPECT_EQ(change_part(body_, target_), CHANGE_PART_ERR_NO_CREATOR);
  EXPECT_EQ(PartitionOf(body_), home);
  CHANGE_PART_register_solid_creator(FailingCreator);
  EXPECT_EQ(change_part(body_, target_), CHANGE_PART_ERR_CREATE_FAILED);
  // Creator was registered during the first three refusals, so the empty log shows that they were
  // decided before it was called. The later two ran without a creator or with the failing one.
  EXPECT_TRUE(g_created.empty());
}

// The mark must be the current one of the work part's partition, and the partition must still
// stand exactly at it.
TEST_F(ChangePartTest, UndoPartitionMarksTheWorkPartsPartition) {
  CONTEXT_set_work_part_quiet(target_);
  int pmark = 0;
  ASSERT_EQ(UNDO_QG_cre_partition(&pmark), 0);
  EXPECT_NE(pmark, 0);
  int current = 0;
  QW_LOGICAL_t at_mark = QW_LOGICAL_false;
  ASSERT_EQ(QW_PARTITION_ask_pmark(PART_ask_kernel_partition(target_), &current, &at_mark), 0);
  EXPECT_EQ(current, pmark);
  EXPECT_EQ(at_mark, QW_LOGICAL_true);
}

TEST_F(ChangePartTest, ConnectedEntitiesOfHostSolids) {
  const std::vector<int> faces = Tags(QW_BODY_ask_faces, body_);
  const tag_t body = NewSolid(source_, body_);
  std::vector<tag_t> face_solids;
  for (size_t i = 0; i < faces.size(); ++i) {
    // Leaves five host faces for the six kernel faces, so counting and listing give different
    // results below.
    if (i != 2) face_solids.push_back(NewSolid(source_, faces[i]));  // face 2 has no host entity
  }
  const struct {
    tag_t entity;
    int entity_class;
    // A block has 6 faces (5004) and 12 edges (5002), and each face has 4 edges. The body's count
    // of 6 includes the face without a host entity, because the count is taken from the kernel;
    // the list further down holds only 5.
    int count;
  } counts[] = {{body, 5004, 6},           {body, 5002, 12},          {body, 2003, 0},
                {face_solids[0], 2003, 1}, {face_solids[0], 5006, 1}, {face_solids[0], 5002, 4}};
  for (const auto& c : counts) {
    // Starting values that no case expects, so an output left unwritten fails the check.
    int count = -1;
    int ifail = -1;
    occ_idncen(&c.entity, &c.entity_class, &count, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(count, c.count) << c.entity << " " << c.entity_class;
  }
  const int face_class = 5004;
  int list = 0;
  int ifail = 0;
  occ_idcoen(&body, &face_class, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(ListOf(list), face_solids) << "kernel order, faces without a host entity left out";

  // Kernel tag 0: both enquiries must report the error and also zero their result.
  const tag_t no_kernel = NewSolid(source_, 0);
  int count = -1;
  occ_idncen(&no_kernel, &face_class, &count, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_not_an_entity);
  EXPECT_EQ(count, 0);
  // The variable still holds the tag of the list that ListOf deleted, so 0 proves that the failing
  // call overwrites it.
  occ_idcoen(&no_kernel, &face_class, &list, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_not_an_entity);
  EXPECT_EQ(list, 0);

  // Through an occurrence: the occurrences of the faces in the same part occurrence.
  const double placement[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The matrix is written row by row with a shift of 5 along x in its last column. Only tags are
  // compared below, so the shift does not enter the expected values.
  ASSY_create_component(target_, source_, "SOURCE", placement, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(target_)).at(0);
  const tag_t body_occ = OCC_find_occurrence(part_occ, body, true);
  ASSERT_NE(body_occ, NULL_TAG);
  occ_idcoen(&body_occ, &face_class, &list, &ifail);
  ASSERT_EQ(ifail, 0);
  // Five occurrences are expected, in the order of face_solids, so the loop can pair them by
  // index.
  const std::vector<tag_t> occs = ListOf(list);
  ASSERT_EQ(occs.size(), face_solids.size());
  for (size_t i = 0; i < occs.size(); ++i) {
    EXPECT_EQ(OCC_ask_prototype(occs[i]), face_solids[i]) << i;
    EXPECT_EQ(OCC_ask_part_occurrence(occs[i]), part_occ) << i;
  }
}

}  // namespace
