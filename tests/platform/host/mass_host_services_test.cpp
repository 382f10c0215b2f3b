// Host services mass properties call besides records, attributes, expressions and units: dialogs
// answered from a queue and recorded, the status area and abort flag, customer defaults (lists,
// quoted values, the assembly record), the notification reasons, occurrence parts and occurrence
// facts, reference-set names, arrangements and configurations, promotions and the weight table.
#include <kora/callback.h>
#include <kora/confg.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/listwin.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/occ_shadow.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/ui_status.h>
#include <kora/view_bodies.h>
#include <kora/weight.h>

#include <cstdio>
#include <cstdlib>

#include "mass_host_support.h"

namespace masstest {
namespace {

// Empties the dialog queue, the dialog record and the abort flag before each test, because these
// live outside the fixture object. An answer left over from one test would otherwise be taken by
// the first dialog of the next, and old entries would upset the checks on the number and index of
// shown dialogs.
class MassHostServices : public MassHostFixture {
 protected:
  void SetUp() override {
    MassHostFixture::SetUp();
    MT_clear_dialog_answers();
    MT_clear_shown_dialogs();
    ABORT_clear_abort();
  }
};

TEST_F(MassHostServices, DialogsAreAnsweredFromTheQueueAndRecorded) {
  // One answer is queued for five dialogs: the first takes the 2, and the other four fall back to
  // their defaults.
  MT_queue_dialog_answer(2);
  EXPECT_EQ(MT_user_controlled_message("MassProp_Part_BodyIsSelfIntersection", 1, "Self-Intersection Warning",
                                       "The part 'p' contains a self-intersecting body"),
            2);
  // With the queue empty each dialog gives its default answer.
  EXPECT_EQ(MT_user_controlled_message("MassProp_Part_BodyIsSelfIntersection", 1, "Self-Intersection Warning", "again"),
            MT_ANSWER_PROCEED);
  EXPECT_EQ(mtInformationDialog("Invalid Part Warning", "The part 'x' cannot be computed", 1), MT_ANSWER_OK);
  EXPECT_EQ(mtWarningDialog("Cannot Create Expression", "Unable to create or change expression: m ", true),
            MT_ANSWER_OK);
  EXPECT_EQ(mtQuestionDialog("Q", "Go on?", {"Yes", "No"}), 1);
  const auto& shown = MT_ask_shown_dialogs();
  // Stops the test before the indexing below if a dialog is missing. Entries stand in the order
  // shown, so shown[0] holds the queued answer 2 and shown[1] the default for the same dialog id.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].kind, MT_DIALOG_USER_CONTROLLED);
  EXPECT_EQ(shown[0].id, "MassProp_Part_BodyIsSelfIntersection");
  EXPECT_EQ(shown[0].answer, 2);
  EXPECT_EQ(shown[1].answer, MT_ANSWER_PROCEED);
  EXPECT_EQ(shown[2].kind, MT_DIALOG_INFORMATION);
  EXPECT_EQ(shown[2].title, "Invalid Part Warning");
  EXPECT_EQ(shown[3].message, "Unable to create or change expression: m ");
  EXPECT_EQ(shown[4].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(MT_ask_queued_answer_count(), 0);
}

TEST_F(MassHostServices, StatusTextsAndTheAbortFlag) {
  // Clears the history first, since the comparison below is with the complete list. Both ways of
  // writing a text add to the history, while UI_ask_status gives just the latest one.
  UI_clear_status_history();
  mtStatusAreaImmediate("Calculating 1/2");
  mtStatusArea("Mass properties calculation completed");
  EXPECT_EQ(UI_ask_status(), "Mass properties calculation completed");
  EXPECT_EQ(UI_ask_status_history(),
            (std::vector<std::string>{"Calculating 1/2", "Mass properties calculation completed"}));

  EXPECT_FALSE(ABORT_ask_flag_status());
  // Without a request the check does nothing. After a request it raises and drops the flag in one
  // go, so a second check would pass.
  EXPECT_NO_THROW(ABORT_abort_if_pending());
  ABORT_request_abort();
  EXPECT_TRUE(ABORT_ask_flag_status());
  OM_EXPECT_CODE(ABORT_abort_if_pending(), ABORT_ERR_ABORTED);
  EXPECT_FALSE(ABORT_ask_flag_status()) << "a pending abort is taken once";
  ABORT_request_abort();
  // Clearing withdraws a request without raising, unlike ABORT_abort_if_pending.
  ABORT_clear_abort();
  EXPECT_FALSE(ABORT_ask_flag_status());
}

TEST_F(MassHostServices, CustomerDefaultsOfTheMassPropertiesComeFromTheSiteFile) {
  const std::string path = (dir_ / "defaults.txt").string();
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The lines cover the reading rules tested below: blanks inside and outside quotes, a number, a
  // switch, and a list with padded names and an empty entry.
  std::fputs(
      "QV_CenterOfMassPartAttributeTitleAlias=\"  COM  \"\n"
      "QV_MassPartAttributeTitleAlias=  MASS  \n"
      "QV_CreateMassPartAttribute=1\n"
      "QV_MassAttributeUnitsAreaUnit=7\n"
      "QV_MassReferenceSets= Model ; lightweight;; Entire Part \n"
      "Assemblies_GenerateWeightData=1\n",
      f);
  std::fclose(f);
  // The variable has to be set before the reload, which is what picks up the file's values.
  setenv("QK_CUSTOMER_DEFAULTS", path.c_str(), 1);
  PMAN_reload();
  // Sets the built-in value to the opposite of the file's 1, and does so after the reload. The
  // later call still must not win.
  PMAN_set_builtin("QV_CreateMassPartAttribute", "0");

  std::string text;
  // The return code says whether the default was found, 0 meaning yes; the value itself comes
  // through the pointer.
  EXPECT_EQ(PMAN_get_string("QV_CenterOfMassPartAttributeTitleAlias", &text), 0);
  EXPECT_EQ(text, "  COM  ") << "a quoted value keeps its blanks";
  EXPECT_EQ(PMAN_get_string("QV_MassPartAttributeTitleAlias", &text), 0);
  // Without quotes the surrounding blanks go: "  MASS  " is read as "MASS".
  EXPECT_EQ(text, "MASS");
  bool on = false;
  EXPECT_EQ(PMAN_ask_logical("QV_CreateMassPartAttribute", &on), 0);
  EXPECT_TRUE(on) << "the site file wins over the built-in value";
  int unit = 0;
  EXPECT_EQ(PMAN_ask_int("QV_MassAttributeUnitsAreaUnit", &unit), 0);
  EXPECT_EQ(unit, 7);
  EXPECT_EQ(PMAN_ask_logical("QV_CreateVolumePartAttribute", &on), PMAN_NOT_FOUND)
      << "no built-in value where none is stated";

  int count = 0;
  char** names = nullptr;
  // The text is split at semicolons, each piece is trimmed and empty ones are dropped. " Model ;
  // lightweight;; Entire Part " has four pieces and yields three names; the blank inside "Entire
  // Part" stays.
  ASSERT_EQ(PMAN_ask_string_list("QV_MassReferenceSets", &count, &names), 0);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(names[0], "Model");
  EXPECT_STREQ(names[1], "lightweight");
  EXPECT_STREQ(names[2], "Entire Part");
  // The caller owns both the strings and the array. The strings go first, because their pointers
  // are read from the array.
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  // Count is still 3 and names still points to the freed array here. A list that is not found must
  // reset them to 0 and null, or a caller's clean-up loop would free the strings again.
  EXPECT_EQ(PMAN_ask_string_list("QV_NoSuchList", &count, &names), PMAN_NOT_FOUND);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);

  CD_assembly_values_s values;
  cdUIgetAssemblyCDvalues(&values);
  EXPECT_EQ(values.generate_weight_data, 1);

  // Unsets the variable before reloading; the other way round the file would be read once more and
  // generate_weight_data would stay 1.
  unsetenv("QK_CUSTOMER_DEFAULTS");
  PMAN_reload();
  cdUIgetAssemblyCDvalues(&values);
  EXPECT_EQ(values.generate_weight_data, 0);
}

// Shared by the tests that register NoteRaise, so each clears it before it starts recording.
std::vector<std::pair<int, tag_t>> g_raised;
// Reads the data as the address of a tag and stores the tag's value, since the address may be that
// of a caller's local variable. It can be registered just for reasons raised with a non-null tag
// address.
void NoteRaise(int reason, const void* data, void*) { g_raised.emplace_back(reason, *static_cast<const tag_t*>(data)); }

TEST_F(MassHostServices, ReasonsCreatedByTextAreRaisedWithTheAddressOfATag) {
  const int updated = CALLBACK_add_reason("QKII: mass pr cache updated");
  EXPECT_EQ(CALLBACK_add_reason("QKII: mass pr cache updated"), updated) << "one reason per text";
  EXPECT_EQ(CALLBACK_ask_reason_number("QKII: mass pr cache updated"), updated);
  // Pairs each reason constant with its text. A client that knows just the text must find the same
  // number that the constant holds, or its callback would wait on a reason nobody raises.
  const std::pair<int, const char*> host_reasons[] = {
      {OCC_set_occ_quantity_reason, "OCC: set occurrence quantity"},
      {OCC_suppress_comp_reason, "OCC: suppress component"},
      {OCC_unsuppress_comp_reason, "OCC: unsuppress component"},
      {OCC_suppress_part_occ_reason, "OCC: suppress part occurrence"},
      {OCC_unsuppress_part_occ_reason, "OCC: unsuppress part occurrence"},
      {OCC_post_delete_comp_reason, "OCC: post delete component"},
      {PART_open_complete_reason, "PART: open complete"},
      {PART_open_as_part_reason, "PART: open as part"},
  };
  for (const auto& [number, text] : host_reasons) EXPECT_EQ(CALLBACK_ask_reason_number(text), number) << text;

  g_raised.clear();
  const auto a = CALLBACK_add_function(updated, NoteRaise, nullptr);
  // The 42 names no real object; it only has to arrive unchanged, so that the record reads
  // {updated, 42}.
  tag_t occurrence = 42;
  CALLBACK_call_list(updated, &occurrence);
  // Removal goes by the handle returned on registration. Left in place, the callback would keep
  // adding to g_raised in later tests.
  CALLBACK_remove_function(a);
  EXPECT_EQ(g_raised, (std::vector<std::pair<int, tag_t>>{{updated, 42}}));
}

TEST_F(MassHostServices, OccurrencePartsAndWhatOccurrencesTakeValuesFrom) {
  tag_t assembly = NULL_TAG;
  tag_t child = NULL_TAG;
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &child);
  EXPECT_EQ(PART_ask_occ_part_of_part(child), child);
  EXPECT_EQ(OCC_ask_part_of_occ_part_tol(child), child);
  // The _tol form answers the null tag for an occurrence, where OCC_ask_part_of_occ_part below
  // raises PART_ERR_NOT_A_PART for the same argument.
  EXPECT_EQ(OCC_ask_part_of_occ_part_tol(occurrence), NULL_TAG);
  EXPECT_TRUE(OCC_is_occ_part(child));
  EXPECT_FALSE(OCC_is_occ_part(occurrence)) << "a part occurrence is no occurrence part";
  EXPECT_FALSE(OCC_is_occ_part(NULL_TAG));
  OM_EXPECT_CODE(OCC_ask_part_of_occ_part(occurrence), PART_ERR_NOT_A_PART);
  EXPECT_EQ(OCC_ask_root_of_occ_part(assembly), OCC_ask_root_part_occ(assembly));
  EXPECT_EQ(OCC_ask_root_of_occ_part_dont_load(NULL_TAG), NULL_TAG);
  const std::vector<tag_t> occs = OCC_ask_part_occs_of_occ_part(child);
  // The size is asserted because both entries are indexed next, and the order is part of the
  // check.
  ASSERT_EQ(occs.size(), 2u) << "its own root occurrence, then the one in the assembly";
  EXPECT_EQ(occs[0], OCC_ask_root_part_occ(child));
  EXPECT_EQ(occs[1], occurrence);
  const tag_t component = OCC_ask_component_of_part_occ(occurrence);
  EXPECT_EQ(OCC_ask_part_occs_of_instance_in_part(component, assembly), std::vector<tag_t>{occurrence});
  // The next query takes a component but no assembly, so the assembly holding the occurrence is
  // made the display part first. The query before it names its assembly and does not need this.
  CONTEXT_set_display_part(assembly);
  EXPECT_EQ(OCC_ask_part_occ_of_instance_tol(component), occurrence);
  // A part is no component, and this tolerant query answers the null tag for it.
  EXPECT_EQ(OCC_ask_part_occ_of_instance_tol(child), NULL_TAG);

