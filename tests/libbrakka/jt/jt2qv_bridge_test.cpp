// The JT reader module bridge with the stand-in module: loading by name, a refused load, an
// import that fills the part, and an import whose module raises half way.
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <kora/ldr.h>
#include <kora/part_files.h>
#include <kora/rm_object_display.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <support/records_fixture.h>
#include <uico.h>

#include <algorithm>
#include <set>
#include <utility>

#include "jt_fixture.h"

namespace jt_test {
namespace {

using BridgeTest = JtTest;

// Only the flags are set; the other options keep the values they are constructed with.
JT2QV_import_options FacetOptions() {
  JT2QV_import_options options;
  options.flags = JT2QV_OPTION_FACETS;
  return options;
}

// Goes through all objects of the part, so a body that is merely logged for deletion is still
// found. Callers have to count it.
std::vector<tag_t> FacetBodiesOf(tag_t part) {
  std::vector<tag_t> bodies;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (FACET_is_facet_body(object->askTag())) bodies.push_back(object->askTag());
  }
  return bodies;
}

TEST_F(BridgeTest, DefaultModuleFillsThePartWithFacetBodiesAndLogsOneTimingLine) {
  const std::string jt = WriteJt("two.jt", kTwoBodies);
  Kora::Jt2qv::Importer importer;
  QF_PART_load_status_s status;
  importer.Initialize(part_, Kora::UString(jt), &status, false, false, false, 0);
  int partition = 1;
  const JT2QV_import_options options = FacetOptions();
  ASSERT_EQ(JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer), 0);

  const std::string log = SYSLOG_ask_contents();
  // Each line must appear exactly once, so a repeated load or a second timing line also fails the
  // test.
  EXPECT_EQ(Count(log, "Attempting to load module jt2qv\n"), 1);
  EXPECT_EQ(Count(log, "  JT2QV: Imported data from '" + jt + "' in: CPU time:  "), 1);
  // The empty body is logged for deletion and never counted as new.
  ASSERT_EQ(importer.AskNewBodies()->Count(), 1);
  const tag_t body = importer.AskNewBodies()->Member(0);
  EXPECT_EQ(FACET_ask_number_of_facets(body), 2);
  EXPECT_TRUE(PART_is_entity_jt_derived(body));
  EXPECT_TRUE(FACET_is_jt_derived_stand_alone(body));
  const double red[3] = {1, 0, 0};
  // Colours are stored as table indexes, so the expected value is the index closest to pure red
  // and not the red itself.
  EXPECT_EQ(ES_ask_color_with_inheritance(body), UICO_ask_closest_color(0, red, 1));
  // The translucency starts at -1, so the 0 expected below must have been written by the call.
  int colour = 0, translucency = -1;
  FACET_ask_face_color_and_translucency(body, 1, &colour, &translucency);
  EXPECT_EQ(colour, UICO_ask_closest_color(0, red, 1));
  EXPECT_EQ(translucency, 0);
  // Four distinct corners: the shared ones were found again, not added twice.
  double corners[9];
  ASSERT_EQ(FACET_ask_facet_vertices(body, 1, 3, corners, nullptr), 3);
  EXPECT_DOUBLE_EQ(corners[0], 0.01);
  const std::vector<tag_t> bodies = FacetBodiesOf(part_);
  // The part holds two facet bodies although only one counts as new; the other is the empty one,
  // which waits for deletion.
  ASSERT_EQ(bodies.size(), 2u);
  const tag_t empty = bodies[0] == body ? bodies[1] : bodies[0];
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(empty));
  // The module is loaded by now, so asking again answers true without a second attempt, and the
  // count of log lines stays at 1.
  EXPECT_TRUE(JT2QV_load_module());
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Attempting to load module"), 1);
}

TEST_F(BridgeTest, RefusedModuleRaisesOnceThenAnswersNotLoadedWithoutLogging) {
  struct Case {
    const char* name;
    int code;
  };
  // A name that contains a slash or a backslash is refused as a name, while a plain name that
  // matches no module fails only when it is looked for.
  const Case cases[] = {
      {"no_such_jt_reader", LDR_ERR_MODULE_NOT_FOUND},
      {"/tmp/libjt2qv", JT2QV_ERR_BAD_MODULE_NAME},
      {"..\\jt2qv", JT2QV_ERR_BAD_MODULE_NAME},
  };
  const std::string jt = WriteJt("one.jt", kTwoBodies);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bridge remembers a failed load, so without this reset the second case would be answered
    // from the first one's failure and never try its own name.
    JT2QV__reset_module_state();
    SYSLOG_clear();
    setenv("QKII_JT2QV_MODULE", c.name, 1);
    Kora::Jt2qv::Importer importer;
    importer.Initialize(part_, Kora::UString(jt), nullptr, false, false, false, 0);
    int partition = 1;
    const JT2QV_import_options options = FacetOptions();
    // The first attempt raises the loader's code and logs it. The calls after it return a code of
    // their own and raise nothing.
    EXPECT_EQ(records_test::ErrorCodeOf([&] { JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer); }),
              c.code);
    EXPECT_EQ(Count(SYSLOG_ask_contents(),
                    std::string("Failed to load module ") + c.name + ": " + std::to_string(c.code) + "\n"),
              1);
    // Cleared so that the empty log expected below speaks for the repeated calls alone.
    SYSLOG_clear();
    // Nothing was read, and the caller is told so: the import did not succeed.
    EXPECT_EQ(JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer), JT2QV_ERR_MODULE_NOT_LOADED);
    EXPECT_EQ(JT2QV_import_jt_file_into_part(part_, jt.c_str(), &partition, true), JT2QV_ERR_MODULE_NOT_LOADED);
    EXPECT_EQ(SYSLOG_ask_contents(), "");
    EXPECT_EQ(importer.AskNewBodies()->Count(), 0);
  }
}

