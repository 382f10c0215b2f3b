// Import on demand into a JT-derived part: what is still to read, the import transaction with its
// undo marks and notifications, what the part records after it, and the exported entry points.
#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_refset_map.h"

#include <facet/facet_jt_partition.h>
#include <facet/facet_jt_smart_lw.h>
#include <kora/annot.h>
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/assy_preferences.h>
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/copy_body.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_files.h>
#include <kora/part_load.h>
#include <kora/part_module_root.h>
#include <kora/part_polycad.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/rm_legacy_queries.h>
#include <kora/rm_records.h>
#include <kora/refset_jt.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/timer.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <massprops.h>
#include <es_solids.h>
#include <jt_derived.h>

#include <exception>
#include <memory>
#include <string>

#include "jt/derived/jt_file_type.h"
#include "jt/derived/jt_part_attributes.h"
#include "jt/lcxml/jt_structure_load.h"

namespace Kora::Part::ForeignJt {

namespace {

constexpr int kNoImportantMark = UNDO_QK_ERR_NO_MARK_OF_TYPE;
constexpr int kOpenForeignJtImported = 7;

void Notify(const char* reason, const void* data) { CALLBACK_call_list(CALLBACK_add_reason(reason), data); }

bool StatusFailed(const QF_PART_load_status_s& status) {
  for (const auto& entry : status.entries) {
    if (entry.is_error) return true;
  }
  return false;
}

std::string PartFileName(tag_t part) {
  const char* name = PART_ask_name(part);
  return name != nullptr ? name : "";
}

// Brings the part to a full load; an empty answer lets the import run, any other is its result.
int EnsureFullyLoaded(tag_t part) {
  QF_PART_load_status_s local;
  if (const int code = PART_ensure_this_part_fully_loaded(part); code != 0) {
    PART_add_error_to_load_status(&local, PartFileName(part).c_str(), code);
  }
  if (local.entries.empty()) return 0;
  if (StatusFailed(local))
    return local.entries.front().code != 0 ? local.entries.front().code : PART_JT_ERR_FULL_LOAD_FAILED;
  return local.entries.front().code;
}

// The host's mass values asserted by the JT file do not survive an import that read the bodies.
void RemoveAssertedMassAttributes(tag_t part) {
  if (!JtMassPropertiesEnabled() || MASSPR_ask_cache_state_of_part(part) != MASSPR_asserted) return;
  for (const char* title : {"ASSERTED_VOLUME", "ASSERTED_DENSITY", "ASSERTED_SURFACE_AREA", "ASSERTED_MASS",
                            "ASSERTED_CENTER_OF_GRAVITY"}) {
    Jt2qv::Internal::Remove(part, title, Attr::String);
  }
}

// Bodies copied from the part's smart lightweight solids follow what the read gave those solids.
void UpdateSmartLwDependents(tag_t part) {
  if (!PART_foreign_jt_has_jt_smart_lw(part) || !PART_is_part_fully_loaded(part)) return;
  const Facet::JT::IJtSmartLW* smart_lw = Jt2qv::Internal::FindJtSmartLW();
  if (smart_lw == nullptr) return;
  int logged = 0;
  for (tag_t solid = RM_cycle_entities_by_type(part, ES_SOLID_ENTITY_TYPE); solid != NULL_TAG;
       solid = RM_next_entity_of_type(solid)) {
    if (RM_ask_entity_status(solid) != 0 || !smart_lw->IsSmartLWBody(solid)) continue;
    const tag_t bref = BREF_ask_bref_of_eidbody(solid);
    if (bref == NULL_TAG) continue;
    logged += CM_update_log_dependent_copy_body_frecs(bref, BREF_ask_root_feature(bref));
  }
  if (logged > 0) UPDATE_do_update();
}

// Deletes an import's undo mark; a mark that will not go is logged and reported, and the import's
// own outcome stands.
void DeleteImportMark(int mark, bool succeeded) {
  if (const int r = UNDO_QK_delete_mark(mark); r != 0) {
    ERROR_lprintf("Failed to delete undo mark after %s update from JT file: %d\n", succeeded ? "successful" : "unsuccessful",
                  r);
    ERROR_report_assertion(__FILE__, __LINE__, "Failed to delete undo mark");
  }
}

// The part layer's transient-retainable mode for the length of an import, switched off again
// only by the import that switched it on.
class RetainableModification {
 public:
  RetainableModification() : switched_(!PART_set_transient_retainable_mod_in_progress(true)) {}
  ~RetainableModification() {
    if (switched_) PART_set_transient_retainable_mod_in_progress(false);
  }
  RetainableModification(const RetainableModification&) = delete;
  RetainableModification& operator=(const RetainableModification&) = delete;

