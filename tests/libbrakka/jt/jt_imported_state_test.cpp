// The imported and smart lightweight states of JT-derived parts, what a save keeps of them, the
// JT file information and the load-state tests built on them.
#include <facet/facet_topols.h>
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/om_attribute_ranges.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/qkmgr_jt.h>
#include <kora/rdebug.h>
#include <kora/refset_names.h>
#include <kora/rm_records.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <support/records_fixture.h>

#include "jt_fixture.h"

namespace jt_test {
namespace {

// Name of the feature toggle the tests switch between "On" and "Off" to choose how non-PMI
// wireframe is tracked.
constexpr const char* kPartialToggle = "Assemblies_JTSmartLightweightInPartialLW";

// With the partial-load toggle on, non-PMI wireframe is a state of its own, read from its
// attribute; with it off it always counts as imported (bit 32 comes with every initial state).
class StateTest : public JtTest {
 protected:
  // Each test starts with the toggle on. A test that needs the other behaviour switches it off
  // itself before it touches the part's state.
  void SetUp() override {
    JtTest::SetUp();
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState(kPartialToggle, "On");
  }
  // The last argument follows the update type: true for everything except PART_JT_UPDATE_NONE. A
  // test only picks the type and whether the file has a B-rep.
  void Details(int update_type, bool brep = false) {
    PART_foreign_jt_set_jt_details(part_, "state.jt", update_type, brep, update_type != PART_JT_UPDATE_NONE);
  }
  // The descriptor takes its type from the value, so the same title can be stored as a string in
  // one test and as an integer in another.
  void SetAttr(const char* title, const Kora::Attr::Attr& value) {
    Kora::Attr::SetUserAttribute(part_, Kora::Attr::Desc(Kora::UString(title), value.GetType()), value);
  }
  // Establishes the foreign data first, so this also works on a part that has none yet. It fills
  // only the contents cache and leaves the details alone.
  void SetContents(uint32_t flags) { Kora::Part::EstablishForeignData(part_)->SetJtFileContentsCache(flags); }
  // Fails the calling test when the part has no state, so a stored state of 0 is told apart from
  // no state at all. The returned number alone could not show the difference.
  uint32_t State() {
    uint32_t state = 0;
    EXPECT_TRUE(PART_foreign_jt_ask_imported_state(part_, &state));
    return state;
  }
};

// The state is built lazily. Asking whether precise data were imported creates it from the update
// type and the marker attributes, and later reads find the stored value.
TEST_F(StateTest, FirstTestCreatesTheStateFromDetailsAndAttributes) {
  struct Case {
    int update_type;
    bool pmi;
    bool ref_geometry;
    uint32_t state;
  };
  // Worked sums: precise gives 1 + 2 + 4 = 7, and PMI adds 8 for 15. Facets give 1 + 2 = 3, and
  // reference geometry adds 16 for 19. A plain file read is 1. The last row is 7 + 32 = 39,
  // because its toggle is off.
  const Case cases[] = {{PART_JT_UPDATE_PRECISE, true, false, 15}, {PART_JT_UPDATE_FACETS, false, true, 19},
                        {PART_JT_UPDATE_FILE_READ, false, false, 1}, {PART_JT_UPDATE_NONE, false, false, 0},
                        {PART_JT_UPDATE_PRECISE, false, false, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Must be set before the state is created, since the toggle decides whether bit 32 goes into
    // the initial state. The row expecting 39 is the only one run with it off.
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState(kPartialToggle, c.state == 39 ? "Off" : "On");
    // A new part for every row: a state left from the row before would be read back instead of
    // being created.
    part_ = PART_create(("state_" + std::to_string(c.state)).c_str(), PART_UNITS_MM);
    PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
    Details(c.update_type);
    if (c.pmi) SetAttr("QKII_JT_PMI_IMPORTED", Kora::Attr::Attr::MakeString(Kora::UString("1")));
    if (c.ref_geometry) SetAttr("QKII_JT_WIREFRAME_REF_GEOMETRY_IMPORTED", Kora::Attr::Attr::MakeInteger(1));
    // Asking does not create a state, and a null output is allowed when only its existence
    // matters.
    EXPECT_FALSE(PART_foreign_jt_ask_imported_state(part_, nullptr));
    // This call creates the state as a side effect, so it has to stand between the failed query
    // above and the read below. Bit 4 is the precise bit.
    EXPECT_EQ(PART_jt_has_precise_data_imported(part_), (c.state & 4) != 0);
    // For the row with update type none, this also shows that a state of 0 is stored and reported
    // as present.
    EXPECT_EQ(State(), c.state);
  }
}

// Adding bits first establishes the initial state and then joins the new ones, so what the details
// already say is not lost.
TEST_F(StateTest, AddingToAPartWithoutStateStartsFromTheInitialState) {
  Details(PART_JT_UPDATE_FACETS);
  // Both sources agree here: facets in the details mean 1 + 2, and the attribute holds the same 3
  // as text.
  SetAttr("QKII_JT_IMPORTED_STATE", Kora::Attr::Attr::MakeString(Kora::UString("3")));
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_PMI);
  EXPECT_EQ(State(), 3u | 8u);
  // The legacy form of the state goes whenever bits change.
  Kora::Attr::Attr legacy;
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(
      part_, Kora::Attr::Desc(Kora::UString("QKII_JT_IMPORTED_STATE"), Kora::Attr::String), &legacy));
  // Clearing takes a mask and leaves the other bits: 11 without 2 and 8 is 1, the file-read bit,
  // which maps back to the file-read update type.
  PART_foreign_jt_clear_imported_state(part_, PART_JT_STATE_FACETS | PART_JT_STATE_PMI);
  EXPECT_EQ(State(), 1u);
  EXPECT_EQ(PART_foreign_jt_update_type_of_imported_state(part_), PART_JT_UPDATE_FILE_READ);

