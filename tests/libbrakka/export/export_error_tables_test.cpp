// The export and import message tables: their texts, the codes without a row, and a second
// initialisation that registers the range again with the texts of the first.
#include <export_errors.h>
#include <gtest/gtest.h>
#include <kora/error.h>

#include <string>

namespace {

TEST(ExportErrorTables, DecodeEachRowAndNothingForCodesWithoutOne) {
  ExportFileInitErrorTable();
  ImportFileInitErrorTable();
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {4405001, "Failure during temporary part creation for export."},
      {4405003, "Translate operation failed during part export."},
      {4405004, "Failed to create LCXML document using LVTRANS."},
      {4405005, "Could not load or could not find the 3mf translator library."},
      {4405008, "Part selected for export must have same units as the assembly."},
      {4405010, "Could not load or could not find the OBJ translator library."},
      {4405012, "Could not load or could not find the IFC translator library."},
      {4405013, "IFC export failed."},
      {4410001, "3MF import failed."},
      {4410005, "Not a 3mf file or format of file is not valid."},
      {4410007, "3MF import failed. See information window for further details."},
      {4405009, "Unknown error code 4405009"},
      {4405014, "Unknown error code 4405014"},
      {4405000, "Unknown error code 4405000"},
      {4410008, "Unknown error code 4410008"},
  };
  for (const auto& c : cases) EXPECT_EQ(ERROR_decode(c.code), c.text) << c.code;
}

const char* OtherDecoder(int, const void*) { return "someone else's"; }

TEST(ExportErrorTables, SecondInitialisationRegistersTheRangeAgainWithTheFirstTexts) {
  ExportFileInitErrorTable();
  const std::string before = ERROR_decode(4405006);
  ERROR_register_decoder_fn(EXPORT_ERR_BASE, EXPORT_ERR_SPAN, OtherDecoder, nullptr);
  EXPECT_EQ(ERROR_decode(4405006), "someone else's");
  ExportFileInitErrorTable();
  EXPECT_EQ(ERROR_decode(4405006), before);
  EXPECT_EQ(before, "3MF export failed.");
}

}  // namespace
