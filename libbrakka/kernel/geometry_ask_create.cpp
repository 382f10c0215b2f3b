// The geometry family: kernel points, curves and surfaces asked through their standard forms into
// the work part's model units (placed for an occurrence) and created from model units, B-curves
// and B-surfaces with the knot rules of both sides, repaired B-curves and B-surfaces, legacy
// conics, and periodic parameters of faces.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <kernel/occurrences.h>
#include <kora/bcev_repair.h>
#include <kora/conic.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/hgeom_params.h>
#include <kora/legacy_commons.h>
#include <kora/modl_psm.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>
#include <kora/sm.h>
#include <kora/vec3.h>
#include <qx_geometry.h>
#include <qx_legacy_geometry.h>
#include <qx_queries.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Kora::QX::CheckKernel;

// Tolerances of the knot rules: the curve rule merges knots at most 1e-10 apart, the surface rule
// opens a new knot only above 1e-11.
constexpr double kCurveKnotMerge = 1e-10;
constexpr double kSurfaceKnotStep = 1e-11;

QW_VECTOR_s Vec(const double v[3]) { return QW_VECTOR_s{{v[0], v[1], v[2]}}; }

// A standard-form frame from a host location (times the factor) and two directions.
QW_AXIS2_sf_s Frame(const double location[3], const double axis[3], const double reference[3], double s) {
  QW_AXIS2_sf_s f{};
  for (int k = 0; k < 3; ++k) {
    // Only the location is a length, so only it takes the factor; the axis and reference direction
    // carry no unit and go through as given.
    f.location.coord[k] = location[k] * s;
    f.axis.coord[k] = axis[k];
    f.ref_direction.coord[k] = reference[k];
  }
  return f;
}

// Where an ask's results land: the placement matrix of the host tag.
struct Placement {
  // Row-major 4x4: rows 0 to 2 hold the rotation with the translation in m[3], m[7] and m[11], and
  // m[15] holds the model-to-kernel unit factor. Dividing by m[15] is what turns kernel lengths
  // into the work part's units.
  double m[16];
  explicit Placement(tag_t tag) { QX_ask_placement_matrix(tag, m); }
  void Point(const QW_VECTOR_s& p, double out[3]) const {
    const double in[3] = {p.coord[0], p.coord[1], p.coord[2]};
    transform_point_homogeneous(m, in, out);
  }
  void Direction(const QW_VECTOR_s& d, double out[3]) const {
    // Uses the 3x3 part alone, without translation or the division by m[15], so a direction is
    // turned but not rescaled by the unit factor.
    for (int r = 0; r < 3; ++r) out[r] = m[4 * r] * d.coord[0] + m[4 * r + 1] * d.coord[1] + m[4 * r + 2] * d.coord[2];
  }
  // Radii and distances need only the unit division: with a millimetre work part m[15] is 0.001,
  // so a kernel radius of 0.05 becomes 50.
  double Length(double kernel_length) const { return kernel_length / m[15]; }
  void Frame(const QW_AXIS2_sf_s& f, double location[3], double axis[3], double reference[3]) const {
    Point(f.location, location);
    Direction(f.axis, axis);
    Direction(f.ref_direction, reference);
  }
};

// Kernel memory of a standard form, freed with the scope.
struct KernelMemory {
  // Holds the arrays of one ask; null entries are allowed and skipped on release. The object owns
  // the blocks, so it must not be copied, and nothing may keep a pointer into them past its scope.
  std::vector<void*> blocks;
  ~KernelMemory() {
    for (void* b : blocks) {
      if (b) QW_MEMORY_free(b);
    }
  }
};

// A request for no values still allocates one double, so SM_alloc is not asked for zero bytes
// here. The array passes to whoever receives the pointer, which has to release it.
double* HostArray(size_t n) { return static_cast<double*>(SM_alloc((n == 0 ? 1 : n) * sizeof(double))); }

// Distinct knots and multiplicities of an expanded vector under a rule.
void Compress(const double* knots, int count, bool curve_rule, std::vector<double>& distinct, std::vector<int>& mults) {
  for (int i = 0; i < count; ++i) {
    // Each knot is compared with the first knot of the current run, not with its direct
    // predecessor, so small steps cannot add up unnoticed. Under the curve rule 0, 0.8e-10,
    // 1.6e-10 gives two knots: the second joins 0, the third is 1.6e-10 away from 0 and opens a
    // new run.
    const double k = knots[i];
    // The rules differ in two ways. A gap of 5e-11 is merged for curves but opens a new knot for
    // surfaces. A knot below the previous one, such as 0.4 after 0.5, counts as the same knot for
    // surfaces because the difference is signed, while the curve rule takes the absolute value and
    // opens a new one.
    const bool same = !distinct.empty() && (curve_rule ? std::fabs(k - distinct.back()) <= kCurveKnotMerge
                                                       : !(k - distinct.back() > kSurfaceKnotStep));
    if (same) {
      ++mults.back();
    } else {
      distinct.push_back(k);
      mults.push_back(1);
    }
  }
}

// Expanded knots as an SM array.
double* Expand(int n_knots, const int* mults, const double* knots, int* count) {
  // The multiplicities are summed first to size the array exactly: multiplicities 4, 1, 4 give 9
  // expanded knots. This undoes what Compress does, except that merged knots come back with the
  // value of their run's first knot.
  int total = 0;
  for (int i = 0; i < n_knots; ++i) total += mults[i];
  double* out = HostArray(static_cast<size_t>(total));
  int at = 0;
  for (int i = 0; i < n_knots; ++i) {
    for (int m = 0; m < mults[i]; ++m) out[at++] = knots[i];
  }
  *count = total;
  return out;
}

