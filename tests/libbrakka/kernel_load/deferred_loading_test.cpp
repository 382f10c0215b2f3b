// Deferred loading of kernel bodies: stored references filed and read back through the object
// manager, collected per body, written back once the body is there (identifiers, deleted faces,
// duplicates, growth, groups), saved again before their body loads (also after an undone
// write-back), on the logical main thread only, and the body ids of kernel bodies.
#include <gemkor/gemkor.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_group.h>
#include <kernel/kernel_session.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/threads.h>
#include <kora/undo.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

namespace {

using solids_fixture::SolidEntities;
using solids_fixture::TestRef;

// Runs fn and reduces the outcome to a number: 0 when it returns normally, the exception's code
// when it throws Kora::Error::Exception. Other exception types pass through to the caller. The
// message is written on the catch path alone, so a string handed in keeps its earlier content when
// nothing is raised.
int RaisedCode(const std::function<void()>& fn, std::string* message = nullptr) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    if (message != nullptr) *message = error.askMessage();
    return error.askCode();
  }
  return 0;
}

// Most tests here take one path: a kernel body gets a body id, a TestRef in part_ refers to its
// entities, and CopyObjectsToNewPart files and rereads that reference into a second part.
// QGLOAD_set_body_loaded then names the kernel body behind the id, and QGLOAD_write_back_tags
// replaces the unloaded markers with kernel tags. The kernel body stays in the session meanwhile,
// so the expected tags are those the test started with.
class DeferredLoadingTest : public solids_fixture::SolidsTest {
 protected:
  // Files the part's objects and reads them into a new part (kernel data stay where they are).
  tag_t CopyObjectsToNewPart(tag_t from) {
    std::vector<unsigned char> bytes;
    OM_file_objects(from, &bytes);
    // The counter is raised before use, giving copy_1, copy_2 and so on; tests that copy a copy
    // need two different part names.
    tag_t to = PART_create(("copy_" + std::to_string(++copies_)).c_str(), PART_UNITS_MM);
    OM_unfile_objects(to, bytes.data(), bytes.size());
    return to;
  }
  // Keeps the order in which the object manager lists the part's objects. Callers match refs[i]
  // with the i-th MakeRef call, so they depend on that order surviving the filing. The pointers
  // are borrowed: an entry is dead once its object is deleted.
  static std::vector<TestRef*> RefsOf(tag_t part) {
    std::vector<TestRef*> refs;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
      // The class check is what makes the static_cast valid, as a part may hold objects of other
      // classes.
      if (o->IsOfClass(solids_fixture::TestRefClassId)) refs.push_back(static_cast<TestRef*>(o));
    }
    return refs;
  }
  int copies_ = 0;
};

