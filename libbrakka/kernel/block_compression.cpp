// Compressed kernel data in part files: a zlib stream followed by a 12-byte trailer, made either
// on the calling thread or by a pool of "GemkorCompression" threads that deflate 64 KiB blocks
// independently, with one "GemkorWriter" thread writing their output in block order; reading can
// decompress on the pool ahead of the reader (block_decompression.cpp).
#include "kernel/block_compression.h"

#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/rdebug.h>
#include <kora/zlib_entries.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace Kora::Frustrum {

namespace T = Kora::System::Threading;

namespace {

// ---- Settings -----------------------------------------------------------------------------
bool g_threaded_compress = true;
bool g_threaded_decompress = true;
int g_level = 1;
std::atomic<unsigned> g_disk_full_limit{0};
std::atomic<int> g_idle_timeout_ms{kIdleTimeoutMs};
std::atomic<FRUST_block_hook_t> g_block_hook{nullptr};
std::atomic<int> g_alloc_fail_nth{0};
std::atomic<int> g_alloc_count{0};

// Status of the element that asks the writer thread to end.
constexpr int kTerminateStatus = INT_MIN;
// The writer's error, which the close records as the last file-layer error, is always a host
// code: a block that could not be compressed, or a file that ended with blocks that never
// arrived, is an input/output failure of that file.
constexpr int kCodeThreadFailure = -(CFI_ERR_IO - CFI_ERR_BASE);


// Parses a whole decimal integer; false for anything else.
bool parse_int(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  *value = v;
  return true;
}

void thread_log(bool on, const char* format, ...) __attribute__((format(printf, 2, 3)));
void thread_log(bool on, const char* format, ...) {
  if (!on) return;
  va_list args;
  va_start(args, format);
  ERROR_vlprintf(format, args);
  va_end(args);
}

// ---- Memory -------------------------------------------------------------------------------
std::once_flag g_area_once;
SM_area_t g_area = SM_NULL_AREA;

voidpf z_alloc(voidpf, uInt items, uInt size) {
  try {
    return SM_calloc_in_area(FRUST__compression_area(), items, size);
  } catch (...) {
    return Z_NULL;
  }
}


// The zlib header of the threaded stream: deflate with a 32 KiB window, no dictionary, the level
// field by level, and the check bits that make the header a multiple of 31.
void zlib_header(int level, unsigned char out[2]) {
  unsigned flags = level == 1 ? 0 : (level >= 2 && level <= 5) ? 2 : level == 9 ? 3 : 1;
  unsigned header = (0x78u << 8) | (flags << 6);
  if (header % 31 != 0) header += 31 - header % 31;
  out[0] = static_cast<unsigned char>(header >> 8);
  out[1] = static_cast<unsigned char>(header & 0xff);
}

void put_be32(unsigned char* out, uint32_t v) {
  out[0] = static_cast<unsigned char>(v >> 24);
  out[1] = static_cast<unsigned char>(v >> 16);
  out[2] = static_cast<unsigned char>(v >> 8);
  out[3] = static_cast<unsigned char>(v);
}

int queue_capacity(int pool_size) { return std::max(16, 4 * pool_size); }

// ---- The pool -----------------------------------------------------------------------------
struct Pool {
  T::Mutex mutex;
  T::ConditionVariable cv;
  int size = 0;
  std::vector<std::shared_ptr<CompressionThread>> slots;
  std::shared_ptr<BufferQueue> queue;
  std::shared_ptr<WriterThread> writer;
  int terminating = 0;
  bool termination_registered = false;
};

// Made at library load and never destroyed: idle threads may still wake while the process ends.
Pool& pool() {
  alignas(Pool) static unsigned char storage[sizeof(Pool)];
  static Pool* p = ::new (storage) Pool();
  return *p;
}
const bool g_pool_made = (pool(), true);

}  // namespace

double FRUST__seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int FRUST__thread_host_code(int code) {
  if (code == 0) return 0;
  if (code > CFI_ERR_BASE && code <= CFI_ERR_LAST) return CFI_ERR_BASE - code;
  return code < 0 ? code : -code;
}

void FRUST__init_z_stream(z_stream& zs) {
  zs = z_stream{};
  zs.zalloc = z_alloc;
  zs.zfree = frust_zlib_free;
  zs.opaque = Z_NULL;
}

// ---- Compression and writer threads -------------------------------------------------------

class CompressionThread : public T::Thread {
 public:
  CompressionThread(int index, std::shared_ptr<BufferQueue> queue)
      : Thread("GemkorCompression"),
        index_(index),
        queue_(std::move(queue)),
        trace_(FRUST__token_on("FRUST_DEBUG") || FRUST__token_on("FRUST_thread_debug")),
        trace_timeout_(FRUST__token_on("FRUST_DEBUG") || FRUST__token_on("part_load")) {}
  ~CompressionThread() override { ReleaseResources(); }

