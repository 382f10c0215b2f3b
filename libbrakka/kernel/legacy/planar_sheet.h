// Legacy kernel routines that make a planar sheet body from a kernel plane and loops of host
// curves, built as a two-sided lamina through the older interface's topology and then pierced,
// and checked by the kernel's checker.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

#include <cstdint>

// One curve of a loop; the curves of all loops follow one another.
struct LOOP_DATA {
  double start[3];    // start point of the curve in the loop, model units
  double end[3];      // end point, model units
  double limits[2];   // start and end parameter on the host curve
  tag_t curve;        // host curve
  int32_t sense;      // 1: the curve runs from start to end; less than 1: reversed
};

// Status of the loop-to-sheet builder when the topology of the loops is refused.
constexpr int QXBPLN_ERR_TOPOLOGY = 103;

// A planar sheet body (kernel) of the plane bounded by the loops: `counts[k]` curves in loop k.
// Small gaps (within the host's distance tolerance) between consecutive lines of the first loop
// are closed in the records first. The sheet is mended and always checked: each fault the checker
// finds becomes the status (the last one found wins) and its text is reported to the user when
// field 15 of hidlin is 1. On any failure the sheet goes, the plane survives detached, the body is
// 0 and the status is non-zero: the builder's status, a kernel failure code or a fault token.
BRAKKA_EXTERN_C void qxbpln(int plane, int n_loops, const int* counts, LOOP_DATA* curves, int* body, int* status);

// The sheet of the loops without mend or check: body and its face out (0 until built), status 0,
// 103 for refused topology, or the code of a kernel failure or of a host error raised while the
// geometry is made and attached (the body then stands as far as it got, for the caller to delete).
// The plane becomes the face's surface.
BRAKKA_EXTERN_C void qxbpln_loops_to_sheet(int plane, int n_loops, const int* counts, const LOOP_DATA* curves,
                                           int* body, int* face, int* status);

// The checker's text of a fault token ("Failed with unknown reason." for a token it does not
// know), as a new host string the caller frees with SM_free.
BRAKKA_EXTERN_C char* qxbpln_fault_text(int token);
