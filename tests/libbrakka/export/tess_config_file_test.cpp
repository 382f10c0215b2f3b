// The tessellation configuration file: the template's lines copied trimmed, the controlled keys
// replaced from the settings each format asks for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <export/tess_config_file.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kora::Part::ExportFileTessConfigOptions;
namespace TessConfig = Kora::Part::TessConfig;

// Each test gets a directory of its own, made in SetUp and removed with all its files in TearDown.
// Write puts a template there, runs WriteFile over it and reads the result back in two forms: the
// returned lines, and the unsplit text in lines_text_, which a test can search for characters that
// splitting would hide. What is expected thus depends only on the options and the template text a
// test passes in.
class TessConfigFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/tess_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> Write(const ExportFileTessConfigOptions& options, const std::string& text) {
    const std::string in = dir_ + "/template.config";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // template before WriteFile opens it.
    std::ofstream(in, std::ios::binary) << text;
    const std::string out = dir_ + "/tessQK.config";
    TessConfig::WriteFile(options, in, out);
    std::ifstream written(out, std::ios::binary);
    std::stringstream all;
    all << written.rdbuf();
    // str() copies the buffer without moving the read position, so the loop below still sees the
    // text from its start.
    lines_text_ = all.str();
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(all, line)) lines.push_back(line);
    return lines;
  }

  std::string dir_;
  std::string lines_text_;
};

// The lines differ in form on purpose: a carriage return, outer spaces and tabs, a key that only
// begins with structureOption, spaces before an equals sign, and activateWelds with no equals sign
// at all.
const char kTemplate[] =
    "# tessellation\r\n"
    "   OutputDirectory = \"c:/somewhere\"  \n"
    "structureOptionExtended = \"PER_PART\"\n"
    "pmiOption = \"PART_AND_ASM\"\n"
    "advancedMaterials = \"NONE\"\n"
    "autoNameSanitize = true\n"
    "autoLowLODgeneration = true\n"
    "    numLODs = 5\n"
    "getQVBodyNames = false\n"
    "appendItemName = true\n"
    "activateNotePMI   =  true\n"
    "activateWelds\n"
    "doWireframe = true\n"
    "includeInvisible = false\n"
    "getAttributes = false\n"
    "\tunknownKey = 7\t\n";

TEST_F(TessConfigFile, EachFormatReplacesTheControlledKeysAndCopiesTheRestTrimmed) {
  struct Case {
    TessConfig::Format format;
    const char* materials;
    const char* invisible;
    const char* attributes;
  } cases[] = {
      {TessConfig::Format::ThreeMF, "advancedMaterials = \"HIGH\"", "includeInvisible = true", "getAttributes = false"},
      {TessConfig::Format::Ifc, "advancedMaterials = \"NONE\"", "includeInvisible = false", "getAttributes = true"},
      {TessConfig::Format::WavefrontObj, "advancedMaterials = \"NONE\"", "includeInvisible = false",
       "getAttributes = false"},
  };
  // The rounds share one pair of file names, so each output must replace the former one; lines
  // appended to it would break the comparison.
  for (const Case& c : cases) {
    ExportFileTessConfigOptions options;
    TessConfig::PopulateForFormat(options, c.format);
    // The structureOptionExtended line comes back under the shorter key. The activateNotePMI line
    // keeps its three spaces before the equals sign, and activateWelds, having no such sign,
    // becomes an empty line.
    const std::vector<std::string> expected = {
        "# tessellation",
        "OutputDirectory = \"./\"",
        "structureOption = \"MIMIC\"",
        "pmiOption = \"NONE\"",
        c.materials,
        "autoNameSanitize = false",
        "autoLowLODgeneration = false",
        "numLODs = 1",
        "getQVBodyNames = true",
        "appendItemName = false",
        "activateNotePMI   = false",
        "",
        "doWireframe = false",
        c.invisible,
        c.attributes,
        "unknownKey = 7",
    };
    EXPECT_EQ(Write(options, kTemplate), expected) << static_cast<int>(c.format);
    EXPECT_EQ(lines_text_.find('\r'), std::string::npos) << "each line ends in a line feed only";
  }
}

TEST_F(TessConfigFile, EnumerationValuesOutsideTheirTablesFallBack) {
  ExportFileTessConfigOptions options;
  options.m_structureOption = static_cast<ExportFileTessConfigOptions::StructureOption>(9);
  options.m_pmiOption = static_cast<ExportFileTessConfigOptions::PmiOption>(-1);
  options.m_advancedMaterials = static_cast<ExportFileTessConfigOptions::AdvancedMaterials>(3);
  // The 4 set here comes out as 3, which is also the record's default; the 0 in the template plays
  // no part.
  options.m_numLODs = 4;
  const std::vector<std::string> expected = {"structureOption = \"PER_PART\"", "pmiOption = \"PART_AND_ASM\"",
                                             "advancedMaterials = \"NONE\"", "numLODs = 3"};
  EXPECT_EQ(Write(options, "structureOption=x\npmiOption=x\nadvancedMaterials=x\nnumLODs=0\n"), expected);
}

// None of these lines has an equals sign, yet each is recognised by its key and written with one.
// The empty output directory gives nothing after the sign, not even quotes.
TEST_F(TessConfigFile, DefaultsOfTheRecord) {
  const ExportFileTessConfigOptions options;
  const std::vector<std::string> expected = {"OutputDirectory = ", "pmiOption = \"PART_AND_ASM\"",
                                             "autoNameSanitize = true", "numLODs = 3", "appendItemName = true"};
  EXPECT_EQ(Write(options, "OutputDirectory\npmiOption\nautoNameSanitize\nnumLODs\nappendItemName"), expected)
      << "a last line without a line feed is still read";
}

TEST_F(TessConfigFile, AMissingTemplateGivesAnEmptyFileAndABadOutputWritesNothing) {
  const ExportFileTessConfigOptions options;
  const std::string out = dir_ + "/tessQK.config";
  TessConfig::WriteFile(options, dir_ + "/none.config", out);
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(std::filesystem::file_size(out), 0u);
  // Neither the template nor the output's directory exists here, and the call must still return
  // without throwing.
  EXPECT_NO_THROW(TessConfig::WriteFile(options, dir_ + "/none.config", dir_ + "/no/such/dir/tessQK.config"));
}

TEST(TessConfigTemplate, PathUnderTheInstallationRoot) {
  setenv("QKII_BASE_DIR", "/opt/host", 1);
  EXPECT_EQ(TessConfig::TemplatePath(), "/opt/host/lvtrans/tessQK.config");
  // With the variable unset the root counts as empty text, so the path begins at its own slash.
  unsetenv("QKII_BASE_DIR");
  EXPECT_EQ(TessConfig::TemplatePath(), "/lvtrans/tessQK.config");
}

}  // namespace