  EXPECT_EQ(OCC_ask_part_attr_of_part_occ(occurrence), PART_ask_part_attribute(child));
  // The assembly keeps a part reference of its component's part, which the occurrence refers to.
  const std::vector<tag_t> refs = OCC_ask_part_refs_of_occ_part(child);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(occurrence), refs[0]);
  EXPECT_EQ(PART_ask_part_of_object(refs[0]), assembly);
  // The assembly's root occurrence has no part reference, so a caller walking up the tree must
  // expect the null tag there.
  EXPECT_EQ(OCC_ask_part_ref_of_part_occ(OCC_ask_root_part_occ(assembly)), NULL_TAG);
  EXPECT_TRUE(OCC_is_part_of_part_occ_loaded(occurrence));

  double ps[16];
  double qg[16];
  // Each call fills 16 doubles. For this occurrence the two transforms must agree exactly, not
  // just within a tolerance.
  OCC_ask_ps_xform_of_part_occ(occurrence, ps);
  OCC_ask_qg_xform_of_part_occ(occurrence, qg);
  EXPECT_TRUE(std::equal(ps, ps + 16, qg));

  const tag_t shadow_part = OCC_create_shadow_part(assembly);
  // Maps a real occurrence to its shadow within the shadow part; OCC_ask_real_part_occ leads back
  // to the same occurrence.
  const tag_t shadow = OCC_ask_shadow_occurrence(shadow_part, occurrence);
  EXPECT_TRUE(OCC_is_shadow_part_occ(shadow));
  EXPECT_FALSE(OCC_is_shadow_part_occ(occurrence));
  EXPECT_EQ(OCC_ask_real_part_occ(shadow), occurrence);
  // A shadow occurrence is an occurrence to both prototype queries.
  EXPECT_TRUE(OCC_is_occurrence(shadow));
  EXPECT_EQ(OCC_ask_prototype_of_occ(shadow), child);
}

