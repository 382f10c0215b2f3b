// Editing embedded files: deletes that respect the worksheet features, renames and replacements
// that the features and expressions follow and that never lose a store, and searches by name.
#include <kora/cfi.h>
#include <kora/exp.h>
#include <kora/worksheet_features.h>
#include <support/records_fixture.h>

#include <algorithm>

#include "embedded_fixture.h"

namespace embedded_test {
namespace {

using namespace Kora::Embed::Utils;
using Kora::UString;
using Kora::ModlFeature::BodyByEquation;
using Kora::ModlFeature::MapleParms;

class EmbeddedEdits : public EmbeddedFilesTest {
 protected:
  void SetUp() override {
    EmbeddedFilesTest::SetUp();
    first_ = MAPLE_create_feature(part_, "first", "bracket");
    second_ = BODY_BY_EQUATION_create_feature(part_, "second", "bracket");
  }
  tag_t first_ = NULL_TAG;
  tag_t second_ = NULL_TAG;
};

TEST_F(EmbeddedEdits, DeleteKeepsOrDropsAStoreOthersUseByMode) {
  struct Case {
    int mode;
    bool store_kept;
    const char* second_uses;
  };
  const Case cases[] = {{0, true, "bracket"}, {1, false, ""}, {2, false, "bracket"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PutStore("/mathworksheet/bracket", "sheet");
    OM_set_text(static_cast<Kora::WorksheetParms*>(FREC_ask_parms_of_frec(second_)),
                Kora::WorksheetParms::m_worksheetAttId, "bracket");
    DeleteFile(c.mode, part_, first_, 0, "bracket");
    EXPECT_EQ(Store("/mathworksheet/bracket") != "<none>", c.store_kept);
    EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(second_).str(), c.second_uses);
    EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(first_).str(), "bracket") << "the feature asking is left alone";
  }
}

// The features' worksheets are stores of the worksheet folder: deleting a store of another area
// that has the worksheet's name neither unlinks the features nor is kept for them.
TEST_F(EmbeddedEdits, DeleteInAnotherAreaLeavesTheWorksheetFeaturesAlone) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    PutStore("/mathworksheet/bracket", "sheet");
    PutStore("/General/bracket", Header("txt") + "notes");
    DeleteFile(mode, part_, first_, 3, "bracket");
    EXPECT_EQ(Store("/General/bracket"), "<none>");
    EXPECT_EQ(Store("/mathworksheet/bracket"), "sheet");
    EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(first_).str(), "bracket");
    EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(second_).str(), "bracket");
  }
}

// Nor does a key without folder, nor an edit through an area the worksheet is not in, take the
// worksheet out of its folder.
TEST_F(EmbeddedEdits, EditsThroughAnotherAreaKeepTheWorksheetInItsFolder) {
  PutStore("/mathworksheet/bracket", "sheet");
  PutStore("bracket", "bare");
  DeleteFile(1, part_, NULL_TAG, -1, "bracket");
  EXPECT_EQ(Store("bracket"), "<none>");
  EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(second_).str(), "bracket");

  for (const char* elsewhere : {"/General/x", "/mathworksheet/sub/x", "/mathworksheet/", "/mathworksheet/a@b",
                                "/mathworksheet/a\"b", "/mathworksheet/ab ", "/mathworksheet/ab\t",
                                "/mathworksheet/a\\b", "/mathworksheet/.."}) {
    EXPECT_EQ(RenameFile(0, part_, -1, "/mathworksheet/bracket", elsewhere), EMBED_ERR_BAD_FOLDER) << elsewhere;
  }
  EXPECT_EQ(ReplaceFile(2, part_, 3, "/mathworksheet/bracket", Input("notes.txt", "n").c_str()), EMBED_ERR_BAD_FOLDER);
  EXPECT_EQ(Store("/mathworksheet/bracket"), "sheet");
  EXPECT_EQ(Store("/General/x"), "<none>");
  EXPECT_EQ(Store("/General/notes"), "<none>");
  EXPECT_EQ(ReplaceFile(2, part_, 0, "/mathworksheet/bracket", Input("a@b.mw", "n").c_str()), EMBED_ERR_BAD_FOLDER);
  EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(first_).str(), "bracket");
  EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(second_).str(), "bracket");
}

