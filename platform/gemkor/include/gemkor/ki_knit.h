// Sheets knitted into one body through the older interface (knit_sheets).
#pragma once

extern "C" {

// Knits the sheet bodies of a tag list (10003) along the edges they share within the tolerance
// (0 or less: 1e-6). The first body takes the result (new faces, edges and vertices) and keeps
// its tag; the others are deleted.
// Sheets that close round a volume make a solid. Nothing changes on failure: 914 for a list of
// another type or a body that is no sheet, 920 for an empty list or bodies of other partitions,
// 1030 when the sheets do not knit into one piece.
void KI_knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail);
void knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail);

}  // extern "C"
