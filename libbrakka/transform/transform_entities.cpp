// The transform of objects: a list of objects of a part moved or copied by a 3 x 4 matrix in one
// undoable step. The list is checked, split into batches, written into the transform parameter
// block as an explicit matrix and handed to the transform loop; host errors become statuses.
#include <es_solids.h>
#include <groups.h>
#include <kora/annot.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/fcp_channels.h>
#include <kora/group_walks.h>
#include <kora/located_entities.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/trans_ops.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <move_object_options.h>
#include <transform_entities.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "transform/transform_internal.h"

namespace {

using namespace Kora::Transform;
using Kora::ModlFeature::MoveObjectOptions;

// The place the transform stamps on the host errors it passes on or absorbs.
constexpr const char* kSourceName = "transform_uf";
constexpr int kSourceLine = 287;
constexpr int kSketchType = 134;
constexpr int kSpecialDraftingSubtype = 10;
constexpr int kSpecialType158 = 158;

// Host errors of the transform that callers get back as statuses.
constexpr std::pair<int, int> kStatusOfError[] = {{670024, 5},  {670008, 6},  {670009, 7}, {820037, 8},
                                                  {670022, 9},  {670023, 10}, {660002, TRANSFORM_OCCURRENCE}};

bool GoesOnWithoutAsking() {
  const MoveObjectOptions* options = MoveObjectOptions::GetInstance();
  return options != nullptr && (options->GetOptions() & MoveObjectOptions::GoOnWithoutAsking) != 0;
}

double Length(const double* row) { return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]); }

// An occurrence is placed by its assembly, and a sketch and its curves by the sketch's own
// constraints: a move of any of them is refused before anything changes.
int trans_check_movable(const tag_t* tags, int count, int mode) {
  if ((mode != TRANSFORM_MOVE && mode != TRANSFORM_MOVE_WITH_PARENTS) || count < 1) return TRANSFORM_OK;
  for (int i = 0; i < count; ++i) {
    const tag_t object = tags[i];
    if (OCC_is_occurrence(object)) return TRANSFORM_OCCURRENCE;
    if (!RM_is_entity(object)) continue;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    switch (type) {
      case kSketchType:
        if (subtype != 0 || frec_by_eid(object) != NULL_TAG) return TRANSFORM_SKETCH;
        break;
      case 2:
      case 3:
      case 5:
      case 6:
      case 9:
        if (!ES_find_sketch_of_member(object).empty()) return TRANSFORM_SKETCH;
        break;
      default: break;
    }
  }
  return TRANSFORM_OK;
}

// Objects that are transformed one at a time, each a batch of its own.
bool IsSpecial(tag_t object) {
  if (!RM_is_entity(object)) return false;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  return (type == kDraftingType && (subtype == kSpecialDraftingSubtype || ANN_WELD_is_weld(object))) ||
         (type == kSpecialType158 && subtype == 2);
}

void trans_split_special_entities(const tag_t* tags, int count, std::vector<tag_t>& ordinary,
                                  std::vector<tag_t>& special) {
  for (int i = 0; i < count; ++i) (IsSpecial(tags[i]) ? special : ordinary).push_back(tags[i]);
}

bool RoutingOwns(tag_t object) {
  const Kora::Routing::ModuleRoot* root = Kora::Part::AskRoutingModuleRoot();
  return root != nullptr && root->OwnsObject(object);
}

// The first object that cannot be transformed stops the collection; otherwise every object and
// the members of its containers are in the lists, and cannot_shear tells whether one of them
// keeps its shape only under a similarity.
void trans_check_entities(const tag_t* tags, int count, bool* cannot_shear, bool* cannot_transform) {
  *cannot_transform = false;
  const int reset = 1;
  s8006(&reset);
  for (int i = 0; i < count; ++i) {
    tag_t object = tags[i];
    int type = 0, subtype = 0;
    if (RM_is_entity(object)) RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (es0022(&object) != ES_STATUS_ACTIVE || !RM_is_entity_transformable(object) ||
        (type == ES_SOLID_ENTITY_TYPE && subtype == ES_SOLID_SUBTYPE_FACE) || (type == ES_SOLID_ENTITY_TYPE && RoutingOwns(object)) ||
        ((type == kDraftingType || type == kDimensionType) && ANN_RETAIN_is_object_retained(object))) {
      *cannot_transform = true;
      return;
    }
    s8007(&object);
    if (type == kPartOccurrenceType && OCC_is_part_occurrence(object)) es6360(&object, s8007);
    if (type == kGroupType) es1512(&object, s8007);
  }
  const int expand = 2;
  s8006(&expand);
  *cannot_shear = false;
  for (const tag_t object : trans_ask_entity_list()) {
    if (!RM_is_entity_shearable(object)) {
      *cannot_shear = true;
      return;
    }
  }
}

