// The base of the exporters that turn a part, or a set of objects, into a mesh or exchange file
// through an adapter library: the one translation sequence they share, and the five steps each
// format supplies.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <lcxml/lcxml_export.h>
#include <lvtrans.h>

#include <memory>
#include <string>
#include <vector>

namespace Kora::Part {

class ExportFileTessConfigOptions;

class BRAKKA_EXPORT ExportFileBase {
 public:
  ExportFileBase();
  ExportFileBase(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name);
  ExportFileBase(const ExportFileBase& other);
  ExportFileBase& operator=(const ExportFileBase& other);
  virtual ~ExportFileBase();

  virtual void LoadAdapterLibrary() = 0;
  virtual void UnloadAdapterLibrary() = 0;
  virtual void PopulateTessConfigOption() = 0;
  virtual void PopulateAdapterConfiguration() = 0;
  // Translates the part (or the objects, when the part is 0) into the output file through the
  // translator and the format's adapter, under a temporary undo mark and in a temporary
  // directory, and leaves the session, the default directory and the file system (but for the
  // output file) as they were. Failures are raised as host errors.
  virtual void Translate();
  virtual void PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) = 0;

  tag_t AskPartToTranslate() const { return m_part; }
  const std::vector<tag_t>& AskObjects() const { return m_objects; }
  const Kora::UString& AskOutputFileName() const { return m_outputFileName; }
  const ExportFileTessConfigOptions& AskTessConfigOptions() const { return *m_tessOptions; }
  QKLCXML_adapter_config_t AskAdapterConfiguration() const { return m_adapterConfig; }
  // Appends the objects to the record's map under their part occurrence (for an occurrence) or
  // their owning part, in order.
  void GroupObjects(LVTRANS_export_nonJT_options_s& options) const;

 protected:
  // The directory part of the output file name.
  std::string OutputDirectory(int file_type) const;

  std::vector<tag_t> m_objects;
  tag_t m_part = NULL_TAG;
  Kora::UString m_outputFileName;
  std::unique_ptr<ExportFileTessConfigOptions> m_tessOptions;
  QKLCXML_adapter_config_t m_adapterConfig = 0;

 private:
  void CreateTessConfigOptionFile();
  void RunTranslation(int* mark, std::string* temp_directory);
};

}  // namespace Kora::Part
