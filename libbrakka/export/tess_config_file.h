// Writing "tessQK.config" from the installation's template and the export's settings, and the
// settings each export format asks for.
#pragma once

#include <export_tess_config.h>

#include <string>

namespace Kora::Part::TessConfig {

// The export formats, by the numbers the translator's option record carries.
enum class Format { ThreeMF = 2, WavefrontObj = 4, Ifc = 5 };

// The template of the installation: QKII_BASE_DIR, "lvtrans", "tessQK.config" (an unset
// variable gives an empty prefix).
std::string TemplatePath();

// Copies the template line by line into `output`, replacing the lines of the keys the settings
// control. A template that cannot be read gives an empty file; an output that cannot be opened
// writes nothing. Neither is reported: the translator then runs on its own defaults.
void WriteFile(const ExportFileTessConfigOptions& options, const std::string& template_path, const std::string& output);

// The settings of the format, on top of the defaults already in `options`.
void PopulateForFormat(ExportFileTessConfigOptions& options, Format format);

}  // namespace Kora::Part::TessConfig
