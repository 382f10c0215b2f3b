// The host's curve entities: their classes, type mappings, creation with checks of their data.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/om.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Kora {
// Registers an abstract curve class with five concrete ones, creates curves from checked data and
// lets them be read, edited and copied. The concrete classes share one C++ type, so the class id
// and entity type tell a line from an arc or a B-curve. Static objects register the B-curve
// attribute kind and the classes at start-up. Each create function then checks its data, makes the
// object, fills the fields its kind uses and hands it to the record manager. Later access goes
// through CURVE_ask_entity, and changes to an existing curve are logged before they are made.
OM::ClassIdentifier CurveEntityClassId = 0;
}  // namespace Kora

namespace {

// The registrations below carry the addresses of these ids, and the create functions pass the
// values to Make, so no curve can be made before registration has filled them.
Kora::OM::ClassIdentifier g_line = 0, g_arc = 0, g_conic = 0, g_spline = 0, g_bcurve = 0;


// With concrete false, create and size are left unset, which is how the base class is registered
// without being a class to instantiate.
Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, const char* superclass,
                                         bool concrete) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = superclass;
  r.schema_module = "Kora::Curves";
  if (concrete) {
    r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::CurveEntity>;
    r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::CurveEntity>;
  }
  return r;
}

// The curve's data are attributes of the base class, so that undo and part files carry them; the
// B-curve record is one attribute of a kind of its own.
constexpr uint16_t kBcurveKind = 42;

// Writes the count first, then the doubles as raw bytes: three values give the integer 3 followed
// by 24 bytes. An empty vector writes just the count.
void WriteReals(OM_filing_stream_s* s, const std::vector<double>& values) {
  OM_filing_write_int32(s, static_cast<int32_t>(values.size()));
  if (!values.empty()) OM_filing_write_bytes(s, values.data(), values.size() * sizeof(double));
}

std::vector<double> ReadReals(OM_filing_stream_s* s) {
  const int32_t n = OM_filing_read_int32(s);
  // A negative count must be stopped here, because the cast to size_t below would turn -1 into an
  // enormous length.
  if (n < 0) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_FILE, "Bad B-curve array length %d", n);
  std::vector<double> values(static_cast<size_t>(n));
  if (n > 0) OM_filing_read_bytes(s, values.data(), values.size() * sizeof(double));
  return values;
}

// The order of these writes is the stored format. ReadBcurve must take the fields in the same
// order, since nothing in the stream names them.
void WriteBcurve(OM_filing_stream_s* s, const Kora::OM::Object*, const void* value) {
  const auto& b = *static_cast<const CURVE_bcurve_s*>(value);
  OM_filing_write_int32(s, b.n_poles);
  OM_filing_write_int32(s, b.order);
  OM_filing_write_int32(s, b.periodic);
  OM_filing_write_int32(s, b.polynomial);
  WriteReals(s, b.knots);
  WriteReals(s, b.poles);
}

void ReadBcurve(OM_filing_stream_s* s, Kora::OM::Object*, void* value) {
  // The fields are gathered in a local record and moved over at the end, so a bad array length
  // raised midway leaves the target record as it was.
  CURVE_bcurve_s read;
  read.n_poles = OM_filing_read_int32(s);
  read.order = OM_filing_read_int32(s);
  read.periodic = OM_filing_read_int32(s);
  read.polynomial = OM_filing_read_int32(s);
  read.knots = ReadReals(s);
  read.poles = ReadReals(s);
  *static_cast<CURVE_bcurve_s*>(value) = std::move(read);
}

// Leaves an empty record whose storage is freed (the manager then zeroes the bytes).
void ReleaseBcurve(void* value) {
  auto& b = *static_cast<CURVE_bcurve_s*>(value);
  // Swapping with a temporary gives up the vector's storage; clear() would empty it but keep the
  // capacity allocated.
  std::vector<double>().swap(b.knots);
  std::vector<double>().swap(b.poles);
}

// Counts the heap storage held by the two arrays, by capacity rather than size, as unused capacity
// takes memory too. The record's own bytes are not included.
size_t BcurveBytes(const void* value) {
  const auto& b = *static_cast<const CURVE_bcurve_s*>(value);
  return (b.knots.capacity() + b.poles.capacity()) * sizeof(double);
}

