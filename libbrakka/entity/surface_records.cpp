// Surface entity records: the creators of the legacy surface entities and the readers and writers
// of their records (common, plane, blend, sculptured and B-surface families), the surface
// parameter record and loads of surfaces through the registered loader.
#include <es_records.h>
#include <es_surface_records.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/es_surface_host.h>
#include <kora/evaluators.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/legacy_faces.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds surface entities and serves reads and writes of their keyed records, mostly through the
// small wrappers below around the rm calls. A value is addressed by entity, key and an item number
// starting at 1; creators append items in a fixed order, and the accessors later pick them by the
// same key and number. Header and knot readers of B-surfaces go to the prototype of an occurrence,
// while the writers reject occurrences. The load functions at the end take their result from the
// shared fosurf after the registered loader reports success.
constexpr int kOne = 1;
constexpr int kSolidType = 70;

void AppendInts(tag_t e, int key, int count, const int* v) { rm202(&e, &key, &count, v); }
void AppendDoubles(tag_t e, int key, int count, const double* v) { rm203(&e, &key, &count, v); }
// Tags are handed over with two keys, the given one and the same key with ES_COMPANION_BIT set.
// RewriteTag derives the companion in the same way, and the two must stay in step.
void AppendTags(tag_t e, int key, int count, const tag_t* t) {
  const int companion = key | ES_COMPANION_BIT;
  rm204(&e, &key, &companion, &count, t);
}
void ReadInts(tag_t e, int key, int item, int* v) { rm402(&e, &key, &item, &kOne, v); }
void ReadDoubles(tag_t e, int key, int item, double* v) { rm403(&e, &key, &item, &kOne, v); }
tag_t ReadTag(tag_t e, int key, int item) {
  tag_t t = NULL_TAG;
  rm404(&e, &key, &item, &kOne, &t);
  return t;
}
void RewriteInts(tag_t e, int key, int item, const int* v) { rm412(&e, &key, &item, &kOne, v); }
void RewriteDoubles(tag_t e, int key, int item, const double* v) { rm413(&e, &key, &item, &kOne, v); }
void RewriteTag(tag_t e, int key, int item, tag_t t) {
  const int companion = key | ES_COMPANION_BIT;
  rm417(&e, &key, &companion, &item, &kOne, &t);
}
int Count(tag_t e, int key) { return rm503(&e, &key); }

tag_t Create(Kora::OM::ClassIdentifier class_id) {
  return ES_create_entity(class_id, NULL_TAG, 0, true, true);
}

// The node item of grid point (i, j) of a sculptured surface.
int Node(tag_t s, int i, int j) { return es2430(&s) * (j - 1) + i; }

// The position selects values inside one node item, where ReadDoubles takes an item as a whole.
// Node counts the row length on each call, so the tags under ES_KEY_SCULPT_U must be in place
// first.
void ReadNodeValues(tag_t s, int i, int j, int position, int count, double* values) {
  // With three tags under ES_KEY_SCULPT_U, point (2, 3) is item 3 * 2 + 2 = 8; i runs fastest and
  // both indices start at 1.
  const int item = Node(s, i, j);
  rm423(&s, &ES_KEY_NODES, &item, &position, &count, values);
}
void WriteNodeValues(tag_t s, int i, int j, int position, int count, const double* values) {
  const int item = Node(s, i, j);
  rm433(&s, &ES_KEY_NODES, &item, &position, &count, values);
}

}  // namespace

// ---- Creation -----------------------------------------------------------------------------------------

void es1600(const tag_t* matrix, const tag_t* a, const tag_t* b, const int* i, const double p[3], const double* r,
            tag_t* surface) {
  // This creator gives the matrix before the entity is condemned.
  const tag_t s = ES_create_entity(Kora::ES_geom_tr_cylinderClassId, NULL_TAG, 0, false, true);
  if (*matrix != NULL_TAG) ES_set_matrix_of_entity(s, *matrix);
  RM_condemn(s);
  // The append order fixes the item numbers: es1640 finds a with n = 1 and b with n = 2.
  AppendTags(s, ES_KEY_DEFINING, 1, a);
  AppendTags(s, ES_KEY_DEFINING, 1, b);
  AppendInts(s, ES_KEY_R65, 1, i);
  AppendDoubles(s, ES_KEY_R59, 1, p);
  AppendDoubles(s, ES_KEY_R63, 1, r);
  *surface = s;
}

