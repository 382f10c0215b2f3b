// Entities of the kernel in general (class, identity, copy, delete, attributes), partitions,
// partition marks (kernel undo) and session marks.
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// The class code of a live entity (QW_CLASS_e); QW_ERROR_not_an_entity for a dead or null tag.
QW_ERROR_code_t QW_ENTITY_ask_class(int entity, int* entity_class);
// Whether the tag names a live entity (never fails; 0 gives false).
QW_ERROR_code_t QW_ENTITY_is(int entity, QW_LOGICAL_t* is_entity);
// Whether a class code is `super_class` or one of its subclasses (QW_CLASS_curve holds the
// curve classes, QW_CLASS_topol the topology classes, ...).
QW_ERROR_code_t QW_CLASS_is_subclass(int may_be_subclass, int super_class, QW_LOGICAL_t* is_subclass);
// Deletes bodies, transforms, attributes, lists, marks and partition marks. Topology that
// belongs to a body cannot be deleted alone (QW_ERROR_wrong_class). Nothing is deleted when any
// tag is refused.
QW_ERROR_code_t QW_ENTITY_delete(int n_entities, const int* entities);
// Copies a body (into the partition of the original, with its attributes and identifiers), a
// transform or a standalone geometry entity.
QW_ERROR_code_t QW_ENTITY_copy(int entity, int* copy);
// The identifier of a body or topological entity: non-zero, unique within its body, kept by
// copies, transmit and receive, and by modelling operations that keep the entity.
QW_ERROR_code_t QW_ENTITY_ask_identifier(int entity, int* identifier);
// The partition that holds the entity (bodies, their topology, geometry and attributes).
QW_ERROR_code_t QW_ENTITY_ask_partition(int entity, int* partition);
// The body that owns a topological entity, attached geometry or attribute owner; the body
// itself for a body.
QW_ERROR_code_t QW_ENTITY_ask_owning_body(int entity, int* body);
// Attributes of the entity, in creation order; attdef 0 lists those of every definition.
QW_ERROR_code_t QW_ENTITY_ask_attribs(int entity, int attdef, int* n_attribs, int** attribs);
// The first attribute of the definition on the entity, or 0 (not a failure) when there is none.
QW_ERROR_code_t QW_ENTITY_ask_first_attrib(int entity, int attdef, int* attrib);
// Deletes the entity's attributes of the definition (attdef 0: all); answers how many.
QW_ERROR_code_t QW_ENTITY_delete_attribs(int entity, int attdef, int* n_deleted);

// Stand-in control for tests: sets the identifier of a topological entity (to make duplicates).
QW_ERROR_code_t QW_ENTITY__set_identifier(int entity, int identifier);

// Partitions hold bodies. The session starts with one partition, which is current; new bodies
// go into the current partition.
QW_ERROR_code_t QW_PARTITION_create(int* partition);
// Deletes the partition with its bodies and marks; QW_ERROR_partition_current for the current one.
QW_ERROR_code_t QW_PARTITION_delete(int partition);
QW_ERROR_code_t QW_PARTITION_is(int entity, QW_LOGICAL_t* is_partition);
QW_ERROR_code_t QW_PARTITION_ask_bodies(int partition, int* n_bodies, int** bodies);
// Copies the partition's bodies (in order) into a new partition (not current, no marks).
QW_ERROR_code_t QW_PARTITION_copy(int partition, int* copy);
// Makes a mark of the partition's present state; it becomes the partition's current mark.
QW_ERROR_code_t QW_PARTITION_make_pmark(int partition, int* pmark);
// The current mark (0 when none) and whether nothing changed in the partition since it.
QW_ERROR_code_t QW_PARTITION_ask_pmark(int partition, int* pmark, QW_LOGICAL_t* is_at_pmark);
// Every live mark of the partition in creation order.
QW_ERROR_code_t QW_PARTITION_ask_pmarks(int partition, int* n_pmarks, int** pmarks);

// The same as QW_PARTITION_make_pmark.
QW_ERROR_code_t QW_PMARK_create(int partition, int* pmark);
// Restores the partition to the mark: bodies deleted since come back with their tags, bodies
// made since are gone (their tags never come back). Without roll forward the marks made after
// this one are deleted.
QW_ERROR_code_t QW_PMARK_goto(int pmark);
QW_ERROR_code_t QW_PMARK_ask_partition(int pmark, int* partition);
// Deletes the mark; the partition keeps its state (the mark before becomes its current mark).
QW_ERROR_code_t QW_PMARK_delete(int pmark);
QW_ERROR_code_t QW_PMARK_is(int entity, QW_LOGICAL_t* is_pmark);

// Session marks: the state of every partition at once.
QW_ERROR_code_t QW_MARK_create(int* mark);
QW_ERROR_code_t QW_MARK_goto(int mark);
QW_ERROR_code_t QW_MARK_delete(int mark);

}  // extern "C"
