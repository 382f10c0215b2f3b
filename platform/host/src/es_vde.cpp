// The view-edit records: for each entity, per view, its erasure, its "shown" override and its
// segment edits. Records of a dead entity or of a dead view no longer count.
#include <kora/error.h>
#include <kora/es_vde.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/view.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

// What one view changes about one entity. The records sit in one shared map from entity to a
// vector with one record per view. Make adds a record on demand, lookups prune those of dead
// views, and Tidy removes those that have become empty.
struct ViewRecord {
  tag_t view = NULL_TAG;
  bool erased = false;
  bool shown = false;
  std::vector<ES_VDE_edit_s> edits;
  bool Empty() const { return !erased && !shown && edits.empty(); }
};

using Records = std::map<tag_t, std::vector<ViewRecord>>;

Records& AllRecords() {
  static Records records;
  return records;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The live view records of a live entity; null for none. A dead entity's records are dropped.
std::vector<ViewRecord>* RecordsOf(tag_t entity) {
  Records& records = AllRecords();
  auto found = records.find(entity);
  if (found == records.end()) return nullptr;
  if (!Live(entity)) {
    records.erase(found);
    return nullptr;
  }
  // Pruning happens during lookup, so even a plain query can shift the vector. A ViewRecord
  // pointer taken earlier must not be relied on after another lookup of the same entity.
  std::erase_if(found->second, [](const ViewRecord& r) { return !VIEW_is_view(r.view); });
  if (found->second.empty()) {
    records.erase(found);
    return nullptr;
  }
  return &found->second;
}

ViewRecord* Find(tag_t entity, tag_t view) {
  std::vector<ViewRecord>* records = RecordsOf(entity);
  if (records == nullptr) return nullptr;
  auto found = std::find_if(records->begin(), records->end(), [view](const ViewRecord& r) { return r.view == view; });
  return found == records->end() ? nullptr : &*found;
}

// The record of the entity in the view, made when missing; both must be live.
ViewRecord& Make(tag_t entity, tag_t view) {
  if (!Live(entity)) {
    ERROR_raise(__FILE__, __LINE__, VDE_ERR_BAD_ENTITY, "View edit asked for %u, which is no live entity", entity);
  }
  if (!VIEW_is_view(view)) {
    ERROR_raise(__FILE__, __LINE__, VDE_ERR_BAD_VIEW, "Entity %u cannot be edited in %u: it is no view", entity,
                view);
  }
  // Looking first keeps one record per entity and view. Find may also have erased the entity's map
  // entry, and the operator[] below then creates it afresh.
  if (ViewRecord* found = Find(entity, view)) return *found;
  std::vector<ViewRecord>& records = AllRecords()[entity];
  records.push_back(ViewRecord{view, false, false, {}});
  return records.back();
}

// Drops a record left with nothing in it.
void Tidy(tag_t entity) {
  Records& records = AllRecords();
  auto found = records.find(entity);
  if (found == records.end()) return;
  std::erase_if(found->second, [](const ViewRecord& r) { return r.Empty(); });
  if (found->second.empty()) records.erase(found);
}

bool CoversWholeCurve(const ES_VDE_edit_s& edit) {
  return std::fabs(edit.start) <= ES_VDE_END_TOLERANCE && std::fabs(edit.end - 1.0) <= ES_VDE_END_TOLERANCE;
}

// End 1 is the bound 0.0 and any other value is taken as the bound 1.0, so the caller has to check
// the end number first.
bool ReachesEnd(double bound, int end) {
  return std::fabs(bound - (end == 1 ? 0.0 : 1.0)) <= ES_VDE_END_TOLERANCE;
}

template <typename T>
void HandOut(const std::vector<T>& items, int* count, T** out) {
  *count = static_cast<int>(items.size());
  *out = nullptr;
  // An empty list gives count 0 and a null pointer, with no block allocated.
  if (items.empty()) return;
  *out = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
  // This is a byte copy, so T must be trivially copyable.
  std::memcpy(static_cast<void*>(*out), items.data(), items.size() * sizeof(T));
}

}  // namespace

void ES_VDE_erase_in_view(tag_t entity, tag_t view) { Make(entity, view).erased = true; }

void ES_VDE_unerase_in_view(tag_t entity, tag_t view) {
  // Without a record there is nothing to undo, so none is made and no error is raised for a dead
  // entity or view.
  if (ViewRecord* r = Find(entity, view)) r->erased = false;
  Tidy(entity);
}

bool ES_VDE_is_erased_in_view(tag_t entity, tag_t view) {
  const ViewRecord* r = Find(entity, view);
  return r != nullptr && r->erased;
}

void ES_VDE_set_shown_in_view(tag_t entity, tag_t view, bool shown) {
  if (shown) {
    // Switching on goes through Make and raises for a dead entity or view; switching off below
    // quietly does nothing when no record exists.
    Make(entity, view).shown = true;
    return;
  }
  if (ViewRecord* r = Find(entity, view)) r->shown = false;
  Tidy(entity);
}