TEST_F(MassHostServices, QuantitiesAndOccurrenceFacts) {
  tag_t assembly = NULL_TAG;
  tag_t child = NULL_TAG;
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &child);
  // A null count object stands for a quantity of one, so callers have to test the pointer before
  // they call AskCount.
  EXPECT_EQ(OCC_ask_component_count_of_occ(occurrence), nullptr) << "counts once without a count object";
  g_raised.clear();
  const auto registered = CALLBACK_add_function(OCC_set_occ_quantity_reason, NoteRaise, nullptr);
  OCC_set_occ_quantity(occurrence, 3);
  // Removed before the refused calls and the undo below, so the record holds the one raise from
  // setting the quantity to 3.
  CALLBACK_remove_function(registered);
  ASSERT_NE(OCC_ask_component_count_of_occ(occurrence), nullptr);
  EXPECT_EQ(OCC_ask_component_count_of_occ(occurrence)->AskCount(), 3);
  EXPECT_EQ(g_raised, (std::vector<std::pair<int, tag_t>>{{OCC_set_occ_quantity_reason, occurrence}}));
  // Negative quantities are refused, but 0 is a valid quantity and is set further down.
  OM_EXPECT_CODE(OCC_set_occ_quantity(occurrence, -1), OM_ERR_BAD_ARGUMENT);
  OM_EXPECT_CODE(OCC_set_occ_quantity(child, 2), ASSY_ERR_NOT_OCCURRENCE);

  EXPECT_FALSE(Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(occurrence));
  OCC_set_excluded_from_spatial_search(occurrence, true);
  EXPECT_TRUE(Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(occurrence));

  // A non-geometric parent makes its children non-geometric.
  const tag_t grandchild_part = PART_create("mass_grandchild", PART_UNITS_MM);
  // The component goes into the child part after the assembly was built, and still appears as a
  // child of the existing occurrence there.
  ASSY_create_component(child, grandchild_part, "G1", nullptr, "");
  const tag_t grandchild = OCC_ask_children_of_part_occ(occurrence).at(0);
  EXPECT_FALSE(Kora::OCC_part_occurrence::IsPartOccOrParentNonGeometric(grandchild));
  // The mark is set on the parent alone; the grandchild answers true because the query looks at
  // its parents too.
  OCC_set_non_geometric(occurrence, true);
  EXPECT_TRUE(Kora::OCC_part_occurrence::IsPartOccOrParentNonGeometric(grandchild));
  EXPECT_FALSE(QKMGR_is_reference_only_in_qk(grandchild));
  QKMGR_set_reference_only_in_qk(grandchild, true);
  EXPECT_TRUE(QKMGR_is_reference_only_in_qk(grandchild));

  // The facts are undone with their occurrence's other changes.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "facts");
  OCC_set_occ_quantity(occurrence, 0);
  OCC_set_excluded_from_spatial_search(occurrence, false);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(OCC_ask_component_count_of_occ(occurrence)->AskCount(), 3);
  EXPECT_TRUE(Kora::OCC_part_occurrence::IsExcludedFromSpatialSearch(occurrence));
}

