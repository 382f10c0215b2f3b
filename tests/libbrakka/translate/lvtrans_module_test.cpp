// The stand-in translator module through the bridge: a translated part's JT file reads back
// through the JT reader module, LCXML documents of parts and of chosen objects, and the
// translator configuration.
#include <kora/assy.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <lcxml/lcxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "jt/reader/jt2qv_bridge_internal.h"
#include "translate_fixture.h"

#include <jt2qv.h>

namespace translate_test {
namespace {

using LvtransModuleTest = TranslateTest;

// Two strips with different facet counts go out to model.jt and come back into a new part, so the
// counts 3 and 2 show that neither model was lost and that their order was kept.
TEST_F(LvtransModuleTest, TranslatedPartReadsBackThroughTheJtReader) {
  MakeStrip(part_, 3);
  MakeStrip(part_, 2);
  ASSERT_EQ(LVTRANS_QK_translate_part(part_, dir_.c_str(), "model", nullptr, nullptr), 0);

  JT2QV__reset_module_state();
  const tag_t copy = PART_create((dir_ + "/readback.prt").c_str(), PART_UNITS_MM);
  int partition = 1;
  ASSERT_EQ(JT2QV_import_jt_file_into_part(copy, (dir_ + "/model.jt").c_str(), &partition, false), 0);
  const std::vector<tag_t> models = PART_ask_entities_of_type(copy, FACET_ENTITY_TYPE);
  // An assertion rather than an expectation, because the checks below index models[0] and
  // models[1].
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(FACET_ask_number_of_facets(models[0]), 3);
  EXPECT_EQ(FACET_ask_number_of_facets(models[1]), 2);
  double corners[9];
  // Passing -1 starts the walk, so the inner call gives the first facet and the outer call the
  // second. The second triangle is the strip's first one, (0 0 0) (1 0 0) (0 1 0.5), moved by 1
  // along x, which gives the nine coordinates expected below.
  ASSERT_EQ(FACET_ask_facet_vertices(models[0], FACET_ask_next_facet(models[0], FACET_ask_next_facet(models[0], -1)),
                                     3, corners, nullptr),
            3);
  EXPECT_EQ(std::vector<double>(corners, corners + 9), (std::vector<double>{1, 0, 0, 2, 0, 0, 1, 1, 0.5}));
}

TEST_F(LvtransModuleTest, LcxmlDocumentHoldsOneMeshPerModelOfThePartOrOfTheChosenObjects) {
  const tag_t three = MakeStrip(part_, 3);
  MakeStrip(part_, 1);
  struct Case {
    tag_t part;
    bool objects;
    size_t meshes;
  };
  // The first row translates the whole part and finds both strips. The second passes no part, so
  // the chosen object is the only source of geometry. The three-facet strip comes first in both
  // rows, which lets them share the size checks on meshes[0].
  for (const Case& c : {Case{part_, false, 2}, Case{NULL_TAG, true, 1}}) {
    SCOPED_TRACE(c.meshes);
    LVTRANS_export_nonJT_options_s options;
    // The chosen objects are keyed by the part that holds them.
    if (c.objects) options.objects[part_] = {three};
    Kora::Lcxml::Document* document = nullptr;
    ASSERT_EQ(LVTRANS_QK_translate_assembly_as_LCXML(c.part, dir_.c_str(), "export", nullptr, nullptr, &document,
                                                     &options, true, false),
              0);
    ASSERT_NE(document, nullptr);
    const Kora::Lcxml::Object* product = PLM2QV_ask_root_product(document);
    ASSERT_NE(product, nullptr);
    EXPECT_STREQ(product->AskAttribute("name"), "export");
    const std::vector<Kora::Lcxml::Mesh>& meshes = document->Meshes();
    ASSERT_EQ(meshes.size(), c.meshes);
    // Three triangles take 3 x 3 = 9 indices, and 9 corners of 3 coordinates take 27 positions:
    // neighbouring triangles do not share corners.
    EXPECT_EQ(meshes[0].triangles.size(), 9u);
    EXPECT_EQ(meshes[0].positions.size(), 27u);
    LCXML_document_free(document);
  }
  // A document translation writes no JT file.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/export.jt"));
}

TEST_F(LvtransModuleTest, AssemblyTranslationPlacesEachComponentsFacets) {
  const tag_t wheel = PART_create((dir_ + "/wheel.prt").c_str(), PART_UNITS_MM);
  MakeStrip(wheel, 1);
  MakeStrip(part_, 2);
  // The wheel 100 mm along x and turned a quarter about z.
  const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The matrix is stored row by row with the translation in the fourth column, so x' = -y + 100
  // and y' = x.
  ASSY_create_component(part_, wheel, "WHEEL", placement, nullptr);
  Kora::Lcxml::Document* document = nullptr;
  LVTRANS_export_nonJT_options_s options;
  ASSERT_EQ(LVTRANS_QK_translate_assembly_as_LCXML(part_, dir_.c_str(), "car", nullptr, nullptr, &document, &options,
                                                   true, false),
            0);
  // A reference into the document, so it must not be used once the document is freed.
  const std::vector<Kora::Lcxml::Mesh>& meshes = document->Meshes();
  ASSERT_EQ(meshes.size(), 2u);
  // The assembly's own two triangles come first (2 x 3 = 6 indices), and the component's mesh
  // follows.
  EXPECT_EQ(meshes[0].triangles.size(), 6u);
  ASSERT_GE(meshes[1].positions.size(), 9u);
  // The translation arrives as 0.1 for 100 mm while the facet coordinates keep their numbers: (1 0
  // 0) turns to (0 1 0) and moves to (0.1 1 0), and (0 1 0.5) becomes (-0.9 0 0.5).
  const std::vector<double> first(meshes[1].positions.begin(), meshes[1].positions.begin() + 9);
  // The strip's triangle (0 0 0) (1 0 0) (0 1 0.5) turned and moved.
  const std::vector<double> expected = {0.1, 0, 0, 0.1, 1, 0, -0.9, 0, 0.5};
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(first[i], expected[i], 1e-12) << i;
  LCXML_document_free(document);
  // A part translation takes the part's own facets only.
  ASSERT_EQ(LVTRANS_QK_translate_part(part_, dir_.c_str(), "car", nullptr, nullptr), 0);
  std::ifstream jt(dir_ + "/car.jt");
  int bodies = 0;
  // Each line that is exactly "facet_body" adds one. The wheel's body would make the count 2.
  for (std::string line; std::getline(jt, line);) bodies += line == "facet_body";
  EXPECT_EQ(bodies, 1);
}

TEST_F(LvtransModuleTest, ConfigurationReadsUpdatesAndSavesOptions) {
  const std::string file = dir_ + "/lvtrans.config";
  // Blanks around the equals sign are dropped but those inside a value stay, as "A, B" shows.
  // Neither the comment line nor the line without a value makes the read fail.
  std::ofstream(file) << "# translator settings\nuseRefsets = A, B\nautoNameSanitize=true\nno value here\n";
  ASSERT_EQ(LVTRANS_QK_read_config_file(file.c_str(), nullptr, 0), 0);
  EXPECT_EQ(LVTRANS_QK_read_config_file((dir_ + "/missing.config").c_str(), nullptr, 0), 1);

  int integer = -1;
  char* value = nullptr;
  ASSERT_EQ(LVTRANS_QK_get_config_option("useRefsets", &integer, &value), 0);
  EXPECT_STREQ(value, "A, B");
  SM_free(value);
  // The pointer still holds the block freed above, so the null check proves that a failed lookup
  // overwrites it.
  EXPECT_EQ(LVTRANS_QK_get_config_option("noSuchOption", &integer, &value), 1);
  EXPECT_EQ(value, nullptr);

  ASSERT_EQ(LVTRANS_QK_update_config_option("PolycadAndLCXML", "2"), 0);
  EXPECT_EQ(LVTRANS_QK_get_polycad_and_lcxml_option(), 2);
  const std::string saved = dir_ + "/saved.config";
  ASSERT_EQ(LVTRANS_QK_save_config_file(saved.c_str()), 0);
  // Dropping the options held in memory makes the checks below depend on the saved file. It has to
  // carry both autoNameSanitize, read from the first file, and PolycadAndLCXML, set by the update.
  ModuleSymbol<void (*)()>("LVTRANS__reset")();
  ASSERT_EQ(LVTRANS_QK_read_config_file(saved.c_str(), nullptr, 0), 0);
  ASSERT_EQ(LVTRANS_QK_get_config_option("autoNameSanitize", &integer, &value), 0);
  EXPECT_STREQ(value, "true");
  SM_free(value);
  EXPECT_EQ(LVTRANS_QK_get_polycad_and_lcxml_option(), 2);
}

}  // namespace
}  // namespace translate_test
