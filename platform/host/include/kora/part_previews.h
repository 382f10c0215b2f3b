// Preview images a part keeps: the part-preview mode (0 none, 1 made on save, 2 made on demand),
// set through the host automation class "QVOpen.BasePart", and the model-view preview flags (0
// none, 1 on part save, 2 on view save, 3 on demand). Both are kept per part and are 0 until set.
#pragma once

#include <kora/jam.h>
#include <kora/tag.h>

#include <vector>

constexpr int PART_ERR_BAD_PREVIEW_MODE = 645201;  // a preview mode or flags value the host has no meaning for

namespace Kora {

class PART_part;

// The interface of "QVOpen.BasePart" (its part-preview operation).
class BasePart_Interface : public JAM::IJAInterface {
 public:
  // PART_ERR_NOT_A_PART for no part, PART_ERR_BAD_PREVIEW_MODE for a mode other than 0 to 2.
  virtual int SetPartPreviewMode(PART_part* part, int mode) = 0;
  // The part's preview image as it was stored: width, height, and the count and data in a new SM
  // array the caller frees (0 and null when the part has none). PART_ERR_NOT_A_PART for no part.
  virtual int GetPartPreviewImage(PART_part* part, int* width, int* height, int* count, int** image) = 0;
};
constexpr unsigned int BASE_PART_INTERFACE_CODE = 0x0BA5E9A7;

}  // namespace Kora

int PART_ask_preview_mode(tag_t part);
// Stores the preview image of the part (the data as the image encoder made it; an empty image
// forgets it). PART_ERR_NOT_A_PART for a tag that names no live part, PART_ERR_BAD_PREVIEW_MODE for
// a negative width or height.
void PART_set_preview_image(tag_t part, int width, int height, const std::vector<int>& image);
// Raise PART_ERR_NOT_A_PART for a tag that names no live part, PART_ERR_BAD_PREVIEW_MODE for
// flags other than 0 to 3.
void PART_set_mv_preview_flags(tag_t part, int flags);
int PART_ask_mv_preview_flags(tag_t part);
