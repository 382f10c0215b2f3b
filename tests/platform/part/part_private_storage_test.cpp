// The private storage of parts: storages and streams, the in-part file store kept in it, its
// filing with the part (read back on open, readable from the file on disk), the notifications of
// reading, saving and leaving the session, and the host file services beside it.
#include <gtest/gtest.h>
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/cfi_storage.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/qaf.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <stdlib.h>
#include <support/qaf_folders.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks a part's private storage at each level that reaches it: storages and streams, the folders
// kept in the part, the filed bytes on disk, and the notifications fired on save, open and close.
// Each test starts with a fresh temporary directory and one part that has a file name but no file
// yet, so folder calls can find the loaded part by its spec. Callbacks get the fixture as their
// user pointer and append to a shared list, which the test body compares with the expected order
// of events at the end. The last test needs no part and covers the host file helpers.
class PartPrivateStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/part_private_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    part_ = PART_create("storage", PART_UNITS_MM);
    // Sets the name only and writes no file. The folder tests use this spec before the first save,
    // when the loaded part is the only thing that can answer to it.
    PART_set_filename_of_part(part_, File().c_str());
  }
  void TearDown() override {
    // The callbacks hold a pointer to this fixture, so they must go before it is destroyed.
    // Removing them before the parts are closed also keeps those closes from reporting to the
    // test.
    for (const CALLBACK_registered_fn_s& r : registered_) CALLBACK_remove_function(r);
    // Takes every part in the session, not just part_, because tests leave reopened and extra
    // parts loaded.
    for (tag_t part : PART_ask_parts()) PART_close(part);
    fs::remove_all(dir_);
  }
  std::string File(const std::string& leaf = "storage.prt") const { return (dir_ / leaf).string(); }
  // Creates the stream or makes it anew. ASSERT needs a function returning void, and a failure
  // here leaves only this helper: the calling test runs on.
  static void PutStream(CFI_storage_t storage, const char* name, const std::string& bytes) {
    CFI_stream_t stream = nullptr;
    ASSERT_EQ(CFI_open_stream(storage, name, "N", &stream), 0);
    ASSERT_EQ(CFI_write_to_stream(stream, static_cast<int64_t>(bytes.size()), bytes.data()), 0);
    CFI_close_stream(stream);
  }
  static std::string GetStream(CFI_storage_t storage, const char* name) {
    CFI_stream_t stream = nullptr;
    if (CFI_open_stream(storage, name, "R", &stream) != 0) return "<none>";
    int64_t size = 0;
    CFI_ask_stream_stats(stream, &size);
    std::string bytes(static_cast<size_t>(size), '\0');
    int64_t got = 0;
    CFI_read_from_stream(stream, size, bytes.data(), &got);
    CFI_close_stream(stream);
    return bytes;
  }
  static std::string Folder(const char* spec, const char* name, const char* mode = "WT") {
    return qaf_test::FolderBytes(spec, name, mode);
  }
  // Capture-less lambdas convert to the plain function pointer wanted here, so passing this as
  // user data is how they reach the fixture. The registration is kept for TearDown to remove.
  void On(int reason, CALLBACK_fn_t fn) { registered_.push_back(CALLBACK_add_function(reason, fn, this)); }

 public:
  // Public because the callbacks reach it through a PartPrivateStorage pointer. A test body is a
  // member of a derived class, and C++ does not let that class use a protected member through a
  // pointer to the base.
  std::vector<std::string> seen_;

 protected:
  fs::path dir_;
  tag_t part_ = NULL_TAG;
  std::vector<CALLBACK_registered_fn_s> registered_;
};

