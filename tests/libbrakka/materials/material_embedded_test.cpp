// Iray+ material files embedded in part files: what a save of the root part embeds, what opening
// and reading a material extracts again, extraction after a save-as and from a part file not
// loaded, and the deletion of a material's folders. Everything happens below the test's directory.
#include <kora/context.h>
#include <kora/image_io.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/qaf.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/sh_rt_iray_plus.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <material_part_table.h>
#include <support/qaf_folders.h>
#include <support/raster_files.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "material_table_fixture.h"

namespace mattex_test {
namespace {

namespace fs = std::filesystem;
using Kora::UString;
using Kora::Part::MaterialPartTable;

class EmbeddedMaterials : public MaterialTableFixture {
 protected:
  void SetUp() override {
    MaterialTableFixture::SetUp();
    SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
    file_ = (dir_ / "gear.prt").string();
    PART_set_filename_of_part(part_, file_.c_str());
    DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
    CONTEXT_set_display_part(NULL_TAG);
    CONTEXT_set_display_part(part_);  // the table learns the root part's name
    fs::create_directories(SH_get_working_material_path());
  }
  void TearDown() override {
    QAF__fail_next_closes(0);
    RTENV_set_qkmanager_active(false);
    QKMGR_forget_database_files();
    MaterialTableFixture::TearDown();
  }

  // An Iray+ material of the work part with its XML file in the part's material directory and,
  // when a size is given, its palette preview of that size.
  tag_t IrayMaterial(const char* name, int width = 0, int height = 0) {
    const tag_t material = NewMaterial(name, mattex::kIrayPlusMaterialType);
    std::ofstream(Text(table_->GenerateXmlFileName(UString(name), part_))) << "<" << name << "/>";
    if (width > 0) {
      raster_test::WriteBitmap(SH_RT_IrayPlus_get_material_palette_preview_file_name(name), width, height);
    }
    return material;
  }
  // The folder's bytes in the part file ("<none>" when it has no such folder).
  static std::string Folder(const std::string& spec, const std::string& name) {
    return qaf_test::FolderBytes(spec, name, "RT");
  }
  static void PutFolder(const std::string& spec, const std::string& name, const std::string& bytes) {
    QAF_folder_t folder = nullptr;
    ASSERT_EQ(QAF_open_folder(spec.c_str(), name.c_str(), "NT", &folder), 0);
    ASSERT_EQ(QAF_write_data(folder, static_cast<int64_t>(bytes.size()), bytes.data()), 0);
    QAF_close_folder(folder);
  }
  // The width and height of the image held in bytes.
  std::pair<int, int> SizeOf(const std::string& bytes) const {
    const std::string file = (dir_ / "probe.tif").string();
    std::ofstream(file, std::ios::binary) << bytes;
    auto image = Kora::Vuvorov::ImageIO::ImageFactory::CreateImageFromFile(file.c_str(), false);
    return image != nullptr ? std::make_pair(image->GetWidth(), image->GetHeight()) : std::make_pair(0, 0);
  }

  // The part file opened again as the root part, and its material of the name as a read gives it.
  std::unique_ptr<SH_material_s> ReadAfterReopening(const char* name) {
    tag_t reopened = NULL_TAG;
    EXPECT_EQ(PART_open(file_.c_str(), &reopened), 0);
    CONTEXT_set_display_part(reopened);
    auto description = std::make_unique<SH_material_s>();
    tag_t material = NULL_TAG;
    EXPECT_EQ(MATTEX__find_material_by_name_and_renderType_of_part(reopened, name, &material, description.get(), 0), 1);
    return description;
  }

