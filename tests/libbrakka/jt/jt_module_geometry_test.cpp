// A JT import of every kind of geometry through the stand-in reader module: the module calls the
// importer as it reads the test file, and the part gets facet bodies, solids with the file's
// density and material, and wireframe.
#include <es_density.h>
#include <es_solids.h>
#include <facet/facet_topols.h>
#include <kora/curve_entities.h>
#include <kora/ldr.h>
#include <kora/phys_mat.h>
#include <kora/rm.h>

#include <fstream>

#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

TEST_F(JtGeometryTest, ModuleReadOfEveryKindOfGeometryFillsThePart) {
  const std::string path = FileName("geometry.jt");
  std::ofstream(path) << "JT2QV-TEST 1\n"
                         "units mm\n"
                         "attribute number CAD_DENSITY 7.85e-6\n"
                         "attribute string CAD_MASS_UNITS Kilograms\n"
                         "attribute string CAD_MATERIAL_NAME STEEL\n"
                         "facet_body\n"
                         "material 1 0 0 1\n"
                         "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
                         "end\n"
                         "brep qy block 0.01 0.02 0.03\n"
                         "wire 1 2 0 0 0 1 0.01 0 0 1 0 0 1 1\n"
                         "points 0 0 0.01\n"
                         "polyline 0 0 0 0.01 0.005 0 0.02 0 0\n";
  const auto* module = static_cast<const JT2QV_module_interface*>(
      LDR_load_module("jt2qv", "JT2QV_init_module", JT2QV_INTERFACE_VERSION));
  ASSERT_NE(module, nullptr);
  JT2QV_import_options options;
  options.flags = JT2QV_OPTION_FACETS | JT2QV_OPTION_PRECISE | JT2QV_OPTION_WIREFRAME;
  ASSERT_EQ(module->import(nullptr, path.c_str(), &options, importer_.get()), 0);
  importer_->Cleanup();

  std::vector<tag_t> facets, solids;
  for (tag_t body : importer_->AskNewBodies()->Members()) (FACET_is_facet_body(body) ? facets : solids).push_back(body);
  ASSERT_EQ(facets.size(), 1u);
  ASSERT_EQ(solids.size(), 1u);
  double density = 0.0;
  ES_ask_gemkor_body_density(ES_solid_ask_gemkor_tag(solids[0]), &density);
  EXPECT_NEAR(density, 7850.0, 1e-6);  // "Kilograms" read as kilograms
  tag_t material = NULL_TAG;
  MATL_ask_material(solids[0], &material);
  EXPECT_NE(material, NULL_TAG);

  std::vector<int> types;
  for (tag_t object : importer_->AskNewWireframe()->Members()) types.push_back(RM_ask_entity_type(object));
  // The straight wire as a line, the point, and the polyline's three points as an arc.
  EXPECT_EQ(types, (std::vector<int>{CURVE_TYPE_LINE, 2, CURVE_TYPE_ARC}));
}

}  // namespace
}  // namespace jt_geometry_test
