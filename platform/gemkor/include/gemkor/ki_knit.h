// Sheets knitted into one body through the older interface: all at once (knit_sheets), or by the
// pattern of the edges they share with the faces to turn first (crknpa, then kniten).
#pragma once

// Failures of crknpa and kniten.
constexpr int KI_ERROR_knit_apart = 1071;           // crknpa: a sheet shares no edge with the others
constexpr int KI_ERROR_knit_not_orientable = 1072;  // crknpa: no turn of the faces makes them face one way
constexpr int KI_ERROR_knit_edge_shared = 1073;     // crknpa: an edge lies on more than one other edge
constexpr int KI_ERROR_knit_same_sense = 1074;      // kniten: the loops of a pair run the same way
constexpr int KI_ERROR_knit_unmatched = 1075;       // kniten: a pair that does not knit into one edge

extern "C" {

// Knits the sheet bodies of a tag list (10003) along the edges they share within the tolerance
// (0 or less: 1e-6). The first body takes the result (new faces, edges and vertices) and keeps
// its tag; the others are deleted.
// Sheets that close round a volume make a solid. Nothing changes on failure: 914 for a list of
// another type or a body that is no sheet, 920 for an empty list or bodies of other partitions,
// 1030 when the sheets do not knit into one piece.
void KI_knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail);
void knit_sheets(const int* sheets, const double* tolerance, int* body, int* ifail);

// The knitting pattern of the sheet bodies of a tag list (10003): every pair of free edges (each
// bounding one face) that lie on each other within 1e-6 m or their tolerance, as a new tag list
// of edge tags two by two, and a new tag list of the faces to turn round (KI_negent) so that the
// sheets face one way: a face's loops run round its normal, and along each pair the two loops
// must run opposite ways, as in one body. The first sheet's faces are never turned; a face whose
// normal alone was turned counts as turned whole. Pairs are listed from the first sheet outwards,
// the edge of the sheet reached first leading. One sheet answers an empty pattern. Nothing is
// made on failure (both lists 0): 914 for a list of another type or a body that is no sheet, 22
// for an empty list, 920 for a body given twice, 923 for bodies of other partitions, 1071 for a
// sheet the others do not reach through shared edges, 1072 when no turn of the faces makes them
// face one way, 1073 for an edge that lies on more than one other.
void KI_crknpa(const int* sheets, int* pattern, int* reversals, int* ifail);
// Knits the sheets whose edges a pattern of crknpa names along its pairs. The token must be 15202
// (KI_CRTOBY_solid_c: each knitted edge used once each way; another 921): along every pair the
// loops, taken to run round their faces' normals, must run opposite ways, so the faces crknpa
// reported are turned first; a face whose normal alone was turned is knitted with its loops
// turned to match. The body of the first edge takes the result (new faces, edges and vertices; a
// solid when the sheets close) and keeps its tag; the other sheets are deleted. Nothing changes
// on failure: 914 for a list of another type or a body that is no sheet, 913 or 914 for an entry
// that is no edge, 22 for an empty pattern, 920 for an odd count or sheets of other partitions,
// 1074 for a pair whose loops run the same way, 1075 for a pair that does not knit into one edge
// (an edge that bounds other than one face, edges apart, or edges the sewing leaves apart), 1030
// when the sheets stay in pieces.
void KI_kniten(const int* pattern, const int* token, int* body, int* ifail);
void crknpa(const int* sheets, int* pattern, int* reversals, int* ifail);
void kniten(const int* pattern, const int* token, int* body, int* ifail);

}  // extern "C"
