// Export of selected objects to a part file and the clipboard: the transfer map of a selection,
// the clipboard data type the rule and the objects choose, the clean-up of temporary files and
// parts, the undo of an export, moves, and the saves of exported parts.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/cfi_files.h>
#include <kora/cm_modelling.h>
#include <kora/es_entity_display.h>
#include <kora/export_services.h>
#include <kora/group_walks.h>
#include <kora/legacy_commons.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_export.h>
#include <kora/part_files.h>
#include <kora/part_load.h>
#include <kora/part_previews.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/qkmgr_jt.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/sketcher.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/view.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "export_part_fixture.h"
#include "support/part_wcs.h"

namespace {

using Kora::Part::ExportUtils;

// An entity whose update fails with a coded error.
constexpr int kFailedUpdateCode = 674999;
// A record key of tags, and the entity type of matrices.
constexpr int kFrameKey = 0x40010581;
constexpr int kMatrixType = 55;
Kora::OM::ClassIdentifier FailingUpdateClassId = 0;
class FailingUpdate : public Kora::RM_entity {
 public:
  FailingUpdate(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
  int update() override { ERROR_raise(__FILE__, __LINE__, kFailedUpdateCode, "this entity cannot update"); }
};
Kora::OM::ClassRegistrant g_failing_update(Kora::OM::SchemaClassRegistration(
    "Kora::ExportToFileTest", "Kora::ExportToFileTestFailingUpdate", &FailingUpdateClassId, "Kora::RM_entity", 0, 0,
    nullptr, Kora::OM::Object::CustomConstructObjectFunction<FailingUpdate>,
    Kora::OM::Object::SizeOfObjectFunction<FailingUpdate>));

class ExportToFile : public ExportPartTest {
 protected:
  void SetUp() override {
    ExportPartTest::SetUp();
    deletes_before_ = Kora::Sketch::AskSketchDeleteCount();
  }
  void TearDown() override {
    SKETCHER__reset_session();
    Kora::Part::RegisterFreeformClipboardQuery(nullptr);
    Kora::Part::RegisterFaceHandOff(nullptr);
    RTENV_set_qkmanager_active(false);
    MT_clear_dialog_answers();
    UNDO_QK_set_history_limit(0);
    ASSY_forget_save_lumivue();
    PMAN_clear_builtin("Assemblies_SaveLumivueData");
    ExportPartTest::TearDown();
  }
  // Prepares and exports the selection; answers the rule used. Raises what the export raises.
  int Export(std::vector<tag_t> objects, const char* file, bool move, bool clipboard, bool save,
             tag_t* target = nullptr, Kora::Math::Point3 origin = {}) {
    Kora::OM::Set* selection = Selection(objects);
    Kora::OM::Set* dependents = OM_create_tag_set();
    XFER_data_map_s* map = nullptr;
    int rule = EXPORT_XFER_RULE_ASK, status = -1;
    tag_t part = NULL_TAG;
    try {
      ExportUtils::CreateXferMap(selection, move ? PART_transfer_move : PART_transfer_copy, &map, dependents, &rule,
                                 &status);
      EXPECT_EQ(status, 0);
      ExportUtils::ExportToFile(file, move, clipboard, save, static_cast<int>(objects.size()), objects.data(), rule,
                                &origin, &map, &part, &status);
    } catch (...) {
      ExportUtils::CleanUpDataMap(&map);
      OM_delete_object(selection);
      OM_delete_object(dependents);
      throw;
    }
    EXPECT_EQ(map, nullptr) << "the export consumes the map";
    EXPECT_EQ(status, 0);
    if (target != nullptr) *target = part;
    OM_delete_object(selection);
    OM_delete_object(dependents);
    return rule;
  }
  int deletes_before_ = 0;
  static std::vector<tag_t> EntitiesOfType(tag_t part, int type) {
    std::vector<tag_t> out;
    for (tag_t t = RM_cycle_entities_by_type(part, type); t != NULL_TAG; t = RM_next_entity_of_type(t))
      out.push_back(t);
    return out;
  }
};

const char* const kTypes[] = {EXPORT_CLIPBOARD_SKETCH_2D, EXPORT_CLIPBOARD_SKETCH_3D, EXPORT_CLIPBOARD_PART_2D,
                              EXPORT_CLIPBOARD_PART_3D, EXPORT_CLIPBOARD_FREEFORM};

// The one data type the clipboard holds, "" when it holds none or several.
std::string HeldType() {
  std::string held;
  for (const char* type : kTypes) {
    if (!CLIPBOARD_check(CLIPBOARD_establish_datatype(type))) continue;
    if (!held.empty()) return "";
    held = type;
  }
  return held;
}

TEST_F(ExportToFile, ClipboardCopiesPickTheRuleAndTheDataType) {
  struct Case {
    const char* what;
    std::function<std::vector<tag_t>()> selection;
    int rule;
    const char* type;
    bool freeform = false;
  };
  const Case cases[] = {
      {"three points in one plane",
       [&] {
         return std::vector<tag_t>{Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)};
       },
       3, EXPORT_CLIPBOARD_PART_3D},
      {"the same, with the free-form library asking for its own form",
       [&] {
         return std::vector<tag_t>{Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)};
       },
       3, EXPORT_CLIPBOARD_FREEFORM, true},
      {"curves out of one plane",
       [&] {
         return std::vector<tag_t>{Line({0, 0, 0}, {1, 0, 0}), Line({0, 0, 0}, {0, 1, 1}), Line({0, 0, 0}, {0, 0, 1})};
       },
       4, EXPORT_CLIPBOARD_PART_3D},
      {"a curve of one sketch",
       [&] {
         const tag_t a = Line({0, 0, 0}, {1, 0, 0});
         Sketch("ONE", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {a});
         return std::vector<tag_t>{a};
       },
       7, EXPORT_CLIPBOARD_SKETCH_2D},
      {"curves of two sketches on parallel planes",
       [&] {
         const tag_t a = Line({0, 0, 0}, {1, 0, 0}), b = Line({0, 0, 4}, {1, 0, 4});
         Sketch("LOW", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {a});
         Sketch("HIGH", {1, 0, 0}, {0, 1, 0}, {0, 0, 4}, {b});
         return std::vector<tag_t>{a, b};
       },
       8, EXPORT_CLIPBOARD_SKETCH_3D},
      {"a point of a drawing's member view",
       [&] {
         const tag_t p = Point(1, 1, 0);
         ES_VDG_make_dependent(p, VIEW_create(part_, "SHEET_VIEW", true));
         return std::vector<tag_t>{p, Point(2, 1, 0)};
       },
       3, EXPORT_CLIPBOARD_PART_2D},
  };
  for (const Case& c : cases) {
    Kora::Part::RegisterFreeformClipboardQuery(c.freeform ? +[] { return true; } : nullptr);
    const size_t parts = PART_ask_parts().size();
    EXPECT_EQ(Export(c.selection(), nullptr, false, true, false), c.rule) << c.what;
    EXPECT_EQ(HeldType(), c.type) << c.what;
    EXPECT_TRUE(TempFiles().empty()) << c.what << ": the saved temporary part is deleted";
    EXPECT_EQ(PART_ask_parts().size(), parts) << c.what << ": and unloaded";
  }
}

