// The 3MF exporter: its adapter library, tessellation settings, adapter options from its
// tolerances and the work part's modelling preferences, and the objects it hands the translator.
#include <export_adapter_messages.h>
#include <export_errors.h>
#include <export_file_3mf.h>
#include <export_tess_config.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/part_kernel_refs.h>
#include <kora/part_modeling_prefs.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>

#include "export/adapter_options.h"
#include "export/tess_config_file.h"

namespace Kora::Part {
namespace {

// Loading and unloading both find the image by this name, so the two must go on sharing it.
constexpr const char* kLibrary = "lcxmlAdapter3MF";

// The work part's facet limits and the scale of its units; none apply without a work part.
struct WorkPartLimits {
  PART_modeling_facet_limits_s limits;
  double scale = 1.0;
};

// Reads the work part afresh on each call, so the adapter configuration and the translator options
// each see the preferences of their own moment.
WorkPartLimits ReadWorkPartLimits() {
  WorkPartLimits out;
  const tag_t work = CONTEXT_ask_work_part();
  if (work == NULL_TAG) return out;
  out.limits = PART_ask_modeling_facet_limits(work);
  // Both factors start at 1.0, so lengths stay unscaled if the call leaves them untouched. Only
  // the second one is used.
  double factors[2] = {1.0, 1.0};
  PART_ask_qg_scale_factors(work, factors);
  out.scale = factors[1];
  return out;
}

// The flag is looked up only while debugging is enabled, and only a value of exactly 1 counts.
bool RetainingLcxml() { return RDEBUG__enabled && RDEBUG_ask_flag("EXPORT_RETAIN_LCXML", 1) == 1; }

}  // namespace

ExportFile3mf::ExportFile3mf(unsigned int part, std::vector<tag_t> objects, Kora::UString file_name,
                             double chord_tolerance, double angular_tolerance, bool show_adapter_messages,
                             bool keep_assembly_structure)
    : ExportFileBase(part, std::move(objects), std::move(file_name)),
      m_chordTolerance(chord_tolerance),
      m_angularTolerance(angular_tolerance),
      m_showAdapterMessages(show_adapter_messages),
      m_keepAssemblyStructure(keep_assembly_structure) {
  Lcxml::ConfigurationOptions3MF options{};
  // The callbacks must be in the options before the configuration is created from them. If no
  // handler could be allocated, the configuration is created without them. The show setting is
  // kept in the one shared handler, so the latest exporter to install its callbacks decides it for
  // all.
  if (AdapterMessageHandler* handler = AdapterMessageHandler::GetInstance()) {
    handler->SetMessageHandlersFor3MF(&options, show_adapter_messages);
  }
  m_adapterConfig = QKLCXML_ask_pvtbl()->create_adapter_configuration("3MF", &options);
}

void ExportFile3mf::LoadAdapterLibrary() {
  // A failed load raises the error that the export message table decodes as the missing 3mf
  // translator library.
  if (LDR_load_image(kLibrary, 0) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, EXPORT_ERR_CANNOT_LOAD_3MF_LIBRARY, "Could not load 3mf adapter library");
  }
}

void ExportFile3mf::UnloadAdapterLibrary() {
  // The image is looked up again because LoadAdapterLibrary keeps no handle. If it is not loaded,
  // nothing happens.
  if (void* image = LDR_find_image_by_name(kLibrary, 0)) LDR_unload_image(image, 1);
}

// m_tessOptions is dereferenced here, so it must already be set when this is called.
void ExportFile3mf::PopulateTessConfigOption() {
  TessConfig::PopulateForFormat(*m_tessOptions, TessConfig::Format::ThreeMF);
}

