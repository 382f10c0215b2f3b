// Which JT file shows a part and reference set to the viewer: a native file beside the part file
// or in a mirror folder of the viewer installation, or, for a managed part, a visualization dataset
// of data management (remembered in the part's LVDSET record). Texts handed out are new SM texts.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// The JT folder of a part file (folder may be null) and the JT leaf of the part file and reference
// set: "<base name>__<reference set>", the base alone for a null reference set, or for "None" (the
// entire part) when the translator merges visualization data. A part file name that cannot be
// split raises the file service's failure.
BRAKKA_EXPORT void QKINTEROP_ask_jt_dir_and_leaf(const char* part_file, const char* ref_set, char** folder,
                                                 char** leaf);
// The data-management specification of a dataset for the reference set.
BRAKKA_EXPORT char* QKINTEROP_format_qkmgr_jt_spec(tag_t part, const char* dataset, const char* ref_set);
// The native JT file of the part file and reference set, beside it or in the mirror folder below
// QKII_LUMIVUE_DIR; null when neither exists. The leaf comes back when asked (null leaf: not).
BRAKKA_EXPORT char* QKINTEROP_find_native_jt_file(const char* part_file, const char* ref_set, char** leaf);
BRAKKA_EXPORT char* QKINTEROP_get_native_jt_spec(const char* part_file, const char* ref_set);
// The visualization dataset that shows the managed part's reference set, with the reference set
// whose data it is; null when data management has none to use. A dataset found through data
// management is remembered in the part's LVDSET record.
BRAKKA_EXPORT char* QKINTEROP_find_lvdset_dataset(tag_t part, const char* part_file, const char* ref_set,
                                                  char** ref_set_to_use);

// Whether the data-management system serves JT files itself (a release after 2007): false without
// the integration; QKII_INTEROP_POST_QJ2007 decides when set, the system otherwise.
BRAKKA_EXPORT bool QKINTEROP_is_post_qj2007();
// The web prefix through which the viewer reaches data management's JT files; null without the
// integration. An empty address raises 3075001; no application name to find raises 3075005.
BRAKKA_EXPORT char* QKINTEROP_get_qkmgr_prefix(const char* web_server);