TEST_F(PartPrivateStorage, StoragesAndStreamsAreNamedIgnoringCaseAndKeepTheirModes) {
  CFI_storage_t root = CFI_open_part_storage(part_, nullptr);
  CFI_storage_t report = nullptr;
  ASSERT_EQ(CFI_open_storage(root, "MigrationReport", "N", &report), 0);
  PutStream(report, "CMM_PRIVATE_DATA", "abc");
  CFI_close_storage(report);

  CFI_storage_t again = nullptr;
  ASSERT_EQ(CFI_open_storage(root, "migrationreport", "R", &again), 0);
  EXPECT_EQ(GetStream(again, "cmm_private_data"), "abc");
  CFI_stream_t stream = nullptr;
  // Creating in a storage opened with "R" is refused as read-only, while reading the same absent
  // name on the next line reports no child. The pair also shows that the refused "N" left no
  // stream behind.
  EXPECT_EQ(CFI_open_stream(again, "CMM_RT_DATA", "N", &stream), CFI_ERR_STORAGE_READ_ONLY);
  EXPECT_EQ(CFI_open_stream(again, "CMM_RT_DATA", "R", &stream), CFI_ERR_STORAGE_NO_CHILD);
  EXPECT_EQ(CFI_delete_storage_child(again, "CMM_PRIVATE_DATA"), CFI_ERR_STORAGE_READ_ONLY);
  CFI_close_storage(again);
  // "W" opens an existing child and does not create one.
  EXPECT_EQ(CFI_open_storage(root, "Other", "W", &again), CFI_ERR_STORAGE_NO_CHILD);
  // "Other" does not exist either, yet the unknown mode is what gets reported.
  EXPECT_EQ(CFI_open_storage(root, "Other", "X", &again), CFI_ERR_STORAGE_BAD_MODE);

  std::vector<CFI_storage_entry_s> entries;
  ASSERT_EQ(CFI_ask_storage_contents(root, &entries), 0);
  // One entry, so the failed opens of "Other" added nothing.
  ASSERT_EQ(entries.size(), 1u);
  // The spelling given at creation is kept, although the storage was later opened as
  // "migrationreport".
  EXPECT_EQ(entries[0].name, "MigrationReport");
  EXPECT_EQ(entries[0].kind, CFI_STORAGE_CHILD_STORAGE);
  char* name = CFI_ask_storage_name(root);
  EXPECT_EQ(std::string(name), File());
  SM_free(name);
  // "N" makes the child anew: what it held goes.
  ASSERT_EQ(CFI_open_storage(root, "MIGRATIONREPORT", "N", &report), 0);
  EXPECT_EQ(GetStream(report, "CMM_PRIVATE_DATA"), "<none>");
  CFI_close_storage(report);
  CFI_close_storage(root);
}

TEST_F(PartPrivateStorage, FoldersOfTheInPartFileStoreSurviveSaveAndReopen) {
  const std::string spec = File();
  QAF_folder_t folder = nullptr;
  ASSERT_EQ(QAF_open_folder(spec.c_str(), "/General/calc", "NT", &folder), 0);
  ASSERT_EQ(QAF_write_data(folder, 5, "bytes"), 0);
  QAF_close_folder(folder);
  EXPECT_EQ(QAF_open_folder(spec.c_str(), "/General/none", "WT", &folder), QAF_ERR_NO_FOLDER);
  // No loaded part has this name and there is no such file, so the part is reported missing before
  // any folder matters.
  EXPECT_EQ(QAF_open_folder((dir_ / "other.prt").c_str(), "/General/calc", "NT", &folder), QAF_ERR_NO_PART);
  bool exists = false, in_session = false;
  ASSERT_EQ(QAF_does_folder_exist(spec.c_str(), "/general/CALC", &exists, &in_session), 0);
  EXPECT_TRUE(exists);
  QAF_folder_stats_s* stats = nullptr;
  ASSERT_EQ(QAF_meta_ask_folder_stats(spec.c_str(), "/General/calc", &stats), 0);
  // The five bytes of "bytes", counted while the part is still unsaved.
  EXPECT_EQ(stats->size, 5);
  QAF_meta_free_stats(stats);

  ASSERT_EQ(PART_save(part_, spec.c_str()), 0);
  PART_close(part_);
  // Folder asks for "WT" by default, which does not reach a part that is not loaded. The file is
  // already on disk here, and opening with "RT" would read it.
  EXPECT_EQ(Folder(spec.c_str(), "/General/calc"), "<none>") << "a closed part keeps no folders";
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(spec.c_str(), &reopened), 0);
  EXPECT_EQ(Folder(spec.c_str(), "/General/calc"), "bytes");
  int count = 0;
  char** names = nullptr;
  ASSERT_EQ(QAF_meta_ask_folders(spec.c_str(), &count, &names), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "/General/calc");
  // Each name is an allocation of its own, so the names are freed before the array that holds
  // them.
  SM_free(names[0]);
  SM_free(names);
  ASSERT_EQ(QAF_delete_folder(spec.c_str(), "/GENERAL/calc"), 0);
  // The first delete was spelt "/GENERAL/calc" and still removed this folder, so the second finds
  // nothing.
  EXPECT_EQ(QAF_delete_folder(spec.c_str(), "/General/calc"), QAF_ERR_NO_FOLDER);
}

