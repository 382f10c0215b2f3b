// Stores of embedded files: the extension header, listing and typing stores, exporting them to
// the temporary directory (and nowhere else), and unique names for new stores.
#include <kora/cfi.h>
#include <kora/part_files.h>

#include <set>

#include "embedded/embed_internal.h"
#include "embedded_fixture.h"

namespace embedded_test {
namespace {

using namespace Kora::Embed::Utils;
using Kora::UString;

using EmbeddedStores = EmbeddedFilesTest;

TEST_F(EmbeddedStores, AFileIsStoredBehindItsExtensionHeaderAndExportedBack) {
  const std::string source = Input("calc.xlsx", "cells and sums");
  ASSERT_EQ(StoreFile(part_, 3, "calc", source.c_str()), 0);
  EXPECT_EQ(Store("/General/calc"), Header("xlsx") + "cells and sums");
  EXPECT_TRUE(DoesFileStoreExist(part_, 3, "CALC"));
  EXPECT_FALSE(DoesFileStoreExist(part_, 0, "calc"));

  // Filed with the part: the store is there again after save and reopen.
  const std::string file = PART_ask_filename_of_part(part_);
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);

  int type = 0;
  UString extension;
  ASSERT_EQ(GetStoreType(part_, "/General/calc", 3, &type, extension), 0);
  EXPECT_EQ(type, 300);
  EXPECT_EQ(extension.str(), ".xlsx");
  UString path;
  ExportStore(part_, "/General/calc", 3, path);
  EXPECT_EQ(path.str(), Exported("General", "calc.xlsx"));
  EXPECT_EQ(Read(path.str()), "cells and sums");
}

TEST_F(EmbeddedStores, AStoreWithoutHeaderIsAWorksheetExportedWhole) {
  PutStore("/mathworksheet/bracket", "<?xml version=\"1.0\"?><worksheet/>");
  int type = 0;
  UString extension;
  ASSERT_EQ(GetStoreType(part_, "/mathworksheet/bracket", 0, &type, extension), 0);
  EXPECT_EQ(type, EMBED_WORKSHEET_FILE_TYPE);
  EXPECT_EQ(extension.str(), ".mw");
  UString path;
  ExportStore(part_, "/mathworksheet/bracket", 0, path);
  EXPECT_EQ(path.str(), Exported("mathworksheet", "bracket.mw"));
  EXPECT_EQ(Read(path.str()), "<?xml version=\"1.0\"?><worksheet/>");
}

TEST_F(EmbeddedStores, OnlyExtensionsOfTwoToTwentyCharactersMakeAHeader) {
  struct Case {
    std::string extension;
    int type;  // in area 3, where a store without header has type -1
    const char* answered;
  };
  // Without header a store outside area 0 has no type, hence no extension of its own.
  const Case cases[] = {{"txt", 302, ".txt"},
                        {"x", -1, "."},
                        {std::string(21, 'a'), -1, "."},
                        {std::string(20, 'a'), -1, ".aaaaaaaaaaaaaaaaaaaa"},
                        {"x-y", -1, "."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    PutStore("/General/item", Header(c.extension) + "data");
    int type = 0;
    UString extension;
    ASSERT_EQ(GetStoreType(part_, "/General/item", 3, &type, extension), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(extension.str(), c.answered);
  }
}

// A file without extension is exported as it was embedded, and so are older stores whose header
// holds a path; an extension of other characters than letters and digits is kept.
TEST_F(EmbeddedStores, AHeaderWithoutExtensionIsNeverExported) {
  ASSERT_EQ(StoreFile(part_, 3, "Makefile", Input("Makefile", "all: x").c_str()), 0);
  fs::create_directories(root_ / "in" / "v1.2");
  ASSERT_EQ(StoreFile(part_, 3, "notes", Input("v1.2/notes", "read me").c_str()), 0);
  PutStore("/General/old", Header((root_ / "in" / "old").string()) + "old bytes");
  PutStore("/General/spaced", Header((root_ / "in" / "My Files" / "spaced").string()) + "spaced bytes");
  PutStore("/General/odd", Header("x-y") + "odd bytes");
  struct Case {
    const char* key;
    const char* leaf;
    const char* bytes;
  };
  const Case cases[] = {{"/General/Makefile", "Makefile", "all: x"},
                        {"/General/notes", "notes", "read me"},
                        {"/General/old", "old", "old bytes"},
                        {"/General/spaced", "spaced", "spaced bytes"},
                        {"/General/odd", "odd.x-y", "odd bytes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    UString path;
    ExportStore(part_, c.key, 3, path);
    EXPECT_EQ(path.str(), Exported("General", c.leaf));
    EXPECT_EQ(Read(path.str()), c.bytes);
  }
  EXPECT_EQ(Store("/General/Makefile"), Header("") + "all: x");

  // In the worksheet area such a store is a worksheet, by its type and by its exported file.
  PutStore("/mathworksheet/plain", Header("") + "sheet bytes");
  int type = 0;
  UString extension, path;
  ASSERT_EQ(GetStoreType(part_, "/mathworksheet/plain", 0, &type, extension), 0);
  ExportStore(part_, "/mathworksheet/plain", 0, path);
  EXPECT_EQ(path.str(), Exported("mathworksheet", "plain" + extension.str()));
  EXPECT_EQ(Read(path.str()), "sheet bytes");
}

TEST_F(EmbeddedStores, StoresOfOneNameInTwoAreasOrTwoPartsExportToTwoFiles) {
  PutStore("/mathworksheet/calc", Header("txt") + "worksheet area");
  PutStore("/General/calc", Header("txt") + "general area");
  const tag_t twin = PART_create("twin", PART_UNITS_MM);
  PART_set_filename_of_part(twin, (root_ / "twin.prt").c_str());
  PutStore("/General/calc", Header("txt") + "the twin's", twin);
  UString worksheet, general, twins;
  ExportStore(part_, "/mathworksheet/calc", 0, worksheet);
  ExportStore(part_, "/General/calc", 3, general);
  ExportStore(twin, "/General/calc", 3, twins);
  EXPECT_EQ(std::set<UString>({worksheet, general, twins}).size(), 3u);
  EXPECT_EQ(Read(worksheet.str()), "worksheet area");
  EXPECT_EQ(Read(general.str()), "general area");
  EXPECT_EQ(Read(twins.str()), "the twin's");
}

// Worksheet text that happens to end its first 1024 bytes in a blank is no header.
TEST_F(EmbeddedStores, ABlankAtTheHeadersEndAloneMakesNoHeader) {
  std::string text = "<?xml version=\"1.0\"?><worksheet>";
  while (text.size() < 1023) text += "x y ";
  text.resize(1023);
  text += " </worksheet>";
  PutStore("/mathworksheet/sheet", text);
  UString path;
  ExportStore(part_, "/mathworksheet/sheet", 0, path);
  EXPECT_EQ(Read(path.str()), text);
}

TEST_F(EmbeddedStores, StoresAreListedByArea) {
  PutStore("/mathworksheet/a", "1");
  PutStore("/General/a", "2");
  std::vector<UString> names;
  FindAllPartStores(part_, 0, names);
  EXPECT_EQ(names, std::vector<UString>{"/mathworksheet/a"});
  FindAllPartStores(part_, -1, names);
  EXPECT_EQ(std::set<UString>(names.begin(), names.end()), (std::set<UString>{"/mathworksheet/a", "/General/a"}));
}

TEST_F(EmbeddedStores, UniqueNamesCountUpToNinetyNine) {
  UString name;
  ASSERT_EQ(CreateUniqueFilename(part_, 3, "/in/calc.xlsx", name), 0);
  EXPECT_EQ(name.str(), "calc");
  PutStore("/General/calc", "x");
  PutStore("/General/calc_1", "x");
  ASSERT_EQ(CreateUniqueFilename(part_, 3, "/in/calc.xlsx", name), 0);
  EXPECT_EQ(name.str(), "calc_2");
  for (int n = 2; n <= 99; ++n) PutStore("/General/calc_" + std::to_string(n), "x");
  name = "kept";
  EXPECT_EQ(CreateUniqueFilename(part_, 3, "/in/calc.xlsx", name), EMBED_ERR_NO_FREE_NAME);
  EXPECT_EQ(name.str(), "kept");
  EXPECT_EQ(CreateUniqueFilename(part_, 3, ".xlsx", name), EMBED_ERR_BAD_FOLDER);
}

// A file that cannot be read, or is empty, stores nothing.
TEST_F(EmbeddedStores, UnreadableOrEmptyFilesAreNotStored) {
  EXPECT_EQ(StoreFile(part_, 3, "gone", (root_ / "in" / "gone.txt").c_str()), CFI_ERR_NOT_FOUND);
  EXPECT_EQ(StoreFile(part_, 3, "empty", Input("empty.txt", "").c_str()), EMBED_ERR_EMPTY_FILE);
  EXPECT_EQ(Store("/General/gone"), "<none>");
  EXPECT_EQ(Store("/General/empty"), "<none>");
}

// Two stores of one last name in one area never share an exported file.
TEST_F(EmbeddedStores, ANestedStoreExportsToAFileOfItsOwn) {
  PutStore("/General/x", Header("txt") + "top");
  PutStore("/General/sub/x", Header("txt") + "nested");
  UString top, nested;
  ExportStore(part_, "/General/x", 3, top);
  ExportStore(part_, "/General/sub/x", 3, nested);
  EXPECT_EQ(top.str(), Exported("General", "x.txt"));
  EXPECT_EQ(nested.str(), Exported("General", "sub/x.txt"));
  EXPECT_FALSE(IsExportOfAnotherPart(part_, nested));
  EXPECT_TRUE(IsExportOfAnotherPart(part_ + 1, nested)) << "the part's folder is the first below the area's";
  EXPECT_EQ(Read(top.str()), "top");
  EXPECT_EQ(Read(nested.str()), "nested");
}

// The in-part store's own refusals reach the caller as they are, and nothing is stored.
TEST_F(EmbeddedStores, AStoreThatCannotBeWrittenAnswersItsCode) {
  const tag_t unnamed = PART_create("unnamed", PART_UNITS_MM);
  EXPECT_EQ(StoreFile(unnamed, 3, "calc", Input("calc.txt", "data").c_str()), QAF_ERR_NO_PART);
  std::vector<UString> names;
  FindAllPartStores(unnamed, 3, names);
  EXPECT_TRUE(names.empty());
}

// Keys and headers come from the part file: an area without display name, a key that climbs out
// of the directory or a header with a path in it write nothing outside the temporary directory.
TEST_F(EmbeddedStores, ExportsStayInsideTheTemporaryDirectory) {
  PutStore("/General/calc", Header("txt") + "data");
  UString path("left over");
  ExportStore(part_, "/General/calc", 7, path);
  EXPECT_TRUE(path.empty());

  // A key that climbs, or whose names another key's spell too, gives no file at all.
  for (const char* climbing : {"/General/../../escape", "/General/a//b", "/General/a\\b"}) {
    PutStore(climbing, Header("txt") + "data");
    ExportStore(part_, climbing, 3, path);
    EXPECT_TRUE(path.empty()) << climbing;
  }
  PutStore("/General/up", Header("/../../up2") + "data");
  ExportStore(part_, "/General/up", 3, path);
  EXPECT_EQ(path.str(), Exported("General", "up")) << "a header naming a path names no extension";
  EXPECT_EQ(Read(path.str()), "data");
  PutStore("/General/..", Header("txt") + "data");
  ExportStore(part_, "/General/..", 3, path);
  EXPECT_EQ(path.str(), Exported("General", "...txt"));
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    const std::string where = entry.path().parent_path().string();
    if (entry.is_regular_file() && entry.path().extension() != ".prt") {
      EXPECT_TRUE(where == fs::path(Exported("General", "")).parent_path().string() || where == (root_ / "in").string())
          << entry.path();
    }
  }
  EXPECT_FALSE(fs::exists(root_.parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(root_.parent_path() / "up2"));
  EXPECT_FALSE(fs::exists(root_ / "up2"));
  EXPECT_FALSE(fs::exists(root_ / "tmp" / "up2"));

  // A store holding only its header has no file to give.
  PutStore("/General/hollow", Header("txt"));
  ExportStore(part_, "/General/hollow", 3, path);
  EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace embedded_test
