// The minimum distance between two entities: each made into kernel form (planes replaced by a
// patch covering the other entity, datum axes and infinite lines by the stretch that covers it,
// both sized by the host from the other entity's placed box), carried by a copy when it is placed by a transform, measured by the older interface's closest
// approach and, when that fails or is not wanted, by the kernel's range queries (a facetted body
// against the facetted equivalent of an exact one).
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_closest_approach.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/range_debug_log.h>
#include <kernel/occurrences.h>
#include <kora/bcev_repair.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/evaluators.h>
#include <kora/hgeom.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_math.h>
#include <kora/measure_sizes.h>
#include <kora/modl_facet_topology.h>
#include <kora/mtx4.h>
#include <kora/part_unit.h>
#include <kora/plane_entities.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <qx_bsurface.h>
#include <qx_distance.h>
#include <qx_occurrences.h>
#include <qx_surfaces.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;
using Kora::QX::KernelEntityGuard;

constexpr int kPointType = 2;
constexpr int kLineType = 3, kArcType = 5, kConicType = 6, kBcurveType = 9;
constexpr int kPlaneType = 46;
constexpr int kBodyClass = 5006;
// Distances this near 0 are a touch: both points become their midpoint.
constexpr double kTouching = 1e-10;

using Matrix = std::array<double, 16>;
constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One entity of the query: its kernel form, what was made for the query, the copy that carries
// the transform, and its guess point in kernel units.
struct Side {
  tag_t host = NULL_TAG;
  int type = 0, subtype = 0;
  int entity = 0;
  bool geometry = false;
  KernelEntityGuard made;
  KernelEntityGuard made_body;  // a displaced copy the exchange layer made
  int copy = 0;
  KernelEntityGuard copy_guard;
  Matrix transform = kIdentity;
  bool guess = false;
  double guess_kernel[3] = {0, 0, 0};
  int Measured(bool transformed) const { return transformed && copy != 0 ? copy : entity; }
};

struct Factors {
  double to_model = 1.0, to_kernel = 1.0;
};

bool IsPlane(int type) { return type == kPlaneType || type == DPLANE_ENTITY_TYPE || type == PLANE_ENTITY_TYPE; }
bool IsCurve(int type) { return type == kLineType || type == kArcType || type == kConicType || type == kBcurveType; }
bool IsAxis(int type) { return type == DAXIS_ENTITY_TYPE; }
// Datum axes and infinite lines are measured by the stretch of them that covers the other entity.
bool IsUnbounded(const Side& s) {
  return IsAxis(s.type) || (s.type == kLineType && s.subtype == CURVE_LINE_INFINITE);
}

int KernelClass(int entity) {
  int cls = 0;
  CheckKernel(QW_ENTITY_ask_class(entity, &cls));
  return cls;
}

// The body that holds a face or edge (the entity itself for a body).
int OwningBody(int entity) {
  if (KernelClass(entity) == QW_CLASS_body) return entity;
  int body = 0, ifail = 0;
  KI_idscen(&entity, &kBodyClass, &body, &ifail);
  CheckKernel(ifail);
  return body;
}

// The point and frame (rows: x axis, y axis, normal) of a plane or datum plane, in the model units
// of its part.
void PlaneFrame(tag_t plane, int type, double point[3], double frame[9]) {
  if (type == DPLANE_ENTITY_TYPE) {
    DPLANE_ask_point(plane, point);
    DPLANE_ask_matrix(plane, frame);
    return;
  }
  double normal[3];
  if (!ES_ask_plane_data(plane, point, normal)) ERROR_internal(__FILE__, __LINE__, "no plane data");
  // A frame about the normal: x along the world axis least aligned with it.
  const double* n = normal;
  int least = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(n[i]) < std::fabs(n[least])) least = i;
  }
  double axis[3] = {0, 0, 0};
  axis[least] = 1.0;
  double x[3] = {axis[1] * n[2] - axis[2] * n[1], axis[2] * n[0] - axis[0] * n[2], axis[0] * n[1] - axis[1] * n[0]};
  const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& v : x) v /= lx;
  const double y[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
  for (int i = 0; i < 3; ++i) {
    frame[i] = x[i];
    frame[3 + i] = y[i];
    frame[6 + i] = n[i];
  }
}

