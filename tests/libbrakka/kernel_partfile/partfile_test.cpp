// Part files through the library's kernel file callbacks, started as the host starts the library:
// bodies saved and reopened with identical geometry, compressed or not and with or without threaded
// decompression; damaged kernel data fail the open (compressed ones with -59) and leave nothing;
// every injected write failure and every kernel-data failure fails the save cleanly, and no
// compression thread outlives the termination functions.
#include <frustrum.h>
#include <gemkor_session.h>
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_file.h>
#include <kora/part_files.h>
#include <libbrakka.h>
#include <support/kernel_bodies.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "kernel/block_compression.h"
#include "kernel/frustrum_internal.h"
#include "kernel/kernel_session.h"

namespace {

namespace fs = std::filesystem;
using kernel_bodies::Shapes;

void SetEnv(const char* name, const char* value) {
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

uint64_t LE(const std::string& bytes, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// Threads of this process whose names begin with "Gemkor", once the ending ones have gone.
int GemkorThreads() {
  int count = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    count = 0;
    for (auto& task : fs::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name.rfind("Gemkor", 0) == 0) ++count;
    }
    if (count == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return count;
}

class KernelPartFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    dir_ = fs::temp_directory_path() / ("kernel_partfile_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    CFI_fail_nth_write(0, 0);
    Kora::Frustrum::FRUST__fail_nth_block_allocation(0);
    Kora::Frustrum::FRUST__set_compress_block_hook(nullptr);
    FRUST_simulate_disk_full_after(0);
    FRUST_set_header_write_state(false);
    for (tag_t part : PART_ask_parts()) PART_close(part);
    Stop();
    SetEnv("QKII_THREADED_COMPRESS", nullptr);
    SetEnv("QKII_THREADED_DECOMPRESS", nullptr);
    SetEnv("QKII_SMP_ENABLE", nullptr);
    fs::remove_all(dir_);
  }

  // The library started as the host starts it, with the compression settings of the environment.
  // The kernel's own multi-processing stays off: these tests are about the threads of kernel data.
  static void Start(bool threaded_compress, bool threaded_decompress) {
    Stop();
    SetEnv("QKII_SMP_ENABLE", "0");
    SetEnv("QKII_THREADED_COMPRESS", threaded_compress ? nullptr : "0");
    SetEnv("QKII_THREADED_DECOMPRESS", threaded_decompress ? nullptr : "0");
    SYS__reset_session_state_for_tests();
    LIBBRAKKA_init_qkufun();
  }
  static void Stop() {
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    if (running) {
      int status = 0;
      qxstop(&status);
    }
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static int Partitions() {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(QW_SESSION_ask_partitions(&n, &tags), 0);
    QW_MEMORY_free(tags);
    return n;
  }

  static tag_t MakePart(bool compress) {
    tag_t part = PART_create("bracket", PART_UNITS_MM);
    PART_set_compress_kernel_data(part, compress);
    kernel_bodies::MakeBodies(part);
    return part;
  }

  // Where the kernel data begin in a part file, the preamble and the segment length.
  struct Segment {
    size_t start;
    uint32_t preamble[3];
    uint64_t length;
  };
  static Segment SegmentOf(const std::string& bytes) {
    size_t head = 39 + LE(bytes, 31, 8);
    Segment s{head + 20, {}, LE(bytes, head + 12, 8)};
    for (int i = 0; i < 3; ++i) s.preamble[i] = static_cast<uint32_t>(LE(bytes, head + 4 * i, 4));
    return s;
  }

  fs::path dir_;
};

// Before any session start the host already reaches the operation code and the preamble.
TEST_F(KernelPartFileTest, TheLibraryRegistersItsPartFileHooksAtLoad) {
  Stop();
  EXPECT_EQ(PART_ask_kernel_operation_code(), &vkierr.context);
  const uint32_t set[3] = {PART_PREAMBLE_COMPRESSED_BIT | 82, 1234, 0};
  ASSERT_TRUE(PART_set_kernel_preamble(set));
  EXPECT_EQ(FRUST_get_preamble()[0], set[0]);
  EXPECT_EQ(FRUST_get_preamble()[1], set[1]);
  FRUST_get_preamble()[1] = 99;
  uint32_t got[3] = {};
  ASSERT_TRUE(PART_ask_kernel_preamble(got));
  EXPECT_EQ(got[1], 99u);
  const uint32_t zero[3] = {0, 0, 0};
  FRUST_set_preamble(zero);
}

// ---- Round trip ---------------------------------------------------------------------------------

struct RoundTrip {
  const char* name;
  bool compress;
  bool threaded_compress;
  bool threaded_decompress;
  bool header;
};

class KernelPartFileRoundTrip : public KernelPartFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(KernelPartFileRoundTrip, BodiesComeBackWithIdenticalGeometry) {
  const RoundTrip& p = GetParam();
  Start(p.threaded_compress, p.threaded_decompress);
  FRUST_set_header_write_state(p.header);
  tag_t part = MakePart(p.compress);
  const auto before = Shapes(PART_ask_kernel_partition(part));
  ASSERT_EQ(before.size(), 4u);
  const std::string path = Path("bracket.kprt");
  ASSERT_EQ(PART_save(part, path.c_str()), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_EQ(vkierr.context, 0);
  PART_close(part);

  // The segment as the callbacks wrote it: optional header and "+", body, trailer, fill.
  const std::string bytes = Read(path);
  const Segment s = SegmentOf(bytes);
  const uint32_t start = s.preamble[0] & ~PART_PREAMBLE_COMPRESSED_BIT;
  EXPECT_EQ((s.preamble[0] & PART_PREAMBLE_COMPRESSED_BIT) != 0, p.compress);
  EXPECT_EQ(start % 2, 0u);
  if (p.header) {
    EXPECT_EQ(bytes.substr(s.start, 2), "**");
    EXPECT_NE(bytes.substr(s.start, start).find("**END_OF_HEADER"), std::string::npos);
  } else {
    EXPECT_EQ(start, 0u);
  }
  if (p.compress) {
    EXPECT_EQ(static_cast<unsigned char>(bytes[s.start + start]), 0x78);
  }
  // After the body: the 12-byte trailer of a compressed stream, and a "0" when the piece is odd.
  const uint64_t rest = s.length - start - s.preamble[1] - (p.compress ? 12 : 0);
  EXPECT_EQ(rest, (start + s.preamble[1]) % 2);
  if (rest == 1) {
    EXPECT_EQ(bytes[s.start + s.length - 1], '0');
  }

  FRUST_set_header_write_state(false);  // reading follows the preamble, not the current state
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(path.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_EQ(vkierr.context, 0);
  EXPECT_EQ(PART_ask_compress_kernel_data(reopened), p.compress);
  kernel_bodies::ExpectSameShapes(before, Shapes(PART_find_kernel_partition(reopened)));
}

INSTANTIATE_TEST_SUITE_P(Modes, KernelPartFileRoundTrip,
                         ::testing::Values(RoundTrip{"plain", false, true, true, false},
                                           RoundTrip{"plain_header", false, true, true, true},
                                           RoundTrip{"threaded", true, true, true, false},
                                           RoundTrip{"threaded_header", true, true, true, true},
                                           RoundTrip{"threaded_serial_read", true, true, false, false},
                                           RoundTrip{"serial", true, false, true, false},
                                           RoundTrip{"serial_serial_read", true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Damaged compressed data --------------------------------------------------------------------

struct Damage {
  const char* name;
  bool compress;
  bool threaded_decompress;
  int cfi_error;  // the last file-layer error the callbacks record
  int cause;      // 820000 + the kernel's code
};

class KernelPartFileDamaged : public KernelPartFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(KernelPartFileDamaged, DamagedKernelDataFailTheOpenAndLeaveNothing) {
  const Damage& p = GetParam();
  Start(true, p.threaded_decompress);
  tag_t part = MakePart(p.compress);
  const std::string path = Path("bracket.kprt");
  ASSERT_EQ(PART_save(part, path.c_str()), 0);
  PART_close(part);
  std::string bytes = Read(path);
  const Segment s = SegmentOf(bytes);
  // Garbage over the middle of the body.
  for (size_t i = 0; i < 64; ++i) bytes[s.start + s.length / 2 + i] = static_cast<char>(0x55 ^ (i * 37));
  Write(path, bytes);

  const int partitions = Partitions();
  FRUST_reset_last_cfi_error();
  tag_t reopened = 7;
  EXPECT_EQ(PART_open(path.c_str(), &reopened), PART_FILE_ERR_KERNEL_LOAD);
  EXPECT_EQ(FRUST_ask_last_cfi_error(), p.cfi_error);
  EXPECT_EQ(PART_FILES_ask_last_failure().cause, p.cause);
  EXPECT_EQ(reopened, NULL_TAG);
  EXPECT_TRUE(PART_ask_parts().empty());
  EXPECT_EQ(Partitions(), partitions);
  EXPECT_EQ(vkierr.context, 0);
  EXPECT_EQ(PART_FILE_ask_channel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, KernelPartFileDamaged,
                         ::testing::Values(Damage{"compressed_threaded", true, true, -59, 820000 + QW_ERROR_fru_error},
                                           Damage{"compressed_serial", true, false, -59, 820000 + QW_ERROR_fru_error},
                                           Damage{"plain", false, true, 0, 820000 + QW_ERROR_bad_data}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failures of the save -----------------------------------------------------------------------

// The zlib header goes to the writer as sequence 1; the first block of data is sequence 2.
int FailBlockTwo(uint32_t sequence) { return sequence == 2 ? Z_STREAM_ERROR : 0; }

TEST_F(KernelPartFileTest, KernelDataFailuresFailTheSave) {
  Start(true, true);
  tag_t part = MakePart(true);
  const std::string path = Path("bracket.kprt");
  ASSERT_EQ(PART_save(part, path.c_str()), 0);
  const std::string good = Read(path);

  FRUST_simulate_disk_full_after(1);
  EXPECT_EQ(PART_save(part, path.c_str()), PART_FILE_ERR_KERNEL_SAVE);
  EXPECT_EQ(PART_FILES_ask_last_failure().cause, 820000 + QW_ERROR_disk_full);
  FRUST_simulate_disk_full_after(0);
  EXPECT_EQ(Read(path), good);

  Kora::Frustrum::FRUST__set_compress_block_hook(&FailBlockTwo);
  EXPECT_EQ(PART_save(part, path.c_str()), PART_FILE_ERR_KERNEL_SAVE);
  EXPECT_EQ(PART_FILES_ask_last_failure().cause, 820000 + QW_ERROR_fru_error);
  Kora::Frustrum::FRUST__set_compress_block_hook(nullptr);
  EXPECT_EQ(Read(path), good);
  EXPECT_EQ(Files(), std::vector<std::string>{"bracket.kprt"});
  EXPECT_EQ(vkierr.context, 0);

  ASSERT_EQ(PART_save(part, path.c_str()), 0);
  EXPECT_EQ(Read(path), good);
}

struct Injection {
  const char* name;
  bool compress;
  bool threaded;
  bool blocks;  // fail the nth block allocation rather than the nth channel write
};

class KernelPartFileInjection : public KernelPartFileTest, public ::testing::WithParamInterface<Injection> {};

TEST_P(KernelPartFileInjection, EveryFailureFailsTheSaveUntilItSucceedsAndNoThreadOutlivesTermination) {
  const Injection& p = GetParam();
  Start(p.threaded, true);
  tag_t part = MakePart(p.compress);
  const std::string path = Path("bracket.kprt");
  const int channels = CFI_ask_open_channel_count();
  int n = 1;
  int status = 0;
  for (; n < 200; ++n) {
    if (p.blocks)
      Kora::Frustrum::FRUST__fail_nth_block_allocation(n);
    else
      CFI_fail_nth_write(n, n % 3 == 0 ? CFI_ERR_DISK_FULL : CFI_ERR_IO);
    status = PART_save(part, path.c_str());
    const bool pending =
        p.blocks ? Kora::Frustrum::FRUST__block_allocation_failure_pending() : CFI_ask_write_count() < n;
    CFI_fail_nth_write(0, 0);
    Kora::Frustrum::FRUST__fail_nth_block_allocation(0);
    if (status == 0) {
      EXPECT_TRUE(pending) << n;  // the save succeeded only because the fault never came
      break;
    }
    EXPECT_TRUE(status == PART_FILE_ERR_KERNEL_SAVE || status == PART_FILE_ERR_WRITE) << n << ": " << status;
    EXPECT_TRUE(Files().empty()) << n;
    EXPECT_EQ(CFI_ask_open_channel_count(), channels) << n;
    EXPECT_EQ(vkierr.context, 0) << n;
  }
  ASSERT_EQ(status, 0);
  // The host writes the front, the segment head, the end and the patch; the kernel data take more.
  EXPECT_GT(n, p.blocks ? 1 : 5);

  // What the last save wrote opens to the same bodies.
  const auto before = Shapes(PART_find_kernel_partition(part));
  PART_close(part);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(path.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  kernel_bodies::ExpectSameShapes(before, Shapes(PART_find_kernel_partition(reopened)));

  SYS_run_termination_fns();
  EXPECT_EQ(Kora::Frustrum::FRUST__ask_live_pool_threads(), 0);
  EXPECT_FALSE(Kora::Frustrum::FRUST__writer_exists());
  EXPECT_EQ(GemkorThreads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, KernelPartFileInjection,
                         ::testing::Values(Injection{"plain_writes", false, true, false},
                                           Injection{"threaded_writes", true, true, false},
                                           Injection{"serial_writes", true, false, false},
                                           Injection{"threaded_blocks", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
