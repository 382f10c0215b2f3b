// Transform copy of legacy faces and small legacy utilities of the entity store: entity headers,
// text ends, record-480 counters, record-502 links and the line-width container interface.
#include <es_legacy_utils.h>
#include <es_records.h>
#include <kora/rm_entity_header.h>
#include <es_curve_records.h>
#include <es_surface_records.h>
#include <kora/curve_entities.h>
#include <kora/es_geom_entities.h>
#include <kora/hgeom.h>
#include <kora/legacy_faces.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/trans_ops.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int kOne = 1;
int Count(tag_t e, int key) { return rm503(&e, &key); }

int Position6(tag_t e, int item) {
  int value = 0;
  const int position = 6;
  rm422(&e, &ES_KEY_R480, &item, &position, &kOne, &value);
  return value;
}
}  // namespace

void eu42(const tag_t* entity, int header[16]) {
  for (int i = 0; i < 16; ++i) header[i] = 0;
  int type = 0, subtype = 0;
  rm515(entity, &type, &subtype);
  header[0] = type;
  header[1] = subtype;
  tag_t matrix = NULL_TAG;
  ES_ask_matrix_tag_of_entity(*entity, &matrix);
  header[2] = static_cast<int>(matrix);
  int words[5] = {0, 0, 0, 0, 0};
  rmrdsp(entity, words);
  header[3] = words[0];
  header[4] = words[1];
  header[5] = words[2];
  header[9] = words[3];
  header[10] = words[4];
  header[15] = static_cast<int>(*entity);
}

void ep2529(const char* text, const int* length, int* position) {
  if (*length < 1) return;
  *position = 1;
  for (int i = *length; i >= 1; --i) {
    if (text[i - 1] != ' ') {
      *position = i;
      return;
    }
  }
}

int es1143(const tag_t* entity) {
  int sum = 0;
  const int n = Count(*entity, ES_KEY_R480);
  for (int item = 1; item <= n; ++item) sum += Position6(*entity, item);
  return sum;
}

int es1144(const tag_t* entity, const int* n) {
  int sum = 0, items = 0;
  const int count = Count(*entity, ES_KEY_R480);
  for (int item = 1; item <= count; ++item) {
    sum += Position6(*entity, item);
    if (sum > *n) break;
    if (sum == *n) ++items;
  }
  return items;
}

void et0934(const tag_t* entity, const int* index, int* value, tag_t* tag, int* error) {
  *error = 0;
  if (*index < 1 || *index > Count(*entity, ES_KEY_R502)) {
    *error = 1;
    return;
  }
  const int position = 2;
  rm422(entity, &ES_KEY_R502, index, &position, &kOne, value);
  rm424(entity, &ES_KEY_R502, index, tag);
}

void et09b4(const tag_t* entity, const int* index, tag_t* tag, int* error) {
  *error = 0;
  if (*index < 1 || *index > Count(*entity, ES_KEY_R502_BACK)) {
    *error = 1;
    return;
  }
  rm424(entity, &ES_KEY_R502_BACK, index, tag);
}

namespace Kora::Part {
ILineWidthContainer::ILineWidthContainer() = default;
ILineWidthContainer::~ILineWidthContainer() = default;
void ILineWidthContainer::Reserved() {}
}  // namespace Kora::Part

// ---- Transform copy of legacy faces ------------------------------------------------------------

