// JT files opened with their product structure: an LCXML sample becomes an assembly of JT-derived
// parts and built assembly nodes, documents without structure open as one part, a missing
// component file undoes the load, and the rules for JT paths, file names and user values.
#include "jt/lcxml/jt_structure_load.h"
#include "jt/update/jt_update_internal.h"

#include <jt_update.h>
#include <kora/assy.h>
#include <kora/part_state.h>
#include <kora/refset.h>
#include <kora/callback.h>
#include <kora/assy_load_options.h>
#include <kora/assy_preferences.h>
#include <kora/attr.h>
#include <kora/env.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_loading.h>
#include <kora/pman.h>
#include <kora/syslog.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <kora/view.h>
#include <lcxml/lcxml.h>
#include <stdlib.h>
#include <utime.h>

#include <ctime>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_part_attributes.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

namespace Structure = Kora::Part::ForeignJt::Structure;
namespace Internal = Kora::Jt2qv::Internal;

// The smallest body that gives an opened part facets. Tests put this text ahead of the LCXML
// lines, so the opened file has facet data of its own next to its structure.
const char* const kFacets =
    "units mm\n"
    "facet_body\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "end\n";

// An assembly "car" with two wheels (one JT file, placed twice), an axle named without ".jt" in a
// sub-folder, and an assembly node "frame" with no JT file of its own above a bracket.
const char* const kCar =
    "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"car\">\n"
    "lcxml <ProductRevisionView id=\"car\" name=\"car\" type=\"assembly\" instanceRefs=\"i1 i2 i3 i4\"/>\n"
    "lcxml <Instance id=\"i1\" partRef=\"#wheel\" transform=\"1 0 0 0.1 0 1 0 0 0 0 1 0 0 0 0 1\"/>\n"
    "lcxml <Instance id=\"i2\" partRef=\"#wheel\" transform=\"1 0 0 -0.1 0 1 0 0 0 0 1 0 0 0 0 1\"/>\n"
    "lcxml <Instance id=\"i3\" partRef=\"#axle\"/>\n"
    "lcxml <Instance id=\"i4\" partRef=\"#frame\"/>\n"
    "lcxml <Instance id=\"i5\" partRef=\"#bracket\"/>\n"
    "lcxml <ProductRevisionView id=\"wheel\" name=\"wheel\" type=\"solid\">\n"
    "lcxml <UserData name=\"JtFileName\"><UserValue title=\"JtFileName\" value=\"wheel.jt\"/></UserData>\n"
    "lcxml </ProductRevisionView>\n"
    "lcxml <ProductRevisionView id=\"axle\" name=\"axle\" type=\"solid\">\n"
    "lcxml <UserData name=\"JtFileName\"><UserValue title=\"JtFileName\" value=\"parts\\axle\"/></UserData>\n"
    "lcxml </ProductRevisionView>\n"
    "lcxml <ProductRevisionView id=\"frame\" name=\"frame#1\" type=\"assembly\" instanceRefs=\"i5\">\n"
    "lcxml <UserData name=\"attributes\">\n"
    "lcxml <UserValue title=\"Supplier\" value=\"ACME\"/>\n"
    "lcxml <UserValue title=\"Revision\" value=\"7\" type=\"integer\"/>\n"
    "lcxml <UserValue title=\"Released\" value=\"2020-01-01T00:00:00\" type=\"dateTime\"/>\n"
    "lcxml <UserValue title=\"QKII_JT_DETAILS\" value=\"forged\"/>\n"
    "lcxml <UserValue title=\"qkii_jt_derived\" value=\"1\" type=\"integer\"/>\n"
    "lcxml </UserData></ProductRevisionView>\n"
    "lcxml <ProductRevisionView id=\"bracket\" name=\"bracket\" type=\"solid\">\n"
    "lcxml <UserData name=\"JtFileName\"><UserValue title=\"JtFileName\" value=\"bracket.jt\"/></UserData>\n"
    "lcxml </ProductRevisionView>\n"
    "lcxml </InstanceGraph></ProductDef></PLMXML>\n";

