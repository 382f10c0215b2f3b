// External file references of parts: the forms of file specs, the references of the root object
// group with adapters and undo, and the checks that record a reference's status.
#include <kora/cfi.h>
#include <kora/external_file_references.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <cstdio>
#include <string>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::UString;
using Kora::System::FileSpec;

class ExternalFileReferences : public OmFixture {
 protected:
  Kora::PART_part* Part() const { return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)); }
};

TEST_F(ExternalFileReferences, FileSpecsAreOfOneFormEach) {
  struct Case {
    const char* spec;
    bool ext_ref, full, native;
    const char* file_type;
  };
  const Case cases[] = {{"@EXTREF/7/B/pdf/docs/a.pdf", true, false, false, "pdf"},
                        {"@EXTREF/7/B/pdf", false, false, true, ""},
                        {"@DB/100/A", false, true, false, ""},
                        {"/data/a.txt", false, false, true, ""},
                        {"", false, false, false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(FileSpec::IsOfType(UString(c.spec), "QJINExtRef"), c.ext_ref) << c.spec;
    EXPECT_EQ(FileSpec::IsOfType(UString(c.spec), "QJINFull"), c.full) << c.spec;
    EXPECT_EQ(FileSpec::IsOfType(UString(c.spec), "Native"), c.native) << c.spec;
    EXPECT_EQ(FileSpec(UString(c.spec)).GetFileType().GetStringValue().str(), c.file_type) << c.spec;
  }
  const Kora::PDM::ExternalFileIdentifier identifier(FileSpec(UString(cases[0].spec)).GetFileType(),
                                                     UString(cases[0].spec));
  EXPECT_EQ(identifier.GetNamedRefName().str(), "docs/a.pdf");
  EXPECT_EQ(identifier.ConstructFileSpec().str(), cases[0].spec);

  char* decoded = QKMGR_decode_cli_part_file("@DB/100/A/model/bracket");
  EXPECT_STREQ(decoded, "@DB/100/A");
  SM_free(decoded);
  decoded = QKMGR_decode_cli_part_file("@DB/100");
  EXPECT_STREQ(decoded, "@DB/100");
  SM_free(decoded);
}

TEST_F(ExternalFileReferences, AnAdapterUsesOneReferenceOfItsSpecAndUndoRestoresIt) {
  EXPECT_EQ(Kora::OM::AskRootObjectGroup(Part()), nullptr);
  Kora::OM::ExternalFileReferencer* referencer = Kora::OM::CreateExternalFileReferencer(part_);
  auto* first = Kora::OM::ManagedExternalFileReferenceAdapterFactory::Create(referencer);
  auto* second = Kora::OM::ManagedExternalFileReferenceAdapterFactory::Create(referencer);
  EXPECT_EQ(OM_ask_owner(first), referencer);
  first->EstablishReference(Kora::Part::kRelPathExternalFileReferenceTypeClass, UString("/data/a.txt"));
  second->EstablishReference(Kora::Part::kRelPathExternalFileReferenceTypeClass, UString("/data/a.txt"));
  EXPECT_EQ(first->GetReference(), second->GetReference()) << "one reference per file and type";
  try {
    first->EstablishReference(Kora::Part::kExternalFileReferenceTypeClass, UString("/data/b.txt"));
    ADD_FAILURE() << "the abstract base is no reference type";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), EXTREF_ERR_BAD_TYPE);
  }

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Retarget");
  first->EstablishReference(Kora::PDM::kKvanFileExternalFileReferenceTypeClass, UString("/data/b.txt"));
  EXPECT_EQ(first->GetExternalFileSpec().str(), "/data/b.txt");
  EXPECT_EQ(Kora::OM::AskRootObjectGroup(Part())->GetExternalFileReferences(true).size(), 2u);
  UNDO_QK_undo_to_mark(mark, nullptr);
  EXPECT_EQ(first->GetExternalFileSpec().str(), "/data/a.txt");
  EXPECT_EQ(Kora::OM::AskRootObjectGroup(Part())->GetExternalFileReferences(true).size(), 1u);
}

TEST_F(ExternalFileReferences, ChecksRecordTheFileTimeAndWhetherItIsThereOrChanged) {
  const std::string file = "/tmp/extref_check_" + std::to_string(part_) + ".txt";
  std::remove(file.c_str());
  PART_set_filename_of_part(part_, "/tmp/holder.prt");
  const std::string leaf = file.substr(5);
  Kora::OM::ExternalFileReference* reference = Kora::OM::EnsureRootObjectGroup(Part())->FindOrCreateReference(
      UString(leaf.c_str()), Kora::Part::kRelPathExternalFileReferenceTypeClass);
  EXPECT_EQ(reference->GetCurrentFileSpec().str(), file) << "relative to the part's file";

  EXTREF_check_references(part_);
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  EXTREF_check_references(part_);
  reference->RecordCheck(1, EXTREF_STATUS_OK);  // an earlier time than the file's
  EXTREF_check_references(part_);
  std::vector<int> stamps, statuses;
  reference->AskTimeStampsAndStatuses(&stamps, &statuses);
  int dates[2] = {0, 0};
  ASSERT_EQ(CFI_ask_file_dates(file.c_str(), -1, dates), 0);
  EXPECT_EQ(statuses, (std::vector<int>{EXTREF_STATUS_OUT_OF_DATE, EXTREF_STATUS_OK, EXTREF_STATUS_OK, EXTREF_STATUS_NOT_FOUND}))
      << "newest first";
  EXPECT_EQ(stamps, (std::vector<int>{dates[1], 1, dates[1], 0}));
  std::remove(file.c_str());
  EXPECT_EQ(CFI_ask_file_dates(file.c_str(), -1, dates), CFI_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace omtest
