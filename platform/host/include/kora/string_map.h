// The host's string map: a persistent object-manager object holding texts by text key, each key
// once, in the order first set. Data-management code hands such maps around by tag (a map from
// attribute titles to naming patterns, for example), and objects that fill tables of new objects'
// attributes take one through the auto-assignable table interface.
#pragma once

#include <kora/om.h>

#include <string>
#include <utility>
#include <vector>

namespace Kora::OM {

// "Kora::OM::StringMap".
class StringMap : public StorableObject {
 public:
  StringMap(ClassIdentifier class_id, void* argument) : StorableObject(class_id, argument) {}
  // Sets the value of a key; a key held already keeps its place and takes the new value. Null
  // texts are taken as empty.
  void SetValue(const char* key, const char* value);
  // Null when the key is not held.
  const char* GetValue(const char* key) const;
  int Count() const { return keys.Length(); }
  // The pairs in the order their keys were first set.
  std::vector<std::pair<std::string, std::string>> Entries() const;

  Utf8StringVla keys;
  Utf8StringVla values;
  static AttributeId keysAttId;
  static AttributeId valuesAttId;
};
extern ClassIdentifier StringMapClassId;

struct StringMapFactory {
  // A new empty map in the part of the owner (part-less without one).
  static StringMap* create(Object* owner);
};

}  // namespace Kora::OM

namespace Kora::DataManagement::PreCreation {

// What an object of a table of new objects offers to take the naming patterns its attributes
// are assigned from: a map from attribute titles to patterns, or null for none.
class IAutoAssignableTableObject : public OM::IBaseOMInterface {
 public:
  virtual void SetAttributeTitleToNamingPatternMap(OM::StringMap* map) = 0;

 protected:
  ~IAutoAssignableTableObject() override = default;
};

}  // namespace Kora::DataManagement::PreCreation
