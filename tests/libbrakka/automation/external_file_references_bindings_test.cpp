// The external file reference classes through their entry points and interfaces: the references
// of a part as handles, what a handle tells of its file, and establishing adapters' references.
#include <ja_external_file_references.h>
#include <kora/cfi.h>
#include <kora/clock_dates.h>
#include <kora/mach.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <cstdio>
#include <string>
#include <vector>

#include <utime.h>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using Kora::OM::ExternalFileReference;
using Kora::OM::ManagedExternalFileReferenceAdapter;

// Takes over a text returned by an entry point: it is copied first and then freed, so the pointer
// must not be used again. A null pointer becomes <null>, which keeps a missing text apart from an
// empty one in the comparisons.
std::string Take(char* text) {
  std::string out = text != nullptr ? text : "<null>";
  SM_free(text);
  return out;
}

// Tests here work with two levels: the references kept in the part, and the handles given out for
// them, which the caller must dispose of one by one.
class ExternalFileReferences : public BindingFixture {
 protected:
  // The data management switch and the registered files are not part of the test's part, so they
  // are reset here. Otherwise a test that turned them on would change how specs resolve in the
  // tests after it.
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    Kora::DataManagement::Services::ForgetExternalFiles();
    BindingFixture::TearDown();
  }
  // Makes sure that the part has a root object group before adding to it, since a part starts
  // without one. The default type is the relative path one, whose time stamp can come from the
  // file itself.
  ExternalFileReference* Reference(const char* spec, const char* type = Kora::Part::kRelPathExternalFileReferenceTypeClass) {
    return Kora::OM::EnsureRootObjectGroup(part())->FindOrCreateReference(Kora::UString(spec), type);
  }
  // The handles of the part's references (the caller disposes of them).
  std::vector<JA_EFR*> Handles() {
    int count = -1;
    JA_EFR** array = nullptr;
    EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_MANAGER_GetExternalFileReferences(part_, &count, &array), 0);
    // The handles are copied out before the array is freed. Freeing the array does not dispose of
    // them. With no references the array is null and the count 0, which gives an empty vector.
    std::vector<JA_EFR*> handles(array, array + count);
    SM_free(array);
    return handles;
  }
  // Gives the interface itself, so that a test can show it refuses a dead handle without help from
  // the journalled entry point.
  static Kora::JAM::ExternalFileReference_Interface* Unjournalled() {
    return Kora::Automation::UnjournalledInterface<Kora::JAM::ExternalFileReference_Interface>(
        Kora::JAM::kExternalFileReferenceClass);
  }
};

TEST_F(ExternalFileReferences, TheManagerHandsOutTheReferencesOfThePartInOrder) {
  int count = -1;
  // Starts as a pointer that is not null, and the count as -1, so the empty result below must have
  // been written by the call.
  JA_EFR** array = reinterpret_cast<JA_EFR**>(&count);
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_MANAGER_GetExternalFileReferences(part_, &count, &array), 0);
  EXPECT_EQ(count, 0) << "a part without a root object group has none";
  EXPECT_EQ(array, nullptr);
  // The missing part, count and array each have their own code, from 3520001 to 3520003.
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_MANAGER_GetExternalFileReferences(NULL_TAG, &count, &array), 3520001);
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_MANAGER_GetExternalFileReferences(part_, nullptr, &array), 3520002);
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_MANAGER_GetExternalFileReferences(part_, &count, nullptr), 3520003);

  Reference("/data/drawings/plate.pdf");
  Reference("@DB/100/A");
  const std::vector<JA_EFR*> handles = Handles();
  // The handles come in the order in which the references were made, so handles[0] is the drawing.
  // Other tests rely on this order when they match handles to their cases by index.
  ASSERT_EQ(handles.size(), 2u);
  char* spec = nullptr;
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileSpec(handles[0], &spec), 0);
  EXPECT_EQ(Take(spec), "/data/drawings/plate.pdf");
  // The first record is that of the call on the part that still had no references.
  const Kora::JAM::JournalRecord& record = Kora::JAM::Journal::Records().front();
  EXPECT_EQ(record.method, "GetExternalFileReferences");
  for (JA_EFR* handle : handles) EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_dispose(handle), 0);
}

