// The "JT File" foreign file type: its table, trace tokens, customer-default visibility and
// start-save callbacks; the routes by which a JT file becomes a host part; the loader that finds,
// loads or creates that part; and the first partition import on a new part.
#include "jt/derived/jt_file_type.h"

#include <kora/assy_jt_load.h>
#include <kora/assy_preferences.h>
#include <kora/dm_feature_query.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_information.h>
#include <kora/part_foreign_types.h>
#include <kora/part_load.h>
#include <kora/part_loading.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/pman_visibility.h>
#include <kora/rdebug.h>
#include <kora/context.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/toggles.h>
#include <jt_derived.h>
#include <jt_standard_part.h>

#include <filesystem>
#include <string>

#include "jt/derived/jt_derived_import.h"
#include "jt/update/jt_update_internal.h"
#include "jt/lcxml/jt_structure_load.h"

namespace Kora::Part::ForeignJt {

// The bound 13 stands here and again in the header's extern declaration, so a new token means
// changing both. PART_register_jt_file_type copies the array from begin to end into the vector it
// registers.
const char* const kJtTraceTokens[13] = {
    "JT_interop",          "JT_interop_detailed",          "JT_interop_brep_body_detailed",
    "JT_interop_jt2qv",    "JT_interop_qg_body_dump",      "JT_interop_no_feature_import",
    "JT_interop_import_traceback", "JT_interop_refsets",   "JT_interop_dont_split_vispartnode",
    "JT_moniker_face_names", "JT_interop_Jt2qv_FileInfo",  "JT_moniker_delete",
    "Part_Polycad_Override",
};

namespace {

// Load options the routes test, and the one a minimal load adds for its part.
constexpr int kLoadOptionMinimalJtPart = 16;
// Tested as a single bit beside the others. In jt_load_part_traditional it chooses the forced
// import for a part in elevated state, as options 0 does.
constexpr int kLoadOptionKeepPartialImport = 0x1000;
// Keeps a load away from Structure::LoadJtWithStructure, so that it goes straight to the loader.
constexpr int kLoadOptionNoStructure = 0x40000;
constexpr int kLoadOptionLightweight = 0x80000;

// Constructing a std::string from a null pointer is undefined, so names from callers and from host
// queries pass through here and a null becomes the empty string.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// An SM text freed at the end of the scope.
struct SmText {
  // Held by name in one scope and not copied: two copies would free the same text. A function that
  // hands its text to the caller copies it first, as jt_ask_part_jt_file does.
  char* text = nullptr;
  ~SmText() { SM_free(text); }
};

// Each public load of the Loader starts with this, so entries the caller's status held before the
// call are gone. CreatePart and CreateAndImport do not clear, as they run in the middle of a load
// whose entries must stay.
void InitialiseLoadStatus(QF_PART_load_status_s* status) {
  if (status != nullptr) status->entries.clear();
}

// The load failed with the code: an entry of the code for the file becomes an error, or one is added.
void FailLoadStatus(QF_PART_load_status_s* status, const std::string& file, int code) {
  // A caller may pass no status; the failure then shows only in the tag or in what the part holds.
  if (status == nullptr) return;
  for (auto& entry : status->entries) {
    // Both the code and the file must match. An entry with the same code for another file of the
    // load stays as it is, and a new error is added for this one.
    if (entry.code == code && entry.file_name == file) {
      entry.is_error = true;
      return;
    }
  }
  PART_add_error_to_load_status(status, file.c_str(), code);
}

// What an import after creation answered, for the part file of the JT file, as the import's own
// entries name it: a read that only asks for a body check is no failure.
void ReportImportResult(QF_PART_load_status_s* status, const std::string& jt_file, int result) {
  if (result == 0) return;
  if (result == PART_JT_BODY_CHECK_REQUESTED) {
    // The request enters the status without being raised to an error, whereas other nonzero
    // results go through FailLoadStatus.
    ReportToLoadStatus(jt_file, result, status);
  } else {
    FailLoadStatus(status, LoadStatusNameOfJtFile(jt_file), result);
  }
}

// Whether the load reads all the JT data at once rather than facets first: not under a minimal
// load, for a lightweight component load while parts load fully with lightweight representations,
// nor for a part of a load with product structure.
bool ImportAtOnce(const char* jt_file, int options) { return Structure::ImportJtDataAtOnce(jt_file, options); }

// A minimal load tells the host of the part contexts of its parts.
void RegisterMinimalLoadListener(const char* jt_file) {
  if (ASSY_should_load_jt_minimally_(jt_file)) {
    Assy::StructureDescription::Utils::RegisterLoadJTMinimallyPartContextEventListener();
  }
}

// The native part file of the name, loaded as the host loads parts; its failures go to the status.
tag_t LoadNativePart(const std::string& part_name, QF_PART_load_status_s* status) {
  PART_load_status_s native;
  tag_t part = NULL_TAG;
  const int code = PART_load(part_name.c_str(), &part, &native);
  for (int i = 0; i < native.n_parts; ++i) {
    // Entries are taken over whatever the overall code is, so a part that loads can still bring
    // errors of other parts. An entry without a name is reported under the name that was asked
    // for.
    PART_add_error_to_load_status(status, native.names[i] != nullptr ? native.names[i] : part_name.c_str(),
                                  native.statuses[i]);
  }
  // A failure that names no part would otherwise leave no trace in the status. With two entries
  // and a nonzero code, for example, the loop has already reported both and nothing is added here.
  if (code != 0 && native.n_parts == 0) PART_add_error_to_load_status(status, part_name.c_str(), code);
  PART_free_load_status(&native);
  return code == 0 ? part : NULL_TAG;
}

// The table's jt_map_name answers with an SM text; this wrapper copies it into a string and lets
// the SmText free it. False leaves part_name untouched, and the loads then answer NULL_TAG.
bool MapName(const std::string& jt_file, std::string* part_name) {
  SmText name;
  int flags = 0;
  if (!jt_map_name(jt_file.c_str(), &name.text, &flags) || name.text == nullptr) return false;
  *part_name = name.text;
  return true;
}

tag_t jt_load_with_loader(const char* jt_file, int options, QF_PART_load_status_s* status) {
  // Anonymous loads leave before the Loader's Load, which refuses that option.
  if (options == PART_LOAD_ANONYMOUS) return jt_load_anonymous(jt_file, status);
  RegisterMinimalLoadListener(jt_file);
  Loader loader(Text(jt_file), status, nullptr);
  bool created = false;
  // Whether the part was created is of no interest on this route, so the answer is dropped.
  return loader.Load(options, ImportAtOnce(jt_file, options), &created);
}

tag_t jt_load_with_structure_or_loader(const char* jt_file, int options, void* structure,
                                       QF_PART_load_status_s* status) {
  // While a structure load runs, the JT files of its components come back through here and must go
  // to the loader, or each would start a structure load of its own. Data management, anonymous
  // loads and the no-structure option keep to the loader too.
  if (!RTENV_ask_qkmanager_active() && !Structure::IsStructureLoadRunning() && options != PART_LOAD_ANONYMOUS &&
      (options & kLoadOptionNoStructure) == 0) {
    return Structure::LoadJtWithStructure(jt_file, options, structure, status);
  }
  return jt_load_with_loader(jt_file, options, status);
}

tag_t jt_load_part_traditional(const char* jt_file, int options, void* structure, QF_PART_load_status_s* status) {
  // With structure reading enabled the chosen route's answer is final; the import further down
  // belongs to the plain loader route.
  if (PART_foreign_jt_is_structure_reading_enabled()) {
    return jt_load_with_structure_or_loader(jt_file, options, structure, status);
  }
  const tag_t part = jt_load_with_loader(jt_file, options, status);
  if (part != NULL_TAG && RTENV_ask_qkmanager_active() && PART_is_foreign_in_elevated_state(part)) {
    // The forced import serves options 0 and options with the keep-partial bit. For example,
    // 0x40000 leads to PART_jt_import_all, while 0x41000 has bit 0x1000 set and leads to
    // PART_jt_force_import_all.
    if (options != 0 && (options & kLoadOptionKeepPartialImport) == 0) {
      PART_jt_import_all(part, status);
    } else {
      PART_jt_force_import_all(part, status, false);
    }
  }
  return part;
}

// Run by Load on a newly created, fully loaded part. Without a full import the details must not
// claim one, so the brep mark and the update type are dropped before anything is written.
void ReadAndRewriteDetails(tag_t part, const std::string& jt_file, bool import_all) {
  int date = 0;
  int update_type = PART_JT_UPDATE_NONE;
  bool brep = false;
  SmText recorded;
  recorded.text = PART_foreign_jt_ask_jt_details(part, &date, &update_type, &brep);
  brep = brep && import_all;
  if (!import_all) update_type = PART_JT_UPDATE_NONE;
  if (recorded.text != nullptr && STR_compare_leaf_i(recorded.text, jt_file.c_str())) return;
  // A JT file that is not there is not written into the details; the part keeps what it had
  // recorded.
  if (!PART_check_foreign_file_existence(jt_file.c_str())) return;
  PART_foreign_jt_set_jt_details(part, jt_file.c_str(), update_type, brep, update_type != PART_JT_UPDATE_NONE);
}

// Under a minimal load the part keeps the box its structure description gives it, so that it has
// extents before any geometry is read.
void StoreMinimalLoadBox(tag_t part, const std::string& jt_file, const std::string& part_name) {
  if (!ASSY_should_load_jt_minimally_(jt_file.c_str())) return;
  const Assy::StructureDescription::Part* described = Assy::StructureDescription::FindPart(part_name.c_str());
  double box[6];
  // The box has no values until GetBoundingBox answers true, so a part without a description, or
  // whose description has no box, must leave before SetBoundingBox.
  if (described == nullptr || !described->GetBoundingBox(box)) return;
  ForeignData* data = EstablishForeignData(part);
  data->SetBoundingBox(box);
  data->SetBoundingBoxState(1);
}

// The template of a native multi-CAD part: "template.prt" beside the JT file, else the work part's.
std::string PolycadTemplate(const std::string& jt_file) {
  constexpr const char* kLeaf = "template.prt";
  const std::filesystem::path beside = std::filesystem::path(jt_file).parent_path() / kLeaf;
  // The folder of the JT file comes first, so a template placed there wins over the one found
  // through the work part. For "parts/wheel.jt" the first candidate is "parts/template.prt".
  if (PART_check_foreign_file_existence(beside.c_str())) return beside.string();
  const tag_t work = CONTEXT_ask_work_part();
  // Without a work part there is no path to search from, and the bare leaf is handed on.
  if (work == NULL_TAG) return kLeaf;
  SmText path;
  path.text = PART_ask_path_of_leaf(work, kLeaf);
  return Text(path.text);
}

int ResolveUnits(int units) {
  // Units the caller gives pass unchanged. Otherwise the preference decides: 1 gives metric, and
  // any other value, or a preference that cannot be read, gives inches.
  if (units != PART_units_not_given) return units;
  int initial = 0;
  if (PMAN_ask_int("QK_initialUnits", &initial) != 0) initial = 0;
  return initial == 1 ? PART_units_metric : PART_units_inches;
}

bool DataManagementActive(const char*) { return RTENV_ask_qkmanager_active(); }
bool DataManagementInactive(const char*) { return !RTENV_ask_qkmanager_active(); }
bool Never(const char*) { return false; }
bool Always(const char*) { return true; }
bool PreciseOptionApplies(const char*) { return !ConsistentJtPartMode(); }

// One function serves both save and save-as, since it needs nothing but the part's tag at the
// start of the data. Without call data it does nothing.
void OnStartSave(int, const void* call_data, void*) {
  // Both start-save reasons hand data that begin with the part.
  if (call_data != nullptr) PART_foreign_jt_prepare_for_save(*static_cast<const tag_t*>(call_data));
}

// The handles are kept because removing a callback needs them; registered tells whether they hold
// anything to remove.
struct SaveCallbacks {
  CALLBACK_registered_fn_s save{};
  CALLBACK_registered_fn_s save_as{};
  bool registered = false;
};
// A function-local static, so the one set of handles is made on first use and outlives the
// registration call that fills it.
SaveCallbacks& SaveCallbacksOfType() {
  static SaveCallbacks callbacks;
  return callbacks;
}

}  // namespace

namespace {

// The policy of QKII_JT_PRETEND_PARTIAL_LOAD for the part.
bool PretendPartialLoadPolicy(tag_t part) {
  // The order of the tests is the policy: OFF or NO wins over everything, then an elevated state
  // rules the part out, and active data management then suffices by itself. Outside data
  // management a transient native multi-CAD part qualifies; for the others only ALL does.
  const System::EnvironmentVariable variable("QKII_JT_PRETEND_PARTIAL_LOAD");
  if (variable.HasValueNoCase("OFF") || variable.HasValueNoCase("NO")) return false;
  if (PART_is_foreign_in_elevated_state(part)) return false;
  if (RTENV_ask_qkmanager_active()) return true;
  if (IsNativePolycadEnabled() && PART_ask_transient_object(part)) return true;
  return variable.HasValueNoCase("ALL");
}

bool TransientOrInitiallyTransient(tag_t part) {
  return PART_ask_transient_object(part) || PART_ask_initially_transient(part);
}

// Whether what the part holds comes from its JT file rather than from a part file of its own.
bool StandsOnJtFile(tag_t part) {
  // A new part has no saved file yet, so its contents can only come from the JT file. After that,
  // the test depends on data management: without it a native file under the part's name decides,
  // with it the transient marks and then the OS files known for the part.
  if (PART_is_new_part(part)) return true;
  if (!RTENV_ask_qkmanager_active()) return !PART_foreign_check_qv_part_existence(PART_ask_filename_of_part(part));
  if (TransientOrInitiallyTransient(part)) return true;
  if (PART_ask_os_file_to_use(part) != nullptr) return false;
  return PART_ask_loaded_os_file(part) == nullptr;
}

}  // namespace

// The conditions run from the part's identity to the file on disk, and the first that fails
// answers false. ApplyIncludeJtImportedStateDecision turns the answer into the part's flag.
bool ShouldIncludeJtImportedState(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) return false;
  // An anonymous part has no file name in this host: its name says that it is anonymous.
  if (PART_is_anonymous_name(PART_ask_filename_of_part(part)) || PART_is_anonymous_name(PART_ask_name(part))) {
    return false;
  }
  if (!PretendPartialLoadPolicy(part)) return false;
  if (PART_jt_is_fully_loaded(part)) return false;
  if (!StandsOnJtFile(part)) return false;
  // Such a part under data management qualifies without a look for its JT file on disk; the others
  // need the file, since the lacking data would be read from it.
  if (RTENV_ask_qkmanager_active() && TransientOrInitiallyTransient(part)) return true;
  return PART_check_foreign_file_existence(PART_ask_foreign_filename(part));
}

