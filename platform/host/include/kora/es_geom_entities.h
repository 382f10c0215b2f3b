// Legacy geometry entities that keep their shape in record-manager records (surfaces, B-curves,
// splines through defining points, curves on surfaces, foreign surfaces) and the host routines the
// entity-store families call on them: stored surfaces, frames, curve limits, range values, disposal
// and status of entities, the transformable-geometry factory, B-curve validation and the registered
// surface loader.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

#include <memory>
#include <vector>

// Entity types of the record-based geometry entities.
constexpr int ES_TYPE_SP_CURVE = 7;
constexpr int ES_TYPE_SPLINE = 8;
constexpr int ES_TYPE_BCURVE = 9;
constexpr int ES_TYPE_CYLINDER = 16;
constexpr int ES_TYPE_CONE = 17;
constexpr int ES_TYPE_SPHERE = 18;
constexpr int ES_TYPE_SURF_OF_REV = 19;
constexpr int ES_TYPE_TABCYL = 20;
constexpr int ES_TYPE_RULED = 21;
constexpr int ES_TYPE_BND_PLANE = 22;
constexpr int ES_TYPE_BLEND = 23;
constexpr int ES_TYPE_SCULPT = 24;
constexpr int ES_TYPE_BSURF = 43;
constexpr int ES_TYPE_FOREIGN_SURFACE = 67;
constexpr int ES_TYPE_LEGACY_FACE = 71;

constexpr int ES_ERR_NO_TRANSFORMABLE_GEOMETRY = 660008;  // "Could not get the TransformableGeometry object for [%u]"

namespace Kora {

// The common base of the record-based surface classes.
class ES_geom_tr_surface : public RM_displayable_entity {
 public:
  ES_geom_tr_surface(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
};

// A B-curve keeps its header, knots and poles in records; the object itself holds the values of
// its fitting: algorithm version, least-squares uniform segments, the indices of constrained
// defining points, the curvature-derivative conditions and whether its degree changed.
class BCURVE : public RM_displayable_entity {
 public:
  BCURVE(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  int AskAlgorithmVersion() const { return algorithm_version; }
  void SetAlgorithmVersion(int version);
  bool AskLsUniformSegments() const { return ls_uniform_segments; }
  void SetLsUniformSegments(bool on);
  std::vector<int> AskConstrainedIndices() const;
  void SetConstrainedIndices(const std::vector<int>& indices);
  // Conditions i: the defining-point index, the derivative value and its kind.
  int AskCurvatureDerivativeCount() const { return cd_index.Length(); }
  void AskCurvatureDerivatives(std::vector<int>* indices, std::vector<double>* values, std::vector<int>* kinds) const;
  void SetCurvatureDerivatives(int count, const int* indices, const double* values, const int* kinds);
  bool AskChangedDegree() const { return changed_degree; }
  void SetChangedDegree(bool changed);

  int algorithm_version = 0;
  bool ls_uniform_segments = false;
  bool changed_degree = false;
  OM::IntVla constrained;
  OM::IntVla cd_index;
  OM::RealVla cd_value;
  OM::IntVla cd_kind;
  static OM::AttributeId algorithmAttId, lsAttId, changedAttId, constrainedAttId, cdIndexAttId, cdValueAttId,
      cdKindAttId;
};
extern OM::ClassIdentifier BCURVEClassId;

// Class identifiers by family (the full names are those given in the comments).
extern OM::ClassIdentifier ES_geom_tr_cylinderClassId;      // Kora::ES_geom_tr_cylinder, type 16
extern OM::ClassIdentifier ES_geom_tr_coneClassId;          // Kora::ES_geom_tr_cone, 17
extern OM::ClassIdentifier ES_geom_tr_sphereClassId;        // Kora::ES_geom_tr_sphere, 18
extern OM::ClassIdentifier ES_geom_tr_surf_of_revClassId;   // Kora::ES_geom_tr_surf_of_rev, 19
extern OM::ClassIdentifier ES_geom_tr_tabcylClassId;        // Kora::ES_geom_tr_tabcyl, 20
extern OM::ClassIdentifier ES_geom_tr_ruled_surfClassId;    // Kora::ES_geom_tr_ruled_surf, 21
extern OM::ClassIdentifier ES_geom_tr_bnd_planeClassId;     // Kora::ES_geom_tr_bnd_plane, 22
extern OM::ClassIdentifier ES_geom_tr_blend_surfClassId;    // Kora::ES_geom_tr_blend_surf, 23
extern OM::ClassIdentifier ES_geom_tr_sculpt_surfClassId;   // Kora::ES_geom_tr_sculpt_surf, 24
extern OM::ClassIdentifier ES_geom_tr_bez_surfClassId;      // Kora::ES_geom_tr_bez_surf, 43
extern OM::ClassIdentifier ES_geom_tr_b_spline_surfClassId; // Kora::ES_geom_tr_b_spline_surf, 43
extern OM::ClassIdentifier ES_base_foreign_surfaceClassId;  // Kora::ES_base_foreign_surface, 67 (any subtype)
extern OM::ClassIdentifier ES_geom_tr_spline_openClassId;   // Kora::ES_geom_tr_spline_open, 8 subtype 1
extern OM::ClassIdentifier ES_geom_tr_spline_closedClassId; // Kora::ES_geom_tr_spline_closed, 8 subtype 2
extern OM::ClassIdentifier ES_geom_tr_sp_curve_openClassId;   // Kora::ES_geom_tr_sp_curve_open, 7 subtype 1
extern OM::ClassIdentifier ES_geom_tr_sp_curve_closedClassId; // Kora::ES_geom_tr_sp_curve_closed, 7 subtype 2
extern OM::ClassIdentifier ES_geom_tr_sp_curve_perClassId;    // Kora::ES_geom_tr_sp_curve_per, 7 subtype 3

namespace Geometry {

// The geometry a tag stands for: the stored entity that holds its records and the placement of the
// tag's frame relative to it (the identity for a stored entity, the occurrence's transform for an
// occurrence).
class TransformableGeometry {
 public:
  explicit TransformableGeometry(tag_t tag);
  tag_t AskStoredEntity() const { return stored_; }
  bool IsTransformed() const { return occurrence_ != NULL_TAG; }
  void TransformPole(const double pole[4], double result[4]) const;
  void TransformPoint(const double point[3], double result[3]) const;