// A handle is a small cell that points to its reference, and either can go first. The test covers
// both: the reference deleted under a handle, and the handle disposed of while its reference
// lives.
TEST_F(ExternalFileReferences, AHandleDisposedOfOrWhoseReferenceIsGoneIsRefused) {
  ExternalFileReference* kept = Reference("/data/a.txt");
  ExternalFileReference* deleted = Reference("/data/b.txt");
  std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), 2u);
  // Disposing of null succeeds and does nothing, unlike a second dispose of a real handle further
  // down.
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_dispose(nullptr), 0);

  char* name = nullptr;
  // A null handle has its own code, 3520001. A handle that is given but no longer leads to its
  // reference answers 3520012.
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(nullptr, &name), 3520001);
  OM_delete_object(deleted);
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(handles[1], &name), 3520012);
  // An object made since at the place of the deleted reference is not that reference.
  handles[1]->reference = kept;
  // The cell now points to a live reference and is still refused, so the check must go by more
  // than the pointer it holds.
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(handles[1], &name), 3520012);

  // Disposed of: neither the entry point nor the unjournalled interface reads the freed cell, and
  // a second dispose frees nothing.
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[0]), 0);
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(handles[0], &name), 3520012);
  // The interface must make the check too, as callers that skip the journal reach it directly.
  EXPECT_EQ(Unjournalled()->GetExternalFileName(handles[0], &name), 3520012);
  // Only a failure is asked for here. The exact code is pinned on the interface in the next line.
  EXPECT_NE(XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[0]), 0);
  EXPECT_EQ(Unjournalled()->Dispose(handles[0]), 3520012);
  EXPECT_EQ(Unjournalled()->Disposer(), &JAX_EXTERNAL_FILE_REFERENCE_Dispose);

  // A new handle at the place of a disposed one is live again.
  handles = Handles();
  // The deleted reference is no longer listed, so just the kept one gets a handle, and its pointer
  // is the same reference as at the start.
  ASSERT_EQ(handles.size(), 1u);
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(handles[0], &name), 0);
  EXPECT_EQ(Take(name), "a.txt");
  EXPECT_EQ(handles[0]->reference, kept);
  EXPECT_EQ(Unjournalled()->Dispose(handles[0]), 0);
}

TEST_F(ExternalFileReferences, TheFileNameFollowsTheFormOfTheSpec) {
  struct Case {
    const char* spec;
    const char* name;
  };
  // An empty spec has no name at all, and a path gives its last part. A @DB spec is its own name.
  // For @EXTREF the three parts after the prefix are dropped and the rest stays whole, so
  // specs/manual.pdf keeps its folder.
  const Case cases[] = {{"", "<null>"},
                        {"/data/drawings/plate.pdf", "plate.pdf"},
                        {"@DB/100/A", "@DB/100/A"},
                        {"@EXTREF/100/A/pdf/specs/manual.pdf", "specs/manual.pdf"}};
  for (const Case& c : cases) Reference(c.spec);
  const std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), std::size(cases));
  for (size_t i = 0; i < handles.size(); ++i) {
    // Starts as a pointer that is not null, so for the empty spec the null must come from the
    // call. Were it left alone, Take would read a bad address.
    char* name = reinterpret_cast<char*>(1);
    ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(handles[i], &name), 0) << cases[i].spec;
    EXPECT_EQ(Take(name), cases[i].name) << cases[i].spec;
    XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[i]);
  }
}

