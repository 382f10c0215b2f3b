// Export of selected objects into a new part: preparing the transfer data map of the selection,
// the transfer into the target part under the "Export to file" mark, the save for a file or the
// clipboard, and the deletion of the source objects of a move.
#include <groups.h>
#include <kora/cfi_files.h>
#include <kora/clipboard.h>
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/export_services.h>
#include <kora/feature_duals.h>
#include <kora/legacy_commons.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_export.h>
#include <kora/part_foreign_types.h>
#include <kora/part_previews.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/sketcher.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/undo_cm_deltas.h>
#include <kora/undo_recyclable.h>
#include <kora/update_log.h>
#include <kora/view.h>
#include <part_export_utils.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export_part/save_lumivue_off.h"

namespace Kora::Part {
namespace {

constexpr const char* kUnit = __FILE__;
constexpr const char* kExportMarkName = "Export to file";
constexpr int kGroupType = 15;
constexpr int kSolidType = 70;
constexpr int kDeclashMode = 2;

bool RejectEveryError(int, const std::vector<tag_t>&) { return false; }

// A scratch tag set deleted with its scope.
struct ScratchSet {
  OM::Set* set = OM_create_tag_set();
  ~ScratchSet() {
    if (set != nullptr) OM_delete_object(set);
  }
  ScratchSet() = default;
  ScratchSet(const ScratchSet&) = delete;
  ScratchSet& operator=(const ScratchSet&) = delete;
};

// Whether the object shows only in a drawing: view dependent, in a member view of a drawing or a
// view that keeps its own edits.
bool IsDraftingObject(tag_t object) {
  if (dynamic_cast<RM_displayable_entity*>(TAG_ask_pointer_of_tag(object)) == nullptr) return false;
  if (!ES_is_view_dependent(object)) return false;
  tag_t view = NULL_TAG;
  es0152(&object, &view);
  return view != NULL_TAG && (VIEW_is_drafting_member(view) || VIEW_ask_type(view) == VIEW_TYPE_OWN_EDITS);
}

const char* ClipboardTypeOf(int rule, int count, const unsigned int* objects) {
  if (rule == EXPORT_XFER_RULE_SKETCHES) return EXPORT_CLIPBOARD_SKETCH_2D;
  if (rule == EXPORT_XFER_RULE_SKETCHES_3D) return EXPORT_CLIPBOARD_SKETCH_3D;
  for (int i = 0; i < count; ++i) {
    if (IsDraftingObject(objects[i])) return EXPORT_CLIPBOARD_PART_2D;
  }
  const FreeformClipboardQuery query = AskFreeformClipboardQuery();
  return query != nullptr && query() ? EXPORT_CLIPBOARD_FREEFORM : EXPORT_CLIPBOARD_PART_3D;
}

std::vector<unsigned char> ReadSavedFile(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (in == nullptr) ERROR_internal(kUnit, __LINE__, "Unable to open saved temporary file %s", file.c_str());
  if (std::fseek(in.get(), 0, SEEK_END) != 0) ERROR_internal(kUnit, __LINE__, "Unable to read saved temporary file");
  const long size = std::ftell(in.get());
  if (size < 0 || std::fseek(in.get(), 0, SEEK_SET) != 0) {
    ERROR_internal(kUnit, __LINE__, "Unable to read saved temporary file");
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  size_t total = 0;
  while (total < bytes.size()) {
    const size_t got = std::fread(bytes.data() + total, 1, std::min<size_t>(1024, bytes.size() - total), in.get());
    if (got == 0) break;
    total += got;
  }
  if (total != bytes.size())
    ERROR_internal(kUnit, __LINE__, "Error reading file- got %i items\n", static_cast<int>(total));
  return bytes;
}

// Empties the clipboard's sketcher curves once the export is undone to the mark it recorded.
struct ClipboardUndoData {
  int id = 0;
  int mark = 0;
};

int ClearClipboardOnUndo(int mark, void* client_data) {
  auto* data = static_cast<ClipboardUndoData*>(client_data);
  if (mark > data->mark) return 0;
  CLIPBOARD_write(CLIPBOARD_establish_datatype(EXPORT_CLIPBOARD_SKETCHER_CURVES), nullptr, 0, 1);
  const int status = UNDO_QK_unregister_misc_cb(data->id);
  delete data;
  if (status != 0) ERROR_raise(kUnit, __LINE__, status, "UNDO_QK_unregister_misc_cb error: %d", status);
  return 0;
}

// The visible mark before the latest one, 0 when there is none.
int MarkBeforeLatestVisible() {
  int latest = 0;
  for (int m = UNDO_QK_ask_last_mark(); m > 0; --m) {
    if (!UNDO_QK_ask_mark_exist(m) || UNDO_QK_ask_mark_visibility(m) != UNDO_QK_visible) continue;
    if (latest == 0) {
      latest = m;
      continue;
    }
    return m;
  }
  return 0;
}

void RegisterClipboardUndo() {
  const int mark = MarkBeforeLatestVisible();
  if (mark == 0) return;
  auto* data = new ClipboardUndoData{0, mark};
  const int status = UNDO_QK_register_misc_cb(UNDO_QK_MISC_UNDONE, UNDO_QK_ANY_MARK, UNDO_QK_any_visibility,
                                              ClearClipboardOnUndo, data, &data->id);
  if (status != 0) {
    delete data;
    ERROR_raise(kUnit, __LINE__, status, "UNDO_QK_register_misc_cb error: %d", status);
  }
}

void UnloadPartsOfFile(const std::string& file) {
  for (tag_t part : PART_ask_parts()) {
    if (PART_is_part(part) && file == PART_ask_filename_of_part(part)) PART_unload(part);
  }
}

void PutOnClipboard(const std::string& file, int rule, int count, const unsigned int* objects) {
  const std::vector<unsigned char> bytes = ReadSavedFile(file);
  const int type = CLIPBOARD_establish_datatype(ClipboardTypeOf(rule, count, objects));
  const int status = CLIPBOARD_write(type, bytes.data(), static_cast<int>(bytes.size()), 1);
  if (status != 0) ERROR_raise(kUnit, __LINE__, status, "Unable to put the exported part on the clipboard");
  RegisterClipboardUndo();
  if (const int code = CFI_delete_file(file.c_str(), 0); code != 0 && MACH__checking_level != 0) {
    ERROR_report_assertion(kUnit, __LINE__, "Error deleting temporary file: %s\n", ERROR_decode(code).c_str());
  }
  UnloadPartsOfFile(file);
}

// A part's work coordinate system and its matrix. The new part of a move has a frame of its own,
// which its copies name where the sources named this one, so this one stays with its part.
bool IsWcsOfItsPart(tag_t object) {
  const tag_t part = PART_ask_part_of_object(object);
  return object == WCS_ask_tag_of_part(part) || object == WCS__ask_matrix_tag_of_part(part);
}

// The sources of a move go once the target holds their copies: through the active sketch while
// the sketch task edits it, else by the update of the export's operation, whose failures fail the
// move. An occurrence stands for its prototype.
void DeleteMovedObjects(int count, const unsigned int* objects, int mark) {
  std::vector<tag_t> left;
  for (int i = 0; i < count; ++i) {
    if (objects[i] == NULL_TAG || TAG_ask_pointer_of_tag(objects[i]) == nullptr) continue;
    const tag_t object = OCC_is_occurrence(objects[i]) ? OCC_ask_prototype_of_occ(objects[i]) : objects[i];
    if (object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr && !IsWcsOfItsPart(object)) {
      left.push_back(object);
    }
  }
  const tag_t sketch = SKET_ask_active_sketch();
  if (sketch != NULL_TAG && Sketch::IsSketchTaskActive()) {
    std::vector<tag_t> errors;
    Sketch::DeleteObjectsInSketch(sketch, left, &errors);
    for (tag_t failed : errors) ERROR_lprintf("Export to file: the sketch could not delete object %u\n", failed);
    return;
  }
  for (tag_t object : left) {
    if (RM_ask_entity_type(object) == kGroupType) {
      GROUP_log_to_delete(object);
    } else {
      UPDATE_log_entity_to_delete(object);
    }
  }
  int n_errors = 0;
  if (const int code = UPDATE_do_update_counting(mark, &n_errors); code != 0) {
    ERROR_raise(kUnit, __LINE__, code, "Failed to update with %d errors after part-export of %d objects", n_errors,
                count);
  }
}

// The modeller's per-part switch of the work part goes with its objects.
void CopyModelSetting(tag_t work, tag_t part) {
  CM_part_s* from = work != NULL_TAG ? PART_ask_cm_part_of_part(work) : nullptr;
  CM_part_s* to = PART_ask_cm_part_of_part(part);
  if (from == nullptr || to == nullptr) return;
  to->SetAssociativityOff(from->AssociativityOff());
}

// Hands selected faces of the work part to the direct-modelling library, when it registered.
void HandOffSelectedFaces(int count, const unsigned int* objects, tag_t new_part) {
  const FaceHandOff hand_off = AskFaceHandOff();
  if (hand_off == nullptr) return;
  const tag_t work = CONTEXT_ask_work_part();
  std::vector<tag_t> faces;
  for (int i = 0; i < count; ++i) {
    tag_t object = objects[i];
    // An occurrence is a face by what it shows.
    const tag_t entity = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    if (RM_ask_entity_type(entity) != kSolidType || RM_ask_entity_subtype(entity) != 2) continue;
    // A face shown through the work occurrence is the work part's own face; one shown through
    // another occurrence of the part stays as shown.
    if (OCC_is_occurrence(object)) {
      const tag_t prototype = OCC_ask_prototype_of_occ(object);
      if (PART_ask_part_of_object(prototype) == work && OCC_ask_part_occurrence(object) == CONTEXT_ask_work_occ()) {
        object = prototype;
      }
    }
    faces.push_back(object);
  }
  if (faces.empty()) return;
  std::vector<tag_t> companions;
  hand_off(faces, new_part, &companions);
}

tag_t CreateTargetPart(const char* file_name, const unsigned int* objects, std::string* name) {
  const tag_t owner = TAG_ask_pointer_of_tag(objects[0]) != nullptr ? PART_ask_part_of_object(objects[0]) : NULL_TAG;
  if (owner == NULL_TAG) ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_NO_OBJECTS, "The objects belong to no part");
  if (file_name != nullptr) {
    *name = file_name;
  } else {
    char* anonymous = PART_create_anonymous_name("export");
    std::string fspec;
    CFI_merge_filespec(CFI_ask_temporary_directory().c_str(), (std::string(anonymous) + ".prt").c_str(), 0, &fspec);
    SM_free(anonymous);
    *name = fspec;
  }
  try {
    const tag_t part = PART_create(name->c_str(), static_cast<PART_units_t>(PART_ask_units(owner)));
    PART_set_filename_of_part(part, name->c_str());
    return part;
  } catch (Error::Exception& e) {
    e.AddSourcePlace(kUnit, __LINE__, 0);
    e.Report();
    e.EndCatch(0);
    ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_CREATE_PART, "Cannot create the part %s", name->c_str());
  }
}

void ExportWorker(int mark, const char* file_name, bool move, bool to_clipboard, bool save, int count,
                  unsigned int* objects, int rule, const Math::Point3* origin, XFER_data_map_s** map,
                  unsigned int* target_part, int* status) {
  *status = 1;
  if (count == 0) ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_NO_OBJECTS, "No objects to export");
  std::string name;
  const tag_t work = CONTEXT_ask_work_part();
  if (*target_part == NULL_TAG) {
    *target_part = CreateTargetPart(file_name, objects, &name);
    // The new part receives the objects; the work part stays where the user works.
    if (work != NULL_TAG) CONTEXT_set_work_part_quiet(work);
  } else if (file_name == nullptr) {
    ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_NO_OBJECTS, "A target part needs a file name");
  } else {
    name = file_name;
  }
  const tag_t part = *target_part;
  if (rule == EXPORT_XFER_RULE_SKETCHES) Sketch::MarkEntityAsObjectCopy(part);
  PART_set_mv_preview_flags(part, 0);
  if (work != NULL_TAG) XFER_copy_display_data(work, part);
  ExportUtils::ExportMergeSketchAndTolData(*map, part);
  XFER_reset_wcs(work, part);
  CopyModelSetting(work, part);
  // What names the work part's coordinate system names the new part's own, never a copy of it.
  tag_t work_wcs[2] = {NULL_TAG, NULL_TAG};
  tag_t new_wcs[2] = {NULL_TAG, NULL_TAG};
  XFER_get_wcs_array_for_part(work, work_wcs);
  XFER_get_wcs_array_for_part(part, new_wcs);
  const std::vector<tag_t> copies = XFER_transfer_all_xfer_sets(*map, part, work_wcs, new_wcs, kDeclashMode,
                                                                move ? PART_transfer_move : PART_transfer_copy);
  HandOffSelectedFaces(count, objects, part);
  // The new sketches keep where the caller placed them from.
  const double reference_origin[3] = {origin != nullptr ? origin->x : 0.0, origin != nullptr ? origin->y : 0.0,
                                      origin != nullptr ? origin->z : 0.0};
  Sketch::MergeNewSketchesAfterXfer(part, copies, origin != nullptr ? reference_origin : nullptr);
  // The transfer consumed the map.
  ExportUtils::CleanUpDataMap(map);
  if (save || to_clipboard) {
    const int saved = ExportUtils::ExportSaveAndUnloadPart(target_part, to_clipboard);
    if (to_clipboard && saved != 0) {
      ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_CLIPBOARD_SAVE, "Cannot save the part for the clipboard");
    }
  }
  if (to_clipboard) PutOnClipboard(name, rule, count, objects);
  if (move) DeleteMovedObjects(count, objects, mark);
  *status = 0;
}

}  // namespace

