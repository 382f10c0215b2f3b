// The part-info map of a viewer request: the visible components of a part's assembly, each with
// the JT file of every reference set it is shown with.
#pragma once

#include <brakka_export.h>
#include <qkinterop_session.h>

// A new map of the part's visible components (the part alone when it has no assembly tree); the
// parts of `modified` (may be null) are marked as needing translation. Shows the progress and a
// summary of how many components need newer visualization data in the status area.
BRAKKA_EXPORT Kora::QKINTEROP_part_info_map* QKINTEROP_get_part_info_map(Kora::QKINTEROP* session, tag_t part,
                                                                        const Kora::OM::AutoSet* modified);
// The part's record of the map with the entry of the reference set the component shows ("None" for
// the root part or no part occurrence), made when missing; null when the part shows no visible
// solid or facet body. `*requires_newer` says whether the entry needs a translation.
BRAKKA_EXPORT Kora::QKINTEROP_part_info* QKINTEROP_make_part_info(Kora::QKINTEROP* session,
                                                                 Kora::QKINTEROP_part_info_map* map, tag_t root,
                                                                 tag_t part, tag_t part_occ,
                                                                 const Kora::OM::AutoSet* modified,
                                                                 bool* requires_newer);
// Whether a visible solid or facet body shows in the component (part occurrence below the root) or
// in the part itself.
BRAKKA_EXPORT bool QKINTEROP_has_visible_bodies(tag_t part, tag_t part_occ);
// Whether the entity is shown: alive, on a visible layer and, for an occurrence, not hidden; a
// promotion as its occurrence.
BRAKKA_EXPORT bool QKINTEROP_is_entity_visible(tag_t entity);
// The JT file of a part file and reference set (an SM text, null for none): the session's own
// translation (session may be null), a managed part's dataset unless `skip_qkmgr`, else a native
// JT file; with whether it is a data-management specification, the leaf (SM text) and whether it
// needs a translation. Each output may be null.
BRAKKA_EXPORT char* QKINTEROP_find_jt_spec(Kora::QKINTEROP* session, const char* part_file, tag_t part,
                                           const char* ref_set, bool skip_qkmgr, bool* is_qkmgr_spec, char** leaf,
                                           bool* requires_translation);
// The JT file of the part and reference set for the session (an SM text, null for none), whether it
// is a data-management specification, the leaf (SM text) and whether it needs a translation.
BRAKKA_EXPORT char* QKINTEROP_get_jt_spec(Kora::QKINTEROP* session, tag_t part, const char* ref_set,
                                          bool* is_qkmgr_spec, char** leaf, bool* requires_translation);
// The JT file of the part a part occurrence shows, for the reference set (an SM text; null when
// there is none, when the occurrence's file is not known or its part failed to load), and whether it
// is a data-management specification.
BRAKKA_EXPORT char* QKINTEROP_get_jt_spec_for_part_occ(tag_t part_occ, const char* ref_set, bool skip_qkmgr,
                                                       bool* is_qkmgr_spec);
