// Every part has its attribute from its creation on and asking for it makes nothing; an assembly
// keeps one part reference for each distinct part of its structure, filed with it and kept in step
// as components come and go; and the look-ups of components, children, records and occurrence
// facts follow what is made, deleted, undone and reopened.
#include <kora/assy.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/rm.h>
#include <kora/rm_object_records.h>
#include <kora/undo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mass_host_support.h"

namespace masstest {
namespace {

int AttributesOf(tag_t part) {
  int n = 0;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) n += o->IsOfClass(Kora::PART_attributeClassId) ? 1 : 0;
  return n;
}

std::vector<std::string> NamesOf(const std::vector<tag_t>& refs) {
  std::vector<std::string> names;
  for (tag_t ref : refs) names.emplace_back(OCC_ask_part_name_of_part_ref(ref));
  return names;
}

class PartReferences : public MassHostFixture {
 protected:
  tag_t Part(const std::string& name) {
    static int n = 0;
    return PART_create((name + "_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
  }
  static tag_t Child(tag_t part_occ, size_t i) { return OCC_ask_children_of_part_occ(part_occ).at(i); }
};

TEST_F(PartReferences, EveryPartHasItsAttributeAndAskingMakesNothing) {
  const tag_t part = Part("attr");
  const tag_t attribute = PART_find_part_attribute(part);
  ASSERT_NE(attribute, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(attribute), RM_part_attribute_type);
  EXPECT_FALSE(PART_ask_modified(part)) << "made quietly with the part";
  const int objects = OM_ask_object_count();
  EXPECT_EQ(PART_ask_part_attribute(part), attribute);
  EXPECT_EQ(RM_start_type_cycle_in_part(part, RM_part_attribute_type), attribute);
  ASSERT_TRUE(PART_ask_rm_part_of_part(part).has_value());
  EXPECT_EQ(RM_ask_part_weight_data_flags(*PART_ask_rm_part_of_part(part)), 0);
  EXPECT_EQ(PART_ask_info_units(part), Kora::Part::Unit::INFO_UNITS_KG_MM);
  EXPECT_EQ(OM_ask_object_count(), objects) << "no read makes an object";

  // A part whose attribute was deleted: reads still make none; a write makes one again.
  OM_delete_object_of_tag(attribute);
  EXPECT_EQ(PART_ask_part_attribute(part), NULL_TAG);
  EXPECT_EQ(RM_start_type_cycle_in_part(part, RM_part_attribute_type), NULL_TAG);
  EXPECT_EQ(PART_ask_info_units(part), Kora::Part::Unit::INFO_UNITS_KG_MM);
  EXPECT_EQ(OM_ask_object_count(), objects - 1);
  PART_set_info_units(part, Kora::Part::Unit::INFO_UNITS_G_MM);
  EXPECT_NE(PART_ask_part_attribute(part), NULL_TAG);
  EXPECT_EQ(PART_ask_info_units(part), Kora::Part::Unit::INFO_UNITS_G_MM);
  OM_EXPECT_CODE(PART_ask_part_attribute(NULL_TAG), PART_ERR_NOT_A_PART);
}

TEST_F(PartReferences, AReopenedPartHasTheAttributeItsFileHolds) {
  const tag_t part = Part("filed");
  PART_set_info_units(part, Kora::Part::Unit::INFO_UNITS_G_MM);
  const tag_t reopened = SaveAndReopen(part);
  EXPECT_EQ(AttributesOf(reopened), 1) << "the one made with the part gives way to the filed one";
  EXPECT_EQ(PART_ask_info_units(reopened), Kora::Part::Unit::INFO_UNITS_G_MM);
  EXPECT_FALSE(PART_ask_modified(reopened));

  // A file written before parts had their attribute from creation holds none: it opens with one.
  const tag_t older = Part("older");
  OM_delete_object_of_tag(PART_find_part_attribute(older));
  const tag_t older_reopened = SaveAndReopen(older);
  EXPECT_EQ(AttributesOf(older_reopened), 1);
  EXPECT_EQ(PART_ask_info_units(older_reopened), Kora::Part::Unit::INFO_UNITS_KG_MM);
  EXPECT_FALSE(PART_ask_modified(older_reopened));
}

// top -> C (twice), S -> G: top keeps references of C, S and G; S one of G.
TEST_F(PartReferences, AnAssemblyKeepsOneReferencePerDistinctPartOfItsStructure) {
  const tag_t top = Part("top"), c = Part("c"), s = Part("s"), g = Part("g");
  ASSY_create_component(top, c, "C1", nullptr, "");
  ASSY_create_component(top, c, "C2", nullptr, "");
  ASSY_create_component(s, g, "G1", nullptr, "");
  ASSY_create_component(top, s, "S1", nullptr, "");
  const std::vector<tag_t> refs = OCC_ask_part_refs_of_part(top);
  ASSERT_EQ(NamesOf(refs), (std::vector<std::string>{PART_ask_name(c), PART_ask_name(s), PART_ask_name(g)}));
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_TRUE(OCC_is_part_reference(refs[i]));
    EXPECT_EQ(PART_ask_part_of_object(refs[i]), top);
    int type = 0, subtype = 0;
    RM_ask_type_subtype_of_object(refs[i], &type, &subtype);
    EXPECT_EQ(type, RM_part_attribute_type);
    EXPECT_EQ(subtype, Kora::OCC_part_reference_subtype);
    EXPECT_EQ(OCC_ask_part_of_part_ref(refs[i]), (std::vector<tag_t>{c, s, g}[i]));
  }
  const std::vector<tag_t> s_refs = OCC_ask_part_refs_of_part(s);
  ASSERT_EQ(NamesOf(s_refs), std::vector<std::string>{PART_ask_name(g)});
  EXPECT_EQ(OCC_ask_part_refs_of_occ_part(g), (std::vector<tag_t>{s_refs[0], refs[2]}));
  EXPECT_EQ(RM_start_type_cycle_in_part(top, RM_part_attribute_type), PART_find_part_attribute(top))
      << "the part's attribute comes before its references";
  EXPECT_FALSE(OCC_is_part_reference(PART_find_part_attribute(top)));
  EXPECT_EQ(OCC_ask_part_of_part_ref(PART_find_part_attribute(top)), NULL_TAG);

  // Each occurrence refers to its root part's reference of the part it shows, at any depth.
  const tag_t root = OCC_ask_root_part_occ(top);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(root), NULL_TAG);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(Child(root, 0)), refs[0]);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(Child(root, 1)), refs[0]);
  const tag_t s_occ = Child(root, 2);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(s_occ), refs[1]);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(Child(s_occ, 0)), refs[2]);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(Child(OCC_ask_root_part_occ(s), 0)), s_refs[0]);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(c), NULL_TAG);
}