// Opens JT files through the host's foreign-file entry point. Most of what it sets up, such as
// environment variables, preferences and file types, belongs to the process and not to the object,
// so it is reset both before and after a test.
class JtStructureLoadTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    PART_reset_foreign_file_types();
    ASSY__reset_preferences();
    ASSY__reset_load_options();
    // Set for every test of this fixture, so the view counts of the PMI test further down are
    // taken with this variable at 1 as well.
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
    setenv("QKII_JT_DISABLE_WIREFRAME_REF_GEOMETRY_IMPORT", "1", 1);
    // Structure import stays on even for the documents without structure, so those open as one
    // part because of their content and not because of this setting.
    PMAN_set_builtin("Gateway_JT_import_structure", "true");
    PMAN_set_builtin("QK_initialUnits", "1");
    PART_register_jt_file_type();
  }
  // Also clears variables that only a single test sets. A failed ASSERT leaves the test body
  // early, so the clean-up has to be here and not at the end of that body. The base class goes
  // last, after the state built on top of it is gone.
  void TearDown() override {
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    unsetenv("QKII_JT_DISABLE_WIREFRAME_REF_GEOMETRY_IMPORT");
    unsetenv("QKII_USE_JT_FILE_CONTEXT");
    unsetenv("QKII_PROCESS_LCXML_JT_ATTRIBUTES");
    PMAN_clear_builtin("Gateway_JT_import_structure");
    PMAN_clear_builtin("QK_initialUnits");
    PART_reset_foreign_file_types();
    ASSY__reset_preferences();
    ASSY__reset_load_options();
    JtTest::TearDown();
  }

  // The return code is dropped: a test sees a failure as NULL_TAG, which the tag holds from the
  // start, and finds the reasons in status_.
  tag_t Open(const std::string& jt_file) {
    tag_t part = NULL_TAG;
    PART_open_foreign(jt_file.c_str(), PART_JT_FOREIGN_TYPE_NAME, 0, &status_, &part);
    return part;
  }
  // Starts from zero, so if the query writes nothing the result is no state at all and not a stray
  // value.
  static uint32_t State(tag_t part) {
    uint32_t state = 0;
    PART_foreign_jt_ask_imported_state(part, &state);
    return state;
  }
  // The components of the part by the leaf of their child's file name.
  static std::vector<std::string> ChildLeaves(tag_t part) {
    // One entry per component in component order, so a part placed twice is listed twice. For a
    // name without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
    // whole name.
    std::vector<std::string> leaves;
    for (tag_t component : ASSY_ask_components_of_part(part)) {
      const std::string file = PART_ask_filename_of_part(ASSY_ask_child_part_of_component(component));
      leaves.push_back(file.substr(file.find_last_of('/') + 1));
    }
    return leaves;
  }
  // The index counts components, not distinct parts: in the car, 0 and 1 are both the wheel, 2 is
  // the axle and 3 the frame. at() throws on a missing component, so the test fails there and does
  // not go on with a bad tag.
  static tag_t Child(tag_t part, int index) {
    return ASSY_ask_child_part_of_component(ASSY_ask_components_of_part(part).at(index));
  }
  // The wheel's file gets a second facet body and a later date.
  void ChangeWheel() {
    // Written under the same name, so it replaces the file that the loaded wheel part was read
    // from.
    const std::string file =
        WriteJt("wheel.jt", std::string(kFacets) + "facet_body\ntriangle 0 0 0  0 0.01 0  0 0 0.01\nend\n");
    // The date is set 100 seconds ahead because a test can write the file twice within the same
    // second, and the two dates might then not differ.
    const utimbuf later{time(nullptr) + 100, time(nullptr) + 100};
    ASSERT_EQ(utime(file.c_str(), &later), 0);
  }
  // Writes the components only. Each test writes car.jt itself, and the test of the missing file
  // skips this helper so that some components are absent.
  void WriteCar() {
    std::filesystem::create_directories(dir_ + "/parts");
    WriteJt("wheel.jt", kFacets);
    WriteJt("parts/axle.jt", kFacets);
    WriteJt("bracket.jt", kFacets);
  }

  // Shared by Open and by tests that call an import directly. It is a member so that a test can
  // look at the errors after Open has returned only a tag.
  QF_PART_load_status_s status_;
};

