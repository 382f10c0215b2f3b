// The file services of interoperation requests.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <qkinterop_requests.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

int DeleteCode(const std::string& file) {
  try {
    QKINTEROP_delete_file(file.c_str());
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "Failed to stat \"" + file + "\"");
    return e.askCode();
  }
  return 0;
}

TEST(InteropRequestFiles, DeleteRaisesFileServiceCodes) {
  char pattern[] = "/tmp/interop_requests_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/copy.jt";
  std::ofstream(file) << "jt";
  EXPECT_EQ(DeleteCode(file), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(DeleteCode(file), 640001);
  EXPECT_EQ(DeleteCode(""), 640001);
  // Any other failure (here: a folder in place of the file) is the file service's input/output
  // failure, never a code outside the file service's range.
  std::filesystem::create_directory(dir + "/folder.jt");
  EXPECT_EQ(DeleteCode(dir + "/folder.jt"), 640012);
  // The process file system refuses every unlink, whoever asks (root included).
  EXPECT_EQ(DeleteCode("/proc/self/status"), 640010);
  std::filesystem::remove_all(dir);
}

}  // namespace
