// Latent bodies under the host's part unload and object transfer: an unloaded part leaves no
// kernel body behind, a transferred latent body holds a copy of its body in the receiving part
// while the source part keeps its own; and the kernel-tag value checker on body reference data.
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kora/cm_bref_data.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_root.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/xfer.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <support/solids_fixture.h>

namespace {

using Kora::QGLOAD_latent_qg_body;

void ExpectNoLeak() { EXPECT_NO_THROW(Kora::System::Gemkor::Session::GetSession().CheckWorld()); }

bool Lives(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return QW_ENTITY_is(entity, &is) == 0 && is;
}

class LatentUnloadTransferTest : public solids_fixture::SolidsTest {
 protected:
  void MakeLatents(tag_t part) {
    owner_ = OM_create_object(solids_fixture::TestRefClassId);
    OM_set_owning_part(owner_, part);
    block_ = Kora::QGLOAD_latent_qg_bodyFactory::from_body(owner_, MakeBlock());
    cylinder_ = Kora::QGLOAD_latent_qg_bodyFactory::from_body(owner_, MakeCylinder());
  }
  Kora::OM::Object* owner_ = nullptr;
  QGLOAD_latent_qg_body* block_ = nullptr;
  QGLOAD_latent_qg_body* cylinder_ = nullptr;
};

TEST_F(LatentUnloadTransferTest, UnloadingAPartDeletesItsLoadedLatentBodies) {
  MakeLatents(part_);
  const int block = block_->ask_gemkor_body();
  const int cylinder = cylinder_->ask_gemkor_body();
  int latent_partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(block, &latent_partition), 0);
  const int main_partition = PART_find_kernel_partition(part_);
  ASSERT_NE(main_partition, 0);
  ExpectNoLeak();

  // The objects leave memory; without their unload hook the bodies would stay behind, unreferenced.
  PART_unload(part_);
  EXPECT_FALSE(PART_is_part(part_));
  EXPECT_FALSE(Lives(block));
  EXPECT_FALSE(Lives(cylinder));
  // The part's kernel partitions, main and stored, went with it.
  for (int partition : {latent_partition, main_partition}) {
    QW_LOGICAL_t is = QW_LOGICAL_true;
    ASSERT_EQ(QW_PARTITION_is(partition, &is), 0);
    EXPECT_FALSE(is) << partition;
  }
  ExpectNoLeak();
  part_ = PART_create("after_unload", PART_UNITS_MM);
}

TEST_F(LatentUnloadTransferTest, UnloadingAReopenedPartWithOneBodyLoaded) {
  MakeLatents(part_);
  const std::string file = FileName("unload.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  QGLOAD_latent_qg_body* loaded = nullptr;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(Kora::QGLOAD_latent_qg_bodyClassId) && loaded == nullptr) {
      loaded = static_cast<QGLOAD_latent_qg_body*>(o);
    }
  }
  ASSERT_NE(loaded, nullptr);
  const int body = loaded->load_gemkor_body();
  ASSERT_TRUE(Lives(body));
  PART_unload(part);
  EXPECT_FALSE(Lives(body));
  ExpectNoLeak();
  part_ = PART_create("after_unload", PART_UNITS_MM);
}

TEST_F(LatentUnloadTransferTest, TransferKeepsTheLatentBodyUsableInItsNewPart) {
  MakeLatents(part_);
  const int original = block_->ask_gemkor_body();
  const size_t faces = KernelFaces(original).size();
  int source_partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(original, &source_partition), 0);
  const tag_t target = PART_create("target", PART_UNITS_MM);

  const std::vector<tag_t> moved = XFER_transfer_objects({owner_->askTag(), block_->askTag()}, target);
  EXPECT_EQ(moved.size(), 2u);
  EXPECT_EQ(OM_ask_owning_part(block_), target);
  EXPECT_EQ(OM_ask_owning_part(owner_), target);
  EXPECT_EQ(block_->ask_partition(), 0);
  const int copy = block_->ask_gemkor_body();
  ASSERT_NE(copy, 0);
  EXPECT_NE(copy, original);
  EXPECT_TRUE(Lives(copy));
  EXPECT_EQ(KernelFaces(copy).size(), faces);
  EXPECT_EQ(block_->load_gemkor_body(), copy);
  // The source part keeps its body where it was; the cylinder, not transferred, keeps its own.
  ASSERT_TRUE(Lives(original));
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(original, &partition), 0);
  EXPECT_EQ(partition, source_partition);
  EXPECT_EQ(OM_ask_owning_part(cylinder_), part_);
  EXPECT_TRUE(Lives(cylinder_->ask_gemkor_body()));

  // Each part's bodies unload with it.
  PART_unload(part_);
  EXPECT_FALSE(Lives(original));
  EXPECT_TRUE(Lives(copy));
  ExpectNoLeak();
  PART_unload(target);
  EXPECT_FALSE(Lives(copy));
  ExpectNoLeak();
  part_ = PART_create("after_transfer", PART_UNITS_MM);
}

TEST_F(LatentUnloadTransferTest, TransferLoadsAnUnloadedLatentBody) {
  MakeLatents(part_);
  const size_t faces = KernelFaces(cylinder_->ask_gemkor_body()).size();
  const std::string file = FileName("transfer_unloaded.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  std::vector<tag_t> latents;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part_)) {
    if (o->IsOfClass(Kora::QGLOAD_latent_qg_bodyClassId)) latents.push_back(o->askTag());
  }
  ASSERT_EQ(latents.size(), 2u);
  const tag_t target = PART_create("target", PART_UNITS_MM);
  XFER_transfer_objects(latents, target);
  size_t cylinders = 0;
  for (tag_t tag : latents) {
    auto* latent = static_cast<QGLOAD_latent_qg_body*>(OM_ask_object_of_tag(tag));
    EXPECT_EQ(OM_ask_owning_part(latent), target);
    ASSERT_TRUE(Lives(latent->ask_gemkor_body()));
    if (KernelFaces(latent->ask_gemkor_body()).size() == faces) ++cylinders;
  }
  EXPECT_EQ(cylinders, 1u);
  // The bodies loaded for the transfer stay in the source part and leave with it.
  PART_unload(part_);
  ExpectNoLeak();
  part_ = PART_create("after_transfer", PART_UNITS_MM);
}

