// The view-dependency records: for each object, the views it depends on. A dead object's record
// no longer counts.
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/view.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Records which views each object depends on, in one map that all the functions here share. The
// queries go through ViewsOf, which erases the record of an object whose tag no longer resolves.
// No record is left with an empty list, so that having a record at all means being dependent.
std::map<tag_t, std::vector<tag_t>>& Records() {
  static std::map<tag_t, std::vector<tag_t>> records;
  return records;
}

// The views of a live object; null for none. A dead object's record is dropped.
const std::vector<tag_t>* ViewsOf(tag_t object) {
  auto& records = Records();
  auto found = records.find(object);
  if (found == records.end()) return nullptr;
  if (TAG_ask_pointer_of_tag(object) == nullptr) {
    records.erase(found);
    return nullptr;
  }
  return &found->second;
}

}  // namespace

void VDG_make_dependent(tag_t object, tag_t view) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, VDG_ERR_BAD_OBJECT, "View dependency asked for %u, which is no live object",
                object);
  }
  if (!VIEW_is_view(view)) {
    ERROR_raise(__FILE__, __LINE__, VDG_ERR_BAD_VIEW, "Object %u cannot depend on %u: it is no view", object, view);
  }
  std::vector<tag_t>& views = Records()[object];
  // A repeated view is not added again, and the order of adding is kept: the front stays the view
  // that ES_VDG_ask_first_view gives.
  if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void VDG_remove_dependency(tag_t object, tag_t view) {
  auto& records = Records();
  auto found = records.find(object);
  if (found == records.end()) return;
  std::erase(found->second, view);
  // An empty list left behind would make ES_VDG_is_dependent answer true and front() in
  // ES_VDG_ask_first_view undefined.
  if (found->second.empty()) records.erase(found);
}

void VDG_make_independent(tag_t object) { Records().erase(object); }

void ES_VDG_remove(tag_t object) { VDG_make_independent(object); }

bool ES_VDG_is_dependent(tag_t object) { return ViewsOf(object) != nullptr; }

tag_t ES_VDG_ask_first_view(tag_t object) {
  const std::vector<tag_t>* views = ViewsOf(object);
  return views != nullptr ? views->front() : NULL_TAG;
}

void ES_VDG_ask_all_views(tag_t object, int* count, tag_t** views) {
  *count = 0;
  *views = nullptr;
  const std::vector<tag_t>* found = ViewsOf(object);
  if (found == nullptr) return;
  *count = static_cast<int>(found->size());
  *views = static_cast<tag_t*>(SM_alloc(found->size() * sizeof(tag_t)));
  // The caller gets an array of its own, unaffected by later changes to the record, and releases
  // it with SM_free.
  std::memcpy(*views, found->data(), found->size() * sizeof(tag_t));
}