// The constructor does the registering, through the static object declared with the type. Statics
// in one source file are initialised in order of definition, so this kind is registered before the
// class registrants further down whose attributes use it.
struct BcurveKindRegistration {
  BcurveKindRegistration() {
    OM_attribute_kind_s kind;
    kind.size = sizeof(CURVE_bcurve_s);
    kind.write = WriteBcurve;
    kind.read = ReadBcurve;
    kind.release = ReleaseBcurve;
    kind.bytes = BcurveBytes;
    OM_register_attribute_kind(kBcurveKind, kind);
  }
} g_bcurve_kind;

using Kora::CurveEntity;
Kora::OM::AttributeId g_start, g_end, g_matrix, g_centre, g_a, g_b, g_t0, g_t1, g_bcurve_record;
const Kora::OM::AttributeDescriptor kCurveAttributes[] = {
    {&Kora::CurveEntityClassId, &g_start, "start", nullptr, nullptr, 1, OM_ATT_REAL, 3, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::start>},
    {&Kora::CurveEntityClassId, &g_end, "end", nullptr, nullptr, 2, OM_ATT_REAL, 3, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::end>},
    {&Kora::CurveEntityClassId, &g_matrix, "matrix", nullptr, nullptr, 3, OM_ATT_REAL, 9, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::matrix>},
    {&Kora::CurveEntityClassId, &g_centre, "centre", nullptr, nullptr, 4, OM_ATT_REAL, 3, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::centre>},
    {&Kora::CurveEntityClassId, &g_a, "a", nullptr, nullptr, 5, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::a>},
    {&Kora::CurveEntityClassId, &g_b, "b", nullptr, nullptr, 6, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::b>},
    {&Kora::CurveEntityClassId, &g_t0, "t0", nullptr, nullptr, 7, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::t0>},
    {&Kora::CurveEntityClassId, &g_t1, "t1", nullptr, nullptr, 8, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::t1>},
    {&Kora::CurveEntityClassId, &g_bcurve_record, "bcurve", nullptr, nullptr, 9, kBcurveKind, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&CurveEntity::bcurve>},
};

Kora::OM::ClassRegistration BaseRegistration() {
  Kora::OM::ClassRegistration r =
      Registration("Kora::CurveEntity", &Kora::CurveEntityClassId, "Kora::RM_displayable_entity", false);
  // Must equal the number of entries in kCurveAttributes, from start to bcurve. Change both
  // together when an attribute is added or removed.
  r.attribute_count = 9;
  r.attributes = kCurveAttributes;
  return r;
}

// The base stands before the five classes that name it as superclass, and initialisation follows
// this order.
Kora::OM::ClassRegistrant g_base(BaseRegistration());
Kora::OM::ClassRegistrant g_line_r(Registration("Kora::LineCurve", &g_line, "Kora::CurveEntity", true));
Kora::OM::ClassRegistrant g_arc_r(Registration("Kora::ArcCurve", &g_arc, "Kora::CurveEntity", true));
Kora::OM::ClassRegistrant g_conic_r(Registration("Kora::ConicCurve", &g_conic, "Kora::CurveEntity", true));
Kora::OM::ClassRegistrant g_spline_r(Registration("Kora::SplineCurve", &g_spline, "Kora::CurveEntity", true));
Kora::OM::ClassRegistrant g_bcurve_r(Registration("Kora::BCurve", &g_bcurve, "Kora::CurveEntity", true));

void MapTypes() {
  // The static initialiser runs the lambda once, on the first creation of a curve; later calls
  // find it done.
  static const bool mapped = [] {
    RM_set_type_class_mapping(CURVE_TYPE_LINE, 0, "Kora::LineCurve");
    RM_set_type_class_mapping(CURVE_TYPE_ARC, 0, "Kora::ArcCurve");
    // Conics are created with one of three subtypes that share a single class, so the mapping is
    // not tied to one subtype as it is for the arcs.
    RM_set_ambiguous_subtype_mapping(CURVE_TYPE_CONIC, "Kora::ConicCurve");
    RM_set_type_class_mapping(CURVE_TYPE_SPLINE, 0, "Kora::SplineCurve");
    RM_set_type_class_mapping(CURVE_TYPE_BCURVE, 0, "Kora::BCurve");
    return true;
  }();
  (void)mapped;
}

