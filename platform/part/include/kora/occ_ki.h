// Connected-entity enquiries of the kernel's older interface asked of host solid entities, with
// occurrences seen through their prototypes: how many kernel entities of a class are connected to
// the entity's kernel entity, and the host entities (occurrences, for an occurrence) that stand
// for them.
//
// Connections by class: 5006 the body of a face or edge; 5004 the faces of a body or an edge; 5002
// the edges of a body or a face; 2003 the surface of a face. Any other pairing has none.
#pragma once

#include <kora/tag.h>

extern "C" {

// The count of kernel entities of the class connected to the host entity. Failure codes: 913 the
// tag names no live object or its object holds no kernel entity; 914 its kernel entity is no
// topology. The count is 0 on failure. (With the kernel error handler enabled, a failing kernel
// enquiry raises as the handler does.)
void occ_idncen(const tag_t* entity, const int* entity_class, int* count, int* ifail);
// A new tag list (the older interface's list type 10003, deleted by the caller with KI_delent)
// of the host entities of the connected kernel entities, in kernel order; kernel entities without
// a host entity are left out. The failure codes of occ_idncen; the list is 0 on failure.
void occ_idcoen(const tag_t* entity, const int* entity_class, int* list, int* ifail);

}  // extern "C"
