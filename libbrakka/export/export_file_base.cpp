// The translation sequence every exporter shares: a temporary undo mark and directory, the
// tessellation file, the translator's LCXML document, the adapter's write, and a clean-up that
// leaves the session as it was whether the export worked or not.
#include <export_errors.h>
#include <export_file_base.h>
#include <export_tess_config.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <lcxml/lcxml.h>

#include <string>

#include "export/temporary_directory.h"
#include "export/tess_config_file.h"

namespace Kora::Part {
namespace {

constexpr const char* kMarkName = "ExportFile temp mark";
constexpr const char* kConfigLeaf = "tessQK.config";
constexpr int kHandler = 0;

// Codes the caller must see as they are: no objects, a unit clash, and every format's missing
// adapter library (so that the caller can say which one is missing).
bool PassesThrough(int code) {
  switch (code) {
    case EXPORT_ERR_NO_INPUT_OBJECTS:
    case EXPORT_ERR_CANNOT_LOAD_3MF_LIBRARY:
    case EXPORT_ERR_PART_UNITS_DIFFER:
    case EXPORT_ERR_CANNOT_LOAD_OBJ_LIBRARY:
    case EXPORT_ERR_CANNOT_LOAD_IFC_LIBRARY: return true;
    default: return false;
  }
}

// The exception being handled, as a host error (a foreign one converted).
std::unique_ptr<Error::Exception> CurrentError() {
  try {
    throw;
  } catch (const Error::Exception& e) {
    return e.Clone();
  } catch (const std::exception& e) {
    return Error::Severe::Convert(e).Clone();
  } catch (...) {
    return std::make_unique<Error::Severe>(ERROR_CODE_STANDARD_EXCEPTION, "Unknown exception during export");
  }
}

void UndoToMark(int mark) {
  if (mark == 0 || !UNDO_QK_ask_mark_exist(mark, kMarkName)) return;
  if (const int status = UNDO_QK_undo_to_mark(mark, kMarkName); status != 0) {
    ERROR_severe(__FILE__, __LINE__, status, "Failed to revert to undo mark");
  }
}

// The document is released however the steps after the translation end.
struct DocumentRelease {
  void operator()(Lcxml::Document* document) const { QKLCXML_ask_pvtbl()->release_document(document); }
};
using DocumentPtr = std::unique_ptr<Lcxml::Document, DocumentRelease>;

}  // namespace

ExportFileBase::ExportFileBase() : ExportFileBase(NULL_TAG, {}, Kora::UString()) {}

ExportFileBase::ExportFileBase(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name)
    : m_objects(std::move(objects)),
      m_part(part),
      m_outputFileName(std::move(file_name)),
      m_tessOptions(std::make_unique<ExportFileTessConfigOptions>()) {
  QKLCXML_init();
  ExportFileInitErrorTable();
}

ExportFileBase::ExportFileBase(const ExportFileBase& other)
    : m_objects(other.m_objects),
      m_part(other.m_part),
      m_outputFileName(other.m_outputFileName),
      m_tessOptions(std::make_unique<ExportFileTessConfigOptions>(*other.m_tessOptions)),
      m_adapterConfig(other.m_adapterConfig) {}

ExportFileBase& ExportFileBase::operator=(const ExportFileBase& other) {
  if (this == &other) return *this;
  m_objects = other.m_objects;
  m_part = other.m_part;
  m_outputFileName = other.m_outputFileName;
  *m_tessOptions = *other.m_tessOptions;
  m_adapterConfig = other.m_adapterConfig;
  return *this;
}

ExportFileBase::~ExportFileBase() = default;

std::string ExportFileBase::OutputDirectory(int file_type) const {
  std::string directory, name;
  CFI_split_filespec(m_outputFileName.c_str(), file_type, &directory, &name);
  return directory;
}

void ExportFileBase::GroupObjects(LVTRANS_export_nonJT_options_s& options) const {
  for (const tag_t object : m_objects) {
    const tag_t key = OCC_is_occurrence(object) ? OCC_ask_part_occurrence(object) : PART_ask_part_of_object(object);
    options.objects[key].push_back(object);
  }
}

void ExportFileBase::CreateTessConfigOptionFile() {
  TessConfig::WriteFile(*m_tessOptions, TessConfig::TemplatePath(), kConfigLeaf);
}

void ExportFileBase::RunTranslation(int* mark, std::string* temp_directory) {
  int status = 0;
  // Visibility 1, as every mark of a translation is set; the mark is undone and deleted before
  // the export returns, so the user never sees it.
  *mark = UNDO_QK_set_mark(UNDO_QK_visible, kMarkName, &status);
  if (status != 0) ERROR_severe(__FILE__, __LINE__, status, "%s", ERROR_decode(status).c_str());

  std::string directory, name, base, translation_name;
  CFI_split_filespec(m_outputFileName.c_str(), -1, &directory, &name);
  // A name without a file part would translate and then write nothing: that is no export.
  if (name.empty()) {
    ERROR_raise(__FILE__, __LINE__, EXPORT_ERR_TRANSLATE_FAILED, "The output file name \"%s\" names no file",
                m_outputFileName.c_str());
  }
  CFI_remove_extension(name.c_str(), &base);
  // The translator is named the JT file of the output; what it hands back is the LCXML document.
  CFI_add_extension(base.c_str(), CFI_FILE_TYPE_JT, &translation_name);

  std::string output_directory;
  CFI_get_default_directory(1, &output_directory);
  if (!directory.empty() && CFI_directory_exists(directory.c_str()) &&
      CFI_set_default_directory(1, directory.c_str()) == 0) {
    // Read back rather than kept as given: a relative directory would name another place once
    // the temporary directory is the default one.
    if (const int code = CFI_get_default_directory(1, &output_directory); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Cannot ask the output directory %s", directory.c_str());
    }
  }

  const std::string temp = CreateTemporaryDirectory(output_directory);
  *temp_directory = temp;
  if (const int code = CFI_set_default_directory(1, temp.c_str()); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Cannot work in the temporary directory %s", temp.c_str());
  }

  PopulateTessConfigOption();
  CreateTessConfigOptionFile();
  const std::string config_file = temp + "/" + kConfigLeaf;
  // The translator and the adapter write relative to the default directory: left in the
  // temporary one, the output would be deleted with it.
  if (const int code = CFI_set_default_directory(1, output_directory.c_str()); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Cannot return to the output directory %s", output_directory.c_str());
  }

  Lcxml::Document* made = nullptr;
  int result = 0;
  {
    LVTRANS_export_nonJT_options_s options;
    PopulateExportNonJTOptions(options);
    result = LVTRANS_QK_translate_assembly_as_LCXML(m_part, output_directory.c_str(), translation_name.c_str(),
                                                    config_file.c_str(), nullptr, &made, &options, true, false);
  }
  DocumentPtr document(made);
  if (result != 0 || document == nullptr) {
    ERROR_raise(__FILE__, __LINE__, EXPORT_ERR_LVTRANS_FAILED, "Failed to create LCXML document using LVTRANS (%d)",
                result);
  }

  LoadAdapterLibrary();
  PopulateAdapterConfiguration();

  const QKLCXML_vtbl_t* lcxml = QKLCXML_ask_pvtbl();
  if (const int code = lcxml->write_document(document.get(), name.c_str(), m_adapterConfig); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Writing %s/%s failed", output_directory.c_str(), name.c_str());
  }
  if (RDEBUG__enabled && RDEBUG_ask_flag("EXPORT_RETAIN_LCXML", 1) == 1) {
    std::string retained;
    CFI_merge_filespec(output_directory.c_str(), base.c_str(), CFI_FILE_TYPE_LCXML, &retained);
    lcxml->write_document(document.get(), retained.c_str(), 0);
  }
}

void ExportFileBase::Translate() {
  std::string saved_directory;
  CFI_get_default_directory(1, &saved_directory);
  int mark = 0;
  std::string temp_directory;
  std::unique_ptr<Error::Exception> failure;
  try {
    try {
      RunTranslation(&mark, &temp_directory);
    } catch (...) {
      std::unique_ptr<Error::Exception> error = CurrentError();
      error->AddSourcePlace(__FILE__, __LINE__, kHandler);
      UndoToMark(mark);
      const int code = error->askCode();
      if (PassesThrough(code)) error->Rethrow();
      // The export's own codes are answered by the one below; anything else is logged first, so
      // that what went wrong is not lost behind it.
      if (code >= EXPORT_ERR_BASE && code <= EXPORT_ERR_PART_UNITS_DIFFER) {
        error->EndCatch(kHandler);
      } else {
        error->Report();
      }
      ERROR_raise(__FILE__, __LINE__, EXPORT_ERR_TRANSLATE_FAILED, "%s (%d: %s)",
                  ERROR_decode(EXPORT_ERR_TRANSLATE_FAILED).c_str(), code, error->askMessage().c_str());
    }
  } catch (const Error::Exception& e) {
    failure = e.Clone();
    failure->AddSourcePlace(__FILE__, __LINE__, kHandler);
  }

  UPDATE_do_update_hidden();
  if (!temp_directory.empty()) CFI_delete_directory_recursively(temp_directory.c_str());
  if (!saved_directory.empty()) CFI_set_default_directory(1, saved_directory.c_str());
  UndoToMark(mark);
  if (mark != 0 && UNDO_QK_ask_mark_exist(mark, kMarkName)) UNDO_QK_delete_mark(mark, kMarkName);
  if (failure != nullptr) failure->Rethrow();
}

}  // namespace Kora::Part
