// The lightweight state of solid bodies: a body whose exact kernel body is kept in a stored
// partition comes back from its part file lightweight, and asking the kernel tag of the body or of
// one of its elements loads the exact body and gives every element its kernel tag again; a body
// that lets go of its exact body in the session is resolved the same way, unless another object
// holds a kernel tag of it or its elements and kernel faces and edges do not match one to one.
#include <entity/solid_topol.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/rdebug.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::Topol;

class SolidLightweightTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    saved_rdebug_ = RDEBUG__enabled;
    RDEBUG__enabled = true;
  }
  void TearDown() override {
    RDEBUG_set_flag("SOLID_log_gemkor_demand_load", 0);
    RDEBUG__enabled = saved_rdebug_;
    SolidsTest::TearDown();
  }
  bool saved_rdebug_ = false;
  static Body* BodyOf(unsigned int tag) { return static_cast<Body*>(OM_ask_object_of_tag(tag)); }
  static int Stored(unsigned int tag) { return static_cast<Topol*>(OM_ask_object_of_tag(tag))->gemkor_tag; }
  static int Identifier(int kernel_tag) {
    int id = 0;
    EXPECT_EQ(QW_ENTITY_ask_identifier(kernel_tag, &id), 0);
    return id;
  }
  static std::vector<unsigned int> Faces(unsigned int body) {
    int n = 0;
    unsigned int* faces = nullptr;
    ES_solid_ask_faces(body, false, &n, &faces);
    std::vector<unsigned int> out(faces, faces + n);
    SM_free(faces);
    return out;
  }
  tag_t SaveAndReopen(tag_t part, const char* leaf) {
    const std::string file = FileName(leaf);
    EXPECT_EQ(PART_save(part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(part);
    tag_t reopened = NULL_TAG;
    EXPECT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
    return reopened;
  }
};

TEST_F(SolidLightweightTest, AReopenedBodyLoadsItsExactRepresentationOnDemand) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 4);
  std::vector<int> face_ids;
  for (unsigned int face : Faces(block.body)) face_ids.push_back(Identifier(ES_solid_ask_gemkor_tag(face)));
  EXPECT_FALSE(BodyOf(block.body)->IsInLWState()) << "no exact representation kept: a plain loaded body";
  BodyOf(block.body)->KeepExactRepresentation();
  EXPECT_FALSE(BodyOf(block.body)->IsInLWState()) << "kept, and still loaded";

  // Saved while lightweight, it opens lightweight again: its references keep their stored form.
  tag_t part = SaveAndReopen(SaveAndReopen(part_, "first.prt"), "second.prt");
  part_ = part;
  const unsigned int body = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, ES_SOLID_SUBTYPE_BODY, NULL_TAG);
  ASSERT_NE(body, NULL_TAG);
  ASSERT_TRUE(BodyOf(body)->IsInLWState());
  const std::vector<unsigned int> faces = Faces(body);
  ASSERT_EQ(faces.size(), face_ids.size());
  EXPECT_TRUE(static_cast<Topol*>(OM_ask_object_of_tag(faces[2]))->IsInLWState());
  EXPECT_FALSE(QGLOAD_ask_tag_loaded(Stored(faces[2])));

  RDEBUG_set_flag("SOLID_log_gemkor_demand_load", 1);
  SYSLOG_clear();
  const int face = ES_solid_ask_gemkor_tag(faces[2]);
  EXPECT_GT(face, 0);
  EXPECT_NE(SYSLOG_ask_contents().find("Loading the exact representation of solid body " + std::to_string(body)),
            std::string::npos);
  EXPECT_FALSE(BodyOf(body)->IsInLWState());
  EXPECT_EQ(Stored(body), BodyOf(body)->ExactRepresentation()->ask_gemkor_body());
  for (size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(Identifier(Stored(faces[i])), face_ids[i]) << i;
    EXPECT_EQ(Look(Stored(faces[i])), faces[i]);
  }
  // Loaded once.
  SYSLOG_clear();
  EXPECT_EQ(ES_solid_ask_gemkor_tag(body), Stored(body));
  EXPECT_EQ(SYSLOG_ask_contents().find("Loading the exact"), std::string::npos);
}