TEST_F(MassHostServices, ReferenceSetNames) {
  const tag_t mass = OCC_create_ref_set(part_, "MASS");
  EXPECT_EQ(ASSY_find_ref_from_name(part_, "MASS"), mass);
  // Names are compared with their case: "mass" does not find "MASS". The null part gives the null
  // tag instead of an error.
  EXPECT_EQ(ASSY_find_ref_from_name(part_, "mass"), NULL_TAG);
  EXPECT_EQ(ASSY_find_ref_from_name(NULL_TAG, "MASS"), NULL_TAG);
  EXPECT_EQ(ASSY_get_name_of_ref_set(mass).str(), "MASS");
  EXPECT_TRUE(OCC_is_ref_set_loaded(mass));
  // A part is no reference set, so the answer is false and nothing is raised.
  EXPECT_FALSE(OCC_is_ref_set_loaded(part_));
  // The empty set is every part's: found by its name, loaded, with no members, and the same set again.
  const tag_t empty = ASSY_find_ref_from_name(part_, "Empty");
  ASSERT_NE(empty, NULL_TAG);
  EXPECT_TRUE(OCC_is_ref_set_loaded(empty));
  EXPECT_TRUE(OCC_ask_ref_set_members(empty).empty());
  EXPECT_EQ(ASSY_find_ref_from_name(part_, "Empty"), empty);
  struct Case {
    const char* name;
    bool legacy;
    bool entire;
    bool empty;
  };
  // The legacy flag matters just for "ENTIRE_PART", which counts as the entire part when the flag
  // is true and as an ordinary name when it is false. The query for the empty set takes no such
  // flag and accepts "EMPTY" as well as "Empty". A null name is neither.
  const Case cases[] = {{"Entire Part", false, true, false},  {"ENTIRE PART", false, true, false},
                        {"ENTIRE_PART", false, false, false}, {"ENTIRE_PART", true, true, false},
                        {"Empty", false, false, true},        {"EMPTY", true, false, true},
                        {"MODEL", true, false, false},        {nullptr, true, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(REFSET_is_name_entire_part_refset_name(c.name, c.legacy), c.entire) << (c.name ? c.name : "null");
    EXPECT_EQ(REFSET_is_name_empty_refset_name(c.name), c.empty) << (c.name ? c.name : "null");
  }
}

std::vector<CONFG_change_s> g_changes;
// Copies the whole change, because the test looks at it after the notifying call has returned.
void NoteChange(const CONFG_change_s* change, void*) { g_changes.push_back(*change); }

TEST_F(MassHostServices, ArrangementsConfigurationsAndTheirChanges) {
  tag_t assembly = NULL_TAG;
  tag_t sub = NULL_TAG;
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &sub);
  EXPECT_EQ(CONFG_ask_number_of_arrangements(occurrence), 0);
  Kora::UString name;
  // Without arrangements in the part, the occurrence answers the null tag.
  EXPECT_EQ(CONFG_ask_arrangement_info_of_partocc(occurrence, &name), NULL_TAG);
  const tag_t open = CONFG_create_arrangement(sub, "Open");
  const tag_t closed = CONFG_create_arrangement(sub, "Closed");
  OM_EXPECT_CODE(CONFG_create_arrangement(sub, "Open"), CONFG_ERR_BAD_NAME);
  // Until an arrangement is chosen on the occurrence itself, it follows the active one of its
  // part, so the query gives Closed.
  CONFG_set_active_arrangement(sub, closed);
  EXPECT_EQ(CONFG_ask_number_of_arrangements(occurrence), 2);
  EXPECT_EQ(CONFG_ask_arrangement_info_of_partocc(occurrence, &name), closed);
  EXPECT_EQ(name.str(), "Closed");
  // A choice made on the occurrence wins over the part's active arrangement: Closed stays active
  // in the part, yet the occurrence now gives Open.
  CONFG_set_arrangement_of_partocc(occurrence, open);
  EXPECT_EQ(CONFG_ask_arrangement_info_of_partocc(occurrence, &name), open);
  EXPECT_EQ(name.str(), "Open");
  // The assembly is a part and not an arrangement, so it is refused.
  OM_EXPECT_CODE(CONFG_set_arrangement_of_partocc(occurrence, assembly), CONFG_ERR_BAD_OBJECT);

  g_changes.clear();
  // Registered before the configuration is created. Creating it reports nothing, so the two
  // recorded changes are the activation and the context notice.
  const int id = CONFG_add_change_config_cb(NoteChange, nullptr);
  const tag_t config = CONFG_create_configuration(assembly, "Production");
  EXPECT_EQ(CONFG_ask_active_configuration(assembly), NULL_TAG);
  CONFG_set_active_configuration(assembly, config);
  EXPECT_EQ(CONFG_ask_active_configuration(assembly), config);
  EXPECT_EQ(CONFG_ask_configuration_name(config).str(), "Production");
  CONFG_notify_context_change(assembly);
  CONFG_remove_change_config_cb(id);
  // Runs after the callback is gone, so going back to no active configuration adds no third entry.
  CONFG_set_active_configuration(assembly, NULL_TAG);
  ASSERT_EQ(g_changes.size(), 2u);
  EXPECT_EQ(g_changes[0].configuration, config);
  // A change carries a key instead of the occurrences themselves; key and configuration together
  // lead to the occurrences it touched.
  EXPECT_EQ(CONFG_ask_changed_part_occs(config, g_changes[0].key), std::vector<tag_t>{occurrence});
  // A context notice names no configuration and identifies the assembly through assembly_context.
  EXPECT_EQ(g_changes[1].configuration, NULL_TAG);
  EXPECT_EQ(g_changes[1].assembly_context, assembly);
}

