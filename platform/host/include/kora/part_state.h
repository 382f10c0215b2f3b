// States of loaded parts that the library asks about: transient modifications (changes that do not
// mark the part modified), a part being closed, the part's modified state, display names, the
// part facts the host's loaders set (read-only, incomplete, worksets, augmented-data parts), the
// root parts of the context, and the notification reasons of part opening.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>

// ---- Transient modifications ---------------------------------------------------------------
// While a part is in a transient modification, changes made by the host's attribute, expression
// and record services to its objects do not mark the part modified (the change itself is kept,
// filed and undoable as any other). The state is per part and per process.
bool PART_ask_transient_modification(tag_t part);
// The explicit flag: set it, and clear it again, around a write. A scope (below) keeps the part in
// a transient modification whatever the flag says.
void PART_set_transient_modification(tag_t part, bool on);
// The part's own explicit flag alone, whatever the transient-retainable mode or a scope says: what
// a bracket by flag asks before it sets the flag, so that it clears only a flag it set itself.
bool PART_ask_transient_mod(tag_t part);
// The part layer's transient-retainable mode: while it is on, every part is in a transient
// modification (its changes are kept and filed but do not mark it modified). Answers whether the
// mode was on before the call.
bool PART_set_transient_retainable_mod_in_progress(bool on);
bool PART_ask_transient_retainable_mod_in_progress();

namespace Kora::Part {

// Keeps the part in a transient modification for the scope; scopes nest. NULL_TAG is allowed (a
// scope of no part does nothing).
class ScopedTransientMod {
 public:
  explicit ScopedTransientMod(tag_t part);
  ~ScopedTransientMod();
  ScopedTransientMod(const ScopedTransientMod&) = delete;
  ScopedTransientMod& operator=(const ScopedTransientMod&) = delete;

 private:
  tag_t part_;
};

// True while PART_close (or a closing scope) runs for the part.
bool IsBeingClosed(tag_t part);

// Marks the part as being closed for the scope (PART_close uses it around the deletion).
class ScopedPartClosing {
 public:
  explicit ScopedPartClosing(tag_t part);
  ~ScopedPartClosing();
  ScopedPartClosing(const ScopedPartClosing&) = delete;
  ScopedPartClosing& operator=(const ScopedPartClosing&) = delete;

 private:
  tag_t part_;
};

// The root parts of the context: this host has one root, the display part.
namespace Context {
tag_t GetCoreRootPartTag();
tag_t GetActiveRootPartTag();
// The work occurrence (CONTEXT_ask_work_occ).
tag_t GetActiveWorkOccTag();
}  // namespace Context

}  // namespace Kora::Part

// Marks the object modified (RM_set_modified) unless its part is in a transient modification. The
// host's attribute, expression and record services call it for every change they make.
void PART_note_object_modified(tag_t object);
// Whether the part holds changes since it was last saved (RM_ask_part_modified).
bool PART_ask_modified(tag_t part);

// ---- Display names ---------------------------------------------------------------------------
// The name of a part as shown to the user, in a newly allocated text (SM_alloc; the caller frees
// it with SM_free), or null for a null or dead tag. Kinds: 0 the part's name; 1 (and 5, 6) the
// leaf of its file name without the extension; 2 the leaf with the extension; 3 the whole file
// name; 4 the unique name of the file name: the leaf without the extension, as kind 1, for the
// first file name of that leaf the session names, the file name without the extension of its leaf
// for a later one of the same leaf (a part of that name in another folder), kept for the process. A part without a file name shows its part name in every kind.
// Any object stands for its part.
char* PART_name_for_display(int kind, tag_t part);
// The same for a file specification ("" and null give null).
char* PART_name_for_display(int kind, const char* file_spec);
char* PART_name_for_display_quiet(int kind, tag_t part);
char* PART_name_for_display_quiet(int kind, const char* file_spec);
// The length factors of a part (any object stands for its part): [0] kernel to model (1000 for a
// millimetre part, 1/0.0254 for an inch part), [1] model to kernel. PART_ERR_NOT_A_PART otherwise.
void PART_ask_ps_scale_factors(tag_t tag, double factors[2]);
// The file name of the object's part ("" when never saved); null for a null or dead tag.
const char* PART_ask_filename_of_tag(tag_t object);

// ---- Part facts --------------------------------------------------------------------------------
// Set by the host's loaders (and by tests); false for parts never marked.
bool PART_ask_read_only(tag_t part);
void PART_set_read_only(tag_t part, bool read_only);
// A part whose load left something out (a missing component part, a damaged object).
bool PART_ask_incomplete(tag_t part);
void PART_set_incomplete(tag_t part, bool incomplete);
bool PART_is_workset(tag_t part);
void PART_set_workset(tag_t part, bool workset);
bool PART_is_augmented_data_part(tag_t part);
void PART_set_augmented_data_part(tag_t part, bool augmented);
// A transient part lives in the session only (the data-management loader makes parts of foreign
// files so before any native file of them exists). A part once made transient is initially
// transient for the rest of the session, also after it stops being transient.
bool PART_ask_transient_object(tag_t part);
void PART_set_transient_object(tag_t part, bool transient);
bool PART_ask_initially_transient(tag_t part);
// Collaborative design mode of the data-management integration (off at load).
bool RTENV_ask_cpd_active();
void RTENV_set_cpd_active(bool active);

// ---- Notification reasons of opening parts (reason numbers of the callback lists) ---------------
// Raised when a part open completes (call data: the opened part's tag_t*).
extern const int PART_open_complete_reason;
// Raised when objects are opened as parts of their own (call data: PART_open_as_part_data_s*).
extern const int PART_open_as_part_reason;
// Raised when a part was saved to its file (call data: the saved part's tag_t*).
extern const int PART_save_complete_reason;
// Raised when a save of a part starts, before anything is written (call data: the part's tag_t*).
extern const int PART_start_save_reason;
// Raised when a save of a part under a new file starts, before anything is written (call data:
// PART_save_as_data_s*, whose first member is the part).
extern const int PART_start_save_as_reason;
struct PART_save_as_data_s {
  tag_t part;
  const char* file_name;  // the new file
};
// Raised when a part loaded partially is made fully loaded (call data: the part's tag_t*).
extern const int PART_fully_loaded_reason;
// Raised when a part was made in the session (PART_create; call data: the new part's tag_t*).
extern const int PART_create_part_reason;
// Raised when the contents of other parts were merged into a part (call data:
// PART_merge_data_s*).
extern const int PART_merge_reason;
struct PART_merge_data_s {
  tag_t part;        // the part merged into
  int merged_count;  // the parts merged into it
};
// Every member is pointer-sized; the third is the set of objects opened as parts.
namespace Kora::OM {
class Set;
}
struct PART_open_as_part_data_s {
  uintptr_t source_part;   // tag of the part the objects came from
  uintptr_t new_part;      // tag of the first part made
  Kora::OM::Set* objects;  // may be null
};
