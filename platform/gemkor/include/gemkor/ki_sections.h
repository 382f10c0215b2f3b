// Sections of bodies by a plane through the kernel's older interface: the bodies cut into the
// pieces in front of and behind the plane, with the faces the cut made; and lower-case twins of
// the enquiries the section and split routines call.
#pragma once

extern "C" {

// Cuts every body of the tag list (10003) by the plane of the tool: a plane surface, or a sheet
// body whose first face is planar (its plane, facing as the face does; the cut runs over the whole
// plane, not only over the face). Front is the side the plane's normal points to. Answers three
// new tag lists the caller deletes: the front pieces and the back pieces (each body's own tag is
// its first piece; further pieces are new bodies of its partition with copies of its attributes;
// a body the plane misses goes whole to its side), and the section pieces, the faces of the pieces
// that lie on the plane (front pieces' first), with their count. The lists are 0 after a failure:
// 22 for an empty body list, 914 for a list member or tool of the wrong class (a solid tool
// included), 920 for a tool face that is not planar, 1030 when a cut cannot be computed.
void KI_sectby(const int* bodies, const int* tool, int* front, int* back, int* pieces, int* n_pieces, int* ifail);
void sectby(const int* bodies, const int* tool, int* front, int* back, int* pieces, int* n_pieces, int* ifail);

// Lower-case twins of enquiries and makers the section and split routines call: the entity
// enquiry (KI_enenty), the topology of an entity (KI_idcoen), the owner of an entity (KI_idscen),
// a copy (KI_copyen), a sheet body of a face (KI_crshfa) and a surface's parameter ranges
// (KI_ensupa).
void enenty(const int* entity, const int* item, int* values, int* ifail);
void idcoen(const int* entity, const int* entity_class, int* list, int* ifail);
void idscen(const int* entity, const int* entity_class, int* found, int* ifail);
void copyen(const int* entity, int* copy, int* ifail);
void crshfa(const int* face, int* body, int* ifail);
void ensupa(const int* surf, double* ranges, int* bound_kinds, int* ifail);

}  // extern "C"