namespace {
// Cone and sphere records differ only in the class and in the key of r, so the caller passes both.
// The r of a cone goes to ES_KEY_R62, which es1713 reads; that of a sphere goes to ES_KEY_R63,
// which es1613 reads and es1623 rewrites.
void ConeOrSphere(Kora::OM::ClassIdentifier class_id, int radius_key, const tag_t* matrix, const tag_t* a,
                  const double p[3], const double q[3], const double* r, const double range[2], tag_t* surface) {
  const tag_t s = ES_create_entity(class_id, NULL_TAG, 0, true, true, *matrix);
  AppendTags(s, ES_KEY_DEFINING, 1, a);
  AppendDoubles(s, ES_KEY_R57, 1, p);
  AppendDoubles(s, ES_KEY_R59, 1, q);
  AppendDoubles(s, radius_key, 1, r);
  // The range is one item of two doubles. es1716 accepts it only while the key has exactly one
  // item, so nothing may append a second.
  AppendDoubles(s, ES_KEY_RANGE, 1, range);
  *surface = s;
}
}  // namespace

void es1700(const tag_t* matrix, const tag_t* a, const double p[3], const double q[3], const double* r,
            const double range[2], tag_t* surface) {
  ConeOrSphere(Kora::ES_geom_tr_coneClassId, ES_KEY_R62, matrix, a, p, q, r, range, surface);
}

void es1800(const tag_t* matrix, const tag_t* a, const double p[3], const double q[3], const double* r,
            const double range[2], tag_t* surface) {
  ConeOrSphere(Kora::ES_geom_tr_sphereClassId, ES_KEY_R63, matrix, a, p, q, r, range, surface);
}

void es1900(const tag_t* a, const double p[3], const double q[3], const double range[2], tag_t* surface) {
  const tag_t s = Create(Kora::ES_geom_tr_surf_of_revClassId);
  AppendTags(s, ES_KEY_DEFINING, 1, a);
  AppendDoubles(s, ES_KEY_R57, 1, p);
  AppendDoubles(s, ES_KEY_R59, 1, q);
  AppendDoubles(s, ES_KEY_RANGE, 1, range);
  *surface = s;
}

void es2000(const tag_t* a, const double p[3], const double range[2], tag_t* surface) {
  const tag_t s = Create(Kora::ES_geom_tr_tabcylClassId);
  AppendTags(s, ES_KEY_DEFINING, 1, a);
  AppendDoubles(s, ES_KEY_R57, 1, p);
  AppendDoubles(s, ES_KEY_RANGE, 1, range);
  *surface = s;
}

void es2100(const tag_t* a, const tag_t* b, const int* i, tag_t* surface) {
  const tag_t s = Create(Kora::ES_geom_tr_ruled_surfClassId);
  AppendTags(s, ES_KEY_DEFINING, 1, a);
  AppendTags(s, ES_KEY_DEFINING, 1, b);
  AppendInts(s, ES_KEY_R65, 1, i);
  *surface = s;
}

void es2300(const tag_t* a, const tag_t* b, const tag_t* c, const double d[2], tag_t* surface) {
  const tag_t s = Create(Kora::ES_geom_tr_blend_surfClassId);
  AppendTags(s, ES_KEY_DEFINING, 1, a);
  AppendTags(s, ES_KEY_DEFINING, 1, b);
  AppendTags(s, ES_KEY_DEFINING, 1, c);
  // The two values become items 1 and 2: es1613 and es1623 reach d[0], es2312 and es2322 reach
  // d[1].
  AppendDoubles(s, ES_KEY_R63, 2, d);
  *surface = s;
}

void es2400(const tag_t* u_tags, const tag_t* v_tags, const int* nu, const int* nv, tag_t* surface) {
  const tag_t s = Create(Kora::ES_geom_tr_sculpt_surfClassId);
  // Negative counts are taken as 0, and the guards below then skip the calls for that direction.
  const int n_u = std::max(0, *nu), n_v = std::max(0, *nv);
  if (n_u > 0) AppendTags(s, ES_KEY_SCULPT_U, n_u, u_tags);
  if (n_v > 0) AppendTags(s, ES_KEY_SCULPT_V, n_v, v_tags);
  // One zero array, long enough for the larger direction, serves both keys. ES_KEY_R69 gets an
  // entry per v tag and ES_KEY_R70 one per u tag; es2428 and es2429 later rewrite these entries
  // and append none.
  const std::vector<double> zeros(static_cast<size_t>(std::max(n_u, n_v)), 0.0);
  if (n_v > 0) AppendDoubles(s, ES_KEY_R69, n_v, zeros.data());
  if (n_u > 0) AppendDoubles(s, ES_KEY_R70, n_u, zeros.data());
  const int nodes = n_u * n_v;
  // Only the number of nodes is given here; their values come through es2420 to es2425. Three u
  // tags and four v tags make 12 items, and Node(s, 3, 4) = 3 * 3 + 3 = 12 is the last.
  if (nodes > 0) rm207(&s, &ES_KEY_NODES, &nodes);
  *surface = s;
}