TEST_F(ExportToFile, ClipboardDataIsThePartWithTheCopiedObjects) {
  const tag_t a = Point(0, 0, 0), b = Point(3, 0, 0);
  Export({a, b}, nullptr, false, true, false);
  // The bytes are a whole part file: written back they open as a part holding copies.
  tag_t pasted = NULL_TAG;
  char* path = Kora::Part::ClipboardUtils::GetPartName(EXPORT_CLIPBOARD_PART_3D, &pasted);
  ASSERT_NE(path, nullptr);
  ASSERT_NE(pasted, NULL_TAG);
  const std::vector<tag_t> points = EntitiesOfType(pasted, 2);
  ASSERT_EQ(points.size(), 2u);
  double p[3];
  ES_ask_coordinates_of_point(points[1], p);
  EXPECT_DOUBLE_EQ(p[0], 3.0);
  EXPECT_NE(TAG_ask_pointer_of_tag(a), nullptr) << "a copy leaves the source objects";
  CFI_delete_file(path, 0);
  SM_free(path);
}

// Where the site saves visualization data with parts, the part file of a clipboard copy gets none:
// it is deleted once read, and data beside it would stay. A part saved under the user's name
// keeps its visualization data.
TEST_F(ExportToFile, AClipboardCopyLeavesNoVisualizationDataBehind) {
  PMAN_set_builtin("Assemblies_SaveLumivueData", "true");
  Export({MakeSolids(MakeBlock(), 1).body}, nullptr, false, true, false);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
  EXPECT_TRUE(ASSY_ask_save_lumivue()) << "the setting is back";

  const std::string file = FileName("named.prt");
  Export({MakeSolids(MakeBlock(), 2).body}, file.c_str(), false, false, true);
  std::vector<std::string> files = TempFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"named.prt", "named__None.jt"}));
}

