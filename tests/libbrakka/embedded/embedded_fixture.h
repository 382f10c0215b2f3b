// A part with a file name inside a fresh folder, the host's temporary directory inside the same
// folder, and helpers that write input files and read stores and exported files. Everything the
// tests make lies in the folder, which goes at the end.
#pragma once

#include <embed_utils.h>
#include <embedded/embedded_files_internal.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/qaf.h>
#include <kora/sm.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace embedded_test {

namespace fs = std::filesystem;

class EmbeddedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/embedded_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "in");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    part_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(part_, (root_ / "bracket.prt").c_str());
  }
  void TearDown() override {
    Kora::Brakka::EMBEDDED_FILES__reset_manager();
    for (tag_t part : PART_ask_parts()) PART_close(part);
    unsetenv("TMPDIR");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string Input(const std::string& name, const std::string& bytes) const {
    const fs::path path = root_ / "in" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Temp(const std::string& name) const { return (root_ / "tmp" / name).string(); }
  // Where the part's store of the area folder exports to.
  std::string Exported(const std::string& area_folder, const std::string& leaf, tag_t part = NULL_TAG) const {
    return (root_ / "tmp" / area_folder / std::to_string(part == NULL_TAG ? part_ : part) / leaf).string();
  }
  // The whole store, header included; "<none>" when the part has no such store.
  std::string Store(const std::string& key, tag_t part = NULL_TAG) const {
    QAF_folder_t folder = nullptr;
    if (QAF_open_folder(PART_ask_filename_of_part(part == NULL_TAG ? part_ : part), key.c_str(), "WT", &folder) != 0) {
      return "<none>";
    }
    int64_t length = 0;
    unsigned char* bytes = nullptr;
    QAF_ask_data(folder, &length, &bytes);
    std::string data(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
    SM_free(bytes);
    QAF_close_folder(folder);
    return data;
  }
  // A store written directly, without the header StoreFile puts in front.
  void PutStore(const std::string& key, const std::string& data, tag_t part = NULL_TAG) const {
    QAF_folder_t folder = nullptr;
    ASSERT_EQ(QAF_open_folder(PART_ask_filename_of_part(part == NULL_TAG ? part_ : part), key.c_str(), "NT", &folder),
              0);
    ASSERT_EQ(QAF_write_data(folder, static_cast<int64_t>(data.size()), data.data()), 0);
    QAF_close_folder(folder);
  }
  static std::string Header(const std::string& extension) {
    return extension + std::string(EMBED_STORE_HEADER_LENGTH - extension.size(), ' ');
  }

  fs::path root_;
  tag_t part_ = NULL_TAG;
};

}  // namespace embedded_test
