// Loading a JT file with its product structure: the entry the "JT File" type calls, the JT
// context of one such load, and the callbacks the host's LCXML importer calls to test the
// document for structure, make the part of each view and import each part's feature data.
#include <jt_derived.h>
#include <jt_update.h>
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/assy_load_options.h>
#include <kora/assy_preferences.h>
#include <kora/cfi.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/mach.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_update.h>
#include <kora/part_foreign_types.h>
#include <kora/part_load.h>
#include <kora/part_loading.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/str.h>
#include <kora/tag_handles.h>
#include <kora/toggles.h>
#include <kora/undo.h>
#include <lcxml/lcxml_pmi.h>
#include <lcxml/plm2qv_import.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "jt/derived/jt_file_type.h"
#include "jt/derived/jt_pmi_import.h"
#include "jt/lcxml/jt_structure_load.h"
#include "jt/update/jt_update_internal.h"

namespace Kora::Part::ForeignJt::Structure {

namespace {

using Lcxml::Object;

// Does not count as a request for particular data: UpdateFromJtFile masks it out, and
// LoadThroughLcxml treats it like flags of 0 for an elevated part.
constexpr int kLoadOptionKeepPartialImport = 0x1000;
constexpr int kLoadOptionLightweight = 0x80000;
constexpr int kCodeNotFound = PART_JT_ERR_NO_NATIVE_FILE;

// One structure load: the part files chosen for assembly nodes by their made-up JT paths, and
// whether the document has structure.
struct JtContext {
  // Keyed by the exact string ChooseJtName made. A name found here tells ImportFeatureData that no
  // real JT file stands behind it.
  std::map<std::string, std::string> part_files;
  // Written by StructureTest, so it stays false until the importer has asked that callback.
  bool has_structure = false;
};
// The pointer doubles as the running flag: it is non-null exactly while a context is installed,
// which is what IsStructureLoadRunning answers.
std::unique_ptr<JtContext>& Context() {
  static std::unique_ptr<JtContext> context;
  return context;
}

// What every callback of one importer run is handed.
struct ImportContext {
  uint32_t flags = 0;
  bool lightweight = false;
  QF_PART_load_status_s* status = nullptr;
  std::string jt_file;
  tag_t top_part = NULL_TAG;
  // Filled by HasJtFile from StructureTest, before parts are made. ChooseJtName treats a view with
  // no entry like one without any JT file.
  std::map<const Object*, bool> has_jt;
};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Owns a string the host allocated, so callers can pass &text as an output and leave on any path
// without freeing it themselves.
struct SmText {
  char* text = nullptr;
  ~SmText() { SM_free(text); }
};

// A missing attribute arrives as null and matches nothing.
bool EqualNoCase(const char* a, const char* b) { return a != nullptr && STR_compare_i(a, b) == 0; }

bool ToggleOn(const char* name) {
  Toggles::FeatureToggle toggle(name, "Production");
  Toggles::FeatureToggleManager::GetInstance().RegisterFeatureToggle(toggle);
  return toggle.GetState() == UString("On");
}

// Both conditions are needed: a partial load option of 0 and the use of lightweight
// representations.
bool LightweightComponents() {
  return ASSY_ask_partial_load_option() == 0 && ASSY_ask_use_lightweight_representations();
}

// The objects the view's instances place below it.
std::vector<const Object*> ChildProducts(const Object* view) {
  std::vector<const Object*> children;
  // The attribute is a list of references separated by white space. Each leads to an instance,
  // whose partRef leads to the child; a reference that does not resolve is skipped. A child placed
  // twice is listed twice.
  std::istringstream refs(Text(view->AskAttribute("instanceRefs")));
  for (std::string ref; refs >> ref;) {
    Lcxml::Handle instance, child;
    if (!Lcxml::ResolveReference(*view, ref.c_str(), &instance)) continue;
    const char* part_ref = instance.m_object->AskAttribute("partRef");
    if (part_ref != nullptr && Lcxml::ResolveReference(*instance.m_object, part_ref, &child)) {
      children.push_back(child.m_object);
    }
  }
  return children;
}

bool HasJtFile(ImportContext* context, const Object* object) {
  // Each object is worked out once, so a subassembly used in many places is not walked again.
  if (const auto it = context->has_jt.find(object); it != context->has_jt.end()) return it->second;
  bool has = !JtFileNameOfObject(object).empty();
  // Stored before the children are asked, so that a structure that names itself ends.
  context->has_jt[object] = has;
  // The call stands before "|| has" on purpose. The other way round, an object with its own JT
  // file would skip its children, they would get no entry, and ChooseJtName would turn them away
  // as virtual leaves.
  for (const Object* child : ChildProducts(object)) has = HasJtFile(context, child) || has;
  context->has_jt[object] = has;
  return has;
}

// ---- Callbacks of the importer --------------------------------------------------------------

bool StructureTest(const Object* root, void* user_context) {
  auto* context = static_cast<ImportContext*>(user_context);
  const Object* product_def = root != nullptr ? root->FirstChildOfType("ProductDef") : nullptr;
  const Object* graph = product_def != nullptr ? product_def->FirstChildOfType("InstanceGraph") : nullptr;
  bool answer = false;
  if (graph != nullptr) {
    // There is structure when at least two views have a JT file or when no view is solid. One
    // solid view with one JT file gives with_jt 1 and any_solid true, hence false. Stopping at the
    // second file is sound because any_solid no longer affects the answer. Without an instance
    // graph the answer stays false.
    int with_jt = 0;
    bool any_solid = false;
    for (const Object* view : graph->ChildrenOfType("ProductRevisionView")) {
      if (EqualNoCase(view->AskAttribute("type"), "solid")) any_solid = true;
      if (JtFilePathOfObject(view, context->jt_file) && ++with_jt == 2) break;
    }
    answer = with_jt >= 2 || !any_solid;
  }
  // Without a context the answer is still given, but neither it nor the has_jt table is recorded.
  if (!Context()) {
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "jt_context != NULL");
    return answer;
  }
  Context()->has_structure = answer;
  if (answer) {
    // Walks the whole structure from the root product now, because CreatePart relies on the
    // finished table.
    if (const Object* top = PLM2QV_ask_root_product(root->AskDocument())) HasJtFile(context, top);
  }
  return answer;
}

// The JT name of a view and whether it is a real JT file; raises PLM2QV_ERR_PART_NOT_REQUIRED for
// a view that needs no part, PLM2QV_ERR_NO_FILENAME when no name can be made.
std::string ChooseJtName(ImportContext* context, const Object* view, bool* real) {
  *real = false;
  const std::string name = Text(view->AskAttribute("name"));
  // A view passes if it or something below it has a JT file, so assembly nodes above real files
  // are kept and empty branches are dropped.
  if (const auto it = context->has_jt.find(view); it == context->has_jt.end() || !it->second) {
    ERROR_lprintf("Not creating QV part for PLM part with name %s - no JT file for it or any of its children\n",
                  name.c_str());
    ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_PART_NOT_REQUIRED, "QV part for JT file %s is not required (virtual leaf)",
                name.c_str());
  }
  if (std::optional<std::string> path = JtFilePathOfObject(view, context->jt_file)) {
    *real = true;
    return *path;
  }
  // From here the view has no file of its own but something below it does. An assembly can then
  // stand as a node under a made-up name; another type is not required.
  const std::string type = Text(view->AskAttribute("type"));
  if (!EqualNoCase(type.c_str(), "assembly")) {
    ERROR_lprintf("Not creating QV part for PLM part of type %s with name %s - no JT file\n", type.c_str(), name.c_str());
    ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_PART_NOT_REQUIRED, "QV part for JT file %s is not required",
                name.c_str());
  }
  // The id keeps equally named nodes apart. Name "Frame", id "id7" and type "assembly" give the
  // leaf "Frame_id7_assembly.jt", if escaping changes nothing, in the folder of the loaded JT
  // file. It serves as a key and need not exist on disk.
  const std::string leaf = EscapeNameForFile(name + "_" + Text(view->AskAttribute("id")) + "_" + type, false);
  std::string jt_name;
  if (CFI_merge_fspec(FolderOfFile(context->jt_file).c_str(), (leaf + ".jt").c_str(), &jt_name) != 0) {
    ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_NO_FILENAME, "Failed to produce filename for %s\n", name.c_str());
  }
  return jt_name;
}