// The work lists of a batch go on every path out of it, and so does its "DELFIL" when a host
// error left it open: the next batch would otherwise lose the unit.
class BatchLists {
 public:
  BatchLists() = default;
  BatchLists(const BatchLists&) = delete;
  BatchLists& operator=(const BatchLists&) = delete;
  ~BatchLists() {
    trans_free_arrays();
    if (const int unit = trncom.w(289); unit != 0) {
      int status = 0;
      wf131(&unit, &status);
      trncom.w(289) = 0;
    }
  }
};

// The explicit-matrix transform record in trnsf d[0..18]: the matrix's linear part and translation,
// the uniform scale (signed for a mirror) and, when the map is no similarity, the axis scales, the
// objects it replaces going to the work file "DELFIL".
void WriteRecord(const double* matrix) {
  double* d = trnsf.d;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) d[3 * r + c] = matrix[4 * r + c];
    d[9 + r] = matrix[4 * r + 3];
  }
}

void WriteScales() {
  double* d = trnsf.d;
  double determinant = 0.0;
  h004(d, d + 3, d + 6, &determinant);
  const double sign = determinant < 0.0 ? -1.0 : 1.0;
  trncom.w(289) = 0;
  if (IsSimilarity(d)) {
    d[12] = sign * Length(d);
    return;
  }
  const char* name = "DELFIL";
  const int length = static_cast<int>(std::strlen(name));
  int unit = 0, status = 0;
  wf101(name, &length, &unit, &status);
  trncom.w(289) = unit;
  trncom.w(290) = 0;
  d[12] = 1.0;
  for (int r = 0; r < 3; ++r) d[16 + r] = sign * Length(d + 3 * r);
}

void trans_transform_list(const double* matrix, const tag_t* tags, int count, int mode, int layer, int trace,
                          bool update, tag_t* results, tag_t* group, int* status) {
  BatchLists lists;
  if (count < 1) {
    *status = TRANSFORM_NO_OBJECTS;
    return;
  }
  if ((mode != TRANSFORM_MOVE_WITH_PARENTS && mode != TRANSFORM_MOVE && mode != TRANSFORM_COPY) ||
      layer < TRANSFORM_WORK_LAYER || layer > 256 || (trace != TRANSFORM_TRACE && trace != TRANSFORM_NO_TRACE)) {
    *status = TRANSFORM_BAD_OPTION;
    return;
  }
  bool cannot_shear = false, cannot_transform = false;
  trans_check_entities(tags, count, &cannot_shear, &cannot_transform);
  if (cannot_transform) {
    *status = TRANSFORM_NOT_TRANSFORMABLE;
    return;
  }
  WriteRecord(matrix);
  // A copy is not refused here: the host's transform of an object that cannot shear refuses it.
  if (cannot_shear && mode != TRANSFORM_COPY && !IsSimilarity(trnsf.d)) {
    *status = TRANSFORM_NOT_SHEARABLE;
    return;
  }
  WriteScales();
  if (update) UPDATE_do_update();
  s8052();
  trnsf.w(147) = mode == TRANSFORM_MOVE ? 0 : mode == TRANSFORM_MOVE_WITH_PARENTS ? -1 : 1;
  trnsf.w(150) = layer;
  trnsf.w(152) = 0;
  trnsf.w(151) = trace == TRANSFORM_TRACE ? 1 : 0;
  trnsf.w(144) = kExplicitMatrixCode;
  trnsf.w(149) = kExplicitMatrixCode;
  trnsf.w(155) = 6;
  // The batches of one call draw their trace lines into one group: the caller gets one back.
  if (trace == TRANSFORM_TRACE) {
    if (*group == NULL_TAG) es1500(group);
    trncom.w(281) = static_cast<int32_t>(*group);
  }
  int loop_status = 0;
  if (s8100(&loop_status) != 0 && GoesOnWithoutAsking()) {
    MoveObjectOptions::GetInstance()->SetTransformError(MoveObjectOptions::TransformPassFailed);
  }
  if (mode == TRANSFORM_COPY && results != nullptr) {
    for (int i = 0; i < count; ++i) s8009(&tags[i], &results[i]);
  }
  if (trace == TRANSFORM_TRACE) *group = static_cast<tag_t>(trncom.w(281));
  TRNSRF_log_filed_entities();
  if (update) UPDATE_do_update();
  *status = TRANSFORM_OK;
}

