// Assemblies: components and their refusals, part and entity occurrences made on demand and
// deleted with what they stand on, transforms of a two-level assembly in kernel and model form,
// reference sets, components filed and found again, and the work occurrence.
#include <gmock/gmock.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/datum_planes.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <support/records_fixture.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace records_test {
namespace {

// A rotation of 90 degrees about z followed by a translation, by rows.
void RotZ90(double tx, double ty, double tz, double m[16]) {
  const double r[16] = {0, -1, 0, tx, 1, 0, 0, ty, 0, 0, 1, tz, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) m[i] = r[i];
}

void Translation(double tx, double ty, double tz, double m[16]) {
  const double r[16] = {1, 0, 0, tx, 0, 1, 0, ty, 0, 0, 1, tz, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) m[i] = r[i];
}

MATCHER_P2(NearPoint, expected, tolerance, "") {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(arg[i] - expected[i]) > tolerance) return false;
  }
  return true;
}

class Assemblies : public RecordsFixture {
 protected:
  // assembly (mm) -> sub (inch, rotated 90 about z and moved by 100 mm in x) -> leaf (mm, moved
  // by 2 inches in y).
  void SetUp() override {
    RecordsFixture::SetUp();
    assembly_ = part_;
    sub_ = NewPart("assy_sub", PART_UNITS_INCH);
    leaf_ = NewPart("assy_leaf", PART_UNITS_MM);
    body_ = NewEntity(leaf_);
    CONTEXT_set_work_part_quiet(assembly_);
    double m[16];
    RotZ90(100.0, 0.0, 0.0, m);
    sub_component_ = ASSY_create_component(assembly_, sub_, "SUB", m, nullptr);
    Translation(0.0, 2.0, 0.0, m);
    leaf_component_ = ASSY_create_component(sub_, leaf_, "LEAF", m, nullptr);
  }
  tag_t LeafOcc() {
    const tag_t sub_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly_)).at(0);
    return OCC_ask_children_of_part_occ(sub_occ).at(0);
  }

  tag_t assembly_ = NULL_TAG, sub_ = NULL_TAG, leaf_ = NULL_TAG, body_ = NULL_TAG;
  tag_t sub_component_ = NULL_TAG, leaf_component_ = NULL_TAG;
};

TEST_F(Assemblies, ComponentsAndTheirRefusals) {
  EXPECT_EQ(ASSY_ask_components_of_part(assembly_), std::vector<tag_t>{sub_component_});
  EXPECT_EQ(ASSY_ask_parent_part_of_component(leaf_component_), sub_);
  EXPECT_EQ(ASSY_ask_child_part_of_component(leaf_component_), leaf_);
  EXPECT_STREQ(ASSY_ask_component_name(sub_component_), "SUB");
  EXPECT_STREQ(ASSY_ask_component_ref_set(sub_component_), "");
  EXPECT_EQ(ErrorCodeOf([&] { ASSY_create_component(leaf_, assembly_, "LOOP", nullptr, nullptr); }), ASSY_ERR_CYCLE);
  EXPECT_EQ(ErrorCodeOf([&] { ASSY_create_component(leaf_, leaf_, "SELF", nullptr, nullptr); }), ASSY_ERR_CYCLE);
  double scaled[16];
  Translation(0, 0, 0, scaled);
  scaled[0] = 2.0;
  EXPECT_EQ(ErrorCodeOf([&] { ASSY_create_component(assembly_, leaf_, "BIG", scaled, nullptr); }),
            ASSY_ERR_BAD_PLACEMENT);
  EXPECT_EQ(ErrorCodeOf([&] { ASSY_ask_component_name(body_); }), ASSY_ERR_NOT_COMPONENT);
}

