// Tests of the kernel file callbacks: registration, memory callbacks, the transmit header and
// preamble in part files, text and binary files, memory and QY streams, names and journals.
#include <gemkor/qw_session.h>
#include <kora/mach.h>
#include <kora/memstream.h>
#include <kora/rdebug.h>
#include <kora/threads.h>
#include <kora/timer.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "frustrum_fixture.h"

namespace frust_test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, named after the process id and the running test, so that test
// processes running side by side do not meet each other's files. WriteFile and ReadFile drive the
// callbacks in the order open, transfer, close, and hand back the statuses for the tests to
// compare.
class FrustrumFilesTest : public FrustrumTest {
 protected:
  void SetUp() override {
    // The base fixture goes first: it starts the callbacks and sets the header state to off and
    // the preamble to zeros. A test that wants a header in its files has to switch the state on
    // itself.
    FrustrumTest::SetUp();
    dir_ = fs::temp_directory_path() / ("frust_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Both threading settings are off for these tests, whatever the environment held before.
    Settings(false, false);
  }
  void TearDown() override {
    // The base fixture closes the part channel and stops the callbacks before the directory under
    // them is deleted.
    FrustrumTest::TearDown();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes `data` to a kernel file through the callbacks.
  int WriteFile(int guise, int format, const std::string& name, const std::string& data, const char* part2 = "") {
    int length = static_cast<int>(name.size());
    int p2 = static_cast<int>(std::strlen(part2));
    int indexed = 0, channel = 0, ifail = 0;
    // When the open fails, its status is returned at once and no close is sent, so the open
    // callback has to clean up after itself.
    QK_FFOPWR(&guise, &format, name.c_str(), &length, part2, &p2, &indexed, &channel, &ifail);
    if (ifail != 0) return ifail;
    int n = static_cast<int>(data.size());
    QK_FFWRIT(&guise, &channel, &n, data.data(), &ifail);
    // The close has a status of its own, so a successful close cannot hide a failed write; the
    // write's status wins when both fail.
    int close = 0, action = 1;
    QK_FFCLOS(&guise, &channel, &action, &close);
    return ifail != 0 ? ifail : close;
  }

  // Reads a kernel file with calls of at most `chunk` bytes; each call's result is kept.
  struct Read {
    // When this is not 0, nothing was read and no close was sent; `pieces` is then empty and
    // `last` still 0.
    int open = 0;
    std::vector<std::string> pieces;
    int last = 0;  // the status that ended the reading
  };
  Read ReadFile(int guise, int format, const std::string& name, int chunk = 4096, int skip = 1) {
    Read r;
    int length = static_cast<int>(name.size());
    int channel = 0;
    int64_t start = 0;
    QK_FFOPRD(&guise, &format, name.c_str(), &length, &skip, &channel, &start, &r.open);
    if (r.open != 0) return r;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    // The bound keeps a reader that does not report an end from hanging the test. Running into it
    // leaves `last` at 0, which differs from the kEndOfFile of a complete read.
    for (int i = 0; i < 100000; ++i) {
      int count = 0;
      QK_FFREAD(&guise, &channel, &chunk, nullptr, buffer.data(), &count, &r.last);
      // The end of the file arrives as a status in a call of its own, and whatever that call put
      // in the buffer is not kept.
      if (r.last != 0) break;
      r.pieces.emplace_back(buffer.data(), static_cast<size_t>(count));
    }
    int close = 0, action = 1;
    QK_FFCLOS(&guise, &channel, &action, &close);
    EXPECT_EQ(close, 0);
    return r;
  }
  static std::string Joined(const Read& r) {
    std::string s;
    for (auto& p : r.pieces) s += p;
    return s;
  }
  // The start callback takes the header's date from the host clock, 9 March 2024 here, and
  // places bare names in the test's directory.
  void RestartOnAFixedDate() {
    // The fixture has already started the callbacks, so they are stopped and started again here.
    // The defaults are reset and the variable is set before that start, because the start is when
    // the directory is taken up.
    FRUST__reset_naming_defaults();
    SetEnv("QKII_QKSOLIDS_TMP", dir_.c_str());
    int ifail = 0;
    QK_FSTOP(&ifail);
    std::tm noon{};
    // std::tm counts years from 1900 and months from 0, so 124, 2 and 9 stand for 9 March 2024.
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 9;
    // Noon keeps the time well clear of midnight, and -1 lets mktime work out daylight saving for
    // the local zone.
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    CLOCK_set_fake(0.0, 0.0, std::mktime(&noon));
    QK_FSTART(&ifail);
    // The system clocks can come back right after the start, since files written later still carry
    // the date taken there.
    CLOCK_use_system_clocks();
    // Bare names keep going to the test's directory after the variable is removed, and later tests
    // do not inherit it.
    SetEnv("QKII_QKSOLIDS_TMP", nullptr);
  }
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // The transmit header of a file written after RestartOnAFixedDate; `part2` as it stands in the
  // header, one field a line.
  static std::string ExpectedHeader(const std::string& format, const std::string& guise, const std::string& key,
                                    const std::string& file, const std::string& part2) {
    // The machine, user and system fields are asked from the running host, so the expected text
    // fits any machine; the model, node and system names are lowered, the machine and user names
    // are not. `part2` has to be empty or end in a line feed, because the PART3 line follows it
    // directly.
    return "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n"
           "**GEMKOR !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~0123456789*****************************\n"
           "**PART1;\nMC=" +
           MACH_ask_machine_name() + ";\nMC_MODEL=" + Lower(MACH_ask_machine()) +
           ";\nMC_ID=" + Lower(MACH_ask_nodename()) + ";\nOS=" + Lower(MACH_ask_os_name()) +
           ";\nOS_RELEASE=" + Lower(MACH_ask_os_version()) +
           ";\nFRU=torvan_qkii_v7.0;\nAPPL=pelorin;\nSITE=unknown;\nUSER=" + MACH_ask_username() +
           ";\nFORMAT=" + format + ";\nGUISE=" + guise + ";\nKEY=" + key + ";\nFILE=" + file +
           ";\nDATE=9-mar-2024;\n**PART2;\n" + part2 +
           "**PART3;\n"
           "**END_OF_HEADER*****************************************************************\n";
  }

  fs::path dir_;
};

TEST_F(FrustrumFilesTest, RegistrationHandsTheKernelBothTablesAndAQuarterOfTheBlockSize) {
  FRUST_register_callbacks();
  const QW_FRU_table_s& t = FRUST__callback_table();
  EXPECT_EQ(t.version, 1);
  // The table's members point to function pointers, so each check dereferences once to reach the
  // callback itself. An entry without a callback, such as empty1, still has a valid slot, and the
  // slot holds null.
  EXPECT_EQ(*t.fstart, &QK_FSTART);
  EXPECT_EQ(*t.fstop, &QK_FSTOP);
  EXPECT_EQ(*t.fmallo, &FMALLO);
  EXPECT_EQ(*t.ffoprd, &QK_FFOPRD);
  EXPECT_EQ(*t.ffopwr, &QK_FFOPWR);
  EXPECT_EQ(*t.ffclos, &QK_FFCLOS);
  EXPECT_EQ(*t.ffread, &QK_FFREAD);
  EXPECT_EQ(*t.ffwrit, &QK_FFWRIT);
  EXPECT_EQ(*t.ffseek, &FFSEEK);
  EXPECT_EQ(*t.gosgmt, &QK_GOSGMT);
  EXPECT_EQ(*t.empty1, nullptr);
  int status = -1;
  (*t.fgcrsu)(nullptr, &status);
  // The call starts from -1, so the 4 must have been stored by the function behind this entry.
  EXPECT_EQ(status, 4);
  int block = 0;
  QW_MEMORY_ask_block_size(&block);
  // A block of 65536 bytes, for example, would give 16384 - 32 = 16352.
  EXPECT_EQ(block, static_cast<int>(BSM_ask_block_size() / 4) - 32);
  EXPECT_TRUE(RDEBUG_is_token_registered("FRUST_DEBUG"));
  // The host reaches the preamble through what the library registered at load.
  uint32_t values[3] = {5, 6, 7};
  // The values go in through the host's function and come out through the library's, which shows
  // that both work on the same preamble.
  EXPECT_TRUE(PART_set_kernel_preamble(values));
  EXPECT_EQ(FRUST_get_preamble()[1], 6u);
}

TEST_F(FrustrumFilesTest, MemoryCallbacksChooseTheirAreaBySizeAndRenderingPool) {
  // The size is decisive first: 1024 bytes still go to area 2 and 1025 do not. The rendering pool
  // matters just for the larger blocks, moving them from area 1 to area 0, while 16 bytes stay in
  // area 2 with the pool on.
  struct Case {
    int bytes;
    bool rendering;
    int area;
  } cases[] = {{1024, false, 2}, {1025, false, 1}, {1025, true, 0}, {16, true, 2}};
  for (const Case& c : cases) {
    FMALLO_set_rend_pool(c.rendering);
    int n = c.bytes, ifail = -1;
    char* memory = nullptr;
    FMALLO(&n, &memory, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(SM_ask_area_of_block(memory), FRUST__memory_area(c.area)) << c.bytes;
    // The block is given back with the same size it was asked for.
    FMFREE(&n, &memory, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  // The pool choice outlives the calls, so it is put back for whatever runs next.
  FMALLO_set_rend_pool(false);
  char not_ours[8];
  // An address on the stack belongs to none of the areas; freeing it has to be refused and
  // recorded as an error.
  char* bad = not_ours;
  int n = 8, ifail = 0;
  FMFREE(&n, &bad, &ifail);
  EXPECT_EQ(ifail, kFailure);
  EXPECT_TRUE(FRUST_has_error());
}

// Part-2 texts one character apart give headers of both parities: an odd one is padded by a
// "+", and an odd piece ends in a "0".
TEST_F(FrustrumFilesTest, PartFilePieceCarriesTheHeaderAPlusAndTheParityZero) {
  RestartOnAFixedDate();
  FRUST_set_header_write_state(true);
  std::string data = "odd!!";  // 5 bytes
  // The header's length depends on the host's names and the directory's path, so it is not known
  // beforehand which of the two texts gives the odd one. The test notes the parities it met and
  // requires both at the end.
  bool padded[2] = {false, false};
  for (const char* part2 : {"APPL=x;SITE=y;", "APPL=xy;SITE=y;"}) {
    SCOPED_TRACE(part2);
    Result r = SavePiece(data, false, 4, 10000, part2);
    ASSERT_TRUE(r.ok());
    std::string fields = part2;
    // The header puts a line feed after each field, so "APPL=x;SITE=y;" becomes
    // "APPL=x;\nSITE=y;\n". The first and last semicolons are the only two in these texts.
    fields.replace(fields.find(';'), 1, ";\n");
    fields.replace(fields.rfind(';'), 1, ";\n");
    std::string header = ExpectedHeader("binary", "transmit", "piece", Path("piece.k_b"), fields);
    padded[header.size() % 2] = true;
    // The "+" counts as part of the header, so the first preamble value is even in both rounds.
    if (header.size() % 2 == 1) header += "+";
    const uint32_t* pre = FRUST_get_preamble();
    EXPECT_EQ(pre[0], header.size());
    EXPECT_EQ(pre[1], data.size());
    // With an even header the parity of the piece is that of its data. A header of 700 bytes and 5
    // bytes of data make 705, so one "0" brings the file to 706, while the second preamble value
    // stays 5.
    std::string expected = header + data + ((header.size() + data.size()) % 2 ? "0" : "");
    EXPECT_EQ(PartBytes(), expected);
    EXPECT_EQ(PartBytes().size() % 2, 0u);

    std::string back;
    EXPECT_EQ(LoadPiece(&back), 0);
    EXPECT_EQ(back, data);
    // Without a preamble the header, with its "+", is measured from the data themselves.
    uint32_t none[3] = {0, 0, 0};
    // LoadPiece leaves the preamble alone, so these zeros are still in force when it opens the
    // piece. The parity zero is cut off the part file below, so that the file ends exactly where
    // the data do.
    FRUST_set_preamble(none);
    *part_ = CFI_memory_t(expected.begin(), expected.end() - ((header.size() + data.size()) % 2));
    EXPECT_EQ(LoadPiece(&back), 0);
    EXPECT_EQ(back, data);
  }
  EXPECT_TRUE(padded[0] && padded[1]);
}

TEST_F(FrustrumFilesTest, WithoutTheHeaderStateAPieceStartsAtZeroAndAMeshOnlySetsTheThirdValue) {
  // Four bytes are already even, so no zero is added and the part file holds the data alone.
  ASSERT_TRUE(SavePiece("abcd", false).ok());
  EXPECT_EQ(FRUST_get_preamble()[0], 0u);
  EXPECT_EQ(FRUST_get_preamble()[1], 4u);
  EXPECT_EQ(PartBytes(), "abcd");

  FRUST_set_header_write_state(true);
  // Guise 11 gets no header although the state is now on, and the length of its data goes into the
  // third value.
  ASSERT_TRUE(SavePiece("mesh", false, 11).ok());
  EXPECT_EQ(PartBytes(), "mesh");
  const uint32_t* pre = FRUST_get_preamble();
  EXPECT_EQ(pre[0], 0u);
  EXPECT_EQ(pre[1], 4u);
  EXPECT_EQ(pre[2], 4u);
  std::string back;
  // The count is compared before and after the load: a load that has ended, here with success,
  // must not remain counted as in progress.
  EXPECT_EQ(PART_ask_gemkor_mesh_loads_in_progress(), 0);
  EXPECT_EQ(LoadPiece(&back, 11), 0);
  EXPECT_EQ(back, "mesh");
  // The name kept for the mesh is the key that SavePiece and LoadPiece pass to the open callbacks.
  EXPECT_EQ(PART_ask_last_gemkor_mesh_name(), "piece");
  EXPECT_EQ(PART_ask_gemkor_mesh_loads_in_progress(), 0);
}

TEST_F(FrustrumFilesTest, SeekInAPartFileGoesFromTheStartOfItsBody) {
  // The piece sits after other data of the part file.
  *part_ = CFI_memory_t{'X', 'Y', 'Z'};
  // Append mode puts the piece behind the three bytes already there, so its body starts at offset
  // 3.
  OpenPartChannel(CFI_MODE_APPEND);
  int guise = 4, format = 1, length = 5, p2 = 0, indexed = 0, channel = 0, ifail = 0;
  QK_FFOPWR(&guise, &format, "piece", &length, "", &p2, &indexed, &channel, &ifail);
  ASSERT_EQ(ifail, 0);
  int n = 10;
  QK_FFWRIT(&guise, &channel, &n, "0123456789", &ifail);
  int action = 1;
  QK_FFCLOS(&guise, &channel, &action, &ifail);
  ASSERT_EQ(ifail, 0);
  OpenPartChannel(CFI_MODE_READ);
  // The open callback takes the piece from the channel's current position, so the channel has to
  // be placed on it first; that position comes back in `start`.
  CFI_set_position(part_channel_, 3);
  int skip = 1;
  int64_t start = 0;
  QK_FFOPRD(&guise, &format, "piece", &length, &skip, &channel, &start, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(start, 3);
  // Offset 6 counts from the body, which is byte 3 + 6 = 9 of the part file, the character "6".
  EXPECT_EQ(FFSEEK(guise, channel, 0, 6), 0);
  char buf[16];
  int max = 16, count = 0;
  QK_FFREAD(&guise, &channel, &max, nullptr, buf, &count, &ifail);
  // A call that asks for 16 bytes when 4 are left gives those 4 with status 0; a short read is not
  // an error.
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(std::string(buf, count), "6789");
  QK_FFCLOS(&guise, &channel, &action, &ifail);
  // Guise 13 was not opened by this test, and closing it still answers 0.
  int thirteen = 13;
  QK_FFCLOS(&thirteen, &channel, &action, &ifail);
  EXPECT_EQ(ifail, 0);
}

TEST_F(FrustrumFilesTest, TextFilesKeepTheirLinesAndSkipTheHeader) {
  RestartOnAFixedDate();
  FRUST_set_header_write_state(true);
  std::string name = Path("model");
  std::string text = "first line\n\nthird;\nlast without end";
  ASSERT_EQ(WriteFile(4, kFormatText, name, text), 0);
  std::ifstream in(name + ".k_t");
  std::string file((std::istreambuf_iterator<char>(in)), {});
  // The last line had no line feed and is given one in the file. The text header carries no "+",
  // its KEY is the bare name and its FILE the full path with the extension.
  EXPECT_EQ(file, ExpectedHeader("text", "transmit", "model", name + ".k_t", "") + text + "\n");
  Read r = ReadFile(4, kFormatText, name, 7);
  EXPECT_EQ(r.last, kEndOfFile);
  EXPECT_EQ(Joined(r), text + "\n");
  // With calls of 7 bytes the line "first line" is spread over several calls, and the first one
  // gives its first 7 characters.
  EXPECT_EQ(r.pieces[0], "first l");

  // A file that does not begin with the header is read from its first line; in guise 5 each
  // call gives one line and an empty line reads as the end of the file.
  std::ofstream(Path("plain.xmo_txt")) << "one\n\ntwo\n";
  Read g5 = ReadFile(5, kFormatText, Path("plain"), 100);
  // The first call gives "one\n"; the second meets the empty line and answers kEndOfFile, so "two"
  // is not reached.
  ASSERT_EQ(g5.pieces.size(), 1u);
  EXPECT_EQ(g5.pieces[0], "one\n");
  EXPECT_EQ(g5.last, kEndOfFile);
  std::ofstream(Path("empty_first.xmo_txt")) << "\nmore\n";
  EXPECT_EQ(ReadFile(5, kFormatText, Path("empty_first")).last, kEndOfFile);
  EXPECT_TRUE(ReadFile(5, kFormatText, Path("empty_first")).pieces.empty());
  std::ofstream(Path("plain.k_t")) << "one\n\ntwo\n";
  // Guise 4 reads the same text to its real end, with the empty line as ordinary data.
  Read g4 = ReadFile(4, kFormatText, Path("plain"), 100);
  EXPECT_EQ(Joined(g4), "one\n\ntwo\n");

  // A line longer than a reader takes (3567 characters) cannot be written, also as the last
  // line without its line feed.
  for (const std::string& too_long :
       {std::string(3568, 'a') + "\n", std::string(3569, 'a') + "\n", "short\n" + std::string(3568, 'a')}) {
    // The stored code is cleared before each write, so the code compared below must come from that
    // write.
    FRUST_reset_last_cfi_error();
    EXPECT_EQ(WriteFile(4, kFormatText, Path("long"), too_long), kWriteFailure) << too_long.size();
    EXPECT_EQ(FRUST_ask_last_cfi_error(), kCodeLineTooLong);
  }
  // 3567 characters and the line feed are the longest line that passes, one character less than
  // the shortest one refused above.
  EXPECT_EQ(WriteFile(4, kFormatText, Path("fits"), std::string(3567, 'a') + "\n"), 0);
  EXPECT_EQ(Joined(ReadFile(4, kFormatText, Path("fits"))), std::string(3567, 'a') + "\n");
}

TEST_F(FrustrumFilesTest, BinaryFilesSkipTheHeaderAndFailuresGiveTheirStatus) {
  FRUST_set_header_write_state(true);
  std::string data(70000, '\0');
  // Since 7 is odd, i * 7 runs through all 256 byte values in every 256 bytes, zero and line feed
  // included, so a reader that treated one of them specially would be noticed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  ASSERT_EQ(WriteFile(8, kFormatBinary, Path("part"), data), 0);
  EXPECT_TRUE(fs::exists(Path("part.p_b")));
  // Calls of 40000 bytes make the 70000 bytes arrive in more than one piece.
  EXPECT_EQ(Joined(ReadFile(8, kFormatBinary, Path("part"), 40000)), data);
  // A header longer than 2048 bytes (a file specification of 2000 characters) is skipped too.
  fs::path deep = dir_;
  // Ten nested directories, "a" to "j", of 200 characters each make the path long while each
  // single name stays within the usual limit of 255.
  for (char c = 'a'; c < 'k'; ++c) deep /= std::string(200, c);
  fs::create_directories(deep);
  ASSERT_EQ(WriteFile(8, kFormatBinary, (deep / "part").string(), "DATA"), 0);
  // The data are 4 bytes long, so nearly all of this size is header; the check makes sure the long
  // header really came about.
  ASSERT_GT(fs::file_size((deep / "part.p_b").string()), 2048u);
  EXPECT_EQ(Joined(ReadFile(8, kFormatBinary, (deep / "part").string())), "DATA");

  // A missing file and a missing directory give different statuses, and the second also leaves its
  // own code behind.
  EXPECT_EQ(ReadFile(8, kFormatBinary, Path("missing")).open, kNotFound);
  EXPECT_EQ(ReadFile(8, kFormatBinary, Path("nodir/x")).open, kOpenFailure);
  EXPECT_EQ(FRUST_ask_last_cfi_error(), kCodeNoDirectory);
  EXPECT_EQ(WriteFile(8, kFormatBinary, Path("bad*name"), "x"), kBadName);
  EXPECT_EQ(WriteFile(7, kFormatBinary, Path("no_guise_name"), "x"), kFailure);
  // The data are large so that the seventh write is reached, and it falls in the body: the message
  // comes from the write callback, not from the writing of the header.
  CFI_fail_nth_write(7, CFI_ERR_DISK_FULL);
  SYSLOG_clear();
  EXPECT_EQ(WriteFile(8, kFormatBinary, Path("full"), data), kDiskFull);
  EXPECT_NE(SYSLOG_ask_contents().find("FFWRIT_BIN: returning 11 for ier -120\n"), std::string::npos);
  // The second write still belongs to the header, so this time the open callback fails and
  // WriteFile returns without closing.
  CFI_fail_nth_write(2, CFI_ERR_IO);
  EXPECT_EQ(WriteFile(8, kFormatBinary, Path("header"), data), kFailure);
  EXPECT_NE(SYSLOG_ask_contents().find("protected_ffopwr: Error occurred writing header\n"), std::string::npos);
  // No channel may be left by any of the failures above, including the header failure, after which
  // no close callback was called.
  EXPECT_EQ(CFI_ask_open_channel_count(), 0);
}

TEST_F(FrustrumFilesTest, FileNamesGetTheirGuisesExtensionAndDirectory) {
  FRUST__reset_naming_defaults();
  SetEnv("QKII_QKSOLIDS_TMP", dir_.c_str());
  std::string schema_dir = Path("schema");
  fs::create_directories(schema_dir);
  // The search path is a list separated by semicolons. Just the middle directory exists, so the
  // schema is expected there and the missing ones are passed over.
  std::string schema_path = Path("missing") + ";" + schema_dir + ";" + Path("gone");
  SetEnv("QKII_SCHEMA", schema_path.c_str());
  int ifail = 0;
  QK_FSTOP(&ifail);
  QK_FSTART(&ifail);
  SetEnv("QKII_QKSOLIDS_TMP", nullptr);
  SetEnv("QKII_SCHEMA", nullptr);
  // The cases cover these rules: an extension already present is kept even if the format differs;
  // in a memory stream context guise 4 gets no extension, while guise 3 still does; guise 10 is
  // .xml in both formats; a schema's file name is lowered but its simple name keeps its case; an
  // absolute path is not moved to the default directory.
  struct Case {
    int guise;
    int format;
    const char* name;
    int context;
    std::string fspec;
    const char* simple;
    int status;
  } cases[] = {
      {4, 1, "body", 0, Path("body.k_b"), "body", 0},
      {4, 2, "body.k_b", 0, Path("body.k_b"), "body", 0},
      {4, 1, "body", VKIERR_MEMORY_STREAM, Path("body"), "body", 0},
      {3, 2, "j", VKIERR_MEMORY_STREAM, Path("j.jnl_txt"), "j", 0},
      {10, 1, "report", 0, Path("report.xml"), "report", 0},
      {10, 2, "report", 0, Path("report.xml"), "report", 0},
      {6, 2, "MySchema", 0, schema_dir + "/myschema.sch_txt", "MySchema", 0},
      {9, 1, "/abs/d", 0, "/abs/d.d_b", "d", 0},
      {2, 1, "snap", 0, Path("snap.snp_bin"), "snap", 0},
      {7, 1, "x", 0, "", "", kFailure},
      {4, 3, "x", 0, "", "", kFailure},
      {4, 1, "", 0, "", "", kBadName},
      {4, 1, "a|b", 0, "", "", kBadName},
  };
  for (const Case& c : cases) {
    vkierr.context = c.context;
    char fspec[FRUST_FSPEC_BUFFER], simple[FRUST_FSPEC_BUFFER];
    int length = static_cast<int>(std::strlen(c.name));
    FFNAME(&c.guise, &c.format, c.name, &length, fspec, simple, &ifail);
    EXPECT_EQ(ifail, c.status) << c.guise << " " << c.name;
    // The names are compared just for accepted input; nothing is expected of the buffers after a
    // failure.
    if (c.status != 0) continue;
    EXPECT_EQ(std::string(fspec), c.fspec) << c.guise << " " << c.name;
    EXPECT_EQ(std::string(simple), c.simple);
  }
  vkierr.context = 0;
  std::string too_long(FRUST_MAX_FSPEC - 2, 'n');
  // The length passed is FRUST_MAX_FSPEC - 2, which would fit by itself. The four characters of
  // ".k_b" take it two over the limit, so the check has to count the extension.
  int guise = 4, format = 1, length = static_cast<int>(too_long.size());
  char fspec[FRUST_FSPEC_BUFFER], simple[FRUST_FSPEC_BUFFER];
  FFNAME(&guise, &format, ("/" + too_long).c_str(), &length, fspec, simple, &ifail);
  EXPECT_EQ(ifail, kBadName);

  FUNAME(&guise, &format, fspec, simple, &ifail);
  ASSERT_EQ(ifail, 0);
  // The made name lies in the default directory and has the extension of its guise and format, but
  // no file is created under it. Searching with rfind from position 0 tests for a prefix.
  std::string unique = fspec;
  EXPECT_EQ(unique.rfind(dir_.string() + "/", 0), 0u);
  EXPECT_EQ(unique.substr(unique.size() - 4), ".k_b");
  EXPECT_FALSE(fs::exists(unique));
}

TEST_F(FrustrumFilesTest, JournalNamesReportExistingAndBadNames) {
  FRUST__reset_naming_defaults();
  SetEnv("QKII_QKSOLIDS_TMP", dir_.c_str());
  int ifail = 0;
  QK_FSTOP(&ifail);
  QK_FSTART(&ifail);
  SetEnv("QKII_QKSOLIDS_TMP", nullptr);
  char fspec[FRUST_FSPEC_BUFFER];
  int type = 0;
  qxjnam("session", fspec, &type, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(type, 2060);
  EXPECT_EQ(std::string(fspec), Path("session.jnl_txt"));
  // The same name is asked for again, now with a file under it; the answer changes from 0 to 1000
  // and the context names the journal.
  std::ofstream(Path("session.jnl_txt")) << "x";
  qxjnam("session", fspec, &type, &ifail);
  EXPECT_EQ(ifail, 1000);
  EXPECT_EQ(vkierr.context, VKIERR_JOURNAL_NAME);
  // The context is cleared so that the next check shows that the bad name sets it too.
  vkierr.context = 0;
  qxjnam("bad?name", fspec, &type, &ifail);
  EXPECT_EQ(ifail, 561);
  EXPECT_EQ(vkierr.context, VKIERR_JOURNAL_NAME);
  vkierr.context = 0;
  // Without a name the callback makes one itself, beginning with "kq" and without an extension.
  qxjnam(nullptr, fspec, &type, &ifail);
  EXPECT_EQ(ifail, 0);
  std::string made = fspec;
  EXPECT_EQ(made.rfind(dir_.string() + "/kq", 0), 0u);
  // The whole path is searched, so this also relies on the directory's path having no dot in it.
  EXPECT_EQ(made.find('.'), std::string::npos);
}

// The start callback reports the overlong path as an internal error, records it with the
// frustrum error store and still succeeds, without a schema search path.
TEST_F(FrustrumFilesTest, OverlongSchemaPathIsAnInternalErrorOfTheStartCallback) {
  FRUST__reset_naming_defaults();
  // One character over the limit is enough to have the path refused.
  std::string huge(FRUST_MAX_FSPEC + 1, 's');
  SetEnv("QKII_SCHEMA", huge.c_str());
  SYSLOG_clear();
  // Starting from -1 shows that the callbacks store a status; the start answers 0 although an
  // error is recorded.
  int ifail = -1;
  QK_FSTOP(&ifail);
  QK_FSTART(&ifail);
  SetEnv("QKII_SCHEMA", nullptr);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(FRUST__schema_path(), "");
  EXPECT_NE(SYSLOG_ask_contents().find("QKII_SCHEMA is " + huge + "\n"), std::string::npos);
  auto error = FRUST_ask_error();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->askCode(), ERROR_CODE_INTERNAL);
  EXPECT_NE(error->askMessage().find("QKII_SCHEMA is more than 3468 characters long"), std::string::npos);
  FRUST_clear_error();
}

TEST_F(FrustrumFilesTest, MemoryStreamsAreFoundOnlyThroughTheRegistry) {
  // With this context the open callback takes the name as that of a stream and not of a file.
  vkierr.context = VKIERR_MEMORY_STREAM;
  std::string header;
  for (int n = 1; n <= 6; ++n) header += FRUST__header_entry(n).text;
  auto stream = Kora::System::MemoryStream::Create(header + "stream data");
  Read r = ReadFile(4, kFormatBinary, stream->Name(), 4);
  EXPECT_EQ(r.open, 0);
  // The header is put together from the library's own six entries and is skipped on reading. In
  // calls of 4 bytes the 11 that remain arrive as 4, 4 and 3.
  EXPECT_EQ(Joined(r), "stream data");
  EXPECT_EQ(r.last, kEndOfFile);
  // A stream without a header is read from its start.
  auto plain = Kora::System::MemoryStream::Create("no header here\nsecond\n");
  EXPECT_EQ(Joined(ReadFile(4, kFormatBinary, plain->Name())), "no header here\nsecond\n");
  // An address that names no live stream is not followed.
  std::string gone = plain->Name();
  plain.reset();
  EXPECT_EQ(ReadFile(4, kFormatBinary, gone).open, kNotFound);
  // The first name is a proper hexadecimal number without a stream behind it, the second is no
  // number at all; both answer kNotFound.
  EXPECT_EQ(ReadFile(4, kFormatBinary, "stream:deadbeef").open, kNotFound);
  EXPECT_EQ(ReadFile(4, kFormatBinary, "stream:not-hex").open, kNotFound);
}

TEST_F(FrustrumFilesTest, ForeignFilesAreReadFromTheCurrentQyStream) {
  QY_register_foreign_file_type("frn", 41, false);
  SYSLOG_clear();
  // The file type is registered but there is no current stream yet, so the open fails and the log
  // says why.
  EXPECT_EQ(ReadFile(4, kFormatBinary, Path("model.frn"), 100, 2).open, kFailure);
  EXPECT_NE(SYSLOG_ask_contents().find("protected_ffoprd: current QY stream is NULL\n"), std::string::npos);
  auto stream = std::make_shared<Kora::QY::Stream>(std::vector<unsigned char>{'q', 'y', '!'});
  QY_set_current_stream(stream);
  Read r = ReadFile(4, kFormatBinary, Path("model.frn"), 100, 2);
  EXPECT_EQ(Joined(r), "qy!");
  // Closing the kernel file leaves the stream open for its owner.
  EXPECT_FALSE(stream->IsClosed());
  QY_set_current_stream(nullptr);
  // The stream is looked up at each open: once the current one is taken away, the same name fails
  // again.
  Read again = ReadFile(4, kFormatBinary, Path("model.frn"), 100, 2);
  EXPECT_EQ(again.open, kFailure);
  // The fixture does not undo the registration, so the test does.
  QY_clear_foreign_file_types();
}

TEST_F(FrustrumFilesTest, AFailingCallbackRecordsTheErrorAndRestoresTheThreadState) {
  namespace T = Kora::System::Threading;
  // A piece without preamble and without header cannot be measured: an internal error.
  *part_ = CFI_memory_t{'n', 'o', ' ', 'h', 'e', 'a', 'd', 'e', 'r'};
  std::string back;
  T::ThreadId main = T::AskLogicalMainThread();
  // The load runs on another thread so that a callback which changed the logical main thread and
  // left it so on failure would be caught by the comparison at the end.
  std::thread worker([&] { EXPECT_EQ(LoadPiece(&back), kFailure); });
  worker.join();
  // The error was recorded on the worker and is read here on the test's own thread, so the store
  // is not kept per thread.
  EXPECT_TRUE(FRUST_has_error());
  auto error = FRUST_ask_error();
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->askMessage().find("There is something wrong with the Gemkor header."), std::string::npos);
  EXPECT_FALSE(FRUST_ask_status());
  EXPECT_EQ(T::AskLogicalMainThread(), main);
}

TEST_F(FrustrumFilesTest, IndexedIoGoesThroughATemporaryFile) {
  const QW_INDEXIO_table_s& io = FRUST__indexio_table();
  Kora::Part::GemkorIndexedIOContext w;
  w.guise = 8;
  w.format = kFormatBinary;
  w.use_temp_file = true;
  w.temp_file_name = Path("indexed.tmp");
  std::string name = Path("indexed");
  ASSERT_EQ(io.open_write(&w, name.c_str(), static_cast<int>(name.size())), 0);
  ASSERT_EQ(io.write(&w, 10, "0123456789"), 0);
  // Going back to offset 2 and writing "ab" replaces "23", so the ten bytes become "01ab456789"
  // and their number does not change.
  ASSERT_EQ(io.seek(&w, 2), 0);
  ASSERT_EQ(io.write(&w, 2, "ab"), 0);
  ASSERT_EQ(io.close(&w, 1), 0);
  std::ifstream in(name + ".p_b", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "01ab456789");

  Kora::Part::GemkorIndexedIOContext r;
  r.guise = 8;
  r.format = kFormatBinary;
  r.use_temp_file = true;
  r.temp_file_name = Path("indexed.rtmp");
  ASSERT_EQ(io.open_read(&r, name.c_str(), static_cast<int>(name.size())), 0);
  // The temporary file is ready as soon as the open returns, so the seek below needs no read
  // before it.
  EXPECT_TRUE(r.temp_file_ready);
  ASSERT_EQ(io.seek(&r, 6), 0);
  char buf[8];
  int64_t got = 0;
  // From offset 6 there are 4 of the 10 bytes left; a request for 8 gives those 4 with status 0.
  EXPECT_EQ(io.read(&r, 8, buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "6789");
  EXPECT_EQ(io.close(&r, 1), 0);
  // Opening by a wide name is refused.
  EXPECT_EQ(io.open_read_wide(&r, L"x", 1), kFailure);
  EXPECT_EQ(CFI_ask_open_channel_count(), 0);

  // The context that wrote the file reads it back and closes without copying anything into it.
  ASSERT_EQ(io.open_read(&w, name.c_str(), static_cast<int>(name.size())), 0);
  EXPECT_EQ(io.read(&w, 8, buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "01ab4567");
  EXPECT_EQ(io.close(&w, 1), 0);
  std::ifstream again(name + ".p_b", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "01ab456789");
  EXPECT_EQ(CFI_ask_open_channel_count(), 0);
}

// Failures of the temporary file answer as those of the kernel file would and are recorded.
TEST_F(FrustrumFilesTest, IndexedTemporaryFileFailuresAnswerAsTheKernelFileWould) {
  const QW_INDEXIO_table_s& io = FRUST__indexio_table();
  std::string name = Path("indexed");
  // A full disk keeps a status of its own, while another write error becomes the general write
  // failure. `recorded` is the code expected from the last-error store.
  struct Case {
    int cfi_code;
    int status;
    int recorded;
  } cases[] = {{CFI_ERR_DISK_FULL, kDiskFull, kCodeDiskFull}, {CFI_ERR_IO, kWriteFailure, -12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfi_code);
    Kora::Part::GemkorIndexedIOContext w;
    w.guise = 8;
    w.format = kFormatBinary;
    w.use_temp_file = true;
    w.temp_file_name = Path("indexed.tmp");
    ASSERT_EQ(io.open_write(&w, name.c_str(), static_cast<int>(name.size())), 0);
    FRUST_reset_last_cfi_error();
    // The failure is armed after the open, so that the first write counted is the one of the four
    // data bytes.
    CFI_fail_nth_write(1, c.cfi_code);
    EXPECT_EQ(io.write(&w, 4, "data"), c.status);
    // It is disarmed before the close, which has to succeed even after a failed write.
    CFI_fail_nth_write(0, 0);
    EXPECT_EQ(FRUST_ask_last_cfi_error(), c.recorded);
    EXPECT_EQ(io.close(&w, 2), 0);
  }
  EXPECT_EQ(CFI_ask_open_channel_count(), 0);
}

// An indexed open whose temporary file cannot be made fails and leaves the kernel file closed
// (a file being written is abandoned), so the guise opens again afterwards.
TEST_F(FrustrumFilesTest, IndexedOpenWithoutItsTemporaryFileLeavesNothingOpen) {
  const QW_INDEXIO_table_s& io = FRUST__indexio_table();
  std::string name = Path("indexed");
  // The read round needs an existing kernel file, so that the temporary file is the one thing that
  // can fail.
  ASSERT_EQ(WriteFile(8, kFormatBinary, name, "0123456789"), 0);
  std::string written = Path("written");
  for (bool writing : {false, true}) {
    SCOPED_TRACE(writing ? "write" : "read");
    Kora::Part::GemkorIndexedIOContext c;
    c.guise = 8;
    c.format = kFormatBinary;
    c.use_temp_file = true;
    // The directory "nodir" is not created, so no temporary file can be made in it.
    c.temp_file_name = Path("nodir/indexed.tmp");
    FRUST_reset_last_cfi_error();
    int status = writing ? io.open_write(&c, written.c_str(), static_cast<int>(written.size()))
                         : io.open_read(&c, name.c_str(), static_cast<int>(name.size()));
    EXPECT_EQ(status, kFailure);
    EXPECT_EQ(FRUST_ask_last_cfi_error(), kCodeNoDirectory);
    EXPECT_EQ(CFI_ask_open_channel_count(), 0);
    // The guise's record has to be back at -1 as well as the channel closed; the read at the end
    // of the test then opens guise 8 again.
    EXPECT_EQ(FRUST__record(8)->access, -1);
  }
  // The abandoned file must not stay on disk, and the file opened for reading keeps its content.
  EXPECT_FALSE(fs::exists(written + ".p_b"));
  EXPECT_EQ(Joined(ReadFile(8, kFormatBinary, name)), "0123456789");
}

}  // namespace
}  // namespace frust_test