TEST_F(DeferredLoadingTest, ReferencesReadBackUnloadedAndResolveToTheSameEntities) {
  const int block = MakeBlock();
  // The id has to be on the body before the objects are filed, because the stored references are
  // looked up below under body id 7.
  QGLOAD_create_body_id_attribute(0, block, 7);
  const std::vector<int> faces = KernelFaces(block);
  const std::vector<int> edges = KernelEdges(block);
  MakeRef(faces[2], edges[5]);
  // The second object covers two further cases: a reference to the body itself rather than to one
  // of its elements, and a null field beside a used one.
  MakeRef(block, 0);

  tag_t copy = CopyObjectsToNewPart(part_);
  std::vector<TestRef*> refs = RefsOf(copy);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0]->face_ref, QGLOAD_UNLOADED_TAG);
  EXPECT_FALSE(QGLOAD_ask_tag_loaded(refs[0]->edge_ref));
  EXPECT_EQ(refs[1]->edge_ref, 0) << "a null reference reads back as null";

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  ASSERT_NE(data, nullptr);
  // Three references were stored (a face, an edge and the body), but they share body id 7 and so
  // count as one body.
  EXPECT_EQ(QGLOAD_ask_body_count(data), 1);
  EXPECT_TRUE(QGLOAD_body_id_is_required(data, 7));
  EXPECT_TRUE(QGLOAD_contains_data_for_bodyid(data, 7));
  EXPECT_FALSE(QGLOAD_contains_data_for_bodyid(data, 8));
  EXPECT_TRUE(QGLOAD_has_referenced_solids(data));

  // This records which kernel body stands behind id 7 and has to come before the write-back, which
  // needs that body to look the stored identifiers up in.
  QGLOAD_set_body_loaded(data, 7, block);
  EXPECT_EQ(QGLOAD_ask_ki_tag_of_body_id(data, 7), block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(refs[0]->face_ref, faces[2]);
  EXPECT_EQ(refs[0]->edge_ref, edges[5]);
  EXPECT_EQ(refs[1]->face_ref, block);
  // Once the write-back has resolved the references, the data no longer report any solid as
  // referenced, and with no duplicate identifiers found there is no fixup to ask for.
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
  // The first group holds edges 0 and 1, the second edge 3 alone. Their contents and identifiers
  // differ, so a reference resolved to the wrong group shows up as a wrong tag.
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
  // The objects of the first copy hold real group tags again after the write-back, so this filing
  // starts from loaded references, not from unloaded markers.
  refs = RefsOf(again);
  ASSERT_EQ(refs.size(), 1u);
  data = QGLOAD_ask_data_of_part(again, false);
  int first_id = 0;
  int second_id = 0;
  ASSERT_EQ(QW_GROUP_ask_identifier(first, &first_id), 0);
  ASSERT_EQ(QW_GROUP_ask_identifier(second, &second_id), 0);
  Kora::OM_int_map* map = OM_create_int_map();
  // The map leads from the stored identifier to the one to use instead. Only first_id has an
  // entry; the reference stored with second_id resolves by its own identifier, and both end at the
  // second group.
  map->Insert(first_id, second_id);
  const int body_id = 5;
  // The set is keyed by body id and takes a pointer to the key, hence the named constant. Find
  // answers null for an id without a table, which is checked before use.
  auto* table = static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  ASSERT_NE(table, nullptr);
  // The map must be in place before the write-back, since that is when the stored identifiers are
  // turned into tags.
  table->SetReplacementGroupNodeIds(map);
  QGLOAD_set_body_loaded(data, 5, block);
  QGLOAD_write_back_tags(data, false, 0);
  EXPECT_EQ(refs[0]->face_ref, second);
  EXPECT_EQ(refs[0]->edge_ref, second);
  QGLOAD_delete_data(data);
}

