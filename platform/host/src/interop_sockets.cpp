// The interop library's sockets: the packet framing over a connected descriptor or bytes in memory.
#include <kora/error.h>
#include <kora/interop.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace Kora {

struct INTEROP_input_socket::Source {
  int fd = -1;
  // One deadline for the whole message, so that a peer trickling bytes cannot hold the reader.
  std::chrono::steady_clock::time_point deadline;
  std::vector<unsigned char> bytes;
  size_t at = 0;
  ~Source() {
    if (fd >= 0) close(fd);
  }
  // Makes at least one byte available; false at the end of the data.
  bool Fill() {
    if (at < bytes.size()) return true;
    if (fd < 0) return false;
    bytes.clear();
    at = 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready <= 0) return false;
    unsigned char buffer[4096];
    ssize_t got;
    do {
      got = recv(fd, buffer, sizeof buffer, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    bytes.assign(buffer, buffer + got);
    return true;
  }
};

INTEROP_input_socket::INTEROP_input_socket(std::unique_ptr<Source> source) : source_(std::move(source)) {}
INTEROP_input_socket::~INTEROP_input_socket() = default;

std::unique_ptr<INTEROP_input_socket> INTEROP_input_socket::FromDescriptor(int fd, int timeout_ms) {
  auto source = std::make_unique<Source>();
  source->fd = fd;
  source->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  return std::unique_ptr<INTEROP_input_socket>(new INTEROP_input_socket(std::move(source)));
}

std::unique_ptr<INTEROP_input_socket> INTEROP_input_socket::FromBytes(std::vector<unsigned char> bytes) {
  auto source = std::make_unique<Source>();
  source->bytes = std::move(bytes);
  return std::unique_ptr<INTEROP_input_socket>(new INTEROP_input_socket(std::move(source)));
}

void INTEROP_input_socket::Malformed(const char* what) {
  // Nothing more of this message can be trusted.
  end_of_message_ = true;
  in_packet_ = false;
  stream_left_ = 0;
  ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_MALFORMED, "Malformed interop message: %s", what);
}

unsigned char INTEROP_input_socket::Peek() {
  if (!source_->Fill()) Malformed("the message ends early");
  return source_->bytes[source_->at];
}

unsigned char INTEROP_input_socket::Take() {
  const unsigned char byte = Peek();
  ++source_->at;
  return byte;
}

uint32_t INTEROP_input_socket::TakeLength() {
  unsigned char b[4];
  TakeBytes(b, 4);
  const uint32_t length = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  if (length > INTEROP_MAX_PIECE) Malformed("a piece is too long");
  return length;
}

void INTEROP_input_socket::TakeBytes(void* bytes, size_t count) {
  auto* out = static_cast<unsigned char*>(bytes);
  while (count > 0) {
    if (!source_->Fill()) Malformed("the message ends early");
    const size_t n = std::min(count, source_->bytes.size() - source_->at);
    std::memcpy(out, source_->bytes.data() + source_->at, n);
    source_->at += n;
    out += n;
    count -= n;
  }
}

void INTEROP_input_socket::SkipRestOfPacket() {
  std::string ignored;
  unsigned char buffer[512];
  while (in_packet_) {
    if (stream_left_ > 0 || Peek() == 'S') {
      read_stream(buffer, sizeof buffer);
    } else if (!read_text_piece(&ignored)) {
      break;
    }
  }
}

int INTEROP_input_socket::ask_next_packet_type() {
  if (end_of_message_) return INTEROP_null_packet_type;
  SkipRestOfPacket();
  const unsigned char marker = Take();
  if (marker == 'M') {
    end_of_message_ = true;
    return INTEROP_null_packet_type;
  }
  if (marker != 'P') Malformed("a packet does not begin where one should");
  unsigned char b[4];
  TakeBytes(b, 4);
  in_packet_ = true;
  const uint32_t type = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return static_cast<int>(type);
}

bool INTEROP_input_socket::read_text_piece(std::string* piece) {
  piece->clear();
  if (!in_packet_) return false;
  if (stream_left_ > 0) Malformed("text where stream data go on");
  const unsigned char marker = Take();
  if (marker == 'E') {
    in_packet_ = false;
    return false;
  }
  if (marker != 'T') Malformed("stream data where text is read");
  piece->resize(TakeLength());
  if (!piece->empty()) TakeBytes(piece->data(), piece->size());
  return true;
}