// Each case records two checks on a reference of its own and then reads the status back through a
// handle.
TEST_F(ExternalFileReferences, TheStatusMapsTheNewestRecordedCode) {
  struct Case {
    int code;
    JA_EFR_Status status;
  };
  // Four codes have a status of their own. 42 stands for a code outside that set, which ends up as
  // Invalid.
  const Case cases[] = {{0, JA_EXTERNAL_FILE_REFERENCE_StatusOk},
                        {850009, JA_EXTERNAL_FILE_REFERENCE_StatusFileMoved},
                        {580165, JA_EXTERNAL_FILE_REFERENCE_StatusFileOutOfDate},
                        {1020001, JA_EXTERNAL_FILE_REFERENCE_StatusFileNotFound},
                        {42, JA_EXTERNAL_FILE_REFERENCE_StatusInvalid}};
  for (const Case& c : cases) {
    ExternalFileReference* reference =
        Reference(("/data/f" + std::to_string(c.code)).c_str(), Kora::Part::kPartExternalFileReferenceTypeClass);
    // A check without error comes first. If the status were taken from the oldest record, the four
    // cases with another code would answer Ok and fail.
    reference->RecordCheck(0, 0);
    reference->RecordCheck(0, c.code);
  }
  const std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), std::size(cases));
  for (size_t i = 0; i < handles.size(); ++i) {
    char* stamp = reinterpret_cast<char*>(1);
    JA_EFR_Status status = JA_EXTERNAL_FILE_REFERENCE_StatusInvalid;
    ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetTimeStampWithStatus(handles[i], &stamp, &status), 0);
    // Both checks were recorded with time 0, which counts as no time, so the stamp is null even
    // though a status is given.
    EXPECT_EQ(stamp, nullptr) << "no time was recorded";
    EXPECT_EQ(status, cases[i].status) << cases[i].code;
    XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[i]);
  }
}

// Two sources of the stamp are compared: the first reference has no recorded check, so its file's
// date is used, and the second has a recorded time.
TEST_F(ExternalFileReferences, TheTimeStampIsTheRecordedTimeOrTheFileDateOfARelativePathReference) {
  const std::string file = "/tmp/pdm33_extref_" + std::to_string(part_) + ".txt";
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("x", out);
  std::fclose(out);
  int dates[2] = {0, 0};
  // The second of the two dates is the one the stamp is expected to show. It is asked of the file,
  // since the test does not set the time itself.
  ASSERT_EQ(CFI_ask_file_dates(file.c_str(), -1, dates), 0);
  Reference(file.c_str());
  // The recorded 86400 is answered as it stands, so nothing has to be created at this path.
  Reference("/data/recorded.txt", Kora::Part::kPartExternalFileReferenceTypeClass)->RecordCheck(86400, 850009);
  const std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), 2u);
  // The expected text is made with the same clock routines and formats as the stamp, so the test
  // does not depend on a spelled-out date.
  const auto date_text = [](int time) {
    CLOCK_date_s date;
    CLOCK_qk_comp_to_date(time, &date);
    return Take(CLOCK_format_date_time(&date, CLOCK_DATE_DMY, CLOCK_TIME_HMS));
  };
  const int expected_times[] = {dates[1], 86400};
  for (size_t i = 0; i < handles.size(); ++i) {
    char* stamp = nullptr;
    JA_EFR_Status status = JA_EXTERNAL_FILE_REFERENCE_StatusInvalid;
    ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetTimeStampWithStatus(handles[i], &stamp, &status), 0);
    EXPECT_EQ(Take(stamp), date_text(expected_times[i]));
    XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[i]);
  }
  std::remove(file.c_str());
}

