// Export of a part, or a set of objects, to a 3MF file through the adapter library
// "lcxmlAdapter3MF", with its metadata, output unit, print ticket and thumbnail.
#pragma once

#include <export_file_base.h>

namespace Kora::Part {

// The 3MF core metadata names.
enum class Export3MFMetadataKey : int32_t {
  Title = 0,
  Designer = 1,
  Description = 2,
  Copyright = 3,
  LicenseTerms = 4,
  Rating = 5,
  Application = 6
};

class BRAKKA_EXPORT ExportFile3mf : public ExportFileBase {
 public:
  // Installs the adapter message callbacks with the show flag and makes the 3MF configuration.
  ExportFile3mf(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name, double chord_tolerance,
                double angular_tolerance, bool show_adapter_messages, bool keep_assembly_structure);
  ExportFile3mf(const ExportFile3mf& other) = default;
  ExportFile3mf& operator=(const ExportFile3mf& other) = default;
  ~ExportFile3mf() override = default;

  void LoadAdapterLibrary() override;
  void UnloadAdapterLibrary() override;
  void PopulateTessConfigOption() override;
  void PopulateAdapterConfiguration() override;
  void PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) override;

  // Each sets one option on the configuration; they take effect when set before Translate.
  void SetMetadata(Export3MFMetadataKey key, const Kora::UString& value);
  // Host part units: 0 millimetres, 1 inches; any other sets an empty unit.
  void SetOutputUnit(int units);
  // An empty text leaves its option unset.
  void SetPrintTicketContentType(const Kora::UString& text);
  void SetPrintTicketPath(const Kora::UString& text);
  void SetPrintTicketRelationshipType(const Kora::UString& text);
  void SetPrintTicketURI(const Kora::UString& text);
  void SetThumbnailImagePath(const Kora::UString& text);

 private:
  void SetOption(const char* key, const std::string& value);
  void SetUnlessEmpty(const char* key, const Kora::UString& text);

  double m_chordTolerance = 0.0;    // the part's length unit
  double m_angularTolerance = 0.0;  // degrees
  bool m_showAdapterMessages = true;
  bool m_keepAssemblyStructure = false;
};

}  // namespace Kora::Part
