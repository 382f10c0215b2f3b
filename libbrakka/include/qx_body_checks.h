// Body checks: kernel bodies and assemblies checked by the host's kernel checker, with a readable
// report of every fault written to the system log.
#pragma once

#include <brakka_export.h>

// Whether the environment variable QKII_CHECK_GEMKOR is set (read once per process).
BRAKKA_EXTERN_C bool QX_perform_check();
// Checks the kernel entity with the checker's fault limit and check tokens; writes the report
// and answers true when faults were found.
BRAKKA_EXTERN_C bool QX_chcken(int entity, int max_faults, int n_options, const int* options);
// Checks the body, or each instance's body of the assembly. An entity of another class is
// reported ("Unknown class of imported part") and nothing is checked.
BRAKKA_EXTERN_C void QX_check_body_or_assembly(int entity);
// The plain description of a kernel entity's kind ("a face", "a B-curve", ...), walking at most
// `depth` levels of its type hierarchy (0: all). Unknown kinds are described in one process-wide
// buffer that the next such description replaces.
BRAKKA_EXTERN_C const char* QX_describe_entity(int entity, int depth);
