// What the library registers with the automation runtime at load, in which order, and its undoing
// at exit.
#include <gtest/gtest.h>
#include <kora/jam.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Kora::JAM::Registry;

// An automation class of the library, the wrapper file that registers it and the creator method
// that file registers ("" for none). A class with no members of its own has no interfaces and so
// no class initializer: its file registers the file initializer alone.
struct Unit {
  const char* file;
  const char* class_name;
  const char* creator_class;
  const char* creator_method;
  bool class_initializer = true;
};

// In the order of the files' names, without regard to case.
const Unit kUnits[] = {
    {"ja_assemblies_product_interface_collection_jam", "QVOpen.Assemblies.ProductInterface.Collection", "", ""},
    {"ja_assemblies_product_interface_interface_object_jam", "QVOpen.Assemblies.ProductInterface.InterfaceObject", "",
     ""},
    // The file of the builder class a creator method makes registers it, not the creating class's.
    {"ja_assemblies_product_interface_object_builder_jam", "QVOpen.Assemblies.ProductInterface.ObjectBuilder",
     "QVOpen.Assemblies.ProductInterface.Collection", "CreateObjectBuilderWithBuilderVersion"},
    {"ja_attribute_properties_base_builder_jam", "QVOpen.AttributePropertiesBaseBuilder", "", ""},
    {"ja_attribute_properties_builder_jam", "QVOpen.AttributePropertiesBuilder", "QVOpen.AttributeManager",
     "CreateAttributePropertiesBuilder", false},
    {"ja_attribute_templates_builder_jam", "QVOpen.AttributeTemplatesBuilder", "QVOpen.PropertiesManager",
     "CreateAttributeTemplatesBuilder"},
    {"ja_basic_effectivity_builder_jam", "QVOpen.BasicEffectivityBuilder", "", ""},
    {"ja_collaborative_content_manager_jam", "QVOpen.CollaborativeContentManager", "", ""},
    {"ja_date_builder_jam", "QVOpen.DateBuilder", "", ""},
    {"ja_date_item_builder_jam", "QVOpen.DateItemBuilder", "", ""},
    {"ja_effectivity_condition_builder_jam", "QVOpen.EffectivityConditionBuilder", "QVOpen.BasePart",
     "CreateEffectivityConditionBuilder"},
    {"ja_feature_general_properties_builder_jam", "QVOpen.FeatureGeneralPropertiesBuilder", "QVOpen.PropertiesManager",
     "CreateFeatureGeneralPropertiesBuilder"},
    {"ja_font_collection_jam", "QVOpen.FontCollection", "", ""},
    {"ja_gateway_mass_assignment_builder_jam", "QVOpen.Vuvorov.MassAssignmentBuilder", "QVOpen.Vuvorov.MassCollection",
     "CreateAssignmentBuilder"},
    {"ja_gateway_mass_calculation_builder_jam", "QVOpen.Vuvorov.MassCalculationBuilder",
     "QVOpen.Vuvorov.MassCollection", "CreateCalculationBuilder"},
    {"ja_gateway_mass_collection_jam", "QVOpen.Vuvorov.MassCollection", "", ""},
    {"ja_gateway_mass_export_builder_jam", "QVOpen.Vuvorov.MassExportBuilder", "QVOpen.Vuvorov.MassCollection",
     "CreateExportBuilder"},
    {"ja_gateway_mass_import_builder_jam", "QVOpen.Vuvorov.MassImportBuilder", "QVOpen.Vuvorov.MassCollection",
     "CreateImportBuilder"},
    {"ja_gateway_mass_limitation_builder_jam", "QVOpen.Vuvorov.MassLimitationBuilder", "QVOpen.Vuvorov.MassCollection",
     "CreateLimitationBuilder"},
    {"ja_gateway_mass_property_options_builder_jam", "QVOpen.Vuvorov.MassPropertyOptionsBuilder",
     "QVOpen.Vuvorov.MassCollection", "CreatePropertyOptionsBuilder"},
    {"ja_gateway_mass_value_builder_jam", "QVOpen.Vuvorov.MassValueBuilder", "QVOpen.Vuvorov.MassCollection",
     "CreateValueBuilder"},
    {"ja_iattribute_source_object_builder_jam", "QVOpen.IAttributeSourceObjectBuilder", "", ""},
    {"ja_mass_properties_builder_jam", "QVOpen.MassPropertiesBuilder", "QVOpen.PropertiesManager",
     "CreateMassPropertiesBuilder"},
    {"ja_object_general_properties_builder_jam", "QVOpen.ObjectGeneralPropertiesBuilder", "QVOpen.PropertiesManager",
     "CreateObjectGeneralPropertiesBuilder"},
    {"ja_pdm_effectivity_attribute_properties_builder_jam", "QVOpen.PDM.EffectivityAttributePropertiesBuilder",
     "QVOpen.PDM.ConfigurationManager", "CreateEffectivityAttributePropertiesBuilder"},
    {"ja_preferences_part_object_jam", "QVOpen.Preferences.PartObject", "", ""},
    {"ja_preferences_part_preferences_jam", "QVOpen.Preferences.PartPreferences", "", ""},
    {"ja_preferences_part_sketch_jam", "QVOpen.Preferences.PartSketch", "", ""},
    {"ja_preferences_part_user_interface_jam", "QVOpen.Preferences.PartUserInterface", "", ""},
    {"ja_preferences_session_assemblies_jam", "QVOpen.Preferences.SessionAssemblies", "", ""},
    {"ja_preferences_session_measure_requirements_jam", "QVOpen.Preferences.SessionMeasureRequirements", "", ""},
    {"ja_preferences_session_preferences_jam", "QVOpen.Preferences.SessionPreferences", "", ""},
    {"ja_preferences_session_qvgateway_jam", "QVOpen.Preferences.SessionQVGateway", "", ""},
    {"ja_preferences_session_sketch_jam", "QVOpen.Preferences.SessionSketch", "", ""},
    {"ja_preferences_session_user_interface_jam", "QVOpen.Preferences.SessionUserInterface", "", ""},
    {"ja_preferences_sketch_preferences_jam", "QVOpen.Preferences.SketchPreferences", "", ""},
    {"ja_preview_properties_builder_jam", "QVOpen.PreviewPropertiesBuilder", "QVOpen.PropertiesManager",
     "CreatePreviewPropertiesBuilder"},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

size_t Find(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), line) - log.begin());
}