void ExportUtils::CreateXferMap(OM::Set* objects, PART_transfer_operation_t operation, XFER_data_map_s** map,
                                OM::Set* dependents, int* rule, int* status) {
  bool prepare_needed = true;
  bool prepare_refused = false;
  ScratchSet displayable;
  try {
    ExportCompleteXferData(objects, RejectEveryError, XFER_parametrics_keep, XFER_exp_link, &prepare_needed,
                           &prepare_refused, dependents, 0, true, nullptr, operation, rule, displayable.set, map,
                           status);
  } catch (Error::Exception& e) {
    e.AddSourcePlace(kUnit, __LINE__);
    throw;
  }
  const int selected = objects != nullptr ? OM_sizeof_set(objects) : 0;
  const bool only_dependents = selected > 0 && dependents != nullptr && OM_sizeof_set(dependents) == selected;
  // Only a preparation that ran to its end leaves a map to transfer. A part of the selection that
  // could not be read completely (XFER_ERR_FULL_LOAD_FAILED) leaves the preparation undone, and so
  // fails as one that could not be prepared: a transfer, worse a move, must not run on what the
  // part had not read.
  if (!prepare_refused && !prepare_needed && *status == 0 && !only_dependents) return;
  CleanUpDataMap(map);
  if (prepare_refused) {
    *status = 0;
    ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_PREPARE_REFUSED, "The transfer of the selection was refused");
  }
  if (prepare_needed) {
    *status = 0;
    ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_PREPARE_FAILED, "The transfer of the selection could not be prepared");
  }
  if (only_dependents) {
    *status = 0;
    ERROR_raise(kUnit, __LINE__, EXPORT_PART_ERR_ONLY_DEPENDENTS, "The selection brings only dependents");
  }
  ERROR_raise(kUnit, __LINE__, *status, "The transfer of the selection failed");
}

