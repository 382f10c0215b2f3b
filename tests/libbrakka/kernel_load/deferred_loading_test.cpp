// Deferred loading of kernel bodies: stored references filed and read back through the object
// manager, collected per body, written back once the body is there (identifiers, deleted faces,
// duplicates, growth, groups), saved again before their body loads, and the body ids of kernel bodies.
#include <gemkor/gemkor.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_group.h>
#include <kernel/kernel_session.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>
#include <qgload.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using solids_fixture::SolidEntities;
using solids_fixture::TestRef;

int RaisedCode(const std::function<void()>& fn, std::string* message = nullptr) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    if (message != nullptr) *message = error.askMessage();
    return error.askCode();
  }
  return 0;
}

class DeferredLoadingTest : public solids_fixture::SolidsTest {
 protected:
  // Files the part's objects and reads them into a new part (kernel data stay where they are).
  tag_t CopyObjectsToNewPart(tag_t from) {
    std::vector<unsigned char> bytes;
    OM_file_objects(from, &bytes);
    tag_t to = PART_create(("copy_" + std::to_string(++copies_)).c_str(), PART_UNITS_MM);
    OM_unfile_objects(to, bytes.data(), bytes.size());
    return to;
  }
  static std::vector<TestRef*> RefsOf(tag_t part) {
    std::vector<TestRef*> refs;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
      if (o->IsOfClass(solids_fixture::TestRefClassId)) refs.push_back(static_cast<TestRef*>(o));
    }
    return refs;
  }
  int copies_ = 0;
};

TEST_F(DeferredLoadingTest, ReferencesReadBackUnloadedAndResolveToTheSameEntities) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 7);
  const std::vector<int> faces = KernelFaces(block);
  const std::vector<int> edges = KernelEdges(block);
  MakeRef(faces[2], edges[5]);
  MakeRef(block, 0);

  tag_t copy = CopyObjectsToNewPart(part_);
  std::vector<TestRef*> refs = RefsOf(copy);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0]->face_ref, QGLOAD_UNLOADED_TAG);
  EXPECT_FALSE(QGLOAD_ask_tag_loaded(refs[0]->edge_ref));
  EXPECT_EQ(refs[1]->edge_ref, 0) << "a null reference reads back as null";

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(QGLOAD_ask_body_count(data), 1);
  EXPECT_TRUE(QGLOAD_body_id_is_required(data, 7));
  EXPECT_TRUE(QGLOAD_contains_data_for_bodyid(data, 7));
  EXPECT_FALSE(QGLOAD_contains_data_for_bodyid(data, 8));
  EXPECT_TRUE(QGLOAD_has_referenced_solids(data));

  QGLOAD_set_body_loaded(data, 7, block);
  EXPECT_EQ(QGLOAD_ask_ki_tag_of_body_id(data, 7), block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(refs[0]->face_ref, faces[2]);
  EXPECT_EQ(refs[0]->edge_ref, edges[5]);
  EXPECT_EQ(refs[1]->face_ref, block);
  EXPECT_FALSE(QGLOAD_has_referenced_solids(data));
  EXPECT_FALSE(QGLOAD_fixup_required(data));

  // Nothing new: a second write-back touches nothing (an entry written again would be refused).
  EXPECT_EQ(RaisedCode([&] { QGLOAD_write_back_tags(data, false, 0); }), 0);
  QGLOAD_delete_data(data);
}

