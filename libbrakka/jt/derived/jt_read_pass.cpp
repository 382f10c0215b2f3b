// The read pass of a JT-derived part's import: the partition import of a part that knows nothing
// of its file yet, then the read of the JT file through the JT reader module under its own undo
// mark, and the details and reports written after it.
#include <facet/facet_jt_partition.h>
#include <jt2qv.h>
#include <es_solids.h>
#include <facet/facet_solid_links.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/dss_view.h>
#include <kora/env.h>
#include <kora/es_entity_display.h>
#include <facet/facet_topols.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/layer_manager.h>
#include <kora/link_source_states.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/refset_names.h>
#include <kora/part_foreign.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <jt_derived.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_pmi_import.h"
#include "jt/derived/jt_refset_map.h"
#include "jt/lcxml/jt_structure_load.h"

namespace Kora::Part::ForeignJt {

namespace {

// The one failure of the reader that the pass answers as its result instead of passing it on.
constexpr int kAcknowledgedReadFailure = 3855000;
constexpr int kNoJt2qvImporter = 101;

const char* YesNo(bool value) { return value ? "yes" : "no"; }
const char* OnOff(bool value) { return value ? "on" : "off"; }

const Facet::JT::PartitionOperations& Partitions() { return *Facet::JT::GetPartitionOperations(); }

// Undoes to the mark; false when the host could not. The caller raises that once the partition,
// the mark and the reader are cleaned up, so that none of them outlives the failure.
bool UndoToMark(int mark) { return mark == 0 || UNDO_QK_undo_to_mark(mark) == 0; }

void RaiseUndoFailure() { ERROR_severe(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Failed to undo to mark"); }

void DeleteMark(int mark) {
  if (const int r = UNDO_QK_delete_mark(mark); r != 0) ERROR_lprintf("Failed to delete undo mark %d\n", r);
}

// Keeps the reader's acknowledged failure as the result, and holds any other to pass it on once
// the pass has cleaned up.
int TakeFailure(Kora::Error::Exception& e, std::unique_ptr<Kora::Error::Exception>* held) {
  if (e.askCode() == kAcknowledgedReadFailure) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    e.EndCatch(0);
    return e.askCode();
  }
  *held = e.Clone();
  return e.askCode();
}

// A JT file data management holds is named to the user as the integration names it; any other
// by its specification.
bool IsManagedJtFile(const std::string& jt_file) {
  return RTENV_ask_qkmanager_active() && QKMGR_is_jt_file_string(jt_file.c_str());
}

std::string DisplayName(const std::string& jt_file) {
  if (!IsManagedJtFile(jt_file)) return jt_file;
  char* name = PART_name_for_display_quiet(2, jt_file.c_str());
  const std::string shown = name != nullptr ? name : jt_file;
  SM_free(name);
  return shown;
}

// A text shown to the user, in the user's language.
UString Localised(const char* key, const char* english) {
  return System::L10N::Localize("JtImport", key, english, "JT import");
}

// Fills the text's %s places with the values.
template <typename... Values>
std::string Fill(const UString& text, const Values&... values) {
  const char* format = text.utf8_str();
  const int length = std::snprintf(nullptr, 0, format, values...);
  if (length <= 0) return std::string();
  std::string filled(static_cast<size_t>(length), '\0');
  std::snprintf(filled.data(), filled.size() + 1, format, values...);
  return filled;
}

void show_loading_status(const std::string& jt_file) {
  const std::filesystem::path path(jt_file);
  const UString loading = Localised("LoadingFile", "Loading %s");
  std::string text;
  if (IsManagedJtFile(jt_file)) {
    text = Fill(loading, DisplayName(jt_file).c_str());
  } else if (!path.has_parent_path() || !path.has_filename()) {
    text = Fill(loading, jt_file.c_str());
  } else {
    text = Fill(Localised("LoadingFileFromFolder", "Loading %s from %s"), path.filename().c_str(),
                path.parent_path().c_str());
  }
  mtStatusAreaImmediate(UString(text));
}

// Reports go to the caller's message list as warnings when it gave one, else to the listing window.
constexpr int kMessageWarning = 2;

void report_invalid_bodies(const std::string& jt_file, QF_PART_load_status_s* messages) {
  ERROR_lprintf("JT2QV: JT file %s contains some invalid bodies.\n", jt_file.c_str());
  const std::string name = DisplayName(jt_file);
  if (messages != nullptr) {
    const UString text = Localised("InvalidBodiesSeeLog",
                                   "While importing %s: Some invalid bodies were encountered.\nPlease see log file for "
                                   "more details.\n\n");
    PART_add_message_to_load_status(messages, kMessageWarning, Fill(text, name.c_str()).c_str());
    return;
  }
  const UString text = Localised("InvalidBodies", "While importing %s: Some invalid bodies were encountered.");
  LISTING_WINDOW_open();
  LISTING_WINDOW_write_line(Fill(text, name.c_str()).c_str());
  LISTING_WINDOW_write("Please see log file for more details.\n\n");
  LISTING_WINDOW_close();
}

void report_no_units(const std::string& jt_file, QF_PART_load_status_s* messages) {
  const char* unit = UNITS_get_length_name(DefaultLengthUnitOfReads());
  const std::string name = DisplayName(jt_file);
  ERROR_lprintf("JT2QV: No units specified. Assuming default units %s for %s\n", unit, name.c_str());
  const UString why = Localised("NoUnitsAssumed",
                                "JT file does not specify any measurement units. The following default measurement "
                                "units were assumed");
  const UString unit_name = System::L10N::Localize("Units", unit, unit, "Length unit");
  const std::string text = name + ": " + why.utf8_str() + " - " + unit_name.utf8_str();
  if (messages != nullptr) {
    PART_add_message_to_load_status(messages, kMessageWarning, text.c_str());
    return;
  }
  LISTING_WINDOW_open();
  LISTING_WINDOW_write_line(text.c_str());
  LISTING_WINDOW_close();
}

// Whether facets the part has may stay beside the B-rep of its file (the file unchanged).
bool FacetsReusable(tag_t part) { return ReuseJtFacets() && PART_jt_facets_may_stay_with_brep(part); }

// Reads the facets of the file through the facet library's own JT reader and makes the facet
// models it reads JT-derived; those that stand for precise bodies are dropped unless the part
// keeps its facets beside the B-rep. False when the reader read nothing.
bool read_facets_through_interop(Facet::JT::InteropReader* reader, tag_t part, const JT2QV_import_options& options,
                                 unsigned unit, int layer, bool brep_in_file, bool* no_units,
                                 std::vector<tag_t>* created) {
  *no_units = false;
  if (reader == nullptr) return false;
  const bool defaulted = unit == 0;
  const UNITS_length_e length = defaulted ? DefaultLengthUnitOfReads() : static_cast<UNITS_length_e>(unit);
  reader->SetUnitName(UNITS_get_length_name(length));
  reader->SetOptions(options.flags);
  std::vector<tag_t> bodies;
  bool file_without_units = false;
  // In a structure load an assembly's sub-component nodes are parts of their own: only a piece
  // part takes every body of its file.
  const bool whole_file = !Structure::IsStructureLoadRunning() || ASSY_is_piece_part(part);
  const bool ok = reader->Read(part, whole_file, &bodies, &file_without_units);
  *no_units = defaulted && file_without_units;
  if (bodies.empty()) return ok;
  const bool keep_all = brep_in_file ? FacetsReusable(part) : true;
  const bool version_good = PART_jt_facets_may_stay_with_brep(part);
  for (tag_t body : bodies) {
    if (!keep_all && !FACET_is_jt_derived_stand_alone(body)) {
      UPDATE_log_entity_to_delete(body);
      continue;
    }
    if (!version_good) UPDATE_log_entity_to_update(body);
    if (layer != 0) ES_set_layer(body, layer);
    PART_mark_entity_as_jt_derived(body);
    created->push_back(body);
  }
  return ok;
}

// The part of the read is the root and the work part while its file is read, so that whatever
// the host makes "in the work part" goes into it and not into the user's; the user's context
// comes back however the read ends.
class ReadContextScope {
 public:
  explicit ReadContextScope(tag_t part) : saved_(CONTEXT_ask_root_part_context()) {
    CONTEXT_set_root_and_work_part_quiet(part);
  }
  ~ReadContextScope() {
    if (saved_.root_part != NULL_TAG || saved_.work_part != NULL_TAG) CONTEXT_restore_root_part_context_quiet(saved_);
  }
  ReadContextScope(const ReadContextScope&) = delete;
  ReadContextScope& operator=(const ReadContextScope&) = delete;

 private:
  CONTEXT_root_part_context_s saved_;
};

// Sets the host's default-model-reference-set switch for the contents of a read and puts it back
// however the read ends.
class DefaultModelRefsetSwitch {
 public:
  explicit DefaultModelRefsetSwitch(bool on) : was_(REFSET_enable_default_model_refset(on)) {}
  ~DefaultModelRefsetSwitch() { REFSET_enable_default_model_refset(was_); }
  DefaultModelRefsetSwitch(const DefaultModelRefsetSwitch&) = delete;
  DefaultModelRefsetSwitch& operator=(const DefaultModelRefsetSwitch&) = delete;

 private:
  bool was_;
};

// Solids of the read that the facet library shows by facets are drawn again in every view.
void RegenerateFacetedSolids(const OM::Set& created) {
  std::vector<tag_t> solids;
  for (tag_t member : created.Members()) {
    if (TAG_ask_pointer_of_tag(member) == nullptr || !RM_is_entity(member)) continue;
    if (RM_ask_entity_type(member) != ES_SOLID_ENTITY_TYPE) continue;
    tag_t facet = NULL_TAG;
    if (FACET_solid_has_avail_facet(member, &facet)) solids.push_back(member);
  }
  if (!solids.empty()) DSS_REGEN_regen_objs_in_views(0, nullptr, static_cast<int>(solids.size()), solids.data());
}

std::vector<tag_t> FacetBodiesOf(tag_t part) {
  std::vector<tag_t> bodies;
  for (tag_t body = RM_cycle_entities_by_type(part, FACET_ENTITY_TYPE); body != NULL_TAG;
       body = RM_next_entity_of_type(body)) {
    bodies.push_back(body);
  }
  return bodies;
}

// The facet bodies a partition import gives the part are the file's as much as those the reader
// makes: an update, a revert or a precise read removes them as it removes those.
std::vector<tag_t> MarkFacetBodiesMadeSince(tag_t part, const std::vector<tag_t>& before) {
  std::vector<tag_t> made;
  for (tag_t body : FacetBodiesOf(part)) {
    if (std::find(before.begin(), before.end(), body) != before.end()) continue;
    PART_mark_entity_as_jt_derived(body);
    made.push_back(body);
  }
  return made;
}

// The update type the details record gets after a read, from what the part holds now and what
// this read asked for.
int UpdateTypeAfterRead(tag_t part, bool read_brep, bool read_facets, bool brep_in_file) {
  const int held = PART_foreign_jt_update_type_of_imported_state(part);
  if ((read_brep && brep_in_file) || held == PART_JT_UPDATE_PRECISE) return PART_JT_UPDATE_PRECISE;
  if (read_facets || held == PART_JT_UPDATE_FACETS) return PART_JT_UPDATE_FACETS;
  if (read_brep) return held;
  return PART_JT_UPDATE_FILE_READ;
}

}  // namespace

int SetImportMark(const char* name) {
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, name, &status);
  if (status != 0 || mark == 0) ERROR_severe(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Failed to set undo mark");
  return mark;
}

void Importer::OpenPartition() {
  if (m_jtFilespec.empty()) {
    ERROR_report_assertion(__FILE__, __LINE__, "No JT filename to open");
    return;
  }
  if (MACH__checking_level != 0 && m_jtPartition != 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "m_jtPartition == NULL_TAG");
  }
  if (MACH__checking_level != 0 && !PART_foreign_is_jt_file(m_jtFilespec.c_str())) {
    ERROR_report_assertion(__FILE__, __LINE__, "PART_foreign_is_jt_file(filespec)");
  }
  m_jtPartition = Partitions().open(m_partTag, m_jtFilespec.c_str(), m_foreignInformation);
}

void Importer::ClosePartition() {
  if (m_jtPartition == 0) return;
  Partitions().close(m_jtPartition);
  m_jtPartition = 0;
}

JT2QV_import_options Importer::BuildReaderOptions() const {
  JT2QV_import_options options;
  const bool sheets = ImportBrepAsSheets();
  if (RDEBUG_ask_flag("JT_interop_jt2qv", 1)) options.flags |= JT2QV_OPTION_TRACE;
  if (m_readBrep) options.flags |= JT2QV_OPTION_PRECISE;
  if (sheets) options.flags |= JT2QV_OPTION_SHEETS;
  if (m_readFacets) options.flags |= JT2QV_OPTION_FACETS;
  if (m_topLevelOnly) options.flags |= JT2QV_OPTION_TOP_LEVEL_ONLY;
  if (m_standardImport) options.flags |= JT2QV_OPTION_STANDARD;
  if (m_wireframe || m_nonPmiWireframe) options.flags |= JT2QV_OPTION_WIREFRAME;
  if (m_interopFeatures) options.flags |= JT2QV_OPTION_INTEROP_FEATURES;
  options.default_length_unit = DefaultLengthUnitOfReads();
  options.sheet_options = sheets ? BrepSheetsImportOption() : 0x1006E;
  if (RecoverColourFromJtBrep()) options.sheet_options |= 0x40000;
  options.trailing = 1;
  return options;
}

int Importer::ImportThroughPartition() {
  if (PART_jt_has_file_contents(m_partTag)) return 0;
  if (m_jtFilespec.empty()) {
    ERROR_report_assertion(__FILE__, __LINE__, "No JT filename to import from");
    return 0;
  }
  PART__set_foreign_filename(m_partTag, m_jtFilespec.c_str());
  OpenPartition();
  int result = 0;
  int mark = 0;
  bool undone = true;
  std::unique_ptr<Kora::Error::Exception> held;
  try {
    mark = SetImportMark("Import from JT File");
    const std::vector<tag_t> facets_before = FacetBodiesOf(m_partTag);
    result = JT2QV_import_jt_file_into_part(m_partTag, m_jtFilespec.c_str(), Partitions().reader_handle(m_jtPartition),
                                            m_recordDetails);
    std::vector<tag_t> made = MarkFacetBodiesMadeSince(m_partTag, facets_before);
    // An import that goes on to read the facets keeps the reader's alone, so that the part has
    // each body once. The read drops these under its own mark: a read that fails and is undone
    // leaves the part with the facets it records as held.
    if (m_readFacets) m_partitionFacets = std::move(made);
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    undone = UndoToMark(mark);
    result = TakeFailure(e, &held);
    m_partitionFacets.clear();
  }
  ClosePartition();
  if (mark != 0) DeleteMark(mark);
  if (!undone) RaiseUndoFailure();
  if (held) held->Rethrow();
  // No read follows an import that answered a failure.
  if (result != 0) DropPartitionFacets();
  return result;
}

void Importer::DropPartitionFacets() {
  std::vector<tag_t> facets;
  facets.swap(m_partitionFacets);
  for (tag_t body : facets) {
    if (TAG_ask_pointer_of_tag(body) != nullptr) OM_delete_object_of_tag(body);
  }
}

int Importer::ReadJtFile(OM::Set* objects) {
  if (!HasDataToImport()) return 0;
  if (RDEBUG_ask_flag("JT_interop", 1)) {
    ERROR_lprintf("JT_interop: About to perform JT import for [%s], with options:\n",
                  m_jtFilespec.empty() ? "<null>" : m_jtFilespec.c_str());
    ERROR_lprintf("            ... read_brep = %s", YesNo(m_readBrep));
    ERROR_lprintf("            ... read_facets = %s\n", YesNo(m_readFacets));
  }
  EndPretendPartialLoad(m_partTag);
  if (m_setForeignFilename) PART__set_foreign_filename(m_partTag, m_jtFilespec.c_str());
  show_loading_status(m_jtFilespec);

  OM::Set* created = OM_create_tag_set();
  const tag_t created_tag = created->askTag();
  // A read of a dataset data management holds links the part's file to it anew.
  const bool relink = IsManagedJtFile(m_jtFilespec);
  if (MACH__checking_level != 0 && m_jt2qvImporter != nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "m_jt2qvImporter == NULL");
  }
  delete m_jt2qvImporter;
  m_jt2qvImporter = new Jt2qv::Importer();
  m_jt2qvImporter->Initialize(m_partTag, UString(m_jtFilespec), m_loadStatus, m_precisePresent, m_initOption, m_redraw,
                              m_modelLayer);