// With both fields null there is no body to file anything under, so the new part's loading data
// count no bodies at all.
TEST_F(DeferredLoadingTest, NullReferencesMakeNoTable) {
  MakeRef(0, 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  EXPECT_EQ(QGLOAD_ask_body_count(QGLOAD_ask_data_of_part(copy, false)), 0);
}

TEST_F(DeferredLoadingTest, SixtyFiveReferencesGrowTheArraysAndAllResolve) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 3);
  const std::vector<int> faces = KernelFaces(block);
  // The index wraps round, so several objects share a face: on a block with six faces, object 64
  // refers to face 64 % 6 = 4. The null edge adds no entry, which keeps the number of entries at
  // exactly 65.
  for (int i = 0; i < 65; ++i) MakeRef(faces[i % faces.size()], 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  const int body_id = 3;
  auto* table = static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  ASSERT_NE(table, nullptr);
  // The length in use and the array size are separate figures: 65 entries are one more than 64,
  // and the arrays then have 128 slots.
  EXPECT_EQ(table->GetLengthUsed(), 65);
  EXPECT_EQ(table->GetNodeIdsCount(), 128);
  EXPECT_EQ(table->GetRefPointersCount(), 128);
  // The ranges are the whole arrays, entry for entry what the indexed accessors answer.
  ASSERT_EQ(table->GetNodeIdsRange().size(), 128u);
  ASSERT_EQ(table->GetNodeTypesRange().size(), 128u);
  ASSERT_EQ(table->GetRefOffsetsRange().size(), 128u);
  ASSERT_EQ(table->GetRefPtrsRange().size(), 128u);
  // Index 0 is the first slot, 64 the last one in use, and 127 the last one allocated, so the
  // ranges are compared at both ends and at the edge of the used part.
  for (int i : {0, 64, 127}) {
    EXPECT_EQ(table->GetNodeIdsRange()[i], table->GetNodeIds(i)) << i;
    EXPECT_EQ(table->GetNodeTypesRange()[i], table->GetNodeTypes(i)) << i;
    EXPECT_EQ(table->GetRefOffsetsRange()[i], table->GetRefOffsets(i)) << i;
    EXPECT_EQ(table->GetRefPtrsRange()[i], table->GetRefPointers(i)) << i;
  }
  // Slot 64 belongs to the 65th face reference and carries the type recorded for faces. Slot 65 is
  // the first unused one, and its pointer must read as null, not as leftover memory.
  EXPECT_EQ(table->GetNodeTypesRange()[64], 5004);
  EXPECT_EQ(table->GetRefPtrsRange()[65], nullptr) << "beyond the entries in use";
  QGLOAD_set_body_loaded(data, 3, block);
  QGLOAD_write_back_tags(data, false, 0);
  std::vector<TestRef*> refs = RefsOf(copy);
  ASSERT_EQ(refs.size(), 65u);
  for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(refs[i]->face_ref, faces[i % faces.size()]) << i;
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, DeletedFaceResolvesToMinusOneAndCannotBeSaved) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 4);
  const int face = KernelFaces(block)[1];
  int face_id = 0;
  // The identifier is read while the face still has it, because this is the value the stored
  // reference will carry and the deleted list must name.
  QW_ENTITY_ask_identifier(face, &face_id);
  MakeRef(face, 0);
  // The copy is made before the face is renumbered, so the stored reference keeps the former
  // identifier. Filed afterwards, it would carry 999 and resolve normally.
  tag_t copy = CopyObjectsToNewPart(part_);

  // The kernel lost the face and listed its identifier as deleted.
  ASSERT_EQ(QW_ENTITY__set_identifier(face, 999), 0);
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_DELETED_FACES", &attdef), 0);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(block, attdef, &attrib), 0);
  // Listing the identifier decides the result: a missing identifier that is listed gives
  // QGLOAD_DELETED_TAG, whereas one that is merely not found gives 0, as the duplicate identifier
  // test shows.
  ASSERT_EQ(QW_ATTRIB_set_ints(attrib, 0, 1, &face_id), 0);

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 4, block);
  QGLOAD_write_back_tags(data, false, 0);
  TestRef* ref = RefsOf(copy).at(0);
  EXPECT_EQ(ref->face_ref, QGLOAD_DELETED_TAG);
  QGLOAD_delete_data(data);

  // A reference to a face that is gone has no stored form.
  std::vector<unsigned char> bytes;
  std::string message;
  // The field now holds the deleted marker, which names no entity to store, so filing raises an
  // error instead of dropping the reference silently.
  EXPECT_EQ(RaisedCode([&] { OM_file_objects(copy, &bytes); }, &message), ERROR_CODE_INTERNAL);
  EXPECT_NE(message.find("Attempt to save a the ki_tag of a deleted gemkor object"), std::string::npos) << message;
}

