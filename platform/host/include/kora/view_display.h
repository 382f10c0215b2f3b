// What the display shows in its views: the active view sequence of the layout, the members of a
// view, the layers visible in each view and the globally selectable layers, entities hidden in a
// view, what a view's shadow displays, drafting views with their solids and dropped-edge groups,
// the display's scratch file of curves, and view refreshes.
#pragma once

#include <kora/layer_manager.h>
#include <kora/tag.h>

#include <functional>
#include <string>
#include <vector>

constexpr int VIEW_DISPLAY_ERR_BAD_VIEW = 883161;      // a tag that names no live view
constexpr int VIEW_DISPLAY_ERR_BAD_LAYER = 883162;     // a layer outside LAYER_MIN to LAYER_MAX
constexpr int VIEW_DISPLAY_ERR_BAD_ENTITY = 883163;    // a null or dead entity tag
constexpr int VIEW_DISPLAY_ERR_SCRATCH_FILE = 883164;  // the scratch file could not be made or written

// The current colour of drawing (acom word 1214; 0 at load): what new display items are given.
constexpr int ACOM_CURRENT_COLOUR = 1214;

// ---- Active view sequence ---------------------------------------------------------------------
// The views of the layout on the screen, in order; index 1 is the first. Each must be a live view
// (VIEW_DISPLAY_ERR_BAD_VIEW; nothing changes then).
void DISPLAY_set_active_vseq(const std::vector<tag_t>& views);
// The view at the index (1 the first); NULL_TAG outside 1 to the count, or for a view since gone.
tag_t DISPLAY_ask_tag_of_active_vseq(int index);
int DISPLAY_ask_n_active_views();
// Whether the view is on the screen: a live view of the active view sequence.
bool DISPLAY_is_view_displayed(tag_t view);

// ---- Members of a view ------------------------------------------------------------------------
// The entities the view holds: the live, awake record-manager entities of the view's part (the
// part the view is in) and, for an assembly, the occurrences of the awake entities its components
// show down its tree (kora/occ.h, made on demand), that are model geometry or depend on this view
// (kora/vdg.h), in tag order: the one after `previous` (NULL_TAG: the first); NULL_TAG at the end
// or for no view.
tag_t DSS_IIF_ask_next_member(tag_t view, tag_t previous);

// ---- Layers -----------------------------------------------------------------------------------
// Whether a layer is visible in a view (every layer is, until made invisible there). Raise
// VIEW_DISPLAY_ERR_BAD_VIEW and VIEW_DISPLAY_ERR_BAD_LAYER.
void DSS_VIEW_set_layer_visible(tag_t view, int layer, bool visible);
// Legacy form (arguments by address): `*visible` 1 when the layer is visible in the view, else 0
// (also 0 for a layer out of range or a tag that names no view).
void dsp453(const tag_t* view, const int* layer, int* visible);
// The layers whose entities may be selected anywhere (every layer at load), as a layer mask.
void LAYER_ask_global_selectable_mask(unsigned int mask[LAYER_MASK_WORDS]);
void LAYER_set_global_selectable(int layer, bool selectable);  // VIEW_DISPLAY_ERR_BAD_LAYER
// The layers whose entities are shown (every layer at load), as a layer mask: what the host shows
// of an assembly to other applications.
void LAYER_ask_global_visible_mask(unsigned int mask[LAYER_MASK_WORDS]);
void LAYER_set_global_visible(int layer, bool visible);  // VIEW_DISPLAY_ERR_BAD_LAYER

// ---- Hidden in a view -------------------------------------------------------------------------
// Hides an entity in one drawing view (a drawing view keeps hides of its own).
void ES_hide_in_view(tag_t entity, tag_t view, bool hidden);
// Whether the entity is hidden in the view: hidden everywhere (RM_is_hidden) or, when
// `drawing_view` is set, hidden in this view by ES_hide_in_view.
bool ES_is_hidden_in_view(tag_t entity, tag_t view, bool drawing_view);
// Whether the entity can be seen in the view: on a layer visible there, not blanked, and not
// hidden in it (a drafting member view counts as a drawing view).
bool VIEW_is_entity_visible(tag_t view, tag_t entity);

