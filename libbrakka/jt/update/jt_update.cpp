// The update of a JT-derived part in place from its JT file: what the JT file gave before is
// removed and read again under one undo mark, through the "JT File" type's update entry or the
// exported updates by type, back to facets and to precise data.
#include <jt_derived.h>
#include <jt_update.h>
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/cm_qk_bodies.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/interop_features.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_update.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/timer.h>
#include <kora/undo.h>

#include <exception>
#include <string>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_file_type.h"
#include "jt/update/jt_update_internal.h"

namespace Kora::Part::ForeignJt {

namespace {

// Legacy entity types of the host's curves and points, with the subtypes an update removes (-1: all).
constexpr int kSolidBodyType = 70;
struct EntityKind {
  int type;
  int subtype;
};
constexpr EntityKind kWireframeKinds[] = {{9, 0}, {2, 0}, {3, -1}, {5, -1}, {6, 2}};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Loads a partially loaded part fully into the status: 0 when the part may be updated, else the
// code that stops the update.
int LoadFullyForUpdate(tag_t part, QF_PART_load_status_s* status) {
  if (PART_partially_loaded(part)) {
    if (const int code = PART_ensure_this_part_fully_loaded(part); code != 0) {
      const char* name = PART_ask_name(part);
      PART_add_error_to_load_status(status, name != nullptr ? name : "", code);
    }
  }
  if (status->entries.empty()) return 0;
  const int code = status->entries.front().code;
  return code != 0 ? code : PART_JT_ERR_FULL_LOAD_FAILED;
}

// Runs the update with the part's include-JT-imported-state flag cleared, and decides the flag
// again however the update ends, so that a part still lacking JT data keeps pretending to be
// partly loaded and has the rest read when it is needed.
template <typename Update>
int DecidingIncludeJtImportedState(tag_t part, Update update) {
  PART_clear_include_jt_imported_state(part);
  int result = 0;
  try {
    result = update();
  } catch (...) {
    ApplyIncludeJtImportedStateDecision(part);
    throw;
  }
  ApplyIncludeJtImportedStateDecision(part);
  return result;
}

void AssertAtCheckingLevel(bool holds, const char* expression) {
  if (MACH__checking_level != 0 && !holds) ERROR_report_assertion(__FILE__, __LINE__, "%s", expression);
}

// The in-progress states an update switches on, put back as they were at the end of the scope.
class RetainableModification {
 public:
  RetainableModification(tag_t part, bool transient)
      : part_(part), was_transient_(PART_ask_transient_mod(part)), transient_(transient) {
    switched_on_ = !PART_set_transient_retainable_mod_in_progress(true);
    if (transient_) PART_set_transient_modification(part_, true);
  }
  ~RetainableModification() {
    if (transient_ && !was_transient_) PART_set_transient_modification(part_, false);
    if (switched_on_) PART_set_transient_retainable_mod_in_progress(false);
  }
  RetainableModification(const RetainableModification&) = delete;
  RetainableModification& operator=(const RetainableModification&) = delete;

