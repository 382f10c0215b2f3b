// Internals of the JT resolution reached by tests.
#pragma once

#include <string>

namespace Kora::QKINTEROPJtInternal {

// The mirror folder of a part folder below the mirror base.
std::string MirrorFolder(const std::string& base, const std::string& folder);
// Forgets the settings read once per session (the mirror base, the revert setting).
void ResetSessionSettings();

}  // namespace Kora::QKINTEROPJtInternal