// The part name of an assembly node: its adapter label, else its name, type and id.
std::string AssemblyPartName(const Object* view) {
  SmText label;
  if (ExpandedInstanceGraphEnabled() && PLM2QV_ask_label_value_from_app(view, "JTAdapter", &label.text)) {
    std::string text = label.text;
    // One trailing colon is dropped from the label, so "Frame:" becomes "Frame".
    if (!text.empty() && text.back() == ':') text.pop_back();
    return EscapeNameForFile(text, true);
  }
  ERROR_lprintf("JT2QV: Failed to get AppRef for PRV with ID: %s \n", Text(view->AskAttribute("id")).c_str());
  return EscapeNameForFile(Text(view->AskAttribute("name")) + "_" + Text(view->AskAttribute("type")) + "_" +
                               Text(view->AskAttribute("id")),
                           false);
}

// Warnings in the status do not count as failure.
bool HasErrors(const QF_PART_load_status_s& status) {
  for (const QF_PART_load_status_s::Entry& entry : status.entries) {
    if (entry.is_error) return true;
  }
  return false;
}

// The part of the JT name: the loaded one, else the JT name loaded as a part of its own.
tag_t LoadPartOfJtName(ImportContext* context, const std::string& jt_name) {
  SmText host_name;
  PART_map_foreign_name(jt_name.c_str(), &host_name.text);
  const std::string name = Text(host_name.text);
  if (!name.empty() && PART_is_part_loaded_tol(name.c_str())) {
    const tag_t loaded = PART_ask_part_of_filename_tol(name.c_str(), false);
    // A minimal load is content with any valid part, while other loads need a fully loaded one. A
    // loaded part that falls short is not returned here and goes through the open below.
    const bool usable = ASSY_should_load_jt_minimally_(jt_name.c_str()) ? PART_is_part(loaded)
                                                                         : PART_is_part_fully_loaded(loaded);
    if (usable) {
      PART__set_foreign_filename(loaded, jt_name.c_str());
      return loaded;
    }
  }
  // The open is not to bring in components by itself, since the importer places them from the
  // document. The earlier option is put back after the open returns.
  const int component_option = ASSY_ask_component_load_option();
  ASSY_set_component_load_option(ASSY_COMPONENT_LOAD_NONE);
  // A status of its own separates this open's errors from those already gathered; the entries are
  // joined to the caller's status further down.
  QF_PART_load_status_s own;
  tag_t part = NULL_TAG;
  const char* type = PART_ask_foreign_file_type_of_file(jt_name.c_str());
  PART_open_foreign(jt_name.c_str(), type != nullptr ? type : PART_JT_FOREIGN_TYPE_NAME, 0, &own, &part);
  ASSY_set_component_load_option(component_option);
  bool failed = HasErrors(own);
  if (failed) ERROR_lprintf("Failed to load %s\n", jt_name.c_str());
  // With failures ignored, the error entries are removed and the part the open gave is returned.
  // Warnings stay, and the log line above has already been written.
  if (failed && ASSY_ask_load_failure_action() == ASSY_LOAD_FAILURE_IGNORE) {
    std::erase_if(own.entries, [](const QF_PART_load_status_s::Entry& entry) { return entry.is_error; });
    failed = false;
  }
  if (context->status != nullptr) {
    context->status->entries.insert(context->status->entries.end(), own.entries.begin(), own.entries.end());
  }
  // A part whose own load failed does not stand in the assembly; other parts' failures are theirs.
  return failed ? NULL_TAG : part;
}

