// Loading parts by file name as the user's open does (the part of a file, then the parts of its
// components as the component load option asks), the status such a load reports, loading what a
// reference set of a part needs, and marking a part modified on the user's behalf.
#pragma once

#include <kora/tag.h>

// Component load options: how loading a part treats the parts of its components (all levels).
constexpr int ASSY_COMPONENT_LOAD_NONE = 0;     // the components' parts are not looked at
constexpr int ASSY_COMPONENT_LOAD_PARTIAL = 1;  // had as they come (the part loader's state); the start value
constexpr int ASSY_COMPONENT_LOAD_FULL = 2;     // had and loaded fully
constexpr int ASSY_ERR_BAD_LOAD_OPTION = 657008;  // a component load option outside 0 to 2

// Codes of parts that a load could not have.
constexpr int PART_LOAD_ERR_BAD_FILE_NAME = 645030;  // a null or empty file name
constexpr int PART_LOAD_ERR_NOT_FOUND = 645031;      // not in the session, and the part loader gives none

int ASSY_ask_component_load_option();
// Raises ASSY_ERR_BAD_LOAD_OPTION for an option outside 0 to 2.
void ASSY_set_component_load_option(int option);

// What a load did. `failed`: the part asked for could not be had. `user_abort`: the user's abort
// request (the abort flag, while aborts are not locked out) stopped the load between two
// components; the flag is cleared and what was loaded stays loaded. `n_parts`: the parts that could
// not be had, the one asked for included, with their names (file name, or a component's part name;
// SM texts) and codes. Released with PART_free_load_status.
struct PART_load_status_s {
  bool failed = false;
  bool user_abort = false;
  int n_parts = 0;
  char** names = nullptr;
  int* statuses = nullptr;
};
// Frees the names and codes and empties the status (a null status does nothing).
void PART_free_load_status(PART_load_status_s* status);

// The steps of a progress display: the reference-set loader advances one per part it is asked to
// load (null: no display).
struct PART_load_progress_s {
  int steps = 0;
};

// Loads the part of a file fully: a loaded part of that file name, else the part the assembly
// library's part loader gives for the file (the part name is the file's leaf without extension; a
// part without a file name gets this one). Then the components' parts of its structure as the
// component load option asks, polling the abort flag before each component. `part` (may be null)
// answers the part or NULL_TAG. `status` is overwritten: pass one that is empty or was freed.
// Answers 0 when the part was had (its components may still have failed), else its code.
int PART_load(const char* file_name, tag_t* part, PART_load_status_s* status);

// Loads what the reference set of a loaded part needs (null reference set: the entire part): the
// part fully when `fully` (this host reads a part's entities all together, so every reference set
// needs the whole part); with `include_components`, also the parts of the components in the
// reference set and of their structure below, fully when `fully`. Answers 0, PART_ERR_NOT_A_PART for
// a tag that is no loaded part or ASSY_ERR_NOT_REF_SET for a reference set of another part (both
// with the status failed); components whose part cannot be had are counted in the status.
int PART_ensure_ref_set_loaded(tag_t part, PART_load_status_s* status, tag_t ref_set, bool include_components,
                               bool fully, PART_load_progress_s* progress);

// Marks the part modified for the user's change, also inside a transient modification (which
// keeps only the library's own bookkeeping from marking it). Raises PART_ERR_NOT_A_PART.
void PART_set_this_part_modified(tag_t part);