// A kernel vertex of `dim` values as a host pole (x, y, z, w).
void HostPole(const double* v, int dim, bool rational, double pole[4]) {
  pole[0] = v[0];
  pole[1] = v[1];
  // Defaults for the values a shorter vertex lacks: a planar pole lies at z = 0 and a pole without
  // a weight gets weight 1.
  pole[2] = 0.0;
  pole[3] = 1.0;
  if (dim == 4) {
    pole[2] = v[2];
    pole[3] = v[3];
  } else if (dim == 3) {
    // Three values are ambiguous: in a rational curve the third is the weight of a 2D pole,
    // otherwise it is z. That is why the flag is needed besides the dimension.
    if (rational) {
      pole[3] = v[2];
    } else {
      pole[2] = v[2];
    }
  }
}

// The standard form of a B-curve as host data (order, poles, expanded knots).
void AskBcurve(const QW_BCURVE_sf_s& sf, int* order, int* n_poles, double** knots, double** poles, int* rational) {
  const bool is_rational = sf.is_rational == QW_LOGICAL_true;
  // The poles are copied as the kernel holds them, with x, y, z still multiplied by the weight and
  // in kernel units; placing them is left to the caller. Both arrays handed out come from
  // HostArray and belong to the caller.
  double* p = HostArray(4 * static_cast<size_t>(sf.n_vertices));
  for (int i = 0; i < sf.n_vertices; ++i) {
    HostPole(sf.vertex + static_cast<size_t>(i) * sf.vertex_dim, sf.vertex_dim, is_rational, p + 4 * i);
  }
  int count = 0;
  *knots = Expand(sf.n_knots, sf.knot_mult, sf.knot, &count);
  *poles = p;
  *order = sf.degree + 1;
  *n_poles = sf.n_vertices;
  *rational = is_rational ? 1 : 0;
}

// Shared by the 3D and 2D creates. The poles come as four values each, x, y, z already multiplied
// by the weight, and the knots expanded; neither array is changed. The answer is the kernel curve,
// or 0 if the create call sets none.
int MakeBcurve(int order, int n_poles, int rational, int periodic, const double* knots, const double* poles, bool two_d,
               double scale) {
  QW_BCURVE_sf_s sf;
  sf.degree = order - 1;
  sf.form = QW_BCURVE_form_unset_c;
  sf.knot_type = QW_knot_smooth_c;
  sf.self_intersecting = QW_self_int_unset_c;
  // One flag sets both properties, so a curve made here is never marked closed without also being
  // marked periodic.
  sf.is_periodic = sf.is_closed = periodic ? QW_LOGICAL_true : QW_LOGICAL_false;
  std::vector<double> distinct;
  std::vector<int> mults;
  // An expanded knot vector has order + n_poles entries, so the caller's array must be that long:
  // order 4 with 6 poles reads 10 knots.
  Compress(knots, order + n_poles, true, distinct, mults);
  sf.n_knots = static_cast<int>(distinct.size());
  sf.knot = distinct.data();
  sf.knot_mult = mults.data();
  bool weighted = false;
  // A single weight that is not exactly 1 gives every vertex a weight value, since all vertices
  // share one dimension.
  for (int i = 0; i < n_poles; ++i) weighted = weighted || poles[4 * i + 3] != 1.0;
  const int dim = two_d ? (weighted ? 3 : 2) : (weighted ? 4 : 3);
  std::vector<double> vertices;
  vertices.reserve(static_cast<size_t>(n_poles) * dim);
  for (int i = 0; i < n_poles; ++i) {
    const double* p = poles + 4 * i;
    // Scaling the weighted coordinates and leaving the weight alone scales the point itself: pole
    // (20, 0, 0, 2) stands for x = 10, and with factor 0.001 it becomes (0.02, 0, 0, 2), which is
    // x = 0.01.
    vertices.push_back(p[0] * scale);
    vertices.push_back(p[1] * scale);
    if (!two_d) vertices.push_back(p[2] * scale);
    if (weighted) vertices.push_back(p[3]);
  }
  sf.n_vertices = n_poles;
  sf.vertex_dim = dim;
  // The standard form points into the local vectors, so they have to stay alive and unresized
  // until the create call below has returned.
  sf.vertex = vertices.data();
  sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
  int curve = 0;
  if (two_d) {
    QW_BCURVE_create_2d(&sf, &curve);
  } else {
    QW_BCURVE_create(&sf, &curve);
  }
  return curve;
}

// The states of a repair list of one kind.
bool HasState(const BCEV_state_list_s* states, int kind) {
  // Callers may pass no state list; that counts as the state not being present.
  if (!states) return false;
  for (const BCEV_state_s& s : states->states) {
    if (s.kind == kind) return true;
  }
  return false;
}

// Lets a unique_ptr release the repair curve through its own free routine on every early return.
struct BcevCurveDeleter {
  void operator()(BCEV_bcurve_uw_s* c) const { BCEV_free_bcurve_uw(c); }
};
// The same for repaired surface data, which is released by ev4350.
struct BsrfDeleter {
  void operator()(BSRF_data_s* d) const { ev4350(d); }
};