bool PlacedBox(const Side& s, const Factors& f, double box[6]);

// A length in one unit type given to another (both of length, so the host always converts).
double InUnits(int from, int to, double value) {
  double converted = value;
  if (UNIT_convert_value(from, to, value, &converted) != 0) ERROR_internal(__FILE__, __LINE__, "bad length units");
  return converted;
}

int LengthUnitsOf(tag_t object) {
  return Kora::Part::Unit::GetDefaultType(object, Kora::Part::Unit::MeasureRef(Kora::Part::Unit::MEASURE_LENGTH))
      .GetIndex();
}

// The plane of an occurrence where the occurrence places it, in the units of the occurrence's part:
// the prototype's point in its own part's length units and the placement's translation in the
// kernel's are both converted into them, so a component in other units than its assembly keeps the
// plane it was made with.
void PlaceOccurrencePlane(tag_t occurrence, tag_t prototype, double point[3], double frame[9]) {
  double m[16];
  Kora::QX::PlacementOf(occurrence, m);
  const int units = LengthUnitsOf(occurrence), own = LengthUnitsOf(prototype);
  const int kernel = Kora::Part::Unit::GetGemkorType(Kora::Part::Unit::MeasureRef(Kora::Part::Unit::MEASURE_LENGTH))
                         .GetIndex();
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = InUnits(own, units, point[i]);
  // Placements are rigid (their homogeneous factor 1): the point turns by the linear part, and the
  // translation, in other units, is added after.
  MTX4_transform_direction(m, p, point);
  for (int i = 0; i < 3; ++i) point[i] += InUnits(kernel, units, m[4 * i + 3]);
  for (int row = 0; row < 3; ++row) MTX4_transform_direction(m, frame + 3 * row, frame + 3 * row);
}

// A planar B-surface patch of the plane that covers the other entity's box (model units), made a
// kernel surface; 0 when none can be made.
int CoveringPatch(const Side& plane, const Side& other, const Factors& f) {
  double box[6];
  if (!PlacedBox(other, f, box)) return 0;
  const tag_t seen = Kora::QX::PrototypeOf(plane.host);
  double point[3], frame[9];
  PlaneFrame(seen, plane.type, point, frame);
  if (Kora::QX::IsOccurrence(plane.host)) PlaceOccurrencePlane(plane.host, seen, point, frame);
  double low[2], high[2];
  get_plane_size(box, point, frame, 1.0, low, high);
  const int header[6] = {2, 2, 2, 2, 0, 0};
  double* u_knots = static_cast<double*>(evallo(4 * sizeof(double), "qxclso:u"));
  double* v_knots = static_cast<double*>(evallo(4 * sizeof(double), "qxclso:v"));
  double* poles = static_cast<double*>(evallo(16 * sizeof(double), "qxclso:poles"));
  double** rows = static_cast<double**>(evallo(2 * sizeof(double*), "qxclso:rows"));
  const double knots[4] = {0, 0, 1, 1};
  std::copy(knots, knots + 4, u_knots);
  std::copy(knots, knots + 4, v_knots);
  for (int j = 0; j < 2; ++j) {
    rows[j] = poles + 8 * j;
    for (int i = 0; i < 2; ++i) {
      const double a = i == 0 ? low[0] : high[0], b = j == 0 ? low[1] : high[1];
      double* pole = rows[j] + 4 * i;
      for (int k = 0; k < 3; ++k) pole[k] = point[k] + a * frame[k] + b * frame[3 + k];
      pole[3] = 1.0;
    }
  }
  BSURF_DATA* data = ev43p0(header, u_knots, v_knots, rows);
  if (data == nullptr) {
    evfree(u_knots, "qxclso:u");
    evfree(v_knots, "qxclso:v");
    evfree(poles, "qxclso:poles");
    evfree(rows, "qxclso:rows");
    return 0;
  }
  int surface = 0, status = 0;
  qxbss1(data, &surface, &status);
  ev4350(data);
  return status == 0 ? surface : 0;
}