 private:
  tag_t part_;
  bool was_transient_;
  bool transient_;
  bool switched_on_ = false;
};

// Puts the part back as it was at the update's mark, and deletes the mark.
void RollBackToMark(int mark) {
  if (const int r = UNDO_QK_undo_to_mark(mark); r != 0) {
    ERROR_raise(__FILE__, __LINE__, r, "Failed to undo after unsuccessful update from JT file");
  }
  if (const int r = UNDO_QK_delete_mark(mark); r != 0) {
    ERROR_lprintf("Failed to delete undo mark after unsuccessful update from JT file: %d\n", r);
    ERROR_report_assertion(__FILE__, __LINE__, "Failed to delete undo mark");
  }
}

}  // namespace

bool is_top_level_pmi_part(tag_t part) {
  return part != NULL_TAG && PART_ask_load_state_of_part(part) != PART_LOAD_STATE_NOT_LOADED &&
         ASSY_is_top_level_jt_part(part);
}

void remove_derived_solids(tag_t part, bool brep_read, bool interop_features) {
  PART_jt_delete_jt_derived_entities_of_type(part, kSolidBodyType, 0, false);
  // A B-rep read that builds interop features builds the existing ones again.
  if (!(brep_read && interop_features)) delete_interop_features(part);
  PART_foreign_jt_clear_imported_state(part, PART_JT_STATE_PRECISE);
}

void remove_derived_wireframe(tag_t part) {
  for (const EntityKind& kind : kWireframeKinds) {
    PART_jt_delete_jt_derived_entities_of_type(part, kind.type, kind.subtype, true);
  }
  PART_foreign_jt_clear_imported_state(part, PART_JT_STATE_WIREFRAME_REF_GEOMETRY | PART_JT_STATE_NONPMI_WIREFRAME);
}

void delete_interop_features(tag_t part) {
  const std::vector<Interop::FeatureEntry> features = Interop::Part(part).FindAllFeatures();
  if (features.empty()) return;
  OMNIDEX_init();
  const auto* factory = static_cast<const Interop::FeatureFactory*>(OMNIDEX_ask_pvtbl(INTEROP_FEATURE_FACTORY));
  if (factory == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "No interop feature factory");
    return;
  }
  for (const Interop::FeatureEntry& entry : features) {
    try {
      factory->create_deleter(entry.feature)->Delete();
    } catch (Error::Exception& e) {
      e.AddSourcePlace(__FILE__, __LINE__, 0);
      if (e.ShouldRethrow()) throw;
      ERROR_lprintf("+++JT B-rep Import: The following error occurred while deleting interoperability features: %s",
                    ERROR_ask_fail_message(e.askCode()).c_str());
      e.EndCatch(0);
    }
  }
}