TEST_F(SolidLightweightTest, ABodyLetsGoOfItsExactBodyOnlyAsThePartFileHoldsIt) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 5);
  Body* body = BodyOf(block.body);
  EXPECT_EQ(body->TryUnloadingGemkor(), 0) << "nothing kept apart";
  body->KeepExactRepresentation();
  EXPECT_EQ(body->TryUnloadingGemkor(), 0) << "never saved: letting go would lose the body";
  EXPECT_FALSE(body->IsInLWState());
  EXPECT_EQ(Look(Stored(block.faces[0])), block.faces[0]) << "still in the kernel tag table";
  ASSERT_EQ(PART_save(part_, FileName("kept.prt").c_str()), 0);
  const int old_face = Stored(block.faces[0]);
  const int old_edge = Stored(block.edges[3]);
  const int face_id = Identifier(old_face);
  const int edge_id = Identifier(old_edge);
  ASSERT_EQ(body->TryUnloadingGemkor(), 2);
  EXPECT_TRUE(body->IsInLWState());
  EXPECT_EQ(body->TryUnloadingGemkor(), 0) << "let go of already";
  EXPECT_EQ(Look(old_face), 0u) << "the entities left the kernel tag table";
  EXPECT_EQ(Stored(block.body), QGLOAD_UNLOADED_TAG);
  EXPECT_EQ(Stored(block.edges[3]), QGLOAD_UNLOADED_TAG);
  // Asking the body loads it, and its elements come back with it.
  const int kernel_body = ES_solid_ask_gemkor_tag(block.body);
  EXPECT_GT(kernel_body, 0);
  EXPECT_FALSE(body->IsInLWState());
  EXPECT_EQ(Look(kernel_body), block.body);
  EXPECT_EQ(Identifier(Stored(block.faces[0])), face_id);
  EXPECT_EQ(Identifier(Stored(block.edges[3])), edge_id);
  EXPECT_EQ(Look(Stored(block.edges[3])), block.edges[3]);
}

TEST_F(SolidLightweightTest, ABodyStaysLoadedWhileOtherObjectsHoldItsKernelTags) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 5);
  Body* body = BodyOf(block.body);
  body->KeepExactRepresentation();
  int n_vertices = 0;
  int* vertices = nullptr;
  ASSERT_EQ(QW_BODY_ask_vertices(block.kernel_body, &n_vertices, &vertices), 0);
  const int vertex = vertices[0];
  QW_MEMORY_free(vertices);
  solids_fixture::TestRef* ref = MakeRef(0, 0);
  ASSERT_EQ(PART_save(part_, FileName("kept.prt").c_str()), 0);
  // A feature's reference to anything of the body would be left naming nothing.
  const struct {
    const char* what;
    int face;
    int edge;
  } held[] = {{"a face", Stored(block.faces[1]), 0},
              {"an edge", 0, Stored(block.edges[2])},
              {"the body", block.kernel_body, 0},
              {"a vertex", 0, vertex}};
  for (const auto& h : held) {
    OM_set_ki_tag(ref, solids_fixture::TestRef::face_refAttId, h.face);
    OM_set_ki_tag(ref, solids_fixture::TestRef::edge_refAttId, h.edge);
    EXPECT_EQ(body->TryUnloadingGemkor(), 0) << h.what;
    EXPECT_FALSE(ES_solid_try_unloading_gemkor(block.faces[0])) << h.what;
    EXPECT_FALSE(body->IsInLWState()) << h.what;
  }
  // The references held are live and filed as ever.
  OM_set_ki_tag(ref, solids_fixture::TestRef::face_refAttId, Stored(block.faces[1]));
  OM_set_ki_tag(ref, solids_fixture::TestRef::edge_refAttId, Stored(block.edges[2]));
  EXPECT_EQ(Look(ref->face_ref), block.faces[1]);
  EXPECT_EQ(PART_save(part_, FileName("held.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  // Let go of, the body can go.
  OM_set_ki_tag(ref, solids_fixture::TestRef::face_refAttId, 0);
  OM_set_ki_tag(ref, solids_fixture::TestRef::edge_refAttId, 0);
  EXPECT_EQ(body->TryUnloadingGemkor(), 2);
}

TEST_F(SolidLightweightTest, ElementsOfNoKernelEntityTakeNoPositionAmongTheOthers) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 5);
  Body* body = BodyOf(block.body);
  std::vector<int> face_ids, edge_ids;
  for (unsigned int face : block.faces) face_ids.push_back(Identifier(Stored(face)));
  for (unsigned int edge : block.edges) edge_ids.push_back(Identifier(Stored(edge)));
  // Elements that stand for no kernel face: one that only exists asleep, one whose face the kernel
  // deleted (as a reference read back may hold it; such a one is never saved).
  const unsigned int asleep = ES_create_sleepy_face(block.body);
  body->KeepExactRepresentation();
  ASSERT_EQ(PART_save(part_, FileName("kept.prt").c_str()), 0);
  const unsigned int deleted = ES_create_sleepy_face(block.body);
  OM_set_ki_tag(OM_ask_object_of_tag(deleted), Topol::gemkor_tagAttId, QGLOAD_DELETED_TAG);
  ASSERT_EQ(body->TryUnloadingGemkor(), 2);
  EXPECT_EQ(Stored(asleep), 0);
  EXPECT_EQ(Stored(deleted), QGLOAD_DELETED_TAG);
  ES_solid_ask_gemkor_tag(block.body);
  for (size_t i = 0; i < block.faces.size(); ++i) {
    ASSERT_GT(Stored(block.faces[i]), 0) << i;
    EXPECT_EQ(Identifier(Stored(block.faces[i])), face_ids[i]) << i;
    EXPECT_EQ(Look(Stored(block.faces[i])), block.faces[i]) << i;
  }
  for (size_t i = 0; i < block.edges.size(); ++i) {
    ASSERT_GT(Stored(block.edges[i]), 0) << i;
    EXPECT_EQ(Identifier(Stored(block.edges[i])), edge_ids[i]) << i;
  }
  EXPECT_EQ(Stored(asleep), 0);
  EXPECT_EQ(Stored(deleted), QGLOAD_DELETED_TAG);

  // A kernel face without its own element leaves a position that nothing would fill: the body
  // stays as it is.
  OM_delete_object(OM_ask_object_of_tag(deleted));
  ASSERT_EQ(PART_save(part_, FileName("again.prt").c_str()), 0);
  OM_delete_object(OM_ask_object_of_tag(block.faces[4]));
  EXPECT_EQ(body->TryUnloadingGemkor(), 0);
  EXPECT_GT(Stored(block.faces[0]), 0);
}