TEST_F(JtStructureLoadTest, AnLcxmlSampleLoadsAsAnAssembly) {
  WriteCar();
  // Counted before the load, because the check at the end compares against this number and not
  // against zero.
  const int marks = UNDO_QK_ask_mark_count();
  const std::string car_file = WriteJt("car.jt", std::string(kFacets) + kCar);
  const tag_t car = Open(car_file);
  ASSERT_NE(car, NULL_TAG);
  // The character # has code 35, so frame#1 is written as frame%351: the escape %35 followed by
  // the 1 of the name itself.
  EXPECT_EQ(ChildLeaves(car), (std::vector<std::string>{"wheel_jt.prt", "wheel_jt.prt", "axle_jt.prt",
                                                         "frame%351_assembly_frame.prt"}));
  // One part per view, placed by each instance's transform in the parent's millimetres.
  EXPECT_EQ(Child(car, 0), Child(car, 1));
  double placement[16];
  ASSY_ask_component_placement(ASSY_ask_components_of_part(car).at(1), placement);
  // The matrix is stored by rows, so index 3 is the shift along x. The second instance has -0.1
  // there, which becomes -100.0 in millimetres. The sign also shows that this is the second wheel,
  // as the first one has +0.1.
  EXPECT_DOUBLE_EQ(placement[3], -100.0);

  const tag_t wheel = Child(car, 0);
  EXPECT_TRUE(PART_is_jt_derived(wheel));
  EXPECT_TRUE(PART_jt_has_facet_data_imported(wheel));
  // The document gives parts\axle: the backslash is taken as a folder separator, the sub-folder is
  // kept and .jt is added.
  EXPECT_EQ(std::string(PART_ask_foreign_filename(Child(car, 2))), dir_ + "/parts/axle.jt");
  EXPECT_EQ(State(car), PART_JT_STATE_ALL);

  // The assembly node is a built part of its own with the bracket below it and the view's user
  // values, except dates and the titles the system keeps for itself.
  const tag_t frame = Child(car, 3);
  // Instance i5 is declared beside the car's instances, but only the frame's instanceRefs names
  // it, so the bracket belongs under the frame and not under the car.
  EXPECT_EQ(ChildLeaves(frame), std::vector<std::string>{"bracket_jt.prt"});
  // The fallbacks turn a missing attribute into an ordinary mismatch, as neither an empty text nor
  // 0 is the expected value.
  EXPECT_EQ(Internal::AskString(frame, "Supplier").value_or(""), "ACME");
  EXPECT_EQ(Internal::AskInteger(frame, "Revision").value_or(0), 7);
  EXPECT_FALSE(Internal::HasAttribute(frame, "Released", Kora::Attr::AnyType));
  EXPECT_FALSE(Internal::HasAttribute(frame, "QKII_JT_DETAILS", Kora::Attr::AnyType));
  // The document spells this title in lower case, so a reserved title is expected to be left out
  // in that spelling too.
  EXPECT_FALSE(Internal::HasAttribute(frame, "QKII_JT_DERIVED", Kora::Attr::AnyType));
  EXPECT_EQ(State(frame), PART_JT_STATE_ALL);

  // The load leaves no context, marks or options behind.
  EXPECT_FALSE(Structure::IsStructureLoadRunning());
  // SetUp has reset the load options, so these values are the ones in force before the load. A
  // load that changes them for its own use has to put them back.
  EXPECT_EQ(ASSY_ask_component_load_option(), ASSY_COMPONENT_LOAD_PARTIAL);
  EXPECT_EQ(ASSY_ask_load_linkra_option(), 1);
  EXPECT_TRUE(ASSY_ask_print_load_options());
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);

  // Opened again, the loaded assembly keeps its structure as it is.
  EXPECT_EQ(Open(car_file), car);
  // Two wheels, the axle and the frame make four. If the second opening built the structure again
  // on top of the first, there would be more.
  EXPECT_EQ(ASSY_ask_components_of_part(car).size(), 4u);
  EXPECT_EQ(ASSY_ask_components_of_part(frame).size(), 1u);
}

TEST_F(JtStructureLoadTest, AComponentWhoseFileChangedIsUpdatedWhenTheAssemblyOpensAgain) {
  WriteCar();
  const std::string car_file = WriteJt("car.jt", std::string(kFacets) + kCar);
  const tag_t car = Open(car_file);
  ASSERT_NE(car, NULL_TAG);
  const tag_t wheel = Child(car, 0);
  // Fixes the starting point of one facet body, so that the count after the change can only come
  // from reading the file again.
  ASSERT_EQ(FacetModels(wheel), 1u);

  ChangeWheel();
  // The same tag is expected: an update works on the loaded parts in place, so tags taken before
  // it, such as that of the wheel, stay usable.
  EXPECT_EQ(Open(car_file), car);
  EXPECT_EQ(Child(car, 0), wheel);
  // The facets read from the changed file take the place of those read from it before.
  EXPECT_EQ(JtDerivedFacets(wheel).size(), 2u);
  std::string checked;
  EXPECT_FALSE(Kora::Part::ForeignJt::check_part_jt_out_of_date(wheel, &checked));
  EXPECT_EQ(ASSY_ask_components_of_part(car).size(), 4u);
}

