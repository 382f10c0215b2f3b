// Tests of compressed kernel data: the stream byte for byte, the settings and their clamps, the
// pool and writer threads, failures inside threads, corrupt input and fault injection.
#include <kora/mach.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "frustrum_fixture.h"

namespace frust_test {
namespace {

// Ends the threads when the test program ends, so every thread finishes inside the program.
class ThreadsEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { FRUST__reset_compression_pool(); }
};
const auto* const g_threads_environment = ::testing::AddGlobalTestEnvironment(new ThreadsEnvironment);

class CompressionTest : public FrustrumTest {
 protected:
  void SetUp() override {
    FrustrumTest::SetUp();
    FRUST__reset_compression_pool();
    SetEnv("QKII_N_COMPRESS_THREADS", "4");
    Settings(true, true);
  }
  void TearDown() override {
    FrustrumTest::TearDown();
    SetEnv("QKII_N_COMPRESS_THREADS", nullptr);
    FRUST__set_idle_timeout_ms(0);
  }

  // The zlib stream (item 1) of the part file after a compressed save, and its trailer.
  void SplitStream(std::string* stream, uint32_t trailer[3]) {
    const uint32_t* pre = FRUST_get_preamble();
    ASSERT_NE(pre[0] & PART_PREAMBLE_COMPRESSED_BIT, 0u);
    uint32_t start = pre[0] & ~PART_PREAMBLE_COMPRESSED_BIT;
    std::string all = PartBytes();
    ASSERT_GE(all.size(), start + pre[1] + 12);
    *stream = all.substr(start, pre[1]);
    auto* t = reinterpret_cast<const unsigned char*>(all.data()) + start + pre[1];
    for (int i = 0; i < 3; ++i) trailer[i] = Be32(t + 4 * i);
  }

  static std::string Inflate(const std::string& stream) {
    z_stream zs{};
    EXPECT_EQ(inflateInit(&zs), Z_OK);
    std::string out;
    char buf[65536];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    int rc;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buf);
      zs.avail_out = sizeof buf;
      rc = inflate(&zs, Z_NO_FLUSH);
      out.append(buf, sizeof buf - zs.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "bytes after the zlib stream";
    inflateEnd(&zs);
    return out;
  }

  static uint32_t Adler(const std::string& s) {
    return static_cast<uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
  }
};

TEST_F(CompressionTest, EmptyThreadedStreamIsHeaderFinalBlockAdlerOneAndTrailer) {
  Result r = SavePiece("", true);
  ASSERT_TRUE(r.ok()) << r.open << " " << r.write << " " << r.close;
  const std::string item1("\x78\x01\x03\x00\x00\x00\x00\x01", 8);
  unsigned char trailer[12] = {0, 0, 0, 1, 0, 0, 0, 0};
  uint32_t a = Adler(item1);
  trailer[8] = a >> 24;
  trailer[9] = a >> 16;
  trailer[10] = a >> 8;
  trailer[11] = a;
  EXPECT_EQ(PartBytes(), item1 + std::string(reinterpret_cast<char*>(trailer), 12));
  const uint32_t* pre = FRUST_get_preamble();
  EXPECT_EQ(pre[0], PART_PREAMBLE_COMPRESSED_BIT);
  EXPECT_EQ(pre[1], 8u);
  EXPECT_EQ(pre[2], 0u);
  std::string back;
  EXPECT_EQ(LoadPiece(&back), 0);
  EXPECT_EQ(back, "");
}

TEST_F(CompressionTest, ThreadedStreamHasTheLevelsHeaderAndReadsBackWithAndWithoutThreads) {
  struct Case {
    const char* level;
    unsigned char header1;
  } cases[] = {{nullptr, 0x01}, {"3", 0x9C}, {"9", 0xDA}, {"-1", 0x5E}, {"7", 0x5E}};
  std::string data = KernelLikeData(3 * 65536 + 12345);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level ? c.level : "default");
    Settings(true, true, c.level);
    ASSERT_TRUE(SavePiece(data, true, 4, 9999).ok());
    std::string stream;
    uint32_t trailer[3];
    SplitStream(&stream, trailer);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stream[1]), c.header1);
    EXPECT_EQ(Inflate(stream), data);
    EXPECT_EQ(trailer[0], Adler(data));
    EXPECT_EQ(trailer[1], data.size());
    EXPECT_EQ(trailer[2], Adler(stream));
    for (bool threaded : {true, false}) {
      Settings(true, threaded, c.level);
      std::string back;
      EXPECT_EQ(LoadPiece(&back), 0);
      EXPECT_EQ(back, data) << "threaded decompression " << threaded;
    }
  }
}