TEST_F(ExportToFile, UndoingTheExportEmptiesTheClipboard) {
  const tag_t a = Point(0, 0, 0);
  const int before = UNDO_QK_set_mark(UNDO_QK_visible, "copy command");
  const int marks = UNDO_QK_ask_mark_count();
  Export({a}, nullptr, false, true, false);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks) << "the export's own mark is gone";
  ASSERT_EQ(HeldType(), EXPORT_CLIPBOARD_PART_3D);
  // A later mark undone does not touch the clipboard.
  const int later = UNDO_QK_set_mark(UNDO_QK_visible, "later");
  ASSERT_EQ(UNDO_QK_undo_to_mark(later), 0);
  EXPECT_EQ(HeldType(), EXPORT_CLIPBOARD_PART_3D);
  ASSERT_EQ(UNDO_QK_undo_to_mark(before), 0);
  EXPECT_EQ(HeldType(), "");
  int size = -1;
  void* data = nullptr;
  EXPECT_EQ(CLIPBOARD_get(CLIPBOARD_establish_datatype(EXPORT_CLIPBOARD_SKETCHER_CURVES), &size, &data), 0);
  EXPECT_EQ(size, 0) << "the sketcher curves were written empty";
}

TEST_F(ExportToFile, ExportsToAFileCopyOrMove) {
  const std::string copy_file = FileName("copied.prt");
  const tag_t a = Line({0, 0, 0}, {1, 0, 0}), b = Point(0, 0, 2);
  // The modeller's switch of the work part goes with the objects, and is saved with the new part;
  // so does a coordinate system of its own where the work part's is.
  PART_ask_cm_part_of_part(part_)->SetAssociativityOff(true);
  const double wcs_origin[3] = {10, 0, 0}, wcs_frame[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t work_wcs = SetPartWcs(part_, wcs_origin, wcs_frame);
  // The point names the work part's frame in a record, which its copy must name the new part's by.
  const tag_t work_matrix = RM_ask_entity_matrix(work_wcs);
  const int none = 0, one = 1;
  rm204(&b, &kFrameKey, &none, &one, &work_matrix);
  Export({a, b}, copy_file.c_str(), false, false, true);
  EXPECT_NE(TAG_ask_pointer_of_tag(a), nullptr);
  EXPECT_FALSE(PART_is_part_loaded_tol(copy_file.c_str())) << "the saved part is unloaded";
  EXPECT_EQ(WCS_ask_tag(), work_wcs);
  tag_t opened = NULL_TAG;
  ASSERT_EQ(PART_open(copy_file.c_str(), &opened), 0) << PART_FILES_ask_last_failure().message;
  EXPECT_EQ(EntitiesOfType(opened, 3).size(), 1u);
  EXPECT_EQ(EntitiesOfType(opened, 2).size(), 1u);
  EXPECT_TRUE(PART_ask_cm_part_of_part(opened)->AssociativityOff());
  const tag_t opened_wcs = WCS_ask_tag_of_part(opened);
  ASSERT_TRUE(CSYS_is_csys(opened_wcs));
  EXPECT_EQ(PART_ask_part_of_object(opened_wcs), opened);
  double origin[3] = {0, 0, 0}, frame[9] = {};
  ES_ask_csys_origin(opened_wcs, origin);
  ES_ask_matrix_values_of_entity(opened_wcs, frame);
  EXPECT_EQ(std::vector<double>(origin, origin + 3), std::vector<double>(wcs_origin, wcs_origin + 3));
  EXPECT_EQ(std::vector<double>(frame, frame + 9), std::vector<double>(wcs_frame, wcs_frame + 9));
  EXPECT_EQ(WCS__ask_matrix_tag_of_part(opened), RM_ask_entity_matrix(opened_wcs));
  tag_t named = NULL_TAG;
  const tag_t opened_point = EntitiesOfType(opened, 2).at(0);
  rm404(&opened_point, &kFrameKey, &one, &one, &named);
  EXPECT_EQ(named, WCS__ask_matrix_tag_of_part(opened));
  EXPECT_EQ(EntitiesOfType(opened, kMatrixType), std::vector<tag_t>{named}) << "one frame, the new part's own";
  PART_close(opened);
  CONTEXT_set_work_part(part_);

  // A move leaves copies in the new part, which stays in the session when it is not saved, and
  // deletes the sources by an update; the modeller's switch of the work part goes with them.
  SKUTIL_set_curve_color(part_, 77);
  tag_t target = NULL_TAG;
  Export({a}, FileName("moved.prt").c_str(), true, false, false, &target);
  ASSERT_NE(target, NULL_TAG);
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
  EXPECT_EQ(SKUTIL_ask_curve_color(target), 77) << "the part's display data go with the objects";
  EXPECT_EQ(EntitiesOfType(target, 3).size(), 1u);
  EXPECT_TRUE(PART_ask_cm_part_of_part(target)->AssociativityOff());
  EXPECT_EQ(TAG_ask_pointer_of_tag(a), nullptr);
  EXPECT_EQ(EntitiesOfType(part_, 3).size(), 0u);
  EXPECT_EQ(EntitiesOfType(part_, 2).size(), 1u);
  EXPECT_EQ(Kora::Sketch::AskSketchDeleteCount(), deletes_before_);
}

// The work part's coordinate system, selected with a point, stays with the work part when the point
// moves: the new part has a coordinate system of its own.
TEST_F(ExportToFile, AMoveLeavesTheWorkPartsCoordinateSystem) {
  const double origin[3] = {5, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t wcs = SetPartWcs(part_, origin, frame);
  const tag_t matrix = WCS__ask_matrix_tag_of_part(part_);
  const tag_t point = Point(1, 2, 3);
  tag_t target = NULL_TAG;
  Export({wcs, point}, FileName("moved_wcs.prt").c_str(), true, false, false, &target);
  ASSERT_NE(target, NULL_TAG);
  EXPECT_EQ(TAG_ask_pointer_of_tag(point), nullptr);
  EXPECT_EQ(WCS_ask_tag_of_part(part_), wcs);
  EXPECT_EQ(WCS__ask_matrix_tag_of_part(part_), matrix);
  EXPECT_TRUE(CSYS_is_csys(WCS_ask_tag_of_part(target)));
  EXPECT_EQ(PART_ask_part_of_object(WCS_ask_tag_of_part(target)), target);
}

// With nothing displayed, the part an export makes is not shown in its place: the session's
// coordinate system stays the work part's.
TEST_F(ExportToFile, AnExportWithNothingDisplayedLeavesTheSessionCoordinateSystemTheWorkParts) {
  const double origin[3] = {10, 0, 0}, frame[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t wcs = SetPartWcs(part_, origin, frame);
  CONTEXT_set_display_part(NULL_TAG);
  tag_t target = NULL_TAG;
  Export({Point(1, 2, 3)}, FileName("undisplayed.prt").c_str(), false, false, false, &target);
  ASSERT_NE(target, NULL_TAG);
  EXPECT_EQ(CONTEXT_ask_display_part(), NULL_TAG);
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
  EXPECT_EQ(WCS_ask_tag(), wcs);
}

// The update that deletes a move's sources runs to its end when an entity fails to update: the
// move fails with the count, and no source is left for a later, unrelated update to delete.
TEST_F(ExportToFile, AMoveFailsWithTheErrorsOfItsUpdate) {
  const tag_t a = Point(1, 0, 0), b = Point(2, 0, 0);
  Kora::OM::Object* failing = OM_create_object(FailingUpdateClassId);
  UPDATE_log_entity_to_update(failing->askTag());
  try {
    Export({a, b}, FileName("failed_move.prt").c_str(), true, false, false);
    ADD_FAILURE() << "the move succeeded";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), kFailedUpdateCode);
    EXPECT_NE(e.askMessage().find("Failed to update with 1 errors after part-export of 2 objects"), std::string::npos)
        << e.askMessage();
  }
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
  EXPECT_TRUE(UPDATE_ask_entities_to_update().empty());
  EXPECT_EQ(TAG_ask_pointer_of_tag(a), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(b), nullptr);
  OM_delete_object(failing);
}

// A sketch that comes into the new part keeps the origin the caller placed it from, in the file.
TEST_F(ExportToFile, NewSketchesKeepTheOriginTheyWereExportedFrom) {
  const tag_t curve = Line({0, 0, 0}, {1, 0, 0});
  Sketch("PLACED", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {curve});
  const std::string file = FileName("placed.prt");
  EXPECT_EQ(Export({curve}, file.c_str(), false, false, true, nullptr, Kora::Math::Point3{5, 0, 0}),
            EXPORT_XFER_RULE_SKETCHES);
  tag_t opened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &opened), 0) << PART_FILES_ask_last_failure().message;
  const std::vector<tag_t> sketches = EntitiesOfType(opened, MODL_SKETCH_ENTITY_TYPE);
  ASSERT_EQ(sketches.size(), 1u);
  double origin[3] = {-1, -1, -1};
  SKET_ask_reference_origin(sketches.front(), origin);
  EXPECT_EQ(std::vector<double>(origin, origin + 3), (std::vector<double>{5, 0, 0}));
  PART_close(opened);
  CONTEXT_set_work_part(part_);
}

