// The solids fixture: kernel session start and stop around each test, the part, and the making of
// solid entities for kernel bodies.
#include <es_solid_create.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kernel/kernel_tag_table.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/frmark.h>
#include <kora/kernel_attdefs.h>
#include <kora/modl.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/selection.h>
#include <kora/syslog.h>
#include <kora/undo_qg.h>
#include <qx_table.h>
#include <support/solids_fixture.h>
#include <unistd.h>

#include <filesystem>

namespace solids_fixture {

Kora::OM::ClassIdentifier TestRefClassId = 0;
Kora::OM::AttributeId TestRef::face_refAttId;
Kora::OM::AttributeId TestRef::edge_refAttId;

namespace {

const Kora::OM::AttributeDescriptor kTestRefAttributes[] = {
    {&TestRefClassId, &TestRef::face_refAttId, "face_ref", nullptr, nullptr, 1, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&TestRef::face_ref>},
    {&TestRefClassId, &TestRef::edge_refAttId, "edge_ref", nullptr, nullptr, 2, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&TestRef::edge_ref>},
};
Kora::OM::ClassRegistration TestRefRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::SolidsTestRef";
  r.class_id = &TestRefClassId;
  r.class_number = 1;
  r.attribute_count = 2;
  r.attributes = kTestRefAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::SolidsTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<TestRef>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<TestRef>;
  return r;
}
Kora::OM::ClassRegistrant g_test_ref_registrant(TestRefRegistration());

void StopIfRunning() {
  QW_LOGICAL_t running = QW_LOGICAL_false;
  QW_SESSION_is_running(&running);
  if (running) {
    int status = 0;
    qxstop(&status);
  }
}

void ResetAll() {
  SYS__reset_session_state_for_tests();
  MODL_reset();
  FR_QGMARK_reset();
  UNDO_QG_reset();
  KERNEL_ATTDEFS_reset();
  QX_TABLE__forget_for_tests();
  SYSLOG_clear();
  GT310__reset();  // what a test's routines showed is no later test's
}

std::vector<int> List(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(entity, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

int counter = 0;

}  // namespace

void SolidsTest::SetUp() {
  StopIfRunning();
  ResetAll();
  saved_level_ = MACH__checking_level;
  MACH__checking_level = 1;
  SYS_start_gemkor_session();
  ES__solids_init();
  QGLOAD_init_module();
  part_ =
      PART_create(("solids_part_" + std::to_string(getpid()) + "_" + std::to_string(++counter)).c_str(), PART_UNITS_MM);
  dir_ =
      (std::filesystem::temp_directory_path() / ("solids_" + std::to_string(getpid()) + "_" + std::to_string(counter)))
          .string();
  std::filesystem::create_directories(dir_);
}

void SolidsTest::TearDown() {
  for (tag_t part : PART_ask_parts()) PART_close(part);
  StopIfRunning();
  ResetAll();
  MACH__checking_level = saved_level_;
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

int SolidsTest::MakeBlock() {
  Kora::Part::KernelPartitionScope scope(part_);
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body), 0);
  return body;
}

int SolidsTest::Reshape(unsigned int body, double length, double shift) {
  Kora::Part::KernelPartitionScope scope(part_);
  QW_AXIS2_sf_s frame{{{shift, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int kernel = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(length, 0.05, 0.02, &frame, &kernel), 0);
  es7001(&kernel, &body);
  return kernel;
}

int SolidsTest::ReshapeKeepingElements(const SolidEntities& solids, double length) {
  int kernel = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    EXPECT_EQ(QW_BODY_create_solid_block(length, 0.05, 0.02, &frame, &kernel), 0);
  }
  auto take = [](unsigned int entity, int kernel_tag) {
    es_solid_store_gemkor_tag(static_cast<Kora::Solid::Topol*>(OM_ask_object_of_tag(entity)), kernel_tag);
  };
  RM_set_modified(solids.body);
  take(solids.body, kernel);
  const std::vector<int> faces = KernelFaces(kernel);
  const std::vector<int> edges = KernelEdges(kernel);
  EXPECT_EQ(faces.size(), solids.faces.size());
  EXPECT_EQ(edges.size(), solids.edges.size());
  for (size_t i = 0; i < faces.size() && i < solids.faces.size(); ++i) take(solids.faces[i], faces[i]);
  for (size_t i = 0; i < edges.size() && i < solids.edges.size(); ++i) take(solids.edges[i], edges[i]);
  return kernel;
}

int SolidsTest::MakeCylinder() {
  Kora::Part::KernelPartitionScope scope(part_);
  QW_AXIS2_sf_s frame{{{0.3, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_cyl(0.02, 0.08, &frame, &body), 0);
  return body;
}

std::vector<int> SolidsTest::KernelFaces(int body) { return List(QW_BODY_ask_faces, body); }
std::vector<int> SolidsTest::KernelEdges(int body) { return List(QW_BODY_ask_edges, body); }

unsigned int SolidsTest::Look(int kernel_tag) {
  unsigned int host = 0;
  qxlook(&kernel_tag, &host);
  return host;
}

SolidEntities SolidsTest::MakeSolids(int kernel_body, int body_id) {
  SolidEntities out;
  out.kernel_body = kernel_body;
  auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  out.body = RM_init_entity_with_subtype(body, part_, ES_SOLID_SUBTYPE_BODY);
  ES_solid_body_cre_element_sets(out.body);
  es_solid_store_gemkor_tag(body, kernel_body);
  QGLOAD_create_body_id_attribute(0, kernel_body, body_id);
  auto make = [&](Kora::OM::ClassIdentifier class_id, int subtype, int kernel_tag) {
    auto* element = static_cast<Kora::Solid::Topol*>(OM_create_object(class_id));
    const unsigned int tag = RM_init_entity_with_subtype(element, part_, subtype);
    es_solid_store_gemkor_tag(element, kernel_tag);
    ES_solid_add_element(out.body, tag, false);
    return tag;
  };
  for (int face : KernelFaces(kernel_body)) out.faces.push_back(make(Kora::Solid::FaceClassId, 2, face));
  for (int edge : KernelEdges(kernel_body)) out.edges.push_back(make(Kora::Solid::EdgeClassId, 3, edge));
  return out;
}

TestRef* SolidsTest::MakeRef(int face, int edge) {
  auto* ref = static_cast<TestRef*>(OM_create_object(TestRefClassId));
  OM_set_owning_part(ref, part_);
  OM_set_ki_tag(ref, TestRef::face_refAttId, face);
  OM_set_ki_tag(ref, TestRef::edge_refAttId, edge);
  return ref;
}

unsigned int SolidsTest::Occurrence(unsigned int prototype) {
  Kora::OM::Object* occ = OM_create_object(Kora::Solid::BodyClassId);
  OM_set_owning_part(occ, part_);
  OCC_set_prototype(occ->askTag(), prototype);
  return occ->askTag();
}

std::string SolidsTest::FileName(const char* leaf) { return dir_ + "/" + leaf; }

tag_t SolidsTest::MakeFeature(tag_t part, const SolidEntities& solids, const char* name) {
  const tag_t feature = FREC_create_feature(part, name, {solids.body});
  BREF_create_bref(feature, NULL_TAG, solids.kernel_body);
  const tag_t label = FREF_create_face_label(part);
  FREF_set_feature_of_label(label, feature);
  const std::vector<int> kernel_faces = KernelFaces(solids.kernel_body);
  for (size_t i = 0; i < solids.faces.size(); ++i) FREF_create_fref(kernel_faces[i], solids.faces[i], label);
  return feature;
}

}  // namespace solids_fixture
