// Naming services of the host: the name checks, inherited names of occurrences, the name setting of
// views, reference sets and instances, name locations, view and drawing name checks, groups, the
// part navigator's data, reference-set settings, name limits and the changed-object log.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part_files.h>
#include <kora/part_navigator.h>
#include <kora/part_navigator_data.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/refset_jt.h>
#include <kora/refset_names.h>
#include <kora/refset_settings.h>
#include <kora/str.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/view.h>
#include <kora/view_names.h>
#include <support/group_support.h>
#include "om_test_support.h"
#include <support/records_fixture.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace records_test {
namespace {

class ObjectNaming : public RecordsFixture {};

TEST_F(ObjectNaming, NameChecksAndComponentNames) {
  struct Case {
    const char* name;
    int code;
  };
  const std::string longest(NAME_MAX_NCHARS, 'x');
  const Case cases[] = {{"", NAME_ERR_EMPTY},
                        {"a b", 0},
                        {longest.c_str(), 0},
                        {"tab\there", NAME_ERR_BAD_CHARACTER},
                        {"\xc3\xa9t\xc3\xa9", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NAME_validate_name(Kora::UString(c.name)), c.code);
  }
  EXPECT_EQ(NAME_validate_name(Kora::UString(longest + "x")), NAME_ERR_TOO_LONG);
  Kora::UString upper;
  EXPECT_EQ(NAME_validate_and_uppercase_name(Kora::UString("pin a"), &upper), 0);
  EXPECT_EQ(upper.str(), "PIN A");
  EXPECT_EQ(ASSY_generate_comp_name(Kora::UString("  PIN A B ")).str(), "PIN_A_B");

  EXPECT_FALSE(STR_exceeds_limits("abc", 3, 3));
  EXPECT_TRUE(STR_exceeds_limits("abcd", 3, 10));
  EXPECT_TRUE(STR_exceeds_limits("\xc3\xa9\xc3\xa9", 3, 10));
  EXPECT_FALSE(STR_exceeds_limits("\xc3\xa9\xc3\xa9", 4, 2));
  EXPECT_TRUE(STR_exceeds_limits("\xc3\xa9\xc3\xa9", 4, 1));
}

TEST_F(ObjectNaming, OccurrencesInheritNamesAndInstancesKeepTheirs) {
  const tag_t assembly = part_;
  const tag_t leaf = NewPart("naming_leaf", PART_UNITS_MM);
  const tag_t entity = NewEntity(leaf);
  OM_set_object_name(entity, "E");
  const tag_t component = ASSY_create_component(assembly, leaf, "C", nullptr, "");
  CONTEXT_set_work_part_quiet(assembly);
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  const tag_t occurrence = OCC_find_occurrence(part_occ, entity, true);

  EXPECT_EQ(OBJ_ask_user_name(occurrence).str(), "E");
  EXPECT_TRUE(OBJ_is_name_inherited(occurrence));
  EXPECT_EQ(QVOBJECT_set_name(occurrence, Kora::UString()), NAME_ERR_NAME_INHERITED);
  EXPECT_EQ(QVOBJECT_set_name(occurrence, Kora::UString("OWN")), 0);
  EXPECT_EQ(OBJ_ask_user_name(occurrence).str(), "OWN");
  EXPECT_FALSE(OBJ_is_name_inherited(occurrence));
  EXPECT_EQ(QVOBJECT_set_name(occurrence, Kora::UString()), 0);
  EXPECT_TRUE(OBJ_is_name_inherited(occurrence));

  EXPECT_EQ(OCC_ask_instance_of_part_occ(part_occ), component);
  EXPECT_EQ(OCC_ask_instance_of_part_occ(OCC_ask_root_part_occ(assembly)), NULL_TAG);
  EXPECT_EQ(OBJ_ask_user_name(part_occ).str(), "C");
  EXPECT_EQ(QVOBJECT_set_name(component, Kora::UString("C2")), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(component)), "C2");
  EXPECT_EQ(QVOBJECT_set_name(component, Kora::UString()), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(component)), "");
  EXPECT_EQ(QVOBJECT_set_name(component, Kora::UString("a\x01")), NAME_ERR_BAD_CHARACTER);
  EXPECT_EQ(QVOBJECT_set_name(NULL_TAG, Kora::UString("A")), NAME_ERR_NO_OBJECT);
  // The inherited text is no name of its own: the instance shows its part's again.
  EXPECT_EQ(QVOBJECT_set_name(component, Kora::UString("C3")), 0);
  EXPECT_EQ(QVOBJECT_set_name(component, Kora::UString(NAME_INHERITED_INSTANCE_TEXT)), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(component)), "");
  // Nothing of a read-only part is renamed.
  PART_set_read_only(assembly, true);
  EXPECT_EQ(QVOBJECT_set_name(component, Kora::UString("C4")), NAME_ERR_READ_ONLY_PART);
  EXPECT_EQ(std::string(ASSY_ask_component_name(component)), "");
  PART_set_read_only(assembly, false);

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "rename");
  ASSY_set_component_name(component, "UNDONE");
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(std::string(ASSY_ask_component_name(component)), "");
}