// Has to run after an import, because PART_jt_is_fully_loaded weighs in the decision. The clearing
// branch matters as much as the setting one: it takes away a flag that no longer holds.
void ApplyIncludeJtImportedStateDecision(tag_t part) {
  if (ShouldIncludeJtImportedState(part)) {
    PART_set_include_jt_imported_state(part);
  } else {
    PART_clear_include_jt_imported_state(part);
  }
}

// The status and the foreign information are borrowed and must outlive the loader. The JT file
// name is copied, so the caller's text may go.
Loader::Loader(const std::string& jt_file, QF_PART_load_status_s* status, IForeignInformation* foreign_information)
    : m_loadStatus(status), m_jtFile(jt_file), m_foreignInformation(foreign_information) {}

// Only forgets the borrowed pointers; the caller still owns what they point to.
Loader::~Loader() {
  m_loadStatus = nullptr;
  m_foreignInformation = nullptr;
}

// Tries the cheapest source first: a part already loaded, a native part file, a part known but not
// loaded, and last a new part. The caller's created flag becomes true just on the last route, even
// if creation then answers NULL_TAG.
tag_t Loader::Load(int options, bool import_all, bool* created) {
  *created = false;
  if (options == PART_LOAD_ANONYMOUS) {
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "options != PART_LOAD_ANONYMOUS");
    return NULL_TAG;
  }
  if (!PART_foreign_is_jt_file(m_jtFile.c_str())) {
    ERROR_report_assertion(__FILE__, __LINE__, "Expected JT filespec");
    return NULL_TAG;
  }
  InitialiseLoadStatus(m_loadStatus);
  std::string name;
  if (!MapName(m_jtFile, &name)) return NULL_TAG;
  // A loaded part is answered without a new import. Its imported-state flag is cleared, not
  // decided anew.
  if (const tag_t loaded = find_loaded_jt_part(m_jtFile, name); loaded != NULL_TAG) {
    PART_clear_include_jt_imported_state(loaded);
    return loaded;
  }
  // A native part file settles the load: if loading it fails, the answer is NULL_TAG with the
  // errors in the status, and no part is created from the JT file instead.
  if (PART_foreign_check_qv_part_existence(name.c_str())) return LoadNativePart(name, m_loadStatus);
  // The host already knows a part of this name, so its tag is answered, still unloaded, rather
  // than a second part being created.
  if (const tag_t known = PART_ask_part_of_filename_tol(name.c_str(), false);
      known != NULL_TAG && PART_ask_load_state_of_part(known) == PART_LOAD_STATE_NOT_LOADED) {
    return known;
  }
  const tag_t part = CreateAndImport(name, import_all);
  *created = true;
  // The details and the flag describe what an import has put in the part, so they come after
  // CreateAndImport and are left alone for a part that is not fully loaded.
  if (part != NULL_TAG && PART_is_fully_loaded(part)) {
    ReadAndRewriteDetails(part, m_jtFile, import_all);
    ApplyIncludeJtImportedStateDecision(part);
  }
  return part;
}

