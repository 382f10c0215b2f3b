// The file services an export relies on: the extensions of its file types, splitting a
// specification, and changing the default directory that relative names are found in.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(CfiExportFiles, EachExportTypeHasItsOwnExtension) {
  const struct {
    int type;
    const char* name;
  } cases[] = {{CFI_FILE_TYPE_JT, "model.jt"},   {CFI_FILE_TYPE_LCXML, "model.lcxml"},
               {CFI_FILE_TYPE_WAVEFRONT_OBJ, "model.obj"}, {CFI_FILE_TYPE_3MF, "model.3mf"},
               {CFI_FILE_TYPE_IFC, "model.ifc"}};
  for (const auto& c : cases) {
    std::string name;
    EXPECT_EQ(CFI_add_extension("model", c.type, &name), 0);
    EXPECT_EQ(name, c.name);
    int type = 0;
    EXPECT_EQ(CFI_ask_type_from_full_extension(name.substr(6).c_str(), &type), 0);
    EXPECT_EQ(type, c.type);
  }
  std::string name = "left";
  EXPECT_EQ(CFI_add_extension("model", 9999, &name), CFI_ERR_BAD_MODE);
  EXPECT_EQ(name, "");
  EXPECT_EQ(CFI_add_extension("", CFI_FILE_TYPE_IFC, &name), CFI_ERR_BAD_NAME);
}

// A typed merge adds the type's extension unless the leaf already ends with it: dots of the name's
// own are no extension of the type.
TEST(CfiExportFiles, ATypedMergeAddsTheExtensionTheLeafLacks) {
  const struct {
    const char* name;
    int type;
    const char* merged;
  } cases[] = {{"a", CFI_FILE_TYPE_JT, "/p/a.jt"},
               {"a.b", CFI_FILE_TYPE_JT, "/p/a.b.jt"},
               {"a.JT", CFI_FILE_TYPE_JT, "/p/a.JT"},
               {"v.2", CFI_FILE_TYPE_LCXML, "/p/v.2.lcxml"},
               {"x.jt", CFI_FILE_TYPE_NONE, "/p/x.jt"}};
  for (const auto& c : cases) {
    std::string merged;
    EXPECT_EQ(CFI_merge_filespec("/p", c.name, c.type, &merged), 0) << c.name;
    EXPECT_EQ(merged, c.merged);
  }
}

TEST(CfiExportFiles, SplitAndDefaultDirectory) {
  std::string directory, name;
  EXPECT_EQ(CFI_split_filespec("/out/models/bracket.3mf", -1, &directory, &name), 0);
  EXPECT_EQ(directory, "/out/models");
  EXPECT_EQ(name, "bracket.3mf");

  std::string before;
  ASSERT_EQ(CFI_get_default_directory(1, &before), 0);
  char pattern[] = "/tmp/cfi_default_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  ASSERT_EQ(CFI_set_default_directory(1, pattern), 0);
  std::string now;
  EXPECT_EQ(CFI_get_default_directory(1, &now), 0);
  EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(pattern));
  std::ofstream("relative.txt") << "x";
  EXPECT_TRUE(std::filesystem::exists(std::string(pattern) + "/relative.txt")) << "relative names are found there";
  EXPECT_EQ(CFI_set_default_directory(1, "/no/such/directory"), CFI_ERR_NO_DIRECTORY);
  EXPECT_EQ(CFI_get_default_directory(1, &now), 0);
  EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(pattern)) << "a failed change keeps the default";
  EXPECT_EQ(CFI_set_default_directory(1, before.c_str()), 0);
  std::filesystem::remove_all(pattern);
}

}  // namespace