TEST_F(Assemblies, OccurrencesAreMadeOnDemandAndGoWithTheirPrototype) {
  const tag_t leaf_occ = LeafOcc();
  EXPECT_TRUE(OCC_is_part_occurrence(leaf_occ));
  EXPECT_TRUE(OCC_is_occurrence(leaf_occ));
  EXPECT_EQ(OCC_ask_part_of_part_occ(leaf_occ), leaf_);
  EXPECT_EQ(OCC_ask_component_of_part_occ(leaf_occ), leaf_component_);
  EXPECT_EQ(OCC_ask_root_part_of_part_occ(leaf_occ), assembly_);
  EXPECT_EQ(LeafOcc(), leaf_occ);  // asked again: the same occurrence

  EXPECT_EQ(OCC_find_occurrence(leaf_occ, body_, false), NULL_TAG);
  const tag_t occ = OCC_find_occurrence(leaf_occ, body_, true);
  EXPECT_EQ(OCC_find_occurrence(leaf_occ, body_, true), occ);
  EXPECT_TRUE(OCC_is_occurrence(occ));
  EXPECT_EQ(OCC_ask_prototype(occ), body_);
  EXPECT_EQ(OCC_ask_prototype_of_occ(occ), body_);
  EXPECT_EQ(OCC_ask_part_occurrence(occ), leaf_occ);
  EXPECT_EQ(PART_ask_part_of_object(occ), assembly_);  // occurrences belong to the root part
  EXPECT_EQ(OCC_ask_occurrences_of(body_), std::vector<tag_t>{occ});
  EXPECT_EQ(OCC_cycle_ents_in_part_occ(leaf_occ, kTestEntityType), std::vector<tag_t>{occ});
  EXPECT_EQ(OCC_find_occurrence(leaf_occ, NewEntity(sub_), true), NULL_TAG);  // not of the shown part
  EXPECT_EQ(OCC_ask_part_occs_in_part(leaf_, assembly_), std::vector<tag_t>{leaf_occ});
  EXPECT_EQ(ErrorCodeOf([&] { OCC_reject_occurrence(occ); }), ASSY_ERR_OCCURRENCE_WRITE);

  OM_delete_object_of_tag(body_);
  EXPECT_EQ(TAG_ask_pointer_of_tag(occ), nullptr);
  const tag_t body2 = NewEntity(leaf_);
  const tag_t occ2 = OCC_find_occurrence(leaf_occ, body2, true);
  ASSY_delete_component(leaf_component_);  // takes the part occurrence and what is in it
  EXPECT_EQ(TAG_ask_pointer_of_tag(leaf_occ), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(occ2), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(body2), nullptr);
}

TEST_F(Assemblies, TransformsOfATwoLevelAssembly) {
  const tag_t leaf_occ = LeafOcc();
  const tag_t occ = OCC_find_occurrence(leaf_occ, body_, true);
  // Leaf point (10, 0, 0) mm: up 2 in = 50.8 mm in y in the sub, then rotated and moved 100 mm.
  // In the sub (inches): (10/25.4, 2, 0); rotated: (-2, 10/25.4, 0) in; in mm plus 100 in x:
  // (100 - 50.8, 10, 0).
  const double expected_mm[3] = {49.2, 10.0, 0.0};
  double kernel[16];
  OCC_ask_qg_transform_of_occ(occ, kernel);
  const double p_kernel[3] = {0.010, 0.0, 0.0};
  double q[3];
  OCC_transform_qg_point(occ, p_kernel, q);
  const double expected_m[3] = {0.0492, 0.010, 0.0};
  EXPECT_THAT(q, NearPoint(expected_m, 1e-12));
  double back[3];
  OCC_untransform_qg_point(occ, q, back);
  EXPECT_THAT(back, NearPoint(p_kernel, 1e-12));

  double model[16];
  OCC_ask_transform_of_occurrence(occ, model);
  EXPECT_NEAR(model[3], -50.8 + 100.0, 1e-9);
  EXPECT_EQ(model[15], 1.0);
  // OCC_transform_point works in the root part's model units throughout.
  const double p_mm[3] = {10.0, 0.0, 0.0};
  OCC_transform_point(occ, p_mm, q);
  EXPECT_THAT(q, NearPoint(expected_mm, 1e-9));
  OCC_transform_gemkor_point(p_mm, occ, 0.001, q);
  EXPECT_THAT(q, NearPoint(expected_mm, 1e-9));
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  OCC_transform_direction(occ, x, q);
  EXPECT_THAT(q, NearPoint(y, 1e-12));
  EXPECT_FALSE(OCC_is_occurrence_reflected(occ));
  const double box[6] = {0, 0, 0, 10, 20, 30};
  double moved[6];
  OCC_transform_body_box(occ, box, moved);
  EXPECT_NEAR(moved[0], 100.0 - 50.8 - 20.0, 1e-9);
  EXPECT_NEAR(moved[3], 100.0 - 50.8, 1e-9);
  EXPECT_NEAR(moved[4], 10.0, 1e-9);
  EXPECT_NEAR(moved[5], 30.0, 1e-9);
  const double homogen[4] = {20.0, 0.0, 0.0, 2.0};  // the point (10, 0, 0) of weight 2
  double hq[4];
  OCC_transform_homogen_pt(homogen, occ, hq);
  EXPECT_NEAR(hq[0] / hq[3], expected_mm[0], 1e-9);
  EXPECT_NEAR(hq[1] / hq[3], expected_mm[1], 1e-9);

  double inverse[16], product[16];
  ASSERT_TRUE(OCC_invert_transform(kernel, inverse));
  OCC_compose_transforms(kernel, inverse, product);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12);
  double part_occ_matrix[16];
  OCC_ask_qg_xform_of_part_occ(leaf_occ, part_occ_matrix);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(part_occ_matrix[i], kernel[i]);

  double mirror[16];
  Translation(0, 0, 0, mirror);
  mirror[0] = -1.0;
  ASSY_set_component_placement(sub_component_, mirror);
  EXPECT_TRUE(OCC_is_occurrence_reflected(occ));
}

