// Transfer data maps: preparing the sets of a selection by part, their dependents and
// displayable objects, the receiving part's work coordinate system, and the transfer of every set
// into a receiving part.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/groups.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_entity_data.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/sketcher.h>
#include <kora/sketches.h>
#include <kora/update_log.h>
#include <kora/xfer.h>
#include <kora/xfer_map.h>

#include <algorithm>
#include <map>

namespace {

bool Transferable(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr || !RM_is_entity(tag)) return false;
  if (PART_is_part(tag) || OCC_is_occurrence(tag)) return false;
  return PART_ask_part_of_object(tag) != NULL_TAG;
}

// What goes with an object, depth first, each once: a group's members; a sketch's feature and
// curves. A sketch curve takes its sketch with the sketch's feature, which place it, but not the
// sketch's other curves: those go only when the sketch itself goes. `expanded`: the objects whose
// own dependents are taken so far.
void Gather(tag_t tag, std::vector<tag_t>* out, std::vector<tag_t>* expanded) {
  if (std::find(expanded->begin(), expanded->end(), tag) != expanded->end()) return;
  expanded->push_back(tag);
  const auto take = [&](tag_t t) {
    if (t != NULL_TAG && std::find(out->begin(), out->end(), t) == out->end()) out->push_back(t);
  };
  std::vector<tag_t> inner;
  if (ES_is_sketch(tag)) {
    inner.push_back(SKETCH_ask_feature_of_sketch(tag));
    const std::vector<tag_t> curves = ES_read_all_sketch_members(tag);
    inner.insert(inner.end(), curves.begin(), curves.end());
  } else if (RM_is_entity(tag)) {
    if (const tag_t sketch = SKET_ask_sketch_of_member(tag); sketch != NULL_TAG) {
      take(sketch);
      take(SKETCH_ask_feature_of_sketch(sketch));
    }
    inner = RM_ask_group_members(tag);
  }
  for (tag_t t : inner) {
    if (t == NULL_TAG) continue;
    take(t);
    Gather(t, out, expanded);
  }
}

std::vector<tag_t> Dependents(const XFER_set_s& set, bool* left_out) {
  std::vector<tag_t> all, expanded;
  for (tag_t t : set.objects) Gather(t, &all, &expanded);
  std::vector<tag_t> dependents;
  for (tag_t t : all) {
    if (std::find(set.objects.begin(), set.objects.end(), t) != set.objects.end()) continue;
    if (!Transferable(t)) {
      *left_out = true;
      continue;
    }
    dependents.push_back(t);
  }
  return dependents;
}

}  // namespace

int XFER_prepare_data_map(const Kora::OM::Set* objects, XFER_parametrics_mode_e, XFER_exp_mode_e, int, bool sketch_only,
                          int, XFER_error_cb_t error_cb, XFER_data_map_s** map, XFER_part_to_tag_map_map*,
                          OM_xfer_application_data_s*) {
  if (map == nullptr) return XFER_ERR_BAD_MAP;
  const std::vector<tag_t> selected = objects != nullptr ? objects->Members() : std::vector<tag_t>{};
  std::vector<tag_t> refused;
  std::vector<tag_t> kept;
  for (tag_t t : selected) {
    // An occurrence of an entity goes as the entity it shows, from that entity's part; a part
    // occurrence shows a whole part, which is no object to transfer.
    for (tag_t shown = t; OCC_is_occurrence(shown) && !OCC_is_part_occurrence(shown);) {
      shown = OCC_ask_prototype(shown);
      if (Transferable(shown)) t = shown;
    }
    if (!Transferable(t)) {
      refused.push_back(t);
    } else {
      if (UPDATE_is_object_logged_to_delete(t)) return XFER_ERR_PREPARE_REFUSED;
      if (!PART_is_part_fully_loaded(PART_ask_part_of_object(t))) return XFER_ERR_FULL_LOAD_FAILED;
      kept.push_back(t);
    }
  }
  if (!refused.empty() && (error_cb == nullptr || !error_cb(XFER_ERR_NOT_TRANSFERABLE, refused))) {
    return XFER_ERR_NOT_TRANSFERABLE;
  }
  if (*map == nullptr) *map = new XFER_data_map_s;
  for (tag_t t : kept) {
    const tag_t part = PART_ask_part_of_object(t);
    auto it = std::find_if((*map)->sets.begin(), (*map)->sets.end(),
                           [&](const std::unique_ptr<XFER_set_s>& s) { return s->from_part == part; });
    if (it == (*map)->sets.end()) {
      auto set = std::make_unique<XFER_set_s>();
      set->from_part = part;
      set->sketch_only = sketch_only;
      (*map)->sets.push_back(std::move(set));
      it = std::prev((*map)->sets.end());
    }
    if (std::find((*it)->objects.begin(), (*it)->objects.end(), t) == (*it)->objects.end()) (*it)->objects.push_back(t);
  }
  return 0;
}

