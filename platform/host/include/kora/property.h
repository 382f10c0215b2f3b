// Property values, property lists and property owners of automation objects, and the property
// mapper that holds one owner per automation class: the host's generic access to the properties
// of an object by name.
#pragma once

#include <kora/sm.h>
#include <kora/tag.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kora::Property {

enum class Kind { Integer, Double, Logical, Enum, String, UtfString, Tag, Subobject, Array };

// A typed value. Reading it as another kind raises JAM_ERR_PROPERTY_KIND. Values live in the
// host's C++ memory.
class Value : public Kora::Memory::CppObject {
 public:
  virtual ~Value() = default;
  virtual Kind GetKind() const = 0;
  virtual int GetInteger() const;
  virtual double GetDouble() const;
  virtual bool GetLogical() const;
  virtual int GetEnum() const;
  virtual const char* GetString() const;
  virtual tag_t GetTag() const;
  virtual void* GetSubobject() const;
  // The value as text (for listings and named attribute values).
  virtual std::string ToText() const = 0;
  // A value of the same kind read from text ("12", "0.5", "1"/"true", a member name or number,
  // any text); JAM_ERR_NAMED_ATTRIBUTE when the text is not of the kind.
  virtual std::unique_ptr<Value> FromText(const char* text) const = 0;
  virtual std::unique_ptr<Value> Clone() const = 0;
};

class Integer : public Value {
 public:
  Kind GetKind() const override { return Kind::Integer; }
  void SetValue(int value) { value_ = value; }
  int GetInteger() const override { return value_; }
  std::string ToText() const override;
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  int value_ = 0;
};

class Double : public Value {
 public:
  Kind GetKind() const override { return Kind::Double; }
  void SetValue(double value) { value_ = value; }
  double GetDouble() const override { return value_; }
  std::string ToText() const override;
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  double value_ = 0.0;
};

class Logical : public Value {
 public:
  Kind GetKind() const override { return Kind::Logical; }
  void SetValue(bool value) { value_ = value; }
  bool GetLogical() const override { return value_; }
  std::string ToText() const override { return value_ ? "1" : "0"; }
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  bool value_ = false;
};

// Member names in value order and the map of names to values of an enumeration.
using StringVector = std::vector<std::string>;
class EnumMap {
 public:
  void Add(const std::string& name, int value) { members_.emplace_back(name, value); }
  // The member's value; false when there is none.
  bool ValueOf(const std::string& name, int* value) const;
  // The name of a value; null when there is none.
  const std::string* NameOf(int value) const;
  const std::vector<std::pair<std::string, int>>& Members() const { return members_; }

 private:
  std::vector<std::pair<std::string, int>> members_;
};

class Enum : public Value {
 public:
  // The map and the names belong to the caller and outlive the value.
  Enum(const EnumMap& map, const StringVector& names) : map_(&map), names_(&names) {}
  Kind GetKind() const override { return Kind::Enum; }
  void SetValue(int value) { value_ = value; }
  int GetEnum() const override { return value_; }
  // The member name of the value, or null when the value is no member.
  const char* GetName() const;
  const StringVector& GetNames() const { return *names_; }
  const EnumMap& GetMap() const { return *map_; }
  std::string ToText() const override;
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

  // "A,B,C" gives {"A", "B", "C"} (blanks around names are dropped).
  static StringVector CreateStringVector(const char* comma_separated);
  // Pairs the names with values[0], values[1], ... in order.
  static EnumMap CreateEnumMap(const StringVector& names, const int* values);

 private:
  const EnumMap* map_;
  const StringVector* names_;
  int value_ = 0;
};

// A plain character string.
class String : public Value {
 public:
  Kind GetKind() const override { return Kind::String; }
  void SetValue(const char* text) { text_ = text != nullptr ? text : ""; }
  const char* GetString() const override { return text_.c_str(); }
  std::string ToText() const override { return text_; }
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  std::string text_;
};

// A UTF-8 text.
class UtfString : public String {
 public:
  Kind GetKind() const override { return Kind::UtfString; }
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;
};

class Tag : public Value {
 public:
  Kind GetKind() const override { return Kind::Tag; }
  void SetValue(tag_t tag) { tag_ = tag; }
  tag_t GetTag() const override { return tag_; }
  std::string ToText() const override { return std::to_string(tag_); }
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  tag_t tag_ = NULL_TAG;
};

