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
// surface, 66 foreign surface (qxfgsu).
BRAKKA_EXTERN_C void qxsusu(const tag_t* entity, int* surface, int* type, int* status);
namespace Kora::QX {
// The kernel surface of a host surface entity by the entity type of its surface record (16
// cylinder, 17 cone, 18 sphere, 19 surface of revolution, 20 extruded surface, 43 B-surface, the
// foreign surface record), with its kernel type (0 when none was made).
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

// Statuses of the foreign surfaces: the kernel could not make or resolve the surface, or could
// not place it.
constexpr int QXFG_ERR_NOT_MADE = 1024;
constexpr int QXFG_ERR_NOT_PLACED = 1025;
// Length of the key text of a foreign surface: "library/surface" padded with blanks.
constexpr int QXFG_KEY_TEXT_LENGTH = 134;

// A foreign surface as a host record of the evaluator holds it: its library and surface names
// (lengths up to 132) and its placement (orientation matrix by rows and origin in model units).
struct QX_foreign_surface_record_s {
  int library_length;
  char library[132];
  int surface_length;
  char surface[132];
  double matrix[9];
  double origin[3];
};

// The kernel foreign surface (type 4011) of a host foreign surface (subtype 66): the names of its
// record's text entries -101 (library) and -102 (surface), the key of its first foreign data
// (a fresh key when it has none), placed by the record's orientation and origin. Status 0, 1024
// when the kernel cannot make or resolve it, 1025 when it cannot be placed (no surface then).
BRAKKA_EXTERN_C void qxfgsu(const tag_t* entity, int* surface, int* type, int* status);
// The same from an evaluator record and the foreign data tag (0 for none), the surface also
// evaluated once at the middle of its box before it is placed.
BRAKKA_EXTERN_C void qxstfg(const QX_foreign_surface_record_s* record, const tag_t* data, int* surface, int* status);

// Re-surfacing: with mode 1 every face of the second body takes the kernel surface `entity`
// (same sense); otherwise the one face of the first body (a sheet) takes it where its vertices lie
// within the host's distance tolerance of it, a surface with tangent discontinuities accepted and
// its solids' display then made afresh. Status 0 or the kernel's failure code (after qxerr).
BRAKKA_EXTERN_C void qxresu(const tag_t* body, const tag_t* second, const int* entity, const int* mode, int* status);

// The host surface subtype of a solid face (16 cylinder, 17 cone, 18 sphere, 19 revolved, 20
// extruded, 22 plane, 23 blend, 43 B-surface, 65 offset, 66 foreign, 67 mesh; 0 for anything
// else), from its entity form. An offset face counts as offset (65) when it has a base face
// (qxbase); else it is answered by the kernel type of the surface its offset is based on.
BRAKKA_EXTERN_C void qxpsus(const tag_t* face, int* subtype);
