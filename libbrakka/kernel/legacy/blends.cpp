// Blends and chamfers through the host's feature modeller, and the walk from an offset face to
// the face it is based on.
#include <kora/blend_features.h>
#include <kora/bref.h>
#include <kora/cmerr_marks.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/face_offsets.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <qx_blends.h>
#include <qx_surfaces.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kOffsetSubtype = 65;

// The entities whose walk is under way: the subtype of a base asks for its own walk, so a chain
// that loops back would otherwise never end.
std::vector<tag_t>& WalksUnderWay() {
  static std::vector<tag_t> walks;
  return walks;
}

bool Contains(const std::vector<tag_t>& tags, tag_t tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

class WalkGuard {
 public:
  explicit WalkGuard(tag_t entity) { WalksUnderWay().push_back(entity); }
  ~WalkGuard() { WalksUnderWay().pop_back(); }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
};

tag_t BaseOf(tag_t entity) {
  tag_t base = NULL_TAG;
  double distance = 0.0;
  int found = 0;
  es7179h(&entity, &base, &distance, &found);
  return base;
}

// Makes the feature of the target's body the context of the work part's next feature.
void SetContext(int target) { BREF_set_current_bref(CONTEXT_ask_work_part(), BREF_ask_bref_of_target(target)); }

}  // namespace

void qxblend(const int* target, const int* kind, const int* edges, const int* /*unused*/, const double* value_1,
             const double* value_2, const int* option_1, const int* option_2, const int* option_3,
             const double* tolerance, int* result) {
  const std::string first = EXP_format_value(*value_1);
  int status = 0;
  if (*kind == 1) {
    CMERR_set_undo_mark("##44Blend");
    SetContext(*target);
    VRB_delete_datastructures();
    status = add_edges_to_ds(*edges, *tolerance);
    if (status == 0) {
      status = ui_create_new_blend(first.c_str(), "0.0", 1, VRB_ask_point_list(), VRB_ask_edge_list(), *option_1,
                                   *option_2, *option_3);
    }
  } else {
    CMERR_set_undo_mark("Chamfer");
    const int type = *value_2 == 0.0 ? 1 : 2;
    const std::string second = EXP_format_value(*value_2);
    SetContext(*target);
    try {
      status = ui_create_chamfer(type, first.c_str(), second.c_str(), "0.0", *edges, false, true, -1.0);
    } catch (Kora::Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__);
      *result = error.askCode();
      throw;
    }
  }
  if (status != 0) {
    *result = -1;
    cmerr(result);
    return;
  }
  *result = 0;
}

void qxbase(const tag_t* entity, tag_t* base) {
  *base = NULL_TAG;
  if (Contains(WalksUnderWay(), *entity)) return;
  const WalkGuard guard(*entity);
  std::vector<tag_t> passed{*entity};
  tag_t next = BaseOf(*entity);
  while (next != NULL_TAG) {
    if (Contains(passed, next)) {
      *base = NULL_TAG;
      return;
    }
    passed.push_back(next);
    *base = next;
    int subtype = 0;
    qxpsus(&next, &subtype);
    if (subtype != kOffsetSubtype) return;
    // An offset face of the chain: the answer lies further down, or is none.
    next = BaseOf(next);
    *base = next;
  }
}