TEST_F(ObjectNaming, ViewsAndReferenceSetsKeepTheirNamesInThemselves) {
  const tag_t view = VIEW_create(part_, "V1", false);
  EXPECT_EQ(OBJ_ask_user_name(view).str(), "V1");
  EXPECT_EQ(QVOBJECT_set_name(view, Kora::UString("V9")), 0);
  EXPECT_EQ(std::string(VIEW_ask_name(view)), "V9");
  EXPECT_EQ(QVOBJECT_set_name(view, Kora::UString()), VIEW_ERR_BAD_NAME);

  const tag_t set = OCC_create_ref_set(part_, "A");
  OCC_create_ref_set(part_, "B");
  EXPECT_TRUE(OCC_is_ref_set(set));
  EXPECT_FALSE(OCC_is_ref_set(view));
  EXPECT_EQ(QVOBJECT_set_name(set, Kora::UString("B")), ASSY_ERR_REF_SET_EXISTS);
  EXPECT_EQ(QVOBJECT_set_name(set, Kora::UString("C")), 0);
  EXPECT_EQ(OBJ_ask_user_name(set).str(), "C");
  EXPECT_EQ(QVOBJECT_set_name(set, Kora::UString()), ASSY_ERR_NOT_REF_SET);
  EXPECT_TRUE(Kora::Assy::ReferenceSetUtils::DoesReferenceSetExist(part_, Kora::UString("c")));
  EXPECT_FALSE(Kora::Assy::ReferenceSetUtils::DoesReferenceSetExist(part_, Kora::UString("A")));

  EXPECT_FALSE(OCC_ask_ref_set_add_components(set));
  OCC_set_ref_set_add_components(set, true);
  EXPECT_TRUE(OCC_ask_ref_set_add_components(set));
  // The setting is the set's own: undone with the step that changed it.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "settings");
  OCC_set_ref_set_add_components(set, false);
  EXPECT_FALSE(OCC_ask_ref_set_add_components(set));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(OCC_ask_ref_set_add_components(set));
  const tag_t fresh = OCC_create_ref_set(part_, "D");
  const int first = UNDO_QK_set_mark(UNDO_QK_visible, "first setting");
  OCC_set_ref_set_add_components(fresh, true);
  ASSERT_EQ(UNDO_QK_undo_to_mark(first), 0);
  EXPECT_FALSE(OCC_ask_ref_set_add_components(fresh));
  EXPECT_EQ(ErrorCodeOf([&] { OCC_set_ref_set_add_components(view, true); }), ASSY_ERR_NOT_REF_SET);
}

TEST_F(ObjectNaming, NameLocationsOfDisplayableObjects) {
  const double at[3] = {1.0, 2.0, 3.0};
  double got[3] = {0.0, 0.0, 0.0};
  const tag_t shown = NewDisplayable();
  EXPECT_FALSE(DISPLAYABLE_OBJECT_ask_name_location(shown, got));
  EXPECT_EQ(DISPLAYABLE_OBJECT_set_name_location(shown, at), 0);
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(shown, got));
  EXPECT_DOUBLE_EQ(got[1], 2.0);
  EXPECT_EQ(DISPLAYABLE_OBJECT_set_name_location(NewEntity(), at), NAME_ERR_NOT_DISPLAYABLE);
  // A moved name goes back with undo, and a first location goes away.
  const double moved[3] = {7.0, 8.0, 9.0};
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "move name");
  ASSERT_EQ(DISPLAYABLE_OBJECT_set_name_location(shown, moved), 0);
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(shown, got));
  EXPECT_DOUBLE_EQ(got[0], 7.0);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(shown, got));
  EXPECT_DOUBLE_EQ(got[0], 1.0);
  const tag_t other = NewDisplayable();
  const int first = UNDO_QK_set_mark(UNDO_QK_visible, "place name");
  ASSERT_EQ(DISPLAYABLE_OBJECT_set_name_location(other, moved), 0);
  ASSERT_EQ(UNDO_QK_undo_to_mark(first), 0);
  EXPECT_FALSE(DISPLAYABLE_OBJECT_ask_name_location(other, got));
  OM_delete_object_of_tag(shown);
  EXPECT_FALSE(DISPLAYABLE_OBJECT_ask_name_location(shown, got));
}

