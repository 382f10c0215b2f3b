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

// The caller's unit number is the index, so the order is fixed: 1 gives INCHES, 5 gives
// MICROMETERS. The range check in the OBJ options spells out 0 to 5 and has to change together
// with this table.
constexpr const char* kObjUnits[] = {"MILLIMETERS", "INCHES", "METERS", "CENTIMETERS", "FEET", "MICROMETERS"};

// The tolerances are in the length unit of the part exported (of the work part for a set of
// objects): the factor takes them into the output unit.
double UnitFactor(tag_t part, const char* output_units) {
  const tag_t source = part != NULL_TAG ? part : CONTEXT_ask_work_part();
  // Only inches are told apart; a part in another unit, or no part at all, counts as millimetres.
  const UNITS_length_e from =
      source != NULL_TAG && PART_ask_units(source) == PART_UNITS_INCH ? UNITS_length_inch : UNITS_length_millimetre;
  const double factor = UNITS_get_conversion_factor(from, UNITS_get_length_unit(output_units));
  // A factor of zero would wipe out the tolerances it scales, so it is taken as no conversion. For
  // an inch part written in millimetres the factor is 25.4; with the same unit on both sides it is
  // 1.
  return factor != 0.0 ? factor : 1.0;
}

// With no active root part the answer is false, which makes the IFC export metric.
bool RootPartIsEnglish() {
  const tag_t root = Context::GetActiveRootPartTag();
  if (root == NULL_TAG) return false;
  return Unit::IsEnglish(Unit::GetInfoType(root, Unit::MeasureRef(Unit::MEASURE_LENGTH)));
}

}  // namespace

// Carries what sets one format apart, read at compile time by ExportFileFacetFormat, so another
// format needs the same member names and an Options function of the same shape. kFormat is used
// twice: it picks the tessellation settings and, for a set of objects, is the number put into the
// translator's options.
struct IfcExportFormat {
  static constexpr const char* kLibrary = "lcxmlAdapterIFC";
  static constexpr int kLoadFailure = EXPORT_ERR_CANNOT_LOAD_IFC_LIBRARY;
  static constexpr const char* kLoadFailureText = "Could not load IFC adapter library";
  static constexpr const char* kName = "IFC";
  static constexpr int kFileType = CFI_FILE_TYPE_IFC;
  static constexpr TessConfig::Format kFormat = TessConfig::Format::Ifc;

  // Units from the active root part, the file format from the caller.
  static AdapterOptions::OptionList Options(const AdapterOptions::FacetSettings& facets,
                                            const Lcxml::ConfigurationOptionsIfc* options, tag_t part) {
    AdapterOptions::IfcSettings s;
    // Assigns only the shared base part of the record; the fields particular to IFC are filled one
    // by one below.
    static_cast<AdapterOptions::FacetSettings&>(s) = facets;
    s.english = RootPartIsEnglish();
    s.release_build = System::VersionInformation::GetReleaseVersionBuildString();
    s.file_format = options != nullptr ? options->m_fileFormat : 0;
    // Reads s.english, so it has to follow that assignment. The source unit comes from the
    // exported part or the work part, not from the root: a millimetre part under an inch root gets
    // 1/25.4, about 0.0394.
    s.unit_factor = UnitFactor(part, s.english ? "INCHES" : "MILLIMETERS");
    return AdapterOptions::IfcOptions(s);
  }
};

// Unlike IFC, the output unit is the caller's choice and the active root part plays no role.
struct WavefrontObjExportFormat {
  static constexpr const char* kLibrary = "lcxmlAdapterOBJ";
  static constexpr int kLoadFailure = EXPORT_ERR_CANNOT_LOAD_OBJ_LIBRARY;
  static constexpr const char* kLoadFailureText = "Could not load OBJ adapter library";
  static constexpr const char* kName = "OBJ";
  static constexpr int kFileType = CFI_FILE_TYPE_WAVEFRONT_OBJ;
  static constexpr TessConfig::Format kFormat = TessConfig::Format::WavefrontObj;

  // Units and the flattening flag from the caller.
  static AdapterOptions::OptionList Options(const AdapterOptions::FacetSettings& facets,
                                            const Lcxml::ConfigurationOptionsWavefrontObj* options, tag_t part) {
    AdapterOptions::ObjSettings s;
    static_cast<AdapterOptions::FacetSettings&>(s) = facets;
    // Without options both numbers are 0, and unit 0 is MILLIMETERS.
    s.units = options != nullptr ? options->m_units : 0;
    s.flags = options != nullptr ? options->m_flags : 0;
    // Units outside the table are written as millimetres (the option list reports them).
    s.unit_factor = UnitFactor(part, s.units >= 0 && s.units <= 5 ? kObjUnits[s.units] : kObjUnits[0]);
    return AdapterOptions::ObjOptions(s);
  }
};