// The kernel form of one entity (planes wait for the other entity: see PreparePlanes).
void Prepare(Side& s, int* status) {
  RM_ask_entity_type_and_subtype(Kora::QX::PrototypeOf(s.host), &s.type, &s.subtype);
  if (s.type == ES_SOLID_ENTITY_TYPE) {
    int body = 0, made = 0;
    if (s.subtype == ES_SOLID_SUBTYPE_BODY) {
      made = QX_ask_tag_of_body(s.host, &body);
      s.entity = body;
    } else if (s.subtype == ES_SOLID_SUBTYPE_FACE) {
      int surface = 0;
      made = QX_ask_tags_of_face(s.host, 0, &body, &s.entity, &surface);
    } else if (s.subtype == ES_SOLID_SUBTYPE_EDGE) {
      int curve = 0;
      made = QX_ask_tags_of_edge(s.host, 0, &body, &s.entity, &curve);
    } else {
      ERROR_internal(__FILE__, __LINE__, "Bad solid subtype");
    }
    if (made == 1) s.made_body.Reset(body);
    return;
  }
  if (IsPlane(s.type) || IsUnbounded(s)) {
    s.geometry = true;
    return;
  }
  if (!IsCurve(s.type)) {
    *status = QXCLSO_ERR_UNSUPPORTED_TYPE;
    return;
  }
  s.geometry = true;
  int curve = 0;
  qxcutc(&s.host, &curve, status);
  s.made.Reset(curve);
  s.entity = curve;
}

// Planes become a patch covering the other entity, or their kernel plane when none can be made.
void PreparePlane(Side& plane, const Side& other, const Factors& f, int* status) {
  int patch = IsPlane(other.type) ? 0 : CoveringPatch(plane, other, f);
  if (patch == 0) {
    int kind = 0;
    qxsusu(&plane.host, &patch, &kind, status);
  }
  plane.made.Reset(patch);
  plane.entity = *status == 0 ? patch : 0;
}

// The box of a prepared entity in model units, as its transform places it.
bool PlacedBox(const Side& s, const Factors& f, double box[6]) {
  if (s.entity == 0) return false;
  double own[6];
  int ifail = 0;
  KI_enbxen(&s.entity, own, &ifail);
  if (ifail != 0) return false;
  JAUTL_SINGLE_MEASURE_find_bounding_box(own, f.to_model, s.transform.data(), box);
  return true;
}

// The point and unit direction of a datum axis, or of an infinite line (its middle point).
void AxisOf(const Side& axis, double point[3], double direction[3]) {
  if (IsAxis(axis.type)) {
    DAXIS_ask_point(axis.host, point);
    DAXIS_ask_direction(axis.host, direction);
    return;
  }
  const Kora::CurveEntity& line = CURVE_ask_entity(axis.host);
  double length = 0.0;
  for (int i = 0; i < 3; ++i) {
    point[i] = 0.5 * (line.start[i] + line.end[i]);
    direction[i] = line.end[i] - line.start[i];
    length += direction[i] * direction[i];
  }
  length = std::sqrt(length);
  for (int i = 0; i < 3; ++i) direction[i] /= length;
}

// A datum axis or an infinite line becomes the stretch of it that spans the other entity's box
// (with 1 to spare at each end), as a temporary host line and its trimmed kernel curve.
void PrepareAxis(Side& axis, const Side& other, const Factors& f, int* status) {
  tag_t line = NULL_TAG;
  double box[6];
  if ((other.type == ES_SOLID_ENTITY_TYPE || IsCurve(other.type)) && PlacedBox(other, f, box)) {
    double point[3], direction[3], segment[6];
    AxisOf(axis, point, direction);
    get_line_size(box, point, direction, 1.0, segment);
    ES_create_line_in_part_condemn(CONTEXT_ask_work_part(), segment, &line);
  }
  if (line == NULL_TAG) {
    // Nothing to cover (the other entity is a plane, an axis or has no box): no curve to measure.
    *status = QX_CURVES_TRIM_NOTHING;
    return;
  }
  int curve = 0;
  qxcutc(&line, &curve, status);
  axis.made.Reset(curve);
  axis.entity = *status == 0 ? curve : 0;
}