TEST_F(ObjectNaming, NameFactsAndSettingsAreSavedWithThePart) {
  const tag_t part = NewPart("naming_saved", PART_UNITS_MM);
  const tag_t adding = OCC_create_ref_set(part, "ADDING");
  OCC_set_ref_set_add_components(adding, true);
  Kora::Assy::ReferenceSet::AddJtMemberKinds(adding, Kora::Assy::ReferenceSet::JtBrep);
  OCC_create_ref_set(part, "PLAIN");
  const double at[3] = {1.0, 2.0, 3.0};
  ASSERT_EQ(DISPLAYABLE_OBJECT_set_name_location(MakeGroup(part, "G"), at), 0);
  VIEW_set_canned(VIEW_create(part, "TOP", false), true);
  VIEW_create(part, "OWN", false);
  const std::string file =
      (std::filesystem::temp_directory_path() / ("naming_saved_" + std::to_string(::getpid()) + ".kprt")).string();
  ASSERT_EQ(PART_save(part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(file);
  EXPECT_TRUE(OCC_ask_ref_set_add_components(OCC_find_ref_set_by_name(reopened, "ADDING")));
  EXPECT_FALSE(OCC_ask_ref_set_add_components(OCC_find_ref_set_by_name(reopened, "PLAIN")));
  EXPECT_EQ(Kora::Assy::ReferenceSet::AskJtMemberKinds(OCC_find_ref_set_by_name(reopened, "ADDING")),
            Kora::Assy::ReferenceSet::JtBrep);
  EXPECT_FALSE(Kora::Assy::ReferenceSet::HasJtMembers(OCC_find_ref_set_by_name(reopened, "PLAIN")));
  const std::vector<tag_t> groups = PART_ask_entities_of_type(reopened, GROUP_ENTITY_TYPE);
  ASSERT_EQ(groups.size(), 1u);
  double got[3] = {0.0, 0.0, 0.0};
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(groups[0], got));
  EXPECT_DOUBLE_EQ(got[2], 3.0);
  int canned = 0, views = 0;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(reopened)) {
    if (!VIEW_is_view(o->askTag())) continue;
    ++views;
    if (VIEW_is_canned(o->askTag())) {
      ++canned;
      EXPECT_STREQ(VIEW_ask_name(o->askTag()), "TOP");
    }
  }
  EXPECT_EQ(views, 2);
  EXPECT_EQ(canned, 1);
}

TEST_F(ObjectNaming, JtMembersOfReferenceSetsAreUndoneAndResetAndTheModelSetHasItsSubtype) {
  using Kora::Assy::ReferenceSet;
  const tag_t set = OCC_create_ref_set(part_, "JTSET");
  EXPECT_FALSE(ReferenceSet::HasJtMembers(set));
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "jt members");
  ReferenceSet::AddJtMemberKinds(set, ReferenceSet::JtLightweight);
  ReferenceSet::AddJtMemberKinds(set, ReferenceSet::JtWireframe);
  EXPECT_TRUE(ReferenceSet::HasJtLightweightMembers(set) && ReferenceSet::HasJtWireframeMembers(set));
  EXPECT_FALSE(ReferenceSet::HasJtBrepMembers(set));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  EXPECT_FALSE(ReferenceSet::HasJtMembers(set));
  ReferenceSet::AddJtMemberKinds(set, ReferenceSet::JtBrep);
  ReferenceSet::ResetJtMemberData(set);
  EXPECT_EQ(ReferenceSet::AskJtMemberKinds(set), 0);
  OM_EXPECT_CODE(ReferenceSet::AddJtMemberKinds(part_, ReferenceSet::JtBrep), ASSY_ERR_NOT_REF_SET);

  const std::vector<std::string> names = ASSY_ask_model_reference_sets();
  ASSY_set_model_reference_sets({"MODEL"});
  EXPECT_EQ(OCC_ask_ref_set_subtype(set), 0);
  EXPECT_EQ(OCC_ask_ref_set_subtype(OCC_create_ref_set(part_, "MODEL")), OCC_REF_SET_SUBTYPE_MODEL);
  ASSY_set_model_reference_sets(names);
}

// While the default-model-reference-set switch is on, new displayable entities of a part enter its
// model reference set as they are made; other entities, and any entity made while it is off, do not.
TEST_F(ObjectNaming, NewDisplayableEntitiesGoIntoTheModelSetWhileTheSwitchIsOn) {
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  const tag_t without_model = NewPart("no_model_set", PART_UNITS_MM);
  const tag_t before = NewDisplayable(part_);
  EXPECT_FALSE(REFSET_enable_default_model_refset(true));
  const tag_t shown = NewDisplayable(part_);
  const tag_t plain = NewEntity(part_);
  const tag_t elsewhere = NewDisplayable(without_model);
  EXPECT_TRUE(REFSET_enable_default_model_refset(false));
  const tag_t after = NewDisplayable(part_);
  EXPECT_EQ(OCC_ask_ref_set_members(model), std::vector<tag_t>{shown});
  for (tag_t entity : {before, plain, after}) EXPECT_FALSE(OCC_ref_set_member(model, entity));
  EXPECT_TRUE(OCC_ask_ref_sets_of_member(elsewhere).empty());
}