TEST(RegistrationAtLoad, EachFileRegistersItsClassInTheOrderOfTheFileNames) {
  for (size_t i = 1; i < std::size(kUnits); ++i) {
    ASSERT_LT(Lower(kUnits[i - 1].file), Lower(kUnits[i].file)) << "the table itself is in file order";
  }
  // Nothing has run a script yet: every line is the load's.
  const std::vector<std::string> log = Registry::Log();
  size_t previous = 0;
  for (const Unit& unit : kUnits) {
    const std::string name = unit.class_name;
    const size_t at = Find(log, (unit.class_initializer ? "class_initializer " : "file_initializer ") + name);
    ASSERT_LT(at, log.size()) << name;
    EXPECT_GE(at, previous) << name << " registered before the file ahead of it";
    // The class initializer, the file initializer, then the creator method, one after another.
    size_t next = at + 1;
    if (unit.class_initializer) {
      ASSERT_LT(next, log.size());
      EXPECT_EQ(log[next++], "file_initializer " + name);
    }
    if (*unit.creator_method != '\0') {
      ASSERT_LT(next, log.size());
      EXPECT_EQ(log[next], std::string("creator_method ") + unit.creator_class + " " + unit.creator_method);
    } else if (next < log.size()) {
      EXPECT_NE(log[next].rfind("creator_method ", 0), 0u) << name << "'s file registers a creator method";
    }
    EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface(name.c_str()) != nullptr, unit.class_initializer)
        << name;
    previous = at;
  }
  for (const std::string& line : log) EXPECT_NE(line.front(), '~') << line;
}

