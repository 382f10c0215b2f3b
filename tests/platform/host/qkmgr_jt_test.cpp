// JT datasets of the data-management integration: names and the one primary JT of a revision,
// overrides by component and their analysis, refusals; and the translation service's upload and
// commit over the same datasets.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/dm_translation.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_jt.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// Imports JT files into the datasets of an item revision, first by the file calls and then through
// the translation service, and checks the names, bytes and refusals that result. SetUp writes one
// small file into a fresh directory, and both tests import it. Parts, datasets, services and the
// manager switch outlive a test, so TearDown resets them; otherwise one test would find the
// datasets of another.
class QkmgrJtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/qkmgr_jt_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    jt_ = dir_ + "/a.jt";
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // an import reads it.
    std::ofstream(jt_) << "jt bytes";
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    QKMGR_forget_jt_datasets();
    DM_TRANSLATION_reset();
    DM_SERVICES_reset();
    RTENV_set_qkmanager_active(false);
    std::filesystem::remove_all(dir_);
  }
  // Gives one text for each dataset, with a star for the primary one and "(empty)" for one without
  // a file, as in "4711_A*" or "4711_A_P2(empty)".
  static std::vector<std::string> Names(const char* part_file) {
    std::vector<std::string> names;
    for (const QKMGR_jt_dataset_s& d : QKMGR_ask_jt_datasets(part_file)) {
      names.push_back(d.name + (d.primary ? "*" : "") + (d.has_file ? "" : "(empty)"));
    }
    return names;
  }
  std::string dir_, jt_;
};

TEST_F(QkmgrJtTest, DatasetsOverridesAndRefusals) {
  std::string name;
  // A primary dataset is named by item and revision alone, so MODEL does not show in "4711_A". The
  // next import is not primary and adds its own name, giving "4711_A_LIGHT".
  ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", true, "MODEL", jt_.c_str(), &name), 0);
  EXPECT_EQ(name, "4711_A");
  ASSERT_EQ(QKMGR_import_jt_file("@DB/4711/A", false, "LIGHT", jt_.c_str(), &name), 0);
  EXPECT_EQ(name, "4711_A_LIGHT");
  EXPECT_EQ(QKMGR_ask_jt_datasets("@DB/4711/A")[0].bytes, "jt bytes");

  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(assembly, PART_create("wheel", PART_UNITS_MM), "LEFT", identity, nullptr);
  ASSY_create_component(assembly, PART_create("axle", PART_UNITS_MM), "AXLE", identity, nullptr);
  const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
  ASSERT_EQ(occs.size(), 2u);
  ASSERT_EQ(QKMGR_import_override_jt_file("@DB/4711/A", false, "P1", jt_.c_str(), occs[0]), 0);
  // A null file is allowed for an override: the dataset is made but holds no file.
  ASSERT_EQ(QKMGR_import_override_jt_file("@DB/4711/A", false, "P2", nullptr, occs[1]), 0);
  EXPECT_EQ(Names("@DB/4711/A"),
            (std::vector<std::string>{"4711_A*", "4711_A_LIGHT", "4711_A_P1", "4711_A_P2(empty)"}));
  // A new override of a component replaces its former one; analysis drops those of other components.
  ASSERT_EQ(QKMGR_import_override_jt_file("@DB/4711/A", false, "P3", jt_.c_str(), occs[1]), 0);
  // Only occs[1] is passed, so P1, the override of occs[0], is dropped. P2 had already given way
  // to P3, and datasets that are no overrides stay.
  ASSERT_EQ(QKMGR_analyze_override_jt_datasets("@DB/4711/A", 1, &occs[1]), 0);
  EXPECT_EQ(Names("@DB/4711/A"), (std::vector<std::string>{"4711_A*", "4711_A_LIGHT", "4711_A_P3"}));

  EXPECT_EQ(QKMGR_delete_jt_file("@DB/4711/A", false, "LIGHT", nullptr), 0);
  EXPECT_EQ(QKMGR_delete_jt_file("@DB/4711/A", false, "LIGHT", nullptr), QKMGR_ERR_NO_JT_DATASET);
  // A local path and a string without a revision both fail as names that are not managed; the
  // third import has a good name but no readable file.
  EXPECT_EQ(QKMGR_import_jt_file("/local/part.prt", true, "MODEL", jt_.c_str(), nullptr), QKMGR_ERR_NOT_MANAGED_STRING);
  EXPECT_EQ(QKMGR_import_jt_file("@DB/4711", true, "MODEL", jt_.c_str(), nullptr), QKMGR_ERR_NOT_MANAGED_STRING);
  EXPECT_EQ(QKMGR_import_jt_file("@DB/4711/A", true, "MODEL", (dir_ + "/none.jt").c_str(), nullptr),
            QKMGR_ERR_JT_FILE_UNREADABLE);
  // The refused imports changed nothing: compared with the last listing, only the deleted LIGHT is
  // gone.
  EXPECT_EQ(Names("@DB/4711/A"), (std::vector<std::string>{"4711_A*", "4711_A_P3"}));
}