tag_t es4301(int nu, int nv, int ku, int kv, int f1, int f2, int f3, int f4, const double* u_knots,
             const double* v_knots, double** rows) {
  // Only knots that are exactly 0 or 1 make a Bezier patch; a NaN fails both tests.
  bool bezier = true;
  // With nu = 4, ku = 4 and knots 0 0 0 0 1 1 1 1 the flag stays true, while a knot of 0.5 ends
  // the loop and selects the B-spline class. The flag carries over into the v loop, so both
  // directions have to pass.
  for (int i = 0; i < nu + ku && bezier; ++i) bezier = u_knots[i] == 0.0 || u_knots[i] == 1.0;
  for (int i = 0; i < nv + kv && bezier; ++i) bezier = v_knots[i] == 0.0 || v_knots[i] == 1.0;
  const tag_t s = Create(bezier ? Kora::ES_geom_tr_bez_surfClassId : Kora::ES_geom_tr_b_spline_surfClassId);
  bool equal = true;
  // Each pole takes four doubles in its row with the weight last, and the first weight is the
  // reference for all others. The guard keeps rows[0] from being read when the grid is empty.
  const double w0 = nu > 0 && nv > 0 ? rows[0][3] : 0.0;
  for (int r = 0; r < nv && equal; ++r) {
    for (int c = 0; c < nu && equal; ++c) {
      const double difference = rows[r][4 * c + 3] - w0;
      equal = eqz(&difference) != 0;
    }
  }
  int flags = 0;
  const int caller[4] = {f1, f2, f3, f4};
  // Only the exact value 1 sets a bit: callers passing 1, 0, 1, 2 get 1 + 4 = 5. es4311 returns
  // bits 0 and 1, and es4327 deals with 2 and 3.
  for (int bit = 0; bit < 4; ++bit) {
    if (caller[bit] == 1) flags |= 1 << bit;
  }
  if (equal) flags |= ES_BSURF_FLAG_EQUAL_WEIGHTS;
  const int header[5] = {nu, nv, ku, kv, flags};
  AppendInts(s, ES_KEY_BSURF_HEADER, 1, header);
  AppendDoubles(s, ES_KEY_U_KNOTS, nu + ku, u_knots);
  AppendDoubles(s, ES_KEY_V_KNOTS, nv + kv, v_knots);
  // Rows are appended one after another, so pole c of row r, both counted from 0, is item r * nu +
  // c + 1. es4318 depends on this layout.
  for (int r = 0; r < nv; ++r) AppendDoubles(s, ES_KEY_POLES, nu, rows[r]);
  return s;
}

// ---- Common accessors ------------------------------------------------------------------------------

void es1611(const tag_t* entity, int* value) {
  *value = 0;
  // Solids keep the 0 set above, in line with es1621, which refuses to store the value for them.
  if (es0001(entity) == kSolidType) return;
  ES_read_optional_ints(*entity, ES_KEY_R247, 1, value);
}

void es1612(const tag_t* entity, double point[3]) { ReadDoubles(*entity, ES_KEY_R59, 1, point); }
void es1613(const tag_t* entity, double* value) { ReadDoubles(*entity, ES_KEY_R63, 1, value); }
void es1614(const tag_t* entity, int values[2]) { ReadInts(*entity, ES_KEY_R58, 1, values); }
void es1615(const tag_t* entity, int* value) { ReadInts(*entity, ES_KEY_R60, 1, value); }
void es1617(const tag_t* entity, int* value) { ReadInts(*entity, ES_KEY_R65, 1, value); }

void es1618(const tag_t* entity, int* value) {
  // Faces are served by es7113 instead of a record here. es1619 makes the same split with es7123,
  // and the two must agree on it or a written value would not be read back.
  if (es0001(entity) == LFACE_TYPE_FACE) {
    es7113(entity, value);
    return;
  }
  ReadInts(*entity, ES_KEY_R66, 1, value);
}

void es1619(const tag_t* entity, const int* value) {
  if (es0001(entity) == LFACE_TYPE_FACE) {
    es7123(entity, value);
    return;
  }
  RewriteInts(*entity, ES_KEY_R66, 1, value);
}