  const tag_t other = PART_create("without_state", PART_UNITS_MM);
  // Clearing must not create a state on a part that has none. Otherwise the part would afterwards
  // look as if it had been examined.
  PART_foreign_jt_clear_imported_state(other, PART_JT_STATE_ALL);
  EXPECT_FALSE(PART_foreign_jt_ask_imported_state(other, nullptr));
  EXPECT_EQ(PART_foreign_jt_update_type_of_imported_state(other), PART_JT_UPDATE_NONE);
}

// State changes take part in undo. If they did not, undoing an import would remove its data while
// the part still claimed to have them.
TEST_F(StateTest, StateChangesAreUndone) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  // The mark comes after the first bits are added, so undo has to return to 3 and not to an empty
  // state.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "state");
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_PRECISE);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(State(), 3u);
  UNDO_QK_delete_all_marks();
}

// The imported state describes what is in the part and must survive the save. File contents and
// version describe the JT file and are dropped before writing.
TEST_F(StateTest, SaveKeepsTheImportedStateAndDropsTheFileInformation) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  Details(PART_JT_UPDATE_PRECISE, true);
  SetContents(PART_JT_CONTENTS_KERNEL_BREP);
  SetAttr("QKII_JT_FILE_VERSION", Kora::Attr::Attr::MakeString(Kora::UString("9|1")));
  // The details give 1 + 2 + 4. These two bits add 8 and 32, for 47 in all, which is what the
  // reopened part must report.
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_PMI | PART_JT_STATE_NONPMI_WIREFRAME);
  // A facet body with one triangle, so the facets bit of the state has real data behind it when
  // the file is opened again.
  const tag_t model = FACET_create_model_with_bbox(part_, "Modelvane", nullptr, 0, 0);
  const double corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const int vertices[3] = {FACET_ask_vertex_index(model, corners[0]), FACET_ask_vertex_index(model, corners[1]),
                           FACET_ask_vertex_index(model, corners[2])};
  FACET_topol_add_fct_with_hints(model, 3, vertices, nullptr, nullptr);
  // Both marks, stand-alone and JT-derived, are checked after reopening, so both have to be set
  // before the save.
  FACET_set_jt_derived_stand_alone(model, true);
  PART_mark_entity_as_jt_derived(model);
  // Called explicitly so the dropped file information can be checked on the part in the session,
  // before it is closed.
  PART_foreign_jt_prepare_for_save(part_);
  EXPECT_FALSE(PART_jt_has_file_contents(part_));
  EXPECT_FALSE(PART_jt_ask_file_version(part_, nullptr, nullptr));

  const std::string file = FileName("kept_state.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  // Closing first means the open below reads the file and does not find the part still in the
  // session.
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);
  uint32_t state = 0;
  // PMI and non-PMI wireframe were imported; a reopened part must not read them again.
  ASSERT_TRUE(PART_foreign_jt_ask_imported_state(reopened, &state));
  // Precise (7 with its file-read and facets bits), PMI and non-PMI wireframe; nothing was lost or
  // added on the way.
  EXPECT_EQ(state, 7u | 8u | 32u);
  EXPECT_TRUE(PART_is_jt_derived(reopened));
  EXPECT_TRUE(PART_jt_has_pmi_imported_state(reopened));
  // The facets the state counts are there too.
  const tag_t facets = RM_cycle_entities_by_type(reopened, FACET_ENTITY_TYPE);
  ASSERT_NE(facets, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_subtype(facets), 3);  // what callers that ask the subtype of a facet body look for
  EXPECT_EQ(FACET_ask_number_of_facets(facets), 1);
  EXPECT_TRUE(FACET_is_jt_derived_stand_alone(facets));
  EXPECT_TRUE(PART_is_entity_jt_derived(facets));
  double positions[9];
  ASSERT_EQ(FACET_ask_facet_vertices(facets, 0, 3, positions, nullptr), 3);
  // Index 3 is the x coordinate of the second vertex, the corner (1, 0, 0).
  EXPECT_DOUBLE_EQ(positions[3], 1.0);
}