TEST_F(SolidLightweightTest, ABodyChangedSinceItWasLetGoOfComesBackWithItsNewElements) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 5);
  Body* body = BodyOf(block.body);
  body->KeepExactRepresentation();
  ASSERT_EQ(PART_save(part_, FileName("first.prt").c_str()), 0);
  ASSERT_EQ(body->TryUnloadingGemkor(), 2);
  const int kernel_body = ES_solid_ask_gemkor_tag(block.body);

  // A hole through the block: faces and edges come and go, and the elements follow the kernel.
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(kernel_body, &partition), 0);
  const QW_AXIS2_sf_s frame{{{0.0, 0.0, -0.05}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int tool = 0;
  ASSERT_EQ(QW_BODY_create_solid_cyl(0.01, 0.1, &frame, &tool), 0);
  ASSERT_EQ(QW_BODY_change_partition(tool, partition), 0);
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_subtract_c;
  int n_bodies = 0;
  int* bodies = nullptr;
  ASSERT_EQ(QW_BODY_boolean(kernel_body, 1, &tool, &options, &n_bodies, &bodies), 0);
  QW_MEMORY_free(bodies);
  const std::vector<int> faces = KernelFaces(kernel_body);
  const std::vector<int> edges = KernelEdges(kernel_body);
  for (const auto& [elements, kernel] : {std::pair{&block.faces, &faces}, std::pair{&block.edges, &edges}}) {
    for (unsigned int element : *elements) {
      if (std::find(kernel->begin(), kernel->end(), Stored(element)) == kernel->end()) {
        OM_delete_object(OM_ask_object_of_tag(element));
      }
    }
  }
  auto add = [&](Kora::OM::ClassIdentifier class_id, int subtype, int kernel_tag) {
    if (Look(kernel_tag) != NULL_TAG) return;
    auto* element = static_cast<Topol*>(OM_create_object(class_id));
    const unsigned int tag = RM_init_entity_with_subtype(element, part_, subtype);
    es_solid_store_gemkor_tag(element, kernel_tag);
    ES_solid_add_element(block.body, tag, false);
  };
  for (int face : faces) add(Kora::Solid::FaceClassId, ES_SOLID_SUBTYPE_FACE, face);
  for (int edge : edges) add(Kora::Solid::EdgeClassId, ES_SOLID_SUBTYPE_EDGE, edge);
  ASSERT_EQ(body->ElementSet()->Count(), static_cast<int>(faces.size() + edges.size()));

  ASSERT_EQ(PART_save(part_, FileName("second.prt").c_str()), 0);
  ASSERT_EQ(body->TryUnloadingGemkor(), 2);
  ES_solid_ask_gemkor_tag(block.body);
  for (int i = 0; i < body->ElementSet()->Count(); ++i) {
    const auto* element = static_cast<const Topol*>(body->ElementSet()->ObjectAt(i));
    EXPECT_EQ(Look(element->gemkor_tag), element->askTag()) << i;
  }
}

}  // namespace