// Deletes a kernel entity quietly.
void DeleteQuietly(int entity) {
  // 0 means no entity was made, so cleanup code can call this without testing first. The kernel
  // error handler is disabled just for this scope, and the deletion's own status is not looked at.
  if (entity == 0) return;
  Kora::System::Gemkor::DisableErrorHandler quiet;
  QW_ENTITY_delete(1, &entity);
}

// One parameter brought into a periodic direction's range.
void Fold(double& parameter, double low, double high, double period) {
  // The parameter is replaced only if h0063 reports a change, so a value it leaves alone keeps its
  // exact bits.
  double result = parameter;
  int changed = 0;
  h0063(&parameter, &low, &high, &period, &result, &changed);
  if (changed) parameter = result;
}

}  // namespace

// Model units to kernel metres: 0.001 for a millimetre part, 0.0254 for anything else. It follows
// the work part at the moment of the call, so values asked under one work part must not be fed to
// a create under another with different units.
double QX_ask_unit_factor() { return PART_ask_units(CONTEXT_ask_work_part()) == PART_UNITS_MM ? 0.001 : 0.0254; }

// Fills the matrix that takes kernel coordinates to work part coordinates, for use with
// transform_point_homogeneous. The unit conversion sits wholly in matrix[15], which the ask
// functions also use for radii.
void QX_ask_placement_matrix(tag_t tag, double matrix[16]) {
  const double s = QX_ask_unit_factor();
  if (tag == NULL_TAG || !Kora::QX::IsOccurrence(tag)) {
    // No tag, or a tag that is not an occurrence, means no placement: indices 0, 5, 10 and 15 form
    // the diagonal of an identity matrix, then the last one is replaced by the unit factor.
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0 : 0.0;
    matrix[15] = s;
    return;
  }
  OCC_ask_transform_of_occurrence(tag, matrix);
  // The translation is in model units, but the whole row sum is later divided by matrix[15], so it
  // has to be scaled to match. With s = 0.001 and an original matrix[15] of 1, a translation of
  // 100 becomes 0.1; a kernel x of 0.05 then gives (0.05 + 0.1) / 0.001 = 150, that is 50 mm moved
  // by 100 mm.
  const double r = s / matrix[15];
  matrix[3] *= r;
  matrix[7] *= r;
  matrix[11] *= r;
  matrix[15] = s;
}

void transform_point_homogeneous(const double m[16], const double p[3], double result[3]) {
  double d = m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15];
  // Keeps the divisor at least 1e-19 away from zero while preserving its sign; larger negative
  // values pass through unchanged.
  if (d < 1e-19) {
    if (d >= 0.0) {
      d = 1e-19;
    } else if (d > -1e-19) {
      d = -1e-19;
    }
  }
  // The result is built in a local array first, so p and result may be the same array.
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = (m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3]) / d;
  for (int r = 0; r < 3; ++r) result[r] = out[r];
}

void QX_point_ask(int point, tag_t tag, double position[3]) {
  QW_VECTOR_s p{};
  CheckKernel(QW_POINT_ask(point, &p));
  Placement(tag).Point(p, position);
}

void QX_point_create(tag_t tag, const double position[3], int* point) {
  double s = QX_ask_unit_factor();
  // Without a tag the work part's factor applies; with one, the second scale factor reported for
  // that tag replaces it, so the position must then be in the units that belong to the tag.
  if (tag != NULL_TAG) {
    double factors[2];
    PART_ask_qg_scale_factors(tag, factors);
    s = factors[1];
  }
  const QW_VECTOR_s p{{position[0] * s, position[1] * s, position[2] * s}};
  QW_POINT_create(&p, point);
}

void QX_line_ask(int line, tag_t tag, double point[3], double direction[3]) {
  QW_LINE_sf_s sf{};
  CheckKernel(QW_LINE_ask(line, &sf));
  const Placement m(tag);
  m.Point(sf.location, point);
  m.Direction(sf.direction, direction);
}

void QX_line_create(const double point[3], const double direction[3], int* line) {
  const double s = QX_ask_unit_factor();
  QW_LINE_sf_s sf{};
  for (int k = 0; k < 3; ++k) {
    // The base point is a length and is scaled; the direction is handed over exactly as the caller
    // gave it, without being normalised here.
    sf.location.coord[k] = point[k] * s;
    sf.direction.coord[k] = direction[k];
  }
  QW_LINE_create(&sf, line);
}

// Makes the line that carries a segment: it starts at the segment's start and runs towards its
// end. The line has no ends of its own, so the length is returned for the caller to bound it.
void QX_line_segment_create(const double start[3], const double end[3], int* line, double* length) {
  const double s = QX_ask_unit_factor();
  const double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  // Both start at zero so that they hold defined values whatever VEC3_unitize writes.
  double magnitude = 0.0, unit[3] = {0, 0, 0};
  VEC3_unitize(d, 0.0, &magnitude, unit);
  QW_LINE_sf_s sf{};
  for (int k = 0; k < 3; ++k) {
    sf.location.coord[k] = start[k] * s;
    sf.direction.coord[k] = unit[k];
  }
  // The length goes out in kernel units, unlike the lengths of the ask functions: a segment of 30
  // mm answers 0.03, which matches the scaled line parameters.
  QW_LINE_create(&sf, line);
  *length = magnitude * s;
}

void QX_place_segment_points(const double start[3], const double end[3], tag_t tag, double out_start[3],
                             double out_end[3]) {
  double m[16];
  // The matrix is fetched once for both points. The inputs must be kernel coordinates, since
  // dividing by m[15] converts them to model units.
  QX_ask_placement_matrix(tag, m);
  transform_point_homogeneous(m, start, out_start);
  transform_point_homogeneous(m, end, out_end);
}