// Through the host's own checks: the time and status follow the file as it is now, not as the
// first check found it.
TEST_F(ExternalFileReferences, TheTimeAndStatusFollowTheLatestCheckOfTheFile) {
  const std::string file = "/tmp/f33_extref_" + std::to_string(part_) + ".txt";
  // A file left from an earlier run would be found by the first check, which is meant to find
  // none.
  std::remove(file.c_str());
  Reference(file.c_str());
  // Fetches a new handle for each read, so that nothing held by an earlier one can answer. The
  // stamp is read after the handle is disposed of, which works because the text belongs to the
  // caller.
  const auto read = [this](JA_EFR_Status* status) {
    const std::vector<JA_EFR*> handles = Handles();
    EXPECT_EQ(handles.size(), 1u);
    char* stamp = nullptr;
    EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetTimeStampWithStatus(handles[0], &stamp, status), 0);
    XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[0]);
    return Take(stamp);
  };
  const auto date_text = [](int time) {
    CLOCK_date_s date;
    CLOCK_qk_comp_to_date(time, &date);
    return Take(CLOCK_format_date_time(&date, CLOCK_DATE_DMY, CLOCK_TIME_HMS));
  };
  // Starts as Ok, so the not found status after the first check must have been written by the
  // call.
  JA_EFR_Status status = JA_EXTERNAL_FILE_REFERENCE_StatusOk;
  EXTREF_check_references(part_);
  EXPECT_EQ(read(&status), "<null>");
  EXPECT_EQ(status, JA_EXTERNAL_FILE_REFERENCE_StatusFileNotFound);

  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  // The file's times are set by hand, so the expected stamp is known to the second and does not
  // depend on how fast the test runs.
  const struct utimbuf first = {1700000000, 1700000000};
  ASSERT_EQ(utime(file.c_str(), &first), 0);
  // This is the first check that finds the file. The not found status of the check before is
  // replaced by Ok, and the file's time is recorded.
  EXTREF_check_references(part_);
  EXPECT_EQ(read(&status), date_text(1700000000));
  EXPECT_EQ(status, JA_EXTERNAL_FILE_REFERENCE_StatusOk);

  // 600 seconds later than the time already recorded. The next check therefore reports the file as
  // out of date, while the stamp already shows the new time.
  const struct utimbuf later = {1700000600, 1700000600};
  ASSERT_EQ(utime(file.c_str(), &later), 0);
  EXTREF_check_references(part_);
  EXPECT_EQ(read(&status), date_text(1700000600));
  EXPECT_EQ(status, JA_EXTERNAL_FILE_REFERENCE_StatusFileOutOfDate);
  std::remove(file.c_str());
}

// Adds an object that uses files. It keeps one adapter for each id, and the adapter in turn holds
// the reference in the part.
class ReferencerAdapters : public ExternalFileReferences {
 protected:
  // The base set-up runs first because the referencer is made in its part. Ids 1, 2 and 4 get a
  // key and id 3 gets none, which the test of keys below depends on.
  void SetUp() override {
    ExternalFileReferences::SetUp();
    referencer_ = Kora::OM::CreateExternalFileReferencer(part_);
    referencer_->SetReferenceKey(1, Kora::UString("image"));
    // A reference of a vault file takes no key of its referencer; any other takes the one it has.
    referencer_->SetReferenceKey(2, Kora::UString("sheet"));
    referencer_->SetReferenceKey(4, Kora::UString("other"));
  }
  // The tag starts as 99, so a null tag in the result means that the call wrote it. Tests of
  // refusals pass the code they expect as the last argument.
  tag_t Establish(int id, JA_EFR_Type type, const char* spec, int expect = 0) {
    tag_t adapter = 99;
    EXPECT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_EstablishReference(referencer_->GetTag(), id, type, spec, &adapter), expect)
        << spec;
    return adapter;
  }
  static ManagedExternalFileReferenceAdapter* Adapter(tag_t tag) {
    return Kora::OM::TagToTypedPointer<ManagedExternalFileReferenceAdapter>(
        tag, Kora::OM::ManagedExternalFileReferenceAdapterClassId);
  }
  Kora::OM::ExternalFileReferencer* referencer_ = nullptr;
};

