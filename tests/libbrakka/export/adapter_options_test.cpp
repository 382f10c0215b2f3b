// The adapter options of the three exporters: keys, order and number texts, and their arrival on
// an adapter configuration.
#include <gtest/gtest.h>
#include <kora/error.h>

#include <export/adapter_options.h>

namespace {

namespace Options = Kora::Part::AdapterOptions;
using Options::OptionList;

TEST(AdapterOptions, IfcInBothFileFormatsAndUnits) {
  Options::IfcSettings s;
  s.output_directory = "/out";
  s.release_build = "2406.1700";
  s.chord_tolerance = 0.01;
  s.angular_tolerance = 15;
  s.unit_factor = 1.0;
  s.log_file = "/out/ifc.log";
  const OptionList ifc2x3 = {
      {"adapters/IFC/IFCWriter/OutputDir", "/out"},
      {"adapters/IFC/IFCWriter/IfcOriginatingSystem", "QV2406.1700"},
      {"adapters/IFC/IFCWriter/OutputUnits", "MILLIMETERS"},
      {"adapters/IFC/IFCWriter/TranslateQYBrepAsFacets", "true"},
      {"adapters/IFC/IFCWriter/ExportFacetsAsTriangulatedFaceSet", "false"},
      {"adapters/IFC/IFCWriter/IfcFileFormat", "ifc2x3"},
      {"adapters/IFC/IFCWriter/CurveChordTol", "0.010000000"},
      {"adapters/IFC/IFCWriter/CurveChordAngTol", "0.261799"},
      {"adapters/IFC/IFCWriter/SurfacePlaneTol", "0.010000000"},
      {"adapters/IFC/IFCWriter/SurfacePlaneAngTol", "0.261799"},
      {"adapters/IFC/IFCWriter/IsCurveChordMax", "false"},
      {"adapters/IFC/IFCWriter/MaxFacetWidth", "0.020000"},
      {"adapters/IFC/IFCWriter/IsMaxFacetWidth", "false"},
      {"adapters/IFC/logging/LogReporting", "all"},
      {"adapters/IFC/logging/LogFileName", "/out/ifc.log"},
      {"adapters/IFC/logging/IncludeMessageCode", "false"},
  };
  EXPECT_EQ(Options::IfcOptions(s), ifc2x3);

  s.file_format = 1;
  s.english = true;
  s.unit_factor = 25.4;
  s.chord_tolerance = -0.001;
  const OptionList ifc4 = Options::IfcOptions(s);
  const OptionList expected_changes = {
      {"adapters/IFC/IFCWriter/OutputUnits", "INCHES"},
      {"adapters/IFC/IFCWriter/TranslateQYBrepAsFacets", "false"},
      {"adapters/IFC/IFCWriter/ExportFacetsAsTriangulatedFaceSet", "true"},
      {"adapters/IFC/IFCWriter/IfcFileFormat", "ifc4"},
      {"adapters/IFC/IFCWriter/CurveChordTol", "-0.025400000"},
      {"adapters/IFC/IFCWriter/MaxFacetWidth", "-0.050800"},
  };
  for (const auto& change : expected_changes) {
    bool found = false;
    for (const auto& option : ifc4) found |= option == change;
    EXPECT_TRUE(found) << change.first << " = " << change.second << " (IFC lengths are not made absolute)";
  }
}

TEST(AdapterOptions, ObjUnitsFlattenAndLogFile) {
  Options::ObjSettings s;
  s.output_directory = "/out";
  s.units = 5;
  s.flags = 2;
  s.chord_tolerance = 0.5;
  s.angular_tolerance = 90;
  const OptionList expected = {
      {"adapters/OBJ/OBJWriter/OutputDir", "/out"},
      {"adapters/OBJWriter/ObjExportUnits", "MICROMETERS"},
      {"adapters/OBJWriter/Translate_Facets", "true"},
      {"adapters/OBJWriter/translateQYBrepAsFacets", "true"},
      {"adapters/OBJWriter/CurveChordTol", "0.500000000"},
      {"adapters/OBJWriter/CurveChordAngTol", "1.570796"},
      {"adapters/OBJWriter/SurfacePlaneTol", "0.500000000"},
      {"adapters/OBJWriter/SurfacePlaneAngTol", "1.570796"},
      {"adapters/OBJWriter/IsCurveChordMax", "false"},
      {"adapters/OBJWriter/IsMinFacetWidth", "false"},
      {"adapters/OBJWriter/MinFacetWidth", "1.000000"},
      {"adapters/OBJWriter/IsMaxFacetWidth", "false"},
      {"adapters/OBJ/FlattenAssembly", "true"},
      {"adapters/OBJ/logging/LogReporting", "all"},
      {"adapters/OBJ/logging/IncludeMessageCode", "false"},
  };
  EXPECT_EQ(Options::ObjOptions(s), expected) << "no log file, no LogFileName";

  s.units = 7;
  s.flags = 1;
  const int assertions = ERROR_ask_reported_assertions();
  const OptionList fallback = Options::ObjOptions(s);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);
  EXPECT_EQ(fallback[1].second, "MILLIMETERS");
  EXPECT_EQ(fallback[12], (std::pair<std::string, std::string>{"adapters/OBJ/FlattenAssembly", "false"}));
}