  std::string file_;
};

// A save of the root part embeds each Iray+ material's XML file and its preview at 64 by 64 (an
// image already 64 wide is kept as it is), none of the display's own materials and no preview of
// a logo decal; the part opened again gives its material the XML file and preview back.
TEST_F(EmbeddedMaterials, TheRootPartsMaterialsTravelWithItsFileAndComeBackWhenRead) {
  IrayMaterial("gold", 135, 135);
  IrayMaterial("tall", 64, 100);
  const std::string tall_preview = Read(SH_RT_IrayPlus_get_material_palette_preview_file_name("tall"));
  IrayMaterial("QKraster_image7", 135, 135);
  IrayMaterial("logo", 135, 135);
  auto decal = std::make_unique<SH_texture_s>();
  std::snprintf(decal->name, sizeof decal->name, "logo");
  decal->texture_type = 3;
  decal->pattern_shader_number = C_LOGO_DECAL;
  tag_t texture = NULL_TAG;
  MATTEX_create_texture(decal.get(), &texture);

  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  EXPECT_EQ(Folder(file_, "materialsXML/gold"), "<gold/>");
  EXPECT_EQ(SizeOf(Folder(file_, "materialsTif/gold")), std::make_pair(64, 64)) << "135 by 135 is stored 64 by 64";
  EXPECT_EQ(Folder(file_, "materialsTif/tall"), tall_preview) << "64 by 100 is stored unchanged";
  EXPECT_EQ(Folder(file_, "materialsXML/QKraster_image7"), "<none>");
  EXPECT_EQ(Folder(file_, "materialsXML/logo"), "<logo/>");
  EXPECT_EQ(Folder(file_, "materialsTif/logo"), "<none>") << "a logo decal's image is no preview";

  const std::string dir = Text(table_->GetTheMaterialDirOfPart(part_, false));
  PART_close(part_);
  ASSERT_FALSE(fs::exists(dir)) << "closing the part took its material directory";
  const auto gold = ReadAfterReopening("gold");
  EXPECT_EQ(std::string(gold->iray_xml_path), dir + "/gold.xml");
  EXPECT_EQ(Read(gold->iray_xml_path), "<gold/>");
  EXPECT_EQ(SizeOf(Read(dir + "/gold.tif")), std::make_pair(64, 64));
}

// A root part never saved keeps its materials' files under its part name; its first save carries them to
// its file's directory and into the file.
TEST_F(EmbeddedMaterials, TheFirstSaveOfANewPartCarriesItsMaterialFiles) {
  PART_set_filename_of_part(part_, "");
  IrayMaterial("gold");
  const std::string unnamed = Text(table_->GetTheMaterialDirOfPart(part_, false));
  ASSERT_TRUE(fs::exists(unnamed + "/gold.xml"));
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  EXPECT_EQ(Folder(file_, "materialsXML/gold"), "<gold/>");
  auto gold = std::make_unique<SH_material_s>();
  tag_t material = NULL_TAG;
  ASSERT_EQ(MATTEX__find_material_by_name_and_renderType_of_part(part_, "gold", &material, gold.get(), 0), 1);
  EXPECT_EQ(Read(gold->iray_xml_path), "<gold/>");

  // A save that fails leaves a new part without the file's name.
  const tag_t fresh = NewPart("fresh", PART_UNITS_MM);
  EXPECT_NE(PART_save(fresh, (dir_ / "no" / "such" / "folder" / "fresh.prt").c_str()), 0);
  EXPECT_STREQ(PART_ask_filename_of_part(fresh), "");
}

// An XML file that is missing is first made from the undefined material; when it cannot be made
// nothing is written and nothing is raised. A folder that cannot be written raises its code.
TEST_F(EmbeddedMaterials, AMissingXmlFileIsMadeFromTheUndefinedMaterialFirst) {
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  auto description = std::make_unique<SH_material_s>();
  std::snprintf(description->name, sizeof description->name, "steel");
  const std::string made = (dir_ / "steel.xml").string();
  table_->UploadIRayMaterialXmlToQaf(UString(file_), "materialsXML/steel", made.c_str(), part_, description.get());
  EXPECT_NE(Folder(file_, "materialsXML/steel").find("name=\"steel\""), std::string::npos);

  const std::string unmakeable = (dir_ / "no" / "steel.xml").string();
  table_->UploadIRayMaterialXmlToQaf(UString(file_), "materialsXML/none", unmakeable.c_str(), part_, description.get());
  EXPECT_EQ(Folder(file_, "materialsXML/none"), "<none>");

  const int code = records_test::ErrorCodeOf([&] {
    table_->UploadIRayMaterialXmlToQaf(UString((dir_ / "unknown.prt").string()), "materialsXML/steel", made.c_str(),
                                       part_, description.get());
  });
  EXPECT_EQ(code, QAF_ERR_NO_PART);
}

// Extraction writes the output only from a folder it read and closed: a missing folder is noted and
// a folder that did not close is no success, and neither touches the output.
TEST_F(EmbeddedMaterials, ExtractionWritesOnlyWhatItReadAndClosed) {
  PutFolder(file_, "materialsXML/gold", "<gold/>");
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  const std::string out = (dir_ / "out" / "gold.xml").string();
  fs::create_directories(dir_ / "out");
  std::ofstream(out) << "kept";

  SYSLOG_clear();
  EXPECT_FALSE(table_->ExtractIRayMaterialXmlFromQaf(part_, "materialsXML/silver", out.c_str()));
  EXPECT_NE(SYSLOG_ask_contents().find("QAF Folder not found: materialsXML/silver"), std::string::npos);
  EXPECT_EQ(Read(out), "kept");

  QAF__fail_next_closes(1);
  EXPECT_FALSE(table_->ExtractIRayMaterialXmlFromQaf(part_, "materialsXML/gold", out.c_str()));
  EXPECT_EQ(Read(out), "kept");

  EXPECT_TRUE(table_->ExtractIRayMaterialXmlFromQaf(part_, "materialsXML/gold", out.c_str()));
  EXPECT_EQ(Read(out), "<gold/>");
  EXPECT_FALSE(table_->ExtractIRayMaterialXmlFromQaf(NULL_TAG, "materialsXML/gold", out.c_str()));
  EXPECT_FALSE(table_->ExtractIRayMaterialPreviewFromQaf(part_, "materialsTif/gold", out.c_str()))
      << "a part file without previews has none to give";
}

// After a save-as whose new file is not written yet, the root part's folders are read from the old
// file.
TEST_F(EmbeddedMaterials, AfterASaveAsTheOldFileIsReadUntilTheNewOneExists) {
  PutFolder(file_, "materialsXML/gold", "<gold/>");
  PutFolder(file_, "materialsTif/gold", "preview");
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  const std::string renamed = (dir_ / "renamed" / "gear.prt").string();
  table_->ProcessSaveAs(renamed.c_str());
  PART_set_filename_of_part(part_, renamed.c_str());
  ASSERT_FALSE(fs::exists(renamed));

  const std::string out = (dir_ / "gold.xml").string();
  EXPECT_TRUE(table_->ExtractIRayMaterialXmlFromQaf(part_, "materialsXML/gold", out.c_str()));
  EXPECT_EQ(Read(out), "<gold/>");
  const std::string tif = (dir_ / "gold.tif").string();
  EXPECT_TRUE(table_->ExtractIRayMaterialPreviewFromQaf(part_, "materialsTif/gold", tif.c_str()));
  EXPECT_EQ(Read(tif), "preview");
}

// A part saved as another file takes the directory of its former file with it when it closes, so
// that the former file opened again reads the definitions it holds, not the ones edited since.
TEST_F(EmbeddedMaterials, ClosingASavedAsPartRemovesItsFormerDirectory) {
  IrayMaterial("gold");
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  const std::string former_dir = Text(table_->GetTheMaterialDirOfPart(part_, false));
  std::ofstream(former_dir + "/gold.xml") << "<v2/>";
  fs::create_directories(dir_ / "copy");
  ASSERT_EQ(PART_save_as(part_, (dir_ / "copy" / "gear.prt").c_str()), 0);
  ASSERT_NE(Text(table_->GetTheMaterialDirOfPart(part_, false)), former_dir);
  PART_close(part_);
  EXPECT_FALSE(fs::exists(former_dir));

  const auto gold = ReadAfterReopening("gold");
  EXPECT_EQ(Read(gold->iray_xml_path), "<gold/>");
}

// The root's materials are embedded by its save whichever part is the work part: the directory
// they are edited in goes when the root closes.
TEST_F(EmbeddedMaterials, ASaveOfTheRootEmbedsItsMaterialsWhileAComponentIsTheWorkPart) {
  IrayMaterial("gold");
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  std::ofstream(Text(table_->GenerateXmlFileName(UString("gold"), part_))) << "<v2/>";
  CONTEXT_set_work_part(NewPart("bolt", PART_UNITS_MM));
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  EXPECT_EQ(Folder(file_, "materialsXML/gold"), "<v2/>");
}

// A component saved on its own embeds its own materials: its directory goes when it closes.
TEST_F(EmbeddedMaterials, AComponentSavedOnItsOwnEmbedsItsOwnMaterials) {
  const std::string bolt_file = (dir_ / "bolt.prt").string();
  const tag_t bolt = NewPart("bolt", PART_UNITS_MM);
  PART_set_filename_of_part(bolt, bolt_file.c_str());
  DISPLAY_SetPartHasIrayPlusMattexData(bolt, 1);
  CONTEXT_set_work_part(bolt);
  NewMaterial("steel", mattex::kIrayPlusMaterialType);
  std::ofstream(Text(table_->GenerateXmlFileName(UString("steel"), bolt))) << "<steel/>";
  ASSERT_EQ(PART_save(bolt, bolt_file.c_str()), 0);
  EXPECT_EQ(Folder(bolt_file, "materialsXML/steel"), "<steel/>");
}

// A component not on disk reads its own file only: the root part's former file is no source of it.
TEST_F(EmbeddedMaterials, AComponentIsNeverReadFromTheRootPartsFormerFile) {
  PutFolder(file_, "materialsXML/gold", "<root/>");
  ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
  table_->SetOldRootPartName(UString(file_));
  table_->SetRootPartName(UString((dir_ / "renamed.prt").string()));
  const tag_t component = NewPart("bolt", PART_UNITS_MM);
  PART_set_filename_of_part(component, (dir_ / "bolt.prt").c_str());
  const std::string out = (dir_ / "gold.xml").string();
  EXPECT_FALSE(table_->ExtractIRayMaterialXmlFromQaf(component, "materialsXML/gold", out.c_str()));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(table_->ExtractIRayMaterialXmlFromQaf(part_, "materialsXML/gold", out.c_str()))
      << "the root part itself still is";
}

// Under data management a root part whose managed file does not resolve takes its previews from
// the file it had before, when data management holds that one; else it has none.
TEST_F(EmbeddedMaterials, UnderDataManagementAnUnresolvedPartReadsItsFormerFile) {
  const tag_t donor = NewPart("donor", PART_UNITS_MM);
  const std::string donor_file = (dir_ / "donor.prt").string();
  PART_set_filename_of_part(donor, donor_file.c_str());
  PutFolder(donor_file, "materialsTif/gold", "preview");
  ASSERT_EQ(PART_save(donor, donor_file.c_str()), 0);
  PART_close(donor);
  RTENV_set_qkmanager_active(true);
  ASSERT_EQ(QKMGR_check_in_database_file("@DB/500/A", donor_file.c_str()), 0);
  PART_set_filename_of_part(part_, "@DB/500/B");
  table_->SetRootPartName(UString("@DB/500/B"));
  table_->SetOldRootPartName(UString("@DB/500/A"));
  table_->SetOldRootPart(part_);

  const std::string tif = (dir_ / "gold.tif").string();
  EXPECT_TRUE(table_->ExtractIRayMaterialPreviewFromQaf(part_, "materialsTif/gold", tif.c_str()));
  EXPECT_EQ(Read(tif), "preview");
  QKMGR_forget_database_files();
  SYSLOG_clear();
  EXPECT_FALSE(table_->ExtractIRayMaterialPreviewFromQaf(part_, "materialsTif/gold", tif.c_str()));
  EXPECT_NE(SYSLOG_ask_contents().find("ExtractIRayMaterialPreviewFromQaf from an invalid part."), std::string::npos);
  RTENV_set_qkmanager_active(false);
}

// The XML folders of a part file not loaded are written into a directory under the last name each
// folder gives, whatever the file says: nothing lands outside the directory. A copy of a part's
// material directory takes them from the file when the directory is missing.
TEST_F(EmbeddedMaterials, FilesOfAPartFileLandOnlyInsideTheDirectoryAskedFor) {
  const tag_t source = NewPart("source", PART_UNITS_MM);
  const std::string source_file = (dir_ / "parts" / "source.prt").string();
  fs::create_directories(dir_ / "parts");
  PART_set_filename_of_part(source, source_file.c_str());
  PutFolder(source_file, "materialsXML/gold", "<gold/>");
  PutFolder(source_file, "materialsXML/../../escape", "<escape/>");
  PutFolder(source_file, "materialsXML/sub\\..\\..\\up", "<up/>");
  PutFolder(source_file, "materialsXML/..", "<dots/>");
  PutFolder(source_file, "materialsTif/gold", "preview");
  ASSERT_EQ(PART_save(source, source_file.c_str()), 0);
  PART_close(source);

  const fs::path into = dir_ / "deep" / "into";
  table_->ExtractAllMaterialXmlFiles(source_file.c_str(), into.c_str());
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") written.push_back(entry.path().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{(into / "escape.xml").string(), (into / "gold.xml").string(),
                                               (into / "up.xml").string()}));
  EXPECT_EQ(Read((into / "escape.xml").string()), "<escape/>");

  fs::remove_all(into);
  const std::string target_file = (dir_ / "target.prt").string();
  ASSERT_EQ(MaterialPartTable::CopyMaterialDirectory(source_file.c_str(), target_file.c_str()), 0);
  const std::string target = Text(table_->GetTheMaterialDirOfPart(target_file.c_str(), false));
  EXPECT_EQ(Read(target + "/gold.xml"), "<gold/>");
}

TEST_F(EmbeddedMaterials, DeletingAMaterialsFoldersLeavesTheOthers) {
  const tag_t gold = IrayMaterial("gold");
  PutFolder(file_, "materialsXML/gold", "<gold/>");
  PutFolder(file_, "materialsTif/gold", "preview");
  PutFolder(file_, "materialsXML/silver", "<silver/>");
  PutFolder(file_, "materialsTif/silver", "preview");

  EXPECT_EQ(table_->DeleteIrayMaterialQafFromPart(UString(file_), UString("silver")), 0);
  EXPECT_EQ(Folder(file_, "materialsXML/silver"), "<none>");
  EXPECT_EQ(Folder(file_, "materialsTif/silver"), "<none>");
  EXPECT_EQ(table_->DeleteIrayMaterialQafFromPart(part_, UString("silver")), 0) << "nothing left to delete";
  table_->DeleteIrayMaterialQafFromPart(gold, part_);
  EXPECT_EQ(Folder(file_, "materialsXML/gold"), "<none>");
  EXPECT_EQ(Folder(file_, "materialsTif/gold"), "<none>");
}

}  // namespace
}  // namespace mattex_test
