// Tests of the host file layer, memory streams and the part-file common.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/foreign_file_types.h>
#include <kora/interop_host.h>
#include <kora/memstream.h>
#include <kora/part_file.h>
#include <kora/qkmgr_files.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test works in a directory of its own, named from the process id and the test name, so that
// test programs running side by side and tests within one run do not meet each other's files. What
// a test arms in the file layer is taken back in TearDown, before its directory is removed.
class CfiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("cfi_test_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs when a failed ASSERT has left the test body early. An armed write failure
    // or an offered name left over would otherwise reach the next test in the same process.
    CFI_fail_nth_write(0, 0);
    CFI__offer_unique_name(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(CfiTest, BinaryFileWritesReadsAndRepositions) {
  std::string path = Path("data.bin");
  int ch = 0;
  ASSERT_EQ(CFI_open(path.c_str(), CFI_MODE_WRITE, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, 0, &ch), 0);
  EXPECT_GT(ch, 0);
  ASSERT_EQ(CFI_WRITE_BYTES(ch, 6, "abcdef"), 0);
  int64_t pos = 0;
  EXPECT_EQ(CFI_get_position(ch, &pos), 0);
  EXPECT_EQ(pos, 6);
  ASSERT_EQ(CFI_close(ch, false), 0);

  ASSERT_EQ(CFI_open(path.c_str(), CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, 0, &ch), 0);
  int64_t size = 0;
  EXPECT_EQ(CFI_INQUIRE(ch, &size), 0);
  EXPECT_EQ(size, 6);
  // Positions count bytes from 0, so 2 passes over "ab" and the next three bytes are "cde". That
  // leaves the position at 5, with only the "f" unread.
  ASSERT_EQ(CFI_set_position(ch, 2), 0);
  char buf[16] = {};
  int64_t got = 0;
  EXPECT_EQ(CFI_READ_BYTES(ch, 3, buf, &got), 0);
  EXPECT_EQ(std::string(buf, 3), "cde");
  // Asking for more than is left delivers the rest and reports the end of the file.
  EXPECT_EQ(CFI_READ_BYTES(ch, 10, buf, &got), CFI_ERR_END_OF_FILE);
  // Six bytes less the five already passed leave one. The count and the buffer are filled although
  // the call returns an error code, so a caller that drops the data on a nonzero code would lose
  // the tail of the file.
  EXPECT_EQ(got, 1);
  EXPECT_EQ(buf[0], 'f');
  // A write on a channel opened for reading gives the same code as a channel already closed, as
  // the second close below shows. The code alone does not tell the two cases apart.
  EXPECT_EQ(CFI_WRITE_BYTES(ch, 1, "x"), CFI_ERR_BAD_CHANNEL);
  EXPECT_EQ(CFI_close(ch, false), 0);
  EXPECT_EQ(CFI_close(ch, false), CFI_ERR_BAD_CHANNEL);
}

TEST_F(CfiTest, OpenFailuresGiveTheirCodes) {
  int ch = 0;
  EXPECT_EQ(CFI_open(Path("missing").c_str(), CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, 0, &ch),
            CFI_ERR_NOT_FOUND);
  // Opening for writing creates the file but not the directories above it, and the missing
  // directory has a code different from that of a missing file.
  EXPECT_EQ(CFI_open(Path("nodir/x").c_str(), CFI_MODE_WRITE, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, 0, &ch),
            CFI_ERR_NO_DIRECTORY);
  EXPECT_EQ(CFI_open("", CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, 0, &ch), CFI_ERR_BAD_NAME);
  // A star is legal in a POSIX file name, so the refusal comes from the layer's own check of
  // characters and not from the system.
  EXPECT_EQ(CFI_open(Path("a*b").c_str(), CFI_MODE_WRITE, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, 0, &ch),
            CFI_ERR_BAD_NAME);
  // None of the failed opens touched the channel number. An open that succeeds gives a number
  // above 0, so 0 can stand for "no channel".
  EXPECT_EQ(ch, 0);
  // Interpreted as the negative host numbers.
  EXPECT_EQ(CFI_ERR_BASE - CFI_ERR_END_OF_FILE, -23);
  // Each code lies above CFI_ERR_BASE by its host number, so base minus code gives that number
  // negated: a code of base + 120 comes out as -120. Moving a code changes the number that callers
  // see.
  EXPECT_EQ(CFI_ERR_BASE - CFI_ERR_DISK_FULL, -120);
  EXPECT_EQ(CFI_ERR_BASE - CFI_ERR_NO_DIRECTORY, -42);
  EXPECT_EQ(CFI_ERR_BASE - CFI_ERR_LINE_TOO_LONG, -181);
  EXPECT_EQ(CFI_ERR_BASE - CFI_ERR_DECOMPRESSION, -59);
}

TEST_F(CfiTest, AbortedCloseDeletesAFileBeingWrittenButKeepsAnAppendedOne) {
  std::string path = Path("aborted");
  int ch = 0;
  ASSERT_EQ(CFI_open(path.c_str(), CFI_MODE_WRITE, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, 3, &ch), 0);
  CFI_write_line(ch, "x", 1);
  // The second argument marks the close as aborted. The close itself still succeeds with 0, and
  // the unfinished file is gone afterwards.
  EXPECT_EQ(CFI_close(ch, true), 0);
  // Starting from true makes the test fail if the query returns 0 without filling in its answer.
  bool exists = true;
  EXPECT_EQ(CFI_file_exists(path.c_str(), &exists), 0);
  EXPECT_FALSE(exists);

  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the append channel opens it.
  std::ofstream(path) << "kept\n";
  ASSERT_EQ(CFI_open(path.c_str(), CFI_MODE_APPEND, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, 3, &ch), 0);
  CFI_write_line(ch, "more", 4);
  // Aborting an append keeps the earlier contents and also the line just written; nothing is
  // rolled back. The line was passed as 4 characters and stands in the file as 5 bytes, because
  // CFI_write_line adds the newline itself.
  EXPECT_EQ(CFI_close(ch, true), 0);
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "kept\nmore\n");
}

TEST_F(CfiTest, TextLinesDropLineEndsSkipAByteOrderMarkAndRefuseOverlongLines) {
  std::string path = Path("text.txt");
  // Binary mode keeps the "\r\n" exactly as written. The literal is split after the mark because a
  // hex escape takes in every hex digit that follows, and the "f" of "first" is one.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF"
                                        << "first\r\n\nthird is long\nlast";
  int ch = 0;
  ASSERT_EQ(CFI_open(path.c_str(), CFI_MODE_READ, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_UTF8_SKIP, &ch), 0);
  // Eight bytes hold "first" and "last" but not the 13 characters of "third is long", which is
  // what brings out the overlong case.
  char line[8];
  int len = -1;
  EXPECT_EQ(CFI_read_line(ch, sizeof line, line, &len), 0);
  EXPECT_EQ(std::string(line, len), "first");
  EXPECT_EQ(CFI_read_line(ch, sizeof line, line, &len), 0);
  // An empty line is a successful read of length 0. A reading loop must therefore stop on the
  // returned code and not on the length.
  EXPECT_EQ(len, 0);
  EXPECT_EQ(CFI_read_line(ch, sizeof line, line, &len), CFI_ERR_LINE_TOO_LONG);
  // The overlong line is used up whole by the failed read, so this call starts at the following
  // line and not in the middle of the refused one. "last" has no newline after it and still reads
  // without error; the end is reported by the next call.
  EXPECT_EQ(CFI_read_line(ch, sizeof line, line, &len), 0);
  EXPECT_EQ(std::string(line, len), "last");
  EXPECT_EQ(CFI_read_line(ch, sizeof line, line, &len), CFI_ERR_END_OF_FILE);
  CFI_close(ch, false);
}

TEST_F(CfiTest, MemoryChannelsReadWriteAndAppendTheHoldersBuffer) {
  // The buffer is shared between this holder and the channels, so its contents outlive each close
  // and can be opened again in another mode.
  auto buf = std::make_shared<CFI_memory_t>();
  int w = 0;
  ASSERT_EQ(CFI_open_memory(buf, CFI_MODE_WRITE, &w), 0);
  CFI_WRITE_BYTES(w, 3, "abc");
  // Position 5 lies two bytes past the end of "abc". The write there fills the gap with zeros: 3
  // bytes, 2 zeros and the "z" make a size of 6.
  CFI_set_position(w, 5);
  CFI_WRITE_BYTES(w, 1, "z");
  CFI_close(w, false);
  // This has to be an ASSERT, since the lines below index up to element 5.
  ASSERT_EQ(buf->size(), 6u);
  EXPECT_EQ((*buf)[3], 0);
  EXPECT_EQ((*buf)[5], 'z');

  ASSERT_EQ(CFI_open_memory(buf, CFI_MODE_APPEND, &w), 0);
  // The append starts after the sixth byte, and "L" with its newline brings the size to 8.
  CFI_write_line(w, "L", 1);
  CFI_close(w, false);
  EXPECT_EQ(buf->size(), 8u);

  int r = 0;
  ASSERT_EQ(CFI_open_memory(buf, CFI_MODE_READ, &r), 0);
  char out[8];
  int64_t got = 0;
  EXPECT_EQ(CFI_READ_BYTES(r, 8, out, &got), 0);
  // The explicit length of 8 is needed because the text holds zeros; built from the bare literal,
  // the string would end at "abc".
  EXPECT_EQ(std::string(out, 8), std::string("abc\0\0zL\n", 8));
  // Reading exactly up to the end succeeds, as the call above did. Only a request with nothing
  // left to deliver reports the end.
  EXPECT_EQ(CFI_READ_BYTES(r, 1, out, &got), CFI_ERR_END_OF_FILE);
  CFI_close(r, false);
}

TEST_F(CfiTest, NthWriteFailsOnceWithTheChosenCode) {
  auto buf = std::make_shared<CFI_memory_t>();
  int w = 0;
  ASSERT_EQ(CFI_open_memory(buf, CFI_MODE_WRITE, &w), 0);
  // Writes are counted from here: "a" is the first, the line "b" the second and "c" the third. The
  // second fails with the given code, after which writing goes on as usual.
  CFI_fail_nth_write(2, CFI_ERR_DISK_FULL);
  EXPECT_EQ(CFI_WRITE_BYTES(w, 1, "a"), 0);
  EXPECT_EQ(CFI_write_line(w, "b", 1), CFI_ERR_DISK_FULL);
  EXPECT_EQ(CFI_WRITE_BYTES(w, 1, "c"), 0);
  // The failed write is counted too, and a line with its newline counts as one write. The buffer
  // holds "ac", so the failed write left neither its text nor its newline behind.
  EXPECT_EQ(CFI_ask_write_count(), 3);
  CFI_close(w, false);
  EXPECT_EQ(std::string(buf->begin(), buf->end()), "ac");
}

TEST_F(CfiTest, PermanentChannelsSurviveTheCloseOfTemporaryOnes) {
  auto buf = std::make_shared<CFI_memory_t>();
  int a = 0, b = 0;
  CFI_open_memory(buf, CFI_MODE_READ, &a);
  CFI_open_memory(buf, CFI_MODE_READ, &b);
  EXPECT_EQ(CFI_MARK_PERMANENT(a), 0);
  // This closes b and passes over a, which was marked. A permanent channel stays open until it is
  // closed by its own number, as the last line does.
  CFI_close_temporary_channels();
  EXPECT_TRUE(CFI_is_permanent(a));
  int64_t pos;
  EXPECT_EQ(CFI_get_position(b, &pos), CFI_ERR_BAD_CHANNEL);
  EXPECT_EQ(CFI_close(a, false), 0);
}

TEST_F(CfiTest, FileSpecificationsSplitMergeExpandAndCheckCharacters) {
  std::string dir, name, out;
  CFI_split_fspec("/a/b/c.k_b", &dir, &name);
  EXPECT_EQ(dir, "/a/b");
  EXPECT_EQ(name, "c.k_b");
  CFI_split_fspec("plain", &dir, &name);
  // Without a slash the whole specification is the name and the directory comes back empty,
  // replacing the "/a/b" left in the string by the call before.
  EXPECT_EQ(dir, "");
  EXPECT_EQ(CFI_merge_fspec("/tmp/", "x", &out), 0);
  EXPECT_EQ(out, "/tmp/x");
  EXPECT_EQ(CFI_merge_fspec("/tmp", "a?b", &out), CFI_ERR_BAD_NAME);
  // The call returns the previous setting. It is put back by hand below, because TearDown does not
  // restore it and later tests rely on bad characters being refused.
  bool was = CFI_set_char_checking(false);
  EXPECT_EQ(CFI_merge_fspec("/tmp", "a?b", &out), 0);
  CFI_set_char_checking(was);
  ::setenv("CFI_TEST_DIR", "/data", 1);
  // Both the braced and the plain form are expanded, and more than once in a text:
  // "${CFI_TEST_DIR}/x_$CFI_TEST_DIR" becomes "/data" + "/x_" + "/data".
  EXPECT_EQ(CFI_expand_fspec("${CFI_TEST_DIR}/x_$CFI_TEST_DIR", &out), 0);
  EXPECT_EQ(out, "/data/x_/data");
  EXPECT_EQ(CFI_expand_fspec(std::string(CFI_MAX_FSPEC + 1, 'a').c_str(), &out), CFI_ERR_NAME_TOO_LONG);
  std::string u1, u2;
  EXPECT_EQ(CFI_create_unique_filename(&u1), 0);
  EXPECT_EQ(CFI_create_unique_filename(&u2), 0);
  EXPECT_NE(u1, u2);
  EXPECT_EQ(u1.size(), 14u);
}

TEST_F(CfiTest, AUniqueNameNamesNothingInTheCurrentDirectory) {
  // The current directory belongs to the whole process. The guard notes the old one before
  // changing it and goes back at the end of the test body, which comes before TearDown deletes
  // dir_.
  struct InDirectory {
    explicit InDirectory(const std::filesystem::path& dir) : was(std::filesystem::current_path()) {
      std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(was); }
    std::filesystem::path was;
  } in(dir_);
  std::filesystem::create_directory("kqfolder");
  std::ofstream("kqfile") << "x";
  // A link whose target is missing still takes up its name, though a check that follows links
  // would find nothing there.
  std::filesystem::create_symlink("kqnothing", "kqdangling");
  // The first three offers are names already in use, as a directory, a file and a dangling link,
  // so the first name given out has to be the fourth.
  for (const char* taken : {"kqfolder", "kqfile", "kqdangling", "kqfree"}) CFI__offer_unique_name(taken);
  std::string name;
  EXPECT_EQ(CFI_create_unique_filename(&name), 0);
  EXPECT_EQ(name, "kqfree");
  EXPECT_EQ(CFI_create_unique_filename_nouser(&name), 0);
  // No file was made under "kqfree", yet the name is not handed out a second time.
  EXPECT_NE(name, "kqfree");
  // symlink_status does not follow links, so a dangling link would count as existing here; plain
  // exists on the name would miss it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name)));
}

TEST_F(CfiTest, DirectoryWalksGoByTypeInNameOrderAndDeletionRefusesRootsAndClimbs) {
  const std::filesystem::path sub = dir_ / "walk";
  std::filesystem::create_directories(sub / "inner.xml");  // a directory is never a file found
  for (const char* f : {"b.xml", "a.XML", "c.tif", "d.txt"}) std::ofstream(sub / f) << f;
  std::vector<std::string> found;
  // The lambda captures nothing, so that it can serve as a plain function pointer. The result
  // vector travels through the untyped data argument instead, and the walk hands it back with each
  // file.
  auto collect = [](const char* file, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(std::filesystem::path(file).filename().string());
    return 0;
  };
  EXPECT_EQ(DIR_walk_directory(sub.c_str(), 181, collect, &found), 0);
  EXPECT_EQ(found, (std::vector<std::string>{"a.XML", "b.xml"}));
  found.clear();
  EXPECT_EQ(DIR_walk_directory(sub.c_str(), 36, collect, &found), 0);
  EXPECT_EQ(found, std::vector<std::string>{"c.tif"});
  EXPECT_EQ(DIR_walk_directory((dir_ / "none").c_str(), 36, collect, &found), CFI_ERR_NOT_FOUND);

  for (const char* bad : {"", "/", "//", "walk/..", "."}) {
    EXPECT_EQ(CFI_delete_directory_recursively(bad), CFI_ERR_BAD_NAME) << '"' << bad << '"';
  }
  // The path starts inside the test's directory but climbs back to dir_ itself. The check below on
  // b.xml shows that the refusal comes before anything is deleted.
  EXPECT_EQ(CFI_delete_directory_recursively((sub / "..").c_str()), CFI_ERR_BAD_NAME);
  EXPECT_TRUE(std::filesystem::exists(sub / "b.xml"));
  // A plain file is answered as not found rather than deleted, so only a directory can be the
  // starting point.
  EXPECT_EQ(CFI_delete_directory_recursively((sub / "c.tif").c_str()), CFI_ERR_NOT_FOUND);
  EXPECT_EQ(CFI_delete_directory_recursively(sub.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(sub));
}

TEST(MemoryStreamTest, NamesResolveOnlyThroughTheRegistryOfLiveStreams) {
  auto s = Kora::System::MemoryStream::Create("line one\r\nrest");
  std::string name = s->Name();
  EXPECT_EQ(Kora::System::MEMSTREAM_find_by_name(name.c_str(), static_cast<int>(name.size())), s);
  EXPECT_EQ(Kora::System::MEMSTREAM_find_by_name("stream:zz", 9), nullptr);
  EXPECT_EQ(Kora::System::MEMSTREAM_find_by_name("stream:", 7), nullptr);
  EXPECT_EQ(Kora::System::MEMSTREAM_find_by_name("stream:1234", 11), nullptr);
  char line[64];
  int len = 0;
  EXPECT_EQ(s->ReadLine(line, sizeof line, &len), 0);
  // ReadLine keeps the line end in what it returns, unlike CFI_read_line, which drops it.
  EXPECT_EQ(std::string(line, len), "line one\r\n");
  // The address must be taken while the stream is alive. Once s is reset the lookup gives null,
  // which shows that the registry does not keep streams alive by itself.
  uint64_t address = s->Address();
  s.reset();
  EXPECT_EQ(Kora::System::MEMSTREAM_find(address), nullptr);
}

// The two file-type queries are one rule: foreign types first, then the extension, and a managed
// spec by the file data management holds under it.
TEST(PartFileTest, BothFileTypeQueriesAnswerEveryNameAlike) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cfi_types_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const char* leaf : {"held.prt", "held.jt"}) std::ofstream(dir / leaf) << "x";
  // The managed specifications carry no extension, so their type can only come from the file
  // checked in under them: held.prt makes 501 a part and held.jt makes 502 a JT file. 503 is added
  // without a file and is expected to answer as a part.
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/501/A", (dir / "held.prt").c_str()), 0);
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/502/A", (dir / "held.jt").c_str()), 0);
  QKMGR_add_database_file("@DB/503/A");
  QY_register_foreign_file_type("frn", 7, false);
  // Only an extension in the last path component counts, so "/d.prt/model" has type 0. An unknown
  // extension is also 0, with a successful return code.
  const struct {
    const char* spec;
    int type;
  } kCases[] = {{"/d/model.PRT", CFI_PART_FILE_TYPE},
                {"/d/view.bkm", CFI_FILE_TYPE_BOOKMARK},
                {"/d/colours.pal", CFI_FILE_TYPE_PALETTE},
                {"/d/model.jt", CFI_FILE_TYPE_JT},
                {"/d/model.frn", 7},
                {"/d.prt/model", 0},
                {"/d/model.unknown", 0},
                {"@DB/501/A", CFI_PART_FILE_TYPE},
                {"@DB/502/A", CFI_FILE_TYPE_JT},
                {"@DB/503/A", CFI_PART_FILE_TYPE}};
  for (const auto& c : kCases) {
    int type = -1;
    EXPECT_EQ(CFI_get_file_type(c.spec, &type), 0) << c.spec;
    EXPECT_EQ(type, c.type) << c.spec;
    EXPECT_EQ(CFI_get_file_type_(c.spec), c.type) << c.spec;
  }
  int type = -1;
  EXPECT_EQ(CFI_get_file_type("", &type), CFI_ERR_BAD_NAME);
  // The failed query still writes its output, turning the -1 into 0.
  EXPECT_EQ(type, 0);
  // These tests have no fixture, so the registered types and managed files must be cleared here or
  // later tests would see them.
  QY_clear_foreign_file_types();
  QKMGR_forget_database_files();
  std::filesystem::remove_all(dir);
}