// A part file that is not loaded is read through its file: "RT" and the queries see its folders
// (a folder holds the folders below it), nothing changes it, and a managed spec is read from the
// copy data management gives.
TEST_F(PartPrivateStorage, FoldersOfAPartFileNotLoadedAreReadFromTheFileOnly) {
  const std::string spec = File();
  QAF_folder_t folder = nullptr;
  ASSERT_EQ(QAF_open_folder(spec.c_str(), "materialsXML/gold", "NT", &folder), 0);
  ASSERT_EQ(QAF_write_data(folder, 4, "<m/>"), 0);
  QAF_close_folder(folder);
  ASSERT_EQ(PART_save(part_, spec.c_str()), 0);
  PART_close(part_);

  EXPECT_EQ(Folder(spec.c_str(), "MATERIALSXML/gold", "RT"), "<m/>");
  // in_session starts as true so that the false expected below must have been written by the call.
  bool exists = false, in_session = true;
  ASSERT_EQ(QAF_does_folder_exist(spec.c_str(), "materialsXML", &exists, &in_session), 0);
  EXPECT_TRUE(exists) << "a folder holds the folders named below it";
  EXPECT_FALSE(in_session);
  ASSERT_EQ(QAF_does_folder_exist(spec.c_str(), "materials", &exists, &in_session), 0);
  EXPECT_FALSE(exists) << "a name that only begins another's is no folder";
  int count = 0;
  char** names = nullptr;
  ASSERT_EQ(QAF_meta_ask_folders(spec.c_str(), &count, &names), 0);
  // Only the folder that was written is listed. Its parent "materialsXML" exists for the query
  // above but has no entry of its own.
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "materialsXML/gold");
  SM_free(names[0]);
  SM_free(names);

  // The refusal is the same for an existing folder and for a new one: without the part loaded,
  // both kinds of writing open fail.
  EXPECT_EQ(QAF_open_folder(spec.c_str(), "materialsXML/gold", "WT", &folder), QAF_ERR_READ_ONLY);
  EXPECT_EQ(QAF_open_folder(spec.c_str(), "materialsXML/new", "NT", &folder), QAF_ERR_READ_ONLY);
  EXPECT_EQ(QAF_delete_folder(spec.c_str(), "materialsXML/gold"), QAF_ERR_READ_ONLY);
  EXPECT_EQ(QAF_open_folder(spec.c_str(), "materialsXML/none", "RT", &folder), QAF_ERR_NO_FOLDER);
  EXPECT_EQ(QAF_open_folder(File("missing.prt").c_str(), "materialsXML/gold", "RT", &folder), QAF_ERR_NO_PART);
  ASSERT_EQ(QAF_open_folder(spec.c_str(), "materialsXML/gold", "RT", &folder), 0);
  // The open itself succeeds with "RT", so the refusal has to come from the write.
  EXPECT_EQ(QAF_write_data(folder, 1, "x"), QAF_ERR_READ_ONLY);
  QAF_close_folder(folder);

  // This switch and the checked-in file belong to the process, not to the fixture, so both are put
  // back at the end of the test.
  RTENV_set_qkmanager_active(true);
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/1234/A", spec.c_str()), 0);
  EXPECT_EQ(Folder("@DB/1234/A", "materialsXML/gold", "RT"), "<m/>");
  QKMGR_forget_database_files();
  RTENV_set_qkmanager_active(false);
}

// The file a part came from stays known through a save under a new name and a copy; a copy
// copies the file and tells its former name.
TEST_F(PartPrivateStorage, APartKeepsTheFileItCameFromThroughSaveAsAndCopy) {
  EXPECT_STREQ(PART_ask_original_filename(part_), File().c_str()) << "a part not yet saved: its file name";
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  ASSERT_EQ(PART_save_as(part_, File("second.prt").c_str()), 0);
  // Names move from storage.prt to second.prt and then third.prt. The current file name follows
  // each step, while the original stays storage.prt throughout.
  EXPECT_STREQ(PART_ask_original_filename(part_), File().c_str());
  EXPECT_TRUE(PART_is_part_loaded_tol(File("second.prt").c_str()));
  EXPECT_FALSE(PART_is_part_loaded_tol(File().c_str()));

  On(PART_post_copy_part_reason, [](int, const void* data, void* self) {
    static_cast<PartPrivateStorage*>(self)->seen_.push_back(
        static_cast<const PART_rename_data_s*>(data)->old_file_name);
  });
  ASSERT_EQ(PART_copy_part(part_, File("third.prt").c_str()), 0);
  EXPECT_STREQ(PART_ask_filename_of_part(part_), File("third.prt").c_str());
  EXPECT_TRUE(CFI_is_file(File("third.prt").c_str())) << "the copy is a file of its own";
  EXPECT_TRUE(CFI_is_file(File("second.prt").c_str()));
  // The notification tells the name held just before the copy, second.prt, and not the original
  // one.
  EXPECT_EQ(seen_, std::vector<std::string>{File("second.prt")});
  EXPECT_STREQ(PART_ask_original_filename(part_), File().c_str());
  EXPECT_EQ(PART_copy_part(part_, ""), PART_FILE_ERR_BAD_NAME);
}