TEST_F(MassHostServices, PromotionsInASessionAndInAPart) {
  tag_t assembly = NULL_TAG;
  tag_t child = NULL_TAG;
  MakeAssemblyOccurrence(&assembly, &child);
  Widget* base = NewWidget();
  OM_set_owning_part(base, child);
  Widget* promotion = NewWidget();
  OM_set_owning_part(promotion, assembly);
  // Other promotions may exist in the session already, so the last check compares with this answer
  // and not with false.
  const bool before = PROM_any_promotions_in_session();
  PROM_make_promotion(promotion->GetTag(), base->GetTag());
  EXPECT_TRUE(PROM_any_promotions_in_session());
  // The promotion is listed under the part that owns it, the assembly. The child owns the base
  // body and lists nothing.
  EXPECT_EQ(PROM_ask_prom_solids_in_part(assembly), std::vector<tag_t>{promotion->GetTag()});
  EXPECT_TRUE(PROM_ask_prom_solids_in_part(child).empty());
  EXPECT_EQ(PROM_ask_base_of_pto(promotion->GetTag()), base->GetTag());
  // Deleting the promotion takes it off the part's list and out of the session's answer; the base
  // body is left alone.
  OM_delete_object(promotion);
  EXPECT_TRUE(PROM_ask_prom_solids_in_part(assembly).empty());
  EXPECT_EQ(PROM_any_promotions_in_session(), before);
}