// Decides in order: dead tags are not shown, an invisible edit over the whole curve hides, the
// shown override shows, and last the entity's own view list decides. The erased flag plays no
// part; ES_VDE_is_erased_in_view answers for it.
bool ES_VDE_is_shown_in_view(tag_t entity, tag_t view) {
  if (!Live(entity) || !VIEW_is_view(view)) return false;
  const ViewRecord* r = Find(entity, view);
  if (r != nullptr) {
    for (const ES_VDE_edit_s& edit : r->edits) {
      if (edit.font == ES_VDE_FONT_INVISIBLE && CoversWholeCurve(edit)) return false;
    }
    if (r->shown) return true;
  }
  int count = 0;
  tag_t* views = nullptr;
  ES_VDG_ask_all_views(entity, &count, &views);
  // An empty view list means the entity is shown in every view, not in none.
  const bool shown = count == 0 || std::find(views, views + count, view) != views + count;
  SM_free(views);
  return shown;
}

void ES_VDE_add_edit(tag_t entity, tag_t view, const ES_VDE_edit_s& edit) {
  // The range test is negated as a whole so that a NaN bound fails it too. Equal bounds pass; 0.6
  // to 0.4 raises. Checking before Make means a refused edit leaves no empty record behind.
  if (!(edit.start >= 0.0 && edit.start <= edit.end && edit.end <= 1.0) ||
      (edit.kind != ES_VDE_KIND_USER && edit.kind != ES_VDE_KIND_SYSTEM)) {
    ERROR_raise(__FILE__, __LINE__, VDE_ERR_BAD_EDIT, "View edit of %u from %g to %g of kind %d is not valid", entity,
                edit.start, edit.end, edit.kind);
  }
  Make(entity, view).edits.push_back(edit);
}

void ES_VDE_ask_edits(tag_t entity, tag_t view, int* count, ES_VDE_edit_s** edits) {
  const ViewRecord* r = Find(entity, view);
  HandOut(r != nullptr ? r->edits : std::vector<ES_VDE_edit_s>{}, count, edits);
}

void ES_VDE_ask_views(tag_t entity, int* count, tag_t** views) {
  std::vector<tag_t> found;
  if (const std::vector<ViewRecord>* records = RecordsOf(entity)) {
    for (const ViewRecord& r : *records) found.push_back(r.view);
  }
  HandOut(found, count, views);
}

void ES_VDE_remove(tag_t entity, tag_t view, int all) {
  ViewRecord* r = Find(entity, view);
  if (r == nullptr) return;
  r->edits.clear();
  // With all equal to 0 only the edits go, and a record that is erased or shown survives Tidy.
  if (all != 0) {
    r->erased = false;
    r->shown = false;
  }
  Tidy(entity);
}

void ES_VDE_copy_as_user(tag_t source, tag_t target, tag_t view) {
  const ViewRecord* from = Find(source, view);
  if (from == nullptr || from->edits.empty()) return;
  const std::vector<ES_VDE_edit_s> copies = from->edits;  // the target's record may move the source's
  // Source and target may be the same entity; the record then keeps its old edits and gains a user
  // copy of each one.
  ViewRecord& to = Make(target, view);
  for (ES_VDE_edit_s edit : copies) {
    edit.kind = ES_VDE_KIND_USER;
    to.edits.push_back(edit);
  }
}

void ES_VDE_adjust_arc_edits_from_edge(tag_t arc, tag_t edge, tag_t view, int end) {
  if (end != 1 && end != 2) {
    ERROR_raise(__FILE__, __LINE__, VDE_ERR_BAD_END, "End %d of edge %u is neither 1 nor 2", end, edge);
  }
  const ViewRecord* of_edge = Find(edge, view);
  if (of_edge == nullptr) return;
  const bool edge_reaches = std::any_of(of_edge->edits.begin(), of_edge->edits.end(), [end](const ES_VDE_edit_s& e) {
    return ReachesEnd(end == 1 ? e.start : e.end, end);
  });
  ViewRecord* of_arc = Find(arc, view);
  if (!edge_reaches || of_arc == nullptr) return;
  for (ES_VDE_edit_s& e : of_arc->edits) {
    double& bound = end == 1 ? e.start : e.end;
    // Only a bound already within tolerance of the end is moved, and it lands exactly on it. For
    // end 2, an arc edit that stops at 0.8 stays as it is.
    if (ReachesEnd(bound, end)) bound = end == 1 ? 0.0 : 1.0;
  }
}

void ES_VDG_fixup_erasures(tag_t entity) {
  std::vector<ViewRecord>* records = RecordsOf(entity);
  if (records == nullptr) return;
  int count = 0;
  tag_t* views = nullptr;
  ES_VDG_ask_all_views(entity, &count, &views);
  // An empty view list restricts nothing, so then no record is dropped and the erasures stay.
  if (count > 0) {
    std::erase_if(*records, [&](const ViewRecord& r) { return std::find(views, views + count, r.view) == views + count; });
    for (ViewRecord& r : *records) r.erased = false;
  }
  SM_free(views);
  Tidy(entity);
}
