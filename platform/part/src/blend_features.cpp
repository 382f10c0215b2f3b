// Edge blends and chamfers of the feature modeller: the feature context of each part, the blend
// data gathered for the next blend, and the features that blend or chamfer the context's body.
#include <gemkor/ki.h>
#include <gemkor/qw_chamfer.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_topol.h>
#include <kora/blend_features.h>
#include <kora/bref.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/legacy_commons.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "part_internal.h"

namespace {

// Maps a part to its context reference. An entry can outlast its reference, so read it through
// BREF_ask_current_bref, which tests that.
std::map<tag_t, tag_t>& CurrentBrefs() {
  static std::map<tag_t, tag_t> brefs;
  return brefs;
}

struct BlendData {
  std::vector<int> edges;
  std::vector<int> points;
  double tolerance = 0.0;
};
// One set of data serves the whole process, not one per part. It grows with each add_edges_to_ds
// until VRB_delete_datastructures empties it; making a blend does not clear it.
BlendData& Data() {
  static BlendData data;
  return data;
}

// The whole text must be one finite number, though blanks may follow it: "2.5 " passes, "2.5mm"
// stops at the m and fails, and an empty text fails because nothing was read. The value may be
// written even when the answer is false.
bool Number(const char* text, double* value) {
  if (!text) return false;
  char* end = nullptr;
  *value = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  return end != text && end && *end == '\0' && std::isfinite(*value);
}

// A size in model units as kernel metres; false for a text that is no number above 0.
bool Size(const char* text, double* metres) {
  double value = 0.0;
  if (!Number(text, &value) || !(value > 0.0)) return false;
  *metres = value * qxsfac.model_to_kernel;
  return true;
}

// Liveness is asked before the class, so a deleted entity's tag is turned away without a class
// query.
bool IsOfClass(int entity, int cls) {
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  if (entity == 0 || QW_ENTITY_is(entity, &alive) != QW_ERROR_no_errors || alive != QW_LOGICAL_true) return false;
  int actual = 0;
  return QW_ENTITY_ask_class(entity, &actual) == QW_ERROR_no_errors && actual == cls;
}

// The context of the work part: its reference and the live body it names; 0 for none.
int ContextBody(tag_t* bref) {
  *bref = BREF_ask_current_bref(CONTEXT_ask_work_part());
  if (*bref == NULL_TAG) return 0;
  // The reference can outlive its body, so the target counts only while it is a live body.
  const int body = BREF_ask_target(*bref);
  return IsOfClass(body, QW_CLASS_body) ? body : 0;
}

// An empty list answers false, so a blend or chamfer without edges is refused before the kernel is
// called.
bool AllEdgesOf(const std::vector<int>& edges, int body) {
  if (edges.empty()) return false;
  for (int edge : edges) {
    int owner = 0;
    if (!IsOfClass(edge, QW_CLASS_edge) || QW_EDGE_ask_body(edge, &owner) != QW_ERROR_no_errors || owner != body) {
      return false;
    }
  }
  return true;
}

// Positions in the list count from 1. An empty list succeeds with no tags, and the caller decides
// what that means: add_edges_to_ds accepts it, while the chamfer refuses it through AllEdgesOf.
bool ListTags(int list, std::vector<int>* tags) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  if (ifail != 0 || n < 0) return false;
  tags->assign(static_cast<size_t>(n), 0);
  const int first = 1;
  if (n > 0) KI_gttgli(&list, &first, &n, tags->data(), &ifail);
  return ifail == 0;
}

// The feature record of the work part for a blend or chamfer of the context's body.
tag_t RecordFeature(const char* name, tag_t context, int body) {
  const tag_t feature = FREC_create_feature(CONTEXT_ask_work_part(), name);
  // The new feature depends on the root feature of the context it changes, and gets its own
  // reference to the same body.
  const tag_t parent = BREF_ask_root_feature(context);
  if (parent != NULL_TAG) PARTNAV_addFeatureDependency(feature, parent);
  BREF_create_bref(feature, NULL_TAG, body);
  return feature;
}

}  // namespace

void BREF_set_current_bref(tag_t part, tag_t bref) {
  if (bref == NULL_TAG) {
    CurrentBrefs().erase(part);
    return;
  }
  // Having a root feature is the test for a body reference. The store below has no further guard,
  // so it relies on ERROR_raise not coming back.
  if (BREF_ask_root_feature(bref) == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, BREF_ERR_NOT_BREF, "Tag %u is no body reference", bref);
  }
  CurrentBrefs()[part] = bref;
}

