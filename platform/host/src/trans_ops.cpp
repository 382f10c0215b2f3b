// The transform module's operation state (block, entity arrays, first indices, copies, done list)
// and the per-type transforms of curve, surface and box data.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/hgeom.h>
#include <kora/legacy_faces.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/groups.h>
#include <kora/located_entities.h>
#include <kora/trans_ops.h>
#include <kora/update_log.h>
#include <kora/work_files.h>
#include <kora/fcp_channels.h>

#include <algorithm>
#include <cmath>
#include <string>

TRNSRF_common_s trnsrf;
TRNSF_common_s trnsf;
TRNCOM_common_s trncom;

namespace {

struct Operation {
  bool initialised = false;
  // Chosen by a selector from 1 to 5. Starting an operation fills array 1 with the entities and
  // array 4 with their surfaces, null where the entity is no face.
  std::vector<tag_t> arrays[5];
  // Holds one-based positions, not object tags, despite the element type.
  std::vector<tag_t> first;
  std::vector<std::pair<tag_t, tag_t>> copies;
  std::vector<tag_t> done;
};
Operation g_op;

// Lets the store functions work without TRANS_start_operation: the first use opens an empty
// operation and later uses keep what is there.
void Initialise() {
  if (!g_op.initialised) {
    g_op = Operation();
    g_op.initialised = true;
  }
}

}  // namespace

// Drops whatever an earlier operation left, then records each entity, its surface and the first
// entry that shares that surface. For a face on S, a line and another face on S the first indices
// are 1, 2, 1, so a shared surface can be recognised and handled once.
void TRANS_start_operation(int count, const tag_t* entities) {
  g_op = Operation();
  g_op.initialised = true;
  trnsrf = TRNSRF_common_s();
  // A negative count is taken as none.
  trnsrf.n_entries = std::max(0, count);
  for (int i = 0; i < trnsrf.n_entries; ++i) {
    const tag_t e = entities[i];
    const tag_t surface = LFACE_is_face(e) ? LFACE_ask_surface(e) : NULL_TAG;
    g_op.arrays[0].push_back(e);
    g_op.arrays[3].push_back(surface);
    // Entities without a surface, and the first face on each surface, point at themselves.
    tag_t first = static_cast<tag_t>(i + 1);
    if (surface != NULL_TAG) {
      for (int j = 0; j < i; ++j) {
        if (g_op.arrays[3][static_cast<size_t>(j)] == surface) {
          first = static_cast<tag_t>(j + 1);
          break;
        }
      }
    }
    g_op.first.push_back(first);
  }
}

void TRANS_end_operation() {
  g_op = Operation();
  trnsrf = TRNSRF_common_s();
}

// Selector and index are one-based and passed by address. Anything out of range, or no open
// operation, gives NULL_TAG.
tag_t trans_retr_ent(const int* selector, const int* index) {
  if (!g_op.initialised || *selector < 1 || *selector > 5 || *index < 1) return NULL_TAG;
  const auto& a = g_op.arrays[*selector - 1];
  return static_cast<size_t>(*index) <= a.size() ? a[static_cast<size_t>(*index - 1)] : NULL_TAG;
}

// Gives the first index recorded for the entry, or whatever TRANS_STORE_INT put there later.
tag_t trans_ask_stored_entity(const int* index) {
  if (!g_op.initialised || *index < 1 || static_cast<size_t>(*index) > g_op.first.size()) return NULL_TAG;
  return g_op.first[static_cast<size_t>(*index - 1)];
}

void TRANS_STORE_ENT(const int* selector, const int* index, const tag_t* tag) {
  if (*selector < 1 || *selector > 5 || *index < 1) return;
  Initialise();
  auto& a = g_op.arrays[*selector - 1];
  // The array grows to reach the index, and skipped places hold NULL_TAG, which trans_retr_ent
  // returns like a missing entry.
  if (a.size() < static_cast<size_t>(*index)) a.resize(static_cast<size_t>(*index), NULL_TAG);
  a[static_cast<size_t>(*index - 1)] = *tag;
}

void xform_add_copy(tag_t source, tag_t copy) {
  Initialise();
  g_op.copies.emplace_back(source, copy);
}
const std::vector<std::pair<tag_t, tag_t>>& TRANS_ask_copies() { return g_op.copies; }

void xform_create_copy_table() { g_op.copies.clear(); }