void QX_circle_ask(int circle, tag_t tag, double centre[3], double axis[3], double reference[3], double* radius) {
  QW_CIRCLE_sf_s sf{};
  CheckKernel(QW_CIRCLE_ask(circle, &sf));
  const Placement m(tag);
  m.Frame(sf.basis_set, centre, axis, reference);
  *radius = m.Length(sf.radius);
}

void QX_circle_create(const double centre[3], const double axis[3], const double reference[3], double radius,
                      int* circle) {
  // The factor is asked once and applied to both centre and radius; they must be scaled alike or
  // the circle would change shape relative to its position.
  const double s = QX_ask_unit_factor();
  QW_CIRCLE_sf_s sf{Frame(centre, axis, reference, s), radius * s};
  QW_CIRCLE_create(&sf, circle);
}

void QX_ellipse_ask(int ellipse, tag_t tag, double centre[3], double axis[3], double reference[3], double* major_radius,
                    double* minor_radius) {
  QW_ELLIPSE_sf_s sf{};
  CheckKernel(QW_ELLIPSE_ask(ellipse, &sf));
  const Placement m(tag);
  m.Frame(sf.basis_set, centre, axis, reference);
  *major_radius = m.Length(sf.R1);
  *minor_radius = m.Length(sf.R2);
}

void QX_ellipse_create(const double centre[3], const double axis[3], const double reference[3], double major_radius,
                       double minor_radius, int* ellipse) {
  const double s = QX_ask_unit_factor();
  QW_ELLIPSE_sf_s sf{Frame(centre, axis, reference, s), major_radius * s, minor_radius * s};
  QW_ELLIPSE_create(&sf, ellipse);
}

// Works in three steps: es0600 builds a temporary conic entity, qxcvex converts it into a kernel
// curve, and the entity is deleted on leaving. The answer is 0 on success or the status of the
// step that failed, and the curve output stays 0 on failure.
int QX_conic_create(int type, const double centre[3], tag_t matrix, double angle, const double limits[2], double k1,
                    double k2, int* curve) {
  *curve = 0;
  const double sine = std::sin(angle), cosine = std::cos(angle);
  double converted[2] = {limits[0], limits[1]};
  if (type == CONIC_TYPE_HYPERBOLA) {
    // Hyperbola limits arrive as angles and are stored as k2 times the tangent: with k2 = 2, a
    // limit of pi/4 becomes 2. The other conic types keep their limits.
    for (double& l : converted) l = k2 * std::tan(l);
  }
  CONIC_data_s record;
  record.matrix = matrix;
  record.type = type;
  record.angle = angle;
  // The record takes the limits as the caller gave them, not the converted ones; the converted
  // pair goes into the entity data and the entity parameters below.
  record.limits[0] = limits[0];
  record.limits[1] = limits[1];
  for (int k = 0; k < 3; ++k) record.centre[k] = centre[k];
  record.k1 = k1;
  record.k2 = k2;
  double start[3], end[3];
  CONIC_ask_endpoints(&record, start, end);
  // The order is fixed by position: two converted limits, centre z, start x and y, end x and y,
  // centre x and y, k1, k2, sine, cosine. Centre z comes early and apart from x and y because the
  // ends share that plane height.
  const double data[13] = {converted[0], converted[1], centre[2], start[0], start[1], end[0], end[1],
                           centre[0],    centre[1],    k1,        k2,       sine,     cosine};
  tag_t conic = NULL_TAG;
  int status = 0;
  es0600(&type, &matrix, data, &conic, &status);
  if (status != 0) return status;
  // The conic entity only carries the data to the conversion: it goes again whatever happens.
  struct Remove {
    tag_t entity;
    ~Remove() { OM_delete_object_of_tag(entity); }
  } remove{conic};
  // The entity's own parameters are those of the converted limits in its parametrisation.
  const double entity_limits[2] = {CONIC_entity_parameter(type, k2, converted[0]),
                                   CONIC_entity_parameter(type, k2, converted[1])};
  const double tolerances[2] = {1e-5, 1e-7};
  int made = 0;
  double curve_start[3], curve_end[3];
  qxcvex(conic, entity_limits, tolerances, &made, curve_start, curve_end, &status);
  if (status != 0) {
    // A failed conversion may still have produced a curve, so it is deleted; 0 makes this a no-op.
    // The temporary entity goes on this return as well as on the normal one.
    DeleteQuietly(made);
    return status;
  }
  *curve = made;
  return 0;
}

void QX_plane_ask(int plane, tag_t tag, double point[3], double normal[3], double reference[3]) {
  QW_PLANE_sf_s sf{};
  CheckKernel(QW_PLANE_ask(plane, &sf));
  // A plane has no size, so placing its frame is the whole conversion.
  Placement(tag).Frame(sf.basis_set, point, normal, reference);
}

void QX_plane_create(const double point[3], const double normal[3], const double reference[3], int* plane) {
  QW_PLANE_sf_s sf{Frame(point, normal, reference, QX_ask_unit_factor())};
  QW_PLANE_create(&sf, plane);
}

void QX_cylinder_ask(int cylinder, tag_t tag, double point[3], double axis[3], double reference[3], double* radius) {
  QW_CYL_sf_s sf{};
  CheckKernel(QW_CYL_ask(cylinder, &sf));
  const Placement m(tag);
  m.Frame(sf.basis_set, point, axis, reference);
  *radius = m.Length(sf.radius);
}

