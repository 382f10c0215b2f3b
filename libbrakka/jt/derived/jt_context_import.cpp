// What an assembly asks of a JT-derived part before it shows it: the data a component's reference
// set or an assembly context still lacks, the remaining data of a new part before its first save,
// and whether a part counts as partially loaded.
#include <jt_derived.h>
#include <kora/assy_jt_load.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/qf_load_status.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "jt/derived/jt_context_import_internal.h"
#include "jt/derived/jt_derived_import.h"
#include "jt/lcxml/jt_structure_load.h"

namespace {

using Kora::Part::ForeignJt::Importer;

std::optional<bool>& ExtractOnSaveDisabled() {
  static std::optional<bool> disabled;
  return disabled;
}

// The JT file a part's load status names it by: the file its details record resolves to, else the
// part's name.
std::string StatusFileOf(tag_t part) {
  char* path = nullptr;
  std::string file;
  if (PART_ask_jt_part_details(part, &path, nullptr, nullptr, nullptr, nullptr, nullptr) && path != nullptr) {
    file = path;
  }
  SM_free(path);
  if (file.empty() && PART_is_part(part)) file = PART_ask_name(part);
  return file;
}

size_t EntryCount(const QF_PART_load_status_s* status) { return status != nullptr ? status->entries.size() : 0; }

// Adds an import's failure to the caller's status for the part's file, unless the import put it
// there itself (among the entries from `first_new` on) or the file already has an entry of that
// code; a body-check request is no failure. One status serves a whole assembly load, so an entry
// of the code for another file says nothing about this one.
void AddResultToStatus(const std::string& file, int code, QF_PART_load_status_s* status, size_t first_new) {
  if (code == 0 || code == PART_JT_BODY_CHECK_REQUESTED || status == nullptr) return;
  const auto& entries = status->entries;
  for (size_t i = first_new; i < entries.size(); ++i) {
    if (entries[i].code == code) return;
  }
  const std::string name = Kora::Part::ForeignJt::LoadStatusNameOfJtFile(file);
  if (PART_count_load_status_entries_of_file(status, name.c_str(), code) != 0) return;
  Kora::Part::ForeignJt::ReportToLoadStatus(file, code, status);
}

// Precise data are wanted for as long as the guard lives, whatever leaves its scope.
class ForcePreciseData {
 public:
  ForcePreciseData() : previous_(PART_jt_set_import_of_precise_data_override(true)) {}
  ~ForcePreciseData() { PART_jt_set_import_of_precise_data_override(previous_); }
  ForcePreciseData(const ForcePreciseData&) = delete;
  ForcePreciseData& operator=(const ForcePreciseData&) = delete;

 private:
  bool previous_;
};

// The user's abort is held off for as long as the guard lives, and an abort asked for meanwhile is
// dropped when it goes, however the scope is left: a lock left raised would keep the user from
// ever aborting again in the session.
class AbortLock {
 public:
  AbortLock() : level_(ABORT_ask_lock_level()) { ABORT_set_lock_level(level_ + 1); }
  ~AbortLock() {
    ABORT_set_lock_level(level_);
    ABORT_clear_abort();
  }
  AbortLock(const AbortLock&) = delete;
  AbortLock& operator=(const AbortLock&) = delete;

 private:
  int level_;
};

bool IsJtFileLoadedMinimally(tag_t part) {
  const char* foreign = PART_ask_foreign_filename(part);
  const std::string file = foreign != nullptr && foreign[0] != '\0' ? foreign : StatusFileOf(part);
  return ASSY_should_load_jt_minimally_(file.c_str());
}

}  // namespace

void Kora::Part::ForeignJt::ResetContextImportState() { ExtractOnSaveDisabled().reset(); }

bool PART_jt_is_all_data_for_context_loaded(tag_t part, tag_t part_occ) {
  if (part == NULL_TAG || !PART_is_jt_derived(part)) return true;
  if (part_occ != NULL_TAG && !Kora::OCC::IsPartOfPartOccConsideredLoaded(part_occ)) return true;
  if (PART_jt_is_derived_from_virtual_file(part)) return true;
  if (part_occ != NULL_TAG && OCC_ask_part_of_part_occ(part_occ) != part) {
    ERROR_report_assertion(__FILE__, __LINE__, "Part tag is not the part occ's prototype");
    return true;
  }
  if (part_occ != NULL_TAG && !OCC_is_root_part_occ(part_occ)) {
    const tag_t ref_set = OCC_ask_ref_set_used(part_occ);
    if (ref_set != NULL_TAG && !OCC_is_ref_set_loaded(ref_set)) return true;
    return PART_is_jt_for_reference_set_imported(part, ref_set);
  }
  return PART_foreign_jt_is_brep_data_loaded(part);
}