// Keeps the options pointer, not a copy of the record. It is read only when the adapter is
// configured, in the middle of the translation, so the record has to live until then, and changes
// the caller makes to it before that still count. A null pointer is accepted and gives the
// format's defaults.
template <typename Format, typename Options>
ExportFileFacetFormat<Format, Options>::ExportFileFacetFormat(unsigned int part, std::vector<tag_t> objects,
                                                              Kora::UString file_name, double chord_tolerance,
                                                              double angular_tolerance, Options* options,
                                                              const char* log_file)
    : ExportFileBase(part, std::move(objects), std::move(file_name)),
      m_chordTolerance(chord_tolerance),
      m_angularTolerance(angular_tolerance),
      m_logFile(log_file),
      m_options(options) {}

// RunTranslation calls this once the LCXML document exists and before the adapter is configured.
// The format's own failure code is one that Translate rethrows unchanged instead of folding it
// into the general translation error.
template <typename Format, typename Options>
void ExportFileFacetFormat<Format, Options>::LoadAdapterLibrary() {
  if (LDR_load_image(Format::kLibrary, 0) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, Format::kLoadFailure, "%s", Format::kLoadFailureText);
  }
}

template <typename Format, typename Options>
void ExportFileFacetFormat<Format, Options>::UnloadAdapterLibrary() {
  // The image is looked up by name because the load keeps no handle; when none is found, nothing
  // happens.
  if (void* image = LDR_find_image_by_name(Format::kLibrary, 0)) LDR_unload_image(image, 1);
}

template <typename Format, typename Options>
void ExportFileFacetFormat<Format, Options>::PopulateTessConfigOption() {
  TessConfig::PopulateForFormat(*m_tessOptions, Format::kFormat);
}

template <typename Format, typename Options>
void ExportFileFacetFormat<Format, Options>::PopulateAdapterConfiguration() {
  AdapterOptions::FacetSettings facets;
  facets.output_directory = OutputDirectory(Format::kFileType);
  // The base class passes this handle to write_document after this method has returned, so it
  // lives in a member and not in a local.
  m_adapterConfig = QKLCXML_ask_pvtbl()->create_adapter_configuration(Format::kName, nullptr);
  facets.chord_tolerance = m_chordTolerance;
  facets.angular_tolerance = m_angularTolerance;
  facets.log_file = m_logFile;
  // Options copies the facet settings, so they have to be complete by now. The tolerances go in as
  // the caller gave them, with the conversion beside them in unit_factor.
  AdapterOptions::Apply(m_adapterConfig, Format::Options(facets, m_options, m_part));
}

// A whole part needs only the mesh switch; a set of objects goes by part, in the format's number.
template <typename Format, typename Options>
void ExportFileFacetFormat<Format, Options>::PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) {
  if (m_part == NULL_TAG) {
    options.export_objects = true;
    // This is 5 for IFC and 4 for OBJ, the values of the TessConfig::Format enumerators.
    options.format = static_cast<int32_t>(Format::kFormat);
    GroupObjects(options);
  }
  options.mesh_export = true;
}

// The member bodies are defined in this source file, so other sources can link only against the
// formats instantiated here; a new format needs its own line.
template class ExportFileFacetFormat<IfcExportFormat, Lcxml::ConfigurationOptionsIfc>;
template class ExportFileFacetFormat<WavefrontObjExportFormat, Lcxml::ConfigurationOptionsWavefrontObj>;

// The two tolerances are neighbouring doubles, chord first and angular second; swapping them would
// still compile.
ExportFileIfc::ExportFileIfc(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                             double chord_tolerance, double angular_tolerance,
                             Kora::Lcxml::ConfigurationOptionsIfc* options, const char* log_file)
    : ExportFileFacetFormat(part, std::move(objects), std::move(file_name), chord_tolerance, angular_tolerance,
                            options, log_file) {}

ExportFileWavefrontObj::ExportFileWavefrontObj(unsigned int part, std::vector<tag_t> objects,
                                               Kora::UString file_name, double chord_tolerance,
                                               double angular_tolerance,
                                               Kora::Lcxml::ConfigurationOptionsWavefrontObj* options,
                                               const char* log_file)
    : ExportFileFacetFormat(part, std::move(objects), std::move(file_name), chord_tolerance, angular_tolerance,
                            options, log_file) {}

}  // namespace Kora::Part
