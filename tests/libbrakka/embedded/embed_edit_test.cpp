// Editing embedded files: deletes that respect the worksheet features, renames and replacements
// that the features and expressions follow and that never lose a store, and searches by name.
#include <kora/cfi.h>
#include <kora/exp.h>
#include <kora/worksheet_features.h>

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

  // Nor out of its area's folder, spelt as the area spells it, where neither the area's listing
  // nor its features would find it again.
  for (const char* outside : {"/general/a2", "/DesignLogic/a", "/a"}) {
    EXPECT_EQ(RenameFile(0, part_, 3, "/General/a", outside), EMBED_ERR_BAD_FOLDER) << outside;
    EXPECT_EQ(Store("/General/a"), "first") << outside;
  }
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
