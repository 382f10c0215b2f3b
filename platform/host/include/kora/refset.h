// Reference sets of a part: named sets of the part's entities that a component may show instead
// of the entire part.
#pragma once

#include <kora/tag.h>

#include <vector>

// Makes a reference set in the part; a name in use raises ASSY_ERR_REF_SET_EXISTS (<kora/assy.h>).
tag_t OCC_create_ref_set(tag_t part, const char* name);
// The part's reference set of that name (exact), NULL_TAG when none.
tag_t OCC_find_ref_set_by_name(tag_t part, const char* name);
std::vector<tag_t> OCC_ask_ref_sets_of_part(tag_t part);
const char* OCC_ask_ref_set_name(tag_t ref_set);
// Renames the set (logged for undo): an empty name is ASSY_ERR_NOT_REF_SET, the name of another
// set of the part ASSY_ERR_REF_SET_EXISTS.
void OCC_rename_ref_set(tag_t ref_set, const char* name);
// Adds an entity (an occurrence stands for its prototype) once; answers true when it was added.
// `with_elements` also adds the faces and edges that the host lists as elements of a body
// (the solid library registers how to find them; none by default).
bool OCC_add_to_reference_set(tag_t ref_set, tag_t member, bool with_elements);
// Removes the entity; answers true when it was a member. A deleted entity leaves every set.
bool OCC_delete_from_ref_set(tag_t ref_set, tag_t member);
bool OCC_ref_set_member(tag_t ref_set, tag_t member);
std::vector<tag_t> OCC_ask_ref_set_members(tag_t ref_set);
// The reference sets that hold the entity, in tag order.
std::vector<tag_t> OCC_ask_ref_sets_of_member(tag_t member);
void OCC_delete_ref_set(tag_t ref_set);
// The reference set a part takes the contents it shows from: its first model reference set
// (ASSY_ask_model_reference_sets, <kora/assy.h>) that the part has; NULL_TAG when it has none or the
// tag is no loaded part.
tag_t ES_ref_set_ask_source(tag_t part);

// How the host finds the elements (faces, edges) of a body for OCC_add_to_reference_set.
using OCC_elements_of_body_fn_t = std::vector<tag_t> (*)(tag_t body);
void OCC_register_elements_of_body_fn(OCC_elements_of_body_fn_t fn);
