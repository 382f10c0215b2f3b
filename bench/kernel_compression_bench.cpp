// Throughput of compressed kernel data in part files: the threaded write at level 1 with 1, 2, 4
// and 8 compression threads, the read back with and without threaded decompression (of a stream
// written with threads and of one written on one thread), the single-thread raw deflate of 64 KiB
// blocks (the per-core limit) and pigz on the same bytes.
// BRAKKA_BENCH_MIB sets the amount of data (default 256).
#include <benchmark/benchmark.h>
#include <kora/cfi.h>
#include <kora/part_file.h>
#include <unistd.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "kernel/block_compression.h"
#include "kernel/frustrum_internal.h"

namespace {

using namespace Kora::Frustrum;

// An unset, unreadable, zero or negative value falls back to 256. The shift turns MiB into bytes:
// 64 gives 67,108,864.
size_t DataSize() {
  const char* mib = std::getenv("BRAKKA_BENCH_MIB");
  long n = mib ? std::strtol(mib, nullptr, 10) : 256;
  return static_cast<size_t>(n > 0 ? n : 256) << 20;
}

// Kernel-like transmit data: bodies made of text records (entity numbers, classes, tags and
// coordinates) and binary runs of IEEE doubles (point and knot arrays), repeated body after body
// with different placements and sizes so the coordinates never repeat.
class KernelData {
 public:
  // Whole bodies are added until the size is reached, and the last one is then cut, possibly
  // inside a record, to give exactly the bytes asked for. The spare 64 KiB has room for that
  // overrun, so the string need not grow.
  explicit KernelData(size_t bytes) {
    out_.reserve(bytes + 65536);
    uint64_t body = 0;
    while (out_.size() < bytes) AppendBody(body++);
    out_.resize(bytes);
  }
  const std::string& Bytes() const { return out_; }

 private:
  // A xorshift generator with a fixed start: every run produces the same bytes for the same size,
  // which keeps rates and ratios comparable. The state must never be zero, since it would then
  // stay zero.
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
  // result lies in [0, 1) and never reaches 1.
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  void Int(long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
    out_ += ' ';
  }
  // Fifteen significant digits with sign, point and exponent fit in the 32 characters. The
  // converted text has no terminating zero, hence the append by range.
  void Real(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out_.append(buf, r.ptr);
    out_ += ' ';
  }

  void Bin(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }

  // One body: a text block of topology and geometry records (as a text transmit has them) and a
  // binary block of the same kind of data (as a binary transmit has them). Directions are mostly
  // exact axis values, positions are placed by the body's own origin and size.
  void AppendBody(uint64_t body) {
    double origin[3] = {Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1};
    double size = 0.001 + Unit() * 0.1;
    // Between 6 and 45 faces.
    int faces = 6 + static_cast<int>(Next() % 40);
    static const int kClasses[] = {12, 13, 14, 15, 16, 17, 18, 19, 29, 30, 31, 50, 51, 81};
    // Three of the six entries are zero, so about half of the direction values are.
    static const double kAxes[] = {0.0, 1.0, -1.0, 0.0, 0.0, 0.5};
    out_ += "**BODY ";
    Int(static_cast<long>(body));
    out_ += "\n";
    long index = 1;
    for (int f = 0; f < faces; ++f) {
      for (int r = 0; r < 10; ++r) {
        Int(kClasses[Next() % 14]);
        Int(index);
        Int(static_cast<long>(Next() % 3));
        // Each reference points 1 to 12 records ahead: index 5 refers to something from 6 to 17.
        for (int k = 0; k < 4; ++k) Int(index + 1 + static_cast<long>(Next() % 12));
        out_ += "+\n";
        ++index;
      }
      for (int g = 0; g < 3; ++g) {
        // Picks from entries 8 to 10 of the table: 29, 30 or 31.
        Int(kClasses[8 + Next() % 3]);
        Int(index++);
        // The offset is a whole number of millionths of the size, from -0.5 to just under 0.5 of
        // it: a draw of 0.75 gives 0.25 * size.
        for (double& c : origin) Real(c + size * std::floor((Unit() - 0.5) * 1e6) * 1e-6);
        for (int k = 0; k < 3; ++k) Real(kAxes[Next() % 6]);
        Real(size * (1 + static_cast<double>(Next() % 100)) * 0.01);
        out_ += "?\n";
      }
    }
    // The binary block: records of a class, an index and references, then coordinates.
    for (int f = 0; f < faces; ++f) {
      for (int r = 0; r < 10; ++r) {
        // Values in braces are evaluated from left to right, so the three random draws have a
        // fixed order and the data stay reproducible. The index runs on from the text block.
        int32_t record[4] = {kClasses[Next() % 14], static_cast<int32_t>(index),
                             static_cast<int32_t>(index + 1 + Next() % 12), static_cast<int32_t>(Next() % 3)};
        Bin(record, sizeof record);
        ++index;
      }
      for (int g = 0; g < 3; ++g) {
        double point[7];
        for (int k = 0; k < 3; ++k) point[k] = origin[k] + size * std::floor((Unit() - 0.5) * 1e6) * 1e-6;
        for (int k = 3; k < 6; ++k) point[k] = kAxes[Next() % 6];
        point[6] = size;
        Bin(point, sizeof point);
      }
    }
  }

