// The display's view state: the active view sequence, view members, layer visibility and global
// selectability, hides in drawing views, shadow display, dropped-edge views and groups, the
// scratch file of curves on the legacy work files, view refreshes and the 4x4 inverse h111.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/es_shadow.h>
#include <kora/legacy_commons.h>
#include <kora/mtx4.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <kora/view_display.h>
#include <kora/work_files.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

// Answers what each view shows and keeps the settings behind that answer. Everything lasting sits
// in the one State that S() returns. Setters check their tags and layers and raise errors, while
// most questions answer a bad tag with false, zero or NULL_TAG. Visibility combines layer,
// blanking and hiding, and the list of a view's solids builds on it and on the mapping to shadows.
// The scratch file must be opened before it is written or read, and its reader depends on the
// record layout of its writer.
constexpr const char* kScratchName = "GTSCRATCH";
constexpr int kSolidType = 70;
constexpr int kSolidBodySubtype = 0;

// The members stay as given at creation; those that have died are filtered out when they are asked
// for.
struct Group {
  tag_t solid = NULL_TAG;
  std::vector<tag_t> members;
};

// Layers and hides are stored as exceptions, so an empty State means that all layers are visible
// and selectable and nothing is hidden in a view. Keeping it all in one value lets
// VIEW_DISPLAY__reset replace it at once.
struct State {
  std::vector<tag_t> active_views;
  std::map<tag_t, std::set<int>> invisible_layers;  // per view
  std::set<int> unselectable_layers;
  std::set<int> invisible_global_layers;
  std::set<std::pair<tag_t, tag_t>> hidden;  // (view, entity)
  std::set<tag_t> dropped_edge_views;
  std::map<int, Group> groups;
  // Ids count up from 1 and are not used again before a reset.
  int next_group = 1;
  // Zero stands for no open scratch file.
  int scratch_unit = 0;
  std::map<tag_t, int> refreshes;
  std::map<tag_t, std::string> border_names;
};

State& S() {
  static State state;
  return state;
}

void CheckView(tag_t view) {
  if (!VIEW_is_view(view)) {
    ERROR_raise(__FILE__, __LINE__, VIEW_DISPLAY_ERR_BAD_VIEW, "Tag %u is not a view", view);
  }
}

void CheckLayer(int layer) {
  if (layer < LAYER_MIN || layer > LAYER_MAX) {
    ERROR_raise(__FILE__, __LINE__, VIEW_DISPLAY_ERR_BAD_LAYER, "Layer %d is outside %d to %d", layer, LAYER_MIN,
                LAYER_MAX);
  }
}

bool IsLive(tag_t entity) { return entity != NULL_TAG && TAG_ask_pointer_of_tag(entity) != nullptr; }

void CheckEntity(tag_t entity) {
  if (!IsLive(entity)) {
    ERROR_raise(__FILE__, __LINE__, VIEW_DISPLAY_ERR_BAD_ENTITY, "Tag %u is no live entity", entity);
  }
}

// The entity test comes first, so a tag that is no entity answers false without its type being
// asked.
bool IsSolidBody(tag_t entity) {
  if (!RM_is_entity(entity)) return false;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  return type == kSolidType && subtype == kSolidBodySubtype;
}

int NameLength() { return static_cast<int>(std::strlen(kScratchName)); }

void ScratchFailed(const char* what, int status) {
  ERROR_raise(__FILE__, __LINE__, VIEW_DISPLAY_ERR_SCRATCH_FILE, "Scratch file: %s failed (%d)", what, status);
}

// Does nothing when no file is open, so it can be called at any time. The unit is cleared whatever
// status wf130 gives.
void CloseScratch() {
  if (S().scratch_unit == 0) return;
  int status = 0;
  wf130(&S().scratch_unit, &status);
  S().scratch_unit = 0;
}

int ScratchUnit() {
  if (S().scratch_unit == 0) ScratchFailed("no open scratch file", 0);
  return S().scratch_unit;
}

}  // namespace

// ---- Active view sequence ---------------------------------------------------------------------

