// Reset hook of the embedded-files manager for tests that need no manager left over.
#pragma once

namespace Kora::Brakka {

// Frees global managers until none is left (owned ones are deleted with their files).
void EMBEDDED_FILES__reset_manager();

}  // namespace Kora::Brakka