 private:
  bool switched_;
};

}  // namespace

void EndPretendPartialLoad(tag_t part) {
  if (!PART_include_jt_imported_state(part)) return;
  ERROR_report_assertion(__FILE__, __LINE__, "Part should not be pretend partially loaded at this stage");
  PART_clear_include_jt_imported_state(part);
}

void NotifyOpenForeign(tag_t part) {
  const PART_open_foreign_cbdata_s data{kOpenForeignJtImported, part, 0};
  Notify(PART_OPEN_FOREIGN_REASON, &data);
}

bool SmartLightweightInPartialLoad() {
  // Registered with every ask: the toggle stays known however often its manager is reset.
  Toggles::FeatureToggle toggle("Assemblies_JTSmartLightweightInPartialLW", "Production");
  Toggles::FeatureToggleManager::GetInstance().RegisterFeatureToggle(toggle);
  return toggle.GetState() == UString("On");
}

void MergeLoadStatus(const QF_PART_load_status_s& from, QF_PART_load_status_s* into) {
  if (into == nullptr) return;
  into->entries.insert(into->entries.end(), from.entries.begin(), from.entries.end());
}

RefsetKind AskRefsetKind(tag_t ref_set) {
  if (ref_set == NULL_TAG) return RefsetEntirePart;
  if (REFSET_is_name_empty_refset_name(ASSY_get_name_of_ref_set(ref_set).utf8_str())) return RefsetEmpty;
  if (PART_are_jt_refsets_enabled() && Assy::ReferenceSet::HasJtMembers(ref_set)) return RefsetJt;
  if (OCC_ask_ref_set_subtype(ref_set) == OCC_REF_SET_SUBTYPE_MODEL) return RefsetModel;
  return RefsetEntirePart;
}

std::string LoadStatusNameOfJtFile(const std::string& jt_file) {
  char* mapped = nullptr;
  const std::string name = PART_map_foreign_name(jt_file.c_str(), &mapped) ? mapped : jt_file;
  SM_free(mapped);
  return name;
}

void ReportToLoadStatus(const std::string& jt_file, int code, QF_PART_load_status_s* status) {
  if (status == nullptr) return;
  const std::string name = LoadStatusNameOfJtFile(jt_file);
  if (StatusFailed(*status)) {
    PART_add_error_to_load_status(status, name.c_str(), code);
  } else {
    PART_add_warning_to_load_status(status, name.c_str(), code);
  }
}

Importer::Importer(tag_t part, const std::string& jt_file, IForeignInformation* foreign_information)
    : m_partTag(part), m_jtFilespec(jt_file), m_foreignInformation(foreign_information) {
  if (part == NULL_TAG) ERROR_report_assertion(__FILE__, __LINE__, "part_tag must be valid");
  m_interopFeatures = InteropFeaturesEnabled(part);
  m_jtInterop = Facet::JT::FACET_JT_support_jt_interop();
  m_lightweight = part == NULL_TAG || !ShouldImportPreciseData(part, true);
  const bool smart_lw = SmartLightweightInPartialLoad();
  m_wireframe = smart_lw && part != NULL_TAG && PART_is_part_fully_loaded(part);
  m_nonPmiWireframe = smart_lw;
  if (RDEBUG_ask_flag("JT_interop", 1)) {
    ERROR_lprintf("Jt Importer created for %s load\n", m_lightweight ? "lightweight" : "precise");
  }
  bool layer_option = true;
  if (PMAN_ask_logical("Gateway_JT_import_model_geometry_layer_option", &layer_option) == 0 && !layer_option) {
    int layer = 0;
    if (PMAN_ask_int("Gateway_JT_import_model_geometry_layer", &layer) == 0) m_modelLayer = layer;
  }
}

Importer::~Importer() {
  if (MACH__checking_level != 0 && m_jtPartition != 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "m_jtPartition == NULL_TAG");
  }
  delete m_jt2qvImporter;
}

