// Occurrences of the host's assemblies: part occurrences (a part seen through a chain of
// components under a root part), entity occurrences (an entity of such a part seen in the root's
// frame: its own tag, no data of its own, read through its prototype), their transforms in the
// kernel's form (metres) and in model units, and the work occurrence of the context.
//
// Part and entity occurrences belong to the root part whose tree they are in (PART_ask_part_of_object
// answers the root part); they are made on demand, never filed, and deleted with their component,
// their prototype or their parent. OCC_is_occurrence and OCC_ask_prototype (<kora/part_structure.h>)
// answer for both kinds: the prototype of a part occurrence is the part it shows.
//
// A component whose part is not loaded (never found, or closed or unloaded since) still has its
// part occurrence: it keeps its component, placement and part reference, shows no part (its part
// and prototype are NULL_TAG), has no entity occurrences and no children. Once the part is loaded
// again the same occurrence shows it.
#pragma once

#include <kora/mtx4.h>
#include <kora/part_structure.h>
#include <kora/tag.h>

#include <vector>

// ---- Part occurrences -------------------------------------------------------------------------
// The root part occurrence of a part (its own tree), made on first ask.
tag_t OCC_ask_root_part_occ(tag_t part);
bool OCC_is_part_occurrence(tag_t tag);
// The part occurrences one level down: one per component of the shown part, in component order,
// made on demand; the part loader is asked for parts that are not loaded, and the occurrence of a
// component whose part cannot be had shows no part. None below an occurrence showing no part.
std::vector<tag_t> OCC_ask_children_of_part_occ(tag_t part_occ);
// The shown part (NULL_TAG when it is not loaded), the component (NULL_TAG for a root), the parent
// (NULL_TAG for a root), the root part of the tree.
tag_t OCC_ask_part_of_part_occ(tag_t part_occ);
tag_t OCC_ask_component_of_part_occ(tag_t part_occ);
// The instance a part occurrence is made from (its component); NULL_TAG for a root part occurrence
// and for a tag that is no part occurrence.
tag_t OCC_ask_instance_of_part_occ(tag_t part_occ);
tag_t OCC_ask_parent_part_occ(tag_t part_occ);
tag_t OCC_ask_root_part_of_part_occ(tag_t part_occ);
// Every part occurrence showing `part` in the tree of `root_part`, depth first (made on demand).
std::vector<tag_t> OCC_ask_part_occs_in_part(tag_t part, tag_t root_part);

// Every live part occurrence below a root that shows the object's part (or the part itself, for a
// part), in tag order: where assemblies made so far use the object.
std::vector<tag_t> OCC_ask_part_occs_for_object(tag_t object);
// A light-weight part occurrence shows its part through the part's light-weight representation
// only: the entity occurrences in it and below it are light-weight too, and so are the shadow
// occurrences of these. The flag lives with the occurrence (session data, as occurrences are).
void OCC_set_part_occ_light_weight(tag_t part_occ, bool light_weight);
bool OCC_is_light_weight_occ(tag_t occurrence);
bool OCC_is_shadow_light_weight_occ(tag_t occurrence);

// ---- Entity occurrences -----------------------------------------------------------------------
// The occurrence of `prototype` (an entity of the shown part) in the part occurrence; with
// `create` it is made when missing. NULL_TAG when none, or when the prototype is not an entity of
// the shown part.
tag_t OCC_find_occurrence(tag_t part_occ, tag_t prototype, bool create);
// The prototype of an entity occurrence (the shown part for a part occurrence), and of every other
// occurrence OCC_is_occurrence knows (shadow occurrences among them); raises
// ASSY_ERR_NOT_OCCURRENCE for a tag that is no occurrence.
tag_t OCC_ask_prototype_of_occ(tag_t occurrence);
// The part occurrence an entity occurrence is in (the parent for a part occurrence).
tag_t OCC_ask_part_occurrence(tag_t occurrence);
// Every live occurrence of the prototype, in tag order.
std::vector<tag_t> OCC_ask_occurrences_of(tag_t prototype);
void OCC_delete_occurrences(tag_t prototype);
// Deletes only the prototype's occurrences in the tree of the occurrence part (those whose root
// part it is); its occurrences in other assemblies stay.
void OCC_delete_occurrences2(tag_t prototype, tag_t occ_part);
// out[i] is the occurrence of tags[i] (an element of `body`) in the part occurrence, made on demand.
void OCC_find_occurrences_of_solid_sub_bodies(tag_t part_occ, tag_t body, int count, const tag_t* tags, tag_t* out);
// The entities of the shown part of `type` (record-manager entity type; -1 any but type 11, the
// part's attribute and part references, which carry records and are never shown) that the
// component's reference set shows, as occurrences in the part occurrence, in tag order.
std::vector<tag_t> OCC_cycle_ents_in_part_occ(tag_t part_occ, int type);
// Makes the entity occurrences that B-rep bodies of the part (solid entities holding a kernel
// body) lack in the live part occurrences showing the part, as bodies a read replaced need in the
// assemblies that show them; answers how many it made.
int OCC_recreate_missing_lwos_for_breps(tag_t part);
// Raises ASSY_ERR_OCCURRENCE_WRITE ("Attempt to write illegally to occurrence tag %x") for an
// occurrence; nothing for any other tag.
void OCC_reject_occurrence(tag_t tag);

