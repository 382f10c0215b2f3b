// A fresh directory that the kernel file callbacks take as their temporary directory (bare file
// names go there) for the life of the object; removed with what it holds at the end.
#pragma once

#include <gtest/gtest.h>
#include <kernel/kernel_file_names.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

class KernelTmpDir {
 public:
  KernelTmpDir() {
    char pattern[] = "/tmp/kernel_files_XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    path_ = pattern;
    setenv("QKII_QKSOLIDS_TMP", path_.c_str(), 1);
    Kora::Frustrum::FRUST__reset_naming_defaults();
    Kora::Frustrum::FRUST__set_naming_defaults_once();
  }
  ~KernelTmpDir() {
    unsetenv("QKII_QKSOLIDS_TMP");
    Kora::Frustrum::FRUST__reset_naming_defaults();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  KernelTmpDir(const KernelTmpDir&) = delete;
  KernelTmpDir& operator=(const KernelTmpDir&) = delete;

  const std::string& path() const { return path_; }
  // The names of what the directory holds, in the order the directory lists them.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      files.push_back(entry.path().filename().string());
    }
    return files;
  }

 private:
  std::string path_;
};