  bool body_check = false, invalid_bodies = false, brep_in_file = false, no_units = false;
  int result = 0;
  int mark = 0;
  bool undone = true;
  // The partition import's facets go for the reader's own. A reader that then answers a failure
  // without raising one is not undone, so the part no longer has the facets that import recorded.
  bool partition_facets_dropped = false;
  bool answered_failure = false;
  std::unique_ptr<Kora::Error::Exception> held;
  try {
    OpenPartition();
    mark = SetImportMark("Import JT File Contents");
    partition_facets_dropped = !m_partitionFacets.empty();
    DropPartitionFacets();
    {
      const ReadContextScope context(m_partTag);
      // What the host puts "on the work layer" during the read goes on the part's own layer, even
      // where a reader makes another part the work part for a while.
      const Display::QuietWorkLayerPush layer(LAYER_ask_work_layer_of_part(m_partTag));
      result = ImportContents(created, &body_check, &invalid_bodies, &brep_in_file, &no_units);
      answered_failure = result != 0;
    }
    if (m_redraw) {
      m_jt2qvImporter->RedrawObjects();
      RegenerateFacetedSolids(*created);
    }
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    undone = UndoToMark(mark);
    result = TakeFailure(e, &held);
  }

  // The solids of the file's B-rep take the place of the facet models made for them.
  if (m_readBrep && brep_in_file) PART_jt_delete_unused_facet_bodies_after_brep_import(m_partTag);