TEST(AdapterOptions, ThreeMfTolerancesAreAbsoluteAndPreferenceValuesOnlyWhenTheyApply) {
  Options::ThreeMfSettings s;
  s.keep_assembly_structure = true;
  s.output_directory = "/out";
  s.studio_mode = true;
  s.chord_tolerance = -0.02;
  s.angular_tolerance = 15;
  s.scale = 25.4;
  s.max_curve_chord_applies = true;
  s.max_curve_chord = -2;
  s.max_facet_width = 9;  // set but does not apply
  s.base_directory = "/opt/host";
  const OptionList expected = {
      {"adapters/3MF/FlattenAssembly", "false"},
      {"adapters/3MF/3MFWriter/OutputDir", "/out"},
      {"adapters/3MF/3MFWriter/WriteAttributes", "false"},
      {"adapters/3MF/3MFWriter/PreferJTFacets", "true"},
      {"adapters/3MF/3MFWriter/AllowInvalid3mfObjects", "true"},
      {"adapters/3MF/3MFWriter/AllowSheetBodies", "true"},
      {"adapters/3MF/logging/LogReporting", "all"},
      {"adapters/3MF/3MFWriter/CurveChordTol", "0.508000"},
      {"adapters/3MF/3MFWriter/CurveChordAngTol", "0.261799"},
      {"adapters/3MF/3MFWriter/SurfacePlaneTol", "0.508000"},
      {"adapters/3MF/3MFWriter/SurfacePlaneAngTol", "0.261799"},
      {"adapters/3MF/3MFWriter/IsMaxFacetWidth", "false"},
      {"adapters/3MF/3MFWriter/IsCurveChordMax", "true"},
      {"adapters/3MF/3MFWriter/CurveChordMax", "50.800000"},
      {"adapters/3MF/EnableCopyQWBodies", "true"},
      {"adapters/3MF/logging/IncludeMessageCode", "false"},
      {"adapters/3MF/logging/MessageFileName", "/opt/host/lvtrans/3mfAdapterMessages.txt"},
      {"adapters/3MF/3MFWriter/BuildJTFacetsToQYAssociation", "false"},
  };
  EXPECT_EQ(Options::ThreeMfOptions(s), expected);
}

TEST(AdapterOptions, ThreeMfMetadataAndUnitTexts) {
  EXPECT_EQ(Options::ThreeMfMetadataOption(0), "adapters/3MF/3MFWriter/3mfTitle");
  EXPECT_EQ(Options::ThreeMfMetadataOption(4), "adapters/3MF/3MFWriter/3mfLicenseTerms");
  EXPECT_EQ(Options::ThreeMfMetadataOption(6), "adapters/3MF/3MFWriter/3mfApplication");
  EXPECT_EQ(Options::ThreeMfMetadataOption(7), "");
  EXPECT_EQ(Options::ThreeMfMetadataOption(-1), "");
  EXPECT_EQ(Options::ThreeMfUnitText(0), "millimeters");
  EXPECT_EQ(Options::ThreeMfUnitText(1), "inches");
  EXPECT_EQ(Options::ThreeMfUnitText(2), "");
}

TEST(AdapterOptions, ApplySetsEachOptionOnTheConfigurationAndNothingWithoutOne) {
  const QKLCXML_adapter_config_t config = QKLCXML_ask_pvtbl()->create_adapter_configuration("OBJ", nullptr);
  Options::Apply(config, {{"a", "1"}, {"b", ""}, {"a", "2"}});
  EXPECT_STREQ(LCXML_configuration_ask_option(config, "a"), "2");
  EXPECT_STREQ(LCXML_configuration_ask_option(config, "b"), "");
  EXPECT_EQ(LCXML_configuration_ask_option(config, "c"), nullptr);
  EXPECT_NO_THROW(Options::Apply(0, {{"a", "1"}}));
}

}  // namespace