bool ExportUtils::ExportCompleteXferData(OM::Set* objects, ErrorCallback error_cb, XFER_parametrics_mode_e parametrics,
                                         XFER_exp_mode_e expressions, bool* prepare_needed, bool* prepare_refused,
                                         OM::Set* dependents, unsigned flags, bool prepare_again,
                                         XFER_part_to_tag_map_map* part_tags, PART_transfer_operation_t operation,
                                         int* rule, OM::Set* displayable, XFER_data_map_s** map, int* status) {
  return ExportCompleteXferData(objects, error_cb, parametrics, expressions, prepare_needed, prepare_refused,
                                dependents, flags, prepare_again, part_tags, operation, rule, displayable, map, status,
                                nullptr);
}

bool ExportUtils::ExportCompleteXferData(OM::Set* objects, ErrorCallback error_cb, XFER_parametrics_mode_e parametrics,
                                         XFER_exp_mode_e expressions, bool* prepare_needed, bool* prepare_refused,
                                         OM::Set* dependents, unsigned flags, bool prepare_again,
                                         XFER_part_to_tag_map_map* part_tags, PART_transfer_operation_t operation,
                                         int* rule, OM::Set* displayable, XFER_data_map_s** map, int* status,
                                         OM_xfer_application_data_s* app_data) {
  (void)flags;
  *status = 0;
  // The parts of the selection are read completely before anything of them is prepared.
  for (tag_t object : objects != nullptr ? objects->Members() : std::vector<tag_t>{}) {
    const tag_t owner = TAG_ask_pointer_of_tag(object) != nullptr ? PART_ask_part_of_object(object) : NULL_TAG;
    if (owner != NULL_TAG) UNDO_CM_load_deltas(owner);
  }
  if (!ExportCheckXferData(*prepare_needed, prepare_again, displayable, map)) return true;
  if (*rule == EXPORT_XFER_RULE_ASK) *rule = ExportAskXferRule(objects);
  const bool sketch_only = *rule == EXPORT_XFER_RULE_SKETCHES || *rule == EXPORT_XFER_RULE_SKETCHES_3D;
  *status =
      XFER_prepare_data_map(objects, parametrics, expressions, 0, sketch_only, 0, error_cb, map, part_tags, app_data);
  if (*status == 0) {
    *prepare_refused = false;
    if (dependents != nullptr) dependents->Clear();
    int cursor = 0;
    while (XFER_set_s* set = XFER_get_next_xfer_data(*map, &cursor, nullptr)) {
      set->operation = operation;
      const int this_status = XFER_add_dependents(set, dependents);
      if (MACH__checking_level != 0 && this_status != 0 && this_status != PART_warn_objects_not_exported) {
        ERROR_report_assertion(kUnit, __LINE__, "this_status == 0 || this_status == PART_warn_objects_not_exported");
      }
      XFER_ask_displayable_objects(set, displayable);
    }
    *prepare_needed = false;
  } else if (*status == XFER_ERR_PREPARE_REFUSED) {
    *prepare_refused = true;
  }
  return false;
}