tag_t BREF_ask_current_bref(tag_t part) {
  const auto it = CurrentBrefs().find(part);
  if (it == CurrentBrefs().end()) return NULL_TAG;
  // A reference that went with its feature is no context any more.
  if (BREF_ask_root_feature(it->second) == NULL_TAG) return NULL_TAG;
  return it->second;
}

void VRB_delete_datastructures() { Data() = BlendData{}; }

int add_edges_to_ds(int edge_list, double tolerance) {
  // Written as a negated comparison so that NaN is refused too; zero is allowed.
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return BLEND_ERR_BAD_VALUE;
  std::vector<int> tags;
  if (!ListTags(edge_list, &tags)) return BLEND_ERR_NO_EDGES;
  // All tags are checked before the first is added, so a bad list leaves the gathered data as it
  // was.
  for (int tag : tags) {
    if (!IsOfClass(tag, QW_CLASS_edge)) return BLEND_ERR_NO_EDGES;
  }
  BlendData& data = Data();
  for (int tag : tags) {
    if (std::find(data.edges.begin(), data.edges.end(), tag) == data.edges.end()) data.edges.push_back(tag);
  }
  // The tolerance is shared: the latest call's value replaces the former one for edges gathered
  // earlier as well.
  data.tolerance = tolerance;
  return 0;
}

// This refers to the live data, not a copy, so a later add or delete changes what the caller sees.
const std::vector<int>& VRB_ask_edge_list() { return Data().edges; }
const std::vector<int>& VRB_ask_point_list() { return Data().points; }
double VRB_ask_tolerance() { return Data().tolerance; }

// The edges come from the argument, not from the gathered data. Failures are answered as codes,
// where ui_create_chamfer raises them.
int ui_create_new_blend(const char* radius, const char* /*setback*/, int /*kind*/, const std::vector<int>& /*points*/,
                        const std::vector<int>& edges, int /*option_1*/, int /*option_2*/, int /*option_3*/) {
  tag_t context = NULL_TAG;
  const int body = ContextBody(&context);
  if (body == 0) return BLEND_ERR_NO_CONTEXT;
  double metres = 0.0;
  if (!Size(radius, &metres)) return BLEND_ERR_BAD_VALUE;
  if (!AllEdgesOf(edges, body)) return BLEND_ERR_NO_EDGES;
  {
    Kora::Part::KernelCodesScope codes;
    if (QW_BODY_blend_edges(body, static_cast<int>(edges.size()), edges.data(), metres) != QW_ERROR_no_errors) {
      return BLEND_ERR_KERNEL_FAILED;
    }
  }
  // Recorded only once the kernel has succeeded, so a failed blend leaves no feature.
  RecordFeature("BLEND", context, body);
  return 0;
}

int ui_create_chamfer(int type, const char* offset_1, const char* offset_2, const char* /*angle*/, int edge_list,
                      bool /*flag_1*/, bool /*flag_2*/, double /*value*/) {
  if (type != 1 && type != 2) ERROR_raise(__FILE__, __LINE__, BLEND_ERR_BAD_TYPE, "Chamfer type %d is unknown", type);
  tag_t context = NULL_TAG;
  const int body = ContextBody(&context);
  if (body == 0) ERROR_raise(__FILE__, __LINE__, BLEND_ERR_NO_CONTEXT, "%s", "The chamfer has no body to change");
  double first = 0.0, second = 0.0;
  // Type 1 reads only the first offset and hands the kernel 0 as the second; type 2 needs both to
  // be above 0.
  if (!Size(offset_1, &first) || (type == 2 && !Size(offset_2, &second))) {
    ERROR_raise(__FILE__, __LINE__, BLEND_ERR_BAD_VALUE, "%s", "A chamfer offset is no size");
  }
  std::vector<int> edges;
  if (!ListTags(edge_list, &edges) || !AllEdgesOf(edges, body)) {
    ERROR_raise(__FILE__, __LINE__, BLEND_ERR_NO_EDGES, "%s", "The chamfer has no edges of its body");
  }
  {
    Kora::Part::KernelCodesScope codes;
    if (QW_BODY_chamfer_edges(body, static_cast<int>(edges.size()), edges.data(), first, second) !=
        QW_ERROR_no_errors) {
      ERROR_raise(__FILE__, __LINE__, BLEND_ERR_KERNEL_FAILED, "%s", "The kernel could not chamfer the edges");
    }
  }
  RecordFeature("CHAMFER", context, body);
  return 0;
}
