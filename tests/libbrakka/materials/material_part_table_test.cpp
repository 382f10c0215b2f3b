// The material part table: part material directories, what closing, saving as and renaming a part
// do to them, and the root part it follows. Everything happens below the test's own directory.
#include <kora/context.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/part_families.h>
#include <kora/part_files.h>
#include <kora/qkmgr.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <material_part_table.h>

#include <cstring>
#include <fstream>
#include <type_traits>

#include "material_table_fixture.h"

namespace mattex_test {
namespace {

namespace fs = std::filesystem;
using Kora::UString;
using Kora::Part::MaterialPartTable;

using MaterialPartTableTest = MaterialTableFixture;

TEST_F(MaterialPartTableTest, ClosingAPartDeletesItsOwnDirectoryAndNothingElse) {
  fs::create_directories(work_);
  std::ofstream(work_ + "keep.txt") << "working directory content";
  std::ofstream(dir_ / "outside.txt") << "outside";
  const tag_t one = PartWithFile("one", (dir_ / "one" / "bracket.prt").string());
  const tag_t two = PartWithFile("two", (dir_ / "two" / "bracket.prt").string());
  const std::string dir_one = Fill(one, {"gold.xml"});
  const std::string dir_two = Fill(two, {"gold.xml"});
  ASSERT_NE(dir_one, dir_two) << "parts of one name in two folders have directories of their own";

  // A file name without a base name names no directory: closing its part must not take the
  // working directory with it.
  const tag_t nameless = PartWithFile("nameless", (dir_ / "folder" / "").string());
  EXPECT_EQ(Text(table_->GetTheMaterialDirOfPart(nameless, true)), "");
  PART_close(nameless);
  EXPECT_TRUE(Exists(work_ + "keep.txt"));

  PART_close(one);
  EXPECT_FALSE(Exists(dir_one));
  EXPECT_TRUE(Exists(dir_two + "/gold.xml")) << "the other part's directory stays";
  EXPECT_TRUE(Exists(work_ + "keep.txt"));
  EXPECT_TRUE(Exists((dir_ / "outside.txt").string()));
}

TEST_F(MaterialPartTableTest, ClosingKeepsTheDirectoryOutsideIrayPlusModeAndInCrashRecovery) {
  struct Case {
    bool iray_plus;
    bool crash_recovery;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    const tag_t part = NewPart("kept", PART_UNITS_MM);
    const std::string dir = Fill(part, {"gold.xml"});
    SH_IrayPlus_set_SessionInIrayPlusMode(c.iray_plus);
    QKMGR_set_crash_recovery_mode(c.crash_recovery);
    PART_close(part);
    EXPECT_TRUE(Exists(dir + "/gold.xml")) << "Iray+ " << c.iray_plus << ", crash recovery " << c.crash_recovery;
  }
}

TEST_F(MaterialPartTableTest, ClosingEndsTheStudioOfTheClosingPartOrOfNoPart) {
  struct Case {
    const char* studio;  // "none", "closing" or "other"
    int destroys;
    bool part_closing;
  };
  for (const Case c : {Case{"none", 1, false}, Case{"closing", 1, true}, Case{"other", 0, false}}) {
    SH__reset_mattex_state();
    SH_IrayPlus_set_SessionInIrayPlusMode(true);
    const tag_t part = NewPart("studio", PART_UNITS_MM);
    if (std::string(c.studio) == "closing") SH_RT__open_rts(part);
    if (std::string(c.studio) == "other") SH_RT__open_rts(part_);
    PART_close(part);
    EXPECT_EQ(SH_RT__ask_state().destroy_count, c.destroys) << c.studio;
    EXPECT_EQ(SH_RT__ask_state().last_part_closing, c.part_closing) << c.studio;
  }
}

TEST_F(MaterialPartTableTest, TheTableFollowsTheRootPartAndItsFormerName) {
  PART_set_filename_of_part(part_, (dir_ / "gear.prt").c_str());
  const tag_t other = PartWithFile("other", (dir_ / "shaft.prt").string());
  EXPECT_EQ(table_->AskRootPart(), part_) << "made with the host's root part";
  CONTEXT_set_display_part(other);
  EXPECT_EQ(table_->AskRootPart(), other);
  EXPECT_EQ(table_->AskOldRootPart(), part_);
  EXPECT_EQ(table_->GetRootPartName().str(), (dir_ / "shaft.prt").string());
  CONTEXT_set_display_part(part_);
  EXPECT_EQ(table_->GetRootPartName().str(), (dir_ / "gear.prt").string());
  EXPECT_EQ(table_->GetOldRootPartName().str(), (dir_ / "shaft.prt").string());
  CONTEXT_set_display_part(NULL_TAG);
  EXPECT_EQ(table_->AskRootPart(), part_) << "no root part keeps the one the table has";
  EXPECT_EQ(table_->AskOldRootPart(), part_);
}

TEST_F(MaterialPartTableTest, SaveAsCopiesTheRootPartsMaterialFilesAndKeepsItsFormerName) {
  const std::string old_file = (dir_ / "gear.prt").string();
  const std::string new_file = (dir_ / "copy" / "gear.prt").string();
  fs::create_directories(dir_ / "copy");
  PART_set_filename_of_part(part_, old_file.c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);  // the table learns the root part's name
  const std::string old_dir = Fill(part_, {"gold.xml", "gold.tif", "notes.txt"});
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);