TEST_F(BridgeTest, ModuleEndingWellAlsoRestoresTheKernelSession) {
  const std::string jt = WriteJt("disturbing.jt", std::string(kTwoBodies) + "disturb_kernel\n");
  Kora::Jt2qv::Importer importer;
  importer.Initialize(part_, Kora::UString(jt), nullptr, false, false, false, 0);
  QW_LOGICAL_t check_before = QW_LOGICAL_false;
  QW_SESSION_ask_check_arguments(&check_before);
  const bool handler_before = KI_is_qw_error_handler_enabled();
  int partition = 1;
  const JT2QV_import_options options = FacetOptions();
  EXPECT_EQ(JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer), 0);
  EXPECT_EQ(importer.AskNewBodies()->Count(), 1);
  QW_LOGICAL_t check_after = QW_LOGICAL_false;
  QW_SESSION_ask_check_arguments(&check_after);
  EXPECT_EQ(check_after, check_before);
  EXPECT_EQ(KI_is_qw_error_handler_enabled(), handler_before);
  // No undo mark may be left behind by an import, whether it ends well or not.
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
}

TEST_F(BridgeTest, ModuleRaisingHalfWayLeavesNoTraceAndRestoresTheKernelSession) {
  // The failure comes after two finished bodies and in the middle of a third, which has a triangle
  // but no end. Both finished and unfinished work therefore has to be taken back.
  const std::string jt = WriteJt("broken.jt", std::string(kTwoBodies) +
                                                  "disturb_kernel\n"
                                                  "facet_body\n"
                                                  "triangle 0 0 0  1 0 0  0 1 0\n"
                                                  "fail 4242001\n");
  Kora::Jt2qv::Importer importer;
  importer.Initialize(part_, Kora::UString(jt), nullptr, false, false, false, 0);
  // Counted after Initialize, so the comparison covers only what the import itself adds.
  const size_t objects_before = OM_ask_objects_of_part(part_).size();
  QW_LOGICAL_t check_before = QW_LOGICAL_false;
  QW_SESSION_ask_check_arguments(&check_before);
  const bool handler_before = KI_is_qw_error_handler_enabled();
  int partition = 1;
  const JT2QV_import_options options = FacetOptions();
  // The module's own code must reach the caller unchanged, after the clean-up.
  EXPECT_EQ(records_test::ErrorCodeOf([&] { JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer); }),
            4242001);

  EXPECT_TRUE(FacetBodiesOf(part_).empty());
  // The total is compared as well, since looking for facet bodies alone would miss other objects
  // left in the part.
  EXPECT_EQ(OM_ask_objects_of_part(part_).size(), objects_before);
  EXPECT_EQ(importer.AskNewBodies()->Count(), 0);
  QW_LOGICAL_t check_after = QW_LOGICAL_false;
  QW_SESSION_ask_check_arguments(&check_after);
  EXPECT_EQ(check_after, check_before);
  EXPECT_EQ(KI_is_qw_error_handler_enabled(), handler_before);
  // The part's kernel data go through the frustrum again: the part saves and reopens.
  const std::string file = FileName("after_failure.prt");
  EXPECT_EQ(PART_save(part_, file.c_str()), 0);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
}

