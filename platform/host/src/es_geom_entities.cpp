// Record-based legacy geometry entities: their classes and type mappings, the B-curve object's
// fitting values, and the host routines the entity-store families call on them.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/legacy_faces.h>
#include <kora/evc.h>
#include <kora/matrix_entities.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Kora {

// Registers the record-based legacy curve and surface classes, maps entity types and subtypes to
// them, and answers geometric questions about their entities. Registration and mapping run during
// static initialisation. The functions after that mostly take tags, step from an occurrence to its
// prototype where they need stored data, and read numbered records: the header gives pole count
// and order, from which the expected numbers of knots and poles follow. Evaluator curve entities
// keep their data elsewhere, so the range and validation functions branch between the two kinds.
OM::ClassIdentifier BCURVEClassId = 0, ES_geom_tr_cylinderClassId = 0, ES_geom_tr_coneClassId = 0,
                    ES_geom_tr_sphereClassId = 0, ES_geom_tr_surf_of_revClassId = 0, ES_geom_tr_tabcylClassId = 0,
                    ES_geom_tr_ruled_surfClassId = 0, ES_geom_tr_bnd_planeClassId = 0,
                    ES_geom_tr_blend_surfClassId = 0, ES_geom_tr_sculpt_surfClassId = 0,
                    ES_geom_tr_bez_surfClassId = 0, ES_geom_tr_b_spline_surfClassId = 0,
                    ES_base_foreign_surfaceClassId = 0, ES_geom_tr_spline_openClassId = 0,
                    ES_geom_tr_spline_closedClassId = 0, ES_geom_tr_sp_curve_openClassId = 0,
                    ES_geom_tr_sp_curve_closedClassId = 0, ES_geom_tr_sp_curve_perClassId = 0;
OM::AttributeId BCURVE::algorithmAttId, BCURVE::lsAttId, BCURVE::changedAttId, BCURVE::constrainedAttId,
    BCURVE::cdIndexAttId, BCURVE::cdValueAttId, BCURVE::cdKindAttId;

namespace {

// File-local, because the concrete surface classes name their superclass by string and need no id
// for it.
OM::ClassIdentifier g_surface_base = 0;

template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass,
                                   bool concrete) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = superclass;
  r.schema_module = "Kora::ES_geom";
  // A class that isn't concrete gets no create or size function, as for the common surface base,
  // which serves as a superclass alone.
  if (concrete) {
    r.create = OM::Object::CustomConstructObjectFunction<T>;
    r.size = OM::Object::SizeOfObjectFunction<T>;
  }
  return r;
}

// The last three rows are parallel arrays: entry i of cd_index, cd_value and cd_kind describes one
// curvature derivative. SetCurvatureDerivatives keeps their lengths equal.
const OM::AttributeDescriptor kBcurveAttributes[] = {
    {&BCURVEClassId, &BCURVE::algorithmAttId, "algorithm_version", nullptr, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&BCURVE::algorithm_version>},
    {&BCURVEClassId, &BCURVE::lsAttId, "ls_uniform_segments", nullptr, nullptr, 2, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&BCURVE::ls_uniform_segments>},
    {&BCURVEClassId, &BCURVE::changedAttId, "changed_degree", nullptr, nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&BCURVE::changed_degree>},
    {&BCURVEClassId, &BCURVE::constrainedAttId, "constrained", nullptr, nullptr, 4, OM_ATT_INT, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&BCURVE::constrained>},
    {&BCURVEClassId, &BCURVE::cdIndexAttId, "cd_index", nullptr, nullptr, 5, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&BCURVE::cd_index>},
    {&BCURVEClassId, &BCURVE::cdValueAttId, "cd_value", nullptr, nullptr, 6, OM_ATT_REAL, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&BCURVE::cd_value>},
    {&BCURVEClassId, &BCURVE::cdKindAttId, "cd_kind", nullptr, nullptr, 7, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&BCURVE::cd_kind>},
};

