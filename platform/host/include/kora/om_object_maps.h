// Maps and sets of the object manager that hold objects by key: tag to object, text to object,
// tag to integer, and the set that is made when it is first needed. Entries are attributes of the
// map, so that undo and filing keep them; values are references with back references.
#pragma once

#include <kora/om.h>

#include <string>
#include <vector>

namespace Kora {

// "Kora::OM_tag_object_map": tags to objects, each key once, in insertion order.
class OM_tag_object_map : public OM::StorableObject {
 public:
  OM_tag_object_map(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // Starts the map empty (what a subclass's initialisation calls first).
  void init_map();
  // False, and nothing changed, when the key is held already or is null.
  bool Insert(tag_t key, OM::Object* value);
  // Stores the value under the key, held or not.
  void Replace(tag_t key, OM::Object* value);
  OM::Object* Lookup(tag_t key) const;
  bool Remove(tag_t key);
  int Count() const { return keys.Length(); }
  // Calls the function for each entry in order until it answers false.
  using ApplyFn = bool (*)(tag_t key, OM::Object* value, void* data);
  void ApplyToAll(ApplyFn fn, void* data) const;
  void Flatten(std::vector<tag_t>* keys_out, std::vector<OM::Object*>* values_out) const;

  OM::TagVla keys;
  OM::PointerVla values;
  static OM::AttributeId keysAttId;
  static OM::AttributeId valuesAttId;
};

// "Kora::OM_string_object_map": texts to objects, each key once, in insertion order.
class OM_string_object_map : public OM::StorableObject {
 public:
  OM_string_object_map(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // Stores the value under the key (a held key takes the new value); a null key is taken as "".
  void Insert(const char* key, OM::Object* value);
  OM::Object* Lookup(const char* key) const;
  bool Contains(const char* key) const;
  int Count() const { return keys.Length(); }
  std::vector<std::string> Keys() const;
  std::vector<OM::Object*> Values() const;

  OM::Utf8StringVla keys;
  OM::PointerVla values;
  static OM::AttributeId keysAttId;
  static OM::AttributeId valuesAttId;
};

// "Kora::OM_tag_int_map": tags to integers.
class OM_tag_int_map : public OM::StorableObject {
 public:
  OM_tag_int_map(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  void Insert(tag_t key, int value);  // replaces the value of a held key
  bool Lookup(tag_t key, int* value) const;
  bool Remove(tag_t key);
  int Count() const { return keys.Length(); }

  OM::TagVla keys;
  OM::IntVla values;
  static OM::AttributeId keysAttId;
  static OM::AttributeId valuesAttId;
};

extern OM::ClassIdentifier OM_tag_object_mapClassId;
extern OM::ClassIdentifier OM_string_object_mapClassId;
extern OM::ClassIdentifier OM_tag_int_mapClassId;

// Each creates an empty map in the part of `owner` (part-less for none).
struct OM_tag_object_mapFactory {
  static OM_tag_object_map* create(OM::Object* owner);
};
struct OM_string_object_mapFactory {
  static OM_string_object_map* create(OM::Object* owner);
};
struct OM_tag_int_mapFactory {
  static OM_tag_int_map* create(OM::Object* owner);
};

}  // namespace Kora

namespace Kora::OM {
// "Kora::OM::AutoSet": an ordered set of tags that its holder makes when the first member comes.
class AutoSet : public Set {
 public:
  AutoSet(ClassIdentifier class_id, void* argument) : Set(class_id, argument) {}
};
extern ClassIdentifier AutoSetClassId;
struct AutoSetFactory {
  static AutoSet* create(Object* owner);
};
}  // namespace Kora::OM