TEST_F(ObjectNaming, ViewSetAndDrawingNameChecks) {
  const tag_t v1 = VIEW_create(part_, "FRONT", false);
  VIEW_create(part_, "SIDE", false);
  const tag_t d1 = VIEW_create(part_, "SIDE", true);
  VIEW_create(part_, "DETAIL", true);
  EXPECT_EQ(VIEW_validate_view_name(v1, Kora::UString("side")), VIEW_NAME_ERR_IN_USE);
  EXPECT_EQ(VIEW_validate_view_name(v1, Kora::UString("DETAIL")), 0);
  EXPECT_EQ(VIEW_validate_view_name(v1, Kora::UString()), VIEW_NAME_ERR_EMPTY);
  EXPECT_EQ(DMV_validate_view_name(d1, Kora::UString("detail")), DMV_ERR_BAD_VIEW_NAME);
  EXPECT_EQ(DMV_validate_view_name(d1, Kora::UString("FRONT")), 0);
  EXPECT_EQ(DMV_validate_view_name(v1, Kora::UString("X")), VIEW_NAME_ERR_NOT_VIEW);

  const tag_t s1 = VIEW_create_view_set(part_, "L1");
  VIEW_create_view_set(part_, "L2");
  EXPECT_TRUE(VIEW_is_view_set(s1));
  EXPECT_EQ(VIEW_validate_view_set_name(s1, Kora::UString("l2")), VIEW_NAME_ERR_IN_USE);
  EXPECT_EQ(VIEW_validate_view_set_name(s1, Kora::UString("L3")), 0);

  const tag_t sheet = DWG_create_drawing(part_, "SH1");
  EXPECT_TRUE(DWG_is_drawing(sheet));
  EXPECT_EQ(RM_ask_entity_type(sheet), DRAWING_ENTITY_TYPE);
  EXPECT_EQ(DWG_ask_drawing_by_name(part_, "sh1"), sheet);
  EXPECT_EQ(DWG_ask_drawing_by_name(part_, "SH2"), NULL_TAG);

  EXPECT_FALSE(VIEW_is_canned(v1));
  VIEW_set_canned(v1, true);
  Kora::Display::View::SetProtected(v1, true);
  EXPECT_TRUE(VIEW_is_canned(v1));
  EXPECT_TRUE(Kora::Display::View::IsProtected(v1));
  EXPECT_FALSE(Kora::Display::View::IsMirroredModelView(v1));
  EXPECT_EQ(ErrorCodeOf([&] { VIEW_set_canned(sheet, true); }), VIEW_ERR_NOT_A_VIEW);
  Kora::Annot::Mirror::SetMirrored(sheet, true);
  EXPECT_TRUE(Kora::Annot::Mirror::IsMirrored(sheet));
  EXPECT_FALSE(Kora::Annot::Mirror::IsMirrored(v1));
  // The facts are the view's own: undone with the step that changed them.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "view facts");
  VIEW_set_canned(v1, false);
  Kora::Display::View::SetMirroredModelView(v1, true);
  EXPECT_FALSE(VIEW_is_canned(v1));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(VIEW_is_canned(v1));
  EXPECT_TRUE(Kora::Display::View::IsProtected(v1));
  EXPECT_FALSE(Kora::Display::View::IsMirroredModelView(v1));
}

TEST_F(ObjectNaming, NavigatorDataAndChangedObjects) {
  Kora::MNT_navigation_data* data = MNT_ask_navigation_data(part_);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(MNT_ask_navigation_data(part_), data);
  EXPECT_EQ(MNT_ask_navigation_data(NULL_TAG), nullptr);
  const tag_t a = NewEntity();
  PN_clear_updated_objects();
  data->AddObject(a);
  data->AddObject(a);
  EXPECT_TRUE(data->RefersTo(a));
  EXPECT_EQ(PN_ask_updated_objects(), std::vector<tag_t>{a});
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "navigator");
  data->RemoveObject(a);
  EXPECT_FALSE(data->RefersTo(a));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(data->RefersTo(a));
  OM_delete_object_of_tag(a);
  EXPECT_TRUE(data->GetObjects().empty());

  UPDATE_clear_logs();
  UPDATE_log_object_changed(part_, 0x40000);
  UPDATE_log_object_changed(part_, 0x1);
  ASSERT_EQ(UPDATE_ask_objects_changed().size(), 1u);
  EXPECT_EQ(UPDATE_ask_objects_changed()[0].second, 0x40001u);
  UPDATE_clear_logs();
  EXPECT_TRUE(UPDATE_ask_objects_changed().empty());
}

}  // namespace
}  // namespace records_test
