// What the export adapter modules share: options of the configuration, length units, messages,
// and a buffered text output of a fixed size with numbers written so that they read back exactly.
#pragma once

#include <lcxml/lcxml_adapter.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace Kora::LcxmlAdapter {

// The option of the key, "" when it is not set.
std::string_view Option(const LCXML_adapter_input_s& input, const char* key);
bool OptionIsTrue(const LCXML_adapter_input_s& input, const char* key);

// Metres to the unit named by an upper-case unit text ("MILLIMETERS", "INCHES", "METERS",
// "CENTIMETERS", "FEET", "MICROMETERS"); 0 for any other text.
double MetresTo(std::string_view unit);

void Report(LCXML_adapter_message_fn_t callback, const std::string& text);

// Where full buffers go.
class Sink {
 public:
  virtual ~Sink() = default;
  // False when the bytes could not be written.
  virtual bool Write(const char* data, size_t size) = 0;
};

class FileSink : public Sink {
 public:
  explicit FileSink(const char* file) : file_(std::fopen(file, "wb")) {}
  ~FileSink() override { Close(); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  bool Write(const char* data, size_t size) override { return std::fwrite(data, 1, size, file_) == size; }
  // False when the file could not be completed.
  bool Close();

 private:
  std::FILE* file_;
};

// A file written under a new name beside its target and renamed over the target only once it is
// complete, so that a write that fails half way leaves an earlier file of that name as it was.
class StagedFile {
 public:
  explicit StagedFile(const char* target);
  // Removes what was written unless it was put in place.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // The (empty) file to write, "" when none could be made beside the target.
  const std::string& Name() const { return staged_; }
  // Renames the written file over the target: false when it cannot take the target's place.
  bool PutInPlace();

 private:
  std::string target_;
  std::string staged_;
  bool placed_ = false;
};

// Text built in a fixed buffer and handed to the sink whenever it fills, so that the memory an
// export needs does not grow with the size of the model.
class TextOutput {
 public:
  static constexpr size_t kBufferSize = 1 << 16;
  explicit TextOutput(Sink& sink) : sink_(sink) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  TextOutput& operator<<(std::string_view text);
  TextOutput& operator<<(char c);
  // The shortest decimal text that reads back as the same double.
  TextOutput& operator<<(double value);
  TextOutput& operator<<(unsigned long long value);
  TextOutput& operator<<(size_t value) { return *this << static_cast<unsigned long long>(value); }
  TextOutput& operator<<(uint32_t value) { return *this << static_cast<unsigned long long>(value); }
  TextOutput& operator<<(int value);
  // Hands the rest to the sink; false when any write failed.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  void Reserve(size_t size);
  Sink& sink_;
  char buffer_[kBufferSize];
  size_t used_ = 0;
  bool failed_ = false;
};

// Writes a text file through a TextOutput that `body` fills, staged beside the file: 0, or 2 when
// the file cannot be opened and 3 when it cannot be completed (each reported through the error
// callback, and an earlier file of the name left as it was).
template <typename Body>
int WriteTextFile(const LCXML_adapter_input_s& input, const char* file, const Body& body) {
  StagedFile staged(file);
  FileSink sink(staged.Name().c_str());
  if (!sink.IsOpen()) {
    Report(input.error, std::string("Cannot open ") + file + " for writing");
    return 2;
  }
  TextOutput out(sink);
  body(out);
  const bool flushed = out.Flush();
  if (!sink.Close() || !flushed || !staged.PutInPlace()) {
    Report(input.error, std::string("Could not write ") + file);
    return 3;
  }
  return 0;
}

}  // namespace Kora::LcxmlAdapter
