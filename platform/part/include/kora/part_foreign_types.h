// Foreign file types of the host part layer (the types themselves are the host registry's,
// kora/foreign_file_types.h): the part layer opens files through a type by calling the type's load
// functions, and the parts made while it does are marked as made from that type. Also the part
// layer's services those load functions use: typed name mapping, anonymous part names, new parts
// made for a foreign file and the start-save callbacks.
#pragma once

#include <kora/callback.h>
#include <kora/foreign_file_types.h>
#include <kora/qf_load_status.h>
#include <kora/tag.h>

#include <string>
#include <vector>

// Load options of the part layer: the anonymous load (a part with a made-up name, never saved
// under the foreign file's name).
constexpr int PART_LOAD_ANONYMOUS = 400;

// Units a load asks for: metric, inches, or not given (resolved by the format from the site's
// QK_initialUnits).
enum PART_units : int { PART_units_metric = 0, PART_units_inches = 1, PART_units_not_given = 2 };

// Codes of the foreign-type layer (645210, a bad registration, is the registry's).
constexpr int PART_FOREIGN_TYPE_ERR_UNKNOWN = 645211;      // no foreign type of that name
constexpr int PART_FOREIGN_TYPE_ERR_NOT_OF_TYPE = 645212;  // the type does not take the file
constexpr int PART_FOREIGN_TYPE_ERR_NO_PART = 645213;      // the type's load gave no part

// The foreign type whose load is running now (innermost), null outside any.
const char* PART_ask_foreign_type_being_loaded();
// Forgets every registered type and the layer's session facts (tests).
void PART_reset_foreign_file_types();

// Opens the file as a part through the named type: its anonymous load for PART_LOAD_ANONYMOUS,
// else its load function. The parts made by the part layer during the load are marked as made
// from the type. Answers 0 and the part, or a code above with *part NULL_TAG; what the load met is
// in the status. A coded error the load raises is added to the status for the file and answered;
// internal errors go on.
int PART_open_foreign(const char* file, const char* type_name, int options, QF_PART_load_status_s* status,
                      tag_t* part);

// ---- Names -----------------------------------------------------------------------------------------
// For a file the test takes: true, and `*part_name` the file with its leaf's extension ".ext"
// replaced by "_ext.prt" ("/d/a.jt" gives "/d/a_jt.prt"; an SM text). False and null otherwise.
bool PART__map_typed_foreign_name(const char* file, bool (*type_test)(const char*), char** part_name);
// The leaf of a file specification (the text after its last "/" or "\\"): a new SM text.
char* PART_get_leaf(const char* file);
// Anonymous part names: "<leaf>~anon<n>", n counting up in the process; an SM text.
char* PART_create_anonymous_name(const char* leaf);
bool PART_is_anonymous_name(const char* name);
// Whether the two file specifications have the same leaf, letters compared without case.
bool STR_compare_leaf_i(const char* a, const char* b);
// The file of the leaf in the folder of the part's file (the leaf alone for a part without one);
// an SM text.
char* PART_ask_path_of_leaf(tag_t part, const char* leaf);
// Whether a native part file of the name exists (a part file, not any file).
bool PART_foreign_check_qv_part_existence(const char* part_name);

// ---- Parts made for foreign files ----------------------------------------------------------------
// A new part for the part file name: named by the leaf without its extension, with that file name,
// of the units (PART_units_inches gives an inch part, any other a metric one), made the work part.
// With `check` the name must not be taken by a loaded part's file name (PART_ERR_NAME_IN_USE). A
// part made inside a foreign load is marked as made from the type being loaded. The application
// type -1 is a modelling part; `values` are not used by this host.
tag_t PART_create_part_with_check(const char* part_name, int application_type, int units, const void* values,
                                  bool check);
namespace Kora::Part {
// A part made for a foreign file that is not yet saved: without a template a new part as
// PART_create_part_with_check makes it (no name check); with one, the template part file opened as
// a new part of that name and file name (the template's codes of PART_open raise). Marked as made
// from the type being loaded, as PART_create_part_with_check does.
tag_t EstablishTransientBasePart(const char* part_name, const char* template_file, int units);
// The site's template part files of JT parts by units (PART_units_metric or PART_units_inches):
// null when none is set, and a null file clears it.
const char* GetJtTemplateFile(int units);
void SetJtTemplateFile(int units, const char* file);
// Whether parts of other formats are read natively into multi-CAD parts (off).
bool IsNativePolycadEnabled();
void SetNativePolycadEnabled(bool enabled);
}  // namespace Kora::Part

// Whether the part's load synchronisation with data management was done; a part made by
// PART_create_part_with_check starts with it not done until the format says so. A session fact.
void PART_set_load_sync_done(tag_t part, bool done);
bool PART_is_load_sync_done(tag_t part);
// Whether data management raised the part's foreign load state above the state it was loaded in
// (the part is to get all its foreign data). A session fact the integration sets.
void PART_set_foreign_elevated_state(tag_t part, bool elevated);
bool PART_is_foreign_in_elevated_state(tag_t part);
// The operating-system file data management has the part use in place of its own (null when
// none; a null file clears it). A session fact the integration sets.
void PART_set_os_file_to_use(tag_t part, const char* file);
const char* PART_ask_os_file_to_use(tag_t part);
// Clears the part's modified state (its entities' marks).
void PART_clear_modified(tag_t part);

// ---- Data management of foreign files -------------------------------------------------------------
namespace Kora::Part {
class IForeignInformation;
}
// While the integration is active, it enters the JT file in its table of parts with the part file
// name the host maps it to (a JT file no type maps is not entered); nothing otherwise.
void QKMGR_fill_qvpart_table_with_jt_info(const char* jt_file);
// The part file name the integration's table holds for the JT file, null when it holds none.
const char* QKMGR_ask_qvpart_table_part_name(const char* jt_file);
// The integration's temporary part for a foreign file while it is active: a new part of the name
// and units (PART_create_part_with_check, no name check), transient (PART_set_transient_object)
// and held in its table for the file. NULL_TAG while the integration is inactive.
tag_t QKMGR_foreign_make_tmp_part(const char* foreign_file, const char* part_name,
                                  Kora::Part::IForeignInformation* foreign_information, int units);

// Whether the integration reads parts of other formats natively into multi-CAD parts when it
// imports them: while it is active and the part layer reads them so (Kora::Part::IsNativePolycadEnabled).
bool QKMGR_IsNativePolycadEnabledForImport();

// ---- Foreign sources -------------------------------------------------------------------------------
// Whether the foreign file a part was made from was there when the part was made; a part without
// foreign data has its source. Stored with the part's foreign data and undone with it.
void PART_set_foreign_source_exists(tag_t part, bool exists);
bool PART_does_foreign_source_exist(tag_t part);

// ---- Start-save callbacks --------------------------------------------------------------------------
// Functions called when a save (a save under a new name) of a part starts; the call data begin with
// the part's tag.
CALLBACK_registered_fn_s PART_add_start_save_cb(CALLBACK_fn_t fn, void* client_data);
CALLBACK_registered_fn_s PART_add_start_saveas_cb(CALLBACK_fn_t fn, void* client_data);