// Gathers the settings first and then applies them in one go. Tolerances and limits go in as they
// are; ThreeMfOptions multiplies the lengths by the scale and turns the angle into radians, so
// neither may be done here as well.
void ExportFile3mf::PopulateAdapterConfiguration() {
  const WorkPartLimits work = ReadWorkPartLimits();
  AdapterOptions::ThreeMfSettings s;
  s.keep_assembly_structure = m_keepAssemblyStructure;
  s.output_directory = OutputDirectory(CFI_FILE_TYPE_3MF);
  s.studio_mode = LVTRANS_QK_isStudioMode();
  s.chord_tolerance = m_chordTolerance;
  s.angular_tolerance = m_angularTolerance;
  s.scale = work.scale;
  s.max_facet_width_applies = work.limits.max_facet_width_applies;
  s.max_facet_width = work.limits.max_facet_width;
  s.max_curve_chord_applies = work.limits.max_curve_chord_applies;
  s.max_curve_chord = work.limits.max_curve_chord_length;
  s.base_directory = System::EnvironmentVariable("QKII_BASE_DIR").GetValue();
  AdapterOptions::Apply(m_adapterConfig, AdapterOptions::ThreeMfOptions(s));
  // This affects the log only. It echoes the two switches when they are on; keeping the structure
  // shows as FlattenAssembly false because that option is the inverse.
  if (RetainingLcxml()) {
    if (m_keepAssemblyStructure) ERROR_lprintf("Adapter Config Option: adapters/3MF/FlattenAssembly: false \n");
    if (s.studio_mode) ERROR_lprintf("Adapter Config Option: adapters/3MF/3MFWriter/PreferJTFacets: true \n");
  }
}

void ExportFile3mf::PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) {
  // Only an export without a part hands its objects over here. With a part set, the options are
  // left exactly as the caller passed them.
  if (m_part != NULL_TAG) return;
  options.export_objects = true;
  options.format = static_cast<int32_t>(TessConfig::Format::ThreeMF);
  GroupObjects(options);
  // Unlike the adapter options, these tolerances and the limits below are passed on unscaled, and
  // the angle is not converted to radians.
  options.chord_tolerance = m_chordTolerance;
  options.angular_tolerance = m_angularTolerance;
  const WorkPartLimits work = ReadWorkPartLimits();
  options.max_facet_width_applies = work.limits.max_facet_width_applies;
  // A limit's value is copied only when it applies; otherwise the field keeps what the caller had
  // in it, and the flag above tells whether to read it.
  if (work.limits.max_facet_width_applies) options.max_facet_width = work.limits.max_facet_width;
  options.max_curve_chord_length_applies = work.limits.max_curve_chord_applies;
  if (work.limits.max_curve_chord_applies) options.max_curve_chord_length = work.limits.max_curve_chord_length;
}

// Writes straight to the configuration made in the constructor, without going through an option
// list, so the setters below take effect at once.
void ExportFile3mf::SetOption(const char* key, const std::string& value) {
  QKLCXML_ask_pvtbl()->set_configuration_option(m_adapterConfig, key, value.c_str());
}

// An empty text means "leave as it is": it does not clear a value set earlier.
void ExportFile3mf::SetUnlessEmpty(const char* key, const Kora::UString& text) {
  if (!text.empty()) SetOption(key, text.str());
}

// The key's number is an index into the names in ThreeMfMetadataOption, so the enumeration must
// keep that order. A key without a name is ignored, but an empty value is still written, unlike in
// the setters that use SetUnlessEmpty.
void ExportFile3mf::SetMetadata(Export3MFMetadataKey key, const Kora::UString& value) {
  const std::string option = AdapterOptions::ThreeMfMetadataOption(static_cast<int>(key));
  if (!option.empty()) SetOption(option.c_str(), value.str());
}

void ExportFile3mf::SetOutputUnit(int units) {
  // The option is written for any number: 0 and 1 give their unit names, and every other value
  // gives an empty text.
  SetOption("adapters/3MF/3MFWriter/OutputUnits", AdapterOptions::ThreeMfUnitText(units));
}

void ExportFile3mf::SetPrintTicketContentType(const Kora::UString& text) {
  SetUnlessEmpty("adapters/3MF/3MFWriter/PrintTicketContentType", text);
}
void ExportFile3mf::SetPrintTicketPath(const Kora::UString& text) {
  SetUnlessEmpty("adapters/3MF/3MFWriter/PrintTicketPath", text);
}
void ExportFile3mf::SetPrintTicketRelationshipType(const Kora::UString& text) {
  SetUnlessEmpty("adapters/3MF/3MFWriter/PrintTicketRelationshipType", text);
}
void ExportFile3mf::SetPrintTicketURI(const Kora::UString& text) {
  SetUnlessEmpty("adapters/3MF/3MFWriter/PrintTicketURI", text);
}
void ExportFile3mf::SetThumbnailImagePath(const Kora::UString& text) {
  SetUnlessEmpty("adapters/3MF/3MFWriter/ThumbnailImagePath", text);
}

}  // namespace Kora::Part