// A curve of a sketch takes its sketch along, with the placement, but not the sketch's other
// curves; a sketch selected itself takes all of them.
TEST_F(ExportToFile, ASketchCurveTakesItsSketchWithoutTheOtherCurves) {
  const tag_t a = Line({0, 0, 0}, {1, 0, 0}), b = Line({0, 2, 0}, {1, 2, 0});
  const tag_t sketch = Sketch("TWO_LINES", {1, 0, 0}, {0, 1, 0}, {0, 0, 3}, {a, b});
  const struct {
    const char* what;
    std::vector<tag_t> selection;
    size_t lines;
  } cases[] = {{"one curve", {a}, 1}, {"the sketch", {sketch}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = FileName((std::string(c.what) + ".prt").c_str());
    Export(c.selection, file.c_str(), false, false, true);
    tag_t opened = NULL_TAG;
    ASSERT_EQ(PART_open(file.c_str(), &opened), 0) << PART_FILES_ask_last_failure().message;
    const std::vector<tag_t> lines = EntitiesOfType(opened, 3);
    EXPECT_EQ(lines.size(), c.lines);
    const std::vector<tag_t> sketches = EntitiesOfType(opened, MODL_SKETCH_ENTITY_TYPE);
    ASSERT_EQ(sketches.size(), 1u);
    EXPECT_EQ(ES_read_all_sketch_members(sketches.front()), lines) << "the sketch lists the lines it came with";
    double x[3], y[3], z[3], origin[3];
    SKET_ask_sketch_matrix(sketches.front(), x, y, z, origin);
    EXPECT_EQ(origin[2], 3.0) << "and keeps its placement";
    PART_close(opened);
    CONTEXT_set_work_part(part_);
  }
}

// Under a short undo history, marks set while the export runs (here by a save callback) do not
// trim the export's own mark, which the move's update works against and the export deletes.
TEST_F(ExportToFile, TheExportsMarkOutlivesTheMarksSetWhileItRuns) {
  UNDO_QK_set_history_limit(1);
  const CALLBACK_registered_fn_s registered = CALLBACK_add_function(
      PART_start_save_reason, [](int, const void*, void*) { UNDO_QK_set_mark(UNDO_QK_visible, "Saved", nullptr); },
      nullptr);
  const tag_t point = Point(3, 0, 0);
  EXPECT_NO_THROW(Export({point}, FileName("limited.prt").c_str(), true, false, true));
  CALLBACK_remove_function(registered);
  EXPECT_EQ(TAG_ask_pointer_of_tag(point), nullptr) << "the move deleted its source";
  for (int m = 1; m <= UNDO_QK_ask_last_mark(); ++m) {
    EXPECT_FALSE(UNDO_QK_ask_mark_exist(m, "Export to file")) << "mark " << m;
  }
}

TEST_F(ExportToFile, ThePartsOfASelectionAreReadCompletelyBeforeTheyArePrepared) {
  const tag_t point = Point(1, 2, 3);
  PART_set_fully_loaded(part_, false);
  Export({point}, FileName("complete.prt").c_str(), false, false, true);
  EXPECT_TRUE(PART_is_part_fully_loaded(part_));
}

// A part whose full load stops short cannot give its objects: the export fails as a selection
// that could not be prepared, before anything is made.
TEST_F(ExportToFile, APartThatCannotBeReadCompletelyIsNotPrepared) {
  const tag_t point = Point(1, 2, 3);
  PART_set_fully_loaded(part_, false);
  const CALLBACK_registered_fn_s stop_short = CALLBACK_add_function(
      PART_fully_loaded_reason,
      [](int, const void* data, void*) { PART_set_fully_loaded(*static_cast<const tag_t*>(data), false); }, nullptr);
  Kora::OM::Set* selection = Selection({point});
  Kora::OM::Set* dependents = OM_create_tag_set();
  XFER_data_map_s* map = nullptr;
  int rule = EXPORT_XFER_RULE_ASK, status = -1;
  EXPECT_EQ(
      ErrorCodeOf([&] { ExportUtils::CreateXferMap(selection, PART_transfer_move, &map, dependents, &rule, &status); }),
      EXPORT_PART_ERR_PREPARE_FAILED);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(map, nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(point), nullptr);
  CALLBACK_remove_function(stop_short);
  PART_set_fully_loaded(part_, true);
  OM_delete_object(selection);
  OM_delete_object(dependents);
}

// Selected faces go to the direct-modelling library as the work part's own faces only where they
// are shown through the work occurrence.
TEST_F(ExportToFile, FacesOfTheWorkOccurrenceAreHandedOffAsTheWorkPartsOwn) {
  static std::vector<tag_t> handed;
  handed.clear();
  Kora::Part::RegisterFaceHandOff(
      [](const std::vector<tag_t>& faces, tag_t, std::vector<tag_t>*) { handed = faces; });
  const solids_fixture::SolidEntities solids = MakeSolids(MakeBlock(), 1);
  const tag_t work = part_;
  const tag_t display = PART_create(FileName("shown_twice.prt").c_str(), PART_UNITS_MM);
  ASSY_create_component(display, work, "FIRST", nullptr, "");
  ASSY_create_component(display, work, "SECOND", nullptr, "");
  const std::vector<tag_t> shown = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(display));
  ASSERT_EQ(shown.size(), 2u);
  CONTEXT_set_display_part(display);
  CONTEXT_set_work_occ(shown[0]);
  ASSERT_EQ(CONTEXT_ask_work_part(), work);
  const tag_t face = solids.faces.front();
  std::vector<tag_t> selected{OCC_find_occurrence(shown[0], face, true), OCC_find_occurrence(shown[1], face, true)};
  // An ordinary selection prepares the map; the faces then go with the export.
  Kora::OM::Set* selection = Selection({Point(0, 0, 0)});
  Kora::OM::Set* dependents = OM_create_tag_set();
  XFER_data_map_s* map = nullptr;
  int rule = EXPORT_XFER_RULE_ASK, status = -1;
  tag_t target = NULL_TAG;
  ExportUtils::CreateXferMap(selection, PART_transfer_copy, &map, dependents, &rule, &status);
  ExportUtils::ExportToFile(FileName("faces.prt").c_str(), false, false, false, static_cast<int>(selected.size()),
                            selected.data(), rule, nullptr, &map, &target, &status);
  OM_delete_object(selection);
  OM_delete_object(dependents);
  EXPECT_EQ(handed, (std::vector<tag_t>{face, selected[1]}));
  CONTEXT_set_display_part(work);
  CONTEXT_set_work_part(work);
}

