// The IFC and Wavefront OBJ exporters: their adapter libraries, tessellation settings, adapter
// options from the caller's format options and the model's units, and the objects they hand the
// translator.
#include <export_errors.h>
#include <export_file_ifc_obj.h>
#include <export_tess_config.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/units_length.h>
#include <kora/version_info.h>

#include "export/adapter_options.h"
#include "export/tess_config_file.h"

namespace Kora::Part {
namespace {

constexpr const char* kIfcLibrary = "lcxmlAdapterIFC";
constexpr const char* kObjLibrary = "lcxmlAdapterOBJ";
constexpr const char* kObjUnits[] = {"MILLIMETERS", "INCHES", "METERS", "CENTIMETERS", "FEET", "MICROMETERS"};

void Load(const char* library, int code, const char* detail) {
  if (LDR_load_image(library, 0) == nullptr) ERROR_raise(__FILE__, __LINE__, code, "%s", detail);
}

void Unload(const char* library) {
  if (void* image = LDR_find_image_by_name(library, 0)) LDR_unload_image(image, 1);
}

// The tolerances are in the length unit of the part exported (of the work part for a set of
// objects): the factor takes them into the output unit.
double UnitFactor(tag_t part, const char* output_units) {
  const tag_t source = part != NULL_TAG ? part : CONTEXT_ask_work_part();
  const UNITS_length_e from =
      source != NULL_TAG && PART_ask_units(source) == PART_UNITS_INCH ? UNITS_length_inch : UNITS_length_millimetre;
  const double factor = UNITS_get_conversion_factor(from, UNITS_get_length_unit(output_units));
  return factor != 0.0 ? factor : 1.0;
}

bool RootPartIsEnglish() {
  const tag_t root = Context::GetActiveRootPartTag();
  if (root == NULL_TAG) return false;
  return Unit::IsEnglish(Unit::GetInfoType(root, Unit::MeasureRef(Unit::MEASURE_LENGTH)));
}

// A whole part needs only the mesh switch; a set of objects goes by part, in the format's number.
void PopulateMeshExport(const ExportFileBase& exporter, LVTRANS_export_nonJT_options_s& options,
                        TessConfig::Format format) {
  if (exporter.AskPartToTranslate() == NULL_TAG) {
    options.export_objects = true;
    options.format = static_cast<int32_t>(format);
    exporter.GroupObjects(options);
  }
  options.mesh_export = true;
}

}  // namespace

ExportFileIfc::ExportFileIfc(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                             double chord_tolerance, double angular_tolerance,
                             Kora::Lcxml::ConfigurationOptionsIfc* options, const char* log_file)
    : ExportFileBase(part, std::move(objects), std::move(file_name)),
      m_chordTolerance(chord_tolerance),
      m_angularTolerance(angular_tolerance),
      m_logFile(log_file),
      m_options(options) {}

void ExportFileIfc::LoadAdapterLibrary() {
  Load(kIfcLibrary, EXPORT_ERR_CANNOT_LOAD_IFC_LIBRARY, "Could not load IFC adapter library");
}
void ExportFileIfc::UnloadAdapterLibrary() { Unload(kIfcLibrary); }

void ExportFileIfc::PopulateTessConfigOption() {
  TessConfig::PopulateForFormat(*m_tessOptions, TessConfig::Format::Ifc);
}

void ExportFileIfc::PopulateAdapterConfiguration() {
  AdapterOptions::IfcSettings s;
  s.output_directory = OutputDirectory(CFI_FILE_TYPE_IFC);
  m_adapterConfig = QKLCXML_ask_pvtbl()->create_adapter_configuration("IFC", nullptr);
  s.english = RootPartIsEnglish();
  s.release_build = System::VersionInformation::GetReleaseVersionBuildString();
  s.file_format = m_options != nullptr ? m_options->m_fileFormat : 0;
  s.chord_tolerance = m_chordTolerance;
  s.angular_tolerance = m_angularTolerance;
  s.unit_factor = UnitFactor(m_part, s.english ? "INCHES" : "MILLIMETERS");
  s.log_file = m_logFile;
  AdapterOptions::Apply(m_adapterConfig, AdapterOptions::IfcOptions(s));
}

void ExportFileIfc::PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) {
  PopulateMeshExport(*this, options, TessConfig::Format::Ifc);
}

ExportFileWavefrontObj::ExportFileWavefrontObj(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                                               double chord_tolerance, double angular_tolerance,
                                               Kora::Lcxml::ConfigurationOptionsWavefrontObj* options,
                                               const char* log_file)
    : ExportFileBase(part, std::move(objects), std::move(file_name)),
      m_chordTolerance(chord_tolerance),
      m_angularTolerance(angular_tolerance),
      m_logFile(log_file),
      m_options(options) {}

void ExportFileWavefrontObj::LoadAdapterLibrary() {
  Load(kObjLibrary, EXPORT_ERR_CANNOT_LOAD_OBJ_LIBRARY, "Could not load OBJ adapter library");
}
void ExportFileWavefrontObj::UnloadAdapterLibrary() { Unload(kObjLibrary); }

void ExportFileWavefrontObj::PopulateTessConfigOption() {
  TessConfig::PopulateForFormat(*m_tessOptions, TessConfig::Format::WavefrontObj);
}

void ExportFileWavefrontObj::PopulateAdapterConfiguration() {
  AdapterOptions::ObjSettings s;
  s.output_directory = OutputDirectory(CFI_FILE_TYPE_WAVEFRONT_OBJ);
  m_adapterConfig = QKLCXML_ask_pvtbl()->create_adapter_configuration("OBJ", nullptr);
  s.units = m_options != nullptr ? m_options->m_units : 0;
  s.flags = m_options != nullptr ? m_options->m_flags : 0;
  s.chord_tolerance = m_chordTolerance;
  s.angular_tolerance = m_angularTolerance;
  // Units outside the table are written as millimetres (the option list reports them).
  s.unit_factor = UnitFactor(m_part, s.units >= 0 && s.units <= 5 ? kObjUnits[s.units] : kObjUnits[0]);
  s.log_file = m_logFile;
  AdapterOptions::Apply(m_adapterConfig, AdapterOptions::ObjOptions(s));
}

void ExportFileWavefrontObj::PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) {
  PopulateMeshExport(*this, options, TessConfig::Format::WavefrontObj);
}

}  // namespace Kora::Part