void DISPLAY_set_active_vseq(const std::vector<tag_t>& views) {
  // The whole list is checked before it replaces the old sequence.
  for (tag_t view : views) CheckView(view);
  S().active_views = views;
}

bool DISPLAY_is_view_displayed(tag_t view) {
  // The sequence may still hold a view that has died since it was set, so being in the list is not
  // enough.
  if (view == NULL_TAG || !VIEW_is_view(view)) return false;
  const auto& views = S().active_views;
  return std::find(views.begin(), views.end(), view) != views.end();
}

// The index starts at 1: with three views, 1 to 3 are valid and 0 or 4 gives NULL_TAG. A dead view
// gives NULL_TAG too but keeps its place, so the others do not shift.
tag_t DISPLAY_ask_tag_of_active_vseq(int index) {
  const auto& views = S().active_views;
  if (index < 1 || index > static_cast<int>(views.size())) return NULL_TAG;
  const tag_t view = views[static_cast<size_t>(index - 1)];
  return VIEW_is_view(view) ? view : NULL_TAG;
}

int DISPLAY_ask_n_active_views() { return static_cast<int>(S().active_views.size()); }

// ---- Members ----------------------------------------------------------------------------------

namespace {

// The occurrences of the entities of the type (-1 any) that the components of the part
// occurrence's tree show, made on demand; with `awake_only` those of sleeping entities are left out.
void AddTreeOccurrences(tag_t part_occ, int type, bool awake_only, std::vector<tag_t>& out) {
  // Only what lies below part_occ is added, not its own entities, which is why callers gather the
  // part's entities separately. Each child's occurrences are followed by those of its subtree.
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    for (tag_t occurrence : OCC_cycle_ents_in_part_occ(child, type)) {
      // Sleep belongs to the entity itself, so it is asked of the occurrence's prototype.
      if (!awake_only || !RM_ask_sleep_state(OCC_ask_prototype_of_occ(occurrence))) out.push_back(occurrence);
    }
    AddTreeOccurrences(child, type, awake_only, out);
  }
}

}  // namespace

// Steps through a view's members: start with NULL_TAG, then pass the last result until NULL_TAG
// comes back. The list is gathered anew on each call, so no cursor is kept between calls.
tag_t DSS_IIF_ask_next_member(tag_t view, tag_t previous) {
  if (!VIEW_is_view(view)) return NULL_TAG;
  const tag_t part = PART_ask_part_of_object(view);
  unsigned int every_layer[LAYER_MASK_WORDS];
  std::fill(std::begin(every_layer), std::end(every_layer), ~0u);
  std::vector<tag_t> members;
  for (tag_t entity = ES_cycle_entities_by_layer(part, every_layer, NULL_TAG); entity != NULL_TAG;
       entity = ES_cycle_entities_by_layer(part, every_layer, entity)) {
    members.push_back(entity);
  }
  if (!ASSY_ask_components_of_part(part).empty()) AddTreeOccurrences(OCC_ask_root_part_occ(part), -1, true, members);
  std::sort(members.begin(), members.end());
  // The first tag above previous comes next, even if previous is no longer a member: with members
  // 5, 8 and 12, both 8 and 9 lead to 12.
  for (auto it = std::upper_bound(members.begin(), members.end(), previous); it != members.end(); ++it) {
    const tag_t entity = *it;
    // An entity without a dependency record belongs to each view of the part; one with a record
    // belongs only to the views it lists.
    if (!ES_VDG_is_dependent(entity)) return entity;
    int n = 0;
    tag_t* views = nullptr;
    ES_VDG_ask_all_views(entity, &n, &views);
    const bool here = std::find(views, views + n, view) != views + n;
    // The array is this caller's own copy and is freed before either way out.
    SM_free(views);
    if (here) return entity;
  }
  return NULL_TAG;
}

// ---- Layers -----------------------------------------------------------------------------------

void DSS_VIEW_set_layer_visible(tag_t view, int layer, bool visible) {
  CheckView(view);
  CheckLayer(layer);
  if (visible) {
    S().invisible_layers[view].erase(layer);
  } else {
    S().invisible_layers[view].insert(layer);
  }
}