void es1621(const tag_t* entity, const int* value) {
  if (es0001(entity) == kSolidType) {
    static const char kText[] = " Es1621 Should Not Be Used For Solids";
    const int severity = 1, length = static_cast<int>(sizeof kText - 1), mode = 1;
    tserr(&severity, &length, kText, &mode);
    return;
  }
  // The key is kept at one item: the first call appends it and later calls rewrite it. es1611
  // reads item 1, so appending each time would leave it returning the first value stored.
  if (Count(*entity, ES_KEY_R247) >= 1) {
    RewriteInts(*entity, ES_KEY_R247, 1, value);
  } else {
    AppendInts(*entity, ES_KEY_R247, 1, value);
  }
}

void es1622(const tag_t* plane, const double point[3]) { RewriteDoubles(*plane, ES_KEY_R59, 1, point); }
void es1623(const tag_t* entity, const double* value) { RewriteDoubles(*entity, ES_KEY_R63, 1, value); }
int es1630(const tag_t* entity) { return Count(*entity, ES_KEY_DEFINING); }
void es1640(const tag_t* entity, const int* n, tag_t* tag) { *tag = ReadTag(*entity, ES_KEY_DEFINING, *n); }
void es1646(const tag_t* entity, const int* n, const tag_t* tag) { RewriteTag(*entity, ES_KEY_DEFINING, *n, *tag); }
void es1711(const tag_t* entity, double values[3]) { ReadDoubles(*entity, ES_KEY_R57, 1, values); }
void es1713(const tag_t* entity, double* value) { ReadDoubles(*entity, ES_KEY_R62, 1, value); }
void es1721(const tag_t* entity, const double values[3]) { RewriteDoubles(*entity, ES_KEY_R57, 1, values); }

void es1716(const tag_t* entity, double range[2], int* found) {
  *found = 0;
  // A count other than one is reported as not found and leaves range untouched, so a caller has to
  // test found or preset the range.
  if (Count(*entity, ES_KEY_RANGE) != 1) return;
  ReadDoubles(*entity, ES_KEY_RANGE, 1, range);
  *found = 1;
}

void es1616(const tag_t* entity, double box[4]) {
  const int type = es0001(entity);
  // This relies on type numbers: any type numbered between ES_TYPE_CONE and ES_TYPE_TABCYL is
  // treated as having a stored range and a first defining curve.
  if (type >= ES_TYPE_CONE && type <= ES_TYPE_TABCYL) {
    int found = 0;
    es1716(entity, box + 2, &found);
    const int first = 1;
    tag_t curve = NULL_TAG;
    es1640(entity, &first, &curve);
    es0330(&curve, box);
    return;
  }
  // For this type the box is left exactly as the caller passed it, without even the unit square
  // used as the default below.
  if (type == ES_TYPE_BND_PLANE) return;
  if (type == ES_TYPE_SCULPT) {
    const int nv = es2431(entity), nu = es2430(entity);
    // The first and last stored parameters bound the box. ES_KEY_R69 has nv entries and ES_KEY_R70
    // has nu, so exchanging the counts would read a wrong item whenever the grid is not square.
    ReadDoubles(*entity, ES_KEY_R69, 1, &box[0]);
    ReadDoubles(*entity, ES_KEY_R69, nv, &box[1]);
    ReadDoubles(*entity, ES_KEY_R70, 1, &box[2]);
    ReadDoubles(*entity, ES_KEY_R70, nu, &box[3]);
    return;
  }
  box[0] = 0.0;
  box[1] = 1.0;
  box[2] = 0.0;
  box[3] = 1.0;
}

