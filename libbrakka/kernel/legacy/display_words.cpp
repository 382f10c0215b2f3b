// The legacy display words of an entity through the record manager's display items.
#include <es_display_words.h>
#include <kora/rm_entity_header.h>

namespace {

// Each routine here reads or writes one display item of an entity, and the item constant it passes
// is all that sets it apart from its neighbours. Readers go through Read and return the value by
// address; writers go through Write. No state is kept here, so the calls may come in any order.
int Read(const unsigned int* entity, int item) { return RM_ask_display_item(*entity, item); }
// rmwdsp takes the item by address, so the by-value parameter serves as its storage during the
// call.
void Write(const unsigned int* entity, int item, const int* value) { rmwdsp(entity, &item, value); }

}  // namespace

void es0003(const unsigned int* entity, int* layer) { *layer = Read(entity, RM_DISPLAY_ITEM_LAYER); }
void es0004(const unsigned int* entity, int* colour) { *colour = Read(entity, RM_DISPLAY_ITEM_COLOUR); }
void es0007(const unsigned int* entity, int* width) { *width = Read(entity, RM_DISPLAY_ITEM_WIDTH); }
void es0011(const unsigned int* entity, int* kind) { *kind = Read(entity, RM_DISPLAY_ITEM_KIND); }
void es0012(const unsigned int* entity, int* font) { *font = Read(entity, RM_DISPLAY_ITEM_FONT); }
void es0033(const unsigned int* entity, const int* layer) { Write(entity, RM_DISPLAY_ITEM_LAYER, layer); }
void es0034(const unsigned int* entity, const int* colour) { Write(entity, RM_DISPLAY_ITEM_COLOUR, colour); }
void es0037(const unsigned int* entity, const int* width) { Write(entity, RM_DISPLAY_ITEM_WIDTH, width); }
void es0041(const unsigned int* entity, const int* kind) { Write(entity, RM_DISPLAY_ITEM_KIND, kind); }
void es0042(const unsigned int* entity, const int* font) { Write(entity, RM_DISPLAY_ITEM_FONT, font); }