TEST_F(EmbeddedEdits, RenameMovesTheStoreWithFeaturesAndExpressions) {
  PutStore("/mathworksheet/bracket", "sheet");
  const tag_t uses = EXP_create_expression(part_, "String", "sheet=\"@EMBEDREF@mathworksheet@bracket\"");
  EXPECT_EQ(RenameFile(0, part_, 0, "/mathworksheet/bracket", "/mathworksheet/bracket"), 0);
  EXPECT_EQ(RenameFile(0, part_, 0, "/mathworksheet/none", "/mathworksheet/arm"), 0);
  EXPECT_EQ(Store("/mathworksheet/arm"), "<none>");

  ASSERT_EQ(RenameFile(0, part_, 0, "/mathworksheet/bracket", "/mathworksheet/arm"), 0);
  EXPECT_EQ(Store("/mathworksheet/arm"), "sheet");
  EXPECT_EQ(Store("/mathworksheet/bracket"), "<none>");
  EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(first_).str(), "arm");
  EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(second_).str(), "arm");
  EXPECT_EQ(EXP_ask_formula(uses).str(), "\"@EMBEDREF@mathworksheet@arm\"");
}

// The worksheet features name stores of the worksheet folder: renaming or replacing a store of
// another area with the same name leaves them on their worksheet.
TEST_F(EmbeddedEdits, StoresOfOtherAreasWithTheWorksheetsNameLeaveTheFeaturesAlone) {
  PutStore("/mathworksheet/bracket", "sheet");
  PutStore("/General/bracket", Header("txt") + "notes");
  ASSERT_EQ(RenameFile(0, part_, 3, "/General/bracket", "/General/other"), 0);
  ASSERT_EQ(ReplaceFile(2, part_, 3, "/General/other", Input("bracket.txt", "new notes").c_str()), 0);
  EXPECT_EQ(Store("/General/bracket"), Header("txt") + "new notes");
  EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(first_).str(), "bracket");
  EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(second_).str(), "bracket");
  EXPECT_FALSE(WORKSHEET_FEATURE_is_update_logged(first_));
  EXPECT_EQ(Store("/mathworksheet/bracket"), "sheet");
}

// A rename never loses a store: not onto another store, not when the store is empty, not when
// the new key differs only in case.
TEST_F(EmbeddedEdits, RenameRefusesTakenKeysAndKeepsEmptyAndCaseOnlyStores) {
  PutStore("/General/a", "first");
  PutStore("/General/b", "second");
  EXPECT_EQ(RenameFile(0, part_, 3, "/General/a", "/General/B"), EMBED_ERR_NO_FREE_NAME);
  EXPECT_EQ(Store("/General/a"), "first");
  EXPECT_EQ(Store("/General/b"), "second");

  PutStore("/General/empty", "");
  ASSERT_EQ(RenameFile(0, part_, 3, "/General/empty", "/General/blank"), 0);
  EXPECT_EQ(Store("/General/blank"), "");
  EXPECT_EQ(Store("/General/empty"), "<none>");

  // Nor into another area's folder, where neither the area's listing nor its features would find
  // it again; a key without usage-area folder (also a folder spelt otherwise) raises before any change.
  EXPECT_EQ(RenameFile(0, part_, 3, "/General/a", "/DesignLogic/a"), EMBED_ERR_BAD_FOLDER);
  for (const char* outside : {"/general/a2", "/a"}) {
    EXPECT_EQ(records_test::ErrorCodeOf([&] { RenameFile(0, part_, 3, "/General/a", outside); }),
              EMBED_ERR_NO_AREA_FOLDER)
        << outside;
    EXPECT_EQ(Store(outside), "<none>") << outside;
  }
  EXPECT_EQ(Store("/General/a"), "first");
  EXPECT_EQ(RenameFile(0, part_, 0, "/mathworksheet/none", "/General/y"), 0) << "no such store";
  PutStore("/mathworksheet/x", "sheet");
  EXPECT_EQ(RenameFile(0, part_, 0, "/mathworksheet/x", "/General/y"), EMBED_ERR_BAD_FOLDER);
  EXPECT_EQ(Store("/mathworksheet/x"), "sheet");
  EXPECT_EQ(Store("/General/y"), "<none>");

  ASSERT_EQ(RenameFile(0, part_, 3, "/General/a", "/General/A"), 0);
  std::vector<UString> names;
  FindAllPartStores(part_, 3, names);
  EXPECT_NE(std::find(names.begin(), names.end(), UString("/General/A")), names.end());
  EXPECT_EQ(Store("/General/A"), "first");
}

