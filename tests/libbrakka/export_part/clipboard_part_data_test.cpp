// The receiving side of clipboard part data: the temporary part file of a data type, the part and
// sketches loaded from it, the paste of sketch curves under a transform, and the test of bodies
// made by the "DART" knowledge application.
#include <kora/assy.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/export_services.h>
#include <kora/features.h>
#include <kora/knowledge.h>
#include <kora/legacy_entity_data.h>
#include <kora/part_files.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>

#include "export_part_fixture.h"

namespace {

using Kora::Part::ClipboardUtils;
using Kora::Part::ExportUtils;

// Most tests put data on the clipboard, by CopyToClipboard or as raw bytes, and let ClipboardUtils
// write it to a temporary file, load it or paste from it into part_. Lines counts the lines of a
// part before and after a paste, and TempFiles shows which files are left. A path that GetPartName
// or GetSketchTags returns belongs to the test, which frees the string; ImportSketch cleans up its
// own file.
class ClipboardPartData : public ExportPartTest {
 protected:
  // Copies the selection to the clipboard as an export does.
  void CopyToClipboard(std::vector<tag_t> objects) {
    Kora::OM::Set* selection = Selection(objects);
    Kora::OM::Set* dependents = OM_create_tag_set();
    XFER_data_map_s* map = nullptr;
    int rule = EXPORT_XFER_RULE_ASK, status = 0;
    tag_t target = NULL_TAG;
    // This call has to come first: it receives the addresses of the map and the rule, and
    // ExportToFile is then given both.
    ExportUtils::CreateXferMap(selection, PART_transfer_copy, &map, dependents, &rule, &status);
    ExportUtils::ExportToFile(nullptr, false, true, false, static_cast<int>(objects.size()), objects.data(), rule,
                              nullptr, &map, &target, &status);
    OM_delete_object(selection);
    OM_delete_object(dependents);
  }
  std::vector<tag_t> Lines(tag_t part) {
    std::vector<tag_t> out;
    // The walk covers the whole part, lines in sketches as well as free ones, so tests compare
    // counts or look at the last entry instead of expecting a fixed number.
    for (tag_t t = RM_cycle_entities_by_type(part, 3); t != NULL_TAG; t = RM_next_entity_of_type(t)) out.push_back(t);
    return out;
  }
};

// Clipboard data of an assembly are a part to paste from only when its components load too; the
// file of data that are none is not left behind.
TEST_F(ClipboardPartData, AnAssemblyWhoseComponentCannotBeHadIsNoClipboardPart) {
  const std::string component_file = dir_ + "/wheel.prt", assembly_file = dir_ + "/cart.prt";
  const tag_t component = PART_create(component_file.c_str(), PART_UNITS_MM);
  PART_set_filename_of_part(component, component_file.c_str());
  ASSERT_EQ(PART_save(component, component_file.c_str()), 0);
  const tag_t assembly = PART_create(assembly_file.c_str(), PART_UNITS_MM);
  PART_set_filename_of_part(assembly, assembly_file.c_str());
  ASSY_create_component(assembly, component, "WHEEL", nullptr, "");
  const double start[3] = {0, 0, 0}, end[3] = {1, 0, 0};
  // This one line in a sketch is what ImportSketch can paste later, and so the reason for the
  // count of one more.
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(SKETCH_create_sketch(assembly, "AXLE")),
                   CURVE_create_line(assembly, start, end), false);
  ASSERT_EQ(PART_save(assembly, assembly_file.c_str()), 0);
  // The saved file's bytes go to the clipboard as they are, without the export that
  // CopyToClipboard runs.
  std::ifstream in(assembly_file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  CLIPBOARD_write(CLIPBOARD_establish_datatype(EXPORT_CLIPBOARD_PART_3D), bytes.data(), static_cast<int>(bytes.size()),
                  1);
  // Both parts are closed so that the component has to be loaded from wheel.prt, and removing that
  // file makes a difference.
  PART_close(assembly);
  PART_close(component);
  const auto close_loaded = [&] {
    // The list is taken before the first close, and a part in it may be gone by its turn, hence
    // the PART_is_part test. The work part is then set back to part_, where the next paste is
    // expected.
    for (tag_t p : PART_ask_parts()) {
      if (p != part_ && PART_is_part(p)) PART_close(p);
    }
    CONTEXT_set_work_part(part_);
  };
  // The order matters: the second round deletes wheel.prt for good, so the round that needs it
  // must run first.
  for (const bool component_there : {true, false}) {
    SCOPED_TRACE(component_there ? "component there" : "component missing");
    if (!component_there) std::filesystem::remove(component_file);
    tag_t part = NULL_TAG;
    // The two results are separate: with the component missing the path is null while part still
    // names the loaded assembly, which close_loaded then has to close.
    char* path = ClipboardUtils::GetPartName(EXPORT_CLIPBOARD_PART_3D, &part);
    EXPECT_NE(part, NULL_TAG) << "the assembly itself loads";
    EXPECT_EQ(path != nullptr, component_there);
    if (path != nullptr) CFI_delete_file(path, 0);
    SM_free(path);
    close_loaded();

    const size_t lines = Lines(part_).size();
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double translation[3] = {0, 0, 0};
    ClipboardUtils::ImportSketch(EXPORT_CLIPBOARD_PART_3D, matrix, translation);
    EXPECT_EQ(Lines(part_).size(), lines + (component_there ? 1 : 0)) << "the sketch's line is pasted";
    close_loaded();
    // The saved parts lie in the listed directory too, so the list is never empty here. It is
    // sorted to match the expected names, which are already in order.
    std::vector<std::string> files = TempFiles(), expected{"cart.prt"};
    if (component_there) expected.push_back("wheel.prt");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected) << "no clipboard file is left";
  }
}