  ASSERT_EQ(PART_save_as(part_, new_file.c_str()), 0);
  const std::string new_dir = Text(table_->GetTheMaterialDirOfPart(new_file.c_str(), false));
  ASSERT_NE(new_dir, old_dir);
  EXPECT_TRUE(Exists(new_dir + "/gold.xml"));
  EXPECT_TRUE(Exists(new_dir + "/gold.tif"));
  EXPECT_FALSE(Exists(new_dir + "/notes.txt")) << "only material XML files and previews go along";
  EXPECT_TRUE(Exists(old_dir + "/gold.xml")) << "the former directory stays until its part closes";
  EXPECT_EQ(table_->GetOldRootPartName().str(), old_file);
  EXPECT_EQ(table_->GetRootPartName().str(), new_file);
  EXPECT_EQ(table_->AskOldRootPart(), part_);
}

TEST_F(MaterialPartTableTest, RenamingASavedPartCopiesItsFilesToTheNewNamesDirectory) {
  const tag_t bolt = NewPart("bolt", PART_UNITS_MM);
  const std::string saved = (dir_ / "bolt.prt").string();
  ASSERT_EQ(PART_save(bolt, saved.c_str()), 0);
  Fill(bolt, {"steel.xml"});
  PART_rename(bolt, (dir_ / "screw.prt").c_str());
  EXPECT_TRUE(Exists(Text(table_->GetTheMaterialDirOfPart((dir_ / "screw.prt").c_str(), false)) + "/steel.xml"));

  // A part never saved has nothing on disk under its former name: the directory it had goes along.
  const tag_t fresh = PartWithFile("fresh", (dir_ / "fresh.prt").string());
  const std::string fresh_dir = Fill(fresh, {"glass.xml"});
  PART_rename(fresh, (dir_ / "renamed.prt").c_str());
  EXPECT_TRUE(Exists(Text(table_->GetTheMaterialDirOfPart((dir_ / "renamed.prt").c_str(), false)) + "/glass.xml"));

  // A copy of a part takes its material files along, as a rename does.
  ASSERT_EQ(PART_copy_part(bolt, (dir_ / "copy.prt").c_str()), 0);
  EXPECT_TRUE(Exists(Text(table_->GetTheMaterialDirOfPart((dir_ / "copy.prt").c_str(), false)) + "/steel.xml"));

  // Renaming the table's root part updates the name it keeps.
  PART_rename(part_, (dir_ / "root.prt").c_str());
  EXPECT_EQ(table_->GetRootPartName().str(), (dir_ / "root.prt").string());
}

// A copy replaces what its target already holds: a part renamed back to a name it had takes the
// files edited since, and the working copy of a material is the last one asked for.
TEST_F(MaterialPartTableTest, CopiesReplaceTheFilesAlreadyInTheirTarget) {
  const tag_t bolt = NewPart("bolt", PART_UNITS_MM);
  const std::string bolt_file = (dir_ / "bolt.prt").string();
  ASSERT_EQ(PART_save(bolt, bolt_file.c_str()), 0);
  const std::string bolt_dir = Fill(bolt, {"steel.xml"});
  PART_rename(bolt, (dir_ / "screw.prt").c_str());
  std::ofstream(Text(table_->GetTheMaterialDirOfPart((dir_ / "screw.prt").c_str(), false)) + "/steel.xml") << "edited";
  PART_rename(bolt, bolt_file.c_str());
  EXPECT_EQ(Read(bolt_dir + "/steel.xml"), "edited");

  tag_t golds[2] = {NULL_TAG, NULL_TAG};
  const char* contents[2] = {"<first/>", "<second/>"};
  for (int i = 0; i < 2; ++i) {
    const tag_t part = PartWithFile(i == 0 ? "one" : "two", (dir_ / (i == 0 ? "one.prt" : "two.prt")).string());
    CONTEXT_set_work_part(part);
    golds[i] = NewMaterial("gold", 6);
    std::ofstream(Fill(part, {}) + "/gold.xml") << contents[i];
  }
  CONTEXT_set_work_part(part_);
  fs::create_directories(work_);
  for (int i = 0; i < 2; ++i) {
    table_->CopyXmlFromPartDirToWorkDir(golds[i]);
    EXPECT_EQ(Read(work_ + "gold.xml"), contents[i]);
  }
}

// A save-as of a part that is not the work part takes that part's own files and leaves the root's
// names alone.
TEST_F(MaterialPartTableTest, ASaveAsOfAComponentTakesItsOwnFilesAndKeepsTheRootsName) {
  const std::string gear = (dir_ / "gear.prt").string();
  PART_set_filename_of_part(part_, gear.c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);
  Fill(part_, {"gold.xml"});
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
  const tag_t component = PartWithFile("bolt", (dir_ / "bolt.prt").string());
  CONTEXT_set_work_part(part_);
  Fill(component, {"steel.xml"});
  // The saved part's own mark decides, not the work part's.
  DISPLAY_SetPartHasIrayPlusMattexData(component, 1);
  fs::create_directories(dir_ / "copy");
  const std::string copy = (dir_ / "copy" / "bolt.prt").string();
  ASSERT_EQ(PART_save_as(component, copy.c_str()), 0);
  const std::string copy_dir = Text(table_->GetTheMaterialDirOfPart(copy.c_str(), false));
  EXPECT_TRUE(Exists(copy_dir + "/steel.xml"));
  EXPECT_FALSE(Exists(copy_dir + "/gold.xml"));
  EXPECT_EQ(table_->GetRootPartName().str(), gear);
  EXPECT_EQ(table_->AskRootPart(), part_);
}

// A save-as copies the files of the saved part by its own Iray+ mark, whatever the work part's is.
TEST_F(MaterialPartTableTest, ASaveAsReadsTheSavedPartsOwnMark) {
  PART_set_filename_of_part(part_, (dir_ / "gear.prt").c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);
  Fill(part_, {"gold.xml"});
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
  CONTEXT_set_work_part(PartWithFile("bolt", (dir_ / "bolt.prt").string()));
  fs::create_directories(dir_ / "copy");
  const std::string copy = (dir_ / "copy" / "gear.prt").string();
  ASSERT_EQ(PART_save_as(part_, copy.c_str()), 0);
  EXPECT_TRUE(Exists(Text(table_->GetTheMaterialDirOfPart(copy.c_str(), false)) + "/gold.xml"));
}

// A save-as that failed leaves the part where it was: the next one copies the files the part has now.
TEST_F(MaterialPartTableTest, ASaveAsAfterAFailedOneCopiesThePartsCurrentFiles) {
  const std::string file = (dir_ / "gear.prt").string();
  PART_set_filename_of_part(part_, file.c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);  // the table learns the root part's name
  const std::string dir = Fill(part_, {"gold.xml"});
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
  EXPECT_NE(PART_save_as(part_, (dir_ / "no" / "such" / "gear.prt").c_str()), 0);
  std::ofstream(dir + "/gold.xml") << "v2";
  fs::create_directories(dir_ / "copy");
  const std::string copy = (dir_ / "copy" / "gear.prt").string();
  ASSERT_EQ(PART_save_as(part_, copy.c_str()), 0);
  EXPECT_EQ(Read(Text(table_->GetTheMaterialDirOfPart(copy.c_str(), false)) + "/gold.xml"), "v2");
  EXPECT_EQ(table_->GetOldRootPartName().str(), file);
}

// A material directory that cannot be made is refused with the table's own words.
TEST_F(MaterialPartTableTest, AMaterialDirectoryThatCannotBeMadeIsRaised) {
  PART_set_filename_of_part(part_, (dir_ / "gear.prt").c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);
  const std::string dir = Text(table_->GetTheMaterialDirOfPart(part_, false));
  fs::create_directories(fs::path(dir).parent_path());
  std::ofstream(dir) << "a file where the directory goes";
  try {
    SM_free(table_->GenerateXmlFileDirectory(UString("gold"), part_));
    ADD_FAILURE() << "no raise";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Failed to create material directory!"), std::string::npos) << e.what();
  }
}

// A working material path set without its closing separator still names one directory: its end
// removes that directory and nothing beside it.
TEST_F(MaterialPartTableTest, AWorkingPathWithoutItsSeparatorEndsWithThatDirectoryOnly) {
  SH_set_working_material_path((dir_ / "materials").c_str());
  fs::create_directories(dir_ / "material");
  std::ofstream(dir_ / "material" / "keep.txt") << "sibling";
  const std::string part_dir = Fill(part_, {"gold.xml"});
  EXPECT_EQ(part_dir.rfind((dir_ / "materials").string() + "/", 0), 0u) << part_dir;
  MaterialPartTable::DeleteInstance();
  table_ = MaterialPartTable::GetInstance();
  EXPECT_TRUE(Exists((dir_ / "material" / "keep.txt").string()));
  EXPECT_FALSE(Exists(part_dir));
}

// An Iray+ material whose name is longer than a material file name holds is checked by the file the
// table keeps for it: a file under the whole name is not that file.
TEST_F(MaterialPartTableTest, ALongMaterialNameIsCheckedByTheFileTheTableKeeps) {
  SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
  const tag_t material = NewMaterial("gold", 6);
  const std::string name(140, 'g');
  OM_set_object_name(material, name.c_str());
  const std::string kept = Text(table_->GetPathInWorkingDir(material));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(MATTEX__iray_material_xml_path(material), kept);
  std::ofstream(Text(table_->GetTheMaterialDirOfPart(part_, true)) + "/" + name + ".xml") << "<whole/>";
  OM_check_control_s control;
  EXPECT_EQ(mattex::MaterialOf(material)->check_validity(&control), 5);
  std::ofstream(kept) << "<gold/>";
  EXPECT_EQ(mattex::MaterialOf(material)->check_validity(&control), 0);
}

// Host code frees what the table hands out with SM_free and tests for none with null, and may
// hold the table through a class of its own.
TEST_F(MaterialPartTableTest, TextsAreHandedOutInHostMemoryAndNullForNone) {
  static_assert(std::has_virtual_destructor_v<MaterialPartTable>);
  const tag_t gold = NewMaterial("gold", 6);
  char* texts[] = {table_->GetTheMaterialDirOfPart(part_, true),
                   table_->GetTheMaterialDirOfPart((dir_ / "gear.prt").c_str(), false),
                   table_->GenerateXmlFileName(UString("gold"), part_),
                   table_->GenerateTifFileName(UString("gold"), part_),
                   table_->GetPathInWorkingDir(gold),
                   table_->GetPathInWorkingDir("gold")};
  for (char* text : texts) {
    ASSERT_NE(text, nullptr);
    EXPECT_GT(SM_ask_block_bytes(text), std::strlen(text)) << text;
    SM_free(text);
  }
  table_->SetRootPartName(UString((dir_ / "gear.prt").string()));
  char* directory = table_->GenerateXmlFileDirectory(UString("gold"), part_);
  EXPECT_NE(directory, nullptr);
  SM_free(directory);

  const tag_t nameless = PartWithFile("nameless", (dir_ / "folder" / "").string());
  EXPECT_EQ(table_->GetTheMaterialDirOfPart(NULL_TAG, false), nullptr);
  EXPECT_EQ(table_->GetTheMaterialDirOfPart(nameless, true), nullptr);
  EXPECT_EQ(table_->GetTheMaterialDirOfPart(static_cast<const char*>(nullptr), false), nullptr);
  EXPECT_EQ(table_->GenerateXmlFileName(UString("gold"), NULL_TAG), nullptr);
  EXPECT_EQ(table_->GetPathInWorkingDir(NewMaterial("plain", 0)), nullptr);
  table_->SetRootPartName(UString());
  EXPECT_EQ(table_->GenerateXmlFileDirectory(UString("gold"), part_), nullptr);
  CONTEXT_set_work_part(NULL_TAG);
  EXPECT_EQ(table_->GetPathInWorkingDir("gold"), nullptr);
  CONTEXT_set_work_part(part_);
}

// Parts never saved are named by their whole part name, apart from each other and from files of that leaf.
TEST_F(MaterialPartTableTest, NewPartsHaveDirectoriesOfTheirOwnThatFollowThemOnTheirFirstSave) {
  const tag_t left = NewPart("gear.left", PART_UNITS_MM);
  const tag_t right = NewPart("gear.right", PART_UNITS_MM);
  const tag_t filed = PartWithFile("gear", "gear.prt");
  const std::string right_dir = Fill(right, {"steel.xml"});
  EXPECT_NE(Text(table_->GetTheMaterialDirOfPart(left, false)), right_dir);
  EXPECT_NE(Text(table_->GetTheMaterialDirOfPart(filed, false)), right_dir);
  EXPECT_NE(Text(table_->GetTheMaterialDirOfPart(filed, false)), Text(table_->GetTheMaterialDirOfPart(left, false)));
  Fill(left, {"brass.xml"});
  PART_close(left);
  EXPECT_TRUE(Exists(right_dir + "/steel.xml")) << "closing one new part leaves the other's files";

  // The first save names the directory by the file: the files go along.
  ASSERT_EQ(PART_save(right, (dir_ / "gear_right.prt").c_str()), 0);
  const std::string saved_dir = Text(table_->GetTheMaterialDirOfPart(right, false));
  ASSERT_NE(saved_dir, right_dir);
  EXPECT_TRUE(Exists(saved_dir + "/steel.xml"));
  const tag_t other = NewPart("washer", PART_UNITS_MM);
  const std::string other_dir = Fill(other, {"rubber.xml"});
  ASSERT_EQ(PART_save_as(other, (dir_ / "washer.prt").c_str()), 0);
  EXPECT_TRUE(Exists(Text(table_->GetTheMaterialDirOfPart(other, false)) + "/rubber.xml"));
  EXPECT_TRUE(Exists(other_dir + "/rubber.xml")) << "the former directory stays until its part closes";
  PART_close(other);
  EXPECT_FALSE(Exists(other_dir)) << "and goes with it";
  const tag_t again = NewPart("washer", PART_UNITS_MM);
  EXPECT_FALSE(Exists(Text(table_->GetTheMaterialDirOfPart(again, false)) + "/rubber.xml"))
      << "a new part of that name";
}

// A new family member starts with its template's material files; a member renamed gives the
// root template the XML files of the root part's name, and a template renamed takes those of the
// name the table had for it.
TEST_F(MaterialPartTableTest, FamiliesCarryTheirMaterialFilesBetweenTemplateAndMembers) {
  const std::string bolt = (dir_ / "bolt.prt").string();
  PART_set_filename_of_part(part_, bolt.c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);
  const std::string template_dir = Fill(part_, {"steel.xml", "steel.tif"});
  FAM_create_family(part_, {"bolt_m6", "bolt_m8"});
  tag_t member = NULL_TAG;
  ASSERT_EQ(FAM_create_member(part_, 1, &member), 0);
  EXPECT_EQ(std::string(PART_ask_filename_of_part(member)), (dir_ / "bolt_m8.prt").string());
  const std::string member_dir = Text(table_->GetTheMaterialDirOfPart(member, false));
  EXPECT_TRUE(Exists(member_dir + "/steel.xml"));
  EXPECT_TRUE(Exists(member_dir + "/steel.tif"));

  const std::string saved_as = (dir_ / "saved_as.prt").string();
  table_->SetRootPartName(UString(saved_as));
  const std::string saved_dir = Text(table_->GetTheMaterialDirOfPart(saved_as.c_str(), true));
  for (const char* f : {"chrome.xml", "chrome.tif"}) std::ofstream(saved_dir + "/" + f) << f;
  PART_rename(member, (dir_ / "m8_renamed.prt").c_str());
  EXPECT_TRUE(Exists(template_dir + "/chrome.xml"));
  EXPECT_FALSE(Exists(template_dir + "/chrome.tif")) << "only XML files go to the template";
  const std::string renamed_member_dir =
      Text(table_->GetTheMaterialDirOfPart((dir_ / "m8_renamed.prt").c_str(), false));
  EXPECT_TRUE(Exists(renamed_member_dir + "/steel.xml")) << "a member's own files follow it";
  EXPECT_TRUE(Exists(renamed_member_dir + "/steel.tif"));

  const std::string renamed = (dir_ / "template.prt").string();
  PART_rename(part_, renamed.c_str());
  const std::string renamed_dir = Text(table_->GetTheMaterialDirOfPart(renamed.c_str(), false));
  EXPECT_TRUE(Exists(renamed_dir + "/chrome.tif"));
  EXPECT_EQ(table_->GetRootPartName().str(), renamed);
}

// A save-as of the root that failed leaves the table naming the root by the file it kept: a member's
// rename then gives the template the files it has now, not the failed target's copy of them.
TEST_F(MaterialPartTableTest, AFailedSaveAsOfTheTemplateLeavesItsFamilyItsCurrentFiles) {
  const std::string bolt = (dir_ / "bolt.prt").string();
  PART_set_filename_of_part(part_, bolt.c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);
  const std::string template_dir = Fill(part_, {"steel.xml"});
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
  FAM_create_family(part_, {"bolt_m6", "bolt_m8"});
  tag_t member = NULL_TAG;
  ASSERT_EQ(FAM_create_member(part_, 1, &member), 0);
  EXPECT_NE(PART_save_as(part_, (dir_ / "no" / "such" / "bolt.prt").c_str()), 0);
  ASSERT_EQ(PART_save(part_, bolt.c_str()), 0) << "a plain save after it ends the failed one too";
  std::ofstream(template_dir + "/steel.xml") << "v2";
  PART_rename(member, (dir_ / "m8_renamed.prt").c_str());
  EXPECT_EQ(Read(template_dir + "/steel.xml"), "v2");
  EXPECT_EQ(table_->GetRootPartName().str(), bolt);
}

// Under data management a managed part's directory is named by its number and revision, made
// valid, wherever the file is kept; any other file by its legal base name and its folder.
TEST_F(MaterialPartTableTest, UnderDataManagementDirectoriesAreNamedByNumberAndRevision) {
  RTENV_set_qkmanager_active(true);
  const std::string managed = Text(table_->GetTheMaterialDirOfPart("@DB/12 34/A:B", false));
  const std::string plain = Text(table_->GetTheMaterialDirOfPart((dir_ / "my bracket.prt").c_str(), false));
  RTENV_set_qkmanager_active(false);
  EXPECT_EQ(managed, work_ + "12_34_A_B");
  EXPECT_EQ(plain.rfind(work_ + "my_bracket_", 0), 0u) << plain;
  EXPECT_EQ(
      Text(table_->GetTheMaterialDirOfPart((dir_ / "my bracket.prt").c_str(), false)).rfind(work_ + "my bracket_", 0),
      0u)
      << "without data management the simple name stays";
}

// The table traces its decisions to the system log only while its token is set.
TEST_F(MaterialPartTableTest, TracesGoToTheSystemLogUnderTheTablesToken) {
  EXPECT_TRUE(RDEBUG_is_token_registered("SH_MaterialPartTable"));
  EXPECT_TRUE(RDEBUG_is_token_registered("SH_MaterialPartTable_Detail"));
  SYSLOG_clear();
  table_->ProcessSaveAs((dir_ / "quiet.prt").c_str());
  EXPECT_EQ(SYSLOG_ask_contents().find("ProcessSaveAs"), std::string::npos);
  RDEBUG__enabled = true;
  RDEBUG_set_flag("SH_MaterialPartTable", 1);
  table_->ProcessSaveAs((dir_ / "traced.prt").c_str());
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  EXPECT_NE(SYSLOG_ask_contents().find("Part::MaterialPartTable::ProcessSaveAs()\n\t "), std::string::npos)
      << SYSLOG_ask_contents();
}

// A component's material without its file takes nothing of the root part's material of that name.
TEST_F(MaterialPartTableTest, AComponentsMissingMaterialFileIsNotTakenFromTheRootPart) {
  PART_set_filename_of_part(part_, (dir_ / "gear.prt").c_str());
  CONTEXT_set_display_part(NULL_TAG);
  CONTEXT_set_display_part(part_);
  std::ofstream(Fill(part_, {}) + "/gold.xml") << "<root/>";
  const tag_t component = PartWithFile("bolt", (dir_ / "bolt.prt").string());
  CONTEXT_set_work_part(component);
  const tag_t gold = NewMaterial("gold", 6);
  ASSERT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(gold)), component);
  table_->CopyXmlFromPartDirToWorkDir(gold);
  EXPECT_FALSE(Exists(work_ + "gold.xml"));

  // Nor from the directory of a former name of the root part.
  const std::string former = (dir_ / "former.prt").string();
  std::ofstream(Text(table_->GetTheMaterialDirOfPart(former.c_str(), true)) + "/gold.xml") << "<former/>";
  table_->SetRootPartName(UString(former));
  table_->CopyXmlFromPartDirToWorkDir(gold);
  EXPECT_FALSE(Exists(work_ + "gold.xml"));
  CONTEXT_set_work_part(part_);
}