bool Importer::UpdateFromJtFile(PART_jt_update_request_s* request) {
  if (!EnsureJtFilespec()) return false;
  // What the part holds goes before the file is read: without a file to read it would be lost.
  if (!QKMGR_is_hookup_full_name(m_jtFilespec.c_str()) && !PART_check_foreign_file_existence(m_jtFilespec.c_str())) {
    AddToLoadStatus(PART_JT_WARN_FILE_NOT_FOUND, false);
    return false;
  }
  SYS_TIMER_t timer = SYS_TIMER_create();
  SYS_TIMER_start(timer);
  const bool modified = IsJtFileModified();
  const bool transient = !modified && RTENV_ask_qkmanager_active();
  bool precise_loaded = true;
  const bool brep_in_file = PART_foreign_jt_contains_brep_data(m_partTag, &precise_loaded);

  const auto read_for_type = [&](int type) {
    m_readBrep = type == PART_JT_UPDATE_PRECISE;
    m_readFacets = type == PART_JT_UPDATE_FACETS;
    m_readFile = true;
    m_precisePresent = type == PART_JT_UPDATE_PRECISE && brep_in_file && precise_loaded;
  };
  // What a reference set asks for is chosen once the update took away what the file gave, so that
  // the choice reads again what the set needs of it.
  const bool by_reference_set = request != nullptr && request->update_type == PART_JT_UPDATE_NONE;
  const auto choose_pmi = [&] {
    if (m_pmi || PART_foreign_jt_should_import_pmi_and_refgeom(m_readBrep || (brep_in_file && precise_loaded))) {
      m_pmi = m_wireframe = true;
    } else if (ASSY_should_load_top_level_jt_pmi_during_update_part() && request != nullptr && request->import_pmi &&
               is_top_level_pmi_part(m_partTag)) {
      m_pmi = m_wireframe = true;
    }
  };
  bool keep_mark = false;
  bool force = true;
  if (request != nullptr) {
    if (!by_reference_set) read_for_type(request->update_type);
    keep_mark = request->keep_undo_mark;
    force = request->force;
    m_redraw = request->redraw;
    m_messages = request->messages;
    m_units = request->units;
    m_pmiTag = request->pmi_tag;
    m_lcxmlRepresentation = request->lcxml_representation;
  } else {
    read_for_type(PART_foreign_jt_ask_update_type(m_partTag));
  }

  if (!by_reference_set) choose_pmi();
  m_transientMod = transient;

  int status = 0;
  const int mark = UNDO_QK_set_mark(keep_mark ? UNDO_QK_visible : UNDO_QK_invisible, "Update from JT File", &status);
  AssertAtCheckingLevel(status == UNDO_QK_REQ_OK, "undo_error == UNDO_QK_REQ_OK");
  if (mark == 0) {
    // Without a mark nothing could be rolled back: the part is left as it is.
    SYS_TIMER_delete(timer);
    return false;
  }
  int important = 0;
  const int asked = UNDO_QK_ask_latest_important_mark(&important);
  AssertAtCheckingLevel(asked == UNDO_QK_REQ_OK || asked == UNDO_QK_ERR_NO_MARK_OF_TYPE,
                        "undo_error == UNDO_QK_REQ_OK || undo_error == UNDO_QK_ERR_NO_MARK_OF_TYPE");
  const bool had_important = asked == UNDO_QK_REQ_OK;
  bool was_important = false;
  if (!had_important) UNDO_QK_set_mark_importance(mark, true, &was_important);

  bool failed_read = false;
  try {
    // This host's part has no work of its own to do before an update.
    const RetainableModification retainable(m_partTag, transient);
    PART_jt_remove_derived_facets(m_partTag, m_readBrep && brep_in_file, force, modified, m_jtFilespec.c_str());
    remove_derived_solids(m_partTag, m_readBrep, m_interopFeatures);
    remove_derived_wireframe(m_partTag);
    UPDATE_do_update_no_message();
    if (by_reference_set) {
      SelectOptions(request->entire_part_kind ? RefsetEntirePart : AskDefaultRefsetKind(), true);
      choose_pmi();
    }
    const int result = Import(nullptr);
    if (request != nullptr) request->result = result;
    if (result != 0 && result != PART_JT_BODY_CHECK_REQUESTED) {
      // A read that answered a failure read nothing: the part keeps what it held.
      failed_read = true;
    } else {
      UPDATE_do_update_no_message();
      if (result == 0) PART__set_foreign_status_up_to_date(m_partTag);
      NotifyOpenForeign(m_partTag);
    }
    SYS_TIMER_stop(timer);
    char* name = PART_name_for_display(2, m_partTag);
    ERROR_lprintf("Updated from JT file: cpu %8.3f, real %8.3f for %s\n", SYS_TIMER_ask_cpu(timer),
                  SYS_TIMER_ask_real(timer), name != nullptr ? name : "");
    SM_free(name);
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    SYS_TIMER_delete(timer);
    RollBackToMark(mark);
    throw;
  }
  SYS_TIMER_delete(timer);
  if (failed_read) {
    RollBackToMark(mark);
    return true;
  }
  if (keep_mark) {
    if (!had_important) {
      if (const int r = UNDO_QK_set_mark_importance(mark, was_important); r != 0) {
        ERROR_lprintf("Failed to restore undo mark importance after successful update from JT file: %d\n", r);
        ERROR_report_assertion(__FILE__, __LINE__, "Failed to restore undo mark importance");
      }
    }
  } else if (const int r = UNDO_QK_delete_mark(mark); r != 0) {
    ERROR_lprintf("Failed to delete undo mark after successful update from JT file: %d\n", r);
    ERROR_report_assertion(__FILE__, __LINE__, "Failed to delete undo mark");
  }
  return true;
}

bool jt_update_part(tag_t part, const char* jt_file, void* request) {
  Importer importer(part, Text(jt_file));
  auto* update = static_cast<PART_jt_update_request_s*>(request);
  importer.m_loadStatus = &importer.m_ownLoadStatus;
  if (update != nullptr) {
    if (ConsistentJtPartMode()) importer.m_lightweight = update->update_type == PART_JT_UPDATE_FACETS;
    if (PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled()) importer.m_pmi = update->import_pmi;
    if (update->load_status != nullptr) importer.m_loadStatus = update->load_status;
  }
  if (RDEBUG_ask_flag("JT_interop", 1)) {
    const char* name = PART_ask_name(part);
    ERROR_lprintf("JT_interop: Updating QV part %s from foreign file %s\n", name != nullptr ? name : "",
                  importer.m_jtFilespec.c_str());
  }
  return importer.UpdateFromJtFile(update);
}