// Works in two stages: CreatePart makes the part and imports through the partition, then, if
// asked, a second Importer reads everything. A failure of the second stage is reported, and the
// part is still returned.
tag_t Loader::CreateAndImport(const std::string& part_name, bool import_all) {
  const tag_t part = CreatePart(part_name, PART_units_not_given);
  // A part made without its JT file is left empty: there is nothing to read into it.
  if (part == NULL_TAG || !import_all || !PART_does_foreign_source_exist(part)) return part;
  Importer importer(part, m_jtFile, m_foreignInformation);
  importer.m_loadStatus = m_loadStatus;
  // Each Importer has its own switch, so the one here must be told again what CreatePart told the
  // first.
  if (m_anonymous) importer.m_recordDetails = false;
  ReportImportResult(m_loadStatus, m_jtFile, importer.ImportAll());
  return part;
}

tag_t Loader::CreatePart(const std::string& part_name, int units) {
  const tag_t part = create_jt_part(m_jtFile, part_name, m_loadStatus, m_foreignInformation, units);
  if (part == NULL_TAG) return NULL_TAG;
  // Foreign information given by the caller is asked in place of the disk, as the JT data may be
  // described by it rather than by the path.
  const bool exists = m_foreignInformation != nullptr ? m_foreignInformation->DoesFileExist()
                                                      : PART_check_foreign_file_existence(m_jtFile.c_str());
  // A missing file does not fail the creation. The part is marked as having no foreign source,
  // which is what stops CreateAndImport and LoadForReferenceSet from importing into it.
  if (!exists) {
    ERROR_lprintf("Source JT file %s does not exist - creating empty part\n", m_jtFile.c_str());
    PART_set_foreign_source_exists(part, false);
    // The caller learns that the part is empty for want of its file, once: later imports of the
    // part do not report it again.
    PART_add_warning_to_load_status(m_loadStatus, part_name.c_str(), PART_JT_WARN_FILE_NOT_FOUND);
    EstablishForeignData(part)->SetMissingJtFileReported(true);
    return part;
  }
  Importer importer(part, m_jtFile, m_foreignInformation);
  if (m_anonymous) {
    importer.m_recordDetails = false;
    // An anonymous part records nothing it holds, so its full import reads the facets again: the
    // partition's would be a second copy of each.
    importer.m_readFacets = true;
  }
  const int result = importer.ImportThroughPartition();
  // Runs whether or not the partition import succeeded, and before the result is looked at, so a
  // failed import does not skip it.
  importer.DropPartitionFacets();
  // A failed partition import goes to the status under the part's name, and the part is returned
  // all the same. After a successful one under data management, the modified mark the import may
  // have left is cleared.
  if (result != 0) {
    ReportToLoadStatus(part_name, result, m_loadStatus);
  } else if (RTENV_ask_qkmanager_active()) {
    PART_clear_modified(part);
  }
  return part;
}