// A group is stored under its part's body id with its own identifier, and found again among the
// part's groups; a replacement id sends the reference to the group now carrying that id.
TEST_F(DeferredLoadingTest, GroupReferencesResolveByIdentifierAndReplacementIds) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 5);
  const std::vector<int> edges = KernelEdges(block);
  int first = 0;
  int second = 0;
  ASSERT_EQ(QW_GROUP_create_from_entities(block, 2, edges.data(), QW_CLASS_edge, &first), 0);
  ASSERT_EQ(QW_GROUP_create_from_entities(block, 1, &edges[3], QW_CLASS_edge, &second), 0);
  MakeRef(first, second);

  tag_t copy = CopyObjectsToNewPart(part_);
  std::vector<TestRef*> refs = RefsOf(copy);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]->face_ref, QGLOAD_UNLOADED_TAG);
  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  ASSERT_TRUE(QGLOAD_contains_data_for_bodyid(data, 5));
  QGLOAD_set_body_loaded(data, 5, block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(refs[0]->face_ref, first);
  EXPECT_EQ(refs[0]->edge_ref, second);
  QGLOAD_delete_data(data);

  // The first group's id is replaced by the second's: both references reach the second group.
  QGLOAD_create_body_id_attribute(0, block, 5);  // a loaded body lost its load-only id
  tag_t again = CopyObjectsToNewPart(copy);
  refs = RefsOf(again);
  ASSERT_EQ(refs.size(), 1u);
  data = QGLOAD_ask_data_of_part(again, false);
  int first_id = 0;
  int second_id = 0;
  ASSERT_EQ(QW_GROUP_ask_identifier(first, &first_id), 0);
  ASSERT_EQ(QW_GROUP_ask_identifier(second, &second_id), 0);
  Kora::OM_int_map* map = OM_create_int_map();
  map->Insert(first_id, second_id);
  const int body_id = 5;
  auto* table = static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  ASSERT_NE(table, nullptr);
  table->SetReplacementGroupNodeIds(map);
  QGLOAD_set_body_loaded(data, 5, block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(refs[0]->face_ref, second);
  EXPECT_EQ(refs[0]->edge_ref, second);
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, NullReferencesMakeNoTable) {
  MakeRef(0, 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  EXPECT_EQ(QGLOAD_ask_body_count(QGLOAD_ask_data_of_part(copy, false)), 0);
}

TEST_F(DeferredLoadingTest, SixtyFiveReferencesGrowTheArraysAndAllResolve) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 3);
  const std::vector<int> faces = KernelFaces(block);
  for (int i = 0; i < 65; ++i) MakeRef(faces[i % faces.size()], 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  const int body_id = 3;
  auto* table = static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetLengthUsed(), 65);
  EXPECT_EQ(table->GetNodeIdsCount(), 128);
  EXPECT_EQ(table->GetRefPointersCount(), 128);
  QGLOAD_set_body_loaded(data, 3, block);
  QGLOAD_write_back_tags(data, false, 0);
  std::vector<TestRef*> refs = RefsOf(copy);
  ASSERT_EQ(refs.size(), 65u);
  for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(refs[i]->face_ref, faces[i % faces.size()]) << i;
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, DeletedFaceResolvesToMinusOneAndIsSavedAsANullReference) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 4);
  const int face = KernelFaces(block)[1];
  int face_id = 0;
  QW_ENTITY_ask_identifier(face, &face_id);
  MakeRef(face, 0);
  tag_t copy = CopyObjectsToNewPart(part_);

  // The kernel lost the face and listed its identifier as deleted.
  ASSERT_EQ(QW_ENTITY__set_identifier(face, 999), 0);
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_DELETED_FACES", &attdef), 0);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(block, attdef, &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_ints(attrib, 0, 1, &face_id), 0);

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 4, block);
  QGLOAD_write_back_tags(data, false, 0);
  TestRef* ref = RefsOf(copy).at(0);
  EXPECT_EQ(ref->face_ref, QGLOAD_DELETED_TAG);
  QGLOAD_delete_data(data);

  // Saving it again must not fail: the reference refers to nothing and is stored as null.
  tag_t again = NULL_TAG;
  ASSERT_EQ(RaisedCode([&] { again = CopyObjectsToNewPart(copy); }), 0);
  EXPECT_EQ(RefsOf(again).at(0)->face_ref, 0);
  EXPECT_EQ(QGLOAD_ask_body_count(QGLOAD_ask_data_of_part(again, false)), 0);
}

TEST_F(DeferredLoadingTest, DuplicateIdentifiersAreRectifiedOnceAndAskForAFixup) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 5);
  const std::vector<int> faces = KernelFaces(block);
  int first_id = 0;
  int second_id = 0;
  QW_ENTITY_ask_identifier(faces[0], &first_id);
  QW_ENTITY_ask_identifier(faces[1], &second_id);
  MakeRef(faces[1], 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  // Two faces with one identifier: the one referenced by its former identifier is lost.
  ASSERT_EQ(QW_ENTITY__set_identifier(faces[1], first_id), 0);
  (void)second_id;

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 5, block);
  SYSLOG_clear();
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_NE(SYSLOG_ask_contents().find("Gemkor body " + std::to_string(block) + " had duplicate ids\n"),
            std::string::npos)
      << SYSLOG_ask_contents();
  EXPECT_TRUE(QGLOAD_fixup_required(data));
  EXPECT_EQ(data->GetFlags() & Kora::QGLOAD_data::kFixupRequired, Kora::QGLOAD_data::kFixupRequired);
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, AReferenceWhoseBodyNeverLoadedIsSavedInItsStoredForm) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 6);
  const int edge = KernelEdges(block)[3];
  MakeRef(0, edge);
  tag_t copy = CopyObjectsToNewPart(part_);
  // The copy is saved before its body loads: the reference must survive.
  tag_t again = CopyObjectsToNewPart(copy);
  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(again, false);
  ASSERT_NE(data, nullptr);
  QGLOAD_set_body_loaded(data, 6, block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(RefsOf(again).at(0)->edge_ref, edge);
}