TEST_F(CompressionTest, UnthreadedStreamIsOneZlibStreamWithTheSameTrailer) {
  Settings(false, false);
  std::string data = KernelLikeData(200000, 3);
  ASSERT_TRUE(SavePiece(data, true, 8).ok());
  std::string stream;
  uint32_t trailer[3];
  SplitStream(&stream, trailer);
  EXPECT_EQ(Inflate(stream), data);
  EXPECT_EQ(trailer[0], Adler(data));
  EXPECT_EQ(trailer[1], data.size());
  EXPECT_EQ(trailer[2], Adler(stream));
  Settings(false, true);
  std::string back;
  EXPECT_EQ(LoadPiece(&back, 8), 0);
  EXPECT_EQ(back, data);
}

TEST_F(CompressionTest, SettingsClampAsTheEnvironmentAsks) {
  struct LevelCase {
    const char* value;
    int level;
  } levels[] = {{nullptr, 1}, {"10", 1}, {"0", 1}, {"abc", 1}, {"-1", -1}, {"9", 9}, {"5", 5}, {"-2", 1}};
  for (const LevelCase& c : levels) {
    SYSLOG_clear();
    Settings(true, false, c.value);
    EXPECT_EQ(FRUST__compression_level(), c.level) << (c.value ? c.value : "unset");
    EXPECT_NE(SYSLOG_ask_contents().find("Threaded compress ON decompress OFF compression level " +
                                         std::to_string(c.level) + "\n"),
              std::string::npos);
  }
  struct ThreadCase {
    const char* value;
    int processors;
    int pool;
  } threads[] = {{"0", 16, 1}, {"text", 16, 1}, {"20", 16, 8},   {"-3", 16, 1},
                 {"3", 16, 3}, {nullptr, 4, 3}, {nullptr, 1, 1}, {nullptr, 32, 8}};
  for (const ThreadCase& c : threads) {
    SetEnv("QKII_N_COMPRESS_THREADS", c.value);
    MACH_set_number_of_processors(c.processors);
    EXPECT_EQ(FRUST__compute_pool_size(), c.pool) << (c.value ? c.value : "unset") << " " << c.processors;
  }
  MACH_set_number_of_processors(0);
  // The pool is sized once, when the first compressed stream opens, and says so.
  SetEnv("QKII_N_COMPRESS_THREADS", "20");
  SYSLOG_clear();
  ASSERT_TRUE(SavePiece(KernelLikeData(1000), true).ok());
  EXPECT_EQ(FRUST__ask_pool_size(), 8);
  EXPECT_NE(SYSLOG_ask_contents().find("Using 8 compression threads for Gemkor data\n"), std::string::npos);
  SetEnv("QKII_N_COMPRESS_THREADS", "2");
  ASSERT_TRUE(SavePiece(KernelLikeData(1000), true).ok());
  EXPECT_EQ(FRUST__ask_pool_size(), 8);
}