TEST_F(EmbeddedEdits, ReplaceUnderANewLeafRenamesAndUnderTheSameLeafRebinds) {
  PutStore("/mathworksheet/bracket", Header("mw") + "old");
  PutStore("/mathworksheet/arm", Header("mw") + "taken");
  const tag_t uses = EXP_create_expression(part_, "String", "sheet=\"@EMBEDREF@mathworksheet@bracket\"");
  // The leaf "arm" is taken: the file goes to arm_1, which everything then names.
  ASSERT_EQ(ReplaceFile(2, part_, 0, "/mathworksheet/bracket", Input("arm.mw", "new").c_str()), 0);
  EXPECT_EQ(Store("/mathworksheet/arm_1"), Header("mw") + "new");
  EXPECT_EQ(Store("/mathworksheet/arm"), Header("mw") + "taken");
  EXPECT_EQ(Store("/mathworksheet/bracket"), "<none>");
  EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(first_).str(), "arm_1");
  EXPECT_EQ(EXP_ask_formula(uses).str(), "\"@EMBEDREF@mathworksheet@arm_1\"");
  EXPECT_TRUE(WORKSHEET_FEATURE_is_update_logged(first_));

  // Same leaf: the content changes and the expressions read it again. "#" and "'" are dropped.
  WORKSHEET_FEATURE_clear_update_logged(first_);
  ASSERT_EQ(ReplaceFile(2, part_, 0, "/mathworksheet/arm_1", Input("arm_1.mw", "newer").c_str()), 0);
  EXPECT_EQ(Store("/mathworksheet/arm_1"), Header("mw") + "newer");
  EXPECT_TRUE(EXP_kf_is_exp_out_of_date(uses));
  EXPECT_TRUE(WORKSHEET_FEATURE_is_update_logged(first_));
  ASSERT_EQ(ReplaceFile(2, part_, 0, "/mathworksheet/#arm_1'", Input("arm_1.mw", "newest").c_str()), 0);
  EXPECT_EQ(Store("/mathworksheet/arm_1"), Header("mw") + "newest");
}

// A file named only by an extension, or an area without folder, would make a store no area lists
// and no expression names: the replacement is refused and the old store stays.
TEST_F(EmbeddedEdits, ReplaceRefusesFilesAndAreasThatNameNoStore) {
  PutStore("/General/a", Header("xlsx") + "a");
  PutStore("/General/b", Header("xlsx") + "b");
  PutStore("/General/.xlsx", Header("xlsx") + "x");
  // The leaf ".xlsx" is taken, and a name that is only an extension has no free form.
  const std::string only_extension = Input(".xlsx", "y");
  EXPECT_EQ(ReplaceFile(2, part_, 3, "/General/b", only_extension.c_str()), EMBED_ERR_BAD_FOLDER);
  EXPECT_EQ(Store("/General/b"), Header("xlsx") + "b");
  std::vector<UString> names;
  FindAllPartStores(part_, 3, names);
  EXPECT_EQ(names.size(), 3u);

  const tag_t uses = EXP_create_expression(part_, "String", "calc=\"@EMBEDREF@General@a\"");
  const std::string other = Input("other.xlsx", "o");
  EXPECT_EQ(records_test::ErrorCodeOf([&] { ReplaceFile(2, part_, -1, "/General/a", other.c_str()); }),
            EMBED_ERR_NO_AREA_FOLDER);
  EXPECT_EQ(Store("/General/a"), Header("xlsx") + "a");
  EXPECT_EQ(Store("other"), "<none>");
  EXPECT_EQ(EXP_ask_formula(uses).str(), "\"@EMBEDREF@General@a\"");
}

