// Legacy kernel routines that build the section face of a sweep by scribing curves one by one
// onto a minimum body of the older kernel interface: the first closed loop's face gets its
// surface and each later face is pierced into a hole of it.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Status of a section build without curves (reported by qxerr in the curve-selection context).
constexpr int QXCUAH_ERR_NO_CURVES = 79;
// The older interface parameter held at the builder's value during a build.
constexpr int QXCUAH_INTERFACE_PARAMETER = 18;

// The section face of the host curves, scribed in order: the minimum body, the face (0 when no
// closed loop made one) and the face's surface out, and the status. `*flag` non-zero sets
// interface parameter 18 to 1 for the build, else 0. Each curve's first new edge is entered in the
// host's sweep outline index. A failure deletes the body and leaves every output 0.
BRAKKA_EXTERN_C void qxcuah(const int* flag, const int* n_curves, const tag_t* curves, int* body, int* face, int* surf,
                            int* status);
// The same for a kernel list of host curves (the sweep's section): curves that give no kernel
// curve (status 1) are skipped, no outline entries are made, and the face is kept for
// qxcuah_ask_section_face.
BRAKKA_EXTERN_C void qxcuah_list(const int* curve_list, int* body, int* surf, int* status);
// The section of a tube: a disc of the outer diameter about the axis through the centre (model
// units), a ring when the inner diameter is not 0. Body and face out (0 after a failure), status.
BRAKKA_EXTERN_C void qxcuah_tube(const double centre[3], const double axis[3], const double* outer_diameter,
                                 const double* inner_diameter, int* body, int* face, int* status);
// One step of the build after a scribe that made faces: with `*first` set the face gets its
// surface (moved onto another face of the body when the face covers more than half of a periodic
// surface both ways); otherwise the face the scribe split off is pierced, leaving a hole in the
// section face (the face output then names the face that remains).
BRAKKA_EXTERN_C void qxcuah_face_or_hole(int* face, const int* new_edges, const int* new_faces, const int* first,
                                         int* surf, int* status);
// The same step through the older interface's pointer forms, each followed by qxerr, without
// moving the surface.
BRAKKA_EXTERN_C void qxcuah_face_or_hole_old(int* face, const int* new_edges, const int* new_faces, const int* first,
                                             int* surf, int* status);
// The build's state: its reference edge (the first edge of its first loop, kept on an edge of the
// section face) and the face of the last list build.
BRAKKA_EXTERN_C int qxcuah_ask_reference_edge();
BRAKKA_EXTERN_C int qxcuah_ask_section_face();