[[noreturn]] void Bad(const char* what) {
  ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Bad curve data: %s", what);
}

// Comparisons with NaN are false, so tests such as "knots decrease" would let a NaN pass. That is
// why this check comes before them.
void Finite(const double* values, int n, const char* what) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) Bad(what);
  }
}

void CheckFrame(const double matrix[9], const double centre[3]) {
  Finite(matrix, 9, "frame");
  Finite(centre, 3, "centre");
  for (int r = 0; r < 3; ++r) {
    double n = std::sqrt(matrix[3 * r] * matrix[3 * r] + matrix[3 * r + 1] * matrix[3 * r + 1] +
                         matrix[3 * r + 2] * matrix[3 * r + 2]);
    // Each row of the matrix is an axis. A row (1, 0.0001, 0) has length of about 1 + 5e-9 and is
    // refused, so callers must normalise to nearly full double precision.
    if (std::fabs(n - 1.0) > 1e-9) Bad("frame axes must be unit vectors");
  }
}

// The cast holds because the ids passed in belong to classes registered with CurveEntity as their
// construction type. The type mappings are set first, so they are in place when the caller goes on
// to initialise the entity.
Kora::CurveEntity* Make(Kora::OM::ClassIdentifier class_id) {
  MapTypes();
  return static_cast<Kora::CurveEntity*>(OM_create_object(class_id));
}

void CheckBcurve(const CURVE_bcurve_s& d) {
  if (d.order < 2 || d.n_poles < d.order) Bad("B-curve order and pole count");
  // The size checks come before any indexing below. Four poles of order 4 need 8 knots and 16 pole
  // values.
  if (static_cast<int>(d.knots.size()) != d.n_poles + d.order) Bad("B-curve knot count");
  if (static_cast<int>(d.poles.size()) != 4 * d.n_poles) Bad("B-curve pole count");
  Finite(d.knots.data(), static_cast<int>(d.knots.size()), "knots");
  Finite(d.poles.data(), static_cast<int>(d.poles.size()), "poles");
  for (size_t i = 1; i < d.knots.size(); ++i) {
    if (d.knots[i] < d.knots[i - 1]) Bad("knots decrease");
  }
  // The curve runs from knots[order - 1] to knots[n_poles]. With four poles of order 4 that is
  // knots[3] to knots[4], which must differ even though repeated knots are allowed elsewhere.
  if (!(d.knots[d.n_poles] > d.knots[d.order - 1])) Bad("empty parameter range");
  for (int i = 0; i < d.n_poles; ++i) {
    // The fourth value of each pole is its weight. It has to be positive because evaluating a
    // point means dividing by it, as e0831 does for the first pole.
    if (!(d.poles[4 * i + 3] > 0.0)) Bad("weights must be positive");
  }
}

tag_t MakeBcurve(tag_t part, const CURVE_bcurve_s& data, Kora::OM::ClassIdentifier class_id) {
  // Checked before the object is made, so refused data leaves no half-built entity behind.
  CheckBcurve(data);
  Kora::CurveEntity* c = Make(class_id);
  c->bcurve = data;
  return RM_init_entity(c, part);
}

}  // namespace

tag_t CURVE_create_line(tag_t part, const double start[3], const double end[3]) {
  Finite(start, 3, "start");
  Finite(end, 3, "end");
  Kora::CurveEntity* c = Make(g_line);
  for (int i = 0; i < 3; ++i) {
    c->start[i] = start[i];
    c->end[i] = end[i];
  }
  return RM_init_entity(c, part);
}

