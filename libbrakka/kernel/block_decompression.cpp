// Reading compressed kernel data with threads. A stream written with threads is a chain of
// blocks, each deflated on its own after a reset and ended with a sync flush: an empty stored
// block, whose last four bytes are 00 00 FF FF. The file's decompression thread reads the
// channel, cuts the input after every such marker and hands the pieces to the other pool
// threads, which inflate each from an empty window, several at once; it takes their output in
// stream order, checks it and gives it to the reader.
//
// A marker can also occur by chance inside compressed data, and a stream from another writer may
// have no markers at all or refer back across them. So a piece's output is used only where the
// piece before it, inflated from a start known to be a block boundary, ended exactly at its start
// (a block boundary with no bits left over). Where that fails, the decompression thread inflates
// on in stream order itself, with the window the data before needs, as a single-threaded reader
// does, and goes back to the pieces at the next confirmed boundary. A piece inflated from an empty
// window that succeeds cannot have referred to anything before its start (zlib refuses a distance
// beyond the data it has), so its output is exact wherever its start is a block boundary.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/zlib_entries.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "kernel/block_compression.h"

namespace Kora::Frustrum {

namespace T = Kora::System::Threading;

namespace {

constexpr uint32_t kReadChunk = 131072;               // bytes read from the channel at a time
// Output room of a segment: the blocks of a stream written with threads hold at most kBlockSize
// bytes each.
constexpr uint32_t kSegmentOutput = kReadSegmentBlocks * kBlockSize;
// Longer segments are never inflated ahead: a block written with threads never deflates to twice
// its size.
constexpr int64_t kMaxSegmentInput = 2 * int64_t{kSegmentOutput};
constexpr uint32_t kWindow = 32768;                   // the deflate window
const unsigned char kSyncMarker[4] = {0x00, 0x00, 0xff, 0xff};

std::atomic<FRUST_segment_hook_t> g_segment_hook{nullptr};
T::Mutex g_statistics_mutex;
FRUST_read_statistics g_statistics;

// After the last inflate call: the stream waits for a block header at a byte boundary (no bits
// held), and the block before was not the final one.
bool at_sync_point(const z_stream& zs) { return (zs.data_type & 0xff) == 0x80; }

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

// Bytes read from the channel; the pieces of the stream that point into it share it.
struct ReadInput {
  Block data;
  int64_t start = 0;  // offset in the stream
  uint32_t size = 0;
};

struct ReadPiece {
  std::shared_ptr<ReadInput> input;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The stream from one marker to a later one: a run of up to kReadSegmentBlocks blocks, inflated
// by one thread so that handing work out and taking it back costs little per byte.
struct ReadSegment {
  enum class State { kQueued, kRunning, kDone };
  enum class Outcome { kFailed, kBoundary, kEnd };

