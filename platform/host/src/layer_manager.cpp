// Layers of record-manager entities, kept in the layer item of their display data; moves are asked
// of the entity's class first.
#include <kora/error.h>
#include <kora/layer_manager.h>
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
int g_work_layer = 1;
}  // namespace

int LAYER_ask_work_layer() { return g_work_layer; }

void LAYER_set_work_layer(int layer) {
  if (layer < 1 || layer > LAYER_MAX) ERROR_raise(__FILE__, __LINE__, LAYER_ERR_BAD_LAYER, "Layer %d is no work layer", layer);
  g_work_layer = layer;
}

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