// The carrier of the transform: a copy of a body or of geometry, a sheet of a face, a wire of an
// edge.
void MakeCopy(Side& s) {
  int copy = 0, ifail = 0;
  const int cls = KernelClass(s.entity);
  if (cls == QW_CLASS_face) {
    CheckKernel(QW_FACE_make_sheet_body(1, &s.entity, &copy));
  } else if (cls == QW_CLASS_edge) {
    // The kernel finds the edge's curve where it lies, on the edge or only on its fins.
    QW_EDGE_make_wire_body_o_s options;
    options.tolerance = 1e-5;
    CheckKernel(QW_EDGE_make_wire_body(1, &s.entity, &options, &copy));
  } else {
    KI_copyen(&s.entity, &copy, &ifail);
    CheckKernel(ifail);
  }
  s.copy = copy;
  s.copy_guard.Reset(copy);
}

int RealList(const std::vector<double>& values);

// Geometry measured against topology becomes a body; a curve with a guess keeps its guess through
// the one edge of its wire.
void GeometryToBody(Side& s) {
  int body = 0, ifail = 0;
  QW_LOGICAL_t curve = QW_LOGICAL_false;
  CheckKernel(QW_CLASS_is_subclass(KernelClass(s.entity), QW_CLASS_curve, &curve));
  if (curve) {
    // A curve's body runs over the curve's own interval (the span a trimmed curve was given).
    QW_INTERVAL_s interval{};
    CheckKernel(QW_CURVE_ask_interval(s.entity, &interval));
    KernelEntityGuard bounds(RealList({interval.value[0], interval.value[1]}));
    const int one = 1, token = KI_CRBYGE_first_range_c, list = bounds.Get();
    KI_crbyge(&s.entity, &one, &token, &list, &body, &ifail);
  } else {
    const int none = 0;
    KI_crbyge(&s.entity, &none, nullptr, nullptr, &body, &ifail);
  }
  CheckKernel(ifail);
  s.made.Reset(body);
  s.geometry = false;
  s.entity = body;
  if (s.copy != 0) {
    s.copy_guard.Reset(0);
    s.copy = body;
  }
  if (s.guess && KernelClass(body) == QW_CLASS_body) {
    int n = 0;
    int* edges = nullptr;
    CheckKernel(QW_BODY_ask_edges(body, &n, &edges));
    KernelArrayGuard free_edges(edges);
    int nf = 0;
    int* faces = nullptr;
    CheckKernel(QW_BODY_ask_faces(body, &nf, &faces));
    KernelArrayGuard free_faces(faces);
    if (n == 1 && nf == 0) {
      s.entity = edges[0];
      if (s.copy != 0) s.copy = edges[0];
      return;
    }
  }
  s.guess = false;
}

void ApplyTransform(Side& s, const Factors& f) {
  if (s.copy == 0) return;
  double m[16];
  std::copy(s.transform.begin(), s.transform.end(), m);
  m[3] *= f.to_kernel;
  m[7] *= f.to_kernel;
  m[11] *= f.to_kernel;
  int transf = 0, ifail = 0;
  KI_cretfm(m, &transf, &ifail);
  CheckKernel(ifail);
  KernelEntityGuard transf_guard(transf);
  int target = s.geometry ? s.copy : OwningBody(s.copy);
  KI_apptra(&target, &transf, &ifail);
  CheckKernel(ifail);
}

int RealList(const std::vector<double>& values) {
  int list = 0, ifail = 0;
  const int type = QW_CLASS_real_list;
  KI_crlist(&type, &list, &ifail);
  CheckKernel(ifail);
  const int at = 1, n = static_cast<int>(values.size());
  KI_ptrlli(&list, &at, &n, values.data(), &ifail);
  if (ifail != 0) {
    KernelEntityGuard drop(list);
    CheckKernel(ifail);
  }
  return list;
}