void QX_cylinder_create(const double point[3], const double axis[3], const double reference[3], double radius,
                        int* cylinder) {
  const double s = QX_ask_unit_factor();
  QW_CYL_sf_s sf{Frame(point, axis, reference, s), radius * s};
  QW_CYL_create(&sf, cylinder);
}

void QX_cone_ask(int cone, tag_t tag, double apex[3], double axis[3], double reference[3], double* half_angle) {
  QW_CONE_sf_s sf{};
  CheckKernel(QW_CONE_ask(cone, &sf));
  // The kernel places the cone where its radius is r; the host wants the apex.
  const double back = sf.radius / std::tan(sf.semi_angle);
  QW_VECTOR_s at = sf.basis_set.location;
  // Steps back along the axis, in kernel units and before placement, to where the radius has
  // shrunk to zero. With radius 0.01 and a half angle of 45 degrees the tangent is 1, so the apex
  // lies 0.01 behind the kernel's location.
  for (int k = 0; k < 3; ++k) at.coord[k] -= sf.basis_set.axis.coord[k] * back;
  const Placement m(tag);
  m.Point(at, apex);
  m.Direction(sf.basis_set.axis, axis);
  m.Direction(sf.basis_set.ref_direction, reference);
  *half_angle = sf.semi_angle;
}

void QX_cone_create(const double apex[3], const double axis[3], const double reference[3], double half_angle,
                    int* cone) {
  // Radius 0 at the location makes that location the apex, so QX_cone_ask computes a step back of
  // zero for such a cone. The half angle is in radians and needs no unit factor.
  QW_CONE_sf_s sf{Frame(apex, axis, reference, QX_ask_unit_factor()), 0.0, half_angle};
  QW_CONE_create(&sf, cone);
}

void QX_sphere_ask(int sphere, tag_t tag, double centre[3], double axis[3], double reference[3], double* radius) {
  QW_SPHERE_sf_s sf{};
  CheckKernel(QW_SPHERE_ask(sphere, &sf));
  const Placement m(tag);
  m.Frame(sf.basis_set, centre, axis, reference);
  *radius = m.Length(sf.radius);
}

void QX_sphere_create(const double centre[3], const double axis[3], const double reference[3], double radius,
                      int* sphere) {
  const double s = QX_ask_unit_factor();
  QW_SPHERE_sf_s sf{Frame(centre, axis, reference, s), radius * s};
  QW_SPHERE_create(&sf, sphere);
}

void QX_torus_ask(int torus, tag_t tag, double centre[3], double axis[3], double reference[3], double* major_radius,
                  double* minor_radius) {
  QW_TORUS_sf_s sf{};
  CheckKernel(QW_TORUS_ask(torus, &sf));
  const Placement m(tag);
  m.Frame(sf.basis_set, centre, axis, reference);
  *major_radius = m.Length(sf.major_radius);
  *minor_radius = m.Length(sf.minor_radius);
}

void QX_torus_create(const double centre[3], const double axis[3], const double reference[3], double major_radius,
                     double minor_radius, int* torus) {
  const double s = QX_ask_unit_factor();
  QW_TORUS_sf_s sf{Frame(centre, axis, reference, s), major_radius * s, minor_radius * s};
  QW_TORUS_create(&sf, torus);
}

void QX_swept_ask(int swept, tag_t tag, double direction[3], int* profile) {
  QW_SWEPT_sf_s sf{};
  CheckKernel(QW_SWEPT_ask(swept, &sf));
  // Only the direction is placed. The profile is returned as the kernel's own curve, so a caller
  // wanting it in the same placement has to ask that curve with the same tag.
  Placement(tag).Direction(sf.direction, direction);
  *profile = sf.curve;
}

void QX_swept_create(const double direction[3], int profile, int* swept) {
  QW_SWEPT_sf_s sf{profile, Vec(direction)};
  QW_SWEPT_create(&sf, swept);
}

void QX_spun_ask(int spun, tag_t tag, double point[3], double axis[3], int* profile) {
  QW_SPUN_sf_s sf{};
  CheckKernel(QW_SPUN_ask(spun, &sf));
  const Placement m(tag);
  m.Point(sf.axis_location, point);
  m.Direction(sf.axis_direction, axis);
  *profile = sf.curve;
}

void QX_spun_create(const double point[3], const double axis[3], int profile, int* spun) {
  const double s = QX_ask_unit_factor();
  // The axis point is a position and is scaled; the axis direction is not. The profile is already
  // a kernel curve and therefore already in kernel units.
  const double at[3] = {point[0] * s, point[1] * s, point[2] * s};
  QW_SPUN_sf_s sf{profile, Vec(at), Vec(axis)};
  QW_SPUN_create(&sf, spun);
}

void QX_offset_ask(int offset, tag_t tag, int* surface, double* distance) {
  QW_OFFSET_sf_s sf{};
  CheckKernel(QW_OFFSET_ask(offset, &sf));
  *surface = sf.basis_surface;
  *distance = Placement(tag).Length(sf.offset);
}

void QX_offset_create(int surface, double distance, int* offset) {
  // The factor is positive, so the sign of the distance, and with it the side of the offset, is
  // kept.
  QW_OFFSET_sf_s sf{surface, distance * QX_ask_unit_factor()};
  QW_OFFSET_create(&sf, offset);
}

