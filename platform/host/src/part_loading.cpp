// Loading parts by file name with their components' parts, loading what a reference set needs,
// the component load option and the user's modified mark of a part.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_loading.h>
#include <kora/part_release.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Finds or loads a part by its file name, brings it to full load, then visits the parts of its
// components and reports failures in the caller's status. PART_load walks the assembly itself,
// while the reference-set call hands the components to EnsurePartsLoaded and copies the failed
// names over. Both reset the status at entry without freeing it, so a status already filled must
// go through PART_free_load_status first. The option held here decides how far PART_load goes
// below the top part.
int g_component_load_option = ASSY_COMPONENT_LOAD_PARTIAL;

// Both arrays grow by one entry: with n_parts at 2, n is 3 and the entry lands at index 2. The
// name is an SM copy, so it outlives the caller's string. The failed flag is left alone, as a
// missing component does not fail the whole load.
void AddFailure(PART_load_status_s* status, const std::string& name, int code) {
  const int n = status->n_parts + 1;
  status->names = static_cast<char**>(SM_realloc(status->names, sizeof(char*) * n));
  status->statuses = static_cast<int*>(SM_realloc(status->statuses, sizeof(int) * n));
  status->names[n - 1] = SM_string_copy(name.c_str());
  status->statuses[n - 1] = code;
  status->n_parts = n;
}

// For failures that end the call, as opposed to those only listed.
void Fail(PART_load_status_s* status, const std::string& name, int code) {
  status->failed = true;
  AddFailure(status, name, code);
}

void Step(PART_load_progress_s* progress) {
  if (progress != nullptr) ++progress->steps;
}

// The part name a file stands for: its leaf without the extension.
std::string PartNameOfFile(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string leaf = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = leaf.find_last_of('.');
  // Only the last extension goes: "dir/wheel.v2.prt" gives "wheel.v2". A leaf whose only dot comes
  // first, such as ".prt", is kept whole.
  if (dot != std::string::npos && dot > 0) leaf.erase(dot);
  return leaf;
}

tag_t LoadedPartOfFile(const char* file) {
  for (tag_t part : PART_ask_parts()) {
    if (std::strcmp(PART_ask_filename_of_part(part), file) == 0) return part;
  }
  return NULL_TAG;
}

// The user's abort request, taken (and cleared) between two components.
bool AbortTaken() {
  // Under an abort lock the request stays pending, for a check made after the lock level is back
  // to 0.
  if (!ABORT_ask_flag_status() || ABORT_ask_lock_level() > 0) return false;
  ABORT_clear_abort();
  return true;
}

// Has the parts of the components below `part`, depth first in component order, each once;
// loaded fully when `fully`. False when the user stopped it.
bool LoadComponents(tag_t part, bool fully, PART_load_status_s* status, std::vector<tag_t>* done) {
  for (tag_t component : ASSY_ask_components_of_part(part)) {
    if (AbortTaken()) {
      status->user_abort = true;
      return false;
    }
    const tag_t child = ASSY_ask_child_part_of_component(component);
    if (child == NULL_TAG) {
      AddFailure(status, ASSY_ask_component_child_name(component), PART_LOAD_ERR_NOT_FOUND);
      continue;
    }
    // A part used by several components is walked once, which also ends the recursion if an
    // assembly leads back to itself.
    if (std::find(done->begin(), done->end(), child) != done->end()) continue;
    done->push_back(child);
    if (fully) PART_ensure_this_part_fully_loaded(child);
    // The stop is passed up through each level, so no further component is visited.
    if (!LoadComponents(child, fully, status, done)) return false;
  }
  return true;
}

}  // namespace

int ASSY_ask_component_load_option() { return g_component_load_option; }

void ASSY_set_component_load_option(int option) {
  // The check relies on NONE being the lowest option value and FULL the highest.
  if (option < ASSY_COMPONENT_LOAD_NONE || option > ASSY_COMPONENT_LOAD_FULL) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_BAD_LOAD_OPTION, "Invalid component load option %d", option);
  }
  g_component_load_option = option;
}

