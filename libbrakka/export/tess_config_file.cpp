// The tessellation configuration file of an export: the template copied line by line, the lines
// of the controlled keys replaced from the export's settings.
#include "export/tess_config_file.h"

#include <kora/env.h>

#include <fstream>
#include <string_view>

namespace Kora::Part::TessConfig {
namespace {

// The quotes belong to the written value. PER_PART is also the answer for a number outside the
// enumeration, so a line always comes out.
const char* StructureLine(ExportFileTessConfigOptions::StructureOption option) {
  switch (option) {
    case ExportFileTessConfigOptions::MONOLITHIC: return "structureOption = \"MONOLITHIC\"";
    case ExportFileTessConfigOptions::FULL_SHATTER: return "structureOption = \"FULL_SHATTER\"";
    case ExportFileTessConfigOptions::MIMIC: return "structureOption = \"MIMIC\"";
    default: return "structureOption = \"PER_PART\"";
  }
}

// Falls back to PART_AND_ASM, the widest choice, for values not listed; the settings made by
// PopulateForFormat ask for NONE.
const char* PmiLine(ExportFileTessConfigOptions::PmiOption option) {
  switch (option) {
    case ExportFileTessConfigOptions::PMI_NONE: return "pmiOption = \"NONE\"";
    case ExportFileTessConfigOptions::PMI_PART_ONLY: return "pmiOption = \"PART_ONLY\"";
    case ExportFileTessConfigOptions::PMI_ASM_ONLY: return "pmiOption = \"ASM_ONLY\"";
    default: return "pmiOption = \"PART_AND_ASM\"";
  }
}

const char* MaterialsLine(ExportFileTessConfigOptions::AdvancedMaterials option) {
  switch (option) {
    case ExportFileTessConfigOptions::MATERIALS_LOW: return "advancedMaterials = \"LOW\"";
    case ExportFileTessConfigOptions::MATERIALS_HIGH: return "advancedMaterials = \"HIGH\"";
    default: return "advancedMaterials = \"NONE\"";
  }
}

// Counts outside 0 to 3 become 3 and are not clamped to the nearer end: both -1 and 7 give 3,
// while 0 stays 0.
std::string LodLine(int32_t count) {
  return "numLODs = " + std::to_string(count >= 0 && count <= 3 ? count : 3);
}

std::string Switch(const char* key, bool on) { return std::string(key) + " = " + (on ? "true" : "false"); }

// PMI kinds the translator must never activate for an export.
constexpr const char* kPmiActivations[] = {
    "activateDimPMI",   "activateDatums",  "activateGDTPMI",   "activateMpawPMI",
    "activateNotePMI",  "activateSupplementalGeomPMI",        "activateSymbolPMI",
    "activateWeldLabels", "activateWelds", "activateTablePMI", "processPMIValidationProperties",
};

// A line shorter than the key simply does not match, since substr stops at the end of the line.
// Only the beginning is compared, so a longer key that starts with this one matches too.
bool StartsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// Carriage returns count as blanks, so a template with CRLF line ends is written with plain line
// feeds: "  numLODs = 3\r" becomes "numLODs = 3". A blank line gives an empty view, which Replace
// passes on as an empty line.
std::string_view Trim(std::string_view line) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

// The text written for one trimmed template line; the first key the line starts with decides.
std::string Replace(const ExportFileTessConfigOptions& o, std::string_view line) {
  // The directory is written as stored, so its quotes have to be part of the setting, as
  // PopulateForFormat makes them.
  if (StartsWith(line, "OutputDirectory")) return "OutputDirectory = " + o.m_outputDirectory.str();
  if (StartsWith(line, "structureOption")) return StructureLine(o.m_structureOption);
  if (StartsWith(line, "pmiOption")) return PmiLine(o.m_pmiOption);
  if (StartsWith(line, "autoNameSanitize")) return Switch("autoNameSanitize", o.m_autoNameSanitize);
  if (StartsWith(line, "autoLowLODgeneration")) return Switch("autoLowLODgeneration", o.m_autoLowLODgeneration);
  if (StartsWith(line, "numLODs")) return LodLine(o.m_numLODs);
  if (StartsWith(line, "getQVBodyNames")) return Switch("getQVBodyNames", o.m_getQVBodyNames);
  if (StartsWith(line, "appendItemName")) return Switch("appendItemName", o.m_appendItemName);
  for (const char* key : kPmiActivations) {
    if (!StartsWith(line, key)) continue;
    // Keeps the template's text up to the last equals sign and replaces what follows:
    // "activateWelds = true" becomes "activateWelds = false". A line with the key but no equals
    // sign is written out empty.
    const size_t equals = line.rfind('=');
    if (equals == std::string_view::npos) return {};
    return std::string(line.substr(0, equals)) + "= false";
  }
  if (StartsWith(line, "doWireframe")) return Switch("doWireframe", o.m_doWireframe);
  if (StartsWith(line, "advancedMaterials")) return MaterialsLine(o.m_advancedMaterials);
  if (StartsWith(line, "includeInvisible")) return Switch("includeInvisible", o.m_includeInvisible);
  if (StartsWith(line, "getAttributes")) return Switch("getAttributes", o.m_getAttributes);
  // Lines of other keys keep their text and lose only the blanks around it.
  return std::string(line);
}

}  // namespace

std::string TemplatePath() {
  return System::EnvironmentVariable("QKII_BASE_DIR").GetValue() + "/lvtrans/tessQK.config";
}

// Replaces lines but never adds one, so a setting whose key is absent from the template has no
// effect on the file. RunTranslation passes a bare file name as the output, so the temporary
// directory has to be the default one when this runs.
void WriteFile(const ExportFileTessConfigOptions& options, const std::string& template_path, const std::string& output) {
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (!out) return;
  // The output is already truncated at this point; if the template does not open, the loop is
  // skipped and the file stays empty.
  std::ifstream in(template_path, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) out << Replace(options, Trim(line)) << '\n';
}

// Wireframe is left as it was for every format, and so are materials, invisible objects and
// attributes unless the switch below sets them. Reusing one options object for a second format
// would therefore carry over what the first one turned on.
void PopulateForFormat(ExportFileTessConfigOptions& options, Format format) {
  // The inner quotes are part of the value, giving the line OutputDirectory = "./" in the file.
  options.m_outputDirectory = UString("\"./\"");
  options.m_structureOption = ExportFileTessConfigOptions::MIMIC;
  options.m_pmiOption = ExportFileTessConfigOptions::PMI_NONE;
  options.m_autoNameSanitize = false;
  options.m_autoLowLODgeneration = false;
  options.m_numLODs = 1;
  options.m_getQVBodyNames = true;
  options.m_appendItemName = false;
  switch (format) {
    case Format::ThreeMF:
      options.m_advancedMaterials = ExportFileTessConfigOptions::MATERIALS_HIGH;
      options.m_includeInvisible = true;
      break;
    case Format::Ifc: options.m_getAttributes = true; break;
    case Format::WavefrontObj: break;
  }
}

}  // namespace Kora::Part::TessConfig