bool Importer::IsFileRead() const { return PART_jt_has_file_read(m_partTag); }
bool Importer::IsPreciseImported() const { return PART_jt_has_precise_data_imported(m_partTag); }
bool Importer::AreFacetsImported() const { return PART_jt_has_facet_data_imported(m_partTag); }
bool Importer::IsNonPmiWireframeImported() const { return PART_jt_has_nonpmi_wireframe_imported(m_partTag); }
bool Importer::IsPmiImported() const { return PART_jt_has_pmi_imported_state(m_partTag); }
bool Importer::IsWireframeImported() const { return PART_jt_has_wireframe_ref_geometry_imported(m_partTag); }

bool Importer::HasDataToImport() const {
  return m_readFile || m_readFacets || m_readBrep || m_wireframe || m_pmi || m_nonPmiWireframe;
}

void Importer::AddToLoadStatus(int code, bool fatal) {
  if (m_loadStatus == nullptr) {
    ERROR_report_assertion(
        __FILE__, __LINE__,
        "The method Kora::Part::ForeignJt::Importer::AddToLoadStatus() needs a non-NULL m_loadStatus.");
    return;
  }
  if (fatal) {
    PART_add_error_to_load_status(m_loadStatus, PartFileName(m_partTag).c_str(), code);
  } else {
    PART_add_warning_to_load_status(m_loadStatus, PartFileName(m_partTag).c_str(), code);
  }
}

bool Importer::EnsureJtFilespec() {
  if (m_jtFilespec.empty()) {
    // The part's JT file beside it, and only while the part stands on that file: a part made empty
    // because its file was missing at open is not read into when the file comes back.
    char* path = jt_ask_part_jt_file(m_partTag);
    if (path != nullptr) m_jtFilespec = path;
    SM_free(path);
  }
  if (!m_jtFilespec.empty()) return true;
  if (PART_jt_is_derived_from_virtual_file(m_partTag)) return false;
  const ForeignData* data = AskForeignData(m_partTag);
  if (data != nullptr && data->IsMissingJtFileReported()) return false;
  // Without a status the file is not reported yet, so it is not marked as reported either: the
  // first import that has a status reports it.
  if (m_loadStatus == nullptr) return false;
  AddToLoadStatus(PART_JT_WARN_FILE_NOT_FOUND, false);
  EstablishForeignData(m_partTag)->SetMissingJtFileReported(true);
  return false;
}

void Importer::SelectOptions(RefsetKind kind, bool component_load) {
  m_readFile = m_readBrep = m_readFacets = false;
  const bool smart_lw = SmartLightweightInPartialLoad();
  const bool pmi_by_load_option = PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled();
  m_nonPmiWireframe = smart_lw && !IsNonPmiWireframeImported();
  m_wireframe = smart_lw && PART_is_part_fully_loaded(m_partTag);
  if (!pmi_by_load_option) m_pmi = false;
  // A component loaded where the host shows lightweight representations of bodies reads none of
  // their precise data, unless every JT part is to be consistent with its file.
  const bool lightweight =
      m_lightweight || (!ConsistentJtPartMode() && component_load && ASSY_ask_use_lightweight_representations());
  const bool file_read = IsFileRead();
  const bool precise = IsPreciseImported();
  const bool facets = AreFacetsImported();
  const bool wireframe = IsWireframeImported();
  const bool pmi = IsPmiImported();
  // A part whose PMI the user listed for import by the load options gets it only that way.
  const Annot::ModuleRoot* annotation = ANNOT_ask_module_root();
  const bool listed_for_pmi = annotation != nullptr && annotation->IsInJtDerivedFilesForPmiImport(m_jtFilespec);
  if (kind == RefsetJt && m_refsetTag != NULL_TAG) {
    // What the set's JT members are decides what is read for it.
    m_readFile = !file_read;
    m_readFacets = Assy::ReferenceSet::HasJtLightweightMembers(m_refsetTag) && !facets;
    m_readBrep = !lightweight && Assy::ReferenceSet::HasJtBrepMembers(m_refsetTag) && !precise;
    if (!m_pmi && !PART_foreign_jt_should_import_pmi_and_refgeom(m_readBrep || precise)) return;
    m_wireframe = Assy::ReferenceSet::HasJtWireframeMembers(m_refsetTag) && !wireframe;
    if (!listed_for_pmi) m_pmi = !pmi;
    return;
  }
  switch (kind) {
    case RefsetEntirePart:
    case RefsetModel:
    case RefsetJt:
      if (kind == RefsetJt) {
        ERROR_report_assertion(__FILE__, __LINE__,
                               "Asked to read a specified reference set but no reference set tag given");
      }
      m_readFile = !file_read;
      m_readBrep = !lightweight && !precise;
      m_readFacets = kind == RefsetModel ? lightweight && !facets : !facets;
      if (!m_pmi && !PART_foreign_jt_should_import_pmi_and_refgeom(precise || !lightweight)) return;
      if (kind != RefsetModel) m_wireframe = !wireframe;
      if (!listed_for_pmi) m_pmi = !pmi;
      break;
    default:
      m_readFile = !file_read;
      m_readFacets = m_pmi = m_wireframe = false;
      break;
  }
}

