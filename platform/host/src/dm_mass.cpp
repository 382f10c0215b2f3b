// The data-management mass interface and the in-memory store of published mass properties.
#include <kora/dm_mass.h>

#include <map>

namespace Kora::DataManagement {

bool IMassProps::RetrieveMassPropsFromPart(unsigned int) { return false; }

namespace {

std::map<tag_t, IMassProps>& Store() {
  static std::map<tag_t, IMassProps>* store = new std::map<tag_t, IMassProps>;
  return *store;
}

}  // namespace

bool MassPropsStore::Publish(IMassProps& props, tag_t part) {
  if (!props.RetrieveMassPropsFromPart(part)) return false;
  Store()[part] = props;
  return true;
}

const IMassProps* MassPropsStore::Find(tag_t part) {
  auto it = Store().find(part);
  return it != Store().end() ? &it->second : nullptr;
}

int MassPropsStore::Count() { return static_cast<int>(Store().size()); }

void MassPropsStore::Clear() { Store().clear(); }

}  // namespace Kora::DataManagement