TEST_F(DeferredLoadingTest, LoadedMarkersAndBodyIds) {
  for (int tag : {QGLOAD_UNLOADED_TAG, QGLOAD_UNLOADED_TAG_OLD}) EXPECT_FALSE(QGLOAD_ask_tag_loaded(tag)) << tag;
  for (int tag : {0, 1, 12345}) EXPECT_TRUE(QGLOAD_ask_tag_loaded(tag)) << tag;

  const int block = MakeBlock();
  std::string message;
  EXPECT_EQ(RaisedCode([&] { QGLOAD_get_body_id(block); }, &message), QGLOAD_ERR_BAD_KI_TAG);
  EXPECT_EQ(message, "found bad ki_tag " + std::to_string(block));
  QGLOAD_create_body_id_attribute(0, block, 11);
  EXPECT_EQ(QGLOAD_get_body_id(block), 11);
  QGLOAD_create_body_id_attribute(0, block, 12);
  EXPECT_EQ(QGLOAD_get_body_id(block), 12) << "a different id replaces the stored one";

  // A body with a solid entity answers the entity's id.
  SolidEntities solids = MakeSolids(MakeCylinder(), 21);
  EXPECT_EQ(QGLOAD_get_body_id(solids.kernel_body), 21);
  EXPECT_EQ(ES_solid_ask_body_id(solids.body), 21);
}

TEST_F(DeferredLoadingTest, EstablishedBodyResolvesByIdentifierIndexAndAgainAfterUnload) {
  MACH__checking_level = 0;  // the entities here have no lightweight representation
  SolidEntities solids = MakeSolids(MakeBlock(), 9);
  auto* body = static_cast<Kora::Solid::Body*>(OM_ask_object_of_tag(solids.body));
  // Faces and edges in the order of their identifiers.
  auto by_id = [](std::vector<unsigned int> tags) {
    std::sort(tags.begin(), tags.end(), [](unsigned a, unsigned b) {
      int ia = 0, ib = 0;
      QW_ENTITY_ask_identifier(ES_solid_ask_gemkor_tag(a), &ia);
      QW_ENTITY_ask_identifier(ES_solid_ask_gemkor_tag(b), &ib);
      return ia < ib;
    });
    return tags;
  };
  std::vector<unsigned int> faces = by_id(solids.faces);
  std::vector<unsigned int> edges = by_id(solids.edges);
  std::vector<int> expected;
  std::vector<Kora::OM::Object*> face_objects, edge_objects;
  for (unsigned f : faces) face_objects.push_back(OM_ask_object_of_tag(f));
  for (unsigned e : edges) edge_objects.push_back(OM_ask_object_of_tag(e));
  std::vector<unsigned int> all = {solids.body};
  all.insert(all.end(), faces.begin(), faces.end());
  all.insert(all.end(), edges.begin(), edges.end());
  for (unsigned t : all) expected.push_back(ES_solid_ask_gemkor_tag(t));

  Kora::QGLOAD_data* data = QGLOAD_create_table_set();
  QGLOAD_establish_table_for_body(data, body, static_cast<int>(faces.size()), face_objects.data(),
                                  static_cast<int>(edges.size()), edge_objects.data());
  EXPECT_TRUE(QGLOAD_contains_data_for_established_body(data, body));
  for (int round = 0; round < 2; ++round) {
    for (unsigned t : all) {
      OM_set_ki_tag(OM_ask_object_of_tag(t), Kora::Solid::Topol::gemkor_tagAttId, QGLOAD_UNLOADED_TAG);
    }
    QGLOAD_resolve_gemkor_references_for_body(data, body, solids.kernel_body);
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(ES_solid_ask_gemkor_tag(all[i]), expected[i]) << round << " " << i;
    QGLOAD_set_established_body_unloaded(data, body);
  }
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, ModuleStartAndSessionRestartDefineTheBodyIdAttribute) {
  EXPECT_TRUE(RDEBUG_is_token_registered("QGLOAD_DEBUG"));
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_find("body_id", &attdef), 0);
  EXPECT_NE(attdef, 0);
  SYS_restart_gemkor_session();
  attdef = 0;
  ASSERT_EQ(QW_ATTDEF_find("body_id", &attdef), 0);
  EXPECT_NE(attdef, 0) << "the restarted session knows the definition at once";
}

