// The layer manager: the layer each record-manager entity is on, and moving entities to another
// layer. Before a move the entity's class is asked through its dynamic method
// "Kora::Display::LayerManager::CanMoveLayer" (layer, out answer); an answer other than 0 refuses
// the move and is the move's result. A class without the method lets its entities move.
#pragma once

#include <kora/dynamic_methods.h>
#include <kora/tag.h>

constexpr int LAYER_MIN = 0;  // 0: on no layer of its own
constexpr int LAYER_MAX = 256;  // the last of the layers users see and choose
// Layers above the user's that the host keeps for objects of its own (the sketches of the hidden
// copies product interfaces own among them): entities there are never shown in a view, set in a
// layer mask or cycled by layer, and only the host moves entities there.
constexpr int LAYER_SYSTEM_MIN = 257;
constexpr int LAYER_SYSTEM_MAX = 511;
constexpr int LAYER_ERR_BAD_LAYER = 887001;   // a layer outside 0 to LAYER_SYSTEM_MAX
constexpr int LAYER_ERR_NOT_ENTITY = 887002;  // a tag that names no live record-manager entity

// A layer mask: bit n (word n / 32, bit n % 32) stands for layer n, 0 to 256.
constexpr int LAYER_MASK_WORDS = 9;
// The part's live, awake record-manager entities whose layer is set in the mask, in tag order: the
// one after `previous` (NULL_TAG: the first); NULL_TAG at the end.
tag_t ES_cycle_entities_by_layer(tag_t part, const unsigned int mask[LAYER_MASK_WORDS], tag_t previous);

namespace Kora::Display {

class LayerManager {
 public:
  // The name of the dynamic method, and its form: the object, the layer, the out answer (0 allows).
  static constexpr const char* CanMoveLayerMethod = "Kora::Display::LayerManager::CanMoveLayer";
  using CanMoveLayer = OM::DynamicMethod<int, int*>;

  // Moves the entity to the layer: 0 when moved (or already there), else the refusal code (the
  // class's answer, LAYER_ERR_BAD_LAYER, LAYER_ERR_NOT_ENTITY). A refused move changes nothing.
  // System layers are taken as well as the user's.
  static int MoveToLayer(tag_t entity, int layer);
  // The entity's layer; 0 for one never moved or not an entity.
  static int AskLayer(tag_t entity);
};

}  // namespace Kora::Display

constexpr int LAYER_ERR_NO_WORK_PART = 887003;   // a work layer set while there is no work part
constexpr int LAYER_ERR_NOTHING_PUSHED = 887004;  // a pop of a work layer that was never pushed

// The work layer: where new objects go. Each part has its own, kept with the part (filed and undone
// with it; 1 for a part that never set one), and the work layer is the work part's (1 while there
// is no work part), unless a layer was pushed: then the last one pushed, until it is popped.
int LAYER_ask_work_layer();
// The part's own work layer, whether it is the work part or not. PART_ERR_NOT_A_PART for a tag
// that is no loaded part.
int LAYER_ask_work_layer_of_part(tag_t part);
// Sets the work part's work layer (undoably). A layer outside 1 to 256 raises LAYER_ERR_BAD_LAYER,
// no work part LAYER_ERR_NO_WORK_PART.
void LAYER_set_work_layer(int layer);
// Makes the layer the work layer for a while, whatever the work part, without changing any part
// and without notification; pops come in the reverse order of the pushes. A layer outside 1 to 256
// raises LAYER_ERR_BAD_LAYER, a pop with nothing pushed LAYER_ERR_NOTHING_PUSHED.
void LAYER_push_work_layer_quiet(int layer);
void LAYER_pop_work_layer_quiet();
// How many pushed work layers are waiting to be popped.
int LAYER_ask_pushed_work_layer_count();

namespace Kora::Display {

// Pushes the layer quietly as the work layer for the life of the scope (0: pushes nothing) and pops
// it however the scope ends.
class QuietWorkLayerPush {
 public:
  explicit QuietWorkLayerPush(int layer) : pushed_(layer != 0) {
    if (pushed_) LAYER_push_work_layer_quiet(layer);
  }
  ~QuietWorkLayerPush() {
    if (pushed_) LAYER_pop_work_layer_quiet();
  }
  QuietWorkLayerPush(const QuietWorkLayerPush&) = delete;
  QuietWorkLayerPush& operator=(const QuietWorkLayerPush&) = delete;

 private:
  bool pushed_;
};

}  // namespace Kora::Display
