// Internals of compressed kernel data in part files: the compression state of an open file, the
// block buffers, the buffer queues, the pool of compression threads and the writer thread.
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
constexpr uint32_t kReadOutputSize = 32768;  // decompressed buffer handed to the reader
constexpr uint32_t kTrailerSize = 12;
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