  int64_t start = 0;
  int64_t end = 0;
  uint32_t ordinal = 0;
  int blocks = 0;      // pieces between markers
  bool ahead = false;  // handed to the pool threads (else only ever inflated in order)
  std::vector<ReadPiece> pieces;
  State state = State::kDone;  // guarded by ReadAhead::mutex
  // Written by the thread that inflates it, before its state becomes done.
  Outcome outcome = Outcome::kFailed;
  Block out;
  uint32_t out_size = 0;
  uint32_t adler = 1;
  int64_t end_of_data = 0;  // kEnd: where the deflate data ended (the checksum follows)
};

struct ReadAhead {
  explicit ReadAhead(int helper_count) : helpers(helper_count) {}
  const int helpers;
  T::Mutex mutex;
  T::ConditionVariable work;      // helpers wait for segments
  T::ConditionVariable finished;  // the decompression thread waits for a segment
  std::deque<std::shared_ptr<ReadSegment>> queued;
  bool ending = false;
};

std::shared_ptr<ReadAhead> FRUST__make_read_ahead(int helpers) { return std::make_shared<ReadAhead>(helpers); }

FRUST_read_statistics FRUST__ask_last_read_statistics() {
  T::MutexGuard g(g_statistics_mutex);
  return g_statistics;
}

void FRUST__set_decompress_segment_hook(FRUST_segment_hook_t hook) { g_segment_hook.store(hook); }

namespace {

// Inflates a segment from an empty window into one buffer of kSegmentOutput bytes.
void inflate_segment(z_stream& zs, ReadSegment& s) {
  using Outcome = ReadSegment::Outcome;
  s.outcome = Outcome::kFailed;
  s.out_size = 0;
  if (FRUST_segment_hook_t hook = g_segment_hook.load(); hook != nullptr && hook(s.ordinal) != 0) return;
  if (Z_inflateReset(&zs) != Z_OK) return;
  s.out = FRUST__alloc_block(kSegmentOutput);
  zs.next_out = s.out.get();
  zs.avail_out = kSegmentOutput;
  int64_t consumed = 0;
  Outcome outcome = Outcome::kBoundary;
  for (const ReadPiece& p : s.pieces) {
    zs.next_in = p.input->data.get() + p.offset;
    zs.avail_in = p.size;
    int rc = Z_OK;
    while (zs.avail_in > 0 && rc == Z_OK) rc = Z_inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      s.end_of_data = s.start + consumed + (p.size - zs.avail_in);
      outcome = Outcome::kEnd;
      break;
    }
    // An error, a reference before the start, or more output than the buffer holds.
    if (rc != Z_OK) {
      outcome = Outcome::kFailed;
      break;
    }
    consumed += p.size;
  }
  if (outcome == Outcome::kBoundary && !at_sync_point(zs)) outcome = Outcome::kFailed;
  if (outcome == Outcome::kFailed) {
    s.out.reset();
    return;
  }
  s.out_size = kSegmentOutput - zs.avail_out;
  s.adler = static_cast<uint32_t>(Z_adler32_fast(1, s.out.get(), s.out_size));
  s.outcome = outcome;
}

void run_segment(ReadJob& job, ReadSegment& s) {
  double t0 = FRUST__seconds_now();
  try {
    inflate_segment(*job.inflater, s);
  } catch (const std::exception&) {
    // Out of memory ahead: the decompression thread meets the same block in order and reports it.
    s.out.reset();
    s.outcome = ReadSegment::Outcome::kFailed;
  }
  job.zip_time += FRUST__seconds_now() - t0;
  ++job.processed;
}

class ReadCoordinator {
 public:
  ReadCoordinator(ReadJob& job, ReadAhead& ahead)
      : job_(job),
        ahead_(ahead),
        body_end_(job.size),
        max_segments_(2 * (ahead.helpers + 1)),
        ahead_of_order_(ahead.helpers > 0) {
    FRUST__init_z_stream(serial_);
    in_order_ = !ahead_of_order_;
    head_ = serial_pos_ = kHeaderSize;
    if (ahead_of_order_) open_start_ = kHeaderSize;
  }
  ~ReadCoordinator() {
    {
      T::MutexGuard g(ahead_.mutex);
      ahead_.ending = true;
      ahead_.queued.clear();
    }
    ahead_.work.NotifyAll();
    if (serial_made_) Z_inflateEnd(&serial_);
    T::MutexGuard g(g_statistics_mutex);
    g_statistics = statistics_;
  }
  ReadCoordinator(const ReadCoordinator&) = delete;
  ReadCoordinator& operator=(const ReadCoordinator&) = delete;

  void Run() {
    if (!ReadHeader()) return;
    while (!done_ && job_.stop_request->load() == 0) {
      DropInput();
      ReadOn();
      if (done_) break;
      if (in_order_)
        StepInOrder();
      else
        StepAhead();
    }
  }

 private:
  // ---- Input --------------------------------------------------------------------------------