TEST_F(ReferencerAdapters, EstablishingMakesAnAdapterWithTheKeyItsTypeGives) {
  struct Case {
    int id;
    JA_EFR_Type type;
    const char* spec;
    const char* key;
    bool vault;
  };
  // Id 1 takes the key image from its referencer. Id 2 ignores the key sheet, and as a plain path
  // gives none either, its key is empty. Id 3 takes xls from the third part after the @EXTREF
  // prefix. Id 4 counts as a vault object but still takes the referencer's key, so the two columns
  // do not follow from each other.
  const Case cases[] = {
      {1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png", "image", false},
      {2, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeKvanFile, "/data/sheet.xls", "", true},
      {3, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeKvanFile, "@EXTREF/7/B/xls/sheet.xls", "xls", true},
      {4, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypePart, "/data/other.prt", "other", true},
  };
  for (const Case& c : cases) {
    const tag_t tag = Establish(c.id, c.type, c.spec);
    ManagedExternalFileReferenceAdapter* adapter = Adapter(tag);
    ASSERT_NE(adapter, nullptr) << c.spec;
    EXPECT_EQ(adapter->GetExternalFileSpec().str(), c.spec);
    EXPECT_EQ(adapter->GetExternalFileDefinitionKey().str(), c.key) << c.spec;
    EXPECT_EQ(Kora::PDM::ExternalFileReferenceManager::HasVaultaraObjects(adapter), c.vault) << c.spec;
    tag_t asked = NULL_TAG;
    // The referencer must answer the same adapter for the id that establishing returned.
    ASSERT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileReferenceAdapter(referencer_->GetTag(), c.id, &asked), 0);
    EXPECT_EQ(asked, tag);
  }
  char* key = nullptr;
  // Establishing id 1 again with the same spec answers the adapter it already has, so the call
  // serves as a lookup and the part still has four references below.
  ASSERT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileDefinitionKey(referencer_->GetTag(), Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png"), &key), 0);
  EXPECT_EQ(Take(key), "image");

  // The references know which objects use them through their adapters.
  const std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), std::size(cases));
  int count = -1;
  tag_t* objects = nullptr;
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetReferencingApplicationObjects(handles[0], &count, &objects), 0);
  ASSERT_EQ(count, 1);
  // The answer is the object that uses the file, not the adapter between them. The array belongs
  // to the caller and is freed below.
  EXPECT_EQ(objects[0], referencer_->GetTag());
  SM_free(objects);
  for (JA_EFR* handle : handles) XJA_EXTERNAL_FILE_REFERENCE_dispose(handle);
}

TEST_F(ReferencerAdapters, AnUnchangedSpecAnswersTheAdapterThatHoldsIt) {
  const tag_t first = Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png");
  ASSERT_NE(first, NULL_TAG);
  EXPECT_EQ(Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png"), first);
  // Repeating a call must not log the adapter for deletion, or an unchanged file would lose it at
  // the next update.
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(first));

  // Another spec replaces the adapter and logs the former one for deletion.
  const tag_t second = Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/other.png");
  EXPECT_NE(second, first);
  // The former adapter is logged and not deleted on the spot.
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(first));

  // An empty spec lets the adapter's reference go and makes no adapter.
  EXPECT_EQ(Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, ""), NULL_TAG);
  // The adapter itself can still be reached by its tag here; what has gone is its link to the
  // reference.
  EXPECT_EQ(Adapter(second)->GetReference(), nullptr);
}

TEST_F(ReferencerAdapters, ObjectsThatAreNoReferencerOrAdapterAndUnknownTypesAreRefused) {
  tag_t adapter = NULL_TAG;
  EXPECT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_EstablishReference(NULL_TAG, 1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative,
                                                             "/a", &adapter),
            3520022);
  EXPECT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileReferenceAdapter(part_, 1, &adapter), 3520022)
      << "a part offers no referencer interface";
  // A type outside the enumeration has its own code, 3520023, apart from the 3520022 for an object
  // of the wrong kind.
  Establish(1, static_cast<JA_EFR_Type>(7), "/a", 3520023);
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_SetCandidateForSave(NULL_TAG, true), 3520022);
  // The referencer is a live object, so this shows that the kind of object is checked and not just
  // whether the tag is null.
  EXPECT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_SetCandidateForSave(referencer_->GetTag(), true), 3520022);
}