TEST_F(QkmgrJtTest, TranslationServiceCommitsOnlyWhatWasUploaded) {
  namespace Translation = Kora::DataManagement::Services::Translation;
  using Kora::DataManagement::Services::ServiceFactory;
  // The service is handed out only while the manager is active, so null here is the expected
  // answer and the switch must come first.
  EXPECT_EQ(ServiceFactory::GetTranslationService(), nullptr);
  RTENV_set_qkmanager_active(true);
  Translation::ITranslationService* service = ServiceFactory::GetTranslationService();
  ASSERT_NE(service, nullptr);
  const auto handle = service->GetTranslationHandle(DM_SERVICES_add_object("4711", "A"), Kora::UString());
  EXPECT_EQ(handle->GetName().str(), "4711/A");
  Translation::OperationError error;
  const auto data = service->CreateObjectDataForTranslationHandle(handle, &error);
  ASSERT_NE(data, nullptr);
  // The mapping pairs a dataset name with the local file to read. After the commit, "MODEL.jt"
  // appears as "4711_A_MODEL", without its extension.
  data->SetFileMapping({{Kora::UString("MODEL.jt"), Kora::UString(jt_)}});

  // Without its upload switch nothing is read, and a commit of nothing is a failure.
  service->UploadTranslationData(handle, &error);
  service->CommitTranslation(handle, &error);
  EXPECT_EQ(error.severity, 3);
  EXPECT_FALSE(data->HasTarget());
  EXPECT_TRUE(QKMGR_ask_jt_datasets("@DB/4711/A").empty());

  // The switch covers one upload: it reads 0 again after the commit, so it has to be set anew
  // before the last upload.
  data->GetUploadOptions().upload = 1;
  // A fresh error object keeps the failure recorded above out of this check.
  Translation::OperationError fine;
  service->UploadTranslationData(handle, &fine);
  service->CommitTranslation(handle, &fine);
  EXPECT_FALSE(fine.HasErrors());
  EXPECT_TRUE(data->HasTarget());
  EXPECT_EQ(data->GetUploadOptions().upload, 0);
  ASSERT_EQ(QKMGR_ask_jt_datasets("@DB/4711/A").size(), 1u);
  EXPECT_EQ(QKMGR_ask_jt_datasets("@DB/4711/A")[0].bytes, "jt bytes");
  // Named as an import names it, so that deleting the dataset finds it.
  EXPECT_EQ(QKMGR_ask_jt_datasets("@DB/4711/A")[0].name, "4711_A_MODEL");
  EXPECT_EQ(QKMGR_delete_jt_file("@DB/4711/A", false, "MODEL", nullptr), 0);
  // The same object asked again keeps its translations.
  const auto again = service->GetTranslationHandle(DM_SERVICES_add_object("4711", "A"), Kora::UString());
  // The list holds just the data made earlier, so asking for the handle again neither loses nor
  // doubles it.
  EXPECT_EQ(service->GetTranslationStatus(again, &fine), std::vector<Translation::TranslationObjectDataPtr>{data});

  // A mapped file that cannot be read is a severe upload error.
  data->SetFileMapping({{Kora::UString("MODEL.jt"), Kora::UString(dir_ + "/gone.jt")}});
  data->GetUploadOptions().upload = 1;
  Translation::OperationError unreadable;
  service->UploadTranslationData(handle, &unreadable);
  EXPECT_EQ(unreadable.severity, 3);
}

}  // namespace