  // Reads the next piece of the channel and finds the markers in it; false at the end of the
  // stream or on a read failure (which fails the read).
  bool ReadChunk() {
    if (input_ended_ || done_) return false;
    int64_t n = std::min<int64_t>(kReadChunk, body_end_ - read_pos_);
    if (n <= 0) {
      EndInput();
      return false;
    }
    auto input = std::make_shared<ReadInput>();
    input->data = FRUST__alloc_block(static_cast<size_t>(n));
    input->start = read_pos_;
    double t0 = FRUST__seconds_now();
    int64_t got = 0;
    int err = CFI_READ_BYTES(job_.channel, n, input->data.get(), &got);
    job_.io_time += FRUST__seconds_now() - t0;
    if (err != 0 && !(err == CFI_ERR_END_OF_FILE && got > 0)) {
      int code = FRUST__thread_host_code(err);
      ERROR_lprintf("read err %d\n", code);
      Fail(Z_DATA_ERROR, nullptr, code);
      return false;
    }
    input->size = static_cast<uint32_t>(got);
    read_pos_ += got;
    input_.push_back(input);
    if (ahead_of_order_) FindMarkers(*input);
    if (read_pos_ >= body_end_ || got < n) EndInput();
    return true;
  }

  // Reads on while the segments handed out and the bytes read ahead leave room.
  void ReadOn() {
    while (!input_ended_ && !done_ && static_cast<int>(segments_.size()) < max_segments_ &&
           read_pos_ - Position() < static_cast<int64_t>(max_segments_) * kSegmentOutput)
      ReadChunk();
  }

  void FindMarkers(const ReadInput& input) {
    const unsigned char* p = input.data.get();
    // A marker across the input before (kept as its last bytes) and this one.
    unsigned char joined[6];
    uint32_t head = std::min<uint32_t>(3, input.size);
    std::memcpy(joined, tail_, tail_size_);
    std::memcpy(joined + tail_size_, p, head);
    for (uint32_t i = 0; i + 4 <= tail_size_ + head; ++i)
      if (std::memcmp(joined + i, kSyncMarker, 4) == 0) OnMarker(input.start - tail_size_ + i + 4);
    if (input.size >= 3) {
      std::memcpy(tail_, p + input.size - 3, 3);
      tail_size_ = 3;
    } else {
      uint32_t total = tail_size_ + head;
      uint32_t keep = std::min<uint32_t>(3, total);
      std::memmove(tail_, joined + total - keep, keep);
      tail_size_ = keep;
    }
    // Each marker holds the byte FF at its third place; FF is rare in compressed data, so
    // looking for it alone (which memchr does many bytes at a time) and checking the rest of
    // the marker around each one is much faster than matching all four bytes everywhere.
    const unsigned char* end = p + input.size;
    for (const unsigned char* at = p + 2; at + 1 < end;) {
      at = static_cast<const unsigned char*>(std::memchr(at, 0xff, static_cast<size_t>(end - 1 - at)));
      if (at == nullptr) break;
      if (at[1] == 0xff && at[-1] == 0 && at[-2] == 0) {
        OnMarker(input.start + (at + 2 - p));
        at += 4;
      } else {
        ++at;
      }
    }
  }

  // A candidate block boundary just after a marker: the open segment takes it as one more block,
  // and with its last block it ends there and the next opens.
  void OnMarker(int64_t at) {
    if (at - 4 < kHeaderSize || open_start_ < 0 || at <= open_start_) return;
    if (++open_blocks_ < kReadSegmentBlocks) return;
    CloseOpenSegment(at);
    open_start_ = at;
    open_void_ = false;
  }

  void EndInput() {
    if (input_ended_) return;
    input_ended_ = true;
    if (open_start_ >= 0 && read_pos_ > open_start_) CloseOpenSegment(read_pos_);
    open_start_ = -1;
  }