TEST_F(JtStructureLoadTest, AnUpdateOfTheAssemblyReadsItsChangedComponentsAgain) {
  WriteCar();
  const std::string car_file = WriteJt("car.jt", std::string(kFacets) + kCar);
  const tag_t car = Open(car_file);
  ASSERT_NE(car, NULL_TAG);
  const tag_t wheel = Child(car, 0);
  // The bracket sits one level deeper, below the frame, which is component 3 of the car.
  const tag_t bracket = Child(Child(car, 3), 0);
  // Keeps the tags and not just their number: facets that were deleted and read again would give
  // the same count but need not have the same tags.
  const std::vector<tag_t> bracket_facets = JtDerivedFacets(bracket);

  ChangeWheel();
  std::string checked;
  // Without this check, the later one that the wheel is up to date could pass even if the change
  // had never been noticed.
  ASSERT_TRUE(Kora::Part::ForeignJt::check_part_jt_out_of_date(wheel, &checked));

  // Only the car and its own file are named here, and that file has not changed. The wheel is
  // reached through the assembly's structure.
  EXPECT_EQ(PART_update_jt_file(car, car_file.c_str(), PART_JT_UPDATE_FACETS), 0);
  EXPECT_EQ(JtDerivedFacets(wheel).size(), 2u);
  EXPECT_FALSE(Kora::Part::ForeignJt::check_part_jt_out_of_date(wheel, &checked));
  // A component whose file did not change keeps what it read.
  EXPECT_EQ(JtDerivedFacets(bracket), bracket_facets);
  EXPECT_EQ(ASSY_ask_components_of_part(car).size(), 4u);
}

TEST_F(JtStructureLoadTest, AReferenceSetImportAskedDuringTheLoadWaitsForIt) {
  // A JT part of facets whose B-rep reference set still lacks its data.
  const std::string refsets = WriteJt("refsets.jt",
                                      "units mm\n"
                                      "contents jtbrep refsets\n"
                                      "refset HEAVY brep\n"
                                      "facet_body precise\n"
                                      "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
                                      "end\n"
                                      "brep qy block 0.01 0.02 0.03\n");
  // Makes the fixture's plain part look like one that came from refsets.jt, so that an importer
  // can be run on it directly without opening the file through the host.
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_set_jt_details(part_, refsets.c_str(), PART_JT_UPDATE_NONE, false, true);
  {
    // The inner block ends the importer's life before the structure load begins.
    Kora::Part::ForeignJt::Importer importer(part_, refsets);
    // Only the file and its facets are asked for. The reference set HEAVY is created all the same,
    // but its B-rep block stays unread, which is the state this test needs.
    importer.m_readFile = importer.m_readFacets = true;
    ASSERT_EQ(importer.Import(nullptr), 0);
  }
  const tag_t heavy = OCC_find_ref_set_by_name(part_, "HEAVY");
  ASSERT_NE(heavy, NULL_TAG);

  // The host asks for the set's data while the structure load makes its parts.
  static tag_t asked_part, asked_set;
  // The callback captures nothing and is registered with a null closure, so it reaches its data
  // through statics. These outlive the test body, which is why they are assigned and the list is
  // emptied before each use.
  static std::vector<int> results;
  asked_part = part_;
  asked_set = heavy;
  results.clear();
  const CALLBACK_registered_fn_s asking = CALLBACK_add_function(
      PART_create_part_reason,
      [](int, const void*, void*) {
        // A status of its own, so that errors from the request made inside the load do not mix
        // with those Open collects in status_.
        QF_PART_load_status_s status;
        results.push_back(PART_import_jt_data_for_reference_set(asked_part, asked_set, &status));
      },
      nullptr);
  WriteCar();
  const tag_t car = Open(WriteJt("car.jt", std::string(kFacets) + kCar));
  // Removed before the first ASSERT that follows: a failed one returns from the test at once and
  // would leave the callback registered for later tests.
  CALLBACK_remove_function(asking);
  ASSERT_NE(car, NULL_TAG);
  // The comparison below builds its expected list from the size of this one, so with no calls at
  // all it would compare two empty lists and pass.
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results, std::vector<int>(results.size(), 0));
  // The requests returned 0 and still brought in no B-rep. Success during a load therefore does
  // not mean that the data is there.
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));

  // Asked once the load is over, the set gets its data.
  EXPECT_EQ(PART_import_jt_data_for_reference_set(part_, heavy, &status_), 0);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
}