// Unlike Load, this goes on working with a part that is already there and JT derived, and imports
// into it what the reference set needs.
tag_t Loader::LoadForReferenceSet(int options, const char* ref_set_name, void* /*unused*/, int units) {
  if (!PART_foreign_is_jt_file(m_jtFile.c_str())) {
    ERROR_report_assertion(__FILE__, __LINE__, "Expected JT filespec");
    return NULL_TAG;
  }
  // The anonymous option is only reported here, at a checking level other than 0; the load goes
  // on.
  if (options == PART_LOAD_ANONYMOUS && MACH__checking_level != 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "options != PART_LOAD_ANONYMOUS");
  }
  InitialiseLoadStatus(m_loadStatus);
  std::string name;
  if (!MapName(m_jtFile, &name)) return NULL_TAG;
  tag_t part = PART_is_part_loaded_tol(name.c_str()) ? PART_ask_part_of_filename_tol(name.c_str(), false) : NULL_TAG;
  const bool partial = part != NULL_TAG && PART_partially_loaded(part);
  // A part that is fully loaded and not JT derived has nothing to read from a JT file, so it is
  // answered untouched.
  if (part != NULL_TAG && !partial && !PART_is_jt_derived(part)) return part;
  if (part != NULL_TAG) PART_clear_include_jt_imported_state(part);
  // A partially loaded part is offered to the native load again. If that fails, the partial part
  // stays in hand and the import below continues with it; a new part is created only when there
  // was none.
  if ((part == NULL_TAG || partial) && PART_foreign_check_qv_part_existence(name.c_str())) {
    if (const tag_t native = LoadNativePart(name, m_loadStatus); native != NULL_TAG) {
      part = native;
      if (!PART_is_jt_derived(part)) return part;
    }
  }
  if (part == NULL_TAG) part = CreatePart(name, units);
  if (part == NULL_TAG) return NULL_TAG;
  // The mark on the part and the file on disk are both needed: a part created while its file was
  // missing keeps the mark even if the file has since appeared.
  if (PART_does_foreign_source_exist(part) && PART_check_foreign_file_existence(m_jtFile.c_str())) {
    Importer importer(part, m_jtFile);
    importer.m_loadStatus = m_loadStatus;
    // All three must hold for the narrower import by reference set: partial load option 0,
    // lightweight representations in use, and options other than 0. With options 0, ImportAll runs
    // whatever the preferences say.
    const bool lightweight_load =
        ASSY_ask_partial_load_option() == 0 && ASSY_ask_use_lightweight_representations() && options != 0;
    const int result = lightweight_load
                           ? importer.ImportForReferenceSet(OCC_find_ref_set_by_name(part, Text(ref_set_name).c_str()))
                           : importer.ImportAll();
    ReportImportResult(m_loadStatus, m_jtFile, result);
    ApplyIncludeJtImportedStateDecision(part);
  }
  return part;
}

