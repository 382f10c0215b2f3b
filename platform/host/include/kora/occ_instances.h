// Instances of the assembly model and the paths through them: an instance is a component (the
// place of a child part in its parent part), the occurrence part of a loaded part is the part
// itself, and an instance path names the part occurrence it leads to from the top part down.
// Also the facts of part occurrences that loads of JT parts ask: the reference set a component
// shows, whether its part counts as loaded, the usability of occurrence parts, and the
// data-management component handles of instances.
#pragma once

#include <kora/tag.h>

#include <vector>

// A part occurrence without a parent (the root of a part's own tree); false for other tags.
bool OCC_is_root_part_occ(tag_t part_occ);
// The reference set the component of the part occurrence shows in the part it shows: NULL_TAG for
// a root occurrence, an occurrence whose part is not loaded, the entire part, and a name the part
// has no set of. "Empty" answers the part's empty set.
tag_t OCC_ask_ref_set_used(tag_t part_occ);
// The occurrence part the part occurrence shows: its loaded part, or the unloaded occurrence part
// of the part its component names while that part is not loaded; NULL_TAG for a tag that is no
// part occurrence and for a root occurrence of no part.
tag_t OCC_ask_occ_part_of_part_occ_tol(tag_t part_occ);

// The occurrence part below an instance (its loaded child part, else the unloaded occurrence part
// of the part it names; nothing is loaded) and the one it lies in (its parent part).
tag_t OCC_ask_child_of_instance(tag_t instance);

// Occurrence parts of parts that are not loaded: a stub for each part name (TAG_ask_tag_loaded is
// false for it, and it is no part: OCC_ask_part_of_occ_part_tol answers NULL_TAG), the one a
// component naming that part shows while the part is not loaded, as when a load left the
// component's part out. A component whose part has a file shows the stub of that file, the one
// that what else held the closed part holds; by name, the stub last shown for the name. Session
// facts, made when first asked for (NULL_TAG for a null or empty name).
tag_t OCC_ask_unloaded_occ_part(const char* part_name);
// The part name of an unloaded occurrence part (null for any other tag, and once the part is
// loaded again).
const char* OCC_ask_part_name_of_unloaded_occ_part(tag_t occ_part);
// The unloaded occurrence part a component shows: NULL_TAG once its part is loaded.
tag_t OCC_ask_unloaded_occ_part_of_component(tag_t component);
// The part occurrences, in the trees of the loaded parts, whose components name the part of an
// unloaded occurrence part and show no part (none once that part is loaded). Below the loaded
// parts' components only; nothing is loaded.
std::vector<tag_t> OCC_ask_part_occs_of_unloaded_occ_part(tag_t occ_part);
tag_t OCC_ask_parent_of_instance(tag_t instance);
// The instances of an occurrence part, in creation order (none for a tag that is no loaded part).
std::vector<tag_t> OCC_cycle_instances_of_part(tag_t occ_part);
// The instances from the part occurrence up to its root, deepest first (the occurrence's own
// instance first): a count and an SM array the caller frees (null for none).
void OCC_ask_path_of_part_occ(tag_t part_occ, int* count, tag_t** instances);

// An instance path: instances deepest first, whose last one lies in the path's top part.
struct OCC_instance_path_s;
OCC_instance_path_s* OCC_build_ipath_of_instances(const tag_t* instances, int count);
// The part occurrence the path leads to in its top part's tree (made on demand); NULL_TAG when the
// instances do not chain (each instance's parent part is the child part of the one above it), when
// a part on the way is not loaded, or for an empty path.
tag_t OCC_ask_part_occ_of_ipath(const OCC_instance_path_s* path);
void OCC_delete_instance_path(OCC_instance_path_s* path);

// The data-management component handle of an instance: the handle of the component in the
// data-management structure it was loaded from (a session fact the data-management loader sets),
// as a new SM text the caller frees; null when it has none. Setting null or "" removes it.
char* OCC_ask_pdi_comp_handle(tag_t instance);
void OCC_set_pdi_comp_handle(tag_t instance, const char* handle);
// The live instance of the component handle (the first made); NULL_TAG when none has it.
tag_t OCC_ask_instance_of_pdi_comp_handle(const char* handle);
// Forgets every component handle (tests).
void OCC__reset_pdi_comp_handles();

namespace Kora::OCC {
// Whether the host counts the part of the part occurrence as loaded: the occurrence shows a loaded
// part (partially loaded ones count).
bool IsPartOfPartOccConsideredLoaded(tag_t part_occ);
// Whether an occurrence part may be used: NULL_TAG only when `null_usability` is 1, a stub only when
// `stub_usability` is 1, any other tag when it names a live occurrence part (a loaded part).
bool IsUsable(tag_t occ_part, int null_usability, int stub_usability);
}  // namespace Kora::OCC