TEST_F(JtStructureLoadTest, PartsReadFromRealJtFilesTakeUserValuesOnlyWhenAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    // Nothing unsets the variable between the rounds, so the round without it has to come first.
    if (asked) setenv("QKII_PROCESS_LCXML_JT_ATTRIBUTES", "1", 1);
    // Each round uses its own file names, so the second does not meet parts still loaded from the
    // first.
    const std::string leaf = asked ? "nut_b" : "nut_a";
    const std::string nut = WriteJt((leaf + ".jt").c_str(), kFacets);
    WriteJt((leaf + "_2.jt").c_str(), kFacets);
    const std::string top_file = WriteJt(
        (leaf + "_top.jt").c_str(),
        std::string(kFacets) +
            "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"t\">\n"
            "lcxml <ProductRevisionView id=\"t\" name=\"t\" type=\"assembly\" instanceRefs=\"i1 i2\"/>\n"
            "lcxml <Instance id=\"i1\" partRef=\"#n\"/><Instance id=\"i2\" partRef=\"#m\"/>\n"
            "lcxml <ProductRevisionView id=\"n\" name=\"n\" type=\"solid\"><UserData name=\"JtFileName\">\n"
            "lcxml <UserValue title=\"JtFileName\" value=\"" + leaf + "\"/><UserValue title=\"Grade\" value=\"8.8\"/>\n"
            "lcxml </UserData></ProductRevisionView>\n"
            "lcxml <ProductRevisionView id=\"m\" name=\"m\" type=\"solid\"><UserData name=\"JtFileName\">\n"
            "lcxml <UserValue title=\"JtFileName\" value=\"" + leaf + "_2\"/></UserData></ProductRevisionView>\n"
            "lcxml </InstanceGraph></ProductDef></PLMXML>\n");
    const tag_t top = Open(top_file);
    ASSERT_NE(top, NULL_TAG);
    // A part that is current with its file keeps what it has.
    EXPECT_FALSE(Internal::HasAttribute(Child(top, 0), "Grade", Kora::Attr::String));
    // One read again from its changed file takes the view's values when asked to.
    const utimbuf later{time(nullptr) + 100, time(nullptr) + 100};
    // Only the date moves and the content stays the same, which is enough for the file to count as
    // changed.
    ASSERT_EQ(utime(nut.c_str(), &later), 0);
    ASSERT_EQ(Open(top_file), top);
    // In the first round the part is read again too but gets no Grade, so the variable decides
    // this and not the reading alone.
    EXPECT_EQ(Internal::HasAttribute(Child(top, 0), "Grade", Kora::Attr::String), asked);
  }
}

TEST_F(JtStructureLoadTest, TheCadNeutralPmiImportRunsWhileTheHostAsksForIt) {
  WriteJt("bracket.jt", kFacets);
  WriteJt("bolt.jt", kFacets);
  // Counts every view in the part, including any that did not come from the JT file. That is why
  // the checks at the end compare two counts and do not expect a fixed number.
  const auto views = [](tag_t part) {
    size_t n = 0;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) n += VIEW_is_view(o->askTag()) ? 1 : 0;
    return n;
  };
  // Filled in a fixed order: 0 and 1 are the top part and its sub-assembly with the toggle off, 2
  // and 3 the same pair with it on.
  std::vector<size_t> found;
  for (const char* state : {"Off", "On"}) {
    SCOPED_TRACE(state);
    // The manager is a single object for the whole process, so the state has to be set before Open
    // for the load to see it.
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState("CADNeutralPMI_NewImportMethod", state);
    // Names both the top file and the sub-assembly node, which keeps the parts of the two rounds
    // apart.
    const std::string leaf = std::string("pmi_") + state;
    const tag_t top = Open(WriteJt(
        (leaf + ".jt").c_str(),
        std::string(kFacets) +
            "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"t\">\n"
            "lcxml <ProductRevisionView id=\"t\" name=\"t\" type=\"assembly\" instanceRefs=\"i1 i2\">\n"
            "lcxml <PMI><View name=\"TOP PMI\" matrix=\"1 0 0 0 1 0 0 0 1\"/></PMI></ProductRevisionView>\n"
            "lcxml <Instance id=\"i1\" partRef=\"#a\"/><Instance id=\"i2\" partRef=\"#bracket\"/>\n"
            "lcxml <Instance id=\"i3\" partRef=\"#bolt\"/>\n"
            "lcxml <ProductRevisionView id=\"a\" name=\"" + leaf + "\" type=\"assembly\" instanceRefs=\"i3\">\n"
            "lcxml <PMI><View name=\"SUB PMI\" matrix=\"1 0 0 0 1 0 0 0 1\"/></PMI></ProductRevisionView>\n"
            "lcxml <ProductRevisionView id=\"bracket\" name=\"bracket\" type=\"solid\"><UserData name=\"JtFileName\">\n"
            "lcxml <UserValue title=\"JtFileName\" value=\"bracket\"/></UserData></ProductRevisionView>\n"
            "lcxml <ProductRevisionView id=\"bolt\" name=\"bolt\" type=\"solid\"><UserData name=\"JtFileName\">\n"
            "lcxml <UserValue title=\"JtFileName\" value=\"bolt\"/></UserData></ProductRevisionView>\n"
            "lcxml </InstanceGraph></ProductDef></PLMXML>\n"));
    ASSERT_NE(top, NULL_TAG);
    found.push_back(views(top));
    found.push_back(views(Child(top, 0)));
  }
  // Each part gets the views of its own product.
  EXPECT_EQ(found[2], found[0] + 1);
  // Exactly one more on each level. If the sub-assembly's view also landed in the top part, or the
  // other way round, one of the differences would be two.
  EXPECT_EQ(found[3], found[1] + 1);
}

