// The lightweight state of solid bodies: a body whose exact kernel body is kept in a stored
// partition comes back from its part file lightweight, and asking the kernel tag of the body or of
// one of its elements loads the exact body and gives every element its kernel tag again; a body
// that lets go of its exact body in the session is resolved the same way.
#include <entity/solid_topol.h>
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

}  // namespace