void dsp453(const tag_t* view, const int* layer, int* visible) {
  *visible = 0;
  // Unlike the setter, this raises no error: a tag that is no view or a layer out of range just
  // counts as not visible.
  if (!VIEW_is_view(*view) || *layer < LAYER_MIN || *layer > LAYER_MAX) return;
  auto found = S().invisible_layers.find(*view);
  *visible = (found == S().invisible_layers.end() || found->second.count(*layer) == 0) ? 1 : 0;
}

namespace {
// A global layer mask is kept as the layers taken out of it.
void MaskWithout(const std::set<int>& excluded, unsigned int mask[LAYER_MASK_WORDS]) {
  std::fill(mask, mask + LAYER_MASK_WORDS, 0u);
  for (int layer = LAYER_MIN; layer <= LAYER_MAX; ++layer) {
    // Each word holds 32 layers: layer 37 is bit 5 of word 1. Bits outside LAYER_MIN to LAYER_MAX
    // stay 0.
    if (excluded.count(layer) == 0) mask[layer / 32] |= 1u << (layer % 32);
  }
}

// The set holds the layers left out, so putting a layer in the mask erases it from the set.
void SetInMask(std::set<int>* excluded, int layer, bool in) {
  CheckLayer(layer);
  if (in) {
    excluded->erase(layer);
  } else {
    excluded->insert(layer);
  }
}
}  // namespace

void LAYER_ask_global_selectable_mask(unsigned int mask[LAYER_MASK_WORDS]) { MaskWithout(S().unselectable_layers, mask); }

void LAYER_set_global_selectable(int layer, bool selectable) { SetInMask(&S().unselectable_layers, layer, selectable); }

void LAYER_ask_global_visible_mask(unsigned int mask[LAYER_MASK_WORDS]) { MaskWithout(S().invisible_global_layers, mask); }

void LAYER_set_global_visible(int layer, bool visible) { SetInMask(&S().invisible_global_layers, layer, visible); }

// ---- Hidden in a view -------------------------------------------------------------------------

void ES_hide_in_view(tag_t entity, tag_t view, bool hidden) {
  CheckEntity(entity);
  CheckView(view);
  if (hidden) {
    // The pair is (view, entity), the reverse of the parameters. Both are tags, so the compiler
    // would not notice a swap.
    S().hidden.insert({view, entity});
  } else {
    S().hidden.erase({view, entity});
  }
}

bool ES_is_hidden_in_view(tag_t entity, tag_t view, bool drawing_view) {
  // An entity hidden by RM is hidden in each view; the hides kept here count only when the caller
  // says it is a drawing view.
  if (RM_is_hidden(entity)) return true;
  return drawing_view && S().hidden.count({view, entity}) != 0;
}

bool VIEW_is_entity_visible(tag_t view, tag_t entity) {
  if (!VIEW_is_view(view) || !IsLive(entity)) return false;
  const int layer = ES_ask_entity_layer(entity);
  int visible = 0;
  dsp453(&view, &layer, &visible);
  // The layer test is the view's own; the global visible mask plays no part in it.
  return visible != 0 && !ES_is_blanked(entity) && !ES_is_hidden_in_view(entity, view, VIEW_is_drafting_member(view));
}

// ---- Shadows ----------------------------------------------------------------------------------

tag_t ES_SHADOW_ask_displayed_entity(tag_t view, tag_t entity) {
  if (entity == NULL_TAG) return NULL_TAG;
  const tag_t shadow = ES_SHADOW_ask_shadow_for_view(view);
  // A view without a shadow shows the entity itself.
  if (shadow == NULL_TAG) return entity;
  // An occurrence that already belongs to a shadow is shown only by that same shadow.
  if (OCC_is_shadow_occurrence(entity)) return OCC_ask_shadow_part_of_occurrence(entity) == shadow ? entity : NULL_TAG;
  // What remains must come from the part that the shadow stands for.
  if (PART_ask_part_of_object(entity) != OCC_ask_shadowed_part(shadow)) return NULL_TAG;
  // The shadow shows the occurrences of its part's tree through occurrences of its own.
  return OCC_is_occurrence(entity) ? OCC_ask_shadow_occurrence(shadow, entity) : entity;
}