// Each owner file takes its place in the same file-name order as the wrapper files.
TEST(RegistrationAtLoad, PropertyOwnersRegisterWithTheirSuperclassInTheOrderOfTheirFiles) {
  const std::vector<std::string> log = Registry::Log();
  size_t previous = 0;
  for (const char* line : {"property_owner QVOpen.Assemblies.ProductInterface.InterfaceObject QVOpen.QVObject",
                           "property_owner QVOpen.Assemblies.ProductInterface.ObjectBuilder QVOpen.Builder",
                           "property_owner QVOpen.AttributePropertiesBaseBuilder QVOpen.Builder",
                           "property_owner QVOpen.AttributePropertiesBuilder QVOpen.AttributePropertiesBaseBuilder",
                           "property_owner QVOpen.AttributeTemplatesBuilder QVOpen.Builder",
                           "property_owner QVOpen.BasicEffectivityBuilder QVOpen.TaggedObject",
                           "property_owner QVOpen.DateBuilder QVOpen.TaggedObject",
                           "property_owner QVOpen.DateItemBuilder QVOpen.TaggedObject",
                           "property_owner QVOpen.EffectivityConditionBuilder QVOpen.Builder",
                           "property_owner QVOpen.FeatureGeneralPropertiesBuilder QVOpen.Builder",
                           "property_owner QVOpen.Vuvorov.MassValueBuilder QVOpen.Builder",
                           "property_owner QVOpen.MassPropertiesBuilder QVOpen.Builder",
                           "property_owner QVOpen.ObjectGeneralPropertiesBuilder QVOpen.Builder",
                           "property_owner QVOpen.PDM.EffectivityAttributePropertiesBuilder QVOpen.Builder",
                           "property_owner QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder "
                           "QVOpen.AttributePropertiesBaseBuilder",
                           "property_owner QVOpen.PreviewPropertiesBuilder QVOpen.Builder"}) {
    const size_t at = Find(log, line);
    ASSERT_LT(at, log.size()) << line;
    EXPECT_GE(at, previous) << line << " registered before the owner ahead of it";
    previous = at;
  }
}

// A class without members of its own registers no class initializer: its file initializer comes
// between the files ahead of it and after it, then its creator method, and no interface is
// registered for it.
TEST(RegistrationAtLoad, TheMemberlessPartCreationObjectBuilderRegistersItsFileInitializerOnly) {
  const std::vector<std::string> log = Registry::Log();
  const std::string name = "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder";
  const size_t at = Find(log, "file_initializer " + name);
  ASSERT_LT(at + 1, log.size());
  EXPECT_EQ(log[at + 1], "creator_method QVOpen.PDM.PartCreationObject CreateAttributePropertiesBuilder");
  EXPECT_EQ(Find(log, "class_initializer " + name), log.size());
  EXPECT_GT(at, Find(log, "class_initializer QVOpen.PDM.EffectivityAttributePropertiesBuilder"));
  EXPECT_LT(at, Find(log, "class_initializer QVOpen.PreviewPropertiesBuilder"));
  EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface(name.c_str()), nullptr);
}

// At exit every registration is undone in the reverse order: the file initializer of a class before
// its class initializer, and the later file's class before the earlier one's.
TEST(RegistrationAtLoadDeathTest, ExitUndoesTheRegistrationsInReverseOrder) {
  std::string pattern;
  for (size_t i = std::size(kUnits); i-- > 0;) {
    const std::string name = kUnits[i].class_name;
    pattern += "jam registry: ~file_initializer " + name + "\n(.*\n)*";
    if (kUnits[i].class_initializer) pattern += "jam registry: ~class_initializer " + name + "\n(.*\n)*";
  }
  EXPECT_EXIT(
      {
        Registry::EchoToStandardError(true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), pattern);
}

}  // namespace
