// Legacy kernel routines that cut bodies: the cut of host bodies by a tool into the pieces on its
// two sides, the host curves of a section piece's edges, the section of bodies into host curves
// and the split of bodies by a plane, datum plane or face; the rays of the display's selection
// path; two empty lists; and the close of the selection path's file. Arguments by address,
// statuses last (0 success, else the failure code of the older kernel interface or of the host).
#pragma once

#include <brakka_export.h>

// Status of qxcolr for a point count below 1.
constexpr int QXCOLR_ERR_BAD_COUNT = 920;
// Status of qxsplt for a splitting entity that is no plane, datum plane or face.
constexpr int QXSPLT_ERR_BAD_TOOL = 914;
// Parameter box of the sheet that stands in for an unbounded plane: -500 to 500 in u and v.
constexpr double QXSPLT_PLANE_HALF_SIZE = 500.0;

// Cuts the `count` host bodies by the tool (kernel entity, as sectby takes it). `bodies` is a
// kernel tag list the routine fills with their kernel bodies (position i the i-th host body); the
// sides come back as new integer lists (10001) of host solids with their counts. A cut that fails
// leaves all four outputs 0 and the bodies with their modelling data.
BRAKKA_EXTERN_C void qxcuts(const int* bodies, const unsigned int* hosts, const int* count, const int* tool,
                            int* front, int* front_count, int* back, int* back_count, int* status);
// Host curves of the edges of a section piece (a kernel face), loop by loop, appended to the
// integer list `curves` and counted on from `*count`. A failure stops the walk with the count so
// far and its code in the status.
BRAKKA_EXTERN_C void qxsccu(const int* piece, const int* curves, int* count, int* status);
// The section of the first `count` bodies of the tag list by the tool: host curves of the section
// faces of the side with more pieces (the back side when both hold as many) as a new integer list
// (0 when there are none) and their count. The bodies are left as they were; the second argument is
// not read.
BRAKKA_EXTERN_C void qxsect(const int* bodies, const int* unused, const int* count, const int* tool, int* curves,
                            int* n_curves, int* status);
// Splits each of the `count` bodies of the tag list (host solids at the same positions of the
// integer list `hosts`) by the sheet of the splitting host entity (a plane, a datum plane or a
// face): the host pieces of every body as a new integer list and their count. A split that fails
// leaves its body as it was, with its modelling data, puts its code into the status and goes on
// with the next body.
BRAKKA_EXTERN_C void qxsplt(const int* bodies, const int* hosts, const int* count, const unsigned int* tool,
                            int* pieces, int* n_pieces, int* status);

// The rays from a point for the display's selection path: `points` holds the point and then one
// direction per ray. The ray count (at least 1) and the steps per ray are fitted to the point count
// and handed back; the rays are stored in selxip and, unless mode is 2 or a legacy-language
// program runs in batch, drawn as one polyline.
BRAKKA_EXTERN_C void qxcolr(const int* mode, const int* n_points, const double* points, int* n_rays, int* steps,
                            int* status);
// Two new empty integer lists (10001).
BRAKKA_EXTERN_C void qxelst(int* list1, int* list2);
// Closes the legacy file of the selection path's samples (selxip), keeping it.
BRAKKA_EXTERN_C void qxclos(int* status);

// Display writes of a curve made while curves are created view dependent: its colour (the display
// attribute dsp594 gives) and its view-dependent mark (display item 9).
constexpr int ES_DISPLAY_ITEM_VIEW_DEPENDENT = 9;
BRAKKA_EXTERN_C void es0150(const unsigned int* entity, const int* attribute);
BRAKKA_EXTERN_C void es0039(const unsigned int* entity, const int* mark);