tag_t CreatePart(PLM2QV_import_s* import, const Object* view, void* user_context) {
  auto* context = static_cast<ImportContext*>(user_context);
  bool real = false;
  std::string jt_name;
  try {
    jt_name = ChooseJtName(context, view, &real);
  } catch (Error::Exception& error) {
    // "Not required" is an answer to the importer rather than a failure, so it travels on
    // unchanged. Other errors that need no rethrow become an import message and a null part, and
    // the remaining structure can still load.
    if (error.askCode() == PLM2QV_ERR_PART_NOT_REQUIRED || error.ShouldRethrow()) throw;
    error.AddSourcePlace(__FILE__, __LINE__, 0);
    ERROR_lprintf("Failed to get a suitable filename for PLM part &%p: %d\n", static_cast<const void*>(view),
                  error.askCode());
    PLM2QV_print_lcxml_object(view);
    PLM2QV_add_message_with_object(import, PLM2QV_MESSAGE_ERROR, "Failed to get a suitable filename for PLM part",
                                   view);
    error.EndCatch(0);
    return NULL_TAG;
  }
  if (!real) {
    std::string part_name = AssemblyPartName(view);
    // "Frame" becomes "Frame.prt" and "Frame.prt" stays as it is. The length test comes first
    // because compare would throw on a start position past the end of a shorter name.
    if (part_name.size() < 4 || part_name.compare(part_name.size() - 4, 4, ".prt") != 0) part_name += ".prt";
    std::string part_file;
    if (CFI_merge_fspec(FolderOfFile(context->jt_file).c_str(), part_name.c_str(), &part_file) != 0) {
      part_file = part_name;
    }
    // Recorded before the part is opened, so that PartFileOfJtPath can answer for this name during
    // the open. A repeated name keeps its first entry.
    Context()->part_files.emplace(jt_name, part_file);
  }
  const tag_t part = LoadPartOfJtName(context, jt_name);
  if (part == NULL_TAG) ERROR_lprintf("Failed to load %s\n", jt_name.c_str());
  return part;
}