  // Set-up for a file, in two steps under the pool mutex: Prepare makes what the job needs (and
  // may fail); Go hands the file over and wakes the thread.
  bool Prepare(CompressState* file, int channel, int64_t size, std::shared_ptr<BufferQueue> writer_queue);
  void Unprepare() { EndStream(); }
  void Go(CompressState* file);
  // Ends the thread's own deflate or inflate stream.
  void EndStream();
  bool Trace() const { return trace_; }
  int Index() const { return index_; }

  T::Event start;
  T::Event done;
  // Guarded by the pool mutex.
  CompressState* file = nullptr;
  bool job_finished = true;
  std::atomic<int> stop_request{0};  // 0 none, 1 interrupt, 2 terminate
  // Written by the job, read by the closing thread after the done event.
  bool failed = false;
  int processed = 0;
  double wait_time = 0;
  double io_time = 0;
  double zip_time = 0;

 protected:
  void Run() override;

 private:
  void RunJob();
  void CompressBlock(QueueElement& element);
  void FinishCompression();
  void RunReadJob();
  void EnsureOutput();
  // Marks the job failed and tells the writer that this file cannot be completed.
  void PushWriterError();
  void ReleaseResources();
  // Leaves the pool (pool mutex held): empties the slot, and drops the queue with the last thread.
  void LeavePool();

  int index_;
  std::shared_ptr<BufferQueue> queue_;
  std::shared_ptr<BufferQueue> writer_queue_;
  bool trace_;
  bool trace_timeout_;
  bool writing_ = false;
  int level_ = 1;
  z_stream zs_{};
  bool deflate_made_ = false;
  bool inflate_made_ = false;
  Block out_;
  size_t out_size_ = 0;
  int channel_ = 0;
  int64_t size_ = 0;
};

class WriterThread : public T::Thread {
 public:
  WriterThread() : Thread("GemkorWriter"), queue(std::make_shared<BufferQueue>()), trace_(FRUST__tracing()) {}

  // For a new file (the writer is idle).
  void Prepare(int file_channel) {
    queue->Clear();
    channel = file_channel;
    bytes_written = 0;
    error = 0;
    adler = 1;
  }

  std::shared_ptr<BufferQueue> queue;
  T::Event done;
  int channel = -1;
  uint32_t bytes_written = 0;
  int error = 0;
  uint32_t adler = 1;  // of the bytes written

 protected:
  void Run() override;

 private:
  bool Write(QueueElement& element, uint32_t* write_sequence);
  bool trace_;
};

// ---- Buffer queue -------------------------------------------------------------------------

void BlockFree::operator()(unsigned char* block) const { SM_free(block); }

BufferQueue::BufferQueue(int capacity) {
  if (capacity > 0) space_ = std::make_unique<T::Semaphore>(capacity);
}

void BufferQueue::Push(QueueElement element) {
  if (space_) space_->Wait();
  {
    T::MutexGuard g(mutex_);
    list_.push_back(std::move(element));
    max_length_ = std::max(max_length_, static_cast<int>(list_.size()));
  }
  items_.Post();
}

QueueElement BufferQueue::Take() {
  items_.Wait();
  QueueElement e;
  {
    T::MutexGuard g(mutex_);
    e = std::move(list_.front());
    list_.pop_front();
    ++taken_;
  }
  if (space_) space_->Post();
  return e;
}

void BufferQueue::Clear() {
  std::deque<QueueElement> dropped;
  {
    T::MutexGuard g(mutex_);
    while (!list_.empty() && items_.TryWait()) {
      dropped.push_back(std::move(list_.front()));
      list_.pop_front();
      if (space_) space_->Post();
    }
  }
}

int BufferQueue::MaxLength() {
  T::MutexGuard g(mutex_);
  return max_length_;
}

int BufferQueue::Taken() {
  T::MutexGuard g(mutex_);
  return taken_;
}

// ---- Memory -------------------------------------------------------------------------------

SM_area_t FRUST__compression_area() {
  std::call_once(g_area_once, [] { g_area = SM_create_area("GemkorCompression", SM_AREA_MULTITHREADED); });
  return g_area;
}

Block FRUST__alloc_block(size_t bytes) {
  if (g_alloc_fail_nth.load() > 0) {
    int n = g_alloc_count.fetch_add(1) + 1;
    int expected = n;
    if (g_alloc_fail_nth.compare_exchange_strong(expected, 0))
      ERROR_raise(__FILE__, __LINE__, ERROR_CODE_NO_MEMORY, "Cannot allocate %zu bytes of compressed kernel data",
                  bytes);
  }
  return Block(static_cast<unsigned char*>(SM_alloc_in_area(FRUST__compression_area(), bytes)));
}

bool FRUST__block_allocation_failure_pending() { return g_alloc_fail_nth.load() > 0; }

void FRUST__fail_nth_block_allocation(int nth) {
  g_alloc_count.store(0);
  g_alloc_fail_nth.store(nth > 0 ? nth : 0);
}

