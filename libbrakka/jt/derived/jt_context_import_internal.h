// Process state of the context imports of JT-derived parts.
#pragma once

namespace Kora::Part::ForeignJt {
// Forgets the once-read switch of imports on save, as at process start (tests).
void ResetContextImportState();
}  // namespace Kora::Part::ForeignJt
