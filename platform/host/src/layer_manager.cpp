// Layers of record-manager entities, kept in the layer item of their display data; moves are asked
// of the entity's class first.
#include <kora/layer_manager.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>

namespace Kora::Display {

int LayerManager::MoveToLayer(tag_t entity, int layer) {
  if (!RM_is_entity(entity)) return LAYER_ERR_NOT_ENTITY;
  if (layer < LAYER_MIN || layer > LAYER_MAX) return LAYER_ERR_BAD_LAYER;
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
