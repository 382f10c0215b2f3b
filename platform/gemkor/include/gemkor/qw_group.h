// Kernel groups: named sets of one class of topology of one part (body), kept by tag and
// identifier so that references to them can be stored and found again.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// Makes a group of `part` holding the entities (in the given order, duplicates dropped), all of
// class `group_class` (QW_CLASS_face, QW_CLASS_edge, ...) and of that part. The group gets an
// identifier unique within the part. QW_ERROR_wrong_class for an entity of another class,
// QW_ERROR_bad_value for an entity of another part; nothing is made then.
QW_ERROR_code_t QW_GROUP_create_from_entities(int part, int n_entities, const int* entities, int group_class,
                                              int* group);
// The members still alive in the part, in group order (entities deleted by modelling drop out).
QW_ERROR_code_t QW_GROUP_ask_entities(int group, int* n_entities, int** entities);
QW_ERROR_code_t QW_GROUP_ask_class(int group, int* group_class);
QW_ERROR_code_t QW_GROUP_ask_part(int group, int* part);
QW_ERROR_code_t QW_GROUP_ask_identifier(int group, int* identifier);
// Adds entities of the group's class and part (already present ones are skipped).
QW_ERROR_code_t QW_GROUP_add_entities(int group, int n_entities, const int* entities);
// Removes entities from the group (absent ones are ignored).
QW_ERROR_code_t QW_GROUP_remove_entities(int group, int n_entities, const int* entities);
// The part's live groups in creation order. Groups are deleted with QW_ENTITY_delete.
QW_ERROR_code_t QW_PART_ask_groups(int part, int* n_groups, int** groups);

}  // extern "C"
