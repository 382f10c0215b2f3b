// Whether a part occurrence of an assembly is shown (hiding a component, RM_set_hidden on its part
// occurrence, hides everything below it), and the file and load outcome of the part it shows.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

// A live part occurrence that neither it nor a part occurrence above it is hidden; false for any
// other tag.
bool OCC_is_part_occ_visible(tag_t part_occ);
// The file of the part the part occurrence shows: the loaded part's, else the one its component
// remembers; null for none or a tag that is no part occurrence.
const char* OCC_ask_part_occ_file_name(tag_t part_occ);
// Whether the part of the part occurrence is not loaded because the part loader, when last asked
// for it, could not give it.
bool OCC_part_occ_load_failed(tag_t part_occ);
// The entity occurrences in a part occurrence of a record-manager type (-1 any but type 11): those
// of its part's entities (OCC_cycle_ents_in_part_occ), then the promoted occurrences made there of
// the root part's promotions, which show an assembly's body in the component it was promoted
// through.
std::vector<tag_t> OCC_cycle_occs_in_part_occ(tag_t part_occ, int type);
// The name of the reference set a part occurrence shows; "None" (the entire part) when it uses none.
std::string OCC_ask_part_occ_ref_set_name(tag_t part_occ);
