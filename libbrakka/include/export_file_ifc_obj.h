// Export of a part, or a set of objects, to an IFC file and to a Wavefront OBJ file through the
// adapter libraries "lcxmlAdapterIFC" and "lcxmlAdapterOBJ", with the caller's format options.
#pragma once

#include <export_file_base.h>

namespace Kora::Part {

// What tells the two formats apart (library, codes, file type, adapter options); defined where the
// exporters are.
struct IfcExportFormat;
struct WavefrontObjExportFormat;

// The exporters that take the format's option structure from the caller and write fixed facet
// sizes. The format options and the log file name are the caller's and must outlive Translate.
template <typename Format, typename Options>
class BRAKKA_EXPORT ExportFileFacetFormat : public ExportFileBase {
 public:
  ExportFileFacetFormat(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                        double chord_tolerance, double angular_tolerance, Options* options, const char* log_file);

  void SetPartToTranslate(tag_t part) { m_part = part; }
  void LoadAdapterLibrary() override;
  void UnloadAdapterLibrary() override;
  void PopulateTessConfigOption() override;
  void PopulateAdapterConfiguration() override;
  void PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) override;

 protected:
  double m_chordTolerance = 0.0;    // the part's length unit
  double m_angularTolerance = 0.0;  // degrees
  const char* m_logFile = nullptr;
  Options* m_options = nullptr;
};

extern template class ExportFileFacetFormat<IfcExportFormat, Kora::Lcxml::ConfigurationOptionsIfc>;
extern template class ExportFileFacetFormat<WavefrontObjExportFormat, Kora::Lcxml::ConfigurationOptionsWavefrontObj>;

class BRAKKA_EXPORT ExportFileIfc : public ExportFileFacetFormat<IfcExportFormat, Kora::Lcxml::ConfigurationOptionsIfc> {
 public:
  ExportFileIfc(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name, double chord_tolerance,
                double angular_tolerance, Kora::Lcxml::ConfigurationOptionsIfc* options, const char* log_file);
};

class BRAKKA_EXPORT ExportFileWavefrontObj
    : public ExportFileFacetFormat<WavefrontObjExportFormat, Kora::Lcxml::ConfigurationOptionsWavefrontObj> {
 public:
  ExportFileWavefrontObj(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                         double chord_tolerance, double angular_tolerance,
                         Kora::Lcxml::ConfigurationOptionsWavefrontObj* options, const char* log_file);
};

}  // namespace Kora::Part
