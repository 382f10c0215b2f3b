// Host services that material files go through: whole files over the legacy channels, the image
// library, the renderer's undefined material, and data management's names and resolution of parts.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/fm_channels.h>
#include <kora/image_io.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_families.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/replace.h>
#include <kora/sh_rt_iray_plus.h>
#include <kora/sm.h>
#include <stdlib.h>
#include <support/raster_files.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kora::Vuvorov::ImageIO::ImageFactory;

// Runs host services against real files in a scratch directory made for each test: bytes through
// channels, images scaled and rewritten, a material written as XML, and the naming of parts and
// family members. File turns a leaf name into a path there without creating anything, Bitmap puts
// an image in, and Read takes bytes out for comparison. The data-management switch and its list of
// files are not members of the fixture, so TearDown resets both before it removes the directory.
class MaterialFileServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so pattern has to be a writable array and is copied to
    // dir_ only after the call.
    char pattern[] = "/tmp/material_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    QKMGR_forget_database_files();
    fs::remove_all(dir_);
  }
  std::string File(const std::string& leaf) const { return (dir_ / leaf).string(); }
  // Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty
  // string.
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Bitmap(const std::string& leaf, int width, int height) const {
    raster_test::WriteBitmap(File(leaf), width, height);
    return File(leaf);
  }

  fs::path dir_;
};