// ---- Compression thread -------------------------------------------------------------------

bool CompressionThread::Prepare(CompressState* file_state, int channel, int64_t size,
                                std::shared_ptr<BufferQueue> writer_queue) {
  writing_ = file_state->writing;
  level_ = file_state->level;
  channel_ = channel;
  size_ = size;
  processed = 0;
  failed = false;
  wait_time = io_time = zip_time = 0;
  writer_queue_ = std::move(writer_queue);
  EndStream();
  thread_log(trace_, "CompressionThread::Setup: %d: write %d, chan %d, size %d\n", index_, writing_ ? 1 : 0, channel,
             static_cast<int>(size));
  FRUST__init_z_stream(zs_);
  if (!writing_) {
    // A raw inflate stream for the pieces of the stream this thread inflates; the output goes
    // into buffers that are handed on, so the thread keeps none of its own.
    if (Z_inflateInit2_(&zs_, -15, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) return false;
    inflate_made_ = true;
    out_.reset();
    out_size_ = 0;
    return true;
  }
  if (Z_deflateInit2_(&zs_, level_, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                      static_cast<int>(sizeof(z_stream))) != Z_OK)
    return false;
  deflate_made_ = true;
  thread_log(trace_, "CompressionThread::Setup: Init for write %d\n", index_);
  // Room for one block with its sync flush and, for the finishing thread, the final block.
  size_t out_size = Z_deflateBound(&zs_, kBlockSize) + 64;
  try {
    if (out_size_ != out_size || !out_) {
      out_.reset();
      out_size_ = out_size;
      out_ = FRUST__alloc_block(out_size);
    }
  } catch (...) {
    EndStream();
    throw;
  }
  return true;
}

void CompressionThread::Go(CompressState* file_state) {
  file = file_state;
  job_finished = false;
  stop_request.store(0);
  start.Signal();
}

void CompressionThread::EndStream() {
  if (deflate_made_) Z_deflateEnd(&zs_);
  if (inflate_made_) Z_inflateEnd(&zs_);
  deflate_made_ = inflate_made_ = false;
}

void CompressionThread::ReleaseResources() {
  EndStream();
  out_.reset();
  queue_.reset();
  writer_queue_.reset();
}

void CompressionThread::LeavePool() {
  Pool& p = pool();
  thread_log(trace_timeout_, "CompressionThread::Run: gemkor (de)compress thread %d timed out", index_);
  if (index_ < static_cast<int>(p.slots.size()) && p.slots[index_].get() == this) p.slots[index_].reset();
  if (std::all_of(p.slots.begin(), p.slots.end(), [](const auto& s) { return s == nullptr; })) p.queue.reset();
}

void CompressionThread::Run() {
  for (;;) {
    if (!start.Wait(g_idle_timeout_ms.load())) {
      bool wait_without_limit = false;
      bool leave = false;
      bool terminate = false;
      {
        T::MutexGuard g(pool().mutex);
        if (stop_request.load() == 2)
          terminate = true;
        else if (file == nullptr)
          leave = true;
        else if (!job_finished)
          wait_without_limit = true;
        if (leave) LeavePool();
      }
      if (leave) {
        ReleaseResources();
        return;
      }
      if (!terminate) {
        if (!wait_without_limit) continue;
        start.Wait();
      }
    }
    if (stop_request.load() == 2) {
      ReleaseResources();
      Pool& p = pool();
      T::MutexGuard g(p.mutex);
      if (index_ < static_cast<int>(p.slots.size()) && p.slots[index_].get() == this) p.slots[index_].reset();
      if (std::all_of(p.slots.begin(), p.slots.end(), [](const auto& s) { return s == nullptr; })) p.queue.reset();
      if (--p.terminating <= 0) p.cv.NotifyAll();
      return;
    }
    RunJob();
    {
      T::MutexGuard g(pool().mutex);
      job_finished = true;
    }
    done.Signal();
  }
}

void CompressionThread::PushWriterError() {
  failed = true;
  if (writing_ && writer_queue_) {
    QueueElement e;
    e.status = kCodeThreadFailure;
    writer_queue_->Push(std::move(e));
  }
}

void CompressionThread::EnsureOutput() {
  if (!out_) out_ = FRUST__alloc_block(out_size_);
}

void CompressionThread::RunJob() {
  if (writing_) {
    for (;;) {
      double t0 = FRUST__seconds_now();
      QueueElement e = queue_->Take();
      wait_time += FRUST__seconds_now() - t0;
      if (e.size > 0) {
        if (!failed) {
          try {
            CompressBlock(e);
          } catch (const std::exception& error) {
            ERROR_lprintf("CompressionThread::CompressBlock: %s\n", error.what());
            PushWriterError();
          }
        }
        ++processed;
        continue;
      }
      if (e.sequence > 0 && !failed) {
        try {
          FinishCompression();
        } catch (const std::exception& error) {
          ERROR_lprintf("CompressionThread::FinishCompression: %s\n", error.what());
          PushWriterError();
        }
      }
      break;
    }
    return;
  }
  RunReadJob();
}

void CompressionThread::RunReadJob() {
  ReadJob job;
  job.file = file;
  job.channel = channel_;
  job.size = size_;
  job.queue = queue_.get();
  job.stop_request = &stop_request;
  job.inflater = &zs_;
  if (index_ != 0) {
    FRUST__run_read_helper(job);
  } else {
    try {
      FRUST__run_read_coordinator(job);
    } catch (const std::exception& error) {
      ERROR_lprintf("CompressionThread::DecompressBlock: %s\n", error.what());
      job.failed = true;
      QueueElement e;
      e.status = Z_MEM_ERROR;
      queue_->Push(std::move(e));
    }
    if (stop_request.load() == 1) thread_log(trace_, "CompressionThread::Run: Interrupted!\n");
    queue_->Push(QueueElement{});
  }
  processed = job.processed;
  failed = job.failed;
  io_time = job.io_time;
  zip_time = job.zip_time;
}

void CompressionThread::CompressBlock(QueueElement& e) {
  double t0 = FRUST__seconds_now();
  FRUST_block_hook_t hook = g_block_hook.load();
  int imposed = hook ? hook(e.sequence) : 0;
  EnsureOutput();
  Z_deflateReset(&zs_);
  Z_deflateParams(&zs_, level_, Z_DEFAULT_STRATEGY);
  zs_.next_in = e.buffer.get();
  zs_.avail_in = e.size;
  zs_.next_out = out_.get();
  zs_.avail_out = static_cast<uInt>(out_size_);
  int rc = imposed != 0 ? imposed : Z_deflate(&zs_, Z_SYNC_FLUSH);
  // All input must be taken and the flush complete; a full output buffer might hide a rest.
  if (rc == Z_OK && (zs_.avail_in != 0 || zs_.avail_out == 0)) rc = Z_BUF_ERROR;
  if (rc != Z_OK) {
    ERROR_lprintf("CompressionThread::CompressBlock: compression failure %d\n", rc);
    PushWriterError();
    return;
  }
  QueueElement out;
  out.size = static_cast<uint32_t>(out_size_ - zs_.avail_out);
  out.buffer = std::move(out_);
  out.sequence = e.sequence;
  e.buffer.reset();
  zip_time += FRUST__seconds_now() - t0;
  writer_queue_->Push(std::move(out));
}

void CompressionThread::FinishCompression() {
  for (;;) {
    EnsureOutput();
    zs_.next_in = Z_NULL;
    zs_.avail_in = 0;
    zs_.next_out = out_.get();
    zs_.avail_out = static_cast<uInt>(out_size_);
    int rc = Z_deflate(&zs_, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      ERROR_lprintf("CompressionThread::FinishCompression: compression failure %d\n", rc);
      PushWriterError();
      return;
    }
    uint32_t produced = static_cast<uint32_t>(out_size_ - zs_.avail_out);
    if (produced > 0) {
      QueueElement out;
      out.size = produced;
      out.buffer = std::move(out_);
      out.sequence = file->next_sequence++;
      writer_queue_->Push(std::move(out));
    }
    if (rc == Z_STREAM_END) return;
  }
}

// ---- Writer thread ------------------------------------------------------------------------

bool WriterThread::Write(QueueElement& e, uint32_t* write_sequence) {
  adler = static_cast<uint32_t>(
      Z_adler32_fast(adler, reinterpret_cast<const Bytef*>(e.buffer.get()), static_cast<uInt>(e.size)));
  unsigned limit = g_disk_full_limit.load();
  int err = 0;
  if (limit != 0 && static_cast<uint64_t>(bytes_written) + e.size > limit)
    err = kCodeDiskFull;
  else if (int rc = CFI_WRITE_BYTES(channel, e.size, e.buffer.get()); rc != 0)
    err = FRUST__thread_host_code(rc);
  e.buffer.reset();
  if (err != 0) {
    error = err;
    return false;
  }
  if (e.sequence > 0) ++*write_sequence;
  bytes_written += e.size;
  return true;
}

void WriterThread::Run() {
  uint32_t write_sequence = 1;
  std::map<uint32_t, QueueElement> pending;
  for (;;) {
    QueueElement e = queue->Take();
    if (e.status == kTerminateStatus) {
      pending.clear();
      queue->Clear();
      done.Signal();
      return;
    }
    thread_log(trace_, "WriterThread::Run: got buffer sequence %d, size %d", static_cast<int>(e.sequence),
               static_cast<int>(e.size));
    bool end_of_file = e.size == 0 && e.sequence == 0 && e.status == 0;
    if (error == 0 && e.status != 0) {
      // A compression thread could not deliver a block: the file cannot be completed.
      error = e.status;
      pending.clear();
    }
    if (error != 0) {
      if (end_of_file) {
        pending.clear();
        write_sequence = 1;
        done.Signal();
      }
      continue;
    }
    if (end_of_file) {
      if (!pending.empty()) {
        error = kCodeThreadFailure;
        pending.clear();
      }
      write_sequence = 1;
      done.Signal();
      continue;
    }
    if (e.size == 0) continue;
    if (e.sequence > 0 && e.sequence != write_sequence) {
      thread_log(trace_, "WriterThread::Run: pend buffer sequence %d, writeSequence %d, size %d",
                 static_cast<int>(e.sequence), static_cast<int>(write_sequence), static_cast<int>(e.size));
      pending.emplace(e.sequence, std::move(e));
      continue;
    }
    if (!Write(e, &write_sequence)) {
      pending.clear();
      continue;
    }
    for (auto it = pending.find(write_sequence); it != pending.end(); it = pending.find(write_sequence)) {
      QueueElement next = std::move(it->second);
      pending.erase(it);
      if (!Write(next, &write_sequence)) {
        pending.clear();
        break;
      }
    }
  }
}

// ---- Settings -----------------------------------------------------------------------------

bool FRUST__threaded_compress() { return g_threaded_compress; }
bool FRUST__threaded_decompress() { return g_threaded_decompress; }
int FRUST__compression_level() { return g_level; }
unsigned FRUST__disk_full_limit() { return g_disk_full_limit.load(); }
void FRUST__set_idle_timeout_ms(int ms) { g_idle_timeout_ms.store(ms > 0 ? ms : kIdleTimeoutMs); }
void FRUST__set_compress_block_hook(FRUST_block_hook_t hook) { g_block_hook.store(hook); }

void FRUST__read_compression_settings() {
  FRUST__compression_area();
  g_threaded_decompress = !Kora::System::EnvironmentVariable("QKII_THREADED_DECOMPRESS").IsDisabled();
  g_threaded_compress = !Kora::System::EnvironmentVariable("QKII_THREADED_COMPRESS").IsDisabled();
  g_level = 1;
  std::string level = Kora::System::EnvironmentVariable("QKII_PART_COMPRESSION_LEVEL").GetValue();
  long value = 0;
  if (level == "-1")
    g_level = -1;
  else if (parse_int(level, &value) && value >= 1 && value <= 9)
    g_level = static_cast<int>(value);
  FRUST__log("Threaded compress %s decompress %s compression level %d\n", g_threaded_compress ? "ON" : "OFF",
             g_threaded_decompress ? "ON" : "OFF", g_level);
}

int FRUST__compute_pool_size() {
  Kora::System::EnvironmentVariable count("QKII_N_COMPRESS_THREADS");
  long n = 0;
  if (count.IsSet()) {
    if (!parse_int(count.GetValue(), &n)) n = 0;
  } else {
    n = MACH_ask_number_of_processors() - 1;
  }
  return static_cast<int>(std::clamp<long>(n, 1, kMaxPoolSize));
}

int FRUST__ask_pool_size() {
  T::MutexGuard g(pool().mutex);
  return pool().size;
}

int FRUST__ask_live_pool_threads() {
  T::MutexGuard g(pool().mutex);
  return static_cast<int>(
      std::count_if(pool().slots.begin(), pool().slots.end(), [](const auto& s) { return s != nullptr; }));
}

bool FRUST__writer_exists() {
  T::MutexGuard g(pool().mutex);
  return pool().writer != nullptr;
}

// ---- Threads of a stream ------------------------------------------------------------------

namespace {

void terminate_from_host() {
  {
    T::MutexGuard g(pool().mutex);
    pool().termination_registered = false;
  }
  FRUST_terminate_compression_threads();
}

// Waits for a pool thread to finish its job for `state` and takes the file back from it.
void finish_job(const std::shared_ptr<CompressionThread>& thread) {
  double t0 = FRUST__seconds_now();
  thread->done.Wait();
  {
    T::MutexGuard g(pool().mutex);
    thread->file = nullptr;
  }
  thread->wait_time += FRUST__seconds_now() - t0;
  if (thread->Trace()) {
    ERROR_lprintf("frust CompressionThread(%d): wait time %8.6f processed %d\n", thread->Index(), thread->wait_time,
                  thread->processed);
    ERROR_lprintf("frust CompressionThread: total I/O %8.6f inflate %8.6f\n", thread->io_time, thread->zip_time);
    SM_area_statistics_s stats{};
    SM_ask_master_area_statistics(FRUST__compression_area(), &stats, nullptr);
    ERROR_lprintf("frust CompressionThread: in use mem %lld\n", static_cast<long long>(stats.persistent_in_use));
  }
}

// The pool threads serving a stream, in slot order.
std::vector<std::shared_ptr<CompressionThread>> threads_of(CompressState* state) {
  std::vector<std::shared_ptr<CompressionThread>> out;
  T::MutexGuard g(pool().mutex);
  for (auto& t : pool().slots)
    if (t && t->file == state) out.push_back(t);
  return out;
}

void push_block(CompressState* state) {
  state->adler_uncompressed =
      static_cast<uint32_t>(Z_adler32_fast(state->adler_uncompressed, state->block.get(), state->used));
  state->count += state->used;
  QueueElement e;
  e.size = state->used;
  e.buffer = std::move(state->block);
  e.sequence = state->next_sequence++;
  state->used = 0;
  state->queue->Push(std::move(e));
}

// Ends the jobs of a written stream: each pool thread gets an end element (the first with the
// next sequence number when `finish`, so that thread ends the deflate stream), the writer its
// end of file. Answers whether any pool thread failed.
bool end_write_jobs(CompressState* state, bool finish, std::shared_ptr<WriterThread>* writer_out) {
  std::shared_ptr<WriterThread> writer = state->writer;
  auto threads = threads_of(state);
  bool first = true;
  for (size_t i = 0; i < threads.size(); ++i) {
    QueueElement end;
    end.sequence = first && finish ? state->next_sequence : 0;
    first = false;
    state->queue->Push(std::move(end));
  }
  bool failed = false;
  for (auto& t : threads) {
    finish_job(t);
    failed = failed || t->failed;
    t->EndStream();
  }
  if (writer) {
    writer->queue->Push(QueueElement{});
    writer->done.Wait();
  }
  state->threaded = false;
  state->writer.reset();
  if (writer_out) *writer_out = writer;
  return failed;
}

// Waits for every pool thread reading `state` to finish its job.
void end_read_job(CompressState* state) {
  for (auto& t : threads_of(state)) {
    finish_job(t);
    t->EndStream();
  }
  state->thread.reset();
  state->threaded = false;
}

}  // namespace

int FRUST_start_compression_threads(CompressState* state, int channel, int64_t size) {
  Pool& p = pool();
  Block header;
  if (state->writing) header = FRUST__alloc_block(2);
  T::MutexGuard g(p.mutex);
  if (p.size == 0) {
    p.size = FRUST__compute_pool_size();
    p.slots.assign(static_cast<size_t>(p.size), nullptr);
    FRUST__log("Using %d compression threads for Gemkor data\n", p.size);
  }
  if (!p.termination_registered) {
    SYS_register_termination_fn(&terminate_from_host);
    p.termination_registered = true;
  }
  // Reading uses the whole pool too: the decompression thread (slot 0) hands the blocks of the
  // stream to the others.
  int needed = p.size;
  // Threads busy with another stream cannot serve this one; it then runs on the calling thread.
  for (int i = 0; i < needed; ++i)
    if (p.slots[i] && p.slots[i]->file != nullptr) return 1;
  for (int i = 0; i < needed; ++i) {
    if (p.slots[i]) continue;
    if (!p.queue) p.queue = std::make_shared<BufferQueue>(queue_capacity(p.size));
    p.slots[i] = std::make_shared<CompressionThread>(i, p.queue);
    T::Thread::StartDetached(p.slots[i]);
    FRUST__trace("protected_ffoprd: starting a new Gemkor (de)compress thread %d", i);
  }
  std::shared_ptr<WriterThread> writer;
  if (state->writing) {
    if (!p.writer) {
      p.writer = std::make_shared<WriterThread>();
      T::Thread::StartDetached(p.writer);
    }
    writer = p.writer;
  }
  int prepared = 0;
  try {
    for (; prepared < needed; ++prepared)
      if (!p.slots[prepared]->Prepare(state, channel, size, writer ? writer->queue : nullptr)) break;
  } catch (...) {
    for (int j = 0; j < prepared; ++j) p.slots[j]->Unprepare();
    throw;
  }
  if (prepared < needed) {
    for (int j = 0; j < prepared; ++j) p.slots[j]->Unprepare();
    return 2;
  }
  if (!state->writing) state->read_ahead = FRUST__make_read_ahead(needed - 1);
  for (int i = 0; i < needed; ++i) p.slots[i]->Go(state);
  state->queue = p.queue;
  state->threaded = true;
  if (!state->writing) {
    state->thread = p.slots[0];
    return 0;
  }
  writer->Prepare(channel);
  state->writer = writer;
  zlib_header(state->level, header.get());
  QueueElement e;
  e.size = 2;
  e.buffer = std::move(header);
  e.sequence = state->next_sequence++;
  writer->queue->Push(std::move(e));
  return 0;
}

void FRUST_terminate_compression_threads() {
  Pool& p = pool();
  std::shared_ptr<WriterThread> writer;
  {
    T::MutexGuard g(p.mutex);
    p.terminating = 0;
    for (auto& t : p.slots) {
      if (!t) continue;
      t->stop_request.store(2);
      t->start.Signal();
      ++p.terminating;
    }
    while (p.terminating > 0)
      if (!p.cv.Wait(p.mutex, kTerminationWaitMs)) break;
    writer = std::move(p.writer);
  }
  if (writer) {
    QueueElement e;
    e.status = kTerminateStatus;
    writer->queue->Push(std::move(e));
    writer->done.Wait(kTerminationWaitMs);
  }
}

void FRUST__reset_compression_pool() {
  FRUST_terminate_compression_threads();
  T::MutexGuard g(pool().mutex);
  pool().size = 0;
  pool().slots.clear();
  pool().queue.reset();
}

// ---- Compression state --------------------------------------------------------------------

CompressState::CompressState() = default;

CompressState::~CompressState() {
  if (threaded) {
    if (writing) {
      block.reset();
      end_write_jobs(this, false, nullptr);
    } else if (thread) {
      thread->stop_request.store(1);
      block.reset();
      for (;;) {
        QueueElement e = queue->Take();
        if (e.size == 0 && e.status == 0) break;
      }
      end_read_job(this);
    }
  }
  queue.reset();
  if (zs_made) {
    if (writing)
      Z_deflateEnd(&zs);
    else
      Z_inflateEnd(&zs);
  }
}

int FRUST__setup_compress(FileRecord* record, int /*channel*/, bool writing) {
  auto state = std::make_unique<CompressState>();
  state->writing = writing;
  state->level = g_level;
  FRUST__init_z_stream(state->zs);
  const int size = static_cast<int>(sizeof(z_stream));
  int rc = writing ? Z_deflateInit_(&state->zs, state->level, ZLIB_VERSION, size)
                   : Z_inflateInit_(&state->zs, ZLIB_VERSION, size);
  if (rc != Z_OK) return rc;
  state->zs_made = true;
  record->compress = std::move(state);
  return Z_OK;
}

void FRUST__free_compress(FileRecord* record) { record->compress.reset(); }

// ---- Writing ------------------------------------------------------------------------------

namespace {

int write_bytes(int channel, const unsigned char* data, uint32_t n, int64_t* body_length) {
  if (int rc = CFI_WRITE_BYTES(channel, n, data); rc != 0) {
    int code = FRUST__host_code(rc);
    return code == kCodeDiskFull ? kDiskFull : kWriteFailure;
  }
  *body_length += n;
  return kOk;
}

}  // namespace

int FRUST__compressed_write(FileRecord* record, int channel, const char* buffer, int count) {
  CompressState* st = record->compress.get();
  const auto* p = reinterpret_cast<const unsigned char*>(buffer);
  uint32_t left = count > 0 ? static_cast<uint32_t>(count) : 0;
  if (st->threaded) {
    while (left > 0) {
      if (!st->block) {
        st->block = FRUST__alloc_block(kBlockSize);
        st->used = 0;
      }
      uint32_t n = std::min(left, kBlockSize - st->used);
      std::memcpy(st->block.get() + st->used, p, n);
      st->used += n;
      p += n;
      left -= n;
      if (st->used == kBlockSize) push_block(st);
    }
    return kOk;
  }
  z_stream& zs = st->zs;
  zs.next_in = const_cast<unsigned char*>(p);
  zs.avail_in = left;
  while (zs.avail_in > 0) {
    zs.next_out = st->inline_buffer + st->used;
    zs.avail_out = kInlineSize - st->used;
    int rc = Z_deflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK) {
      FRUST__log("FFWRIT_BIN: deflation error %d\n", rc);
      return kFailure;
    }
    st->used = kInlineSize - zs.avail_out;
    if (st->used == kInlineSize) {
      st->adler_compressed = static_cast<uint32_t>(Z_adler32_fast(
          st->adler_compressed, reinterpret_cast<const Bytef*>(st->inline_buffer), static_cast<uInt>(st->used)));
      if (int status = write_bytes(channel, st->inline_buffer, st->used, &record->body_length); status != kOk)
        return status;
      st->used = 0;
    }
  }
  st->adler_uncompressed = static_cast<uint32_t>(Z_adler32_fast(
      st->adler_uncompressed, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(count > 0 ? count : 0)));
  st->count += static_cast<uint32_t>(count > 0 ? count : 0);
  return kOk;
}

