// Light-weight sheet-metal data of the modelling utilities: which entities carry it. The host's
// sheet-metal loaders mark them; an entity keeps the mark while it lives.
#pragma once

#include <kora/tag.h>

namespace Kora::ModlUtils {

// Whether the entity (a face or body) carries light-weight sheet-metal data.
bool DoesInputTagHavePSMLightWeight(tag_t tag);
// Marks or unmarks the entity.
void SetPSMLightWeight(tag_t tag, bool has_data);

}  // namespace Kora::ModlUtils