TEST_F(DeferredLoadingTest, DuplicateIdentifiersAreRectifiedOnceAndAskForAFixup) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 5);
  const std::vector<int> faces = KernelFaces(block);
  int first_id = 0;
  int second_id = 0;
  QW_ENTITY_ask_identifier(faces[0], &first_id);
  QW_ENTITY_ask_identifier(faces[1], &second_id);
  // Both fields point at faces here, although one is called edge_ref. The stored entries are
  // second_id for face_ref and first_id for edge_ref; after the renumbering below, both faces
  // carry first_id and none carries second_id.
  MakeRef(faces[1], faces[0]);
  tag_t copy = CopyObjectsToNewPart(part_);
  // Two faces with one identifier: the one referenced by its former identifier is lost.
  ASSERT_EQ(QW_ENTITY__set_identifier(faces[1], first_id), 0);

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 5, block);
  // The log is emptied just before the write-back, so the messages counted below cannot stem from
  // earlier steps.
  SYSLOG_clear();
  QGLOAD_write_back_tags(data, false, 0);
  const std::string log = SYSLOG_ask_contents();
  const std::string duplicates = "Gemkor body " + std::to_string(block) + " had duplicate ids\n";
  ASSERT_NE(log.find(duplicates), std::string::npos) << log;
  // The inner find gives the first match and the outer one starts a character after it; npos
  // therefore means that the message was logged a single time.
  EXPECT_EQ(log.find(duplicates, log.find(duplicates) + 1), std::string::npos) << "rectified once";
  EXPECT_NE(log.find("Could not find entity id " + std::to_string(second_id) + " of type 5004"), std::string::npos)
      << log;
  TestRef* ref = RefsOf(copy).at(0);
  EXPECT_EQ(ref->face_ref, 0) << "no face carries its former identifier";
  EXPECT_EQ(ref->edge_ref, faces[0]) << "the face first entered under the shared identifier keeps it";
  // faces[1] was the second holder of first_id and is the one renumbered. It does not regain its
  // lost identifier for the stored reference, which is why face_ref stays 0 and a fixup is asked
  // for.
  int rectified_id = 0;
  QW_ENTITY_ask_identifier(faces[1], &rectified_id);
  EXPECT_NE(rectified_id, first_id);
  EXPECT_TRUE(QGLOAD_fixup_required(data));
  EXPECT_EQ(data->GetFlags() & Kora::QGLOAD_data::kFixupRequired, Kora::QGLOAD_data::kFixupRequired);
  QGLOAD_delete_data(data);
}

// At the second filing edge_ref holds an unloaded marker, not a kernel tag, so the edge's identity
// has to come from the loading data of the first copy. Resolving it in the second copy shows that
// body id and identifier came through both filings.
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

// A reference saved before its body loads keeps its stored form also when an undo has taken back
// a write-back of it.
TEST_F(DeferredLoadingTest, AnUndoneWriteBackLeavesTheStoredFormToSave) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 6);
  const int face = KernelFaces(block)[2];
  MakeRef(face, 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  // The mark is set before the write-back so that undoing to it takes the written tag out of the
  // object again.
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "write-back");
  QGLOAD_set_body_loaded(data, 6, block);
  QGLOAD_write_back_tags(data, false, 0);
  ASSERT_EQ(RefsOf(copy).at(0)->face_ref, face);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  // The field is back at the unloaded marker although the write-back had already dealt with its
  // entry. Filing therefore needs the stored form a second time, and an entry discarded for good
  // by the write-back would leave nothing to save.
  ASSERT_EQ(RefsOf(copy).at(0)->face_ref, QGLOAD_UNLOADED_TAG);

  tag_t again = CopyObjectsToNewPart(copy);
  Kora::QGLOAD_data* reread = QGLOAD_ask_data_of_part(again, false);
  ASSERT_NE(reread, nullptr);
  QGLOAD_set_body_loaded(reread, 6, block);
  QGLOAD_write_back_tags(reread, false, 0);
  EXPECT_EQ(RefsOf(again).at(0)->face_ref, face);
}