tag_t CURVE_create_infinite_line(tag_t part, const double point[3], const double direction[3]) {
  Finite(point, 3, "point");
  Finite(direction, 3, "direction");
  // The line is stored as its point and a second point one unit along the direction: point (1, 0,
  // 0) with direction (0, 0, 5) gives the end (1, 0, 1). The limit of 1e-12 keeps the division
  // away from zero.
  const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (!(length > 1e-12)) Bad("direction");
  Kora::CurveEntity* c = Make(g_line);
  for (int i = 0; i < 3; ++i) {
    c->start[i] = point[i];
    c->end[i] = point[i] + direction[i] / length;
  }
  // Class and fields are the same as for a bounded line, so the subtype alone marks this one as
  // infinite.
  return RM_init_entity_with_subtype(c, part, CURVE_LINE_INFINITE);
}

tag_t CURVE_create_arc(tag_t part, const double matrix[9], const double centre[3], double radius, double start_angle,
                       double end_angle) {
  CheckFrame(matrix, centre);
  if (!std::isfinite(radius) || !(radius > 0.0)) Bad("radius");
  // The angles must increase strictly. An arc that passes through zero therefore needs an end
  // angle beyond a full turn or a negative start angle.
  if (!std::isfinite(start_angle) || !std::isfinite(end_angle) || !(end_angle > start_angle)) Bad("angles");
  Kora::CurveEntity* c = Make(g_arc);
  for (int i = 0; i < 9; ++i) c->matrix[i] = matrix[i];
  for (int i = 0; i < 3; ++i) c->centre[i] = centre[i];
  // The arc shares fields with the conics: the radius goes into a, and the angles into t0 and t1.
  c->a = radius;
  c->t0 = start_angle;
  c->t1 = end_angle;
  return RM_init_entity(c, part);
}

tag_t CURVE_create_conic(tag_t part, int subtype, const double matrix[9], const double centre[3], double a, double b,
                         double t0, double t1) {
  CheckFrame(matrix, centre);
  if (subtype != CURVE_CONIC_ELLIPSE && subtype != CURVE_CONIC_PARABOLA && subtype != CURVE_CONIC_HYPERBOLA) {
    Bad("conic subtype");
  }
  if (!std::isfinite(a) || !(a > 0.0)) Bad("first conic value");
  // A parabola has no use for b, so whatever is passed, even NaN, is accepted here and stored as
  // 0.
  if (subtype != CURVE_CONIC_PARABOLA && (!std::isfinite(b) || !(b > 0.0))) Bad("second conic value");
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0)) Bad("conic parameters");
  Kora::CurveEntity* c = Make(g_conic);
  for (int i = 0; i < 9; ++i) c->matrix[i] = matrix[i];
  for (int i = 0; i < 3; ++i) c->centre[i] = centre[i];
  c->a = a;
  c->b = subtype == CURVE_CONIC_PARABOLA ? 0.0 : b;
  c->t0 = t0;
  c->t1 = t1;
  return RM_init_entity_with_subtype(c, part, subtype);
}

// Splines and B-curves go through the same checks and hold the same record; they differ in class
// id alone.
tag_t CURVE_create_spline(tag_t part, const CURVE_bcurve_s& data) { return MakeBcurve(part, data, g_spline); }

tag_t CURVE_create_bcurve(tag_t part, const CURVE_bcurve_s& data) { return MakeBcurve(part, data, g_bcurve); }

// Answers false for a null tag or another kind of object, where CURVE_ask_entity would raise.
bool CURVE_is_curve(tag_t object) {
  if (object == NULL_TAG) return false;
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  return o != nullptr && dynamic_cast<Kora::CurveEntity*>(o) != nullptr;
}

// The reference is to the live entity, not a copy, so later edits show through it. A tag that is
// null or not a curve raises, which spares callers their own check.
const Kora::CurveEntity& CURVE_ask_entity(tag_t curve) {
  Kora::OM::Object* o = curve == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(curve);
  auto* c = o ? dynamic_cast<Kora::CurveEntity*>(o) : nullptr;
  if (c == nullptr) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Tag %u is not a curve entity", curve);
  return *c;
}