// A query that can also write: a stored range that fails the checks is removed, and a missing or
// removed one is replaced by a computed range that later calls find. Types without such a range
// keep the unit square set at the start.
void es1650(const tag_t* entity, double range[4]) {
  range[0] = 0.0;
  range[1] = 1.0;
  range[2] = 0.0;
  range[3] = 1.0;
  tag_t stored = NULL_TAG;
  es7111(entity, &stored);
  const int type = es0001(&stored);
  if (type < ES_TYPE_CYLINDER || type > ES_TYPE_SCULPT) return;
  if (type != ES_TYPE_CONE && type != ES_TYPE_SPHERE && type != ES_TYPE_SURF_OF_REV && type != ES_TYPE_TABCYL) {
    return;
  }
  int found = 0;
  double stored_range[2] = {0.0, 0.0};
  es1716(&stored, stored_range, &found);
  // Among the four types that get this far, only the sphere asks its defining curve for the first
  // pair; the others keep 0 to 1 there.
  if (type == ES_TYPE_SPHERE) {
    const int first = 1;
    tag_t curve = NULL_TAG;
    es1640(&stored, &first, &curve);
    es0330(&curve, range);
  }
  if (found) {
    const double low = stored_range[0], high = stored_range[1];
    // A NaN at either end makes this comparison false, so such a range is rejected here too.
    bool valid = low < high;
    if (valid && type >= ES_TYPE_CONE && type <= ES_TYPE_SURF_OF_REV) {
      // For these types the span is held to one full turn, 2 pi, plus the tolerance. A range from
      // 1 to 7.2 spans 6.2 and stays, while 0 to 7 exceeds the turn by about 0.717 and is dropped
      // unless the tolerance is larger than that.
      valid = high - low < 6.283185307179586 + EQ_ask_number_tolerance();
    }
    valid = valid && low >= -1.7e38 && low <= 1.7e38 && high >= -1.7e38 && high <= 1.7e38;
    if (valid) {
      range[2] = low;
      range[3] = high;
      return;
    }
    // The rejected item has to go before the append at the end. With two items under the key,
    // es1716 would report no range on every later call.
    rm221(&stored, &ES_KEY_RANGE);
  }
  double computed[4] = {0.0, 1.0, 0.0, 1.0};
  es7153(&stored, computed);
  // Only the second pair of the computed box is used and stored; the first pair stays as chosen
  // above.
  range[2] = computed[2];
  range[3] = computed[3];
  AppendDoubles(stored, ES_KEY_RANGE, 1, computed + 2);
}

// ---- Bounded plane, blend, sculptured --------------------------------------------------------------

void es2202(const tag_t* plane, const double point[3], const double* value) {
  // Both records are appended, so this is for a plane that has neither yet. Later changes go
  // through es1622 and es2222, which rewrite item 1.
  AppendDoubles(*plane, ES_KEY_R59, 1, point);
  AppendDoubles(*plane, ES_KEY_R1, 1, value);
}

// Maps the stored point with the matrix es0016 gives for the plane and returns the third
// coordinate of the result. es1612 returns the same point unmapped.
void es2216(const tag_t* plane, double* value) {
  double point[3];
  ReadDoubles(*plane, ES_KEY_R59, 1, point);
  double matrix[9];
  es0016(plane, matrix);
  double mapped[3];
  h100(matrix, point, mapped);
  *value = mapped[2];
}

void es2218(const tag_t* plane, double* value) { ReadDoubles(*plane, ES_KEY_R1, 1, value); }
void es2222(const tag_t* plane, const double* value) { RewriteDoubles(*plane, ES_KEY_R1, 1, value); }
void es2312(const tag_t* blend, double* value) { ReadDoubles(*blend, ES_KEY_R63, 2, value); }
void es2322(const tag_t* blend, const double* value) { RewriteDoubles(*blend, ES_KEY_R63, 2, value); }