void PART_jt_import_remaining_data_for_context(tag_t part, tag_t part_occ, bool, QF_PART_load_status_s* status) {
  if (PART_jt_is_all_data_for_context_loaded(part, part_occ)) return;
  if (part_occ != NULL_TAG && !OCC_is_root_part_occ(part_occ)) {
    const tag_t ref_set = OCC_ask_ref_set_used(part_occ);
    // A component whose set is not there yet asks again once it is.
    if (ref_set != NULL_TAG && !OCC_is_ref_set_loaded(ref_set)) return;
    ForcePreciseData precise;
    Importer importer(part);
    importer.m_loadStatus = status;
    importer.m_redraw = true;
    const size_t first_new = EntryCount(status);
    const int result = importer.ImportForReferenceSet(ref_set);
    AddResultToStatus(importer.m_jtFilespec.empty() ? StatusFileOf(part) : importer.m_jtFilespec, result, status,
                      first_new);
    UPDATE_do_update();
    return;
  }
  ForcePreciseData precise;
  const size_t first_new = EntryCount(status);
  const int result = PART_jt_import_all(part, status, true);
  AddResultToStatus(StatusFileOf(part), result, status, first_new);
  UPDATE_do_update();
}

int PART_jt_import_remaining_data_on_save(tag_t part) {
  if (!ExtractOnSaveDisabled()) {
    ExtractOnSaveDisabled() = Kora::System::EnvironmentVariable("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE").IsDisabled();
  }
  if (*ExtractOnSaveDisabled() || !PART_is_jt_derived(part) || !PART_is_new_part(part) ||
      PART_ask_transient_object(part) || PART_jt_has_precise_data_imported(part)) {
    return 0;
  }
  // The save must not be left half way by the user's abort while the data come in.
  AbortLock lock;
  ForcePreciseData precise;
  try {
    return PART_jt_import_all(part, nullptr, true);
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    const int code = e.askCode();
    e.Report();
    e.EndCatch(0);
    return code;
  }
}

int PART_import_jt_data_for_reference_set(tag_t part, tag_t ref_set, QF_PART_load_status_s* status) {
  // A structure load reads the data of its parts' reference sets itself once it has placed them.
  if (!PART_is_jt_derived(part) || IsJtFileLoadedMinimally(part) ||
      Kora::Part::ForeignJt::Structure::IsStructureLoadRunning()) {
    return 0;
  }
  Importer importer(part);
  importer.m_loadStatus = status;
  const size_t first_new = EntryCount(status);
  try {
    const int result = importer.ImportForReferenceSet(ref_set);
    AddResultToStatus(importer.m_jtFilespec.empty() ? StatusFileOf(part) : importer.m_jtFilespec, result, status,
                      first_new);
    return result;
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    const int code = e.askCode();
    if (status != nullptr) {
      Kora::Part::ForeignJt::ReportToLoadStatus(
          importer.m_jtFilespec.empty() ? StatusFileOf(part) : importer.m_jtFilespec, code, status);
    }
    e.Report();
    e.EndCatch(0);
    return code;
  }
}

int PART_import_jt_for_reference_set_switch(tag_t part, tag_t ref_set) {
  QF_PART_load_status_s local;
  try {
    return PART_import_jt_data_for_reference_set(part, ref_set, &local);
  } catch (Kora::Error::Exception&) {
    throw;
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    throw severe;
  }
}

bool PART_is_jt_considered_partially_loaded_p(const Kora::PART_part* part) {
  if (part == nullptr) return false;
  const tag_t tag = part->GetTag();
  return PART_include_jt_imported_state(tag) && !PART_jt_is_fully_loaded(tag);
}

bool PART_is_jt_considered_partially_loaded(tag_t part) {
  auto* object = dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part));
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "No part of tag %u", part);
  return PART_is_jt_considered_partially_loaded_p(object);
}
