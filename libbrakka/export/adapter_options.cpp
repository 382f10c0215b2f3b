// The adapter options of the 3MF, IFC and OBJ exporters and the number texts they carry.
#include "export/adapter_options.h"

#include <kora/error.h>

#include <cmath>
#include <cstdio>

namespace Kora::Part::AdapterOptions {
namespace {

// AngleText and ThreeMfOptions both multiply by this one factor, so all three formats convert
// angles alike: 15 degrees becomes "0.261799".
constexpr double kDegreesToRadians = 0.01745329251994328;

// The format must hold exactly one conversion, for a double. The largest double in fixed notation
// has 309 digits before the point, so with a sign, the point and nine decimals it takes 320
// characters and still fits the buffer.
std::string Printf(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The options travel as text, so a flag has to become one of these two words.
const char* Bool(bool on) { return on ? "true" : "false"; }

// The keys the IFC and OBJ adapters share after their prefix: the four tolerances.
void AddTolerances(OptionList& out, const std::string& prefix, double chord, double angle, double factor) {
  // One text serves both the curve and the surface plane key, so the two tolerances stay equal.
  // Only the length takes the unit factor, as an angle does not depend on the length unit. A chord
  // of 0.0025 with factor 25.4 gives "0.063500000".
  const std::string length = LengthText(chord * factor);
  const std::string radians = AngleText(angle);
  out.emplace_back(prefix + "CurveChordTol", length);
  out.emplace_back(prefix + "CurveChordAngTol", radians);
  out.emplace_back(prefix + "SurfacePlaneTol", length);
  out.emplace_back(prefix + "SurfacePlaneAngTol", radians);
}

void AddLogging(OptionList& out, const std::string& prefix, const char* log_file) {
  out.emplace_back(prefix + "LogReporting", "all");
  // Without a log file the key is left out altogether, since a std::string cannot be built from a
  // null pointer.
  if (log_file != nullptr) out.emplace_back(prefix + "LogFileName", log_file);
  out.emplace_back(prefix + "IncludeMessageCode", "false");
}

}  // namespace

std::string LengthText(double length) { return Printf("%.9f", length); }
std::string AngleText(double degrees) { return Printf("%.6f", degrees * kDegreesToRadians); }
// A chord tolerance of 0.0025 with factor 25.4 gives 2 * 0.0025 * 25.4 = 0.127, written
// "0.127000".
std::string FacetSizeText(double chord_tolerance, double unit_factor) {
  return Printf("%f", 2.0 * chord_tolerance * unit_factor);
}

OptionList IfcOptions(const IfcSettings& s) {
  // This one flag decides three options, which keeps them consistent. Format 0 gives "ifc2x3" with
  // TranslateQYBrepAsFacets true and the triangulated face set false; format 1, or any other
  // value, gives "ifc4" with those two swapped.
  const bool ifc4 = s.file_format != 0;
  const std::string w = "adapters/IFC/IFCWriter/";
  OptionList out = {
      {w + "OutputDir", s.output_directory},
      {w + "IfcOriginatingSystem", "QV" + s.release_build},
      {w + "OutputUnits", s.english ? "INCHES" : "MILLIMETERS"},
      {w + "TranslateQYBrepAsFacets", Bool(!ifc4)},
      {w + "ExportFacetsAsTriangulatedFaceSet", Bool(ifc4)},
      {w + "IfcFileFormat", ifc4 ? "ifc4" : "ifc2x3"},
  };
  AddTolerances(out, w, s.chord_tolerance, s.angular_tolerance, s.unit_factor);
  out.emplace_back(w + "IsCurveChordMax", "false");
  out.emplace_back(w + "MaxFacetWidth", FacetSizeText(s.chord_tolerance, s.unit_factor));
  out.emplace_back(w + "IsMaxFacetWidth", "false");
  AddLogging(out, "adapters/IFC/logging/", s.log_file);
  return out;
}

OptionList ObjOptions(const ObjSettings& s) {
  // The position in this table is the value of ObjSettings::units, so the order is part of the
  // contract and a new unit also needs the range check below widened.
  static const char* const kUnits[] = {"MILLIMETERS", "INCHES", "METERS", "CENTIMETERS", "FEET", "MICROMETERS"};
  // Millimetres are chosen before the check, so a value outside the table needs only the report
  // and the export goes on.
  const char* units = kUnits[0];
  if (s.units >= 0 && s.units <= 5) {
    units = kUnits[s.units];
  } else {
    ERROR_report_assertion(__FILE__, __LINE__, "OBJ file units not set. Setting units to millimeters\n");
  }
  // Most OBJ keys have no "OBJ/" before the writer's name: the adapter reads them so.
  const std::string w = "adapters/OBJWriter/";
  OptionList out = {
      {"adapters/OBJ/OBJWriter/OutputDir", s.output_directory},
      {w + "ObjExportUnits", units},
      {w + "Translate_Facets", "true"},
      {w + "translateQYBrepAsFacets", "true"},
  };
  AddTolerances(out, w, s.chord_tolerance, s.angular_tolerance, s.unit_factor);
  out.emplace_back(w + "IsCurveChordMax", "false");
  out.emplace_back(w + "IsMinFacetWidth", "false");
  out.emplace_back(w + "MinFacetWidth", FacetSizeText(s.chord_tolerance, s.unit_factor));
  out.emplace_back(w + "IsMaxFacetWidth", "false");
  // Only the bit of value 2 counts: flags of 2 or 3 flatten the assembly, 1 or 4 do not.
  out.emplace_back("adapters/OBJ/FlattenAssembly", Bool((s.flags & 2) != 0));
  AddLogging(out, "adapters/OBJ/logging/", s.log_file);
  return out;
}

OptionList ThreeMfOptions(const ThreeMfSettings& s) {
  // The sign is dropped after scaling, so a negative tolerance or scale still gives a positive
  // text. Six decimals are kept here, against nine in LengthText: 0.0025 at scale 25.4 becomes
  // "0.063500", and anything below 0.0000005 is written as zero.
  const std::string chord = Printf("%f", std::fabs(s.chord_tolerance * s.scale));
  const std::string angle = Printf("%f", std::fabs(s.angular_tolerance * kDegreesToRadians));
  const std::string w = "adapters/3MF/3MFWriter/";
  OptionList out = {
      {"adapters/3MF/FlattenAssembly", Bool(!s.keep_assembly_structure)},
      {w + "OutputDir", s.output_directory},
      {w + "WriteAttributes", "false"},
      {w + "PreferJTFacets", Bool(s.studio_mode)},
      {w + "AllowInvalid3mfObjects", "true"},
      {w + "AllowSheetBodies", "true"},
      {"adapters/3MF/logging/LogReporting", "all"},
      {w + "CurveChordTol", chord},
      {w + "CurveChordAngTol", angle},
      {w + "SurfacePlaneTol", chord},
      {w + "SurfacePlaneAngTol", angle},
      {w + "IsMaxFacetWidth", Bool(s.max_facet_width_applies)},
  };
  // The limit's value is added only when it applies, while its IsMaxFacetWidth switch is in the
  // list either way. The curve chord limit below follows the same pattern.
  if (s.max_facet_width_applies) out.emplace_back(w + "MaxFacetWidth", Printf("%f", std::fabs(s.max_facet_width * s.scale)));
  out.emplace_back(w + "IsCurveChordMax", Bool(s.max_curve_chord_applies));
  if (s.max_curve_chord_applies) out.emplace_back(w + "CurveChordMax", Printf("%f", std::fabs(s.max_curve_chord * s.scale)));
  out.emplace_back("adapters/3MF/EnableCopyQWBodies", "true");
  out.emplace_back("adapters/3MF/logging/IncludeMessageCode", "false");
  // The installation's message file, joined with this platform's separator.
  out.emplace_back("adapters/3MF/logging/MessageFileName", s.base_directory + "/lvtrans/3mfAdapterMessages.txt");
  out.emplace_back(w + "BuildJTFacetsToQYAssociation", "false");
  return out;
}

std::string ThreeMfMetadataOption(int key) {
  static const char* const kNames[] = {"Title", "Designer", "Description", "Copyright",
                                       "LicenseTerms", "Rating", "Application"};
  // The bounds follow the seven names above and must move with them. Key 2 gives
  // "adapters/3MF/3MFWriter/3mfDescription"; callers take the empty result as "no such option".
  if (key < 0 || key > 6) return {};
  return std::string("adapters/3MF/3MFWriter/3mf") + kNames[key];
}

std::string ThreeMfUnitText(int units) {
  if (units == 0) return "millimeters";
  if (units == 1) return "inches";
  return {};
}

void Apply(QKLCXML_adapter_config_t config, const OptionList& options) {
  if (config == 0) return;
  const QKLCXML_vtbl_t* vtbl = QKLCXML_ask_pvtbl();
  for (const auto& [key, value] : options) vtbl->set_configuration_option(config, key.c_str(), value.c_str());
}

}  // namespace Kora::Part::AdapterOptions