namespace {

tag_t TransformSurfaceOfFace(tag_t face, tag_t surface, const int* kind, const double* t, bool copy) {
  int type = 0, subtype = 0;
  rm515(&face, &type, &subtype);
  if (subtype == ES_SURF_PARAM_FACE_TYPE) rm515(&surface, &type, &subtype);
  else type = subtype;
  const int flag = copy ? 0 : 1;
  tag_t result = surface;
  switch (type) {
    case 43:
      if (!copy && Count(face, ES_KEY_R523) > 0) {
        const int first = 1;
        rm222(&face, &ES_KEY_R523, &first, &kOne);
      }
      em243(&surface, kind, t, &flag, &result);
      break;
    case 66: em266(&surface, kind, t, &flag, &result); break;
    case 17: em217(&surface, kind, t, &flag, &result); break;
    case 18: em218(&surface, kind, t, &flag, &result); break;
    case 19: em219(&surface, kind, t, &flag, &result); break;
    case 20: em220(&surface, kind, t, &flag, &result); break;
    case 22: em222(&surface, kind, t, &flag, &result); break;
    case 23: em223(&surface, kind, t, &flag, &result); break;
    case 24: em224(&surface, kind, t, &flag, &result); break;
    case 21: {
      // A ruled surface is its two curves: a copy is a new ruled surface between the new curves.
      const int one = 1, two = 2;
      tag_t a = NULL_TAG, b = NULL_TAG, new_a = NULL_TAG, new_b = NULL_TAG;
      es1640(&surface, &one, &a);
      es1640(&surface, &two, &b);
      em200c(&a, kind, t, &flag, &new_a);
      em200c(&b, kind, t, &flag, &new_b);
      if (copy) {
        int i = 0;
        es1617(&surface, &i);
        es2100(&new_a, &new_b, &i, &result);
      }
      break;
    }
    default: em216(&surface, kind, t, &flag, &result); break;
  }
  if (copy) {
    int u_code = 0, v_code = 0;
    double u_period = 0.0, v_period = 0.0;
    es7114(&surface, &u_code, &u_period, &v_code, &v_period);
    es7104(&result, &u_code, &u_period, &v_code, &v_period);
  }
  return result;
}

// How many faces of the operation share the surface first used at `first`.
int FacesOfOperationOn(tag_t first) {
  int n = 0;
  for (int i = 1; i <= trnsrf.n_entries; ++i) {
    if (trans_ask_stored_entity(&i) == first) ++n;
  }
  return n;
}

void CopyOrMoveBoundary(tag_t face, tag_t new_face, const int* kind, const double* t, bool copying) {
  for (int loop_kind = 1; loop_kind <= 2; ++loop_kind) {
    int n_loops = 0;
    es7130(&face, &loop_kind, &n_loops);
    for (int l = 1; l <= n_loops; ++l) {
      tag_t first = NULL_TAG;
      es7112(&face, &loop_kind, &l, &first);
      tag_t edge = first, new_first = NULL_TAG, previous = NULL_TAG;
      do {
        tag_t curve = NULL_TAG;
        double range[2];
        es7214(&edge, &curve, range);
        if (copying) {
          tag_t sp = NULL_TAG, new_sp = NULL_TAG;
          double sp_range[2];
          int sense = 1;
          es7212(&edge, &sp, sp_range);
          if (sp != NULL_TAG) copy_spcurve_points(&sp, &new_sp);
          es7213(&edge, &sense);
          tag_t new_curve = NULL_TAG;
          const int copy_flag = 0;
          if (curve != NULL_TAG) em200c(&curve, kind, t, &copy_flag, &new_curve);
          tag_t new_edge = NULL_TAG;
          es7200(&new_curve, range, &new_sp, sp_range, &sense, &new_edge);
          if (new_first == NULL_TAG) {
            new_first = new_edge;
            es7102(&new_face, &loop_kind, &new_edge);
          } else {
            es7206(&previous, &new_edge);
          }
          previous = new_edge;
        } else if (curve != NULL_TAG) {
          const int move_flag = 1;
          tag_t same = NULL_TAG;
          em200c(&curve, kind, t, &move_flag, &same);
        }
        es7216(&edge, &edge);
      } while (edge != first && edge != NULL_TAG);
      if (copying && previous != NULL_TAG) es7206(&previous, &new_first);
    }
  }
}

}  // namespace

void em271(const tag_t* face, const int* kind, const double transform[13], const int* move, tag_t* new_face) {
  *new_face = NULL_TAG;
  const bool copying = *move == 0;
  const double scale = transform[12];
  trnsrf.running += 1;
  const int index = trnsrf.running;
  const tag_t first = trans_ask_stored_entity(&index);
  tag_t surface = NULL_TAG;
  es7111(face, &surface);

  tag_t new_surface = surface;
  bool surface_copied = copying;
  if (static_cast<int>(first) > trnsrf.highest) {
    trnsrf.highest = static_cast<int>(first);
    if (!copying) {
      int users = 0;
      es7116(&surface, &users);
      if (users > FacesOfOperationOn(first)) surface_copied = true;
    }
    new_surface = TransformSurfaceOfFace(*face, surface, kind, transform, surface_copied);
  } else {
    const int selector = 4;
    const int at = static_cast<int>(first);
    new_surface = trans_retr_ent(&selector, &at);
    if (new_surface == NULL_TAG) new_surface = surface;
    surface_copied = true;
  }
  if (new_surface != surface) {
    const int selector = 4;
    TRANS_STORE_ENT(&selector, &index, &new_surface);
  }

  tag_t target = *face;
  if (copying) {
    es7161(face, &target, &new_surface);
  } else if (surface_copied && new_surface != surface) {
    es7121(face, &new_surface);
  }

  int type = 0, subtype = 0;
  rm515(face, &type, &subtype);
  if (subtype == ES_SURF_PARAM_FACE_TYPE) {
    const double less_one = scale - 1.0;
    const bool scaled = eqz(&less_one) == 0;
    if (scaled || copying) {
      double value = 0.0;
      int found = 0;
      es6511(face, &value, &found);
      if (found) {
        if (scaled) value *= scale;
        if (copying) {
          es6501(&target, &value);
        } else if (scaled) {
          es6521(face, &value);
        }
      }
    }
  }

  double box[12];
  int present = 0;
  es7117(face, box, &present);
  if (present) {
    double moved[12];
    em2box(box, transform, moved);
    if (copying) {
      es7107(&target, moved);
    } else {
      es7127(face, moved);
    }
  } else {
    k7100(&target);
    if (copying) {
      // One more try; a second failure has been reported and the face stays without a box.
      es7117(&target, box, &present);
      if (!present) k7100(&target);
    }
  }

  CopyOrMoveBoundary(*face, target, kind, transform, copying);
  *new_face = target;
}

