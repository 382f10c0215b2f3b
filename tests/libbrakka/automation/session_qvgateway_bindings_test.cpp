// The session's gateway preferences through their entry points: every property round-trips through
// the gateway preference objects, pair and record setters hand back what they do not change, and
// layers, colours and tolerances outside their ranges are refused.
#include <ja_result_codes.h>
#include <ja_session_preferences.h>
#include <kora/gateway_prefs.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::Journal;

class SessionQVGateway : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    QVG_PREF__reset();
  }
  void TearDown() override {
    QVG_PREF__reset();
    BindingFixture::TearDown();
  }
  static Kora::GatewayImportPreferences& Import() {
    QVG_PREF_init();
    return *QVG_PREF_ask_pvtbl()->import_preferences();
  }
  static Kora::TarnelImportPreferences& Tarnel() { return *QVG_PREF_ask_pvtbl()->tarnel_preferences(); }
  static Kora::GatewayLoadPreferences& Load() {
    QVG_PREF_init();
    return *QVG_PREF_ask_pvtbl()->load_preferences();
  }
  static Kora::GatewayHealingOptions Healing() {
    Kora::GatewayHealingOptions record{};
    Import().AskHealingOptions(0, &record);
    return record;
  }
};

TEST_F(SessionQVGateway, AHealingSetterWritesItsFieldAndHandsBackTheRestOfTheRecord) {
  // A record whose flags are not all 0 or 1 and whose reserved bytes are the host's own.
  Kora::GatewayHealingOptions planted{2, 0, 1, 0, 7, 0, 1, {0xDE, 0xAD, 0xBE, 0xEF}, 0.5, 0.25, 0.125, 3.0};
  Import().SetHealingOptions(&planted);
  bool flag = false;
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_get_remove_small_edges(&flag), 0);
  EXPECT_TRUE(flag);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_tolerance(0.75), 0);
  Kora::GatewayHealingOptions expected = planted;
  expected.tolerance = 0.75;
  Kora::GatewayHealingOptions after = Healing();
  EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_suppress_surface_modification(true), 0);
  EXPECT_EQ(Healing().suppress_surface_modification, 1);
  EXPECT_EQ(std::memcmp(Healing().reserved, planted.reserved, 4), 0);

  struct Flag {
    int (*get)(bool*);
    int (*set)(bool);
    int32_t Kora::GatewayHealingOptions::*field;
  };
  for (const Flag& f : {Flag{XJA_QVGATEWAY_PREFS_get_remove_small_edges, XJA_QVGATEWAY_PREFS_set_remove_small_edges,
                             &Kora::GatewayHealingOptions::remove_small_edges},
                        Flag{XJA_QVGATEWAY_PREFS_get_use_repair_tolerance, XJA_QVGATEWAY_PREFS_set_use_repair_tolerance,
                             &Kora::GatewayHealingOptions::use_repair_tolerance},
                        Flag{XJA_QVGATEWAY_PREFS_get_remove_self_intersections,
                             XJA_QVGATEWAY_PREFS_set_remove_self_intersections,
                             &Kora::GatewayHealingOptions::remove_self_intersections},
                        Flag{XJA_QVGATEWAY_PREFS_get_remove_discontinuity, XJA_QVGATEWAY_PREFS_set_remove_discontinuity,
                             &Kora::GatewayHealingOptions::remove_discontinuity},
                        Flag{XJA_QVGATEWAY_PREFS_get_preserve_nominal_geometry,
                             XJA_QVGATEWAY_PREFS_set_preserve_nominal_geometry,
                             &Kora::GatewayHealingOptions::preserve_nominal_geometry},
                        Flag{XJA_QVGATEWAY_PREFS_get_attach_fidelity_check_data,
                             XJA_QVGATEWAY_PREFS_set_attach_fidelity_check_data,
                             &Kora::GatewayHealingOptions::attach_fidelity_check_data}}) {
    for (bool on : {true, false}) {
      ASSERT_EQ(f.set(on), 0);
      EXPECT_EQ(Healing().*f.field, on ? 1 : 0);
      bool read = !on;
      ASSERT_EQ(f.get(&read), 0);
      EXPECT_EQ(read, on);
    }
  }
  struct Tolerance {
    int (*get)(double*);
    int (*set)(double);
    double Kora::GatewayHealingOptions::*field;
  };
  for (const Tolerance& t :
       {Tolerance{XJA_QVGATEWAY_PREFS_get_tolerance, XJA_QVGATEWAY_PREFS_set_tolerance,
                  &Kora::GatewayHealingOptions::tolerance},
        Tolerance{XJA_QVGATEWAY_PREFS_get_repair_tolerance, XJA_QVGATEWAY_PREFS_set_repair_tolerance,
                  &Kora::GatewayHealingOptions::repair_tolerance},
        Tolerance{XJA_QVGATEWAY_PREFS_get_minimum_small_edge_length, XJA_QVGATEWAY_PREFS_set_minimum_small_edge_length,
                  &Kora::GatewayHealingOptions::minimum_small_edge_length},
        Tolerance{XJA_QVGATEWAY_PREFS_get_angular_tolerance, XJA_QVGATEWAY_PREFS_set_angular_tolerance,
                  &Kora::GatewayHealingOptions::angular_tolerance}}) {
    ASSERT_EQ(t.set(0.0), 0);
    ASSERT_EQ(t.set(0.0625), 0);
    double read = 0.0;
    ASSERT_EQ(t.get(&read), 0);
    EXPECT_EQ(read, 0.0625);
    // A negative size, or none at all, is refused and the record left as it was.
    for (double refused : {-0.001, std::numeric_limits<double>::quiet_NaN()}) {
      EXPECT_EQ(t.set(refused), JA_ERR_INDEX_OUT_OF_RANGE);
      EXPECT_EQ(Healing().*t.field, 0.0625);
    }
  }
}