// The part's state against its JT file: 0 up to date, 1 changed since it was read, 2 no JT file
// recorded or there to compare with. Answers an error code (0 when there was none).
int CheckForeignStatus(tag_t part, int* state) {
  *state = 0;
  if (!PART_is_part(part)) return PART_ERR_NOT_A_PART;
  std::string jt_file;
  // An empty path outranks the date answer: with no file to compare, the state is 2 whatever
  // out_of_date says.
  const bool out_of_date = check_part_jt_out_of_date(part, &jt_file);
  *state = jt_file.empty() ? 2 : out_of_date ? 1 : 0;
  return 0;
}

// PMI (and, when asked, wireframe reference geometry) of the object into the part; what the
// import reports becomes warnings of the part's file.
void ImportPmi(ImportContext* context, tag_t part, const Object* view, const std::string& jt_name, bool wireframe) {
  // Failures here do not stop the load. The overall code and each listed error are added as
  // warnings, and the error array is released at the end.
  PART_lcxml_import_request_s request;
  request.pmi = true;
  request.wireframe = wireframe;
  request.update = true;
  request.stable_names = true;
  request.revision = 1;
  int count = 0;
  int* errors = nullptr;
  const int code = ImportPmiAndRefGeometry(part, context->top_part, jt_name.c_str(), view, request, &count, &errors);
  const char* file = PART_ask_filename_of_part(part);
  if (code != 0) PART_add_warning_to_load_status(context->status, file, code);
  for (int i = 0; i < count; ++i) PART_add_warning_to_load_status(context->status, file, errors[i]);
  SM_free(errors);
}

