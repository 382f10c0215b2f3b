// Layers of record-manager entities, kept in the layer item of their display data; moves are asked
// of the entity's class first. The work layer of each part, and layers pushed over it for a while.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <vector>

namespace Kora::Display {

int LayerManager::MoveToLayer(tag_t entity, int layer) {
  if (!RM_is_entity(entity)) return LAYER_ERR_NOT_ENTITY;
  if (layer < LAYER_MIN || layer > LAYER_SYSTEM_MAX) return LAYER_ERR_BAD_LAYER;
  OM::Object* object = TAG_ask_pointer_of_tag(entity);
  if (CanMoveLayer::Function can_move = CanMoveLayer::Find(object->askClassId(), CanMoveLayerMethod)) {
    int answer = 0;
    can_move(object, layer, &answer);
    if (answer != 0) return answer;
  }
  if (AskLayer(entity) != layer) rmwdsp(&entity, &RM_DISPLAY_ITEM_LAYER, &layer);
  return 0;
}

int LayerManager::AskLayer(tag_t entity) {
  if (!RM_is_entity(entity)) return 0;
  return RM_ask_display_item(entity, RM_DISPLAY_ITEM_LAYER);
}

}  // namespace Kora::Display

namespace {

// The part's work layer, an optional attribute of its part attribute so that it goes, is filed and
// is undone with the part.
constexpr const char* kWorkLayerAttribute = "LAYER_work_layer";
constexpr int kDefaultWorkLayer = 1;

// The layers pushed for a while over the work part's, the last pushed at the back.
std::vector<int>& Pushed() {
  static std::vector<int> pushed;
  return pushed;
}

void RequireWorkLayer(int layer) {
  if (layer < 1 || layer > LAYER_MAX) ERROR_raise(__FILE__, __LINE__, LAYER_ERR_BAD_LAYER, "Layer %d is no work layer", layer);
}

int StoredWorkLayer(tag_t part) {
  const tag_t holder = PART_find_part_attribute(part);
  int layer = 0;
  if (holder == NULL_TAG || !OM_ask_optional_int_attribute(holder, kWorkLayerAttribute, &layer)) return kDefaultWorkLayer;
  return layer;
}

}  // namespace

int LAYER_ask_work_layer() {
  if (!Pushed().empty()) return Pushed().back();
  const tag_t work = CONTEXT_ask_work_part();
  return work != NULL_TAG && PART_is_part(work) ? StoredWorkLayer(work) : kDefaultWorkLayer;
}

int LAYER_ask_work_layer_of_part(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  return StoredWorkLayer(part);
}

void LAYER_set_work_layer(int layer) {
  RequireWorkLayer(layer);
  const tag_t work = CONTEXT_ask_work_part();
  if (work == NULL_TAG || !PART_is_part(work)) {
    ERROR_raise(__FILE__, __LINE__, LAYER_ERR_NO_WORK_PART, "No work part to set work layer %d in", layer);
  }
  OM_set_optional_int_attribute(PART_ensure_part_attribute(work), kWorkLayerAttribute, layer);
}

void LAYER_push_work_layer_quiet(int layer) {
  RequireWorkLayer(layer);
  Pushed().push_back(layer);
}

void LAYER_pop_work_layer_quiet() {
  if (Pushed().empty()) ERROR_raise(__FILE__, __LINE__, LAYER_ERR_NOTHING_PUSHED, "No pushed work layer to pop");
  Pushed().pop_back();
}

int LAYER_ask_pushed_work_layer_count() { return static_cast<int>(Pushed().size()); }

tag_t ES_cycle_entities_by_layer(tag_t part, const unsigned int mask[LAYER_MASK_WORDS], tag_t previous) {
  if (part == NULL_TAG || mask == nullptr) return NULL_TAG;
  std::vector<tag_t> candidates;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    const tag_t tag = o->askTag();
    if (tag > previous && RM_is_entity(tag)) candidates.push_back(tag);
  }
  std::sort(candidates.begin(), candidates.end());
  for (tag_t tag : candidates) {
    if (!RM_is_alive(tag) || RM_ask_sleep_state(tag)) continue;
    const int layer = Kora::Display::LayerManager::AskLayer(tag);
    if (layer < LAYER_MIN || layer > LAYER_MAX) continue;
    if ((mask[layer / 32] >> (layer % 32)) & 1u) return tag;
  }
  return NULL_TAG;
}
