// Checksum streams: a 64-bit FNV-1a fold of what is written, seeded with the stream's options.
// (Sub-file ids of objects are the object manager's: src/om_objects.cpp.)
#include <kora/checksum_stream.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Kora::OM {

namespace {
// Reduces typed values to bytes and folds them into one 64-bit state. The constructor mixes in the
// options before anything is written, so they affect the result like leading data. The order of
// the writes matters, and ToString gives the state as 16 hex digits.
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

// The length goes first so that neighbouring texts keep their boundary: "ab", "c" folds
// differently from "a", "bc".
void ChecksumStream::Write(const std::string& text) {
  Write(static_cast<uint32_t>(text.size()));
  Fold(text.data(), text.size());
}

void ChecksumStream::Write(uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  Fold(bytes, sizeof bytes);
}

void ChecksumStream::WriteBool(bool value) {
  const unsigned char byte = value ? 1 : 0;
  Fold(&byte, 1);
}

// Rounds to 12 significant digits so that tiny arithmetic differences don't change the sum: 0.1 +
// 0.2 folds as 0.3. Magnitudes below 1e-12, negative zero included, fold as 0.0, and a NaN takes
// one fixed pattern.
void ChecksumStream::WriteDouble(double value) {
  double rounded = 0.0;
  if (std::isnan(value)) {
    rounded = std::numeric_limits<double>::quiet_NaN();
  } else if (std::fabs(value) >= 1e-12) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", value);
    rounded = std::strtod(text, nullptr);
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &rounded, sizeof bits);
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  Fold(bytes, sizeof bytes);
}

}  // namespace Kora::OM