// Updates the part from its JT file through the part layer's foreign update: a component of a
// lightweight load in consistent-part mode gets its facets, any other part what its reference set
// asks, with PMI and the entire part when the load asked for nothing but keeping a partial import.
void UpdateFromJtFile(ImportContext* context, tag_t part, const Object* view, const std::string& jt_name,
                      QF_PART_load_status_s* messages, bool piece) {
  PART_jt_update_request_s request;
  request.update_type = PART_JT_UPDATE_NONE;
  // Flags decide the second case after the partial-import bit is masked out: 0x1000 leaves 0 and
  // asks for PMI and the entire part, while 0x81000 leaves 0x80000 and does not.
  if (ConsistentJtPartMode() && part != context->top_part && context->lightweight) {
    request.update_type = PART_JT_UPDATE_FACETS;
  } else if ((context->flags & ~static_cast<uint32_t>(kLoadOptionKeepPartialImport)) == 0) {
    request.import_pmi = request.entire_part_kind = true;
  }
  request.messages = messages;
  request.units = static_cast<unsigned>(PLM2QV_ask_units(view));
  request.pmi_tag = context->top_part;
  request.lcxml_representation = view;
  request.force = true;
  request.unused = piece;
  request.result = 0;
  request.load_status = context->status;
  const int code = PART__foreign_update_part(part, jt_name.c_str(), &request);
  // The call's own code comes first, then the result in the request. A requested body check is a
  // normal outcome, so it counts as 0 here.
  const int failure = code != 0 ? code : request.result != PART_JT_BODY_CHECK_REQUESTED ? request.result : 0;
  if (failure != 0) {
    ERROR_raise(__FILE__, __LINE__, failure, "Failed to import feature data from %s", jt_name.c_str());
  }
}

bool ImportFeatureData(const Object* view, const char* uri, tag_t part, QF_PART_load_status_s* status,
                       void* user_context) {
  // Compares the part with its JT file, imports from the file where needed, then records the
  // imported state. The paths that return true each set that state again after it is cleared
  // below.
  auto* context = static_cast<ImportContext*>(user_context);
  int state = 0;
  const int error = CheckForeignStatus(part, &state);
  SmText uri_file;
  uri_file.text = PART_ask_ext_uri_data(uri);
  const std::string jt_name = Text(uri_file.text);
  PART_clear_include_jt_imported_state(part);

  // A name in part_files was made up for an assembly node, so there is no file to read for it.
  bool real = Context() == nullptr || Context()->part_files.count(jt_name) == 0;
  // Import is due for a real file whose part has no update type yet, or for a part that is out of
  // date (state 1). State 2 has nothing to compare with and does not by itself cause an import.
  const bool must_import = (PART_foreign_jt_ask_update_type(part) == PART_JT_UPDATE_NONE && real) ||
                           (state != 0 && state != 2);
  const bool piece = ASSY_is_piece_part(part);
  if (error == 0 && must_import) {
    // The name may be real while the file is gone. A piece part cannot do without its file and
    // raises; any other part goes on as a plain structure node.
    if (real && !PART_check_foreign_file_existence(jt_name.c_str())) real = false;
    if (real) {
      UpdateFromJtFile(context, part, view, jt_name, status, piece);
    } else if (piece) {
      ERROR_lprintf("+++JT2QV: Unable to locate component JT file - %s \n", jt_name.c_str());
      ERROR_raise(__FILE__, __LINE__, kCodeNotFound, "Failed to find %s", jt_name.c_str());
    }
  }
  if (RDEBUG_ask_flag("JT_interop", 1) && piece && !real && PART_is_new_part(part)) {
    ERROR_lprintf("JT2QV: We have a piece part without a JT file on disk for %s\n", jt_name.c_str());
  }
  const bool top = part == context->top_part;
  // With a status error or no view, only the imported state is settled. The top part is marked
  // with all states, as is a part without a file; other parts get the include decision.
  if ((error != 0 && error != PART_JT_BODY_CHECK_REQUESTED) || view == nullptr) {
    if (real && !top) {
      ApplyIncludeJtImportedStateDecision(part);
    } else {
      PART_foreign_jt_add_imported_state(part, PART_JT_STATE_ALL);
    }
    return true;
  }
  // The part is up to date, so its geometry stays. PMI is refreshed where facet or precise data
  // are already in the part, without wireframe.
  if (!must_import && real) {
    if (PART_jt_has_facet_data_imported(part) || PART_jt_has_precise_data_imported(part)) {
      ImportPmi(context, part, view, jt_name, false);
    }
    if (!top) {
      ApplyIncludeJtImportedStateDecision(part);
    } else {
      PART_foreign_jt_add_imported_state(part, PART_JT_STATE_ALL);
    }
    return true;
  }
  static const System::EnvironmentVariable process_attributes("QKII_PROCESS_LCXML_JT_ATTRIBUTES");
  // A node without a JT file can get its attributes only from the document, so they are copied
  // regardless; for a real file the variable must ask for it.
  if (!real || process_attributes.IsEnabled()) CopyUserDataAttributes(view, part);
  if (real) {
    if (top) {
      PART_foreign_jt_add_imported_state(part, PART_JT_STATE_ALL);
    } else {
      ApplyIncludeJtImportedStateDecision(part);
    }
  } else {
    // The document is the one source for such a node, hence wireframe reference geometry is
    // requested along with the PMI.
    ImportPmi(context, part, view, jt_name, true);
    PART_foreign_jt_add_imported_state(part, PART_JT_STATE_ALL);
  }
  return true;
}