int FRUST__finish_compressed_write(FileRecord* record, int channel) {
  CompressState* st = record->compress.get();
  if (st->threaded) {
    if (st->block && st->used > 0)
      push_block(st);
    else
      st->block.reset();
    std::shared_ptr<BufferQueue> queue = st->queue;
    std::shared_ptr<WriterThread> writer;
    bool failed = end_write_jobs(st, true, &writer);
    st->queue.reset();
    int error = writer->error != 0 ? writer->error : failed ? kCodeThreadFailure : 0;
    if (error != 0) {
      FRUST__record_error(error);
      return error == kCodeDiskFull ? kDiskFull : kFailure;
    }
    if (FRUST__token_on("FRUST_thread_debug"))
      FRUST__log("protected_ffclos: compress queue max length %d n processed %d - writer wrote %u\n",
                 queue->MaxLength(), queue->Taken(), writer->bytes_written);
    unsigned char adler[4];
    put_be32(adler, st->adler_uncompressed);
    int64_t body = record->body_length + writer->bytes_written;
    if (int rc = CFI_WRITE_BYTES(channel, 4, adler); rc != 0)
      return FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kFailure;
    st->adler_compressed = static_cast<uint32_t>(
        Z_adler32_fast(writer->adler, reinterpret_cast<const Bytef*>(adler), static_cast<uInt>(4)));
    record->body_length = body + 4;
  } else {
    z_stream& zs = st->zs;
    for (;;) {
      zs.next_in = Z_NULL;
      zs.avail_in = 0;
      zs.next_out = st->inline_buffer + st->used;
      zs.avail_out = kInlineSize - st->used;
      int rc = Z_deflate(&zs, Z_FINISH);
      if (rc != Z_OK && rc != Z_STREAM_END) {
        FRUST__log("QK_FFCLOS: compression failure %d\n", rc);
        return kFailure;
      }
      st->used = kInlineSize - zs.avail_out;
      if (st->used == kInlineSize || rc == Z_STREAM_END) {
        st->adler_compressed = static_cast<uint32_t>(Z_adler32_fast(
            st->adler_compressed, reinterpret_cast<const Bytef*>(st->inline_buffer), static_cast<uInt>(st->used)));
        if (int rc = CFI_WRITE_BYTES(channel, st->used, st->inline_buffer); rc != 0)
          return FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kFailure;
        record->body_length += st->used;
        st->used = 0;
      }
      if (rc == Z_STREAM_END) break;
    }
  }
  st->compressed = false;
  unsigned char trailer[kTrailerSize];
  put_be32(trailer, st->adler_uncompressed);
  put_be32(trailer + 4, st->count);
  put_be32(trailer + 8, st->adler_compressed);
  if (int rc = CFI_WRITE_BYTES(channel, kTrailerSize, trailer); rc != 0)
    return FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kFailure;
  record->body_length += kTrailerSize;
  return kOk;
}