TEST_F(PartReferences, ReferencesFollowTheStructure) {
  const tag_t top = Part("top"), c = Part("c"), s = Part("s"), g = Part("g");
  const tag_t c1 = ASSY_create_component(top, c, "C1", nullptr, "");
  const tag_t c2 = ASSY_create_component(top, c, "C2", nullptr, "");
  const tag_t s1 = ASSY_create_component(top, s, "S1", nullptr, "");
  const tag_t s_occ = Child(OCC_ask_root_part_occ(top), 2);
  ASSERT_TRUE(OCC_ask_children_of_part_occ(s_occ).empty());

  // A part added below S: top and S take a reference of it, and its new occurrence refers to top's.
  ASSY_create_component(s, g, "G1", nullptr, "");
  ASSERT_EQ(NamesOf(OCC_ask_part_refs_of_part(top)),
            (std::vector<std::string>{PART_ask_name(c), PART_ask_name(s), PART_ask_name(g)}));
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(Child(s_occ, 0)), OCC_ask_part_refs_of_part(top)[2]);
  EXPECT_EQ(OCC_ask_part_refs_of_part(s).size(), 1u);

  // A reference goes with the last component of its part, and takes its record with it.
  const tag_t c_ref = OCC_ask_part_refs_of_part(top)[0];
  RM_create_object_record(c_ref, MASSPR_RECORD_KEY);
  ASSY_delete_component(c1);
  EXPECT_EQ(OCC_ask_part_refs_of_part(top)[0], c_ref);
  const int objects = OM_ask_object_count();
  ASSY_delete_component(c2);
  EXPECT_FALSE(OCC_is_part_reference(c_ref));
  EXPECT_TRUE(OCC_ask_part_refs_of_occ_part(c).empty());
  EXPECT_LE(OM_ask_object_count(), objects - 3) << "the component, the reference and its record";

  // An occurrence whose reference was deleted stays, without one, until the structure changes.
  const tag_t g_occ = Child(s_occ, 0);
  OM_delete_object_of_tag(OCC_ask_part_ref_of_part_occ(g_occ));
  ASSERT_NE(TAG_ask_pointer_of_tag(g_occ), nullptr);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(g_occ), NULL_TAG);
  ASSY_create_component(top, c, "C3", nullptr, "");
  EXPECT_EQ(OCC_ask_part_name_of_part_ref(OCC_ask_part_ref_of_part_occ(g_occ)), std::string(PART_ask_name(g)));

  ASSY_delete_component(s1);
  EXPECT_EQ(NamesOf(OCC_ask_part_refs_of_part(top)), std::vector<std::string>{PART_ask_name(c)});
  EXPECT_EQ(OCC_ask_part_refs_of_part(s).size(), 1u) << "S keeps its own";
}

