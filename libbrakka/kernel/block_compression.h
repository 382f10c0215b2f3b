// Internals of compressed kernel data in part files: the compression state of an open file, the
// block buffers, the buffer queues, the pool of compression threads, the writer thread and the
// threads that read a stream.
#pragma once

#include <kora/sm.h>
#include <kora/threads.h>
#include <kora/zlib_entries.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "kernel/frustrum_internal.h"

namespace Kora::Frustrum {

constexpr uint32_t kBlockSize = 65536;       // uncompressed bytes per block when writing with threads
constexpr uint32_t kInlineSize = 16384;      // inline buffer of a compression state; read size
constexpr uint32_t kTrailerSize = 12;
// Blocks of a stream that one pool thread inflates at a time when threads read it.
constexpr int kReadSegmentBlocks = 8;
constexpr int kIdleTimeoutMs = 10000;
constexpr int kTerminationWaitMs = 5000;
constexpr int kMaxPoolSize = 8;

// A buffer from the "GemkorCompression" memory area, freed there when released.
struct BlockFree {
  void operator()(unsigned char* block) const;
};
using Block = std::unique_ptr<unsigned char[], BlockFree>;
// Raises ERROR_CODE_NO_MEMORY when the area cannot give the block (or a test made this
// allocation fail).
Block FRUST__alloc_block(size_t bytes);
SM_area_t FRUST__compression_area();

// One element of a buffer queue. An element of size 0 and status 0 ends a job or a file.
struct QueueElement {
  uint32_t size = 0;
  Block buffer;
  uint32_t sequence = 0;
  int status = 0;
};

// A list of elements, guarded by a mutex, with a semaphore counting them. A bounded queue
// makes pushers wait while it holds `capacity` elements.
class BufferQueue {
 public:
  explicit BufferQueue(int capacity = 0);
  void Push(QueueElement element);
  QueueElement Take();
  // Frees every element held (only while nobody takes).
  void Clear();
  int MaxLength();
  int Taken();

 private:
  Kora::System::Threading::Mutex mutex_;
  Kora::System::Threading::Semaphore items_{0};
  std::unique_ptr<Kora::System::Threading::Semaphore> space_;
  std::deque<QueueElement> list_;
  int max_length_ = 0;
  int taken_ = 0;
};

class CompressionThread;
class WriterThread;
// What the threads reading one file share (block_decompression.cpp).
struct ReadAhead;

// The compression state of one open file.
struct CompressState {
  CompressState();
  ~CompressState();
  CompressState(const CompressState&) = delete;
  CompressState& operator=(const CompressState&) = delete;