// The row length n comes from the caller here, whereas Node counts it. It must equal es2430 for
// the surface, or i and j would address a different node than in es2415 to es2419.
void es2410(const tag_t* surface, const int* i, const int* j, const int* n, double node[7]) {
  ReadDoubles(*surface, ES_KEY_NODES, *n * (*j - 1) + *i, node);
}
void es2420(const tag_t* surface, const int* i, const int* j, const int* n, const double node[7]) {
  RewriteDoubles(*surface, ES_KEY_NODES, *n * (*j - 1) + *i, node);
}
void es2411(const tag_t* surface, const int* n, tag_t* tag) { *tag = ReadTag(*surface, ES_KEY_SCULPT_U, *n); }
void es2412(const tag_t* surface, const int* n, tag_t* tag) { *tag = ReadTag(*surface, ES_KEY_SCULPT_V, *n); }
void es2413(const tag_t* surface, const int* n, double* value) { ReadDoubles(*surface, ES_KEY_R69, *n, value); }
void es2414(const tag_t* surface, const int* n, double* value) { ReadDoubles(*surface, ES_KEY_R70, *n, value); }
// es2415 to es2419 read at positions 1, 5, 9, 13 and 17 of a node item, the last one three values
// long. es2421 to es2425 write at the same positions, so a change to one list needs the same
// change in the other.
void es2415(const tag_t* s, const int* i, const int* j, double* v) { ReadNodeValues(*s, *i, *j, 1, 1, v); }
void es2416(const tag_t* s, const int* i, const int* j, double* v) { ReadNodeValues(*s, *i, *j, 5, 1, v); }
void es2417(const tag_t* s, const int* i, const int* j, double* v) { ReadNodeValues(*s, *i, *j, 9, 1, v); }
void es2418(const tag_t* s, const int* i, const int* j, double* v) { ReadNodeValues(*s, *i, *j, 13, 1, v); }
void es2419(const tag_t* s, const int* i, const int* j, double v[3]) { ReadNodeValues(*s, *i, *j, 17, 3, v); }
void es2421(const tag_t* s, const int* i, const int* j, const double* v) { WriteNodeValues(*s, *i, *j, 1, 1, v); }
void es2422(const tag_t* s, const int* i, const int* j, const double* v) { WriteNodeValues(*s, *i, *j, 5, 1, v); }
void es2423(const tag_t* s, const int* i, const int* j, const double* v) { WriteNodeValues(*s, *i, *j, 9, 1, v); }
void es2424(const tag_t* s, const int* i, const int* j, const double* v) { WriteNodeValues(*s, *i, *j, 13, 1, v); }
void es2425(const tag_t* s, const int* i, const int* j, const double v[3]) {
  WriteNodeValues(*s, *i, *j, 17, 3, v);
}
void es2426(const tag_t* surface, const int* n, const tag_t* tag) { RewriteTag(*surface, ES_KEY_SCULPT_U, *n, *tag); }
void es2427(const tag_t* surface, const int* n, const tag_t* tag) { RewriteTag(*surface, ES_KEY_SCULPT_V, *n, *tag); }
void es2428(const tag_t* surface, const int* n, const double* value) {
  RewriteDoubles(*surface, ES_KEY_R69, *n, value);
}
void es2429(const tag_t* surface, const int* n, const double* value) {
  RewriteDoubles(*surface, ES_KEY_R70, *n, value);
}
// The node numbering rests on this count: one more tag under ES_KEY_SCULPT_U would change the item
// number of each node with j above 1.
int es2430(const tag_t* surface) { return Count(*surface, ES_KEY_SCULPT_U); }
int es2431(const tag_t* surface) { return Count(*surface, ES_KEY_SCULPT_V); }
int es2432(const tag_t* surface, const int* i, const int* j) { return Node(*surface, *i, *j); }

// ---- B-surfaces ------------------------------------------------------------------------------------

void es4311(const tag_t* surface, int* nu, int* nv, int* ku, int* kv, int* flag0, int* flag1) {
  tag_t prototype = *surface;
  es__ftn_find_prototype_of_occ(&prototype);
  // The zeros give defined counts for a surface without a header; es4350 then sees nu below 1 and
  // returns null.
  int header[5] = {0, 0, 0, 0, 0};
  ES_read_optional_ints(prototype, ES_KEY_BSURF_HEADER, 1, header);
  *nu = header[0];
  *nv = header[1];
  *ku = header[2];
  *kv = header[3];
  *flag0 = header[4] & 1;
  *flag1 = (header[4] >> 1) & 1;
}

void es4312(const tag_t* surface, const int* first, const int* count, double* knots) {
  tag_t prototype = *surface;
  es__ftn_find_prototype_of_occ(&prototype);
  rm403(&prototype, &ES_KEY_U_KNOTS, first, count, knots);
}

void es4313(const tag_t* surface, const int* first, const int* count, double* knots) {
  tag_t prototype = *surface;
  es__ftn_find_prototype_of_occ(&prototype);
  rm403(&prototype, &ES_KEY_V_KNOTS, first, count, knots);
}

void es4316(const tag_t* surface, const int* first, const int* count, double* poles) {
  ES_read_homogeneous_poles(*surface, ES_KEY_POLES, *first, *count, poles);
}

void es4318(tag_t surface, int nu, int nv, double** rows) {
  // Row r starts at item r * nu + 1, so with nu = 5 row 2 starts at item 11. Each rows[r] needs
  // room for 4 * nu doubles, and nu must be the stored count for the rows to line up.
  for (int r = 0; r < nv; ++r) ES_read_homogeneous_poles(surface, ES_KEY_POLES, r * nu + 1, nu, rows[r]);
}

void es4321(const tag_t* surface, const int* nu, const int* nv, const int* ku, const int* kv, const int* flag0,
            const int* flag1) {
  es__ftn_reject_occurrence(surface);
  int header[5] = {0, 0, 0, 0, 0};
  ReadInts(*surface, ES_KEY_BSURF_HEADER, 1, header);
  header[0] = *nu;
  header[1] = *nv;
  header[2] = *ku;
  header[3] = *kv;
  // The flag word is rebuilt from these two flags alone, which clears bits 2 and up. es4327
  // therefore has to be called after this function, not before it.
  header[4] = (*flag0 == 1 ? 1 : 0) | (*flag1 == 1 ? 2 : 0);
  RewriteInts(*surface, ES_KEY_BSURF_HEADER, 1, header);
}

