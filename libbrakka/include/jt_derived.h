// JT-derived parts: the JT details record and the tests built on it, the imported and smart
// lightweight states, the JT file information, the JT import options, the JT-derived mark of
// entities and the JT body utilities.
#pragma once

#include <brakka_export.h>
#include <kora/attr.h>
#include <kora/om.h>
#include <kora/qf_load_status.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/timer.h>
#include <kora/units_length.h>
#include <kora/ustring.h>

#include <cstdint>
#include <string>
#include <vector>

// Imported-state bits.
constexpr uint32_t PART_JT_STATE_FILE_READ = 1;
constexpr uint32_t PART_JT_STATE_FACETS = 2;
constexpr uint32_t PART_JT_STATE_PRECISE = 4;
constexpr uint32_t PART_JT_STATE_PMI = 8;
constexpr uint32_t PART_JT_STATE_WIREFRAME_REF_GEOMETRY = 16;
constexpr uint32_t PART_JT_STATE_NONPMI_WIREFRAME = 32;
constexpr uint32_t PART_JT_STATE_ALL = 63;

// JT update types of the details record.
enum PART_jt_update_type_t : int {
  PART_JT_UPDATE_NONE = -1,
  PART_JT_UPDATE_FACETS = 0,
  PART_JT_UPDATE_PRECISE = 1,
  PART_JT_UPDATE_FILE_READ = 2,
};

// Bits of a part's JT file-contents cache.
constexpr uint32_t PART_JT_CONTENTS_JT_BREP = 1;
constexpr uint32_t PART_JT_CONTENTS_KERNEL_BREP = 2;
constexpr uint32_t PART_JT_CONTENTS_FLAG_4 = 4;
constexpr uint32_t PART_JT_CONTENTS_FLAG_8 = 8;
constexpr uint32_t PART_JT_CONTENTS_REFSETS = 16;

// The foreign file type of parts opened from JT files.
constexpr const char* PART_JT_FOREIGN_TYPE_NAME = "JT File";

// ---- The JT details record --------------------------------------------------------------------
// Writes the part's "QKII_JT_DETAILS" record: version 2, the file date (kept from the present
// record when refresh_date is false and it parses, else the file's date in UTC), the update type,
// 1, the B-rep information and the file name. Raises the host's severe error when the attribute
// cannot be set; the part's transient-modification flag is as before in every outcome.
BRAKKA_EXPORT void PART_foreign_jt_set_jt_details(tag_t part, const char* jt_file, int update_type, bool brep,
                                                  bool refresh_date);
// The file name of the record (an SM text the caller frees) or null without a readable record;
// the outputs (each may be null) take the record's local date, update type and B-rep information.
BRAKKA_EXPORT char* PART_foreign_jt_ask_jt_details(tag_t part, int* date, int* update_type, bool* brep);
// The same with the record's version as well.
BRAKKA_EXPORT char* PART_foreign_jt_read_jt_details(tag_t part, int* date, int* update_type, bool* brep,
                                                    int* version);
// The update type of the part's record, -1 without one.
BRAKKA_EXPORT int PART_foreign_jt_ask_update_type(tag_t part);
// Whether the part has a usable record; the outputs (each may be null) take the resolved JT file
// path (SM text), whether it exists, its current date, the recorded date, update type and B-rep.
BRAKKA_EXPORT bool PART_ask_jt_part_details(tag_t part, char** path, bool* exists, date_s* current_date,
                                            date_s* recorded_date, int* update_type, bool* brep);
// The same for a JT-derived part (false for another), and whether its JT file changed since the
// date the record holds (`changed` is never null).
BRAKKA_EXPORT bool PART_jt_get_checked_details(tag_t part, char** path, bool* exists, date_s* current_date,
                                               date_s* recorded_date, int* update_type, bool* brep, bool* changed);
// Where the recorded JT name is found: the name itself, else beside the part file (SM text).
BRAKKA_EXPORT char* PART_jt_resolve_file_path(const char* part_file, const char* jt_name);
BRAKKA_EXPORT bool PART_is_jt_derived(tag_t part);
BRAKKA_EXPORT bool PART_jt_is_derived_from_virtual_file(tag_t part);
BRAKKA_EXPORT bool PART_foreign_is_jt_file(const char* name);
BRAKKA_EXPORT void PART_foreign_clear_jt_association_for_part(tag_t part);
BRAKKA_EXPORT bool PART_foreign_jt_contains_brep_data(tag_t part, bool* loaded);
// Whether the part carries the attribute "QKII_JT_PMI_IMPORTED".
BRAKKA_EXPORT bool PART_jt_is_pmi_imported(tag_t part);
// Whether a JT import may still warn of assorted parts (true at load; a structure import sets it
// at the start of each importer run).
BRAKKA_EXPORT bool PART_jt_get_assorted_part_warning_message_flag();
BRAKKA_EXPORT void PART_jt_set_assorted_part_warning_message_flag(bool flag);

