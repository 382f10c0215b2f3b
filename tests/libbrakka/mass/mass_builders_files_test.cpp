// The mass export and import builders: the default export file of the root part (only the
// leaf's ".prt" is replaced), no file without a root part, the export commit writing the file
// the import commit reads back, and a failed import raised after the update.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_error.h>
#include <mass_utils.h>
#include <massprops.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mass_builders_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_builders_test;

// Only builds the path and creates nothing. The process id keeps test processes that run at the
// same time off each other's files: process 4711 asking for "bad.xml" gets
// "mass_builders_4711_bad.xml" in the temporary folder.
std::filesystem::path TempFile(const std::string& leaf) {
  return std::filesystem::temp_directory_path() / ("mass_builders_" + std::to_string(::getpid()) + "_" + leaf);
}

TEST(MassFileBuilders, TheDefaultExportFileReplacesOnlyTheLeafsExtension) {
  // The rows cover two outcomes: a leaf ending in ".prt" has that ending swapped for ".xml", and
  // any other leaf has ".xml" appended, so "bracket.v2" becomes "bracket.v2.xml" and an empty name
  // becomes ".xml".
  struct Case {
    const char* part_file;
    const char* expected;
  };
  // A folder named like a part file must not cut the name short (the file would land beside
  // the folder, under another name).
  const Case cases[] = {
      {"/data/parts/bracket.prt", "/data/parts/bracket.xml"},
      {"/data/p.prt/bracket.prt", "/data/p.prt/bracket.xml"},
      {"/data/parts/bracket", "/data/parts/bracket.xml"},
      {"/data/my.prt.parts/bracket.v2", "/data/my.prt.parts/bracket.v2.xml"},
      {"bracket.prt", "bracket.xml"},
      {"C:\\parts\\a.prt\\b.prt", "C:\\parts\\a.prt\\b.xml"},
      {"/data/.prt", "/data/.xml"},
      {"", ".xml"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the part file
  // printed with it tells which row failed.
  for (const Case& c : cases) {
    EXPECT_EQ(Kora::MassJA::DefaultExportFileName(Kora::UString(c.part_file)).str(), c.expected) << c.part_file;
  }
}

TEST(MassFileBuilders, TheExportBuilderStartsWithTheRootPartsFile) {
  mass_test::InProcess(Regime::New, [] {
    tag_t made = NULL_TAG;
    const tag_t orphan = PART_create("files_no_root", PART_UNITS_MM);
    // Clearing the display part has to leave no root part before the builder is made; the ASSERT
    // below confirms it, as the empty file name would otherwise prove nothing.
    CONTEXT_set_display_part(NULL_TAG);
    ASSERT_EQ(Kora::Part::Context::GetCoreRootPartTag(), NULL_TAG);
    ASSERT_EQ(JAX_MASS_COLLECTION_create_export_builder(orphan, orphan, &made), 0);
    char* file = nullptr;
    JAX_MASS_EXPORT_BUILDER_get_File(BuilderOf<ExportBuilder>(made), &file);
    // An empty part file name would give ".xml", so the empty text shows that a missing root part
    // is handled separately.
    EXPECT_STREQ(file, "") << "no root part: no file";
    SM_free(file);

    const tag_t root = mass_store_test::NewRootPart("files_root");
    PART_set_filename_of_part(root, "/work/p.prt/bracket.prt");
    ExportBuilder* exporter = NewBuilder<ExportBuilder>(JAX_MASS_COLLECTION_create_export_builder, root, root);
    EXPECT_EQ(exporter->GetFile().str(), "/work/p.prt/bracket.xml");
    ImportBuilder* importer = NewBuilder<ImportBuilder>(JAX_MASS_COLLECTION_create_import_builder, root, root);
    EXPECT_TRUE(importer->GetFile().empty()) << "the import builder has no default file";
    // The single byte E9 is é in Latin-1, while UTF-8 needs the two bytes C3 A9, so the setter
    // must convert the text and not copy its bytes.
    ASSERT_EQ(JAX_MASS_IMPORT_BUILDER_set_File(importer, "/tmp/f\xE9.xml"), 0);
    EXPECT_EQ(importer->GetFile().str(), "/tmp/f\xC3\xA9.xml") << "the locale text is kept as UTF-8";
  });
}

TEST(MassFileBuilders, ExportWritesWhatImportReadsBackAndAFailedImportIsRaisedAfterTheUpdate) {
  mass_test::InProcess(Regime::New, [] {
    KilogramMetreUnits();
    const tag_t root = mass_store_test::NewRootPart("files_round_trip");
    MASSPR_props_s given;
    // Initialised as a whole first, because only four fields are given values below.
    MASSPR_init_properties(MASSPR_unknown, &given);
    given.value_type = MASSPR_value_asserted;
    given.cache_state = MASSPR_asserted;
    given.mass_state = MASSPR_asserted;
    given.mass[0] = 2.75;
    unsigned int t = root;
    Utils::SetAssignment(1, &t, &given);
    const std::filesystem::path file = TempFile("round_trip.xml");

    ExportBuilder* exporter = NewBuilder<ExportBuilder>(JAX_MASS_COLLECTION_create_export_builder, root, root);
    exporter->SetFile(Kora::UString(file.string()));
    // Updates are counted relative to this baseline: the export adds none, the good import one,
    // and the failing import one more.
    const int updates = UPDATE_ask_n_updates();
    EXPECT_EQ(exporter->commit(), 0u);
    EXPECT_EQ(UPDATE_ask_n_updates(), updates) << "the export runs no update";
    // ASSERT, because the import below has nothing to read without this file.
    ASSERT_TRUE(std::filesystem::exists(file));

    ImportBuilder* importer = NewBuilder<ImportBuilder>(JAX_MASS_COLLECTION_create_import_builder, root, root);
    importer->SetFile(Kora::UString(file.string()));
    EXPECT_EQ(importer->commit(), 0u);
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);

    const std::filesystem::path bad = TempFile("bad.xml");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the commit reads it. The content is well-formed XML with a foreign root element.
    std::ofstream(bad) << "<Other/>\n";
    importer->SetFile(Kora::UString(bad.string()));
    EXPECT_EQ(CodeOf([&] { importer->commit(); }), MASS_ERR_IMPORT_FILE_INVALID);
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 2) << "the update ran before the raise";
    std::filesystem::remove(file);
    std::filesystem::remove(bad);
  });
}

}  // namespace
