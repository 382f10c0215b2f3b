// Letting go of the lightweight proxies of a body whose exact representation loaded.
#include <kora/solid_lwproxy.h>

#include <vector>

namespace Kora::Solid {

int LWProxyUtils::ProcessLWProxiesOnExactLoad(OM::Object* body, OM::Oset* proxies) {
  (void)body;
  if (proxies == nullptr) return 0;
  std::vector<OM::Object*> members;
  for (int i = 0; i < proxies->Count(); ++i) {
    if (OM::Object* member = proxies->ObjectAt(i); member != nullptr) members.push_back(member);
  }
  for (OM::Object* member : members) proxies->Remove(member);
  for (OM::Object* member : members) OM_delete_object(member);
  return static_cast<int>(members.size());
}

}  // namespace Kora::Solid
