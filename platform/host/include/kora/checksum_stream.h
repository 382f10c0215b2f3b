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
  // The typed writers of geometry checksums. A short string is written as Write(text) writes it and
  // an integer as its four bytes, so a cached text and an id give the same fold either way. A
  // double goes in rounded to 12 significant digits, with magnitudes below 1e-12 as 0 (and -0 as 0),
  // so that values that differ only by rounding in their last bits give the same checksum.
  void WriteShortString(const std::string& text) { Write(text); }
  void WriteInt(int32_t value) { Write(static_cast<uint32_t>(value)); }
  void WriteBool(bool value);
  void WriteDouble(double value);
  Checksum GetChecksum() const { return Checksum(state_); }

 private:
  void Fold(const void* bytes, size_t n);
  ChecksumStreamOptions options_;
  uint64_t state_;
};

}  // namespace Kora::OM

// The identifier of the object's sub-file in its part file: handed out as objects are made (so
// objects made later have larger ids), kept when the part is saved and opened again, new when an
// object moves to another part. 0 for the null tag and a dead one.
uint32_t TAG_ask_sub_file_id_of_tag(unsigned int tag);
// Gives a live object the sub-file id a file names for it, as a reader of another part's file does
// when it takes objects over with their ids (they may then share an id with an object of the part
// until it is saved). Undoable; raises the object manager's tag errors for a null or dead tag.
void TAG_set_sub_file_id_of_tag(unsigned int tag, uint32_t sub_file_id);
// The version of the object: 0 when it is made, one more for each undo step that changes it (its
// first log for undo in the step), kept when the part is saved and opened again and taken back by
// undo. With the sub-file id it tells a linking part whether the object changed since it linked.
// 0 for the null tag and a dead one.
uint32_t TAG_ask_version_of_tag(unsigned int tag);