void QX_bcurve_ask(int curve, tag_t tag, int* order, int* n_poles, double** knots, double** poles, int* rational) {
  QW_BCURVE_sf_s sf;
  CheckKernel(QW_BCURVE_ask(curve, &sf));
  // Takes charge of the kernel arrays right after the ask, so they are freed on every way out;
  // AskBcurve copies what it needs before that.
  KernelMemory memory{{sf.vertex, sf.knot_mult, sf.knot}};
  AskBcurve(sf, order, n_poles, knots, poles, rational);
  const Placement m(tag);
  for (int i = 0; i < *n_poles; ++i) {
    double* p = *poles + 4 * i;
    // The placement contains a translation, so it must act on the real point: divide by the
    // weight, place, multiply back. With weight 2 and x = 0.1 the point is 0.05, which in an
    // unplaced millimetre part becomes 50, and the stored value is 100.
    const double w = p[3];
    double d = w;
    // The same divisor guard as in transform_point_homogeneous. The later multiplication uses the
    // true weight w, so the returned weight is never the substituted value.
    if (d < 1e-19) d = d >= 0.0 ? 1e-19 : (d > -1e-19 ? -1e-19 : d);
    const QW_VECTOR_s cartesian{{p[0] / d, p[1] / d, p[2] / d}};
    double placed[3];
    m.Point(cartesian, placed);
    for (int k = 0; k < 3; ++k) p[k] = placed[k] * w;
    p[3] = w;
  }
}

void QX_bcurve_create(int order, int n_poles, int rational, int periodic, const double* knots, const double* poles,
                      int* curve) {
  // The caller's poles stay in model units: the scaled values go to the kernel only.
  *curve = MakeBcurve(order, n_poles, rational, periodic, knots, poles, false, QX_ask_unit_factor());
}

// Same as the 3D create but with two coordinates per vertex and a scale of 1: the values are
// passed on without a unit conversion. The z value of each pole is ignored.
void QX_2d_bcurve_create(int order, int n_poles, int rational, int periodic, const double* knots, const double* poles,
                         int* curve) {
  *curve = MakeBcurve(order, n_poles, rational, periodic, knots, poles, true, 1.0);
}

// The tag has no effect: the curve's poles are returned without placement or unit conversion, just
// as the kernel's B-curve holds them.
void QX_spcurve_ask(int spcurve, tag_t /*tag*/, int* order, int* n_poles, double** knots, double** poles,
                    int* rational) {
  int surf = 0, bcurve = 0;
  CheckKernel(QW_SPCURVE_ask(spcurve, &surf, &bcurve));
  // The B-curve obtained from the ask is deleted on leaving, also if the next ask raises. The
  // arrays read from it are released first, since locals are destroyed in reverse order.
  struct Copy {
    int entity;
    ~Copy() { DeleteQuietly(entity); }
  } copy{bcurve};
  QW_BCURVE_sf_s sf;
  CheckKernel(QW_BCURVE_ask(bcurve, &sf));
  KernelMemory memory{{sf.vertex, sf.knot_mult, sf.knot}};
  AskBcurve(sf, order, n_poles, knots, poles, rational);
}

void QX_bcurve_create_from_data(const double* interval, int order, int n_poles, const double* knots,
                                const double* poles, int* curve, BCEV_state_list_s* states) {
  *curve = 0;
  // Works on an editable copy, so the caller's knots and poles are not touched. If no copy can be
  // made, the curve stays 0 and no repair is tried.
  std::unique_ptr<BCEV_bcurve_uw_s, BcevCurveDeleter> c(BCEV_from_bcurve_data_uw(order, n_poles, knots, poles));
  if (!c) return;
  // A kernel length of 1e-8 expressed in model units, because the repair data are in model units:
  // a kernel_to_model of 1000 gives 1e-5.
  const double t = qxsfac.kernel_to_model * 1e-8;
  // Both repairs run, so that the state list names everything found, whatever the first answers.
  const int knots_fixed = BCEV_fix_bcurve_knots_uw(c.get(), t, states);
  const int degen_fixed = BCEV_fix_bcurve_degen_uw(c.get(), t, states);
  // Knots that could not be mended give no parameter range to clamp to.
  double limits[2];
  // Clamping needs three things: an interval from the caller, mended knots, and limits that could
  // be worked out from both. Without them the curve keeps its full range.
  if (interval && knots_fixed == 0 && BCEV_ask_bcurve_limits(c.get(), interval, limits)) {
    BCEV_clamp_bcurve_ends_uw(c.get(), limits);
  }
  // Either repair failing means no curve is made; the output stays 0 and the state list tells why.
  if (knots_fixed != 0 || degen_fixed != 0) return;
  // Comes after clamping, because the ends decide whether the curve can close on itself.
  BCEV_make_bcurve_periodic_uw(c.get(), t, t, t, t, 1e-8);
  // The repair data keep plain coordinates beside the weight, while QX_bcurve_create expects them
  // multiplied by it: (10, 0, 0, 2) becomes (20, 0, 0, 2). The copy leaves the repair data as they
  // are.
  std::vector<double> homogeneous(c->poles);
  for (int i = 0; i < c->n_poles; ++i) {
    for (int k = 0; k < 3; ++k) homogeneous[4 * i + k] *= homogeneous[4 * i + 3];
  }
  QX_bcurve_create(c->order, c->n_poles, c->is_polynomial ? 0 : 1, c->is_periodic, c->knots.data(), homogeneous.data(),
                   curve);
}