// The copies of inherited PMI follow the same source as the PMI they were copied from. Only a copy
// that a batch made of that very input is handed over: results are not in input order, and a
// refused batch leaves the caller's entries in them.
void HandOverInheritedPmi(const tag_t* tags, int count, const std::vector<std::pair<tag_t, tag_t>>& copies) {
  Kora::Annot::ModuleRoot* root = ANNOT_ask_module_root();
  Kora::Annot::InheritedAnnotationHandler* handler = root != nullptr ? root->AskInheritedAnnotationHandler() : nullptr;
  if (handler == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (!ANN_is_inherited_pmi(tags[i])) continue;
    for (const auto& [source, copy] : copies) {
      if (source == tags[i] && copy != NULL_TAG) {
        handler->HandleCopiedAnnotation(copy);
        break;
      }
    }
  }
}

void TransformUnderMark(const double* matrix, const tag_t* tags, int count, int mode, int layer, int trace,
                        tag_t* results, tag_t* group, int* status, int mark) {
  const bool ignore = GoesOnWithoutAsking();
  if (const int refused = trans_check_movable(tags, count, mode); refused != TRANSFORM_OK && !ignore) {
    UNDO_QK_delete_mark(mark);
    *status = refused;
    return;
  }
  const bool update = !ignore;
  tag_t trace_group = NULL_TAG;
  if (mode == TRANSFORM_MOVE) {
    trans_transform_list(matrix, tags, count, mode, layer, trace, update, results, &trace_group, status);
  } else {
    std::vector<tag_t> ordinary, special;
    trans_split_special_entities(tags, count, ordinary, special);
    // Each copy made, with the input it was made of.
    std::vector<std::pair<tag_t, tag_t>> copies;
    if (!ordinary.empty() || special.empty()) {
      std::vector<tag_t> made(ordinary.size(), NULL_TAG);
      trans_transform_list(matrix, ordinary.data(), static_cast<int>(ordinary.size()), mode, layer, trace, update,
                           made.data(), &trace_group, status);
      if (*status == TRANSFORM_OK && mode == TRANSFORM_COPY) {
        for (size_t j = 0; j < ordinary.size(); ++j) {
          copies.emplace_back(ordinary[j], made[j]);
          if (results != nullptr) results[j] = made[j];
        }
      }
    }
    for (size_t k = 0; k < special.size(); ++k) {
      tag_t copy = NULL_TAG;
      int special_status = TRANSFORM_OK;
      trans_transform_list(matrix, &special[k], 1, mode, layer, trace, update, &copy, &trace_group, &special_status);
      if (special_status == TRANSFORM_OK && copy != NULL_TAG) {
        copies.emplace_back(special[k], copy);
        if (results != nullptr) results[ordinary.size() + k] = copy;
      }
      if (*status == TRANSFORM_OK) *status = special_status;
    }
    HandOverInheritedPmi(tags, count, copies);
  }
  if (trace == TRANSFORM_TRACE && group != nullptr && trace_group != NULL_TAG) *group = trace_group;
  UNDO_QK_delete_mark(mark);
}

// Takes the part back to the mark and forgets the mark. The copies and the trace group are undone
// with it: the caller is handed no tag of them.
void RollBack(int mark, int count, int mode, int trace, tag_t* results, tag_t* group) {
  UNDO_QK_undo_to_mark(mark);
  UNDO_QK_delete_mark(mark);
  if (mode == TRANSFORM_COPY && results != nullptr) std::fill(results, results + std::max(count, 0), NULL_TAG);
  if (trace == TRANSFORM_TRACE && group != nullptr) *group = NULL_TAG;
}

}  // namespace

void transform_entities(const double* matrix, const tag_t* tags, int count, int mode, int layer, int trace,
                        tag_t* results, tag_t* group, int* status) {
  *status = TRANSFORM_OK;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Transform Objects");
  try {
    TransformUnderMark(matrix, tags, count, mode, layer, trace, results, group, status, mark);
  } catch (Kora::Error::Exception& error) {
    RollBack(mark, count, mode, trace, results, group);
    for (const auto& [code, mapped] : kStatusOfError) {
      if (error.askCode() == code) {
        error.AddSourcePlace(kSourceName, kSourceLine, 0);
        error.EndCatch(0);
        *status = mapped;
        return;
      }
    }
    error.AddSourcePlace(kSourceName, kSourceLine);
    throw;
  } catch (...) {
    // A failure that is no host error, from an entity's update or a listener, leaves a transform
    // half done just the same: the part goes back to the mark before the failure goes on.
    RollBack(mark, count, mode, trace, results, group);
    throw;
  }
}
