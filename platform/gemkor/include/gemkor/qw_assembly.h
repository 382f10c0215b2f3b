// Kernel assemblies in the kernel stand-in: an assembly (class 5008) lists instances (class 5007),
// each placing one part: a body (class 5006) or another assembly, so that assemblies nest. An
// assembly lives in the partition that was current when it was made, with the parts it places;
// like a body it has an identifier, a part state and attributes, and each instance has an
// identifier within its assembly. QW_PART_transmit writes assemblies with their instances,
// transforms and attributes (older-interface routines in ki_assembly.h).
#pragma once

#include <gemkor/qw_types.h>

// A new assembly without instances, in the current partition.
QW_ERROR_code_t QW_ASSEMBLY_create_empty(int* assembly);
// Adds an instance of the part (body or assembly of the assembly's partition: else
// QW_ERROR_not_in_same_partition), without transform, after those it has. An assembly that would
// come to contain itself is refused with QW_ERROR_bad_value.
QW_ERROR_code_t QW_INSTANCE_create(int assembly, int part, int* instance);
// The instances in order of creation (kernel memory, freed with QW_MEMORY_free).
QW_ERROR_code_t QW_ASSEMBLY_ask_instances(int assembly, int* n_instances, int** instances);
// Every part instanced in the assembly or in an assembly below it, each once, in the order first
// met (depth first, instances in order): bodies and assemblies (kernel memory).
QW_ERROR_code_t QW_ASSEMBLY_ask_parts(int assembly, int* n_parts, int** parts);
// The part the instance places; 0 once that part is deleted.
QW_ERROR_code_t QW_INSTANCE_ask_part(int instance, int* part);