// Working in context, the user selects occurrences: each goes as the object it shows.
TEST_F(ExportToFile, AnOccurrenceIsExportedAsTheObjectItShows) {
  const tag_t point = Point(4, 5, 6);
  const tag_t work = part_;
  const tag_t display = PART_create(FileName("in_context.prt").c_str(), PART_UNITS_MM);
  const tag_t component = ASSY_create_component(display, work, "SHOWN", nullptr, "");
  ASSERT_NE(component, NULL_TAG);
  const std::vector<tag_t> shown = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(display));
  ASSERT_EQ(shown.size(), 1u);
  CONTEXT_set_display_part(display);
  CONTEXT_set_work_occ(shown[0]);
  const tag_t occurrence = OCC_find_occurrence(shown[0], point, true);
  ASSERT_TRUE(OCC_is_occurrence(occurrence));
  const std::string file = FileName("from_occurrence.prt");
  Export({occurrence}, file.c_str(), false, false, true);
  CONTEXT_set_display_part(work);
  CONTEXT_set_work_part(work);
  tag_t opened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &opened), 0) << PART_FILES_ask_last_failure().message;
  const std::vector<tag_t> points = EntitiesOfType(opened, 2);
  ASSERT_EQ(points.size(), 1u);
  double p[3];
  ES_ask_coordinates_of_point(points.front(), p);
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{4, 5, 6}));
  PART_close(opened);
  CONTEXT_set_work_part(work);
}

