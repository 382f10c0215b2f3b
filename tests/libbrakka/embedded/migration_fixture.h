// The migration private data enabled with its callbacks, over a part with a file name in a fresh
// folder whose "tmp" is the host's temporary directory; helpers to read a saved part file's
// "MigrationReport" streams.
#pragma once

#include <embedded/migration_internal.h>
#include <kora/cfi_storage.h>
#include <kora/part_files.h>

#include <cstdint>
#include <string>

#include "embedded_fixture.h"

namespace embedded_test {

class MigrationTest : public EmbeddedFilesTest {
 protected:
  void SetUp() override {
    EmbeddedFilesTest::SetUp();
    QV::Migration::MIGRATION__reset_private_data();
    QV::Migration::CMMMigrationReport::RegisterCallbacks();
    data_ = QV::Migration::GetMigrationPrivateData();
    data_->SetEnabled(true);
  }
  void TearDown() override {
    EmbeddedFilesTest::TearDown();
    QV::Migration::MIGRATION__reset_private_data();
  }
  std::string File() const { return PART_ask_filename_of_part(part_); }
  void SaveAndReopen() {
    const std::string file = File();
    ASSERT_EQ(PART_save(part_, file.c_str()), 0);
    PART_close(part_);
    ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  }
  // The stream of the saved file's "MigrationReport" sub-storage; "<none>" when it has none.
  static std::string FileStream(const std::string& file, const char* name) {
    CFI_storage_t root = nullptr;
    if (CFI_open_storage_file(file.c_str(), "R", &root) != 0) return "<no file>";
    CFI_storage_t report = nullptr;
    std::string bytes = "<none>";
    if (CFI_open_storage(root, "MigrationReport", "R", &report) == 0) {
      CFI_stream_t stream = nullptr;
      if (CFI_open_stream(report, name, "R", &stream) == 0) {
        int64_t size = 0;
        CFI_ask_stream_stats(stream, &size);
        bytes.assign(static_cast<size_t>(size), '\0');
        int64_t got = 0;
        CFI_read_from_stream(stream, size, bytes.data(), &got);
        CFI_close_stream(stream);
      }
      CFI_close_storage(report);
    } else {
      bytes = "<no storage>";
    }
    CFI_close_storage(root);
    return bytes;
  }
  // Puts a stream into the part's own "MigrationReport" sub-storage, as a file written elsewhere has it.
  void PutPartStream(const char* name, const std::string& bytes) const {
    CFI_storage_t root = CFI_open_part_storage(part_, nullptr);
    bool exists = false;
    CFI_ask_if_storage_child_exists(root, "MigrationReport", &exists);
    CFI_storage_t report = nullptr;
    CFI_open_storage(root, "MigrationReport", exists ? "W" : "N", &report);
    CFI_stream_t stream = nullptr;
    CFI_open_stream(report, name, "N", &stream);
    CFI_write_to_stream(stream, static_cast<int64_t>(bytes.size()), bytes.data());
    CFI_close_stream(stream);
    CFI_close_storage(report);
    CFI_close_storage(root);
  }
  std::string StreamFileBytes(const char* name) const {
    Kora::UString path;
    if (!data_->GetStreamFile(part_, name, &path)) return "<untracked>";
    return Read(path.str());
  }
  static QV::Migration::Bytes B(const std::string& text) { return {text.begin(), text.end()}; }
  static std::string S(const QV::Migration::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

  QV::Migration::CMMPrivateDataImp* data_ = nullptr;
};

}  // namespace embedded_test