// The earliest pair for a source wins if it was added more than once.
tag_t xform_lookup_copy(tag_t source) {
  for (const auto& [from, to] : g_op.copies) {
    if (from == source) return to;
  }
  return NULL_TAG;
}

void TRANS_STORE_INT(const int* index, const tag_t* value) {
  if (*index < 1) return;
  Initialise();
  if (g_op.first.size() < static_cast<size_t>(*index)) g_op.first.resize(static_cast<size_t>(*index), NULL_TAG);
  g_op.first[static_cast<size_t>(*index - 1)] = *value;
}

// Reads one tag from each record of the work file and logs the entities that still exist for
// deletion. Unit 0 means there is no file.
void TRNSRF_log_filed_entities() {
  const int unit = trncom.w(289);
  if (unit == 0) return;
  int status = 0;
  wf243(&unit, &status);
  const int n = std::max(0, WF_ask_n_records(unit));
  // Stops at the first status that is not zero; the wf131 call after the loop is made in either
  // case.
  for (int r = 0; r < n && status == 0; ++r) {
    const int one = 1;
    int value = 0;
    wf212(&unit, &one, &value, &status);
    const tag_t filed = static_cast<tag_t>(value);
    if (status == 0 && es0022(&filed) != ES_STATUS_NO_ENTITY) UPDATE_log_object_to_delete(filed);
  }
  wf131(&unit, &status);
  // Clearing the unit makes a second call return at once.
  trncom.w(289) = 0;
}

void lm_mkdone(tag_t entity) {
  Initialise();
  // Each entity is listed once, however often it is marked.
  if (!TRANS_is_done(entity)) g_op.done.push_back(entity);
}
bool TRANS_is_done(tag_t entity) { return std::find(g_op.done.begin(), g_op.done.end(), entity) != g_op.done.end(); }

// ---- Geometry of the transform argument ------------------------------------------------------------

void TRANS_apply_to_point(const double t[13], const double p[3], double r[3]) {
  // Results are collected in a local array first, because callers pass the same array for p and r.
  double q[3];
  // The transform holds three matrix rows in 0 to 8, the translation in 9 to 11 and the scale in
  // 12. The scale acts before the translation: an identity matrix, scale 2 and shift 1 in x take x
  // = 3 to 7.
  for (int i = 0; i < 3; ++i) q[i] = t[12] * (t[3 * i] * p[0] + t[3 * i + 1] * p[1] + t[3 * i + 2] * p[2]) + t[9 + i];
  std::copy(q, q + 3, r);
}

// For directions: translation and scale, including the scale's sign, are left out, and the result
// has unit length. A zero vector stays zero rather than being divided by its length.
void TRANS_apply_to_vector(const double t[13], const double v[3], double r[3]) {
  double q[3];
  for (int i = 0; i < 3; ++i) q[i] = t[3 * i] * v[0] + t[3 * i + 1] * v[1] + t[3 * i + 2] * v[2];
  const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  for (int i = 0; i < 3; ++i) r[i] = n > 0.0 ? q[i] / n : q[i];
}

// The box is a corner point followed by three edge vectors. The corner moves as a point, while the
// edges are turned and scaled without translation.
void em2box(const double box[12], const double t[13], double result[12]) {
  double out[12];
  TRANS_apply_to_point(t, box, out);
  for (int k = 1; k < 4; ++k) {
    const double* v = box + 3 * k;
    // TRANS_apply_to_vector would not do here, as it would reduce each edge to unit length.
    for (int i = 0; i < 3; ++i) out[3 * k + i] = t[12] * (t[3 * i] * v[0] + t[3 * i + 1] * v[1] + t[3 * i + 2] * v[2]);
  }
  std::copy(out, out + 12, result);
}

// Sets 1 if the rows have equal length and are square to each other, that is a rotation or mirror
// with one uniform scale. The sign of the determinant is not tested.
void h750(const double m[9], int* similar) {
  *similar = 0;
  const auto dot = [m](int a, int b) { return m[3 * a] * m[3 * b] + m[3 * a + 1] * m[3 * b + 1] + m[3 * a + 2] * m[3 * b + 2]; };
  const double s2 = dot(0, 0);
  // Written as a negation so that NaN is refused along with a zero row.
  if (!(s2 > 0.0)) return;
  for (int r = 0; r < 3; ++r) {
    // The tolerance grows with the squared length: rows of length 2 may differ by 4e-9 in their
    // squares.
    if (std::fabs(dot(r, r) - s2) > 1e-9 * s2) return;
    for (int q = r + 1; q < 3; ++q) {
      if (std::fabs(dot(r, q)) > 1e-9 * s2) return;
    }
  }
  *similar = 1;
}