// The CAD-neutral PMI import, while the host asks for it.
void ImportProductPmi(tag_t part, const Object* view, void*) {
  if (!ToggleOn("CADNeutralPMI_NewImportMethod")) return;
  // The view limits the import to one product; ImportDocumentPmi passes null in its place.
  PMI::LCXML::IImportServices::GetInterface()->ImportDocument(part, view->AskDocument(), view);
}

void ImportDocumentPmi(tag_t top_part, const Lcxml::Document* document, void*) {
  if (!ToggleOn("CADNeutralPMI_NewImportMethod")) return;
  PMI::LCXML::IImportServices::GetInterface()->ImportDocument(top_part, document, nullptr);
}

// ---- The loads ------------------------------------------------------------------------------

// Runs `undo` and reports its failure without stopping the load.
template <typename Fn>
void Guarded(const char* what, Fn undo) {
  // Used inside error handling, where a failed undo must not hide the first error. Exceptions that
  // ask to be rethrown still leave.
  try {
    undo();
  } catch (Error::Exception& error) {
    if (error.ShouldRethrow()) throw;
    error.AddSourcePlace(__FILE__, __LINE__, 0);
    ERROR_lprintf("Load JT with structure error %s returned %d\n", what, error.askCode());
    error.EndCatch(0);
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "%s returned %d", what, error.askCode());
  }
}

tag_t LoadThroughLcxml(const std::string& file, int flags, void* argument, QF_PART_load_status_s* status) {
  Loader loader(file, status, nullptr);
  bool created = false;
  // While a structure load runs, ImportJtDataAtOnce answers false, so the loader leaves the JT
  // data to ImportFeatureData or to the last lines of this method.
  const tag_t part = loader.Load(flags, ImportJtDataAtOnce(file.c_str(), flags), &created);
  if (part != NULL_TAG) {
    PART_clear_include_jt_imported_state(part);
    if (PART_is_foreign_in_elevated_state(part)) {
      // Flags of 0x80000 take the plain import; flags of 0, or any with 0x1000 set, take the
      // forced one. Either way the structure import below is skipped.
      if (flags != 0 && (flags & kLoadOptionKeepPartialImport) == 0) {
        PART_jt_import_all(part, status);
      } else {
        PART_jt_force_import_all(part, status, false);
      }
      return part;
    }
  }
  if (!RTENV_ask_qkmanager_active() && part != NULL_TAG) {
    // The importer gets a pointer to this local, so it must stay alive until PLM2QV_import_lcxml
    // returns.
    ImportContext context;
    context.flags = static_cast<uint32_t>(flags);
    context.lightweight = LightweightComponents();
    context.status = status;
    context.jt_file = file;
    context.top_part = part;

    PLM2QV_options_s options;
    PLM2QV_init_options(&options);
    options.application = "JT";
    options.label_application = "JTAdapter";
    options.structure_kind = 2;
    options.instance_kind = 1;
    options.reserved_value = 0;
    options.build_assembly = true;
    options.structure_test = StructureTest;
    options.create_part = CreatePart;
    options.import_feature_data = RDEBUG_ask_flag("JT_interop_no_feature_import", 1) ? nullptr : ImportFeatureData;
    options.import_product_pmi = ImportProductPmi;
    options.import_document_pmi = ImportDocumentPmi;
    options.user_context = &context;
    options.message_level = 1;
    options.load_status = status;
    options.import_argument = argument;

    QKLCXML_init();
    // An inner mark lets a failed structure import be rolled back while the part made by the
    // loader above stays.
    const int mark = UNDO_QK_set_mark(1, "Load JT throug LCXML");
    PART_jt_set_assorted_part_warning_message_flag(true);
    try {
      PLM2QV_import_lcxml(file.c_str(), PART_ask_occ_part_of_part(part), options);
    } catch (const std::exception& raised) {
      Error::Severe severe = Error::Severe::Convert(raised);
      severe.AddSourcePlace(__FILE__, __LINE__, 0);
      Guarded("UNDO_QK_undo_to_mark", [&] { UNDO_QK_undo_to_mark_no_status(mark, "Load JT throug LCXML"); });
      // A monolithic file has no structure to import: its part is kept and the load goes on. Other
      // errors go to LoadJtWithStructure, and the mark is deleted first because Rethrow leaves
      // this method.
      if (severe.askCode() != PLM2QV_ERR_MONOLITHIC) {
        UNDO_QK_delete_mark(mark);
        severe.Rethrow();
      }
      severe.EndCatch(0);
      ERROR_lprintf("++JT2QV: structure import not supported for the specified JT file as it is of type MONOLITHIC: %s \n",
                    file.c_str());
    }
    UNDO_QK_delete_mark(mark);
  }
  // What remains is for a newly created piece part, whose data the loader put off. They are
  // imported now unless the load is a lightweight one.
  if (part == NULL_TAG || !created) return part;
  if (!ASSY_is_piece_part(part)) return part;
  if ((flags & kLoadOptionLightweight) != 0 && LightweightComponents()) return part;
  PART_jt_import_all(part, status);
  return part;
}