TEST_F(MassHostServices, ComponentSetsHoldComponentsAndTheirOccurrences) {
  tag_t assembly = NULL_TAG;
  tag_t sub = NULL_TAG;
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &sub);
  const tag_t leaf_part = PART_create("cset_leaf", PART_UNITS_MM);
  ASSY_create_component(sub, leaf_part, "L1", nullptr, "");
  const tag_t leaf = OCC_ask_children_of_part_occ(occurrence).at(0);
  // Places the same leaf part a second time, directly in the assembly. Membership must follow the
  // occurrence tree and not the part: the leaf under the sub-assembly is in the set, this one is
  // not.
  const tag_t other_component = ASSY_create_component(assembly, leaf_part, "L2", nullptr, "");
  const tag_t other = OCC_ask_part_occs_of_instance_in_part(other_component, assembly).at(0);

  const tag_t set = CSET_create(assembly, "Structure");
  EXPECT_EQ(RM_ask_entity_type(set), CSET_ENTITY_TYPE);
  EXPECT_EQ(CSET_ask_tag_of_name(assembly, "Structure"), set);
  EXPECT_EQ(CSET_ask_tag_of_name(assembly, "structure"), NULL_TAG);
  OM_EXPECT_CODE(CSET_create(assembly, "Structure"), CSET_ERR_BAD_NAME);
  CSET_add_member(set, OCC_ask_component_of_part_occ(occurrence));
  // The leaf's component sits in the sub-assembly's part, not in the assembly that holds the set,
  // so it cannot be added itself. Its occurrence still counts as a member through its parent.
  OM_EXPECT_CODE(CSET_add_member(set, OCC_ask_component_of_part_occ(leaf)), CSET_ERR_BAD_MEMBER);
  EXPECT_TRUE(CSET_is_member_of_set(set, occurrence));
  EXPECT_TRUE(CSET_is_member_of_set(set, leaf)) << "a member's children are in the set";
  EXPECT_FALSE(CSET_is_member_of_set(set, other));
  // The update returns a running count, so the check is relative: the next call must give one
  // more.
  const int updates = CSET_update_cset(set);
  EXPECT_EQ(CSET_update_cset(set), updates + 1);
  ASSY_delete_component(OCC_ask_component_of_part_occ(occurrence));
  EXPECT_TRUE(CSET_ask_members(set).empty()) << "a deleted component leaves the set";
}