namespace {

// The update of revert and extract: the request of the update type, run when the part is fully
// loaded. `extract` converts a standard exception into the host's.
int UpdateInPlace(tag_t part, const char* jt_file, PART_jt_update_request_s request, bool extract) {
  Importer importer(part, Text(jt_file));
  AssertAtCheckingLevel(!importer.m_jtFilespec.empty(), "!m_jtFilespec.empty()");
  AssertAtCheckingLevel(importer.m_partTag != NULL_TAG, "m_partTag != NULL_TAG");
  return DecidingIncludeJtImportedState(part, [&] {
    QF_PART_load_status_s local;
    if (const int code = LoadFullyForUpdate(part, &local); code != 0) return code;
    if (importer.m_loadStatus == nullptr) importer.m_loadStatus = &local;
    try {
      return importer.UpdateFromJtFile(&request) ? request.result : PART_JT_ERR_NOTHING_TO_UPDATE_FROM;
    } catch (const Error::Exception&) {
      throw;
    } catch (const std::exception& error) {
      if (!extract) throw;
      Error::Severe severe = Error::Severe::Convert(error);
      severe.AddSourcePlace(__FILE__, __LINE__);
      severe.Rethrow();
    }
  });
}

}  // namespace

}  // namespace Kora::Part::ForeignJt

namespace ForeignJt = Kora::Part::ForeignJt;

int PART_update_jt_file(tag_t part, const char* jt_file, int update_type) {
  if (MACH__checking_level != 0) {
    if (jt_file == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "jt_file != NULL");
    if (part == NULL_TAG) ERROR_report_assertion(__FILE__, __LINE__, "part_tag != NULL_TAG");
  }
  if (part == NULL_TAG || jt_file == nullptr) return PART_JT_ERR_NOTHING_TO_UPDATE_FROM;
  return ForeignJt::DecidingIncludeJtImportedState(part, [&] {
    QF_PART_load_status_s status;
    if (const int code = ForeignJt::LoadFullyForUpdate(part, &status); code != 0) return code;
    const bool managed = RTENV_ask_qkmanager_active();
    bool import_pmi = false;
    if (ASSY_should_load_top_level_jt_pmi_during_update_part() && ForeignJt::is_top_level_pmi_part(part) && !managed) {
      import_pmi = true;
    } else if (!ASSY_is_piece_part(part) && !managed && PART_foreign_jt_is_structure_reading_enabled()) {
      // An assembly comes again from its file with its structure, which reads again the parts
      // whose files changed. Without structure reading a load would find the part loaded and read
      // nothing: the part is updated in place instead.
      QF_PART_load_status_s reload;
      tag_t loaded = NULL_TAG;
      return PART__load_foreign(jt_file, 0, &reload, &loaded);
    }
    PART_jt_update_request_s request;
    request.update_type = update_type;
    request.import_pmi = import_pmi;
    request.redraw = request.force = true;
    if (import_pmi && MACH__checking_level != 0 && managed) {
      ERROR_report_assertion(__FILE__, __LINE__, "!RTENV_ask_qkmanager_active()");
    }
    const int code = PART__foreign_update_part(part, jt_file, &request);
    return code != 0 ? code : request.result;
  });
}

int PART_foreign_jt_revert_to_facets(tag_t part, const char* jt_file) {
  PART_jt_update_request_s request;
  request.update_type = PART_JT_UPDATE_FACETS;
  request.redraw = request.force = true;
  return ForeignJt::UpdateInPlace(part, jt_file, request, false);
}

int PART_foreign_jt_extract_exact_data(tag_t part, const char* jt_file) {
  PART_jt_update_request_s request;
  request.update_type = PART_JT_UPDATE_PRECISE;
  request.redraw = true;
  return ForeignJt::UpdateInPlace(part, jt_file, request, true);
}