OM::ClassRegistration BcurveRegistration() {
  OM::ClassRegistration r = Registration<BCURVE>("Kora::BCURVE", &BCURVEClassId, "Kora::RM_displayable_entity", true);
  // Taken from the array itself, so a row added to kBcurveAttributes is counted without a change
  // here.
  r.attribute_count = static_cast<int>(sizeof kBcurveAttributes / sizeof kBcurveAttributes[0]);
  r.attributes = kBcurveAttributes;
  return r;
}

using Surface = ES_geom_tr_surface;
using Plain = RM_displayable_entity;
// Objects in one source file are initialised in the order they are declared, so this base is
// registered before the surfaces in g_r that name it as superclass. Keep it above them.
OM::ClassRegistrant g_surface_r(Registration<Surface>("Kora::ES_geom_tr_surface", &g_surface_base,
                                                      "Kora::RM_displayable_entity", false));
OM::ClassRegistrant g_bcurve_r(BcurveRegistration());
// The surfaces share one C++ type and the plain curves another; their registered name and class id
// tell them apart. A dynamic_cast can't distinguish a cylinder from a cone, so code that cares
// must compare classes.
OM::ClassRegistrant g_r[] = {
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_cylinder", &ES_geom_tr_cylinderClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(
        Registration<Surface>("Kora::ES_geom_tr_cone", &ES_geom_tr_coneClassId, "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_sphere", &ES_geom_tr_sphereClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_surf_of_rev", &ES_geom_tr_surf_of_revClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_tabcyl", &ES_geom_tr_tabcylClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_ruled_surf", &ES_geom_tr_ruled_surfClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_bnd_plane", &ES_geom_tr_bnd_planeClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_blend_surf", &ES_geom_tr_blend_surfClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_sculpt_surf", &ES_geom_tr_sculpt_surfClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_bez_surf", &ES_geom_tr_bez_surfClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_geom_tr_b_spline_surf", &ES_geom_tr_b_spline_surfClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Surface>("Kora::ES_base_foreign_surface", &ES_base_foreign_surfaceClassId,
                                              "Kora::ES_geom_tr_surface", true)),
    OM::ClassRegistrant(Registration<Plain>("Kora::ES_geom_tr_spline_open", &ES_geom_tr_spline_openClassId,
                                            "Kora::RM_displayable_entity", true)),
    OM::ClassRegistrant(Registration<Plain>("Kora::ES_geom_tr_spline_closed", &ES_geom_tr_spline_closedClassId,
                                            "Kora::RM_displayable_entity", true)),
    OM::ClassRegistrant(Registration<Plain>("Kora::ES_geom_tr_sp_curve_open", &ES_geom_tr_sp_curve_openClassId,
                                            "Kora::RM_displayable_entity", true)),
    OM::ClassRegistrant(Registration<Plain>("Kora::ES_geom_tr_sp_curve_closed", &ES_geom_tr_sp_curve_closedClassId,
                                            "Kora::RM_displayable_entity", true)),
    OM::ClassRegistrant(Registration<Plain>("Kora::ES_geom_tr_sp_curve_per", &ES_geom_tr_sp_curve_perClassId,
                                            "Kora::RM_displayable_entity", true)),
};