void Importer::RecordImportedState(bool file_without_brep) {
  if (!m_recordDetails) return;
  uint32_t bits = 0;
  if (m_readFacets) bits |= PART_JT_STATE_FACETS;
  if (m_readBrep) {
    bits |= PART_JT_STATE_PRECISE | PART_JT_STATE_FACETS;
  } else if (file_without_brep) {
    bits |= PART_JT_STATE_PRECISE;
  }
  if (bits != 0) PART_foreign_jt_add_imported_state(m_partTag, bits);
  if (m_nonPmiWireframe) PART_jt_set_nonpmi_wireframe_imported(m_partTag, 1);
  const bool smart_lw = SmartLightweightInPartialLoad();
  const bool pmi_by_load_option = PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled();
  const bool no_pmi_wanted = !pmi_by_load_option && !PART_foreign_jt_should_import_pmi_and_refgeom(true);
  if (!smart_lw && no_pmi_wanted) {
    PART_foreign_jt_add_imported_state(
        m_partTag, PART_JT_STATE_PMI | PART_JT_STATE_NONPMI_WIREFRAME | PART_JT_STATE_WIREFRAME_REF_GEOMETRY);
    return;
  }
  bits = 0;
  if (m_pmi || (smart_lw && no_pmi_wanted)) bits |= PART_JT_STATE_PMI;
  if (m_wireframe) bits |= PART_JT_STATE_WIREFRAME_REF_GEOMETRY;
  if (m_nonPmiWireframe) bits |= PART_JT_STATE_NONPMI_WIREFRAME;
  if (bits != 0) PART_foreign_jt_add_imported_state(m_partTag, bits);
}