 private:
  tag_t stored_ = NULL_TAG;
  tag_t occurrence_ = NULL_TAG;
};

class Factory {
 public:
  // Null for the null tag, a dead tag or an object that is no record-manager entity.
  static std::shared_ptr<TransformableGeometry> GetTransformableGeometry(tag_t tag);
};

}  // namespace Geometry
}  // namespace Kora

// ---- Host routines of the entity-store families (arguments by address) ----------------------------------
// The stored surface of an entity: a legacy face's surface (kora/legacy_faces.h), else the entity itself.
void es7111(const tag_t* entity, tag_t* surface);
// The orientation frame of an entity (rows x, y, z): its matrix entity's, the identity without one.
void es0016(const tag_t* entity, double matrix[9]);
// Parameter limits of a curve entity: a record B-curve's knots k and n + 1 (1-based); a curve entity
// with an evaluator its evaluator limits; (0, 1) for anything else.
void es0330(const tag_t* curve, double limits[2]);
// Range values (u low, u high, v low, v high) of a surface entity: u from the limits of its first
// defining curve (tag 1 of record 61); v the entity's own range (record 56) when it keeps one, else
// (0, 2 pi) for cones, spheres and surfaces of revolution and (0, 1) otherwise.
void es7153(const tag_t* entity, double range[4]);
// Disposes of an entity the caller no longer keeps: deletes it now (RM_delete_entity).
void es0131(const tag_t* entity);
// Record-manager status of an entity: 0 no live entity, 1 alive, 2 asleep, 3 condemned.
constexpr int RM_STATUS_CONDEMNED = 3;
void rm510(const tag_t* entity, int* status);
// A double that holds an integer value, as that integer (rounded to nearest).
int ftisql(const double* value);
// The distinct values of `count` doubles in ascending order, into an SM array the caller frees.
void get_unique_reals(int count, const double* values, int* n_unique, double** unique);

// ---- B-curve validation ------------------------------------------------------------------------------
// 0 when the curve's records make a B-curve: order at least 2, at least order poles, n + order
// knots that never fall, finite values and positive weights; else the code of the first fault.
constexpr int BC_ERR_ORDER = 1;
constexpr int BC_ERR_POLE_COUNT = 2;
constexpr int BC_ERR_KNOT_COUNT = 3;
constexpr int BC_ERR_KNOTS_FALL = 4;
constexpr int BC_ERR_BAD_POLE = 5;
void BC_validate_bcurve_entity(tag_t curve, int* error_code);
const char* CRV_ERRORS_return_error_msg(int code);
// Forgets that the curve's degree was changed.
void BC_clear_spline_changed_degree(tag_t curve);

// ---- Registered surface loader -------------------------------------------------------------------------
// A load request: two names (each at most 132 characters) or an entity tag, the kind of request and
// its flags. The loader fills `fosurf` and answers 0 on success.
struct QF_AIMS_load_request_s {
  char name1[133] = {0};
  char name2[133] = {0};
  tag_t entity = NULL_TAG;
  int type = 0;
  int flags = 0;
};
struct fosurf_s {
  int values[16];
};
extern fosurf_s fosurf;
using QF_AIMS_surface_loader_t = int (*)(const QF_AIMS_load_request_s* request);
void QF_AIMS_register_surface_loader(QF_AIMS_surface_loader_t loader);  // null unregisters
bool QF_AIMS_is_load_registered();
// The registered loader's answer; 1 when none is registered.
int QF_AIMS_load_surface(const QF_AIMS_load_request_s* request);