TEST_F(DeferredLoadingTest, WriteBackDeletesLoadOnlyAttributesOnlyWhenAsked) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 6);
  MakeRef(KernelFaces(block)[0], 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_DELETED_FACES", &attdef), 0);
  int attrib = 0;
  const int lost_id = 4242;
  ASSERT_EQ(QW_ATTRIB_create_empty(block, attdef, &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_ints(attrib, 0, 1, &lost_id), 0);
  auto deleted_face_attribs = [&] {
    int n = 0;
    int* attribs = nullptr;
    EXPECT_EQ(QW_ENTITY_ask_attribs(block, attdef, &n, &attribs), 0);
    QW_MEMORY_free(attribs);
    return n;
  };

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 6, block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(deleted_face_attribs(), 1);
  EXPECT_EQ(RefsOf(copy).at(0)->face_ref, KernelFaces(block)[0]);

  QGLOAD_write_back_tags(data, true, 0);
  EXPECT_EQ(deleted_face_attribs(), 0);
  const int body_id = 6;
  auto* table = static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsCMConversionDoneFlagSet());
  EXPECT_EQ(table->GetLengthUsed(), 0);
  EXPECT_EQ(table->GetNodeIdsCount(), 0);
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, AKernelAssemblyEstablishesTheTablesOfItsInstances) {
  const int block = MakeBlock();
  const int cylinder = MakeCylinder();
  QGLOAD_create_body_id_attribute(0, block, 21);
  QGLOAD_create_body_id_attribute(0, cylinder, 22);
  int assembly = 0;
  int instance = 0;
  ASSERT_EQ(QW_ASSEMBLY_create(&assembly), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, cylinder, &instance), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, block, &instance), 0);
  auto has_body_id = [](int body) {
    int attdef = 0;
    int attrib = 0;
    EXPECT_EQ(QW_ATTDEF_find("body_id", &attdef), 0);
    EXPECT_EQ(QW_ENTITY_ask_first_attrib(body, attdef, &attrib), 0);
    return attrib != 0;
  };
  auto table_of = [](Kora::QGLOAD_data* data, int body_id) {
    return static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  };

  // Old style: the instance's position is its body id, and the bodies keep their attributes.
  Kora::QGLOAD_data* old_data = QGLOAD_create_table_set();
  QGLOAD_establish_from_assy(old_data, assembly, true);
  EXPECT_EQ(QGLOAD_ask_body_count(old_data), 2);
  EXPECT_EQ(QGLOAD_ask_ki_tag_of_body_id(old_data, 1), cylinder);
  EXPECT_EQ(QGLOAD_ask_ki_tag_of_body_id(old_data, 2), block);
  ASSERT_NE(table_of(old_data, 1), nullptr);
  EXPECT_TRUE(table_of(old_data, 1)->HasOldStyleBodyId());
  EXPECT_TRUE(has_body_id(block));
  QGLOAD_delete_data(old_data);

  // Otherwise the stored body ids, whose attributes are then no longer needed.
  Kora::QGLOAD_data* data = QGLOAD_create_table_set();
  QGLOAD_establish_from_assy(data, assembly, false);
  EXPECT_EQ(QGLOAD_ask_ki_tag_of_body_id(data, 21), block);
  EXPECT_EQ(QGLOAD_ask_ki_tag_of_body_id(data, 22), cylinder);
  ASSERT_NE(table_of(data, 22), nullptr);
  EXPECT_TRUE(table_of(data, 22)->HasOldStyleBodyId());
  EXPECT_FALSE(has_body_id(block));
  EXPECT_FALSE(has_body_id(cylinder));
  QGLOAD_delete_data(data);

  EXPECT_NE(RaisedCode([&] { QGLOAD_establish_from_assy(QGLOAD_create_table_set(), block, true); }), 0)
      << "a body is no assembly";
}

}  // namespace
