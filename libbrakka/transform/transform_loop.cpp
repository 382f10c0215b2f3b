// The transform loop over the parameter block: one pass of the object transform per copy, each
// pass moving or copying the objects of the entity list by the pass's transform record, with trace
// lines from old to new places collected in the operation's group.
#include <es_legacy_utils.h>
#include <es_solids.h>
#include <groups.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/es_entity_display.h>
#include <kora/evc.h>
#include <kora/layer_manager.h>
#include <kora/legacy_curves.h>
#include <kora/located_entities.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/trans_ops.h>
#include <kora/ui_dialogs.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "transform/transform_internal.h"

namespace {

using namespace Kora::Transform;

constexpr double kTraceTolerance = 1e-8;

struct Point {
  double p[3];
};

double Distance2(const double* a, const double* b) {
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) d2 += (a[k] - b[k]) * (a[k] - b[k]);
  return d2;
}

// A transform record as a 3 x 4 matrix by rows.
void MatrixOfRecord(const double record[19], double m[12]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[4 * r + c] = record[3 * r + c];
    m[4 * r + 3] = record[9 + r];
  }
}

void Map(const double m[12], const double p[3], double q[3]) {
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
  if (!CURVE_is_curve(object)) return {};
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
  if (Distance2(a.p, b.p) < kTraceTolerance * kTraceTolerance) return {a};
  return {a, b};
}

// Trace lines of one pass into the operation's group: each place is traced once, however many
// objects share it.
class Tracer {
 public:
  explicit Tracer(const double m[12]) : matrix_(m) {}
  void Trace(tag_t object) {
    for (const Point& end : Ends(object)) {
      if (std::any_of(traced_.begin(), traced_.end(), [&](const Point& t) {
            return Distance2(t.p, end.p) < kTraceTolerance * kTraceTolerance;
          })) {
        continue;
      }
      traced_.push_back(end);
      double to[3];
      Map(matrix_, end.p, to);
      if (Distance2(to, end.p) <= kTraceTolerance * kTraceTolerance) continue;
      const tag_t line = ES_create_line_in_part(OM_ask_owning_part(OM_ask_object_of_tag(object)), end.p, to);
      const tag_t group = static_cast<tag_t>(trncom.w(281));
      if (group != NULL_TAG) es1501(&group, &line);
    }
  }

 private:
  const double* matrix_;
  std::vector<Point> traced_;
};

// The copy of an arc or conic under a map that is no similarity: the image is no arc or conic any
// more, so the copy is a B-curve of the same shape, mapped.
tag_t CopyAsMappedBcurve(tag_t curve, const double m[12]) {
  const EVC_evaluator_ptr evaluator(EVC_initialize_as_bcurve(curve));
  const tag_t copy =
      CURVE_create_bcurve(OM_ask_owning_part(OM_ask_object_of_tag(curve)), EVC_ask_bcurve_data(*evaluator));
  const int in_place = 1;
  tag_t same = copy;
  TRANS_apply_matrix_to_curve(&copy, m, &in_place, &same);
  trncom.w(291) = 1;
  return copy;
}

// One object moved in place or copied; answers the object, its copy, or NULL_TAG when the pass
// has no transform for its kind.
tag_t TransformOne(tag_t object, const double m[12], bool similar, const double similarity[13], bool move) {
  const int in_place = move ? 1 : 0;
  if (RM_ask_entity_type(object) == POINT_ENTITY_TYPE) {
    double at[3], to[3];
    ES_ask_coordinates_of_point(object, at);
    Map(m, at, to);
    if (move) {
      POINT_set_coordinates(object, to);
      return object;
    }
    tag_t copy = NULL_TAG;
    ES_create_point_in_part(OM_ask_owning_part(OM_ask_object_of_tag(object)), to, &copy);
    ES_set_layer(copy, ES_ask_entity_layer(object));
    return copy;
  }
  tag_t result = object;
  if (CURVE_is_curve(object)) {
    const int type = RM_ask_entity_type(object);
    if (similar) {
      const int kind = 0;
      em200c(&object, &kind, similarity, &in_place, &result);
    } else if (!move && (type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC)) {
      result = CopyAsMappedBcurve(object, m);
    } else {
      TRANS_apply_matrix_to_curve(&object, m, &in_place, &result);
    }
    if (!move) ES_set_layer(result, ES_ask_entity_layer(object));
    return result;
  }
  if (ANNOT_is_annotation(object)) {
    TRANS_apply_to_annotation(&object, m, &in_place, &result);
    return result;
  }
  // A body's kernel body takes a similarity only; its faces and edges go with it.
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  if (type == ES_SOLID_ENTITY_TYPE && subtype == ES_SOLID_SUBTYPE_BODY && similar) {
    const int link = 1;
    em_transform_solid_body(object, similarity, in_place, link, &result);
    return result;
  }
  return NULL_TAG;
}

// The copies of the groups of a copy pass. A group's copy is a new group in the same part holding
// the copies of its members, so that a caller finds the copies by the group's copy. The copy of a
// nested group is made before the copy of a group holding it, whatever order the list gave them
// in, and once however many groups share it; a group that holds itself through others is not
// waited for. A member without a copy (one the pass left out) is not in it, and a group whose
// members were all left out gets no copy: an empty group would be left in the part for nothing.
class GroupCopier {
 public:
  explicit GroupCopier(const std::vector<tag_t>& groups) : order_(groups), groups_(groups.begin(), groups.end()) {}
  void CopyAll() {
    for (const tag_t group : order_) Copy(group);
  }

