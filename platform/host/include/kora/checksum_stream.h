// Checksum streams of the object manager: texts and numbers written in order fold into one
// checksum value, shown as text; the options (checksum version and a value) seed the fold.
#pragma once

#include <cstdint>
#include <string>

namespace Kora::OM {

struct ChecksumStreamOptions {
  ChecksumStreamOptions(int version_, int value_) : version(version_), value(value_) {}
  int version;
  int value;
};

class Checksum {
 public:
  explicit Checksum(uint64_t value) : value_(value) {}
  uint64_t askValue() const { return value_; }
  // Sixteen lower-case hexadecimal digits.
  std::string ToString() const;

 private:
  uint64_t value_;
};

class ChecksumStream {
 public:
  explicit ChecksumStream(const ChecksumStreamOptions& options);
  const ChecksumStreamOptions& askOptions() const { return options_; }
  // A text goes in with its length, so that "ab" + "c" differs from "a" + "bc".
  void Write(const std::string& text);
  void Write(uint32_t value);
  Checksum GetChecksum() const { return Checksum(state_); }

 private:
  void Fold(const void* bytes, size_t n);
  ChecksumStreamOptions options_;
  uint64_t state_;
};

}  // namespace Kora::OM

// The identifier of the object's sub-file in its part file: objects are filed in the order they
// were made, so it orders objects as their tags do. 0 for the null tag.
uint32_t TAG_ask_sub_file_id_of_tag(unsigned int tag);
