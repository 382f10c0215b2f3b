// The split of target bodies by tool bodies with the host's modelling data and display properties
// kept on every piece, the tag arrays of bodies and kernel lists, and the check that a body's
// faces and edges have distinct node identifiers. Arguments by address, statuses last.
#pragma once

#include <brakka_export.h>

// Option tokens of the split's boolean: subtract, pieces as bodies of their own.
constexpr int QX_MAIM_SUBTRACT = 15902;
constexpr int QX_MAIM_PIECES = 15907;

// An array of the tags of a topological entity (one: itself) or of a kernel tag list (its members
// in order), an SM array the caller frees. Status: the kernel's enquiry failure, 22 for an empty
// list, 914 for anything else (no array then).
BRAKKA_EXTERN_C void get_tag_array(const int* tag, int** tags, int* count, int* status);
// Splits every target by all tools (each a body tag or a kernel tag list of bodies): the pieces as
// a new kernel tag list (target by target, each target's own piece first) and their count. Every
// piece carries host modelling data, its target's display words, shaded flag, translucency and
// density; new pieces go into undo partitions of their own; the tools are deleted. A failure
// comes back in the status and leaves no kernel copy behind.
BRAKKA_EXTERN_C void QX_maim(const int* targets, const int* tools, int* results, int* n_results, int* status);
// 1 when every face and edge of the kernel body has its own node identifier, 0 when two share one.
BRAKKA_EXTERN_C int qx_node_check(const int* body);