// The state is derived from two counts: smart lightweight bodies and all bodies. None, all and
// some exclude each other, and "has" is true for both all and some.
TEST_F(StateTest, SmartLightweightStateFromCounts) {
  struct Case {
    int smart, bodies;
    bool any, all, some;
  };
  // Zero of zero counts as none, not as all, although the two numbers are equal. Two of two is
  // all, one of two is some.
  const Case cases[] = {{0, 0, false, false, false}, {2, 2, true, true, false}, {1, 2, true, false, true}};
  EXPECT_FALSE(PART_foreign_jt_has_jt_smart_lw(part_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smart * 10 + c.bodies);
    PART_foreign_jt_set_jt_smart_lw(part_, c.smart, c.bodies);
    EXPECT_EQ(PART_foreign_jt_has_jt_smart_lw(part_), c.any);
    EXPECT_EQ(PART_foreign_jt_has_all_jt_smart_lw(part_), c.all);
    EXPECT_EQ(PART_foreign_jt_has_some_jt_smart_lw(part_), c.some);
  }
  // The last row left one of two bodies smart, and "some" is stored as 2.
  EXPECT_EQ(Kora::Part::AskForeignData(part_)->GetJtSmartLWState(), 2u);
  EXPECT_EQ(records_test::ErrorCodeOf([] { PART_foreign_jt_set_jt_smart_lw(NULL_TAG, 1, 1); }), ERROR_CODE_INTERNAL);
  // The setter raises an error for a value outside the attribute's range; it neither clips nor
  // stores it.
  EXPECT_EQ(records_test::ErrorCodeOf([&] { Kora::Part::EstablishForeignData(part_)->SetJtSmartLWState(4); }),
            OM_ERR_ATTRIBUTE_OUT_OF_RANGE);
}

