// A JT import of every kind of geometry through the stand-in reader module: the module calls the
// importer as it reads the test file, and the part gets facet bodies, solids with the file's
// density and material, and wireframe.
#include <es_density.h>
#include <es_solids.h>
#include <facet/facet_topols.h>
#include <kora/attr.h>
#include <kora/bref.h>
#include <kora/curve_entities.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/interop_features.h>
#include <kora/es_entity_display.h>
#include <kora/ldr.h>
#include <kora/obj_names.h>
#include <kora/part_foreign.h>
#include <kora/refset.h>
#include <kora/phys_mat.h>
#include <kora/rm.h>
#include <kora/rm_jt_ids.h>
#include <kora/update_log.h>

#include <algorithm>
#include <fstream>

#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

const JT2QV_module_interface* Module() {
  return static_cast<const JT2QV_module_interface*>(
      LDR_load_module("jt2qv", "JT2QV_init_module", JT2QV_INTERFACE_VERSION));
}

// Writes the statements as a test JT file at the path and reads it into the importer through the
// reader module with the option flags; answers the module's status (-1 when it does not load).
int ReadThroughModule(const std::string& path, const char* statements, uint32_t flags,
                      Kora::Jt2qv::Importer* importer) {
  std::ofstream(path) << "JT2QV-TEST 1\n" << statements;
  const JT2QV_module_interface* module = Module();
  if (module == nullptr) return -1;
  JT2QV_import_options options;
  options.flags = flags;
  return module->import(nullptr, path.c_str(), &options, importer);
}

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
  const JT2QV_module_interface* module = Module();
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

TEST_F(JtGeometryTest, ModuleWireframeRecordsCarryNamesAndUpdateEarlierCurvesInPlace) {
  Kora::Part::EstablishForeignData(part_)->SetOmnidexDataImported(true);
  Kora::Part::EstablishJtReferenceManager(part_);
  const auto* module = static_cast<const JT2QV_module_interface*>(
      LDR_load_module("jt2qv", "JT2QV_init_module", JT2QV_INTERFACE_VERSION));
  ASSERT_NE(module, nullptr);
  JT2QV_import_options options;
  options.flags = JT2QV_OPTION_WIREFRAME;
  const auto read = [&](const char* wire_end) {
    const std::string path = FileName("wires.jt");
    std::ofstream(path) << "JT2QV-TEST 1\n"
                           "units mm\n"
                           "wire 1 2 0 0 0 1 "
                        << wire_end
                        << " 0 0 1 0 0 1 1 name=EDGE layer=9 refsets=WIRES id=4 ref=E7 refid=3\n"
                           "polyline 0 0 0 0 0.01 0 name=SIDE\n";
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, Kora::UString("wires.jt"), &status_, false, false, false, 0);
    UPDATE_clear_logs();
    ASSERT_EQ(module->import(nullptr, path.c_str(), &options, importer_.get()), 0);
  };
  read("0.01");
  const std::vector<tag_t> first = importer_->AskNewWireframe()->Members();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_STREQ(OM_ask_object_name(first[0]), "EDGE");
  EXPECT_EQ(ES_ask_entity_layer(first[0]), 9);
  EXPECT_EQ(RM_ask_transient_jt_id(first[0]), 4u);
  EXPECT_TRUE(OCC_ref_set_member(OCC_find_ref_set_by_name(part_, "WIRES"), first[0]));
  EXPECT_STREQ(OM_ask_object_name(first[1]), "SIDE");
  const Kora::OM::TaggedObject* referenced =
      Kora::Part::AskJtReferenceManager(part_)->LookupQvObjectFromJtRef("JT WIRE:E7:3", CURVE_TYPE_LINE);
  ASSERT_NE(referenced, nullptr);
  EXPECT_EQ(referenced->askTag(), first[0]);
  for (tag_t curve : first) ASSERT_TRUE(PART_jt_update_jt_reference_entry(part_, curve, false));

  // The file changed: the wire is longer, the polyline the same. The earlier curves stay.
  read("0.02");
  EXPECT_EQ(importer_->AskNewWireframe()->Count(), 0);
  EXPECT_EQ(UPDATE_ask_objects_to_delete().size(), 2u);
  EXPECT_NEAR(CURVE_ask_entity(first[0]).end[0], 20.0, 1e-9);
  EXPECT_NEAR(CURVE_ask_entity(first[1]).end[1], 10.0, 1e-9);
}