// ---- Drafting views ---------------------------------------------------------------------------

void VIEW_set_dropped_edge_view(tag_t view, bool dropped) {
  CheckView(view);
  if (dropped) {
    S().dropped_edge_views.insert(view);
  } else {
    S().dropped_edge_views.erase(view);
  }
}

bool VIEW_is_dropped_edge_view(tag_t view) { return VIEW_is_view(view) && S().dropped_edge_views.count(view) != 0; }

namespace Kora::Drawing {

void SolidInView::ConstructSolidsList(tag_t view, int visible_only, std::vector<tag_t>& solids) {
  // Cleared before the view is checked, so a tag that is no view gives an empty list, not the
  // caller's old one.
  solids.clear();
  if (!VIEW_is_view(view)) return;
  const tag_t shadow = ES_SHADOW_ask_shadow_for_view(view);
  // For a shadow view the bodies are gathered from the shadowed part and mapped to what the shadow
  // shows at the end.
  const tag_t part = shadow != NULL_TAG ? OCC_ask_shadowed_part(shadow) : PART_ask_part_of_object(view);
  // The part's own bodies and, in an assembly, the occurrences of the bodies that its components
  // show through their reference sets, at every level, in tag order (as the type cycle of an
  // assembly yields them, gathered in one walk of the tree); a shadow shows an occurrence through
  // its shadow occurrence.
  std::vector<tag_t> candidates;
  for (tag_t entity = ES_cycle_entities_by_subtype(part, kSolidType, kSolidBodySubtype, NULL_TAG); entity != NULL_TAG;
       entity = ES_cycle_entities_by_subtype(part, kSolidType, kSolidBodySubtype, entity)) {
    candidates.push_back(entity);
  }
  if (PART_is_part(part) && !ASSY_ask_components_of_part(part).empty()) {
    // Occurrences of sleeping bodies are kept here, unlike in DSS_IIF_ask_next_member.
    AddTreeOccurrences(OCC_ask_root_part_occ(part), kSolidType, false, candidates);
  }
  std::sort(candidates.begin(), candidates.end());
  for (tag_t entity : candidates) {
    // An occurrence is judged by the type of its prototype.
    if (!IsSolidBody(ES__find_prototype_of_occ(entity))) continue;
    // Only the value 1 filters. Visibility is tested on the gathered entity, before it is mapped
    // to its shadow occurrence.
    if (visible_only == 1 && !VIEW_is_entity_visible(view, entity)) continue;
    const tag_t shown = ES_SHADOW_ask_displayed_entity(view, entity);
    if (shown != NULL_TAG) solids.push_back(shown);
  }
}

}  // namespace Kora::Drawing

int DEDGE_create_group(tag_t solid, const std::vector<tag_t>& members) {
  CheckEntity(solid);
  for (tag_t member : members) CheckEntity(member);
  const int group = S().next_group++;
  S().groups[group] = Group{solid, members};
  return group;
}

void DEDGE_for_dedges_of_solid(tag_t solid, const std::function<void(int group)>& fn) {
  // The ids are collected first, so fn may create groups without disturbing a walk of the map.
  // They come in ascending order.
  std::vector<int> of_solid;
  for (const auto& [id, group] : S().groups) {
    if (group.solid == solid) of_solid.push_back(id);
  }
  for (int id : of_solid) fn(id);
}

std::vector<tag_t> DEDGE_ask_group_members(int group) {
  std::vector<tag_t> live;
  auto found = S().groups.find(group);
  if (found == S().groups.end()) return live;
  for (tag_t member : found->second.members) {
    // Dead members are skipped in the answer, but the stored group is left as it is. An unknown
    // group gives an empty list.
    if (IsLive(member)) live.push_back(member);
  }
  return live;
}

// ---- Scratch file and refreshes ---------------------------------------------------------------

