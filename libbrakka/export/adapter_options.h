// The options each exporter sets on its adapter configuration, in the order it sets them, from
// the settings the exporter gathers (tolerances, units, preferences, the host's facts).
#pragma once

#include <lcxml/lcxml_export.h>

#include <string>
#include <utility>
#include <vector>

namespace Kora::Part::AdapterOptions {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Lengths in fixed notation with 9 decimals; an angle in degrees as radians with 6 decimals; the
// facet size as "%f" of twice the chord tolerance in the output unit.
std::string LengthText(double length);
std::string AngleText(double degrees);
std::string FacetSizeText(double chord_tolerance, double unit_factor);

// What the IFC and OBJ exporters both pass: the tolerances in the part's unit with the factor to
// the output unit, and the caller's log file (null for none).
struct FacetSettings {
  std::string output_directory;
  double chord_tolerance = 0.0;
  double angular_tolerance = 0.0;  // degrees
  double unit_factor = 1.0;
  const char* log_file = nullptr;
};

struct IfcSettings : FacetSettings {
  std::string release_build;  // the host's release version build string
  bool english = false;       // the active root part's length unit
  int file_format = 0;        // 0 IFC2x3, any other IFC4
};
OptionList IfcOptions(const IfcSettings& settings);

struct ObjSettings : FacetSettings {
  int units = 0;  // 0 mm, 1 in, 2 m, 3 cm, 4 ft, 5 micrometres
  int flags = 0;  // bit of value 2: flatten the assembly
};
// Units outside 0 to 5 are reported as an assertion and written as millimetres.
OptionList ObjOptions(const ObjSettings& settings);

struct ThreeMfSettings {
  bool keep_assembly_structure = false;
  std::string output_directory;
  bool studio_mode = false;
  double chord_tolerance = 0.0;
  double angular_tolerance = 0.0;  // degrees
  double scale = 1.0;              // of the work part's units (1 without a work part)
  bool max_facet_width_applies = false;
  double max_facet_width = 0.0;
  bool max_curve_chord_applies = false;
  double max_curve_chord = 0.0;
  std::string base_directory;  // QKII_BASE_DIR
};
OptionList ThreeMfOptions(const ThreeMfSettings& settings);

// The 3MF metadata option of a metadata key (0 Title .. 6 Application), "" for any other key.
std::string ThreeMfMetadataOption(int key);
// The 3MF output unit text of host part units: 0 "millimeters", 1 "inches", else "".
std::string ThreeMfUnitText(int units);

// Sets the options on the configuration in list order (nothing for a handle of 0).
void Apply(QKLCXML_adapter_config_t config, const OptionList& options);

}  // namespace Kora::Part::AdapterOptions