// Holds block 2 until a later block has been compressed by another thread.
std::atomic<bool> g_later_block_started{false};
int hold_block_two(uint32_t sequence) {
  if (sequence >= 4) g_later_block_started.store(true);
  if (sequence == 2) {
    for (int i = 0; i < 2000 && !g_later_block_started.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

TEST_F(CompressionTest, BlocksFinishedOutOfOrderAreWrittenInSequenceOrder) {
  SetEnv("QKII_N_COMPRESS_THREADS", "2");
  std::string data = KernelLikeData(8 * 65536, 5);
  ASSERT_TRUE(SavePiece(data, true).ok());
  std::string in_order = PartBytes();

  g_later_block_started.store(false);
  FRUST__set_compress_block_hook(&hold_block_two);
  ASSERT_TRUE(SavePiece(data, true).ok());
  FRUST__set_compress_block_hook(nullptr);
  EXPECT_TRUE(g_later_block_started.load());
  // Blocks are compressed independently, so the bytes do not depend on who finished first.
  EXPECT_EQ(PartBytes(), in_order);
  std::string back;
  EXPECT_EQ(LoadPiece(&back), 0);
  EXPECT_EQ(back, data);
}

TEST_F(CompressionTest, DiskFullAfterOneByteFailsTheCloseWithStatus11AndTheWriterRecovers) {
  FRUST_simulate_disk_full_after(1);
  Result r = SavePiece(KernelLikeData(300000), true);
  EXPECT_EQ(r.open, 0);
  EXPECT_EQ(r.write, 0);
  EXPECT_EQ(r.close, kDiskFull);
  EXPECT_EQ(FRUST_ask_last_cfi_error(), kCodeDiskFull);
  FRUST_simulate_disk_full_after(0);
  std::string data = KernelLikeData(300000, 9);
  ASSERT_TRUE(SavePiece(data, true).ok());
  std::string back;
  EXPECT_EQ(LoadPiece(&back), 0);
  EXPECT_EQ(back, data);
}

int fail_block_three(uint32_t sequence) { return sequence == 3 ? Z_STREAM_ERROR : 0; }

TEST_F(CompressionTest, DeflateFailureInACompressionThreadFailsTheClose) {
  SYSLOG_clear();
  FRUST__set_compress_block_hook(&fail_block_three);
  Result r = SavePiece(KernelLikeData(10 * 65536), true);
  FRUST__set_compress_block_hook(nullptr);
  EXPECT_EQ(r.write, 0);
  EXPECT_EQ(r.close, kFailure);
  EXPECT_NE(SYSLOG_ask_contents().find("CompressionThread::CompressBlock: compression failure -2\n"),
            std::string::npos);
  // The last file-layer error is a host code (other input/output error), never zlib's -2.
  EXPECT_EQ(FRUST_ask_last_cfi_error(), -12);
  // The threads are free again for the next stream.
  std::string data = KernelLikeData(10 * 65536, 2);
  ASSERT_TRUE(SavePiece(data, true).ok());
  std::string back;
  EXPECT_EQ(LoadPiece(&back), 0);
  EXPECT_EQ(back, data);
}

// Without threads the close writes the deflate stream's last buffer itself: a full disk there is
// status 11, any other write failure 99, and either is the last file-layer error.
TEST_F(CompressionTest, UnthreadedCloseThatCannotWriteAnswersByTheHostCode) {
  Settings(false, false);
  struct Case {
    int cfi_code;
    int status;
    int recorded;
  } cases[] = {{CFI_ERR_DISK_FULL, 11, -120}, {CFI_ERR_IO, 99, -12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfi_code);
    FRUST_reset_last_cfi_error();
    // Small data stay in the deflate stream until the close: its first write is the close's.
    CFI_fail_nth_write(1, c.cfi_code);
    Result r = SavePiece(KernelLikeData(1000), true);
    EXPECT_GE(CFI_ask_write_count(), 1);
    CFI_fail_nth_write(0, 0);
    EXPECT_EQ(r.open, 0);
    EXPECT_EQ(r.write, 0);
    EXPECT_EQ(r.close, c.status);
    EXPECT_EQ(FRUST_ask_last_cfi_error(), c.recorded);
  }
}

TEST_F(CompressionTest, CorruptOrTruncatedStreamsFailTheReadWithMinus59) {
  std::string data = KernelLikeData(400000, 4);
  for (bool threaded_write : {true, false}) {
    Settings(threaded_write, true);
    ASSERT_TRUE(SavePiece(data, true).ok());
    uint32_t saved[3];
    std::memcpy(saved, FRUST_get_preamble(), sizeof saved);
    std::string good = PartBytes();
    struct Damage {
      const char* what;
      size_t at;         // byte flipped (0: none)
      uint32_t shorter;  // bytes taken off the body length
    } damages[] = {{"flipped", good.size() / 3, 0}, {"truncated", 0, saved[1] / 2}, {"header", 1, 0}};
    for (const Damage& d : damages) {
      for (bool threaded_read : {true, false}) {
        SCOPED_TRACE(std::string(d.what) + (threaded_write ? " threaded write" : " plain write") +
                     (threaded_read ? " threaded read" : " plain read"));
        Settings(threaded_write, threaded_read);
        *part_ = CFI_memory_t(good.begin(), good.end());
        if (d.at != 0) (*part_)[d.at] ^= 0x5a;
        uint32_t pre[3] = {saved[0], saved[1] - d.shorter, saved[2]};
        FRUST_set_preamble(pre);
        FRUST_reset_last_cfi_error();
        std::string back;
        EXPECT_EQ(LoadPiece(&back), kReadFailure);
        EXPECT_EQ(FRUST_ask_last_cfi_error(), kCodeDecompression);
      }
    }
  }
}

TEST_F(CompressionTest, ClosingAThreadedReadBeforeItsEndStopsTheThread) {
  std::string data = KernelLikeData(2000000, 6);
  ASSERT_TRUE(SavePiece(data, true).ok());
  std::string back;
  EXPECT_EQ(LoadPiece(&back, 4, 1000, 3000), 0);
  EXPECT_EQ(back, data.substr(0, back.size()));
  EXPECT_EQ(LoadPiece(&back), 0);
  EXPECT_EQ(back, data);
}

TEST_F(CompressionTest, SeekInACompressedStreamFailsWith99) {
  ASSERT_TRUE(SavePiece(KernelLikeData(1000), true).ok());
  OpenPartChannel(CFI_MODE_READ);
  int guise = 4, format = 1, length = 5, skip = 1, channel = 0, ifail = 0;
  int64_t start = 0;
  QK_FFOPRD(&guise, &format, "piece", &length, &skip, &channel, &start, &ifail);
  ASSERT_EQ(ifail, 0);
  SYSLOG_clear();
  EXPECT_EQ(FFSEEK(guise, channel, 0, 10), kFailure);
  EXPECT_NE(SYSLOG_ask_contents().find("FFSEEK: Compressed stream doesn't support seek.\n"), std::string::npos);
  int action = 1;
  QK_FFCLOS(&guise, &channel, &action, &ifail);
  EXPECT_EQ(ifail, 0);
}

TEST_F(CompressionTest, IdleThreadsLeaveThePoolAndTerminationEndsEveryThread) {
  FRUST__set_idle_timeout_ms(30);
  ASSERT_TRUE(SavePiece(KernelLikeData(100000), true).ok());
  EXPECT_TRUE(FRUST__writer_exists());
  // Generous: on a loaded machine under a thread checker the idle threads may take long to be scheduled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (FRUST__ask_live_pool_threads() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(FRUST__ask_live_pool_threads(), 0);
  // A new stream makes new threads.
  FRUST__set_idle_timeout_ms(0);
  std::string data = KernelLikeData(100000, 8);
  ASSERT_TRUE(SavePiece(data, true).ok());
  EXPECT_EQ(FRUST__ask_live_pool_threads(), 4);
  FRUST_terminate_compression_threads();
  EXPECT_EQ(FRUST__ask_live_pool_threads(), 0);
  EXPECT_FALSE(FRUST__writer_exists());
  std::string back;
  EXPECT_EQ(LoadPiece(&back), 0);
  EXPECT_EQ(back, data);
}

// Fault injection: the nth channel write, then the nth block allocation, fails, for n = 1, 2, ...
// until a save gets through. Every failure is a clean status, the threads end their jobs and
// all memory of the compression area comes back.
TEST_F(CompressionTest, EveryInjectedFailureGivesACleanStatusAndLeavesNothingBehind) {
  std::string data = KernelLikeData(5 * 65536 + 777, 10);
  for (bool threaded : {true, false}) {
    Settings(threaded, threaded);
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(std::string(kind == 0 ? "write" : "allocation") + (threaded ? " threaded" : " plain"));
      FRUST__reset_compression_pool();
      uint64_t baseline = CompressionMemoryInUse();
      bool saved = false;
      for (int n = 1; n < 400 && !saved; ++n) {
        if (kind == 0)
          CFI_fail_nth_write(n, CFI_ERR_IO);
        else
          FRUST__fail_nth_block_allocation(n);
        Result r = SavePiece(data, true, 4, 20000);
        bool fired = kind == 0 ? CFI_ask_write_count() >= n : !FRUST__block_allocation_failure_pending();
        CFI_fail_nth_write(0, 0);
        FRUST__fail_nth_block_allocation(0);
        if (!fired) {
          EXPECT_TRUE(r.ok()) << "n=" << n;
          saved = true;
        } else {
          EXPECT_FALSE(r.ok()) << "n=" << n;
          for (int status : {r.open, r.write, r.close})
            EXPECT_TRUE(status == 0 || status == kWriteFailure || status == kDiskFull || status == kFailure ||
                        status == kNoMemory)
                << "n=" << n << " status " << status;
        }
        FRUST__reset_compression_pool();
        EXPECT_EQ(FRUST__ask_live_pool_threads(), 0) << "n=" << n;
        EXPECT_EQ(CompressionMemoryInUse(), baseline) << "n=" << n;
      }
      EXPECT_TRUE(saved);
      std::string back;
      EXPECT_EQ(LoadPiece(&back), 0);
      EXPECT_EQ(back, data);
    }
  }
}

}  // namespace
}  // namespace frust_test