// The mapped name only supplies the leaf from which the anonymous name is made; no search for a
// loaded or native part takes place, so each call creates a part.
tag_t Loader::LoadAnonymous() {
  InitialiseLoadStatus(m_loadStatus);
  std::string name;
  if (!MapName(m_jtFile, &name)) return NULL_TAG;
  SmText leaf, anonymous;
  leaf.text = PART_get_leaf(name.c_str());
  anonymous.text = PART_create_anonymous_name(leaf.text);
  // Set before CreateAndImport because that method and CreatePart both read it to keep their
  // importers from recording details.
  m_anonymous = true;
  return CreateAndImport(anonymous.text, true);
}

tag_t create_jt_part(const std::string& jt_file, const std::string& part_name, QF_PART_load_status_s* status,
                     IForeignInformation* foreign_information, int units) {
  units = ResolveUnits(units);
  QKMGR_fill_qvpart_table_with_jt_info(jt_file.c_str());
  // Declared outside the try block so that the return after the catch still has the tag if a later
  // step throws once the part exists.
  tag_t part = NULL_TAG;
  try {
    part = create_host_part(jt_file, part_name, units, status, foreign_information);
    if (part != NULL_TAG) {
      // Recorded as soon as the part exists, ahead of the standard-part data and the box.
      PART__set_foreign_filename(part, jt_file.c_str());
      EstablishJtStandardPartData();
      PopulateJtStandardPartDataOnPart(part, GetJtStandardPartData());
      StoreMinimalLoadBox(part, jt_file, part_name);
    }
    // Filling the part may mark it as modified; under data management that mark is taken off, so
    // that a part just made from its JT file does not count as changed.
    if (part != NULL_TAG && RTENV_ask_qkmanager_active()) PART_clear_modified(part);
  } catch (const std::exception& error) {
    Error::Severe severe = Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__, 0);
    PART_add_error_to_load_status(status, part_name.c_str(), severe.askCode());
    // Internal errors and failed assertions go on to the caller; others only fail this part.
    if (!severe.ShouldRethrow() || ERROR_is_out_of_memory_code(severe.askCode())) {
      severe.EndCatch(0);
    } else {
      severe.Rethrow();
    }
  }
  return part;
}