 private:
  tag_t Copy(tag_t group) {
    if (!reached_.insert(group).second) return xform_lookup_copy(group);
    std::vector<tag_t> members;
    GROUP_ask_members(group, false, members);
    std::vector<tag_t> member_copies;
    for (const tag_t member : members) {
      const tag_t member_copy = groups_.count(member) != 0 ? Copy(member) : xform_lookup_copy(member);
      if (member_copy != NULL_TAG) member_copies.push_back(member_copy);
    }
    if (!members.empty() && member_copies.empty()) return NULL_TAG;
    const tag_t copy = ES_create_group(OM_ask_owning_part(OM_ask_object_of_tag(group)));
    for (const tag_t member_copy : member_copies) es1501(&copy, &member_copy);
    xform_add_copy(group, copy);
    return copy;
  }

  const std::vector<tag_t>& order_;
  std::set<tag_t> groups_;
  std::set<tag_t> reached_;
};

}  // namespace

void s8052() {
  trnsf.w(147) = 0;
  trnsf.w(148) = 1;
  trnsf.w(149) = 1;
  trnsf.w(150) = 0;
  trnsf.w(151) = 0;
  trnsf.w(152) = 1;
  trnsf.w(153) = 190;
  trnsf.w(155) = 0;
  trnsf.w(160) = 0;
  trncom.w(281) = 0;
}

int s8300(const int pass[6], const double record[19], const int* /*list_mode*/, int* status) {
  *status = 0;
  const bool move = pass[0] <= 0;
  const bool trace = (pass[2] & 1) != 0;
  double m[12];
  MatrixOfRecord(record, m);
  const bool similar = IsSimilarity(record);
  // The per-type transforms take a similarity as a rotation, a translation and a signed scale.
  double similarity[13] = {};
  if (similar && record[12] != 0.0) {
    for (int i = 0; i < 9; ++i) similarity[i] = record[i] / record[12];
    for (int i = 0; i < 3; ++i) similarity[9 + i] = record[9 + i];
    similarity[12] = record[12];
  }
  const int layer = trnsf.w(150);
  const int on_layer = layer == -1 ? LAYER_ask_work_layer() : layer;
  Tracer tracer(m);
  int result = 0;
  std::vector<tag_t> groups;
  for (tag_t object : trans_ask_entity_list()) {
    if (es0022(&object) != ES_STATUS_ACTIVE) {
      result = kPassLeftObjectsOut;
      continue;
    }
    const int type = RM_ask_entity_type(object);
    // Groups and part occurrences move with their members, which the list holds before them. The
    // copies of groups are made once all their members' copies are; a part occurrence is placed
    // by its assembly and has no copy here.
    if (type == kGroupType) {
      if (!move) groups.push_back(object);
      continue;
    }
    if (type == kPartOccurrenceType) {
      if (!move) result = kPassLeftObjectsOut;
      continue;
    }
    if (trace) tracer.Trace(object);
    const tag_t moved = TransformOne(object, m, similar, similarity, move);
    if (moved == NULL_TAG) {
      result = kPassLeftObjectsOut;
      continue;
    }
    if (on_layer != 0) ES_set_layer(moved, on_layer);
    if (!move) xform_add_copy(object, moved);
  }
  GroupCopier(groups).CopyAll();
  *status = result;
  return result;
}

int s8100(int* status) {
  *status = 0;
  trnsf.w(154) = 0;
  for (int k = 156; k <= 159; ++k) trnsf.w(k) = 0;
  const int code = trnsf.w(149);
  // Only a definition given as final data, a transform record of an explicit matrix, reaches the
  // loop here; without one there is no operation.
  if (code != kExplicitMatrixCode || trnsf.w(155) <= 1) return 0;
  trnsf.w(166) = code;
  int result = 0;
  do {
    trnsf.w(154) += 1;
    trnsf.w(161) = trnsf.w(147) > 1 ? 1 : trnsf.w(147);
    trnsf.w(156) = trnsf.w(161);
    trnsf.w(162) = trnsf.w(154) >= trnsf.w(147) ? trnsf.w(152) : 0;
    trnsf.w(157) = trnsf.w(162);
    trnsf.w(163) = trnsf.w(151) + (trnsf.w(151) > 0 && trnsf.w(154) >= 2 ? 2 : 0);
    trnsf.w(164) = 0;
    std::copy(trnsf.d, trnsf.d + 19, trnsf.d + 48);
    const int list_mode = 1;
    int pass_status = 0;
    if (const int r = s8300(&trnsf.w(161), trnsf.d + 48, &list_mode, &pass_status); r != 0) result = r;
    ABORT_abort_if_pending();
  } while (trnsf.w(154) < trnsf.w(147));
  trnsf.w(154) = 0;
  trnsf.w(158) = 0;
  trnsf.w(159) = 0;
  trnsf.w(156) = 0;
  trnsf.w(157) = 0;
  *status = result;
  return result;
}
