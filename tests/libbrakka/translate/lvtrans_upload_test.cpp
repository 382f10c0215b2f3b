// Filing a JT file through the data-management translation service: the dataset file name, the
// translation filled, the service's errors that decide the result, and augmented data parts.
#include <kora/dm_services.h>
#include <kora/dm_translation.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/model_element_revisions.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/qkmgr_jt.h>
#include <lvtrans_save.h>

#include <fstream>

#include "translate_fixture.h"

namespace translate_test {
namespace {

namespace Translation = Kora::DataManagement::Services::Translation;

class LvtransUploadTest : public TranslateTest {
 protected:
  void SetUp() override {
    TranslateTest::SetUp();
    ResetDataManagement();
    RTENV_set_qkmanager_active(true);
    managed_ = NamedPart("@DB/4711/A");
    jt_ = dir_ + "/local.jt";
    std::ofstream(jt_) << "JT2QV-TEST 1\n";
  }
  void TearDown() override {
    ResetDataManagement();
    TranslateTest::TearDown();
  }
  static void ResetDataManagement() {
    QKMGR_forget_jt_datasets();
    DM_TRANSLATION_reset();
    DM_SERVICES_reset();
    RTENV_set_qkmanager_active(false);
  }
  static tag_t NamedPart(const std::string& file) {
    const tag_t part = PART_create(file.c_str(), PART_UNITS_MM);
    PART_set_filename_of_part(part, file.c_str());
    return part;
  }
  static std::vector<std::string> DatasetNames(const std::string& number, const std::string& revision) {
    std::vector<std::string> names;
    for (const QKMGR_jt_dataset_s& d : QKMGR_ask_jt_datasets_of_revision(number, revision)) names.push_back(d.name);
    return names;
  }
  bool Upload(tag_t part, bool dataset_flag) {
    return LVTRANS_QK_upload_jt_file(part, dataset_flag, Kora::UString("MODEL"), Kora::UString(jt_));
  }

  tag_t managed_ = NULL_TAG;
  std::string jt_;
};

TEST_F(LvtransUploadTest, OnlyASevereCommitErrorFailsTheUpload) {
  struct Case {
    const char* operation;
    int severity;
    bool dataset_flag;
    bool result;
    const char* log;
  };
  const Case cases[] = {
      {nullptr, 0, true, true, nullptr},
      {nullptr, 0, false, true, nullptr},
      {"GetTranslationStatus", 3, true, true,
       " LVTRANS_QK_upload_jt_file: *** Error encountered in GetTranslationStatus\n"},
      {"CreateTranslationMetadata", 3, true, true,
       " LVTRANS_QK_upload_jt_file: *** Error encountered in CreateTranslationMetadata\n"},
      {"UploadTranslationData", 2, true, true,
       " LVTRANS_QK_upload_jt_file: *** Error encountered in UploadTranslationData\n"},
      {"CommitTranslation", 2, true, true, nullptr},
      {"CommitTranslation", 3, true, false, " LVTRANS_QK_upload_jt_file: *** Error encountered in CommitTranslation\n"},
      {"CreateObjectDataForTranslationHandle", 3, true, false,
       " LVTRANS_QK_upload_jt_file: *** CreateObjectDataForTranslationHandle did not create transaltion object data "
       "for Handle: 4711/A.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.operation ? c.operation : "none") << " " << c.severity);
    QKMGR_forget_jt_datasets();
    DM_TRANSLATION_reset();
    SYSLOG_clear();
    if (c.operation != nullptr) DM_TRANSLATION_report_error(c.operation, c.severity);
    EXPECT_EQ(Upload(managed_, c.dataset_flag), c.result);
    if (c.log != nullptr) {
      EXPECT_NE(SYSLOG_ask_contents().find(c.log), std::string::npos) << SYSLOG_ask_contents();
    }
    const std::vector<std::string> filed = DatasetNames("4711", "A");
    if (c.result) {
      // "$.jt" files the revision's primary JT.
      EXPECT_EQ(filed, std::vector<std::string>{c.dataset_flag ? "4711_A" : "4711_A_MODEL"});
    } else {
      EXPECT_TRUE(filed.empty());
    }
  }
}

TEST_F(LvtransUploadTest, ExistingTranslationsAreReusedAndReported) {
  const auto object = Kora::DataManagement::QKMGR_ask_plm_object_of_part(managed_);
  const auto first = DM_TRANSLATION_add_translation(object, "JT", false, true);
  const auto second = DM_TRANSLATION_add_translation(object, "JT", false, false);
  const int assertions = ERROR_ask_reported_assertions();
  SYSLOG_clear();
  ASSERT_TRUE(Upload(managed_, false));
  // Two JT translations: the first is filled, and the doubt is reported.
  EXPECT_EQ(first->GetDatasetFileName().str(), "MODEL.jt");
  EXPECT_TRUE(second->GetDatasetFileName().str().empty());
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("More than one translation data found of JT translation type"), std::string::npos);
  EXPECT_NE(log.find(" LVTRANS_QK_upload_jt_file: *** Found existing target JT for Handle: 4711/A.\n"),
            std::string::npos);
  EXPECT_EQ(log.find("Did not find"), std::string::npos);
}

TEST_F(LvtransUploadTest, AugmentedDataPartFilesIntoItsDesignElement) {
  const tag_t workset = NamedPart("@DB/W1/A");
  const tag_t augmented = NamedPart(dir_ + "/augmented.prt");
  PART_set_augmented_data_part(augmented, true);
  const int assertions = ERROR_ask_reported_assertions();
  // No design element owns it yet.
  EXPECT_FALSE(Upload(augmented, false));
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 2);