  z_stream zs{};
  bool zs_made = false;
  uint32_t adler_uncompressed = 1;
  uint32_t adler_compressed = 1;
  uint32_t count = 0;  // uncompressed bytes (low 32 bits)
  unsigned char inline_buffer[kInlineSize];
  Block block;  // the current block or buffer when threads serve the file
  uint32_t used = 0;
  uint32_t filled = 0;
  uint32_t next_sequence = 1;
  std::shared_ptr<CompressionThread> thread;  // the decompression thread
  std::shared_ptr<BufferQueue> queue;         // the process-wide queue, while threads serve the file
  std::shared_ptr<WriterThread> writer;       // the writer thread, while threads serve a written file
  std::shared_ptr<ReadAhead> read_ahead;      // while threads read the file
  bool compressed = false;
  bool writing = false;
  bool ended = false;
  // Threads serve this file (its jobs are running until the close ends them).
  bool threaded = false;
  bool read_failed = false;
  int level = 1;
};

// Makes the compression state of a record; answers the zlib initialisation result.
int FRUST__setup_compress(FileRecord* record, int channel, bool writing);
// Starts the threads a stream needs. 0 on success; non-zero when the threads could not serve it
// (then nothing was started and the stream runs on the calling thread).
int FRUST_start_compression_threads(CompressState* state, int channel, int64_t size);
// Binary write and read of a compressed stream; answer a status. A write adds what it put on the
// channel to the record's body length.
int FRUST__compressed_write(FileRecord* record, int channel, const char* buffer, int count);
int FRUST__compressed_read(FileRecord* record, int channel, int max, char* buffer, int* count);
// Ends a written stream: the rest of the data, the final block, the checksums and the trailer.
int FRUST__finish_compressed_write(FileRecord* record, int channel);
// Ends any running jobs of the record's stream and frees its compression state.
void FRUST__free_compress(FileRecord* record);
// Whether a test-made block allocation failure is still to come.
bool FRUST__block_allocation_failure_pending();

// The termination function: asks every pool thread and the writer to end, and waits.
void FRUST_terminate_compression_threads();

// ---- Reading with threads (block_decompression.cpp) -------------------------------------------
// The work one pool thread does for a file that threads read.
struct ReadJob {
  CompressState* file = nullptr;
  int channel = 0;
  int64_t size = 0;              // bytes of the stream on the channel
  BufferQueue* queue = nullptr;  // decompressed buffers to the reader
  const std::atomic<int>* stop_request = nullptr;
  z_stream* inflater = nullptr;  // the thread's own raw inflate stream
  // Written by the job, read by the closing thread once the job is finished.
  int processed = 0;
  bool failed = false;
  double io_time = 0;
  double zip_time = 0;
};
std::shared_ptr<ReadAhead> FRUST__make_read_ahead(int helpers);
// The file's decompression thread: reads the stream, hands its blocks to the helpers, checks and
// orders their output and gives it to the reader; pushes an element with a non-zero status when
// the stream cannot be read. It does not push the end element.
void FRUST__run_read_coordinator(ReadJob& job);
// Another pool thread: inflates the blocks it is handed until the read ends.
void FRUST__run_read_helper(ReadJob& job);

// Shared by the compression and decompression threads.
void FRUST__init_z_stream(z_stream& zs);
double FRUST__seconds_now();
// The negative host number of a file-layer code, without recording it (threads must not touch
// the process-wide last error).
int FRUST__thread_host_code(int code);

// What the last threaded read did with the blocks of its stream (for tests and tracing).
struct FRUST_read_statistics {
  int parallel_blocks = 0;     // blocks inflated ahead on the pool and used
  int discarded_blocks = 0;    // work ahead that was thrown away (false markers, failures)
  int resyncs = 0;             // times the reader went back to inflating in stream order
  int64_t in_order_bytes = 0;  // compressed bytes inflated in stream order
};
FRUST_read_statistics FRUST__ask_last_read_statistics();
// Called before a run of blocks of a threaded read is inflated ahead, with the run's number in
// the stream (1, 2, ...); a non-zero answer makes that work fail.
using FRUST_segment_hook_t = int (*)(uint32_t ordinal);
void FRUST__set_decompress_segment_hook(FRUST_segment_hook_t hook);

// ---- Settings and introspection (also used by tests) ----------------------------------------
// The pool size the environment and the machine ask for (1 to 8).
int FRUST__compute_pool_size();
int FRUST__ask_pool_size();
int FRUST__ask_live_pool_threads();
bool FRUST__writer_exists();
// Ends the threads and forgets the pool size, so the next stream sizes the pool again.
void FRUST__reset_compression_pool();
void FRUST__set_idle_timeout_ms(int ms);
// Makes the nth block allocation from now fail (0 off).
void FRUST__fail_nth_block_allocation(int nth);
// Called by a compression thread before it compresses each block; a non-zero answer is taken
// as the result of deflating that block.
using FRUST_block_hook_t = int (*)(uint32_t sequence);
void FRUST__set_compress_block_hook(FRUST_block_hook_t hook);
// The disk-full limit of the writer thread (0 off).
unsigned FRUST__disk_full_limit();

}  // namespace Kora::Frustrum