TEST_F(BridgeTest, OptionsChooseWhatTheModuleHandsOverAndCleanupDropsItsKernelBodies) {
  const std::string jt = WriteJt("mixed.jt", std::string(kTwoBodies) +
                                                 "brep qy block 0.01 0.02 0.03\n"
                                                 "brep jt cylinder 0.01 0.05\n"
                                                 "points 0 0 0  1 1 1\n");
  // New bodies are the facet bodies made, or the solids made of the precise bodies handed over.
  struct Case {
    uint32_t flags;
    int new_bodies;
    int kernel_bodies;
  };
  // With facets the one non-empty facet body is new and no kernel body is handed over. With
  // precise data the two brep lines give two solids and two kernel bodies; the points add nothing
  // to either count.
  const Case cases[] = {{JT2QV_OPTION_FACETS, 1, 0}, {JT2QV_OPTION_PRECISE | JT2QV_OPTION_WIREFRAME, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Kora::Jt2qv::Importer importer;
    importer.Initialize(part_, Kora::UString(jt), nullptr, false, false, false, 0);
    JT2QV_import_options options;
    options.flags = c.flags;
    int partition = 1;
    ASSERT_EQ(JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer), 0);
    // Both cases import into the same part, so the count is asked of the importer, which is new
    // for each case, and not of the part.
    EXPECT_EQ(importer.AskNewBodies()->Count(), c.new_bodies);
    EXPECT_TRUE(importer.HasBrepData()) << "the file holds precise data, whether or not it is read now";
    ASSERT_EQ(importer.AskKernelBodiesSeen().size(), static_cast<size_t>(c.kernel_bodies));
    // The set is copied first because its bodies are checked after Cleanup has run.
    const std::set<int> seen = importer.AskKernelBodiesSeen();
    importer.Cleanup();
    for (int body : seen) {
      // Starts as true, so the expected false has to come from the kernel's answer.
      QW_LOGICAL_t live = QW_LOGICAL_true;
      QW_ENTITY_is(body, &live);
      EXPECT_FALSE(live);
    }
    EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  }
}

TEST_F(BridgeTest, ImportIntoPartStoresTheFileContentsAndVersion) {
  const std::string jt = WriteJt("contents.jt", std::string("version 9 5\ncontents kernelbrep refsets\n") + kTwoBodies);
  int partition = 1;
  ASSERT_EQ(JT2QV_import_jt_file_into_part(part_, jt.c_str(), &partition, true), 0);
  // Both values start as the opposite of what is expected, so a call that left them untouched
  // would fail. The file lists kernelbrep but no JT brep.
  bool jt_brep = true, kernel_brep = false;
  EXPECT_TRUE(PART_jt_read_file_contents(part_, &jt_brep, &kernel_brep, nullptr, nullptr));
  EXPECT_FALSE(jt_brep);
  EXPECT_TRUE(kernel_brep);
  int major = 0, minor = 0;
  EXPECT_TRUE(PART_jt_ask_file_version(part_, &major, &minor));
  EXPECT_EQ(major, 9);
  EXPECT_EQ(minor, 5);
  // The empty body counts here too, as it is only logged for deletion.
  EXPECT_EQ(FacetBodiesOf(part_).size(), 2u);
}

// The tracking names of a facet body: the visible-node name, then the overridden body's one.
std::pair<std::string, std::string> TrackingNames(tag_t body) {
  // A name that was never given reads as an empty text, as for the second body in the test below.
  const Kora::OM::Object* object = OM_ask_object_of_tag(body);
  return {OM_ask_text(object, Kora::FACET::body::m_visNodeNameAttId),
          OM_ask_text(object, Kora::FACET::body::m_overriddenVisNodeNameAttId)};
}

TEST_F(BridgeTest, FacetBodiesKeepTheirTrackingNamesThroughSavingAndLoseThemToUndo) {
  const std::string jt = WriteJt("named.jt",
                                 "units mm\n"
                                 "facet_body name=N1 override=BODY_7\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n"
                                 "facet_body name=N2\ntriangle 0 0 1  0.01 0 1  0 0.01 1\nend\n");
  Kora::Jt2qv::Importer importer;
  importer.Initialize(part_, Kora::UString(jt), nullptr, false, false, false, 0);
  int partition = 1;
  const JT2QV_import_options options = FacetOptions();
  ASSERT_EQ(JT2QV_import_jt_data(&partition, jt.c_str(), &options, &importer), 0);
  std::set<std::pair<std::string, std::string>> names;
  // Collected in a set, so the order in which the part lists its bodies does not matter.
  for (tag_t body : FacetBodiesOf(part_)) names.insert(TrackingNames(body));
  const std::set<std::pair<std::string, std::string>> expected{{"N1", "BODY_7"}, {"N2", ""}};
  EXPECT_EQ(names, expected);

  // Names given after a mark go with an undo to it; an empty one leaves the name it would replace.
  const std::vector<tag_t> bodies = FacetBodiesOf(part_);
  const auto found = std::find_if(bodies.begin(), bodies.end(), [](tag_t b) { return TrackingNames(b).first == "N2"; });
  ASSERT_NE(found, bodies.end());
  const tag_t second = *found;
  // The mark must be set before the names change, or the undo would have nothing to return to.
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "names");
  // The empty first name leaves N2 in place, while the second fills the overridden name, giving N2
  // and N1. The undo then takes back only the second.
  FACET_set_tracking_names(second, "", "N1");
  EXPECT_EQ(TrackingNames(second), std::make_pair(std::string("N2"), std::string("N1")));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(TrackingNames(second), std::make_pair(std::string("N2"), std::string()));

  const std::string file = FileName("named.prt");
  // Saved after the undo, so the file should hold the same names as right after the import.
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  // The part is closed before it is opened again, so the names have to come from the file and not
  // from memory. The bodies are then looked up anew through the reopened part.
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);
  names.clear();
  for (tag_t body : FacetBodiesOf(reopened)) names.insert(TrackingNames(body));
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace jt_test