// A copy of sketch objects is marked as such, and the part read back from the clipboard still is.
TEST_F(ClipboardPartData, ThePartOfCopiedSketchObjectsIsMarkedAsSuch) {
  const tag_t curve = Line({0, 0, 0}, {1, 0, 0});
  Sketch("COPIED", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {curve});
  CopyToClipboard({curve});
  tag_t part = NULL_TAG;
  char* path = ClipboardUtils::GetPartName(EXPORT_CLIPBOARD_SKETCH_2D, &part);
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(Kora::Sketch::IsEntityObjectCopy(part));
  // The mark belongs to the part made from the copy; the part the curve was copied from does not
  // get it.
  EXPECT_FALSE(Kora::Sketch::IsEntityObjectCopy(part_));
  SM_free(path);
}

TEST_F(ClipboardPartData, TheDataOfATypeIsWrittenToAFile) {
  EXPECT_EQ(ClipboardUtils::GetPartName(EXPORT_CLIPBOARD_PART_3D, nullptr), nullptr);
  EXPECT_EQ(ClipboardUtils::GetPartName(nullptr, nullptr), nullptr);
  EXPECT_TRUE(TempFiles().empty()) << "no data, no file";

  const std::string bytes(3000, 'x');  // more than two blocks
  CLIPBOARD_write(CLIPBOARD_establish_datatype("QV_Test_Bytes"), bytes.data(), static_cast<int>(bytes.size()), 1);
  char* path = ClipboardUtils::GetPartName("QV_Test_Bytes", nullptr);
  ASSERT_NE(path, nullptr);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_EQ(PART_ask_parts().size(), 1u) << "nothing is loaded without a part out-parameter";
  // Loading bytes that are no part file fails.
  tag_t part = 7;
  EXPECT_EQ(ClipboardUtils::GetPartName("QV_Test_Bytes", &part), nullptr);
  EXPECT_EQ(part, NULL_TAG);
  SM_free(path);

  int count = -1;
  // A pointer that is not null but is never read through, as -1 is for the count: both must be
  // overwritten even though the clipboard has no data of this type.
  unsigned int* sketches = reinterpret_cast<unsigned int*>(&count);
  EXPECT_EQ(ClipboardUtils::GetSketchTags(EXPORT_CLIPBOARD_SKETCH_2D, &part, &count, &sketches), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sketches, nullptr);
}