int Importer::Import(OM::Set* objects) {
  if (m_jtFilespec.empty()) {
    ERROR_report_assertion(__FILE__, __LINE__, "No JT file to import from");
    return 0;
  }
  // A piece part holds the geometry of every node of its JT file, except in a structure load,
  // where the nodes below the file's top level are parts of their own.
  if (!Structure::IsStructureLoadRunning() && ASSY_is_piece_part(m_partTag)) m_topLevelOnly = false;
  // A part loaded minimally reads no more than its file's top level, when the host asks so.
  if (!m_topLevelOnly && ASSY_should_load_jt_minimally_(m_jtFilespec.c_str()) &&
      Kora::Part::GetLoadJtOperations().IsPartFileLoadedMinimally(PART_ask_filename_of_part(m_partTag)) && ASSY_should_load_top_level_jt_geometry_during_minimal_load()) {
    m_topLevelOnly = true;
  }
  if (m_readBrep) m_readFacets = PART_is_jt_derived(m_partTag) ? !AreFacetsImported() : true;
  if (!HasDataToImport()) return 0;
  // Said and cleared here as well as by the read, which a failed partition pass never reaches.
  EndPretendPartialLoad(m_partTag);

  // Smart lightweight solids are brought up to date by the update that ends the read, so a lock
  // left by the caller is lifted for the import, and only once there is something to import, so
  // that the lock is always put back.
  const bool unlocked = UPDATE_ask_updates_locked() && !UPDATE_is_running() && PART_foreign_jt_has_jt_smart_lw(m_partTag);
  if (unlocked) UPDATE_lock_updates(false);
  // What the read changes in the part is brought up to date within the part, unless updates stay
  // locked, in which case it waits for the update after the lock.
  const bool local_context = !UPDATE_ask_updates_locked() && !JtImportLocalContextDisabled();
  const bool was_transient = m_transientMod && PART_set_transient_mod(m_partTag);
  SYS_TIMER_t timer = SYS_TIMER_create();
  SYS_TIMER_start(timer);
  if (local_context) UPDATE_start_local_context(m_partTag);
  int result = 0;
  // What goes wrong is held until the import has put back what it changed for its length; a
  // listener's own exception, which is no host error, is held the same way.
  std::unique_ptr<Error::Exception> held;
  std::exception_ptr foreign;
  try {
    const PART_foreign_import_jt_cbdata_s start{m_partTag, m_readBrep};
    Notify(PART_FOREIGN_START_IMPORT_JT_REASON, &start);
    result = ImportThroughPartition();
    if (result == 0) result = ReadJtFile(objects);
    // The part now holds what the managed dataset held, so it no longer stands for the dataset.
    if (ForeignData* data = AskForeignData(m_partTag)) data->RemoveDmDatasetId();
    // What the part's delayed open left unresolved is resolved now that its data are in.
    if (PART_is_reference_resolution_delayed(m_partTag)) PART_undelay_reference_resolution(m_partTag);
    // Bodies replaced by a precise read are shown again in the assemblies that use the part.
    if (PART_foreign_jt_ask_update_type(m_partTag) == PART_JT_UPDATE_PRECISE &&
        PART_ask_occ_part_of_part(m_partTag) != NULL_TAG) {
      OCC_recreate_missing_lwos_for_breps(m_partTag);
    }
    // Entities the read replaced hand their names on to what replaced them.
    if (ModuleRoot* root = AskModuleRoot(m_partTag)) root->RunNameTransferProcess();
    // Listeners of completely read parts hear of the data the import added.
    PART__notify_part_read(m_partTag);
    UpdateSmartLwDependents(m_partTag);
    const PART_foreign_import_jt_cbdata_s end{m_partTag, PART_jt_has_precise_data_imported(m_partTag)};
    Notify(PART_FOREIGN_END_IMPORT_JT_REASON, &end);
    SYS_TIMER_stop(timer);
    ERROR_lprintf("Imported data from \"%s\" cpu %8.3f, real %8.3f\n", m_jtFilespec.c_str(), SYS_TIMER_ask_cpu(timer),
                  SYS_TIMER_ask_real(timer));
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    held = e.Clone();
  } catch (...) {
    foreign = std::current_exception();
  }
  RemoveAssertedMassAttributes(m_partTag);
  if (local_context) {
    try {
      UPDATE_end_local_context(m_partTag);
    } catch (Error::Exception& e) {
      e.AddSourcePlace(__FILE__, __LINE__);
      if (!held && !foreign) held = e.Clone();
    }
  }
  if (unlocked) UPDATE_lock_updates(true);
  if (ModuleRoot* root = AskModuleRoot(m_partTag)) root->ClearNameTransferMap();
  if (m_transientMod && !was_transient) PART_clear_transient_mod(m_partTag);
  SYS_TIMER_delete(timer);
  if (foreign) std::rethrow_exception(foreign);
  if (held) held->Rethrow();
  return result;
}