TEST_F(PartReferences, ReferencesAreFiledWithTheAssemblyAndFindTheirPartAgain) {
  const tag_t top = Part("top"), c = Part("c");
  ASSY_create_component(top, c, "C1", nullptr, "");
  auto* record = static_cast<Kora::MASSPR*>(RM_create_object_record(OCC_ask_part_refs_of_part(top).at(0),
                                                                    MASSPR_RECORD_KEY));
  OM_set_int(record, Kora::MASSPR::m_versionAttId, 2);
  const tag_t reopened = SaveAndReopen(top);
  const std::vector<tag_t> refs = OCC_ask_part_refs_of_part(reopened);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(OCC_ask_part_of_part_ref(refs[0]), c);
  EXPECT_EQ(OCC_ask_part_refs_of_occ_part(c), refs);
  const auto* back = static_cast<const Kora::MASSPR*>(RM_find_object_record(refs[0], MASSPR_RECORD_KEY));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_version, 2);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(Child(OCC_ask_root_part_occ(reopened), 0)), refs[0]);
  EXPECT_FALSE(PART_ask_modified(reopened));

  // The referenced part closed and opened again: the reference finds the new one by its name.
  const tag_t c_again = SaveAndReopen(c);
  EXPECT_EQ(OCC_ask_part_of_part_ref(refs[0]), c_again);
  EXPECT_EQ(OCC_ask_part_refs_of_occ_part(c_again), refs);

  // An assembly file from before part references: opened, it has them, and is not modified.
  const tag_t older = Part("older");
  ASSY_create_component(older, c_again, "C1", nullptr, "");
  OM_delete_object_of_tag(OCC_ask_part_refs_of_part(older).at(0));
  const tag_t older_reopened = SaveAndReopen(older);
  EXPECT_EQ(NamesOf(OCC_ask_part_refs_of_part(older_reopened)), std::vector<std::string>{PART_ask_name(c_again)});
  EXPECT_FALSE(PART_ask_modified(older_reopened));
}

TEST_F(PartReferences, LookUpsFollowUndoAndDeletion) {
  const tag_t top = Part("top"), c = Part("c"), d = Part("d");
  ASSY_create_component(top, c, "C1", nullptr, "");
  const tag_t root = OCC_ask_root_part_occ(top);
  ASSERT_EQ(OCC_ask_children_of_part_occ(root).size(), 1u);
  const tag_t c_occ = Child(root, 0);
  EXPECT_TRUE(OCC_is_occurrence(c_occ));
  EXPECT_EQ(OCC_ask_prototype(c_occ), c);

  // Components, children and references made under a mark go with its undo.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "component");
  const tag_t d1 = ASSY_create_component(top, d, "D1", nullptr, "");
  ASSERT_EQ(OCC_ask_children_of_part_occ(root).size(), 2u);
  RM_create_object_record(Child(root, 1), MASSPR_RECORD_KEY);
  OCC_set_excluded_from_spatial_search(Child(root, 1), true);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(ASSY_ask_components_of_part(top).size(), 1u);
  EXPECT_EQ(OCC_ask_children_of_part_occ(root), std::vector<tag_t>{c_occ});
  EXPECT_TRUE(OCC_ask_part_refs_of_occ_part(d).empty());
  EXPECT_FALSE(ASSY_is_component(d1));

  // Records and facts of an occurrence go with it; a new occurrence has none.
  RM_create_object_record(c_occ, MASSPR_RECORD_KEY);
  OCC_set_excluded_from_spatial_search(c_occ, true);
  OCC_set_occ_quantity(c_occ, 2);
  ASSERT_NE(RM_find_object_record(c_occ, MASSPR_RECORD_KEY), nullptr);
  OM_delete_object_of_tag(ASSY_ask_components_of_part(top).at(0));  // not through the assembly library
  EXPECT_TRUE(ASSY_ask_components_of_part(top).empty());
  EXPECT_TRUE(OCC_ask_children_of_part_occ(root).empty());
  ASSY_create_component(top, c, "C2", nullptr, "");
  const tag_t again = Child(root, 0);
  EXPECT_EQ(RM_find_object_record(again, MASSPR_RECORD_KEY), nullptr);
  EXPECT_FALSE(Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(again));
  EXPECT_EQ(OCC_ask_component_count_of_occ(again), nullptr);

  // A record deleted and made again is found; one of a deleted carrier is not.
  EXPECT_TRUE(RM_create_object_record(again, MASSPR_RECORD_KEY) != nullptr);
  EXPECT_TRUE(RM_delete_object_record(again, MASSPR_RECORD_KEY));
  EXPECT_EQ(RM_find_object_record(again, MASSPR_RECORD_KEY), nullptr);
  Kora::RM_object_record* made = RM_create_object_record(again, MASSPR_RECORD_KEY);
  EXPECT_EQ(RM_find_object_record(again, MASSPR_RECORD_KEY), made);
}

}  // namespace
}  // namespace masstest