  void CloseOpenSegment(int64_t end) {
    auto s = std::make_shared<ReadSegment>();
    s->start = open_start_;
    s->end = end;
    s->ordinal = ++ordinals_;
    s->blocks = open_blocks_ + (end == read_pos_ && input_ended_ ? 1 : 0);
    open_blocks_ = 0;
    s->ahead = !open_void_ && end - open_start_ <= kMaxSegmentInput;
    if (s->ahead) {
      AppendPieces(s->start, s->end, &s->pieces);
      {
        T::MutexGuard g(ahead_.mutex);
        s->state = ReadSegment::State::kQueued;
        ahead_.queued.push_back(s);
      }
      ahead_.work.NotifyOne();
    }
    segments_.push_back(std::move(s));
  }

  // Visits the parts of the input read so far that lie in [from, to), chunk by chunk in order
  // (the chunk, where the part starts in it, its size), until the visitor answers false.
  template <typename Visit>
  void VisitPieces(int64_t from, int64_t to, Visit visit) const {
    for (const auto& input : input_) {
      const int64_t a = std::max(from, input->start);
      const int64_t b = std::min(to, input->start + input->size);
      if (a < b && !visit(input, static_cast<uint32_t>(a - input->start), static_cast<uint32_t>(b - a))) return;
    }
  }

  void AppendPieces(int64_t from, int64_t to, std::vector<ReadPiece>* pieces) {
    VisitPieces(from, to, [pieces](const std::shared_ptr<ReadInput>& input, uint32_t offset, uint32_t size) {
      pieces->push_back({input, offset, size});
      return true;
    });
  }

  // Frees the input nothing can need again: not the open segment while it may still be handed
  // out, nor what inflating in order would have to go over again to rebuild its window.
  void DropInput() {
    int64_t keep = in_order_ ? serial_pos_ : history_.empty() ? head_ : history_.front().start;
    if (open_start_ >= 0 && !open_void_ && read_pos_ - open_start_ <= kMaxSegmentInput)
      keep = std::min(keep, open_start_);
    while (!input_.empty() && input_.front()->start + input_.front()->size <= keep) input_.pop_front();
  }

  bool CopyInput(int64_t at, uint32_t n, unsigned char* out) {
    while (read_pos_ < at + n && ReadChunk()) {
    }
    if (read_pos_ < at + n) return false;
    VisitPieces(at, at + n, [at, out](const std::shared_ptr<ReadInput>& input, uint32_t offset, uint32_t size) {
      std::memcpy(out + (input->start + offset - at), input->data.get() + offset, size);
      return true;
    });
    return true;
  }

  int64_t Position() const { return in_order_ ? serial_pos_ : head_; }

  // ---- The stream ---------------------------------------------------------------------------