int Importer::ImportWithUndo() {
  EndPretendPartialLoad(m_partTag);
  if (m_jtFilespec.empty()) {
    ERROR_report_assertion(__FILE__, __LINE__, "No JT file to import from");
    return 0;
  }
  // What the import adds comes from the JT file: it is kept and filed without marking the part
  // modified.
  const RetainableModification retainable;
  const bool was_being_imported = PART_is_jt_being_imported(m_partTag);
  const int mark = SetImportMark("Import from JT File");
  int important = 0;
  if (UNDO_QK_ask_latest_important_mark(&important) == kNoImportantMark) UNDO_QK_set_mark_importance(mark, true);
  const auto roll_back = [&] {
    if (const int r = UNDO_QK_undo_to_mark(mark); r != 0) {
      // What the undo could not reach (a mark gone with the others) is said once, by this line.
      ERROR_lprintf("Failed to undo after unsuccessful JT file load: %d\n", r);
      UNDO_QK_delete_mark(mark);
    } else {
      DeleteImportMark(mark, false);
    }
    if (!was_being_imported) PART_set_jt_being_imported(m_partTag, false);
  };
  int result = 0;
  try {
    if (!was_being_imported) PART_set_jt_being_imported(m_partTag, true);
    // Facets that cannot stay beside the precise bodies make way for them.
    if (m_readBrep && PART_foreign_jt_contains_brep_data(m_partTag, nullptr)) {
      PART_jt_remove_derived_facets(m_partTag, true, false, false, m_jtFilespec.c_str());
    }
    result = Import(nullptr);
    DeleteImportMark(mark, true);
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    result = e.askCode();
    roll_back();
    // The part is back as it was; only internal errors and failed assertions go further.
    if (e.ShouldRethrow()) throw;
    e.EndCatch(0);
    return result;
  } catch (...) {
    // An exception that is no host error has no code to answer: the part is put back and it goes on.
    roll_back();
    throw;
  }
  if (!was_being_imported) PART_set_jt_being_imported(m_partTag, false);
  return result;
}

int Importer::ImportReferenceSetContents(bool component_load) {
  EndPretendPartialLoad(m_partTag);
  // A file that cannot be found was not read: nothing counts as imported, so that the part is
  // read once its file is back.
  if (!EnsureJtFilespec()) return 0;
  m_transientMod = RTENV_ask_qkmanager_active();
  if (MACH__checking_level != 0 && !component_load && m_refsetTag != NULL_TAG) {
    ERROR_report_assertion(__FILE__, __LINE__, "is_component_load || m_refsetTag == NULL_TAG");
  }
  SelectOptions(AskRefsetKind(m_refsetTag), component_load);
  return ImportWithUndo();
}

int Importer::LoadReferenceSetData(tag_t ref_set, bool component_load) {
  if (PART_is_jt_for_reference_set_imported(m_partTag, ref_set)) {
    ERROR_report_assertion(__FILE__, __LINE__, "Data for refset of type %d is already imported",
                           static_cast<int>(AskRefsetKind(ref_set)));
    return 0;
  }
  if (PART_is_jt_being_imported(m_partTag)) {
    ERROR_report_assertion(__FILE__, __LINE__,
                           "Already in the process of loading the refset contents for refset of type %d",
                           static_cast<int>(AskRefsetKind(ref_set)));
    return 0;
  }
  if (!EnsureJtFilespec()) return 0;
  m_refsetTag = ref_set;
  const JtRefsetMap::ActiveReferenceSet active(ref_set);
  const bool managed = RTENV_ask_qkmanager_active();
  const bool was_transient = PART_ask_transient_mod(m_partTag);
  const int mark = SetImportMark("Load Refset from JT File");
  const RetainableModification retainable;
  const auto roll_back = [&] {
    PART_set_jt_being_imported(m_partTag, false);
    // A part left transient would let later edits of the user go unmarked and be lost at close.
    if (managed && !was_transient) PART_clear_transient_mod(m_partTag);
    if (const int r = UNDO_QK_undo_to_mark(mark); r != 0) {
      ERROR_raise(__FILE__, __LINE__, r, "Failed to undo after unsuccessful update from JT file");
    }
    DeleteImportMark(mark, false);
  };
  try {
    PART_set_jt_being_imported(m_partTag, true);
    if (managed) PART_set_transient_mod(m_partTag);
    const int result = ImportReferenceSetContents(component_load);
    PART_set_jt_being_imported(m_partTag, false);
    if (managed && !was_transient) PART_clear_transient_mod(m_partTag);
    DeleteImportMark(mark, true);
    return result;
  } catch (Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    roll_back();
    throw;
  } catch (...) {
    roll_back();
    throw;
  }
}

namespace {

// The part no longer pretends to hold only part of its JT data while it is imported into; what it
// pretends is decided again from what it holds once the operation is over.
class IncludeStateScope {
 public:
  IncludeStateScope() = default;
  IncludeStateScope(const IncludeStateScope&) = delete;
  IncludeStateScope& operator=(const IncludeStateScope&) = delete;
  ~IncludeStateScope() {
    if (part_ != NULL_TAG) ApplyIncludeJtImportedStateDecision(part_);
  }
  void Clear(tag_t part) {
    PART_clear_include_jt_imported_state(part);
    part_ = part;
  }

