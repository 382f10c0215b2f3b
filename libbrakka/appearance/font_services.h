// The font module's own state that tests reset.
#pragma once

namespace Kora::Qkfont {
// Forgets that the module started, the once-per-process note and the whole stroke font cache.
void ResetModuleForTests();
}  // namespace Kora::Qkfont