// Entity types of the classes. Types 8 and 9 subtype 0 stay the evaluator's curve entities
// (kora/curve_entities.h); the record splines take the subtypes of their closure and the record
// B-curve the other subtypes of type 9, so that each class still enters its part with its type.
const bool g_mapped = [] {
  RM_set_type_class_mapping(ES_TYPE_CYLINDER, 0, "Kora::ES_geom_tr_cylinder");
  RM_set_type_class_mapping(ES_TYPE_CONE, 0, "Kora::ES_geom_tr_cone");
  RM_set_type_class_mapping(ES_TYPE_SPHERE, 0, "Kora::ES_geom_tr_sphere");
  RM_set_type_class_mapping(ES_TYPE_SURF_OF_REV, 0, "Kora::ES_geom_tr_surf_of_rev");
  RM_set_type_class_mapping(ES_TYPE_TABCYL, 0, "Kora::ES_geom_tr_tabcyl");
  RM_set_type_class_mapping(ES_TYPE_RULED, 0, "Kora::ES_geom_tr_ruled_surf");
  RM_set_type_class_mapping(ES_TYPE_BND_PLANE, 0, "Kora::ES_geom_tr_bnd_plane");
  RM_set_type_class_mapping(ES_TYPE_BLEND, 0, "Kora::ES_geom_tr_blend_surf");
  RM_set_type_class_mapping(ES_TYPE_SCULPT, 0, "Kora::ES_geom_tr_sculpt_surf");
  // Subtype 0 of this type goes to the Bezier class, and the ambiguous mapping on the next line
  // names the B-spline class for the type as a whole.
  RM_set_type_class_mapping(ES_TYPE_BSURF, 0, "Kora::ES_geom_tr_bez_surf");
  RM_set_ambiguous_subtype_mapping(ES_TYPE_BSURF, "Kora::ES_geom_tr_b_spline_surf");
  RM_set_ambiguous_subtype_mapping(ES_TYPE_FOREIGN_SURFACE, "Kora::ES_base_foreign_surface");
  RM_set_ambiguous_subtype_mapping(ES_TYPE_BCURVE, "Kora::BCURVE");
  // The subtype carries the closure: 1 is open, 2 is closed, and 3, used by the surface curves
  // below, is periodic.
  RM_set_type_class_mapping(ES_TYPE_SPLINE, 1, "Kora::ES_geom_tr_spline_open");
  RM_set_type_class_mapping(ES_TYPE_SPLINE, 2, "Kora::ES_geom_tr_spline_closed");
  RM_set_type_class_mapping(ES_TYPE_SP_CURVE, 1, "Kora::ES_geom_tr_sp_curve_open");
  RM_set_type_class_mapping(ES_TYPE_SP_CURVE, 2, "Kora::ES_geom_tr_sp_curve_closed");
  RM_set_type_class_mapping(ES_TYPE_SP_CURVE, 3, "Kora::ES_geom_tr_sp_curve_per");
  return true;
}();

// Sets the array length first and then fills it by index, so the attribute ends up with exactly
// the given values; an empty vector leaves length 0.
void SetInts(OM::Object* object, const OM::AttributeId& attribute, const std::vector<int>& values) {
  OM_vset_array_length(object, attribute, static_cast<int>(values.size()), 0);
  for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(object, attribute, static_cast<int>(i), values[i]);
}

std::vector<int> Ints(const OM::IntVla& vla) { return std::vector<int>(vla.Data(), vla.Data() + vla.Length()); }

}  // namespace

// This setter and the ones below write through the attribute id and the OM calls instead of
// assigning the member directly.
void BCURVE::SetAlgorithmVersion(int version) { OM_set_int(this, algorithmAttId, version); }
void BCURVE::SetLsUniformSegments(bool on) { OM_set_logical(this, lsAttId, on); }
void BCURVE::SetChangedDegree(bool changed) { OM_set_logical(this, changedAttId, changed); }
std::vector<int> BCURVE::AskConstrainedIndices() const { return Ints(constrained); }
void BCURVE::SetConstrainedIndices(const std::vector<int>& indices) { SetInts(this, constrainedAttId, indices); }

void BCURVE::AskCurvatureDerivatives(std::vector<int>* indices, std::vector<double>* values,
                                     std::vector<int>* kinds) const {
  *indices = Ints(cd_index);
  values->assign(cd_value.Data(), cd_value.Data() + cd_value.Length());
  *kinds = Ints(cd_kind);
}

// The three inputs must each hold count entries. A negative count is treated as 0, which empties
// the three arrays and reads none of the pointers.
void BCURVE::SetCurvatureDerivatives(int count, const int* indices, const double* values, const int* kinds) {
  const int n = std::max(0, count);
  SetInts(this, cdIndexAttId, std::vector<int>(indices, indices + n));
  OM_vset_array_length(this, cdValueAttId, n, 0);
  for (int i = 0; i < n; ++i) OM_set_real_elem(this, cdValueAttId, i, values[i]);
  SetInts(this, cdKindAttId, std::vector<int>(kinds, kinds + n));
}