 private:
  tag_t part_ = NULL_TAG;
};

// What every import operation does first: nothing for a part that is not JT-derived, holds what
// the operation wants or is being imported already; the part fully loaded otherwise. Answers
// whether the import may run, with the result to return when it may not.
// A wireframe import needs no full load: a part loaded minimally is only raised to a partial load.
bool Prologue(Importer& importer, bool nothing_left, int* result, IncludeStateScope* include_state,
              bool full_load = true) {
  *result = 0;
  const tag_t part = importer.m_partTag;
  if (!PART_is_jt_derived(part) || nothing_left || PART_is_jt_being_imported(part)) return false;
  include_state->Clear(part);
  if (!importer.EnsureJtFilespec()) return false;
  if (!full_load) {
    if (PART_ask_occ_part_of_part(part) != NULL_TAG && !PART_is_part_fully_loaded(part)) {
      Kora::Part::JtOrNoDatasetElevateLoadStateFromMinimalToPartial(part);
    }
    return true;
  }
  *result = EnsureFullyLoaded(part);
  return *result == 0;
}

}  // namespace

int Importer::ImportAll() {
  int result = 0;
  IncludeStateScope include_state;
  if (!Prologue(*this, PART_is_jt_derived(m_partTag) && PART_jt_is_fully_loaded(m_partTag), &result, &include_state)) {
    if (result != 0) ReportToLoadStatus(m_jtFilespec, result, m_loadStatus);
    return result;
  }
  QF_PART_load_status_s local;
  // The caller's status is back however the import ends: the local one goes with this call.
  struct CallerStatus {
    QF_PART_load_status_s*& status;
    QF_PART_load_status_s* caller = status;
    ~CallerStatus() { status = caller; }
  } caller_status{m_loadStatus};
  if (m_loadStatus == nullptr) m_loadStatus = &local;
  if (ConsistentJtPartMode()) m_lightweight = false;
  if (PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled()) m_pmi = true;
  if (!PART_is_jt_for_reference_set_imported(m_partTag, NULL_TAG)) result = LoadReferenceSetData(NULL_TAG, false);
  m_loadStatus = caller_status.caller;
  if (result != 0 && result != PART_JT_BODY_CHECK_REQUESTED) {
    ReportToLoadStatus(m_jtFilespec, result, m_loadStatus);
    return result;
  }
  NotifyOpenForeign(m_partTag);
  return result;
}

int Importer::ImportForReferenceSet(tag_t ref_set) {
  int result = 0;
  IncludeStateScope include_state;
  // Only a JT-derived part is asked about its sets: for any other the question is itself a fault.
  const bool imported = PART_is_jt_derived(m_partTag) && PART_is_jt_for_reference_set_imported(m_partTag, ref_set);
  if (!Prologue(*this, imported, &result, &include_state)) return result;
  // Lightweight representations of the host keep a consistent part lightweight and without PMI.
  const bool lightweight_representations = ASSY_ask_use_lightweight_representations();
  if (ConsistentJtPartMode() && !lightweight_representations) m_lightweight = false;
  if (PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled() && !lightweight_representations) {
    m_pmi = true;
  }
  if (!PART_is_jt_for_reference_set_imported(m_partTag, ref_set)) result = LoadReferenceSetData(ref_set, true);
  if (result == 0 || result == PART_JT_BODY_CHECK_REQUESTED) NotifyOpenForeign(m_partTag);
  return result;
}

int Importer::ImportPmi() {
  int result = 0;
  IncludeStateScope include_state;
  if (!Prologue(*this, false, &result, &include_state)) return result;
  m_readFile = m_readFacets = false;
  m_pmi = m_wireframe = true;
  result = ImportWithUndo();
  if (result == 0) NotifyOpenForeign(m_partTag);
  return result;
}

int Importer::ImportWireframe() {
  int result = 0;
  IncludeStateScope include_state;
  if (!Prologue(*this, false, &result, &include_state, false)) return result;
  m_readFile = m_readFacets = m_pmi = m_wireframe = false;
  m_nonPmiWireframe = true;
  result = ImportWithUndo();
  if (result == 0) NotifyOpenForeign(m_partTag);
  return result;
}

}  // namespace Kora::Part::ForeignJt

