// View edits of entities: per entity and per view, whether the entity is erased from the view,
// whether it is shown there whatever its view dependency, and its segment edits (colour, font and
// width overrides of a stretch of its normalised parameter, made by the user or by the system).
#pragma once

#include <kora/tag.h>

constexpr int VDE_ERR_BAD_ENTITY = 885011;  // a null or dead entity tag
constexpr int VDE_ERR_BAD_VIEW = 885012;    // a tag that names no live view (VIEW_create)
constexpr int VDE_ERR_BAD_EDIT = 885013;    // an edit outside 0 <= start <= end <= 1, or of another kind
constexpr int VDE_ERR_BAD_END = 885014;     // an end other than 1 (start) or 2 (end)

// One segment edit (32 bytes, the host's field order).
struct ES_VDE_edit_s {
  double start = 0.0;  // normalised parameter, 0 to 1
  double end = 1.0;
  int colour = -2;  // a colour index; -2: the override colour
  int font = 9;     // 0 invisible, 9 visible, 10 the override font, else a line font
  int width = 4;    // a width; 4: the override width
  int kind = 1;     // ES_VDE_KIND_USER or ES_VDE_KIND_SYSTEM
};
static_assert(sizeof(ES_VDE_edit_s) == 32);
constexpr int ES_VDE_KIND_USER = 1;
constexpr int ES_VDE_KIND_SYSTEM = 2;
constexpr int ES_VDE_FONT_INVISIBLE = 0;
// Parameters within this of an end count as that end.
constexpr double ES_VDE_END_TOLERANCE = 0.001;

// Erasure: the entity is not displayed in the view although it belongs there.
void ES_VDE_erase_in_view(tag_t entity, tag_t view);
void ES_VDE_unerase_in_view(tag_t entity, tag_t view);
bool ES_VDE_is_erased_in_view(tag_t entity, tag_t view);

// "Shown" override: the entity is displayed in the view although it depends on other views.
void ES_VDE_set_shown_in_view(tag_t entity, tag_t view, bool shown);
// Whether the entity is displayed in the view as far as view dependency and edits go: an entity
// that depends on views (kora/vdg.h) only in those, unless shown there by the override; never
// when an invisible edit of the view covers its whole length. Erasure is asked separately.
bool ES_VDE_is_shown_in_view(tag_t entity, tag_t view);

// Adds a segment edit of the entity in the view; raises VDE_ERR_BAD_EDIT.
void ES_VDE_add_edit(tag_t entity, tag_t view, const ES_VDE_edit_s& edit);
// The edits of the entity in the view in the order added: the count and an SM array the caller
// frees (null for none).
void ES_VDE_ask_edits(tag_t entity, tag_t view, int* count, ES_VDE_edit_s** edits);
// The views in which the entity has an erasure, a "shown" override or edits, in the order they
// first got one: the count and an SM array the caller frees (null for none).
void ES_VDE_ask_views(tag_t entity, int* count, tag_t** views);

// Removes the view edits of the entity in the view: with `all` 1 its segment edits, its erasure
// and its "shown" override; with 0 only its segment edits.
void ES_VDE_remove(tag_t entity, tag_t view, int all);
// Copies the segment edits of `source` in the view onto `target` (after any it has), each as a
// user edit: what a curve made from another one (a dropped edge) shows in the view.
void ES_VDE_copy_as_user(tag_t source, tag_t target, tag_t view);
// The edits that an arc took from an edge (ES_VDE_copy_as_user) reach that end of the edge
// within ES_VDE_END_TOLERANCE: at end 1 (start) or 2 (end) of the edge, each edit of the arc in
// the view whose bound lies within the tolerance of that end, while the edge has an edit reaching
// it, is made to end exactly there. Raises VDE_ERR_BAD_END.
void ES_VDE_adjust_arc_edits_from_edge(tag_t arc, tag_t edge, tag_t view, int end);

// After the entity's view dependency changed (kora/vdg.h): an entity that depends on views keeps
// view edits only for those views, and is not erased from them; an independent entity keeps all.
void ES_VDG_fixup_erasures(tag_t entity);