namespace Geometry {

// Splits a tag into the entity that stores the geometry and, for an occurrence, the tag whose
// transform applies. For a plain entity occurrence_ stays null, and the transform methods take
// that as a straight copy.
TransformableGeometry::TransformableGeometry(tag_t tag) {
  if (OCC_is_occurrence(tag)) {
    occurrence_ = tag;
    stored_ = ES__find_prototype_of_occ(tag);
  } else {
    stored_ = tag;
  }
}

// A pole has four values, the last being its weight in homogeneous form, so it needs the
// homogeneous transform and not the one for points. The two calls also order their arguments
// differently: here the pole comes before the occurrence.
void TransformableGeometry::TransformPole(const double pole[4], double result[4]) const {
  if (occurrence_ == NULL_TAG) {
    std::copy(pole, pole + 4, result);
  } else {
    OCC_transform_homogen_pt(pole, occurrence_, result);
  }
}

void TransformableGeometry::TransformPoint(const double point[3], double result[3]) const {
  if (occurrence_ == NULL_TAG) {
    std::copy(point, point + 3, result);
  } else {
    OCC_transform_point(occurrence_, point, result);
  }
}

// Null for a null tag, a tag without an object, or one whose prototype is no entity, so callers
// must test the result. The prototype is what gets tested, because that is where an occurrence's
// geometry is stored.
std::shared_ptr<TransformableGeometry> Factory::GetTransformableGeometry(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return nullptr;
  if (!RM_is_entity(ES__find_prototype_of_occ(tag))) return nullptr;
  return std::make_shared<TransformableGeometry>(tag);
}

}  // namespace Geometry
}  // namespace Kora

namespace {

// Record keys passed by address to the rm calls. The header holds pole count and then order, the
// knots one real per element, and the poles four reals per element.
constexpr int kTagRecord61 = 0x107a1;
constexpr int kRangeRecord56 = 0xc080700;
constexpr int kBcurveHeader = 0x33560;
constexpr int kKnots = 0xc043580;
constexpr int kPoles = 0xc1035c0;

bool IsRecordBcurve(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::BCURVE>(tag, Kora::BCURVEClassId) != nullptr;
}

}  // namespace

void es7111(const tag_t* entity, tag_t* surface) {
  *surface = LFACE_is_face(*entity) ? LFACE_ask_surface(*entity) : *entity;
}

// Fills the matrix in either case: an entity with no matrix, or whose matrix tag is no matrix
// entity, gets the identity.
void es0016(const tag_t* entity, double matrix[9]) {
  static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t m = RM_ask_entity_matrix(*entity);
  if (m != NULL_TAG && ES_is_matrix(m)) {
    ES_ask_mtx3_of_matrix(m, matrix);
  } else {
    std::copy(kIdentity, kIdentity + 9, matrix);
  }
}

void es0330(const tag_t* curve, double limits[2]) {
  // Set first, so that a null tag, another kind of entity, or a curve with missing records leaves
  // by the early returns with the range 0 to 1.
  limits[0] = 0.0;
  limits[1] = 1.0;
  if (*curve == NULL_TAG) return;
  const tag_t stored = ES__find_prototype_of_occ(*curve);
  if (IsRecordBcurve(stored)) {
    int header[3] = {0, 0, 0};
    if (rm503(&stored, &kBcurveHeader) < 1) return;
    const int one = 1;
    rm402(&stored, &kBcurveHeader, &one, &one, header);
    const int n = header[0], k = header[1];
    // Both reads below stay inside the knots once there are at least n + k of them, since k and n
    // + 1 are then valid positions.
    if (n < 1 || k < 1 || rm503(&stored, &kKnots) < n + k) return;
    // The valid range of a B-curve runs from knot k to knot n + 1, counting from 1. With order 4
    // and 6 poles there are 10 knots, and positions 4 and 7 are read; for knots 0 0 0 0 1 2 3 3 3
    // 3 that gives 0 to 3.
    const int low = k, high = n + 1;
    rm403(&stored, &kKnots, &low, &one, &limits[0]);
    rm403(&stored, &kKnots, &high, &one, &limits[1]);
  } else if (CURVE_is_curve(stored)) {
    em20b(&stored, limits);
  }
}