void QX_bsurf_ask(int surface, tag_t tag, int* u_order, int* v_order, int* n_u_poles, int* n_v_poles, double** u_knots,
                  double** v_knots, double** poles, int* rational) {
  QW_BSURF_sf_s sf;
  CheckKernel(QW_BSURF_ask(surface, &sf));
  KernelMemory memory{{sf.vertex, sf.u_knot_mult, sf.v_knot_mult, sf.u_knot, sf.v_knot}};
  const int nu = sf.n_u_vertices, nv = sf.n_v_vertices;
  const bool is_rational = sf.is_rational == QW_LOGICAL_true;
  const Placement m(tag);
  double* p = HostArray(4 * static_cast<size_t>(nu) * nv);
  for (int k = 0; k < nu * nv; ++k) {
    // The kernel stores vertices with v running fastest, the host with u fastest. With 3 by 2
    // poles, host pole 4 has u index 1 and v index 1, and is read from kernel vertex 1 * 2 + 1 =
    // 3.
    const double* v = sf.vertex + static_cast<size_t>((k % nu) * nv + k / nu) * sf.vertex_dim;
    double* pole = p + 4 * k;
    pole[0] = v[0];
    pole[1] = v[1];
    pole[2] = sf.vertex_dim > 2 ? v[2] : 0.0;
    pole[3] = sf.vertex_dim > 3 ? v[3] : 1.0;
    // Placed through the real point and weighted again, as in QX_bcurve_ask.
    const double w = pole[3];
    double d = w;
    if (d < 1e-19) d = d >= 0.0 ? 1e-19 : (d > -1e-19 ? -1e-19 : d);
    const QW_VECTOR_s cartesian{{pole[0] / d, pole[1] / d, pole[2] / d}};
    double placed[3];
    m.Point(cartesian, placed);
    for (int c = 0; c < 3; ++c) pole[c] = placed[c] * w;
  }
  int count = 0;
  *u_knots = Expand(sf.n_u_knots, sf.u_knot_mult, sf.u_knot, &count);
  *v_knots = Expand(sf.n_v_knots, sf.v_knot_mult, sf.v_knot, &count);
  *poles = p;
  *u_order = sf.u_degree + 1;
  *v_order = sf.v_degree + 1;
  *n_u_poles = nu;
  *n_v_poles = nv;
  *rational = is_rational ? 1 : 0;
}

void QX_bsurface_create(int u_order, int v_order, int n_u_poles, int n_v_poles, int u_closed, int v_closed,
                        int u_periodic_ok, int v_periodic_ok, const double* u_knots, const double* v_knots,
                        const double* poles, int* surface) {
  const int nu = n_u_poles, nv = n_v_poles;
  bool rational = false;
  // Whether the surface is rational is decided from the weights alone. Weights within 1e-10 of 1
  // count as 1, and if all do, the weights are left out and the vertices have three values.
  for (int k = 0; k < nu * nv; ++k) rational = rational || std::fabs(poles[4 * k + 3] - 1.0) > 1e-10;
  const int dim = rational ? 4 : 3;
  const double f = qxsfac.model_to_kernel;
  std::vector<double> vertices(static_cast<size_t>(nu) * nv * dim);
  for (int k = 0; k < nu * nv; ++k) {
    // The reverse of the reordering in QX_bsurf_ask: host poles with u fastest go to kernel
    // vertices with v fastest.
    double* v = vertices.data() + static_cast<size_t>((k % nu) * nv + k / nu) * dim;
    for (int c = 0; c < 3; ++c) v[c] = poles[4 * k + c] * f;
    if (rational) v[3] = poles[4 * k + 3];
  }
  std::vector<double> uk, vk;
  std::vector<int> um, vm;
  // Surface knots use the signed 1e-11 rule, not the curve rule. Each array must hold order plus
  // pole count entries for its direction.
  Compress(u_knots, u_order + nu, false, uk, um);
  Compress(v_knots, v_order + nv, false, vk, vm);
  QW_BSURF_sf_s sf;
  sf.u_degree = u_order - 1;
  sf.v_degree = v_order - 1;
  sf.n_u_vertices = nu;
  sf.n_v_vertices = nv;
  sf.vertex_dim = dim;
  sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
  sf.vertex = vertices.data();
  sf.form = QW_BSURF_form_unset_c;
  sf.n_u_knots = static_cast<int>(uk.size());
  sf.n_v_knots = static_cast<int>(vk.size());
  sf.u_knot_mult = um.data();
  sf.v_knot_mult = vm.data();
  sf.u_knot = uk.data();
  sf.v_knot = vk.data();
  sf.u_knot_type = sf.v_knot_type = QW_knot_unset_c;
  sf.is_u_closed = u_closed ? QW_LOGICAL_true : QW_LOGICAL_false;
  sf.is_v_closed = v_closed ? QW_LOGICAL_true : QW_LOGICAL_false;
  // Periodic needs both a closed direction and the caller's consent; a closed direction without
  // consent is still marked closed.
  sf.is_u_periodic = (u_closed && u_periodic_ok) ? QW_LOGICAL_true : QW_LOGICAL_false;
  sf.is_v_periodic = (v_closed && v_periodic_ok) ? QW_LOGICAL_true : QW_LOGICAL_false;
  sf.self_intersecting = QW_self_int_false_c;
  sf.convexity = QW_convexity_unset_c;
  QW_BSURF_create(&sf, surface);
}