bool ExportUtils::ExportCheckXferData(bool prepare_needed, bool prepare_again, OM::Set* set, XFER_data_map_s** map) {
  if (!prepare_needed) return false;
  if (set != nullptr) set->Clear();
  CleanUpDataMap(map);
  return prepare_again;
}

void ExportUtils::CleanUpDataMap(XFER_data_map_s** map) {
  if (map == nullptr || *map == nullptr) return;
  int cursor = 0;
  while (XFER_set_s* set = XFER_get_next_xfer_data(*map, &cursor, nullptr)) {
    XFER_delete_xfer_set(*map, set);
    cursor = 0;
  }
  XFER_delete_map(*map);
  *map = nullptr;
}

void ExportUtils::ExportToFile(const char* file_name, bool move, bool to_clipboard, bool save, int count,
                               unsigned int* objects, int rule, Math::Point3* origin, XFER_data_map_s** map,
                               unsigned int* target_part, int* status) {
  int set_status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, kExportMarkName, &set_status);
  if (mark == 0) ERROR_severe(kUnit, __LINE__, set_status, "Failed to set undo mark");
  // The marks the libraries of the export set must not trim the one it deletes and updates against.
  UNDO_QK_set_mark_recyclable(mark, false);
  std::unique_ptr<Error::Exception> kept;
  try {
    ExportWorker(mark, file_name, move, to_clipboard, save, count, objects, rule, origin, map, target_part, status);
  } catch (Error::Exception& e) {
    e.AddSourcePlace(kUnit, __LINE__);
    kept = e.Clone();
  } catch (const std::exception& e) {
    Error::Severe severe = Error::Severe::Convert(e);
    severe.AddSourcePlace(kUnit, __LINE__);
    kept = severe.Clone();
  }
  UNDO_QK_delete_mark(mark, kExportMarkName);
  if (kept != nullptr) kept->Rethrow();
}

