// Checksum streams: a 64-bit FNV-1a fold of what is written, seeded with the stream's options;
// and sub-file identifiers of objects.
#include <kora/checksum_stream.h>

#include <cstdio>

namespace Kora::OM {

namespace {
constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;
}  // namespace

std::string Checksum::ToString() const {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
  return text;
}

ChecksumStream::ChecksumStream(const ChecksumStreamOptions& options) : options_(options), state_(kOffset) {
  const int32_t seed[2] = {options.version, options.value};
  Fold(seed, sizeof seed);
}

void ChecksumStream::Fold(const void* bytes, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    state_ ^= p[i];
    state_ *= kPrime;
  }
}

void ChecksumStream::Write(const std::string& text) {
  Write(static_cast<uint32_t>(text.size()));
  Fold(text.data(), text.size());
}

void ChecksumStream::Write(uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  Fold(bytes, sizeof bytes);
}

}  // namespace Kora::OM

uint32_t TAG_ask_sub_file_id_of_tag(unsigned int tag) { return tag; }