TEST_F(JtStructureLoadTest, AnAssemblyNodeIsNamedByItsAdapterLabel) {
  WriteJt("bracket.jt", kFacets);
  WriteJt("bolt.jt", kFacets);
  const tag_t top = Open(WriteJt(
      "rig.jt", std::string(kFacets) +
                    "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"rig\">\n"
                    "lcxml <ProductRevisionView id=\"rig\" name=\"rig\" type=\"assembly\" instanceRefs=\"i1 i3\"/>\n"
                    "lcxml <Instance id=\"i1\" partRef=\"#sub\"/><Instance id=\"i2\" partRef=\"#bracket\"/>\n"
                    "lcxml <Instance id=\"i3\" partRef=\"#bolt\"/>\n"
                    "lcxml <ProductRevisionView id=\"bolt\" name=\"bolt\" type=\"solid\">\n"
                    "lcxml <UserData name=\"JtFileName\"><UserValue title=\"JtFileName\" value=\"bolt.jt\"/></UserData>\n"
                    "lcxml </ProductRevisionView>\n"
                    "lcxml <ProductRevisionView id=\"sub\" name=\"sub\" type=\"assembly\" instanceRefs=\"i2\">\n"
                    "lcxml <ApplicationRef application=\"JTAdapter\" label=\"SUB/01;A:\"/></ProductRevisionView>\n"
                    "lcxml <ProductRevisionView id=\"bracket\" name=\"bracket\" type=\"solid\">\n"
                    "lcxml <UserData name=\"jtfilename\"><UserValue title=\"JtFileName\" value=\"bracket\"/></UserData>\n"
                    "lcxml </ProductRevisionView></InstanceGraph></ProductDef></PLMXML>\n"));
  ASSERT_NE(top, NULL_TAG);
  // The label SUB/01;A: gives the whole leaf. The slash has code 47, so SUB/01 becomes SUB%4701,
  // the semicolon stays and the colon at the end is dropped. Unlike the frame in the car, nothing
  // is added after the name.
  EXPECT_EQ(ChildLeaves(top), (std::vector<std::string>{"SUB%4701;A.prt", "bolt_jt.prt"}));
  // The bracket's user data block is named jtfilename in lower case and its value has no .jt, yet
  // the file is found.
  EXPECT_EQ(ChildLeaves(Child(top, 0)), std::vector<std::string>{"bracket_jt.prt"});
}

TEST_F(JtStructureLoadTest, DocumentsWithoutStructureOpenAsOnePart) {
  struct Case {
    const char* leaf;
    std::string lcxml;
  };
  const Case cases[] = {
      // No LCXML at all: a monolithic file.
      {"plain.jt", ""},
      // One view of type solid.
      {"single.jt",
       "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"p\">\n"
       "lcxml <ProductRevisionView id=\"p\" name=\"p\" type=\"solid\"/></InstanceGraph></ProductDef></PLMXML>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const tag_t part = Open(WriteJt(c.leaf, std::string(kFacets) + c.lcxml));
    ASSERT_NE(part, NULL_TAG);
    EXPECT_TRUE(ASSY_is_piece_part(part));
    EXPECT_TRUE(PART_jt_has_facet_data_imported(part));
    EXPECT_FALSE(Structure::IsStructureLoadRunning());
  }
  // Counted over both cases together: one match means that only one of the two files was logged as
  // monolithic.
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "of type MONOLITHIC"), 1);
}

