// A part with a block and a cylinder as solid entities, and host objects referring to their faces
// and edges, saved to a part file and opened again: every stored reference resolves to the same
// face and edge, and the kernel tag table answers the same host entities.
#include <es_solid_create.h>
#include <gemkor/gemkor.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_kernel_refs.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <support/solids_fixture.h>

#include <algorithm>

namespace {

using solids_fixture::SolidEntities;
using solids_fixture::TestRef;

// Where a reference points, told in terms that survive a reload.
struct Target {
  int body_id = 0;
  int face_index = -1;  // in the body's face list
  int edge_index = -1;
};

int IndexIn(const std::vector<unsigned int>& tags, unsigned int tag) {
  auto it = std::find(tags.begin(), tags.end(), tag);
  return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
}

std::vector<unsigned int> Faces(unsigned int body) {
  int n = 0;
  unsigned int* faces = nullptr;
  ES_solid_ask_faces(body, false, &n, &faces);
  std::vector<unsigned int> out(faces, faces + n);
  SM_free(faces);
  return out;
}

std::vector<unsigned int> Edges(unsigned int body) {
  int n = 0;
  unsigned int* edges = nullptr;
  ES_solid_ask_edges(body, false, &n, &edges);
  std::vector<unsigned int> out(edges, edges + n);
  SM_free(edges);
  return out;
}

class PartReloadTest : public solids_fixture::SolidsTest {
 protected:
  Target TargetOf(const TestRef* ref) {
    Target t;
    const unsigned int face = Look(ref->face_ref);
    const unsigned int edge = Look(ref->edge_ref);
    EXPECT_NE(face, 0u);
    EXPECT_NE(edge, 0u);
    const unsigned int body = ES_solid_ask_parent_body(face);
    EXPECT_EQ(body, ES_solid_ask_parent_body(edge));
    t.body_id = ES_solid_ask_body_id(body);
    t.face_index = IndexIn(Faces(body), face);
    t.edge_index = IndexIn(Edges(body), edge);
    // The kernel entity is the one the entity holds.
    EXPECT_EQ(ES_solid_ask_gemkor_tag(face), ref->face_ref);
    EXPECT_EQ(ES_solid_ask_gemkor_tag(edge), ref->edge_ref);
    return t;
  }
  static std::vector<TestRef*> RefsOf(tag_t part) {
    std::vector<TestRef*> refs;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
      if (o->IsOfClass(solids_fixture::TestRefClassId)) refs.push_back(static_cast<TestRef*>(o));
    }
    return refs;
  }
};

TEST_F(PartReloadTest, StoredReferencesAndTheTagTableSurviveSaveAndOpen) {
  SolidEntities block = MakeSolids(MakeBlock(), 1);
  SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  std::vector<int> block_faces = KernelFaces(block.kernel_body);
  std::vector<int> block_edges = KernelEdges(block.kernel_body);
  std::vector<int> cyl_faces = KernelFaces(cylinder.kernel_body);
  std::vector<int> cyl_edges = KernelEdges(cylinder.kernel_body);
  MakeRef(block_faces[0], block_edges[0]);
  MakeRef(block_faces[5], block_edges[11]);
  MakeRef(cyl_faces.back(), cyl_edges[0]);
  std::vector<Target> before;
  for (TestRef* ref : RefsOf(part_)) before.push_back(TargetOf(ref));

  const std::string file = FileName("block_and_cylinder.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  part_ = NULL_TAG;
  EXPECT_EQ(Look(block_faces[0]), 0u) << "the closed part's entities left the table";

  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;

  std::vector<TestRef*> refs = RefsOf(part);
  ASSERT_EQ(refs.size(), before.size());
  for (size_t i = 0; i < refs.size(); ++i) {
    ASSERT_GT(refs[i]->face_ref, 0) << i;
    ASSERT_GT(refs[i]->edge_ref, 0) << i;
    Target after = TargetOf(refs[i]);
    EXPECT_EQ(after.body_id, before[i].body_id) << i;
    EXPECT_EQ(after.face_index, before[i].face_index) << i;
    EXPECT_EQ(after.edge_index, before[i].edge_index) << i;
  }

  // Every solid entity holds a live kernel tag again and the table leads back to it.
  int solids = 0;
  for (tag_t entity : PART_ask_entities_of_type(part, 70)) {
    const int kernel_tag = ES_solid_ask_gemkor_tag(entity);
    QW_LOGICAL_t is = QW_LOGICAL_false;
    ASSERT_EQ(QW_ENTITY_is(kernel_tag, &is), 0);
    EXPECT_TRUE(is) << entity;
    EXPECT_EQ(Look(kernel_tag), entity);
    ++solids;
  }
  EXPECT_EQ(solids,
            2 + static_cast<int>(block_faces.size() + block_edges.size() + cyl_faces.size() + cyl_edges.size()));
  EXPECT_EQ(QGLOAD_ask_data_of_part(part, false), nullptr) << "the loading data went once all resolved";

  // A second save and open of the reopened part gives the same again.
  const std::string second = FileName("again.prt");
  ASSERT_EQ(PART_save(part, second.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part);
  ASSERT_EQ(PART_open(second.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  refs = RefsOf(part);
  ASSERT_EQ(refs.size(), before.size());
  for (size_t i = 0; i < refs.size(); ++i) {
    Target after = TargetOf(refs[i]);
    EXPECT_EQ(after.face_index, before[i].face_index) << i;
    EXPECT_EQ(after.edge_index, before[i].edge_index) << i;
  }
}

// A solid made since the part was opened has no stored body id yet: the save gives it the next id
// free in the part, so that it and the references to its faces come back.
TEST_F(PartReloadTest, ASolidMadeWithoutABodyIdGetsOneWhenSaved) {
  const SolidEntities numbered = MakeSolids(MakeBlock(), 4);
  int cylinder = MakeCylinder();
  unsigned int made = 0;
  es7000(&cylinder, &made);
  ASSERT_NE(made, 0u);
  ASSERT_EQ(ES_solid_ask_body_id(made), 0);
  MakeRef(KernelFaces(cylinder)[0], KernelEdges(cylinder)[0]);
  const std::string file = FileName("numbered.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_EQ(ES_solid_ask_body_id(made), 5);
  EXPECT_EQ(ES_solid_ask_body_id(numbered.body), 4);
  PART_close(part_);
  part_ = NULL_TAG;

  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  std::vector<size_t> faces_by_id(6, 0);
  for (tag_t entity : PART_ask_entities_of_type(part, 70)) {
    if (!ES_solid_is_a_body(entity)) continue;
    const int id = ES_solid_ask_body_id(entity);
    ASSERT_TRUE(id == 4 || id == 5) << id;
    faces_by_id[static_cast<size_t>(id)] = KernelFaces(ES_solid_ask_gemkor_tag(entity)).size();
  }
  EXPECT_EQ(faces_by_id[4], 6u);
  EXPECT_EQ(faces_by_id[5], 3u);
  const std::vector<TestRef*> refs = RefsOf(part);
  ASSERT_EQ(refs.size(), 1u);
  int owner = 0;
  ASSERT_EQ(QW_ENTITY_ask_owning_body(refs[0]->face_ref, &owner), 0);
  EXPECT_EQ(KernelFaces(owner).size(), 3u);
}

}  // namespace