TEST_F(DeferredLoadingTest, WriteBacksRunOnTheLogicalMainThreadOnly) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 8);
  MakeRef(KernelFaces(block)[0], 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 8, block);
  // A second, established solid supplies real arguments for the resolve call, which wants a body
  // object and its kernel body.
  SolidEntities solids = MakeSolids(MakeCylinder(), 9);
  auto* body = static_cast<Kora::Solid::Body*>(OM_ask_object_of_tag(solids.body));

  int write_back = 0;
  int resolve = 0;
  std::string message;
  // RaisedCode catches the error inside the thread, because an exception leaving a thread function
  // would end the process. The results go into locals that are checked after the join.
  std::thread other([&] {
    write_back = RaisedCode([&] { QGLOAD_write_back_tags(data, false, 0); }, &message);
    resolve = RaisedCode([&] { QGLOAD_resolve_gemkor_references_for_body(data, body, solids.kernel_body); });
  });
  other.join();
  EXPECT_EQ(write_back, ERROR_CODE_INTERNAL);
  EXPECT_NE(message.find("is not the logical main thread"), std::string::npos) << message;
  EXPECT_EQ(resolve, ERROR_CODE_INTERNAL);
  EXPECT_EQ(RefsOf(copy).at(0)->face_ref, QGLOAD_UNLOADED_TAG) << "nothing written";

  // A thread the host makes the logical main thread may.
  std::thread adopted([&] {
    // The scope lasts until the lambda returns, so it covers the write-back. write_back still
    // holds ERROR_CODE_INTERNAL from the first thread, hence the 0 checked below can only come
    // from this call.
    Kora::System::Threading::LogicalMainThreadScope scope;
    write_back = RaisedCode([&] { QGLOAD_write_back_tags(data, false, 0); });
  });
  adopted.join();
  EXPECT_EQ(write_back, 0);
  EXPECT_EQ(RefsOf(copy).at(0)->face_ref, KernelFaces(block)[0]);
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, LoadedMarkersAndBodyIds) {
  for (int tag : {QGLOAD_UNLOADED_TAG, QGLOAD_UNLOADED_TAG_OLD}) EXPECT_FALSE(QGLOAD_ask_tag_loaded(tag)) << tag;
  // Null counts as loaded because there is nothing left to load for it. An answer of true is thus
  // no proof that a kernel entity exists.
  for (int tag : {0, 1, 12345}) EXPECT_TRUE(QGLOAD_ask_tag_loaded(tag)) << tag;

  const int block = MakeBlock();
  std::string message;
  // The body has neither a stored id nor a solid entity at this point, and asking for its id
  // raises an error that names the tag instead of answering 0.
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
  SolidEntities solids = MakeSolids(MakeBlock(), 9);
  auto* body = static_cast<Kora::Solid::Body*>(OM_ask_object_of_tag(solids.body));
  // Identifiers are compared across rounds rather than kernel tags, since a body that is loaded
  // again may come back under other tags.
  auto identifier = [](int kernel_tag) {
    int id = 0;
    EXPECT_EQ(QW_ENTITY_ask_identifier(kernel_tag, &id), 0);
    return id;
  };
  // Faces and edges in the order of their identifiers.
  auto by_id = [&](std::vector<unsigned int> tags) {
    // The comparison asks for kernel tags and thereby needs the body loaded, so the sorting is
    // done before the body is let go of.
    std::sort(tags.begin(), tags.end(), [&](unsigned a, unsigned b) {
      return identifier(ES_solid_ask_gemkor_tag(a)) < identifier(ES_solid_ask_gemkor_tag(b));
    });
    return tags;
  };
  std::vector<unsigned int> faces = by_id(solids.faces);
  std::vector<unsigned int> edges = by_id(solids.edges);
  std::vector<unsigned int> elements = faces;
  elements.insert(elements.end(), edges.begin(), edges.end());
  std::vector<int> expected;
  // expected runs parallel to elements, faces first and then edges, and is recorded while the
  // original kernel body is present.
  for (unsigned t : elements) expected.push_back(identifier(ES_solid_ask_gemkor_tag(t)));

  // Reads the tag field as it stands. ES_solid_ask_gemkor_tag would load the body as a side
  // effect, so the unloaded markers can be seen only through this direct access.
  auto stored = [](unsigned int tag) {
    return static_cast<Kora::Solid::Topol*>(OM_ask_object_of_tag(tag))->gemkor_tag;
  };

  // The exact body kept in its own partition and saved, so that it may be let go of; letting go
  // establishes the body's table (in the lightweight state, which the checks demand).
  body->KeepExactRepresentation();
  ASSERT_EQ(PART_save(part_, FileName("established.prt").c_str()), 0);
  // The second round lets go of a body that was itself loaded again, without another save in
  // between, and expects the table to be established and resolved anew.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(body->TryUnloadingGemkor(), 2) << round;
    ASSERT_TRUE(body->IsInLWState());
    Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(part_, false);
    EXPECT_TRUE(QGLOAD_contains_data_for_established_body(data, body));
    for (unsigned t : elements) EXPECT_FALSE(QGLOAD_ask_tag_loaded(stored(t)));
    // Asking one face loads the body; every entry resolves by the identifier index.
    const int face = ES_solid_ask_gemkor_tag(faces[0]);
    EXPECT_FALSE(body->IsInLWState());
    // Loading renews the body's own tag as well as those of its elements; it must agree with the
    // body that the exact representation now holds.
    EXPECT_EQ(body->gemkor_tag, body->ExactRepresentation()->ask_gemkor_body());
    // The answer is also written into the entity, so a later direct read of the field gives the
    // same tag.
    EXPECT_EQ(face, stored(faces[0]));
    for (size_t i = 0; i < elements.size(); ++i) {
      const int kernel_tag = ES_solid_ask_gemkor_tag(elements[i]);
      EXPECT_EQ(identifier(kernel_tag), expected[i]) << round << " " << i;
      EXPECT_EQ(Look(kernel_tag), elements[i]) << "back in the kernel tag table";
    }
  }
}

