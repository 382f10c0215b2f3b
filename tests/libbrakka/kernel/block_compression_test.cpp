// Tests of compressed kernel data: the stream byte for byte, the settings and their clamps, the
// pool and writer threads, failures inside threads, corrupt input and fault injection.
#include <kora/mach.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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

// Holds work item 2 (a block to compress, or a run of blocks to inflate) until a later one has
// begun on another thread.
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

// Kernel data with a binary run that deflate stores as it is, holding sync markers (and a marker
// followed by what reads as an empty stored block) that are not block boundaries.
std::string DataWithStoredRun() {
  std::string run(120000, '\0');
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (char& c : run) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 56);
  }
  static const char kTraps[] = "\0\0\xff\xff\0\0\0\xff\xff";
  for (size_t at = 1000; at + sizeof kTraps < run.size(); at += 7000) run.replace(at, sizeof kTraps - 1, kTraps, 9);
  return KernelLikeData(150000, 7) + run + KernelLikeData(20 * 65536, 8);
}

size_t CountMarkers(const std::string& stream) {
  size_t n = 0;
  for (size_t at = stream.find(std::string("\0\0\xff\xff", 4)); at != std::string::npos;
       at = stream.find(std::string("\0\0\xff\xff", 4), at + 4))
    ++n;
  return n;
}

TEST_F(CompressionTest, CorruptOrTruncatedStreamsFailTheReadWithMinus59) {
  std::string data = DataWithStoredRun();
  const std::string stored = data.substr(200000, 16);  // inside the run, kept verbatim
  for (bool threaded_write : {true, false}) {
    Settings(threaded_write, true);
    ASSERT_TRUE(SavePiece(data, true).ok());
    uint32_t saved[3];
    std::memcpy(saved, FRUST_get_preamble(), sizeof saved);
    std::string good = PartBytes();
    const size_t stream_size = saved[1];
    const size_t in_stored = good.find(stored);
    ASSERT_NE(in_stored, std::string::npos);
    // A stream written with threads ends with a sync marker, the final block (2 bytes) and the
    // checksum (4 bytes).
    if (threaded_write) { ASSERT_EQ(good.substr(stream_size - 10, 4), std::string("\0\0\xff\xff", 4)); }
    struct Damage {
      const char* what;
      size_t at;         // byte changed (0: none)
      uint32_t shorter;  // bytes taken off the stream
    } damages[] = {
        {"flipped", good.size() / 3, 0},
        {"stored byte changed (only the checksum shows it)", in_stored + 5, 0},
        {"checksum changed", stream_size - 1, 0},
        {"header", 1, 0},
        {"truncated", 0, saved[1] / 2},
        {"cut after the last block", 0, 6},
        {"cut before the checksum", 0, 4},
        {"cut inside the checksum", 0, 2},
    };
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

// Markers inside compressed data (here in stored bytes) are no block boundaries: work begun on
// them is dropped and the data read back are exact.
TEST_F(CompressionTest, FalseMarkersInsideCompressedDataAreDropped) {
  std::string data = DataWithStoredRun();
  for (bool threaded_write : {true, false}) {
    SCOPED_TRACE(threaded_write ? "threaded write" : "plain write");
    Settings(threaded_write, true);
    ASSERT_TRUE(SavePiece(data, true).ok());
    std::string stream;
    uint32_t trailer[3];
    SplitStream(&stream, trailer);
    // Each block of a threaded write ends with one marker; every other marker is false.
    size_t true_markers = threaded_write ? (data.size() + 65535) / 65536 : 0;
    ASSERT_GT(CountMarkers(stream), true_markers + 5);
    std::string back;
    EXPECT_EQ(LoadPiece(&back), 0);
    EXPECT_EQ(back, data);
    FRUST_read_statistics stats = FRUST__ask_last_read_statistics();
    EXPECT_GT(stats.discarded_blocks, 0);
    if (threaded_write) { EXPECT_GT(stats.parallel_blocks, static_cast<int>(true_markers) / 2); }
  }
}

// A zlib stream made by zlib itself over `data` in pieces of `every` bytes, each piece ended
// with the next flush of `flushes` in turn (none: one deflate stream without flushes).
std::string ZlibStream(const std::string& data, size_t every, const std::vector<int>& flushes) {
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, 6), Z_OK);
  std::string out;
  char buf[65536];
  size_t piece = 0;
  for (size_t pos = 0;; ++piece) {
    size_t n = flushes.empty() ? data.size() : std::min(every, data.size() - pos);
    bool last = pos + n >= data.size();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
    zs.avail_in = static_cast<uInt>(n);
    int flush = last ? Z_FINISH : flushes[piece % flushes.size()];
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buf);
      zs.avail_out = sizeof buf;
      deflate(&zs, flush);
      out.append(buf, sizeof buf - zs.avail_out);
    } while (zs.avail_out == 0);
    pos += n;
    if (last) break;
  }
  deflateEnd(&zs);
  return out;
}