  // The undo may have taken the set back with the objects it held.
  created = static_cast<OM::Set*>(TAG_ask_pointer_of_tag(created_tag));
  if (!held && objects != nullptr && created != nullptr) {
    for (tag_t member : created->Members()) {
      if (TAG_ask_pointer_of_tag(member) != nullptr && !UPDATE_is_entity_logged_to_delete(member)) {
        objects->Insert(member);
      }
    }
  }

  ClosePartition();
  if (mark != 0) DeleteMark(mark);
  if (created != nullptr) {
    created->Clear();
    OM_delete_object(created);
  }
  m_jt2qvImporter->Cleanup();
  delete m_jt2qvImporter;
  m_jt2qvImporter = nullptr;
  if (!undone) RaiseUndoFailure();
  if (held) held->Rethrow();
  // A later read then asks for the facets again.
  if (partition_facets_dropped && answered_failure) {
    PART_foreign_jt_clear_imported_state(m_partTag, PART_JT_STATE_FACETS);
  }

  if (m_recordDetails && result == 0 && (m_readFacets || m_readBrep || m_readFile)) {
    const int type = UpdateTypeAfterRead(m_partTag, m_readBrep, m_readFacets, brep_in_file);
    PART_foreign_jt_set_jt_details(m_partTag, m_jtFilespec.c_str(), type, brep_in_file, type != PART_JT_UPDATE_NONE);
  }
  if (m_updateAfterImport) UPDATE_do_update();
  if (relink) QKMGR_set_foreign_relinked(PART_ask_filename_of_part(m_partTag), nullptr);
  if (no_units) report_no_units(m_jtFilespec, m_messages);
  if (invalid_bodies) report_invalid_bodies(m_jtFilespec, m_messages);
  if (RDEBUG_ask_flag("JT_interop", 1)) {
    ERROR_lprintf("JT_interop: After we have performed JT import for [%s]:\n", m_jtFilespec.c_str());
    ERROR_lprintf("            ... read_facets = %s", YesNo(m_readFacets));
    ERROR_lprintf("            ... read_brep = %s", YesNo(m_readBrep));
    ERROR_lprintf("            ... contains B-rep data = %d\n\n", brep_in_file ? 1 : 0);
  }
  return body_check ? PART_JT_BODY_CHECK_REQUESTED : result;
}