// A datum plane of a component in other length units is seen in the units and frame of the part
// the occurrence is seen from: an inch plane in the millimetre assembly, a millimetre plane in the
// inch sub-assembly's own tree and two levels down in the assembly.
TEST_F(Assemblies, DatumPlanesOfComponentsInOtherUnitsAreSeenInTheAskingPartsUnits) {
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double inch_centre[3] = {1, 0, 0}, mm_centre[3] = {10, 0, 0};
  const tag_t inch_plane = DPLANE_create(sub_, inch_centre, frame);
  const tag_t mm_plane = DPLANE_create(leaf_, mm_centre, frame);
  const tag_t sub_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly_)).at(0);
  const tag_t leaf_in_sub = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(sub_)).at(0);
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // the rows turned a quarter about z
  struct Case {
    const char* name;
    tag_t occurrence;
    double centre[3];
    const double* matrix;
  } cases[] = {
      // (1, 0, 0) in: 25.4 mm along y once turned, then 100 mm along x.
      {"inch plane in the mm assembly", OCC_find_occurrence(sub_occ, inch_plane, true), {100.0, 25.4, 0.0}, turned},
      // (10, 0, 0) mm moved 2 in along y, in inches.
      {"mm plane in the inch sub-assembly", OCC_find_occurrence(leaf_in_sub, mm_plane, true), {10.0 / 25.4, 2.0, 0.0},
       frame},
      {"mm plane two levels down", OCC_find_occurrence(LeafOcc(), mm_plane, true), {49.2, 10.0, 0.0}, turned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.occurrence, NULL_TAG);
    double centre[3], matrix[9];
    DPLANE_ask_point(c.occurrence, centre);
    DPLANE_ask_matrix(c.occurrence, matrix);
    EXPECT_THAT(centre, NearPoint(c.centre, 1e-9));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(matrix[k], c.matrix[k], 1e-12) << k;
  }
  // A flipped plane is seen flipped through its occurrences too: normal and second row reversed,
  // then turned with the component.
  DPLANE_set_flip_normal(mm_plane, true);
  double matrix[9];
  DPLANE_ask_matrix(OCC_find_occurrence(LeafOcc(), mm_plane, true), matrix);
  const double flipped_turned[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(matrix[k], flipped_turned[k], 1e-12) << k;
}