// Streams this library did not write read back exactly: without markers, with blocks that refer
// back across their flush points (so the reader needs the window the pieces before left), with
// independent blocks of other sizes.
TEST_F(CompressionTest, ZlibStreamsFromOtherWritersReadBackWithThreads) {
  std::string data = KernelLikeData(700000, 13);
  struct Writer {
    const char* what;
    size_t every;
    std::vector<int> flushes;
    bool parallel;  // its blocks can be inflated ahead
  } writers[] = {
      {"one deflate stream", 0, {}, false},
      {"sync flush every 1000 bytes", 1000, {Z_SYNC_FLUSH}, false},
      {"sync flush every 64 KiB", 65536, {Z_SYNC_FLUSH}, false},
      {"full flush every 10000 bytes", 10000, {Z_FULL_FLUSH}, true},
      {"full flush every 64 KiB", 65536, {Z_FULL_FLUSH}, true},
      {"full flush every 300000 bytes", 300000, {Z_FULL_FLUSH}, false},
      {"two full flushes of 20000 bytes, then a sync flush", 20000, {Z_FULL_FLUSH, Z_FULL_FLUSH, Z_SYNC_FLUSH}, true},
  };
  for (const Writer& w : writers) {
    std::string stream = ZlibStream(data, w.every, w.flushes);
    for (bool threaded : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + (threaded ? " threaded read" : " plain read"));
      Settings(true, threaded);
      *part_ = CFI_memory_t(stream.begin(), stream.end());
      part_->resize(part_->size() + 12);
      uint32_t pre[3] = {PART_PREAMBLE_COMPRESSED_BIT, static_cast<uint32_t>(stream.size()), 0};
      FRUST_set_preamble(pre);
      std::string back;
      EXPECT_EQ(LoadPiece(&back), 0);
      EXPECT_EQ(back, data);
      if (threaded && w.parallel) { EXPECT_GT(FRUST__ask_last_read_statistics().parallel_blocks, 5); }
    }
  }
}

int fail_segment_one(uint32_t ordinal) { return ordinal == 1 ? 1 : 0; }
int fail_segment_two(uint32_t ordinal) { return ordinal == 2 ? 1 : 0; }
int fail_segment_three(uint32_t ordinal) { return ordinal == 3 ? 1 : 0; }

// However the pool inflates the blocks of a threaded stream, the reader gets the same bytes:
// runs of blocks finished out of order, work ahead that fails at a true boundary (the reader
// rebuilds the window from the run before, or from the last of several, goes on in order and back
// to the pool at the next run), one thread alone.
TEST_F(CompressionTest, ThreadedReadGivesTheSameBytesHoweverTheBlocksAreInflated) {
  std::string data = KernelLikeData(4 * kReadSegmentBlocks * 65536 + 999, 12);
  ASSERT_TRUE(SavePiece(data, true).ok());
  std::string stream;
  uint32_t trailer[3];
  SplitStream(&stream, trailer);
  // Four full runs, then the last block of data and the final block.
  const int blocks = 4 * kReadSegmentBlocks + 2;
  const int run = kReadSegmentBlocks;
  struct Case {
    const char* what;
    FRUST_segment_hook_t hook;
    const char* threads;
    int parallel;
    int resyncs;
  } cases[] = {
      {"in order", nullptr, "4", blocks, 0},
      {"out of order", &hold_block_two, "4", blocks, 0},
      {"first run fails ahead", &fail_segment_one, "4", blocks - run, 0},
      {"second run fails ahead", &fail_segment_two, "4", blocks - run, 1},
      {"third run fails ahead", &fail_segment_three, "4", blocks - run, 1},
      {"one thread", nullptr, "1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEnv("QKII_N_COMPRESS_THREADS", c.threads);
    FRUST__reset_compression_pool();
    g_later_block_started.store(false);
    FRUST__set_decompress_segment_hook(c.hook);
    std::string back;
    EXPECT_EQ(LoadPiece(&back), 0);
    FRUST__set_decompress_segment_hook(nullptr);
    EXPECT_EQ(back, data);
    FRUST_read_statistics stats = FRUST__ask_last_read_statistics();
    EXPECT_EQ(stats.parallel_blocks, c.parallel);
    EXPECT_EQ(stats.resyncs, c.resyncs);
    if (c.parallel == blocks) { EXPECT_EQ(stats.in_order_bytes, 0); }
    // Everything between the zlib header and the checksum.
    if (c.parallel == 0) { EXPECT_EQ(stats.in_order_bytes, static_cast<int64_t>(stream.size()) - 6); }
    if (c.hook == &hold_block_two) { EXPECT_TRUE(g_later_block_started.load()); }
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