std::vector<Kora::OM::Object*> Registered(tag_t part) { return PART_ROOT_ask_latent_bodies(part); }

TEST_F(LatentUnloadTransferTest, LatentBodiesStayRegisteredWithTheirPartsRoot) {
  MakeLatents(part_);
  EXPECT_EQ(Registered(part_), (std::vector<Kora::OM::Object*>{block_, cylinder_}));

  // Deleting one deregisters it; undoing the deletion brings the registration back.
  const tag_t cylinder_tag = cylinder_->askTag();
  const int mark = UNDO_QK_set_mark(1, "delete latent");
  OM_delete_object(cylinder_);
  EXPECT_EQ(Registered(part_), (std::vector<Kora::OM::Object*>{block_}));
  UNDO_QK_undo_to_mark(mark);
  ASSERT_NE(TAG_ask_pointer_of_tag(cylinder_tag), nullptr);
  cylinder_ = static_cast<QGLOAD_latent_qg_body*>(TAG_ask_pointer_of_tag(cylinder_tag));
  EXPECT_EQ(Registered(part_).size(), 2u);

  // A reopened part registers what it reads, and the registry loads them all in one call.
  const std::string file = FileName("registered.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  EXPECT_TRUE(Registered(part_).empty());
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  std::vector<QGLOAD_latent_qg_body*> latents;
  for (Kora::OM::Object* o : Registered(part_)) latents.push_back(static_cast<QGLOAD_latent_qg_body*>(o));
  ASSERT_EQ(latents.size(), 2u);
  for (auto* latent : latents) EXPECT_EQ(latent->ask_gemkor_body(), 0);
  QGLOAD_load_latent_partitions(2, latents.data(), part_);
  for (auto* latent : latents) EXPECT_TRUE(Lives(latent->ask_gemkor_body()));

  // A transferred body belongs to its new part's root.
  const tag_t target = PART_create("target", PART_UNITS_MM);
  XFER_transfer_objects({latents[0]->askTag()}, target);
  EXPECT_EQ(Registered(target), (std::vector<Kora::OM::Object*>{latents[0]}));
  EXPECT_EQ(Registered(part_), (std::vector<Kora::OM::Object*>{latents[1]}));
  PART_unload(part_);  // with the body the source part kept
  ExpectNoLeak();
  part_ = PART_create("after_transfer", PART_UNITS_MM);
}

TEST_F(LatentUnloadTransferTest, TransferToANonPartIsRefused) {
  MakeLatents(part_);
  try {
    XFER_transfer_objects({block_->askTag()}, owner_->askTag());
    ADD_FAILURE() << "transferred into an object that is no part";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_ERR_NOT_A_PART);
  }
  EXPECT_EQ(OM_ask_owning_part(block_), part_);
}

// The world check's verdict on one kernel-tag value in one attribute.
TEST_F(LatentUnloadTransferTest, ValueCheckerOnBodyReferenceData) {
  const int body = MakeBlock();
  auto* keeper = CM_BREF_DATA_create(part_, body, 0, 0);  // keeps the block referenced
  int partition = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(body, &partition), 0);
  int pmark = 0;
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &pmark), 0);
  const int stale = 987654;
  ASSERT_FALSE(Lives(stale));
  ExpectNoLeak();

  struct Case {
    const char* what;
    int body, partition, mark;
    bool accepted;
  };
  const Case cases[] = {
      {"all recorded values live", body, partition, pmark, true},
      {"stale body", stale, partition, pmark, true},
      {"stale partition", body, stale, pmark, true},
      {"no partition mark", body, partition, 0, true},
      {"partition mark not loaded", body, partition, QGLOAD_UNLOADED_TAG, true},
      {"stale partition mark", body, partition, stale, false},
      {"old unloaded marker as partition mark", body, partition, QGLOAD_UNLOADED_TAG_OLD, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kora::CM_BREF_DATA* data = CM_BREF_DATA_create(part_, c.body, c.partition, c.mark);
    EXPECT_EQ(data->partition_mark, c.mark);
    const size_t log_before = SYSLOG_ask_contents().size();
    bool passed = true;
    try {
      OM_check_world();
    } catch (const Kora::Error::Exception&) {
      passed = false;
    }
    EXPECT_EQ(passed, c.accepted);
    if (!c.accepted) {
      const std::string text = SYSLOG_ask_contents().substr(log_before);
      EXPECT_NE(text.find("KI tag in attribute \"partition_mark\" of object &"), std::string::npos) << text;
      EXPECT_NE(text.find("of class \"Kora::CM_BREF_DATA\" has invalid value " + std::to_string(c.mark)),
                std::string::npos)
          << text;
    }
    OM_delete_object(data);
  }

  // Outside body reference data a stale value is refused wherever it stands.
  solids_fixture::TestRef* ref = MakeRef(stale, 0);
  EXPECT_THROW(OM_check_world(), Kora::Error::Exception);
  OM_delete_object(ref);
  EXPECT_NO_THROW(OM_check_world());
  OM_delete_object(keeper);
  int doomed = body;
  QW_ENTITY_delete(1, &doomed);
}

}  // namespace