XFER_set_s* XFER_get_next_xfer_data(XFER_data_map_s* map, int* cursor, XFER_set_s** set) {
  XFER_set_s* next = nullptr;
  if (map != nullptr && *cursor >= 0 && *cursor < static_cast<int>(map->sets.size()))
    next = map->sets[(*cursor)++].get();
  if (set != nullptr) *set = next;
  return next;
}

int XFER_add_dependents(const XFER_set_s* set, Kora::OM::Set* dependents) {
  if (set == nullptr || dependents == nullptr) return XFER_ERR_BAD_MAP;
  bool left_out = false;
  for (tag_t t : Dependents(*set, &left_out)) dependents->Insert(t);
  return left_out ? PART_warn_objects_not_exported : 0;
}

void XFER_ask_displayable_objects(const XFER_set_s* set, Kora::OM::Set* displayable) {
  if (set == nullptr || displayable == nullptr) return;
  bool left_out = false;
  std::vector<tag_t> all = set->objects;
  const std::vector<tag_t> dependents = Dependents(*set, &left_out);
  all.insert(all.end(), dependents.begin(), dependents.end());
  for (tag_t t : all) {
    if (dynamic_cast<Kora::RM_displayable_entity*>(TAG_ask_pointer_of_tag(t)) != nullptr) displayable->Insert(t);
  }
}

void XFER_delete_xfer_set(XFER_data_map_s* map, XFER_set_s* set) {
  if (map == nullptr) return;
  std::erase_if(map->sets, [&](const std::unique_ptr<XFER_set_s>& s) { return s.get() == set; });
}

void XFER_delete_map(XFER_data_map_s* map) { delete map; }

int XFER_merge_sketch_and_tol_data(const XFER_set_s* set, tag_t to_part) {
  if (set == nullptr || !PART_is_part(to_part)) return 0;
  return static_cast<int>(std::count_if(set->objects.begin(), set->objects.end(),
                                        [](tag_t t) { return RM_ask_entity_type(t) == MODL_SKETCH_ENTITY_TYPE; }));
}

void XFER_copy_display_data(tag_t from_part, tag_t to_part) {
#define KORA_XFER_COPY_COLOR(ask, set, name, initial) set(to_part, ask(from_part));
  SKETCHER_PART_COLORS(KORA_XFER_COPY_COLOR)
#undef KORA_XFER_COPY_COLOR
}

