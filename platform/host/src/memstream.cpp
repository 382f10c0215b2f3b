// Host memory streams and the registry of live streams that resolves their names.
#include <kora/cfi.h>
#include <kora/memstream.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>

namespace Kora::System {
namespace {

// Holds weak pointers, so being listed does not keep a stream alive. The mutex guards the map, not
// the contents of the streams.
struct Registry {
  std::mutex mutex;
  std::map<uint64_t, std::weak_ptr<MemoryStream>> streams;
};
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// Streams are made here so that each one is owned by a shared pointer and listed under its
// address.
std::shared_ptr<MemoryStream> MemoryStream::Create(std::string contents) {
  auto stream = std::make_shared<MemoryStream>(Key{});
  stream->data_ = std::move(contents);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.streams[stream->Address()] = stream;
  return stream;
}

// Takes the registry mutex, which is not recursive, so the last reference to a stream must not be
// dropped while that mutex is held. Only an expired entry is removed.
MemoryStream::~MemoryStream() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.streams.find(Address());
  if (it != r.streams.end() && it->second.expired()) r.streams.erase(it);
}

uint64_t MemoryStream::Address() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)); }

// The address in lower-case hexadecimal without padding; MEMSTREAM_find_by_name reads this form
// back.
std::string MemoryStream::Name() const {
  char text[40];
  std::snprintf(text, sizeof text, "stream:%" PRIx64, Address());
  return text;
}

int MemoryStream::Read(void* buffer, int64_t max, int64_t* got) {
  std::lock_guard lock(mutex_);
  *got = 0;
  if (read_failure_ != 0) return read_failure_;
  // A request for nothing succeeds even at the end of the data; otherwise the end is reported only
  // when no byte is left. A short read before that is a success.
  if (position_ >= data_.size() || max <= 0) return max <= 0 ? 0 : CFI_ERR_END_OF_FILE;
  size_t n = std::min(static_cast<size_t>(max), data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  *got = static_cast<int64_t>(n);
  return 0;
}

// Keeps the newline and splits lines that do not fit: "ab\ncd" with capacity 3 is returned as
// "ab", "\n" and "cd".
int MemoryStream::ReadLine(char* buffer, int capacity, int* length) {
  std::lock_guard lock(mutex_);
  *length = 0;
  if (capacity > 0) buffer[0] = '\0';
  if (read_failure_ != 0) return read_failure_;
  if (position_ >= data_.size()) return CFI_ERR_END_OF_FILE;
  int n = 0;
  while (n < capacity - 1 && position_ < data_.size()) {
    char c = data_[position_++];
    buffer[n++] = c;
    if (c == '\n') break;
  }
  if (capacity > 0) buffer[n] = '\0';
  *length = n;
  return 0;
}

// Overwrites from the shared position and grows the data only as needed: writing "ab" at the start
// of "hello" leaves "abllo". Reading back what was written needs a Rewind first.
int MemoryStream::Write(const void* buffer, int64_t count) {
  std::lock_guard lock(mutex_);
  if (count <= 0) return 0;
  size_t end = position_ + static_cast<size_t>(count);
  if (data_.size() < end) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return 0;
}

void MemoryStream::Rewind() {
  std::lock_guard lock(mutex_);
  position_ = 0;
}

int64_t MemoryStream::Position() const {
  std::lock_guard lock(mutex_);
  return static_cast<int64_t>(position_);
}

std::string MemoryStream::Contents() const {
  std::lock_guard lock(mutex_);
  return data_;
}

// Both read calls return this code until it is set to 0 again; writes ignore it.
void MemoryStream::SetReadFailure(int code) {
  std::lock_guard lock(mutex_);
  read_failure_ = code;
}

std::shared_ptr<MemoryStream> MEMSTREAM_find(uint64_t address) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.streams.find(address);
  // A stream whose last owner is gone gives null, even if its entry is still listed.
  return it == r.streams.end() ? nullptr : it->second.lock();
}

std::shared_ptr<MemoryStream> MEMSTREAM_find_by_name(const char* name, int length) {
  static const char prefix[] = "stream:";
  constexpr int prefix_length = sizeof prefix - 1;
  if (name == nullptr || length <= prefix_length || std::strncmp(name, prefix, prefix_length) != 0) return nullptr;
  uint64_t address = 0;
  int digits = 0;
  for (int i = prefix_length; i < length && name[i] != '\0'; ++i) {
    char c = name[i];
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      return nullptr;
    // Sixteen digits fill the 64 bits; one more would push the first digit out and match a wrong
    // address.
    if (++digits > 16) return nullptr;
    address = (address << 4) | static_cast<uint64_t>(v);
  }
  if (digits == 0) return nullptr;
  return MEMSTREAM_find(address);
}

int MEMSTREAM_ask_live_count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  int n = 0;
  for (auto& [address, stream] : r.streams)
    if (!stream.expired()) ++n;
  return n;
}

}  // namespace Kora::System
