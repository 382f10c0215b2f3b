// The embedded-files manager: one export per reference name while a manager is global, files
// kept by the outermost manager and deleted with it, the managers of updates, and the dialog client.
#include <embedded_files_manager.h>
#include <kora/feature_update.h>
#include <kora/features.h>

#include "embedded_fixture.h"

namespace embedded_test {
namespace {

using namespace Kora::Brakka;
using Kora::UString;

class EmbeddedFilesManagers : public EmbeddedFilesTest {
 protected:
  void SetUp() override {
    EmbeddedFilesTest::SetUp();
    PutStore("/General/notes", Header("txt") + "notes");
  }
  static constexpr const char* kNotes = "@EMBEDREF@General@notes";
};

TEST_F(EmbeddedFilesManagers, AGlobalManagerExportsOnceAndDeletesAtTheEnd) {
  EXPECT_TRUE(IsProperInternalReferenceNameFormat(kNotes));
  EXPECT_FALSE(IsProperInternalReferenceNameFormat("@EMBEDREF@General@"));
  new EmbeddedFilesManager(true);
  EXPECT_TRUE(IsAllocatedGlobalEmbeddedFilesManager());
  UString first, second;
  EXPECT_FALSE(ConvertInternalFileToQV(part_, kNotes, first));
  ASSERT_EQ(first.str(), Exported("General", "notes.txt"));
  fs::remove(first.str());  // a second export would write the file again
  EXPECT_FALSE(ConvertInternalFileToQV(part_, kNotes, second));
  EXPECT_EQ(second, first);
  EXPECT_FALSE(fs::exists(first.str())) << "exported once";

  std::ofstream(first.str()) << "notes";
  FreeGlobalEmbeddedFilesManager();
  EXPECT_EQ(GetGlobalEmbeddedFilesManager(), nullptr);
  EXPECT_FALSE(fs::exists(first.str()));
}

TEST_F(EmbeddedFilesManagers, WithoutAManagerTheCallerOwnsTheFile) {
  UString path;
  EXPECT_TRUE(ConvertInternalFileToQV(part_, kNotes, path));
  EXPECT_EQ(Read(path.str()), "notes");
  UString name(kNotes);
  EXPECT_TRUE(ExportEmbeddedFile(part_, name));
  EXPECT_EQ(name, path);
  UString missing("@EMBEDREF@General@none");
  EXPECT_FALSE(ExportEmbeddedFile(part_, missing));
  EXPECT_FALSE(ExportEmbeddedFile(NULL_TAG, name));
  EXPECT_FALSE(ConvertInternalFileToQV(part_, "notes", path));
  EXPECT_TRUE(path.empty());
}

TEST_F(EmbeddedFilesManagers, FilesLiveUntilTheOutermostManagerEnds) {
  auto* outer = new EmbeddedFilesManager(true);
  auto* inner = new EmbeddedFilesManager(true);
  EXPECT_EQ(inner->Previous(), outer);
  UString path;
  ConvertInternalFileToQV(part_, kNotes, path);
  EXPECT_EQ(outer->FindExportedFileInMap(kNotes), path);
  EXPECT_EQ(inner->FindExportedFileInMap(kNotes), path) << "found through the chain";
  FreeGlobalEmbeddedFilesManager();
  EXPECT_EQ(GetGlobalEmbeddedFilesManager(), outer);
  EXPECT_TRUE(fs::exists(path.str()));
  FreeGlobalEmbeddedFilesManager();
  EXPECT_FALSE(fs::exists(path.str()));

  EmbeddedFilesManager kept(false);
  FreeGlobalEmbeddedFilesManager();
  EXPECT_EQ(GetGlobalEmbeddedFilesManager(), nullptr);
  EXPECT_FALSE(IsAllocatedGlobalEmbeddedFilesManager());
  kept.StoreExportedFileInMap("a", "/x/a");
  kept.StoreExportedFileInMap("b", "/x/b");
  kept.DeleteMapEntry("/x/b");
  EXPECT_EQ(kept.ExportedFiles().size(), 1u);
  kept.ClearTrackedFiles();
  EXPECT_TRUE(kept.ExportedFiles().empty());
}

// Two parts made from one template hold stores of one reference name: each reads its own file.
// The name's entry stays with the first part; the second part's file is tracked under the name and
// the part, and goes with the manager too.
TEST_F(EmbeddedFilesManagers, TwoPartsWithOneReferenceNameEachGetTheirOwnFile) {
  const tag_t twin = PART_create("twin", PART_UNITS_MM);
  PART_set_filename_of_part(twin, (root_ / "twin.prt").c_str());
  PutStore("/General/notes", Header("txt") + "the twin's", twin);
  new EmbeddedFilesManager(true);
  UString first, twins, again, twins_again;
  EXPECT_FALSE(ConvertInternalFileToQV(part_, kNotes, first));
  EXPECT_FALSE(ConvertInternalFileToQV(twin, kNotes, twins)) << "the manager tracks the twin's file too";
  EXPECT_FALSE(ConvertInternalFileToQV(part_, kNotes, again));
  EXPECT_FALSE(ConvertInternalFileToQV(twin, kNotes, twins_again));
  EXPECT_EQ(again, first);
  EXPECT_EQ(twins_again, twins);
  ASSERT_NE(twins, first);
  EXPECT_EQ(Read(first.str()), "notes");
  EXPECT_EQ(Read(twins.str()), "the twin's");
  EXPECT_EQ(GetGlobalEmbeddedFilesManager()->FindExportedFileInMap(kNotes), first);
  UString for_no_part;
  EXPECT_FALSE(ConvertInternalFileToQV(NULL_TAG, kNotes, for_no_part));
  EXPECT_EQ(for_no_part, first) << "a call for no part gets the remembered file";
  FreeGlobalEmbeddedFilesManager();
  EXPECT_FALSE(fs::exists(first.str()));
  EXPECT_FALSE(fs::exists(twins.str()));
}

// Once the callbacks are in, every update has a manager of its own: what a feature exports while
// it recomputes is gone when the update ends.
TEST_F(EmbeddedFilesManagers, EveryUpdateHasAManagerOfItsOwn) {
  InitEmbeddedFilesManagerCallbacks();
  InitEmbeddedFilesManagerCallbacks();
  static UString exported;
  static bool owner = true;
  const tag_t feature = FREC_create_feature(part_, "uses notes");
  FREC_set_recompute_fn(feature, [this](tag_t) {
    owner = ConvertInternalFileToQV(part_, kNotes, exported);
    return IsAllocatedGlobalEmbeddedFilesManager() && fs::exists(exported.str()) ? 0 : 1;
  });
  EXPECT_EQ(CM_update_all_features(part_), 0);
  EXPECT_FALSE(owner);
  EXPECT_FALSE(exported.empty());
  EXPECT_FALSE(fs::exists(exported.str()));
  EXPECT_EQ(GetGlobalEmbeddedFilesManager(), nullptr);
  CM_UPDATE__reset();
}

TEST(EmbeddedFilesClients, TheTitleDefaultsAndTheFieldsAreKept) {
  EmbeddedFilesClient client("", {0, 3}, {154});
  EXPECT_EQ(client.GetDialogTitle().str(), "Embedded Files");
  EXPECT_EQ(*client.GetLimitAreas(), (std::set<int32_t>{0, 3}));
  EXPECT_EQ(*client.GetLimitFilters(), std::set<int32_t>{154});
  EXPECT_TRUE(client.GetSelectedFile().empty());
  client.SetSelectedFile("calc");
  const EmbeddedFilesClient copy = client;
  EXPECT_EQ(copy.GetSelectedFile().str(), "calc");
  EXPECT_EQ(EmbeddedFilesClient("Pick", {}, {}).GetDialogTitle().str(), "Pick");
}

}  // namespace
}  // namespace embedded_test
