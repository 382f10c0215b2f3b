// Bodies of the older interface made from topology lists (crtoby) and the piercing of a face
// (pierce). Arguments by address, failure code last.
#pragma once

#include <gemkor/qw_body_make.h>
#include <gemkor/qw_types.h>

// Option of KI_crtoby: the topology of a solid (every edge used once each way by two fins).
constexpr int KI_CRTOBY_solid_c = 15202;
// Option of KI_crtoby: any topology (faces without loops, loops of one vertex, open shells).
constexpr int KI_CRTOBY_general_c = 15201;
// Failure of KI_pierce: the face is the only face of its body.
constexpr int KI_ERR_PIERCE_ONLY_FACE = 1021;

extern "C" {

// A body of the topology of three lists of one length, position by position: an integer list
// (10001) of class tokens (5006 body, 5005 shell, 5004 face, 5003 loop, 5002 edge, 5001 vertex),
// an integer list of the entities' numbers, and a tag list (10003) of child lists: each an integer
// list of the numbers of the entity's children, or 0 for none. A body's children are its shells,
// a shell's its faces, a face's its loops, a loop's its edges in order (negative for an edge the
// loop runs against) or its one vertex, an edge's its vertices (start, then end; one vertex closes
// it on itself). The body has no geometry until it is attached. `state` answers a state of
// QW_BODY_topology_state_e: with 15101 `created` is a new tag list (10003) of the new entity of
// each position; with any other state nothing is made and `created` is 0 (a child number that no
// position holds is 15106). Lists of another type 914, of different lengths or with a number
// given twice 920, an option other than 15201 and 15202 921.
void KI_crtoby(const int* classes, const int* numbers, const int* children, const int* option, int* created,
               int* state, int* ifail);
// Pierces a face: the face goes from its body with its loops, and the edges it shared with other
// faces bound those alone (a solid becomes a sheet; a face of a sheet becomes a hole in the faces
// round it). Edges and vertices that no other face uses go with it. 914 for what is no face, 1021
// for the only face of its body.
void KI_pierce(const int* face, int* ifail);

void crtoby(const int* classes, const int* numbers, const int* children, const int* option, int* created, int* state,
            int* ifail);
void pierce(const int* face, int* ifail);

}  // extern "C"