// The scalar product of a with the cross product of b and c. It is negative for a left-handed
// triple and 0 when the three lie in one plane.
void h004(const double a[3], const double b[3], const double c[3], double* triple) {
  *triple = a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

namespace {

// Poles are stored as four numbers, the coordinates times the weight and then the weight. Each is
// divided out, moved and multiplied again: 2, 0, 0, 2 is the point x = 1, and a shift by 1 in x
// stores 4, 0, 0, 2.
void TransformPoles(const double t[13], std::vector<double>& poles) {
  for (size_t i = 0; i + 3 < poles.size(); i += 4) {
    const double w = poles[i + 3];
    // A pole of weight 0 has no point to divide out and is left as it is.
    if (w == 0.0) continue;
    double p[3] = {poles[i] / w, poles[i + 1] / w, poles[i + 2] / w};
    TRANS_apply_to_point(t, p, p);
    for (int k = 0; k < 3; ++k) poles[i + static_cast<size_t>(k)] = p[k] * w;
  }
}

// Frame rows (axes) and a centre given in the frame, moved together. The in-plane axes take the
// scale's sign along: a negative scale maps every point through -M, so axes turned by M alone
// would put the curve half a turn round its normal. The normal is made from the moved axes, which
// keeps the frame right-handed when the map mirrors.
void TransformFrame(const double t[13], double matrix[9], double centre[3]) {
  double model[3];
  // The centre must be brought into model space with the old axes, so this comes before they are
  // changed.
  h100(matrix, centre, model);
  TRANS_apply_to_point(t, model, model);
  const double sign = t[12] < 0.0 ? -1.0 : 1.0;
  for (int r = 0; r < 2; ++r) {
    TRANS_apply_to_vector(t, matrix + 3 * r, matrix + 3 * r);
    for (int i = 0; i < 3; ++i) matrix[3 * r + i] *= sign;
  }
  const double* x = matrix;
  const double* y = matrix + 3;
  // The cross product of the two moved axes; the old third row is not used.
  matrix[6] = x[1] * y[2] - x[2] * y[1];
  matrix[7] = x[2] * y[0] - x[0] * y[2];
  matrix[8] = x[0] * y[1] - x[1] * y[0];
  for (int r = 0; r < 3; ++r) {
    // Takes the moved centre back into frame coordinates, now measured along the new axes.
    centre[r] = matrix[3 * r] * model[0] + matrix[3 * r + 1] * model[1] + matrix[3 * r + 2] * model[2];
  }
}

// The defining data of a curve entity, as transforms change them.
struct CurveData {
  double start[3], end[3], matrix[9], centre[3];
  double a, b, t0, t1;
  CURVE_bcurve_s bcurve;
};

// Copies the data out, so a transform can work on it without touching the entity. The copying path
// relies on this to leave its source unchanged.
CurveData Read(const Kora::CurveEntity& e) {
  CurveData d;
  std::copy(e.start, e.start + 3, d.start);
  std::copy(e.end, e.end + 3, d.end);
  std::copy(e.matrix, e.matrix + 9, d.matrix);
  std::copy(e.centre, e.centre + 3, d.centre);
  d.a = e.a;
  d.b = e.b;
  d.t0 = e.t0;
  d.t1 = e.t1;
  d.bcurve = e.bcurve;
  return d;
}

// t0 and t1 are not written back, as neither transform path changes them.
void Write(const CurveData& d, Kora::CurveEntity& e) {
  std::copy(d.start, d.start + 3, e.start);
  std::copy(d.end, d.end + 3, e.end);
  std::copy(d.matrix, d.matrix + 9, e.matrix);
  std::copy(d.centre, d.centre + 3, e.centre);
  e.a = d.a;
  e.b = d.b;
  e.bcurve = d.bcurve;
}

// Changes the working data only; the caller decides whether it is written back or becomes a new
// curve. Types without a case stay unchanged.
void TransformCurveData(const double t[13], int type, CurveData& c) {
  switch (type) {
    case CURVE_TYPE_LINE:
      TRANS_apply_to_point(t, c.start, c.start);
      TRANS_apply_to_point(t, c.end, c.end);
      break;
    case CURVE_TYPE_ARC:
    case CURVE_TYPE_CONIC:
      TransformFrame(t, c.matrix, c.centre);
      // Only the size of the scale is applied here, because TransformFrame has already put its
      // sign into the axes.
      c.a *= std::fabs(t[12]);
      c.b *= std::fabs(t[12]);
      break;
    case CURVE_TYPE_SPLINE:
    case CURVE_TYPE_BCURVE:
      TransformPoles(t, c.bcurve.poles);
      break;
    default:
      break;
  }
}

tag_t PartOf(tag_t tag) { return OM_ask_owning_part(OM_ask_object_of_tag(tag)); }

// A new entity of the same class, subtype and part with a copy of every record (tag records keep
// their back references; the orientation matrix is shared).
tag_t CopyRecords(tag_t source) {
  Kora::OM::Object* object = OM_create_object(OM_ask_object_class(OM_ask_object_of_tag(source)));
  const tag_t copy = RM_init_entity_with_subtype(object, PartOf(source), RM_ask_entity_subtype(source));
  for (int key : RM_ask_record_keys(source)) {
    // Companion records are not copied by themselves: the tag branch below passes each companion
    // key along with its main record.
    if ((key & RM_COMPANION_BIT) != 0 || RM_record_type_of_key(key) == 2046) continue;
    const int n = rm503(&source, &key);
    const int width = std::max(1, RM_item_width_of_key(key));
    const int first = 1;
    // The low five bits of the key tell the kind of record, and 1 marks tags. These take a path of
    // their own so that the copy gets its own back references.
    if (n > 0 && (key & 0x1F) == 1) {
      std::vector<tag_t> tags(static_cast<size_t>(n * width));
      rm404(&source, &key, &first, &n, tags.data());
      const int companion = key | RM_COMPANION_BIT;
      rm204(&copy, &key, &companion, &n, tags.data());
    } else if (n > 0) {
      // Other records with a count are carried over as plain integer units, n items of the key's
      // width, without being interpreted.
      std::vector<int> units(static_cast<size_t>(n * width));
      rm406(&source, &key, &first, &n, units.data());
      int at = 0;
      rm232(&copy, &key, &n, units.data(), &at);
    } else {
      // Records that report no items are read as strings; one without elements adds nothing.
      // Elements are numbered from 1 and appended in order.
      const int elements = RM_ask_string_element_count(source, key);
      for (int e = 1; e <= elements; ++e) {
        RM_append_string_element(copy, key, RM_read_string_element(source, key, e).c_str());
      }
    }
  }
  const tag_t matrix = RM_ask_entity_matrix(source);
  if (matrix != NULL_TAG) RM_set_entity_matrix(copy, matrix);
  return copy;
}

// Transforms the curves a record refers to. When moving, em200c returns the same tag and the
// record stays; when copying, each new tag replaces its item, and the companion key goes with it.
void TransformTagRecord(tag_t surface, int key, const int* kind, const double t[13], const int* move) {
  const int n = rm503(&surface, &key);
  const int companion = key | RM_COMPANION_BIT;
  for (int item = 1; item <= n; ++item) {
    const int one = 1;
    tag_t curve = NULL_TAG;
    rm404(&surface, &key, &item, &one, &curve);
    // Empty items and tags that are no curves stay in the record as they are.
    if (curve == NULL_TAG || !CURVE_is_curve(curve)) continue;
    tag_t moved = curve;
    em200c(&curve, kind, t, move, &moved);
    if (moved != curve) rm414(&surface, &key, &companion, &item, &one, &moved);
  }
}

// Each item is three doubles, taken either as a point or as a direction. Directions come back with
// unit length and ignore the translation.
void TransformDoubles(tag_t surface, int key, bool point, const double t[13]) {
  const int n = rm503(&surface, &key);
  const int one = 1;
  for (int item = 1; item <= n; ++item) {
    double v[3];
    rm403(&surface, &key, &item, &one, v);
    if (point) {
      TRANS_apply_to_point(t, v, v);
    } else {
      TRANS_apply_to_vector(t, v, v);
    }
    rm413(&surface, &key, &item, &one, v);
  }
}

void ScaleDouble(tag_t surface, int key, double factor) {
  const int n = rm503(&surface, &key);
  const int one = 1;
  for (int item = 1; item <= n; ++item) {
    double v = 0.0;
    rm403(&surface, &key, &item, &one, &v);
    v *= factor;
    rm413(&surface, &key, &item, &one, &v);
  }
}

constexpr int kKeyDefining = 0x107a1, kKeySculptV = 0x10861, kKeySculptU = 0x10881;
constexpr int kKeyR57 = 0xc0c0720, kKeyR59 = 0xc0c0760, kKeyR62 = 0xc0407c0, kKeyR63 = 0xc0407e0;
constexpr int kKeyPoles = 0xc1035c0;

void TransformSurface(const tag_t* s, const int* kind, const double t[13], const int* move, tag_t* out) {
  if (*s == NULL_TAG || !RM_is_entity(*s)) {
    ERROR_raise(__FILE__, __LINE__, LFACE_ERR_NOT_FACE, "%u is no surface entity", *s);
  }
  // Moving works on the surface itself. Copying first duplicates its records, and everything below
  // then changes only the target.
  const tag_t target = *move != 0 ? *s : CopyRecords(*s);
  const int type = RM_ask_entity_type(*s);
  // Brings any value other than 0 to 1 before it is passed on.
  const int curves_move = *move != 0 ? 1 : 0;
  // Needed for copies above all: the duplicated records still name the source's curves, and this
  // puts transformed copies in their place.
  for (int key : {kKeyDefining, kKeySculptV, kKeySculptU}) TransformTagRecord(target, key, kind, t, &curves_move);
  if (type == ES_TYPE_BSURF) {
    const int n = rm503(&target, &kKeyPoles);
    std::vector<double> poles(static_cast<size_t>(4 * n));
    const int first = 1;
    // A surface without poles is neither read nor written.
    if (n > 0) {
      rm403(&target, &kKeyPoles, &first, &n, poles.data());
      TransformPoles(t, poles);
      rm413(&target, &kKeyPoles, &first, &n, poles.data());
    }
  }
  // These tests compare type numbers as ranges, so they depend on the order of the ES_TYPE
  // constants. The same record holds points for most of these types but a direction for
  // ES_TYPE_TABCYL.
  if (type >= ES_TYPE_CONE && type <= ES_TYPE_TABCYL) TransformDoubles(target, kKeyR57, type != ES_TYPE_TABCYL, t);
  if (type == ES_TYPE_CYLINDER || type == ES_TYPE_BND_PLANE) TransformDoubles(target, kKeyR59, true, t);
  if (type >= ES_TYPE_CONE && type <= ES_TYPE_SURF_OF_REV) TransformDoubles(target, kKeyR59, false, t);
  if (type >= ES_TYPE_CYLINDER && type <= ES_TYPE_SPHERE) {
    // A negative scale must not turn these values negative, hence the absolute value.
    ScaleDouble(target, kKeyR62, std::fabs(t[12]));
    ScaleDouble(target, kKeyR63, std::fabs(t[12]));
  }
  *out = target;
}

// Makes the new curve in the part of the source and from the data alone. A conic also needs the
// source's subtype, and types not named here are made as B-curves.
tag_t CreateLike(tag_t curve, int type, const CurveData& data) {
  const tag_t part = PartOf(curve);
  switch (type) {
    case CURVE_TYPE_LINE: return CURVE_create_line(part, data.start, data.end);
    case CURVE_TYPE_ARC: return CURVE_create_arc(part, data.matrix, data.centre, data.a, data.t0, data.t1);
    case CURVE_TYPE_CONIC:
      return CURVE_create_conic(part, RM_ask_entity_subtype(curve), data.matrix, data.centre, data.a, data.b, data.t0,
                                data.t1);
    case CURVE_TYPE_SPLINE: return CURVE_create_spline(part, data.bcurve);
    default: return CURVE_create_bcurve(part, data.bcurve);
  }
}

}  // namespace

// With move set the curve is changed in place and new_curve is the same tag; otherwise the source
// stays as it is and a new curve is returned. A null curve gives null back.
void em200c(const tag_t* curve, const int* /*kind*/, const double t[13], const int* move, tag_t* new_curve) {
  *new_curve = *curve;
  if (*curve == NULL_TAG) return;
  const int type = RM_ask_entity_type(*curve);
  if (!CURVE_is_curve(*curve)) {
    // A curve on a surface lives in parameter space: a copy is its record copy, a move nothing.
    if (*move == 0) *new_curve = CopyRecords(*curve);
    return;
  }
  auto* c = static_cast<Kora::CurveEntity*>(OM_ask_object_of_tag(*curve));
  CurveData data = Read(*c);
  TransformCurveData(t, type, data);
  if (*move != 0) {
    // Logged before Write, while the object still has its old data; keep this order.
    Kora::OM::OM__log(c);
    Write(data, *c);
    return;
  }
  *new_curve = CreateLike(*curve, type, data);
}

namespace {
constexpr int kSolidType = 70;  // solid bodies, faces and edges
}  // namespace

bool RM_is_entity_transformable(tag_t entity) {
  if (entity == NULL_TAG || !RM_is_entity(entity)) return false;
  const int type = RM_ask_entity_type(entity);
  // Points, curves, groups, annotations and solids can be transformed. Other entities, the null
  // tag and tags that are no entity give false.
  return type == POINT_ENTITY_TYPE || CURVE_is_curve(entity) || type == GROUP_ENTITY_TYPE ||
         ANNOT_is_annotation(entity) || type == kSolidType;
}

// Narrower than RM_is_entity_transformable. Arcs and conics are out because
// TRANS_apply_matrix_to_curve refuses them: a sheared circle is no longer a circle.
bool RM_is_entity_shearable(tag_t entity) {
  if (!RM_is_entity_transformable(entity)) return false;
  const int type = RM_ask_entity_type(entity);
  // An annotation's text keeps its shape whatever moves it, and a solid's kernel body takes
  // similarities only; a group shears with its members.
  return type != CURVE_TYPE_ARC && type != CURVE_TYPE_CONIC && !ANNOT_is_annotation(entity) && type != kSolidType;
}

void TRANS_apply_matrix_to_curve(const tag_t* curve, const double m[12], const int* move, tag_t* new_curve) {
  *new_curve = *curve;
  const int type = RM_ask_entity_type(*curve);
  if (!CURVE_is_curve(*curve)) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "%u is no curve entity", *curve);
  }
  // Arcs and conics are kept as a frame with sizes, which has no room for a general affine map, so
  // they are refused before anything changes.
  if (type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC) {
    ERROR_raise(__FILE__, __LINE__, TRANS_ERR_NOT_SHEARABLE, "Curve %u of type %d cannot take an affine map", *curve,
                type);
  }
  const auto map = [m](double p[3]) {
    double q[3];
    // The matrix has three rows of four with the translation in the last column, unlike the
    // 13-value transform, and no separate scale. A row 1, 0.5, 0, 2 takes the point 4, 2, 0 to x =
    // 7.
    for (int i = 0; i < 3; ++i) q[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
    std::copy(q, q + 3, p);
  };
  auto* c = static_cast<Kora::CurveEntity*>(OM_ask_object_of_tag(*curve));
  CurveData data = Read(*c);
  // Lines map their two end points; the curves left after the checks above are given by poles.
  if (type == CURVE_TYPE_LINE) {
    map(data.start);
    map(data.end);
  } else {
    // An affine map of the poles maps the whole curve, with the weights unchanged. As in
    // TransformPoles, zero weights are skipped.
    std::vector<double>& poles = data.bcurve.poles;
    for (size_t i = 0; i + 3 < poles.size(); i += 4) {
      const double w = poles[i + 3];
      if (w == 0.0) continue;
      double p[3] = {poles[i] / w, poles[i + 1] / w, poles[i + 2] / w};
      map(p);
      for (int k = 0; k < 3; ++k) poles[i + static_cast<size_t>(k)] = p[k] * w;
    }
  }
  if (*move != 0) {
    // Same order as in em200c: log first, then write.
    Kora::OM::OM__log(c);
    Write(data, *c);
    return;
  }
  *new_curve = CreateLike(*curve, type, data);
}


// This and the entry points below do the same work: TransformSurface goes by the entity's own
// type, not by which of them was called.
void em216(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em217(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em218(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em219(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em220(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em222(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em223(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em224(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em243(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
void em266(const tag_t* s, const int* k, const double t[13], const int* m, tag_t* o) { TransformSurface(s, k, t, m, o); }
