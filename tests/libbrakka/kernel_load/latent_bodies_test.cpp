// Latent bodies: a body kept in a stored partition of its own survives save and open unloaded,
// loads on request (alone or several at once), unloads only when the file holds it as it is, and
// a latent body whose partition is not in its part is found by the validity check.
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_partitions.h>
#include <qgload_latent.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using Kora::QGLOAD_latent_qg_body;

std::vector<QGLOAD_latent_qg_body*> LatentsOf(tag_t part) {
  std::vector<QGLOAD_latent_qg_body*> out;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(Kora::QGLOAD_latent_qg_bodyClassId)) out.push_back(static_cast<QGLOAD_latent_qg_body*>(o));
  }
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->ask_partition() < b->ask_partition(); });
  return out;
}

// The container version a part file was written with.
int FileVersion(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.size() < 10 ? -1 : static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
}

class LatentBodiesTest : public solids_fixture::SolidsTest {
 protected:
  // A latent block and a latent cylinder in the part, saved; then the part reopened.
  tag_t SaveAndReopen(const std::string& file) {
    EXPECT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(part_);
    tag_t reopened = NULL_TAG;
    EXPECT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
    return reopened;
  }
  void MakeLatents() {
    Kora::OM::Object* owner = OM_create_object(solids_fixture::TestRefClassId);
    OM_set_owning_part(owner, part_);
    block_ = Kora::QGLOAD_latent_qg_bodyFactory::from_body(owner, MakeBlock());
    cylinder_ = Kora::QGLOAD_latent_qg_bodyFactory::from_body(owner, MakeCylinder());
  }
  QGLOAD_latent_qg_body* block_ = nullptr;
  QGLOAD_latent_qg_body* cylinder_ = nullptr;
};

TEST_F(LatentBodiesTest, BodiesSurviveSaveAndOpenUnloadedAndLoadOnRequest) {
  // A part without stored partitions keeps the first container version.
  const std::string plain = FileName("plain.prt");
  MakeBlock();
  ASSERT_EQ(PART_save(part_, plain.c_str()), 0);
  EXPECT_EQ(FileVersion(plain), 1);

  MakeLatents();
  EXPECT_NE(block_->ask_partition(), cylinder_->ask_partition());
  const int block_faces = static_cast<int>(KernelFaces(block_->ask_gemkor_body()).size());
  const int cylinder_faces = static_cast<int>(KernelFaces(cylinder_->ask_gemkor_body()).size());
  // The part's main partition does not hold them.
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(block_->ask_gemkor_body(), &partition), 0);
  EXPECT_NE(partition, PART_find_kernel_partition(part_));

  const std::string file = FileName("latent.prt");
  tag_t part = SaveAndReopen(file);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(FileVersion(file), 2);
  std::vector<QGLOAD_latent_qg_body*> latents = LatentsOf(part);
  ASSERT_EQ(latents.size(), 2u);
  for (auto* latent : latents) {
    EXPECT_EQ(latent->ask_gemkor_body(), 0);
    EXPECT_TRUE(PART__find_partition(part, latent->ask_partition(), PART_PARTITION_TYPE_LATENT_BODY));
    EXPECT_EQ(latent->check_validity(), 0);
  }
  const int body = latents[0]->load_gemkor_body();
  ASSERT_NE(body, 0);
  EXPECT_EQ(static_cast<int>(KernelFaces(body).size()), block_faces);
  EXPECT_EQ(latents[0]->load_gemkor_body(), body);  // loaded once
  EXPECT_EQ(latents[1]->ask_gemkor_body(), 0);

  // Saved again with one body unloaded: the unloaded one is copied from the former file.
  const std::string second = FileName("latent2.prt");
  ASSERT_EQ(PART_save(part, second.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part);
  ASSERT_EQ(PART_open(second.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  latents = LatentsOf(part);
  ASSERT_EQ(latents.size(), 2u);
  QGLOAD_load_latent_partitions(2, latents.data(), part);
  ASSERT_NE(latents[0]->ask_gemkor_body(), 0);
  ASSERT_NE(latents[1]->ask_gemkor_body(), 0);
  EXPECT_EQ(static_cast<int>(KernelFaces(latents[0]->ask_gemkor_body()).size()), block_faces);
  EXPECT_EQ(static_cast<int>(KernelFaces(latents[1]->ask_gemkor_body()).size()), cylinder_faces);
}

TEST_F(LatentBodiesTest, UnloadOnlyWhatTheFileHoldsAsItIs) {
  MakeLatents();
  // Never saved: unloading would lose the body.
  block_->unload_gemkor_body();
  EXPECT_NE(block_->ask_gemkor_body(), 0);

  tag_t part = SaveAndReopen(FileName("unload.prt"));
  std::vector<QGLOAD_latent_qg_body*> latents = LatentsOf(part);
  ASSERT_EQ(latents.size(), 2u);
  const int body = latents[0]->load_gemkor_body();
  latents[0]->unload_gemkor_body();
  EXPECT_EQ(latents[0]->ask_gemkor_body(), 0);
  QW_LOGICAL_t is = QW_LOGICAL_true;
  ASSERT_EQ(QW_ENTITY_is(body, &is), 0);
  EXPECT_FALSE(is);
  // Loaded again from the file; a changed partition is not let go of.
  const int again = latents[0]->load_gemkor_body();
  ASSERT_NE(again, 0);
  int pmark_partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(again, &pmark_partition), 0);
  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(again, &copy), 0);  // a new body in the current partition
  ASSERT_EQ(QW_BODY_change_partition(copy, pmark_partition), 0);
  latents[0]->unload_gemkor_body();
  EXPECT_EQ(latents[0]->ask_gemkor_body(), again);
}

TEST_F(LatentBodiesTest, MissingPartitionFailsLoadAndValidity) {
  auto* latent = static_cast<QGLOAD_latent_qg_body*>(OM_create_object(Kora::QGLOAD_latent_qg_bodyClassId));
  OM_set_owning_part(latent, part_);
  latent->partition_id = 7;
  EXPECT_EQ(latent->check_validity(), QGLOAD_LATENT_BAD_PARTITION);
  try {
    latent->load_gemkor_body();
    ADD_FAILURE() << "loaded a partition the part does not have";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_FILE_ERR_FAILED);
    EXPECT_NE(e.askMessage().find("Failed to load Latent Gemkor body from partition 7"), std::string::npos);
  }
  latent->partition_id = 0;
  EXPECT_THROW(latent->load_gemkor_body(), Kora::Error::Exception);  // the assertion with checking on
}

}  // namespace