// ---- Reading ------------------------------------------------------------------------------

int FRUST__compressed_read(FileRecord* record, int channel, int max, char* buffer, int* count) {
  CompressState* st = record->compress.get();
  *count = 0;
  auto* out = reinterpret_cast<unsigned char*>(buffer);
  uint32_t want = max > 0 ? static_cast<uint32_t>(max) : 0;
  if (st->read_failed) {
    FRUST__record_error(kCodeDecompression);
    return kReadFailure;
  }
  if (st->threaded && st->thread) {
    uint32_t got = 0;
    while (got < want && !st->ended) {
      if (st->used == st->filled) {
        st->block.reset();
        st->used = st->filled = 0;
        QueueElement e = st->queue->Take();
        if (e.status != 0) {
          FRUST__log("FFREAD_BIN: decompression failure %d in second thread\n", e.status);
          st->read_failed = true;
          FRUST__record_error(kCodeDecompression);
          return kReadFailure;
        }
        if (e.size == 0) {
          end_read_job(st);
          st->queue.reset();
          st->ended = true;
          break;
        }
        st->block = std::move(e.buffer);
        st->filled = e.size;
      }
      uint32_t n = std::min(want - got, st->filled - st->used);
      std::memcpy(out + got, st->block.get() + st->used, n);
      st->used += n;
      got += n;
    }
    *count = static_cast<int>(got);
    return got == 0 && st->ended ? kEndOfFile : kOk;
  }
  if (st->ended) return kEndOfFile;
  z_stream& zs = st->zs;
  zs.next_out = out;
  zs.avail_out = want;
  while (zs.avail_out > 0) {
    if (zs.avail_in == 0 && record->body_length > 0) {
      int64_t n = std::min<int64_t>(kInlineSize, record->body_length);
      int64_t got = 0;
      int err = CFI_READ_BYTES(channel, n, st->inline_buffer, &got);
      if (err != 0 && !(err == CFI_ERR_END_OF_FILE && got > 0)) {
        FRUST__host_code(err);
        st->read_failed = true;
        return kReadFailure;
      }
      record->body_length -= got;
      zs.next_in = st->inline_buffer;
      zs.avail_in = static_cast<uInt>(got);
    }
    int rc = Z_inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      st->ended = true;
      break;
    }
    if (rc != Z_OK) {
      FRUST__log("FFREAD_BIN: decompression failure %d (bytes left in body %lld) - %s\n", rc,
                 static_cast<long long>(record->body_length), zs.msg ? zs.msg : "");
      st->read_failed = true;
      FRUST__record_error(kCodeDecompression);
      return kReadFailure;
    }
  }
  *count = static_cast<int>(want - zs.avail_out);
  return *count == 0 && st->ended ? kEndOfFile : kOk;
}

}  // namespace Kora::Frustrum

using namespace Kora::Frustrum;

extern "C" void FRUST_simulate_disk_full_after(unsigned limit) { g_disk_full_limit.store(limit); }
