// Foreign links of the data-management integration: which JT dataset (a managed spec held by data
// management, kora/qkmgr_files.h) a part file is linked to, the datasets data management replaced
// by others, the relinks made in the session, and the integration's native multi-CAD mode.
#pragma once

#include <kora/tag.h>

// ---- Datasets replaced -----------------------------------------------------------------------------
// Data management replaced the dataset `old_spec` by `new_spec` (a new revision of the dataset, or
// one of another name): the old one is no longer held, the new one is (held by name when it was
// not yet). Replacements chain. Specs that are no managed spec with a revision are ignored.
void QKMGR_record_dataset_replacement(const char* old_spec, const char* new_spec);

// ---- Link redefinition -------------------------------------------------------------------------------
// Whether the integration redefines foreign links on its own when their datasets changed (off at
// start).
bool QKMGR_ask_foreign_autorelink();
void QKMGR_set_foreign_autorelink(bool on);
// Redefines the link of the part file to the JT dataset: false (nothing changed, `*new_name` null)
// while data management still holds the dataset; otherwise true, with `*new_name` the dataset that
// replaced it (the end of the replacements, when held; a new SM text) or null when it was removed
// without replacement.
bool QKMGR_do_update_link_redefinition(const char* part_file, const char* jt_name, char** new_name);
// The first JT dataset (in spec order) data management holds in the item revision of the name's
// part number and revision, other than the name itself: a new SM text, null when none.
char* QKMGR_find_jt_dataset_in_qv_item_rev(const char* jt_name);

// ---- The foreign table -------------------------------------------------------------------------------
// The part file each JT dataset is linked to.
void QKMGR_update_foreign_table_entry(const char* jt_name, const char* part_file);
// The part file of the dataset ("" when none is entered); the host's text, valid until the table changes.
const char* QKMGR_ask_foreign_table_part_file(const char* jt_name);

// ---- Relinks of the session ---------------------------------------------------------------------------
// Marks the part file as relinked away from the old dataset; the mark stays until the part is
// brought up to date with its new dataset (QKMGR_clear_foreign_relinked). A null or empty old name
// marks the file as holding the dataset it is linked to, and keeps the old name of a pending relink.
void QKMGR_set_foreign_relinked(const char* part_file, const char* old_name);
bool QKMGR_ask_foreign_relinked(const char* part_file);
// The dataset the part file was relinked from ("" when none).
const char* QKMGR_ask_foreign_relinked_from(const char* part_file);
void QKMGR_clear_foreign_relinked(const char* part_file);

// ---- Native multi-CAD mode -------------------------------------------------------------------------------
// The integration's native mode (parts of other formats read natively); once set in the process,
// QKMGR_has_native_mode_ever_been_set_in_session stays true.
void QKMGR_set_native_mode(bool on);
bool QKMGR_has_native_mode_ever_been_set_in_session();
// Whether the integration lets managed parts be read natively as multi-CAD parts (a site choice,
// off at start); the answer holds for every loaded part.
void QKMGR_set_native_polycad_import_allowed(bool allowed);
bool QKMGR_allows_native_polycad_import(tag_t part);

// Forgets replacements, table, relinks and modes, as at process start (tests).
void QKMGR__reset_foreign_links();