// ---- Imported state and smart lightweight state ------------------------------------------------
BRAKKA_EXPORT void PART_foreign_jt_add_imported_state(tag_t part, uint32_t bits);
BRAKKA_EXPORT void PART_foreign_jt_clear_imported_state(tag_t part, uint32_t bits);
BRAKKA_EXPORT bool PART_foreign_jt_ask_imported_state(tag_t part, uint32_t* bits);
BRAKKA_EXPORT bool PART_foreign_jt_get_or_create_imported_state(tag_t part, uint32_t* bits);
BRAKKA_EXPORT uint32_t PART_foreign_jt_initial_imported_state(tag_t part);
BRAKKA_EXPORT int PART_foreign_jt_update_type_of_imported_state(tag_t part);
BRAKKA_EXPORT void PART_foreign_jt_remove_imported_state(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_file_read(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_facet_data_imported(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_precise_data_imported(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_pmi_imported_state(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_wireframe_data_imported(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_wireframe_ref_geometry_imported(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_nonpmi_wireframe_imported(tag_t part);
BRAKKA_EXPORT void PART_jt_set_nonpmi_wireframe_imported(tag_t part, int value);
BRAKKA_EXPORT void PART_foreign_jt_set_jt_smart_lw(tag_t part, int smart_lw_count, int body_count);
BRAKKA_EXPORT bool PART_foreign_jt_has_jt_smart_lw(tag_t part);
BRAKKA_EXPORT bool PART_foreign_jt_has_all_jt_smart_lw(tag_t part);
BRAKKA_EXPORT bool PART_foreign_jt_has_some_jt_smart_lw(tag_t part);
// What a part's save drops of its JT facts: the file information and the legacy imported-state
// attribute. The imported state itself is kept, so that a reopened part knows what it holds.
BRAKKA_EXPORT void PART_foreign_jt_prepare_for_save(tag_t part);

// ---- JT file information -----------------------------------------------------------------------
BRAKKA_EXPORT bool PART_has_jt_refsets(tag_t part);
// Whether the part has a file-contents cache; the outputs (each may be null) take its bits 1, 2, 4, 8.
BRAKKA_EXPORT bool PART_jt_read_file_contents(tag_t part, bool* jt_brep, bool* kernel_brep, bool* flag4,
                                              bool* flag8);
BRAKKA_EXPORT bool PART_jt_has_file_contents(tag_t part);
BRAKKA_EXPORT bool PART_jt_file_has_brep(tag_t part);
BRAKKA_EXPORT bool PART_jt_ask_brep_kinds(tag_t part, bool* jt_brep, bool* kernel_brep);
// Whether facets derived from the JT file may be kept next to its B-rep.
BRAKKA_EXPORT bool PART_jt_facets_may_stay_with_brep(tag_t part);
BRAKKA_EXPORT bool PART_jt_ask_file_version(tag_t part, int* major, int* minor);
BRAKKA_EXPORT void PART_jt_remove_file_information(tag_t part);

// ---- JT import options -------------------------------------------------------------------------
BRAKKA_EXPORT bool PART_foreign_jt_is_structure_reading_enabled();
BRAKKA_EXPORT bool PART_foreign_jt_should_import_pmi_and_refgeom(bool allow_conditional);
BRAKKA_EXPORT bool PART_foreign_jt_is_import_pmi_and_refgeom_disabled();
BRAKKA_EXPORT bool PART_foreign_jt_should_import_pmi_and_refgeom_using_load_option_enabled();
BRAKKA_EXPORT UNITS_length_e PART_jt_get_default_length_units();
BRAKKA_EXPORT bool PART_should_create_jt_base_parts();
BRAKKA_EXPORT bool PART_jt_set_import_of_pmi_and_refgeom_override(bool value);
BRAKKA_EXPORT bool PART_jt_set_import_of_precise_data_override(bool value);
BRAKKA_EXPORT bool PART_jt_set_import_structure_enabled_override(bool value);
BRAKKA_EXPORT bool PART_jt_set_interop_feature_enabled_override(bool value);
BRAKKA_EXPORT bool PART_jt_should_unresolved_refs_be_cleared(tag_t part);
// The error PART_jt_get_default_length_units raises for a QKII_JT2QV_DEFAULT_UNITS naming no unit.
constexpr int PART_JT_ERR_BAD_DEFAULT_UNITS = 1035000;

namespace Kora::Part::ForeignJt {
enum ImportPmiRefGeomOption : int { PmiNever = 1, PmiAlways = 2, PmiConditional = 3 };
enum PreciseDataOption : int { PreciseRule = 0, PreciseAll = 1, PreciseNone = 2, PreciseConforming = 3 };

BRAKKA_EXPORT uint32_t BrepSheetsImportOption();
BRAKKA_EXPORT bool ImportBrepAsSheets();
BRAKKA_EXPORT bool InteropFeaturesEnabled(tag_t part);
BRAKKA_EXPORT bool ExpandedInstanceGraphEnabled();
BRAKKA_EXPORT bool RecoverColourFromJtBrep();
BRAKKA_EXPORT bool ReuseJtFacets();
// Whether an import that read the bodies drops the mass values the part asserted before
// (QV_ENABLE_JT_MASS_PROPS enabled; read once).
BRAKKA_EXPORT bool JtMassPropertiesEnabled();
// Whether an import updates what it changed in the part outside a local update context of the part
// (QKII_DISABLE_JT_IMPORT_LOCAL_CONTEXT set; read once).
BRAKKA_EXPORT bool JtImportLocalContextDisabled();
BRAKKA_EXPORT bool ConsistentJtPartMode();
BRAKKA_EXPORT ImportPmiRefGeomOption AskPmiOption();
BRAKKA_EXPORT PreciseDataOption AskPreciseDataOption();
BRAKKA_EXPORT bool ShouldImportPreciseData(tag_t part, bool only_when_present);
// The default length unit handed to JT reads; the first call of the process logs it by name.
BRAKKA_EXPORT UNITS_length_e DefaultLengthUnitOfReads();
// Forgets every cached option and override, as at process start (tests).
BRAKKA_EXPORT void ResetOptions();
}  // namespace Kora::Part::ForeignJt

// ---- Load-state tests ----------------------------------------------------------------------------
BRAKKA_EXPORT bool PART_are_jt_refsets_enabled();
BRAKKA_EXPORT bool PART_jt_is_fully_loaded(tag_t part);
BRAKKA_EXPORT bool PART_foreign_jt_is_brep_data_loaded(tag_t part);
BRAKKA_EXPORT bool PART_jt_has_empty_refset_data(tag_t part);
BRAKKA_EXPORT bool PART_is_jt_for_reference_set_imported(tag_t part, tag_t ref_set);

// ---- JT-derived entities -------------------------------------------------------------------------
BRAKKA_EXPORT void PART_mark_entity_as_jt_derived(tag_t entity);
BRAKKA_EXPORT bool PART_is_entity_jt_derived(tag_t entity);
BRAKKA_EXPORT void PART_foreign_wipe_jt_association(tag_t entity);
// Puts the attributes on the first object and gives the others the shared-name mark and the
// first object's name; answers that name.
BRAKKA_EXPORT Kora::UString PART_jt_add_attributes(int count, const tag_t* objects, const Kora::Attr::DescVector& descs,
                                                   const std::vector<Kora::Attr::Attr>& values);
BRAKKA_EXPORT Kora::UString PART_jt_add_attributes(tag_t object, const Kora::Attr::DescVector& descs,
                                                   const std::vector<Kora::Attr::Attr>& values);

// Whether stable names of the JT file's entities were imported with the part.
BRAKKA_EXPORT bool PART_jt_contains_stable_names(tag_t part);
// For a part with stable names and a JT reference manager: the entry "RM ENTITY:<object name>" of
// the entity's type is removed, and put back for the entity unless it is being deleted. False when
// nothing was handled (no stable names, no manager, an unnamed entity).
BRAKKA_EXPORT bool PART_jt_update_jt_reference_entry(tag_t part, tag_t entity, bool deleting);
// The host object of the part's JT reference entry of the name and type, NULL_TAG when none.
BRAKKA_EXPORT tag_t PART_jt_find_object_by_jt_reference(tag_t part, const char* name, int type);
// Tells the facet library that the part's JT-derived facet model of the subfile id stands for the
// one kernel body of a JT part node of one body; false (traced under "FACET_JT_REASSOC_DEBUG")
// when it cannot.
BRAKKA_EXPORT bool PART_note_facet_body_associativity(tag_t part, unsigned subfile_id, int bodies_in_node,
                                                      int kernel_body_count, const int* kernel_bodies);
// Log JT-derived entities of the part for deletion at the next update and answer how many: facet
// models before a JT file import (stand-alone ones kept when asked); facet models that nothing
// refers to after the B-rep import (stand-alone ones kept); entities of a type and subtype (-1:
// all), those that top objects refer to kept when references are checked.
BRAKKA_EXPORT int PART_jt_delete_facet_bodies_before_import(tag_t part, bool keep_stand_alone);
BRAKKA_EXPORT int PART_jt_delete_unused_facet_bodies_after_brep_import(tag_t part);
BRAKKA_EXPORT int PART_jt_delete_jt_derived_entities_of_type(tag_t part, int type, int subtype, bool check_references);
// Whether the part's JT facets may stay beside the B-rep of an unchanged file: facet reuse is
// allowed and the file's facets fit its B-rep.
BRAKKA_EXPORT bool PART_jt_facets_reusable(tag_t part, bool modified);
// Logs the JT-derived facet models that cannot be reused for deletion (all of them when forced or
// the file changed, else those that do not stand alone when the file has B-rep), then forgets the
// part's partition of the changed file and takes the facets out of the imported state unless
// stand-alone facets stay.
BRAKKA_EXPORT void PART_jt_remove_derived_facets(tag_t part, bool brep_in_file, bool force, bool modified,
                                                 const char* jt_file);

namespace Kora::Part {
// Kernel-body utilities of JT import.
class BRAKKA_EXPORT Jt2qvUtils {
 public:
  // Kernel bodies as the host hands them between modules.
  using BodyVector = std::vector<int, Memory::SMAlloc<int>>;

  Jt2qvUtils() = delete;
  // Writes the density on each body that has none (a negative one), on every body when forced or
  // when QKII_JT_OVERRIDE_QY_DENSITY is set.
  static void ApplyJtDensity(const BodyVector& bodies, double density, bool force);
  // Stamps each body with its running number (reference id), the JT part node name and, when
  // given, the geometry-override text, replacing earlier stamps; drops disjoined-body marks.
  static void ApplyJtTrackingAttributes(const BodyVector& bodies, tag_t part, std::string node_name,
                                        std::string geometry_override);
  // The kernel transform of a JT matrix (16 doubles by rows): false and 0 for the identity. A
  // matrix that is no rigid motion is replaced by the identity, and `replaced` (may be null) says
  // so, for the caller to warn of.
  static bool CreateTransform(const double matrix[16], int* transform, bool* replaced = nullptr);
  // Transforms the kernel body; answers the kernel's failure code (0 on success).
  static int TransformBody(int kernel_body, int kernel_transform);
};
}  // namespace Kora::Part

// ---- The "JT File" foreign file type ------------------------------------------------------------
namespace Kora::Part {
class IForeignInformation;
}
// Registers the type's table and trace tokens with the part layer, the visibility of the JT
// customer defaults, and the clean-up of JT facts at the start of every save.
BRAKKA_EXPORT void PART_register_jt_file_type();
// A new JT-derived part of the name for the JT file, facets read when the file is there (units:
// 0 metric, 1 inches, 2 the site's initial units).
BRAKKA_EXPORT tag_t PART_foreign_jt_create_qv_part(const char* part_name, const char* jt_file,
                                                   QF_PART_load_status_s* status,
                                                   Kora::Part::IForeignInformation* foreign_information, int units);

// Part names a caller chooses for JT files, in a table that lives from its init to its free (a
// second init or a free without one is an assertion report). Names are exact byte strings; an
// entry is never replaced. A lookup answers the table's own text, valid while the entry stays.
BRAKKA_EXPORT void PART_foreign_jt_init_overridden_mapped_names();
BRAKKA_EXPORT void PART_foreign_jt_free_overridden_mapped_names();
BRAKKA_EXPORT bool PART_foreign_jt_is_overridden_mapped_names_active();
BRAKKA_EXPORT bool PART_foreign_jt_add_overridden_mapped_name(const char* jt_file, const char* part_name);
BRAKKA_EXPORT bool PART_foreign_jt_remove_overridden_mapped_name(const char* jt_file);
BRAKKA_EXPORT const char* PART_foreign_jt_lookup_overridden_mapped_name(const char* jt_file);
// The JT file a derived part name stands for: a leaf "<stem>_jt.prt" gives the JT file of the stem
// in the part file's directory. Any other name, and every name under data management, comes back
// as it is. A new SM text (null for a null name).
BRAKKA_EXPORT char* PART_foreign_jt_get_foreign_name_from_derived_name(const char* part_file, const char* derived_name);

// ---- Import of JT-derived parts ------------------------------------------------------------------
// Codes of the import entry points (0 is success).
constexpr int PART_JT_ERR_FULL_LOAD_FAILED = 641079;  // the part's full load failed without a code
constexpr int PART_JT_WARN_FILE_NOT_FOUND = 641117;   // the part's JT file cannot be found
constexpr int PART_JT_BODY_CHECK_REQUESTED = 641122;  // read, but the bodies want a check
constexpr int PART_JT_ERR_NO_NATIVE_FILE = 1020001;   // no JT file for an override import

// Host notifications of JT imports and their call data.
constexpr const char* PART_OPEN_FOREIGN_REASON = "PART_open_foreign_reason";
constexpr const char* PART_FOREIGN_START_IMPORT_JT_REASON = "PART_foreign_start_import_jt_reason";
constexpr const char* PART_FOREIGN_END_IMPORT_JT_REASON = "PART_foreign_end_import_jt_reason";
struct PART_open_foreign_cbdata_s {
  int event_kind;  // 7: JT data were imported into the part
  tag_t part;
  int unused;
};
struct PART_foreign_import_jt_cbdata_s {
  tag_t part;
  bool precise;  // at the start: B-rep is read; at the end: the part holds precise data
};

BRAKKA_EXPORT int PART_jt_import_all(tag_t part, QF_PART_load_status_s* status);
BRAKKA_EXPORT int PART_jt_import_all(tag_t part, QF_PART_load_status_s* status, bool redraw);
// Imports whatever the part still lacks, precise data included.
BRAKKA_EXPORT int PART_jt_force_import_all(tag_t part, QF_PART_load_status_s* status, bool redraw);
BRAKKA_EXPORT int PART_jt_import_pmi(tag_t part, QF_PART_load_status_s* status);
BRAKKA_EXPORT int PART_jt_import_wireframe(tag_t part, QF_PART_load_status_s* status, bool redraw);
// Reads the JT file into the part for an override; the objects it made go into the set.
BRAKKA_EXPORT int PART_import_jt_file_as_override(tag_t part, const char* jt_file, Kora::OM::Set* objects);

// ---- Imports for reference sets and assembly contexts --------------------------------------------
// What a component's reference set still lacks (codes as the import entry points answer them; a
// host error becomes its code, added to the status for the part's file when one is given); the
// switch form keeps a status of its own.
BRAKKA_EXPORT int PART_import_jt_data_for_reference_set(tag_t part, tag_t ref_set, QF_PART_load_status_s* status);
BRAKKA_EXPORT int PART_import_jt_for_reference_set_switch(tag_t part, tag_t ref_set);
// Imports what the occurrence's reference set (or, for a root occurrence or none, the whole part)
// still lacks, precise data included, and updates; failures go to the status. The flag is unused.
BRAKKA_EXPORT void PART_jt_import_remaining_data_for_context(tag_t part, tag_t part_occ, bool flag,
                                                             QF_PART_load_status_s* status);
// Whether nothing is left to import for the occurrence (0: the whole part).
BRAKKA_EXPORT bool PART_jt_is_all_data_for_context_loaded(tag_t part, tag_t part_occ);
// Brings all remaining data into a new JT-derived part before its first save, unless it holds
// precise data already or QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE is off; answers the import's code.
BRAKKA_EXPORT int PART_jt_import_remaining_data_on_save(tag_t part);
// A part whose load pretends to hold its JT data (the include-JT-imported-state flag) while they
// are not all imported.
BRAKKA_EXPORT bool PART_is_jt_considered_partially_loaded(tag_t part);
namespace Kora {
class PART_part;
}
BRAKKA_EXPORT bool PART_is_jt_considered_partially_loaded_p(const Kora::PART_part* part);