// Fills four values: the u range in the first two and the v range in the last two. The u range is
// that of the surface's stored curve; without one the curve tag stays null and es0330 answers 0 to
// 1.
void es7153(const tag_t* entity, double range[4]) {
  tag_t curve = NULL_TAG;
  const int one = 1;
  if (rm503(entity, &kTagRecord61) >= 1) rm404(entity, &kTagRecord61, &one, &one, &curve);
  es0330(&curve, range);
  const int type = RM_ask_entity_type(*entity);
  // Turned surfaces take v as an angle over a full turn, 0 to 2 pi; the others default to 0 to 1.
  const bool turned = type == ES_TYPE_CONE || type == ES_TYPE_SPHERE || type == ES_TYPE_SURF_OF_REV;
  range[2] = 0.0;
  range[3] = turned ? 2.0 * std::numbers::pi : 1.0;
  // A surface that keeps its own range of values (record 56: angles of a turned surface, lengths
  // of an extruded one) answers it for v.
  if (rm503(entity, &kRangeRecord56) == 1) rm403(entity, &kRangeRecord56, &one, &one, range + 2);
}

void es0131(const tag_t* entity) {
  // A null tag or one whose object is already gone is passed over, so a repeated delete does
  // nothing.
  if (*entity != NULL_TAG && TAG_ask_pointer_of_tag(*entity) != nullptr) RM_delete_entity(*entity);
}

void rm510(const tag_t* entity, int* status) {
  *status = 0;
  if (*entity == NULL_TAG || TAG_ask_pointer_of_tag(*entity) == nullptr || !RM_is_entity(*entity)) return;
  // Tested before the sleep state, so an entity that is both condemned and asleep answers as
  // condemned. Status 0 is left for tags that lead to no entity, 1 means awake and 2 asleep.
  if (RM_is_condemned(*entity)) {
    *status = RM_STATUS_CONDEMNED;
  } else if (RM_ask_sleep_state(*entity)) {
    *status = 2;
  } else {
    *status = 1;
  }
}

// Rounds to the nearest integer with halves going away from zero: 2.5 gives 3 and -2.5 gives -3. A
// plain cast would cut both to 2 and -2.
int ftisql(const double* value) { return static_cast<int>(std::lround(*value)); }

// Returns the distinct values in ascending order, in an array from SM_alloc that the caller owns;
// at least one element is allocated even when there are no values. Equality is exact, so 0.1 and
// 0.1000001 both stay. The input must hold no NaN, which would break the ordering std::sort needs.
void get_unique_reals(int count, const double* values, int* n_unique, double** unique) {
  std::vector<double> sorted(values, values + std::max(0, count));
  // std::unique drops equal neighbours alone, so the values must be sorted first: 3 1 3 becomes 1
  // 3 3 and then 1 3.
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  *n_unique = static_cast<int>(sorted.size());
  *unique = static_cast<double*>(SM_alloc(std::max<size_t>(1, sorted.size()) * sizeof(double)));
  if (!sorted.empty()) std::memcpy(*unique, sorted.data(), sorted.size() * sizeof(double));
}

namespace {

// The checks of a B-curve entity over the curve entity's own record.
// BC_ERR_KNOTS_FALL unless the knots are finite and non-decreasing.
int CheckKnots(const double* knots, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return BC_ERR_KNOTS_FALL;
  }
  return 0;
}

// BC_ERR_BAD_POLE unless every homogeneous pole is finite with a positive weight.
int CheckPoles(const double* poles, int count) {
  for (int i = 0; i < count; ++i) {
    const double* p = &poles[4 * static_cast<size_t>(i)];
    // Written as a negated comparison so that a NaN weight fails too, since comparing NaN with 0
    // is false. An infinite weight passes this test and is caught by isfinite.
    if (!(p[3] > 0.0) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !std::isfinite(p[3])) {
      return BC_ERR_BAD_POLE;
    }
  }
  return 0;
}

// The sizes are checked before the contents, because CheckPoles reads four reals per pole and
// relies on the count being right. Order 4 with 6 poles needs 24 pole values and 10 knots. The
// first failed check decides the code.
int ValidateCurveRecord(const CURVE_bcurve_s& b) {
  if (b.order < 2) return BC_ERR_ORDER;
  if (b.n_poles < b.order || static_cast<int>(b.poles.size()) != 4 * b.n_poles) return BC_ERR_POLE_COUNT;
  if (static_cast<int>(b.knots.size()) != b.n_poles + b.order) return BC_ERR_KNOT_COUNT;
  if (const int code = CheckKnots(b.knots.data(), b.knots.size()); code != 0) return code;
  return CheckPoles(b.poles.data(), b.n_poles);
}

}  // namespace

