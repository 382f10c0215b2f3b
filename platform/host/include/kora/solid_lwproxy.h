// Lightweight proxies of solid bodies: objects that stand for a body's elements while only a
// lightweight representation of the body is loaded, let go when the exact representation loads.
#pragma once

#include <kora/om.h>

namespace Kora::Solid {

class LWProxyUtils {
 public:
  // The exact representation of the body is loaded: each live proxy of the set is deleted and the
  // set is emptied. Answers how many proxies were let go (0 for a null set).
  static int ProcessLWProxiesOnExactLoad(OM::Object* body, OM::Oset* proxies);
};

}  // namespace Kora::Solid
