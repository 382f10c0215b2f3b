// Kernel transforms of the legacy kernel routines, made from a host transform in model units.
#pragma once

#include <brakka_export.h>

// A kernel transform from a 3 x 3 matrix by rows and a translation (model units, turned into
// kernel lengths by the process-wide factor), with an equal scaling about the origin by the
// magnitude of `scale` applied first when that magnitude is not 1. `status` 0 and the transform
// (the caller deletes it), or the kernel's failure code and no transform. Arguments by address.
BRAKKA_EXTERN_C void qxform(const double matrix[9], const double translation[3], const double* scale, int* transform,
                            int* status);
// A regular prism (at least 3 sides; the size across flats, the height and the centre in model
// units; a negative height runs against the axis) and its host solid; a kernel failure goes to
// qxerr and leaves the solid 0.
BRAKKA_EXTERN_C void qxprso(const double* centre, const double* axis, const int* n_sides, const double* across_flats,
                            const double* height, int* status, unsigned int* solid);
// A solid torus (centre and radii in model units, major radius first) and its host solid. A torus
// whose tube crosses the axis, which the kernel refuses, is made by turning its section (the part
// of the tube's circle on the centre's side of the axis, closed along the axis) once round the
// axis; a torus of equal radii, or one refused for another reason, leaves the solid 0.
BRAKKA_EXTERN_C void qxtoso(const double* centre, const double* axis, const double* major_radius,
                            const double* minor_radius, int* status, unsigned int* solid);