int Importer::ImportContents(OM::Set* created, bool* body_check, bool* invalid_bodies, bool* brep_in_file,
                             bool* no_units) {
  *body_check = *invalid_bodies = *brep_in_file = *no_units = false;
  if (m_jt2qvImporter == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "No Jt2qv::Importer");
    return kNoJt2qvImporter;
  }
  ERROR_lprintf("Jt Import Options for %s:\n", m_jtFilespec.c_str());
  ERROR_lprintf("\tBreps:       %s\n", OnOff(m_readBrep));
  ERROR_lprintf("\tFacets:      %s\n", OnOff(m_readFacets));
  ERROR_lprintf("\tWireframe:   %s\n", OnOff(m_wireframe));
  ERROR_lprintf("\tNon Pmi Wireframe:   %s\n", OnOff(m_nonPmiWireframe));
  ERROR_lprintf("\tPMI:         %s\n", OnOff(m_pmi));
  if (RDEBUG_ask_flag("JT_interop", 1)) ERROR_lprintf("\tComponents:  %s\n", m_topLevelOnly ? "no" : "yes");
  static const bool traceback = System::EnvironmentVariable("QKII_JT_IMPORT_TRACEBACK").IsSet();
  if (traceback || RDEBUG_ask_flag("JT_interop_import_traceback", 1)) {
    ERROR_note(__FILE__, __LINE__, "Importing JT data for %s from here", m_jtFilespec.c_str());
  }

  // Bodies read for any set but the model reference set belong in the model too; a load for the
  // model set itself puts in it only what the set holds in the file.
  std::optional<DefaultModelRefsetSwitch> model_refset(std::in_place,
                                                       JtRefsetMap::GetActiveReferenceSetType() != RefsetModel);
  std::shared_ptr<Facet::JT::InteropReader> interop;
  if (m_jtInterop && m_readFacets) {
    if (const Facet::JT::InteropOperations* operations = Facet::JT::GetInteropOperations()) {
      interop = operations->open_reader(m_jtPartition);
    }
  }
  JT2QV_import_options options = BuildReaderOptions();
  double material[4];
  Structure::DiffuseColourOfObject(m_lcxmlRepresentation, &material[0], &material[1], &material[2], &material[3]);
  m_jt2qvImporter->SetDefaultMaterial(material[0], material[1], material[2], material[3]);
  if (interop) {
    const bool brep = (options.flags & JT2QV_OPTION_PRECISE) != 0 && PART_foreign_jt_contains_brep_data(m_partTag, nullptr);
    std::vector<tag_t> read;
    if (read_facets_through_interop(interop.get(), m_partTag, options, m_units, m_modelLayer, brep, no_units, &read)) {
      // The module does not read the facets again.
      options.flags &= ~JT2QV_OPTION_FACETS;
      for (tag_t body : read) created->Insert(body);
    }
  }
  int result = 0;
  bool reader_ran = false;
  if (m_readFile || m_readBrep || m_readFacets || m_wireframe || m_nonPmiWireframe) {
    reader_ran = true;
    result = JT2QV_import_jt_data(Partitions().reader_handle(m_jtPartition), Partitions().file_name(m_jtPartition),
                                  &options, m_jt2qvImporter);
    ERROR_lprintf("JT file '%s' %s brep data\n", m_jtFilespec.c_str(),
                  m_jt2qvImporter->HasBrepData() ? "contained" : "did not contain");
  }
  if (const OM::Set* made = m_jt2qvImporter->AskNewBodies()) {
    for (tag_t member : made->Members()) created->Insert(member);
  }
  if (interop) interop->Finish();
  *body_check = m_jt2qvImporter->ShouldRequestBodyCheck();
  *brep_in_file = m_jt2qvImporter->HasBrepData();
  *invalid_bodies = m_jt2qvImporter->HasInvalidBodies();
  model_refset.reset();

  // A reader that answered a failure (not loaded, say) read nothing: nothing is recorded as held, so
  // a later read asks for it again.
  if (result != 0) return result;
  if (m_recordDetails && m_readFile) PART_foreign_jt_add_imported_state(m_partTag, PART_JT_STATE_FILE_READ);
  if (m_pmi || m_wireframe) {
    PART_lcxml_import_request_s request;
    request.wireframe = m_wireframe;
    request.pmi = m_pmi;
    request.update = request.stable_names = true;
    request.revision = 1;
    int count = 0;
    int* codes = nullptr;
    // The PMI import undoes its own failure; what it reports only warns of the read.
    const int code = ImportPmiAndRefGeometry(m_partTag, m_pmiTag, Partitions().file_name(m_jtPartition),
                                             m_lcxmlRepresentation, request, &count, &codes);
    if (code != 0) AddToLoadStatus(code, false);
    for (int i = 0; i < count; ++i) AddToLoadStatus(codes[i], false);
    SM_free(codes);
    // A failed PMI import was undone: it stays to be asked for again.
    if (code != 0) m_pmi = m_wireframe = false;
  }
  // Only a read of the file can tell that it holds no B-rep: a PMI import alone tells nothing.
  RecordImportedState(reader_ran && !m_jt2qvImporter->HasBrepData());
  return result;
}

}  // namespace Kora::Part::ForeignJt