void es4327(const tag_t* surface, const int* flag2, const int* flag3) {
  es__ftn_reject_occurrence(surface);
  ES_set_header_flag(*surface, ES_KEY_BSURF_HEADER, 1, 5, 2, *flag2 == 1);
  ES_set_header_flag(*surface, ES_KEY_BSURF_HEADER, 1, 5, 3, *flag3 == 1);
}

// Replaces header, knots and poles in place, so the entity keeps its tag. Occurrences are rejected
// on the caller's tag, before es7111 supplies the entity to change and before any record is
// touched.
void es4345(tag_t surface, const BSRF_data_s* data) {
  ES__reject_occurrence(surface);
  tag_t stored = NULL_TAG;
  es7111(&surface, &stored);
  const int nu = data->n_u_poles, nv = data->n_v_poles, ku = data->u_order, kv = data->v_order;
  const int flag0 = data->u_periodic, flag1 = data->v_periodic;
  es4321(&stored, &nu, &nv, &ku, &kv, &flag0, &flag1);
  // Each key is emptied before its new values are appended. Otherwise the new knots would follow
  // the old ones, and es4312 reading from item 1 would still return the old.
  rm221(&stored, &ES_KEY_U_KNOTS);
  AppendDoubles(stored, ES_KEY_U_KNOTS, nu + ku, data->u_knots.data());
  rm221(&stored, &ES_KEY_V_KNOTS);
  AppendDoubles(stored, ES_KEY_V_KNOTS, nv + kv, data->v_knots.data());
  rm221(&stored, &ES_KEY_POLES);
  for (int r = 0; r < nv; ++r) AppendDoubles(stored, ES_KEY_POLES, nu, data->poles.data() + 4 * r * nu);
}

BSRF_data_s* es4350(tag_t surface) {
  int header[6] = {0, 0, 0, 0, 0, 0};
  es4311(&surface, &header[0], &header[1], &header[2], &header[3], &header[4], &header[5]);
  const int nu = header[0], nv = header[1], ku = header[2], kv = header[3];
  // An empty grid ends here, before any allocation, so the sizes below are computed from positive
  // pole counts.
  if (nu < 1 || nv < 1) return nullptr;
  auto* u_knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nu + ku), "es4350:1"));
  auto* v_knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nv + kv), "es4350:2"));
  auto** rows = static_cast<double**>(evallo(sizeof(double*) * static_cast<size_t>(nv), "es4350:3"));
  auto* poles = static_cast<double*>(evallo(sizeof(double) * 4 * static_cast<size_t>(nu) * nv, "es4350:4"));
  BSRF_data_s* data = nullptr;
  if (u_knots != nullptr && v_knots != nullptr && rows != nullptr && poles != nullptr) {
    // The row pointers all lead into the single poles block, four doubles per pole: with nu = 4,
    // row 2 starts at offset 32. The block is thus freed once, through poles, and never row by
    // row.
    for (int r = 0; r < nv; ++r) rows[r] = poles + 4 * static_cast<size_t>(r) * nu;
    const int first = 1, n_u_knots = nu + ku, n_v_knots = nv + kv;
    es4312(&surface, &first, &n_u_knots, u_knots);
    es4313(&surface, &first, &n_v_knots, v_knots);
    es4318(surface, nu, nv, rows);
    // On success none of the four buffers is freed here; they stay with the returned data. If
    // ev43p0 gives null, they are released below along with the case of a failed allocation.
    data = ev43p0(header, u_knots, v_knots, rows);
  }
  if (data != nullptr) return data;
  evfree(u_knots, "es4350:5");
  evfree(v_knots, "es4350:6");
  evfree(rows, "es4350:7");
  evfree(poles, "es4350:8");
  return nullptr;
}

// ---- Surface parameter, loads -------------------------------------------------------------------------

void es6501(const tag_t* entity, const double* value) { AppendDoubles(*entity, ES_KEY_SURF_PARAM, 1, value); }

// A missing parameter gives 0.0 with found 0, so found is what tells it from a stored value of 0.
void es6511(const tag_t* entity, double* value, int* found) {
  *value = 0.0;
  *found = ES_read_optional_doubles(*entity, ES_KEY_SURF_PARAM, 1, value) ? 1 : 0;
}

void es6521(const tag_t* entity, const double* value) { RewriteDoubles(*entity, ES_KEY_SURF_PARAM, 1, value); }