// The first route that applies makes the part, in this order: a temporary part of data management,
// a base part without a template, one from the JT template for the units, one from the multi-CAD
// template, and last an ordinary new part.
tag_t create_host_part(const std::string& jt_file, const std::string& part_name, int units,
                       QF_PART_load_status_s* /*status*/, IForeignInformation* foreign_information) {
  if (!PART_is_anonymous_name(part_name.c_str())) {
    // Anonymous names are kept from data management. NULL_TAG here is no failure but means that
    // the routes below take over.
    const tag_t temporary =
        QKMGR_foreign_make_tmp_part(jt_file.c_str(), part_name.c_str(), foreign_information, units);
    if (temporary != NULL_TAG) return temporary;
  }
  // Standard-part data come in place of a template's.
  if (PART_should_create_jt_base_parts() || IsJtStandardPartDataEnabled()) {
    return EstablishTransientBasePart(part_name.c_str(), nullptr, units);
  }
  if (const char* template_file = GetJtTemplateFile(units)) {
    return EstablishTransientBasePart(part_name.c_str(), template_file, units);
  }
  if (IsNativePolycadEnabled()) {
    return EstablishTransientBasePart(part_name.c_str(), PolycadTemplate(jt_file).c_str(), units);
  }
  // A name the caller chose for the JT file is taken as it is, without the host's name check.
  const bool check = PART_foreign_jt_lookup_overridden_mapped_name(jt_file.c_str()) == nullptr;
  const tag_t part = PART_create_part_with_check(part_name.c_str(), -1, units, nullptr, check);
  // Needed on this route alone; the transient base parts above return without it.
  PART_set_load_sync_done(part, false);
  return part;
}

// Answers NULL_TAG for a part that is loaded only partially, unless smart lightweight parts are
// allowed, so that Load goes on to its other sources.
tag_t find_loaded_jt_part(const std::string& jt_file, const std::string& part_name) {
  if (!PART_is_part_loaded_tol(part_name.c_str())) {
    // Only the leaf's extension: a folder may have ".jt" in its name.
    std::string spec = jt_file;
    if (!CFI_is_jt_file(spec.c_str())) return NULL_TAG;
    // The check above makes sure of the extension, so the last three characters can be replaced.
    // "a.jt/wheel.jt" becomes "a.jt/wheel_jt.prt", with the folder untouched.
    spec.replace(spec.size() - 3, 3, "_jt.prt");
    return PART_ask_part_of_filename_tol(spec.c_str(), true);
  }
  const tag_t part = PART_ask_part_of_filename_tol(part_name.c_str(), false);
  if (SmartLightweightInPartialLoad()) return part;
  return PART_is_part_fully_loaded(part) ? part : NULL_TAG;
}