// A whole file goes through a channel: its size, its bytes, and a new file written from them; mode
// 3 replaces a file only with flag 1.
TEST_F(MaterialFileServices, WholeFilesGoThroughTheChannels) {
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // channel opens it.
  std::ofstream(File("in.xml"), std::ios::binary) << "<material/>";
  int in = 0;
  ASSERT_EQ(CFI_open_file_(File("in.xml").c_str(), 1, 181, 1, &in), 0);
  int status = -99;
  int64_t size = 0;
  const int inquiry = FM_INQUIRE_SIZE;
  fm1440(&in, &inquiry, &size, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(size, 11);
  std::string bytes(static_cast<size_t>(size), '\0');
  const int count = static_cast<int>(size);
  fm1103(&in, &count, bytes.data(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytes, "<material/>");
  // The read at the end must fail without disturbing bytes, because the same buffer is written to
  // out.xml further down.
  fm1103(&in, &count, bytes.data(), &status);
  EXPECT_EQ(status, FM_ERR_END) << "nothing is left to read";
  fm1203(&in, &count, bytes.data(), &status);
  EXPECT_EQ(status, FM_ERR_CHANNEL) << "a channel opened to read writes nothing";
  fm1020(&in, &status);

  std::ofstream(File("out.xml")) << "old";
  int out = 0;
  EXPECT_EQ(CFI_open_file_(File("out.xml").c_str(), 3, 181, 0, &out), CFI_ERR_IO);
  ASSERT_EQ(CFI_open_file_(File("out.xml").c_str(), 3, 181, 1, &out), 0);
  fm1203(&out, &count, bytes.data(), &status);
  EXPECT_EQ(status, 0);
  fm1020(&out, &status);
  EXPECT_EQ(Read(File("out.xml")), "<material/>");

  EXPECT_EQ(CFI_open_file_(File("missing.xml").c_str(), 1, 181, 1, &in), CFI_ERR_NOT_FOUND);
  EXPECT_EQ(CFI_open_file_(File("in.xml").c_str(), 7, 181, 1, &in), CFI_ERR_BAD_MODE);
  // Both good channels were closed above, so 0 also shows that the refused opens left none behind.
  EXPECT_EQ(FM_ask_open_channels(), 0);
}

TEST_F(MaterialFileServices, ImagesAreReadScaledAndWrittenAsTiff) {
  auto image = ImageFactory::CreateImageFromFile(Bitmap("preview.bmp", 135, 135).c_str(), true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 135);
  ASSERT_TRUE(image->Resize(64, 64));
  ASSERT_EQ(image->Write(File("preview.tif").c_str(), Kora::Vuvorov::ImageIO::IMAGE_FORMAT_TIFF, 0), 0);
  EXPECT_EQ(Read(File("preview.tif")).substr(0, 2), "II") << "a TIFF file";
  // Passing false leaves the pixels out but still gives the size, which is why the width and
  // height can be checked while Resize is refused.
  auto again = ImageFactory::CreateImageFromFile(File("preview.tif").c_str(), false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetWidth(), 64);
  EXPECT_EQ(again->GetHeight(), 64);
  EXPECT_FALSE(again->Resize(32, 32)) << "an image read without its pixels cannot be scaled";
  EXPECT_EQ(image->Write(File("preview.x").c_str(), 99, 0), -1);

  std::ofstream(File("text.tif")) << "not an image";
  EXPECT_EQ(ImageFactory::CreateImageFromFile(File("text.tif").c_str(), true), nullptr);
  EXPECT_EQ(ImageFactory::CreateImageFromFile(File("none.tif").c_str(), true), nullptr);
}

TEST_F(MaterialFileServices, TheUndefinedMaterialIsWrittenWhereItCanBe) {
  ASSERT_EQ(SH_RT_IrayPlus_CreateMaterialFromUndefinedMaterial("Gold & <Silver>", File("gold.xml").c_str()), 0);
  const std::string xml = Read(File("gold.xml"));
  EXPECT_NE(xml.find("name=\"Gold &amp; &lt;Silver&gt;\""), std::string::npos) << xml;
  EXPECT_NE(SH_RT_IrayPlus_CreateMaterialFromUndefinedMaterial("Gold", File("no/such/dir/gold.xml").c_str()), 0);
  EXPECT_NE(SH_RT_IrayPlus_CreateMaterialFromUndefinedMaterial("", File("empty.xml").c_str()), 0);
  EXPECT_FALSE(fs::exists(File("empty.xml")));
  EXPECT_TRUE(SH_RT_is_env_wall_mattex("QVEnvWallMattex_2"));
  EXPECT_FALSE(SH_RT_is_env_wall_mattex("Gold"));
}

TEST_F(MaterialFileServices, DataManagementNamesAndResolvesParts) {
  struct Case {
    const char* text;
    int kind;
    const char* valid;
  };
  // Each byte that is not allowed becomes one underscore: an accented e takes two bytes in UTF-8,
  // so the five bytes of the third text give __t__. The 40 digits of the last text are cut to 32.
  const std::vector<Case> cases = {
      {"AB-12.x_y", QKMGR_VALID_PART_NUMBER, "AB-12.x_y"},
      {"a/b\\c:d e", QKMGR_VALID_PART_NUMBER, "a_b_c_d_e"},
      {"\xc3\xa9t\xc3\xa9", QKMGR_VALID_REVISION, "__t__"},
      {"0123456789012345678901234567890123456789", QKMGR_VALID_REVISION, "01234567890123456789012345678901"},
  };
  for (const Case& c : cases) {
    char* valid = QKMGR_generate_valid_string(c.text, c.kind);
    EXPECT_STREQ(valid, c.valid) << c.text;
    SM_free(valid);
  }
  // Drops the directory and only the last extension, so the dot before v2 stays while the space
  // becomes an underscore.
  char* base = QKMGR_legal_base_name("/parts/my bracket.v2.prt");
  EXPECT_STREQ(base, "my_bracket.v2");
  SM_free(base);

  using Kora::PDM::BasicPartService;
  std::vector<Kora::PDM::ResolvedPartFileInformation> resolved;
  EXPECT_EQ(BasicPartService::ResolvePartFiles({{"@DB/100/A"}}, &resolved), REPLACE_ERR_NOT_ACTIVE);
  RTENV_set_qkmanager_active(true);
  std::ofstream(File("held.prt")) << "part";
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/100/A", File("held.prt").c_str()), 0);
  QKMGR_add_database_file("@DB/200/B");
  // Of the four names, @DB/100 has no revision and resolves to @DB/100/A, @DB/200/B is found as it
  // stands, and @DB/300/C and the plain path drop out. Results follow the order of the request,
  // but their indexes need not match it once a name drops out.
  ASSERT_EQ(BasicPartService::ResolvePartFiles({{"@DB/100"}, {"@DB/200/B"}, {"@DB/300/C"}, {"/plain.prt"}}, &resolved),
            0);
  ASSERT_EQ(resolved.size(), 2u) << "files data management does not hold have no entry";
  EXPECT_EQ(resolved[0].resolved_part_file, "@DB/100/A");
  EXPECT_TRUE(resolved[0].available);
  EXPECT_EQ(resolved[1].part_file, "@DB/200/B");
  EXPECT_FALSE(resolved[1].available) << "a file known by name only holds nothing to fetch";
}

// Family members know their template and row; their files lie beside the template's, or are named
// by data management after the row and the template's revision; the facts go with the parts.
TEST_F(MaterialFileServices, FamilyMembersKnowTheirTemplateAndRow) {
  const tag_t bolt = PART_create("fam_bolt", PART_UNITS_MM);
  PART_set_filename_of_part(bolt, File("bolt.prt").c_str());
  FAM_create_family(bolt, {"bolt m6", "bolt_m8"});
  EXPECT_TRUE(PART_is_family_template(bolt));
  tag_t member = NULL_TAG;
  // Rows count from 0, so a family of two rows accepts 0 and 1 and refuses 2.
  EXPECT_EQ(FAM_create_member(bolt, 2, &member), FAM_ERR_BAD_MEMBER);
  ASSERT_EQ(FAM_create_member(bolt, 1, &member), 0);
  EXPECT_EQ(std::string(PART_ask_filename_of_part(member)), File("bolt_m8.prt"));
  FAM_instance_data_s data;
  ASSERT_EQ(FAM_ask_data_of_instance(PART_ask_family_instance(member), &data), 0);
  EXPECT_EQ(data.family_template, bolt);
  EXPECT_EQ(data.member_index, 1);
  EXPECT_EQ(PART_ask_family_instance(bolt), NULL_TAG);
  EXPECT_EQ(FAM_ask_data_of_instance(bolt, &data), FAM_ERR_NOT_INSTANCE);

  // A data-management name on the template changes how its members are named: row 0, bolt m6,
  // becomes bolt_m6 with the template's revision C. No member of that row has been made; the row's
  // text is enough.
  PART_set_filename_of_part(bolt, "@DB/900/C");
  char* spec = QKMGR_ask_family_member_name(bolt, 0);
  EXPECT_STREQ(spec, "@DB/bolt_m6/C");
  SM_free(spec);
  PART_close(member);
  PART_close(bolt);
  // Asks with the closed part's tag, to show that the family facts went with the part.
  EXPECT_FALSE(PART_is_family_template(bolt));
}

}  // namespace
