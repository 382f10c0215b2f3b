// Layers of record-manager entities, kept per tag; moves are asked of the entity's class first.
#include <kora/layer_manager.h>
#include <kora/rm.h>

#include <map>

namespace Kora::Display {

namespace {

std::map<tag_t, int>& Layers() {
  static std::map<tag_t, int> layers;
  return layers;
}

}  // namespace

int LayerManager::MoveToLayer(tag_t entity, int layer) {
  if (!RM_is_entity(entity)) return LAYER_ERR_NOT_ENTITY;
  if (layer < LAYER_MIN || layer > LAYER_MAX) return LAYER_ERR_BAD_LAYER;
  OM::Object* object = TAG_ask_pointer_of_tag(entity);
  if (CanMoveLayer::Function can_move = CanMoveLayer::Find(object->askClassId(), CanMoveLayerMethod)) {
    int answer = 0;
    can_move(object, layer, &answer);
    if (answer != 0) return answer;
  }
  Layers()[entity] = layer;
  return 0;
}

int LayerManager::AskLayer(tag_t entity) {
  auto found = Layers().find(entity);
  if (found == Layers().end()) return 0;
  if (!RM_is_entity(entity)) {
    Layers().erase(found);
    return 0;
  }
  return found->second;
}

}  // namespace Kora::Display