// Entry point of the type's table. A minimal load goes through the loader if the part file is
// already loaded minimally; everything else ends in the traditional route.
tag_t jt_load_part(const char* jt_file, int options, void* structure, QF_PART_load_status_s* status) {
  if (!ASSY_should_load_jt_minimally_(jt_file)) return jt_load_part_traditional(jt_file, options, structure, status);
  SmText part_file;
  if (!PART_map_foreign_name(jt_file, &part_file.text)) {
    ERROR_raise(__FILE__, __LINE__, PART_FOREIGN_TYPE_ERR_NOT_OF_TYPE, "Failed to map foreign filename");
  }
  const LoadJtOperations& operations = GetLoadJtOperations();
  if (operations.IsPartFileLoadedMinimally(part_file.text)) {
    const tag_t part = jt_load_with_loader(jt_file, options | kLoadOptionMinimalJtPart, status);
    if (part != NULL_TAG) {
      // Geometry is normally left out of a minimal load; this setting brings it in at once for the
      // part, before the operations are told that it is loaded.
      if (ASSY_should_load_top_level_jt_geometry_during_minimal_load()) PART_jt_import_all(part, status, false);
      operations.NoteJtPartLoaded(part, jt_file);
    }
    return part;
  }
  // The flag governs the messages only. The switch to the traditional load happens with or without
  // it.
  if (RDEBUG_ask_flag("Facet_JT_MonolithicDetection", 1)) {
    ERROR_lprintf("Facet_JT_MonolithicDetection: '%s' is detected as monolithic JT file.\n", jt_file);
    ERROR_lprintf(
        "Facet_JT_MonolithicDetection: Currently we don't have minimal load support for monolithic JT files. "
        "Switching to traditional load for this JT\n");
  }
  // Lives until the function returns, so it covers the whole traditional load below.
  Assy::ScopedVisualizeGeometryOption no_geometry_shown(false);
  return jt_load_part_traditional(jt_file, options, structure, status);
}

// Sources in order of precedence: a name the caller chose, the name a running structure load
// chose, and the general mapping of JT names. Both outputs are optional and reset first, so a
// false answer leaves no stale pointer. A returned name is an SM text that the caller frees.
bool jt_map_name(const char* jt_file, char** part_name, int* flags) {
  if (part_name != nullptr) *part_name = nullptr;
  if (flags != nullptr) *flags = 0;
  if (const char* chosen = PART_foreign_jt_lookup_overridden_mapped_name(jt_file)) {
    if (part_name != nullptr) *part_name = SM_string_copy(chosen);
    return true;
  }
  // An assembly node of a running structure load has the part file the load chose for it.
  if (char* chosen = nullptr; Structure::PartFileOfJtPath(jt_file, &chosen)) {
    // This name already belongs to us, so it is handed over without a copy, or freed when the
    // caller wants only the answer.
    if (part_name != nullptr) {
      *part_name = chosen;
    } else {
      SM_free(chosen);
    }
    return true;
  }
  return PART__map_typed_foreign_name(jt_file, CFI_is_jt_file, part_name);
}

// The name in the part's recorded JT details comes before the foreign file name, which counts only
// if it is a JT file. The answer is an SM text for the caller to free, or null.
char* jt_ask_foreign_filename(tag_t part) {
  char* name = PART_foreign_jt_ask_jt_details(part, nullptr, nullptr, nullptr);
  if (name == nullptr) {
    const char* foreign = PART_ask_foreign_filename(part);
    if (PART_foreign_is_jt_file(foreign)) name = SM_string_copy(foreign);
  }
  // A full name of data management means nothing while that is inactive, so it is freed and the
  // part answers as having no JT file.
  if (name != nullptr && QKMGR_is_hookup_full_name(name) && !RTENV_ask_qkmanager_active()) {
    SM_free(name);
    return nullptr;
  }
  return name;
}

char* jt_ask_part_jt_file(tag_t part) {
  SmText name, resolved;
  name.text = jt_ask_foreign_filename(part);
  if (name.text == nullptr) return nullptr;
  resolved.text = PART_jt_resolve_file_path(PART_ask_filename_of_part(part), name.text);
  if (!PART_does_foreign_source_exist(part) || !PART_check_foreign_file_existence(resolved.text)) return nullptr;
  // The SmText frees its own text on return, so the caller gets a copy.
  return SM_string_copy(resolved.text);
}

tag_t jt_load_anonymous(const char* jt_file, QF_PART_load_status_s* status) {
  Loader loader(Text(jt_file), status, nullptr);
  return loader.LoadAnonymous();
}

tag_t jt_load_for_reference_set(const char* jt_file, int options, const char* ref_set_name, void* unused, int units,
                                QF_PART_load_status_s* status) {
  Loader loader(Text(jt_file), status, nullptr);
  return loader.LoadForReferenceSet(options, ref_set_name, unused, units);
}