TEST(PartFileTest, QyStreamsBecomeReadOnlyChannelsAndForeignTypesGoByExtension) {
  QY_register_foreign_file_type("FRN", 7, false);
  // The last argument decides the answer of QY_is_kernel_file_type: false for 7, true for 8. The
  // extension "FRN" registered above is found for "model.frn", so case does not matter.
  QY_register_foreign_file_type("kfx", 8, true);
  EXPECT_EQ(QY_ask_foreign_file_type("/d/model.frn"), 7);
  EXPECT_EQ(QY_ask_foreign_file_type("/d.frn/model"), 0);
  // Beside the foreign types the host knows its own part files.
  EXPECT_EQ(CFI_get_file_type_("/d/model.frn"), 7);
  EXPECT_EQ(CFI_get_file_type_("/d/model.PRT"), CFI_PART_FILE_TYPE);
  EXPECT_EQ(CFI_get_file_type_("/d.prt/model"), 0);
  EXPECT_FALSE(QY_is_kernel_file_type(7));
  EXPECT_TRUE(QY_is_kernel_file_type(8));
  auto stream = std::make_shared<Kora::QY::Stream>(std::vector<unsigned char>{'h', 'i'});
  int ch = 0;
  ASSERT_EQ(QY_stream_to_channel(stream, 7, &ch), 0);
  char two[2];
  int64_t got = 0;
  EXPECT_EQ(CFI_READ_BYTES(ch, 2, two, &got), 0);
  EXPECT_EQ(CFI_WRITE_BYTES(ch, 1, "x"), CFI_ERR_BAD_CHANNEL);
  EXPECT_EQ(QY_release_channel(ch), 0);
  QY_clear_foreign_file_types();
}

}  // namespace