  auto* element = Kora::Assy::Core::CreateModelElementRevision(workset, Kora::Assy::Core::ModelElementRevisionClassId);
  element->SetOverridePart(augmented);
  const auto object = Kora::DataManagement::QKMGR_ask_plm_object_of_model_element(element);
  ASSERT_NE(object, nullptr);
  // The last translation the service marks as matching is filled.
  DM_TRANSLATION_add_translation(object, "JT", true, false);
  const auto matching = DM_TRANSLATION_add_translation(object, "JT", true, false);
  DM_TRANSLATION_add_translation(object, "JT", false, false);
  ASSERT_TRUE(Upload(augmented, true));
  EXPECT_EQ(matching->GetDatasetFileName().str(), "MODEL$.jt");
  EXPECT_TRUE(matching->HasTarget());
  EXPECT_EQ(DatasetNames(object->FirstIdentifier().str(), object->SecondIdentifier().str()),
            std::vector<std::string>{object->FirstIdentifier().str() + "_" + object->SecondIdentifier().str()});
}

TEST_F(LvtransUploadTest, TranslationMadeByAnUploadIsTheOneLaterUploadsFill) {
  const tag_t workset = NamedPart("@DB/W1/A");
  const tag_t augmented = NamedPart(dir_ + "/augmented.prt");
  PART_set_augmented_data_part(augmented, true);
  auto* element = Kora::Assy::Core::CreateModelElementRevision(workset, Kora::Assy::Core::ModelElementRevisionClassId);
  element->SetOverridePart(augmented);
  const auto object = Kora::DataManagement::QKMGR_ask_plm_object_of_model_element(element);
  auto* service = Kora::DataManagement::Services::ServiceFactory::GetTranslationService();
  const auto handle = service->GetTranslationHandle(object, Kora::UString());
  for (int upload = 1; upload <= 3; ++upload) {
    SCOPED_TRACE(upload);
    SYSLOG_clear();
    ASSERT_TRUE(Upload(augmented, true));
    Translation::OperationError error;
    const auto translations = service->GetTranslationStatus(handle, &error);
    ASSERT_EQ(translations.size(), 1u);
    EXPECT_EQ(translations[0]->GetUploadOptions().upload, 0) << "committed, not uploaded again";
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Found existing target JT"), upload == 1 ? 0 : 1);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Did not find  existing target JT"), upload == 1 ? 1 : 0);
  }
}

TEST_F(LvtransUploadTest, PartWithoutDataManagementObjectIsRefused) {
  const tag_t local = NamedPart(dir_ + "/local.prt");
  SYSLOG_clear();
  EXPECT_FALSE(Upload(local, false));
  EXPECT_NE(SYSLOG_ask_contents().find("Plm object not found for upload of JT file"), std::string::npos);
  RTENV_set_qkmanager_active(false);
  EXPECT_FALSE(Upload(managed_, false));
}

}  // namespace
}  // namespace translate_test