TEST_F(ReferencerAdapters, MissingOutputsAreRefusedAfterTheObject) {
  const tag_t adapter = Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png");
  const tag_t referencer = referencer_->GetTag();
  const std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), 1u);
  JA_EFR* handle = handles[0];
  char* text = nullptr;
  int count = 0;
  tag_t* tags = nullptr;
  JA_EFR_Status status = JA_EXTERNAL_FILE_REFERENCE_StatusOk;
  struct Case {
    const char* member;
    int code;
  };
  // The calls run while the table is being filled, in the order written. Their codes are compared
  // later by index with the list below, so a row added here needs its code at the same place
  // there.
  const Case cases[] = {
      {"GetExternalFileName", XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(handle, nullptr)},
      {"GetExternalFileSpec", XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileSpec(handle, nullptr)},
      {"objects count", XJA_EXTERNAL_FILE_REFERENCE_GetReferencingApplicationObjects(handle, nullptr, &tags)},
      {"objects array", XJA_EXTERNAL_FILE_REFERENCE_GetReferencingApplicationObjects(handle, &count, nullptr)},
      {"time stamp", XJA_EXTERNAL_FILE_REFERENCE_GetTimeStampWithStatus(handle, nullptr, &status)},
      {"status", XJA_EXTERNAL_FILE_REFERENCE_GetTimeStampWithStatus(handle, &text, nullptr)},
      {"adapter GetFileSpec", XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_GetFileSpec(adapter, nullptr)},
      {"GetExternalFileReferenceAdapter", XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileReferenceAdapter(referencer, 1, nullptr)},
      {"GetExternalFileDefinitionKey", XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileDefinitionKey(referencer, adapter, nullptr)},
      {"the object first", XJA_EXTERNAL_FILE_REFERENCE_GetExternalFileName(nullptr, nullptr)},
  };
  // A missing single output gives 3520011, while the count and the array keep 3520002 and 3520003
  // as in the manager. In the last row both handle and output are null, and 3520001 shows that the
  // object is checked first.
  const int expected[] = {3520011, 3520011, 3520002, 3520003, 3520011, 3520011, 3520011, 3520011, 3520011, 3520001};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].code, expected[i]) << cases[i].member;
  XJA_EXTERNAL_FILE_REFERENCE_dispose(handle);
}

TEST_F(ReferencerAdapters, SettingATagThatIsNoAdapterKeepsTheAdapterInPlace) {
  const tag_t adapter = Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png");
  // The part is a live object but no adapter. The call must be refused before the present adapter
  // is let go, which the next read confirms.
  EXPECT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_SetExternalFileReferenceAdapter(referencer_->GetTag(), 1, part_), 3520022);
  tag_t asked = NULL_TAG;
  ASSERT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileReferenceAdapter(referencer_->GetTag(), 1, &asked), 0);
  EXPECT_EQ(asked, adapter);
  ASSERT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_SetExternalFileReferenceAdapter(referencer_->GetTag(), 1, NULL_TAG), 0);
  ASSERT_EQ(XJA_IEXTERNAL_FILE_REFERENCER_GetExternalFileReferenceAdapter(referencer_->GetTag(), 1, &asked), 0);
  EXPECT_EQ(asked, NULL_TAG) << "tag 0 clears it";
}