TEST_F(SessionQVGateway, PairSettersKeepTheOtherValueAndRefuseLayersAndColoursOutOfRange) {
  Load().SetReferenceGeometryLayerAndColor(61, 87);
  Load().SetWireframeGeometryLayerAndColor(12, 36);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_reference_geometry_import_color(5), 0);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_wireframe_geometry_import_layer(200), 0);
  int layer = 0;
  int color = 0;
  Load().AskReferenceGeometryLayerAndColor(&layer, &color);
  EXPECT_EQ(layer, 61);
  EXPECT_EQ(color, 5);
  Load().AskWireframeGeometryLayerAndColor(&layer, &color);
  EXPECT_EQ(layer, 200);
  EXPECT_EQ(color, 36);
  int read = 0;
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_get_wireframe_geometry_import_color(&read), 0);
  EXPECT_EQ(read, 36);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_get_reference_geometry_import_layer(&read), 0);
  EXPECT_EQ(read, 61);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_get_reference_geometry_import_color(&read), 0);
  EXPECT_EQ(read, 5);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_get_wireframe_geometry_import_layer(&read), 0);
  EXPECT_EQ(read, 200);

  for (int refused : {0, -1, 257}) {
    EXPECT_EQ(XJA_QVGATEWAY_PREFS_set_reference_geometry_import_layer(refused), JA_ERR_INDEX_OUT_OF_RANGE) << refused;
    EXPECT_EQ(XJA_QVGATEWAY_PREFS_set_wireframe_geometry_import_layer(refused), JA_ERR_INDEX_OUT_OF_RANGE) << refused;
  }
  for (int refused : {0, -3, 217}) {
    EXPECT_EQ(XJA_QVGATEWAY_PREFS_set_wireframe_geometry_import_color(refused), JA_ERR_INDEX_OUT_OF_RANGE) << refused;
    EXPECT_EQ(XJA_QVGATEWAY_PREFS_set_reference_geometry_import_color(refused), JA_ERR_INDEX_OUT_OF_RANGE) << refused;
  }
  Load().AskWireframeGeometryLayerAndColor(&layer, &color);
  EXPECT_EQ(layer, 200);
  EXPECT_EQ(color, 36);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_reference_geometry_import_layer(256), 0);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_reference_geometry_import_color(216), 0);
}