// Answers 0 for a valid curve or the code of the first failed check, in the same order for both
// storage forms: order, pole count, knot count, knots, poles. An evaluator curve that is neither a
// B-curve nor a spline gets BC_ERR_ORDER.
void BC_validate_bcurve_entity(tag_t curve, int* error_code) {
  *error_code = 0;
  const tag_t c = ES__find_prototype_of_occ(curve);
  if (CURVE_is_curve(c)) {
    const Kora::CurveEntity& entity = CURVE_ask_entity(c);
    *error_code = entity.askEntityType() == CURVE_TYPE_BCURVE || entity.askEntityType() == CURVE_TYPE_SPLINE
                      ? ValidateCurveRecord(entity.bcurve)
                      : BC_ERR_ORDER;
    return;
  }
  int header[3] = {0, 0, 0};
  const int one = 1;
  // An entity without this record keeps a header of zeros and therefore ends at the order check
  // just below.
  if (rm503(&c, &kBcurveHeader) >= 1) rm402(&c, &kBcurveHeader, &one, &one, header);
  const int n = header[0], k = header[1];
  if (k < 2) {
    *error_code = BC_ERR_ORDER;
    return;
  }
  if (n < k || rm503(&c, &kPoles) != n) {
    *error_code = BC_ERR_POLE_COUNT;
    return;
  }
  const int nk = n + k;
  // An exact match is required here, while es0330 accepts extra knots.
  if (rm503(&c, &kKnots) != nk) {
    *error_code = BC_ERR_KNOT_COUNT;
    return;
  }
  std::vector<double> knots(static_cast<size_t>(nk));
  rm403(&c, &kKnots, &one, &nk, knots.data());
  if ((*error_code = CheckKnots(knots.data(), knots.size())) != 0) return;
  // The record counts one element per pole and each takes four reals, so n elements fill 4 * n
  // values.
  std::vector<double> poles(static_cast<size_t>(4 * n));
  rm403(&c, &kPoles, &one, &n, poles.data());
  *error_code = CheckPoles(poles.data(), n);
}

// The texts are string literals, so the caller must not free them. Codes outside the listed ones
// get a general text and not a null pointer.
const char* CRV_ERRORS_return_error_msg(int code) {
  switch (code) {
    case 0: return "No error";
    case BC_ERR_ORDER: return "Order of the curve is less than 2";
    case BC_ERR_POLE_COUNT: return "Fewer poles than the order of the curve";
    case BC_ERR_KNOT_COUNT: return "Number of knots is not poles plus order";
    case BC_ERR_KNOTS_FALL: return "Knot vector is not non-decreasing";
    case BC_ERR_BAD_POLE: return "Pole not finite or weight not positive";
    default: return "Unknown curve error";
  }
}

void BC_clear_spline_changed_degree(tag_t curve) {
  if (auto* b = Kora::OM::TagToTypedPointer<Kora::BCURVE>(curve, Kora::BCURVEClassId)) {
    // Writes just when the flag is set, so clearing twice causes no second change to the object. A
    // tag of another class is left alone.
    if (b->AskChangedDegree()) b->SetChangedDegree(false);
  }
}

fosurf_s fosurf = {};

namespace {
QF_AIMS_surface_loader_t g_loader = nullptr;
}  // namespace

// There is one slot: a later registration replaces the earlier loader, and a null pointer removes
// it.
void QF_AIMS_register_surface_loader(QF_AIMS_surface_loader_t loader) { g_loader = loader; }
bool QF_AIMS_is_load_registered() { return g_loader != nullptr; }
// Returns the loader's own result, or 1 without looking at the request when no loader is
// registered.
int QF_AIMS_load_surface(const QF_AIMS_load_request_s* request) { return g_loader ? g_loader(request) : 1; }