// The options a structure load sets aside, put back in every outcome.
class LoadOptionsScope {
 public:
  // The initialisers read the present options before the body changes them; the destructor depends
  // on that.
  LoadOptionsScope() : components_(ASSY_ask_component_load_option()), linkra_(ASSY_ask_load_linkra_option()) {
    ASSY_set_component_load_option(ASSY_COMPONENT_LOAD_NONE);
    ASSY_set_load_linkra_option(0);
    ASSY_print_load_options_to_log();
    // The options are printed once for the whole load, then printing is off so that the component
    // loads do not repeat them.
    ASSY_set_print_load_options(false);
  }
  ~LoadOptionsScope() {
    ASSY_set_component_load_option(components_);
    ASSY_set_load_linkra_option(linkra_);
    ASSY_set_print_load_options(true);
  }
  LoadOptionsScope(const LoadOptionsScope&) = delete;
  LoadOptionsScope& operator=(const LoadOptionsScope&) = delete;

 private:
  int components_;
  int linkra_;
};

}  // namespace

// Scopes must not nest: a second one would replace the first context, and its end would leave
// none. LoadJtWithStructure checks for a running context before it makes one.
StructureLoadScope::StructureLoadScope() { Context() = std::make_unique<JtContext>(); }
StructureLoadScope::~StructureLoadScope() { Context().reset(); }