// ---- Shadows ----------------------------------------------------------------------------------
// The entity the view's shadow displays for an entity: the entity itself in a view without a
// shadow part (kora/es_shadow.h); in a view with one, an entity of the shadowed part itself, an
// occurrence of the shadowed part's tree through its shadow occurrence in that shadow part (made
// on demand), and a shadow occurrence of that shadow part itself; NULL_TAG for anything the shadow
// does not show (or a null entity).
tag_t ES_SHADOW_ask_displayed_entity(tag_t view, tag_t entity);

// ---- Drafting views ---------------------------------------------------------------------------
// A dropped-edge view shows solids only through the curves dropped from their edges.
void VIEW_set_dropped_edge_view(tag_t view, bool dropped);  // VIEW_DISPLAY_ERR_BAD_VIEW
bool VIEW_is_dropped_edge_view(tag_t view);

namespace Kora::Drawing {

class SolidInView {
 public:
  // The solid bodies (type 70, subtype 0) that a drafting view shows: those of the part the view
  // shows (its shadowed part, else the view's own part), in tag order; with `visible_only` 1,
  // those seen in the view (VIEW_is_entity_visible). Nothing for a tag that names no view.
  static void ConstructSolidsList(tag_t view, int visible_only, std::vector<tag_t>& solids);
};

}  // namespace Kora::Drawing

// Dropped-edge groups: the curves made earlier from a solid's edges for drafting views, kept with
// the solid in groups. Raises VIEW_DISPLAY_ERR_BAD_ENTITY for a dead solid or member.
int DEDGE_create_group(tag_t solid, const std::vector<tag_t>& members);
// Calls `fn` with each group of the solid in the order made.
void DEDGE_for_dedges_of_solid(tag_t solid, const std::function<void(int group)>& fn);
// The members of a group that are still alive, in order (none for an unknown group).
std::vector<tag_t> DEDGE_ask_group_members(int group);

// ---- Scratch file and refreshes ---------------------------------------------------------------
// The display's scratch file: the legacy work file "GTSCRATCH" (kora/work_files.h) to which
// renderings and drops write what the display draws at its next refresh. Opening starts it empty
// and answers its unit (an earlier unit of it is closed). Raises VIEW_DISPLAY_ERR_SCRATCH_FILE.
int GT_open_scratch_file();
// The unit of the open scratch file; 0 when none is open.
int GT_ask_scratch_unit();
// Records of the scratch file: an integer record (kind, tag, point count), then, for a point count
// above 0, a real record of x, y, z per point. Raises VIEW_DISPLAY_ERR_SCRATCH_FILE when none is
// open or a write fails.
constexpr int GT_SCRATCH_ENTITY = 1;  // an entity the display draws as it is (no points)
void GT_scratch_write(int kind, tag_t tag, const std::vector<double>& points);
void GT_scratch_add_entity(tag_t entity);
struct GT_scratch_item_s {
  int kind = 0;
  tag_t tag = NULL_TAG;
  std::vector<double> points;
};
// Reads back the whole scratch file through its unit (it stays open, positioned at its end).
std::vector<GT_scratch_item_s> GT_read_scratch_file();
// Refreshes the display of the view (counted per view; the scratch file is drawn and kept).
void gt301(const tag_t* view);
int GT_ask_view_refreshes(tag_t view);
// Redraws the border of a displayed view with the view's name as it is now (after a rename); a
// view that is not displayed is left alone. The name each view's border shows ("" for a view
// whose border was never drawn).
void gt684(const tag_t* view);
std::string GT_ask_view_border_name(tag_t view);

// ---- Legacy mathematics -----------------------------------------------------------------------
// The inverse of a 4x4 matrix by rows; `*singular` 1 (and the inverse the identity) when it has
// none, else 0.
void h111(const double matrix[16], double inverse[16], int* singular);

// Forgets the active view sequence, layer settings, hides, dropped-edge views and groups, the
// scratch file, refresh counts and view borders (tests).
void VIEW_DISPLAY__reset();
