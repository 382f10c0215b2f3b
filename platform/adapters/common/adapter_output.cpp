// The adapters' shared options, units, messages and buffered number output.
#include "adapter_output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace Kora::LcxmlAdapter {

// An unset option and an empty one look the same to the caller. The view points into the
// callback's own string and is valid only as long as that is.
std::string_view Option(const LCXML_adapter_input_s& input, const char* key) {
  const char* value = input.ask_option ? input.ask_option(input.option_context, key) : nullptr;
  return value ? std::string_view(value) : std::string_view();
}

bool OptionIsTrue(const LCXML_adapter_input_s& input, const char* key) { return Option(input, key) == "true"; }

double MetresTo(std::string_view unit) {
  if (unit == "MILLIMETERS") return 1000.0;
  if (unit == "INCHES") return 1.0 / 0.0254;
  if (unit == "METERS") return 1.0;
  if (unit == "CENTIMETERS") return 100.0;
  if (unit == "FEET") return 1.0 / 0.3048;
  if (unit == "MICROMETERS") return 1e6;
  return 0.0;
}

void Report(LCXML_adapter_message_fn_t callback, const std::string& text) {
  if (callback != nullptr) callback(text.c_str());
}

StagedFile::StagedFile(const char* target) : target_(target != nullptr ? target : "") {
  if (target_.empty()) return;
  // Created exclusively, so that neither an earlier leftover nor a concurrent export's file is
  // ever written over; the permissions are those of any new file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For "a.3mf" the names tried are "a.3mf.partial", "a.3mf.partial1" and so on up to 99. Being
    // in the target's directory, the file can later be renamed into place.
    std::string name = target_ + ".partial" + (attempt > 0 ? std::to_string(attempt) : std::string());
    if (std::FILE* made = std::fopen(name.c_str(), "wbx")) {
      std::fclose(made);
      staged_ = std::move(name);
      return;
    }
    // Only a name already taken is worth another try; any other error leaves the staged name
    // empty, which callers test.
    if (errno != EEXIST) return;
  }
}

StagedFile::~StagedFile() {
  if (!placed_ && !staged_.empty()) std::remove(staged_.c_str());
}

bool StagedFile::PutInPlace() {
  // On failure the flag stays false, so the destructor removes the staged file.
  placed_ = !staged_.empty() && std::rename(staged_.c_str(), target_.c_str()) == 0;
  return placed_;
}

bool FileSink::Close() {
  if (file_ == nullptr) return false;
  // Buffered data may be written only now, so the result counts. The pointer is cleared even on
  // failure, as the stream is gone either way.
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

void TextOutput::Reserve(size_t size) {
  if (used_ + size <= kBufferSize) return;
  Flush();
}

// A failure sticks: later output is discarded, but the buffer is still emptied so that writers
// always find room.
bool TextOutput::Flush() {
  if (used_ > 0 && !failed_ && !sink_.Write(buffer_, used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

TextOutput& TextOutput::operator<<(std::string_view text) {
  while (!text.empty()) {
    // Asking for one byte flushes only a full buffer, so each pass copies at least one byte and
    // long text is split across flushes.
    Reserve(1);
    const size_t n = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_ + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
  return *this;
}

TextOutput& TextOutput::operator<<(char c) {
  Reserve(1);
  buffer_[used_++] = c;
  return *this;
}

TextOutput& TextOutput::operator<<(double value) {
  // The shortest text that reads back to the same double takes at most 24 characters, so 32
  // suffice. The conversion ignores the locale, keeping the decimal point a point.
  Reserve(32);
  // A negative zero reads back as zero either way; its sign would only confuse readers.
  if (value == 0.0) value = 0.0;
  used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + kBufferSize, value).ptr - buffer_);
  return *this;
}

TextOutput& TextOutput::operator<<(unsigned long long value) {
  // The largest 64-bit value has 20 digits.
  Reserve(24);
  used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + kBufferSize, value).ptr - buffer_);
  return *this;
}

TextOutput& TextOutput::operator<<(int value) {
  // The longest int, -2147483648, takes 11 characters.
  Reserve(16);
  used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + kBufferSize, value).ptr - buffer_);
  return *this;
}

}  // namespace Kora::LcxmlAdapter
