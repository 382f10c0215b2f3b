// Assemblies of the host: components (a child part placed in a parent part under a reference set),
// the model reference-set names of the assembly library, and the loader of components' parts.
#pragma once

#include <kora/tag.h>

namespace Kora::OM {
class Object;
}

#include <string>
#include <vector>

// Error codes of the assembly library (components, occurrences, reference sets).
constexpr int ASSY_ERR_NOT_COMPONENT = 657001;     // the tag names no component
constexpr int ASSY_ERR_CYCLE = 657002;             // the child part is the parent or one of its ancestors
constexpr int ASSY_ERR_BAD_PLACEMENT = 657003;     // a placement that is not a rigid motion
constexpr int ASSY_ERR_NOT_OCCURRENCE = 657004;    // the tag names no occurrence (or no part occurrence)
constexpr int ASSY_ERR_REF_SET_EXISTS = 657005;    // a reference set of that name is in the part already
constexpr int ASSY_ERR_NOT_REF_SET = 657006;       // the tag names no reference set
constexpr int ASSY_ERR_OCCURRENCE_WRITE = 657007;  // a change asked of an occurrence

// The name that stands for the whole part: a component under it shows every entity.
constexpr const char* ASSY_ENTIRE_PART = "Entire Part";

// Adds a component of `child_part` to `parent_part`. `placement` (null: identity) is sixteen
// doubles by rows in the parent's model units: rotation in the upper-left 3x3 block, translation
// in elements 3, 7 and 11, last row 0 0 0 1; the rotation must be orthonormal (a reflection is
// allowed). `ref_set` names the child's reference set shown ("" or null: the entire part). The
// component is filed with the parent part and remembers the child's name and file name, so that a
// reopened parent finds the child again. Raises ASSY_ERR_CYCLE, ASSY_ERR_BAD_PLACEMENT, or the
// part library's PART_ERR_NOT_A_PART.
tag_t ASSY_create_component(tag_t parent_part, tag_t child_part, const char* name, const double placement[16],
                            const char* ref_set);
// Deletes the component with its part occurrences and their entity occurrences.
void ASSY_delete_component(tag_t component);
bool ASSY_is_component(tag_t tag);
// A part without components (false for a tag that is no loaded part).
bool ASSY_is_piece_part(tag_t part);
// The components of a part, in creation (tag) order.
std::vector<tag_t> ASSY_ask_components_of_part(tag_t part);
tag_t ASSY_ask_parent_part_of_component(tag_t component);
// The loaded child part; when it is not loaded, the part loader (if one is registered) is asked
// for it by name and file name. NULL_TAG when it cannot be had.
tag_t ASSY_ask_child_part_of_component(tag_t component);
const char* ASSY_ask_component_name(tag_t component);
// Renames the component (its instance name; null or "" leaves it without one), logged for undo.
void ASSY_set_component_name(tag_t component, const char* name);
const char* ASSY_ask_component_child_name(tag_t component);
// The file name of the child part as the component remembers it ("" when the child had none).
const char* ASSY_ask_component_child_file(tag_t component);
// Placement in the parent's model units, as given to ASSY_create_component.
void ASSY_ask_component_placement(tag_t component, double placement[16]);
void ASSY_set_component_placement(tag_t component, const double placement[16]);
// "" for the entire part.
const char* ASSY_ask_component_ref_set(tag_t component);
void ASSY_set_component_ref_set(tag_t component, const char* ref_set);

// Loads a part that a component names and that is not loaded (name, file name as filed): answers
// the part or NULL_TAG. Registering null removes the loader; answers the former loader.
using ASSY_part_loader_fn_t = tag_t (*)(const char* part_name, const char* file_name);
ASSY_part_loader_fn_t ASSY_register_part_loader(ASSY_part_loader_fn_t loader);
// The loader registered now (null when none).
ASSY_part_loader_fn_t ASSY_ask_part_loader();

// ---- Sparse structure -------------------------------------------------------------------------
// The assembly structure as the save traverser walks it: part occurrences of <kora/occ.h>, without
// loading any part.
// The root part occurrence of an assembly (a part with components); NULL_TAG for a part without
// components and for a tag that is no loaded part.
tag_t ASSY_ask_root_occurrence(tag_t part);
// The part occurrences one level below a part occurrence, one per distinct child part (its first
// component's), in component order. Occurrences whose part is not loaded are left out.
std::vector<tag_t> ASSY_ask_next_level_distinct_children(tag_t part_occ);
// The part a part occurrence shows; NULL_TAG for a tag that is no part occurrence and for an
// occurrence whose part is not loaded.
tag_t ASSY_ask_part_of_occurrence(tag_t part_occ);

// ---- Part references (<kora/occ_parts.h>) --------------------------------------------------------
// Components made and deleted keep the part references of their part and of the loaded assemblies
// above it in step. Called once a part was read from its file (the part library's open does):
// the part and the loaded assemblies above it get the references their structures now show.
void ASSY__sync_part_references_of_opened_part(tag_t part);
// Called as a part closes or is unloaded, while its objects live: the part occurrences showing it
// under other roots stay (with their components, placements and part references) and show no part
// from now on; what they showed of it (entity occurrences, occurrences below) goes.
void ASSY__let_go_of_closing_part(tag_t part);

// The prototype of the assembly library's part and entity occurrences (false for other tags), as
// OCC_is_occurrence and OCC_ask_prototype (<kora/part_structure.h>) answer them.
bool ASSY__ask_prototype_of_occurrence(tag_t tag, tag_t* prototype);
// The same of a live object: 1 a part occurrence, 2 an entity occurrence (with its prototype), 0
// any other object.
int ASSY__ask_occurrence_kind(const Kora::OM::Object* object, tag_t* prototype);
// Components and occurrences: they find a closed part again by its name themselves, so what
// they hold of it is not turned into stubs as the part closes.
bool ASSY__is_structure_object(const Kora::OM::Object* object);

// The names of the model reference sets, in order ("MODEL" unless set otherwise).
std::vector<std::string> ASSY_ask_model_reference_sets();
void ASSY_set_model_reference_sets(const std::vector<std::string>& names);