// With the toggle off the answer is a fixed yes and setting does nothing. With it on the answer
// comes from the stored bit.
TEST_F(StateTest, NonPmiWireframeFollowsItsToggle) {
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState(kPartialToggle, "Off");
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_jt_set_nonpmi_wireframe_imported(part_, 1);
  EXPECT_FALSE(PART_foreign_jt_ask_imported_state(part_, nullptr));  // the toggle is off: nothing set
  EXPECT_TRUE(PART_jt_has_nonpmi_wireframe_imported(part_));
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState(kPartialToggle, "On");
  // The same part now answers no, which proves that the earlier call with the toggle off left
  // nothing behind.
  EXPECT_FALSE(PART_jt_has_nonpmi_wireframe_imported(part_));
  PART_jt_set_nonpmi_wireframe_imported(part_, 1);
  EXPECT_TRUE(PART_jt_has_nonpmi_wireframe_imported(part_));
  EXPECT_EQ(State() & PART_JT_STATE_NONPMI_WIREFRAME, PART_JT_STATE_NONPMI_WIREFRAME);
}

// Each "is it imported" question is answered yes for an ordinary part, so callers do not start a
// JT load for it.
TEST_F(StateTest, PartsNotDerivedFromJtHaveNothingLeftToImport) {
  EXPECT_TRUE(PART_jt_has_facet_data_imported(part_));
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  EXPECT_TRUE(PART_jt_has_pmi_imported_state(part_));
  EXPECT_TRUE(PART_foreign_jt_is_brep_data_loaded(part_));
  EXPECT_TRUE(PART_is_jt_for_reference_set_imported(part_, NULL_TAG));
  // The questions above must not have created a state on a part that does not come from JT.
  EXPECT_FALSE(PART_foreign_jt_ask_imported_state(part_, nullptr));
}

// File read and facets satisfy a question about facets, but the entire part, asked for with a null
// reference set, still lacks its precise data.
TEST_F(StateTest, FacetsAndFileReadAloneLeaveTheEntirePartToLoad) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_TRUE(PART_jt_has_facet_data_imported(part_));
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));
  EXPECT_FALSE(PART_foreign_jt_is_brep_data_loaded(part_));
  EXPECT_FALSE(PART_is_jt_for_reference_set_imported(part_, NULL_TAG));
  const tag_t empty = ASSY_find_ref_from_name(part_, "Empty");
  // The empty reference set needs no data and so counts as imported at once. A failed lookup would
  // show up here, because a null tag gives false two lines earlier.
  EXPECT_TRUE(PART_is_jt_for_reference_set_imported(part_, empty));
}

// A part is fully loaded without its precise data while none are to be imported, and not once
// they are asked for.
TEST_F(StateTest, FullLoadAsksForPreciseDataOnlyWhenTheyAreToBeImported) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  // Everything except precise data: 63 - 4 = 59 if the mask holds just the six bits used in this
  // file.
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_ALL & ~PART_JT_STATE_PRECISE);
  EXPECT_TRUE(PART_jt_is_fully_loaded(part_));
  // The two questions differ: this one looks at whether the precise data are there, the one above
  // at whether anything is still to be imported.
  EXPECT_FALSE(PART_foreign_jt_is_brep_data_loaded(part_));
  // The override takes no part, so it reaches beyond this one. It returns the previous setting,
  // which is put back at the end.
  const bool previous = PART_jt_set_import_of_precise_data_override(true);
  EXPECT_FALSE(PART_jt_is_fully_loaded(part_));
  PART_jt_set_import_of_precise_data_override(previous);
}

