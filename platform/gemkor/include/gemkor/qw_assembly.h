// Kernel assemblies in the kernel stand-in, as far as parts written by older hosts carry them: an
// assembly (class 5008) lists instances (class 5007), each placing one body (class 5006). They
// live at session level, outside partitions; QW_PART_transmit writes them with their instances
// and transforms (older-interface routines in ki_assembly.h).
#pragma once

#include <gemkor/qw_types.h>

QW_ERROR_code_t QW_ASSEMBLY_create(int* assembly);
// Adds an instance of the body to the assembly, after those it has.
QW_ERROR_code_t QW_INSTANCE_create(int assembly, int body, int* instance);
// The instances in order of creation (kernel memory, freed with QW_MEMORY_free).
QW_ERROR_code_t QW_ASSEMBLY_ask_instances(int assembly, int* n_instances, int** instances);
// The body the instance places; 0 once that body is deleted.
QW_ERROR_code_t QW_INSTANCE_ask_part(int instance, int* body);
