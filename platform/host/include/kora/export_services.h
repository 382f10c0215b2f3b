// Host services the export and cut-and-copy commands reach: the yes/no query of the free-form
// surfaces library and the face hand-off of the direct-modelling library (each registered by its
// library; none is registered until then), the mark of a part made as a sketch object copy, and
// the naming dialog of data management on save.
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::Part {
// Whether the free-form surfaces library wants exported part data in its own clipboard form.
using FreeformClipboardQuery = bool (*)();
// Answers the query registered before; null unregisters.
FreeformClipboardQuery RegisterFreeformClipboardQuery(FreeformClipboardQuery query);
FreeformClipboardQuery AskFreeformClipboardQuery();
// Hands faces of the work part, exported into `part`, to the direct-modelling library (with a
// companion set of faces it may fill).
using FaceHandOff = void (*)(const std::vector<tag_t>& faces, tag_t part, std::vector<tag_t>* companions);
FaceHandOff RegisterFaceHandOff(FaceHandOff hand_off);
FaceHandOff AskFaceHandOff();
}  // namespace Kora::Part

namespace Kora::Sketch {
// Marks a part made to hold copies of sketch objects; undone and filed with the part (a field of
// its part attribute). PART_ERR_NOT_A_PART for a tag that is no part.
void MarkEntityAsObjectCopy(tag_t part);
bool IsEntityObjectCopy(tag_t part);
// Whether the session edits the active sketch in the sketch task, where a command's deletions go
// through the sketch: while a sketch is being edited (SKET_set_active_sketch starts and ends it).
bool IsSketchTaskActive();
// Deletes the objects as the sketch's own delete does: each is deleted without an update of the
// model (the sketch solves its curves again itself), and leaves the sketch's lists. Objects that
// cannot be deleted (gone, or of no part) are handed back in `errors`. SKETCHER_ERR_NOT_SKETCH
// for a tag that names no sketch object; else 0. Counted for the tests.
int DeleteObjectsInSketch(tag_t sketch, const std::vector<tag_t>& objects, std::vector<tag_t>* errors);
int AskSketchDeleteCount();
// Merges the sketches a transfer made into the part: each sketch among the copies that lives in
// the part takes the origin as its reference origin (null: left as it is). Answers how many.
int MergeNewSketchesAfterXfer(tag_t part, const std::vector<tag_t>& copies, const double origin[3]);
}  // namespace Kora::Sketch

// The naming-templates dialog shown before a managed part is saved (a question dialog of
// kora/ui_dialogs.h with the buttons "OK" and "Cancel"): 0 when the user goes on, -3 when the
// dialog was cancelled. `mode` 1 shows it for a save.
int PART_get_name_templates_dialog_on_save(tag_t part, int mode);