int ExportUtils::ExportSaveAndUnloadPart(unsigned int* part, bool for_clipboard) {
  if (RTENV_ask_qkmanager_active() && PART_get_name_templates_dialog_on_save(*part, 1) == -3) {
    return EXPORT_PART_NAMING_CANCELLED;
  }
  std::vector<PART_save_failure_s> failures;
  {
    // The clipboard's part file is read back and deleted: visualization data beside it would stay.
    std::optional<SaveLumivueOff> lumivue_off;
    if (for_clipboard) lumivue_off.emplace();
    PART_save_with_mode(*part, for_clipboard ? PART_SAVE_MODE_CLIPBOARD : PART_SAVE_MODE_EXPORT, &failures);
  }
  const int result = PART_process_save_failures(failures);
  if (result > 0 && result != 940564 && result != PART_SAVE_WARN_NO_MODEL_VIEW_PREVIEWS && result != 940641) {
    ERROR_raise(kUnit, __LINE__, result, "Failed to save exported part %s", PART_ask_filename_of_part(*part));
  }
  if (PART_unload_single_part(*part) != 0) ERROR_internal(kUnit, __LINE__, "Failed to unload part %u", *part);
  *part = NULL_TAG;
  return result;
}

void ExportUtils::ExportMergeSketchAndTolData(XFER_data_map_s* map, unsigned int new_part) {
  int cursor = 0;
  while (XFER_set_s* set = XFER_get_next_xfer_data(map, &cursor, nullptr)) {
    for (tag_t object : set->objects) {
      const tag_t entity = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
      if (RM_ask_entity_type(entity) == MODL_SKETCH_ENTITY_TYPE) {
        XFER_merge_sketch_and_tol_data(set, new_part);
        break;
      }
    }
  }
}

}  // namespace Kora::Part