int GT_open_scratch_file() {
  // The earlier unit is closed first, since the same file name is about to be cleared and created
  // again.
  CloseScratch();
  const int length = NameLength();
  int status = 0;
  wf110(kScratchName, &length, &status);
  // A missing file is no failure: there was just nothing to clear.
  if (status != 0 && status != WF_STATUS_no_file) ScratchFailed("clearing", status);
  wf100(kScratchName, &length, &status);
  if (status != 0) ScratchFailed("creating", status);
  int unit = 0;
  wf120(kScratchName, &length, &unit, &status);
  if (status != 0) ScratchFailed("opening", status);
  // Stored only after every step has succeeded.
  S().scratch_unit = unit;
  return unit;
}

int GT_ask_scratch_unit() { return S().scratch_unit; }

// An item is a header record of kind, tag and point count, followed by a record of coordinates if
// it has points. GT_read_scratch_file relies on this layout, so the two must change together.
void GT_scratch_write(int kind, tag_t tag, const std::vector<double>& points) {
  const int unit = ScratchUnit();
  // Only whole points are written: seven numbers make two points.
  const int n_points = static_cast<int>(points.size() / 3);
  const int header[3] = {kind, static_cast<int>(tag), n_points};
  const int n_header = 3;
  int status = 0;
  wf222(&unit, &n_header, header, &status);
  if (status != 0) ScratchFailed("writing", status);
  // No coordinate record follows a count of zero, and the reader expects none.
  if (n_points == 0) return;
  const int n_reals = 3 * n_points;
  wf223(&unit, &n_reals, points.data(), &status);
  if (status != 0) ScratchFailed("writing", status);
}

void GT_scratch_add_entity(tag_t entity) { GT_scratch_write(GT_SCRATCH_ENTITY, entity, {}); }

std::vector<GT_scratch_item_s> GT_read_scratch_file() {
  const int unit = ScratchUnit();
  std::vector<GT_scratch_item_s> items;
  int status = 0;
  wf243(&unit, &status);
  const int n_records = WF_ask_n_records(unit);
  // Counts records, not items: an item with points takes two and one without takes one, so one of
  // each makes three.
  int position = 0;
  while (position < n_records) {
    int header[3] = {0, 0, 0};
    const int n_header = 3;
    wf212(&unit, &n_header, header, &status);
    if (status != 0) ScratchFailed("reading", status);
    ++position;
    GT_scratch_item_s item;
    item.kind = header[0];
    item.tag = static_cast<tag_t>(header[1]);
    // The count from the header decides whether a coordinate record has to be read before the next
    // header.
    if (header[2] > 0) {
      item.points.resize(3 * static_cast<size_t>(header[2]));
      const int n_reals = 3 * header[2];
      wf213(&unit, &n_reals, item.points.data(), &status);
      if (status != 0) ScratchFailed("reading", status);
      ++position;
    }
    items.push_back(std::move(item));
  }
  return items;
}

void gt301(const tag_t* view) { ++S().refreshes[*view]; }

int GT_ask_view_refreshes(tag_t view) {
  // Looked up with find, so asking about a view that was never refreshed adds no entry.
  auto found = S().refreshes.find(view);
  return found == S().refreshes.end() ? 0 : found->second;
}

void gt684(const tag_t* view) {
  if (view == nullptr || !DISPLAY_is_view_displayed(*view)) return;
  const char* name = VIEW_ask_name(*view);
  // The name is copied as it is now; a later VIEW_set_name shows here only after another call.
  S().border_names[*view] = name != nullptr ? name : "";
}

std::string GT_ask_view_border_name(tag_t view) {
  auto found = S().border_names.find(view);
  return found == S().border_names.end() ? std::string() : found->second;
}

// ---- Legacy mathematics -----------------------------------------------------------------------

void h111(const double matrix[16], double inverse[16], int* singular) {
  // Inverting into a local array lets matrix and inverse be the same array.
  double result[16];
  if (MTX4_invert(matrix, result)) {
    std::copy(result, result + 16, inverse);
    *singular = 0;
  } else {
    // A singular matrix gives the identity, so inverse is filled in either way and only the flag
    // tells the cases apart.
    MTX4_identity(inverse);
    *singular = 1;
  }
}

void VIEW_DISPLAY__reset() {
  // This must come first: replacing the State would forget the unit and leave the file open.
  CloseScratch();
  S() = State{};
}
