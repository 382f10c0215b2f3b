// The host's string map: two text arrays of the same length, keys and values, written through
// the object manager so that undo and filing keep them.
#include <kora/error.h>
#include <kora/string_map.h>

#include <cstring>

namespace Kora::OM {

ClassIdentifier StringMapClassId = 0;
AttributeId StringMap::keysAttId;
AttributeId StringMap::valuesAttId;

namespace {

const AttributeDescriptor kAttributes[] = {
    {&StringMapClassId, &StringMap::keysAttId, "keys", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, 0,
     AccessMember<&StringMap::keys>},
    {&StringMapClassId, &StringMap::valuesAttId, "values", nullptr, nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0,
     0, AccessMember<&StringMap::values>},
};

ClassRegistrant g_registrant(SchemaClassRegistration("Kora::OM", "Kora::OM::StringMap", &StringMapClassId,
                                                     "Kora::OM::StorableObject", 0, 2, kAttributes,
                                                     Object::CustomConstructObjectFunction<StringMap>,
                                                     Object::SizeOfObjectFunction<StringMap>));

int IndexOf(const Utf8StringVla& keys, const char* key) {
  for (int i = 0; i < keys.Length(); ++i) {
    const char* held = keys.Get(i);
    if (std::strcmp(held != nullptr ? held : "", key) == 0) return i;
  }
  return -1;
}

}  // namespace

void StringMap::SetValue(const char* key, const char* value) {
  const char* k = key != nullptr ? key : "";
  const char* v = value != nullptr ? value : "";
  int at = IndexOf(keys, k);
  if (at < 0) {
    at = keys.Length();
    OM_vset_array_length(this, keysAttId, at + 1, 0);
    OM_vset_array_length(this, valuesAttId, at + 1, 0);
    keys.SetValue(at, k);
  }
  values.SetValue(at, v);
}

const char* StringMap::GetValue(const char* key) const {
  const int at = IndexOf(keys, key != nullptr ? key : "");
  if (at < 0) return nullptr;
  const char* value = values.Get(at);
  return value != nullptr ? value : "";
}

std::vector<std::pair<std::string, std::string>> StringMap::Entries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < keys.Length(); ++i) {
    const char* k = keys.Get(i);
    const char* v = values.Get(i);
    entries.emplace_back(k != nullptr ? k : "", v != nullptr ? v : "");
  }
  return entries;
}

StringMap* StringMapFactory::create(Object* owner) {
  auto* map = static_cast<StringMap*>(OM_create_object(StringMapClassId));
  OM_set_owning_part(map, owner != nullptr ? OM_ask_owning_part(owner) : NULL_TAG);
  return map;
}

}  // namespace Kora::OM