void es6617(const tag_t* entity, double values[9]) {
  // Reads nine consecutive items under the key, where es2218 reads only the first.
  const int first = 1, count = 9;
  rm403(entity, &ES_KEY_R1, &first, &count, values);
}

void es8901(const tag_t* entity, double values[3], double* fourth) {
  double item[4];
  // The stored item is four doubles long, so it is read whole into a local array; values has room
  // for only three.
  ReadDoubles(*entity, ES_KEY_R167, 1, item);
  std::copy(item, item + 3, values);
  *fourth = item[3];
}

void es6613(const void* text, const int* /*number*/, double* value, int* status) {
  *status = ES_LOAD_OK;
  int length = 0;
  // The text starts with an int length followed by that many characters, without relying on a
  // terminator. Copying the bytes avoids any alignment demand on the pointer.
  std::memcpy(&length, text, sizeof length);
  if (length < 0) {
    *status = ES_LOAD_FAILED;
    return;
  }
  const std::string whole(static_cast<const char*>(text) + sizeof length, static_cast<size_t>(length));
  const size_t slash = whole.find('/');
  // The split is at the first slash only: "ab/cd/e" gives "ab" and "cd/e". Without a slash the
  // whole text is the first name and the second is empty.
  const std::string first = slash == std::string::npos ? whole : whole.substr(0, slash);
  const std::string second = slash == std::string::npos ? std::string() : whole.substr(slash + 1);
  // A name that does not fit its buffer is refused rather than cut or overrun.
  if (first.size() > ES_LOAD_NAME_LENGTH || second.size() > ES_LOAD_NAME_LENGTH) {
    *status = ES_LOAD_FAILED;
    return;
  }
  QF_AIMS_load_request_s request;
  std::memcpy(request.name1, first.data(), first.size());
  std::memcpy(request.name2, second.data(), second.size());
  request.type = 3;
  request.flags = 1;
  // The registration test comes first, so the loader is not called when none is registered. The
  // result is read from fosurf straight after the call, and value is left unset on failure.
  if (!QF_AIMS_is_load_registered() || QF_AIMS_load_surface(&request) != 0) {
    *status = ES_LOAD_FAILED;
    return;
  }
  *value = static_cast<double>(fosurf.values[0]);
}

void es6570(const tag_t* entity, const double values[2]) {
  tag_t feature = NULL_TAG;
  es7171(entity, &feature);
  if (feature == NULL_TAG) return;
  const std::vector<tag_t> fields = FREC_ask_parms(feature);
  // Two fields are needed for the two values; with fewer, or with no feature, the function returns
  // silently and changes nothing.
  if (fields.size() < 2) return;
  const tag_t part = RM_ask_current_part();
  // The first value belongs to the later field, the second to the earlier.
  const tag_t targets[2] = {fields[1], fields[0]};
  for (int i = 0; i < 2; ++i) {
    const std::string text = EXP_format_value(values[i]);
    // The edits are made one at a time, so the first is already applied when the second is
    // refused. With values 2 and 5, fields[1] is edited to 2 and then fields[0] to 5.
    const int code = EXP_edit_exp(part, targets[i], text.c_str());
    if (code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Expression %u of feature %u cannot take %s", targets[i], feature,
                  text.c_str());
    }
  }
}

void es6612(const tag_t* entity, const int* /*number*/, double* value, int a[2], int b[2], int* c, int* status) {
  *status = ES_LOAD_OK;
  tag_t surface = NULL_TAG;
  es7111(entity, &surface);
  const int ints_data = -101, reals_data = -102, further = -2;
  // a, b and c are requested before the skip test and the load, so these calls are made even when
  // the status ends as skipped or failed.
  es7181(&surface, &ints_data, a);
  es7181(&surface, &reals_data, b);
  int found = 0;
  es7183(&surface, &further, c, &found);
  // Any nonzero found ends the work as ES_LOAD_SKIPPED without calling the loader, and value is
  // then not set.
  if (found != 0) {
    *status = ES_LOAD_SKIPPED;
    return;
  }
  QF_AIMS_load_request_s request;
  // The request names the caller's entity, not the surface obtained from es7111, and has type 4
  // where the load by name in es6613 has type 3.
  request.entity = *entity;
  request.type = 4;
  request.flags = 1;
  if (!QF_AIMS_is_load_registered() || QF_AIMS_load_surface(&request) != 0) {
    *status = ES_LOAD_FAILED;
    return;
  }
  *value = static_cast<double>(fosurf.values[0]);
}