  // The zlib header goes through the file's own inflate stream, so it is checked as zlib checks
  // it (method, window, check bits, no preset dictionary).
  bool ReadHeader() {
    while (read_pos_ < kHeaderSize && ReadChunk()) {
    }
    if (done_) return false;
    unsigned char header[kHeaderSize] = {0, 0};
    uint32_t n = static_cast<uint32_t>(std::min<int64_t>(kHeaderSize, read_pos_));
    CopyInput(0, n, header);
    z_stream& zs = job_.file->zs;
    unsigned char none = 0;
    zs.next_in = header;
    zs.avail_in = n;
    zs.next_out = &none;
    zs.avail_out = 1;
    int rc = Z_inflate(&zs, Z_BLOCK);
    if (rc == Z_OK && (n < kHeaderSize || (zs.data_type & 0x80) == 0)) rc = Z_BUF_ERROR;
    if (rc != Z_OK) {
      Fail(rc, zs.msg, 0);
      return false;
    }
    if (Z_inflateInit2_(&serial_, -15, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
      Fail(Z_MEM_ERROR, nullptr, 0);
      return false;
    }
    serial_made_ = true;
    return true;
  }

  // ---- Output -------------------------------------------------------------------------------

  void Deliver(Block block, uint32_t size, uint32_t adler) {
    if (size == 0) return;
    adler_ = static_cast<uint32_t>(Z_adler32_combine(adler_, adler, static_cast<z_off_t>(size)));
    QueueElement e;
    e.size = size;
    e.buffer = std::move(block);
    job_.queue->Push(std::move(e));
  }

  void DeliverSerialOutput() {
    if (serial_used_ == 0) return;
    uint32_t adler = static_cast<uint32_t>(Z_adler32_fast(1, serial_out_.get(), serial_used_));
    uint32_t size = serial_used_;
    serial_used_ = 0;
    Deliver(std::move(serial_out_), size, adler);
  }

  // The end of the deflate data: the Adler-32 of everything delivered must follow.
  void Finish(int64_t checksum_at) {
    unsigned char stored[4];
    if (!CopyInput(checksum_at, 4, stored)) {
      if (!done_) Fail(Z_BUF_ERROR, nullptr, 0);
      return;
    }
    if (be32(stored) != adler_) {
      Fail(Z_DATA_ERROR, "incorrect data check", 0);
      return;
    }
    done_ = true;
  }

  void Fail(int rc, const char* message, int read_error) {
    if (read_error == 0 && (rc < 0 || rc > 1))
      ERROR_lprintf("inflate return %d %s - stream left %d\n", rc, message ? message : "",
                    static_cast<int>(body_end_ - read_pos_));
    ERROR_lprintf("CompressionThread::DecompressBlock: decompression failure %d, read err %d\n", rc, read_error);
    job_.failed = true;
    done_ = true;
    QueueElement e;
    e.status = rc;
    job_.queue->Push(std::move(e));
  }

  // ---- Segments inflated ahead --------------------------------------------------------------

  // Waits for a segment handed out; inflates it here when no helper has taken it yet.
  void WaitFor(const std::shared_ptr<ReadSegment>& s) {
    ahead_.mutex.Lock();
    if (Unqueue(s)) {
      s->state = ReadSegment::State::kRunning;
      ahead_.mutex.Unlock();
      run_segment(job_, *s);
      ahead_.mutex.Lock();
      s->state = ReadSegment::State::kDone;
    }
    while (s->state != ReadSegment::State::kDone) ahead_.finished.Wait(ahead_.mutex);
    ahead_.mutex.Unlock();
  }

  // Drops a segment whose work cannot be used; one not yet taken is never inflated.
  void Discard() {
    std::shared_ptr<ReadSegment> s = std::move(segments_.front());
    segments_.pop_front();
    if (!s->ahead) return;
    statistics_.discarded_blocks += s->blocks;
    T::MutexGuard g(ahead_.mutex);
    if (Unqueue(s)) s->state = ReadSegment::State::kDone;
  }

  // Takes a segment no helper has taken yet off the queue (the caller holds the mutex); false
  // when it is already running or done.
  bool Unqueue(const std::shared_ptr<ReadSegment>& s) {
    if (s->state != ReadSegment::State::kQueued) return false;
    auto it = std::find(ahead_.queued.begin(), ahead_.queued.end(), s);
    if (it != ahead_.queued.end()) ahead_.queued.erase(it);
    return true;
  }

  // The next step while the segment at the confirmed position is inflated ahead.
  void StepAhead() {
    if (segments_.empty()) {
      if (open_start_ != head_) {
        Fail(Z_BUF_ERROR, nullptr, 0);  // the stream stops at a block boundary
      } else if (read_pos_ - open_start_ > kMaxSegmentInput) {
        GoInOrder();
      } else {
        ReadChunk();  // the segment at the confirmed position is still open
      }
      return;
    }
    std::shared_ptr<ReadSegment> s = segments_.front();
    if (!s->ahead) {
      GoInOrder();
      return;
    }
    WaitFor(s);
    switch (s->outcome) {
      case ReadSegment::Outcome::kBoundary:
      case ReadSegment::Outcome::kEnd:
        segments_.pop_front();
        statistics_.parallel_blocks += s->blocks;
        Remember(s->start, s->out_size);
        Deliver(std::move(s->out), s->out_size, s->adler);
        head_ = s->end;
        if (s->outcome == ReadSegment::Outcome::kEnd) Finish(s->end_of_data);
        break;
      case ReadSegment::Outcome::kFailed:
        GoInOrder();
        break;
    }
  }

  // Keeps the segments used since inflating in order last stopped, back to a window's worth of
  // output: inflating them again from the oldest rebuilds the window at the confirmed position.
  void Remember(int64_t start, uint32_t out_size) {
    history_.push_back({start, out_size});
    history_out_ += out_size;
    while (history_.size() > 1 && history_out_ - history_.front().out_size >= kWindow) {
      history_out_ -= history_.front().out_size;
      history_.pop_front();
      history_trimmed_ = true;
    }
  }

  // ---- Inflating in stream order ------------------------------------------------------------

  // From the confirmed position on, the stream is inflated in order. First the in-order stream
  // is brought to that position with the window the data there may refer to.
  void GoInOrder() {
    if (!history_.empty()) {
      ++statistics_.resyncs;
      if (history_trimmed_) {
        Z_inflateReset(&serial_);
        serial_pos_ = history_.front().start;
        serial_drain_ = false;
      }
      int rc = InflateInOrder(head_, true);
      serial_used_ = 0;
      if (rc != Z_OK || serial_pos_ != head_ || !at_sync_point(serial_)) {
        Fail(rc != Z_OK ? rc : Z_DATA_ERROR, serial_.msg, 0);
        return;
      }
    }
    history_.clear();
    history_out_ = 0;
    history_trimmed_ = false;
    in_order_ = true;
    if (!segments_.empty() && segments_.front()->start == head_) Discard();
  }

  void StepInOrder() {
    while (!segments_.empty() && segments_.front()->start < serial_pos_) Discard();
    int64_t stop = -1;
    if (!segments_.empty())
      stop = segments_.front()->start;
    else if (open_start_ >= serial_pos_ && !open_void_)
      stop = open_start_;
    if (stop == serial_pos_) {
      AtCandidate();
      return;
    }
    int64_t limit = stop >= 0 ? std::min(stop, read_pos_) : read_pos_;
    if (limit == serial_pos_ && !serial_drain_) {
      if (!ReadChunk() && !done_) Fail(Z_BUF_ERROR, nullptr, 0);  // the stream is cut short
      return;
    }
    int64_t before = serial_pos_;
    int rc = InflateInOrder(limit, false);
    statistics_.in_order_bytes += serial_pos_ - before;
    if (rc == Z_STREAM_END) {
      DeliverSerialOutput();
      Finish(serial_pos_);
    } else if (rc != Z_OK) {
      Fail(rc, serial_.msg, 0);
    }
  }

  // Inflating in order has reached a marker.
  void AtCandidate() {
    bool boundary = at_sync_point(serial_);
    if (segments_.empty()) {
      // The open segment starts here: decide once it is closed.
      if (boundary && !input_ended_ && read_pos_ - open_start_ <= kMaxSegmentInput)
        ReadChunk();
      else
        open_void_ = true;
      return;
    }
    std::shared_ptr<ReadSegment> s = segments_.front();
    if (boundary && s->ahead) {
      DeliverSerialOutput();
      WaitFor(s);
      if (s->outcome != ReadSegment::Outcome::kFailed) {
        // The in-order stream waits here with its window; the segments take over.
        head_ = serial_pos_;
        in_order_ = false;
        return;
      }
    }
    Discard();
  }

  // Inflates in order up to `to` (all input before it), delivering full buffers unless
  // `discard`. Answers Z_OK, Z_STREAM_END or the error.
  int InflateInOrder(int64_t to, bool discard) {
    for (;;) {
      const unsigned char* in = nullptr;
      uint32_t n = 0;
      if (serial_pos_ < to) {
        // The first part of what is left to inflate, when it is held from where inflating is.
        VisitPieces(serial_pos_, to, [&](const std::shared_ptr<ReadInput>& input, uint32_t offset, uint32_t size) {
          if (input->start + offset == serial_pos_) {
            in = input->data.get() + offset;
            n = size;
          }
          return false;
        });
        if (in == nullptr) return Z_BUF_ERROR;
      } else if (!serial_drain_) {
        return Z_OK;
      }
      if (!serial_out_) {
        serial_out_ = FRUST__alloc_block(kBlockSize);
        serial_used_ = 0;
      }
      unsigned char none = 0;
      serial_.next_in = in != nullptr ? const_cast<unsigned char*>(in) : &none;
      serial_.avail_in = n;
      serial_.next_out = serial_out_.get() + serial_used_;
      serial_.avail_out = kBlockSize - serial_used_;
      double t0 = FRUST__seconds_now();
      int rc = Z_inflate(&serial_, Z_NO_FLUSH);
      job_.zip_time += FRUST__seconds_now() - t0;
      serial_pos_ += n - serial_.avail_in;
      serial_used_ = kBlockSize - serial_.avail_out;
      // A full buffer may leave output behind in the stream, except at a block boundary.
      serial_drain_ = serial_.avail_out == 0 && (serial_.data_type & 0x80) == 0;
      if (serial_used_ == kBlockSize) {
        if (discard)
          serial_used_ = 0;
        else
          DeliverSerialOutput();
      }
      if (rc == Z_BUF_ERROR && n == 0) {
        serial_drain_ = false;
        continue;
      }
      if (rc != Z_OK) return rc;
    }
  }

  static constexpr int64_t kHeaderSize = 2;

  struct Used {
    int64_t start;
    uint32_t out_size;
  };

  ReadJob& job_;
  ReadAhead& ahead_;
  const int64_t body_end_;
  const int max_segments_;
  const bool ahead_of_order_;  // helpers inflate segments ahead (else everything is in order)
  FRUST_read_statistics statistics_;
  bool done_ = false;

  std::deque<std::shared_ptr<ReadInput>> input_;
  unsigned char tail_[3] = {0, 0, 0};  // the last bytes read, for a marker across two reads
  uint32_t tail_size_ = 0;
  int64_t read_pos_ = 0;
  bool input_ended_ = false;

  std::deque<std::shared_ptr<ReadSegment>> segments_;  // closed, from the confirmed position on
  int64_t open_start_ = -1;                            // the segment after the last marker
  bool open_void_ = false;                             // inflating in order went past its start
  int open_blocks_ = 0;                                // markers it holds
  uint32_t ordinals_ = 0;

  int64_t head_ = 0;  // confirmed: a block boundary all output before which has been delivered
  uint32_t adler_ = 1;
  std::deque<Used> history_;
  uint64_t history_out_ = 0;
  bool history_trimmed_ = false;

  bool in_order_ = false;
  z_stream serial_{};
  bool serial_made_ = false;
  int64_t serial_pos_ = 0;
  bool serial_drain_ = false;
  Block serial_out_;
  uint32_t serial_used_ = 0;
};

}  // namespace

void FRUST__run_read_coordinator(ReadJob& job) {
  ReadCoordinator coordinator(job, *job.file->read_ahead);
  coordinator.Run();
}

void FRUST__run_read_helper(ReadJob& job) {
  ReadAhead& ahead = *job.file->read_ahead;
  for (;;) {
    std::shared_ptr<ReadSegment> s;
    {
      T::MutexGuard g(ahead.mutex);
      while (ahead.queued.empty() && !ahead.ending) ahead.work.Wait(ahead.mutex);
      if (ahead.ending) break;
      s = std::move(ahead.queued.front());
      ahead.queued.pop_front();
      s->state = ReadSegment::State::kRunning;
    }
    run_segment(job, *s);
    {
      T::MutexGuard g(ahead.mutex);
      s->state = ReadSegment::State::kDone;
    }
    ahead.finished.NotifyOne();
  }
}

}  // namespace Kora::Frustrum
