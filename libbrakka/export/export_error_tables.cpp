// The message tables of the export and import error ranges: texts localised once, tables
// registered with the host error system on every initialisation.
#include <export_errors.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/ustring.h>

#include <mutex>
#include <vector>

namespace {

// One message: the error code, the key its translation is looked up by, and the text handed over
// as the default for it.
struct Row {
  int code;
  const char* key;
  const char* default_text;
};

// The code between 4405008 and 4405010 has no row: decoding it finds no text.
const Row kExportRows[] = {
    {EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART, "FailToCreateTempPart", "Failure during temporary part creation for export."},
    {EXPORT_ERR_NO_INPUT_OBJECTS, "NoInputObjectsForExport", "Could not find any objects to export."},
    {EXPORT_ERR_TRANSLATE_FAILED, "FailureDuringTranslateOperation", "Translate operation failed during part export."},
    {EXPORT_ERR_LVTRANS_FAILED, "FailureDuringLVTRANSOperation", "Failed to create LCXML document using LVTRANS."},
    {EXPORT_ERR_CANNOT_LOAD_3MF_LIBRARY, "UnableToLoadLibrary",
     "Could not load or could not find the 3mf translator library."},
    {EXPORT_ERR_3MF_FAILED, "Export3mfFailed", "3MF export failed."},
    {EXPORT_ERR_IN_3MF_ADAPTER, "FailureInExportAdapter", "3MF export failed. See information window for further details."},
    {EXPORT_ERR_PART_UNITS_DIFFER, "PartsUnitNotSame", "Part selected for export must have same units as the assembly."},
    {EXPORT_ERR_CANNOT_LOAD_OBJ_LIBRARY, "UnableToLoadOBJLibrary",
     "Could not load or could not find the OBJ translator library."},
    {EXPORT_ERR_OBJ_FAILED, "ExportOBJFailed", "OBJ export failed."},
    {EXPORT_ERR_CANNOT_LOAD_IFC_LIBRARY, "UnableToLoadIFCLibrary",
     "Could not load or could not find the IFC translator library."},
    {EXPORT_ERR_IFC_FAILED, "ExportIFCFailed", "IFC export failed."},
};

const Row kImportRows[] = {
    {IMPORT_ERR_FAILED, "FailureInImportOperation", "3MF import failed."},
    {IMPORT_ERR_CANNOT_LOAD_3MF_LIBRARY, "UnableToLoadLibrary_3MFImport",
     "Could not load or could not find the 3mf translator library."},
    {IMPORT_ERR_3MF_FAILED, "Import3mfFailed", "File import failed."},
    {IMPORT_ERR_MESH_CLEANUP_FAILED, "MeshCleanupFailed", "Failed to clean one or more meshes."},
    {IMPORT_ERR_INVALID_FILE_FORMAT, "InvalidFileFormat", "Not a 3mf file or format of file is not valid."},
    {IMPORT_ERR_INVALID_ENTITY, "InvalidImportedEntity", "One or more imported entities found invalid."},
    {IMPORT_ERR_IN_3MF_ADAPTER, "FailureInImportAdapter", "3MF import failed. See information window for further details."},
};

// One localised table of a range: the texts stay alive as long as the host may decode with them.
class MessageTable {
 public:
  // The row count comes from the array type, so a row can be added without touching a number. Only
  // pointers are stored, so the rows and the context must outlive the table; nothing is localised
  // until Built is called.
  template <size_t N>
  MessageTable(const Row (&rows)[N], const char* context) : rows_(rows), count_(N), context_(context) {}

  // The first call does the localising and later calls return the same finished table. Threads
  // that arrive during the first call wait in call_once, so none sees a half-filled table.
  const ERROR_message_s* Built() {
    std::call_once(built_, [this] {
      texts_.reserve(count_);
      for (size_t i = 0; i < count_; ++i) {
        texts_.push_back(Kora::System::L10N::Localize("export_error_tables", rows_[i].key, rows_[i].default_text,
                                                      context_));
      }
      // This is a second loop on purpose: the pointers are taken only once every text is in its
      // final place. A text added to the vector afterwards could move the others and leave these
      // pointers dangling.
      for (size_t i = 0; i < count_; ++i) table_.push_back(ERROR_message_s{rows_[i].code, texts_[i].c_str()});
      // The host receives only a pointer and no length, so this row of code 0 and null text marks
      // the end. The 7 import rows thus make a table of 8.
      table_.push_back(ERROR_message_s{0, nullptr});
    });
    // The vector does not change after the first build, so the pointer stays valid for as long as
    // the MessageTable lives.
    return table_.data();
  }

 private:
  const Row* rows_;
  size_t count_;
  const char* context_;
  // A once_flag can be neither copied nor moved, and so neither can the table, which keeps the
  // addresses already given to the host in place.
  std::once_flag built_;
  std::vector<Kora::UString> texts_;
  std::vector<ERROR_message_s> table_;
};

// The table is constructed on the first call, not at program start, so no localisation is asked
// for before an initialiser runs.
MessageTable& ExportTable() {
  static MessageTable table(kExportRows, "File->Export");
  return table;
}

MessageTable& ImportTable() {
  static MessageTable table(kImportRows, "File->Import");
  return table;
}

}  // namespace

// The table goes along as the data for ERROR_decode_in_table. A repeated call registers the same
// pointer again, with the texts as they were localised the first time.
void ExportFileInitErrorTable() {
  ERROR_register_decoder_fn(EXPORT_ERR_BASE, EXPORT_ERR_SPAN, ERROR_decode_in_table, ExportTable().Built());
}

// Import has its own code range, table and localisation context, so it can be initialised without
// the export side and in either order.
void ImportFileInitErrorTable() {
  ERROR_register_decoder_fn(IMPORT_ERR_BASE, IMPORT_ERR_SPAN, ERROR_decode_in_table, ImportTable().Built());
}