// A body let go of in the session keeps no stored form of its elements in any loading data; its
// part is saved all the same, and each face and edge entity opens on its own kernel entity.
TEST_F(DeferredLoadingTest, ABodyLetGoOfInTheSessionIsSavedWithItsElements) {
  SolidEntities solids = MakeSolids(MakeBlock(), 9);
  auto* body = static_cast<Kora::Solid::Body*>(OM_ask_object_of_tag(solids.body));
  // Collects the identifiers of faces first and edges second, in the order the host lists them. It
  // asks for kernel tags and so would load a body that was let go of; it is called only before the
  // letting go and after the reopening.
  auto identifiers = [](unsigned int solid_body) {
    std::vector<int> ids;
    for (auto ask : {ES_solid_ask_faces, ES_solid_ask_edges}) {
      int n = 0;
      unsigned int* elements = nullptr;
      ask(solid_body, false, &n, &elements);
      for (int i = 0; i < n; ++i) {
        int id = 0;
        EXPECT_EQ(QW_ENTITY_ask_identifier(ES_solid_ask_gemkor_tag(elements[i]), &id), 0);
        ids.push_back(id);
      }
      // The element list was handed over to the caller and is freed here once for each of the two
      // queries.
      SM_free(elements);
    }
    return ids;
  };
  const std::vector<int> before = identifiers(solids.body);
  body->KeepExactRepresentation();
  ASSERT_EQ(PART_save(part_, FileName("kept.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  ASSERT_EQ(body->TryUnloadingGemkor(), 2);

  const std::string file = FileName("let_go.prt");
  // This second save happens while the elements hold unloaded markers, and its file is the one
  // opened again below.
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  part_ = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  unsigned int reopened = NULL_TAG;
  // Type 70 covers face and edge entities as well as bodies, so the body has to be picked out with
  // ES_solid_is_a_body.
  for (tag_t entity : PART_ask_entities_of_type(part_, 70)) {
    if (ES_solid_is_a_body(entity)) reopened = entity;
  }
  ASSERT_NE(reopened, NULL_TAG);
  EXPECT_EQ(identifiers(reopened), before);
  for (tag_t entity : PART_ask_entities_of_type(part_, 70)) {
    const int kernel_tag = ES_solid_ask_gemkor_tag(entity);
    // The way from entity to kernel tag and back must end at the same entity. If two entities
    // shared one kernel entity, the tag table could name just one of them and the check would fail
    // for the other.
    EXPECT_EQ(Look(kernel_tag), entity) << entity;
  }
}

// References whose objects were deleted, or given other values, before their body loaded have
// nothing to write; the body's other references still resolve.
TEST_F(DeferredLoadingTest, ReferrersGoneOrChangedBeforeTheBodyLoadsArePassedOver) {
  const int block = MakeBlock();
  QGLOAD_create_body_id_attribute(0, block, 7);
  const std::vector<int> faces = KernelFaces(block);
  MakeRef(faces[0], 0);
  MakeRef(faces[1], 0);
  MakeRef(faces[2], 0);
  tag_t copy = CopyObjectsToNewPart(part_);
  std::vector<TestRef*> refs = RefsOf(copy);
  ASSERT_EQ(refs.size(), 3u);
  TestRef* kept = refs[2];
  // Deletion and change both fall between reading the part and loading the body, while the table
  // still has entries for all three objects. refs[0] must not be used after this line.
  OM_delete_object(refs[0]);
  OM_set_ki_tag(refs[1], TestRef::face_refAttId, faces[4]);

  Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(copy, false);
  QGLOAD_set_body_loaded(data, 7, block);
  // Of the three entries, the first has lost its object, the second finds a value other than the
  // unloaded marker, and the third is written. Neither of the first two may raise an error.
  EXPECT_EQ(RaisedCode([&] { QGLOAD_write_back_tags(data, false, 0); }), 0);
  EXPECT_EQ(refs[1]->face_ref, faces[4]) << "its own value is kept";
  EXPECT_EQ(kept->face_ref, faces[2]);
  // Entries passed over count as dealt with too; otherwise the body would go on being reported as
  // referenced.
  EXPECT_FALSE(QGLOAD_has_referenced_solids(data));
  QGLOAD_delete_data(data);
}

TEST_F(DeferredLoadingTest, ModuleStartAndSessionRestartDefineTheBodyIdAttribute) {
  EXPECT_TRUE(RDEBUG_is_token_registered("QGLOAD_DEBUG"));
  EXPECT_EQ(QGLOAD_init_module(), 0) << "the token's registration: registered already by the first start";
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_find("body_id", &attdef), 0);
  EXPECT_NE(attdef, 0);
  SYS_restart_gemkor_session();
  // Reset to 0 so that the checks below cannot pass on the definition tag found before the
  // restart.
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
  // The listed identifier is not that of the referenced face, which therefore still resolves to
  // its kernel tag.
  const int lost_id = 4242;
  ASSERT_EQ(QW_ATTRIB_create_empty(block, attdef, &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_ints(attrib, 0, 1, &lost_id), 0);
  // Counts the attributes of this definition on the block. The kernel returns an allocated array
  // even though only the number is wanted, so it is freed here.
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

  // The reference was resolved by the first call, yet the second still has work to do: its true
  // argument has the load-only attributes deleted.
  QGLOAD_write_back_tags(data, true, 0);
  EXPECT_EQ(deleted_face_attribs(), 0);
  const int body_id = 6;
  auto* table = static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  ASSERT_NE(table, nullptr);
  // The table stays in the set under its body id, marked as converted and emptied: no entries in
  // use and arrays of length 0.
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
  {
    // An assembly places bodies of its own partition.
    Kora::Part::KernelPartitionScope scope(part_);
    ASSERT_EQ(QW_ASSEMBLY_create_empty(&assembly), 0);
  }
  // The cylinder is placed first and the block second, so their positions 1 and 2 cannot be
  // confused with the stored ids 22 and 21.
  ASSERT_EQ(QW_INSTANCE_create(assembly, cylinder, &instance), 0);
  ASSERT_EQ(QW_INSTANCE_create(assembly, block, &instance), 0);
  auto has_body_id = [](int body) {
    int attdef = 0;
    int attrib = 0;
    EXPECT_EQ(QW_ATTDEF_find("body_id", &attdef), 0);
    // attrib is 0 when the body has no such attribute, which is what the returned comparison
    // relies on.
    EXPECT_EQ(QW_ENTITY_ask_first_attrib(body, attdef, &attrib), 0);
    return attrib != 0;
  };
  auto table_of = [](Kora::QGLOAD_data* data, int body_id) {
    return static_cast<Kora::QGLOAD_table*>(data->ask_set()->Find(&body_id));
  };

  // Old style: the instance's position is its body id, and the bodies keep their attributes.
  Kora::QGLOAD_data* old_data = QGLOAD_create_table_set();
  // This variant has to run first, as it leaves the body_id attributes in place and the second
  // variant reads and then removes them.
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
