// The part callbacks of the product interface module: a part's interface set prepares its members
// before the part is written, and sets them up again once the part's contents are in the session.
#include <kora/callback.h>
#include <kora/part_state.h>
#include <kora/tag.h>
#include <prod_int.h>
#include <prod_int_objects.h>

namespace {

Kora::ProdInt::InterfaceSet* SetOfCalledPart(const void* data) {
  const tag_t part = data != nullptr ? *static_cast<const tag_t*>(data) : NULL_TAG;
  return PROD_INT_get_product_interface_set_of_part(part);
}

// Objects a copy holds are marked, sketch contexts set and stale mass data cleared: none of it is
// stored with the part.
void PartLoadedCb(int, const void* data, void*) {
  if (Kora::ProdInt::InterfaceSet* set = SetOfCalledPart(data)) set->DoCmodPostLoadActions();
}

}  // namespace

void PROD_INT_start_save_cb(int, const void* data, void*) {
  if (Kora::ProdInt::InterfaceSet* set = SetOfCalledPart(data)) set->DoPreSaveActions();
}

void PROD_INT_register_part_callbacks() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  CALLBACK_add_function(PART_start_save_reason, &PROD_INT_start_save_cb, nullptr);
  for (int reason : {PART_open_complete_reason, PART_fully_loaded_reason}) {
    CALLBACK_add_function(reason, &PartLoadedCb, nullptr);
  }
}
