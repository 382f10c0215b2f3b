// Import of a JT-derived part's PMI and wireframe reference geometry through the host's LCXML part
// import and PMI view processing, under its own undo mark; the markers and switches of that
// import, the assorted-part warning flag, and the kind of the default reference set.
#include "jt/derived/jt_pmi_import.h"

#include <kora/assy_jt_load.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/rdebug.h>
#include <kora/refset_defaults.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/timer.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <jt_derived.h>

#include <memory>
#include <string>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_part_attributes.h"

namespace Kora::Part::ForeignJt {

namespace {

using namespace Jt2qv::Internal;

// Narrows a request for PMI and wireframe reference geometry to what is allowed and useful, runs
// it through the LCXML import, and records the outcome on the part. The record is double:
// attributes that this code writes, and bits in the imported state, whose initial value is built
// from such attributes. An exception inside the import is turned into an error code after an undo
// to the mark, while single errors reported by the import only get logged. The disable switches
// are worked out at each call but logged once, until ResetPmiImportSwitches.
constexpr const char* kPmiImportedTitle = "QKII_JT_PMI_IMPORTED";
constexpr const char* kWireframeTitle = "QKII_JT_WIREFRAME_REF_GEOMETRY_IMPORTED";
constexpr const char* kNewImportToggle = "CADNeutralPMI_NewImportMethod";

bool g_pmiSwitchLogged = false;
bool g_wireframeSwitchLogged = false;
bool g_assortedPartWarning = true;

bool NewImportMethod() {
  Toggles::FeatureToggle toggle(kNewImportToggle, "Production");
  Toggles::FeatureToggleManager::GetInstance().RegisterFeatureToggle(toggle);
  return toggle.GetState() == UString("On");
}

// The part's file name; a part without one (not yet saved, anonymous) by its name.
std::string PartFileName(tag_t part) {
  const char* file = PART_ask_filename_of_part(part);
  if (file != nullptr && *file != '\0') return file;
  const char* name = PART_ask_name(part);
  return name != nullptr ? name : "";
}

// Reference geometry an earlier import made can be updated only when the part has it, and found
// again only through stable names: without them a second import would make it all again.
void LimitWireframeRequest(tag_t part, bool stable_names, PART_lcxml_import_request_s* request) {
  if (!request->wireframe) return;
  if (!IsWireframeImported(part)) {
    // Nothing is there to update yet, so the geometry is made new. The flag belongs to the whole
    // request, so the PMI in it is affected too.
    request->update = false;
  } else if (!stable_names) {
    request->wireframe = false;
  }
}

// The host loads the part's JT file minimally and its load-JT operations report the part's file
// as still loaded minimally.
bool MinimalJtLoadPending(tag_t part) {
  const char* jt_file = PART_ask_foreign_filename(part);
  return ASSY_should_load_jt_minimally_(jt_file) &&
         GetLoadJtOperations().IsPartFileLoadedMinimally(PART_ask_filename_of_part(part));
}

// The file holds PMI or reference geometry (content bits 4 and 8); a part without the cache
// counts as having content.
bool FileHasPmiContent(tag_t part) {
  const ForeignData* data = AskForeignData(part);
  if (data == nullptr || !data->HasJtFileContentsCache()) {
    ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s", "jtPart->HasJtFileContentsCache()");
    return true;
  }
  return (data->GetJtFileContentsCache() & (PART_JT_CONTENTS_FLAG_4 | PART_JT_CONTENTS_FLAG_8)) != 0;
}

// Writes the attribute and the state bit together. If the state is removed later,
// PART_foreign_jt_initial_imported_state can find the wireframe bit again from the attribute.
void SetMarkers(tag_t part, const PART_lcxml_import_request_s& request) {
  if (request.pmi) {
    SetPmiImported(part, true);
    PART_foreign_jt_add_imported_state(part, PART_JT_STATE_PMI);
  }
  if (request.wireframe) {
    SetWireframeImported(part, 1);
    PART_foreign_jt_add_imported_state(part, PART_JT_STATE_WIREFRAME_REF_GEOMETRY);
  }
}

const char* ImportedWhat(const PART_lcxml_import_request_s& request) {
  if (request.pmi && request.wireframe) return "PMI and reference geometry";
  if (request.wireframe) return "reference geometry";
  if (request.pmi) return "PMI";
  return "";
}

// The format must take exactly one floating-point number. The timer restarts after the message, so
// the next one covers only its own step.
void LogStep(SYS_TIMER_t timer, const char* format) {
  if (MACH__checking_level < 1) return;
  ERROR_lprintf(format, SYS_TIMER_ask_real(timer));
  SYS_TIMER_reset(timer);
  SYS_TIMER_start(timer);
}

// What steps 9 to 11 load and switch, put back in every outcome.
struct ImportScope {
  Lcxml::Document* loaded = nullptr;
  bool switched_retainable = false;
  ~ImportScope() {
    LCXML_document_free(loaded);
    if (switched_retainable) PART_set_transient_retainable_mod_in_progress(false);
  }
};

}  // namespace

bool IsPmiImportDisabled() {
  static const System::EnvironmentVariable variable("QKII_JT_DISABLE_PMI_IMPORT");
  // The variable alone is enough to disable PMI; otherwise the configured option decides, and it
  // is asked again on each call.
  const bool disabled = variable.IsSet() || PART_foreign_jt_is_import_pmi_and_refgeom_disabled();
  if (!g_pmiSwitchLogged) {
    g_pmiSwitchLogged = true;
    ERROR_lprintf(disabled ? "JT_interop: Import of PMI data is disabled\n" : "JT_interop: Import of PMI data is enabled\n");
  }
  return disabled;
}

bool IsWireframeImportDisabled() {
  static const System::EnvironmentVariable variable("QKII_JT_DISABLE_WIREFRAME_REF_GEOMETRY_IMPORT");
  const bool disabled = variable.IsSet();
  if (!g_wireframeSwitchLogged) {
    g_wireframeSwitchLogged = true;
    ERROR_lprintf(disabled ? "JT_interop: Import of wireframe reference geometry is disabled\n"
                           : "JT_interop: Import of wireframe reference geometry is enabled\n");
  }
  return disabled;
}

void ResetPmiImportSwitches() {
  g_pmiSwitchLogged = g_wireframeSwitchLogged = false;
  g_assortedPartWarning = true;
}

// Unlike the PMI marker, this one counts by its value: a stored 0 is the same as no attribute.
bool IsWireframeImported(tag_t part) { return AskInteger(part, kWireframeTitle).value_or(0) == 1; }

bool IsPmiImported(tag_t part) { return PART_jt_is_pmi_imported(part); }

// The marker counts by its presence, so a part whose PMI is not imported carries none.
void SetPmiImported(tag_t part, bool imported) {
  if (imported) {
    SetString(part, kPmiImportedTitle, "1");
  } else {
    Remove(part, kPmiImportedTitle, Attr::String);
  }
}

void SetWireframeImported(tag_t part, int value) {
  // The outer bracket spans both steps. The brackets inside Remove and SetInteger find the flag
  // already set and leave it alone, so it is not cleared between them.
  TransientModBracket bracket(part);
  Remove(part, kWireframeTitle, Attr::String);
  SetInteger(part, kWireframeTitle, value);
}

// Returns 0 on success and also when nothing is left to import, otherwise the code of the
// exception caught. After a failure *errors is null and *error_count is 0. A failure to set the
// undo mark is raised to the caller, since it happens before the try block. When object is null
// the document is loaded from jt_file; otherwise the object's own document is used.
int ImportPmiAndRefGeometry(tag_t part, tag_t top_part, const char* jt_file, const Lcxml::Object* object,
                            const PART_lcxml_import_request_s& asked, int* error_count, int** errors) {
  // A copy, because the steps below switch parts of the request off or on while the caller's
  // request stays as it was.
  PART_lcxml_import_request_s request = asked;
  *error_count = 0;
  *errors = nullptr;
  const std::string file = jt_file != nullptr ? jt_file : "";

  // The load option makes IsPmiImportDisabled answer true by way of PmiNever. Without this first
  // test, a PMI request made under the load option would be dropped here.
  if (!PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled() && request.pmi &&
      IsPmiImportDisabled()) {
    request.pmi = false;
    // The bit is set although nothing is imported, so PART_jt_has_pmi_imported_state counts the
    // PMI as dealt with. The PMI attribute is not written.
    PART_foreign_jt_add_imported_state(part, PART_JT_STATE_PMI);
    ERROR_lprintf("Import of JT PMI data is disabled\n");
  }
  if (request.wireframe && IsWireframeImportDisabled()) {
    request.wireframe = false;
    PART_foreign_jt_add_imported_state(part, PART_JT_STATE_WIREFRAME_REF_GEOMETRY);
    ERROR_lprintf("Import of JT wireframe reference geometry is disabled\n");
  }
  const bool stable_names = PART_jt_contains_stable_names(part);
  LimitWireframeRequest(part, stable_names, &request);
  // Both parts may have been dropped by now, for example when only wireframe was asked for, it is
  // already imported and the part has no stable names. No undo mark has been set at this point.
  if (!request.pmi && !request.wireframe) return 0;
  if (!stable_names) request.stable_names = false;

  const bool minimal_pending = MinimalJtLoadPending(part);
  // A minimally loaded file without such content has nothing to give, so the request is marked as
  // done and the import is skipped.
  if (minimal_pending && !FileHasPmiContent(part)) {
    SetMarkers(part, request);
    return 0;
  }
  if (PART_include_jt_imported_state(part)) {
    ERROR_report_assertion(__FILE__, __LINE__, "Part should not be pretend partially loaded at this stage");
    PART_clear_include_jt_imported_state(part);
  }

  int status = 0;
  // Set before the try block, so the handler always has a valid mark to undo to.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Import PMI from JT", &status);
  if (status != 0 || mark == 0) ERROR_raise(__FILE__, __LINE__, status != 0 ? status : ERROR_CODE_INTERNAL, "Failed to set mark");

  int result = 0;
  SYS_TIMER_t timer = nullptr;
  try {
    ImportScope scope;
    // Remembers whether the flag was off before, so a flag that an outer operation had already
    // switched on is not cleared at the end of the scope.
    scope.switched_retainable = !PART_set_transient_retainable_mod_in_progress(true);
    timer = SYS_TIMER_create();
    SYS_TIMER_start(timer);
    SYS_TIMER_t step = SYS_TIMER_create();
    // Owns the step timer, so it is deleted on an exception too. The overall timer lives outside
    // the try block and is deleted by hand on both ways out.
    std::unique_ptr<SYS_TIMER_s, void (*)(SYS_TIMER_t)> step_owner(step, SYS_TIMER_delete);
    SYS_TIMER_start(step);

    const Lcxml::Document* document = object != nullptr ? object->AskDocument() : nullptr;
    if (object == nullptr) {
      QKLCXML_init();
      // Only a document loaded here goes into the scope and is freed with it; the document of an
      // object passed in is left to its owner.
      scope.loaded = LCXML_document_load(file.c_str(), Lcxml::LoadOptions(UString("JT")));
      if (scope.loaded == nullptr) {
        ERROR_raise(__FILE__, __LINE__, PART_JT_ERR_LCXML_NOT_LOADED, "The specified LCXML document %s could not be loaded",
                    file.c_str());
      }
      document = scope.loaded;
      if (MACH__checking_level >= 1) {
        ERROR_lprintf("Processing of LCXML document \"%s\" in %3.3g seconds\n", file.c_str(), SYS_TIMER_ask_real(step));
        SYS_TIMER_reset(step);
        SYS_TIMER_start(step);
      }
      object = PLM2QV_ask_root_product(document);
      if (object == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "plm_part != nullptr");
    }

    if (object != nullptr) {
      // The document itself can call for reference geometry that was not requested. The limit has
      // to be applied again, since the first call returned early while wireframe was off.
      if (!request.wireframe && PLM2QV_ask_flag(object, "PMI_ASSOCIATIVE_UPDATE_TYPES", false)) {
        request.wireframe = true;
        LimitWireframeRequest(part, stable_names, &request);
      }
      if (request.pmi) {
        // Set before the import runs. SetMarkers adds the same bit again afterwards, which changes
        // nothing because bits are joined with OR.
        PART_foreign_jt_add_imported_state(part, PART_JT_STATE_PMI);
        ERROR_lprintf("JT2QV: Importing PMI for %s\n", PartFileName(part).c_str());
      }
      if (request.wireframe) {
        PART_foreign_jt_add_imported_state(part, PART_JT_STATE_WIREFRAME_REF_GEOMETRY);
        ERROR_lprintf("JT2QV: Importing wireframe reference geometry for %s\n", PartFileName(part).c_str());
      }
      PART_import_lcxml_for_prv(part, object, request, error_count, errors);
      LogStep(step, "Processing of PART_import_lcxml_for_prv in %3.3g seconds\n");
    }

    // The two ways exclude each other: with the toggle "On" the import service takes the document
    // and the view processing is not called.
    if (NewImportMethod()) {
      PMI::LCXML::IImportServices::GetInterface()->ImportDocument(part, document, object);
    } else if (request.pmi && (top_part == NULL_TAG || top_part == part)) {
      PART_lcxml_process_pmi_views_in_doc(part, document, !minimal_pending);
      if (MACH__checking_level >= 1) {
        SYS_TIMER_stop(step);
        ERROR_lprintf("Processing of PART_lcxml_process_pmi_views_in_doc in %3.3g seconds\n", SYS_TIMER_ask_real(step));
      }
    }
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    // A code of 0 is replaced, because the caller would take it for success.
    result = e.askCode() != 0 ? e.askCode() : ERROR_CODE_INTERNAL;
    ERROR_lprintf("JT_interop: Failed to import PMI data\n");
    // The import may have filled the array before it threw. It is freed here, so the caller has
    // nothing to release after a failure.
    SM_free(*errors);
    *errors = nullptr;
    *error_count = 0;
    e.EndCatch(0);
    // A failing undo is only logged, so the caller still gets the code of the first failure.
    try {
      UNDO_QK_undo_to_mark_no_status(mark);
    } catch (Error::Exception& undo_failure) {
      undo_failure.AddSourcePlace(__FILE__, __LINE__, 0);
      ERROR_lprintf("Failed to undo after unsuccessful PMI data import from JT file: %d\n", undo_failure.askCode());
      undo_failure.EndCatch(0);
    }
    if (timer != nullptr) SYS_TIMER_delete(timer);
    // The mark goes last, since the undo above needs it.
    if (const int r = UNDO_QK_delete_mark(mark); r != 0) {
      ERROR_lprintf("Failed to delete undo mark after PMI data import from JT file: %d\n", r);
    }
    return result;
  }

  // Errors listed by the import do not make the call fail: result stays 0, the array goes to the
  // caller, and the markers below are still set.
  if (*error_count > 0) {
    ERROR_lprintf("JT_interop: There were errors importing PMI data\n");
    for (int i = 0; i < *error_count; ++i) ERROR_lprintf("\t Error #%d: %d\n", i, (*errors)[i]);
  } else {
    SYS_TIMER_stop(timer);
    ERROR_lprintf("Imported %s data from \"%s\" cpu %8.3f, real %8.3f\n", ImportedWhat(request), file.c_str(),
                  SYS_TIMER_ask_cpu(timer), SYS_TIMER_ask_real(timer));
  }
  SYS_TIMER_delete(timer);
  SetMarkers(part, request);
  if (const int r = UNDO_QK_delete_mark(mark); r != 0) {
    ERROR_lprintf("Failed to delete undo mark after PMI data import from JT file: %d\n", r);
  }
  return result;
}

// ---- The default reference-set kind -------------------------------------------------------------

RefsetKind AskDefaultRefsetKind() {
  const std::vector<std::string> list = OCC_ask_default_ref_set_list();
  // Only the first entry of the list counts. A name that matches neither constant means the entire
  // part.
  const std::string first = list.empty() ? std::string() : list.front();
  RefsetKind kind = RefsetEntirePart;
  if (first == ASSY_USE_MODEL_REFSET) {
    kind = RefsetModel;
  } else if (first == REFSET_EMPTY_NAME) {
    kind = RefsetEmpty;
  }
  if (RDEBUG_ask_flag("JT_interop", 1)) {
    const std::string name =
        kind == RefsetModel ? cdUIaskModelReferenceSet() : kind == RefsetEmpty ? REFSET_EMPTY_NAME : "Entire Part";
    ERROR_lprintf("JT_interop: Default refset is %s\n", name.c_str());
  }
  return kind;
}


}  // namespace Kora::Part::ForeignJt

// True at start and again after ResetPmiImportSwitches; the flag is shared by the whole process
// and not kept per part.
bool PART_jt_get_assorted_part_warning_message_flag() { return Kora::Part::ForeignJt::g_assortedPartWarning; }

void PART_jt_set_assorted_part_warning_message_flag(bool flag) { Kora::Part::ForeignJt::g_assortedPartWarning = flag; }
