// Legacy kernel routines between host surfaces and kernel surfaces: kernel surfaces of host plane,
// datum-plane and surface entities and of solid faces, the analytic and offset makers they use, and
// kernel surface data read back in model units. Every argument by address; the status comes last
// (0 success). Lengths go to the kernel times the model-to-kernel factor of qxsfac and come back
// times its kernel-to-model factor.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// A host entity that is no surface handled here.
constexpr int QXSU_ERR_NOT_A_SURFACE = 10;
// An offset surface entity without a valid offset.
constexpr int QXSU_ERR_NO_OFFSET = 553;
// The status of a host B-surface that gives no data.
constexpr int QXSU_ERR_NO_BSURFACE_DATA = 901;
// qxoupl on a surface that is no plane.
constexpr int QXSU_ERR_NOT_A_PLANE = -1;

// A kernel surface and its kernel type for a plane (46), a datum plane (197) or a legacy face (71)
// by its surface subtype: 16 cylinder, 17 cone, 18 sphere, 19 surface of revolution and 20
// extruded surface (B-surfaces of the generating curve spun or swept over the surface's range of
// values: a range whose ends are both away from zero first moves the curve to its start; one that
// ends at zero sweeps the unmoved curve through the size of its start), 43 B-surface, 65 offset
// surface.
BRAKKA_EXTERN_C void qxsusu(const tag_t* entity, int* surface, int* type, int* status);
namespace Kora::QX {
// The kernel surface of a host surface entity by the entity type of its surface record (16
// cylinder, 17 cone, 18 sphere, 43 B-surface), with its kernel type (0 when none was made).
BRAKKA_EXPORT void KernelSurfaceOfSurfaceEntity(tag_t entity, int* surface, int* type, int* status);
}  // namespace Kora::QX

// Makers (model units in); planes: qxplsu (qx_legacy_geometry.h).
BRAKKA_EXTERN_C void qxspsu(const double centre[3], const double* diameter, int* surface, int* status);
BRAKKA_EXTERN_C void qxtosu(const double centre[3], const double axis[3], const double* major_radius,
                            const double* minor_radius, int* surface, int* status);
BRAKKA_EXTERN_C void qxcysu(const double point[3], const double axis[3], const double* diameter, int* surface,
                            int* status);
// The cone's radius at the point is half the diameter; the half angle is in degrees.
BRAKKA_EXTERN_C void qxcosu(const double point[3], const double axis[3], const double* diameter,
                            const double* half_angle, int* surface, int* status);
// The offset by the distance of a copy of the kernel surface (the surface itself is kept).
BRAKKA_EXTERN_C void qxoffs(const int* surface, const double* distance, int* offset, int* type, int* status);
// A copy of the surface of a solid face, placed by the occurrence's transform for a face of an
// occurrence and reversed when the kernel reports its sense as 0; with its kernel type.
BRAKKA_EXTERN_C void qxfasu(const tag_t* face, int* surface, int* type, int* status);

// Read-back (model units out).
BRAKKA_EXTERN_C void qxouof(const int* surface, int* base, double* distance, int* sense, int* status);
// Status 0 for a plane, QXSU_ERR_NOT_A_PLANE for any other surface.
BRAKKA_EXTERN_C void qxoupl(const int* surface, double point[3], double normal[3], int* sense, int* status);
// The point and the first value in model units; the second value too for a torus (for a cone it
// is an angle and is left alone).
BRAKKA_EXTERN_C void qxousu(const int* surface, int* type, double point[3], double direction[3], double* value_1,
                            double* value_2, int* sense, int* status);
// Reverses the kernel entity of a host solid or face.
BRAKKA_EXTERN_C void qxrenm(const tag_t* entity, int* status);

// The host surface subtype of a solid face (16 cylinder, 17 cone, 18 sphere, 19 revolved, 20
// extruded, 22 plane, 23 blend, 43 B-surface, 65 offset, 66 foreign, 67 mesh; 0 for anything
// else), from its entity form. An offset face counts as offset (65) when it has a base face
// (qxbase); else it is answered by the kernel type of the surface its offset is based on.
BRAKKA_EXTERN_C void qxpsus(const tag_t* face, int* subtype);