  std::string out_;
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// The data are built on the first call and live until the program ends, so callers may keep the
// reference. main calls this before the benchmarks start, which keeps the building out of their
// times.
const std::string& Data() {
  static const KernelData data(DataSize());
  return data.Bytes();
}

// The part file the kernel data go to: a memory channel whose buffer is kept between runs.
struct PartFile {
  PartFile() {
    int ifail = 0;
    QK_FSTART(&ifail);
    buffer = std::make_shared<CFI_memory_t>();
    // Reserves the data size plus an eighth plus 1 MiB, 289 MiB for the default 256, so that
    // growing the buffer does not weigh on the timed writes.
    buffer->reserve(Data().size() + (Data().size() >> 3) + (1 << 20));
    vkierr.context = VKIERR_PART_FILE;
    PART_FILE_set_part(1);
    PART_set_compression_flags(1, PART_COMPRESS_KERNEL_DATA);
  }
  // Closes the channel of the previous run before opening the same buffer again; 0 means none has
  // been opened yet. The new channel has to be made the part file's channel each time, as its
  // number may differ.
  void Open(int mode) {
    if (channel != 0) CFI_close(channel, false);
    CFI_open_memory(buffer, mode, &channel);
    PART_FILE_set_channel(channel);
  }
  std::shared_ptr<CFI_memory_t> buffer;
  int channel = 0;
  // Saved by WriteAll and handed back by ReadAll, so a read must follow a successful write. The
  // second word serves as the compressed size in BM_ThreadedWrite.
  uint32_t preamble[3] = {0, 0, 0};
};

PartFile& Part() {
  static PartFile part;
  return part;
}

// The settings travel through the environment, so the variables must be set before they are read
// in the last line. The pool is reset first, so that threads started for the former settings do
// not serve the new ones. Call this between streams, not while one is open.
void Configure(int threads, bool threaded_compress, bool threaded_decompress) {
  FRUST__reset_compression_pool();
  std::string n = std::to_string(threads);
  setenv("QKII_N_COMPRESS_THREADS", n.c_str(), 1);
  setenv("QKII_THREADED_COMPRESS", threaded_compress ? "1" : "0", 1);
  setenv("QKII_THREADED_DECOMPRESS", threaded_decompress ? "1" : "0", 1);
  setenv("QKII_PART_COMPRESSION_LEVEL", "1", 1);
  FRUST__read_compression_settings();
}

// Writes the data as one piece under the key "bench", whose length is 5; ReadAll opens it with the
// same guise, format and key. Returns false if opening, a write or the close reports an error.
bool WriteAll() {
  PartFile& part = Part();
  part.Open(CFI_MODE_WRITE);
  const std::string& data = Data();
  int guise = 4, format = 1, length = 5, p2 = 0, indexed = 0, channel = 0, ifail = 0;
  QK_FFOPWR(&guise, &format, "bench", &length, "", &p2, &indexed, &channel, &ifail);
  if (ifail != 0) return false;
  constexpr size_t kChunk = 65536;
  // The default 256 MiB takes 4,096 writes. Only the last can be shorter, and the first failure
  // ends the loop.
  for (size_t pos = 0; pos < data.size() && ifail == 0; pos += kChunk) {
    int n = static_cast<int>(std::min(kChunk, data.size() - pos));
    QK_FFWRIT(&guise, &channel, &n, data.data() + pos, &ifail);
  }
  int action = 1, close = 0;
  QK_FFCLOS(&guise, &channel, &action, &close);
  // Taken after the close, when the piece is complete.
  std::memcpy(part.preamble, FRUST_get_preamble(), sizeof part.preamble);
  return ifail == 0 && close == 0;
}

// Reads the piece back; answers the bytes read (checked against the data when `check`).
size_t ReadAll(bool check) {
  PartFile& part = Part();
  // The preamble saved by the write has to be in place before the piece is opened.
  FRUST_set_preamble(part.preamble);
  part.Open(CFI_MODE_READ);
  int guise = 4, format = 1, length = 5, skip = 1, channel = 0, ifail = 0;
  int64_t start = 0;
  QK_FFOPRD(&guise, &format, "bench", &length, &skip, &channel, &start, &ifail);
  if (ifail != 0) return 0;
  std::vector<char> buffer(65536);
  int max = static_cast<int>(buffer.size());
  size_t total = 0;
  bool same = true;
  const std::string& data = Data();
  for (;;) {
    int count = 0;
    QK_FFREAD(&guise, &channel, &max, nullptr, buffer.data(), &count, &ifail);
    // End of file arrives here as an error code too; the test after the close tells it from a real
    // failure.
    if (ifail != 0) break;
    if (check)
      same = same && total + count <= data.size() && std::memcmp(data.data() + total, buffer.data(), count) == 0;
    total += static_cast<size_t>(count);
  }
  int action = 1, close = 0;
  QK_FFCLOS(&guise, &channel, &action, &close);
  if (ifail != kEndOfFile || close != 0 || (check && (!same || total != data.size()))) return 0;
  return total;
}

void BM_RawDeflate64KiB(benchmark::State& state) {
  const std::string& data = Data();
  z_stream zs{};
  // The negative window size asks for raw deflate, without zlib header or checksum, over a 32 KiB
  // window.
  deflateInit2(&zs, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // Room for the worst case of one block and the flush marker, so one deflate call takes the whole
  // block.
  std::vector<unsigned char> out(deflateBound(&zs, kBlockSize) + 64);
  size_t compressed = 0;
  for (auto _ : state) {
    // Cleared for each pass, so that the ratio compares one pass of output with one copy of the
    // data.
    compressed = 0;
    for (size_t pos = 0; pos < data.size(); pos += kBlockSize) {
      // Forgets the previous block, so no block refers back to another one and each could be
      // inflated alone.
      deflateReset(&zs);
      deflateParams(&zs, 1, Z_DEFAULT_STRATEGY);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
      zs.avail_in = static_cast<uInt>(std::min<size_t>(kBlockSize, data.size() - pos));
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      // A sync flush brings out all pending output and ends on a byte boundary without marking the
      // end of the stream.
      deflate(&zs, Z_SYNC_FLUSH);
      compressed += out.size() - zs.avail_out;
    }
    benchmark::DoNotOptimize(compressed);
  }
  deflateEnd(&zs);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(compressed);
}

// The same raw deflate on N plain threads, each taking every Nth block: what the machine gives
// N independent deflating cores, with nothing shared between them.
void BM_RawDeflate64KiBParallel(benchmark::State& state) {
  const std::string& data = Data();
  int n = static_cast<int>(state.range(0));
  // Each thread has its own deflate state and output buffer and only reads the data. With n = 4,
  // thread 1 takes blocks 1, 5, 9 and so on, so no block is done twice.
  auto work = [&data, n](int first) {
    z_stream zs{};
    deflateInit2(&zs, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&zs, kBlockSize) + 64);
    for (size_t pos = static_cast<size_t>(first) * kBlockSize; pos < data.size(); pos += n * size_t{kBlockSize}) {
      deflateReset(&zs);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
      zs.avail_in = static_cast<uInt>(std::min<size_t>(kBlockSize, data.size() - pos));
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      deflate(&zs, Z_SYNC_FLUSH);
    }
    deflateEnd(&zs);
  };
  for (auto _ : state) {
    // Threads are started and joined in every iteration, so that cost and the set-up of each
    // deflate state are part of the time.
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) threads.emplace_back(work, i);
    for (auto& t : threads) t.join();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// With an argument of 1 the threaded path is still on, with one compression thread. The rate
// counts uncompressed bytes.
void BM_ThreadedWrite(benchmark::State& state) {
  Configure(static_cast<int>(state.range(0)), true, true);
  for (auto _ : state) {
    if (!WriteAll()) state.SkipWithError("the compressed write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().size()));
  state.counters["ratio"] = static_cast<double>(Data().size()) / static_cast<double>(Part().preamble[1]);
}

// Arguments: threaded decompression, then whether the stream was written with threads.
void BM_Read(benchmark::State& state) {
  // The second argument governs the write and the first the read: {1, 0} reads with threaded
  // decompression a stream written without threads.
  Configure(8, state.range(1) != 0, state.range(0) != 0);
  // The write and one fully compared read come before the timed loop. The timed reads check only
  // the byte count, so comparing the bytes does not slow them.
  if (!WriteAll() || ReadAll(true) != Data().size()) {
    state.SkipWithError("the stream does not read back");
    return;
  }
  for (auto _ : state) {
    if (ReadAll(false) != Data().size()) state.SkipWithError("the read failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().size()));
}

// The file is written once per process, on the first call; later calls only return its path. main
// removes it at the end.
std::string DataFile() {
  static const std::string path = [] {
    std::string p = "/tmp/brakka_bench_kernel_data_" + std::to_string(getpid());
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(Data().data(), 1, Data().size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_Pigz(benchmark::State& state) {
  // Building the command also writes the data file, which keeps that outside the timed loop. The
  // time does include starting the shell and pigz and reading the file.
  std::string command = "pigz -1 -p " + std::to_string(state.range(0)) + " -c " + DataFile() + " > /dev/null";
  if (std::system("command -v pigz > /dev/null 2>&1") != 0) {
    state.SkipWithError("pigz is not installed");
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("pigz failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().size()));
}

// Real time is needed throughout these benchmarks: much of the work runs on other threads or in
// another process, and the calling thread's CPU time would miss it.
BENCHMARK(BM_RawDeflate64KiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawDeflate64KiBParallel)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ThreadedWrite)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_Read)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_Pigz)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Keeps every run's throughput for the ratios printed at the end.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // The rate comes from SetBytesProcessed. Failed runs are left out, so Rate answers 0 for them
  // and main skips their figures. The base class still has to be called to print the table.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end() && !run.error_occurred) rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

// Finds the first name, in sorted order, that starts with the given text, since full names carry
// suffixes such as the iteration count. "BM_RawDeflate64KiB" finds the single-thread run before
// the parallel ones because '/' sorts before 'P'; the other callers end the text with '/' so that
// an argument matches whole.
double Rate(const CollectingReporter& r, const std::string& name) {
  for (auto& [key, value] : r.rates)
    if (key.rfind(name, 0) == 0) return value;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("Kernel-like data: %zu MiB\n", Data().size() >> 20);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  constexpr double MiB = 1024.0 * 1024.0;
  double per_core = Rate(reporter, "BM_RawDeflate64KiB");
  // Every figure in this block is relative to the single-thread rate, so without it none is
  // printed.
  if (per_core > 0) {
    std::printf("\nper-core limit (raw deflate, 64 KiB blocks, level 1): %.0f MiB/s\n", per_core / MiB);
    for (int n : {1, 2, 4, 8}) {
      double ours = Rate(reporter, "BM_ThreadedWrite/" + std::to_string(n) + "/");
      double pigz = Rate(reporter, "BM_Pigz/" + std::to_string(n) + "/");
      double plain = n == 1 ? per_core : Rate(reporter, "BM_RawDeflate64KiBParallel/" + std::to_string(n) + "/");
      if (ours <= 0) continue;
      // With 100 MiB/s per core and 380 MiB/s on 4 threads this prints 3.80 x per-core and 0.95 of
      // 4 x per-core.
      std::printf("threads %d: %.0f MiB/s = %.2f x per-core (%.2f of %d x per-core)", n, ours / MiB, ours / per_core,
                  ours / (n * per_core), n);
      if (plain > 0)
        std::printf("; %d plain deflating threads %.0f MiB/s, ours / plain = %.2f", n, plain / MiB, ours / plain);
      if (pigz > 0) std::printf("; pigz -1 -p %d %.0f MiB/s, ours / pigz = %.2f", n, pigz / MiB, ours / pigz);
      std::printf("\n");
    }
  }
  // Compares the two ways of reading the same kind of stream; a pair is printed only if both of
  // its runs gave a rate.
  for (int written_with_threads : {1, 0}) {
    std::string w = std::to_string(written_with_threads) + "/";
    double threaded = Rate(reporter, "BM_Read/1/" + w);
    double plain = Rate(reporter, "BM_Read/0/" + w);
    if (threaded > 0 && plain > 0)
      std::printf("read of a stream written %s: threaded decompression %.0f MiB/s, on the reading thread %.0f MiB/s "
                  "(%.2f x)\n",
                  written_with_threads ? "with threads" : "on one thread", threaded / MiB, plain / MiB,
                  threaded / plain);
  }
  FRUST__reset_compression_pool();
  std::remove(DataFile().c_str());
  benchmark::Shutdown();
  return 0;
}