// The save notification may change the storage before it is filed; the read notification sees
// what the file held; the file on disk can be read as a storage file; leaving the session is told.
TEST_F(PartPrivateStorage, NotificationsSeeTheStorageAsItIsFiledAndRead) {
  On(PART_save_extra_migration_data_reason, [](int, const void* data, void* self) {
    const auto* save = static_cast<const PART_extra_migration_save_s*>(data);
    char* name = CFI_ask_storage_name(save->storage);
    // The storage is written into a file that exists while the notification runs.
    static_cast<PartPrivateStorage*>(self)->seen_.push_back(std::string("save ") +
                                                            (CFI_is_file(name) ? "file" : "none"));
    SM_free(name);
    CFI_storage_t child = nullptr;
    // Runs inside PART_save, before the storage is filed, so the stream made here ends up in the
    // file. The callback closes the child it opened but not the storage it was handed.
    CFI_open_storage(save->storage, "MigrationReport", "N", &child);
    PutStream(child, "CMM_RT_DATA", "run time");
    CFI_close_storage(child);
  });
  On(PART_read_extra_migration_data_reason, [](int, const void* data, void* self) {
    const auto* read = static_cast<const PART_extra_migration_read_s*>(data);
    CFI_storage_t child = nullptr;
    CFI_open_storage(read->storage, "MigrationReport", "R", &child);
    static_cast<PartPrivateStorage*>(self)->seen_.push_back("read " + GetStream(child, "CMM_RT_DATA"));
    CFI_close_storage(child);
  });
  On(PART_delete_part_reason, [](int, const void* data, void* self) {
    static_cast<PartPrivateStorage*>(self)->seen_.push_back(
        "delete " + std::string(PART_ask_name(*static_cast<const tag_t*>(data))));
  });

  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  CFI_storage_t file = nullptr;
  // Reads the file while the part is still loaded. This fires no read notification, as the single
  // "read" entry at the end shows.
  ASSERT_EQ(CFI_open_storage_file(File().c_str(), "R", &file), 0);
  CFI_storage_t child = nullptr;
  ASSERT_EQ(CFI_open_storage(file, "MigrationReport", "R", &child), 0);
  EXPECT_EQ(GetStream(child, "CMM_RT_DATA"), "run time");
  CFI_close_storage(child);
  CFI_close_storage(file);
  EXPECT_EQ(CFI_open_storage_file(File().c_str(), "W", &file), CFI_ERR_STORAGE_BAD_MODE);
  EXPECT_EQ(CFI_open_storage_file(File("missing.prt").c_str(), "R", &file), CFI_ERR_NOT_FOUND);
  std::ofstream(File("plain.txt")) << "not a part";
  EXPECT_FALSE(CFI_is_storage_file(File("plain.txt").c_str()));
  // An existing file that is no storage file is reported as damaged, a missing one as not found.
  EXPECT_EQ(CFI_open_storage_file(File("plain.txt").c_str(), "R", &file), CFI_ERR_STORAGE_DAMAGED);

  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(File().c_str(), &reopened), 0);
  // One entry each for the save, the close and the reopen, in that order. The close can still ask
  // the part's name, and the reopen sees the stream that the save callback added.
  EXPECT_EQ(seen_, (std::vector<std::string>{"save file", "delete storage", "read run time"}));
}

