// The transform of objects: a list of points and curves of a part moved or copied by a 3 x 4
// matrix in one undoable step, with trace lines from old to new places when asked.
#include <groups.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/evc.h>
#include <kora/layer_manager.h>
#include <kora/legacy_curves.h>
#include <kora/om.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/trans_ops.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <transform_entities.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kTraceTolerance = 1e-8;

// Host errors of the transform that callers get back as statuses.
constexpr std::pair<int, int> kStatusOfError[] = {{670024, 5},  {670008, 6},  {670009, 7}, {820037, 8},
                                                  {670022, 9},  {670023, 10}, {660002, TRANSFORM_OCCURRENCE}};

struct Point {
  double p[3];
};

double Length(const double* row) { return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]); }

// The three rows of the linear part of the matrix, which keeps its rows four doubles apart.
void Rows(const double* m, double rows[9]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) rows[3 * r + c] = m[4 * r + c];
  }
}

double Determinant(const double r[9]) {
  return r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) + r[2] * (r[3] * r[7] - r[4] * r[6]);
}

// The per-type transforms take a similarity as a rotation, a translation and a scale, the scale
// negative for a mirror; a matrix that is no similarity (rows of other lengths, or not at right
// angles) has none.
bool AsSimilarity(const double* m, double similarity[13]) {
  double rows[9];
  Rows(m, rows);
  const double s = Length(rows);
  if (s <= 0.0) return false;
  for (int r = 0; r < 3; ++r) {
    if (std::fabs(Length(rows + 3 * r) - s) > 1e-9 * s) return false;
    for (int q = r + 1; q < 3; ++q) {
      const double dot = rows[3 * r] * rows[3 * q] + rows[3 * r + 1] * rows[3 * q + 1] + rows[3 * r + 2] * rows[3 * q + 2];
      if (std::fabs(dot) > 1e-9 * s * s) return false;
    }
  }
  const double scale = Determinant(rows) < 0.0 ? -s : s;
  for (int i = 0; i < 9; ++i) similarity[i] = rows[i] / scale;
  for (int r = 0; r < 3; ++r) similarity[9 + r] = m[4 * r + 3];
  similarity[12] = scale;
  return true;
}

void Map(const double* m, const double p[3], double q[3]) {
  for (int i = 0; i < 3; ++i) q[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
}

// The places a trace starts from: a point, or the two ends of a curve (one for a closed curve).
std::vector<Point> Ends(tag_t object) {
  const int type = RM_ask_entity_type(object);
  Point a{}, b{};
  if (type == POINT_ENTITY_TYPE) {
    ES_ask_coordinates_of_point(object, a.p);
    return {a};
  }
  if (type == CURVE_TYPE_LINE) {
    e0309(&object, a.p, b.p);
  } else if (type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC) {
    double centre[3], matrix[9], r1 = 0.0, r2 = 0.0, t0 = 0.0, t1 = 0.0;
    int subtype = 0;
    if (type == CURVE_TYPE_ARC) {
      e0509(&object, centre, &r1, matrix, &t0, &t1);
      e0500(&object, &t0, a.p);
      e0500(&object, &t1, b.p);
    } else {
      e0609(&object, &subtype, centre, &r1, &r2, matrix, &t0, &t1);
      e0600(&object, &t0, a.p);
      e0600(&object, &t1, b.p);
    }
  } else {
    const CURVE_bcurve_s& data = CURVE_ask_entity(object).bcurve;
    if (data.n_poles < 1) return {};
    const double* first = data.poles.data();
    const double* last = first + 4 * (data.n_poles - 1);
    for (int k = 0; k < 3; ++k) {
      a.p[k] = first[k] / first[3];
      b.p[k] = last[k] / last[3];
    }
  }
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) d2 += (a.p[k] - b.p[k]) * (a.p[k] - b.p[k]);
  if (d2 < kTraceTolerance * kTraceTolerance) return {a};
  return {a, b};
}

// Trace lines of one transform: each place is traced once, however many objects share it.
class Tracer {
 public:
  Tracer(const double* matrix, tag_t part) : matrix_(matrix), part_(part) {}
  void Trace(tag_t object) {
    for (const Point& end : Ends(object)) {
      if (Traced(end)) continue;
      traced_.push_back(end);
      double to[3];
      Map(matrix_, end.p, to);
      double d2 = 0.0;
      for (int k = 0; k < 3; ++k) d2 += (to[k] - end.p[k]) * (to[k] - end.p[k]);
      if (d2 <= kTraceTolerance * kTraceTolerance) continue;
      lines_.push_back(ES_create_line_in_part(part_, end.p, to));
    }
  }
  // The group of the trace lines, made in the work part.
  tag_t Group() const {
    tag_t group = NULL_TAG;
    es1500(&group);
    for (const tag_t line : lines_) es1501(&group, &line);
    return group;
  }

 private:
  bool Traced(const Point& end) const {
    for (const Point& t : traced_) {
      double d2 = 0.0;
      for (int k = 0; k < 3; ++k) d2 += (t.p[k] - end.p[k]) * (t.p[k] - end.p[k]);
      if (d2 < kTraceTolerance * kTraceTolerance) return true;
    }
    return false;
  }
  const double* matrix_;
  tag_t part_;
  std::vector<Point> traced_;
  std::vector<tag_t> lines_;
};