tag_t LoadJtWithStructure(const char* jt_file, int flags, void* argument, QF_PART_load_status_s* status) {
  // Refuses a nested structure load, an anonymous load and a session under qkmanager. The caller
  // gets a null part and no entry in the status.
  if (RTENV_ask_qkmanager_active() || Context() || flags == PART_LOAD_ANONYMOUS) {
    ERROR_report_assertion(__FILE__, __LINE__, "This function should not be called in this context");
    return NULL_TAG;
  }
  StructureLoadScope context;
  LoadOptionsScope options;
  std::string file;
  // If the path cannot be expanded, the load goes on with the name as given.
  if (CFI_expand_fspec(Text(jt_file).c_str(), &file) != 0) file = Text(jt_file);

  const int mark = UNDO_QK_set_mark(1, "Load JT with structure");
  int important = 0;
  // Having no important mark is an ordinary answer and is not reported. Then important stays 0 and
  // this load's mark is made important; an existing important mark is left in its role.
  if (const int rc = UNDO_QK_ask_latest_important_mark(&important); rc != 0 && rc != UNDO_QK_ERR_NO_MARK_OF_TYPE) {
    ERROR_report_assertion(__FILE__, __LINE__, "UNDO_QK_ask_latest_important_mark returned %d", rc);
    ERROR_lprintf("Load JT with structure error UNDO_QK_ask_latest_important_mark returned %d\n", rc);
  }
  if (important == 0) {
    if (const int rc = UNDO_QK_set_mark_importance(mark, true); rc != 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "UNDO_QK_set_mark_importance returned %d", rc);
      ERROR_lprintf("Load JT with structure error UNDO_QK_set_mark_importance returned %d\n", rc);
    }
  }

  tag_t part = NULL_TAG;
  // A failure ends as an error entry under the host's name for the file, or the JT path if there
  // is none. The session is undone to the outer mark, and the caller gets a null part.
  try {
    part = LoadThroughLcxml(file, flags, argument, status);
  } catch (const std::exception& raised) {
    Error::Severe severe = Error::Severe::Convert(raised);
    severe.AddSourcePlace(__FILE__, __LINE__, 0);
    SmText name;
    PART_map_foreign_name(file.c_str(), &name.text);
    PART_add_error_to_load_status(status, name.text != nullptr ? name.text : file.c_str(), severe.askCode());
    Guarded("UNDO_QK_undo_to_mark", [&] { UNDO_QK_undo_to_mark_no_status(mark, "Load JT with structure"); });
    // Running out of memory is left to the status entry and does not go through Report.
    if (severe.ShouldRethrow() && !ERROR_is_out_of_memory_code(severe.askCode())) {
      severe.Report();
    }
    severe.EndCatch(0);
    part = NULL_TAG;
  }
  UNDO_QK_delete_mark(mark);
  return part;
}

bool IsStructureLoadRunning() { return Context() != nullptr; }

// True only after StructureTest has found structure; early in a load it can be false while
// IsStructureLoadRunning is true.
bool IsStructureLoadWithStructure() { return Context() != nullptr && Context()->has_structure; }

// Minimal and lightweight loads put the data off, and so does any load made while a structure load
// runs, since that load brings the data in by its own steps.
bool ImportJtDataAtOnce(const char* jt_file, int flags) {
  if (ASSY_should_load_jt_minimally_(jt_file)) return false;
  if ((flags & kLoadOptionLightweight) != 0 && LightweightComponents()) return false;
  return !IsStructureLoadRunning();
}

// Matches the path exactly as CreatePart stored it. On true the caller owns the copied string; on
// false the output is null.
bool PartFileOfJtPath(const char* jt_path, char** part_file) {
  *part_file = nullptr;
  if (!Context() || jt_path == nullptr) return false;
  const auto it = Context()->part_files.find(jt_path);
  if (it == Context()->part_files.end() || it->second.empty()) return false;
  *part_file = SM_string_copy(it->second.c_str());
  return true;
}

bool DiffuseColourOfObject(const Object* object, double* red, double* green, double* blue, double* alpha) {
  *red = *green = *blue = *alpha = -1.0;
  if (object == nullptr || !EqualNoCase(object->AskAttribute("type"), "solid")) return false;
  const char* material_ref = object->AskAttribute("materialRef");
  if (material_ref == nullptr) return false;
  Lcxml::Handle handle;
  if (!Lcxml::ResolveReference(*object, material_ref, &handle)) return false;
  // All three numbers are read before the outputs change. "0.8 0.2 0.1" gives those values with
  // alpha 1, while "0.8 0.2" answers false and leaves all four at -1. Anything after the third
  // number is ignored.
  std::istringstream in(Text(handle.m_object->AskAttribute("diffuse")));
  double rgb[3];
  if (!(in >> rgb[0] >> rgb[1] >> rgb[2])) return false;
  *red = rgb[0];
  *green = rgb[1];
  *blue = rgb[2];
  *alpha = 1.0;
  return true;
}

}  // namespace Kora::Part::ForeignJt::Structure