TEST_F(ExportToFile, AMoveInTheSketchTaskDeletesThroughTheActiveSketch) {
  const tag_t point = Point(1, 1, 0);
  const tag_t other = Point(2, 1, 0);
  UPDATE_log_entity_to_update(other);
  // Editing the sketch is the sketch task.
  SKET_set_active_sketch(SKET_create(part_, "ACTIVE_SKETCH"));
  Export({point}, FileName("sketch_move.prt").c_str(), true, false, true);
  EXPECT_EQ(TAG_ask_pointer_of_tag(point), nullptr);
  EXPECT_EQ(Kora::Sketch::AskSketchDeleteCount(), deletes_before_ + 1);
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{other}) << "no update ran";
  UPDATE_clear_logs();
}

TEST_F(ExportToFile, SelectionsThatCannotBePreparedRaiseTheirCodes) {
  const tag_t line = Line({0, 0, 0}, {1, 0, 0});
  const tag_t group = Group({line});
  const tag_t point = Point(0, 0, 0);
  UPDATE_log_entity_to_delete(point);
  const struct {
    const char* what;
    std::vector<tag_t> selection;
    int code;
  } cases[] = {
      {"a group whose one member is its only dependent", {group}, EXPORT_PART_ERR_ONLY_DEPENDENTS},
      {"an object logged for deletion", {line, point}, EXPORT_PART_ERR_PREPARE_REFUSED},
      {"a part occurrence", {OCC_ask_root_part_occ(part_)}, EXPORT_PART_ERR_PREPARE_FAILED},
      {"a part", {line, part_}, EXPORT_PART_ERR_PREPARE_FAILED},
  };
  for (const auto& c : cases) {
    Kora::OM::Set* selection = Selection(c.selection);
    Kora::OM::Set* dependents = OM_create_tag_set();
    XFER_data_map_s* map = nullptr;
    int rule = EXPORT_XFER_RULE_ASK, status = -1;
    EXPECT_EQ(ErrorCodeOf(
                  [&] { ExportUtils::CreateXferMap(selection, PART_transfer_copy, &map, dependents, &rule, &status); }),
              c.code)
        << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(map, nullptr) << c.what << ": the map is deleted";
    OM_delete_object(selection);
    OM_delete_object(dependents);
  }
  UPDATE_clear_logs();
}