void Store(const double distance, const double a[3], const double b[3], const Factors& f, bool recompute,
           double result[7]) {
  double p[3], q[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = a[i];
    q[i] = b[i];
  }
  double d = distance;
  if (std::fabs(d) <= kTouching) {
    for (int i = 0; i < 3; ++i) p[i] = q[i] = 0.5 * (a[i] + b[i]);
  }
  if (recompute) h301(p, q, &d);
  result[0] = d * f.to_model;
  for (int i = 0; i < 3; ++i) {
    result[1 + i] = p[i] * f.to_model;
    result[4 + i] = q[i] * f.to_model;
  }
}

// A librarian for one query, facetting as the work part's modelling preferences say.
std::unique_ptr<Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian> MakeLibrarian() {
  std::unique_ptr<Kora::ModlUtils::CurvyToQGMOptionData> data = Kora::ModlUtils::CurvyToQGMOptionDataFactory::Create();
  const auto* preferences = dynamic_cast<const Kora::QX::IPartModelingPreferences*>(
      Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.Preferences.PartModeling"));
  if (preferences != nullptr) {
    Kora::ModlUtils::FillOptionData(data.get(), preferences->GetChordTolerance(), preferences->GetAngleTolerance());
  }
  return std::make_unique<Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian>(*data);
}

// Kind 1 measures geometry, any other topology; option 2 accepts approximate ends. Each kernel call
// is kept in a debug log of its own, named after the first host entity, while asked for.
int Range(int kind, int option, bool local, int e1, int e2, const Side& first, const Factors& f,
          Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian* librarian, double result[7]) {
  QW_range_pair_o_s options;
  options.range_type = option == 2 ? QW_range_pair_end_approx_c : QW_range_pair_end_exact_c;
  const bool geometry = kind == 1;
  if (local) {
    int n = 0;
    QW_range_pair_result_s* results = nullptr;
    int code = 0;
    {
      Kora::QX::RangeDebugLog log(geometry ? "QW_GEOM_range_local" : "QW_TOPOL_range_local", first.host);
      // A query the kernel refuses finds nothing, whether its failure is answered or raised.
      code = Kora::QX::RangeCallCode([&] {
        return geometry ? QW_GEOM_range_pair_local(e1, e2, &options, &n, &results)
                        : QW_TOPOL_range_local(e1, e2, &options, &n, &results);
      });
    }
    KernelArrayGuard free_results(results);
    if (code != 0 || n == 0) return QXCLSO_ERR_NOT_FOUND;
    const double tolerance = EQ_ask_length_tolerance();
    auto off = [&](const QW_range_pair_result_s& r) {
      double s = 0;
      for (int k = 0; k < 3; ++k)
        s += (r.vector[0].coord[k] - first.guess_kernel[k]) * (r.vector[0].coord[k] - first.guess_kernel[k]);
      return std::sqrt(s) * f.to_model;
    };
    int chosen = 0;
    for (int i = 1; i < n; ++i) {
      if (off(results[i]) < off(results[chosen]) - tolerance) chosen = i;
    }
    const QW_range_pair_result_s& r = results[chosen];
    Store(r.distance, r.vector[0].coord, r.vector[1].coord, f, false, result);
    return 0;
  }
  QW_range_pair_result_s r;
  int code = 0;
  if (geometry) {
    Kora::QX::RangeDebugLog log("QW_GEOM_range", first.host);
    code = Kora::QX::RangeCallCode([&] { return QW_GEOM_range_pair(e1, e2, &options, &r); });
  } else {
    // A facetted entity is measured against the facetted equivalent of an exact one.
    std::unique_ptr<Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian> own;
    if (librarian == nullptr) {
      own = MakeLibrarian();
      librarian = own.get();
    }
    int a = e1, b = e2;
    const bool facetted_1 = Kora::ModlUtils::IsTopologyFacetted(e1), facetted_2 = Kora::ModlUtils::IsTopologyFacetted(e2);
    if (facetted_1 != facetted_2) {
      int& exact = facetted_1 ? b : a;
      const int equivalent = librarian->AskEquivalentTessaricTopol(exact);
      if (equivalent != 0) exact = equivalent;
    }
    Kora::QX::RangeDebugLog log("QW_TOPOL_range", first.host);
    code = Kora::QX::RangeCallCode([&] { return QW_TOPOL_range(a, b, &options, &r); });
  }
  if (code != 0 || r.result != QW_range_pair_found_c) return QXCLSO_ERR_NOT_FOUND;
  Store(r.distance, r.vector[0].coord, r.vector[1].coord, f, false, result);
  return 0;
}

bool BothOfClass(int e1, int e2, int super_class) {
  QW_LOGICAL_t a = QW_LOGICAL_false, b = QW_LOGICAL_false;
  CheckKernel(QW_CLASS_is_subclass(KernelClass(e1), super_class, &a));
  CheckKernel(QW_CLASS_is_subclass(KernelClass(e2), super_class, &b));
  return a && b;
}

int Distance(int mode, bool local, int kind, Side sides[2], const std::vector<int>& tokens,
             const std::vector<int>& lists, bool transformed, const Factors& f,
             Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian* librarian, double result[7]) {
  const int e1 = sides[0].Measured(transformed), e2 = sides[1].Measured(transformed);
  const bool facetted = Kora::ModlUtils::IsTopologyFacetted(e1) || Kora::ModlUtils::IsTopologyFacetted(e2);
  if (mode == 0 && !facetted) {
    double distance = 0, p[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    int ifail = 0;
    const int n = static_cast<int>(tokens.size());
    const int tolerated = QXCLSO_ERR_NO_APPROACH;
    KI_error_set_hit_list(1, &tolerated);
    KI_clenen_points(&e1, &e2, &n, tokens.data(), lists.data(), &distance, p, q, &ifail);
    if (ifail == 0) {
      Store(distance, p, q, f, true, result);
      return 0;
    }
    if (ifail != QXCLSO_ERR_NO_APPROACH) return ifail;
    if (BothOfClass(e1, e2, QW_CLASS_topol)) return Range(2, 0, local, e1, e2, sides[0], f, librarian, result);
    if (BothOfClass(e1, e2, QW_CLASS_geom)) return Range(1, 0, local, e1, e2, sides[0], f, librarian, result);
    return QXCLSO_ERR_NO_APPROACH;
  }
  if (mode == 0) return Range(kind, 2, local, e1, e2, sides[0], f, librarian, result);
  return Range(kind, mode, local, e1, e2, sides[0], f, librarian, result);
}

void Fail(const std::exception& error, int* status) {
  Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
  if (severe.ShouldRethrow()) throw;
  severe.AddSourcePlace(__FILE__, __LINE__);
  *status = severe.askCode();
}

void Query(int mode, bool local, const tag_t* entity_1, const int* guess_flag_1, const double guess_1[3],
           const double transform_1[16], const tag_t* entity_2, const int* guess_flag_2, const double guess_2[3],
           const double transform_2[16], bool transform_flag, double result[7], int* status,
           Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian* librarian = nullptr) {
  *status = 0;
  try {
    Factors f;
    qxsfac_read_qgqk(&f.to_model, &f.to_kernel);
    Side sides[2];
    sides[0].host = *entity_1;
    sides[1].host = *entity_2;
    const double* transforms[2] = {transform_1, transform_2};
    const int* guess_flags[2] = {guess_flag_1, guess_flag_2};
    const double* guesses[2] = {guess_1, guess_2};
    for (int i = 0; i < 2; ++i) {
      if (transform_flag && transforms[i] != nullptr)
        std::copy(transforms[i], transforms[i] + 16, sides[i].transform.begin());
    }
    // An entity of a type the routines do not take fails before any kernel work.
    for (Side& s : sides) {
      // An occurrence is of its prototype's type.
      RM_ask_entity_type_and_subtype(Kora::QX::PrototypeOf(s.host), &s.type, &s.subtype);
      if (s.type != ES_SOLID_ENTITY_TYPE && !IsPlane(s.type) && !IsCurve(s.type) && !IsAxis(s.type)) {
        *status = QXCLSO_ERR_UNSUPPORTED_TYPE;
        return;
      }
    }
    for (Side& s : sides) {
      Prepare(s, status);
      if (*status != 0) return;
    }
    for (int i = 0; i < 2; ++i) {
      if (IsUnbounded(sides[i])) PrepareAxis(sides[i], sides[1 - i], f, status);
      if (*status != 0) return;
    }
    for (int i = 0; i < 2; ++i) {
      if (IsPlane(sides[i].type)) PreparePlane(sides[i], sides[1 - i], f, status);
      if (*status != 0) return;
    }
    if (transform_flag) {
      for (Side& s : sides) MakeCopy(s);
    }
    for (int i = 0; i < 2; ++i) {
      if (guess_flags[i] != nullptr && *guess_flags[i] != 0) {
        sides[i].guess = true;
        for (int k = 0; k < 3; ++k) sides[i].guess_kernel[k] = guesses[i][k] * f.to_kernel;
      }
    }
    if (sides[0].geometry != sides[1].geometry) GeometryToBody(sides[0].geometry ? sides[0] : sides[1]);
    const int kind = mode == 1 || mode == 2 ? (sides[0].geometry && sides[1].geometry ? 1 : 2) : 0;
    if (transform_flag) {
      for (Side& s : sides) ApplyTransform(s, f);
    }
    std::vector<int> tokens, lists;
    std::vector<KernelEntityGuard> list_guards(2);
    for (int i = 0; i < 2; ++i) {
      if (!sides[i].guess) continue;
      const int list =
          RealList({i == 0 ? 1.0 : 2.0, sides[i].guess_kernel[0], sides[i].guess_kernel[1], sides[i].guess_kernel[2]});
      list_guards[static_cast<size_t>(i)].Reset(list);
      tokens.push_back(KI_CLENEN_guess_c);
      lists.push_back(list);
    }
    double out[7];
    const int code = Distance(mode, local, kind, sides, tokens, lists, transform_flag, f, librarian, out);
    *status = code;
    if (code == 0) std::copy(out, out + 7, result);
  } catch (const std::exception& error) {
    Fail(error, status);
  }
}

}  // namespace

void qxclso(const tag_t* entity_1, const int* guess_flag_1, const double guess_1[3], const tag_t* entity_2,
            const int* guess_flag_2, const double guess_2[3], double result[7], int* status) {
  Query(0, false, entity_1, guess_flag_1, guess_1, nullptr, entity_2, guess_flag_2, guess_2, nullptr, false, result,
        status);
}

void qxclso_xfrm(const tag_t* entity_1, const int* guess_flag_1, const double guess_1[3], const double transform_1[16],
                 const tag_t* entity_2, const int* guess_flag_2, const double guess_2[3], const double transform_2[16],
                 const int* transform_flag, double result[7], int* status) {
  Query(0, false, entity_1, guess_flag_1, guess_1, transform_1, entity_2, guess_flag_2, guess_2, transform_2,
        transform_flag != nullptr && *transform_flag != 0, result, status);
}

void qxclso_no_xfrm(int mode, bool local, const tag_t* entity_1, const int* guess_flag_1, const double guess_1[3],
                    const tag_t* entity_2, const int* guess_flag_2, const double guess_2[3], double result[7],
                    int* status, void* librarian) {
  Query(mode, local, entity_1, guess_flag_1, guess_1, nullptr, entity_2, guess_flag_2, guess_2, nullptr, false, result,
        status, static_cast<Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian*>(librarian));
}

namespace {

// The kernel form of an entity of a rule path, a working copy of it, and whether it is geometry.
void PreparePath(Side& s, const Factors& f, int* status) {
  RM_ask_entity_type_and_subtype(s.host, &s.type, &s.subtype);
  int ifail = 0;
  if (s.type == kPointType) {
    double xyz[3];
    es0210(&s.host, xyz);
    const QW_VECTOR_s at{{xyz[0] * f.to_kernel, xyz[1] * f.to_kernel, xyz[2] * f.to_kernel}};
    int point = 0;
    CheckKernel(QW_POINT_create(&at, &point));
    s.made.Reset(point);
    s.entity = point;
    s.geometry = true;
  } else if (IsPlane(s.type)) {
    int plane = 0, kind = 0;
    qxsusu(&s.host, &plane, &kind, status);
    KernelEntityGuard plane_guard(plane);
    if (*status != 0) return;
    double uvbox[4];
    CheckKernel(QW_SURF_ask_uvbox(plane, uvbox));
    int sheet = 0;
    CheckKernel(QW_SURF_make_sheet_body(plane, uvbox, &sheet));
    s.made.Reset(sheet);
    s.entity = sheet;
  } else if (s.type == ES_SOLID_ENTITY_TYPE) {
    Side solid;
    solid.host = s.host;
    Prepare(solid, status);
    if (*status != 0) return;
    if (s.subtype == ES_SOLID_SUBTYPE_BODY) {
      KI_copyen(&solid.entity, &s.copy, &ifail);
      CheckKernel(ifail);
      s.copy_guard.Reset(s.copy);
      s.entity = s.copy;
      return;
    }
    if (s.subtype == ES_SOLID_SUBTYPE_FACE) {
      int sheet = 0;
      KI_crshfa(&solid.entity, &sheet, &ifail);
      CheckKernel(ifail);
      s.made.Reset(sheet);
      s.entity = sheet;
    } else {
      int curve = 0;
      qxcutc(&s.host, &curve, status);
      s.made.Reset(curve);
      if (*status != 0) return;
      s.entity = curve;
      s.geometry = true;
    }
  } else {
    int curve = 0;
    qxcutc(&s.host, &curve, status);
    s.made.Reset(curve);
    if (*status != 0) return;
    s.entity = curve;
    s.geometry = true;
  }
  KI_copyen(&s.entity, &s.copy, &ifail);
  CheckKernel(ifail);
  s.copy_guard.Reset(s.copy);
}

// The geometric working copy as a body: a point a minimum body, a curve a wire over its interval,
// anything else a sheet.
void PathGeometryToBody(Side& s) {
  const int cls = KernelClass(s.copy);
  int body = 0, ifail = 0;
  if (cls == QW_CLASS_point) {
    CheckKernel(QW_POINT_make_minimum_body(s.copy, &body));
  } else {
    QW_LOGICAL_t curve = QW_LOGICAL_false;
    CheckKernel(QW_CLASS_is_subclass(cls, QW_CLASS_curve, &curve));
    if (curve) {
      QW_INTERVAL_s interval{};
      CheckKernel(QW_CURVE_ask_interval(s.copy, &interval));
      CheckKernel(QW_CURVE_make_wire_body(s.copy, &interval, &body));
    } else {
      const int none = 0;
      KI_crbyge(&s.copy, &none, nullptr, nullptr, &body, &ifail);
      CheckKernel(ifail);
    }
  }
  s.copy_guard.Reset(body);
  s.copy = body;
  s.geometry = false;
}

}  // namespace

void qxclso_for_kf_paths(const tag_t* entity_1, const double transform_1[16], const tag_t* entity_2,
                         const double transform_2[16], double result[7], int* status) {
  *status = 0;
  try {
    Factors f;
    qxsfac_read_qgqk(&f.to_model, &f.to_kernel);
    Side sides[2];
    sides[0].host = *entity_1;
    sides[1].host = *entity_2;
    const double* transforms[2] = {transform_1, transform_2};
    for (int i = 0; i < 2; ++i) {
      if (transforms[i] != nullptr) std::copy(transforms[i], transforms[i] + 16, sides[i].transform.begin());
      PreparePath(sides[i], f, status);
      if (*status != 0) return;
    }
    if (sides[0].geometry != sides[1].geometry) PathGeometryToBody(sides[0].geometry ? sides[0] : sides[1]);
    for (Side& s : sides) ApplyTransform(s, f);
    double out[7];
    const int code = Distance(0, false, 0, sides, {}, {}, true, f, nullptr, out);
    *status = code;
    if (code == 0) std::copy(out, out + 7, result);
  } catch (const std::exception& error) {
    Fail(error, status);
  }
}