void PART_free_load_status(PART_load_status_s* status) {
  if (status == nullptr) return;
  for (int i = 0; i < status->n_parts; ++i) SM_free(status->names[i]);
  SM_free(status->names);
  SM_free(status->statuses);
  *status = PART_load_status_s{};
}

int PART_load(const char* file_name, tag_t* part, PART_load_status_s* status) {
  *status = PART_load_status_s{};
  if (part != nullptr) *part = NULL_TAG;
  if (file_name == nullptr || *file_name == '\0') {
    Fail(status, "", PART_LOAD_ERR_BAD_FILE_NAME);
    return PART_LOAD_ERR_BAD_FILE_NAME;
  }
  tag_t loaded = LoadedPartOfFile(file_name);
  if (loaded == NULL_TAG) {
    if (ASSY_part_loader_fn_t loader = ASSY_ask_part_loader(); loader != nullptr) {
      loaded = loader(PartNameOfFile(file_name).c_str(), file_name);
    }
    if (!PART_is_part(loaded)) {
      Fail(status, file_name, PART_LOAD_ERR_NOT_FOUND);
      return PART_LOAD_ERR_NOT_FOUND;
    }
    // A file name the part already has is kept. Once stored, the same text given to PART_load
    // again finds this part without calling the loader.
    if (*PART_ask_filename_of_part(loaded) == '\0') PART_set_filename_of_part(loaded, file_name);
  }
  // The top part is made full whatever the component option says, also when it was in the session
  // already.
  PART_ensure_this_part_fully_loaded(loaded);
  if (part != nullptr) *part = loaded;
  const int option = g_component_load_option;
  if (option != ASSY_COMPONENT_LOAD_NONE) {
    std::vector<tag_t> done{loaded};
    // The result is not passed on: after a user abort or with missing components the call still
    // returns 0, so callers learn of these from user_abort and the listed names.
    LoadComponents(loaded, option == ASSY_COMPONENT_LOAD_FULL, status, &done);
  }
  return 0;
}

int PART_ensure_ref_set_loaded(tag_t part, PART_load_status_s* status, tag_t ref_set, bool include_components,
                               bool fully, PART_load_progress_s* progress) {
  *status = PART_load_status_s{};
  if (!PART_is_part(part)) {
    Fail(status, "", PART_ERR_NOT_A_PART);
    return PART_ERR_NOT_A_PART;
  }
  if (ref_set != NULL_TAG) {
    const std::vector<tag_t> sets = OCC_ask_ref_sets_of_part(part);
    if (std::find(sets.begin(), sets.end(), ref_set) == sets.end()) {
      Fail(status, PART_ask_name(part), ASSY_ERR_NOT_REF_SET);
      return ASSY_ERR_NOT_REF_SET;
    }
  }
  if (fully) PART_ensure_this_part_fully_loaded(part);
  Step(progress);
  if (!include_components) return 0;
  Kora::Part::EnsurePartsLoaded loader;
  for (tag_t component : ASSY_ask_components_of_part(part)) {
    // The reference set filters only the direct components; below those that pass, the loader
    // takes all children. A null set lets every component through.
    if (ref_set == NULL_TAG || OCC_ref_set_member(ref_set, component)) loader.AddObjectInPart(component);
  }
  loader.SetIncludeChildren(true);
  if (fully) {
    loader.PerformLoadToFully();
  } else {
    loader.PerformLoadToPartial();
  }
  const Kora::Part::LoadStatus& loaded = loader.GetLoadStatus();
  for (const std::string& name : loaded.failed_names) AddFailure(status, name, PART_LOAD_ERR_NOT_FOUND);
  return 0;
}

void PART_set_this_part_modified(tag_t part) { PART_set_modified(part); }