TEST_F(MassHostServices, BodyRolesOfViewsAndFlexibleComponents) {
  Widget* body = NewWidget();
  // Keeps the tag by itself, since the checks after the deletion can no longer go through the body
  // pointer.
  const tag_t b = body->GetTag();
  EXPECT_FALSE(VIEW_is_cut_body(b) || VIEW_is_tool_body(b) || VIEW_is_cut_solid(b) || FLEX_is_flexed_entity(b));
  // The role and the flexed mark are set separately, and being a tool body does not make it a cut
  // body.
  VIEW_set_body_role(b, VIEW_BODY_TOOL);
  FLEX_set_flexed_entity(b, true);
  EXPECT_TRUE(VIEW_is_tool_body(b));
  EXPECT_FALSE(VIEW_is_cut_body(b));
  EXPECT_TRUE(FLEX_is_flexed_entity(b));
  OM_delete_object(body);
  EXPECT_FALSE(VIEW_is_tool_body(b)) << "a deleted body has no role";
  EXPECT_FALSE(FLEX_is_flexed_entity(b));
}

TEST_F(MassHostServices, ListingLinesOfLimits) {
  LISTING_WINDOW_clear();
  // The listing writes "kg" after the number although no unit is passed, so the work part is put
  // in place before any line is written.
  CONTEXT_set_work_part_quiet(part_);
  // Label and text are joined as they are, which is why the label brings its own trailing blank.
  // The call for numbers adds " = " itself and prints 2.5 without trailing zeros.
  base_ListWin_OutputString("Part ", "bracket");
  base_ListWin_OutputReal("Minimum", 2.5, 3);
  base_ListWin_OutputString("Maximum ", "is not set");
  base_ListWin_OutputSep(0);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(),
            "Part bracket\nMinimum = 2.5 kg\nMaximum is not set\n" + std::string(72, '-') + "\n");
}

TEST_F(MassHostServices, TheWeightErrorTableIsRegisteredOnce) {
  // Returns how often it has been called. The test compares two calls, since the table may have
  // been set up earlier in the process; once it is registered, the code decodes to its text.
  const int calls = WEIGHT_init_error_table();
  EXPECT_EQ(WEIGHT_init_error_table(), calls + 1);
  EXPECT_EQ(ERROR_decode(WEIGHT_ERR_SUBSET_DISABLED), "Weight operations on a subset are disabled");
}

}  // namespace
}  // namespace masstest