TEST_F(ExportToFile, FailuresLeaveNoMarkAndReachTheCaller) {
  const int marks = UNDO_QK_ask_mark_count();
  XFER_data_map_s* map = nullptr;
  tag_t part = NULL_TAG;
  int status = 0;
  unsigned int none[1] = {0};
  EXPECT_EQ(ErrorCodeOf([&] {
              ExportUtils::ExportToFile(nullptr, false, true, false, 0, none, 3, nullptr, &map, &part, &status);
            }),
            EXPORT_PART_ERR_NO_OBJECTS);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  // A target part given without a file name.
  part = part_;
  unsigned int one[1] = {Point(0, 0, 0)};
  EXPECT_EQ(ErrorCodeOf([&] {
              ExportUtils::ExportToFile(nullptr, false, false, true, 1, one, 3, nullptr, &map, &part, &status);
            }),
            EXPORT_PART_ERR_NO_OBJECTS);
}

TEST_F(ExportToFile, SavesOfExportedPartsTolerateTheirWarnings) {
  const std::string file = FileName("previewed.prt");
  tag_t part = PART_create(file.c_str(), PART_UNITS_MM);
  PART_set_filename_of_part(part, file.c_str());
  PART_set_mv_preview_flags(part, 1);
  EXPECT_EQ(ExportUtils::ExportSaveAndUnloadPart(&part, false), PART_SAVE_WARN_NO_MODEL_VIEW_PREVIEWS);
  EXPECT_EQ(part, NULL_TAG) << "the part is unloaded all the same";
  EXPECT_EQ(CFI_ask_file_exist(file.c_str()), 0);

  // Under data management the naming dialog comes first; cancelling it saves nothing.
  const std::string managed = FileName("managed.prt");
  part = PART_create(managed.c_str(), PART_UNITS_MM);
  PART_set_filename_of_part(part, managed.c_str());
  RTENV_set_qkmanager_active(true);
  MT_queue_dialog_answer(2);
  EXPECT_EQ(ExportUtils::ExportSaveAndUnloadPart(&part, true), EXPORT_PART_NAMING_CANCELLED);
  EXPECT_NE(part, NULL_TAG);
  EXPECT_NE(CFI_ask_file_exist(managed.c_str()), 0);
  // A save that fails raises its code.
  PART_set_filename_of_part(part, (dir_ + "/no/such/folder/x.prt").c_str());
  EXPECT_NE(ErrorCodeOf([&] { ExportUtils::ExportSaveAndUnloadPart(&part, true); }), 0);
}

}  // namespace