// The SHED material the display shows on an entity occurrence in place of its prototype's (session
// data, as occurrences are): NULL_TAG when it has none or the tag is no entity occurrence. Setting
// it (NULL_TAG: none) raises ASSY_ERR_NOT_OCCURRENCE for a tag that is no entity occurrence.
bool OCC_is_entity_occurrence(tag_t tag);
tag_t OCC_ask_shed_material_of_entity_occ(tag_t entity_occ);
void OCC_set_shed_material_of_entity_occ(tag_t entity_occ, tag_t shed_material);

// ---- Transforms -------------------------------------------------------------------------------
// Sixteen doubles by rows (translation in elements 3, 7, 11). The kernel form maps the prototype
// part's kernel coordinates (metres) into the root part's; the model form maps them into the root
// part's model units with translation in model units and element 15 equal to 1.
void OCC_ask_qg_transform_of_occ(tag_t occurrence, double matrix[16]);
void OCC_ask_qg_xform_of_part_occ(tag_t part_occ, double matrix[16]);
void OCC_ask_transform_of_occurrence(tag_t occurrence, double matrix[16]);
// False (result unchanged) for a singular matrix.
bool OCC_invert_transform(const double matrix[16], double result[16]);
// first * second: second is applied first.
void OCC_compose_transforms(const double first[16], const double second[16], double result[16]);
// A transform of the form above as a point (its translation, the last column) and an
// orientation whose rows are the frame's axes, i.e. the columns of the upper left 3 by 3.
void OCC_convert_to_point_and_matrix(const double matrix[16], Kora::Math::Point3* point,
                                     Kora::Math::Matrix3* orientation);
bool OCC_is_occurrence_reflected(tag_t occurrence);
// Points in the root part's model units (OCC_transform_point), in kernel units (qg), or in units
// turned into kernel units by `model_to_kernel` (gemkor); directions and lengths need no units.
void OCC_transform_point(tag_t occurrence, const double point[3], double result[3]);
void OCC_untransform_point(tag_t occurrence, const double point[3], double result[3]);
void OCC_transform_qg_point(tag_t occurrence, const double point[3], double result[3]);
void OCC_untransform_qg_point(tag_t occurrence, const double point[3], double result[3]);
void OCC_transform_gemkor_point(const double point[3], tag_t occurrence, double model_to_kernel, double result[3]);
void OCC_transform_direction(tag_t occurrence, const double direction[3], double result[3]);
void OCC_untransform_direction(tag_t occurrence, const double direction[3], double result[3]);
double OCC_transform_length(tag_t occurrence, double length);
double OCC_untransform_length(tag_t occurrence, double length);
// A homogeneous point (w x, w y, w z, w) in the root part's model units.
void OCC_transform_homogen_pt(const double point[4], tag_t occurrence, double result[4]);
// Boxes (x, y, z low then high): the box of the eight transformed corners. Para box: kernel
// units; body and face boxes: the root part's model units.
void OCC_transform_para_box(tag_t occurrence, const double box[6], double result[6]);
void OCC_transform_body_box(tag_t occurrence, const double box[6], double result[6]);
void OCC_transform_face_box(tag_t occurrence, const double box[6], double result[6]);

// ---- The work occurrence of the context --------------------------------------------------------
// The part occurrence of the work part in the display part's tree: NULL_TAG when the work part is
// the display part (or either is missing); else the one set by CONTEXT_set_work_occ when it still
// shows the work part, or the first part occurrence of the work part in the tree.
tag_t CONTEXT_ask_work_occ();
// Makes the part occurrence's part the work part (quietly) and remembers the occurrence.
void CONTEXT_set_work_occ(tag_t part_occ);