// The type cycle of an assembly goes over what it shows: its own entities and the occurrences its
// components show at every level, in tag order, each once; the part's own record cycle does not.
TEST_F(Assemblies, TheTypeCycleOfAnAssemblyTakesTheOccurrencesItsComponentsShow) {
  const tag_t own = NewEntity(assembly_);
  const tag_t in_sub = NewEntity(sub_);
  const auto cycle = [](tag_t part) {
    std::vector<tag_t> out;
    for (tag_t e = ES_cycle_entities_by_type(part, kTestEntityType, NULL_TAG); e != NULL_TAG;
         e = ES_cycle_entities_by_type(part, kTestEntityType, e)) {
      out.push_back(e);
    }
    return out;
  };
  const std::vector<tag_t> shown = cycle(assembly_);
  const tag_t sub_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly_)).at(0);
  const tag_t sub_entity = OCC_find_occurrence(sub_occ, in_sub, false);
  const tag_t leaf_entity = OCC_find_occurrence(LeafOcc(), body_, false);
  ASSERT_NE(sub_entity, NULL_TAG);
  ASSERT_NE(leaf_entity, NULL_TAG);
  std::vector<tag_t> expected{own, sub_entity, leaf_entity};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(cycle(assembly_), expected);  // asked again: the same occurrences
  EXPECT_EQ(ES_cycle_entities_by_type(assembly_, kTestEntityType + 1, NULL_TAG), NULL_TAG);
  EXPECT_EQ(RM_cycle_entities_by_type(assembly_, kTestEntityType), own);
  EXPECT_EQ(RM_next_entity_of_type(own), NULL_TAG);
  // A part that is no assembly cycles over its own entities, and a component's reference set
  // decides what it shows.
  EXPECT_EQ(cycle(leaf_), std::vector<tag_t>{body_});
  OCC_create_ref_set(leaf_, "EMPTY");
  ASSY_set_component_ref_set(leaf_component_, "EMPTY");
  EXPECT_EQ(cycle(assembly_), (std::vector<tag_t>{own, sub_entity}));
}