// While data management defers the data import of its loads, PMI comes later: a part with
// everything else counts as entirely loaded, and one first made in the session as fully loaded.
TEST_F(StateTest, DeferredDataImportLeavesPmiOutOfTheEntirePart) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_ALL & ~PART_JT_STATE_PMI);
  // Setting and clearing the transient flag is how the test gives the part the look of one first
  // made in this session.
  PART_set_transient_object(part_, true);
  PART_set_transient_object(part_, false);
  RTENV_set_qkmanager_active(true);
  const bool was_enabled = RDEBUG__enabled;
  // The log line checked below is debug output, so tracing must be enabled and its flag set. The
  // old setting is kept to be restored.
  RDEBUG__enabled = true;
  RDEBUG_set_flag("JT_interop", 1);
  // Kind 0 means no deferral, and the missing PMI bit then counts as missing. Kinds 1 and 2 both
  // defer and both ignore it.
  for (const int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    QKMGR_set_deferred_data_import(kind);
    // Emptied on every pass, or the message from kind 1 would still be found when kind 2 is
    // checked.
    SYSLOG_clear();
    EXPECT_EQ(PART_foreign_jt_is_brep_data_loaded(part_), kind != 0);
    EXPECT_EQ(PART_jt_is_fully_loaded(part_), kind != 0);
    EXPECT_EQ(SYSLOG_ask_contents().find("JT_interop: Deferred data import active, hence PMI imported state is "
                                         "ignored when checking for load status\n") != std::string::npos,
              kind != 0);
  }
  // Only the integration's own loads defer.
  RTENV_set_qkmanager_active(false);
  // Deferral kind 2 is still set from the last pass, so the change back to false comes from the
  // inactive integration alone.
  EXPECT_FALSE(PART_foreign_jt_is_brep_data_loaded(part_));
  RDEBUG_clear_all();
  RDEBUG__enabled = was_enabled;
  QKMGR_forget_jt_datasets();
}

TEST_F(StateTest, FileInformationAnswersFromTheCacheElseFromTheDetails) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  Details(PART_JT_UPDATE_FACETS, true);
  // Both start with the opposite of the expected answer, so the checks fail if the function leaves
  // an output unwritten.
  bool jt_brep = false, kernel_brep = true;
  EXPECT_TRUE(PART_jt_file_has_brep(part_));
  EXPECT_TRUE(PART_jt_ask_brep_kinds(part_, &jt_brep, &kernel_brep));
  EXPECT_TRUE(jt_brep);
  EXPECT_FALSE(kernel_brep);
  EXPECT_FALSE(PART_jt_facets_may_stay_with_brep(part_));  // no cache yet

  struct Case {
    uint32_t contents;
    const char* version;  // null: none
    bool may_stay;
  };
  // Facets may stay beside a kernel B-rep from version 9 on, not at 8|3 and not when the version
  // is unknown. A JT B-rep in the file rules it out even at 9|0. With no B-rep at all the version
  // does not matter.
  const Case cases[] = {{PART_JT_CONTENTS_KERNEL_BREP, "8|3", false}, {PART_JT_CONTENTS_KERNEL_BREP, "9|0", true},
                        {PART_JT_CONTENTS_KERNEL_BREP, nullptr, false},
                        {PART_JT_CONTENTS_KERNEL_BREP | PART_JT_CONTENTS_JT_BREP, "9|0", false},
                        {0, nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    SetContents(c.contents);
    // Removes the version of the row before; a row with a null version needs the attribute to be
    // absent.
    Kora::Attr::RemoveUserAttribute(part_, Kora::Attr::Desc(Kora::UString("QKII_JT_FILE_VERSION"), Kora::Attr::String));
    if (c.version) SetAttr("QKII_JT_FILE_VERSION", Kora::Attr::Attr::MakeString(Kora::UString(c.version)));
    EXPECT_EQ(PART_jt_facets_may_stay_with_brep(part_), c.may_stay);
  }
  // A version of one number is read as far as it goes and logged.
  SYSLOG_clear();
  SetAttr("QKII_JT_FILE_VERSION", Kora::Attr::Attr::MakeString(Kora::UString("9")));
  // Minor starts at 7 to show that a missing second number is reported as 0 and does not leave the
  // caller's value in place.
  int major = 0, minor = 7;
  EXPECT_TRUE(PART_jt_ask_file_version(part_, &major, &minor));
  EXPECT_EQ(major, 9);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(SYSLOG_ask_contents(), "Corrupted QKII_JT_FILE_VERSION (9) encountered, match 1\n");
}