bool jt_ask_status_strings(tag_t part, tag_t part_occ, char** key, char** text) {
  *key = nullptr;
  *text = nullptr;
  if (part == NULL_TAG) return false;
  if (part_occ != NULL_TAG) {
    const tag_t prototype = OCC_ask_part_of_part_occ(part_occ);
    // An occurrence whose part is not loaded has no JT state to show; both strings stay null on
    // this and the other false answers.
    if (prototype == NULL_TAG || PART_ask_load_state_of_part(prototype) == PART_LOAD_STATE_NOT_LOADED) return false;
    if (prototype != part) {
      ERROR_report_assertion(__FILE__, __LINE__, "Part tag is not the part occ's prototype");
      return false;
    }
  }
  if (PART_jt_is_derived_from_virtual_file(part)) return false;
  // What the context shows counts, not data it never asks for.
  const bool all_loaded = PART_jt_is_all_data_for_context_loaded(part, part_occ);
  *key = SM_string_copy(all_loaded ? "open_lv" : "open_lv_partial");
  *text = SM_string_copy(all_loaded ? "JT derived" : "Some JT data unloaded");
  return true;
}

// A preference that cannot be read counts as off.
bool jt_ask_auto_update() {
  bool value = false;
  if (PMAN_ask_logical("Gateway_JT_ForeignAutoUpdate", &value) != 0) value = false;
  return value;
}

}  // namespace Kora::Part::ForeignJt

namespace ForeignJt = Kora::Part::ForeignJt;

void PART_register_jt_file_type() {
  PART_foreign_file_type_fns_s fns;
  // Initialises the whole table first, so that entries not set below have defined values.
  PART_foreign_init_fns(&fns);
  fns.is_file = PART_foreign_is_jt_file;
  fns.load_part = ForeignJt::jt_load_part;
  fns.map_name = ForeignJt::jt_map_name;
  fns.update = ForeignJt::jt_update_part;
  fns.ask_foreign_filename = ForeignJt::jt_ask_foreign_filename;
  fns.load_anonymous = ForeignJt::jt_load_anonymous;
  fns.load_for_reference_set = ForeignJt::jt_load_for_reference_set;
  fns.ask_status_strings = ForeignJt::jt_ask_status_strings;
  fns.check_out_of_date = ForeignJt::jt_check_out_of_date;
  fns.ask_auto_update = ForeignJt::jt_ask_auto_update;
  PART_register_foreign_file_type(PART_JT_FOREIGN_TYPE_NAME, &fns,
                                  std::vector<std::string>(std::begin(ForeignJt::kJtTraceTokens),
                                                           std::end(ForeignJt::kJtTraceTokens)));

  // Each preference gets a function that is asked for its visibility, so the answer follows the
  // session's state at that moment. Gateway_JT_import_structure and QKMGR_ImportJtOverrides are
  // opposites: one shows only without data management, the other only with it.
  PMAN_add_visibility_cb("Gateway_JT_import_structure", ForeignJt::DataManagementInactive);
  PMAN_add_visibility_cb("Assemblies_ImportVaultaraVisData_Wireframe_RefGeom", ForeignJt::Never);
  PMAN_add_visibility_cb("Assemblies_ImportVaultaraVisData_PMI", ForeignJt::Never);
  PMAN_add_visibility_cb("Gateway_JT_ForeignInitialBrep", ForeignJt::PreciseOptionApplies);
  PMAN_add_visibility_cb("Gateway_JT_ForeignAutoUpdate", ForeignJt::Always);
  PMAN_add_visibility_cb("Gateway_JT_LoadPmiAndRefGeom", ForeignJt::Always);
  PMAN_add_visibility_cb("QKMGR_ImportJtOverrides", ForeignJt::DataManagementActive);

  // A second registration replaces the callbacks rather than doubling them.
  ForeignJt::SaveCallbacks& callbacks = ForeignJt::SaveCallbacksOfType();
  // The old handles must be removed before they are overwritten below, or those callbacks could no
  // longer be taken out and each save would prepare the part twice.
  if (callbacks.registered) {
    CALLBACK_remove_function(callbacks.save);
    CALLBACK_remove_function(callbacks.save_as);
  }
  callbacks.save = PART_add_start_save_cb(ForeignJt::OnStartSave, nullptr);
  callbacks.save_as = PART_add_start_saveas_cb(ForeignJt::OnStartSave, nullptr);
  callbacks.registered = true;
}

// Goes straight to CreatePart: the part is created and imported through the partition, without a
// search for a loaded part and without the full import. Entries already in the status are kept,
// and a null name becomes an empty one.
tag_t PART_foreign_jt_create_qv_part(const char* part_name, const char* jt_file, QF_PART_load_status_s* status,
                                     Kora::Part::IForeignInformation* foreign_information, int units) {
  ForeignJt::RegisterMinimalLoadListener(jt_file);
  ForeignJt::Loader loader(jt_file != nullptr ? jt_file : "", status, foreign_information);
  return loader.CreatePart(part_name != nullptr ? part_name : "", units);
}
