// Keyed maps of the object manager: parallel key and value arrays written through the manager.
#include <kora/om_object_maps.h>

#include <cstring>

namespace Kora {

OM::ClassIdentifier OM_tag_object_mapClassId = 0;
OM::ClassIdentifier OM_string_object_mapClassId = 0;
OM::ClassIdentifier OM_tag_int_mapClassId = 0;
OM::AttributeId OM_tag_object_map::keysAttId;
OM::AttributeId OM_tag_object_map::valuesAttId;
OM::AttributeId OM_string_object_map::keysAttId;
OM::AttributeId OM_string_object_map::valuesAttId;
OM::AttributeId OM_tag_int_map::keysAttId;
OM::AttributeId OM_tag_int_map::valuesAttId;

namespace {

constexpr const char* kObjectClass = "Kora::OM::Object";

const OM::AttributeDescriptor kTagObjectAttributes[] = {
    {&OM_tag_object_mapClassId, &OM_tag_object_map::keysAttId, "keys", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OM_tag_object_map::keys>},
    {&OM_tag_object_mapClassId, &OM_tag_object_map::valuesAttId, "values", nullptr, &kObjectClass, 2,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OM_tag_object_map::values>},
};
const OM::AttributeDescriptor kStringObjectAttributes[] = {
    {&OM_string_object_mapClassId, &OM_string_object_map::keysAttId, "keys", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OM_string_object_map::keys>},
    {&OM_string_object_mapClassId, &OM_string_object_map::valuesAttId, "values", nullptr, &kObjectClass, 2,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OM_string_object_map::values>},
};
const OM::AttributeDescriptor kTagIntAttributes[] = {
    {&OM_tag_int_mapClassId, &OM_tag_int_map::keysAttId, "keys", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OM_tag_int_map::keys>},
    {&OM_tag_int_mapClassId, &OM_tag_int_map::valuesAttId, "values", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OM_tag_int_map::values>},
};

OM::ClassRegistrant g_tag_object(OM::SchemaClassRegistration(
    "Kora::OM", "Kora::OM_tag_object_map", &OM_tag_object_mapClassId, "Kora::OM::StorableObject", 0, 2,
    kTagObjectAttributes, OM::Object::CustomConstructObjectFunction<OM_tag_object_map>,
    OM::Object::SizeOfObjectFunction<OM_tag_object_map>));
OM::ClassRegistrant g_string_object(OM::SchemaClassRegistration(
    "Kora::OM", "Kora::OM_string_object_map", &OM_string_object_mapClassId, "Kora::OM::StorableObject", 0, 2,
    kStringObjectAttributes, OM::Object::CustomConstructObjectFunction<OM_string_object_map>,
    OM::Object::SizeOfObjectFunction<OM_string_object_map>));
OM::ClassRegistrant g_tag_int(OM::SchemaClassRegistration(
    "Kora::OM", "Kora::OM_tag_int_map", &OM_tag_int_mapClassId, "Kora::OM::StorableObject", 0, 2, kTagIntAttributes,
    OM::Object::CustomConstructObjectFunction<OM_tag_int_map>, OM::Object::SizeOfObjectFunction<OM_tag_int_map>));

int IndexOfTag(const OM::TagVla& keys, tag_t key) {
  for (int i = 0; i < keys.Length(); ++i) {
    if (keys.Get(i) == key) return i;
  }
  return -1;
}

// Grows the key and value arrays of a map by one entry and answers its index.
int AppendEntry(OM::Object* map, const OM::AttributeId& keys, const OM::AttributeId& values, int length) {
  OM_vset_array_length(map, keys, length + 1, 0);
  OM_vset_array_length(map, values, length + 1, 0);
  return length;
}

}  // namespace

// A new map or set in the part of its owner (part-less for none).
template <class Map>
static Map* CreateMap(OM::ClassIdentifier class_id, OM::Object* owner) {
  auto* map = static_cast<Map*>(OM_create_object(class_id));
  OM_set_owning_part(map, owner != nullptr ? OM_ask_owning_part(owner) : NULL_TAG);
  return map;
}

void OM_tag_object_map::init_map() {
  if (Count() == 0) return;
  OM_vset_array_length(this, keysAttId, 0, 0);
  OM_vset_array_length(this, valuesAttId, 0, 0);
}

bool OM_tag_object_map::Insert(tag_t key, OM::Object* value) {
  if (key == NULL_TAG || IndexOfTag(keys, key) >= 0) return false;
  const int at = AppendEntry(this, keysAttId, valuesAttId, keys.Length());
  keys.SetValue(at, key);
  values.SetValue(at, value);
  return true;
}

void OM_tag_object_map::Replace(tag_t key, OM::Object* value) {
  const int at = IndexOfTag(keys, key);
  if (at < 0) {
    Insert(key, value);
  } else {
    values.SetValue(at, value);
  }
}

OM::Object* OM_tag_object_map::Lookup(tag_t key) const {
  const int at = key == NULL_TAG ? -1 : IndexOfTag(keys, key);
  return at < 0 ? nullptr : values.Get(at);
}

bool OM_tag_object_map::Remove(tag_t key) {
  const int at = key == NULL_TAG ? -1 : IndexOfTag(keys, key);
  if (at < 0) return false;
  OM_vremove_elems(this, keysAttId, at, 1);
  OM_vremove_elems(this, valuesAttId, at, 1);
  return true;
}

void OM_tag_object_map::ApplyToAll(ApplyFn fn, void* data) const {
  std::vector<tag_t> k;
  std::vector<OM::Object*> v;
  Flatten(&k, &v);
  for (size_t i = 0; i < k.size(); ++i) {
    if (!fn(k[i], v[i], data)) return;
  }
}

void OM_tag_object_map::Flatten(std::vector<tag_t>* keys_out, std::vector<OM::Object*>* values_out) const {
  keys_out->clear();
  values_out->clear();
  for (int i = 0; i < keys.Length(); ++i) {
    keys_out->push_back(keys.Get(i));
    values_out->push_back(values.Get(i));
  }
}

namespace {
int IndexOfText(const OM::Utf8StringVla& keys, const char* key) {
  for (int i = 0; i < keys.Length(); ++i) {
    if (std::strcmp(keys.GetText(i), key) == 0) return i;
  }
  return -1;
}
}  // namespace

void OM_string_object_map::Insert(const char* key, OM::Object* value) {
  const char* k = key != nullptr ? key : "";
  int at = IndexOfText(keys, k);
  if (at < 0) {
    at = AppendEntry(this, keysAttId, valuesAttId, keys.Length());
    keys.SetValue(at, k);
  }
  values.SetValue(at, value);
}

OM::Object* OM_string_object_map::Lookup(const char* key) const {
  const int at = IndexOfText(keys, key != nullptr ? key : "");
  return at < 0 ? nullptr : values.Get(at);
}

bool OM_string_object_map::Contains(const char* key) const { return IndexOfText(keys, key != nullptr ? key : "") >= 0; }

std::vector<std::string> OM_string_object_map::Keys() const {
  std::vector<std::string> out;
  for (int i = 0; i < keys.Length(); ++i) out.emplace_back(keys.GetText(i));
  return out;
}

std::vector<OM::Object*> OM_string_object_map::Values() const {
  std::vector<OM::Object*> out;
  for (int i = 0; i < values.Length(); ++i) out.push_back(values.Get(i));
  return out;
}

void OM_tag_int_map::Insert(tag_t key, int value) {
  int at = IndexOfTag(keys, key);
  if (at < 0) {
    at = AppendEntry(this, keysAttId, valuesAttId, keys.Length());
    keys.SetValue(at, key);
  }
  values.SetValue(at, value);
}

bool OM_tag_int_map::Lookup(tag_t key, int* value) const {
  const int at = IndexOfTag(keys, key);
  if (at < 0) return false;
  if (value != nullptr) *value = values.Get(at);
  return true;
}

bool OM_tag_int_map::Remove(tag_t key) {
  const int at = IndexOfTag(keys, key);
  if (at < 0) return false;
  OM_vremove_elems(this, keysAttId, at, 1);
  OM_vremove_elems(this, valuesAttId, at, 1);
  return true;
}

OM_tag_object_map* OM_tag_object_mapFactory::create(OM::Object* owner) {
  return CreateMap<OM_tag_object_map>(OM_tag_object_mapClassId, owner);
}
OM_string_object_map* OM_string_object_mapFactory::create(OM::Object* owner) {
  return CreateMap<OM_string_object_map>(OM_string_object_mapClassId, owner);
}
OM_tag_int_map* OM_tag_int_mapFactory::create(OM::Object* owner) {
  return CreateMap<OM_tag_int_map>(OM_tag_int_mapClassId, owner);
}

}  // namespace Kora

namespace Kora::OM {

ClassIdentifier AutoSetClassId = 0;

namespace {
ClassRegistrant g_auto_set(SchemaClassRegistration("Kora::OM", "Kora::OM::AutoSet", &AutoSetClassId, "Kora::OM::Set", 0,
                                                   0, nullptr, Object::CustomConstructObjectFunction<AutoSet>,
                                                   Object::SizeOfObjectFunction<AutoSet>));
}  // namespace

AutoSet* AutoSetFactory::create(Object* owner) { return CreateMap<AutoSet>(AutoSetClassId, owner); }

}  // namespace Kora::OM