TEST_F(JtStructureLoadTest, AMissingComponentFileUndoesTheLoad) {
  // The car also needs the axle and the bracket, which are not written, so the load finds one
  // component and then fails.
  WriteJt("wheel.jt", kFacets);
  const std::string car = WriteJt("car.jt", std::string(kFacets) + kCar);
  const int marks = UNDO_QK_ask_mark_count();
  EXPECT_EQ(Open(car), NULL_TAG);
  // Two component files are absent, but a single error is expected for the whole load.
  EXPECT_EQ(PART_count_load_status_errors(&status_, PART_JT_ERR_NO_NATIVE_FILE), 1);
  EXPECT_NE(SYSLOG_ask_contents().find("Unable to locate component JT file"), std::string::npos);
  EXPECT_FALSE(PART_is_part_loaded_tol((dir_ + "/car_jt.prt").c_str()));
  // The wheel's own file was there, so its part must be gone because the whole load was undone,
  // not because it could not be read.
  EXPECT_FALSE(PART_is_part_loaded_tol((dir_ + "/wheel_jt.prt").c_str()));
  EXPECT_FALSE(Structure::IsStructureLoadRunning());
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

// A document made from the LCXML text, freed with the test.
struct DocumentFree {
  // The library that made the document has to free it, so a plain delete would be wrong here.
  // unique_ptr does not call this for a null pointer.
  void operator()(Kora::Lcxml::Document* d) const { LCXML_document_free(d); }
};

// Calls the naming and attribute helpers directly on small documents, without opening an assembly,
// so the paths in the expectations need not exist on disk.
class JtStructureNamesTest : public JtTest {
 protected:
  void TearDown() override {
    unsetenv("QKII_USE_JT_FILE_CONTEXT");
    JtTest::TearDown();
  }
  // The first product revision view of a document holding the user values.
  const Kora::Lcxml::Object* View(const std::string& user_values) {
    QKLCXML_init();
    const std::string file = WriteJt(
        "names.jt", "lcxml <PLMXML><ProductRevisionView id=\"v\"><UserData name=\"JtFileName\">" + user_values +
                        "</UserData></ProductRevisionView></PLMXML>\n");
    // Replaces the document of the previous call and frees it. An object returned earlier is
    // dangling from here on, so each caller has to finish with it before it calls View again.
    document_.reset(LCXML_document_load(file.c_str(), Kora::Lcxml::LoadOptions(Kora::UString("JT"))));
    // Null stands for a document that could not be loaded. The pointer belongs to document_ and
    // must not be freed by the caller.
    return document_ ? document_->FindAllOfType("ProductRevisionView").at(0) : nullptr;
  }
  // The value goes into the XML unescaped, so it must not contain quotes, ampersands or angle
  // brackets.
  static std::string Name(const char* value) {
    return std::string("<UserValue title=\"JtFileName\" value=\"") + value + "\"/>";
  }
  std::unique_ptr<Kora::Lcxml::Document, DocumentFree> document_;
};

TEST_F(JtStructureNamesTest, JtPathsStayInTheOpenedFilesFolder) {
  struct Case {
    std::string values;
    const char* path;
  };
  // The rule depends on where a path ends up, not on whether it has dots in it. For example,
  // sub/../../c.jt goes down one folder and up two, which ends above /top, so only c.jt is kept.
  const Case cases[] = {
      {Name("sub\\part"), "/top/sub/part.jt"},
      {Name("a.jt"), "/top/a.jt"},
      {"<UserValue title=\"JtFileContext\" value=\"assy1/\"/>" + Name("a.jt"), "/top/assy1/a.jt"},
      // Names that would reach out of the folder are read as their leaf in it.
      {Name("C:/x/a.jt"), "/top/a.jt"},
      {Name("\\\\server\\share\\b.jt"), "/top/b.jt"},
      {Name("../../etc/passwd"), "/top/passwd.jt"},
      {Name("sub/../../c.jt"), "/top/c.jt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    const std::optional<std::string> path = Structure::JtFilePathOfObject(View(c.values), "/top/assy.jt");
    EXPECT_EQ(path.value_or("<none>"), c.path);
  }
  // No name at all, or one whose leaf is itself "..", leaves nothing to build a file name from, so
  // the result is empty and not a path to the folder.
  EXPECT_FALSE(Structure::JtFilePathOfObject(View(""), "/top/assy.jt"));
  EXPECT_FALSE(Structure::JtFilePathOfObject(View(Name("..")), "/top/assy.jt"));
  // An opened file given without a folder counts as being in the current one, hence the leading
  // "./".
  EXPECT_EQ(Structure::JtFilePathOfObject(View(Name("a")), "assy.jt").value_or(""), "./a.jt");

  // With the variable unset, the table above expects assy1/ in the path. The value 0 turns that
  // off, and the same user values give the file directly under /top.
  setenv("QKII_USE_JT_FILE_CONTEXT", "0", 1);
  EXPECT_EQ(Structure::JtFilePathOfObject(View("<UserValue title=\"JtFileContext\" value=\"assy1/\"/>" + Name("a.jt")),
                                          "/top/assy.jt")
                .value_or(""),
            "/top/a.jt");
}

TEST_F(JtStructureNamesTest, NamesAreEscapedForFilesWithoutCollisions) {
  struct Case {
    std::string name;
    bool keep_suffix;
    std::string escaped;
  };
  // An escape is % and the character's decimal code: & is 38, / is 47, : is 58 and % is 37. Bytes
  // outside ASCII pass through unchanged. The accented literal is split in two because the f after
  // it would otherwise be read as another hex digit.
  const Case cases[] = {
      {"frame#1", false, "frame%351"},
      {"a&b", false, "a%38b"},
      {"a/b:c", false, "a%47b%58c"},
      // "%" itself is escaped, so a name that reads like an escape stays apart from the escaped one.
      {"frame%351", false, "frame%37351"},
      {"r\xc3\xa9" "f", false, "r\xc3\xa9" "f"},
      {"plain;1", true, "plain;1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Structure::EscapeNameForFile(c.name, c.keep_suffix), c.escaped);
  }
  // Too long: cut to the host's limit of characters, keeping a ";" suffix whole when asked.
  const std::string head(2000, 'x');
  // The input has 2002 characters and the limit is 1144. Without the suffix rule the cut simply
  // drops the end, and ;A goes with it.
  EXPECT_EQ(Structure::EscapeNameForFile(head + ";A", false), std::string(1144, 'x'));
  // Here the two characters of the suffix are taken off the limit first: 1142 + 2 = 1144.
  EXPECT_EQ(Structure::EscapeNameForFile(head + ";A", true), std::string(1142, 'x') + ";A");
}

TEST_F(JtStructureNamesTest, TheDiffuseColourOfASolidsMaterial) {
  QKLCXML_init();
  const std::string file = WriteJt(
      "colour.jt", "lcxml <PLMXML><Material id=\"m\" diffuse=\"0.5 0.25 1\"/><Material id=\"flat\"/>\n"
                   "lcxml <ProductRevisionView id=\"s\" type=\"SOLID\" materialRef=\"#m\"/>\n"
                   "lcxml <ProductRevisionView id=\"a\" type=\"assembly\" materialRef=\"#m\"/>\n"
                   "lcxml <ProductRevisionView id=\"f\" type=\"solid\" materialRef=\"#flat\"/>\n"
                   "lcxml <ProductRevisionView id=\"u\" type=\"solid\" materialRef=\"#nothing\"/></PLMXML>\n");
  document_.reset(LCXML_document_load(file.c_str(), Kora::Lcxml::LoadOptions(Kora::UString("JT"))));
  ASSERT_TRUE(document_);
  double rgba[4];
  // The type is written SOLID here and solid in other views, so its case must not matter. The
  // material gives three numbers, and the fourth, 1.0, is filled in as full opacity.
  ASSERT_TRUE(Structure::DiffuseColourOfObject(document_->FindById("s").at(0), &rgba[0], &rgba[1], &rgba[2], &rgba[3]));
  EXPECT_EQ(std::vector<double>(rgba, rgba + 4), (std::vector<double>{0.5, 0.25, 1.0, 1.0}));
  // Each has a different reason to give no colour: a is not a solid, the material of f has no
  // diffuse value, and u refers to a material that does not exist.
  for (const char* id : {"a", "f", "u"}) {
    EXPECT_FALSE(Structure::DiffuseColourOfObject(document_->FindById(id).at(0), &rgba[0], &rgba[1], &rgba[2], &rgba[3]))
        << id;
    // The array still holds 0.5 from the successful call, so on the first pass this shows that a
    // failing call overwrites its outputs and does not leave the old colour in them.
    EXPECT_EQ(rgba[0], -1.0);
  }
}

TEST_F(JtStructureNamesTest, UserValuesBecomePartAttributes) {
  const tag_t part = part_;
  // An attribute with the same title but another type. The copy has to replace it, or the part
  // would end up with two Revision attributes, one text and one integer.
  Internal::SetString(part, "Revision", "old");
  Structure::CopyUserDataAttributes(
      View("<UserValue title=\"Revision\" value=\"7\" type=\"integer\"/>"
           "<UserValue title=\"Mass\" value=\"1.5\" type=\"real\"/>"
           "<UserValue title=\"Bad\" value=\"seven\" type=\"integer\"/>"
           "<UserValue title=\"NoValue\"/>"
           "<UserValue title=\"Made\" value=\"2020\" type=\"DATETIME\"/>"
           "<UserValue title=\"QKII_JT_FILE_VERSION\" value=\"9|9\"/>"),
      part);
  // The integer is there and, by the next check, the old text is not.
  EXPECT_EQ(Internal::AskInteger(part, "Revision").value_or(0), 7);
  EXPECT_FALSE(Internal::HasAttribute(part, "Revision", Kora::Attr::String));
  Kora::Attr::Attr mass;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(part, Kora::Attr::Desc(Kora::UString("Mass"), Kora::Attr::Number), &mass));
  EXPECT_DOUBLE_EQ(mass.GetNumber(), 1.5);
  // Each is skipped for its own reason: seven is not an integer, one entry has no value, one is a
  // date with its type in capitals, and the last title is reserved for the system. None of them
  // stops the values around it from being copied.
  for (const char* title : {"Bad", "NoValue", "Made", "QKII_JT_FILE_VERSION"}) {
    EXPECT_FALSE(Internal::HasAttribute(part, title, Kora::Attr::AnyType)) << title;
  }
}

}  // namespace
}  // namespace jt_test