// The save notification names the file the part had before the save ("" for one never named), and a
// part is never saved to the file of another loaded part.
TEST_F(PartPrivateStorage, ASaveTellsTheFormerNameAndKeepsToAFileOfItsOwn) {
  On(PART_save_extra_migration_data_reason, [](int, const void* data, void* self) {
    static_cast<PartPrivateStorage*>(self)->seen_.push_back(
        static_cast<const PART_extra_migration_save_s*>(data)->file_spec.str());
  });
  const tag_t fresh = PART_create("fresh", PART_UNITS_MM);
  ASSERT_EQ(PART_save(fresh, File("fresh.prt").c_str()), 0);
  ASSERT_EQ(PART_save(fresh, File("fresh.prt").c_str()), 0);
  // The first save finds the part unnamed and reports "", the second reports the name which the
  // first one gave it.
  EXPECT_EQ(seen_, (std::vector<std::string>{"", File("fresh.prt")}));

  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  const tag_t other = PART_create("other", PART_UNITS_MM);
  EXPECT_EQ(PART_save(other, File().c_str()), PART_FILE_ERR_BAD_NAME);
  EXPECT_EQ(PART_save(other, (dir_ / "." / "storage.prt").c_str()), PART_FILE_ERR_BAD_NAME) << "spelt otherwise";
  EXPECT_STREQ(PART_ask_filename_of_part(other), "") << "a refused save leaves the part unnamed";
  EXPECT_EQ(PART_save_as(fresh, File().c_str()), PART_FILE_ERR_BAD_NAME);
  EXPECT_STREQ(PART_ask_filename_of_part(fresh), File("fresh.prt").c_str());
}

TEST_F(PartPrivateStorage, ADamagedStorageSectionFailsTheOpen) {
  CFI_storage_t root = CFI_open_part_storage(part_, nullptr);
  PutStream(root, "Loose", "0123456789");
  CFI_close_storage(root);
  ASSERT_EQ(PART_save(part_, File().c_str()), 0);
  PART_close(part_);
  std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
  // Stream buffer iterators do not set the stream's end-of-file state, so the seekp below works
  // without a clear().
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  const size_t at = bytes.find("Loose");
  ASSERT_NE(at, std::string::npos);
  // The stream's length now runs past the section.
  f.seekp(static_cast<std::streamoff>(at + 5));
  f.put('\x7f');
  // Closing flushes the changed byte to disk before PART_open reads the file.
  f.close();
  tag_t reopened = NULL_TAG;
  EXPECT_EQ(PART_open(File().c_str(), &reopened), PART_FILE_ERR_CORRUPT);
  // part_ was closed earlier, so an empty list means that the failed open left no part behind.
  EXPECT_TRUE(PART_ask_parts().empty());
}

TEST(HostFileServices, TypesExtensionsAndNames) {
  struct Case {
    const char* spec;
    const char* base;
  };
  // Only the last extension goes, so "calc.tar.gz" gives "calc.tar". A dot in a directory name
  // does not count, and neither does one that starts the leaf, so "/a/.xlsx" stays whole.
  const Case cases[] = {{"/a/b.c/calc.xlsx", "/a/b.c/calc"},
                        {"/a/b.c/calc", "/a/b.c/calc"},
                        {"/a/.xlsx", "/a/.xlsx"},
                        {"calc.tar.gz", "calc.tar"}};
  for (const Case& c : cases) {
    std::string base;
    ASSERT_EQ(CFI_remove_extension(c.spec, &base), 0);
    EXPECT_EQ(base, c.base) << c.spec;
  }
  int type = 0;
  EXPECT_EQ(CFI_ask_type_from_full_extension("XLSX", &type), 0);
  EXPECT_EQ(type, 300);
  EXPECT_NE(CFI_ask_type_from_full_extension("unknown", &type), 0);
  // A failed lookup overwrites the 300 left by the call before it.
  EXPECT_EQ(type, -1);
  char* extension = nullptr;
  ASSERT_EQ(CFI_ask_full_extension(CFI_FILE_TYPE_WORKSHEET, &extension), 0);
  EXPECT_STREQ(extension, "mw");
  SM_free(extension);
  std::string spec;
  ASSERT_EQ(CFI_merge_filespec("/d", "kq1", CFI_FILE_TYPE_XML_DATA, &spec), 0);
  EXPECT_EQ(spec, "/d/kq1.xml");
  ASSERT_EQ(CFI_ask_type_from_full_extension("xml", &type), 0);
  EXPECT_EQ(type, 303) << "an XML file embedded by name keeps the type it always had";
  setenv("TMPDIR", "/some/where", 1);
  EXPECT_EQ(CFI_ask_temporary_directory(), "/some/where");
  unsetenv("TMPDIR");
  // The answer changes once the variable is gone, so the environment is read on each call and
  // "/tmp" is the fallback.
  EXPECT_EQ(CFI_ask_temporary_directory(), "/tmp");
}

}  // namespace