TEST_F(SessionQVGateway, OptionSettersKeepTheSettingsTheyShareAnObjectCallWith) {
  // Construction geometry and PMI go back to the host together with the further load option.
  Import().SetLoadOptions(false, true, false);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_load_construction_geometry(true), 0);
  EXPECT_TRUE(Import().AskLoadConstructionGeometry());
  EXPECT_TRUE(Import().AskLoadPmi());
  EXPECT_FALSE(Import().AskFurtherLoadOption());
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_load_product_manufacturing_information(false), 0);
  EXPECT_TRUE(Import().AskLoadConstructionGeometry());
  EXPECT_FALSE(Import().AskLoadPmi());
  EXPECT_FALSE(Import().AskFurtherLoadOption());
  // The Tarnel object's PMI is a setting of its own.
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_load_tarnel_product_manufacturing_information(true), 0);
  EXPECT_TRUE(Tarnel().AskLoadPmi());
  EXPECT_FALSE(Import().AskLoadPmi());

  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_perform_fidelity_check_on_import(true), 0);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_retain_fidelity_checking_information(true), 0);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_perform_fidelity_check_on_import(false), 0);
  bool perform = true;
  bool retain = false;
  Import().AskFidelityCheckOptions(&perform, &retain);
  EXPECT_FALSE(perform);
  EXPECT_TRUE(retain);
  const auto read = [](int (*get)(bool*)) {
    bool value = false;
    EXPECT_EQ(get(&value), 0);
    return value;
  };
  EXPECT_FALSE(read(XJA_QVGATEWAY_PREFS_get_perform_fidelity_check_on_import));
  EXPECT_TRUE(read(XJA_QVGATEWAY_PREFS_get_retain_fidelity_checking_information));
  EXPECT_TRUE(read(XJA_QVGATEWAY_PREFS_get_load_construction_geometry));
  EXPECT_FALSE(read(XJA_QVGATEWAY_PREFS_get_load_product_manufacturing_information));
  EXPECT_TRUE(read(XJA_QVGATEWAY_PREFS_get_load_tarnel_product_manufacturing_information));

  Load().SetUpdateOptions(true, true);
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_ignore_update_of_identical_versions(false), 0);
  EXPECT_TRUE(Load().AskSaveComponentPartFilesDuringLoad());
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_save_component_part_files_during_load(false), 0);
  EXPECT_FALSE(Load().AskIgnoreUpdateOfIdenticalVersions());
  EXPECT_FALSE(Load().AskSaveComponentPartFilesDuringLoad());
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_ignore_update_of_identical_versions(true), 0);
  EXPECT_TRUE(read(XJA_QVGATEWAY_PREFS_get_ignore_update_of_identical_versions));
  EXPECT_FALSE(read(XJA_QVGATEWAY_PREFS_get_save_component_part_files_during_load));

  struct Single {
    int (*get)(bool*);
    int (*set)(bool);
  };
  for (const Single& s : {Single{XJA_QVGATEWAY_PREFS_get_automatically_check_item_revisions,
                                 XJA_QVGATEWAY_PREFS_set_automatically_check_item_revisions},
                          Single{XJA_QVGATEWAY_PREFS_get_heal_geometry_on_import,
                                 XJA_QVGATEWAY_PREFS_set_heal_geometry_on_import},
                          Single{XJA_QVGATEWAY_PREFS_get_only_import_design_parts,
                                 XJA_QVGATEWAY_PREFS_set_only_import_design_parts},
                          Single{XJA_QVGATEWAY_PREFS_get_load_tarnel_construction_geometry,
                                 XJA_QVGATEWAY_PREFS_set_load_tarnel_construction_geometry},
                          Single{XJA_QVGATEWAY_PREFS_get_load_tarnel_assembly_features,
                                 XJA_QVGATEWAY_PREFS_set_load_tarnel_assembly_features}}) {
    for (bool on : {true, false}) {
      ASSERT_EQ(s.set(on), 0);
      bool read = !on;
      ASSERT_EQ(s.get(&read), 0);
      EXPECT_EQ(read, on);
    }
  }
  EXPECT_EQ(XJA_QVGATEWAY_PREFS_get_heal_geometry_on_import(nullptr), JA_ERR_MISSING_OBJECT);
}

TEST_F(SessionQVGateway, AccessorsJournalOnTheImplicitObjectAndReplay) {
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_set_angular_tolerance(0.25), 0);
  int layer = 0;
  ASSERT_EQ(XJA_QVGATEWAY_PREFS_get_reference_geometry_import_layer(&layer), 0);
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.Preferences.SessionQVGateway\" 2 \"AngularTolerance\"\n"
            "  this implicit \"this\" \"\" 0\n"
            "  in double \"angularTolerance\" \"\" 0 0.25\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.Preferences.SessionQVGateway\" 1 \"ReferenceGeometryImportLayer\"\n"
            "  this implicit \"this\" \"\" 0\n"
            "  result int \"referenceGeometryImportLayer\" \"\" 0 61\n"
            "  arguments_end\n"
            "end 0\n");
  ExpectReplayReproducesJournal();
}

TEST_F(SessionQVGateway, ThePrintListsEveryGetterUnderItsLabelInInterfaceOrder) {
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Kora::JAM::Autotest::PrintPointer(nullptr, Kora::JAM::kSessionQVGatewayClass, "prefs");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string print = Kora::JAM::Autotest::Output();
  // Two labels are printed twice, for the import and the Tarnel objects' settings.
  const char* labels[] = {
      "reference_geometry_import_layer",
      "reference_geometry_import_color",
      "wireframe_geometry_import_layer",
      "wireframe_geometry_import_color",
      "perform_fidelity_check_on_import",
      "retain_fidelity_checking_information",
      "load_product_manufacturing_information",
      "load_product_manufacturing_information",
      "load_construction_geometry",
      "ignore_update_of_identical_versions",
      "automatically_check_item_revisions",
      "remove_small_edges",
      "use_repair_tolerance",
      "remove_self_intersections",
      "remove_discontinuity",
      "suppress_surface_modification",
      "preserve_nominal_geometry",
      "attach_fidelity_check_data",
      "heal_geometry_on_import",
      "tolerance",
      "repair_tolerance",
      "minimum_small_edge_length",
      "angular_tolerance",
      "only_import_design_parts",
      "save_component_part_files_during_load",
      "load_construction_geometry",
      "load_assembly_features",
  };
  size_t at = 0;
  for (const char* label : labels) {
    const size_t found = print.find(std::string("param ") + label + " = ", at);
    ASSERT_NE(found, std::string::npos) << label << " after " << at << "\n" << print;
    at = found + 1;
  }
  EXPECT_NE(print.find("GetLoadTarnelAssemblyFeatures"), std::string::npos);
}

}  // namespace
}  // namespace bindings_test