void QX_bsurface_create_fixed(int u_order, int v_order, int n_u_poles, int n_v_poles, const double* u_knots,
                              const double* v_knots, const double* poles, int* surface, BCEV_state_list_s* states) {
  *surface = 0;
  const double t = qxsfac.kernel_to_model * 1e-8;
  BSRF_data_s* raw = nullptr;
  // A nonzero answer ends the call with the surface output at 0; whatever was found is in the
  // state list.
  if (BSRF_fixed_from_bsurf_data(u_order, v_order, n_u_poles, n_v_poles, u_knots, v_knots, poles, t, states, &raw) !=
      0) {
    return;
  }
  std::unique_ptr<BSRF_data_s, BsrfDeleter> data(raw);
  // A direction whose knots had to be repaired may not be made periodic. The whole list is
  // searched, so an entry that was already in it when the call began has the same effect.
  const int u_ok = HasState(states, BCEV_STATE_U_KNOTS_REPAIRED) ? 0 : 1;
  const int v_ok = HasState(states, BCEV_STATE_V_KNOTS_REPAIRED) ? 0 : 1;
  const QW_GEOM_check_o_s options{3, 1, 18282, 25230, 24720};
  // The first surface is accepted only if the check finds nothing. Otherwise the data get a
  // degeneracy repair and a second surface is built, which is accepted even with faults, and these
  // are then recorded for the caller.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    int made = 0;
    QX_bsurface_create(data->u_order, data->v_order, data->n_u_poles, data->n_v_poles, data->u_closed, data->v_closed,
                       u_ok, v_ok, data->u_knots.data(), data->v_knots.data(), data->poles.data(), &made);
    if (made == 0) return;
    // A check that raises takes the surface with it.
    struct Pending {
      // Owns the new surface until it is accepted. A rejected first surface is deleted here at the
      // end of its pass, before the second one is built.
      int surface;
      ~Pending() { DeleteQuietly(surface); }
    } pending{made};
    int n_faults = 0;
    QW_check_fault_s* faults = nullptr;
    CheckKernel(QW_GEOM_check(made, &options, &n_faults, &faults));
    KernelMemory memory{{faults}};
    if (n_faults == 0 || attempt == 2) {
      // Clearing the owner hands the surface to the caller; without it the destructor would delete
      // the surface just returned.
      pending.surface = 0;
      *surface = made;
      // Fault points come in kernel units and are converted to model units, to match the other
      // positions in the state list.
      const double f = qxsfac.kernel_to_model;
      for (int i = 0; i < n_faults; ++i) {
        const QW_check_fault_s& fault = faults[i];
        const double at[3] = {fault.point.coord[0] * f, fault.point.coord[1] * f, fault.point.coord[2] * f};
        const double origin[3] = {0.0, 0.0, 0.0};
        if (fault.state == QW_GEOM_fault_kink_c) {
          BCEV_add_state(states, BCEV_STATE_SELF_INTERSECTION, at);
        } else if (fault.state == QW_GEOM_fault_degenerate_c) {
          BCEV_add_state(states, BCEV_STATE_DEGENERATE, at);
        } else if (fault.state == QW_GEOM_fault_bad_geom_c) {
          // For this kind of fault the origin is recorded in place of the fault's point. Fault
          // kinds not tested here add no state.
          BCEV_add_state(states, BCEV_STATE_DEGENERATE, origin);
        }
      }
      return;
    }
    // Reached only after a faulty first attempt, since the second always returns above. It changes
    // the data in place, so the next pass builds from the repaired poles.
    BSRF_fix_bsurf_degen(data.get(), t);
  }
}

void QX_face_fold_periodic_parms(tag_t face, int mode, double pair[2], int list) {
  // Lightweight faces are left alone, and the parameters keep the values they came with.
  if (Kora::ModlUtils::DoesInputTagHavePSMLightWeight(face)) return;
  double u_box[2], v_box[2];
  int status = 0;
  qxpben(&face, u_box, v_box, &status);
  if (status != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + status, "Error reading face parameter box");
  }
  double u_range[2], v_range[2], u_period = 0.0, v_period = 0.0;
  int u_status = 0, v_status = 0;
  QX_face_ask_surf_parm(face, u_range, v_range, &u_status, &v_status, &u_period, &v_period);
  const bool u_periodic = u_status == 1, v_periodic = v_status == 1;
  // The face's own box may span less than a turn, so its upper end is replaced by one full period
  // above the lower: a box from 1 to 2 with period 6.28 becomes 1 to 7.28, and parameters are
  // folded into that range.
  if (u_periodic) u_box[1] = u_box[0] + u_period;
  if (v_periodic) v_box[1] = v_box[0] + v_period;
  if (!u_periodic && !v_periodic) return;
  // Each direction is folded by itself, so a face periodic in u alone keeps its v values.
  auto fold_pair = [&](double p[2]) {
    if (u_periodic) Fold(p[0], u_box[0], u_box[1], u_period);
    if (v_periodic) Fold(p[1], v_box[0], v_box[1], v_period);
  };
  // Mode 1 folds the single pair in place and does not touch the list; every other mode folds the
  // list and ignores the pair.
  if (mode == 1) {
    fold_pair(pair);
    return;
  }
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  const int two = 2;
  // List positions start at 1 and hold u and v alternately. The test against count needs a full
  // pair: with 5 entries positions 1 and 3 are handled, and the fifth stays as it is.
  for (int position = 1; position < count; position += 2) {
    double p[2];
    KI_gtrlli(&list, &position, &two, p, &ifail);
    // A failed read ends the loop, so pairs already written back stay folded and the rest stay
    // unchanged.
    if (ifail != 0) break;
    fold_pair(p);
    KI_ptrlli(&list, &position, &two, p, &ifail);
  }
}
