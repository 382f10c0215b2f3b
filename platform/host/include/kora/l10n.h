// Localisation of user texts: this host has only the default English texts.
#pragma once

#include <kora/ustring.h>

namespace Kora::System::L10N {

using LocalizeCallback = void (*)(const char* module, const char* key);

UString Localize(const char* module, const char* key, const char* default_text, const char* context = nullptr,
                 LocalizeCallback callback = nullptr);

}  // namespace Kora::System::L10N