// A table made after its root part was opened has heard no root name: a save-as still takes the files.
TEST_F(MaterialPartTableTest, ATableThatHeardNoRootNameStillCopiesOnSaveAs) {
  PART_set_filename_of_part(part_, (dir_ / "gear.prt").c_str());
  CONTEXT_set_display_part(part_);
  MaterialPartTable::DeleteInstance();
  table_ = MaterialPartTable::GetInstance();
  ASSERT_TRUE(table_->GetRootPartName().empty());
  Fill(part_, {"gold.xml"});
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
  const std::string copy = (dir_ / "copy" / "gear.prt").string();
  fs::create_directories(dir_ / "copy");
  ASSERT_EQ(PART_save_as(part_, copy.c_str()), 0);
  EXPECT_TRUE(Exists(Text(table_->GetTheMaterialDirOfPart(copy.c_str(), false)) + "/gold.xml"));

  // Without a root part the table names no material files.
  CONTEXT_set_display_part(NULL_TAG);
  MaterialPartTable::DeleteInstance();
  table_ = MaterialPartTable::GetInstance();
  EXPECT_EQ(Text(table_->GenerateXmlFileName(UString("gold"), part_)), "");
  EXPECT_EQ(Text(table_->GenerateTifFileName(UString("gold"), part_)), "");
}

TEST_F(MaterialPartTableTest, MaterialFilesAreCopiedToTheWorkingDirectoryAndTheTableEndsWithIt) {
  const tag_t material = NewMaterial("gold", 6);
  Fill(part_, {"gold.xml", "gold.tif"});
  table_->CopyXmlFromPartDirToWorkDir(material);
  EXPECT_TRUE(Exists(work_ + "gold.xml"));
  EXPECT_TRUE(Exists(work_ + "gold.tif"));
  EXPECT_EQ(Text(table_->GetPathInWorkingDir(material)), Text(table_->GenerateXmlFileName(UString("gold"), part_)));
  EXPECT_EQ(Text(table_->GetPathInWorkingDir(NewMaterial("plain", 0))), "") << "only Iray+ materials";

  std::ofstream(dir_ / "outside.txt") << "outside";
  MaterialPartTable::DeleteInstance();
  EXPECT_FALSE(Exists(work_)) << "the host's end removes the working material directory";
  EXPECT_TRUE(Exists((dir_ / "outside.txt").string()));
  table_ = MaterialPartTable::GetInstance();
}

}  // namespace
}  // namespace mattex_test