TEST_F(JtGeometryTest, ModuleBatchesReachInteropFeaturesFeatureSetsAndTheirFacetNodes) {
  FileThePart();
  const std::string path = FileName("batches.jt");
  std::ofstream(path) << "JT2QV-TEST 1\n"
                         "units mm\n"
                         "facet_body precise\n"
                         "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
                         "end\n"
                         "brep qy block 0.01 0.02 0.03 node datastore=ds1\n"
                         "brep_batch qy\n"
                         "brep qy block 0.01 0.01 0.01\n"
                         "brep qy cylinder 0.005 0.01\n"
                         "brep qy block 0.02 0.01 0.01\n"
                         "end\n"
                         "brep_batch jt disjoined\n"
                         "brep jt sheet 0.01 0.01 0\n"
                         "brep jt sheet 0.01 0.01 0.02\n"
                         "end\n";
  const JT2QV_module_interface* module = Module();
  ASSERT_NE(module, nullptr);
  JT2QV_import_options options;
  options.flags = JT2QV_OPTION_FACETS | JT2QV_OPTION_PRECISE | JT2QV_OPTION_INTEROP_FEATURES;
  ASSERT_EQ(module->import(nullptr, path.c_str(), &options, importer_.get()), 0);

  // Each batch is one interop feature of its datastore (the file's leaf name by default).
  const std::vector<Kora::Interop::FeatureEntry> features = Kora::Interop::Part(part_).FindAllFeatures();
  ASSERT_EQ(features.size(), 3u);
  EXPECT_EQ(features[0].unique_id, Kora::UString("ds1"));
  EXPECT_EQ(features[1].unique_id, Kora::UString("batches.jt"));
  EXPECT_EQ(FREC_ask_bodies(features[1].feature).size(), 3u);
  // The two sheets were combined into one body.
  EXPECT_EQ(FREC_ask_bodies(features[2].feature).size(), 1u);
  // The node of the first batch is the facet body read before it: the solid takes its place.
  tag_t facet = NULL_TAG;
  for (tag_t body : importer_->AskNewBodies()->Members()) {
    if (FACET_is_facet_body(body)) facet = body;
  }
  ASSERT_NE(facet, NULL_TAG);
  EXPECT_EQ(static_cast<Kora::FACET::body*>(OM_ask_object_of_tag(facet))->m_source,
            FREC_ask_bodies(features[0].feature)[0]);
  importer_->Cleanup();

  // Without interop features a batch of several solids shares one feature set.
  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  importer_->Initialize(part_, Kora::UString("batches.jt"), &status_, false, false, false, 0);
  options.flags = JT2QV_OPTION_PRECISE;
  ASSERT_EQ(module->import(nullptr, path.c_str(), &options, importer_.get()), 0);
  std::vector<tag_t> sets;
  for (tag_t body : importer_->AskNewBodies()->Members()) {
    const tag_t set = FSET_frec_ask_group_of_member(BREF_ask_root_feature(BREF_ask_bref_of_eidbody(body)));
    if (set != NULL_TAG && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  }
  EXPECT_EQ(sets.size(), 1u);
  EXPECT_EQ(importer_->AskNewBodies()->Members().size(), 5u);
  importer_->Cleanup();
}

// The node's "Name" names what a first read makes of its batch: each solid, its feature and the
// feature set they share.
TEST_F(JtGeometryTest, ABatchIsNamedAfterItsNode) {
  FileThePart();
  ASSERT_EQ(ReadThroughModule(FileName("named.jt"),
                              "units mm\n"
                              "brep_batch qy\n"
                              "attribute string Name BRACKET\n"
                              "brep qy block 0.01 0.01 0.01\n"
                              "brep qy block 0.02 0.01 0.01\n"
                              "end\n",
                              JT2QV_OPTION_PRECISE, importer_.get()),
            0);

  const std::vector<tag_t> solids = importer_->AskNewBodies()->Members();
  ASSERT_EQ(solids.size(), 2u);
  tag_t set = NULL_TAG;
  for (tag_t solid : solids) {
    EXPECT_STREQ(OM_ask_object_name(solid), "BRACKET");
    const tag_t feature = BREF_ask_root_feature(BREF_ask_bref_of_eidbody(solid));
    EXPECT_STREQ(OM_ask_object_name(feature), "BRACKET");
    set = FSET_frec_ask_group_of_member(feature);
  }
  ASSERT_NE(set, NULL_TAG);
  EXPECT_STREQ(FREC_ask_name(set), "BRACKET");
  // The node's attributes are not the part's.
  Kora::Attr::Attr value;
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(part_, Kora::Attr::Desc(Kora::UString("Name"), Kora::Attr::String), &value));
  importer_->Cleanup();
}

}  // namespace
}  // namespace jt_geometry_test
