// Export of a part, or a set of objects, to an IFC file and to a Wavefront OBJ file through the
// adapter libraries "lcxmlAdapterIFC" and "lcxmlAdapterOBJ", with the caller's format options.
#pragma once

#include <export_file_base.h>

namespace Kora::Part {

// The format options and the log file name are the caller's and must outlive Translate.
class BRAKKA_EXPORT ExportFileIfc : public ExportFileBase {
 public:
  ExportFileIfc(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name, double chord_tolerance,
                double angular_tolerance, Kora::Lcxml::ConfigurationOptionsIfc* options, const char* log_file);
  ExportFileIfc(const ExportFileIfc& other) = default;
  ExportFileIfc& operator=(const ExportFileIfc& other) = default;
  ~ExportFileIfc() override = default;

  void SetPartToTranslate(tag_t part) { m_part = part; }
  void LoadAdapterLibrary() override;
  void UnloadAdapterLibrary() override;
  void PopulateTessConfigOption() override;
  void PopulateAdapterConfiguration() override;
  void PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) override;

 private:
  double m_chordTolerance = 0.0;    // the part's length unit
  double m_angularTolerance = 0.0;  // degrees
  const char* m_logFile = nullptr;
  Kora::Lcxml::ConfigurationOptionsIfc* m_options = nullptr;
};

class BRAKKA_EXPORT ExportFileWavefrontObj : public ExportFileBase {
 public:
  ExportFileWavefrontObj(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                         double chord_tolerance, double angular_tolerance,
                         Kora::Lcxml::ConfigurationOptionsWavefrontObj* options, const char* log_file);
  ExportFileWavefrontObj(const ExportFileWavefrontObj& other) = default;
  ExportFileWavefrontObj& operator=(const ExportFileWavefrontObj& other) = default;
  ~ExportFileWavefrontObj() override = default;

  void SetPartToTranslate(tag_t part) { m_part = part; }
  void LoadAdapterLibrary() override;
  void UnloadAdapterLibrary() override;
  void PopulateTessConfigOption() override;
  void PopulateAdapterConfiguration() override;
  void PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) override;

 private:
  double m_chordTolerance = 0.0;    // the part's length unit
  double m_angularTolerance = 0.0;  // degrees
  const char* m_logFile = nullptr;
  Kora::Lcxml::ConfigurationOptionsWavefrontObj* m_options = nullptr;
};

}  // namespace Kora::Part