// ---- Boxes and curves on surfaces ----------------------------------------------------------------

namespace {

void Grow(double low[3], double high[3], const double p[3]) {
  for (int i = 0; i < 3; ++i) {
    low[i] = std::min(low[i], p[i]);
    high[i] = std::max(high[i], p[i]);
  }
}

// The points whose hull bounds the curve (a line's ends, a spline's poles); false for none.
bool CurveHull(tag_t curve, double low[3], double high[3]) {
  if (curve == NULL_TAG || !CURVE_is_curve(curve)) return false;
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  const int type = RM_ask_entity_type(curve);
  if (type == CURVE_TYPE_LINE) {
    Grow(low, high, c.start);
    Grow(low, high, c.end);
    return true;
  }
  if (type == CURVE_TYPE_SPLINE || type == CURVE_TYPE_BCURVE) {
    for (size_t i = 0; i + 3 < c.bcurve.poles.size(); i += 4) {
      const double w = c.bcurve.poles[i + 3];
      const double p[3] = {c.bcurve.poles[i] / w, c.bcurve.poles[i + 1] / w, c.bcurve.poles[i + 2] / w};
      Grow(low, high, p);
    }
    return true;
  }
  return false;
}

bool SurfaceHull(tag_t surface, double low[3], double high[3]) {
  const int type = RM_ask_entity_type(surface);
  if (type == 43) {
    const int n = Count(surface, ES_KEY_POLES);
    if (n == 0) return false;
    std::vector<double> poles(static_cast<size_t>(4 * n));
    const int first = 1;
    rm403(&surface, &ES_KEY_POLES, &first, &n, poles.data());
    for (size_t i = 0; i < poles.size(); i += 4) {
      if (poles[i + 3] == 0.0) return false;
      const double p[3] = {poles[i] / poles[i + 3], poles[i + 1] / poles[i + 3], poles[i + 2] / poles[i + 3]};
      Grow(low, high, p);
    }
    return true;
  }
  if (type == 21) {
    const int one = 1, two = 2;
    tag_t a = NULL_TAG, b = NULL_TAG;
    es1640(&surface, &one, &a);
    es1640(&surface, &two, &b);
    return CurveHull(a, low, high) && CurveHull(b, low, high);
  }
  return false;
}

}  // namespace

void k7100(const tag_t* entity) {
  tag_t surface = NULL_TAG;
  es7111(entity, &surface);
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  if (surface == NULL_TAG || !SurfaceHull(surface, low, high)) {
    const int no_result = 999;
    qxerr(&no_result);
    return;
  }
  const double box[12] = {low[0], low[1], low[2], high[0] - low[0], 0, 0, 0, high[1] - low[1], 0,
                          0, 0, high[2] - low[2]};
  if (Count(*entity, LFACE_KEY_BOX) == 0) {
    es7107(entity, box);
  } else {
    es7127(entity, box);
  }
}

void copy_spcurve_points(const tag_t* source, tag_t* copy) {
  int subtype = 0, type = 0;
  rm515(source, &type, &subtype);
  es0700(&subtype, copy);
  const int n = es0730(source);
  for (int i = 1; i <= n; ++i) {
    double t = 0.0, uv[2], pair[2];
    es0710(source, &i, &t, uv, pair);
    es0701(copy, &t, uv, pair);
  }
}