using Kora::Part::ForeignJt::Importer;

int PART_jt_import_all(tag_t part, QF_PART_load_status_s* status) { return PART_jt_import_all(part, status, false); }

int PART_jt_import_all(tag_t part, QF_PART_load_status_s* status, bool redraw) {
  Importer importer(part);
  importer.m_loadStatus = status;
  importer.m_redraw = redraw;
  return importer.ImportAll();
}

int PART_jt_force_import_all(tag_t part, QF_PART_load_status_s* status, bool redraw) {
  const bool trace = RDEBUG_ask_flag("JT_interop", 1);
  if (part == NULL_TAG) {
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "partTag != NULL_TAG");
    if (trace) ERROR_lprintf("PART_jt_force_import_all: NULL_TAG so nothing to load\n");
    return 0;
  }
  if (!PART_is_jt_derived(part)) {
    if (trace) ERROR_lprintf("PART_jt_force_import_all: part is not Jt derived\n");
    return 0;
  }
  // Whether everything is there, precise data included: the full-load test leaves precise data out
  // where the site imports none, which is what this entry forces.
  if (PART_jt_is_all_data_for_context_loaded(part, NULL_TAG)) {
    if (trace) ERROR_lprintf("PART_jt_force_import_all: all data loaded\n");
    return 0;
  }
  if (trace) ERROR_lprintf("PART_jt_force_import_all: part is jt derived part with data to load\n");
  QF_PART_load_status_s local;
  const bool previous = PART_jt_set_import_of_precise_data_override(true);
  struct Restore {
    bool previous;
    QF_PART_load_status_s* local;
    QF_PART_load_status_s* caller;
    ~Restore() {
      PART_jt_set_import_of_precise_data_override(previous);
      Kora::Part::ForeignJt::MergeLoadStatus(*local, caller);
    }
  } restore{previous, &local, status};
  // With no caller status there is no one to read a report, so the import is given none either:
  // a report made only into the local status would be dropped here yet count as made.
  const int result = PART_jt_import_all(part, status != nullptr ? &local : nullptr, redraw);
  // A body check the reader asks for is the caller's to run, no failure of the load.
  if (result != 0 && result != PART_JT_BODY_CHECK_REQUESTED) {
    const char* name = PART_ask_name(part);
    if (trace) ERROR_lprintf("PART_jt_force_import_all: failed to load data for %s with status %d\n", name, result);
    // The import has reported its failure for the part already; one entry for it is enough.
    const bool reported =
        PART_count_load_status_warnings(&local, result) + PART_count_load_status_errors(&local, result) != 0;
    if (status != nullptr && !reported) PART_add_warning_to_load_status(&local, name != nullptr ? name : "", result);
  }
  return result;
}

int PART_jt_import_pmi(tag_t part, QF_PART_load_status_s* status) {
  Importer importer(part);
  importer.m_loadStatus = status;
  return importer.ImportPmi();
}

int PART_jt_import_wireframe(tag_t part, QF_PART_load_status_s* status, bool redraw) {
  Importer importer(part);
  importer.m_loadStatus = status;
  importer.m_redraw = redraw;
  return importer.ImportWireframe();
}

int PART_import_jt_file_as_override(tag_t part, const char* jt_file, Kora::OM::Set* objects) {
  if (jt_file == nullptr || !PART_check_foreign_file_existence(jt_file)) {
    ERROR_raise(__FILE__, __LINE__, PART_JT_ERR_NO_NATIVE_FILE, "Failed to find native JT file %s\n",
                jt_file != nullptr ? jt_file : "NULL");
  }
  PART_clear_include_jt_imported_state(part);
  PART_ensure_this_part_fully_loaded(part);
  Importer importer(part, jt_file);
  importer.m_readBrep = importer.m_readFacets = importer.m_redraw = importer.m_jtInterop = true;
  importer.m_updateAfterImport = importer.m_recordDetails = importer.m_transientMod = false;
  importer.m_interopFeatures = importer.m_standardImport = importer.m_setForeignFilename = false;
  return importer.Import(objects);
}