TEST_F(Assemblies, ReferenceSetsChooseWhatAComponentShows) {
  const tag_t other = NewEntity(leaf_);
  const tag_t rs = OCC_create_ref_set(leaf_, "MODEL");
  EXPECT_EQ(ErrorCodeOf([&] { OCC_create_ref_set(leaf_, "MODEL"); }), ASSY_ERR_REF_SET_EXISTS);
  EXPECT_EQ(OCC_find_ref_set_by_name(leaf_, "MODEL"), rs);
  EXPECT_EQ(OCC_find_ref_set_by_name(leaf_, "OTHER"), NULL_TAG);
  EXPECT_TRUE(OCC_add_to_reference_set(rs, body_, false));
  EXPECT_FALSE(OCC_add_to_reference_set(rs, body_, false));
  EXPECT_TRUE(OCC_ref_set_member(rs, body_));
  EXPECT_FALSE(OCC_ref_set_member(rs, other));
  EXPECT_EQ(OCC_ask_ref_sets_of_member(body_), std::vector<tag_t>{rs});

  ASSY_set_component_ref_set(leaf_component_, "MODEL");
  const tag_t leaf_occ = LeafOcc();
  std::vector<tag_t> shown = OCC_cycle_ents_in_part_occ(leaf_occ, -1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(OCC_ask_prototype(shown[0]), body_);
  EXPECT_TRUE(OCC_ref_set_member(rs, shown[0]));  // an occurrence stands for its prototype
  ASSY_set_component_ref_set(leaf_component_, ASSY_ENTIRE_PART);
  EXPECT_EQ(OCC_cycle_ents_in_part_occ(leaf_occ, -1).size(), 2u);
  ASSY_set_component_ref_set(leaf_component_, "MISSING");
  EXPECT_TRUE(OCC_cycle_ents_in_part_occ(leaf_occ, -1).empty());

  EXPECT_TRUE(OCC_delete_from_ref_set(rs, body_));
  EXPECT_FALSE(OCC_delete_from_ref_set(rs, body_));
  OCC_add_to_reference_set(rs, other, false);
  OM_delete_object_of_tag(other);  // a deleted entity leaves the set
  EXPECT_TRUE(OCC_ask_ref_set_members(rs).empty());
  EXPECT_EQ(ASSY_ask_model_reference_sets(), std::vector<std::string>{"MODEL"});
}

TEST_F(Assemblies, ComponentsAreFiledAndFindTheirPartsByName) {
  double placement[16];
  ASSY_ask_component_placement(sub_component_, placement);
  std::vector<unsigned char> bytes;
  OM_file_objects(assembly_, &bytes);
  PART_close(assembly_);
  const tag_t reopened = NewPart("assy_reopened", PART_UNITS_MM);
  OM_unfile_objects(reopened, bytes.data(), bytes.size());
  std::vector<tag_t> components = ASSY_ask_components_of_part(reopened);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(ASSY_ask_child_part_of_component(components[0]), sub_);
  double again[16];
  ASSY_ask_component_placement(components[0], again);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(again[i], placement[i]);

  // A child that is not loaded is asked of the registered loader.
  PART_close(leaf_);
  static tag_t loaded = NULL_TAG;
  static std::string asked;
  ASSY_part_loader_fn_t old = ASSY_register_part_loader([](const char* name, const char*) -> tag_t {
    asked = name;
    loaded = PART_create(name, PART_UNITS_MM);
    return loaded;
  });
  EXPECT_EQ(ASSY_ask_child_part_of_component(leaf_component_), loaded);
  EXPECT_EQ(asked.rfind("assy_leaf", 0), 0u);
  ASSY_register_part_loader(old);
}

// The sparse structure walks part occurrences one level at a time, one per distinct child part,
// and never loads a part.
TEST_F(Assemblies, SparseStructureGivesDistinctLoadedChildren) {
  const tag_t other = NewPart("assy_other", PART_UNITS_MM);
  ASSY_create_component(assembly_, sub_, "SUB2", nullptr, nullptr);  // the same child part again
  ASSY_create_component(assembly_, other, "OTHER", nullptr, nullptr);
  const tag_t root = ASSY_ask_root_occurrence(assembly_);
  EXPECT_EQ(root, OCC_ask_root_part_occ(assembly_));
  std::vector<tag_t> children = ASSY_ask_next_level_distinct_children(root);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(ASSY_ask_part_of_occurrence(children[0]), sub_);
  EXPECT_EQ(OCC_ask_component_of_part_occ(children[0]), sub_component_);
  EXPECT_EQ(ASSY_ask_part_of_occurrence(children[1]), other);
  EXPECT_EQ(ASSY_ask_part_of_occurrence(body_), NULL_TAG);

  // A part without components has no structure below it.
  EXPECT_EQ(ASSY_ask_root_occurrence(leaf_), NULL_TAG);
  EXPECT_EQ(ASSY_ask_root_occurrence(body_), NULL_TAG);

  // A child that is not loaded is left out, and the part loader is not asked for it.
  PART_close(other);
  static int asked = 0;
  ASSY_part_loader_fn_t old = ASSY_register_part_loader([](const char*, const char*) -> tag_t {
    ++asked;
    return NULL_TAG;
  });
  children = ASSY_ask_next_level_distinct_children(root);
  ASSY_register_part_loader(old);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(ASSY_ask_part_of_occurrence(children[0]), sub_);
  EXPECT_EQ(asked, 0);
}

// A component whose part goes (closed or unloaded) keeps its part occurrence: the same tag, its
// component, placement and part reference, showing no part and nothing of it; a part below it goes
// from the tree. Once a part of the name is loaded again the same occurrence shows it.
TEST_F(Assemblies, AComponentWhosePartGoesKeepsItsOccurrenceUntilThePartIsBack) {
  struct Way {
    const char* name;
    void (*remove)(tag_t part);
  };
  for (const Way& way : {Way{"closed", PART_close}, Way{"unloaded", PART_unload}}) {
    SCOPED_TRACE(way.name);
    TearDown();
    SetUp();
    const tag_t root = OCC_ask_root_part_occ(assembly_);
    const tag_t sub_occ = OCC_ask_children_of_part_occ(root).at(0);
    const tag_t leaf_occ = LeafOcc();
    const tag_t body_occ = OCC_find_occurrence(leaf_occ, body_, true);
    double before[16], after[16];
    OCC_ask_qg_transform_of_occ(leaf_occ, before);
    const std::string leaf_name = PART_ask_name(leaf_);
    way.remove(leaf_);
    OM_check_world();

    EXPECT_EQ(OCC_ask_children_of_part_occ(sub_occ), std::vector<tag_t>{leaf_occ});
    EXPECT_EQ(OCC_ask_part_of_part_occ(leaf_occ), NULL_TAG);
    EXPECT_EQ(ASSY_ask_part_of_occurrence(leaf_occ), NULL_TAG);
    EXPECT_EQ(OCC_ask_prototype_of_occ(leaf_occ), NULL_TAG);
    EXPECT_EQ(OCC_ask_component_of_part_occ(leaf_occ), leaf_component_);
    EXPECT_EQ(ASSY_ask_component_child_name(leaf_component_), leaf_name);
    OCC_ask_qg_transform_of_occ(leaf_occ, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(TAG_ask_pointer_of_tag(body_occ), nullptr);
    EXPECT_TRUE(OCC_cycle_ents_in_part_occ(leaf_occ, -1).empty());
    EXPECT_TRUE(OCC_ask_children_of_part_occ(leaf_occ).empty());
    EXPECT_TRUE(OCC_ask_part_occs_in_part(NULL_TAG, assembly_).empty());
    EXPECT_EQ(OCC_ask_part_occs_of_instance_in_part(leaf_component_, assembly_), std::vector<tag_t>{leaf_occ});
    EXPECT_TRUE(ASSY_ask_next_level_distinct_children(sub_occ).empty());
    EXPECT_EQ(ErrorCodeOf([&] { CONTEXT_set_work_occ(leaf_occ); }), PART_ERR_NOT_A_PART);
    ASSY_set_component_name(leaf_component_, "");  // named by the part its component remembers
    char* shown = OCC_ask_part_occ_display_name(leaf_occ);
    EXPECT_STREQ(shown, leaf_name.c_str());
    SM_free(shown);

    // The sub-assembly going takes the occurrences of its own components with it.
    const std::string sub_name = PART_ask_name(sub_);
    way.remove(sub_);
    OM_check_world();
    EXPECT_EQ(OCC_ask_children_of_part_occ(root), std::vector<tag_t>{sub_occ});
    EXPECT_EQ(TAG_ask_pointer_of_tag(leaf_occ), nullptr);
    EXPECT_TRUE(OCC_ask_children_of_part_occ(sub_occ).empty());

    // Back again: the sub's occurrence shows the new part; its component is the new part's own.
    const tag_t leaf = PART_create(leaf_name.c_str(), PART_UNITS_MM);
    const tag_t sub = PART_create(sub_name.c_str(), PART_UNITS_INCH);
    const tag_t component = ASSY_create_component(sub, leaf, "LEAF", nullptr, nullptr);
    EXPECT_EQ(OCC_ask_prototype(sub_occ), sub);
    EXPECT_EQ(OCC_ask_children_of_part_occ(root), std::vector<tag_t>{sub_occ});
    EXPECT_EQ(OCC_ask_part_of_part_occ(sub_occ), sub);
    const std::vector<tag_t> leaves = OCC_ask_children_of_part_occ(sub_occ);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(OCC_ask_component_of_part_occ(leaves[0]), component);
    EXPECT_EQ(OCC_ask_part_occs_in_part(leaf, assembly_), leaves);
    const tag_t body = NewEntity(leaf);
    EXPECT_EQ(OCC_ask_prototype_of_occ(OCC_find_occurrence(leaves[0], body, true)), body);
    PART_close(sub);
    PART_close(leaf);
  }
}

TEST_F(Assemblies, TheWorkOccurrence) {
  CONTEXT_set_display_part(assembly_);
  CONTEXT_set_work_part_quiet(assembly_);
  EXPECT_EQ(CONTEXT_ask_work_occ(), NULL_TAG);
  CONTEXT_set_work_part_quiet(leaf_);
  EXPECT_EQ(CONTEXT_ask_work_occ(), LeafOcc());
  const tag_t sub_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly_)).at(0);
  CONTEXT_set_work_occ(sub_occ);
  EXPECT_EQ(CONTEXT_ask_work_part(), sub_);
  EXPECT_EQ(CONTEXT_ask_work_occ(), sub_occ);
}

}  // namespace
}  // namespace records_test