// The store's name drops "#" and "'", the file is still read from where it lies.
TEST_F(EmbeddedEdits, ReplaceReadsAFileWhosePathHasQuotes) {
  PutStore("/General/calc", Header("xlsx") + "old");
  fs::create_directories(root_ / "in" / "o'neil");
  const std::string quoted = Input("o'neil/it's.xlsx", "quoted");
  ASSERT_EQ(ReplaceFile(2, part_, 3, "/General/calc", quoted.c_str()), 0);
  EXPECT_EQ(Store("/General/its"), Header("xlsx") + "quoted");
  EXPECT_EQ(Store("/General/calc"), "<none>");
}

// A replacement whose new file cannot be stored leaves the old content in place.
TEST_F(EmbeddedEdits, AFailedReplaceKeepsTheOldStore) {
  PutStore("/General/calc", Header("xlsx") + "old");
  EXPECT_EQ(ReplaceFile(2, part_, 3, "/General/calc", Input("calc.xlsx", "").c_str()), EMBED_ERR_EMPTY_FILE);
  EXPECT_EQ(ReplaceFile(2, part_, 3, "/General/calc", (root_ / "in" / "calc.xls").c_str()), CFI_ERR_NOT_FOUND);
  EXPECT_EQ(ReplaceFile(2, part_, 3, "/General/calc", (root_ / "in" / "other.xls").c_str()), CFI_ERR_NOT_FOUND);
  EXPECT_EQ(Store("/General/calc"), Header("xlsx") + "old");
  EXPECT_EQ(Store("/General/other"), "<none>");
}

// A store filed under another spelling of the area's folder is still taken: a replacement gets a free name.
TEST_F(EmbeddedEdits, AReplacementNeverWritesOverAStoreOfItsKeySpeltOtherwise) {
  PutStore("/general/calc", "stray");
  PutStore("/General/old", Header("xlsx") + "old");
  ASSERT_EQ(ReplaceFile(2, part_, 3, "/General/old", Input("calc.xlsx", "new").c_str()), 0);
  EXPECT_EQ(Store("/general/calc"), "stray");
  EXPECT_EQ(Store("/General/calc_1"), Header("xlsx") + "new");
  EXPECT_EQ(Store("/General/old"), "<none>");
}

TEST_F(EmbeddedEdits, SearchFindsTheFirstAreaWithTheNameAndType) {
  PutStore("/General/notes", Header("txt") + "general");
  PutStore("/DesignLogic/notes", Header("xml") + "logic");
  UString file, reference;
  ASSERT_TRUE(SearchForInternalFile(part_, "@EMBEDREF@General@notes", 0, file, reference));
  EXPECT_EQ(file.str(), "notes");
  EXPECT_EQ(reference.str(), "@EMBEDREF@DesignLogic@notes") << "area 2 comes before area 3";
  ASSERT_TRUE(SearchForInternalFile(part_, "notes", 302, file, reference));
  EXPECT_EQ(reference.str(), "@EMBEDREF@General@notes");
  EXPECT_FALSE(SearchForInternalFile(part_, "notes", 300, file, reference));
  EXPECT_EQ(file.str(), "notes");
  EXPECT_TRUE(reference.empty());

  UString path;
  ExportInternalReferenceName(part_, "@EMBEDREF@DesignLogic@notes", path);
  EXPECT_EQ(Read(path.str()), "logic");
  ExportInternalReferenceName(part_, "notes", path);
  EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace embedded_test
