// Layer, blank status, font, width and view dependency of entities over their display items.
#include <kora/es_entity_display.h>
#include <kora/layer_manager.h>
#include <kora/refset.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/vdg.h>

#include <cstring>

namespace {
// An occurrence shows its prototype's display items.
int ItemOf(tag_t entity, int item) { return RM_ask_display_item(ES__find_prototype_of_occ(entity), item); }
}  // namespace

// The readers of layer, blank status, colour, font and width go through ItemOf, so an occurrence
// answers with its prototype's values. The writers instead pass on the entity they are given,
// without looking up the prototype here.
int ES_ask_entity_layer(tag_t entity) { return ItemOf(entity, RM_DISPLAY_ITEM_LAYER); }

int ES_set_layer(tag_t entity, int layer) { return Kora::Display::LayerManager::MoveToLayer(entity, layer); }

bool ES_is_blanked(tag_t entity) { return ItemOf(entity, RM_DISPLAY_ITEM_BLANK) != 0; }

void ES_write_blank_status(tag_t entity, int blank) { ES_set_object_blank_status(entity, blank); }

int ES_ask_entity_color(tag_t entity) { return ItemOf(entity, RM_DISPLAY_ITEM_COLOUR); }

int ES_ask_line_font(tag_t entity) { return ItemOf(entity, RM_DISPLAY_ITEM_FONT); }

int ES_ask_line_width(tag_t entity) { return ItemOf(entity, RM_DISPLAY_ITEM_WIDTH); }

void ES_write_font(tag_t entity, int font) { ES_set_object_line_font(entity, font); }

void ES_write_width(tag_t entity, int width) { ES_set_object_line_width(entity, width); }

bool ES_is_view_dependent(tag_t entity) { return ES_VDG_is_dependent(entity); }

// Like es0009 and fxvwdp, this takes its arguments by address and answers through an output
// pointer or by changing the entity.
void es0152(const tag_t* entity, tag_t* view) { *view = ES_VDG_ask_first_view(*entity); }

void es0009(const tag_t* entity, int* dependent) { *dependent = ES_VDG_is_dependent(*entity) ? 1 : 0; }

void ES_VDG_make_dependent(tag_t entity, tag_t view) { VDG_make_dependent(entity, view); }

void ES_set_view_dependent(tag_t entity, bool dependent) {
  if (!dependent) VDG_make_independent(entity);
}

void fxvwdp(const tag_t* element, const tag_t* body) {
  int count = 0;
  tag_t* views = nullptr;
  // The body's views are gathered before the element loses its own. If both tags name the same
  // entity, clearing first would leave nothing to copy. A body with no views leaves the element
  // independent.
  ES_VDG_ask_all_views(*body, &count, &views);
  VDG_make_independent(*element);
  for (int i = 0; i < count; ++i) VDG_make_dependent(*element, views[i]);
  SM_free(views);
}

void ES_ask_ref_sets(tag_t entity, int* count, tag_t** ref_sets) {
  const std::vector<tag_t> sets = OCC_ask_ref_sets_of_member(entity);
  *count = static_cast<int>(sets.size());
  *ref_sets = nullptr;
  // With no sets the caller gets count 0 and a null pointer; otherwise it owns an array from
  // SM_alloc.
  if (sets.empty()) return;
  *ref_sets = static_cast<tag_t*>(SM_alloc(sets.size() * sizeof(tag_t)));
  std::memcpy(*ref_sets, sets.data(), sets.size() * sizeof(tag_t));
}