void XFER_reset_wcs(tag_t from_part, tag_t to_part) {
  if (!PART_is_part(to_part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", to_part);
  }
  double origin[3] = {0.0, 0.0, 0.0};
  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t from = WCS_ask_tag_of_part(from_part);
  if (from != NULL_TAG && CSYS_is_csys(from)) {
    ES_ask_csys_origin(from, origin);
    ES_ask_matrix_values_of_entity(from, frame);
    const int from_units = PART_ask_units(from_part), to_units = PART_ask_units(to_part);
    if (from_units != to_units) {
      const double factor = from_units == PART_UNITS_INCH ? 25.4 : 1.0 / 25.4;
      for (double& c : origin) c *= factor;
    }
  }
  const tag_t own = WCS_ask_tag_of_part(to_part);
  if (own != NULL_TAG && CSYS_is_csys(own) && PART_ask_part_of_object(own) == to_part) {
    CSYS_edit(own, origin, frame);
    WCS__set_matrix_tag_of_part(to_part, RM_ask_entity_matrix(own));
    return;
  }
  const tag_t csys = CSYS_create(to_part, origin, frame);
  WCS_set_tag_of_part(to_part, csys);
  WCS__set_matrix_tag_of_part(to_part, RM_ask_entity_matrix(csys));
}

void XFER_get_wcs_array_for_part(tag_t part, tag_t wcs_array[2]) {
  wcs_array[0] = WCS_ask_tag_of_part(part);
  wcs_array[1] = WCS__ask_matrix_tag_of_part(part);
}

namespace {

// A sketch that came for some of its curves lists only the curves that came with it: the others
// stay in the part they were copied from, which the copy must not name.
void KeepCopiedCurvesOfSketch(tag_t copy, tag_t to_part) {
  if (!ES_is_sketch(copy)) return;
  auto* parms = dynamic_cast<Kora::SKETCH_PARMS*>(FREC_ask_parms_of_frec(SKETCH_ask_feature_of_sketch(copy)));
  if (parms == nullptr) return;
  for (const Kora::OM::AttributeId& list : {Kora::SKETCH_PARMS::curvesAttId, Kora::SKETCH_PARMS::referencesAttId}) {
    const std::vector<tag_t> curves = OM_ask_tags(parms, list);
    for (int i = static_cast<int>(curves.size()) - 1; i >= 0; --i) {
      if (PART_ask_part_of_object(curves[static_cast<size_t>(i)]) != to_part) OM_vremove_elems(parms, list, i, 1);
    }
  }
}

}  // namespace

std::vector<tag_t> XFER_transfer_all_xfer_sets(XFER_data_map_s* map, tag_t to_part, const tag_t from_wcs[2],
                                               const tag_t to_wcs[2], int declash, int operation) {
  (void)declash;
  (void)operation;
  if (map == nullptr) ERROR_raise(__FILE__, __LINE__, XFER_ERR_BAD_MAP, "No transfer data map");
  std::map<tag_t, tag_t> equivalents;
  for (int i = 0; i < 2; ++i) {
    if (from_wcs != nullptr && to_wcs != nullptr && from_wcs[i] != NULL_TAG && to_wcs[i] != NULL_TAG) {
      equivalents[from_wcs[i]] = to_wcs[i];
    }
  }
  std::vector<tag_t> arrived;
  for (const auto& set : map->sets) {
    bool left_out = false;
    std::vector<tag_t> objects = set->objects;
    const std::vector<tag_t> dependents = Dependents(*set, &left_out);
    objects.insert(objects.end(), dependents.begin(), dependents.end());
    // A move leaves the sources to its caller, who deletes them once the target is complete.
    const std::vector<tag_t> done = XFER_copy_objects_with_equivalents(objects, to_part, nullptr, equivalents);
    for (tag_t copy : done) KeepCopiedCurvesOfSketch(copy, to_part);
    arrived.insert(arrived.end(), done.begin(), done.end());
  }
  return arrived;
}

namespace {

void Apply(const double m[16], const double p[3], double out[3], bool direction) {
  const double w = direction ? 0.0 : 1.0;
  for (int r = 0; r < 3; ++r) out[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3] * w;
}

// A conic section keeps its frame: the rows turn with the motion, the centre (in the frame) follows.
void MoveFramedCurve(tag_t copy, const Kora::CurveEntity& curve, const double m[16]) {
  double rows[9], model_centre[3] = {0, 0, 0};
  for (int r = 0; r < 3; ++r) {
    Apply(m, curve.matrix + 3 * r, rows + 3 * r, true);
    for (int i = 0; i < 3; ++i) model_centre[i] += curve.centre[r] * curve.matrix[3 * r + i];
  }
  double moved[3], centre[3];
  Apply(m, model_centre, moved, false);
  for (int r = 0; r < 3; ++r)
    centre[r] = moved[0] * rows[3 * r] + moved[1] * rows[3 * r + 1] + moved[2] * rows[3 * r + 2];
  const tag_t part = PART_ask_part_of_object(copy);
  const tag_t moved_curve =
      curve.askEntityType() == CURVE_TYPE_ARC
          ? CURVE_create_arc(part, rows, centre, curve.a, curve.t0, curve.t1)
          : CURVE_create_conic(part, curve.askEntitySubtype(), rows, centre, curve.a, curve.b, curve.t0, curve.t1);
  CURVE_copy_geometry(copy, moved_curve);
  OM_delete_object_of_tag(moved_curve);
}

void MoveCopy(tag_t copy, const double m[16]) {
  const int type = RM_ask_entity_type(copy);
  if (type == 2) {
    double p[3], q[3];
    ES_ask_coordinates_of_point(copy, p);
    Apply(m, p, q, false);
    POINT_set_coordinates(copy, q);
    return;
  }
  if (!CURVE_is_curve(copy)) return;
  const Kora::CurveEntity& curve = CURVE_ask_entity(copy);
  if (type == CURVE_TYPE_LINE) {
    double a[3], b[3];
    Apply(m, curve.start, a, false);
    Apply(m, curve.end, b, false);
    LINE_set_end_points(copy, a, b);
  } else if (type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC) {
    MoveFramedCurve(copy, curve, m);
  } else {
    CURVE_bcurve_s data = curve.bcurve;
    for (int i = 0; i < data.n_poles; ++i) {
      double* pole = &data.poles[4 * static_cast<size_t>(i)];
      const double w = pole[3];
      const double p[3] = {pole[0] / w, pole[1] / w, pole[2] / w};
      double q[3];
      Apply(m, p, q, false);
      for (int k = 0; k < 3; ++k) pole[k] = q[k] * w;
    }
    CURVE_edit_bcurve(copy, data);
  }
}

}  // namespace

std::vector<tag_t> XFER_copy_objects_with_transform(const std::vector<tag_t>& objects, tag_t to_part,
                                                    const double matrix[16]) {
  const std::vector<tag_t> copies = XFER_copy_objects(objects, to_part, nullptr);
  for (tag_t copy : copies) MoveCopy(copy, matrix);
  return copies;
}