void CURVE_edit_bcurve(tag_t curve, const CURVE_bcurve_s& data) {
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  if (c.askEntityType() != CURVE_TYPE_SPLINE && c.askEntityType() != CURVE_TYPE_BCURVE) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Curve %u has no B-curve record", curve);
  }
  CheckBcurve(data);
  auto& edited = const_cast<Kora::CurveEntity&>(c);
  // The type and the data have been checked by now, so a refused edit logs and changes nothing.
  // Logging has to come before the assignment, while the old record is still there to be kept.
  Kora::OM::OM__log(&edited);
  edited.bcurve = data;
}

void CURVE_copy_geometry(tag_t curve, tag_t from) {
  const Kora::CurveEntity& source = CURVE_ask_entity(from);
  auto& target = const_cast<Kora::CurveEntity&>(CURVE_ask_entity(curve));
  // Type and subtype must both match. The copy below does not touch them, so an ellipse given a
  // hyperbola's values would still be read as an ellipse.
  if (target.askEntityType() != source.askEntityType() || RM_ask_entity_subtype(curve) != RM_ask_entity_subtype(from)) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Curve %u is not of the kind of curve %u", curve, from);
  }
  Kora::OM::OM__log(&target);
  // Every attribute is copied whatever the curve's kind, which avoids a case for each type. A new
  // attribute of CurveEntity has to be added here as well.
  std::copy(source.start, source.start + 3, target.start);
  std::copy(source.end, source.end + 3, target.end);
  std::copy(source.matrix, source.matrix + 9, target.matrix);
  std::copy(source.centre, source.centre + 3, target.centre);
  target.a = source.a;
  target.b = source.b;
  target.t0 = source.t0;
  target.t1 = source.t1;
  target.bcurve = source.bcurve;
}

// Fills eleven doubles: four integers from the record, the parameter range, the knot count, a zero
// and the first pole. Four poles of order 4 on knots 0, 0, 0, 0, 1, 1, 1, 1 give a range of 0 to 1
// and a count of 8.
void e0831(const tag_t* curve, double header[11]) {
  const Kora::CurveEntity& c = CURVE_ask_entity(*curve);
  if (c.askEntityType() != CURVE_TYPE_SPLINE && c.askEntityType() != CURVE_TYPE_BCURVE) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Curve %u has no B-curve record", *curve);
  }
  const CURVE_bcurve_s& b = c.bcurve;
  header[0] = b.n_poles;
  header[1] = b.order;
  header[2] = b.periodic;
  header[3] = b.polynomial;
  header[4] = b.knots[static_cast<size_t>(b.order - 1)];
  header[5] = b.knots[static_cast<size_t>(b.n_poles)];
  header[6] = static_cast<double>(b.knots.size());
  header[7] = 0.0;
  // Poles are stored with their coordinates already multiplied by the weight, so (4, 6, 2, 2)
  // stands for the point (2, 3, 1).
  const double w = b.poles[3];
  for (int k = 0; k < 3; ++k) header[8 + k] = b.poles[static_cast<size_t>(k)] / w;
}

// Builds the polyline through the points as a curve of order 2 whose knots are the distances
// travelled. Points (0, 0, 0), (3, 0, 0) and (3, 4, 0) give knots 0, 0, 3, 7, 7, which is three
// poles plus order 2.
tag_t BCRVFIT_thru_pts(tag_t part, int count, const double* points) {
  if (count < 2 || points == nullptr) return NULL_TAG;
  CURVE_bcurve_s data;
  data.n_poles = count;
  data.order = 2;
  double t = 0.0;
  data.knots.push_back(0.0);
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      const double* a = points + 3 * (i - 1);
      const double* b = points + 3 * i;
      const double step = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                    (b[2] - a[2]) * (b[2] - a[2]));
      // Two equal neighbours would repeat an inner knot, so the fit is given up with NULL_TAG
      // instead of an error. The negated test catches a NaN distance too.
      if (!(step > 0.0)) return NULL_TAG;
      t += step;
    }
    data.knots.push_back(t);
    data.poles.insert(data.poles.end(), {points[3 * i], points[3 * i + 1], points[3 * i + 2], 1.0});
  }
  // The last knot is doubled like the first, so the curve starts and ends on the outer points.
  data.knots.push_back(t);
  return CURVE_create_bcurve(part, data);
}