TEST_F(StateTest, FileInformationOfPartsNotFromJtHasFixedAnswers) {
  // The cache is filled on purpose. On a JT-derived part these contents would give the opposite
  // answers: reference sets present, and facets not allowed to stay because no version is known.
  SetContents(PART_JT_CONTENTS_REFSETS | PART_JT_CONTENTS_KERNEL_BREP);
  const int assertions = ERROR_ask_reported_assertions();
  EXPECT_FALSE(PART_has_jt_refsets(part_));
  EXPECT_TRUE(PART_jt_facets_may_stay_with_brep(part_));
  // One assertion for each of the two questions. They are reported and logged, and the functions
  // still return their fixed answers.
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 2);
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Function only makes sense for JT derived files"), 2);
}

TEST_F(StateTest, RemovingFileInformationTakesTheLegacyContentsAttributeOfAnyType) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  SetContents(PART_JT_CONTENTS_JT_BREP);
  SetAttr("QKII_JT_FILE_VERSION", Kora::Attr::Attr::MakeString(Kora::UString("9|1")));
  // Stored as an integer, so a removal that looked only for a string attribute would miss it.
  SetAttr("QKII_JT_FILE_CONTENTS", Kora::Attr::Attr::MakeInteger(3));
  // A null tag is accepted and does nothing.
  PART_jt_remove_file_information(NULL_TAG);
  PART_jt_remove_file_information(part_);
  Kora::Attr::Attr value;
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(
      part_, Kora::Attr::Desc(Kora::UString("QKII_JT_FILE_CONTENTS"), Kora::Attr::AnyType), &value));
  EXPECT_FALSE(PART_jt_has_file_contents(part_));
  EXPECT_FALSE(PART_jt_ask_file_version(part_, nullptr, nullptr));
  // Taking the information away must not leave the part marked as transiently modified.
  EXPECT_FALSE(PART_ask_transient_modification(part_));
}

// Without the file's contents the kind of its B-rep is a guess, which checking says when the file is there.
TEST_F(StateTest, BrepKindOfAFileNotYetReadIsAssumedAndSaidSo) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  // The file has to exist on disk, because the message is given only when it is there.
  const std::string jt = WriteJt("kind.jt", "");
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_FACETS, true, true);
  SYSLOG_clear();
  bool jt_brep = false, kernel_brep = true;
  EXPECT_TRUE(PART_jt_ask_brep_kinds(part_, &jt_brep, &kernel_brep));
  EXPECT_TRUE(jt_brep);
  EXPECT_FALSE(kernel_brep);
  EXPECT_EQ(SYSLOG_ask_contents(), "Asked to check for brep type in JT file " + jt +
                                       " but type information not retrieved yet - assuming JT brep\n");
  // With checking turned off the same assumption is made silently. Null outputs are allowed too.
  MACH__checking_level = 0;
  SYSLOG_clear();
  EXPECT_TRUE(PART_jt_ask_brep_kinds(part_, nullptr, nullptr));
  EXPECT_EQ(SYSLOG_ask_contents(), "");
}

TEST_F(StateTest, JtReferenceSetsFollowTheCacheUnlessDisabled) {
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  SetContents(PART_JT_CONTENTS_REFSETS);
  EXPECT_TRUE(PART_has_jt_refsets(part_));
  // The variable is read again on each call, so it takes effect on a part whose cache was already
  // consulted.
  setenv("QKII_JT_READ_REFSETS", "0", 1);
  EXPECT_FALSE(PART_has_jt_refsets(part_));
}

}  // namespace
}  // namespace jt_test