// An object held by the property (a selection list, an expression), with its automation class.
class Subobject : public Value {
 public:
  Kind GetKind() const override { return Kind::Subobject; }
  void SetSubobject(void* object) { object_ = object; }
  void* GetSubobject() const override { return object_; }
  void SetClassName(const char* name) { class_name_ = name != nullptr ? name : ""; }
  const char* GetClassName() const { return class_name_.c_str(); }
  std::string ToText() const override;
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  void* object_ = nullptr;
  std::string class_name_;
};

class List;

// An array of values, held as a list without names.
class Array : public Value {
 public:
  Array();
  ~Array() override;
  Kind GetKind() const override { return Kind::Array; }
  // Takes the values of the list (mode 1, without names).
  void SetValue(const List& values);
  const List& GetList() const { return *values_; }
  std::string ToText() const override;
  std::unique_ptr<Value> FromText(const char* text) const override;
  std::unique_ptr<Value> Clone() const override;

 private:
  std::unique_ptr<List> values_;
};

// Values by name, in the order first set; or, in mode 1, values without names in order.
class List : public Kora::Memory::CppObject {
 public:
  explicit List(int mode = 0) : mode_(mode) {}
  List(const List& other);
  List& operator=(const List& other);
  // Takes the value; a value already under the name is replaced (and deleted).
  void SetValue(const char* name, Value* value);
  void Append(Value* value);
  // The value under the name (compared exactly), or null; the list keeps it.
  Value* GetProperty(const char* name) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  const char* NameAt(int index) const { return entries_.at(index).first.c_str(); }
  Value* ValueAt(int index) const { return entries_.at(index).second.get(); }
  int Mode() const { return mode_; }

 private:
  int mode_;
  std::vector<std::pair<std::string, std::unique_ptr<Value>>> entries_;
};

// The owner of the properties of one automation class. The object is the host object
// (an object-manager object for object-manager classes). The base answers no property: get one
// gives null, set one JAM_ERR_NO_PROPERTY, get all and set all do nothing.
class Owner : public Kora::Memory::CppObject {
 public:
  Owner() = default;
  virtual ~Owner();
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  virtual void GetPropertyValues(void* object, List& list);
  virtual void SetPropertyValues(void* object, List& list);
  // A new value the caller owns, or null.
  virtual Value* GetPropertyValue(void* object, const char* name);
  virtual int SetPropertyValue(void* object, const char* name, Value* value);
};

}  // namespace Kora::Property

namespace Kora::JAM {

// The base of the owners of tagged automation classes.
class TaggedObjectPropertyOwner : public Kora::Property::Owner {
 public:
  TaggedObjectPropertyOwner() = default;
};

// One owner per automation class; a class without an owner of its own is answered by the owner
// of its nearest described superclass that has one, and at last by the host's base owner.
class PropertyMapper {
 public:
  // JAM_ERR_OWNER_REGISTERED when the class has an owner already.
  static void RegisterPropertyOwner(const char* class_name, const char* superclass_name, Kora::Property::Owner* owner);
  // Removes an owner (its destructor does this).
  static void UnregisterPropertyOwner(const Kora::Property::Owner* owner);
  // The owner that answers for the class (never null).
  static Kora::Property::Owner* GetPropertyOwner(const char* class_name);
  // The owner that answers for the superclass the owner was registered with (never null).
  static Kora::Property::Owner* GetSuperclassOwner(const Kora::Property::Owner* owner);
  // The class an owner was registered for ("" for none).
  static std::string GetOwnerClassName(const Kora::Property::Owner* owner);
};

// The owner of a class with no properties of its own: every operation goes to the owner of its
// superclass.
class ForwardingPropertyOwner : public TaggedObjectPropertyOwner {
 public:
  ForwardingPropertyOwner(const char* class_name, const char* superclass_name) {
    PropertyMapper::RegisterPropertyOwner(class_name, superclass_name, this);
  }
  void GetPropertyValues(void* object, Kora::Property::List& list) override {
    Super()->GetPropertyValues(object, list);
  }
  void SetPropertyValues(void* object, Kora::Property::List& list) override {
    Super()->SetPropertyValues(object, list);
  }
  Kora::Property::Value* GetPropertyValue(void* object, const char* name) override {
    return Super()->GetPropertyValue(object, name);
  }
  int SetPropertyValue(void* object, const char* name, Kora::Property::Value* value) override {
    return Super()->SetPropertyValue(object, name, value);
  }

 private:
  Kora::Property::Owner* Super() const { return PropertyMapper::GetSuperclassOwner(this); }
};

}  // namespace Kora::JAM