// One object moved in place (move) or copied; the result is the object or its copy.
tag_t TransformOne(tag_t object, const double* matrix, bool similar, const double similarity[13], bool move) {
  const int in_place = move ? 1 : 0;
  if (RM_ask_entity_type(object) == POINT_ENTITY_TYPE) {
    double at[3], to[3];
    ES_ask_coordinates_of_point(object, at);
    Map(matrix, at, to);
    if (move) {
      POINT_set_coordinates(object, to);
      return object;
    }
    tag_t copy = NULL_TAG;
    ES_create_point_in_part(OM_ask_owning_part(OM_ask_object_of_tag(object)), to, &copy);
    return copy;
  }
  tag_t result = object;
  if (similar) {
    const int kind = 0;
    em200c(&object, &kind, similarity, &in_place, &result);
  } else {
    TRANS_apply_matrix_to_curve(&object, matrix, &in_place, &result);
  }
  return result;
}

// Whether a move must be refused before anything changes: an occurrence is placed by its
// assembly, and the curves of a sketch by the sketch (a copy leaves both alone).
int CheckMovable(const tag_t* tags, int count, int mode) {
  if (mode != TRANSFORM_MOVE && mode != TRANSFORM_MOVE_WITH_PARENTS) return TRANSFORM_OK;
  for (int i = 0; i < count; ++i) {
    if (OCC_is_occurrence(tags[i])) return TRANSFORM_OCCURRENCE;
    if (!RM_is_entity(tags[i])) continue;
    switch (RM_ask_entity_type(tags[i])) {
      case POINT_ENTITY_TYPE:
      case CURVE_TYPE_LINE:
      case CURVE_TYPE_ARC:
      case CURVE_TYPE_CONIC:
      case CURVE_TYPE_BCURVE:
        if (!ES_find_sketch_of_member(tags[i]).empty()) return TRANSFORM_SKETCH;
        break;
      default: break;
    }
  }
  return TRANSFORM_OK;
}

int TransformList(const double* matrix, const tag_t* tags, int count, int mode, int layer, int trace,
                  tag_t* results, tag_t* group) {
  if (count < 1) return TRANSFORM_NO_OBJECTS;
  if ((mode != TRANSFORM_MOVE && mode != TRANSFORM_MOVE_WITH_PARENTS && mode != TRANSFORM_COPY) ||
      layer < TRANSFORM_WORK_LAYER || layer > 256 || (trace != TRANSFORM_TRACE && trace != TRANSFORM_NO_TRACE)) {
    return TRANSFORM_BAD_OPTION;
  }
  bool shearable = true;
  for (int i = 0; i < count; ++i) {
    const tag_t object = tags[i];
    if (es0022(&object) != ES_STATUS_ACTIVE || !RM_is_entity_transformable(object)) {
      return TRANSFORM_NOT_TRANSFORMABLE;
    }
    shearable = shearable && RM_is_entity_shearable(object);
  }
  double similarity[13];
  const bool similar = AsSimilarity(matrix, similarity);
  // A copy is not refused here: the host's transform of a curve that cannot shear refuses it.
  if (!similar && !shearable && mode != TRANSFORM_COPY) return TRANSFORM_NOT_SHEARABLE;

  UPDATE_do_update();
  const int on_layer = layer == TRANSFORM_WORK_LAYER ? LAYER_ask_work_layer() : layer;
  Tracer tracer(matrix, OM_ask_owning_part(OM_ask_object_of_tag(tags[0])));
  for (int i = 0; i < count; ++i) {
    if (trace == TRANSFORM_TRACE) tracer.Trace(tags[i]);
    const tag_t result = TransformOne(tags[i], matrix, similar, similarity, mode != TRANSFORM_COPY);
    if (on_layer != TRANSFORM_KEEP_LAYER) ES_set_layer(result, on_layer);
    if (mode == TRANSFORM_COPY && results != nullptr) results[i] = result;
  }
  if (trace == TRANSFORM_TRACE && group != nullptr) *group = tracer.Group();
  UPDATE_do_update();
  return TRANSFORM_OK;
}

}  // namespace

void transform_entities(const double* matrix, const tag_t* tags, int count, int mode, int layer, int trace,
                        tag_t* results, tag_t* group, int* status) {
  *status = TRANSFORM_OK;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Transform Objects");
  try {
    *status = CheckMovable(tags, count, mode);
    if (*status == TRANSFORM_OK) *status = TransformList(matrix, tags, count, mode, layer, trace, results, group);
  } catch (Kora::Error::Exception& error) {
    UNDO_QK_undo_to_mark(mark);
    UNDO_QK_delete_mark(mark);
    for (const auto& [code, mapped] : kStatusOfError) {
      if (error.askCode() == code) {
        error.AddSourcePlace(__FILE__, __LINE__, 0);
        error.EndCatch(0);
        *status = mapped;
        return;
      }
    }
    error.AddSourcePlace(__FILE__, __LINE__);
    throw;
  }
  UNDO_QK_delete_mark(mark);
}