TEST_F(ReferencerAdapters, TheAdapterMembersSetWhatTheAdapterKeeps) {
  const tag_t tag = Establish(1, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, "/data/image.png");
  ManagedExternalFileReferenceAdapter* adapter = Adapter(tag);
  // The same adapter is moved from a plain path to an @EXTREF spec. Its tag stays valid, and the
  // calls below go on using it.
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_EstablishReference(tag, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeKvanFile,
                                                                   "@EXTREF/7/B/png/image.png"),
            0);
  char* spec = nullptr;
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_GetFileSpec(tag, &spec), 0);
  EXPECT_EQ(Take(spec), "@EXTREF/7/B/png/image.png");
  // The spec carries png as its key part. The key set here takes its place and is found on the
  // reference itself, not just on the adapter.
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_SetExternalFileDefinitionKey(tag, "render"), 0);
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_SetCandidateForSave(tag, true), 0);
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_ADAPTER_SetAssociatedFileReference(tag), 0);
  EXPECT_TRUE(adapter->IsCandidateForSave());
  EXPECT_TRUE(adapter->IsAssociated());
  EXPECT_EQ(adapter->GetReference()->GetDefinitionKey().str(), "render");
  const std::string text = Kora::JAM::Journal::WriteText();
  EXPECT_NE(text.find("  in string \"externalfiledefkey\" \"\" 1 \"render\""), std::string::npos) << text;
}

// Checks that a given name is resolved when the reference is established, so the adapter holds the
// resolved spec and not the one passed in.
TEST_F(ReferencerAdapters, UnderDataManagementGivenNamesResolveToTheFilesTheyName) {
  Kora::DataManagement::Services::RegisterExternalFile(
      Kora::UString("@EXTREF:manual"),
      Kora::PDM::ExternalFileIdentifier(Kora::UString("7"), Kora::UString("B"), Kora::UString("pdf"),
                                        Kora::UString("manual.pdf")));
  struct Case {
    bool active;
    const char* given;
    const char* resolved;
  };
  // The registered name stays as given while data management is off, although it is already
  // registered. With it on, the name becomes the full @EXTREF spec, an unregistered name is kept,
  // @DB/100/A/model/bracket is cut to @DB/100/A, and a plain path is left alone.
  const Case cases[] = {{false, "@EXTREF:manual", "@EXTREF:manual"},
                        {true, "@EXTREF:manual", "@EXTREF/7/B/pdf/manual.pdf"},
                        {true, "@EXTREF:unknown", "@EXTREF:unknown"},
                        {true, "@DB/100/A/model/bracket", "@DB/100/A"},
                        {true, "/data/plain.txt", "/data/plain.txt"}};
  int id = 10;
  for (const Case& c : cases) {
    RTENV_set_qkmanager_active(c.active);
    // Each case uses a new id, from 11 on, so no earlier adapter is replaced and none of the keys
    // set for ids 1, 2 and 4 comes into play.
    ManagedExternalFileReferenceAdapter* adapter = Adapter(Establish(++id, JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative, c.given));
    ASSERT_NE(adapter, nullptr) << c.given;
    EXPECT_EQ(adapter->GetExternalFileSpec().str(), c.resolved) << c.given;
  }
}

TEST_F(ExternalFileReferences, WithoutAdaptersTheUsersOfAReferenceAreTheHoldersOfItsHandles) {
  ExternalFileReference* reference = Reference("/data/legacy.txt");
  Kora::OM::ExternalFileReferencer* user = Kora::OM::CreateExternalFileReferencer(part_);
  // This handle is an object that ties the user to the reference, unlike the JA_EFR cells that
  // Handles gives out. No reference is established through the referencer, so there is no adapter
  // and the user can be found only through this handle.
  Kora::OM::CreateExternalFileReferenceHandle(user, reference);
  const std::vector<JA_EFR*> handles = Handles();
  ASSERT_EQ(handles.size(), 1u);
  int count = -1;
  tag_t* objects = nullptr;
  ASSERT_EQ(XJA_EXTERNAL_FILE_REFERENCE_GetReferencingApplicationObjects(handles[0], &count, &objects), 0);
  ASSERT_EQ(count, 1);
  // The answer has the same form as with adapters: the tag of the using object, in an array the
  // caller frees.
  EXPECT_EQ(objects[0], user->GetTag());
  SM_free(objects);
  XJA_EXTERNAL_FILE_REFERENCE_dispose(handles[0]);
}

}  // namespace
}  // namespace bindings_test