bool INTEROP_input_socket::read_string(std::string* text) {
  text->clear();
  if (!in_packet_ || stream_left_ > 0 || Peek() != 'T') return false;
  return read_text_piece(text);
}

size_t INTEROP_input_socket::read_stream(void* buffer, size_t size) {
  if (!in_packet_ || size == 0) return 0;
  while (stream_left_ == 0) {
    const unsigned char marker = Take();
    if (marker == 'E') {
      in_packet_ = false;
      return 0;
    }
    if (marker != 'S') Malformed("text where stream data are read");
    stream_left_ = TakeLength();
  }
  const size_t n = std::min(size, stream_left_);
  TakeBytes(buffer, n);
  stream_left_ -= n;
  return n;
}

bool INTEROP_input_socket::is_end_of_packet() const { return !in_packet_; }
bool INTEROP_input_socket::is_end_of_message() const { return end_of_message_; }

struct INTEROP_output_socket::Sink {
  int fd = -1;
  std::vector<unsigned char>* bytes = nullptr;
  ~Sink() {
    if (fd >= 0) close(fd);
  }
};

INTEROP_output_socket::INTEROP_output_socket(std::unique_ptr<Sink> sink) : sink_(std::move(sink)) {}
INTEROP_output_socket::~INTEROP_output_socket() = default;

std::unique_ptr<INTEROP_output_socket> INTEROP_output_socket::FromDescriptor(int fd) {
  auto sink = std::make_unique<Sink>();
  sink->fd = fd;
  return std::unique_ptr<INTEROP_output_socket>(new INTEROP_output_socket(std::move(sink)));
}

std::unique_ptr<INTEROP_output_socket> INTEROP_output_socket::ToBytes(std::vector<unsigned char>* bytes) {
  auto sink = std::make_unique<Sink>();
  sink->bytes = bytes;
  return std::unique_ptr<INTEROP_output_socket>(new INTEROP_output_socket(std::move(sink)));
}

int INTEROP_output_socket::Write(const void* bytes, size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (sink_->bytes != nullptr) {
    sink_->bytes->insert(sink_->bytes->end(), p, p + count);
    return 0;
  }
  while (count > 0) {
    const ssize_t sent = send(sink_->fd, p, count, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return INTEROP_ERR_SOCKET;
    p += sent;
    count -= static_cast<size_t>(sent);
  }
  return 0;
}

namespace {
void BigEndian(uint32_t value, unsigned char out[4]) {
  out[0] = static_cast<unsigned char>(value >> 24);
  out[1] = static_cast<unsigned char>(value >> 16);
  out[2] = static_cast<unsigned char>(value >> 8);
  out[3] = static_cast<unsigned char>(value);
}
}  // namespace

int INTEROP_output_socket::Piece(char marker, const void* bytes, size_t count) {
  if (!in_packet_ || count > INTEROP_MAX_PIECE) return INTEROP_ERR_SOCKET;
  unsigned char head[5] = {static_cast<unsigned char>(marker)};
  BigEndian(static_cast<uint32_t>(count), head + 1);
  const int status = Write(head, sizeof head);
  return status != 0 || count == 0 ? status : Write(bytes, count);
}

int INTEROP_output_socket::begin_packet(int type) {
  if (in_packet_) return INTEROP_ERR_SOCKET;
  unsigned char head[5] = {'P'};
  BigEndian(static_cast<uint32_t>(type), head + 1);
  in_packet_ = true;
  return Write(head, sizeof head);
}

int INTEROP_output_socket::write_string(const char* text) {
  return Piece('T', text, text != nullptr ? std::strlen(text) : 0);
}

int INTEROP_output_socket::write_stream(const void* bytes, size_t count) {
  int status = 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  while (status == 0 && count > 0) {
    const size_t n = std::min<size_t>(count, INTEROP_MAX_PIECE);
    status = Piece('S', p, n);
    p += n;
    count -= n;
  }
  return status;
}

int INTEROP_output_socket::end_packet() {
  if (!in_packet_) return INTEROP_ERR_SOCKET;
  in_packet_ = false;
  return Write("E", 1);
}

int INTEROP_output_socket::end_message() {
  if (in_packet_ && end_packet() != 0) return INTEROP_ERR_SOCKET;
  return Write("M", 1);
}

}  // namespace Kora