// Clipboard data that cannot be written whole leave no part of their file behind (here the
// process may write files of no more than 2000 bytes).
TEST_F(ClipboardPartData, AWriteThatFailsLeavesNoFile) {
  const std::string bytes(3000, 'x');
  CLIPBOARD_write(CLIPBOARD_establish_datatype("QV_Test_Bytes"), bytes.data(), static_cast<int>(bytes.size()), 1);
  rlimit former{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &former), 0);
  rlimit small = former;
  // Only the soft limit is lowered, so the process can raise it again. At 2000 of 3000 bytes the
  // write fails after the file has been begun, which is the case that could leave a part of it.
  small.rlim_cur = 2000;
  // By default SIGXFSZ ends the process; when it is ignored, the write that passes the limit
  // returns an error instead.
  void (*former_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The failure is raised as an error code, not returned as a null path. ErrorCodeOf hands it back
  // as a value, so the lines that restore the limit and the handler still run.
  const int code = ErrorCodeOf([] { ClipboardUtils::GetPartName("QV_Test_Bytes", nullptr); });
  setrlimit(RLIMIT_FSIZE, &former);
  std::signal(SIGXFSZ, former_handler);
  EXPECT_EQ(code, CLIPBOARD_ERR_TEMP_FILE);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// The curves copied are pasted, not the other curves of their sketch.
TEST_F(ClipboardPartData, SketchCurvesArePastedUnderTheTransform) {
  const tag_t a = Line({1, 0, 0}, {2, 0, 0});
  // The sketch holds two lines but only the first is copied, so a paste of the whole sketch would
  // add two lines and fail the count below.
  Sketch("PASTE_ME", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {a, Line({0, 3, 0}, {0, 4, 0})});
  CopyToClipboard({a});
  ASSERT_TRUE(CLIPBOARD_check(CLIPBOARD_establish_datatype(EXPORT_CLIPBOARD_SKETCH_2D)));

  tag_t part = NULL_TAG;
  int count = 0;
  unsigned int* sketches = nullptr;
  char* path = ClipboardUtils::GetSketchTags(EXPORT_CLIPBOARD_SKETCH_2D, &part, &count, &sketches);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(RM_ask_entity_type(sketches[0]), MODL_SKETCH_ENTITY_TYPE);
  EXPECT_EQ(PART_ask_part_of_object(sketches[0]), part);
  // The array, the file, the path string and the loaded part are each released by hand, so that
  // ImportSketch starts with nothing loaded and the last check finds no file from this step.
  SM_free(sketches);
  CFI_delete_file(path, 0);
  SM_free(path);
  PART_close(part);
  CONTEXT_set_work_part(part_);

  // A quarter turn about z and a shift: the line from (1,0,0) to (2,0,0) lands on (10,1,5)-(10,2,5).
  double matrix[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  double translation[3] = {10, 0, 5};
  const size_t before = Lines(part_).size();
  ClipboardUtils::ImportSketch(EXPORT_CLIPBOARD_SKETCH_2D, matrix, translation);
  const std::vector<tag_t> lines = Lines(part_);
  ASSERT_EQ(lines.size(), before + 1);
  double ends[6];
  // The six numbers are the start point and then the end point, so a line pasted in the reverse
  // direction would fail as well.
  ES_ask_coordinates_of_line(lines.back(), ends);
  const double expected[6] = {10, 1, 5, 10, 2, 5};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ends[i], expected[i], 1e-12) << i;
  EXPECT_TRUE(TempFiles().empty()) << "the temporary part file is deleted";
}

TEST_F(ClipboardPartData, APartWithoutSketchesPastesNothing) {
  // The copied data do hold a line, but it lies in no sketch, so ImportSketch passes it over.
  CopyToClipboard({Line({0, 0, 0}, {0, 0, 1}), Point(0, 0, 0)});
  const size_t before = Lines(part_).size();
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double translation[3] = {0, 0, 0};
  ClipboardUtils::ImportSketch(EXPORT_CLIPBOARD_PART_3D, matrix, translation);
  EXPECT_EQ(Lines(part_).size(), before);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ClipboardPartData, ABodyIsDartWhenAFeatureOfItsNameRuleSaysExactlyDart) {
  const solids_fixture::SolidEntities dart = MakeSolids(MakeBlock(), 1);
  const solids_fixture::SolidEntities darts = MakeSolids(MakeCylinder(), 2);
  const solids_fixture::SolidEntities plain = MakeSolids(MakeBlock(), 3);
  const tag_t dart_feature = MakeFeature(part_, dart, "DART_FEATURE");
  const tag_t darts_feature = MakeFeature(part_, darts, "DARTS_FEATURE");
  const int dart_app = KBL_create_instance("DartApplication");
  // The answer of the ask_name rule decides, not the class name of the instance or the name of the
  // feature.
  KBL_set_rule_text(dart_app, "ask_name", "DART");
  const int darts_app = KBL_create_instance("DartsApplication");
  KBL_set_rule_text(darts_app, "ask_name", "DARTS");
  // The link is the way from a feature to its application. PLAIN gets none, and neither does
  // LATER, which names the same body as DART_FEATURE.
  KLINK_link_object(dart_feature, dart_app);
  KLINK_link_object(darts_feature, darts_app);
  MakeFeature(part_, plain, "PLAIN");
  // A later feature that changes the body is not what made it.
  FREC_create_feature(part_, "LATER", {dart.body});

  EXPECT_TRUE(Kora::Part::ImportUtils::CheckForDart(dart.body));
  EXPECT_TRUE(Kora::Part::ImportUtils::CheckForDart(Occurrence(dart.body))) << "an occurrence reads its prototype";
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(dart.faces.front())) << "a face is no body";
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(darts.body)) << "a longer name that begins with DART";
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(plain.body)) << "a feature of no knowledge application";
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(NULL_TAG));
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(part_));

  // The import commands ask this of bodies read from files: the links, the instances and the
  // bodies' references to the features behind them come back with the part.
  const std::string file = dir_ + "/darts.prt";
  PART_set_filename_of_part(part_, file.c_str());
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  // Another part becomes the work part before part_ is closed. With the knowledge instances reset
  // as well, the answers after reopening have to come from the file.
  const tag_t other = PART_create((dir_ + "/other.prt").c_str(), PART_UNITS_MM);
  CONTEXT_set_work_part(other);
  PART_close(part_);
  KBL__reset();
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  std::map<std::string, tag_t> bodies;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(reopened)) {
    // The tags from before the close are not used again; the bodies are found anew by the names of
    // their features.
    if (FREC_is_frec(o->askTag())) bodies[FREC_ask_name(o->askTag())] = FREC_ask_body_eid(o->askTag());
  }
  // The four are DART_FEATURE, DARTS_FEATURE, PLAIN and LATER. The count is asserted first because
  // looking up a missing name in the map yields a null tag, for which CheckForDart says false, and
  // the two negative checks would pass without a body.
  ASSERT_EQ(bodies.size(), 4u);
  EXPECT_TRUE(Kora::Part::ImportUtils::CheckForDart(bodies["DART_FEATURE"]));
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(bodies["DARTS_FEATURE"]));
  EXPECT_FALSE(Kora::Part::ImportUtils::CheckForDart(bodies["PLAIN"]));
}

}  // namespace
