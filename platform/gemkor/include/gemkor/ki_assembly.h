// Assemblies through the kernel's older interface: creating assemblies and placed instances,
// flattening nested assemblies, the part state of bodies and assemblies, and enquiries from an
// instance to what it places.
#pragma once

#include <gemkor/qw_types.h>

// Tokens of the older interface for assemblies and parts.
constexpr int KI_ASSEMBLY_type_c = 5051;  // the one assembly type KI_creass makes
constexpr int KI_INSTANCE_type_c = 5071;  // the one instance type KI_creins makes
// KI_idscen of an instance with this token answers the assembly the instance belongs to (as class
// 5008 does; the token cannot be taken for the assembly an instance places).
constexpr int KI_INSTANCE_owning_assembly_c = 13000;
enum KI_part_state_e {
  KI_PART_state_new_c = 5661,        // made in this session, never stored
  KI_PART_state_stored_c = 5662,     // stored under a key
  KI_PART_state_anonymous_c = 5663,  // detached from any key: free to be written anew
};

extern "C" {

// A new empty assembly; `type` must be 5051.
void KI_creass(const int* type, int* assembly, int* ifail);
// An instance of the part (a body or another assembly, in the assembly's partition: else 923) in
// the assembly, placed by the transform (0: where the part is); the instance keeps its own copy
// of the transform, which the caller may delete. `type` must be 5071; an assembly that would come
// to contain itself is refused (920).
void KI_creins(const int* assembly, const int* body, const int* transf, const int* type, int* instance, int* ifail);
// A new assembly in the partition of `assembly` that places every body below it directly: one
// instance per path from the assembly down to a body, in depth-first order of the instances,
// placed by the product of the transforms along the path. The assembly itself is left as it is.
void KI_levass(const int* assembly, int* flattened, int* ifail);
// The part data of a body or assembly: its key (empty: none) into a buffer of `buffer_length`
// characters, terminated (920 when it has no room), and its state (KI_part_state_e).
void KI_oupart(const int* part, const int* buffer_length, char* key, int* state, int* ifail);
// Sets the part state; only 5663 (anonymous) may be set, and it drops the key.
void KI_sestpa(const int* part, const int* state, int* ifail);
// The number of entities of the class that refer to the entity: class 5007 counts the instances
// placing a body or assembly.
void KI_idncen(const int* entity, const int* entity_class, int* count, int* ifail);

}  // extern "C"
